// The street search on graphs of hand-made streets: attachment, the shortest chain, the
// driving side and corner offsets, the path of straight pieces and corners, costs, the
// failures, and its saved form.

#include "Game/common/archive.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/routefinder/streetsearch.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// z defaults to 0, as most layouts here are flat.
VisVector_cl StreetsearchV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// Gives each test its own terrain types, an empty route finder and a scene with one car. Streets
// are added to the scene as actors, which is enough to bring them into the route finder's car
// graph; tests then search that graph with Run and compare the chain of nodes, the points beside
// it and the path.
class StreetSearchTest : public ::testing::Test {
protected:
    // The old terrain types go first, so that Load fills a new instance from the file written
    // here. The route finder is cleared before the scene is made, so the graph starts without the
    // streets of an earlier test.
    void SetUp() override {
        ETerrainTypes::DestroyInstance();
        mod.Write("Specs/terrain.xml", R"(<terrains>
  <terrain name="Road"><car value="1"/><truck value="1"/></terrain>
  <terrain name="Closed"><car value="0"/><truck value="1"/></terrain>
</terrains>)");
        GetTerrainTypes()->Load();
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
        car = new EVehicle();
        car->mTerrainClass = ETerrainType::kCar;
        (*scene)->AddActor(car, false);
    }
    // Right-hand traffic is restored because the setting belongs to the shared route finder. The
    // scene goes before the route finder is cleared and the terrain types are destroyed, so its
    // actors do not outlive either.
    void TearDown() override {
        ERouteFinder::Get().SetLeftHandTraffic(false);
        scene.reset();
        ERouteFinder::Get().Clear();
        ETerrainTypes::DestroyInstance();
    }
    // A car street of the scene through the points, every point of the given width.
    EStreet* Street(std::initializer_list<VisVector_cl> points, float width = 200.0f,
                    const char* terrain = "Road") {
        // Type, points, widths and terrain are set before the street joins the scene, because
        // joining it builds the graph from what the street holds at that moment. The scene then
        // owns the street.
        auto* street = new EStreet();
        street->mStreetType = EStreet::kCarStreet;
        for (const VisVector_cl& p : points) street->mPoints.AddPoint(p, false);
        for (auto* node = street->mPoints.mPointList.GetHead(); node; node = node->next)
            street->mWidths[node->value->mPointID] = width;
        street->SetTerrainType(terrain);
        (*scene)->AddActor(street, false);
        return street;
    }
    const ERouterStreetGraph& Graph() { return ERouteFinder::Get().GetStreetGraph(0); }
    VisVector_cl NodeAt(int32_t n) { return Graph().GetNode(n).mPosition; }
    // Runs a search over the car graph to its end. Cost mode 0 goes by length and 1 by travel
    // time. The target object is local and gone on return, so callers only read results from the
    // search.
    std::unique_ptr<ERouterStreetSearch> Run(const VisVector_cl& from, const VisVector_cl& to,
                                             int32_t flags = 0, int32_t costMode = 0) {
        EPointTarget target(to);
        auto s =
            std::make_unique<ERouterStreetSearch>(car, from, VisMatrix3x3_cl(), &target, flags, 0, costMode);
        s->Compute(0);
        return s;
    }

    scenetest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
    // Owned by the scene. A test that removes the car sets this to null.
    EVehicle* car = nullptr;
};

// The street of 4000 is cut into 5 pieces of 800. The start at 500 lies on the piece from 0 to 800
// and the target at 3500 on the one from 3200 to 4000, so the chain is the four nodes between:
// 800, 1600, 2400 and 3200.
TEST_F(StreetSearchTest, AStraightStreetGivesARightHandLane) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    ASSERT_GT(Graph().GetNodeCount(), 2);
    for (bool left : {false, true}) {
        ERouteFinder::Get().SetLeftHandTraffic(left);
        auto s = Run(StreetsearchV(500, -50), StreetsearchV(3500, -50));
        ASSERT_EQ(s->GetState(), ERouterSearch::kSuccess);
        const auto start = s->GetStartPlace(), target = s->GetTargetPlace();
        EXPECT_EQ(start.mKind, ERouterStreetSearch::kOnEdge);
        EXPECT_EQ(target.mKind, ERouterStreetSearch::kOnEdge);
        // Which end of the edge is mA is left open, so the lower and the higher are compared.
        EXPECT_EQ(std::min(NodeAt(start.mA).x, NodeAt(start.mB).x), 0.0f);
        EXPECT_EQ(std::max(NodeAt(start.mA).x, NodeAt(start.mB).x), 800.0f);
        EXPECT_EQ(std::min(NodeAt(target.mA).x, NodeAt(target.mB).x), 3200.0f);
        EXPECT_EQ(std::max(NodeAt(target.mA).x, NodeAt(target.mB).x), 4000.0f);
        ASSERT_EQ(s->GetChain().size(), 4u);
        ASSERT_EQ(s->GetPoints().size(), 4u);
        // Driving along +x, the right-hand side is -y. The points lie off the centre line by the
        // street's width of 200, and left-hand traffic mirrors them.
        const float side = left ? 200.0f : -200.0f;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(s->GetPoints()[i].x, 800.0f * float(i + 1), 1e-3f) << i;
            EXPECT_NEAR(s->GetPoints()[i].y, side, 1e-3f) << i;
        }
        ERouterPath path;
        EXPECT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
        EXPECT_EQ(path.GetType(), ERouterPath::kCurvedStreet);
        EXPECT_NEAR(path.GetNode(0).mHeading, 0.0f, 1e-5f);
        // Pieces of 800: the allowance is min(0.4 L, 200) = 200 and the path ends that
        // short of the last point.
        const ERouterPathNode& last = path.GetNode(path.GetNodeCount() - 1);
        EXPECT_NEAR(last.mPosition.x, 3200.0f - 200.0f, 1e-3f);
        // From the first point at 800 to the shortened end at 3000 is 2200; the tolerance of 5
        // leaves room for how the path is made up.
        EXPECT_NEAR(path.GetLength(), 2400.0f - 200.0f, 5.0f);
    }
}

// With exact ends the start and the target themselves become the first and last point, making 6
// out of the 4 of the chain.
TEST_F(StreetSearchTest, ExactEndsAndThePathCost) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    auto s = Run(StreetsearchV(500, -50), StreetsearchV(3500, -50),
                 ERouterStreetSearch::kExactEnds | ERouterStreetSearch::kPathCost);
    ASSERT_EQ(s->GetState(), ERouterSearch::kSuccess);
    const auto& p = s->GetPoints();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p.front().x, 500.0f);
    EXPECT_EQ(p.back().x, 3500.0f);
    // From 500, -50 to the lane point at 800, -200 is 300 along and 150 across, about 335, and the
    // far end is alike. With the 2400 between the lane points the cost comes to about 3071.
    const float ends = std::hypot(800.0f - 500.0f, 150.0f) + std::hypot(3500.0f - 3200.0f, 150.0f);
    EXPECT_NEAR(s->GetPathCost(), 2400.0f + ends, 0.05f);
    ERouterPath path;
    s->GetPath(path);
    EXPECT_NEAR(path.GetNode(0).mHeading, HeadingFromVector(StreetsearchV(300, -150)), 1e-4f)
        << "the first node faces the second point";
    // Without the flag no cost is worked out.
    EXPECT_EQ(Run(StreetsearchV(500, -50), StreetsearchV(3500, -50))->GetPathCost(), 0.0f);
}

// A chain needs a start and a target without a common node. Where they share one there is no
// stretch of street to follow, so the search fails and the path stays empty.
TEST_F(StreetSearchTest, NoRouteBetweenPlacesThatShareANode) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    struct Case {
        VisVector_cl from, to;
    };
    // In the second case the places lie on the edges 0 to 800 and 800 to 1600, which meet at 800.
    const Case cases[] = {
        {StreetsearchV(100, -50), StreetsearchV(600, -50)}, // one edge
        {StreetsearchV(790, -50), StreetsearchV(810, 60)},  // nearest the same node from both sides
        {StreetsearchV(0, 0), StreetsearchV(400, 0)},       // a node and an edge from it
    };
    for (const Case& c : cases) {
        auto s = Run(c.from, c.to);
        EXPECT_EQ(s->GetState(), ERouterSearch::kFailed) << c.from.x << " " << c.to.x;
        ERouterPath path;
        EXPECT_EQ(s->GetPath(path), ERouterSearch::kFailed);
        EXPECT_EQ(path.GetNodeCount(), 0);
    }
    // A start or target that is not a number is near no street.
    const float nan = std::nanf("");
    // The place is tested with a bad coordinate once at each end, since start and target are
    // attached separately.
    EXPECT_EQ(Run(StreetsearchV(nan, 0), StreetsearchV(3500, -50))->GetState(), ERouterSearch::kFailed);
    EXPECT_EQ(Run(StreetsearchV(500, -50), StreetsearchV(3500, nan))->GetState(), ERouterSearch::kFailed);
    // An empty graph: nothing to attach to, failed at once.
    EPointTarget target(StreetsearchV(0, 0));
    // Graph 1 is the water graph, which has no streets here. The state is read without a call to
    // Compute: attaching, and failing to, happens in the constructor.
    ERouterStreetSearch water(car, StreetsearchV(0, 0), VisMatrix3x3_cl(), &target, 0, 1, 0);
    EXPECT_EQ(water.GetState(), ERouterSearch::kFailed);
}

// A speed factor of 0 bars a class from travelling an edge, yet attaching to the graph ignores the
// factor. Otherwise a car standing on a closed street could not find its way off it.
TEST_F(StreetSearchTest, AClosedStreetIsNeverEnteredButMayBeAttachedTo) {
    // A direct closed street and a detour of open ones.
    Street({StreetsearchV(0, 0), StreetsearchV(1000, 0)}, 100, "Closed");
    Street({StreetsearchV(0, 0), StreetsearchV(0, 1000), StreetsearchV(1000, 1000), StreetsearchV(1000, 0)},
           100, "Road");
    // Both places are nearest to the corners at x 0 and 1000, where the closed street and the
    // detour meet. The way round is 3000 long against 1000 straight on, so only the closure can
    // explain the longer chain.
    auto s = Run(StreetsearchV(0, -30), StreetsearchV(1000, -30));
    ASSERT_EQ(s->GetState(), ERouterSearch::kSuccess);
    for (int32_t n : s->GetChain()) EXPECT_GE(NodeAt(n).y, 0.0f);
    EXPECT_GT(s->GetChain().size(), 2u) << "the detour";
    // From the middle of the closed street: attached to it, then off along the open ones.
    auto mid = Run(StreetsearchV(500, -30), StreetsearchV(1000, 1000));
    ASSERT_EQ(mid->GetState(), ERouterSearch::kSuccess);
    EXPECT_EQ(mid->GetStartPlace().mKind, ERouterStreetSearch::kOnEdge);
    // A truck may take the closed street.
    car->mTerrainClass = ETerrainType::kTruck;
    auto truck = Run(StreetsearchV(0, -30), StreetsearchV(1000, -30));
    ASSERT_EQ(truck->GetState(), ERouterSearch::kSuccess);
    EXPECT_EQ(truck->GetChain().size(), 2u);
}

// A closure raises the price of a lane in one direction but does not bar it. That differs from a
// terrain factor of 0, which bars the edge even when there is no other way.
TEST_F(StreetSearchTest, ALaneFoundClosedIsGoneRoundWhileTheOtherLaneAndNoOtherWayStayOpen) {
    // A short street and a detour round it; a crash closes the eastbound lane of the short
    // one at x 1000 (it stands in the lane south of the centre line).
    Street({StreetsearchV(0, 0), StreetsearchV(2000, 0)}, 100);
    Street({StreetsearchV(0, 0), StreetsearchV(0, 600), StreetsearchV(2000, 600), StreetsearchV(2000, 0)},
           100);
    // The short street lies at y 0 and the detour at y 600, so the highest node of a chain tells
    // which of them was taken.
    const auto highest = [&](const ERouterStreetSearch& s) {
        float y = 0.0f;
        for (int32_t n : s.GetChain()) y = std::max(y, NodeAt(n).y);
        return y;
    };
    const auto run = [&](const VisVector_cl& from, const VisVector_cl& to,
                         std::vector<EStreetClosure> closed) {
        EPointTarget target(to);
        ERouterStreetSearch s(car, from, VisMatrix3x3_cl(), &target, 0, 0, 0);
        // Closures have to be set between the construction and Compute, which is where the chain
        // is found.
        s.SetClosures(std::move(closed));
        s.Compute(0);
        EXPECT_EQ(s.GetState(), ERouterSearch::kSuccess);
        return highest(s);
    };
    const VisVector_cl west = StreetsearchV(0, -30), east = StreetsearchV(2000, -30);
    // A closure is a position and a heading. Heading 0 is eastbound, whose lane is at y -100 for a
    // street of width 100; westbound is half a turn from it, in the lane at y +100.
    const EStreetClosure eastbound{StreetsearchV(1000, -100), 0.0f};
    const EStreetClosure westbound{StreetsearchV(1000, 100), 3.14159265f};
    EXPECT_EQ(run(west, east, {}), 0.0f) << "nothing closed: straight on";
    EXPECT_EQ(run(west, east, {eastbound}), 600.0f) << "round the closed lane";
    EXPECT_EQ(run(west, east, {westbound}), 0.0f) << "the lane the other way is closed";
    // The same crash, passed in the other direction: the heading does not match, so the short
    // street stays the better way.
    EXPECT_EQ(run(east, west, {eastbound}), 0.0f) << "westbound past the crash";
    EXPECT_EQ(run(west, east, {EStreetClosure{StreetsearchV(1000, -900), 0.0f}}), 0.0f)
        << "closed off the street";
    // With the detour closed too the closed lane is the only way, and is taken.
    EXPECT_EQ(run(west, east, {eastbound, EStreetClosure{StreetsearchV(1000, 600), 0.0f}}), 0.0f);
}

// The surcharge keeps a place on a bridge from being attached to the street far below it, even
// when that street is nearer in plan.
TEST_F(StreetSearchTest, HeightAboveAnEdgeWeighsTenfoldOverAHundred) {
    // A low street and, 500 to the side, one at height 120.
    Street({StreetsearchV(0, 0, 0), StreetsearchV(1000, 0, 0)});
    Street({StreetsearchV(0, 500, 120), StreetsearchV(1000, 500, 120)});
    struct Case {
        float z;
        float expectedY;
    };
    // A point over the low street, at height 120: 120 + 1200 against about 500 → the high
    // street; at height 100: 100 against about 500 → the low one.
    for (const Case& c : {Case{120.0f, 500.0f}, Case{100.0f, 0.0f}}) {
        // The limit itself is free of the surcharge: at a height of exactly 100 the distance of
        // 100 counts alone.
        const auto place = ERouterStreetSearch::AttachToGraph(Graph(), StreetsearchV(500, 0, c.z));
        ASSERT_NE(place.mKind, ERouterStreetSearch::kNone);
        // Both ends of either street have the same y, so one node is enough to tell the streets
        // apart.
        EXPECT_EQ(NodeAt(place.mA).y, c.expectedY) << c.z;
    }
}

// The nearest place by a scan over every edge: the least score, the first among equals.
ERouterStreetSearch::Place ScanForPlace(const ERouterStreetGraph& graph, const VisVector_cl& p) {
    // The plain version against which the real attachment is measured. Nodes and their edges are
    // visited in stored order, which settles ties, so the expected result is definite even where
    // several edges meet.
    ERouterStreetSearch::Place best;
    float bestScore = 0.0f;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        for (const ERouterStreetEdge& e : graph.GetNode(i).mEdges) {
            const VisVector_cl& a = graph.GetNode(i).mPosition;
            const VisVector_cl& b = graph.GetNode(e.mTarget).mPosition;
            const VisVector_cl c = router::ClosestPointOnSegment(p, a, b);
            const float d =
                std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
            const float h = std::fabs(p.z - c.z);
            // At a height of 120 straight above an edge the score is 120 + 1200 = 1320; at 100 it
            // is 100.
            const float score = h > 100.0f ? d + 10.0f * h : d;
            // The first edge is taken whatever its score. After that only a strictly lower one
            // replaces it, so among equals the first remains.
            if (best.mKind != ERouterStreetSearch::kNone && !(score < bestScore)) continue;
            bestScore = score;
            // The comparison is exact: a place counts as a node only when the closest point is the
            // end of the edge itself, and a hair beside it is a place on the edge.
            const bool atA = c.x == a.x && c.y == a.y && c.z == a.z,
                       atB = c.x == b.x && c.y == b.y && c.z == b.z;
            // At a node the second index is -1. On an edge the pair keeps the direction in which
            // the edge was visited first, since its reverse has the same score.
            best = atA   ? ERouterStreetSearch::Place{ERouterStreetSearch::kAtNode, i, -1}
                   : atB ? ERouterStreetSearch::Place{ERouterStreetSearch::kAtNode, e.mTarget, -1}
                         : ERouterStreetSearch::Place{ERouterStreetSearch::kOnEdge, i, e.mTarget};
        }
    return best;
}

// A scattered town of straight, slanted and raised streets; points on it, between its
// streets and far outside it. Attachment agrees with a scan over every edge, and every
// chain is as short as the shortest one a plain search over the edges finds.
TEST_F(StreetSearchTest, AttachmentAndChainsAgreeWithAFullScan) {
    // A fixed seed, so that the town and the points are the same in each run.
    os::srand(11);
    // Maps random numbers of up to 32767 to the range 0 to 1.
    auto unit = [] { return float(os::rand()) / 32767.0f; };
    for (int i = 0; i < 12; ++i)
        Street({StreetsearchV(0, float(i) * 700.0f), StreetsearchV(8000, float(i) * 700.0f + 300.0f)});
    for (int i = 0; i < 8; ++i)
        Street({StreetsearchV(float(i) * 1100.0f, -200), StreetsearchV(float(i) * 1100.0f + 900.0f, 8000)});
    for (int i = 0; i < 6; ++i) {
        // Drawn one by one: the order in which a call's arguments are evaluated differs
        // between compilers, and the town must be the same with each.
        const float ax = unit() * 8000.0f, ay = unit() * 8000.0f, az = unit() < 0.5f ? 0.0f : 400.0f;
        const float bx = ax + unit() * 3000.0f - 1500.0f, by = ay + unit() * 3000.0f - 1500.0f;
        Street({StreetsearchV(ax, ay, az), StreetsearchV(bx, by, az)});
    }
    // Taken after the last street has been added, because adding one builds the graph anew.
    const ERouterStreetGraph& graph = Graph();
    ASSERT_GT(graph.GetNodeCount(), 100);
    std::vector<VisVector_cl> points;
    for (int i = 0; i < 300; ++i) {
        // The points reach 500 beyond the town's origin and up to a height of 500, so that both
        // sides of the limit of 100 occur.
        const float x = unit() * 9000.0f - 500.0f, y = unit() * 9000.0f - 500.0f, z = unit() * 500.0f;
        points.push_back(StreetsearchV(x, y, z));
    }
    // Far outside the town a search by neighbourhood has to go on until it finds an edge, however
    // distant, and must not miscount at 1e7.
    for (const VisVector_cl far : {StreetsearchV(-40000, 3000), StreetsearchV(4000, 90000, 50),
                                   StreetsearchV(1e7f, -1e7f), StreetsearchV(-30, -30, 2000)})
        points.push_back(far);
    // The node positions themselves: ties between the edges that meet there.
    for (int n = 0; n < graph.GetNodeCount(); n += 7) points.push_back(graph.GetNode(n).mPosition);
    for (const VisVector_cl& p : points) {
        // Comparing both indices, and not just the kind, also checks which of several equally near
        // edges is chosen.
        const auto got = ERouterStreetSearch::AttachToGraph(graph, p), want = ScanForPlace(graph, p);
        EXPECT_EQ(got.mKind, want.mKind) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_EQ(got.mA, want.mA) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_EQ(got.mB, want.mB) << p.x << ", " << p.y << ", " << p.z;
    }

    // Shortest lengths from node s by relaxing every edge until nothing changes.
    auto shortest = [&](int32_t s) {
        // 1e30 stands for a node not reached yet. The margin of 1e-6 below keeps rounding from
        // reporting changes for ever; as lengths are not negative, the loop comes to an end.
        std::vector<double> d(size_t(graph.GetNodeCount()), 1e30);
        d[size_t(s)] = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (int n = 0; n < graph.GetNodeCount(); ++n)
                for (const ERouterStreetEdge& e : graph.GetNode(n).mEdges)
                    if (d[size_t(n)] + e.GetLength() < d[size_t(e.mTarget)] - 1e-6) {
                        d[size_t(e.mTarget)] = d[size_t(n)] + e.GetLength();
                        changed = true;
                    }
        }
        return d;
    };
    int found = 0;
    // The first 200 points are all random ones, which makes 100 pairs. Later points, such as the
    // far ones and the nodes, serve the attachment check alone.
    for (size_t q = 0; q + 1 < 200; q += 2) {
        const VisVector_cl &from = points[q], &to = points[q + 1];
        auto s = Run(from, to);
        // Pairs that share a node or lie in parts not joined by streets fail rightly and are
        // passed over. The count at the end makes sure that this does not empty the test.
        if (s->GetState() != ERouterSearch::kSuccess) continue;
        ++found;
        const auto& chain = s->GetChain();
        // The chain is only a list of nodes, so its length is summed up from the edges. Two nodes
        // have at most one edge each way, and the first match is the right one.
        double length = 0;
        for (size_t k = 0; k + 1 < chain.size(); ++k)
            for (const ERouterStreetEdge& e : graph.GetNode(chain[k]).mEdges)
                if (e.mTarget == chain[k + 1]) {
                    length += e.GetLength();
                    break;
                }
        // The chain starts at one of the start's nodes and ends at one of the target's.
        const auto start = s->GetStartPlace(), target = s->GetTargetPlace();
        // A place on an edge offers two nodes, so up to four pairs of start and target are tried
        // and the shortest counts. A place at a node has -1 as its second, which is skipped.
        double best = 1e30;
        for (int32_t a : {start.mA, start.mB}) {
            if (a < 0) continue;
            const std::vector<double> d = shortest(a);
            for (int32_t b : {target.mA, target.mB})
                if (b >= 0) best = std::min(best, d[size_t(b)]);
        }
        // The allowance grows with the length, because the graph adds up in float and the scan in
        // double.
        EXPECT_NEAR(length, best, 1e-3 * best + 1e-3) << q;
        EXPECT_TRUE(chain.front() == start.mA || chain.front() == start.mB);
        EXPECT_TRUE(chain.back() == target.mA || chain.back() == target.mB);
    }
    EXPECT_GE(found, 25) << "enough of the pairs are joined by streets to compare their chains";
}

// A street added after a search builds the graph again: the next search takes it.
TEST_F(StreetSearchTest, ASearchAfterARebuildTakesTheNewStreets) {
    // Three sides of a square, 9000 in all; the street added later closes the fourth with 3000.
    Street({StreetsearchV(0, 0), StreetsearchV(0, 3000), StreetsearchV(3000, 3000), StreetsearchV(3000, 0)});
    auto before = Run(StreetsearchV(0, -50), StreetsearchV(3000, -50));
    ASSERT_EQ(before->GetState(), ERouterSearch::kSuccess);
    EXPECT_GE(before->GetChain().size(), 4u);
    Street({StreetsearchV(0, 0), StreetsearchV(3000, 0)});
    auto after = Run(StreetsearchV(0, -50), StreetsearchV(3000, -50));
    ASSERT_EQ(after->GetState(), ERouterSearch::kSuccess);
    for (int32_t n : after->GetChain()) EXPECT_EQ(NodeAt(n).y, 0.0f) << "the new direct street";
    // A terrain class outside the classes passes no street.
    car->mTerrainClass = ETerrainType::kClassCount;
    EXPECT_EQ(Run(StreetsearchV(0, -50), StreetsearchV(3000, -50))->GetState(), ERouterSearch::kFailed);
}

// The two ways differ in length, 2000 against 3200. Over the mud the short one takes 2000 / 0.2 =
// 10000, while the detour touches mud only near its two ends and stays far quicker.
TEST_F(StreetSearchTest, TravelTimeModeAvoidsSlowStreets) {
    // Short street over a slow area and a longer one round it.
    Street({StreetsearchV(0, 0), StreetsearchV(2000, 0)}, 100);
    Street({StreetsearchV(0, 0), StreetsearchV(0, 600), StreetsearchV(2000, 600), StreetsearchV(2000, 0)},
           100);
    routertest::Owners w;
    ETerrainType* mud = w.Type("Mud", 1.0f, {{ETerrainType::kCar, 0.2f}});
    EVirtualObject* area = w.Volume({StreetsearchV(-100, -100), StreetsearchV(2100, -100),
                                     StreetsearchV(2100, 100), StreetsearchV(-100, 100)},
                                    100, *mud);
    ERouteFinder::Get().AddVirtualObject(area);
    // The edges get their speed factors when the graph is built, and the streets were there before
    // the area, so the graph has to be built again to notice it.
    ERouteFinder::Get().GetStreetGraph(0).RebuildFromScene();
    auto byLength = Run(StreetsearchV(0, -30), StreetsearchV(2000, -30), 0, 0);
    auto byTime = Run(StreetsearchV(0, -30), StreetsearchV(2000, -30), 0, 1);
    ASSERT_EQ(byLength->GetState(), ERouterSearch::kSuccess);
    ASSERT_EQ(byTime->GetState(), ERouterSearch::kSuccess);
    float maxY = 0.0f;
    for (int32_t n : byLength->GetChain()) maxY = std::max(maxY, NodeAt(n).y);
    EXPECT_EQ(maxY, 0.0f) << "by length: straight on";
    maxY = 0.0f;
    for (int32_t n : byTime->GetChain()) maxY = std::max(maxY, NodeAt(n).y);
    EXPECT_EQ(maxY, 600.0f) << "by time: round the slow part";
    // The area belongs to w, which is destroyed at the end of this test and so before TearDown
    // clears the route finder.
    ERouteFinder::Get().RemoveVirtualObject(area);
}

// The mode decides where the point of a corner lies relative to its node. It is checked first on
// the bare calculation and then through whole searches that read the mode from the console
// variable.
TEST_F(StreetSearchTest, StreetModesPlaceTheCornerPoint) {
    BLVariable* mode = GetVariableManager()->Find("q4_rf_streetmode");
    ASSERT_NE(mode, nullptr);
    const int old = mode->GetInt();
    EPointTarget target(StreetsearchV(0, 0));
    // Serves only to call GetCornerOffset; there are no streets yet, and its own start and target
    // do not matter.
    ERouterStreetSearch s(car, StreetsearchV(0, 0), VisMatrix3x3_cl(), &target, 0, 0, 0);
    // Along +x, then a left turn along +y; right-hand traffic, width 100 everywhere.
    const VisVector_cl q = StreetsearchV(1000, 0), p = StreetsearchV(2000, 0), r = StreetsearchV(2000, 1000);
    struct Case {
        int mode;
        float x, y;
    };
    const float h = 100.0f / std::sqrt(2.0f);
    // Right of the way in is y -100 and right of the way out is x +100. Modes 0 and 1 take the
    // point where these two lines meet, mode 2 the same direction but only 100 from the node, 100
    // / sqrt(2) = 70.7 on each axis, mode 3 the side of the way out alone. Mode 4 and an unknown
    // one leave the point on the node.
    const Case cases[] = {{0, 100, -100}, {1, 100, -100}, {2, h, -h}, {3, 100, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        const VisVector_cl o = s.GetCornerOffset(c.mode, q, p, r, 100, 100, 100);
        EXPECT_NEAR(o.x, c.x, 1e-3f) << c.mode;
        EXPECT_NEAR(o.y, c.y, 1e-3f) << c.mode;
    }
    // Parallel offset lines (a straight run) keep the point beside P.
    const VisVector_cl straight = s.GetCornerOffset(0, q, p, StreetsearchV(3000, 0), 100, 100, 100);
    EXPECT_NEAR(straight.y, -100.0f, 1e-3f);

    // The same corner on a real L-shaped street by each mode.
    Street({StreetsearchV(0, 0), StreetsearchV(1000, 0), StreetsearchV(2000, 0), StreetsearchV(2000, 1000),
            StreetsearchV(2000, 2000)},
           100);
    for (const Case& c : cases) {
        mode->SetInt(c.mode);
        auto run = Run(StreetsearchV(500, -30), StreetsearchV(2000, 1500));
        ASSERT_EQ(run->GetState(), ERouterSearch::kSuccess) << c.mode;
        bool found = false;
        // Without exact ends, point i belongs to node i of the chain, so the corner's index serves
        // for both lists.
        for (size_t i = 0; i < run->GetChain().size(); ++i) {
            if (NodeAt(run->GetChain()[i]).x != 2000.0f || NodeAt(run->GetChain()[i]).y != 0.0f) continue;
            found = true;
            EXPECT_NEAR(run->GetPoints()[i].x, 2000.0f + c.x, 1e-2f) << c.mode;
            EXPECT_NEAR(run->GetPoints()[i].y, c.y, 1e-2f) << c.mode;
        }
        // Without this the checks in the loop could be passed by never meeting the corner.
        EXPECT_TRUE(found) << c.mode;
    }
    // The variable is shared by the whole process, so its former value is put back.
    mode->SetInt(old);
}

// The search is created while the car is in the scene and run after it has left. Compute has to
// notice this and end as canceled, which is told apart from a search that found no way.
TEST_F(StreetSearchTest, AnOwnerThatLeftTheSceneCancels) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    EPointTarget target(StreetsearchV(3500, -50));
    ERouterStreetSearch s(car, StreetsearchV(500, -50), VisMatrix3x3_cl(), &target, 0, 0, 0);
    (*scene)->RemoveActor(car);
    car = nullptr;
    s.Compute(0);
    EXPECT_EQ(s.GetState(), ERouterSearch::kCanceled);
}

// Saves a search before and after it has run. A loaded one must write the same bytes again, and
// one saved midway must come to the same result as the original.
TEST_F(StreetSearchTest, TheSavedFormRoundTripsAndResumes) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    EPointTarget target(StreetsearchV(3500, -50));
    ERouterStreetSearch s(car, StreetsearchV(500, -50), VisMatrix3x3_cl(), &target,
                          ERouterStreetSearch::kPathCost, 0, 1);
    scenetest::TempDir dir;
    const std::string file = dir.File("street.sav");
    auto save = [&](ERouterSearch& search) {
        {
            // The archive lives in a block of its own so that it is closed before the file is read
            // back.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(file.c_str(), nullptr, 0));
            EXPECT_TRUE(search.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(file);
    };
    auto load = [&](const std::vector<uint8_t>& bytes, ERouterSearch& search) {
        scenetest::WriteFileBytes(file, bytes);
        EArchive in;
        return in.OpenRead(file.c_str(), nullptr) && search.SerializeFrom(in);
    };
    // Nothing has been computed yet, but the start place is already known from the constructor and
    // must survive the round trip.
    const std::vector<uint8_t> computing = save(s);
    ERouterStreetSearch back;
    ASSERT_TRUE(load(computing, back));
    EXPECT_EQ(save(back), computing);
    EXPECT_EQ(back.GetStartPlace().mA, s.GetStartPlace().mA);
    EXPECT_EQ(back.GetCostMode(), 1);
    // The loaded search goes on by itself from what was saved; the original runs beside it as the
    // reference.
    back.Compute(0);
    s.Compute(0);
    ASSERT_EQ(back.GetState(), ERouterSearch::kSuccess);
    EXPECT_EQ(back.GetChain(), s.GetChain());
    EXPECT_FLOAT_EQ(back.GetPathCost(), s.GetPathCost());
    // The finished search: base + 8 int32 + float after it.
    const std::vector<uint8_t> done = save(s);
    ERouterStreetSearch finished;
    ASSERT_TRUE(load(done, finished));
    EXPECT_EQ(save(finished), done);

    // Two cuts: after 20 bytes, near the beginning, and 3 bytes short of the end, inside the
    // closing float. Both loads must fail, but only the early cut writes this message.
    for (size_t cut : {size_t(20), done.size() - 3}) {
        testsupport::ConsoleMark mark;
        ERouterStreetSearch part;
        EXPECT_FALSE(load(std::vector<uint8_t>(done.begin(), done.begin() + long(cut)), part)) << cut;
        EXPECT_EQ(mark.Has("ERouterStreetSearch::SerializeFrom failed "), cut == 20) << cut;
    }
}

// The same search, started through the route finder. It belongs to the car, which is the key for
// asking after it; before the first Update it is merely waiting, and a single Update finishes it.
TEST_F(StreetSearchTest, TheRouterRunsAStreetSearchInOneUpdate) {
    Street({StreetsearchV(0, 0), StreetsearchV(4000, 0)});
    ERouteFinder& router = ERouteFinder::Get();
    EPointTarget target(StreetsearchV(3500, -50));
    router.StartStreetSearch(car, StreetsearchV(500, -50), VisMatrix3x3_cl(), &target, 0, 0, 0);
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(car, path), ERouterSearch::kComputing);
    router.Update();
    EXPECT_EQ(router.PollSearch(car, path), ERouterSearch::kSuccess);
    EXPECT_EQ(path.GetType(), ERouterPath::kCurvedStreet);
}

} // namespace
