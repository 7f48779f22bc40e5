// The push methods whose action classes are not built yet: each answers null, as a push
// does when its action cannot be created. Every action class moves its push methods out
// of this file into its own when it is built.

#include "Game/actions/EActionList.h"
#include "Game/actions/pendingpush.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/world/bridgeinstallpoint.h"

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

namespace {

// The identifier of the actor a pending push names (-1 for none), as the logged value.
float ActorIdValue(const Actor* actor) {
    return actor ? float(actor->mID) : -1.0f;
}

} // namespace

EAction* EGenericObject::PushActionNegotiate(int32_t, EGenericObject*) {
    return nullptr;
}

EAction* EGenericObject::PushActionEmitParticles(int32_t, const char*, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionEvacuate(int32_t mode, EGenericObject* target) {
    RecordPendingPush(mID, "PushActionEvacuate", mode, VisVector_cl(0, 0, 0), ActorIdValue(target));
    return nullptr;
}

EAction* EGenericObject::PushActionRotateTarget(int32_t, EGenericObject*, float, float, float, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionExamineVehicle(int32_t, EGenericObject*) {
    return nullptr;
}

EAction* EGenericObject::PushActionExecuteCommand(int32_t, const char*, EGenericObject*, int32_t, bool) {
    return nullptr;
}

EAction* EGenericObject::PushActionExecuteCommandAtPoint(int32_t, const char*, VisVector_cl) {
    return nullptr;
}

EAction* EGenericObject::PushActionStartFlightWithCar(int32_t, EGenericObject*, EPath*, EFPEvent*) {
    return nullptr;
}

EAction* EGenericObject::PushActionEquipWeapon(int32_t mode, bool draw) {
    RecordPendingPush(mID, "PushActionEquipWeapon", mode, VisVector_cl(0, 0, 0), draw ? 1.0f : 0.0f);
    return nullptr;
}

EAction* EGenericObject::PushActionEnablePhysXActor(int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionSetInitialPosition(int32_t mode, const VisVector_cl& position) {
    RecordPendingPush(mID, "PushActionSetInitialPosition", mode, position);
    return nullptr;
}

EAction* EGenericObject::PushActionSetPlacement(int32_t, int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionStartFWDrone(int32_t mode) {
    RecordPendingPush(mID, "PushActionStartFWDrone", mode);
    return nullptr;
}

