// The target rules of the handle's push family: typed lookups, optional targets, targets
// removed from the scene, the led person marked out of its vehicle before the unlink,
// and the bridge installation only for the bridge layer.

#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Scripted.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/state/Game.h"
#include "Game/world/bridgeinstallpoint.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameObjectOrdersTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        StartGame();
        // The waiting pushes are shared by all tests, so whatever an earlier one left behind is
        // dropped here.
        PendingPushes().clear();
    }
    static std::vector<std::string> Pending() {
        std::vector<std::string> out;
        for (const PendingPush& p : PendingPushes())
            out.push_back(p.method + " " + std::to_string(p.mode) + " " + std::to_string(int(p.value)));
        return out;
    }
};

TEST_F(GameObjectOrdersTest, EvacuateWithoutATargetIsPushedWithARemovedOneNot) {
    RegisterActionClasses();
    EVehicle* v = AddVehicle(VProto(4), 20);
    GameObject unit(v);
    // Reads the house out of the pushed action. The -2 stands for no action or one of another
    // class, which keeps it apart from -1, an evacuation pushed without a house.
    const auto houseOf = [](EAction* a) {
        auto* evacuate = dynamic_cast<EActionEvacuate*>(a);
        return evacuate ? evacuate->mHouseId : -2;
    };
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, nullptr)), -1);
    // A reference to nothing counts the same as no reference at all: the target is optional and
    // the action is still pushed.
    const EActorRef empty;
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, &empty)), -1);
    auto* house = new EOpenHouse();
    house->mID = 30;
    scene->get()->AddActor(house, false);
    const EActorRef target(house);
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, &target)), 30);
    // Two pushes without a house and one with house 30, all appended, make three.
    EXPECT_EQ(v->GetActionCount(), 3);
    // A target the scene has lost by now: nothing (the handle checks the identifier).
    const EActorRef stale = target;
    scene->get()->RemoveActor(house);
    // Unlike an empty reference, one that named a house and lost it is not turned into an
    // evacuation without a house. The push is refused and the count stays at 3.
    EXPECT_EQ(unit.PushActionEvacuate(kPushAppend, &stale), nullptr);
    EXPECT_EQ(v->GetActionCount(), 3);
}

TEST_F(GameObjectOrdersTest, TypedTargetsRefuseOtherTypes) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 11);
    GameObject unit(p);
    const EActorRef person(other);
    // Boarding a person: nothing.
    EXPECT_EQ(unit.PushActionEnterCar(kPushAppend, &person), nullptr);
    EXPECT_EQ(unit.PushActionLeaveCar(kPushAppend, &person, 0, 0), nullptr);
    EXPECT_EQ(p->GetActionList()->GetCount(), 0);
    // An invalid unit does nothing either.
    GameObject none;
    EXPECT_EQ(none.PushActionWait(kPushAppend, 1.0f), nullptr);
    // The same call on a valid unit succeeds, so the null above comes from the handle and not from
    // the order.
    EXPECT_NE(unit.PushActionWait(kPushAppend, 1.0f), nullptr);
}

TEST_F(GameObjectOrdersTest, UnlinkMarksTheLedPersonOutOfItsVehicleFirst) {
    EPerson* leader = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 11);
    GameObject unit(leader);
    EXPECT_EQ(unit.PushActionUnlinkPerson(kPushAppend), nullptr) << "nobody led: nothing";
    EXPECT_EQ(leader->GetActionList()->GetCount(), 0);
    // The leader knows the led person by identifier only, so the link is made without touching the
    // other one; the seat is then set on the led person.
    leader->mLedObjectId = led->mID;
    led->mInVehicle = 1;
    unit.PushActionUnlinkPerson(kPushAppend);
    // No action has been run in between, so the mark is taken off at the push itself and not when
    // the order is carried out.
    EXPECT_FALSE(led->IsSeatedInVehicle());
}

TEST_F(GameObjectOrdersTest, OnlyTheBridgeLayerInstallsAtABridgePoint) {
    auto* point = new EBridgeInstallPoint();
    point->mID = 40;
    scene->get()->AddActor(point, false);
    // The types give the vehicles the identifiers 22 and 24, which keeps them apart in the one
    // scene and clear of the point's 40.
    for (int type : {2, 4}) {
        SCOPED_TRACE(type);
        EVehicle* v = AddVehicle(VProto(type), 20 + type);
        GameObject unit(v);
        EAction* pushed = unit.PushActionInstallAtBridgePoint(kPushAppend, 40);
        EXPECT_EQ(unit.PushActionInstallAtBridgePoint(kPushAppend, 41), nullptr) << "no such point";
        EXPECT_EQ(pushed != nullptr, type == 2);
        // Two pushes were tried, yet the bridge layer has one action: the push at the unknown
        // point 41 added nothing. The other vehicle has none at all.
        EXPECT_EQ(v->GetActionCount(), type == 2 ? 1 : 0);
        if (pushed) EXPECT_STREQ(pushed->GetName(), "EActionInstall");
    }
}

TEST_F(GameObjectOrdersTest, TheHandlePushesForPersonsObjectsAndPathsReachTheirActions) {
    RegisterActionClasses();
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 11);
    other->SetPosition(20, 0, 0);
    auto* thing = new EGenericObject(kActorObject);
    thing->mID = 30;
    scene->get()->AddActor(thing, false);
    thing->SetPosition(30, 0, 0);
    GameObject unit(p);
    // The last one is a real reference that names nothing, not a null pointer, so the rows using
    // it test the empty target.
    const EActorRef person(other), object(thing), none;
    // One row for each order with its target and whether an action must come back. The lambdas
    // capture nothing, so they fit a plain function pointer. An empty target is refused by each
    // order given one except the command, which is pushed without it. The two shooting rows ignore
    // the target and look up an identifier: 11 is the second person, 99 nobody. The flight gets an
    // object that exists but is no path.
    struct Row {
        const char* what;
        EAction* (*push)(GameObject&, const EActorRef*);
        const EActorRef* target;
        bool pushed;
    } rows[] = {
        {"push an object", [](GameObject& u, const EActorRef* t) { return u.PushActionPush(0, t, 1.0f); },
         &object, true},
        {"push nothing", [](GameObject& u, const EActorRef* t) { return u.PushActionPush(0, t, 1.0f); },
         &none, false},
        {"lift a person", [](GameObject& u, const EActorRef* t) { return u.PushActionLiftPerson(0, t); },
         &person, true},
        {"lift an object", [](GameObject& u, const EActorRef* t) { return u.PushActionLiftPerson(0, t); },
         &object, false},
        {"shoot by identifier", [](GameObject& u, const EActorRef*) { return u.PushActionShootAtID(0, 11); },
         nullptr, true},
        {"shoot nobody", [](GameObject& u, const EActorRef*) { return u.PushActionShootAtID(0, 99); },
         nullptr, false},
        {"fight", [](GameObject& u, const EActorRef* t) { return u.PushActionFistFight(0, t, 0); }, &person,
         true},
        {"fight nobody", [](GameObject& u, const EActorRef* t) { return u.PushActionFistFight(0, t, 0); },
         &none, false},
        {"execute on nothing",
         [](GameObject& u, const EActorRef* t) { return u.PushActionExecuteCommand(0, "MoveTo", t, 0, 0); },
         &none, true},
        {"equipment to nothing",
         [](GameObject& u, const EActorRef* t) { return u.PushActionEquipmentToObject(0, t); }, &none, false},
        {"check a victim",
         [](GameObject& u, const EActorRef* t) { return u.PushActionCheckVictim(0, t, 2.0f); }, &person,
         true},
        {"check nobody",
         [](GameObject& u, const EActorRef* t) { return u.PushActionCheckVictim(0, t, 2.0f); }, &none, false},
        {"move to a marker",
         [](GameObject& u, const EActorRef* t) { return u.PushActionMoveToPoint(0, t, 0.0f, 1.0f); }, &object,
         true},
        {"fly along no path",
         [](GameObject& u, const EActorRef* t) { return u.PushActionFlyToObject(0, t, 0); }, &object, false},
    };
    for (const Row& r : rows) {
        // The person starts each row without actions, so an order left by the row before cannot
        // influence the next push.
        p->ClearActions();
        EXPECT_EQ(r.push(unit, r.target) != nullptr, r.pushed) << r.what;
    }
    // An object contaminates around itself, the source none when the handle names none.
    GameObject barrel(thing);
    // The source is optional here: the push succeeds with an empty reference as well as with one
    // naming the object itself.
    EXPECT_NE(barrel.PushActionContaminationByObject(0, &none, 0, 300.0f), nullptr);
    EXPECT_NE(barrel.PushActionContaminationByObject(0, &object, 0, 300.0f), nullptr);
    // An invalid unit pushes nothing whatever the target.
    GameObject gone;
    // The target is valid, so the refusal can only come from the handle. The second order takes no
    // target and is refused just the same.
    EXPECT_EQ(gone.PushActionPush(0, &object, 1.0f), nullptr);
    EXPECT_EQ(gone.PushActionEmptyBoat(0), nullptr);
}

} // namespace
