#pragma once
// The 2013 pack's third mission, on the oil field: after the opening flight four bombs
// must be defused against a countdown; once three are done, extremists hidden about the
// field begin to strike from cover (a police drone can reveal them) and later attack the
// civil workers until four of them are arrested. A rocket attack on the convoy and the
// fires that follow close the mission.
//
// Set-up, the parameter file and the map's filing live in EMission2013_03.cpp, the bombs
// and the cutscene dispatch in EMission2013_03Bombs.cpp, the extremists and the drone in
// EMission2013_03Extremists.cpp, the rocket attack and the convoy in
// EMission2013_03Rocket.cpp, the result and the unit hooks in EMission2013_03Result.cpp and
// the saved form in EMission2013_03Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <utility>
#include <vector>

class EFireObject;
class EGenericObject;
class EPerson;
class EVehicle;
class PersonRoleGangster;

class EMission2013_03 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 18;
    static constexpr const char* kParameterFile = "missionq13_03.xml";
    static constexpr int kBombCount = 4;
    static constexpr int kFailBombExploded = 8;
    // The camera path records: the opening, the wheel and the rocket flights, one whose
    // course is never named, and the flight to a bomb.
    enum CameraPath { kPathStart = 0, kPathWheel = 1, kPathRocket = 2, kPathUnnamed = 3, kPathBomb = 4 };
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kBombFlight = 2,
        kBombExplosion = 3,
        kRocketFlight = 5,
        kWheelFlight = 6
    };

    // One extremist: the seconds since he last acted and the path the map gave him.
    struct AttackerRecord {
        int32_t mPersonId = -1;
        float mWaitTime = 0.0f;
        int32_t mPathId = -1;
        bool mAtPathEnd = false; // not saved
    };
    // The objects of the rocket attack's cutscene.
    struct RocketSceneObjects {
        int32_t mShooterId = -1;
        int32_t mShooterPathId = -1;
        int32_t mRocketId = -1;
        int32_t mRocketPathId = -1;
        int32_t mLauncherId = -1;
        std::vector<int32_t> mTrailIds;
        std::vector<int32_t> mSecondTrailIds;
        std::vector<int32_t> mTargetExplosionIds;
        std::vector<int32_t> mWheelBeforeIds;
        std::vector<int32_t> mWheelActionIds;
        std::vector<int32_t> mWheelAfterIds;
        int32_t mHouseActionId = -1;
        std::vector<int32_t> mCarActionIds;
        std::vector<int32_t> mCarAfterIds;
        std::vector<int32_t> mTreeBeforeIds;
        std::vector<int32_t> mTreeActionIds;
        std::vector<int32_t> mFleeingWorkerIds;
        std::vector<int32_t> mDebrisIds;
        std::vector<int32_t> mEffectIds[7];
    };

    EMission2013_03();
    ~EMission2013_03() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    // More than nine burning objects in the camp or at the drilling site take the second
    // closing voice; otherwise the score chooses.
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    // An extremist at the end of his path may attack; the shooter at the end of his has
    // escaped; the rocket at the end of its own completes the shot.
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    // "startcutscene" reached by the lead convoy vehicle fires the rocket; "escape" warns.
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    // The rocket touching the lead vehicle in the wheel scene shows the impact.
    void OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                         const VisVector_cl& pointB, float force) override;
    // Watches the convoy for a block; always 0.
    int OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int value) override;
    // The "w2" and "w3" vehicles wait until their phase.
    bool MayShowObject(int32_t objectId) override;
    void OnCameraPathEnded() override;
    // The flights take their orientation from the path's nodes, except the opening one.
    bool IsCameraPathHeld() override { return mCutsceneState != kOpeningFlight; }
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    // The police drone revealed a hidden person; its search ended or lost him.
    void OnGangsterFound(EPerson* person) override;
    void OnFightEnded() override;
    void OnFoundPersonLost() override { OnFightEnded(); }
    // The extremists shoot only at unit members and the civil workers.
    bool MayRoleTarget(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonDied(EPerson* person) override;
    // A shot at a civil worker hurts him.
    void OnPersonHit(EPerson* person, EGenericObject* source, int kind) override;
    void OnPersonLifeBelow15(EPerson* person) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // Counts the defect for the reinforcements; the default effect.
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnLoadLiftedByCrane(EGenericObject* load) override;
    bool MayIgnite(EGenericObject* object, EFireObject* fire) override;
    // The object was loaded into the vehicle: an arrest.
    void OnTransportAdded(EVehicle* vehicle, EGenericObject* object) override;
    // A use has finished; while one runs the user plays the disarm animation.
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    bool IsEquipmentOptionSet() override { return true; }
    void OnProgress2013Closed() override { mSucceeded = true; }
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // ---- the bomb phase ----
    void EndOpeningCutscene();
    void StartBombFlight();
    void StartBombExplosion();
    void EndBombExplosion();
    void CheckTechnicianDefusing();
    // The bomb armed to go off after that many seconds, when it may take the action.
    void ArmBomb(EGenericObject* bomb, float seconds);
    // The index (0-3) of the bomb with that identifier, or -1.
    int BombIndex(int32_t id) const;

    // ---- the extremists ----
    void BeginSecondPhase();
    EPerson* IsAttackerReady(size_t record);
    EPerson* FindNearestCivilWorker(EPerson* attacker, PersonRoleGangster* role);
    EPerson* FindLurkTarget(EPerson* attacker, PersonRoleGangster* role, const VisVector_cl& at);
    void UpdateLurkingAttackers();
    void UpdateAttack();
    void ActivateAttacker(EPerson* person);
    void StartAttack(EPerson* person);
    void CheckAttackMusic();
    AttackerRecord* FindAttacker(int32_t personId);
    // The number shown in the derrick window, raised by that much.
    void AddProgress(int32_t percent);
    // ---- the rocket attack ----
    // The approach flight; it follows the fourth arrest.
    void StartRocketApproach();
    void ClearWheelArea();
    void ShowConvoy();
    void StartRocketShot();
    void PlayWheelAction();
    void EndSceneTwo();
    void BeginConvoyPhase();
    // The first convoy vehicle when it exists.
    EVehicle* LeadVehicle();
    // A wait put first, only on an idle object.
    void PushWait(EGenericObject* object, float seconds);
    // The timers of the rocket attack and of the convoy phase's hints; false for others.
    bool OnRocketTimer(const BLString& timer);
    bool OnConvoyHintTimer(const BLString& timer);
    // The count and done state of the injured's objective, with its voices.
    void UpdateInjuredObjective();

    // ---- filled by the map scan, in their stored order ----
    std::vector<int32_t> mW1Ids;
    std::vector<int32_t> mW2VehicleIds;
    std::vector<int32_t> mW3VehicleIds;
    std::vector<int32_t> mConvoyIds;
    std::vector<int32_t> mSceneOneIds;
    std::vector<int32_t> mSceneTwoIds;
    std::vector<int32_t> mSceneTwoFireIds;
    std::vector<AttackerRecord> mAttackers;
    std::vector<int32_t> mCampFireIds;
    std::vector<int32_t> mDrillingFireIds;
    std::vector<int32_t> mCivilWorkerIds;
    int32_t mTeleportAwayId = -1;
    int32_t mTeleportToId = -1;
    std::vector<int32_t> mFreeAccessIds;
    std::vector<int32_t> mBarricadeIds;
    std::vector<std::pair<int32_t, float>> mSuspendedLifeLoss;
    int32_t mBombIds[kBombCount] = {-1, -1, -1, -1};
    int32_t mTechnicianIds[2] = {-1, -1};
    int32_t mRevealedPersonId = -1;
    int32_t mReservedId = -1;
    int32_t mStartCutsceneTriggerId = -1;
    int32_t mEscapeTriggerId = -1;
    RocketSceneObjects mRocketScene;

    // ---- parameters ("missionq13_03.xml") ----
    float mShooterIdleTime = 0.0f;
    float mShooterAimTime = 0.0f;
    float mSlowMotionSpeed = 1.0f;
    float mWheelSlowMotionSpeed = 1.0f;
    float mBlackScreenTime = 0.0f;
    float mWheelAnimationDelay = 0.0f;
    float mHouseAnimationDelay = 0.0f;
    float mHint02Time = 90.0f;
    float mHint03Time = 240.0f;
    float mHint04Time = 480.0f;
    float mHint05Time = 60.0f;
    int32_t mHint09InjuredWorkers = 2;
    float mHint11Time = 240.0f;
    float mHint12Time = 30.0f;
    float mHint16Time = 150.0f;
    int32_t mHint17CampFires = 10;
    int32_t mHint19DrillingFires = 10;
    float mBombFailTime = 600.0f;
    float mBombDefuseTime = 30.0f;
    float mAttackerStartTime = 0.0f;
    float mAttackInterval = 3.0f; // no key
    float mCountdownLeft = 0.0f;
    float mShooterIdleHintTime = 0.0f;

    // ---- state bytes, in their stored order ----
    bool mHint00Given = false;
    bool mHint01Given = false;
    bool mUseOrdered = false;
    bool mHint03Given = false;
    bool mHint04Given = false;
    bool mDroneSent = false;
    bool mDroneRevealed = false;
    bool mSpareFlag1 = false;
    bool mHint08Given = false;
    bool mHint09Given = false;
    bool mHint10Given = false;
    bool mCraneUsed = false;
    bool mHealOrdered = false;
    bool mLowLifeHintGiven = false;
    bool mHint14Given = false;
    bool mHint15Given = false;
    bool mExtinguishOrdered = false;
    bool mHint17Given = false;
    bool mHint18Given = false;
    bool mHint19Given = false;
    bool mHint20Pending = false; // not saved
    bool mSpareFlag2 = false;
    bool mSpareFlag3 = false;
    bool mSpareFlag4 = false;
    bool mSpareFlag5 = false;
    bool mSpareFlag6 = false;
    bool mObjective03Bonus = false;
    bool mObjective05Bonus = false;
    bool mObjective03DoneSaid = false;
    bool mObjective03ReopenedSaid = false;
    bool mSucceeded = false;
    bool mSecondPhase = false;
    bool mAttackStarted = false;
    bool mConvoyShown = false;
    bool mReleaseW3 = false;
    bool mConvoyPhase = false;

    int32_t mFailReason = -1;
    int32_t mDefusedBombs = 0;
    int32_t mInjuredWorkers = 0;
    int32_t mAttackersToStop = 0;
    int32_t mObjective02Count = 0;
    float mDamageAgainstWorker = 100.0f;
    bool mObjective03Added = false;
    bool mShooterArrested = true;
    bool mSquadDied = false;
    bool mCivilDied = false;
    bool mAchievementChance = true;
    int32_t mBlockedConvoyIndex = -1;
    int32_t mProgressPercent = 0;
    bool mObjective05Added = false;
    bool mBombExploded = false;
    int32_t mMaxBurningCampFires = 15;
    int32_t mMaxBurningDrillingFires = 15;
    bool mCampFiresLost = false;
    bool mDrillingFiresLost = false;
    bool mNoMedicsLeft = false;
    bool mMedicalVehicleLost = false;
    bool mShooterEscaped = false;
    int32_t mFailedInjuredWorkers = 0;
    int32_t mSpareCount = 1;
    int32_t mFailedInjuredCivil = 1;
    int32_t mInjuredFirefighters = 0;
    bool mAmbulanceReinforced = false;
    EMissionCameraFlight mCameraPaths[5];
    int32_t mCutsceneState = kNoCutscene;
    float mShakeDuration = 4.0f;
    float mShakePower = 20.0f;

    // The person sits in a vehicle or object as a passenger or its load.
    static bool IsInsideVehicle(const EPerson* person);
    // The object is of one of the four civil workers' prototypes.
    static bool IsCivilWorker(const EGenericObject* object);

private:
    // The durations that exist only as keys of the file (not kept otherwise): without a
    // file they stay as here.
    struct TimerKeys {
        float mHint10 = 0.0f;
        float mShowExplosion = 0.0f;
        float mEffects[7] = {0, 0, 0, 0, 0, 0, 0};
        float mStartFire = 0.0f;
        float mWorkerFlee = 0.0f;
        float mConvoyHitWheel = 0.0f;
        float mWheelOnGround = 1.0f;
        float mShakeStart = 0.0f;
        float mShowShooter = 1.0f;
        float mWaitAfter = 0.0f;
    };
    TimerKeys mTimerKeys;

    void ReadParameters();
    void FileActors();
    void FileObject(EGenericObject* object);
    void SetSupplyHints();
    void AddTimers();
    // The once-only flag set and its hint played.
    void Hint(bool& flag, const char16_t* id);
};
