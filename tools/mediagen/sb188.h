#pragma once
// The test ground (mission 0) and its media: the map "Maps/sandbox.q4m" on the first town's
// floor around its middle crossing, and the file "Specs/missions/missionSandbox.xml" the
// mission reads. On the map stand what the mission's objectives speak of (people trapped
// under rubble, a house to put out, injured people to care for, a wrecked car on the
// street and the switch boxes of the gas and the power), a few units to try things with
// (the equipment truck carries the shears), the cars named "ToExplode" that F3 blows up, the two walkers "p1"
// and "p2" whose behaviour the mission sets, and the camera locations "cam1" to "cam5" that Shift+Ctrl+F1 to
// F5 fly to.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

class MediaOut;

inline constexpr const char* kSandboxMap = "Maps/sandbox.q4m";
inline constexpr const char* kSandboxInfo = "Specs/missions/missionSandbox.xml";

// What the map holds, for the generator and the tests.
const MissionManifest& SandboxManifest();

// Needs what WriteTown needs (the first town's floor) and the prototypes written.
bool WriteSandbox(MediaOut& out);

} // namespace mediagen
