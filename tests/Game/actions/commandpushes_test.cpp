// The push methods the player's commands and the facade use: every form exists, and a
// refused push (a running action that may not be interrupted, a physically simulated
// object, or a class still to come) leaves the list exactly as it was.

#include "Game/actions/EActionWait.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/objects/objecttestutil.h"

#include <functional>
#include <vector>

namespace {

class CommandPushesTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        actiontest::RegisterTestActions();
    }
};

std::vector<std::function<EAction*(EGenericObject&, int, EGenericObject&)>> CommandPushesAll() {
    return {
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionHalt(m, 250.0f, 0); },
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionLetDownOnRope(m, 1, 2, 3); },
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionLetDownPolice(m); },
        [](EGenericObject& o, int m, EGenericObject&) {
            return o.PushActionSetInitialPosition(m, VisVector_cl(1, 2, 3, 1));
        },
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionGetEquipment(m, 64); },
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionMoveWithHose(m, 1, 2, 3); },
        [](EGenericObject& o, int m, EGenericObject&) { return o.PushActionDeinstall(m); },
        [](EGenericObject& o, int m, EGenericObject& other) {
            return o.PushActionInstallAndSaveWithDLK(m, other.mID);
        },
        [](EGenericObject& o, int m, EGenericObject& other) { return o.PushActionEnterBasket(m, &other); },
        [](EGenericObject& o, int m, EGenericObject& other) { return o.PushActionArrestPerson(m, &other); },
        [](EGenericObject& o, int m, EGenericObject& other) {
            return o.PushActionPutFollowerInCar(m, &other);
        },
    };
}

TEST_F(CommandPushesTest, ARefusedPushLeavesTheListAsItWas) {
    EGenericObject other(kActorVehicle);
    other.mID = 77;
    const auto pushes = CommandPushesAll();
    ASSERT_EQ(pushes.size(), 11u);
    for (size_t i = 0; i < pushes.size(); ++i) {
        SCOPED_TRACE(i);
        // Interrupting a running action that may not be interrupted.
        EGenericObject unit(kActorPerson);
        EAction* running = unit.PushActionWait(0, 5.0f);
        ASSERT_NE(running, nullptr);
        running->mInterruptible = false;
        EXPECT_EQ(pushes[i](unit, kPushInterrupt, other), nullptr);
        EXPECT_EQ(unit.GetActionCount(), 1);
        EXPECT_EQ(unit.GetActionList()->GetFirst(), running);

        // A physically simulated object, whatever the mode.
        EGenericObject simulated(kActorPerson);
        simulated.mPhysicsActive = true;
        for (int mode : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(pushes[i](simulated, mode, other), nullptr) << mode;
        EXPECT_EQ(simulated.GetActionCount(), 0);
    }
}

} // namespace
