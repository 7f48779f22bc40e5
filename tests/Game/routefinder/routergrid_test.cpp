/*
 * Checks the route finder's obstacle grid: how world coordinates map to 513 x 513 cells of 64
 * units, how shapes are filed in those cells, and what box, line and collision queries give back.
 * The tests own the shapes and hand the grid raw pointers, while each shape carries the cell range
 * it was filed under. The filter tests lay a mover over an obstacle, so that owner state, terrain
 * factors and flags settle the answer. Volumes also yield speed factors, which are cached. The
 * last test uses the shared route finder and must take its obstacle out again.
 */
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/scene.h"

#include "routertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using routertest::Owners;
using routertest::Yaw;

namespace {

VisVector_cl RoutergridV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z);
}

// The world x (or y) of a cell's middle.
float Mid(int cell) {
    // Cell 256 starts at world 0, so Mid(256) is 32 and Mid(300) is 2848. A box of half size below
    // 32 placed here stays inside the one cell.
    return float(cell * 64 - 16384 + 32);
}

std::unique_ptr<ECollisionBox> Box(const VisVector_cl& half, const VisVector_cl& centre,
                                   Actor* owner = nullptr) {
    // Nothing is rotated, so the bounds are simply centre plus and minus half, which the cell
    // numbers in the tests rely on. The caller keeps ownership and has to hold the box for as long
    // as a grid files it.
    return std::make_unique<ECollisionBox>(half, centre, VisMatrix3x3_cl(), RoutergridV(0, 0, 0),
                                           VisMatrix3x3_cl(), owner, false);
}

// Copies a cell's list in its stored order, so comparing the result checks the order of filing as
// well as the contents.
std::vector<ECollisionObject*> Cell(const ERouterGrid& grid, int x, int y) {
    // Cells are numbered row by row, with x running fastest.
    const auto& cell = grid.GetCellShapes(x + y * ERouterGrid::kWidth);
    return std::vector<ECollisionObject*>(cell.begin(), cell.end());
}

TEST(ERouterGrid, CellOfACoordinate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float c;
        int cell;
    };
    // The coordinate first loses its fraction and is then floored to a multiple of 64: -0.5
    // becomes 0 and lands in cell 256, while -1 stays negative and lands in 255. Results are held
    // to 0 to 512, so 16448, which would be cell 513, gives 512. NaN gives 0.
    const Case cases[] = {
        {0, 256},     {5, 256},    {-0.5f, 256}, // truncated toward zero, not floored
        {-1, 255},    {-64, 255},  {-65, 254},   {63.9f, 256}, {64, 257},
        {-16384, 0},  {-16385, 0}, {16447, 512}, {16448, 512}, {20000, 512},
        {1e30f, 512}, {-1e30f, 0}, {inf, 512},   {-inf, 0},    {nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ERouterGrid::GetCell(c.c), c.cell) << c.c;
    // x = 0 is column 256 and y = -1 is row 255; a row is 513 cells long.
    EXPECT_EQ(ERouterGrid::GetCellIndex(0, -1), 256 + 255 * 513);
    // The corners are not swapped into order: 100 is cell 257 and -100 is cell 254. A loop from x0
    // to x1 then runs zero times.
    const ERouterGrid::CellRange inverted =
        ERouterGrid::GetCellRange(RoutergridV(100, 100), RoutergridV(-100, -100));
    EXPECT_GT(inverted.x0, inverted.x1); // empty, as given
}

TEST(ERouterGrid, FilingByBounds) {
    ERouterGrid grid;
    // x runs from -5 to 5 and so straddles the border between cells 255 and 256; y runs from 28 to
    // 38 and stays in row 256.
    auto across = Box(RoutergridV(5, 5, 5), RoutergridV(0, 33, 0));
    grid.Insert(across.get());
    EXPECT_EQ(Cell(grid, 255, 256), std::vector<ECollisionObject*>{across.get()});
    EXPECT_EQ(Cell(grid, 256, 256), std::vector<ECollisionObject*>{across.get()});
    EXPECT_TRUE(Cell(grid, 257, 256).empty());
    // The range is stored as lowest x, lowest y, highest x, highest y, so entries 0 and 2 are the
    // columns.
    EXPECT_EQ(across->mCellRange[0], 255);
    EXPECT_EQ(across->mCellRange[2], 256);

    auto outside = Box(RoutergridV(1000, 5, 5), RoutergridV(17448, 33, 0)); // x from 16448 to 18448
    grid.Insert(outside.get());
    // Both ends lie past the last column and are pulled back to it. A shape outside the lattice is
    // therefore filed in the border cells instead of being dropped.
    EXPECT_EQ(outside->mCellRange[0], 512);
    EXPECT_EQ(outside->mCellRange[2], 512);
    EXPECT_EQ(Cell(grid, 512, 256), std::vector<ECollisionObject*>{outside.get()});

    // Coordinates that are not numbers land in border cells.
    auto broken = Box(RoutergridV(1, 1, 1), RoutergridV(std::numeric_limits<float>::quiet_NaN(), 1e30f, 0));
    grid.Insert(broken.get());
    // NaN in x goes to column 0 and the huge y to row 512, so the shape has a definite cell from
    // which Remove can take it again.
    EXPECT_EQ(broken->mCellRange[0], 0);
    EXPECT_EQ(broken->mCellRange[1], 512);
    grid.Remove(broken.get());
    EXPECT_TRUE(Cell(grid, 0, 512).empty());
}

// The order inside a cell is part of what the grid promises: new shapes go to the end, and taking
// one out leaves the others in sequence.
TEST(ERouterGrid, OrderKeptByInsertUpdateAndRemove) {
    ERouterGrid grid;
    auto a = Box(RoutergridV(5, 5, 5), RoutergridV(Mid(300), Mid(300)));
    auto b = Box(RoutergridV(5, 5, 5), RoutergridV(Mid(300), Mid(300)));
    auto c = Box(RoutergridV(40, 5, 5), RoutergridV(Mid(300) + 32, Mid(300))); // cells 300 and 301
    for (auto* s : {a.get(), b.get(), c.get()}) grid.Insert(s);
    using List = std::vector<ECollisionObject*>;
    EXPECT_EQ(Cell(grid, 300, 300), (List{a.get(), b.get(), c.get()}));

    // Taking the shape out and filing it again would give b, c, a. The unchanged order shows that
    // Update leaves a shape alone when its range has not changed.
    grid.Update(a.get()); // same range: nothing moves
    EXPECT_EQ(Cell(grid, 300, 300), (List{a.get(), b.get(), c.get()}));
    a->SetPosition(RoutergridV(Mid(300) + 1, Mid(300)), true); // still the same cell
    grid.Update(a.get());
    EXPECT_EQ(Cell(grid, 300, 300), (List{a.get(), b.get(), c.get()}));
    // Now the range does change: a leaves cell 300 and is added in cell 301 behind c, which was
    // there first.
    a->SetPosition(RoutergridV(Mid(301), Mid(300)), true);
    grid.Update(a.get());
    EXPECT_EQ(Cell(grid, 300, 300), (List{b.get(), c.get()}));
    EXPECT_EQ(Cell(grid, 301, 300), (List{c.get(), a.get()}));

    grid.Remove(b.get());
    EXPECT_EQ(Cell(grid, 300, 300), (List{c.get()}));
    // Removal goes by the stored range, not the current bounds.
    c->SetPosition(RoutergridV(0, 0), true);
    // The bounds of c now cover cells 255 and 256, but it is filed in 300 and 301. Going by the
    // bounds would leave its pointer behind in both of the old cells.
    grid.Remove(c.get());
    EXPECT_TRUE(Cell(grid, 300, 300).empty());
    EXPECT_EQ(Cell(grid, 301, 300), (List{a.get()}));

    // Taken before Clear, to show that clearing empties the lists but keeps their storage for the
    // next filing.
    const int capacity = grid.GetCellShapes(301 + 300 * 513).GetCapacity();
    grid.Clear();
    EXPECT_TRUE(Cell(grid, 301, 300).empty());
    EXPECT_EQ(grid.GetCellShapes(301 + 300 * 513).GetCapacity(), capacity);
    // Clear does not touch the shapes, so after it a stored range no longer means that the shape
    // is filed there.
    EXPECT_EQ(a->mCellRange[0], 301); // ranges stay
}

TEST(ERouterGrid, CellsGoBackOnlyWhenEveryOneIsEmpty) {
    ERouterGrid grid;
    auto a = Box(RoutergridV(5, 5, 5), RoutergridV(Mid(300), Mid(300)));
    grid.Insert(a.get());
    // A refused release changes nothing: the shape can still be found in its cell afterwards.
    EXPECT_FALSE(grid.ReleaseCells()) << "a filed shape keeps the cells";
    EXPECT_EQ(Cell(grid, 300, 300).size(), 1u);
    grid.Clear();
    EXPECT_TRUE(grid.ReleaseCells());
    EXPECT_TRUE(Cell(grid, 300, 300).empty());
    // Unlike Clear, a release gives the lists' storage back too. Reading a released cell still
    // works and gives an empty list.
    EXPECT_EQ(grid.GetCellShapes(300 + 300 * 513).GetCapacity(), 0);
    // The next map's shapes are filed as before.
    grid.Insert(a.get());
    EXPECT_EQ(Cell(grid, 300, 300).size(), 1u);
    grid.Remove(a.get());
    EXPECT_TRUE(Cell(grid, 300, 300).empty());
}

// The cells are kept in blocks of 16 x 16 made as shapes are filed: a shape in each cell at
// and beside the blocks' borders and the lattice's edges is in its own cell only, and a
// shape across block borders is in exactly the cells it covers.
TEST(ERouterGrid, ShapesAtAndAcrossCellBlockBordersAreInExactlyTheirCells) {
    ERouterGrid grid;
    // These sit on both sides of multiples of 16, such as 15 and 16 or 511 and 512, and at the
    // edges 0 and 512. Index 512 is itself a multiple of 16, so the last block has only one row or
    // column inside the lattice. Crossing the 13 values gives 169 shapes.
    const int lines[] = {0, 1, 15, 16, 17, 31, 32, 33, 255, 256, 496, 511, 512};
    std::map<std::pair<int, int>, std::unique_ptr<ECollisionBox>> own;
    for (int y : lines)
        for (int x : lines) {
            // References into a map stay valid while it grows, and the map keeps each box alive
            // until it is removed below.
            auto& box = own[{x, y}];
            box = Box(RoutergridV(5, 5, 5), RoutergridV(Mid(x), Mid(y)));
            grid.Insert(box.get());
        }
    for (const auto& [cell, box] : own)
        EXPECT_EQ(Cell(grid, cell.first, cell.second), (std::vector<ECollisionObject*>{box.get()}))
            << cell.first << ", " << cell.second;
    // Index 100 belongs to the block from 96 to 111, and none of the values above falls in that
    // span. Reading a cell there must give an empty list.
    EXPECT_TRUE(Cell(grid, 100, 100).empty()) << "a block no shape reached";
    // Emptied first, so that the counts below see only the wide box.
    for (auto& [cell, box] : own) grid.Remove(box.get());
    // Cells 46 to 48 by 62 to 64: across the borders of column 48 and row 64.
    auto across = Box(RoutergridV(90, 90, 5), RoutergridV(Mid(47), Mid(63)));
    grid.Insert(across.get());
    // The window is two cells wider than the box on every side, so a shape filed in too many cells
    // shows up as well as one filed in too few.
    for (int y = 60; y <= 66; ++y)
        for (int x = 44; x <= 50; ++x) {
            const bool inside = x >= 46 && x <= 48 && y >= 62 && y <= 64;
            EXPECT_EQ(Cell(grid, x, y).size(), inside ? 1u : 0u) << x << ", " << y;
        }
    ECollisionSet found;
    // This small box lies in cell (48, 64) only, past both block borders, so the shape has to be
    // found through the far block.
    grid.QueryBox(RoutergridV(Mid(48), Mid(64), -10), RoutergridV(Mid(48) + 1, Mid(64) + 1, 10), found, 0);
    EXPECT_EQ(found.size(), 1u);
    grid.Remove(across.get());
    // No Clear is needed before this: removing the shapes one by one also leaves every cell empty.
    EXPECT_TRUE(grid.ReleaseCells());
}

TEST(ERouterGrid, QueryBoxGivesEachShapeOnce) {
    ERouterGrid grid;
    // x from -118 to 182 covers cells 254 to 258, and y from -100 to 100 covers 254 to 257.
    auto wide = Box(RoutergridV(150, 100, 10), RoutergridV(32, 0, 0)); // 5 x 4 cells
    auto other = Box(RoutergridV(5, 5, 5), RoutergridV(40, 40, 0));
    grid.Insert(wide.get());
    grid.Insert(other.get());
    // Confirms that the wide box is filed in 20 cells, without which finding it once below would
    // show little.
    EXPECT_EQ((wide->mCellRange[2] - wide->mCellRange[0] + 1) *
                  (wide->mCellRange[3] - wide->mCellRange[1] + 1),
              20);
    ECollisionSet found;
    grid.QueryBox(RoutergridV(-1000, -1000), RoutergridV(1000, 1000), found, 0);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(*found.begin(), wide.get()); // ordered by id
    ECollisionSet again;
    // The area covers cells 240 and 241, well short of column 254 where the wide box begins.
    grid.QueryBox(RoutergridV(-1000, -1000), RoutergridV(-900, -900), again, 0);
    EXPECT_TRUE(again.empty());
}

// One small free box in the middle of each cell of a block; the line walk gives the
// cells whose boxes come back.
class LineWalk : public ::testing::Test {
protected:
    // Fills the 9 x 9 cells from 254 to 262. Walks must stay within them, as a cell without a box
    // leaves no trace in the result.
    void SetUp() override {
        for (int y = 254; y <= 262; ++y)
            for (int x = 254; x <= 262; ++x) {
                // The box is far smaller than its cell, so a line may cross the cell and miss the
                // box. On the way from (256, 256) to (260, 258) it passes 32 units from the box in
                // (257, 256), which is still expected: the query answers by cells and not by exact
                // hits.
                boxes.push_back(Box(RoutergridV(2, 2, 2), RoutergridV(Mid(x), Mid(y))));
                // The boxes are held by pointer, so the keys stay valid when the vector grows.
                cells[boxes.back().get()] = {x, y};
                grid.Insert(boxes.back().get());
            }
    }
    // Runs from cell middle to cell middle. The result is a set, so it shows which cells were
    // walked but not in what order.
    std::set<std::pair<int, int>> Walk(int x0, int y0, int x1, int y1, int flags = 0) {
        ECollisionSet found;
        grid.QueryLine(RoutergridV(Mid(x0), Mid(y0)), RoutergridV(Mid(x1), Mid(y1)), found, flags);
        std::set<std::pair<int, int>> out;
        // Looking up an unknown pointer would quietly add cell (0, 0); this works because each
        // shape in the grid was entered in SetUp.
        for (ECollisionObject* s : found) out.insert(cells[s]);
        return out;
    }
    ERouterGrid grid;
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    std::map<ECollisionObject*, std::pair<int, int>> cells;
};

TEST_F(LineWalk, GoldenCellsOfBothBranches) {
    using Cells = std::set<std::pair<int, int>>;
    // The longer way is x, so each column gives one cell. At column 257 the line is at row 256.5
    // and at 259 it is at 257.5; both ties stay on the side the walk came from, giving rows 256
    // and 257.
    EXPECT_EQ(Walk(256, 256, 260, 258), (Cells{{256, 256}, {257, 256}, {258, 257}, {259, 257}, {260, 258}}));
    // The same line walked backwards takes other cells: the ties now stay with the higher row, so
    // 259 gives 258 and 257 gives 257. A line and its reverse need not find the same shapes.
    EXPECT_EQ(Walk(260, 258, 256, 256), (Cells{{260, 258}, {259, 258}, {258, 257}, {257, 257}, {256, 256}}));
    // Here y is the longer way, so each row gives one cell. x goes up by a quarter per row: 256.25
    // and 256.5 stay at 256, and 256.75 rounds to 257.
    EXPECT_EQ(Walk(256, 256, 257, 260), (Cells{{256, 256}, {256, 257}, {256, 258}, {257, 259}, {257, 260}}));
    EXPECT_EQ(Walk(255, 255, 255, 255), (Cells{{255, 255}}));
    // One cell for each step: a diagonal walk does not take in the cells beside it.
    EXPECT_EQ(Walk(254, 262, 262, 254).size(), 9u); // the diagonal
}

TEST(ERouterGrid, QueryLineLeavesOutMovingUnitsWithFlag2) {
    Owners w;
    EPrototype* proto = w.Prototype(w.Type("Any", 0.0f));
    EPerson* swimmer = w.Person(proto);
    swimmer->SetRole(EPerson::kRoleDrowning, true);
    swimmer->mPhysicsActive = true; // kind 2, still at rest
    ERouterGrid grid;
    auto box = Box(RoutergridV(5, 5, 5), RoutergridV(0, 0, 0), swimmer);
    // The checks below depend on this kind, so the test stops here if the setup did not produce
    // it.
    ASSERT_EQ(box->GetKind(), 2);
    grid.Insert(box.get());
    ECollisionSet found;
    grid.QueryLine(RoutergridV(-100, 0), RoutergridV(100, 0), found, 0);
    EXPECT_EQ(found.size(), 1u);
    // Emptied between queries, so that an earlier find cannot pass for a new one.
    found.clear();
    grid.QueryLine(RoutergridV(-100, 0), RoutergridV(100, 0), found, ERouterGrid::kIgnoreMoving);
    EXPECT_TRUE(found.empty()); // no drowning exception here
    found.clear();
    // Box and line queries differ for a drowning person under the same flag, so one cannot simply
    // replace the other.
    grid.QueryBox(RoutergridV(-100, -100), RoutergridV(100, 100), found, ERouterGrid::kIgnoreMoving);
    EXPECT_EQ(found.size(), 1u); // but here there is
}

// ---- the obstacle filter ---------------------------------------------------------

class ObstacleFilter : public ::testing::Test {
protected:
    // Tests a mover's box at the origin against one obstacle there.
    void Expect(const char* what, Actor* mover, Actor* owner, int32_t flags, bool test, bool find,
                bool useClass = false, int32_t terrainClass = 0) {
        // A fresh grid for each call keeps obstacles of earlier calls out of the result.
        ERouterGrid grid;
        // The obstacle spans x from -20 to 20 and z from 0 to 40, the mover's box x from -5 to 15
        // and z from 0 to 20. They overlap, so a free result can only come from the filter.
        auto obstacle = Box(RoutergridV(20, 20, 20), RoutergridV(0, 0, 20), owner);
        grid.Insert(obstacle.get());
        auto moverBox = Box(RoutergridV(10, 10, 10), RoutergridV(5, 0, 10), mover);
        // The two calls have separate expectations because they do not always agree: a carrier
        // under 0x10000 is only reported by the find, and a jump pad during a jump only by the
        // test.
        EXPECT_EQ(grid.TestShape(mover, *moverBox, flags, useClass, terrainClass), test) << what;
        ECollisionSet found;
        EXPECT_EQ(grid.FindShapeCollisions(mover, *moverBox, found, flags, useClass, terrainClass), find)
            << what;
        // The set has to match the returned value: the obstacle is in it exactly when a collision
        // is reported.
        EXPECT_EQ(found.count(obstacle.get()), find ? 1u : 0u) << what;
    }
    // Must stay ahead of the members below, since their initialisers call it and members are
    // initialised in the order of declaration.
    Owners w;
    ETerrainType* blocking = w.Type("Wall", 0.0f);
    EPrototype* wallProto = w.Prototype(blocking);
    EPerson* mover = w.Person(w.Prototype(nullptr), ETerrainType::kSquad);
};

TEST_F(ObstacleFilter, PassabilityFactors) {
    struct Case {
        float factor;
        bool blocks;
    };
    // Only a factor above 0 lets a mover through. 0.01 is enough, while 0, negative values and NaN
    // block; a check written as "factor <= 0 blocks" would let NaN pass.
    for (const Case& c : {Case{1.0f, false}, Case{0.01f, false}, Case{0.0f, true}, Case{-1.0f, true},
                          Case{std::numeric_limits<float>::quiet_NaN(), true}}) {
        EGenericObject* wall = w.Object(kActorObject, w.Prototype(w.Type("F", c.factor)));
        Expect("by the mover's class", mover, wall, 0, c.blocks, c.blocks);
        Expect("by the given class", nullptr, wall, 0, c.blocks, c.blocks, true, ETerrainType::kCar);
    }
    // With use class the given class counts, not the mover's.
    EGenericObject* road =
        w.Object(kActorObject, w.Prototype(w.Type("Road", 0.0f, {{ETerrainType::kCar, 1.0f}})));
    // The mover is of the squad class, for which the road has factor 0, but the car class passed
    // in has factor 1 and decides.
    Expect("car class on a road", mover, road, 0, false, false, true, ETerrainType::kCar);
    Expect("the squad mover on a road", mover, road, 0, true, true);
    Expect("no mover and no class", nullptr, road, 0, true, true);
    // An obstacle owned by the mover itself is passed over; otherwise a unit would be stopped by
    // its own shapes.
    Expect("own shapes", mover, mover, 0, false, false);
}

// Each owner here has the wall's factor of 0 and would block the squad mover, so every free result
// comes from the owner's state or from the flag. Most flags are tried both without and with their
// bit, to show that the bit makes the difference.
TEST_F(ObstacleFilter, FlagTable) {
    EGenericObject* wall = w.Object(kActorObject, wallProto);
    EGenericObject* block = w.Object(kActorObject, wallProto);
    block->mIsRoadBlock = true;
    EGenericObject* flagged = w.Object(kActorObject, wallProto);
    flagged->mObjectFlags = 0x8;
    EGenericObject* falling = w.Object(kActorObject, wallProto);
    falling->mPhysicsSettled = false;
    EPerson* civilian = w.Person(wallProto);
    civilian->SetRole(EPerson::kRoleCivilian, false);
    EPerson* seated = w.Person(wallProto);
    seated->mInVehicle = 1;
    EPerson* opponent = w.Person(wallProto);
    // The link is kept on the obstacle's owner and names the mover, so the filter has to compare
    // it with the mover's id. The carrier below works the same way.
    opponent->mOpponentId = mover->GetID();
    EPerson* carrier = w.Person(wallProto);
    carrier->mCarriedPersonId = mover->GetID();
    EPerson* drowning = w.Person(wallProto);
    drowning->SetRole(EPerson::kRoleDrowning, true);
    // Makes the drowning person count as a moving unit, so that the 0x2 case really tests the
    // exception for drowning.
    drowning->mPhysicsActive = true;
    EVehicle* driving = w.Vehicle(wallProto, 1);
    driving->mPhysicsActive = true;

    Expect("a wall", mover, wall, 0, true, true);
    // Falling objects and seated persons are left out by their state alone, with no flag set.
    Expect("a falling object", mover, falling, 0, false, false);
    Expect("a seated person", mover, seated, 0, false, false);
    Expect("moving unit", mover, driving, 0, true, true);
    Expect("moving unit, 0x2", mover, driving, 0x2, false, false);
    Expect("drowning person, 0x2", mover, drowning, 0x2, true, true);
    Expect("road block", mover, block, 0, true, true);
    Expect("road block, 0x4", mover, block, 0x4, false, false);
    Expect("flag 8", mover, flagged, 0, true, true);
    Expect("flag 8, 0x800", mover, flagged, 0x800, false, false);
    Expect("bystander", mover, civilian, 0, true, true);
    Expect("bystander, 0x10", mover, civilian, 0x10, false, false);
    Expect("opponent", mover, opponent, 0, true, true);
    Expect("opponent, 0x100000", mover, opponent, 0x100000, false, false);
    // With this flag the plain test ignores the carrier, yet the find still reports it.
    Expect("carrier, 0x10000", mover, carrier, 0x10000, false, true);
    Expect("other flags are ignored", mover, wall, 0x400 | 0x2000 | 0x4000 | 0x80000, true, true);

    EGenericObject* pad = w.Object(kActorObject, wallProto);
    pad->mIsJumpPad = true;
    Expect("jump pad", mover, pad, 0, true, true);
    // The counter sits on the mover, so the same pad gives another result while the mover jumps:
    // the test still blocks but the find leaves the pad out.
    mover->mJumpCounter = 1;
    Expect("jump pad while jumping", mover, pad, 0, true, false);
    mover->mJumpCounter = 0;
}

TEST_F(ObstacleFilter, FlightModeAndWater) {
    // Expect puts the obstacle's box at the same low place whoever owns it. What differs in flight
    // mode is therefore the owner: its code and the height of its bounding box.
    EVehicle* landed = w.Vehicle(wallProto, 16);
    landed->ExtendBoundingBox(RoutergridV(-100, -100, 0), RoutergridV(100, 100, 200));
    EVehicle* flying = w.Vehicle(wallProto, 102);
    flying->ExtendBoundingBox(RoutergridV(-100, -100, 500), RoutergridV(100, 100, 700));
    // Shares the height of the vehicle with code 102, so only the code can explain why one blocks
    // and the other does not.
    EVehicle* flyingPlane = w.Vehicle(wallProto, 203); // a helicopter code the filter leaves out
    flyingPlane->ExtendBoundingBox(RoutergridV(-100, -100, 500), RoutergridV(100, 100, 700));
    EGenericObject* wall = w.Object(kActorObject, wallProto);
    Expect("wall in flight", mover, wall, 0x20, false, false);
    Expect("landed helicopter in flight", mover, landed, 0x20, false, false);
    Expect("flying helicopter in flight", mover, flying, 0x20, true, true);
    Expect("code 203 in flight", mover, flyingPlane, 0x20, false, false);

    // Volumes: built separately, since the obstacle is a volume.
    const ETerrainType& water = *w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}});
    const ETerrainType& open = *w.Type("Open", 1.0f);
    EVehicle* car = w.Vehicle(w.Prototype(nullptr), 1, ETerrainType::kCar);
    struct Case {
        const char* what;
        const ETerrainType* type;
        const char16_t* name;
        int32_t flags;
        bool blocks;
    };
    // In flight the area's name decides and not its type: NOFLIGHT blocks although its factor is
    // 1, and the lake lets the car through although its factor for cars is 0.
    const Case cases[] = {
        {"water for a car", &water, u"lake", 0, true},
        {"water for a car, 0x8", &water, u"lake", 0x8, false},
        {"open area", &open, u"field", 0, false},
        {"no-flight area in flight", &open, u"NOFLIGHT", 0x20, true},
        {"other area in flight", &water, u"lake", 0x20, false},
    };
    for (const Case& c : cases) {
        EVirtualObject* area =
            w.Volume({RoutergridV(-50, -50), RoutergridV(50, -50), RoutergridV(50, 50), RoutergridV(-50, 50)},
                     100, *c.type, c.name);
        ECollisionVObject volume(area);
        ERouterGrid grid;
        grid.InsertVolume(&volume);
        auto box = Box(RoutergridV(10, 10, 10), RoutergridV(0, 0, 10), car);
        EXPECT_EQ(grid.TestShape(car, *box, c.flags, false, 0), c.blocks) << c.what;
        ECollisionSet found;
        // The box query applies the flags but not the passability factor. The open field is
        // therefore found here although it blocks nobody, and only the two cases named below come
        // back empty.
        grid.QueryBox(RoutergridV(-10, -10), RoutergridV(10, 10), found, c.flags);
        EXPECT_EQ(found.size(), c.what == std::string("water for a car, 0x8") ||
                                        c.what == std::string("other area in flight")
                                    ? 0u
                                    : 1u)
            << c.what;
    }
}

// For a boat, dry ground is the obstacle. More than half of the outline's corners have to be in
// water, as exactly two of four still collide.
TEST_F(ObstacleFilter, BoatsNeedHalfTheirOutlineInWater) {
    const ETerrainType& water = *w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}});
    EVehicle* boat = w.Vehicle(w.Prototype(nullptr), 1, ETerrainType::kBoat);
    // The water's edge at x = 0; a boat box 200 x 100 whose outline corners lie at
    // x = centre +- 100.
    EVirtualObject* lake = w.Volume(
        {RoutergridV(-1000, -1000), RoutergridV(0, -1000), RoutergridV(0, 1000), RoutergridV(-1000, 1000)},
        100, water);
    ECollisionVObject volume(lake);
    ERouterGrid grid;
    grid.InsertVolume(&volume);
    struct Case {
        const char* what;
        VisVector_cl centre;
        VisMatrix3x3_cl rotation;
        bool collides;
    };
    // In the turned case the corners lie 111.6 and 61.6 to either side of x = -80, which puts them
    // at about -191.6, -141.6, -18.4 and 31.6: three wet and one dry.
    const Case cases[] = {
        {"all four in water", RoutergridV(-500, 0, 10), Yaw(0), false},
        {"two of four in water", RoutergridV(0, 0, 10), Yaw(0), true},
        {"three of four in water", RoutergridV(-80, 0, 10), Yaw(30), false},
        {"none in water", RoutergridV(500, 0, 10), Yaw(0), true},
    };
    for (const Case& c : cases) {
        ECollisionBox box(RoutergridV(100, 50, 10), c.centre, c.rotation, RoutergridV(0, 0, 0),
                          VisMatrix3x3_cl(), boat, false);
        // Counts the wet corners on its own from the same edge at x = 0, to check the case and to
        // tell below whether any water was touched.
        int wet = 0;
        for (int i = 0; i < box.GetOutline().GetPointCount(); ++i)
            wet += box.GetOutline().GetPoint(i).x < 0 ? 1 : 0;
        ASSERT_EQ(box.GetOutline().GetPointCount(), 4) << c.what;
        EXPECT_EQ(grid.TestShape(boat, box, 0, false, 0), c.collides) << c.what << " (" << wet << " wet)";
        ECollisionSet found;
        EXPECT_EQ(grid.FindShapeCollisions(boat, box, found, 0, false, 0), c.collides) << c.what;
        // The remembered water volume stands for the collision.
        EXPECT_EQ(found.count(&volume), c.collides && wet > 0 ? 1u : 0u) << c.what;
    }
}

TEST_F(ObstacleFilter, SpeedFactorsOfAreas) {
    const ETerrainType& water = *w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}});
    const ETerrainType& mud = *w.Type("Mud", 0.5f, {{ETerrainType::kSquad, 0.4f}});
    ECollisionVObject lake(w.Volume(
        {RoutergridV(0, 0), RoutergridV(128, 0), RoutergridV(128, 128), RoutergridV(0, 128)}, 100, water));
    ECollisionVObject swamp(w.Volume(
        {RoutergridV(0, 0), RoutergridV(40, 0), RoutergridV(40, 128), RoutergridV(0, 128)}, 100, mud));
    ERouterGrid area;
    area.InsertVolume(&lake);
    area.InsertVolume(&swamp);

    // The point lies in both areas. For the squad class the lake gives 0 and the swamp 0.4, and
    // the result is 0; for boats 1 and 0.5 give 0.5.
    EXPECT_EQ(area.GetClassSpeedFactor(RoutergridV(20, 20, 10), ETerrainType::kSquad), 0.0f);
    EXPECT_EQ(area.GetClassSpeedFactor(RoutergridV(20, 20, 10), ETerrainType::kBoat), 0.5f);
    // The swamp ends at x = 40, so only the lake counts here.
    EXPECT_EQ(area.GetClassSpeedFactor(RoutergridV(100, 20, 10), ETerrainType::kBoat), 1.0f);
    EXPECT_EQ(area.GetClassSpeedFactor(RoutergridV(-500, -500, 10), ETerrainType::kBoat), 1.0f); // no volume

    // A diver gets 0.8 in water whose factor for it is 0; the swamp still counts.
    EPerson* diver = w.Person(w.Prototype(nullptr), ETerrainType::kSquad);
    diver->SetRole(EPerson::kRoleDrowning, true);
    // Set after the role, so that the diver surely uses the squad factors: 0 in the lake and 0.4
    // in the swamp.
    diver->mTerrainClass = ETerrainType::kSquad;
    area.ResetSpeedCache();
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(diver, RoutergridV(100, 20, 10)), 0.8f);
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(mover, RoutergridV(100, 90, 10)), 0.0f);
    // One cell, one actor: the first point's value comes back for the second.
    area.ResetSpeedCache();
    // The lake counts as 0.8 for the diver and the swamp as 0.4. The lower one is used;
    // multiplying them would give 0.32.
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(diver, RoutergridV(20, 20, 10)), 0.4f);
    // x = 50 is outside the swamp and would give 0.8 by itself, but it shares cell 256 with x = 20
    // and gets the cached 0.4.
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(diver, RoutergridV(50, 20, 10)), 0.4f);
    // Another actor in the same cell gets a value of its own, so the cache must tell actors apart
    // as well as cells.
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(mover, RoutergridV(50, 20, 10)), 0.0f);
    EXPECT_FLOAT_EQ(area.GetSpeedFactor(diver, RoutergridV(-500, 20, 10)), 1.0f);
}

TEST(ERouterGrid, VolumesAreFiledWhereTheirOutlineIs) {
    Owners w;
    const ETerrainType& type = *w.Type("A", 1.0f);
    // A thin diagonal strip across a 6 x 6 block of cells.
    ECollisionVObject strip(
        w.Volume({RoutergridV(Mid(300) - 40, Mid(300) - 20), RoutergridV(Mid(305), Mid(305) - 20),
                  RoutergridV(Mid(305), Mid(305)), RoutergridV(Mid(300) - 40, Mid(300))},
                 100, type));
    ERouterGrid grid;
    grid.InsertVolume(&strip);
    int filed = 0;
    // The window reaches past the strip on each side, so that stray filings would be counted too.
    for (int y = 299; y <= 306; ++y)
        for (int x = 299; x <= 306; ++x) filed += int(Cell(grid, x, y).size());
    // Following the diagonal takes at least one cell per column, while filing by the bounds alone
    // would fill the block with 36.
    EXPECT_GT(filed, 5);
    EXPECT_LT(filed, 36);
    EXPECT_TRUE(Cell(grid, 305, 300).empty());  // in its range, far from the strip
    EXPECT_EQ(Cell(grid, 300, 300).size(), 1u); // a cell it crosses
    // Removal must also cope with cells of the range in which the volume was not filed.
    grid.Remove(&strip);
    filed = 0;
    for (int y = 299; y <= 306; ++y)
        for (int x = 299; x <= 306; ++x) filed += int(Cell(grid, x, y).size());
    EXPECT_EQ(filed, 0);

    // In the editor every cell of the range.
    EScene::SetEditorRunning(true);
    grid.InsertVolume(&strip);
    // The switch is global, so it is turned off at once; otherwise the pond below and later tests
    // would be filed by the editor's rule.
    EScene::SetEditorRunning(false);
    EXPECT_EQ(Cell(grid, 305, 300).size(), 1u);

    // Wholly inside one cell: still filed there.
    ECollisionVObject pond(
        w.Volume({RoutergridV(Mid(100) - 5, Mid(100) - 5), RoutergridV(Mid(100) + 5, Mid(100) - 5),
                  RoutergridV(Mid(100) + 5, Mid(100) + 5)},
                 100, type));
    // No edge of this outline crosses a cell border, so a search for crossed borders alone would
    // miss the volume.
    grid.InsertVolume(&pond);
    EXPECT_EQ(Cell(grid, 100, 100).size(), 1u);
    ECollisionSet found;
    // Both corners are the same point: a query box without extent still looks in the cell it lies
    // in.
    grid.QueryBox(RoutergridV(Mid(100), Mid(100)), RoutergridV(Mid(100), Mid(100)), found, 0);
    EXPECT_EQ(found.count(&pond), 1u);
}

TEST(ERouteFinder, TestBoxAsksTheObstacleGrid) {
    Owners w;
    EGenericObject* barrier =
        w.Object(kActorObject, w.Prototype(w.Type("Barrier", 0.0f, {{ETerrainType::kCar, 1.0f}})));
    auto obstacle = Box(RoutergridV(50, 50, 50), RoutergridV(1000, 1000, 50), barrier);
    ERouteFinder& finder = ERouteFinder::Get();
    // The finder is shared by the whole process, so the obstacle goes into a grid that outlives
    // this test.
    finder.GetObstacleGrid().Insert(obstacle.get());
    const VisVector_cl half(10, 10, 10);
    // The obstacle ends at x = 1050 and the box starts at 1030, so they overlap. The squad class
    // is blocked, and the car class passes by its factor of 1.
    EXPECT_TRUE(
        finder.TestBox(half, RoutergridV(1040, 1000, 50), VisMatrix3x3_cl(), ETerrainType::kSquad, 0));
    EXPECT_FALSE(finder.TestBox(half, RoutergridV(1040, 1000, 50), VisMatrix3x3_cl(), ETerrainType::kCar, 0));
    EXPECT_FALSE(
        finder.TestBox(half, RoutergridV(1075, 1000, 50), VisMatrix3x3_cl(), ETerrainType::kSquad, 0));
    // Turned by 45 degrees the same box reaches the obstacle.
    EXPECT_TRUE(finder.TestBox(half, RoutergridV(1063, 1000, 50), Yaw(45), ETerrainType::kSquad, 0));
    // The box is destroyed at the end of the test, so its pointer must not stay in the shared
    // grid.
    finder.GetObstacleGrid().Remove(obstacle.get());
    EXPECT_FALSE(
        finder.TestBox(half, RoutergridV(1040, 1000, 50), VisMatrix3x3_cl(), ETerrainType::kSquad, 0));
}

} // namespace
