// The local search on scenes built in code: set-up of the owner's box and manoeuvre
// model, the first items and their costs, searches through open ground and round
// obstacles (every 5 units of the delivered path clear of them), limits, budgets and the
// saved form of the common search part.

#include "Game/actions/EActionFindPath.h"
#include "Game/common/archive.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"
#include "ui/TimeManager.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using routertest::Owners;

namespace {

// Points without a height lie on the ground, which is where most of these searches take place.
VisVector_cl LocalsearchV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// A clock that reads 1/1024 s later at every reading.
int64_t sClockReads = 0;
// Reading the clock moves it on, so code that measured its time with it would see time pass at
// each look. A step of 1/1024 s is exact in binary, so no rounding builds up.
double SteppingClock() {
    return double(++sClockReads) / 1024.0;
}

// Sets a console variable for the test and puts the old value back.
class ScopedInt {
public:
    // The old value is taken before the new one is set. The destructor writes it back, which also
    // covers a test that leaves early through a failed ASSERT.
    ScopedInt(const char* name, int value) : mVariable(GetVariableManager()->Find(name)) {
        EXPECT_NE(mVariable, nullptr) << name;
        mOld = mVariable->GetInt();
        mVariable->SetInt(value);
    }
    ~ScopedInt() { mVariable->SetInt(mOld); }

private:
    BLVariable* mVariable;
    int mOld = 0;
};

// The fixture gives each test an empty scene and an empty router. Owners are put into the scene,
// and the searches under test are built directly on them, not through the router, so a test can
// look at the open list, the nodes and the moves between calls.
class LocalSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    // The scene goes first and the router is emptied after it, so shapes of this test's objects
    // don't reach the next test's searches.
    void TearDown() override {
        scene.reset();
        ERouteFinder::Get().Clear();
    }

    // Half sizes go in, full sizes are stored: a block made with 100, 100 covers 200 x 200 on the
    // ground.
    EPrototype* BoxProto(float hx, float hy, float hz) {
        EPrototype* p = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        return p;
    }
    // A person of the scene (the scene owns it) at the position, facing the heading.
    EPerson* Person(const VisVector_cl& at, float heading = 0.0f) {
        // Prototype, terrain class and position are set before the person joins the scene. The
        // prototype's half size of 1 doesn't show in the search: the tests find a bare half width
        // of 14 for a person.
        auto* p = new EPerson();
        p->mPrototype = BoxProto(1, 1, 1);
        p->mTerrainClass = ETerrainType::kSquad;
        VisMatrix3x3_cl r;
        SetRotationMatrixZ(r, heading);
        p->SetTransform(at, r);
        (*scene)->AddActor(p, false);
        return p;
    }
    // A solid box obstacle of the scene standing on the ground.
    EGenericObject* Block(const VisVector_cl& at, float hx, float hy, float hz = 100.0f) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = BoxProto(hx, hy, hz);
        o->SetName(BLWString(u"block"));
        // The centre is raised by the half height so the box stands on the ground: with 100 it
        // reaches from 0 to 200. The height in the given position isn't used.
        o->SetTransform(LocalsearchV(at.x, at.y, hz), VisMatrix3x3_cl());
        (*scene)->AddActor(o, false);
        return o;
    }
    // Turns about z by an angle in radians; 0 faces +x.
    static VisMatrix3x3_cl Heading(float h) {
        VisMatrix3x3_cl r;
        SetRotationMatrixZ(r, h);
        return r;
    }
    // Every 5 units of the path, the search's box placed there touches none of the shapes.
    static void ExpectClear(const ERouterPath& path, const ECollisionBox& searchBox,
                            const std::vector<ECollisionObject*>& obstacles) {
        // Works on a copy, so the search's own box keeps its placement. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        ECollisionBox box = searchBox;
        for (float d = 0.0f; d <= path.GetLength(); d += 5.0f) {
            VisVector_cl at;
            float heading = 0.0f;
            path.GetPositionAndDirectionAt(d, at, heading);
            // The box is turned to the path's heading at that distance, since a long box that is
            // clear when it points along the path may hit something when it doesn't.
            box.SetPlacement(at, Heading(heading), true);
            for (ECollisionObject* o : obstacles)
                ASSERT_FALSE(box.Intersects(*o))
                    << "at distance " << d << " (" << at.x << ", " << at.y << ")";
        }
    }

    // Declared before the scene, so the types and prototypes it hands out are destroyed after the
    // scene.
    Owners w;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

// Fixes the numbers the other tests build on. The half width is the bare 14 plus 0.95 of a margin
// of 3, which is 16.85; the radius is that times the square root of 2, about 23.829. The corner
// clearance of about 29.07 is the distance at which points beside an obstacle's corners are
// placed.
TEST_F(LocalSearchTest, APersonsBoxAndManoeuvreModel) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    p->SetRole(EPerson::kRoleSquad, false);
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    ASSERT_EQ(s.GetState(), ERouterSearch::kComputing);
    const VisVector_cl e = s.GetCollisionBox().mBox.GetExtents();
    EXPECT_NEAR(e.x, 16.85f, 1e-4f);
    EXPECT_NEAR(e.y, 16.85f, 1e-4f);
    EXPECT_NEAR(e.z, 57.85f, 1e-4f);
    EXPECT_NEAR(s.GetBoxRadius(), 23.829f, 1e-3f);
    EXPECT_NEAR(s.GetCornerClearance(), 29.067f, 1e-2f);
    // The tolerance is 4 below the clearance.
    EXPECT_NEAR(s.GetCornerTolerance(), 25.067f, 1e-2f);
    // A person has no turning model and turns on the spot instead, so no manoeuvres of two curves
    // are made for him. Vehicles are the other way round, as the manoeuvre tests show.
    EXPECT_FALSE(s.HasTurningModel());
    EXPECT_TRUE(s.TurnsOnTheSpot());
    EXPECT_FALSE(s.HasTwoCurveManoeuvres());
    EXPECT_FLOAT_EQ(s.GetManoeuvreLength(), 80.0f);
    EXPECT_EQ(s.GetWeight(), 5) << "squad";
    EXPECT_FLOAT_EQ(s.GetSampleStep(), 5.0f);

    // Flags 0x8000 take the one-curve offers away.
    ERouterLocalSearch noCurves(p, LocalsearchV(0, 0, 0), Heading(0), &target,
                                ERouterLocalSearch::kNoOneCurveToFreeNodes);
    // The flag is given to a second search on the same owner, and the first one keeps its curves:
    // the setting belongs to the search and not to the person.
    EXPECT_FALSE(noCurves.UsesCurves());
    EXPECT_TRUE(s.UsesCurves());

    // A civilian weighs 2, an animal 1.
    p->SetRole(EPerson::kRoleCivilian, false);
    // The weight follows the role the person has when the search is made, so each role change
    // needs a new search to be seen.
    EXPECT_EQ(ERouterLocalSearch(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0).GetWeight(), 2);
    p->SetRole(EPerson::kRoleAnimal, false);
    EXPECT_EQ(ERouterSearch::WeightFor(p), 1);
}

// Four starts for which the constructor itself settles the state, so Compute is not called at all
// here. They differ in the code: success, canceled for an owner that can't be searched for, failed
// for the rest.
TEST_F(LocalSearchTest, SetUpEndsEarlyWhereThereIsNothingToSearch) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    // Already there: success with an empty path.
    EPointTarget here(LocalsearchV(2, 0, 0));
    ERouterLocalSearch reached(p, LocalsearchV(0, 0, 0), Heading(0), &here, 0);
    EXPECT_EQ(reached.GetState(), ERouterSearch::kSuccess);
    ERouterPath out(ERouterPath::kCurved);
    // The path is given a node beforehand to show that GetPath replaces what the caller had, even
    // when the result is empty.
    out.AddNode(LocalsearchV(5, 5, 5), 0, 0);
    EXPECT_EQ(reached.GetPath(out), ERouterSearch::kSuccess);
    EXPECT_EQ(out.GetNodeCount(), 0) << "the empty path is copied";

    // An owner without shape and without engine object: canceled.
    auto* bare = new EGenericObject(kActorObject);
    bare->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(bare, false);
    EPointTarget far(LocalsearchV(1000, 0, 0));
    EXPECT_EQ(ERouterLocalSearch(bare, LocalsearchV(0, 0, 0), Heading(0), &far, 0).GetState(),
              ERouterSearch::kCanceled);

    // A boat outside every water area fails.
    auto* boat = new EVehicle();
    boat->mPrototype = BoxProto(100, 40, 30);
    boat->mTerrainClass = ETerrainType::kBoat;
    boat->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(boat, false);
    EXPECT_EQ(ERouterLocalSearch(boat, LocalsearchV(0, 0, 0), Heading(0), &far, 0).GetState(),
              ERouterSearch::kFailed);

    // A start that is not a number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bad number is in the start position; with it distances would compare as false and the
    // search could not tell whether it came nearer.
    EXPECT_EQ(ERouterLocalSearch(p, LocalsearchV(nan, 0, 0), Heading(0), &far, 0).GetState(),
              ERouterSearch::kFailed);
}

// The simplest search, followed from its first item to the path. The constructor puts one straight
// move on the open list, Compute takes it, and the move becomes a path of two nodes.
TEST_F(LocalSearchTest, OpenGroundIsOneStraightMoveWithoutPlacing) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    ASSERT_EQ(s.GetOpenList().size(), 1u);
    const SearchItem& item = s.GetOpenList()[0];
    EXPECT_EQ(item.mType, SearchItem::kStraight);
    EXPECT_EQ(item.mGear, 1);
    // 1000 for the distance and 1000 for the change from the start's gear into gear 1.
    EXPECT_FLOAT_EQ(item.mCost, 2000.0f) << "1000 and the change of gear from the start";
    // Priority is cost plus a part for the distance left. The move ends at the target, so nothing
    // is left and both are 2000.
    EXPECT_FLOAT_EQ(item.mPriority, 2000.0f);
    EXPECT_EQ(item.mDepth, 2);

    // The counter is shared by the whole program, so only the difference counts.
    const int64_t placements = ERouterLocalSearch::GetPlacementCount();
    s.Compute(routertest::kWholeSearch);
    EXPECT_EQ(ERouterLocalSearch::GetPlacementCount(), placements) << "no shape near: nothing placed";
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess);
    ERouterPath path;
    ASSERT_EQ(s.GetPath(path), ERouterSearch::kSuccess);
    EXPECT_EQ(path.GetType(), ERouterPath::kCurved);
    // The start and the end; the curve belongs to the second node.
    ASSERT_EQ(path.GetNodeCount(), 2);
    EXPECT_NEAR(path.GetLength(), 1000.0f, 0.5f);
    EXPECT_EQ(path.GetNode(1).mGear, 1);
    EXPECT_NEAR(path.GetNode(1).mPosition.x, 1000.0f, 1e-3f);
    // The nodes are needed only while searching, but moves and parents stay, which is why the next
    // checks can still read them.
    EXPECT_TRUE(s.GetNodes().empty()) << "nodes released once the search ended";
    EXPECT_EQ(s.GetMoves().begin()->first, 1) << "move ids count from 1";
    // Parent 0 marks the start, which works because ids begin at 1. Following the parents back
    // from the last move ends there.
    EXPECT_EQ(s.GetParents().at(1), 0) << "a move from the start has parent 0";
}

// The block covers x 400 to 600 and y -100 to 100, right across the line. The straight move
// collides, the search adds points beside the block's corners, and the path goes through those.
TEST_F(LocalSearchTest, ABoxOnTheLineIsWalkedRound) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    s.Compute(routertest::kWholeSearch);
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess) << "iterations " << s.GetIterations();
    ERouterPath path;
    s.GetPath(path);
    // More than the two nodes of a straight walk.
    EXPECT_GT(path.GetNodeCount(), 2) << "round the corners";
    EXPECT_GT(path.GetLength(), 1000.0f);
    // The upper bound keeps a clear but wasteful way round from passing.
    EXPECT_LT(path.GetLength(), 1400.0f);
    const VisVector_cl& last = path.GetNode(path.GetNodeCount() - 1).mPosition;
    EXPECT_NEAR(last.x, 1000.0f, 5.0f);
    EXPECT_NEAR(last.y, 0.0f, 5.0f);
    // The shapes are taken from the router, so the path is checked against the same geometry the
    // search used.
    const auto* shapes = ERouteFinder::Get().GetObjectShapes(block);
    ASSERT_NE(shapes, nullptr);
    ExpectClear(path, s.GetCollisionBox(), *shapes);
}

// The shortcut a walker's smoothing asks for: from a path node facing north to a node 2,000
// to the south that he must reach facing south, with nothing but a lamp post beside him
// and a house across the way. The one curve there turns slowly at first and then runs
// fast: the sweep must still test it every few units, or it steps over the house.
TEST_F(LocalSearchTest, AShortcutThatTurnsSlowlyAndRunsFastDoesNotCrossAHouse) {
    EPerson* p = Person(LocalsearchV(0, 0, 0), 1.55f);
    // The post's near side is at x -25 and the person's box reaches to about -17, so they don't
    // touch. It only gives the search a shape close by, so that the move is tested and not waved
    // through as open ground.
    Block(LocalsearchV(-30, 0), 5, 5, 10);
    EPointTarget target(LocalsearchV(78.5f, -2008.4f, 0), 4.79f);
    // Detours and the turning model are switched off, so the move itself must be right: the search
    // can't save it by going round the house.
    constexpr int32_t kShortcutFlags =
        ERouterLocalSearch::kNoDetours | ERouterLocalSearch::kNoTurningModel | 0x2;
    {
        // First without a house, to show that the curve exists and is delivered. Otherwise the
        // loop below could pass without a single path to check.
        ERouterLocalSearch open(p, LocalsearchV(0, 0, 0), Heading(1.55f), &target, kShortcutFlags);
        open.Compute(routertest::kWholeSearch);
        ERouterPath path;
        ASSERT_EQ(open.GetPath(path), ERouterSearch::kSuccess) << "without the house";
        ASSERT_EQ(path.GetNodeCount(), 2);
        EXPECT_GT(path.GetCurve(1).GetDegree(), 2) << "one curve, not a straight line";
    }
    // Eleven places from -900 to -1300. The house is just 50 deep along the way, so a sweep with
    // strides longer than that plus the box could land on both sides of it and see nothing.
    for (float y = -900.0f; y >= -1300.0f; y -= 40.0f) {
        EGenericObject* house = Block(LocalsearchV(50, y), 150, 25);
        ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(1.55f), &target, kShortcutFlags);
        s.Compute(routertest::kWholeSearch);
        ERouterPath path;
        // A refused shortcut is a good answer here. Just a path that is handed out has to keep
        // clear of the house.
        if (s.GetPath(path) == ERouterSearch::kSuccess) {
            const auto* shapes = ERouteFinder::Get().GetObjectShapes(house);
            ASSERT_NE(shapes, nullptr);
            SCOPED_TRACE(testing::Message() << "house at y " << y);
            ExpectClear(path, s.GetCollisionBox(), *shapes);
        }
        (*scene)->DeleteActor(house);
    }
}

// A walker whose box touches a house's wall where his path starts: the search from there
// leaves the wall out, so the smoothing takes no shortcut from that node through it.
TEST_F(LocalSearchTest, NoShortcutIsTakenFromANodeWhereTheBoxTouchesAWall) {
    // The wall covers x -200 to 200 and y -6 to 6.
    EGenericObject* wall = Block(LocalsearchV(0, 0), 200, 6, 100);
    // At y 19 even the bare half width of 14 reaches down to 5, inside the wall's edge at 6. No
    // smaller box would help, so the wall is left out of a search that starts here.
    EPerson* p = Person(LocalsearchV(0, 19, 0), 1.57f);
    EActionFindPath* a = p->PushActionFindPathToPoint(0, 0.0f, -40.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    // The action's path is replaced by hand with four nodes: behind the wall, two beyond its end
    // at x 240, and one on the other side. The shortcuts below name these nodes by index.
    a->mMainPath.Reset(ERouterPath::kCurved);
    a->mMainPath.AddNode(LocalsearchV(0, 19, 0), 1.57f, 0);
    a->mMainPath.AddNode(LocalsearchV(240, 40, 0), 0.0f, 1);
    a->mMainPath.AddNode(LocalsearchV(240, -40, 0), -1.57f, 1);
    a->mMainPath.AddNode(LocalsearchV(0, -40, 0), 3.14f, 1);
    ECurve curve;
    uint8_t flags = 0;
    // From node 0 to node 3 leads straight through the wall. A search that ignores the wall would
    // call this clear, so the shortcut has to be refused because of where it starts.
    EXPECT_FALSE(a->TryShortcut(1, 0, 3, curve, flags)) << "through the wall";
    // Clear of the wall the same shortcut is tried and refused by the wall itself.
    (*scene)->DeleteActor(wall);
    // The wall now covers y -26 to -14, so the box at y 19 is free of it, and the refusal comes
    // from the sweep.
    Block(LocalsearchV(0, -20), 200, 6, 100);
    EXPECT_FALSE(a->TryShortcut(1, 0, 3, curve, flags));
    // Nodes 1 and 2 lie at x 240, 40 past the wall's end and more than the box needs. This shows
    // that shortcuts as such still work.
    EXPECT_TRUE(a->TryShortcut(1, 1, 2, curve, flags)) << "beside the wall's end";
}

// The target is in the middle of a solid block, so it can't be reached. Once the open list is
// empty the search falls back to the move that came nearest and reports success with a path to
// there.
TEST_F(LocalSearchTest, AnEnclosedTargetGivesThePathToTheNearestPoint) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    Block(LocalsearchV(1000, 0), 150, 150);
    EPointTarget inside(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &inside, 0);
    s.Compute(routertest::kWholeSearch);
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess) << "open list exhausted after progress";
    ERouterPath path;
    s.GetPath(path);
    const VisVector_cl& last = path.GetNode(path.GetNodeCount() - 1).mPosition;
    // The two axis distances are added. The block's side is 150 from the target, so a sum below
    // 400 means the path ended close to the block and not somewhere on the way.
    EXPECT_LT(std::fabs(last.x - 1000.0f) + std::fabs(last.y), 400.0f) << last.x << ", " << last.y;

    // Without a single move nearer than the start: failed.
    ScopedInt none("q4_rf_mscl", 0);
    ERouterLocalSearch stopped(p, LocalsearchV(0, 0, 0), Heading(0), &inside, 0);
    stopped.Compute(routertest::kWholeSearch);
    EXPECT_EQ(stopped.GetState(), ERouterSearch::kFailed);
}

// The same closed-in target, but the search is stopped by the count of items. Since some move had
// come nearer, the best path so far is delivered, with a state of its own so the caller can tell
// that the search was cut short.
TEST_F(LocalSearchTest, LimitsWithProgressEndWithTheBestPath) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    Block(LocalsearchV(1000, 0), 150, 150);
    EPointTarget inside(LocalsearchV(1000, 0, 0));
    ScopedInt limit("q4_rf_mscl", 3);
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &inside, 0);
    s.Compute(routertest::kWholeSearch);
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccessWithLimit);
    // Limit 3, count 4: the item that goes over the limit is still counted before the loop ends.
    EXPECT_EQ(s.GetIterations(), 4) << "the iteration over the limit ends the loop";
}

// Work is counted in steps and not in time, so the same search does the same amount per call on a
// fast and on a slow machine. Compute returns the work of that call, GetWork the total.
TEST_F(LocalSearchTest, TheBudgetIsReadAfterEveryValidatedItem) {
    // A clock that runs on at every reading, as on a machine that crawls: the search must
    // not look at it.
    const AppClockSources saved = GetAppClockSources();
    // Copied from the current sources, so just the one clock changes.
    AppClockSources clock = saved;
    clock.appTime = &SteppingClock;
    SetAppClockSources(clock);
    TimeManager::GetInstance()->SetFixedStep(0.0);

    EPerson* p = Person(LocalsearchV(0, 0, 0));
    Block(LocalsearchV(1000, 0), 150, 150);
    EPointTarget inside(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &inside, 0);
    // One unit of work is less than any item needs, so the call ends after the first item, and the
    // return value shows what that item cost.
    const int64_t first = s.Compute(1);
    EXPECT_EQ(s.GetIterations(), 1);
    EXPECT_EQ(first, s.GetWork());
    EXPECT_GT(first, 2) << "the straight move into the block: its item, pieces and poses";
    EXPECT_EQ(s.GetState(), ERouterSearch::kComputing);
    // The second call returns its own share: the total less what the first call spent.
    EXPECT_EQ(s.Compute(0), s.GetWork() - first);
    EXPECT_EQ(s.GetIterations(), 2) << "a budget of 0 still validates one; counters run on";

    // A budget ends the call at the first validated item that reaches it, never earlier.
    const int64_t before = s.GetWork();
    const int32_t iterations = s.GetIterations();
    // Unlike the two calls above, a budget of 40 has room for several items, as the count below
    // shows. The item that reaches it is finished, so the amount spent may be above 40.
    const int64_t spent = s.Compute(40);
    ASSERT_EQ(s.GetState(), ERouterSearch::kComputing);
    EXPECT_GE(spent, 40);
    // At least two more items were taken in this one call.
    EXPECT_GT(s.GetIterations(), iterations + 1);
    EXPECT_EQ(s.GetWork(), before + spent);
    SetAppClockSources(saved);
}

// However a search is sliced (one item a call, a few, all at once) it takes the same items
// in the same order: the same path, the same count of items and of work. A person and a
// car (curves, changes of gear, walks round corners) among blocks, with one and with
// several target points.
TEST_F(LocalSearchTest, HoweverTheSearchIsSlicedItFindsTheSamePath) {
    // Person and car stand 2500 apart in one scene, so each has its own group of blocks and the
    // other owner isn't in the way.
    EPerson* person = Person(LocalsearchV(0, 0, 0));
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, -2500, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    Block(LocalsearchV(1000, 0), 150, 150);
    Block(LocalsearchV(1400, 300), 100, 100);
    Block(LocalsearchV(600, -400), 120, 60);
    Block(LocalsearchV(1200, -2500), 200, 300);
    Block(LocalsearchV(2000, -2200), 150, 150);
    Block(LocalsearchV(-700, -2500), 200, 200);
    EPointTarget beyond(LocalsearchV(2200, 100, 0));
    // Two points at once: the search must settle on the same one however it is cut.
    EPointListTarget two({LocalsearchV(1800, 500, 0), LocalsearchV(1000, -700, 0)});
    EPointTarget carBeyond(LocalsearchV(3000, -2400, 0), 1.5f);
    EPointTarget carBehind(LocalsearchV(-1500, -2450, 0));

    struct Case {
        EGenericObject* owner;
        const ERouterTarget* target;
        const char* what;
    } cases[] = {
        {person, &beyond, "a person round three blocks"},
        {person, &two, "a person to the nearer of two points"},
        {car, &carBeyond, "a car round two blocks, arriving at a heading"},
        {car, &carBehind, "a car to a point behind it, a block between"},
    };
    struct Run {
        int32_t state = 0;
        int32_t iterations = 0;
        int64_t work = 0;
        ERouterPath path;
    };
    // Each run builds a fresh search from the owner's position, which doesn't change as nothing
    // moves the owner. The cap on the calls stops a search that never ends from hanging the test.
    auto run = [&](const Case& c, int64_t budget) {
        Run r;
        ERouterLocalSearch s(c.owner, c.owner->GetLogicalPosition(), c.owner->GetRotation(), c.target, 0);
        for (int call = 0; call < 100000 && s.GetState() == ERouterSearch::kComputing; ++call)
            s.Compute(budget);
        // The results are copied out, because the search is gone when the function returns.
        r.state = s.GetPath(r.path);
        r.iterations = s.GetIterations();
        r.work = s.GetWork();
        return r;
    };
    for (const Case& c : cases) {
        const Run whole = run(c, routertest::kWholeSearch);
        ASSERT_TRUE(whole.state == ERouterSearch::kSuccess || whole.state == ERouterSearch::kSuccessWithLimit)
            << c.what << ": " << whole.state;
        // A search that ends after an item or two would look the same however it was sliced and
        // prove nothing.
        EXPECT_GT(whole.iterations, 3) << c.what << ": a search worth slicing";
        // Budget 0 takes one item a call; 10 and 97 end in the middle of longer stretches, at
        // places that have nothing to do with the items.
        for (int64_t budget : {int64_t(0), int64_t(10), int64_t(97)}) {
            const Run sliced = run(c, budget);
            EXPECT_EQ(sliced.state, whole.state) << c.what << ", budget " << budget;
            // Equal counts are a stronger check than an equal path: two different searches might
            // still arrive at the same nodes.
            EXPECT_EQ(sliced.iterations, whole.iterations) << c.what << ", budget " << budget;
            EXPECT_EQ(sliced.work, whole.work) << c.what << ", budget " << budget;
            ASSERT_EQ(sliced.path.GetNodeCount(), whole.path.GetNodeCount())
                << c.what << ", budget " << budget;
            for (int i = 0; i < whole.path.GetNodeCount(); ++i) {
                const ERouterPathNode& a = sliced.path.GetNode(i);
                const ERouterPathNode& b = whole.path.GetNode(i);
                // Exact comparison, without a tolerance, is meant here. The same steps in the same
                // order give the same floats, so the smallest difference shows that the order has
                // changed.
                EXPECT_EQ(a.mPosition.x, b.mPosition.x) << c.what << ", budget " << budget << ", node " << i;
                EXPECT_EQ(a.mPosition.y, b.mPosition.y) << c.what << ", budget " << budget << ", node " << i;
                EXPECT_EQ(a.mHeading, b.mHeading) << c.what << ", budget " << budget << ", node " << i;
                EXPECT_EQ(a.mGear, b.mGear) << c.what << ", budget " << budget << ", node " << i;
            }
        }
    }
}

// The owner is deleted between set-up and the first Compute, as can happen when a search runs over
// several updates. The search must notice that before it uses the owner, and end as canceled with
// an empty path.
TEST_F(LocalSearchTest, AnOwnerThatLeftTheSceneCancelsTheSearch) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    (*scene)->RemoveActor(p); // deletes it
    s.Compute(routertest::kWholeSearch);
    EXPECT_EQ(s.GetState(), ERouterSearch::kCanceled);
    ERouterPath path;
    EXPECT_EQ(s.GetPath(path), ERouterSearch::kCanceled);
    EXPECT_EQ(path.GetNodeCount(), 0);
}

// Nodes that have no shape, such as the targets, share one key, so neither sorts before the other.
// The set of reached nodes therefore treats them as one.
TEST_F(LocalSearchTest, TwoTargetPointsShareTheKeyOfPlainNodes) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointListTarget two({LocalsearchV(600, 0, 0), LocalsearchV(600, 300, 0)});
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &two, 0);
    ASSERT_EQ(s.GetStartNode()->mNeighbours.size(), 2u);
    // The start node is linked to both targets by id, and FindNode turns the ids into nodes.
    std::vector<SearchNode*> targets;
    for (int32_t id : s.GetStartNode()->mNeighbours) targets.push_back(s.FindNode(id));
    EXPECT_FALSE(ERouterLocalSearch::KeyOf(*targets[0]) < ERouterLocalSearch::KeyOf(*targets[1]));
    EXPECT_FALSE(ERouterLocalSearch::KeyOf(*targets[1]) < ERouterLocalSearch::KeyOf(*targets[0]));
    s.Compute(routertest::kWholeSearch);
    EXPECT_EQ(s.GetState(), ERouterSearch::kSuccess);
    // One straight walk to either point is a complete result; the second point gets no move of its
    // own.
    EXPECT_EQ(s.GetMoves().size(), 1u) << "the first point reached ends the search";
}

// ---- manoeuvres ----

TEST_F(LocalSearchTest, ManoeuvresOfAVehicleByCase) {
    // A car of 240 x 100: it needs room to turn, which brings in curves, reversing and manoeuvres
    // of two curves.
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    EPointTarget far(LocalsearchV(5000, 0, 0));
    ERouterLocalSearch s(car, LocalsearchV(0, 0, 0), Heading(0), &far, 0);
    ASSERT_EQ(s.GetState(), ERouterSearch::kComputing);
    EXPECT_TRUE(s.HasTurningModel());
    EXPECT_TRUE(s.HasTwoCurveManoeuvres());
    // Half of this length, 125, is the reach of the control points in the later tests.
    EXPECT_FLOAT_EQ(s.GetManoeuvreLength(), 250.0f);
    EXPECT_FLOAT_EQ(s.GetSampleStep(), 20.0f);
    EXPECT_EQ(
        ERouterLocalSearch(car, LocalsearchV(0, 0, 0), Heading(0), &far, ERouterLocalSearch::kNoTurningModel)
            .HasTurningModel(),
        false);

    // The counts are of items per type that one call to Connect puts on the open list.
    struct Case {
        VisVector_cl to;
        int straight, oneCurve, twoCurves;
        const char* what;
    };
    // From (0, 0) facing +x; no arrival heading at the node.
    const Case cases[] = {
        {LocalsearchV(1000, 20, 0), 1, 0, 0, "ahead within 3 degrees: one straight item"},
        {LocalsearchV(-1000, 0, 0), 1, 0, 2, "behind: reverse straight and two ways to back out"},
        {LocalsearchV(500, 500, 0), 0, 2, 2,
         "to the left ahead: a curve, a reverse curve (over 30 degrees), two-curve turns"},
        {LocalsearchV(-500, 500, 0), 0, 2, 2,
         "to the left behind: a curve, a reverse curve, two-curve turns"},
    };
    for (const Case& c : cases) {
        // The open list is read-only from outside. The test empties it to count one call's items
        // alone, and so that no item is left pointing at the nodes below, which last for one round
        // of the loop.
        auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
        open.clear();
        SearchNode from;
        from.mPosition = LocalsearchV(0, 0, 0);
        SearchNode to;
        to.mPosition = c.to;
        SearchPose pose;
        pose.mGear = 1;
        // With the last argument true the connection is made for a probe, and the costly two-curve
        // items are left out. The same connection is made again below with false, to show what
        // that argument takes away.
        s.Connect(&from, &to, pose, 0, 1, 0.0f, true);
        // Indexed by the item type; the types counted here run from 0 to 3.
        int counts[4] = {0, 0, 0, 0};
        for (const SearchItem& item : s.GetOpenList()) ++counts[item.mType];
        EXPECT_EQ(counts[SearchItem::kStraight], c.straight) << c.what;
        EXPECT_EQ(counts[SearchItem::kOneCurve], c.oneCurve) << c.what;
        EXPECT_EQ(counts[SearchItem::kTwoCurves], 0) << c.what << ": no two-curve items for probes";
        open.clear();
        s.Connect(&from, &to, pose, 0, 1, 0.0f, false);
        counts[0] = counts[1] = counts[2] = counts[3] = 0;
        for (const SearchItem& item : s.GetOpenList()) {
            ++counts[item.mType];
            // Reverse pays the back factor, a change of gear the penalty, two curves x 4.
            if (item.mType == SearchItem::kTwoCurves) {
                // The second curve is driven in the other gear. So when the first goes forward the
                // second pays the factor 2 for reversing, and the other way round.
                const float back = item.mGear == 1 ? 2.0f : 1.0f;
                // The change between the curves costs 1000, and starting in reverse costs 1000
                // more because the pose is in gear 1. Lengths of 100 and then 50, starting in
                // reverse, give 200 + 1000 + 50 + 1000 = 2250.
                const float g = (item.mGear == 1 ? 1.0f : 2.0f) * item.mCurve1.GetLength() + 1000.0f +
                                back * item.mCurve2.GetLength() + (item.mGear != 1 ? 1000.0f : 0.0f);
                EXPECT_NEAR(item.mCost, g, 0.01f) << c.what;
                // The factor 4 covers the whole sum, the cost as well as 1.5 times the estimate
                // left. It pushes these manoeuvres far back in the list, so a simple curve is
                // tried first when there is one.
                EXPECT_NEAR(item.mPriority, 4.0f * (g + 1.5f * far.GetEstimate(c.to)), 0.1f) << c.what;
            }
        }
        EXPECT_EQ(counts[SearchItem::kStraight], c.straight) << c.what;
        EXPECT_EQ(counts[SearchItem::kOneCurve], c.oneCurve) << c.what;
        EXPECT_EQ(counts[SearchItem::kTwoCurves], c.twoCurves) << c.what;
        // The probes of a vehicle's turns, when it has them, come as type 3 only.
        open.clear();
    }

    // A node that coincides with the pose makes nothing.
    SearchNode here;
    // A move of no length has no direction, so no curve or heading can be worked out for it.
    here.mPosition = LocalsearchV(0, 0, 0);
    SearchPose pose;
    s.Connect(&here, &here, pose, 0, 1, 0.0f, false);
    EXPECT_TRUE(s.GetOpenList().empty());
}

// ---- saved form of the common part ----

TEST_F(LocalSearchTest, TheCommonPartsSavedForm) {
    // The search is finished before it is saved, so the saved form has a state, a target and a
    // path of two nodes to bring back.
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(10, 20, 30), Heading(0.5f), &target, 0x40);
    s.Compute(routertest::kWholeSearch);
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess);
    scenetest::TempDir dir;
    const std::string path = dir.File("search.sav");
    // Goes through the base class reference, and the inner block ends the archive before the file
    // is read.
    auto bytes = [&](ERouterSearch& search) {
        {
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(search.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    };
    // True only when the file opens and the search accepts all it reads.
    auto read = [&](const std::vector<uint8_t>& b, ERouterSearch& search) {
        scenetest::WriteFileBytes(path, b);
        EArchive in;
        return in.OpenRead(path.c_str(), nullptr) && search.SerializeFrom(in);
    };
    const std::vector<uint8_t> written = bytes(s);
    ERouterLocalSearch back;
    ASSERT_TRUE(read(written, back));
    // The owner comes back as the same object in the scene, so the saved form leads to it again
    // and doesn't make a copy.
    EXPECT_EQ(back.GetOwner(), p);
    EXPECT_EQ(back.GetFlags(), 0x40);
    EXPECT_EQ(back.GetState(), ERouterSearch::kSuccess);
    EXPECT_EQ(back.GetTarget()->GetKind(), ERouterTarget::kPoint);
    EXPECT_EQ(back.GetResultPath().GetNodeCount(), 2);
    // Saving what was read gives the same bytes, which also covers the fields that have no getter
    // here.
    EXPECT_EQ(bytes(back), written);
    // Cuts the file at every seventh length from 5 on. Wherever the data ends, reading must report
    // failure and not go on with fields it never got.
    for (size_t cut = 5; cut < written.size(); cut += 7) {
        ERouterLocalSearch part;
        EXPECT_FALSE(read(std::vector<uint8_t>(written.begin(), written.begin() + long(cut)), part)) << cut;
    }

    // No target: kind 0, none after reading; an unknown owner: none, class 20.
    ERouterLocalSearch empty;
    // A search made without owner or target can be saved as well, and stays empty when it is read.
    std::vector<uint8_t> none = bytes(empty);
    ERouterLocalSearch again;
    ASSERT_TRUE(read(none, again));
    EXPECT_EQ(again.GetTarget(), nullptr);
    EXPECT_EQ(again.GetOwner(), nullptr);
    EXPECT_EQ(again.GetTerrainClass(), 20);

    // A damaged path: the failure text.
    std::vector<uint8_t> damaged = written;
    // Three bytes short, the read breaks off inside the path, so the text must name the path.
    damaged.resize(damaged.size() - 3);
    testsupport::ConsoleMark mark;
    ERouterLocalSearch broken;
    EXPECT_FALSE(read(damaged, broken));
    EXPECT_TRUE(mark.Has("ERouterSearch::SerializeFrom failed with !mPath.SerializeFrom"));
}

// The step is the distance between two tests along a move, so the loop over a move depends on it.
// A bad value from a file has to be stopped when it is read, because later it can no longer be
// told from a good one.
TEST_F(LocalSearchTest, ASavedSampleStepThatIsNoSaneNumberIsRefused) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    scenetest::TempDir dir;
    const std::string path = dir.File("search.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        ASSERT_TRUE(s.SerializeTo(out));
    }
    const std::vector<uint8_t> written = scenetest::ReadFileBytes(path);
    // No water area (-1), then the person's step of 5.
    const uint8_t pattern[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0xa0, 0x40};
    // The step is found by looking for the bytes around it, so the test doesn't depend on how long
    // the fields before it are.
    const auto at = std::search(written.begin(), written.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, written.end());
    // Skips the first four bytes of the pattern, so the offset is that of the step itself.
    const size_t offset = size_t(at - written.begin()) + 4;
    struct Case {
        float step;
        bool read;
    };
    // Zero, negative, NaN or tiny steps would sample a move for ever.
    for (const Case& c : {Case{5.0f, true}, Case{20.0f, true}, Case{0.0f, false}, Case{-5.0f, false},
                          Case{std::nanf(""), false}, Case{1e-20f, false}, Case{1e9f, false}}) {
        // Each case starts from the good bytes and changes four of them; what was refused before
        // doesn't carry over.
        std::vector<uint8_t> bytes = written;
        std::memcpy(bytes.data() + offset, &c.step, 4);
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        ERouterLocalSearch back;
        // 5 and 20 are the steps of a person and of a vehicle in these tests and must be read. The
        // huge 1e9 is refused as well, as it would pass over obstacles without testing.
        EXPECT_EQ(in.OpenRead(path.c_str(), nullptr) && back.SerializeFrom(in), c.read) << c.step;
    }
}

TEST_F(LocalSearchTest, TheNodeCounterRaisedToTheTopByASavedSearchWrapsToOne) {
    // Two below the point where the counter would overflow: one more id can be given, the largest
    // one, and the next has to be 1.
    ERouterLocalSearch::RaiseNodeCounter(std::numeric_limits<int32_t>::max() - 1);
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    // The number of calls is limited so a search that lost its way at the wrap fails the test and
    // doesn't hang it.
    for (int i = 0; i < 50 && s.GetState() == ERouterSearch::kComputing; ++i)
        s.Compute(routertest::kWholeSearch);
    EXPECT_EQ(s.GetState(), ERouterSearch::kSuccess);
    const int32_t last = ERouterLocalSearch::GetLastNodeId();
    // Ids must stay positive: the tests compare ids by size, and parent 0 stands for the start.
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 1000) << "wrapped past the top";
}

TEST_F(LocalSearchTest, AMoveFarLongerThanAnyMapFailsInsteadOfSamplingForEver) {
    // A damaged saved search may aim anywhere; beyond a million units a float loses the
    // sample step and the straight walk would never end.
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    // At 2.0e9 neighbouring floats lie 128 apart, so adding a person's step of 5 gives the same
    // number again and a loop that waits for the end gets no further.
    EPointTarget target(LocalsearchV(2.0e9f, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    for (int i = 0; i < 50 && s.GetState() == ERouterSearch::kComputing; ++i)
        s.Compute(routertest::kWholeSearch);
    // Just success is ruled out. What matters is that the calls return at all.
    EXPECT_NE(s.GetState(), ERouterSearch::kSuccess);
}

} // namespace

// ---- approach points and doors ----

namespace {

// Here single steps of the search are called by hand. Start makes a search and copies its first
// move, the test hands that move to AddApproachPoints or RouteThroughDoor, and Made lists the
// nodes that came out of it. Obstacles and map boundaries are put in place before Start.
class ApproachTest : public LocalSearchTest {
protected:
    // A search of a person at the origin towards (1000, 0), and an item of its first move.
    void Start(int32_t flags = 0) {
        person = Person(LocalsearchV(0, 0, 0));
        search =
            std::make_unique<ERouterLocalSearch>(person, LocalsearchV(0, 0, 0), Heading(0), &target, flags);
        ASSERT_EQ(search->GetState(), ERouterSearch::kComputing);
        ASSERT_FALSE(search->GetOpenList().empty());
        // A copy, because the calls under test add to the open list and could move its entries.
        // The start and target nodes it points to belong to the search.
        item = search->GetOpenList()[0];
    }
    // Ids are handed out in rising order, so the nodes above a remembered id are the ones made
    // since.
    std::vector<const SearchNode*> Made(int32_t after) const {
        std::vector<const SearchNode*> out;
        for (const auto& [id, node] : search->GetNodes())
            if (id > after) out.push_back(node.get());
        return out;
    }
    // A walk count of 0 picks the corners seen from the pose; the further corners reached by
    // walking along the outline have 1 or more.
    std::vector<const SearchNode*> CornerNodes(int32_t after) const {
        std::vector<const SearchNode*> out;
        for (const SearchNode* n : Made(after))
            if (n->mShape && n->mWalkCount == 0) out.push_back(n);
        return out;
    }

    // Stands before the search in the class, so it is destroyed after it.
    EPointTarget target{LocalsearchV(1000, 0, 0)};
    EPerson* person = nullptr;
    std::unique_ptr<ERouterLocalSearch> search;
    SearchItem item;
};

// From the origin a square has two outermost corners, the left and the right edge of what can be
// seen. Passing beside either one is the shortest way round, so points are made at those two and
// not at the far corners.
TEST_F(ApproachTest, TheSilhouetteCornersOfASquareSeenFromThePose) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    Start();
    ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(block);
    ASSERT_NE(shape, nullptr);
    // Remembered before the call, as the counter is shared and the set-up has already used some
    // ids.
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, shape);
    EXPECT_FALSE(item.mStart->mNeighbours.count(item.mTarget->mId)) << "the blocked connection is dropped";
    const auto corners = CornerNodes(before);
    ASSERT_EQ(corners.size(), 2u);
    const float c = search->GetCornerClearance();
    for (const SearchNode* n : corners) {
        // The point is moved out by the clearance on both axes: with about 29.07 it lies at x
        // 370.93 and y 129.07 or -129.07.
        EXPECT_NEAR(n->mPosition.x, 400.0f - c, 0.01f);
        EXPECT_NEAR(std::fabs(n->mPosition.y), 100.0f + c, 0.01f);
        EXPECT_TRUE(item.mStart->mNeighbours.count(n->mId)) << "linked from the start";
    }
    // The side tells in which direction the outline is followed from this corner, so the two must
    // differ.
    EXPECT_NE(corners[0]->mSide, corners[1]->mSide);
    // The same corners from the same place are not probed again.
    const int32_t again = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, shape);
    EXPECT_TRUE(CornerNodes(again).empty());
}

// From a corner node the outline is followed one corner at a time. The walk count limits this:
// after three steps on a square all four corners have been seen, and a fourth step would only
// start another round.
TEST_F(ApproachTest, WalkingRoundAnObstacleEndsAfterAllButOneCorner) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    Start();
    ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(block);
    const int n = shape->GetOutline().GetPointCount();
    ASSERT_EQ(n, 4);
    struct Case {
        int walk;
        bool side;
        int index;
        int next; // -1: nothing made
    };
    // Side false goes up, from corner 1 to 2. Side true goes down and wraps, from 0 to 3. With a
    // count of 3 nothing more is made.
    const Case cases[] = {{0, false, 1, 2}, {2, true, 0, 3}, {n - 1, false, 1, -1}};
    for (const Case& k : cases) {
        // A node of the test's own stands in for one the search would have made. The search isn't
        // run afterwards, so the pointer to it isn't followed once it is gone.
        SearchNode corner;
        corner.mShape = shape;
        corner.mSide = k.side;
        corner.mIndex = k.index;
        corner.mWalkCount = k.walk;
        corner.mPosition = LocalsearchV(350, -150, 0);
        SearchItem walk = item;
        walk.mStart = &corner;
        // The place shifts by 50 for each step of the walk count, as a second probe from the same
        // cell would be dropped and look like a finished walk.
        walk.mPose.mPosition = LocalsearchV(350.0f + 50.0f * float(k.walk), -150, 0); // a fresh probe cell
        const int32_t before = ERouterLocalSearch::GetLastNodeId();
        search->AddApproachPoints(walk, shape);
        const SearchNode* made = nullptr;
        // Other nodes may be made by the same call, so the next corner is picked out by shape,
        // count and index together.
        for (const SearchNode* node : Made(before))
            if (node->mShape == shape && node->mWalkCount == k.walk + 1 && node->mIndex == k.next)
                made = node;
        if (k.next < 0) {
            EXPECT_TRUE(Made(before).empty()) << "the whole outline was walked";
        } else {
            ASSERT_NE(made, nullptr) << k.walk;
            EXPECT_EQ(made->mSide, k.side);
        }
    }
}

// The flag is for moves that must succeed directly or not at all. Both ways of adding detours have
// to respect it, and the failure at the end follows because nothing is left to try after the first
// move.
TEST_F(ApproachTest, NoDetoursMeansNoApproachOrDoorPoints) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    Start(ERouterLocalSearch::kNoDetours);
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, ERouteFinder::Get().GetObjectShape(block));
    EXPECT_TRUE(Made(before).empty());
    SearchNode from, to;
    to.mPosition = LocalsearchV(100, 0, 0);
    EXPECT_FALSE(search->RouteThroughDoor(&from, &to, SearchPose(), 0, 1, 0.0f));
    // And a search with the flag simply fails at the obstacle.
    search->Compute(routertest::kWholeSearch);
    EXPECT_EQ(search->GetState(), ERouterSearch::kFailed);
}

// The block itself is inside the map, but one of the two ways round it isn't. A point past the
// boundary must not be made, or the owner would be led out of the map.
TEST_F(ApproachTest, ApproachPointsStayInsideTheMap) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    // The boundary ends at y 120: the corner point at y 129 lies outside, y -129 inside.
    for (const VisVector_cl& p : {LocalsearchV(-2000, -2000), LocalsearchV(2000, -2000),
                                  LocalsearchV(2000, 120), LocalsearchV(-2000, 120)})
        (*scene)->mMapOuterBoundaries->AddPoint(p, false);
    Start();
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, ERouteFinder::Get().GetObjectShape(block));
    const auto corners = CornerNodes(before);
    // The corner at y 100 plus 29.07 is past the limit of 120 and is dropped; its mirror image at
    // -129.07 is far from the limit of -2000.
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT(corners[0]->mPosition.y, 0.0f);
}

// An owner outside the map is allowed points outside it, so that he can get back in. Which rule
// holds is decided by the start of the search and doesn't change when the owner is moved later.
TEST_F(ApproachTest, TheMapRuleReadsWhereTheOwnerStartedNotWhereItIsNow) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    for (const VisVector_cl& p : {LocalsearchV(-2000, -2000), LocalsearchV(2000, -2000),
                                  LocalsearchV(2000, 120), LocalsearchV(-2000, 120)})
        (*scene)->mMapOuterBoundaries->AddPoint(p, false);
    Start();
    // Pushed out of the map while its search runs (between two slices, say): outside, the
    // rule would let the corner point at y 129 in, and the path would depend on the slicing.
    person->SetTransform(LocalsearchV(0, 600, 0), Heading(0));
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, ERouteFinder::Get().GetObjectShape(block));
    const auto corners = CornerNodes(before);
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT(corners[0]->mPosition.y, 0.0f);
}

// A key puts probe places into square cells, so that probes from nearly the same place count as
// one. The cells are 4 wide for persons and 80 for vehicles. For vehicles the heading counts too,
// in steps of 0.2; for persons it doesn't, as 0 and 3 fall together.
TEST(CornerProbeKey, ProbesOfOneCellAreOne) {
    struct Case {
        bool vehicle;
        VisVector_cl a, b;
        float ha, hb;
        bool same;
    };
    const Case cases[] = {
        {false, LocalsearchV(1, 1), LocalsearchV(3.9f, 3.9f), 0, 3, true},
        {false, LocalsearchV(1, 1), LocalsearchV(4.1f, 1), 0, 0, false},
        {true, LocalsearchV(1, 1), LocalsearchV(79, 79), 0.01f, 0.19f, true},
        {true, LocalsearchV(1, 1), LocalsearchV(81, 1), 0, 0, false},
        {true, LocalsearchV(1, 1), LocalsearchV(1, 1), 0.19f, 0.21f, false},
    };
    for (const Case& c : cases) {
        CornerProbeKey a, b;
        a.mVehicle = b.mVehicle = c.vehicle;
        a.mPosition = c.a;
        b.mPosition = c.b;
        a.mHeading = c.ha;
        b.mHeading = c.hb;
        // The key has an order and the test uses nothing else of it: two keys are the same when
        // neither comes before the other, which is also how an ordered set sees them.
        const bool same = !(a < b) && !(b < a);
        EXPECT_EQ(same, c.same) << c.b.x << " " << c.hb;
    }
}

// A zone 400 long (x) and 200 wide round (0, 300), of an object whose only shape is a
// thin pillar at (0, 600).
class DoorTest : public ApproachTest {
protected:
    // The zone is added after the base set-up has made the scene and before Start makes the
    // search, which the tests call themselves.
    void SetUp() override {
        ApproachTest::SetUp();
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = BoxProto(5, 5, 50);
        // Half sizes 200, 100, 100 and a centre 300 below the object in y. With the object at (0,
        // 600) the zone covers x -200 to 200 and y 200 to 400, and the pillar is well outside it.
        o->mPrototype->mContainmentVolume = std::make_unique<EOrientedBox>(
            LocalsearchV(200, 100, 100), LocalsearchV(0, -300, 0), VisMatrix3x3_cl());
        o->SetName(BLWString(u"house"));
        o->SetTransform(LocalsearchV(0, 600, 0), VisMatrix3x3_cl());
        (*scene)->AddActor(o, false);
        zone = o;
    }
    EGenericObject* zone = nullptr;
};

// A connection that crosses the edge of a zone is led through a door point. The table gives start,
// target and the doors expected, with the kind telling how the zone is crossed. On leaving, the
// points lie 1 outside the end (201); on entering, 1 inside (199).
TEST_F(DoorTest, DoorKindsAndTheirPoints) {
    Start();
    const float c = search->GetCornerClearance();
    // For sideways crossings two doors are offered, moved from the middle line towards the long
    // sides but a clearance away from them: 100 - 29.07 gives about 70.93.
    const float side = 100.0f - c;
    // The kind is compared with the index of the node made.
    struct Door {
        int kind;
        float x, y;
    };
    struct Case {
        VisVector_cl pose, to;
        std::vector<Door> doors;
        const char* what;
    };
    const float y0 = 300.0f;
    // In the first case the line from (0, 300) to (1000, 350) has climbed 50 x 0.201 = 10.05 when
    // it passes x 201, so the door lies where the line crosses and not in the middle. Above the
    // zone, at height 500, the points lie outside its long sides instead, at 100 + 29.07.
    const Case cases[] = {
        {LocalsearchV(0, y0),
         LocalsearchV(1000, y0 + 50),
         {{0, 201, y0 + 10.05f}},
         "leaving beyond the positive end"},
        {LocalsearchV(0, y0), LocalsearchV(-1000, y0), {{1, -201, y0}}, "leaving beyond the negative end"},
        {LocalsearchV(0, y0),
         LocalsearchV(0, y0 + 1000),
         {{2, 201, y0 + side}, {3, 201, y0 - side}},
         "leaving sideways, positive"},
        {LocalsearchV(0, y0),
         LocalsearchV(0, y0 - 1000),
         {{4, -201, y0 + side}, {5, -201, y0 - side}},
         "leaving sideways, negative"},
        {LocalsearchV(1000, y0), LocalsearchV(0, y0), {{10, 199, y0}}, "entering from the positive end"},
        {LocalsearchV(0, y0 - 1000),
         LocalsearchV(0, y0),
         {{14, -199, y0 + side}, {15, -199, y0 - side}},
         "entering from the side"},
        {LocalsearchV(1000, y0, 500),
         LocalsearchV(0, y0, 500),
         {{20, 200, y0 + 100 + c}, {21, 200, y0 - 100 - c}},
         "over the zone"},
        {LocalsearchV(0, y0), LocalsearchV(50, y0), {}, "within one zone"},
    };
    for (const Case& k : cases) {
        SearchNode from, to;
        from.mPosition = k.pose;
        to.mPosition = k.to;
        // Gives the target an id the counter won't reach here and links it in the same statement.
        // The link is needed to see below that it is taken away.
        from.mNeighbours.insert(to.mId = 999999);
        SearchPose pose;
        pose.mPosition = k.pose;
        const int32_t before = ERouterLocalSearch::GetLastNodeId();
        // The return value tells the caller whether the direct connection was replaced. Within one
        // zone it is false and the direct move stays.
        EXPECT_EQ(search->RouteThroughDoor(&from, &to, pose, 0, 1, 0.0f), !k.doors.empty()) << k.what;
        const auto made = Made(before);
        std::vector<const SearchNode*> doors;
        for (const SearchNode* n : made)
            if (n->mZoneObject) doors.push_back(n);
        ASSERT_EQ(doors.size(), k.doors.size()) << k.what;
        for (size_t i = 0; i < doors.size(); ++i) {
            EXPECT_EQ(doors[i]->mIndex, k.doors[i].kind) << k.what;
            EXPECT_EQ(doors[i]->mZoneObject, zone) << k.what;
            EXPECT_NEAR(doors[i]->mPosition.x, k.doors[i].x, 0.05f) << k.what << " kind " << k.doors[i].kind;
            EXPECT_NEAR(doors[i]->mPosition.y, k.doors[i].y, 0.05f) << k.what << " kind " << k.doors[i].kind;
            // The chain is start, door, target. The direct link must be gone, or the search could
            // still go straight through the wall of the zone.
            EXPECT_TRUE(from.mNeighbours.count(doors[i]->mId)) << k.what;
            EXPECT_TRUE(doors[i]->mNeighbours.count(to.mId)) << k.what;
        }
        if (!k.doors.empty()) {
            EXPECT_FALSE(from.mNeighbours.count(to.mId)) << k.what;
        }
        // The items of those connections point at the stack nodes: drop them.
        const_cast<std::vector<SearchItem>&>(search->GetOpenList()).clear();
    }
    // A door node is never routed through a door again.
    SearchNode from, door;
    // A node that already has a zone is the door itself. Routing to it through a door would make
    // another door at the same place, and so on without end.
    door.mZoneObject = zone;
    door.mPosition = LocalsearchV(201, 300);
    EXPECT_FALSE(search->RouteThroughDoor(&from, &door, SearchPose(), 0, 1, 0.0f));
}

// The same way in both directions through a whole search. The line runs along the zone's middle,
// so the door lies on the end face at x -200.
TEST_F(DoorTest, APersonWalksIntoTheZoneThroughADoorAndOutAgain) {
    EPerson* p = Person(LocalsearchV(-1000, 300, 0));
    for (const auto& [from, to] : {std::pair{LocalsearchV(-1000, 300), LocalsearchV(100, 300)},
                                   std::pair{LocalsearchV(100, 300), LocalsearchV(-1000, 300)}}) {
        p->SetTransform(from, VisMatrix3x3_cl());
        EPointTarget goal(to);
        ERouterLocalSearch s(p, from, Heading(0), &goal, 0);
        s.Compute(routertest::kWholeSearch);
        ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess) << from.x;
        ERouterPath path;
        s.GetPath(path);
        bool door = false;
        for (int i = 0; i < path.GetNodeCount(); ++i) {
            const VisVector_cl& at = path.GetNode(i).mPosition;
            // The tolerance of 1.5 takes in both door places, 199 inside and 201 outside, so one
            // check serves for going in and coming out.
            if (std::fabs(std::fabs(at.x) - 200.0f) < 1.5f && std::fabs(at.y - 300.0f) < 1.0f) door = true;
        }
        EXPECT_TRUE(door) << "through the door on the end face, from " << from.x;
    }
}

} // namespace

namespace {

// A person who stands in a crate would collide with it at every step and never get away. So the
// shape at the start is remembered by its id and passed over for the whole search.
TEST_F(LocalSearchTest, AShapeTheStartOverlapsIsIgnoredByTheWholeSearch) {
    EGenericObject* crate = Block(LocalsearchV(0, 0), 30, 30, 30);
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(600, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(crate);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(s.GetBlockingShape(), shape->GetID());
    const VisVector_cl e = s.GetCollisionBox().mBox.GetExtents();
    // The set-up tries the box with its margin, then with less, and keeps the size that is free.
    // Inside a crate none is, so no margin is added.
    EXPECT_FLOAT_EQ(e.x, 14.0f) << "no attempt was free: the bare box";
    // 1 means the shape is left out of the tests, 0 that it is an obstacle like any other.
    EXPECT_EQ(s.ClassifyObstacle(shape), 1);
    s.Compute(routertest::kWholeSearch);
    EXPECT_EQ(s.GetState(), ERouterSearch::kSuccess) << "out of the crate it stands in";

    // A crate 16 beside the start is free at half the margin (1.5): 0.95 x 1.5 is added.
    EGenericObject* near = Block(LocalsearchV(3000, 46), 30, 30, 30);
    // With the full margin the box needs 14 + 3 = 17 and the crate is 16 away; with half of it
    // 15.5 fits. The start is then free, so this crate is a real obstacle and no shape is ignored.
    ERouterLocalSearch beside(p, LocalsearchV(3000, 0, 0), Heading(0), &target, 0);
    EXPECT_EQ(beside.GetBlockingShape(), -1);
    EXPECT_NEAR(beside.GetCollisionBox().mBox.GetExtents().x, 14.0f + 0.95f * 1.5f, 1e-4f);
    EXPECT_EQ(beside.ClassifyObstacle(ERouteFinder::Get().GetObjectShape(near)), 0);
    EXPECT_EQ(beside.ClassifyObstacle(ERouteFinder::Get().GetObjectShape(p)), 1) << "its own shape";
}

// A probe is a trial move. If it hits something that is the end of it, while a plain move that
// hits the same block gets points for the way round. Without the difference, probes would make new
// probes at each obstacle.
TEST_F(LocalSearchTest, AProbeThatTouchesAnObstacleFailsWithoutApproachPoints) {
    Block(LocalsearchV(500, 0), 100, 100);
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    // Copied from the real first move and changed in type alone, so that the difference in the
    // result comes from the type.
    SearchItem probe = s.GetOpenList()[0];
    probe.mType = SearchItem::kProbe;
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    SearchPose end;
    // 0 is no move; real ids begin at 1.
    EXPECT_EQ(s.ValidateMove(probe, end), 0);
    EXPECT_EQ(ERouterLocalSearch::GetLastNodeId(), before) << "no approach points";
    SearchItem straight = s.GetOpenList()[0];
    EXPECT_EQ(s.ValidateMove(straight, end), 0);
    EXPECT_GT(ERouterLocalSearch::GetLastNodeId(), before) << "a plain move gets them";
    // A type outside the known ones is refused in the same way and not swept as some other kind.
    straight.mType = 7;
    EXPECT_EQ(s.ValidateMove(straight, end), 0) << "no such item type";
}

TEST_F(LocalSearchTest, ATwoCurveMoveIsTwoMovesInARow) {
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    // Straight behind the car, so backing out with two curves is among the first items.
    EPointTarget behind(LocalsearchV(-1000, 0, 0));
    ERouterLocalSearch s(car, LocalsearchV(0, 0, 0), Heading(0), &behind, 0);
    const SearchItem* two = nullptr;
    for (const SearchItem& item : s.GetOpenList())
        if (item.mType == SearchItem::kTwoCurves) two = &item;
    ASSERT_NE(two, nullptr);
    // Copied before ValidateMove, which may add to the open list; the pointer found above could
    // then point at freed memory.
    const SearchItem item = *two;
    SearchPose end;
    const int32_t id = s.ValidateMove(item, end);
    // The call stores two moves and returns the id of the second. The first one is found through
    // the parents, so the path shows both pieces.
    ASSERT_EQ(id, 2);
    EXPECT_EQ(s.GetParents().at(2), 1);
    EXPECT_EQ(s.GetParents().at(1), 0);
    EXPECT_EQ(s.GetMoves().at(1).mGear, item.mGear);
    // Both moves carry their own gear: a manoeuvre that begins in reverse ends going forward, and
    // the other way round.
    EXPECT_EQ(s.GetMoves().at(2).mGear, item.mGear == 1 ? 2 : 1) << "the second in the other gear";
    // The pose handed back is that of the second curve's end, at the node itself, and not the
    // turning point between them.
    EXPECT_NEAR(end.mPosition.x, -1000.0f, 0.5f);
}

TEST_F(LocalSearchTest, CostsOfTurningOnTheSpotAndNoDetours) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget far(LocalsearchV(5000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &far, 0);
    // Emptied so that what Connect adds can be looked at alone; at the end it is emptied again
    // because the items point at nodes on the stack.
    auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
    open.clear();
    SearchNode from, to;
    to.mPosition = LocalsearchV(-300, 0, 0);
    SearchPose pose;
    pose.mGear = 1;
    s.Connect(&from, &to, pose, 0, 1, 50.0f, false);
    // Straight behind a person: curves to either side and the turn on the spot.
    int spots = 0;
    for (const SearchItem& item : open) {
        if (item.mType != SearchItem::kStraight) continue;
        ++spots;
        // Connect is given a cost of 50 so far. The half turn adds 200 before the move begins, and
        // the 300 of walking come on top: 550.
        EXPECT_FLOAT_EQ(item.mCostBefore, 250.0f) << "the cost before carries the turn";
        EXPECT_FLOAT_EQ(item.mCost, 250.0f + 300.0f);
        // The pose of the item is already turned to face the target, so the walk is swept with the
        // box in the new direction.
        EXPECT_NEAR(item.mPose.mHeading, 3.14159265f, 1e-5f);
    }
    // Exactly one straight item with a turn is made, next to the curves, which the loop passes
    // over.
    EXPECT_EQ(spots, 1);
    open.clear();

    // A car with no detours: one curve for a change of heading, nothing else.
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, 3000, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    // With the flag a car loses its manoeuvres of two curves. Single curves remain, so a change of
    // heading is still possible.
    ERouterLocalSearch plain(car, LocalsearchV(0, 3000, 0), Heading(0), &far, ERouterLocalSearch::kNoDetours);
    EXPECT_FALSE(plain.HasTwoCurveManoeuvres());
    auto& list = const_cast<std::vector<SearchItem>&>(plain.GetOpenList());
    list.clear();
    to.mPosition = LocalsearchV(500, 500, 0);
    to.mHasArrivalHeading = true;
    // 135 degrees, a turn large enough that a car with detours allowed would be offered
    // manoeuvres.
    to.mArrivalHeading = 3.14159265f * 0.75f;
    plain.Connect(&from, &to, pose, 0, 1, 0.0f, false);
    ASSERT_FALSE(list.empty());
    for (const SearchItem& item : list) {
        EXPECT_NE(item.mType, SearchItem::kTwoCurves);
        EXPECT_NE(item.mType, SearchItem::kProbe);
    }
    list.clear();
}

} // namespace

namespace {

// A boat is free where enough of its box's corners lie in water: three of four pass, two don't.
// When it fails, new points are made inside the water area, so the search turns back from the
// shore instead of along it.
TEST_F(LocalSearchTest, ABoatsBoxMustBeMostlyInTheWater) {
    // The terrain type gives boats a cost of 1 and nobody else, so this is water a boat can use.
    ETerrainType* water = w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}});
    EVirtualObject* lake = w.Volume({LocalsearchV(-2000, -1000), LocalsearchV(0, -1000),
                                     LocalsearchV(0, 1000), LocalsearchV(-2000, 1000)},
                                    300.0f, *water);
    ASSERT_TRUE(ERouteFinder::Get().AddVirtualObject(lake));
    const auto* areas = ERouteFinder::Get().GetObjectShapes(lake);
    ASSERT_TRUE(areas && areas->size() == 1u);
    ECollisionObject* area = (*areas)[0];

    auto* boat = new EVehicle();
    boat->mPrototype = BoxProto(100, 40, 30);
    boat->mTerrainClass = ETerrainType::kBoat;
    boat->SetTransform(LocalsearchV(-500, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(boat, false);
    EPointTarget target(LocalsearchV(-1500, 0, 0));
    ERouterLocalSearch s(boat, LocalsearchV(-500, 0, 0), Heading(0), &target, 0);
    ASSERT_EQ(s.GetState(), ERouterSearch::kComputing);
    // The search remembers the area its start lies in.
    EXPECT_EQ(s.GetWaterArea(), area);
    const SearchItem item = s.GetOpenList()[0];
    ECollisionBox box = s.GetCollisionBox();
    const std::vector<ECollisionObject*> shapes{area};

    // Straddling the shore: two corners wet, two dry.
    box.SetPlacement(LocalsearchV(0, 0, 0), VisMatrix3x3_cl(), true);
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    EXPECT_FALSE(s.CheckWaterArea(item, box, shapes));
    int inward = 0;
    for (const auto& [id, node] : s.GetNodes())
        // (The moves to them add side-step probes by the start as well.)
        if (id > before && node->mShape == area && std::fabs(node->mPosition.y) > 500.0f) {
            ++inward;
            EXPECT_LT(node->mPosition.x, 0.0f) << "pushed into the water";
            EXPECT_LT(std::fabs(node->mPosition.y), 1000.0f) << "pushed into the water";
            // Counted like a walk round an obstacle, one step on from the start of the move.
            EXPECT_EQ(node->mWalkCount, item.mStart->mWalkCount + 1);
        }
    EXPECT_EQ(inward, 3) << "the nearest corner of the area and its two neighbours";
    // Three corners wet passes.
    box.SetPlacement(LocalsearchV(-90, 0, 0), Heading(0.5f), true);
    EXPECT_TRUE(s.CheckWaterArea(item, box, shapes));
    ERouteFinder::Get().RemoveVirtualObject(lake);
}

} // namespace

namespace {

// The drawing reads the search's own data: links between nodes, the open items and a text for the
// state. All lines go into the engine's queue, where the test counts them by colour and width.
TEST_F(LocalSearchTest, DebugDrawingShowsTheGraphTheOpenItemsAndTheState) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    Block(LocalsearchV(500, 0), 100, 100);
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    s.Compute(0); // one item: the straight move that collides
    // Emptied first, so lines from other drawing don't count.
    Vision::Game.ClearDebugQueue();
    s.DebugDraw();
    int graph = 0, top = 0;
    for (const auto& line : Vision::Game.GetQueuedLines()) {
        // Links of the graph are told from other lines by their colour, the item next in turn by
        // its width of 4.
        if (line.color == VColorRef(0xc0, 0x00, 0xc0, 0xff)) ++graph;
        if (line.width == 4.0f) ++top;
    }
    EXPECT_GE(graph, 3) << "start to the corners, corners on";
    EXPECT_GE(top, 1) << "the item on top of the open list";
    ASSERT_FALSE(Vision::Game.GetQueuedTexts().empty());
    EXPECT_EQ(Vision::Game.GetQueuedTexts().back().text, "computing");

    struct Case {
        int32_t state;
        const char* text;
    };
    // States and texts are a fixed table; state 2 has no text.
    const Case cases[] = {{0, "failed"},  {1, "failed canceled"},    {2, ""},
                          {3, "success"}, {4, "success with limit"}, {5, "computing"}};
    for (const Case& c : cases) EXPECT_STREQ(ERouterSearch::StateText(c.state), c.text);
    s.Compute(routertest::kWholeSearch);
    Vision::Game.ClearDebugQueue();
    s.DebugDraw();
    EXPECT_EQ(Vision::Game.GetQueuedTexts().back().text, "success");
    // Nodes are released at the end of a search, so the text is all that is left to draw.
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty()) << "no nodes or items once it ended";
    Vision::Game.ClearDebugQueue();
}

} // namespace

namespace {

// On an outline with a notch the outermost corners aren't enough: from inside the notch they may
// be out of reach. So the two corners of the nearest edge are added.
TEST_F(ApproachTest, TheSilhouetteAndTheNearestEdgeOfAnLShapedArea) {
    ETerrainType* wall = w.Type("Barricade", 0.0f);
    // A bar from x 400 to 900 at the bottom and an arm from y -200 up to 300 on its left, both 100
    // wide. The notch is the open space right of the arm and above the bar.
    EVirtualObject* l = w.Volume({LocalsearchV(400, -300), LocalsearchV(900, -300), LocalsearchV(900, -200),
                                  LocalsearchV(500, -200), LocalsearchV(500, 300), LocalsearchV(400, 300)},
                                 300.0f, *wall);
    ASSERT_TRUE(ERouteFinder::Get().AddVirtualObject(l));
    ECollisionObject* area = (*ERouteFinder::Get().GetObjectShapes(l))[0];
    ASSERT_EQ(area->GetOutline().GetPointCount(), 6);
    ASSERT_TRUE(area->GetOutline().IsConcave());
    Start();
    const float c = search->GetCornerClearance();
    int32_t before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(item, area);
    auto corners = CornerNodes(before);
    // Seen from the origin the left face hides the rest, so this works as for a plain square: the
    // corners at (400, -300) and (400, 300).
    ASSERT_EQ(corners.size(), 2u) << "the outermost corners seen from the origin";
    for (const SearchNode* n : corners) {
        EXPECT_NEAR(n->mPosition.x, 400.0f - c, 0.01f);
        EXPECT_NEAR(std::fabs(n->mPosition.y), 300.0f + c, 0.01f);
    }

    // From inside the notch the corners of the nearest edge (x = 500) are probed too.
    SearchItem notch = item;
    // 200 from the arm's edge at x 500 and 300 from the bar's edge at y -200, so the arm is
    // nearer.
    notch.mPose.mPosition = LocalsearchV(700, 100, 0);
    before = ERouterLocalSearch::GetLastNodeId();
    search->AddApproachPoints(notch, area);
    bool low = false, high = false;
    for (const SearchNode* n : CornerNodes(before)) {
        // The index of a node leads back to the corner it was made for. The position wouldn't do,
        // as it is moved out by the clearance.
        const VisVector_cl& corner = area->GetOutline().GetPoint(n->mIndex);
        low = low || (corner.x == 500.0f && corner.y == -200.0f);
        high = high || (corner.x == 500.0f && corner.y == 300.0f);
    }
    EXPECT_TRUE(low && high);
    ERouteFinder::Get().RemoveVirtualObject(l);
}

} // namespace

namespace {

// Control points of the forward curves of a car (manoeuvre length 250, h = 125) from the
// origin facing +x to a node 1000 ahead that must be reached facing 0.5 rad.
TEST_F(LocalSearchTest, ControlPointsOfTheForwardCurves) {
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    EPointTarget far(LocalsearchV(5000, 0, 0));
    ERouterLocalSearch s(car, LocalsearchV(0, 0, 0), Heading(0), &far, 0);
    auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
    open.clear();
    SearchNode from, to;
    // Only about half a degree off the car's line, yet no straight item is made: the node has an
    // arrival heading of 0.5, and a straight move would arrive facing 0.
    to.mPosition = LocalsearchV(1000, 10, 0);
    to.mHasArrivalHeading = true;
    to.mArrivalHeading = 0.5f;
    SearchPose pose;
    pose.mGear = 1;
    s.Connect(&from, &to, pose, 0, 1, 0.0f, false);
    const float h = 125.0f, c = std::cos(0.5f), sn = std::sin(0.5f);
    // The point h past the node along the arrival heading, about (1109.7, 69.9). Driving on to
    // there and backing up leaves the car at the node with the right heading.
    const VisVector_cl beyond = LocalsearchV(1000 + h * c, 10 + h * sn);
    struct Golden {
        int type;
        std::vector<VisVector_cl> first, second;
    };
    // In the single curve the second point lies h ahead of the car and the third h before the
    // node, so it leaves and arrives along the wanted directions. The pair first runs past the
    // node, then returns on a straight line whose middle point is the halfway one.
    const Golden golden[] = {
        {SearchItem::kOneCurve,
         {LocalsearchV(0, 0), LocalsearchV(h, 0), LocalsearchV(1000 - h * c, 10 - h * sn),
          LocalsearchV(1000, 10)},
         {}},
        {SearchItem::kTwoCurves,
         {LocalsearchV(0, 0), LocalsearchV(h, 0), LocalsearchV(1000, 10), beyond},
         {beyond, LocalsearchV((beyond.x + 1000) / 2, (beyond.y + 10) / 2), LocalsearchV(1000, 10)}},
    };
    // Exactly these two, so finding an item by its type below can't pick a wrong one.
    ASSERT_EQ(open.size(), 2u);
    for (const Golden& g : golden) {
        const SearchItem* item = nullptr;
        for (const SearchItem& i : open)
            if (i.mType == g.type) item = &i;
        ASSERT_NE(item, nullptr) << g.type;
        EXPECT_EQ(item->mGear, 1);
        const ECurve* curves[2] = {&item->mCurve1, &item->mCurve2};
        const std::vector<VisVector_cl>* points[2] = {&g.first, &g.second};
        for (int k = 0; k < 2; ++k) {
            // A single curve has no second part to compare.
            if (points[k]->empty()) continue;
            // A curve of degree n has n + 1 control points. Checked first, since the loop reads by
            // index.
            ASSERT_EQ(curves[k]->GetDegree() + 1, int(points[k]->size())) << g.type << " curve " << k;
            for (size_t i = 0; i < points[k]->size(); ++i) {
                EXPECT_NEAR(curves[k]->mPoints[i].x, (*points[k])[i].x, 1e-3f)
                    << g.type << " " << k << " " << i;
                EXPECT_NEAR(curves[k]->mPoints[i].y, (*points[k])[i].y, 1e-3f)
                    << g.type << " " << k << " " << i;
            }
        }
    }
    open.clear();
}

} // namespace

namespace {

TEST_F(LocalSearchTest, AnItemToAReachedNodeIsDroppedWithoutValidation) {
    // The block would stop the straight move to the target and give it approach points.
    Block(LocalsearchV(600, 0), 100, 100);
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
    ASSERT_EQ(open.size(), 1u);
    // A plain node on the way, taken first: reaching it puts the plain key in the reached
    // set, and the target node shares that key.
    SearchNode mid;
    // A plain node at x 300, well before the block that begins at 500.
    mid.mPosition = LocalsearchV(300, 0, 0);
    SearchItem first = open[0];
    first.mTarget = &mid;
    // Below the priority of the real move, so this item is taken first and the order of events is
    // fixed.
    first.mPriority = 1.0f;
    open.push_back(first);
    // The open list is a heap with the lowest priority on top. Adding at the end breaks that
    // order, so it is built again with a comparison that puts the lower value first.
    std::make_heap(open.begin(), open.end(),
                   [](const SearchItem& a, const SearchItem& b) { return a.mPriority > b.mPriority; });
    const int64_t placements = ERouterLocalSearch::GetPlacementCount();
    const int32_t nodes = ERouterLocalSearch::GetLastNodeId();
    s.Compute(routertest::kWholeSearch);
    // The item to the target is taken and counted, then dropped because its key has been reached.
    // Just the first leaves a move behind.
    EXPECT_EQ(s.GetIterations(), 2);
    EXPECT_EQ(s.GetMoves().size(), 1u);
    EXPECT_EQ(ERouterLocalSearch::GetPlacementCount(), placements) << "the blocked move was never swept";
    EXPECT_EQ(ERouterLocalSearch::GetLastNodeId(), nodes) << "nor given approach points";
    // The list is empty and the target wasn't reached, but the move to x 300 came nearer than the
    // start, so its path is the result.
    ASSERT_EQ(s.GetState(), ERouterSearch::kSuccess) << "the node on the way came nearer";
    ERouterPath path;
    s.GetPath(path);
    ASSERT_EQ(path.GetNodeCount(), 2);
    EXPECT_NEAR(path.GetNode(1).mPosition.x, 300.0f, 1e-3f);
}

// Reaching the target isn't enough for success: the path must have a length too, since a path that
// leads nowhere can't be followed.
TEST_F(LocalSearchTest, AZeroLengthPathFails) {
    EPerson* p = Person(LocalsearchV(0, 0, 0));
    EPointTarget target(LocalsearchV(1000, 0, 0));
    ERouterLocalSearch s(p, LocalsearchV(0, 0, 0), Heading(0), &target, 0);
    auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
    ASSERT_EQ(open.size(), 1u);
    // A move that starts where it ends, at the target: it reaches the target but the path
    // it gives has no length.
    SearchNode there;
    there.mPosition = LocalsearchV(1000, 0, 0);
    // Target and pose of the waiting item are both set to the same point, 1000 away from the
    // owner, so the already-there check at set-up isn't what ends this search.
    open[0].mTarget = &there;
    open[0].mPose.mPosition = LocalsearchV(1000, 0, 0);
    s.Compute(routertest::kWholeSearch);
    // The move was accepted and stored, so the failure comes later, when the path is built.
    EXPECT_EQ(s.GetMoves().size(), 1u);
    EXPECT_EQ(s.GetState(), ERouterSearch::kFailed);
    ERouterPath path;
    EXPECT_EQ(s.GetPath(path), ERouterSearch::kFailed);
    EXPECT_EQ(path.GetNodeCount(), 0);
}

// A car that records where it was placed and stays where it was put.
class RecordingCar : public EVehicle {
public:
    // Both arguments are references the search goes on to use. Leaving them as they are means the
    // car stays where the sweep put it, and the record shows the sweep's own positions.
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl&) override { mPlaced.push_back(position); }
    std::vector<VisVector_cl> mPlaced;
};

// Sets up one move of a car that is swept step by step, with each step recorded. The tests change
// the end, the type and the curve, and then read the positions.
class PlacedStepsTest : public LocalSearchTest {
protected:
    void SetUp() override {
        LocalSearchTest::SetUp();
        car = new RecordingCar();
        car->mPrototype = BoxProto(120, 50, 60);
        car->mTerrainClass = ETerrainType::kCar;
        car->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
        (*scene)->AddActor(car, false);
        // A post beside the line from (0, 0) to (300, 0): near enough to be swept against,
        // too far to be touched.
        Block(LocalsearchV(150, -120), 10, 10, 10);
        // Made after the post is in the scene, and with a far target, whose straight move supplies
        // the item that is changed below.
        search = std::make_unique<ERouterLocalSearch>(car, LocalsearchV(0, 0, 0), Heading(0), &far, 0);
        ASSERT_EQ(search->GetState(), ERouterSearch::kComputing);
        item = search->GetOpenList()[0];
        // Points at a member of the fixture, so the node lasts as long as the test.
        item.mTarget = &to;
        item.mPose.mPosition = LocalsearchV(0, 0, 0);
        item.mPose.mHeading = 0.0f;
        item.mGear = 1;
    }
    void TearDown() override {
        // The search goes before the scene, because it works on the car that the scene owns.
        search.reset();
        LocalSearchTest::TearDown();
    }

    RecordingCar* car = nullptr;
    EPointTarget far{LocalsearchV(5000, 0, 0)};
    std::unique_ptr<ERouterLocalSearch> search;
    SearchNode to;
    SearchItem item;
};

TEST_F(PlacedStepsTest, HeightFollowsTheMoveOnlyForPlacementModeZero) {
    // A rise of 60 over 300, so on the way the height is 0.2 of x.
    to.mPosition = LocalsearchV(300, 0, 60);
    struct Case {
        int mode;
        int type;
        float endZ;
    };
    // Straight moves and curves are swept by different code, so both are tried in both modes. In
    // mode 0 the height follows the move; in mode 1 it stays at the start's 0.
    const Case cases[] = {
        {0, SearchItem::kStraight, 60.0f},
        {1, SearchItem::kStraight, 0.0f},
        {0, SearchItem::kOneCurve, 60.0f},
        {1, SearchItem::kOneCurve, 0.0f},
    };
    for (const Case& c : cases) {
        car->mPlacementMode = c.mode;
        car->mPlaced.clear();
        SearchItem i = item;
        i.mType = c.type;
        // Evenly spaced points on the same line, so the curve climbs just like the straight move
        // and one expectation serves for both. For the straight type the curve has no effect.
        i.mCurve1.SetCubic(LocalsearchV(0, 0, 0), LocalsearchV(100, 0, 20), LocalsearchV(200, 0, 40),
                           LocalsearchV(300, 0, 60));
        SearchPose end;
        ASSERT_NE(search->ValidateMove(i, end), 0) << c.mode << " " << c.type;
        // Far fewer steps would mean the move wasn't swept at all, as happens in open ground, and
        // the loop below would check nothing.
        ASSERT_GE(car->mPlaced.size(), 5u) << "stepped near the post";
        for (size_t k = 0; k < car->mPlaced.size(); ++k) {
            const float x = car->mPlaced[k].x;
            EXPECT_NEAR(car->mPlaced[k].z, c.mode == 0 ? x * 0.2f : 0.0f, 0.05f)
                << "mode " << c.mode << " type " << c.type << " step " << k;
        }
        EXPECT_NEAR(end.mPosition.z, c.endZ, 1e-3f) << c.mode << " " << c.type;
    }
}

TEST_F(PlacedStepsTest, CurveStepsStayBetweenEightAndFortyUnitsForAVehicle) {
    // The steps along a curve are taken in its parameter, not in length. The search doubles or
    // halves the step to keep the distance between 8 and 40, and this test measures the distances
    // that result.
    to.mPosition = LocalsearchV(300, 0, 0);
    struct Case {
        VisVector_cl b, c;
        bool floor; // whether every step but the last keeps the lower bound
        const char* what;
    };
    // The curves lie on the line; their speed along it is far from even. Where a doubled
    // step overshoots the upper bound, the halved step is taken however short it is.
    const Case cases[] = {
        {LocalsearchV(0, 0), LocalsearchV(0, 0), false, "slow start, fast end"},
        {LocalsearchV(300, 0), LocalsearchV(300, 0), true, "fast start, slow end"},
        {LocalsearchV(100, 0), LocalsearchV(200, 0), true, "even"},
    };
    for (const Case& c : cases) {
        car->mPlaced.clear();
        SearchItem i = item;
        i.mType = SearchItem::kOneCurve;
        i.mCurve1.SetCubic(LocalsearchV(0, 0), c.b, c.c, LocalsearchV(300, 0));
        SearchPose end;
        ASSERT_NE(search->ValidateMove(i, end), 0) << c.what;
        ASSERT_GE(car->mPlaced.size(), 2u) << c.what;
        // The first distance is measured from the start of the curve.
        VisVector_cl last = LocalsearchV(0, 0);
        for (size_t k = 0; k < car->mPlaced.size(); ++k) {
            const float d = std::fabs(car->mPlaced[k].x - last.x);
            // The upper bound holds for all three curves and at each step, as a longer one could
            // pass over a thin obstacle.
            EXPECT_LE(d, 40.0f + 1e-3f) << c.what << " step " << k;
            // The last point is the curve's end, however near.
            if (c.floor && k + 1 < car->mPlaced.size()) {
                EXPECT_GE(d, 8.0f - 1e-3f) << c.what << " step " << k;
            }
            last = car->mPlaced[k];
        }
        EXPECT_NEAR(last.x, 300.0f, 1e-3f) << c.what;
        // 300 / 8 is 37 in whole numbers, and 2 more make 39: enough for steps at the lower bound,
        // and a limit on the work for the curve with the slow start.
        EXPECT_LE(car->mPlaced.size(), 300u / 8 + 2) << c.what;
    }
}

} // namespace

namespace {

// Control points of a car's manoeuvres (h = 125) from the origin facing +x, for a node
// behind it and for one to the left that must be reached facing away (golden tables).
TEST_F(LocalSearchTest, ControlPointsOfTheBackwardAndTurningManoeuvres) {
    auto* car = new EVehicle();
    car->mPrototype = BoxProto(120, 50, 60);
    car->mTerrainClass = ETerrainType::kCar;
    car->SetTransform(LocalsearchV(0, 0, 0), VisMatrix3x3_cl());
    (*scene)->AddActor(car, false);
    EPointTarget far(LocalsearchV(5000, 0, 0));
    ERouterLocalSearch s(car, LocalsearchV(0, 0, 0), Heading(0), &far, 0);
    auto& open = const_cast<std::vector<SearchItem>&>(s.GetOpenList());
    const float h = 125.0f;
    auto dir = [](float a) { return LocalsearchV(std::cos(a), std::sin(a)); };
    // A quarter turn to the left: (1, 0) becomes (0, 1).
    auto perp = [](const VisVector_cl& v) { return LocalsearchV(-v.y, v.x); };
    // Brings a direction to a given length. The vector must not be zero, which holds for its one
    // use below.
    auto scaled = [](const VisVector_cl& v, float len) {
        return v * (len / std::sqrt(v.x * v.x + v.y * v.y));
    };
    auto mid = [](const VisVector_cl& a, const VisVector_cl& b) { return (a + b) * 0.5f; };
    const VisVector_cl P = LocalsearchV(0, 0);

    // Type and gear together name one item; the second list stays empty for a single curve.
    struct Golden {
        int type, gear;
        std::vector<VisVector_cl> first, second;
    };
    struct Case {
        VisVector_cl n;
        float arrival;
        std::vector<Golden> items;
        const char* what;
    };
    // Behind, arriving at 0.5 rad: reverse curve, and reverse past the node then forward.
    const VisVector_cl nb = LocalsearchV(-1000, -10);
    // About (-1109.7, -69.9). The car reverses past the node, then drives the last 125 forward so
    // that it arrives facing 0.5.
    const VisVector_cl past = nb - dir(0.5f) * h;
    // To the left and ahead, arriving at 2 rad (a change of over 0.6 pi).
    const VisVector_cl nt = LocalsearchV(500, 500);
    const float t2 = 2.0f;
    // The turning point: h ahead of the car and from there h across the arrival heading, which
    // gives about (238.7, 52.0).
    const VisVector_cl T = P + dir(0) * h - perp(dir(t2)) * h;
    // The direction in which the first curve reaches the turning point. T - u is (125, 0) again,
    // so the second curve leaves backward along the same line and the car doesn't have to jump to
    // a new heading.
    const VisVector_cl u = scaled(T - (P + dir(0) * h), h);
    // The turn of 2 rad is above 0.6 pi, about 1.885. That gives the single curves an extra point
    // to the side and replaces the turn beyond the node by one near the start.
    const Case cases[] = {
        {nb,
         0.5f,
         {{SearchItem::kOneCurve, 2, {P, P - dir(0) * h, nb + dir(0.5f) * h, nb}, {}},
          {SearchItem::kTwoCurves, 2, {P, P - dir(0) * h, nb, past}, {past, mid(past, nb), nb}}},
         "backward"},
        {nt,
         t2,
         {{SearchItem::kOneCurve,
           1,
           {P, P + dir(0) * h, P + dir(0) * h + perp(dir(0)) * h, nt - dir(t2) * h, nt},
           {}},
          {SearchItem::kOneCurve,
           2,
           {P, P - dir(0) * h, nt + dir(t2) * h + perp(dir(t2)) * h, nt + dir(t2) * h, nt},
           {}},
          {SearchItem::kTwoCurves, 1, {P, P + dir(0) * h, T}, {T, T - u, nt + dir(t2) * h, nt}}},
         "turning"},
    };
    for (const Case& c : cases) {
        open.clear();
        SearchNode from, to;
        to.mPosition = c.n;
        to.mHasArrivalHeading = true;
        to.mArrivalHeading = c.arrival;
        SearchPose pose;
        pose.mGear = 1;
        s.Connect(&from, &to, pose, 0, 1, 0.0f, false);
        // An unexpected extra item would be swept in each search, so the number is checked as well
        // as the points.
        ASSERT_EQ(open.size(), c.items.size()) << c.what;
        for (const Golden& g : c.items) {
            const SearchItem* item = nullptr;
            // The turning case has two single curves, one forward and one in reverse, so the type
            // alone wouldn't tell them apart.
            for (const SearchItem& i : open)
                if (i.mType == g.type && i.mGear == g.gear) item = &i;
            ASSERT_NE(item, nullptr) << c.what << " type " << g.type << " gear " << g.gear;
            const ECurve* curves[2] = {&item->mCurve1, &item->mCurve2};
            const std::vector<VisVector_cl>* points[2] = {&g.first, &g.second};
            for (int k = 0; k < 2; ++k) {
                if (points[k]->empty()) continue;
                ASSERT_EQ(curves[k]->GetDegree() + 1, int(points[k]->size()))
                    << c.what << " type " << g.type << " gear " << g.gear << " curve " << k;
                for (size_t i = 0; i < points[k]->size(); ++i) {
                    // The tolerance is a little wider than for the forward curves, as these points
                    // go through more steps of float arithmetic.
                    EXPECT_NEAR(curves[k]->mPoints[i].x, (*points[k])[i].x, 1e-2f)
                        << c.what << " type " << g.type << " gear " << g.gear << " curve " << k << " point "
                        << i;
                    EXPECT_NEAR(curves[k]->mPoints[i].y, (*points[k])[i].y, 1e-2f)
                        << c.what << " type " << g.type << " gear " << g.gear << " curve " << k << " point "
                        << i;
                }
            }
        }
    }
    open.clear();
}

} // namespace

namespace {

// Round a square the approach corner facing the start gets the next corner along the
// edge as a walked node; the turn at the corner is square, so the walked node is moved
// a full quarter of the manoeuvre length (80 / 4) off the edge, away from the block.
TEST_F(ApproachTest, TheNextCornerIsWalkedAndShiftedOffTheEdge) {
    EGenericObject* block = Block(LocalsearchV(500, 0), 100, 100);
    Start();
    ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(block);
    ASSERT_NE(shape, nullptr);
    const int32_t before = ERouterLocalSearch::GetLastNodeId();
    // One call makes both layers: the two corners seen from the start, and from each of them the
    // next corner along the edge.
    search->AddApproachPoints(item, shape);
    const float c = search->GetCornerClearance();
    const auto corners = CornerNodes(before);
    ASSERT_EQ(corners.size(), 2u);
    int walked = 0;
    for (const SearchNode* v : corners) {
        EXPECT_NEAR(v->mPosition.x, 400.0f - c, 0.01f) << "the corner itself stays";
        EXPECT_NEAR(std::fabs(v->mPosition.y), 100.0f + c, 0.01f);
        for (const SearchNode* w : Made(before)) {
            // A walk count of 1 and a link from this corner show that the node was made as its
            // continuation, and not from the other corner.
            if (w->mWalkCount != 1 || !v->mNeighbours.count(w->mId)) continue;
            ++walked;
            const int n = shape->GetOutline().GetPointCount();
            // The side decides the direction: up by one for false, down by one for true. Adding n
            // - 1 in place of subtracting 1 keeps the index from going below 0.
            EXPECT_EQ(w->mIndex, (v->mIndex + (v->mSide ? n - 1 : 1)) % n);
            EXPECT_EQ(w->mSide, v->mSide);
            EXPECT_EQ(w->mShape, shape);
            const VisVector_cl& corner = shape->GetOutline().GetPoint(w->mIndex);
            EXPECT_FLOAT_EQ(corner.x, 600.0f);
            // At x 600 + 29.07 = 629.07, past the far corner, and 100 + 29.07 + 20 = 149.07 from
            // the middle line. The extra 20 gives room to turn there without cutting the corner.
            EXPECT_NEAR(w->mPosition.x, 600.0f + c, 0.01f);
            EXPECT_NEAR(std::fabs(w->mPosition.y), 100.0f + c + 20.0f, 0.01f);
            // The product is positive when both have the same sign, so the way stays on one side
            // of the block and doesn't cross it.
            EXPECT_GT(w->mPosition.y * v->mPosition.y, 0.0f) << "on the same side";
            EXPECT_TRUE(w->mNeighbours.count(item.mTarget->mId)) << "and on to the target";
        }
    }
    EXPECT_EQ(walked, 2) << "one walked corner past each approach corner";
}

} // namespace

namespace {

// A street crossing between two basins. The water under its deck lies wholly below the
// deck: boats judge water in the ground plane and pass under, while a car's box on the
// deck touches none of it. Left out, the basins are cut apart; at the deck's height, the
// street is cut.
TEST_F(LocalSearchTest, ABoatPassesUnderABridgeThatACarCrosses) {
    // Boats and ships both have a cost of 1 here, so the ship used below finds it as open as a
    // boat would.
    ETerrainType* water = w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}, {ETerrainType::kShip, 1.0f}});
    // Both basins reach from y -500 to 500 and leave a strip 400 wide between x -200 and 200,
    // which is the street.
    const auto basin = [&](float x0, float x1) {
        EVirtualObject* v = w.Volume(
            {LocalsearchV(x0, -500), LocalsearchV(x1, -500), LocalsearchV(x1, 500), LocalsearchV(x0, 500)},
            300.0f, *water);
        EXPECT_TRUE(ERouteFinder::Get().AddVirtualObject(v));
        return v;
    };
    EVirtualObject* west = basin(-3000, -200);
    EVirtualObject* east = basin(200, 3000);

    enum Under { kNone, kBelowTheDeck, kAtTheDeck };
    struct Case {
        const char* what;
        Under under;
        bool boatPasses, carCrosses;
    };
    const Case cases[] = {
        {"no water under the street", kNone, false, true},
        {"water below the deck", kBelowTheDeck, true, true},
        {"water up through the deck", kAtTheDeck, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVirtualObject* under = nullptr;
        if (c.under != kNone) {
            // With a height of 200 the lower water ends at -50, under the street at 0. The other
            // one begins at 0 and stands in the car's way.
            const float z = c.under == kBelowTheDeck ? -250.0f : 0.0f;
            under = w.Volume({LocalsearchV(-200, -500, z), LocalsearchV(200, -500, z),
                              LocalsearchV(200, 500, z), LocalsearchV(-200, 500, z)},
                             200.0f, *water, u"underdeck");
            ASSERT_TRUE(ERouteFinder::Get().AddVirtualObject(under));
        }

        // Each case gets a new boat and a new car, and both are taken out again, so the two
        // searches don't meet each other's owners.
        auto* boat = new EVehicle();
        boat->mPrototype = BoxProto(100, 40, 30);
        boat->mTerrainClass = ETerrainType::kShip;
        boat->SetTransform(LocalsearchV(-1000, 0, 0), VisMatrix3x3_cl());
        (*scene)->AddActor(boat, false);
        EPointTarget across(LocalsearchV(1000, 0, 0));
        ERouterLocalSearch sail(boat, LocalsearchV(-1000, 0, 0), Heading(0), &across, 0);
        sail.Compute(routertest::kWholeSearch);
        ERouterPath path;
        bool reached = false;
        // Success alone doesn't prove a crossing, since a search that can't arrive also returns
        // the path to the nearest point. So the end must lie within 50 of the target.
        if (sail.GetPath(path) == ERouterSearch::kSuccess && path.GetNodeCount() > 0) {
            const VisVector_cl& end = path.GetNode(path.GetNodeCount() - 1).mPosition;
            reached = std::hypot(end.x - 1000.0f, end.y) < 50.0f;
        }
        EXPECT_EQ(reached, c.boatPasses) << "the boat into the other basin";
        (*scene)->RemoveActor(boat);

        auto* car = new EVehicle();
        car->mPrototype = BoxProto(100, 40, 30);
        car->mTerrainClass = ETerrainType::kCar;
        // The car faces +y, along the street, and starts 1000 south of the water, so it drives
        // straight on if the way is free.
        car->SetTransform(LocalsearchV(0, -1500, 0), Heading(VisMath_cl::kPi / 2));
        (*scene)->AddActor(car, false);
        EPointTarget over(LocalsearchV(0, 1500, 0));
        ERouterLocalSearch drive(car, LocalsearchV(0, -1500, 0), Heading(VisMath_cl::kPi / 2), &over, 0);
        drive.Compute(routertest::kWholeSearch);
        ERouterPath road;
        bool onTheDeck = drive.GetPath(road) == ERouterSearch::kSuccess && road.GetNodeCount() > 1;
        // The car has to stay on the street: a way round the outer ends of the basins, beyond x
        // 3000, would also arrive but isn't a crossing. The loop ends at the first point off the
        // street.
        for (float d = 0.0f; onTheDeck && d <= road.GetLength(); d += 50.0f) {
            VisVector_cl at;
            float heading = 0.0f;
            road.GetPositionAndDirectionAt(d, at, heading);
            onTheDeck = std::fabs(at.x) < 200.0f;
        }
        // As with the boat, the end is checked, because a path that stops before the water would
        // also keep between the two basins.
        if (onTheDeck) {
            const VisVector_cl& end = road.GetNode(road.GetNodeCount() - 1).mPosition;
            onTheDeck = std::fabs(end.y - 1500.0f) < 50.0f;
        }
        EXPECT_EQ(onTheDeck, c.carCrosses) << "the car over the street";
        (*scene)->RemoveActor(car);

        // Taken out before the next case, which needs different water under the street or none;
        // the two basins stay for all three.
        if (under) ERouteFinder::Get().RemoveVirtualObject(under);
    }
    ERouteFinder::Get().RemoveVirtualObject(west);
    ERouteFinder::Get().RemoveVirtualObject(east);
}

} // namespace
