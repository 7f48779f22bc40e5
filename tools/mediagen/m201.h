#pragma once
// The twelfth campaign mission's media: its parameter file "Specs/missions/mission12.xml"
// with every key the mission reads, and its map "Maps/2012_m12.q4m" on the first town's
// floor with every actor, path, area, trigger and camera location of its manifest
// (tools/mediagen/m201manifest.h): the gangster estate in the fog with its house and rooms,
// the leader, the gunmen, guards and dogs, the tower, the switches and the squad.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Mission12Parameters();

// Needs what WriteTown needs, the town's floor, the persons' prototypes, the fourth
// mission's squad and the second mission's houses written.
bool WriteMission12(MediaOut& out);

} // namespace mediagen
