// The civil traffic's controllers: taxi, bus, delivery van and getaway car.

#include "Game/common/memoryarchive.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "net/bitstream.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <string>
#include <vector>

using vehicletest::VehicleTest;

namespace {

// Stands in for the mission: it records the number of each gangster reported as leaving the
// getaway car. The tests compare the list with the expected numbers, so a second report or a
// report for the wrong person fails them. They make it on the stack after StartGame and hand it to
// nobody.
class GetawayHooks : public EMission {
public:
    void OnGangsterLeaveGetwayCar(EPerson* gangster, EVehicle*) override { left.push_back(gangster->mID); }
    std::vector<int32_t> left;
};

class CivilCarsTest : public VehicleTest {
protected:
    // The test maker is taken off after the base set-up, so that a vehicle gets its real
    // controller. With a maker still in place the KindOf casts below could come back null.
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
    }
    // Gives the controller as the wanted class, or null when the vehicle has another one. Both
    // outcomes are used: the type code test checks for non-null, and the test of buses and taxis
    // leaving their stops picks its branch by the null. After SetVehicleType the cast must be made
    // again, since the controller is a new one.
    template <class Kind>
    Kind* KindOf(EVehicle* v) {
        return dynamic_cast<Kind*>(v->GetKind());
    }
    // Builds a vehicle ready for Update. The position is set before the grid takes the vehicle in,
    // and Init runs last, when type, seats and place are settled. Because Init has already run
    // here, a test that calls it again is checking a second run. The eight seats are the
    // prototype's; Init may cut them.
    EVehicle* Car(int32_t code, int32_t id, float x = 0, float y = 0, int passengers = 8) {
        EVehicle* v = AddVehicle(VProto(code, passengers), id);
        v->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(v);
        v->GetKind()->Init();
        return v;
    }
    // A stop facing -x whose catching area lies 125 to 375 to its -y side.
    EStoppingPoint* Stop(int32_t id, int32_t kind, float x, float y, bool withQueue = true) {
        // Number and kind are filled in before the scene takes the stop, the position afterwards.
        // Halts that need nobody waiting are made with withQueue false.
        auto* stop = new EStoppingPoint();
        stop->mID = id;
        stop->mKind = kind;
        scene->get()->AddActor(stop, false);
        stop->SetPosition(VisVector_cl(x, y, 0));
        // A stop that already has its queue after joining the scene keeps it.
        if (withQueue && !stop->mWaitingPoint) {
            auto* queue = new EWaitingPoint();
            // Stop 60 gets queue 560, well clear of the numbers the tests give to cars, persons
            // and stops.
            queue->mID = 500 + id;
            scene->get()->AddActor(queue, false);
            queues.emplace_back(queue);
            stop->mWaitingPoint = queue;
        }
        return stop;
    }
    // Makes a person of the civilian role, which the casts to PersonRoleCivilian rely on. The
    // person is not entered in the grid here; the controllers in these tests reach persons by
    // number, through a queue or as passengers.
    EPerson* Civilian(int32_t id, float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(x, y, 0);
        return p;
    }
    // Lists the action names from the head of the list to its tail, so a comparison checks order
    // and count as well. An object without a list gives the same empty result as one with an empty
    // list.
    static std::vector<std::string> Actions(const EGenericObject* o) {
        std::vector<std::string> names;
        if (EActionList* list = o->GetActionList())
            for (auto* n = list->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
        return names;
    }
    // The vehicle leaves the grid while it still has its old position and enters it again at the
    // new one, so that the grid's entry and the coordinates agree. Used to drive a car away from a
    // stop and back without running any movement.
    void MoveTo(EVehicle* v, float x, float y) {
        scene->get()->GetGrid().RemoveActor(v, true);
        v->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(v);
    }
    // Copies the whole stream, so that comparing two results checks their length as well as their
    // content.
    static std::vector<uint8_t> Bytes(const EMemoryArchive& archive) {
        std::vector<uint8_t> bytes(archive.GetStream()->GetByteCount());
        archive.GetStream()->CopyBytes(bytes.data());
        return bytes;
    }
    std::vector<EWaitingPoint*> queues;
};

} // namespace

// All four prototypes are given more seats than one, so the cut made by Init shows: the taxi goes
// from 8 to 1 and the van from 4 to 1, while the bus stays at 8.
TEST_F(CivilCarsTest, TypeCodes25To28HaveTheirControllersAndSeats) {
    EVehicle* taxi = Car(25, 1);
    EVehicle* bus = Car(26, 2);
    EVehicle* van = Car(27, 3, 0, 0, 4);
    EVehicle* getaway = Car(28, 4);
    EXPECT_NE(KindOf<EVehicleKindTaxi>(taxi), nullptr);
    EXPECT_NE(KindOf<EVehicleKindBus>(bus), nullptr);
    EXPECT_NE(KindOf<EVehicleKindDriverCar>(van), nullptr);
    EXPECT_NE(KindOf<EVehicleKindGetawayCar>(getaway), nullptr);
    EXPECT_EQ(taxi->mPassengerCapacity, 1);
    EXPECT_EQ(bus->mPassengerCapacity, 8);
    EXPECT_EQ(van->mPassengerCapacity, 1);
    // Taxi and bus empty their seats; the van keeps who sits there.
    van->mPassengers[0] = 77;
    // A second Init on the same van. Number 77 belongs to nobody in the scene, which shows that
    // the seat is left as it is and not looked up.
    van->GetKind()->Init();
    EXPECT_EQ(van->mPassengers[0], 77);
    taxi->mPassengers[0] = 77;
    taxi->GetKind()->Init();
    EXPECT_EQ(taxi->mPassengers[0], 0);
    // One read from a save game keeps the passenger read with it.
    taxi->mPassengers[0] = 78;
    // The flag is raised for this one Init and lowered at once, because it changes what Init does:
    // the taxi's seat, emptied a moment ago, now keeps its 78.
    scene->get()->mMakingNetCopy = true;
    taxi->GetKind()->Init();
    scene->get()->mMakingNetCopy = false;
    EXPECT_EQ(taxi->mPassengers[0], 78);
    // A civil car is turned into a getaway car at run time.
    taxi->SetVehicleType(28);
    // The controller is fetched afresh, since changing the type replaces it.
    EXPECT_NE(KindOf<EVehicleKindGetawayCar>(taxi), nullptr);
}

// Two separate reasons for making no driver are tested. On a client Init leaves both seats and
// driver alone; while a save is read it still cuts the seats but makes no driver, since that one
// comes from the save.
TEST_F(CivilCarsTest, TheDeliveryVanMakesNoDriverOnAMatchClientOrWhileASaveIsRead) {
    StartGame();
    for (int type : {6, 10, 11}) {
        SCOPED_TRACE(type);
        game->SetSessionType(type);
        // The vans get the numbers 16, 20 and 21, so no two share one in the scene.
        EVehicle* van = Car(27, 10 + type, 0, 0, 4);
        EXPECT_EQ(van->mPassengerCapacity, 4) << "no seat change on a client";
        EXPECT_EQ(KindOf<EVehicleKindDriverCar>(van)->mDriverId, -1);
    }
    // Back to a session type that is no client, so that the reading flag alone holds the driver
    // back in the next part.
    game->SetSessionType(0);
    scene->get()->mMakingNetCopy = true;
    EVehicle* loading = Car(27, 30, 0, 0, 4);
    scene->get()->mMakingNetCopy = false;
    // Cut from 4 to 1, unlike on a client, where the seats stay at 4.
    EXPECT_EQ(loading->mPassengerCapacity, 1);
    EXPECT_EQ(KindOf<EVehicleKindDriverCar>(loading)->mDriverId, -1);
}

// Van and driver know each other by number: the role names vehicle 3 and the controller names
// person 40. The driver is not seated, so his release goes by mDriverId and not by the passenger
// list. Both his behaviour and his vehicle number must be reset, or he would go on as the driver
// of a van that is gone.
TEST_F(CivilCarsTest, ADestroyedVanLetsItsDriverGoOnAsANormalCivilian) {
    EVehicle* van = Car(27, 3);
    EPerson* driver = Civilian(40, 0, 0);
    auto* role = static_cast<PersonRoleCivilian*>(driver->GetRole());
    role->SetBehaviour(PersonRoleCivilian::kDriver);
    role->mVehicleId = 3;
    KindOf<EVehicleKindDriverCar>(van)->mDriverId = 40;
    van->GetKind()->OnDestroyed();
    EXPECT_EQ(role->GetBehaviour(), PersonRoleCivilian::kNormal);
    EXPECT_EQ(role->mVehicleId, -1);
}

// A delivery stop serves the van in a running game when the scene has the delivery
// animation record and the stop names the driver's walk; the driver gets out playing the
// record, and once he is back aboard the van takes its street again.
TEST_F(CivilCarsTest, TheDeliveryVanStopsWhereItsDriverHasADeliveryToPlayAndAWalk) {
    // Whether the stop names a walk is what counts in this test, so the path needs neither points
    // nor a name.
    EPath walk;
    // The street lies at y 2750 and the halts at y 3000, so a van on it passes 250 to the side of
    // each, in the middle of the catching area from 125 to 375. The path belongs to the scene and
    // has a name, because the van lets go of its path at the halt and must find it again.
    auto* road = new EPath;
    road->SetName(BLWString(u"road"));
    EPolygon lane;
    lane.AddPoint(0, 2750, 0, false);
    lane.AddPoint(20000, 2750, 0, false);
    road->SetPoints(lane);
    scene->get()->AddActor(road, false);
    // The scene's map holds plain pointers, so the record is deleted before its node is removed.
    // Without a record nothing happens, which makes the call harmless in any row.
    auto forgetRecord = [&] {
        auto& infos = scene->get()->mAnimationInfos;
        if (auto* node = infos.Find(BLString(EStoppingPoint::kDeliveryAnimation))) {
            delete node->GetValue();
            infos.RemoveNode(node);
        }
    };
    // The first row has all three conditions and stops; each later row takes away exactly one of
    // them, so each is shown to be needed.
    struct Row {
        bool inGame, record, walk, stops;
    } rows[] = {{true, true, true, true},
                {true, false, true, false},
                {true, true, false, false},
                {false, true, true, false}};
    // Spreads the halts 2000 apart, at x 3000, 5000, 7000 and 9000, so that a van does not come
    // near the halt of an earlier row. Vans are numbered from 10, drivers from 40 and stops from
    // 60.
    int32_t id = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(id);
        // The game starts in the first row and runs on through the next two. The row without a
        // game comes last, so it is started once and ended once.
        if (r.inGame && !game) StartGame();
        if (!r.inGame) game.reset();
        // Inserted in the first row, removed in the second, inserted again in the third and still
        // there in the fourth. Looking first avoids a second record under the same name.
        if (r.record && !scene->get()->FindAnimationInfo(EStoppingPoint::kDeliveryAnimation)) {
            auto* info = new EAnimationInfo;
            info->mName = EStoppingPoint::kDeliveryAnimation;
            info->mMode = EAnimationInfo::kLooped;
            scene->get()->mAnimationInfos.Insert(info->mName, info);
        }
        if (!r.record) forgetRecord();
        EStoppingPoint* stop = Stop(60 + id, EStoppingPoint::kCarHalt, 3000 + 2000 * id, 3000, false);
        // Switched off before the first Update, so that the row's three conditions decide whether
        // the van stops.
        stop->mRandomHalt = false;
        stop->mPath = r.walk ? &walk : nullptr;
        // The animation depends on the running game and the record but not on the walk. The third
        // row therefore has an animation and still must not stop.
        EXPECT_EQ(stop->GetAnimation() != nullptr, r.inGame && r.record);
        EVehicle* van = Car(27, 10 + id, stop->mPosition.x, 2750);
        EPerson* driver = Civilian(40 + id, stop->mPosition.x, 2750);
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = EStoppingPoint::kDeliveryAnimation;
        // The driver's own prototype needs the animation as well as the scene's record. std::move
        // is just a cast here; the pointer changes hands in the assignment itself, after the key
        // has been read from info->mName.
        driver->mPrototype->mAnimations[info->mName] = std::move(info);
        van->AddPassenger(driver);
        auto* d = KindOf<EVehicleKindDriverCar>(van);
        // The prototype names no driver, so Init made none, and the seated person is entered by
        // hand.
        d->mDriverId = driver->mID;
        van->mPath = road;
        ++id;

        // The first Update decides about the halt: the van takes it and goes to state 1, or notes
        // it as its last stop and stays in state 0.
        d->Update();
        if (!r.stops) {
            EXPECT_EQ(d->mCurrentStop, nullptr);
            EXPECT_EQ(d->mLastStop, stop) << "passed";
            EXPECT_EQ(d->mState, 0);
            continue;
        }
        EXPECT_EQ(d->mCurrentStop, stop);
        EXPECT_EQ(d->mState, 1);
        // State 1 sends the van in: it lets go of its street and gets an action that finds the way
        // into the halt.
        d->Update();
        EXPECT_EQ(Actions(van), std::vector<std::string>{"EActionFindPath"}) << "drives into the halt";
        EXPECT_EQ(van->mPath, nullptr);
        // With that action still on the list the van counts as under way, so state 2 holds for as
        // many updates as the drive takes.
        d->Update();
        EXPECT_EQ(d->mState, 2) << "not there yet";
        // Actions are not run in this test. An empty list is what the controller takes for
        // arrival, so clearing it stands for the finished drive.
        van->GetActionList()->Clear();
        d->Update();
        EXPECT_EQ(d->mState, 3);
        EXPECT_EQ(Actions(driver), std::vector<std::string>{"EActionLeaveCar"});
        EXPECT_STREQ(driver->mAnimationName.GetText(), EStoppingPoint::kDeliveryAnimation);
        // Out and away on his walk: the van waits for him.
        driver->GetActionList()->Clear();
        // Stands for the driver having climbed out: his action is gone and his seat is empty. The
        // controller goes from state 3 to 4 and stays there until the seat is taken again.
        van->RemovePassenger(driver);
        d->Update();
        EXPECT_EQ(d->mState, 4);
        d->Update();
        EXPECT_EQ(d->mState, 4) << "waits while its seat is empty";
        van->AddPassenger(driver);
        // The driver's return ends the stop in a single update: state 0, the halt moved from
        // current to last stop so that it is not taken again at once, and the street restored.
        d->Update();
        EXPECT_EQ(d->mState, 0);
        EXPECT_EQ(d->mLastStop, stop);
        EXPECT_EQ(d->mCurrentStop, nullptr);
        EXPECT_EQ(Actions(van), std::vector<std::string>{"EActionWait"});
        EXPECT_EQ(van->mPath, road) << "back on its street";
        EXPECT_TRUE(van->mPathForward) << "and on along it, not turned round";
    }
}

// A spawn point's van is numbered only as the scene takes it in, after its driver was made
// and seated: the driver still knows his van once he is out at the halt, walks his round
// and gets back in, and the van drives on.
TEST_F(CivilCarsTest, AVanNumberedAfterItsDriverWasMadeGetsHimBackFromTheHalt) {
    StartGame();
    // The same path names the person prototype and the van's driver below, which is how the van
    // finds whom to make.
    const BLWString driverPath(u"mod:Prototypes/Persons/Civil/testdeliveryman.q4p");
    auto* man = dynamic_cast<EPrototypePerson*>(
        GetPrototypeManager()->CreatePrototype(EPrototype::kPerson, BLWString(u"Civil"), driverPath));
    ASSERT_NE(man, nullptr);
    // Must be set before the van enters the scene, since the driver is made then and gets his role
    // from this prototype. The cast to PersonRoleCivilian below depends on it.
    man->mRole = EPerson::kRoleCivilian;
    EPrototypeVehicle* proto = VProto(EVehicleKindDriverCar::kTypeCode, 1);
    proto->mDriver = driverPath;
    // The number passed is -1, yet the van has one of 0 or more afterwards: the scene hands it out
    // while taking the van in.
    auto* van = dynamic_cast<EVehicle*>(scene->get()->AddObjectFromPrototype(proto, -1));
    ASSERT_NE(van, nullptr);
    auto* d = KindOf<EVehicleKindDriverCar>(van);
    ASSERT_NE(d, nullptr);
    EPerson* driver = d->GetDriver();
    ASSERT_NE(driver, nullptr) << "the van brings its driver";
    ASSERT_GE(van->mID, 0);
    auto& role = static_cast<PersonRoleCivilian&>(*driver->GetRole());
    EXPECT_EQ(role.GetBehaviour(), PersonRoleCivilian::kDriver);

    EPath walk;
    // The number that the driver's role must report as its path once he starts his round.
    walk.mID = 71;
    EStoppingPoint* stop = Stop(61, EStoppingPoint::kCarHalt, 3000, 3000, false);
    stop->mPath = &walk;
    d->mCurrentStop = stop;
    // Skips the search and the drive. With nothing on the van's action list, the next Update takes
    // state 2 as arrived and lets the driver out.
    d->mState = 2; // arrived at the halt
    d->Update();
    // When the driver was made the van had no number of its own yet, so a link kept from that
    // moment would name no vehicle. Role and seat must both hold the number the scene gave.
    EXPECT_EQ(role.mVehicleId, van->mID) << "the driver's role names his van";
    EXPECT_EQ(driver->mTransportVehicleId, van->mID) << "and his seat is in it";
    EXPECT_EQ(Actions(driver), std::vector<std::string>{"EActionLeaveCar"});
    // Out at the halt: his own step starts his round there.
    driver->GetActionList()->Clear();
    van->RemovePassenger(driver);
    // The role is stepped by itself, without the van's controller, because from here on the driver
    // acts on his own. He takes the walk's number 71 from the halt and waits first.
    role.Update();
    EXPECT_EQ(role.mBehaviourState, 1) << "the driver waits before his round";
    EXPECT_EQ(role.mPathId, 71);
    EXPECT_EQ(Actions(driver), std::vector<std::string>{"EActionWait"});
    // The made persons go before the prototype they were made from.
    scene->get()->Clear();
    EPrototypeManager::DestroyInstance();
}

// An empty stand is noted as the last stop, and a last stop is not looked at again until the taxi
// is more than 500 away. That is why a customer who turns up a moment later does not bring the
// taxi back.
TEST_F(CivilCarsTest, ATaxiIgnoresAnEmptyStandUntilItIs500Away) {
    EStoppingPoint* stand = Stop(60, EStoppingPoint::kTaxiStand, 3000, 3000);
    EVehicle* taxi = Car(25, 1, 3000, 2750);
    auto* kind = KindOf<EVehicleKindTaxi>(taxi);
    kind->Update();
    EXPECT_EQ(kind->mCurrentStop, nullptr);
    EXPECT_EQ(kind->mLastStop, stand);
    EXPECT_FALSE(taxi->HasActions());
    // Somebody comes to wait, but the taxi has just passed the stand.
    EPerson* customer = Civilian(40, 3000, 3100);
    stand->mWaitingPoint->AddWaitingUnit(customer);
    kind->Update();
    EXPECT_EQ(kind->mCurrentStop, nullptr);
    // From y 2750 to y 2000 the distance to the stand grows from 250 to 1000, which is beyond 500.
    MoveTo(taxi, 3000, 2000);
    kind->Update();
    EXPECT_EQ(kind->mLastStop, nullptr) << "forgotten beyond 500";
    MoveTo(taxi, 3000, 2750);
    EPath road;
    road.SetName(BLWString(u"road"));
    // The street comes in only now, to show what happens to it on the way into the stand: the
    // pointer is cleared and the name kept in mStandardPath.
    taxi->mPath = &road;
    kind->Update();
    EXPECT_EQ(kind->mCurrentStop, stand);
    EXPECT_EQ(Actions(taxi), std::vector<std::string>{"EActionFindPath"});
    EXPECT_EQ(taxi->mPath, nullptr) << "off its street into the stand";
    EXPECT_EQ(taxi->mStandardPath, BLWString(u"road")) << "the street to come back to";
}

// Follows one customer from the queue to the moment the taxi gives him up. Two persons wait, so
// the test can tell taking one from emptying the queue.
TEST_F(CivilCarsTest, ATaxiTakesOneCustomerAndDropsOneThatCannotCome) {
    EStoppingPoint* stand = Stop(60, EStoppingPoint::kTaxiStand, 3000, 3000);
    EVehicle* taxi = Car(25, 1, 3000, 2750);
    auto* kind = KindOf<EVehicleKindTaxi>(taxi);
    EPerson* first = Civilian(40, 3000, 3100);
    EPerson* second = Civilian(41, 3000, 3100);
    stand->mWaitingPoint->AddWaitingUnit(first);
    stand->mWaitingPoint->AddWaitingUnit(second);
    kind->Update();
    ASSERT_EQ(kind->mCurrentStop, stand);
    taxi->ClearActions(); // arrived
    // On arrival the first in the queue is taken out of it, told to enter the car and remembered
    // by number. The second stays in the queue with no action.
    kind->Update();
    EXPECT_TRUE(kind->mBoarding);
    EXPECT_EQ(kind->mBoardingPerson, 40);
    EXPECT_EQ(stand->mWaitingPoint->mWaitingUnits.size(), 1u) << "only one customer";
    EXPECT_TRUE(first->HasAction("EActionEnterCar"));
    EXPECT_FALSE(second->HasActions());
    // Still walking over: the taxi waits.
    kind->Update();
    EXPECT_TRUE(kind->mBoarding);
    // Injured on the way: dropped, and the taxi goes on at once.
    first->mLifeState = EPerson::kInjured;
    kind->Update();
    EXPECT_FALSE(kind->mBoarding);
    EXPECT_EQ(kind->mCurrentStop, nullptr);
    EXPECT_EQ(kind->mLastStop, stand);
    const std::vector<std::string> leave = Actions(taxi);
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(leave.empty());
    EXPECT_EQ(leave.front(), "EActionWait");
    // The position of this action in the list is left open; the front is all that is fixed, as the
    // wait above.
    EXPECT_TRUE(taxi->HasAction("EActionBusWait"));
}

// Three cases for the person on his way to a taxi that is destroyed: idle, busy with something
// that may not be interrupted, and gone from the scene. In each of them the taxi must forget the
// number.
TEST_F(CivilCarsTest, ADestroyedTaxiMakesAnIdleCustomerWaitAndLeavesABusyOneAlone) {
    EVehicle* taxi = Car(25, 1);
    auto* kind = KindOf<EVehicleKindTaxi>(taxi);
    EPerson* idle = Civilian(40, 0, 0);
    kind->mBoardingPerson = 40;
    kind->OnDestroyed();
    EXPECT_EQ(Actions(idle), std::vector<std::string>{"EActionWait"});
    EXPECT_EQ(kind->mBoardingPerson, -1);
    EPerson* busy = Civilian(41, 0, 0);
    busy->PushActionWait(0, 10.0f);
    // Marks the wait, so that it can be told from a new one. The name alone would not do, since
    // the idle customer is also given an EActionWait.
    busy->GetActionList()->GetFirst()->mInterruptible = false;
    kind->mBoardingPerson = 41;
    kind->OnDestroyed();
    EXPECT_EQ(Actions(busy), std::vector<std::string>{"EActionWait"});
    EXPECT_FALSE(busy->GetActionList()->GetFirst()->mInterruptible);
    EXPECT_EQ(kind->mBoardingPerson, -1);
    // Gone from the scene: only the identifier is dropped.
    kind->mBoardingPerson = 999;
    kind->OnDestroyed();
    EXPECT_EQ(kind->mBoardingPerson, -1);
}

// Takes one bus through a whole stop: arrival, letting out, boarding and driving away. The stop is
// taken on arrival and stays taken after the bus has left state 3, until the bus is far enough
// off.
TEST_F(CivilCarsTest, ABusHoldsItsStopUntil500AwayAndKeepsARandomNumberAboard) {
    EStoppingPoint* stop = Stop(60, EStoppingPoint::kBusStop, 3000, 3000);
    EVehicle* bus = Car(26, 1, 3000, 2750);
    auto* kind = KindOf<EVehicleKindBus>(bus);
    // With three aboard, the random number to keep lies between 0 and 3, the range checked below.
    for (int i = 0; i < 3; ++i) bus->AddPassenger(Civilian(40 + i, 0, 0));
    kind->Update();
    EXPECT_EQ(kind->mCurrentStop, stop);
    EXPECT_FALSE(stop->mVacant) << "taken on arrival";
    EXPECT_EQ(kind->mState, 1);
    EXPECT_GE(kind->mTargetCount, 0);
    EXPECT_LE(kind->mTargetCount, 3);
    // Stands in the same place as the first bus, so the taken stop is what keeps it from stopping.
    EVehicle* other = Car(26, 2, 3000, 2750);
    KindOf<EVehicleKindBus>(other)->Update();
    EXPECT_EQ(KindOf<EVehicleKindBus>(other)->mCurrentStop, nullptr) << "a taken stop is no stop";
    // Letting out: one passenger at a time until the kept number is reached.
    kind->mTargetCount = 1;
    bus->ClearActions();
    // Arrival takes one update, which just changes the state; the first passenger is picked in the
    // next.
    kind->Update();
    EXPECT_EQ(kind->mState, 2);
    kind->Update();
    EPerson* leaving = Actor::AsPerson(scene->get()->FindPerson(kind->mPerson));
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->IsCurrentAction("EActionLeaveCar"));
    const int32_t first = kind->mPerson;
    kind->Update();
    EXPECT_EQ(kind->mPerson, first) << "waits while that one gets out";
    // Boarding and leaving: with nobody waiting the bus goes on and frees the stop at 500.
    kind->mState = 3;
    kind->mPerson = -1;
    kind->Update();
    EXPECT_EQ(kind->mState, 0);
    EXPECT_EQ(kind->mLastStop, stop);
    EXPECT_FALSE(stop->mVacant);
    // Now 1000 from the stop, so the bus lets go of it: it is vacant for others, and the bus
    // itself may use it again.
    MoveTo(bus, 3000, 2000);
    kind->Update();
    EXPECT_TRUE(stop->mVacant);
    EXPECT_EQ(kind->mLastStop, nullptr);
}

// The bus is put straight into boarding, with two persons to take and three waiting. One is
// handled at a time, and the queue must not shrink while he is on his way.
TEST_F(CivilCarsTest, ABusBoardsOneWaitingPersonPerUpdate) {
    EStoppingPoint* stop = Stop(60, EStoppingPoint::kBusStop, 3000, 3000);
    EVehicle* bus = Car(26, 1, 3000, 2750);
    auto* kind = KindOf<EVehicleKindBus>(bus);
    kind->mCurrentStop = stop;
    kind->mState = 3;
    kind->mTargetCount = 2;
    for (int i = 0; i < 3; ++i) stop->mWaitingPoint->AddWaitingUnit(Civilian(40 + i, 3000, 3100));
    kind->Update();
    EXPECT_EQ(kind->mPerson, 40);
    EXPECT_EQ(stop->mWaitingPoint->mWaitingUnits.size(), 2u);
    EPerson* boarding = Actor::AsPerson(scene->get()->FindPerson(40));
    EXPECT_TRUE(boarding->HasAction("EActionEnterCar"));
    kind->Update();
    EXPECT_EQ(stop->mWaitingPoint->mWaitingUnits.size(), 2u) << "the next waits for this one";
    // He can no longer come. The bus gives up his place, so the count drops from 2 to 1, and it
    // calls person 41 in the same update. One person fewer boards; he is not replaced.
    boarding->mLinkedPersonId = 5; // led away
    kind->Update();
    EXPECT_EQ(kind->mTargetCount, 1);
    EXPECT_EQ(kind->mPerson, 41);
}

// Served, the bus or taxi takes up its street again in the lane it came in on: one that
// came forwards drives on forwards, one on the way back drives on back; neither turns round.
TEST_F(CivilCarsTest, ABusOrTaxiLeavingItsStopDrivesOnTheWayItCame) {
    // The road goes into the scene by name, because the car drops its path at the stop and has to
    // find the road again afterwards.
    auto* road = new EPath;
    road->mID = 900;
    road->SetName(BLWString(u"ring road"));
    EPolygon lane;
    lane.AddPoint(0, 2750, 0, false);
    lane.AddPoint(20000, 2750, 0, false);
    road->SetPoints(lane);
    scene->get()->AddActor(road, false);
    // Both vehicle types in both directions. Forwards alone would not show a direction that is
    // simply reset to forwards.
    struct Row {
        int32_t code;
        bool forward;
    } rows[] = {{26, true}, {26, false}, {25, true}, {25, false}};
    int32_t id = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code << (r.forward ? " forwards" : " backwards"));
        // The stops lie at x 3000, 5000, 7000 and 9000, each 250 to the side of the lane, so a car
        // is caught by its own stop and not by that of an earlier row.
        const float x = 3000.0f + 2000.0f * float(id);
        EStoppingPoint* stop =
            Stop(60 + id, r.code == 26 ? EStoppingPoint::kBusStop : EStoppingPoint::kTaxiStand, x, 3000);
        EVehicle* car = Car(r.code, 1 + id, x, 2750);
        // Nobody waits at these stops; each car comes with one passenger instead.
        car->AddPassenger(Civilian(40 + id, 0, 0));
        ++id;
        // The direction is given here and must outlast the stay at the stop, during which the car
        // has no path at all.
        car->SetPath(road, r.forward, 0.0f, false);
        car->GetKind()->Update();
        ASSERT_EQ(car->mPath, nullptr) << "into the stop";
        car->ClearActions(); // arrived
        // The cast is null for a taxi, which picks the other branch. Both branches set up a stop
        // where everything is done, so that one more Update makes the car leave.
        if (auto* bus = KindOf<EVehicleKindBus>(car)) {
            bus->mState = 3;
            bus->mTargetCount = 0;
            bus->Update();
            EXPECT_EQ(bus->mState, 0);
        } else {
            auto* taxi = KindOf<EVehicleKindTaxi>(car);
            // Boarding with nobody left to wait for, which the taxi takes as finished.
            taxi->mBoarding = true;
            taxi->mBoardingPerson = -1;
            taxi->Update();
            EXPECT_EQ(taxi->mLastStop, stop);
        }
        EXPECT_EQ(car->mPath, road) << "back on its street";
        EXPECT_EQ(car->mPathForward, r.forward) << "in the lane it came in on";
        EXPECT_TRUE(car->HasAction("EActionRedirectCar")) << "and onto that lane";
    }
}

// Writes each controller, reads it into a fresh one and writes that again. Equal bytes show that
// reading lost nothing of what was written, since a field left at its start value would change the
// second form.
TEST_F(CivilCarsTest, SavedFormsRoundTripAndUnknownIdentifiersReadAsNone) {
    EStoppingPoint* stop = Stop(60, EStoppingPoint::kBusStop, 3000, 3000, false);
    EStoppingPoint* last = Stop(61, EStoppingPoint::kTaxiStand, 0, 0, false);
    EPerson* driver = Civilian(40, 0, 0);
    EVehicle* taxi = Car(25, 1);
    EVehicle* bus = Car(26, 2);
    EVehicle* van = Car(27, 3);
    auto* t = KindOf<EVehicleKindTaxi>(taxi);
    t->mBoarding = true, t->mCurrentStop = stop, t->mLastStop = last, t->mBoardingPerson = 40;
    auto* b = KindOf<EVehicleKindBus>(bus);
    b->mBoarding = true, b->mCurrentStop = last, b->mLastStop = stop, b->mPerson = 7, b->mState = 3,
    b->mTargetCount = 5;
    auto* d = KindOf<EVehicleKindDriverCar>(van);
    d->mState = 4, d->mCurrentStop = stop, d->mLastStop = nullptr, d->mDriverId = driver->mID;
    for (EVehicle* v : {taxi, bus, van}) {
        SCOPED_TRACE(v->GetVehicleType());
        EMemoryArchive out;
        ASSERT_TRUE(v->GetKind()->SerializeTo(out));
        // The copies get the numbers 11, 12 and 13 beside the originals 1, 2 and 3.
        EVehicle* copy = Car(v->GetVehicleType(), 10 + v->mID);
        EMemoryArchive in(*out.GetStream());
        ASSERT_TRUE(copy->GetKind()->SerializeFrom(in));
        EMemoryArchive again;
        ASSERT_TRUE(copy->GetKind()->SerializeTo(again));
        EXPECT_EQ(Bytes(out), Bytes(again));
        // Cut short: refused.
        EMemoryArchive cut;
        // A single bool is less than any of the three forms, so reading must run out and report
        // failure.
        cut.Write(true);
        EMemoryArchive cutIn(*cut.GetStream());
        EXPECT_FALSE(copy->GetKind()->SerializeFrom(cutIn));
    }
    // The original bus still has its value, so writing does not alter what it writes.
    EXPECT_EQ(b->mTargetCount, 5);
    // Stops and driver that the scene no longer knows come back as none.
    EMemoryArchive out;
    ASSERT_TRUE(d->SerializeTo(out));
    // The form was written while both were in the scene. Removed before reading, they can no
    // longer be found: the stop reads as null and the driver as -1, while the reading still
    // succeeds and the state 4 is kept.
    scene->get()->RemoveActor(stop);
    scene->get()->RemoveActor(driver);
    EVehicle* copy = Car(27, 20);
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(copy->GetKind()->SerializeFrom(in));
    EXPECT_EQ(KindOf<EVehicleKindDriverCar>(copy)->mCurrentStop, nullptr);
    EXPECT_EQ(KindOf<EVehicleKindDriverCar>(copy)->mDriverId, -1);
    EXPECT_EQ(KindOf<EVehicleKindDriverCar>(copy)->mState, 4);
}

// GetSpeed changes the car: once the swerve is over, each call takes 0.03 off. From 0.1 the calls
// return 0.07, 0.04, 0.01 and then 0, as 0.01 - 0.03 is held at 0. An extra call anywhere in this
// test would shift all later values.
TEST_F(CivilCarsTest, AGetawayCarSlowsByThreeHundredthsPerQueryAfterTheSwerve) {
    EVehicle* car = Car(28, 1);
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.0f) << "a fresh car reports 0";
    // HitTyres takes this speed over as the one to slow down from.
    car->mPathSpeed = 0.1f;
    kind->HitTyres();
    EXPECT_TRUE(kind->mTyresHit);
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.1f) << "no slowing before the swerve";
    // A timer of -1 means that the swerve is over, which is when the slowing begins.
    kind->mTyreTimer = -1.0f;
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.07f);
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.04f);
    // So close to 0, the rounding of three subtractions is large relative to the value, so an
    // absolute margin is used.
    EXPECT_NEAR(kind->GetSpeed(), 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(kind->GetSpeed(), 0.0f);
    // Hitting again, or a defective car, changes nothing.
    car->mPathSpeed = 5.0f;
    kind->HitTyres();
    EXPECT_FLOAT_EQ(kind->mSpeed, 0.0f);
    EVehicle* broken = Car(28, 2);
    broken->mDefective = true;
    KindOf<EVehicleKindGetawayCar>(broken)->HitTyres();
    EXPECT_FALSE(KindOf<EVehicleKindGetawayCar>(broken)->mTyresHit);
}

// Runs the same call twice, first with the crew flag off and then on, so the flag is the one
// difference. Without it nobody is reported and the paths stay.
TEST_F(CivilCarsTest, AStoppedGetawayCarLetsItsGangstersOutOnlyWithTheCrewFlag) {
    StartGame();
    GetawayHooks hooks;
    EVehicle* car = Car(28, 1);
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 40);
    EPerson* hostage = Civilian(41, 0, 0);
    car->AddPassenger(gangster);
    car->AddPassenger(hostage);
    // Both path names are filled, so that their being emptied later can be seen. Without them the
    // car has no route to take up again.
    car->mStandardPath = BLWString(u"road");
    car->mEscapePath = BLWString(u"escape");
    kind->mCrewLeaves = false;
    kind->LetGangstersOut();
    EXPECT_TRUE(hooks.left.empty());
    EXPECT_FALSE(car->mStandardPath.IsEmpty());
    kind->mCrewLeaves = true;
    kind->LetGangstersOut();
    // Person 40 is the one reported; the civilian in the next seat keeps his place and gets no
    // action.
    EXPECT_EQ(hooks.left, std::vector<int32_t>{40});
    EXPECT_TRUE(gangster->HasAction("EActionLeaveCar"));
    EXPECT_FALSE(hostage->HasActions());
    EXPECT_TRUE(car->mStandardPath.IsEmpty());
    EXPECT_TRUE(car->mEscapePath.IsEmpty());
    EXPECT_FALSE(car->HasActions());
}

// The scripted getaway's hooks reach the real controller: the start arms the gangsters
// (through the base's virtual), a crash with the bail-out flag lets them out, and a
// rammed vehicle takes a tenth of its full health once a second while the contact lasts.
TEST_F(CivilCarsTest, TheGetawayArmsItsGangstersBailsOutOnACrashAndDamagesWhatItRams) {
    StartGame();
    GetawayHooks hooks;
    EVehicle* car = Car(28, 1);
    // The hooks are called through the base class, as a caller that does not know the kind of
    // vehicle would. The typed pointer is there to read the fields.
    EVehicleKind* base = car->GetKind();
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    ASSERT_NE(kind, nullptr);
    base->SetGangstersArmed(false);
    EXPECT_FALSE(kind->mCrewLeaves);
    base->SetGangstersArmed(true);
    EXPECT_TRUE(kind->mCrewLeaves);

    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 40);
    car->AddPassenger(gangster);
    EXPECT_FALSE(base->IsCrashFlagSet());
    kind->SetBailOut(true);
    ASSERT_TRUE(base->IsCrashFlagSet());
    base->BailOut();
    EXPECT_EQ(hooks.left, std::vector<int32_t>{40});
    EXPECT_TRUE(gangster->HasAction("EActionLeaveCar"));

    EVehicle* rammed = Car(0, 2, 300, 0);
    // The damage is a tenth of the full health, not of what is left: 1000 falls to 900 and later
    // to 800, where a tenth of the rest would have given 810.
    rammed->mMaxHealth = rammed->mHealth = 1000.0f;
    base->RamVehicle(rammed);
    EXPECT_FLOAT_EQ(rammed->mHealth, 900.0f);
    base->RamVehicle(rammed);
    EXPECT_FLOAT_EQ(rammed->mHealth, 900.0f) << "the same contact";
    EVehicle* second = Car(0, 3, 300, 200);
    second->mMaxHealth = second->mHealth = 2000.0f;
    base->RamVehicle(second);
    EXPECT_FLOAT_EQ(second->mHealth, 1800.0f) << "another vehicle is hit at once";
    // At 20 steps a second, 25 updates are 1.25 seconds, past the one second during which the same
    // contact does no more damage.
    for (int i = 0; i < 25; ++i) kind->Update();
    base->RamVehicle(rammed);
    EXPECT_FLOAT_EQ(rammed->mHealth, 800.0f) << "a second on";
    base->RamVehicle(car);
    EXPECT_FLOAT_EQ(car->mHealth, car->mMaxHealth) << "never itself";
}

// Goes through the whole course after a hit: a swerve on a timer, then the loss of the path, and
// at speed 0 the car counts as stopped.
TEST_F(CivilCarsTest, AShotTyreMakesTheCarSwerveAndStop) {
    StartGame();
    EVehicle* car = Car(28, 1);
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    EPath path;
    car->mPath = &path;
    car->mPathSpeed = 2.0f;
    kind->HitTyres();
    car->PushActionWait(0, 100.0f);
    int steps = 0;
    // The timer runs from the hit until it falls below 0. The limit of 40 ends the loop should it
    // never do so.
    while (kind->mTyreTimer >= 0.0f && steps < 40) {
        kind->Update();
        ++steps;
    }
    EXPECT_GE(steps, 10) << "the swerve comes after half a second (20 steps a second)";
    // Half a second is 10 steps; one more is allowed for rounding in the timer.
    EXPECT_LE(steps, 11);
    EXPECT_FLOAT_EQ(kind->mTyreTimer, -1.0f);
    EXPECT_EQ(car->mPath, nullptr);
    // Sets the end of the slowing directly. The next Update then turns the hit into a stop and
    // clears mTyresHit.
    kind->mSpeed = 0.0f;
    kind->Update();
    EXPECT_TRUE(kind->IsStopped());
    EXPECT_FALSE(kind->mTyresHit);
}

// Without the child in the prototype no rifle can be made, and without a rifle a shot is refused
// whatever the target; here that is the car itself.
TEST_F(CivilCarsTest, TheRifleIsRefusedWithoutItsChildAndShotsWithoutARifle) {
    EVehicle* car = Car(28, 1);
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    EXPECT_FALSE(kind->AddRifle()) << "the prototype has no \"rifle\" child";
    EXPECT_FALSE(kind->StartShooting(car, 10.0f));
    EXPECT_EQ(kind->GetRifleState(), 0);
}

TEST_F(CivilCarsTest, TheGetawayCarsSavedFormRoundTrips) {
    EVehicle* car = Car(28, 1);
    auto* kind = KindOf<EVehicleKindGetawayCar>(car);
    kind->mStopped = true;
    kind->mTyresHit = true;
    kind->mSpeed = 1.5f;
    kind->mTyreTimer = -1.0f;
    kind->mTargetId = car->mID;
    // The flag is on in a new car, so false is the value that shows it was read and not just left
    // as it was.
    kind->mCrewLeaves = false;
    kind->mSecondCrewFlag = true;
    kind->mRifleOffset = VisVector_cl(1, 2, 3, 1);
    EMemoryArchive out;
    ASSERT_TRUE(kind->SerializeTo(out));
    EVehicle* copy = Car(28, 2);
    auto* back = KindOf<EVehicleKindGetawayCar>(copy);
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back->SerializeFrom(in));
    EXPECT_TRUE(back->mStopped);
    EXPECT_FLOAT_EQ(back->mSpeed, 1.5f);
    EXPECT_EQ(back->mTargetId, 1);
    EXPECT_FALSE(back->mCrewLeaves);
    EXPECT_TRUE(back->mSecondCrewFlag);
    EMemoryArchive again;
    ASSERT_TRUE(back->SerializeTo(again));
    // Also covers the fields not compared one by one above, such as the tyre timer and the rifle's
    // offset.
    EXPECT_EQ(Bytes(out), Bytes(again));
    EMemoryArchive cut;
    cut.Write(true);
    EMemoryArchive cutIn(*cut.GetStream());
    EXPECT_FALSE(back->SerializeFrom(cutIn));
}

// Uses two handles, one on a getaway car and one on a taxi. For the taxi, reading the flag gives
// false and setting it reports false, so a script gets an answer instead of an error; a false from
// the getter alone does not tell an unset flag from a wrong vehicle.
TEST_F(CivilCarsTest, TheScriptHandleReadsAndSetsTheGetawayCarsFlags) {
    EVehicle* car = Car(28, 1);
    EVehicle* taxi = Car(25, 2);
    VehicleObject handle{EActorRef(car)};
    VehicleObject other{EActorRef(taxi)};
    EXPECT_TRUE(handle.GetGetawayShootFlag()) << "set at the start";
    EXPECT_FALSE(other.GetGetawayShootFlag());
    EXPECT_TRUE(handle.SetGetawayShootFlag(false));
    EXPECT_FALSE(KindOf<EVehicleKindGetawayCar>(car)->mCrewLeaves);
    EXPECT_FALSE(other.SetGetawayShootFlag(true)) << "no getaway car";
    EXPECT_FALSE(handle.GetGetawayStateFlag());
    KindOf<EVehicleKindGetawayCar>(car)->mStopped = true;
    EXPECT_TRUE(handle.GetGetawayStateFlag());
    // Refused for the same reason as in the rifle test: the prototype has no such child.
    EXPECT_FALSE(handle.AddGetawayRifle());
    EXPECT_FALSE(handle.IsGetawayRifleOut());
}
