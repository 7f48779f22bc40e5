// The edition choice: what it shows for each purpose, the main menu's look while it
// stands, which menu each edition leads to, and Back and Escape to the main menu.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "menufixtures.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the edition choice through the fixture's own main menu, game and console, and judges the
// result by menu state and by the picture paths written to the console. A typical test sets an
// edition, calls OpenFor with a purpose number, runs frames until the panels have slid in, clicks
// or goes back, and runs frames again until they have slid out. The active edition, the list of
// opened menus, the pending mission and the console text outlive a single round, so the loops
// reset what their next check depends on.
class SelectVersionTest : public menufixture::MenuWalkTest {};

// HasLine looks for part of a line. The closing quote kept in the search text pins the end of the
// path, so "sm_mainmenu-frame.dds'" cannot be satisfied by the "-choice_2014" frame.
TEST_F(SelectVersionTest, OpeningShowsTheCaptionOfThePurposeOverTheMainMenuInTheChoiceLook) {
    struct Case {
        int purpose;
        const char16_t* caption;
    };
    // Purpose 7 has no caption of its own: the menu still opens and keeps the number, but the
    // label's text id is empty.
    const Case cases[] = {{0, u"ID_STATIC_CAMPAIGN"},
                          {1, u"ID_STATIC_MULTIPLAYER"},
                          {2, u"ID_STATIC_FREEPLAY"},
                          {3, u"ID_ACHIEVEMENTS"},
                          {7, u""}};
    for (const Case& c : cases) {
        CSw3MainMenu::SelectEdition2012(); // the choice looks like 2014 whatever is on
        // Selecting 2012 may write picture lines too, so the console is emptied to make sure the
        // matches below come from OpenFor.
        GetConsole()->Clear();
        selection().OpenFor(c.purpose);
        ASSERT_TRUE(selection().IsAttached()) << c.purpose;
        EXPECT_TRUE(selection().IsShown());
        EXPECT_EQ(selection().GetPurpose(), c.purpose);
        // The cast gives null both for a missing element and for one of another type, so the
        // assert below covers either before the label is used.
        auto* label = dynamic_cast<UIStaticText*>(selection().FindById("btnSV_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetTextId(), BLWString(c.caption)) << c.purpose;
        for (const char* image : {"bg_2014.dds'", "sm_mainmenu-frame_2014.dds'",
                                  "sm_menubtn-frame01-04_2014'", "sm_mainmenu-frame-choice_2014.dds'"})
            EXPECT_TRUE(HasLine(std::string("base:gui/MainMenu/") + image)) << image;
        // The linked pairs: hovering the icon lights the button.
        auto* icon = dynamic_cast<UIDualButton*>(ButtonOf(selection(), "btnSV_sw2013_icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetPartner(), ButtonOf(selection(), "btnSV_sw2013"));
        // Closing: the main menu takes the active edition's look again and the purpose goes.
        GetConsole()->Clear();
        // The round began in 2012, so closing must bring back bg_2012 and the frame without a
        // year, which differ from the 2014 pictures checked above.
        selection().Close();
        EXPECT_FALSE(selection().IsAttached());
        EXPECT_FALSE(selection().IsShown());
        EXPECT_EQ(selection().GetPurpose(), -1);
        EXPECT_TRUE(HasLine("base:gui/MainMenu/bg_2012.dds'"));
        EXPECT_TRUE(HasLine("base:gui/MainMenu/sm_mainmenu-frame.dds'"));
    }
}

// Two broken layouts in turn: text that cannot be loaded, where the menu never attaches, then a
// layout that attaches but lacks the upper panel. The main menu's look changes even in the first
// case, so it does not depend on the choice having loaded.
TEST_F(SelectVersionTest, WithoutItsLayoutTheMainMenuStillWearsTheChoiceLook) {
    Write(menufixture::kSelectionFile, std::string("not a layout"));
    GetConsole()->Clear();
    selection().OpenFor(0);
    EXPECT_FALSE(selection().IsAttached());
    EXPECT_FALSE(selection().IsShown());
    EXPECT_TRUE(HasLine("sm_mainmenu-frame-choice_2014.dds'"));
    EXPECT_TRUE(HasLine("bg_2014.dds'"));
    EXPECT_TRUE(selection().IsSliding()) << "no panels: never at rest";

    // Without the upper panel the purpose is not taken and Back never runs.
    Write(menufixture::kSelectionFile, menufixture::SelectionLayout(false));
    selection().OpenFor(2);
    ASSERT_TRUE(selection().IsAttached());
    EXPECT_FALSE(selection().IsShown());
    EXPECT_EQ(selection().GetPurpose(), -1);
    // Had Back started a slide-out, the menu would be busy here.
    selection().OnBack();
    EXPECT_FALSE(selection().IsBusy());
}

TEST_F(SelectVersionTest, OpeningPausesARunningMissionWithoutItsSounds) {
    mission = std::make_unique<EMission>();
    ASSERT_EQ(Game::GetMission(), mission.get());
    ASSERT_FALSE(game->IsPaused());
    selection().OpenFor(0);
    EXPECT_TRUE(game->IsPaused());
    selection().Close();
    // Clears any pause left from the first opening. Otherwise the last check could see that old
    // pause and not the effect of opening without a mission.
    game->Resume();
    mission.reset();
    selection().OpenFor(0);
    EXPECT_FALSE(game->IsPaused()) << "no mission, nothing to pause";
}

// With purpose 0 the outcome depends on progress: without results the edition's first mission is
// set pending (21, 16 or 1) and the main menu goes; with a result the edition's campaign menu
// opens and nothing is pending.
TEST_F(SelectVersionTest, EachEditionLeadsToTheMenuOfThePurpose) {
    struct Case {
        int purpose;
        const char* button;
        bool progress;
        // A pointer to one of the main menu's static edition checks, called after the click so
        // that it reads the state the click left.
        bool (*edition)();
        const char* opened;     // the menu asked for, or empty
        CSw3Dialog* campaign;   // the campaign menu that opens, or null
        int32_t pendingMission; // the mission the game starts next, 0 none
    };
    ECampaignProgress& p = *GetCampaignProgress();
    const Case cases[] = {
        {0, "btnSV_sw2014", false, CSw3MainMenu::IsEdition2014, "", nullptr, 21},
        {0, "btnSV_sw2013_icon", false, CSw3MainMenu::IsEdition2013, "", nullptr, 16},
        {0, "btnSV_za2012", false, CSw3MainMenu::IsEdition2012, "", nullptr, 1},
        {0, "btnSV_sw2014", true, CSw3MainMenu::IsEdition2014, "CSw3CampaignMenu2014",
         &CSw3CampaignMenu2014::Instance(), 0},
        {0, "btnSV_sw2013", true, CSw3MainMenu::IsEdition2013, "CSw3CampaignMenu2013",
         &CSw3CampaignMenu2013::Instance(), 0},
        {0, "btnSV_za2012_icon", true, CSw3MainMenu::IsEdition2012, "CSw3CampaignMenuGildra",
         &CSw3CampaignMenuGildra::Instance(), 0},
        {1, "btnSV_sw2013", false, CSw3MainMenu::IsEdition2013, "CSw3Matchmaking", nullptr, 0},
        // The freeplay menu is picked by the edition just set.
        {2, "btnSV_sw2013", false, CSw3MainMenu::IsEdition2013, "CSw3FreeplayMenu2013", nullptr, 0},
        {2, "btnSV_za2012_icon", false, CSw3MainMenu::IsEdition2012, "CSw3FreeplayMenu", nullptr, 0},
        {3, "btnSV_za2012", false, CSw3MainMenu::IsEdition2012, "CSw3AchievementsMenu", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " purpose " + std::to_string(c.purpose));
        p.ClearResults();
        p.SetTutorialDone(false);
        // One result is enough for all three editions. Mission 1 is the one the 2012 choice
        // starts, yet the 2013 and 2014 rows with progress also get their campaign menu.
        if (c.progress) p.SetMissionResult(1, 80.0f, 0);
        // Without this reset, the 21 left by the first row could be read as the outcome of a later
        // one.
        game->SetPendingCampaignMission(0, false);
        CSw3MainMenu::ClearOpenedMenus();
        // Starting from 2014 means that in the 2012 and 2013 rows the edition can only have
        // changed through the click.
        CSw3MainMenu::SelectEdition2014();
        // A row that starts a mission takes the main menu down, so the next row has to open it
        // again.
        if (!mainMenu->IsAttached()) mainMenu->Open();
        selection().OpenFor(c.purpose);
        Frames(60);
        Click(ButtonOf(selection(), c.button));
        EXPECT_TRUE(c.edition()) << "the edition is set at the click";
        EXPECT_TRUE(selection().IsBusy());
        EXPECT_TRUE(CSw3MainMenu::GetOpenedMenus().empty()) << "nothing before the slide-out";
        Frames(60);
        EXPECT_FALSE(selection().IsAttached());
        EXPECT_FALSE(selection().IsBusy());
        // The field is never null; an empty string marks rows that ask for no menu, so its first
        // character decides.
        if (*c.opened) {
            // Compares the whole list, so a second menu opened by the same click would fail too.
            EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(CSw3MainMenu::GetOpenedMenus().empty());
        }
        if (c.campaign) {
            EXPECT_TRUE(c.campaign->IsAttached());
            // The campaign menus are shared instances; one left open would still be attached in
            // the following rows.
            c.campaign->Close();
        }
        EXPECT_EQ(game->GetPendingCampaignMission(), c.pendingMission);
        if (c.pendingMission) {
            EXPECT_FALSE(mainMenu->IsAttached()) << "a mission starts: the menus go";
        }
    }
}

TEST_F(SelectVersionTest, BackAndEscapeReturnToTheMainMenuOnceThePanelsHaveSlidOut) {
    for (bool escape : {false, true}) {
        CSw3MainMenu::SelectEdition2013();
        selection().OpenFor(2);
        selection().OnBack(); // still sliding in: nothing
        EXPECT_FALSE(selection().IsBusy());
        Frames(60);
        GetConsole()->Clear();
        if (escape)
            mainMenu->OnBack(); // the main menu is out: Escape is passed on
        else
            Click(ButtonOf(selection(), "btnSV_back_icon"));
        ASSERT_TRUE(selection().IsBusy());
        Click(ButtonOf(selection(), "btnSV_sw2014")); // refused during the slide-out
        EXPECT_TRUE(CSw3MainMenu::IsEdition2013());
        // Long enough for two movements in a row: the choice's panels slide out, then the main
        // menu slides in and reaches kIn.
        Frames(150);
        EXPECT_FALSE(selection().IsAttached());
        EXPECT_EQ(selection().GetPurpose(), -1);
        EXPECT_TRUE(CSw3MainMenu::GetOpenedMenus().empty());
        EXPECT_TRUE(HasLine("base:gui/MainMenu/bg_2013.dds'")) << "the active edition's look again";
        EXPECT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kIn) << "slid in again";
        // Puts the main menu back outside for the Escape round, which relies on its OnBack being
        // handed to the choice.
        mainMenu->SetSlidOut();
    }
}

TEST_F(SelectVersionTest, PanelsAndPairsFollowTheUpperPanelByTheirDelays) {
    struct Row {
        const char* id;
        float delay;
    };
    // The upper panel moves first; the others start at 250 and follow 40 apart, with the same
    // delays in both directions.
    const Row rows[] = {{"SliderTopLeft_SelectVersion", 0},
                        {"btnSV_za2012", 250},
                        {"btnSV_sw2013", 290},
                        {"btnSV_sw2014", 330},
                        {"SliderDownLeft_SelectVersion", 370},
                        {"btnSV_back", 410}};
    std::vector<const char*> ids;
    for (const Row& r : rows) ids.push_back(r.id);
    // The order matters: the slide-out is measured from the position the slide-in reached.
    for (bool out : {false, true}) {
        if (out)
            selection().SlideOut();
        else
            selection().OpenFor(0);
        const auto first = FirstChanges(selection(), ids);
        for (const Row& r : rows) {
            // An id that never moved has no entry, and at() would throw for it, so its presence is
            // asserted first.
            ASSERT_TRUE(first.count(r.id)) << r.id << (out ? " out" : " in");
            EXPECT_GT(first.at(r.id), r.delay) << r.id << (out ? " out" : " in");
            // The first change must come after the delay and at most 10 later: btnSV_sw2013, with
            // 290, has to move above 290 and by 300.
            EXPECT_LE(first.at(r.id), r.delay + 10.0f) << r.id << (out ? " out" : " in");
        }
    }
    // At rest outside, another slide-out moves nothing.
    selection().SlideOut();
    // An empty result means that not even the upper panel moved, although its delay is 0.
    EXPECT_TRUE(FirstChanges(selection(), ids, 200.0f).empty());
}

TEST_F(SelectVersionTest, ANewPlayerWithoutTheEditionsFirstMissionGetsItsMenu) {
    // With the mission data present, the same click by a player without results sets mission 16
    // pending, as in the table above. Here there is nothing to start, so the pending mission stays
    // 0 and the campaign menu opens instead.
    GetCampaignProgress()->ClearMissions(); // campaign data without any 2013 mission
    selection().OpenFor(CSw3MainMenu::kPurposeCampaign);
    Frames(60);
    Click(ButtonOf(selection(), "btnSV_sw2013"));
    Frames(60);
    EXPECT_FALSE(selection().IsAttached());
    EXPECT_EQ(game->GetPendingCampaignMission(), 0);
    EXPECT_TRUE(CSw3CampaignMenu2013::Instance().IsAttached()) << "somewhere to go back from";
}

TEST_F(SelectVersionTest, EscapeWithNothingInFrontOfTheSlidOutMainMenuSlidesItIn) {
    ASSERT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kOut);
    ASSERT_FALSE(selection().IsAttached());
    mainMenu->OnBack();
    // No frames run after OnBack, so the state is still kSlidingIn and not yet kIn.
    EXPECT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kSlidingIn);
}

TEST_F(SelectVersionTest, ClosingWithNoEditionOnLeavesTheMainMenusLookAlone) {
    CSw3MainMenu::SelectEdition2012();
    // Selecting 2012 first makes it the active edition, so switching its variable off directly
    // leaves none on.
    GetVariableManager()->Find("za2012_mode_active")->SetBool(false);
    selection().OpenFor(0);
    // Must come after OpenFor, whose own bg_2014 line would match the "bg_" prefix searched for
    // below.
    GetConsole()->Clear();
    selection().Close();
    EXPECT_FALSE(HasLine("base:gui/MainMenu/bg_")) << "no edition: no pictures set";
    EXPECT_FALSE(selection().IsShown());
}

} // namespace
