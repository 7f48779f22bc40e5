// The tutorial's instruction box: where it goes and how tall it is, when it closes by itself
// (no cutscene; the end of a cutscene's spoken hint; never in the tutorial), and how the
// panels that cover it bring back only a box that is still shown.

#include "../hud/hudtestutil.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECutscene.h"
#include "Game/state/Supervisor.h"
#include "ui/elements/UIStaticText.h"

namespace {

class TutorialInstructionTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/Tutorial/TutorialInstruction.xml",
              std::string(
                  "<dialog id=\"D\" version=\"1\"><Box id=\"TutorialInstruction\" x=\"100\" y=\"50\" "
                  "width=\"620\" height=\"80\"><StaticText id=\"textInstruction\" font=\"base:Fonts/t\" "
                  "textheight=\"1.25\" width=\"600\" height=\"60\"/><Box id=\"box\" width=\"620\" "
                  "height=\"80\"/></Box></dialog>"));
        GetStringTable()->Add(u"ID_ONE", u"One line");
        GetStringTable()->Add(u"ID_THREE", u"First\nSecond\nThird");
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenuInGame::GetNeighbours() = {};
        Supervisor::SetVoiceHandle(-1);
    }
    void TearDown() override {
        box().Close();
        Supervisor::SetVoiceHandle(-1);
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenuInGame::GetNeighbours() = {};
        HudTest::TearDown();
    }
    static CSw3TutorialInstruction& box() { return CSw3TutorialInstruction::Instance(); }
    static float X() { return box().GetX(); }
    static float Y() { return box().GetY(); }
    static float Height() { return box().GetWindow()->GetTransform().height; }
};

TEST_F(TutorialInstructionTest, ANegativeCoordinateKeepsItsPlaceAndTheBoxIsItsTextPlusTwenty) {
    box().Show(BLWString(u"ID_ONE"), -1.0f, -1.0f);
    ASSERT_TRUE(box().IsAttached());
    EXPECT_EQ(X(), 100.0f) << "the layout's place";
    EXPECT_EQ(Y(), 50.0f);
    box().Show(BLWString(u"ID_ONE"), 300.0f, 200.0f);
    ASSERT_NE(box().GetWindow(), &box()) << "the layout's window is placed";
    EXPECT_EQ(X(), 300.0f);
    EXPECT_EQ(Y(), 200.0f);
    box().Show(BLWString(u"ID_THREE"), -1.0f, 400.0f);
    EXPECT_EQ(X(), 300.0f) << "x -1 keeps the box's x";
    EXPECT_EQ(Y(), 400.0f);
    ASSERT_NE(box().GetText(), nullptr);
    EXPECT_EQ(box().GetText()->GetText().ToNarrow(), BLString("First\nSecond\nThird"));
    // Three lines of 20 units.
    const float text = box().GetText()->GetTextHeight();
    ASSERT_EQ(text, 60.0f);
    EXPECT_EQ(Height(), 80.0f);
    const UIBase* frame = box().FindById("box");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<const UIElement*>(frame)->GetTransform().height, 80.0f) << "the frame follows";
    box().Show(BLWString(u"ID_ONE"), -1.0f, -1.0f);
    EXPECT_EQ(X(), 300.0f);
    EXPECT_EQ(Y(), 400.0f);
    EXPECT_EQ(Height(), 40.0f) << "one line";
}

TEST_F(TutorialInstructionTest, ShowingSetsShownClearsArmedAndClosingDetachesSoTheNextShowBuildsAgain) {
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    EXPECT_TRUE(box().IsShown());
    EXPECT_FALSE(box().IsArmed());
    box().Hide();
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    EXPECT_FALSE(box().IsHidden()) << "a hidden box is shown again";
    box().Close();
    EXPECT_FALSE(box().IsAttached());
    EXPECT_FALSE(box().IsShown());
    EXPECT_EQ(box().GetText(), nullptr) << "its content went with it";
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

TEST_F(TutorialInstructionTest, WithoutItsLayoutOrItsTextNothingIsShown) {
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
    box().Update();
    EXPECT_FALSE(box().IsAttached());
    EXPECT_FALSE(box().IsShown());
    Mission()->SetMissionIndex(CSw3TutorialInstruction::kTutorialMission);
    box().Show(BLWString(u"ID_ONE"), 10.0f, 10.0f);
    for (int i = 0; i < 3; ++i) box().Update();
    EXPECT_TRUE(box().IsAttached()) << "the tutorial closes its box itself";
    EXPECT_TRUE(box().IsShown());
}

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

TEST_F(TutorialInstructionTest, AMenuHidesTheBoxAndBringsBackOnlyABoxThatIsStillShown) {
    sw3::InstallTutorialNeighbours();
    for (const bool fromIngame : {true, false}) {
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
        EXPECT_TRUE(box().IsShown()) << "hidden is not closed";
        cover(true);
        EXPECT_FALSE(box().IsHidden());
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
