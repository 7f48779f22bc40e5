/*
 * Decides when a person may use the fire axe, the chainsaw or a roadblock or put equipment away,
 * and turns the order into queued actions. IsAvailable looks at the person, the equipment held
 * and, for the axe and the chainsaw, whether the mission or the scene still has something to work
 * on. AcceptsTarget then tests the clicked object, and for the axe also picks the cursor.
 * OnExecute fetches its objects again and queues walking, turning and using, except that the
 * roadblock hands over to a position pick. The helpers return null for an unsuitable unit or
 * target, so callers use them as test and getter in one.
 */
#include "Game/commands/ECommandUseEquipment.h"

#include "Game/actions/equipment/UseEquipment.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/OpenHouseObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"

namespace {

// Equipment values are compared whole with GetEquipment(), while the Cutable value below is a bit
// of mObjectFlags. The axe and the Cutable bit are both 512 (0x200), but they belong to different
// fields and must not be interchanged.
constexpr int32_t kUseEquipmentAxe = 512;
constexpr int32_t kUseEquipmentChainsaw = 4;
constexpr int32_t kUseEquipmentRoadblock = 16;
constexpr int32_t kUseEquipmentPistol = 64;
constexpr int32_t kUseEquipmentRedirectSign = 0x1000;
constexpr uint32_t kUseEquipmentCutable = 0x200;
constexpr uint32_t kUseEquipmentLocked = 0x2;

EPerson* UseEquipmentPerson(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

EGenericObject* UseEquipmentTargetObject(EActorRef& target) {
    GameObject object(target);
    return object.GetObject();
}

// The type is checked before the static_cast, which itself checks nothing; any other actor gives
// null.
EOpenHouse* UseEquipmentOpenHouse(EActorRef& target) {
    return target.IsValid() && target.GetType() == kActorOpenHouse ? static_cast<EOpenHouse*>(target.mActor)
                                                                   : nullptr;
}

// Counts objects that carry every bit of the flag, leaving out hidden and fully burnt ones.
// Without a scene the count is 0.
int UseEquipmentCount(uint32_t flag) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int count = 0;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor || !IsGameObjectType(actor->GetType())) continue;
        auto* object = static_cast<EGenericObject*>(actor);
        if ((object->mObjectFlags & flag) != flag || (object->mObjectFlags & EGenericObject::kFlagHidden))
            continue;
        if (object->mBurnState != EGenericObject::kBurnFull) ++count;
    }
    return count;
}

// A mission that lists the "Locked Houses" statistic has the last word, even when its value is 0.
// Only without that entry is the scene walked, stopping at the first house with a locked entrance.
bool UseEquipmentHasLockedHouse() {
    if (const EMission* mission = GetRunningMission())
        if (mission->GetStatisticNames().Find(BLString("Locked Houses")))
            return mission->GetStatistic("Locked Houses") > 0;
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        if (actor && actor->GetType() == kActorOpenHouse &&
            static_cast<EOpenHouse*>(actor)->IsEntranceLocked())
            return true;
    }
    return false;
}

} // namespace

// The named statistic takes precedence over the scene: if the mission lists it at 0, the result is
// false even with three flagged objects standing in the scene. The flag is counted only when no
// mission runs or the mission lacks the name.
bool CommandStatisticAboveZero(const char* name, uint32_t flag) {
    if (const EMission* mission = GetRunningMission())
        if (mission->GetStatisticNames().Find(BLString(name))) return mission->GetStatistic(name) > 0;
    return UseEquipmentCount(flag) > 0;
}

// ---- the fire axe ----

ECommandUseAxe::ECommandUseAxe() : ECommand("UseAxe") {
    mTargetTypes = 8194;
    mMarkerSymbol = 57;
    SetCursor(BLWString("axe"));
}

bool ECommandUseAxe::IsAvailable(GameObject& unit) {
    if (!UseEquipmentPerson(unit) || unit.GetEquipment() != kUseEquipmentAxe) return false;
    return CommandStatisticAboveZero("Cutable_Objects", kUseEquipmentCutable) || UseEquipmentHasLockedHouse();
}

// The cutable flag is tested before the doors, so a burning cutable object is refused outright and
// never reaches the door tests. Accepting also sets the cursor, "axe" for cutting and "useaxe" for
// doors, so it follows the last accepted target.
bool ECommandUseAxe::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* person = UseEquipmentPerson(unit);
    EGenericObject* object = UseEquipmentTargetObject(target);
    if (!person || person->IsSeatedInVehicle() || !object || unit.GetEquipment() != kUseEquipmentAxe)
        return false;
    if (object->mObjectFlags & kUseEquipmentCutable) {
        if (GameObject(object).IsBurning()) return false;
        SetCursor(BLWString("axe"));
        return true;
    }
    EOpenHouse* house = UseEquipmentOpenHouse(target);
    if (!house) return false;
    if (house->IsEntranceLocked()) {
        SetCursor(BLWString("useaxe"));
        return true;
    }
    // A locked inner door, named by the clicked part.
    const OpenHouseObject handle(house);
    if (part != 0 && handle.HasDoorState(part) && handle.IsDoorLocked(part)) {
        SetCursor(BLWString("useaxe"));
        return true;
    }
    return false;
}

// Tests in the same order as AcceptsTarget, so a target leads to the branch it was accepted for.
// The state is read again here, and a door no longer locked queues nothing.
void ECommandUseAxe::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EGenericObject* o = unit.GetObject();
    EGenericObject* object = UseEquipmentTargetObject(target);
    if (!o || !object) return;
    if (object->mObjectFlags & kUseEquipmentCutable) {
        // Stays at 45 seconds when no mission is running; otherwise the mission's OnAxeUsed is
        // called with it before anything is queued.
        float seconds = 45.0f;
        if (EMission* mission = GetRunningMission()) mission->OnAxeUsed(seconds);
        // The first action is pushed with kPushInterrupt and the others with kPushAppend, so
        // walking, turning and cutting keep their order. Later additions to the chain must be
        // appended too.
        o->MoveToObject(kPushInterrupt, object, 12, 0.0f, 0.0f, 0.0f);
        o->PushActionTurnToObject(kPushAppend, object, 0.0f);
        o->PushActionUseEquipmentOnObject(kPushAppend, object, part, seconds);
        return;
    }
    EOpenHouse* house = UseEquipmentOpenHouse(target);
    if (!house) return;
    // A locked entrance comes before the clicked part: a click on a locked inner door still sends
    // the person to the entrance first. Either door takes 7 seconds.
    if (house->IsEntranceLocked()) {
        // In front of the entrance, facing through it.
        const VisVector_cl front = house->GetEntrancePosition(true);
        // Used only as the point to face; the person walks to the front position.
        const VisVector_cl behind = house->GetEntrancePosition(false);
        o->MoveToPosition(kPushInterrupt, front, true);
        o->PushActionTurnToPoint(kPushAppend, behind.x, behind.y, behind.z, 0.0f);
        o->PushActionUseEquipmentOnObject(kPushAppend, house, part, 7.0f);
        return;
    }
    OpenHouseObject handle(house);
    // Part 0 names no inner door, and HasDoorState is asked before the lock is read.
    if (part == 0 || !handle.HasDoorState(part) || !handle.IsDoorLocked(part)) return;
    // On the person's side of the inner door, facing the door itself.
    const VisVector_cl front = handle.GetDoorSidePosition(part, true);
    const VisVector_cl door = GameObject(house).GetChildPosition(part);
    o->MoveToPosition(kPushInterrupt, front, true);
    o->PushActionTurnToPoint(kPushAppend, door.x, door.y, door.z, 0.0f);
    o->PushActionUseEquipmentOnObject(kPushAppend, house, part, 7.0f);
}

// ---- the chainsaw ----

ECommandUseChainSaw::ECommandUseChainSaw() : ECommand("UseChainSaw") {
    mTargetTypes = 2;
    mTargetFlags = 0x800080;
    mMarkerSymbol = 36;
    SetCursor(BLWString("chainsaw"));
}

bool ECommandUseChainSaw::IsAvailable(GameObject& unit) {
    return UseEquipmentPerson(unit) && unit.GetEquipment() == kUseEquipmentChainsaw &&
           CommandStatisticAboveZero("Cutable_Objects", kUseEquipmentCutable);
}

bool ECommandUseChainSaw::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* person = UseEquipmentPerson(unit);
    return person && unit.GetEquipment() == kUseEquipmentChainsaw && !person->IsSeatedInVehicle() &&
           UseEquipmentTargetObject(target);
}

void ECommandUseChainSaw::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EGenericObject* o = unit.GetObject();
    EGenericObject* object = UseEquipmentTargetObject(target);
    if (!o || !object) return;
    // Repeating the order on the object already being sawn returns early, so the running action is
    // not interrupted and begun again. A different target or a different equipment kind goes on to
    // the new chain.
    if (auto* sawing = dynamic_cast<EActionUseEquipment*>(o->FindAction("EActionUseEquipment")))
        if (sawing->mTarget == object->mID && sawing->mKind == uint32_t(kUseEquipmentChainsaw)) return;
    o->MoveToObject(kPushInterrupt, object, 13, 0.0f, 0.0f, 0.0f);
    o->PushActionTurnToObject(kPushAppend, object, 0.0f);
    o->PushActionUseEquipmentOnObject(kPushAppend, object, part, 10.0f);
}

// ---- the roadblock ----

ECommandUseRoadBlock::ECommandUseRoadBlock() : ECommand("UseRoadBlock") {
    mTargetTypes = 16;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 39;
    mPriority = 700;
    SetCursor(BLWString("placeroadblock"));
}

bool ECommandUseRoadBlock::IsAvailable(GameObject& unit) {
    return UseEquipmentPerson(unit) && unit.GetEquipment() == kUseEquipmentRoadblock;
}

// The person is their own target: the order is accepted only when both IDs match.
bool ECommandUseRoadBlock::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return unit.IsValid() && target.IsValid() && target.GetID() == unit.GetID() && IsAvailable(unit);
}

void ECommandUseRoadBlock::OnExecute(GameObject& unit, EActorRef&, int) {
    // The position pick places the roadblock; everything else waits until it is done.
    if (EGenericObject* o = unit.GetObject()) o->DisableCommandsExceptOne("PickUseRoadblockPosition");
}

// ---- putting the equipment away ----

ECommandRemoveEquipment::ECommandRemoveEquipment() : ECommand("RemoveEquipment") {
    mTargetTypes = 16;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 600;
    SetIcon(BLWString("drop"));
    SetCursor(BLWString("drop"));
}

// Equipment 0 and the redirect sign are refused. The pistol (64) is refused only while
// "HolsterWeapon" is enabled, so the two commands are not offered for it together.
bool ECommandRemoveEquipment::IsAvailable(GameObject& unit) {
    if (!UseEquipmentPerson(unit)) return false;
    const int32_t equipment = unit.GetEquipment();
    if (equipment == 0 || equipment == kUseEquipmentRedirectSign) return false;
    return !(equipment == kUseEquipmentPistol && unit.IsCommandEnabled("HolsterWeapon"));
}

// The hose and the vehicle seat are tested here and not in IsAvailable, so the command can be
// available while the click is still refused.
bool ECommandRemoveEquipment::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() != unit.GetID()) return false;
    EPerson* person = UseEquipmentPerson(unit);
    return person && unit.GetHoseID() == 0 && !person->IsSeatedInVehicle() && IsAvailable(unit);
}

void ECommandRemoveEquipment::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionRemoveEquipment(kPushInterrupt);
}
