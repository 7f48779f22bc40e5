#pragma once
// The aircraft of our units: the helicopter bodies (rescue, police, rope rescue and special
// police), the two drones, the stretchers that hang on the ropes, the strap and the lift
// arm of the rope helicopters, and the rope's texture.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <cstdint>
#include <string>
#include <vector>

class EPrototype;

namespace mediagen {

class MediaOut;

// A helicopter: cabin in the body colour, tail boom, skids and the main rotor ("rotor"
// over the cabin, "tailrotor" at the end of the boom); a winch over the right door when
// it has one.
GlbModel HeliBody(uint32_t colour, uint32_t stripe, bool winch);
// A drone of a hand's breadth: four arms with rotors around a body of the colour.
GlbModel HeliDrone(uint32_t colour);
// The fire brigade's drone van: a red box van with the drone's landing pad on its roof.
GlbModel HeliFireDroneVan();
// The stretchers (empty and with a person), the strap and the lift arm.
std::vector<NamedModel> HeliPartModels();
// The strap's prototype and the rope's texture.
bool HeliWritePrototypes(MediaOut& out);
// The rope commands of the helicopters with ropes (codes 22, 102, 301) and the lift arm of
// the rope helicopters (102 and 301): a prototype of its own and the vehicle's child record
// "liftarm" naming it; the fire drone van (410) its drone on the roof (the record "drone")
// and the drone's orders. Nothing for other codes.
bool HeliAddParts(MediaOut& out, EPrototype& vehicle, int taskType);

} // namespace mediagen
