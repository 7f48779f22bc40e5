/*
 * Keeps one process-wide pair of counters in a function-local static, created on first use;
 * counting, reading and resetting all reach it through the same accessor.
 */
#include "Game/scene/objectupdatestats.h"

namespace {

ObjectUpdateStats& Stats() {
    static ObjectUpdateStats stats;
    return stats;
}

} // namespace

int CountObjectUpdate(bool changed) {
    ObjectUpdateStats& stats = Stats();
    ++(changed ? stats.changed : stats.unchanged);
    return 1;
}

const ObjectUpdateStats& GetObjectUpdateStats() {
    return Stats();
}

void ResetObjectUpdateStats() {
    Stats() = ObjectUpdateStats{};
}
