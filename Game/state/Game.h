// The running game: one instance at most, null outside a game (editor, menus, before the
// first game), so its existence tells that a game runs. It owns the players, the two
// outgoing event queues and the simulation clock, and advances the simulation in fixed
// steps.
#pragma once

#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/state/ParticleManagerListener.h"
#include "Game/state/StepTimer.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class EScene;
class ParticleEffect;
class EPlaneVolume;
class EArchive;
class EMission;
class EOrderStack;
class GameRecording;
class MPEvent;
class MPHelloEvent;
class EMemoryArchive;
class NetServerSession;
class NetClientSession;
class LobbyRoster;
class NetGameFinder;
class EMasterServerClient;
class ECommand;
class EGenericObject;
class GameObject;
class PersonObject;
class VehicleObject;
class VisMeshBufferObject_cl;
class VisVector_cl;
class VoiceSamples;
struct EOrder;
struct MoveToPlan;
class EActorRef;
class ActorRefList;
class GameObjectList;
struct GameSessionState;

// Camera switches of the running game: scrolling, zooming, rotating, and the "Entry" key
// (which works even while scrolling is off). Saved and reset with the game. A velocity
// other than 0 moves the camera by itself.
extern bool CameraScrollEnabled;
extern bool CameraZoomEnabled;
extern bool CameraRotateEnabled;
extern bool EntryKeyEnabled;
extern float CameraScrollVelocity[2];
extern float CameraZoomVelocity;
extern float CameraRotateVelocity;

// What a frame's simulation uses from the configuration, read once per frame.
struct SimulationSettings {
    int ticksPerSecond = 20;
    float gameSpeed = 1.0f;
    int netTickDivider = 3;
    int fireSteps = 5;
};

// The world reads the game through GameState; Game adds what runs the game.
class Game : public GameState, public ParticleManagerListener {
public:
#include "Game/state/GameFacadeStatics.inc"

    // Reads the map file (a full path) into the scene, the condition list and the shadow
    // variables; false for a missing or damaged file.
    bool LoadMap(const std::u16string& path);
    // A step within a frame is held back while the tick counter is this far ahead of
    // the last host tick.
    static constexpr int kHeldTickLead = 20;
    // A client behind the host by more than this many ticks jumps forward.
    static constexpr int kSyncTickLag = 5;
    // How far a player's view reaches for "near a player" tests (x and y, world units).
    static constexpr float kPlayerViewReach = 4000.0f;

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The current game, null when none runs.
    static Game* Current() {
        return static_cast<Game*>(s_current);
    }
    // Makes this game the current one (tests that run several peers in one process).
    void MakeCurrent() {
        s_current = this;
    }

    // --- Session type -------------------------------------------------------------
    // Stores the type; entering a multiplayer type clears the local-game flag. For 9 and 10
    // the type reads 1 or 4 while the scene classifies its actors for network sync.
    void SetSessionType(int type);

    // --- Clock and simulation -----------------------------------------------------
    // The application's clock in seconds (the time manager's), replaceable for tests.
    using TimeSource = float (*)();
    static void SetTimeSource(TimeSource source);

    // The recording of objects and its replay ("record", "stoprecord" and "replay" in the
    // console).
    GameRecording& GetRecording() {
        return *mRecording;
    }
    // The units' voice tables: the screams and the command acknowledgements, read when
    // the game is made and again when a modification is activated (LoadVoiceTables).
    VoiceSamples* GetScreamVoices() const {
        return mScreamVoices.get();
    }
    VoiceSamples* GetCommandVoices() const {
        return mCommandVoices.get();
    }
    void LoadVoiceTables();
    // Updates the listed fire objects of this step's slice: the scene's update-list
    // entries slice, slice + fireSteps, ... up to the first empty entry.
    void UpdateFireObjects(int fireSteps);
    // Before an object's model is exchanged (its fires go with the old one): a fire pass
    // that is running leaves the object's fires it has not reached yet; nothing otherwise.
    static void SkipFiresOfObject(const EGenericObject* object);
    // Physics time owed: what the steps of this frame added, handed to the physics
    // world once per frame by the application.
    float TakePhysicsTimeOwed();

    // Per frame while a game runs and no full-screen menu holds it.
    void FrameStep(float frameTime);
    void FrameStep(float frameTime, const SimulationSettings& settings);
    // The fixed steps the accumulated frame time pays for.
    // The steps due in this frame; returns how many ran.
    int RunSimulationSteps(float frameTime, const SimulationSettings& settings);
    // The application's view volume: the main render context's frustum as outward planes
    // (no planes without a main camera).
    static const EPlaneVolume& UpdateViewVolume();
    // The host's tick as last heard; a client far behind jumps forward (never back).
    void SyncTick(int32_t hostTick);
    // The value between a and b for the time since the last tick; b once a step passed.
    float InterpolateTick(float a, float b) const;
    // Remembers the current tick as the start of step timing.
    void ResetStepClock();
    int32_t GetStepClockStart() const {
        return mStepClockStart;
    }
    // Back to tick 0 (mission launch, map loaded through the loading screen).
    void ResetTicks();

    // --- Mode and mission ---------------------------------------------------------
    // Back to the state before a map: stops the session by type (unless kept, as for the
    // map of a multiplayer match), ends the mission and clears the running state.
    void Reset(bool keepSession = false);
    // Ends the running session: the game is reset and the effects the players share are
    // destroyed (each destruction told to the other players).
    void EndSession(int flag = 0);
    // The particle manager's listener: a hosting game tells its clients of every
    // identified effect that is destroyed.
    void OnEffectCreated(ParticleEffect* effect) override;
    void OnEffectDestroyed(ParticleEffect* effect) override;
    // Set when a mission under the input lock reports success: the end of the game is
    // left to the mission's own screens.
    bool IsGameEndReported() const {
        return mGameEndReported;
    }
    bool IsGameEndPending() const {
        return mGameEndPending;
    }
    void SetMissionIndex(int index) {
        mMissionIndex = index;
    }
    const std::u16string& GetMapName() const {
        return mMapName;
    }
    void SetMapName(const std::u16string& name) {
        mMapName = name;
    }
    // A copy of the running map's file name (events pick map-specific behaviour by it).
    std::u16string GetMapFileName() const {
        return mMapName;
    }
    void SetHistoricMode(bool on) {
        mHistoricMode = on;
    }
    // Set while the special mission with the alternative look runs (its panels pick their
    // alternative pictures by it).
    bool AltLookFlag = false;
    void SetFreeplay(int mode, int mapNumber);
    // The freeplay start: the game is reset, a freeplay mission made, the map (the mode's
    // default for an empty name) loaded and the freeplay set up. False (and the console
    // line "?Map not found or is corrupted") when the map cannot be read.
    bool ShowLoadingScreen(int mode, const std::u16string& mapName);
    static constexpr const char16_t* kDefaultFreeplayMap = u"2012_fp1.q4m";
    void ClearFreeplayFlag() {
        mFreeplayRunning = false;
    }
    // The campaign's mission object for the index becomes the running mission (the one
    // before it goes). An index without a class of its own gets the mission base, whose
    // hooks keep the world as the map made it.
    bool LoadMission(int32_t index);
    // The index has a mission class of its own or an entry in the campaign.
    static bool IsKnownMissionIndex(int32_t index);
    // The running mission's map-loaded and after-loading hooks; nothing without one.
    void StartMission();
    bool IsSetUp() const {
        return mIsSetUp;
    }
    // The campaign mission a menu chose (index 0: none) and its start flag; the next frame
    // step pauses the music, launches it and clears both.
    void SetPendingCampaignMission(int32_t index, bool flag) {
        mPendingCampaignMission = index;
        mPendingCampaignFlag = flag;
        mPendingSandbox = false;
    }
    // The test ground is mission 0, the index the pending mission reads as none: the
    // campaign menu asks for it with this switch, and the next frame step launches it as
    // it launches any pending mission. Setting a pending mission clears it.
    void SetPendingSandbox(bool flag) {
        mPendingCampaignMission = 0;
        mPendingCampaignFlag = flag;
        mPendingSandbox = true;
    }
    bool IsSandboxPending() const {
        return mPendingSandbox;
    }
    int32_t GetPendingCampaignMission() const {
        return mPendingCampaignMission;
    }
    bool GetPendingCampaignFlag() const {
        return mPendingCampaignFlag;
    }

    // --- Saved form ---------------------------------------------------------------
    // The game's main section: its own values, then the parts of the mission or
    // freeplay, the order stack and the in-game panels.
    bool SerializeTo(EArchive& archive);
    bool SerializeFrom(EArchive& archive);
    // The radar's map picture of the map a save game was read with.
    void ShowSavedMapPicture();
    // The early block: the clock, read only from archives of version 272 and later.
    bool SerializeEarlyTo(EArchive& archive);
    bool SerializeEarlyFrom(EArchive& archive);

    // --- Pause and speed ----------------------------------------------------------
    // Remembers the game speed and sets it to 0.001. A player's own pause on the easy
    // level also sets the second mark.
    void Pause(bool playerPause = false, bool pauseSounds = true);
    // Restores the remembered speed (at least 1) and clears the marks.
    void Resume();
    // Once per frame: the sound listener 500 units ahead of the main camera along its
    // viewing axis, facing along it with the camera's up axis as top (deferred).
    void UpdateAudioListener();
    // The timed message scripts leave (Game::ShowMessage): the looked-up text and the
    // seconds it is to be shown.
    const BLWString& GetTimedMessage() const {
        return mTimedMessage;
    }
    float GetTimedMessageTime() const {
        return mTimedMessageTime;
    }
    // Mission updates run once per frame while paused when this is on.
    void SetMissionRunsWhilePaused(bool on) {
        mMissionRunsWhilePaused = on;
    }
    // Clicks into the world still count during a pause while this is on (off by default).
    void SetInputDuringPause(bool on) {
        mInputDuringPause = on;
    }

    // --- Players ------------------------------------------------------------------
    void SetLocalPlayerIndex(int index);
    void SetLocalPlayerName(const std::u16string& name);
    const std::u16string& GetLocalPlayerName() const {
        return mLocalPlayerName;
    }
    void SetActivePlayerMode(bool on) {
        mActivePlayerMode = on;
    }
    // In turn mode the host passes the turn round the players in use.
    bool IsTurnMode() const {
        return mTurnMode;
    }
    void SetTurnMode(bool on) {
        mTurnMode = on;
    }
    void SetPlayerPing(int index, float ms) {
        GetPlayer(index).SetPing(ms);
    }
    float GetPlayerPing(int index) const {
        return GetPlayer(index).GetPing();
    }
    void SetPlayerName(int index, const std::u16string& name) {
        GetPlayer(index).SetName(name);
    }
    // Compared with every in-use, named record, the host's too, as the lists show them:
    // without case, the blanks around and invisible characters, with accented letters as
    // plain ones and look-alike characters (i, l, 1, |; 0, o) as one. The record keeps the
    // name as typed.
    bool IsPlayerNameTaken(const std::u16string& name) const;
    // False for a name that shows as nothing: empty, or blanks and invisible characters.
    static bool IsPlayerNameShowable(const std::u16string& name);
    // Record 0's name, then ", " and the name of each in-use, named record 1-3.
    std::u16string GetPlayerNames(bool highlight) const;
    // From index + 1 round the four records, the first that has joined (the host, or a
    // record whose hello passed); index itself when none.
    int NextPlayerIndex(int index) const;
    int CountConnectedPlayers() const;
    // Every record in use reports itself connected and has loaded the map.
    bool AreAllPlayersReady() const;
    // Sets the active player (a change refreshes the interface; a host tells its
    // clients). -1 is allowed on clients while the turn passes.
    void SetActivePlayer(int index);
    // Only the active player passes: the host hands the turn to the next record in use,
    // a reporting client gives it up and asks the host.
    void PassTurn();
    void PassActivePlayer() {
        PassTurn();
    }
    void NextActivePlayer() {
        PassTurn();
    }
    // The active player's turn lasts the freeplay's TimeActivePlayerSwitchMP, counted from
    // each time a player becomes active; a match's host passes the turn on once it is over,
    // so a player who orders nothing (or has left his screen) keeps nobody waiting. Every
    // side counts it down to show it.
    void UpdateActiveTurn(float seconds);
    int GetActiveTurnSecondsLeft() const {
        return int(std::floor(mActiveTurnLeft + 0.5f));
    }
    // Installed by the freeplay that owns it (see GetScoreTable).
    void SetScoreTable(const IndividualScoreTable* table) {
        mScoreTable = table;
    }
    void UpdatePlayerView(const Player::Position& pos, int player);
    bool IsNearAnyPlayerView(float x, float y) const;
    int GetMaxPlayers() const {
        return mMaxPlayers;
    }
    void SetMaxPlayers(int count) {
        mMaxPlayers = count;
    }

    // --- Selection ----------------------------------------------------------------
    // Selects an object for the current player: when `replaced` is null and nothing is
    // selected, or when `replaced` is the only selected object. A host first tells its
    // clients.
    void SelectObject(Actor* object, Actor* replaced);
    void DeselectObject(Actor* object);
    // The rule of SelectObject on a selection of `count` objects whose first is `first`.
    static bool SelectionTakesObject(int count, const Actor* first, const Actor* replaced);
    // A click on the world at a screen pixel: the player's unit there becomes the
    // selection (with `add` it joins it, or leaves it when it was in it); a click beside
    // every unit empties the selection unless `add`. True when a unit was selected.
    bool SelectAtScreenPoint(float x, float y, bool add);
    // The player's unit a click at a screen pixel means: the one the pick ray meets, else
    // the nearest one within a short reach of the ground point there; null for none.
    EGenericObject* FindUnitAtScreenPoint(float x, float y) const;

    void ClearSelectionRefresh() {
        mSelectionRefreshPending = false;
    }

    // --- Input ------------------------------------------------------------------------
    // Registers the game's named input actions (again after a binding reset) and, the
    // first time, binds each one left unbound to its default keys in the "ui" context.
    static void RegisterInputActions();
    static bool AreInputActionsRegistered();
    static void ResetInputActionsForTest();
    // The selection box the player drags with the left button: its outline is queued for
    // this frame's drawing while it is dragged.
    static void DrawSelectionBox();
    // Forgets a left press the world took: its release, when it comes, makes no box and no
    // click (the in-game menu opened under the held button).
    static void ResetMouseState();
    // The number keys 1-3 choose the game speed in every context; the editor removes them.
    static void BindSpeedKeys();
    static void UnbindSpeedKeys();
    // Orders waiting for their target click are dropped, the pointer restriction to
    // blinking buttons is lifted and the game no longer waits for a target.
    void CancelPendingOrders();

    // --- The scripts' point pick ---------------------------------------------------------
    // While the pick switch is on, each input step stores the ground point under the mouse
    // as the picked position and shows the pick marker there; with the confirm switch on,
    // each stored pick also raises the point-picked flag, which the script clears.
    bool IsPointPickMode() const {
        return mPointPickMode;
    }
    bool IsPointPickConfirm() const {
        return mPointPickConfirm;
    }
    bool IsPointPicked() const {
        return mPointPicked;
    }
    void ClearPointPicked() {
        mPointPicked = false;
    }
    const VisVector_cl& GetPickedPoint() const {
        return mPickedPoint;
    }
    // The marker of the picked point (a 3-D object; visible mask 0 while hidden).
    VisMeshBufferObject_cl* GetPickMarker() const {
        return mPickMarker.get();
    }
    // The input step's part of the pick: the ground point under the pointer, when one is
    // hit, stored as below.
    void StorePointPick();
    // While the pick switch is on: the point becomes the picked one and the marker stands
    // there, shown; with the confirm switch on the point-picked flag goes up.
    void StorePickedPoint(const VisVector_cl& point);

    // --- Orders -----------------------------------------------------------------------
    // The game's one order stack (made on first use), updated once per simulation step and
    // emptied by Reset.
    EOrderStack& GetOrderStack();
    // Set while ordered units wait for the player to pick their target point.
    void SetTargetWanted(bool wanted) {
        mTargetWanted = wanted;
    }
    bool IsTargetWanted() const {
        return mTargetWanted;
    }
    // The interface's name for the same: a vehicle order waits for its target click.
    bool IsWaitingForTarget() const {
        return mTargetWanted;
    }
    // The orders waiting for their target go to the point (the voice commands' send-to):
    // false when nothing waits, the mission closes the point or the interface refuses it.
    // Sent, the "unitmove_b" marker stands 5 units above the point (in the move marker's
    // place) and the first order's vehicle answers "spawn" ("spawnBase" with others).
    bool DispatchPendingOrder(const VisVector_cl& position);
    // The world click while orders wait for their target: the ground point under the
    // screen pixel is dispatched to as a spoken one (DispatchPendingOrder); false when
    // nothing waits, the pixel meets no ground or the point is refused.
    bool PlaceAwaitingOrdersAtScreenPoint(float x, float y);
    // Set by a mission that lets a base open only while the vehicle info panel allows it.
    void SetOrdersRestricted(bool restricted) {
        mRestrictedOrders = restricted;
    }
    bool AreOrdersRestricted() const {
        return mRestrictedOrders;
    }
    // Set while a map's loading screen shows, until its mission starts.
    void SetMapShown(bool shown) {
        mMapShown = shown;
    }
    bool IsMapShown() const {
        return mMapShown;
    }
    // Outside multiplayer always; in a shared game before this side's first order, and
    // afterwards while the local player is the active one.
    bool MayLocalPlayerOrder() const {
        return !IsMultiplayerType(mSessionType) || mPlacedOrders == 0 || mActivePlayer == mLocalPlayer;
    }
    // In a multiplayer game the active player is the local one; otherwise true.
    bool IsLocalPlayerActive() const {
        return !IsMultiplayerType(mSessionType) || mActivePlayer == mLocalPlayer;
    }
    // Orders this side placed in a multiplayer game.
    void CountOrder() {
        ++mPlacedOrders;
    }
    int GetPlacedOrderCount() const {
        return mPlacedOrders;
    }
    // Empties a queue once the network layer has written it.
    void ClearClientQueue();
    void ClearServerQueue();
    bool IsLeavingSession() const {
        return mLeavingSession;
    }
    void SetLeavingSession(bool on) {
        mLeavingSession = on;
    }
    int32_t GetLastServerFlushTick() const {
        return mLastFlushTick[0];
    }
    int32_t GetLastClientFlushTick() const {
        return mLastFlushTick[1];
    }

    // --- Multiplayer session (Game/run/GameSession.cpp) ------------------------------------
    // Opens a server lobby on the port (0 takes a free one; listenAddress limits it to one
    // address): session type 7 with the local player as player 0.
    void StartServerLobby(int port, const char* listenAddress = nullptr);
    // Joins a host's lobby: session type 8; the host answers with the player index.
    void StartClientLobby(const char* host, int port);
    // Tells every client "ID_MULTIPLAYER_SERVERCLOSED", closes the server and goes back to
    // session type 0 with every player record reset.
    void StopServer();
    // Leaves the host: the connection closes, session type 0 with every player record reset.
    void StopClient();
    // One step of this side's network handling at once: what arrived is handed over, the
    // queued events go out and the discovery socket is read (a hosted lobby opens it).
    void UpdateNetwork();
    // The player leaves on purpose: the connection's end shows no broken-connection notice.
    // Cleared by the next lobby's start.
    void MarkDisconnectIntended() {
        mDisconnectIntended = true;
    }
    bool IsDisconnectIntended() const {
        return mDisconnectIntended;
    }
    // The endpoints; null when this side has none.
    NetServerSession* GetServer() const;
    NetClientSession* GetClient() const;
    // The network pump: the endpoint's update, which hands over what arrived, then the
    // time-out checks. Nothing outside a multiplayer session or while it is being left.
    void PumpNetwork();
    // After every step: the flush of this side's queue when it is due.
    void NetworkStep(const SimulationSettings& settings);
    // The host's and the client's flush of their queues.
    void FlushServerEvents();
    void FlushClientEvents();
    // The replicated state of the scene's sync list within the budget (bits).
    void WriteObjectData(EMemoryArchive& archive, int budget);
    // The endpoints' session events.
    void OnClientJoined(int slot);
    void OnClientLeft(int slot);
    void OnClientMessage(int player, EMemoryArchive& archive);
    void OnHostMessage(EMemoryArchive& archive);
    void QueueHelloEvent();
    // Sends the client one disconnection reason and closes its connection.
    void RejectClient(int player, const char* textId);
    // One disconnection-reason record into the archive.
    void WriteNoticeEvent(const char* textId, EMemoryArchive& archive);
    // Host: refuses clients that stay silent (or unnamed) too long. Client: ends the
    // session when the host stays silent.
    void CheckClientTimeouts();
    void CheckHostTimeout();
    // Starts the 60-s grace in which silent peers are kept.
    void ResetNetworkTimers();
    // Session events executed on this side.
    void OnHelloEvent(const MPHelloEvent& hello);
    void OnDisconnectionReason(const std::string& textId);
    void OnPingEvent(double hostTime, const uint16_t pings[4]);
    void OnAckPingEvent(int player, double hostTime);
    // A client leaving the running match for its result screens: the host is told, the
    // queue goes out at once and no network step runs until ResumeNetwork.
    void LeaveMatch();
    void ResumeNetwork();
    // Set while the game itself ends the session (the endpoints then stay quiet).
    bool IsEndingSession() const {
        return mEndingSession;
    }
    // A violation of the session rules by a client: three within 10 s refuse it.
    void CountViolation(int player);
    // Lines printed because of a peer's records (the host is peer 0 on a client): at most
    // 20 per peer and minute; TakePeerLine is false for a line to be dropped.
    bool TakePeerLine(int peer);
    void PrintPeerLine(int peer, const char* format, ...);
    // The line every player sees when one leaves: the text of the identifier with the
    // name for its "%s", shown as a chat line of the game itself.
    void ShowLeaveLine(const char* textId, const std::u16string& name);
    // The running match's freeplay has announced its end (EFreeplay::FinishMatch): its
    // leaving players then read "left the lobby".
    bool IsMatchFinished() const;

    // --- Game discovery and the master server (Game/run/GameSession.cpp) -------------
    // The discovery socket's owner, made on first use and kept.
    NetGameFinder& GetGameFinder();
    // A new search: the broadcast query, and the query for the master server's list (false
    // without a master server): the server browser's text (its game, modification and
    // language), or the game id alone when empty; a text that does not parse sends nothing.
    bool QueryLocalNetwork();
    bool QueryMasterServer(const std::string& text = {});
    // A public game hosted on the internet keeps a connection to the master server.
    void StartMasterServerAdvertising();
    void StopMasterServerAdvertising();
    EMasterServerClient* GetMasterServerClient() const;
    // Set for a public game: it is advertised (or announced by its heartbeat).
    void SetAnnounceSession(bool on);
    bool IsAnnouncingSession() const;

    // The online service's update: the new version and its address on the download page,
    // then back as from a cancelled download (the update counts as attempted). Nothing
    // is downloaded or run: the address came over plain HTTP from whoever was on the
    // path.
    static void DownloadAndRunUpdate(const std::string& url);

    // The lobby of this side's session.
    LobbyRoster& GetLobbyRoster();
    void OnLobbyAnnouncement(int entry, bool occupied, const std::u16string& name, bool ready);
    void OnLobbyReadyState(int player, bool ready);
    // The hosting lobby starts the match: every client is told to load the map (with the
    // player count), then the host loads it itself.
    // The order leaves at once, before the host closes its lobby screen and loads; a
    // private game stays unannounced.
    void StartLobbyMatch(int mode, const std::u16string& mapName, bool privateGame = false);
    void OnLoadMapEvent(int mode, int players, const std::u16string& mapName);
    void OnMapLoadedEvent(int player);
    // Host: the match starts in this step for everyone; player 0 begins.
    void StartMatch();
    void OnStartMatchEvent();
    // Players of the match (clients and host), as the load order said.
    int GetMatchPlayerCount() const {
        return mMatchPlayers;
    }
    void OnSetActivePlayerEvent(int index);
    void OnNextActivePlayerEvent(int player);
    void OnChangeSpeedEvent(float speed);
    // A client's chat line: cut to 256 characters, control characters made blanks, at
    // most 5 lines a second per player; passed on with the name the host knows.
    void OnReportChatEvent(int player, const std::u16string& text);
    void OnDummyEvent(int peer, int32_t time);

    // World digests: the host sends one every few seconds of a match; each client
    // compares it with its own and tells on its console when the two differ (a desync).
    struct WorldDigest {
        uint32_t hash = 0;
        int32_t actors = 0;
    };
    // The world as the clients were last told it: as the host sent it (asSent), or as a
    // client received it; with lines, one line per actor as well, to find which differs.
    static WorldDigest ComputeWorldDigest(const EScene& scene, bool asSent,
                                          std::vector<std::string>* lines = nullptr);
    struct WorldDigestChecks {
        int compared = 0;
        int differing = 0;
        int32_t lastTick = -1;
        bool lastEqual = true;
    };
    static constexpr double kWorldDigestInterval = 2.0;
    void OnWorldDigestEvent(int32_t tick, uint32_t hash, int32_t actors);
    const WorldDigestChecks& GetWorldDigestChecks() const;
    // The actors' lines of one of the host's last kKeptDigests digests, by its step; null
    // when it is not kept (or on a client). A client logs its own lines ("digestline
    // <step> ...") when its world goes apart.
    static constexpr int kKeptDigests = 16;
    const std::vector<std::string>* GetSentDigestLines(int32_t tick) const;
    // The client's reports to its host, each when due: the camera once it moved 1000
    // units and a second passed, the command position every 0.1 s while the first
    // selected unit prepares an aim.
    void QueueDueCameraReport(const VisVector_cl& camera);
    void QueueDueCommandPosition();

    // --- Player input from clients, carried out on the host for the sender -----------
    // The order dispatch: the command on the target (null: on the ground, at the
    // context's position) for each of the acting player's selected units (the context's
    // player, else the current one) that is controlled, idle, has the command assigned
    // and enabled, and passes the command's target test and the mission's permission. A
    // client sends its changed selection and one command event per such unit and runs
    // nothing; otherwise the mission's hooks run around each execution. An order on a
    // selected unit arms a pick-on-own-unit command instead (group 17 never counts as
    // such), and an equipment command on one fetches from the nearest source while the
    // automatic equipment option is on. True when at least one unit took the order.
    // Without skipCheck the command bar must first agree that the whole selection can
    // take the order; while the bar takes the selection as the target, each unit is its
    // own target.
    bool ExecuteCommandOnTarget(ECommand* command, Actor* target, int parameter, bool playVoice = false,
                                bool skipCheck = false);
    // The click on the world at the screen point: the armed command on the bar's picked
    // target (kept armed when it stays armed; on a miss disarmed, and in the left-click
    // scheme the selection cleared), else the implicit command that applies there (the
    // highest priority, first on a tie; in the left-click scheme the first, or with the
    // alternative click the first that prefers it). True when the click was used.
    bool ExecuteArmedCommand(float x, float y, bool alternative);
    // The order for a world point as a right click there gives it (the radar's order
    // click): orders waiting for their target point are placed there; else, with one of
    // the two move commands armed and units selected, the first selected unit's free spot
    // nearest the point (searched within 200, 1000 and 5000) becomes the order's point
    // and the command runs. True when something was done.
    bool OrderAtPoint(float x, float y, float z, float w);
    // The point the next order is given at (read back by GetCommandPosition): the
    // current player's command position with the time it was recorded.
    void SetCommandPosition(const VisVector_cl& at);
    // The move marker ("unitmove") at the point after one of the four movement commands;
    // one marker at a time.
    void ShowMoveMarker(ECommand* command, const VisVector_cl& at);
    // Per frame: the cursor picture and unit-info text of the command under the cursor,
    // and, while q4_highlightingicons is on, the target markers around the cursor.
    void UpdateMouseOver();
    // The target markers for the selection around a world point: of each idle,
    // controllable selected unit the first enabled command of each group that shows
    // markers (a symbol, not a movement command, not the equipment group 100 or group 17),
    // above each object within the 6000-unit square centred on the point that the command
    // could be used on; one marker per object, the first command found.
    std::vector<EGameDisplay::TargetMarker> CollectTargetMarkers(const VisVector_cl& around);
    static constexpr float kTargetMarkerSquare = 6000.0f;
    // The position and acting player a command from a client runs with.
    void SetCommandContext(const VisVector_cl& position, int player);
    void ClearCommandContext();
    bool GetCommandContext(VisVector_cl& position, int& player) const;
    void OnCommandEvent(int player, const std::string& command, int32_t target, const VisVector_cl& position,
                        int32_t parameter);
    // Only the sender's own units that the scene lets him select, in list order.
    void OnSelectionChangedEvent(int player, const std::vector<int32_t>& ids);
    // Checked against the catalogue and placed for the sender; a refused order costs
    // nothing and prints "!order from player %d refused: %S".
    void OnOrderEvent(int player, const EOrder& order, bool hasObject);
    // Kept until the network step applies the last one of each player.
    void OnCameraMovedEvent(int player, const VisVector_cl& position);
    void ApplyCameraReports();
    void OnLeaveCarEvent(int player, int32_t person, float wait);
    // At most two a second per player reach the radar.
    void OnRadarPingReport(int player, float x, float y);

    const std::u16string& GetSessionPassword() const;
    void SetSessionPassword(const std::u16string& password);
    const std::u16string& GetSessionName() const;
    void SetSessionName(const std::u16string& name);
    // The four checksums of the game's data and the three content flags (1-3) that pick
    // the one a joining client must match: 3, 2 or 1 when set, tested in that order, else 0.
    uint32_t GetContentChecksum(int index) const;
    void SetContentChecksum(int index, uint32_t value);
    void SetContentFlag(int flag, bool on);
    int GetComparedChecksumIndex() const;
    // Seconds of silence before a peer is dropped: the larger of 2 and the setting. Unset
    // (or set below 0) it is net_generictimeout, and net_relaxedtimeout while the match's
    // map loads. The host does not count a gap of its own between two checks (over 1 s)
    // as its clients' silence.
    void SetConnectionTimeout(float seconds);
    double GetConnectionTimeout() const;

    // The camera was moved by a jump this frame step (the radar's drag, say); cleared at
    // the start of each step.
    bool HasCameraJumped() const {
        return mCameraJumped;
    }
    void SetCameraJumped() {
        mCameraJumped = true;
    }

    // The network's clock in seconds (the time manager's), replaceable for tests.
    using NetTimeSource = double (*)();
    static void SetNetTimeSource(NetTimeSource source);

private:
    // One step that runs, in order; and the work around every step.
    void RunStep(const SimulationSettings& settings);
    bool IsHeldBack() const {
        return mLastHostTick >= 0 && mTick >= mLastHostTick + kHeldTickLead;
    }

    // Hooks of the subsystems that join later; each is called at its final place.
    // Scene: classify every actor and build its network copy.
    void RebuildSceneSyncList();
    // Scene: scripted camera moves and flights, once per rendered frame.
    void UpdateSceneCameraMoves(float frameTime);
    // Scene: the time of day, once per simulation step.
    void AdvanceSceneClock();
    // Terrain: upload the tiles the streaming thread has prepared.
    void UploadReadyTerrainTiles();
    // The finder's datagram of this step; a public game hosted without a master-server
    // connection sends its heartbeat every 120 s.
    void AnnounceToMasterServer();
    // After a host flush: the changed pairs of the game-info record to the master server.
    void AdvertiseToMasterServer();
    void SendHeartbeat(bool alive);
    // Lobby: a hosting lobby tells every client the session's name and its four entries.
    void AnnounceSession();
    // Performance monitor: a step that ran / was held back.
    void OnStepRun();
    void OnStepHeld();
    // Scene: the objects' updates with their action lists, spawn points, fire objects,
    // statistics and the order stack, once per step.
    void AdvanceScene();
    // Mission: pre-update, update and result check; then the recording step.
    void RunMissionStep();
    // A mission that ended with 1 (success) or 2 (failure): selection cleared, panels
    // refreshed, result screen, supervisor and crosshair stopped, pointer shown, paused.
    void WindDownMission(int result);
    // The step of a running recording, or the next step of a running replay.
    void RecordStep();
    // Frame parts: pending campaign mission, cutscene, terrain visibility, pointer and
    // camera, mission frame update, liquids.
    void LaunchPendingMission();
    void UpdateCutscene();
    // The view volume from the main camera, then the terrain's visibility pass (not while
    // the scene reads a map or copies an actor).
    void UpdateTerrainVisibility();

    // The command bar follows the pointer (over the interface or the world).
    void UpdatePointerAndCamera();
    void UpdateMissionFrame();
    void UpdateMissionWhilePaused();
    void UpdateLiquids();
    // Selection parts: the current player's selection in the scene, the host's
    // selection events and the interface refresh.
    Actor* GetFirstSelected() const;
    void SelectInScene(Actor* object);
    void DeselectInScene(Actor* object);
    void QueueSelectionHint(Actor* object, Actor* replaced);
    void QueueSelectionRemoval(Actor* object);
    void RefreshInterface() {}
    // Active-player events to the clients / to the host.
    void QueueActivePlayerEvent(int index);
    void QueueNextActivePlayerEvent();
    // The freeplay map "mod:Maps/<name>" (".q4m" added without an extension).
    bool LoadFreeplayMap(const std::u16string& mapName);
    // Reset parts: the session, order stack, mission and in-game panels.
    void StopSession();
    void ResetOrdersMissionAndPanels();
    // Saved parts of the freeplay or the mission, the order stack and the panels; with
    // none of those objects in existence there is nothing to write or read.
    bool SerializeModeTo(EArchive& archive);
    bool SerializeModeFrom(EArchive& archive);
    // The running campaign mission's block: its index, its own saved form, a closing mark.
    bool SerializeMissionTo(EArchive& archive);
    bool SerializeMissionFrom(EArchive& archive);
    bool SerializeOrdersAndPanelsTo(EArchive& archive);
    bool SerializeOrdersAndPanelsFrom(EArchive& archive);
    // Sound and interface parts of pausing and resuming.
    void PauseSoundsAndPanels(bool pauseSounds);
    void ResumeSoundsAndPanels();

    // Simulation.
    std::unique_ptr<GameRecording> mRecording;
    std::unique_ptr<VoiceSamples> mScreamVoices;
    std::unique_ptr<VoiceSamples> mCommandVoices;
    StepTimer mStepTimer;
    int32_t mStepClockStart = 0;
    float mPhysicsTimeOwed = 0.0f;
    // While UpdateFireObjects runs: the owners whose fires the pass leaves.
    bool mFirePassRunning = false;
    std::vector<const EGenericObject*> mFirePassSkipped;
    bool mCameraJumped = false;

    // Mode and mission.
    bool mGameEndReported = false;
    bool mGameEndPending = false;
    int32_t mPendingCampaignMission = 0;
    bool mPendingCampaignFlag = false;
    bool mPendingSandbox = false;
    std::u16string mMapName;
    bool mIsSetUp = false;

    // Pause and speed.
    bool mSecondPauseMark = false;
    bool mMissionRunsWhilePaused = false;
    BLWString mTimedMessage;
    float mTimedMessageTime = 0.0f;
    // The scripts' freeplay tasks made in this game.
    int32_t mFreeplayTaskCounter = 0;
    // The scripts' tracked statistic name.
    BLString mTrackedStatistic{"Injured Persons"};
    // The scripts' point pick.
    bool mPointPickMode = false;
    bool mPointPickConfirm = false;
    bool mPointPicked = false;
    VisVector_cl mPickedPoint{0, 0, 0};
    std::unique_ptr<VisMeshBufferObject_cl> mPickMarker;
    // The last movement order's marker; the particle manager owns it.
    ParticleEffect* mMoveMarker = nullptr;

    // Players.
    std::u16string mLocalPlayerName;
    bool mTurnMode = false;
    float mActiveTurnLeft = 0.0f;
    int mMaxPlayers = 4;

    // Multiplayer.
    std::unique_ptr<EOrderStack> mOrderStack;
    // The mission this game made (a free play or a campaign mission): it ends with the game
    // while it still runs, else it would outlive the game unowned.
    EMission* mOwnMission = nullptr;
    bool mTargetWanted = false;
    bool mRestrictedOrders = false;
    bool mMapShown = false;
    int mPlacedOrders = 0;
    bool mLeavingSession = false;
    int32_t mLastFlushTick[2] = {0, 0}; // server side, client side
    bool mEndingSession = false;
    bool mDisconnectIntended = false;
    int mMatchPlayers = 0;
    struct SessionStateDeleter {
        void operator()(GameSessionState* state) const;
    };
    std::unique_ptr<GameSessionState, SessionStateDeleter> mSession;
    GameSessionState& Session();
    const GameSessionState& Session() const;
};
