// Where a vehicle sent to a spot on a street is sent, with the real route finder: a street
// between two rows of houses, vehicles of the sizes of the catalogue's car, fire engine,
// crane, bridge layer and loader transporter, and a car standing in the lane beside the
// spot.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/objects/EActionList.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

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
    // A vehicle of the half length and width standing at rest, filed in the scene.
    EVehicle* Vehicle(float hx, float hy, const VisVector_cl& at, float heading) {
        auto* v = new EVehicle();
        v->mPrototype = Box(hx, hy, 80);
        v->SetVehicleType(4);
        v->mTerrainClass = ETerrainType::kCar;
        v->mPhysicsActive = false;
        v->mPhysicsSettled = true;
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
    // The long ones' circles reach the houses from any place by the car: they find no place
    // by their circle and keep the spot itself (the way there brings them as near as the
    // car lets them).
    struct Size {
        const char* what;
        float hx, hy;
        bool circleFitsOnTheStreet;
    } sizes[] = {{"car", 125, 63, true},
                 {"fire engine", 220, 92, true},
                 {"crane", 217, 96, true},
                 {"bridge layer", 412, 120, false},
                 {"loader transporter", 435, 120, false}};
    for (bool carBeside : {false, true}) {
        // The car waits in the westbound lane by the spot.
        EVehicle* parked = carBeside ? Vehicle(125, 63, SpotV(0, 100), 3.14159265f) : nullptr;
        for (const Size& s : sizes) {
            const std::string what =
                std::string(s.what) + (carBeside ? " beside a car" : " on a free street");
            EVehicle* v = Vehicle(s.hx, s.hy, SpotV(-1200, -100), 0.0f);
            // Sent as the player sends it, by a click on the street.
            v->MoveToPlace(0, SpotV(0, 0));
            auto* move = dynamic_cast<EActionFindPath*>(v->GetActionList()->GetFirst());
            ASSERT_NE(move, nullptr) << what;
            v->Update();
            ASSERT_NE(move->mSearchTarget, nullptr) << what;
            const VisVector_cl to = move->mSearchTarget->GetPoint(0);
            const float off = std::hypot(to.x, to.y);
            if (!s.circleFitsOnTheStreet) {
                EXPECT_EQ(off, 0.0f) << what << ": sent to " << to.x << " " << to.y;
            } else {
                EXPECT_LE(off, v->GetRadius()) << what << ": sent to " << to.x << " " << to.y;
                // It stands there along the street, in the way of nothing.
                EXPECT_FALSE(ERouteFinder::Get().HasCollision(v, to, HeadingRotation(0.0f),
                                                              ERouterGrid::kIgnoreMoving, 0.0f))
                    << what << ": sent to " << to.x << " " << to.y;
            }
            v->ClearActions();
            if (carBeside && s.circleFitsOnTheStreet) {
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
        if (parked) (*scene)->RemoveActor(parked);
    }
}

} // namespace
