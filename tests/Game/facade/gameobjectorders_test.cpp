// The target rules of the handle's push family: typed lookups, optional targets, targets
// removed from the scene, the led person marked out of its vehicle before the unlink,
// and the bridge installation only for the bridge layer.

#include "Game/actions/ActionRegistry.h"
#include "Game/actions/EAction.h"
#include "Game/actions/EActionList.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Scripted.h"
#include "Game/facade/GameObject.h"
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
    const auto houseOf = [](EAction* a) {
        auto* evacuate = dynamic_cast<EActionEvacuate*>(a);
        return evacuate ? evacuate->mHouseId : -2;
    };
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, nullptr)), -1);
    const EActorRef empty;
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, &empty)), -1);
    auto* house = new EOpenHouse();
    house->mID = 30;
    scene->get()->AddActor(house, false);
    const EActorRef target(house);
    EXPECT_EQ(houseOf(unit.PushActionEvacuate(kPushAppend, &target)), 30);
    EXPECT_EQ(v->GetActionCount(), 3);
    // A target the scene has lost by now: nothing (the handle checks the identifier).
    const EActorRef stale = target;
    scene->get()->RemoveActor(house);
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
    EXPECT_NE(unit.PushActionWait(kPushAppend, 1.0f), nullptr);
}

TEST_F(GameObjectOrdersTest, UnlinkMarksTheLedPersonOutOfItsVehicleFirst) {
    EPerson* leader = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 11);
    GameObject unit(leader);
    EXPECT_EQ(unit.PushActionUnlinkPerson(kPushAppend), nullptr) << "nobody led: nothing";
    EXPECT_EQ(leader->GetActionList()->GetCount(), 0);
    leader->mLedObjectId = led->mID;
    led->mInVehicle = 1;
    unit.PushActionUnlinkPerson(kPushAppend);
    EXPECT_FALSE(led->IsSeatedInVehicle());
}

TEST_F(GameObjectOrdersTest, OnlyTheBridgeLayerInstallsAtABridgePoint) {
    auto* point = new EBridgeInstallPoint();
    point->mID = 40;
    scene->get()->AddActor(point, false);
    for (int type : {2, 4}) {
        SCOPED_TRACE(type);
        EVehicle* v = AddVehicle(VProto(type), 20 + type);
        GameObject unit(v);
        EAction* pushed = unit.PushActionInstallAtBridgePoint(kPushAppend, 40);
        EXPECT_EQ(unit.PushActionInstallAtBridgePoint(kPushAppend, 41), nullptr) << "no such point";
        EXPECT_EQ(pushed != nullptr, type == 2);
        EXPECT_EQ(v->GetActionCount(), type == 2 ? 1 : 0);
        if (pushed) EXPECT_STREQ(pushed->GetName(), "EActionInstall");
    }
}

} // namespace
