/*
 * Sets the mission up when the map is loaded, moves it on in every step and decides whether it is
 * won or lost. OnMapLoaded files the actors it finds by name as ids, and later code resolves those
 * ids afresh when it needs the actor. Hooks and timers in EMission01Events.cpp raise flags that
 * Update and CheckResult act on later; the falling-cross cutscene, the crowd's flight, the button
 * highlight and the end of the mission come about that way. CheckResult gives 0 while the mission
 * runs, 1 for success and 2 for failure.
 */
#include "Game/mission/missions/campaign/EMission01.h"

#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"

#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace {

// The stabilised and the treated: more than three quarters of their life.
constexpr float kStableLife = 0.75f;

bool IsInjured(const EPerson* person) {
    return person->mLifeState != EPerson::kHealthy;
}

// Both parts are needed. With mMaxLife 100, a treated person at 76 passes, one at 75 does not, and
// an untreated one at 100 does not either.
bool IsStable(const EPerson* person) {
    return person->mLife > kStableLife * person->mMaxLife && person->mTreated != 0;
}

} // namespace

EMission01::EMission01() {
    SetMissionIndex(kMissionIndex);
    // These strengths hold until OnMapLoaded reads the ones in force; without a scene they stay.
    mRain.mStart = mRain.mCurrent = 1.0f;
    mStorm.mStart = mStorm.mCurrent = 0.28f;
    mLightning.mStart = mLightning.mCurrent = 0.5f;
}

EMission01::~EMission01() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission01::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // If the file cannot be loaded, the defaults from the class definition stay in force.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "AchievementTime", mAchievementTime);
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint05Time", mHint05Time);
    ReadFloat(info, "Hint07Time", mHint07Time);
    ReadFloat(info, "TimeCutscene01ActivateTime", mCutscene01ActivateTime);
    ReadFloat(info, "TimeCutscene01WaitingTime", mCutscene01WaitingTime);
    ReadFloat(info, "TimeMissionFail01Time", mMissionFail01Time);
    ReadFloat(info, "Cutscene01_CameraSpeedinMeters", mCutscene01CameraSpeed);
    ReadFloat(info, "mCutsceneExplosion_transition_time", mExplosionTransitionTime);
    ReadFloat(info, "mCutsceneExplosionTime", mExplosionTime);
    for (int i = 0; i < 6; ++i) {
        // The keys count from 1 and the arrays from 0: i = 2 reads
        // mCutsceneCross_transition_time_3 and mCutsceneCross_duration3, the latter without an
        // underscore before the number.
        const std::string n = std::to_string(i + 1);
        ReadFloat(info, ("mCutsceneCross_transition_time_" + n).c_str(), mCrossTransition[i]);
        ReadFloat(info, ("mCutsceneCross_duration" + n).c_str(), mCrossDuration[i]);
    }
    ReadFloat(info, "mCutsceneCross_dusteffects_time", mCrossDustEffectsTime);
    ReadFloat(info, "mCutsceneCross_carreplace_time", mCrossCarReplaceTime);
    ReadFloat(info, "TimeRainDuration", mRainDuration);
    ReadFloat(info, "TimeStormDuration", mStormDuration);
    ReadFloat(info, "TimeFlashDuration", mFlashDuration);
    ReadFloat(info, "mStopPanicAfter", mStopPanicAfter);
}

void EMission01::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("1", 0.0f);
    // Must come before the durations and timers below, which take their values from the
    // parameters.
    ReadParameters();
    mRain.mDuration = mRainDuration;
    mStorm.mDuration = mStormDuration;
    mLightning.mDuration = mFlashDuration;
    EScene* scene = GetScene();
    if (scene) {
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* person = dynamic_cast<EPerson*>(n->value);
            if (!person) continue;
            // Filed by state, not by name, so the victim or a bystander can be in this list as
            // well. CountStabilised walks it, and CheckResult compares against its size.
            if (IsInjured(person)) mInjured.push_back(person->GetID());
            if (NameIs(person, "o1"))
                mVictim = person->GetID();
            else if (NameIs(person, "tv_guy"))
                mCameraman = person->GetID();
            else if (NameBegins(person, "panic"))
                mPanic.push_back(person->GetID());
        }
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) FileVehicle(vehicle);
        if (Actor* point = scene->FindVirtualObjectByName("cutscene_cross_sound1"))
            mCrashSoundPoint = point->GetID();
        if (Actor* path = scene->FindPathByNameA("tv_guy")) mCameramanPath = path->GetID();
    }
    // All three timers run from map load, so the opening flight eats into the achievement time:
    // with the defaults it starts 2 seconds into the 30.
    missionkit::StartTimer(*this, "Timer_Hint04", mHint04Time);
    missionkit::StartTimer(*this, "Timer_Achievement", mAchievementTime);
    missionkit::StartTimer(*this, "Timer_Cutscene01Activate", mCutscene01ActivateTime);
    if (scene) {
        using missionkit::Weather;
        // Start and current are set together, so each fade sets out from the strength the scene
        // already shows.
        mRain.mStart = mRain.mCurrent = missionkit::GetWeatherIntensity(Weather::kRain);
        mStorm.mStart = mStorm.mCurrent = missionkit::GetWeatherIntensity(Weather::kStorm);
        mLightning.mStart = mLightning.mCurrent = missionkit::GetWeatherIntensity(Weather::kLightning);
    }
}

void EMission01::FileVehicle(EVehicle* v) {
    const int32_t id = v->GetID();
    // One vehicle may pass several tests.
    if (NameIs(v, "RKLAmbulanceSmall")) mSmallAmbulance = id;
    if (NameIs(v, "RKLAmbulance")) mAmbulance = id;
    if (NameIs(v, "RKLFiredepartment")) mFireEngine = id;
    if (NameIs(v, "c1_burning")) {
        mBurningCar = id;
        v->SetDefective(true);
    }
    if (NameIs(v, "tv_car_slice")) {
        mCarSlice = id;
        // The crash effects and the bystanders' turn use this spot later.
        v->GetPosition(mWreckPosition);
        v->Hide();
    }
    if (NameIs(v, "tv_car_smash")) {
        mCarSmash = id;
        // Stays hidden until CrossStrikes shows it in place of mCarEnter.
        v->Hide();
    }
    if (NameIs(v, "tv_car_enter")) mCarEnter = id;
    // OnActionFinished counts this down as units arrive; with three such vehicles the third
    // arrival brings it to 0 and starts the first hints.
    if (!v->IsCivilVehicle()) ++mVehiclesToArrive;
}

void EMission01::OnCrewMemberAdded(EPerson* person, EVehicle* /*vehicle*/) {
    if (!person) return;
    if (person->IsFirefighter()) {
        for (const char* command : {"LeadAway", "Cool"})
            if (person->HasCommand(command)) person->RemoveCommand(command);
    }
    // Not tied to the firefighter test above: whoever can heal gets this radius.
    if (person->CanHeal()) person->mPatientSearchRadius = 200.0f;
}

BLString EMission01::GetWreckEffectName(EVehicle* /*vehicle*/) {
    return BLString("carburns01b");
}

// --- The step ---------------------------------------------------------------------------

void EMission01::Update() {
    EMission::Update();
    StepPanicFlight();
    StepHighlightButtons();
    StepWeather();
    // The victim may be delivered before or after the car is put out; the scene waits for both. It
    // also waits until no achievement is on show and no other cutscene runs. StartCrossCutscene
    // sets mCrossStarted, so it starts once.
    if (!mCrossStarted && mVictimDelivered && mCarExtinguished &&
        !GetMissionScriptDisplay()->IsAchievementShowing() && mCutsceneState == kNoCutscene)
        StartCrossCutscene();
}

void EMission01::StepPanicFlight() {
    if (!mPanicFlee) return;
    EScene* scene = GetScene();
    // One bystander's finished wait sends the whole crowd off, including those whom DustEffects
    // passed over.
    for (EPerson* person : missionkit::ResolveAll<EPerson>(mPanic)) {
        // Drops whatever turn or wait is still queued before the flight is ordered.
        person->ClearActions();
        auto* path =
            scene ? dynamic_cast<EPath*>(scene->FindPathByNameA(person->GetNarrowName().GetText())) : nullptr;
        // A bystander named panic1 flees along the path panic1; with no path of that name Flee is
        // still called, on a default-made name.
        person->mEscapePathName = path ? path->GetName() : BLWString();
        person->Flee();
    }
    // Without this the crowd would have its actions cleared and start its flight anew in every
    // step.
    mPanicFlee = false;
}

void EMission01::StepHighlightButtons() {
    if (!mSelectionHappened) return;
    mSelectionHappened = false;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The extinguisher goes first. If both are pending, the shears wait for another selection, and
    // the extinguisher wins again then if its phase is still on.
    if (mExtinguisherPending) {
        mExtinguisherPending = false;
        display->HighlightCommand("GetExtinguisher");
    } else if (mShearsPending) {
        mShearsPending = false;
        display->HighlightCommand("GetShears");
    } else {
        display->HighlightCommand(nullptr);
    }
}

void EMission01::StepWeather() {
    using missionkit::Weather;
    const float seconds = missionkit::StepSeconds();
    // The scene's weather is touched only in steps where the fade reports true.
    if (mRain.Step(seconds)) missionkit::SetWeatherIntensity(Weather::kRain, mRain.mCurrent);
    if (mStorm.Step(seconds)) missionkit::SetWeatherIntensity(Weather::kStorm, mStorm.mCurrent);
    if (mLightning.Step(seconds)) missionkit::SetWeatherIntensity(Weather::kLightning, mLightning.mCurrent);
}

// --- Result -------------------------------------------------------------------------------

int EMission01::CountStabilised(bool& victimStabilised) const {
    victimStabilised = false;
    int count = 0;
    for (int32_t id : mInjured) {
        EPerson* person = Resolve<EPerson>(id);
        // A person who no longer resolves counts as stabilised, so someone gone from the map does
        // not keep objective 06 open.
        if (person && !IsStable(person)) continue;
        ++count;
        if (id == mVictim) victimStabilised = true;
    }
    return count;
}

int EMission01::CheckResult() {
    // Nothing is judged before the opening flight has ended or during a cutscene; a death or a
    // fired fail timer waits until the cutscene is over.
    if (!mActive || mCutsceneState != kNoCutscene) return 0;
    EObjectiveList& objectives = GetObjectives();
    bool victimStabilised = false;
    const int count = CountStabilised(victimStabilised);
    // Runs once, when the victim is first found stable. Objective 06 may already be listed by
    // OnActionStart, hence its own flag.
    if (count > 0 && victimStabilised && !mHint06) {
        mHint06 = true;
        if (!mObjective06Added) {
            mObjective06Added = true;
            objectives.AddWithCounts(BLString("M01_OBJECTIVE_06"), 0, GetStatistic("Injured Persons"));
        }
        PlayHintVoice(u"HINT_M01_TUTORIAL_06");
        mObjective07Added = true;
        objectives.AddWithCounts(BLString("M01_OBJECTIVE_07"), 0, GetStatistic("Injured Persons"));
        if (EScene* scene = GetScene())
            for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
                auto* person = dynamic_cast<EPerson*>(n->value);
                if (person && (person->IsStretcherBearer() || (IsInjured(person) && IsStable(person))))
                    person->SetTutorialHighlight(true);
            }
        mBearerHighlightArmed = true;
    }
    const BLString six("M01_OBJECTIVE_06");
    objectives.SetCount(six, count);
    // A statistic of 1 with 2 injured at the start shows a total of 3. Completion below goes by
    // the size of mInjured instead.
    objectives.SetTotal(six, GetStatistic("Person injuries") + mInjuredAtStart);
    if (objectives.Find(six) && !objectives.IsDone(six) && count >= int(mInjured.size()))
        objectives.SetDone(six, true);

    // Tested ahead of the fail timer, so if both hold, the reason given is the death.
    if (GetStatistic("Dead Persons") > 0) {
        mFailReason = kSomebodyDied;
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
        return 2;
    }
    if (mFailTimerFired) {
        mFailReason = kCarLost;
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
        return 2;
    }
    const BLString eight("M01_OBJECTIVE_08");
    if (mObjective08Added && objectives.IsDone(eight)) {
        // Reached in every step while objective 08 is done; success is held back until the
        // achievement has left the screen.
        missionkit::AwardOnce(kSuccessAchievement);
        if (GetMissionScriptDisplay()->IsAchievementShowing()) return 0;
        GetMissionScriptDisplay()->SetMusicLevel(0.4f);
        return 1;
    }
    return 0;
}

// CheckResult sets mFailReason just before it returns 2; asked earlier, this gives UNKNOWN.
BLWString EMission01::GetFailureTextId() {
    switch (mFailReason) {
        case kCarLost: return BLWString(u"FAIL_M01_01");
        case kSomebodyDied: return BLWString(u"TOO_MANY_DIED");
    }
    return BLWString(u"UNKNOWN");
}

BLWString EMission01::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kCarLost: return BLWString(u"SUPERV_M01_FAIL01");
        case kSomebodyDied: return BLWString(u"SUPERV_M01_FAIL02");
    }
    return BLWString(u"UNKNOWN");
}

BLWString EMission01::GetSuccessSupervisorId(const EMissionScore& score) {
    // A score of 0.95 gets this mission's own line, 0.85 the one chosen by GetSupervisorResultId.
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M01_RES01");
    return GetSupervisorResultId(score.mScore);
}
