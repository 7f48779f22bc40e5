#pragma once
// The load and save menu. For now only its test whether the running game may be saved;
// the screen with its list comes later.

class CSw3LoadSaveMenu {
public:
    // A game with a running mission (no result forced yet, saving not forbidden) that is
    // not a multiplayer game and, when a freeplay runs, neither a challenge nor a
    // multiplayer freeplay.
    static bool CanSaveGame();
};
