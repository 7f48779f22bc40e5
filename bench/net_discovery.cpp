// Game discovery: parsing a large key/value record, and the finder taking queued reply
// datagrams on 127.0.0.1, one per update as the game does each network step.
#include <benchmark/benchmark.h>

#include "bench/smoke.h"
#include "net/game/gamefinder.h"
#include "net/keyvalues.h"
#include "platform/os/sockets.h"
#include "tests/support/net/nettestutil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A record of about 2,000 bytes: a game-info record with long names.
std::string LargeRecord() {
    std::string text;
    for (int i = 0; text.size() < 1990; ++i) {
        if (!text.empty()) text += ';';
        text += "key" + std::to_string(i) + "=" + std::string(40, char('a' + i % 26));
    }
    return text;
}

void BM_KeyValuesParse(benchmark::State& state) {
    const std::string text = LargeRecord();
    NetKeyValues record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.Parse(text));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["pairs"] = record.GetCount();
}
BENCHMARK(BM_KeyValuesParse);

void BM_FinderUpdate(benchmark::State& state) {
    const int port = nettest::FreeLoopbackPort(SOCK_DGRAM);
    // Held on the port the datagrams go to, as a host holds it.
    NetGameFinder finder(port, nullptr, NetGameFinder::kHost);
    const int receiveBuffer = 8 << 20;
    ::setsockopt(finder.GetSocket().GetSocket(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer,
                 sizeof(receiveBuffer));
    const int peer = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A search of our own, so that the replies carry its id.
    NetKeyValues query;
    query.Set("game", kDiscoveryGameId);
    finder.Send(nettest::FreeLoopbackPort(SOCK_DGRAM), &query, "127.0.0.1", false);
    const uint16_t id = finder.GetSocket().GetQueryId();
    const std::string text = "game_mode=2;map=town;maxpl=4;numpl=2;password=0;players=Anna, "
                             "Ben;server_name=bench;server_port=58282";
    std::vector<uint8_t> datagram = {uint8_t(id >> 8), uint8_t(id), uint8_t(0x80 | (text.size() >> 8)),
                                     uint8_t(text.size())};
    datagram.insert(datagram.end(), text.begin(), text.end());
    const int queued = BenchSmoke() ? 100 : 1000;
    int64_t updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < queued; ++i)
            ::sendto(peer, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        state.ResumeTiming();
        for (int i = 0; i < queued; ++i) benchmark::DoNotOptimize(finder.Update());
        updates += queued;
    }
    ::close(peer);
    state.SetItemsProcessed(updates);
}
BENCHMARK(BM_FinderUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
