#pragma once
// The 2013 pack's fourth mission, the drilling site over the magma: after a flight over the
// site and its drill tower the player frees persons trapped under objects (a crane lifts
// what encloses them), lets a rescue dog find one more hidden person, treats and carries
// off the injured and fights the fires. Once enough injured are rescued the ground breaks
// open in a cutscene and a magma pool forms: while aggressive it burns the persons and
// vehicles in its arena and sets the lava objects around it alight again and again; two
// units cooling it without a break make it weak for a while. The survey percentage of the
// derrick window grows with four achievements; the player wins by confirming the pack's
// progress window once every objective is done in the magma phase.
//
// Set-up and the saved form live in EMission2013_04.cpp, the magma pool in
// EMission2013_04Pool.cpp, the cutscenes and timers in EMission2013_04Course.cpp, the
// rescue events and the result in EMission2013_04Events.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"

#include <cstdint>
#include <vector>

class EGenericObject;
class EPerson;
class EVehicle;

class EMission2013_04 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 19;
    static constexpr const char* kParameterFile = "missionq13_04.xml";
    static constexpr int kAchievement = 33;
    // Camera paths by their place in mCameraPaths.
    enum CameraPath : int { kPathIntro = 0, kPathDrillTower = 1, kPathPool = 2, kPathToPool = 3 };
    // mCutsceneState.
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kIntroFlight = 1,
        kDrillTowerFlight = 2,
        kPoolFlight = 3,
        kToPoolFlight = 4
    };
    // The area the aggressive pool harms is searched for these kinds (objects, vehicles,
    // persons), a rope lift's arena test for vehicles and persons only.
    static constexpr uint32_t kArenaMask = 26;
    static constexpr uint32_t kRopeLiftMask = 24;
    // Object flag of the persons kept hidden until they are freed.
    static constexpr uint32_t kFlagHiddenUntilFreed = 0x2000;
    // The path search of a unit that is to cool the pool stops this far from it.
    static constexpr float kCoolApproachRange = 1200.0f;

    EMission2013_04();
    ~EMission2013_04() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    void OnCameraPathStep(ESceneCamera* camera) override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A vehicle beyond the map's edge handed the person over.
    void OnPersonDelivered(EVehicle* vehicle, EPerson* person) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // Asked as a fire goes out: the first lava object that goes out on the aggressive pool
    // brings a hint.
    bool MayBeDestroyed(EGenericObject* object) override;
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnProgress2013Closed() override;
    bool MayShowObject(int32_t objectId) override;
    int GetScanValue(EGenericObject* object) override;
    bool GetPathTolerance(int targetId, float& distance) override;
    bool MayPlayDogSearchSound() override { return false; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow15(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnLoadLiftedByCrane(EGenericObject* load) override;
    bool MayCool(EGenericObject* unit, EGenericObject* target, int value) override;
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // ---- set-up ----
    void ReadParameters();
    void ClassifyMapObjects();
    void ChooseBlockedPersons();
    void SetupSupplyHints();
    // ---- the magma pool ----
    void UpdatePoolState();
    void UpdateAggressivePool();
    void RestartLowEffects();
    void SetPoolAmbience(bool hot, bool shown);
    void StartRandomEruption();
    // ---- the course ----
    void EndIntro();
    void StartPoolApproach();
    void StartMagmaSequence();
    void EndMagmaCutscene();
    void MakeRunawayFlee();
    // ---- objectives ----
    void AddObjectives();
    // The statistic "Injured Persons Blocked": the hurt still trapped under an object.
    int32_t GetTrappedInjured() const;

    // Shows or hides the effect objects of the list, starting or stopping their effects.
    static void ShowEffectObjects(const std::vector<int32_t>& ids, bool show);
    // The survey points grow and the derrick window shows them.
    void AddProgress(int32_t points);
    // The hint plays and its flag is set, once.
    static void HintOnce(bool& flag, const char16_t* id);
    // A random entry of a list by the program's rand (0 for an empty list).
    static size_t RandomIndex(size_t size);
    // The pool has begun and is aggressive.
    bool IsPoolAggressive() const { return mMagmaPhase && mPoolAggressive; }

    // ---- state, in declaration order ----
    std::vector<int32_t> mBlockedCandidateIds;
    int32_t mDogTargetId = -1;
    std::vector<int32_t> mBlockedPoolIds;
    std::vector<int32_t> mBlockedPersonIds;
    std::vector<int32_t> mMagmaObjectIds;
    std::vector<float> mMagmaIgniteTimers;
    int32_t mArenaId = -1;
    int32_t mMagmaPoolId = -1;
    std::vector<int32_t> mDelayedVehicleIds;
    int32_t mEarthCrackId = -1;
    std::vector<int32_t> mCoolerIds;
    std::vector<int32_t> mActionEffectIds[5];
    std::vector<int32_t> mLowEffectIds;
    std::vector<int32_t> mHighEffectIds;
    bool mSquadInjuredHintGiven = false;
    bool mWreckHintGiven = false;
    bool mSendDogDone = false;
    bool mLiftWithCraneDone = false;
    bool mCivilianCriticalHintGiven = false;
    bool mCoolingHintGiven = false;
    bool mMagmaDamageHintGiven = false;
    bool mVehicleLostHintGiven = false;
    bool mSquadBurnHintGiven = false;
    bool mLiftWithRopeDone = false;
    bool mFiresLessHintGiven = false;
    bool mFiresManyHintGiven = false;
    bool mFiresOutBonusGiven = false;
    bool mDerrickFireBonusGiven = false;
    bool mDogRescueBonusGiven = false;
    bool mRescueBonusGiven = false;
    bool mBlockedDoneMessageGiven = false;
    bool mSpareFlag = false;
    bool mFiresOutMessageGiven = false;
    bool mSpareFlag2 = false;
    std::vector<int32_t> mRunawayIds;
    float mCivilRunStart = 0.0f;
    float mCivilRunVarianzMin = 0.0f;
    float mCivilRunVarianzMax = 1.0f;
    int32_t mInjuredFirefighterCount = 0;
    int32_t mSupplyNumInjuredFireFighter = 0;
    int32_t mNumBurningObjectsLess = 0;
    int32_t mNumBurningObjectsMany = 0;
    bool mFireObjectiveAdded = false;
    bool mRescueHeliCalled = false;
    float mCoolingTime = 0.0f;
    float mTimeAggressiveToWeak = 0.0f;
    float mWeakTime = 0.0f;
    float mTimeWeakToAggressive = 0.0f;
    float mReservedTime = 0.0f;
    float mTimeMagmaCooling = 0.0f;
    float mTimeStartAction = 0.0f;
    float mIgniteCooldown = 0.0f;
    bool mSucceeded = false;
    int32_t mProgressPercent = 0;
    int32_t mNumTransportPersonsToStart = 0;
    bool mMagmaPhase = false;
    bool mPoolAggressive = false;
    int32_t mInjuredAtStart = 0;
    int32_t mNumBlocked = 0;
    int32_t mBlockedRemaining = 0;
    int32_t mBurningForDerrickProgress = 0;
    bool mAchievementPossible = true;
    int32_t mAchievementMaxBurning = 0;
    int32_t mFailReason = 0;
    bool mFailCivilianDied = false;
    bool mFailSquadDied = false;
    bool mFailNoAmbulance = false;
    bool mFailNoMedics = false;
    bool mFailNoTechVehicle = false;
    bool mFailTooManyFires = false;
    bool mFailTooManyInjured = false;
    int32_t mFailMaxBurning = 1000;
    int32_t mFailMaxInjuredPersons = 0;
    int32_t mCutsceneState = kNoCutscene;
    EMissionCameraFlight mCameraPaths[4];
    float mShakeStartTime = 0.0f;
    float mShakeDuration = 0.1f;
    float mShakePower = 20.0f;
};
