#pragma once
// The free play's parameter files: the main file "Specs/freeplayparameters.xml" (money,
// pacing, the event sections, scores, the clean-up radii, time zones, rating limits and
// the climate) and the first town's overlays. Only the events the game can start on our
// town are switched on (the house and object fires and the medical cases); every other
// event has no section and so stays off.

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The event classes the main file switches on.
const std::vector<const char*>& EnabledFreeplayEvents();

// The main file's key of an event's points for solving it ("ScoreRandomFire").
std::string FreeplayScoreKey(const std::string& className);

// Writes the files through the program's XML writer; needs "mod:" on the output folder.
bool WriteFreeplayParameters(MediaOut& out);

} // namespace mediagen
