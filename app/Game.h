// The running game: one instance at most, null outside a game (editor, menus, before the
// first game), so its existence tells that a game runs.
#pragma once

#include "app/SessionType.h"

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The current game, null when none runs.
    static Game* Current() { return s_current; }

    // Session type 0-12 (see app/SessionType.h).
    int GetSessionType() const { return mSessionType; }
    // Stores the type; entering a multiplayer type clears the local-game flag. For 9 and 10
    // the type reads 1 or 4 while the scene classifies its actors for network sync.
    void SetSessionType(int type);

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

private:
    // Asks the scene to classify every actor and build its network copy (joins when the
    // scene exists).
    void RebuildSceneSyncList() {}

    inline static Game* s_current = nullptr;

    int mSessionType = 0;
    bool mLocalGame = true;
};
