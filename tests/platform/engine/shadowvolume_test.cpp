// Shadow volumes on small meshes: which edges bound the lit side, and whether the volume
// (pushed out a finite way instead of to infinity) is a closed, outward-facing solid.

#include "platform/engine/vshadowvolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Mesh {
    std::vector<VisVector_cl> positions;
    std::vector<uint32_t> indices;
};

// A cube of side 2 about the origin, four corners of its own per face (as a model with
// flat normals stores it), faces counter-clockwise from outside.
Mesh SplitCube() {
    Mesh m;
    auto face = [&m](VisVector_cl c, VisVector_cl u, VisVector_cl v) {
        const uint32_t b = uint32_t(m.positions.size());
        for (VisVector_cl p : {c - u - v, c + u - v, c + u + v, c - u + v}) m.positions.push_back(p);
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(b + k);
    };
    // u x v points outwards.
    face({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return m;
}

// A lone square in z = 0 facing up.
Mesh Square() {
    return {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}};
}

VisShadowVolume_cl Build(const Mesh& m, VisVector_cl light, bool directional) {
    VisShadowVolume_cl v;
    v.SetLight(light, directional);
    v.AddMesh(m.positions.data(), int(m.positions.size()), m.indices.data(), int(m.indices.size()));
    return v;
}

// The volume's triangles with its far vertices pushed `far` along their direction.
std::vector<VisVector_cl> Finite(const VisShadowVolume_cl& v, float far) {
    std::vector<VisVector_cl> out;
    std::vector<VisRenderVertex_t> all = v.GetNearCapVertices();
    all.insert(all.end(), v.GetVertices().begin(), v.GetVertices().end());
    for (const VisRenderVertex_t& r : all) {
        VisVector_cl p(r.pos[0], r.pos[1], r.pos[2]);
        if (r.uv0[0] > 0.5f) p += VisVector_cl(r.normal[0], r.normal[1], r.normal[2]).GetNormalized() * far;
        out.push_back(p);
    }
    return out;
}

using Key = std::tuple<float, float, float, float, float, float>;
Key EdgeKey(const VisVector_cl& a, const VisVector_cl& b) {
    return {a.x, a.y, a.z, b.x, b.y, b.z};
}

TEST(ShadowVolume, SilhouetteIsTheRimOfTheLitFaces) {
    struct Case {
        const char* name;
        VisVector_cl light;
        bool directional;
        int lit, edges;
        // A coordinate every silhouette corner shares (axis, value), or axis -1.
        int axis;
        float value;
    } cases[] = {
        {"point above", {0, 0, 10}, false, 2, 4, 2, 1.0f},
        {"point off a corner", {10, 10, 10}, false, 6, 6, -1, 0},
        {"sun straight down", {0, 0, -1}, true, 2, 4, 2, 1.0f},
        {"sun along -x", {-1, 0, 0}, true, 2, 4, 0, 1.0f},
        {"sun off an edge", {-1, 0, -1}, true, 4, 6, 1, 0},
        {"point inside", {0, 0, 0}, false, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisShadowVolume_cl v = Build(SplitCube(), c.light, c.directional);
        EXPECT_EQ(v.GetLitTriangleCount(), c.lit);
        const auto& edges = v.GetSilhouetteEdges();
        ASSERT_EQ(int(edges.size()), c.edges);
        // The rim is one loop: every corner starts one edge and ends one.
        std::map<std::tuple<float, float, float>, int> starts, ends;
        for (const auto& e : edges) {
            ++starts[{e.from.x, e.from.y, e.from.z}];
            ++ends[{e.to.x, e.to.y, e.to.z}];
        }
        EXPECT_EQ(starts, ends);
        for (const auto& [corner, n] : starts) EXPECT_EQ(n, 1);
        if (c.axis == 1) {
            // "Off an edge": the rim runs round the lit +x and +z faces, so no corner
            // lies on the edge between them (x = 1, z = 1) other than its two ends.
            for (const auto& e : edges)
                EXPECT_FALSE(e.from.x == 1 && e.from.z == 1 && e.to.x == 1 && e.to.z == 1);
        } else if (c.axis >= 0) {
            for (const auto& e : edges) {
                EXPECT_EQ(e.from[c.axis], c.value);
                EXPECT_EQ(e.to[c.axis], c.value);
            }
        }
    }
}

TEST(ShadowVolume, PointLightVolumeIsClosedAndFacesOutwards) {
    struct Case {
        const char* name;
        Mesh mesh;
        VisVector_cl light;
    } cases[] = {
        {"cube lit from above", SplitCube(), {0, 0, 10}},
        {"cube lit off a corner", SplitCube(), {7, -9, 4}},
        {"open square lit from above", Square(), {0.3f, 0.2f, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisShadowVolume_cl v = Build(c.mesh, c.light, false);
        const std::vector<VisVector_cl> t = Finite(v, 100);
        ASSERT_FALSE(t.empty());
        ASSERT_EQ(t.size() % 3, 0u);
        // Closed: each directed edge is met once the other way round.
        std::map<Key, int> count;
        double volume = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                const VisVector_cl &a = t[i + size_t(k)], &b = t[i + size_t((k + 1) % 3)];
                ++count[EdgeKey(a, b)];
                --count[EdgeKey(b, a)];
            }
            volume += double(t[i].Dot(t[i + 1].Cross(t[i + 2]))) / 6.0;
        }
        for (const auto& [edge, n] : count) EXPECT_EQ(n, 0);
        EXPECT_GT(volume, 1.0) << "outward faces give a positive volume";
        // Pushed away from the light, never towards it.
        std::vector<VisRenderVertex_t> all = v.GetNearCapVertices();
        all.insert(all.end(), v.GetVertices().begin(), v.GetVertices().end());
        for (const VisRenderVertex_t& r : all) {
            const VisVector_cl p(r.pos[0], r.pos[1], r.pos[2]), d(r.normal[0], r.normal[1], r.normal[2]);
            EXPECT_GT(d.Dot(p - c.light), 0.0f);
        }
    }
}

TEST(ShadowVolume, BackFacingOrBrokenTrianglesThrowNothing) {
    // The square seen from below keeps no light from anything.
    const VisShadowVolume_cl below = Build(Square(), {0, 0, -5}, false);
    EXPECT_TRUE(below.GetVertices().empty());
    EXPECT_TRUE(below.GetNearCapVertices().empty());
    // Indices past the corners and triangles folded to a line are skipped.
    Mesh m = Square();
    m.indices.insert(m.indices.end(), {0, 1, 99, 2, 2, 3});
    const VisShadowVolume_cl v = Build(m, {0, 0, 5}, false);
    EXPECT_EQ(v.GetLitTriangleCount(), 2);
    EXPECT_EQ(v.GetSilhouetteEdges().size(), 4u);
    // Meshes add up; clearing forgets them.
    VisShadowVolume_cl two;
    two.SetLight({0, 0, 5}, false);
    for (int i = 0; i < 2; ++i) {
        const Mesh s = Square();
        two.AddMesh(s.positions.data(), 4, s.indices.data(), 6);
    }
    EXPECT_EQ(two.GetVertices().size(), 2 * v.GetVertices().size());
    EXPECT_EQ(two.GetNearCapVertices().size(), 2 * v.GetNearCapVertices().size());
    two.Clear();
    EXPECT_TRUE(two.GetVertices().empty());
    EXPECT_TRUE(two.GetNearCapVertices().empty());
    EXPECT_TRUE(two.GetSilhouetteEdges().empty());
}

} // namespace
