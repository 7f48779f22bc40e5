#pragma once
// Campaign mission 10, the valley below the dam, told in two scenes. In the first the
// units search a snow field and a field of debris with dogs for hidden victims, fight
// fires and deal with a chemical accident: an acid tank leaks into a pool that
// contaminates and harms whoever stands in it, puddles bubble and a valve stops the
// flow. Once the debris is cleared and the snow victims are found the dam cracks in
// three growing stages, breaks in a cutscene that throws its loose parts, and the flood
// wave sweeps the valley. In the second scene a house collapses (who is still inside
// dies), drowning victims float in the water and in a diver zone, and boats and divers
// must bring them ashore; once the diver zone is empty a countdown runs to a snow slide
// that loses the mission if it is still running. Reserve units come when units of a
// kind are lost.
//
// Set-up and the result live in EMission10.cpp, the timed course, the hints and the
// cutscenes in EMission10Course.cpp, the chemicals, the dam, the flood, the collapse and
// the action hooks in EMission10Events.cpp, the saved form in EMission10Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <utility>
#include <vector>

class ELiquid;

class EMission10 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 10;
    static constexpr const char* kParameterFile = "mission10.xml";
    static constexpr int kAchievement = 10;

    enum FailState : int32_t {
        kNotFailed = 0,
        kTooManyDiedFirstScene = 1,
        kTooManyDiedSecondScene = 2,
        kSnowslideEnded = 3,
        kCaughtByFlood = 4
    };
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kDamCameraMove = 2,
        kDamCutscene = 3,
        kHouseCameraMove = 4,
        kHouseCollapse = 5,
        kSnowslideCameraMove = 6,
        kSnowslide = 7
    };
    // Object flags the mission reads or changes.
    static constexpr uint32_t kFlagUsable = 0x4u;
    static constexpr uint32_t kFlagCoolable = 0x80u;
    static constexpr uint32_t kFlagSecondSceneMark = 0x1000u;
    static constexpr uint32_t kFlagHidden = 0x2000u;
    static constexpr uint32_t kFlagHousePerson = 0x1000000u;
    // The kinds of actor a zone's refresh lists: objects, vehicles, persons.
    static constexpr uint32_t kZoneMask = 26u;
    static constexpr int32_t kChemical = 1;
    // Vehicle types the mission counts, brings in or spares.
    static constexpr int32_t kBoatType = 12;
    static constexpr int32_t kFloodProofType = 10;
    static constexpr int32_t kEquipmentTruckType = 7;
    // The program accumulators start so high that the first emitter comes at once.
    static constexpr float kAccumulatorStart = 10000.0f;

    using IdList = std::vector<int32_t>;
    using StepList = std::vector<std::pair<int32_t, int32_t>>;
    using FlagList = std::vector<std::pair<int32_t, bool>>;
    using RateList = std::vector<std::pair<int32_t, float>>;

    EMission10();
    ~EMission10() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                         const VisVector_cl& pointB, float force) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A dog found a hidden person.
    void OnObjectFound(EGenericObject* object) override;
    void OnPersonUnloadedFromBoat(EPerson* person) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // A person freed by lifting what lay on it.
    void OnEnclosedPersonFreed(EPerson* person) override;
    void OnPersonContaminated(EPerson* person, int kind) override;
    void OnPersonDecontaminated(EPerson* person, int kind) override;
    // The second wave's equipment trucks come with four divers.
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    // A use action has ended: the valve.
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    void OnMapLoaded() override;
    // The mission has started: its objectives.
    void AfterLoad() override { SetupObjectives(); }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void SetupObjectives();

    // ---- parameters ("mission10.xml") ----
    float mHint02Time = 120.0f;
    float mHint03Time = 90.0f;
    float mHint04Time = 120.0f;
    float mHint07Time1 = 60.0f, mHint07Time2 = 60.0f;
    float mHint09Time1 = 100.0f, mHint09Time2 = 60.0f;
    float mHint10Time1 = 20.0f, mHint10Time2 = 60.0f;
    float mHint14Time1 = 60.0f, mHint14Time2 = 90.0f;
    float mHint19Time = 30.0f;
    float mDamCutsceneTime = 180.0f;
    float mHint20Delay = 150.0f;
    float mHint22Time = 60.0f, mHint23Time = 30.0f;
    float mCollapsingBuildingTime = 180.0f;
    float mHint24Delay = 150.0f;
    float mHint25Time = 90.0f, mHint27Time = 60.0f;
    float mMissionEndTime = 240.0f;
    float mHint29Delay = 60.0f;
    float mHint30Delay = 180.0f;
    float mDamEffect2Time = 180.0f, mDamEffect3Time = 180.0f;
    bool mSquadInjuredHintGiven = false;
    bool mVehicleWreckedHintGiven = false;
    bool mChemicalZoneHintGiven = false;
    bool mAcidHintTimerStarted = false;
    bool mContaminationHintGiven = false;
    bool mSnowVictimHintGiven = false;
    // Wrecked vehicles of a kind before a reserve of that kind comes.
    int32_t mSupplyCountNef = 2, mSupplyCountRtw = 2, mSupplyCountRw = 1, mSupplyCountTlf = 1,
            mSupplyCountDekonp = 1, mSupplyCountBkf = 1, mSupplyCountBh = 1;
    bool mMedicalSupplyDone = false;
    bool mDogSupplyDone = false;
    // Injured squad persons of a kind before a reserve comes.
    int32_t mSupplyCountDoctors1 = 2, mSupplyCountDoctors2 = 3, mSupplyCountParamedicTeams1 = 2,
            mSupplyCountParamedicTeams2 = 3, mSupplyCountDogLeaders1 = 1, mSupplyCountDogLeaders2 = 2,
            mSupplyCountDogs = 1, mSupplyCountFirefighters = 4, mSupplyCountAbcFirefighters1 = 3,
            mSupplyCountAbcFirefighters2 = 2, mSupplyCountEngineers = 2, mSupplyCountPolicemen = 4;
    bool mRwSupplyDone = false;
    bool mDekonSupplyDone = false;
    int32_t mFailState = kNotFailed;
    int32_t mMaxDeadCivilians = 6;
    int32_t mMaxDeadSquads = 6;
    int32_t mCutsceneState = kNoCutscene;
    float mIntroCameraSpeed = 500.0f; // world units per second
    float mDamCameraTransitionTime = 5.0f;
    float mDamCutsceneLength = 5.0f;
    float mPhysicsPush1Time = 1.0f, mPhysicsPush2Time = 3.0f;
    float mHouseCameraTransitionTime = 5.0f;
    float mHouseCutsceneLength = 8.0f;
    float mSnowslideCameraTransitionTime = 5.0f;
    float mSnowslideCutsceneLength = 8.0f; // read and saved only
    bool mHouseCollapsing = false;
    bool mHouseCollapseDone = false;
    bool mDamCutsceneStarted = false;
    bool mDogUnlinked = false;
    bool mExtinguishUsed = false;
    bool mSnowVictimFound = false;
    bool mDebrisVictimFound = false;
    bool mDecontaminationDone = false;
    bool mAcidTargeted = false;
    bool mEvacuationStarted = false;
    bool mDrowningVictimRescued = false;
    bool mDiveUsed = false;
    bool mResultChecked = false;
    bool mValveClosed = false;
    bool mAcidPoolDrained = false;
    bool mSecondScene = false;
    bool mDamStageThreeDone = false;
    bool mDamEffect2Running = false, mDamEffect3Running = false, mDamEffect4Running = false;
    bool mFloodRising = false;
    bool mLoopSoundsStarted = false;
    bool mSceneChangeRunning = false;
    bool mMissionTimeOver = false;
    bool mDebrisCleared = false;
    bool mDamBreakStarted = false;
    bool mSnowslideRunning = false;
    bool mDiverVictimsDone = false;
    bool mBaselinePending = false;
    bool mBaselineTaken = false;
    int32_t mContaminatedCount = 0;
    int32_t mDecontaminatedCount = 0;
    int32_t mSnowVictimCount = 0;
    int32_t mSnowVictimsFound = 0;
    int32_t mSpareCount = 0; // saved, never changed
    int32_t mHouseCollapseStep = 0;
    int32_t mInitialInjured = 0;
    int32_t mSecondSceneBaseline = 0;
    int32_t mArrivedSecondVehicles = 0;
    int32_t mCollapseInjuredCount = 0;
    int32_t mSnowslideStep = 0;
    int32_t mFloodDeaths = 0;
    int32_t mBaselineCountdown = 0;
    float mEnergyPercent = 10.0f;
    float mFleeHealthPercent = 80.0f;
    float mAcidTankUseTime = 10.0f;
    float mBubbleStopInterval = 1.5f;
    float mDamEffect2Interval = 0.0f, mDamEffect3Interval = 0.0f, mDamEffect4Interval = 0.0f;
    float mHousePartInterval = 1.0f;
    float mHousePartTimer = 100000.0f;
    float mSnowslideTimer = 100000.0f;
    float mSnowslideInterval = 1.0f;
    float mDamObjectsForce = 32000.0f;
    BLString mDiverZoneTerrain;
    BLString mDiverVictimZoneTerrain;
    int32_t mChemicalZoneId = -1;
    int32_t mAcidPoolZoneId = -1;
    int32_t mValveId = -1;
    int32_t mDamHouseId = -1;
    int32_t mDestroyedHouseId = -1;
    int32_t mAcidTankId = -1;
    int32_t mFloodSoundId = -1, mAcidSoundId = -1, mDamLightSoundId = -1, mDamMiddleSoundId = -1,
            mDamHeavySoundId = -1;
    IdList mContamObjectIds, mChemicalFloodIds, mPuddleIds, mCoolerIds, mChemicalLiquidIds,
        mSaveSpotLiquidIds, mBuildingPersonIds, mPhysicsGroup1Ids, mPhysicsGroup2Ids, mTargetStoneIds,
        mSpareIds, mDrowningVictimIds, mDiverVictimIds, mSplashIds, mSecondVehicleIds, mDebrisIds;
    StepList mHousePartIds, mHouseEffectIds;
    FlagList mDamEffect1Ids, mDamEffect2Ids, mDamEffect3Ids, mDamEffect4Ids;
    StepList mSnowslideEffectIds;
    RateList mSuspendedLifeLoss;

    // What the original kept for the whole program: the dam stages', the puddles' clocks
    // and the way the save-spot water moves. Kept per mission here, as at program start,
    // so that one run of the mission cannot change the next; not saved.
    float mDamEffect2Clock = kAccumulatorStart;
    float mDamEffect3Clock = kAccumulatorStart;
    float mDamEffect4Clock = kAccumulatorStart;
    float mPuddleClock = kAccumulatorStart;
    bool mWaterRising = true;

private:
    void ReadParameters();
    void FileActors();
    void FileObject(EGenericObject* object);
    void OpenWaterZones(bool open);
    void SwitchFloodLiquids(bool on);
    void StartOpeningFlight();
    void StartLoopingSounds();
    void Timer(const char* name, float seconds);
    void Reserve(const char16_t* hint, int32_t type);
    // Per step.
    void ContaminateChemicalZone();
    void UpdateAcidPoolZone();
    void StopPuddleEffects();
    void CoolAcidPool();
    void RunHouseCollapse();
    // Stage 2, 3 or 4 of the dam's effects.
    void RunDamEffect(int stage);
    void RaiseSaveSpotWater();
    void RunSnowslide();
    void CheckDiverVictims();
    void CheckDamBreak();
    // Timers.
    void ThrowDamObjects(const IdList& objects);
    void BeginDamCutscene();
    void EndDamCutscene();
    void BeginHouseCutscene();
    void EndHouseCutscene();
    void BeginSnowslideCutscene();
    void EndSnowslideCutscene();
    void KillHousePersons();
    void ChangeScene();
    void ApplyFloodWave();
    void ReplaceSceneOne();
    void ExtinguishLastFire(EGenericObject* object);
    void ResetVehicleBases();
    void UnlockAchievement();
    // The mission-wide radar picture of the valley.
    void SetRadarPicture(const char16_t* file);
    void ShowSaveSpotWater(bool shown);
    void StopSound(int32_t& handle);
    void RestartLoopingSounds();
};
