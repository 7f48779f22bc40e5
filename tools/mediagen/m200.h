#pragma once
// The eleventh campaign mission's media: its parameter file "Specs/missions/mission11.xml"
// with every key the mission reads, its fuel puddle's prototype, and its map
// "Maps/2012_m11.q4m" on the first town's floor with every actor, path, area and camera
// location of its manifest (tools/mediagen/m200manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Mission11Parameters();

// Needs what WriteTown needs, the town's floor, the persons' prototypes and the second
// mission's houses written.
bool WriteMission11(MediaOut& out);

} // namespace mediagen
