#pragma once
// The 2014 pack's third mission's media: its parameter file
// "Specs/missions/missionq14_03.xml" with every key the mission reads, and its map
// "Maps/2014_m03.q4m" on the first town's floor with every actor, area and camera location
// of its manifest (tools/mediagen/pack2014_03manifest.h): the burning quarter with its
// spark chains, the trapped under the debris, the square of the second meteor with its
// effects, the squad with its reserves, and the ways in and out of the map.

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs, the town's floor, the persons' and vehicles' prototypes and
// the objects and particle effects the manifest names written.
bool WriteMission2014_03(MediaOut& out);

} // namespace mediagen
