#pragma once
// Campaign mission 07, burning towers and bridges: two big towers of three parts each and
// two footbridges catch fire. Every fire must be put out and every injured person cared
// for; the mission is lost when a part of the first tower burns down or when too many
// people die. Pieces fixed to the lower tower parts and to the bridges melt while the
// fires of their part burn. Along the way a short tutorial introduces the patrol car, the
// megaphone, the fire engine's water cannon and the turntable ladder (whose reach is
// limited here), and reserve vehicles come in when enough units of a kind are hurt.
//
// Set-up, the result and the timers live in EMission07.cpp, the hooks (hints, tutorial
// steps, reserves, the command rule, the melting pieces) in EMission07Events.cpp, the
// saved form in EMission07Save.cpp.

#include "Game/mission/EMission.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class EGenericObject;

class EMission07 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 7;
    static constexpr const char* kParameterFile = "mission07.xml";
    static constexpr int kAchievement = 1;

    enum FailReason : int32_t { kNotFailed = 0, kTowerBurntDown = 1, kTooManyDied = 2 };
    // The once-only flags of the hints and tutorial steps, by their stored index.
    enum HintFlag : int {
        kHint00 = 0,
        kHint00b = 1,
        kHint01 = 2,
        kHint02 = 3,
        kHint03 = 4,
        kHint04 = 5,
        kHint05 = 6,
        kHint09 = 10,
        kHint10 = 11,
        kHint12 = 12,
        kTutorial01 = 13,
        kTutorial02 = 14,
        kTutorial03 = 15,
        kTutorial04 = 16,
        kTutorial05 = 17,
        kTutorial06 = 18,
        kTutorial12 = 24,
        kHintFlags = 25
    };
    // Vehicle type codes the hooks look at and bring in.
    static constexpr int32_t kLadderType = 6;
    static constexpr int32_t kEquipmentTruckType = 7;
    static constexpr int32_t kFireEngineType = 8;
    static constexpr int32_t kPatrolCarType = 17;
    static constexpr int32_t kDoctorCarType = 21;
    static constexpr int32_t kAmbulanceType = 24;
    // A police officer holding the megaphone.
    static constexpr int32_t kMegaphone = 0x4000;
    // An object burnt down completely.
    static constexpr int32_t kBurntDown = 4;
    static constexpr int kCutsceneFlight = 1;

    EMission07();
    ~EMission07() override;

    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayIgnite(EGenericObject* owner, EFireObject* fire) override;
    bool OnSelect(EGenericObject* object) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonInjuredBy(EPerson* person, int reason) override;
    void OnPersonLifeBelow15(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnVehicleDamaged(EVehicle* vehicle) override;
    // The turntable ladders' reach is limited to the parameter file's; traffic keeps to
    // the left; the cursor shows its indicators.
    float GetCoolingRange() override { return mMaxLadderRange; }
    bool IsTargetCheckRelaxed() override { return true; }
    bool IsRouteOptionSet() override { return true; }
    bool IsPlacementOptionSet() override { return true; }
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // A game saved during the opening flight flies it again: the flight itself is not
    // part of a saved game, and without its end the objectives would never come.
    void OnSaveLoaded() override;

    // Files one plain object by its name (the towers' parts, the bridges, the melting
    // pieces and the tutorial's segment), and one fire object as a walk fire.
    void FileObject(EGenericObject* object);
    void FileFire(EFireObject* fire);
    // True for a part of either tower or a bridge.
    bool IsTowerOrBridgePart(EGenericObject* object) const;

    // ---- filed objects ----
    int32_t mTutorialSegmentId = -1;
    int32_t mWalkFireIds[4] = {-1, -1, -1, -1};
    int32_t mBridgeIds[2] = {-1, -1};
    int32_t mTowerOnePartIds[3] = {-1, -1, -1};
    int32_t mTowerTwoPartIds[3] = {-1, -1, -1};
    std::vector<int32_t> mMeltT1P1Ids, mMeltT1P2Ids, mMeltT2P1Ids, mMeltT2P2Ids, mMeltB1Ids, mMeltB2Ids;

    // ---- parameters ("mission07.xml") ----
    float mHintTutorial01Time = 15.0f;
    float mHint13Time = 360.0f;
    int32_t mSupplyCountDoctor = 1;
    int32_t mSupplyCountParamedicTeam = 2;
    int32_t mSupplyCountPolicemen = 2;
    int32_t mSupplyCountFirefighter = 3;
    int32_t mSupplyCountRTW = 1;
    // The name of the tower-1 segment the tutorial's eighth step would point at; empty
    // without a parameter file. Not saved.
    BLString mSegmentName;
    float mMaxLadderRange = 1000.0f;
    int32_t mMaxPersonsKilled = 1;
    float mCutsceneStartDelay = 2.0f;
    float mCutsceneCameraSpeed = 5.0f; // metres per second
    float mAchievementTime = 60.0f;

    // ---- state ----
    bool mHintFlags[kHintFlags] = {};
    bool mObjectivesSet = false;
    int32_t mFailReason = kNotFailed; // not saved
    int32_t mInitialInjured = 0;
    int32_t mCutsceneState = 0;
    // Whether the opening cutscene runs is the base's mCutsceneRunning, saved here.
    int32_t mStartVehicleCount = 0;
    int32_t mArrivedVehicleCount = 0;
    std::vector<int32_t> mIgnitedObjectIds;

private:
    void ReadParameters();
    void StartOpeningFlight();
    void EndOpeningCutscene();
    void SetupObjectives();
    // The pieces of the list whose names end in the character melt.
    void MeltPieces(const std::vector<int32_t>& list, char last);
    void MeltBurningParts();
    void OnPartFireIgnited(EFireObject* fire);
    // The part whose fire this is, with its piece list; null for none.
    const std::vector<int32_t>* PiecesOfOwner(EGenericObject* owner) const;
    bool IsTowerOnePartBurntDown(int part) const;
    // Counts down one reserve counter; true when it reached 0 just now.
    static bool CountDown(int32_t& count);
};
