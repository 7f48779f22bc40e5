// The facade's keys and mouse buttons, the tutorial restriction's hold on the vehicle
// info switch, and the units called in by name.

#include "../commands/commandtestutil.h"

#include "Game/freeplay/EOrderStack.h"
#include "Game/state/Game.h"
#include "platform/os/keys.h"
#include "re_dodeziz/variable.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace commandtest;

// The tests work on two things that outlive a single test, the key states and the console
// variable, so both are put back before the next test runs. ownAddInfo stands before the game in
// the member list and is therefore destroyed after it: a switch the test made itself outlives the
// game that may still use it.
class GameFacadeInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::ClearKeyStates();
        // The tests call static functions of Game and pass no object, so the game has to be the
        // current one before they ask about its orders.
        game.MakeCurrent();
        // The interface defines the switch; without it the test brings its own.
        if (!GetVariableManager()->Find("ui_showvehicleaddinfo"))
            ownAddInfo = std::make_unique<BLVariable>("ui_showvehicleaddinfo", true);
        // The switch is looked up again so that the pointer is right whether it was there before
        // or was just made; this relies on a BLVariable entering itself under its name when
        // constructed.
        addInfo = GetVariableManager()->Find("ui_showvehicleaddinfo");
    }
    void TearDown() override {
        os::ClearKeyStates();
        // The last test steps leave the switch false, and it may live on after this test.
        addInfo->SetBool(true);
    }
    std::unique_ptr<BLVariable> ownAddInfo;
    BLVariable* addInfo = nullptr;
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

// A row states the answer of all eight functions for one key, so a function that reads its
// neighbour's key fails as well as one that misses its own. Two keys count as delete, 'E' and
// VK_DELETE, while 'D' counts for nothing. The right mouse button is number 1 and the middle one
// number 2.
TEST_F(GameFacadeInterfaceTest, KeysReadTheirOwnSideOnly) {
    struct Case {
        int key;
        bool del, leftShift, rightShift, leftControl, rightControl, button0, button1, button2;
    } cases[] = {
        {'E', true, false, false, false, false, false, false, false},
        {os::VK_DELETE, true, false, false, false, false, false, false, false},
        {'D', false, false, false, false, false, false, false, false},
        {os::VK_LSHIFT, false, true, false, false, false, false, false, false},
        {os::VK_RSHIFT, false, false, true, false, false, false, false, false},
        {os::VK_LCONTROL, false, false, false, true, false, false, false, false},
        {os::VK_RCONTROL, false, false, false, false, true, false, false, false},
        {os::VK_LBUTTON, false, false, false, false, false, true, false, false},
        {os::VK_RBUTTON, false, false, false, false, false, false, true, false},
        {os::VK_MBUTTON, false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Without this the key of the row before would still be down, and 'D' would be reported as
        // delete because of VK_DELETE.
        os::ClearKeyStates();
        os::SetKeyDown(c.key, true);
        EXPECT_EQ(Game::IsDeleteKeyDown(), c.del) << c.key;
        EXPECT_EQ(Game::IsLeftShiftDown(), c.leftShift) << c.key;
        EXPECT_EQ(Game::IsRightShiftDown(), c.rightShift) << c.key;
        EXPECT_EQ(Game::IsLeftControlDown(), c.leftControl) << c.key;
        EXPECT_EQ(Game::IsRightControlDown(), c.rightControl) << c.key;
        EXPECT_EQ(Game::IsMouseButton0Down(), c.button0) << c.key;
        EXPECT_EQ(Game::IsMouseButton1Down(), c.button1) << c.key;
        EXPECT_EQ(Game::IsMouseButton2Down(), c.button2) << c.key;
    }
}

TEST_F(GameFacadeInterfaceTest, TheRestrictionGivesTheVehicleInfoSwitchBackAsItWas) {
    // Both starting values are needed: with true alone, an end that simply switches on would pass.
    for (bool before : {true, false}) {
        addInfo->SetBool(before);
        Game::BeginTutorialRestriction();
        EXPECT_FALSE(addInfo->GetBool());
        addInfo->SetBool(!before); // whatever happens in between
        // A second begin must not save the value again. With before = true the first begin keeps
        // true and switches off, the line above sets false, and saving here would make the end
        // return false. One end is enough for two begins.
        Game::BeginTutorialRestriction();
        Game::EndTutorialRestriction();
        EXPECT_EQ(addInfo->GetBool(), before);
    }
    addInfo->SetBool(false);
    Game::EndTutorialRestriction(); // no restriction began: nothing to give back
    EXPECT_FALSE(addInfo->GetBool());
}

// The stored name is in capitals and the first question in small letters, so names match whatever
// their case. A null name answers false.
TEST_F(GameFacadeInterfaceTest, OrderedUnitsByNameAndTarget) {
    EOrder called;
    called.mUnitId = u"LF 20/16";
    game.GetOrderStack().PushAwaitingTarget(called);
    EXPECT_TRUE(Game::HasOrderedUnit("lf 20/16"));
    EXPECT_FALSE(Game::HasOrderedUnitWithTarget("LF 20/16"));
    EXPECT_FALSE(Game::HasOrderedUnit("RTW"));
    EXPECT_FALSE(Game::HasOrderedUnit(nullptr));
    EOrder aimed;
    aimed.mUnitId = u"LF 20/16";
    // The second order carries the same name and differs just in this flag, so the flag alone
    // turns the answer about a target to true.
    aimed.mHasTarget = true;
    game.GetOrderStack().PushAwaitingTarget(aimed);
    EXPECT_TRUE(Game::HasOrderedUnitWithTarget("LF 20/16"));
}

} // namespace
