#pragma once
// The 2013 pack's fourth mission's media: its parameter file
// "Specs/missions/missionq13_04.xml" with every key the mission reads, and its map
// "Maps/2013_m04.q4m" on the first town's floor with every actor, area, ambient area and
// camera location of its manifest (tools/mediagen/pack2013_04manifest.h, which also holds
// the file's keys and values): the drilling site with its trapped persons, the ground of
// the magma pool, the workers and the squad.

namespace mediagen {

class MediaOut;

// Needs what WriteMission12 needs written.
bool WriteMission2013_04(MediaOut& out);

} // namespace mediagen
