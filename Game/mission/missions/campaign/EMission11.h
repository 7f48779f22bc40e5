#pragma once
// Campaign mission 11, a street of houses in a storm: burning fuel puddles in the rain, a
// person trapped at the window of a burning house, barricades before that house that a
// crane truck or a wheel loader must move, persons trapped under objects, a house at the
// end of the street that must not catch fire, and a television crew with its cars. The
// player puts out every fire, frees the trapped and cares for every injured person; the
// mission is lost when a needed kind of vehicle is gone for good, when the last healers,
// stretcher bearers or firefighters are hurt, when the end house burns or too many die.
// The weather runs its own course: rain that stops, comes back once the puddles are out,
// stops again and gives way to sunshine.
//
// Set-up, the result, the cutscenes, the weather and the timers live in EMission11.cpp,
// the hooks (hints, reserves, the window person, barricades, freed persons) in
// EMission11Events.cpp, the saved form in EMission11Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <map>
#include <vector>

class EArchive;

class EMission11 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 11;
    static constexpr const char* kParameterFile = "mission11.xml";

    // Failure reasons, in the order the result check tests them.
    enum FailReason : int32_t {
        kNotFailed = 0,
        kCraneTruckGone = 1,
        kLoaderGone = 2,
        kFireEnginesGone = 3,
        kEquipmentTruckGone = 4,
        kEndHouseBurning = 5,
        kNoHealers = 6,
        kNoStretcherBearers = 7,
        kNoFirefighters = 8,
        kTooManyDied = 9,
    };
    // The weather's states.
    enum WeatherState : int32_t { kSteady = 0, kRainFadingIn, kRaining, kRainFadingOut, kSunBrightening };
    // Which camera flight ends next.
    enum CameraStage : int32_t { kNoFlight = 0, kOpeningFlight = 1, kExplosionMove = 2 };

    // Object flags: carried by a wheel loader, lifted by a crane, not selectable, blocked.
    static constexpr uint32_t kFlagCarryable = 0x8000u;
    static constexpr uint32_t kFlagRecoverable = 0x800u;
    static constexpr uint32_t kFlagNotSelectable = 0x40000000u;
    static constexpr uint32_t kFlagBlocked = 0x80000000u;
    // Vehicle type codes the mission counts or brings in.
    static constexpr int32_t kCraneTruck = 1;
    static constexpr int32_t kEquipmentTruck = 7;
    static constexpr int32_t kFireEngine = 8;
    static constexpr int32_t kRescueHelicopter = 22;
    static constexpr int32_t kWheelLoader = 100;
    static constexpr int32_t kLoaderTransporter = 101;
    static constexpr int32_t kHoseTruck = 200;
    static constexpr int kDogAchievement = 7;

    EMission11();
    ~EMission11() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    // A crane starting to set its load down: which load (the ending drop tells only where).
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayExplode(EGenericObject* object) override;
    bool MayIgnite(EGenericObject* object, EFireObject* fire) override;
    // Asked when a fire is about to go out: the rain may come back.
    bool MayBeDestroyed(EGenericObject* object) override;
    // A vehicle has become defective: the answer names its smoke (empty: the usual one).
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    // A healthy person has just been hurt, with the injury's reason.
    void OnPersonInjuredBy(EPerson* person, int reason) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // An object exploded or burnt out.
    void OnBurntOut(EGenericObject* object) override;
    // A trapped person freed: by a crane lifting its load (both names the program uses),
    // or by its load being picked up.
    void OnEnclosedPersonFreed(EPerson* person) override { MarkPersonFound(person); }
    void OnEnclosedPersonLetDown(EPerson* person) override { MarkPersonFound(person); }
    void OnEnclosedPersonLoaded(EPerson* person) override { MarkPersonFound(person); }
    // A jump onto a jump pad always kills here.
    bool IsJumpPadOptionSet(EPerson* /*person*/, EGenericObject* /*pad*/) override { return true; }
    // A rescue dog (its identifier) barked at a person.
    void OnRoleEvent(int value, EGenericObject* object) override;
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // ---- own steps ----
    void SetBarricadeLock(bool lock);
    void RemoveBarricadeAreas();
    bool IsBarricadeInCheckArea();
    void LetWindowPersonFlee();
    void LetWindowPersonJump();
    void StartOpeningFlight();
    void EndOpeningFlight();
    void AddObjectives();
    void StartExplosionCutscene();
    void StartSlowMotion();
    void EndExplosionCutscene();
    void StartSunshine();

    // ---- filed actors ----
    std::vector<int32_t> mPuddleFireObjectIDs;
    std::vector<int32_t> mPersonIds;
    std::vector<int32_t> mLoaderBarricadeIds;
    std::vector<int32_t> mCraneBarricadeIds;
    std::vector<int32_t> mTvCarIds;
    std::vector<int32_t> mTvCrewIds;
    std::vector<int32_t> mTreeWarningIds;
    int32_t mWindowPersonId = -1;
    int32_t mWindowHouseId = -1;
    int32_t mHouseWarningId = -1;
    int32_t mHouseEndId = -1;
    int32_t mBarricadeAreaId = -1;
    int32_t mTempBlockadeId = -1;
    int32_t mBarricadeCheckAreaId = -1;
    int32_t mTvTargetId = -1;
    int32_t mEscapePathId = -1;
    // ---- parameters ("mission11.xml") and state ----
    float mHint03Time = 420.0f;
    float mHint12Time = 30.0f;
    float mHint13Time = 60.0f;
    float mHint14Time = 120.0f;
    float mHint15Time = 90.0f;
    float mHint16Time = 60.0f;
    float mTimeStopRainAfterStart = 120.0f;
    float mTimeStopRainAfterPuddleFireExtinguished = 120.0f;
    float mTimeStartSunshineAfterRainHasStopped = 5.0f;
    // Saved; nothing reads or sets it.
    float mSpareTime = 30.0f;
    float mTimeStartRaining = 10.0f;
    float mTimeStopRaining = 10.0f;
    float mWeatherStateStart = 0.0f;
    int32_t mWeatherState = kSteady;
    bool mRainRestarted = false;
    float mTimeStartSunshine = 120.0f;
    float mSunStartIntensity = 0.2f;
    float mFinalSunIntensity = 1.0f;
    bool mNewUnitHintGiven = false;
    bool mSquadFireInjuryHintGiven = false;
    bool mWreckHintGiven = false;
    bool mSquadInjuryHintGiven = false;
    bool mHouseBurningHintGiven = false;
    bool mBasketRescueDone = false;
    bool mSpareFlag1 = false;
    bool mJumpHintGiven = false;
    bool mHouseExtinguishedDone = false;
    bool mHouseWarningHintGiven = false;
    bool mTreeWarningHintGiven = false;
    bool mTvCarDefectHintGiven = false;
    bool mTvCarExplosionHintGiven = false;
    bool mPuddleExtinguishOrdered = false;
    bool mSpareFlag2 = false;
    bool mEnclosedLiftOrdered = false;
    bool mBarricadeHint15Done = false;
    bool mBarricadeHint16Done = false;
    bool mDyingCivilHintGiven = false;
    bool mCivilDeathsHintGiven = false;
    bool mMedicSupplyHintGiven = false;
    // Not saved: the hint may play once more after a load.
    bool mCraneWreckHintGiven = false;
    bool mRescueHeliCalled = false;
    int32_t mSupplyCountDoctorsPart2 = 4;
    int32_t mSupplyCountDoctorsPart1 = 2;
    int32_t mSupplyCountParamedicTeamsPart2 = 4;
    int32_t mSupplyCountParamedicTeamsPart1 = 2;
    int32_t mSupplyCountBKF = 2;
    int32_t mSupplyCountRL = 1;
    int32_t mSupplyCountTLF = 2;
    int32_t mSupplyCountRW = 1;
    bool mCraneTruckLost = false;
    bool mLoaderLost = false;
    bool mLastFireEngineLost = false;
    bool mEquipmentTruckLost = false;
    bool mHoseTruckHintGiven = false;
    bool mFireEngineHintGiven = false;
    int32_t mSupplyCountFirefighterToPlayHint = 3;
    int32_t mSupplyCountFirefighterToCallSupply = 6;
    int32_t mFailReason = kNotFailed;
    // The result check runs only once the objectives were added.
    bool mObjectivesShown = false;
    int32_t mInjuredAtStart = 0;
    int32_t mFailedNumDeadPersons = 9;
    int32_t mResultDeadPeople = 6;
    int32_t mResultBurntHouses = 4;
    int32_t mCameraStage = kNoFlight;
    float mCutSceneMissionStartCamSpeed = 5.0f; // metres per second
    float mCutSceneMissionStartWaitOnStart = 2.0f;
    float mCutSceneExplosionTransitionTime = 1.0f;
    float mSavedGameSpeed = -1.0f;
    float mSlowMoGameSpeed = 0.3f;
    float mCutSceneExplosionSlowMoDuration = 2.0f;
    // Saved; read by nothing.
    bool mDogHandlerUnlinked = false;
    // One flag per barricade: set down by the loader or the crane.
    std::vector<bool> mLoaderBarricadesDropped;
    std::vector<bool> mCraneBarricadesDropped;
    bool mBarricadesCleared = false;
    bool mWindowPersonGone = false;
    // One flag per trapped person: freed.
    std::vector<bool> mPersonsFound;
    // The units of each role on the map not yet injured (a person may count in several).
    int32_t mDoctorsLeft = 0;
    int32_t mStretcherBearersLeft = 0;
    int32_t mFirefightersLeft = 0;
    int32_t mDeadCivilsForHint18 = 4;
    bool mTvCarExploded = false;
    int32_t mDogFoundCount = 0;
    float mTimeToFindPersons = 120.0f;
    std::vector<int32_t> mDogFoundIds;
    // Saved, not otherwise used.
    int32_t mPuddleFireObjectsBurnsAtStart = 1;
    // Time within the sun fade of the last change (not saved).
    float mLastSunUpdate = 0.0f;
    // Per crane truck (identifier) the load its running drop sets down (not saved: a drop
    // cut by a load ends with nothing in the hook either).
    std::map<int32_t, int32_t> mCraneDropLoads;
    // Per wheel loader the objects in its bucket as its drop began: the drop itself tells
    // only how many it laid down (not saved, as the crane's).
    std::map<int32_t, std::vector<int32_t>> mLoaderDropLoads;

private:
    void ReadParameters();
    void FileActors();
    void FilePuddles();
    // The game time in seconds (0 without a game).
    static float GameTime();
    // The weather course after the base step.
    void UpdateWeather();
    // The flag set and the hint played, unless the flag was set already.
    void HintOnce(bool& flag, const char16_t* id);
    void HintOnce(bool& flag, const char16_t* id, float musicLevel);
    void MarkPersonFound(EPerson* person);
    // The barricade's flag set when it is listed (the first matching entry).
    static void MarkDropped(const std::vector<int32_t>& ids, std::vector<bool>& flags, int32_t id);
    // Counts of the persons, in order, whose flags are still false.
    static int CountFalse(const std::vector<bool>& flags);
};
