#include "net/transport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <vector>

#include "net/bitstream.h"
#include "net/blockpool.h"
#include "platform/os/resolver.h"
#include "platform/os/sockets.h"
#include "platform/os/time.h"
#include "support/net/nettestutil.h"

namespace {

using nettest::Header;
using nettest::RawListener;
using nettest::RawPeer;
using nettest::WaitUntil;
using TransportBytes = std::vector<uint8_t>;

TransportBytes TransportStreamBytes(const NetBitStream& s) {
    TransportBytes b(s.GetByteCount());
    s.CopyBytes(b.data());
    return b;
}

TransportBytes Concat(TransportBytes a, const TransportBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Received {
    uint32_t sequence;
    uint32_t bits;
    TransportBytes bytes;
};

// Records what the transport tells a connection's user.
struct MessageRecorder final : NetConnectionHandler {
    void OnConnected(bool success) override { log.push_back(success ? "connected" : "connect failed"); }
    void OnMessage(NetBitStream* stream, uint32_t sequence) override {
        messages.push_back({sequence, stream->GetBitCount(), TransportStreamBytes(*stream)});
        log.push_back("message " + std::to_string(sequence));
    }
    void OnConnectionClosed() override { log.push_back("closed"); }
    std::vector<Received> messages;
    std::vector<std::string> log;
};

// A server user: every accepted connection gets its own recorder.
struct ServerRecorder : NetServerHandler {
    void OnClientConnected(NetServerConnection* c) override {
        connections.push_back(c);
        recorders[c] = std::make_unique<MessageRecorder>();
        c->SetHandler(recorders[c].get(), 0);
        log.push_back("client connected");
    }
    void OnClientDisconnected(NetServerConnection* c) override {
        log.push_back("client disconnected");
        disconnected.push_back(c);
    }
    MessageRecorder& Of(size_t index) { return *recorders[connections.at(index)]; }
    std::vector<NetServerConnection*> connections, disconnected;
    std::map<NetServerConnection*, std::unique_ptr<MessageRecorder>> recorders;
    std::vector<std::string> log;
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        mResolver = {{"known.test", htonl(INADDR_LOOPBACK)}};
        os::SetTestResolver(&mResolver);
        mServer.SetListenAddress("127.0.0.1");
    }
    void TearDown() override {
        mClient.Close();
        mServer.Stop();
        os::SetTestResolver(nullptr);
        os::LockSocketTestHooks();
        os::GetSocketTestHooks().recordGather = false;
        os::GetSocketTestHooks().gatherCalls.clear();
        os::UnlockSocketTestHooks();
        SetNetTransportCounter(nullptr);
    }

    void StartServer(bool ping = false, int max = 0) {
        ASSERT_TRUE(mServer.Start(0, &mServerUser, ping, max));
        mPort = mServer.GetPort();
        ASSERT_NE(0, mPort);
    }
    // Updates the server until the condition holds.
    bool ServerUntil(const std::function<bool()>& condition, int ms = 30000) {
        return WaitUntil(
            [&] {
                mServer.Update();
                return condition();
            },
            ms);
    }
    bool ClientUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            mClient.Update();
            return condition();
        });
    }
    void ConnectClient(int port, bool ping = false) {
        ASSERT_TRUE(mClient.Connect("127.0.0.1", port, &mClientUser, ping, 0));
        ASSERT_TRUE(ClientUntil([&] { return mClient.GetConnectionState() == NetTcpClient::kConnected; }));
    }
    // A raw peer connected to the started server and accepted by it.
    RawPeer RawToServer() {
        RawPeer p;
        EXPECT_TRUE(p.Connect(mPort));
        const size_t before = mServerUser.connections.size();
        EXPECT_TRUE(ServerUntil([&] { return mServerUser.connections.size() > before; }));
        return p;
    }

    std::map<std::string, uint32_t> mResolver;
    NetTcpServer mServer;
    NetTcpClient mClient;
    ServerRecorder mServerUser;
    MessageRecorder mClientUser;
    int mPort = 0;
};

TEST_F(TransportTest, FramesCarrySequenceBitLengthAndPayloadAsGatherBuffers) {
    RawListener listener;
    ConnectClient(listener.Port());
    RawPeer peer = listener.Accept();
    os::LockSocketTestHooks();
    os::GetSocketTestHooks().recordGather = true;
    os::UnlockSocketTestHooks();

    NetBitStream one;
    one.WriteBit(true);
    ASSERT_TRUE(mClient.Send(&one));
    EXPECT_EQ((TransportBytes{0, 0, 0, 0, 0, 0, 0, 1, 0x80}), peer.Read(9));

    NetBitStream big;
    for (int i = 0; i < 32; ++i) big.WriteUnsigned8(uint8_t(i + 1), 8);
    big.WriteBit(true);
    ASSERT_EQ(257u, big.GetBitCount());
    ASSERT_TRUE(mClient.Send(&big));
    const TransportBytes frame = peer.Read(8 + 33);
    EXPECT_EQ(Concat(Header(1, 257), TransportStreamBytes(big)), frame);

    os::LockSocketTestHooks();
    const auto calls = os::GetSocketTestHooks().gatherCalls;
    os::UnlockSocketTestHooks();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ((std::vector<size_t>{8, 1}), calls[0]);
    EXPECT_EQ((std::vector<size_t>{8, 32, 1}), calls[1]);

    // Empty streams, null streams and a client that is not connected send nothing.
    NetBitStream empty;
    EXPECT_FALSE(mClient.Send(&empty));
    EXPECT_FALSE(mClient.Send(nullptr));
    NetTcpClient idle;
    EXPECT_FALSE(idle.Send(&one));
}

TEST_F(TransportTest, PingsAreAnsweredAndNeverReachTheHandler) {
    StartServer();
    RawPeer peer = RawToServer();
    ASSERT_TRUE(peer.Send(Header(0, 0)));
    EXPECT_EQ((TransportBytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), peer.Read(8));
    // Unknown control frames and pongs without a ping change nothing.
    ASSERT_TRUE(peer.Send(Concat(Header(7, 0), Header(0xFFFFFFFF, 0))));
    ASSERT_TRUE(peer.Send(Concat(Header(5, 3), TransportBytes{0xA0})));
    ASSERT_TRUE(ServerUntil([&] { return !mServerUser.Of(0).messages.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"message 5"}), mServerUser.Of(0).log);
    EXPECT_EQ(0.0f, mServerUser.connections[0]->GetRoundTripTime());
    EXPECT_EQ(NetConnection::kDefaultBudget, mServerUser.connections[0]->GetSendBudget());
}

TEST_F(TransportTest, MessagesArriveInOrderWithTheirSequencesAndCopiesOfTheStream) {
    StartServer();
    ConnectClient(mPort);
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.connections.size() == 1; }));
    NetBitStream s;
    s.Write32(0x11223344);
    ASSERT_TRUE(mClient.Send(&s));
    // The caller reuses its stream at once; the first message keeps its bits.
    s.Reset(0);
    s.WriteUnsigned8(0x5, 3);
    ASSERT_TRUE(mClient.Send(&s));
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.Of(0).messages.size() == 2; }));
    const auto& m = mServerUser.Of(0).messages;
    EXPECT_EQ(0u, m[0].sequence);
    EXPECT_EQ((TransportBytes{0x44, 0x33, 0x22, 0x11}), m[0].bytes);
    EXPECT_EQ(1u, m[1].sequence);
    EXPECT_EQ(3u, m[1].bits);
    EXPECT_EQ((TransportBytes{0xA0}), m[1].bytes);

    // And back to the client.
    ASSERT_TRUE(mServerUser.connections[0]->Send(&s));
    ASSERT_TRUE(ClientUntil([&] { return mClientUser.messages.size() == 1; }));
    EXPECT_EQ(0u, mClientUser.messages[0].sequence);
    NetAddresses a;
    ASSERT_TRUE(mClient.GetAddresses(a));
    EXPECT_EQ("127.0.0.1", a.remoteAddress);
    EXPECT_EQ(mPort, a.remotePort);
    ASSERT_TRUE(mServerUser.connections[0]->GetAddresses(a));
    EXPECT_EQ(mPort, a.localPort);
}

TEST_F(TransportTest, HeadersAndPayloadsAreAssembledFromAnySegments) {
    StartServer();
    RawPeer peer = RawToServer();
    const TransportBytes header = Header(0, 20);
    // 1 byte then 7 of the header, then the payload one byte per segment.
    ASSERT_TRUE(peer.Send(TransportBytes(header.begin(), header.begin() + 1)));
    ASSERT_TRUE(ServerUntil([] { return true; }));
    ASSERT_TRUE(peer.Send(TransportBytes(header.begin() + 1, header.end())));
    for (uint8_t b : {uint8_t(0x12), uint8_t(0x34), uint8_t(0x50)}) {
        ASSERT_TRUE(peer.Send(TransportBytes{b}));
        mServer.Update();
    }
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.Of(0).messages.size() == 1; }));
    EXPECT_EQ(20u, mServerUser.Of(0).messages[0].bits);
    EXPECT_EQ((TransportBytes{0x12, 0x34, 0x50}), mServerUser.Of(0).messages[0].bytes);
}

TEST_F(TransportTest, APeerThatClosesHasItsEarlierMessagesDeliveredFirst) {
    StartServer();
    RawPeer peer = RawToServer();
    ASSERT_TRUE(
        peer.Send(Concat(Concat(Header(0, 8), TransportBytes{1}), Concat(Header(1, 8), TransportBytes{2}))));
    peer.Close();
    ASSERT_TRUE(ServerUntil([&] { return !mServerUser.disconnected.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"message 0", "message 1"}), mServerUser.Of(0).log);
    EXPECT_EQ((std::vector<std::string>{"client connected", "client disconnected"}), mServerUser.log);
    EXPECT_EQ(0u, mServer.GetConnectionCount());

    // The client side: the messages, then the closure.
    RawListener listener;
    ConnectClient(listener.Port());
    RawPeer host = listener.Accept();
    ASSERT_TRUE(host.Send(Concat(Header(0, 1), TransportBytes{0x80})));
    host.Close();
    ASSERT_TRUE(ClientUntil([&] { return mClientUser.log.size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"connected", "message 0", "closed"}), mClientUser.log);
    EXPECT_EQ(NetTcpClient::kIdle, mClient.GetConnectionState());
    EXPECT_FALSE(mClient.Update());

    // The same client connects again.
    mClientUser.log.clear();
    RawListener other;
    ConnectClient(other.Port());
    EXPECT_EQ((std::vector<std::string>{"connected"}), mClientUser.log);
}

TEST_F(TransportTest, AResetMidPayloadDeliversNothingPartial) {
    StartServer();
    RawPeer peer = RawToServer();
    ASSERT_TRUE(peer.Send(Concat(Header(0, 800), TransportBytes(50, 7))));
    WaitUntil(
        [&] {
            mServer.Update();
            return false;
        },
        50);
    peer.Reset();
    ASSERT_TRUE(ServerUntil([&] { return !mServerUser.disconnected.empty(); }));
    EXPECT_TRUE(mServerUser.Of(0).messages.empty());
}

TEST_F(TransportTest, FramesOverTheLimitCloseBeforeAnyPayloadIsStored) {
    StartServer();
    const size_t chunksBefore = NetChunkPool().GetUsedCount();
    struct Case {
        uint32_t bits;
    } cases[] = {{0xFFFFFFFFu}, {9000000u}, {(1u << 20) * 8 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        mServerUser.disconnected.clear();
        RawPeer peer = RawToServer();
        ASSERT_TRUE(peer.Send(Concat(Header(0, c.bits), TransportBytes(64, 1))));
        ASSERT_TRUE(ServerUntil([&] { return !mServerUser.disconnected.empty(); }));
        EXPECT_TRUE(peer.WaitClosed());
        EXPECT_EQ(chunksBefore, NetChunkPool().GetUsedCount());
    }
    // Exactly the limit is a message.
    RawPeer peer = RawToServer();
    mServerUser.disconnected.clear();
    ASSERT_TRUE(peer.Send(Concat(Header(0, (1u << 20) * 8), TransportBytes(1u << 20, 3))));
    ASSERT_TRUE(
        ServerUntil([&] { return mServerUser.Of(mServerUser.connections.size() - 1).messages.size() == 1; }));
    EXPECT_TRUE(mServerUser.disconnected.empty());

    // A client takes up to 16 MiB by default; SetFrameLimit lowers it.
    RawListener listener;
    ConnectClient(listener.Port());
    RawPeer host = listener.Accept();
    mClient.SetFrameLimit(4);
    ASSERT_TRUE(host.Send(Concat(Header(0, 33), TransportBytes(5, 0))));
    ASSERT_TRUE(ClientUntil([&] { return mClient.GetConnectionState() == NetTcpClient::kIdle; }));
    EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), mClientUser.log);
}

TEST_F(TransportTest, PingsAreAnsweredAtMostTwentyTimesASecond) {
    StartServer();
    RawPeer peer = RawToServer();
    TransportBytes pings;
    for (int i = 0; i < 100; ++i) pings = Concat(pings, Header(0, 0));
    ASSERT_TRUE(peer.Send(pings));
    EXPECT_EQ(8u * 20, peer.Read(8 * 20).size());
    EXPECT_TRUE(peer.Read(8, 300).empty());
}

std::atomic<int64_t> gNow{0};
int64_t TestCounter() {
    return gNow.load();
}

TEST_F(TransportTest, RoundTripsScaleTheSendBudget) {
    const int64_t ms = os::QueryPerformanceFrequency() / 1000;
    gNow = 1000 * ms;
    SetNetTransportCounter(TestCounter);
    RawListener listener;
    ASSERT_TRUE(mClient.Connect("127.0.0.1", listener.Port(), &mClientUser, true, 0));
    ASSERT_TRUE(ClientUntil([&] { return mClient.GetConnectionState() == NetTcpClient::kConnected; }));
    RawPeer host = listener.Accept();
    ASSERT_EQ(Header(0, 0), host.Read(8));
    gNow = 1010 * ms;
    ASSERT_TRUE(host.Send(Header(0xFFFFFFFF, 0)));
    ASSERT_TRUE(WaitUntil([&] { return mClient.GetRoundTripTime() > 0.0f; }));
    EXPECT_FLOAT_EQ(0.01f, mClient.GetRoundTripTime());
    EXPECT_EQ(524288, mClient.GetSendBudget());
    // The answering ping waits until 50 ms after the previous one.
    EXPECT_TRUE(host.Read(8, 100).empty());
    gNow = 1100 * ms;
    ASSERT_EQ(Header(0, 0), host.Read(8));
    gNow = 1120 * ms;
    ASSERT_TRUE(host.Send(Header(0xFFFFFFFF, 0)));
    ASSERT_TRUE(WaitUntil([&] { return mClient.GetSendBudget() != 524288; }));
    EXPECT_EQ(262144, mClient.GetSendBudget());
    // A round trip of 0 (the counter did not move) changes nothing, and a pong
    // without a ping outstanding neither.
    gNow = 1200 * ms;
    ASSERT_EQ(Header(0, 0), host.Read(8));
    ASSERT_TRUE(host.Send(Concat(Header(0xFFFFFFFF, 0), Header(0xFFFFFFFF, 0))));
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(262144, mClient.GetSendBudget());
    EXPECT_FLOAT_EQ(0.02f, mClient.GetRoundTripTime());
    gNow = 1230 * ms;
    ASSERT_TRUE(host.Send(Header(0xFFFFFFFF, 0)));
    ASSERT_TRUE(WaitUntil([&] { return mClient.GetRoundTripTime() != 0.02f; }));
    EXPECT_FLOAT_EQ(0.03f, mClient.GetRoundTripTime());
    EXPECT_EQ(174762, mClient.GetSendBudget());
}

TEST_F(TransportTest, TheBudgetStaysWithinItsBounds) {
    const int64_t ms = os::QueryPerformanceFrequency() / 1000;
    gNow = 1000 * ms;
    SetNetTransportCounter(TestCounter);
    RawListener listener;
    ASSERT_TRUE(mClient.Connect("127.0.0.1", listener.Port(), &mClientUser, true, 10000));
    ASSERT_TRUE(ClientUntil([&] { return mClient.GetConnectionState() == NetTcpClient::kConnected; }));
    RawPeer host = listener.Accept();
    int64_t t = 1000;
    // Round trips of 1 ms then 1000 ms: the budget would fall to 10; it stops at 8192.
    for (int rtt : {1, 1000}) {
        ASSERT_EQ(Header(0, 0), host.Read(8));
        t += rtt;
        gNow = t * ms;
        ASSERT_TRUE(host.Send(Header(0xFFFFFFFF, 0)));
        ASSERT_TRUE(WaitUntil([&] { return mClient.GetRoundTripTime() == rtt / 1000.0f; }));
        t += 100;
        gNow = t * ms;
    }
    EXPECT_EQ(NetConnection::kMinBudget, mClient.GetSendBudget());
}

TEST_F(TransportTest, StartOnAPortInUseFailsAndCanBeRetried) {
    RawListener taken;
    const int before = os::GetWSAStartupCount();
    EXPECT_FALSE(mServer.Start(taken.Port(), &mServerUser, false, 0));
    EXPECT_FALSE(mServer.IsStarted());
    EXPECT_EQ(-1, mServer.GetSocket());
    EXPECT_FALSE(mServer.IsWorkerRunning());
    EXPECT_EQ(before, os::GetWSAStartupCount());
    EXPECT_FALSE(mServer.Start(0, nullptr, false, 0));
    ASSERT_TRUE(mServer.Start(0, &mServerUser, false, 0));
    EXPECT_TRUE(mServer.IsStarted());
    EXPECT_TRUE(mServer.Start(0, &mServerUser, false, 0));
    mServer.Stop();
    EXPECT_EQ(before, os::GetWSAStartupCount());
}

TEST_F(TransportTest, ConnectFailuresAndClosingWhileConnecting) {
    const int before = os::GetWSAStartupCount();
    EXPECT_FALSE(mClient.Connect("unknown.test", 1, &mClientUser, false, 0));
    EXPECT_FALSE(mClient.IsWorkerRunning());
    EXPECT_EQ(NetTcpClient::kIdle, mClient.GetConnectionState());
    EXPECT_EQ(before, os::GetWSAStartupCount());
    EXPECT_FALSE(mClient.Connect("127.0.0.1", 1, nullptr, false, 0));

    ASSERT_TRUE(mClient.Connect("127.0.0.1", nettest::ClosedPort(), &mClientUser, false, 0));
    ASSERT_TRUE(ClientUntil([&] { return !mClientUser.log.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"connect failed"}), mClientUser.log);
    EXPECT_EQ(NetTcpClient::kIdle, mClient.GetConnectionState());
    EXPECT_FALSE(mClient.IsWorkerRunning());

    // A name the resolver knows; closed before the connect was noticed: no callback.
    mClientUser.log.clear();
    RawListener listener;
    ASSERT_TRUE(mClient.Connect("known.test", listener.Port(), &mClientUser, false, 0));
    EXPECT_FALSE(mClient.Connect("known.test", listener.Port(), &mClientUser, false, 0));
    EXPECT_FALSE(mClient.Send(nullptr));
    mClient.Close();
    EXPECT_FALSE(mClient.Update());
    EXPECT_TRUE(mClientUser.log.empty());
    EXPECT_FALSE(mClient.IsWorkerRunning());
    EXPECT_EQ(before, os::GetWSAStartupCount());
}

TEST_F(TransportTest, ServerAcceptsEveryWaitingConnectionWithOptionsAndDispatchesInAcceptOrder) {
    StartServer();
    RawPeer a, b;
    ASSERT_TRUE(a.Connect(mPort));
    ASSERT_TRUE(b.Connect(mPort));
    // Both wait in the backlog; one update takes both.
    mServer.Update();
    ASSERT_EQ(2u, mServerUser.connections.size());
    for (NetServerConnection* c : mServerUser.connections) {
        int value = 0;
        os::getsockopt(c->GetSocket(), IPPROTO_TCP, TCP_NODELAY, value);
        EXPECT_EQ(1, value);
        os::getsockopt(c->GetSocket(), SOL_SOCKET, SO_KEEPALIVE, value);
        EXPECT_EQ(1, value);
        os::getsockopt(c->GetSocket(), IPPROTO_TCP, TCP_KEEPIDLE, value);
        EXPECT_EQ(30, value);
        os::getsockopt(c->GetSocket(), IPPROTO_TCP, TCP_KEEPINTVL, value);
        EXPECT_EQ(10, value);
        os::getsockopt(c->GetSocket(), IPPROTO_TCP, TCP_KEEPCNT, value);
        EXPECT_EQ(6, value);
        EXPECT_EQ(c, mServer.GetConnections().at(c->GetAcceptTime()));
        EXPECT_EQ(&mServer, c->GetServer());
    }
    EXPECT_LT(mServerUser.connections[0]->GetAcceptTime(), mServerUser.connections[1]->GetAcceptTime());

    // Messages of both in one update: the earlier accepted connection first.
    struct Order : NetConnectionHandler {
        explicit Order(std::vector<int>& o, int i) : order(o), index(i) {}
        void OnMessage(NetBitStream*, uint32_t) override { order.push_back(index); }
        std::vector<int>& order;
        int index;
    };
    std::vector<int> order;
    Order first(order, 0), second(order, 1);
    EXPECT_FALSE(mServerUser.connections[0]->SetHandler(nullptr, 0));
    ASSERT_TRUE(mServerUser.connections[0]->SetHandler(&first, 0));
    ASSERT_TRUE(mServerUser.connections[1]->SetHandler(&second, 77));
    EXPECT_EQ(77, mServerUser.connections[1]->GetSendBudget());
    EXPECT_EQ(NetConnection::kDefaultBudget, mServerUser.connections[0]->GetSendBudget());
    ASSERT_TRUE(b.Send(Concat(Header(0, 1), TransportBytes{0x80})));
    ASSERT_TRUE(a.Send(Concat(Header(0, 1), TransportBytes{0x80})));
    WaitUntil([] { return false; }, 50);
    ASSERT_TRUE(ServerUntil([&] { return order.size() == 2; }));
    EXPECT_EQ((std::vector<int>{0, 1}), order);
}

// An update takes at most its budget of waiting connections; the rest come next update.
TEST_F(TransportTest, AnUpdateAcceptsUpToItsBudget) {
    StartServer();
    std::vector<RawPeer> peers(size_t(NetTcpServer::kAcceptsPerUpdate) + 10);
    for (RawPeer& p : peers) ASSERT_TRUE(p.Connect(mPort));
    mServer.Update();
    EXPECT_EQ(size_t(NetTcpServer::kAcceptsPerUpdate), mServerUser.connections.size());
    mServer.Update();
    EXPECT_EQ(peers.size(), mServerUser.connections.size());
}

TEST_F(TransportTest, AServerAtItsMaximumLeavesNewcomersWaiting) {
    StartServer(false, 1);
    RawPeer a = RawToServer();
    RawPeer b;
    ASSERT_TRUE(b.Connect(mPort));
    WaitUntil(
        [&] {
            mServer.Update();
            return false;
        },
        50);
    EXPECT_EQ(1u, mServerUser.connections.size());
    a.Close();
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.connections.size() == 2; }));
}

TEST_F(TransportTest, AConnectionStormAgainstAFullServerLeavesNothingBehind) {
    StartServer(false, 1);
    RawPeer held = RawToServer();
    const NetTransportPoolCounts before = GetNetTransportPoolCounts();
    for (int i = 0; i < 500; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.Connect(mPort));
        if (i % 2) p.Reset();
        mServer.Update();
    }
    EXPECT_EQ(1u, mServer.GetConnectionCount());
    // Once the held client goes, the waiting ones are taken and end at once.
    held.Close();
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.disconnected.size() == 501; }));
    EXPECT_EQ(0u, mServer.GetConnectionCount());
    const NetTransportPoolCounts after = GetNetTransportPoolCounts();
    EXPECT_EQ(before.entries, after.entries);
    EXPECT_EQ(before.apc, after.apc);
    EXPECT_EQ(before.sendRecords, after.sendRecords);
}

TEST_F(TransportTest, StopDisconnectsEveryConnectionAndJoinsTheWorker) {
    StartServer();
    RawPeer a = RawToServer(), b = RawToServer(), c = RawToServer();
    ASSERT_EQ(3u, mServer.GetConnectionCount());
    mServer.Stop();
    EXPECT_EQ(3u, mServerUser.disconnected.size());
    EXPECT_EQ(0u, mServer.GetConnectionCount());
    EXPECT_FALSE(mServer.IsWorkerRunning());
    EXPECT_FALSE(mServer.IsStarted());
    EXPECT_TRUE(a.WaitClosed());
    // Started again on a new port, it serves again.
    StartServer();
    RawPeer d = RawToServer();
    EXPECT_EQ(1u, mServer.GetConnectionCount());
}

TEST_F(TransportTest, APeerThatNeverReadsIsClosed) {
    StartServer();
    RawPeer peer = RawToServer();
    NetServerConnection* c = mServerUser.connections[0];
    c->SetFlowLimits(256 * 1024, 200, 64 << 20);
    NetBitStream big;
    std::vector<uint8_t> payload(64 * 1024, 0x5A);
    big.WriteBytes(payload.data(), uint32_t(payload.size()));
    // Keep sending until the host gives up on the peer (it never reads).
    ASSERT_TRUE(ServerUntil([&] {
        if (c && mServerUser.disconnected.empty() && c->GetBytesInFlight() < 1024 * 1024) c->Send(&big);
        if (!mServerUser.disconnected.empty()) c = nullptr;
        return c == nullptr;
    }));
}

TEST_F(TransportTest, PoolsStopGrowingAfterWarmUp) {
    StartServer();
    ConnectClient(mPort);
    ASSERT_TRUE(ServerUntil([&] { return mServerUser.connections.size() == 1; }));
    // The server echoes what it gets.
    struct Echo : NetConnectionHandler {
        void OnMessage(NetBitStream* s, uint32_t) override { connection->Send(s); }
        NetServerConnection* connection = nullptr;
    } echo;
    echo.connection = mServerUser.connections[0];
    echo.connection->SetHandler(&echo, 0);

    // Round trips in batches of 50 in flight; the first two batches warm the pools.
    NetTransportPoolCounts warm{};
    std::vector<std::pair<uint32_t, TransportBytes>> sent;
    for (int batch = 0; batch < 200; ++batch) {
        sent.clear();
        mClientUser.messages.clear();
        for (int k = 0; k < 50; ++k) {
            const int i = batch * 50 + k;
            NetBitStream s;
            const uint32_t bits = 1 + uint32_t(uint32_t(i) * 2654435761u % 4096);
            uint8_t bytes[512];
            for (uint32_t b = 0; b < sizeof(bytes); ++b) bytes[b] = uint8_t(b * 31 + uint32_t(i));
            s.WriteBytes(bytes, bits / 8);
            if (bits % 8) s.WriteUnsigned8(uint8_t(i), bits % 8);
            ASSERT_TRUE(mClient.Send(&s));
            sent.emplace_back(bits, TransportStreamBytes(s));
        }
        ASSERT_TRUE(WaitUntil([&] {
            mServer.Update();
            mClient.Update();
            return mClientUser.messages.size() == sent.size();
        }));
        for (size_t k = 0; k < sent.size(); ++k) {
            ASSERT_EQ(sent[k].first, mClientUser.messages[k].bits);
            ASSERT_EQ(sent[k].second, mClientUser.messages[k].bytes);
        }
        if (batch == 1) warm = GetNetTransportPoolCounts();
    }
    const NetTransportPoolCounts now = GetNetTransportPoolCounts();
    EXPECT_EQ(warm.apc, now.apc);
    EXPECT_EQ(warm.sendRecords, now.sendRecords);
    EXPECT_EQ(warm.entries, now.entries);
    EXPECT_EQ(warm.chunks, now.chunks);
}

} // namespace
