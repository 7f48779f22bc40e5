#pragma once
// The tutorial (mission 20): on its own map it teaches the camera, a house fire and a
// traffic accident, one lesson after another. Every lesson waits for a hook (a timer, the
// end of a camera move, an action starting or finishing, a selection, a path end, a
// treatment) or for a condition the step sees; the flags below say how far the player has
// come. Set-up, step, result and saved form live in EMissionTutorial.cpp, the lessons and
// the rules in EMissionTutorialLessons.cpp.

#include "Game/mission/EMission.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <functional>
#include <vector>

class EHouse;
class ELiquid;

class EMissionTutorial : public EMission {
public:
    static constexpr int32_t kMissionIndex = 20;
    // How near (x and y) the centre of its marking the helicopter must land, and the
    // carrier set the driver down, for the lesson to count it.
    static constexpr float kLandingMarkerReach = 300.0f;
    static constexpr float kStreetMarkerReach = 150.0f;

    // The named objects, in their saved order.
    enum Named : int {
        kDogLeader,
        kDog,
        kDogDigEffect,
        kCrane1,
        kCrane2,
        kStoneDest1Left,
        kStoneDest1Right,
        kStoneDest2Left,
        kStoneDest2Right,
        kBulldozer,
        kFireCar,
        kBurningHouse,
        kCoolableHouse,
        kDiver,
        kStreetCar,
        kDummy,
        kFireDepartment,
        kStreetHeli,
        kLandingMarker,
        kStreetMarker,
        kTecRescue1Car,
        kTecRescue2Car,
        kPoliceCar,
        kIntroHeliDest,
        kHeliRescue1Dest,
        kHeliRescue2Dest,
        kHeliSekDest,
        kHeliTecRescue1Dest,
        kHeliTecRescue2Dest,
        kHeliPoliceDest,
        kNamedCount
    };
    // The shuttling helicopters, in their saved order.
    enum Heli : int {
        kHeliRescue1,
        kHeliRescue2,
        kHeliSek,
        kHeliTecRescue1,
        kHeliTecRescue2,
        kHeliPolice,
        kHeliCount
    };

    struct HeliRecord {
        int32_t mId = -1;
        VisVector_cl mPosition{0, 0, 0, 1};
    };
    struct Shooter {
        int32_t mShooter = -1;
        int32_t mVisibleTarget = -1;
        int32_t mHiddenTarget = -1;
    };
    struct Passenger {
        int32_t mId = -1;
        VisVector_cl mPosition{0, 0, 0, 1};
    };

    EMissionTutorial();
    ~EMissionTutorial() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override { return BLWString(u"UNKNOWN"); }
    BLWString GetFailureSupervisorId() override { return BLWString(u"UNKNOWN"); }
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* /*triggerName*/, EGenericObject* /*object*/) override {}
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override {
        SceneryTag(owner, tag);
        return 1;
    }
    void AfterPlayerCommand(const char* /*command*/, EGenericObject* /*unit*/,
                            EGenericObject* /*target*/) override {}
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayTakeEquipment(const char* command, EGenericObject* unit) override;
    void OnTimer(const char* name, float seconds) override;
    bool OnSelect(EGenericObject* object) override;
    bool OnDeselect(EGenericObject* object) override;
    // No shot has its effect here; the shooter's targets are made whole again.
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) override;
    void OnPersonTreated(EPerson* person) override;
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    bool IsPlacementOptionSet() override { return true; }
    void OnMapLoaded() override;
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The scripted tutorial is saved like any mission.
    bool IsSavingForbidden() const override { return false; }

    // The first step's start: the intro flight.
    void StartIntro();
    // Sets the burning house on fire (the last fire child with fuel that is not burning).
    void IgniteBurningHouse();
    // The street helicopter flies in and the fire department's crew gets out.
    void StartAccidentScene();
    // Back to the main menu once the final notice is confirmed.
    void QuitToMenu();

    // ---- the scenery (EMissionTutorialScenery.cpp) ----
    // Sets the cranes, the passenger helicopters and the shuttle cars going.
    void StartScenery();
    // Crane 1 or 2 carries the next stone of its stack and tags itself for the one after.
    void RunCrane(int crane);
    // Every shooter that stands idle waits its pause and shoots at its target again.
    void StepShooters();
    // The passenger helicopters (Rescue 1, Rescue 2; SEK) at the start and after a flight.
    void RunRescueHeli(int heli);
    void RunSekHeli();
    // A shuttle car: 1 drives in; 0 (at the end of the way in) sends its crew to the
    // helicopter and drives out.
    void RunShuttleCar(int heli, int argument);
    // A technical or police helicopter after a flight.
    void RunShuttleHeli(int heli);
    // Every passenger taken off the helicopter and handed to `place` (none without one),
    // then the helicopter off on its shuttle flight.
    void SendShuttleHeliOff(int heli, EVehicle* vehicle, const std::function<void(EPerson*)>& place);

    // ---- state (all saved unless marked) ----
    bool mFireCarArrived = false, mFirefighterChosen = false, mFirehoseTaken = false,
         mCoolingTaskGiven = false, mCoolingHoseTaken = false, mStreetHeliArrived = false,
         mStreetHeliChosen = false, mStreetHeliLanded = false, mStreetHeliCrewOut = false,
         mShearsTaken = false, mCarCutOpen = false, mDummyLifted = false, mDummyAtMarker = false,
         mDummyTreatmentStarted = false, mDummyTreated = false, mDummyOnStretcher = false,
         mDummyInHeli = false;
    bool mFinished = false, mWatchCameraMove = false, mWatchCameraRotate = false, mWatchCameraZoom = false,
         mStreetFirefighterChosen = false, mMedicChosen = false, mBearerChosen = false;
    bool mFireCarChosen = false, mFireCarEmptied = false, mAwaitFirefighter = false,
         mExtinguishStarted = false, mCoolingStarted = false, mStreetHeliChosenOnce = false,
         mLandingMarkerBlinking = false, mStreetMarkerBlinking = false, mSpareFlag = false;
    bool mIntroStarted = false, mIntroHintShown = false, mFirehoseButtonBlinks = false,
         mBurningHouseTaskStarted = false, mFirehoseAllowed = false, mShearsAllowed = false;
    bool mBurningHouseDamping = false; // not saved
    // The closing notice was asked for (not saved: a loaded finished training asks again).
    bool mFinishNoticeShown = false;
    bool mCrane1Forward = true, mCrane2Forward = true;
    bool mShuttle[kHeliCount] = {false, false, false, false, false, false};

    int32_t mCameraStage = 0;
    int32_t mDogLastPath = -1;
    int32_t mPoliceCarCrew = 0;
    // Boarding counters of Heli_Rescue1, Heli_Rescue2, Heli_Police, Heli_SEK.
    int32_t mBoarding[4] = {0, 0, 0, 0};
    VisVector_cl mCameraStartPos{0, 0, 0, 1};
    VisVector_cl mCameraRefPos{0, 0, 0, 1};
    VisVector_cl mCameraRefAngles{0, 0, 0, 1};
    int32_t mNamed[kNamedCount];
    HeliRecord mHelis[kHeliCount];
    std::vector<int32_t> mCrane1Right, mCrane1Left, mCrane2Right, mCrane2Left;
    std::vector<int32_t> mFireCarCrew, mFireDepartmentCrew, mStreetHeliCrew, mUnusedList;
    std::vector<Shooter> mShooters;
    // Hidden passengers of Heli_Rescue1, Heli_Rescue2 and Heli_SEK.
    std::vector<Passenger> mPassengers[3];

    // ---- parameters ("tutorial.xml") ----
    float mMoveCameraXYTime = 20.0f, mRotateCameraTime = 7.0f, mMoveCameraZTime = 7.0f,
          mStartCutscene02Time = 10.0f, mStartCutscene03Time = 5.0f, mHint08Time = 7.0f,
          mBurningHouseExtinguishTime = 4.0f, mCoolableHouseCoolingTime = 10.0f, mShooterMinInterval = 8.0f,
          mShooterIntervalFactor = 1.1f, mFinalCutsceneTime = 8.0f;
    float mIntroCameraSpeed;
    float mFireTransition[3] = {5.0f, 5.0f, 5.0f};
    float mAccidentTransition[3] = {5.0f, 5.0f, 5.0f};

    // The pulse of the blinking ground markings (shared by both).
    static constexpr float kPulseLow = 0.5f, kPulseHigh = 0.9f;

private:
    void SetUpVehicle(EVehicle* vehicle);
    void SetUpPerson(EPerson* person);
    void SetUpObject(EGenericObject* object);
    void SetUpLiquid(ELiquid* liquid);
    void ReadParameters();
    void StepCameraLessons();
    void StepDamping();
    void StepMarkers();
    void StepButtons();
    // Lessons.
    void IntroEnded();
    void IntroContinued();
    void FirstInstruction();
    void FireCrewOut();
    void CoolingTask();
    void RepeatHint(const char* name, float seconds);
    void StartRepeatHint(int number);
    void StartStepTimer(const char* name, float seconds);
    void AllCameraOff();
    void OpenPanelsAnimated();
    void Instruct(const char16_t* textId);
    void SupervisorVideo(const char16_t* textId);

    // Scenery hooks: a path end or an action start they took (the start's answer, -1 for
    // none), a finished action, a tag.
    bool SceneryPathEnd(EPath* path, EGenericObject* object);
    int SceneryActionStart(const char* action, EActionInfo* info);
    void SceneryActionFinished(const char* action, EActionInfo* info);
    void SceneryTag(EGenericObject* owner, const char* tag);
    EVehicle* SceneryHeli(int heli) const;
    int FindSceneryHeli(int32_t id) const;
    // A flight home or to the destination; false when it could not be started.
    bool FlySceneryHeli(int heli, bool home, float turn);

    EGenericObject* Named(int which) const;
    EPerson* PersonById(int32_t id) const;
    EVehicle* VehicleById(int32_t id) const;
    ELiquid* LiquidById(int32_t id) const;
    static bool s_pulseRising;
};
