#pragma once
// Helpers of the map-marker tests (paths, streets, virtual objects, ambient polygons): a
// scene over a temporary modification with a small terrain table, and the stored forms
// of one actor through a scratch file.

#include "../scene/scenefixture.h"
#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/actor.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include "shapetestutil.h"

#include <cmath>
#include <string>
#include <vector>

namespace markertest {

using shapetest::LastConsoleLine;
using shapetest::ReadFileBytes;
using shapetest::TempDir;
using shapetest::WidePath;
using shapetest::WriteFileBytes;

// The terrain types the tests name: the default one, a water one, a virtual floor.
inline const char* kTerrainXml = R"(<terrains>
  <terrain name="Freely accessible"><car value="1"/><civilian value="1"/></terrain>
  <terrain name="Canal"><car value="0"/><boat value="1"/></terrain>
  <terrain name="Roof"><car value="0"/><virtualfloor value="1"/></terrain>
  <terrain name="Road Block"><car value="0.5"/></terrain>
</terrains>)";

// A scene with the terrain table loaded and the route finder emptied.
class MarkerScene {
public:
    MarkerScene() {
        std::string utf16 = "\xFF\xFE";
        for (const char* c = kTerrainXml; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        mod.Write("Specs/terrain.xml", utf16);
        GetTerrainTypes()->Load();
        ERouteFinder::Get().Clear();
        ERouteFinder::Get().SetLeftHandTraffic(false);
        GetConsole()->Clear();
    }
    ~MarkerScene() {
        ERouteFinder::Get().SetLeftHandTraffic(false);
        GetTerrainTypes()->Clear();
    }
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
};

// Gives a game object the box min-max and the bounding sphere around it (its position is
// the sphere's centre).
inline void PlaceInBox(EGenericObject& object, const VisVector_cl& min, const VisVector_cl& max) {
    // In place of whatever box the object's model gave it on entering the scene.
    object.ResetBoundingBox();
    object.ExtendBoundingBox(min, max);
    const VisVector_cl size = max - min;
    object.SetBoundingSphere((min + max) * 0.5f, 0.5f * size.GetLength(),
                             0.5f * std::sqrt(size.x * size.x + size.y * size.y), size.z);
}

// The actor's map chunk bytes; empty when writing failed.
inline std::vector<uint8_t> WriteChunk(Actor& actor, const TempDir& dir) {
    const std::string path = dir.File("chunk.bin");
    BLFile* file = BLFileSystem::Open(WidePath(path), BLFM_WRITE);
    if (!file) return {};
    const bool ok = actor.WriteMapChunk(file);
    BLFileSystem::Close(&file);
    return ok ? ReadFileBytes(path) : std::vector<uint8_t>();
}

inline bool ReadChunk(const std::vector<uint8_t>& bytes, Actor& actor, const TempDir& dir) {
    const std::string path = dir.File("chunk.bin");
    WriteFileBytes(path, bytes);
    BLFile* file = BLFileSystem::Open(WidePath(path), BLFM_READ);
    if (!file) return false;
    const bool ok = actor.ReadMapChunk(file);
    BLFileSystem::Close(&file);
    return ok;
}

// Writes the actor's save form into an archive file; cut removes that many bytes from
// its end.
inline std::string WriteSave(Actor& actor, const TempDir& dir, size_t cut = 0) {
    const std::string path = dir.File("save.bin");
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) return {};
        out.SetVersion(291);
        actor.SerializeTo(out);
    }
    if (cut) {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
        WriteFileBytes(path, bytes);
    }
    return path;
}

inline bool ReadSave(const std::string& path, Actor& actor) {
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    in.SetVersion(291);
    return actor.SerializeFrom(in);
}

// The bytes the actor part of a chunk takes for the name given (newest form).
inline size_t ActorPartSize(const char16_t* name) {
    size_t n = 0;
    while (name[n]) ++n;
    return 4 + 4 + 4 + 4 + 2 * (n + 1) + 24;
}

} // namespace markertest
