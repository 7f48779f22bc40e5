// The lobby's frame on the host with the layout the build makes: the three joined
// players' rows change every frame (names and ready marks), each change is shown and
// announced, and the chat holds its eleven lines.

#include "GUI/menus/CSw3Lobby.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/GUI/buildmediaui.h"
#include "tests/support/net/nettestutil.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

const std::string kLobbyMedia = Q4_BUILD_MEDIA;

double LobbyBenchClock() {
    return 0.0;
}

void BM_LobbyFrame(benchmark::State& state) {
    BuildMediaInterface media(kLobbyMedia);
    StartUI();
    UIManager::GetInstance()->Initialize();
    {
        Game game;
        game.MakeCurrent();
        // Any free port does for a host nobody joins.
        if (BLVariable* port = GetVariableManager()->Find("game_server_port"))
            *port = nettest::FreeLoopbackPort();
        CSw3Lobby::SetClock(&LobbyBenchClock);
        CSw3Lobby& lobby = CSw3Lobby::Instance();
        const uint32_t sums[4] = {};
        lobby.EnterAsHost(u"Host", u"Bench", u"", 3, true, sums, 4, u"2012_fp1.q4m");
        lobby.Open();
        if (!lobby.IsAttached()) state.SkipWithError("the lobby's layout did not load");
        for (int i = 0; i < 4; ++i) lobby.Update(); // the server starts
        for (int i = 0; i < CSw3Lobby::kChatLines; ++i)
            lobby.AddChatLine(u"Host", u"a line of chat of some forty characters");
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            for (int p = 1; p < 4; ++p) {
                Player& record = game.GetPlayer(p);
                record.SetInUse(true);
                record.SetName(frame & 1 ? u"Player " + std::u16string(1, char16_t(u'0' + p)) : u"Other");
                lobby.SetRowReady(p, (frame & 2) != 0);
            }
            lobby.Update();
            game.ClearClientQueue();
        }
        if (lobby.IsAttached()) lobby.Close();
        game.EndSession();
        CSw3Lobby::SetClock(nullptr);
    }
    UIManager::GetInstance()->Shutdown();
    StopUI();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
