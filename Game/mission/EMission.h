#pragma once
// The base of every mission: the campaign missions, the tutorial, the sandbox and the
// freeplay. The game owns one mission while a game runs and drives it once per
// simulation step and once per frame; the rest of the program reaches it through the
// game's mission pointer and calls its virtual operations as hooks. A mission class
// overrides the hooks it cares about; the base answers neutrally, so a mission that
// overrides nothing lets the program run its own rules.
//
// The hooks are declared in their fixed slot order (the comment before each gives the
// slot); other names used for them elsewhere are listed in doc/aliases.md. Every
// subclass marks its hooks `override`.
//
// The base also keeps the services every mission uses: statistics counters and the
// score, hints and supervisor messages, the countdown and the money, reinforcement
// requests, the objectives, the named timers and the cutscene controller.

#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class EAction;
class EArchive;
class ECutscene;
class EFireObject;
class EGenericObject;
class EPath;
class EPerson;
class EPrototype;
class ESceneCamera;
class ESpawnPoint;
class ETrigger;
class EVehicle;
struct EActionInfo;
struct EStatisticNameCache;
class VisMatrix3x3_cl;
class VisVector_cl;

// The result of a finished mission as the result screens show it.
struct EMissionScore {
    float mRescue = 0.0f;  // (injury factor + death factor) / 2
    float mDamage = 0.0f;  // (houses + vehicles + objects factors) / 3
    float mTime = 0.0f;    // time factor
    float mScore = 0.0f;   // weighted score, 4 decimals; 1.0 is the full score
    float mMinutes = 0.0f; // playing time: step counter / 1200
    int32_t mPoints = 0;   // score x 100000 plus the time bonus
    int32_t mMedal = 0;    // 0 none, 1 gold, 2 silver, 3 bronze
};

// A request for a replacement vehicle: events counted for the key (a vehicle type code)
// bring in a waiting vehicle of the request's type with a spoken hint once the
// threshold is reached. A record made by loading starts with threshold 1.
struct EReinforcementRequest {
    int32_t mKey = 0;
    int32_t mVehicleType = 0;
    int32_t mCounter = 0;
    int32_t mThreshold = 1; // -1 never fires
    BLWString mHintId;      // empty never fires; not saved
    bool mDone = false;
};

// A civil vehicle's last time in a waiting area (application clock).
struct EWaitingStamp {
    int32_t mObjectId = 0;
    float mTime = 0.0f;
};

// Flag list A: a mission's failure conditions. The base saves and loads only the flag
// and the value of each record.
struct EMissionFailCondition {
    BLWString mReasonId;
    BLWString mSupervisorId;
    bool mRaised = false;
    int32_t mValue = 1;
};

// Flag list B: a mission's named flags; again only flag and value are saved.
struct EMissionFlag {
    BLWString mName;
    bool mSet = false;
    int32_t mValue = 1;
};

// The failure conditions in the order they were added. Since a save keeps only each
// entry's flag and value, a mission must build the same entries in the same order before
// it reads one. Texts compare exactly (case counts): a reason id that differs in case
// raises nothing.
class EMissionFailList : public std::vector<EMissionFailCondition> {
public:
    using std::vector<EMissionFailCondition>::vector;
    using std::vector<EMissionFailCondition>::operator=;
    void Add(const char16_t* reasonId, const char16_t* supervisorId, int32_t value);
    void Clear() { clear(); }
    // The first entry with that reason id; nothing when none has it.
    void Raise(const char16_t* reasonId);
    bool IsAnyRaised() const;
    // The texts of the first raised entry in list order, "UNKNOWN" when none is raised.
    BLWString GetRaisedReason() const;
    BLWString GetRaisedSupervisorId() const;
};

// Named flags in the order they were added (the 2014 missions name them after the hints
// they give once). Names compare exactly.
class EMissionFlagList : public std::vector<EMissionFlag> {
public:
    using std::vector<EMissionFlag>::vector;
    using std::vector<EMissionFlag>::operator=;
    void Add(const char16_t* name, int32_t value);
    void Clear() { clear(); }
    // The first flag of that name, or null; callers set it through the pointer.
    EMissionFlag* Find(const char16_t* name);
    bool IsSet(const char16_t* name) const;
    // A hint given once: nothing when its flag is set; otherwise the flag (if there is
    // one) is set and the hint played. A hint without a flag plays every time. True when
    // it played.
    bool GiveHintOnce(const char16_t* hintId);
};

// A text slot reserved for the mission classes.
struct EMissionTextSlot {
    bool mFlag = false;
    BLString mText;
};

class EMission {
public:
    static constexpr int kTextSlotCount = 66;
    // The slot whose flag Reset leaves alone: the markers-hidden flag.
    static constexpr int kMarkersHiddenSlot = 3;
    static constexpr int32_t kFullMoney = 999999;
    // Archive version from which the reinforcement requests are saved.
    static constexpr int kReinforcementVersion = 289;

    EMission();
    EMission(const EMission&) = delete;
    EMission& operator=(const EMission&) = delete;

    // --- Hooks, in slot order --------------------------------------------------------

    // 0: back to the state of a new mission, with a new cutscene controller.
    virtual void Reset();
    // 1: destroys the members (the cutscene controller too).
    virtual ~EMission();
    // 2: deletes the cutscene controller; the game calls it before deleting the mission.
    virtual void Shutdown();
    // 3: reports the objects inside the scene's active triggers to OnObjectInTrigger.
    virtual void PreUpdate();
    // 4: the countdown and the timers, once per simulation step.
    virtual void Update();
    // 5
    virtual void UpdateStep() {}
    // 6: once per frame after the simulation steps.
    virtual void UpdateFrame() {}
    // 7
    virtual void SetInputLock(bool locked) { mInputLock = locked; }
    // 8: 0 running, 1 success, 2 failure.
    virtual int CheckResult() { return mForcedResult; }
    // 9-11: text ids of the result screens.
    virtual BLWString GetFailureTextId() { return BLWString(); }
    virtual BLWString GetFailureSupervisorId() { return BLWString(); }
    virtual BLWString GetSuccessSupervisorId(const EMissionScore& /*score*/) { return BLWString(); }
    // 12
    virtual float GetScoreMultiplier() { return 1.0f; }
    // 13
    virtual void OnObjectInTrigger(const char* /*triggerName*/, EGenericObject* /*object*/) {}
    // 14
    virtual void OnObjectContact(EGenericObject* /*a*/, EGenericObject* /*b*/, const VisVector_cl& /*pointA*/,
                                 const VisVector_cl& /*pointB*/, float /*force*/) {}
    // 15: a scripted move of a vehicle or a person touched an obstacle; the answer goes
    // back to the movement action.
    virtual int OnVehicleCollision(EGenericObject* /*mover*/, EGenericObject* /*hit*/, int /*value*/) {
        return 0;
    }
    // 16: 0 go on, 1 stop there, 2 start again, 3 drop the path. The base stops objects
    // at the end of Forward and Backward paths that delete them there.
    virtual int OnPathEndReached(EPath* path, EGenericObject* object);
    // 17: a camera flight or the last queued camera move has ended.
    virtual void OnCameraPathEnded() {}
    // 18: after a flight step has placed the camera; may adjust it.
    virtual void OnCameraPathStep(ESceneCamera* /*camera*/) {}
    // 19: true makes a flight take the stored rotations of its locations instead of
    // looking along its look-at course.
    virtual bool IsCameraPathHeld() { return false; }
    // A match whose end has been announced (the freeplay's FinishMatch); never for others.
    virtual bool IsMatchFinished() const { return false; }
    // 20-22: the action lists' hooks; each gets the action's class-name constant and its
    // info record. Start: 0 run it, 1 skip it, 2 clear the list, other: run it but ask
    // again next step. Finished: 1 keeps the finished action first. Interrupted: 1 ends
    // the interrupt at this action.
    virtual int OnActionStart(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    virtual int OnActionFinished(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    virtual int OnActionInterrupted(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    // 23: a tag action became the running action of owner's list; the answer is its
    // update result (1 passes the tag, 0 holds the list at it, 2 clears the list, 3
    // removes the owner).
    virtual int OnActionTag(EGenericObject* /*owner*/, const char* /*tag*/) { return 1; }
    // 24-27
    virtual void OnCutsceneFrame() {}
    virtual void OnCutsceneScreenCovered() {}
    virtual void OnCutsceneEnded() {}
    virtual void OnCountdownExpired() {}
    // 28: when true, answer replaces the "Evacuate" command's own rule.
    virtual bool MayEvacuate(bool& /*answer*/, EGenericObject* /*house*/) { return false; }
    // 29-31
    virtual void BeforePlayerCommand(const char* /*command*/, EGenericObject* /*unit*/,
                                     EGenericObject* /*target*/) {}
    virtual void AfterPlayerCommand(const char* /*command*/, EGenericObject* /*unit*/,
                                    EGenericObject* /*target*/) {}
    virtual bool MayUnitRunCommand(const char* /*command*/, EGenericObject* /*unit*/,
                                   EGenericObject* /*target*/) {
        return true;
    }
    // 32: may the command bar offer this command to the unit?
    virtual bool MayTakeEquipment(const char* /*command*/, EGenericObject* /*unit*/) { return true; }
    // 33
    virtual bool MayUsePosition(const VisVector_cl& /*ground*/) { return true; }
    // 34: a timer has run out.
    virtual void OnTimer(const char* /*name*/, float /*seconds*/) {}
    // 35
    virtual void OnObjectRemoved(EGenericObject* /*object*/) {}
    // 36: calls OnPersonArrived for each person the vehicle carries that the scene knows.
    virtual void OnVehicleArrived(EVehicle* vehicle);
    // 37-40
    virtual void OnPersonArrived(EPerson* /*person*/) {}
    virtual void OnPersonSpawned(EPerson* /*person*/, const char* /*pathName*/) {}
    virtual void OnVehicleSpawned(EVehicle* /*vehicle*/, const char* /*pathName*/) {}
    virtual void OnVehicleAdded(EVehicle* /*vehicle*/) {}
    // 41: true lets the shot kill the person.
    virtual bool MayShootPerson(EPerson* /*person*/, EPerson* /*shooter*/) { return true; }
    // 42
    virtual void OnObjectFound(EGenericObject* /*object*/) {}
    // 43: true accepts the "Arrest" target at once.
    virtual bool MayArrest(EPerson* /*person*/) { return false; }
    // 44-45: 0 keeps the action's or command's own value.
    virtual float GetShotStrength(EGenericObject* /*shooter*/, EPerson* /*person*/) { return 0.0f; }
    virtual float GetCommandRange(EGenericObject* /*unit*/, EGenericObject* /*target*/) { return 0.0f; }
    // 46-48
    virtual void OnPersonUnloaded(EVehicle* /*vehicle*/, EPerson* /*person*/) {}
    // A transporter has set down the vehicle it carried (a wheel loader, a boat).
    virtual void OnVehicleUnloaded(EVehicle* /*vehicle*/) {}
    // Each person a motor boat sets down at a landing stage.
    virtual void OnPersonUnloadedFromBoat(EPerson* /*person*/) {}
    // A crane has hooked a load, and a person trapped in it is free.
    virtual void OnLoadLiftedByCrane(EGenericObject* /*load*/) {}
    virtual void OnEnclosedPersonFreed(EPerson* /*person*/) {}
    // A helicopter's winch rope has set a person down.
    virtual void OnPersonLetDownByRope(EPerson* /*person*/) {}
    virtual void OnFollowerPutInCar(EPerson* /*person*/) {}
    virtual void OnObjectSpawned(EGenericObject* /*object*/, ESpawnPoint* /*spawnPoint*/,
                                 const char* /*name*/) {}
    // 49-50
    virtual bool MayRedirectPerson(EPerson* /*person*/, EGenericObject* /*target*/) { return true; }
    virtual bool MayHaltPerson(EPerson* /*person*/, EGenericObject* /*object*/) { return true; }
    // 51-53
    virtual void OnRoleStarted(EPerson* /*person*/) {}
    virtual bool MayRoleAct(EGenericObject* /*a*/, EGenericObject* /*b*/) { return true; }
    virtual void OnHeliRopeStep(const VisVector_cl& /*position*/, float /*value*/) {}
    // A mission whose ladder must aim straight at its targets (no trace, no draw-in first).
    virtual bool IsSpecialLadderAim() { return false; }
    // 54-56: false cancels the explosion, keeps the fire out, keeps the object.
    virtual bool MayExplode(EGenericObject* /*object*/) { return true; }
    virtual bool MayIgnite(EGenericObject* /*parent*/, EFireObject* /*fire*/) { return true; }
    virtual bool MayBeDestroyed(EGenericObject* /*object*/) { return true; }
    // 57-59
    virtual void OnBurningStarted(EGenericObject* /*object*/) {}
    virtual void OnBurningStopped(EGenericObject* /*object*/) {}
    virtual void OnWorldClick() {}
    // 60-61: may the player select / deselect this unit? False refuses.
    virtual bool OnSelect(EGenericObject* /*object*/) { return true; }
    virtual bool OnDeselect(EGenericObject* /*object*/) { return true; }
    // 62-63
    virtual void OnOrderMenuTab(int /*department*/) {}
    virtual void OnVehicleBrowserChoice(int /*value*/) {}
    // 64: a name other than empty replaces the vehicle's own wreck effect.
    virtual BLString GetWreckEffectName(EVehicle* /*vehicle*/) { return BLString(); }
    // 65-68
    virtual void OnReserved65() {}
    virtual void OnGildraProgressClosed() {}
    virtual void OnProgress2013Closed() {}
    virtual void OnProgress2014Closed() {}
    // 69-73
    virtual void OnGangsterFound(EPerson* /*person*/) {}
    virtual void OnPersonTakenFromBoat(EPerson* /*person*/) {}
    virtual void OnPersonLetDown(EPerson* /*person*/) {}
    virtual void OnFightEnded() {}
    virtual void OnFlashGrenade(const VisVector_cl& /*position*/) {}
    // 74-75
    virtual bool MayShowObject(int32_t /*objectId*/) { return true; }
    virtual bool MayRoleTarget(EPerson* /*person*/) { return true; }
    // 76: 0 keeps the scan overlay's own value.
    virtual int GetScanValue(EGenericObject* /*object*/) { return 0; }
    // The drone-scan state hook 76 prescribes for the scene's object of that identifier;
    // 0 (none) without such an object.
    int GetDroneScanState(int32_t objectId);
    // 77: true makes distance replace the path finding's 400.
    virtual bool GetPathTolerance(int /*value*/, float& /*distance*/) { return false; }
    // 78: the radar's marker list is CollectRadarSpecials (below).
    // 79-81
    virtual bool MayPlayDogSearchSound() { return true; }
    virtual void AdjustCommandValue(float& /*value*/) {}
    virtual bool MaySendFirePlane() { return false; }
    // 82-83: false cancels the shot's effect.
    virtual bool OnShot(EGenericObject* /*shooter*/, EGenericObject* /*target*/,
                        const VisVector_cl* /*hitPoint*/) {
        return true;
    }
    virtual bool OnRocketShot(EGenericObject* /*shooter*/, EGenericObject* /*target*/) { return true; }
    // 84-87
    virtual void OnScriptDialogButton(const char* /*dialog*/, const char* /*button*/) {}
    virtual void OnReserved85(int /*a*/, int /*b*/) {}
    virtual void OnTreeFelled(EGenericObject* /*tree*/, const VisVector_cl& /*position*/,
                              const VisMatrix3x3_cl& /*rotation*/) {}
    virtual void OnTreeTrunkPlaced(EGenericObject* /*trunk*/) {}
    // A felled tree's action ends (also when it is cleared); a wheel loader starts to
    // flatten a bush, and has flattened it: false keeps the bush standing.
    virtual void OnTreeChoppedEnded(EGenericObject* /*tree*/) {}
    virtual void OnBushBulldozing(EGenericObject* /*bush*/, EGenericObject* /*loader*/) {}
    virtual bool OnBushBulldozed(EGenericObject* /*bush*/, EGenericObject* /*loader*/) { return true; }
    // 88-90
    virtual void OnPersonDied(EPerson* /*person*/) {}
    virtual void OnPersonInjured(EPerson* /*person*/) {}
    virtual void OnPathAssigned(EGenericObject* /*object*/, EPath* /*path*/) {}
    // 91-93: source may be null.
    virtual void OnPersonHit(EPerson* /*person*/, EGenericObject* /*source*/, int /*kind*/) {}
    virtual void OnVehicleHit(EVehicle* /*vehicle*/, EGenericObject* /*source*/, int /*kind*/) {}
    virtual void OnObjectHit(EGenericObject* /*object*/, EGenericObject* /*source*/, int /*kind*/) {}
    // 94-99
    virtual void OnPersonInjuredBy(EPerson* /*person*/, int /*reason*/) {}
    virtual void OnPersonLifeBelow10(EPerson* /*person*/) {}
    virtual void OnPersonLifeBelow15(EPerson* /*person*/) {}
    virtual void OnPersonLifeBelow20(EPerson* /*person*/) {}
    virtual void OnPersonTreated(EPerson* /*person*/) {}
    virtual void OnPersonFleeing(EPerson* /*person*/, int /*value*/) {}
    // A gangster at the wheel set off in the car as a getaway car.
    virtual void OnGetawayStarted(EVehicle* /*car*/) {}
    // 100-102
    virtual void OnObjectPickedUp(EGenericObject* /*object*/, EGenericObject* /*carrier*/) {}
    virtual bool MayPlant(EGenericObject* /*object*/, EGenericObject* /*carrier*/) { return true; }
    virtual void OnStretcherPutDown(EGenericObject* /*stretcher*/) {}
    // 103-111
    virtual void OnVehicleWrecked(EVehicle* /*vehicle*/) {}
    virtual void OnVehicleDamaged(EVehicle* /*vehicle*/) {}
    virtual void OnFlightStarted(EVehicle* /*vehicle*/) {}
    virtual void OnBurnStateTwo(EGenericObject* /*object*/) {}
    virtual void OnBurntOut(EGenericObject* /*object*/) {}
    virtual void OnObjectLoaded(EGenericObject* /*object*/) {}
    // A person enclosed in an object that is taken away; each person a vehicle outside the
    // map hands over.
    virtual void OnEnclosedPersonPickedUp(EPerson* /*person*/) {}
    virtual void OnPersonDelivered(EVehicle* /*vehicle*/, EPerson* /*person*/) {}
    virtual void OnPhysicsUpdate(EGenericObject* /*object*/) {}
    virtual void OnObjectPulled(EGenericObject* /*object*/) {}
    virtual void OnCraneLift(EGenericObject* /*lifted*/) {}
    // 112-117
    virtual void OnFollowTargetReached(EVehicle* /*helicopter*/, EGenericObject* /*followed*/) {}
    virtual void OnGangsterLeaveGetwayCar(EPerson* /*gangster*/, EVehicle* /*car*/) {}
    virtual void OnEnclosedPersonPulled(EPerson* /*person*/) {}
    virtual void OnEnclosedPersonLetDown(EPerson* /*person*/) {}
    virtual void OnEnclosedPersonLoaded(EPerson* /*person*/) {}
    virtual void OnTransportAdded(EVehicle* /*vehicle*/, EGenericObject* /*object*/) {}
    // 118: true makes value (preset 20) the spawn point's value.
    virtual bool GetSpawnValue(ESpawnPoint* /*spawnPoint*/, EPrototype* /*prototype*/, int& /*value*/) {
        return false;
    }
    // 119-121
    virtual void OnPersonContaminated(EPerson* /*person*/, int /*kind*/) {}
    virtual void OnPersonDecontaminated(EPerson* /*person*/, int /*kind*/) {}
    virtual bool IsJumpPadOptionSet(EPerson* /*person*/, EGenericObject* /*pad*/) { return false; }
    // 122-124
    virtual void GetVehicleCrew(EVehicle* /*vehicle*/, BLString& /*crew*/) {}
    virtual void OnCrewMemberAdded(EPerson* /*person*/, EVehicle* /*vehicle*/) {}
    // 124: the radar's victim mark is ShowAsVictimOnRadar (below).
    // 125-126: -1 keeps the role's or the action's own range.
    virtual float GetRoleRange() { return -1.0f; }
    virtual float GetFlashRange() { return -1.0f; }
    // 127
    virtual void OnRoleEvent(int /*value*/, EGenericObject* /*object*/) {}
    // 128: the farthest a cannon, "Cool" or "Extinguish" reaches.
    virtual float GetCoolingRange() { return 1250.0f; }
    // 129: true lets rescue actions and commands take their less strict checks.
    virtual bool IsTargetCheckRelaxed() { return false; }
    // 130-137
    virtual void OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* /*object*/) {}
    virtual bool IsEquipmentOptionSet() { return false; }
    virtual void OnReserved132(int /*value*/) {}
    virtual void OnRopeVehicle(EVehicle* /*vehicle*/) {}
    virtual void OnAxeUsed(float& /*seconds*/) {}
    virtual void OnTreatmentRemoved() {}
    virtual void OnPersonAnimationFinished(EPerson* /*person*/) {}
    virtual void OnPersonMessage(BLWString /*textId*/) {}
    // 138-141
    virtual bool MayPutInBase(EVehicle* /*vehicle*/) { return true; }
    virtual bool IsRouteOptionSet() { return false; }
    virtual bool IsHelicopterOptionSet() { return false; }
    virtual bool MayCool(EGenericObject* /*unit*/, EGenericObject* /*target*/, int /*value*/) {
        return false;
    }
    // 142: while locked the game ignores speed keys, quick saves and other inputs.
    virtual bool IsInputLocked() { return mInputLock; }
    // 143
    virtual bool IsPlacementOptionSet() { return false; }
    // 144: the map and the mission are loaded.
    virtual void OnMapLoaded();
    // 145: the loading screen has closed.
    virtual void AfterLoad() {}
    // 146-147
    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);
    // 148-151: count (4 bytes), then the values; reading clears the list first and
    // fails on a count beyond the data.
    virtual void WriteIntList(EArchive& archive, const std::vector<int32_t>& list);
    virtual bool ReadIntList(EArchive& archive, std::vector<int32_t>& list);
    virtual void WriteBoolList(EArchive& archive, const std::vector<bool>& list);
    virtual bool ReadBoolList(EArchive& archive, std::vector<bool>& list);
    // 152
    virtual void OnSaveLoaded() {}
    // 153
    virtual BLWString GetHighscoreTextId() { return BLWString(); }
    // After the numbered hooks: missions that must not be saved (scripted sequences) say
    // so; a plain mission may be.
    virtual bool IsSavingForbidden() const { return false; }
    // The radar's mission hooks: a person shown as a victim, and the objects the mission
    // wants blinking on the map (appended to the list).
    virtual bool ShowAsVictimOnRadar(EPerson* /*person*/) { return false; }
    virtual void CollectRadarSpecials(std::vector<EGenericObject*>& /*objects*/) {}
    // A vehicle that waited hidden for the mission has just been called in (BringInVehicle)
    // and is on its way with its crew: from now on it counts as the squad's.
    virtual void OnVehicleBroughtIn(EVehicle* /*vehicle*/) {}

    // --- Money and countdown ---------------------------------------------------------
    // Both refresh the money displays; spending does nothing while cheat_endlessmoney
    // is set.
    void SetMoney(int32_t amount);
    void SpendMoney(int32_t amount);
    int32_t GetMoney() const { return mMoney; }
    // seconds x q4_tickspersecond steps, held to the 32-bit range.
    void StartCountdown(int seconds);
    int GetCountdownSeconds() const;
    void StopCountdown() { mCountdownRunning = false; }
    void ResumeCountdown() { mCountdownRunning = true; }
    void ClearCountdown() {
        mCountdownRunning = false;
        mCountdownTicks = 0;
    }
    bool IsCountdownRunning() const { return mCountdownRunning; }
    int32_t GetCountdownTicks() const { return mCountdownTicks; }
    // Passes three values to the navigator's countdown display.
    void SetCountdownDisplay(float a, float b, float c);

    // --- Result ----------------------------------------------------------------------
    void ForceSuccess() { mForcedResult = 1; }
    void ForceFailure() { mForcedResult = 2; }
    void SetForcedResult(int32_t result) { mForcedResult = result; }
    int32_t GetForcedResult() const { return mForcedResult; }
    int32_t GetMissionIndex() const { return mMissionIndex; }
    void SetMissionIndex(int32_t index) { mMissionIndex = index; }
    bool IsStarted() const { return mStarted; }
    // The modes SendLoadedVehiclesHome was called with, oldest first.
    std::vector<int32_t> mSentHomeRequests;

    // --- Statistics and score --------------------------------------------------------
    // A counter is keyed by BLString::GetHash of its name, so two names with one hash
    // share a value; a new counter's name is listed with the amount it was created with.
    int AddStatistic(const BLString& name, int amount);
    int AddStatistic(const char* name, int amount);
    int SubtractStatistic(const BLString& name, int amount) { return AddStatistic(name, -amount); }
    int SubtractStatistic(const char* name, int amount) { return AddStatistic(name, -amount); }
    int SetStatistic(const BLString& name, int value);
    int SetStatistic(const char* name, int value);
    // 0 for a name without a counter; nothing is created.
    int GetStatistic(const BLString& name) const;
    int GetStatistic(const char* name) const;
    // "printcounters": "name: value" per listed counter in name order.
    void PrintCounters() const;
    void ComputeScore(EMissionScore& score);

    // --- Hints and supervisor messages -----------------------------------------------
    // The hint's voice only (no text shown).
    void PlayHintVoiceOnly(const char16_t* textId);
    // Queues the message; while a cutscene runs the supervisor is held until it ends.
    void PlaySupervisorMessage(const char16_t* id);
    bool IsHintPlaying() const;

    // --- Cinema bars ------------------------------------------------------------------
    // Slides the bars in and centres the mouse cursor (not the hardware cursor).
    void BeginLetterbox(float duration);
    // Slides the bars out (not closing; 3 s of black if it were).
    void EndLetterbox(float duration);

    // --- Reinforcements --------------------------------------------------------------
    // The 40 default requests a loaded map starts with.
    static std::vector<EReinforcementRequest> MakeDefaultReinforcements();
    std::vector<EReinforcementRequest>& GetReinforcementRequests() { return mReinforcements; }
    std::vector<EWaitingStamp>& GetWaitingStamps() { return mWaitingStamps; }
    // Each acts on the first request with the key; nothing when none has it.
    // Counts an event (key 0 never counts); at the threshold a request with a hint plays
    // it, brings in a waiting vehicle of its type once and is done.
    void NotifyReinforcement(int32_t key);
    void SetReinforcementHint(int32_t key, const BLWString& hintId);
    void SetReinforcementThreshold(int32_t key, int32_t threshold);
    void SetReinforcementVehicle(int32_t key, int32_t vehicleType);
    int32_t GetReinforcementCounter(int32_t key);
    BLWString GetReinforcementHint(int32_t key);
    void ResetReinforcementCounter(int32_t key);

    // --- Vehicle services ------------------------------------------------------------
    // A hidden vehicle waiting to arrive waits its arrival delay, shows itself where it
    // collides with nothing, drives (a helicopter flies, without landing) to its
    // destination and reports its arrival; any other vehicle is left alone.
    void BringInVehicle(EVehicle* vehicle);
    // The first waiting vehicle of the type in the scene; nothing when none waits.
    void BringInVehicleOfType(int32_t vehicleType);
    void BringInVehicleById(int32_t id);
    void BringInVehicleByName(const char* name);
    bool IsVehicleOfTypeWaiting(int32_t vehicleType);
    // 0 sends visible ambulances (20, 22, 24) with patients home, 1 police transporters
    // (300, 15, 17, 14) carrying a prisoner; other modes nothing.
    void SendLoadedVehiclesHome(int mode);
    // For triggers named "truck_wait": a civil vehicle waits 2.5 s on entering, and again
    // only after more than 2.5 s outside (application clock).
    void HandleTruckWait(const char* triggerName, EGenericObject* object);
    // The seconds HandleTruckWait holds a vehicle (2.5 until a mission sets it).
    void SetTruckWaitTime(float seconds) { mWaitingTime = seconds; }
    float GetTruckWaitTime() const { return mWaitingTime; }
    // Outside the hook table: the police drone lost the gangster it had revealed; told once
    // per 2-s wait while it stays lost.
    virtual void OnFoundPersonLost() {}
    // Outside the hook table: the scripts hand the mission a name (with a text and a
    // number, a bare name, or a name it is asked about). The base takes a name with its
    // text, takes any bare name, and knows no name it is asked about.
    virtual bool OnScriptNameWithText(const char* name, const char* text, int /*value*/) {
        return name && text;
    }
    virtual bool OnScriptName(const char* /*name*/) { return true; }
    virtual bool OnScriptNameQuery(const char* /*name*/) { return false; }
    // Outside the hook table: a fire plane or helicopter dropped its water on the point,
    // reaching the radius around it.
    virtual void OnWaterDrop(const VisVector_cl& /*point*/, float /*radius*/) {}

    // --- What the world asks of free play ---------------------------------------------
    // Outside the hook table: free play (EFreeplay) answers these, so that persons,
    // vehicles, spawn points, actions and the unit catalogue reach it as the running
    // mission; any other mission answers as a campaign does.
    // A person is killed (attacker may be null), before the death is counted.
    virtual void OnPersonKilled(EPerson* /*person*/, EGenericObject* /*attacker*/, int32_t /*reason*/) {}
    // A squad member shot a civilian or a squad member: the points it costs.
    virtual void DeductPenaltyPoints() {}
    // The animal event in progress, whose dead animals stay on the map; -1 none.
    virtual int32_t GetCurrentAnimalEventId() const { return -1; }
    // Kind 0 persons, 1 vehicles: true holds a spawn point's spawn back.
    virtual bool IsSpawnLimited(int /*kind*/) const { return false; }
    // A spawn point found its place blocked.
    virtual void RecordBlockedSpawn() {}
    // The unit's prototype is in the mission's own list of units.
    virtual bool IsUnitListed(const BLWString& /*prototype*/) const { return false; }
    // A bomb went off: a pending loss waits the seconds.
    virtual void DelayLoss(float /*seconds*/) {}

    // --- Pushes a mission's script makes itself ---------------------------------------
    // Hides or shows the object (placed at a free spot found with the search flags) and a
    // molotov throw at the point with the strength (spread 250); null when refused.
    static EAction* PushShowHide(EGenericObject& object, int32_t mode, bool hide, bool placeFree,
                                 int32_t searchFlags);
    static EAction* PushThrowMolotov(EGenericObject& object, int32_t mode, const VisVector_cl& point,
                                     float strength);

    // --- Members of every mission ----------------------------------------------------
    EObjectiveList& GetObjectives() { return mObjectives; }
    EMissionTimers& GetTimers() { return mTimers; }
    EMissionInfo& GetInfo() { return mInfo; }
    ECutscene* GetCutscene() const { return mCutscene.get(); }
    EMissionTextSlot& GetTextSlot(int index) { return mTextSlots[index]; }
    EMissionFailList& GetFailList() { return mFailList; }
    EMissionFlagList& GetFlagList() { return mFlagList; }
    const BLMapTree<BLString, int32_t>& GetStatisticNames() const { return mStatisticNames; }
    const BLMapTree<uint32_t, int32_t>& GetStatisticValues() const { return mStatisticValues; }

    // --- Extension: members other parts of the program name --------------------------
    // Markers and escape icons stay hidden while set (text slot 3's flag, which Reset
    // leaves alone).
    void SetMarkersHidden(bool hidden) { mTextSlots[kMarkersHiddenSlot].mFlag = hidden; }
    bool AreMarkersHidden() const { return mTextSlots[kMarkersHiddenSlot].mFlag; }

    // Set while a cut-scene runs: clicks into the world are ignored meanwhile.
    bool mCutsceneRunning = false;

protected:
    // Reports one trigger's objects (PreUpdate's work for one active trigger).
    void ReportTriggerObjects(ETrigger* trigger);

private:
    EReinforcementRequest* FindReinforcement(int32_t key);
    // Lists the name unless it is listed (the listed amount is the first one).
    void ListStatisticName(const char* name, uint32_t hash, int amount);

    BLMapTree<BLString, int32_t> mStatisticNames;
    BLMapTree<uint32_t, int32_t> mStatisticValues;
    // The exact texts known to be listed, by hash (EMissionStatisticNames.h).
    std::unique_ptr<EStatisticNameCache> mListedNames;
    EObjectiveList mObjectives;
    EMissionTimers mTimers;
    EMissionInfo mInfo;
    int32_t mMissionIndex = -1;
    int32_t mForcedResult = 0;
    EMissionTextSlot mTextSlots[kTextSlotCount];
    bool mInputLock = false;
    std::unique_ptr<ECutscene> mCutscene;
    int32_t mMoney = kFullMoney;
    int32_t mCountdownTicks = 0;
    bool mCountdownRunning = false;
    std::vector<EReinforcementRequest> mReinforcements;
    std::vector<EWaitingStamp> mWaitingStamps;
    float mWaitingTime = 2.5f;
    EMissionFailList mFailList;
    EMissionFlagList mFlagList;
    bool mStarted = false;
};

// The supervisor's spoken verdict for a score: "SUPERV_RES01".."05" by tier and "A" or
// "B" at random, never the id stored last (s_lastDefaultSuccessVideo); the id is stored.
BLWString GetSupervisorResultId(float score);

// Shows a hint with its voice "lang:Audio/FX/Voices/Hints/<id>.wav".
void PlayHintVoice(const char16_t* textId);
// The same with a voice file given whole.
void PlayHintWithVoice(const char16_t* textId, const char16_t* voiceFile);

// The game's mission, null when none runs. The game keeps it here so that the scene and
// the objects reach it without the game's header.
EMission* GetRunningMission();
void SetRunningMission(EMission* mission);
