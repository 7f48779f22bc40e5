/*
 * Steps one shared 32-bit state per draw and returns 15 upper bits of it.
 */
#include "Game/scene/visualrandom.h"

namespace visualrandom {
namespace {
uint32_t gState = 1;
} // namespace

void Seed(uint32_t seed) {
    gState = seed;
}

int Next() {
    gState = gState * 214013u + 2531011u;
    return int((gState >> 16) & 0x7FFF);
}

} // namespace visualrandom
