#pragma once
// The 2013 pack's first mission's media: its parameter file
// "Specs/missions/missionq13_01.xml" with every key the mission reads (the hotel's four
// sounds carry their files in a "soundfile" attribute beside their delays), and its map
// "Maps/2013_m01.q4m" on the first town's floor with every actor, area and camera location
// of its manifest (tools/mediagen/pack2013_01manifest.h): the drilling platform and its
// fires, the crew, the camp fires, the hotel of the second phase, the squad and its
// reserves.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission01Parameters();
// The keys that also carry a "soundfile" attribute, and the files shipped.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission01SoundFiles();

// Needs what WriteTown needs, the town's floor, the persons' and vehicles' prototypes,
// the second mission's houses and the eleventh mission's fire slab written.
bool WritePack2013Mission01(MediaOut& out);

} // namespace mediagen
