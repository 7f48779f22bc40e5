#pragma once
// The training ground's scenery: the cranes with their stones and stacks, the rescue dog
// with its leader, search paths and the earth it throws up when it digs, the bulldozer and
// its two paths, the diver, the shooting range, and the two rescue helicopters, the
// special unit's, the police's and the technical relief's two with their passengers, cars,
// ways in and out and destinations. The training's own scripts set them going.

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

// The dig effect's particles and the particle prototype that plays them.
inline constexpr const char* kTutorialDogDigEffect = "dogdig01";
inline constexpr const char* kTutorialDogDigPrototype = "Prototypes/Objects/Particles/dogdig01.q4p";
// Writes them (before the training's map, which places the prototype).
bool WriteTutorialSceneryMedia(MediaOut& out);

// Adds the scenery to the training's scene (prototypes loaded, as for the training's own
// objects).
bool AddTutorialScenery(MediaOut& out, EScene& scene, float ground);

} // namespace mediagen
