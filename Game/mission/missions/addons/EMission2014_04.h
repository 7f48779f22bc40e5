#pragma once
// The 2014 pack's fourth mission, the rocket launch: a rocket stands ready on its tower
// while fanatics attack the site. A countdown on the navigator runs from the start and
// fails the mission at zero. After a video message the fanatics blow the fence open and
// come in timed waves towards two bomb sites; one who reaches a site sets off the bomb in
// a cutscene and the mission is lost. The player stops every fanatic, sees to the injured
// and puts out every fire, without losing civilians, unit members, a second house or three
// rescue helicopters; reinforcements come by script (a second vehicle wave, a fire-fighting
// helicopter, police shooters and sharpshooters). With every objective done the rocket
// launches in a last cutscene and the mission is won.
//
// Set-up lives in EMission2014_04.cpp, the timed course and the cutscenes in
// EMission2014_04Course.cpp, objectives, events and the result in
// EMission2014_04Events.cpp, the saved form in EMission2014_04Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "re_dodeziz/string.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

class EGenericObject;
class EPerson;
class EVehicle;

class EMission2014_04 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 24;
    static constexpr const char* kParameterFile = "missionq14_04.xml";
    // Won without any fanatic ever injured.
    static constexpr int kAchievement = 41;
    static constexpr int32_t kSaveEnd = 123456789;
    // Objects the mission shows later carry this flag.
    static constexpr uint32_t kFlagRevealLater = 0x2000u;
    static constexpr const char* kObjectiveInjured = "M2014_04_OBJECTIVE_01";
    static constexpr const char* kObjectiveFires = "M2014_04_OBJECTIVE_02";
    static constexpr const char* kObjectiveFanatics = "M2014_04_OBJECTIVE_03";
    // The fire-fighting helicopter's help page.
    static constexpr const char16_t* kFireHeliHelp = u"mod:Prototypes/Vehicles/Fire Department/lfkf_heli.q4p";

    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpening = 1,
        kBombFlightOne = 2,
        kBombFlightTwo = 3,
        kRocketApproach = 4,
        kRocketLaunch = 5
    };
    enum Flight {
        kOpeningFlight = 0,
        kBombOneFlight = 1,
        kBombTwoFlight = 2,
        kApproachFlight = 3,
        kLaunchFlight = 4
    };

    // One group of fence objects that explode together.
    struct GateGroup {
        BLString mName;
        std::vector<int32_t> mGateIds;
        std::vector<int32_t> mExplosionIds;
        std::vector<int32_t> mDebrisIds;
        std::vector<int32_t> mBurnIds;
    };
    // One of the two bomb sites.
    struct BombSite {
        bool mTriggered = false;
        int32_t mTriggerId = -1; // not saved
        std::array<std::vector<int32_t>, 4> mWaveIds;
    };

    EMission2014_04();
    ~EMission2014_04() override;

    // The base's update, the fire helicopter's help page, then the rocket's climb (by the
    // step's length, so that it climbs alike at any frame rate).
    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override { return GetFailList().GetRaisedReason(); }
    BLWString GetFailureSupervisorId() override { return GetFailList().GetRaisedSupervisorId(); }
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    void OnCameraPathStep(ESceneCamera* /*camera*/) override {}
    // The flights take the rotations stored at their locations, except the opening one.
    bool IsCameraPathHeld() override { return mCutsceneState != kOpening; }
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A fanatic carried off the map.
    void OnPersonUnloaded(EVehicle* vehicle, EPerson* person) override;
    bool MayIgnite(EGenericObject* object, EFireObject* fire) override;
    bool MayBeDestroyed(EGenericObject* /*object*/) override { return true; }
    // A vehicle became defective: the supply list hears of it; the vehicle keeps its effect.
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    bool MayShowObject(int32_t objectId) override;
    bool MaySendFirePlane() override { return mFireHeliReady; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* /*vehicle*/) override {}
    // An object is about to explode (always let it): a house's explosion warns the first
    // time and fails the mission the second.
    bool MayExplode(EGenericObject* object) override;
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    // The police transporters with gangsters go home only once every fanatic is stopped.
    bool MayPutInBase(EVehicle* vehicle) override;
    void OnMapLoaded() override;
    // The objectives exist from the start of the game.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // A game saved during a flight flies it again (the camera's flight is not saved).
    void OnSaveLoaded() override;

    // Set-up.
    void ClassifyMapObjects();
    GateGroup& FindOrAddGateGroup(const BLString& name);
    void AssignGateObject(GateGroup& group, EGenericObject* object);
    void SetupSupplyHints();
    // The timed course.
    void StartOpeningCutscene();
    void EndOpeningCutscene();
    void GiveFanaticWarning();
    void ExplodeGates();
    void ReleaseFanatic(EPerson* person);
    // The cutscenes.
    void EndBombFlight();
    void EndCutscene();
    void EndBombCutscene();
    void StartRocketFlight();
    void UpdateRocketLaunch(float seconds);
    // Objectives and the fanatics' counts.
    void SetupObjectives();
    void CountFanaticsDown();
    int32_t CountFanaticsStopped();
    // The one-second step of the countdown.
    void CountdownStep(float seconds);
    // A free, unhurt person of the gangster role (the triggers' filter); null otherwise.
    static EPerson* FreeFanatic(EGenericObject* object);

    // ---- state, in declaration order ----
    std::array<EMissionCameraFlight, 5> mCameraPaths;
    float mSlowMotionSpeed = 1.0f;
    int32_t mBombCarrierId = -1;
    bool mRocketLaunchActive = false;
    bool mRocketIgnitionPending = false;
    bool mRocketRising = false;
    float mRocketAcceleration = 2000.0f;
    float mRocketRiseTime = 0.0f; // not saved
    int32_t mRocketLaunchAreaId = -1;
    int32_t mRocketTowerId = -1;
    float mShakeDelay = 1.0f;
    float mShakeDuration = 2.0f;
    float mShakeStrength = 20.0f;
    int32_t mCutsceneState = kNoCutscene;
    bool mGatesExploded = false;
    bool mNoFanaticInjured = true;
    bool mFanaticWarningGiven = false;
    bool mFireHeliReady = true;
    float mFireHeliReadyTime = 5.0f;
    std::vector<int32_t> mWaveOneIds;
    std::vector<int32_t> mWaveTwoIds;
    std::vector<int32_t> mStageOneIds;
    std::vector<int32_t> mStageTwoIds;
    std::vector<int32_t> mFireStarterIds;
    std::vector<GateGroup> mGateGroups;
    std::vector<int32_t> mFanaticIds;
    int32_t mFanaticWarningTriggerId = -1;
    int32_t mExplosionAreaId = -1;
    std::array<BombSite, 2> mBombSites;
    int32_t mConstant1 = 1, mConstant2 = 2, mConstant3 = 3;
    int32_t mInitialInjured = 0;
    float mFanaticMoveSpeed = 5.0f;
    bool mFanaticMessageArmed = true;
    int32_t mFanaticsDown = 0;
    bool mNewUnitAnnounced = false;
    bool mFireHeliHelpShown = false;
    float mCountdown = 1.0f;
    float mFanaticMessageInterval = 1.0f;
    int32_t mInjuredFirefighters = 0;
    int32_t mSupplyInjuredFF = 1;
    int32_t mInjuredShooters = 0;
    int32_t mSupplyInjuredShooter = 1;
    int32_t mShooterVehicleId = -1;
    bool mShooterVehicleReleased = false;
    int32_t mInjuredSharpShooters = 0;
    int32_t mSupplyInjuredSharpShooter = 1;
    int32_t mSharpShooterVehicleId = -1;
    bool mSharpShooterVehicleReleased = false;
    bool mDoctorInjured = false;
    bool mStretcherBearerInjured = false;
    int32_t mRescueHelisLost = 0;
    int32_t mMaxRescueHelisLost = 3;
    bool mSpareFlag = false; // saved; nothing sets it
    bool mWaveTwoReleased = false;
    bool mObjectivesSet = false;

private:
    void ReadParameters();
    void AddTimers();
    // A flight started behind the cinema bars (or not); a map without its locations ends
    // it at once, as it would never end by itself.
    void PlayFlight(Flight flight, bool letterbox);
    BombSite& TriggeredSite() { return mBombSites[mBombSites[0].mTriggered ? 0 : 1]; }
    void ShowWave(int wave);
    // A hint drawn from the list: its flag set and it played, whether given before or not;
    // then the next fanatic message waits its pause.
    void GiveFanaticMessage(std::initializer_list<const char16_t*> hints);
    bool IsFanaticDown(int32_t id) const;

    // Durations the set-up reads into timers (not saved: the timers keep them).
    struct Durations {
        float bombWave[4] = {0.1f, 0.1f, 0.1f, 0.1f};
        float bombHalfBurned = 0.1f, bombFullBurned = 0.1f, bombWait = 1.0f;
        float rocketWaitAfterGoto = 1.0f, rocketPhase1 = 1.0f, rocketPhase2 = 2.0f;
        float rocketSound[3] = {0.1f, 0.2f, 0.3f};
        float rocketWaitAfterFinish = 1.0f;
        float hint04 = 10.0f, videoMessage = 20.0f, hint05 = 30.0f, hint06 = 40.0f;
        float fence = 1.0f, wave2 = 1.0f, hint07 = 1.0f;
        float spawn[13] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        float newUnit = 1.0f;
    };
    Durations mDurations;
};
