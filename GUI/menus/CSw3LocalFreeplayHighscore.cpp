/*
 * Fills and runs the result dialog of a finished local free-play game, and holds the way from it
 * into the next one. Create binds the layout's elements, ShowTable writes title, rows and button
 * visibility for the current mode, and OnEvent turns the two button presses into the lobby finish
 * dialog, the end of the game or a new free play. The mode is not stored here but asked afresh
 * from the running free play or the game, so it has to be read before the game is ended.
 */
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LobbyFinish.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EAchievements.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

// A name's position here is also its index into Row::texts, and the loops over both run to 5, so a
// change of order or length has to be made in all of them.
const char* const kLocalFreeplayRowTexts[5] = {"textRank", "textName", "textScore", "textTime", "textDate"};
int g_localFreeplayLobbyFinish = 0;

// The running free play answers first; the game's own setting is only the fallback, and without
// either the mode counts as 0.
int32_t LocalFreeplayMode() {
    if (const EFreeplay* freeplay = EFreeplay::GetRunning()) return freeplay->GetMode();
    const Game* game = Game::Current();
    return game ? game->GetFreeplayMode() : 0;
}

} // namespace

void StartNewFreeplayGame() {
    // Both switches are copied before the game is ended, because afterwards they tell the menu's
    // edition. With neither set nothing is restored and the standard menu opens.
    const bool edition2014 = CSw3MainMenu::IsEdition2014();
    const bool edition2013 = CSw3MainMenu::IsEdition2013();
    EndGameFromResultScreen();
    // Leaving the game puts the main menu's edition back; the new game keeps the old one.
    if (edition2014)
        CSw3MainMenu::SelectEdition2014();
    else if (edition2013)
        CSw3MainMenu::SelectEdition2013();
    // The copied flag decides, not the switches. A 2013 game shares the standard menu object and
    // differs only through the edition selected just above.
    CSw3FreeplayMenu& menu = edition2014 ? static_cast<CSw3FreeplayMenu&>(CSw3FreeplayMenu2014::Instance())
                                         : CSw3FreeplayMenu::Instance();
    if (!menu.IsAttached()) menu.Open();
    // SlideOut returns at once when the upper panel already stands at its outer position, so no
    // check is needed here.
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->SlideOut();
}

CSw3LocalFreeplayHighscore& CSw3LocalFreeplayHighscore::Instance() {
    // Made on the first call and not deleted here, so the reference may be kept.
    static CSw3LocalFreeplayHighscore* view = new CSw3LocalFreeplayHighscore();
    return *view;
}

int CSw3LocalFreeplayHighscore::GetLobbyFinishRequests() {
    return g_localFreeplayLobbyFinish;
}

// The pointers are borrowed from the loaded layout. They are dropped before the children are
// removed, so that none points to a destroyed element.
void CSw3LocalFreeplayHighscore::Forget() {
    mTitle = nullptr;
    mMainMenu = mContinue = mNewGame = nullptr;
    mBackground = nullptr;
    for (Row& row : mRows) row = Row();
}

void CSw3LocalFreeplayHighscore::Clear() {
    Forget();
    UIModalDialog::Clear();
}

bool CSw3LocalFreeplayHighscore::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    UIElement* main = dynamic_cast<UIElement*>(FindById("ShowLocalHighscore"));
    mMainMenu = dynamic_cast<UIGeneralButton*>(FindById("btnMainMenu"));
    mNewGame = dynamic_cast<UIGeneralButton*>(FindById("btnNewFPGame"));
    // Only the first gap is reported: with both buttons absent the message names btnMainMenu
    // alone.
    const char* missing = !main        ? "ShowLocalHighscore"
                          : !mMainMenu ? "btnMainMenu"
                          : !mNewGame  ? "btnNewFPGame"
                                       : nullptr;
    if (missing) {
        ConPrint("?CSw3LocalFreeplayHighscore: missing element '%s'", missing);
        Forget();
        UIContainer::RemoveAllChildren();
        return false;
    }
    // These three may be absent without failing Create; ShowTable checks the title and the
    // background before it uses them.
    mContinue = dynamic_cast<UIGeneralButton*>(FindById("btnContinue"));
    mTitle = dynamic_cast<UIStaticText*>(FindById("textTitle"));
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpBackground"));
    sw3::ReadHighscoreColours(*this, mHighlight, mNormal);
    // The ids run from player0 to player9. A row the layout lacks keeps five null texts.
    for (int i = 0; i < kRows; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "player%d", i);
        auto* row = dynamic_cast<UIElement*>(FindById(id));
        if (!row) continue;
        // The search starts at the row, not at the dialog, because the same five ids are looked up
        // in each row.
        for (int t = 0; t < 5; ++t)
            mRows[i].texts[t] = dynamic_cast<UIStaticText*>(row->FindById(kLocalFreeplayRowTexts[t]));
    }
    main->CenterOnScreen();
    return true;
}

// The row counts from 0, unlike the rank in ShowTable, which counts from 1. The id is compared by
// content and must not be null.
UIStaticText* CSw3LocalFreeplayHighscore::GetRowText(int row, const char* id) const {
    if (row < 0 || row >= kRows) return nullptr;
    for (int t = 0; t < 5; ++t)
        if (std::string_view(kLocalFreeplayRowTexts[t]) == id) return mRows[row].texts[t];
    return nullptr;
}

void CSw3LocalFreeplayHighscore::ShowTable(const EFPHighscoreTable& table, int32_t rank, int32_t points,
                                           int32_t seconds) {
    // The cast to unsigned is undone in GetPoints: -1 goes in as 4294967295 and comes out as -1
    // again.
    mPoints.Set(uint32_t(points));
    mPlayTime.Set(uint32_t(seconds));
    const Game* game = Game::Current();
    const int32_t mode = LocalFreeplayMode();
    if (mTitle) {
        BLWString title = GetStringTable()->Lookup(
            BLWString(sw3::FreeplayMapTitleId(game ? game->GetFreeplayMapNumber() : 0)));
        title += u" ";
        title += sw3::FreeplayModeText(mode, sw3::HighscorePlayerCount());
        mTitle->SetText(title);
    }
    sw3::SetElementShown(mMainMenu, true);
    sw3::SetElementShown(mContinue, false);
    const bool match = EFreeplay::IsMultiplayerMode(mode);
    sw3::SetElementShown(mNewGame, !match);
    if (mBackground)
        mBackground->SetImage(BLWString(match ? u"base:gui/MissionResult/ui_mission-success07.dds"
                                              : u"base:gui/MissionResult/ui_mission-success06.dds"),
                              false);
    // Rank 3 lights the row with i = 2. A table of four entries gives null for rows 4 to 9, so
    // GetEntry is not asked beyond its count.
    for (int i = 0; i < kRows; ++i) {
        UIStaticText* const* texts = mRows[i].texts;
        sw3::SetHighscoreRow(texts, i < table.GetEntryCount() ? &table.GetEntry(i) : nullptr,
                             i + 1 == rank ? mHighlight : mNormal);
    }
    Show();
    if (Game* running = Game::Current()) running->CancelPendingOrders();
    BringToFront();
    // Only a first place outside the multiplayer modes earns an achievement: number 19 in mode 0,
    // number 22 in the others.
    if (rank != 1 || match) return;
    const int number = mode == 0 ? 19 : 22;
    EAchievements* achievements = GetAchievements();
    // An achievement gained earlier stops here, so its window does not appear again with each
    // further first place.
    if (!achievements || achievements->IsAchieved(number)) return;
    achievements->Unlock(number);
    if (SW3Interface::AchievementWindow) SW3Interface::AchievementWindow->ShowAchievement(number);
}

bool CSw3LocalFreeplayHighscore::OnEvent(UIEvent* event) {
    if (event->GetType() == 2 && event->GetSender()) {
        UIElement* sender = event->GetSender();
        if (sender == mMainMenu) {
            Hide();
            // A match ends at the lobby finish dialog, where every player leaves on their own
            // (the host tells its clients); a single player's game ends here.
            if (EFreeplay::IsMultiplayerMode(LocalFreeplayMode())) {
                ++g_localFreeplayLobbyFinish;
                CSw3LobbyFinish::Instance().ShowScoreNotPublished();
                return true;
            }
            EndGameFromResultScreen();
            return true;
        }
        if (sender == mNewGame) {
            Hide();
            StartNewFreeplayGame();
            return true;
        }
    }
    return UIModalDialog::OnEvent(event);
}
