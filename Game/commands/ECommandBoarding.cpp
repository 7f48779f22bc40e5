/*
 * Decides who may board which vehicle and queues the actions for boarding and leaving. A boarding
 * order is tested against the vehicle first (health, owner, places, ground) and then by
 * MayBoardType, which matches the person's commands with the vehicle's type; the order itself then
 * queues the walk, the turn and the entering. For the motor boat the target test stores the
 * boarding point and a flag in the command object, and the order reads both, so a test of the same
 * boat must come before it. Emptying a vehicle walks over copies of its seat lists and queues one
 * leave action per person found, except for those with a "bark" animation.
 */
#include "Game/commands/ECommandBoarding.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"

#include <vector>

namespace {

constexpr int kBoardingDecontamination = 5;
constexpr int kBoardingLadder = 6;
constexpr int kBoardingBoat = 12;
// Equals the highest case in MayBoardType; larger types are refused before the switch.
constexpr int kBoardingHighestType = 203;

// Gives null for a negative id, for an id the scene does not know and for an actor that is no
// person. Zero is still looked up, so callers that use it for an empty seat must skip it
// themselves.
EPerson* BoardingPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// Reads the first two contamination entries only. In multiplayer this is what opens another
// player's decontamination vehicle to a person.
bool BoardingAtomicOrChemical(const EPerson* p) {
    return p->mContaminated[0] || p->mContaminated[1];
}

// The "FlyTo" command is what marks an aircraft here, so a ground vehicle that is briefly off the
// ground does not count as airborne.
bool BoardingHelicopterAirborne(EVehicle* vehicle) {
    return vehicle->HasCommand("FlyTo") && !vehicle->IsOnGround();
}

// The types that take a carried person only after first aid.
bool BoardingIsAmbulance(int type) {
    return type == 20 || type == 22 || type == 24;
}

} // namespace

// ---- "EnterCar" ----

ECommandEnterCar::ECommandEnterCar() : ECommand("EnterCar") {
    mTargetTypes = kActorVehicle;
    mMarkerSymbol = 22;
    mTargetFlags = 0x800;
    // Only the starting value: the target test sets the priority anew for each vehicle it looks
    // at.
    mPriority = 200;
}

bool ECommandEnterCar::IsAvailable(GameObject& unit) {
    return Game::HasVehicleToEnter(&unit);
}

// Goes by the names of the unit's commands, so giving a unit a new command can open further
// vehicles to it. The free places matter to some types only: with type 14 and no free transport
// place, an officer with "Arrest" passes alone but is refused while he leads somebody.
bool ECommandEnterCar::MayBoardType(GameObject& unit, int type, int freeSeats, int freeTransport) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    if (!self || type < 0 || type > kBoardingHighestType) return false;
    const bool leads = self->mLedObjectId != -1;
    const bool carries = self->mCarriedPersonId != -1;
    auto has = [&](const char* name) { return unit.HasCommand(name); };
    switch (type) {
        case 3:
        case 102: return has("Repair");
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
        case 30:
        case 200:
        case 203: return has("Extinguish") || has("GetShears") || has("Dive");
        case kBoardingDecontamination:
            // Both halves must hold: a reason to go there (the command or the person's own
            // contamination) and the person's own test for this vehicle.
            return (has("DriveAwayPerson") || self->IsContaminated()) &&
                   PersonObject(self).MayEnterDecontaminationVehicle();
        case kBoardingBoat: return has("Dive");
        case 14:
        case 16:
            return (has("Aim") || has("Arrest") || has("GetFlashgrenade") || has("Negotiate") ||
                    has("ScoutHouse")) &&
                   (!leads || freeTransport > 0);
        case 15:
            return (has("Arrest") || has("GetFlashgrenade") || has("Negotiate") || has("ScoutHouse")) &&
                   (!leads || freeTransport > 0);
        case 17:
            // "GetFlashgrenade" shuts a unit out here while it admits one to types 14 to 16: a
            // unit with both "Arrest" and "GetFlashgrenade" may board type 15 but not type 17.
            return (has("Arrest") || has("Negotiate")) && !has("GetFlashgrenade") &&
                   (!leads || freeTransport > 0);
        case 20:
            if (!self->CanHeal() && !self->IsStretcherBearer()) return false;
            // A bearer who carries somebody needs a free seat for himself. Without a load he
            // passes here even with no seat free, but the target test has already turned him away
            // in that case.
            return !(carries && self->IsStretcherBearer()) || freeSeats > 0;
        case 21:
            if (has("Heal")) return true;
            return freeSeats > 0 && (has("Heal") || self->IsStretcherBearer());
        case 22: return freeSeats > 0 && (has("Heal") || self->IsStretcherBearer());
        case 23: return has("SendDog") || has("CallDog");
        case 24: return freeSeats > 0 && self->IsStretcherBearer();
        default: return false;
    }
}

// Besides answering, this writes the priority and the boat fields, and they stay changed even when
// a later check refuses the vehicle.
bool ECommandEnterCar::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* object = unit.GetObject();
    EVehicle* vehicle = target.IsValid() ? Actor::AsVehicle(target.mActor) : nullptr;
    if (!object || !vehicle) return false;
    // E or Delete held makes boarding win over the other orders on a vehicle.
    mPriority = Game::IsDeleteKeyDown() ? 2000 : 200;
    // Health must be above a tenth of the maximum: of 1000, a vehicle with 100 is refused and one
    // with 101 passes.
    if (!(vehicle->mHealth > 0.1f * vehicle->mMaxHealth)) return false;
    EPerson* self = Actor::AsPerson(object);
    // Another player's vehicle is closed, except the decontamination vehicle to a person
    // contaminated in one of the first two ways.
    if (GameState::IsMultiplayer() && vehicle->mOwnerPlayer != object->mOwnerPlayer &&
        !(self && BoardingAtomicOrChemical(self) && vehicle->GetVehicleType() == kBoardingDecontamination))
        return false;
    if (!self || self->IsSeatedInVehicle()) return false;
    const int type = vehicle->GetVehicleType();
    if (type == kBoardingLadder) {
        // A ladder set against a house with people inside is in use.
        if (EScene* scene = GetScene())
            for (const auto& node : scene->mOpenHouses) {
                auto* house = static_cast<EOpenHouse*>(node.value);
                // The ladder blocks boarding only if it is set up, belongs to this very vehicle
                // and somebody is inside; at an empty house it can still be boarded.
                if (house && house->mLadderInstalled && house->mLadderVehicle == vehicle->mID &&
                    (house->HasSquadInside() || house->HasNonSquadInside()))
                    return false;
            }
    }
    const bool leads = self->mLedObjectId != -1;
    const bool carries = self->mCarriedPersonId != -1;
    const int freeSeats = vehicle->GetFreePassengerCount();
    const int freeTransport = vehicle->GetFreeTransportCount();
    if (type == kBoardingDecontamination) {
        // A healthy person alone takes a passenger seat, a contaminated one alone a transport
        // place, and anyone with a companion needs two transport places. With one transport place
        // free, a contaminated person gets in alone but not while carrying another.
        if (!leads && !carries && !self->IsContaminated() && freeSeats < 1) return false;
        if (self->IsContaminated() && !leads && !carries && freeTransport < 1) return false;
        if ((leads || carries) && freeTransport < 2) return false;
    } else if (freeSeats < 1 && !leads && !carries) {
        return false;
    }
    // Holds for every type: whoever is carried or led needs a transport place. The seat check
    // above was waived for such a pair.
    if ((carries || leads) && freeTransport < 1) return false;
    if (BoardingHelicopterAirborne(vehicle) || unit.IsCoupled()) return false;
    if (type == kBoardingBoat) {
        // At a landing stage anybody may board: the boat waits there for its passengers.
        const VehicleObject boat(vehicle);
        // A flag left from an earlier boat must not survive, since the order picks its route by
        // it.
        mBoatWaitingPointMissing = false;
        // The second kind of waiting point is tried only when the first finds none (-1). A hit
        // accepts at once and so passes over MayBoardType, which would ask for "Dive".
        if (boat.FindWaitingPointNearVehicle(false, mBoatBoardingPoint, -0.2f) != -1 ||
            boat.FindWaitingPointNearVehicle(true, mBoatBoardingPoint, -0.2f) != -1)
            return true;
        mBoatWaitingPointMissing = true;
    }
    if (!MayBoardType(unit, type, freeSeats, freeTransport)) return false;
    // Firefighters bringing somebody and contaminated persons go to the cleaning only.
    const bool bringsSomebody = unit.HasCommand("Extinguish") && (carries || leads);
    if ((bringsSomebody || self->IsContaminated()) && type != kBoardingDecontamination) return false;
    return true;
}

// Drops the old orders, then queues the new ones in the order they are to run. Each branch brings
// the person to the boarding place, and the turn and the entering at the end are shared.
void ECommandEnterCar::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EVehicle* vehicle = target.IsValid() ? Actor::AsVehicle(target.mActor) : nullptr;
    if (!self || !vehicle) return;
    unit.ClearActions();
    const int type = vehicle->GetVehicleType();
    const bool leads = self->mLedObjectId != -1;
    if (self->mCarriedPersonId != -1) {
        EPerson* carried = BoardingPersonById(self->mCarriedPersonId);
        // The refusal comes after the actions were cleared, so the person also stops what he was
        // doing.
        if (carried && !rescue::HasFirstAid(carried) && BoardingIsAmbulance(type)) {
            rescue::ShowMessageTo(self, "ALLM_CLASSIFY_FIRST", 1.0f, 1.0f, 1.0f);
            return;
        }
        // Somebody who needs no cleaning is put down before the walk begins and is not taken
        // along.
        if (type == kBoardingDecontamination && carried && !carried->IsContaminated())
            self->PushActionUnloadPerson(0);
    }
    int kind = 4;
    // Type 20 is asked first on purpose of the chain's order: a stretcher bearer gets 4 there,
    // while the last branch gives him 5 for other vehicles.
    if (type == 20)
        kind = 4;
    else if (type == 102)
        kind = 5;
    else if (type == kBoardingBoat && mBoatWaitingPointMissing)
        kind = 38;
    else if (self->IsStretcherBearer() || (unit.HasCommand("Heal") && vehicle->GetTransportCount() > 0))
        kind = 5;
    // Runs after the chain to override it: a firefighter leading somebody to the decontamination
    // vehicle has 4 until here and leaves with 5.
    if (type == kBoardingDecontamination &&
        ((unit.HasCommand("Extinguish") && (leads || self->mCarriedPersonId != -1)) ||
         self->IsContaminated()))
        kind = 5;
    if (type == kBoardingBoat && !mBoatWaitingPointMissing) {
        unit.MoveTo(kPushAppend, mBoatBoardingPoint, false);
    } else if (unit.HasCommand("SendDog") && leads) {
        // The led animal is put in first; the second walk then brings the handler to the place for
        // his own boarding.
        self->MoveToObject(0, vehicle, 5, 0.0f, 0.0f, 0.0f);
        self->PushActionTurnToObject(0, vehicle, 0.0f);
        self->PushActionPutInCar(0, vehicle);
        self->MoveToObject(0, vehicle, 4, 0.0f, 0.0f, 0.0f);
    } else if (self->mEquipment == 256 && unit.HasHoseConnected()) {
        // A connected hose is dealt with at its end object before the way to the vehicle. Without
        // such an object only the walk is queued.
        GameObject end = unit.GetHoseEndObject();
        if (EGenericObject* connector = end.GetObject()) {
            self->PushActionMoveWithHose(0, connector->mPosition.x, connector->mPosition.y,
                                         connector->mPosition.z);
            self->PushActionUseEquipmentOnObject(0, connector, part, 1.0f);
        }
        self->MoveToObject(0, vehicle, kind, 0.0f, 0.0f, 0.0f);
    } else {
        self->MoveToObject(0, vehicle, kind, 0.0f, 0.0f, 0.0f);
    }
    self->PushActionTurnToObject(0, vehicle, 0.0f);
    self->PushActionEnterCar(0, vehicle);
}

// ---- "EmptyCar" ----

ECommandEmptyCar::ECommandEmptyCar() : ECommand("EmptyCar") {
    mTargetTypes = kActorVehicle;
    mMarkerSymbol = 0;
    mTargetFlags = int(0x80000000u);
    mPriority = 100;
}

// Counts passengers only, so a vehicle that holds nothing but transported persons does not offer
// the order.
bool ECommandEmptyCar::IsAvailable(GameObject& unit) {
    EVehicle* vehicle = Actor::AsVehicle(unit.GetObject());
    return vehicle && !BoardingHelicopterAirborne(vehicle) && vehicle->GetPassengerCount() > 0;
}

// The order is given on the vehicle itself. Its state is tested again because the target test is a
// separate call.
bool ECommandEmptyCar::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* vehicle = Actor::AsVehicle(unit.GetObject());
    if (!vehicle || !target.IsValid() || target.mActor != vehicle || vehicle->mWreck) return false;
    return !BoardingHelicopterAirborne(vehicle) && vehicle->GetPassengerCount() > 0;
}

void ECommandEmptyCar::OnExecute(GameObject& unit, EActorRef&, int) {
    EVehicle* vehicle = Actor::AsVehicle(unit.GetObject());
    if (!vehicle) return;
    if (!unit.IsCurrentAction("EActionCool") && !unit.IsCurrentAction("EActionExtinguish"))
        vehicle->PushActionWait(4, 0.05f);
    // Copies: each leave changes the seats.
    const std::vector<int32_t> seats = vehicle->mPassengers;
    // Taken once before the loop, so that every leave action gets the same total.
    const int32_t count = vehicle->GetPassengerCount();
    int32_t index = 0;
    for (int32_t id : seats) {
        // Zero is an empty seat and does not advance the index: seats 12, 0, 15 give the indices 0
        // and 1 with a count of 2.
        if (id == 0) continue;
        EPerson* p = BoardingPersonById(id);
        if (p && !p->HasAnimation("bark")) p->PushActionLeaveCar(4, vehicle, count, index);
        ++index;
    }
    // Only type 102 also lets its transported persons out. They have no place in the row of
    // passengers and get -1 for both count and index.
    if (vehicle->GetVehicleType() == 102) {
        const std::vector<int32_t> transported = vehicle->mTransports;
        for (int32_t id : transported) {
            EPerson* p = id ? BoardingPersonById(id) : nullptr;
            if (p && !p->HasAnimation("bark")) p->PushActionLeaveCar(4, vehicle, -1, -1);
        }
    }
}
