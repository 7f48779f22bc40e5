#pragma once
// Our maps written as the game's map files: a scene made and filled by the map's own writer,
// then written into the media.

#include <functional>
#include <string>
#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

struct MissionManifest;

class MediaOut;
struct MissionManifest;

// A scene made current, filled by `fill` (false stops the map), given the map name `mapName`
// (left as the scene has it when empty) and written to "mod:<mapFile>", which the run then
// records. False, with the error set, when the filling or the writing fails.
bool WriteSceneMap(MediaOut& out, const std::string& mapFile, const std::string& mapName,
                   const std::function<bool(EScene&)>& fill);

// What a mission map's writing needs before its writer adds prototypes of its own and
// fills the scene: the maps' folder, the engine classes objects are made of, the media
// folder as the engine's data folder, the terrain types, the commands and a prototype
// registry read afresh. False, with the error set, when the folder cannot be made.
bool BeginMapWriting(MediaOut& out);

// What a map's writing set up, taken down again: the named cameras, the prototype registry,
// the commands and the media folder as the engine's data folder.
void EndMapWriting();

// The manifest's paths laid on the ground at height `ground`: open, run forward, at their
// travel speeds.
void AddManifestPaths(EScene& scene, const MissionManifest& manifest, float ground);

// The manifest's triggers: squares on the town's ground that report the objects, vehicles
// and persons inside them at every scan.
void AddManifestTriggers(EScene& scene, const MissionManifest& manifest);

// The manifest's waiting points as large landing stages on the water at height `ground`,
// enabled, each found by a click anywhere over it.
void AddManifestLandingStages(EScene& scene, const MissionManifest& manifest, float ground);

// Every fire of the object's prototype burning when the map starts: its saved fire states
// lit, and the fires already made for it alight.
void SetBurningAtStart(EGenericObject& object);

// A rectangle of a map's ground.
struct MapWaterRect {
    float x0, y0, x1, y1;
};

// The water under a bridge: an area below the deck, its top kUnderDeckClearance under it
// and kUnderDeckDepth deep. Boats judge water in the ground plane, so they pass under the
// street from one basin to the next; what stands or drives on the deck touches none of it
// and is not in the water (which reaches 10 over an area's top). Its terrain type lets
// walkers pass as well, so that the land either side of the bridge is one area.
inline constexpr float kUnderDeckClearance = 50, kUnderDeckDepth = 250;
inline constexpr const char* kUnderDeckTerrain = "Bridge Water";

// Water on a map whose floor is flat: a liquid named `name` over `surface` at the height
// `surfaceZ`, raising the ground under it so that what floats rests at its surface, and
// over each of `areas` a water area "<name>_<n>" of the terrain type `terrain`, from the
// ground up by `depth`, which boats and divers cross and in which persons swim or drown.
// The areas may leave out what crosses the water (bridges), the liquid covers them too;
// under each of `bridges` lies water "<name>_bridge_<n>" below the deck at `surfaceZ`,
// so that boats pass under it from one area to the next.
void AddMapWater(EScene& scene, const std::string& name, const MapWaterRect& surface, float surfaceZ,
                 const std::vector<MapWaterRect>& areas, float depth, const char* terrain,
                 const std::vector<MapWaterRect>& bridges = {});

} // namespace mediagen
