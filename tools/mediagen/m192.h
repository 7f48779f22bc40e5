#pragma once
// The second campaign mission's media: its parameter file "Specs/missions/mission02.xml"
// with every key the mission reads and the values shipped, the mission's own prototypes
// (its houses with named fire points, sheds, parts, emitters, the doctor's car, the tow
// truck and the stretcher team) and its map "Maps/2012_m02.q4m" on the first town's floor
// (tools/mediagen/m192manifest.h).

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission02Parameters();

// Needs what WriteTown needs, and the town's floor written.
bool WriteMission02(MediaOut& out);

} // namespace mediagen
