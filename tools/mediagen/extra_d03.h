#pragma once
// The third extra mission's media: its parameter file "Specs/missions/missiond03.xml" with
// every key the mission reads, the prototypes of its scientist houses and of the barrier
// the bulldozer flattens, and its map "Maps/2012_d03.q4m" on the harbour town's floor with
// every actor, area and camera location of its manifest (tools/mediagen/extra_d03manifest.h).
// The cable car's two prototypes are among the vehicles (objects.cpp).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& MissionD03Parameters();

// Needs what WriteTown needs, the harbour town's floor, the district props' models and
// the persons' and vehicles' prototypes written.
bool WriteMissionD03(MediaOut& out);

} // namespace mediagen
