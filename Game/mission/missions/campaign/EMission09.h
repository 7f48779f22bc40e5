#pragma once
// Campaign mission 09, the harbour in the rain: radioactive clouds drift from a ship along
// fixed routes through the district and contaminate everyone they reach; three persons
// jump from the ship and must be fished out by boat; a lorry loses control, runs over
// whoever is in its way, crashes into a house and explodes; civil cars caught in a cloud
// may stop and let a contaminated driver out. The player decontaminates everyone, rescues
// the ship's persons, sees to the injured and puts out every fire; the mission is lost when
// too many die, too many houses burn at once or too many persons are contaminated.
//
// Set-up, the result and the opening flight live in EMission09.cpp, the step, the clouds
// and the course of events in EMission09Events.cpp, the hints, reserves and unit hooks in
// EMission09Units.cpp, the saved form in EMission09Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <map>
#include <vector>

class EPerson;
class EVehicle;
class EVirtualObject;
class VisVector_cl;

// The persons a boat has picked up and not yet set ashore.
struct EMission09BoatLoad {
    int32_t mBoatId = -1;
    int32_t mCount = 0;
};

class EMission09 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 9;
    static constexpr const char* kParameterFile = "mission09.xml";
    static constexpr int kClouds = 6;
    // The last route section of each cloud.
    static const int32_t kLastSection[kClouds];

    enum FailReason : int32_t { kNotFailed = 0, kTooManyDied = 1, kTooManyFires = 2, kRadiation = 3 };
    // 0 none, 1 opening flight, 4 camera move to the lorry, 5 lorry driving, 6 after the crash.
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kTruckCameraMove = 4,
        kTruckDriving = 5,
        kAfterCrash = 6
    };
    static constexpr int kAchievement = 8;
    // Vehicle type codes the mission counts, tests or brings in.
    static constexpr int32_t kBoatType = 12;
    static constexpr int32_t kBoatTransporterType = 13;
    static constexpr int32_t kIntensiveCareType = 20;
    static constexpr int32_t kMedicReserveType = 22;
    static constexpr int32_t kDecontaminationType = 5;
    static constexpr int32_t kCommandCarType = 17;
    // The contamination kind of the clouds.
    static constexpr int32_t kRadioactive = 0;
    // A driver hidden until the wait after leaving the car is over.
    static constexpr uint32_t kFlagHiddenDriver = 0x80000000u;
    // The evacuation bit that keeps a civilian out of the clouds' reactions.
    static constexpr int32_t kEvacuationNoReaction = 4;
    // The six prototypes a driver leaving a contaminated car may be.
    static const char* const kDriverPrototypes[6];

    EMission09();
    ~EMission09() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    int OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int value) override;
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnVehicleSpawned(EVehicle* /*vehicle*/, const char* /*pathName*/) override {}
    void OnObjectSpawned(EGenericObject* object, ESpawnPoint* spawnPoint, const char* pathName) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // A fire of the object goes out: the accident house going out stops its sparks.
    bool MayBeDestroyed(EGenericObject* object) override;
    // The achievement window has closed.
    void OnReserved65() override { mAchievementWindowClosed = true; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonInjuredBy(EPerson* /*person*/, int /*reason*/) override {}
    // A person's leader changed (value: what it follows now, -1 nothing).
    void OnPersonFleeing(EPerson* person, int value) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // A person is about to be loaded into the vehicle.
    void OnTransportAdded(EVehicle* vehicle, EGenericObject* cargo) override;
    void OnPersonContaminated(EPerson* person, int kind) override;
    void OnPersonDecontaminated(EPerson* person, int kind) override;
    void OnMapLoaded() override;
    void AfterLoad() override {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // A loaded game: the fire units' call follows from the fire objective.
    void OnSaveLoaded() override { mFireUnitsCalled = mObjective05Set; }

    // Whether the point shows on the screen now; the main view's projection (a game run
    // without a view sees nothing). Tests answer for the view.
    virtual bool IsOnScreen(const VisVector_cl& point);

    bool IsDecontaminated(int32_t personId) const;
    void StopContaminatedCar(int32_t vehicleId);
    void JumpFromShip(EVirtualObject* target, EPerson* person);
    void EndOpeningCutscene();
    void StartTruckDrive();
    void ExplodeTruck(EGenericObject* object);
    void EndTruckCutscene();
    // The crash sequence where the lorry stands (or without it), when its route ended or
    // it was lost before it hit a house.
    void CrashTruckWhereItStands();

    // ---- the Part's state, in declaration order ----
    bool mRainFinished = false;
    float mRainStartIntensity = 0.0f;
    float mRainIntensity = 0.0f;
    float mRainDuration = 60.0f;
    float mRainTime = 0.0f;
    float mHint04Time = 10.0f;
    float mHint08Time = 90.0f;
    float mHint11Time = 90.0f;
    float mSparkleHouseTime = 90.0f;
    float mCloudStartTimes[kClouds] = {1.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    bool mNewUnitHintPlayed = false;
    bool mSquadInjuredHintPlayed = false;
    bool mWreckHintPlayed = false;
    bool mCloudMovedHintPlayed = false;
    bool mCloudsDoneHintPlayed = false;
    bool mMedicReserveSent = false;
    int32_t mHint05Count = 10;
    bool mHint05Played = false;
    int32_t mHint06Count = 20;
    bool mHint06Played = false;
    bool mHint07Played = false;
    bool mHint09Played = false;
    bool mHint10Played = false;
    bool mCarDriverLeft = false;
    int32_t mHint15Count = 5;
    bool mHint15Played = false;
    int32_t mHint16Count = 9;
    bool mHint16Played = false;
    int32_t mSupplyCountNEF = 1;
    int32_t mSupplyCountRTW = 1;
    int32_t mSupplyCountSTW = 2;
    int32_t mSupplyCountTLF = 2;
    int32_t mSupplyCountGTF = 2;
    int32_t mSupplyCountFMB = 1;
    int32_t mSupplyCountDEKONP = 2;
    int32_t mSupplyCountABCFirefighter = 4;
    int32_t mSupplyCountDoctor1 = 1;
    int32_t mSupplyCountDoctor2 = 2;
    int32_t mSupplyCountParamedicTeam1 = 1;
    int32_t mSupplyCountParamedicTeam2 = 2;
    int32_t mSupplyCountPolicemen = 6;
    bool mDecontaminationReserveSent = false;
    bool mCommandCarReserveSent = false;
    int32_t mFailReason = kNotFailed;
    int32_t mMaxContaminatedPerson = 25;
    int32_t mMaxDeadCivilian = 5;
    int32_t mMaxDeadSquads = 5;
    int32_t mMaxBurningHouses = 10;
    bool mObjective02Set = false;
    bool mObjective03Set = false;
    bool mObjective04Set = false;
    bool mObjective05Set = false;
    bool mObjective05Fresh = false;
    int32_t mCutsceneState = kNoCutscene;
    bool mOpeningStarted = false;
    bool mShipCutsceneRunning = false;
    float mCutscene01TransitionTime = 3.0f;
    float mCutscene01WaitingTime = 5.0f;
    bool mShipCutsceneStarted = false;
    bool mTruckCutsceneRunning = false;
    float mTruckMoveTime = 3.0f;
    bool mTruckPhase = false;
    float mTruckCrashWait = 2.0f;
    float mTruckExplodeRadius = 300.0f;
    float mNoInjuredDockworkerTime = 60.0f;
    float mNoExtinguishTime = 90.0f;
    float mCutsceneCameraSpeed = 3.0f; // metres per second
    int32_t mSpareCount1 = 0;
    int32_t mSpareCount2 = 0;
    int32_t mShipPersonCount = 0;
    int32_t mShipPersonsRescued = 0;
    int32_t mContaminatedCount = 0;
    int32_t mDecontaminatedCount = 0;
    int32_t mVehicleContaminationProbability = 30;
    float mCloudRadius = 1200.0f;
    float mPersonLifeDrain = 2.0f;
    bool mBoatRescueDone = false;
    bool mTruckCrashed = false;
    bool mSpareFlag = false;
    bool mCloudReachedTruck = false;
    bool mHarbourEntered = false;
    bool mDockworkerTreated = false;
    bool mExtinguishGiven = false;
    bool mDecontaminationDone = false;
    int32_t mContaminatedDeaths = 0;
    int32_t mCivilFleeChance = 60;
    int32_t mSpareCount3 = 0;
    bool mShipJumpDone = false;
    bool mShipPersonSeen = false;
    float mShipJumpDelay = 4.3f;
    bool mCloudDone[kClouds] = {};
    bool mStopContamination = false;
    bool mAchievementWindowClosed = false;
    bool mAchievementShown = false;
    std::vector<EMission09BoatLoad> mBoatLoads;
    std::vector<int32_t> mCloudObjectIds;
    std::vector<int32_t> mCheckedCarIds;
    std::vector<int32_t> mContaminationEffectIds;
    int32_t mTruckVictim1Id = -1;
    int32_t mTruckVictim2Id = -1;
    int32_t mTruckId = -1;
    int32_t mAccidentHouseId = -1;
    int32_t mSparksEffectId = -1;
    int32_t mSparksObjectId = -1;
    std::map<int32_t, std::vector<int32_t>> mCivilGroups;
    std::vector<int32_t> mDecontaminatedIds;
    // Not saved: follows from the fire objective after a load.
    bool mFireUnitsCalled = false;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    // One step's parts; false ends the step there.
    bool ShipJumpStep();
    void RainStep();
    bool StopCloudsStep();
    void CloudEffectStep();
    void TruckStartStep();
    void BurningHouseHints();
    void CloudOver(EGenericObject* cloud);
    void StartCloud(char digit);
    void IgniteSparkingPart();
    // The hint played and its reserve brought in.
    void Reserve(const char16_t* hint, int32_t type);
};
