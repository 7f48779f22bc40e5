/*
 * Checks the table of key states, the double-click time and the translation of scan codes into
 * characters. SetKeyDown fills the table, and GetAsyncKeyState and IsKeyDown read it. Table,
 * double-click time and keyboard layout are shared by the whole process, so the tests reset what
 * they change: the fixture clears the table and the others restore a default at their end.
 */
#include "platform/os/keys.h"

#include <gtest/gtest.h>

namespace {

// Clears the table before each test and again after it, so that no pressed key is carried over in
// either direction.
class Keys : public ::testing::Test {
protected:
    void SetUp() override { os::ClearKeyStates(); }
    void TearDown() override { os::ClearKeyStates(); }
};

// The loop goes one code beyond each end of 0 to 255, so reading an invalid code must also give 0.
TEST_F(Keys, EveryKeyReadsUpUntilTheInputLayerSetsIt) {
    for (int vk = -1; vk <= 256; ++vk) ASSERT_EQ(os::GetAsyncKeyState(vk), 0) << vk;
}

TEST_F(Keys, DownKeysCarryTheHighBit) {
    os::SetKeyDown(os::VK_ESCAPE, true);
    os::SetKeyDown('A', true);
    // 0x8000 is the sign bit of a 16-bit value. A pressed key therefore satisfies both the bit
    // test and the "< 0" test below, and the result must stay a signed type for that.
    EXPECT_TRUE(os::GetAsyncKeyState(os::VK_ESCAPE) & 0x8000);
    EXPECT_LT(os::GetAsyncKeyState('A'), 0); // callers also test "< 0"
    EXPECT_TRUE(os::IsKeyDown('A'));
    EXPECT_EQ(os::GetAsyncKeyState('B'), 0);
    os::SetKeyDown('A', false);
    EXPECT_EQ(os::GetAsyncKeyState('A'), 0);
    // Releasing A leaves Escape pressed; it takes ClearKeyStates to release it without its own
    // call.
    EXPECT_TRUE(os::IsKeyDown(os::VK_ESCAPE));
    os::ClearKeyStates();
    EXPECT_FALSE(os::IsKeyDown(os::VK_ESCAPE));
}

// A generic modifier reads as down when its left or right key is down or when it was set itself.
// This works in one direction only: setting VK_LSHIFT shows up in VK_SHIFT, but neither in
// VK_RSHIFT nor the other way round.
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
        // One side alone was pressed, so its release must also bring the generic key up.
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

// Codes are rejected, not wrapped. Cut to a byte, 256 would press key 0, while -1 and 0x1FF would
// press key 255; the loop over all valid codes would find either.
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
    // Zero brings back the default of 500 instead of setting a time of zero, which also leaves the
    // value as the test found it.
    os::SetDoubleClickTime(0);
    EXPECT_EQ(os::GetDoubleClickTime(), 500u);
}

} // namespace

// One key press and the character it should give. Extended keys carry 0xE0 in the high byte, as in
// 0xE053 for Delete. An expected value of 0 means that the key gives no character.
struct TranslateCase {
    const char* layout;
    int scan;
    bool shift, control, alt, numLock;
    char16_t expected;
    const char* what;
};

// The same scan code can give different results depending on layout and modifiers: 0x03 with Shift
// is '@' on us and '"' on de, and 0x4F is '1' only with Num Lock. A dead key gives 0 at once and
// is not kept for the next press. Control with a letter gives its control code, so A becomes 0x01,
// but Control together with Alt selects the third level of the key.
TEST(TranslateKey, LayoutsModifiersDeadKeysAndKeysWithoutCharacters) {
    const TranslateCase cases[] = {
        {"us", 0x1E, false, false, false, true, u'a', "plain letter"},
        {"us", 0x1E, true, false, false, true, u'A', "Shift"},
        {"us", 0x02, true, false, false, true, u'!', "Shift+1 on us"},
        {"de", 0x02, true, false, false, true, u'!', "Shift+1 on de"},
        {"us", 0x03, true, false, false, true, u'@', "Shift+2 on us"},
        {"de", 0x03, true, false, false, true, u'"', "Shift+2 on de"},
        {"de", 0x10, false, true, true, true, u'@', "Control+Alt is AltGr: AltGr+Q on de"},
        {"de", 0x15, false, false, false, true, u'z', "de swaps Y and Z"},
        {"de", 0x1A, false, false, false, true, u'\u00FC', "the key right of P on de"},
        {"de", 0x29, false, false, false, true, 0, "dead circumflex on de"},
        {"us", 0x29, false, false, false, true, u'`', "the same key on us"},
        {"us", 0x1E, false, true, false, true, 0x01, "Control+A gives the control character"},
        {"us", 0x1C, false, false, false, true, u'\r', "Return"},
        {"us", 0x0E, false, false, false, true, u'\b', "Backspace"},
        {"us", 0x4F, false, false, false, true, u'1', "numpad 1 with Num Lock"},
        {"us", 0x4F, false, false, false, false, 0, "numpad 1 without Num Lock is End"},
        {"us", 0xE053, false, false, false, true, 0, "Delete types nothing"},
        {"us", 0xE048, false, false, false, true, 0, "Up"},
        {"us", 0x3B, false, false, false, true, 0, "F1"},
        {"us", 0x2A, false, false, false, true, 0, "left Shift"},
        {"us", 0, false, false, false, true, 0, "no scan code"},
        {"us", 0xE0FF, false, false, false, true, 0, "extended code without key"},
        {"us", -5, false, false, false, true, 0, "negative"},
    };
    for (const TranslateCase& c : cases) {
        // The layout is process-wide and the rows switch between two of them, so it is set for
        // each row. If it cannot be loaded the test stops, since the row would be checked against
        // the wrong layout.
        ASSERT_TRUE(os::SetKeyboardLayout(c.layout)) << c.layout;
        // The casts to int make a failure print the codes as numbers.
        EXPECT_EQ(int(os::TranslateKey(c.scan, c.shift, c.control, c.alt, c.numLock)), int(c.expected))
            << c.what;
    }
}

TEST(TranslateKey, UnknownLayoutKeepsTheCurrentOne) {
    ASSERT_TRUE(os::SetKeyboardLayout("de"));
    EXPECT_FALSE(os::SetKeyboardLayout("no-such-layout"));
    // Scan code 0x15 tells the layouts apart: it gives 'z' on de and 'y' on us.
    EXPECT_EQ(os::TranslateKey(0x15, false, false, false, true), u'z') << "still de";
    // A variant follows the layout name after a colon. Scan code 0x29, which gives 0 on plain de,
    // now gives its character directly.
    EXPECT_TRUE(os::SetKeyboardLayout("de:nodeadkeys"));
    EXPECT_EQ(os::TranslateKey(0x29, false, false, false, true), u'^') << "the variant has no dead keys";
    EXPECT_TRUE(os::SetKeyboardLayout("us"));
}
