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

EAction* EGenericObject::PushActionDrop(int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionMoveBucket(int32_t, EGenericObject*, bool) {
    return nullptr;
}

EAction* EGenericObject::PushActionAskPerson(int32_t mode, EGenericObject* person) {
    RecordPendingPush(mID, "PushActionAskPerson", mode, VisVector_cl(0, 0, 0), ActorIdValue(person));
    return nullptr;
}

EAction* EGenericObject::PushActionMoveWithDog(int32_t, float, float, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionTurnBase(int32_t mode, EGenericObject* target) {
    RecordPendingPush(mID, "PushActionTurnBase", mode, VisVector_cl(0, 0, 0), ActorIdValue(target));
    return nullptr;
}

EAction* EGenericObject::PushActionLiftWithRope(int32_t mode, EGenericObject* object) {
    RecordPendingPush(mID, "PushActionLiftWithRope", mode, VisVector_cl(0, 0, 0), ActorIdValue(object));
    return nullptr;
}

EAction* EGenericObject::PushActionDogDig(int32_t mode, float seconds) {
    RecordPendingPush(mID, "PushActionDogDig", mode, VisVector_cl(0, 0, 0), seconds);
    return nullptr;
}

EAction* EGenericObject::PushActionWolfpackWait(int32_t, Actor*, int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionScoutObject(int32_t, EGenericObject*) {
    return nullptr;
}

EAction* EGenericObject::PushActionScout(int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionLetDownEngineer(int32_t mode) {
    RecordPendingPush(mID, "PushActionLetDownEngineer", mode);
    return nullptr;
}

EAction* EGenericObject::PushActionSendPeople(int32_t mode, float radius, VisVector_cl point) {
    RecordPendingPush(mID, "PushActionSendPeople", mode, point, radius);
    return nullptr;
}

EAction* EGenericObject::PushActionAppear(int32_t, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionDive(int32_t, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionLiftWithCrane(int32_t, EGenericObject*) {
    return nullptr;
}

EAction* EGenericObject::PushActionDropWithCrane(int32_t, float, float, float) {
    return nullptr;
}

// Push methods named with their classes' own descriptions.

EAction* EGenericObject::PushActionWolfAttack(int32_t mode, EGenericObject* victim, bool, bool, float) {
    RecordPendingPush(mID, "PushActionWolfAttack", mode, VisVector_cl(0, 0, 0), ActorIdValue(victim));
    return nullptr;
}

EAction* EGenericObject::PushActionZombieBite(int32_t, EGenericObject*) {
    return nullptr;
}

EAction* EGenericObject::PushActionFightPerson(int32_t, EGenericObject*, bool) {
    return nullptr;
}

EAction* EGenericObject::PushActionBecomeInjured(int32_t, int32_t, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionBecomeDead(int32_t, int32_t) {
    return nullptr;
}

EAction* EGenericObject::PushActionBecomeGangster(int32_t, int32_t, bool) {
    return nullptr;
}

EAction* EGenericObject::PushActionHalt(int32_t mode, float radius, int32_t haltMode) {
    RecordPendingPush(mID, "PushActionHalt", mode, VisVector_cl(radius, float(haltMode), 0), radius);
    return nullptr;
}

EAction* EGenericObject::PushActionWaveHelp(int32_t, float) {
    return nullptr;
}

EAction* EGenericObject::PushActionLetDownOnRope(int32_t mode, float x, float y, float z) {
    RecordPendingPush(mID, "PushActionLetDownOnRope", mode, VisVector_cl(x, y, z));
    return nullptr;
}

EAction* EGenericObject::PushActionLetDownPolice(int32_t mode) {
    RecordPendingPush(mID, "PushActionLetDownPolice", mode);
    return nullptr;
}
