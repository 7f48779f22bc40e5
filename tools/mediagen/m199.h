#pragma once
// The tenth campaign mission's media: its parameter file "Specs/missions/mission10.xml"
// with every key the mission reads, its map "Maps/2012_m10.q4m" on the first town's floor
// with every actor, area, liquid, start point and camera location of its manifest
// (tools/mediagen/m199manifest.h), and the radar pictures of the valley before and after
// the dam breaks ("Maps/2012_m10.dds", "Maps/2012_m10_2.dds").

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs (the first town's floor and radar picture), the persons'
// prototypes and the second mission's part and open house written.
bool WriteMission10(MediaOut& out);

} // namespace mediagen
