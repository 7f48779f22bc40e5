#pragma once
// Where the result screens lead on, and the leaderboard wait they share.
//
// TO BE WIRED AT THE MERGE with the highscore views: ShowCampaignHighscoreTable calls
// CSw3LocalCampaignHighscore::ShowTable(rank, online), ShowFreeplayHighscoreView the
// freeplay highscore view with the table, rank, score and seconds (online: the online
// list, no row marked). Until then each call is kept for the tests and the game goes on
// as the views' main-menu button will take it: resumed, the main menu opened.

#include "re_dodeziz/string.h"

#include <string>
#include <vector>

class EFPHighscoreTable;

namespace sw3 {

void ShowCampaignHighscoreTable(int rank, bool online);
void ShowFreeplayHighscoreView(EFPHighscoreTable* table, int rank, int score, int seconds, bool online);

struct ResultViewCall {
    bool campaign;
    int rank;
    bool online;
    EFPHighscoreTable* table;
    int score, seconds;
};
std::vector<ResultViewCall>& GetResultViewCalls();

// The leaderboard request of the entry dialogs, waited for on the main thread: started
// with "<host>/ra2014_zoruvozodid/requesthighscore.php?highscore=<query>", then at most
// 100 polls 50 ms apart. kReplied with the reply when the request ended and succeeded;
// kNoReply (reply empty) when it failed or did not end; kNotStarted when it could not
// start. With log: "Highscores: sending request" and "Highscores: received reply %s".
enum LeaderboardOutcome { kNotStarted, kNoReply, kReplied };
LeaderboardOutcome RunLeaderboardRequest(const BLString& query, std::string& reply, bool log);
// The wait between polls (tests count it instead of sleeping); null: the real sleep.
using LeaderboardSleep = void (*)(int milliseconds);
void SetLeaderboardSleep(LeaderboardSleep sleep);
constexpr int kLeaderboardPolls = 100;
constexpr int kLeaderboardPollMs = 50;

} // namespace sw3
