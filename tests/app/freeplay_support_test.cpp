// The support trucks in free play on the build's town, headless, as the player has them: the
// hose connector truck bought and called in arrives with its four connectors riding on it;
// the equipment truck's light mast is switched on and off with the orders a click gives,
// and a lit mast goes dark before the truck drives off; a contaminated firefighter sent into
// the decontamination truck comes out clean; a firefighter out of a fire truck standing alone
// is offered to board it again and does; the fire plane bought and sent at a burning
// house drops its water on it once as it flies over; the air command car raises its mast while
// it sends the plane.
#include "tests/app/freeplay_session.h"

#include "Game/effects/EFireObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindGTF.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StreetBy;

class FreeplaySupport : public freeplaytest::FreeplayGame {
protected:
    FreeplaySupport() : FreeplayGame("support_", 0.25f, 176, true) {}
};

bool ArrivedAt(EVehicle* v, const VisVector_cl& to) {
    const float dx = v->mPosition.x - to.x, dy = v->mPosition.y - to.y;
    return v->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
}

// The scripted player's order on a place handed to the dispatch: the hand goes onto the bar
// first, and the frames that takes may take the unit off the map. The order is refused then,
// not given to the unit that is gone.
TEST_F(FreeplaySupport, AnOrderOnAPlaceForAUnitGoneAsTheHandMovedIsRefused) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    EPerson* walker = nullptr;
    for (auto* n = scene->mPersons.First(); n && !walker; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && !p->mHidden && !p->mIsSquadUnit) walker = p;
    ASSERT_NE(walker, nullptr);
    const int32_t id = walker->GetID();
    const VisVector_cl beside(walker->mPosition.x + 300.0f, walker->mPosition.y, walker->mPosition.z, 1.0f);
    // Taken off the map at his next step.
    ASSERT_NE(walker->PushActionDeleteOwner(kPushInterrupt), nullptr);
    EXPECT_FALSE(freeplaytest::OrderByDispatch("MoveTo", walker, beside));
    EXPECT_EQ(scene->FindObject(id), nullptr) << "still on the map: the hand's frames did not run";
}

TEST_F(FreeplaySupport, TheHoseTruckBringsItsConnectorsAndTheMastLightsAndGoesDarkBeforeDriving) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();

    const VisVector_cl hoseTo = StreetBy(VisVector_cl(600, 0, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"HoseTruck", hoseTo, "support-01-buying-hose-truck"), 0);
    EVehicle* hose = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (hose = FindSquadVehicle(scene, 200)) != nullptr; }));
    auto* gtf = dynamic_cast<EVehicleKindGTF*>(hose->GetKind());
    ASSERT_NE(gtf, nullptr);
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        ASSERT_NE(gtf->GetConnector(i), nullptr) << i;
        EXPECT_EQ(scene->FindObject(gtf->GetConnector(i)->mID), gtf->GetConnector(i)) << "a scene object";
    }
    EXPECT_TRUE(gtf->HasFreeConnector());

    const VisVector_cl mastTo = StreetBy(VisVector_cl(-600, 0, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"rw", mastTo, "support-02-buying-light-mast"), 0);
    EVehicle* mastTruck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (mastTruck = FindSquadVehicle(scene, 7)) != nullptr; }));
    auto* rw = dynamic_cast<EVehicleKindRW*>(mastTruck->GetKind());
    ASSERT_NE(rw, nullptr);
    ASSERT_NE(rw->mMast, nullptr) << "the mast made from the truck's record in the running game";

    EXPECT_TRUE(
        RunUntil(app, 120.0f, [&] { return ArrivedAt(hose, hoseTo) && ArrivedAt(mastTruck, mastTo); }))
        << "the hose truck at " << hose->mPosition.x << " " << hose->mPosition.y << ", the mast truck at "
        << mastTruck->mPosition.x << " " << mastTruck->mPosition.y;
    // The connectors rode along: each beside the truck where it stopped.
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        const VisVector_cl d = gtf->GetConnector(i)->mPosition - hose->mPosition;
        EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y), 250.0f) << i;
    }
    Shot(app, "support-03-hose-truck", &hose->mPosition, 900.0f);

    ASSERT_TRUE(Order("LightOn", mastTruck, mastTruck));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return rw->AreLightsOn(); }));
    Shot(app, "support-04-mast-lit", &mastTruck->mPosition, 900.0f);
    // Sent on with a click on the ground, the lit mast goes dark first, then the truck drives.
    const VisVector_cl on = StreetBy(VisVector_cl(-600, 2000, 0, 1));
    const VisVector_cl stood = mastTruck->mPosition;
    ASSERT_TRUE(Order("MoveTo", mastTruck, on));
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return !rw->AreLightsOn(); }));
    const VisVector_cl moved = mastTruck->mPosition - stood;
    EXPECT_LT(std::sqrt(moved.x * moved.x + moved.y * moved.y), 50.0f) << "dark before it drives";
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return ArrivedAt(mastTruck, on); }))
        << "the mast truck at " << mastTruck->mPosition.x << " " << mastTruck->mPosition.y;
}

TEST_F(FreeplaySupport, AContaminatedFirefighterSentIntoTheDecontaminationTruckComesOutClean) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl truckTo = StreetBy(VisVector_cl(-600, 0, 0, 1));
    // North of the crossing: south of it the busy street's cars stand queued at the red.
    const VisVector_cl dekonTo = StreetBy(VisVector_cl(0, 600, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", truckTo), 0);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"DekonTruck", dekonTo, "support-05-buying-dekon"), 0);
    EVehicle* truck = nullptr;
    EVehicle* dekon = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        truck = FindSquadVehicleOf(scene, u"firetruck"), dekon = FindSquadVehicle(scene, 5);
        return truck && dekon;
    }));
    auto* kind = dynamic_cast<EVehicleKindDekon*>(dekon->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return ArrivedAt(truck, truckTo) && ArrivedAt(dekon, dekonTo); }))
        << "the fire truck at " << truck->mPosition.x << " " << truck->mPosition.y
        << ", the decontamination truck at " << dekon->mPosition.x << " " << dekon->mPosition.y;

    ASSERT_TRUE(Order("EmptyCar", truck, truck));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    EPerson* firefighter = nullptr;
    for (auto* n = scene->mPersons.First(); n && !firefighter; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && p->IsFirefighter() && !p->mInVehicle)
            firefighter = p;
    ASSERT_NE(firefighter, nullptr);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return firefighter->IsIdle(); }));
    firefighter->mContaminated[1] = 1;
    ASSERT_TRUE(firefighter->IsContaminated());
    ASSERT_TRUE(Order("EnterCar", firefighter, dekon));
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return kind->IsDecontaminating(); })) << "taken in and cleaning";
    EXPECT_FALSE(dekon->IsCommandEnabled("MoveTo")) << "no orders while it cleans";
    Shot(app, "support-06-decontaminating", &dekon->mPosition, 900.0f);
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return !kind->IsDecontaminating() && !firefighter->mInVehicle; }));
    EXPECT_FALSE(firefighter->IsContaminated());
    EXPECT_TRUE(dekon->IsCommandEnabled("MoveTo"));
}

// The crew of a fire truck standing alone in the town boards it again: the command bar
// offers a firefighter who got out "EnterCar", the order is one he can carry out on his
// own truck, and given, he takes his seat.
TEST_F(FreeplaySupport, AFirefighterOutOfTheFireTruckIsOfferedToBoardItWithNoOtherVehicleNear) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl truckTo = StreetBy(VisVector_cl(-600, 0, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", truckTo), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicleOf(scene, u"firetruck")) != nullptr; }));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return ArrivedAt(truck, truckTo); }))
        << "the fire truck at " << truck->mPosition.x << " " << truck->mPosition.y;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue()); v && v != truck)
            ASSERT_FALSE(v->mIsSquadUnit) << "another squad vehicle, type " << v->GetVehicleType();

    const int crew = truck->GetPassengerCount();
    ASSERT_GT(crew, 0);
    ASSERT_TRUE(Order("EmptyCar", truck, truck));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    EPerson* firefighter = nullptr;
    for (auto* n = scene->mPersons.First(); n && !firefighter; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && p->IsFirefighter() && !p->mInVehicle)
            firefighter = p;
    ASSERT_NE(firefighter, nullptr);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return firefighter->IsIdle(); }));

    CSw3Actions* bar = SW3Interface::Actions;
    ECommand* enter = ECommandManager::GetInstance()->FindCommand("EnterCar");
    ASSERT_TRUE(bar && enter);
    scene->DeselectAll(false);
    ASSERT_TRUE(scene->SelectForPlayer(0, firefighter, false));
    const std::vector<ECommand*>& offered = bar->UpdateCommands(-1, -1, 0, false);
    EXPECT_NE(std::find(offered.begin(), offered.end(), enter), offered.end()) << "EnterCar on the bar";
    EXPECT_TRUE(bar->CanSelectionExecute(enter, truck, 0))
        << "on his own truck: idle " << firefighter->IsIdle() << ", enabled "
        << firefighter->IsCommandEnabled("EnterCar") << ", available " << enter->IsAvailableFor(firefighter)
        << ", target " << enter->CheckTarget(firefighter, truck, 0) << "; truck type "
        << truck->GetVehicleType() << ", free seats " << truck->GetFreePassengerCount();

    ASSERT_TRUE(Order("EnterCar", firefighter, truck));
    EXPECT_TRUE(RunUntil(
        app, 30.0f,
        [&] { return truck->GetPassengerSeat(firefighter) >= 0 && truck->GetPassengerCount() == 1; }))
        << "the firefighter at " << firefighter->mPosition.x << " " << firefighter->mPosition.y
        << ", in a vehicle " << int(firefighter->mInVehicle) << ", the truck's crew "
        << truck->GetPassengerCount();
}

// The fire-fighting aircraft, the plane and the helicopter, each bought and sent at a
// burning house, drop their water once as they fly over it.
class FreeplayFireAircraft : public FreeplaySupport,
                             public ::testing::WithParamInterface<std::pair<const char16_t*, int>> {};

TEST_P(FreeplayFireAircraft, SentAtABurningHouseDropsItsWaterOnceAsItFliesOver) {
    const char16_t* unit = GetParam().first;
    const int type = GetParam().second;
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, u"EFPRandomFire", event, at, true));
    EFireObject* fire = freeplaytest::FindIncidentFire(scene, event->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);

    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", unit, at, "support-07-buying-fire-aircraft"), 0);
    // Either aircraft's call greys the fire plane's row for the next three minutes.
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Fire Dept");
    ASSERT_NE(browser, nullptr);
    const VehicleListItem* planeRow = browser->FindUnit(u"FirePlane");
    ASSERT_NE(planeRow, nullptr);
    EXPECT_TRUE(planeRow->disabled) << "the fire plane is still free to order";
    EVehicle* plane = nullptr;
    ASSERT_TRUE(RunUntil(app, 15.0f, [&] { return (plane = FindSquadVehicle(scene, type)) != nullptr; }));
    auto* lf = dynamic_cast<EVehicleKindLF*>(plane->GetKind());
    ASSERT_NE(lf, nullptr);
    // The click lands on a whole pixel: within a few units of the point aimed at.
    EXPECT_NEAR(lf->GetTarget().x, at.x, 10.0f) << "sent at the point the player clicked";
    EXPECT_NEAR(lf->GetTarget().y, at.y, 10.0f);
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return lf->IsSpraying(); }))
        << "the aircraft at " << plane->mPosition.x << " " << plane->mPosition.y;
    Shot(app, "support-08-fire-aircraft-over-the-fire", &plane->mPosition, 2500.0f);
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return lf->HasDropped(); }))
        << "the aircraft at " << plane->mPosition.x << " " << plane->mPosition.y;
    const VisVector_cl d = plane->mPosition - at;
    EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y), 600.0f) << "near the point when it dropped";
}

INSTANTIATE_TEST_SUITE_P(PlaneAndHelicopter, FreeplayFireAircraft,
                         ::testing::Values(std::pair<const char16_t*, int>{u"FirePlane", 9},
                                           std::pair<const char16_t*, int>{u"FireHelicopter", 203}));

// The command car calls the fire plane through its orders: "SendFirePlane" puts it into the
// pick, the pick on the burning house sends the idle plane over it, and the plane drops.
TEST_F(FreeplaySupport, TheCommandCarSendsTheIdleFirePlaneOverTheHouseThePlayerPicks) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, u"EFPRandomFire", event, at, true));

    ASSERT_GT(
        BuyAndCallIn(app, u"Fire Dept", u"CommandCar", freeplaytest::StreetBy(at), "support-10-command-car"),
        0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 15.0f, [&] { return (car = FindSquadVehicle(scene, 201)) != nullptr; }));
    EXPECT_TRUE(car->HasCommand("SendFirePlane"));
    // No idle aircraft, no order.
    EXPECT_FALSE(freeplaytest::Order("SendFirePlane", car, car)) << "sent with no plane waiting";
    // A fire plane waiting on the ground at the edge of the town, as a mission places one (a
    // bought plane flies its run at once and leaves).
    VehicleObject placed =
        Game::CreateVehicle("mod:Prototypes/Vehicles/Fire Department/lf.q4p", "waitingplane");
    EVehicle* plane = placed.GetVehicle();
    ASSERT_NE(plane, nullptr);
    plane->SetPosition(at.x + 3000.0f, at.y, at.z);
    auto* lf = dynamic_cast<EVehicleKindLF*>(plane->GetKind());
    ASSERT_NE(lf, nullptr);
    ASSERT_FALSE(plane->HasActions());

    ASSERT_TRUE(freeplaytest::Order("SendFirePlane", car, car));
    EXPECT_FALSE(car->IsCommandEnabled("SendFirePlane")) << "in the pick";
    // The click on the town that ends the pick, on the car still selected.
    ASSERT_TRUE(freeplaytest::OrderAt("PickSendFirePlanePosition", car, nullptr, &at));
    EXPECT_TRUE(car->IsCommandEnabled("SendFirePlane")) << "the pick is over";
    // The click aimed at the fire meets whatever stands there first (the burning house's
    // wall or roof): the plane goes over that point, within the house's reach of the fire.
    EXPECT_NEAR(lf->GetTarget().x, at.x, 400.0f) << "sent at the picked point";
    EXPECT_NEAR(lf->GetTarget().y, at.y, 400.0f);
    EXPECT_TRUE(RunUntil(app, 180.0f, [&] { return lf->HasDropped(); }))
        << "the plane at " << plane->mPosition.x << " " << plane->mPosition.y;
    Shot(app, "support-11-sent-by-the-command-car", &plane->mPosition, 2500.0f);
}

// The air command car bought in the fire browser raises its radar mast as it sends the
// waiting plane, holds it up while the player picks where the plane drops, and lowers it
// once it may drive on again.
TEST_F(FreeplaySupport, TheAirCommandCarRaisesItsMastWhileItSendsThePlane) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to = StreetBy(VisVector_cl(600, 2000, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"AirCommandCar", to, "support-12-air-command-car"), 0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 15.0f, [&] { return (car = FindSquadVehicle(scene, 202)) != nullptr; }));
    ASSERT_NE(dynamic_cast<EVehicleKindLFKF*>(car->GetKind()), nullptr) << "the command cars' controller";
    EXPECT_TRUE(car->HasCommand("SendFirePlane"));
    VehicleObject placed =
        Game::CreateVehicle("mod:Prototypes/Vehicles/Fire Department/lf.q4p", "waitingplane");
    ASSERT_NE(placed.GetVehicle(), nullptr);
    placed.GetVehicle()->SetPosition(to.x + 3000.0f, to.y, to.z);
    auto animation = [&] {
        return car->mCurrentAnimation ? std::string(car->mCurrentAnimation->mName.GetText()) : std::string();
    };
    // The player gives the order once the car has come in and stands on the street (on its
    // way in it is briefly not moving between two stretches of its route).
    ASSERT_TRUE(
        RunUntil(app, 60.0f, [&] { return ArrivedAt(car, to) && !car->IsMoving() && !car->HasActions(); }));
    ASSERT_TRUE(Order("SendFirePlane", car, car));
    EXPECT_EQ(animation(), "up");
    EXPECT_TRUE(RunUntil(app, 4.0f, [&] { return animation() == "idle"; })) << animation();
    RunUntil(app, 1.0f, [] { return false; });
    EXPECT_EQ(animation(), "idle") << "held up while the pick waits";
    Shot(app, "support-13-air-command-car-mast-up", &car->mPosition, 900.0f);

    // The click on the street ahead of the car that ends the pick.
    const VisVector_cl over(to.x + 500.0f, to.y, to.z, 1);
    ASSERT_TRUE(freeplaytest::OrderAt("PickSendFirePlanePosition", car, nullptr, &over));
    EXPECT_TRUE(RunUntil(app, 1.0f, [&] { return animation() == "down"; })) << animation();
}

} // namespace
