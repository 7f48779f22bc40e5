#pragma once
// The first extra mission's media: its parameter file "Specs/missions/missiond01.xml" with
// every key the mission reads, the prototypes of its laboratories, terminals and houses and
// of the standard firefighter with the rescue shears, and its map "Maps/2012_d01.q4m" on the
// first town's floor with every actor, area and camera location of its manifest
// (tools/mediagen/extra_d01manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& MissionD01Parameters();

// Needs what WriteTown needs, the first town's floor, the district props' models and the
// persons' (the third mission's engineer and stretcher bearer among them) and vehicles'
// prototypes written.
bool WriteMissionD01(MediaOut& out);

} // namespace mediagen
