#pragma once
// The freeplay mission: a map on which incidents (the freeplay events) arise over time,
// the player's units deal with them and the game is rated. Exactly one exists per
// freeplay game, reachable through GetRunning by every event, observer and destruction
// marker; the game makes it when a freeplay map starts or a freeplay save is loaded and
// deletes it with the mission.
//
// Modes: 0 never-ending, 1 challenge, 2 static campaign, 3 never-ending multiplayer,
// 4 challenge multiplayer. The game type decides what this machine runs: single player
// and the hosting types the whole simulation, the clients only the client step.
//
// The per-tick steps of the scheduler, the rating, the markers, the observers, the
// weather machine and the other parts of the freeplay are called from the step at their
// final places.

#include "Game/mission/EMission.h"
#include "Game/state/Player.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/ringbuffer.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Actor;
class BLVariable;
class BLXmlElement;
class EFPDestructionMarker;
class EFPEvent;
class EFPObserver;
class EGenericObject;
class EPerson;

// The seed of the free play's own random numbers when its parameters give none (0: the clock).
extern BLVariable fp_seed;

// The rows of the event table that have their own event member (slots of mEventMembers).
enum class EFPEventSlot : int {
#define FP_EVENT(cls)
#define FP_EVENT_M(cls) cls,
#include "Game/freeplay/events/EventTable.inc"
#undef FP_EVENT
#undef FP_EVENT_M
    Count
};

// The scalar parameters of the freeplay files, with the defaults the main file applies.
struct EFreeplayParameters {
    // One "Score..." key per event and the training (in the files' reading order).
    static constexpr int kScoreCount = 91;

    EFreeplayParameters() { ResetScores(); }
    void ResetScores();

    int32_t mSeed = 0;
    // A vehicle costs its catalogue price x BuyFactor and sells for SellFactor of that.
    float mBuyFactor = 10.0f;
    float mSellFactor = 0.5f;
    float mGlobalEventFrequencyFactor = 1.0f;
    float mMinDurationBetweenEvents = 15.0f;
    float mMaxIdleDuration = 15.0f;
    float mTimeSpeedFactor = 1.0f;
    int32_t mStartBudget = 100000;
    int32_t mMaxBudget = 200000;
    int32_t mEarnings = 10000;
    int32_t mInjuredSavedReward = 10;
    int32_t mCivilInjuredPenalty = 500;
    int32_t mStartHour = 6;
    int32_t mStartMinute = 0;
    float mSquadPriceGrowth = 5.0f; // percent per unit of the kind in play
    float mInitialEventFrequencyBoost = 10.0f;
    float mInitialEventWaitDuration = 5.0f;
    // Percent taken off the permanent score factor.
    float mInnocentPersonWoundedPermanentPenalty = 50.0f;
    float mInnocentPersonKilledPermanentPenalty = 75.0f;
    float mInnocentVehicleShotPermanentPenalty = 50.0f;
    int32_t mMaxParkingSpace = 30;
    float mFirePlaneTimeOut = 120.0f;
    float mTimeActivePlayerSwitchMP = 30.0f;
    int32_t mScores[kScoreCount] = {};
    float mTrainCycle = 25.0f;
    float mContaminationRange = 10.0f; // metres
};

// The waits and safety radii of the destruction markers ("cleanup").
struct EFreeplayCleanup {
    float mWaitMin = 300.0f;
    float mWaitMax = 480.0f;
    float mChoppedTreeNoPeopleRadius = 8.0f;
    float mChoppedTreeNoFireRadius = 20.0f;
    float mKilledPersonRadius = 10.0f;
    float mDeleteObjectRadius = 10.0f;
    float mDeleteWreckRadius = 10.0f;
    float mUnburnObjectRadius = 10.0f;
    float mRestoreSourceRadius = 10.0f;
    float mRestoreDestinationRadius = 10.0f;
    int32_t mSliceableCarWaitMultiplier = 5;
};

// The rating limits: the upper limit the level state is held under, and the weights of
// the mission statistics in the level state.
struct EFreeplayRating {
    float mUpperLimit = 200.0f;
    float mChallengeAbortDifference = 100.0f;
    float mTimeFactor = 0.0f;
    std::map<BLString, float> mFactors;
};

// One task of a static campaign mission: 1 buy a vehicle, 2 buy an upgrade, 3 finish a
// number of events of a kind.
struct EFPQuestTask {
    int32_t mType = 0;
    BLWString mTextId;
    BLWString mVehicleId;
    int32_t mVehiclePrice = 0;
    BLWString mEventId;
    int32_t mEventNumber = 0; // counts down
    int32_t mUpgradePrice = 0;
    BLWString mUpgradeId;
    int32_t mUpgradeLevel = 0;
    bool mFulfilled = false;
    bool mCheckSpecialMessage = false;
    BLWString mSpecialMessageId;
    int32_t mBudgetCheck = 0;
    bool mSpecialMessageReached = false;
};

// The static campaign mission the map plays in mode 2 (the values a "Missions" section
// starts from).
struct EFreeplayMissionSection {
    int32_t mStartBudget = 100000;
    int32_t mStartHour = 12;
    int32_t mStartMinute = 0;
    BLWString mIntroTextId;
    // Queued when the quest is solved ("SolvedText" "id"; empty: no message).
    BLWString mSolvedTextId;
    int32_t mConcurrentEvents = 2;
    int32_t mFinalConcurrentEvents = 2;
    int32_t mInjuredSavedReward = 0;
    float mFogIntensity = 0.0f;
    BLColor mFogColor = BLColor::FromBytes(255, 255, 255, 255);
    float mRain = 0.0f;
    float mStorm = 0.0f;
    float mWind = 0.0f;
    float mSnow = 0.0f;
    // The "Flash" "frequencyfactor" of the mission.
    float mFlashFrequencyFactor = 0.0f;
    BLWString mSoundName;
    float mSoundVolume = 0.0f;
    BLWString mSound2Name;
    float mSound2Volume = 0.0f;
    std::vector<EFPQuestTask> mQuestTasks;
    // Names of the map areas the mission's events must lie in; none: anywhere.
    std::vector<BLWString> mEventAreas;
};

// A span of the day with its factors for groups of events and for the traffic.
struct EFreeplayTimeZone {
    enum Factor {
        kPickPocketing,
        kRunningAmok,
        kMurderer,
        kShopLifting,
        kVehicleTraffic,
        kPersonTraffic,
        kBomber,
        kRowdy,
        kHostageTaking,
        kArsonist,
        kRabidDog,
        kDemonstration,
        kBankRobbery,
        kKillerBees,
        kJailbreak,
        kSmog,
        kBlackout,
        kMeteor,
        kFactorCount
    };
    // The element names of the factors, in Factor order.
    static const char* GetFactorName(int factor);

    int32_t mStartHour = 0;
    int32_t mStartMinute = 0;
    float mFactors[kFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float GetFactor(Factor factor) const { return mFactors[factor]; }
};

// A fire group: the fire objects of one event run.
struct EFreeplayFireGroup {
    int32_t mObjects = 0;
    int32_t mBurning = 0;
    int32_t mPartlyBurnt = 0;
};

// A gate of the map: its lower-case name, whether its trigger reported this tick, whether
// it is open, and the gate object.
struct EFreeplayGate {
    BLString mName;
    bool mTriggered = false;
    bool mOpen = false;
    int32_t mObjectId = -1;
};

// A looping weather sound and whether it was paused with the game.
struct EFreeplayLoopingSound {
    int32_t mHandle = -1;
    bool mPaused = false;
};

class EFreeplay : public EMission {
public:
    static constexpr int kEventCount = 90;
    static constexpr int kEventMemberCount = int(EFPEventSlot::Count);
    // Multiplayer spawn limits at program start, and after a game on the 2014 map.
    static constexpr int32_t kMpCivilianLimit = 170;
    static constexpr int32_t kMpVehicleLimit = 70;
    static constexpr int32_t kMpCivilianLimitRaised = 220;
    static constexpr int32_t kMpVehicleLimitRaised = 90;
    // Single-player spawn limits (civilians, moving vehicles).
    static constexpr int32_t kSpCivilianLimit = 220;
    static constexpr int32_t kSpVehicleLimit = 90;

    // Becomes the running freeplay (and, with a game, the game's mission).
    EFreeplay();
    ~EFreeplay() override;

    // The running freeplay, null outside a freeplay game.
    static EFreeplay* GetRunning() { return s_running; }
    // A bought (or, loading a save, fulfilled) upgrade task applied: the personnel of the
    // department its id names, then the unit of that id, each raised to the task's level
    // with its persons on the map.
    static void ApplyQuestUpgrade(const EFPQuestTask& task);
    static void SetRunning(EFreeplay* freeplay) { s_running = freeplay; }
    const EFreeplayParameters& GetParameters() const { return mParameters; }

    // The freeplay map number of a map file name (folders ignored, case ignored): 1-6,
    // 0 for other maps.
    static int GetMapNumber(const BLWString& mapName);
    // The map file of a freeplay map number (1-6); empty for any other number.
    static BLWString GetMapFile(int mapNumber);
    // The soundtrack of a map number ("F01" for other maps).
    static const char* GetSoundtrack(int mapNumber);
    static bool IsMultiplayerMode(int mode) { return mode == 3 || mode == 4; }
    bool IsMultiplayerMode() const { return IsMultiplayerMode(mMode); }

    // The multiplayer spawn limits of this program run (civilians, moving vehicles).
    static int32_t GetMpCivilianLimit() { return s_mpCivilianLimit; }
    static int32_t GetMpVehicleLimit() { return s_mpVehicleLimit; }
    static void ResetMpSpawnLimitsForTest();

    // --- Start ------------------------------------------------------------------------
    // The set-up of a new game on the map (also before a save's freeplay block is read).
    void StartSession(int mode, const BLWString& mapName);
    // Deletes the events of an earlier registration and creates the event list anew
    // (none on a multiplayer client).
    void RegisterEvents();
    // Reads "vehicle" elements with a "prototype" of the map's base file; the first of a
    // prototype wins, a missing "count" is 0. False (and a console line naming the file)
    // for a file that is missing or not a freeplay base.
    bool LoadBaseFile(const BLWString& fileName);
    // The base file of a map number and mode; empty for maps outside the table.
    static BLWString GetBaseFileName(int mapNumber, int mode);

    // --- Parameter files ---------------------------------------------------------------
    // Reads one parameter file. The main file is always "mod:Specs/freeplayparameters.xml"
    // (fileName unused): every default is put back first and the load count goes up. An
    // overlay (fileName, null when the map or mode has none) changes only what it holds.
    // Faults are written to the console and the log.
    void LoadParameters(bool isMainFile, const char16_t* fileName);
    // The overlay files of a map number and mode after the main file: map, mode and player
    // overlay, each empty where there is none.
    static BLWString GetMapOverlayName(int mapNumber);
    static BLWString GetModeOverlayName(int mapNumber, int mode);
    static BLWString GetPlayerOverlayName(int mapNumber, int mode, int players);
    // The sections; each answers false and does nothing without its element.
    bool LoadIndividualScore(const BLXmlElement* section, bool isMainFile);
    bool LoadCleanupParameters(const BLXmlElement* section, bool isMainFile);
    // Also without the element: the main file empties the zones, and an empty list gets
    // one neutral zone from 00:00.
    void LoadTimeOfDayFactors(const BLXmlElement* section, bool isMainFile);
    bool LoadRatingLimits(const BLXmlElement* section, bool isMainFile);
    // Overlays only: the "Mission" whose index is the campaign's next mission index.
    bool LoadMissionSection(const BLXmlElement* section, bool isMainFile);

    // The "Score..." key at an index of the score table, and the event class it scores.
    static const char* GetScoreKey(int index);
    static const char16_t* GetScoreClass(int index);
    // The points of the event class's Score key; 0 for a class without one.
    int32_t GetEventScore(const BLWString& className) const;
    // The factor of the zone in force that applies to the event class; 1.0 for a class
    // the zones do not scale.
    float GetTimeOfDayFactor(const BLWString& className) const;
    // The zone in force at that time of day: the latest start at or before it, else the
    // day's last zone; -1 without zones.
    int FindTimeZone(int hour, int minute) const;
    // "h:m" read as by "%d:%d": false unless both numbers are there.
    static bool ParseClockText(const char16_t* text, int32_t& hour, int32_t& minute);

    // --- Per tick -----------------------------------------------------------------------
    void Update() override;
    // The client step: clock, zones, weather, music, noon notice, achievements.
    void UpdateStep() override;
    // Sends the values clients mirror (hosting machines, end of every update).
    virtual void ReplicateValues();
    void SetPaused(bool paused);

    // --- Hooks ------------------------------------------------------------------------
    void OnObjectInTrigger(const char* triggerName, EGenericObject* object) override;
    void OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                         const VisVector_cl& pointB, float force) override;
    int OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int value) override;
    int OnPathEndReached(EPath* path, EGenericObject* object) override;
    void OnCameraPathEnded() override;
    int OnActionStart(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MaySendFirePlane() override { return mFirePlaneReady; }
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) override;
    void OnEquipmentUsed(EGenericObject* user, EGenericObject* object) override;
    // Snow chaos family: a wheel loader's planate work told to every observer.
    void OnBushBulldozing(EGenericObject* bush, EGenericObject* loader) override;
    bool OnBushBulldozed(EGenericObject* bush, EGenericObject* loader) override;
    // A shot (hit kind 2) at an innocent person: it bleeds, and a squad shooter takes
    // the permanent factor down; a shot at a vehicle without gangsters aboard likewise.
    void OnPersonHit(EPerson* person, EGenericObject* source, int kind) override;
    // A multiplayer server counts its squad's injured (16) and dead (17) for the owner.
    void OnPersonInjured(EPerson* person) override;
    void OnPersonDied(EPerson* person) override;
    void OnVehicleHit(EVehicle* vehicle, EGenericObject* source, int kind) override;
    // An object taken off the map: an injured civilian of no event earns its saving
    // reward, and a vehicle pays back the catalogue price of its unit (not in mode 2).
    void OnObjectRemoved(EGenericObject* object) override;
    bool IsPlacementOptionSet() override { return true; }

    // --- Marker hooks (EFreeplayMarkerHooks.cpp) -----------------------------------------
    void OnTreeFelled(EGenericObject* tree, const VisVector_cl& position,
                      const VisMatrix3x3_cl& rotation) override;
    void OnTreeTrunkPlaced(EGenericObject* trunk) override;
    void OnStretcherPutDown(EGenericObject* stretcher) override;
    // "vehicle_contam": a gas cloud and no marker; a parked car: restored at its place
    // later; any other (and cars of excluded names, getaway cars): deleted with all aboard.
    void OnVehicleWrecked(EVehicle* vehicle) override;
    void OnFlightStarted(EVehicle* vehicle) override;
    void OnBurntOut(EGenericObject* object) override;
    void OnObjectLoaded(EGenericObject* object) override;
    void OnPhysicsUpdate(EGenericObject* object) override;
    void OnObjectPulled(EGenericObject* object) override;
    void OnCraneLift(EGenericObject* lifted) override;
    // A trapped person freed from the car that hid him (a crane lifts it, a tow truck or a
    // wheel loader takes it, it is pulled away) is let out beside it; left hidden he would
    // lie parked off the map, out of every unit's reach, and hold his incident for ever.
    void OnEnclosedPersonFreed(EPerson* person) override;
    void OnEnclosedPersonPickedUp(EPerson* person) override;
    void OnEnclosedPersonLoaded(EPerson* person) override;
    void OnEnclosedPersonPulled(EPerson* person) override;
    // A police helicopter at a getaway car stops both and lets the gangsters out.
    void OnFollowTargetReached(EVehicle* helicopter, EGenericObject* followed) override;
    // The gangster takes the nearest "escapepath..." unless it has one; the car is
    // cleared away later.
    void OnGangsterLeaveGetwayCar(EPerson* gangster, EVehicle* car) override;
    // The cars the hooks leave alone: "ccar" beginning at character 0, 1, 3 or 4.
    static bool IsExcludedCarName(const BLWString& name);
    // A marker for the object that deletes it (or, restoringToo, one that puts it back).
    bool HasPendingMarker(const EGenericObject* object, bool restoringToo) const;
    void AfterLoad() override { mMarkersEnabled = true; }

    // --- Saved form (EFreeplaySave.cpp) --------------------------------------------------
    // The mission base's block and the freeplay's own. Writing fails only when the base,
    // an event or an observer does.
    bool SerializeTo(EArchive& archive) override;
    // Reads into a mission StartSession has just set up; its events, markers and observers
    // are replaced. False (with a log line for an unknown marker or observer type and a
    // different number of events) ends the reading where it failed.
    bool SerializeFrom(EArchive& archive) override;
    // Every marker destroyed without being carried out.
    void ClearMarkers();
    BLWString GetHighscoreTextId() override { return mPlayerName; }

    // --- Services for events, observers and markers ------------------------------------
    // The list owns the observer from then on.
    void AddObserver(EFPObserver* observer);
    bool HasObserver(int32_t typeId) const;
    // Takes the first observer of the type out of the list without destroying it; the
    // caller owns it then (null when none).
    EFPObserver* RemoveObserver(int32_t typeId);
    // Keeps the marker while markers are enabled, else destroys it at once.
    void AddDestructionMarker(EFPDestructionMarker* marker);
    // The count of the prototype in the base file (case ignored); -1 when absent.
    int32_t FindUnit(const BLWString& prototype) const;
    bool IsUnitListed(const BLWString& prototype) const override { return FindUnit(prototype) != -1; }
    float GetFlashFactor() const;
    // The zone in force; a neutral zone while the map has none.
    const EFreeplayTimeZone& GetCurrentTimeZone() const;
    // Notes the game time of a blocked spawn (the spawn point itself does not matter).
    void RecordBlockedSpawn() override;
    // The running event with that sequence number, or null.
    EFPEvent* FindEvent(int32_t sequenceNumber) const;

    // --- Achievements (EFreeplayAchievements.cpp) ---------------------------------------
    // A solved incident of the class: the solved counter of the side (35 single player, 37
    // multiplayer) and, in multiplayer, its bit of the big list (36); the table is saved.
    void RunSolvedEventAchievements(const BLWString& className);
    // A solved incident on the last map: single player fills the list of 43 while an
    // incident has armed it; multiplayer fills the list of 44 and counts the streak of 45.
    void RunMap6Achievements(const BLWString& className);
    // A failed incident breaks the multiplayer streak and disarms the list.
    void ClearAchievementStreak();
    // Each tick: play time (20, 23 single player; 26, 29 with four players) and ten
    // successes in a row (18, 21, 24, 27 by mode).
    void UpdateAchievements();
    // The bit of the class in list 0 (36), 1 (43) or 2 (44); 0 for a class not listed.
    static int32_t GetAchievementListBit(int list, const BLWString& className);
    // The key of a started event is among the last started ones (case ignored).
    bool IsEventKeyBlocked(const BLWString& key) const;
    // The object shows on the main view: its position projects within the screen widened
    // by a fifth of its size on every side (a point behind the camera never shows).
    static bool IsObjectVisible(const EGenericObject* object);
    // The fire objects tagged with the event number that burn, from the fire tally.
    int32_t GetBurningFireCount(int32_t eventNumber);
    // No fire object tagged with the event number burns, and some were only partly burnt
    // (or none are tagged).
    bool AreFiresSaved(int32_t eventNumber);
    // The fire tally: recounted when asked at most every 5 s of game time, or at the next
    // question after MarkFireTallyStale (an event just lit a fire).
    void RecountFireGroups();
    void MarkFireTallyStale() { mFireTallyStale = true; }
    float mFireTallyAge = 0.0f;
    bool mFireTallyStale = true;
    // The sequence-number counter: answers the next number and counts on.
    int32_t TakeEventNumber() { return mNextEventNumber++; }
    // Mode 2 with areas: inside the polygon of a virtual object named like one of them.
    bool IsInMissionEventArea(const VisVector_cl& position) const;
    // Mode 2, first tick: the intro, unless the campaign knows the quest as solved.
    void ShowCampaignIntro();
    // Mode 2, until solved: the first open task's special message, and the end of the
    // quest once every task is fulfilled (EFreeplayCampaign.cpp).
    void CheckQuest();
    // Mode 2: the mission's fixed weather and ambient sounds.
    void ApplyMissionWeather();
    // The gates (EFreeplayWorld.cpp): collected at the start, opened and closed each tick.
    void CollectGates();
    void UpdateGates();
    // Map 5: a quake of three seconds every four to eight minutes.
    void UpdateFakeQuakes();
    // Kind 0 persons, 1 vehicles: nine in ten spawns are skipped beyond the limit, one in
    // two beyond 85 % of it.
    bool IsSpawnLimited(int kind) const override;
    // A random train observer breaks one of its crossings: its gate, or null (no train
    // observer, or none that could).
    EGenericObject* PickRandomTrain();
    // Traffic (accidents, lights, railway): while set, a guided start is under way and the
    // accident events keep their supervisor's start message back; an accident's end clears it.
    bool mGuidedStart = false;
    // --- The training (EFPTraining and its guide) ---------------------------------------
    // Once per game: the training event's start (zeroed position, no object, over the
    // rating limit) and its announcement; false when there is no training event or it
    // has been started already. A started training silences the accident events'
    // supervisor start (mGuidedStart) until the guide is done.
    bool StartTrainingEvent();
    // The guide is done: the cutscene ends and the freeplay's incidents take over.
    void EndTraining();
    void OnPersonKilled(EPerson* person, EGenericObject* attacker, int32_t reason) override;
    void DeductPenaltyPoints() override;
    // A finished event's reward and bookkeeping (points or money, sounds, HUD, clients).
    void OnEventFinished(EFPEvent* event, bool success, bool announce);

    // --- The scheduler's announcements (EFreeplayScheduler.cpp) --------------------------
    // Makes a started event visible and running: HUD and minimap (not for the training
    // event), clients, the announced count, the supervisor's start message.
    void AnnounceEvent(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus);
    // The announcing start with its key remembered; false (and nothing) for null.
    bool TriggerEvent(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus);
    // The ticker's failure line for the display name identifier (and the clients').
    void ReportEventFailed(const BLWString& nameId);
    // A client's view of the host's result and announcement.
    void ShowEventResult(int32_t number, bool success, int32_t reward);
    void ShowAnnouncedEvent(int32_t number, const VisVector_cl& position, int32_t objectId,
                            const BLWString& nameId);
    // The key the repeat rule remembers for a start: the class name, followed by the
    // display name for the classes that ask for it.
    static BLWString GetEventKey(EFPEvent* event);
    bool IsRecentEvent(const BLWString& key) const;
    // The persons of the event (its sequence number), and those injured or dead, dead
    // (animals not counted), contaminated; its vehicles that are defective, burning or wrecks.
    int32_t CountTaggedPersons(int32_t number) const;
    int32_t CountHurtPersons(int32_t number) const;
    int32_t CountDeadPersons(int32_t number) const;
    int32_t CountContaminatedPersons(int32_t number) const;
    int32_t CountDamagedVehicles(int32_t number) const;
    int32_t CountBurningVehicles(int32_t number) const;
    int32_t CountEventWrecks(int32_t number) const;
    // Every person of the event standing free or riding a civilian vehicle is removed
    // (an EActionDeleteOwner each; a civilian vehicle whose actions are then empty loses
    // flag 1). False when a person of the event is held elsewhere and stays.
    bool RemoveTaggedPersons(int32_t number);

    // --- Per-tick steps of a single-player or hosting machine ---------------------------
    // One scheduler step: at most one event starts.
    void UpdateEvents();
    // Starts a drawn event as the scheduler does (its answer; quiet and placed starts
    // are filed and announced); with over the start only runs, nothing is filed.
    int StartChosenEvent(EFPEvent* event, bool over, float now);
    // The console's "fpevent" (for testing incidents on a map): starts the named event
    // now, outside the draw. Its start answer, -1 when it runs already, -2 for no such event.
    int ForceStartEvent(const BLWString& className);
    // The level state from the hidden worths and the weighted statistics; the limit
    // grows by the time factor.
    void UpdateLevelState();
    // Recounts the statistics and fire groups at most every 5 s of application time.
    void UpdateStatistics();
    // Modes 1 and 4: the game is lost once the level state runs past the limit by the
    // abort difference (after the grace, when one runs).
    void CheckLoseCondition();
    // Any cheat variable set bars the highscore for the rest of the game.
    void CheckCheats();
    // The key goes in front of the recent events; the oldest beyond the limit drops out.
    void PushRecentEvent(const BLWString& key);
    // Every observer once, in list order; one answering 1 is destroyed at once.
    void UpdateObservers();
    // The marker cycle: the due markers, oldest first, carried out, restarted or left.
    void UpdateMarkers();

    // --- Rating (EFreeplayRating.cpp) ---------------------------------------------------
    // The burning fire objects of a fire group (0 for an unknown group), and whether the
    // group has burnt out (also true for an unknown group).
    int32_t GetBurningInFireGroup(int32_t group) const;
    // The fire group an event gives a fire object (by its identifier); -1 takes it out.
    // A fire without a group (-1) is in no fire group's count.
    void SetFireGroup(int32_t fireId, int32_t group);
    int32_t GetFireGroup(int32_t fireId) const;
    bool IsFireGroupBurntOut(int32_t group) const;
    // The statistics' indices.
    enum Statistic {
        kStatWrecks,
        kStatInjured,
        kStatContaminated,
        kStatDead,
        kStatGangsters,
        kStatGangstersSecondKind,
        kStatHostages,
        kStatBurningHouses,
        kStatBurningObjects,
    };
    // The fire list walk stops at this many entries.
    static constexpr int kFireListLimit = 16384;

    // --- The event list -----------------------------------------------------------------
    int GetEventCount() const { return int(mEvents.size()); }
    EFPEvent* GetEvent(int index) const { return mEvents[size_t(index)].get(); }
    EFPEvent* GetEventMember(EFPEventSlot slot) const { return mEventMembers[int(slot)]; }
    EFPEvent* GetTrainingEvent() const { return mTrainingEvent.get(); }
    // Slots taken out during a pass stay empty (null) until the pass ends.
    int GetObserverCount() const { return int(mObservers.size()); }
    EFPObserver* GetObserver(int index) const { return mObservers[size_t(index)].get(); }
    int GetMarkerCount() const { return int(mMarkers.size()); }

    int32_t GetMode() const { return mMode; }
    int32_t GetPoints() const { return mPoints; }
    // The encoded leaderboard post of this game's result (LeaderboardQuery.cpp): its town,
    // its players (1 outside a match), its points and its content fingerprint.
    void MakeLeaderboardRecord(const BLString& name, int32_t seconds, BLString& out) const;
    // The shift this game belongs to: the local time (file time) at which it was set up,
    // kept through saves, so that a shift ended again after a load is still the same one.
    uint64_t GetShift() const { return mShift; }
    // A player's medals are the star level over this (21 levels, three medals); 0 medals
    // while it is not above 0.
    static constexpr int32_t kStarsPerMedal = 7;
    int32_t GetStarsPerMedal() const { return mStarsPerMedal; }
    void SetStarsPerMedal(int32_t stars) { mStarsPerMedal = stars; }
    const BLWString& GetPlayerName() const { return mPlayerName; }

    // --- Members, in declaration order -------------------------------------------------
    std::vector<std::unique_ptr<EFPEvent>> mEvents;
    // The actors that take part in the running events, found in the scene.
    std::vector<Actor*> CollectEventActors() const;
    EFPEvent* mEventMembers[kEventMemberCount] = {};
    std::unique_ptr<EFPEvent> mTrainingEvent;
    int32_t mTrainCount = 0;
    BLRandom mRandom;
    BLRandom mDrawRandom;
    BLRingBuffer<EFPEvent*> mCandidates;
    bool mMarkersEnabled = false;
    std::deque<std::unique_ptr<EFPDestructionMarker>> mMarkers;
    std::vector<std::unique_ptr<EFPObserver>> mObservers;
    // Passes over the observers under way (they may nest through the hooks).
    int32_t mObserverPassDepth = 0;
    // Prototype name -> count (names compare without regard to case).
    std::map<BLWString, int32_t> mBaseVehicles;
    uint64_t mShift = 0;
    int32_t mTickCount = 0;
    int32_t mMode = 0;
    int32_t mAnnouncedCount = 0;
    int32_t mStartAttempts = 0;
    // Wrecked vehicles, injured, contaminated and dead persons, gangsters of the two
    // kinds, civilian hostages, burning houses, burning objects.
    int32_t mStatistics[9] = {};
    std::map<int32_t, EFreeplayFireGroup> mFireGroups;
    // Fire object identifier -> its fire group.
    float mLastStatisticsTime = 0.0f;
    int32_t mPoints = 0;
    float mReservedFloat = 0.0f;
    float mPenaltyFactor = 0.0f;
    bool mNoCheats = false;
    int32_t mStarsPerMedal = kStarsPerMedal;
    float mReservedFloat2 = 0.0f;
    float mPendingMusicLevel = 0.0f;
    float mMusicLevelTime = 0.0f;
    bool mTrainingMode = false;
    bool mTrainingStarted = false;
    // The objectives panel starts closed (the freeplay menu's choice; never in a shared
    // game).
    bool mObjectivesClosedAtStart = false;
    EFreeplayParameters mParameters;
    // Reads of the main file since the game was set up.
    int32_t mParameterLoadCount = 0;
    EFreeplayCleanup mCleanup;
    // Points per player score counter and the star thresholds ("IndividualScore").
    IndividualScoreTable mIndividualScore;
    EFreeplayRating mRating;
    EFreeplayMissionSection mMissionSection;
    std::vector<EFreeplayTimeZone> mTimeZones;
    int32_t mTimeZone = 0;
    int32_t mPreviousTimeZone = 0;
    int32_t mTimeZoneSince = 0;
    bool mMorning = false;
    BLWString mSoundName;
    BLWString mSound2Name;
    EFreeplayLoopingSound mSound;
    EFreeplayLoopingSound mSound2;
    float mCurrentLevelState = 0.0f;
    float mUpperRatingLimit = 0.0f;
    float mLastEventEnd = 0.0f;
    float mLastEventStart = -1e30f;
    bool mCampaignSolved = false;
    int32_t mNextEventNumber = 0;
    // Keys of the last started events, oldest first (at most mRecentEventLimit).
    std::deque<BLWString> mRecentEvents;
    int32_t mRecentEventLimit = 2;
    float mReplicatedMusicLevel = 0.0f;
    int32_t mReplicatedMoney = 0;
    std::vector<float> mBlockedSpawns;
    std::vector<EFreeplayGate> mGates;
    float mEventExtraPause = 0.0f;
    int32_t mMaxRunningEvents = 1;
    bool mRefreshHud = false;
    // Prototype name -> remaining count of its vehicle-list item (from a save game).
    std::map<BLWString, int32_t> mUnitCounts;
    float mPlaySeconds = 0.0f;
    int32_t mSuccessStreak = 0;
    float mFirePlaneCooldown = 0.0f;
    bool mFirePlaneReady = true;
    bool mFireHelicopter = false;
    float mLoseGrace = 0.0f;
    bool mLosePending = false;
    int32_t mContentCheck = 0;
    bool mFakeQuakes = false;
    float mFakeQuakeTimer = 0.0f;
    bool mFakeQuakeSoundPlayed = false;
    BLWString mPlayerName;

    // --- A match as the host runs it ------------------------------------------------------
    // A client's freeplay holds no rules of its own during a match: its incident list,
    // score, money and end come from the host.
    struct ShownIncident {
        int32_t number = 0;
        int32_t objectId = 0;
        VisVector_cl position{0, 0, 0};
        BLString name; // a text identifier
        bool finished = false;
        bool success = false;
        int32_t points = 0;
    };
    // The most incidents the list keeps; the oldest finished ones make room first.
    static constexpr size_t kShownIncidentLimit = 256;
    // A new incident in the list (one of the same number is replaced); the shown count
    // grows by one.
    void ShowIncident(int32_t number, int32_t objectId, const VisVector_cl& position, const BLString& name);
    // Marks the incident finished; false when the list does not hold it.
    bool ShowIncidentFinished(int32_t number, bool success, int32_t points);
    const std::deque<ShownIncident>& GetShownIncidents() const { return mShownIncidents; }
    int32_t GetShownIncidentCount() const { return mShownIncidentCount; }
    void SetPoints(int32_t points) { mPoints = points; }
    // Ends the game with the reason and detail text identifiers: a host tells its clients
    // at once, the game pauses, the result is finished and the failed screen (a lost
    // challenge) or the finished screen opens. May come more than once.
    void FinishMatch(const BLWString& reason, const BLWString& detail);
    bool IsMatchFinished() const override { return mMatchFinished; }
    const BLWString& GetMatchFinishReason() const { return mMatchFinishReason; }
    const BLWString& GetMatchFinishDetail() const { return mMatchFinishDetail; }
    // An announced incident draws a music level (0.1 to 0.8); it is set at once while no
    // level has been set yet, else it waits in mPendingMusicLevel. The step sets a
    // waiting level once the piece playing has at most 0.3 s left.
    void DrawMusicLevel();
    void UpdateMusicLevel();

    std::deque<ShownIncident> mShownIncidents;
    int32_t mShownIncidentCount = 0;
    bool mMatchFinished = false;
    BLWString mMatchFinishReason;
    BLWString mMatchFinishDetail;

    // Kept for the person area: the current animal event (-1 none), and the penalty
    // deductions and kills heard so far (their rating comes with the rating).
    int32_t mCurrentAnimalEventId = -1;
    int32_t GetCurrentAnimalEventId() const override { return mCurrentAnimalEventId; }
    int32_t mPenaltyDeductions = 0;
    int32_t mKills = 0;
    // A bomb's explosion makes a challenge loss wait (2 seconds): the rating's own grace,
    // counted down each tick there.
    void DelayLoss(float seconds) override { mLoseGrace = seconds; }

private:
    void ClockStart();
    // Applies the traffic factors of the zone change from mPreviousTimeZone to mTimeZone.
    void ApplyTrafficFactors();
    void UpdateClockSpeed();
    void UpdateTimeZone();
    void UpdateNoonNotice();
    void RefreshHud(bool withUnitCounts);
    void UpdateFirePlane();
    void TrainingStep();
    void UpdateEventTimers();
    void CreateIndustryObservers();
    void CreateTrainObservers();
    void CreateIndustryObserver(EGenericObject* house, Actor* object, Actor* trigger);
    void CreateTrainObserver(EGenericObject* vehicle, const BLWString& line, float cycle);
    void SwitchTrafficTriggersOff();
    void AddRestoreMarkerUnlessPending(EGenericObject* object);
    void ReleaseContaminationGas(EVehicle* vehicle);

    // The static campaign's quest refresh (EFreeplayCampaign.cpp).
    void RefreshQuests();
    // The training event holds the camera until it ends (its step comes with the training).
    void EndTrainingCameraHold();
    // Mode 2: the first event task whose event name is a recent key loses it.
    void ApplyQuestExemption();
    // The step after a finished event: 1 -> 2 -> 3, and 3 -> 4 once an event numbered 3
    // or more finished (mode 2: the mission's concurrent events up to its final count).
    void RaiseRunningLimit(const EFPEvent* event);
    int32_t ComputeContentFingerprint();
    // The base file is read before; then the main file and the map's overlays in order.
    void ReadParameterFiles(int mapNumber);
    // The seed the game was given (the parameter file's "Seed", else the console's
    // fp_seed); 0 when its random numbers come from the clock.
    uint32_t GetGivenSeed() const;
    // The weather state machine; a seeded game seeds its weather too.
    void UpdateWeather();
    void ResetWeather();
    // A special weather of this game ends with it.
    void EndWeather();
    void PauseWeather(bool paused);
    float GetWeatherFlashFactor() const;
    // The observers' passes.
    void ObserversOnTrigger(const char* triggerName, EGenericObject* object);
    void ObserversOnContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                            const VisVector_cl& pointB, float force);
    int ObserversOnMoveCollision(EGenericObject* mover, EGenericObject* hit, int value);
    int ObserversOnPathEnd(EPath* path, EGenericObject* object);
    int ObserversOnActionStarting(const char* action, EActionInfo* info);
    int ObserversOnActionFinished(const char* action, EActionInfo* info);
    int ObserversOnActionInterrupted(const char* action, EActionInfo* info);
    bool ObserversMayRunCommand(const char* command, EGenericObject* unit, EGenericObject* target);
    bool ObserversOnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint);
    void ObserversOnObjectUsed(EGenericObject* user, EGenericObject* object);
    void ObserversOnPlanateStart(EGenericObject* object, EGenericObject* worker);
    int ObserversOnPlanateDone(EGenericObject* object, EGenericObject* worker);
    // Closes the gaps RemoveObserver left during a pass once the last pass ends.
    void EndObserverPass();
    // Vehicles with lights switch all of them on.
    void SwitchVehicleLightsOn();

    static inline EFreeplay* s_running = nullptr;
    static inline int32_t s_mpCivilianLimit = kMpCivilianLimit;
    static inline int32_t s_mpVehicleLimit = kMpVehicleLimit;
};
