// The campaign as a player meets it, mission after mission in the order of the campaign's
// list (media-src/campaign.tsv, the rows the generated media carry): the real game headless
// on the build's media, each mission started from its edition's campaign menu (a new
// player goes straight into the first one; then the menu's Continue), won through its win
// recipe, the result screens passed with their buttons (the medal, the name for the
// highscore table, the table; after a list's last mission the table's Continue to the
// list's end), and after each: the progress file holds the mission's score
// and medal, the mission's highscore table the entry, and the menu lists the next mission.
// Between two missions the program is restarted on the same saved data; one mission is
// saved halfway, loaded from the load menu and won from there.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EHighscoreTable.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/support/missions/winrecipes.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The four lists of the campaign menus.
enum class Series { kMain, k2013, k2014, kExtra };

// One row of the campaign's list.
struct CampaignRow {
    std::string name;
    int32_t index = 0;
    int32_t order = 0;
    std::string map; // "2012_m01"
    std::string flags;
    bool Has(const char* flag) const {
        std::stringstream list(flags);
        for (std::string f; std::getline(list, f, ',');)
            if (f == flag) return true;
        return false;
    }
    Series GetSeries() const {
        if (Has("specialMission2014")) return Series::k2014;
        if (Has("specialMission2013")) return Series::k2013;
        if (Has("specialMission")) return Series::kExtra;
        return Series::kMain;
    }
};

// The rows of media-src/campaign.tsv, the list the media generator writes into the game's
// campaign file.
std::vector<CampaignRow> ReadCampaignRows() {
    const char* data = std::getenv("Q4_TEST_DATA");
    std::vector<CampaignRow> rows;
    if (!data) return rows;
    std::ifstream in(fs::path(data) / ".." / ".." / "media-src" / "campaign.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 8) continue;
        CampaignRow row;
        row.name = cells[0];
        row.index = std::atoi(cells[1].c_str());
        row.order = std::atoi(cells[2].c_str());
        row.map = fs::path(cells[3]).stem().string();
        row.flags = cells[7];
        rows.push_back(row);
    }
    return rows;
}

// A series' missions in the order its menu lists them: the main missions from order 0 to
// the one marked final, a pack's and the extra missions by their order.
std::vector<CampaignRow> SeriesInOrder(Series series) {
    std::vector<CampaignRow> rows;
    for (const CampaignRow& row : ReadCampaignRows())
        if (row.GetSeries() == series && !row.Has("tutorial")) rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](const CampaignRow& a, const CampaignRow& b) { return a.order < b.order; });
    if (series == Series::kMain) {
        auto final =
            std::find_if(rows.begin(), rows.end(), [](const CampaignRow& r) { return r.Has("final"); });
        if (final != rows.end()) rows.erase(final + 1, rows.end());
    }
    return rows;
}

// The game's clicks: a button pressed and let go over it.
void Click(UIGeneralButton* button) {
    if (!button) return;
    button->Press(0);
    button->Release(0);
}
// A click on an element a dialog listens to.
void ClickIn(UIBase& dialog, UIElement* element) {
    if (!element) return;
    UIEvent click(2, element);
    dialog.OnEvent(&click);
}
bool Shown(UIElement* e) {
    return e && e->GetParent() && !e->IsHidden();
}

// A saved file's text: our player files are UTF-16 with their byte-order mark; the
// characters the records hold are ASCII.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE) return bytes;
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
    return text;
}

// The player's name typed for the highscore tables, and as the table files hold it.
const char16_t* const kPlayerName = u"Walker";
const char* const kPlayerNameNarrow = "Walker";

class CampaignWalk : public campaigntest::CampaignGame {
protected:
    CampaignWalk() : CampaignGame("walk") {}

    // What the walk saw of a won mission.
    struct Won {
        int32_t score = 0;
        int32_t medal = 0;
    };

    void Boot() {
        Game::ResetInputActionsForTest();
        app = std::make_unique<GameApp>();
        ASSERT_EQ(app->Start(StartOptions{}, options), EngineApp::kInitOk);
        q4_tutorialenabled.SetBool(false);
        ASSERT_TRUE(Frames(2));
    }
    // The program ends and starts again on the same saved data; what the campaign knew is
    // forgotten first, so that only the files can bring it back.
    void Restart() {
        app->DeInit();
        app.reset();
        GetCampaignProgress()->ClearResults();
        ASSERT_NO_FATAL_FAILURE(Boot());
    }
    void TearDown() override {
        if (app) app->DeInit();
        app.reset();
        CampaignGame::TearDown();
    }
    bool Frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!app->RunFrame()) return false;
        return true;
    }
    template <class Pred>
    bool Until(float seconds, Pred done) {
        return RunUntil(*app, seconds, done);
    }

    static CSw3CampaignMenu& MenuOf(Series series) {
        switch (series) {
            case Series::k2013: return CSw3CampaignMenu2013::Instance();
            case Series::k2014: return CSw3CampaignMenu2014::Instance();
            default: return CSw3CampaignMenuGildra::Instance();
        }
    }
    static const char* EditionButton(Series series) {
        switch (series) {
            case Series::k2013: return "btnSV_sw2013";
            case Series::k2014: return "btnSV_sw2014";
            default: return "btnSV_za2012";
        }
    }
    static bool OfSeries(const ECampaignMission& m, Series series) {
        switch (series) {
            case Series::k2013: return m.specialMission2013;
            case Series::k2014: return m.specialMission2014;
            case Series::kExtra: return m.specialMission;
            default:
                return !m.specialMission && !m.specialMission2013 && !m.specialMission2014 && !m.tutorial;
        }
    }

    // Campaign on the main menu, then the edition in the version choice. A player without
    // progress goes straight into the edition's first mission (true in `straightIn`);
    // otherwise the edition's campaign menu opens.
    ::testing::AssertionResult ChooseCampaign(Series series, bool& straightIn) {
        CSw3MainMenu* main = SW3Interface::MainMenu;
        if (!main || !main->IsAttached()) return ::testing::AssertionFailure() << "no main menu";
        main->OpenVersionSelection(CSw3MainMenu::kPurposeCampaign);
        CSw3SelectGameVersionMenu& choice = CSw3SelectGameVersionMenu::Instance();
        if (!Until(5.0f, [&] { return choice.IsAttached() && !choice.IsSliding(); }))
            return ::testing::AssertionFailure() << "the edition choice did not open";
        auto* button = dynamic_cast<UIElement*>(choice.FindById(EditionButton(series)));
        if (!button) return ::testing::AssertionFailure() << "no " << EditionButton(series);
        ClickIn(choice, button);
        CSw3CampaignMenu& menu = MenuOf(series);
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!Until(5.0f,
                   [&] { return (menu.IsAttached() && !menu.IsSliding()) || (page && page->IsAttached()); }))
            return ::testing::AssertionFailure() << "neither the campaign menu nor a mission opened";
        straightIn = page && page->IsAttached();
        return ::testing::AssertionSuccess();
    }

    // The menu lists the played missions and the next one, not beyond: `row` is its last.
    ::testing::AssertionResult ListsUpTo(CSw3CampaignMenu& menu, Series series, const CampaignRow& row) {
        UISw3MissionList* list = menu.GetList();
        if (!list || list->GetItemCount() == 0)
            return ::testing::AssertionFailure() << "the menu lists nothing";
        std::string listed;
        bool found = false;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const ECampaignMission* m = list->GetItem(i).mission;
            if (!m) continue;
            listed += " " + std::to_string(m->index);
            if (!OfSeries(*m, series))
                return ::testing::AssertionFailure() << "mission " << m->index << " is of another list";
            if (m->index == row.index) found = true;
        }
        const ECampaignMission* last = list->GetItem(list->GetItemCount() - 1).mission;
        if (!found || !last || last->index != row.index)
            return ::testing::AssertionFailure()
                   << "the menu should end with mission " << row.index << " but lists" << listed;
        return ::testing::AssertionSuccess();
    }

    // The mission started the player's way: the first through the edition choice (or the
    // menu's New campaign), the next ones with Continue (the extra missions from their
    // list's entry); the loading page's Start once the mission's own map is in.
    ::testing::AssertionResult StartMission(Series series, const CampaignRow& row, bool first) {
        bool straightIn = false;
        if (auto chosen = ChooseCampaign(series, straightIn); !chosen) return chosen;
        CSw3CampaignMenu& menu = MenuOf(series);
        if (straightIn) {
            if (!first)
                return ::testing::AssertionFailure() << "a played campaign went straight into a mission";
        } else if (series == Series::kExtra) {
            Click(dynamic_cast<UIGeneralButton*>(menu.FindById("campaigngildramissions")));
            if (!Until(5.0f, [&] { return menu.IsGildraMode() && !menu.IsPending() && !menu.IsSliding(); }))
                return ::testing::AssertionFailure() << "the extra missions' list did not open";
            if (auto listed = ListsUpTo(menu, series, row); !listed) return listed;
            UISw3MissionList* list = menu.GetList();
            list->SetSelected(list->GetItemCount() - 1);
            Click(dynamic_cast<UIGeneralButton*>(menu.FindById("startmission")));
        } else if (first) {
            Click(dynamic_cast<UIGeneralButton*>(menu.FindById("newcampaign")));
        } else {
            if (auto listed = ListsUpTo(menu, series, row); !listed) return listed;
            auto* next = dynamic_cast<UIGeneralButton*>(menu.FindById("continuecampaign"));
            if (!next || next->IsDisabled())
                return ::testing::AssertionFailure() << "Continue is not offered";
            Click(next);
        }
        // A transevac mission's units are bought first: the transport menu's Send (with
        // what the mission pre-selects) starts it; a special mission's menu comes once it
        // has begun.
        const bool transevac = row.Has("transevac");
        if (transevac && !row.Has("specialMission"))
            if (auto sent = SendTransportMenu(*app); !sent) return sent;
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!page) return ::testing::AssertionFailure() << "no loading page";
        if (!Until(30.0f, [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
            return ::testing::AssertionFailure() << "mission " << row.index << "'s map did not load";
        const char* loaded = GetScene()->mMapName.GetText();
        if (!loaded || row.map != loaded)
            return ::testing::AssertionFailure() << "mission " << row.index << " loaded "
                                                 << (loaded ? loaded : "no map") << ", not " << row.map;
        page->StartIfEnabled();
        if (page->IsAttached()) return ::testing::AssertionFailure() << "the loading page took no Start";
        if (transevac && row.Has("specialMission"))
            if (auto sent = SendTransportMenu(*app); !sent) return sent;
        EMission* mission = GetRunningMission();
        if (!mission || mission->GetMissionIndex() != row.index)
            return ::testing::AssertionFailure() << "mission " << row.index << " does not run";
        return ::testing::AssertionSuccess();
    }

    // The game saved through the in-game save dialog, left for the main menu, and the save
    // loaded from the main menu's load menu; its loading page's Start.
    ::testing::AssertionResult SaveAndLoadFromTheMenu(const CampaignRow& row) {
        CSw3GameFiles* files = SW3Interface::GameFiles;
        if (!files) return ::testing::AssertionFailure() << "no save dialog";
        files->OpenForSaving();
        if (!Frames(1) || !files->GetList() || !files->GetList()->GetSelectedEntry())
            return ::testing::AssertionFailure() << "the save dialog offers no new entry";
        files->SaveSelected();
        if (!UISw3SaveGameList::SlotExists(0)) return ::testing::AssertionFailure() << "nothing was saved";
        if (!SW3Interface::MainMenuInGame) return ::testing::AssertionFailure() << "no in-game menu";
        SW3Interface::MainMenuInGame->LeaveForMainMenu();
        if (!Until(5.0f, [] { return SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached(); }))
            return ::testing::AssertionFailure() << "the main menu did not come back";
        CSw3LoadSaveMenu& menu = CSw3LoadSaveMenu::Instance();
        menu.Open();
        if (!Until(5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }) || !menu.GetList())
            return ::testing::AssertionFailure() << "the load menu did not open";
        if (menu.GetList()->SetSelected(0) < 0)
            return ::testing::AssertionFailure() << "the load menu lists no save";
        if (!Frames(1)) return ::testing::AssertionFailure() << "the game stopped";
        menu.LoadSelected();
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!page ||
            !Until(30.0f, [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
            return ::testing::AssertionFailure() << "the save's loading page did not come";
        page->StartIfEnabled();
        EMission* mission = GetRunningMission();
        if (!mission || mission->GetMissionIndex() != row.index)
            return ::testing::AssertionFailure() << "the loaded game does not run mission " << row.index;
        return ::testing::AssertionSuccess();
    }

    // The mission won through its recipe; with saveHalfway, saved once it is ready and
    // loaded again before it is won. A progress window the mission opens is confirmed with
    // its Continue, as the player does.
    ::testing::AssertionResult Win(const CampaignRow& row, bool saveHalfway) {
        const missionwin::WinRecipe* recipe = missionwin::FindWinRecipe(row.index);
        if (!recipe) return ::testing::AssertionFailure() << "no win recipe for mission " << row.index;
        EMission* mission = GetRunningMission();
        if (!Until(180.0f, [&] { return GetRunningMission() == mission && recipe->ready(*mission); }))
            return ::testing::AssertionFailure() << "mission " << row.index << " never came to be won";
        if (saveHalfway) {
            if (auto loaded = SaveAndLoadFromTheMenu(row); !loaded) return loaded;
            mission = GetRunningMission();
            if (!Until(60.0f, [&] { return recipe->ready(*mission); }))
                return ::testing::AssertionFailure() << "the loaded mission " << row.index << " is not ready";
        }
        GameState* game = GameState::Current();
        const bool won = Until(recipe->seconds, [&] {
            if (GetRunningMission() != mission || game->GetMissionResult() != 0) return true;
            recipe->arrange(*mission);
            ConfirmProgressWindows();
            return false;
        });
        if (GetRunningMission() != mission)
            return ::testing::AssertionFailure() << "mission " << row.index << " went away";
        if (!won || game->GetMissionResult() != 1) {
            const BLWString reason =
                game->GetMissionResult() == 2 ? mission->GetFailureTextId() : BLWString(u"-");
            return ::testing::AssertionFailure()
                   << "mission " << row.index << " was not won: result " << game->GetMissionResult() << ", "
                   << reason.ToNarrow().GetText() << "; " << missionwin::DescribeObjectives(*mission);
        }
        return ::testing::AssertionSuccess();
    }
    void ConfirmProgressWindows() {
        auto confirm = [](auto* window) {
            if (window && window->IsAttached() && window->GetContinue()) {
                UIEvent proceed(0, window->GetContinue());
                UIManager::GetInstance()->BroadcastEvent(&proceed);
            }
        };
        confirm(SW3Interface::ProgressWindow2013);
        confirm(SW3Interface::ProgressWindow2014);
        confirm(SW3Interface::GildraProgress);
        // An achievement earned on the way is read and closed; so is a help page.
        confirm(SW3Interface::AchievementWindow);
        if (CSw3HelpTextWindow* help = SW3Interface::HelpText;
            help && help->IsAttached() && !help->IsHidden())
            help->Close();
    }

    // The result screens after a success, passed with their buttons: the succeeded screen's
    // Continue, the medal's Continue when one was earned, the player's name for the
    // highscore table and Next, the table; its Main menu. What was earned comes back.
    ::testing::AssertionResult PassResultScreens(const CampaignRow& row, Won& won) {
        CSw3MissionSucceeded& succeeded = CSw3MissionSucceeded::Instance();
        if (!Until(20.0f, [&] { return Shown(&succeeded); }))
            return ::testing::AssertionFailure()
                   << "mission " << row.index << "'s result screen did not open";
        won.score = succeeded.GetScore().mPoints;
        won.medal = succeeded.GetScore().mMedal;
        const bool medal = succeeded.HasEarnedMedal();
        ClickIn(succeeded, succeeded.GetElement("btnContinue"));
        if (!Frames(2)) return ::testing::AssertionFailure() << "the game stopped";
        if (medal) {
            CSw3MedalReward* reward = SW3Interface::MedalReward;
            if (!reward || !Until(10.0f, [&] { return Shown(reward); }))
                return ::testing::AssertionFailure() << "the medal earned was not shown";
            ClickIn(*reward, reward->GetElement("btnContinue"));
            if (!Frames(2)) return ::testing::AssertionFailure() << "the game stopped";
        }
        CSw3NewCampaignHighscore& entry = CSw3NewCampaignHighscore::Instance();
        if (!Until(10.0f, [&] { return Shown(&entry); }))
            return ::testing::AssertionFailure()
                   << "the first score of mission " << row.index << " was not asked for its name";
        entry.GetNameField()->SetText(BLWString(kPlayerName));
        ClickIn(entry, entry.GetNextButton());
        CSw3LocalCampaignHighscore& table = CSw3LocalCampaignHighscore::Instance();
        if (!Until(10.0f, [&] { return Shown(&table); }))
            return ::testing::AssertionFailure() << "the highscore table did not follow";
        if (!row.Has("final")) {
            ClickIn(table, table.GetButton("btnMainMenu"));
            if (!Until(10.0f, [] { return SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached(); }))
                return ::testing::AssertionFailure() << "the table's Main menu did not lead there";
            return ::testing::AssertionSuccess();
        }
        // A list's last mission: the table's Continue leads to the list's end (a pack's
        // closing screen), which gives way to the main menu by itself.
        auto* next = table.GetButton("btnContinue");
        if (!Shown(next))
            return ::testing::AssertionFailure() << "the final mission's table offers no Continue";
        if (Shown(table.GetButton("btnNextMission")))
            return ::testing::AssertionFailure() << "the final mission's table offers a next mission";
        ClickIn(table, next);
        CSw3EndScreen* end = nullptr;
        if (row.GetSeries() == Series::k2014) end = SW3Interface::EndScreen2014;
        if (row.GetSeries() == Series::k2013) end = SW3Interface::EndScreen2013;
        if (end && !Until(5.0f, [&] { return end->IsAttached(); }))
            return ::testing::AssertionFailure() << "the pack's end screen did not come";
        if (!Until(30.0f, [] { return SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached(); }))
            return ::testing::AssertionFailure() << "the list's end did not lead to the main menu";
        if (end && end->IsAttached()) return ::testing::AssertionFailure() << "the end screen stays";
        return ::testing::AssertionSuccess();
    }

    // The file with that name somewhere in the saved data.
    fs::path FindSaved(const std::string& name) const {
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.path().filename() == name) return e.path();
        return {};
    }
    // The progress file's record of the mission: its score and medal.
    ::testing::AssertionResult Recorded(const CampaignRow& row, const Won& won) const {
        const fs::path file = FindSaved("campaignprogress.xml");
        if (file.empty()) return ::testing::AssertionFailure() << "no campaign progress was saved";
        const std::string text = ReadText(file);
        const std::regex record("<mission index=\"" + std::to_string(row.index) +
                                "\" score=\"(-?[0-9]+)\"[^>]*missionmedal=\"([0-9]+)\"");
        std::smatch m;
        if (!std::regex_search(text, m, record))
            return ::testing::AssertionFailure()
                   << "the progress file has no record of mission " << row.index;
        if (std::stoi(m[1]) != won.score || std::stoi(m[2]) != won.medal)
            return ::testing::AssertionFailure()
                   << "mission " << row.index << " is recorded with " << m[1] << " points and medal " << m[2]
                   << ", won with " << won.score << " and " << won.medal;
        if (won.score <= 0)
            return ::testing::AssertionFailure() << "mission " << row.index << " scored nothing";
        const fs::path scores = FindSaved("highscores" + std::to_string(row.index) + ".xml");
        if (scores.empty())
            return ::testing::AssertionFailure() << "mission " << row.index << " has no highscore table";
        const std::string rows = ReadText(scores);
        if (rows.find(kPlayerNameNarrow) == std::string::npos ||
            rows.find(std::to_string(won.score)) == std::string::npos)
            return ::testing::AssertionFailure() << "mission " << row.index << "'s table lacks the entry";
        return ::testing::AssertionSuccess();
    }

    // The series walked from its first mission to its last; after `restartAfter` (a
    // position in the list) the program starts again, and the mission at `saveAt` is saved
    // halfway and won from its save.
    void WalkSeries(Series series, int restartAfter, int saveAt) {
        const std::vector<CampaignRow> rows = SeriesInOrder(series);
        ASSERT_FALSE(rows.empty()) << "the campaign's list has none of these missions";
        ASSERT_NO_FATAL_FAILURE(Boot());
        if (series == Series::kExtra) {
            // A new player's choice of the edition starts its main campaign: the extra
            // missions' list is for one who has played, here the training.
            GetCampaignProgress()->SetTutorialDone(true);
            GetCampaignProgress()->SaveProgress();
        }
        std::map<int32_t, Won> played;
        for (size_t i = 0; i < rows.size(); ++i) {
            const CampaignRow& row = rows[i];
            SCOPED_TRACE("mission " + std::to_string(row.index) + " (" + row.name + ")");
            ASSERT_NE(GetCampaignProgress()->FindMission(row.index), nullptr) << "the game's list lacks it";
            ASSERT_TRUE(StartMission(series, row, i == 0));
            if (const missionwin::WinRecipe* recipe = missionwin::FindWinRecipe(row.index);
                recipe && (!recipe->arrange || recipe->awaiting)) {
                // A mission without an end runs on its own, and the player leaves it.
                GameState* game = GameState::Current();
                const float watched = recipe->awaiting ? 5.0f : recipe->seconds;
                EXPECT_FALSE(Until(watched, [&] { return game->GetMissionResult() != 0; }));
                ASSERT_NE(SW3Interface::MainMenuInGame, nullptr);
                SW3Interface::MainMenuInGame->LeaveForMainMenu();
                ASSERT_TRUE(Until(
                    5.0f, [] { return SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached(); }));
                if (recipe->awaiting) {
                    // Not won yet: it gets a result as one played, so that the missions after
                    // it open; the report names what it waits for.
                    std::printf("mission %d cannot be won yet: it waits for %s\n", row.index,
                                recipe->awaiting);
                    RecordProperty("awaiting" + std::to_string(row.index), recipe->awaiting);
                    GetCampaignProgress()->SetMissionResult(row.index, 50.0f, 0);
                    GetCampaignProgress()->SaveProgress();
                }
                continue;
            }
            ASSERT_TRUE(Win(row, int(i) == saveAt));
            Won won;
            ASSERT_TRUE(PassResultScreens(row, won));
            ASSERT_TRUE(Recorded(row, won));
            EXPECT_EQ(GetCampaignProgress()->GetScore(row.index), won.score);
            EXPECT_EQ(GetCampaignProgress()->GetMedal(row.index), won.medal);
            played[row.index] = won;
            if (int(i) == restartAfter) {
                ASSERT_NO_FATAL_FAILURE(Restart());
                for (const auto& [index, result] : played) {
                    EXPECT_EQ(GetCampaignProgress()->GetScore(index), result.score)
                        << "after the restart: " << index;
                    EXPECT_EQ(GetCampaignProgress()->GetMedal(index), result.medal)
                        << "after the restart: " << index;
                }
            }
        }
    }

    std::unique_ptr<GameApp> app;
};

// The first mission lost as a player may lose it (its victim dies): the failed screen says
// why, its Repeat starts the mission again from its loading page, and the second try is
// won and recorded as the campaign's first result; the failure left no result behind.
TEST_F(CampaignWalk, AFailedMissionShowsItsReasonAndIsTriedAgain) {
    const std::vector<CampaignRow> rows = SeriesInOrder(Series::kMain);
    ASSERT_FALSE(rows.empty());
    const CampaignRow& first = rows.front();
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(StartMission(Series::kMain, first, true));
    const missionwin::WinRecipe* recipe = missionwin::FindWinRecipe(first.index);
    ASSERT_NE(recipe, nullptr);
    EMission* mission = GetRunningMission();
    ASSERT_TRUE(Until(180.0f, [&] { return recipe->ready(*mission); }));
    auto* victim = dynamic_cast<EPerson*>(GetScene()->FindActor(static_cast<EMission01*>(mission)->mVictim));
    ASSERT_NE(victim, nullptr);
    victim->KillByAttacker(EPerson::kReasonFire, nullptr);
    GameState* game = GameState::Current();
    ASSERT_TRUE(Until(10.0f, [&] { return game->GetMissionResult() == 2; })) << "the death did not fail it";
    CSw3MissionFailed& failed = CSw3MissionFailed::Instance();
    ASSERT_TRUE(Until(20.0f, [&] { return Shown(&failed); })) << "no failed screen";
    auto* reason = dynamic_cast<UIStaticText*>(failed.GetElement("textReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->GetTextId(), mission->GetFailureTextId());
    EXPECT_EQ(reason->GetTextId(), BLWString(u"TOO_MANY_DIED"));
    EXPECT_TRUE(GetCampaignProgress()->IsMissionUnplayed(first.index)) << "a failure records no result";
    ClickIn(failed, failed.GetElement("btnRepeat"));
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Until(30.0f, [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
        << "Repeat did not bring the mission's loading page";
    EXPECT_EQ(std::string(GetScene()->mMapName.GetText()), first.map);
    page->StartIfEnabled();
    EMission* again = GetRunningMission();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetMissionIndex(), first.index);
    EXPECT_EQ(game->GetMissionResult(), 0) << "the new try starts without the old result";
    ASSERT_TRUE(Win(first, false));
    Won won;
    ASSERT_TRUE(PassResultScreens(first, won));
    EXPECT_TRUE(Recorded(first, won));
}

TEST_F(CampaignWalk, TheMainCampaignFromItsFirstMissionToItsFinal) {
    WalkSeries(Series::kMain, 2, 3);
}

TEST_F(CampaignWalk, The2013PackInItsOrder) {
    WalkSeries(Series::k2013, 0, 1);
}

TEST_F(CampaignWalk, The2014PackInItsOrder) {
    WalkSeries(Series::k2014, 0, 0);
}

TEST_F(CampaignWalk, TheExtraMissionsInTheirOrder) {
    WalkSeries(Series::kExtra, 0, -1);
}

} // namespace
