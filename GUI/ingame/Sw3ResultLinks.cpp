#include "GUI/ingame/Sw3ResultLinks.h"

#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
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
    static std::vector<ResultViewCall> calls;
    return calls;
}

// --- Wired at the merge: CSw3LocalCampaignHighscore::ShowTable(rank, online) -----------
void ShowCampaignHighscoreTable(int rank, bool online) {
    GetResultViewCalls().push_back({true, rank, online, nullptr, 0, 0});
    ResultLinksLeaveToMainMenu();
}

// --- Wired at the merge: the freeplay highscore view ----------------------------------
void ShowFreeplayHighscoreView(EFPHighscoreTable* table, int rank, int score, int seconds, bool online) {
    GetResultViewCalls().push_back({false, rank, online, table, score, seconds});
    ResultLinksLeaveToMainMenu();
}

void SetLeaderboardSleep(LeaderboardSleep sleep) {
    g_leaderboardSleep = sleep;
}

LeaderboardOutcome RunLeaderboardRequest(const BLString& query, std::string& reply, bool log) {
    reply.clear();
    std::string address = GVerKelLayer::GetLeaderboardHost();
    address += "/ra2014_zoruvozodid/requesthighscore.php?highscore=";
    address += query.GetText();
    if (log) ConLog("Highscores: sending request");
    GVerKelLayer* layer = GVerKelLayer::Get();
    if (!layer->MakeRequest(address)) return kNotStarted;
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
