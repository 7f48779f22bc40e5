#pragma once
// The first mission of the 2013 pack: a drilling platform off the coast burns, a ship can
// drop water on it, camp fires burn on the shore and a ship's crew is in danger. When the
// first fires are out a cutscene moves to the hotel, where a second group of fires and
// victims comes into view. Two objectives count the fires out and the injured seen to; a
// survey percentage in the pack's derrick window grows with what the player achieves. The
// mission is lost when the platform burns too long, too many camp fires burn at once, a
// crew member, a hotel victim or a unit member dies, or no healer or stretcher bearer is
// left; it is won when the player continues in the pack's progress window, which opens
// once every objective is done.
//
// Set-up, cutscenes, timers and the result live in EMission2013_01.cpp, the event hooks in
// EMission2013_01Events.cpp and the saved form in EMission2013_01Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "re_dodeziz/string.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class EGenericObject;
class EPerson;
class EVehicle;

class EMission2013_01 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 16;
    static constexpr const char* kParameterFile = "missionq13_01.xml";
    static constexpr int kAchievement = 30;
    // The failure reasons, in the order the result check takes them.
    enum FailReason : int32_t {
        kPlatformBurnt = 1,
        kCampFires = 2,
        kShipCrewDied = 3,
        kHotelPersonDied = 34,
        kSquadMemberDied = 4,
        kReasonFive = 5,
        kNoStretcherBearer = 6,
        kNoHealer = 7
    };
    // The cutscene running (0 none).
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpening = 1,
        kHotelApproach = 2,
        kHotelCutscene = 3,
        kPlatformFailure = 4
    };
    // The four flights: the opening, the hotel, the approach to it and the burnt platform.
    enum Flight { kOpeningFlight = 0, kHotelFlight = 1, kApproachFlight = 2, kPlatformFlight = 3 };
    // Objects hidden until the mission reveals them carry this flag.
    static constexpr uint32_t kFlagRevealLater = 0x2000u;
    static constexpr const char* kDefaultSound = "mod:Audio/FX/destruction/cologne01.wav";
    static constexpr const char* kFireDroneHelp = "mod:Prototypes/Vehicles/Fire Department/fwdf.q4p";

    EMission2013_01();
    ~EMission2013_01() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    void OnCameraPathStep(ESceneCamera* camera) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayIgnite(EGenericObject* object, EFireObject* fire) override;
    // A fire of the object goes out.
    bool MayBeDestroyed(EGenericObject* object) override;
    // A vehicle became defective: the supply list hears of it; the vehicle keeps its own
    // effect.
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    // The player continued in the pack's progress window.
    void OnProgress2013Closed() override { mSucceeded = true; }
    bool MayShowObject(int32_t objectId) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow15(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // The crews stay as the vehicles bring them, and a new start adds nothing.
    void GetVehicleCrew(EVehicle* /*vehicle*/, BLString& /*crew*/) override {}
    void AfterLoad() override {}
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The hotel approach once the last fire of the first phase is out (only once).
    void StartHotelApproach();

    // ---- state, in declaration order ----
    std::vector<int32_t> mW1Ids;
    std::vector<int32_t> mHeldVehicleIds;
    std::vector<int32_t> mDrillingFireIds;
    int32_t mPlatformObjectId = -1;
    std::vector<int32_t> mShipCrewIds;
    std::vector<int32_t> mCampFireIds;
    int32_t mTeleportAwayId = -1;
    int32_t mTeleportToId = -1;
    std::vector<int32_t> mHotelGroupOneIds;
    std::vector<int32_t> mHotelGroupTwoIds;
    std::array<int32_t, 4> mHotelActorIds{-1, -1, -1, -1};
    std::vector<int32_t> mSceneTwoFireIds;
    std::vector<std::pair<int32_t, float>> mSuspendedLifeLoss;
    std::array<std::vector<int32_t>, 5> mActionEffectIds;
    std::array<std::vector<int32_t>, 4> mBlackSmokerIds;
    bool mNewUnitHintGiven = false;
    bool mDroneHelpShown = false;
    bool mSquadInjuredHintGiven = false;
    bool mWreckHintGiven = false;
    bool mDrillingFireHintGiven = false;
    bool mExtinguishDone = false;
    bool mPlatformIgnited = false;
    bool mShipDropWaterDone = false;
    bool mShipCrewHintGiven = false;
    bool mLiftWithCraneDone = false;
    bool mPullDone = false;
    bool mHotelPersonHintGiven = false;
    bool mCampFireHintGiven = false;
    bool mBlackSmokerHintGiven = false;
    int32_t mCampFireHintCount = 0;
    bool mRescueBonusGiven = false;
    bool mNoDrowningBonusGiven = false;
    bool mFiresOutBonusGiven = false;
    bool mSpareFlag = false; // saved; nothing sets it
    bool mRescueDoneMessageGiven = false;
    bool mRescueUndoneMessageGiven = false;
    bool mSucceeded = false;
    bool mFailPlatformBurnt = false;
    bool mFailCampFires = false;
    bool mFailShipCrewDied = false;
    bool mFailHotelPersonDied = false;
    bool mFailSquadMemberDied = false;
    bool mFailReasonFive = false; // no event of this mission sets it
    bool mFailNoStretcherBearer = false;
    bool mFailNoHealer = false;
    int32_t mFailReason = -1;
    bool mSecondPhase = false;
    bool mBlackSmokerShutdown = false;
    int32_t mProgressPercent = 0;
    int32_t mMaxCampFiresBurning = 0;
    float mPlatformBurnTime = 0.0f;
    int32_t mInjuredFirefighterCount = 0;
    bool mAmbulanceReinforced = false;
    std::array<EMissionCameraFlight, 4> mCameraPaths;
    int32_t mCutsceneState = kNoCutscene;
    float mShakeStartTime = 0.0f;
    float mShakeDuration = 0.1f;
    float mShakePower = 20.0f;
    std::array<BLString, 4> mSoundFiles;

    // Parameters the set-up reads into timers (not saved: the timers keep them).
    float mHintNewUnitTime = 0.0f;
    float mHint02Time = 0.0f;
    float mHint05Time = 0.0f;
    float mHint07Time = 0.0f;
    float mHint08Time = 0.0f;
    float mHint11Time = 0.0f;
    float mHotelCutsceneTime = 5.0f;
    std::array<float, 4> mHotelActionTimes{};
    std::array<float, 5> mActionEffectTimes{};
    std::array<float, 4> mSoundTimes{};
    float mBlackSmokerEndTime = 0.0f;
    std::array<float, 4> mBlackSmokerTimes{};
    float mPlatformCameraWait = 3.0f;
    // The percentage the derrick window shows now (not saved: -1 shows it at the next
    // update, also after loading).
    int32_t mShownPercent = -1;

private:
    void ReadParameters();
    void ClassifyMapObjects();
    void SetupSupplyHints();
    void ShowProgress();
    void AddProgress(int32_t points);
    // The flag set and the hint played, when the flag is clear.
    void HintOnce(bool& flag, const char16_t* id);
    void BeginFlight(Flight flight);
    void EndCutsceneSteps();
    void ClearBarricadeArea();
    void StartHotelFlight();
    void EndHotelCutscene();
    void BeginSecondPhase();
    void PlayHotelAction(int32_t objectId);
    void StartBlackSmokerShutdown();
    void EndOpeningCutscene();
    void StartPlatformFailCutscene();
    void EndPlatformFailCutscene();
};
