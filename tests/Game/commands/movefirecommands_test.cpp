// The move and fire-fighting orders: their settings, the move planner's refusals, the
// hose rule of "MoveTo", the vehicle preparation, the water source of a hose carrier,
// the hose connector truck's health limit, the fire engines' strengths and the targets
// "Cool" refuses.

#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Questioning.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/commands/ECommandFireFighting.h"
#include "Game/commands/ECommandMoveTo.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the move, send-people, go-home, hose, extinguish and cool orders by reading the actions
// they leave on a unit. The usual path is to write the state of unit and target, set the command
// position if the order needs a point on the ground, call CheckTarget, which fills the command's
// plan or flags, and then Execute, which queues actions from them. Some tests fill mPlan by hand
// to reach Execute without the planner. Actions are queued but not run, so the fields a test wrote
// keep their values after an order. Hoses belong to the fixture and not to the scene, which fixes
// the order of the teardown.
class MoveFireCommandsTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With no test maker set, SetVehicleType gives a vehicle the real kind of its type. The
        // casts to EVehicleKindDLK, EVehicleKindRW, EVehicleKindBKF and EVehicleKindGTF further
        // down depend on that.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        PendingPushes().clear();
    }
    // Order matters: the hoses are uncoupled and taken off their units first, then destroyed, and
    // only then does the base class take down its part. The other way round, units would hold
    // pointers to dead hoses, or this loop would touch units already gone.
    void TearDown() override {
        for (EGenericObject* o : withHose) {
            // The pointer can be null here, because a test may take the hose off its unit by hand,
            // as the open house test does.
            if (o->mHose) o->mHose->SetEndObject(nullptr);
            o->mHose = nullptr;
        }
        hoses.clear();
        VehicleTest::TearDown();
    }
    // Sets the position and the centre of the bounds together, so that distances come out the same
    // whichever of the two an order measures from.
    static void Place(EGenericObject* o, float x, float y = 0.0f) {
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
    }
    // Makes a squad person at the origin who has the fire fighter's behaviour. The equipment is
    // written straight into the field: the tests use 256 for a hose carrier and 1 for the person
    // whose "Extinguish" is accepted. A test with more than one fire fighter has to pass its own
    // ids, as the default is fixed at 10.
    EPerson* Firefighter(int32_t equipment, int32_t id = 10) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Extinguish", "GetShears", "MoveTo"}), id);
        Place(p, 0.0f);
        p->SetBehaviour(PersonRoleSquad::kFireFighter);
        p->mEquipment = equipment;
        return p;
    }
    EGenericObject* Object(int32_t id, float x, float y = 0.0f) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->get()->AddActor(o, false);
        Place(o, x, y);
        return o;
    }
    // A hydrant is a plain object with this one flag. It starts with no hose coupled, so it counts
    // as a free water source.
    EGenericObject* Hydrant(int32_t id, float x, float y = 0.0f) {
        EGenericObject* o = Object(id, x, y);
        o->mIsHydrant = true;
        return o;
    }
    // A burning object with one fire object.
    EGenericObject* Burning(int32_t id, float x) {
        EGenericObject* o = Object(id, x);
        auto* fire = new EFireObject();
        // Fire ids run from 900 upwards, above the ids that the tests give to their units and
        // objects.
        fire->mID = nextFireId++;
        fire->mPosition = VisVector_cl(x, 0, 0, 1);
        fire->mBurning = true;
        // The link is made in both directions, from the fire to its parent here and from the
        // object to its fire below. The burning flag too is set on both, so a test that puts the
        // fire out must clear both.
        fire->mParent = o;
        scene->get()->AddActor(fire, false);
        o->mFireChildren.push_back(fire);
        o->mBurning = true;
        return o;
    }
    // The vehicle is added with a prototype of type 0 and gets its type afterwards. The box is 400
    // long, 200 wide and 150 high.
    EVehicle* Vehicle(int type, int32_t id, float x = 0.0f) {
        EVehicle* v = AddVehicle(VProto(0), id, VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150));
        v->SetVehicleType(type);
        Place(v, x);
        return v;
    }
    // The unit holds a hose coupled to the object (none: not coupled).
    void GiveHose(EGenericObject* unit, EGenericObject* coupling) {
        hoses.push_back(std::make_unique<EFireHose>(100 + int(hoses.size())));
        // The unit gets a plain pointer. It stays valid when the vector grows, since only the
        // unique_ptrs move and the hose itself stays where it is.
        unit->mHose = hoses.back().get();
        if (coupling) unit->mHose->SetEndObject(coupling);
        // Remembered so that TearDown can take the hose off again. A unit listed here has to live
        // until then.
        withHose.push_back(unit);
    }
    // Sets the ground point of the current player, from which the move and send-people orders take
    // their destination when no position is passed to them.
    void SetCommandPosition(float x, float y, float z = 0.0f) {
        Player::Position p;
        p.x = x, p.y = y, p.z = z;
        game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    }
    // Walks the list from its head, so the names come out in the order in which the actions are
    // due.
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // One text for each push still waiting, the method and then its mode, so that a whole list can
    // be compared at once.
    static std::vector<std::string> Pending() {
        std::vector<std::string> out;
        for (const PendingPush& p : PendingPushes()) out.push_back(p.method + " " + std::to_string(p.mode));
        return out;
    }

    std::vector<std::unique_ptr<EFireHose>> hoses;
    // Does not own the units; they are only visited in TearDown.
    std::vector<EGenericObject*> withHose;
    int32_t nextFireId = 900;
};

TEST_F(MoveFireCommandsTest, ConstructorsWriteTheirSettings) {
    ECommandMoveTo moveTo;
    ECommandSendPeople sendPeople;
    ECommandGoHomeButton goHome;
    ECommandAttachFireHose attach;
    ECommandExtinguish extinguish;
    ECommandCool cool;
    struct Row {
        ECommand* command;
        const char* name;
        // The types are a bit mask, written in decimal in some rows. The 8263 of "MoveTo" is
        // 0x2047, which shares the bits 0x2006 with the 0x200e of the two water orders.
        int types, flags, flags2, marker, group, priority, level;
        bool showMarkers, staysArmed;
    } rows[] = {
        {&moveTo, "MoveTo", 8263, 0, 0, -1, 0, 0, 1, false, false},
        {&sendPeople, "SendPeople", 3, 0, 0, -1, 0, 0, 2, false, false},
        {&goHome, "GoHomeButton", 8, 0, 0, -1, 0, 0, -1, false, false},
        {&attach, "AttachFireHose", 10, 0, 1, -1, 2, 220, 2, true, false},
        {&extinguish, "Extinguish", 0x200e, 0x400000, 0, 4, 0, 50, 2, true, true},
        {&cool, "Cool", 0x200e, 0x800020, 0, 3, 0, 0, 2, true, true},
    };
    for (const Row& r : rows) {
        // The checks below are the same lines for each row, so the name is what tells the rows
        // apart in a failure.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(std::string(r.command->GetName().GetText()), r.name);
        EXPECT_EQ(r.command->mTargetTypes, r.types);
        EXPECT_EQ(r.command->mTargetFlags, r.flags);
        EXPECT_EQ(r.command->mTargetFlags2, r.flags2);
        EXPECT_EQ(r.command->mMarkerSymbol, r.marker);
        EXPECT_EQ(r.command->mGroup, r.group);
        EXPECT_EQ(r.command->mPriority, r.priority);
        EXPECT_EQ(r.command->GetDefaultOrderLevel(), r.level);
        EXPECT_EQ(r.command->mShowMarkers, r.showMarkers);
        EXPECT_EQ(r.command->mStaysArmed, r.staysArmed);
    }
    EXPECT_TRUE(attach.mGroupDefault);
    EXPECT_EQ(goHome.mIconName, BLWString(u"HQ"));
}

TEST_F(MoveFireCommandsTest, ANewPlanIsEmptyAndCopiesKeepTheHouseHandles) {
    MoveToPlan plan;
    EXPECT_EQ(plan.mKind, MoveToPlan::kNoMove);
    EXPECT_FALSE(plan.mUndeployFirst);
    EXPECT_FALSE(plan.mLowerBasketFirst);
    EXPECT_FALSE(plan.mHouseToEnter.IsValid());
    EGenericObject* o = Object(60, 100.0f);
    plan.mHouseToLeave = GameObject(o);
    plan.mKind = MoveToPlan::kLeaveHouse;
    const MoveToPlan copy = plan;
    EXPECT_EQ(copy.mKind, MoveToPlan::kLeaveHouse);
    EXPECT_EQ(copy.mHouseToLeave.GetID(), 60);
    // The handle in the copy goes invalid together with the actor. A plan can therefore outlive
    // its houses, and whoever uses one later has to ask IsValid first.
    scene->get()->RemoveActor(o);
    EXPECT_FALSE(copy.mHouseToLeave.IsValid());
}

TEST_F(MoveFireCommandsTest, APlanForAnInvalidUnitOrABoatOutsideWaterIsNoMove) {
    SetCommandPosition(300.0f, 0.0f);
    // A null pointer to a handle and a handle that points to nobody are both taken and give the
    // same empty plan.
    EXPECT_EQ(Game::PlanMoveTo(nullptr, nullptr, 0).mKind, MoveToPlan::kNoMove);
    GameObject gone;
    EXPECT_EQ(Game::PlanMoveTo(&gone, nullptr, 0).mKind, MoveToPlan::kNoMove);
    // A motor boat only moves to a point in water (a blocking virtual object).
    EVehicle* boat = Vehicle(12, 30);
    GameObject unit(boat);
    const MoveToPlan plan = Game::PlanMoveTo(&unit, nullptr, 0);
    EXPECT_EQ(plan.mKind, MoveToPlan::kNoMove);
    // The target position is filled in even though the plan is refused, so a position in a plan
    // does not mean that the move is allowed. Only mKind tells that.
    EXPECT_FLOAT_EQ(plan.mTargetPosition.x, 300.0f);
}

TEST_F(MoveFireCommandsTest, AFirefighterOrderedToTheGroundWalksThereByAPlannedPath) {
    ECommandMoveTo moveTo;
    EPerson* p = Firefighter(0);
    // Gives the unit something to be interrupted in. Without this wait, the list of exactly one
    // action below would not show that the order clears what was queued.
    p->PushActionWait(kPushAppend, 30.0f);
    SetCommandPosition(800.0f, 100.0f);
    // The check does more than answer: it fills moveTo.mPlan, and Execute works from that plan.
    ASSERT_TRUE(moveTo.CheckTarget(p, nullptr, 0));
    EXPECT_EQ(moveTo.mPlan.mKind, MoveToPlan::kStraight);
    moveTo.Execute(p, nullptr, 0);
    // The order interrupts what the unit did and walks to the point.
    ASSERT_EQ(Names(p), (std::vector<std::string>{"EActionFindPath"}));
    EActionInfo info;
    p->GetActionList()->GetFirst()->GetInfo(info);
    // The first two data values of the path action are the x and y of the destination, here the
    // command position of 800 and 100.
    EXPECT_FLOAT_EQ(info.Data0.GetFloat(), 800.0f);
    EXPECT_FLOAT_EQ(info.Data1.GetFloat(), 100.0f);
    // A person whose "MoveTo" is switched off is not offered the order.
    p->AssignCommand("MoveTo", true);
    p->SetCommandEnabled("MoveTo", false);
    EXPECT_FALSE(moveTo.IsAvailableFor(p));
}

TEST_F(MoveFireCommandsTest, ABoatWithAFreeSeatIsTheOneVehicleEveryoneMayBoard) {
    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian), 70);
    GameObject handle(civilian);
    EXPECT_FALSE(Game::HasVehicleToEnter(&handle));
    // After the type come the passenger seats and then the transport places. This boat has a
    // transport place but no seat, which does not help a person who can walk.
    AddVehicle(VProto(12, 0, 1), 71);
    EXPECT_FALSE(Game::HasVehicleToEnter(&handle)) << "no free passenger seat";
    AddVehicle(VProto(12, 1, 0), 72);
    EXPECT_TRUE(Game::HasVehicleToEnter(&handle));
    EVehicle* engine = AddVehicle(VProto(200, 2, 0), 73);
    GameObject none;
    EXPECT_FALSE(Game::HasVehicleToEnter(&none));

    // A fire fighter (code 3) carrying someone needs a boat with a seat and a transport
    // place; the hose truck of his code is not asked.
    EPerson* carrier = Firefighter(0, 74);
    carrier->mCarriedPersonId = civilian->mID;
    GameObject carrierHandle(carrier);
    EXPECT_EQ(GetSquadSpecialtyOf(carrier), 3);
    // Boat 72 has a seat but no transport place for the carried person. The truck has two seats
    // but no transport place either.
    EXPECT_FALSE(Game::HasVehicleToEnter(&carrierHandle));
    AddVehicle(VProto(12, 1, 1), 75);
    EXPECT_TRUE(Game::HasVehicleToEnter(&carrierHandle));
    // Not carrying, the truck of his code does.
    carrier->mCarriedPersonId = -1;
    // With 72 and 75 gone, the only boat left is 71, which has no seat. The yes that follows can
    // therefore come only from the truck, and turns to no once the truck is defective.
    scene->get()->RemoveActor(scene->get()->FindVehicle(72));
    scene->get()->RemoveActor(scene->get()->FindVehicle(75));
    EXPECT_TRUE(Game::HasVehicleToEnter(&carrierHandle));
    engine->mDefective = true;
    EXPECT_FALSE(Game::HasVehicleToEnter(&carrierHandle));
}

TEST_F(MoveFireCommandsTest, APersonEntersAnOpenHouseOrLeavesTheOneItIsIn) {
    auto house = [&](int32_t id, float x) {
        auto* h = new EOpenHouse();
        h->mID = id;
        scene->get()->AddActor(h, false);
        Place(h, x);
        h->mShownOpen = true;
        return h;
    };
    EOpenHouse* a = house(80, 1000.0f);
    EOpenHouse* b = house(81, 3000.0f);
    EPerson* p = Firefighter(0);
    GameObject unit(p);
    SetCommandPosition(1000.0f, 0.0f);
    // The planner takes its target as an actor reference and the unit as a handle, so the raw
    // pointers are wrapped first.
    EActorRef intoA(a);
    MoveToPlan plan = Game::PlanMoveTo(&unit, &intoA, 0);
    EXPECT_EQ(plan.mKind, MoveToPlan::kEnterHouse);
    EXPECT_EQ(plan.mHouseToEnter.GetID(), 80);
    EXPECT_FALSE(plan.mHouseToLeave.IsValid());
    // A hose carrier does not take the hose inside.
    GiveHose(p, Hydrant(82, 0.0f));
    EXPECT_EQ(Game::PlanMoveTo(&unit, &intoA, 0).mKind, MoveToPlan::kNoMove);
    // Takes the hose off by hand for the rest of the test. The hose itself still belongs to the
    // fixture and is destroyed in TearDown.
    p->mHose = nullptr;
    // A click on one of the house's doors is no way in either, even before the door has a
    // state of its own.
    EPrototypeHouse doors(u"", u"");
    auto door = std::make_unique<EPrototypeDoor>();
    door->mId = 7;
    doors.mDoors.push_back(std::move(door));
    a->mPrototype = &doors;
    // The last argument is the part of the house that was clicked. 7 is the id of the door added
    // above and gives no move; 8 matches no door, so the click counts as one on the house and the
    // person enters.
    EXPECT_EQ(Game::PlanMoveTo(&unit, &intoA, 7).mKind, MoveToPlan::kNoMove);
    EXPECT_EQ(Game::PlanMoveTo(&unit, &intoA, 8).mKind, MoveToPlan::kEnterHouse);
    // The prototype is a local of this test while the house lives on in the scene, so the pointer
    // must be taken back before the test ends.
    a->mPrototype = nullptr;
    // A house shown closed is no way in.
    a->mShownOpen = false;
    EXPECT_EQ(Game::PlanMoveTo(&unit, &intoA, 0).mKind, MoveToPlan::kNoMove);
    a->mShownOpen = true;

    // Inside A: the ground means out of A, B means out of A and into B.
    p->mContainingHouseLink = a->mID;
    plan = Game::PlanMoveTo(&unit, nullptr, 0);
    EXPECT_EQ(plan.mKind, MoveToPlan::kLeaveHouse);
    EXPECT_EQ(plan.mHouseToLeave.GetID(), 80);
    EActorRef intoB(b);
    plan = Game::PlanMoveTo(&unit, &intoB, 0);
    EXPECT_EQ(plan.mKind, MoveToPlan::kChangeHouse);
    EXPECT_EQ(plan.mHouseToLeave.GetID(), 80);
    EXPECT_EQ(plan.mHouseToEnter.GetID(), 81);
    // The step leaves, walks to the other door, enters and walks on.
    ECommandMoveTo moveTo;
    // Hands over the plan made above, so Execute runs without a CheckTarget of its own.
    moveTo.mPlan = plan;
    moveTo.Execute(p, b, 0);
    const std::vector<std::string> houses = Names(p);
    const auto enter = std::find(houses.begin(), houses.end(), "EActionEnterHouse");
    ASSERT_NE(enter, houses.end());
    // Searches only the part before the entering. The search returns its end, which is enter, when
    // nothing is found, so this also proves that leaving comes first.
    EXPECT_NE(std::find(houses.begin(), enter, "EActionLeaveHouse"), enter);
    p->mContainingHouseLink = -1;
}

// The order's own decision (its declared target types leave persons to the script).
struct MoveFireSendPeopleProbe : ECommandSendPeople {
    bool Accepts(EGenericObject* unit, EGenericObject* target) {
        GameObject u(unit);
        EActorRef t(target);
        return AcceptsTarget(u, t, 0);
    }
};

TEST_F(MoveFireCommandsTest, SendPeopleReachesLessThan800FromTheUnit) {
    EPerson* p = Firefighter(0);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 11);
    MoveFireSendPeopleProbe send;
    struct Row {
        float x;
        EGenericObject* target;
        // The unit stands at 0, so x is the distance. 799 is accepted and 800 is not, which makes
        // the limit exclusive. The third row is well within reach but aims at another person: the
        // order has to be given on the unit itself.
        bool accepted;
    } rows[] = {{799.0f, p, true}, {800.0f, p, false}, {100.0f, other, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        SetCommandPosition(r.x, 0.0f);
        EXPECT_EQ(send.Accepts(p, r.target), r.accepted);
    }
    // Only with nothing in the hands but the sign, the gloves or the megaphone.
    SetCommandPosition(100.0f, 0.0f);
    // The same call with the same point was within reach above, so the refusal comes from the
    // equipment. The value 0x4000 is among those allowed in the hands.
    p->mEquipment = 1;
    EXPECT_FALSE(send.Accepts(p, p));
    p->mEquipment = 0x4000;
    EXPECT_TRUE(send.Accepts(p, p));
    send.Execute(p, p, 0);
    auto* order = dynamic_cast<EActionSendPeople*>(p->GetActionList()->GetFirst());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(p->GetActionCount(), 1) << "pushed interrupting";
    EXPECT_FLOAT_EQ(order->mRadius, 250.0f);
    EXPECT_FLOAT_EQ(order->mTarget.x, 100.0f);
}

TEST_F(MoveFireCommandsTest, TheFieldHouseOrderLowersTheAimersTargetAndSaysWhere) {
    EPerson* p = Firefighter(0);
    EGenericObject* house = Object(90, 500.0f, 300.0f);
    house->SetName(u"Field_House");
    ECommandMoveToFieldHouse order;
    EXPECT_EQ(order.mIconName, BLWString(u"moveto"));
    EGenericObject* other = Object(91, 100.0f);
    // This name begins like the accepted one, apart from the capitals, but goes on differently;
    // the beginning alone does not make an object a target.
    other->SetName(u"field_fire");
    EXPECT_FALSE(order.CheckTarget(p, other, 0));
    ASSERT_TRUE(order.CheckTarget(p, house, 0));
    // CheckTarget stores where the house stands, and Execute works from that stored point.
    EXPECT_FLOAT_EQ(order.mFieldPosition.y, 300.0f);
    // The pointer is not kept. The command has to exist before the next line, which assigns it by
    // its name.
    new ECommand("AimEnd");
    p->AssignCommand("AimEnd", true);
    // Static, so that the lambda can write to it without a capture. It keeps its content when the
    // test runs again in the same process, so it is cleared first.
    static std::vector<std::string> seen;
    seen.clear();
    SetMoveOrderWatcher([](int32_t, int32_t mode, const VisVector_cl& point) {
        seen.push_back(std::to_string(mode) + " " + std::to_string(int(point.x)) + " " +
                       std::to_string(int(point.y)));
    });
    order.Execute(p, house, 0);
    // The watcher is a global setting and has to be taken off before later tests give move orders.
    SetMoveOrderWatcher(nullptr);
    // Push mode, x and y. The house stands at y 300 and the order goes to 180, so a unit that has
    // "AimEnd" is sent 120 lower than the stored point.
    EXPECT_EQ(seen, (std::vector<std::string>{"4 500 180"}));
}

TEST_F(MoveFireCommandsTest, GoHomeInACampaignMissionOrASinglePlayerFreePlayAndAmbulancesWithPatientsFirst) {
    ECommandGoHomeButton goHome;
    EVehicle* ambulance = AddVehicle(VProto(20, 1, 1), 95);
    EXPECT_FALSE(goHome.IsAvailableFor(ambulance)) << "no mission";
    SetRunningMission(&StartMission());
    EXPECT_TRUE(goHome.IsAvailableFor(ambulance));
    game->SetFreeMap(true);
    EXPECT_FALSE(goHome.IsAvailableFor(ambulance)) << "a map played freely";
    game->SetFreeMap(false);
    // The free play keeps the button on its vehicles: it works on this machine alone, not
    // in a shared game.
    struct Row {
        int session;
        bool available;
    } rows[] = {{0, true}, {3, false}, {12, false}};
    game->SetFreeplay(0, 1);
    for (const Row& row : rows) {
        game->SetSessionType(row.session);
        EXPECT_EQ(goHome.IsAvailableFor(ambulance), row.available) << "free play, session " << row.session;
    }
    // Back to a plain mission before the patient is looked at, so that the session rows above have
    // no part in what follows.
    game->SetSessionType(0);
    game->ClearFreeplayFlag();
    EPerson* patient = Add(Proto(EPerson::kRoleCivilian), 96);
    EXPECT_TRUE(goHome.CheckTarget(ambulance, ambulance, 0));
    EXPECT_EQ(goHome.mPriority, 0);
    ambulance->AddTransport(patient);
    EXPECT_TRUE(goHome.CheckTarget(ambulance, ambulance, 0));
    // The priority belongs to the command and is written by each check: 0 for the empty ambulance,
    // 105 once a patient is aboard. It speaks for the unit checked last, so it has to be read
    // before another unit is checked.
    EXPECT_EQ(goHome.mPriority, 105);
    // The target is null here: the order takes what it needs from the unit alone.
    goHome.Execute(ambulance, nullptr, 0);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Names(ambulance).front(), "EActionReturnToBase") << "pushed to interrupt";
}

TEST_F(MoveFireCommandsTest, MoveToRefusedForKindZeroPushesNothing) {
    ECommandMoveTo moveTo;
    EVehicle* boat = Vehicle(12, 30);
    SetCommandPosition(300.0f, 0.0f);
    // The command position lies on land, so the planner returns no move. The two lines below hold
    // the check to being free of side effects, with nothing queued and nothing waiting.
    EXPECT_FALSE(moveTo.CheckTarget(boat, nullptr, 0));
    EXPECT_EQ(boat->GetActionList()->GetCount(), 0);
    EXPECT_TRUE(PendingPushes().empty());
}

TEST_F(MoveFireCommandsTest, AHoseHolderDragsTheHoseWhateverThePlanLegsSwitch) {
    for (bool planLegs : {false, true}) {
        SCOPED_TRACE(planLegs);
        // Both passes share one scene, so the fire fighter and the hydrant take different ids in
        // each.
        EPerson* p = Firefighter(256, planLegs ? 11 : 12);
        GiveHose(p, Hydrant(planLegs ? 70 : 71, -100.0f));
        GameObject unit(p);
        // The hydrant stands at -100 and the target at 400, so the walk ends 500 from the
        // coupling. That is well under the 1200 at which the hose would be given up.
        unit.MoveTo(kPushInterrupt, VisVector_cl(400, 0, 0), planLegs);
        EXPECT_EQ(Names(p), (std::vector<std::string>{"EActionMoveWithHose"}));
    }
}

TEST_F(MoveFireCommandsTest, MoveToWithoutPlanLegsIsTheMoveToWhatStandsAtThePoint) {
    static std::vector<std::string> seen;
    seen.clear();
    SetMoveOrderWatcher([](int32_t object, int32_t mode, const VisVector_cl& point) {
        seen.push_back(std::to_string(object) + " " + std::to_string(mode) + " " +
                       std::to_string(int(point.x)));
    });
    EPerson* p = Firefighter(0);
    GameObject unit(p);
    unit.MoveTo(kPushInterrupt, VisVector_cl(500, 0, 0), false);
    SetMoveOrderWatcher(nullptr);
    // Object id, mode and x. The 10 is the default id of Firefighter, and 4 is the mode that the
    // watcher sees for kPushInterrupt.
    EXPECT_EQ(seen, (std::vector<std::string>{"10 4 500"}));
}

TEST_F(MoveFireCommandsTest, TheHoseRuleWalksBackToTheCouplingFrom1200) {
    struct Row {
        float distance;
        std::vector<std::string> actions;
        std::vector<std::string> pending;
    } rows[] = {
        {1199.0f, {"EActionMoveWithHose"}, {}},
        {1200.0f, {"EActionMoveWithHose", "EActionUseEquipment", "EActionMove"}, {}},
    };
    int id = 20;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        PendingPushes().clear();
        EPerson* p = Firefighter(256, id++);
        EGenericObject* hydrant = Hydrant(id++, 0.0f);
        GiveHose(p, hydrant);
        ECommandMoveTo moveTo;
        moveTo.mPlan.mKind = MoveToPlan::kStraight;
        // The hydrant stands at 0, so this x is also the distance from the coupling, which is what
        // the rule measures.
        moveTo.mPlan.mTargetPosition = VisVector_cl(r.distance, 0, 0);
        moveTo.Execute(p, nullptr, 7);
        EXPECT_EQ(Names(p), r.actions);
        EXPECT_EQ(Pending(), r.pending);
    }
}

TEST_F(MoveFireCommandsTest, ALadderFoldsAndLowersItsBasketBeforeDriving) {
    // The planner reads the ladder's state; the order puts each preparation before the
    // first action, so the basket comes down first, then the ladder folds, then the moves.
    struct Row {
        // The first three are states of the ladder and its basket. The fourth belongs to the
        // running mission, and a ladder whose basket is not raised gets a basket step because of
        // it.
        bool installed, basketUp, basketMoving, missionLowers;
        bool accepted;
        std::vector<std::string> first;
    } rows[] = {
        {false, false, false, false, true, {"EActionFindPath"}},
        {true, false, false, false, true, {"EActionDeinstall", "EActionFindPath"}},
        {true, true, false, false, true, {"EActionBasketDown", "EActionDeinstall", "EActionFindPath"}},
        {true, false, false, true, true, {"EActionBasketDown", "EActionDeinstall", "EActionFindPath"}},
        {true, true, true, false, false, {}},
    };
    int id = 40;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.installed << r.basketUp << r.basketMoving << r.missionLowers);
        struct LowersBasket : EMission {
            // This answer of the mission is what makes the order lower the basket in the fourth
            // row.
            bool IsTargetCheckRelaxed() override { return true; }
        } lowers;
        // The mission is a local of this pass, so it is withdrawn at the end of the loop body
        // before it is destroyed.
        SetRunningMission(r.missionLowers ? &lowers : nullptr);
        EVehicle* ladder = Vehicle(6, id++);
        auto* kind = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
        ASSERT_NE(kind, nullptr);
        kind->mInstalled = r.installed;
        kind->mBasketUp = r.basketUp;
        kind->mBasketMoving = r.basketMoving;
        SetCommandPosition(2000.0f, 0.0f);
        ECommandMoveTo moveTo;
        EXPECT_EQ(moveTo.CheckTarget(ladder, nullptr, 0), r.accepted);
        EXPECT_EQ(moveTo.mPlan.mUndeployFirst, r.installed && !r.basketMoving);
        // In the fourth row this is false, and yet EActionBasketDown is queued first. The plan
        // only knows the raised basket; the step asked for by the mission is added in Execute.
        EXPECT_EQ(moveTo.mPlan.mLowerBasketFirst, r.basketUp && !r.basketMoving);
        if (r.accepted) moveTo.Execute(ladder, nullptr, 0);
        std::vector<std::string> names = Names(ladder);
        // Only the beginning is compared, since further actions may follow the path. If the order
        // queued fewer steps than expected, the list stays short and the comparison fails.
        names.resize(std::min(names.size(), r.first.size()));
        EXPECT_EQ(names, r.first);
        SetRunningMission(nullptr);
    }
}

TEST_F(MoveFireCommandsTest, ALitLightMastSwitchesOffBeforeDrivingOrGoingHome) {
    SetRunningMission(&StartMission());
    EVehicle* mast = Vehicle(7, 45);
    auto* kind = dynamic_cast<EVehicleKindRW*>(mast->GetKind());
    ASSERT_NE(kind, nullptr);
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit);
        // The same vehicle serves both passes and both orders, so what the last order queued has
        // to go first. The lamp itself stays as set, because the queued actions never run.
        mast->ClearActions();
        kind->mLightsOn = lit;
        SetCommandPosition(1500.0f, 0.0f);
        ECommandMoveTo moveTo;
        ASSERT_TRUE(moveTo.CheckTarget(mast, nullptr, 0));
        moveTo.Execute(mast, nullptr, 0);
        std::vector<std::string> names = Names(mast);
        ASSERT_FALSE(names.empty());
        // Compares two truth values, so it checks both directions: a lit mast must start with this
        // action and a dark one must not.
        EXPECT_EQ(names.front() == "EActionLightOn", lit);

        mast->ClearActions();
        ECommandGoHomeButton goHome;
        ASSERT_TRUE(goHome.IsAvailableFor(mast));
        ASSERT_TRUE(goHome.CheckTarget(mast, mast, 0));
        goHome.Execute(mast, nullptr, 0);
        names = Names(mast);
        const std::vector<std::string> home =
            lit ? std::vector<std::string>{"EActionLightOn", "EActionReturnToBase"}
                : std::vector<std::string>{"EActionReturnToBase"};
        EXPECT_EQ(names, home);
    }
}

TEST_F(MoveFireCommandsTest, ACraneHoldingALoadNeitherDrivesNorGoesHomeAndFoldsWhenSetUp) {
    SetRunningMission(&StartMission());
    EVehicle* crane = Vehicle(1, 850);
    auto* bkf = dynamic_cast<EVehicleKindBKF*>(crane->GetKind());
    ASSERT_NE(bkf, nullptr);
    EGenericObject* load = Object(851, 300.0f);
    // The burn state is set on the load long before it is hooked. The crane's handle reports it
    // only once the hook id points to this object.
    load->mBurnState = EGenericObject::kBurnHalf;
    GameObject handle(crane);
    EXPECT_FALSE(handle.HasLoad());
    EXPECT_EQ(handle.GetLoadID(), -1);
    EXPECT_EQ(handle.GetLoadBurnState(), 0);
    // An invalid handle gives 1, while a valid crane with an empty hook gives 0. The two cases
    // must not be taken for one another.
    EXPECT_EQ(GameObject().GetLoadBurnState(), 1) << "invalid handle";
    struct Row {
        bool supportsOut, loaded;
        bool moves, undeploy, homeOffered;
        float boomTurn = 0.0f; // the boom turned away from the truck's front
    } rows[] = {
        {false, false, true, false, true},
        {true, false, true, true, true},
        {true, false, true, true, false, 30.0f},
        {true, true, false, false, false},
    };
    ECommandMoveTo moveTo;
    ECommandGoHomeButton goHome;
    SetCommandPosition(2000.0f, 0.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.supportsOut << r.loaded);
        bkf->mSupportsOut = r.supportsOut;
        bkf->mHookedLoadId = r.loaded ? load->mID : -1;
        // Turn works from where the boom is. The opposite turn at the end of the pass brings it
        // back to 0; without it, the next row would start with the boom at 30.
        bkf->Turn(r.boomTurn);
        EXPECT_EQ(moveTo.CheckTarget(crane, nullptr, 0), r.moves);
        EXPECT_EQ(moveTo.mPlan.mUndeployFirst, r.undeploy);
        EXPECT_EQ(goHome.IsAvailableFor(crane), r.homeOffered);
        bkf->Turn(-r.boomTurn);
    }
    // The last row left its load on the hook, and these three checks build on that. A row added
    // after it without a load would break them.
    EXPECT_TRUE(handle.HasLoad());
    EXPECT_EQ(handle.GetLoadID(), 851);
    EXPECT_EQ(handle.GetLoadBurnState(), int(EGenericObject::kBurnHalf));
}

TEST_F(MoveFireCommandsTest, GoHomeRefusesBusyEquipmentAndFoldsWhatIsSetUp) {
    SetRunningMission(&StartMission());
    // A ladder set up with its basket up comes down, folds and then drives home; one
    // whose basket moves is not offered the button.
    EVehicle* ladder = Vehicle(6, 46);
    auto* dlk = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
    ASSERT_NE(dlk, nullptr);
    dlk->mInstalled = true;
    dlk->mBasketUp = true;
    ECommandGoHomeButton goHome;
    ASSERT_TRUE(goHome.IsAvailableFor(ladder));
    ASSERT_TRUE(goHome.CheckTarget(ladder, ladder, 0));
    goHome.Execute(ladder, nullptr, 0);
    EXPECT_EQ(Names(ladder),
              (std::vector<std::string>{"EActionBasketDown", "EActionDeinstall", "EActionReturnToBase"}));
    // The ladder is still installed with its basket up, because the queued steps did not run. The
    // moving basket is the only change, and it takes the button away.
    dlk->mBasketMoving = true;
    EXPECT_FALSE(goHome.IsAvailableFor(ladder));

    // A hose-connector truck with a hose on a connector stays.
    EVehicle* truck = Vehicle(200, 47);
    auto* gtf = dynamic_cast<EVehicleKindGTF*>(truck->GetKind());
    ASSERT_NE(gtf, nullptr);
    EXPECT_TRUE(goHome.IsAvailableFor(truck));
    EGenericObject* connector = Object(48, 0.0f);
    gtf->mConnectors[0] = connector;
    // The hose hangs on the connector object and not on the truck, and it needs no coupling at its
    // other end to keep the truck here.
    GiveHose(connector, nullptr);
    EXPECT_FALSE(goHome.IsAvailableFor(truck));
    gtf->mConnectors[0] = nullptr;

    // A rope helicopter with a person on its rope.
    EVehicle* heli = Vehicle(102, 49);
    auto* rope = dynamic_cast<EVehicleKindHelicopter*>(heli->GetKind());
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(goHome.IsAvailableFor(heli));
    // No actor has the id 50 in this test. The filled field alone is enough, and -1 stands for an
    // empty rope.
    rope->mStretcherPersonId = 50;
    EXPECT_FALSE(goHome.IsAvailableFor(heli));
    rope->mStretcherPersonId = -1;
}

TEST_F(MoveFireCommandsTest, AFirefighterLetsGoOfAHurtPersonButKeepsAnUnhurtOne) {
    for (int life : {EPerson::kHealthy, EPerson::kInjured, EPerson::kDead}) {
        SCOPED_TRACE(life);
        PendingPushes().clear();
        // The life state is added to the ids, so the three passes get different persons in the one
        // scene.
        EPerson* p = Firefighter(0, 50 + life);
        EPerson* carried = Add(Proto(EPerson::kRoleCivilian), 60 + life);
        carried->mLifeState = life;
        p->mCarriedPersonId = carried->mID;
        ECommandMoveTo moveTo;
        moveTo.mPlan.mKind = MoveToPlan::kStraight;
        moveTo.mPlan.mTargetPosition = VisVector_cl(300, 0, 0);
        moveTo.Execute(p, nullptr, 0);
        const std::vector<std::string> names = Names(p);
        const bool unloads = std::find(names.begin(), names.end(), "EActionUnloadPerson") != names.end();
        // Must hold in both directions: an injured or dead person is set down before the walk, a
        // healthy one is not.
        EXPECT_EQ(unloads, life != EPerson::kHealthy);
        p->mCarriedPersonId = -1;
    }
}

TEST_F(MoveFireCommandsTest, AHoseCouplingIsKeptUnder1600FromTheTarget) {
    struct Row {
        float hydrantX;
        bool kept;
    } rows[] = {{1599.0f, true}, {1600.0f, false}};
    int id = 100;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hydrantX);
        EPerson* p = Firefighter(256, id++);
        EGenericObject* target = Burning(id++, 0.0f);
        EGenericObject* coupled = Hydrant(id++, r.hydrantX);
        // A hydrant with a hose on it is otherwise no source, as the next test shows. The first
        // row therefore proves that the unit's own coupling is an exception to that.
        coupled->mHoseConnected = 1;
        EGenericObject* other = Hydrant(id++, 0.0f, 300.0f);
        GiveHose(p, coupled);
        EGenericObject* source = ECommandWaterOrder::FindWaterSource(p, target);
        // The other hydrant is only 300 from the target, much nearer than 1599, and still loses to
        // the coupling. At 1600 the coupling is given up and the nearer one is taken.
        EXPECT_EQ(source, r.kept ? coupled : other);
        // Left standing, it would be a second free hydrant at the same place for the next row, and
        // that row's result would no longer be clear.
        scene->get()->RemoveActor(other);
    }
}

TEST_F(MoveFireCommandsTest, TheWaterSourceWithTheLeastCostWinsEvenWhenFartherFromTheUnit) {
    // Unit at 0, target at 1000: A at 200 costs 2 x 800 + 200 = 1800; B at 900 costs
    // 2 x 100 + 900 = 1100.
    EPerson* p = Firefighter(256);
    EGenericObject* target = Burning(80, 1000.0f);
    Hydrant(81, 200.0f);
    EGenericObject* b = Hydrant(82, 900.0f);
    EXPECT_EQ(ECommandWaterOrder::FindWaterSource(p, target), b);
    // A coupled hydrant, a blocked one and one for helicopters only are no sources.
    b->mHoseConnected = 1;
    EGenericObject* blocked = Hydrant(83, 1000.0f);
    blocked->mObjectFlags |= 0x80000000u;
    EGenericObject* heli = Hydrant(84, 1000.0f);
    heli->mObjectFlags |= 0x40000000u;
    // Hydrants 83 and 84 stand right at the target and would cost 2 x 0 + 1000 = 1000, less than
    // the 1800 of hydrant 81. Being passed over shows that they are left out before costs are
    // compared.
    EXPECT_EQ(ECommandWaterOrder::FindWaterSource(p, target)->mID, 81);
}

TEST_F(MoveFireCommandsTest, AttachFireHoseNeedsTheTruckAbove10PercentWithAFreeConnector) {
    struct Row {
        float health;
        bool connector;
        bool accepted;
    } rows[] = {{0.10f, true, false}, {0.11f, true, true}, {0.11f, false, false}};
    int id = 200;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.health);
        EPerson* p = Firefighter(256, id++);
        EVehicle* truck = Vehicle(200, id++, 500.0f);
        // The row gives a share of full health, so 0.11 means eleven percent of whatever this type
        // has. Exactly a tenth is still refused.
        truck->mHealth = r.health * truck->mMaxHealth;
        auto* kind = dynamic_cast<EVehicleKindGTF*>(truck->GetKind());
        ASSERT_NE(kind, nullptr);
        // The truck needs a connector object in one of its slots; without one it is refused even
        // in good health.
        if (r.connector) kind->mConnectors[0] = Object(id++, 500.0f);
        ECommandAttachFireHose attach;
        EXPECT_EQ(attach.CheckTarget(p, truck, 0), r.accepted);
        kind->mConnectors[0] = nullptr;
    }
    // A hydrant with a hose coupled is refused, a free one accepted.
    EPerson* p = Firefighter(256, id++);
    EGenericObject* hydrant = Hydrant(id++, 300.0f);
    ECommandAttachFireHose attach;
    EXPECT_TRUE(attach.CheckTarget(p, hydrant, 0));
    // Not only 1 counts as coupled: with 5 in the field the hydrant is taken as well, and 0 frees
    // it again.
    hydrant->mHoseConnected = 5;
    EXPECT_FALSE(attach.CheckTarget(p, hydrant, 0));
    // Only with the hose equipment.
    hydrant->mHoseConnected = 0;
    p->mEquipment = 1;
    EXPECT_FALSE(attach.CheckTarget(p, hydrant, 0));
}

TEST_F(MoveFireCommandsTest, FireEnginesExtinguishWithTheStrengthOfTheirType) {
    struct Row {
        int type;
        float strength;
    } rows[] = {{6, 25.0f}, {8, 25.0f}, {11, 25.0f}, {10, 30.0f}, {4, 70.0f}, {13, 70.0f}};
    int id = 300;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EVehicle* engine = Vehicle(r.type, id++);
        EGenericObject* target = Burning(id++, 400.0f);
        ECommandExtinguish extinguish;
        ASSERT_TRUE(extinguish.CheckTarget(engine, target, 0));
        extinguish.Execute(engine, target, 0);
        EActionExtinguish* action = nullptr;
        // Looks through the whole list, because other steps may stand before the extinguishing. If
        // there were several, the last one would be kept.
        for (const EActionList::Node* n = engine->GetActionList()->GetHead(); n; n = n->next)
            if (auto* a = dynamic_cast<EActionExtinguish*>(n->value)) action = a;
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->mPower, r.strength);
    }
}

TEST_F(MoveFireCommandsTest, AFirefighterWalksToTheFireAndPutsItOut) {
    struct Row {
        int equipment;
        bool accepted;
        float strength;
    } rows[] = {{1, true, 12.5f}, {0, false, 0.0f}, {2, false, 0.0f}};
    int id = 400;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.equipment);
        EPerson* p = Firefighter(r.equipment, id++);
        EGenericObject* target = Burning(id++, 600.0f);
        ECommandExtinguish extinguish;
        // Only equipment 1 lets the unit extinguish, with half the strength of the weakest engines
        // above: 12.5 against 25. Refused rows go no further, since Execute expects an accepted
        // target.
        ASSERT_EQ(extinguish.CheckTarget(p, target, 0), r.accepted);
        if (!r.accepted) continue;
        extinguish.Execute(p, target, 0);
        const std::vector<std::string> names = Names(p);
        ASSERT_FALSE(names.empty());
        // The fire is 600 away, so steps for the approach may come first, but putting it out has
        // to be the last one.
        EXPECT_EQ(names.back(), "EActionExtinguish");
        EXPECT_FLOAT_EQ(dynamic_cast<EActionExtinguish*>(p->GetActionList()->GetLast())->mPower, r.strength);
    }
    // A burning object is no target for "Cool"; a not burning one is none for "Extinguish".
    EPerson* p = Firefighter(1, id++);
    EGenericObject* target = Burning(id++, 600.0f);
    ECommandCool cool;
    EXPECT_FALSE(cool.CheckTarget(p, target, 0));
    // Burning set the flag on both the fire and its parent, so both are cleared to get an object
    // that does not burn.
    target->mFireChildren[0]->mBurning = false;
    target->mBurning = false;
    ECommandExtinguish extinguish;
    EXPECT_FALSE(extinguish.CheckTarget(p, target, 0));
}

TEST_F(MoveFireCommandsTest, CoolRefusesSquadVehiclesAndHoseCarriersInsideHouses) {
    EPerson* p = Firefighter(256);
    EVehicle* squadCar = Vehicle(4, 500, 600.0f);
    squadCar->mFireChildren.clear();
    ECommandCool cool;
    EXPECT_FALSE(cool.CheckTarget(p, squadCar, 0));
    // A hose carrier does not work on an object inside an open house.
    EGenericObject* inside = Object(501, 700.0f);
    // Both objects that "Cool" accepts in these tests carry this flag and have a fire object that
    // does not burn.
    inside->mObjectFlags |= 0x80;
    auto* fire = new EFireObject();
    fire->mID = 950;
    fire->mParent = inside;
    scene->get()->AddActor(fire, false);
    inside->mFireChildren.push_back(fire);
    EXPECT_TRUE(cool.CheckTarget(p, inside, 0));
    // The check also notes that the unit will work with its hose, for use when the order is
    // carried out.
    EXPECT_TRUE(cool.mHoseFlag);
    // No house with the id 502 exists in this scene. The field alone marks the object as being
    // inside, and that is enough to refuse a hose carrier.
    inside->mContainingHouseId = 502;
    EXPECT_FALSE(cool.CheckTarget(p, inside, 0));
}

TEST_F(MoveFireCommandsTest, ATurntableLadderLeavesAHouseWherePersonsWaitForRescue) {
    EVehicle* ladder = Vehicle(6, 850, 0.0f);
    auto* house = new EOpenHouse();
    house->mID = 851;
    scene->get()->AddActor(house, false);
    Place(house, 600.0f);
    auto* fire = new EFireObject();
    fire->mID = nextFireId++;
    fire->mBurning = true;
    fire->mParent = house;
    scene->get()->AddActor(fire, false);
    house->mFireChildren.push_back(fire);
    house->mBurning = true;
    ECommandExtinguish extinguish;
    // The starting point: the burning house is accepted, so the refusal that follows comes from
    // the person at the window.
    EXPECT_TRUE(extinguish.CheckTarget(ladder, house, 0));
    // Somebody injured at a window: no water through it.
    house->mSecondPersonName = u"windowperson";
    // The name alone does not count; this flag switches the link on. It is turned off and on below
    // while the name stays the same.
    house->mHasSecondPerson = true;
    EXPECT_FALSE(extinguish.CheckTarget(ladder, house, 0));
    // The link switched off: nobody waits there any more.
    house->mHasSecondPerson = false;
    EXPECT_TRUE(extinguish.CheckTarget(ladder, house, 0));
    // Another engine is not held back by the window.
    house->mHasSecondPerson = true;
    EXPECT_TRUE(extinguish.CheckTarget(Vehicle(8, 852, 0.0f), house, 0));
}

TEST_F(MoveFireCommandsTest, AFirefighterInTheRaisedBasketWorksTheBasketCannon) {
    EVehicle* ladder = Vehicle(6, 800, 0.0f);
    auto* dlk = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
    ASSERT_NE(dlk, nullptr);
    dlk->mInstalled = dlk->mBasketUp = true;
    EPerson* p = Firefighter(0, 801);
    // Three links put the person into the basket: seated in a vehicle, the vehicle's id, and the
    // ladder's own note of who is in the basket. Taking back only the last one makes the order
    // refuse him again at the end.
    p->mInVehicle = 1;
    p->mTransportVehicleId = ladder->mID;
    dlk->mBasketPersonId = p->mID;
    EGenericObject* nearFire = Burning(802, 600.0f);
    EGenericObject* farFire = Burning(803, 2000.0f);
    ECommandExtinguish extinguish;
    ECommandCool cool;
    // Set against nothing: what burns outside within the basket's reach.
    EXPECT_FALSE(extinguish.CheckTarget(p, farFire, 0)) << "out of reach";
    ASSERT_TRUE(extinguish.CheckTarget(p, nearFire, 0));
    EXPECT_TRUE(extinguish.mLadderFlag);
    extinguish.Execute(p, nearFire, 0);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"EActionTurnBase", "EActionCannonExtinguish"}));
    auto* cannon = static_cast<EActionCannonExtinguish*>(p->FindAction(EActionCannonExtinguish::kClassName));
    ASSERT_NE(cannon, nullptr);
    // The basket cannon has the same 25 as a vehicle of type 6 working from the ground.
    EXPECT_FLOAT_EQ(cannon->mPower, 25.0f);
    EXPECT_FALSE(cannon->mKeepTarget);
    // Cooling keeps the target and is refused on what burns outside.
    EXPECT_FALSE(cool.CheckTarget(p, nearFire, 0));
    EGenericObject* hot = Object(804, 500.0f);
    hot->mObjectFlags |= 0x80;
    auto* fire = new EFireObject();
    fire->mID = 960;
    fire->mParent = hot;
    // The fire is put where its object stands, as Burning does, so that both lie within the
    // basket's reach.
    fire->mPosition = hot->mPosition;
    scene->get()->AddActor(fire, false);
    hot->mFireChildren.push_back(fire);
    ASSERT_TRUE(cool.CheckTarget(p, hot, 0));
    EXPECT_TRUE(cool.mLadderFlag);
    // Without this, the cannon action of the first order would still be in the list, and
    // FindAction could return that one in place of the new one.
    p->ClearActions();
    cool.Execute(p, hot, 0);
    cannon = static_cast<EActionCannonExtinguish*>(p->FindAction(EActionCannonExtinguish::kClassName));
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(cannon->mKeepTarget);
    EXPECT_FLOAT_EQ(cannon->mPower, 1000.0f) << "100, ten times while keeping the target";

    // Set against a burning object: that one only, at once, without turning.
    dlk->mHouseId = farFire->mID;
    EXPECT_FALSE(extinguish.CheckTarget(p, nearFire, 0)) << "not the ladder's object";
    EXPECT_FALSE(extinguish.CheckTarget(p, farFire, 0)) << "it burns outside, not inside";
    // Without the basket a seated person is refused.
    dlk->mHouseId = -1;
    dlk->mBasketPersonId = -1;
    EXPECT_FALSE(extinguish.CheckTarget(p, nearFire, 0));
    // The first check had set this flag to true on the same command, so a refused check has to
    // take it back and not just return false.
    EXPECT_FALSE(extinguish.mLadderFlag);
}

TEST_F(MoveFireCommandsTest, ALadderWithItsMissionsCannonDrivesUpSetsUpAndTurnsToTheFire) {
    struct LadderCannon : EMission {
        bool IsTargetCheckRelaxed() override { return true; }
        // The reach of the cannon in this test. The fire at 3000 lies beyond 1500, so the ladder
        // drives up first; the one at 1000 can be reached from where it stands.
        float GetCoolingRange() override { return 1500.0f; }
    } mission;
    struct Row {
        float fireX;
        bool installed;
        std::vector<std::string> actions;
    } rows[] = {
        {3000.0f, false, {"EActionFindPath", "EActionInstall", "EActionTurnBase", "EActionCannonExtinguish"}},
        {1000.0f, false, {"EActionInstall", "EActionTurnBase", "EActionCannonExtinguish"}},
        {1000.0f, true, {"EActionTurnBase", "EActionCannonExtinguish"}},
    };
    int id = 870;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.fireX << " " << r.installed);
        SetRunningMission(&mission);
        EVehicle* ladder = Vehicle(6, id++);
        dynamic_cast<EVehicleKindDLK*>(ladder->GetKind())->mInstalled = r.installed;
        EGenericObject* fire = Burning(id++, r.fireX);
        ECommandExtinguish extinguish;
        ASSERT_TRUE(extinguish.CheckTarget(ladder, fire, 0));
        extinguish.Execute(ladder, fire, 0);
        EXPECT_EQ(Names(ladder), r.actions);
    }
    // Without the mission's cannon the ladder works as any water-cannon vehicle.
    SetRunningMission(nullptr);
    EVehicle* plain = Vehicle(6, 890);
    EGenericObject* fire = Burning(891, 1000.0f);
    ECommandExtinguish extinguish;
    ASSERT_TRUE(extinguish.CheckTarget(plain, fire, 0));
    extinguish.Execute(plain, fire, 0);
    // At the same distance of 1000, and not installed, the ladder now neither sets up nor turns.
    // Only the one extinguishing action is queued.
    EXPECT_EQ(Names(plain), (std::vector<std::string>{"EActionExtinguish"}));
}

} // namespace
