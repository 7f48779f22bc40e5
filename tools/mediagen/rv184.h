#pragma once
// The model previews' own media and the police drone's carrier: the plate a standing model
// is shown on, and the van that brings the thermal camera's drone and launches it.

#include "tools/mediagen/boats175.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

class EPrototypeVehicle;

namespace mediagen {

// "Models/Misc/plane.MODEL": a flat square plate of 400 units, its top at z = 0 around the
// origin, in a dark neutral grey that lets the model stand out.
NamedModel Rv184PreviewPlane();

// The drone carrier (vehicle type 302): a dark blue van with a landing pad on its roof.
GlbModel Rv184DroneVan();
// The carrier's drone mount (the record "drone" on its roof, showing the drone until it is
// launched; the drone itself rides along from the order on) and its orders: launching the
// drone and calling it back. Nothing for other vehicle types; false when a part cannot be
// written.
bool Rv184VehicleParts(MediaOut& out, EPrototypeVehicle& p, int taskType, Boats175New make,
                       Boats175Save save);

} // namespace mediagen
