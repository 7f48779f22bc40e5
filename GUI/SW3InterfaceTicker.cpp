// The interface's message ticker and end-of-match screens as the game reaches them:
// a message shown goes to the ticker (here only: a message from the host is never sent
// on) and is kept with its colour; the result screens' requests are kept.
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIManager.h"

namespace {

std::deque<SW3Interface::TickerMessage> g_ticker;
// Every line shown since the start, the ones the kept lines no longer hold among them.
size_t g_tickerShown = 0;
SW3Interface::MatchEndScreens g_matchEnd;

} // namespace

void SW3Interface::ShowTickerMessage(const std::u16string& text, float red, float green, float blue) {
    if (!Game::Current()) return;
    ConPrint("SW3Interface::ShowTickerMessage(%S)", text.c_str());
    if (MessageTicker) MessageTicker->AddText(BLWString(std::u16string_view(text)), red, green, blue);
    g_ticker.push_back({text, red, green, blue});
    ++g_tickerShown;
    while (g_ticker.size() > kKeptLines) g_ticker.pop_front();
}

const std::deque<SW3Interface::TickerMessage>& SW3Interface::GetTickerMessages() {
    return g_ticker;
}

size_t SW3Interface::GetTickerMessagesShown() {
    return g_tickerShown;
}

void SW3Interface::ClearTickerMessages() {
    g_ticker.clear();
}

void SW3Interface::OpenAwardTrophy() {
    ++g_matchEnd.trophyOpens;
    // The award notice tells the local player; it needs the interface's screen to stand on.
    UIManager* manager = UIManager::GetInstance();
    if (manager && manager->IsInitialized()) CSw3NoticeAwardMP::Instance().ShowAward();
}

const SW3Interface::MatchEndScreens& SW3Interface::GetMatchEndScreens() {
    return g_matchEnd;
}

void SW3Interface::ResetMatchEndScreens() {
    g_matchEnd = {};
}
