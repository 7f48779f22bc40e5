#pragma once
// The 2014 pack's first mission, the fire brigade of a hundred years ago: the player
// commands historic firefighters and horse-drawn engines while the whole game runs in
// historic mode, the panels wear their old look and a film effect lies over the picture.
// Fires break out in a forest and an alley, each in two stages, and in objects named
// "city", which must not burn longer than their countdown. The mission is lost when a
// historic firefighter goes down, a historic engine is wrecked or a "city" countdown runs
// out, and won a moment after the last fire is out.
//
// Set-up, the course and the result live in EMission2014_01.cpp, the saved form in
// EMission2014_01Save.cpp.

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"

#include <cstdint>
#include <string>
#include <vector>

class EGenericObject;
class EPerson;

class EMission2014_01 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 21;
    static constexpr const char* kParameterFile = "missionq14_01.xml";
    static constexpr const char* kObjective = "M2014_01_OBJECTIVE_01";
    // Won without the first-stage forest and alley fires ever breaking out.
    static constexpr int kAchievement = 38;
    // Kind type of the horse-drawn engine; equipment values of the axe and the
    // extinguisher.
    static constexpr int32_t kHistoricEngine = 30;
    static constexpr int32_t kEquipmentAxe = 512;
    static constexpr int32_t kEquipmentExtinguisher = 1;
    // The closing integer of the saved form.
    static constexpr int32_t kSaveEnd = 123456789;

    EMission2014_01();
    ~EMission2014_01() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override { return GetFailList().GetRaisedReason(); }
    BLWString GetFailureSupervisorId() override { return GetFailList().GetRaisedSupervisorId(); }
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnCameraPathEnded() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    // A fire of the object is about to go out (or a vehicle's health fell below zero):
    // its "city" watch ends; always let it.
    bool MayBeDestroyed(EGenericObject* object) override;
    // The wait before a historic firefighter's arrow shows.
    void AdjustCommandValue(float& value) override { value = mSymbolDelay; }
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    // How long a person uses the axe.
    void OnAxeUsed(float& seconds) override { seconds = mAxeUseTime; }
    void OnTreeFelled(EGenericObject* tree, const VisVector_cl& position,
                      const VisMatrix3x3_cl& rotation) override;
    // A historic firefighter went down (its fall has finished).
    void OnPersonAnimationFinished(EPerson* person) override;
    // A historic firefighter is endangered: its message, at most every mMessageInterval.
    void OnPersonMessage(BLWString textId) override;
    void OnMapLoaded() override;
    // A new start: the objective, and the ignition hints may come.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // After a load: the squad's shared look-around radius and the run-back delays again,
    // and a game saved during the opening flight flies it again (the camera's flight is
    // not saved).
    void OnSaveLoaded() override;

    // ---- state, in declaration order ----
    EMissionCameraFlight mCameraPath;
    int32_t mCutsceneState = 0; // 1 while the opening cutscene runs
    float mAxeUseTime = 45.0f;
    bool mGameStarted = false;
    bool mSecondStageFire = false;
    float mFFRunBackTime = 1.0f;
    float mLookAroundRadius = 1.0f; // metres
    float mTLFRunBackTime = 1.0f;
    float mMessageTimer = 0.0f;
    float mMessageInterval = 5.0f;
    bool mEndTimerExpired = false;
    bool mNoAxeTaken = true;
    float mSymbolDelay = 10.0f;
    std::vector<std::string> mWatchedCityFires; // decimal identifiers
    float mCityFireTime = 10.0f;

private:
    void ReadParameters();
    void ApplySquadParameters();
    void ApplyRunBackDelays();
    void EndOpeningCutscene();
    void FlagWithoutHint(const char16_t* id);
};
