/*
 * Sets a river rescue mission up from its map and carries it to success or failure. OnMapLoaded
 * reads the parameters, files the named actors as ids and starts the opening flight; when that
 * flight ends, OnCameraPathEnded adds the objectives and sets mActive, and until then CheckResult
 * answers 0. Update moves the running courses on, while CheckResult recomputes the objectives from
 * the filed lists, the loss counters and the game's statistics. OnTimer speaks reminders, sets the
 * cargo ship sinking and closes the ship cutscene. mCutsceneState ties a cutscene's start to the
 * camera and timer callbacks that finish it.
 */
#include "Game/mission/missions/campaign/EMission05.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "render/ViewHelper.h"

#include <cstring>
#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m05 {

constexpr const char* kCrewNames[3] = {"SCHIFFertrunkener1", "SCHIFFertrunkener2", "SCHIFFertrunkener3"};
// Indexed by the enum Part, so the order must stay block A third, A second, block B third, B
// second; FileActors stores the id of entry i in mParts[i].
constexpr const char* kPartNames[EMission05::kParts] = {"hochhausapart3", "hochhausapart2", "hochhausbpart3",
                                                        "hochhausbpart2"};
constexpr const char* kJumpNames[3] = {"jump1", "jump2", "jump3"};

// The number 1..4 of a sunken car's name ("sunkencar3") or of its effect object's
// ("sunkencarEffect3"); 0 for another name.
int Numbered05(Actor* actor, const char* stem) {
    for (int i = 1; i <= 4; ++i)
        if (NameIs(actor, (std::string(stem) + std::to_string(i)).c_str())) return i;
    return 0;
}

// True for "ertrunkener01" to "ertrunkener06". The zero is part of the fixed stem, so a two-digit
// number would need another way of building the name.
bool IsDrowningName05(Actor* actor) {
    for (int i = 1; i <= 6; ++i)
        if (NameIs(actor, ("ertrunkener0" + std::to_string(i)).c_str())) return true;
    return false;
}

} // namespace m05

using namespace m05;

EMission05::EMission05() {
    SetMissionIndex(kMissionIndex);
    // Stands as the rain's duration when the parameter file does not load, since ReadParameters
    // then returns before it reaches "TimeRainDuration".
    mRain.mDuration = 60.0f;
}

// The particle manager may be gone before the mission, and an effect may have ended by itself,
// leaving a stale pointer in mSplashes. Hence the two tests before anything is destroyed.
EMission05::~EMission05() {
    if (!ParticleManager::Exists()) return;
    ParticleManager& particles = ParticleManager::Instance();
    for (ParticleEffect* effect : mSplashes)
        if (particles.HoldsEffect(effect)) particles.DestroyEffect(effect);
}

// --- Set-up -----------------------------------------------------------------------------

void EMission05::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file the mission still runs, on the defaults given with the members in the
    // header.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "Hint02Time", mHint02Time);
    ReadFloat(info, "Hint03Time", mHint03Time);
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint05Time", mHint05Time);
    ReadFloat(info, "Hint06Time", mHint06Time);
    ReadFloat(info, "Hint16Time", mHint16Time);
    ReadFloat(info, "Hint17Time", mHint17Time);
    ReadFloat(info, "Hint18aTime", mHint18aTime);
    ReadFloat(info, "Hint18bTime", mHint18bTime);
    ReadFloat(info, "TimeCargoSinking", mCargoSinkingTime);
    ReadFloat(info, "SinkingSpeedOfTheSinkingShip", mShipSinkSpeed);
    ReadFloat(info, "SinkingSpeedOfTheFMB", mBoatSinkSpeed);
    ReadFloat(info, "SinkingFMBRotationSpeed", mBoatRotationSpeed);
    ReadFloat(info, "SinkingFMBPitchSpeed", mBoatPitchSpeed);
    ReadFloat(info, "DrowningPerson_ObjectPath01Speed", mDrowningPathSpeed);
    ReadFloat(info, "Wirl_ObjectPathSpeed", mWhirlPathSpeed);
    ReadFloat(info, "Wirl_ObjectPathAcceleration", mWhirlPathAcceleration);
    ReadFloat(info, "OuterRadiusFMB", mOuterRadius);
    ReadFloat(info, "InnerRadiusFMB", mInnerRadius);
    ReadFloat(info, "DriftSpeedFMB", mDriftSpeed);
    ReadFloat(info, "StartCutscene_CameraSpeedInMeters", mIntroCameraSpeed);
    ReadFloat(info, "TimeCutscene01TransitionTime", mTransitionTime);
    ReadFloat(info, "TimeCutscene01WaitingTime", mWaitingTime);
    // These three are plain assignments: whatever GetInt returns replaces the default of 1.
    mSupplyFireBoat = info.GetInt("SupplyCounterFLB");
    mSupplyMotorBoat = info.GetInt("SupplyCounterFMB");
    mSupplyDiver = info.GetInt("SupplyCounterDiver");
    ReadFloat(info, "TimeRainDuration", mRain.mDuration);
}

// The order matters. The timers take their lengths from ReadParameters, and StartOpeningFlight may
// finish at once and call AddObjectives, which needs the totals that FileActors counts.
void EMission05::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("5", 0.0f);
    ReadParameters();
    FileActors();
    // Only the timers that run from the start begin here. "Hint03Time" and "Hint18bTime" are
    // started by the timers before them, and "Hint16Time" by the end of the ship cutscene.
    missionkit::StartTimer(*this, "Hint02Time", mHint02Time);
    missionkit::StartTimer(*this, "Hint06Time", mHint06Time);
    missionkit::StartTimer(*this, "Hint17Time", mHint17Time);
    missionkit::StartTimer(*this, "Hint18aTime", mHint18aTime);
    missionkit::StartTimer(*this, "SinkingShipTime", mCargoSinkingTime);
    StartOpeningFlight();
    // The fade begins at the rain the map itself brings, so the first step causes no jump in the
    // weather.
    mRain.mStart = mRain.mCurrent = missionkit::GetWeatherIntensity(missionkit::Weather::kRain);
}

// Turns map names into ids; an actor the map lacks leaves its id at -1. Two passes depend on
// earlier ones: objects come after vehicles because an effect looks for its car in mSunkenCars,
// and persons come after houses because a high-rise person copies an id out of mParts.
void EMission05::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    if (Actor* trigger = scene->FindTriggerByName("hint_08a_trigger")) mHintTrigger = trigger->GetID();
    if (Actor* whirl = scene->FindVirtualObjectByName("strudel")) mWhirl = whirl->GetID();
    for (int i = 0; i < 3; ++i)
        if (Actor* jump = scene->FindVirtualObjectByName(kJumpNames[i])) mJump[i] = jump->GetID();
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->value);
        if (!vehicle) continue;
        // CheckResult fails the mission once this count is 0 or less.
        if (vehicle->GetVehicleType() == kMotorBoatType) ++mMotorBoats;
        if (Numbered05(vehicle, "sunkencar") > 0) {
            SunkenCar car;
            car.mCar = vehicle->GetID();
            car.mName = vehicle->GetName();
            mSunkenCars.push_back(car);
            ++mCarsTotal;
        }
        if (NameIs(vehicle, "collidingShip")) {
            mCollidingShip = vehicle->GetID();
            // Holds for the length of the opening flight; OnCameraPathEnded switches it off again
            // and puts the ship on its stored path.
            vehicle->SetPhysicsDriven(true);
        }
        // Nothing tells of the vehicles a map brings with it: the squad's vehicles enter
        // the map with it, so the whirl takes them as it takes those the player buys.
        if (!vehicle->IsCivilVehicle() && !vehicle->mWaitForMission) OnVehicleAdded(vehicle);
    }
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        if (NameIs(object, "sinkingShip")) {
            mCargoShip = object->GetID();
            object->SetPlacementMode(EGenericObject::kPlaceNone);
        }
        if (NameIs(object, "explosion01")) {
            mExplosions.push_back(object->GetID());
            // The explosion objects stand in the map from the beginning, so their effects are
            // stopped at load and their ids kept for later.
            object->StopParticleEffect();
        }
        if (NameIs(object, "schiffeffekt")) mShipEffects.push_back(object->GetID());
        // Car and effect are paired by number: "sunkencarEffect3" gives 3, and the filed car whose
        // name also gives 3 receives this object's id. Without such a car the effect is left
        // unfiled.
        if (const int number = Numbered05(object, "sunkencarEffect"); number > 0)
            for (SunkenCar& car : mSunkenCars)
                if (Numbered05(Resolve<EVehicle>(car.mCar), "sunkencar") == number)
                    car.mEffect = object->GetID();
    }
    // A high-rise part may be in either of the scene's two house maps, so both are searched.
    for (EScene::ActorMap* houses : {&scene->mHouses, &scene->mOpenHouses})
        for (auto* n = houses->First(); n; n = houses->Next(n))
            for (int part = 0; part < kParts; ++part)
                if (NameIs(n->value, kPartNames[part])) mParts[part] = n->value->GetID();
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        const int32_t id = person->GetID();
        for (const char* name : kCrewNames)
            if (NameIs(person, name)) mCrew.push_back({id, person->GetName()});
        if (person->CanDive()) {
            // Two counts, because a diver can be unfit and still alive. CheckResult fails the
            // mission when either of them runs out.
            ++mDiversFit;
            ++mDiversAlive;
            mDivers.push_back(id);
        }
        if (IsDrowningName05(person)) ++mDrowningTotal;
        // A waiting person is tied to the third part of the block, by that part's actor id and not
        // by its Part index.
        if (NameIs(person, "highriseAp")) mHighrise.push_back({id, mParts[kA3]});
        if (NameIs(person, "highriseBp")) mHighrise.push_back({id, mParts[kB3]});
    }
    // The totals keep the starting sizes while the lists shrink, and total minus size is the
    // progress shown: 3 crew members with 1 still listed reads 2 of 3.
    mCrewTotal = int32_t(mCrew.size());
    mHighriseTotal = int32_t(mHighrise.size());
}

void EMission05::StartOpeningFlight() {
    missionkit::BeginCutscene(*this, true, true, false);
    // Must be set before the camera path is tried. OnCameraPathEnded may be called directly below
    // and picks its branch by this state; with another value the mission would never become
    // active.
    mCutsceneState = kOpeningFlight;
    EScene* scene = GetScene();
    const float speed = MetersToUnits(mIntroCameraSpeed);
    // A map without the flight's course would hold the cutscene, and with it every
    // timer, for ever: the flight ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", speed, speed) == 0) OnCameraPathEnded();
}

// Runs once the opening flight is over. Objective 03 is not added here; CheckResult leaves it
// alone until mObjective03Added is set.
void EMission05::AddObjectives() {
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M05_OBJECTIVE_01"), mCarsSetDown, mCarsTotal);
    if (!mObjective05Removed)
        objectives.AddWithCounts(BLString("M05_OBJECTIVE_05"), mCrewTotal - int32_t(mCrew.size()),
                                 mCrewTotal);
    if (!mObjective06Removed)
        objectives.AddWithCounts(BLString("M05_OBJECTIVE_06"), mDrowningTotal - GetStatistic("Drowning"),
                                 mDrowningTotal);
    // Kept as the base for every later count of objective 04. With 4 persons injured at the start
    // and no injuries since, the line reads 0 of 4, and each one healed raises the first number.
    mInjuredAtStart = GetStatistic("Injured Persons");
    const int32_t injuries = GetStatistic("Person injuries");
    objectives.AddWithCounts(BLString("M05_OBJECTIVE_04"),
                             mInjuredAtStart + injuries - GetStatistic("Injured Persons"),
                             injuries + mInjuredAtStart);
    objectives.AddWithCounts(BLString("M05_OBJECTIVE_07"), mHighriseTotal - int32_t(mHighrise.size()),
                             mHighriseTotal);
}

// --- Cutscenes -------------------------------------------------------------------------------

void EMission05::OnCameraPathEnded() {
    // The same callback ends both camera moves, and the state tells which. In any other state the
    // call does nothing.
    if (mCutsceneState == kOpeningFlight) {
        EndLetterbox(0.0f);
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
        mCutsceneState = kNoCutscene;
        AddObjectives();
        // Opens CheckResult, and so comes after AddObjectives, which has by now added the
        // objectives and stored mInjuredAtStart.
        mActive = true;
        GetMissionScriptDisplay()->CloseUnitBarsAnimated();
        StartDrifting();
        if (auto* ship = Resolve<EGenericObject>(mCollidingShip)) {
            ship->SetPhysicsDriven(false);
            // The map stores the ship's course as its standard path; no rule says when the
            // scene starts the stored drives, so the ship takes its up here.
            if (EVehicle* vehicle = Actor::AsVehicle(ship); vehicle && !vehicle->mPath)
                vehicle->RestoreSpawnPath();
        }
    } else if (mCutsceneState == kShipMove) {
        // The camera has arrived at the ship. The letterbox and the cutscene stay on until this
        // timer fires, and OnTimer ends them.
        missionkit::StartTimer(*this, "Timer_Cutscene01Waiting", mWaitingTime);
        mCutsceneState = kNoCutscene;
    }
}

void EMission05::StartDrifting() {
    // The persons in the river float where the flight showed them until the player can act;
    // then the current takes them along the paths the map gives them, into the whirl, at
    // the pace the map gives those paths (a person's own path pace is a walker's).
    EScene* scene = GetScene();
    if (!scene) return;
    // Someone who is already on a path is passed over, so that the walk is not begun a second
    // time.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->value);
            person && person->IsDrowning() && !person->mPath) {
            person->mPathSpeed = 0.0f;
            person->StartPathWalk();
        }
}

// First link of a chain: the camera move ends in OnCameraPathEnded, which starts the waiting
// timer, and OnTimer then closes the cutscene. By default that is 5 for the move and 12 for the
// wait.
void EMission05::StartShipCutscene() {
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    mShipCutsceneStarted = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    missionkit::MoveCameraTo("CutsceneShip", mTransitionTime);
    mCutsceneState = kShipMove;
}

void EMission05::OnCutsceneEnded() {
    if (mGuards[kNewUnitGiven]) return;
    // Set before speaking, so the new-unit message is given after the first cutscene that ends and
    // not after a later one.
    mGuards[kNewUnitGiven] = true;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M05_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M05_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M05_NEW_UNIT_02");
        PlayHintVoice(u"HINT_M05_NEW_UNIT_03");
    }
}

// --- The step ---------------------------------------------------------------------------

void EMission05::Update() {
    // The base class steps first, then the mission's own courses. The cargo ship waits for its
    // timer to set mShipSinking; the rammed boat waits until the colliding ship has finished and a
    // boat's id is known.
    EMission::Update();
    if (mShipSinking) StepCargoShip();
    StepWhirlBoats();
    StepWhirlDivers();
    StepLostBoats();
    if (mCollidingShipFinished && mCollidedBoat != -1) StepCollidedBoat();
    // The weather is written only in steps where the fade reports true, so otherwise this mission
    // leaves the rain as it is.
    if (mRain.Step(missionkit::StepSeconds()))
        missionkit::SetWeatherIntensity(missionkit::Weather::kRain, mRain.mCurrent);
}

// --- The result -------------------------------------------------------------------------

bool EMission05::AchievementGate() {
    // True lets the success through. After any loss to the whirl, or any lost diver, there is no
    // achievement to wait for. Otherwise the calls run like this: the first awards it and answers
    // false, those while the window shows answer false, the one that finds it closed sets the flag
    // and answers false, and the next answers true.
    if (mLostInWhirl != 0 || mDiversLost != 0 || mAchievementWindowClosed) return true;
    if (mAchievementShown) {
        if (GetMissionScriptDisplay()->IsAchievementShowing()) return false;
        mAchievementWindowClosed = true;
        // Success comes on the first step after the window closed.
        return false;
    }
    EAchievements* achievements = GetAchievements();
    // With no achievement list, or with this one already held, no window will appear, so success
    // need not wait.
    if (!achievements || achievements->IsAchieved(kAchievement)) return true;
    mAchievementShown = true;
    missionkit::AwardOnce(kAchievement);
    return false;
}

// Answers 0 while the mission goes on, 1 for success and 2 for failure. Failure is tested before
// success, so a fatal loss wins over objectives completed in the same call.
int EMission05::CheckResult() {
    if (!mActive) return 0;
    EObjectiveList& o = GetObjectives();
    auto numbers = [&](const BLString& name, int32_t count, int32_t total) {
        o.SetCount(name, count);
        o.SetTotal(name, total);
    };
    const BLString five("M05_OBJECTIVE_05");
    if (!mObjective05Removed && o.Find(five)) {
        numbers(five, mCrewTotal - int32_t(mCrew.size()), mCrewTotal);
        // The IsDone test keeps the message from being spoken again on every later check; the
        // other objectives use the same pattern.
        if (!o.IsDone(five) && mCrew.empty()) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_03");
            o.SetDone(five, true);
        }
    }
    const BLString one("M05_OBJECTIVE_01");
    numbers(one, mCarsSetDown, mCarsTotal);
    // Equality also holds at 0 of 0, so a map without sunken cars has this objective done at the
    // first active check.
    if (o.Find(one) && !o.IsDone(one) && mCarsSetDown == mCarsTotal) {
        PlaySupervisorMessage(u"HINT_M05_OBJ_01b");
        o.SetDone(one, true);
    }
    const BLString six("M05_OBJECTIVE_06");
    const int32_t drowning = GetStatistic("Drowning");
    if (!mObjective06Removed && o.Find(six)) {
        // Swimmers lost to the whirl leave the total. With 6 at the start, 1 lost and 2 still in
        // the water, the total is 5 and the line reads 3 of 5.
        const int32_t total = mDrowningTotal - mLostInWhirl;
        numbers(six, total - drowning, total);
        // Both are 0 only when nobody is left to be saved. The objective is then removed instead
        // of done, and the flag keeps the success test from waiting for it.
        if (total - drowning == 0 && total == 0) {
            o.Remove(six);
            mObjective06Removed = true;
        } else if (!o.IsDone(six) && drowning == 0) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_04a");
            GetMissionScriptDisplay()->SetMusicLevel(0.0f);
            o.SetDone(six, true);
        } else if (o.IsDone(six) && drowning != 0) {
            // Someone is in the water again after the objective was done, so it opens once more
            // and blocks success until the water is clear.
            PlaySupervisorMessage(u"HINT_M05_OBJ_04b");
            o.SetDone(six, false);
        }
    }
    const BLString four("M05_OBJECTIVE_04");
    const int32_t injured = GetStatistic("Injured Persons") - mCorrection;
    // Cleared right after use, so the deduction lasts for one check: a statistic of 3 with a
    // correction of 1 counts as 2 now, and as 3 next time if nothing else changes.
    mCorrection = 0;
    // Those lost for good leave the total, as they can no longer be healed. With 4 injured at the
    // start, 3 injuries since, 1 lost diver and 1 dead in the high-rise, the total is 5; 2 still
    // injured then reads 3 of 5.
    const int32_t persons =
        GetStatistic("Person injuries") + mInjuredAtStart - mDiversLost - mLostInWhirl - mHighriseDead;
    numbers(four, persons - injured, persons);
    if (o.Find(four)) {
        // Done needs exactly 0 and reopening needs more than 0, so a correction that pushes the
        // number below 0 changes nothing in this check.
        if (!o.IsDone(four) && injured == 0) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_02a");
            o.SetDone(four, true);
        } else if (o.IsDone(four) && injured > 0) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_02b");
            o.SetDone(four, false);
        }
    }
    const BLString seven("M05_OBJECTIVE_07");
    if (o.Find(seven)) {
        // The dead are taken off both numbers: of 6 persons with 3 still listed and 1 dead, the
        // line reads 2 of 5. This expects a dead person to be off the list already.
        numbers(seven, mHighriseTotal - int32_t(mHighrise.size()) - mHighriseDead,
                mHighriseTotal - mHighriseDead);
        if (!o.IsDone(seven) && mHighrise.empty()) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_05");
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
            o.SetDone(seven, true);
        }
    }
    const BLString three("M05_OBJECTIVE_03");
    if (mObjective03Added && o.Find(three)) {
        numbers(three, mCarsOpened, mCarsTotal);
        if (!o.IsDone(three) && mCarsOpened == mCarsTotal) {
            PlaySupervisorMessage(u"HINT_M05_OBJ_01c");
            o.SetDone(three, true);
        }
    }
    // The first reason that applies is the one reported: divers, then deaths, then motor boats.
    int reason = kNotFailed;
    // Two losses in one step may take a counter below 0: that fails as well.
    if (mDiversFit <= 0 || mDiversAlive <= 0)
        reason = kUnitsInjured;
    else if (GetStatistic("Civil deaths") >= mCivilDeathLimit ||
             GetStatistic("Squad deaths") >= mSquadDeathLimit)
        reason = kTooManyDied;
    else if (mMotorBoats <= 0)
        reason = kBoatsLost;
    if (reason != kNotFailed) {
        // Kept in a member because GetFailureTextId and GetFailureSupervisorId choose their texts
        // by it afterwards.
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
        return 2;
    }
    // Objectives 04 to 07 decide success; 01 and 03 are shown and marked but hold nothing back. 05
    // and 06 are waived once removed, and 07 only when both blocks are lost.
    if (!o.IsDone(four)) return 0;
    if (!mObjective05Removed && !o.IsDone(five)) return 0;
    if (!(mHighriseALost && mHighriseBLost) && !o.IsDone(seven)) return 0;
    if (!mObjective06Removed && !o.IsDone(six)) return 0;
    // Must stay the last test, since the call itself can award the achievement; asked earlier, it
    // would do so with objectives still open.
    if (!AchievementGate()) return 0;
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    return 1;
}

// A new FailReason needs a case here and in GetFailureSupervisorId, or the player gets "UNKNOWN".
BLWString EMission05::GetFailureTextId() {
    switch (mFailReason) {
        case kUnitsInjured: return BLWString(u"TOO_MANY_UNITS_INJURED");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        case kBoatsLost: return BLWString(u"TOO_MANY_SQUAD_VEHICLES_DESTROYED");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission05::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kUnitsInjured: return BLWString(u"SUPERV_M05_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M05_FAIL02");
        case kBoatsLost: return BLWString(u"SUPERV_M05_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission05::GetSuccessSupervisorId(const EMissionScore& score) {
    // A score of exactly 0.9 already earns the mission's own praise; lower scores use the general
    // result texts.
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M05_RES01");
    return GetSupervisorResultId(score.mScore);
}

// --- Timers -----------------------------------------------------------------------------

void EMission05::OnTimer(const char* name, float /*seconds*/) {
    const BLString timer(name ? name : "");
    auto is = [&](const char* n) { return timer.Compare(n) == 0; };
    // The flag is read when the timer fires, not when it starts, so an action taken in the
    // meantime silences the hint.
    auto remind = [&](int reminder, const char16_t* hint) {
        if (!mReminders[reminder]) PlayHintVoice(hint);
    };
    if (is("Hint02Time")) {
        remind(kDived, u"HINT_M05_02");
        // Started even if a diver has already gone down, because the flag is tested again when it
        // fires. Its time counts from here, not from the map's start.
        missionkit::StartTimer(*this, "Hint03Time", mHint03Time);
    } else if (is("Hint03Time")) {
        remind(kDived, u"HINT_M05_03");
    } else if (is("Hint04Time")) {
        remind(kCraneLifted, u"HINT_M05_04");
    } else if (is("Hint05Time")) {
        remind(kShearsUsed, u"HINT_M05_05");
    } else if (is("Hint06Time")) {
        remind(kCrewRescued, u"HINT_M05_06");
    } else if (is("SinkingShipTime")) {
        // Only a flag; Update sees it and steps the cargo ship from then on.
        mShipSinking = true;
    } else if (is("Timer_Cutscene01Waiting")) {
        EndLetterbox(0.0f);
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mTransitionTime);
        // Differs from kShipMove, so if the camera's way back is also reported to
        // OnCameraPathEnded, the waiting timer does not start again.
        mCutsceneState = kShipEnded;
        missionkit::StartTimer(*this, "Hint16Time", mHint16Time);
        PlayHintVoice(u"HINT_M05_12");
        PlayHintVoice(u"HINT_M05_13");
    } else if (is("Hint16Time")) {
        remind(kExtinguished, u"HINT_M05_16");
    } else if (is("Hint17Time")) {
        remind(kPersonRescued, u"HINT_M05_17");
    } else if (is("Hint18aTime")) {
        remind(kInstalled, u"HINT_M05_18");
        // The same hint is given a second time if the player has still not acted by then.
        missionkit::StartTimer(*this, "Hint18bTime", mHint18bTime);
    } else if (is("Hint18bTime")) {
        remind(kInstalled, u"HINT_M05_18");
    } else if (is("CSCWB")) {
        ExplodeCollidedBoat();
    }
}
