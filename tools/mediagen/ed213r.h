#pragma once
// The map the editor opens on and starts a new map from: "Maps/default/default.q4m", a
// small flat stretch of town around one street crossing (houses in the four corners, trees,
// lamps, a hydrant, a bench and two parked cars), with its floor file
// "Maps/default/default.eft" under the name a map without a floor of its own reads.

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// An object of the default map: its prototype below the media folder, where it stands on
// the flat ground and which way its front looks (radians from +x).
struct EditorMapPlacement {
    const char* prototype;
    float x, y, heading;
};
const std::vector<EditorMapPlacement>& EditorDefaultMapPlacements();

constexpr const char* kEditorDefaultMap = "Maps/default/default.q4m";
constexpr const char* kEditorDefaultFloor = "Maps/default/default.eft";

// Needs "mod:" on the output folder with the prototypes, models and "Specs/terrain.xml"
// already written.
bool WriteEditorDefaultMap(MediaOut& out);

} // namespace mediagen
