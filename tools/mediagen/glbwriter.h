#pragma once
// Models and animation sets as glTF binaries in engine space (z up, 50 units a metre):
// surfaces with their settings in extras and textures by name, triangle parts, a skin of
// uniquely named bones, animations (one sequence each, in order) and the collision box.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

struct GlbSurface {
    std::string name;
    std::string texture; // diffuse texture by name, or none
    float specularExponent = 0, specularMultiplier = 0;
    int transparencyType = 0, lightingMode = 2;
};

// Triangles of one surface. Per vertex: 3 positions, 3 normals, 2 texture coordinates and,
// for a skinned model, 4 bone indices and 4 weights.
struct GlbPart {
    int surface = -1;
    std::vector<float> positions, normals, uvs;
    std::vector<uint16_t> joints;
    std::vector<float> weights;
    std::vector<uint32_t> indices;
};

// Bones in order, parents first; the rest pose relative to the parent.
struct GlbBone {
    std::string name;
    int parent = -1;
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
};

// Keys of one bone: per key time a rotation (x, y, z, w) and/or a translation; either
// list may be empty.
struct GlbTrack {
    int bone = 0;
    std::vector<float> times, rotations, translations;
};

struct GlbAnimation {
    std::string name;
    std::vector<GlbTrack> tracks;
};

struct GlbModel {
    std::vector<GlbSurface> surfaces;
    std::vector<GlbPart> parts;
    std::vector<GlbBone> bones;
    std::vector<GlbAnimation> animations;
    bool hasCollisionBox = false;
    float collisionBox[6] = {}; // min x, y, z, max x, y, z
};

// The whole file; empty with a reason when the description does not hold together
// (array lengths, bone and surface indices, key counts).
std::vector<uint8_t> WriteGlb(const GlbModel& model, std::string& error);

} // namespace mediagen
