#pragma once
// Campaign mission 02, the town fire at eleven o'clock: houses burn and throw sparks onto
// their neighbours, four houses must be evacuated before they catch fire, persons stand on
// roofs and hang from windows, a cat sits in a tree, people fall ill one after another, a
// house explodes, and a convoy of trucks closes the day. Lost units are replaced after set
// numbers of losses; the mission fails when a whole kind of unit is out of action, too
// many die, or no vehicle of a needed type is left.
//
// Set-up, the result and the replacements live in EMission02.cpp, the cutscenes, timers,
// fire spread and hooks in EMission02Events.cpp, the saved form in EMission02Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <vector>

class EMission02 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 2;
    static constexpr const char* kParameterFile = "mission02.xml";

    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kHanging1Move = 2,
        kHanging2Move = 3,
        kExplodingMove = 4,
        kAfterHanging1 = 5,
        kAfterHanging2 = 6,
        kAfterConvoy = 7,
        kAfterExploding = 8
    };
    enum FailReason : int32_t { kNotFailed = 0, kUnitsInjured = 1, kTooManyDied = 2, kVehiclesLost = 3 };
    // The achievement the rescued cat gives.
    static constexpr int kCatAchievement = 3;

    // The role counters, by index.
    enum Role : int { kMedic = 0, kBearer = 1, kPolice = 2, kFirefighter = 3, kRoleCount = 4 };
    // The vehicle types counted, in the counters' order.
    static constexpr int32_t kCountedTypes[8] = {21, 24, 6, 7, 16, 17, 4, 102};
    // The fire-spread sources, in the table's order.
    static constexpr int kSparkSources = 8;
    // The supply counters, in the parameter table's order.
    enum Supply : int {
        kSupplyPolice = 0,
        kSupplyDoctor,
        kSupplyParamedic,
        kSupplyFireman,
        kSupplyRTW,
        kSupplyDLK,
        kSupplyRW,
        kSupplyPHC,
        kSupplyASF,
        kSupplyBH,
        kSupplyCount
    };

    struct RoofEntry {
        int32_t mPerson = -1;
        BLWString mName;
        int32_t mHouse = -1;
    };
    struct IllEntry {
        int32_t mPerson = -1;
        bool mIll = false;
    };

    EMission02();
    ~EMission02() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnMapLoaded() override;
    void AfterLoad() override;
    void OnCrewMemberAdded(EPerson* person, EVehicle* vehicle) override;
    bool MayTakeEquipment(const char* command, EGenericObject* unit) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayEvacuate(bool& answer, EGenericObject* house) override;
    void OnPersonInjured(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonContaminated(EPerson* person, int kind) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnCameraPathEnded() override;
    void OnCutsceneEnded() override;
    void OnTimer(const char* name, float seconds) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    void OnVehicleSpawned(EVehicle* vehicle, const char* pathName) override;
    void OnPersonSpawned(EPerson* person, const char* pathName) override;
    int OnActionInterrupted(const char* /*action*/, EActionInfo* /*info*/) override { return 0; }
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    // An object exploded or burnt out.
    void OnBurntOut(EGenericObject* object) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void StartOpeningFlight();
    void StartFinalCutscene();
    void EndFinalCutscene();
    // The camera moves to the burning block's window (0: the first, 1: the second), where
    // an explosion throws out the person who then hangs there.
    void StartHangingCutscene(int which);
    // The camera moves to the house that explodes.
    void StartExplodingHouse();

    // ---- parameters ("mission02.xml") ----
    float mHint03Time = 30.0f, mHint04Time = 120.0f, mHint09Time = 90.0f, mHint10Time = 30.0f,
          mHint13Time = 60.0f, mHint14Time = 75.0f, mHint24Time = 90.0f;
    float mJumper01WaitingTime = 20.0f, mJumper02WaitingTime = 20.0f;
    float mHangingPersonRescueTime = 30.0f, mHangingPersonFallDownTime = 60.0f;
    // Counted down as units are lost; the parameters' values at the start.
    int32_t mSupply[kSupplyCount] = {3, 2, 2, 3, 2, 1, 2, 1, 2, 1};
    int32_t mMaxDeadCivilians = 5, mMaxDeadSquads = 4;
    float mIntroCameraSpeed = 5.0f, mStation9TransitionTime = 4.0f, mStation9WaitingTime = 3.0f,
          mStation9VisibleTime = 3.0f, mFinalTransitionTime = 4.0f;
    float mCatMeowsInterval = 50.0f;
    int32_t mCountPeopleInEvakHouse = 0;
    float mMinContaminationTime = 30.0f, mMaxContaminationTime = 60.0f;
    float mSparkTime[kSparkSources] = {10, 10, 10, 10, 10, 10, 10, 10};
    float mMissionFinishedTime = 3.0f;
    int32_t mTrucksToPlayHint = 1, mTrucksToFadeOut = 6;
    float mExplodingTransitionTime = 4.0f, mExplodingWaitingTime = 4.0f, mExplodingBlackTime = 2.0f;
    float mIllLifeDrain = 2.0f;

    // ---- filed actors (-1 until found) ----
    int32_t mRoofHouse[2] = {-1, -1};
    int32_t mMaxlib2 = -1, mMaxlib = -1, mCat = -1, mTree = -1, mCatHouse = -1, mLadder = -1;
    int32_t mInjured04 = -1, mBuilding04 = -1, mConvoySpawn = -1;
    int32_t mHanging[2] = {-1, -1}, mHangingHouse[2] = {-1, -1}, mStation9House[2] = {-1, -1},
            mStation9Explosion[2] = {-1, -1};
    int32_t mEvakHouse[4] = {-1, -1, -1, -1}, mEvakSpawn[4] = {-1, -1, -1, -1};
    int32_t mBeforeSecond = -1, mBank = -1;
    // "sparks01_1", "sparks01_2", "sparks03", "sparks04", "sparks06" .. "sparks09",
    // "sparks10_1", "sparks10_2".
    int32_t mSparkEmitter[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mSparkSource[kSparkSources] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mSparkTarget[kSparkSources] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mBefore = -1, mAfter = -1, mGlass1 = -1, mGlass2 = -1, mLetsBurn = -1, mToBarricade = -1;
    int32_t mExplosion08[5] = {-1, -1, -1, -1, -1};
    std::vector<int32_t> mIntactParts, mRuinParts;
    int32_t mHiddenVictim[2] = {-1, -1};
    int32_t mCivilInjuryHintAt = 6, mCivilDeathHintAt = 3;
    std::vector<RoofEntry> mRoof;
    std::vector<IllEntry> mIll;
    // Taken out by the story this step; they leave the scene at the next step.
    std::vector<int32_t> mLeaving;

    // ---- counters ----
    int32_t mRoles[kRoleCount] = {0, 0, 0, 0};
    int32_t mVehicles[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t mInjuredAtStart = 0, mContaminatedCount = 0;
    int32_t mEvakCount[4] = {0, 0, 0, 0};
    int32_t mConvoyCount = 0;
    int32_t mFailReason = kNotFailed;
    int32_t mCutsceneState = kNoCutscene;

    // ---- flags ----
    bool mFirstCutsceneHandled = false, mSquadInjuryHint = false, mVehicleLossHint = false, mLifeHint = false,
         mContaminationHint = false, mCivilInjuryHint = false, mCivilDeathHint = false,
         mBecomeInjuredHint = false, mHealHintDone = false, mEvacuationMusic = false,
         mLinkedPersonMusic = false;
    bool mType24Sent = false, mFinalStarted = false, mMissionFinished = false;
    bool mPendingHint19 = false, mPendingHint20 = false;
    bool mJawsTaken = false, mRoofPersonEvacuated = false, mMaxlibBurns = false, mCatRescued = false,
         mLadderAt04 = false, mHangingSaved[2] = {false, false}, mEvacuated[4] = {false, false, false, false};
    bool mHint04Started = false, mContaminationChanged = false;
    bool mCatLost = false, mBuilding04Burning = false, mStation9Burning[2] = {false, false},
         mEvakBurning[4] = {false, false, false, false}, mBeforeSecondBurning = false, mBankBurning = false,
         mSparkStarted[kSparkSources] = {false, false, false, false, false, false, false, false},
         mBeforeBurning = false;

private:
    void ReadParameters();
    void FileVehicle(EVehicle* vehicle);
    void FilePerson(EPerson* person);
    void FileOthers();
    int RoleOf(EPerson* person) const;
    bool HasSupplyReachedZero(int supply);
    void SparksTimerExpired(int source);
    void IllTimerExpired();
    void CatMeows();
    // The cat is gone for good: burnt with its tree or cut down with it.
    void LoseCat();
    // The roof persons of the house who still stand on it and are not injured: each waits
    // up to `maxWait` - 1 seconds, then the tag.
    void StrikeRoofPersons(EGenericObject* house, int maxWait, const char* tag);
    // A rescuer who climbs from the ladder's basket into the window: true when he takes
    // the one waiting there down with him.
    bool RescueThroughWindow(EPerson* rescuer, EGenericObject* window);
    void HangingArrived(int which);
    void HangingPersonAppears(int which);
    void HangingPersonFalls(int which);
    void ExplodingHouseArrived();
    // Behind the black screen: the intact house gives way to its burning ruin.
    void SwapExplodedHouse();
    bool IsEvacuationHouse(EGenericObject* house, int& index) const;
};
