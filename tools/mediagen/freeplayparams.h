#pragma once
// The free play's parameter files: the main file "Specs/freeplayparameters.xml" (money,
// pacing, the event sections, scores, the clean-up radii, time zones, rating limits and
// the climate) and every map's overlays. The main file switches on every incident the game
// builds; a map's own overlay switches off those whose places the map lacks.

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The event classes the main file switches on.
const std::vector<const char*>& EnabledFreeplayEvents();

// The event classes that need a railway: a map without one switches them off.
const std::vector<const char*>& RailwayFreeplayEvents();

// The main file's key of an event's points for solving it ("ScoreRandomFire").
std::string FreeplayScoreKey(const std::string& className);

// Writes the files through the program's XML writer; needs "mod:" on the output folder.
bool WriteFreeplayParameters(MediaOut& out);

} // namespace mediagen
