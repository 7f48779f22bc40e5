#pragma once
// Campaign mission 05, a disaster on a river: a cargo ship sinks after a while and the
// persons still on board jump into the water; a second ship drifts on its path, rams the
// first fire or motor boat it touches (which burns, explodes and sinks) and at the end of
// its path sets itself and a high-rise on fire; burning high-rise blocks injure and then
// kill the persons waiting in them; a whirl in the river pulls swimmers, divers and boats
// under. The player lifts four sunken cars with cranes, opens them, fishes the drowning
// out of the water and fetches the ship's crew and the high-rise persons. Rain that falls
// at the start fades out.
//
// Set-up, the step, the result, the cutscenes and the timers live in EMission05.cpp; the
// triggers, the colliding ship, the whirl, the cargo ship, the high-rises, the hooks and
// the supply in EMission05Events.cpp; the saved form in EMission05Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class EPerson;
class EVehicle;
class ParticleEffect;

class EMission05 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 5;
    static constexpr const char* kParameterFile = "mission05.xml";

    enum CutsceneState : int32_t { kNoCutscene = 0, kOpeningFlight = 1, kShipMove = 3, kShipEnded = 4 };
    enum FailReason : int32_t { kNotFailed = 0, kUnitsInjured = 1, kTooManyDied = 2, kBoatsLost = 3 };
    // The hints given once, in their stored order.
    enum Guard : int32_t {
        kNewUnitGiven = 0,
        kHint00,
        kHint01,
        kHint07,
        kHint08a,
        kHint10,
        kHint11,
        kHint14,
        kHint15,
        kDiverSupplySent,
        kGuards
    };
    // The reminders a player's action makes unnecessary.
    enum Reminder : int32_t {
        kDived = 0,     // "HINT_M05_02", "HINT_M05_03"
        kCraneLifted,   // "HINT_M05_04"
        kCrewRescued,   // "HINT_M05_06"
        kShearsUsed,    // "HINT_M05_05"
        kExtinguished,  // "HINT_M05_16"
        kPersonRescued, // "HINT_M05_17"
        kInstalled,     // "HINT_M05_18"
        kReminders
    };
    // The high-rise parts: block A's third and second, block B's third and second.
    enum Part : int32_t { kA3 = 0, kA2, kB3, kB2, kParts };
    static constexpr int kAchievement = 5;
    // Vehicle type codes.
    static constexpr int32_t kCraneType = 1;
    static constexpr int32_t kBridgeLayerType = 2;
    static constexpr int32_t kDiverSupplyType = 7;
    static constexpr int32_t kFireBoatType = 10;
    static constexpr int32_t kMotorBoatType = 12;
    static constexpr int32_t kMotorBoatSupplyType = 13;
    static constexpr int32_t kRopeHelicopterType = 102;
    // The equipment kind of the jaws of life.
    static constexpr uint32_t kJaws = 2;
    static constexpr uint32_t kFlagNoCommands = 0x80000000u;
    // Heights of the sinking, in world units.
    static constexpr float kShipSunk = -1250.0f;
    static constexpr float kShipSmokeStops = -1100.0f;
    static constexpr float kBoatSunk = -1150.0f;

    struct SunkenCar {
        int32_t mCar = -1;
        BLWString mName;
        int32_t mEffect = -1;
        bool mSetDown = false;
    };
    struct CrewMember {
        int32_t mPerson = -1;
        BLWString mName;
    };
    struct HighrisePerson {
        int32_t mPerson = -1;
        int32_t mPart = -1;
    };

    EMission05();
    ~EMission05() override;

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
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnVehicleAdded(EVehicle* vehicle) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    void OnReserved65() override { mAchievementWindowClosed = true; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnBurntOut(EGenericObject* object) override;
    bool GetSpawnValue(ESpawnPoint* spawnPoint, EPrototype* prototype, int& value) override;
    void OnMapLoaded() override;
    void AfterLoad() override {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The achievement window has closed (the display tells; the result check also sees
    // it close by itself).
    void OnAchievementWindowClosed() { mAchievementWindowClosed = true; }

    // The per-step courses, in the order of the step.
    void StepCargoShip();
    void StepWhirlBoats();
    void StepWhirlDivers();
    void StepLostBoats();
    void StepCollidedBoat();

    // ---- parameters ("mission05.xml") ----
    float mHint02Time = 60.0f, mHint03Time = 90.0f, mHint04Time = 10.0f, mHint05Time = 30.0f;
    float mHint06Time = 45.0f, mHint16Time = 30.0f, mHint17Time = 120.0f, mHint18aTime = 90.0f;
    float mHint18bTime = 60.0f;
    float mCargoSinkingTime = 360.0f;
    float mShipSinkSpeed = 20.0f;
    float mBoatSinkSpeed = 14.0f;
    float mBoatRotationSpeed = 0.5f;
    float mBoatPitchSpeed = 2.0f;
    float mDrowningPathSpeed = 1.0f;
    float mWhirlPathSpeed = 35.0f;
    float mWhirlPathAcceleration = 0.6f;
    float mOuterRadius = 1500.0f;
    float mInnerRadius = 750.0f;
    float mDriftSpeed = 1.0f;
    float mIntroCameraSpeed = 3.0f; // metres per second
    float mTransitionTime = 5.0f;
    float mWaitingTime = 12.0f;
    int32_t mSupplyFireBoat = 1, mSupplyMotorBoat = 1, mSupplyDiver = 1;
    // Fixed: boats taken by the whirl.
    float mBoatPathSpeed = 14.0f, mBoatPathAcceleration = 0.2f;

    // ---- actors ----
    int32_t mCargoShip = -1, mHintTrigger = -1, mCollidingShip = -1;
    int32_t mParts[kParts] = {-1, -1, -1, -1};
    int32_t mWhirl = -1;
    int32_t mJump[3] = {-1, -1, -1};

    // ---- lists ----
    std::vector<SunkenCar> mSunkenCars;
    std::vector<CrewMember> mCrew;
    std::vector<HighrisePerson> mHighrise;
    std::vector<int32_t> mTriggerPersons;
    std::vector<int32_t> mMapVehicles;
    std::vector<int32_t> mLostBoats;
    std::vector<int32_t> mExplosions;
    std::vector<int32_t> mDivers;
    std::vector<int32_t> mShipEffects;
    // One per jump into the water; not saved, destroyed with the mission.
    std::vector<ParticleEffect*> mSplashes;

    // ---- state ----
    bool mGuards[kGuards] = {};
    bool mReminders[kReminders] = {};
    bool mActive = false;
    int32_t mFailReason = kNotFailed;
    int32_t mCutsceneState = kNoCutscene;
    bool mShipCutsceneStarted = false;
    bool mExplosionShown = false, mCollisionHappened = false, mCollidingShipFinished = false;
    int32_t mCollidedBoat = -1;
    bool mShipSinking = false, mCrewSentToWater = false, mShipEffectsStopped = false;
    int32_t mExcludedPerson = -1, mRescueInProgress = -1;
    int32_t mCrewTotal = 0, mHighriseTotal = 0, mDrowningTotal = 0;
    int32_t mLostInWhirl = 0, mDiversLost = 0, mHighriseDead = 0;
    int32_t mInjuredAtStart = 0;
    int32_t mMotorBoats = 0, mDiversFit = 0, mDiversAlive = 0;
    int32_t mCivilDeathLimit = 8, mSquadDeathLimit = 3;
    int32_t mCarsTotal = 0, mCarsSetDown = 0, mCarsOpened = 0, mCarsDivedTo = 0;
    bool mObjective03Added = false, mObjective05Removed = false, mObjective06Removed = false;
    bool mHighriseALost = false, mHighriseBLost = false;
    bool mHighriseAInjured = false, mHighriseBInjured = false;
    bool mAchievementWindowClosed = false, mAchievementShown = false;
    missionkit::LayerFade mRain;
    // Stored and read back, never used.
    int32_t mReservedInt = 0;
    bool mReservedBool = false;
    // The "splash" effects of a boat sinking in the whirl and of the collided boat.
    ParticleEffect* mWhirlSplash = nullptr;
    ParticleEffect* mBoatSplash = nullptr;
    // Persons this script itself injured, killed or removed since the last result check;
    // the check takes them off "Injured Persons" once. A member, so that one mission's
    // count never reaches the next.
    int32_t mCorrection = 0;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    void StartDrifting();
    void AddObjectives();
    void StartShipCutscene();
    bool AchievementGate();
    // Events.
    void ExplodeCollidedBoat();
    void LoseInWhirl(EPerson* person);
    void DrownWithBoat(EVehicle* boat);
    void SendCrewToJump();
    void JumpIntoWater(EPerson* person);
    void InjureBlock(int32_t part);
    void KillBlock(int32_t part);
    void DiverSupply();
    void SinkStep(EGenericObject* object, float speed, float floor, float pitchRate, float turnRate,
                  ParticleEffect*& splash);
};
