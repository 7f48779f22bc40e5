#pragma once
// Campaign mission 01, the guided first call: a storm dies down, three squad vehicles
// drive in, a car burns beside an injured person. Spoken hints lead the player from the
// vehicles to the extinguisher, the medic, the stretcher and the ambulance; once the car
// is out and the victim away, a cross falls from a building onto a parked car with a
// cameraman inside, bystanders panic, and the player cuts the wreck open. A car that
// burns too long explodes and the mission fails soon after; any death fails it at once.
//
// Set-up, the step and the result live in EMission01.cpp, the hooks, timers and
// cutscenes in EMission01Events.cpp, the saved form in EMission01Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <vector>

class EMission01 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 1;
    static constexpr const char* kParameterFile = "mission01.xml";

    // Cutscene states.
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kCrossFirst = 3,
        kCrossLast = 8,
        kExplosionMove = 9,
        kExplosionDone = 10
    };
    // Fail reasons.
    enum FailReason : int32_t { kNotFailed = 0, kCarLost = 1, kSomebodyDied = 2 };
    // The achievements the mission gives.
    static constexpr int kFastExtinguishAchievement = 0;
    static constexpr int kSuccessAchievement = 12;

    EMission01();
    ~EMission01() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* /*vehicle*/) override {}
    void OnPersonInjured(EPerson* /*person*/) override {}
    void OnVehicleSpawned(EVehicle* /*vehicle*/, const char* /*pathName*/) override {}
    bool MayExplode(EGenericObject* object) override;
    bool MayBeDestroyed(EGenericObject* object) override;
    bool OnSelect(EGenericObject* object) override;
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnObjectLoaded(EGenericObject* object) override;
    void OnCrewMemberAdded(EPerson* person, EVehicle* vehicle) override;
    bool IsPlacementOptionSet() override { return true; }
    void OnMapLoaded() override;
    void AfterLoad() override {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The opening flight and the two scripted cutscenes.
    void StartOpeningFlight();
    void StartCrossCutscene();
    void StartExplosionCutscene();

    // ---- parameters ("mission01.xml") ----
    float mAchievementTime = 30.0f;
    float mHint04Time = 180.0f;
    float mHint05Time = 240.0f;
    float mHint07Time = 240.0f;
    float mCutscene01ActivateTime = 2.0f;
    float mCutscene01WaitingTime = 3.0f;
    float mMissionFail01Time = 2.0f;
    float mCutscene01CameraSpeed = 5.0f; // metres per second
    float mExplosionTransitionTime = 5.0f;
    float mExplosionTime = 5.0f;
    float mCrossTransition[6] = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    float mCrossDuration[6] = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    float mCrossDustEffectsTime = 3.0f;
    float mCrossCarReplaceTime = 4.0f;
    float mRainDuration = 90.0f;
    float mStormDuration = 60.0f;
    float mFlashDuration = 40.0f;
    float mStopPanicAfter = 4.0f;

    // ---- filed actors (-1 until found) ----
    int32_t mBurningCar = -1;
    int32_t mCarEnter = -1;
    int32_t mCarSmash = -1;
    int32_t mCarSlice = -1;
    int32_t mSmallAmbulance = -1;
    int32_t mAmbulance = -1;
    int32_t mFireEngine = -1;
    int32_t mVictim = -1;
    int32_t mCameraman = -1;
    int32_t mCameramanPath = -1;
    int32_t mCrashSoundPoint = -1;
    std::vector<int32_t> mInjured;
    std::vector<int32_t> mPanic;

    // ---- state ----
    bool mActive = false;
    int32_t mFailReason = kNotFailed;
    int32_t mCutsceneState = kNoCutscene;
    bool mOpeningRunning = false, mExplosionStarted = false, mCrossStarted = false, mCrossJustEnded = false;
    int32_t mVehiclesToArrive = 0;
    bool mVehicleEmptied[3] = {false, false, false};
    int32_t mInjuredAtStart = 0;
    VisVector_cl mWreckPosition{0, 0, 0, 1};
    bool mCarSwapped = false, mPanicStarted = false, mPanicFlee = false, mVictimDelivered = false,
         mCarExtinguished = false;
    bool mAchievementWindowOpen = true;
    // What was given or done once.
    // The two "once" flags of the spoken reminders take the saved form's two spare places.
    bool mExtinguishGiven = false, mShearsGiven = false, mHint04Played = false, mHint05Played = false,
         mFailTimerFired = false, mAllArrived = false, mHint02 = false, mHint03 = false,
         mExtinguisherTaken = false, mHint05 = false, mHint06 = false, mHint07 = false, mHint08 = false,
         mCuttingHint = false;
    bool mObjective01Done = false, mObjective03Added = false, mObjective06Added = false,
         mObjective07Added = false, mObjective08Added = false, mObjective05Done = false,
         mTreatmentStarted = false, mBearerHighlightArmed = false;
    // Command-bar highlighting (not saved).
    bool mSelectionHappened = false, mExtinguisherPhase = false, mExtinguisherPending = false,
         mShearsPhase = false, mShearsPending = false;
    // Rain, storm (the dust layer), lightning.
    missionkit::LayerFade mRain, mStorm, mLightning;

private:
    void ReadParameters();
    void FileVehicle(EVehicle* vehicle);
    void StepWeather();
    void StepHighlightButtons();
    void StepPanicFlight();
    int CountStabilised(bool& victimStabilised) const;
    void CrossStrikes();
    void DustEffects();
    void ReplaceCar();
    void EndScriptedCutscene(bool cross);
    void StartCrossTimer(int step);
    void StartCrossMove(int step);
    void GiveExtinguisherPhase();
    void AddObjective03();
    void HighlightFirefighters(bool on);
    void Highlight(int32_t id, bool on);
    bool IsSquadVehicle(int32_t id) const;
};
