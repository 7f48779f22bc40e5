/*
 * Steps a per-thread 32-bit state; from seed 1 the first value is 41.
 */
#include "platform/os/random.h"

#include <cstdint>

namespace os {

namespace {
thread_local uint32_t tSeed = 1;
}

void srand(unsigned int seed) {
    tSeed = seed;
}

int rand() {
    tSeed = tSeed * 214013u + 2531011u;
    return int((tSeed >> 16) & 0x7FFF);
}

} // namespace os
