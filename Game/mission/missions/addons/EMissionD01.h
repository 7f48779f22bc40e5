#pragma once
// The first extra mission, in the laboratories: three laboratories ("labor1" to "labor3")
// each with its control terminal ("terminal1" to "terminal3"), a chemical area that
// contaminates whoever walks into it, houses on fire and a fire-fighting plane that is
// ready again a while after each drop. The player treats the injured, puts out the fires,
// decontaminates the contaminated and has engineers shut the laboratories down at their
// terminals. A laboratory or terminal exploding before its terminal was used, too many
// burning houses or deaths, or the units for the tasks all hurt fail the mission; all four
// objectives done open the extra missions' progress window, whose continue wins it.
//
// Set-up, timers and result live in EMissionD01.cpp, the unit and object hooks in
// EMissionD01Events.cpp and the saved form in EMissionD01Save.cpp.

#include "Game/mission/EMission.h"

#include <cstdint>

class EPerson;
class EVehicle;

class EMissionD01 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 13;
    static constexpr const char* kParameterFile = "missiond01.xml";
    enum FailReason : int32_t {
        kNotFailed = 0,
        kLabExploded = 1,
        kTerminalExploded = 2,
        kHousesBurning = 3,
        kTooManyDeaths = 4,
        kUnitsLost = 5,
    };
    static constexpr int kLabCount = 3;
    // The extra missions' progress window shows this mission's stage (the first).
    static constexpr int kProgressStage = 0;
    // A terminal whose laboratory still runs carries this object flag.
    static constexpr uint32_t kLabRunningFlag = 4;
    // Objects the chainsaw is meant for, and the equipment value of the chainsaw.
    static constexpr uint32_t kSawableFlag = 0x200;
    static constexpr int32_t kChainsawEquipment = 4;
    // The rope helicopter's vehicle type code.
    static constexpr int32_t kRopeHelicopterType = 102;
    // The chemical kind of contamination.
    static constexpr int32_t kChemical = 1;

    EMissionD01() { SetMissionIndex(kMissionIndex); }
    ~EMissionD01() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* /*action*/, EActionInfo* /*info*/) override { return 0; }
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    bool MayBeDestroyed(EGenericObject* object) override;
    void OnBurningStarted(EGenericObject* object) override;
    void OnGildraProgressClosed() override { mProgressConfirmed = true; }
    bool MaySendFirePlane() override { return mFirePlaneReady; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnBurntOut(EGenericObject* object) override;
    void OnPersonContaminated(EPerson* person, int kind) override;
    void OnPersonDecontaminated(EPerson* person, int kind) override;
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    void OnMapLoaded() override;
    // The objectives, once the game has started (not after loading a save).
    void AfterLoad() override;
    // A game saved during the opening flight goes on without it: the flight is not kept.
    void OnSaveLoaded() override { OnCameraPathEnded(); }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void AddObjectives();
    // Everyone in the chemical area who is not yet chemically contaminated is (the
    // firefighters without shears wear protective suits).
    void ContaminateInChemicalArea();
    // The slot (0-2) of the terminal or laboratory of that identifier; -1 for another.
    int TerminalSlot(int32_t id) const;
    int LabSlot(int32_t id) const;

    // ---- state, with the values of a new mission ----
    float mHint02Time = 120.0f;
    float mHint07Time = 60.0f;
    float mHint08Time = 90.0f;
    float mHint13Time = 120.0f;
    float mHint14Time = 90.0f;
    float mHint15Time = 150.0f;
    float mFirePlaneReadyTime = 50.0f;
    // The thirteen once-flags of the hints, in their stored order.
    bool mSquadInjuredHintGiven = false;
    bool mSpareFlag = false; // saved, never set
    bool mContaminationHintGiven = false;
    bool mChemicalInjuryHintGiven = false;
    bool mBurningLabHintGiven = false;
    bool mBurningTerminalHintGiven = false;
    bool mLabHintGiven = false;
    bool mBurningHousesHint10Given = false;
    bool mBurningHousesHint11Given = false;
    bool mVehicleWreckedHintGiven = false;
    bool mLowLifeHintGiven = false;
    bool mDeathsHintGiven = false;
    bool mTerminalHintGiven = false;
    // Vehicles of a kind that may be wrecked, and squad persons of a kind that may be hurt,
    // before a reserve comes.
    int32_t mSupplyCountRtw = 2;
    int32_t mSupplyCountLfkf = 1;
    int32_t mSupplyCountTlf = 2;
    int32_t mSupplyCountLpf = 2;
    int32_t mSupplyCountDekonp = 1;
    int32_t mSupplyCountDoctors = 2;
    int32_t mSupplyCountParamedicTeams = 2;
    int32_t mSupplyCountFirefighters = 5;
    int32_t mSupplyCountAbcFirefighters = 2;
    int32_t mSupplyCountEngineers = 2;
    bool mAmbulanceSupplyDone = false;
    bool mDekonSupplyDone = false;
    int32_t mFailState = kNotFailed;
    bool mObjectivesAdded = false;
    bool mLabExploded = false;
    bool mTerminalExploded = false;
    int32_t mMaxBurningHouses = 12;
    int32_t mMaxDeadCivilians = 4;
    int32_t mMaxDeadSquads = 4;
    bool mProgressConfirmed = false; // not saved
    int32_t mCutsceneState = 0;      // 1 while the opening flight runs
    float mIntroCameraSpeed = 10.0f; // metres per second
    // The tasks the hints teach, each done once.
    bool mDecontaminationDone = false;
    bool mEquipmentUsed = false;
    bool mFirePlaneSent = false;
    bool mRopeRescueDone = false;
    bool mLabEntered = false;
    bool mFirePlaneReady = true;
    int32_t mBurningHousesHint10 = 7;
    int32_t mBurningHousesHint11 = 10;
    int32_t mDeathsForHint17 = 2;
    float mTerminalUseTime = 20.0f;
    int32_t mTerminalCount = 0;
    int32_t mTerminalsUsed = 0;
    bool mTerminalUsed[kLabCount] = {false, false, false};
    int32_t mInitialInjured = 0;
    int32_t mContaminatedCount = 0;
    int32_t mDecontaminatedCount = 0;
    // Squad persons of each kind still unhurt.
    int32_t mFirefighterCount = 0;
    int32_t mAbcFirefighterCount = 0;
    int32_t mHealerCount = 0;
    int32_t mStretcherBearerCount = 0;
    int32_t mEngineerCount = 0;
    int32_t mLabIds[kLabCount] = {-1, -1, -1};
    int32_t mTerminalIds[kLabCount] = {-1, -1, -1};
    int32_t mChemicalAreaId = -1;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    // The hint played once: nothing when its flag is set already; true when it played.
    static bool HintOnce(bool& flag, const char16_t* id);
    // Lowers the count while it is above 0; at 0 the hint plays and a vehicle of the type
    // comes. True when the reserve was called.
    bool CountDownSupply(int32_t& count, const char16_t* hintId, int32_t vehicleType);
    bool AllTerminalsUsed() const;
    // The count of the person's kind, the first that fits (standard firefighter, firefighter
    // without shears, healer, stretcher bearer, engineer); null for another person.
    int32_t* CountOfKind(EPerson* person);
};
