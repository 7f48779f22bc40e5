// The console variables of the game state that the application shell owns, read
// through small accessors so that callers need not include the variable system.
#pragma once

#include <string>

class BLVariable;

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

// Switches the game's parts read at each use.
extern BLVariable q4_highlightnewvehicles;   // mark units that are new in a mission
extern BLVariable q4_autogetequipment;       // dispatch picks the equipment source itself
extern BLVariable q4_leftclicksystem;        // left-click control scheme
extern BLVariable q4_highlightingicons;      // target markers under the pointer
extern BLVariable q4_shadow_object;          // 0-255, set by each map loaded
extern BLVariable q4_shadow_terrain;         // 0-255, set by each map loaded
extern BLVariable q4_detaillevel;            // 0-2; a change rebuilds liquids and detail polygons
extern BLVariable q4_footprints;             // persons and vehicles leave prints on marking ground
extern BLVariable q4_footprinttime;          // seconds until a print has faded
extern BLVariable q4_make_screenshot;        // the menu takes the save-game picture
extern BLVariable q4_playername;             // last entered player name (wide)
extern BLVariable q4_tutorialenabled;        // a new campaign starts with the tutorial
extern BLVariable q4_showFireDroneHint;      // the 2013 missions' one-time fire drone help
extern BLVariable q4_showFireHelicopterHint; // the 2014 missions' one-time fire helicopter help
extern BLVariable r_gamma;                   // display gamma; a change sets it
extern BLVariable q4_fakeshadow;             // objects cast a flat shadow under them
extern BLVariable q4_novistest;              // new entities skip the engine's visibility test
extern BLVariable q4_fastchildupdate;        // child models are only moved along in a game
extern BLVariable q4_mp_noragdolls;          // persons in multiplayer games never fall as ragdolls
extern BLVariable q4_mp_nophysics;           // no physics switched on in multiplayer games

extern BLVariable q4_voiceactive; // vehicles show their voice-command number
extern BLVariable cheat_alwaysclassified;
extern BLVariable cheat_developerkeys;
extern BLVariable cheat_mastermode;
extern BLVariable cheat_endlessmoney;
extern BLVariable cheat_sharpshooterphysic;
