#pragma once
// The 2014 pack's second mission's media: its parameter file
// "Specs/missions/missionq14_02.xml" with every key the mission reads, and its map
// "Maps/2014_m02.q4m" on the first town's floor, in rain, with every actor, area, trigger
// and camera location of its manifest (tools/mediagen/pack2014_02manifest.h): the first
// scene's fires, the factory's second scene, the clouds, the spark groups, the squad and
// the vehicles held back.

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs, the town's floor, the persons' prototypes and the second
// mission's objects and the particle prototypes written.
bool WriteMission2014_02(MediaOut& out);

} // namespace mediagen
