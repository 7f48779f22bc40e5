#pragma once
// The fifth campaign mission's media: its parameter file "Specs/missions/mission05.xml"
// with every key the mission reads, the sinking freighter's model and prototype, the
// river ship that drifts into the boats (a vehicle with its model, its fire points and its
// burnt-out wreck), and its map "Maps/2012_m05.q4m" on the harbour town's floor with every
// actor, path, area, trigger and camera location of its manifest
// (tools/mediagen/m195manifest.h), the squad on the south quay and the replacements
// waiting beyond the map's edge.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission05Parameters();

// Needs what WriteTown needs, the harbour town's floor and the persons' and vehicles'
// prototypes written.
bool WriteMission05(MediaOut& out);

} // namespace mediagen
