// The mission loading page: its progress bar and the pause at the end, preparing for a
// campaign mission or a map, the info text's rules, the flipping mission picture, the
// start, and layouts that lack what the page drives.

#include "GUI/menus/CSw3LoadingPage.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3AppHooks.h"
#include "GUI/hud/CSw3PausePage.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "guitestutil.h"

#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Ids that ALayoutWithoutAnElementIsRefused takes out one at a time. An id has to be spelled here
// exactly as in Sw3loadingpageLayout, because one that matches no element there drops nothing and
// the page would open normally.
const char* kIds[] = {"briefing",         "progressbar", "LoadingMissionBtnStart", "LoadingMissionBtnStart2",
                      "bmpBackground",    "loadingInfo", "loadingInfoText",        "loadingPoint",
                      "MissionBackground"};

// The page's layout, without the element `without` when given.
std::string Sw3loadingpageLayout(const std::string& without = "") {
    // Gives an element's markup, or an empty string when its id is the one to leave out, so the
    // rest of the page stays well formed around the gap.
    auto put = [&](const std::string& id, const std::string& element) {
        return id == without ? std::string() : element;
    };
    // The sizes and pictures matter to the tests. The bar is 600 wide, so a fraction of 0.11 must
    // give a width of 66. The two bg_fp1 pictures are what
    // AnIndexOutsideTheTableLeavesEverythingEmpty expects to find still in place.
    return "<page id=\"LoadingPage\" version=\"1\"><Box id=\"loadpage\"><Box id=\"loading\" width=\"1000\" "
           "height=\"744\">" +
           put("LoadingMissionBtnStart",
               "<Button id=\"LoadingMissionBtnStart\" width=\"100\" height=\"40\"/>") +
           put("LoadingMissionBtnStart2",
               "<Button id=\"LoadingMissionBtnStart2\" width=\"40\" height=\"40\"/>") +
           put("progressbar", "<StaticBitmap id=\"progressbar\" width=\"600\" height=\"24\" "
                              "image=\"base:gui/bar.dds\" imagewidth=\"600\"/>") +
           put("loadingPoint", "<StaticBitmap id=\"loadingPoint\" width=\"16\" height=\"16\" "
                               "image=\"base:gui/bar.dds\"/>") +
           put("loadingInfoText", "<StaticText id=\"loadingInfoText\" font=\"base:Fonts/t\" width=\"500\" "
                                  "height=\"100\" text=\"\"/>") +
           put("loadingInfo", "<StaticBitmap id=\"loadingInfo\" width=\"590\" height=\"150\" "
                              "image=\"base:gui/bar.dds\"/>") +
           put("briefing", "<StaticText id=\"briefing\" font=\"base:Fonts/t\" width=\"500\" height=\"26\" "
                           "text=\"\"/>") +
           put("MissionBackground", "<StaticBitmap id=\"MissionBackground\" width=\"566\" height=\"366\" "
                                    "image=\"base:gui/loading/bg_fp1_01.dds\"/>") +
           "</Box>" +
           put("bmpBackground", "<StaticBitmap id=\"bmpBackground\" width=\"1024\" height=\"768\" "
                                "image=\"base:gui/loading/bg_fp1.dds\"/>") +
           "</Box></page>";
}

// Holds one page per test together with a frame counter and a clock the test moves by hand, so
// drawing and timing can be checked without a real main loop.
class LoadingPageTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* picture :
             {"gui/bar.dds", "gui/loading/bg_fp1.dds", "gui/loading/bg_fp1_01.dds", "gui/loading/bg_fp3.dds",
              "gui/loading/bg_fp3_01.dds", "gui/Loading/bg_m10.dds", "gui/Loading/bg_m10_01.dds",
              "gui/Loading/bg_m10_02.dds", "gui/Loading/bg_m10_03.dds", "gui/Loading/bg_m10_04.dds"})
            Write(picture, uitest::MakeDds(8, 8));
        Write("gui/loading/loading.xml", Sw3loadingpageLayout());
        Sw3AppHooks hooks;
        // A modal frame draws nothing here, it is just counted. Both hooks capture the fixture, so
        // TearDown has to take them out before the fixture goes away.
        hooks.runModalFrame = [this] { ++frames; };
        hooks.seconds = [this] { return seconds; };
        SetSw3AppHooks(&hooks);
        page = std::make_unique<CSw3LoadingPage>();
    }
    // The page goes first, while the hooks and the interface under it still exist. The counts
    // source and the hooks are set through static or free functions and would otherwise reach into
    // the next test.
    void TearDown() override {
        if (page && page->IsAttached()) page->Detach();
        page.reset();
        CSw3LoadingPage::SetCampaignCountsSource(nullptr);
        SetSw3AppHooks(nullptr);
        GuiTest::TearDown();
    }
    // A null element or one without a bitmap gives an empty name, so a picture that did not load
    // shows up as a failed comparison and not as a crash.
    static std::string Name(UIStaticBitmap* b) {
        return b && b->GetBitmap() ? b->GetBitmap()->GetName().ToNarrow().GetText() : "";
    }
    // Where the element is drawn in its panel: drawing places an element by its offsets.
    static float X(UIElement* e) { return e->GetTransform().offsetX; }
    static float Y(UIElement* e) { return e->GetTransform().offsetY; }

    std::unique_ptr<CSw3LoadingPage> page;
    int frames = 0;
    // In seconds, and a double so that steps as small as 0.001 on top of 100 are kept.
    double seconds = 100.0;
};

TEST_F(LoadingPageTest, ProgressReportsAndThePauseAtTheEnd) {
    Game game;
    page->Prepare(3, 0, true);
    ASSERT_TRUE(page->IsAttached());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Reports run in order, and each is judged against the ones before it. 0.105 comes only 0.005
    // after 0.10 and is dropped, leaving the bar at 60, while 0.11 is a full hundredth on and
    // gives 66. The step from 0.995 to 1.0 is just as small as the dropped one, yet it is shown
    // because it is the end, and so is a repeated end. NaN changes nothing; -2 is clamped to 0 and
    // 5 to 1.
    struct Step {
        float fraction;
        bool shown;
        float width;
    } steps[] = {{0.10f, true, 60.0f}, {0.105f, false, 60.0f}, {0.11f, true, 66.0f},
                 {nan, false, 66.0f},  {0.995f, true, 597.0f}, {1.0f, true, 600.0f},
                 {1.0f, true, 600.0f}, {-2.0f, true, 0.0f},    {5.0f, true, 600.0f}};
    int expectedFrames = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fraction);
        // A shown end leaves the game paused. Resuming here makes the pause check at the bottom of
        // the loop speak for this step alone.
        if (game.IsPaused()) game.Resume();
        // A whole second is well past the limit on drawing rate, so the fraction alone decides
        // whether a report is shown.
        seconds += 1.0;
        page->SetProgress(s.fraction, false);
        expectedFrames += s.shown ? 1 : 0;
        EXPECT_EQ(frames, expectedFrames) << "one modal frame per shown report";
        EXPECT_FLOAT_EQ(page->GetProgressBar().GetBar()->GetTransform().width, s.width);
        // The image width stops at 1 where the bar itself may shrink to 0: the report of -2 gives
        // a bar width of 0 and an image width of 1.
        EXPECT_FLOAT_EQ(page->GetProgressBar().GetBar()->GetImageWidth(), std::max(s.width, 1.0f));
        // Only a shown end holds the game.
        EXPECT_EQ(game.IsPaused(), s.shown && s.width == 600.0f);
    }
    // Without a frame.
    page->SetProgress(0.5f, true);
    EXPECT_EQ(frames, expectedFrames);
    // Closed: nothing more.
    page->Detach();
    // A report to a detached page must not run a modal frame, even though this one asks for it and
    // differs enough from the last.
    page->SetProgress(0.7f, false);
    EXPECT_EQ(frames, expectedFrames);
}

// A software GL takes some ten milliseconds a picture of the page: a town's hundred reports
// in a second drew for most of its load. The bar takes every report, the page is drawn at
// most 25 times a second, the first report and the end at once.
TEST_F(LoadingPageTest, QuickReportsDrawThePageAtMostTwentyFiveTimesASecondAndTheEndAlways) {
    Game game;
    page->Prepare(3, 0, true);
    ASSERT_TRUE(page->IsAttached());
    // A hundred reports in one second, a hundredth apart.
    for (int i = 1; i < 100; ++i) {
        // Four reports make up 0.04 s, so reports 1, 5, 9 and so on up to 97 are drawn, which is
        // 25 frames. Adding 0.01 repeatedly is not exact in floating point, so a gap may fall just
        // short of 0.04; hence the tolerance of one frame below.
        seconds += 0.01;
        page->SetProgress(float(i) / 100.0f, false);
        // Checked for reports that draw no frame too: the bar's width must not lag behind the
        // drawing.
        EXPECT_FLOAT_EQ(page->GetProgressBar().GetBar()->GetTransform().width, 6.0f * float(i)) << i;
    }
    EXPECT_NEAR(frames, 25, 1) << "the first report, then one every 0.04 s";
    const int beforeTheEnd = frames;
    // Far less than 0.04 s since the last report, so the frame that follows comes from reaching
    // the end and not from the elapsed time.
    seconds += 0.001;
    page->SetProgress(1.0f, false);
    EXPECT_EQ(frames, beforeTheEnd + 1) << "the end is drawn at once";
    // The next load draws its first report at once.
    page->Detach();
    game.Resume();
    page->Prepare(3, 0, true);
    // Just 0.001 s after the end was drawn. If the time of the last frame were carried over from
    // the previous load, this first report would be held back.
    seconds += 0.001;
    page->SetProgress(0.02f, false);
    EXPECT_EQ(frames, beforeTheEnd + 2);
}

TEST_F(LoadingPageTest, ACampaignMissionGetsItsBriefingPicturesAndPlaces) {
    // The texts another test of this program loaded are not this page's.
    GetStringTable()->Clear();
    page->Prepare(10, -1, true);
    ASSERT_TRUE(page->IsLoaded());
    EXPECT_EQ(page->GetBriefing()->GetTextId(), BLWString(u"ID_10"));
    EXPECT_EQ(Name(page->GetBackground()), "base:gui/Loading/bg_m10.dds");
    EXPECT_EQ(Name(page->GetMissionBackground()), "base:gui/Loading/bg_m10_01.dds");
    EXPECT_EQ(page->GetBackgroundBase(), BLWString(u"base:gui/Loading/bg_m10_01.dds"));
    // The information's place for this mission. The text sits 12 to the right of the box and 21
    // below its top: 272 + 12 = 284 and 292 + 21 = 313. The same two offsets remain when the place
    // is 0, 0, as the test for indexes outside the table shows.
    EXPECT_EQ(X(page->GetInfoPoint()), 252.0f);
    EXPECT_EQ(Y(page->GetInfoPoint()), 292.0f);
    EXPECT_EQ(X(page->GetInfoBox()), 272.0f);
    EXPECT_EQ(Y(page->GetInfoBox()), 292.0f);
    EXPECT_EQ(X(page->GetInfoText()), 284.0f);
    EXPECT_EQ(Y(page->GetInfoText()), 313.0f);
    EXPECT_FALSE(page->GetInfoBox()->IsHidden());
    EXPECT_FALSE(page->GetInfoText()->IsHidden());
    // Without a string table entry the id itself is the text.
    EXPECT_EQ(page->GetInfoText()->GetText(), BLWString(u"ID_10a_INFO"));
    // The flip starts on picture 01 with a full five seconds to go;
    // TheMissionPictureFlipsEveryFiveSeconds follows it from here.
    EXPECT_EQ(page->GetBackgroundFrame(), 1);
    EXPECT_EQ(page->GetBackgroundTimer(), 5.0f);
    // Both starts wait; the cursor is hidden.
    EXPECT_TRUE(page->GetStartButton(0)->IsDisabled());
    EXPECT_TRUE(page->GetStartButton(1)->IsDisabled());
    EXPECT_FALSE(manager->GetCursor()->IsVisible());
}

TEST_F(LoadingPageTest, AMapGetsItsPictureAndNoInformation) {
    // The mode picks the picture here, with the index held at 3: modes 4 and 0 share one
    // background and mode 2 has another.
    struct Case {
        int mode;
        const char* background;
    } cases[] = {{4, "base:gui/loading/bg_fp3.dds"},
                 {0, "base:gui/loading/bg_fp3.dds"},
                 {2, "base:gui/loading/bg_fp1.dds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        page->Prepare(3, c.mode, false);
        ASSERT_TRUE(page->IsLoaded());
        EXPECT_EQ(Name(page->GetBackground()), c.background);
        EXPECT_TRUE(page->GetInfoBox()->IsHidden());
        EXPECT_TRUE(page->GetInfoPoint()->IsHidden());
        EXPECT_EQ(page->GetVoiceHandle(), -1) << "no voice";
        // Closes the page so that the next mode is prepared from a fresh start.
        page->Detach();
    }
}

TEST_F(LoadingPageTest, TheVariantRule) {
    CSw3LoadingPage::CampaignCounts counts;
    counts.finalOrder = 19, counts.specials = 1, counts.tutorial = 20, counts.first2013 = 30,
    counts.first2014 = 40;
    // With mode -1 the index decides: under these counts 43 still takes the campaign look and 44
    // does not, while 0 and -1 take it too. Modes 0, 2 and 3 refuse it even for indexes well
    // inside that range.
    struct Case {
        int index, mode;
        bool campaign;
    } cases[] = {{1, -1, true}, {22, -1, true}, {33, -1, true}, {43, -1, true}, {44, -1, false},
                 {0, -1, true}, {-1, -1, true}, {5, 0, false},  {5, 2, false},  {20, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CSw3LoadingPage::IsCampaignVariant(c.index, c.mode, counts), c.campaign)
            << c.index << " " << c.mode;
    // Without special missions every index up to 1000002 takes the campaign look.
    const CSw3LoadingPage::CampaignCounts none;
    EXPECT_TRUE(CSw3LoadingPage::IsCampaignVariant(1000002, -1, none));
    EXPECT_FALSE(CSw3LoadingPage::IsCampaignVariant(1000003, -1, none));
    EXPECT_TRUE(CSw3LoadingPage::IsCampaignVariant(25, -1, none));
    // Adding these two counts would not fit in a 32-bit int. A sum that wrapped to a negative
    // limit would turn the largest index away.
    CSw3LoadingPage::CampaignCounts huge;
    huge.finalOrder = 2147483647, huge.specials = 2147483647;
    EXPECT_TRUE(CSw3LoadingPage::IsCampaignVariant(2147483647, -1, huge)) << "no overflow";
}

// Without a source of its own the page reads the figures from the campaign's records.
TEST_F(LoadingPageTest, TheCountsComeFromTheCampaignsRecords) {
    ECampaignProgress& progress = *GetCampaignProgress();
    // The records are shared by the whole program, so they are emptied before the test fills them
    // and again once the counts are taken.
    progress.ClearMissions();
    // Adds one record; the callback sets the mark that tells the kinds of mission apart.
    auto mission = [&](int index, int order, auto mark) {
        ECampaignMission m;
        m.index = index, m.order = order;
        mark(m);
        progress.AddMission(m);
    };
    // The numbers are chosen so that a wrong rule shows. Specials counts the two specialMission
    // marks and leaves out the 2013 and 2014 ones. The 2013 figure is the order 27, not the index
    // 23. The 2014 figure is the lowest order, 24, although the mission with order 25 was added
    // first.
    mission(1, 0, [](ECampaignMission&) {});
    mission(19, 18, [](ECampaignMission& m) { m.final = true; });
    mission(20, 19, [](ECampaignMission& m) { m.tutorial = true; });
    mission(0, 30, [](ECampaignMission& m) { m.specialMission = true; });
    mission(7, 31, [](ECampaignMission& m) { m.specialMission = true; });
    mission(21, 25, [](ECampaignMission& m) { m.specialMission2014 = true; });
    mission(22, 24, [](ECampaignMission& m) { m.specialMission2014 = true; });
    mission(23, 27, [](ECampaignMission& m) { m.specialMission2013 = true; });
    const CSw3LoadingPage::CampaignCounts c = CSw3LoadingPage::GetCampaignCounts();
    progress.ClearMissions();
    EXPECT_EQ(c.finalOrder, 19);
    EXPECT_EQ(c.specials, 2);
    EXPECT_EQ(c.tutorial, 20);
    EXPECT_EQ(c.first2013, 27);
    EXPECT_EQ(c.first2014, 24);
    // A source of the page's own stands in front of the records.
    CSw3LoadingPage::CampaignCounts own;
    own.finalOrder = 3;
    // The lambda keeps its own copy of the counts. The source is static and outlives this test
    // until TearDown clears it.
    CSw3LoadingPage::SetCampaignCountsSource([own] { return own; });
    EXPECT_EQ(CSw3LoadingPage::GetCampaignCounts().finalOrder, 3);
}

TEST_F(LoadingPageTest, AnIndexOutsideTheTableLeavesEverythingEmpty) {
    // 25 and 999999 lie above the table, 0 and -1 below it. The campaign look still applies to
    // them, so the page must cope with having no entry.
    for (int index : {25, 999999, 0, -1}) {
        SCOPED_TRACE(index);
        page->Prepare(index, -1, true);
        ASSERT_TRUE(page->IsLoaded());
        EXPECT_EQ(page->GetInfoText()->GetText(), BLWString(u""));
        EXPECT_EQ(X(page->GetInfoPoint()), 0.0f);
        EXPECT_EQ(Y(page->GetInfoBox()), 0.0f);
        EXPECT_EQ(X(page->GetInfoText()), 12.0f);
        EXPECT_EQ(Y(page->GetInfoText()), 21.0f);
        // With no entry the mission's part of the name is empty, which leaves two underscores side
        // by side. No such picture exists, so the one from the layout stays.
        EXPECT_EQ(page->GetBackgroundBase(), BLWString(u"base:gui/Loading/bg__01.dds"));
        // No empty box; the pictures the media lack leave the layout's, so the page stays
        // opaque over the world behind it.
        EXPECT_TRUE(page->GetInfoBox()->IsHidden());
        EXPECT_TRUE(page->GetInfoText()->IsHidden());
        EXPECT_TRUE(page->GetInfoPoint()->IsHidden());
        EXPECT_EQ(Name(page->GetBackground()), "base:gui/loading/bg_fp1.dds");
        EXPECT_EQ(Name(page->GetMissionBackground()), "base:gui/loading/bg_fp1_01.dds");
        page->Detach();
    }
}

TEST_F(LoadingPageTest, InfoTextRules) {
    // The second character after a backslash is dropped and the backslash itself stays: in
    // abcde\fghij that is the g. In ab\c there is no second character, so nothing changes. In
    // a\b\cd the character dropped is the second backslash, which leaves a\bcd.
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"abcde\\fghij", u"abcde\\fhij"}, {u"ab\\", u"ab\\"},   {u"ab\\c", u"ab\\c"},
                 {u"a\\b\\cd", u"a\\bcd"},          {u"plain", u"plain"}, {u"", u""}};
    for (const Case& c : cases)
        EXPECT_EQ(CSw3LoadingPage::CleanInfoText(BLWString(c.in)), BLWString(c.out))
            << BLWString(c.in).ToNarrow().GetText();
    // Longer texts a little tighter, by steps at 55 and 65 characters.
    EXPECT_EQ(CSw3LoadingPage::InfoTextSpacing(54), -6.0f);
    EXPECT_EQ(CSw3LoadingPage::InfoTextSpacing(55), -6.5f);
    EXPECT_EQ(CSw3LoadingPage::InfoTextSpacing(64), -6.5f);
    EXPECT_EQ(CSw3LoadingPage::InfoTextSpacing(65), -7.0f);
    EXPECT_EQ(CSw3LoadingPage::InfoTextSpacing(4000), -7.0f);
}

TEST_F(LoadingPageTest, TheMissionPictureFlipsEveryFiveSeconds) {
    page->Prepare(10, -1, true);
    ASSERT_TRUE(page->IsLoaded());
    // The page opens on 01, so the first flip shows 02; after 04 it wraps round to 01.
    const char* expected[] = {"02", "03", "04", "01", "02"};
    for (const char* next : expected) {
        // The two steps add up to 5.1 s, enough for one flip per round but not for two.
        Step(4.9f);
        page->Update();
        Step(0.2f);
        page->Update();
        EXPECT_EQ(Name(page->GetMissionBackground()),
                  std::string("base:gui/Loading/bg_m10_") + next + ".dds");
    }
    EXPECT_EQ(page->GetBackgroundFrame(), 2);
}

TEST_F(LoadingPageTest, TheStartIsOfferedThenTaken) {
    page->Prepare(10, -1, true);
    page->SetBriefingTextId(BLWString(u"ID_GAME_IS_LOADING"));
    // Enter and Space do nothing while the start waits.
    page->StartIfEnabled();
    EXPECT_TRUE(page->IsAttached());
    page->EnableStart(true);
    EXPECT_FALSE(page->GetStartButton(0)->IsDisabled());
    EXPECT_FALSE(page->GetStartButton(1)->IsDisabled());
    EXPECT_TRUE(manager->GetCursor()->IsVisible());
    EXPECT_EQ(page->GetBriefing()->GetTextId(), BLWString(u"ID_GAME_IS_LOADING"))
        << "kept without a map game";
    page->EnableStart(false);
    EXPECT_TRUE(page->GetStartButton(0)->IsDisabled());
    page->EnableStart(true);
    // A click on the second button starts.
    UIEvent click(2, page->GetStartButton(1));
    EXPECT_TRUE(page->OnEvent(&click));
    EXPECT_FALSE(page->IsAttached());
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_TRUE(manager->GetCursor()->IsVisible());
    // Enter with the start offered.
    page->Prepare(10, -1, true);
    page->EnableStart(true);
    page->StartIfEnabled();
    EXPECT_FALSE(page->IsAttached());
}

TEST_F(LoadingPageTest, StartingResumesTheGameItHeld) {
    Game game;
    page->Prepare(3, 0, true);
    // The second argument suppresses the frame but not the pause: reaching the end holds the game
    // either way.
    page->SetProgress(1.0f, true);
    ASSERT_TRUE(game.IsPaused());
    page->EnableStart(true);
    // TheStartIsOfferedThenTaken has no Game and keeps its briefing text; here one exists and
    // EnableStart clears it.
    EXPECT_EQ(page->GetBriefing()->GetText(), BLWString(u"")) << "emptied for a map game";
    page->StartMission();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_FALSE(page->IsAttached());
}

// A save loaded through the in-game menu: that menu's pause page stood in front when the
// load began; the loaded game starts running without it.
TEST_F(LoadingPageTest, StartingPutsAwayThePausePageOfTheMenuTheLoadCameFrom) {
    Game game;
    CSw3PausePage pause;
    // StartMission reaches the pause page through this static pointer. It points at a local
    // object, so it is set back to null before the test returns.
    SW3Interface::PausePage = &pause;
    pause.Show();
    page->Prepare(3, 0, true);
    page->SetProgress(1.0f, true);
    page->EnableStart(true);
    page->StartMission();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(pause.IsHidden());
    SW3Interface::PausePage = nullptr;
}

// A match: the host's Start starts it for everyone, and a guest's page goes once that
// start has come; a page still loading for either waits.
TEST_F(LoadingPageTest, TheHostsStartStartsTheMatchAndTheGuestsPageFollows) {
    // Rows give the session type at loading, whether Start is clicked, the type expected
    // afterwards and whether the page stays open. The host's click turns ServerLoading into Host.
    // The last row has no click: a type that is already Client is enough to close the page.
    struct Case {
        int type;
        bool clicked;
        int typeAfter;
        bool open;
    } cases[] = {
        {session::ServerLoading, true, session::Host, false},
        {session::ServerLoading, false, session::ServerLoading, true},
        {session::ClientLoading, false, session::ClientLoading, true},
        {session::Client, false, session::Client, false},
    };
    for (const Case& c : cases) {
        Game game;
        game.MakeCurrent();
        game.SetSessionType(c.type);
        page->Prepare(3, 0, true);
        // The end pauses the game in all four rows, so a game still paused afterwards means the
        // page is still waiting. That is why open also serves as the expected pause state.
        page->SetProgress(1.0f, true);
        page->EnableStart(true);
        if (c.clicked) {
            UIEvent click(2, page->GetStartButton(0));
            page->OnEvent(&click);
        }
        // A guest clicks nothing, so this update is where its page notices that the match has
        // started and closes itself.
        page->Update();
        EXPECT_EQ(game.GetSessionType(), c.typeAfter) << c.type;
        EXPECT_EQ(page->IsAttached(), c.open) << c.type;
        EXPECT_EQ(game.IsPaused(), c.open) << c.type;
        // Rows that stay open are closed by hand, while their Game still exists, so the next row
        // begins with a closed page.
        if (page->IsAttached()) page->Detach();
    }
}

TEST_F(LoadingPageTest, ALayoutWithoutAnElementIsRefused) {
    for (const char* id : kIds) {
        SCOPED_TRACE(id);
        // The page object already exists, but it reads its layout in Prepare, so replacing the
        // file here is early enough.
        Write("gui/loading/loading.xml", Sw3loadingpageLayout(id));
        // Without this the message for an earlier id would still be in the console when the lines
        // are searched.
        GetConsole()->Clear();
        page->Prepare(10, -1, true);
        EXPECT_FALSE(page->IsAttached());
        EXPECT_FALSE(page->IsLoaded());
        const auto lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("?CSw3LoadingPage: missing element '") + id + "'"),
                  lines.end());
        // Every operation is a no-op then.
        page->SetProgress(0.5f, false);
        page->EnableStart(true);
        page->StartIfEnabled();
        page->Update();
        // Also proves that the report of 0.5 above ran no modal frame on the refused page.
        EXPECT_EQ(frames, 0);
    }
}

} // namespace

namespace {

TEST_F(LoadingPageTest, AMapThatCannotBeLoadedClosesThePage) {
    Game game;
    // ShowLoadingScreen works on the page behind this static pointer. The fixture keeps ownership,
    // so the pointer is cleared before TearDown destroys the page.
    SW3Interface::LoadingPage = page.get();
    GetConsole()->Clear();
    // No map of this name is written by the test, so loading fails. The caller gets false, the
    // console gets the message checked below, and the page must not be left standing in front.
    EXPECT_FALSE(game.ShowLoadingScreen(4, u"nothing_here.q4m"));
    SW3Interface::LoadingPage = nullptr;
    EXPECT_FALSE(page->IsAttached());
    EXPECT_FALSE(page->IsLoaded());
    const auto lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "?Map not found or is corrupted"), lines.end());
}

} // namespace
