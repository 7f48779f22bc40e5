/*
 * Counts permitted allocations down: 2 permits two, then 0 refuses until reset; a negative count
 * never refuses.
 */
#include "ui/UIAlloc.h"

namespace ui {

namespace {
int g_countdown = -1;
} // namespace

void SetAllocationFailureCountdown(int allowed) {
    g_countdown = allowed;
}

bool AllocationAllowed() {
    if (g_countdown < 0) return true;
    if (g_countdown == 0) return false;
    --g_countdown;
    return true;
}

} // namespace ui
