#pragma once
// Campaign mission 04, a winter rescue: persons lie buried in the snow until rescue dogs
// find them, others wait on a house or wander in the cold and must be taken away before
// the freezing countdown runs out. Snowbanks block parts of the map until a wheel loader
// levels them; wolves roam in packs or are sent along paths when a walker comes near and
// attack civilians, squad members and dogs; snow falls at the start and fades out. When
// squad units are injured, replacement vehicles are brought in once the supply counters
// run out; when everybody to be evacuated is gone the evacuation vehicles drive home and
// back.
//
// Set-up, the step, the result and the timers live in EMission04.cpp, the wolves and dog
// pairs in EMission04Wolves.cpp, the triggers, snowbanks, action hooks and supply in
// EMission04Events.cpp, the saved form in EMission04Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class EPerson;

class EMission04 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 4;
    static constexpr const char* kParameterFile = "mission04.xml";

    enum CutsceneState : int32_t { kNoCutscene = 0, kOpeningFlight = 1, kWolfMove = 3, kWolfShown = 4 };
    enum FailReason : int32_t { kNotFailed = 0, kFrozen = 1, kUnitsLost = 2, kTooManyDied = 3 };
    // The unit counters, by the first ability a person has.
    enum UnitKind : int32_t { kShooter = 0, kSharpshooter, kHealer, kBearer, kDogLeader, kUnitKinds };
    // The hint guards, in their stored order.
    enum Guard : int32_t {
        kNewUnitGiven = 0,
        kHint00,
        kHint01,
        kHint03,
        kHint04,
        kHint05,
        kEvacuationFinished,
        kHint09,
        kHint12,
        kReserved,
        kHint15,
        kHint16,
        kHint17,
        kMedicalSent,
        kPoliceSent,
        kDogSent,
        kGuards
    };
    // The supply counters, in their stored order.
    enum Supply : int32_t {
        kDoctor1 = 0,
        kDoctor2,
        kParamedic1,
        kParamedic2,
        kShooter1,
        kShooter2,
        kSharpshooter1,
        kSharpshooter2,
        kSupplyCounters
    };
    static constexpr int kAchievement = 6;
    static constexpr int kWolfPoints = 5;
    // The vehicle types brought in and sent home.
    static constexpr int32_t kWheelLoaderType = 100;
    static constexpr int32_t kEvacuationType = 300;
    static constexpr int32_t kMedicalSupplyType = 22;
    static constexpr int32_t kPoliceSupplyType = 14;
    static constexpr int32_t kDogSupplyType = 23;
    // What a wheel loader throws up while it levels snow.
    static constexpr const char* kWheelLoaderEffect = "m04_thud04";
    // The person's mode value once let down on a rope.
    static constexpr int32_t kLetDownMode = 2;
    // Object flags the mission sets and clears.
    static constexpr uint32_t kFlagLocked = 0x2u;
    static constexpr uint32_t kFlagPullable = 0x20u;
    static constexpr uint32_t kFlagShootable = 0x100u;
    static constexpr uint32_t kFlagBuried = 0x2000u;
    static constexpr uint32_t kFlagCarryable = 0x8000u;
    static constexpr uint32_t kFlagNeverTarget = 0x1000000u;
    static constexpr uint32_t kFlagNoSelection = 0x40000000u;
    static constexpr uint32_t kFlagNoCommands = 0x80000000u;
    // The wolves' own behaviour and the unit class whose ground they hunt on.
    static constexpr int32_t kWolfBehaviour = 14;
    static constexpr int32_t kWolfUnitClass = 13;
    // Injury reason 3 (the cold), which dogs resist.
    static constexpr int kColdReason = 3;
    static constexpr float kDogColdResistance = 100000.0f;

    struct PackWolf {
        int32_t mWolf = -1;
        BLWString mName;
        VisVector_cl mHome{0, 0, 0, 1};
        bool mRetreating = false;
        float mRetreatTime = 0.0f;
    };
    struct PathWolf {
        int32_t mWolf = -1;
        int32_t mSpawnPoint = -1;
        int32_t mTriggerPerson = -1;
        VisVector_cl mPosition{0, 0, 0, 1};
        bool mRetreating = false;
        float mRetreatTime = 0.0f;
    };
    struct DogPair {
        int32_t mDog = -1;
        int32_t mLeader = -1;
    };
    struct NoSelection {
        int32_t mActor = -1;
        BLWString mArea;
    };

    EMission04();
    ~EMission04() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void OnCutsceneEnded() override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A replacement's crew joins the unit counters only once it is called in.
    void OnVehicleBroughtIn(EVehicle* vehicle) override;
    void OnPersonSpawned(EPerson* person, const char* pathName) override;
    void OnObjectFound(EGenericObject* object) override;
    float GetShotStrength(EGenericObject* shooter, EPerson* person) override;
    float GetCommandRange(EGenericObject* unit, EGenericObject* target) override;
    void OnPersonUnloaded(EVehicle* vehicle, EPerson* person) override;
    // A wheel loader set down by its transporter gets the snow work effect again.
    void OnVehicleUnloaded(EVehicle* vehicle) override;
    // A person a helicopter let down on its rope stands outside again (mode value 2).
    void OnPersonLetDownByRope(EPerson* person) override;
    void OnFollowerPutInCar(EPerson* person) override;
    bool OnSelect(EGenericObject* /*object*/) override { return true; }
    bool OnDeselect(EGenericObject* /*object*/) override { return true; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonInjuredBy(EPerson* person, int reason) override;
    void OnBushBulldozing(EGenericObject* bush, EGenericObject* loader) override;
    bool OnBushBulldozed(EGenericObject* bush, EGenericObject* loader) override;
    bool ShowAsVictimOnRadar(EPerson* person) override;
    void OnMapLoaded() override;
    // The mission has started: its objectives.
    void AfterLoad() override { AddObjectives(); }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The achievement window has closed (the display tells; the result check also sees
    // it close by itself).
    void OnAchievementWindowClosed() { mAchievementWindowClosed = true; }

    // The wolves' step: the packs first, then the path wolves.
    void UpdatePackWolves();
    void UpdatePathWolves();

    // ---- parameters ("mission04.xml"; radii in units, the file gives metres) ----
    float mFreezePart[4] = {30.0f, 800.0f, 1200.0f, 1800.0f};
    float mHint07Time = 60.0f, mHint08Time = 45.0f, mHint10Time = 120.0f, mHint11Time = 60.0f;
    float mHint14Time = 240.0f;
    float mIntroCameraSpeed = 3.0f; // metres per second
    float mTransitionTime = 3.0f;
    float mWaitingTime = 2.0f;
    float mDisappearTime = 5.0f;
    float mAttackRadiusWolf = 300.0f;
    float mAttackRadiusSharpShooter = 250.0f;
    float mBarkOnVehicleRadius = 300.0f;
    float mHurtFactorWolf = 0.15f;
    float mShootPower = 700.0f;
    int32_t mSupply[kSupplyCounters] = {1, 2, 1, 2, 3, 3, 5, 5};
    int32_t mMaxDeadCivilian = 8;
    int32_t mHint17Count = 5;
    float mSnowDuration = 90.0f;

    // ---- lists and records ----
    std::vector<int32_t> mDanger;
    std::vector<int32_t> mRescue;
    std::vector<PackWolf> mPackWolves;
    std::vector<PathWolf> mPathWolves;
    std::vector<DogPair> mDogPairs;
    std::vector<NoSelection> mNoSelection;
    int32_t mSpawnPoints[kWolfPoints] = {-1, -1, -1, -1, -1};
    bool mTriggerUsed[kWolfPoints] = {false, false, false, false, false};

    // ---- state ----
    bool mGuards[kGuards] = {};
    int32_t mFailReason = kNotFailed;
    int32_t mUnits[kUnitKinds] = {};
    int32_t mCutsceneState = kNoCutscene;
    bool mFirstWolfShown = false;
    bool mSnowbankCleared = false;
    bool mDogUnleashed = false;
    bool mFrozen = false;
    int32_t mBuriedFound = 0, mBuriedTotal = 0;
    int32_t mCiviliansInjured = 0;
    int32_t mDangerCount = 0;
    int32_t mRescueTotal = 0;
    int32_t mEvacuationCount = 0;
    float mCountdown = 1800.0f;
    bool mAchievementWindowClosed = false, mAchievementGiven = false;
    bool mSnowFinished = false;
    float mSnowStart = 0.0f, mSnowCurrent = 0.0f, mSnowElapsed = 0.0f;
    // The howl timers: they start at 0 with the mission and are not saved.
    float mPackHowl = 0.0f, mPathHowl = 0.0f;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    void AddObjectives();
    void FinishEvacuation();
    void StepSnow();
    void StartWolfCutscene(int point);
    // Wolves.
    bool IsTarget(EPerson* person) const;
    void Attack(EPerson* wolf, EPerson* target, float hurtFactor);
    void MaybeGrowl(EPerson* wolf);
    bool Howl(EPerson* wolf, float& timer);
    // The wolf howls at every vehicle near it that it could reach; true when any vehicle
    // is near, reachable or not.
    bool HowlAtVehicles(EPerson* wolf);
    void CallDogBack(EPerson* dog, bool lastPair, bool sendToVehicle);
    void OnSafeArea(EGenericObject* object);
    void ArmPathWolf(int point, EGenericObject* object);
    void PairDogs(const char* action, EPerson* owner, int32_t target);
    // Triggers, snowbanks, supply.
    void FreeArea(const char* area);
    static void OpenArea(const char* area);
    void Supply(EPerson* person);
    // A wheel loader's work effect becomes the snow one; other vehicles keep theirs.
    static void GiveWorkEffect(EVehicle* vehicle);
};
