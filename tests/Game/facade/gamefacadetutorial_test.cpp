// The scripts' tutorial boxes: each instruction call closes the box first; a spoken hint
// looks for its voice in two places and shows its name as the text; the supervisor's
// hints with a text show it centred. The message box, the overlay and the notice drop the
// waiting orders and switch the side window's key; the overlay also ends a pick.

#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/PanelDisplay.h"
#include "platform/engine/vmeshbuffer.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what the game asks of the instruction box.
class GameFacadeTutorialDisplay : public EGameDisplay {
public:
    // Each call becomes one line of text with the coordinates cut to whole numbers, so 12.0f is
    // noted as "12" and an empty text leaves two spaces in a row, as in "show  -1 5".
    void ShowTutorialInstruction(const BLWString& textId, float x, float y) override {
        calls.push_back("show " + std::string(textId.ToNarrow().GetText()) + " " + std::to_string(int(x)) +
                        " " + std::to_string(int(y)));
    }
    void CloseTutorialInstruction() override { calls.push_back("close"); }
    // The sound is joined as a plain C string, which must not be null. A message without a sound
    // therefore has to arrive here as an empty string, noted as "[]".
    void OpenTutorialMessage(const BLWString& textId, const char* sound, float y) override {
        calls.push_back("message " + std::string(textId.ToNarrow().GetText()) + " [" + sound + "] " +
                        std::to_string(int(y)));
    }
    bool IsTutorialMessageOpen() override { return messageOpen; }
    void SetTutorialOverlayShown(bool shown) override {
        calls.push_back(shown ? "overlay on" : "overlay off");
    }
    void CloseTutorialOverlay() override { calls.push_back("overlay close"); }
    void OpenTutorialNotice(const BLWString& textId) override {
        calls.push_back("notice " + std::string(textId.ToNarrow().GetText()));
    }
    bool GetTutorialNoticeAnswer() override { return answer; }
    void CloseTutorialNotice() override { calls.push_back("notice close"); }
    bool IsTutorialNoticeOpen() override { return noticeOpen; }
    // One log for all the calls, in the order they came. The tests mostly compare it whole, so an
    // extra, lacking or swapped call fails them.
    std::vector<std::string> calls;
    // What the game reads back. Only a test sets these; opening or closing a box on this display
    // does not change them.
    bool messageOpen = false, noticeOpen = false, answer = false;
};

// The side window key's switch, as the objectives panel would keep it.
class GameFacadeTutorialPanels : public EPanelDisplay {
public:
    // Every switch is kept, not just the last one, so a test sees the order as well as the final
    // state.
    void SetBaseWindowToggleAllowed(bool allowed) override { toggles.push_back(allowed); }
    std::vector<bool> toggles;
};

// A window that is idle and plays nothing.
class GameFacadeTutorialView : public SupervisorView {
public:
    void PlayMessage(const BLWString&, int) override {}
    bool IsVideoPlaying() const override { return false; }
    bool IsActive() const override { return false; }
    void StopMessage() override {}
};

// The display and the sound observer are installed globally and point into this fixture, so they
// must be taken out again before it is destroyed.
class GameFacadeTutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGameDisplay(&display);
        // The observer notes what is asked for, whether or not a sound comes of it. That lets the
        // tests follow a search for a file that is not found.
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetGameDisplay(nullptr);
        // A view set by a test is a local of its body and is gone by now. The pointer is dropped
        // before the supervisor is cleared, so that clearing cannot reach it.
        Supervisor::SetView(nullptr);
        Supervisor::Clear();
    }
    GameFacadeTutorialDisplay display;
    std::vector<std::string> sounds;
};

TEST_F(GameFacadeTutorialTest, ShowingAnInstructionClosesTheBoxFirst) {
    Game::ShowTutorialInstruction("ID_TUTORIAL_STEP", 12.0f, -1.0f);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show ID_TUTORIAL_STEP 12 -1"}));
    display.calls.clear();
    // A null text id is shown as an empty text rather than refused, and the box is still closed
    // first.
    Game::ShowTutorialInstruction(nullptr, -1.0f, 5.0f);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show  -1 5"}));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(GameFacadeTutorialTest, AHintWithoutAVoiceTriesBothFoldersStillShowsItsTextAndAnswersZero) {
    // The bare name serves twice: with a folder in front and ".wav" behind it makes the two voice
    // files, tried in the order listed, and unchanged it is the text on show. The answer 0 means
    // no voice was started, yet the box appears at the given place.
    EXPECT_EQ(Game::PlayTutorialHint("hint_water", -1, -1.0f, 100.0f), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"lang:Audio/FX/voices/hints/hint_water.wav",
                                                "lang:tutorial/hint_water.wav"}));
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show hint_water -1 100"}));
}

TEST_F(GameFacadeTutorialTest, ClosingTheInstructionClosesTheBox) {
    // No box was opened before, and the close still goes to the display each time. The argument
    // names a voice and has no bearing on the box.
    EXPECT_TRUE(Game::CloseTutorialInstruction(-1));
    EXPECT_TRUE(Game::CloseTutorialInstruction(42)) << "a voice that does not play is left alone";
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(GameFacadeTutorialTest, TheEndOfTheRestrictionClosesTheInstruction) {
    // The start of the restriction must leave the box alone; only its end closes it.
    Game::BeginTutorialRestriction();
    EXPECT_TRUE(display.calls.empty());
    Game::EndTutorialRestriction();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close"}));
}

TEST_F(GameFacadeTutorialTest, TheSupervisorShowsAHintsTextCentredAndKeepsItsHeight) {
    GameFacadeTutorialView view;
    Supervisor::SetView(&view);
    Supervisor::ShowHint(u"ID_HINT_LADDER", u"lang:Audio/FX/voices/hints/ladder.wav");
    // A single update is enough here, as the view answers that it is idle. The voice file goes out
    // exactly as given, without the search in two folders that a script's hint makes.
    Supervisor::Update(0.1f);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show ID_HINT_LADDER 202 -1"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"lang:Audio/FX/voices/hints/ladder.wav"}));
    display.calls.clear();
    Supervisor::ShowHint(u"", u"lang:Audio/FX/voices/hints/quiet.wav");
    Supervisor::Update(0.1f);
    // Not even a close is noted, so a box already on screen would stay while such a hint is heard.
    EXPECT_TRUE(display.calls.empty()) << "a hint without a text is only heard";
}

// With a running game: its waiting orders and its pick are what the boxes touch.
class GameFacadeTutorialGameTest : public GameFacadeTutorialTest {
protected:
    void SetUp() override {
        GameFacadeTutorialTest::SetUp();
        // The panels that were installed before are remembered and put back afterwards, while the
        // display is simply set to null.
        previousPanels = GetPanelDisplay();
        SetPanelDisplay(&panels);
        // The scripts' calls are static, so the game has to be made current for them to reach this
        // object's orders and pick.
        game.MakeCurrent();
    }
    void TearDown() override {
        SetPanelDisplay(previousPanels);
        GameFacadeTutorialTest::TearDown();
    }
    EPanelDisplay* previousPanels = nullptr;
    GameFacadeTutorialPanels panels;
    // Declared before the game on purpose of lifetime: members go in reverse order, so the game is
    // destroyed while the scene still exists.
    scenetest::ScopedScene scene;
    Game game;
};

TEST_F(GameFacadeTutorialGameTest, AMessageClosesTheInstructionShowsTheOverlayAndDropsWaitingOrders) {
    // Stands for an order still waiting for its target; the message has to drop it.
    game.SetTargetWanted(true);
    Game::ShowTutorialMessage("ID_TUTORIAL_WELCOME", "lang:tutorial/welcome.wav", -1.0f);
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"close", "overlay on",
                                        "message ID_TUTORIAL_WELCOME [lang:tutorial/welcome.wav] -1"}));
    EXPECT_EQ(panels.toggles, std::vector<bool>{false});
    EXPECT_FALSE(game.IsTargetWanted());
    display.calls.clear();
    Game::ShowTutorialMessage(nullptr, nullptr, 200.0f);
    // Only the last entry is compared, because the close and the overlay are noted before the
    // message again.
    EXPECT_EQ(display.calls.back(), "message  [] 200") << "no text and no sound are empty, not a crash";
    // Set by hand, since the answer comes from the display and not from the calls made above.
    display.messageOpen = true;
    EXPECT_TRUE(Game::IsTutorialMessageOpen());
}

TEST_F(GameFacadeTutorialGameTest, TheOverlayEndsAPickAndSwitchesTheSideWindowsKey) {
    Game::SetPointPickMode(true);
    Game::SetPointPickConfirm(true);
    // A pick is announced only with both the mode and the confirm switch on. The check after it
    // makes sure there is a pick to end; otherwise the later expectations would hold without the
    // overlay doing anything.
    game.StorePickedPoint(VisVector_cl(100, 200, 0));
    ASSERT_TRUE(game.IsPointPicked());
    game.SetTargetWanted(true);
    Game::ShowTutorialOverlay();
    EXPECT_FALSE(game.IsPointPicked());
    ASSERT_NE(game.GetPickMarker(), nullptr);
    // The marker is kept and only made invisible: the object still exists, with an empty
    // visibility mask.
    EXPECT_EQ(game.GetPickMarker()->GetVisibleBitmask(), 0u);
    EXPECT_FALSE(game.IsTargetWanted());
    // Wanted again, so that hiding the overlay is shown to drop the order by itself.
    game.SetTargetWanted(true);
    Game::HideTutorialOverlay();
    EXPECT_FALSE(game.IsTargetWanted());
    Game::CloseTutorialOverlay();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"overlay on", "overlay off", "overlay close"}));
    // Three overlay calls leave just two switches, first locked and then allowed again.
    EXPECT_EQ(panels.toggles, (std::vector<bool>{false, true}));
}

TEST_F(GameFacadeTutorialGameTest, TheNoticeAsksDropsWaitingOrdersAndAnswersThroughTheDisplay) {
    game.SetTargetWanted(true);
    Game::ShowTutorialNotice("ID_TUTORIAL_QUESTION");
    EXPECT_EQ(display.calls, (std::vector<std::string>{"notice ID_TUTORIAL_QUESTION"}));
    EXPECT_FALSE(game.IsTargetWanted());
    // The question is the display's own answer turned round. This display does not open anything
    // by itself, so the notice counts as closed until the flag below is set.
    EXPECT_TRUE(Game::IsTutorialNoticeClosed());
    display.noticeOpen = true;
    display.answer = true;
    EXPECT_FALSE(Game::IsTutorialNoticeClosed());
    EXPECT_TRUE(Game::GetTutorialNoticeAnswer());
    Game::CloseTutorialNotice();
    EXPECT_EQ(display.calls.back(), "notice close");
}

TEST_F(GameFacadeTutorialGameTest, SwitchingThePickOffHidesItsMarkerAndTheCameraLimitEmptiesItsPolygon) {
    Game::SetPointPickMode(true);
    EXPECT_TRUE(game.IsPointPickMode());
    game.StorePickedPoint(VisVector_cl(10, 20, 3));
    EXPECT_FALSE(game.IsPointPicked()) << "without the confirm switch no pick is announced";
    // The point is stored all the same: the confirm switch decides about the announcement, not
    // about the storing.
    EXPECT_EQ(game.GetPickedPoint().x, 10.0f);
    Game::SetPointPickConfirm(true);
    game.StorePickedPoint(VisVector_cl(30, 40, 5));
    EXPECT_TRUE(game.IsPointPicked());
    VisMeshBufferObject_cl* marker = game.GetPickMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetVisibleBitmask(), 0u);
    EXPECT_EQ(marker->GetPosition().y, 40.0f);
    Game::SetPointPickMode(false);
    EXPECT_FALSE(game.IsPointPickMode());
    EXPECT_EQ(marker->GetVisibleBitmask(), 0u);
    // Takes back the announcement of the second pick, so that the false below can only come from
    // the refused third one. The point itself stays, which is why x is still 30 and not 50.
    game.ClearPointPicked();
    game.StorePickedPoint(VisVector_cl(50, 60, 0));
    EXPECT_FALSE(game.IsPointPicked()) << "nothing is stored while the pick is off";
    EXPECT_EQ(game.GetPickedPoint().x, 30.0f);

    EScene* world = GetScene();
    ASSERT_NE(world, nullptr);
    // The polygon needs a point to lose. It is filled again before the limit goes off, because
    // both directions must empty it.
    world->GetCameraLimitPolygon().push_back(VisVector_cl(1, 2, 0));
    Game::SetCameraLimit(true);
    EXPECT_TRUE(world->IsCameraLimitEnabled());
    EXPECT_TRUE(world->GetCameraLimitPolygon().empty());
    world->GetCameraLimitPolygon().push_back(VisVector_cl(1, 2, 0));
    Game::SetCameraLimit(false);
    EXPECT_FALSE(world->IsCameraLimitEnabled());
    EXPECT_TRUE(world->GetCameraLimitPolygon().empty());
}

TEST_F(GameFacadeTutorialGameTest, AResetEndsAPickTheScriptLeftOn) {
    Game::SetPointPickMode(true);
    Game::SetPointPickConfirm(true);
    game.Reset();
    EXPECT_FALSE(game.IsPointPickMode());
    EXPECT_FALSE(game.IsPointPickConfirm());
}

TEST_F(GameFacadeTutorialGameTest, AResetLeavesNoSupervisorMessageWaitingNorHeld) {
    Supervisor::QueueMessage(u"SUPERV_M01_FAIL01");
    // The queue and the hold belong to the supervisor, not to the game object, so the reset has to
    // clear them expressly.
    Supervisor::Hold();
    game.Reset();
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    EXPECT_FALSE(Supervisor::IsHeld()) << "the next game's messages would wait behind the hold";
}

} // namespace
