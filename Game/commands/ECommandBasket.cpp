/*
 * Implements the orders around a turntable ladder's basket, plus checking victims and diving.
 * Commands find the ladder and its house through each other's ids: the ladder names the house it
 * is set against, and the house names its ladder. AcceptsTarget of EnterBasket and Dive stores
 * what it found in the command object and OnExecute reads it, so a successful check for the same
 * order has to come directly before. EnterBasket queues actions on two objects, the firefighter
 * and the ladder, which then work side by side.
 */
#include "Game/commands/ECommandBasket.h"

#include "Game/facade/GameObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// The value GetVehicleType gives for a ladder vehicle. The last three constants of this group are
// passed to approach and walk calls to choose the spot beside a ladder, a house or a person.
constexpr int kBasketLadder = 6;
constexpr int32_t kBasketHose = 256;
constexpr int kBasketBoardingKind = 19;
constexpr int kBasketHouseKind = 22;
constexpr int kBasketPersonKind = 36;

// A negative id, a missing scene or a vehicle that is gone all give null, so callers need just one
// test.
EVehicle* BasketLadderById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

EOpenHouse* BasketHouseById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsOpenHouse(scene->FindActor(id)) : nullptr;
}

// The open house the ladder is set against (null when it stands against nothing).
EOpenHouse* BasketLadderHouse(EVehicle* ladder) {
    return ladder ? BasketHouseById(VehicleObject(ladder).GetLadderTargetId()) : nullptr;
}

// The ladder an open house has against it: the house carries the ladder mark and the
// ladder is still in the scene.
EVehicle* BasketLadderOfHouse(const EOpenHouse* house) {
    // The mark is tested first; without it the stored vehicle id is not looked at.
    return house && house->mLadderInstalled ? BasketLadderById(house->mLadderVehicle) : nullptr;
}

// A person standing in a ladder's basket, and that basket raised.
bool BasketOccupantUp(GameObject& unit) {
    PersonObject person(Actor::AsPerson(unit.GetObject()));
    return person.IsValid() && person.IsLadderBasketOccupant() && person.IsLadderBasketUp();
}

bool BasketIsLadder(EVehicle* v) {
    return v && v->GetVehicleType() == kBasketLadder;
}

} // namespace

// ---- "BasketDown" ----

ECommandBasketDown::ECommandBasketDown() : ECommand("BasketDown") {
    // 9 contains bit 1, so a click on the ground passes the base check. That is needed for the
    // order given by the person in the basket.
    mTargetTypes = 9;
    mGroup = 5;
    mPriority = 80;
    mShowMarkers = false;
    SetCursor(u"basketdown");
}

bool ECommandBasketDown::IsGroupVisible(GameObject& unit) {
    if (BasketOccupantUp(unit)) return true;
    EVehicle* v = Actor::AsVehicle(unit.GetObject());
    return BasketIsLadder(v) && VehicleObject(v).IsLadderBasketUp();
}

bool ECommandBasketDown::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (EVehicle* v = Actor::AsVehicle(unit.GetObject())) {
        // A ladder vehicle takes this order only as a click on itself; a person in the basket is
        // handled after this block.
        if (!target.IsValid() || target.GetID() != unit.GetID()) return false;
        VehicleObject ladder(v);
        if (!ladder.IsInstalled() || !ladder.IsLadderBasketUp() || ladder.IsLadderBasketMoving())
            return false;
        // A cannon spraying at the building holds the basket where it is.
        return !(ladder.GetLadderTargetId() != -1 && ladder.IsLadderCannonActive());
    }
    // From the basket the order is a click on the ground only.
    return !target.IsValid() && BasketOccupantUp(unit);
}

void ECommandBasketDown::OnExecute(GameObject& unit, EActorRef&, int) {
    // The clicked position goes along in both cases, also when the ladder was ordered by a click
    // on itself.
    unit.PushActionBasketDown(kPushInterrupt, Game::GetCommandPosition());
}

// ---- "BasketUp" ----

ECommandBasketUp::ECommandBasketUp() : ECommand("BasketUp") {
    mTargetTypes = kActorVehicle;
    mGroup = 5;
    SetCursor(u"basketup");
}

bool ECommandBasketUp::IsGroupVisible(GameObject& unit) {
    PersonObject person(Actor::AsPerson(unit.GetObject()));
    if (person.IsValid()) return person.IsLadderBasketOccupant() && !person.IsLadderBasketUp();
    EVehicle* v = Actor::AsVehicle(unit.GetObject());
    return BasketIsLadder(v) && !VehicleObject(v).IsLadderBasketUp();
}

// Only a vehicle clicked on itself passes. The basket goes up only with the ladder installed, set
// against something, standing still and not spraying, so a second order during the movement is
// refused.
bool ECommandBasketUp::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!target.IsValid() || target.GetID() != unit.GetID()) return false;
    EVehicle* v = Actor::AsVehicle(unit.GetObject());
    if (!v) return false;
    VehicleObject ladder(v);
    return ladder.IsInstalled() && !ladder.IsLadderBasketUp() && !ladder.IsLadderBasketMoving() &&
           ladder.GetLadderTargetId() != -1 && !ladder.IsLadderCannonActive();
}

void ECommandBasketUp::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionBasketUp(kPushInterrupt);
}

// ---- "EnterBasket" ----

ECommandEnterBasket::ECommandEnterBasket() : ECommand("EnterBasket") {
    // Bit 1 is missing from 0x2018, so a click on the ground is turned away before AcceptsTarget
    // runs.
    mTargetTypes = 0x2018;
    mMarkerSymbol = 34;
    mGroup = 5;
    mGroupDefault = true;
    mTargetFlags = 0x40000800;
    mPriority = 250;
    SetCursor(u"enterbasket");
}

bool ECommandEnterBasket::IsGroupVisible(GameObject& unit) {
    PersonObject person(Actor::AsPerson(unit.GetObject()));
    return person.IsValid() && !person.IsLadderBasketOccupant();
}

// True for units that are no person; AcceptsTarget turns those away later.
bool ECommandEnterBasket::IsAvailable(GameObject& unit) {
    PersonObject person(Actor::AsPerson(unit.GetObject()));
    return !person.IsValid() || !person.IsLadderBasketOccupant();
}

// Resolves three kinds of target to one ladder: the ladder itself, a house with a ladder against
// it, or the person at that house's window. When it returns true exactly one of the three flags is
// set, and OnExecute uses it to find the ladder again.
bool ECommandEnterBasket::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    // Reset on every check, since the flags may still describe an earlier target.
    mTargetIsLadder = mTargetIsHouse = mTargetIsWindowPerson = false;
    EPerson* self = Actor::AsPerson(unit.GetObject());
    if (!self || !target.IsValid()) return false;
    EOpenHouse* ownHouse = self->GetContainingHouse();

    EVehicle* ladder = nullptr;
    if (EVehicle* v = Actor::AsVehicle(target.mActor)) {
        ladder = v;
        mTargetIsLadder = true;
    } else if (EOpenHouse* house = Actor::AsOpenHouse(target.mActor)) {
        ladder = BasketLadderOfHouse(house);
        // Somebody already inside this house cannot click it to board; from there the ladder
        // itself has to be the target.
        if (!ladder || ownHouse == house) return false;
        mTargetIsHouse = true;
    } else if (EPerson* person = Actor::AsPerson(target.mActor)) {
        EOpenHouse* house = person->GetContainingHouse();
        if (!house || !house->mLadderInstalled || !house->HasWindowInjured()) return false;
        // Of the people in the house only the one linked at the window counts; a click on another
        // one is refused.
        if (house->GetSecondLinkedPerson() != person) return false;
        ladder = BasketLadderOfHouse(house);
        if (!ladder) return false;
        mTargetIsWindowPerson = true;
    } else {
        return false;
    }

    VehicleObject handle(ladder);
    // One person per basket and no boarding while it moves. The type is tested here because the
    // first branch above takes any vehicle as the ladder.
    if (!BasketIsLadder(ladder) || !handle.IsInstalled() || handle.IsLadderBasketMoving() ||
        !handle.IsLadderBasketEmpty())
        return false;
    EOpenHouse* against = BasketLadderHouse(ladder);
    // The ladder must stand against a house with somebody inside, squad or not; at an empty
    // building the basket is of no use to this order.
    if (!against || (!against->HasSquadInside() && !against->HasNonSquadInside())) return false;

    if (PersonObject(self).GetVehicleId() != -1 || self->mInVehicle) return false;
    // From an upper floor the basket is reached only at the house it stands against.
    return !ownHouse || ownHouse->IsEntranceLow() || ownHouse == against;
}

void ECommandEnterBasket::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    if (!self) return;
    // Cleared up front because the walks below are appended. Left in place, older actions would
    // run before them.
    unit.ClearActions();

    // A hose is let go at its connection first; the walks after it are plain.
    if (self->mEquipment == kBasketHose && unit.HasHoseConnected()) {
        // Walks back to the connection while still holding the hose and lets go there. Both steps
        // come before the boarding walk, which is appended behind them.
        GameObject end = unit.GetHoseEndObject();
        if (EGenericObject* connector = end.GetObject()) {
            self->PushActionMoveWithHose(kPushInterrupt, connector->mPosition.x, connector->mPosition.y,
                                         connector->mPosition.z);
            self->PushActionUseEquipmentOnObject(kPushAppend, connector, part, 1.0f);
        }
    }

    EVehicle* ladder = nullptr;
    if (mTargetIsLadder)
        ladder = Actor::AsVehicle(target.mActor);
    else if (mTargetIsHouse)
        ladder = BasketLadderOfHouse(Actor::AsOpenHouse(target.mActor));
    else if (mTargetIsWindowPerson) {
        EPerson* person = Actor::AsPerson(target.mActor);
        ladder = BasketLadderOfHouse(person ? person->GetContainingHouse() : nullptr);
    }
    // The target may have changed since the check. The unit then stops with its old actions gone
    // and at most the hose steps queued.
    if (!ladder) return;

    EOpenHouse* ownHouse = self->GetContainingHouse();
    const bool low = ownHouse && ownHouse->IsEntranceLow();
    VisVector_cl boarding(0, 0, 0, 1.0f);
    // From outside or a low entrance the unit boards beside the ladder; from an upper floor it
    // goes to its own house's entrance position, because the basket comes to the building.
    if (!ownHouse || low)
        ladder->GetApproachPosition(boarding, self, kBasketBoardingKind, nullptr);
    else
        boarding = PersonObject(self).GetHouseEntrancePosition(false);

    VehicleObject handle(ladder);
    // Read before any basket action is pushed, so it keeps the state at the time of the order. The
    // test near the end relies on that older state.
    const bool basketUp = handle.IsLadderBasketUp();
    EOpenHouse* against = BasketLadderHouse(ladder);
    bool basketMove = false;
    // The movement depends on where the firefighter is. Outside, a raised basket is lowered to
    // him; on an upper floor of the ladder's house, a lowered one is raised. These actions go to
    // the ladder, not to the unit, so the walk does not wait for them.
    if (!ownHouse) {
        if (basketUp) {
            ladder->PushActionBasketDown(kPushInterrupt, 0.0f, 0.0f, 0.0f);
            basketMove = true;
        }
    } else if (low) {
        // The basket is sent up once more although it is up: the ladder settles at the house.
        if (basketUp) {
            ladder->PushActionBasketUp(kPushInterrupt);
            basketMove = true;
        }
    } else if (ownHouse == against && !basketUp) {
        ladder->PushActionBasketUp(kPushInterrupt);
        basketMove = true;
    }

    // Outside and low entrances go to the boarding point in any case. On an upper floor that
    // happens only if the basket has to come up first; with the basket already up the unit walks
    // to the house object instead.
    if (basketMove || !ownHouse || low) {
        self->MoveToPosition(kPushAppend, boarding, false);
    } else {
        self->MoveToObject(kPushAppend, against, kBasketHouseKind, 0.0f, 50.0f, 200.0f);
    }
    self->PushActionEnterBasket(kPushAppend, ladder);

    // With the basket down the firefighter fetches the person at the window on the way.
    if (basketUp || !against) return;
    self->PushActionEnterHouse(kPushAppend, against);
    // Without a person at the window the unit still enters the house and then goes back into the
    // basket.
    if (EPerson* window = against->GetSecondLinkedPerson()) {
        self->MoveToObject(kPushAppend, window, kBasketPersonKind, 0.0f, 50.0f, 200.0f);
        // Relies on the order of the life states: kInjured and those above it are carried, those
        // below are led.
        if (window->mLifeState >= EPerson::kInjured)
            self->PushActionLiftPerson(kPushAppend, window);
        else
            self->PushActionArrestPerson(kPushAppend, window);
    }
    // Queued a second time because the detour into the house took the unit out of the basket.
    self->PushActionEnterBasket(kPushAppend, ladder);
}

// ---- "CheckVictim" ----

ECommandCheckVictim::ECommandCheckVictim() : ECommand("CheckVictim") {
    mTargetTypes = kActorPerson;
    mPriority = 1000;
}

// Offered only while a radioactive cloud is running, and only to persons.
bool ECommandCheckVictim::IsAvailable(GameObject& unit) {
    return Actor::AsPerson(unit.GetObject()) && Game::IsRadioactiveCloudRunning();
}

bool ECommandCheckVictim::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || unit.HasEquipment()) return false;
    if (!target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* victim = Actor::AsPerson(target.mActor);
    // Only a dead person who is held by nobody passes; animals and the drowning are left out.
    // IsVictim at the end has the last word.
    if (!victim || victim->mLifeState != EPerson::kDead || victim->mHolderId != -1 || victim->IsAnimal() ||
        victim->CanBark() || victim->IsDrowning())
        return false;
    EPerson* self = Actor::AsPerson(unit.GetObject());
    if (!self) return false;
    EOpenHouse* victimHouse = victim->GetContainingHouse();
    PersonObject selfHandle(self);
    // A unit in a vehicle gets through only when the ladder it belongs to stands against the
    // victim's house. On foot the same house is always fine, and another house needs a low
    // entrance; a victim outdoors adds no condition.
    if (selfHandle.GetVehicleId() != -1) {
        // From the basket: only into the house the ladder stands against.
        if (!victimHouse || selfHandle.GetLadderTargetId() != victimHouse->mID) return false;
    } else if (victimHouse && victimHouse != self->GetContainingHouse() && !victimHouse->IsEntranceLow()) {
        return false;
    }
    return PersonObject(victim).IsVictim();
}

void ECommandCheckVictim::OnExecute(GameObject& unit, EActorRef& target, int) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EPerson* victim = Actor::AsPerson(target.mActor);
    if (!self || !victim) return;
    PersonObject selfHandle(self);
    EOpenHouse* victimHouse = victim->GetContainingHouse();
    // The way is worked out afresh instead of being kept from the check. From the basket the unit
    // enters the house first and the walk is appended; otherwise the walk itself is the interrupt.
    if (selfHandle.GetVehicleId() != -1 && victimHouse &&
        selfHandle.GetLadderTargetId() == victimHouse->mID) {
        unit.PushActionEnterHouseByID(kPushInterrupt, victimHouse->mID);
        self->MoveToObject(kPushAppend, victim, kBasketPersonKind, 0.0f, 0.0f, 0.0f);
    } else {
        self->MoveToObject(kPushInterrupt, victim, kBasketPersonKind, 0.0f, 0.0f, 0.0f);
    }
    // Turn and check are appended, so they follow the walk on both ways.
    self->PushActionTurnToObject(kPushAppend, victim, 0.0f);
    self->PushActionCheckVictim(kPushAppend, victim, 5.0f);
}

// ---- "Dive" ----

namespace {

// Neither carrying nor leading anybody. Availability and target check share this, and a unit that
// is no person fails it.
bool DiveFreeHands(GameObject& unit) {
    EPerson* p = Actor::AsPerson(unit.GetObject());
    return p && p->mCarriedPersonId == -1 && p->mLedObjectId == -1;
}

} // namespace

// No target types are set, so the base value of -1 stays and a ground click passes CheckTarget.
ECommandDive::ECommandDive() : ECommand("Dive") {
    mPriority = 500;
    mShowMarkers = false;
}

bool ECommandDive::IsAvailable(GameObject& unit) {
    return DiveFreeHands(unit) && Game::HasThirdEffectVirtualObject();
}

bool ECommandDive::AcceptsTarget(GameObject& unit, EActorRef&, int) {
    if (!DiveFreeHands(unit)) return false;
    // The position is kept in the command so that OnExecute goes to the very point that was
    // tested, even if the command position has moved on. The clicked target plays no part.
    mPoint = Game::GetCommandPosition();
    mPoint.w = 1.0f;
    return Game::IsInActiveVirtualObject(mPoint);
}

void ECommandDive::OnExecute(GameObject& unit, EActorRef&, int) {
    // The walk interrupts and the dive is appended, so the unit dives only after reaching the
    // stored point.
    unit.MoveTo(kPushInterrupt, mPoint, false);
    unit.PushActionDive(kPushAppend, 5.0f);
}
