// Water surfaces: their meshes (areas with a fading border ring, rivers five vertices
// across), coverage, the scene grid's entry, settings and clamps, the technique and its
// per-frame constants, and the map and save forms.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameVariables.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Replaces the outline behind the liquid's back: only mPoints changes, so the mesh, box and grid
// entry stay as they were until Rebuild or a setter that rebuilds runs.
void SetPoints(ELiquid& liquid, const std::vector<std::pair<float, float>>& points, float z = 0.0f) {
    liquid.mPoints.Clear();
    for (auto [x, y] : points) liquid.mPoints.AddPoint(x, y, z, false);
}

// Copies vertex i out of the raw bytes of the mesh buffer. The copy avoids reading the byte array
// through a pointer of another type. There is no bounds check, so i must be below the vertex
// count; callers assert the count first or loop up to it.
ELiquidVertex LiquidVertexAt(const ELiquid& liquid, int i) {
    ELiquidVertex v;
    std::memcpy(&v, liquid.GetMeshBuffer()->GetVertexData() + i * ELiquid::kVertexBytes, sizeof v);
    return v;
}

// Twice the signed area of a triangle seen from above (> 0: counter-clockwise).
float Winding(const ELiquidVertex& a, const ELiquidVertex& b, const ELiquidVertex& c) {
    // The z part of the cross product of the edges ab and ac. For (0, 0), (1000, 0), (1000, 1000)
    // it is 1000 x 1000 - 0 x 1000 = 1,000,000, so positive; swapping two corners flips the sign.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Counter-clockwise from above. The tests compare vertex numbers and signs with this order, so a
// changed order or size breaks their expected values.
const std::vector<std::pair<float, float>> kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

TEST(ELiquidMesh, VertexAndTriangleCountsByKindAndBorder) {
    // An area of n points has n - 2 interior triangles and two per edge for the border: the square
    // gives 2 + 4 x 2 = 10 triangles, 30 vertices. A river segment is four quads wide with a
    // border and two without: three points make two segments, so 2 x 4 x 2 = 16 triangles or 8. A
    // river of one point or an area of two has nothing to draw and must end up with an empty
    // buffer, not fail.
    const struct {
        int kind;
        std::vector<std::pair<float, float>> points;
        float border;
        int vertices, triangles;
    } cases[] = {
        {0, kSquare, 50.0f, 30, 10},
        {0, kSquare, 0.0f, 6, 2},
        {1, {{0, 0}, {1000, 0}, {2000, 500}}, 50.0f, 48, 16},
        {1, {{0, 0}, {1000, 0}, {2000, 500}}, 0.0f, 24, 8},
        {1, {{0, 0}}, 50.0f, 0, 0},
        {0, {{0, 0}, {1000, 0}}, 50.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << ", " << c.points.size() << " points, border " << c.border);
        ELiquid liquid;
        liquid.SetKind(c.kind);
        SetPoints(liquid, c.points);
        // Written to the field directly, so nothing is rebuilt here; the Rebuild below takes up
        // kind, points and border together.
        liquid.mBorderWidth = c.border;
        liquid.Rebuild();
        EXPECT_EQ(liquid.GetMeshBuffer()->GetVertexCount(), c.vertices);
        EXPECT_EQ(liquid.GetMeshBuffer()->GetCalcPrimitiveCount(), c.triangles);
        // The points lie at z = 0, so the 10 is the lift of the surface above its outline. Cases
        // without vertices skip the loop.
        for (int i = 0; i < c.vertices; ++i) EXPECT_EQ(LiquidVertexAt(liquid, i).z, 10.0f) << i;
    }
}

TEST(ELiquidMesh, OpacityScalesInnerAlphaAndBordersFadeToZero) {
    // The factor is clamped to 0..1 before it is stored, and the alpha is 255 x factor cut to a
    // whole number: 0.5 gives 127.5 and so 127, not 128.
    const struct {
        float factor, stored;
        uint8_t inner;
    } cases[] = {{1.0f, 1.0f, 255}, {0.5f, 0.5f, 127}, {-0.5f, 0.0f, 0}, {2.0f, 1.0f, 255}};
    for (const auto& c : cases) {
        ELiquid liquid;
        SetPoints(liquid, kSquare);
        // No Rebuild is called in this test: on an activated liquid SetFactor builds the mesh
        // itself, which is why the 30 vertices asserted below exist.
        liquid.SetFactor(c.factor);
        EXPECT_EQ(liquid.GetFactor(), c.stored) << c.factor;
        ASSERT_EQ(liquid.GetVertexCount(), 30);
        // Vertices 0 to 5 are the two interior triangles of the square; the border quads start at
        // 6.
        EXPECT_EQ(LiquidVertexAt(liquid, 0).a, c.inner) << "interior " << c.factor;
        // Each border quad: inner, outer, inner, outer, outer, inner (counter-clockwise).
        EXPECT_EQ(LiquidVertexAt(liquid, 6).a, c.inner) << c.factor;
        EXPECT_EQ(LiquidVertexAt(liquid, 7).a, 0) << c.factor;
    }
}

TEST(ELiquidMesh, ADeactivatedLiquidStoresTheFactorWithoutRebuilding) {
    ELiquid liquid;
    SetPoints(liquid, kSquare);
    liquid.Rebuild();
    // From here on the factor and the mesh may disagree: the setter stores 0.5 while the vertices
    // still carry the alpha of 1.0. Activating again has to rebuild, or the water would come back
    // with its old opacity.
    liquid.SetActivated(false);
    liquid.SetFactor(0.5f);
    EXPECT_EQ(liquid.GetFactor(), 0.5f);
    EXPECT_EQ(LiquidVertexAt(liquid, 0).a, 255) << "the last vertices stay";
    liquid.SetActivated(true);
    EXPECT_EQ(LiquidVertexAt(liquid, 0).a, 127);
}

TEST(ELiquidMesh, StraightRiverSectionsRunAcrossFromLeftToRight) {
    ELiquid liquid;
    liquid.SetKind(1);
    // The length equals the distance over which the texture repeats once, so v runs from exactly 0
    // to 1 along this one segment.
    SetPoints(liquid, {{0, 0}, {2048, 0}});
    liquid.Rebuild();
    // One segment of four quads with six vertices each.
    ASSERT_EQ(liquid.GetVertexCount(), 24);
    // First quad: A0, A1, B0, then A1, B1, B0 (sections at x = 0 and x = 2048).
    const ELiquidVertex a0 = LiquidVertexAt(liquid, 0), b0 = LiquidVertexAt(liquid, 2);
    // The default width of 150 and border of 50 put the outer vertex 200 from the line. With the
    // side vector pointing to -y, the left edge of a river running along +x lies at y = +200.
    EXPECT_FLOAT_EQ(a0.y, 200.0f) << "the side vector is (0, -1, 0)";
    // Across the river u follows the distance from the centre line at the same scale as v: 200 /
    // 2048 = 0.09765625, negative on the left and positive on the right.
    EXPECT_FLOAT_EQ(a0.u, -0.09765625f);
    EXPECT_EQ(a0.a, 0) << "outer vertices carry the border colour";
    EXPECT_EQ(a0.v, 0.0f);
    EXPECT_EQ(b0.x, 2048.0f);
    EXPECT_FLOAT_EQ(b0.v, 1.0f) << "v grows by one per 2048 units";
    // Last quad: its A(k + 1) is the section's last vertex.
    const ELiquidVertex last = LiquidVertexAt(liquid, 19);
    EXPECT_FLOAT_EQ(last.y, -200.0f);
    EXPECT_FLOAT_EQ(last.u, 0.09765625f);
    EXPECT_EQ(last.a, 0);
    // One step in from the outer edge is the edge of the full width, 150 from the line, where the
    // water has its whole alpha again.
    EXPECT_FLOAT_EQ(LiquidVertexAt(liquid, 1).y, 150.0f);
    EXPECT_EQ(LiquidVertexAt(liquid, 1).a, 255);
    EXPECT_FLOAT_EQ(LiquidVertexAt(liquid, 0).nz, 1.0f);
    EXPECT_FLOAT_EQ(liquid.mBoxMin.y, -200.0f);
    // The box reaches past the river's end by width plus border, 2048 + 200, although the mesh
    // itself stops at x = 2048.
    EXPECT_FLOAT_EQ(liquid.mBoxMax.x, 2248.0f);
}

TEST(ELiquidMesh, JointsShareOneSectionAlongTheNextSegment) {
    ELiquid liquid;
    liquid.SetKind(1);
    // Without a border a segment has two quads, 12 vertices, so the second segment begins at
    // vertex 12.
    liquid.mBorderWidth = 0.0f;
    SetPoints(liquid, {{0, 0}, {1000, 0}, {1000, 1000}});
    liquid.Rebuild();
    ASSERT_EQ(liquid.GetVertexCount(), 24);
    // Segment 0's far section (B) uses the next segment's direction (+y): side (1, 0).
    const ELiquidVertex b = LiquidVertexAt(liquid, 2);     // B(1) of the first quad
    const ELiquidVertex next = LiquidVertexAt(liquid, 12); // A(1) of segment 1's first quad
    // The left edge lies at the joint minus side x width: 1000 - 1 x 150 = 850. Had segment 0 used
    // its own direction, the vertex would sit at (1000, 150) and leave a gap to the next segment.
    EXPECT_FLOAT_EQ(b.x, 1000.0f - 150.0f);
    EXPECT_FLOAT_EQ(b.y, 0.0f);
    // Compared exactly, not within a tolerance: both segments must take the joint from the same
    // calculation, since even a tiny difference could show as a crack in the water. Equal v keeps
    // the texture running on without a jump.
    EXPECT_EQ(b.x, next.x);
    EXPECT_EQ(b.y, next.y);
    EXPECT_EQ(b.v, next.v);
}

TEST(ELiquidMesh, ClockwiseOutlinesGetTheSameOutwardRingWoundLikeTheInterior) {
    // Builds the outline, checks that each triangle faces up, and returns the distinct corners of
    // the outer border ring in sorted order, so that rings from differently ordered outlines can
    // be compared directly.
    auto ring = [](const std::vector<std::pair<float, float>>& points) {
        ELiquid liquid;
        SetPoints(liquid, points);
        liquid.Rebuild();
        std::vector<std::pair<float, float>> outer;
        const int n = liquid.GetVertexCount();
        for (int t = 0; t < n / 3; ++t) {
            const ELiquidVertex a = LiquidVertexAt(liquid, t * 3), b = LiquidVertexAt(liquid, t * 3 + 1),
                                c = LiquidVertexAt(liquid, t * 3 + 2);
            EXPECT_GT(Winding(a, b, c), 0.0f) << "triangle " << t;
        }
        // Skips the two interior triangles. In the border an alpha of 0 marks the outer vertices,
        // since the inner ones have the full 255 at the default opacity.
        for (int i = 6; i < n; ++i)
            if (LiquidVertexAt(liquid, i).a == 0)
                outer.emplace_back(LiquidVertexAt(liquid, i).x, LiquidVertexAt(liquid, i).y);
        // Neighbouring quads and the two triangles of a quad repeat the same corners. Sorting
        // brings the copies together so that unique can drop them, which leaves four only if the
        // copies are equal to the last bit.
        std::sort(outer.begin(), outer.end());
        outer.erase(std::unique(outer.begin(), outer.end()), outer.end());
        return outer;
    };
    // The same four corners listed clockwise. A normal taken from the edge direction alone would
    // now point inwards, and the ring would fall inside the water.
    std::vector<std::pair<float, float>> reversed(kSquare.rbegin(), kSquare.rend());
    const auto ccw = ring(kSquare);
    const auto cw = ring(reversed);
    ASSERT_EQ(ccw.size(), 4u);
    EXPECT_EQ(ccw, cw);
    // The corner (0, 0) moves out along the bisector by the border width.
    const float d = 50.0f / std::sqrt(2.0f);
    // The corner moves 50 in total along the diagonal, so 50 / 1.414 = 35.36 on each axis. A
    // mitred corner would move 50 on each axis instead. Sorting puts this corner first.
    EXPECT_NEAR(ccw[0].first, -d, 1e-3f);
    EXPECT_NEAR(ccw[0].second, -d, 1e-3f);
}

TEST(ELiquidMesh, DegenerateOutlinesWriteNoNaN) {
    // Repeated points and a zero-length river segment: normals stay zero, never NaN.
    const struct {
        int kind;
        std::vector<std::pair<float, float>> points;
    } cases[] = {
        {1, {{0, 0}, {0, 0}, {500, 0}}},
        {1, {{100, 100}, {100, 100}}},
        {0, {{0, 0}, {0, 0}, {0, 0}, {1000, 0}, {1000, 1000}}},
    };
    for (const auto& c : cases) {
        ELiquid liquid;
        liquid.SetKind(c.kind);
        SetPoints(liquid, c.points);
        liquid.Rebuild();
        for (int i = 0; i < liquid.GetVertexCount(); ++i) {
            const ELiquidVertex v = LiquidVertexAt(liquid, i);
            // Position, texture coordinates, tangent and normal are checked together, because a
            // single bad direction can spread into several of them.
            for (float f : {v.x, v.y, v.z, v.u, v.v, v.tx, v.ty, v.tz, v.nx, v.ny, v.nz})
                ASSERT_TRUE(std::isfinite(f)) << "vertex " << i;
        }
    }
}

// A wavy closed outline of n points around a 6000-unit circle.
std::vector<std::pair<float, float>> WavyCircle(int n) {
    std::vector<std::pair<float, float>> points;
    // The loop stops before the full turn, so the first point is not repeated as a last one; the
    // outline is closed by its users. The radius swings between 5700 and 6300, seven times around,
    // and point 0 is (6000, 0).
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        const float r = 6000.0f + 300.0f * std::sin(a * 7.0f);
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

TEST(ELiquidMesh, AHugeOutlineBuildsQuicklyWithoutNaN) {
    // 50,000 points: no interior ear clipping (its cost grows with the cube of the
    // points), the border ring alone, built and filed in the grid in moments.
    scenetest::ScopedScene scene;
    // Well above the size up to which the interior is filled; the pond below has 1000 points,
    // which is still filled.
    const int n = 50000;
    ELiquid lake;
    SetPoints(lake, WavyCircle(n));
    // The thread's own processor time, so that a machine busy with other work does not
    // count; clipping ears over the whole outline would take hours.
    auto cpuSeconds = [] {
        // clock_gettime with the thread clock is a POSIX call; time the thread spends waiting is
        // left out of it.
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = cpuSeconds();
    lake.Rebuild();
    const double seconds = cpuSeconds() - start;
    EXPECT_LT(seconds, 10.0) << "sanitised debug build; a release build takes a fraction";
    // 300,000 vertices, all of them border. A filled interior would add 3 x 49,998 more.
    ASSERT_EQ(lake.GetVertexCount(), 6 * n) << "two border triangles per point";
    for (int i = 0; i < lake.GetVertexCount(); ++i) {
        const ELiquidVertex v = LiquidVertexAt(lake, i);
        for (float f : {v.x, v.y, v.z, v.u, v.v, v.tx, v.ty, v.tz, v.nx, v.ny, v.nz})
            ASSERT_TRUE(std::isfinite(f)) << "vertex " << i;
    }
    // (6000, 0) is the first point of the outline, so the grid cells there must know the lake
    // although its interior has no triangles.
    EXPECT_TRUE(scene->GetGrid().FindActorsInSquare(6000, 0, 0, 100, kActorLiquid)) << "filed in the grid";

    // At the bound the outline is still filled.
    ELiquid pond;
    SetPoints(pond, WavyCircle(1000));
    // Without a border only the interior is counted: 1000 points give 998 triangles.
    pond.SetBorderWidth(0.0f);
    pond.Rebuild();
    EXPECT_EQ(pond.GetVertexCount(), 3 * 998);
}

TEST(ELiquidCoverage, RiversReachWidthPlusMarginAreasOnlyTheirOutline) {
    ELiquid river;
    river.SetKind(1);
    // The points are set after the kind and no Rebuild follows, so the coverage test has to work
    // from the points, not from mesh vertices.
    SetPoints(river, {{0, 0}, {2000, 0}, {4000, 0}});
    // The reach is the width of 150 plus a margin of 64, so 214: 213.9 is in and 220 is out. It is
    // a distance to the line, so it also extends past the ends: (-150, 0) is covered and (-250, 0)
    // is not.
    const struct {
        float x, y;
        bool covered;
    } riverCases[] = {{1000, 200, true},  {1000, 213.9f, true}, {1000, 220, false},
                      {3000, -200, true}, {-150, 0, true},      {-250, 0, false}};
    for (const auto& c : riverCases) EXPECT_EQ(river.CoversPoint(c.x, c.y), c.covered) << c.x << ", " << c.y;

    ELiquid area;
    SetPoints(area, kSquare);
    area.mWidth = 5000.0f;
    EXPECT_TRUE(area.CoversPoint(500, 500));
    // The point is 10 outside the edge, where the fading ring is still drawn, yet it does not
    // count as covered: an area's coverage ends at its outline.
    EXPECT_FALSE(area.CoversPoint(1010, 500)) << "width and margin mean nothing to areas";
    ELiquid empty;
    empty.SetKind(1);
    // A river without points has no segment to measure from and must answer no.
    EXPECT_FALSE(empty.CoversPoint(0, 0));
}

TEST(ELiquidGrid, CoveredCellsListTheRiverAndRiseToItsSurface) {
    scenetest::ScopedScene scene;
    ESceneGrid& grid = scene->GetGrid();
    // Gives the nodes their heights without any water first, so that a value of 50 afterwards can
    // only come from the river.
    grid.RecomputeHeightsInCells(0, 0, ESceneGrid::W, ESceneGrid::W);
    ELiquid river;
    river.SetKind(1);
    river.mBorderWidth = 0.0f;
    SetPoints(river, {{0, 0}, {2000, 0}}, 40.0f);
    river.Rebuild();
    // The surface is the outline's z of 40 plus the lift of 10. The node at 128 is beyond the
    // width of 150 only on neither side; the reach of 214 includes both y = 128 and y = -128.
    EXPECT_EQ(grid.GetNodeAt(1000, 128).surfaceHeight, 50.0f);
    EXPECT_EQ(grid.GetNodeAt(1000, -128).surfaceHeight, 50.0f);
    EXPECT_NE(grid.GetNodeAt(1000, 256).surfaceHeight, 50.0f) << "256 lies beyond 150 + 64";
    ASSERT_TRUE(grid.FindActorsInSquare(1000, 0, 0, 10, kActorLiquid));
    // The river is listed in several cells, but a search must report it once.
    EXPECT_EQ(grid.GetResultCount(), 1);

    river.SetVisible(false);
    EXPECT_FALSE(grid.FindActorsInSquare(1000, 0, 0, 10, kActorLiquid)) << "hidden: out of the grid";
    river.SetVisible(true);
    EXPECT_TRUE(grid.FindActorsInSquare(1000, 0, 0, 10, kActorLiquid));
    river.SetActivated(false);
    EXPECT_FALSE(grid.FindActorsInSquare(1000, 0, 0, 10, kActorLiquid));
    // Deactivating also hides the liquid. Showing it again sets only one of two conditions: the
    // grid lists a liquid while it is both activated and visible.
    EXPECT_FALSE(river.IsVisible());
    river.SetVisible(true);
    EXPECT_FALSE(grid.FindActorsInSquare(1000, 0, 0, 10, kActorLiquid)) << "shown but not activated";

    // A river of one point covers no segment, so even a search reaching 300 around the point finds
    // nothing.
    ELiquid dot;
    dot.SetKind(1);
    SetPoints(dot, {{5000, 5000}});
    dot.Rebuild();
    EXPECT_FALSE(grid.FindActorsInSquare(5000, 5000, 0, 300, kActorLiquid));
}

TEST(ELiquidGrid, AnAreaRaisesExactlyTheNodesItsOutlineHolds) {
    // A notched outline whose corners and edges lie on node rows and columns: the cells
    // the area files itself in are those the polygon's own point test holds.
    scenetest::ScopedScene scene;
    ESceneGrid& grid = scene->GetGrid();
    grid.RecomputeHeightsInCells(0, 0, ESceneGrid::W, ESceneGrid::W);
    ELiquid lake;
    lake.mBorderWidth = 0.0f;
    // The notch cuts from the top edge down to (640, 256), so some rows of nodes go from inside to
    // outside and back to inside. A fill that takes each row as one span would raise nodes in the
    // notch.
    SetPoints(lake, {{0, 0}, {1280, 0}, {1280, 1280}, {768, 1280}, {640, 256}, {512, 1300}, {0, 1024}},
              40.0f);
    lake.Rebuild();
    int raised = 0;
    for (float y = -256; y <= 1536; y += ESceneGrid::kCellSize)
        for (float x = -256; x <= 1536; x += ESceneGrid::kCellSize) {
            // The polygon's own answer is the reference, including nodes exactly on an edge, so
            // the grid filling must settle such ties in the same way.
            const bool inside = lake.mPoints.ContainsPoint(x, y);
            EXPECT_EQ(grid.GetNodeAt(x, y).surfaceHeight == 50.0f, inside) << x << ", " << y;
            raised += inside;
        }
    // Guards against an empty agreement: if neither side held any node, the comparisons above
    // would all pass.
    EXPECT_GT(raised, 50);
}

TEST(ELiquidSettings, ClampsTestTheUpperBoundFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ELiquid liquid;
    // Pairs each setter with the field it writes. Comparisons with NaN are false, so the outcome
    // depends on which bound is tested first: here NaN ends at the upper bound, 20 for the texture
    // scale and 1 for flow speed and opacity, and does not stay in the field.
    const struct {
        void (ELiquid::*set)(float);
        float ELiquid::*field;
        float in, stored;
    } cases[] = {
        {&ELiquid::SetFlowDirectionX, &ELiquid::mFlowDirectionX, -3.0f, -1.0f},
        {&ELiquid::SetFlowDirectionY, &ELiquid::mFlowDirectionY, 0.5f, 0.5f},
        {&ELiquid::SetTextureScale, &ELiquid::mTextureScale, 25.0f, 20.0f},
        {&ELiquid::SetTextureScale, &ELiquid::mTextureScale, nan, 20.0f},
        {&ELiquid::SetFlowSpeed, &ELiquid::mFlowSpeed, nan, 1.0f},
        {&ELiquid::SetFlowSpeed, &ELiquid::mFlowSpeed, -1.0f, 0.0f},
        {&ELiquid::SetSkyReflection, &ELiquid::mSkyReflection, 3.0f, 1.0f},
        {&ELiquid::SetFactor, &ELiquid::mOpacity, nan, 1.0f},
    };
    for (const auto& c : cases) {
        (liquid.*c.set)(c.in);
        EXPECT_EQ(liquid.*c.field, c.stored) << c.in;
    }
    liquid.SetWidth(-5.0f);
    EXPECT_EQ(liquid.mWidth, -5.0f) << "widths are stored as given";
}

TEST(ELiquidSettings, PaintOrderStopsAtFiftyAndMinusFortyNine) {
    ELiquid liquid;
    // More calls than steps, so that the limit is met and then pushed against: five further
    // increases must change nothing.
    for (int i = 0; i < 55; ++i) liquid.IncreasePaintOrder();
    EXPECT_EQ(liquid.mPaintOrder, 50);
    // The sub-order is 6549 minus the paint order: 6549 - 50 = 6499 at the top and 6549 + 49 =
    // 6598 at the bottom. A higher paint order therefore means a lower sub-order.
    EXPECT_EQ(liquid.GetMeshObject()->GetSubOrder(), 6499);
    EXPECT_EQ(liquid.GetMeshObject()->GetOrder(), 128u);
    ELiquid other;
    for (int i = 0; i < 60; ++i) other.DecreasePaintOrder();
    EXPECT_EQ(other.mPaintOrder, -49);
    EXPECT_EQ(other.GetMeshObject()->GetSubOrder(), 6598);
}

TEST(ELiquidSettings, AnEmptyEffectNameKeepsTheOldOne) {
    ELiquid liquid;
    liquid.SetShaderEffectName(BLString(""));
    EXPECT_STREQ(liquid.mShaderEffectName.GetText(), "water_forward_default");
    liquid.SetShaderEffectName(BLString("lava"));
    EXPECT_STREQ(liquid.mShaderEffectName.GetText(), "lava");
}

TEST(ELiquidSettings, HiddenLiquidsCarryMaskZeroShownOnesMaskOne) {
    ELiquid liquid;
    EXPECT_EQ(liquid.GetMeshObject()->GetVisibleBitmask(), 1u);
    liquid.Hide();
    EXPECT_EQ(liquid.GetMeshObject()->GetVisibleBitmask(), 0u);
    // The camera update runs on hidden liquids too and must not switch the mesh object back on.
    liquid.UpdateCameraPosition();
    EXPECT_EQ(liquid.GetMeshObject()->GetVisibleBitmask(), 0u);
    liquid.Show();
    EXPECT_EQ(liquid.GetMeshObject()->GetVisibleBitmask(), 1u);
}

// ---- technique and per-frame constants ----

// Serves the project's shader library from the source media folder.
class LiquidSourceMediaStreams : public IVFileStreamManager {
public:
    // Turns an engine path into one below the media folder: the device prefix goes, backslashes
    // become slashes and leading slashes are dropped, so "\shaders\MapElements" becomes
    // "shaders/MapElements". An empty result counts as failure, so an empty file is treated like a
    // missing one.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        std::string key = VisFile_cl::StripDevice(name);
        for (char& c : key)
            if (c == '\\') c = '/';
        while (!key.empty() && key[0] == '/') key.erase(0, 1);
        std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + key, std::ios::binary);
        AssignStream(out, f);
        return !out.empty();
    }
    // Reads the whole file, so that its answer agrees with ReadFile for empty files as well.
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

class LiquidTechniqueTest : public ::testing::Test {
protected:
    // The stream manager has to be in place before the library is loaded through it. The time
    // source captures this fixture and the game speed is a global variable, so TearDown must undo
    // both, or later tests would read a destroyed fixture or run at the wrong speed.
    void SetUp() override {
        Vision::File.SetStreamManager(&streams);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
        weather::SetFrameTimeSource([this] { return frameTime; });
        speed = GetVariableManager()->Find("q4_gamespeed");
        ASSERT_NE(speed, nullptr);
        savedSpeed = speed->GetFloat();
    }
    void TearDown() override {
        speed->SetFloat(savedSpeed);
        weather::SetFrameTimeSource(nullptr);
        Vision::File.SetStreamManager(nullptr);
    }
    // Reads a value back from the constant buffer of the technique's first shader, that is, what
    // the shader would get rather than what the liquid stores.
    static const float* Constant(const ELiquid& liquid, const char* name) {
        return liquid.GetTechnique()->GetShader(0)->GetConstantBuffer().GetParameterF(name);
    }

    LiquidSourceMediaStreams streams;
    BLVariable* speed = nullptr;
    float savedSpeed = 1.0f;
    float frameTime = 0.5f;
};

TEST_F(LiquidTechniqueTest, ParameterTextAndTextures) {
    ELiquid liquid;
    ASSERT_NE(liquid.GetTechnique(), nullptr);
    EXPECT_STREQ(liquid.GetTechnique()->GetName(), "liquid");
    EXPECT_STREQ(liquid.GetTechnique()->GetParamText(),
                 "gAttribs=0.02500000,1.0000,0.5500; gAttribs2=1.00000000,1.0000,1.0000;");
    EXPECT_EQ(liquid.GetMeshBuffer()->GetDefaultTechnique(), liquid.GetTechnique());
    // Fullbright reaches the shader inverted: the third value of gAttribs2 goes from 1 to 0 when
    // it is switched on, and nothing else in the text changes.
    liquid.SetFullbright(true);
    EXPECT_STREQ(liquid.GetTechniqueParams(),
                 "gAttribs=0.02500000,1.0000,0.5500; gAttribs2=1.00000000,1.0000,0.0000;");
    const float* attribs = Constant(liquid, "gAttribs2");
    ASSERT_NE(attribs, nullptr);
    EXPECT_EQ(attribs[2], 0.0f) << "the parameter text reaches the pass";
}

TEST_F(LiquidTechniqueTest, TimeAdvancesWithTheGameSpeedAndReachesOnlyShownLiquids) {
    ELiquid liquid;
    // Each frame adds 0.5 seconds x game speed: 0 + 0.5 x 1 = 0.5, then + 0.5 x 0 leaves 0.5, then
    // + 0.5 x 2 = 1.5. The steps build on one another, so their order matters.
    const struct { float speed, time; } steps[] = {{1.0f, 0.5f}, {0.0f, 0.5f}, {2.0f, 1.5f}};
    for (const auto& s : steps) {
        speed->SetFloat(s.speed);
        liquid.PrepareRender();
        EXPECT_FLOAT_EQ(liquid.mTime, s.time) << s.speed;
        EXPECT_FLOAT_EQ(Constant(liquid, "gTime")[0], s.time) << s.speed;
    }
    liquid.Hide();
    speed->SetFloat(1.0f);
    liquid.PrepareRender();
    // 1.5 + 0.5 x 1 = 2.0. When the water is shown again, it continues from here instead of from
    // where it was hidden.
    EXPECT_FLOAT_EQ(liquid.mTime, 2.0f) << "hidden water keeps its clock running";
    EXPECT_FLOAT_EQ(Constant(liquid, "gTime")[0], 1.5f) << "but its shader is left alone";
}

TEST_F(LiquidTechniqueTest, CameraPositionOnlyWhileShown) {
    VisContextCamera_cl* camera = Vision::GetMainCamera();
    ASSERT_NE(camera, nullptr);
    // The main camera is shared with other tests, so its position is kept here and put back at the
    // end.
    const VisVector_cl saved = camera->GetPosition();
    ELiquid liquid;
    camera->SetPosition(VisVector_cl(10, 20, 30));
    liquid.UpdateCameraPosition();
    const float* p = Constant(liquid, "gCamWorldPos");
    EXPECT_EQ(p[0], 10.0f);
    EXPECT_EQ(p[2], 30.0f);
    EXPECT_EQ(p[3], 0.0f);
    liquid.Hide();
    camera->SetPosition(VisVector_cl(99, 99, 99));
    liquid.UpdateCameraPosition();
    // Still the x of the last update while shown, not the 99 of the moved camera.
    EXPECT_EQ(Constant(liquid, "gCamWorldPos")[0], 10.0f);
    camera->SetPosition(saved);
}

// ---- stored forms ----

// The points (0, 0), (300, 0), (300, 300) in the polygon's file form.
void AddPointBytes(ByteBuilder& b, bool closed) {
    // The polygon has its own version number, apart from the chunk's, followed by its point count.
    b.U32(258).U32(3);
    b.F32(0).F32(0).F32(5).F32(300).F32(0).F32(5).F32(300).F32(300).F32(5);
    b.U8(closed ? 1 : 0).U8(255).U8(255).U8(255);
    // The lowest and highest corner of the three points close the form: 72 bytes in all.
    b.F32(0).F32(0).F32(5).F32(300).F32(300).F32(5);
}

// The chunk body (after the actor part) as a map of this version stores it.
std::vector<uint8_t> LiquidChunkBody(int version, int kind = 0) {
    ByteBuilder b;
    // Each gate only appends, so an older body is the front part of a newer one. The versions 266
    // to 271 and those after 273 add nothing.
    b.I32(version);
    AddPointBytes(b, kind == 0);
    if (version >= 257) b.F32(120.0f).F32(30.0f).I32(kind);
    if (version >= 258) b.Narrow("lava", true);
    if (version >= 259) b.U8(1);
    if (version >= 260) b.I32(7);
    if (version >= 261) b.U8(0);
    if (version >= 262) b.Narrow("propset", true);
    if (version >= 263)
        b.F32(0.5f).F32(3.0f).F32(0.25f).Narrow("b.dds", true).Narrow("n.dds", true).Narrow("c.dds", true);
    if (version >= 264) b.F32(0.75f);
    if (version >= 265) b.I32(-3);
    if (version >= 272) b.F32(-0.5f).F32(0.25f);
    if (version >= 273) b.U8(1);
    return b.bytes;
}

class LiquidFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain actor of the liquid type yields the bytes that stand before the liquid's own
        // part. The tests set them in front of hand-made bodies, so they need not know the actor's
        // format.
        Actor actor(kActorLiquid);
        actorPart = WriteChunk(actor);
    }
    std::vector<uint8_t> WriteChunk(Actor& actor) {
        const std::string path = dir.File("written.map");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        EXPECT_TRUE(actor.WriteMapChunk(file));
        // Closed before it is read back, so that buffered bytes have reached the file.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    bool ReadChunk(ELiquid& liquid, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> bytes = actorPart;
        bytes.insert(bytes.end(), body.begin(), body.end());
        const std::string path = dir.File("chunk.map");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = liquid.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }
    // The version is set before writing because the form depends on it; reading has to set one
    // too, as the bytes alone do not select it.
    static std::vector<uint8_t> Saved(ELiquid& liquid) {
        return worldtest::StoredBytes([&](EArchive& a) {
            a.SetVersion(291);
            EXPECT_TRUE(liquid.SerializeTo(a));
        });
    }

    scenetest::TempDir dir;
    std::vector<uint8_t> actorPart;
};

TEST_F(LiquidFormsTest, MapChunkIsWrittenInItsNewestForm) {
    ELiquid liquid;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {300.0f, 0.0f}, {300.0f, 300.0f}})
        liquid.mPoints.AddPoint(x, y, 5.0f, false);
    // The fields are set directly, with values that differ from the defaults, so that a field left
    // out or written in the wrong place changes the bytes.
    liquid.mWidth = 120.0f;
    liquid.mBorderWidth = 30.0f;
    liquid.mShaderEffectName = BLString("lava");
    liquid.mReserved = 7;
    liquid.mUpdateHeight = false;
    liquid.mFlowSpeed = 0.5f;
    liquid.mTextureScale = 3.0f;
    liquid.mSkyReflection = 0.25f;
    liquid.mBaseTexture = BLString("b.dds");
    liquid.mNormalMap = BLString("n.dds");
    liquid.mCubeMap = BLString("c.dds");
    liquid.mOpacity = 0.75f;
    liquid.mPaintOrder = -3;
    liquid.mFlowDirectionX = -0.5f;
    liquid.mFlowDirectionY = 0.25f;
    liquid.mFullbright = true;
    std::vector<uint8_t> want = actorPart;
    const std::vector<uint8_t> body = LiquidChunkBody(273);
    want.insert(want.end(), body.begin(), body.end());
    EXPECT_EQ(WriteChunk(liquid), want);
}

TEST_F(LiquidFormsTest, EveryOlderVersionIsReadThroughItsGates) {
    // What a body of each version must leave in the liquid: fields its version lacks take fixed
    // values. Those are not in each case a new liquid's: before 258 the effect name becomes empty,
    // while a new liquid has "water_forward_default".
    struct Case {
        int version;
        float width;
        const char* effect;
        int32_t reserved;
        bool updateHeight;
        float flowSpeed;
        const char* base;
        float opacity;
        int paintOrder;
        float flowX;
        bool fullbright;
    } cases[] = {
        {256, 150.0f, "", 1, true, 0.025f, "liquid6.dds", 1.0f, 0, 1.0f, false},
        {257, 120.0f, "", 1, true, 0.025f, "liquid6.dds", 1.0f, 0, 1.0f, false},
        {258, 120.0f, "lava", 1, true, 0.025f, "liquid6.dds", 1.0f, 0, 1.0f, false},
        {261, 120.0f, "lava", 7, false, 0.025f, "liquid6.dds", 1.0f, 0, 1.0f, false},
        {262, 120.0f, "lava", 7, false, 0.025f, "liquid6.dds", 1.0f, 0, 1.0f, false},
        {263, 120.0f, "lava", 7, false, 0.5f, "b.dds", 1.0f, 0, 1.0f, false},
        {264, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, 0, 1.0f, false},
        {265, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, -3, 1.0f, false},
        {271, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, -3, 1.0f, false},
        {272, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, -3, -0.5f, false},
        {273, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, -3, -0.5f, true},
        {280, 120.0f, "lava", 7, false, 0.5f, "b.dds", 0.75f, -3, -0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ELiquid liquid;
        ASSERT_TRUE(ReadChunk(liquid, LiquidChunkBody(c.version)));
        EXPECT_EQ(liquid.mPoints.GetPointCount(), 3);
        EXPECT_TRUE(liquid.mPoints.IsClosed());
        EXPECT_FLOAT_EQ(liquid.mWidth, c.width);
        EXPECT_FLOAT_EQ(liquid.mBorderWidth, c.version >= 257 ? 30.0f : 50.0f);
        EXPECT_STREQ(liquid.mShaderEffectName.GetText(), c.effect);
        EXPECT_TRUE(liquid.IsActivated());
        EXPECT_EQ(liquid.mReserved, c.reserved);
        EXPECT_EQ(liquid.RaisesGround(), c.updateHeight);
        EXPECT_FLOAT_EQ(liquid.mFlowSpeed, c.flowSpeed);
        EXPECT_STREQ(liquid.mBaseTexture.GetText(), c.base);
        EXPECT_FLOAT_EQ(liquid.GetFactor(), c.opacity);
        EXPECT_EQ(liquid.mPaintOrder, c.paintOrder);
        EXPECT_FLOAT_EQ(liquid.mFlowDirectionX, c.flowX);
        EXPECT_FLOAT_EQ(liquid.mFlowDirectionY, c.version >= 272 ? 0.25f : 1.0f);
        EXPECT_EQ(liquid.mFullbright, c.fullbright);
        // Three points make an area, so there is a mesh to build; no Rebuild is called by the
        // test.
        EXPECT_GT(liquid.GetVertexCount(), 0) << "activated: built after reading";
    }
}

TEST_F(LiquidFormsTest, OutOfRangeOpacityAndPaintOrderAreHeldOnReading) {
    // Straight from a file, these would become an alpha byte and a sort key out of range.
    const struct {
        float opacity;
        int32_t paintOrder;
        float storedOpacity;
        int storedOrder;
    } cases[] = {{7.1e31f, INT32_MIN, 1.0f, -49},
                 {-3.0f, INT32_MAX, 0.0f, 50},
                 {std::numeric_limits<float>::quiet_NaN(), 12, 1.0f, 12}};
    for (const auto& c : cases) {
        std::vector<uint8_t> body = LiquidChunkBody(273);
        // Opacity and paint order sit 17 bytes before the end (then flow x, y and a byte).
        const size_t at = body.size() - 17;
        // Flow x and y take 8 bytes and the fullbright byte 1, so 4 + 4 + 8 + 1 = 17. Another
        // field at the end of the form would move this place.
        std::memcpy(&body[at], &c.opacity, 4);
        std::memcpy(&body[at + 4], &c.paintOrder, 4);
        ELiquid liquid;
        ASSERT_TRUE(ReadChunk(liquid, body));
        EXPECT_EQ(liquid.GetFactor(), c.storedOpacity) << c.opacity;
        EXPECT_EQ(liquid.mPaintOrder, c.storedOrder) << c.paintOrder;
        // The limits must reach the derived values too: -49 gives 6598 and 50 gives 6499, the same
        // as the setters reach.
        EXPECT_EQ(liquid.GetMeshObject()->GetSubOrder(), 6549 - c.storedOrder);
        EXPECT_EQ(LiquidVertexAt(liquid, 0).a, uint8_t(255 * c.storedOpacity));
    }
}

TEST_F(LiquidFormsTest, ARiverChunkOpensItsLine) {
    ELiquid liquid;
    ASSERT_TRUE(ReadChunk(liquid, LiquidChunkBody(273, 1)));
    EXPECT_EQ(liquid.GetKind(), 1);
    EXPECT_FALSE(liquid.mPoints.IsClosed());
    // Three points make two segments, each four quads of six vertices.
    EXPECT_EQ(liquid.GetVertexCount(), 2 * 24);
}

TEST_F(LiquidFormsTest, CutChunksAndRefusedPointsFailAndChangeNothing) {
    const std::vector<uint8_t> full = LiquidChunkBody(273);
    // Every shorter length is tried, including none at all. As points and width must keep their
    // initial values, the reader may take over what it read only once the whole chunk has been
    // read.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        ELiquid liquid;
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(ReadChunk(liquid, part)) << "cut at " << cut;
        EXPECT_EQ(liquid.mPoints.GetPointCount(), 0) << cut;
        EXPECT_FLOAT_EQ(liquid.mWidth, 150.0f) << cut;
        EXPECT_EQ(liquid.GetVertexCount(), 0) << cut;
    }
    // A point count far beyond what the file holds.
    ByteBuilder b;
    // At 12 bytes a point this count would need about 25 GB, so it has to be refused before memory
    // is set aside for it.
    b.I32(273).U32(258).U32(0x7FFFFFFF);
    ELiquid liquid;
    EXPECT_FALSE(ReadChunk(liquid, b.bytes));
}

TEST_F(LiquidFormsTest, SaveFormRoundTripsByteForByte) {
    ELiquid liquid;
    SetPoints(liquid, {{0, 0}, {500, 0}, {500, 500}}, 3.0f);
    liquid.SetFactor(0.5f);
    liquid.SetFlowSpeed(0.1f);
    liquid.SetFullbright(true);
    liquid.mSpare = 4.5f;
    liquid.mCubeMapFolder = BLString("base:textures/other/");
    for (int i = 0; i < 3; ++i) liquid.IncreasePaintOrder();
    // The bytes written here and those written later from a liquid whose time is 0 must be equal,
    // which holds only if the time is not stored.
    liquid.mTime = 7.0f;
    const std::vector<uint8_t> first = Saved(liquid);

    ELiquid back;
    ASSERT_TRUE(worldtest::ReadStored(first, [&](EArchive& a) {
        a.SetVersion(291);
        return back.SerializeFrom(a);
    }));
    EXPECT_EQ(Saved(back), first);
    EXPECT_TRUE(back.mFullbright);
    EXPECT_EQ(back.mPaintOrder, 3);
    EXPECT_EQ(back.mTime, 0.0f) << "the shader time starts again";
    // Three points give one interior triangle and three border quads: 3 + 18 = 21 vertices.
    EXPECT_EQ(back.GetVertexCount(), 3 + 6 * 3) << "rebuilt after reading";
    EXPECT_STREQ(back.mCubeMapFolder.GetText(), "base:textures/other/");

    // Every third length is enough to meet cuts inside numbers and names while keeping the test
    // short.
    for (size_t cut = 0; cut < first.size(); cut += 3) {
        ELiquid damaged;
        const std::vector<uint8_t> shorter(first.begin(), first.begin() + long(cut));
        EXPECT_FALSE(worldtest::ReadStored(shorter,
                                           [&](EArchive& a) {
                                               a.SetVersion(291);
                                               return damaged.SerializeFrom(a);
                                           }))
            << "cut at " << cut;
    }
}

TEST_F(LiquidFormsTest, FullbrightIsReadOnlyFromArchive289) {
    ELiquid liquid;
    SetPoints(liquid, kSquare);
    liquid.SetFullbright(true);
    const std::vector<uint8_t> bytes = Saved(liquid);
    // The six names close the form, each as a length and its characters.
    size_t names = 0;
    for (const BLString* name :
         {&liquid.mBaseTexture, &liquid.mNormalMap, &liquid.mCubeMap, &liquid.mBaseTextureFolder,
          &liquid.mNormalMapFolder, &liquid.mCubeMapFolder})
        names += 4 + size_t(name->GetLength());
    // Counted from the end, so the place does not depend on the number of points; the assertion
    // below confirms that the byte found is the flag.
    const size_t at = bytes.size() - names - 1;
    ASSERT_EQ(bytes[at], 1) << "the fullbright byte";
    ELiquid back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& a) {
        a.SetVersion(289);
        return back.SerializeFrom(a);
    }));
    EXPECT_TRUE(back.mFullbright);

    std::vector<uint8_t> older = bytes;
    // Without this byte the data has the form of archive 288, in which the names follow directly.
    older.erase(older.begin() + long(at));
    ELiquid old;
    // Set beforehand so that the false expected below shows the reader clearing the flag, not
    // merely leaving it alone.
    old.mFullbright = true;
    ASSERT_TRUE(worldtest::ReadStored(older, [&](EArchive& a) {
        a.SetVersion(288);
        return old.SerializeFrom(a);
    }));
    EXPECT_FALSE(old.mFullbright);
    // The last name is right only if no byte too many was read: one byte of shift would spoil the
    // length in front of the first name.
    EXPECT_STREQ(old.mCubeMapFolder.GetText(), "base:textures/skyboxes/");
}

// The scene raises its loading flag while it reads a save game and both flags while it
// copies an actor: only the copy goes without its mesh.
TEST_F(LiquidFormsTest, ASaveReadDuringAnActorCopyDoesNotRebuildButOneOfASaveGameDoes) {
    ELiquid liquid;
    SetPoints(liquid, kSquare);
    liquid.Rebuild();
    ASSERT_GT(liquid.GetVertexCount(), 0);
    const std::vector<uint8_t> bytes = Saved(liquid);
    struct Case {
        const char* what;
        bool copying;
        bool built;
    } cases[] = {{"network copy", true, false}, {"save game", false, true}};
    for (const Case& c : cases) {
        scenetest::ScopedScene scene;
        // The loading flag is up in both cases, so it alone must not stop the rebuild; the second
        // flag decides.
        scene->mMakingNetCopy = true;
        scene->mMakingNetCopyFx = c.copying;
        ELiquid copy;
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& a) {
            a.SetVersion(291);
            return copy.SerializeFrom(a);
        })) << c.what;
        scene->mMakingNetCopy = scene->mMakingNetCopyFx = false;
        // The copy has its outline in both cases; only the building of the mesh is left out.
        EXPECT_EQ(copy.mPoints.GetPointCount(), 4) << c.what;
        EXPECT_EQ(copy.GetVertexCount() > 0, c.built) << c.what;
    }
}

} // namespace
