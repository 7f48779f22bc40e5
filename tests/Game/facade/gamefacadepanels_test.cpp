// The scripts' panel functions: which of them need the panel to exist, reopening only a
// shown panel, the lock on calling units in, the radar's map picture by its ".dds" twin
// and the ticker's two audiences.

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/PanelDisplay.h"

#include "re_dodeziz/console/console.h"
#include "tests/Game/commands/commandtestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Panels that exist or not, hidden or not; every call written down.
class GameFacadePanelsRecorder : public EPanelDisplay {
public:
    // The answer comes from a set the test fills, so a test can make a panel open or hidden and
    // still say that it does not exist.
    bool HasPanel(Panel panel) override { return present.count(panel) != 0; }
    // Panels are written as their enum numbers, which is what the expected logs hold: "hide 0" is
    // the radar, "show 2" the infos.
    void SetPanelHidden(Panel panel, bool hidden) override {
        Note((hidden ? "hide " : "show ") + std::to_string(panel));
    }
    bool IsPanelHidden(Panel panel) override { return hiddenPanels.count(panel) != 0; }
    // The delay is logged in tenths, cut to a whole number, so "open 0 0" means the radar opened
    // with a delay below 0.1.
    void OpenPanelAnimated(Panel panel, float delay) override {
        Note("open " + std::to_string(panel) + " " + std::to_string(int(delay * 10)));
    }
    bool IsPanelOpen(Panel panel) override { return open.count(panel) != 0; }
    // The call is noted before it is answered, so the log shows that a request arrived even when
    // the command is unknown. The name is joined to a string here and must not be null.
    bool BlinkPopUpCommand(const char* name, bool on) override {
        Note(std::string("blink ") + name + (on ? " on" : " off"));
        return std::string(name) == "Extinguish";
    }
    // One name in one browser is selected, so a question sent to the wrong browser gets false. A
    // null name must be stopped by the caller, as a std::string is built from it.
    bool IsBrowserVehicleSelected(Panel browser, const char* name) override {
        return std::string(name) == "LF" && browser == kFireBrowser;
    }
    void CloseVehicleBrowsers() override { Note("close browsers"); }
    void ClosePanelNow(Panel panel) override { Note("close now " + std::to_string(panel)); }
    void SetUnitOrderLock(bool locked) override { Note(locked ? "lock" : "unlock"); }
    // The three float arguments are dropped; the tests look at the text and at who receives it.
    void ShowTickerMessage(const BLWString& textId, float, float, float, int player) override {
        Note("ticker " + std::string(textId.ToNarrow().GetText()) + " " + std::to_string(player));
    }
    void Note(const std::string& entry) { log.push_back(entry); }

    std::set<int> present, hiddenPanels, open;
    std::vector<std::string> log;
};

// The radar's map picture goes to the game display; written down with the panels' calls.
class GameFacadePanelsRadarRecorder : public EGameDisplay {
public:
    // The radar has no log of its own but writes into that of the panels, so Run sees the calls to
    // both displays in one sequence.
    explicit GameFacadePanelsRadarRecorder(GameFacadePanelsRecorder& panels) : mPanels(panels) {}
    void SetRadarMapTexture(const BLWString& file) override {
        mPanels.Note("radar " + std::string(file.ToNarrow().GetText()));
    }

private:
    GameFacadePanelsRecorder& mPanels;
};

// Both displays are reached through global pointers. The fixture sets its recorders there and
// restores the former ones in TearDown, before the recorders are destroyed with the fixture.
class GameFacadePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = GetPanelDisplay();
        SetPanelDisplay(&panels);
        previousGame = GetGameDisplay();
        SetGameDisplay(&radar);
        game.MakeCurrent();
    }
    void TearDown() override {
        SetPanelDisplay(previous);
        SetGameDisplay(previousGame);
    }
    // The log is emptied first, so the result holds what this one call caused and nothing from
    // earlier steps.
    std::vector<std::string> Run(const std::function<void()>& call) {
        panels.log.clear();
        call();
        return panels.log;
    }

    EPanelDisplay* previous = nullptr;
    EGameDisplay* previousGame = nullptr;
    GameFacadePanelsRecorder panels;
    // This must stay below panels: it is built with a reference to it, and in this order it is
    // also destroyed before it.
    GameFacadePanelsRadarRecorder radar{panels};
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

using Log = std::vector<std::string>;

// A row runs its function in three states: no panel, panel shown, panel hidden. Showing and hiding
// do not look at the present state, so "hide 0" is sent to a hidden radar too, while reopening
// sends nothing for a hidden panel.
TEST_F(GameFacadePanelsTest, ShowHideAndReopenNeedThePanelAndReopenNeedsItShown) {
    struct Case {
        const char* what;
        std::function<void()> call;
        EPanelDisplay::Panel panel;
        Log absent, shown, hidden;
    };
    const Case cases[] = {
        {"SetRadarHidden(true)",
         [] { Game::SetRadarHidden(true); },
         EPanelDisplay::kRadar,
         {},
         {"hide 0"},
         {"hide 0"}},
        {"SetRadarHidden(false)",
         [] { Game::SetRadarHidden(false); },
         EPanelDisplay::kRadar,
         {},
         {"show 0"},
         {"show 0"}},
        {"HideNavigator",
         [] { Game::HideNavigator(); },
         EPanelDisplay::kNavigator,
         {},
         {"hide 1"},
         {"hide 1"}},
        {"ShowInfos", [] { Game::ShowInfos(); }, EPanelDisplay::kInfos, {}, {"show 2"}, {"show 2"}},
        {"SetInfosHidden(true)",
         [] { Game::SetInfosHidden(true); },
         EPanelDisplay::kInfos,
         {},
         {"hide 2"},
         {"hide 2"}},
        {"HideActionsBar",
         [] { Game::HideActionsBar(); },
         EPanelDisplay::kActionsBar,
         {},
         {"hide 3"},
         {"hide 3"}},
        {"ReopenRadar", [] { Game::ReopenRadar(); }, EPanelDisplay::kRadar, {}, {"open 0 0"}, {}},
        {"ReopenNavigator", [] { Game::ReopenNavigator(); }, EPanelDisplay::kNavigator, {}, {"open 1 0"}, {}},
        {"ReopenInfos", [] { Game::ReopenInfos(); }, EPanelDisplay::kInfos, {}, {"open 2 0"}, {}},
        {"ReopenActionsBar",
         [] { Game::ReopenActionsBar(); },
         EPanelDisplay::kActionsBar,
         {},
         {"open 3 0"},
         {}},
    };
    for (const Case& c : cases) {
        // Several rows use the same panel; if the radar of one row stayed present, the next row's
        // check without the panel would fail.
        panels.present.clear();
        panels.hiddenPanels.clear();
        EXPECT_EQ(Run(c.call), c.absent) << c.what << " without the panel";
        panels.present.insert(c.panel);
        EXPECT_EQ(Run(c.call), c.shown) << c.what;
        // The panel stays in present here, so it exists and is hidden, which is a different case
        // from being absent.
        panels.hiddenPanels.insert(c.panel);
        EXPECT_EQ(Run(c.call), c.hidden) << c.what << " while hidden";
    }
}

TEST_F(GameFacadePanelsTest, OpenAndSelectedAskOnlyAnExistingPanel) {
    // The recorder would call these two panels open, but present is still empty. The false answers
    // below therefore come from the question whether the panel exists.
    panels.open = {EPanelDisplay::kNavigator, EPanelDisplay::kFireBrowser};
    EXPECT_FALSE(Game::IsNavigatorOpen()) << "no navigator";
    EXPECT_FALSE(Game::IsFireBrowserVehicleSelected("LF"));
    panels.present = {EPanelDisplay::kNavigator, EPanelDisplay::kFireBrowser,
                      EPanelDisplay::kAmbulanceBrowser};
    EXPECT_TRUE(Game::IsNavigatorOpen());
    EXPECT_TRUE(Game::IsFireBrowserOpen());
    // This browser exists but is not in the open set, so existing alone is not enough.
    EXPECT_FALSE(Game::IsAmbulanceBrowserOpen());
    EXPECT_TRUE(Game::IsFireBrowserVehicleSelected("LF"));
    // "LF" is selected in the fire browser alone, so false here shows that the ambulance function
    // asks about its own browser.
    EXPECT_FALSE(Game::IsAmbulanceBrowserVehicleSelected("LF"));
    EXPECT_FALSE(Game::IsFireBrowserVehicleSelected(nullptr));
}

// The logs are compared in order, so "close browsers" has to come before "lock". The two named
// functions and SetUnitOrderLock with true or false must give the same calls.
TEST_F(GameFacadePanelsTest, LockingClosesTheBrowsersFirstUnlockingLeavesThem) {
    EXPECT_EQ(Run([] { Game::LockUnitOrders(); }), (Log{"close browsers", "lock"}));
    EXPECT_EQ(Run([] { Game::UnlockUnitOrders(); }), (Log{"unlock"}));
    EXPECT_EQ(Run([] { Game::SetUnitOrderLock(true); }), (Log{"close browsers", "lock"}));
    EXPECT_EQ(Run([] { Game::SetUnitOrderLock(false); }), (Log{"unlock"}));
    EXPECT_EQ(Run([] { Game::CloseVehicleBrowsers(); }), (Log{"close browsers"}));
}

TEST_F(GameFacadePanelsTest, TheRadarShowsTheDdsTwinOfTheNameWhenItExists) {
    std::filesystem::create_directories(mod.Path("Maps/town.v2"));
    // The content is no picture, as nothing but the file's existence matters. No ".tga" is
    // written, so the first row names a file that is not there and still finds its twin.
    mod.Write("Maps/radar.dds", "x");
    mod.Write("Maps/town.v2/radar.dds", "x");
    // An extension is replaced by ".dds", and a name without one gets it added. For
    // "mod:Maps/town.v2/radar" a cut at the last dot of the whole name would give
    // "mod:Maps/town.dds", which does not exist, and the log would stay empty.
    struct Case {
        const char* name;
        Log expected;
    };
    const Case cases[] = {
        {"mod:Maps/radar.tga", {"radar mod:Maps/radar.dds"}},
        {"mod:Maps/radar.dds", {"radar mod:Maps/radar.dds"}},
        {"mod:Maps/radar", {"radar mod:Maps/radar.dds"}},
        // A dot in a folder's name is no extension.
        {"mod:Maps/town.v2/radar", {"radar mod:Maps/town.v2/radar.dds"}},
        {"mod:Maps/missing.tga", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run([&] { Game::SetRadarMapTexture(c.name); }), c.expected) << c.name;
    EXPECT_EQ(Run([] { Game::SetRadarMapTexture(nullptr); }), Log{});
}

TEST_F(GameFacadePanelsTest, TickerMessagesGoToAllPlayersOrToTheObjectsOwner) {
    // Player -1 in the log means that the message goes to all players.
    EXPECT_EQ(Run([] { Game::ShowTickerMessage("ID_A", 1, 1, 1); }), (Log{"ticker ID_A -1"}));
    EXPECT_EQ(Run([] { Game::ShowTickerMessage(nullptr, 1, 1, 1); }), Log{});
    auto* object = new EGenericObject(kActorObject);
    scene->AddActor(object, false);
    // The expected "ticker ID_B 3" takes its number from here, through the handle.
    object->mOwnerPlayer = 3;
    GameObject handle(object);
    EXPECT_EQ(Run([&] { Game::ShowTickerMessageToOwner(&handle, "ID_B", 1, 0, 0); }), (Log{"ticker ID_B 3"}));
    EXPECT_EQ(Run([&] { Game::ShowTickerMessageToOwner(&handle, nullptr, 1, 0, 0); }), Log{});
    EXPECT_EQ(Run([] { Game::ShowTickerMessageToOwner(nullptr, "ID_B", 1, 0, 0); }), Log{});
    // A handle without an object is a separate case from a null pointer to a handle; both must be
    // silent.
    GameObject empty;
    EXPECT_EQ(Run([&] { Game::ShowTickerMessageToOwner(&empty, "ID_B", 1, 0, 0); }), Log{});
}

// The pop-up menu's blinking: a command the menu shows no button of is reported on the
// console (and in the log).
TEST_F(GameFacadePanelsTest, AnUnknownPopUpCommandIsReported) {
    // This searches all lines the console holds, so it cannot tell an old report from a new one.
    // The console is therefore cleared before the first command and again before the null name.
    auto reported = [] {
        for (const std::string& line : commandtest::ConsoleLines())
            if (line.find("?BlinkCommand: Command name not found") != std::string::npos) return true;
        return false;
    };
    GetConsole()->Clear();
    EXPECT_EQ(Run([] { Game::BlinkPopUpCommand("Extinguish", true); }), (Log{"blink Extinguish on"}));
    EXPECT_FALSE(reported());
    // The request still reaches the display; the report follows from its false answer.
    EXPECT_EQ(Run([] { Game::BlinkPopUpCommand("Nothing", false); }), (Log{"blink Nothing off"}));
    EXPECT_TRUE(reported());
    GetConsole()->Clear();
    Game::BlinkPopUpCommand(nullptr, true);
    EXPECT_TRUE(reported()) << "no name is no command either";
}

} // namespace

// Beginning works on those panels that exist: radar and infos are hidden, the vehicle info is
// closed. Ending shows the radar again but leaves the infos and the vehicle info as they are, and
// without a radar it sends nothing.
TEST_F(GameFacadePanelsTest, TheTutorialRestrictionPutsThePanelsAwayAndBringsTheRadarBack) {
    struct Case {
        std::set<int> present;
        Log begin, end;
    } cases[] = {
        {{EPanelDisplay::kRadar, EPanelDisplay::kVehicleInfo, EPanelDisplay::kInfos},
         {"hide 0", "close now 6", "hide 2"},
         {"show 0"}},
        {{EPanelDisplay::kInfos}, {"hide 2"}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        panels.present = c.present;
        EXPECT_EQ(Run([] { Game::BeginTutorialRestriction(); }), c.begin);
        // The restriction is ended within its row, so the next row begins without one.
        EXPECT_EQ(Run([] { Game::EndTutorialRestriction(); }), c.end);
    }
}
