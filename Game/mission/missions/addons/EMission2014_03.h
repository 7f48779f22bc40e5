#pragma once
// The 2014 pack's third mission, the meteor shower: houses burn, fires jump along chains
// of sparks from one object to the next, and persons lie trapped under debris until a
// crane lifts it. Part way through a second meteor is announced: a supervisor warning,
// a countdown on the navigator and three warning hints; then a cutscene shows it coming
// down on the marked area "meteor_block", which must be empty when it strikes, after
// which the area is barred and new fires start. The player frees the trapped, cares for
// the injured and puts out every fire without losing a civilian or a unit member,
// without too many burning houses and without too many defective squad vehicles, and
// wins by confirming the pack's progress window.
//
// Set-up lives in EMission2014_03.cpp, the timed meteor sequence and its cutscenes in
// EMission2014_03Course.cpp, the events and the result in EMission2014_03Events.cpp and
// the saved form in EMission2014_03Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/EMissionObjectGroupList.h"

#include <cstdint>
#include <vector>

class EGenericObject;
class EPerson;
class EVehicle;

class EMission2014_03 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 23;
    static constexpr const char* kParameterFile = "missionq14_03.xml";
    // Won without any person's life falling to a tenth.
    static constexpr int kAchievement = 40;
    // Object flag of what stays out of sight until the mission shows it (the trapped
    // persons, the second stage).
    static constexpr uint32_t kFlagHiddenUntilShown = 0x2000;
    // The strike searches its area for vehicles and persons.
    static constexpr uint32_t kStrikeMask = 24;
    static constexpr float kStrikeDamage = 100000.0f;
    // Reinforcement types the mission calls itself.
    static constexpr int32_t kRescueVehicleType = 7;
    static constexpr int32_t kRescueHelicopterType = 22;
    // The closing integer of the saved form.
    static constexpr int32_t kSaveEnd = 123456789;
    // mCameraPaths by place, and mCutsceneState.
    enum CameraPath : int { kPathOpening = 0, kPathApproach = 1, kPathCloseUp = 2 };
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kApproachFlight = 2,
        kCloseUpFlight = 3
    };

    EMission2014_03();
    ~EMission2014_03() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override { return GetFailList().GetRaisedReason(); }
    BLWString GetFailureSupervisorId() override { return GetFailList().GetRaisedSupervisorId(); }
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    // The opening flight looks along its course; the meteor flights take the rotations
    // stored at their camera locations.
    bool IsCameraPathHeld() override { return mCutsceneState != kOpeningFlight; }
    int OnActionStart(const char* action, EActionInfo* info) override;
    void OnCutsceneEnded() override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // A fire is about to go out (or a vehicle's health fell below zero): a spark chain
    // started by that object breaks.
    bool MayBeDestroyed(EGenericObject* object) override;
    // A vehicle became defective: the supply list, the squad's losses; the default
    // effect stays.
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnProgress2014Closed() override { mSucceeded = true; }
    // The vehicles named "wave2" never come into the game.
    bool MayShowObject(int32_t objectId) override;
    void CollectRadarSpecials(std::vector<EGenericObject*>& objects) override;
    bool MayPlayDogSearchSound() override { return false; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnLoadLiftedByCrane(EGenericObject* load) override;
    void OnMapLoaded() override;
    // The game has started: the objectives.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // After a load: the warning marker's effect again, and a flight that was running
    // flies again (the camera's flight is not saved).
    void OnSaveLoaded() override;

    // ---- set-up ----
    void ReadParameters();
    void ClassifyMapObjects();
    void SelectBlockedPersons();
    void SetupSupplyHints();
    void StartOpeningCutscene();
    // ---- the course ----
    void EndOpeningCutscene();
    void GiveMeteorWarning();
    void StartMeteorApproachFlight();
    void OnMeteorApproachEnd();
    void StartMeteorCloseUpFlight();
    void StrikeMeteor();
    void EndMeteorCutscene();
    // The navigator's countdown field for the seconds left ("%02d:%02d").
    static void ShowCountdown(float seconds);
    // ---- objectives and spark groups ----
    void SetupObjectives();
    // The group's chain starts: its timer runs for its delay and its sparks show.
    void StartSparkGroup(EMissionObjectGroup& group);

    // ---- state, in declaration order ----
    EMissionCameraFlight mCameraPaths[3];
    float mShakeDuration = 0.1f;
    float mShakeStrength = 10.0f;
    int32_t mCutsceneState = kNoCutscene;
    bool mMeteorApproachStarted = false;
    bool mMeteorWarningGiven = false;
    bool mMeteorStruck = false;
    bool mNoPersonCritical = true;
    std::vector<int32_t> mWaveOneIds;
    std::vector<int32_t> mWaveTwoIds;
    std::vector<int32_t> mStageOneIds;
    std::vector<int32_t> mStageTwoIds;
    int32_t mMeteorWarningId = -1;
    int32_t mMeteorImpactId = -1;
    int32_t mMeteorSmokeId = -1;
    int32_t mMeteorBlockId = -1;
    int32_t mMeteorBlockAreaId = -1;
    std::vector<int32_t> mFireStarterIds;
    EMissionObjectGroupList mSparkGroups;
    std::vector<int32_t> mRecoverableAIds;
    std::vector<int32_t> mRecoverableBIds;
    std::vector<int32_t> mRecoverableCIds;
    int32_t mNumBlockedPersonsA = 1;
    int32_t mNumBlockedPersonsB = 1;
    int32_t mNumBlockedPersonsC = 1;
    int32_t mHint02BurningHouses = 1;
    int32_t mHint03BurningHouses = 2;
    int32_t mMaxBurningHouses = 3;
    int32_t mInitialInjured = 0;
    int32_t mBlockedRemaining = 0;
    int32_t mBlockedTotal = 0;
    bool mFireWarningGiven = false;
    bool mSparkHintGiven = false;
    float mMeteorCountdown = 0.0f;
    int32_t mInjuredFirefighters = 0;
    int32_t mSupplyInjuredFF = 0;
    int32_t mSquadCarsLost = 0;
    int32_t mMaxSquadCarsLost = 1;
    bool mSucceeded = false;
    bool mWaveTwoReleased = false;
    bool mObjectivesSet = false;
};
