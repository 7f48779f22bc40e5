/*
 * Builds models from flat-shaded convex solids, each in one plain colour. A shape method lists the
 * corners of its faces and hands them to MeshKitEmitFaces, which has MeshKitSolid turn them
 * outwards and then appends vertices and triangles to the part kept for that colour. Finish pairs
 * parts and colours by index and returns them as a GlbModel with surfaces, bones and a collision
 * box. The colour also travels in the texture's file name: CollectColours reads it back from
 * finished models, and WriteColourTextures makes the images those names point to.
 */
#include "tools/mediagen/meshkit.h"

#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mediagen {
namespace {

struct MeshKitV3 {
    float x, y, z;
};

MeshKitV3 MeshKitSub(const float* a, const float* b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

MeshKitV3 MeshKitCross(MeshKitV3 a, MeshKitV3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One flat face of a convex solid: a fan over its corners in order around it.
struct MeshKitFace {
    // The normal comes from the first three corners alone, so they must not lie on one line, or
    // the whole face is dropped. The corners may run either way round.
    std::vector<std::array<float, 3>> corners;
};

constexpr float kMeshKitPi = 3.14159265f;

} // namespace

// CollectColours parses this name, so the two must change together. The mask keeps the number at
// six digits: 0x2A3E52 gives "Textures/Models/c_2A3E52.dds".
std::string MeshKit::TextureName(uint32_t colour) {
    char name[48];
    std::snprintf(name, sizeof name, "Textures/Models/c_%06X.dds", unsigned(colour & 0xFFFFFF));
    return name;
}

GlbPart& MeshKit::PartOf(uint32_t colour) {
    for (size_t i = 0; i < mColours.size(); ++i)
        if (mColours[i] == colour) return mParts[i];
    mColours.push_back(colour);
    mParts.emplace_back();
    // The surface number is the part's own index; Finish adds its surfaces in the same order, so
    // parts must not be reordered or removed in between.
    mParts.back().surface = int(mParts.size()) - 1;
    return mParts.back();
}

void MeshKit::Vertex(GlbPart& p, const float* v, const float* n, float u, float t, int bone) {
    p.positions.insert(p.positions.end(), v, v + 3);
    p.normals.insert(p.normals.end(), n, n + 3);
    p.uvs.insert(p.uvs.end(), {u, t});
    // Once the kit has bones, a vertex given no bone (-1) is tied wholly to bone 0. In a kit
    // without bones it gets no joints or weights.
    if (bone >= 0 || !bones.empty()) {
        p.joints.insert(p.joints.end(), {uint16_t(std::max(bone, 0)), 0, 0, 0});
        p.weights.insert(p.weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
}

namespace {

// Adds the solid's faces to the part, each turned outwards.
template <class Emit>
void MeshKitSolid(const std::vector<MeshKitFace>& faces, Emit emit) {
    // The mean of the corners lies inside a convex solid, however often faces share a corner, so
    // the way from it to a face's middle points outwards. A hollow or bent shape would break this
    // test.
    float centre[3] = {0, 0, 0};
    size_t count = 0;
    for (const MeshKitFace& f : faces)
        for (const auto& c : f.corners) {
            for (int k = 0; k < 3; ++k) centre[k] += c[size_t(k)];
            ++count;
        }
    for (float& c : centre) c /= float(std::max<size_t>(count, 1));
    for (const MeshKitFace& f : faces) {
        if (f.corners.size() < 3) continue;
        MeshKitV3 n = MeshKitCross(MeshKitSub(f.corners[1].data(), f.corners[0].data()),
                                   MeshKitSub(f.corners[2].data(), f.corners[0].data()));
        float mid[3] = {0, 0, 0};
        for (const auto& c : f.corners)
            for (int k = 0; k < 3; ++k) mid[k] += c[size_t(k)] / float(f.corners.size());
        const MeshKitV3 out = MeshKitSub(mid, centre);
        std::vector<std::array<float, 3>> corners = f.corners;
        // For the bottom of a box from 0 to 2 on every axis, the corners give the normal (0, 0,
        // 4), while the way out is (0, 0, -1). The product is -4, so the corners are reversed
        // along with the normal, which keeps the winding and the lighting in agreement.
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0) {
            std::reverse(corners.begin(), corners.end());
            n = {-n.x, -n.y, -n.z};
        }
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A face without area has no direction and would divide by zero. A wedge whose top shrinks
        // to an edge loses its top face here.
        if (length < 1e-9f) continue;
        const float normal[3] = {n.x / length, n.y / length, n.z / length};
        emit(corners, normal);
    }
}

} // namespace

namespace {

template <class Kit>
void MeshKitEmitFaces(Kit& kit, GlbPart& part, const std::vector<MeshKitFace>& faces, int bone,
                      void (Kit::*vertex)(GlbPart&, const float*, const float*, float, float, int)) {
    MeshKitSolid(faces, [&](const std::vector<std::array<float, 3>>& corners, const float* normal) {
        // Taken before the face's vertices are added, as the indices count from it. Faces share no
        // vertices, so each keeps its own flat normal: a box has 24 vertices and 36 indices.
        const uint32_t base = uint32_t(part.positions.size() / 3);
        for (size_t i = 0; i < corners.size(); ++i) {
            // The texture coordinates are spread round a circle, four corners landing at (1, 0.5),
            // (0.5, 1), (0, 0.5) and (0.5, 0). The textures are of one colour, so the layout does
            // not show.
            const float angle = 2 * kMeshKitPi * float(i) / float(corners.size());
            (kit.*vertex)(part, corners[i].data(), normal, 0.5f + 0.5f * std::cos(angle),
                          0.5f + 0.5f * std::sin(angle), bone);
        }
        for (uint32_t i = 1; i + 1 < corners.size(); ++i)
            part.indices.insert(part.indices.end(), {base, base + i, base + i + 1});
    });
}

} // namespace

void MeshKit::Box(uint32_t colour, float x0, float y0, float z0, float x1, float y1, float z1, int bone) {
    // Wedge sorts its x values but not the top's edge, so the larger one is passed. With x0 = 10
    // and x1 = 0, passing x1 would shrink the top to nothing.
    Wedge(colour, x0, y0, z0, x1, y1, z1, std::max(x0, x1), bone);
}

// topX1 is a position along x, not an inset: from x0 = -70 to x1 = 60 with topX1 = 30, the front
// leans back by 30. It should not lie below the smaller x, or the side faces cross themselves.
void MeshKit::Wedge(uint32_t colour, float x0, float y0, float z0, float x1, float y1, float z1, float topX1,
                    int bone) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (z0 > z1) std::swap(z0, z1);
    // Corners: bottom 0-3, top 4-7 (the top's front edge at topX1).
    const std::array<float, 3> c[8] = {{x0, y0, z0}, {x1, y0, z0},    {x1, y1, z0},    {x0, y1, z0},
                                       {x0, y0, z1}, {topX1, y0, z1}, {topX1, y1, z1}, {x0, y1, z1}};
    std::vector<MeshKitFace> faces = {
        {{c[0], c[1], c[2], c[3]}}, {{c[4], c[5], c[6], c[7]}}, {{c[0], c[1], c[5], c[4]}},
        {{c[3], c[2], c[6], c[7]}}, {{c[1], c[2], c[6], c[5]}}, {{c[0], c[3], c[7], c[4]}},
    };
    MeshKitEmitFaces(*this, PartOf(colour), faces, bone, &MeshKit::Vertex);
}

// The ridge runs along x, midway between y0 and y1; h is the rise above z0, so z0 = 600 and h = 70
// put it at 670. The solid is closed underneath and takes no bone.
void MeshKit::Gable(uint32_t colour, float x0, float y0, float x1, float y1, float z0, float h) {
    const float ym = (y0 + y1) / 2;
    const std::array<float, 3> a{x0, y0, z0}, b{x1, y0, z0}, c{x1, y1, z0}, d{x0, y1, z0}, e{x0, ym, z0 + h},
        f{x1, ym, z0 + h};
    std::vector<MeshKitFace> faces = {
        {{a, b, c, d}}, {{a, b, f, e}}, {{d, c, f, e}}, {{a, d, e}}, {{b, c, f}},
    };
    MeshKitEmitFaces(*this, PartOf(colour), faces, -1, &MeshKit::Vertex);
}

// The centre given is the middle of the length, so the solid reaches length / 2 either way along
// the axis. Any axis other than 'x' or 'y' means z. With fewer than three segments the caps are
// dropped as faces.
void MeshKit::Cylinder(uint32_t colour, char axis, float cx, float cy, float cz, float radius, float length,
                       int segments, int bone) {
    auto at = [&](float along, float angle) {
        const float u = radius * std::cos(angle), v = radius * std::sin(angle);
        if (axis == 'x') return std::array<float, 3>{cx + along, cy + u, cz + v};
        if (axis == 'y') return std::array<float, 3>{cx + u, cy + along, cz + v};
        return std::array<float, 3>{cx + u, cy + v, cz + along};
    };
    std::vector<MeshKitFace> faces;
    MeshKitFace capA, capB;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kMeshKitPi * float(i) / float(segments),
                    a1 = 2 * kMeshKitPi * float(i + 1) / float(segments);
        faces.push_back({{at(-length / 2, a0), at(length / 2, a0), at(length / 2, a1), at(-length / 2, a1)}});
        capA.corners.push_back(at(-length / 2, a0));
        capB.corners.push_back(at(length / 2, a0));
    }
    faces.push_back(capA);
    faces.push_back(capB);
    MeshKitEmitFaces(*this, PartOf(colour), faces, bone, &MeshKit::Vertex);
}

// Unlike the cylinder, it stands on z0 and rises to z0 + h, always along z.
void MeshKit::Cone(uint32_t colour, float cx, float cy, float z0, float radius, float h, int segments,
                   int bone) {
    std::vector<MeshKitFace> faces;
    MeshKitFace base;
    const std::array<float, 3> tip{cx, cy, z0 + h};
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kMeshKitPi * float(i) / float(segments),
                    a1 = 2 * kMeshKitPi * float(i + 1) / float(segments);
        const std::array<float, 3> p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), z0},
            p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), z0};
        faces.push_back({{p0, p1, tip}});
        base.corners.push_back(p0);
    }
    faces.push_back(base);
    MeshKitEmitFaces(*this, PartOf(colour), faces, bone, &MeshKit::Vertex);
}

// The box holds the three least values, then the three greatest. Positions lie flat as x, y, z, so
// i % 3 is the axis.
void MeshKit::Bounds(float (&box)[6]) const {
    for (int k = 0; k < 3; ++k) box[k] = 1e30f, box[k + 3] = -1e30f;
    for (const GlbPart& p : mParts)
        for (size_t i = 0; i < p.positions.size(); ++i) {
            box[i % 3] = std::min(box[i % 3], p.positions[i]);
            box[i % 3 + 3] = std::max(box[i % 3 + 3], p.positions[i]);
        }
    // Without parts the starting values of 1e30 would remain, so an empty kit gets a box of zeros.
    if (mParts.empty())
        for (float& f : box) f = 0;
}

GlbModel MeshKit::Finish() const {
    float box[6];
    Bounds(box);
    return Finish(box);
}

// The given box is used as the collision box unchecked, so it may differ from the mesh's bounds.
// The kit is only copied from and can be added to and finished again.
GlbModel MeshKit::Finish(const float (&box)[6]) const {
    GlbModel m;
    for (size_t i = 0; i < mParts.size(); ++i) {
        GlbSurface s;
        char name[16];
        std::snprintf(name, sizeof name, "c_%06X", unsigned(mColours[i] & 0xFFFFFF));
        s.name = name;
        s.texture = TextureName(mColours[i]);
        s.specularExponent = 12;
        s.specularMultiplier = 0.3f;
        m.surfaces.push_back(s);
    }
    m.parts = mParts;
    m.bones = bones;
    // A part tied to no bone of a skinned model follows the first bone.
    if (!bones.empty())
        for (GlbPart& p : m.parts)
            if (p.joints.size() != p.positions.size() / 3 * 4) {
                // This replaces the joints of the whole part: if bones were added to the kit after
                // some of its vertices, the later vertices lose their bone too.
                p.joints.assign(p.positions.size() / 3 * 4, 0);
                p.weights.assign(p.positions.size() / 3 * 4, 0);
                for (size_t i = 0; i < p.weights.size(); i += 4) p.weights[i] = 1;
            }
    m.hasCollisionBox = true;
    std::copy(box, box + 6, m.collisionBox);
    return m;
}

void CollectColours(const GlbModel& model, std::set<uint32_t>& colours) {
    for (const GlbSurface& s : model.surfaces) {
        // The last "c_" is sought so that one in a folder's name does no harm, and the number ends
        // at the dot of ".dds". Textures without the mark are passed over.
        const size_t at = s.texture.rfind("c_");
        if (at == std::string::npos) continue;
        colours.insert(uint32_t(std::strtoul(s.texture.c_str() + at + 2, nullptr, 16)));
    }
}

// The caller keeps `written` between calls, so a colour shared by several models is written once.
// A colour is entered before its file is written and stays entered if that fails, which ends the
// call.
bool WriteColourTextures(MediaOut& out, const std::set<uint32_t>& colours, std::set<uint32_t>& written) {
    for (uint32_t c : colours) {
        if (!written.insert(c).second) continue;
        Image img(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* p = img.At(x, y);
                p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
            }
        if (!out.Write(MeshKit::TextureName(c), WriteDds(img, DdsFormat::Bgra8))) return false;
    }
    return true;
}

} // namespace mediagen
