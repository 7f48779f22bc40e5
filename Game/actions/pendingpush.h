#pragma once
// Pushes of actions whose classes are not built yet answer null and queue nothing; this
// log keeps what was asked for (object, push method, mode, point, one more value) so
// that the callers' sequences can be checked until the classes exist.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <string>
#include <vector>

struct PendingPush {
    int32_t object = -1;
    std::string method;
    int32_t mode = 0;
    VisVector_cl point{0, 0, 0};
    float value = 0.0f;
};

// The last pushes asked for, oldest first (the log keeps at most 256).
std::vector<PendingPush>& PendingPushes();
void RecordPendingPush(int32_t object, const char* method, int32_t mode,
                       const VisVector_cl& point = {0, 0, 0}, float value = 0.0f);

// Move orders given to objects (`EGenericObject::MoveToPosition`): a watcher a test may
// install sees each order's object, mode and point; null (the default) watches nothing.
using MoveOrderWatcher = void (*)(int32_t object, int32_t mode, const VisVector_cl& point);
void SetMoveOrderWatcher(MoveOrderWatcher watcher);
void NotifyMoveOrder(int32_t object, int32_t mode, const VisVector_cl& point);
