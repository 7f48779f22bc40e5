// Where a vehicle sent to a spot on a street is sent, with the real route finder: a street
// between two rows of houses, vehicles of the sizes of the catalogue's car, fire engine,
// crane, bridge layer and loader transporter, and a car standing in the lane beside the
// spot.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/commands/commandtestutil.h"
#include "tests/Game/routefinder/routertestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

VisVector_cl SpotV(float x, float y) {
    return VisVector_cl(x, y, 0.0f, 1.0f);
}

class VehicleSpotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ETerrainTypes::DestroyInstance();
        mod.Write("Specs/terrain.xml", R"(<terrains>
  <terrain name="Road"><car value="1"/><truck value="1"/></terrain>
</terrains>)");
        GetTerrainTypes()->Load();
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
        // The street along x, its lanes 100 either side of the centre line, the kerbs at
        // 200 and the houses' fronts at 550, behind the sidewalks and front gardens.
        auto* street = new EStreet();
        street->mStreetType = EStreet::kCarStreet;
        for (float x : {-3000.0f, 3000.0f}) street->mPoints.AddPoint(SpotV(x, 0), false);
        for (auto* node = street->mPoints.mPointList.GetHead(); node; node = node->next)
            street->mWidths[node->value->mPointID] = 100.0f;
        street->SetTerrainType("Road");
        (*scene)->AddActor(street, false);
        solid = owners.Type("Solid", 0.0f);
        for (float side : {-1.0f, 1.0f}) {
            auto* houses = new EGenericObject(kActorObject);
            houses->mPrototype = Box(3000, 50, 300);
            houses->mPhysicsActive = false;
            houses->mPhysicsSettled = true;
            houses->SetTransform(SpotV(0, side * 600), VisMatrix3x3_cl());
            (*scene)->AddActor(houses, false);
        }
    }
    void TearDown() override {
        scene.reset();
        ERouteFinder::Get().Clear();
        ETerrainTypes::DestroyInstance();
    }
    EPrototype* Box(float hx, float hy, float hz) {
        EPrototype* p = owners.Prototype(solid);
        auto box = std::make_unique<EPhysicsGeomDesc>();
        box->mClass = PHYS_GEOM_BOX;
        box->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz, 1);
        box->mPosition = VisVector_cl(0, 0, hz, 1);
        p->GetPhysics().AddBody()->AddGeom(std::move(box));
        return p;
    }
    // A vehicle of the half length and width, filed in the scene: at rest, or driving.
    EVehicle* Vehicle(float hx, float hy, const VisVector_cl& at, float heading, bool driving = false) {
        auto* v = new EVehicle();
        v->mPrototype = Box(hx, hy, 80);
        v->SetVehicleType(4);
        v->mTerrainClass = ETerrainType::kCar;
        v->mPhysicsActive = false;
        v->mPhysicsSettled = !driving;
        v->SetTransform(at, HeadingRotation(heading));
        v->mRadius = std::hypot(hx, hy);
        (*scene)->AddActor(v, false);
        return v;
    }

    scenetest::TempMod mod;
    routertest::Owners owners;
    std::unique_ptr<scenetest::ScopedScene> scene;
    ETerrainType* solid = nullptr;
    Game game;
};

TEST_F(VehicleSpotTest, AVehicleSentToAStreetSpotIsSentWhereItFitsWithinItsReach) {
    // Each stands along the street within its radius of the spot: the long ones' circles
    // reach the houses from any place by the spot. One that fits its lane stands on its own
    // side of the centre line: standing over it, it is in the way of a car coming the other
    // way (the car stops in its lane before it, and holds it short of the spot). The bridge
    // layer and the transporter are too wide for one lane and stay on the spot (beside a
    // car standing there, too: their circles find no place, and the harbour's quay, which
    // their boxes meet where they lay a bridge, keeps them from moving off by their boxes).
    struct Size {
        const char* what;
        float hx, hy;
        bool fitsItsLane;
    } sizes[] = {{"car", 125, 63, true},
                 {"fire engine", 220, 92, true},
                 {"crane", 217, 96, true},
                 {"bridge layer", 412, 120, false},
                 {"loader transporter", 435, 120, false}};
    enum Car { kNone, kStanding, kDriving };
    const char* carText[] = {" on a free street", " beside a car", " with a car coming the other way"};
    // Eastbound from the west, westbound from the east: the own side is the right-hand one.
    for (float dir : {1.0f, -1.0f}) {
        for (Car car : {kNone, kStanding, kDriving}) {
            // The car in the other lane by the spot, facing the other way.
            EVehicle* other = car == kNone ? nullptr
                                           : Vehicle(125, 63, SpotV(0, dir * 100),
                                                     dir > 0 ? 3.14159265f : 0.0f, car == kDriving);
            for (const Size& s : sizes) {
                const std::string what =
                    std::string(s.what) + carText[car] + (dir > 0 ? " from the west" : " from the east");
                EVehicle* v =
                    Vehicle(s.hx, s.hy, SpotV(-dir * 1200, -dir * 100), dir > 0 ? 0.0f : 3.14159265f);
                // Sent as the player sends it, by a click on the street.
                v->MoveToPlace(0, SpotV(0, 0));
                auto* move = dynamic_cast<EActionFindPath*>(v->GetActionList()->GetFirst());
                ASSERT_NE(move, nullptr) << what;
                v->Update();
                ASSERT_NE(move->mSearchTarget, nullptr) << what;
                const VisVector_cl to = move->mSearchTarget->GetPoint(0);
                const float off = std::hypot(to.x, to.y);
                EXPECT_LE(off, v->GetRadius()) << what << ": sent to " << to.x << " " << to.y;
                const VisMatrix3x3_cl along = HeadingRotation(dir > 0 ? 0.0f : 3.14159265f);
                if (s.fitsItsLane) {
                    // Off the line, and standing there along the street in the way of
                    // nothing, not even of the car driving past.
                    EXPECT_LE(dir * to.y - 0.5f, -s.hy) << what << ": sent to " << to.x << " " << to.y;
                    EXPECT_FALSE(ERouteFinder::Get().HasCollision(v, to, along, 0, 0.0f))
                        << what << ": sent to " << to.x << " " << to.y;
                } else if (car != kStanding) {
                    EXPECT_EQ(off, 0.0f) << what << ": sent to " << to.x << " " << to.y;
                    EXPECT_FALSE(
                        ERouteFinder::Get().HasCollision(v, to, along, ERouterGrid::kIgnoreMoving, 0.0f))
                        << what << ": sent to " << to.x << " " << to.y;
                }
                v->ClearActions();
                if (car == kStanding && s.fitsItsLane) {
                    // An action's own place is left to the circle, which goes further.
                    move = v->PushActionFindPathToPoint(0, 0.0f, 0.0f, 0.0f);
                    ASSERT_NE(move, nullptr) << what;
                    v->Update();
                    ASSERT_NE(move->mSearchTarget, nullptr) << what;
                    const VisVector_cl circle = move->mSearchTarget->GetPoint(0);
                    EXPECT_GT(std::hypot(circle.x, circle.y), off) << what << " sent to an action's place";
                    v->ClearActions();
                }
                (*scene)->RemoveActor(v);
            }
            if (other) (*scene)->RemoveActor(other);
        }
    }
}

// The move order the bar holds armed; it notes the point it is given at.
class VehicleSpotMoveTo : public ECommand {
public:
    VehicleSpotMoveTo() : ECommand("MoveTo") {}
    VisVector_cl seen{0, 0, 0, 0};
    int runs = 0;

protected:
    bool AcceptsTarget(GameObject&, EActorRef&, int) override { return true; }
    void OnExecute(GameObject&, EActorRef&, int) override {
        seen = Game::GetCommandPosition();
        ++runs;
    }
};

class VehicleSpotBar : public EGameDisplay {
public:
    ECommand* armed = nullptr;
    ECommand* GetArmedCommand() override { return armed; }
    void ArmCommand(ECommand* command) override { armed = command; }
};

class VehicleSpotOrderTest : public VehicleSpotTest {
protected:
    void SetUp() override {
        VehicleSpotTest::SetUp();
        game.MakeCurrent();
        SetGameDisplay(&bar);
    }
    void TearDown() override {
        SetGameDisplay(nullptr);
        VehicleSpotTest::TearDown();
    }
    commandtest::CommandWorld world;
    VehicleSpotBar bar;
};

TEST_F(VehicleSpotOrderTest, AMoveOrderAtAPointIsGivenWhereTheVehicleFitsTurnedTheWayItComes) {
    // A post in the eastbound lane where the radar is clicked, a fire engine standing across
    // the street west of it: the spot is chosen for the engine as it will arrive there, along
    // the street, not as it stands now (turned across the street, the lane just beside the
    // post was free for it).
    auto* post = new EGenericObject(kActorObject);
    post->mPrototype = Box(10, 10, 100);
    post->mPhysicsActive = false;
    post->mPhysicsSettled = true;
    post->SetTransform(SpotV(0, -100), VisMatrix3x3_cl());
    (*scene)->AddActor(post, false);
    EVehicle* engine = Vehicle(220, 92, SpotV(-1200, -100), 3.14159265f / 2.0f);
    engine->mIsSquadUnit = true;
    engine->SetCommandsEnabled(true);
    auto* move = new VehicleSpotMoveTo();
    engine->AssignCommand("MoveTo", true);
    ASSERT_TRUE((*scene)->SelectForPlayer(0, engine, false));
    bar.armed = move;

    ASSERT_TRUE(game.OrderAtPoint(0, -100, 0, 1));
    ASSERT_EQ(move->runs, 1);
    const VisVector_cl to = move->seen;
    EXPECT_EQ(bar.armed, nullptr) << "disarmed after it ran";
    for (float heading : {0.0f, 3.14159265f / 2.0f})
        EXPECT_FALSE(ERouteFinder::Get().HasCollision(engine, to, HeadingRotation(heading), 0, 0.0f))
            << "sent to " << to.x << " " << to.y << ", turned to " << heading;
    // Nearer than the larger searches would go.
    EXPECT_LT(std::hypot(to.x, to.y + 100.0f), 300.0f) << "sent to " << to.x << " " << to.y;
    (*scene)->RemoveActor(engine);
    (*scene)->RemoveActor(post);
}

} // namespace
