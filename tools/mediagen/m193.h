#pragma once
// The third campaign mission's media: its parameter file "Specs/missions/mission03.xml"
// with every key the mission reads, the squad members it needs that the first units do
// not bring (an engineer who works switches, a stretcher bearer), and its map
// "Maps/2012_m03.q4m" on the first town's floor with every actor, area, trigger and
// camera location of its manifest (tools/mediagen/m193manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission03Parameters();

// Needs the town's floor and the persons' prototypes written.
bool WriteMission03(MediaOut& out);

} // namespace mediagen
