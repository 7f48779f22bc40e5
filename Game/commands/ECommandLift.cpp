/*
 * Lets a person pick up an injured or drowning one. The target test separates divers, stretcher
 * bearers, units seated in a ladder vehicle and rescuers on foot, each with its own limits. The
 * execute step clears the action list and appends hose hand-over, gloves, approach, turn and lift
 * in that order, using the hand-over shared with the leading and pulling orders.
 */
#include "Game/commands/ECommandLift.h"

#include "Game/commands/ECommandLead.h"
#include "Game/effects/EFireHose.h"

#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"

namespace {

constexpr int32_t kLiftCommandGloves = 0x200000;
constexpr float kLiftCommandPutDownRadius = 30.0f;

EPerson* LiftCommandPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// Whether the unit sits in the turntable ladder set against the house.
bool LiftCommandAtLadderHouse(const EPerson* unit, const EOpenHouse* house) {
    // The taker id must be the very vehicle whose ladder is installed at this house. A negative id
    // is ruled out first, so two unset ids cannot match.
    return house && unit->IsSeatedInVehicle() && unit->mTakerId >= 0 && house->mLadderInstalled &&
           house->mLadderVehicle == unit->mTakerId;
}

// A carried person may be set down where the carrier stands: in the house found there
// and clear of obstacles.
bool LiftCommandCanPutDown(EPerson* carried) {
    // Null on both sides counts as the same place, so a spot outside any house passes on to the
    // collision test.
    if (carried->GetContainingHouse() != FindOpenHouseAt(carried->mPosition, false)) return false;
    return !ERouteFinder::Get().HasCollision(carried, carried->mPosition, carried->mRotation, 0x10000,
                                             kLiftCommandPutDownRadius);
}

} // namespace

ECommandLift::ECommandLift() : ECommand("Lift") {
    mTargetTypes = kActorPerson;
    mMarkerSymbol = 27;
    mGroup = 3;
    mGroupDefault = true;
    mPriority = 400;
    SetIcon(u"liftperson");
    SetCursor(u"liftperson");
}

bool ECommandLift::IsGroupVisible(GameObject& unit) {
    if (!Actor::AsPerson(unit.GetObject())) return false;
    EMission* mission = GetRunningMission();
    if (!mission) return false;
    // A diver is shown the order by the drowning count, anyone else by the injured count. With 0
    // drowning and 3 injured, a diver does not see it.
    return mission->GetStatistic(unit.HasCommand("Dive") ? "Drowning" : "Injured Persons") > 0;
}

bool ECommandLift::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EPerson* person = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
    if (!self || !person || person == self) return false;
    if (self->mLedObjectId != -1 || self->mTrailingObjectId != -1) return false; // leads or pulls
    if (person->mLifeState <= EPerson::kHealthy || person->mHolderId != -1 || person->IsAnimal() ||
        person->HasAnimation("bark"))
        return false;
    EOpenHouse* house = person->GetContainingHouse();
    // A seated unit may lift only through the ladder case. On foot, a person in a different house
    // is out of reach unless that house has a low entrance.
    if (self->IsSeatedInVehicle()) {
        if (!LiftCommandAtLadderHouse(self, house)) return false;
    } else if (house && house != self->GetContainingHouse() && !house->IsEntranceLow()) {
        return false;
    }
    // Comparing the two flags cuts both ways: divers take only drowning persons, and all others
    // take only persons who are not drowning.
    if (self->HasCommand("Dive") != person->IsDrowning()) return false;
    if (self->IsStretcherBearer()) {
        if (!person->mTreated) return false;
        // Below three quarters of full life the patient stays: with mMaxLife 100, a life of 74 is
        // refused and 75 passes. The dead skip this limit but must still have been treated.
        if (person->mLifeState != EPerson::kDead && person->mLife < 0.75f * person->mMaxLife) return false;
    }
    if (person->IsContaminated() || (person->mObjectFlags & 0xC0000000u)) return false;
    // Lifting somebody new means setting down the present load, so that must be possible at this
    // spot.
    if (self->mCarriedPersonId != -1) {
        EPerson* carried = LiftCommandPersonById(self->mCarriedPersonId);
        if (!carried || !LiftCommandCanPutDown(carried)) return false;
    }
    return true;
}

void ECommandLift::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EPerson* person = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
    if (!self || !person) return;
    // The pushes below use mode 0 and line up behind each other, so leftovers from an earlier
    // order have to go first.
    unit.ClearActions();
    bool handedOver = false;
    if (!CommandHandHoseBack(self, part, handedOver)) return;
    if (self->HasCommand("GetGloves") && self->mEquipment != kLiftCommandGloves)
        self->PushActionGetEquipment(0, kLiftCommandGloves);
    // A hose handed back no longer drags along on the walk to the person.
    EFireHose* hose = handedOver ? self->mHose : nullptr;
    if (hose) self->mHose = nullptr;
    // The order's walk, which makes a drifting man wait once the diver is within four metres.
    const GameObject personObject(person);
    if (self->HasCommand("Dive")) {
        unit.MoveToObject(0, &personObject, 25, 0);
    } else {
        // The load is set down before the unit enters the house or starts walking.
        if (self->mCarriedPersonId != -1) self->PushActionUnloadPerson(0);
        EOpenHouse* house = person->GetContainingHouse();
        // A unit in the ladder gets into the building first, so that the walk to the person starts
        // from inside.
        if (LiftCommandAtLadderHouse(self, house)) self->PushActionEnterHouse(0, house);
        unit.MoveToObject(0, &personObject, 36, 0);
    }
    // Restored only after the walk has been pushed in either branch; without this the person would
    // lose his link to the hose.
    if (hose) self->mHose = hose;
    self->PushActionTurnToObject(0, person, 0.0f);
    self->PushActionLiftPerson(0, person);
}
