#include "GUI/hud/CSw3Radar.h"

#include "Game/state/Game.h"
#include "net/game/mpinputevents.h"

namespace {
std::vector<CSw3Radar::Ping> g_pings;
constexpr size_t kKeptPings = 64;
} // namespace

void CSw3Radar::AddPing(float x, float y, int player) {
    Game* game = Game::Current();
    if (game) {
        if (player < 0) player = game->GetLocalPlayerIndex();
        if (IsClientType(game->GetSessionType()))
            game->QueueEventToServer(new MPReportRadarPingEvent(x, y));
        else if (IsHostingType(game->GetSessionType()))
            game->QueueEventToClients(new MPAddRadarPingEvent(x, y, player));
    }
    ShowPing(x, y, player);
}

void CSw3Radar::ShowPing(float x, float y, int player) {
    if (g_pings.size() == kKeptPings) g_pings.erase(g_pings.begin());
    g_pings.push_back({x, y, player});
}

const std::vector<CSw3Radar::Ping>& CSw3Radar::GetShownPings() {
    return g_pings;
}

void CSw3Radar::ClearPings() {
    g_pings.clear();
}
