#pragma once
// The fourth campaign mission's media: its parameter file "Specs/missions/mission04.xml"
// with every key the mission reads, the squad members it needs that the first units do
// not bring (a flash-grenade shooter, a sharpshooter, a stretcher bearer, a dog handler and
// his rescue dog), and its map "Maps/2012_m04.q4m" on the first town's floor with every
// actor, path, area and camera location of its manifest (tools/mediagen/m194manifest.h),
// the squad at the village square, the wolves' spawn points, the mission's triggers and
// the snowbanks.

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

class MediaOut;

// The keys of the parameter file and the values shipped (the mission's own defaults; the
// radii in metres).
const std::vector<std::pair<std::string, std::string>>& Mission04Parameters();

// Needs what WriteTown needs, the town's floor and the persons' prototypes written.
bool WriteMission04(MediaOut& out);

} // namespace mediagen
