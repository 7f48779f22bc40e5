#include "platform/os/keys.h"

#include <gtest/gtest.h>

namespace {

class Keys : public ::testing::Test {
protected:
    void SetUp() override { os::ClearKeyStates(); }
    void TearDown() override { os::ClearKeyStates(); }
};

TEST_F(Keys, EveryKeyReadsUpUntilTheInputLayerSetsIt) {
    for (int vk = -1; vk <= 256; ++vk) ASSERT_EQ(os::GetAsyncKeyState(vk), 0) << vk;
}

TEST_F(Keys, DownKeysCarryTheHighBit) {
    os::SetKeyDown(os::VK_ESCAPE, true);
    os::SetKeyDown('A', true);
    EXPECT_TRUE(os::GetAsyncKeyState(os::VK_ESCAPE) & 0x8000);
    EXPECT_LT(os::GetAsyncKeyState('A'), 0); // callers also test "< 0"
    EXPECT_TRUE(os::IsKeyDown('A'));
    EXPECT_EQ(os::GetAsyncKeyState('B'), 0);
    os::SetKeyDown('A', false);
    EXPECT_EQ(os::GetAsyncKeyState('A'), 0);
    EXPECT_TRUE(os::IsKeyDown(os::VK_ESCAPE));
    os::ClearKeyStates();
    EXPECT_FALSE(os::IsKeyDown(os::VK_ESCAPE));
}

TEST_F(Keys, GenericModifiersFollowTheirSidedKeys) {
    struct Case {
        int set;
        int generic;
        int sideNotSet;
    } cases[] = {
        {os::VK_LSHIFT, os::VK_SHIFT, os::VK_RSHIFT},
        {os::VK_RSHIFT, os::VK_SHIFT, os::VK_LSHIFT},
        {os::VK_LCONTROL, os::VK_CONTROL, os::VK_RCONTROL},
        {os::VK_RCONTROL, os::VK_CONTROL, os::VK_LCONTROL},
        {os::VK_LMENU, os::VK_MENU, os::VK_RMENU},
        {os::VK_RMENU, os::VK_MENU, os::VK_LMENU},
    };
    for (const auto& c : cases) {
        os::ClearKeyStates();
        os::SetKeyDown(c.set, true);
        EXPECT_TRUE(os::IsKeyDown(c.generic)) << c.set;
        EXPECT_FALSE(os::IsKeyDown(c.sideNotSet)) << c.set;
        os::SetKeyDown(c.set, false);
        EXPECT_FALSE(os::IsKeyDown(c.generic)) << c.set;
    }
    // A sided key does not read as down because of the generic one.
    os::SetKeyDown(os::VK_CONTROL, true);
    EXPECT_TRUE(os::IsKeyDown(os::VK_CONTROL));
    EXPECT_FALSE(os::IsKeyDown(os::VK_LCONTROL));
    // Other keys are not mixed up with the modifiers.
    EXPECT_FALSE(os::IsKeyDown(os::VK_SHIFT));
    EXPECT_FALSE(os::IsKeyDown(os::VK_MENU));
}

TEST_F(Keys, CodesOutOfRangeAreIgnored) {
    os::SetKeyDown(-1, true);
    os::SetKeyDown(256, true);
    os::SetKeyDown(0x1FF, true);
    for (int vk = 0; vk < 256; ++vk) ASSERT_FALSE(os::IsKeyDown(vk)) << vk;
    EXPECT_EQ(os::GetAsyncKeyState(0x1FF), 0);
}

TEST(DoubleClick, DefaultsToHalfASecond) {
    EXPECT_EQ(os::GetDoubleClickTime(), 500u);
    os::SetDoubleClickTime(320);
    EXPECT_EQ(os::GetDoubleClickTime(), 320u);
    os::SetDoubleClickTime(0);
    EXPECT_EQ(os::GetDoubleClickTime(), 500u);
}

} // namespace
