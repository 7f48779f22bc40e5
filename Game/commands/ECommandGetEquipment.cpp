/*
 * Sends a person to a vehicle or object that offers a piece of equipment and has it taken there; a
 * separate order takes a grenade from the person's own kit without a source. The fetch orders
 * share one base class and differ mainly in the values their constructors pass: what is held
 * afterwards, what the target must fulfil and which object flag marks a source. The base first
 * asks whether a source exists, then tests the chosen one, then queues the actions. Execution
 * starts with an interrupting action and appends the rest, so the order of the pushes is the order
 * in which the person acts.
 */
#include "Game/commands/ECommandGetEquipment.h"

#include "Game/effects/EFireHose.h"
#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

namespace {

constexpr int32_t kGetEquipmentHose = 256;
// An equipment value, compared with what a unit holds. The road block's source flag has the same
// number but is looked up in mObjectFlags, so the two must not be mixed.
constexpr int32_t kGetEquipmentEmptyHanded = 0x200000;
constexpr int32_t kGetEquipmentGrenade = 32;
constexpr int kGetEquipmentPersonKind = 2;
constexpr int kGetEquipmentApproachKind = 1;

// Requirement bits of mTargetFlags.
constexpr int32_t kGetEquipmentNotBurning = 0x800000;
constexpr int32_t kGetEquipmentIntactVehicle = 0x800;

// Null until a query is installed; CommandBarHasPointedObject then answers false.
bool (*g_pointedObjectQuery)() = nullptr;

struct GetEquipmentStatisticName {
    uint32_t flag;
    const char* name;
};
// The name is the key into the mission's statistics, so its spelling must match the stored counter
// exactly. A source flag without a row here makes its command unavailable.
constexpr GetEquipmentStatisticName kGetEquipmentStatistics[] = {
    {0x10000, "nb Objects with fireextinguisher"}, {0x20000, "nb Objects with shears"},
    {0x40000, "nb Objects with chainsaw"},         {0x80000, "nb Objects with hose"},
    {0x100000, "nb Objects with jumppad"},         {0x200000, "nb Objects with roadblock"},
    {0x400000, "nb Objects with flashgrenade"},    {0x800000, "nb Objects with fireaxe"},
};

// Null for any unit that is not a person, so callers use the result as their type test as well.
EPerson* GetEquipmentPerson(GameObject& unit) {
    return unit.GetObjectKind() == kGetEquipmentPersonKind ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// Carries nobody, leads nobody, coupled to nothing.
bool GetEquipmentIsFree(GameObject& unit) {
    return !unit.IsCarrying() && !unit.IsLeadingObject() && !unit.IsHeld();
}

// Tests the hose as a single bit, whereas the other equipment checks here compare the whole value.
bool GetEquipmentHoldsHose(GameObject& unit) {
    return (unit.GetEquipment() & kGetEquipmentHose) != 0;
}

// The object a held hose is connected to; null when the unit drags none or it is loose.
EGenericObject* GetEquipmentHoseConnection(GameObject& unit) {
    EGenericObject* object = unit.GetObject();
    if (!object || !GetEquipmentHoldsHose(unit) || !object->mHose) return nullptr;
    return object->mHose->GetEndObject();
}

// Stands in for the mission's counter. It walks the whole object list, so callers should make
// cheaper tests first; without a scene the count is 0.
int CountSourcesInScene(uint32_t flag) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int count = 0;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        // The type test has to come before the cast: the list hands out plain actors and
        // static_cast checks nothing.
        if (!actor || !IsGameObjectType(actor->GetType())) continue;
        auto* object = static_cast<EGenericObject*>(actor);
        if ((object->mObjectFlags & flag) != flag) continue;
        if (object->mObjectFlags & EGenericObject::kFlagHidden) continue;
        // Only a fully burnt object is left out; one in another burn state still counts as a
        // source.
        if (object->mBurnState == EGenericObject::kBurnFull) continue;
        ++count;
    }
    return count;
}

} // namespace

// A counter the mission has stored decides alone, even when it is 0: with "nb Objects with hose"
// stored as 0 the answer for 0x80000 is false, however many sources stand in the scene. Only a
// counter missing from the mission's names, or no running mission, leads to the count.
bool CommandSourceStatisticAboveZero(uint32_t sourceFlag) {
    const char* name = nullptr;
    for (const GetEquipmentStatisticName& row : kGetEquipmentStatistics)
        if (row.flag == sourceFlag) name = row.name;
    if (!name) return false;
    if (const EMission* mission = GetRunningMission())
        if (mission->GetStatisticNames().Find(BLString(name))) return mission->GetStatistic(name) > 0;
    return CountSourcesInScene(sourceFlag) > 0;
}

// Replaces the previous query; passing null removes it. The function is called anew for each
// question, so its answer is not cached here.
void SetCommandBarPointedObjectQuery(bool (*query)()) {
    g_pointedObjectQuery = query;
}

bool CommandBarHasPointedObject() {
    return g_pointedObjectQuery && g_pointedObjectQuery();
}

// ---- the seven fetches from a source ----

ECommandGetEquipmentBase::ECommandGetEquipmentBase(const char* name, const char* icon, int32_t taken,
                                                   int32_t requirements, int32_t source)
    : ECommand(name), mTaken(taken) {
    SetIcon(BLWString(icon));
    mTargetTypes = 10;
    mGroup = 100;
    mTargetFlags = requirements;
    // Matched against the target's mObjectFlags in AcceptsTarget and used to pick the statistic in
    // IsAvailable. It is a different set of bits from the requirements in mTargetFlags and from
    // mTaken: the axe is equipment 512, offered by objects flagged 0x800000.
    mEquipmentSource = source;
}

bool ECommandGetEquipmentBase::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || unit.GetObject() == target.mActor) return false;
    EPerson* person = GetEquipmentPerson(unit);
    if (!person || unit.GetEquipment() == mTaken) return false;
    // The handle must be valid before its object is read for the source flag.
    GameObject source(target);
    if (!source.IsValid() || (source.GetObject()->mObjectFlags & uint32_t(mEquipmentSource)) == 0)
        return false;
    if (!GetEquipmentIsFree(unit) || person->IsSeatedInVehicle()) return false;
    if (mRefusesHose && GetEquipmentHoldsHose(unit)) return false;
    return true;
}

// Walks straight to the source, or first brings a connected hose back; both ways end with the same
// turn and take.
void ECommandGetEquipmentBase::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EGenericObject* object = unit.GetObject();
    GameObject source(target);
    EGenericObject* sourceObject = source.GetObject();
    if (!object || !sourceObject) return;
    // Computed once before anything is queued, and used by both branches, so it does not depend on
    // where the hose is returned.
    const VisVector_cl approach = target.GetApproachPosition(&unit, kGetEquipmentApproachKind);
    EGenericObject* connection = mRefusesHose ? nullptr : GetEquipmentHoseConnection(unit);
    if (connection) {
        VisVector_cl at;
        connection->GetPosition(at);
        // Refused (null) when the running action may not be interrupted.
        if (!unit.IsPhysicsDriven() && object->IsIdle())
            object->PushActionMoveWithHose(kPushInterrupt, at.x, at.y, at.z);
        // The hose is handed to the object it is connected to and the hands are emptied before the
        // walk to the source begins. Moving the walk ahead of these steps would drag the hose
        // along.
        object->PushActionUseEquipmentOnObject(kPushAppend, connection, part, 1.0f);
        object->PushActionGetEquipment(kPushAppend, kGetEquipmentEmptyHanded);
        object->MoveToPosition(kPushAppend, approach, false);
    } else {
        object->MoveTo(kPushInterrupt, sourceObject, approach, false);
    }
    // Appended, so the turn and the take wait until the walk queued above has ended.
    object->PushActionTurnToObject(kPushAppend, sourceObject, 0.0f);
    object->PushActionGetEquipmentFromObject(kPushAppend, sourceObject, mTaken);
}

bool ECommandGetEquipmentBase::IsAvailable(GameObject& unit) {
    if (!GetEquipmentPerson(unit) || unit.GetEquipment() == mTaken || !GetEquipmentIsFree(unit)) return false;
    if (mRefusesHose && GetEquipmentHoldsHose(unit)) return false;
    // Asked last because it may have to count the whole scene; the tests above only look at the
    // unit.
    return CommandSourceStatisticAboveZero(uint32_t(mEquipmentSource));
}

// The 0x80000 among the requirements belongs to mTargetFlags. It is unrelated to the source flag
// of the same value that GetFirehose passes as its last argument.
ECommandGetAxe::ECommandGetAxe()
    : ECommandGetEquipmentBase("GetAxe", "axe", 512,
                               kGetEquipmentNotBurning | 0x80000 | kGetEquipmentIntactVehicle, 0x800000) {}

ECommandGetChainsaw::ECommandGetChainsaw()
    : ECommandGetEquipmentBase("GetChainsaw", "chainsaw", 4,
                               kGetEquipmentNotBurning | 0x8000 | kGetEquipmentIntactVehicle, 0x40000) {}

ECommandGetExtinguisher::ECommandGetExtinguisher()
    : ECommandGetEquipmentBase("GetExtinguisher", "extinguisher", 1,
                               kGetEquipmentNotBurning | 0x2000 | kGetEquipmentIntactVehicle, 0x10000) {}

ECommandGetFirehose::ECommandGetFirehose()
    : ECommandGetEquipmentBase("GetFirehose", "firehose", 256,
                               kGetEquipmentNotBurning | kGetEquipmentIntactVehicle, 0x80000) {
    // Read by the base in its target test, its availability test and its execution, so this one
    // switch changes all three.
    mRefusesHose = true;
}

bool ECommandGetFirehose::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    // Only through the automatic choice of a source after a button click.
    if (CommandBarHasPointedObject()) return false;
    return ECommandGetEquipmentBase::AcceptsTarget(unit, target, part);
}

ECommandGetJumppad::ECommandGetJumppad()
    : ECommandGetEquipmentBase("GetJumppad", "jumppad", 8,
                               kGetEquipmentNotBurning | 0x10000 | kGetEquipmentIntactVehicle, 0x100000) {}

ECommandGetRoadBlock::ECommandGetRoadBlock()
    : ECommandGetEquipmentBase("GetRoadBlock", "roadblock", 16,
                               kGetEquipmentNotBurning | 0x20000 | kGetEquipmentIntactVehicle, 0x200000) {
    mRefusesHose = true;
}

// Adds one rule to the base test: a wrecked vehicle gives no road block. A source that is not a
// vehicle is unaffected, and the type is checked before the cast to EVehicle.
bool ECommandGetRoadBlock::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    if (!ECommandGetEquipmentBase::AcceptsTarget(unit, target, part)) return false;
    Actor* actor = target.mActor;
    return !(actor && actor->GetType() == kActorVehicle && static_cast<EVehicle*>(actor)->mWreck);
}

ECommandGetShears::ECommandGetShears()
    : ECommandGetEquipmentBase("GetShears", "cutter", 2,
                               kGetEquipmentNotBurning | 0x4000 | kGetEquipmentIntactVehicle, 0x20000) {}

// ---- the grenade from the own kit ----

ECommandGetFlashgrenade::ECommandGetFlashgrenade() : ECommand("GetFlashgrenade") {
    SetIcon(BLWString("grenade"));
    mGroup = 100;
}

// An empty target is accepted as well as the unit itself, since the grenade needs no source; any
// other object is refused.
bool ECommandGetFlashgrenade::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid()) return false;
    if (target.IsValid() && target.mActor != unit.GetObject()) return false;
    EPerson* person = GetEquipmentPerson(unit);
    return person && !person->IsSeatedInVehicle() && !unit.IsLeadingObject() &&
           unit.GetEquipment() != kGetEquipmentGrenade;
}

// Nothing is queued for later: if the unit is driven by physics or cannot be interrupted, the
// order has no effect.
void ECommandGetFlashgrenade::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* object = unit.GetObject();
    if (!object || unit.IsPhysicsDriven() || !object->IsIdle()) return;
    object->PushActionGetEquipment(kPushInterrupt, kGetEquipmentGrenade);
}

bool ECommandGetFlashgrenade::IsAvailable(GameObject& unit) {
    return GetEquipmentPerson(unit) && GetEquipmentIsFree(unit) && !GetEquipmentHoldsHose(unit) &&
           unit.GetEquipment() != kGetEquipmentGrenade;
}
