// The vehicle orders: the ladder basket and the window rescue, the victim check and the
// dive, the flights and the return to base, the technical vehicles' loads, the drones'
// launch and recall, the ladder's rescue from a building and mission 12's rooms.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/pendingpush.h"
#include "Game/commands/ECommandBasket.h"
#include "Game/commands/ECommandDrone.h"
#include "Game/commands/ECommandFlight.h"
#include "Game/commands/ECommandLadderRescue.h"
#include "Game/commands/ECommandTechnical.h"
#include "Game/facade/PersonObject.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Player.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/os/keys.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// Tests the vehicle orders, and some persons' orders around them, by building a small scene,
// calling a command's checks and Execute, and reading what was queued. Results show up in three
// places: the action list of each object, the global list of pending pushes, and the moves caught
// by a watcher as entries of this type. The fixture's helpers build ladders, houses and occupants
// whose links must agree on both sides, and a derived fixture adds drone carriers. Several
// commands keep findings from CheckTarget in their fields for Execute, so the two are called in
// that order or the fields are set by hand.
struct VehicleOrdersMove {
    int32_t object;
    int32_t mode;
    VisVector_cl point;
};
std::vector<VehicleOrdersMove> g_vehicleOrdersMoves;

class VehicleOrdersTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        // Point hands the clicked position to the current player of this game, so the game has to
        // be the current one before a test starts.
        game->MakeCurrent();
        PendingPushes().clear();
        g_vehicleOrdersMoves.clear();
        // The lambda captures nothing and writes to the global list. Unlike a list of bare points,
        // it keeps the object and the mode, because tests here order several objects about and
        // check how a move was queued.
        SetMoveOrderWatcher([](int32_t object, int32_t mode, const VisVector_cl& point) {
            g_vehicleOrdersMoves.push_back({object, mode, point});
        });
        ASSERT_NE(ECommandManager::GetInstance(), nullptr);
        // Plain commands under these names are enough for units to be assigned them by name, as
        // the drone carriers and the road block squad are. The last test has to get rid of them
        // again.
        for (const char* name :
             {"CallDrone", "SendDrone", "MoveTo", "EnterHouse", "Extinguish", "GetRoadBlock"})
            new ECommand(name);
    }
    void TearDown() override {
        SetMoveOrderWatcher(nullptr);
        SetRunningMission(nullptr);
        // The key state is global. A test that stopped while the key was held would otherwise
        // change the flight orders of the tests after it.
        os::SetKeyDown('E', false);
        EquipmentTest::TearDown();
    }
    // CheckTarget has no argument for the ground position. Orders that need one take it from the
    // current player, so this stands in for the mouse click.
    void Point(float x, float y, float z = 0.0f) {
        Player::Position p;
        p.x = x, p.y = y, p.z = z;
        game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    }
    // Null when the vehicle's controller is of another kind; Ladder checks this before the tests
    // use the result freely.
    static EVehicleKindDLK* Dlk(EVehicle* v) { return dynamic_cast<EVehicleKindDLK*>(v->GetKind()); }
    // A turntable ladder, set up against the house when one is given.
    EVehicle* Ladder(int32_t id, EOpenHouse* against = nullptr) {
        EVehicle* v = Truck(6, id, 800.0f);
        // An ASSERT can't be used in a function that returns a value, so a wrong kind is only
        // recorded here.
        EXPECT_NE(Dlk(v), nullptr);
        if (against) {
            // The link is stored twice, as the house's identifier in the ladder's controller and
            // the ladder's identifier in the house. Both sides are set so that the ladder can be
            // found from either.
            Dlk(v)->mInstalled = true;
            Dlk(v)->mHouseId = against->mID;
            against->mLadderInstalled = true;
            against->mLadderVehicle = v->mID;
        }
        return v;
    }
    // An open house whose entrance lies high above the ground (or low), with a person
    // inside so that the ladder has somebody to fetch.
    EOpenHouse* Building(int32_t id, bool high = true) {
        EPrototypeHouse* p = HouseProto();
        // The entrance at a height of 400 is what makes the house one for the ladder. Without it
        // the install and rescue orders refuse the house.
        if (high) HouseDoor(p, 1, VisVector_cl(0, 0, 400), 0, 0, true);
        EOpenHouse* house = House(p, id);
        house->mObjectFlags |= 0x40;
        return house;
    }
    EPerson* Civilian(int32_t id, EOpenHouse* in = nullptr, int life = EPerson::kHealthy) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        Place(p, 300.0f);
        p->mLifeState = life;
        // The person is put inside through the facade instead of by writing a field, and the call
        // reports whether it worked.
        if (in) EXPECT_TRUE(PersonObject(p).SetContainingHouse(in->mID));
        return p;
    }
    // The house names the person as the one waiting at its window.
    static void AtWindow(EOpenHouse* house, EPerson* person) {
        // The house knows its window person by name, so the name is made from the identifier to be
        // unique: person 20 becomes window20.
        const BLWString name(("window" + std::to_string(person->mID)).c_str());
        person->SetName(name);
        house->mSecondPersonName = name;
        house->mHasSecondPerson = true;
    }
    static std::vector<std::string> Actions(EGenericObject* o) {
        std::vector<std::string> out;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            out.push_back(n->value->GetName());
        return out;
    }
    static std::vector<std::string> Pending(int32_t id) {
        std::vector<std::string> out;
        // Each entry is the method's name, a space and the mode as a number, so tests search it
        // for a part of the name.
        for (const PendingPush& p : PendingPushes())
            if (p.object == id) out.push_back(p.method + " " + std::to_string(p.mode));
        return out;
    }
    static std::vector<VehicleOrdersMove> Moves(int32_t id) {
        std::vector<VehicleOrdersMove> out;
        for (const VehicleOrdersMove& m : g_vehicleOrdersMoves)
            if (m.object == id) out.push_back(m);
        return out;
    }
};

// ---- the ladder's basket ----

TEST_F(VehicleOrdersTest, FromTheRaisedBasketOnlyAGroundClickLowersIt) {
    ECommandBasketDown down;
    EOpenHouse* house = Building(500);
    EVehicle* ladder = Ladder(40, house);
    EPerson* fireman = Unit(0, 10);
    // The person and the ladder refer to each other: he is carried by the vehicle, and its basket
    // holds his identifier.
    fireman->mTransportVehicleId = ladder->mID;
    Dlk(ladder)->mBasketPersonId = fireman->mID;
    EXPECT_FALSE(down.CheckTarget(fireman, nullptr, 0)) << "the basket is down";
    // With the person already in the basket, the raised position is the only thing that turns the
    // refusal into an acceptance.
    Dlk(ladder)->mBasketUp = true;
    EXPECT_TRUE(down.CheckGroupVisibility(fireman));
    EXPECT_TRUE(down.CheckTarget(fireman, nullptr, 0));
    EXPECT_FALSE(down.CheckTarget(fireman, ladder, 0)) << "a click on an object";

    // The vehicle itself: still, and no cannon spraying at the building.
    EXPECT_TRUE(down.CheckTarget(ladder, ladder, 0));
    Dlk(ladder)->mCannonOn = true;
    EXPECT_FALSE(down.CheckTarget(ladder, ladder, 0));
    Dlk(ladder)->mCannonOn = false;
    Dlk(ladder)->mBasketMoving = true;
    EXPECT_FALSE(down.CheckTarget(ladder, ladder, 0));
}

TEST_F(VehicleOrdersTest, TheBasketGoesUpOnlyAtABuildingWithTheCannonOff) {
    ECommandBasketUp up;
    EVehicle* ladder = Ladder(40);
    Dlk(ladder)->mInstalled = true;
    // An installed ladder already shows the order, but carrying it out also needs a house, which
    // is set only further down.
    EXPECT_TRUE(up.CheckGroupVisibility(ladder));
    EXPECT_FALSE(up.CheckTarget(ladder, ladder, 0)) << "set against nothing";
    EOpenHouse* house = Building(500);
    Dlk(ladder)->mHouseId = house->mID;
    EXPECT_TRUE(up.CheckTarget(ladder, ladder, 0));
    Dlk(ladder)->mCannonOn = true;
    EXPECT_FALSE(up.CheckTarget(ladder, ladder, 0));
    Dlk(ladder)->mCannonOn = false;
    // A raised basket hides the order as well, while the running cannon above was only tested
    // against the target check.
    Dlk(ladder)->mBasketUp = true;
    EXPECT_FALSE(up.CheckGroupVisibility(ladder));
    EXPECT_FALSE(up.CheckTarget(ladder, ladder, 0)) << "already up";
}

TEST_F(VehicleOrdersTest, EnterBasketFindsTheLadderThreeWaysAndRefusesAnOccupiedBasket) {
    ECommandEnterBasket enter;
    EOpenHouse* house = Building(500);
    EVehicle* ladder = Ladder(40, house);
    EPerson* inside = Civilian(20, house);
    EPerson* other = Civilian(21, house);
    AtWindow(house, inside);
    EPerson* fireman = Unit(0, 10);

    // The ladder can be named by itself, by the house it stands against or by the person at that
    // house's window. CheckTarget notes which of the three it was.
    EXPECT_TRUE(enter.CheckTarget(fireman, ladder, 0));
    EXPECT_TRUE(enter.mTargetIsLadder);
    EXPECT_TRUE(enter.CheckTarget(fireman, house, 0));
    EXPECT_TRUE(enter.mTargetIsHouse);
    EXPECT_FALSE(enter.mTargetIsLadder) << "the flags are cleared by every test";
    EXPECT_TRUE(enter.CheckTarget(fireman, inside, 0));
    EXPECT_TRUE(enter.mTargetIsWindowPerson);
    // Living in the same house is not enough; only the person whose name the house holds leads to
    // the ladder.
    EXPECT_FALSE(enter.CheckTarget(fireman, other, 0)) << "not the window person";

    // No person with identifier 99 exists here. Any identifier other than -1 marks the basket as
    // occupied.
    Dlk(ladder)->mBasketPersonId = 99;
    EXPECT_FALSE(enter.CheckTarget(fireman, house, 0)) << "somebody is in the basket";
    Dlk(ladder)->mBasketPersonId = -1;
    Dlk(ladder)->mBasketMoving = true;
    EXPECT_FALSE(enter.CheckTarget(fireman, ladder, 0));
    Dlk(ladder)->mBasketMoving = false;
    // The ladder must stand against somebody's building.
    PersonObject(inside).SetContainingHouse(-1);
    PersonObject(other).SetContainingHouse(-1);
    EXPECT_FALSE(enter.CheckTarget(fireman, ladder, 0));
}

TEST_F(VehicleOrdersTest, WithTheBasketDownTheFiremanFetchesTheWindowPersonLedOrCarried) {
    struct Case {
        int life;
        const char* method;
    } cases[] = {{EPerson::kHealthy, "EActionArrestPerson"}, {EPerson::kInjured, "EActionLiftPerson"}};
    // All identifiers are derived from this one. The first pass uses person 20, ladder 60, fireman
    // 120 and house 520, the second 30, 70, 130 and 530, so the passes never collide.
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ECommandEnterBasket enter;
        EOpenHouse* house = Building(500 + id);
        EVehicle* ladder = Ladder(40 + id, house);
        EPerson* window = Civilian(id, house, c.life);
        AtWindow(house, window);
        EPerson* fireman = Unit(0, 100 + id);
        // This has to come before Execute, because it records on the command how the ladder was
        // found.
        ASSERT_TRUE(enter.CheckTarget(fireman, ladder, 0));
        enter.Execute(fireman, ladder, 0);
        const std::vector<std::string> actions = Actions(fireman);
        ASSERT_FALSE(actions.empty());
        int enterBasket = 0, fetch = 0;
        for (const std::string& a : actions) {
            // The comparison adds 1 or 0, so the loop counts the matching names without regard to
            // their position.
            enterBasket += a == "EActionEnterBasket";
            fetch += a == c.method;
        }
        EXPECT_EQ(fetch, 1) << "the window person is taken";
        EXPECT_EQ(enterBasket, 2) << "into the basket, and again with the person";
        ASSERT_FALSE(Moves(fireman->mID).empty());
        // The approach is appended, so it does not throw away what the fireman already has in his
        // list.
        EXPECT_EQ(Moves(fireman->mID).front().mode, kPushAppend);
        id += 10;
    }
}

TEST_F(VehicleOrdersTest, WithTheBasketUpTheFiremanOnTheGroundLowersItAndBoardsOnly) {
    ECommandEnterBasket enter;
    EOpenHouse* house = Building(500);
    EVehicle* ladder = Ladder(40, house);
    AtWindow(house, Civilian(20, house));
    // The basket is raised while nobody is in it, so the fireman on the ground has to have it
    // lowered before he can board.
    Dlk(ladder)->mBasketUp = true;
    EPerson* fireman = Unit(0, 10);
    ASSERT_TRUE(enter.CheckTarget(fireman, ladder, 0));
    enter.Execute(fireman, ladder, 0);
    int enterBasket = 0;
    for (const std::string& a : Actions(fireman)) {
        enterBasket += a == "EActionEnterBasket";
        EXPECT_NE(a, "EActionArrestPerson") << "no rescue while the basket was up";
    }
    EXPECT_EQ(enterBasket, 1);
    // The lowering is an action of the ladder, not of the fireman, so it is looked for in the
    // vehicle's own list and must come first there.
    const std::vector<std::string> ladderActions = Actions(ladder);
    ASSERT_FALSE(ladderActions.empty());
    EXPECT_EQ(ladderActions.front(), "EActionBasketDown");
}

// ---- victims and divers ----

TEST_F(VehicleOrdersTest, CheckVictimWantsEmptyHandsAndADeadPersonNamedVictim) {
    ECommandCheckVictim check;
    EPerson* dead = Civilian(20, nullptr, EPerson::kDead);
    dead->SetName(u"Victim");
    EPerson* gloves = Unit(0, 10);
    EPerson* extinguisher = Unit(4, 11);
    EXPECT_TRUE(check.CheckTarget(gloves, dead, 0)) << "the name compares without regard to case";
    EXPECT_FALSE(check.CheckTarget(extinguisher, dead, 0));
    // The whole name has to match: a name that merely begins with the word is refused.
    dead->SetName(u"victim2");
    EXPECT_FALSE(check.CheckTarget(gloves, dead, 0)) << "not a victim";
    dead->SetName(u"victim");
    dead->mLifeState = EPerson::kInjured;
    EXPECT_FALSE(check.CheckTarget(gloves, dead, 0)) << "alive";
    dead->mLifeState = EPerson::kDead;
    // The offer and the target check are independent here. The same person and victim passed
    // CheckTarget above.
    EXPECT_FALSE(check.IsAvailableFor(gloves)) << "no radioactive cloud drifts";

    check.Execute(gloves, dead, 0);
    const std::vector<std::string> pending = Pending(gloves->mID);
    bool checked = false;
    for (const PendingPush& p : PendingPushes())
        if (p.object == gloves->mID && p.method == "PushActionCheckVictim") checked = p.value == 5.0f;
    const std::vector<std::string> actions = Actions(gloves);
    for (const std::string& a : actions) checked = checked || a == "EActionCheckVictim";
    EXPECT_TRUE(checked);
}

TEST_F(VehicleOrdersTest, DiveLooksOnlyAtThePointNotAtTheClickedObject) {
    ECommandDive dive;
    EPerson* diver = Unit(0, 10);
    EObject* thing = Thing(30, 100.0f);
    // The point lies far from both the diver and the object. The answer is the same with an object
    // under the cursor and with none.
    Point(5000, 5000);
    EXPECT_FALSE(dive.CheckTarget(diver, thing, 0));
    EXPECT_FALSE(dive.CheckTarget(diver, nullptr, 0));
    EXPECT_FALSE(dive.IsAvailableFor(diver)) << "no area with dust effects";
}

// ---- flights ----

TEST_F(VehicleOrdersTest, TheDroneFliesOverObjectsUpTo975High) {
    ECommandDroneFlyTo fly;
    EVehicle* drone = Truck(411, 40, 0.0f);
    Point(100, 0);
    struct Case {
        float height;
        // The limit includes its end: an object 975 high may be flown over, one of 976 may not.
        bool accepted;
    } cases[] = {{975.0f, true}, {976.0f, false}};
    int32_t id = 30;
    for (const Case& c : cases) {
        EObject* o = Thing(id++, 100.0f, c.height);
        // The box is set by hand so that its upper edge equals the height under test exactly.
        o->mBoxMin = VisVector_cl(-10, -10, 0);
        o->mBoxMax = VisVector_cl(10, 10, c.height);
        EXPECT_EQ(fly.CheckTarget(drone, o, 0), c.accepted) << c.height;
    }
    // Nothing links this carrier to the drone in the scene, so the refusal does not need the drone
    // to have been attached to it.
    EXPECT_FALSE(fly.CheckTarget(drone, Truck(410, 41, 300.0f), 0)) << "its own carrier";
    // A null target stands for a click on bare ground, judged by the point set above.
    EXPECT_TRUE(fly.CheckTarget(drone, nullptr, 0));
    EXPECT_FALSE(fly.CheckTarget(drone, drone, 0));
}

TEST_F(VehicleOrdersTest, FollowTakesAnyCivilianButTheCursorOnlyGangstersAndGetawayCars) {
    ECommandFollow follow;
    EVehicle* heli = Truck(16, 40, 0.0f);
    EPerson* civilian = Civilian(20);
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 21);
    Place(gangster, 200.0f);
    EXPECT_TRUE(follow.CheckTarget(heli, civilian, 0));
    // The order and its cursor answer differently: any civilian may be followed on a click, but
    // the cursor stays silent about him so as not to be offered for everybody in the street.
    EXPECT_FALSE(follow.CheckTargetForCursor(heli, civilian, 0));
    EXPECT_TRUE(follow.CheckTargetForCursor(heli, gangster, 0));
    EVehicle* car = Truck(8, 41, 500.0f);
    EVehicle* getaway = Truck(28, 42, 600.0f);
    EXPECT_TRUE(follow.CheckTarget(heli, car, 0));
    EXPECT_FALSE(follow.CheckTargetForCursor(heli, car, 0));
    EXPECT_TRUE(follow.CheckTargetForCursor(heli, getaway, 0));
    EXPECT_FALSE(follow.CheckTarget(heli, Truck(22, 43, 700.0f), 0)) << "the rescue helicopter";
    // Animals are persons by type as well, so they have to be refused by their role.
    EPerson* dog = Add(Proto(EPerson::kRoleAnimal), 22);
    EXPECT_FALSE(follow.CheckTarget(heli, dog, 0));
}

TEST_F(VehicleOrdersTest, FlyToLandingGivesWayToThePlainFlightWhileEIsHeld) {
    ECommandFlyToLanding landing;
    EVehicle* heli = Truck(16, 40, 0.0f);
    Point(1000, 0);
    os::SetKeyDown('E', true);
    EXPECT_FALSE(landing.CheckTarget(heli, nullptr, 0));
    os::SetKeyDown('E', false);
    // The key is already released at this point, so the refusal comes from the type of the
    // helicopter.
    EXPECT_FALSE(landing.CheckTarget(Truck(102, 41, 200.0f), nullptr, 0))
        << "the rope helicopters never land";
}

// ---- return to base and the folding away ----

TEST_F(VehicleOrdersTest, GoHomeWantsTheBaseByItsExactNameAndFoldsTheLadderFirst) {
    ECommandGoHome home;
    auto* base = new EHouse();
    base->mID = 600;
    scene->get()->AddActor(base, false);
    // The two houses differ only in the case of their names. The victim's name ignores case, the
    // base's does not.
    base->SetName(u"home_base");
    auto* other = new EHouse();
    other->mID = 601;
    scene->get()->AddActor(other, false);
    other->SetName(u"Home_Base");

    EVehicle* ambulance = Truck(20, 40, 0.0f);
    EXPECT_TRUE(home.CheckTarget(ambulance, base, 0));
    EXPECT_EQ(home.mPriority, 0);
    EXPECT_FALSE(home.CheckTarget(ambulance, other, 0)) << "compared exactly";

    EVehicle* ladder = Ladder(41, Building(500));
    // A moving basket blocks the return, while a raised one at rest does not: it is accepted below
    // and lowered as part of the order.
    Dlk(ladder)->mBasketMoving = true;
    EXPECT_FALSE(home.CheckTarget(ladder, base, 0)) << "the basket is moving";
    Dlk(ladder)->mBasketMoving = false;
    Dlk(ladder)->mBasketUp = true;
    ASSERT_TRUE(home.CheckTarget(ladder, base, 0));
    // CheckTarget leaves this mark on the command, so Execute knows that the ladder must be folded
    // before the drive.
    EXPECT_TRUE(home.mUndeploy);
    home.Execute(ladder, base, 0);
    const std::vector<std::string> actions = Actions(ladder);
    ASSERT_GE(actions.size(), 1u);
    EXPECT_EQ(actions.front(), "EActionBasketDown") << "the basket comes down before the ladder folds";
}

TEST_F(VehicleOrdersTest, DeinstallTakesOnlyAStillEmptyLoweredLadder) {
    ECommandDeinstall fold;
    EVehicle* ladder = Ladder(40, Building(500));
    EXPECT_TRUE(fold.CheckGroupVisibility(ladder));
    EXPECT_TRUE(fold.CheckTarget(ladder, ladder, 0));
    struct Case {
        bool up, moving;
        int32_t person;
    } refused[] = {{true, false, -1}, {false, true, -1}, {false, false, 10}};
    for (const Case& c : refused) {
        Dlk(ladder)->mBasketUp = c.up;
        Dlk(ladder)->mBasketMoving = c.moving;
        Dlk(ladder)->mBasketPersonId = c.person;
        EXPECT_FALSE(fold.CheckTarget(ladder, ladder, 0)) << c.up << c.moving << c.person;
    }
    EVehicle* plain = Truck(8, 41, 0.0f);
    EXPECT_FALSE(fold.CheckGroupVisibility(plain));
    EXPECT_FALSE(fold.CheckTarget(plain, plain, 0));
}

// ---- technical vehicles ----

TEST_F(VehicleOrdersTest, TheCraneAlwaysFoldsDrivesAndLifts) {
    ECommandLiftWithCrane lift;
    EVehicle* crane = Truck(1, 40, 0.0f);
    EVehicle* wreck = Truck(8, 41, 900.0f);
    wreck->mWreck = true;
    // Being a wreck is not enough, since the hook also needs a shape to reach. The vehicles built
    // by the helper have none.
    EXPECT_FALSE(lift.CheckTarget(crane, wreck, 0))
        << "a wreck without shapes gives the hook nothing to reach";
    // A vehicle that passes only by its lights being off needs the recoverable flag.
    EXPECT_FALSE(CommandIsWreckCondition(Truck(8, 42, 0.0f)));

    // The check above refused the target, so what an accepted check would have found is filled in
    // by hand: that the crane must drive, and to which place.
    lift.mReposition = 1;
    lift.mPosition = VisVector_cl(700, 50, 0, 1);
    lift.Execute(crane, wreck, 0);
    const std::vector<VehicleOrdersMove> moves = Moves(crane->mID);
    ASSERT_EQ(moves.size(), 1u);
    // The drive is appended, so it takes its place behind whatever the crane has to do first, and
    // the lift comes last.
    EXPECT_EQ(moves[0].mode, kPushAppend);
    EXPECT_FLOAT_EQ(moves[0].point.x, 700.0f);
    const std::vector<std::string> actions = Actions(crane);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), "EActionLiftWithCrane");
}

// The transporters' and the loader's orders follow what their controllers hold: a loaded
// transporter offers its unloading, the loader drops only with its bucket raised and
// lowers a raised bucket before it picks something up.
TEST_F(VehicleOrdersTest, TheTransportersAndTheLoaderOfferWhatTheirControllersHold) {
    ECommandUnloadVehicle unload;
    EVehicle* trl = Truck(101, 40, 0.0f);
    EXPECT_FALSE(unload.CheckGroupVisibility(trl));
    EXPECT_FALSE(unload.CheckTarget(trl, trl, 0));
    // The load is set on the controller alone, with nothing attached to the vehicle. That is
    // enough for the order to show and to accept its target.
    dynamic_cast<EVehicleKindTRL*>(trl->GetKind())->mLoaded = true;
    EXPECT_TRUE(unload.CheckGroupVisibility(trl));
    ASSERT_TRUE(unload.CheckTarget(trl, trl, 0));

    ECommandShipDropWater launch;
    EVehicle* tfmb = Truck(13, 41, 0.0f);
    EXPECT_FALSE(launch.CheckGroupVisibility(tfmb));
    dynamic_cast<EVehicleKindTFMB*>(tfmb->GetKind())->mLoaded = true;
    EXPECT_TRUE(launch.CheckGroupVisibility(tfmb));

    ECommandDrop drop;
    EVehicle* loader = Truck(100, 42, 0.0f);
    auto* bucket = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(bucket, nullptr);
    loader->AttachObject(Thing(30, 0.0f));
    // The bucket's position has not been set before this check, so a new loader starts with it
    // raised.
    EXPECT_TRUE(drop.CheckTarget(loader, loader, 0)) << "the bucket is up with a load in it";
    bucket->SetBucketPosition(false);
    EXPECT_FALSE(drop.CheckTarget(loader, loader, 0)) << "the bucket is down";

    ECommandPickUp pickUp;
    // Only the loader's own list is emptied. That is enough for it to count as unloaded and ready
    // to pick up.
    loader->mAttachedIds.clear();
    EObject* rubble = Thing(31, 400.0f);
    rubble->mObjectFlags |= 0x8000u;
    for (bool raised : {true, false}) {
        bucket->SetBucketPosition(raised);
        // Both places that can hold an order are emptied for each pass, because the bucket moves
        // of the first pass would otherwise be counted in the second.
        loader->GetActionList()->Clear();
        PendingPushes().clear();
        ASSERT_TRUE(pickUp.CheckTarget(loader, rubble, 0)) << raised;
        pickUp.Execute(loader, rubble, 0);
        std::vector<std::string> names = Actions(loader);
        for (const std::string& p : Pending(loader->mID)) names.push_back(p);
        // A bucket move can appear as an action or as a pending push with its mode behind the
        // name, so the search is for a part of the text.
        const auto buckets = std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.find("MoveBucket") != std::string::npos;
        });
        // A raised bucket needs one extra move to get down to the load; one that is already down
        // saves it.
        EXPECT_EQ(buckets, raised ? 2 : 1) << "lowered first only when raised";
    }
}

TEST_F(VehicleOrdersTest, UnloadIsUnavailableWhenAnyLoadWouldCollideAtItsDropPoint) {
    ECommandUnload unload;
    EVehicle* truck = Truck(3, 40, 0.0f);
    EXPECT_FALSE(unload.IsAvailableFor(truck)) << "nothing loaded";
    EObject* a = Thing(30, 0.0f);
    EObject* b = Thing(31, 0.0f);
    truck->AttachObject(a);
    truck->AttachObject(b);
    EXPECT_TRUE(unload.IsAvailableFor(truck));
    EXPECT_TRUE(unload.CheckTarget(truck, truck, 0));
    // The answer depends on the object alone and ignores the place. The first load fits and only
    // the second collides, so a check that stopped after the first would pass by mistake.
    router->collision = [b](Actor* o, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
        return o == b;
    };
    EXPECT_FALSE(unload.IsAvailableFor(truck)) << "the second load does not fit";
    EXPECT_FALSE(unload.CheckTarget(truck, truck, 0));
    // Collisions are switched off again so that the next refusal can only come from the load that
    // can't be found.
    router->collision = nullptr;
    // The identifier is added without any object behind it, as when a load has vanished from the
    // scene while the truck still lists it.
    truck->mAttachedIds.push_back(999);
    EXPECT_FALSE(unload.IsAvailableFor(truck)) << "a load the scene no longer has";
}

TEST_F(VehicleOrdersTest, UploadGivenToTheTransporterMovesTheLoaderBehindIt) {
    ECommandUploadVehicle upload;
    EVehicle* transporter = Truck(101, 40, 0.0f);
    EVehicle* loader = Truck(100, 41, 2000.0f);
    // The two radii add up to the 500 by which the loader's place lies behind the transporter's
    // centre.
    transporter->mRadius = 300.0f;
    loader->mRadius = 200.0f;
    ASSERT_TRUE(upload.CheckTarget(transporter, loader, 0));
    EXPECT_FALSE(upload.CheckTarget(transporter, Truck(8, 42, 0.0f), 0)) << "not a loader";
    upload.Execute(transporter, loader, 0);
    // The order is given to the transporter, but the loader is the one that drives.
    EXPECT_TRUE(Moves(transporter->mID).empty()) << "the transporter stays";
    const std::vector<VehicleOrdersMove> moves = Moves(loader->mID);
    ASSERT_EQ(moves.size(), 1u);
    const VisVector_cl heading = GameObject(transporter).GetDirectionVector();
    // Behind means against the heading. For a heading of (1, 0) the loader would go to 500 less in
    // x and the same y.
    EXPECT_NEAR(moves[0].point.x, transporter->mPosition.x - heading.x * 500.0f, 0.5f);
    EXPECT_NEAR(moves[0].point.y, transporter->mPosition.y - heading.y * 500.0f, 0.5f);
    EXPECT_EQ(upload.mLoader.GetID(), loader->mID);
}

TEST_F(VehicleOrdersTest, InstallOfALadderNotSetUpMovesTwiceTheSecondTimeWithMode4) {
    ECommandInstall install;
    EOpenHouse* house = Building(500);
    // Somebody has to wait at the window, as the ladder is refused without him further down.
    AtWindow(house, Civilian(20, house, EPerson::kInjured));
    EVehicle* ladder = Ladder(40);
    EXPECT_TRUE(install.IsAvailableFor(ladder));
    ASSERT_TRUE(install.CheckTarget(ladder, house, 0));
    install.Execute(ladder, house, 0);
    const std::vector<VehicleOrdersMove> moves = Moves(ladder->mID);
    // A ladder that is not yet set up gets two moves to the same x, and the second interrupts just
    // like the first.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].mode, kPushInterrupt);
    EXPECT_EQ(moves[1].mode, kPushInterrupt);
    EXPECT_FLOAT_EQ(moves[0].point.x, moves[1].point.x);

    // Refused: a house already served, nobody at the windows, a low entrance.
    Dlk(ladder)->mHouseId = house->mID;
    EXPECT_FALSE(install.CheckTarget(ladder, house, 0));
    Dlk(ladder)->mHouseId = -1;
    house->mHasSecondPerson = false;
    EXPECT_FALSE(install.CheckTarget(ladder, house, 0));
    // This house also has a person at its window, so only the height of its entrance differs from
    // the accepted one.
    EOpenHouse* low = Building(501, false);
    AtWindow(low, Civilian(21, low, EPerson::kInjured));
    EXPECT_FALSE(install.CheckTarget(ladder, low, 0));
    EXPECT_FALSE(install.IsAvailableFor(Truck(8, 41, 0.0f)));
    EXPECT_FALSE(install.IsAvailableFor(Truck(2, 42, 0.0f))) << "no free bridge install point";
}

TEST_F(VehicleOrdersTest, ShipAnchorTakesTheKind6PointOnATieSevenTenthsOfItsRadiusOut) {
    auto point = [&](int32_t id, int kind, float x) {
        auto* w = new EWaitingPoint();
        w->mID = id;
        w->mKind = kind;
        w->mRadius = 100.0f;
        w->mCatchmentRadius = 200.0f;
        w->mDirection = VisVector_cl(0, 1, 0);
        w->mCenter = VisVector_cl(x, 0, 0, 1);
        scene->get()->AddActor(w, false);
        // Called after the fields are set and the point is in the scene, so that it works from the
        // final centre, radius and direction.
        w->Rebuild();
        return w;
    };
    ECommandShipAnchor anchor;
    ECommandShipDropWater drop;
    EVehicle* boat = Truck(12, 40, 0.0f);
    EXPECT_FALSE(anchor.IsAvailableFor(boat)) << "no waiting point";
    // A point of kind 7 is enough for anchoring but not for putting a boat into the water, so it
    // opens only the first of the two orders.
    point(900, 7, 1030.0f);
    EXPECT_TRUE(anchor.IsAvailableFor(boat));
    EXPECT_FALSE(drop.IsAvailableFor(boat)) << "boats enter the water only at kind 6";
    EWaitingPoint* stage = point(901, 6, 970.0f);
    EXPECT_TRUE(drop.IsAvailableFor(boat));
    // The click lies 30 from both centres, at 970 and 1030, and within both catchment radii of
    // 200. The distance can't decide, so the kind must.
    Point(1000, 0);
    ASSERT_TRUE(anchor.CheckTarget(boat, nullptr, 0));
    EXPECT_NEAR(anchor.mPoint.x, 970.0f, 1e-3f) << "a tie goes to kind 6";
    // Seven tenths of the radius of 100, taken along the direction (0, 1) from the centre at y 0,
    // give 70.
    EXPECT_NEAR(anchor.mPoint.y, 70.0f, 1e-3f);
    EXPECT_FALSE(anchor.CheckTarget(boat, Truck(8, 41, 500.0f), 0)) << "a vehicle is no anchorage";
    anchor.Execute(boat, nullptr, 0);
    const std::vector<VehicleOrdersMove> moves = Moves(boat->mID);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].mode, kPushInterrupt);
    const std::vector<std::string> actions = Actions(boat);
    // The list is read from its end, so at least two entries are needed before the iterator may
    // step back by two.
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(actions.end() - 2, actions.end()),
              (std::vector<std::string>{"EActionEmptyBoat", "EActionDrop"}));
    // The point stays in the scene, but a disabled one no longer counts, and the remaining kind 7
    // point does not help this order.
    stage->mEnabled = false;
    EXPECT_FALSE(drop.IsAvailableFor(boat));
}

// Sent to a landing stage, the boat transporter heads for the land side of it, seven
// tenths of the radius back from the centre, and arrives turned against the stage's
// direction: its stern, where the winch lets the boat down, to the water.
TEST_F(VehicleOrdersTest, TheBoatTransporterBacksUpToTheLandingStageItWasSentTo) {
    struct Case {
        float dirX, dirY;
    } cases[] = {{0, 1}, {1, 0}, {0, -1}};
    int32_t id = 40;
    for (const Case& c : cases) {
        // Gives each direction a label of its own: 1, 10 and -1.
        SCOPED_TRACE(c.dirX * 10 + c.dirY);
        auto* stage = new EWaitingPoint();
        stage->mID = 900 + id;
        stage->mKind = EWaitingPoint::kLargeLandingStage;
        stage->mRadius = 400.0f;
        stage->mCatchmentRadius = 400.0f;
        stage->mDirection = VisVector_cl(c.dirX, c.dirY, 0);
        stage->mCenter = VisVector_cl(3000, 2000, 0, 1);
        scene->get()->AddActor(stage, false);
        stage->Rebuild();
        EVehicle* tfmb = Truck(13, id++, 0.0f);
        dynamic_cast<EVehicleKindTFMB*>(tfmb->GetKind())->mLoaded = true;
        ECommandShipDropWater drop;
        // The stage is named directly, as no click is checked here. The stages of all passes lie
        // on one spot, so the identifier is what picks the right one.
        drop.mWaitingPointId = stage->mID;
        drop.Execute(tfmb, nullptr, 0);
        const EActionList::Node* first = tfmb->GetActionList()->GetHead();
        ASSERT_NE(first, nullptr);
        auto* move = dynamic_cast<EActionFindPath*>(first->value);
        ASSERT_NE(move, nullptr) << first->value->GetName();
        EXPECT_TRUE(move->mUseHeading);
        // Seven tenths of 400 are 280. For the direction (1, 0) the transporter heads for (2720,
        // 2000).
        EXPECT_NEAR(move->mTargetPosition.x, 3000 - 280 * c.dirX, 1.0f);
        EXPECT_NEAR(move->mTargetPosition.y, 2000 - 280 * c.dirY, 1.0f);
        // The heading is compared through its cosine and sine because the same direction can be
        // written as different angles, such as half a turn to the left or to the right.
        EXPECT_NEAR(std::cos(move->mHeading), -c.dirX, 1e-4f);
        EXPECT_NEAR(std::sin(move->mHeading), -c.dirY, 1e-4f);
        const std::vector<std::string> actions = Actions(tfmb);
        EXPECT_EQ(actions.back(), "EActionUnload");
    }
}

TEST_F(VehicleOrdersTest, APersonPicksUpWhatItSetDownAndDeadAnimals) {
    ECommandPickUp pick;
    EPerson* police = Add(Proto(EPerson::kRoleSquad, {"GetRoadBlock"}), 10);
    EPerson* other = Add(Proto(EPerson::kRoleSquad, {"GetRoadBlock"}), 11);
    EPerson* firefighter = Unit(0, 12);
    EObject* roadblock = Thing(30, 200.0f);
    roadblock->mIsRoadBlock = true;
    // The roadblock carries the identifier of the person who set it down. This decides between the
    // two squad members, who have the same orders.
    roadblock->mLedObjectId = police->mID;
    EObject* pad = Thing(31, 300.0f);
    pad->mIsJumpPad = true;
    struct Case {
        EGenericObject* unit;
        Actor* target;
        bool accepted;
    } cases[] = {
        {police, roadblock, true},       // its own roadblock
        {other, roadblock, false},       // somebody else's
        {firefighter, roadblock, false}, // no roadblock orders
        {firefighter, pad, true},        {police, pad, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick.CheckTarget(c.unit, c.target, 0), c.accepted) << c.unit->mID << " " << c.target->mID;
    EPerson* animal = Add(Proto(EPerson::kRoleAnimal), 20);
    // The bit is set while the animal is still alive, so the change to dead alone turns the
    // refusal into an acceptance.
    animal->mObjectFlags |= 0x20;
    EXPECT_FALSE(pick.CheckTarget(firefighter, animal, 0)) << "alive";
    animal->mLifeState = EPerson::kDead;
    EXPECT_TRUE(pick.CheckTarget(firefighter, animal, 0));
    firefighter->mEquipment = 4;
    EXPECT_FALSE(pick.CheckTarget(firefighter, animal, 0)) << "hands full";

    // The roadblock is taken where it stands: no walk to it first.
    pick.Execute(police, roadblock, 0);
    EXPECT_TRUE(Moves(police->mID).empty());
}

// ---- drones ----

class VehicleOrdersDroneTest : public VehicleOrdersTest {
protected:
    // A carrier whose model has the "drone" mount at (0, 0, 200), carrying the drone.
    EVehicle* Carrier(int code, int32_t id, float x, EVehicle* drone, bool mount = true) {
        EPrototypeVehicle* p = VProto(0);
        if (mount) {
            auto child = std::make_unique<EPrototypeChild>();
            // The number 7 ties the two halves together: the prototype gives the name of the part,
            // and the vehicle's own state under the same number gives its position.
            child->mId = 7;
            child->mName = u"drone";
            p->mChildren.push_back(std::move(child));
        }
        EVehicle* v = AddVehicle(p, id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(code);
        if (mount) {
            EChildState& state = v->mChildModels[7];
            state.mChildId = 7;
            state.mPosition = VisVector_cl(0, 0, 200);
        }
        Place(v, x);
        v->SetCommandsEnabled(true);
        // All three are switched on at the start, so that the launch can be seen to leave just one
        // of them enabled.
        for (const char* name : {"CallDrone", "SendDrone", "MoveTo"}) v->AssignCommand(name, true);
        if (drone) {
            v->AttachObject(drone);
            drone->Hide();
        }
        return v;
    }
};

TEST_F(VehicleOrdersDroneTest, SendDroneLaunchesFromTheRoofAndLeavesOnlyTheRecall) {
    ECommandSendDrone send;
    EVehicle* drone = Truck(303, 41, 0.0f);
    drone->SetCommandsEnabled(true);
    // Set beforehand so that the launch can be seen to clear it. A drone with this flag still on
    // would be passed over by the recall.
    drone->mMissionFlag = true;
    EVehicle* carrier = Carrier(20, 40, 1000.0f, drone);
    carrier->mOwnerPlayer = 2;
    EXPECT_TRUE(send.IsAvailableFor(carrier));
    ASSERT_TRUE(send.CheckTarget(carrier, carrier, 0));
    send.Execute(carrier, carrier, 0);
    EXPECT_TRUE(carrier->mAttachedIds.empty());
    EXPECT_EQ(drone->mAttachedToId, 0);
    // The drone takes over the owner of its carrier, so it belongs to the player who launched it.
    EXPECT_EQ(drone->mOwnerPlayer, 2);
    EXPECT_FALSE(drone->mMissionFlag);
    // The launched drone takes no orders itself. The recall relies on this, as it skips drones
    // whose commands are enabled.
    EXPECT_FALSE(drone->mCommandsEnabled);
    EXPECT_FALSE(drone->mInSceneGrid);
    EXPECT_FALSE(drone->mHidden);
    EXPECT_NEAR(drone->mPosition.x, 1000.0f, 0.5f);
    // The carrier stands at x 1000 and its mount lies at (0, 0, 200), so the drone starts at x
    // 1000 and z 200.
    EXPECT_NEAR(drone->mPosition.z, 200.0f, 0.5f) << "on the roof mount";
    // After the launch the carrier may call the drone back but not drive off.
    EXPECT_TRUE(carrier->IsCommandEnabled("CallDrone"));
    EXPECT_FALSE(carrier->IsCommandEnabled("MoveTo"));
    const std::vector<std::string> actions = Actions(drone);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "EActionFindGangster");
    auto* kind = dynamic_cast<EVehicleKindDrone*>(drone->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->mFlying);
}

TEST_F(VehicleOrdersDroneTest, ACarrierWithoutItsDroneMountCannotLaunch) {
    ECommandSendDrone send;
    EVehicle* drone = Truck(303, 41, 0.0f);
    EVehicle* carrier = Carrier(20, 40, 1000.0f, drone, false);
    // The missing mount is not noticed by the check but only by Execute, which then has to leave
    // the drone attached and without actions.
    EXPECT_TRUE(send.CheckTarget(carrier, carrier, 0)) << "the checks accept it";
    send.Execute(carrier, carrier, 0);
    EXPECT_EQ(carrier->mAttachedIds.size(), 1u);
    EXPECT_TRUE(Actions(drone).empty());
    EXPECT_FALSE(send.CheckTarget(Carrier(20, 42, 0.0f, Truck(411, 43, 0.0f)), nullptr, 0));
}

TEST_F(VehicleOrdersDroneTest, CallDroneTakesTheNearestFreeDroneButNeverOneTheMissionHolds) {
    ECommandCallDrone call;
    EVehicle* carrier = Carrier(20, 40, 0.0f, nullptr);
    // The drones stand at 100, 3000, 2000 and 50. The two nearest are ruled out, one by the
    // mission's flag and one by its enabled commands, which leaves 2000 as the shortest distance.
    EVehicle* held = Truck(303, 41, 100.0f);
    held->mMissionFlag = true;
    EVehicle* police = Truck(303, 42, 3000.0f);
    EVehicle* fire = Truck(411, 43, 2000.0f);
    EVehicle* controllable = Truck(303, 44, 50.0f);
    controllable->SetCommandsEnabled(true);
    ASSERT_TRUE(call.CheckTarget(carrier, carrier, 0));
    call.Execute(carrier, carrier, 0);
    EXPECT_TRUE(Actions(held).empty()) << "the mission holds it";
    EXPECT_TRUE(Actions(controllable).empty()) << "its commands are on: it was never sent";
    EXPECT_TRUE(Actions(police).empty());
    ASSERT_FALSE(Actions(fire).empty()) << "the fire drone is the nearest free one";
    EXPECT_EQ(Actions(fire).front(), "EActionLoadUpIntoVehicle");

    // Two at the same distance: the first in identifier order.
    fire->ClearActions();
    Place(police, -2000.0f);
    call.Execute(carrier, carrier, 0);
    EXPECT_TRUE(Actions(police).empty());
    EXPECT_FALSE(Actions(fire).empty());
}

TEST_F(VehicleOrdersDroneTest, CallDroneFWGivenToTheDroneLoadsItIntoTheNearestIntactCarrier) {
    ECommandCallDroneFW call;
    EVehicle* drone = Truck(411, 41, 0.0f);
    EVehicle* wreck = Carrier(410, 42, 100.0f, nullptr);
    // The wreck stands nearer than the other two carriers, so being near does not make up for
    // being wrecked when it is the target.
    wreck->mWreck = true;
    EVehicle* near = Carrier(410, 43, 500.0f, nullptr);
    Carrier(410, 44, 900.0f, nullptr);
    drone->SetCommandsEnabled(true);
    EXPECT_TRUE(call.IsAvailableFor(drone));
    ASSERT_TRUE(call.CheckTarget(drone, drone, 0));
    EXPECT_FALSE(call.CheckTarget(drone, wreck, 0)) << "a wrecked carrier";
    EXPECT_TRUE(call.CheckTarget(drone, near, 0));
    // The nearest carrier by distance, the wreck included: the drone's push names it.
    call.Execute(drone, near, 0);
    ASSERT_FALSE(Actions(drone).empty());
    EXPECT_EQ(Actions(drone).front(), "EActionLoadUpIntoVehicle");
    // The drone's commands were switched on above and the carrier's by the helper, so both checks
    // show a real change.
    EXPECT_FALSE(drone->mCommandsEnabled);
    EXPECT_FALSE(near->mCommandsEnabled) << "both wait for the loading";

    // Even with nothing pushed both lose their commands.
    EVehicle* busy = Truck(411, 45, 0.0f);
    // With active physics the drone gets no action from the order, which separates the push from
    // the loss of the commands.
    busy->mPhysicsActive = true;
    busy->SetCommandsEnabled(true);
    EVehicle* carrier = Carrier(410, 46, 100.0f, nullptr);
    // Here the carrier is the unit and the drone the target, the reverse of the call above. The
    // order works out from either side which of them is the drone.
    call.Execute(carrier, busy, 0);
    EXPECT_TRUE(Actions(busy).empty());
    EXPECT_FALSE(busy->mCommandsEnabled);
    EXPECT_FALSE(carrier->mCommandsEnabled);
}

TEST_F(VehicleOrdersDroneTest, SendDroneFWStartsTheCarriersOwnLaunch) {
    ECommandSendDroneFW send;
    EVehicle* carrier = Carrier(410, 40, 0.0f, Truck(411, 41, 0.0f));
    ASSERT_TRUE(send.CheckTarget(carrier, carrier, 0));
    EXPECT_FALSE(send.CheckTarget(Carrier(20, 42, 0.0f, Truck(303, 43, 0.0f)), nullptr, 0));
    send.Execute(carrier, carrier, 0);
    // The launch is queued on the carrier as its only action, whereas the other drone order acts
    // on the drone at once.
    EXPECT_EQ(Actions(carrier), (std::vector<std::string>{"EActionStartFWDrone"}));
}

// ---- rescue from a building; mission 12's rooms ----

TEST_F(VehicleOrdersTest, SaveRefusesALowEntranceAndTakesAVisibleOccupant) {
    ECommandSave save;
    EVehicle* ladder = Ladder(40);
    EXPECT_TRUE(save.IsAvailableFor(ladder));
    EXPECT_FALSE(save.IsAvailableFor(Truck(8, 41, 0.0f)));
    EOpenHouse* low = Building(500, false);
    Civilian(20, low);
    EXPECT_FALSE(save.CheckTarget(ladder, low, 0)) << "reached on foot";
    EOpenHouse* high = Building(501);
    EXPECT_FALSE(save.CheckTarget(ladder, high, 0)) << "nobody inside";
    EPerson* hidden = Civilian(21, high);
    // Hidden is the only thing wrong with this occupant, so the house counts as having nobody to
    // fetch.
    hidden->mHidden = true;
    EXPECT_FALSE(save.CheckTarget(ladder, high, 0)) << "its only occupant is hidden";
    EPerson* visible = Civilian(22, high);
    // One suitable person is enough, although the hidden one is still in the house.
    EXPECT_TRUE(save.CheckTarget(ladder, high, 0));
    visible->mObjectFlags |= 0x80000000u;
    EXPECT_FALSE(save.CheckTarget(ladder, high, 0)) << "flagged by the sign bit";
    // Clears all flags, the sign bit included, so that the person can be accepted again as the
    // target.
    visible->mObjectFlags = 0;
    AtWindow(high, visible);
    EXPECT_TRUE(save.CheckTarget(ladder, visible, 0)) << "the window person";
    EXPECT_FALSE(save.CheckTarget(ladder, hidden, 0));
}

TEST_F(VehicleOrdersTest, SaveLowersTheBasketFoldsTheLadderThenDrivesAndRescues) {
    struct Case {
        bool up, installed;
        int moves;
        int firstMoveMode;
    } cases[] = {{true, true, 1, kPushAppend},
                 {true, false, 2, kPushAppend},
                 {false, true, 1, kPushAppend},
                 {false, false, 2, kPushInterrupt}};
    int32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << c.installed);
        ECommandSave save;
        EOpenHouse* high = Building(500 + id);
        Civilian(id + 100, high);
        EVehicle* ladder = Ladder(id);
        // The two states are set on the controller directly, without a house behind them, so that
        // all four combinations can be formed.
        Dlk(ladder)->mBasketUp = c.up;
        Dlk(ladder)->mInstalled = c.installed;
        PendingPushes().clear();
        g_vehicleOrdersMoves.clear();
        ASSERT_TRUE(save.CheckTarget(ladder, high, 0));
        save.Execute(ladder, high, 0);
        const std::vector<VehicleOrdersMove> moves = Moves(ladder->mID);
        ASSERT_EQ(int(moves.size()), c.moves);
        EXPECT_EQ(moves[0].mode, c.firstMoveMode);
        // The place to drive to was worked out by CheckTarget and kept on the command, and the
        // first move must use just that.
        EXPECT_FLOAT_EQ(moves[0].point.x, save.mApproachPosition.x);
        const std::vector<std::string> actions = Actions(ladder);
        if (c.up && c.installed && actions.size() >= 2) {
            // The basket has to be down before the ladder may fold, so the order of the two is
            // checked where both are needed.
            EXPECT_EQ(actions[0], "EActionBasketDown");
            EXPECT_EQ(actions[1], "EActionDeinstall");
        }
        id += 10;
    }
}

TEST_F(VehicleOrdersTest, EnterRoomWorksOnlyInMission12OnARoomCover) {
    ECommandM12EnterRoom enter;
    EPerson* unit = Unit(0, 10);
    EObject* cover = Thing(30, 500.0f);
    EObject* entry = Thing(31, 700.0f, 600.0f, 300.0f);
    EXPECT_FALSE(enter.CheckTarget(unit, cover, 0)) << "no mission runs";
    EMission12 mission;
    SetRunningMission(&mission);
    EXPECT_FALSE(enter.CheckTarget(unit, cover, 0)) << "not one of the rooms";
    // The first entry is the cover that is clicked and the third the place the unit walks to. A
    // click on the third one is refused.
    mission.mRooms.push_back({cover, nullptr, entry});
    EXPECT_TRUE(enter.CheckTarget(unit, cover, 0));
    EXPECT_FALSE(enter.CheckTarget(unit, entry, 0));
    EXPECT_FALSE(enter.CheckTarget(Unit(256, 11), cover, 0)) << "a hose holder";
    enter.Execute(unit, cover, 0);
    const std::vector<VehicleOrdersMove> moves = Moves(unit->mID);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].mode, kPushInterrupt);
    // The unit walks to the entry at x 700 and y 300, not to the cover at x 500 that was clicked.
    EXPECT_FLOAT_EQ(moves[0].point.x, 700.0f);
    EXPECT_FLOAT_EQ(moves[0].point.y, 300.0f);
    // The mission object and its list of rooms stay the same. The changed index alone ends the
    // order, so the class of the mission is not what counts.
    mission.SetMissionIndex(11);
    EXPECT_FALSE(enter.CheckTarget(unit, cover, 0));
}

// Every built-in command has a class of its own: none is left a plain command.
TEST_F(VehicleOrdersTest, NoBuiltInCommandIsAPlainCommand) {
    // SetUp has registered plain commands under names such as CallDrone and SendDrone. A new
    // manager is needed, as those would otherwise be found in place of the built-in ones.
    ECommandManager::DestroyInstance();
    ECommandManager::CreateInstance();
    ECommandManager::GetInstance()->CreateCommands();
    int plain = 0, total = 0;
    for (const char* name :
         {"Save",       "SendDrone",     "SendDroneFW",   "CallDrone", "CallDroneFW",   "M12EnterRoom",
          "BasketDown", "BasketUp",      "CheckVictim",   "Deinstall", "Dive",          "DroneFlyTo",
          "Drop",       "DropWithCrane", "EnterBasket",   "FlyTo",     "FlyToLanding",  "Follow",
          "GoHome",     "Install",       "LiftWithCrane", "LoadUp",    "PickUp",        "Planate",
          "ShipAnchor", "ShipDropWater", "ShipUpWater",   "Unload",    "UnloadVehicle", "UploadVehicle"}) {
        ECommand* c = ECommandManager::GetInstance()->FindCommand(name);
        ASSERT_NE(c, nullptr) << name;
        ++total;
        // The exact type is compared, as a cast to the base class would succeed for the derived
        // commands too.
        if (typeid(*c) == typeid(ECommand)) {
            ++plain;
            // Records the name and goes on, so that one run lists every plain command. A name that
            // can't be found ends the test at once instead.
            ADD_FAILURE() << name;
        }
    }
    // Fails when a name is added to or dropped from the list above without this number being
    // changed along with it.
    EXPECT_EQ(total, 30);
    EXPECT_EQ(plain, 0);
}

} // namespace
