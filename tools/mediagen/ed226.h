#pragma once
// The particle editor's curve views' picture ("Textures/Previews/curveview_nos3tc.tga"):
// a dark panel with a faint quarter grid, over which the editors draw their curves.

#include "tools/mediagen/output.h"

namespace mediagen {

bool WriteCurveViewPicture(MediaOut& out);

} // namespace mediagen
