#pragma once
// The ninth campaign mission's media: its parameter file "Specs/missions/mission09.xml"
// with every key the mission reads, the prototypes only it uses (the drifting cloud
// "Contam2_m09" and a civil car that may stop in a cloud), and its map "Maps/2012_m09.q4m"
// on the first town's floor with every actor, route, spawn point, area, trigger and camera
// location of its manifest (tools/mediagen/m198manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Mission09Parameters();

// Needs what WriteTown needs, the town's floor, the persons' and vehicles' prototypes, the
// incidents' contamination cloud and the second mission's houses, shed and sparks written.
bool WriteMission09(MediaOut& out);

} // namespace mediagen
