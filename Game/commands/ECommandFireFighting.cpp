/*
 * Turns clicks on hydrants, hose trucks and burning or hot objects into queues of actions for fire
 * fighters and fire engines. A target test runs first and, for the two water orders, leaves
 * mHoseFlag and mLadderFlag behind; the execute step reads them, so it must follow a successful
 * test of the same unit. Execution first queues a trip to a water source if a hose needs one, then
 * branches on vehicle, basket or person on foot. The first action pushed interrupts what the unit
 * was doing and the later ones are appended, so the push mode has to be passed along from step to
 * step.
 */
#include "Game/commands/ECommandFireFighting.h"

#include "Game/commands/ECommandMoveTo.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/os/text.h"

#include <cmath>

namespace {

constexpr int kFireEquipmentExtinguisher = 1;
constexpr int kFireEquipmentHose = 256;
// Either flag takes a hydrant out of the search in FindWaterSource.
constexpr uint32_t kFireObjectBlocked = 0x80000000u;
constexpr uint32_t kFireObjectHelicopterOnly = 0x40000000u;
// A coupling this close to the new target is kept.
constexpr float kFireHoseKeepDistance = 1600.0f;
// Approach kinds of the target's work positions.
constexpr int kApproachAttachHose = 39;
// Several kinds come in pairs: one gives the place to stand, its "Turn" partner the point to face
// from there.
constexpr int kApproachVehicleFire = 11;
constexpr int kApproachVehicleFireTurn = 7;
constexpr int kApproachFire = 8;
constexpr int kApproachHose = 33;
constexpr int kApproachHoseTurn = 28;
constexpr int kApproachHouseFire = 34;
constexpr int kApproachHouseFireTurn = 30;
constexpr int kApproachLadderCannon = 9;

// Height counts too, so a basket high above the ground is farther from a target than its plan
// position suggests.
float FireFightingDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A hose object alone is not enough: one whose ID is zero or negative counts as no hose held.
bool FireFightingHoldsHose(const EGenericObject* unit) {
    return unit->mHose && unit->mHose->GetID() > 0;
}

// Takes nothing but type 200 whose kind really is an EVehicleKindGTF; for other vehicles the cast
// gives null and the answer is false.
bool FireFightingTruckHasFreeConnector(EVehicle* vehicle) {
    auto* kind = dynamic_cast<EVehicleKindGTF*>(vehicle->GetKind());
    return vehicle->GetVehicleType() == 200 && kind && kind->HasFreeConnector();
}

// The unit could walk in instead: a low, accessible entrance whose door is not locked.
bool FireFightingEnterable(EOpenHouse* house) {
    return house && house->IsEntranceLow() && (house->mObjectFlags & EOpenHouse::kFlagAccessible) &&
           !house->IsEntranceLocked();
}

// The position is worked out when the order is given, not when the queued action starts. A unit
// that still has to walk therefore gets a point computed from where it stands now.
VisVector_cl FireFightingApproach(EGenericObject* target, EGenericObject* unit, int kind) {
    VisVector_cl at;
    target->GetApproachPosition(at, unit, kind, nullptr);
    return at;
}

// How far a fire engine's cannon reaches: its own range, else the mission's.
float FireFightingReach(EVehicle* vehicle) {
    // A range of zero or less means the cannon has none of its own, and the mission's cooling
    // range applies. Without a mission the reach is 1250.
    if (auto* cannon = dynamic_cast<EVehicleKindCannon*>(vehicle->GetKind()))
        if (cannon->mRange > 0.0f) return cannon->mRange;
    EMission* mission = GameState::GetMission();
    return mission ? mission->GetCoolingRange() : 1250.0f;
}

// Only Extinguish uses these values; Cool pushes its vehicle action without a strength. Type 6
// gives 25, type 10 gives 30, and a type not named here gives 70.
float FireFightingVehicleStrength(int type) {
    if (type == 6 || type == 8 || type == 11) return 25.0f;
    if (type == 10) return 30.0f;
    return 70.0f;
}

// Used to refuse cooling such a vehicle while it is off the ground.
bool FireFightingIsHelicopterType(int type) {
    return type == 16 || type == 22 || type == 29 || type == 102 || type == 301;
}

} // namespace

// ---- AttachFireHose -----------------------------------------------------------------------

ECommandAttachFireHose::ECommandAttachFireHose() : ECommand("AttachFireHose") {
    mTargetTypes = 10;
    mTargetFlags2 = 0x1;
    mGroup = 2;
    mGroupDefault = true;
    mPriority = 220;
}

bool ECommandAttachFireHose::IsGroupVisible(GameObject& unit) {
    EGenericObject* object = unit.GetObject();
    return Actor::AsPerson(object) && !FireFightingHoldsHose(object);
}

// The person must carry the hose equipment without already holding a laid hose, and must not sit
// in a vehicle. The target is then judged by its own kind: a hydrant or a connector truck.
bool ECommandAttachFireHose::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* person = Actor::AsPerson(unit.GetObject());
    if (!person || FireFightingHoldsHose(person) || person->IsSeatedInVehicle()) return false;
    if (person->mEquipment != kFireEquipmentHose) return false;
    auto* object = dynamic_cast<EGenericObject*>(target.mActor);
    if (!object) return false;
    // A hydrant serves one hose at a time, so a positive mHoseConnected refuses it.
    if (object->GetType() == kActorObject) return object->mIsHydrant && object->mHoseConnected <= 0;
    // The truck must have more than a tenth of its health left: with a maximum of 500, a health of
    // 50 is refused and 51 accepted.
    if (EVehicle* vehicle = Actor::AsVehicle(object))
        return vehicle->GetVehicleType() == 200 && vehicle->mHealth > 0.1f * vehicle->mMaxHealth &&
               FireFightingTruckHasFreeConnector(vehicle);
    return false;
}

void ECommandAttachFireHose::OnExecute(GameObject& unit, EActorRef& target, int part) {
    if (!target.IsValid()) return;
    const GameObject source(target);
    unit.MoveToObject(kPushInterrupt, &source, kApproachAttachHose, 0);
    // Another fire fighter may take the last connector during the walk, so the check is queued
    // between arrival and coupling. A hydrant gets no such step.
    if (target.GetType() == kActorVehicle) unit.PushActionCheckFreeConnector(kPushAppend, &target);
    unit.PushActionUseEquipmentOnObject(kPushAppend, &target, part, 1.0f);
}

// ---- the common part of Extinguish and Cool -----------------------------------------------

ECommandWaterOrder::ECommandWaterOrder(const char* name, bool cooling) : ECommand(name), mCooling(cooling) {
    mTargetTypes = 0x200e;
    mStaysArmed = true;
}

// Checks the target first, then whether this unit can work on it, and records on the way how it
// will work. Extinguish and Cool share the test and differ by mCooling.
bool ECommandWaterOrder::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    // Cleared before the first refusal, so nothing remains from the unit tested before. A refusal
    // further down can still leave mLadderFlag set, so the flags mean something only after the
    // test returned true.
    mHoseFlag = false;
    mLadderFlag = false;
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    if (target.GetType() == kActorPerson) return false;
    GameObject object(target);
    if (!object.IsValid()) return false;
    EGenericObject* aim = object.GetObject();
    EVehicle* targetVehicle = Actor::AsVehicle(aim);
    // Cooling asks just for an active fire object, not for flames; extinguishing wants both.
    if (mCooling) {
        if (object.GetNumActiveFireObjects() <= 0) return false;
    } else if (!object.IsBurning() || object.GetNumActiveFireObjects() <= 0) {
        // A vehicle that does not burn so: accepted at once while it is intact.
        if (!targetVehicle) return false;
        // A defective vehicle goes on to the unit checks below, as a burning object does.
        if (!targetVehicle->mDefective) return true;
    }
    // Of the vehicles, cooling takes civil ones only, and helicopters among them only on the
    // ground.
    if (mCooling && targetVehicle) {
        if (FireFightingIsHelicopterType(targetVehicle->GetVehicleType()) && !targetVehicle->IsOnGround())
            return false;
        if (!targetVehicle->IsCivilVehicle()) return false;
    }

    EGenericObject* self = unit.GetObject();
    EPerson* person = Actor::AsPerson(self);
    EOpenHouse* house = Actor::AsOpenHouse(aim);
    if (person) {
        const bool hose = person->mEquipment == kFireEquipmentHose;
        // A hose is not taken indoors: neither an open house nor an object contained in a house is
        // accepted. A house ID of -1 means the object stands outside.
        if (hose && (object.GetContainingHouseID() != -1 || house)) return false;
        const int code = GetSquadSpecialtyOf(person);
        // For specialties 4 and 5 with an extinguisher, a house that can be entered is refused for
        // cooling in any case, and for extinguishing unless it burns inside. When it does burn
        // inside, ECommandExtinguish::OnExecute sends the person through the door.
        if (person->mEquipment == kFireEquipmentExtinguisher && (code == 4 || code == 5) &&
            FireFightingEnterable(house) && (mCooling || !object.IsBurningInside()))
            return false;
        const PersonObject handle(person);
        if (handle.IsLadderBasketOccupant() && handle.IsLadderTargetBurningOrNone()) {
            // From the basket: the ladder's own object when it is set against one,
            // never the ladder itself, and only what the basket reaches.
            mLadderFlag = true;
            const int ladderTarget = handle.GetLadderTargetId();
            // A negative ladder target means the ladder leans against nothing; then any object
            // within the basket's reach may pass.
            if (ladderTarget >= 0 && target.GetID() != ladderTarget) return false;
            if (target.GetID() == handle.GetVehicleId() || !handle.CanReachFromLadder(object)) return false;
            // The position of the ladder decides which fire counts. Set against an object,
            // extinguishing needs a fire inside it; standing free, it needs a fire outside.
            // Cooling from a free ladder refuses what burns outside.
            if (mCooling) {
                if (ladderTarget < 0 && object.IsBurningOutside()) return false;
            } else if (ladderTarget >= 0 ? !object.IsBurningInside() : !object.IsBurningOutside()) {
                return false;
            }
        } else if (person->IsSeatedInVehicle()) {
            // Seated anywhere but in a usable ladder basket, a person cannot work with water.
            return false;
        }
    }
    if (EVehicle* vehicle = Actor::AsVehicle(self)) {
        // A turntable ladder leaves a house where persons wait for rescue: any person
        // inside for cooling, somebody at a window for extinguishing.
        if (vehicle->GetVehicleType() == 6 && house &&
            (mCooling ? house->HasSquadInside() || house->HasNonSquadInside() : house->HasWindowInjured()))
            return false;
    }
    if (mCooling && target.HasName("home_base")) return false;
    // Vehicles and basket occupants need no equipment of their own. Returning before the hose
    // check keeps mHoseFlag false for them, so PrepareWaterSource never sends them to a hydrant.
    if (Actor::AsVehicle(self) || mLadderFlag) return true;
    if (!person) return false;
    if (person->mEquipment == kFireEquipmentHose) {
        mHoseFlag = true;
        return true;
    }
    return person->mEquipment == kFireEquipmentExtinguisher;
}

// The given mode goes to whichever action is pushed first, and what follows is appended. With a
// range of 1250, a basket 1400 away gets move, install and turn; at 900 and not set up, install
// and turn; at 900 and set up, the turn alone. The caller must append the cannon's action after a
// true result.
bool ECommandWaterOrder::PrepareLadderCannon(GameObject& unit, EVehicle* vehicle, EActorRef& target,
                                             int mode) {
    EMission* mission = GameState::GetMission();
    if (vehicle->GetVehicleType() != 6 || !mission || !mission->IsTargetCheckRelaxed()) return false;
    auto* aim = dynamic_cast<EGenericObject*>(target.mActor);
    if (!aim) return false;
    const VehicleObject ladder(vehicle);
    auto* dlk = dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind());
    // The reach is measured from the basket when there is one, since that is where the jet starts;
    // otherwise from the vehicle.
    const EGenericObject* basket = dlk && dlk->mBasket ? dlk->mBasket : vehicle;
    const bool inReach =
        FireFightingDistance(basket->mPosition, aim->mPosition) <= mission->GetCoolingRange();
    // Out of reach it drives up and sets up; set up in reach it only turns to the target.
    if (!inReach) {
        const GameObject aimHandle(aim);
        unit.MoveToObject(mode, &aimHandle, kApproachLadderCannon, 0);
        unit.PushActionInstall(kPushAppend, &target);
    } else if (!ladder.IsInstalled()) {
        unit.PushActionInstall(mode, &target);
    } else {
        unit.PushActionTurnBase(mode, &target);
        return true;
    }
    unit.PushActionTurnBase(kPushAppend, &target);
    return true;
}

// Both paths start with an interrupt. This discards no hose preparation, because a basket
// occupant's mHoseFlag is false and PrepareWaterSource has pushed nothing.
void ECommandWaterOrder::PushBasketCannon(GameObject& unit, EActorRef& target, float strength, bool cooling) {
    // A ladder set against nothing first turns its base to the target.
    if (PersonObject(Actor::AsPerson(unit.GetObject())).GetLadderTargetId() < 0) {
        unit.PushActionTurnBase(kPushInterrupt, &target);
        unit.PushActionCannonExtinguish(kPushAppend, &target, strength, cooling);
        return;
    }
    unit.PushActionCannonExtinguish(kPushInterrupt, &target, strength, cooling);
}

EGenericObject* ECommandWaterOrder::FindWaterSource(EGenericObject* unit, EGenericObject* target) {
    if (!unit || !target) return nullptr;
    EGenericObject* current = unit->mHose ? unit->mHose->GetEndObject() : nullptr;
    // A near coupling ends the search at once, even if a free hydrant lies closer to the target.
    // At exactly 1600 the search goes on.
    if (current && FireFightingDistance(current->mPosition, target->mPosition) < kFireHoseKeepDistance)
        return current;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EGenericObject* best = nullptr;
    float bestCost = 0.0f;
    // Doubling the way from source to target favours a source near the fire over one near the
    // unit. A hydrant 300 from the target and 900 from the unit costs 1500; one 500 and 400 away
    // costs 1400 and wins.
    auto consider = [&](EGenericObject* source) {
        const float cost = 2.0f * FireFightingDistance(source->mPosition, target->mPosition) +
                           FireFightingDistance(source->mPosition, unit->mPosition);
        // The strict comparison keeps the earlier candidate on a tie. Hydrants are visited before
        // trucks, so a hydrant wins against a truck of equal cost.
        if (!best || cost < bestCost) {
            best = source;
            bestCost = cost;
        }
    };
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!object || !object->mIsHydrant || object->mHoseConnected > 0) continue;
        if (object->mObjectFlags & (kFireObjectBlocked | kFireObjectHelicopterOnly)) continue;
        consider(object);
    }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicle* vehicle = Actor::AsVehicle(n->GetValue());
        if (vehicle && FireFightingTruckHasFreeConnector(vehicle)) consider(vehicle);
    }
    return best;
}

// Returns true if it queued a change of coupling; the caller must then append its own moves,
// because another interrupt would wipe out the trip to the source. False means the caller's first
// action is to interrupt.
bool ECommandWaterOrder::PrepareWaterSource(GameObject& unit, EGenericObject* target, int part) {
    if (!mHoseFlag) return false;
    EGenericObject* self = unit.GetObject();
    EGenericObject* current = self->mHose ? self->mHose->GetEndObject() : nullptr;
    EGenericObject* source = FindWaterSource(self, target);
    // With no source found, or the present one still the best, the fire fighter goes straight to
    // the target.
    if (!source || source == current) return false;
    // A new source must not lie farther from the target than the present coupling. If the coupling
    // is 1800 away and the search found a source at 2000, the hose stays where it is.
    if (current && FireFightingDistance(source->mPosition, target->mPosition) >
                       FireFightingDistance(current->mPosition, target->mPosition))
        return false;
    const GameObject sourceHandle(source);
    // A hose already coupled is first used on its old coupling, then carried to the new source.
    // Only the first move of either branch interrupts; the coupling at the new source is appended
    // for both.
    if (current) {
        const GameObject coupling(current);
        unit.MoveTo(kPushInterrupt, current->mPosition, true);
        unit.PushActionUseEquipmentOnObject(kPushAppend, &coupling, part, 1.0f);
        self->MoveToObject(kPushAppend, source, kApproachAttachHose, 0.0f, 50.0f, 200.0f);
    } else {
        self->MoveToObject(kPushInterrupt, source, kApproachAttachHose, 0.0f, 50.0f, 200.0f);
    }
    unit.PushActionUseEquipmentOnObject(kPushAppend, &sourceHandle, part, 1.0f);
    return true;
}

// ---- Extinguish ---------------------------------------------------------------------------

ECommandExtinguish::ECommandExtinguish() : ECommandWaterOrder("Extinguish", false) {
    mMarkerSymbol = 4;
    mTargetFlags = 0x400000;
    mPriority = 50;
}

void ECommandExtinguish::OnExecute(GameObject& unit, EActorRef& target, int part) {
    auto* aim = dynamic_cast<EGenericObject*>(target.IsValid() ? target.mActor : nullptr);
    if (!aim) return;
    EGenericObject* self = unit.GetObject();
    // This must come before every other push: its result decides whether the first move below
    // starts the queue or joins it.
    const int first = PrepareWaterSource(unit, aim, part) ? kPushAppend : kPushInterrupt;
    const GameObject aimHandle(aim);

    if (EVehicle* vehicle = Actor::AsVehicle(self)) {
        const float strength = FireFightingVehicleStrength(vehicle->GetVehicleType());
        if (PrepareLadderCannon(unit, vehicle, target, first)) {
            unit.PushActionCannonExtinguish(kPushAppend, &target, strength, false);
            return;
        }
        // The mode moves on once something is pushed. With a reach of 1250 and a target 1300 away,
        // the drive interrupts and the extinguishing is appended; at 900 there is no drive and the
        // extinguishing itself takes the first mode.
        int mode = first;
        if (self->GetDistanceTo(aim) > FireFightingReach(vehicle)) {
            unit.MoveToObject(mode, &aimHandle, kApproachFire, 0);
            mode = kPushAppend;
        }
        unit.PushActionExtinguish(mode, &target, strength);
        return;
    }
    EPerson* person = Actor::AsPerson(self);
    if (!person) return;
    if (mLadderFlag) {
        PushBasketCannon(unit, target, 25.0f, false);
        return;
    }
    // Hose and extinguisher approach a vehicle in the same way and differ only in strength, 20
    // against 12.5.
    if (Actor::AsVehicle(aim)) {
        self->MoveToObject(first, aim, kApproachVehicleFire, 0.0f, 50.0f, 200.0f);
        unit.PushActionTurnToPoint(kPushAppend, FireFightingApproach(aim, self, kApproachVehicleFireTurn),
                                   0.0f);
        unit.PushActionExtinguish(kPushAppend, &target, mHoseFlag ? 20.0f : 12.5f);
        return;
    }
    EOpenHouse* house = Actor::AsOpenHouse(aim);
    // With an extinguisher the fire inside is fought from inside: walk to the entrance, face the
    // house, enter, and only then move to the indoor work position. The move of kind 34 has to
    // stay behind the entering action.
    if (!mHoseFlag && FireFightingEnterable(house) && aim->IsInsideFireBurning()) {
        const VisVector_cl entrance = house->GetEntrancePosition(true);
        unit.MoveTo(first, entrance, true);
        unit.PushActionTurnToObject(kPushAppend, &target, 0.0f);
        unit.PushActionEnterHouse(kPushAppend, &target);
        self->MoveToObject(kPushAppend, aim, kApproachHouseFire, 0.0f, 50.0f, 200.0f);
        unit.PushActionTurnToPoint(kPushAppend, FireFightingApproach(aim, self, kApproachHouseFireTurn),
                                   0.0f);
        unit.PushActionExtinguish(kPushAppend, &target, 12.5f);
        return;
    }
    // The hose takes two legs: an ordinary move to the kind 33 position, then a move with the hose
    // to the kind 8 position. After that the person faces the kind 28 point.
    if (mHoseFlag) {
        self->MoveToObject(first, aim, kApproachHose, 0.0f, 50.0f, 200.0f);
        unit.PushActionMoveWithHose(kPushAppend, FireFightingApproach(aim, self, kApproachFire));
        unit.PushActionTurnToPoint(kPushAppend, FireFightingApproach(aim, self, kApproachHoseTurn), 0.0f);
        unit.PushActionExtinguish(kPushAppend, &target, 20.0f);
        return;
    }
    // What remains is the extinguisher used from outside, on plain objects and on houses that
    // cannot be entered or do not burn inside.
    self->MoveToObject(first, aim, kApproachFire, 0.0f, 50.0f, 200.0f);
    unit.PushActionTurnToObject(kPushAppend, &target, 0.0f);
    unit.PushActionExtinguish(kPushAppend, &target, 12.5f);
}

// ---- Cool ---------------------------------------------------------------------------------

ECommandCool::ECommandCool() : ECommandWaterOrder("Cool", true) {
    mMarkerSymbol = 3;
    mTargetFlags = 0x800000 | 0x20;
}

// A mission that relaxes the target check, or permits this very target, skips the heat test.
// Otherwise the target must be warm enough before the general test is made.
bool ECommandCool::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    EMission* mission = GameState::GetMission();
    const bool allowed = mission && (mission->IsTargetCheckRelaxed() ||
                                     mission->MayCool(unit, dynamic_cast<EGenericObject*>(target), part));
    auto* object = dynamic_cast<EGenericObject*>(target);
    if (!allowed && object) {
        const uint32_t type = object->GetType();
        if (type == kActorObject || type == kActorHouse || type == kActorVehicle || type == kActorPerson ||
            type == kActorOpenHouse) {
            // Only active fires add heat, but the sum is divided by all fire children. Four
            // children with a single active one at 0.02 give a mean of 0.005, below the limit of
            // 0.01, so the target is refused. No children give 0 and are refused too.
            float heat = 0.0f;
            for (const EFireObject* fire : object->mFireChildren)
                if (fire && fire->mActive) heat += fire->mHeat;
            const size_t count = object->mFireChildren.size();
            const float mean = count ? heat / float(count) : 0.0f;
            if (mean < 0.01f) return false;
        }
    }
    return ECommand::CheckTarget(unit, target, part);
}

// Follows the same course as the extinguishing step, but no one enters a house and the hose needs
// no second leg.
void ECommandCool::OnExecute(GameObject& unit, EActorRef& target, int part) {
    auto* aim = dynamic_cast<EGenericObject*>(target.IsValid() ? target.mActor : nullptr);
    if (!aim) return;
    EGenericObject* self = unit.GetObject();
    const int first = PrepareWaterSource(unit, aim, part) ? kPushAppend : kPushInterrupt;
    const bool vehicleTarget = Actor::AsVehicle(aim) != nullptr;

    if (EVehicle* vehicle = Actor::AsVehicle(self)) {
        if (PrepareLadderCannon(unit, vehicle, target, first)) {
            unit.PushActionCool(kPushAppend, &target);
            return;
        }
        int mode = first;
        // A turntable ladder without its cannon drives up as to a fire.
        const bool ladder = vehicle->GetVehicleType() == 6;
        if (self->GetDistanceTo(aim) > FireFightingReach(vehicle)) {
            self->MoveToObject(mode, aim, vehicleTarget && !ladder ? kApproachVehicleFire : kApproachFire,
                               0.0f, 50.0f, 200.0f);
            mode = kPushAppend;
        }
        unit.PushActionCool(mode, &target);
        return;
    }
    if (!Actor::AsPerson(self)) return;
    if (mLadderFlag) {
        // The basket cools at strength 100, against 25 for extinguishing. The last argument keeps
        // the cannon on a target that does not burn.
        PushBasketCannon(unit, target, 100.0f, true);
        return;
    }
    // For a vehicle the person faces the kind 7 point, for anything else the object itself; the
    // cooling action is appended after either.
    if (vehicleTarget) {
        self->MoveToObject(first, aim, kApproachVehicleFire, 0.0f, 50.0f, 200.0f);
        unit.PushActionTurnToPoint(kPushAppend, FireFightingApproach(aim, self, kApproachVehicleFireTurn),
                                   0.0f);
    } else {
        self->MoveToObject(first, aim, kApproachFire, 0.0f, 50.0f, 200.0f);
        unit.PushActionTurnToObject(kPushAppend, &target, 0.0f);
    }
    unit.PushActionCool(kPushAppend, &target);
}
