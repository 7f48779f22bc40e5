/*
 * Implements four orders on persons. For each order IsGroupVisible and IsAvailable judge the unit
 * alone, AcceptsTarget judges unit and target together, and OnExecute queues the actions. The
 * first action is pushed as an interrupt and the rest are appended, so they run in the order
 * written. OnExecute looks its persons up again and gives up when one is gone, but it does not
 * repeat the other checks. The command objects serve all units, so the ladder flag that
 * DriveAwayPerson keeps between check and execution belongs to the latest check.
 */
#include "Game/commands/ECommandArrest.h"

#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

namespace {

// Compared with the whole of mEquipment and not as a bit, so an officer qualifies only when the
// handcuffs are the one thing recorded there.
constexpr int32_t kArrestHandcuffs = 0x800000;
constexpr int32_t kArrestPistol = 64;

// Null for a unit that is not a person. The callers use that null as their test for the kind of
// unit.
EPerson* ArrestPersonOf(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

EPerson* ArrestTargetPerson(EActorRef& target) {
    return target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
}

// Both handles must be valid before the ids are compared; this keeps a unit from being ordered
// onto itself.
bool ArrestOther(GameObject& unit, EActorRef& target) {
    return unit.IsValid() && target.IsValid() && target.GetID() != unit.GetID();
}

bool ArrestLeadsNobody(const EPerson& p) {
    return p.mLedObjectId == -1;
}

// Carries nobody, leads nobody, and is coupled to nothing.
bool ArrestFree(const EPerson& p) {
    // The first three ids use -1 for nobody, while the last one counts 0 as uncoupled too.
    return p.mCarriedPersonId == -1 && p.mLedObjectId == -1 && p.mTrailingObjectId == -1 &&
           p.mAttachedToId <= 0;
}

EOpenHouse* ArrestHouse(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsOpenHouse(scene->FindActor(id)) : nullptr;
}

// The raised ladder whose basket holds the person; null otherwise.
EVehicleKindDLK* ArrestRaisedBasket(const EPerson& p) {
    // The vehicle type is tested before the cast, and the basket must name this very person as its
    // occupant. Sitting elsewhere in the ladder vehicle is not enough, and neither is a lowered
    // basket.
    EScene* scene = GetScene();
    EVehicle* ladder = scene ? Actor::AsVehicle(scene->FindActor(p.mTransportVehicleId)) : nullptr;
    auto* kind =
        ladder && ladder->GetVehicleType() == 6 ? dynamic_cast<EVehicleKindDLK*>(ladder->GetKind()) : nullptr;
    return kind && kind->mBasketPersonId == p.mID && kind->mBasketUp ? kind : nullptr;
}

} // namespace

// ---- "Arrest" ----

ECommandArrest::ECommandArrest() : ECommand("Arrest") {
    mTargetTypes = kActorPerson;
    // The flags are single bits added together: 0x20000000, 0x08000000 and 0x02000000 give
    // 0x2A000000. AskPerson leaves out the last one, which gives 0x28000000, so a person who is
    // leading somebody can still be questioned.
    mTargetFlags = 0x2A000000; // not in a vehicle, healthy, leads nobody
    mMarkerSymbol = 41;
    mGroup = 1;
    mGroupDefault = true;
}

bool ECommandArrest::IsGroupVisible(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p);
}

// Stricter than the button's visibility: an officer in a vehicle or under physics still shows the
// group but cannot start the order.
bool ECommandArrest::IsAvailable(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p) && !p->IsSeatedInVehicle() && !p->mPhysicsActive;
}

bool ECommandArrest::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!ArrestOther(unit, target) || !IsAvailable(unit)) return false;
    // IsAvailable has already ruled out a unit that is no person, so the pointer is used without a
    // test.
    EPerson* officer = ArrestPersonOf(unit);
    if (officer->mEquipment != kArrestHandcuffs) return false;
    EPerson* suspect = ArrestTargetPerson(target);
    // A running mission can only widen the rule. Its yes is enough whatever the role or health of
    // the suspect; its no falls through to the general rule of a healthy gangster.
    if (EMission* mission = GetRunningMission())
        if (suspect && mission->MayArrest(suspect)) return true;
    return suspect && suspect->mLifeState == EPerson::kHealthy &&
           suspect->GetRoleType() == EPerson::kRoleGangster;
}

void ECommandArrest::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* suspect = ArrestTargetPerson(target);
    if (!o || !suspect) return;
    // The order's walk of every command: within its warn distance it makes a man on the run
    // stop, which is how an officer who runs no faster than he does comes up with him.
    const GameObject suspectObject{target};
    unit.MoveToObject(kPushInterrupt, &suspectObject, 25, 0);
    // Appended so that it starts after the walk. The last argument tells the action whether the
    // suspect is a gangster, since a mission may also allow the arrest of somebody else.
    o->PushActionArrestPerson(kPushAppend, suspect, suspect->GetRoleType() == EPerson::kRoleGangster);
}

// ---- "AskPerson" ----

ECommandAskPerson::ECommandAskPerson() : ECommand("AskPerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x28000000; // not in a vehicle, healthy
    mMarkerSymbol = 37;
    mPriority = 600;
    // Replaces the cursor that the base constructor derived from the command name.
    SetCursor(u"askperson");
}

bool ECommandAskPerson::IsAvailable(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p) && p->mCarriedPersonId == -1;
}

bool ECommandAskPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!ArrestOther(unit, target) || !IsAvailable(unit)) return false;
    EPerson* asker = ArrestPersonOf(unit);
    // The pistol is the only equipment that stands in the way; a person with other things in hand
    // may still ask.
    if (asker->IsSeatedInVehicle() || asker->mEquipment == kArrestPistol) return false;
    EPerson* witness = ArrestTargetPerson(target);
    return witness && witness->GetRoleType() != EPerson::kRoleGangster && witness->IsAskable();
}

void ECommandAskPerson::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* witness = ArrestTargetPerson(target);
    if (!o || !witness) return;
    const GameObject witnessObject{target};
    unit.MoveToObject(kPushInterrupt, &witnessObject, 25, 0);
    // The turn stands between walk and question so that the asker faces the witness before
    // speaking.
    o->PushActionTurnToObject(kPushAppend, witness, 0.0f);
    o->PushActionAskPerson(kPushAppend, witness);
}

// ---- "DriveAwayPerson" ----

ECommandDriveAwayPerson::ECommandDriveAwayPerson() : ECommand("DriveAwayPerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x2A000000;
    mMarkerSymbol = 55;
    mGroup = 1;
    mGroupDefault = true;
    SetCursor(u"leadaway");
}

bool ECommandDriveAwayPerson::IsGroupVisible(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p);
}

bool ECommandDriveAwayPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = ArrestPersonOf(unit);
    EPerson* other = ArrestTargetPerson(target);
    if (!ArrestOther(unit, target) || !self || !other || unit.HasEquipment()) return false;
    if (!ArrestFree(*self)) return false;
    // Cleared before the position checks, since the flag may be left over from a check for another
    // unit. OnExecute reads it to choose the way into the building.
    mViaLadder = false;
    if (other->GetRoleType() == EPerson::kRoleAnimal) return false;
    // A seated unit passes only from a raised basket, and only for a person inside the house that
    // the ladder stands against.
    if (self->IsSeatedInVehicle()) {
        EVehicleKindDLK* basket = ArrestRaisedBasket(*self);
        if (!basket || basket->mHouseId < 0 || other->mContainingHouseId != basket->mHouseId) return false;
        mViaLadder = true;
    } else if (self->mContainingHouseId != other->mContainingHouseId) {
        // Across a building's wall only through low entrances.
        for (int32_t id : {self->mContainingHouseId, other->mContainingHouseId}) {
            EOpenHouse* house = ArrestHouse(id);
            if (house && !house->IsEntranceLow()) return false;
        }
    }
    return other->GetRoleType() != EPerson::kRoleSquad && !other->IsDrowning() &&
           other->mLifeState == EPerson::kHealthy;
}

void ECommandDriveAwayPerson::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* self = ArrestPersonOf(unit);
    EPerson* other = ArrestTargetPerson(target);
    if (!o || !self || !other) return;
    const bool gangster = other->GetRoleType() == EPerson::kRoleGangster;
    // The basket is looked up again because it may have been lowered or left since the check. If
    // so, house stays null and the unit walks straight to the person.
    EVehicleKindDLK* basket = mViaLadder ? ArrestRaisedBasket(*self) : nullptr;
    EOpenHouse* house = basket ? ArrestHouse(basket->mHouseId) : nullptr;
    // The order's walk of every command, to where the man stands; the arrest that follows
    // goes after him should he have walked on meanwhile.
    const GameObject otherObject{target};
    if (house) {
        o->PushActionEnterHouse(kPushInterrupt, house);
        unit.MoveToObject(kPushAppend, &otherObject, 36, 0);
    } else {
        unit.MoveToObject(kPushInterrupt, &otherObject, 36, 0);
    }
    // Only a gangster gets the chase and the fight. Another person gets the arrest action after
    // the turn, with false for the gangster argument, and no fight.
    if (gangster) {
        // The fight holds him only within arm's reach, and a gangster walks on while the
        // unit goes to where he stood: it goes after him as an officer's arrest does, and
        // within five metres makes him stop. One still standing there is reached at once.
        o->PushActionFindPathToObject(kPushAppend, other, 25, 0.0f, 10.0f, 250.0f);
        o->PushActionFistFight(kPushAppend, other);
    }
    o->PushActionTurnToObject(kPushAppend, other, 0.0f);
    if (!gangster) o->PushActionArrestPerson(kPushAppend, other, false);
}

// ---- "CallDog" ----

ECommandCallDog::ECommandCallDog() : ECommand("CallDog") {
    mTargetTypes = kActorPerson;
    // The highest bit makes the literal too large for a signed 32-bit value, hence the unsigned
    // literal and the cast.
    mTargetFlags = int32_t(0xA8000000u); // itself, not in a vehicle, healthy
    mMarkerSymbol = 29;
    mGroup = 14;
    mAltClickPreferred = true;
    SetCursor(u"calldog");
}

bool ECommandCallDog::IsGroupVisible(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p);
}

bool ECommandCallDog::IsAvailable(GameObject& unit) {
    EPerson* p = ArrestPersonOf(unit);
    return p && ArrestLeadsNobody(*p) && Game::HasFreeRescueDogs();
}

bool ECommandCallDog::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = ArrestPersonOf(unit);
    // The order is a click on the unit itself, so the ids must be equal here where the other three
    // orders need them to differ.
    if (!p || unit.HasEquipment() || !target.IsValid() || target.GetID() != unit.GetID()) return false;
    if (p->IsSeatedInVehicle() || !unit.IsCommandEnabled("CallDog")) return false;
    // A healthy dog itself only needs to carry nobody.
    if (p->HasAnimation("bark") && p->mLifeState == EPerson::kHealthy) return p->mCarriedPersonId == -1;
    return ArrestLeadsNobody(*p);
}

void ECommandCallDog::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    // Taken only from an idle unit; a busy one keeps its current actions and the order is dropped.
    if (!o || o->mPhysicsActive || !o->IsIdle()) return;
    o->PushActionCallDog(kPushInterrupt,
                         target.IsValid() ? dynamic_cast<EGenericObject*>(target.mActor) : nullptr);
}
