#pragma once
// The 2014 pack's second mission, the meteor over the town: fires burn in the town while
// rain falls and fades out some minutes in. Once (almost) every fire is out a meteor
// comes down beside the factory in a cutscene of two camera flights; the map changes to
// its second scene ("s1" objects go, "s2" objects come, injured persons among them), the
// squad's units in the impact zone are cut down, fires start at the impact, spark groups
// carry fire from object to object and toxic clouds rise, contaminate persons and sink
// again. The player puts out the fires, cares for the injured and decontaminates the
// contaminated without losing a person, too many squad vehicles or the "firelose" object;
// the pack's progress window then opens and its Continue wins.
//
// Set-up and the hooks for map objects live in EMission2014_02.cpp, the cutscenes, the
// meteor and the rain in EMission2014_02Course.cpp, clouds, sparks, casualties and the
// result in EMission2014_02Events.cpp, the saved form in EMission2014_02Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/EMissionObjectGroupList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class EGenericObject;
class EPerson;
class EVehicle;

class EMission2014_02 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 22;
    static constexpr const char* kParameterFile = "missionq14_02.xml";
    static constexpr const char* kObjectiveFires = "M2014_02_OBJECTIVE_01";
    static constexpr const char* kObjectiveInjured = "M2014_02_OBJECTIVE_02";
    static constexpr const char* kObjectiveContaminated = "M2014_02_OBJECTIVE_03";
    // Won without a squad unit or a person named "civil" ever caught by a cloud.
    static constexpr int kAchievement = 39;
    // Objects of the second scene and of the action steps wait hidden with this flag.
    static constexpr uint32_t kFlagHiddenUntilShown = 0x2000;
    // The impact zone hurts objects, vehicles and persons.
    static constexpr uint32_t kImpactMask = 26;
    static constexpr int32_t kChemical = 1;
    static constexpr int32_t kSaveEnd = 123456789;
    // mCutsceneState.
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpeningFlight = 1,
        kApproachFlight = 2,
        kCloseUpFlight = 3
    };
    // Places in mCameraPaths.
    enum CameraPath : int { kPathOpening = 0, kPathApproach = 1, kPathCloseUp = 2 };

    // The meteor's timings and the objects its steps show, ignite and send running.
    struct EMeteorSequence {
        float mGotoWaitTime = 1.0f;
        float mShowStageTwoTime = 1.0f;
        std::vector<float> mActionTimes;
        std::vector<std::vector<int32_t>> mActionObjectIds;
        std::vector<int32_t> mRunnerIds;
        float mShakeStart = 1.0f;
        float mShakeDuration = 2.0f;
        float mShakeStrength = 20.0f;
        float mWaitTime = 1.0f;
        float mSound1Time = 1.0f;
        float mSound2Time = 1.0f;
        float mSound3Time = 1.0f;
        float mBurnStartTime = 1.0f;
        std::vector<int32_t> mFireStarterIds;
    };

    // A toxic cloud: its effect objects ("<name>_..."), when it shows after the clouds
    // start, and the trigger of its name that contaminates while it shows.
    struct EMissionToxicCloud {
        std::string mName;
        std::vector<int32_t> mMemberIds;
        float mStartTime = -1.0f;
        int32_t mTriggerId = -1;
    };

    EMission2014_02();
    ~EMission2014_02() override;

    void Update() override;
    void UpdateFrame() override {}
    int CheckResult() override;
    BLWString GetFailureTextId() override { return GetFailList().GetRaisedReason(); }
    BLWString GetFailureSupervisorId() override { return GetFailList().GetRaisedSupervisorId(); }
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    // Persons walking into a shown cloud are contaminated.
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    void OnTimer(const char* name, float seconds) override;
    // An arrived vehicle may be commanded.
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A worker spawned onto a "worker_sup" path switches its spawn point off.
    void OnPersonSpawned(EPerson* person, const char* pathName) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // Asked as a fire goes out: a spark group's countdown stops, and the last fires of
    // the first scene bring the meteor.
    bool MayBeDestroyed(EGenericObject* object) override;
    // Asked once as a vehicle becomes defective.
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnProgress2014Closed() override { mSucceeded = true; }
    // "wave2" waits for the meteor's end, "special_rw" for the injured ABC firefighters.
    bool MayShowObject(int32_t objectId) override;
    // A worker at the end of its "worker_sup" path turns to the factory.
    void OnPathAssigned(EGenericObject* object, EPath* path) override;
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow10(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* /*vehicle*/) override {}
    void OnPersonContaminated(EPerson* person, int kind) override;
    void OnPersonDecontaminated(EPerson* person, int kind) override;
    // "wave1" vehicles come without crew, "special_rw" with two ABC firefighters.
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    void OnMapLoaded() override;
    // The game has started: objectives 01 and 02 and the "wave1" entry point.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // After a load: a game saved during a flight flies it again (the camera's flight is
    // not saved), so that its end still comes.
    void OnSaveLoaded() override;

    // ---- set-up ----
    void ReadParameters();
    void ClassifyMapObjects();
    void SetupSupplyHints();
    // The first cloud of that exact name, appended when there is none.
    EMissionToxicCloud& FindOrAddCloud(const std::string& name);
    // ---- the course ----
    void EndOpeningCutscene();
    void StartMeteor();
    void OnMeteorApproachEnd();
    void ShowStageTwo();
    void DamageImpactZone();
    void EndMeteorCutscene();
    void StartToxicClouds();
    void StepRainFade(float seconds);
    // Bars out, the cutscene ended without the camera restored, the panels closed and the
    // cursor back; no cutscene runs afterwards.
    void CloseCutscene();
    // The effect objects shown with their effects started, or stopped and hidden.
    static void ShowEffectObjects(const std::vector<int32_t>& ids, bool show);

    // ---- state, in declaration order ----
    EMissionCameraFlight mCameraPaths[3];
    int32_t mCutsceneState = kNoCutscene;
    EMeteorSequence mMeteor;
    std::vector<int32_t> mWaveOneIds;
    std::vector<int32_t> mWaveTwoIds;
    int32_t mSpecialRwId = -1;
    int32_t mImpactZoneId = -1;
    int32_t mToxicZoneId = -1;
    int32_t mFactoryId = -1;
    std::vector<int32_t> mStageOneIds;
    std::vector<int32_t> mStageTwoIds;
    std::vector<EMissionToxicCloud> mClouds;
    float mCloudGrowTime = -1.0f;
    float mCloudShrinkTime = -1.0f;
    bool mCloudsStarted = false;
    bool mCloudsGrowing = false;
    bool mCloudsShrinking = false;
    std::vector<std::pair<int32_t, float>> mHeldLifeLoss;
    bool mSucceeded = false;
    bool mMeteorStarted = false;
    bool mWaveTwoReleased = false;
    EMissionObjectGroupList mSparkGroups;
    int32_t mHint03BurningObjects = 15;
    int32_t mHint04BurningObjects = 20;
    int32_t mMaxBurningObjects = 25;
    int32_t mStageTwoTrigger = 1;
    bool mMeteorDone = false;
    float mToxicHintTime = 1.0f;
    bool mNoContamination = true;
    int32_t mContaminatedTotal = 0;
    int32_t mDecontaminatedCount = 0;
    int32_t mInitialInjured = 0;
    int32_t mStageTwoPersons = 0;
    int32_t mSquadCarsLost = 0;
    int32_t mMaxSquadCarsLost = 1;
    int32_t mImpactLifePercentPersons = 10;
    int32_t mImpactLifePercentVehicles = 30;
    int32_t mInjuredFirefighters = 0;
    int32_t mSupplyInjuredFF = 4;
    int32_t mInjuredAbcFirefighters = 0;
    int32_t mSupplyInjuredFFABC = 2;
    bool mSpecialRwReleased = false;
    bool mObjectivesSet = false;
    float mContaminationLifeDrain = 1.0f;
    bool mRainFading = false;
    bool mRainFadeDone = false;
    float mRainStartIntensity = 0.0f;
    float mRainIntensity = 0.0f;
    float mRainFadeDuration = 60.0f;
    float mRainFadeElapsed = 0.0f;
};
