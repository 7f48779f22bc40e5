#pragma once
// The second extra mission, on the water in heavy rain: persons drowning in the harbour
// ("S") are picked up by the fire motor boats, the fire-fighting boats put out the fires
// of the moorings from the water, rescue helicopters land on the two landing zones, and
// the hub of the harbour must not burn. The rain stops after a while. A wrecked boat or
// helicopter is replaced once by a reserve; losing one again fails the mission. Both
// objectives done open the extra missions' progress window, whose continue wins it.
//
// Set-up, course and result live in EMissionD02.cpp, the unit hooks in
// EMissionD02Events.cpp and the saved form in EMissionD02Save.cpp.

#include "Game/mission/EMission.h"

#include <cstdint>
#include <vector>

class EPerson;
class EVehicle;

class EMissionD02 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 14;
    static constexpr const char* kParameterFile = "missiond02.xml";
    enum FailReason : int32_t { kNotFailed = 0, kHubBurns = 1, kTooManyDied = 2, kUnitsLost = 3 };
    // Vehicle type codes: the fire-fighting boat, the fire motor boat, the rescue helicopter.
    static constexpr int32_t kFireBoatType = 10;
    static constexpr int32_t kMotorBoatType = 12;
    static constexpr int32_t kHelicopterType = 22;
    // The extra missions' progress window shows this mission's stage (the first passes 0).
    static constexpr int kProgressStage = 1;
    // The fire hose a motor boat's firefighters carry.
    static constexpr int32_t kHoseEquipment = 256;

    EMissionD02() { SetMissionIndex(kMissionIndex); }
    ~EMissionD02() override;

    void Update() override;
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
    // Nothing: arriving vehicles bring nobody the mission counts.
    void OnVehicleArrived(EVehicle* /*vehicle*/) override {}
    bool MayIgnite(EGenericObject* parent, EFireObject* fire) override;
    void OnGildraProgressClosed() override { mProgressConfirmed = true; }
    void OnPersonDied(EPerson* person) override;
    void OnVehicleHit(EVehicle* vehicle, EGenericObject* source, int kind) override;
    void OnPersonLifeBelow20(EPerson* person) override;
    // Treated to three quarters of the person's life.
    void OnPersonTreated(EPerson* person) override;
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnTransportAdded(EVehicle* vehicle, EGenericObject* object) override;
    void GetVehicleCrew(EVehicle* vehicle, BLString& crew) override;
    void OnCrewMemberAdded(EPerson* person, EVehicle* vehicle) override;
    // Helicopters that come in land at their destination.
    bool IsHelicopterOptionSet() override { return true; }
    void OnMapLoaded() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void StartOpeningFlight();
    void EndOpeningCutscene();
    void AddObjectives();
    void UpdateRain();

    // ---- state, with the values of a new mission ----
    int32_t mHubId = -1;
    std::vector<int32_t> mBm1Ids;
    std::vector<int32_t> mBm2Ids;
    int32_t mLandingStageId = -1;
    int32_t mHeliZone1Id = -1;
    int32_t mHeliZone2Id = -1;
    float mHint01Time = 20.0f;
    float mHint02Time = 45.0f;
    float mHint03Time = 90.0f;
    float mHint07Time = 120.0f;
    float mHint08Time = 150.0f;
    float mHint11Time = 180.0f;
    float mRainStopDelay = 120.0f;
    // The 21 flags, in their stored order.
    bool mHint00Given = false;
    bool mHint01Done = false;
    bool mTargetCoolOrdered = false;
    bool mHint03Done = false;
    bool mHint04Given = false;
    bool mReservedFlag1 = false;
    bool mReservedFlag2 = false;
    bool mHint07Done = false;
    bool mHint08Done = false;
    bool mHint09Given = false;
    bool mHint10Given = false;
    bool mPickUpOrdered = false;
    bool mHint12Given = false;
    bool mHint13Given = false;
    bool mHint14Given = false;
    bool mHint15Given = false;
    bool mHint16Given = false;
    bool mBoatSupplySent = false;
    bool mHeliSupplySent = false;
    bool mFireBoatSupplySent = false;
    bool mReservedFlag3 = false;
    int32_t mFailReason = kNotFailed;
    int32_t mInjuredAtStart = 0;
    int32_t mMaxPersonsKilled = 1;
    int32_t mHubFiresForAbort = 2;
    bool mProgressConfirmed = false; // not saved
    int32_t mCutsceneState = 0;      // 0 none, 1 the opening flight
    // mCutsceneRunning is the base's: the cutscene keeps it too.
    float mOpeningFlightSpeed = 5.0f; // metres per second
    float mOpeningFlightDelay = 2.0f;
    float mRainFadeInTime = 10.0f;
    float mRainFadeOutTime = 10.0f;
    float mRainChangeStart = 0.0f;
    int32_t mRainState = 0; // 0 dry, 1 fading in, 2 raining, 3 fading out
    bool mReservedFlag4 = false;
    bool mObjectivesAdded = false;
    int32_t mWreckedHelicopters = 0;
    int32_t mWreckedFireBoats = 0;
    int32_t mHelicopterCount = 0;
    int32_t mFireBoatCount = 0;
    int32_t mFireBoatsForSupply = 2; // not saved

private:
    void ReadParameters();
    void FileActors();
    // The hint played once: nothing when its flag is set already.
    void HintOnce(bool& flag, const char16_t* id);
    // The burning fire children of the hub; 0 without a hub.
    int CountBurningHubFires() const;
    static float GameTime();
};
