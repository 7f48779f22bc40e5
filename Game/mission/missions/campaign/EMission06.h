#pragma once
// Campaign mission 06, a riot in the town square: demonstrators march with and without
// signs, stirred up by their ringleaders ("rf"). Arresting or shooting a ringleader who is
// still a civilian makes the riot escalate: the ringleaders turn gangster and run for two
// escape paths, and demonstrators become fire raisers who throw molotov cocktails at the
// parked cars. A flash grenade near a rioter before that keeps the riot from escalating.
// Once a fire raiser is stopped, the plunderers drive their van to the shop, loot it trip
// by trip and flee. Ringleaders or plunderers who get away, three burning houses or one
// death lose the mission.
//
// Set-up, the step, the result, the cutscenes and the timers live in EMission06.cpp, the
// riot's incidents (escalation, flash grenades, fire raisers, plunderers, casualties,
// supply, action hooks and tags) in EMission06Events.cpp, the saved form in
// EMission06Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class EPerson;

class EMission06 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 6;
    static constexpr const char* kParameterFile = "mission06.xml";
    static constexpr const char16_t* kResistanceSound = u"base:Audio/FX/misc/resistance_m06.wav";

    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kToGangster = 2,
        kPlundererEnded = 3,
        kToMolotov = 4,
        kMolotovEnded = 5
    };
    enum FailReason : int32_t {
        kNotFailed = 0,
        kTooManyFires = 1,
        kTooManyDied = 2,
        kRingleadersEscaped = 3,
        kPlunderersEscaped = 4
    };
    // The hint guards, in their stored order (the riot's escalation is stored between
    // the third reserved flag and the guard of "HINT_M06_11").
    enum Guard : int32_t {
        kHint00 = 0,
        kHint01,
        kHint02,
        kHint03,
        kHint04,
        kHint05,
        kReservedA,
        kReservedB,
        kReservedC,
        kHint11,
        kHint12,
        kHint13,
        kHint15,
        kHint16,
        kHint17,
        kHint18,
        kReservedD,
        kTutorial01,
        kTutorial02,
        kTutorial03,
        kTutorial04,
        kTutorial05,
        kTutorial06,
        kTutorial07,
        kTutorial08,
        kGuards
    };
    static constexpr int kGuardsBeforeEscalation = kHint11;
    // The supply counters, in their stored order.
    enum Supply : int32_t {
        kSupplyDoctor = 0,
        kSupplyParamedic,
        kSupplyFirefighter,
        kSupplyPolice,
        kSupplyDestroyedRTW,
        kSupplyDestroyedRW,
        kSupplyDestroyedSTW,
        kSupplyCounters
    };
    static constexpr int kAchievement = 2;
    // Vehicle types sent as supply and the van's type once the plunderers flee.
    static constexpr int32_t kDoctorType = 21;
    static constexpr int32_t kAmbulanceType = 24;
    static constexpr int32_t kFireType = 7;
    static constexpr int32_t kPoliceType = 17;
    static constexpr int32_t kFleeingVanType = 28;
    // The object flag a ringleader gets, the flag a shown plunderer's free spot is searched
    // with, and the equipment values the mission knows.
    static constexpr uint32_t kRingleaderFlag = 256u;
    static constexpr int32_t kShowSearchFlags = 0x2000;
    static constexpr int32_t kFlashGrenade = 32;
    static constexpr int32_t kSecondEquipment = 0x800000;
    static constexpr int32_t kShopEquipment = 16;
    static constexpr int32_t kLoot[3] = {0x20000, 0x80000, 0x400000};
    // Role behaviours: a gangster's attacking one, a fleeing rioter's and a calm civilian's.
    static constexpr int32_t kGangsterAttack = 1;
    static constexpr int32_t kGangsterRioter = 5;
    // Distances in world units.
    static constexpr float kRioterRange = 300.0f;
    static constexpr float kCrowdRange = 600.0f;
    static constexpr float kShopDistance = 800.0f;

    // A fire raiser and the car it goes for (-1 none).
    struct Target {
        int32_t mRaiser = -1;
        int32_t mCar = -1;
    };

    EMission06();
    ~EMission06() override;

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
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    void OnCutsceneEnded() override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayArrest(EPerson* person) override;
    void OnPersonUnloaded(EVehicle* vehicle, EPerson* person) override;
    bool MayRedirectPerson(EPerson* person, EGenericObject* target) override;
    bool MayExplode(EGenericObject* object) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    bool OnSelect(EGenericObject* /*object*/) override { return true; }
    void OnFlashGrenade(const VisVector_cl& position) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonHit(EPerson* person, EGenericObject* source, int kind) override;
    void OnPersonInjuredBy(EPerson* person, int reason) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnVehicleDamaged(EVehicle* vehicle) override;
    void OnGangsterLeaveGetwayCar(EPerson* gangster, EVehicle* car) override;
    void OnObjectLoaded(EGenericObject* object) override;
    bool IsPlacementOptionSet() override { return true; }
    float GetRoleRange() override { return mAttackDistance; }
    float GetFlashRange() override { return mFlashRadius; }
    void OnMapLoaded() override;
    // The mission has started: its first objective.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The resistance sound plays on in a loaded game while it should (the handle read
    // back belongs to the game that was saved).
    void OnSaveLoaded() override;

    // The riot's courses (EMission06Events.cpp), public for the tests.
    void Escalate(EPerson* ringleader);
    void RecruitFireRaisers();
    void StartPlunderPhase();
    void PlunderersFlee(int32_t except);
    void VanLeaves();
    void CalmDemonstrators();

    // ---- parameters ("mission06.xml"; the three distances in units, the file gives metres) ----
    int32_t mMaxFireRaisers = 2;
    float mFireRaiserWait = 10.0f;
    float mTimeInShop = 0.0f;
    int32_t mMaxShopTrips = 24;
    int32_t mHint17Trip = 6;
    float mMolotovStrength = 10000.0f;
    float mThrowDistance = 800.0f;
    float mVanFleeingTime = 20.0f;
    float mVanSpeed = 5.0f;
    float mFlashRadius = 300.0f;
    float mAttackDistance = 1250.0f;
    int32_t mSupply[kSupplyCounters] = {};
    float mCutscene01Transition = 8.0f;
    float mCutscene01Waiting = 3.0f;
    float mMolotovTransition = 2.0f;
    float mMolotovWaiting = 5.0f;
    float mIntroCameraSpeed = 5.0f; // metres per second
    int32_t mMaxBurningHouses = 3;
    int32_t mMaxCivilDeaths = 1;
    int32_t mMaxSquadDeaths = 1;
    int32_t mMaxHooligans = 2;
    float mHint13Percent = 50.0f;
    int32_t mHint14Cars = 4;

    // ---- actors and lists ----
    int32_t mVan = -1;
    int32_t mShopEntrance = -1;
    int32_t mPermanentFire = -1;
    std::vector<int32_t> mRingleaders;
    std::vector<int32_t> mDemonstrators;
    std::vector<int32_t> mSignDemonstrators;
    std::vector<int32_t> mMolotovCars;
    std::vector<int32_t> mPlunderers;
    std::vector<int32_t> mReservedList;
    std::vector<int32_t> mFireRaisers;
    std::vector<Target> mTargets;

    // ---- counters and flags ----
    bool mGuards[kGuards] = {};
    bool mReservedE = false, mReservedF = false;
    int32_t mFailReason = kNotFailed;
    int32_t mRingleadersCaught = 0, mFireRaisersCaught = 0, mPlunderersCaught = 0;
    int32_t mRingleadersTotal = 0, mPlunderersTotal = 0;
    int32_t mFireRaisersWanted = 2;
    bool mObjective02Added = false, mObjective03Added = false;
    bool mObjective04Added = false, mObjective04Done = false;
    bool mObjective05Added = false, mObjective05Done = false;
    bool mInjuryThisStep = false;
    bool mRingleadersEscaped = false, mPlunderersEscaped = false;
    bool mAchievementPossible = true;
    int32_t mCutsceneState = kNoCutscene;
    int32_t mMolotovStep = 0;
    bool mPlundererCutsceneStarted = false, mVanArrived = false, mVanSentToShop = false;
    bool mPlundererCutsceneJustEnded = false;
    bool mEscalated = false;
    bool mFireRaisersRecruited = false;
    bool mPlunderPhaseStarted = false, mPlunderersInShop = false, mPlunderersFlee = false;
    bool mVanWaiting = false, mVanLeft = false;
    int32_t mShopTrips = 0;
    int32_t mPlunderersToBoard = 0;
    int32_t mBurningMolotovCars = 0;
    int32_t mSquadVehiclesToArrive = 0;
    int32_t mFlashTarget = -1;
    int32_t mResistanceSound = -1;
    bool mResistanceStarted = false;
    bool mFlashGrenadeTaken = false, mSecondEquipmentTaken = false, mShopEquipmentTaken = false;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    void EndMolotovCutscene();
    void EndPlundererCutscene();
    void StartPlundererCutscene();
    // The riot's steps.
    void SendPlunderersToShop();
    void SendToVan(EPerson* plunderer);
    void StepFireRaisers();
    void StepIdlePlunderers();
    bool GiveCar(EPerson* raiser, EVehicle* car, int32_t moveMode, bool wait);
    void DriveToShop(EVehicle* van);
    void EnterHouse(EPerson* plunderer);
    void PutObjectIntoCar(EPerson* plunderer);
    void CrowdReaction(EPerson* ringleader);
    void SupplyFor(EPerson* person);
    void CountCaught(EPerson* person);
    bool Hint(Guard guard, const char16_t* id);
    EVehicle* UsableVan() const;
    bool ShopOpen() const;
};
