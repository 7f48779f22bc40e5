#pragma once
// The map editor's own models: the marker it shows over tagged persons.

#include "tools/mediagen/glbwriter.h"

namespace mediagen {

// A yellow arrow pointing down onto the person below it, its tip at the origin.
GlbModel EditorTagMarker();

} // namespace mediagen
