// The wheel-loader transporter in free play on the build's town, headless, as the player
// has it: bought in the technical department's browser and called in to a street, ordered
// to put its loader down (the winch lowers the carried loader and a working loader drives
// off behind it) and then to take the loader back on board. The bridge layer, bought on a
// harbour map, lays its bridge over the basin at the crossing the map has for it. The boat
// transporter, bought there with a diver in one of its seats, backs up to the harbour's
// landing stage and lets its boat down onto the water, which takes its crew aboard: the
// firefighter from the stage, the diver swimming to it. Each of the long vehicles called in
// to the middle of a street stops within its radius of the spot.
#include "tests/app/freeplay_session.h"

#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/shapes/waitingpoint.h"

#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/world/bridgeinstallpoint.h"

#include <cmath>

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::Order;

class FreeplayTransporter : public freeplaytest::FreeplayGame {
protected:
    FreeplayTransporter() : FreeplayGame("transporter_", 0.25f, 12, true) {}
    void LaunchBoat(GameApp& app, EWaitingPoint*& stage, EVehicle*& transporter, EVehicle*& boat);
    void CalledInToTheStreet(GameApp& app, const char16_t* unit, int type);
};

TEST_F(FreeplayTransporter, ABoughtLoaderTransporterPutsItsLoaderDownAndTakesItBack) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();

    const VisVector_cl to(0, 1200, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"THW", u"TRL", to, "transporter-01-buying"), 0);
    EVehicle* transporter = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (transporter = FindSquadVehicle(scene, 101)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindTRL*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsLoaded()) << "it comes with its loader";
    ASSERT_NE(kind->GetCarried(), nullptr) << "shown as the carried model";

    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return transporter->IsIdle() && !transporter->IsMoving(); }));
    // Held up within three of its radii of the spot (a walker standing on its way there), it
    // ends its drive where it stands, as every unit does: the player sends it on.
    const auto there = [&] {
        return std::hypot(transporter->mPosition.x - to.x, transporter->mPosition.y - to.y) <
               transporter->GetRadius();
    };
    if (!there()) {
        ASSERT_TRUE(Order("MoveTo", transporter, to));
        RunUntil(app, 120.0f, [&] { return there() && transporter->IsIdle() && !transporter->IsMoving(); });
    }
    EXPECT_TRUE(there()) << "the transporter stopped at " << transporter->mPosition.x << " "
                         << transporter->mPosition.y;
    ASSERT_TRUE(Order("UnloadVehicle", transporter, transporter));
    int32_t backDoor = -1;
    for (const auto& d : static_cast<EPrototypeVehicle*>(transporter->mPrototype)->mDoors)
        if (static_cast<const EPrototypeDoor*>(d.get())->mActionType == 3) backDoor = d->mId;
    ASSERT_NE(backDoor, -1) << "a back door";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return transporter->mDoorAnimations.count(backDoor) > 0; }))
        << "the winch opens the back door";
    EVehicle* loader = nullptr;
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return !kind->IsLoaded() && !kind->IsLoading(); }));
    loader = FindSquadVehicle(scene, 100);
    ASSERT_NE(loader, nullptr) << "a working loader from the catalogue";
    Shot(app, "transporter-02-unloaded", &transporter->mPosition, 900.0f);
    EXPECT_FALSE(loader->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(loader->AreCommandsEnabled());
    EXPECT_TRUE(kind->GetCarried()->mHidden) << "the model goes";

    ASSERT_TRUE(Order("UploadVehicle", loader, transporter));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return kind->IsLoaded() && !kind->IsLoading(); }));
    Shot(app, "transporter-03-loaded", &transporter->mPosition, 900.0f);
    EXPECT_FALSE(kind->GetCarried()->mHidden);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return FindSquadVehicle(scene, 100) == nullptr; }))
        << "the loader leaves the game once on board";
}

// Called in by a click on the middle of the street where the transporter is sent above, the
// crane (which in this game meets a car coming down the other lane as it arrives) and the
// bridge layer come to rest within their radius of the spot.
void FreeplayTransporter::CalledInToTheStreet(GameApp& app, const char16_t* unit, int type) {
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    const VisVector_cl to(0, 1200, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"THW", unit, to), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(GetScene(), type)) != nullptr; }));
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return !truck->HasActions() && !truck->IsMoving(); }));
    EXPECT_LT(std::hypot(truck->mPosition.x - to.x, truck->mPosition.y - to.y), truck->GetRadius())
        << "stopped at " << truck->mPosition.x << " " << truck->mPosition.y;
}

TEST_F(FreeplayTransporter, ACraneCalledInToTheStreetStopsBesideTheCarComingTheOtherWay) {
    GameApp app;
    CalledInToTheStreet(app, u"Crane", 1);
}

TEST_F(FreeplayTransporter, ABridgeLayerCalledInToTheStreetStopsWhereItIsSent) {
    GameApp app;
    CalledInToTheStreet(app, u"BLF", 2);
}

// The second free-play map has the harbour, and over its western basin the crossing: the
// bridge layer bought and called in to the quay is ordered to lay its bridge there (the
// player points at the water between the quays) and does.
TEST_F(FreeplayTransporter, ABoughtBridgeLayerLaysItsBridgeOverTheHarbourAtTheMapsCrossing) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    ASSERT_EQ(scene->mBridgeInstallPoints.GetCount(), 1) << "the harbour's crossing";
    auto* point = static_cast<EBridgeInstallPoint*>(scene->mBridgeInstallPoints.First()->GetValue());
    ASSERT_NE(point, nullptr);
    ASSERT_FALSE(point->mInstalled);
    EXPECT_TRUE(point->IsInstallAreaFree()) << "nothing stands in the way of the bridge";
    VisVector_cl stand;
    point->GetApproachPosition(stand, nullptr, EBridgeInstallPoint::kApproachSide, nullptr);

    ASSERT_GT(BuyAndCallIn(app, u"THW", u"BLF", freeplaytest::StreetBy(stand), "bridge-01-buying"), 0);
    EVehicle* layer = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (layer = FindSquadVehicle(scene, 2)) != nullptr; }));
    ASSERT_NE(dynamic_cast<EVehicleKindBLF*>(layer->GetKind()), nullptr);
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return layer->IsIdle() && !layer->IsMoving(); }));

    // The player points at the water between the quays.
    const VisVector_cl gap = point->GetBox().GetCenter();
    // Held up by a car near the crossing (standing in its way there, or driving over the site
    // as the layer sets to work, which makes it refuse), the layer stands without its bridge:
    // the player gives the order again.
    for (int orders = 0; orders < 3 && !point->mInstalled; ++orders) {
        ASSERT_TRUE(Order("Install", layer, gap));
        int frames = 0;
        RunUntil(app, 600.0f, [&] {
            return point->mInstalled || (++frames > 20 && layer->IsIdle() && !layer->HasActions());
        });
    }
    EXPECT_TRUE(point->mInstalled) << "the bridge layer at " << layer->mPosition.x << " "
                                   << layer->mPosition.y << ", to stand at " << stand.x << " " << stand.y;
    Shot(app, "bridge-02-laid", &gap, 1600.0f);
}

// On the harbour map: the boat transporter bought (a diver in the seat of one of its two
// firefighters) and called to the street by the landing stage, then sent to put its boat on
// the water off the stage, as the player points there.
void FreeplayTransporter::LaunchBoat(GameApp& app, EWaitingPoint*& stage, EVehicle*& transporter,
                                     EVehicle*& boat) {
    EScene* scene = GetScene();
    stage = nullptr;
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n))
        if (auto* w = dynamic_cast<EWaitingPoint*>(n->GetValue());
            w && w->mEnabled && w->mKind == EWaitingPoint::kLargeLandingStage)
            stage = w;
    ASSERT_NE(stage, nullptr) << "the harbour's landing stage";
    const VisVector_cl& c = stage->mCenter;
    bool diverSeated = false;
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"TFMB", freeplaytest::StreetBy(c), "boat-01-buying",
                           [&](CSw3VehicleInfo& info) {
                               ::testing::AssertionResult swapped =
                                   freeplaytest::SwapCrew(u"Firefighter", u"Diver");
                               EXPECT_TRUE(swapped) << "a diver for a firefighter";
                               diverSeated = swapped && info.IsCrewAdded(BLWString(u"Diver"));
                           }),
              0);
    EXPECT_TRUE(diverSeated);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (transporter = FindSquadVehicle(scene, 13)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsLoaded()) << "it comes with its boat";
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return transporter->IsIdle() && !transporter->IsMoving(); }));

    const VisVector_cl water(c.x + 100 * stage->mDirection.x, c.y + 250 * stage->mDirection.y, c.z, 1);
    ASSERT_TRUE(Order("ShipDropWater", transporter, water));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return !kind->IsLoaded() && !kind->IsLoading(); }))
        << "the transporter at " << transporter->mPosition.x << " " << transporter->mPosition.y << " facing "
        << transporter->mRotation.GetColumn(0).x << " " << transporter->mRotation.GetColumn(0).y << ", state "
        << kind->mState;
    EXPECT_EQ(kind->FindLandingStage(), stage) << "backed up to the stage";
    EXPECT_LE(transporter->mRotation.GetColumn(0).Dot(stage->mDirection), 0.0f) << "its stern to the water";
    boat = FindSquadVehicle(scene, 12);
    ASSERT_NE(boat, nullptr) << "a working boat from the catalogue";
    Shot(app, "boat-02-launched", &c, 1200.0f);
    EXPECT_FALSE(boat->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(boat->AreCommandsEnabled());
    constexpr int kBoatClass = 5, kCarClass = 1;
    EXPECT_EQ(ERouteFinder::Get().GetClassSpeedFactor(kBoatClass, boat->mPosition), 1.0f);
    EXPECT_EQ(ERouteFinder::Get().GetClassSpeedFactor(kCarClass, boat->mPosition), 0.0f) << "on the water";
}

TEST_F(FreeplayTransporter, ABoughtBoatTransporterLaunchesItsBoatAtTheHarbourLandingStage) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    EWaitingPoint* stage = nullptr;
    EVehicle* transporter = nullptr;
    EVehicle* boat = nullptr;
    ASSERT_NO_FATAL_FAILURE(LaunchBoat(app, stage, transporter, boat));

    // The crew gets out at the stage.
    ASSERT_TRUE(Order("EmptyCar", transporter, transporter));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return transporter->GetPassengerCount() == 0; }));
    EPerson* diver = nullptr;
    EPerson* firefighter = nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && !p->mHidden)
            (p->HasCommand("Dive") ? diver : firefighter) = p;
    ASSERT_NE(diver, nullptr);
    ASSERT_NE(firefighter, nullptr);
    ASSERT_TRUE(RunUntil(app, 15.0f, [&] { return diver->IsIdle() && firefighter->IsIdle(); }));

    // The firefighter boards from the stage.
    ASSERT_TRUE(Order("EnterCar", firefighter, boat));
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return boat->GetPassengerCount() == 1; }))
        << "the firefighter at " << firefighter->mPosition.x << " " << firefighter->mPosition.y;

    // The diver goes into the water beside the boat and swims to it.
    const VisVector_cl beside(boat->mPosition.x + 300, boat->mPosition.y, boat->mPosition.z, 1);
    ASSERT_TRUE(Order("MoveTo", diver, beside));
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return diver->mInDeepWater && diver->IsIdle(); }))
        << "the diver at " << diver->mPosition.x << " " << diver->mPosition.y;
    ASSERT_TRUE(Order("EnterCar", diver, boat));
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return boat->GetPassengerCount() == 2; }))
        << "the diver at " << diver->mPosition.x << " " << diver->mPosition.y;
    Shot(app, "boat-03-crewed", &boat->mPosition, 900.0f);
}

// The empty boat on the water ordered back onto its transporter: the transporter, still at
// the stage, winches it aboard, and the boat leaves the game as its double rides again.
TEST_F(FreeplayTransporter, ABoatOrderedBackOntoItsTransporterIsWinchedAboardAtTheStage) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EWaitingPoint* stage = nullptr;
    EVehicle* transporter = nullptr;
    EVehicle* boat = nullptr;
    ASSERT_NO_FATAL_FAILURE(LaunchBoat(app, stage, transporter, boat));
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(transporter->GetKind());
    ASSERT_TRUE(kind->CanLoad(boat)) << "the boat lies at the stage the transporter stands at";
    const int32_t boatId = boat->GetID();
    ASSERT_TRUE(Order("ShipUpWater", boat, transporter));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return kind->IsLoaded() && !kind->IsLoading(); }))
        << "state " << kind->mState;
    EXPECT_FALSE(kind->GetCarried()->mHidden) << "the boat rides on the transporter";
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return GetScene()->FindVehicle(boatId) == nullptr; }))
        << "the boat leaves the game once on board";
    EXPECT_TRUE(transporter->AreCommandsEnabled());
}

// A fire boat bought on the harbour map sails in at the eastern basin's end; its cannon
// turns on whatever burns within its reach on the way; then the player sends it over the
// water to a place in that basin.
TEST_F(FreeplayTransporter, ABoughtFireBoatSailsInOverTheHarbourAndOnWhereItIsSent) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    const VisVector_cl gate(3400, 3100, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FLB", gate, "fireboat-01-buying"), 0);
    EVehicle* boat = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (boat = FindSquadVehicle(scene, 10)) != nullptr; }));
    constexpr int kShipClass = 6;
    ERouteFinder& router = ERouteFinder::Get();
    EXPECT_EQ(router.GetClassSpeedFactor(kShipClass, boat->mPosition), 1.0f) << "on the water";
    ASSERT_TRUE(RunUntil(app, 240.0f, [&] { return boat->IsIdle() && !boat->IsMoving(); }))
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y << " doing "
        << (boat->GetCurrentAction() ? boat->GetCurrentAction()->GetName() : "nothing");

    const VisVector_cl to(boat->mPosition.x - 400, boat->mPosition.y + 150, boat->mPosition.z, 1);
    ASSERT_EQ(router.GetClassSpeedFactor(kShipClass, to), 1.0f);
    ASSERT_TRUE(Order("MoveTo", boat, to));
    EXPECT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             return boat->IsIdle() &&
                                    std::hypot(boat->mPosition.x - to.x, boat->mPosition.y - to.y) < 100.0f;
                         }))
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y;
    EXPECT_EQ(router.GetClassSpeedFactor(kShipClass, boat->mPosition), 1.0f) << "on the water";
    Shot(app, "fireboat-02-arrived", &boat->mPosition, 1200.0f);
}

// The harbour's basins are joined under the street bridges: a fire boat called to the
// landing stage in the eastern basin is sent to the next basin west and sails under the
// east street's bridge; then a patrol car called to the street south of that bridge is
// sent over it to the northern quay and crosses on the deck.
TEST_F(FreeplayTransporter, AFireBoatSailsUnderAStreetBridgeIntoTheNextBasinAndACarCrossesIt) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    EWaitingPoint* stage = nullptr;
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n))
        if (auto* w = dynamic_cast<EWaitingPoint*>(n->GetValue());
            w && w->mEnabled && w->mKind == EWaitingPoint::kLargeLandingStage)
            stage = w;
    ASSERT_NE(stage, nullptr) << "the harbour's landing stage";
    const VisVector_cl atStage(stage->mCenter.x + 0.5f * stage->mRadius * stage->mDirection.x,
                               stage->mCenter.y + 0.5f * stage->mRadius * stage->mDirection.y,
                               stage->mCenter.z, 1);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FLB", atStage, "underbridge-01-buying"), 0);
    EVehicle* boat = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (boat = FindSquadVehicle(scene, 10)) != nullptr; }));
    const auto near = [](const EVehicle* v, const VisVector_cl& p, float d) {
        return std::hypot(v->mPosition.x - p.x, v->mPosition.y - p.y) < d;
    };
    ASSERT_TRUE(RunUntil(app, 240.0f,
                         [&] { return boat->IsIdle() && !boat->IsMoving() && near(boat, atStage, 300.0f); }))
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y << ", to be at " << atStage.x
        << " " << atStage.y;

    // The east street's bridge lies between the eastern basin and the next one west.
    constexpr float kBridgeX = 2000, kBridgeHalf = 350;
    ASSERT_GT(boat->mPosition.x, kBridgeX + kBridgeHalf);
    const VisVector_cl west(1000, atStage.y, atStage.z, 1);
    ASSERT_TRUE(Order("MoveTo", boat, west));
    bool underTheBridge = false;
    EXPECT_TRUE(RunUntil(app, 240.0f,
                         [&] {
                             underTheBridge |= std::fabs(boat->mPosition.x - kBridgeX) < kBridgeHalf;
                             return boat->IsIdle() && near(boat, west, 150.0f);
                         }))
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y;
    EXPECT_TRUE(underTheBridge);
    constexpr int kShipClass = 6;
    EXPECT_EQ(ERouteFinder::Get().GetClassSpeedFactor(kShipClass, boat->mPosition), 1.0f) << "on the water";
    Shot(app, "underbridge-02-sailed", &boat->mPosition, 1600.0f);

    // The patrol car from the street south of the harbour over the bridge to the north.
    const VisVector_cl south(kBridgeX, 2000, atStage.z, 1), north(kBridgeX, 3900, atStage.z, 1);
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"PatrolCar", south, "underbridge-03-car"), 0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        return (car = freeplaytest::FindSquadVehicleOf(scene, u"patrolcar")) != nullptr;
    }));
    ASSERT_TRUE(
        RunUntil(app, 150.0f, [&] { return car->IsIdle() && !car->IsMoving() && near(car, south, 300.0f); }))
        << "the car at " << car->mPosition.x << " " << car->mPosition.y;
    ASSERT_TRUE(Order("MoveTo", car, north));
    bool onTheDeck = false;
    EXPECT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             onTheDeck |= std::fabs(car->mPosition.x - kBridgeX) < kBridgeHalf &&
                                          std::fabs(car->mPosition.y - west.y) < 200.0f;
                             return car->IsIdle() && near(car, north, 250.0f);
                         }))
        << "the car at " << car->mPosition.x << " " << car->mPosition.y;
    EXPECT_TRUE(onTheDeck) << "over the bridge";
    Shot(app, "underbridge-04-crossed", &car->mPosition, 1600.0f);
}

} // namespace
