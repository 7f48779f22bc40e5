#pragma once
// The water and technical-relief vehicles: the motor boat and its transporter, the fire
// boat, the wheel loader and its low-loader, the bridge layer with its pontoon, its side
// supports and the bridge segment it lays, and the carried models the transporters show.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <memory>
#include <string>
#include <vector>

class EPrototype;
class EPrototypeVehicle;

namespace mediagen {

class MediaOut;

GlbModel Boats175MotorBoat();
GlbModel Boats175FireBoat();
GlbModel Boats175BoatTransporter();
GlbModel Boats175WheelLoader();
GlbModel Boats175LoaderTransporter();
GlbModel Boats175BridgeLayer();
// How far the bridge layer's side supports lower their feet with "out", and how long it takes.
constexpr float kBoats175SupportDrop = 40.0f, kBoats175SupportSeconds = 1.5f;
// The bridge layer's outer arm: its joint's distance along the inner arm from the arm's
// pivot, and the hook's distance along it from that joint.
constexpr float kBoats175ArmJoint = 100.0f, kBoats175HookReach = 110.0f;

// The models of the parts that the controllers make from their records, and the
// bridge segment.
std::vector<NamedModel> Boats175PartModels();

// The records a vehicle's controller looks up (the carried place and winch points of the
// transporters, the fire boat's cannon, the bridge layer's boat and supports) and their
// commands; nothing for other task types. `save` writes a prototype below Prototypes/.
using Boats175Save = bool (*)(MediaOut& out, EPrototype& p, const std::string& relative);
using Boats175New = std::unique_ptr<EPrototype> (*)(MediaOut& out, int classCode,
                                                    const std::string& relative);
bool Boats175VehicleParts(MediaOut& out, EPrototypeVehicle& p, int taskType, const std::string& name,
                          Boats175New make, Boats175Save save);

} // namespace mediagen
