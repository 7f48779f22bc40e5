#pragma once
// The effects of fire and water: the flames and smoke the fire points start (small and
// large), sparks, the hose's jet, spray and splash, the extinguisher's cloud, dust and an
// explosion, and the effects the units' actions start by name (the move marker, shots, the
// flash grenade, wood chips and dust, snow, water rings, a burst tyre, smoke grenade
// smoke, sparks), written through the program's own effect writer, with the particle
// pictures they draw.

namespace mediagen {

class MediaOut;

// The effect names the fire points of our houses, trees and props give their fires.
inline constexpr const char* kSmallFireEffect = "fire_small01";
inline constexpr const char* kLargeFireEffect = "fire_large01";
inline constexpr const char* kFireSmokeEffect = "smoke01";

// "Emitters/<name>.xml" for every effect and "textures/particles/<picture>.dds". Needs
// "base:" on the output folder.
bool WriteFireEffects(MediaOut& out);

} // namespace mediagen
