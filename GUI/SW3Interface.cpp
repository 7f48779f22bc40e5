#include "GUI/SW3Interface.h"

#include "app/Game.h"
#include "net/game/mpsessionevents.h"
#include "re_dodeziz/console/console.h"

namespace {
std::deque<SW3Interface::ChatLine> g_lines;
std::deque<SW3Interface::MarketCall> g_market;

void Keep(SW3Interface::MarketCall call) {
    g_market.push_back(std::move(call));
    while (g_market.size() > SW3Interface::kKeptLines) g_market.pop_front();
}
} // namespace

void SW3Interface::ShowChatLine(const std::u16string& sender, const std::u16string& text) {
    const Game* game = Game::Current();
    if (!game) return;
    ConPrint("SW3Interface::ShowChatLine(%S, %S)", sender.c_str(), text.c_str());
    g_lines.push_back({game, sender, text});
    while (g_lines.size() > kKeptLines) g_lines.pop_front();
}

void SW3Interface::SendChatLine(const std::u16string& sender, const std::u16string& text) {
    Game* game = Game::Current();
    if (!game) return;
    if (IsClientType(game->GetSessionType())) {
        game->QueueEventToServer(new MPReportChatEvent(text));
    } else if (IsServerType(game->GetSessionType())) {
        game->QueueEventToClients(new MPChatEvent(sender, text));
        ShowChatLine(sender, text);
    }
}

const std::deque<SW3Interface::ChatLine>& SW3Interface::GetChatLines() {
    return g_lines;
}

void SW3Interface::ClearChatLines() {
    g_lines.clear();
}

void SW3Interface::RunMarketStep(int step, const std::u16string& unit, int index) {
    Keep({step, unit, index});
}

void SW3Interface::ApplyMarketChange(int change, const std::u16string& unit, int index) {
    Keep({change, unit, index});
}

const std::deque<SW3Interface::MarketCall>& SW3Interface::GetMarketCalls() {
    return g_market;
}

void SW3Interface::ClearMarketCalls() {
    g_market.clear();
}
