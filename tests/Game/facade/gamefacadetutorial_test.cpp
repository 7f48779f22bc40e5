// The scripts' tutorial instruction box: each call closes the box first; a spoken hint
// looks for its voice in two places and shows its name as the text; the supervisor's
// hints with a text show it centred.

#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/Supervisor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what the game asks of the instruction box.
class GameFacadeTutorialDisplay : public EGameDisplay {
public:
    void ShowTutorialInstruction(const BLWString& textId, float x, float y) override {
        calls.push_back("show " + std::string(textId.ToNarrow().GetText()) + " " + std::to_string(int(x)) +
                        " " + std::to_string(int(y)));
    }
    void CloseTutorialInstruction() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

// A window that is idle and plays nothing.
class GameFacadeTutorialView : public SupervisorView {
public:
    void PlayMessage(const BLWString&, int) override {}
    bool IsVideoPlaying() const override { return false; }
    bool IsActive() const override { return false; }
    void StopMessage() override {}
};

class GameFacadeTutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGameDisplay(&display);
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetGameDisplay(nullptr);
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
    Game::ShowTutorialInstruction(nullptr, -1.0f, 5.0f);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show  -1 5"}));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(GameFacadeTutorialTest, AHintWithoutAVoiceTriesBothFoldersStillShowsItsTextAndAnswersZero) {
    EXPECT_EQ(Game::PlayTutorialHint("hint_water", -1, -1.0f, 100.0f), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"lang:Audio/FX/voices/hints/hint_water.wav",
                                                "lang:tutorial/hint_water.wav"}));
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show hint_water -1 100"}));
}

TEST_F(GameFacadeTutorialTest, ClosingTheInstructionClosesTheBox) {
    EXPECT_TRUE(Game::CloseTutorialInstruction(-1));
    EXPECT_TRUE(Game::CloseTutorialInstruction(42)) << "a voice that does not play is left alone";
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(GameFacadeTutorialTest, TheEndOfTheRestrictionClosesTheInstruction) {
    Game::BeginTutorialRestriction();
    EXPECT_TRUE(display.calls.empty());
    Game::EndTutorialRestriction();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close"}));
}

TEST_F(GameFacadeTutorialTest, TheSupervisorShowsAHintsTextCentredAndKeepsItsHeight) {
    GameFacadeTutorialView view;
    Supervisor::SetView(&view);
    Supervisor::ShowHint(u"ID_HINT_LADDER", u"lang:Audio/FX/voices/hints/ladder.wav");
    Supervisor::Update(0.1f);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"close", "show ID_HINT_LADDER 202 -1"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"lang:Audio/FX/voices/hints/ladder.wav"}));
    display.calls.clear();
    Supervisor::ShowHint(u"", u"lang:Audio/FX/voices/hints/quiet.wav");
    Supervisor::Update(0.1f);
    EXPECT_TRUE(display.calls.empty()) << "a hint without a text is only heard";
}

} // namespace
