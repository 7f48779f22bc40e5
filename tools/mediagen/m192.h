#pragma once
// The second campaign mission's media: its parameter file "Specs/missions/mission02.xml"
// with every key the mission reads and the values shipped.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults).
const std::vector<std::pair<std::string, std::string>>& Mission02Parameters();

bool WriteMission02(MediaOut& out);

} // namespace mediagen
