// The honours screen: reached from the edition choice, it shows the chosen edition's
// honours the player holds and hides the others, scrolls the first edition's list, and
// Back or Escape lead back to the edition choice for the honours.

#include "GUI/menus/CSw3AchievementsMenu.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/mission/EAchievements.h"
#include "menufixtures.h"
#include "ui/core/UISelectable.h"

#include <string>

namespace {

// The screen's panels and buttons, the three edition groups with every badge, and the
// scrolled list taller than its window (three pages of 486, the last short).
std::string AchievementsLayout() {
    using menufixture::Pair;
    std::string xml =
        "<dialog id=\"Honours\" version=\"1\"><Box id=\"AchievementsMenu\" width=\"1000\" "
        "height=\"744\"><Box id=\"AchievementsSliderLeft\" x=\"34\" y=\"420\" width=\"336\" "
        "height=\"100\">" +
        Pair("btnAchievementsBack") + Pair("btnAchievementsBack2") +
        "<StaticBitmap id=\"AchievementsBmpSliderDownLeft\" image=\"base:gui/px.dds\"/></Box>"
        "<Box id=\"AchievementsSliderRight\" x=\"420\" y=\"120\" width=\"560\" height=\"560\">" +
        Pair("btnScrollUp") + Pair("btnScrollDown") +
        "<Box id=\"AchievementsVisibleBox\" width=\"440\" height=\"460\"><Box "
        "id=\"AchievementsInside\" width=\"460\" height=\"1500\">";
    // The ranges join without a gap, so the layout holds badges 1 to 46. Badge n goes with
    // mRecords[n - 1] in the tests below: record 35 is badge 36, the sixth of the 31 to 38 group.
    const struct {
        const char* id;
        int first, last;
    } groups[] = {{"za2012Achievments", 1, 30}, {"sw2013Achievments", 31, 38}, {"sw2014Achievments", 39, 46}};
    // Each edition gets its own box inside AchievementsInside, so hiding one box takes its whole
    // range of badges off the screen. The badge ids carry the plain number, Achievement_1, without
    // the padding the tooltips use.
    for (const auto& g : groups) {
        xml += std::string("<Box id=\"") + g.id + "\" width=\"460\" height=\"1500\">";
        for (int n = g.first; n <= g.last; ++n)
            xml += "<Button id=\"Achievement_" + std::to_string(n) +
                   "\" width=\"80\" height=\"80\"><normal image=\"base:gui/px.dds\"/></Button>";
        xml += "</Box>";
    }
    return xml + "</Box></Box><StaticText id=\"textAchievementsNone\" font=\"base:Fonts/t\" width=\"300\" "
                 "height=\"20\"/><StaticBitmap id=\"AchievementsFrame\" "
                 "image=\"base:gui/px.dds\"/></Box></Box></dialog>";
}

// The honour records and the menu are shared objects reached through GetAchievements() and
// Instance(), so they outlive each test. The fixture clears the records both before and after a
// test, and a test only has to mark the honours it wants held.
class AchievementsMenuTest : public menufixture::MenuWalkTest {
protected:
    void SetUp() override {
        MenuWalkTest::SetUp();
        Write("gui/MainMenu/Achievements/achievements.xml", AchievementsLayout());
        for (EAchievementRecord& record : GetAchievements()->mRecords) record.mAchieved = false;
    }
    void TearDown() override {
        // A test may end with the screen still open. It has to be closed before the base fixture
        // takes down what the menu stands on.
        if (menu().IsAttached()) menu().Close();
        for (EAchievementRecord& record : GetAchievements()->mRecords) record.mAchieved = false;
        MenuWalkTest::TearDown();
    }
    static CSw3AchievementsMenu& menu() { return CSw3AchievementsMenu::Instance(); }
    // The edition choice for the honours, and the edition's button clicked once it stands.
    void ChooseEdition(const char* button) {
        selection().OpenFor(CSw3MainMenu::kPurposeAchievements);
        Frames(60);
        Click(ButtonOf(selection(), button));
        Frames(60);
    }
    // A badge that cannot be found reads as not shown. A test that needs the badge to exist has to
    // check GetBadge itself, as the edition test does.
    bool Shown(int number) {
        UIElement* badge = menu().GetBadge(number);
        return badge && !badge->IsHidden();
    }
};

// One honour is held in each edition's range for the whole test, so every pass runs with two
// honours held that belong to the other editions.
TEST_F(AchievementsMenuTest, EachEditionShowsItsOwnHonoursHeldAndHidesTheRest) {
    GetAchievements()->mRecords[0].mAchieved = true;  // the first edition's first
    GetAchievements()->mRecords[35].mAchieved = true; // 36: a hundred incidents in free play
    GetAchievements()->mRecords[42].mAchieved = true; // 43: the 2014 edition's
    // The field held is the number of the one badge expected to show, not a count. The last row
    // goes through btnSV_sw2014_icon, while a later test takes btnSV_sw2014, so both buttons are
    // covered.
    struct Case {
        const char* button;
        const char* group;
        int first, last;
        bool scrolls;
        int held;
    } cases[] = {{"btnSV_za2012", "za2012Achievments", 1, 30, true, 1},
                 {"btnSV_sw2013", "sw2013Achievments", 31, 38, false, 36},
                 {"btnSV_sw2014_icon", "sw2014Achievments", 39, 46, false, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ChooseEdition(c.button);
        ASSERT_TRUE(menu().IsAttached()) << "the honours have their screen";
        EXPECT_FALSE(selection().IsAttached());
        for (const char* group : {"za2012Achievments", "sw2013Achievments", "sw2014Achievments"}) {
            auto* element = dynamic_cast<UIElement*>(menu().FindById(group));
            ASSERT_NE(element, nullptr);
            // The group must be hidden exactly when it is not the chosen one: for the 2013 row,
            // sw2013Achievments shows and the other two are hidden.
            EXPECT_EQ(element->IsHidden(), std::string(group) != c.group) << group;
        }
        for (const char* arrow : {"btnScrollUp", "btnScrollDown"})
            EXPECT_EQ(ButtonOf(menu(), arrow)->IsHidden(), !c.scrolls) << arrow;
        for (int n = c.first; n <= c.last; ++n) {
            // With 31 to 38 and 36 held, this asks for seven hidden badges and one shown.
            EXPECT_EQ(Shown(n), n == c.held) << "honour " << n;
            auto* badge = dynamic_cast<UISelectable*>(menu().GetBadge(n));
            ASSERT_NE(badge, nullptr);
            char tooltip[32];
            // The number is padded to two digits, so badge 1 gives tooltip_achievement_01 and
            // badge 36 gives tooltip_achievement_36. That is 22 characters and the terminator,
            // which fit in the 32.
            std::snprintf(tooltip, sizeof tooltip, "tooltip_achievement_%02d", n);
            EXPECT_EQ(badge->GetTooltip(), BLWString(tooltip));
        }
        ASSERT_NE(menu().GetNoneText(), nullptr);
        EXPECT_TRUE(menu().GetNoneText()->IsHidden()) << "one of them is held";
        // The next pass has to open the menu afresh for another edition, so it is closed here.
        menu().Close();
    }
}

TEST_F(AchievementsMenuTest, AnEditionWithoutHonoursHeldSaysSo) {
    // An honour is held, but in another edition. The text must therefore depend on the chosen
    // edition's range and not on whether any record at all is achieved.
    GetAchievements()->mRecords[0].mAchieved = true; // the first edition's, not the 2014 one's
    ChooseEdition("btnSV_sw2014");
    ASSERT_TRUE(menu().IsAttached());
    for (int n = 39; n <= 46; ++n) EXPECT_FALSE(Shown(n)) << n;
    ASSERT_NE(menu().GetNoneText(), nullptr);
    EXPECT_FALSE(menu().GetNoneText()->IsHidden());
}

TEST_F(AchievementsMenuTest, AnHonourEarnedMeanwhileShowsAtTheNextOpening) {
    ChooseEdition("btnSV_sw2013");
    ASSERT_TRUE(menu().IsAttached());
    EXPECT_FALSE(Shown(36));
    GetAchievements()->mRecords[35].mAchieved = true;
    EXPECT_FALSE(Shown(36)) << "read at the opening";
    // Only a new opening reads the records again, so the change made while the menu stood open
    // appears after this close and the second choice.
    menu().Close();
    ChooseEdition("btnSV_sw2013");
    EXPECT_TRUE(Shown(36));
}

TEST_F(AchievementsMenuTest, TheFirstEditionsListScrollsPageByPageWithinItsLength) {
    ChooseEdition("btnSV_za2012");
    ASSERT_TRUE(menu().IsAttached());
    UIElement* list = menu().GetList();
    ASSERT_NE(list, nullptr);
    // 1500 high in a 460 window: two pages down, then no further.
    const float expected[] = {-486.0f, -972.0f, -972.0f};
    // Each click moves the list up by 486, so y runs from 0 to -486 and -972. The third click must
    // leave it at -972.
    for (float y : expected) {
        Click(ButtonOf(menu(), "btnScrollDown"), 0);
        EXPECT_FLOAT_EQ(list->GetTransform().y, y);
    }
    // The way back starts from -972 and takes the same steps. The third click finds the list at 0
    // and must not push it below the top of the window.
    for (float y : {-486.0f, 0.0f, 0.0f}) {
        Click(ButtonOf(menu(), "btnScrollUp"), 0);
        EXPECT_FLOAT_EQ(list->GetTransform().y, y);
    }
}

TEST_F(AchievementsMenuTest, BackAndEscapeSlideOutAndReturnToTheEditionChoice) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Back");
        // Starting from the 2012 edition gives the IsEdition2014 check at the end its meaning:
        // leaving the screen has to switch the edition back.
        CSw3MainMenu::SelectEdition2012();
        ChooseEdition("btnSV_za2012");
        ASSERT_TRUE(menu().IsAttached());
        if (escape)
            EXPECT_TRUE(MenuEscape::OnSwitchMenu());
        else
            Click(ButtonOf(menu(), "btnAchievementsBack2"), 0);
        // Leaving takes two stages: the menu is marked as closing at once but stays attached until
        // its panels are out. The edition choice is checked only after the frames that follow.
        EXPECT_TRUE(menu().IsClosing());
        EXPECT_TRUE(menu().IsAttached()) << "the panels slide out first";
        Frames(90);
        EXPECT_FALSE(menu().IsAttached());
        ASSERT_TRUE(selection().IsAttached());
        // The edition choice serves several purposes, so being open is not enough. It must come
        // back for the honours and not for the campaign.
        EXPECT_EQ(selection().GetPurpose(), CSw3MainMenu::kPurposeAchievements);
        EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
        selection().Close();
        Frames(10);
    }
}

} // namespace
