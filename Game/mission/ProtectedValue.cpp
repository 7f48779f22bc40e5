/*
 * Draws the run's mask on first use and hands the same one to every value, which lets Set and Get
 * cancel out.
 */
#include "Game/mission/ProtectedValue.h"

#include "re_dodeziz/random.h"

namespace {

uint32_t g_protectedValueMask = 0;

} // namespace

uint32_t ProtectedValue::Mask() {
    if (g_protectedValueMask == 0) {
        BLRandom random;
        random.SeedFromTime();
        const uintptr_t place = reinterpret_cast<uintptr_t>(&g_protectedValueMask);
        random.MixBytes(&place, sizeof place);
        // The low bit is forced on because 0 means "not drawn yet".
        g_protectedValueMask = random.Next() | 1u;
    }
    return g_protectedValueMask;
}

void ProtectedValue::SetMaskForTest(uint32_t mask) {
    g_protectedValueMask = mask;
}
