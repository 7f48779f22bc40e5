// The rescue helicopter in free play on the build's town, headless, as the player has it:
// bought in the ambulance browser and called in to a street, it flies there with its own
// controller (rope and stretcher ready, swaying in the air) and is sent back to base with
// the button's order.
#include "tests/app/freeplay_session.h"

#include "Game/objects/EActionList.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/world/lightsource.h"

#include <cmath>

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::Order;
using freeplaytest::StreetBy;

class FreeplayHelicopter : public freeplaytest::FreeplayGame {
protected:
    FreeplayHelicopter() : FreeplayGame("heli_", 0.25f, 14, true) {}
};

TEST_F(FreeplayHelicopter, ABoughtRescueHelicopterFliesInAndGoesHomeOnTheButton) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(1500.0f, 2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Ambulance", u"RescueHelicopter", to, "heli-01-buying"), 0);
    EVehicle* heli = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (heli = FindSquadVehicle(scene, 22)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindHelicopter*>(heli->GetKind());
    ASSERT_NE(kind, nullptr) << "the helicopter's own controller";
    EXPECT_TRUE(heli->IsHelicopter());
    EXPECT_NE(kind->mRopeMesh, nullptr) << "the rescue helicopter's rope";
    EXPECT_NE(kind->mStretcherEntity, nullptr);

    bool swayed = false;
    auto arrived = [&] {
        swayed = swayed || kind->mSwayPitch != 0.0f;
        const float dx = heli->mPosition.x - to.x, dy = heli->mPosition.y - to.y;
        return heli->IsIdle() && dx * dx + dy * dy < 400.0f * 400.0f;
    };
    EXPECT_TRUE(RunUntil(app, 150.0f, arrived)) << "at " << heli->mPosition.x << " " << heli->mPosition.y;
    EXPECT_TRUE(swayed) << "it hovers with a sway on the way";
    Shot(app, "heli-02-arrived", &heli->mPosition, 1500.0f);

    ASSERT_TRUE(Order("GoHomeButton", heli, heli));
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return heli->HasAction("EActionReturnToBase"); }))
        << "sent home by the button";
}

// The police helicopter's searchlight: switched on with its button once airborne, the
// spot of the build's light lies ahead of the helicopter on the ground and turns with it.
TEST_F(FreeplayHelicopter, ABoughtPoliceHelicoptersSearchlightShinesAheadOnTheGround) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(-1500.0f, 0.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"PoliceHelicopter", to), 0);
    EVehicle* heli = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (heli = FindSquadVehicle(scene, 16)) != nullptr; }));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return !heli->IsOnGround() && heli->IsMoving(); }));
    ASSERT_TRUE(heli->HasCommand("SearchLightOn"));
    ASSERT_TRUE(Order("SearchLightOn", heli, heli));
    ASSERT_TRUE(heli->AreSpecialLightsOn());
    ELightSource* light = nullptr;
    for (ELightSource* l : heli->mLights)
        if (l && l->GetLightType() == ELightDefinition::kSpecialLight) light = l;
    ASSERT_NE(light, nullptr) << "the build's helicopter carries its searchlight";
    ASSERT_NE(light->GetDefinition(), nullptr);
    EXPECT_FALSE(light->GetDefinition()->mBillboard) << "a spot lying on the ground, moved by its offset";
    for (int i = 0; i < 12; ++i) app.RunFrame();
    const VisVector_cl o = light->mQuadOffset;
    const VisVector_cl forward = heli->mRotation * VisVector_cl(1, 0, 0, 0);
    const float reach = std::sqrt(o.x * o.x + o.y * o.y);
    EXPECT_GT(reach, 200.0f) << "the spot moved off the helicopter";
    EXPECT_LE(reach, 501.0f);
    EXPECT_GT((o.x * forward.x + o.y * forward.y) / reach, 0.7f) << "ahead of it";
    const float floor = scene->GetGrid().GetFloorHeight(heli->mPosition + o);
    EXPECT_NEAR(o.z, floor - heli->mPosition.z + 100.0f, 150.0f) << "down on the ground";
    EXPECT_TRUE(heli->HasCommand("SearchLightOff"));
    Shot(app, "heli-05-searchlight", &heli->mPosition, 1500.0f);
}

// The rope rescue helicopter's parts come from the build's media: the lift arm from its
// prototype's record, the strap from its own prototype, both riding on the helicopter.
TEST_F(FreeplayHelicopter, ABoughtRopeHelicopterCarriesItsLiftArmAndStrap) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(-1500.0f, 2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"RopeHelicopter", to), 0);
    EVehicle* heli = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (heli = FindSquadVehicle(scene, 102)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindBH*>(heli->GetKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->GetWinchArm(), nullptr) << "the record named liftarm";
    ASSERT_NE(kind->GetStrap(), nullptr);
    EXPECT_NE(kind->GetWinchArm()->mEntity, nullptr) << "its model";
    EXPECT_NE(kind->GetStrap()->mObjectFlags & EVehicleKindRopeHelicopter::kHiddenFlag, 0u)
        << "hidden till used";
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return !heli->IsOnGround(); }));
    app.RunFrame();
    const VisVector_cl arm = heli->mPosition + heli->mRotation * kind->mLiftArmOffset;
    EXPECT_NEAR(kind->GetWinchArm()->mPosition.x, arm.x, 1.0f) << "the arm rides on the helicopter";
    EXPECT_NEAR(kind->GetWinchArm()->mPosition.z, arm.z, 1.0f);
}

// The special police helicopter, bought in the police browser, flies its four officers in
// with its own rope controller and offers the order that lets them down.
TEST_F(FreeplayHelicopter, ABoughtSpecialPoliceHelicopterFliesItsOfficersIn) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(1500.0f, -2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"SpecialPoliceHelicopter", to, "heli-10-sek-buying"), 0);
    EVehicle* heli = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (heli = FindSquadVehicle(scene, 301)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindSEKHC*>(heli->GetKind());
    ASSERT_NE(kind, nullptr) << "the special police helicopter's own controller";
    EXPECT_TRUE(heli->IsHelicopter());
    EXPECT_TRUE(heli->HasCommand("LetDownPolice"));
    EXPECT_EQ(heli->GetPassengerCount(), 4) << "its officers aboard";
    auto arrived = [&] {
        const float dx = heli->mPosition.x - to.x, dy = heli->mPosition.y - to.y;
        return heli->IsIdle() && dx * dx + dy * dy < 400.0f * 400.0f;
    };
    EXPECT_TRUE(RunUntil(app, 150.0f, arrived)) << "at " << heli->mPosition.x << " " << heli->mPosition.y;
    Shot(app, "heli-11-sek-arrived", &heli->mPosition, 1500.0f);
}

// The fire brigade's drone van, bought in the fire browser, carries its drone on the roof;
// sent with its order, the drone climbs off the van and, airborne and idle, scans below it.
TEST_F(FreeplayHelicopter, ABoughtFireDroneVanSendsItsDroneUpToScan) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(-1500.0f, -2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireDroneVan", to, "heli-12-fwdf-buying"), 0);
    EVehicle* van = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (van = FindSquadVehicle(scene, 410)) != nullptr; }));
    EXPECT_TRUE(RunUntil(app, 150.0f, [&] { return van->IsIdle() && !van->IsMoving(); }));
    ASSERT_FALSE(van->mAttachedIds.empty()) << "the drone rides on the van";
    EVehicle* drone = Actor::AsVehicle(scene->FindObject(van->mAttachedIds.front()));
    ASSERT_NE(drone, nullptr);
    auto* kind = dynamic_cast<EVehicleKindFWD*>(drone->GetKind());
    ASSERT_NE(kind, nullptr) << "the fire drone's own controller";

    ASSERT_TRUE(Order("SendDroneFW", van, van));
    EXPECT_TRUE(RunUntil(app, 60.0f,
                         [&] { return !drone->mHidden && drone->mPosition.z > van->mPosition.z + 300.0f; }))
        << "the drone at height " << drone->mPosition.z << ", the van at " << van->mPosition.z;
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return kind->mScanning; })) << "scanning once airborne and idle";
    Shot(app, "heli-13-fwd-flying", &drone->mPosition, 1500.0f);
}

// The police's drone van, bought in the police browser, carries its drone; sent with its
// order, the drone lifts off the van with its rotors' sound and searches from the air, the
// van waiting with only the recall left to it; recalled, the drone lands back on the van.
TEST_F(FreeplayHelicopter, ABoughtPoliceDroneVanSendsItsDroneUpAndCallsItBack) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(1500.0f, -2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"SEKDF", to, "heli-14-sekdf-buying"), 0);
    EVehicle* van = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (van = FindSquadVehicle(scene, 302)) != nullptr; }));
    EXPECT_TRUE(RunUntil(app, 150.0f, [&] { return van->IsIdle() && !van->IsMoving(); }));
    ASSERT_FALSE(van->mAttachedIds.empty()) << "the drone rides on the van";
    EVehicle* drone = Actor::AsVehicle(scene->FindObject(van->mAttachedIds.front()));
    ASSERT_NE(drone, nullptr);
    auto* kind = dynamic_cast<EVehicleKindSEKD*>(drone->GetKind());
    ASSERT_NE(kind, nullptr) << "the police drone's own controller";
    EXPECT_FALSE(kind->mFlying);

    ASSERT_TRUE(Order("SendDrone", van, van));
    EXPECT_TRUE(
        RunUntil(app, 60.0f, [&] { return kind->mFlying && drone->mPosition.z > van->mPosition.z + 300.0f; }))
        << "the drone at height " << drone->mPosition.z << ", the van at " << van->mPosition.z;
    EXPECT_GT(kind->mFlyingSound, 0) << "its rotors are heard";
    EXPECT_TRUE(van->mAttachedIds.empty()) << "off the van";
    EXPECT_TRUE(van->IsCommandEnabled("CallDrone"));
    EXPECT_FALSE(van->IsCommandEnabled("SendDrone")) << "only the recall is left to the van";
    Shot(app, "heli-15-sekd-flying", &drone->mPosition, 1500.0f);

    ASSERT_TRUE(Order("CallDrone", van, van));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return !kind->mFlying && !van->mAttachedIds.empty(); }))
        << "the drone at " << drone->mPosition.x << " " << drone->mPosition.y << " " << drone->mPosition.z;
    EXPECT_EQ(kind->mFlyingSound, 0) << "silent on the van";
}

} // namespace
