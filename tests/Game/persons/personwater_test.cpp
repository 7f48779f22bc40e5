// Persons in the water: a person placed in a water area under a liquid that raises the
// ground floats at the liquid's surface, is in deep water with its swimming or drowning
// look, and leaves that state on the shore.

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/terraintype.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/liquid.h"
#include "tests/Game/persons/persontestutil.h"

using persontest::PersonTest;

namespace {

// An action that does nothing but stay in the list: Update asks to continue each time, so only
// clearing the list ends it. Its name is what marks the person as crossing a bridge.
class BridgeStepAction : public EAction {
public:
    uint8_t GetTypeId() const override { return 0; }
    const char* GetName() const override { return "EActionCrossBridge"; }
    int32_t Update() override { return kActionContinue; }
};

// Lays one river in the scene for all the tests: a water area for the terrain and, over the same
// outline, a liquid that gives the surface height.
class PersonWaterTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        EScene& s = *scene->get();
        s.GetGrid().RecomputeHeightsInCells(0, 0, 255, 255);
        // A river from x 0 to 1000, y 0 to 400, its bed at z 0 and its surface at 30.
        EVirtualObject* river = s.CreateVirtualObject();
        river->mTerrainType = ETerrainType("River");
        river->mTerrainType.SetFactor(ETerrainType::kDiver, 1.0f);
        EPolygon outline;
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 400.0f}, {0.0f, 400.0f}})
            outline.AddPoint(VisVector_cl(x, y, 0), false);
        river->SetPoints(outline);
        river->SetHeight(100.0f);
        // Called once the area has its terrain type, outline and height, so the refresh sees the
        // finished river.
        s.GetGrid().RefreshWaterFlags();
        ELiquid* surface = s.CreateLiquid();
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 400.0f}, {0.0f, 400.0f}})
            surface->mPoints.AddPoint(x, y, kSurface, false);
        surface->mPoints.SetClosed(true);
        surface->ExtendBoundingBox(VisVector_cl(0, 0, kSurface), VisVector_cl(1000, 400, kSurface));
        // Lets the liquid raise the ground height beneath it; the bounding box is set before
        // AddActor so that the grid files the liquid over the whole river.
        surface->SetUpdateHeight(true);
        s.GetGrid().AddActor(surface);
    }
    EPerson* Person(int role, std::initializer_list<const char*> commands, int32_t id) {
        // The list holds each look the tests expect, since a person can only show animations its
        // prototype has.
        EPrototypePerson* p = Proto(
            role, commands, {"idle", "walk", "drown1", "drown3", "swim", "swimidle", "layingwounded01"});
        EPerson* person = Add(p, id);
        // A box 40 wide and 180 high with its feet at z 0; the bounds are updated after the entity
        // is attached because they come from it.
        person->mEntity = MakeEntity(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180));
        person->UpdateBounds();
        person->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
        return person;
    }
    // Set down there and placed, as the next step's placement does.
    static void Put(EPerson* p, float x, float y) {
        // The height given is 0, so any height found afterwards was worked out by the placement.
        p->SetPositionVector(VisVector_cl(x, y, 0, 1));
        p->UpdatePlacement();
    }
    static std::string Look(const EPerson* p) { return p->mAnimationName.GetText(); }
    static constexpr float kSurface = 30.0f;
};

} // namespace

// Role, life and diving decide the look: a drowning person shows drown1 while alive and drown3 at
// life 0, a civilian who cannot dive shows drown1, and a diver shows swimidle.
TEST_F(PersonWaterTest, APersonInTheRiverFloatsAtItsSurfaceWithTheLookOfItsKind) {
    StartGame();
    struct Case {
        int role;
        bool diver;
        float life;
        const char* look;
    } cases[] = {
        {EPerson::kRoleDrowning, false, 100.0f, "drown1"},
        {EPerson::kRoleDrowning, false, 0.0f, "drown3"},
        {EPerson::kRoleCivilian, false, 100.0f, "drown1"},
        {EPerson::kRoleSquad, true, 100.0f, "swimidle"},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        EPerson* p = Person(c.role,
                            c.diver ? std::initializer_list<const char*>{"Dive"}
                                    : std::initializer_list<const char*>{},
                            id++);
        p->mCanDive = c.diver;
        p->mLife = c.life;
        // The middle of the river; the later y of 900 is 500 beyond the bank at y 400.
        Put(p, 500, 200);
        EXPECT_FLOAT_EQ(p->mPosition.z, kSurface + ELiquid::kSurfaceLift) << id << ": on the surface";
        EXPECT_TRUE(p->mInDeepWater) << id;
        EXPECT_TRUE(p->mInWater) << id;
        EXPECT_EQ(Look(p), c.look) << id;
        // Out on the bank it stands on the ground again and is dry.
        Put(p, 500, 900);
        EXPECT_FALSE(p->mInDeepWater) << id;
        EXPECT_FALSE(p->mInWater) << id;
        // Below 30 means that the height of the liquid was not carried ashore.
        EXPECT_LT(p->mPosition.z, kSurface) << id;
    }
}

// The same person is placed twice in the river, first with the bridge action and then without it.
// The second spot is only 10 units away and still in the water, so the emptied action list
// accounts for the change.
TEST_F(PersonWaterTest, OneCrossingABridgeOverTheRiverStaysDry) {
    StartGame();
    EPerson* p = Person(EPerson::kRoleCivilian, {}, 100);
    p->GetActionList()->Push(kPushAppend, new BridgeStepAction);
    Put(p, 500, 200);
    EXPECT_FALSE(p->mInDeepWater);
    EXPECT_FALSE(p->mInWater) << "both flags agree";
    p->GetActionList()->Clear();
    Put(p, 510, 200);
    EXPECT_TRUE(p->mInDeepWater);
    EXPECT_TRUE(p->mInWater);
}

// The speeds are compared with each other, so the test holds for any base speed: a pace of 20
// ashore would have to be 80 in the water.
TEST_F(PersonWaterTest, TheDrowningDriftAtFullPaceInTheWaterAndAQuarterOfItAshore) {
    StartGame();
    EPerson* p = Person(EPerson::kRoleDrowning, {}, 100);
    Put(p, 500, 900);
    const float ashore = p->GetSpeed();
    Put(p, 500, 200);
    // Stops here if the person is not afloat, since the comparison would then say nothing about
    // water.
    ASSERT_TRUE(p->mInDeepWater);
    EXPECT_FLOAT_EQ(p->GetSpeed(), ashore * 4.0f);
}
