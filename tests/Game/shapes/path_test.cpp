// Paths: lanes, route paths, nearest queries, traffic queues and stored forms.

#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include "markertestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace markertest;

namespace {

using Points = std::initializer_list<VisVector_cl>;

// Appends to the point list directly, not through a path method. Tests that look at lanes follow
// it with SetOffsets, SetLaneOffset or Refresh; tests of the centre line alone can do without.
void AddPoints(EPath& path, Points points) {
    for (const VisVector_cl& p : points) path.mPoints.AddPoint(p, false);
}

// Every segment start gets offset; then the lanes are rebuilt.
void SetOffsets(EPath& path, float offset) {
    // The last point gets an entry too. An open path starts no segment there, but a Loop path
    // reads that entry for its closing segment, so one helper serves both kinds.
    for (auto* n = path.mPoints.mPointList.GetHead(); n; n = n->next) path.SetLaneOffset(n->value, offset);
}

// The positions are copied in list order, so a comparison checks the direction in which a lane
// runs as well as where it lies.
std::vector<VisVector_cl> LanePoints(const EPolygon& lane) {
    std::vector<VisVector_cl> out;
    for (auto* n = lane.mPointList.GetHead(); n; n = n->next) out.push_back(n->value->GetPosition());
    return out;
}

void PathExpectNear(const VisVector_cl& got, const VisVector_cl& want, const char* what,
                    float tolerance = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

void ExpectPoints(const std::vector<VisVector_cl>& got, const std::vector<VisVector_cl>& want,
                  const char* what) {
    // The size is asserted first because the loop indexes want with got's positions. A failed
    // ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) PathExpectNear(got[i], want[i], what);
}

// One expected route node with the curve that leads to it. The control of the first node is never
// compared, so the tests pass an empty value there.
struct ExpectedNode {
    VisVector_cl position;
    VisVector_cl control; // the curve's middle point (nodes after the first)
};

// Checks nodes and curves together: the curve stored under index i is the quadratic piece from
// node i - 1 to node i, so its outer points must repeat the two node positions and only its middle
// point is new information.
void ExpectRoute(const ERouterPath& route, const std::vector<ExpectedNode>& nodes, const char* what) {
    EXPECT_EQ(route.GetType(), ERouterPath::kCurved) << what;
    ASSERT_EQ(route.GetNodeCount(), int(nodes.size())) << what;
    for (int i = 0; i < route.GetNodeCount(); ++i) {
        PathExpectNear(route.GetNode(i).mPosition, nodes[size_t(i)].position, what);
        if (i == 0) continue;
        const ECurve& curve = route.GetCurve(i);
        EXPECT_EQ(curve.GetDegree(), 2) << what << " node " << i;
        PathExpectNear(curve.mPoints[0], route.GetNode(i - 1).mPosition, what);
        PathExpectNear(curve.mPoints[1], nodes[size_t(i)].control, what);
        PathExpectNear(curve.mPoints[2], nodes[size_t(i)].position, what);
    }
}

// ---- lanes ----

// An L-shaped path (east, then north) with offset 100 on every segment.
TEST(EPathLanes, CornerLanesFollowTheSideOfRoadSetting) {
    // The scene comes first in each test: it resets the route finder, and its destructor switches
    // left-hand traffic off again, so the setting changed in the loop below does not reach the
    // next test.
    MarkerScene fixture;
    struct Case {
        bool sideOfRoad;
        std::vector<VisVector_cl> right, left;
    };
    // Travelling east the right side is -y, travelling north it is +x. The corner point is where
    // the two shifted lines meet: y = -100 and x = 1100 give (1100, -100) outside the bend, and on
    // the left (900, 100) inside it.
    const std::vector<VisVector_cl> rightInOrder = {{0, -100, 5}, {1100, -100, 5}, {1100, 1000, 5}};
    const std::vector<VisVector_cl> leftInOrder = {{0, 100, 5}, {900, 100, 5}, {900, 1000, 5}};
    // The lane for oncoming travel is stored from the path's end to its start, hence the reversed
    // copies. With the setting off that is the left lane, with it on the right lane.
    const std::vector<VisVector_cl> rightReversed(rightInOrder.rbegin(), rightInOrder.rend());
    const std::vector<VisVector_cl> leftReversed(leftInOrder.rbegin(), leftInOrder.rend());
    const Case cases[] = {{false, rightInOrder, leftReversed}, {true, rightReversed, leftInOrder}};
    for (const Case& c : cases) {
        // Has to be set before SetOffsets builds the lanes, because it decides which of them runs
        // in path order.
        ERouteFinder::Get().SetLeftHandTraffic(c.sideOfRoad);
        EPath path;
        AddPoints(path, {{0, 0, 5}, {1000, 0, 5}, {1000, 1000, 5}});
        SetOffsets(path, 100.0f);
        ExpectPoints(LanePoints(path.mRightLane), c.right, "right lane");
        ExpectPoints(LanePoints(path.mLeftLane), c.left, "left lane");
        // The lane in path order is the node set.
        EXPECT_EQ(&path.GetNodeSet(), c.sideOfRoad ? &path.mLeftLane : &path.mRightLane);
        EXPECT_EQ(&path.GetOtherNodeSet(), c.sideOfRoad ? &path.mRightLane : &path.mLeftLane);
        EXPECT_EQ(&path.GetNodeSetForDirection(true), &path.GetNodeSet());
        // Only the type changes here, not the points. On a Backward path, going with the path's
        // direction means the other lane, so both answers of GetNodeSetForDirection swap.
        path.mPathType = EPath::kBackward;
        EXPECT_EQ(&path.GetNodeSetForDirection(true), &path.GetOtherNodeSet());
        EXPECT_EQ(&path.GetNodeSetForDirection(false), &path.GetNodeSet());
    }
}

TEST(EPathLanes, FewerThanTwoPointsGiveEmptyLanes) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{10, 20, 0}});
    // The rebuild is forced, so the empty lanes are its result and not the untouched state of a
    // new path. One point has no segment and therefore no side to shift to.
    path.Refresh(true);
    EXPECT_EQ(path.mLeftLane.GetPointCount(), 0);
    EXPECT_EQ(path.mRightLane.GetPointCount(), 0);
    // An empty lane answers with the zero vector; it does not fall back on the path's own point
    // (10, 20, 0).
    PathExpectNear(path.GetStartPoint(), {0, 0, 0}, "start of an empty lane");
    PathExpectNear(path.GetPointAt(1), {0, 0, 0}, "point of an empty lane");
}

TEST(EPathLanes, LastPointAnswersWithItsPredecessorsOffset) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});
    EPolygonPoint* p0 = path.mPoints.GetPoint(0);
    EPolygonPoint* p1 = path.mPoints.GetPoint(1);
    EPolygonPoint* p2 = path.mPoints.GetPoint(2);
    path.SetLaneOffset(p1, 70.0f);
    path.SetLaneOffset(p2, 999.0f); // a Forward path's last point starts no segment
    // The first point was never given an offset and answers 0: setting one point's offset does not
    // fill in its neighbours. That filling is the work of Refresh.
    EXPECT_FLOAT_EQ(path.GetLaneOffset(p0), 0.0f);
    EXPECT_FLOAT_EQ(path.GetLaneOffset(p2), 70.0f);
    PathExpectNear(path.GetNodeSet().GetPoint(2)->GetPosition(), {2000, -70, 0}, "end of the lane");
    // As a Loop the last point starts the closing segment, so its own 999 counts, which was stored
    // all along but passed over while the path was open.
    path.mPathType = EPath::kLoop;
    EXPECT_FLOAT_EQ(path.GetLaneOffset(p2), 999.0f);
}

TEST(EPathLanes, RefreshFillsMissingOffsets) {
    MarkerScene fixture;
    struct Case {
        // One row gives the offsets stored before and after a refresh, one number per point. A
        // negative number stands for a missing entry, since 0 is a valid offset.
        const char* what;
        int type;
        std::vector<float> before; // < 0: no entry
        std::vector<float> after;  // < 0: still no entry
    };
    // A gap takes the offset before it, or else the one after it: {150, -, 80} becomes 150 in the
    // middle, {-, 80, -} becomes 80 at the front. With no offset anywhere 200 is used. The last
    // point of an open path stays without an entry, while a loop fills it and lets the first point
    // look back to it.
    const Case cases[] = {
        {"fresh path", EPath::kForward, {-1, -1, -1}, {200, 200, -1}},
        {"predecessor first", EPath::kForward, {150, -1, 80}, {150, 150, 80}},
        {"then successor", EPath::kForward, {-1, 80, -1}, {80, 80, -1}},
        {"loop: last point too, first from the last", EPath::kLoop, {-1, 60, -1}, {60, 60, 60}},
        {"loop predecessor wraps", EPath::kLoop, {-1, -1, 40}, {40, 40, 40}},
    };
    for (const Case& c : cases) {
        EPath path;
        path.mPathType = c.type;
        AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
        for (int i = 0; i < 3; ++i)
            if (c.before[size_t(i)] >= 0) path.SetLaneOffset(path.mPoints.GetPoint(i), c.before[size_t(i)]);
        // Not forced: the points added above are change enough for Refresh to do its work, and the
        // offsets set before it are its input.
        path.Refresh(false);
        for (int i = 0; i < 3; ++i) {
            const EPolygonPoint* p = path.mPoints.GetPoint(i);
            EXPECT_EQ(path.HasLaneOffset(p), c.after[size_t(i)] >= 0) << c.what << " point " << i;
            if (c.after[size_t(i)] >= 0) {
                // Reads the stored table by point id. GetLaneOffset would answer for the last
                // point of an open path with its predecessor's value, 150 in the second row, and
                // hide the stored 80.
                EXPECT_FLOAT_EQ(path.mLaneOffsets[p->mPointID], c.after[size_t(i)]) << c.what;
            }
        }
        EXPECT_EQ(path.mLastPointsChange, path.mPoints.GetChangeCount()) << c.what;
    }
}

TEST(EPathLanes, RefreshWithoutChangeDoesNothing) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}});
    path.Refresh(false);
    ASSERT_EQ(path.mLaneOffsets.size(), 1u);
    // Emptying the table is the probe. It does not touch the points, so an unforced Refresh sees
    // no change and leaves the table empty, while a forced one puts back the single entry of the
    // one segment.
    path.mLaneOffsets.clear();
    path.Refresh(false);
    EXPECT_TRUE(path.mLaneOffsets.empty());
    path.Refresh(true);
    EXPECT_EQ(path.mLaneOffsets.size(), 1u);
}

TEST(EPathLanes, TravelLanePoints) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});
    SetOffsets(path, 100.0f);
    PathExpectNear(path.GetStartPoint(), {0, -100, 0}, "start");
    PathExpectNear(path.GetEndPoint(), {2000, -100, 0}, "end");
    // GetPointAt counts from 1: 2 is the middle point, a number past the end gives the last point,
    // and 0 gives the zero vector.
    PathExpectNear(path.GetPointAt(2), {1000, -100, 0}, "second");
    PathExpectNear(path.GetPointAt(7), {2000, -100, 0}, "past the end");
    PathExpectNear(path.GetPointAt(0), {0, 0, 0}, "before the start");
    // A Backward path travels the other lane, 100 to the left of the path's direction. That lane
    // is stored from the far end, so travel starts at x = 2000.
    path.mPathType = EPath::kBackward;
    PathExpectNear(path.GetStartPoint(), {2000, 100, 0}, "backward start");
}

// ---- route paths ----

TEST(EPathRoute, OneAndTwoPoints) {
    MarkerScene fixture;
    EPath one;
    AddPoints(one, {{10, 20, 30}});
    ERouterPath route;
    // A single point gives one node, no curve and heading 0, as there is no direction to take one
    // from.
    one.GetRoutePath(route, EPath::kCentreLine);
    ExpectRoute(route, {{{10, 20, 30}, {}}}, "one point");
    EXPECT_FLOAT_EQ(route.GetNode(0).mHeading, 0.0f);

    EPath two;
    AddPoints(two, {{0, 0, 0}, {0, 1000, 0}});
    // The same route object is filled again, and the exact node count shows that the earlier
    // content is replaced, not added to. A straight piece is a curve too, with its control point
    // at the middle, (0, 500, 0).
    two.GetRoutePath(route, EPath::kCentreLine);
    ExpectRoute(route, {{{0, 0, 0}, {}}, {{0, 1000, 0}, {0, 500, 0}}}, "two points");
    EXPECT_NEAR(route.GetNode(0).mHeading, float(M_PI / 2), 1e-5f);

    EPath none;
    // The route still holds two nodes here, so a count of 0 shows that a path without points
    // empties it.
    none.GetRoutePath(route, EPath::kCentreLine);
    EXPECT_EQ(route.GetNodeCount(), 0);
}

TEST(EPathRoute, OpenCornerNodeList) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    ERouterPath route;
    // The corner point itself becomes the control of the curve between its entry and its exit. The
    // end of the path is cut as well, giving a node 200 before it at y = 800. The control of the
    // first piece is 500, the middle of the whole leg, not 400, the middle of the piece.
    path.GetRoutePath(route, EPath::kCentreLine);
    // Corner cut min(0.4 * 1000, 200) = 200 on both sides of the corner.
    ExpectRoute(route,
                {{{0, 0, 0}, {}},
                 {{800, 0, 0}, {500, 0, 0}},
                 {{1000, 200, 0}, {1000, 0, 0}},
                 {{1000, 800, 0}, {1000, 500, 0}},
                 {{1000, 1000, 0}, {1000, 900, 0}}},
                "L-shaped centre line");

    // A short leg cuts 0.4 of its length.
    path.mBezierOffset = 1000.0f;
    // With the offset at 1000 the other limit applies: min(0.4 * 1000, 1000) = 400, so the corner
    // is entered at 1000 - 400 = 600.
    path.GetRoutePath(route, EPath::kCentreLine);
    PathExpectNear(route.GetNode(1).mPosition, {600, 0, 0}, "entry at 0.4 of the leg");
}

TEST(EPathRoute, CollinearCornersStayOnTheLine) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}});
    ERouterPath route;
    path.GetRoutePath(route, EPath::kCentreLine);
    // Start, an entry and an exit for each of the two inner corners, the node before the end, and
    // the end: 1 + 2 * 2 + 2 = 7.
    ASSERT_EQ(route.GetNodeCount(), 7);
    for (int i = 0; i < route.GetNodeCount(); ++i) {
        EXPECT_FLOAT_EQ(route.GetNode(i).mPosition.y, 0.0f) << i;
        for (const VisVector_cl& p : route.GetCurve(i).mPoints) EXPECT_FLOAT_EQ(p.y, 0.0f) << i;
    }
    EXPECT_NEAR(route.GetLength(), 3000.0f, 0.5f);
}

TEST(EPathRoute, LoopLaneStartsAndEndsAtTheFirstCornersEntry) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
    // Unlike a plain write to mPathType, SetPathType also closes the point list, which the next
    // check relies on.
    path.SetPathType(EPath::kLoop);
    EXPECT_TRUE(path.mPoints.IsClosed());
    SetOffsets(path, 100.0f);
    // The lane's corners lie 100 outside the square.
    ExpectPoints(LanePoints(path.GetNodeSet()),
                 {{-100, -100, 0}, {1100, -100, 0}, {1100, 1100, 0}, {-100, 1100, 0}}, "loop lane");
    ERouterPath route;
    path.GetRoutePath(route, EPath::kNodeSet);
    ASSERT_GT(route.GetNodeCount(), 2);
    // Entry of the first corner, coming from the last one: 200 before it.
    PathExpectNear(route.GetNode(0).mPosition, {-100, 100, 0}, "start");
    PathExpectNear(route.GetNode(route.GetNodeCount() - 1).mPosition, {-100, 100, 0}, "end");
    // The lane reaches its first corner from (-100, 1100), going down the left side, so the start
    // heading is due south, three quarters of a turn.
    EXPECT_NEAR(route.GetNode(0).mHeading, float(3 * M_PI / 2), 1e-4f);
    // Four corners and four straight pieces after the start.
    EXPECT_EQ(route.GetNodeCount(), 9);
}

TEST(EPathRoute, RouteFromAPositionAlongTheLane) {
    MarkerScene fixture;
    EPath path;
    AddPoints(path, {{0, 0, 0}, {2000, 0, 0}, {4000, 0, 0}, {6000, 0, 0}});
    SetOffsets(path, 100.0f);
    ERouterPath route;
    // Nearest lane segment is the second; the walk starts at its end node.
    path.GetRoutePathFrom(route, VisVector_cl(3000, -300, 0), true);
    // The position itself, then entry and exit of the corner at x = 4000, the node before the end
    // and the end. The position stays where it is, 200 beside the lane, and is not moved onto it.
    ASSERT_EQ(route.GetNodeCount(), 5);
    PathExpectNear(route.GetNode(0).mPosition, {3000, -300, 0}, "the position");
    PathExpectNear(route.GetNode(route.GetNodeCount() - 1).mPosition, {6000, -100, 0}, "lane end");

    // Backward along the other lane, from beside its last segment.
    path.GetRoutePathFrom(route, VisVector_cl(50, -100, 0), false);
    // The other lane runs from x = 6000 down to 0 at y = 100. From x = 50 only its last node
    // remains, so the route is one curve whose control is halfway: (25, 0).
    ExpectRoute(route, {{{50, -100, 0}, {}}, {{0, 100, 0}, {25, 0, 0}}}, "last segment only");

    // Near the lane's first point the walk covers the whole lane.
    path.GetRoutePathFrom(route, VisVector_cl(5950, 150, 0), false);
    ASSERT_GT(route.GetNodeCount(), 4);
    PathExpectNear(route.GetNode(0).mPosition, {5950, 150, 0}, "the position");
    PathExpectNear(route.GetNode(route.GetNodeCount() - 1).mPosition, {0, 100, 0}, "other lane's end");

    EPath tooShort;
    AddPoints(tooShort, {{0, 0, 0}});
    // A leftover node is put in on purpose: the count of 0 below then shows that a path too short
    // to have a lane clears the route.
    route.AddNode(VisVector_cl(1, 2, 3), 0.0f, 0);
    tooShort.GetRoutePathFrom(route, VisVector_cl(0, 0, 0), true);
    EXPECT_EQ(route.GetNodeCount(), 0);
}

// ---- nearest queries ----

TEST(EPathQueries, NearestPointsAndDistances) {
    MarkerScene fixture;
    EPath path;
    path.SetName(u"Ring");
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    SetOffsets(path, 100.0f);
    // Distances go to the points, not to the segments: about 412 to the corner against 608 to the
    // last point and 985 to the first.
    EXPECT_EQ(path.GetNearestPointIndex(VisVector_cl(900, 400, 0)), 1);
    EXPECT_EQ(path.GetNearestPointIndex(VisVector_cl(500, 0, 0)), 0) << "ties go to the first";
    PathExpectNear(path.GetNearestCentrePoint(VisVector_cl(1200, 300, 0)), {1000, 300, 0}, "centre");
    PathExpectNear(path.GetNearestNodeSetPoint(VisVector_cl(1200, 300, 0), true), {1100, 300, 0}, "node set");

    VisVector_cl direction;
    int node = -1;
    // The node returned is the end of the nearest segment, and the direction is that segment's
    // full vector, not a unit one. At y = 40 the three lists lie at y = 0, 100 and -100, which
    // gives 40, 60 and 140.
    EXPECT_FLOAT_EQ(path.FindNearestPoint(VisVector_cl(500, 40, 0), EPath::kCentreLine, direction, node),
                    40.0f);
    EXPECT_EQ(node, 1);
    PathExpectNear(direction, {1000, 0, 0}, "segment vector");
    EXPECT_FLOAT_EQ(path.FindNearestPoint(VisVector_cl(500, 40, 0), EPath::kOtherNodeSet, direction, node),
                    60.0f);
    EXPECT_FLOAT_EQ(path.FindNearestPoint(VisVector_cl(500, 40, 0), EPath::kNodeSet, direction, node),
                    140.0f);
    // A list number outside the three known ones answers with 1e30, the same value as a path
    // without points.
    EXPECT_EQ(path.FindNearestPoint(VisVector_cl(500, 40, 0), 3, direction, node), 1e30f);
    // A Loop path also measures its closing segment.
    EXPECT_GT(path.FindNearestPoint(VisVector_cl(500, 500, 0), EPath::kCentreLine, direction, node), 400.0f);
    path.mPathType = EPath::kLoop;
    // The point (500, 500) is 500 away from both legs of the open path but lies on the closing
    // segment from (1000, 1000) to (0, 0). That segment ends at the first point, so the node is 0.
    EXPECT_LT(path.FindNearestPoint(VisVector_cl(500, 500, 0), EPath::kCentreLine, direction, node), 1.0f);
    EXPECT_EQ(node, 0);

    EPath empty;
    empty.SetName(u"Nowhere");
    // The console is emptied before each query, so that the line checked afterwards must come from
    // that query and not from the one before.
    GetConsole()->Clear();
    EXPECT_EQ(empty.GetNearestPointIndex(VisVector_cl(0, 0, 0)), -1);
    EXPECT_NE(LastConsoleLine().find("path \"Nowhere\" has no points."), std::string::npos);
    GetConsole()->Clear();
    EXPECT_EQ(empty.GetDistanceToNodeList(empty.mPoints, VisVector_cl(0, 0, 0), direction, node), 1e30f);
    EXPECT_NE(LastConsoleLine().find("path \"Nowhere\" has no points."), std::string::npos);
    PathExpectNear(empty.GetNearestCentrePoint(VisVector_cl(5, 5, 5)), {0, 0, 0}, "empty");
}

TEST(EPathQueries, FindNearestPathMatchesNamesAndPrefixes) {
    MarkerScene fixture;
    // The paths are made through the scene because FindNearestPath takes only a name and a place
    // and has to find them there.
    auto make = [&](const char16_t* name, float y) {
        EPath* path = fixture.scene->CreatePath();
        path->SetName(name);
        AddPoints(*path, {{0, y, 0}, {1000, y, 0}});
        return path;
    };
    EPath* bus = make(u"Bus_North", 1000);
    EPath* busNear = make(u"bus_north_2", 100);
    EPath* exact = make(u"TAXI", 5000);
    EPath* twin = make(u"taxi", 5000); // equally near, higher identifier
    fixture.scene->CreatePath()->SetName(u"Bus_Empty");
    struct Case {
        const char* name;
        bool prefix;
        EPath* expected;
    };
    // Whole names and prefixes both ignore case. From the origin "BUS_NORTH" as a prefix fits two
    // paths and takes the one at 100 rather than 1000; as a whole name it fits only the farther
    // one. A path without points is never the answer, even when its name fits.
    const Case cases[] = {
        {"bus_north", false, bus},     {"BUS_NORTH", true, busNear}, {"Bus_", false, nullptr},
        {"bus_", true, busNear},       {"taxi", false, exact},       {"Tax", true, exact},
        {"Bus_Empty", false, nullptr}, {"lorry", true, nullptr},
    };
    (void)twin;
    for (const Case& c : cases) {
        GetConsole()->Clear();
        EXPECT_EQ(FindNearestPath(c.name, VisVector_cl(0, 0, 0), c.prefix), c.expected) << c.name << c.prefix;
        EXPECT_EQ(FindNearestPath(BLWString(c.name), VisVector_cl(0, 0, 0), c.prefix), c.expected) << c.name;
        if (!c.expected) {
            EXPECT_NE(LastConsoleLine().find("?FindNearestPath: No nearest path found."), std::string::npos)
                << c.name;
        }
    }
}

// ---- traffic queue ----

class EPathQueue : public ::testing::Test {
protected:
    // One straight path along x. With offset 100 its right lane lies at y = -100, which is where
    // Car places a vehicle by default.
    void SetUp() override {
        path = fixture.scene->CreatePath();
        AddPoints(*path, {{0, 0, 0}, {4000, 0, 0}});
        SetOffsets(*path, 100.0f);
    }
    // A traffic car following the path at x, facing +x.
    EVehicle* Car(float x, float y = -100.0f) {
        auto* car = static_cast<EVehicle*>(fixture.scene->AddActor(new EVehicle(), false));
        // After AddActor, since entering the scene gives the object a box of its own. The grid is
        // told last, when the box is final, so that searches find the car where it stands.
        PlaceInBox(*car, VisVector_cl(x - 200, y - 100, 0), VisVector_cl(x + 200, y + 100, 150));
        car->SetVehicleType(0);
        car->SetLightsOff(false); // a new vehicle stands parked until a path switches it on
        car->mPath = path;
        fixture.scene->GetGrid().AddActor(car);
        return car;
    }
    MarkerScene fixture;
    EPath* path = nullptr;
};

TEST_F(EPathQueue, NoseToTailCarsCountTwoWithTheFrontPosition) {
    Car(1000);
    Car(1600); // the point ahead of the first lies 200 + r + 250 beyond its centre
    VisVector_cl front;
    // The return value is the number of cars in the queue; the position of its foremost car comes
    // back through the argument.
    EXPECT_EQ(path->FindVehicleQueue(front), 2);
    EXPECT_FLOAT_EQ(front.x, 1600.0f);
}

TEST_F(EPathQueue, VehiclesThatDoNotCountAsQueuedTraffic) {
    // A change that should disqualify a vehicle, applied to the front car only. The rear car then
    // remains a queue of one, with its own position as the front.
    struct Case {
        const char* what;
        void (*spoil)(EVehicle*, EPath*);
    };
    const Case cases[] = {
        {"kinematic", [](EVehicle* v, EPath*) { v->mKinematic = true; }},
        {"physics moving", [](EVehicle* v, EPath*) { v->mPhysicsSettled = false; }},
        {"lights off", [](EVehicle* v, EPath*) { v->SetLightsOff(true); }},
        {"squad vehicle", [](EVehicle* v, EPath*) { v->SetVehicleType(6); }},
        {"another path", [](EVehicle* v, EPath*) { v->mPath = nullptr; }},
    };
    for (const Case& c : cases) {
        EVehicle* a = Car(1000);
        EVehicle* b = Car(1600);
        c.spoil(b, path);
        VisVector_cl front;
        EXPECT_EQ(path->FindVehicleQueue(front), 1) << c.what;
        EXPECT_FLOAT_EQ(front.x, 1000.0f) << c.what;
        // Both cars leave the scene before the next row, or they would still stand in the lane and
        // join its queue.
        fixture.scene->RemoveActor(a);
        fixture.scene->RemoveActor(b);
    }
    EVehicle* taxi = Car(1000);
    taxi->SetVehicleType(25);
    Car(1600);
    VisVector_cl front;
    EXPECT_EQ(path->FindVehicleQueue(front), 2) << "taxis queue too";
}

TEST_F(EPathQueue, TheLongestChainWins) {
    // The cars at 500, 1100 and 1700 stand 600 apart and form one chain; the gap of 1300 up to the
    // car at 3000 breaks it. They are added out of order, so the chain has to follow from their
    // places.
    Car(500);
    Car(1100);
    Car(3000); // a lone car far ahead
    Car(1700);
    VisVector_cl front;
    EXPECT_EQ(path->FindVehicleQueue(front), 3);
    EXPECT_FLOAT_EQ(front.x, 1700.0f);
}

// ---- stored forms ----

class EPathStored : public ::testing::Test {
protected:
    MarkerScene fixture;
    TempDir dir;
};

TEST_F(EPathStored, MapChunkRoundTripAndLayout) {
    EPath path;
    path.mID = 12;
    path.SetName(u"Tram");
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    path.mPathType = EPath::kLoop;
    path.mPoints.SetClosed(true);
    // The middle point is left without an offset on purpose: the chunk has no mark for a gap and
    // stores 0 there, which the reading side then holds as a real entry.
    path.SetLaneOffset(path.mPoints.GetPoint(0), 120.0f);
    path.SetLaneOffset(path.mPoints.GetPoint(2), 90.0f); // the closing segment
    path.mTravelSpeed = 7.5f;
    path.mDeleteAtEnd = false;
    path.mBezierOffset = 300.0f;
    path.mCollisionMode = EPath::kCollisionStop;
    path.mPreferred = true; // not in the map chunk
    const std::vector<uint8_t> bytes = WriteChunk(path, dir);
    const size_t actor = ActorPartSize(u"Tram");
    // 36 fixed bytes (version, point count, closed flag with three colour bytes, and six floats of
    // bounds) and 12 bytes for each point.
    const size_t polygon = 36 + 12 * 3;
    // After the polygon come the type, an offset for each of the two open segments, the speed, the
    // closing segment's offset, the delete flag, the corner offset and the collision mode. The
    // size is asserted before bytes are cut out by position below.
    ASSERT_EQ(bytes.size(), actor + 4 + polygon + 4 + 2 * 4 + 4 + 4 + 1 + 4 + 4);
    ByteBuilder tail;
    tail.I32(2).F32(120).F32(0).F32(7.5f).F32(90).U8(0).F32(300).I32(1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(actor), bytes.begin() + long(actor) + 4),
              ByteBuilder().I32(263).bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(tail.size()), bytes.end()), tail.bytes);

    EPath back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mID, 12);
    EXPECT_EQ(back.mPathType, EPath::kLoop);
    EXPECT_TRUE(back.mPoints.IsClosed());
    EXPECT_FLOAT_EQ(back.GetLaneOffset(back.mPoints.GetPoint(0)), 120.0f);
    EXPECT_TRUE(back.HasLaneOffset(back.mPoints.GetPoint(1))) << "an unset offset is read back as 0";
    EXPECT_FLOAT_EQ(back.GetLaneOffset(back.mPoints.GetPoint(1)), 0.0f);
    EXPECT_FLOAT_EQ(back.GetLaneOffset(back.mPoints.GetPoint(2)), 90.0f);
    EXPECT_FLOAT_EQ(back.mTravelSpeed, 7.5f);
    EXPECT_FALSE(back.mDeleteAtEnd);
    EXPECT_FLOAT_EQ(back.mBezierOffset, 300.0f);
    EXPECT_EQ(back.mCollisionMode, EPath::kCollisionStop);
    EXPECT_FALSE(back.mPreferred);
    ExpectPoints(LanePoints(back.mRightLane), LanePoints(path.mRightLane), "lanes rebuilt");
    // Writing the read path again must give the same bytes. The comparison copy is in memory, so
    // reusing the one scratch file does no harm.
    EXPECT_EQ(WriteChunk(back, dir), bytes);
}

TEST_F(EPathStored, OldChunksKeepTheDefaults) {
    auto actorPart = [](ByteBuilder& b) {
        b.U32(259).U32(256).I32(3).Wide(u"Old", true);
        for (int i = 0; i < 6; ++i) b.F32(0);
    };
    auto polygon = [](ByteBuilder& b, bool closed) {
        b.U32(258).I32(3);
        for (float x : {0.f, 1000.f, 2000.f}) b.F32(x).F32(0).F32(0);
        b.U8(closed).U8(255).U8(255).U8(255);
        for (int i = 0; i < 6; ++i) b.F32(0);
    };
    {
        ByteBuilder b;
        actorPart(b);
        // Version 256 ends with the polygon, so each value checked below has to come from the
        // path's defaults and none from the file.
        b.I32(256);
        polygon(b, false);
        EPath path;
        ASSERT_TRUE(ReadChunk(b.bytes, path, dir));
        EXPECT_EQ(path.mPathType, EPath::kForward);
        EXPECT_TRUE(path.mLaneOffsets.empty());
        EXPECT_FLOAT_EQ(path.mTravelSpeed, 5.0f);
        EXPECT_TRUE(path.mDeleteAtEnd);
        EXPECT_FLOAT_EQ(path.mBezierOffset, 200.0f);
        EXPECT_EQ(path.mCollisionMode, EPath::kCollisionUnknown);
        EXPECT_EQ(path.mPoints.GetPointCount(), 3);
    }
    {
        // Version 260 of a Loop path: type, offsets, speed and the closing offset.
        ByteBuilder b;
        actorPart(b);
        b.I32(260);
        polygon(b, true);
        b.I32(EPath::kLoop).F32(10).F32(20).F32(3.0f).F32(30);
        EPath path;
        ASSERT_TRUE(ReadChunk(b.bytes, path, dir));
        EXPECT_EQ(path.mPathType, EPath::kLoop);
        // The fourth float, 30, stands after the speed and belongs to the last point, where the
        // closing segment starts. The flag and the collision mode are not in this version and keep
        // their defaults.
        EXPECT_FLOAT_EQ(path.GetLaneOffset(path.mPoints.GetPoint(2)), 30.0f);
        EXPECT_FLOAT_EQ(path.mTravelSpeed, 3.0f);
        EXPECT_TRUE(path.mDeleteAtEnd);
        EXPECT_EQ(path.mCollisionMode, EPath::kCollisionUnknown);
    }
}

TEST_F(EPathStored, DamagedChunksFail) {
    EPath path;
    path.SetName(u"P");
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}});
    const std::vector<uint8_t> bytes = WriteChunk(path, dir);
    const size_t actor = ActorPartSize(u"P");
    // The cuts fall in the actor part, in the path's version, among the polygon's points, two
    // bytes into the type right after a complete polygon, and in the last field. Even where the
    // points were readable, a failed read must leave the path without any.
    for (size_t keep : {actor - 3, actor + 2, actor + 30, actor + 4 + 36 + 24 + 2, bytes.size() - 1}) {
        EPath back;
        GetConsole()->Clear();
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(keep)), back, dir))
            << keep;
        EXPECT_FALSE(LastConsoleLine().empty()) << keep;
        EXPECT_EQ(back.mPoints.GetPointCount(), 0) << keep;
    }
    // A point count beyond what the file holds is refused before anything is made.
    std::vector<uint8_t> huge = bytes;
    // The point count follows the path's version and the polygon's version, four bytes each. The
    // bytes written there make 0x0FFFFFFF, low byte first, about 268 million points.
    const size_t count = actor + 4 + 4;
    huge[count] = 0xFF, huge[count + 1] = 0xFF, huge[count + 2] = 0xFF, huge[count + 3] = 0x0F;
    EPath back;
    EXPECT_FALSE(ReadChunk(huge, back, dir));
}

TEST_F(EPathStored, LongSegmentsAreSplitInAGame) {
    struct Case {
        bool game;
        int type;
        int expectedPoints;
    };
    const Case cases[] = {{true, EPath::kForward, 5}, {false, EPath::kForward, 2}, {true, EPath::kLoop, 9}};
    for (const Case& c : cases) {
        EPath path;
        if (c.type == EPath::kLoop)
            AddPoints(path, {{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}});
        else
            AddPoints(path, {{0, 0, 0}, {10000, 0, 0}});
        path.SetPathType(c.type);
        path.SetLaneOffset(path.mPoints.GetPoint(0), 130.0f);
        // Written before any Game exists, so the file holds the long segments whole and the
        // splitting seen below happens while reading.
        const std::vector<uint8_t> bytes = WriteChunk(path, dir);
        std::unique_ptr<Game> game;
        // The game lives for one row only, so the row without a game really runs without one.
        if (c.game) game = std::make_unique<Game>();
        EPath back;
        ASSERT_TRUE(ReadChunk(bytes, back, dir));
        if (c.type == EPath::kLoop) {
            // Three open segments gain three points each; the closing one stays whole.
            EXPECT_EQ(back.mPoints.GetPointCount(), 4 + 3 * 3);
            PathExpectNear(back.mPoints.GetPoint(12)->GetPosition(), {0, 10000, 0}, "closing segment kept");
            continue;
        }
        ASSERT_EQ(back.mPoints.GetPointCount(), c.expectedPoints);
        if (!c.game) continue;
        for (int i = 0; i < 5; ++i) {
            // A segment of 10000 comes back as four pieces of 2500. Each new start point takes
            // over the 130 of the segment it divides; the last point starts no segment, so its
            // offset is not asked for.
            PathExpectNear(back.mPoints.GetPoint(i)->GetPosition(), {2500.0f * float(i), 0, 0}, "even split");
            if (i < 4) {
                EXPECT_FLOAT_EQ(back.GetLaneOffset(back.mPoints.GetPoint(i)), 130.0f) << i;
            }
        }
        EXPECT_EQ(back.mRightLane.GetPointCount(), 5);
    }
}

TEST_F(EPathStored, SaveFormRoundTripAndCutShort) {
    EPath path;
    path.mID = 4;
    AddPoints(path, {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}});
    path.SetPathType(EPath::kLoop);
    SetOffsets(path, 75.0f);
    path.mTravelSpeed = 12.0f;
    path.mCollisionMode = EPath::kCollisionIgnore;
    path.mBezierOffset = 50.0f;
    path.mDeleteAtEnd = false;
    path.mPreferred = true;
    EPath back;
    ASSERT_TRUE(ReadSave(WriteSave(path, dir), back));
    EXPECT_EQ(back.mPathType, EPath::kLoop);
    EXPECT_EQ(back.mPoints.GetPointCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(back.GetLaneOffset(back.mPoints.GetPoint(i)), 75.0f) << i;
    EXPECT_FLOAT_EQ(back.mTravelSpeed, 12.0f);
    EXPECT_EQ(back.mCollisionMode, EPath::kCollisionIgnore);
    EXPECT_FLOAT_EQ(back.mBezierOffset, 50.0f);
    EXPECT_FALSE(back.mDeleteAtEnd);
    // Unlike the map chunk, the save form keeps this flag.
    EXPECT_TRUE(back.mPreferred);
    ExpectPoints(LanePoints(back.mLeftLane), LanePoints(path.mLeftLane), "lanes rebuilt");

    for (size_t cut : {size_t(1), size_t(20), size_t(60)}) {
        EPath damaged;
        EXPECT_FALSE(ReadSave(WriteSave(path, dir, cut), damaged)) << cut;
    }
}

} // namespace
