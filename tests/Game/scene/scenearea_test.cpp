// The area map: land areas numbered from the bridge install points' banks, water and
// blocked cells, cells outside the map's boundary, blocked pockets joining the one area
// around them, and the nearest-area search.

#include "Game/prototypes/terraintype.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/bridgeinstallpoint.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int W = ESceneGrid::W;

// Holds the scene on the heap so that a test can swap it for a new one midway. Areas and bridges
// must be placed before BuildAreas runs, because the labels are worked out there from what the
// scene holds at that moment.
class SceneAreaTest : public ::testing::Test {
protected:
    void SetUp() override { scene = std::make_unique<scenetest::ScopedScene>(); }
    void TearDown() override { scene.reset(); }
    EScene& S() { return *scene->get(); }
    ESceneGrid& G() { return S().GetGrid(); }

    // A rectangle of ground that no walker passes: water, or blocked ground.
    EVirtualObject* Area(float x0, float y0, float x1, float y1, bool water) {
        EVirtualObject* area = S().CreateVirtualObject();
        // The corners go round the rectangle in order; any other order would make the outline
        // cross itself.
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            area->mPolygon.AddPoint(x, y, 0, false);
        area->ExtendBoundingBox(VisVector_cl(x0, y0, 0), VisVector_cl(x1, y1, area->mHeight));
        // The terrain factor alone tells the two kinds apart: the boat factor makes water,
        // labelled 253, the car factor blocked ground, labelled 254.
        if (water)
            area->mTerrainType.SetFactor(ETerrainType::kBoat, 1.0f);
        else
            area->mTerrainType.SetFactor(ETerrainType::kCar, 1.0f);
        G().AddActor(area);
        return area;
    }
    // A bridge site along x centred at (x, y): its banks lie 350 to either side.
    EBridgeInstallPoint* Bridge(float x, float y) {
        EBridgeInstallPoint* point = S().CreateBridgeInstallPoint();
        // The banks clear the strips that the tests lay along y, which reach 200 to either side of
        // x 0.
        point->SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(x, y, 0), VisMatrix3x3_cl()));
        return point;
    }
    uint8_t At(float x, float y) { return G().GetAreaAt(VisVector_cl(x, y, 0)); }

    std::unique_ptr<scenetest::ScopedScene> scene;
};

} // namespace

TEST_F(SceneAreaTest, BanksAcrossWaterGetTheirOwnNumbersAndShoresShareThem) {
    // The strip runs the full length of the map. If it stopped short, the shores would meet round
    // its end and count as one land.
    Area(-200, -16384, 200, 16384, true); // a river along y
    EBridgeInstallPoint* a = Bridge(0, 0);
    // Its banks fall on land that is already numbered, so they take over 1 and 2 and do not start
    // 3 and 4.
    EBridgeInstallPoint* b = Bridge(0, 5000); // the same two shores further up
    ASSERT_TRUE(G().BuildAreas());
    EXPECT_EQ(a->mBankAreaA, 1) << "end A (+x) is numbered first";
    EXPECT_EQ(a->mBankAreaB, 2);
    EXPECT_EQ(b->mBankAreaA, 1);
    EXPECT_EQ(b->mBankAreaB, 2);
    EXPECT_EQ(At(0, 0), 253);
    EXPECT_EQ(At(5000, -9000), 1);
    EXPECT_EQ(At(-5000, 9000), 2);
    int outside = 0;
    for (int row = 0; row < W; ++row)
        for (int col = 0; col < W; ++col) outside += G().GetArea(col, row) == 255;
    EXPECT_EQ(outside, 0) << "no boundary polygon: nothing lies outside";
    // Cell indexes outside 0 to W - 1 answer 255, the same label as ground beyond the boundary.
    EXPECT_EQ(G().GetArea(-1, 0), 255);
    EXPECT_EQ(G().GetArea(0, W), 255);
    EXPECT_EQ(At(20000, 0), 255);
}

TEST_F(SceneAreaTest, TheOuterBoundaryMarksEverythingBeyondIt) {
    // The boundary is a square reaching 4096 from the centre, so x 5000 and y -8000 fall outside
    // it. It has to be in place before the areas are built.
    for (auto [x, y] :
         {std::pair{-4096.0f, -4096.0f}, {4096.0f, -4096.0f}, {4096.0f, 4096.0f}, {-4096.0f, 4096.0f}})
        S().mMapOuterBoundaries->AddPoint(x, y, 0, false);
    Bridge(0, 0);
    G().BuildAreas();
    EXPECT_EQ(At(5000, 0), 255);
    EXPECT_EQ(At(0, -8000), 255);
    EXPECT_EQ(At(1000, 1000), 1) << "one land without water: the first bank's number everywhere";
    EXPECT_EQ(At(-1000, 1000), 1);
}

TEST_F(SceneAreaTest, LandNoBankReachesIsBlocked) {
    Area(-200, -16384, 200, 16384, true);
    // Numbering spreads from the banks of bridges, so with none placed dry land gets the same
    // label as blocked ground.
    G().BuildAreas();
    EXPECT_EQ(At(5000, 0), 254) << "without bridge install points nothing is numbered";
    EXPECT_EQ(At(0, 0), 253);
}

TEST_F(SceneAreaTest, BlockedPocketsJoinTheOneAreaAroundThem) {
    Area(-200, -16384, 200, 16384, false); // a wall between two lands
    Area(1000, 1000, 1300, 1300, false);   // a pocket inside the +x land
    Bridge(0, 0);
    G().BuildAreas();
    EXPECT_EQ(At(5000, 0), 1);
    EXPECT_EQ(At(-5000, 0), 2);
    EXPECT_EQ(At(1100, 1100), 1) << "the pocket borders area 1 only";
    // A blocked cell group takes a number only when a single area surrounds it; here 1 and 2 both
    // touch the wall, so it stays 254.
    EXPECT_EQ(At(0, 0), 254) << "the wall borders both areas";
    EXPECT_EQ(At(0, 9000), 254);
}

TEST_F(SceneAreaTest, NearestAreaSearchesRingsInItsOrder) {
    Area(-200, -16384, 200, 16384, false);
    Bridge(0, 0);
    G().BuildAreas();
    struct Case {
        float x;
        uint8_t area;
        const char* why;
    };
    // Neighbouring cells are 128 apart. From x 0 the first ring reaches -128 and 128, both inside
    // the wall, and the second reaches -256 and 256, both land, where the greater column wins and
    // gives 1. From x -128 the first ring already holds land at -256, giving 2.
    for (const Case& c : {Case{5000, 1, "land answers its own area"},
                          Case{0, 1, "two rings out: the greater column before the smaller"},
                          Case{-128, 2, "one ring out the smaller column is land, the greater is wall"},
                          Case{128, 1, "one ring out the greater column is land"}})
        EXPECT_EQ(G().FindNearestArea(VisVector_cl(c.x, 0, 0)), c.area) << c.why;

    // Nothing within 50 rings: the cell's own label.
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    Area(-16384, -16384, 16384, 16384, true);
    G().BuildAreas();
    EXPECT_EQ(G().FindNearestArea(VisVector_cl(0, 0, 0)), 253);
    // A position off the map has no cell to search from and answers 255.
    EXPECT_EQ(G().FindNearestArea(VisVector_cl(30000, 0, 0)), 255);
}
