/*
 * Checks the plane geometry used for route finding: the helpers in the router namespace, then the
 * ERouterOutline polygon class. Tests mostly compare against hand-worked numbers, and the segment
 * distance is also held against a slow sampled answer on seeded random input. Most outlines come
 * from Square, so the corner and edge numbers expected later depend on the order in which it lists
 * its corners. The floor test replaces a shared triangle source and must put the old one back, and
 * the saved-form test writes real files into a temporary directory and then damages them.
 */
#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using scenetest::ReadFileBytes;
using scenetest::TempDir;
using scenetest::WriteFileBytes;

namespace {

VisVector_cl RoutergeometryV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z);
}

// Compares the axes one by one, so a failure names the axis that is off. The w component is left
// out, and tests that depend on it check it themselves.
void RoutergeometryExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Corners run counter-clockwise from (x0, y0): 0 lower left, 1 lower right, 2 upper right, 3 upper
// left. Edge i leaves corner i, so edge 2 is the top side and edge 3 closes the loop. Changing
// this order would break the indices and area signs expected below.
ERouterOutline Square(float x0, float y0, float size, float z = 0.0f) {
    ERouterOutline o;
    const VisVector_cl p[] = {RoutergeometryV(x0, y0, z), RoutergeometryV(x0 + size, y0, z),
                              RoutergeometryV(x0 + size, y0 + size, z), RoutergeometryV(x0, y0 + size, z)};
    o.SetPoints(p, 4);
    return o;
}

// ---- free functions ----------------------------------------------------------

TEST(IntersectSegments, CasesByShape) {
    // The result counts points: 0 for no intersection, 1 for a single point, 2 for an overlap
    // whose two ends land in onA and onB. With a single crossing, onA and onB share x and y but
    // take their height from their own segment.
    struct Case {
        const char* what;
        VisVector_cl a0, a1, b0, b1;
        int result;
        VisVector_cl onA, onB;
    };
    // In the first case both segments meet halfway: A is level at 5, so onA has z 5, while B
    // climbs from 20 to 40, so onB has z 30. Touching ends are treated differently by shape:
    // segments that meet at an angle at an end give 0, while collinear ones sharing an end give 1.
    const Case cases[] = {
        {"crossing at the middles", RoutergeometryV(-10, 0, 5), RoutergeometryV(10, 0, 5),
         RoutergeometryV(0, -10, 20), RoutergeometryV(0, 10, 40), 1, RoutergeometryV(0, 0, 5),
         RoutergeometryV(0, 0, 30)},
        {"touching at A's end",
         RoutergeometryV(0, 0),
         RoutergeometryV(10, 0),
         RoutergeometryV(10, -5),
         RoutergeometryV(10, 5),
         0,
         {},
         {}},
        {"within 0.001 of B's start",
         RoutergeometryV(-10, 0.0001f),
         RoutergeometryV(10, 0.0001f),
         RoutergeometryV(0, 0),
         RoutergeometryV(0, 100),
         0,
         {},
         {}},
        {"parallel apart",
         RoutergeometryV(0, 0),
         RoutergeometryV(10, 0),
         RoutergeometryV(0, 1),
         RoutergeometryV(10, 1),
         0,
         {},
         {}},
        {"collinear overlap", RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(5, 0),
         RoutergeometryV(20, 0), 2, RoutergeometryV(5, 0), RoutergeometryV(10, 0)},
        {"collinear, A inside B", RoutergeometryV(2, 0), RoutergeometryV(4, 0), RoutergeometryV(0, 0),
         RoutergeometryV(10, 0), 2, RoutergeometryV(2, 0), RoutergeometryV(4, 0)},
        {"collinear touch at one end", RoutergeometryV(-10, 0), RoutergeometryV(0, 0), RoutergeometryV(0, 0),
         RoutergeometryV(10, 0), 1, RoutergeometryV(0, 0), RoutergeometryV(0, 0)},
        {"collinear apart",
         RoutergeometryV(-10, 0),
         RoutergeometryV(-5, 0),
         RoutergeometryV(0, 0),
         RoutergeometryV(10, 0),
         0,
         {},
         {}},
        {"collinear on a vertical line", RoutergeometryV(0, 2), RoutergeometryV(0, 12), RoutergeometryV(0, 0),
         RoutergeometryV(0, 10), 2, RoutergeometryV(0, 2), RoutergeometryV(0, 10)},
        {"zero-length A on B", RoutergeometryV(3, 0, 7), RoutergeometryV(3, 0, 7), RoutergeometryV(0, 0),
         RoutergeometryV(10, 0), 1, RoutergeometryV(3, 0, 7), RoutergeometryV(3, 0, 7)},
        {"zero-length A beside B",
         RoutergeometryV(30, 0),
         RoutergeometryV(30, 0),
         RoutergeometryV(0, 0),
         RoutergeometryV(10, 0),
         0,
         {},
         {}},
        {"zero-length B on A", RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(4, 0, 2),
         RoutergeometryV(4, 0, 2), 1, RoutergeometryV(4, 0, 2), RoutergeometryV(4, 0, 2)},
        {"two equal points", RoutergeometryV(1, 1), RoutergeometryV(1, 1), RoutergeometryV(1, 1),
         RoutergeometryV(1, 1), 1, RoutergeometryV(1, 1), RoutergeometryV(1, 1)},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a call that reports a hit without filling in both points fails
        // the comparison.
        VisVector_cl onA(-99, -99, -99), onB(-99, -99, -99);
        EXPECT_EQ(router::IntersectSegments(c.a0, c.a1, c.b0, c.b1, onA, onB), c.result) << c.what;
        // The outputs carry no meaning on a result of 0, which is why those cases leave their
        // expected points empty.
        if (c.result > 0) {
            SCOPED_TRACE(c.what);
            RoutergeometryExpectNear(onA, c.onA);
            RoutergeometryExpectNear(onB, c.onB);
        }
    }
}

// Height counts towards the distance here, unlike in the plane helpers: a point 0.009 above an end
// is still that end, and one 0.02 above it is not.
TEST(IsSegmentEndPoint, WithinAHundredthOfEitherEnd) {
    EXPECT_TRUE(
        router::IsSegmentEndPoint(RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(0.005f, 0)));
    EXPECT_TRUE(router::IsSegmentEndPoint(RoutergeometryV(0, 0), RoutergeometryV(10, 0),
                                          RoutergeometryV(10, 0, 0.009f)));
    EXPECT_FALSE(
        router::IsSegmentEndPoint(RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(5, 0)));
    EXPECT_FALSE(router::IsSegmentEndPoint(RoutergeometryV(0, 0), RoutergeometryV(10, 0),
                                           RoutergeometryV(0, 0, 0.02f)));
}

// The least distance by sampling A (each sample's distance to B is exact), coarse and
// then fine around the best coarse sample; the distance along A is convex, so the
// refinement cannot miss the minimum.
float DistanceToB(const VisVector_cl& p, const VisVector_cl& b0, const VisVector_cl& b1) {
    // The reference works in double, so that its own rounding stays well below the tolerance used
    // to judge the float result.
    const double ex = double(b1.x) - b0.x, ey = double(b1.y) - b0.y;
    const double len2 = ex * ex + ey * ey;
    // t is the projection of p onto B as a fraction of B's length. A zero-length B would divide by
    // zero, so it takes t = 0 and the distance is measured to b0.
    double t = len2 > 0 ? ((p.x - b0.x) * ex + (p.y - b0.y) * ey) / len2 : 0.0;
    // Clamping keeps the nearest point on the segment. For p (15, 5) and B from (0, 0) to (10, 0),
    // t is 150 / 100 = 1.5 and becomes 1, so the distance is measured to (10, 0) and comes to
    // about 7.07.
    t = std::fmin(1.0, std::fmax(0.0, t));
    const double dx = p.x - (b0.x + t * ex), dy = p.y - (b0.y + t * ey);
    return float(std::sqrt(dx * dx + dy * dy));
}

float SampledDistance(const VisVector_cl& a0, const VisVector_cl& a1, const VisVector_cl& b0,
                      const VisVector_cl& b1) {
    // Gives the point at fraction s of A. Its height is set to 0 because DistanceToB reads x and y
    // alone.
    auto at = [&](double s) {
        return VisVector_cl(float(a0.x + s * (a1.x - a0.x)), float(a0.y + s * (a1.y - a0.y)), 0.0f);
    };
    // The fine pass spreads 4000 steps over two coarse steps, a spacing of 1/400000 of A. With
    // coordinates between -100 and 100 a segment is at most about 283 long, so samples lie about
    // 0.0007 apart and the nearest one is within half of that. This keeps the error under the 1e-3
    // allowed by the test, so lowering either count means checking that tolerance again.
    constexpr int kCoarse = 200, kFine = 4000;
    int bestI = 0;
    float best = 1e30f;
    for (int i = 0; i <= kCoarse; ++i) {
        const float d = DistanceToB(at(double(i) / kCoarse), b0, b1);
        if (d < best) best = d, bestI = i;
    }
    for (int j = 0; j <= kFine; ++j) {
        // Runs from one coarse step before the best sample to one after it. With bestI at 50, s
        // goes from 49/200 to 51/200. When the best sample is an end of A, half of this range
        // falls outside 0 to 1 and the next line skips it.
        const double s = (bestI - 1 + 2.0 * j / kFine) / kCoarse;
        if (s >= 0.0 && s <= 1.0) best = std::fmin(best, DistanceToB(at(s), b0, b1));
    }
    return best;
}

TEST(SegmentDistance2D, AgreesWithSampling) {
    // Hand cases for each branch: parallel, clamped at either end, crossing.
    struct Case {
        VisVector_cl a0, a1, b0, b1;
        float expected;
    };
    // The expected values are plain right triangles: the second case is 10 along and 5 across, the
    // root of 125, and the sixth runs from (0, 0) to (-3, -4), which is 5.
    const Case cases[] = {
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(0, 5), RoutergeometryV(10, 5),
         5.0f}, // parallel
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(20, 5), RoutergeometryV(30, 5),
         11.180340f}, // parallel, apart along
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(5, -5), RoutergeometryV(5, 5),
         0.0f}, // crossing
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(12, -5), RoutergeometryV(12, 5),
         2.0f}, // A clamped at its end
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(5, 3), RoutergeometryV(5, 30),
         3.0f}, // B clamped at its start
        {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(-3, -4), RoutergeometryV(-30, -40),
         5.0f}, // both clamped
        {RoutergeometryV(0, 0, 100), RoutergeometryV(10, 0), RoutergeometryV(5, 1, -50),
         RoutergeometryV(5, 9), 1.0f}, // heights do not count
    };
    for (const Case& c : cases)
        EXPECT_NEAR(router::SegmentDistance2D(c.a0, c.a1, c.b0, c.b1), c.expected, 1e-3f);

    // A fixed seed makes a run repeatable, and the pair number printed on failure then points to
    // the same input again.
    os::srand(7);
    // For a non-negative os::rand() this yields tenths from -100.0 to 100.0, the range on which
    // the sampling accuracy depends.
    auto r = [] { return float(os::rand() % 2001 - 1000) / 10.0f; };
    for (int i = 0; i < 300; ++i) {
        const VisVector_cl a0 = RoutergeometryV(r(), r()), a1 = RoutergeometryV(r(), r()),
                           b0 = RoutergeometryV(r(), r());
        // Every fourth pair nearly parallel, to reach that branch too.
        const VisVector_cl b1 = i % 4 == 0 ? b0 + (a1 - a0) * 0.5f : RoutergeometryV(r(), r());
        // Sampling can miss the nearest point but cannot go below the true distance except by
        // rounding. Sampling along A and along B and taking the smaller value therefore gives the
        // tighter reference.
        const float expected = std::fmin(SampledDistance(a0, a1, b0, b1), SampledDistance(b0, b1, a0, a1));
        EXPECT_NEAR(router::SegmentDistance2D(a0, a1, b0, b1), expected, 1e-3f) << i;
    }
}

TEST(ClosestPointOnSegment, ClampsInThePlaneAndCarriesHeight) {
    // The two ends carry different w values, so the checks can tell an end that was handed back
    // from a point that was newly built.
    const VisVector_cl s0(0, 0, 10, 0.5f), s1(10, 0, 30, 0.25f);
    const VisVector_cl before = router::ClosestPointOnSegment(RoutergeometryV(-5, 3, 999), s0, s1);
    EXPECT_EQ(before, s0);
    EXPECT_EQ(before.w, 0.5f); // the end comes back whole
    const VisVector_cl after = router::ClosestPointOnSegment(RoutergeometryV(15, -3), s0, s1);
    EXPECT_EQ(after, s1);
    EXPECT_EQ(after.w, 0.25f);
    // x 2.5 is a quarter of the way along, so the height is 10 + 0.25 * 20 = 15. The query's own
    // height of -100 plays no part, and a point inside the segment gets w 1 rather than a blend of
    // the ends.
    const VisVector_cl mid = router::ClosestPointOnSegment(RoutergeometryV(2.5f, 7, -100), s0, s1);
    RoutergeometryExpectNear(mid, RoutergeometryV(2.5f, 0, 15));
    EXPECT_EQ(mid.w, 1.0f);
}

// The first argument is the corner being judged. The arms (1, 0) and (-1, 0.5) have the dot
// product -1, so the angle is obtuse; a right angle has 0 and does not count.
TEST(IsObtuseAt, AngleBeyondNinety) {
    EXPECT_TRUE(router::IsObtuseAt(RoutergeometryV(0, 0), RoutergeometryV(1, 0), RoutergeometryV(-1, 0.5f)));
    EXPECT_FALSE(router::IsObtuseAt(RoutergeometryV(0, 0), RoutergeometryV(1, 0), RoutergeometryV(0, 1)));
    EXPECT_FALSE(router::IsObtuseAt(RoutergeometryV(0, 0), RoutergeometryV(1, 0), RoutergeometryV(1, 1)));
}

TEST(GrowTriangle, CornersMoveAlongTheirBisectors) {
    VisVector_cl a = RoutergeometryV(0, 0), b = RoutergeometryV(10, 0), c = RoutergeometryV(0, 10);
    router::GrowTriangle(a, b, c, 1.0f);
    // a: unit(a-b) + unit(a-c) = (-1, -1).
    RoutergeometryExpectNear(a, RoutergeometryV(-1, -1));
    // For b the two directions are unit(b-a) = (1, 0) and unit(b-c) = (0.707, -0.707), which sum
    // to (1.707, -0.707). The amount scales this sum, so a corner can travel further than the
    // amount itself.
    RoutergeometryExpectNear(b, RoutergeometryV(10 + 1 + std::sqrt(0.5f), -std::sqrt(0.5f)));
    // Directions now come from the grown triangle, whose angles differ slightly from the first
    // one. Shrinking by the same amount does not restore the corners exactly, so the test checks
    // the direction of the move and no exact position.
    router::GrowTriangle(a, b, c, -1.0f);
    EXPECT_GT(a.x, -1.0f); // a negative amount moves the corners back in
}

TEST(ConvexHull2D, UprightBoxGivesItsFootprintCounterClockwise) {
    // Bits 0, 1 and 2 of i choose the side in x, y and z, so corners i and i + 4 stand one above
    // the other. In plan the eight corners fall on four spots, hence the hull of 4.
    std::vector<VisVector_cl> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(
            RoutergeometryV(i & 1 ? 50.0f : -50.0f, i & 2 ? 20.0f : -20.0f, i & 4 ? 80.0f : 0.0f));
    VisVector_cl hull[8];
    const int n = router::ConvexHull2D(corners.data(), 8, hull);
    ASSERT_EQ(n, 4);
    // From the greatest y (the first of the two at y 20 that survive: the later of each
    // stacked pair, i.e. the top corners), then counter-clockwise.
    EXPECT_EQ(hull[0].y, 20.0f);
    EXPECT_EQ(hull[0].z, 80.0f);
    ERouterOutline o;
    o.SetPoints(hull, n);
    EXPECT_FLOAT_EQ(o.GetArea(), 100.0f * 40.0f); // positive: counter-clockwise
    for (int i = 0; i < n; ++i) EXPECT_FALSE(o.IsRightTurnAt(i)) << i;
}

TEST(ConvexHull2D, SmallAndClusteredInputs) {
    VisVector_cl hull[8];
    EXPECT_EQ(router::ConvexHull2D(nullptr, 0, hull), 0);
    // A box under 3 x 3 in plan: one point, the last.
    std::vector<VisVector_cl> tiny;
    // Both sides measure 2.8 in plan, and z holds the index, so the surviving point can be
    // recognised by its height.
    for (int i = 0; i < 8; ++i)
        tiny.push_back(RoutergeometryV(i & 1 ? 1.4f : -1.4f, i & 2 ? 1.4f : -1.4f, float(i)));
    ASSERT_EQ(router::ConvexHull2D(tiny.data(), 8, hull), 1);
    EXPECT_EQ(hull[0].z, 7.0f);
    // Of a cluster the last point stays; exactly 3 apart is not a cluster.
    const VisVector_cl cluster[] = {RoutergeometryV(0, 0, 1), RoutergeometryV(2.9f, 2.9f, 2),
                                    RoutergeometryV(100, 0), RoutergeometryV(50, 100),
                                    RoutergeometryV(53, 100, 9)};
    // Points 0 and 1 are 2.9 apart on both axes, about 4.1 along the diagonal, and still merge, so
    // the limit of 3 applies to each axis and not to the straight distance. The pair at y 100 is
    // exactly 3 apart and stays, leaving 4 of the 5 points.
    const int n = router::ConvexHull2D(cluster, 5, hull);
    ASSERT_EQ(n, 4);
    bool keptLast = false, droppedFirst = true;
    // The hull chooses its own order, so the two clustered points are looked up by their z marks
    // instead of by index.
    for (int i = 0; i < n; ++i) {
        keptLast = keptLast || hull[i].z == 2;
        droppedFirst = droppedFirst && hull[i].z != 1;
    }
    EXPECT_TRUE(keptLast);
    EXPECT_TRUE(droppedFirst);
    EXPECT_EQ(hull[0], RoutergeometryV(50, 100)); // greatest y, the first of the equal ones
}

TEST(PlaceOnFloor, LandsOnTheFloorBelowTheLiftedPoint) {
    // A floor 100 high under a house: a point at 0 lifted by 150 lands on it, one lifted
    // by 50 stays on the ground.
    scenetest::ScopedScene scene;
    // Being static, the vector can be named inside the lambda below without a capture.
    static std::vector<VisVector_cl> floor;
    // Three corners in a row make one triangle, so these six form two that cover the whole
    // footprint of the house.
    floor = {RoutergeometryV(-500, -500, 100), RoutergeometryV(500, -500, 100),
             RoutergeometryV(500, 500, 100),   RoutergeometryV(-500, -500, 100),
             RoutergeometryV(500, 500, 100),   RoutergeometryV(-500, 500, 100)};
    // The source is static state of ESceneGrid, shared with other tests, so it is kept here and
    // restored at the end.
    const EFloorTriangleSource installedFloors = ESceneGrid::GetFloorTriangleSource();
    ESceneGrid::SetFloorTriangleSource([](Actor*, std::vector<VisVector_cl>& corners) {
        corners = floor;
        return true;
    });
    Actor house(kActorOpenHouse);
    house.ExtendBoundingBox(RoutergeometryV(-500, -500, 0), RoutergeometryV(500, 500, 300));
    scene->GetGrid().AddActor(&house);
    VisVector_cl high = RoutergeometryV(0, 0, 0);
    router::PlaceOnFloor(high, 150.0f);
    EXPECT_EQ(high.z, 100.0f);
    VisVector_cl low = RoutergeometryV(0, 0, 0);
    router::PlaceOnFloor(low, 50.0f);
    EXPECT_EQ(low.z, 0.0f);
    // The house is a local destroyed before the scene, so it has to leave the grid first or the
    // grid would still hold a dead actor. The checks above are EXPECTs and do not return early,
    // which means a failed one still reaches this clean-up.
    scene->GetGrid().RemoveActor(&house, true);
    ESceneGrid::SetFloorTriangleSource(installedFloors);
}

// Counts the calls and writes a height that no input pose uses, so a z of 42 shows that the
// override's change reached the caller.
class PlacingVehicle : public EVehicle {
public:
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) override {
        ++calls;
        position.z = 42.0f;
        (void)rotation;
    }
    int calls = 0;
};

// Has the same override as PlacingVehicle and differs in its base class, so a count that stays 0
// shows that the kind of object decides whether the pose is adjusted.
class PlacingPerson : public EPerson {
public:
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& /*rotation*/) override {
        ++calls;
        position.z = 42.0f;
    }
    int calls = 0;
};

TEST(GetPlacedPose, OnlyVehiclesAdjustThePose) {
    PlacingVehicle car;
    VisVector_cl p;
    VisMatrix3x3_cl m;
    // The heading is in radians: a quarter turn takes the forward axis from +x to +y, which is
    // what column 0 is checked for.
    router::GetPlacedPose(&car, RoutergeometryV(1, 2, 3), float(M_PI / 2), p, m);
    EXPECT_EQ(car.calls, 1);
    EXPECT_EQ(p.z, 42.0f);
    RoutergeometryExpectNear(m.GetColumn(0), RoutergeometryV(0, 1, 0)); // facing +y
    // This last diagonal element stays 1 because the turn is about the vertical axis alone.
    EXPECT_FLOAT_EQ(m.m[8], 1.0f);

    PlacingPerson person;
    router::GetPlacedPose(&person, RoutergeometryV(1, 2, 3), 0.0f, p, m);
    EXPECT_EQ(person.calls, 0);
    EXPECT_EQ(p, RoutergeometryV(1, 2, 3));
    // Null is a valid object here and gives the pose exactly as passed in.
    router::GetPlacedPose(nullptr, RoutergeometryV(4, 5, 6), 0.0f, p, m);
    EXPECT_EQ(p, RoutergeometryV(4, 5, 6));
}

// ---- ERouterOutline ----------------------------------------------------------

TEST(ERouterOutline, SignedAreaAndEdges) {
    ERouterOutline o = Square(0, 0, 10, 5);
    EXPECT_FLOAT_EQ(o.GetArea(), 100.0f);
    ASSERT_EQ(o.GetEdges().GetCount(), 4);
    // An edge is the next corner minus its own, and the last one wraps round: (0, 0) - (0, 10) =
    // (0, -10). The common height of 5 cancels out.
    EXPECT_EQ(o.GetEdges()[3], RoutergeometryV(0, -10, 0)); // the closing edge
    EXPECT_EQ(o.GetEdges()[3].w, 1.0f);
    const VisVector_cl cw[] = {RoutergeometryV(0, 0), RoutergeometryV(0, 10), RoutergeometryV(10, 10),
                               RoutergeometryV(10, 0)};
    // The same corners in the opposite order give the same size with a negative sign, so the sign
    // of the area tells the winding.
    o.SetPoints(cw, 4);
    EXPECT_FLOAT_EQ(o.GetArea(), -100.0f);
    const VisVector_cl two[] = {RoutergeometryV(0, 0), RoutergeometryV(10, 10)};
    o.SetPoints(two, 2);
    EXPECT_EQ(o.GetArea(), 0.0f);
    o.Clear();
    EXPECT_EQ(o.GetPointCount(), 0);
    EXPECT_EQ(o.GetEdges().GetCount(), 0);
}

TEST(ERouterOutline, AddPointKeepsEdgesAndLimits) {
    ERouterOutline o;
    o.AddPoint(RoutergeometryV(0, 0));
    EXPECT_EQ(o.GetEdges().GetCount(), 0);
    EXPECT_EQ(o.GetLimits().GetCount(), 1);
    o.AddPoint(RoutergeometryV(10, 0));
    // Two points already form a closed loop, one edge out and one back, while a single point has
    // none.
    ASSERT_EQ(o.GetEdges().GetCount(), 2);
    EXPECT_EQ(o.GetEdges()[0], RoutergeometryV(10, 0));
    EXPECT_EQ(o.GetEdges()[1], RoutergeometryV(-10, 0));
    o.SetLimit(0, 3.0f);
    o.AddPoint(RoutergeometryV(10, 10));
    // Adding a point replaces the former closing edge (-10, 0) with an edge to the new corner (0,
    // 10), then appends a new closing edge from there to corner 0.
    ASSERT_EQ(o.GetEdges().GetCount(), 3);
    EXPECT_EQ(o.GetEdges()[1], RoutergeometryV(0, 10));
    EXPECT_EQ(o.GetEdges()[2], RoutergeometryV(-10, -10));
    EXPECT_FLOAT_EQ(o.GetArea(), 50.0f);
    EXPECT_EQ(o.GetLimits()[0], 3.0f); // adding keeps the limits
    EXPECT_EQ(o.GetLimits()[2], 0.0f);
    o.SetPoints(o.GetPoints()); // setting resets them, even from its own points
    EXPECT_EQ(o.GetPointCount(), 3);
    EXPECT_EQ(o.GetLimits()[0], 0.0f);
}

TEST(ERouterOutline, WindingRuleOnTheEdges) {
    const ERouterOutline o = Square(0, 0, 10);
    struct Case {
        VisVector_cl p;
        bool inside;
    };
    // A point on the low sides (x 0 or y 0) is inside and one on the high sides (x 10 or y 10) is
    // outside, so a point on the side shared by two adjoining squares belongs to one of them.
    // Height is ignored, even at 1e6.
    const Case cases[] = {
        {RoutergeometryV(5, 5), true},       {RoutergeometryV(5, 0), true},   {RoutergeometryV(5, 10), false},
        {RoutergeometryV(0, 5), true},       {RoutergeometryV(10, 5), false}, {RoutergeometryV(-1, 5), false},
        {RoutergeometryV(5, 5, 1e6f), true},
    };
    for (const Case& c : cases) EXPECT_EQ(o.ContainsPoint(c.p), c.inside) << c.p.x << " " << c.p.y;
    EXPECT_FALSE(ERouterOutline().ContainsPoint(RoutergeometryV(0, 0)));
    // The same square clockwise contains the same points.
    ERouterOutline cw;
    const VisVector_cl p[] = {RoutergeometryV(0, 0), RoutergeometryV(0, 10), RoutergeometryV(10, 10),
                              RoutergeometryV(10, 0)};
    cw.SetPoints(p, 4);
    EXPECT_TRUE(cw.ContainsPoint(RoutergeometryV(5, 5)));
}

TEST(ERouterOutline, DistancesAndNearestParts) {
    const ERouterOutline o = Square(0, 0, 10, 20);
    VisVector_cl closest;
    // A point inside in plan is at distance 0 and is its own closest point, even 80 above the
    // outline. Height enters DistanceTo once the point lies outside.
    EXPECT_EQ(o.DistanceTo(RoutergeometryV(5, 5, 100), &closest), 0.0f);
    EXPECT_EQ(closest, RoutergeometryV(5, 5, 100));
    EXPECT_FLOAT_EQ(o.DistanceTo(RoutergeometryV(15, 5, 20), &closest), 5.0f);
    RoutergeometryExpectNear(closest, RoutergeometryV(10, 5, 20));
    EXPECT_FLOAT_EQ(o.DistanceTo(RoutergeometryV(15, 5, 8), nullptr), 13.0f); // 3-D: 5 across, 12 down
    EXPECT_FLOAT_EQ(o.DistanceTo2D(RoutergeometryV(15, 5, 8), nullptr), 5.0f);
    // An empty outline has nothing to measure to and answers with the very large 1e30, which loses
    // any search for a minimum.
    EXPECT_EQ(ERouterOutline().DistanceTo(RoutergeometryV(1, 1), nullptr), 1e30f);
    EXPECT_EQ(ERouterOutline().DistanceTo2D(RoutergeometryV(1, 1), nullptr), 1e30f);

    // A point as near to edges 0 and 1 (and to corners 0 and 1) gets the first of them.
    EXPECT_EQ(o.NearestEdge(RoutergeometryV(15, -5, 20)), 0);
    EXPECT_EQ(o.NearestEdge(RoutergeometryV(5, 15, 20)), 2);
    EXPECT_EQ(o.NearestVertex(RoutergeometryV(5, -1, 20)), 0);
    EXPECT_EQ(o.NearestVertex(RoutergeometryV(9, 11, 20)), 2);
    // Index 0 is also the answer for an empty outline, where no edge 0 exists, so a caller has to
    // check the point count before using it.
    EXPECT_EQ(ERouterOutline().NearestEdge(RoutergeometryV(0, 0)), 0);
}

TEST(ERouterOutline, SegmentCrossingsIncludeTheEnds) {
    const ERouterOutline o = Square(0, 0, 10);
    float x = 0, y = 0;
    EXPECT_TRUE(o.IntersectsSegment(5, -5, 5, 5, &x, &y));
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // The segment ends on the edge; and one through a corner.
    EXPECT_TRUE(o.IntersectsSegment(5, -5, 5, 0, &x, &y));
    EXPECT_TRUE(o.IntersectsSegment(-5, -5, 0, 0, &x, &y));
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    // Vertical edges and segments go through the slope form too.
    EXPECT_TRUE(o.IntersectsSegment(-5, 3, 5, 3, &x, &y));
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(y, 3.0f);
    // The test looks for crossings with the edges, so a segment wholly inside reports none. Asking
    // whether a segment touches the area needs ContainsPoint as well.
    EXPECT_FALSE(o.IntersectsSegment(2, 2, 8, 8, &x, &y)); // wholly inside
    EXPECT_FALSE(o.IntersectsSegment(-5, -1, 15, -1, nullptr, nullptr));
    EXPECT_FALSE(ERouterOutline().IntersectsSegment(0, 0, 1, 1, nullptr, nullptr));
}

TEST(ERouterOutline, OffsetVertexAndGrowing) {
    ERouterOutline o = Square(0, 0, 10);
    // For a square corner the distance applies along both axes, so 10 moves the corner by (-10,
    // -10), about 14.1 in a straight line.
    RoutergeometryExpectNear(o.GetOffsetVertex(0, 10, false), RoutergeometryV(-10, -10));
    RoutergeometryExpectNear(o.GetOffsetVertex(2, 10, false), RoutergeometryV(20, 20));
    o.SetLimit(0, 4.0f);
    // The last argument turns the per-corner limit on: corner 0 allows 4, so the requested 10 is
    // cut to 4.
    RoutergeometryExpectNear(o.GetOffsetVertex(0, 10, true), RoutergeometryV(-4, -4));
    RoutergeometryExpectNear(o.GetOffsetVertex(0, 10, false), RoutergeometryV(-10, -10));
    RoutergeometryExpectNear(o.GetOffsetVertex(0, 3, true), RoutergeometryV(-3, -3)); // under the limit

    // Corner 1 of a straight run: the corner itself moves out, not the next one.
    ERouterOutline line;
    const VisVector_cl p[] = {RoutergeometryV(0, 0), RoutergeometryV(10, 0), RoutergeometryV(20, 0),
                              RoutergeometryV(10, 10)};
    line.SetPoints(p, 4);
    RoutergeometryExpectNear(line.GetOffsetVertex(1, 5, false), RoutergeometryV(10, -5));

    ERouterOutline grown = Square(0, 0, 10);
    grown.SetLimit(1, 1.0f);
    // Grow measures along the corner's diagonal, unlike GetOffsetVertex: the root of 2 moves
    // corner 0 by 1 on each axis. Corner 1 is limited to 1, which gives about 0.707 on each axis.
    grown.Grow(std::sqrt(2.0f), true);
    RoutergeometryExpectNear(grown.GetPoint(0), RoutergeometryV(-1, -1));
    const float k = std::sqrt(0.5f);
    RoutergeometryExpectNear(grown.GetPoint(1), RoutergeometryV(10 + k, -k)); // held to its limit
    EXPECT_EQ(grown.GetLimits()[1], 1.0f);                                    // and the limits stay
    EXPECT_GT(grown.GetArea(), 100.0f);
    // A clockwise outline grows outward as well.
    ERouterOutline cw;
    const VisVector_cl q[] = {RoutergeometryV(0, 0), RoutergeometryV(0, 10), RoutergeometryV(10, 10),
                              RoutergeometryV(10, 0)};
    cw.SetPoints(q, 4);
    // Corner 0 must still move to (-1, -1): outward is judged by the winding and is not a fixed
    // side of the edges.
    cw.Grow(std::sqrt(2.0f), false);
    RoutergeometryExpectNear(cw.GetPoint(0), RoutergeometryV(-1, -1));
}

TEST(ERouterOutline, TurnsAndConcavity) {
    ERouterOutline l;
    const VisVector_cl p[] = {RoutergeometryV(0, 0),   RoutergeometryV(20, 0),  RoutergeometryV(20, 10),
                              RoutergeometryV(10, 10), RoutergeometryV(10, 20), RoutergeometryV(0, 20)};
    l.SetPoints(p, 6);
    // Corner 3 is the notch of the L: the edge (-10, 0) arrives and (0, 10) leaves, and their
    // cross product is -100, a right turn.
    EXPECT_TRUE(l.IsRightTurnAt(3));
    EXPECT_FALSE(l.IsRightTurnAt(0));
    EXPECT_TRUE(l.IsConcave());
    EXPECT_FALSE(Square(0, 0, 10).IsConcave());
    ERouterOutline triangle;
    const VisVector_cl t[] = {RoutergeometryV(0, 0), RoutergeometryV(0, 10),
                              RoutergeometryV(10, 0)}; // clockwise: every turn right
    triangle.SetPoints(t, 3);
    EXPECT_TRUE(triangle.IsRightTurnAt(0));
    // Right turns alone do not make an outline concave. This clockwise triangle turns right
    // throughout and is convex, whereas the L mixes both directions.
    EXPECT_FALSE(triangle.IsConcave());
}

// Saves an outline followed by a marker and returns the file's bytes. It uses EXPECT because
// gtest's ASSERT macros return without a value and cannot be used in a function that returns one.
// The inner block ends the archive's life before the file is read back.
std::vector<uint8_t> WriteOutline(const ERouterOutline& o, const std::string& path) {
    {
        EArchive out;
        EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(o.SerializeTo(out));
        // The marker follows the outline directly, so a reader that takes too few or too many
        // bytes will not find it.
        out.Write(int32_t(0x5EED));
    }
    return ReadFileBytes(path);
}

TEST(ERouterOutline, SavedFormRoundTripAndDamage) {
    TempDir dir;
    const std::string path = dir.File("outline.sav");
    ERouterOutline o = Square(0, 0, 10, 3);
    o.SetLimit(2, 7.5f);
    const std::vector<uint8_t> bytes = WriteOutline(o, path);
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ERouterOutline back;
        ASSERT_TRUE(back.SerializeFrom(in));
        int32_t sentinel = 0;
        in.Read(sentinel);
        EXPECT_EQ(sentinel, 0x5EED);
        // Area and edges are checked after loading because the saved form holds just points and
        // limits, so both have to be rebuilt from the points.
        EXPECT_FLOAT_EQ(back.GetArea(), 100.0f);
        ASSERT_EQ(back.GetEdges().GetCount(), 4);
        EXPECT_EQ(back.GetEdges()[1], RoutergeometryV(0, 10, 0));
        EXPECT_EQ(back.GetLimits()[2], 7.5f);
        EXPECT_EQ(back.GetPoint(3), RoutergeometryV(0, 10, 3));
        // Written again: the same bytes.
        EXPECT_EQ(WriteOutline(back, dir.File("again.sav")), bytes);
    }
    // Every prefix (without the sentinel) fails and leaves the outline as it was.
    const size_t header = bytes.size() - (4 + 4 * 12 + 4 + 4 * 4) - 4;
    // The outline takes 72 bytes: a count of 4, four points of 12, a count of 4 and four limits of
    // 4. Taking these and the 4-byte marker off the size leaves the length of what the archive
    // writes first, so the cuts start where the outline does and run up to one byte short of its
    // end.
    for (size_t cut = header; cut < bytes.size() - 4; ++cut) {
        WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ERouterOutline keep = Square(5, 5, 1);
        EXPECT_FALSE(keep.SerializeFrom(in)) << cut;
        EXPECT_EQ(keep.GetPointCount(), 4);
    }
    // Counts that cannot be (negative, or beyond what is left) fail before allocating.
    for (int32_t count : {-1, 0x7FFFFFFF, 3}) {
        std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + long(header));
        // Writes the count low byte first: 0x7FFFFFFF becomes FF FF FF 7F. The cast to unsigned
        // makes the shifts of -1 give four bytes of FF.
        for (int i = 0; i < 4; ++i) bad.push_back(uint8_t(uint32_t(count) >> (8 * i)));
        // Eight bytes are less than one 12-byte point, so even the modest count of 3, which needs
        // 36, asks for more than is left.
        for (int i = 0; i < 8; ++i) bad.push_back(0);
        WriteFileBytes(path, bad);
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ERouterOutline back;
        EXPECT_FALSE(back.SerializeFrom(in)) << count;
    }
}

} // namespace
