#include "app/Game.h"

Game::Game() {
    s_current = this;
}

Game::~Game() {
    if (s_current == this) s_current = nullptr;
}

void Game::SetSessionType(int type) {
    if (type == session::HostLoaded || type == session::ClientLoaded) {
        // While the scene classifies its actors the type reads as the loading role.
        mSessionType = type == session::HostLoaded ? session::ServerLoading : session::ClientLoading;
        RebuildSceneSyncList();
    }
    mSessionType = type;
    if (IsMultiplayerType(type)) mLocalGame = false;
}
