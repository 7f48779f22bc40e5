// The pause page and the speed sign: the page's build over the whole screen, its texts
// on showing (a client without the invitation), the press that resumes only where it may,
// the chat borrowed and given back; the sign's pictures by level, its ten seconds at
// normal speed, the fade out and in on a change, the pause and the speed of 1.5.

#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/Sw3PauseHooks.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "hudtestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// The page box and the click detector are only 10 by 10 here, so a full-screen size found by a
// test must come from the page's own code. The heights of 40 and 30 feed the offsets that
// CoversTheScreenAndLiftsTheCaption expects.
const char* const kPausePageTestLayout =
    "<dialog id=\"PausePageDialog\" version=\"1\"><Box id=\"PausePage\" width=\"10\" height=\"10\">"
    "<StaticText id=\"pause\" font=\"base:Fonts/t\" width=\"100\" height=\"40\"/>"
    "<StaticText id=\"click\" font=\"base:Fonts/t\" width=\"100\" height=\"30\"/>"
    "<Box id=\"chatBox\" width=\"400\" height=\"150\"/>"
    "<Button id=\"btnClickDetector\" width=\"10\" height=\"10\"><normal image=\"base:gui/px.dds\"/></Button>"
    "<StaticBitmap id=\"pausebitmap\" image=\"base:gui/px.dds\"/>"
    "<StaticBitmap id=\"bmpPitchBlack\" image=\"base:gui/px.dds\"/></Box></dialog>";

// The icon starts with px.dds, a picture that belongs to no speed level, so a test can tell when
// the sign has left it alone.
const char* const kPausePageTestSpeedLayout =
    "<dialog id=\"GameSpeedWindow\" version=\"1\"><StaticBitmap id=\"speedicon\" width=\"48\" height=\"48\" "
    "image=\"base:gui/px.dds\"/></dialog>";

// Holds at most one page, one sign and one navigator at a time, in the global slots of
// SW3Interface. SetUp and TearDown must stay repeatable, because ThePressResumesOnlyWhereItMay
// also calls them by hand between its rows.
class PausePageTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/PausePage.xml", kPausePageTestLayout);
        Write("gui/GameSpeedWindow/GameSpeedWindow.xml", kPausePageTestSpeedLayout);
        for (const char* name : {"speed0", "speed1", "speed2"})
            Write(std::string("gui/GameSpeedWindow/") + name + ".dds", uitest::MakeDds(16, 16));
        SetGameSpeed(1.0f);
        // Hooks left by an earlier test are dropped before the install. The navigator hooks that
        // the last test asserts are therefore the ones set by InstallPauseNeighbours.
        CSw3Navigator::GetNeighbours() = {};
        CSw3ChatWindow::GetNeighbours() = {};
        sw3::InstallPauseNeighbours();
    }
    void TearDown() override {
        if (SW3Interface::PausePage) manager->DestroyElement(SW3Interface::PausePage);
        if (SW3Interface::GameSpeed) manager->DestroyElement(SW3Interface::GameSpeed);
        // The navigator is made with plain new and never opened in these tests, so it is deleted
        // directly and not through the manager. Deleting null is allowed, which covers the tests
        // without one.
        delete SW3Interface::Navigator;
        SW3Interface::PausePage = nullptr;
        SW3Interface::GameSpeed = nullptr;
        SW3Interface::Navigator = nullptr;
        CSw3Navigator::GetNeighbours() = {};
        CSw3ChatWindow::GetNeighbours() = {};
        SetGameSpeed(1.0f);
        HudTest::TearDown();
    }
    // The qualified call runs the base dialog's Open and not an override in the page's class. The
    // page comes back hidden, so a test decides when to show it. EXPECT is used because a gtest
    // ASSERT can't stand in a function that returns a value.
    CSw3PausePage* Page() {
        auto* page = new CSw3PausePage();
        SW3Interface::PausePage = page;
        EXPECT_TRUE(page->UIDialog::Open(nullptr));
        page->Hide();
        return page;
    }
    // Opened once to build it and closed at once, so a test starts with a closed sign. A second
    // call overwrites the global slot, so destroy the earlier sign first.
    CSw3GameSpeedWindow* Sign() {
        auto* sign = new CSw3GameSpeedWindow();
        SW3Interface::GameSpeed = sign;
        sign->Open();
        sign->CloseNow();
        return sign;
    }
    // Plays n frames of dt seconds on this dialog alone, without the manager: 120 frames of 0.1
    // make 12 seconds.
    static void Frames(CSw3Dialog* d, int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            d->Update();
        }
    }
    // A sign without a bitmap gives an empty string, so a comparison fails with a readable message
    // and no null is followed.
    static std::string Picture(const CSw3GameSpeedWindow* sign) {
        const Bitmap* b = sign->GetIcon()->GetBitmap();
        return b ? std::string(b->GetName().ToNarrow().GetText()) : std::string();
    }
};

TEST_F(PausePageTest, CoversTheScreenAndLiftsTheCaption) {
    CSw3PausePage* page = Page();
    UIElement* box = page->FindById("PausePage")->AsElement();
    EXPECT_EQ(box->GetTransform().width, 1024.0f);
    EXPECT_EQ(box->GetTransform().height, 768.0f);
    EXPECT_EQ(page->GetClickCatcher()->GetTransform().width, 1024.0f);
    EXPECT_TRUE(page->GetClickCatcher()->IsRestrictionExempt());
    EXPECT_TRUE(page->GetBlackPicture()->IsHidden());
    // The invitation is centred on the screen's middle: 768 / 2 = 384, less half its height of 30.
    EXPECT_EQ(page->GetClickText()->GetTransform().offsetY, 384.0f - 15.0f);
    // The caption is centred in the same way, less half its height of 40, and then raised by 25,
    // which puts its top at 339.
    EXPECT_EQ(page->GetPauseText()->GetTransform().offsetY, 384.0f - 20.0f - 25.0f);
    EXPECT_TRUE(page->IsHidden());
}

// The page resumes the game only in the row with session 0 and its texts showing. Session 6 and
// hidden texts each block the press on their own, and the page then stays up with the game still
// paused.
TEST_F(PausePageTest, ThePressResumesOnlyWhereItMay) {
    const struct {
        int session;
        bool suppressed;
        bool resumed;
        bool clickShown;
    } rows[] = {{0, false, true, true}, {6, false, false, false}, {0, true, false, false}};
    for (const auto& row : rows) {
        // The trace number packs both inputs: the rows read 0, 60 and 1.
        SCOPED_TRACE(row.session * 10 + row.suppressed);
        StartGame(row.session);
        SW3Interface::Navigator = new CSw3Navigator();
        CSw3PausePage* page = Page();
        game->Pause();
        page->Show();
        if (row.suppressed) page->HideTexts();
        EXPECT_EQ(!page->GetClickText()->IsHidden(), row.clickShown);
        // Handed straight to the page, so the result does not depend on which element lies under
        // the pointer; the next test covers that.
        UIEvent press(0, page->GetClickCatcher());
        page->OnEvent(&press);
        EXPECT_EQ(!game->IsPaused(), row.resumed);
        EXPECT_EQ(page->IsHidden(), row.resumed);
        // Gives the next row a fresh game, page and navigator. The calls stay paired, since
        // gtest's own TearDown follows the last SetUp here.
        TearDown();
        SetUp();
    }
}

// The pointer on the caption or on the invitation in the middle of the screen, as on any
// other place of the page, is on the catcher whose press resumes the game.
TEST_F(PausePageTest, TheCaptionAndTheInvitationLeaveTheClickToTheCatcher) {
    StartGame(0);
    CSw3PausePage* page = Page();
    game->Pause();
    page->Show();
    // Read after Show and used for the points below, so they follow the texts: the invitation's
    // top of 369 gives y = 379, and the caption's top of 339 gives y = 359.
    const UITransform& click = page->GetClickText()->GetTransform();
    const UITransform& pause = page->GetPauseText()->GetTransform();
    const struct {
        const char* where;
        float x, y;
    } points[] = {{"the invitation", 512.0f, click.offsetY + 10.0f},
                  {"the caption", 512.0f, pause.offsetY + 20.0f},
                  {"a corner", 20.0f, 20.0f}};
    for (const auto& p : points) {
        manager->PickElement(p.x, p.y);
        EXPECT_EQ(manager->GetFocusElement(), page->GetClickCatcher()) << p.where;
    }
}

// The host's pause reaches a client's screen as his own pause would: the page covers it
// (without the invitation to click, which is not his to give) until the host resumes.
TEST_F(PausePageTest, TheHostsPauseShowsTheClientsPageUntilTheHostResumes) {
    // The display is global, so the old one is kept and put back at the end. The checks in between
    // are EXPECTs, which carry on after a failure and so still reach that restore.
    EGameDisplay* before = GetGameDisplay();
    SetGameDisplay(&Sw3GameDisplay::Instance());
    StartGame(session::Client);
    SW3Interface::Navigator = new CSw3Navigator();
    CSw3PausePage* page = Page();
    // The host's pause arrives as a speed change to 0.001, not as a call to Pause; the later
    // change to 1.0 ends it.
    game->OnChangeSpeedEvent(0.001f);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(page->IsHidden());
    EXPECT_TRUE(page->GetClickText()->IsHidden());
    // His own click on the page does not end the host's pause.
    UIEvent press(0, page->GetClickCatcher());
    page->OnEvent(&press);
    EXPECT_TRUE(game->IsPaused());
    game->OnChangeSpeedEvent(1.0f);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(page->IsHidden());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    SetGameDisplay(before);
}

// The box chatBoxContent is moved, not copied: at any moment it is found under the chat window or
// under the page, never under both. Hide has to return it, or the chat would be left without its
// content.
TEST_F(PausePageTest, TheChatIsBorrowedWhileShownAndGivenBack) {
    Write("gui/ChatWindow/ChatWindow.xml",
          "<dialog id=\"ChatWindow\" version=\"1\"><Box id=\"w\" width=\"400\" height=\"150\"><Box "
          "id=\"chatBox\" "
          "width=\"400\" height=\"150\"><Box id=\"chatBoxContent\" width=\"400\" height=\"150\"><TextEdit "
          "id=\"input\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" "
          "height=\"20\"/><Box "
          "id=\"textBox\" width=\"400\" height=\"100\"/></Box></Box><StaticBitmap id=\"background\" "
          "image=\"base:gui/px.dds\"/></Box></dialog>");
    auto* chat = new CSw3ChatWindow();
    SW3Interface::ChatWindow = chat;
    chat->Open();
    CSw3PausePage* page = Page();
    EXPECT_TRUE(chat->FindById("chatBoxContent"));
    page->Show();
    EXPECT_FALSE(chat->FindById("chatBoxContent"));
    EXPECT_TRUE(page->FindById("chatBoxContent"));
    page->Hide();
    EXPECT_TRUE(chat->FindById("chatBoxContent"));
    EXPECT_FALSE(page->FindById("chatBoxContent"));
    // The fixture's TearDown does not look after the chat window, so the test destroys it and
    // clears the slot. By now the content is back inside it.
    manager->DestroyElement(chat);
    SW3Interface::ChatWindow = nullptr;
}

// Speed 1.5 shares the picture and the ten-second countdown of normal speed. A countdown of 0
// marks a sign that stays. At 5.0 no level picture applies and the layout's px.dds remains.
TEST_F(PausePageTest, SignPictureByLevel) {
    const struct {
        float speed;
        const char* picture;
        float countdown;
    } rows[] = {{1.0f, "base:gui/GameSpeedWindow/speed0.dds", 10.0f},
                {1.5f, "base:gui/GameSpeedWindow/speed0.dds", 10.0f},
                {2.0f, "base:gui/GameSpeedWindow/speed1.dds", 0.0f},
                {3.0f, "base:gui/GameSpeedWindow/speed2.dds", 0.0f},
                {5.0f, "base:gui/px.dds", 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        SetGameSpeed(row.speed);
        CSw3GameSpeedWindow* sign = Sign();
        sign->Refresh();
        EXPECT_EQ(Picture(sign), row.picture);
        EXPECT_EQ(sign->GetCountdown(), row.countdown);
        EXPECT_TRUE(sign->IsOpen());
        EXPECT_FALSE(sign->IsHidden());
        // Sign makes a new window for each row and TearDown knows only the one in the slot, so
        // each is destroyed here.
        manager->DestroyElement(sign);
        SW3Interface::GameSpeed = nullptr;
    }
}

TEST_F(PausePageTest, NormalSpeedSignGoesAfterTenSecondsAndFasterStays) {
    CSw3GameSpeedWindow* sign = Sign();
    SetGameSpeed(2.0f);
    sign->OnSpeedChanged();
    // Twelve seconds, longer than the ten a normal-speed sign is given, to show that the faster
    // sign has no time limit.
    Frames(sign, 120, 0.1f);
    EXPECT_TRUE(sign->IsOpen());
    SetGameSpeed(1.0f);
    sign->OnSpeedChanged();
    // The old sign fades out, then the new one fades in.
    Frames(sign, 2, 0.06f);
    EXPECT_EQ(Picture(sign), "base:gui/GameSpeedWindow/speed0.dds");
    EXPECT_TRUE(sign->IsOpen());
    // These 9.8 seconds still fall within the ten. The next four frames bring the count to 10.2,
    // past the limit, and the sign is gone.
    Frames(sign, 98, 0.1f);
    EXPECT_TRUE(sign->IsOpen());
    Frames(sign, 4, 0.1f);
    EXPECT_TRUE(sign->IsHidden());
}

TEST_F(PausePageTest, PauseFadesTheSignOutAndResumeShowsNormalSpeed) {
    StartGame();
    SetGameSpeed(3.0f);
    CSw3GameSpeedWindow* sign = Sign();
    sign->OnSpeedChanged();
    Frames(sign, 3, 0.05f);
    game->Pause();
    // A paused game counts as level 0 although the speed was set to 3.0 before.
    EXPECT_EQ(CSw3GameSpeedWindow::CurrentLevel(), 0);
    sign->OnSpeedChanged();
    Frames(sign, 4, 0.05f);
    EXPECT_TRUE(sign->IsHidden());
    game->Resume();
    SetGameSpeed(1.0f);
    sign->OnSpeedChanged();
    // No frames are played before this check: the sign was already hidden, so there is no old
    // picture to fade out and the new one is in place at once.
    EXPECT_EQ(Picture(sign), "base:gui/GameSpeedWindow/speed0.dds");
    EXPECT_EQ(sign->GetCountdown(), 10.0f);
}

} // namespace

namespace {

// The hook gets the record's index and returns its title id as a wide string. Index 13 is given
// Title_14, so the answer must come from the record and not from the index.
TEST_F(PausePageTest, TheAchievementWindowTitlesAnAchievementByItsRecord) {
    EAchievements* achievements = GetAchievements();
    const BLString before = achievements->mRecords[13].mTitleId;
    achievements->mRecords[13].mTitleId = BLString("Title_14");
    const auto& title = CSw3AchievementWindow::GetNeighbours().titleTextId;
    ASSERT_TRUE(title);
    EXPECT_EQ(title(13), u"Title_14");
    achievements->mRecords[13].mTitleId = before;
    // The fixture's TearDown leaves the achievement window's hooks alone, so the test clears them
    // itself. The reference title points into them and must not be used after this.
    CSw3AchievementWindow::GetNeighbours() = {};
}

TEST_F(PausePageTest, TheAchievementWindowsCloseReachesTheRunningMission) {
    // Counts the calls to show which callback the hook ends in. The total of 1 also proves that
    // the first call, made with no mission running, did nothing.
    struct Mission : EMission {
        int closed = 0;
        void OnReserved65() override { ++closed; }
    } mission;
    const auto& closed = CSw3AchievementWindow::GetNeighbours().windowClosed;
    ASSERT_TRUE(closed);
    closed(); // without a mission: nothing to tell
    SetRunningMission(&mission);
    closed();
    // The mission lives on the stack, so it is unregistered before the test returns.
    SetRunningMission(nullptr);
    EXPECT_EQ(mission.closed, 1);
    CSw3AchievementWindow::GetNeighbours() = {};
}

// What the navigator asks of the running program: the campaign's tutorial mark, the
// radar's map button and the shift's result screens.
TEST_F(PausePageTest, TheNavigatorAsksTheRunningProgramsScreens) {
    const CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    ASSERT_TRUE(n.isTutorialMission && n.radarMapButton && n.resultScreensHidden);
    ECampaignProgress& progress = *GetCampaignProgress();
    progress.ClearMissions();
    // Mission 3 is an ordinary one and 20 the tutorial. The indices 99 and -1 in the table below
    // belong to no mission and must give false.
    for (int index : {3, 20}) {
        ECampaignMission m;
        m.index = index, m.order = index, m.tutorial = index == 20;
        progress.AddMission(m);
    }
    const struct {
        int index;
        bool tutorial;
    } missions[] = {{20, true}, {3, false}, {99, false}, {-1, false}};
    for (const auto& c : missions) EXPECT_EQ(n.isTutorialMission(c.index), c.tutorial) << c.index;
    // The campaign progress is shared, so the two test missions are taken out again.
    progress.ClearMissions();
    EXPECT_EQ(n.radarMapButton(), nullptr) << "no radar";
    EXPECT_TRUE(n.resultScreensHidden());
    UIElement* screens[] = {&CSw3FreeplayFinished::Instance(), &CSw3NewHighscore::Instance(),
                            &CSw3LocalFreeplayHighscore::Instance()};
    for (UIElement* screen : screens) {
        SCOPED_TRACE(screen->GetClassName());
        // A screen counts as showing only while it is attached and not hidden, so it is attached
        // first and then shown.
        manager->AppendRootElement(screen);
        screen->Show();
        EXPECT_FALSE(n.resultScreensHidden());
        screen->Hide();
        EXPECT_TRUE(n.resultScreensHidden());
        // Shown again before the detach, so that only the missing parent can explain the hidden
        // result. The detach also takes the shared screen out of the manager before the fixture
        // ends.
        screen->Show();
        screen->Detach();
        EXPECT_TRUE(n.resultScreensHidden()) << "not attached";
    }
}

} // namespace
