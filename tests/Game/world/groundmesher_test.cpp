// The ground grid mesher: grid range, fans of cell pieces, merged flat runs, the notch it
// cannot cut, the convex walk of a cell's points and the ground rays.

#include "Game/world/detailpolygon.h"
#include "tests/support/world/groundworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

using groundworld::ScopedGround;

namespace {

struct GroundmesherXY {
    float x, y;
};

void GroundmesherSetOutline(EPolygon& polygon, std::initializer_list<GroundmesherXY> points) {
    polygon.mRecordUndo = false;
    for (const GroundmesherXY& p : points) polygon.AddPoint(p.x, p.y, 0.0f, false);
}

std::vector<VisVector_cl> ToVector(const BLArray<VisVector_cl>& a) {
    return std::vector<VisVector_cl>(a.begin(), a.end());
}

// Summed x-y area of the triangles.
float TriangleArea(const BLArray<VisVector_cl>& points) {
    float area = 0.0f;
    for (int i = 0; i + 2 < points.GetCount(); i += 3) {
        const VisVector_cl &a = points[i], &b = points[i + 1], &c = points[i + 2];
        // The absolute value makes winding irrelevant and keeps triangles from cancelling out: a
        // gap lowers the sum and an overlap raises it, so comparing with the outline's own area
        // shows either. Height is left out, so slopes add nothing.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

void ExpectPoints(const std::vector<VisVector_cl>& got, size_t from, const std::vector<VisVector_cl>& want) {
    // A fatal assertion returns from this helper alone, so the calling test goes on. When FindRun
    // finds nothing it returns got.size(), and a non-empty want then fails here instead of being
    // compared past the end of got.
    ASSERT_GE(got.size(), from + want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(got[from + i].IsEqual(want[i], 1e-3f))
            << "point " << from + i << ": (" << got[from + i].x << ", " << got[from + i].y << ", "
            << got[from + i].z << ")";
}

// Where the row's output starting with these three points begins.
size_t FindRun(const std::vector<VisVector_cl>& got, const VisVector_cl& a, const VisVector_cl& b,
               const VisVector_cl& c) {
    for (size_t i = 0; i + 2 < got.size(); i += 3)
        if (got[i].IsEqual(a, 1e-3f) && got[i + 1].IsEqual(b, 1e-3f) && got[i + 2].IsEqual(c, 1e-3f))
            return i;
    return got.size();
}

} // namespace

// Cells are 128 units wide and end is exclusive: 10 / 128 truncates to 0, giving end 1, while 128
// gives end 2. For a negative low value the truncated quotient is moved one cell down: -255 / 128
// truncates to -1 and becomes -2, and -256 gives exactly -2 and becomes -3.
TEST(GroundMesher, GridRangeTruncatesTowardZeroAndStepsOutForNegatives) {
    struct Case {
        float lo, hi;
        int first, end;
    } cases[] = {
        {-256.0f, 10.0f, -3, 1}, // an empty column at -384
        {-255.0f, 10.0f, -2, 1}, {-0.5f, 0.0f, -1, 1},   {0.0f, 127.9f, 0, 1},
        {0.0f, 128.0f, 0, 2},    {130.0f, 255.0f, 1, 2},
    };
    for (const Case& c : cases) {
        // No case expects 99, so an output left unwritten fails.
        int first = 99, end = 99;
        EDetailPolygon::GetGridRange(c.lo, c.hi, first, end);
        EXPECT_EQ(first, c.first) << c.lo;
        EXPECT_EQ(end, c.end) << c.hi;
    }
}

TEST(GroundMesher, PolygonInsideOneCellIsAFanOfItsOwnPointsAtGroundHeight) {
    ScopedGround ground([](float x, float y, float& z) {
        z = 100.0f + 0.5f * x + 0.25f * y;
        return true;
    });
    EPolygon pentagon;
    // All five points lie between 0 and 128 on both axes, so no grid line cuts the outline and no
    // new points are due.
    GroundmesherSetOutline(pentagon, {{20, 20}, {80, 15}, {100, 60}, {60, 100}, {15, 70}});
    BLArray<VisVector_cl> out;
    ASSERT_TRUE(EDetailPolygon::ClipToGrid(pentagon, out));
    ASSERT_EQ(out.GetCount(), 9) << "three triangles of a fan";
    const GroundmesherXY own[] = {{20, 20}, {80, 15}, {100, 60}, {60, 100}, {15, 70}};
    for (const VisVector_cl& p : out) {
        const bool isOwn = std::any_of(std::begin(own), std::end(own), [&](const GroundmesherXY& q) {
            return std::fabs(q.x - p.x) < 1e-4f && std::fabs(q.y - p.y) < 1e-4f;
        });
        EXPECT_TRUE(isOwn) << p.x << ", " << p.y;
        EXPECT_NEAR(p.z, 100.0f + 0.5f * p.x + 0.25f * p.y, 1e-2f);
        EXPECT_EQ(p.w, 1.0f);
    }
    // A fan from the first point.
    for (int i = 0; i < 9; i += 3) EXPECT_TRUE(out[i].IsEqual(out[0], 0.0f));
    EXPECT_NEAR(TriangleArea(out), 5000.0f, 1.0f);
}

TEST(GroundMesher, FlatFullCellsMergeIntoOneRunClosedBeforeASlopedCell) {
    // Flat up to x 384, rising beyond.
    ScopedGround ground([](float x, float, float& z) {
        // Height is still 0 at x 384 itself, so the cell from 256 to 384 has four level corners
        // and joins the run. The next cell's right corners stand at (512 - 384) * 0.5 = 64, which
        // ends it.
        z = x > 384.0f ? (x - 384.0f) * 0.5f : 0.0f;
        return true;
    });
    // The outline's own corners lie outside row 0's cells, so those cells are full.
    EPolygon rect;
    GroundmesherSetOutline(rect, {{-1, -1}, {600, -1}, {600, 129}, {-1, 129}});
    BLArray<VisVector_cl> out;
    ASSERT_TRUE(EDetailPolygon::ClipToGrid(rect, out));
    const std::vector<VisVector_cl> got = ToVector(out);
    // The strips outside x 0 and y 0 give triangles of their own, so the run is looked up by its
    // first triangle and not assumed to start the output. Three cells become two triangles up to x
    // 384; the slope then gets its own pair.
    ExpectPoints(got, FindRun(got, {0, 0, 0}, {0, 128, 0}, {384, 0, 0}),
                 {
                     // the run over the first three cells
                     {0, 0, 0},
                     {0, 128, 0},
                     {384, 0, 0},
                     {0, 128, 0},
                     {384, 128, 0},
                     {384, 0, 0},
                     // the sloped cell's own two triangles
                     {384, 0, 0},
                     {384, 128, 0},
                     {512, 0, 64},
                     {384, 128, 0},
                     {512, 128, 64},
                     {512, 0, 64},
                 });
    EXPECT_NEAR(TriangleArea(out), 601.0f * 130.0f, 1.0f) << "the whole outline is covered";
}

TEST(GroundMesher, RunClosesBeforeACellWithOnlyItsLowerRightCornerRaised) {
    ScopedGround ground([](float x, float y, float& z) {
        // The raised patch holds one grid corner, (512, 0), while (512, 128) stays level. A
        // flatness check that skipped the lower right corner would carry the run on to x 512 and
        // lose the bump.
        z = (x > 500.0f && x < 520.0f && y < 10.0f) ? 50.0f : 0.0f;
        return true;
    });
    // The outline's own corners lie outside row 0's cells, so those cells are full.
    EPolygon rect;
    GroundmesherSetOutline(rect, {{-1, -1}, {600, -1}, {600, 129}, {-1, 129}});
    BLArray<VisVector_cl> out;
    ASSERT_TRUE(EDetailPolygon::ClipToGrid(rect, out));
    const std::vector<VisVector_cl> got = ToVector(out);
    ExpectPoints(got, FindRun(got, {0, 0, 0}, {0, 128, 0}, {384, 0, 0}),
                 {
                     {0, 0, 0},
                     {0, 128, 0},
                     {384, 0, 0},
                     {0, 128, 0},
                     {384, 128, 0},
                     {384, 0, 0},
                     {384, 0, 0},
                     {384, 128, 0},
                     {512, 0, 50},
                     {384, 128, 0},
                     {512, 128, 0},
                     {512, 0, 50},
                 });
}

TEST(GroundMesher, NotchBetweenTwoInsideCornersFailsKeepingEarlierCells) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EPolygon notched;
    // The notch's tip (200, 150) lies in the cell from 128 to 256 on both axes. At y 256 the notch
    // is about 8.5 units wide around x 200, so the corners at x 128 and 256 are both inside the
    // outline while the edge between them is cut twice.
    GroundmesherSetOutline(notched,
                           {{0, 0}, {400, 0}, {400, 400}, {210, 400}, {200, 150}, {190, 400}, {0, 400}});
    BLArray<VisVector_cl> out;
    EXPECT_FALSE(EDetailPolygon::ClipToGrid(notched, out));
    ASSERT_GT(out.GetCount(), 0) << "the first row was emitted before the failing cell";
    EXPECT_EQ(out.GetCount() % 3, 0);
    // The failing cell's row ends at y 256; a higher point would mean the walk carried on after
    // the failure.
    for (const VisVector_cl& p : out) EXPECT_LE(p.y, 256.0f);
}

TEST(GroundMesher, AnOutlineSpanningFarMoreCellsThanAnyMapIsRefusedAtOnce) {
    ScopedGround ground(groundworld::Flat(0.0f));
    struct Case {
        float half;
        bool meshed;
    };
    // 1,024 x 1,024 cells is the most one outline may span; a damaged file's 5e6-unit
    // triangle (6e9 cells) would keep the walk busy for hours.
    for (const Case& c : {Case{5.0e6f, false}, Case{70000.0f, false}, Case{200.0f, true}}) {
        EPolygon triangle;
        GroundmesherSetOutline(triangle, {{-c.half, -c.half}, {c.half, -c.half}, {0, c.half}});
        BLArray<VisVector_cl> out;
        EXPECT_EQ(EDetailPolygon::ClipToGrid(triangle, out), c.meshed) << c.half;
        EXPECT_EQ(out.GetCount() > 0, c.meshed) << c.half;
    }
}

TEST(GroundMesher, OrderCellPointsWalksAConvexPieceInOrder) {
    // A hexagon given out of order; the walk starts at point 0 and follows the boundary.
    const std::vector<VisVector_cl> ring = {{100, 0, 0},  {50, 87, 0},   {-50, 87, 0},
                                            {-100, 0, 0}, {-50, -87, 0}, {50, -87, 0}};
    BLArray<VisVector_cl> points;
    for (int i : {0, 3, 1, 5, 2, 4}) points.Add(ring[size_t(i)]);
    ASSERT_TRUE(EDetailPolygon::OrderCellPoints(points));
    ASSERT_EQ(points.GetCount(), 6);
    EXPECT_TRUE(points[0] == ring[0]);
    // Either direction round the ring.
    const int step = points[1] == ring[1] ? 1 : 5;
    // Stepping by 5 modulo 6 is stepping back by 1, so the indices run 0, 5, 4, 3, 2, 1 and one
    // loop checks either direction.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(points[i] == ring[size_t((i * step) % 6)]) << i;
}

TEST(GroundMesher, OrderCellPointsEdgeCases) {
    // No points or a single point count as already ordered. Two points or a straight line fail,
    // because the walk finds no next point to turn to.
    BLArray<VisVector_cl> none;
    EXPECT_TRUE(EDetailPolygon::OrderCellPoints(none));
    BLArray<VisVector_cl> one;
    one.Add({5, 5, 0});
    EXPECT_TRUE(EDetailPolygon::OrderCellPoints(one));
    EXPECT_TRUE(one[0] == VisVector_cl(5, 5, 0));
    // Two points: the only other point is the previous one.
    BLArray<VisVector_cl> two;
    two.Add({0, 0, 0});
    two.Add({1, 0, 0});
    EXPECT_FALSE(EDetailPolygon::OrderCellPoints(two));
    // Points on one line straight ahead of the way back: no angle above 0.
    BLArray<VisVector_cl> line;
    line.Add({0, 0, 0});
    line.Add({1, 0, 0});
    line.Add({2, 0, 0});
    EXPECT_FALSE(EDetailPolygon::OrderCellPoints(line));
}

TEST(GroundMesher, GroundRaysRunDownThePhysicsScene) {
    {
        ScopedGround ground(groundworld::Flat(-120.0f));
        EXPECT_NEAR(EDetailPolygon::GroundHeightAt(300, -40), -120.0f, 1e-3f);
        ASSERT_EQ(groundworld::Rays().size(), 1u);
        EXPECT_TRUE(groundworld::Rays()[0].start.IsEqual({300, -40, 10000}, 1e-2f));
        EXPECT_TRUE(groundworld::Rays()[0].end.IsEqual({300, -40, -30000}, 1e-2f));
        // Emptied so that the normal's ray becomes entry 0 and the count of 1 refers to it alone.
        groundworld::Rays().clear();
        // The point's own height of 5 plays no part: the ray runs from 32000 to -32000, a
        // different span from the height query's.
        const VisVector_cl n = EDetailPolygon::GroundNormalAt({10, 20, 5});
        EXPECT_TRUE(n.IsEqual({0, 0, 1}, 1e-5f));
        ASSERT_EQ(groundworld::Rays().size(), 1u);
        EXPECT_TRUE(groundworld::Rays()[0].start.IsEqual({10, 20, 32000}, 1e-2f));
        EXPECT_TRUE(groundworld::Rays()[0].end.IsEqual({10, 20, -32000}, 1e-2f));
    }
    ScopedGround nothing([](float, float, float&) { return false; });
    // On a miss the height is 0, the same as for real ground at 0, and the normal is the zero
    // vector, so a caller cannot count on unit length.
    EXPECT_EQ(EDetailPolygon::GroundHeightAt(1, 2), 0.0f);
    EXPECT_TRUE(EDetailPolygon::GroundNormalAt({1, 2, 3}).IsEqual({0, 0, 0}, 0.0f));
}
