#pragma once
// The sixth campaign mission's media: its parameter file "Specs/missions/mission06.xml"
// with every key the mission reads, and its map "Maps/2012_m06.q4m" on the first town's
// floor with every actor, path, area, trigger and camera location of its manifest
// (tools/mediagen/m196manifest.h), the squad's vehicles driving in from their start points
// and the replacements waiting for the mission.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults; the
// three distances in metres).
const std::vector<std::pair<std::string, std::string>>& Mission06Parameters();

// Needs what WriteTown needs, the town's floor and the squad's prototypes written (the
// fourth mission's flash-grenade shooter among them).
bool WriteMission06(MediaOut& out);

} // namespace mediagen
