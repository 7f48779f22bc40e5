#pragma once
// The 2014 pack's fourth mission's media: its parameter file
// "Specs/missions/missionq14_04.xml" with every key the mission reads, and its map
// "Maps/2014_m04.q4m" on the first town's floor with every actor, area, trigger and camera
// location of its manifest (tools/mediagen/pack2014_04manifest.h): the rocket on its tower,
// the bomb sites, the fence groups, the hidden fanatics, the vehicle waves and the police
// teams' vans, and the start point "later_cars".

namespace mediagen {

class MediaOut;

// Needs what WriteTown needs, the town's floor and the persons', vehicles' and objects'
// prototypes the manifest names.
bool WriteMission2014_04(MediaOut& out);

} // namespace mediagen
