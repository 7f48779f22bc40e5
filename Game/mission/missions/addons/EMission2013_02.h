#pragma once
// The 2013 pack's second mission, gas and magma fountains: fires burn on a digging site
// and at its camp; once few enough objects still burn, the ground shakes, a gas fountain
// erupts and lets toxic clouds drift along their paths, striking down the persons they
// reach; after a while two magma fountains break out, lava spreads and sets things on
// fire. Burning trees ("funkenflug…") throw sparks at a target of their own unless they
// are put out in time. The player puts out every fire and cares for the injured; the
// fire-fighting plane can be called whenever it is ready. The mission is lost when too
// many digging or camp objects burn, too many civilians are injured, a civilian or one of
// ours dies, every healer or stretcher bearer is out, or the last ambulance is lost.
//
// Set-up, parameters, the cutscenes and the result live in EMission2013_02.cpp, the event
// hooks (fires, clouds, sparks, persons, vehicles, commands, timers) in
// EMission2013_02Events.cpp and the saved form in EMission2013_02Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <utility>
#include <vector>

class EGenericObject;
class EPerson;

// One scripted camera flight of this mission: the base name of its camera locations and
// the speed (metres per second) it accelerates to from rest; a disabled flight does not
// start. Stored as its two flags, its narrow name and its speed.
struct EMissionFlightPath {
    BLString mPathName;
    bool mDisabled = false;
    bool mSecondFlag = false;
    float mSpeed = 1.0f;

    void Set(const char* name, float speed) {
        mPathName = BLString(name ? name : "");
        mSpeed = speed;
    }
    // Answers how many camera locations the flight passes (0: none, or disabled).
    int Start() const;
};

// A burning tree that throws sparks: the tree ("funkenflugNN"), its spark effect
// ("…_pfx") and the object its sparks set on fire ("…_target").
struct EMissionSparkEffect {
    BLString mName;
    BLString mEffectName;
    BLString mTargetName;
    bool mActive = false;

    // False unless the scene has the tree, its target and its effect; then the record
    // is filled, inactive.
    bool Init(const char* name);
    // The effect of every plain object named like the effect object.
    void Start() const;
    void Stop() const;
};

class EMission2013_02 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 17;
    static constexpr const char* kParameterFile = "missionq13_02.xml";
    enum FailReason : int32_t {
        kNotFailed = 0,
        kCivilianDied = 1,
        kSquadMemberDied = 2,
        kRescueVehiclesLost = 3,
        kHealersGone = 4,
        kCampFires = 5,
        kDiggingFires = 6,
        kInjuredCivilians = 7
    };
    enum CutsceneState : int32_t {
        kNoCutscene = 0,
        kOpening = 1,
        kGasApproach = 2,
        kGasFountain = 3,
        kMagmaApproach = 4,
        kMagmaFountains = 5
    };
    enum Flight {
        kFlightOpening,
        kFlightGasApproach,
        kFlightGasFountain,
        kFlightMagmaApproach,
        kFlightMagma
    };
    // The achievement for a mission without a fire at the digging site or the camp.
    static constexpr int kAchievement = 31;
    // The reason a cloud strikes a person down with.
    static constexpr int32_t kCloudReason = 7;
    // Vehicle types the reserves and the loss rules name.
    static constexpr int32_t kTLF = 8, kGTF = 200, kRW = 7, kRTW = 24, kRHC = 22, kLFKF = 201;

    struct Shake {
        float mDuration = 5.0f;
        float mStrength = 20.0f;
        float mStart = 0.0f;
        bool mActive = false;
    };

    EMission2013_02() { SetMissionIndex(kMissionIndex); }
    ~EMission2013_02() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    void OnCameraPathStep(ESceneCamera* camera) override;
    // The flights take their locations' stored rotations, but for the opening flight.
    bool IsCameraPathHeld() override { return mCutsceneState != kOpening; }
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // A vehicle beyond the map's edge handed the person over.
    void OnPersonDelivered(EVehicle* vehicle, EPerson* person) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // A fire of the object goes out (or the object is destroyed): always let it.
    bool MayBeDestroyed(EGenericObject* object) override;
    BLString GetWreckEffectName(EVehicle* vehicle) override;
    void OnProgress2013Closed() override { mSucceeded = true; }
    bool MaySendFirePlane() override { return mFirePlaneReady; }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonLifeBelow15(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // A jump onto a jump pad is fatal here.
    bool IsJumpPadOptionSet(EPerson* /*person*/, EGenericObject* /*pad*/) override { return true; }
    void OnMapLoaded() override;
    // A new start: the fires' objective.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // A game saved during a cutscene: the flight of that step starts again (the camera's
    // flight is not part of the save, and without its end the course would stop there).
    void OnSaveLoaded() override;

    // The phase-2 switch: the magma approach flight.
    void BeginThirdPhase();
    // Phase 1: the clouds strike the healthy persons in their squares.
    void UpdateToxicClouds();

    // ---- state, in declaration order ----
    bool mSucceeded = false;
    EMissionFlightPath mFlights[5];
    int32_t mCutsceneState = kNoCutscene;
    std::vector<EMissionSparkEffect> mSparkEffects;
    float mSparkTime = 5.0f;
    // (cloud object, path), -1 for what was not found.
    std::vector<std::pair<int32_t, int32_t>> mClouds;
    float mCloudDelay = 0.0f;
    float mCloudDistance = 1200.0f;
    float mCloudLifeDrain = 1.0f; // read and saved; no rule uses it
    float mCloudPersonLife = 1.0f;
    std::vector<int32_t> mContaminatedIds;
    bool mAllDeliveredMessageGiven = false;
    int32_t mContaminatedCount = 0;
    int32_t mStepOneToTwo = 1;
    int32_t mPhase = 0;
    float mThirdPhaseDelay = 0.0f;
    bool mHint00Given = false;
    bool mHint01Given = false;
    bool mHint02Given = false;
    bool mHint03Given = false;
    bool mHint04Done = false;
    bool mHint05Given = false;
    bool mHint06Given = false;
    bool mHint07Given = false;
    bool mHint08Done = false;
    float mHint04Time = 0.0f;
    bool mFirePlaneReady = true;
    float mFirePlaneReadyTime = 30.0f;
    Shake mShakes[3];
    float mLavaTimes[5] = {};
    int32_t mFailReason = kNotFailed;
    int32_t mMaxDiggingFires = 0;
    int32_t mMaxCampFires = 0;
    int32_t mMaxInjuredCivilians = 0;
    bool mCivilianDied = false;
    bool mSquadMemberDied = false;
    bool mHealersGone = false;
    bool mRescueVehiclesLost = false;
    int32_t mDiggingFiresBurning = 0;
    int32_t mCampFiresBurning = 0;
    int32_t mInjuredCivilians = 0;
    int32_t mInjuredFirefighterCount = 0;
    int32_t mSpareCounters[2] = {}; // saved; never raised
    bool mRescueObjectiveAdded = false;
    bool mLastDeliveredWasVictim = false;
    bool mRescueDone = false;
    bool mWorkFireIgnited = false;
    bool mCampFireIgnited = false;
    bool mDiggingFireIgnited = false;
    bool mSkipRescueUpdate = true; // not saved
    bool mLavaFireSeen = false;

private:
    void ReadParameters(int32_t& cloudPaths, int32_t& cloudCount, int32_t& sparkCount);
    // The reserves' hints; with the rules also their thresholds and replacement types
    // (which a saved game keeps, while the hints are not saved).
    void SetUpSupplyHints(bool withRules);
    void FileClouds(int32_t cloudPaths, int32_t cloudCount);
    void FileSparks(int32_t sparkCount);
    void StartFlight(Flight flight);
    void EndCutscene(bool opening);
    void BeginGasPhase();
    void ReleaseCloud(size_t index);
    // The record of the spark tree with that wide name, or null.
    EMissionSparkEffect* FindSpark(const BLWString& name);
    // The once-only flag set and its hint played.
    void HintOnce(bool& flag, const char16_t* id);
};
