#pragma once
// Campaign mission 12, the gangster estate in the fog: the gang's leader waits in the main
// house and flees to his limousine once units reach the escape trigger; hidden gunmen
// shoot from cover and vanish again, guards run at intruders until the power is cut and
// then walk to the generator house, dogs hunt once their pound is opened, a gunman on the
// watch tower fires while its lights burn. Rooms of the main house are entered through
// the plain object that covers each ("M12EnterRoom"). The player arrests the leader and
// then sees to the injured; the mission is lost when the leader escapes or is harmed, or
// when too many die.
//
// Set-up, the course (fog, flight, hint timers) and the result live in EMission12.cpp,
// the estate's triggers, switches and the leader's escape in EMission12Events.cpp, the
// defenders (gunmen, guards, dogs, the tower) in EMission12Defenders.cpp, the rooms in
// EMission12Rooms.cpp and the saved form in EMission12Save.cpp.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <cstdint>
#include <vector>

class Actor;
class EGenericObject;
class EOpenHouse;
class EPerson;

class EMission12 : public EMission {
public:
    static constexpr int32_t kMissionIndex = 12;
    static constexpr const char* kParameterFile = "mission12.xml";
    enum FailReason : int32_t {
        kNotFailed = 0,
        kEscaped = 1,
        kTooManyDied = 2,
        kSquadsDied = 3,
        kHarmed = 4
    };
    static constexpr int kAchievement = 9;
    // Vehicle types the mission brings in, skips or treats as helicopters.
    static constexpr int32_t kDoctorType = 21;
    static constexpr int32_t kAmbulanceType = 24;
    static constexpr int32_t kEngineerType = 3;
    static constexpr int32_t kPoliceReserveType = 14;
    static constexpr int32_t kDroneType = 303;
    static constexpr int32_t kSpecialHelicopterType = 301;
    // The object flag of a switch that can still be used.
    static constexpr uint32_t kFlagUsable = 4u;

    // A gunman hidden in the grounds: his timer counts the seconds since his last attack.
    struct HiddenShooter {
        int32_t mPersonId = -1;
        float mTimer = 0.0f;
        VisVector_cl mPosition;
    };
    struct Guard {
        int32_t mPersonId = -1;
        VisVector_cl mPost;
        bool mSent = false;
    };
    struct GuardDog {
        int32_t mPersonId = -1;
        VisVector_cl mHome;
    };
    // The scene actors of one room; none of them is owned by the mission.
    struct Room {
        EGenericObject* mCover = nullptr; // the plain object clicked to enter the room
        Actor* mTrigger = nullptr;        // the room's trigger
        Actor* mEntry = nullptr;          // the room's entry point (may be absent)
    };

    EMission12() { SetMissionIndex(kMissionIndex); }
    ~EMission12() override;

    void Update() override;
    int CheckResult() override;
    BLWString GetFailureTextId() override;
    BLWString GetFailureSupervisorId() override;
    BLWString GetSuccessSupervisorId(const EMissionScore& score) override;
    float GetScoreMultiplier() override { return 1.0f; }
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionTag(EGenericObject* owner, const char* tag) override;
    void OnCutsceneEnded() override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    void OnTimer(const char* name, float seconds) override;
    void OnVehicleArrived(EVehicle* vehicle) override;
    // Asked before a shot takes effect on a person.
    bool MayShootPerson(EPerson* person, EPerson* shooter) override;
    // A vehicle beyond the map's edge handed the person over.
    void OnPersonDelivered(EVehicle* vehicle, EPerson* person) override;
    bool OnSelect(EGenericObject* object) override;
    // The drone found a hidden person; its search ended.
    void OnGangsterFound(EPerson* person) override;
    void OnFightEnded() override;
    // The drone lost what it had found: its search is over as far as this mission goes.
    void OnFoundPersonLost() override { OnFightEnded(); }
    void OnPersonDied(EPerson* person) override;
    void OnPersonInjured(EPerson* person) override;
    void OnPersonHit(EPerson* person, EGenericObject* source, int kind) override;
    void OnVehicleHit(EVehicle* vehicle, EGenericObject* source, int kind) override;
    void OnObjectHit(EGenericObject* object, EGenericObject* source, int kind) override;
    void OnPersonInjuredBy(EPerson* person, int reason) override;
    // The object was loaded into the vehicle.
    void OnTransportAdded(EVehicle* vehicle, EGenericObject* object) override;
    void OnCrewMemberAdded(EPerson* person, EVehicle* vehicle) override;
    // A use (of a switch) has ended.
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    void OnMapLoaded() override;
    // A new start: the first objective.
    void AfterLoad() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The object is a plain object covering one of the rooms; false for null.
    bool IsRoomCover(const EGenericObject* object) const;
    // Where a unit enters the room the object covers: the entry point's position, else the
    // trigger's; for any other object its own position; lifted onto the floor from 150
    // above. The origin for null.
    VisVector_cl GetRoomEntryPosition(const EGenericObject* object) const;

    // The defenders' steps of one tick.
    void UpdateHiddenShooters();
    void UpdateGuardsAlert();
    void UpdateGuardsTransfer();
    void UpdateDogs();

    // ---- parameters ("mission12.xml") and state, in their stored order ----
    float mHint04Time = 0.0f;
    float mHint05Time = 0.0f;
    float mHint07Time = 0.0f;
    float mHint09Time = 0.0f;
    float mHint10Time = 0.0f;
    float mOpenDogPoundDoorDuration = 0.0f;
    float mUseSwitchboxDuration = 0.0f;
    float mUseGenerator1Duration = 0.0f;
    float mUseGenerator2Duration = 0.0f;
    bool mSupplyHintGiven = false;
    bool mNewUnitHintGiven = false;
    bool mHint00Given = false;
    bool mHint01Given = false;
    bool mHint03Given = false;
    bool mHint04Given = false;
    bool mHint05Given = false;
    bool mHint07Given = false;
    bool mHint08Given = false;
    bool mHint09Given = false;
    bool mHint10Given = false;
    bool mHint13Given = false;
    bool mDogDoorOpened = false;
    bool mLeaderInLimousine = false;
    bool mHint18Given = false;
    bool mHint19Given = false;
    int32_t mSupplyCountDoctor = 1;
    int32_t mSupplyCountParamedicTeam = 1;
    int32_t mSupplyCountShooter = 6;
    int32_t mSupplyCountSharpshooter = 2;
    int32_t mSupplyCountEngineer = 1;
    bool mPoliceReserveCalled = false;
    int32_t mFailReason = kNotFailed;
    bool mSecondObjectiveAdded = false;
    int32_t mMaxDeadGangsters = 4;
    int32_t mMaxDeadSquads = 4;
    int32_t mCutsceneState = 0;
    float mIntroCameraSpeed = 5.0f; // metres per second
    bool mFogLifted = false;
    float mTimeFogDuration = 120.0f;
    float mFogStartAtLoad = 0.0f;
    float mFogStart = 0.0f;
    bool mLeaderEscaped = false;
    bool mLeaderHarmed = false;
    bool mLeaderDelivered = false;
    bool mMainGateOpen = false;
    bool mHint06Given = false;
    bool mDroneSent = false;
    bool mGenerator1Off = false;
    bool mGenerator2Off = false;
    bool mDogDoorOrdered = false;
    bool mSupplyMusicSet = false;
    float mHiddenShooterInterval = 5.0f;
    float mHurtFactorDog = 0.25f;
    int32_t mSquadsToRevealShooters = 3;
    float mGuardReactionRange = 1000.0f; // world units
    float mGuardTransferCountdown = 0.0f;
    float mGuardTransferInterval = 15.0f;
    bool mStoreroomEntered = false;
    bool mGuardroomEntered = false;
    bool mEscapeStarted = false;
    bool mMembersScattered = false;
    bool mLeaderWaitsForDoor1 = false;
    bool mLeaderWaitsForDoor2 = false;
    int32_t mDroneFoundPersonId = -1;
    bool mSkipInjuredRecount = false;
    float mTimeSinceSquadInjuryHint = 0.0f;
    float mMaxFogStartDistance = 3.0f;
    int32_t mSwitchboxId = -1;
    int32_t mGenerator1SwitchId = -1;
    int32_t mGenerator2SwitchId = -1;
    int32_t mGenerator1SoundId = -1;
    int32_t mGenerator2SoundId = -1;
    int32_t mDogDoorSwitchId = -1;
    int32_t mDogKeeperId = -1;
    int32_t mDogDoorAreaId = -1;
    int32_t mDogDoorId = -1;
    int32_t mGangsterHouseId = -1;
    int32_t mMainGateId = -1;
    int32_t mLeaderId = -1;
    int32_t mLimousineId = -1;
    std::vector<HiddenShooter> mHiddenShooters;
    std::vector<Guard> mGuards;
    std::vector<GuardDog> mDogs;
    std::vector<int32_t> mStreetlampIds;
    std::vector<int32_t> mTowerLightIds;
    std::vector<int32_t> mSpareIds; // saved; nothing fills it
    std::vector<int32_t> mDogAttackActorIds;
    std::vector<int32_t> mStoreroomGangsterIds;
    std::vector<int32_t> mGuardroomGangsterIds;
    std::vector<int32_t> mMemberIds;
    std::vector<int32_t> mTowerIds;
    std::vector<Room> mRooms;
    // Not saved: the dogs' shared bark countdown and the fog's rate (worked out at the
    // first update).
    float mBarkCountdown = 0.0f;
    float mFogRate = 0.0f;
    bool mFogRateKnown = false;

private:
    void ReadParameters();
    void FileActors();
    void StartOpeningFlight();
    void UpdateFog();
    void UpdateDoorWaits();
    // The once-only flag set and its hint played.
    void Hint(bool& flag, const char16_t* id);
    void RevealHiddenShooters();
    void StartEscape();
    void SendToRoom(const char* virtualName, const std::vector<int32_t>& gangsters);
    void Reserves(EPerson* person);
    void SupplyHint();
    // The person's hidden-gunman record, or null.
    HiddenShooter* FindShooter(int32_t personId);
    void RemoveShooter(int32_t personId);
    void HideAgainAfterHit(EGenericObject* source);
    EOpenHouse* GangsterHouse() const;
};
