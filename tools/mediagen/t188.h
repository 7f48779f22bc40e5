#pragma once
// The training ground's scenery: the cranes with their stones and stacks, the rescue dog
// with its leader and search paths (no dig effect: a particle object has no model to
// stand on the map), the bulldozer and its two paths, the shooting range,
// and the rescue, police and special-unit helicopters with their passengers, cars and
// destinations. The training's own scripts set them going.

#include <vector>

class EScene;

namespace mediagen {

class MediaOut;

// What the scenery places, for the tests: a name, a prototype below the media folder
// (empty for a virtual object) and where it stands.
struct TutorialSceneryPlacement {
    const char* name;
    const char* prototype;
    float x, y;
};
const std::vector<TutorialSceneryPlacement>& TutorialSceneryPlacements();
// The paths the scenery follows.
const std::vector<const char*>& TutorialSceneryPaths();

// Adds the scenery to the training's scene (prototypes loaded, as for the training's own
// objects).
bool AddTutorialScenery(MediaOut& out, EScene& scene, float ground);

} // namespace mediagen
