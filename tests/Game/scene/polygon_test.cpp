/*
 * Checks EPolygon, a list of numbered points that is either a closed outline or an open line,
 * together with two small geometry helpers. The tests build outlines with Fill or FillSquare, then
 * query, edit, copy, resize or draw them and compare points, ids, bounds and the change counter.
 * Undo recording and the debug draw queue are shared by the whole program, so their tests clear
 * them around use. The PolygonFile tests cover two stored forms: a versioned file, also built byte
 * by byte to try old and damaged input, and an archive form.
 */
#include "Game/common/archive.h"
#include "Game/scene/polygon.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/filesystem.h"

#include "support/bytebuilder.h"
#include "tests/Game/shapes/shapetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using shapetest::LastConsoleLine;
using shapetest::ReadFileBytes;
using shapetest::TempDir;
using shapetest::WidePath;
using shapetest::WriteFileBytes;

namespace {

struct XYZ {
    float x, y, z;
};

// Appends the points in the given order, so on a new polygon the ids match the positions 0, 1, 2
// and so on. The closed flag is set directly, which leaves the change counter at one per point.
void Fill(EPolygon& poly, std::initializer_list<XYZ> points, bool closed = true) {
    for (const XYZ& p : points) poly.AddPoint(p.x, p.y, p.z, false);
    poly.mClosed = closed;
}

// Runs counter-clockwise from the origin. Edge i starts at point i, so edge 3 is the closing edge
// from (0,10) to (0,0), the number that the edge tests expect.
void FillSquare(EPolygon& poly, bool closed = true) {
    Fill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, closed);
}

// Gives the ids in list order, which differs from the order of creation once a point is put in
// front or in between.
std::vector<int> Ids(const EPolygon& poly) {
    std::vector<int> ids;
    for (auto* n = poly.mPointList.GetHead(); n; n = n->next) ids.push_back(n->value->mPointID);
    return ids;
}

std::vector<float> Xs(const EPolygon& poly) {
    std::vector<float> xs;
    for (auto* n = poly.mPointList.GetHead(); n; n = n->next) xs.push_back(n->value->x);
    return xs;
}

// Compares x, y and z within eps and ignores a fourth component.
void PolygonExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EPolygon, NewPolygonIsEmptyClosedAndWhite) {
    EPolygon poly;
    EXPECT_TRUE(poly.mClosed);
    EXPECT_TRUE(poly.mRecordUndo);
    EXPECT_EQ(poly.mColor, VColorRef(255, 255, 255, 255));
    // The bounds start inverted, minimum above maximum, so the first point added sets both of
    // them.
    EXPECT_EQ(poly.mBoundsMin, VisVector_cl(1e30f, 1e30f, 1e30f));
    EXPECT_EQ(poly.mBoundsMax, VisVector_cl(-1e30f, -1e30f, -1e30f));
    EXPECT_EQ(poly.mChangeCount, 0);
    EXPECT_EQ(poly.mNextPointID, 0);
}

TEST(EPolygon, FirstPolygonRegistersItsProfilingElementsOnce) {
    EPolygon first, second;
    int collision = 0, orientation = 0;
    // The ids of the elements aren't known here, so a range of ids is scanned and the elements are
    // recognised by name. Counting the matches shows that the second polygon didn't register them
    // again.
    for (int id = 0; id < 10000; ++id) {
        const VisProfilingElement_t* e = VisProfiling_cl::GetElement(id);
        if (!e) continue;
        if (e->name == "Polygon collision check") {
            ++collision;
            EXPECT_EQ(e->flags, 1);
        }
        if (e->name == "Polygon orientation check") ++orientation;
    }
    EXPECT_EQ(collision, 1);
    EXPECT_EQ(orientation, 1);
}

TEST(EPolygon, ContainsPointWithHalfOpenEdges) {
    EPolygon square;
    FillSquare(square);
    EPolygon open;
    FillSquare(open, false);
    EPolygon diamond;
    Fill(diamond, {{0, -10, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
    EPolygon single;
    single.AddPoint(3, 3, 0, false);
    EPolygon concave; // a U open to the top
    Fill(
        concave,
        {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {20, 30, 0}, {20, 10, 0}, {10, 10, 0}, {10, 30, 0}, {0, 30, 0}});
    struct Case {
        const char* name;
        const EPolygon& poly;
        float x, y;
        bool inside;
    };
    // Left and lower edges belong to the outline, right and upper ones don't, so a point on the
    // side shared by two adjoining squares falls in just one of them. The diamond has corners
    // exactly at y = 0: a scan along that row must not count a corner twice, or (-15, 0) and (5,
    // 0) would come out wrong.
    const Case cases[] = {
        {"centre", square, 5, 5, true},        {"left edge", square, 0, 5, true},
        {"right edge", square, 10, 5, false},  {"lower edge", square, 5, 0, true},
        {"upper edge", square, 5, 10, false},  {"lower left corner", square, 0, 0, true},
        {"outside", square, -1, 5, false},     {"open line", open, 5, 5, false},
        {"vertex row", diamond, 5, 0, true},   {"vertex row left of it", diamond, -15, 0, false},
        {"one point", single, 3, 3, false},    {"in the notch", concave, 15, 20, false},
        {"in the arm", concave, 25, 20, true}, {"below the notch", concave, 15, 5, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.poly.ContainsPoint(c.x, c.y), c.inside) << c.name;
    EPolygon empty;
    EXPECT_FALSE(empty.ContainsPoint(0, 0));
}

TEST(EPolygon, DistanceToTheOutline) {
    EPolygon square;
    FillSquare(square);
    EPolygon open; // the closing edge (10,10)-(0,0) still counts
    Fill(open, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
    EPolygon single;
    single.AddPoint(3, 4, 50, false);
    struct Case {
        const char* name;
        const EPolygon& poly;
        VisVector_cl p;
        bool outlineOnly;
        float distance;
        bool nearestSet;
        VisVector_cl nearest;
    };
    // Height plays no part: the z of 99 and the point at z 50 leave the distances unchanged, and
    // the nearest point comes back with z 0. From (13,14) to the corner (10,10) it is 3 across and
    // 4 up, hence 5. From (3,5) the foot on the closing diagonal is (4,4), at a distance of the
    // square root of 2.
    const Case cases[] = {
        {"inside", square, {5, 2, 0}, false, 0.0f, false, {}},
        {"inside, outline only", square, {5, 2, 0}, true, 2.0f, true, {5, 0, 0}},
        {"outside beyond a corner", square, {13, 14, 0}, false, 5.0f, true, {10, 10, 0}},
        {"outside a side", square, {-3, 5, 99}, false, 3.0f, true, {0, 5, 0}},
        {"open line, closing edge", open, {3, 5, 0}, false, std::sqrt(2.0f), true, {4, 4, 0}},
        {"one point", single, {0, 0, 7}, false, 5.0f, true, {3, 4, 0}},
    };
    for (const Case& c : cases) {
        // A marker value no case yields: an inside point has distance 0 and must leave the output
        // untouched.
        VisVector_cl nearest(-7, -7, -7);
        EXPECT_NEAR(c.poly.GetDistance(c.p, c.outlineOnly, &nearest), c.distance, 1e-4f) << c.name;
        if (c.nearestSet) {
            PolygonExpectNear(nearest, c.nearest);
        } else {
            EXPECT_EQ(nearest, VisVector_cl(-7, -7, -7)) << c.name;
        }
        // The nearest point is optional, and passing null must not change the distance.
        EXPECT_NEAR(c.poly.GetDistance(c.p, c.outlineOnly, nullptr), c.distance, 1e-4f) << c.name;
    }
    EPolygon empty;
    // With no points the result is the same huge value that empty bounds use, so a caller
    // searching for a minimum passes over it.
    EXPECT_EQ(empty.GetDistance(VisVector_cl(1, 2, 3), false, nullptr), 1e30f);
}

TEST(EPolygon, EdgeDistanceWithEdgeData) {
    EPolygon line;
    Fill(line, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false);
    const float p[2] = {-5, 3};
    VisVector_cl start(9, 9, 9);
    bool left = false;
    unsigned edge = 99;
    // The open end does not attract; the second edge is nearest at its start point.
    EXPECT_NEAR(line.GetEdgeDistance(p, start, left, true, false, &edge), std::sqrt(234.0f), 1e-3f);
    EXPECT_EQ(edge, 1u);
    PolygonExpectNear(start, VisVector_cl(10, 0, 0));
    EXPECT_TRUE(left);

    // With wrap the closing edge (20,0)-(0,0) takes part and the ends count again.
    EXPECT_NEAR(line.GetEdgeDistance(p, start, left, true, true, &edge), std::sqrt(34.0f), 1e-3f);
    EXPECT_EQ(edge, 0u);

    const float below[2] = {15, -4};
    EXPECT_NEAR(line.GetEdgeDistance(below, start, left, true, false, &edge), 4.0f, 1e-4f);
    EXPECT_EQ(edge, 1u);
    // Left is judged along the direction of the edge. This one runs towards +x, so a point below
    // it is on the right.
    EXPECT_FALSE(left);

    EPolygon square;
    FillSquare(square);
    const float inside[2] = {5, 1};
    // Without the outline-only flag an inside point has distance 0, and the edge output may be
    // null. With the flag set, the same point is 1 away from edge 0.
    EXPECT_EQ(square.GetEdgeDistance(inside, start, left, false, true, nullptr), 0.0f);
    EXPECT_NEAR(square.GetEdgeDistance(inside, start, left, true, true, &edge), 1.0f, 1e-4f);
    EXPECT_EQ(edge, 0u);
    EXPECT_TRUE(left);
}

TEST(EPolygon, OrientationByTheSignedArea) {
    struct Case {
        std::initializer_list<XYZ> points;
        bool ccw;
    };
    // The first triangle has a signed area of +50, and the reversed one -50. Points on one line
    // have area 0 and give false as well, so false doesn't prove a clockwise outline.
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true},
        {{{10, 10, 0}, {10, 0, 0}, {0, 0, 0}}, false},
        {{{0, 0, 0}, {5, 5, 0}, {10, 10, 0}}, false},
        {{{4, 4, 0}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        EPolygon poly;
        Fill(poly, c.points);
        EXPECT_EQ(poly.IsCounterClockwise(), c.ccw) << c.points.size();
    }
}

TEST(EPolygon, PointNumberingAndPlaces) {
    EPolygon poly;
    EPolygonPoint* a = poly.AddPoint(0, 0, 0, false);
    EPolygonPoint* b = poly.AddPoint(VisVector_cl(10, 0, 0), false);
    EPolygonPoint* front = poly.AddPoint(-10, 0, 0, true);
    // Ids follow the order of creation, not the place in the list: the third point gets id 2
    // although it stands in front.
    EXPECT_EQ(Ids(poly), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Xs(poly), (std::vector<float>{-10, 0, 10}));
    EXPECT_EQ(a->mPointID, 0);
    EXPECT_EQ(b->mPointID, 1);
    EXPECT_FALSE(front->mSelected);

    EPolygonPoint* after = poly.InsertPointAfter(a, 5, 1, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->mPointID, 3);
    EXPECT_EQ(Xs(poly), (std::vector<float>{-10, 0, 5, 10}));

    // Into the nearest edge: (7, 3) lies nearest to (5,1)-(10,0).
    EPolygonPoint* inserted = poly.InsertPoint(7, 3, 0);
    EXPECT_EQ(inserted->mPointID, 4);
    EXPECT_EQ(Xs(poly), (std::vector<float>{-10, 0, 5, 7, 10}));
    // Nearest to the closing edge: behind the last point; an open line has no closing
    // edge, so the same point goes into its nearest real edge.
    poly.Clear();
    Fill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The point is about 1.41 from the closing diagonal but 5 from the bottom edge, so it goes
    // behind the last point. In the open line below, the bottom edge at 5 beats the right edge at
    // 7, and the point goes between the first two.
    poly.InsertPoint(3, 5, 0);
    EXPECT_EQ(Xs(poly), (std::vector<float>{0, 10, 10, 3}));
    poly.Clear();
    Fill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
    poly.InsertPoint(3, 5, 0);
    EXPECT_EQ(Xs(poly), (std::vector<float>{0, 3, 10, 10}));

    // Clear keeps the numbering going.
    const int next = poly.mNextPointID;
    poly.Clear();
    EXPECT_EQ(poly.GetPointCount(), 0);
    EXPECT_EQ(poly.mNextPointID, next);
    // Continuing the numbers means that an id from before the Clear isn't handed out a second
    // time.
    EXPECT_EQ(poly.AddPoint(1, 1, 1, false)->mPointID, next);
    // With fewer than two points InsertPoint appends.
    EPolygon small;
    small.InsertPoint(1, 0, 0);
    small.InsertPoint(2, 0, 0);
    EXPECT_EQ(Xs(small), (std::vector<float>{1, 2}));
}

TEST(EPolygon, AddingWidensTheBounds) {
    EPolygon poly;
    poly.AddPoint(1, 2, 3, false);
    EXPECT_EQ(poly.mBoundsMin, VisVector_cl(1, 2, 3));
    EXPECT_EQ(poly.mBoundsMax, VisVector_cl(1, 2, 3));
    poly.AddPoint(-1, 5, 0, true);
    poly.InsertPoint(0, 0, 9);
    poly.InsertPointAfter(poly.GetPoint(0), 4, -6, 1);
    // Adding in front and both kinds of insertion widen the bounds too, without a call to
    // UpdateBounds: -6 comes from InsertPointAfter and 9 from InsertPoint.
    EXPECT_EQ(poly.mBoundsMin, VisVector_cl(-1, -6, 0));
    EXPECT_EQ(poly.mBoundsMax, VisVector_cl(4, 5, 9));
}

TEST(EPolygon, ChangeCountPerOperation) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture and work on the
        // polygon passed to them.
        void (*op)(EPolygon&);
        int raise;
    };
    // The counter tells that something may have changed, not that it did. InsertPointAfter with a
    // point of another owner returns null and adds nothing, yet raises it by 1. Copying raises it
    // by 2, and inserting into a cleared polygon by 2 as well: 1 for the Clear and 1 for the
    // addition.
    const Case cases[] = {
        {"add", [](EPolygon& p) { p.AddPoint(1, 1, 1, false); }, 1},
        {"insert", [](EPolygon& p) { p.InsertPoint(5, -1, 0); }, 1},
        {"insert into few points", [](EPolygon& p) { p.Clear(), p.InsertPoint(5, -1, 0); }, 2},
        {"insert after", [](EPolygon& p) { p.InsertPointAfter(p.GetPoint(0), 1, 1, 1); }, 1},
        {"insert after a stranger",
         [](EPolygon& p) {
             EPolygonPoint stranger;
             EXPECT_EQ(p.InsertPointAfter(&stranger, 1, 1, 1), nullptr);
         },
         1},
        {"clear", [](EPolygon& p) { p.Clear(); }, 1},
        {"copy",
         [](EPolygon& p) {
             EPolygon other;
             p.CopyPoints(other);
         },
         2},
        {"queries",
         [](EPolygon& p) {
             VisVector_cl c;
             p.GetCenter(c), p.ContainsPoint(1, 1), p.GetDistance(c, false, nullptr), p.IsCounterClockwise();
         },
         0},
    };
    for (const Case& c : cases) {
        EPolygon poly;
        FillSquare(poly);
        // Filling the square has already raised the counter, so only the difference made by the
        // operation is compared.
        const int before = poly.mChangeCount;
        const int points = poly.GetPointCount();
        c.op(poly);
        EXPECT_EQ(poly.mChangeCount - before, c.raise) << c.name;
        if (std::string(c.name) == "insert after a stranger") {
            EXPECT_EQ(poly.GetPointCount(), points);
        }
    }
}

// The undo recorder is a bare function pointer without user data, so the log it writes to has to
// be static. Polygons are kept as raw pointers, good for comparing addresses but not for use after
// the polygon is gone.
struct UndoLog {
    static std::vector<std::pair<EPolygon*, std::string>> entries;
    static void Record(EPolygon* poly, const char* action) { entries.emplace_back(poly, action); }
};
std::vector<std::pair<EPolygon*, std::string>> UndoLog::entries;

// Empties the shared log before a test and removes the recorder after it. Without the removal,
// polygons in later tests would go on adding entries to the log.
class PolygonUndo : public ::testing::Test {
protected:
    void SetUp() override { UndoLog::entries.clear(); }
    void TearDown() override { EPolygon::SetUndoRecorder(nullptr); }
};

TEST_F(PolygonUndo, RecordedOnlyWhileTheEditorRunsAndRecordingIsOn) {
    EPolygon poly;
    // No editor: nothing is recorded.
    poly.AddPoint(0, 0, 0, false);
    poly.InsertPoint(1, 1, 0);
    EXPECT_TRUE(UndoLog::entries.empty());

    // Setting a recorder is what counts as a running editor here.
    EPolygon::SetUndoRecorder(&UndoLog::Record);
    poly.AddPoint(10, 0, 0, false); // "Add point"
    poly.InsertPoint(5, -1, 0);     // "Insert point"
    poly.InsertPointAfter(poly.GetPoint(0), 2, 2, 0);
    EPolygonPoint stranger;
    poly.InsertPointAfter(&stranger, 2, 2, 0); // not found: nothing recorded
    EPolygon fresh;
    fresh.InsertPoint(1, 1, 1); // fewer than two points: an addition
    // Five calls were made, but the one with the unknown point leaves no entry. The texts name
    // what really happened, so an insertion that turns into an addition is recorded as "Add
    // point".
    ASSERT_EQ(UndoLog::entries.size(), 4u);
    EXPECT_EQ(UndoLog::entries[0].second, "Add point");
    EXPECT_EQ(UndoLog::entries[1].second, "Insert point");
    EXPECT_EQ(UndoLog::entries[2].second, "Insert point");
    EXPECT_EQ(UndoLog::entries[3].second, "Add point");
    EXPECT_EQ(UndoLog::entries[0].first, &poly);
    EXPECT_EQ(UndoLog::entries[3].first, &fresh);

    UndoLog::entries.clear();
    // This switch belongs to one polygon and silences it even while a recorder is set.
    poly.mRecordUndo = false;
    poly.AddPoint(3, 3, 3, false);
    EXPECT_TRUE(UndoLog::entries.empty());

    // The reverse case: recording is allowed again but there is no recorder, so both conditions
    // are needed.
    poly.mRecordUndo = true;
    EPolygon::SetUndoRecorder(nullptr); // the editor closed
    poly.AddPoint(4, 4, 4, false);
    EXPECT_TRUE(UndoLog::entries.empty());
}

TEST(EPolygon, CopyPointsTakesRecordsAndBoundsOnly) {
    EPolygon src;
    FillSquare(src);
    src.GetPoint(1)->mSelected = true;
    src.mBoundsMax = VisVector_cl(50, 50, 50); // stale bounds are copied as they are
    EPolygon dst;
    dst.mClosed = false;
    dst.SetColor(1, 2, 3, 4);
    dst.AddPoint(99, 99, 99, false);
    dst.AddPoint(98, 98, 98, false);
    dst.AddPoint(97, 97, 97, false);
    dst.CopyPoints(src);
    EXPECT_EQ(Ids(dst), Ids(src));
    EXPECT_EQ(Xs(dst), Xs(src));
    EXPECT_TRUE(dst.GetPoint(1)->mSelected);
    // The copy has point objects of its own, so moving a point in one polygon doesn't move it in
    // the other.
    EXPECT_NE(dst.GetPoint(1), src.GetPoint(1));
    EXPECT_EQ(dst.mBoundsMax, VisVector_cl(50, 50, 50));
    EXPECT_FALSE(dst.mClosed);
    EXPECT_EQ(dst.mColor, VColorRef(1, 2, 3, 4));
    // The id counter isn't copied: it stays at the 3 left by dst's own three additions.
    EXPECT_EQ(dst.mNextPointID, 3);
    // Copying replaces the old points, so a version that cleared the target first would lose them
    // here.
    dst.CopyPoints(dst); // onto itself: unchanged
    EXPECT_EQ(Xs(dst), Xs(src));
}

TEST(EPolygon, NearestEdgeQueries) {
    EPolygon square;
    Fill(square, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    EPolygonPoint first, second;
    float distance = 0;
    int i1 = -1, i2 = -1;
    // Near the closing edge (0,10)-(0,0).
    const VisVector_cl p(-2, 5, 0);
    ASSERT_TRUE(square.FindNearestEdge(p, distance, first, second));
    EXPECT_FLOAT_EQ(distance, 2.0f);
    // The closing edge runs from the last point to the first, and both come back as copies, with
    // ids 3 and 0.
    EXPECT_EQ(first.mPointID, 3);
    EXPECT_EQ(second.mPointID, 0);
    ASSERT_TRUE(square.FindNearestEdgeIndex(p, i1, i2, 0.0f));
    EXPECT_EQ(i1, 3);
    // The second index isn't wrapped: on the closing edge it equals the point count, 4, and has to
    // be brought back to 0 before it is used to fetch a point.
    EXPECT_EQ(i2, 4);
    // Within a generous distance the first edge in list order wins.
    ASSERT_TRUE(square.FindNearestEdgeIndex(p, i1, i2, 100.0f));
    EXPECT_EQ(i1, 0);
    ASSERT_TRUE(square.FindEdgeWithin(p, first, second, 100.0f));
    EXPECT_EQ(first.mPointID, 0);
    // No edge lies within 1, as the nearest is 2 away, and the nearest one is returned
    // nevertheless. A true result therefore doesn't mean that the limit was met.
    ASSERT_TRUE(square.FindEdgeWithin(p, first, second, 1.0f));
    EXPECT_EQ(first.mPointID, 3);
    // The height counts: the edge parameter comes from x-y, the distance is 3-D.
    ASSERT_TRUE(square.FindNearestEdge(VisVector_cl(5, -3, 4), distance, first, second));
    // 3 to the side and 4 in height make 5.
    EXPECT_FLOAT_EQ(distance, 5.0f);
    EXPECT_EQ(first.mPointID, 0);

    EPolygon open;
    Fill(open, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, false);
    ASSERT_TRUE(open.FindNearestEdgeIndex(VisVector_cl(-2, 8, 0), i1, i2, 0.0f));
    EXPECT_EQ(i1, 2); // no closing edge: the end of the top edge is nearest
    ASSERT_TRUE(square.FindNearestEdgeIndex(VisVector_cl(-2, 8, 0), i1, i2, 0.0f));
    EXPECT_EQ(i1, 3);
    EPolygon one;
    one.AddPoint(0, 0, 0, false);
    // A single point has no edge, so the search reports failure instead of a distance.
    EXPECT_FALSE(one.FindNearestEdge(p, distance, first, second));
}

TEST(EPolygon, PickingAndNearestPoints) {
    EPolygon poly;
    Fill(poly, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    // A vertical pick ray above (100, 3).
    EXPECT_EQ(poly.PickPoint(VisVector_cl(100, 3, 500), VisVector_cl(100, 3, -500)), poly.GetPoint(1));
    EXPECT_EQ(poly.PickPoint(VisVector_cl(100, 50, 500), VisVector_cl(100, 50, -500)), nullptr);
    // A distance equal to the limit still counts. Points 1 and 2 are both 50 away, and the earlier
    // one in the list wins.
    EXPECT_EQ(poly.PickPoint(VisVector_cl(100, 50, 500), VisVector_cl(100, 50, -500), 50.0f),
              poly.GetPoint(1));
    // from == to: the distance to that point.
    EXPECT_EQ(poly.PickPoint(VisVector_cl(1, 1, 1), VisVector_cl(1, 1, 1)), poly.GetPoint(0));

    // From (1,0,0) the points are 1, 99 and about 140 away. Excluding the nearest ones in turn
    // moves the answer on to the next.
    EXPECT_EQ(poly.FindNearestPointExcept(VisVector_cl(1, 0, 0), nullptr), poly.GetPoint(0));
    EXPECT_EQ(poly.FindNearestPointExcept(VisVector_cl(1, 0, 0), poly.GetPoint(0)), poly.GetPoint(1));
    EXPECT_EQ(poly.FindNearestPointExcept(VisVector_cl(1, 0, 0), poly.GetPoint(0), poly.GetPoint(1)),
              poly.GetPoint(2));
    EXPECT_EQ(poly.FindPointNear(100, 20, 0), poly.GetPoint(1)); // exactly 20 units
    EXPECT_EQ(poly.FindPointNear(100, 20.1f, 0), nullptr);
    EXPECT_EQ(poly.FindPointNear(100, 100, 19), poly.GetPoint(2));
}

TEST(EPolygon, EdgeCrossingsOfASegment) {
    EPolygon square;
    FillSquare(square, false); // the closing edge counts anyway
    float t = 0;
    int edge = 0;
    // The segment is 20 long and meets x = 0 after 5 units, so t = 5/20 = 0.25. Run the other way,
    // it meets the right side, edge 1, first.
    ASSERT_TRUE(square.FindFirstEdgeCrossing(-5, 5, 15, 5, t, edge));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_EQ(edge, 3);
    ASSERT_TRUE(square.FindFirstEdgeCrossing(15, 5, -5, 5, t, edge));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_EQ(edge, 1);
    // Through a corner is no proper crossing; a segment ending on an edge neither.
    EXPECT_FALSE(square.FindFirstEdgeCrossing(-5, -5, 0, 0, t, edge));
    // On failure the outputs are overwritten too, with edge -1 and t = 100, a value beyond the 0
    // to 1 range of a real crossing.
    EXPECT_EQ(edge, -1);
    EXPECT_EQ(t, 100.0f);
    EXPECT_FALSE(square.FindFirstEdgeCrossing(-5, 5, 0, 5, t, edge));

    BLArray<float> params;
    BLArray<int> edges;
    // Crossings are merged into what the arrays already hold, sorted by parameter, and the edge
    // numbers move along with them. The entry 0.5 with edge 99 ends up between the two new ones,
    // which shows that the arrays stay in step.
    params.Add(0.5f);
    edges.Add(99);
    EXPECT_TRUE(square.CollectEdgeCrossings(-5, 5, 15, 5, params, edges));
    ASSERT_EQ(params.GetCount(), 3);
    EXPECT_EQ(std::vector<float>(params.begin(), params.end()), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(std::vector<int>(edges.begin(), edges.end()), (std::vector<int>{3, 99, 1}));
    // Without a crossing the result is false and the entries collected earlier stay.
    EXPECT_FALSE(square.CollectEdgeCrossings(20, 20, 30, 30, params, edges));
    EXPECT_EQ(params.GetCount(), 3);
}

TEST(EPolygon, CentreLengthExtentAndBounds) {
    EPolygon poly;
    Fill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 30}, {0, 10, 30}});
    VisVector_cl c(1, 1, 1, 5);
    EXPECT_EQ(&poly.GetCenter(c), &c);
    // The centre is the mean of the points: the heights 0, 0, 30 and 30 give 15.
    PolygonExpectNear(c, VisVector_cl(5, 5, 15));
    // The length is three-dimensional and leaves out the closing edge, although the polygon is
    // closed: 10 + 31.62 + 10.
    EXPECT_FLOAT_EQ(poly.GetLength(), 10 + std::sqrt(100.0f + 900.0f) + 10);
    float w = 0, d = 0;
    poly.GetExtentXY(w, d);
    EXPECT_EQ(w, 10.0f);
    EXPECT_EQ(d, 10.0f);
    // Adding points can only widen the bounds, so a value that is too wide stays until
    // UpdateBounds computes them afresh from the points.
    poly.mBoundsMin = VisVector_cl(-99, -99, -99);
    poly.UpdateBounds();
    EXPECT_EQ(poly.mBoundsMin, VisVector_cl(0, 0, 0));
    EXPECT_EQ(poly.mBoundsMax, VisVector_cl(10, 10, 30));
    poly.Clear();
    poly.UpdateBounds();
    // Without points the bounds return to their inverted start, ready for the next addition.
    EXPECT_EQ(poly.mBoundsMin, VisVector_cl(1e30f, 1e30f, 1e30f));
    EPolygon empty;
    empty.GetCenter(c);
    // The output held the previous centre, so an empty polygon does write zeros instead of leaving
    // it alone.
    EXPECT_EQ(c, VisVector_cl(0, 0, 0));
    EXPECT_EQ(empty.GetLength(), 0.0f);
    EPolygon one;
    one.AddPoint(3, 4, 5, false);
    one.GetCenter(c);
    EXPECT_EQ(c, VisVector_cl(3, 4, 5));
}

TEST(EPolygon, ShrinkAndGrowAlongTheBisectors) {
    EPolygon square;
    Fill(square, {{0, 0, 7}, {10, 0, 7}, {10, 10, 7}, {0, 10, 7}});
    // Corners move by the full distance along the bisector. At a right angle a distance of 1 is
    // 0.707 along x and y, so the sides move in by 0.707, not by 1.
    const float h = std::sqrt(0.5f);
    EPolygon target;
    // An old point in the target, which the refill has to drop.
    target.AddPoint(500, 500, 500, false);
    const int before = target.mChangeCount;
    square.ShrinkInto(1.0f, &target);
    ASSERT_EQ(target.GetPointCount(), 4);
    PolygonExpectNear(target.GetPoint(0)->GetPosition(), VisVector_cl(h, h, 7));
    PolygonExpectNear(target.GetPoint(2)->GetPosition(), VisVector_cl(10 - h, 10 - h, 7));
    EXPECT_EQ(target.mChangeCount - before, 5); // the refill, then four additions
    EXPECT_EQ(square.GetPointCount(), 4);
    square.GrowInto(1.0f, &target);
    PolygonExpectNear(target.GetPoint(0)->GetPosition(), VisVector_cl(-h, -h, 7));
    PolygonExpectNear(target.GetPoint(1)->GetPosition(), VisVector_cl(10 + h, -h, 7));
    // An open outline contains nothing, so both move every point by -distance along the bisector.
    square.mClosed = false;
    square.ShrinkInto(1.0f, &target);
    PolygonExpectNear(target.GetPoint(0)->GetPosition(), VisVector_cl(-h, -h, 7));
    square.GrowInto(1.0f, &target);
    PolygonExpectNear(target.GetPoint(0)->GetPosition(), VisVector_cl(-h, -h, 7));
    // Into itself.
    square.mClosed = true;
    // Source and target are the same here, so the new positions must be worked out before the old
    // points are replaced.
    square.ShrinkInto(1.0f, &square);
    PolygonExpectNear(square.GetPoint(0)->GetPosition(), VisVector_cl(h, h, 7));
    EPolygon one;
    one.AddPoint(1, 1, 1, false);
    // A single point has no neighbours to give a bisector and is copied unmoved, whatever the
    // distance.
    one.ShrinkInto(5.0f, &target);
    ASSERT_EQ(target.GetPointCount(), 1);
    PolygonExpectNear(target.GetPoint(0)->GetPosition(), VisVector_cl(1, 1, 1));
}

TEST(EPolygon, DrawsNumbersLinesAndMarkers) {
    // The queue is global, so leftovers of earlier tests would upset the counts below.
    Vision::Game.ClearDebugQueue();
    EPolygon poly;
    Fill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}});
    poly.SetColor(1, 2, 3, 4);
    poly.GetPoint(1)->mSelected = true;
    poly.DebugRender(false);
    const auto& texts = Vision::Game.GetQueuedTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, "2");
    PolygonExpectNear(texts[2].pos, VisVector_cl(10, 10, 5));
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_EQ(lines.size(), 3u);
    // Lines are drawn 1 above the points, so z 0 and 5 become 1 and 6.
    PolygonExpectNear(lines[1].a, VisVector_cl(10, 0, 1));
    PolygonExpectNear(lines[1].b, VisVector_cl(10, 10, 6));
    PolygonExpectNear(lines[2].a, VisVector_cl(0, 0, 2)); // the closing line, raised by 2
    PolygonExpectNear(lines[2].b, VisVector_cl(10, 10, 7));
    EXPECT_EQ(lines[0].color, VColorRef(1, 2, 3, 4));
    Vision::Game.ClearDebugQueue();
    poly.mClosed = false;
    poly.DebugRender(true);
    // Markers are boxes of twelve lines each; the selected one is wide and blue.
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 3u * 12u + 2u);
    bool wideBlue = false;
    for (const auto& l : Vision::Game.GetQueuedLines())
        if (l.width == 10.0f && l.color == VColorRef(100, 100, 255, 255)) wideBlue = true;
    EXPECT_TRUE(wideBlue);
    Vision::Game.ClearDebugQueue();
    EPolygon empty;
    empty.DebugRender(true);
    // An empty polygon must queue nothing, even with markers switched on.
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
}

TEST(PolygonHelpers, PointDistanceAndSideOfLine) {
    const VisVector_cl a(0, 0, 0), b(2, 3, 6);
    // 4 + 9 + 36 = 49, so the distance is 7. A null point gives the huge value instead of a crash.
    EXPECT_FLOAT_EQ(PointDistance(&a, &b), 7.0f);
    EXPECT_EQ(PointDistance(&a, nullptr), 1e30f);
    const float p0[2] = {0, 0}, p1[2] = {10, 0}, left[2] = {5, 1}, right[2] = {5, -1}, on[2] = {20, 0};
    EXPECT_TRUE(IsPointLeftOfLine(p0, p1, left));
    EXPECT_FALSE(IsPointLeftOfLine(p0, p1, right));
    // A point on the line counts as left, even beyond the end of the segment, since the line is
    // taken as endless.
    EXPECT_TRUE(IsPointLeftOfLine(p0, p1, on));
    EXPECT_FALSE(IsPointLeftOfLine(p0, nullptr, left));
}

// ---- Stored forms ----------------------------------------------------------------

class PolygonFile : public ::testing::Test {
protected:
    std::string Path(const char* name) { return mDir.File(name); }
    // Returns false if the file can't be opened or the polygon can't be written. The file is
    // closed in both outcomes of the write, so a test can read it back at once.
    bool Write(EPolygon& poly, const std::string& path) {
        BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_WRITE);
        if (!f) return false;
        const bool ok = poly.WriteToFile(f);
        BLFileSystem::Close(&f);
        return ok;
    }
    // Reads into the polygon as it stands, without clearing it first, which the append test relies
    // on.
    bool Read(EPolygon& poly, const std::string& path) {
        BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_READ);
        if (!f) return false;
        const bool ok = poly.ReadFromFile(f);
        BLFileSystem::Close(&f);
        return ok;
    }
    // Passes handmade bytes through a real file. The name is reused, so each call replaces the
    // previous content.
    bool ReadBytes(EPolygon& poly, const std::vector<uint8_t>& bytes) {
        const std::string path = Path("hand.bin");
        WriteFileBytes(path, bytes);
        return Read(poly, path);
    }
    TempDir mDir;
};

TEST_F(PolygonFile, SquareIsEightyFourBytes) {
    EPolygon poly;
    FillSquare(poly);
    poly.SetColor(200, 100, 50, 7);
    poly.mBoundsMax = VisVector_cl(99, 99, 99); // writing recomputes the bounds first
    ASSERT_TRUE(Write(poly, Path("square.bin")));
    const std::vector<uint8_t> bytes = ReadFileBytes(Path("square.bin"));
    ByteBuilder expect;
    // Version 4 bytes, count 4, points 4 * 12 = 48, closed flag and colour 4, bounds 24: 84 in
    // total.
    expect.U32(258).I32(4);
    expect.F32(0).F32(0).F32(0).F32(10).F32(0).F32(0).F32(10).F32(10).F32(0).F32(0).F32(10).F32(0);
    expect.U8(1).U8(200).U8(100).U8(50);
    expect.F32(0).F32(0).F32(0).F32(10).F32(10).F32(0);
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes, expect.bytes);

    EPolygon back;
    // Set to values that differ from the file, so the checks below can tell a value that was read
    // from one left over.
    back.mClosed = false;
    back.mNextPointID = 40;
    ASSERT_TRUE(Read(back, Path("square.bin")));
    EXPECT_EQ(Xs(back), Xs(poly));
    EXPECT_EQ(Ids(back), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(back.mClosed);
    EXPECT_EQ(back.mColor, VColorRef(200, 100, 50, 255)); // alpha is not stored
    EXPECT_EQ(back.mBoundsMax, VisVector_cl(10, 10, 0));
    EXPECT_EQ(back.mNextPointID, 4);
    // Reading counts as one change, however many points it brings.
    EXPECT_EQ(back.mChangeCount, 1);
}

TEST_F(PolygonFile, SizeGrowsByTwelvePerPoint) {
    for (int n : {0, 1, 7}) {
        EPolygon poly;
        for (int i = 0; i < n; ++i) poly.AddPoint(float(i), 0, 0, false);
        ASSERT_TRUE(Write(poly, Path("n.bin")));
        // 36 is the fixed part: version 4, count 4, closed flag 1, colour 3 and bounds 24. Even an
        // empty polygon stores its bounds.
        EXPECT_EQ(ReadFileBytes(Path("n.bin")).size(), size_t(36 + 12 * n)) << n;
    }
}

TEST_F(PolygonFile, OlderVersions) {
    // 256: no closed byte, no bounds (recomputed from the points).
    ByteBuilder v256;
    v256.U32(256).I32(2).F32(1).F32(2).F32(3).F32(-4).F32(5).F32(-6).U8(9).U8(8).U8(7);
    EPolygon a;
    a.mClosed = false;
    // The reader has to go by the version: taking a closed flag from this file would shift the
    // colour by one byte, and the bounds it lacks are worked out from the two points.
    ASSERT_TRUE(ReadBytes(a, v256.bytes));
    EXPECT_FALSE(a.mClosed); // left as it was
    EXPECT_EQ(a.mColor, VColorRef(9, 8, 7, 255));
    EXPECT_EQ(a.mBoundsMin, VisVector_cl(-4, 2, -6));
    EXPECT_EQ(a.mBoundsMax, VisVector_cl(1, 5, 3));
    EXPECT_EQ(a.GetPointCount(), 2);

    // 257: no closed byte; the stored bounds are taken as they are.
    ByteBuilder v257;
    v257.U32(257).I32(1).F32(1).F32(2).F32(3).U8(1).U8(2).U8(3);
    v257.F32(-50).F32(-50).F32(-50).F32(50).F32(50).F32(50);
    EPolygon b;
    ASSERT_TRUE(ReadBytes(b, v257.bytes));
    EXPECT_TRUE(b.mClosed);
    // The single point (1,2,3) would give much tighter bounds, so these can only come from the
    // file.
    EXPECT_EQ(b.mBoundsMin, VisVector_cl(-50, -50, -50));
    EXPECT_EQ(b.mBoundsMax, VisVector_cl(50, 50, 50));
    EXPECT_EQ(b.mColor, VColorRef(1, 2, 3, 255));
}

TEST_F(PolygonFile, NewerVersionIsRefusedUnchanged) {
    ByteBuilder v259;
    v259.U32(259).I32(1).F32(1).F32(2).F32(3).U8(1).U8(2).U8(3).U8(4);
    for (int k = 0; k < 6; ++k) v259.F32(0);
    EPolygon poly;
    // The version is checked before anything is stored, so a refused file leaves neither points
    // nor a raised change counter.
    EXPECT_FALSE(ReadBytes(poly, v259.bytes));
    EXPECT_EQ(LastConsoleLine(), "Invalid polygon version");
    EXPECT_EQ(poly.GetPointCount(), 0);
    EXPECT_EQ(poly.mChangeCount, 0);
}

TEST_F(PolygonFile, DamagedFilesFailWithoutCrashing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int pointsAfter;
    };
    ByteBuilder huge, negative, cutTail, cutPoints, empty;
    // 0x10000000 points of 12 bytes would need about 3.2 GB, while the file holds 12 bytes of
    // them. The count has to be checked against the file before it decides how much to read.
    huge.U32(258).I32(0x10000000).F32(1).F32(2).F32(3);
    negative.U32(258).I32(-1).F32(1).F32(2).F32(3);
    // Three points need 36 bytes and 16 are present. The first point is complete, but none is
    // kept.
    cutPoints.U32(258).I32(3).F32(1).F32(2).F32(3).F32(4);
    // Here the points are complete and the end comes within the bounds, so the one point already
    // added stays although reading fails.
    cutTail.U32(258).I32(1).F32(1).F32(2).F32(3).U8(1).U8(2).U8(3).U8(4).F32(0);
    // A single byte, too short for the four of the version.
    empty.U8(2);
    const Case cases[] = {
        {"count beyond the file", huge.bytes, 0}, {"negative count", negative.bytes, 0},
        {"points cut short", cutPoints.bytes, 0}, {"bounds cut short", cutTail.bytes, 1},
        {"no version", empty.bytes, 0},
    };
    for (const Case& c : cases) {
        EPolygon poly;
        EXPECT_FALSE(ReadBytes(poly, c.bytes)) << c.name;
        EXPECT_EQ(poly.GetPointCount(), c.pointsAfter) << c.name;
        EXPECT_EQ(LastConsoleLine().substr(0, 8), "?Polygon") << c.name;
    }
}

TEST_F(PolygonFile, ReadingAppendsToExistingPoints) {
    EPolygon poly;
    FillSquare(poly);
    ASSERT_TRUE(Write(poly, Path("sq.bin")));
    EPolygon target;
    target.AddPoint(-1, -1, -1, false);
    ASSERT_TRUE(Read(target, Path("sq.bin")));
    // Points that are read get numbers from 0 again, so id 0 occurs twice in this polygon. After
    // reading into a polygon that already had points, an id alone doesn't identify one.
    EXPECT_EQ(Ids(target), (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(target.mNextPointID, 4);
}

TEST_F(PolygonFile, ArchiveFormRoundTrip) {
    EPolygon poly;
    Fill(poly, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, false);
    poly.SetColor(10, 20, 30, 40);
    // Unlike writing to a file, the archive form doesn't recompute the bounds.
    poly.mBoundsMax = VisVector_cl(100, 100, 100); // written as it stands
    const std::string path = Path("poly.sav");
    {
        // The inner block ends the archive's life before the file is measured and opened again.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(poly.SerializeTo(out));
        // Written directly after the polygon: if reading took one byte too many or too few, this
        // value would not come back as 77.
        out.Write(int32_t(77));
    }
    // Flag byte and empty header, then: count, 9 floats, bool, 3 bytes, 2 vectors, the sentinel.
    EXPECT_EQ(ReadFileBytes(path).size(), size_t(1 + 4 + 4 + 36 + 1 + 3 + 24 + 4));
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    EPolygon back;
    ASSERT_TRUE(back.SerializeFrom(in));
    int32_t sentinel = 0;
    in.Read(sentinel);
    EXPECT_EQ(sentinel, 77);
    EXPECT_EQ(Xs(back), Xs(poly));
    EXPECT_EQ(Ids(back), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(back.mClosed);
    // The archive stores three colour bytes as well, so the alpha of 40 comes back as 255.
    EXPECT_EQ(back.mColor, VColorRef(10, 20, 30, 255));
    EXPECT_EQ(back.mBoundsMax, VisVector_cl(100, 100, 100));
    EXPECT_EQ(back.mBoundsMin, VisVector_cl(1, 2, 3));
    EXPECT_EQ(back.mNextPointID, 3);
    EXPECT_EQ(back.mChangeCount, 1);
}

TEST_F(PolygonFile, ArchiveWithAHugeCountFails) {
    const std::string path = Path("bad.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        // The data after this count is enough for one point. Reading goes on until the archive
        // runs out and then fails, so that point remains, whereas the file form refuses an
        // impossible count before adding any.
        out.Write(uint32_t(0xFFFFFFF0u));
        out.Write(1.0f);
        out.Write(2.0f);
        out.Write(3.0f);
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    EPolygon back;
    EXPECT_FALSE(back.SerializeFrom(in));
    EXPECT_EQ(back.GetPointCount(), 1);
}

} // namespace
