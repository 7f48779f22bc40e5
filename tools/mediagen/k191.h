#pragma once
// The first campaign mission's media: its parameter file "Specs/missions/mission01.xml"
// with every key the mission reads, and its map "Maps/2012_m01.q4m" on the first town's
// floor with every actor, path, area and camera location of its manifest
// (tools/mediagen/k191manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission01Parameters();

// Needs what WriteTown needs, and the town's floor written.
bool WriteMission01(MediaOut& out);

} // namespace mediagen
