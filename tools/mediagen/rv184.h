#pragma once
// The model previews' own media: the plate a standing model is shown on.

#include "tools/mediagen/objects.h"

namespace mediagen {

// "Models/Misc/plane.MODEL": a flat square plate of 400 units, its top at z = 0 around the
// origin, in a dark neutral grey that lets the model stand out.
NamedModel Rv184PreviewPlane();

} // namespace mediagen
