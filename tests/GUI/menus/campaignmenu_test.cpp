// The three campaign menus, one table over them where they agree: the missions they
// list, Continue and New campaign, starting a mission through the game's next frame,
// Highscores, Load and save, Back, and the 2012 edition's second list.

#include "GUI/Sw3MissionList.h"
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/GameVariables.h"
#include "menufixtures.h"
#include "re_dodeziz/variable.h"

namespace {

// The tests answer questions by clicking btnOk and btnCancel, so these ids must stay as they are
// here.
const char* kNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<StaticText id=\"textHeader\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" height=\"30\"/>"
    "</Box></dialog>";

// The menu is held as a function, so its instance is fetched when a test uses it and not while the
// static table is being built. The function also serves as the edition's identity: tests compare
// e.menu with Gildra or M2013 to pick out what differs.
struct Edition {
    const char* name;
    CSw3CampaignMenu& (*menu)();
    void (*select)();
    // The first mission of the edition's list and how many its series has.
    int32_t first, count;
};

CSw3CampaignMenu& Gildra() {
    return CSw3CampaignMenuGildra::Instance();
}
CSw3CampaignMenu& M2013() {
    return CSw3CampaignMenu2013::Instance();
}
CSw3CampaignMenu& M2014() {
    return CSw3CampaignMenu2014::Instance();
}

// The series cover missions 1 to 12, 16 to 19 and 21 to 24. Missions 13 and 14, used further down,
// belong to the 2012 edition's second list and are not part of its count.
const Edition kEditions[] = {
    {"2012", Gildra, CSw3MainMenu::SelectEdition2012, 1, 12},
    {"2013", M2013, CSw3MainMenu::SelectEdition2013, 16, 4},
    {"2014", M2014, CSw3MainMenu::SelectEdition2014, 21, 4},
};

// The three menus, the notice and the highscore view are single instances that live on from test
// to test. Anything a test leaves open or recorded in them has to be undone here or by the test
// itself.
class CampaignMenuTest : public menufixture::MenuWalkTest {
protected:
    void SetUp() override {
        MenuWalkTest::SetUp();
        Write("gui/MainMenu/Notice.xml", std::string(kNoticeLayout));
        Write("gui/MainMenu/Campaign/campaignhighscore.xml",
              std::string(
                  "<dialog id=\"H\" version=\"1\"><Box id=\"campaignhighscore\" width=\"900\" "
                  "height=\"600\"><DualButton id=\"campaignHighScoreBack\" width=\"200\" height=\"40\"/>"
                  "<DualButton id=\"campaignHighScoreBack2\" width=\"40\" height=\"40\"/>"
                  "<Box id=\"CampaignHighScoreSliderDownLeft\" width=\"300\" height=\"200\"/>"
                  "<Box id=\"CampaignHighScoreRight\" width=\"500\" height=\"500\"/></Box></dialog>"));
        // The view keeps a list of the missions it was opened for, which would otherwise carry
        // over from an earlier test.
        CSw3CampaignHighscoreMenu::Instance().ClearOpened();
    }
    void TearDown() override {
        CSw3Notice& notice = CSw3Notice::Instance();
        // Some tests end with a question still on the screen, such as the one that clicks the main
        // menu's quit button. It is dismissed before the base fixture takes down the menus.
        if (notice.IsAttached()) notice.Dismiss();
        MenuWalkTest::TearDown();
    }
    static ECampaignProgress& Progress() { return *GetCampaignProgress(); }
    // Results for the first n missions of the edition's series.
    static void Played(const Edition& e, int n) {
        // The missions are counted from the edition's first one: two played in the 2013 edition
        // gives results to 16 and 17. The efficiency of 90 only has to be zero or more to count as
        // a result.
        for (int i = 0; i < n; ++i) Progress().SetMissionResult(e.first + i, 90.0f, 0);
    }
    CSw3CampaignMenu& Open(const Edition& e) {
        CSw3CampaignMenu& menu = e.menu();
        // A menu that is already attached is left as it is, so its list is not read again. A test
        // that changes the progress has to close the menu first to see the change.
        if (!menu.IsAttached()) menu.Open();
        Frames(90); // slid in
        return menu;
    }
    UIGeneralButton* Button(CSw3CampaignMenu& menu, const char* id) { return ButtonOf(menu, id); }
    void Select(CSw3CampaignMenu& menu, int position) {
        // The frame after the choice lets the menu react to it: Start mission and Highscores are
        // expected to be on only after this call.
        menu.GetList()->SetSelected(position);
        Frames(1);
    }
    // Frames until the pending action has run.
    void Finish() { Frames(90); }
};

// The use count is always compared with the one taken just before opening, so the test does not
// depend on who else holds the backdrop.
TEST_F(CampaignMenuTest, BuildingLinksThePairsTakesTheBackdropAndHidesTheSecondListsReturn) {
    auto* backdrop = new CSw3MenuBackdrop();
    // The menus reach the backdrop through this shared pointer, so it must be set before the first
    // one opens.
    SW3Interface::MenuBackdrop = backdrop;
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(backdrop, nullptr);
        const int held = backdrop->GetUseCount();
        CSw3CampaignMenu& menu = Open(e);
        ASSERT_TRUE(menu.IsAttached());
        for (const char* id : {"campaignBack", "continuecampaign", "newcampaign", "startmission",
                               "loadsavegame", "highscores"}) {
            auto* first = dynamic_cast<UIDualButton*>(Button(menu, id));
            ASSERT_NE(first, nullptr) << id;
            // Each button comes in two halves whose ids differ by a trailing 2, and the first half
            // must know the second: campaignBack has campaignBack2 as its partner.
            EXPECT_EQ(first->GetPartner(), Button(menu, (std::string(id) + "2").c_str())) << id;
        }
        // Only this edition has a second list. It opens on the normal missions, so the button to
        // the special ones is offered and the one leading back is hidden.
        if (e.menu == Gildra) {
            EXPECT_TRUE(Button(menu, "campaignnormalmissions")->IsHidden());
            EXPECT_TRUE(Button(menu, "campaignnormalmissions2")->IsHidden());
            EXPECT_FALSE(Button(menu, "campaigngildramissions")->IsHidden());
        }
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->GetUseCount(), held + 1);
        menu.Close();
        EXPECT_EQ(backdrop->GetUseCount(), held) << "given back on closing";
    }
    // The shared pointer is cleared before the element is destroyed, so no menu can reach a
    // destroyed backdrop through it. The qualified Close below runs UIDialog's own version without
    // virtual dispatch.
    SW3Interface::MenuBackdrop = nullptr;
    if (backdrop->IsAttached()) backdrop->UIDialog::Close();
    manager->DestroyElement(backdrop);
}

// A menu that cannot find an element it needs must refuse to open and write one console line with
// its own name and the element's id. The cases take a linked second half, the list, a button of
// the second list, a panel and the outer box.
TEST_F(CampaignMenuTest, AMissingElementIsNamedAndTheMenuStaysClosed) {
    struct Case {
        CSw3CampaignMenu& (*menu)();
        const char* without;
        const char* line;
    };
    const Case cases[] = {
        {M2013, "campaignBack2", "?CSw3CampaignMenu2013: missing element 'campaignBack2'"},
        {M2014, "listMissions", "?CSw3CampaignMenu2014: missing element 'listMissions'"},
        {Gildra, "campaignnormalmissions",
         "?CSw3CampaignMenuGildra: missing element 'campaignnormalmissions'"},
        {Gildra, "CampaignMissionselect", "?CSw3CampaignMenuGildra: missing element 'CampaignMissionselect'"},
        {M2013, "campaignmenu", "?CSw3CampaignMenu2013: missing element 'campaignmenu'"},
    };
    for (const Case& c : cases) {
        // All three files get the same layout, so whichever menu the case opens reads the one with
        // the element left out.
        for (const char* file : {"campaignmenuGL.xml", "campaignmenu2013.xml", "campaignmenu2014.xml"})
            Write(std::string("gui/MainMenu/Campaign/") + file, menufixture::CampaignLayout(c.without));
        // Clearing the console makes sure the line found below comes from this opening and not
        // from an earlier case.
        GetConsole()->Clear();
        c.menu().Open();
        EXPECT_FALSE(c.menu().IsAttached()) << c.without;
        EXPECT_TRUE(HasLine(c.line)) << c.line;
    }
    // The 2013 and 2014 menus have no second list to miss.
    for (const char* file : {"campaignmenu2013.xml", "campaignmenu2014.xml"})
        Write(std::string("gui/MainMenu/Campaign/") + file,
              menufixture::CampaignLayout("campaigngildramissions"));
    // The element left out now is one that only the 2012 edition's menu needs. This menu failed to
    // open twice in the cases above, and it must open now that its layout is complete, so a failed
    // opening may not leave it stuck.
    M2013().Open();
    EXPECT_TRUE(M2013().IsAttached());
}

// The list shows the played missions and the next one, but never runs past the series: none played
// lists 1, two played list 3, and four played out of four list 4.
TEST_F(CampaignMenuTest, ThePlayedMissionsAndTheNextOneAreListedAndContinueFollowsProgress) {
    struct Case {
        int played;
        int listed;
        bool continueOn;
    };
    for (const Edition& e : kEditions) {
        // A played normal campaign mission is what counts as progress; the 2013 and 2014
        // lists need one besides their own results for Continue.
        const Case cases[] = {{0, 1, false}, {2, 3, true}, {e.count, e.count, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + " played " + std::to_string(c.played));
            // Results of the edition before and of the previous case would lengthen the list, so
            // each case starts from none.
            Progress().ClearResults();
            Played(e, c.played);
            if (c.played && e.menu != Gildra) Progress().SetMissionResult(1, 50.0f, 0);
            CSw3CampaignMenu& menu = Open(e);
            ASSERT_EQ(menu.GetList()->GetItemCount(), c.listed);
            // The last listed mission is an index and not a position. In the 2013 edition with two
            // played, 16 + 3 - 1 gives 18.
            EXPECT_EQ(menu.GetLastListed(), e.first + c.listed - 1);
            EXPECT_EQ(!Button(menu, "continuecampaign")->IsDisabled(), c.continueOn);
            EXPECT_EQ(!Button(menu, "continuecampaign2")->IsDisabled(), c.continueOn);
            if (e.menu == Gildra) {
                // In the 2012 edition New campaign blinks as long as nothing has been played, to
                // lead a new player to it. The other two menus do not blink.
                EXPECT_EQ(Button(menu, "newcampaign")->IsBlinking(), c.played == 0);
                EXPECT_EQ(Button(menu, "newcampaign2")->IsBlinking(), c.played == 0);
            } else {
                EXPECT_FALSE(Button(menu, "newcampaign")->IsBlinking());
            }
            // Start mission and Highscores wait for a choice.
            EXPECT_TRUE(Button(menu, "startmission")->IsDisabled());
            EXPECT_TRUE(Button(menu, "highscores")->IsDisabled());
            Select(menu, 0);
            EXPECT_FALSE(Button(menu, "startmission")->IsDisabled());
            EXPECT_FALSE(Button(menu, "highscores")->IsDisabled());
            // The list is filled when the menu opens, so the next case needs a closed menu to see
            // its own results.
            menu.Close();
        }
    }
    // The first mission alone: Continue stays off even with progress (index 1 is not > 1).
    Progress().ClearResults();
    // A finished tutorial counts as progress without giving any mission a result, so the list
    // still holds mission 1 alone.
    Progress().SetTutorialDone(true);
    CSw3CampaignMenu& menu = Open(kEditions[0]);
    EXPECT_EQ(menu.GetLastListed(), 1);
    EXPECT_TRUE(Button(menu, "continuecampaign")->IsDisabled());
}

// Starting goes through two stages. The menu closes and leaves the mission's index with the game,
// and the game launches it in its next FrameStep. The checks between the two stages keep the
// launch from moving into the menu.
TEST_F(CampaignMenuTest, StartMissionClosesTheMenusAndTheGamesNextFrameLaunchesIt) {
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.name);
        Progress().ClearResults();
        Progress().ClearLaunches();
        Played(e, 2);
        // Starting a mission closes the main menu too, so every pass after the first has to open
        // it again.
        if (!mainMenu->IsAttached()) mainMenu->Open();
        CSw3CampaignMenu& menu = Open(e);
        // Position 1 is the second mission of the series, for instance 17 in the 2013 edition. The
        // choice differs from the first mission, so a start that ignored the selection would be
        // noticed.
        Select(menu, 1);
        Click(Button(menu, "startmission2"));
        // The click only records what to do. The menu stays pending while its panels slide out and
        // acts when they are gone, and until then it takes no second choice.
        EXPECT_TRUE(menu.IsPending());
        Click(Button(menu, "campaignBack")); // refused while the first choice waits
        Finish();
        EXPECT_FALSE(menu.IsAttached());
        EXPECT_FALSE(mainMenu->IsAttached());
        EXPECT_FALSE(selection().IsAttached()) << "Back was refused";
        EXPECT_EQ(game->GetPendingCampaignMission(), e.first + 1);
        EXPECT_TRUE(Progress().GetLaunches().empty()) << "not before the game's frame";
        game->FrameStep(1.0f / 60.0f);
        ASSERT_EQ(Progress().GetLaunches().size(), 1u);
        EXPECT_EQ(Progress().GetLaunches()[0].index, e.first + 1);
        EXPECT_EQ(Progress().GetLaunches()[0].flag, 0);
        EXPECT_EQ(game->GetPendingCampaignMission(), 0) << "cleared once launched";
        // One more frame with nothing pending must not launch the mission a second time.
        game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(Progress().GetLaunches().size(), 1u);
    }
    game->Reset(); // the launched mission is the game's
}

// The row's button does not carry the mission by itself: the menu starts what the list has
// selected. The same click therefore does nothing at first and starts mission 16 once position 0
// is chosen.
TEST_F(CampaignMenuTest, ADoubleClickOnARowStartsItsMissionAndWithoutAChoiceNothing) {
    Played(kEditions[1], 1);
    CSw3CampaignMenu& menu = Open(kEditions[1]);
    UIBase* found = menu.GetList()->FindById("btnSelect");
    ASSERT_NE(found, nullptr);
    UIElement* select = found->AsElement();
    // The search starts at the list, so this makes sure that the button found sits directly in a
    // mission row and is not some other element with the same id.
    ASSERT_TRUE(dynamic_cast<UISw3MissionListElement*>(select->GetParent())) << "a row's own button";
    Click(select, 1);
    EXPECT_FALSE(menu.IsPending()) << "nothing chosen";
    Select(menu, 0);
    Click(select, 1);
    EXPECT_TRUE(menu.IsPending());
    Finish();
    EXPECT_EQ(game->GetPendingCampaignMission(), 16);
}

TEST_F(CampaignMenuTest, AFirstMissionOfTheSpecialSeriesMarksItStartedOnce) {
    Progress().SetGildraStarted(false);
    // The save count is compared with this starting value, because earlier saves are not reset
    // here.
    const int saves = Progress().GetSaveCount();
    CSw3CampaignMenu& menu = Gildra();
    // StartMission is called directly on the closed menu, so there is no slide to wait for and its
    // effects can be checked at once.
    menu.StartMission(Progress().FindMission(3), false);
    EXPECT_FALSE(Progress().IsGildraStarted()) << "a campaign mission is not one of the series";
    EXPECT_EQ(Progress().GetSaveCount(), saves);
    // Mission 13 belongs to the special series, so it sets the mark and saves once. Mission 14
    // finds the mark already set and must not save again, though it still becomes the pending
    // mission.
    menu.StartMission(Progress().FindMission(13), false);
    EXPECT_TRUE(Progress().IsGildraStarted());
    EXPECT_EQ(Progress().GetSaveCount(), saves + 1);
    menu.StartMission(Progress().FindMission(14), false);
    EXPECT_EQ(Progress().GetSaveCount(), saves + 1) << "already marked";
    EXPECT_EQ(game->GetPendingCampaignMission(), 14);
    // The mark is part of the shared progress, so it is taken back for the tests that follow.
    Progress().SetGildraStarted(false);
}

// The test ground is mission 0, the index the game's pending mission reads as none: its
// entry is still launched by the game's next frame, once; a pending mission set after it
// (none included) takes its place.
TEST_F(CampaignMenuTest, TheTestGroundsEntryIsLaunchedByTheNextFrame) {
    ECampaignMission ground;
    ground.name = BLWString(u"ID_00");
    ground.index = 0;
    ground.order = 100000;
    ground.specialMission = true;
    Progress().AddMission(ground);
    Progress().ClearLaunches();
    CSw3CampaignMenu& menu = Gildra();
    ASSERT_TRUE(menu.StartMission(Progress().FindMission(0), false));
    // The pending index alone cannot tell the test ground from no mission, since it reads 0 in
    // both cases. The separate flag carries the difference, and code that asks whether something
    // waits to be launched has to look at both.
    EXPECT_TRUE(game->IsSandboxPending());
    EXPECT_EQ(game->GetPendingCampaignMission(), 0);
    game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(Progress().GetLaunches().size(), 1u);
    EXPECT_EQ(Progress().GetLaunches()[0].index, 0);
    EXPECT_FALSE(game->IsSandboxPending()) << "cleared once launched";
    game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(Progress().GetLaunches().size(), 1u);

    menu.StartMission(Progress().FindMission(0), false);
    // Setting 0 here means no mission. It must withdraw the test ground asked for just before, so
    // the launches stay at one after the next frame.
    game->SetPendingCampaignMission(0, false);
    EXPECT_FALSE(game->IsSandboxPending());
    game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(Progress().GetLaunches().size(), 1u) << "none asked for";
    menu.StartMission(Progress().FindMission(0), false);
    // The later request wins: the next frame launches mission 3 and not the test ground as well,
    // which brings the launches to two.
    game->SetPendingCampaignMission(3, false);
    game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(Progress().GetLaunches().size(), 2u);
    EXPECT_EQ(Progress().GetLaunches()[1].index, 3);
    game->Reset(); // the launched mission is the game's
}

// New campaign throws away the edition's results, so it asks first when there is progress to lose
// and starts straight away when there is none. Each pass goes through three answers in order: no
// question, Cancel, then OK, and each step builds on what the one before left.
TEST_F(CampaignMenuTest, NewCampaignAsksOnlyWithProgressAndStartsTheSeriesAgain) {
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.name);
        // The 2013 and 2014 menus each turn on a hint of their own. Both are cleared for every
        // pass, so a hint set by the previous edition cannot be taken for this one's.
        q4_showFireDroneHint.SetBool(false);
        q4_showFireHelicopterHint.SetBool(false);
        // Without progress: no question.
        Progress().ClearResults();
        // The tutorial counts as progress as well as the results, so both have to be cleared for
        // the question to stay away.
        Progress().SetTutorialDone(false);
        game->SetPendingCampaignMission(0, false);
        CSw3CampaignMenu& menu = Open(e);
        Click(Button(menu, "newcampaign"));
        EXPECT_FALSE(CSw3Notice::Instance().IsAttached());
        EXPECT_TRUE(menu.IsPending());
        Finish();
        EXPECT_EQ(game->GetPendingCampaignMission(), e.first);
        // Only the 2013 menu sets the drone hint and only the 2014 menu the helicopter hint. The
        // 2012 pass must leave both off.
        EXPECT_EQ(q4_showFireDroneHint.GetBool(), e.menu == M2013);
        EXPECT_EQ(q4_showFireHelicopterHint.GetBool(), e.menu == M2014);

        // With progress: the question; Cancel keeps everything.
        Progress().SetMissionResult(1, 70.0f, 0);
        Played(e, 2);
        game->SetPendingCampaignMission(0, false);
        // The start above closed the menu. Opening gives the same single instance, so the
        // reference taken earlier still holds.
        Open(e);
        Click(Button(menu, "newcampaign2"));
        CSw3Notice& notice = CSw3Notice::Instance();
        ASSERT_TRUE(notice.IsAttached());
        EXPECT_EQ(notice.GetTextId(), "ID_STATIC_REALLY_START_NEW_CAMPAIGN");
        EXPECT_EQ(notice.GetOwner(), &menu);
        EXPECT_TRUE(notice.IsModal());
        // While the question stands nothing is pending yet. The notice has the menu as its owner,
        // which is how the answer finds its way back to the right screen.
        EXPECT_FALSE(menu.IsPending());
        Click(ButtonOf(notice, "btnCancel"));
        Finish();
        EXPECT_TRUE(menu.IsAttached());
        // An efficiency of zero or more means that the mission has a result, and a negative one
        // that it has none. After Cancel the second mission must still have its result, and after
        // OK it must have lost it.
        EXPECT_GE(Progress().GetEfficiency(e.first + 1), 0.0f);
        // OK: the edition's results go and its first mission starts.
        Click(Button(menu, "newcampaign"));
        ASSERT_TRUE(notice.IsAttached());
        Click(ButtonOf(notice, "btnOk"));
        EXPECT_TRUE(menu.IsPending());
        Finish();
        EXPECT_FALSE(menu.IsAttached());
        EXPECT_LT(Progress().GetEfficiency(e.first + 1), 0.0f);
        EXPECT_EQ(game->GetPendingCampaignMission(), e.first);
        // Mission 1 is part of the 2012 edition's own series, so its result goes there. For the
        // other two it belongs to another series and has to survive.
        if (e.menu != Gildra) {
            EXPECT_GE(Progress().GetEfficiency(1), 0.0f) << "other series kept";
        }
    }
}

// All screens share one notice, so an OK may concern a question some other screen asked. Here the
// main menu is the owner, and the campaign menu must neither start its pending action nor close.
TEST_F(CampaignMenuTest, AQuestionAnsweredForAnotherScreenIsNotTaken) {
    CSw3CampaignMenu& menu = Open(kEditions[1]);
    CSw3Notice& notice = CSw3Notice::Instance();
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), false, mainMenu, BLWString(u""), true);
    Click(ButtonOf(notice, "btnOk"));
    EXPECT_FALSE(menu.IsPending());
    EXPECT_TRUE(menu.IsAttached());
}

TEST_F(CampaignMenuTest, TheNormalCampaignStartsWithTheTutorialWhileItIsOn) {
    // The tutorial is found by its tutorial mark and not by its place: it has index 30 and order
    // 100, far behind mission 1.
    ECampaignMission tutorial;
    tutorial.index = 30;
    tutorial.order = 100;
    tutorial.tutorial = true;
    Progress().AddMission(tutorial);
    struct Case {
        bool enabled;
        int32_t pending;
    };
    // With the tutorial on, mission 30 is pending and the tutorial is marked as done, so the next
    // campaign need not start with it. With it off, mission 1 is pending and the mark stays unset.
    for (const Case& c : {Case{true, 30}, Case{false, 1}}) {
        q4_tutorialenabled.SetBool(c.enabled);
        Progress().SetTutorialDone(false);
        game->SetPendingCampaignMission(0, false);
        // NewCampaign closes the main menu, which the last check of each pass relies on, so it has
        // to be open before the call.
        if (!mainMenu->IsAttached()) mainMenu->Open();
        const int saves = Progress().GetSaveCount();
        Gildra().NewCampaign();
        EXPECT_EQ(game->GetPendingCampaignMission(), c.pending);
        EXPECT_EQ(Progress().IsTutorialDone(), c.enabled);
        EXPECT_EQ(Progress().GetSaveCount(), saves + 1);
        EXPECT_FALSE(mainMenu->IsAttached());
    }
    // The setting is a global variable, so it is put back to on for the tests that follow.
    q4_tutorialenabled.SetBool(true);
}

TEST_F(CampaignMenuTest, ContinueStartsTheLastListedOrTheFirstOfTheSeries) {
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.name);
        Progress().ClearResults();
        // With the whole series played there is no next mission to list, so Continue falls on the
        // last one: 12, 19 or 24.
        Played(e, e.count);
        Progress().SetMissionResult(1, 50.0f, 0);
        CSw3CampaignMenu& menu = Open(e);
        Click(Button(menu, "continuecampaign"));
        Finish();
        EXPECT_EQ(game->GetPendingCampaignMission(), e.first + e.count - 1) << "all played: the last one";
        // Nothing listed (called without opening): the series' first mission.
        game->SetPendingCampaignMission(0, false);
        // The start above closed the menu and its list is gone. Continue must then fall back on
        // the first mission of the series, such as 16 for 2013, instead of leaving nothing
        // pending.
        menu.Continue();
        EXPECT_EQ(game->GetPendingCampaignMission(), e.first);
    }
}

// With no missions at all the start fails only after the menu has gone through its pending action.
// The menu then has to stay usable, so the test goes on to dismiss the notice and leave by Escape.
TEST_F(CampaignMenuTest, AMissingFirstMissionStartsNothingAndEscapeStillLeadsBack) {
    Progress().ClearMissions(); // a campaign without any 2014 entry
    CSw3CampaignMenu& menu = Open(kEditions[2]);
    // The count is taken after opening, so it covers only what the failed start does.
    const int saves = Progress().GetSaveCount();
    Click(Button(menu, "newcampaign"));
    Finish();
    EXPECT_TRUE(menu.IsAttached()) << "nothing started";
    EXPECT_EQ(game->GetPendingCampaignMission(), 0);
    EXPECT_EQ(Progress().GetSaveCount(), saves) << "the 2014 menu saves only a started campaign";
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached()) << "told why";
    CSw3Notice::Instance().Dismiss();
    Frames(5);
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached());
    EXPECT_TRUE(menu.IsAttached());
    // Escape has to be taken by the campaign menu and act like its Back button. The true result
    // says that it was handled.
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    Finish();
    EXPECT_FALSE(menu.IsAttached());
    EXPECT_TRUE(selection().IsAttached());
    EXPECT_EQ(selection().GetPurpose(), CSw3MainMenu::kPurposeCampaign);
}

TEST_F(CampaignMenuTest, ACampaignWithoutMissionsComesBackWithItsButtonsAndSaysWhy) {
    // Each way of starting something, in each edition, with no mission to start: the menu
    // slides back in (its panels seen, its buttons at full width), a notice says why, and
    // Back still leads to the edition choice.
    const char* starters[] = {"newcampaign", "continuecampaign2", "startmission"};
    for (const Edition& e : kEditions) {
        for (const char* starter : starters) {
            SCOPED_TRACE(std::string(e.name) + " " + starter);
            Progress().ClearMissions();
            Progress().ClearResults();
            if (!mainMenu->IsAttached()) mainMenu->Open();
            CSw3CampaignMenu& menu = Open(e);
            UIGeneralButton* button = Button(menu, starter);
            ASSERT_NE(button, nullptr);
            button->Enable(); // Continue and Start are greyed without missions; clicked anyway
            // The width is read while the menu is at rest, because the buttons shrink when the
            // menu slides out. It is the measure for the check after the menu has come back.
            const float fullWidth = Button(menu, "newcampaign")->GetTransform().width;
            Click(button);
            // The click is accepted even though there is nothing to start. That is found out only
            // when the panels are out, which is why the menu has to slide them in again.
            ASSERT_TRUE(menu.IsPending());
            Finish();
            ASSERT_TRUE(menu.IsAttached());
            EXPECT_FALSE(menu.IsPending());
            EXPECT_EQ(game->GetPendingCampaignMission(), 0);
            CSw3Notice& notice = CSw3Notice::Instance();
            EXPECT_TRUE(notice.IsAttached());
            EXPECT_EQ(notice.GetTextId(), "ID_CAMPAIGN_NO_MISSIONS");
            notice.Dismiss();
            // The slide back in takes time of its own, so the panels and buttons are looked at
            // only after these frames.
            Frames(90);
            for (const char* id :
                 {"CampaignSliderTopLeft", "CampaignSliderDownLeft", "CampaignMissionselect"}) {
                UIBase* found = menu.FindById(id);
                ASSERT_NE(found, nullptr) << id;
                const UIElement* panel = found->AsElement();
                // An attached menu can still be invisible. The panel could be faded out, fully
                // transparent or left outside the screen, so each of these is checked by itself.
                EXPECT_FALSE(panel->IsFadedOut()) << id;
                EXPECT_GT(panel->GetTransform().colour.a, 0) << id;
                EXPECT_GE(panel->GetTransform().offsetX, 0.0f) << id << " slid back onto the screen";
            }
            for (const char* id : {"newcampaign", "loadsavegame", "campaignBack"}) {
                // One width serves for all three buttons, since the layout gives them the same
                // size. A button stuck halfway through its growth would show here.
                EXPECT_EQ(Button(menu, id)->GetTransform().width, fullWidth) << id;
                EXPECT_FALSE(Button(menu, id)->IsFadedOut()) << id;
            }
            EXPECT_FALSE(Button(menu, "campaignBack2")->IsFadedOut());
            Click(Button(menu, "campaignBack"));
            Finish();
            EXPECT_FALSE(menu.IsAttached());
            EXPECT_TRUE(selection().IsAttached());
            // The edition choice is closed so that the next pass starts again from the main menu
            // and the campaign menu.
            if (selection().IsAttached()) selection().Close();
            Frames(30);
        }
    }
}

TEST_F(CampaignMenuTest, TheFirstSpecialMissionIsFoundByItsOrder) {
    // The 2013 series' first entry carries an index unlike its order.
    Progress().ClearMissions();
    // The entries have orders 40 to 42 and indices 70 to 72. The lowest order, 40, marks the first
    // of the series, and its index 70 is what must be pending.
    for (int i = 0; i < 3; ++i) {
        ECampaignMission m;
        m.order = 40 + i;
        m.index = 70 + i;
        m.specialMission2013 = true;
        Progress().AddMission(m);
    }
    M2013().NewCampaign();
    EXPECT_EQ(game->GetPendingCampaignMission(), 70);
}

TEST_F(CampaignMenuTest, HighscoresOpenTheViewOfTheChosenMission) {
    // The expected value is a mission index for the second row of the list. It is 17, 22 and 2 in
    // the three normal lists, and 14 in the special list, which begins at 13.
    struct Case {
        const Edition& e;
        bool gildraList;
        int expected; // for list position 1
    };
    const Case cases[] = {{kEditions[1], false, 17},
                          {kEditions[2], false, 22},
                          {kEditions[0], false, 2},
                          {kEditions[0], true, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.e.name) + (c.gildraList ? " special list" : ""));
        Progress().ClearResults();
        Played(c.e, 2);
        // The special list needs a result for 13 before it reaches 14, the mission chosen in the
        // last case. In the normal lists these two results must change nothing.
        Progress().SetMissionResult(13, 80.0f, 0);
        Progress().SetMissionResult(14, 80.0f, 0);
        CSw3CampaignMenu& menu = Open(c.e);
        if (c.gildraList) {
            // The change of list is itself a pending action with a slide, so the rows of the
            // special list can be chosen only after it has finished.
            Click(Button(menu, "campaigngildramissions"));
            Finish();
            ASSERT_TRUE(menu.IsGildraMode());
        }
        Select(menu, 1);
        CSw3CampaignHighscoreMenu::Instance().ClearOpened();
        Click(Button(menu, "highscores2"));
        Finish();
        EXPECT_FALSE(menu.IsAttached());
        // The comparison is with the whole list of openings, so the view must have been opened
        // exactly once and for this mission.
        EXPECT_EQ(CSw3CampaignHighscoreMenu::Instance().GetOpened(), std::vector<int>{c.expected});
        EXPECT_TRUE(CSw3CampaignHighscoreMenu::Instance().IsAttached());
        CSw3CampaignHighscoreMenu::Instance().UIDialog::Close();
    }
}

TEST_F(CampaignMenuTest, LoadAndSaveIsRefusedWhileThePanelsMove) {
    CSw3CampaignMenu& menu = Open(kEditions[1]);
    // Calling SlideOut directly moves the panels without any action pending. The refusal below can
    // then come only from the sliding, not from a choice already waiting.
    menu.SlideOut();
    Frames(1);
    ASSERT_TRUE(menu.IsSliding());
    Click(Button(menu, "loadsavegame"));
    EXPECT_FALSE(menu.IsPending());
    Finish();
    // The forced slide brings the panels back, and once they rest the same button is accepted. The
    // refusal must therefore not outlast the movement.
    menu.SlideIn(true);
    Finish();
    Click(Button(menu, "loadsavegame2"));
    EXPECT_TRUE(menu.IsPending());
    Finish();
    EXPECT_FALSE(menu.IsAttached()) << "gives way to the load and save menu";
}

TEST_F(CampaignMenuTest, BackReturnsToTheEditionChoiceWithThe2014EditionOn) {
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.name);
        // Each edition is made the current one first, so for 2012 and 2013 the check below shows
        // that Back really switches to 2014.
        e.select();
        CSw3CampaignMenu& menu = Open(e);
        Click(Button(menu, "campaignBack"));
        Finish();
        EXPECT_FALSE(menu.IsAttached());
        EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
        ASSERT_TRUE(selection().IsAttached());
        EXPECT_EQ(selection().GetPurpose(), CSw3MainMenu::kPurposeCampaign);
        selection().Close();
    }
}

TEST_F(CampaignMenuTest, TheSecondListAndBackLeaveTheMenuAsItWasOpened) {
    // Missions 1 and 2 played give a normal list of three, and mission 13 gives a special list of
    // two, 13 and 14. The lengths differ, so a list that was not refilled would be noticed.
    Progress().SetMissionResult(1, 80.0f, 0);
    Progress().SetMissionResult(2, 80.0f, 0);
    Progress().SetMissionResult(13, 80.0f, 0);
    CSw3CampaignMenu& menu = Open(kEditions[0]);
    // The state at the opening is kept, so that the way back from the special list can be compared
    // with it.
    const int listed = menu.GetList()->GetItemCount();
    const int last = menu.GetLastListed();
    ASSERT_EQ(listed, 3);
    ASSERT_FALSE(Button(menu, "continuecampaign")->IsDisabled());

    Click(Button(menu, "campaigngildramissions2"));
    Finish();
    EXPECT_TRUE(menu.IsGildraMode());
    EXPECT_EQ(menu.GetList()->GetItemCount(), 2) << "one played special mission and the next";
    EXPECT_EQ(menu.GetLastListed(), 14);
    EXPECT_TRUE(Button(menu, "campaigngildramissions")->IsHidden());
    EXPECT_FALSE(Button(menu, "campaignnormalmissions")->IsHidden());
    EXPECT_FALSE(Button(menu, "campaignnormalmissions2")->IsHidden());

    Click(Button(menu, "campaignnormalmissions"));
    Finish();
    EXPECT_FALSE(menu.IsGildraMode());
    // The normal list must be built again in full, including the last listed mission, since
    // Continue goes by that value.
    EXPECT_EQ(menu.GetList()->GetItemCount(), listed);
    EXPECT_EQ(menu.GetLastListed(), last);
    EXPECT_FALSE(Button(menu, "continuecampaign")->IsDisabled());
    EXPECT_FALSE(Button(menu, "campaigngildramissions")->IsHidden());
    EXPECT_TRUE(Button(menu, "campaignnormalmissions")->IsHidden());
    // Continue must now start mission 3. If the special list had left its last mission behind, 14
    // would be pending instead.
    Click(Button(menu, "continuecampaign"));
    Finish();
    EXPECT_EQ(game->GetPendingCampaignMission(), last);

    // Closed in the special list, opened again: the normal missions.
    Open(kEditions[0]);
    Click(Button(menu, "campaigngildramissions"));
    Finish();
    // Closing in the special list must not be remembered: the next opening goes back to the normal
    // missions and their three rows.
    menu.Close();
    Open(kEditions[0]);
    EXPECT_FALSE(menu.IsGildraMode());
    EXPECT_EQ(menu.GetList()->GetItemCount(), listed);
}

TEST_F(CampaignMenuTest, EachEditionSlidesByItsOwnColumnOfDelays) {
    // A delay of 0 is a real one, used by the first panel, so a negative number stands for an
    // element that must not move at all.
    constexpr float kNone = -1.0f;
    struct Row {
        // The 2013 columns also serve the 2014 menu, which slides in the same way. Only the 2012
        // edition's menu has columns of its own.
        const char* id;
        float in2013, inGildra, out2013, outGildra;
    };
    // The steps are 40 apart from 250 on. The two extra buttons push loadsavegame and all after it
    // back by 80 on the way in, 450 against 370. On the way out only one of them moves, so the
    // shift is 40, 410 against 370.
    const Row rows[] = {
        {"CampaignSliderTopLeft", 0, 0, 0, 0},
        {"continuecampaign", 250, 250, 250, 250},
        {"newcampaign", 290, 290, 290, 290},
        {"startmission", 330, 330, 330, 330},
        {"campaigngildramissions", kNone, 370, kNone, 370},
        {"campaignnormalmissions", kNone, 410, kNone, kNone}, // grows hidden, never shrinks
        {"loadsavegame", 370, 450, 370, 410},
        {"highscores", 410, 490, 410, 450},
        {"CampaignSliderDownLeft", 450, 530, 450, 490},
        {"campaignBack", 490, 570, 490, 530},
        {"CampaignMissionselect", 530, 610, 530, 570},
    };
    std::vector<const char*> ids;
    for (const Row& r : rows) ids.push_back(r.id);
    for (const Edition* e : {&kEditions[1], &kEditions[2], &kEditions[0]}) {
        const bool gildra = e->menu == Gildra;
        CSw3CampaignMenu& menu = e->menu();
        for (bool out : {false, true}) {
            SCOPED_TRACE(std::string(e->name) + (out ? " out" : " in"));
            if (out)
                menu.SlideOut();
            else
                menu.Open();
            const auto first = FirstChanges(menu, ids);
            for (const Row& r : rows) {
                const float delay =
                    out ? (gildra ? r.outGildra : r.out2013) : (gildra ? r.inGildra : r.in2013);
                // The elements without a delay must not change at all, so they may not appear
                // among the first changes.
                if (delay == kNone) {
                    EXPECT_FALSE(first.count(r.id)) << r.id;
                    continue;
                }
                ASSERT_TRUE(first.count(r.id)) << r.id;
                // The first change must come after the delay and within 10 of it. For loadsavegame
                // sliding into the 2013 menu that means later than 370 and no later than 380, so
                // swapped neighbours, 40 apart, cannot pass.
                EXPECT_GT(first.at(r.id), delay) << r.id;
                EXPECT_LE(first.at(r.id), delay + 10.0f) << r.id;
            }
        }
        // Out already: nothing more; in again unless forced at rest: nothing either.
        menu.SlideOut();
        EXPECT_TRUE(FirstChanges(menu, ids, 100.0f).empty());
        // The forced slide runs although the panels are out, and its changes are let through
        // unchecked. The unforced one after it finds the menu at rest and must not start the
        // movement again.
        menu.SlideIn(true);
        FirstChanges(menu, ids);
        menu.SlideIn(false);
        EXPECT_TRUE(FirstChanges(menu, ids, 100.0f).empty());
        menu.Close();
    }
}

TEST_F(CampaignMenuTest, AHundredPlayedMissionsAreAllListedAndContinueTakesTheLast) {
    Progress().ClearMissions();
    // The indices run from 1 to 100 against orders from 0 to 99, and only the last mission is
    // marked final. All have a result, so there is no next mission to add and the list must stop
    // at exactly 100.
    for (int order = 0; order < 100; ++order) {
        ECampaignMission m;
        m.index = order + 1;
        m.order = order;
        m.final = order == 99;
        Progress().AddMission(m);
        Progress().SetMissionResult(m.index, 60.0f, 3);
    }
    CSw3CampaignMenu& menu = Open(kEditions[0]);
    EXPECT_EQ(menu.GetList()->GetItemCount(), 100);
    EXPECT_EQ(menu.GetLastListed(), 100);
    Click(Button(menu, "continuecampaign"));
    Finish();
    EXPECT_EQ(game->GetPendingCampaignMission(), 100);
}

// A pending menu refuses further choices for itself, but it must not swallow the events of others.
// The quit button of the main menu behind it still has to bring up its question.
TEST_F(CampaignMenuTest, AWaitingMenuLeavesTheScreensBehindItTheirEvents) {
    CSw3CampaignMenu& menu = Open(kEditions[2]);
    Click(Button(menu, "campaignBack"));
    ASSERT_TRUE(menu.IsPending());
    Click(ButtonOf(*mainMenu, "quit")); // the main menu's own button, behind the campaign menu
    EXPECT_TRUE(CSw3Notice::Instance().IsAttached()) << "the main menu asked to quit";
}

TEST_F(CampaignMenuTest, TheInterfacesTeardownClosesAnOpenCampaignMenu) {
    Open(kEditions[1]);
    ASSERT_TRUE(M2013().IsAttached());
    // The campaign menu is opened apart from the main menu, so the teardown has to close it as
    // well. Otherwise it would stay attached after the rest of the interface has gone.
    SW3Interface::DestroyMenus();
    EXPECT_FALSE(M2013().IsAttached());
    // The main menu went with the teardown; the fixture closes a fresh one.
    mainMenu = new CSw3MainMenu();
    // The fixture's pointer and the interface's must name the same new menu, since the old one is
    // no longer valid for either.
    SW3Interface::MainMenu = mainMenu;
}

} // namespace
