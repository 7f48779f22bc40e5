#pragma once
// Models put together from primitives (boxes, cylinders, cones, wedges and gable prisms)
// in engine space: x forward, y left, z up, 50 units a metre. Each colour is one surface
// whose texture is a small flat picture of that colour ("Textures/Models/c_RRGGBB.dds"),
// so that the models need no texture of their own. A part may be tied to one bone
// (rigid skinning).

#include "tools/mediagen/glbwriter.h"

#include <cstdint>
#include <set>
#include <string>

namespace mediagen {

class MediaOut;

class MeshKit {
public:
    // Colours as 0xRRGGBB.
    void Box(uint32_t colour, float x0, float y0, float z0, float x1, float y1, float z1, int bone = -1);
    // A cylinder along the axis ('x', 'y' or 'z') around the centre, of the length.
    void Cylinder(uint32_t colour, char axis, float cx, float cy, float cz, float radius, float length,
                  int segments = 12, int bone = -1);
    // A cone standing on z0 with its tip height h above.
    void Cone(uint32_t colour, float cx, float cy, float z0, float radius, float h, int segments = 10,
              int bone = -1);
    // A box whose top face is shortened at the front (+x) to topX1: a bonnet or windscreen.
    void Wedge(uint32_t colour, float x0, float y0, float z0, float x1, float y1, float z1, float topX1,
               int bone = -1);
    // A gable roof over the rectangle at z0, the ridge along x at height h above.
    void Gable(uint32_t colour, float x0, float y0, float x1, float y1, float z0, float h);

    // The model with the collision box of everything added (or the given one).
    GlbModel Finish() const;
    GlbModel Finish(const float (&box)[6]) const;
    bool Empty() const { return mParts.empty(); }
    // The bounds of everything added: min x, y, z, max x, y, z.
    void Bounds(float (&box)[6]) const;
    // The skeleton of a skinned model (parts name bones by index).
    std::vector<GlbBone> bones;

    // The surface texture name of a colour.
    static std::string TextureName(uint32_t colour);

public:
    // Used by the face emitter.
    void Vertex(GlbPart& p, const float* v, const float* n, float u, float t, int bone);

private:
    GlbPart& PartOf(uint32_t colour);
    std::vector<uint32_t> mColours;
    std::vector<GlbPart> mParts;
};

// Writes the flat pictures of every colour the kit's models used that are not written
// yet (the set remembers what was written).
bool WriteColourTextures(MediaOut& out, const std::set<uint32_t>& colours, std::set<uint32_t>& written);

// Every colour used by the model's surfaces, from their texture names.
void CollectColours(const GlbModel& model, std::set<uint32_t>& colours);

} // namespace mediagen
