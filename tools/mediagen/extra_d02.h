#pragma once
// The second extra mission's media: its parameter file "Specs/missions/missiond02.xml"
// with every key the mission reads, the prototypes of its hub and moorings, and its map
// "Maps/2012_d02.q4m" on the harbour town's floor with every actor, area, waiting point
// and camera location of its manifest (tools/mediagen/extra_d02manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& MissionD02Parameters();

// Needs what WriteTown needs, the harbour town's floor, the district props' models and
// the persons' and vehicles' prototypes written.
bool WriteMissionD02(MediaOut& out);

} // namespace mediagen
