#pragma once
// Campaign mission 03, the gas leak and the fallen power line: a gas pipe burns and a
// power line throws sparks, each made safe by an engineer at its switch, while the areas
// around them kill whoever walks in and blow up vehicles that drive in. The far bank of
// the river ("rechts_...") takes only helicopters until a bridge is laid; a street behind
// a burning car stays closed until the car is towed or lifted away. Persons lie trapped
// under debris and buried, one sits in a cable-car cabin with a countdown running, and a
// hotel burns down and collapses. Lost units are replaced once their supply counts run
// out; the mission fails when a needed kind of unit is gone or too many die.
//
// Set-up, the result and the timers live in EMission03.cpp, the hooks, hazards, supply
// and cutscenes in EMission03Events.cpp, the saved form in EMission03Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EOpenHouse.h"

#include <cstdint>
#include <vector>

class EGenericObject;

class EMission03 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 3;
    static constexpr const char* kParameterFile = "mission03.xml";

    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kCabinMove = 2,
        kCabinReturn = 3,
        kHotelMove = 4
    };
    enum FailReason : int32_t { kNotFailed = 0, kUnitsLost = 1, kTooManyDied = 2 };
    // The achievement of the cabin person's jump.
    static constexpr int kCabinJumpAchievement = 4;
    // The cabin person's mode value: in the cabin, and out of it by his own jump.
    static constexpr int32_t kInCabinMode = 1, kJumpedMode = 2;
    // Commands to the object are refused (unless the unit flies, for the second).
    static constexpr uint32_t kRefuseCommands = 0x80000000u;
    static constexpr uint32_t kHelicoptersOnly = 0x40000000u;
    static constexpr uint32_t kRecoverable = 0x800u;
    static constexpr uint32_t kUsable = 4u;
    static constexpr const char16_t* kGasSample = u"mod:Audio/FX/destruction/gas_m03.wav";

    // The hint guards, in their saved order.
    enum Guard : int {
        kGuardNewUnit = 0,
        kGuard00,
        kGuard01,
        kGuard02,
        kGuard03,
        kGuard04,
        kGuard05,
        kGuard06,
        kGuard07,
        kGuard08,
        kGuard09,
        kGuard10,
        kGuard11,
        kGuard12,
        kGuard13,
        kGuard17,
        kGuard18,
        kGuard19,
        kGuard20,
        kGuard21,
        kGuardCount
    };
    // The supply counters, in the parameter table's order.
    enum Supply : int {
        kSupplyEngineer = 0,
        kSupplyDogLeader,
        kSupplyFirefighters,
        kSupplyDoctor,
        kSupplyParamedic,
        kSupplyTLF,
        kSupplyRW,
        kSupplyBLF,
        kSupplyBKF,
        kSupplyRTW,
        kSupplyCount
    };
    static constexpr const char* kSupplyKeys[kSupplyCount] = {
        "SupplyCountEngineer",     "SupplyCountRescueDogLeader",
        "SupplyCountFirefighters", "SupplyCountDoctor",
        "SupplyCountParamedic",    "SupplyCountTLF",
        "SupplyCountRW",           "SupplyCountBLF",
        "SupplyCountBKF",          "SupplyCounterRTW"};

    EMission03();
    ~EMission03() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void OnCutsceneScreenCovered() override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnPersonInjured(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // A replacement joins the counters with its crew only once it is called in.
    void OnVehicleBroughtIn(EVehicle* vehicle) override;
    void OnBurnStateTwo(EGenericObject* object) override;
    void OnBurntOut(EGenericObject* object) override;
    void OnCraneLift(EGenericObject* lifted) override;
    void OnEnclosedPersonPulled(EPerson* person) override;
    void OnEnclosedPersonLetDown(EPerson* person) override;
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    void OnMapLoaded() override;
    void AfterLoad() override {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // A loaded game hears the gas again while it is on.
    void OnSaveLoaded() override;

    void StartOpeningCutscene();
    // The interval of "Timer_UpdateDust": one draw of rand().
    float DrawDustInterval() const;

    // ---- parameters ("mission03.xml") ----
    float mUseTimeGas = 10.0f, mUseTimePower = 10.0f;
    float mHint02Time = 180.0f, mHint03Time = 120.0f, mHint04Time = 60.0f, mHint05Time = 60.0f,
          mHint07Time = 90.0f, mHint08Time = 60.0f, mHint09Time = 240.0f, mHint10Time = 260.0f,
          mHint11Time = 60.0f, mHint12Time = 240.0f, mHint13Time = 60.0f, mHint17Time = 300.0f,
          mHint17bTime = 120.0f, mHint19Time = 360.0f, mHint20Time = 60.0f, mHint21Time = 230.0f;
    // Counted down as units are lost; the parameters' values at the start.
    int32_t mSupply[kSupplyCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    int32_t mFailedNumDeadPersons = 6;
    float mCountdownCabinPerson = 360.0f;
    float mHotelMinDustRestart = 20.0f, mHotelMaxDustRestart = 30.0f;
    float mCabinPersonInjureEnergy = 0.15f;
    float mOpeningWait = 2.0f, mOpeningCameraSpeed = 5.0f;
    float mCabinTransitionTime = 1.0f, mCabinDropTime = 2.0f, mCabinDuration = 5.0f;
    float mHotelTransitionTime = 1.0f, mHotelEndBlackTime = 3.0f;
    float mHotelPhaseTime[5] = {0.5f, 0.5f, 1.0f, 3.0f, 2.0f};

    // ---- filed actors (-1 until found) ----
    int32_t mBlockingCar = -1, mGasSwitch = -1, mGasPipe = -1, mGasSound = -1, mPowerSwitch = -1,
            mSparks = -1, mCabin = -1, mCabinPerson = -1;
    int32_t mHiddenHotel = -1, mBurningHotel = -1, mRuin = -1;
    std::vector<int32_t> mFarSide, mBlockedArea;
    std::vector<int32_t> mStartDust, mDebris, mDust;
    std::vector<int32_t> mPieces[3];
    std::vector<int32_t> mWaves[5];

    // ---- state ----
    bool mObjectivesReady = false;
    bool mGuards[kGuardCount] = {};
    int32_t mFailReason = kNotFailed;
    int32_t mInjuredAtStart = 0;
    int32_t mCutsceneState = kNoCutscene;
    bool mOpeningRunning = false, mCabinRunning = false, mHotelRunning = false;
    bool mGasOff = false, mPowerOff = false, mCabinPersonSafe = false;
    int32_t mTrappedTotal = 0, mTrappedLeft = 0;
    int32_t mHealers = 0, mStretcherBearers = 0, mDogLeaders = 0, mFirefighters = 0, mEngineers = 0;
    int32_t mFireEngines = 0;

private:
    void ReadParameters();
    void FileVehicle(EVehicle* vehicle);
    void FilePerson(EPerson* person);
    void FileOpenHouse(EGenericObject* house);
    void FileHouse(EGenericObject* house);
    void FileObject(EGenericObject* object);
    // Each ability of the person moves its unit counter by the step (+1 joining, -1 lost).
    void CountAbilities(EPerson* person, int step);
    void FileBlockedArea();
    void MarkFarSide(EGenericObject* object);
    void PutCabinPersonInCabin();
    void StartDustTimer();
    void CreateObjectives();
    // A hint played once: false (and nothing played) when its guard was set already.
    bool HintOnce(Guard guard, const char16_t* hint);
    void UnlockBlockedArea();
    void UnlockFarSide();
    void SwitchGasOff();
    void SwitchPowerOff();
    void StartCabinCutscene();
    void DropCabin();
    void StartHotelCollapse();
    void HotelPhase(int phase);
    void HotelBehindBlack();
    bool SupplyRunsOut(Supply supply);
    void BringIn(int32_t type, const char16_t* hint);
};
