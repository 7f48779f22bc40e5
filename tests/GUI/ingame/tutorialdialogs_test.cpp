// The tutorial's instruction box: where it goes and how tall it is, when it closes by itself
// (no cutscene; the end of a cutscene's spoken hint; never in the tutorial), and how the
// panels that cover it bring back only a box that is still shown. The message box sized to
// its text, the overlay's picture and the notice's answer.

#include "../hud/hudtestutil.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "GUI/ingame/Sw3TutorialDisplay.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/missions/ETutorialDisplay.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameDisplay.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>

namespace {

// The box under test is one shared instance, so a position, a shown flag or an open window left by
// one test would be met by the next. The layout, the strings, the menus' hooks and the voice
// handle are therefore set afresh before each test, and the box is closed after it.
class TutorialInstructionTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The layout's numbers are what the tests compare with: the window stands at (100, 50) and
        // is 620 wide, so 310 is half of it, and its height of 80 is the 60 of the text plus 20.
        Write("gui/Tutorial/TutorialInstruction.xml",
              std::string(
                  "<dialog id=\"D\" version=\"1\"><Box id=\"TutorialInstruction\" x=\"100\" y=\"50\" "
                  "width=\"620\" height=\"80\"><StaticText id=\"textInstruction\" font=\"base:Fonts/t\" "
                  "textheight=\"1.25\" width=\"600\" height=\"60\"/><Box id=\"box\" width=\"620\" "
                  "height=\"80\"/></Box></dialog>"));
        GetStringTable()->Add(u"ID_ONE", u"One line");
        GetStringTable()->Add(u"ID_THREE", u"First\nSecond\nThird");
        // The hooks are static and outlive a test. Emptying them here and in TearDown keeps those
        // one test installs from being called in another.
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenuInGame::GetNeighbours() = {};
        // A handle of -1 means that no voice plays, which is the state a freshly shown box must be
        // able to wait through.
        Supervisor::SetVoiceHandle(-1);
    }
    void TearDown() override {
        // Closed before the base fixture is torn down, because the shared box outlives the fixture
        // and would otherwise stay open into the next test.
        box().Close();
        Supervisor::SetVoiceHandle(-1);
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenuInGame::GetNeighbours() = {};
        HudTest::TearDown();
    }
    static CSw3TutorialInstruction& box() { return CSw3TutorialInstruction::Instance(); }
    static float X() { return box().GetX(); }
    static float Y() { return box().GetY(); }
    // The height is read from the window built out of the layout, which is a different object from
    // the box itself; resizing to the text acts on that window.
    static float Height() { return box().GetWindow()->GetTransform().height; }
};

TEST_F(TutorialInstructionTest, ANegativeCoordinateKeepsItsPlaceAndTheBoxIsItsTextPlusTwenty) {
    // This is the first show, so there is no earlier place to keep and -1 falls back to the (100,
    // 50) of the layout.
    box().Show(BLWString(u"ID_ONE"), -1.0f, -1.0f);
    ASSERT_TRUE(box().IsAttached());
    EXPECT_EQ(X(), 100.0f) << "the layout's place";
    EXPECT_EQ(Y(), 50.0f);
    box().Show(BLWString(u"ID_ONE"), 300.0f, 200.0f);
    ASSERT_NE(box().GetWindow(), &box()) << "the layout's window is placed";
    EXPECT_EQ(X(), 300.0f);
    EXPECT_EQ(Y(), 200.0f);
    // Each axis is decided by itself: x is negative and stays at 300 from the show before, while y
    // is given and moves from 200 to 400.
    box().Show(BLWString(u"ID_THREE"), -1.0f, 400.0f);
    EXPECT_EQ(X(), 300.0f) << "x -1 keeps the box's x";
    EXPECT_EQ(Y(), 400.0f);
    ASSERT_NE(box().GetText(), nullptr);
    EXPECT_EQ(box().GetText()->GetText().ToNarrow(), BLString("First\nSecond\nThird"));
    // Three lines of 20 units.
    const float text = box().GetText()->GetTextHeight();
    // The text's own height is settled first, so that a failure of the next check points at the
    // added 20 and not at the font. Here 3 lines of 20 make 60, and 60 + 20 = 80.
    ASSERT_EQ(text, 60.0f);
    EXPECT_EQ(Height(), 80.0f);
    const UIBase* frame = box().FindById("box");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<const UIElement*>(frame)->GetTransform().height, 80.0f) << "the frame follows";
    // 80 is also the height in the layout, so the three-line text alone could not show that the
    // box is resized. One line gives 20 + 20 = 40, which differs from the layout and proves that
    // an open box shrinks too.
    box().Show(BLWString(u"ID_ONE"), -1.0f, -1.0f);
    EXPECT_EQ(X(), 300.0f);
    EXPECT_EQ(Y(), 400.0f);
    EXPECT_EQ(Height(), 40.0f) << "one line";
}

TEST_F(TutorialInstructionTest, ShowingSetsShownClearsArmedAndClosingDetachesSoTheNextShowBuildsAgain) {
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    EXPECT_TRUE(box().IsShown());
    EXPECT_FALSE(box().IsArmed());
    // Hide is not followed by Close, so the next Show has to undo the hiding itself; a Show that
    // only set the text would leave the box invisible.
    box().Hide();
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    EXPECT_FALSE(box().IsHidden()) << "a hidden box is shown again";
    box().Close();
    EXPECT_FALSE(box().IsAttached());
    EXPECT_FALSE(box().IsShown());
    EXPECT_EQ(box().GetText(), nullptr) << "its content went with it";
    // A different text from the one before the Close, so that content left over from the earlier
    // window could not pass for the new one.
    box().Show(BLWString(u"ID_THREE"), 10.0f, 10.0f);
    ASSERT_NE(box().GetText(), nullptr);
    EXPECT_EQ(box().GetText()->GetText().ToNarrow(), BLString("First\nSecond\nThird"));
}

TEST_F(TutorialInstructionTest, TheGamesDisplayShowsTheBoxAndItsResetClosesIt) {
    EGameDisplay& display = Sw3GameDisplay::Instance();
    display.ShowTutorialInstruction(BLWString(u"ID_ONE"), 20.0f, 30.0f);
    ASSERT_TRUE(display.IsTutorialInstructionShown());
    EXPECT_EQ(X(), 20.0f);
    display.ResetPanels();
    EXPECT_FALSE(display.IsTutorialInstructionShown());
    EXPECT_FALSE(box().IsAttached()) << "a reset game keeps no instruction";
}

// The training puts its instruction at half the screen's width less half the box: on a
// wide interface that is the interface's width, so that the box stands in the middle,
// under the objectives panel, and not where the middle of a 1024 screen would be.
TEST_F(TutorialInstructionTest, TheTrainingsInstructionStandsInTheMiddleOfAWideScreen) {
    // The screen width is a shared variable, so its value is kept and put back at the end; other
    // tests count on the width they started with.
    BLVariable* width = GetVariableManager()->Find("r_xres");
    ASSERT_NE(width, nullptr);
    const int before = width->GetInt();
    sw3::InstallTutorialDisplay();
    // With a box 620 wide the left edge is half the width less 310: 1024 gives 202, 1365 gives
    // 372.5 and 1820 gives 600. The odd width is the reason for comparing as floats.
    for (int w : {1024, 1365, 1820}) {
        width->SetInt(w);
        ETutorialDisplay* display = GetTutorialDisplay();
        // The display works out no centring here: the caller takes the screen width from it and
        // passes the finished x, with -1 leaving y where it is. GetScreenWidth must therefore
        // follow the variable on each pass.
        display->ShowInstruction(u"ID_ONE", display->GetScreenWidth() / 2.0f - 310.0f, -1.0f);
        ASSERT_TRUE(box().IsAttached()) << w;
        EXPECT_FLOAT_EQ(X() + 310.0f, float(w) / 2.0f) << "a screen " << w << " wide";
    }
    sw3::UninstallTutorialDisplay();
    width->SetInt(before);
}

// A mission's spoken hint with a text shows it in the same box, in the middle of the screen
// however wide.
TEST_F(TutorialInstructionTest, ASpokenHintsTextStandsInTheMiddleOfAWideScreen) {
    // A view that plays nothing and reports neither a video nor activity, so the hint's text is
    // all that is left to observe.
    struct IdleView : SupervisorView {
        void PlayMessage(const BLWString&, int) override {}
        bool IsVideoPlaying() const override { return false; }
        bool IsActive() const override { return false; }
        void StopMessage() override {}
    } view;
    BLVariable* width = GetVariableManager()->Find("r_xres");
    ASSERT_NE(width, nullptr);
    const int before = width->GetInt();
    EGameDisplay* display = GetGameDisplay();
    // The hint reaches the box through the current game display, so the interface's own is put in
    // for the test and the earlier one restored at the end.
    SetGameDisplay(&Sw3GameDisplay::Instance());
    Supervisor::Clear();
    Supervisor::SetView(&view);
    for (int w : {1024, 1365}) {
        width->SetInt(w);
        Supervisor::ShowHint(u"ID_ONE", u"");
        // The box is looked for only after an update, because asking for the hint and showing it
        // are separate steps.
        Supervisor::Update(0.1f);
        ASSERT_TRUE(box().IsShown()) << w;
        // On the second pass the box is still shown from the first, so being shown proves little
        // there. The place does: it has to move from 202 to 372.5.
        EXPECT_FLOAT_EQ(X() + 310.0f, float(w) / 2.0f) << "a screen " << w << " wide";
    }
    // The view is a local object, so the Supervisor must let go of its pointer before the test
    // returns.
    Supervisor::SetView(nullptr);
    Supervisor::Clear();
    SetGameDisplay(display);
    width->SetInt(before);
}

TEST_F(TutorialInstructionTest, WithoutItsLayoutOrItsTextNothingIsShown) {
    // Two ways to fail: a layout with nothing in it, and one that parses but has neither the
    // instruction window nor its text. In both cases Show must leave the shown flag unset as well,
    // or the panels that ask for it would try to bring back a box that does not exist.
    for (const char* layout : {"", "<dialog id=\"T\" version=\"1\"><Box id=\"box\"/></dialog>"}) {
        Write("gui/Tutorial/TutorialInstruction.xml", std::string(layout));
        box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
        EXPECT_FALSE(box().IsAttached()) << layout;
        EXPECT_FALSE(box().IsShown()) << layout;
    }
}

TEST_F(TutorialInstructionTest, OutsideACutsceneTheBoxGoesAtTheNextFrameButNotInTheTutorial) {
    StartGame();
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    // A single update is enough to close it: with no cutscene running the box does not wait for a
    // voice.
    box().Update();
    EXPECT_FALSE(box().IsAttached());
    EXPECT_FALSE(box().IsShown());
    Mission()->SetMissionIndex(CSw3TutorialInstruction::kTutorialMission);
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    // Several updates, since one surviving frame would not rule out a box that closes a little
    // later.
    for (int i = 0; i < 3; ++i) box().Update();
    EXPECT_TRUE(box().IsAttached()) << "the tutorial closes its box itself";
    EXPECT_TRUE(box().IsShown());
}

// The armed flag tells a voice that has not begun from one that has ended, as the handle is -1 in
// both cases. Trace: handle -1, not armed, stays; handle 7, becomes armed; handle 7, stays; handle
// -1 while armed, closes. Without the flag the first update would close the box before the hint
// was spoken.
TEST_F(TutorialInstructionTest, DuringACutsceneTheBoxStaysUntilItsSpokenHintHasStartedAndEnded) {
    StartGame();
    Mission()->GetCutscene()->Start(false, false);
    ASSERT_TRUE(Mission()->GetCutscene()->IsRunning());
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    box().Update();
    EXPECT_TRUE(box().IsAttached()) << "the voice has not started yet";
    EXPECT_FALSE(box().IsArmed());
    Supervisor::SetVoiceHandle(7);
    box().Update();
    EXPECT_TRUE(box().IsArmed());
    box().Update();
    EXPECT_TRUE(box().IsAttached()) << "the voice plays";
    Supervisor::SetVoiceHandle(-1);
    box().Update();
    EXPECT_FALSE(box().IsAttached());
    EXPECT_FALSE(box().IsShown());
}

// The game's mission display is the interface's: a cutscene that ends while its spoken hint
// still plays takes the box off the screen at once.
TEST_F(TutorialInstructionTest, ACutscenesEndHidesTheBoxThroughTheInterfacesMissionDisplay) {
    sw3::InstallResultScreens();
    StartGame();
    ECutscene* cutscene = Mission()->GetCutscene();
    cutscene->Start(false, false);
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    Supervisor::SetVoiceHandle(7);
    box().Update();
    ASSERT_TRUE(box().IsArmed());
    // No update of the box follows, so the hiding has to happen within End itself. The handle is
    // still 7, which rules out the end of the voice as the cause.
    cutscene->End(false, 0.0f);
    EXPECT_FALSE(cutscene->IsRunning());
    EXPECT_TRUE(box().IsHidden()) << "the voice still plays, the cutscene is over";
    sw3::UninstallResultScreens();
}

// A cutscene's hold on the pointer goes through the interface's mission display to the
// interface's cursor: frozen and hidden, then free and shown again.
TEST_F(TutorialInstructionTest, ACutscenesHoldOnThePointerReachesTheInterfacesCursor) {
    sw3::InstallResultScreens();
    EMissionDisplay* display = GetMissionDisplay();
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    // The cursor is one of two kinds, and each reports being held through a getter of its own. If
    // neither cast succeeds, the lambda yields false and the check after FreezeCursor fails.
    auto* hardware = dynamic_cast<UIHardwareCursor*>(cursor);
    auto* software = dynamic_cast<UISoftwareCursor*>(cursor);
    auto frozen = [&] { return hardware ? hardware->IsLocked() : software && software->IsFrozen(); };
    EXPECT_EQ(display->UsesHardwareCursor(), !cursor->IsSoftware());
    // Made visible first, so that the later check shows HideCursor at work and not a cursor that
    // was hidden from the start.
    cursor->Show();
    display->FreezeCursor();
    display->HideCursor();
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(cursor->IsVisible());
    // Freezing and hiding are two calls, but ShowCursor alone undoes both. A ShowCursor that only
    // made the pointer visible would leave it stuck after a cutscene.
    display->ShowCursor();
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(cursor->IsVisible());
    sw3::UninstallResultScreens();
}

TEST_F(TutorialInstructionTest, AMenuHidesTheBoxAndBringsBackOnlyABoxThatIsStillShown) {
    sw3::InstallTutorialNeighbours();
    // The two menus hold separate sets of hooks, so the same sequence is run through each of them.
    for (const bool fromIngame : {true, false}) {
        // The argument says whether the box should be visible: false is the menu covering it, true
        // is the menu going away again.
        auto cover = [&](bool show) {
            if (fromIngame)
                CSw3MainMenuInGame::GetNeighbours().showTutorialInstruction(show);
            else
                CSw3MainMenu::GetNeighbours().showTutorialInstruction(show);
        };
        auto shown = [&] {
            return fromIngame ? CSw3MainMenuInGame::GetNeighbours().tutorialInstructionShown()
                              : CSw3MainMenu::GetNeighbours().tutorialInstructionShown();
        };
        box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
        ASSERT_TRUE(shown());
        cover(false);
        EXPECT_TRUE(box().IsHidden());
        // Hidden and shown are independent states. The shown flag must survive the hiding, because
        // it is what tells the menu later whether there is a box to bring back.
        EXPECT_TRUE(box().IsShown()) << "hidden is not closed";
        cover(true);
        EXPECT_FALSE(box().IsHidden());
        // The order matters: the box is covered first and closed while covered. The menu's later
        // request to show must then find the shown flag cleared and do nothing, not build the box
        // again.
        cover(false);
        box().Close();
        EXPECT_FALSE(shown());
        cover(true);
        EXPECT_FALSE(box().IsAttached()) << "a box closed meanwhile stays away";
    }
    // The side window hides and shows it only while it is shown.
    CSw3SlideWindow::Neighbours& side = CSw3SlideWindow::GetNeighbours();
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    ASSERT_TRUE(side.tutorialInstructionActive());
    side.hideTutorialInstruction();
    EXPECT_TRUE(box().IsHidden());
    side.showTutorialInstruction();
    EXPECT_FALSE(box().IsHidden());
}

} // namespace

namespace {

// The tutorial's message box, overlay and notice, built from small layouts of their own.
class TutorialBoxesTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The tail of a button element, from its size to its closing tag; each layout writes the
        // opening with its own id in front of it. The 100 by 30 given here enters the message's
        // expected size.
        const std::string button = "width=\"100\" height=\"30\"><normal image=\"base:gui/px.dds\"/></Button>";
        Write("gui/Tutorial/tutorialmessage.xml",
              "<dialog id=\"M\" version=\"1\"><Box id=\"TutorialMessage\" width=\"500\" height=\"168\">"
              "<StaticText id=\"textMessage\" x=\"20\" y=\"10\" font=\"base:Fonts/t\" width=\"900\" "
              "height=\"60\"/><Button id=\"btnAbort\" " +
                  button + "</Box></dialog>");
        Write("gui/Tutorial/tutorialoverlay.xml",
              "<dialog id=\"O\" version=\"1\"><StaticBitmap "
              "id=\"bmpVisibleOverlay\" image=\"base:gui/px.dds\"/></dialog>");
        Write("gui/Tutorial/TutorialNotice.xml", "<dialog id=\"N\" version=\"1\"><StaticText "
                                                 "id=\"textNotice\" font=\"base:Fonts/t\" width=\"300\" "
                                                 "height=\"40\"/><Button id=\"btnOk\" " +
                                                     button + "<Button id=\"btnCancel\" " + button +
                                                     "</dialog>");
        GetStringTable()->Add(u"ID_ONE", u"One line");
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it must be removed before the fixture is
        // destroyed; a later sound request would otherwise call into a dead object.
        ESoundPlayer::SetRequestObserver(nullptr);
        message().Close();
        CSw3TutorialOverlay& overlay = CSw3TutorialOverlay::Instance();
        // The qualified name calls the base dialog's Close directly, without virtual dispatch to
        // an override.
        if (overlay.IsOpen()) overlay.UIDialog::Close();
        HudTest::TearDown();
    }
    static CSw3TutorialMessage& message() { return CSw3TutorialMessage::Instance(); }
    std::vector<std::string> sounds;
};

TEST_F(TutorialBoxesTest, TheMessageIsSizedToItsTextAndCentredOrPutAtTheHeightGiven) {
    message().Show(BLWString(u"ID_ONE"), BLWString(), -1.0f);
    ASSERT_TRUE(message().IsOpen());
    ASSERT_NE(message().GetText(), nullptr);
    UIStaticText* text = message().GetText();
    const float textWidth = text->MeasureWidth(), textHeight = text->MeasureHeight();
    ASSERT_GT(textWidth, 0.0f);
    // A reference and not a copy, so the checks after the second Show read the window's current
    // size and place.
    const UITransform& box = message().GetWindow()->GetTransform();
    // The width is the text plus 20 on either side, but at least the button's 100 plus the same
    // 40. A text 60 wide would give max(100, 140) = 140, and a left edge of (1024 - 140) / 2 =
    // 442. The height stacks the text, 20, the button's 30 and 10.
    const float width = std::max(textWidth + 40.0f, 140.0f), height = textHeight + 20.0f + 30.0f + 10.0f;
    EXPECT_EQ(box.width, width) << "the text and its margins either side";
    EXPECT_EQ(box.height, height);
    EXPECT_EQ(box.x + box.offsetX, (1024.0f - width) / 2.0f);
    EXPECT_EQ(box.y + box.offsetY, (768.0f - height) / 2.0f);
    EXPECT_TRUE(message().GetAbortButton()->GetButtonFlag());
    EXPECT_TRUE(sounds.empty()) << "no sound name: nothing played";

    // The flag is cleared by hand so that finding it set again proves that Show sets it each time,
    // not only when the window is built.
    message().GetAbortButton()->SetButtonFlag(false);
    // The message is still open here. Margins added to the current size instead of worked out from
    // the text would make the box grow with each show.
    message().Show(BLWString(u"ID_ONE"), BLWString(u"lang:tutorial/one.wav"), 200.0f);
    EXPECT_EQ(box.y + box.offsetY, 200.0f);
    EXPECT_EQ(box.width, width) << "shown again while open: the same margins";
    EXPECT_EQ(box.height, height);
    EXPECT_TRUE(message().GetAbortButton()->GetButtonFlag()) << "marked on every show";
    EXPECT_EQ(sounds, std::vector<std::string>{"lang:tutorial/one.wav"});

    UIEvent press(2, message().GetAbortButton());
    EXPECT_TRUE(message().OnEvent(&press));
    EXPECT_FALSE(message().IsOpen()) << "the abort button closes it";
    EXPECT_FALSE(Sw3GameDisplay::Instance().IsTutorialMessageOpen());
}

TEST_F(TutorialBoxesTest, TheOverlayOpensWhenAskedAndShowsOrHidesItsPicture) {
    EGameDisplay& display = Sw3GameDisplay::Instance();
    CSw3TutorialOverlay& overlay = CSw3TutorialOverlay::Instance();
    // Asking for a hidden overlay still opens the dialog and hides only its picture, so open and
    // visible have to be checked separately.
    display.SetTutorialOverlayShown(false);
    ASSERT_TRUE(overlay.IsOpen());
    ASSERT_NE(overlay.GetPicture(), nullptr);
    EXPECT_TRUE(overlay.GetPicture()->IsHidden());
    display.SetTutorialOverlayShown(true);
    EXPECT_FALSE(overlay.GetPicture()->IsHidden());
    display.CloseTutorialOverlay();
    EXPECT_FALSE(overlay.IsOpen());
    display.CloseTutorialOverlay();
    EXPECT_FALSE(overlay.IsOpen()) << "closing a closed overlay changes nothing";
}

TEST_F(TutorialBoxesTest, TheNoticeAsksWithBothButtonsMarkedAndKeepsTheAnswer) {
    CSw3TutorialNotice notice;
    // Mode 1 offers both buttons; mode 0, at the end of the test, hides Cancel.
    notice.Show(BLWString(u"ID_ONE"), 1);
    ASSERT_TRUE(notice.IsOpen());
    ASSERT_TRUE(notice.GetOk() && notice.GetCancel());
    EXPECT_EQ(notice.GetMode(), 1);
    EXPECT_FALSE(notice.GetAnswer());
    EXPECT_FALSE(notice.GetCancel()->IsHidden());
    EXPECT_TRUE(notice.GetOk()->GetButtonFlag());
    EXPECT_EQ(notice.GetText()->GetText().ToNarrow(), BLString("One line"));
    UIEvent ok(2, notice.GetOk());
    EXPECT_TRUE(notice.OnEvent(&ok));
    EXPECT_FALSE(notice.IsOpen());
    EXPECT_TRUE(notice.GetAnswer());

    // The previous answer was yes, so Show has to reset it; otherwise a caller could read the old
    // consent as the answer to the new question.
    notice.Show(BLWString(u"ID_ONE"), 1);
    EXPECT_FALSE(notice.GetAnswer()) << "each question starts unanswered";
    notice.GetCancel()->SetButtonFlag(false);
    notice.Show(BLWString(u"ID_ONE"), 1);
    EXPECT_TRUE(notice.GetCancel()->GetButtonFlag());
    UIEvent cancel(2, notice.GetCancel());
    EXPECT_TRUE(notice.OnEvent(&cancel));
    // Cancel leaves the same false as a question not yet answered. Only the notice being closed
    // tells the two apart, so a caller has to look at IsOpen before trusting the answer.
    EXPECT_FALSE(notice.GetAnswer());
    EXPECT_FALSE(notice.IsOpen());
    notice.Show(BLWString(u"ID_ONE"), 0);
    EXPECT_TRUE(notice.GetCancel()->IsHidden()) << "another mode shows OK alone";
    // The last Show left the notice open, and it is a local object, so it is closed before it goes
    // out of scope.
    notice.Close();
}

TEST_F(TutorialBoxesTest, WithoutItsLayoutTheMessageShowsNothing) {
    Write("gui/Tutorial/tutorialmessage.xml", "<dialog id=\"M\" version=\"1\"><Box id=\"x\"/></dialog>");
    // A sound is named on purpose: a refused message must not speak either, so the missing parts
    // have to be noticed before the sound is requested.
    message().Show(BLWString(u"ID_ONE"), BLWString(u"lang:tutorial/one.wav"), -1.0f);
    EXPECT_FALSE(message().IsOpen()) << "no text and no button: refused";
    EXPECT_TRUE(sounds.empty());
}

} // namespace

// The training hears that the player went on when its message box, opened through the
// game's display, has been closed by its button; a load forgets an earlier opening.
TEST_F(TutorialBoxesTest, TheTrainingsContinueIsItsMessageBoxClosedByItsButton) {
    EGameDisplay* previous = GetGameDisplay();
    SetGameDisplay(&Sw3GameDisplay::Instance());
    ETutorialDisplay training;
    // The message box is closed at this point too, so a closed box alone does not count as going
    // on; the training must also have opened it.
    EXPECT_FALSE(training.HasPlayerContinued()) << "nothing opened yet";
    training.OpenMessageWindow(u"ID_ONE");
    ASSERT_TRUE(message().IsOpen());
    EXPECT_TRUE(training.IsMessageWindowAttached());
    EXPECT_FALSE(training.HasPlayerContinued());
    UIEvent press(2, message().GetAbortButton());
    EXPECT_TRUE(message().OnEvent(&press));
    EXPECT_TRUE(training.HasPlayerContinued());
    // The box stays closed across this call and only the record of its opening is dropped, which
    // turns the answer back to false.
    training.ResetMessageWindowFlags();
    EXPECT_FALSE(training.HasPlayerContinued());
    SetGameDisplay(previous);
}
