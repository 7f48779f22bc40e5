/*
 * Tests the scene's square grid, which files actors by cell and keeps heights, flags, ambient bits
 * and visibility at its nodes. Heights come from a physics ray, replaced here by an analytic
 * surface chosen through gWorld, with gCasts counting how often the grid asks for it. The fixture
 * installs that ray before each test and takes it out afterwards, while floor triangles come from
 * a second replaceable source. Tests add actors, query or recompute, and compare with values
 * worked out by hand, mostly around the world origin at node (128, 128). The last ones cover the
 * map chunk, the save form, Reset and the fill stack.
 */
#include "Game/common/archive.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include "../shapes/shapetestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using shapetest::LastConsoleLine;
using shapetest::ReadFileBytes;
using shapetest::TempDir;
using shapetest::WidePath;
using shapetest::WriteFileBytes;

namespace {

constexpr int ScenegridW = ESceneGrid::W;

// ---- analytic test worlds behind the physics ray (metres in, metres out) ---------

enum class World { kNone, kFlat, kTilted, kParabola, kRaised };
// Shared state of the ray below, which is installed as a plain function pointer and so cannot
// reach the fixture's members. SetUp puts both back to their starting values.
World gWorld = World::kFlat;
int gCasts = 0;

// Surface height in world units at (x, y).
float WorldHeight(float x, float /*y*/) {
    switch (gWorld) {
        case World::kFlat: return 0.0f;
        case World::kTilted: return 0.5f * x + 100.0f;
        case World::kParabola: return x * x / 1000.0f;
        case World::kRaised: return 5.0f;
        default: return 0.0f;
    }
}

bool AnalyticRay(const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                 VisVector_cl& normal, float& distance) {
    // Counted before the miss is returned, so a ray that hits nothing is also a cast.
    ++gCasts;
    if (gWorld == World::kNone) return false;
    const float x = start.x * 50.0f, y = start.y * 50.0f;
    const float z = WorldHeight(x, y);
    point = VisVector_cl(start.x, start.y, z / 50.0f);
    // The plane z = 0.5 * x + 100 has the normal (-0.5, 0, 1) before normalizing. The parabola
    // reports straight up, which is enough because its cases compare heights only.
    normal = gWorld == World::kTilted ? VisVector_cl(-0.5f, 0, 1) : VisVector_cl(0, 0, 1);
    normal.Normalize();
    distance = start.z - point.z;
    (void)end;
    return true;
}

// Owns the grid and the actors of a test, with the analytic ray in place of the physics. Actors
// made by MakeActor are not yet in the grid; a test adds them itself.
class SceneGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        gWorld = World::kFlat;
        gCasts = 0;
        SetPhysicsRaycast(&AnalyticRay);
        grid = std::make_unique<ESceneGrid>();
        // The floor source is static and shared by all grids, so the one found here is put back in
        // TearDown after a test has set its own.
        installedFloors = ESceneGrid::GetFloorTriangleSource();
    }
    void TearDown() override {
        SetPhysicsRaycast(nullptr);
        ESceneGrid::SetFloorTriangleSource(installedFloors);
    }
    EFloorTriangleSource installedFloors = nullptr;
    // The box decides which cells the actor will occupy, so it is complete before any AddActor.
    // The z range defaults to 0..100, as most tests look at x and y only.
    Actor* MakeActor(uint32_t type, float x0, float y0, float x1, float y1, float z0 = 0, float z1 = 100) {
        actors.push_back(std::make_unique<Actor>(type));
        Actor* a = actors.back().get();
        a->ExtendBoundingBox(VisVector_cl(x0, y0, z0), VisVector_cl(x1, y1, z1));
        return a;
    }
    // Copies the list out of the grid, since the next query refills it.
    std::vector<Actor*> Results() const {
        return std::vector<Actor*>(grid->GetResults(), grid->GetResults() + grid->GetResultCount());
    }

    std::unique_ptr<ESceneGrid> grid;
    // Held through pointers, so an actor keeps its address when the vector grows; the grid is
    // handed raw pointers to them.
    std::vector<std::unique_ptr<Actor>> actors;
};

// World coordinate of a node's column or row. Nodes are 128 units apart and node 128 lies at 0, so
// Node(140) is 12 * 128 = 1536.
float Node(float index) {
    return ESceneGrid::NodeCoord(int(index));
}

// ---- registration and queries ----------------------------------------------------

TEST_F(SceneGridTest, RegistrationClampsToTheGrid) {
    struct Case {
        const char* name;
        float x0, x1;
        int minCol, maxCol;
    };
    // A column is (x + 16384) / 128 rounded down, cut to 0..255: x = 300 gives 130 and x = -16000
    // gives 3. A box wholly outside gets -1 in place of an edge cell. Huge values and not-a-number
    // must be sorted out as floats, because converting them to int is undefined.
    const Case cases[] = {
        {"inside", 0, 300, 128, 130},
        {"partly left of the world", -17000, -16000, 0, 3},
        {"partly right of the world", 16000, 17000, 253, 255},
        {"wholly left", -16700, -16600, -1, -1},
        {"wholly right", 16384, 17000, -1, -1},
        {"astronomically far", 1e20f, 2e20f, -1, -1},
        {"not a number", std::nanf(""), std::nanf(""), -1, -1},
    };
    for (const Case& c : cases) {
        Actor* a = MakeActor(kActorObject, c.x0, 0, c.x1, 10);
        grid->AddActor(a);
        EXPECT_EQ(a->mCellMinX, c.minCol) << c.name;
        EXPECT_EQ(a->mCellMaxX, c.maxCol) << c.name;
        if (c.minCol >= 0) {
            EXPECT_EQ(grid->GetCell(c.minCol, 128).Find(a) != nullptr, true) << c.name;
            EXPECT_EQ(grid->GetCell(c.maxCol, 128).Find(a) != nullptr, true) << c.name;
            // For the box that begins left of the world, the query is moved to -16300, a point
            // inside the first column.
            EXPECT_TRUE(grid->FindActorsInSquare(c.x0 < -16384 ? -16300 : c.x0, 5, 0, 1, kActorObject))
                << c.name;
        } else {
            EXPECT_EQ(a->mCellMinY, -1) << c.name;
        }
        // A forced removal reports true even for an actor that was never given a cell.
        EXPECT_TRUE(grid->RemoveActor(a, true)) << c.name;
        EXPECT_EQ(a->mCellMinX, -1) << c.name;
    }
    // A square larger than the world with every kind bit set finds nothing, so no case has left
    // its actor behind.
    EXPECT_FALSE(grid->FindActorsInSquare(0, 0, 0, 20000, 0xFFFFFFFFu));
}

TEST_F(SceneGridTest, QueriesListEachActorOnceAndFilterByKind) {
    // Spans the four cells around the node at (0, 0).
    Actor* big = MakeActor(kActorHouse, -50, -50, 50, 50);
    Actor* person = MakeActor(kActorPerson, 10, 10, 20, 20);
    Actor* far = MakeActor(kActorHouse, 5000, 5000, 5010, 5010);
    for (Actor* a : {big, person, far}) grid->AddActor(a);
    // Only the big house reaches below 0 in both directions; the person at 10..20 lies in cell
    // (128, 128) alone.
    EXPECT_EQ(grid->GetCell(127, 127).GetCount(), 1);

    ASSERT_TRUE(grid->FindActorsInSquare(0, 0, 0, 100, kActorHouse | kActorPerson));
    // The house sits in four of the visited cells and must still appear once.
    EXPECT_EQ(Results(), (std::vector<Actor*>{big, person}));
    ASSERT_TRUE(grid->FindActorsInSquare(0, 0, 0, 100, kActorHouse));
    EXPECT_EQ(Results(), (std::vector<Actor*>{big}));
    EXPECT_FALSE(grid->FindActorsInSquare(0, 0, 0, 100, kActorVehicle));
    EXPECT_EQ(grid->GetResultCount(), 0);
    // A rectangle covers x .. x + width - 1.
    EXPECT_TRUE(grid->FindActorsInRect(4992, 4992, 1, 1, kActorHouse));
    // Matching goes by cell, not by box. From 4864 a width of 128 ends at 4991, the last unit of
    // column 166, while the house is filed in column 167. One unit more reaches 4992 and finds it.
    EXPECT_FALSE(grid->FindActorsInRect(4864, 4864, 128, 128, kActorHouse));
    EXPECT_TRUE(grid->FindActorsInRect(4864, 4864, 129, 129, kActorHouse));

    EXPECT_TRUE(grid->FindFirstActorInSquare(0, 0, 0, 1, kActorPerson));
    EXPECT_FALSE(grid->FindFirstActorInSquare(5005, 5005, 0, 1, kActorPerson));

    // Near an actor: never the actor itself.
    ASSERT_TRUE(grid->FindActorsNearActor(big, 0, kActorHouse | kActorPerson));
    EXPECT_EQ(Results(), (std::vector<Actor*>{person}));
    EXPECT_FALSE(grid->FindActorsNearActor(person, 0, kActorPerson));
    EXPECT_FALSE(grid->FindActorsNearActor(nullptr, 0, kActorPerson));
    // The margin widens the box: 'far' is 4950 units away.
    EXPECT_FALSE(grid->FindActorsNearActor(big, 4800, kActorHouse));
    // The box edge 50 plus 5000 gives 5050, which is in column 167 with the far house. With 4800
    // it ends at 4850, in column 165.
    ASSERT_TRUE(grid->FindActorsNearActor(big, 5000, kActorHouse));
    EXPECT_EQ(Results(), (std::vector<Actor*>{far}));
    // One query adds exactly one to the counter, however many cells it visits.
    const int counter = grid->GetQueryCounter();
    grid->FindActorsInSquare(0, 0, 0, 10, kActorHouse);
    EXPECT_EQ(grid->GetQueryCounter(), counter + 1);
}

TEST_F(SceneGridTest, ResultListGrowsBeyondItsFirstCapacity) {
    EXPECT_EQ(grid->GetResultCapacity(), 512);
    // All 600 actors share one cell, so a single query overruns the 512 entries. Those already
    // found must survive the growth in their order.
    for (int i = 0; i < 600; ++i) grid->AddActor(MakeActor(kActorPerson, 10, 10, 20, 20));
    ASSERT_TRUE(grid->FindActorsInSquare(15, 15, 0, 1, kActorPerson));
    EXPECT_EQ(grid->GetResultCount(), 600);
    EXPECT_EQ(grid->GetResultCapacity(), 769);
    for (int i = 0; i < 600; ++i) EXPECT_EQ(grid->GetResult(i), actors[size_t(i)].get());
}

TEST_F(SceneGridTest, RemovingAndReRegistering) {
    Actor* a = MakeActor(kActorObject, 10, 10, 20, 20);
    grid->AddActor(a);
    // The box did not change its cells: kept.
    EXPECT_FALSE(grid->RemoveActor(a, false));
    EXPECT_TRUE(grid->FindActorsInSquare(15, 15, 0, 1, kActorObject));
    // Moved into other cells: removed, then re-registered by the caller.
    a->mBoxMin += VisVector_cl(1000, 0, 0);
    a->mBoxMax += VisVector_cl(1000, 0, 0);
    // The move from x 10..20 to 1010..1020 changes the column from 128 to 135. True tells the
    // caller that the actor is out of the grid and has to be added again.
    EXPECT_TRUE(grid->RemoveActor(a, false));
    EXPECT_FALSE(grid->FindActorsInSquare(15, 15, 0, 1, kActorObject));
    EXPECT_EQ(a->mCellMinX, -1);
    grid->AddActor(a);
    EXPECT_TRUE(grid->FindActorsInSquare(1015, 15, 0, 1, kActorObject));
    // Forced: always removed; a second removal finds nothing to do.
    EXPECT_TRUE(grid->RemoveActor(a, true));
    EXPECT_TRUE(grid->RemoveActor(a, true));
    EXPECT_FALSE(grid->FindActorsInSquare(1015, 15, 0, 1, kActorObject));
}

// ---- heights ---------------------------------------------------------------------

TEST_F(SceneGridTest, SurfaceHeightsFromNodeCasts) {
    struct Case {
        const char* name;
        World world;
        float x, y, expect;
    };
    // Nodes 5 and 6 lie at -15744 and -15616, far out, where the parabola is steep and large.
    const float n5 = Node(5), n6 = Node(6);
    // At the midpoint -15680 a cast would give 245862.4, while the mean of the two nodes is
    // 245866.5. The tolerance there is about 2.5, so the case tells the two apart. A miss inside
    // the world reads 0, a point outside reads -780, and x = 16384 already counts as outside.
    const Case cases[] = {
        {"flat", World::kFlat, 1234.5f, -777.25f, 0.0f},
        {"tilted at a node", World::kTilted, n5, Node(9), 0.5f * n5 + 100},
        {"tilted between nodes", World::kTilted, 1000.3f, 52.7f, 0.5f * 1000.3f + 100},
        {"parabola at a node", World::kParabola, n5, 0, n5 * n5 / 1000},
        // Between nodes the height is interpolated, not cast.
        {"parabola halfway", World::kParabola, (n5 + n6) / 2, 64, (n5 * n5 + n6 * n6) / 2000},
        {"nothing hit", World::kNone, 100, 100, 0.0f},
        {"right world edge", World::kFlat, 16384, 0, -780.0f},
        {"top world edge", World::kFlat, 0, 16384, -780.0f},
        {"far left", World::kFlat, -16600, 0, -780.0f},
        {"astronomically far", World::kFlat, 1e30f, -1e30f, -780.0f},
        {"not a number", World::kFlat, std::nanf(""), 0, -780.0f},
    };
    for (const Case& c : cases) {
        // Nodes keep the heights they were cast with, so each case needs a new grid or it would
        // read the surface of the case before.
        grid = std::make_unique<ESceneGrid>();
        gWorld = c.world;
        // The tolerance grows with the expected value, as float rounding does, and keeps a small
        // fixed part for heights near 0.
        EXPECT_NEAR(grid->GetSurfaceHeight(c.x, c.y), c.expect, std::fabs(c.expect) * 1e-5f + 1e-3f)
            << c.name;
    }
}

TEST_F(SceneGridTest, OnlyStaleCornersAreCast) {
    gWorld = World::kTilted;
    gCasts = 0;
    grid->GetSurfaceHeight(100, 100);
    // One cast for each corner of the cell that holds the point.
    EXPECT_EQ(gCasts, 4);
    grid->GetSurfaceHeight(110, 120); // same cell, fresh corners
    grid->GetObstacleHeight(110, 120);
    EXPECT_EQ(gCasts, 4);
    grid->GetSurfaceHeight(100 + 128,
                           100); // the neighbour shares two nodes, but any stale corner recasts all four
    EXPECT_EQ(gCasts, 8);
    const ESceneGrid::Node& node = grid->GetNodeAt(100, 100);
    // (-0.5, 0, 1) has the length sqrt(1.25), so this is the normalized normal of the tilted
    // plane. Reading the node also shows that its stale flag is gone after the cast.
    EXPECT_NEAR(node.normal.x, -0.5f / std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(node.normal.z, 1.0f / std::sqrt(1.25f), 1e-5f);
    EXPECT_FALSE(node.flags & ESceneGrid::kStale);

    // Invalidated nodes are cast again on the next read.
    EXPECT_TRUE(grid->InvalidateHeights(100, 100, 0, 10));
    // The square 90..110 lies within one cell, whose four corners are now stale. The surface is
    // swapped before the read, so 5 can only come from a new cast, and the total rises from 8 to
    // 12.
    gWorld = World::kRaised;
    EXPECT_NEAR(grid->GetSurfaceHeight(100, 100), 5.0f, 1e-4f);
    EXPECT_EQ(gCasts, 12);
    // A square wholly outside the world has no nodes to invalidate and reports false.
    EXPECT_FALSE(grid->InvalidateHeights(20000, 0, 0, 10));
}

TEST_F(SceneGridTest, RecomputeHeightsCastsEveryNodeOnce) {
    gWorld = World::kTilted;
    grid->RecomputeHeights();
    // There is one node more than cells on each side: 257 * 257 = 66049 casts.
    EXPECT_EQ(gCasts, (ScenegridW + 1) * (ScenegridW + 1));
    gCasts = 0;
    // With every node fresh, reads near either end of the world interpolate without casting.
    EXPECT_NEAR(grid->GetSurfaceHeight(-3000.5f, 77), 0.5f * -3000.5f + 100, 1e-2f);
    EXPECT_NEAR(grid->GetSurfaceHeight(16000, 16000), 0.5f * 16000 + 100, 1e-2f);
    EXPECT_EQ(gCasts, 0);

    gWorld = World::kRaised;
    grid->RecomputeHeightsInCells(10, 20, 11, 22); // nodes 10..11 x 20..22
    EXPECT_EQ(gCasts, 6);
    EXPECT_NEAR(grid->GetNode(11, 22).surfaceHeight, 5.0f, 1e-4f);
    // Column 12 is outside the range and keeps its height from the tilted world, so the two
    // surfaces now stand side by side.
    EXPECT_NEAR(grid->GetNode(12, 22).surfaceHeight, 0.5f * Node(12) + 100, 1e-2f);
    gCasts = 0;
    // Unlike the call by cells, which took its limits as nodes, the square also covers the far
    // corners of its last cells: 3 * 3 nodes.
    grid->RecomputeHeightsInSquare(0, 0, 0, 10); // cells 127..128: nodes 127..129 both ways
    EXPECT_EQ(gCasts, 9);
    EXPECT_NEAR(grid->GetSurfaceHeight(0, 0), 5.0f, 1e-4f);
}

TEST_F(SceneGridTest, OutsideTheGrid) {
    // Outside the world the caller still gets a usable node, with an upward normal and the height
    // -780.
    const ESceneGrid::Node& node = grid->GetNodeAt(-20000, 0);
    EXPECT_EQ(node.normal, VisVector_cl(0, 0, 1));
    EXPECT_EQ(node.surfaceHeight, -780.0f);
    EXPECT_EQ(grid->GetNodeFlags(20000, 0), 0);
    // Looking at the flags does not cast, so the node stays stale and the count below stays 0.
    EXPECT_EQ(grid->GetNodeFlags(0, 0), ESceneGrid::kStale); // a fresh node is stale
    EXPECT_EQ(grid->GetObstacleHeight(30000, 0), -780.0f);
    EXPECT_EQ(gCasts, 0);
}

// Makes a level rectangular liquid. The outline decides which nodes are covered and the box which
// cells are searched, so both get the same corners. The raise argument decides whether the liquid
// lifts the ground heights.
std::unique_ptr<ELiquid> MakeLiquid(float x0, float y0, float x1, float y1, float z, bool raise) {
    auto liquid = std::make_unique<ELiquid>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        liquid->mPoints.AddPoint(x, y, z, false);
    liquid->ExtendBoundingBox(VisVector_cl(x0, y0, z), VisVector_cl(x1, y1, z));
    liquid->mUpdateHeight = raise;
    return liquid;
}

TEST_F(SceneGridTest, LiquidsRaiseTheGroundAndRemovalCastsAgain) {
    // Casts every node in the flat world first. The checks below rely on untouched nodes reading
    // 0, not the -780 of a node that was never cast.
    grid->RecomputeHeightsInCells(0, 0, ScenegridW, ScenegridW);
    // Nodes 128..130 (x 0, 128, 256) lie inside; the outline starts at -10.
    auto lake = MakeLiquid(-10, -10, 300, 300, 50, true);
    grid->AddActor(lake.get());
    // The ground is raised to 10 above the liquid's level: 50 + 10.
    EXPECT_EQ(grid->GetNode(128, 128).surfaceHeight, 60.0f);
    EXPECT_EQ(grid->GetNode(130, 130).surfaceHeight, 60.0f);
    EXPECT_EQ(grid->GetNode(127, 127).surfaceHeight, 0.0f); // its lower-left node is outside
    EXPECT_FLOAT_EQ(grid->GetSurfaceHeight(64, 64), 60.0f);
    // Only cells whose lower-left node lies inside list the liquid.
    EXPECT_EQ(grid->GetCell(128, 128).GetCount(), 1);
    EXPECT_EQ(grid->GetCell(127, 128).GetCount(), 0);
    // Raising never lowers: a second, lower liquid changes nothing.
    auto puddle = MakeLiquid(-10, -10, 100, 100, 20, true);
    // The puddle would raise the ground to 20 + 10 = 30, which is below the 60 already there.
    grid->AddActor(puddle.get());
    EXPECT_EQ(grid->GetNode(128, 128).surfaceHeight, 60.0f);

    // Removal casts again (the world has changed meanwhile), it does not undo the raise.
    gWorld = World::kRaised;
    grid->RemoveActor(lake.get(), true);
    EXPECT_NEAR(grid->GetNode(128, 128).surfaceHeight, 5.0f, 1e-4f);
    EXPECT_NEAR(grid->GetNode(130, 130).surfaceHeight, 5.0f, 1e-4f);
    EXPECT_EQ(grid->GetNode(131, 131).surfaceHeight, 0.0f); // never covered: not cast

    auto calm = MakeLiquid(-10, -10, 300, 300, 50, false);
    // A liquid that does not raise the ground is still listed in its cells; only the heights stay
    // as they were.
    grid->AddActor(calm.get());
    EXPECT_NEAR(grid->GetNode(129, 129).surfaceHeight, 5.0f, 1e-4f);
    EXPECT_EQ(grid->GetCell(129, 129).GetCount(), 1);
}

// Makes a rectangular virtual object whose outline lies at z. The box takes its top from mHeight
// as it is at this moment, so a later change of mHeight does not move the box.
std::unique_ptr<EVirtualObject> MakeArea(float x0, float y0, float x1, float y1, float z) {
    auto vo = std::make_unique<EVirtualObject>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        vo->mPolygon.AddPoint(x, y, z, false);
    vo->ExtendBoundingBox(VisVector_cl(x0, y0, z), VisVector_cl(x1, y1, z + vo->mHeight));
    return vo;
}

TEST_F(SceneGridTest, VirtualFloorsRaiseObstacleHeights) {
    // Nodes at x = 0, 128, ... 2048 lie inside; their distance from the edge x = -10 grows.
    auto floor = MakeArea(-10, -10, 4000, 4000, 20);
    // Height and terrain factor are set before AddActor, because the grid works out the obstacle
    // heights while adding.
    floor->mHeight = 300;
    floor->mTerrainType.SetFactor(ETerrainType::kVirtualFloor, 1.0f);
    grid->RecomputeHeightsInCells(0, 0, ScenegridW, ScenegridW);
    grid->AddActor(floor.get());
    struct Case {
        int col, row;
        float obstacle;
    };
    // The obstacle starts at the area's z and climbs with the distance to the nearest edge,
    // reaching its full height after 1000 units. At 138 units that is 20 + 41.4 = 61.4; at 1546
    // the climb has long stopped at 300. Uncovered nodes hold -1e30 for no obstacle.
    const Case cases[] = {
        {128, 128, 20 + 10 * 300.0f / 1000},  // 10 from the edge
        {129, 136, 20 + 138 * 300.0f / 1000}, // 138 from the left edge
        {140, 140, 20 + 300},                 // 1546 from the edge: full height
        {127, 140, -1e30f},                   // outside
    };
    for (const Case& c : cases)
        EXPECT_NEAR(grid->GetNode(c.col, c.row).obstacleHeight, c.obstacle, 1e-3f) << c.col << " " << c.row;
    EXPECT_NEAR(grid->GetObstacleHeight(Node(140), Node(140)), 320.0f, 1e-3f);
    // The top height takes the obstacle's 320 over the surface's 0, while the surface height
    // itself is not touched by the floor.
    EXPECT_NEAR(grid->GetTopHeight(VisVector_cl(Node(140), Node(140), 0)), 320.0f, 1e-3f);
    EXPECT_NEAR(grid->GetSurfaceHeight(Node(140), Node(140)), 0.0f, 1e-3f);

    // A longer ramp through the configuration variable.
    BLVariable* ramp = GetVariableManager()->Find("q4_smooth_Camfloor_dist");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetFloat(), 1000.0f);
    ramp->SetFloat(3000.0f);
    // The ramp length is read when the area is added, so the floor is taken out and added again
    // under the new value.
    grid->RemoveActor(floor.get(), true);
    EXPECT_EQ(grid->GetNode(140, 140).obstacleHeight, -1e30f);
    grid->AddActor(floor.get());
    // Put back at once, as the variable is shared by the whole process. The node read next keeps
    // the longer ramp: 20 + 154.6 = 174.6.
    ramp->SetFloat(1000.0f);
    EXPECT_NEAR(grid->GetNode(140, 140).obstacleHeight, 20 + 1546 * 300.0f / 3000, 1e-2f);

    // Not a virtual floor: no obstacle.
    auto plain = MakeArea(-10, -10, 4000, 4000, 20);
    grid->RemoveActor(floor.get(), true);
    // This area has the same outline but no virtual floor factor, so being a virtual object is not
    // enough to raise an obstacle.
    grid->AddActor(plain.get());
    EXPECT_EQ(grid->GetNode(140, 140).obstacleHeight, -1e30f);
}

TEST_F(SceneGridTest, FootprintAndDustFlagsFollowTheArea) {
    auto area = MakeArea(-10, -10, 300, 300, 0);
    area->mFootPrint = true;
    area->mDustEffects = true;
    grid->AddActor(area.get());
    const uint8_t both = ESceneGrid::kFootprint | ESceneGrid::kDust;
    EXPECT_EQ(grid->GetNodeFlags(0, 0) & both, both);
    // The point -100 lies in column 127, whose node at -128 is outside the outline.
    EXPECT_EQ(grid->GetNodeFlags(-100, 0) & both, 0);
    grid->RemoveActor(area.get(), true);
    EXPECT_EQ(grid->GetNodeFlags(0, 0) & both, 0);
    EXPECT_TRUE(grid->GetNodeFlags(0, 0) & ESceneGrid::kStale); // other flags stay
}

TEST_F(SceneGridTest, WaterAreas) {
    auto lake = MakeArea(-10, -10, 300, 300, 0);
    lake->mTerrainType.SetFactor(ETerrainType::kBoat, 1.0f);
    ASSERT_TRUE(lake->IsWater());
    grid->AddActor(lake.get());
    EXPECT_EQ(grid->GetWaterState(64, 64, 0), 0); // flags not marked yet
    // Adding a water area files it without marking the nodes; the water state stays 0 until this
    // call.
    grid->MarkWaterFlags();
    EXPECT_TRUE(grid->GetNodeFlags(0, 0) & ESceneGrid::kWater);
    struct Case {
        float x, y, r;
        int state;
    };
    // State 1 is water throughout, 2 is mixed and 0 is none. A reach of 100 around 64 starts at
    // -36 and so touches column 127, which is dry.
    const Case cases[] = {{64, 64, 0, 1}, {64, 64, 100, 2}, {-500, -500, 0, 0}, {20000, 0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(grid->GetWaterState(c.x, c.y, c.r), c.state) << c.x << " " << c.r;
    // The last argument leaves the height out of the test, so z = 5000 passes here and fails two
    // lines on.
    EXPECT_TRUE(grid->IsInsideVirtualObject(64, 64, 5000, true));
    EXPECT_TRUE(grid->IsInsideVirtualObject(64, 64, 100, false));
    EXPECT_FALSE(grid->IsInsideVirtualObject(64, 64, 5000, false)); // above the area
    EXPECT_FALSE(grid->IsTestingVirtualObjects());

    // A cell holding two actors reads as mixed.
    grid->AddActor(MakeActor(kActorPerson, 60, 60, 70, 70));
    EXPECT_EQ(grid->GetWaterState(64, 64, 0), 2);

    // The stored flags do not follow the terrain factor by themselves; the refresh clears those
    // the area no longer supports.
    lake->mTerrainType.SetFactor(ETerrainType::kBoat, 0.0f);
    grid->RefreshWaterFlags();
    EXPECT_FALSE(grid->GetNodeFlags(0, 0) & ESceneGrid::kWater);
}

// ---- floors ----------------------------------------------------------------------

std::vector<VisVector_cl> gFloorCorners;
// Hands the same corners to any actor, three to a triangle, and reports false when there are none.
bool FloorSource(Actor*, std::vector<VisVector_cl>& corners) {
    corners = gFloorCorners;
    return !corners.empty();
}

TEST_F(SceneGridTest, FloorTrianglesOfObjects) {
    ESceneGrid::SetFloorTriangleSource(&FloorSource);
    // Height of an equilateral triangle with sides of 1000 units. Its equal angles of 60 degrees
    // make the enlarged corners easy to work out.
    const float h = 500 * std::sqrt(3.0f);
    gFloorCorners = {
        // A level equilateral floor at z 200 (clockwise seen from above) ...
        {0, 0, 200},
        {500, h, 200},
        {1000, 0, 200},
        // ... and a wall, which is left out.
        {0, 0, 0},
        {1000, 0, 0},
        {1000, 0, 300},
    };
    Actor* house = MakeActor(kActorOpenHouse, 0, 0, 1000, 1000, 0, 300);
    grid->AddActor(house);
    const auto tris = grid->GetFloorTriangles(house);
    ASSERT_EQ(tris.size(), 1u);
    // Enlarged by 2.5 along each corner's bisector.
    EXPECT_NEAR(tris[0].p[0].x, -2.5f * std::sqrt(0.75f), 1e-3f);
    // The bisector at the first corner runs at 30 degrees, so 2.5 units outwards along it are 2.5
    // * 0.866 = 2.17 in x and 2.5 * 0.5 = 1.25 in y.
    EXPECT_NEAR(tris[0].p[0].y, -1.25f, 1e-3f);

    grid->RecomputeHeightsInCells(0, 0, ScenegridW, ScenegridW);
    struct Case {
        float x, y, z;
        float floor;
    };
    // A floor counts only when it is at or below the given z, so a point at 199 misses the one at
    // 200. The lower edge has moved from y = 0 to -1.25, which puts y = -1 inside.
    const Case cases[] = {
        {500, 300, 1000, 200},     // above the floor
        {500, 300, 199, -1e30f},   // below it: not found
        {1500, 300, 1000, -1e30f}, // beside it
        {500, -1.0f, 1000, 200},   // in the enlarged margin
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->GetRegisteredFloorHeight(c.x, c.y, c.z), c.floor) << c.x << " " << c.y << " " << c.z;
    // A corner lies on two edges: edges count as inside.
    const VisVector_cl corner = tris[0].p[2];
    EXPECT_EQ(grid->GetRegisteredFloorHeight(corner.x, corner.y, 1000), 200.0f);
    // The enlarged right corner is the outermost point in x, so a hundredth of a unit further is
    // already outside.
    EXPECT_EQ(grid->GetRegisteredFloorHeight(corner.x + 0.01f, corner.y, 1000), -1e30f);
    EXPECT_EQ(grid->GetFloorHeight(VisVector_cl(500, 300, 1000)), 200.0f);
    // From z = 100 the floor at 200 is overhead, so the height falls back to the flat ground at 0.
    EXPECT_EQ(grid->GetFloorHeight(VisVector_cl(500, 300, 100)), 0.0f);

    // Registered once; removal takes the triangles out.
    grid->RemoveActor(house, true);
    EXPECT_FALSE(grid->HasFloors(house));
    EXPECT_EQ(grid->GetRegisteredFloorHeight(500, 300, 1000), -1e30f);
    // Persons never carry floors.
    Actor* person = MakeActor(kActorPerson, 0, 0, 10, 10);
    // The source would give triangles for this actor as well, so it is the grid that leaves
    // persons out.
    grid->AddActor(person);
    EXPECT_FALSE(grid->HasFloors(person));
}

// ---- ambient masks and the visible area ------------------------------------------

TEST_F(SceneGridTest, AmbientMasksOfPolygons) {
    EPolygon area;
    for (auto [x, y] : {std::pair{-10.0f, -10.0f}, {300.0f, -10.0f}, {300.0f, 300.0f}, {-10.0f, 300.0f}})
        area.AddPoint(x, y, 0, false);
    grid->AddAmbientPolygon(area, 0x5);
    // The outline from -10 to 300 covers nodes 128..130, at 0, 128 and 256, and neither neighbour.
    EXPECT_EQ(grid->GetAmbientBits(128, 128), 0x5u);
    EXPECT_EQ(grid->GetAmbientBits(130, 130), 0x5u);
    EXPECT_EQ(grid->GetAmbientBits(127, 128), 0u);
    EXPECT_EQ(grid->GetAmbientBits(131, 128), 0u);
    grid->AddAmbientPolygon(area, 0x8);
    grid->RemoveAmbientPolygon(area, 0x1);
    // Masks are joined and cleared bit by bit: 0x5 with 0x8 is 0xD, and without 0x1 it is 0xC.
    EXPECT_EQ(grid->GetAmbientBits(129, 129), 0xCu);
    grid->ClearAmbientBits();
    EXPECT_EQ(grid->GetAmbientBits(129, 129), 0u);
}

TEST_F(SceneGridTest, VisibleArea) {
    const VisVector_cl a(-1000, -1000, 0), b(1000, -1000, 0), c(1000, 1000, 0), d(-1000, 1000, 0);
    // A nonzero result means the area was worked out anew. Zero means the corners were close
    // enough to the last ones to keep it, as in the shifted call below.
    EXPECT_NE(grid->SetVisibleArea(a, b, c, d), 0);
    EXPECT_EQ(grid->SetVisibleArea(a, b, c, d), 0);
    EXPECT_EQ(grid->SetVisibleArea(a + VisVector_cl(100, 0, 0), b, c, d), 0); // within 128 units
    struct Case {
        float x, y;
        bool visible;
    };
    const Case cases[] = {
        {0, 0, true}, {-700, 700, true}, {700, -700, true}, {3000, 0, false}, {0, -3000, false}};
    for (const Case& k : cases)
        EXPECT_EQ(grid->IsVisibleAt(VisVector_cl(k.x, k.y, 0)), k.visible) << k.x << " " << k.y;

    Actor* inView = MakeActor(kActorPerson, 10, 10, 20, 20);
    Actor* outOfView = MakeActor(kActorPerson, 5000, 5000, 5010, 5010);
    Actor* fire = MakeActor(kActorFireObject, 200, 200, 210, 210);
    fire->mBurning = true;
    // The burning object is in view but of another kind, so the search for persons must pass it
    // over and CountVisible must find it.
    for (Actor* x : {inView, outOfView, fire}) grid->AddActor(x);
    ASSERT_TRUE(grid->FindVisibleActors(kActorPerson));
    EXPECT_EQ(Results(), (std::vector<Actor*>{inView}));

    EPolygon area;
    for (auto [x, y] : {std::pair{-10.0f, -10.0f}, {300.0f, -10.0f}, {300.0f, 300.0f}, {-10.0f, 300.0f}})
        area.AddPoint(x, y, 0, false);
    grid->AddAmbientPolygon(area, 0x2);
    // One counter for each of the 32 ambient bits. The mask 0x2 is bit 1, set on 3 * 3 nodes in
    // view, so counts[1] is 9.
    int counts[32] = {};
    int visible = 0, burning = 0;
    grid->CountVisible(counts, visible, burning);
    EXPECT_GT(visible, 15 * 15);
    EXPECT_EQ(burning, 1);
    EXPECT_EQ(counts[1], 9);
    EXPECT_EQ(counts[0], 0);

    // Moving away clears the old area.
    const VisVector_cl far(8000, 8000, 0);
    // The whole quad moves by 8000 units in x and y, well past the 128 that would be ignored.
    EXPECT_NE(grid->SetVisibleArea(a + far, b + far, c + far, d + far), 0);
    EXPECT_FALSE(grid->IsVisibleAt(VisVector_cl(0, 0, 0)));
    EXPECT_TRUE(grid->IsVisibleAt(VisVector_cl(8000, 8000, 0)));
    // A point outside the world reads the nearest edge node.
    EXPECT_FALSE(grid->IsVisibleAt(VisVector_cl(-30000, 0, 0)));
}

// ---- stored forms ----------------------------------------------------------------

TEST_F(SceneGridTest, MapChunkBytesAndRefusals) {
    TempDir dir;
    const std::string path = dir.File("grid.bin");
    // The first and last entries are marked, so a shift or a short write at either end would show.
    grid->GetAreas()[0] = 7;
    grid->GetAreas()[ScenegridW * ScenegridW - 1] = 9;
    {
        BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_WRITE);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(grid->WriteMapChunk(f));
        BLFileSystem::Close(&f);
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), size_t(8 + ScenegridW * ScenegridW));
    // The header is two little-endian 32-bit numbers, a version of 256 and a width of 256; the
    // areas follow at once with the 7.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9),
              (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 7}));
    EXPECT_EQ(bytes.back(), 9);

    // Writes the bytes over the same file and reads them into the target, closing the file
    // whatever the result so that the next case can replace it.
    auto read = [&](const std::vector<uint8_t>& content, ESceneGrid& target) {
        WriteFileBytes(path, content);
        BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_READ);
        const bool ok = target.ReadMapChunk(f);
        BLFileSystem::Close(&f);
        return ok;
    };
    ESceneGrid back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back.GetAreas()[0], 7);
    EXPECT_EQ(back.GetAreas()[ScenegridW * ScenegridW - 1], 9);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
    };
    ByteBuilder v257, narrow, cut;
    v257.U32(257).U32(256);
    narrow.U32(256).U32(128);
    cut.U32(256).U32(256).U8(1).U8(2);
    // The bodies have the full length their width calls for, so the header alone is the reason for
    // refusal.
    v257.bytes.resize(8 + ScenegridW * ScenegridW, 3);
    narrow.bytes.resize(8 + 128 * 128, 3);
    const Case cases[] = {
        {"newer version", v257.bytes, "?Invalid grid version."},
        {"other width", narrow.bytes, "?Invalid grid size."},
        {"cut short", cut.bytes, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(read(c.bytes, back)) << c.name;
        if (c.text) {
            EXPECT_EQ(LastConsoleLine(), c.text) << c.name;
        }
        // The cut chunk carries 1 and 2 as its first areas. Finding 7 and 0 still in place shows
        // that a partial read does not reach the grid.
        EXPECT_EQ(back.GetAreas()[0], 7) << c.name; // unchanged
        EXPECT_EQ(back.GetAreas()[1], 0) << c.name;
    }
}

TEST_F(SceneGridTest, SaveFormRoundTripAndWrongWidth) {
    TempDir dir;
    const std::string path = dir.File("grid.sav");
    grid->GetAreas()[5] = 42;
    // Two queries bring the counter to 2, so that the 0 found in the saved form below means
    // something.
    grid->FindActorsInSquare(0, 0, 0, 10, 1);
    grid->FindActorsInSquare(0, 0, 0, 10, 1);
    {
        // The archive ends with this block, before the file's bytes are read back.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(grid->SerializeTo(out));
    }
    // Flag byte, empty header, int ScenegridW, blob (length + bytes), int counter.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), size_t(1 + 4 + 4 + 4 + ScenegridW * ScenegridW + 4));
    ByteBuilder head;
    head.U8(0).I32(0).I32(ScenegridW).I32(ScenegridW * ScenegridW);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13), head.bytes);
    // The count of the two queries is the running grid's own: the form carries 0.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ESceneGrid back;
        // The three queries made before loading must still be counted afterwards, so the stored 0
        // does not replace the counter.
        for (int i = 0; i < 3; ++i) back.FindActorsInSquare(0, 0, 0, 10, 1);
        ASSERT_TRUE(back.SerializeFrom(in));
        EXPECT_EQ(back.GetAreas()[5], 42);
        EXPECT_EQ(back.GetQueryCounter(), 3) << "it goes on from the queries made while the game is read";
    }
    ByteBuilder wrong;
    // A width of 128 where the grid has 256 is refused, and the message names the width found.
    wrong.U8(0).I32(0).I32(128).I32(4).U32(0);
    WriteFileBytes(path, wrong.bytes);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ESceneGrid back;
    EXPECT_FALSE(back.SerializeFrom(in));
    EXPECT_EQ(LastConsoleLine(), "?Invalid grid size: 128");
}

TEST_F(SceneGridTest, ResetEmptiesEverything) {
    Actor* a = MakeActor(kActorObject, 0, 0, 10, 10);
    grid->AddActor(a);
    grid->GetAreas()[3] = 1;
    // Makes the node at (128, 128) fresh, so that the stale flag and the -780 checked after Reset
    // are its work.
    grid->RecomputeHeightsInCells(120, 120, 130, 130);
    EPolygon area;
    for (auto [x, y] : {std::pair{-10.0f, -10.0f}, {300.0f, -10.0f}, {300.0f, 300.0f}})
        area.AddPoint(x, y, 0, false);
    grid->AddAmbientPolygon(area, 1);
    grid->SetVisibleArea(VisVector_cl(-500, -500, 0), VisVector_cl(500, -500, 0), VisVector_cl(500, 500, 0),
                         VisVector_cl(-500, 500, 0));
    EXPECT_TRUE(grid->PushFill(5));
    grid->Reset();
    // Must stay the only query between Reset and the counter check, which expects exactly 1.
    EXPECT_FALSE(grid->FindActorsInSquare(5, 5, 0, 10, kActorObject));
    EXPECT_EQ(grid->GetQueryCounter(), 1); // the query above
    EXPECT_EQ(grid->GetAreas()[3], 0);
    EXPECT_EQ(grid->GetAmbientBits(128, 128), 0u);
    EXPECT_EQ(grid->GetNodeFlags(0, 0), ESceneGrid::kStale);
    // GetNode reads the stored value without casting, so the reset height is visible here.
    EXPECT_EQ(grid->GetNode(128, 128).surfaceHeight, -780.0f);
    EXPECT_EQ(grid->GetVisibleQuadPoint(2), kUnsetPosition);
    int value = 0;
    EXPECT_FALSE(grid->PopFill(value));
}

TEST_F(SceneGridTest, FillStackRefusesItsLastSlot) {
    int pushed = 0;
    while (grid->PushFill(pushed)) ++pushed;
    // The loop stops at the first refusal. With 65536 slots that leaves 65535 values, 0 to 65534.
    EXPECT_EQ(pushed, ScenegridW * ScenegridW - 1);
    int value = -1;
    // The last value pushed comes out first, and the refused one left nothing on the stack.
    EXPECT_TRUE(grid->PopFill(value));
    EXPECT_EQ(value, ScenegridW * ScenegridW - 2);
}

} // namespace
