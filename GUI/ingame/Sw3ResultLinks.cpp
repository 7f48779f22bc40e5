/*
 * Leads from the result screens to the highscore views and runs the leaderboard request. Both show
 * functions record the call first, then show the table, or resume the game and open the main menu
 * when the view is not in the element tree. The request blocks its caller while it polls the
 * network layer, with at most 5000 ms of waits.
 */
#include "GUI/ingame/Sw3ResultLinks.h"

#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "net/GVerKelLayer.h"
#include "re_dodeziz/console/console.h"

#include <chrono>
#include <thread>

namespace {

sw3::LeaderboardSleep g_leaderboardSleep = nullptr;

// The views' stand-in: the game goes on and the main menu opens.
void ResultLinksLeaveToMainMenu() {
    CSw3MissionSucceeded::ResumeGame();
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && !main->IsAttached()) main->Open();
}

} // namespace

namespace sw3 {

std::vector<ResultViewCall>& GetResultViewCalls() {
    // Built on first use and returned by reference, so a caller can both read and empty the
    // record.
    static std::vector<ResultViewCall> calls;
    return calls;
}

void ShowCampaignHighscoreTable(int rank, bool online) {
    GetResultViewCalls().push_back({true, rank, online, nullptr, 0, 0});
    CSw3LocalCampaignHighscore& view = CSw3LocalCampaignHighscore::Instance();
    if (!view.GetParent()) return ResultLinksLeaveToMainMenu();
    view.ShowTable(rank, online);
}

void ShowFreeplayHighscoreView(EFPHighscoreTable* table, int rank, int score, int seconds, bool online) {
    GetResultViewCalls().push_back({false, rank, online, table, score, seconds});
    CSw3LocalFreeplayHighscore& view = CSw3LocalFreeplayHighscore::Instance();
    // The online list when one came back, else the town's own table.
    EFPHighscoreTable* shown =
        online && CSw3NewHighscore::GetOnlineList() ? CSw3NewHighscore::GetOnlineList() : table;
    // With neither an online list nor a table there is nothing to dereference below, so this case
    // leaves as well.
    if (!view.GetParent() || !shown) return ResultLinksLeaveToMainMenu();
    view.ShowTable(*shown, rank, score, seconds);
}

void SetLeaderboardSleep(LeaderboardSleep sleep) {
    g_leaderboardSleep = sleep;
}

LeaderboardOutcome RunLeaderboardRequest(const BLString& query, std::string& reply, bool log) {
    // Cleared before anything can fail, so the early returns do not hand back an older reply.
    reply.clear();
    std::string address = GVerKelLayer::GetLeaderboardHost();
    address += "/ra2014_zoruvozodid/requesthighscore.php?highscore=";
    address += query.GetText();
    if (log) ConLog("Highscores: sending request");
    GVerKelLayer* layer = GVerKelLayer::Get();
    if (!layer->MakeRequest(address)) return kNotStarted;
    // The test comes before the wait: a request found done at the third poll has cost two waits,
    // 100 ms.
    for (int poll = 0; poll < kLeaderboardPolls; ++poll) {
        layer->Update();
        if (layer->IsDone()) break;
        if (g_leaderboardSleep)
            g_leaderboardSleep(kLeaderboardPollMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(kLeaderboardPollMs));
    }
    if (!layer->IsDone() || !layer->HasSucceeded()) return kNoReply;
    reply = layer->GetReply();
    if (log) ConLog("Highscores: received reply %s", reply.c_str());
    return kReplied;
}

} // namespace sw3
