// The helicopter search: the first curve in each case, cruise heights, flights round
// "noflight" areas and airborne helicopters, climbing from the ground with ever shorter
// take-off curves, landing with an arrival heading, the failure texts and the saved form.

#include "Game/common/archive.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/helisearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/geometry.h"
#include "support/consolemark.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The height defaults to 0, so a target written with two numbers lies on the ground while the
// starts in the air name their height.
VisVector_cl HelisearchV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// The angle is in radians about the z axis: 0 faces +x and a quarter turn faces +y, so heading 0
// makes "ahead" the same as growing x in the expected points.
VisMatrix3x3_cl Heading(float h) {
    VisMatrix3x3_cl r;
    SetRotationMatrixZ(r, h);
    return r;
}

// The fixture keeps one helicopter in a fresh scene for each test. Tests add areas with NoFlight,
// plan with Plan and read the curves through Flights and Flight. The router is a single shared
// object, so it is emptied on both sides of a test; an area left in it would bend the next test's
// flight.
class HeliSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
        heli = new EVehicle();
        heli->mPrototype = BoxProto(150, 50, 50);
        heli->SetVehicleType(16);
        (*scene)->AddActor(heli, false);
        // The expected distances are worked out from this radius: the clearance round an area is
        // 1.3 x 100 = 130, and the margin that decides whether a flight is blocked is 100 + 0.5 =
        // 100.5.
        heli->mRadius = 100.0f;
    }
    void TearDown() override {
        // The hook is static and outlives the test, while the function set by the damage test
        // holds references to that test's locals. It has to go before another search runs.
        ERouterHeliSearch::TestHook() = nullptr;
        scene.reset();
        ERouteFinder::Get().Clear();
    }
    // Takes half sizes and stores full ones: 150, 50, 50 becomes a box of 300 x 100 x 100.
    EPrototype* BoxProto(float hx, float hy, float hz) {
        EPrototype* p = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        return p;
    }
    // A square "noflight" area of the scene round the centre.
    EVirtualObject* NoFlight(float cx, float cy, float half) {
        // The four corners run round the square in order, starting at the lowest x and y. With
        // centre 1500, 0 and half size 300 the area covers x 1200 to 1800 and y -300 to 300.
        EVirtualObject* area = (*scene)->CreateVirtualObject();
        for (const VisVector_cl& p : {HelisearchV(cx - half, cy - half), HelisearchV(cx + half, cy - half),
                                      HelisearchV(cx + half, cy + half), HelisearchV(cx - half, cy + half)})
            area->mPolygon.AddPoint(p, false);
        // Well above the highest flight in these tests, which starts at 2000, so going over the
        // top is no way out.
        area->mHeight = 5000.0f;
        area->mTerrainType = *w.Type("Blocked", 0.0f);
        area->SetName(BLWString(u"noflight"));
        // The router is told last, once outline, height, terrain type and name are all in place.
        ERouteFinder::Get().RefreshVirtualObject(area);
        return area;
    }
    // Runs the planning to its end before returning, because the target is a local of this
    // function. Callers only read the finished result: state, chain, counters and path.
    std::unique_ptr<ERouterHeliSearch> Plan(const VisVector_cl& from, float heading, const VisVector_cl& to,
                                            int32_t flags = 0, float arrival = -1.0f) {
        EPointTarget target(to);
        auto s = std::make_unique<ERouterHeliSearch>(heli, from, Heading(heading), &target, flags, arrival);
        // A budget of 0 is enough here: the tests read a final state straight after this one call,
        // so a flight is planned whole and not in slices.
        s->Compute(0);
        return s;
    }
    // The flight's curves: the path keeps one per node, the first node's is empty.
    static int Flights(const ERouterPath& path) { return path.GetCurveCount() - 1; }
    // Skips the first node's empty curve, so index 0 is the first real piece of the flight and
    // Flights(path) - 1 the last.
    static const ECurve& Flight(const ERouterPath& path, int i) { return path.GetCurve(i + 1); }
    // Compares axis by axis with a strict bound. A coordinate that is not a number makes the
    // comparison false, so a broken point can't pass as near.
    static bool Near(const VisVector_cl& a, const VisVector_cl& b, float eps = 0.01f) {
        return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
    }

    routertest::Owners w;
    std::unique_ptr<scenetest::ScopedScene> scene;
    // Handed to the scene in SetUp and not deleted here; the pointer is good until TearDown resets
    // the scene.
    EVehicle* heli = nullptr;
};

// The start is 2000 above the target but only about 0.7 away on the ground (0.5 on both axes).
// Being there is judged by the ground distance, so the difference in height doesn't call for a
// flight.
TEST_F(HeliSearchTest, AStartAtTheTargetSucceedsWithAnEmptyPath) {
    auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(0.5f, 0.5f, 0));
    ERouterPath path;
    EXPECT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
    // At most the first node's empty curve may be there. Flights would give -1 for a path with no
    // curve at all, so the raw count is checked.
    EXPECT_LE(path.GetCurveCount(), 1);
}

// The bad number sits once in the start's x and once in the target's y. Both must end as a plain
// failure, not as a search that never compares as finished.
TEST_F(HeliSearchTest, AStartOrTargetThatIsNoNumberFails) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Plan(HelisearchV(nan, 0, 2000), 0, HelisearchV(3000, 0))->GetState(), ERouterSearch::kFailed);
    EXPECT_EQ(Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(3000, nan))->GetState(), ERouterSearch::kFailed);
}

// From the air the flight is a single curve of three points: the start, a point straight ahead at
// the start's height, and the target's place at cruise height. The end is at cruise height, not on
// the ground, as no landing was asked for.
TEST_F(HeliSearchTest, InTheAirOneCurveAtCruiseHeight) {
    struct Case {
        int32_t flags;
        float height;
        VisVector_cl target;
    };
    // Flag 0x100 raises the cruise height from 1000 to 1300. The third target is close enough for
    // the middle point to move in.
    const Case cases[] = {{0, 1000, HelisearchV(3000, 0)},
                          {0x100, 1300, HelisearchV(3000, 0)},
                          {0, 1000, HelisearchV(500, 200)}};
    for (const Case& c : cases) {
        auto s = Plan(HelisearchV(0, 0, 2000), 0, c.target, c.flags);
        ERouterPath path;
        ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess) << c.flags;
        ASSERT_EQ(Flights(path), 1);
        const ECurve& curve = Flight(path, 0);
        const float D = std::hypot(c.target.x, c.target.y);
        // The middle point lies half the distance ahead, at most 400. For the target 3000 away
        // that gives 400; for (500, 200) the distance is about 538.5 and the point lies at about
        // 269.3.
        const float K = std::min(D / 2.0f, 400.0f);
        ASSERT_EQ(curve.GetDegree(), 2);
        EXPECT_TRUE(Near(curve.mPoints[0], HelisearchV(0, 0, 2000)));
        EXPECT_TRUE(Near(curve.mPoints[1], HelisearchV(K, 0, 2000)));
        EXPECT_TRUE(Near(curve.mPoints[2], HelisearchV(c.target.x, c.target.y, c.height))) << c.flags;
        EXPECT_EQ(path.GetType(), ERouterPath::kCurved);
    }
}

// A target behind gets one more control point, beside the start, so the curve leaves along the
// heading and then bends round instead of folding back on itself. Both signs of y are tried to
// show that the side follows the target.
TEST_F(HeliSearchTest, ATargetBehindSwingsToItsSide) {
    for (float y : {300.0f, -300.0f}) {
        auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(-2000, y));
        ERouterPath path;
        ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
        ASSERT_EQ(Flights(path), 1);
        const ECurve& curve = Flight(path, 0);
        ASSERT_EQ(curve.GetDegree(), 3);
        EXPECT_TRUE(Near(curve.mPoints[1], HelisearchV(400, 0, 2000)));
        // For the target (-2000, 300) the third point is (0, 400), for (-2000, -300) it is (0,
        // -400): only the side comes from the target, the distance is fixed.
        EXPECT_TRUE(Near(curve.mPoints[2], HelisearchV(0, y > 0 ? 400.0f : -400.0f, 2000))) << y;
    }
}

// The square lies across the straight line from 0 to 3000, so the one-curve flight of the open
// case can't be used and the chain must hold more than one curve.
TEST_F(HeliSearchTest, ANoFlightAreaIsFlownRound) {
    NoFlight(1500, 0, 300);
    auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(3000, 0));
    EXPECT_TRUE(s->HasSeenNoFlightZone());
    ERouterPath path;
    ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
    EXPECT_GT(s->GetChain().size(), 1u);
    // No point of the flight comes within the clearance of the area.
    const float clearance = 1.3f * 100.0f;
    // The path is walked in steps of 10, far shorter than the 600 wide area, so a crossing can't
    // fall between two samples.
    for (float d = 0; d <= path.GetLength(); d += 10.0f) {
        const VisVector_cl p = path.GetPositionAt(d);
        // On each axis only the part beyond the half side counts. At (1500, 430) that is 0 and
        // 130, so the distance is 130; a point over the area gives 0 on both axes and fails.
        const float dx = std::max(std::fabs(p.x - 1500.0f) - 300.0f, 0.0f);
        const float dy = std::max(std::fabs(p.y) - 300.0f, 0.0f);
        EXPECT_GT(std::hypot(dx, dy), 50.0f) << d;
    }
    // The first curve ends beside the area, about 300 + 130 = 430 from the line. The absolute
    // value leaves open on which side the search goes round.
    EXPECT_NEAR(std::fabs(Flight(path, 0).mPoints[Flight(path, 0).GetDegree()].y), 300.0f + clearance, 60.0f);
    // 0x80: no obstacles, straight through.
    auto blind = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(3000, 0), 0x80);
    // The same path object is used again, so the result of the blind flight has to replace the
    // flight round the area.
    ASSERT_EQ(blind->GetPath(path), ERouterSearch::kSuccess);
    EXPECT_EQ(Flights(path), 1);
}

// An area beside the straight flight blocks it when it comes nearer than the margin (the
// radius and a half) to the curve's control points, on either side and however far off its
// box's other edges are; one farther off is passed by.
TEST_F(HeliSearchTest, AnAreaBesideTheFlightBlocksItOnlyWithinTheMargin) {
    // One area of half size 100 is placed so that its near edge lies at the given gap: for gap 99
    // on side 1 the centre is at y 199 and the area spans y 99 to 299.
    struct Case {
        float gap; // from the flight line to the area's near edge
        float side;
        bool blocks;
    };
    // The pairs close to the limit of 100.5 pin it down: 100.4 blocks and 100.6 doesn't. Both
    // sides of the line are used, so a check that looked at one side alone would fail.
    const Case cases[] = {{99.0f, 1, true},    {100.0f, 1, true},  {100.4f, -1, true}, {100.6f, 1, false},
                          {101.0f, -1, false}, {102.0f, 1, false}, {400.0f, -1, false}};
    for (const Case& c : cases) {
        EVirtualObject* area = NoFlight(1500, c.side * (c.gap + 100.0f), 100);
        auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(3000, 0));
        ERouterPath path;
        ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess) << c.gap;
        // Three counters must agree on the answer: a blocked flight counts a blocking, has a chain
        // of more than one curve and takes more than one curve from the search.
        EXPECT_EQ(s->GetBlockings() > 0, c.blocks) << c.gap;
        EXPECT_EQ(s->GetChain().size() > 1u, c.blocks) << c.gap;
        EXPECT_EQ(s->GetCurvesTaken() > 1, c.blocks) << c.gap;
        // The router lets go of the area before the scene removes it. Without this the areas would
        // pile up and a later case, meant to be free, would be blocked by an earlier one.
        ERouteFinder::Get().RemoveVirtualObject(area);
        (*scene)->RemoveActor(area);
    }
}

// The start lies in the middle of a square reaching 1000 to all four sides, so a curve begins
// inside the area whatever way it leaves.
TEST_F(HeliSearchTest, NoWayOutOfANoFlightAreaReportsTwo) {
    NoFlight(0, 0, 1000);
    auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(3000, 0));
    ERouterPath path;
    EXPECT_EQ(s->GetState(), ERouterSearch::kFailed);
    // The two calls answer differently: the state is the general failure, while GetPath gives the
    // special code for a no-flight area, so the caller can tell this from other failures.
    EXPECT_EQ(s->GetPath(path), ERouterSearch::kNoFlightZone);
    EXPECT_LE(path.GetCurveCount(), 1);
}

// A start below cruise height needs a climb before the flight itself, so at least two curves are
// expected. With nothing in the way the first try fits.
TEST_F(HeliSearchTest, FromTheGroundAClimbIsFittedAndRetriedShorter) {
    auto s = Plan(HelisearchV(0, 0, 0), 0, HelisearchV(4000, 0));
    ERouterPath path;
    ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
    EXPECT_EQ(s->GetTakeOffTries(), 1);
    ASSERT_GE(Flights(path), 2);
    const ECurve& up = Flight(path, 0);
    ASSERT_EQ(up.GetDegree(), 3);
    EXPECT_TRUE(Near(up.mPoints[0], HelisearchV(0, 0, 0)));
    // The climb leaves the ground early: its second point is already at 300, and its last one is
    // at the cruise height of 1000, where the next curve takes over.
    EXPECT_FLOAT_EQ(up.mPoints[1].z, 300.0f);
    EXPECT_FLOAT_EQ(up.mPoints[3].z, 1000.0f);

    // A no-flight area right ahead of the start, outside the planning box of a flight to
    // the side: every climb starts into it, so all ten tries collide.
    NoFlight(300, 0, 160);
    // The area begins at x 140, right in front of a start that faces +x, while the target lies
    // along +y. The climb follows the heading and not the target, so shortening it doesn't get it
    // clear.
    auto boxed = Plan(HelisearchV(0, 0, 0), 0, HelisearchV(0, 4000));
    EXPECT_EQ(boxed->GetState(), ERouterSearch::kFailed);
    EXPECT_EQ(boxed->GetTakeOffTries(), 10);
    EXPECT_FALSE(boxed->HasSeenNoFlightZone()) << "not in the planning box";
    // Already up: no climb.
    auto high = Plan(HelisearchV(0, 0, 1500), 0, HelisearchV(4000, 0));
    // At 1500 the start is above the cruise height of 1000, so the take-off stage is skipped and
    // not even one try is counted.
    EXPECT_EQ(high->GetTakeOffTries(), 0);
}

// With flag 0x40 and an arrival heading the last curve comes down to the target itself, at height
// 0. Without a heading the flight would stop at cruise height above it.
TEST_F(HeliSearchTest, AnArrivalHeadingEndsWithALanding) {
    auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(4000, 0), 0x40, 0.0f);
    ERouterPath path;
    ASSERT_EQ(s->GetPath(path), ERouterSearch::kSuccess);
    ASSERT_GE(Flights(path), 2);
    const ECurve& landing = Flight(path, Flights(path) - 1);
    EXPECT_TRUE(Near(landing.mPoints[landing.GetDegree()], HelisearchV(4000, 0, 0)));
    // A heading that is not a number counts as none: no landing.
    auto nan =
        Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(4000, 0), 0x40, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan->IsArrivalHeadingWanted());
    ASSERT_EQ(nan->GetPath(path), ERouterSearch::kSuccess);
    EXPECT_EQ(Flights(path), 1);
    // Target behind with an arrival heading: a swing to a point beside the start, then on.
    auto behind = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(-3000, 500), 0x40, 3.14159f);
    // The chain needs at least two links here, as the swing and the flight on to the target are
    // separate curves. The landing is still checked at the target's own point, (-3000, 500) on the
    // ground.
    ASSERT_EQ(behind->GetPath(path), ERouterSearch::kSuccess);
    EXPECT_GE(behind->GetChain().size(), 2u);
    const ECurve& end = Flight(path, Flights(path) - 1);
    EXPECT_TRUE(Near(end.mPoints[end.GetDegree()], HelisearchV(-3000, 500, 0)));
}

// The search keeps its curves and their parents in maps. The test hook takes an entry out at a
// chosen stage, and the step that needs it must fail with its own text. Two areas stand in the way
// so that the chain is long enough to have a middle curve.
TEST_F(HeliSearchTest, DamagedMapsGiveTheirTexts) {
    NoFlight(1500, 0, 300);
    NoFlight(3000, 0, 400);
    // Where to break the search, how, and the text that must follow.
    struct Case {
        ERouterHeliSearch::Stage stage;
        std::function<void(ERouterHeliSearch&)> damage;
        const char* text;
    };
    const Case cases[] = {
        {ERouterHeliSearch::kBeforeLoop, [](ERouterHeliSearch& s) { s.Curves().clear(); },
         "?ERouterHeliSearch::Compute: error gettting curve"},
        {ERouterHeliSearch::kBeforeChain,
         [](ERouterHeliSearch& s) { s.Parents().erase(s.Parents().begin()); },
         "?ERouterHeliSearch::Compute: error while retrieving heli path"},
        {ERouterHeliSearch::kBeforeBuild,
         [](ERouterHeliSearch& s) {
             // The chain's middle curve: neither the first nor the last.
             ASSERT_GE(s.GetChain().size(), 3u);
             // The first and the last curve of the chain are left alone, so the failure comes from
             // the loop over the chain and not from fetching its first curve, which the next case
             // covers.
             s.Curves().erase(s.GetChain()[1]);
         },
         "?ERouterHeliSearch::Compute: error while building path"},
        {ERouterHeliSearch::kBeforeBuild,
         [](ERouterHeliSearch& s) { s.Curves().erase(s.GetChain().front()); }, "?error getting curve"},
    };
    // Setting the hook replaces the one of the case before. It holds the loop variable by
    // reference and is called while Plan runs, within the same round of the loop.
    for (const Case& c : cases) {
        ERouterHeliSearch::TestHook() = [&](ERouterHeliSearch& s, ERouterHeliSearch::Stage stage) {
            if (stage == c.stage) c.damage(s);
        };
        // Set before planning, because the text is printed while Plan runs.
        testsupport::ConsoleMark mark;
        auto s = Plan(HelisearchV(0, 0, 2000), 0, HelisearchV(4500, 0));
        EXPECT_EQ(s->GetState(), ERouterSearch::kFailed) << c.text;
        EXPECT_TRUE(mark.Has(c.text)) << c.text;
    }
}

// The search is saved before it has computed anything. Reading it back must restore what planning
// needs: saving the copy gives the same bytes, and planning with both gives the same flight.
TEST_F(HeliSearchTest, TheSavedFormRoundTripsAndPlansAfresh) {
    EPointTarget target(HelisearchV(3000, 0));
    ERouterHeliSearch s(heli, HelisearchV(0, 0, 2000), Heading(0.5f), &target, 0x40, 1.0f);
    scenetest::TempDir dir;
    const std::string file = dir.File("heli.sav");
    // The inner block ends the archive before the file is read, so the bytes are complete by then.
    auto save = [&](ERouterSearch& search) {
        {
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
    ERouterSearch& base = s;
    std::vector<uint8_t> common;
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(file.c_str(), nullptr, 0));
        // The qualified name calls the base version directly, past the virtual one, so that the
        // file holds the common part alone and its size can be subtracted.
        ASSERT_TRUE(base.ERouterSearch::SerializeTo(out));
    }
    common = scenetest::ReadFileBytes(file);
    const std::vector<uint8_t> bytes = save(s);
    // The helicopter's own part must stay exactly 30 bytes after the common part. A field added or
    // dropped changes the format and shows up here.
    EXPECT_EQ(bytes.size(), common.size() + 30u);
    ERouterHeliSearch back;
    ASSERT_TRUE(load(bytes, back));
    EXPECT_EQ(save(back), bytes);
    // 1.3 x 100, so the clearance of the helicopter comes back with the search.
    EXPECT_FLOAT_EQ(back.GetClearance(), 130.0f);
    EXPECT_TRUE(back.IsArrivalHeadingWanted());
    back.Compute(0);
    s.Compute(0);
    ERouterPath a, b;
    ASSERT_EQ(back.GetPath(a), ERouterSearch::kSuccess);
    ASSERT_EQ(s.GetPath(b), ERouterSearch::kSuccess);
    EXPECT_EQ(Flights(a), Flights(b));
    EXPECT_FLOAT_EQ(a.GetLength(), b.GetLength());

    testsupport::ConsoleMark mark;
    ERouterHeliSearch cut;
    // A file cut at 20 bytes must be refused with the text, and below one that lacks just its last
    // byte must be refused too, so no field at the end is taken on trust.
    EXPECT_FALSE(load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), cut));
    EXPECT_TRUE(mark.Has("ERouterHeliSearch::SerializeFrom failed"));
    ERouterHeliSearch tail;
    EXPECT_FALSE(load(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), tail));
}

// The same straight flight as above, but through the router: start, one update, then the result is
// asked for by the owner. One update has to be enough for a helicopter.
TEST_F(HeliSearchTest, TheRouterPlansAHeliFlightInOneUpdate) {
    ERouteFinder& router = ERouteFinder::Get();
    EPointTarget target(HelisearchV(3000, 0));
    router.StartHeliSearch(heli, HelisearchV(0, 0, 2000), Heading(0), &target, 0, -1.0f);
    router.Update();
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(heli, path), ERouterSearch::kSuccess);
    EXPECT_EQ(Flights(path), 1);
}

} // namespace
