#pragma once
// The 2014 pack's first mission's media: its parameter file
// "Specs/missions/missionq14_01.xml" with every key the mission reads, and its map
// "Maps/2014_m01.q4m" on the first town's floor with every actor and camera location of
// its manifest (tools/mediagen/pack2014_01manifest.h): the burning barn, the forest and
// the alley in their two stages, the town's houses and the historic brigade.

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs, the town's floor, the persons' prototypes (with the
// historic firefighter) and the second mission's objects written.
bool WriteMission2014_01(MediaOut& out);

} // namespace mediagen
