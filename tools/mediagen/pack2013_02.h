#pragma once
// The 2013 pack's second mission's media: its parameter file
// "Specs/missions/missionq13_02.xml" with every key the mission reads, and its map
// "Maps/2013_m02.q4m" on the first town's floor with every actor, path, trigger and camera
// location of its manifest (tools/mediagen/pack2013_02manifest.h): the digging site and
// the camp on fire, the gas fountain with its clouds and their paths, the magma fountains,
// the spark trees, the squad and its reserves.

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs, the town's floor, the persons' prototypes and the second
// mission's objects written.
bool WriteMission2013_02(MediaOut& out);

} // namespace mediagen
