#pragma once
// The seventh campaign mission's media: its parameter file "Specs/missions/mission07.xml"
// with every key the mission reads, the mission's own prototypes (a tower part and two
// footbridges with named fires, and the small pieces fixed to them) with their models, and
// its map "Maps/2012_m07.q4m" on the first town's floor with every structure, vehicle,
// person and camera location of its manifest (tools/mediagen/m197amanifest.h), some of
// the structures already burning.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission07Parameters();

// Needs what WriteTown needs, the town's floor and the vehicles' and persons' prototypes
// written.
bool WriteMission07(MediaOut& out);

} // namespace mediagen
