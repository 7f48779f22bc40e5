/*
 * Drives a campaign mission through event hooks and repeated Step calls: a ship that collides with
 * a boat, a whirl that swallows people and boats, a sinking cargo ship and two burning high-rises.
 * The hooks set flags, move ids between lists and queue actions; the Step methods read those lists
 * and move or sink the objects. A boat goes from mMapVehicles over the path strudel_FMB to
 * mLostBoats, where it is sunk and removed. Crew and occupants get tags that come back later
 * through OnActionTag. Objects are held as ids and resolved again at each use, because the scene
 * may have dropped them.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "platform/os/random.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m05e {

// A null text matches nothing, so AfterPlayerCommand can hand its command over without a check of
// its own.
bool Is05(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

bool Contains05(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// std::remove moves the kept ids forward and erase cuts off the rest, so duplicates go together
// and an id that is not in the list changes nothing.
void RemoveAll05(std::vector<int32_t>& list, int32_t id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// An idle object counts as interruptible. Callers therefore push with kPushInterrupt in both cases
// and fall back to appending only behind an action that refuses to be interrupted.
bool MayInterrupt05(EGenericObject* object) {
    EAction* current = object->GetCurrentAction();
    return !current || current->mInterruptible;
}

// Height is left out, so an object lying above or below the whirl's centre is still measured by
// its distance on the map.
float Distance2d05(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// An angle in whole degrees 0..359.
float Wrap05(float degrees) {
    // The second modulo brings negative angles into range, and the fraction is added back at the
    // end. For -0.5 the floor is -1, which becomes 359, and the fraction 0.5 makes it 359.5.
    const int whole = int(std::floor(degrees));
    return float(((whole % 360) + 360) % 360) + (degrees - std::floor(degrees));
}

// A "splash" effect at the object: made once, started again when it has finished, and
// moved with the object.
void KeepSplash05(ParticleEffect*& splash, const VisVector_cl& at) {
    ParticleManager& particles = ParticleManager::Instance();
    // The manager may have released the effect since the last step, so the stored pointer is used
    // only after HoldsEffect has confirmed it. Otherwise the caller's pointer is replaced by a new
    // effect.
    if (!splash || !particles.HoldsEffect(splash)) splash = particles.CreateEffect(BLString("splash"));
    if (!splash) return;
    if (splash->IsFinished()) splash->Restart();
    splash->SetPosition(at);
}

// Accepts a null pointer and clears the caller's pointer in every case, so the next KeepSplash05
// call starts a new effect and leaves the fading one alone.
void FinishSplash05(ParticleEffect*& splash) {
    if (splash && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(splash)) {
        // Nobody holds it any more: the manager lets it go once it has faded.
        splash->SetDestroyWhenFinished(true);
        splash->SetFinished();
    }
    splash = nullptr;
}

// The wait (when the running action may be interrupted) and then the tag.
void WaitThenTag05(EGenericObject* object, float seconds, const char* tag) {
    // With 2.5 seconds the wait interrupts and the tag is appended behind it; with 0 the tag
    // itself interrupts. Behind an action that may not be interrupted the delay is dropped, since
    // that action already holds the tag back.
    if (MayInterrupt05(object)) {
        if (seconds > 0.0f) {
            object->PushActionWait(kPushInterrupt, seconds);
            object->PushActionTag(kPushAppend, tag);
        } else {
            object->PushActionTag(kPushInterrupt, tag);
        }
    } else {
        object->PushActionTag(kPushAppend, tag);
    }
}

// The middle of a named area (the whirl, a jump point); false when it is gone.
bool AreaCentre05(int32_t id, VisVector_cl& out) {
    auto* area = Resolve<EVirtualObject>(id);
    if (!area) return false;
    area->mPolygon.GetCenter(out);
    return true;
}

// 0..range seconds from the program's sequence.
float Draw05(float range) {
    // For a range of 6, a draw of 16384 gives about 3 seconds.
    return range * float(os::rand()) / 32767.0f;
}

} // namespace m05e

using namespace m05e;

// --- Triggers --------------------------------------------------------------------------------

void EMission05::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!object || !triggerName) return;
    if (Is05(triggerName, "hint_08a_trigger")) {
        // Each drowning person triggers a voice once: an id already in mTriggerPersons returns
        // here, so staying in the area or entering it again repeats nothing. The first person gets
        // 08a and the lowered music, later ones get 08b.
        auto* person = dynamic_cast<EPerson*>(object);
        if (!person || person->GetRoleType() != EPerson::kRoleDrowning ||
            Contains05(mTriggerPersons, person->GetID()))
            return;
        mTriggerPersons.push_back(person->GetID());
        if (!mGuards[kHint08a]) {
            mGuards[kHint08a] = true;
            PlayHintVoice(u"HINT_M05_08a");
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        } else {
            PlayHintVoice(u"HINT_M05_08b");
        }
        return;
    }
    // The two events below belong to the colliding ship, so another vehicle crossing the same
    // areas sets nothing off.
    if (object->GetID() != mCollidingShip) return;
    if (Is05(triggerName, "cutscene01trigger") && !mShipCutsceneStarted) {
        StartShipCutscene();
    } else if (Is05(triggerName, "explosion01") && !mExplosionShown) {
        // ExplodeCollidedBoat sets this flag as well, so the explosion here is skipped once the
        // ship has blown up a boat.
        mExplosionShown = true;
        for (int32_t id : mExplosions)
            if (auto* effect = Resolve<EGenericObject>(id)) effect->StartParticleEffect(true);
        if (ECutscene* cutscene = GetCutscene()) cutscene->StartCameraShake(9.0f, 5.0f, true);
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/destruction/explosion05.wav",
                                                object->mPosition);
    }
}

// --- The colliding ship -------------------------------------------------------------------

int EMission05::OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int /*value*/) {
    if (!mover || mover->GetID() != mCollidingShip) return 0;
    auto* boat = dynamic_cast<EVehicle*>(hit);
    const int32_t type = boat ? boat->GetVehicleType() : -1;
    // Only the first contact with a fire boat or motor boat is recorded, and the timer gives the
    // first kind 3 seconds and the second 1. Later contacts fall through to the last return, whose
    // answer changes once ExplodeCollidedBoat has set mCollidingShipFinished.
    if (!mCollisionHappened && (type == kFireBoatType || type == kMotorBoatType)) {
        mCollisionHappened = true;
        mCollidedBoat = boat->GetID();
        missionkit::StartTimer(*this, "CSCWB", type == kFireBoatType ? 3.0f : 1.0f);
        return 1;
    }
    return mCollidingShipFinished ? 4 : 1;
}

// Needs both the ship and the boat; if either cannot be resolved, no flag is touched and nothing
// burns.
void EMission05::ExplodeCollidedBoat() {
    auto* ship = Resolve<EGenericObject>(mCollidingShip);
    auto* boat = Resolve<EVehicle>(mCollidedBoat);
    if (!ship || !boat) return;
    boat->Explode();
    mExplosionShown = true;
    mCollidingShipFinished = true;
    // The blast has left the boat burnt out already; forcing the state again would empty
    // its fire points, and the fire lit on it below would have nothing to burn.
    boat->SetBurnState(4, false);
    boat->SetCannonEnabled(false);
    // Actions, commands and placement are taken away together, so that neither an old order nor
    // the normal placement competes with StepCollidedBoat, which lowers the boat from here on.
    boat->ClearActions();
    boat->SetCommandsEnabled(false);
    boat->SetPlacementMode(EGenericObject::kPlaceNone);
    missionkit::SetOnFire(ship);
    missionkit::SetOnFire(boat);
}

// Lowers an object by one time step, tips it and keeps its splash on it. The height is clamped to
// the floor exactly: at 15 per second and a step of 0.1 seconds, -1349 would become -1350.5 but
// stays at -1350. Callers test for a height above the floor, so the clamp is what ends the
// sinking.
void EMission05::SinkStep(EGenericObject* object, float speed, float floor, float pitchRate, float turnRate,
                          ParticleEffect*& splash) {
    const float dt = missionkit::StepSeconds();
    object->SetHeightOffset(std::max(floor, object->mHeightOffset - speed * dt));
    VisVector_cl euler = VisMath_cl::MatrixToEuler(object->mRotation);
    // The tilt stops at -90 degrees. At 1.7 degrees per second a level boat gets there after about
    // 53 seconds and then goes on sinking upright.
    euler.y = std::max(-90.0f, euler.y - pitchRate * dt);
    if (turnRate != 0.0f) {
        euler.x = Wrap05(euler.x + turnRate * dt);
        euler.z = Wrap05(euler.z + turnRate * dt);
    }
    object->SetRotation(VisMath_cl::EulerToMatrix(euler));
    // The splash follows the object's map position but takes its height from the offset that has
    // just been lowered.
    VisVector_cl at = object->mPosition;
    at.z = object->mHeightOffset;
    KeepSplash05(splash, at);
}

// Sinks the boat the ship ran into, one step per call, until it reaches its floor. mCollidedBoat
// is the only record of this course, so setting it to -1 ends it.
void EMission05::StepCollidedBoat() {
    auto* boat = Resolve<EVehicle>(mCollidedBoat);
    // A boat the scene lost while it sank ends its course.
    if (!boat) {
        FinishSplash05(mBoatSplash);
        mCollidedBoat = -1;
        return;
    }
    const bool fireBoat = boat->GetVehicleType() == kFireBoatType;
    const float floor = fireBoat ? -1350.0f : kBoatSunk;
    if (boat->mHeightOffset > floor) {
        SinkStep(boat, fireBoat ? 15.0f : 10.0f, floor, 1.7f, 0.0f, mBoatSplash);
        return;
    }
    FinishSplash05(mBoatSplash);
    // The people aboard are dealt with first because their ids are read from the boat.
    // OnVehicleWrecked also needs the boat, so the actor is removed last.
    DrownWithBoat(boat);
    mCollidedBoat = -1;
    OnVehicleWrecked(boat);
    if (EScene* scene = GetScene()) scene->RemoveActor(boat);
}

// Ends everyone carried by a sunk boat, whether listed in mTransports or mPassengers. They are
// taken out of the scene without being killed, so the death and injury hooks and the statistics
// are raised by hand here.
void EMission05::DrownWithBoat(EVehicle* boat) {
    EScene* scene = GetScene();
    if (!scene) return;
    std::vector<int32_t> carried = boat->mTransports;
    carried.insert(carried.end(), boat->mPassengers.begin(), boat->mPassengers.end());
    for (int32_t id : carried) {
        auto* person = Resolve<EPerson>(id);
        if (!person) continue;
        // Health is read before the hooks run, because it decides whether this loss also counts as
        // a new injury.
        const bool unhurt = person->IsHealthy();
        OnPersonDied(person);
        if (unhurt) OnPersonInjured(person);
        const char* group = nullptr;
        switch (person->GetRoleType()) {
            case EPerson::kRoleCivilian:
            case EPerson::kRoleDrowning: group = "Civil"; break;
            case EPerson::kRoleSquad: group = "Squad"; break;
            case EPerson::kRoleGangster: group = "Gangster"; break;
            case EPerson::kRoleAnimal: group = "Animal"; break;
            default: break;
        }
        // A healthy squad member adds one to Squad injuries, Person injuries, Squad deaths and
        // Person deaths; one already hurt adds the two deaths only. Animals stay out of the Person
        // totals, and a role without a group changes no statistic although the person is still
        // removed.
        if (group) {
            const std::string g(group);
            const bool animal = person->GetRoleType() == EPerson::kRoleAnimal;
            if (unhurt) {
                AddStatistic((g + " injuries").c_str(), 1);
                if (!animal) AddStatistic("Person injuries", 1);
            }
            AddStatistic((g + " deaths").c_str(), 1);
            if (!animal) AddStatistic("Person deaths", 1);
        }
        RemoveAll05(mDivers, id);
        scene->RemoveActor(person);
        ++mCorrection;
        ++mLostInWhirl;
    }
    // The people have left the scene, so their ids must not stay on the boat while the caller
    // handles the wreck.
    boat->mTransports.clear();
    boat->mPassengers.clear();
}

// --- Path ends -------------------------------------------------------------------------------

int EMission05::OnPathEndReached(EPath* path, EGenericObject* object) {
    if (!path || !object) return 0;
    // Tries the stem with each number from 1 to count, so the calls below cover ertrunkener01 to
    // ertrunkener07 and gut01 to gut04.
    auto named = [&](const char* stem, int count) {
        for (int i = 1; i <= count; ++i)
            if (NameIs(path, (std::string(stem) + std::to_string(i)).c_str())) return true;
        return false;
    };
    // These paths feed into strudel, whose own end leads to LoseInWhirl. JumpIntoWater starts crew
    // on ertrunkener07, so they come through here unless something takes them off the path first.
    if (named("ertrunkener0", 7) || named("gut0", 4)) {
        object->AddFlags(kFlagNoCommands);
        object->SetPathByName("strudel", true, mWhirlPathSpeed);
        object->SetPathSpeed(mWhirlPathSpeed, mWhirlPathAcceleration);
        return 0;
    }
    if (NameIs(path, "strudel")) {
        if (auto* person = dynamic_cast<EPerson*>(object)) LoseInWhirl(person);
        return 1;
    }
    if (NameIs(path, "strudel_FMB")) {
        // Moving the id hands the boat from StepWhirlBoats to StepLostBoats. The membership test
        // keeps a boat from entering mLostBoats twice, which would sink it at double speed.
        if (Contains05(mMapVehicles, object->GetID())) {
            RemoveAll05(mMapVehicles, object->GetID());
            mLostBoats.push_back(object->GetID());
        }
        return 3;
    }
    if (NameIs(path, "kollisionsschiff")) {
        missionkit::SetOnFire(Resolve<EGenericObject>(mCollidingShip));
        missionkit::SetOnFire(Resolve<EGenericObject>(mParts[kB2]));
    }
    return 0;
}

void EMission05::LoseInWhirl(EPerson* person) {
    // Membership is read before the id is removed, because the counters at the end still need to
    // know whether this was a diver.
    const bool diver = Contains05(mDivers, person->GetID());
    RemoveAll05(mDivers, person->GetID());
    const bool unhurt = person->IsHealthy();
    // The total before the kill shows whether the kill counted the injury itself. If it was 4 and
    // is 5 afterwards, nothing is added; if it is still 4, the injury is added below.
    const int32_t injuries = GetStatistic("Person injuries");
    person->KillByAttacker(0, nullptr);
    const int32_t role = person->GetRoleType();
    const bool civil = role == EPerson::kRoleCivilian || role == EPerson::kRoleDrowning;
    const bool squad = role == EPerson::kRoleSquad;
    // Our person counts its own injury as it is struck down; the rest is counted here.
    if (unhurt && GetStatistic("Person injuries") == injuries && (civil || squad)) {
        AddStatistic(civil ? "Civil injuries" : "Squad injuries", 1);
        AddStatistic("Person injuries", 1);
    }
    if (civil || squad) {
        AddStatistic(civil ? "Civil deaths" : "Squad deaths", 1);
        AddStatistic("Person deaths", 1);
    }
    // The person leaves the map with the answer: it never dies by itself.
    OnPersonDied(person);
    if (diver) {
        ++mDiversLost;
    } else {
        ++mCorrection;
        ++mLostInWhirl;
    }
    if (GetStatistic("Drowning") > 0) PlayHintVoice(u"HINT_M05_09");
}

// --- The whirl -------------------------------------------------------------------------------

void EMission05::StepWhirlBoats() {
    // Two rings around the whirl decide what happens to a boat. Inside mInnerRadius it is put on
    // the path strudel_FMB; between the rings an idle boat drifts and turns towards the centre;
    // outside mOuterRadius it is left alone.
    VisVector_cl centre;
    if (mMapVehicles.empty() || !AreaCentre05(mWhirl, centre)) return;
    const float dt = missionkit::StepSeconds();
    for (int32_t id : std::vector<int32_t>(mMapVehicles)) {
        auto* boat = Resolve<EVehicle>(id);
        if (!boat) continue;
        const float d = Distance2d05(boat->mPosition, centre);
        // kPlaceNone also marks a boat that has been taken already. Without that test the path
        // would be started afresh in every step and the boat would not get to its end.
        if (d < mInnerRadius && boat->GetPlacementMode() != EGenericObject::kPlaceNone) {
            if (!mGuards[kHint11]) {
                mGuards[kHint11] = true;
                PlayHintVoice(u"HINT_M05_11");
            }
            boat->ClearActions();
            boat->SetPlacementMode(EGenericObject::kPlaceNone);
            boat->SetCommandsEnabled(false);
            boat->SetPathByName("strudel_FMB", true, mBoatPathSpeed);
            boat->SetPathSpeed(mBoatPathSpeed, mBoatPathAcceleration);
        } else if (d < mOuterRadius && boat->HasNoActions()) {
            // Only boats without actions get here, so a boat that is carrying out an order is not
            // pulled off course until it crosses the inner ring.
            if (!mGuards[kHint10]) {
                mGuards[kHint10] = true;
                PlayHintVoice(u"HINT_M05_10");
            }
            VisMatrix3x3_cl rotation = boat->mRotation;
            const float away = std::max(d - mInnerRadius, 1.0f);
            if (away > 20.0f && mDriftSpeed > 0.0f && dt > 0.0f) {
                // Estimates how many steps the drift to the inner ring will take and spreads the
                // turn over them. With 200 units to go, a speed of 10 and a step of 0.05 seconds
                // that is 400 steps, so an angle of 40 degrees turns the boat by 0.1 per step.
                const float frames = std::max(away / mDriftSpeed / dt, 1.0f);
                VisVector_cl euler = VisMath_cl::MatrixToEuler(rotation);
                const float toCentre = VisMath_cl::RadToDeg(
                    std::atan2(centre.y - boat->mPosition.y, centre.x - boat->mPosition.x));
                // The difference is brought into -180 to 180 so that the boat turns the short way.
                // A direction of 170 and a heading of -170 give 340, which becomes -20.
                float angle = toCentre - euler.x;
                while (angle > 180.0f) angle -= 360.0f;
                while (angle < -180.0f) angle += 360.0f;
                if (std::fabs(angle) >= 2.0f) {
                    euler.x += angle / frames;
                    rotation = VisMath_cl::EulerToMatrix(euler);
                }
            }
            VisVector_cl to = centre - boat->mPosition;
            to.z = 0.0f;
            const float length = std::sqrt(to.x * to.x + to.y * to.y);
            VisVector_cl at = boat->mPosition;
            // A boat exactly on the centre has no direction and would divide by zero. The step is
            // capped at the remaining distance, so the boat cannot overshoot the centre and swing
            // back.
            if (length > 0.0f) {
                const float step = std::min(mDriftSpeed * dt, length);
                at.x += to.x / length * step;
                at.y += to.y / length * step;
            }
            boat->SetTransformSmoothed(at, rotation, false);
        }
    }
}

// Divers meet the same two rings as the boats but follow the path strudel, whose end calls
// LoseInWhirl.
void EMission05::StepWhirlDivers() {
    VisVector_cl centre;
    if (mDivers.empty() || !AreaCentre05(mWhirl, centre)) return;
    for (int32_t id : std::vector<int32_t>(mDivers)) {
        auto* diver = Resolve<EPerson>(id);
        // Idleness is required for both rings here, so a diver with an action is not even taken by
        // the inner one, whereas a boat is.
        if (!diver || !diver->HasNoActions()) continue;
        const float d = Distance2d05(diver->mPosition, centre);
        if (d < mInnerRadius && diver->GetPlacementMode() != EGenericObject::kPlaceNone) {
            diver->ClearActions();
            diver->SetPlacementMode(EGenericObject::kPlaceNone);
            diver->SetCommandsEnabled(false);
            diver->AddFlags(kFlagNoCommands);
            diver->SetPathByName("strudel", true, mWhirlPathSpeed);
            diver->SetPathSpeed(mWhirlPathSpeed, mWhirlPathAcceleration);
        } else if (d < mOuterRadius && d > 0.0f) {
            // The step is limited to the distance left, and the test for a positive distance above
            // protects the divisions below.
            const float step = std::min(mDriftSpeed, d);
            VisVector_cl at = diver->mPosition;
            at.x += (centre.x - at.x) / d * step;
            at.y += (centre.y - at.y) / d * step;
            diver->SetPosition(at.x, at.y, at.z);
        }
    }
}

// Sinks the boats that reached the end of strudel_FMB. The loop runs over a copy of the ids
// because finished and vanished boats are erased from mLostBoats on the way.
void EMission05::StepLostBoats() {
    for (int32_t id : std::vector<int32_t>(mLostBoats)) {
        auto* boat = Resolve<EVehicle>(id);
        // A boat the scene lost while it sank leaves the list.
        if (!boat) {
            RemoveAll05(mLostBoats, id);
            continue;
        }
        if (boat->mHeightOffset > kBoatSunk) {
            SinkStep(boat, mBoatSinkSpeed, kBoatSunk, mBoatPitchSpeed, mBoatRotationSpeed, mWhirlSplash);
            continue;
        }
        FinishSplash05(mWhirlSplash);
        // The boat has to stay in the scene until the people aboard and the wreck have been
        // counted, so RemoveActor comes last.
        DrownWithBoat(boat);
        RemoveAll05(mLostBoats, id);
        OnVehicleWrecked(boat);
        AddStatistic("Burnt Vehicles", 1);
        if (EScene* scene = GetScene()) scene->RemoveActor(boat);
    }
}

// --- The cargo ship --------------------------------------------------------------------------

namespace m05e {

// A crew member still stands on the ship: a short vertical ray through his feet meets it.
// A ship without a body in the engine (a map built without models) holds whoever stands
// within its box.
bool StandsOn05(EPerson* person, EGenericObject* ship) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const VisVector_cl& at = person->mPosition;
    if (!ship->mEntity)
        return at.x >= ship->mBoxMin.x && at.x <= ship->mBoxMax.x && at.y >= ship->mBoxMin.y &&
               at.y <= ship->mBoxMax.y;
    TraceHitRecord hit;
    if (!TraceRay(VisVector_cl(at.x, at.y, at.z + 10.0f, 1.0f), VisVector_cl(at.x, at.y, at.z - 10.0f, 1.0f),
                  TRACE_ENGINE, hit, nullptr, person->mEntity))
        return false;
    // Touching something is not enough: the entity that was hit must belong to this very ship, so
    // a person standing on another object does not count.
    return hit.object && scene->FindObjectByEntity(hit.object) == ship;
}

} // namespace m05e

// Lowers the ship and whoever still stands on it. The first step sends crew to the jump points,
// later steps carry the remaining people down, and passing kShipSunk ends the sinking and removes
// objective 05.
void EMission05::StepCargoShip() {
    auto* ship = Resolve<EGenericObject>(mCargoShip);
    if (!ship) return;
    if (ship->mHeightOffset <= kShipSunk) {
        mShipSinking = false;
        mObjective05Removed = true;
        GetObjectives().Remove(BLString("M05_OBJECTIVE_05"));
        return;
    }
    const float drop = mShipSinkSpeed * missionkit::StepSeconds();
    ship->SetHeightOffset(ship->mHeightOffset - drop);
    // The flag lets the ship's effects be stopped once, in the first step below kShipSmokeStops.
    if (!mShipEffectsStopped && ship->mHeightOffset < kShipSmokeStops) {
        mShipEffectsStopped = true;
        for (int32_t id : mShipEffects)
            if (auto* effect = Resolve<EGenericObject>(id)) effect->StopParticleEffect();
    }
    if (!mCrewSentToWater) {
        mCrewSentToWater = true;
        SendCrewToJump();
        return;
    }
    // Everyone still on board goes down by the same amount as the ship, so they keep their place
    // on deck. People being rescued, those already drowning and those no longer standing on the
    // ship are skipped, or they would be dragged down with it.
    for (const CrewMember& member : mCrew) {
        auto* person = Resolve<EPerson>(member.mPerson);
        if (!person || person->GetID() == mExcludedPerson ||
            person->GetRoleType() == EPerson::kRoleDrowning || !StandsOn05(person, ship))
            continue;
        person->SetPlacementMode(EGenericObject::kPlaceNone);
        person->SetHeightOffset(person->mHeightOffset - drop);
    }
}

void EMission05::SendCrewToJump() {
    auto* ship = Resolve<EGenericObject>(mCargoShip);
    // The index matches the number in the name less one: SCHIFFertrunkener1 goes at once, 2 after
    // 2.5 seconds and 3 after 1 second. Other crew get no tag and stay on the ship.
    static constexpr float kDelays[3] = {0.0f, 2.5f, 1.0f};
    for (const CrewMember& member : mCrew) {
        auto* person = Resolve<EPerson>(member.mPerson);
        if (!person || person->GetID() == mExcludedPerson || !ship || !StandsOn05(person, ship)) continue;
        for (int i = 0; i < 3; ++i)
            if (NameIs(person, (std::string("SCHIFFertrunkener") + std::to_string(i + 1)).c_str()))
                WaitThenTag05(person, kDelays[i], "jumpIntoWater");
    }
}

// --- Tag actions -----------------------------------------------------------------------------

int EMission05::OnActionTag(EGenericObject* owner, const char* tag) {
    // Carries out what was queued earlier with a wait. The person may have been hurt or killed in
    // the meantime, so the injury and death branches check the state again before they count
    // anything.
    auto* person = dynamic_cast<EPerson*>(owner);
    if (!person || !tag) return 1;
    if (Is05(tag, "jumpIntoWater")) {
        JumpIntoWater(person);
    } else if (Is05(tag, "becomeInjured")) {
        if (person->IsHealthy()) {
            person->Kill(0, true, -1);
            ++mCorrection;
        }
    } else if (Is05(tag, "becomeDead")) {
        if (person->mLifeState != EPerson::kDead) {
            person->KillByAttacker(0, nullptr);
            person->AddFlags(kFlagNoCommands);
            // When the disappearing ends, OnActionFinished takes a high-rise occupant off
            // mHighrise and counts the loss.
            if (MayInterrupt05(person)) person->PushActionDisappear(kPushInterrupt, 5.0f, 0.0f, true);
            AddStatistic("Person deaths", 1);
        }
    }
    return 1;
}

void EMission05::JumpIntoWater(EPerson* person) {
    int32_t point = -1;
    for (int i = 0; i < 3; ++i)
        if (NameIs(person, (std::string("SCHIFFertrunkener") + std::to_string(i + 1)).c_str()))
            point = mJump[i];
    VisVector_cl target;
    // A name outside the three leaves the point at -1. Nothing has been changed up to here, so
    // without a jump area the person keeps the old role and stays on board.
    if (!AreaCentre05(point, target)) return;
    if (!mGuards[kHint07]) {
        mGuards[kHint07] = true;
        PlayHintVoice(u"HINT_M05_07");
    }
    ERouteFinder::Get().FindFreePosition(person, target, 0.5f, 100.0f);
    person->SetPlacementMode(EGenericObject::kPlaceCustom);
    // The new role makes StepCargoShip leave this person alone and lets hint_08a_trigger react to
    // them.
    person->SetRole(EPerson::kRoleDrowning, false);
    person->SetPathByName("ertrunkener07", true, mDrowningPathSpeed);
    // The turn interrupts and the jump is appended, so the person faces the water before leaping.
    // With physics active the turn is left out and the jump queues behind whatever is running.
    if (!person->mPhysicsActive)
        person->PushActionTurnToPoint(kPushInterrupt, target.x, target.y, target.z, 0.5f);
    person->PushActionJump(kPushAppend, target.x, target.y, target.z);
    ++mDrowningTotal;
}

// --- High-rises ------------------------------------------------------------------------------

bool EMission05::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    // Uses the question about a fire as the signal that a block has caught fire. The first
    // ignition of each watched part injures its occupants; the answer is true for every parent
    // that exists.
    if (!parent) return false;
    const int32_t id = parent->GetID();
    if (id == mParts[kB3] && id >= 0 && !mHighriseBInjured) {
        mHighriseBInjured = true;
        InjureBlock(id);
    } else if (id == mParts[kA3] && id >= 0 && !mHighriseAInjured) {
        mHighriseAInjured = true;
        InjureBlock(id);
    }
    return true;
}

// Draws a separate wait of up to 6 seconds for each occupant, so they do not all collapse at the
// same moment. The person being rescued is spared. If the current action may not be interrupted,
// the tag is queued behind it without a wait.
void EMission05::InjureBlock(int32_t part) {
    for (const HighrisePerson& entry : mHighrise) {
        if (entry.mPart != part || entry.mPerson == mRescueInProgress) continue;
        auto* person = Resolve<EPerson>(entry.mPerson);
        if (!person) continue;
        const float wait = Draw05(6.0f);
        if (MayInterrupt05(person)) person->PushActionWait(kPushInterrupt, wait);
        person->PushActionTag(kPushAppend, "becomeInjured");
    }
}

void EMission05::OnBurntOut(EGenericObject* object) {
    // Negative ids are turned away first, so a part that was not found and holds -1 cannot match.
    if (!object || object->GetID() < 0) return;
    if (object->GetID() == mParts[kA3] || object->GetID() == mParts[kB3]) KillBlock(object->GetID());
}

// Works like InjureBlock with a shorter spread of 2 seconds and the deadly tag, and then records
// the block as lost.
void EMission05::KillBlock(int32_t part) {
    for (const HighrisePerson& entry : mHighrise) {
        if (entry.mPart != part || entry.mPerson == mRescueInProgress) continue;
        auto* person = Resolve<EPerson>(entry.mPerson);
        if (!person) continue;
        const float wait = Draw05(2.0f);
        if (MayInterrupt05(person)) person->PushActionWait(kPushInterrupt, wait);
        person->PushActionTag(kPushAppend, "becomeDead");
    }
    if (!mGuards[kHint15]) {
        mGuards[kHint15] = true;
        PlayHintVoice(u"HINT_M05_15");
    }
    (part == mParts[kA3] ? mHighriseALost : mHighriseBLost) = true;
    // Objective 07 survives the loss of one block. It is removed when both are lost, provided it
    // is present and not already done.
    const BLString seven("M05_OBJECTIVE_07");
    if (mHighriseALost && mHighriseBLost && GetObjectives().Find(seven) && !GetObjectives().IsDone(seven))
        GetObjectives().Remove(seven);
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
}

// --- Injuries, deaths and supply -------------------------------------------------------------

void EMission05::OnPersonInjured(EPerson* person) {
    if (!person) return;
    // Divers have their own count and supply and return before the voices for other people are
    // considered.
    if (person->CanDive()) {
        --mDiversFit;
        DiverSupply();
        return;
    }
    const int32_t role = person->GetRoleType();
    if (role == EPerson::kRoleSquad && !mGuards[kHint00]) {
        mGuards[kHint00] = true;
        PlayHintVoice(u"HINT_M05_00");
    } else if (role == EPerson::kRoleCivilian && !mGuards[kHint14]) {
        // The voice is meant for occupants of one block only, so the civilian has to be listed in
        // mHighrise under part kB3.
        for (const HighrisePerson& entry : mHighrise)
            if (entry.mPerson == person->GetID() && entry.mPart == mParts[kB3] && entry.mPart >= 0) {
                mGuards[kHint14] = true;
                PlayHintVoice(u"HINT_M05_14");
                break;
            }
    }
}

void EMission05::OnPersonDied(EPerson* person) {
    if (!person || !person->CanDive()) return;
    --mDiversAlive;
    DiverSupply();
}

// Counts diver losses down to one replacement. With mSupplyDiver at 2 the first call leaves 1 and
// the second reaches 0, sets the guard and sends the vehicle. A start value of 0 means none is
// sent.
void EMission05::DiverSupply() {
    if (mSupplyDiver <= 0 || mGuards[kDiverSupplySent]) return;
    if (--mSupplyDiver > 0) return;
    mGuards[kDiverSupplySent] = true;
    PlayHintVoice(u"HINT_M03D_SUPPLY_11");
    BringInVehicleOfType(kDiverSupplyType);
}

void EMission05::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle() && !mGuards[kHint01]) {
        mGuards[kHint01] = true;
        PlayHintVoice(u"HINT_M05_01");
    }
    const int32_t type = vehicle->GetVehicleType();
    // A lost fire boat counts only while something is burning. The counter stops at 0, so the
    // replacement is sent once, in the call that brings it from 1 to 0.
    if (type == kFireBoatType && mSupplyFireBoat > 0 && GetStatistic("Burning Objects") > 0) {
        if (--mSupplyFireBoat == 0) {
            PlayHintVoice(u"HINT_M05_SUPPLY_01");
            BringInVehicleOfType(kFireBoatType);
        }
    } else if (type == kMotorBoatType && mSupplyMotorBoat > 0) {
        --mMotorBoats;
        if (--mSupplyMotorBoat == 0) {
            PlayHintVoice(u"HINT_M05_SUPPLY_02");
            BringInVehicleOfType(kMotorBoatSupplyType);
        }
    }
}

void EMission05::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    // Only vehicles brought in as supply are announced and handed to the whirl here.
    if (!vehicle || !vehicle->mBroughtIn) return;
    PlayHintVoice(u"HINT_M05_SUPPLY_04");
    // A replacement has entered the map: the whirl takes it as it takes the others.
    OnVehicleAdded(vehicle);
}

// An id goes in once. A duplicate would make StepWhirlBoats move the same boat twice in one step.
void EMission05::OnVehicleAdded(EVehicle* vehicle) {
    if (vehicle && !Contains05(mMapVehicles, vehicle->GetID())) mMapVehicles.push_back(vehicle->GetID());
}

bool EMission05::GetSpawnValue(ESpawnPoint* /*spawnPoint*/, EPrototype* prototype, int& value) {
    // Other prototypes get false and the caller's value is left untouched.
    if (!prototype || prototype->GetClassCode() != EPrototype::kObject) return false;
    value = 0;
    return true;
}

void EMission05::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                    EGenericObject* /*target*/) {
    // The order alone is enough to silence these reminders; OnActionFinished sets the same flags
    // when the action itself has ended.
    if (Is05(command, "Dive")) mReminders[kDived] = true;
    if (Is05(command, "UseShears")) mReminders[kShearsUsed] = true;
}

// --- Action hooks ----------------------------------------------------------------------------

int EMission05::OnActionStart(const char* action, EActionInfo* info) {
    if (!info || !action) return 0;
    EGenericObject* owner = info->Owner;
    auto* vehicle = dynamic_cast<EVehicle*>(owner);
    const int32_t type = vehicle ? vehicle->GetVehicleType() : -1;
    const int32_t target = info->Data0.GetInt();
    auto inHighrise = [&](int32_t id) {
        return std::any_of(mHighrise.begin(), mHighrise.end(),
                           [&](const HighrisePerson& h) { return h.mPerson == id; });
    };
    if (Is05(action, "EActionEvacuatePerson") || Is05(action, "EActionLiftWithRope")) {
        // Noted at the start of the rescue, so that InjureBlock and KillBlock pass over the person
        // while it is under way.
        if (inHighrise(target)) mRescueInProgress = target;
    } else if (Is05(action, "EActionPickUp") && type == kMotorBoatType) {
        // A person being picked up is taken off the path, which would otherwise go on carrying
        // them towards the whirl.
        if (auto* person = Resolve<EPerson>(target)) person->SetPath(nullptr, true, 0.0f, false);
    } else if (Is05(action, "EActionExtinguish") && type == kFireBoatType && mShipCutsceneStarted) {
        mReminders[kExtinguished] = true;
    } else if (Is05(action, "EActionInstall") && type == kBridgeLayerType) {
        mReminders[kInstalled] = true;
    } else if (Is05(action, "EActionDropWithCrane") && type == kCraneType) {
        auto* crane = dynamic_cast<EVehicleKindBKF*>(vehicle->GetKind());
        const int32_t load = crane ? crane->mHookedLoadId : -1;
        for (SunkenCar& car : mSunkenCars) {
            // The load is compared at the start of the drop, while the crane still names it.
            // mSetDown makes each car count once, even if it is lifted and dropped again.
            if (load < 0 || car.mCar != load || car.mSetDown) continue;
            car.mSetDown = true;
            ++mCarsSetDown;
            // The first car set down adds objective 03, starting at 0 of mCarsTotal, and starts
            // the hint timer.
            if (!mObjective03Added) {
                mObjective03Added = true;
                GetObjectives().AddWithCounts(BLString("M05_OBJECTIVE_03"), 0, mCarsTotal);
                missionkit::StartTimer(*this, "Hint05Time", mHint05Time);
            }
        }
    }
    return 0;
}

int EMission05::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info || !action) return 0;
    EGenericObject* owner = info->Owner;
    auto* vehicle = dynamic_cast<EVehicle*>(owner);
    const int32_t type = vehicle ? vehicle->GetVehicleType() : -1;
    const int32_t target = info->Data0.GetInt();
    auto findHighrise = [&](int32_t id) {
        return std::find_if(mHighrise.begin(), mHighrise.end(),
                            [&](const HighrisePerson& h) { return h.mPerson == id; });
    };
    auto findCrew = [&](int32_t id) {
        return std::find_if(mCrew.begin(), mCrew.end(), [&](const CrewMember& c) { return c.mPerson == id; });
    };
    if (Is05(action, "EActionDeleteOwner") || Is05(action, "EActionDisappear")) {
        if (owner && (NameIs(owner, "highriseAp") || NameIs(owner, "highriseBp"))) {
            auto found = findHighrise(owner->GetID());
            // The list test makes sure each occupant is counted as dead once; the entry is gone
            // afterwards.
            if (found != mHighrise.end()) {
                mHighrise.erase(found);
                ++mCorrection;
                ++mHighriseDead;
            }
        }
    } else if (Is05(action, "EActionDive")) {
        mReminders[kDived] = true;
        if (std::any_of(mSunkenCars.begin(), mSunkenCars.end(),
                        [&](const SunkenCar& c) { return c.mCar == target; }))
            ++mCarsDivedTo;
        missionkit::StartTimer(*this, "Hint04Time", mHint04Time);
    } else if (Is05(action, "EActionJump") && owner) {
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/misc/splashponton.wav", owner->mPosition);
        if (ParticleEffect* splash = ParticleManager::Instance().CreateEffect(BLString("watersplashes01"))) {
            splash->SetPosition(owner->mPosition);
            mSplashes.push_back(splash);
        }
    } else if (Is05(action, "EActionEvacuatePerson") || Is05(action, "EActionLiftWithRope")) {
        // From here until the rope is let down, mExcludedPerson keeps a crew member from being
        // sent to jump or lowered with the ship. Crew are looked up first because only they also
        // set kCrewRescued.
        if (findCrew(target) != mCrew.end()) {
            mExcludedPerson = target;
            mReminders[kCrewRescued] = true;
            mReminders[kPersonRescued] = true;
        } else if (findHighrise(target) != mHighrise.end()) {
            mExcludedPerson = target;
            mReminders[kPersonRescued] = true;
        }
    } else if (Is05(action, "EActionLetDownOnRope") && type == kRopeHelicopterType) {
        // The person has been brought down, so the entry leaves its list and later fires or the
        // sinking ship no longer reach them.
        if (auto found = findHighrise(mExcludedPerson); found != mHighrise.end())
            mHighrise.erase(found);
        else if (auto crew = findCrew(mExcludedPerson); crew != mCrew.end())
            mCrew.erase(crew);
        mExcludedPerson = -1;
    } else if (Is05(action, "EActionUseEquipment") && info->Data2.GetUInt() == kJaws) {
        auto car = std::find_if(mSunkenCars.begin(), mSunkenCars.end(),
                                [&](const SunkenCar& c) { return c.mCar == target && target >= 0; });
        // Erasing the car means that using the jaws on it again is not counted a second time.
        if (car != mSunkenCars.end()) {
            ++mCarsOpened;
            mReminders[kShearsUsed] = true;
            mSunkenCars.erase(car);
        }
    } else if (Is05(action, "EActionLiftWithCrane") && type == kCraneType) {
        for (const SunkenCar& car : mSunkenCars)
            if (car.mCar == target && target >= 0) {
                mReminders[kCraneLifted] = true;
                if (auto* effect = Resolve<EGenericObject>(car.mEffect)) effect->StopParticleEffect();
            }
    }
    return 0;
}
