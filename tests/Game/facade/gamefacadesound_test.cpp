// The facade's sound, music and settings functions, the order's position and the small
// requests of the interface and the scene.

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/variable.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what the game asks of the interface.
class GameFacadeSoundDisplay : public EGameDisplay {
public:
    void CloseUnitHelpWindow() override { calls.push_back("help"); }
    void ClosePopUpMenu() override { calls.push_back("popup"); }
    // Both calls go into one list, so their order can be compared as well as their number.
    std::vector<std::string> calls;
};

// The fixture has no game of its own, as several tests are about what happens without one; a test
// that needs a game or a scene builds it locally. What the tests change globally is reset in
// TearDown.
class GameFacadeSoundTest : public ::testing::Test {
protected:
    void SetUp() override { SetGameDisplay(&display); }
    // The display dies with the fixture and the request observer refers to a list local to its
    // test, so neither may stay registered. The editor loader has to go as well, since the LoadMap
    // test begins by expecting none.
    void TearDown() override {
        SetGameDisplay(nullptr);
        Game::SetEditorMapLoader(nullptr);
        ESoundPlayer::SetRequestObserver(nullptr);
        ::SetGameSpeed(1.0f);
        q4_musiclevel.SetFloat(0.0f);
    }
    GameFacadeSoundDisplay display;
};

// One metre is 50 units, so 2 metres are 100. The way there and back has to return exactly -35, as
// the comparison allows no rounding error.
TEST_F(GameFacadeSoundTest, UnitConversionsAndSettingVariables) {
    EXPECT_EQ(Game::MetersToUnits(2.0f), 100.0f);
    EXPECT_EQ(Game::UnitsToMeters(100.0f), 2.0f);
    EXPECT_EQ(Game::MetersToUnits(Game::UnitsToMeters(-35.0f)), -35.0f);
    Game::SetGameSpeed(0.5f);
    // The value is read through the free function, which shows that the facade sets the game's own
    // speed and not a copy.
    EXPECT_EQ(::GetGameSpeed(), 0.5f);
    Game::SetMusicLevel(3.0f);
    EXPECT_EQ(q4_musiclevel.GetFloat(), 3.0f);
    EXPECT_EQ(Game::GetMusicLevel(), 3.0f);
}

// An empty prefix fits any text, even an empty one, but a null on either side is false. A prefix
// longer than the text is false too, although "Fire" matches as far as it goes.
TEST_F(GameFacadeSoundTest, StringStartsWithIgnoresCaseAndRefusesMissingTexts) {
    struct Case {
        const char* text;
        const char* prefix;
        bool expected;
    };
    const Case cases[] = {
        {"Firestation", "FIRE", true},
        {"Firestation", "", true},
        {"Fire", "Firestation", false},
        {"Fire", "fire", true},
        {nullptr, "Fire", false},
        {"Fire", nullptr, false},
        {"", "", true},
        {"Firestation", "Firex", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::StringStartsWith(c.text, c.prefix), c.expected)
            << (c.text ? c.text : "(null)") << " / " << (c.prefix ? c.prefix : "(null)");
}

TEST_F(GameFacadeSoundTest, LoadMapGoesToTheEditorWhenNoGameRuns) {
    // A game still current from elsewhere would take the call and make the rest of the test
    // meaningless, so the test stops here.
    ASSERT_EQ(Game::Current(), nullptr);
    EXPECT_FALSE(Game::LoadMap("town.q4m"));
    // The loader captures nothing, so it can reach the list just because the list is static. For
    // the same reason the list is cleared by hand, as it would keep its entries if the test ran
    // twice.
    static std::vector<std::u16string> loaded;
    loaded.clear();
    Game::SetEditorMapLoader([](const BLWString& name) {
        loaded.emplace_back(name.GetText());
        return name == BLWString(u"town.q4m");
    });
    EXPECT_TRUE(Game::LoadMap("town.q4m"));
    // The name must still reach the loader: the list checked below holds both names, so this false
    // is the loader's own answer.
    EXPECT_FALSE(Game::LoadMap("other.q4m"));
    EXPECT_EQ(loaded, (std::vector<std::u16string>{u"town.q4m", u"other.q4m"}));
}

TEST_F(GameFacadeSoundTest, LoadMapThroughARunningGameLeavesTheEditorAlone) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    static int editorCalls = 0;
    editorCalls = 0;
    // This loader would answer true, so a call that went to it by mistake would show in the result
    // as well as in the counter.
    Game::SetEditorMapLoader([](const BLWString&) {
        ++editorCalls;
        return true;
    });
    // Constructing the game is enough for LoadMap to go to it; MakeCurrent is not called here.
    Game game;
    // No such map: the game's own loader answers false.
    EXPECT_FALSE(Game::LoadMap("mod:Maps/none.q4m"));
    EXPECT_EQ(editorCalls, 0);
}

// A mission that answers the names it is handed by its own rule.
class GameFacadeNamedMission : public EMission {
public:
    // Null is tested first because a std::string cannot be built from it.
    bool OnScriptNameQuery(const char* name) override { return name && std::string(name) == "known"; }
};

// The same names are asked without a mission, with the base class and with a mission of its own
// rule. The base takes a name, and a name with text if neither is null, but knows no name it is
// asked about; so "known" is true for the derived mission alone.
TEST_F(GameFacadeSoundTest, NamesGoToTheRunningMissionWhoseBaseAnswersAreFixed) {
    // No mission: nobody takes anything.
    EXPECT_FALSE(Game::SendMissionNameWithText("a", "b", 1));
    EXPECT_FALSE(Game::SendMissionName("a"));
    EXPECT_FALSE(Game::AskMissionAboutName("known"));
    EMission base;
    SetRunningMission(&base);
    EXPECT_TRUE(Game::SendMissionNameWithText("a", "b", 1));
    EXPECT_FALSE(Game::SendMissionNameWithText("a", nullptr, 1)) << "the text is missing";
    EXPECT_FALSE(Game::SendMissionNameWithText(nullptr, "b", 1));
    EXPECT_TRUE(Game::SendMissionName("a"));
    EXPECT_FALSE(Game::AskMissionAboutName("known"));
    GameFacadeNamedMission own;
    SetRunningMission(&own);
    EXPECT_TRUE(Game::AskMissionAboutName("known"));
    EXPECT_FALSE(Game::AskMissionAboutName("other"));
    // Both missions are locals of this test, so the pointer has to be cleared before they are
    // gone.
    SetRunningMission(nullptr);
}

// Switching to true asks nothing of the display. The order "popup", "help" shows that the menu was
// closed by the switch to false, before the help window was asked for.
TEST_F(GameFacadeSoundTest, ThePopUpMenuClosesAtOnceWhenItIsNoLongerKeptOpen) {
    Game::SetKeepPopUpMenuOpen(true);
    EXPECT_TRUE(Game::GetKeepPopUpMenuOpen());
    EXPECT_TRUE(display.calls.empty());
    Game::SetKeepPopUpMenuOpen(false);
    EXPECT_FALSE(Game::GetKeepPopUpMenuOpen());
    Game::CloseUnitHelpWindow();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"popup", "help"}));
}

TEST_F(GameFacadeSoundTest, TheMapTagIsTheScenesStoredText) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game::SetMapTag("harbour");
    EXPECT_EQ(std::string(scene->mMapTargetName.GetText()), "harbour");
    // Null clears the tag; the old "harbour" must not remain.
    Game::SetMapTag(nullptr);
    EXPECT_EQ(std::string(scene->mMapTargetName.GetText()), "");
}

TEST_F(GameFacadeSoundTest, SoundsForwardWithTheirArguments) {
    std::vector<std::string> requests;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        requests.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                           (r.loop ? " loop" : ""));
    });
    Game::PlaySound2D("a.wav");
    Game::PlaySound3D("b.wav", VisVector_cl(1, 2, 3), true);
    ASSERT_EQ(requests.size(), 2u);
    // " a.wav" has six characters, so it must stand at the very end: a " loop" behind it would
    // fail. The name of the operation in front is left open.
    EXPECT_EQ(requests[0].rfind(" a.wav"), requests[0].size() - 6) << requests[0];
    EXPECT_EQ(requests[1].substr(requests[1].size() - 10), "b.wav loop") << requests[1];
    // No running game: a handle is not played again.
    EXPECT_FALSE(Game::PlaySoundHandle3D(2, VisVector_cl(0, 0, 0), false));
    EXPECT_FALSE(Game::IsSoundPlaying(2));
}

TEST_F(GameFacadeSoundTest, EveryUnitOfOneOrderReadsTheSameCommandPosition) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    // Without a game there is no order to read, and the answer is the zero point.
    EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(0, 0, 0));
    Game game;
    game.GetPlayer(0).SetCommandPosition({10, 20, 30, 1}, 0.0);
    // The position is read three times because reading must not use it up: the units of one order
    // ask one after another.
    for (int unit = 0; unit < 3; ++unit) EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(10, 20, 30));
    // A host carrying out a client's order reads the point that order brought.
    game.GetPlayer(2).SetCommandPosition({-5, 6, 7, 1}, 0.0);
    // Player 0 keeps his point (10, 20, 30), so the new answer can only come from the active
    // player set here.
    game.SetActivePlayerMode(true);
    game.SetActivePlayer(2);
    for (int unit = 0; unit < 3; ++unit) EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(-5, 6, 7));
}

TEST_F(GameFacadeSoundTest, SelectionCountIsTheCurrentPlayersList) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    EXPECT_EQ(Game::GetSelectionCount(), 0);
    auto* a = new EGenericObject(kActorObject);
    a->mID = 5;
    auto* b = new EGenericObject(kActorObject);
    b->mID = 6;
    scene->AddActor(a, false);
    scene->AddActor(b, false);
    ASSERT_TRUE(scene->Select(a, false));
    EXPECT_EQ(Game::GetSelectionCount(), 1);
    // The second selection adds to the first and does not replace it, so the count goes from 1 to
    // 2.
    ASSERT_TRUE(scene->Select(b, false));
    EXPECT_EQ(Game::GetSelectionCount(), 2);
    scene->Deselect(a);
    EXPECT_EQ(Game::GetSelectionCount(), 1);
}

} // namespace
