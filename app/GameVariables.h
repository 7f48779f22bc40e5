// The console variables of the game state that the application shell owns, read
// through small accessors so that callers need not include the variable system.
#pragma once

#include <string>

// q4_gamespeed: 1 normal, 2 and 3 faster, 0.001 while paused.
float GetGameSpeed();
void SetGameSpeed(float speed);
// q4_tickspersecond: simulation steps per game second (20).
int GetTicksPerSecond();
// q4_nettickdivider: in a match the queues are flushed every n-th step (3).
int GetNetTickDivider();
// q4_difficulty: 0 easy, 1 medium, 2 hard.
int GetDifficulty();
// q4_firesteps: the fire objects are updated in this many slices (5).
int GetFireSteps();
// q4_mod: the active modification's folder name, "" for the plain game.
std::string GetActiveModVariable();
void SetActiveModVariable(const std::string& folder);
// q4_ver_major, q4_ver_minor, q4_ver_type: the program's version (3, 1, "f").
int GetVersionMajor();
int GetVersionMinor();
std::string GetVersionType();
