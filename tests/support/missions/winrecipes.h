#pragma once
// Win recipes: for each campaign mission, the least a test must do in the running game so
// that the mission's own success check answers 1 — when the mission is ready for it (its
// opening over, its objectives handed out) and what to set then. What a recipe sets is
// what the player's work would have left behind (fires out, the injured cared for, the
// trapped found); the mission's check, its achievements, its final scene and the result
// screens then run as they do for a player.

#include "Game/mission/EMission.h"

class EMission2013_03;
class EMission2014_04;
class EMissionD01;
class EVehicle;

#include <cstdint>
#include <string>

namespace missionwin {

struct WinRecipe {
    int32_t index;
    // The mission has come to where the player can win it.
    bool (*ready)(EMission& mission);
    // Called at every step from then on: leaves the mission in the state the player's
    // work ends in (at the stage it has reached); the mission's own checks then go their
    // way to success. None for a mission that never ends (the test ground).
    void (*arrange)(EMission& mission);
    // Game seconds the mission may take from there to its success (a final scene, an
    // achievement window); for a mission without an end, how long it is watched.
    float seconds;
    // Set for a mission that cannot be won yet: what it waits for. The walk then watches
    // it run, leaves it and gives it a result, so that the missions after it open.
    const char* awaiting = nullptr;
};

// The recipe of the mission of that index, null when none was written.
const WinRecipe* FindWinRecipe(int32_t index);

// --- What recipes share -----------------------------------------------------------------

// Water on every burning fire of the scene, as the squad gives it: each goes out through
// the mission's own hooks at the next step.
void PutOutEveryFire();
// Nobody is left injured, contaminated or in the water.
void CareForEveryone(EMission& mission);
// Every injured person treated where he is, back to full life (the dead stay dead).
void TreatEveryInjured();
// The objectives as the panel holds them and the counters the recipes work on, for a
// failure's message: "name done|open, ...; Burning Houses 0; ...".
std::string DescribeObjectives(EMission& mission);

// --- Steps of single missions, for the tests that play them -------------------------------

// The first extra mission's work: fires out, the injured cared for, the chemically
// contaminated led out of the fumes and cleaned, every terminal used by an engineer.
void FinishLaboratories(EMissionD01& mission);
// The oil field's bombs made safe by its first technician; the technician's last use
// ends and the second phase begins.
void MakeBombsSafe(EMission2013_03& mission);
// The squad's patrol car ("squad_patrol"), null when the map has none.
EVehicle* FindPatrolCar();
// The first extremist still free loaded into the patrol car; false when none could be.
bool ArrestOneExtremist(EMission2013_03& mission);
// The rocket attack's shooter loaded into the patrol car (once, while its objective is open).
void ArrestTheShooter(EMission2013_03& mission);
// The rocket launch's police work: every fanatic released and still free is brought down
// where he stands, as the officers' shots leave him (the mission hears of the injury),
// and taken off the map as his transport would take him.
void StopFreeFanatics(EMission2014_04& mission);

} // namespace missionwin
