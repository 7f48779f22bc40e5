#pragma once
// The third extra mission, by a lake with a cable car over the water: persons in the water
// ("HE…") must be brought out before they can be ordered, three persons in mortal danger
// must be saved in time ("W01" picked up from the water, "W02" jumping from an open house
// onto the jump pad, "W03" who dies once every scientist house burns), and three fenced
// sites stay locked until a bulldozer flattens "S01_DUMMY" (sites 1 and 3) or a vehicle of
// the engineers installs its gear (site 2). After a while the cable car falls into the
// lake; whoever is still inside drowns. Firefighters with shears cut its doors open before
// that. All three objectives done open the extra missions' progress window, whose continue
// wins it; a death cutscene or too many deaths lose it.
//
// Set-up, state and the saved form live in EMissionD03.cpp and EMissionD03Save.cpp, the
// cutscenes, timers and the cable car in EMissionD03Course.cpp, the unit hooks and the
// result in EMissionD03Events.cpp.

#include "Game/mission/EMission.h"

#include <cstdint>
#include <vector>

class EPerson;
class EVehicle;

class EMissionD03 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 15;
    static constexpr const char* kParameterFile = "missiond03.xml";
    enum FailReason : int32_t { kNotFailed = 0, kEndangeredPersonDied = 1, kTooManyDied = 2 };
    // The extra missions' progress window shows this mission's stage (the first passes 0).
    static constexpr int kProgressStage = 2;
    // Object flags: not selectable, blocked, hidden; and the cable car's person inside.
    static constexpr uint32_t kFlagUnselectable = 0x40000000;
    static constexpr uint32_t kFlagBlocked = 0x80000000;
    static constexpr uint32_t kFlagHidden = 0x2000;
    static constexpr uint32_t kFlagPersonInside = 0x1;
    // The actors a site's or a water area's refresh lists: objects, vehicles and persons.
    static constexpr uint32_t kAreaActorKinds = 26;
    // Vehicle type codes the mission asks about.
    static constexpr int32_t kEngineerType = 2;
    static constexpr int32_t kMotorBoatType = 12;
    static constexpr int32_t kBoatTransporterType = 13;
    static constexpr int32_t kDiverVanType = 7;
    static constexpr int32_t kLoaderType = 101;
    // The cable car's two prototypes and the person its intact form holds.
    static constexpr const char16_t* kTramWreckPrototype =
        u"mod:Prototypes/Vehicles/Wrecks_sliceable/m03d_tram_01d.q4p";
    static constexpr const char16_t* kTramIntactPrototype =
        u"mod:Prototypes/Vehicles/Wrecks_sliceable/m03d_tram01b.q4p";
    static constexpr const char16_t* kTramPersonName = u"tram_person";

    EMissionD03() { SetMissionIndex(kMissionIndex); }
    ~EMissionD03() override;

    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    // Nothing: neither a trigger nor a hurt person changes the course.
    void OnObjectInTrigger(const char* /*trigger*/, EGenericObject* /*object*/) override {}
    void OnPersonInjuredBy(EPerson* /*person*/, int /*reason*/) override {}
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    void BeforePlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    bool MayBeDestroyed(EGenericObject* /*object*/) override { return true; }
    void OnGildraProgressClosed() override { mProgressConfirmed = true; }
    bool OnBushBulldozed(EGenericObject* object, EGenericObject* loader) override;
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    void OnMapLoaded() override;
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Camera moves are not saved: a game saved while one ran goes on with the step at its end.
    void OnSaveLoaded() override;

    // Sites 1 to 3 opened or locked; other numbers do nothing.
    void SetSiteOpen(int site, bool open);
    // The persons of the water lose their selection while inside a water area.
    void UpdateHePersons();
    bool IsInHeArea(EPerson* person);
    bool AreScientistHousesBurning();
    void AddObjectives();
    // The cutscene steps.
    void StartIntroFlight();
    void EndIntro();
    void StartW01Shot();
    void StartW02Shot();
    void StartW03Shot();
    void StartTramShot();
    void PlayW01Death();
    void PlayW02Death();
    void PlayW03Death();
    void PlayTramFall();
    // The cable car's cut-open wreck or its intact form.
    void SetTramModel(bool wreck);

    // ---- state, with the values of a new mission ----
    int32_t mW01PersonId = -1;
    int32_t mW02PersonId = -1;
    int32_t mW03PersonId = -1;
    std::vector<int32_t> mScientistHouseIds;
    int32_t mW03AreaId = -1;
    int32_t mW02OpenHouseId = -1;
    int32_t mS01DummyId = -1;
    std::vector<int32_t> mHePersonIds;
    int32_t mTramId = -1;
    int32_t mTramSplashAreaId = -1;
    int32_t mWhirlEffect = -1; // the display's handle; not saved
    std::vector<int32_t> mSite1AreaIds;
    std::vector<int32_t> mSite2AreaIds;
    std::vector<int32_t> mSite3AreaIds;
    std::vector<int32_t> mHeAreaIds;
    // The 22 times, in the order of the parameter file's keys.
    float mWs01Time = 420.0f;
    float mWs02Time = 280.0f;
    float mHint03Time = 120.0f;
    float mHint04Time = 180.0f;
    float mHint05Time = 300.0f;
    float mHint06Time = 60.0f;
    float mHint08Time = 45.0f;
    float mHint09Time = 90.0f;
    float mHint10Time = 240.0f;
    float mHint11Time = 300.0f;
    float mHint12Time = 330.0f;
    float mHint13Time = 90.0f;
    float mHint14Time = 210.0f;
    float mHint17Time = 60.0f;
    float mHint18Time = 250.0f;
    float mHint19Time = 170.0f;
    float mHint11RepeatTime = 120.0f;
    float mHint12RepeatTime = 120.0f;
    float mHint19RepeatTime = 90.0f;
    float mTramFallsTime = 100.0f;
    float mTramLoopAnimTime = 60.0f;
    float mTramPlaySoundTime = 10.0f;
    // The 31 flags, in their stored order.
    bool mSquadInjuredHintGiven = false;
    bool mWreckHintGiven = false;
    bool mArrivalHintGiven = false;
    bool mW01PickUpDone = false;
    bool mScientistFireFought = false;
    bool mJumpPadUsed = false;
    bool mJumpPadRescueDone = false;
    bool mSpareFlag = false;
    bool mInstallDone = false;
    bool mS01DummyPickedUp = false;
    bool mSendDogDone = false;
    bool mLiftWithCraneDone = false;
    bool mShearsUsed = false;
    bool mLiftWithRopeDone = false;
    bool mExtinguishDone = false;
    bool mLifeLowHintGiven = false;
    bool mDeathsHintGiven = false;
    bool mTramShearsUsed = false;
    bool mDiverPickUpDone = false;
    bool mDiveDone = false;
    bool mSupply01Given = false;
    bool mSupply02Given = false;
    bool mSupply03Given = false;
    bool mSupply04Given = false;
    bool mSupply05Given = false;
    bool mSupply06Given = false;
    bool mDoctorSupplyGiven = false;
    bool mParamedicSupplyGiven = false;
    bool mDogSupplyGiven = false;
    bool mFirefighterSupplyGiven = false;
    bool mDiverSupplyGiven = false;
    int32_t mStartVehicleCount = 0;
    int32_t mHint16NumOfPersonsKilled = 3;
    int32_t mNumDoctorsInjuredCounterToCallSupply = 2;
    int32_t mNumParamedicsInjuredCounterToCallSupply = 2;
    int32_t mNumFirefightersInjuredCounterToCallSupply = 7;
    bool mDiverCrewPending = false;
    int32_t mFailReason = kNotFailed;
    bool mObjectivesAdded = false;
    bool mW01Rescued = false;
    bool mW02Rescued = false;
    bool mW03Rescued = false;
    int32_t mInjuredAtStart = 0;
    int32_t mFailedNumDeadPersons = 5;
    bool mProgressConfirmed = false; // not saved
    // 0 none, 1 the opening flight, 2/4/6 the camera on W01/W02/W03, 3/5/7 their deaths,
    // 8 the camera on the cable car, 9 its fall.
    int32_t mCutsceneState = 0;
    float mCutSceneMissionStartCamSpeed = 5.0f; // metres per second
    float mCutSceneMissionStartWaitOnStart = 2.0f;
    float mCutSceneW01TransitionTime = 1.0f;
    float mCutSceneW02TransitionTime = 1.0f;
    float mCutSceneW03TransitionTime = 1.0f;
    float mCutSceneTramTransitionTime = 1.0f;
    float mCutSceneW01Duration = 1.0f;
    float mCutSceneW02Duration = 1.0f;
    float mCutSceneW03Duration = 1.0f;
    float mCutSceneTramDuration = 1.0f;
    float mCutSceneTramSound = 2.0f;  // not saved: read again from the file after loading
    float mCutSceneTramSound2 = 3.5f; // not saved: read again from the file after loading
    bool mTramFallen = false;
    bool mTramDoorsOpen = false;
    bool mTramWreckModel = false;
    bool mTramCutInProgress = false;

private:
    void ReadParameters();
    void ReadTramSoundDelays();
    void FileActors();
    void StartCourseTimers();
    // The hint played once: nothing when its flag is set already.
    void HintOnce(bool& flag, const char16_t* id);
    // A reinforcement: its hint, then the vehicle; at most once by its flag.
    void Reinforce(bool& flag, const char16_t* hint, int32_t type);
    // A cutscene's camera move to a named location; the step at its end runs at once when
    // the map lacks the location, so the cutscene never hangs.
    void MoveToNamedShot(const char* location, float seconds, int32_t state);
    void BeginDeathShot();
    void EndShot();
    void StartRepeatTimer(const char* name, float seconds);
    bool IsTram(const EGenericObject* object) const;
    std::vector<int32_t>* SiteList(int site);
};
