#pragma once
// The 2013 pack's third mission's media: its parameter file
// "Specs/missions/missionq13_03.xml" with every key the mission reads, and its map
// "Maps/2013_m03.q4m" on the first town's floor with every actor, path, area, trigger and
// camera location of its manifest (tools/mediagen/pack2013_03manifest.h): the oil field
// with its bombs, the hidden extremists, the workers, the convoy and the rocket attack's
// pieces, and the squad.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission03Parameters();

// Needs what WriteTown needs, the town's floor, the persons' prototypes, the third
// mission's engineers, the fourth mission's squad and the second mission's houses written.
bool WritePack2013Mission03(MediaOut& out);

} // namespace mediagen
