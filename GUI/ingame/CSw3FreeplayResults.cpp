/*
 * Shows how a freeplay ended and leads the player on from there. A failed or finished screen takes
 * the points, play time and highscore table once, stores them, and passes them on when Continue is
 * clicked. A match goes to the team table first; after that, or directly for a single player,
 * RouteFreeplayResult opens the name entry for a qualifying score or else the highscore table. The
 * ranking dialog also adds the points to the campaign's ranking total. Each Create rejects a
 * layout that lacks a required element, and Forget keeps the element pointers from outliving that
 * layout.
 */
#include "GUI/ingame/CSw3FreeplayResults.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/ingame/CSw3Earning.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "net/game/mpsessionevents.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

// The steps every result screen takes before it fills its texts: the in-game panels put
// away (remembered), the pointer shown and free, and on a client the host told at once
// that this machine stands still.
void FreeplayResultsPrepare() {
    // The panels go away before the result appears. Unlocking the pointer matters as well as
    // showing it, since a locked pointer could not reach the Continue button.
    SW3Interface::HideIngameGui(false);
    if (UIManager* manager = UIManager::GetInstance())
        if (UIMouseCursor* cursor = manager->GetCursor()) {
            cursor->Show();
            cursor->UnlockPosition();
        }
    Game* game = Game::Current();
    if (game && IsClientType(game->GetSessionType())) {
        game->QueueEventToServer(new MPNetworkPausedEvent);
        // Sent immediately instead of waiting for a later flush, because this machine is about to
        // stand still.
        game->FlushClientEvents();
    }
}

int32_t FreeplayResultsPoints() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetPoints() : 0;
}

// The running freeplay's mode takes precedence, with the game's own setting as the fallback and 0
// without a game. The mode selects both the highscore table and the achievement, so both go by the
// same answer.
int32_t FreeplayResultsMode() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay) return freeplay->GetMode();
    const Game* game = Game::Current();
    return game ? game->GetFreeplayMode() : 0;
}

// Simulated seconds: the ticks since the map was loaded over the ticks per second.
int32_t FreeplayResultsTickSeconds() {
    const Game* game = Game::Current();
    const int perSecond = GetTicksPerSecond();
    // Guards the division below, which drops the remainder: 1260 ticks at 25 per second give 50
    // seconds.
    if (!game || perSecond <= 0) return 0;
    return game->GetClock().GetTickCount() / perSecond;
}

// The clock's play time (steps at a crawl not counted), truncated.
int32_t FreeplayResultsClockSeconds() {
    const Game* game = Game::Current();
    if (!game) return 0;
    const double seconds = double(game->GetClock().GetRealStepTime());
    // Written as a negation so that NaN gives 0 as well. The upper bound in the next line keeps
    // the cast within int32.
    if (!(seconds > 0.0)) return 0;
    return seconds >= 2147483647.0 ? INT32_MAX : int32_t(seconds);
}

// The table depends on mode, player count and map, with map 0 when there is no game. The screens
// load it while showing the result, so Continue works with the table for the game just played.
void FreeplayResultsLoadTable(EFPHighscoreTable& table) {
    const Game* game = Game::Current();
    table.Load(FreeplayResultsMode(), sw3::HighscorePlayerCount(), game ? game->GetFreeplayMapNumber() : 0);
}

void FreeplayResultsCancelOrders() {
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

bool FreeplayResultsIsMatch() {
    const Game* game = Game::Current();
    return game && IsMultiplayerType(game->GetSessionType());
}

// Without its layout a screen is not attached: the game is left for the main menu at the
// next frame (by the quit dialog, which stands attached in every free play) rather than
// kept paused behind nothing.

// Continue of any of the screens: the team table in a match, else the entry or the table.
void FreeplayResultsContinue(EFPHighscoreTable& table, int32_t points, int32_t seconds, int32_t rank) {
    // Without the team table panel, a match takes the same way as a single-player shift. The rank
    // is not handed to the team table, which passes its own value when it moves on.
    if (FreeplayResultsIsMatch() && SW3Interface::FreeplayMPScore) {
        SW3Interface::FreeplayMPScore->ShowScores(table, points, seconds);
        return;
    }
    sw3::RouteFreeplayResult(table, points, seconds, rank);
}

// Searches below root only, so the team table can look up the same id separately in each row.
// Gives null when the element is absent or of another type.
template <typename T>
T* FreeplayResultsFind(UIElement& root, const char* id) {
    return dynamic_cast<T*>(root.FindById(id));
}

// Always false, so that a Create can log the missing element and fail in a single return
// statement.
bool FreeplayResultsMissing(const char* owner, const char* id) {
    ConPrint("?%s: missing element '%s'", owner, id);
    return false;
}

// The null test comes first: without it, an event that has no sender would match a button that was
// never found.
bool FreeplayResultsIsClick(UIEvent* event, UIElement* button) {
    return button && event->GetType() == 2 && event->GetSender() == button;
}

} // namespace

// Resuming comes first, so the pause page, video and music do not stay halted once the game is
// left. The plain end of the session is used only when there is no in-game menu.
void EndGameFromResultScreen() {
    CSw3FreeplayQuit::Instance().ResumeGame();
    // Ending the session alone leaves the town standing; the in-game menu's way out ends
    // it (the game reset) and brings the main menu up.
    if (CSw3MainMenuInGame* menu = SW3Interface::MainMenuInGame)
        menu->LeaveForMainMenu();
    else if (Game* game = Game::Current())
        game->EndSession(0);
}

namespace sw3 {

void RouteFreeplayResult(EFPHighscoreTable& table, int32_t points, int32_t seconds, int32_t rank) {
    // A shift ended again after a load is asked about only when it did better than before.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const uint64_t shift = freeplay ? freeplay->GetShift() : 0;
    // The order of the two conditions matters: the name entry is opened only for a qualifying
    // score. If it cannot open, the call returns false and the player still gets the table below.
    if (table.Qualifies(points, shift) && OpenFreeplayHighscoreEntry(table, points, seconds)) return;
    CSw3LocalFreeplayHighscore::Instance().ShowTable(table, rank, points, seconds);
}

bool OpenFreeplayHighscoreEntry(EFPHighscoreTable& table, int32_t points, int32_t seconds) {
    CSw3NewHighscore& entry = CSw3NewHighscore::Instance();
    // An entry dialog without its name field could not take a name, so the caller is told to go on
    // without it.
    if (!entry.GetNameField()) return false;
    entry.Open(&table, points, seconds);
    return true;
}

// A screen counts as shown only when it is attached and not hidden. The quit dialog asks this
// right after ending a shift, to decide whether it must leave for the main menu itself.
bool IsFreeplayResultShown() {
    const CSw3FreeplayFailed& failed = CSw3FreeplayFailed::Instance();
    const CSw3FreeplayFinished& finished = CSw3FreeplayFinished::Instance();
    return (failed.GetParent() && !failed.IsHidden()) || (finished.GetParent() && !finished.IsHidden());
}

} // namespace sw3

// --- The failed screen ---

CSw3FreeplayFailed& CSw3FreeplayFailed::Instance() {
    static CSw3FreeplayFailed* dialog = new CSw3FreeplayFailed();
    return *dialog;
}

// Drops the pointers into the layout without touching the elements. Create calls it before loading
// and again on failure, and Clear calls it too, so a null pointer consistently means that nothing
// is loaded.
void CSw3FreeplayFailed::Forget() {
    mTitle = mReason = mTime = mPointsText = nullptr;
    mContinue = nullptr;
}

void CSw3FreeplayFailed::Clear() {
    // Forgotten before the base class clears the dialog, so no member is left pointing at an
    // element that has gone.
    Forget();
    UIModalDialog::Clear();
}

bool CSw3FreeplayFailed::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    UIStaticText** texts[4] = {&mTitle, &mReason, &mTime, &mPointsText};
    const char* const ids[4] = {"textTitle", "textReason", "textTime", "textPoints"};
    // Holds the first id that was not found. It also stops the remaining lookups, so the log names
    // that element and not a later one.
    const char* missing = nullptr;
    UIElement* main = FreeplayResultsFind<UIElement>(*this, "FreeplayFailed");
    if (!main) missing = "FreeplayFailed";
    for (int i = 0; i < 4 && !missing; ++i)
        if (!(*texts[i] = FreeplayResultsFind<UIStaticText>(*this, ids[i]))) missing = ids[i];
    if (!missing && !(mContinue = FreeplayResultsFind<UIGeneralButton>(*this, "btnContinue")))
        missing = "btnContinue";
    if (missing) {
        Forget();
        UIContainer::RemoveAllChildren();
        return FreeplayResultsMissing("CSw3FreeplayFailed", missing);
    }
    main->CenterOnScreen();
    return true;
}

UIStaticText* CSw3FreeplayFailed::GetText(const char* id) const {
    return dynamic_cast<UIStaticText*>(const_cast<CSw3FreeplayFailed*>(this)->FindById(id));
}

void CSw3FreeplayFailed::ShowResult(const BLWString& titleId, const BLWString& reasonId) {
    // Unattached means there is no screen to show, so the quit dialog is asked to leave for the
    // main menu in its next Update.
    if (!GetParent()) {
        CSw3FreeplayQuit::Instance().LeaveNextFrame();
        return;
    }
    FreeplayResultsPrepare();
    if (mTitle) mTitle->SetTextId(titleId);
    if (mReason) mReason->SetTextId(reasonId);
    sw3::SetElementShown(mContinue, true);
    // Points and time are stored, not just printed: Continue may come much later, and the
    // highscore must get the values the player saw.
    mPoints = FreeplayResultsPoints();
    // This screen counts simulated seconds from the ticks, while the finished screen reads the
    // clock's play time.
    mPlayTime = FreeplayResultsTickSeconds();
    if (mTime) mTime->SetText(sw3::FormatResultTime(mPlayTime));
    char points[24];
    std::snprintf(points, sizeof points, "%d", mPoints);
    if (mPointsText) mPointsText->SetText(BLString(points).ToWide());
    FreeplayResultsLoadTable(mTable);
    Show();
    BringToFront();
    FreeplayResultsCancelOrders();
}

void CSw3FreeplayFailed::OnContinue() {
    Hide();
    // The rank of -1 reaches ShowTable when no name entry opens; the finished screen passes 0
    // there.
    FreeplayResultsContinue(mTable, mPoints, mPlayTime, -1);
}

bool CSw3FreeplayFailed::OnEvent(UIEvent* event) {
    if (FreeplayResultsIsClick(event, mContinue)) {
        OnContinue();
        return true;
    }
    return UIModalDialog::OnEvent(event);
}

// --- The finished screen ---

CSw3FreeplayFinished& CSw3FreeplayFinished::Instance() {
    static CSw3FreeplayFinished* dialog = new CSw3FreeplayFinished();
    return *dialog;
}

void CSw3FreeplayFinished::Forget() {
    mTime = mPointsText = nullptr;
    mContinue = nullptr;
}

void CSw3FreeplayFinished::Clear() {
    Forget();
    UIModalDialog::Clear();
}

bool CSw3FreeplayFinished::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    const char* missing = nullptr;
    UIElement* main = FreeplayResultsFind<UIElement>(*this, "FreeplayFinished");
    if (!main) missing = "FreeplayFinished";
    if (!missing && !(mTime = FreeplayResultsFind<UIStaticText>(*this, "textTime"))) missing = "textTime";
    if (!missing && !(mPointsText = FreeplayResultsFind<UIStaticText>(*this, "textPoints")))
        missing = "textPoints";
    if (!missing && !(mContinue = FreeplayResultsFind<UIGeneralButton>(*this, "btnContinue")))
        missing = "btnContinue";
    if (missing) {
        Forget();
        UIContainer::RemoveAllChildren();
        return FreeplayResultsMissing("CSw3FreeplayFinished", missing);
    }
    main->CenterOnScreen();
    return true;
}

UIStaticText* CSw3FreeplayFinished::GetText(const char* id) const {
    return dynamic_cast<UIStaticText*>(const_cast<CSw3FreeplayFinished*>(this)->FindById(id));
}

// Takes the same steps as the failed screen, but also closes the earning notice, uses the clock's
// play time and pauses the game itself.
void CSw3FreeplayFinished::ShowResult() {
    if (!GetParent()) {
        CSw3FreeplayQuit::Instance().LeaveNextFrame();
        return;
    }
    FreeplayResultsPrepare();
    // The day's earning notice goes away with its own animation.
    CSw3Earning& earning = CSw3Earning::Instance();
    if (earning.IsAttached() && !earning.IsHidden()) earning.Close();
    sw3::SetElementShown(mContinue, true);
    mPoints = FreeplayResultsPoints();
    const int32_t seconds = FreeplayResultsClockSeconds();
    // The helper never returns a negative number, so the conversion to unsigned keeps the value.
    mPlayTime.Set(uint32_t(seconds));
    if (mTime) mTime->SetText(sw3::FormatResultTime(seconds));
    if (mPointsText) {
        // The points are grouped and followed by the unit from the string table, whereas the
        // failed screen prints the bare number.
        BLWString text = sw3::FormatGroupedScore(mPoints);
        text += u" ";
        text += GetStringTable()->Lookup(BLWString(u"ID_CHALLENGE_HIGHSCORE_SCORE"));
        mPointsText->SetText(text);
    }
    FreeplayResultsLoadTable(mTable);
    Show();
    // The game is paused once the screen is visible, and the screen is brought to the front after
    // that, so whatever the pause puts up cannot stay above it.
    CSw3MissionSucceeded::PauseGame();
    BringToFront();
    FreeplayResultsCancelOrders();
}

void CSw3FreeplayFinished::OnContinue() {
    Hide();
    FreeplayResultsContinue(mTable, mPoints, GetPlayTime(), 0);
}

bool CSw3FreeplayFinished::OnEvent(UIEvent* event) {
    if (FreeplayResultsIsClick(event, mContinue)) {
        OnContinue();
        return true;
    }
    return UIModalDialog::OnEvent(event);
}

// --- The team table of a match ---

void CSw3FreeplayMPScore::Forget() {
    for (Row& row : mRows) row = Row();
    mContinue = nullptr;
}

void CSw3FreeplayMPScore::Clear() {
    Forget();
    UINonModalDialog::Clear();
}

// Needs the main element, all the rows with four texts each, and the button. The search ends at
// the first gap, and its id is logged.
bool CSw3FreeplayMPScore::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    const char* missing = nullptr;
    UIElement* main = FreeplayResultsFind<UIElement>(*this, "FreeplayMPScore");
    if (!main) missing = "FreeplayMPScore";
    static const char* const kRowIds[kRows] = {"player0", "player1", "player2", "player3"};
    for (int i = 0; i < kRows && !missing; ++i) {
        Row& row = mRows[i];
        row.row = FreeplayResultsFind<UIElement>(*this, kRowIds[i]);
        if (!row.row) {
            missing = kRowIds[i];
            break;
        }
        UIStaticText** texts[4] = {&row.rank, &row.name, &row.medal, &row.stars};
        const char* const ids[4] = {"textRank", "textName", "textMedal", "textStars"};
        // Each row uses the same four ids, so the search starts at the row element. Starting at
        // the dialog would not tell the rows apart.
        for (int t = 0; t < 4 && !missing; ++t)
            if (!(*texts[t] = FreeplayResultsFind<UIStaticText>(*row.row, ids[t]))) missing = ids[t];
    }
    if (!missing && !(mContinue = FreeplayResultsFind<UIGeneralButton>(*this, "btnContinue")))
        missing = "btnContinue";
    if (missing) {
        Forget();
        UIContainer::RemoveAllChildren();
        return FreeplayResultsMissing("CSw3FreeplayMPScore", missing);
    }
    main->CenterOnScreen();
    return true;
}

// Null for an index outside the table, and also while no layout is loaded, because Forget resets
// the rows.
UIStaticText* CSw3FreeplayMPScore::GetRowText(int row, const char* id) const {
    if (row < 0 || row >= kRows || !mRows[row].row) return nullptr;
    return dynamic_cast<UIStaticText*>(mRows[row].row->FindById(id));
}

// Repeated selection of the best player not yet listed, skipping slots that are not in use. Star
// levels 5, 9, 9 and 2 for players 0 to 3 give the order 1, 2, 0, 3. mRanked holds player indices,
// not levels.
void CSw3FreeplayMPScore::RankPlayers() {
    mRankedCount = 0;
    const Game* game = Game::Current();
    if (!game) return;
    bool listed[Player::kPlayerCount] = {};
    for (int pass = 0; pass < kRows; ++pass) {
        int best = -1;
        for (int i = 0; i < Player::kPlayerCount; ++i) {
            const Player& player = game->GetPlayer(i);
            if (listed[i] || !player.IsInUse()) continue;
            // Strictly higher only: on equal levels the lower index stays first.
            if (best < 0 || player.GetStarLevel() > game->GetPlayer(best).GetStarLevel()) best = i;
        }
        // No player in use is left, so mRankedCount stays below the number of rows and ShowScores
        // hides the rest.
        if (best < 0) break;
        listed[best] = true;
        mRanked[mRankedCount++] = best;
    }
}

void CSw3FreeplayMPScore::ShowScores(const EFPHighscoreTable& table, int32_t points, int32_t seconds) {
    Show();
    mPoints = points;
    mPlayTime = seconds;
    // The table is copied because the caller's belongs to another screen, and this one needs it
    // again when Continue is clicked.
    mTable = table;
    // Has to run before the rows are filled, which read mRanked and mRankedCount.
    RankPlayers();
    const Game* game = Game::Current();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const int32_t perMedal = freeplay ? freeplay->GetStarsPerMedal() : EFreeplay::kStarsPerMedal;
    for (int i = 0; i < kRows; ++i) {
        Row& row = mRows[i];
        if (i >= mRankedCount || !game) {
            sw3::SetElementShown(row.row, false);
            continue;
        }
        sw3::SetElementShown(row.row, true);
        const Player& player = game->GetPlayer(mRanked[i]);
        const int32_t level = player.GetStarLevel();
        char text[32];
        std::snprintf(text, sizeof text, "%d", i + 1);
        if (row.rank) row.rank->SetText(BLString(text).ToWide());
        if (row.name) row.name->SetText(BLWString(std::u16string_view(player.GetName())));
        // Whole medals only, and a step of 0 or less gives 0 instead of a division by zero. With 5
        // stars per medal, level 7 shows "1x" for medals and "7x" for stars: the stars are the
        // full level, not the remainder.
        std::snprintf(text, sizeof text, "%dx", perMedal > 0 ? level / perMedal : 0);
        if (row.medal) row.medal->SetText(BLString(text).ToWide());
        std::snprintf(text, sizeof text, "%dx", level);
        if (row.stars) row.stars->SetText(BLString(text).ToWide());
        // Remembers the row of this machine's player, which the achievement check below needs.
        if (mRanked[i] == game->GetCurrentPlayerIndex()) mLocalRow = i;
    }
    BringToFront();
    CheckWinAchievement();
}

// Requires a full table of four with the local player in the first row. On equal star levels the
// lower player index is first, so a tie does not count for the other player.
void CSw3FreeplayMPScore::CheckWinAchievement() {
    if (mRankedCount != 4 || mLocalRow != 0) return;
    const int mode = FreeplayResultsMode();
    // Modes 3 and 4 each have their own achievement; any other mode yields -1 and stops at the
    // next check. One already achieved stops there too, so its window does not appear again.
    const int number = mode == 3 ? 25 : mode == 4 ? 28 : -1;
    EAchievements* achievements = GetAchievements();
    if (number < 0 || !achievements || achievements->IsAchieved(number)) return;
    achievements->Unlock(number);
    if (SW3Interface::AchievementWindow) SW3Interface::AchievementWindow->ShowAchievement(number);
}

bool CSw3FreeplayMPScore::OnEvent(UIEvent* event) {
    if (FreeplayResultsIsClick(event, mContinue)) {
        Hide();
        // The team table has been seen by now, so this goes straight to the name entry or
        // highscore table. FreeplayResultsContinue would bring a match back here.
        sw3::RouteFreeplayResult(mTable, mPoints, mPlayTime, 0);
        return true;
    }
    return UINonModalDialog::OnEvent(event);
}

// --- The ranking dialog ---

CSw3FreeplayRanking& CSw3FreeplayRanking::Instance() {
    static CSw3FreeplayRanking* dialog = new CSw3FreeplayRanking();
    return *dialog;
}

void CSw3FreeplayRanking::Forget() {
    mTotal = mHeader = mRankTitle = mBottom = nullptr;
    mMedals[0] = mMedals[1] = mMedals[2] = nullptr;
    mContinue = nullptr;
}

void CSw3FreeplayRanking::Clear() {
    Forget();
    UIModalDialog::Clear();
}

bool CSw3FreeplayRanking::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    UIStaticText** texts[4] = {&mTotal, &mHeader, &mRankTitle, &mBottom};
    const char* const ids[4] = {"textRankingTotal", "textHeader", "textRankingTitle", "textBottom"};
    const char* const medals[3] = {"bmpMedal0", "bmpMedal1", "bmpMedal2"};
    const char* missing = nullptr;
    // The medals and the button are searched only if all four texts were found, since each loop
    // stops as soon as missing is set.
    for (int i = 0; i < 4 && !missing; ++i)
        if (!(*texts[i] = FreeplayResultsFind<UIStaticText>(*this, ids[i]))) missing = ids[i];
    for (int i = 0; i < 3 && !missing; ++i)
        if (!(mMedals[i] = FreeplayResultsFind<UIStaticBitmap>(*this, medals[i]))) missing = medals[i];
    if (!missing && !(mContinue = FreeplayResultsFind<UIGeneralButton>(*this, "btnContinue")))
        missing = "btnContinue";
    if (missing) {
        Forget();
        UIContainer::RemoveAllChildren();
        return FreeplayResultsMissing("CSw3FreeplayRanking", missing);
    }
    // Records where the layout places the medals. ShowRanking shifts them from these positions and
    // not from their current ones, so repeated showings do not push them further to the right.
    for (int i = 0; i < 3; ++i) {
        float y = 0.0f;
        mMedals[i]->GetScreenPosition(mMedalX[i], y);
    }
    return true;
}

UIStaticText* CSw3FreeplayRanking::GetText(const char* id) const {
    return dynamic_cast<UIStaticText*>(const_cast<CSw3FreeplayRanking*>(this)->FindById(id));
}

// Each call adds the current points to the stored ranking total and saves it, so it must run once
// per result; a second call would count the same points again.
void CSw3FreeplayRanking::ShowRanking() {
    FreeplayResultsPrepare();
    sw3::SetElementShown(mContinue, true);
    const int32_t points = FreeplayResultsPoints();
    mPoints.Set(uint32_t(points));
    mPlayTime.Set(uint32_t(FreeplayResultsTickSeconds()));
    ECampaignProgress* progress = GetCampaignProgress();
    BLWString oldTitle, newTitle;
    int32_t oldMedals = 0, newMedals = 0;
    uint32_t total = 0;
    if (progress) {
        // The title and medals are read before the total changes and again after it, as comparing
        // the two decides the header. Without campaign progress both titles are empty and both
        // medal counts 0, which gives the "current" header.
        progress->GetRankTitle(oldTitle, oldMedals);
        total = progress->GetRankingTotal() + uint32_t(points);
        progress->SetRankingTotal(total);
        progress->SaveScore();
        progress->GetRankTitle(newTitle, newMedals);
    }
    if (mTotal) {
        const BLString format = GetStringTable()->Lookup(BLWString(u"ID_FREEPLAY_RANKING_TOTAL")).ToNarrow();
        // The text (a modification's too) is never handed to printf: its one "%d" takes the
        // total; a text without one is followed by it.
        const std::string pattern = format.GetText();
        // With a total of 1200, "Total: %d points" becomes "Total: 1200 points", and "Total"
        // without a placeholder becomes "Total 1200". The + 2 skips the two characters of "%d".
        const size_t at = pattern.find("%d");
        std::string shown = pattern + " " + std::to_string(total);
        if (at != std::string::npos)
            shown = pattern.substr(0, at) + std::to_string(total) + pattern.substr(at + 2);
        mTotal->SetText(BLString(shown.c_str()).ToWide());
    }
    // A new title takes precedence over a changed medal count, so a promotion is announced as a
    // rank even if the medals differ too. The bottom text appears only in that case.
    const bool newRank = !(oldTitle == newTitle);
    if (mHeader)
        mHeader->SetTextId(BLWString(newRank                  ? u"ID_FREEPLAY_RANKING_NEW_RANK"
                                     : oldMedals != newMedals ? u"ID_FREEPLAY_RANKING_NEW_MEDAL"
                                                              : u"ID_FREEPLAY_RANKING_CURRENT"));
    sw3::SetElementShown(mBottom, newRank);
    float width = 0.0f;
    if (mRankTitle) {
        // The title must be set before it is measured, because the medals are placed by its width.
        // Without a title element the width stays 0 and they keep their layout positions.
        mRankTitle->SetText(newTitle);
        width = mRankTitle->MeasureWidth();
    }
    for (int i = 0; i < 3; ++i) {
        if (!mMedals[i]) continue;
        // A medal that the layout puts at x 300 moves to 420 behind a title 120 wide. With
        // newMedals at 2, the first two are shown and the third is hidden.
        mMedals[i]->SetScreenX(mMedalX[i] + width, false, false);
        sw3::SetElementShown(mMedals[i], newMedals >= i + 1);
    }
    FreeplayResultsLoadTable(mTable);
    Show();
    FreeplayResultsCancelOrders();
}

bool CSw3FreeplayRanking::OnEvent(UIEvent* event) {
    if (FreeplayResultsIsClick(event, mContinue)) {
        Hide();
        // Points and time were stored as unsigned values by ShowRanking and are converted back
        // here to the signed form the routing expects.
        FreeplayResultsContinue(mTable, int32_t(mPoints.Get()), int32_t(mPlayTime.Get()), 0);
        return true;
    }
    return UIModalDialog::OnEvent(event);
}
