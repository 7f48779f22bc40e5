#pragma once
// Vehicle doors that move by their own sequences instead of turning on a hinge: the roller
// shutters over the lockers of the fire truck and the equipment truck, which roll up into
// their housing, and the sliding door of the ambulances' patient compartment, which runs
// back along the body. Each such door model carries "open", "close" and "closed", and the
// vehicle's records of these doors have "Type" 1, so the game plays the model's sequences.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EPrototype;
class EPrototypeVehicle;

namespace mediagen {

class MediaOut;

// The length of the "open" and "close" sequences.
inline constexpr float kDoorsShutterSeconds = 1.0f;
inline constexpr float kDoorsSlidingSeconds = 0.8f;

// A shutter of the width and height, its origin at the middle of its bottom edge: a static
// housing at the top (bone 0) and slats (bones 1 and up) that rise into it one after the
// other as the curtain rolls up.
GlbModel DoorsRollerShutter(float width, float height, uint32_t slatColour, uint32_t housingColour);
// A sliding door of the length (back from its front edge at the origin) and height, which
// slides back along the body by nine tenths of its length.
GlbModel DoorsSlidingDoor(float length, float height, uint32_t colour);

// The models of the vehicle's sequence doors ("<base>_doorshutter.MODEL",
// "<base>_doorsliding.MODEL" with base "Models/Vehicles/<department>/<name>").
void DoorsAddModels(std::vector<NamedModel>& models, const std::string& name, const std::string& base);

// Gives the vehicle of that name its sequence doors: writes their part prototypes below
// Prototypes/ at relative base "Vehicles/<department>/<name>" and adds or changes its door
// records; `parts` keeps the part prototypes the records point at until the vehicle is saved.
// False with the output's error when a prototype cannot be written.
bool DoorsAddRecords(MediaOut& out, EPrototypeVehicle& vehicle, const std::string& name,
                     const std::string& base, std::vector<std::unique_ptr<EPrototype>>& parts);

} // namespace mediagen
