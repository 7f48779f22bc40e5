// What a game object may ask of the running game: whether one runs, its session type, the
// clock and game speed, the mode and mission, the pause, the players and the two outgoing
// event queues. The world's files read the game through this part alone; the session's
// network work, the frame step, the saved form and the rest live in Game (Game.h), the
// only class derived from it.
#pragma once

#include "Game/state/GameClock.h"
#include "Game/state/Player.h"
#include "Game/state/SessionType.h"

#include <cstdint>
#include <memory>
#include <vector>

class EMission;
class MPEvent;

class GameState {
public:
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The current game, null when none runs.
    static GameState* Current() { return s_current; }
    // The current game's current player; 0 when no game runs (the editor's selection).
    static int CurrentPlayerIndex() { return s_current ? s_current->GetCurrentPlayerIndex() : 0; }

    // --- Session type -------------------------------------------------------------
    int GetSessionType() const { return mSessionType; }
    bool IsHosting() const { return IsHostingType(mSessionType); }
    bool IsServer() const { return IsServerType(mSessionType); }
    bool IsLocalGame() const { return mLocalGame; }

    // Wrappers on the current game; false (type 0) when no game runs.
    static int GetGameType() { return s_current ? s_current->mSessionType : 0; }
    static bool IsMultiplayer() { return s_current && IsMultiplayerType(s_current->mSessionType); }
    static bool IsClient() { return s_current && IsClientType(s_current->mSessionType); }
    static bool IsHost() { return s_current && IsHostingType(s_current->mSessionType); }
    static bool IsServerSide() { return s_current && IsServerType(s_current->mSessionType); }
    static bool IsPassive() { return s_current && IsPassiveGameType(s_current->mSessionType); }
    static bool IsMatch() { return s_current && IsMatchType(s_current->mSessionType); }
    static bool IsLobby() { return s_current && IsLobbyType(s_current->mSessionType); }

    // --- Clock and game speed -----------------------------------------------------
    // The application's clock in seconds (the time manager's, or a test's source).
    static float GetAppTime();
    // The network's clock in seconds (the time manager's, or a test's source).
    static double GetNetTime();

    int32_t GetTick() const { return mTick; }
    // A test's host whose scene stands still numbers its flushes' digests by steps of
    // their own, so that what a client has read can be told from what is on the way.
    void SetTickForTest(int32_t tick) { mTick = tick; }
    int32_t GetLastHostTick() const { return mLastHostTick; }
    const GameClock& GetClock() const { return mClock; }
    // Length of the present simulation step in seconds (1 / ticks per second).
    float GetStepTime() const { return mStepTime; }
    // What one unit of an object's smoothing progress stands for. Network lag shortens it
    // (factor 0.25..1) once the network step measures lag; until then one step.
    float GetUpdateInterval() const { return mStepTime; }
    // The fraction of the synchronisation interval still left, by which clients turn
    // toward a received rotation; 0 (take the received one) until the network step
    // times its intervals.
    float GetSyncFractionLeft() const { return 0.0f; }
    float GetGameTime() const { return mClock.GetGameTime(); }
    int GetFireSlice() const { return mFireSlice; }

    // --- Mode and mission ---------------------------------------------------------
    // The running mission (made by the mission factory; it makes itself the game's
    // mission) and the result cached by the mission step: while it is not 0 the mission
    // is not updated any more.
    static EMission* GetMission();
    int GetMissionResult() const { return mMissionResult; }
    void SetMissionResult(int result) { mMissionResult = result; }
    int GetMissionIndex() const { return mMissionIndex; }
    // Freeplay: mode 0 never-ending, 1 challenge, 2 static campaign, 3 never-ending
    // multiplayer, 4 challenge multiplayer; map number 1-6 (0 for other maps).
    bool IsFreeplay() const { return mFreeplayRunning; }
    // Marks a game as free play without its start (the world's tests use it).
    void SetFreeplayRunning(bool on) { mFreeplayRunning = on; }
    int GetFreeplayMode() const { return mFreeplayMode; }
    int GetFreeplayMapNumber() const { return mFreeplayMap; }
    // The historic game mode: squad persons of squad type 5 are historic fire fighters.
    bool IsHistoricMode() const { return mHistoricMode; }
    // Set when a map's loading screen is shown, cleared when a campaign mission is launched:
    // a map played freely, alone or shared, rather than as a campaign mission.
    bool IsFreeMap() const { return mFreeMap; }
    void SetFreeMap(bool on) { mFreeMap = on; }
    // The two numbers the loading page shows for this game: the freeplay map number and
    // mode, or the campaign mission index and -1.
    int GetLoadingPageNumber() const { return mFreeplayRunning ? mFreeplayMap : mMissionIndex; }
    int GetLoadingPageMode() const { return mFreeplayRunning ? mFreeplayMode : -1; }

    // --- Pause --------------------------------------------------------------------
    bool IsPaused() const { return mPaused; }
    bool IsPlayerPaused() const { return mPlayerPaused; }
    float GetRememberedSpeed() const { return mRememberedSpeed; }
    // Clicks into the world still count during a pause while this is on (off by default).
    bool IsInputKeptDuringPause() const { return mInputDuringPause; }

    // --- Players ------------------------------------------------------------------
    Player& GetPlayer(int index) { return mPlayers[ClampPlayer(index)]; }
    const Player& GetPlayer(int index) const { return mPlayers[ClampPlayer(index)]; }
    int GetLocalPlayerIndex() const { return mLocalPlayer; }
    bool IsActivePlayerMode() const { return mActivePlayerMode; }
    int GetActivePlayerIndex() const { return mActivePlayer; }
    // The active player in active-player mode, else the local player.
    int GetCurrentPlayerIndex() const { return mActivePlayerMode ? mActivePlayer : mLocalPlayer; }
    // The freeplay's score table, installed by the freeplay that owns it; null while no
    // freeplay runs, and then the players' score counters stay as they are.
    const IndividualScoreTable* GetScoreTable() const { return mScoreTable; }
    // Counts one score event for a player; only a server type (1, 2, 3, 7, 9, 12)
    // counts. The freeplay's score table decides the points (no freeplay, no counting).
    void AddPlayerCounter(int player, int counter);
    // --- Awards of a shared game ---------------------------------------------------
    // The host's award report: every player in use has his award count sent to the
    // clients and announced here; the given player (0-3) is also announced as the one
    // who received one. Other indexes report the counts alone.
    void ReportAwards(int player);
    // The ticker's note of a player's award count, in white.
    void AnnounceAwards(int index);
    // The chat line that a player received an award; a host passes it on, and the local
    // player sees his award notice.
    void AnnounceAwardReception(int index);

    // --- Selection ----------------------------------------------------------------
    // The scene's selection lists changed: the panels that show the selection are
    // refreshed with the next interface update.
    void OnSelectionChanged() { mSelectionRefreshPending = true; }
    bool IsSelectionRefreshPending() const { return mSelectionRefreshPending; }

    // --- Multiplayer event queues -------------------------------------------------
    // The game owns a queued event from then on and deletes it once it is sent.
    void QueueEventToClients(MPEvent* event);
    void QueueEventToServer(MPEvent* event);
    const std::vector<std::unique_ptr<MPEvent>>& GetClientQueue() const { return mToClients; }
    const std::vector<std::unique_ptr<MPEvent>>& GetServerQueue() const { return mToServer; }

protected:
    // Only Game is made from it, and only a Game becomes the current one.
    GameState();
    ~GameState();

    static int ClampPlayer(int index) { return index < 0 ? 0 : index > 3 ? 3 : index; }
    // A player's star level went up: on a server, each time it reaches a multiple of the
    // freeplay's stars per medal the player earns an award (the medals the match's score
    // table shows) and the award report follows.
    void OnStarLevelRaised(int player);

    inline static GameState* s_current = nullptr;

    int mSessionType = 0;
    bool mLocalGame = true;

    // Simulation.
    int32_t mTick = 0;
    int32_t mLastHostTick = -1;
    GameClock mClock;
    float mStepTime = 0.05f;
    int mFireSlice = 0;
    bool mSelectionRefreshPending = false;

    // Mode and mission.
    int mMissionIndex = 0;
    int mMissionResult = 0;
    const IndividualScoreTable* mScoreTable = nullptr;
    bool mFreeplayRunning = false;
    bool mFreeMap = false;
    bool mHistoricMode = false;
    int mFreeplayMode = 0;
    int mFreeplayMap = 0;

    // Pause and speed.
    bool mPaused = false;
    bool mPlayerPaused = false;
    float mRememberedSpeed = 1.0f;
    bool mInputDuringPause = false;

    // Players.
    Player mPlayers[Player::kPlayerCount];
    int mLocalPlayer = 0;
    bool mActivePlayerMode = false;
    int mActivePlayer = 0;

    // The outgoing event queues: to the clients (host side) and to the host (client side).
    std::vector<std::unique_ptr<MPEvent>> mToClients;
    std::vector<std::unique_ptr<MPEvent>> mToServer;
};
