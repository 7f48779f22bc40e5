// The log of pushes asked for of actions that are not built, and the move-order watcher.
// Every push method has its action class now, so nothing writes the log but a stand-in a
// change may bring back while it builds a class; the watcher sees every move order.

#include "Game/actions/pendingpush.h"

#include <string>

std::vector<PendingPush>& PendingPushes() {
    static std::vector<PendingPush> log;
    return log;
}

namespace {
MoveOrderWatcher s_moveOrderWatcher = nullptr;
}

void SetMoveOrderWatcher(MoveOrderWatcher watcher) {
    s_moveOrderWatcher = watcher;
}

void NotifyMoveOrder(int32_t object, int32_t mode, const VisVector_cl& point) {
    if (s_moveOrderWatcher) s_moveOrderWatcher(object, mode, point);
}

void RecordPendingPush(int32_t object, const char* method, int32_t mode, const VisVector_cl& point,
                       float value) {
    std::vector<PendingPush>& log = PendingPushes();
    if (log.size() >= 256) log.erase(log.begin());
    log.push_back({object, method, mode, point, value});
}
