#pragma once
// The map editor's terrain brushes ("Textures/Brushes", 24-bit grey pictures whose
// brightness is the brush's weight) and decal textures ("Textures/Decals", a colour map
// "_c" with its normal map "_n").

#include "tools/mediagen/output.h"

namespace mediagen {

bool WriteEditorBrushesAndDecals(MediaOut& out);

} // namespace mediagen
