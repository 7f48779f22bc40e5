#pragma once
// The eighth campaign mission's media: its parameter file "Specs/missions/mission08.xml"
// with every key the mission reads, and its map "Maps/2012_m08.q4m" on the first town's
// floor with every actor and camera location of its manifest (tools/mediagen/m197bmanifest.h):
// the big houses with their civilians, the fire-jump houses and their sparks, the squad,
// the fire-fighting plane, the waiting reserves and one house on fire from the start.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Mission08Parameters();

// Needs what WriteTown needs, the town's floor, the persons' prototypes and the second
// mission's houses, shed, sparks and stretcher team written.
bool WriteMission08(MediaOut& out);

} // namespace mediagen
