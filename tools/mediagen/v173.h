#pragma once
// The moving superstructures of the fire brigade's command vehicles: the command car's
// radio mast and the air command car (type 202) with its radar mast. Both raise their mast
// with "up" (once), hold it with "idle" (looped; the radar turns) and lower it with "down"
// (once), as their controller plays them while the vehicle stands.

#include "tools/mediagen/glbwriter.h"

class EPrototype;

namespace mediagen {

// The command car: an estate car with the light bar, the chequered band of a command post
// and the telescoping radio mast at the back.
GlbModel V173CommandCar();
// The air command car: a box van with a radar on a telescoping mast and a landing light.
GlbModel V173AirCommandCar();
// How far each mast rises, and how long raising and lowering take.
constexpr float kV173MastRise = 100.0f;
constexpr float kV173MastSeconds = 2.0f;
// The three animations as records of the vehicle's prototype.
void V173AddCommandAnimations(EPrototype& vehicle);

} // namespace mediagen
