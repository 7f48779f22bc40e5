// The notices of a running game and the achievement window: the notice's large and plain
// forms, the 30 units between the two boxes, the modal notice swallowing the pointer, OK
// confirming and resuming, Cancel not confirming, a notice shown many times; the award
// notice's four seconds; the achievements queued in one frame with the mission paused
// until the last, the pictures by id, the ids refused, the historic look kept, the
// saving notice of a save game.

#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "hudtestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// The px.dds picture is named for the normal state alone; the tests below check ids, places and
// visibility of these buttons, not their look.
std::string NoticesTestButton(const char* id, int width = 100) {
    return std::string("<Button id=\"") + id + "\" width=\"" + std::to_string(width) +
           "\" height=\"40\"><normal image=\"base:gui/px.dds\"/></Button>";
}

// Both boxes hold a text with the same id, textMessage, so a search by id alone cannot tell them
// apart: the notice has to look inside the right box. The box sizes feed the placing test: half of
// 420 by 180 is 210 and 90, half of 400 by 100 is 200 and 50.
std::string NoticesTestLayout() {
    return "<dialog id=\"IngameNotice\" version=\"1\"><Box id=\"boxButtons\" width=\"420\" height=\"180\">"
           "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"60\"/>" +
           NoticesTestButton("btnOk") + NoticesTestButton("btnCancel") +
           "</Box><Box id=\"boxNoButtons\" width=\"400\" height=\"100\"><StaticText id=\"textMessage\" "
           "font=\"base:Fonts/t\" width=\"300\" height=\"60\"/></Box>" +
           NoticesTestButton("btnOverall", 1024) +
           "<StaticBitmap id=\"bmpModalDialogBG\" image=\"base:gui/px.dds\"/></dialog>";
}

const char* const kNoticesTestAwardLayout = "<dialog id=\"NoticeAwardMP\" version=\"1\"><Box "
                                            "id=\"Dialog_Notice_AwardMP\" width=\"420\" height=\"168\">"
                                            "<Button id=\"btnOk\" width=\"100\" height=\"40\"><normal "
                                            "image=\"base:gui/px.dds\"/></Button></Box></dialog>";

// The inner box's 440 by 228 are the numbers the centring check subtracts from the screen size;
// change them here and there together.
const char* const kNoticesTestAchievementLayout =
    "<dialog id=\"AchievementWindow\" version=\"1\"><Box id=\"achievementwindow\" width=\"440\" "
    "height=\"228\">"
    "<Button id=\"btnContinue\" width=\"100\" height=\"40\"><normal image=\"base:gui/px.dds\"/></Button>"
    "<StaticText id=\"text\" font=\"base:Fonts/t\" width=\"300\" height=\"60\" text=\"ID_X\"/>"
    "<StaticBitmap id=\"bmpAchievement\" image=\"base:gui/px.dds\"/>"
    "<StaticBitmap id=\"bmpBackground\" image=\"base:gui/px.dds\"/></Box></dialog>";

// Each test works on real windows built from the layouts written here. The two notices are
// singletons that outlive a test, while the achievement window is made anew by Achievements(), so
// TearDown has to treat them differently: close the first, destroy the second.
class NoticesTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/Notice/Notice.xml", NoticesTestLayout());
        Write("gui/Notice/NoticeAwardMP.xml", kNoticesTestAwardLayout);
        Write("gui/Notice/AchievementWindow.xml", kNoticesTestAchievementLayout);
        // A picture's number is the achievement's id plus one, with two digits: the ids 0, 1, 38
        // and 45 shown below need 01, 02, 39 and 46. A test showing another id needs its number
        // added here.
        for (int n : {1, 2, 39, 46})
            Write("gui/MainMenu/Achievements/achievement_" + std::string(n < 10 ? "0" : "") +
                      std::to_string(n) + ".dds",
                  uitest::MakeDds(8, 8));
        Write("gui/2014/background/ui_get-achievements_historic.dds", uitest::MakeDds(8, 8));
        CSw3AchievementWindow::GetNeighbours() = {};
    }
    void TearDown() override {
        // Only an attached notice is closed. Left open, a singleton would carry its state into the
        // next test, and the award tests count on finding the notice closed.
        for (CSw3Dialog* d : {static_cast<CSw3Dialog*>(&CSw3IngameNotice::Instance()),
                              static_cast<CSw3Dialog*>(&CSw3NoticeAwardMP::Instance())})
            if (d->IsAttached()) d->Close();
        if (SW3Interface::AchievementWindow) manager->DestroyElement(SW3Interface::AchievementWindow);
        SW3Interface::AchievementWindow = nullptr;
        // The hooks set by the tests capture a local counter by reference, so they must be gone
        // once the test body has ended. The base's TearDown comes last because the manager is
        // still needed above.
        CSw3AchievementWindow::GetNeighbours() = {};
        HudTest::TearDown();
    }
    // Hands the event straight to the dialog, past the pointer and the manager, so it works
    // whether or not the button is in sight. Most tests use the default type 2; the award notice's
    // OK is sent as type 0.
    static void Click(CSw3Dialog* d, UIElement* sender, int type = 2) {
        UIEvent event(type, sender);
        d->OnEvent(&event);
    }
    // A missing element or one without a bitmap gives an empty string, so a comparison fails with
    // a message instead of crashing on a null pointer.
    static std::string Name(const UIStaticBitmap* b) {
        return b && b->GetBitmap() ? std::string(b->GetBitmap()->GetName().ToNarrow().GetText())
                                   : std::string();
    }
    // The global pointer is what TearDown destroys, so a test should call this once: a second call
    // would overwrite the first window's pointer.
    CSw3AchievementWindow* Achievements() {
        auto* w = new CSw3AchievementWindow();
        SW3Interface::AchievementWindow = w;
        return w;
    }
};

TEST_F(NoticesTest, LargePlainAndButtonForms) {
    CSw3IngameNotice& n = CSw3IngameNotice::Instance();
    // The rows run on one singleton, so each Show also has to undo the form before it. Row 2 sets
    // the plain text large and row 4 expects the same text back in the layout's font with factor
    // 1.0.
    const struct {
        bool withoutButtons, large, overall;
    } rows[] = {{false, false, false}, {true, true, true}, {false, true, false}, {true, false, true}};
    for (const auto& row : rows) {
        // The trace reads as three digits, without buttons, large, overall: row 2 gives 111, row 3
        // gives 10, row 4 gives 101.
        SCOPED_TRACE(row.withoutButtons * 100 + row.large * 10 + row.overall);
        // The flags after the text id are, in order, modal, without buttons, large and overall;
        // the calls below pass them as bare booleans, so the order matters when reading them.
        n.Show(BLWString(u"ID_T"), false, row.withoutButtons, row.large, row.overall);
        ASSERT_TRUE(n.IsAttached());
        UIStaticText* text = row.withoutButtons ? n.GetPlainText() : n.GetButtonsText();
        EXPECT_EQ(text->GetTextId(), BLWString(u"ID_T"));
        EXPECT_FALSE(text->IsHidden());
        EXPECT_EQ(n.GetButtonsBox()->IsHidden(), row.withoutButtons);
        EXPECT_EQ(n.GetPlainBox()->IsHidden(), !row.withoutButtons);
        EXPECT_EQ(n.GetOk()->IsHidden(), row.withoutButtons);
        // Cancel stays hidden in all four forms, even in those that show OK.
        EXPECT_TRUE(n.GetCancel()->IsHidden());
        EXPECT_EQ(n.GetOverall()->IsHidden(), !row.overall);
        EXPECT_EQ(text->GetFont(),
                  row.large ? BLWString(u"base:Fonts/arial_12_bold") : BLWString(u"base:Fonts/t"));
        EXPECT_EQ(text->GetTextHeightFactor(), row.large ? 1.5f : 1.0f);
    }
}

TEST_F(NoticesTest, WithoutButtonsSitsThirtyHigherAndFollowsTheCentre) {
    CSw3IngameNotice& n = CSw3IngameNotice::Instance();
    n.Show(BLWString(u"A"), false, false, false, false);
    // The centre of a 1024 by 768 screen less half the box: the box with buttons stands at 302,
    // 294.
    EXPECT_EQ(n.GetButtonsBox()->GetTransform().offsetX, 512.0f - 210.0f);
    EXPECT_EQ(n.GetButtonsBox()->GetTransform().offsetY, 384.0f - 90.0f);
    n.Show(BLWString(u"A"), false, true, false, false);
    // The plain box stands at 384 - 50 - 30 = 304; without the 30 units it would be 334.
    EXPECT_EQ(n.GetPlainBox()->GetTransform().offsetY, 384.0f - 50.0f - 30.0f);
    // The shown notice has to move at once, without another Show, and the 30 units still count:
    // 792 - 200 = 592 across and 300 - 80 = 220 down.
    n.SetCentre(792.0f, 300.0f);
    EXPECT_EQ(n.GetPlainBox()->GetTransform().offsetX, 792.0f - 200.0f);
    EXPECT_EQ(n.GetPlainBox()->GetTransform().offsetY, 300.0f - 50.0f - 30.0f);
}

TEST_F(NoticesTest, AModalNoticeSwallowsEveryHit) {
    CSw3IngameNotice& n = CSw3IngameNotice::Instance();
    UITransform screen;
    screen.width = 1024.0f;
    screen.height = 768.0f;
    // Modal comes first, so the second round also proves that the background is hidden again and
    // the pointer let through.
    for (bool modal : {true, false}) {
        n.Show(BLWString(u"A"), modal, false, false, false);
        EXPECT_EQ(n.GetModalBackground()->IsHidden(), !modal);
        // A non-null mark that is not dereferenced: finding nullptr afterwards proves that HitTest
        // wrote the result itself rather than leaving it untouched.
        UIElement* hit = reinterpret_cast<UIElement*>(1);
        // A point far from the box: the modal one takes it without an element.
        EXPECT_EQ(n.HitTest(5.0f, 5.0f, screen, &hit), modal);
        if (modal) EXPECT_EQ(hit, nullptr);
    }
}

TEST_F(NoticesTest, OkConfirmsAndResumesCancelDoesNot) {
    StartGame();
    CSw3IngameNotice& n = CSw3IngameNotice::Instance();
    // OK comes before Cancel on purpose: the second round starts from a notice already confirmed,
    // so the confirmation must be cleared on showing or by Cancel.
    for (bool ok : {true, false}) {
        game->Pause();
        n.Show(BLWString(u"A"), true, false, false, true);
        Click(&n, ok ? n.GetOk() : n.GetCancel());
        EXPECT_FALSE(n.IsAttached());
        EXPECT_EQ(n.WasConfirmed(), ok);
        EXPECT_EQ(game->IsPaused(), !ok);
    }
    // The Cancel round left the game paused, so this pause comes on top of that one; the single
    // press on the overall button still has to end it.
    game->Pause();
    n.Show(BLWString(u"A"), true, false, false, true);
    Click(&n, n.GetOverall());
    EXPECT_TRUE(n.WasConfirmed());
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(NoticesTest, ShownAThousandTimesItStaysOneNotice) {
    CSw3IngameNotice& n = CSw3IngameNotice::Instance();
    n.Show(BLWString(u"A"), false, false, false, false);
    // Counted after the first Show, so the notice itself is included and the number must not grow.
    const int children = manager->GetRoot()->GetChildCount();
    // The divisors 2, 3, 5 and 7 share no factor, so within 210 rounds all sixteen combinations of
    // the four flags come up, in changing order.
    for (int i = 0; i < 1000; ++i) n.Show(BLWString(u"A"), i % 2 == 0, i % 3 == 0, i % 5 == 0, i % 7 == 0);
    EXPECT_EQ(manager->GetRoot()->GetChildCount(), children);
    EXPECT_EQ(n.GetParent(), manager->GetRoot());
}

TEST_F(NoticesTest, AwardNoticeGoesAfterFourSecondsOrOnOk) {
    CSw3NoticeAwardMP& award = CSw3NoticeAwardMP::Instance();
    award.ShowAward();
    ASSERT_TRUE(award.IsAttached());
    // 39 steps of 0.1 make 3.9 seconds, and the 0.2 after them 4.1. The test keeps clear of
    // exactly 4.0, where the rounding of summed floats would decide. Step moves the time; the
    // notice closes only in its Update.
    for (int i = 0; i < 39; ++i) {
        Step(0.1f);
        award.Update();
    }
    EXPECT_TRUE(award.IsAttached());
    Step(0.2f);
    award.Update();
    EXPECT_FALSE(award.IsAttached());
    // Showing it again must start the time anew; with the old 4.1 seconds kept, the next Update
    // would close it at once.
    award.ShowAward();
    EXPECT_EQ(award.GetElapsed(), 0.0f);
    Click(&award, award.GetOk(), 0);
    EXPECT_FALSE(award.IsAttached());
}

// The host's award report reaches the local player through the game's display: the award
// notice opens and goes by its own four seconds.
TEST_F(NoticesTest, TheGamesAwardTrophyOpensTheAwardNotice) {
    CSw3NoticeAwardMP& award = CSw3NoticeAwardMP::Instance();
    ASSERT_FALSE(award.IsAttached());
    Sw3GameDisplay::Instance().OpenAwardTrophy();
    EXPECT_TRUE(award.IsAttached());
    EXPECT_EQ(award.GetElapsed(), 0.0f);
}

TEST_F(NoticesTest, TwoAchievementsInOneFrameFollowEachOtherWhileTheMissionWaits) {
    StartGame();
    // Counts how often the window reports its closing. It must be once for the whole queue, not
    // once for each achievement, which is why it is still 0 after the first press below.
    int closed = 0;
    CSw3AchievementWindow::GetNeighbours().windowClosed = [&closed] { ++closed; };
    CSw3AchievementWindow::GetNeighbours().titleTextId = [](int id) {
        return BLWString(u"ID_ACHIEVEMENT_%d", id);
    };
    CSw3AchievementWindow* w = Achievements();
    // Id 0 is shown at once and id 45 waits. The queued count leaves out the one in sight, so it
    // is 1 with two achievements given.
    EXPECT_TRUE(w->ShowAchievement(0));
    EXPECT_TRUE(w->ShowAchievement(45));
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(Name(w->GetPicture()), "base:gui/MainMenu/Achievements/achievement_01.dds");
    EXPECT_EQ(w->GetText()->GetTextId(), BLWString(u"ID_ACHIEVEMENT_0"));
    EXPECT_EQ(w->GetQueuedCount(), 1);
    // Its window bears the dialog's own name: the window is centred, not the dialog.
    UIBase* window = w->FindChildById("achievementwindow");
    ASSERT_NE(window, nullptr);
    const UITransform& t = window->AsElement()->GetTransform();
    EXPECT_FLOAT_EQ(t.offsetX, (ui::GetScreenWidth() - 440) / 2);
    EXPECT_FLOAT_EQ(t.offsetY, (ui::GetScreenHeight() - 228) / 2);
    // With another one queued, the press moves on to it in the same window: no closing is reported
    // and the game stays paused.
    Click(w, w->GetContinue());
    EXPECT_EQ(Name(w->GetPicture()), "base:gui/MainMenu/Achievements/achievement_46.dds");
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(closed, 0);
    // Ten seconds without a press: the last one goes, the mission goes on.
    for (int i = 0; i < 101; ++i) {
        Step(0.1f);
        w->Update();
    }
    EXPECT_FALSE(w->IsAttached());
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(closed, 1);
}

// The pointer holds OK down while the window's time runs out (a slow frame between the
// press and the release does the same): the window goes once, the held OK clicks as it is
// let go, and nothing of the closed window is touched again.
TEST_F(NoticesTest, AnAchievementWindowTimingOutUnderAHeldOkGoesOnce) {
    StartGame();
    int closed = 0;
    CSw3AchievementWindow::GetNeighbours().windowClosed = [&closed] { ++closed; };
    CSw3AchievementWindow* w = Achievements();
    ASSERT_TRUE(w->ShowAchievement(1));
    ASSERT_NE(w->GetContinue(), nullptr);
    UITransform t;
    // The real pointer path is used here, not Click, so the button's middle is needed in screen
    // points: anchor plus offset plus half the size.
    w->GetContinue()->GetScreenTransform(t);
    const int x = int(t.x + t.offsetX + t.width / 2), y = int(t.y + t.offsetY + t.height / 2);
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    // One frame in working order: time first, then the raw mouse state, then the input manager
    // that reads it, the cursor, and last the interface. The test does not call the window's
    // Update itself.
    auto frame = [&](float dt, bool left) {
        Step(dt);
        mouse.HandleMotion(x, y);
        mouse.HandleButton(0, left);
        InputManager::GetInstance()->Update();
        manager->GetCursor()->Update();
        manager->Update();
    };
    // The pointer first rests on the button with nothing pressed, so that the next frame is a
    // fresh press on it.
    frame(0.0f, false);
    frame(0.0f, true);
    ASSERT_EQ(w->GetContinue()->GetState(), UISelectable::kPressed);
    // Eleven seconds at most, one more than the window's ten; the loop ends with the frame that
    // closes it, the button still held.
    for (int i = 0; i < 11 && w->IsAttached(); ++i) frame(1.0f, true);
    EXPECT_FALSE(w->IsAttached());
    EXPECT_EQ(closed, 1);
    // The closed window's button must not stay in focus, or the release below would reach it
    // through the manager.
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
    EXPECT_FALSE(game->IsPaused());
    frame(0.0f, false);
    EXPECT_EQ(closed, 1);
}

TEST_F(NoticesTest, AchievementIdsOutsideTheTableAreRefused) {
    CSw3AchievementWindow* w = Achievements();
    // 45 is the last id taken above, so 46 is the first one past the end.
    for (int id : {-1, 46, 1000}) EXPECT_FALSE(w->ShowAchievement(id)) << id;
    EXPECT_FALSE(w->IsAttached());
    // Id 9 is the first whose number has two digits by itself, so no zero may be put before it.
    EXPECT_EQ(CSw3AchievementWindow::PictureName(9),
              BLWString(u"base:gui/MainMenu/Achievements/achievement_10.dds"));
}

TEST_F(NoticesTest, AchievementWindowLeavesAPlayersPauseAlone) {
    StartGame();
    // Unlike the pause the window makes itself, this one was there before it opened, so closing
    // the window must not end it.
    game->Pause(true);
    CSw3AchievementWindow* w = Achievements();
    w->ShowAchievement(1);
    Click(w, w->GetContinue());
    EXPECT_FALSE(w->IsAttached());
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(NoticesTest, HistoricAchievementKeepsItsLookForTheRun) {
    CSw3AchievementWindow* w = Achievements();
    w->ShowAchievement(38);
    EXPECT_TRUE(w->IsHistoric());
    EXPECT_EQ(Name(w->GetBackground()), "base:gui/2014/background/ui_get-achievements_historic.dds");
    Click(w, w->GetContinue());
    // The same window shows an achievement that is not historic by itself; the background must
    // stay as id 38 set it.
    w->ShowAchievement(1);
    EXPECT_EQ(Name(w->GetBackground()), "base:gui/2014/background/ui_get-achievements_historic.dds");
}

TEST_F(NoticesTest, SavingNoticeShowsWhileSavingAndGoes) {
    Sw3GameDisplay& display = Sw3GameDisplay::Instance();
    const int before = manager->GetRoot()->GetChildCount();
    display.ShowSavingNotice();
    EXPECT_EQ(manager->GetRoot()->GetChildCount(), before + 1);
    display.HideSavingNotice();
    EXPECT_EQ(manager->GetRoot()->GetChildCount(), before);
    // A second hiding with no notice in sight has to pass without effect; there is nothing to
    // compare, only that the call returns.
    display.HideSavingNotice();
}

} // namespace
