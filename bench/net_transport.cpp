// The socket transport over loopback: round trips of 1-bit messages, throughput of
// 64 KiB messages, and address parsing.
#include <benchmark/benchmark.h>

#include <thread>

#include "net/bitstream.h"
#include "net/netaddress.h"
#include "net/transport.h"

namespace {

// Runs a TCP server and client in one thread, so nothing moves unless the waiting loops call
// Update themselves. Pair connects the two and sets ok only when both sides see the connection;
// the benchmarks check it before sending. Echo counts what reaches the server and, while its flag
// is set, sends it back to the client, where TransportCounter counts it. The benchmarks wait on
// these counters to know when their messages have arrived. Address parsing needs no connection.
struct Echo : NetServerHandler, NetConnectionHandler {
    void OnClientConnected(NetServerConnection* c) override {
        connection = c;
        c->SetHandler(this, 0);
    }
    void OnClientDisconnected(NetServerConnection*) override { connection = nullptr; }
    void OnMessage(NetBitStream* s, uint32_t) override {
        if (echo && connection) connection->Send(s);
        ++received;
        bytes += s->GetByteCount();
    }
    NetServerConnection* connection = nullptr;
    bool echo = true;
    int64_t received = 0;
    int64_t bytes = 0;
};

struct TransportCounter : NetConnectionHandler {
    void OnMessage(NetBitStream*, uint32_t) override { ++received; }
    int64_t received = 0;
};

// A server and a connected client on 127.0.0.1.
struct Pair {
    // An early return leaves ok false, which the benchmarks report as an error instead of waiting
    // for messages that cannot come.
    Pair() {
        server.SetListenAddress("127.0.0.1");
        if (!server.Start(0, &echo, false, 0)) return;
        if (!client.Connect("127.0.0.1", server.GetPort(), &counter, false, 0)) return;
        // Both ends are updated in turn until the server has its connection and the client's state
        // is 2. The bound of 200000 rounds keeps a failed connection from hanging the program.
        for (int i = 0; i < 200000 && (!echo.connection || client.GetConnectionState() != 2); ++i) {
            client.Update();
            server.Update();
            std::this_thread::yield();
        }
        ok = echo.connection && client.GetConnectionState() == 2;
    }
    // Members are destroyed in reverse order, so the two handlers go before the client and server
    // that were given pointers to them. Closing here ends the traffic while the handlers still
    // exist.
    ~Pair() {
        client.Close();
        server.Stop();
    }
    NetTcpServer server;
    NetTcpClient client;
    Echo echo;
    TransportCounter counter;
    bool ok = false;
};

void BM_TransportRoundTrip(benchmark::State& state) {
    Pair p;
    if (!p.ok) {
        state.SkipWithError("no loopback connection");
        return;
    }
    NetBitStream one;
    one.WriteBit(true);
    for (auto _ : state) {
        // The target is relative to the current count, because the counter keeps running across
        // iterations.
        const int64_t want = p.counter.received + 1;
        p.client.Send(&one);
        while (p.counter.received < want) {
            p.server.Update();
            p.client.Update();
            std::this_thread::yield();
        }
    }
    // The library divides this counter by the elapsed time, which UseRealTime makes wall-clock
    // time.
    state.counters["round_trips/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransportRoundTrip)->UseRealTime();

void BM_TransportThroughput(benchmark::State& state) {
    Pair p;
    if (!p.ok) {
        state.SkipWithError("no loopback connection");
        return;
    }
    // With the echo off, only the direction from client to server is measured.
    p.echo.echo = false;
    std::vector<uint8_t> payload(64 * 1024, 0x5A);
    NetBitStream message;
    message.WriteBytes(payload.data(), uint32_t(payload.size()));
    const int kBatch = 16;
    for (auto _ : state) {
        // One iteration is complete when 16 more messages have arrived, that is 16 * 65536 =
        // 1,048,576 payload bytes.
        const int64_t want = p.echo.received + kBatch;
        for (int i = 0; i < kBatch; ++i) p.client.Send(&message);
        while (p.echo.received < want) {
            p.server.Update();
            std::this_thread::yield();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * int64_t(payload.size()));
}
BENCHMARK(BM_TransportThroughput)->UseRealTime();

void BM_AddressParse(benchmark::State& state) {
    const char* texts[] = {"10.1.2.3:8080", "192.168.0.1", "224.0.0.1:58282", "127.0.0.1"};
    int i = 0;
    for (auto _ : state) {
        // The mask cycles through the texts and relies on there being exactly four of them.
        NetAddress a(texts[i++ & 3]);
        benchmark::DoNotOptimize(a.GetClass());
    }
}
BENCHMARK(BM_AddressParse);

} // namespace
