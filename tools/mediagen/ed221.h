#pragma once
// The map editor's world overview picture ("Gui/Map/background_editor.tga"), on which the
// map waypoint editor marks the base, the target, the routes and the mission areas.

#include "tools/mediagen/output.h"

namespace mediagen {

bool WriteEditorOverviewPicture(MediaOut& out);

} // namespace mediagen
