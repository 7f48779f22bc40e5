#pragma once
// What a change of a game variable does in the rooms above the game view. Those rooms
// install it at start-up (Game/run/gamerooms.cpp); until then a change only sets the
// variable.

struct GameVariableHooks {
    // q4_gamespeed changed (a hosting game tells its clients).
    void (*gameSpeedChanged)(float speed) = nullptr;
    // cheat_endlessmoney switched on (the running mission's purse is filled).
    void (*endlessMoneyOn)() = nullptr;
    // q4_detaillevel changed (liquids, then detail polygons, are rebuilt).
    void (*detailLevelChanged)() = nullptr;
};

GameVariableHooks& GetGameVariableHooks();
