/*
 * Builds street graphs from hand-made streets and checks the pieces the streets are cut into, the
 * nodes their ends weld to, the edges and the debug drawing. A test hands streets from a Streets
 * object to an ERouterStreetGraph and reads the graph back; a last argument of false to AddStreet
 * puts the build off until a later street passes true or Build is called. Other tests go through
 * the shared ERouteFinder, which holds a car graph and a water graph. The route finder, the
 * physics ray and the console variables outlive a test, so changes to them must be undone.
 */
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/street.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"
#include "tests/Game/scene/scenefixture.h"

#include "routertestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

namespace {

// z defaults to 0, so a flat layout is written with x and y alone.
VisVector_cl StreetgraphV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// Streets owned by the test, with identifiers in order (the graph orders streets by them).
class Streets {
public:
    // Makes a street with one width at all its points. The returned pointer stays good while the
    // Streets object lives: the vector holds owning pointers, so its growth moves those and not
    // the streets.
    EStreet* Add(std::initializer_list<VisVector_cl> points, float width = 100.0f,
                 int type = EStreet::kCarStreet, const char* terrain = nullptr) {
        auto street = std::make_unique<EStreet>();
        street->mID = mNextID++;
        street->mStreetType = type;
        for (const VisVector_cl& p : points) street->mPoints.AddPoint(p, false);
        // Widths are keyed by the identifier a point has in the list, so they can be filled in
        // only once the points have been added.
        for (auto* node = street->mPoints.mPointList.GetHead(); node; node = node->next)
            street->mWidths[node->value->mPointID] = width;
        // Without a name the street keeps the terrain type it was constructed with.
        if (terrain) street->mTerrainType = ETerrainType(terrain);
        streets.push_back(std::move(street));
        return streets.back().get();
    }
    std::vector<std::unique_ptr<EStreet>> streets;

private:
    // Below the 1000 at which routertest::Owners starts, so streets and volumes used in one test
    // have different identifiers.
    int32_t mNextID = 500;
};

// The route finder emptied before and after the test.
class ScopedRouteFinder {
public:
    // The route finder is one instance for the whole process. Clearing it here drops what an
    // earlier test left; clearing it in the destructor also works when an ASSERT leaves the test
    // early.
    ScopedRouteFinder() { ERouteFinder::Get().Clear(); }
    ~ScopedRouteFinder() { ERouteFinder::Get().Clear(); }
};

// Positions in node order. Tests search or sort the result instead of relying on which node got
// which number.
std::vector<VisVector_cl> NodePositions(const ERouterStreetGraph& graph) {
    std::vector<VisVector_cl> out;
    for (int i = 0; i < graph.GetNodeCount(); ++i) out.push_back(graph.GetNode(i).mPosition);
    return out;
}

// Stricter than equal shape: node numbers and the order of edges within a node must agree too. The
// counts are ASSERTs because the loops index both graphs with the sizes of the first.
void ExpectSameGraph(const ERouterStreetGraph& a, const ERouterStreetGraph& b) {
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (int i = 0; i < a.GetNodeCount(); ++i) {
        EXPECT_EQ(a.GetNode(i).mPosition, b.GetNode(i).mPosition) << i;
        ASSERT_EQ(a.GetNode(i).mEdges.size(), b.GetNode(i).mEdges.size()) << i;
        for (size_t e = 0; e < a.GetNode(i).mEdges.size(); ++e) {
            EXPECT_EQ(a.GetNode(i).mEdges[e].mTarget, b.GetNode(i).mEdges[e].mTarget);
            EXPECT_EQ(a.GetNode(i).mEdges[e].mWidth, b.GetNode(i).mEdges[e].mWidth);
        }
    }
}

// ---- a hill behind the physics ray ----
float Hill(float x, float /*y*/) {
    // Height 100 at x 1000, 400 at 2000 and 900 at 3000. The curve bends away from a straight line
    // between two of its points, so a cut point on the surface can be told from one on the line.
    return x * x / 10000.0f;
}

// Stands in for the physics ray, whose coordinates are game units divided by 50. A ray starting at
// x 20 is at 1000 in the game, where the hill is 100 high, so the hit has z 2. It reports a hit
// each time, takes the ray as pointing straight down and ignores its end.
bool HillRay(const VisVector_cl& start, const VisVector_cl&, int32_t, VisVector_cl& point,
             VisVector_cl& normal, float& distance) {
    point = VisVector_cl(start.x, start.y, Hill(start.x * 50.0f, start.y * 50.0f) / 50.0f);
    normal = VisVector_cl(0, 0, 1);
    distance = start.z - point.z;
    return true;
}

// A segment of up to 1000 stays whole; a longer one gets 1 + floor(length / 1000) equal parts. So
// 1000 gives 1 piece, 1000.5 gives 2 of 500.25, and 3500 gives 4 of 875.
TEST(ERouterStreetGraph, LongSegmentsAreCutIntoEqualParts) {
    ScopedRouteFinder rf;
    Streets s;
    struct Case {
        float length;
        size_t pieces;
    };
    for (const Case c : {Case{1000.0f, 1}, Case{1000.5f, 2}, Case{3500.0f, 4}}) {
        // A new graph for each length: the streets of earlier cases stay in s, but this graph is
        // given only one.
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(c.length, 0)}), true);
        ASSERT_EQ(graph.GetPieces().size(), c.pieces) << c.length;
        for (const ERouterStreetSegment& p : graph.GetPieces())
            EXPECT_NEAR(p.mEnd.x - p.mStart.x, c.length / float(c.pieces), 1e-3f) << c.length;
    }
}

// Coordinates from a damaged map must not produce infinite lengths or a piece count that eats the
// memory.
TEST(ERouterStreetGraph, DamagedStreetLengthsNeitherOverflowNorExplode) {
    ScopedRouteFinder rf;
    Streets s;
    // Ends so far apart that the length overflows: the piece is dropped.
    ERouterStreetGraph overflow(0);
    // The ends are 6e38 apart, above the largest float of about 3.4e38, so the difference becomes
    // infinite. Only the second segment, 1000 long in y, is left, and the end at y 1000 tells that
    // it is the one kept.
    overflow.AddStreet(s.Add({StreetgraphV(-3e38f, 0), StreetgraphV(3e38f, 0), StreetgraphV(3e38f, 1000)}),
                       true);
    ASSERT_EQ(overflow.GetPieces().size(), 1u);
    EXPECT_EQ(overflow.GetPieces()[0].mEnd.y, 1000.0f);
    // A finite but absurd length is cut into a bounded number of pieces.
    ERouterStreetGraph huge(0);
    // By the rule of one part per 1000 this length would ask for about a billion pieces; the count
    // stops at 1025.
    huge.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(1e12f, 0)}), true);
    EXPECT_EQ(huge.GetPieces().size(), 1025u);
}

// When both ends lie less than 10 above the surface, the street counts as lying on the ground and
// its inner cut points take the surface height. At exactly 10 it is treated like a bridge, and the
// cut points stay on the straight line.
TEST(ERouterStreetGraph, CutPointsOfAGroundStreetFollowTheSurface) {
    ScopedRouteFinder rf;
    scenetest::ScopedScene scene;
    // The ray has to be in place before the first height is asked for, since z0, z1 and the graph
    // must all see the same hill.
    SetPhysicsRaycast(&HillRay);
    Streets s;
    ESceneGrid& grid = scene->GetGrid();
    // Taken from the grid and not from Hill, so that the expected values hold whatever the grid
    // makes of a hit.
    const float z0 = grid.GetSurfaceHeight(0, 0), z1 = grid.GetSurfaceHeight(3000, 0);
    struct Case {
        float lift; // both ends this far above the surface
        bool follows;
    };
    for (const Case c : {Case{0.0f, true}, Case{9.9f, true}, Case{10.0f, false}}) {
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(0, 0, z0 + c.lift), StreetgraphV(3000, 0, z1 + c.lift)}), true);
        ASSERT_EQ(graph.GetPieces().size(), 4u); // 1 + floor(3000 / 1000)
        for (const ERouterStreetSegment& p : graph.GetPieces()) {
            // The end of the last part is the street's own point and keeps its given height, even
            // when the cut points are moved to the surface. The limit of 2999 leaves room for
            // rounding in the cut.
            if (p.mEnd.x >= 2999.0f) {
                EXPECT_EQ(p.mEnd.z, z1 + c.lift) << "the last part ends at the segment's end";
                continue;
            }
            // The cuts are at x 750, 1500 and 2250. On the bare hill the line between the ends is
            // at 450 for x 1500 while the surface is at 225, far more than the tolerance, so the
            // two cases cannot be mistaken for each other.
            const float straight = z0 + c.lift + (z1 - z0) * p.mEnd.x / 3000.0f;
            const float expected = c.follows ? grid.GetSurfaceHeight(p.mEnd.x, 0) : straight;
            EXPECT_NEAR(p.mEnd.z, expected, 1e-3f) << c.lift << " at " << p.mEnd.x;
        }
    }
    // The ray is a global hook; later tests must not find the hill behind it.
    SetPhysicsRaycast(nullptr);
}

// Streets that cross in plan are split and joined when they are at most 250 apart in height, as
// tested, and pass over each other at 300. Joined, they make 4 pieces and 5 nodes, the 4 ends and
// the crossing; apart, 2 pieces and 4 nodes.
TEST(ERouterStreetGraph, CrossingStreetsShareANodeOnlyInOnePlane) {
    ScopedRouteFinder rf;
    Streets s;
    struct Case {
        float height; // of the second street
        size_t pieces;
        int nodes;
    };
    for (const Case c : {Case{0.0f, 4, 5}, Case{250.0f, 4, 5}, Case{300.0f, 2, 4}}) {
        ERouterStreetGraph graph(0);
        // Both streets are exactly 1000 long and so are not cut for length: further pieces can
        // come only from the crossing.
        graph.AddStreet(s.Add({StreetgraphV(-500, 0), StreetgraphV(500, 0)}), false);
        graph.AddStreet(s.Add({StreetgraphV(0, -500, c.height), StreetgraphV(0, 500, c.height)}), true);
        EXPECT_EQ(graph.GetPieces().size(), c.pieces) << c.height;
        ASSERT_EQ(graph.GetNodeCount(), c.nodes) << c.height;
        if (c.nodes == 5) {
            // Four arms meet at the crossing, while a street end has one edge, so the edge count
            // finds the node without knowing its number.
            int centre = -1;
            for (int i = 0; i < graph.GetNodeCount(); ++i)
                if (graph.GetNode(i).mEdges.size() == 4) centre = i;
            ASSERT_GE(centre, 0) << c.height;
            EXPECT_FLOAT_EQ(graph.GetNode(centre).mPosition.x, 0.0f);
            EXPECT_FLOAT_EQ(graph.GetNode(centre).mPosition.y, 0.0f);
        }
    }
}

// A street on a bridge over another meets a third street at its own height beyond the
// bridge: that junction is found as any other, and the street below joins neither.
TEST(ERouterStreetGraph, AStreetBeyondABridgeStillMeetsTheStreetsItCrosses) {
    ScopedRouteFinder rf;
    Streets s;
    ERouterStreetGraph graph(0);
    // The street below stays between the other two until both have ended.
    graph.AddStreet(s.Add({StreetgraphV(0, 0, 500), StreetgraphV(700, 700, 500)}), false); // the bridge
    // Passes below the bridge near x 363, 500 lower. It is about 995 long and the bridge about
    // 990, both just under 1000, so neither is cut for length and the piece count shows the
    // junction alone.
    graph.AddStreet(s.Add({StreetgraphV(0, 400), StreetgraphV(990, 300)}), false);         // under it
    // This street runs along x + y = 1050 and the bridge along x = y, so they meet at 525, 525. At
    // its end, x 700, the street below is at y 329 and this one at 350: the two do not cross even
    // in plan.
    graph.AddStreet(s.Add({StreetgraphV(400, 650, 500), StreetgraphV(700, 350, 500)}), true);
    EXPECT_EQ(graph.GetPieces().size(), 5u) << "the bridge and the third street are split where they meet";
    EXPECT_EQ(graph.GetNodeCount(), 7) << "six ends and the junction; none where the bridge passes over";
    int junction = -1;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        if (graph.GetNode(i).mEdges.size() == 4) junction = i;
    ASSERT_GE(junction, 0) << "the bridge and the third street share a node";
    EXPECT_NEAR(graph.GetNode(junction).mPosition.x, 525.0f, 0.5f);
    EXPECT_NEAR(graph.GetNode(junction).mPosition.y, 525.0f, 0.5f);
    EXPECT_NEAR(graph.GetNode(junction).mPosition.z, 500.0f, 0.5f);
}

// A crossing that falls practically on a segment's end must not cut off a tiny piece. Two tests
// guard against that, one on the position along the segment from 0 to 1 and one on the distance to
// the end, because a single limit would fail for either very short or very long segments.
TEST(ERouterStreetGraph, CrossingsAtSegmentEndsDoNotSplit) {
    ScopedRouteFinder rf;
    Streets s;
    // A short segment (5 long) whose end lies 0.008 beyond the other street: the segment
    // parameter is within 0.001 … 0.999, but the crossing is within 0.01 of its end.
    struct Case {
        VisVector_cl a, b;
        size_t pieces;
    };
    // The first segment is 5 long and crosses at 4.992 / 5 = 0.9984, which the parameter test lets
    // through; only the distance of 0.008 stops it. In the last case the parameter is 0.98 and the
    // distance 0.1, so both streets are split. The street along x crosses at 100 of 500, well
    // inside, and never decides the outcome.
    const Case cases[] = {
        {StreetgraphV(100, -4.992f), StreetgraphV(100, 0.008f), 2}, // within 0.01 of the end
        {StreetgraphV(100, -999.5f), StreetgraphV(100, 0.5f), 2},   // parameter above 0.999
        {StreetgraphV(100, -0.5f), StreetgraphV(100, 999.5f), 2},   // parameter below 0.001
        {StreetgraphV(100, -4.9f), StreetgraphV(100, 0.1f), 4},     // far enough from both: split
    };
    for (const Case& c : cases) {
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(500, 0)}), false);
        graph.AddStreet(s.Add({c.a, c.b}), true);
        EXPECT_EQ(graph.GetPieces().size(), c.pieces) << c.a.y << " " << c.b.y;
    }
}

// Ends closer than 50 in x, 50 in y and 250 in z become one node at their mean. The axes are
// compared one by one, so 49 in both x and y still welds although the straight distance is about
// 69.
TEST(ERouterStreetGraph, EndsWeldByComparisonWithTheFirstEntry) {
    ScopedRouteFinder rf;
    Streets s;
    {
        // 49 apart in x and y, 200 in z: one node at the mean.
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(-1000, 0, 0), StreetgraphV(0, 0, 0)}), false);
        graph.AddStreet(s.Add({StreetgraphV(49, 49, 200), StreetgraphV(1049, 49, 200)}), true);
        ASSERT_EQ(graph.GetNodeCount(), 3);
        const std::vector<VisVector_cl> nodes = NodePositions(graph);
        // The mean of 0, 0, 0 and 49, 49, 200. The other two nodes are the far ends of the
        // streets.
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), StreetgraphV(24.5f, 24.5f, 100)), nodes.end());
    }
    {
        // 50 apart in x: two nodes.
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(-1000, 0, 0), StreetgraphV(0, 0, 0)}), false);
        graph.AddStreet(s.Add({StreetgraphV(50, 0, 0), StreetgraphV(50, 1000, 0)}), true);
        // The limit is exclusive: at exactly 50 the ends stay apart, and two streets have four
        // ends.
        EXPECT_EQ(graph.GetNodeCount(), 4);
    }
    {
        // Ends at x 0, 40 and 80: 0 and 40 weld at 20; 80 is compared with 0 only.
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({StreetgraphV(0, -1000), StreetgraphV(0, 0)}), false);
        graph.AddStreet(s.Add({StreetgraphV(40, 1000), StreetgraphV(40, 0)}), false);
        // This end is only 40 from the one at x 40, but 80 from the first entry of that node. If
        // welding went from neighbour to neighbour, the three would become one node at x 40 and
        // the count would be 4 instead of 5.
        graph.AddStreet(s.Add({StreetgraphV(80, -900), StreetgraphV(80, 0)}), true);
        const std::vector<VisVector_cl> nodes = NodePositions(graph);
        EXPECT_EQ(nodes.size(), 5u);
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), StreetgraphV(20, 0)), nodes.end());
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), StreetgraphV(80, 0)), nodes.end());
    }
}

// Ends on either side of a 50-unit boundary, negative ones and far-off ones weld exactly
// when they lie closer than 50 in x and y and 250 in z.
TEST(ERouterStreetGraph, EndsWeldAcrossGridCellsAndFarFromTheOrigin) {
    ScopedRouteFinder rf;
    Streets s;
    // The cases use one street and look at its first two points. A lookup by cells of 50 has to
    // search the neighbouring cells, or ends such as x -10 and 30 would be missed although they
    // are only 40 apart.
    struct Case {
        VisVector_cl a, b; // the first two points of a street
        bool weld;
    };
    const Case cases[] = {
        {StreetgraphV(-10, 0), StreetgraphV(30, 0), true},            // cells -1 and 0
        {StreetgraphV(-0.5f, -0.5f), StreetgraphV(0.5f, 0.5f), true}, // diagonal neighbours
        {StreetgraphV(49.9f, 0), StreetgraphV(99.8f, 0), true},       // 49.9 apart, cells 0 and 1
        {StreetgraphV(-49, -49), StreetgraphV(0.5f, 0.5f), true},
        {StreetgraphV(-60, 0), StreetgraphV(30, 0), false}, // two cells apart
        {StreetgraphV(0, 149), StreetgraphV(0, 100), true},
        {StreetgraphV(0, 150), StreetgraphV(0, 100), false},         // exactly 50 apart in y
        {StreetgraphV(10, 10, 0), StreetgraphV(20, 20, 260), false}, // too far in z
        // Far off: the cells are clamped and the distance decides.
        {StreetgraphV(1e30f, 0), StreetgraphV(1e30f, 30), true},
        {StreetgraphV(1e30f, 0), StreetgraphV(1e30f, 60), false},
        {StreetgraphV(-3e25f, 0), StreetgraphV(-3e25f, -20), true},
    };
    for (const Case& c : cases) {
        // The street's third point is far from both, on a line that crosses neither piece.
        const bool far = std::fabs(c.a.x) > 1e20f;
        const VisVector_cl third = far ? StreetgraphV(c.b.x, c.b.y + (c.b.y - c.a.y) * 10.0f, c.b.z)
                                       : StreetgraphV(c.b.x + 500, c.b.y - 300, c.b.z);
        ERouterStreetGraph graph(0);
        graph.AddStreet(s.Add({c.a, c.b, third}), true);
        // Welded: the first two points are one node; else the second piece's start joins
        // the first's end only.
        EXPECT_EQ(graph.GetNodeCount(), c.weld ? 2 : 3)
            << c.a.x << ", " << c.a.y << " / " << c.b.x << ", " << c.b.y;
    }
}

// Clusters of street ends scattered over positive and negative coordinates, each inside
// 40 x 40 and 400 apart: every cluster becomes one node at the mean of its ends.
TEST(ERouterStreetGraph, EveryClusterOfEndsBecomesOneNodeAtItsMean) {
    ScopedRouteFinder rf;
    Streets s;
    // A fixed seed gives the same layout in each run, so a failure can be repeated.
    os::srand(7);
    // Multiples of a quarter from 0 up to but not including the range: quarter(10) ends at 9.75.
    // Such values add up in a float without rounding at these sizes, in whatever order, which is
    // why the means below can be compared exactly.
    auto quarter = [](int range) { return float(os::rand() % (4 * range)) / 4.0f; };
    constexpr int kClusters = 60, kStreetsPerGap = 3;
    std::vector<VisVector_cl> centres;
    // Centres follow each other 300 to 500 apart in x and differ by less than 200 in y. A street
    // between two of them therefore stays well under 1000 and is not cut into parts, which would
    // add nodes.
    for (int i = 0; i < kClusters; ++i)
        centres.push_back(
            StreetgraphV(float(i - kClusters / 2) * 400.0f + quarter(100) - 50.0f, quarter(200) - 100.0f));
    std::vector<std::vector<VisVector_cl>> ends(kClusters);
    ERouterStreetGraph graph(0);
    for (int i = 0; i + 1 < kClusters; ++i)
        for (int k = 0; k < kStreetsPerGap; ++k) {
            // Side by side in the same order at both ends, and arriving left of a cluster's
            // centre where the next gap's streets leave right of it: no two streets cross.
            const float dy = float(k) * 12.0f;
            const VisVector_cl& from = centres[size_t(i)];
            const VisVector_cl& to = centres[size_t(i) + 1];
            // An end lies 1 to 10.75 from its centre in x and at -15, -3 or 9 in y. The ends of a
            // cluster thus span at most 21.5 by 24, so they weld whichever of them is the first
            // entry.
            const VisVector_cl a = StreetgraphV(from.x + 1.0f + quarter(10), from.y - 15.0f + dy);
            const VisVector_cl b = StreetgraphV(to.x - 1.0f - quarter(10), to.y - 15.0f + dy);
            ends[size_t(i)].push_back(a);
            ends[size_t(i) + 1].push_back(b);
            graph.AddStreet(s.Add({a, b}), false);
        }
    graph.Build();
    std::vector<VisVector_cl> expected;
    for (const auto& cluster : ends) {
        // Inner clusters have 6 ends and the two outermost 3. Summing in double leaves the
        // division and the step to float as the only rounding.
        double x = 0, y = 0;
        for (const VisVector_cl& e : cluster) x += e.x, y += e.y;
        expected.push_back(
            StreetgraphV(float(x / double(cluster.size())), float(y / double(cluster.size()))));
    }
    std::vector<VisVector_cl> nodes = NodePositions(graph);
    auto byX = [](const VisVector_cl& a, const VisVector_cl& b) { return a.x < b.x; };
    // The expected means already ascend in x, and clusters are far enough apart that sorting the
    // nodes by x pairs them with the right mean.
    std::sort(nodes.begin(), nodes.end(), byX);
    ASSERT_EQ(nodes.size(), expected.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].x, expected[i].x) << i;
        EXPECT_EQ(nodes[i].y, expected[i].y) << i;
    }
    EXPECT_TRUE(graph.CheckConnected());
}

// Two streets join the same two nodes in opposite directions with different widths. The node pair
// keeps one edge each way, and both take the 120 of the street added first; the 40 of the second
// shows up nowhere.
TEST(ERouterStreetGraph, OneEdgeEachWayBetweenTwoNodesAndTheFirstPieceWins) {
    ScopedRouteFinder rf;
    Streets s;
    ERouterStreetGraph graph(0);
    graph.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(600, 0)}, 120.0f, 0, "Gravel"), false);
    graph.AddStreet(s.Add({StreetgraphV(600, 0), StreetgraphV(0, 0)}, 40.0f), true);
    ASSERT_EQ(graph.GetNodeCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(graph.GetNode(i).mEdges.size(), 1u) << i;
        const ERouterStreetEdge& e = graph.GetNode(i).mEdges[0];
        // With two nodes, 1 - i is the other one.
        EXPECT_EQ(e.mTarget, 1 - i);
        EXPECT_EQ(e.mWidth, 120.0f);
        EXPECT_FLOAT_EQ(e.GetLength(), 600.0f);
    }
}

TEST(ERouterStreetGraph, EdgeSpeedFactorsAreTheMeanOfThePositiveSamples) {
    ScopedRouteFinder rf;
    routertest::Owners w;
    // An area over x 0 … 100 (samples at 0, 40 and 80 of a 200-long edge lie in it):
    // cars at 0.5, trucks blocked.
    ETerrainType* mud = w.Type("Mud", 1.0f, {{ETerrainType::kCar, 0.5f}, {ETerrainType::kTruck, 0.0f}});
    // Starts at x -10 and reaches 50 to both sides, so the samples at x 0 and along the centre
    // line lie inside and not on the border.
    EVirtualObject* area = w.Volume(
        {StreetgraphV(-10, -50), StreetgraphV(100, -50), StreetgraphV(100, 50), StreetgraphV(-10, 50)}, 500,
        *mud);
    ECollisionVObject volume(area);
    ERouterGrid areas;
    areas.InsertVolume(&volume);
    Streets s;
    ERouterStreetGraph graph(0);
    // The grid must be known before the street is added, since that call builds the graph and
    // samples the areas.
    graph.SetAreaGrid(&areas);
    graph.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(200, 0)}), true);
    ASSERT_EQ(graph.GetNodeCount(), 2);
    const ERouterStreetEdge& e = graph.GetNode(0).mEdges.at(0);
    // n = 1 + floor(200 / 50) = 5 samples; the far end is not sampled.
    EXPECT_FLOAT_EQ(e.mSpeedFactors.GetFactor(ETerrainType::kCar), (3 * 0.5f + 2 * 1.0f) / 5.0f);
    // The truck samples are 0, 0, 0, 1, 1. Only the two ones enter the mean; with the zeros it
    // would be 0.4.
    EXPECT_FLOAT_EQ(e.mSpeedFactors.GetFactor(ETerrainType::kTruck), 1.0f) << "zeros are not counted";
    EXPECT_FLOAT_EQ(e.mSpeedFactors.GetFactor(ETerrainType::kBoat), 1.0f);
    // The car samples 0.5, 0.5, 0.5, 1, 1 average 0.7, and the time is length over factor: 200 /
    // 0.7, about 286.
    EXPECT_FLOAT_EQ(e.GetTravelTime(ETerrainType::kCar), 200.0f / 0.7f);
    areas.Remove(&volume);
}

// Connectivity is asked in three ways: worked out at once by CheckConnected, reported by the
// console command, and read from a stored flag by IsStreetGraphConnected.
TEST(ERouterStreetGraph, ConnectivityAndTheStreetCheckCommand) {
    ScopedRouteFinder rf;
    ERouteFinder& finder = ERouteFinder::Get();
    {
        testsupport::ConsoleMark mark;
        // Both graphs are empty here, and an empty graph counts as connected.
        EXPECT_TRUE(GetCommandManager()->Execute("rfCheckStreets"));
        EXPECT_EQ(mark.Since(), (std::vector<std::string>{"StreetCheck ST_CARSTREET succeded",
                                                          "StreetCheck ST_WATERSTREET succeded"}));
    }
    Streets s;
    finder.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(500, 0)}), 1);
    EXPECT_TRUE(finder.GetStreetGraph(0).CheckConnected());
    finder.AddStreet(s.Add({StreetgraphV(0, 2000), StreetgraphV(500, 2000)}), 1); // an island
    EXPECT_FALSE(finder.GetStreetGraph(0).CheckConnected());
    // The flag still holds its former value although the island has split the graph.
    EXPECT_FALSE(finder.IsStreetGraphConnected(0)) << "refreshed only while the editor runs";
    {
        testsupport::ConsoleMark mark;
        EXPECT_TRUE(GetCommandManager()->Execute("rfCheckStreets"));
        EXPECT_EQ(mark.Since(),
                  (std::vector<std::string>{"StreetCheck ST_CARSTREET failed: nodes not connected",
                                            "StreetCheck ST_WATERSTREET succeded"}));
    }
    // With the editor running, adding a street also refreshes the stored flag. The new street's
    // ends fall on one end of each of the two parts and weld there, which makes the graph whole.
    EScene::SetEditorRunning(true);
    finder.AddStreet(s.Add({StreetgraphV(500, 0), StreetgraphV(500, 2000)}), 1); // the bridge to the island
    EXPECT_TRUE(finder.IsStreetGraphConnected(0));
    EScene::SetEditorRunning(false);
    // The editor's street added an undo step; later tests start from an empty history.
    EUndoDialog::Clear();
}

// Adding a street again after its type has changed must take it out of its old graph as well as
// put it into the new one, or cars would go on using a canal.
TEST(ERouteFinder, StreetsMoveBetweenTheGraphsByTheirType) {
    ScopedRouteFinder rf;
    ERouteFinder& finder = ERouteFinder::Get();
    Streets s;
    EStreet* canal = s.Add({StreetgraphV(0, 0), StreetgraphV(500, 0)});
    finder.RegisterStreet(canal, 1);
    EXPECT_TRUE(finder.IsStreetInSet(canal, ERouteFinder::kCarStreets));
    canal->mStreetType = EStreet::kWaterStreet;
    // The same street is handed in again without being removed first; this is the call under test.
    finder.AddStreet(canal, 1);
    EXPECT_FALSE(finder.IsStreetInSet(canal, ERouteFinder::kCarStreets));
    EXPECT_TRUE(finder.IsStreetInSet(canal, ERouteFinder::kWaterStreets));
    EXPECT_EQ(finder.GetStreetGraph(ERouteFinder::kCarStreets).GetNodeCount(), 0) << "car graph rebuilt";
    EXPECT_EQ(finder.GetStreetGraph(ERouteFinder::kWaterStreets).GetNodeCount(), 2);
    // The type is water by now, so the removal has to empty the water graph.
    finder.RemoveStreet(canal, 1);
    EXPECT_FALSE(finder.IsStreetRegistered(canal));
    EXPECT_EQ(finder.GetStreetGraph(ERouteFinder::kWaterStreets).GetNodeCount(), 0);
}

// The command reads the streets of the scene afresh, so it also catches a change the route finder
// was never told about.
TEST(ERouteFinder, UpdateStreetsRebuildsBothGraphsFromTheScene) {
    ScopedRouteFinder rf;
    scenetest::ScopedScene scene;
    EXPECT_TRUE(GetCommandManager()->Execute("update_streets")) << "an empty scene";
    EStreet* street = scene->CreateStreet();
    street->mPoints.AddPoint(StreetgraphV(0, 0), false);
    street->mPoints.AddPoint(StreetgraphV(800, 0), false);
    // Up to here the points are only in the street; after Refresh the route finder knows it, as
    // the next check shows.
    street->Refresh();
    ERouteFinder& finder = ERouteFinder::Get();
    ASSERT_TRUE(finder.IsStreetInSet(street, ERouteFinder::kCarStreets));
    street->mStreetType = EStreet::kWaterStreet; // changed without telling the route finder
    EXPECT_TRUE(GetCommandManager()->Execute("update_streets"));
    EXPECT_FALSE(finder.IsStreetInSet(street, ERouteFinder::kCarStreets));
    EXPECT_TRUE(finder.IsStreetInSet(street, ERouteFinder::kWaterStreets));
    EXPECT_EQ(finder.GetStreetGraph(ERouteFinder::kWaterStreets).GetNodeCount(), 2);
}

// Four streets each way cross at 16 points. Building after every street and building once at the
// end must give the same graph down to the node numbers.
TEST(ERouteFinder, StreetsReadWithAMapAreBuiltOnceAndAsStreetByStreet) {
    ScopedRouteFinder rf;
    Streets s;
    std::vector<EStreet*> grid;
    for (int i = 0; i < 4; ++i) {
        const float c = float(i) * 600.0f;
        grid.push_back(s.Add({StreetgraphV(c, -200), StreetgraphV(c, 2000)}));
        grid.push_back(s.Add({StreetgraphV(-200, c), StreetgraphV(2000, c)}));
    }
    // The reference is built anew with each street, eight times in all.
    ERouterStreetGraph oneByOne(0);
    for (EStreet* street : grid) oneByOne.AddStreet(street, true);

    ERouteFinder& finder = ERouteFinder::Get();
    // From here to FinishMapLoad streets are only registered. Building for each one would repeat
    // the work for the whole map so far.
    finder.BeginMapLoad();
    for (EStreet* street : grid) finder.RegisterStreet(street, 1);
    EXPECT_EQ(finder.GetStreetGraph(0).GetNodeCount(), 0) << "held back while the map is read";
    finder.FinishMapLoad();
    // The 16 crossings alone are not enough: the street ends have nodes too. This keeps the
    // comparison from passing on two graphs that are nearly empty.
    EXPECT_GT(oneByOne.GetNodeCount(), 16);
    ExpectSameGraph(finder.GetStreetGraph(0), oneByOne);
}

// Streets without points, with a single point, without length or with a coordinate that is not a
// number must not stop the build, and they still count as streets of the graph.
TEST(ERouterStreetGraph, BadStreetsAndLargeGraphs) {
    ScopedRouteFinder rf;
    Streets s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ERouterStreetGraph graph(0);
    graph.AddStreet(s.Add({}), false);
    graph.AddStreet(s.Add({StreetgraphV(5, 5)}), false);
    graph.AddStreet(s.Add({StreetgraphV(0, 0), StreetgraphV(0, 0), StreetgraphV(0, 0)}),
                    false); // zero-length pieces
    graph.AddStreet(s.Add({StreetgraphV(0, 300), StreetgraphV(nan, 300), StreetgraphV(500, 300)}), true);
    EXPECT_EQ(graph.GetStreetCount(), 4);
    EXPECT_TRUE(graph.CheckConnected() || graph.GetNodeCount() > 0);

    {
        // An unknown terrain type is taken as freely accessible, with a warning.
        testsupport::ConsoleMark mark;
        EStreet* odd = s.Add({StreetgraphV(0, 0), StreetgraphV(100, 0)}, 50.0f, 0, "NoSuchGround");
        odd->SetName(BLWString(u"Odd Lane"));
        // Works from the street alone, without a graph. The warning is written during this call,
        // so the mark has to be set before it.
        const std::vector<ERouterStreetSegment> segments = ERouterStreetGraph::GetStreetSegments(*odd);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_TRUE(segments[0].mTerrain.GetName().EqualsExact("Freely accessible"));
        ASSERT_FALSE(mark.Since().empty());
        // rfind from position 0 returns 0 only when the line begins with the text, so the rest of
        // the warning is left open.
        EXPECT_EQ(mark.Since().back().rfind("!Street 'Odd Lane'", 0), 0u) << mark.Since().back();
    }

    // More than 5000 pieces: the end-point table grows.
    auto* big = new EStreet();
    // Handed to the owner at once, so it is freed even if a check below ends the test. It does not
    // go through Add because its points are made in a loop.
    s.streets.emplace_back(big);
    // 5100 points make 5099 pieces. The spacing of 100 is above the weld distance of 50, so
    // neighbouring points remain separate nodes.
    for (int i = 0; i < 5100; ++i)
        big->mPoints.AddPoint(StreetgraphV(float(i) * 100.0f - 16000.0f, 0), false);
    ERouterStreetGraph large(0);
    large.AddStreet(big, true);
    EXPECT_EQ(large.GetPieces().size(), 5099u);
    EXPECT_EQ(large.GetNodeCount(), 5100);
    // Each piece has two ends, and the table must have room for both.
    EXPECT_GE(large.GetEndPointCapacity(), 2u * 5099u);
    EXPECT_TRUE(large.CheckConnected());
}

// A point on screen whose neighbour 100 along x and the point 50 above are too.
bool FindOnScreen(VisVector_cl& out) {
    // A projection can succeed for a point outside the picture, so the pixel position is checked
    // against the resolution as well.
    auto on = [](const VisVector_cl& p) {
        float x = 0, y = 0;
        return Vision::Game.Project2D(p, x, y) && x >= 0 && y >= 0 && x < float(VVideo::GetXRes()) &&
               y < float(VVideo::GetYRes());
    };
    for (float x = -4000; x <= 4000; x += 250)
        for (float y = -4000; y <= 4000; y += 250) {
            // The four points frame what the drawing test puts there: an edge 100 long and markers
            // 50 high at both of its ends. If no place fits, out is left as it was.
            const VisVector_cl p = StreetgraphV(x, y, 0);
            if (on(p) && on(StreetgraphV(x + 100, y, 0)) && on(StreetgraphV(x, y, 50)) &&
                on(StreetgraphV(x + 100, y, 50))) {
                out = p;
                return true;
            }
        }
    return false;
}

TEST(ERouterStreetGraph, DebugDrawing) {
    ScopedRouteFinder rf;
    scenetest::ScopedScene scene;
    VisVector_cl p;
    ASSERT_TRUE(FindOnScreen(p));
    Streets s;
    ERouterStreetGraph graph(0);
    // The street covers exactly the stretch found to be on screen. Gravel gives the edge a colour
    // other than that of open ground.
    graph.AddStreet(s.Add({p, StreetgraphV(p.x + 100, p.y, 0)}, 50.0f, 0, "Gravel"), true);
    ASSERT_EQ(graph.GetNodeCount(), 2);
    BLVariable* show = GetVariableManager()->Find("q4_rf_showstreetpos");
    ASSERT_NE(show, nullptr);
    for (bool labels : {false, true}) {
        show->SetBool(labels);
        // The counts below are absolute, so lines from the previous round must be gone.
        Vision::Game.ClearDebugQueue();
        graph.DebugDraw();
        const auto& lines = Vision::Game.GetQueuedLines();
        ASSERT_EQ(lines.size(), 4u); // per node: its marker and its one edge
        EXPECT_EQ(lines[0].color, VColorRef(255, 255, 255, 255));
        EXPECT_EQ(lines[0].width, 2.0f);
        EXPECT_FLOAT_EQ(lines[0].b.z - lines[0].a.z, 50.0f);
        EXPECT_FLOAT_EQ(lines[0].a.z, scene->GetGrid().GetSurfaceHeight(p.x, p.y) + 2.0f)
            << "lifted off the ground";
        EXPECT_EQ(lines[1].color, VColorRef(255, 160, 0, 255)) << "not freely accessible";
        EXPECT_EQ(lines[1].width, 2.0f);
        const auto& texts = Vision::Game.GetQueuedTexts();
        ASSERT_EQ(texts.size(), labels ? 2u : 0u);
        if (labels) {
            char expected[96];
            // The label holds the node's number and the foot of its marker as drawn, lifted by 2,
            // and not the node's own height.
            std::snprintf(expected, sizeof expected, "0: %.1f, %.1f, %.1f,", double(lines[0].a.x),
                          double(lines[0].a.y), double(lines[0].a.z));
            EXPECT_EQ(texts[0].text, expected);
        }
    }
    // The variable and the queue are shared with later tests, so labels are switched off and the
    // queue is emptied.
    show->SetBool(false);
    Vision::Game.ClearDebugQueue();
}

} // namespace
