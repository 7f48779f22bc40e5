/*
 * Decides which clicks the flying units' orders accept and turns accepted ones into queued
 * actions; going home, dropping a load and folding up equipment are handled here as well, partly
 * for ground units. A target test comes first, and some tests store a point, a landing value or an
 * undeploy flag in the command, which the execute step then uses. Execution must therefore follow
 * a successful test of the same unit. Flight destinations come from the game's current command
 * position, not from the target's own position.
 */
#include "Game/commands/ECommandFlight.h"

#include "Game/facade/GameObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"

#include <cstring>

namespace {

constexpr int kFlightUnitClass = 8;

EVehicle* FlightVehicle(GameObject& unit) {
    return Actor::AsVehicle(unit.GetObject());
}

// An invalid target, such as a click on bare ground, is not the unit itself, so ground clicks pass
// this check.
bool FlightIsSelf(GameObject& unit, EActorRef& target) {
    return target.IsValid() && target.GetID() == unit.GetID();
}

// Where flying units may go: no area of the route finder forbids class 8 there.
bool FlightMayFlyTo(const VisVector_cl& point) {
    return ERouteFinder::Get().GetClassSpeedFactor(kFlightUnitClass, point) > 0.0f;
}

// Gives null for an ID of zero or less, without a scene, or when the actor found is no person.
EPerson* FlightPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id > 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// A single passenger who has the "Repair" command is enough; IDs that lead to no person are
// skipped.
bool FlightHasRepairCrew(const EVehicle& v) {
    for (int32_t id : v.mPassengers)
        if (EPerson* p = FlightPersonById(id))
            if (p->HasCommand("Repair")) return true;
    return false;
}

} // namespace

// ---- "FlyTo" ----

ECommandFlyTo::ECommandFlyTo() : ECommand("FlyTo") {
    mShowMarkers = false;
    SetIcon(u"moveto");
    SetCursor(u"moveto");
}

// Besides the ground, some objects are accepted as a destination; the refusals depend on what this
// helicopter could do with the target instead.
bool ECommandFlyTo::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = FlightVehicle(unit);
    if (!v || FlightIsSelf(unit, target)) return false;
    VehicleObject heli(v);
    if (EPerson* person = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr) {
        const bool injured = person->mLifeState != EPerson::kHealthy;
        // An injured person is the rope's or the cabin's work, not a flight destination.
        if (injured && person->mHolderId == -1 &&
            (heli.GetFreeTransportCount() > 0 || (v->GetVehicleType() == 102 && !heli.HasRopeLoad())))
            return false;
        // With a repair crew aboard, type 102 does not take healthy persons as a destination.
        if (v->GetVehicleType() == 102 && FlightHasRepairCrew(*v) && !injured) return false;
        if (person->GetRoleType() == EPerson::kRoleSquad) return false;
    } else if (target.IsValid() && Actor::AsVehicle(target.mActor)) {
        VehicleObject other(target);
        if (other.IsFireDepartmentVehicle() || other.IsAmbulanceVehicle() || other.IsPoliceVehicle() ||
            other.IsTechnicalReliefVehicle())
            return false;
    }
    // The clicked point is checked even when an object was hit, so an accepted object in a
    // forbidden area is still refused.
    return FlightMayFlyTo(Game::GetCommandPosition());
}

void ECommandFlyTo::OnExecute(GameObject& unit, EActorRef&, int) {
    // The flag false and the value -1 ask for a flight without landing; the landing order passes
    // true and a value of at least zero.
    unit.PushActionFlyTo(kPushInterrupt, Game::GetCommandPosition(), false, -1.0f);
}

// ---- "FlyToLanding" ----

ECommandFlyToLanding::ECommandFlyToLanding() : ECommand("FlyToLanding") {
    mTargetTypes = 67;
    mShowMarkers = false;
    SetCursor(u"flytolanding");
}

bool ECommandFlyToLanding::IsAvailable(GameObject& unit) {
    return FlightVehicle(unit) != nullptr;
}

bool ECommandFlyToLanding::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = FlightVehicle(unit);
    if (!v || FlightIsSelf(unit, target)) return false;
    // E or Delete held: the plain flight takes the click.
    if (Game::IsDeleteKeyDown()) return false;
    VehicleObject heli(v);
    const int type = v->GetVehicleType();
    // These two types, and any helicopter with a load on its rope, do not land by this order.
    if (type == 102 || type == 301 || heli.HasRopeLoad()) return false;
    mPoint = Game::GetCommandPosition();
    mPoint.w = 1.0f;
    GameObject object(target);
    // A negative landing value means no landing is possible here. The value and the point are kept
    // for OnExecute, which does not compute them again.
    mLandingValue = heli.GetLandingValue(object.IsValid() ? &object : nullptr, mPoint);
    return mLandingValue >= 0.0f;
}

void ECommandFlyToLanding::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionFlyTo(kPushInterrupt, mPoint, true, mLandingValue);
}

// ---- "Follow" ----

ECommandFollow::ECommandFollow() : ECommand("Follow") {
    mTargetTypes = 24;
    mMarkerSymbol = 9;
    mTargetFlags = 0x8000800;
}

bool ECommandFollow::IsAvailable(GameObject& unit) {
    return FlightVehicle(unit) != nullptr;
}

// Accepts vehicles that are neither wrecks nor helicopters nor of a listed type, and persons who
// are not animals. Bare ground is refused.
bool ECommandFollow::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!FlightVehicle(unit) || !target.IsValid()) return false;
    if (EVehicle* other = Actor::AsVehicle(target.mActor)) {
        if (VehicleObject(other).IsWreck() || other->IsHelicopter()) return false;
        switch (other->GetVehicleType()) {
            case 9:
            case 16:
            case 22:
            case 29:
            case 102:
            case 203:
            case 301:
            case 411: return false;
            default: return true;
        }
    }
    EPerson* person = Actor::AsPerson(target.mActor);
    return person && !person->IsAnimal();
}

// The cursor is choosier than the order: of persons it offers only gangsters, of vehicles only
// type 28. Targets passing this still go through the ordinary test.
bool ECommandFollow::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    if (EPerson* person = Actor::AsPerson(target)) {
        if (person->GetRoleType() != EPerson::kRoleGangster) return false;
    } else if (EVehicle* other = Actor::AsVehicle(target)) {
        if (other->GetVehicleType() != 28) return false;
    }
    return ECommand::CheckTarget(unit, target, part);
}

void ECommandFollow::OnExecute(GameObject& unit, EActorRef& target, int) {
    unit.PushActionHeliFollow(kPushInterrupt, &target);
}

// ---- "DroneFlyTo" ----

ECommandDroneFlyTo::ECommandDroneFlyTo() : ECommand("DroneFlyTo") {
    mShowMarkers = false;
    SetIcon(u"moveto");
    SetCursor(u"moveto");
}

bool ECommandDroneFlyTo::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!FlightVehicle(unit) || FlightIsSelf(unit, target)) return false;
    if (target.IsValid()) {
        const Actor* a = target.mActor;
        // An object whose bounding box is taller than the flight height less 25 is refused, which
        // keeps that margin between the drone and what it flies over.
        if (a->mBoxMax.z - a->mBoxMin.z > kFlightHeight - 25.0f) return false;
        EVehicle* other = Actor::AsVehicle(target.mActor);
        // Type 410 is the vehicle that carries the drone.
        if (other && other->GetVehicleType() == 410) return false;
    }
    return FlightMayFlyTo(Game::GetCommandPosition());
}

void ECommandDroneFlyTo::OnExecute(GameObject& unit, EActorRef&, int) {
    // The drone uses the ordinary move here, not the flight action of the helicopters.
    unit.MoveTo(kPushInterrupt, Game::GetCommandPosition(), true);
}

// ---- "GoHome" ----

namespace {

// True only with a running game and a mission that is neither a free map nor freeplay.
bool GoHomeInCampaign() {
    Game* game = Game::Current();
    return game && GameState::GetMission() && !game->IsFreeMap() && !game->IsFreeplay();
}

// Set-up equipment that may not fold away now: a crane whose arm is turned or that
// holds a load, a ladder whose basket moves, a hose-connector truck.
bool GoHomeEquipmentBusy(EVehicle* v) {
    VehicleObject handle(v);
    switch (v->GetVehicleType()) {
        case 1: return !handle.IsCraneArmParked() || !v->mAttachedIds.empty();
        case 6: return handle.IsLadderBasketMoving();
        // A connector truck counts as busy whenever it is set up, so it has to be folded up by its
        // own order before it can go home.
        case 200: return true;
        default: return false;
    }
}

} // namespace

ECommandGoHome::ECommandGoHome() : ECommand("GoHome") {
    mTargetTypes = kActorHouse;
    mMarkerSymbol = 1;
}

// Units that are not vehicles pass at once in the campaign. A vehicle must be free of the
// decontamination flag, and its equipment, if set up, must be able to fold away now.
bool ECommandGoHome::IsAvailable(GameObject& unit) {
    if (!GoHomeInCampaign() || !unit.IsValid()) return false;
    EVehicle* v = FlightVehicle(unit);
    if (!v) return true;
    VehicleObject handle(v);
    if (handle.GetDecontaminationFlag()) return false;
    return !(handle.IsInstalled() && GoHomeEquipmentBusy(v));
}

bool ECommandGoHome::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    // The base building is named by the map; the name is compared exactly.
    const char* name = target.GetName();
    if (target.GetType() != kActorHouse || !name || std::strcmp(name, "home_base") != 0) return false;
    // Both values are set anew for each test, or those of the unit tested before would carry over.
    mUndeploy = false;
    mPriority = 0;
    EVehicle* v = FlightVehicle(unit);
    if (!v) return true;
    VehicleObject handle(v);
    const int type = v->GetVehicleType();
    // With someone aboard, types 20, 22 and 24 raise this order's priority from 0 to 105.
    if ((type == 20 || type == 22 || type == 24) && handle.GetTransportCount() > 0) mPriority = 105;
    if (handle.IsInstalled()) {
        if (GoHomeEquipmentBusy(v)) return false;
        // Equipment that is set up but idle does not stop the order; OnExecute folds it away
        // before the drive.
        mUndeploy = true;
    }
    return !handle.HasRopeLoad() && !handle.GetDecontaminationFlag();
}

void ECommandGoHome::OnExecute(GameObject& unit, EActorRef&, int) {
    EVehicle* v = FlightVehicle(unit);
    VehicleObject handle(v);
    const int type = v ? v->GetVehicleType() : -1;
    if (mUndeploy) {
        int mode = kPushInterrupt;
        // A raised basket has to come down before the ladder can fold. The lowering then takes the
        // interrupt and the folding is appended; without a raised basket the folding itself
        // interrupts.
        if (type == 6 && handle.IsLadderBasketUp()) {
            unit.PushActionBasketDown(kPushInterrupt, VisVector_cl(0, 0, 0));
            mode = kPushAppend;
        }
        unit.PushActionDeinstall(mode);
        unit.PushActionReturnToBase(kPushAppend);
        return;
    }
    // The light is switched off before the vehicle leaves; the return is appended so that it does
    // not cancel this.
    if (type == 7 && handle.IsLightMastOn()) {
        unit.PushActionLightOn(kPushInterrupt, false);
        unit.PushActionReturnToBase(kPushAppend);
        return;
    }
    if (type == 102 && handle.HasRopeLoad()) {
        // The person on the rope must be set down first; the player learns why.
        Game::ShowTickerMessageToOwner(&unit, "HINT_FGRT_NOBACKTOBASE", 1.0f, 1.0f, 1.0f);
        return;
    }
    unit.PushActionReturnToBase(kPushInterrupt);
}

// ---- "Drop" ----

ECommandDrop::ECommandDrop() : ECommand("Drop") {
    mTargetTypes = 26;
    mMarkerSymbol = 20;
    mGroup = 15;
    mTargetFlags = int32_t(0x80000000u);
}

bool ECommandDrop::IsGroupVisible(GameObject& unit) {
    return unit.IsCarrying();
}

// The order is given by clicking the unit itself, and something must be attached to it. Type 100
// also needs its loader flag B set.
bool ECommandDrop::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!FlightIsSelf(unit, target)) return false;
    EGenericObject* o = unit.GetObject();
    if (EVehicle* v = Actor::AsVehicle(o))
        if (v->GetVehicleType() == 100 && !VehicleObject(v).GetLoaderFlagB()) return false;
    return o && !o->mAttachedIds.empty();
}

void ECommandDrop::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionDrop(kPushInterrupt);
}

// ---- "Deinstall" ----

ECommandDeinstall::ECommandDeinstall() : ECommand("Deinstall") {
    mTargetTypes = kActorVehicle;
    mGroup = 9;
    mTargetFlags = int32_t(0x80000000u);
}

bool ECommandDeinstall::IsGroupVisible(GameObject& unit) {
    EVehicle* v = FlightVehicle(unit);
    return v && VehicleObject(v).IsInstalled();
}

// Stricter than the group's visibility: the basket must be down, still and empty. Going home, by
// contrast, lowers a raised basket by itself.
bool ECommandDeinstall::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = FlightVehicle(unit);
    if (!v || !FlightIsSelf(unit, target)) return false;
    VehicleObject handle(v);
    return handle.IsInstalled() && !handle.IsLadderBasketUp() && !handle.IsLadderBasketMoving() &&
           handle.IsLadderBasketEmpty();
}

void ECommandDeinstall::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionDeinstall(kPushInterrupt);
}

// ---- "DropWithCrane" ----

ECommandDropWithCrane::ECommandDropWithCrane() : ECommand("DropWithCrane") {
    mGroup = 16;
    mShowMarkers = false;
    SetIcon(u"drop");
    SetCursor(u"drop");
}

bool ECommandDropWithCrane::IsGroupVisible(GameObject& unit) {
    EVehicle* v = FlightVehicle(unit);
    return v && !v->mAttachedIds.empty();
}

// The target object plays no part; what counts is the clicked point. The crane must be able to
// drop there, and the point must not lie inside a virtual object.
bool ECommandDropWithCrane::AcceptsTarget(GameObject& unit, EActorRef&, int) {
    EGenericObject* o = unit.GetObject();
    if (!o || o->mAttachedIds.empty()) return false;
    mPoint = Game::GetCommandPosition();
    mPoint.w = 1.0f;
    EVehicle* v = Actor::AsVehicle(o);
    return v && VehicleObject(v).CanCraneDropAt(mPoint) && !Game::IsInsideVirtualObject(mPoint, false);
}

void ECommandDropWithCrane::OnExecute(GameObject& unit, EActorRef&, int) {
    // Uses the point stored by the test, so the load goes to the place that was checked even if
    // the cursor has moved since.
    unit.PushActionDropWithCrane(kPushInterrupt, mPoint);
}
