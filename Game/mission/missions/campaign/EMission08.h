#pragma once
// Campaign mission 08, a district on fire: the fire spreads from house to house. Five big
// houses each hide a civilian, shown at the house once it starts burning, who must be
// brought out by ladder or jump pad; fire jumps from a burning house to the other houses
// of its name; the fire-fighting plane can be called again after a wait; a tourist must be
// led away. The player sees to every injured person and puts out every fire; the mission
// is lost when too many civilians or squad members die, too many houses burn down, or the
// last unit of a kind (firefighters, doctors, stretcher bearers, police) is hurt.
//
// Set-up, the result and the opening flight live in EMission08.cpp, the hooks (hints,
// reserves, house persons, fire jumps, the plane, the jump pads) in EMission08Events.cpp,
// the saved form in EMission08Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <vector>

class EOpenHouse;

// One of the five big houses: the open house, its name, whether its burning brings the
// rescue hint, and the civilian recorded inside (-1 none).
struct EMission08HouseRecord {
    int32_t mHouseId = -1;
    BLWString mHouseName;
    bool mHintHouse = false;
    int32_t mPersonId = -1;
};

class EMission08 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 8;
    static constexpr const char* kParameterFile = "mission08.xml";

    enum FailReason : int32_t { kNotFailed = 0, kTooManyDied = 1, kTooManyBurnt = 2, kUnitsLost = 3 };
    // The once-only hint flags, in their stored order.
    enum HintFlag : int32_t {
        kFirstSquadInjured = 0,
        kFirstVehicleWrecked,
        kFirstBigHouseBurning,
        kFirstFatalJump,
        kRescueLessonDone,
        kFireHint01,
        kFireHint02,
        kFirstOtherHouseBurning,
        kBurntHousesHint11,
        kBurntHousesHint12,
        kFirstLowLife,
        kDeathsHint16,
        kPlaneLessonDone,
        kHintFlags
    };
    static constexpr int kAchievement = 11;
    static constexpr int kBigHouses = 5;
    // The jump-pad mark a big house carries until it burns: a pad stands there, so no
    // other can be set up, though no real pad exists.
    static constexpr int32_t kPlaceholderPad = -111;
    // Vehicle types the mission counts, brings in or skips.
    static constexpr int32_t kFirePlaneType = 9;
    static constexpr int32_t kPoliceReserveType = 16;
    static constexpr int32_t kDoctorType = 21;
    static constexpr int32_t kAmbulanceType = 24;
    static constexpr int32_t kEquipmentTruckType = 7;
    static constexpr int32_t kRopeHelicopterType = 102;
    // The object flag of things a chainsaw cuts or a tool breaks open.
    static constexpr uint32_t kFlagCuttable = 0x200u;
    // The share of jumps onto a pad that kill the jumper.
    static constexpr float kFatalJumpShare = 0.3f;

    EMission08();
    ~EMission08() override;

    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnBurningStarted(EGenericObject* object) override;
    void OnBurningStopped(EGenericObject* object) override;
    // The achievement window has closed.
    void OnReserved65() override { mAchievementWindowClosed = true; }
    bool MaySendFirePlane() override { return mFirePlaneReady; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    // A person's leader changed (value: what it follows now, -1 nothing).
    void OnPersonFleeing(EPerson* person, int value) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // An object exploded or burnt out.
    void OnBurntOut(EGenericObject* object) override;
    // Whether a jump onto a jump pad kills the jumper.
    bool IsJumpPadOptionSet(EPerson* person, EGenericObject* pad) override;
    void OnMapLoaded() override;
    // The mission has started: its objectives.
    void AfterLoad() override { SetupObjectives(); }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void SetupObjectives();

    // ---- parameters ("mission08.xml") ----
    float mHint04Time = 30.0f;
    float mHint13Time = 90.0f;
    float mHint14Time = 60.0f;
    float mHint17Time = 180.0f;
    float mFirePlaneReadyTime = 30.0f;
    float mFireJumpTime = 60.0f;
    bool mHintFlags[kHintFlags] = {};
    // Wrecked vehicles of a type (or injured persons of a kind) still to come before a
    // reserve is brought in.
    int32_t mSupplyCountNEF = 1;
    int32_t mSupplyCountRTW = 1;
    int32_t mSupplyCountDLK = 1;
    int32_t mSupplyCountLFKF = 1;
    int32_t mSupplyCountRW = 2;
    int32_t mSupplyCountTLF = 2;
    int32_t mSupplyCountGTW = 2;
    int32_t mSupplyCountGTF = 2;
    int32_t mSupplyCountBH = 1;
    int32_t mSupplyCountDoctor = 2;
    int32_t mSupplyCountParamedicTeam = 2;
    int32_t mSupplyCountFirefighter = 6;
    int32_t mSupplyCountPolice = 5;
    bool mDoctorReserveSent = false;
    bool mAmbulanceReserveSent = false;
    bool mEquipmentTruckReserveSent = false;
    int32_t mFailReason = kNotFailed;
    // 1 while the opening flight runs.
    int32_t mCutsceneState = 0;
    float mCutsceneCameraSpeed = 5.0f; // metres per second
    // Saved, never set.
    bool mSpareFlag = false;
    bool mCoolUsed = false;
    int32_t mHint11BurntHouses = 3;
    int32_t mHint12BurntHouses = 5;
    int32_t mHint16Deaths = 3;
    bool mChainsawUsed = false;
    bool mRopeRescueDone = false;
    int32_t mStartVehicleCount = 0;
    int32_t mArrivedVehicleCount = 0;
    bool mTouristLed = false;
    // Failure limits: 0 or less leaves that test out (a missing key would lose the
    // mission at its first check).
    int32_t mMaxDeadCivilian = 0;
    int32_t mMaxDeadSquads = 0;
    int32_t mMaxBurntHouses = 0;
    int32_t mInitialInjured = 0;
    // The units of each kind on the map not yet injured.
    int32_t mFirefighterCount = 0;
    int32_t mDoctorCount = 0;
    int32_t mStretcherBearerCount = 0;
    int32_t mPoliceCount = 0;
    // House persons killed when their house exploded.
    int32_t mLostInHouses = 0;
    bool mFirePlaneReady = true;
    bool mAchievementWindowClosed = false;
    bool mAchievementShown = false;
    std::vector<EMission08HouseRecord> mHouses;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    // The once-only flag set and its hint played.
    void Hint(int flag, const char16_t* id);
    // Every unburnt open house and house of that name catches fire (a fire jump).
    void IgniteSameNamed(const char* name);
    void CheckBurntHouseHints();
    // The hint (none: silent), a waiting vehicle of the type brought in, the flag set.
    void Reserve(bool& sentFlag, const char16_t* hint, int32_t type);
};
