#pragma once
// The support vehicles' bodies and parts: the decontamination truck, the hose connector
// truck with its four connectors, the fire plane and the evacuation transporter with its
// turbine, and the records of those parts in the vehicles' prototypes.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <vector>

class EPrototype;

namespace mediagen {

class MediaOut;

GlbModel SupportDekonTruck();
GlbModel SupportHoseTruck();
GlbModel SupportFirePlane();
GlbModel SupportTransEvac();
// The equipment truck's light mast: folded down at rest, telescoped up by "Light_on" and
// down again by "Light_off" (two seconds each).
GlbModel SupportLightMast();
// The mast's two one-shot animations as records of its prototype.
void AddSupportMastAnimations(EPrototype& mast);

// The models of the parts, by their file below the media folder.
void AppendSupportPartModels(std::vector<NamedModel>& models);

// The part records of a support vehicle (by its task type) in its prototype p; the parts'
// own prototypes are written first. True and nothing done for other task types.
bool WriteSupportVehicleParts(MediaOut& out, EPrototype& p, int taskType);

} // namespace mediagen
