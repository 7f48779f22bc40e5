// Loading and unloading vehicles: the tow truck's reach, its lift and loaded model, the
// drive away outside free play for cars not marked to stay on board, the wheel loader
// onto its transporter, putting a load down (or keeping it when its place is blocked),
// the hand-over outside the map, the enclosed person released, and the saved forms.

#include "Game/actions/pendingpush.h"
#include "Game/actions/rescue/Loading.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "net/game/mpeffectevents.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/transportertestutil.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Drives the loading and unloading orders through a vehicle's action list, with a mission that
// writes down the ids it is told about. Each test places a carrier and its load, pushes the order
// and steps it; the tow truck does its work in the action, while the transporters hand it to their
// vehicle kind, whose own update has to be stepped before the order can finish. The outcome is
// read from the parent link, the attached ids, the hidden flag and the orders left behind. A
// second fixture adds a carrier with a drone mount for the drone's flight home.
class LoadingTestMission : public EMission {
public:
    void OnObjectLoaded(EGenericObject* o) override { loaded.push_back(o->mID); }
    void OnEnclosedPersonPickedUp(EPerson* p) override { pickedUp.push_back(p->mID); }
    // A call without a person is recorded as -1, so it would show in the comparison instead of
    // crashing the test.
    void OnPersonDelivered(EVehicle*, EPerson* p) override { delivered.push_back(p ? p->mID : -1); }
    std::vector<int32_t> loaded, pickedUp, delivered;
};

// Shared ground for the loading tests and, by inheritance, the drone tests: real vehicle kinds, a
// fake router and the recording mission.
class LoadingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        // The mission is a member of the fixture and only its address is handed over, so TearDown
        // has to withdraw it before the fixture is destroyed.
        SetRunningMission(&mission);
    }
    void TearDown() override {
        SetRunningMission(nullptr);
        router.reset();
        // Units and prototypes registered by a test live outside the fixture; both are dropped
        // here, or they would carry over into the next test.
        GetUnitCatalogue()->mVehicles.clear();
        VehicleTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    EVehicle* Car(int32_t id, float x) {
        EVehicle* car = AddVehicle(VProto(0), id);
        car->mPosition = VisVector_cl(x, 0, 0, 1);
        car->UpdateBounds();
        // With no radius on car or truck nothing is taken off the reach, so x alone decides
        // whether a car can be loaded.
        car->mRadius = 0.0f;
        return car;
    }
    // Always has id 50, so a test that needs a second one deletes the first. The model name
    // matters to the test of the loaded model, which is derived from it.
    EVehicle* TowTruck() {
        EPrototypeVehicle* proto = VProto(4);
        proto->mModelName = u"mod:Models/towtruck_empty";
        EVehicle* truck = AddVehicle(proto, 50);
        truck->mRadius = 0.0f;
        return truck;
    }
    // Steps the first action until it leaves the list; its last result.
    int32_t RunFirst(EGenericObject* o, int limit = 500) {
        EAction* first = o->GetActionList()->GetFirst();
        int32_t result = kActionContinue;
        // The loop also stops when another action is put in front of the first, not just when the
        // first one ends. The limit keeps a stuck action from hanging the test.
        for (int i = 0; i < limit && o->GetActionList()->GetFirst() == first; ++i)
            result = o->GetActionList()->Update();
        return result;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    LoadingTestMission mission;
};

TEST_F(LoadingTest, TheTowTruckGivesUpOnACarBeyondItsLiftingReach) {
    EVehicle* truck = TowTruck();
    // Both cars are within the reach of the order itself, but the lift's reach ends between 240
    // and 260, so the farther one clears the list.
    for (auto [x, result] : {std::pair{260.0f, kActionClearList}, std::pair{240.0f, kActionContinue}}) {
        SCOPED_TRACE(x);
        EVehicle* car = Car(int32_t(x), x);
        ASSERT_NE(truck->PushActionLoadUp(kPushAppend, car), nullptr);
        EXPECT_EQ(truck->GetActionList()->Update(), result);
        // The order for 240 is still running and has to go, or the next push would queue behind
        // it.
        truck->ClearActions();
    }
    // Far beyond the order's reach (500 less the radii), or a blocked load.
    EVehicle* far = Car(70, 600.0f);
    ASSERT_NE(truck->PushActionLoadUp(kPushAppend, far), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
    EVehicle* blocked = Car(71, 100.0f);
    // The flag on the car makes the refusal: at 100 it is well within reach, and the push itself
    // is still accepted.
    blocked->AddFlags(EGenericObject::kFlagEnclosed);
    ASSERT_NE(truck->PushActionLoadUp(kPushAppend, blocked), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
}

TEST_F(LoadingTest, ACarIsLiftedAndDrivenAwayUnlessItStaysOnBoardOrTheGameIsFreePlay) {
    // One row for each way the order can end: driving away needs a car without the mark and a game
    // that is not free play.
    struct Row {
        const char* what;
        bool wreck, freeplay, drivesAway;
    } rows[] = {{"ordinary car", false, false, true},
                {"marked TransportWreck", true, false, false},
                {"free play", false, true, false}};
    // The trucks are deleted after each row but the cars are not, so each car needs an id of its
    // own.
    int32_t id = 60;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EVehicle* truck = TowTruck();
        EVehicle* car = Car(id++, 100.0f);
        car->mTransportWreck = row.wreck;
        if (row.freeplay) game->SetFreeplay(0, 1);
        // Switched on first, so that the check below shows whether the order itself takes the
        // commands away. It does so just when the truck will drive off.
        truck->SetCommandsEnabled(true);
        auto* load = static_cast<EActionLoadUp*>(truck->PushActionLoadUp(kPushAppend, car));
        ASSERT_NE(load, nullptr);
        // The order cannot be interrupted until the car is on board, so the load is never left
        // half lifted.
        EXPECT_FALSE(load->mInterruptible);
        truck->GetActionList()->Update();
        EXPECT_EQ(load->mState, 1) << "the door opens";
        EXPECT_EQ(truck->AreCommandsEnabled(), !row.drivesAway);
        // Through the lift: the tag goes in front, the load is on board and hidden.
        while (load->mState == 1) truck->GetActionList()->Update();
        EXPECT_TRUE(load->mInterruptible);
        EXPECT_EQ(car->GetParentObject(), truck);
        EXPECT_TRUE(car->mHidden);
        // The mission hears of the load as soon as it is on board, before the order has finished.
        EXPECT_EQ(mission.loaded.back(), car->mID);
        ASSERT_FALSE(Names(truck).empty());
        EXPECT_EQ(Names(truck).front(), "EActionTag");
        // The tag carries the loaded car's name, so a mission can tell which load it stands for.
        EXPECT_EQ(std::string(truck->GetActionList()->GetFirst()->mParameter.GetText()),
                  "loadup_" + std::string(car->GetName().ToNarrow().GetText()));
        // One update takes the tag off the list, which makes the loading order the first again.
        // RunFirst depends on that, since it follows whichever action stands in front.
        truck->GetActionList()->Update(); // the tag passes without a mission answer
        EXPECT_EQ(RunFirst(truck), kActionFinished);
        const std::vector<std::string> after = Names(truck);
        if (row.drivesAway) {
            ASSERT_GE(after.size(), 2u);
            // The drive to the base comes first; unloading and waiting have to be queued too, but
            // their places are not fixed here.
            EXPECT_EQ(after.front(), "EActionReturnToBase");
            EXPECT_NE(std::find(after.begin(), after.end(), "EActionUnload"), after.end());
            EXPECT_NE(std::find(after.begin(), after.end(), "EActionWait"), after.end());
        } else {
            // The message is built just when the check fails, so the first name is never taken
            // from an empty list.
            EXPECT_TRUE(after.empty()) << after.front();
        }
        truck->ClearActions();
        game->ClearFreeplayFlag();
        // Makes room for the next row's truck, which takes the same id.
        scene->get()->DeleteActor(truck);
    }
}

TEST_F(LoadingTest, AHostShowsTheLoadedModelOnItsClients) {
    // Under this session type model changes are queued for the clients. It is set back at the end
    // of the test.
    game->SetSessionType(3);
    EVehicle* truck = TowTruck();
    EVehicle* car = Car(60, 100.0f);
    ASSERT_NE(truck->PushActionLoadUp(kPushAppend, car), nullptr);
    // Stops at the update in which the car gets the truck as its parent, since that is when the
    // new model has to be announced.
    for (int i = 0; i < 200 && car->GetParentObject() != truck; ++i) truck->GetActionList()->Update();
    std::vector<MPChangeModelAsfEvent*> events;
    // The queue may hold events of other types, so they are filtered by type, and exactly one
    // model change is expected.
    for (const auto& e : game->GetClientQueue())
        if (auto* change = dynamic_cast<MPChangeModelAsfEvent*>(e.get())) events.push_back(change);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->mVehicleId, truck->mID);
    EXPECT_TRUE(events[0]->mLoaded);
    EXPECT_EQ(std::u16string(LoadedModelName(BLWString(u"mod:Models/towtruck_empty"), true).View()),
              u"mod:Models/towtruck2");
    game->SetSessionType(0);
}

TEST_F(LoadingTest, AWheelLoaderOrderedOntoItsTransporterLeavesTheGameOnceLoaded) {
    // Prototypes, the unit entry and the transporter's children are all registered before the
    // vehicles are added, because the transporter's kind already has a carried machine when it is
    // asked for one below.
    transportertest::RegisterVehicle(EVehicleKindTRL::kModelPrototype, 0);
    transportertest::RegisterVehicle(u"mod:Prototypes/Vehicles/TEC/rl.q4p", 100);
    transportertest::AddUnit("RL", u"mod:Prototypes/Vehicles/TEC/rl.q4p", 1, 0, 45);
    EPrototypeVehicle* proto = VProto(101);
    transportertest::AddTransporterChildren(proto, "RL");
    EVehicle* transporter = AddVehicle(proto, 50);
    EVehicle* loader = AddVehicle(VProto(100), 51);
    auto* kind = dynamic_cast<EVehicleKindTRL*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    // This transporter comes empty: its loader drove off before.
    kind->mLoaded = false;
    // The loaded flag and the visible machine are separate, so both are changed to make the
    // transporter empty.
    kind->GetCarried()->Hide();
    // The loader owns the order and the transporter is its target, the other way round from the
    // tow truck, where the carrier owns it.
    ASSERT_NE(loader->PushActionLoadUp(kPushAppend, transporter), nullptr);
    EXPECT_EQ(loader->GetActionList()->Update(), kActionContinue);
    EXPECT_TRUE(kind->IsLoading()) << "started on the first update";
    EXPECT_EQ(kind->mLoadId, loader->mID);
    EXPECT_EQ(loader->GetActionList()->Update(), kActionContinue) << "not loaded yet";
    // The winch moves with the kind's own update, not with the loader's list. Without this loop
    // the order would go on answering that it is not finished.
    for (int i = 0; i < 2000 && kind->IsLoading(); ++i) kind->Update();
    EXPECT_TRUE(kind->IsLoaded());
    EXPECT_EQ(loader->GetActionList()->Update(), kActionFinished);
    EXPECT_TRUE(loader->mObjectFlags & EGenericObject::kFlagEnclosed) << "blocked";
    // The real loader is replaced by the machine carried on the transporter, so it is blocked and
    // queued for deletion. That order is not run here, which is why the loader can still be
    // inspected.
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"EActionDeleteOwner"}));

    // Unloading in the map: the winch cycle off, then 1 once it is off.
    ASSERT_NE(transporter->PushActionUnload(kPushAppend, -1), nullptr);
    // Unloading follows the same pattern: the first update starts the winch, the next ones wait,
    // and the order ends in the first update after the winch has stopped.
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionContinue);
    EXPECT_TRUE(kind->IsLoading());
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionContinue) << "still on the winch";
    for (int i = 0; i < 2000 && kind->IsLoading(); ++i) kind->Update();
    EXPECT_FALSE(kind->IsLoaded());
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionFinished);
}

// The boat transporter takes an empty boat only: one person aboard, in a seat or carried,
// and the loading is given up before it starts.
TEST_F(LoadingTest, TheBoatTransporterRefusesABoatWithAnybodyAboard) {
    // Passengers and transported persons are kept in separate places, so each gets a case of its
    // own; one person in either is enough for a refusal.
    struct Case {
        const char* what;
        int passengers, transports;
        bool loads;
    } cases[] = {{"empty", 0, 0, true}, {"one in a seat", 1, 0, false}, {"one carried", 0, 1, false}};
    // Vehicles and persons all draw from this counter, since nothing is removed between the cases.
    int32_t id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* transporter = AddVehicle(VProto(13), id++);
        EVehicle* boat = AddVehicle(VProto(12), id++);
        // Both at a landing stage, where boats are taken on board.
        auto* stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
        stage->mKind = EWaitingPoint::kLargeLandingStage;
        stage->mRadius = 500.0f;
        // Rebuilt after kind and radius are set, so that the stage's area covers both vehicles.
        stage->Rebuild();
        auto* kind = dynamic_cast<EVehicleKindTFMB*>(transporter->GetKind());
        ASSERT_NE(kind, nullptr);
        // Both capacities are set before anybody goes aboard, since the two adding calls below
        // have to succeed.
        boat->SetPassengerCapacity(2, true);
        boat->SetTransportCapacity(2, true);
        for (int i = 0; i < c.passengers; ++i)
            ASSERT_TRUE(boat->AddPassenger(Add(Proto(EPerson::kRoleSquad), id++)));
        for (int i = 0; i < c.transports; ++i)
            ASSERT_TRUE(boat->AddTransport(Add(Proto(EPerson::kRoleCivilian), id++)));
        ASSERT_NE(transporter->PushActionLoadUp(kPushAppend, boat), nullptr);
        const int32_t result = transporter->GetActionList()->Update();
        // A loading that started shows either as running or as already done, so both count.
        EXPECT_EQ(kind->IsLoading() || kind->IsLoaded(), c.loads);
        if (!c.loads) EXPECT_EQ(result, kActionClearList);
        // A refusal clears the list, so no head is left; an accepted order stays on it while the
        // winch runs.
        EXPECT_EQ(transporter->GetActionList()->GetHead() != nullptr, c.loads);
    }
}

// The order given to the boat transporter itself (the boat its target): the winch takes the
// boat, which stops being pickable as it goes, and the order runs on until it is on board.
TEST_F(LoadingTest, TheBoatTransportersOwnLoadingRunsOnUntilTheBoatIsAboard) {
    EVehicle* transporter = AddVehicle(VProto(13), 80);
    EVehicle* boat = AddVehicle(VProto(12), 81);
    auto* stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
    stage->mKind = EWaitingPoint::kLargeLandingStage;
    stage->mRadius = 500.0f;
    stage->Rebuild();
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    // Here the transporter owns the order, while in the wheel loader's test the vehicle to be
    // loaded owns it.
    ASSERT_NE(transporter->PushActionLoadUp(kPushAppend, boat), nullptr);
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionContinue);
    ASSERT_TRUE(kind->IsLoading());
    EXPECT_TRUE(boat->mObjectFlags & EGenericObject::kFlagNotSelectable) << "no longer pickable";
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionContinue) << "still on the winch";
    EXPECT_TRUE(kind->IsLoading()) << "the winch goes on";
    // As with the wheel loader, the winch is stepped through the kind and the order just watches
    // it.
    for (int i = 0; i < 2000 && kind->IsLoading(); ++i) kind->Update();
    EXPECT_TRUE(kind->IsLoaded());
    EXPECT_EQ(transporter->GetActionList()->Update(), kActionFinished);
    // The deletion is queued on the boat, the vehicle that was taken, and not on the owner of the
    // loading order.
    EXPECT_EQ(Names(boat), (std::vector<std::string>{"EActionDeleteOwner"})) << "the boat leaves the game";
}

TEST_F(LoadingTest, ALoadWhosePlaceIsBlockedStaysOnBoardBehindAClosedDoor) {
    // The same unloading runs twice, first with the place blocked and then free, so the difference
    // can come from the collision alone.
    for (bool blocked : {true, false}) {
        SCOPED_TRACE(blocked);
        EVehicle* truck = TowTruck();
        // Gives the ids 61 and 60.
        EVehicle* car = Car(60 + blocked, 100.0f);
        // Rebuilds by hand the state a finished loading leaves: the parent link on the car, its id
        // attached to the truck, and the car hidden.
        car->SetParentObject(truck);
        truck->AttachObject(car);
        car->Hide();
        // Reports a collision for the car alone, so the truck itself is never blocked. It holds
        // references to variables of this round and is therefore removed before they go out of
        // scope.
        router->collision = [&](Actor* a, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
            return blocked && a == car;
        };
        auto* unload = static_cast<EActionUnload*>(truck->PushActionUnload(kPushAppend, -1));
        ASSERT_NE(unload, nullptr);
        // The order finishes in both cases: a blocked place is no failure, the car just stays
        // hidden and attached.
        EXPECT_EQ(RunFirst(truck), kActionFinished);
        EXPECT_EQ(car->mHidden, blocked);
        EXPECT_EQ(!truck->mAttachedIds.empty(), blocked) << "kept on board";
        router->collision = nullptr;
        scene->get()->DeleteActor(truck);
    }
}

TEST_F(LoadingTest, OutsideTheMapTheLoadAndThePersonsAreHandedOver) {
    EVehicle* truck = TowTruck();
    EVehicle* car = Car(60, 0.0f);
    car->SetParentObject(truck);
    truck->AttachObject(car);
    EPerson* passenger = Add(Proto(EPerson::kRoleCivilian), 61);
    // The 0 is an empty place and is passed over; the mission is told of 61 alone.
    truck->mTransports.assign({0, 61});
    EScene* s = scene->get();
    s->mMapBoundsEnabled = true;
    // A triangle far from the truck serves as the map, which puts the truck outside it. The check
    // below makes sure of that before the order is given.
    s->mMapOuterBoundaries = std::make_unique<EPolygon>();
    for (auto [x, y] : {std::pair{5000.0f, 5000.0f}, {6000.0f, 5000.0f}, {6000.0f, 6000.0f}})
        s->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    ASSERT_FALSE(truck->IsInsideMapBounds());
    ASSERT_NE(truck->PushActionUnload(kPushAppend, -1), nullptr);
    // Outside the map one update is enough: nothing is set down, so there is no door and no
    // waiting.
    EXPECT_EQ(truck->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(mission.delivered, (std::vector<int32_t>{61}));
    // Load and person are both gone from the scene, and the truck must not keep the id of an
    // object that no longer exists.
    EXPECT_EQ(s->FindObject(60), nullptr);
    EXPECT_EQ(s->FindObject(61), nullptr);
    EXPECT_TRUE(truck->mAttachedIds.empty());
    (void)passenger;
}

TEST_F(LoadingTest, AnEnclosedPersonIsReleasedWhenTheLoadingEnds) {
    EVehicle* truck = TowTruck();
    EVehicle* car = Car(60, 100.0f);
    EPerson* trapped = Add(Proto(EPerson::kRoleCivilian), 61);
    trapped->SetName(BLWString(u"trapped"));
    trapped->AddFlags(EGenericObject::kFlagEnclosed);
    // The car refers to its enclosed person by name, so the person is named first; the flag beside
    // it says that the link is in use.
    car->mEnclosedPersonName = trapped->GetName();
    car->mHasEnclosedPerson = true;
    ASSERT_NE(truck->PushActionLoadUp(kPushAppend, car), nullptr);
    truck->GetActionList()->Update();
    // The order is taken away after a single update, long before the car is on board. The person
    // has to be free even so, and the mission told exactly once.
    truck->ClearActions();
    EXPECT_FALSE(trapped->mObjectFlags & EGenericObject::kFlagEnclosed);
    EXPECT_FALSE(car->mHasEnclosedPerson);
    EXPECT_EQ(mission.pickedUp, (std::vector<int32_t>{61}));
}

TEST_F(LoadingTest, TheSavedFormsRoundTrip) {
    EVehicle* truck = TowTruck();
    EVehicle* car = Car(60, 100.0f);
    EActionLoadUp load;
    ASSERT_TRUE(load.Init(truck, car));
    load.mState = 2;
    load.mTimer = 1.25f;
    load.mTransporterStarted = true;
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(load.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(load.SerializeTo(out)); });
    // Target id, state and timer take 4 bytes each and the transporter flag 1, together 13.
    EXPECT_EQ(bytes.size() - base.size(), 13u);
    EActionLoadUp back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mTargetId, 60);
    EXPECT_EQ(back.mState, 2);
    EXPECT_TRUE(back.mTransporterStarted);
    // The timer is not compared on its own; the equal bytes cover it.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); }), bytes);

    EActionUnload unload;
    ASSERT_TRUE(unload.Init(truck, 7));
    unload.mState = 1;
    const std::vector<uint8_t> unloadBytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(unload.SerializeTo(out)); });
    // The base part measured for the loading order serves here as well, since both actions store
    // the same one.
    EXPECT_EQ(unloadBytes.size() - base.size(), 12u);
    EActionUnload unloadBack;
    ASSERT_TRUE(
        worldtest::ReadStored(unloadBytes, [&](EArchive& in) { return unloadBack.SerializeFrom(in); }));
    EXPECT_EQ(unloadBack.mBoatArgument, 7);
    EXPECT_EQ(unloadBack.mState, 1);
    // Tries each length from the bare base part to one byte short of the whole, so a cut at any
    // point in the action's own 12 bytes has to be refused.
    for (size_t cut = base.size(); cut < unloadBytes.size(); ++cut) {
        std::vector<uint8_t> part(unloadBytes.begin(), unloadBytes.begin() + long(cut));
        EActionUnload refused;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << cut;
    }
    // An owner that carries something already takes no second load.
    truck->mAttachedIds.push_back(99);
    // The refusal already comes with the push, so no order is queued. The id 99 belongs to no
    // object here; the attached list alone decides.
    EXPECT_EQ(truck->PushActionLoadUp(kPushAppend, car), nullptr);
    truck->mAttachedIds.clear();
}

} // namespace

namespace {

// Adds a carrier with a mount for a drone and a drone in the air, 3000 away and 1000 above the
// mount.
class DroneReturnTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        EPrototypeVehicle* proto = VProto(410);
        auto mount = std::make_unique<EPrototypeChild>();
        // The child's id 3 ties the prototype's mount named Drone to the carrier's child model of
        // the same number, where the landing position is stored.
        mount->mId = 3;
        mount->mName = u"Drone";
        proto->mChildren.push_back(std::move(mount));
        carrier = AddVehicle(proto, 50);
        carrier->mChildModels[3].mChildId = 3;
        // The height of 150 is the one the drone has to land on; the tests compare against it.
        carrier->mChildModels[3].mPosition = VisVector_cl(0, 0, 150);
        drone = AddVehicle(VProto(411), 51);
        drone->mPosition = VisVector_cl(3000, 0, 1150, 1);
    }
    // The watcher is handed over as a plain function pointer, so this has to be static and can
    // write to static storage only.
    static void Watch(int32_t object, int32_t, const VisVector_cl& point) {
        moves.push_back({object, point});
    }
    struct Move {
        int32_t object;
        VisVector_cl point;
    };
    // Outlives a single test, so a test that watches moves empties it first.
    static inline std::vector<Move> moves;
    EVehicle* carrier = nullptr;
    EVehicle* drone = nullptr;
};

TEST_F(DroneReturnTest, AFireDroneFliesHighTurnsInStepsAndSlowsOverTheLastStretch) {
    moves.clear();
    SetMoveOrderWatcher(&Watch);
    EActionLoadUpIntoVehicle back;
    // The action is driven directly and not through the drone's list, so that its state can be
    // read and changed between updates.
    ASSERT_TRUE(back.Init(drone, carrier));
    EXPECT_EQ(back.Update(), kActionContinue);
    SetMoveOrderWatcher(nullptr);
    EXPECT_EQ(back.mLandingHeight, 150.0f);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().object, drone->mID);
    // The flight height is measured from the floor under the mount, not from the mount's own
    // height.
    EXPECT_FLOAT_EQ(moves.back().point.z,
                    scene->get()->GetGrid().GetFloorHeight(VisVector_cl(0, 0, 150)) + 1000.0f);
    // Removes the move order the action pushed, which stands for the arrival above the carrier.
    drone->ClearActions();

    // Turning: 0.3 radians per update, the last step onto the mount's heading.
    back.mMountHeading = 1.0f;
    std::vector<float> headings;
    while (back.mState == 1 && headings.size() < 20) {
        back.Update();
        headings.push_back(HeadingFromMatrix(drone->GetRotation()));
    }
    ASSERT_EQ(headings.size(), 4u);
    EXPECT_NEAR(headings[0], 0.3f, 1e-4f);
    EXPECT_NEAR(headings[2], 0.9f, 1e-4f);
    EXPECT_NEAR(headings[3], 1.0f, 1e-4f);

    // Descending: 8 per update down to 150 above the mount, then slower, 0.4 at the end.
    drone->SetPlacementMode(0);
    // Starts 300 above the mount, so the drone sinks at full speed for the first 150 and slows
    // down over the rest.
    drone->mPosition.z = 150.0f + 300.0f;
    std::vector<float> steps;
    float last = drone->mPosition.z;
    while (back.mState == 2 && steps.size() < 1000) {
        back.Update();
        steps.push_back(last - drone->mPosition.z);
        last = drone->mPosition.z;
    }
    ASSERT_GT(steps.size(), 30u);
    EXPECT_FLOAT_EQ(steps.front(), 8.0f);
    // The last step but one is looked at, because the last may be cut short to end exactly on the
    // mount.
    EXPECT_LT(steps[steps.size() - 2], 0.45f);
    EXPECT_GE(steps[steps.size() - 2], 0.4f);
    EXPECT_EQ(drone->mPosition.z, 150.0f);
    EXPECT_EQ(back.mState, 3);
    // After touching down the action takes two more updates, and by the end of the second the
    // drone is attached, hidden and no longer flying.
    EXPECT_EQ(back.Update(), kActionContinue);
    EXPECT_EQ(back.Update(), kActionFinished);
    EXPECT_EQ(drone->GetParentObject(), carrier);
    EXPECT_TRUE(drone->mHidden);
    auto* kind = dynamic_cast<EVehicleKindFWD*>(drone->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->mFlying);
}

TEST_F(DroneReturnTest, AMissingCarrierGivesTheDroneItsCommandsBack) {
    EActionLoadUpIntoVehicle back;
    ASSERT_TRUE(back.Init(drone, carrier));
    drone->SetCommandsEnabled(false);
    // A wrecked carrier is still in the scene but counts as missing. The commands were switched
    // off above, so the check shows that giving up restores them.
    carrier->mWreck = true;
    EXPECT_EQ(back.Update(), kActionClearList);
    EXPECT_TRUE(drone->AreCommandsEnabled());
    EXPECT_EQ(drone->PushActionLoadUpIntoVehicle(kPushAppend, nullptr), nullptr);
}

} // namespace

namespace {

TEST_F(DroneReturnTest, TheSavedFormRoundTripsAndRefusesAHeightThatIsNoNumber) {
    EActionLoadUpIntoVehicle back;
    ASSERT_TRUE(back.Init(drone, carrier));
    back.mState = 2;
    back.mLandingHeight = 150.0f;
    back.mMountHeading = 1.5f;
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); });
    // Carrier id, state, landing height and mount heading at 4 bytes each.
    EXPECT_EQ(bytes.size() - base.size(), 16u);
    EActionLoadUpIntoVehicle read;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return read.SerializeFrom(in); }));
    EXPECT_EQ(read.mCarrierId, carrier->mID);
    EXPECT_EQ(read.mState, 2);
    EXPECT_EQ(read.mLandingHeight, 150.0f);
    EXPECT_EQ(read.mMountHeading, 1.5f);
    // Storing does not look at the value and succeeds; the check is made on reading, so a broken
    // height never reaches a restored descent.
    back.mLandingHeight = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> broken =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); });
    EActionLoadUpIntoVehicle refused;
    EXPECT_FALSE(worldtest::ReadStored(broken, [&](EArchive& in) { return refused.SerializeFrom(in); }));
}

} // namespace
