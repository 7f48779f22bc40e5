#include "net/netsession.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/bitstream.h"
#include "net/blockpool.h"
#include "net/huffman.h"
#include "platform/os/time.h"
#include "support/bits.h"
#include "support/net/nettestutil.h"

namespace {

using nettest::RawPeer;
using nettest::WaitUntil;
using NetsessionBytes = std::vector<uint8_t>;

NetsessionBytes StreamBytes(const NetBitStream& s) {
    NetsessionBytes b(s.GetByteCount());
    s.CopyBytes(b.data());
    return b;
}

// A game that records what the endpoints ask of it.
struct FakeGame : NetSessionGame {
    int GetSessionType() const override { return sessionType; }
    int CountConnectedPlayers() const override { return connected; }
    int GetMaxPlayers() const override { return maxPlayers; }
    // Writes type 67, which the event table names MPDisconnectionReasonEvent, and then the
    // characters of the text without an ending zero. NoticeBytes builds the expected bytes through
    // this same function, so the comparison does not depend on the layout.
    std::unique_ptr<NetBitStream> WriteNoticeEvent(const char* textId) override {
        auto s = std::make_unique<NetBitStream>();
        s->Write32(67);
        s->WriteBytes(textId, uint32_t(std::string(textId).size()));
        return s;
    }
    // The counter feeds CountConnectedPlayers, from which the host learns that the game is full,
    // so joining and leaving have to keep it in balance.
    void OnClientJoined(int slot) override {
        log.push_back("joined " + std::to_string(slot));
        ++connected;
    }
    void OnClientLeft(int slot) override {
        log.push_back("left " + std::to_string(slot));
        --connected;
    }
    // The sender is the player number, one above the slot: the client in slot 0 arrives here as 1.
    void OnClientMessage(int sender, NetBitStream& batch) override {
        log.push_back("client message " + std::to_string(sender));
        received.push_back(StreamBytes(batch));
    }
    void OnHostMessage(NetBitStream& batch) override {
        log.push_back("host message");
        received.push_back(StreamBytes(batch));
    }
    // A client's first message is what takes its slot on the host.
    void QueueHelloEvent() override {
        log.push_back("hello");
        NetBitStream hello;
        hello.Write32(66);
        if (session) session->Send(hello);
    }
    bool IsEndingSession() const override { return ending; }
    void EndSession() override { log.push_back("end session"); }
    bool IsNoticeOpen() const override { return noticeOpen; }
    void OpenNotice(const char* textId) override { log.push_back(std::string("notice ") + textId); }

    int sessionType = kServerLobby;
    int connected = 1; // the host's own player
    // The host's own player is one of the four, which leaves three slots for clients.
    int maxPlayers = 4;
    bool ending = false;
    bool noticeOpen = false;
    NetClientSession* session = nullptr; // the client this game says hello through
    std::vector<std::string> log;
    std::vector<NetsessionBytes> received;
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetHuffmanCoder::Create();
        // The adaption method is a setting of the whole process that one test changes, so it is
        // kept here and put back in TearDown.
        mMethod = GetBandwidthAdaptionMethod();
        // Port 0 lets the system pick a free one, so the clients have to ask the server for the
        // real number.
        mServer = std::make_unique<NetServerSession>(0, &mHost, "127.0.0.1");
        mPort = mServer->GetListeningPort();
        ASSERT_NE(0, mPort);
    }
    void TearDown() override {
        // The sessions end before the coder is destroyed, since they need it to compress and
        // expand batches while they run.
        mClients.clear();
        mServer.reset();
        SetBandwidthAdaptionMethod(mMethod);
        NetHuffmanCoder::Destroy();
    }
    // A session client, updated along with the server until the condition holds.
    bool Until(const std::function<bool()>& condition, int ms = 30000) {
        return WaitUntil(
            [&] {
                mServer->Update();
                for (auto& c : mClients)
                    if (c) c->Update();
                return condition();
            },
            ms);
    }
    // The game must know its session before the first Update, because the hello goes out through
    // it. The returned reference stays good when more clients join, as the vector holds pointers
    // and not the clients themselves.
    NetClientSession& Join(FakeGame& game) {
        mClients.push_back(std::make_unique<NetClientSession>("127.0.0.1", mPort, &game));
        game.session = mClients.back().get();
        return *mClients.back();
    }
    // The host's log without the messages.
    std::vector<std::string> Joins() const {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the line only. Leaving out the messages
        // lets a test compare joins and leaves without counting hellos.
        for (const std::string& line : mHost.log)
            if (line.rfind("client message", 0) != 0) out.push_back(line);
        return out;
    }
    // The refusal a raw peer receives: the host's notice record, compressed.
    NetsessionBytes RefusalOf(RawPeer& peer) {
        const NetsessionBytes header = peer.Read(8);
        if (header.size() != 8) return {};
        const uint32_t bits = (uint32_t(header[4]) << 24) | (header[5] << 16) | (header[6] << 8) | header[7];
        const NetsessionBytes payload = peer.Read((bits + 7) / 8);
        NetBitStream packed;
        // The exact number of bits is passed on, so the padding in the last byte is not taken for
        // code.
        packed.WritePayload(payload.data(), bits);
        std::unique_ptr<NetBitStream> plain = packed.Decompress();
        return plain ? StreamBytes(*plain) : NetsessionBytes{};
    }

    FakeGame mHost;
    std::unique_ptr<NetServerSession> mServer;
    std::vector<std::unique_ptr<NetClientSession>> mClients;
    int mPort = 0;
    int mMethod = 1;
};

NetsessionBytes NoticeBytes(const char* textId) {
    FakeGame g;
    return StreamBytes(*g.WriteNoticeEvent(textId));
}

TEST_F(NetSessionTest, ClientsTakeTheLowestFreeSlotAndTheFourthIsRefused) {
    FakeGame a, b, c;
    Join(a);
    // Waiting for each client before the next one joins ties the index in mClients to the slot
    // number, which the reset of client 1 further down relies on.
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1; }));
    Join(b);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 2; }));
    Join(c);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"joined 0", "joined 1", "joined 2"}), Joins());
    for (FakeGame* g : {&a, &b, &c}) {
        ASSERT_TRUE(Until([&] { return !g->log.empty(); }));
        EXPECT_EQ("hello", g->log[0]);
    }
    std::string address;
    int port = 0;
    ASSERT_TRUE(mServer->GetClientAddress(1, address, port));
    EXPECT_EQ("127.0.0.1", address);
    EXPECT_NE(0, port);

    // A fourth: the game is full.
    RawPeer fourth;
    // This peer sends nothing and is refused all the same: with three clients and the host's
    // player the game has its four, and the host answers the connection itself instead of waiting
    // for a message.
    ASSERT_TRUE(fourth.Connect(mPort));
    ASSERT_TRUE(Until([&] { return fourth.Readable(); }));
    EXPECT_EQ(NoticeBytes("ID_MULTIPLAYER_GAMEFULL"), RefusalOf(fourth));
    EXPECT_TRUE(fourth.WaitClosed());
    EXPECT_EQ(3, mServer->GetClientCount());

    // Client 1 leaves; the next one gets slot 1 (player 2).
    mClients[1].reset();
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 2; }));
    EXPECT_EQ("left 1", Joins().back());
    EXPECT_FALSE(mServer->IsSlotOccupied(1));
    EXPECT_FALSE(mServer->GetClientAddress(1, address, port));
    FakeGame d;
    Join(d);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 3; }));
    // The gap is filled before a higher number is used: slots 0 and 2 are taken, so the newcomer
    // gets 1.
    EXPECT_EQ("joined 1", Joins().back());
}

TEST_F(NetSessionTest, AHostOutsideItsLobbyIsBusy) {
    // Any type that differs from kServerLobby would do here. It is set before the peer connects
    // because the host asks for it when it takes the connection.
    mHost.sessionType = 8;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(mPort));
    ASSERT_TRUE(Until([&] { return peer.Readable(); }));
    EXPECT_EQ(NoticeBytes("ID_MULTIPLAYER_GAMEBUSY"), RefusalOf(peer));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(0, mServer->GetClientCount());
    // A refused connection never had a slot, so the game hears neither of a join nor of a leave.
    EXPECT_TRUE(mHost.log.empty());
}

TEST_F(NetSessionTest, HostMessagesAreCompressedAndClientMessagesAreNot) {
    FakeGame a;
    NetClientSession& client = Join(a);
    // Both conditions are needed: the host must have given the slot, or the batch sent to slot 0
    // would go nowhere, and the client must know that it is connected before it sends.
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1 && client.IsConnected(); }));
    NetBitStream batch;
    batch.Write32(84);
    batch.Write32(300);
    mServer->SendToClient(0, batch);
    mServer->SendToClient(2, batch); // a free slot: nothing
    ASSERT_TRUE(Until([&] { return !a.received.empty(); }));
    // The client's game gets the batch expanded, byte for byte what the host passed in.
    EXPECT_EQ(StreamBytes(batch), a.received[0]);

    ASSERT_TRUE(client.Send(batch));
    ASSERT_TRUE(Until([&] { return mHost.received.size() == 2; })); // the hello, then the batch
    EXPECT_EQ("client message 1", mHost.log.back());
    EXPECT_EQ(StreamBytes(batch), mHost.received[1]);
}

// A host's batch whose code announces, behind the escape, a byte that already has its
// leaf is damaged: the client drops it whole and reads the next one.
double g_budgetNow = 0.0;
// Stands in for the clock of the client's budget. It moves when the test moves it, so a slow
// machine cannot start a new second in the middle of the ten batches.
double BudgetTestClock() {
    return g_budgetNow;
}

// Batches that each expand to a quarter of the budget (here 1 MiB): four fit in a
// second, the rest of that second are dropped unexpanded, and the next second takes
// batches again.
TEST_F(NetSessionTest, TheClientDecompressesAtMostItsBudgetInASecond) {
    g_budgetNow = 100.0;
    // The setting is static and applies to the class, not to one client, so it is made before the
    // client joins and taken back at the end.
    NetClientSession::SetBudgetForTests(&BudgetTestClock, 1u << 20);
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1 && client.IsConnected(); }));
    NetBitStream big;
    // A batch of 256 KiB is a quarter of the 1 MiB budget. Zeros pack very small, and it is the
    // expanded size that counts: ten batches would come to 2.5 MiB, so four pass and six are
    // dropped.
    const NetsessionBytes zeros(256u << 10, 0);
    big.WriteBytes(zeros.data(), uint32_t(zeros.size()));
    const std::unique_ptr<NetBitStream> packed = big.Compress();
    // The batch is packed already and goes straight to the connection; SendToClient would compress
    // it a second time.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(mServer->GetConnection(0)->Send(packed.get()));
    // Received and dropped batches are added up so that the wait ends once all ten are dealt with,
    // however they divide. Waiting for four received ones could stop before the last was looked
    // at.
    const auto handled = [&] { return a.received.size() + size_t(client.GetDroppedBatches()); };
    ASSERT_TRUE(Until([&] { return handled() == 10; }));
    EXPECT_EQ(4u, a.received.size());
    EXPECT_EQ(6, client.GetDroppedBatches());
    // One second later the budget is fresh. The small batch also shows that dropping batches did
    // not cost the client its connection.
    g_budgetNow += 1.0;
    NetBitStream small;
    small.Write32(84);
    mServer->SendToClient(0, small);
    ASSERT_TRUE(Until([&] { return a.received.size() == 5; }));
    EXPECT_EQ(StreamBytes(small), a.received.back());
    NetClientSession::SetBudgetForTests(nullptr, 0);
}

TEST_F(NetSessionTest, AHostBatchWithAnEscapeForAKnownByteIsDroppedWhole) {
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1 && client.IsConnected(); }));
    NetBitStream hostile;
    std::string pattern = "01000001";
    // The byte 01000001 comes once as the start, then 300 times more behind a 0 bit, so already
    // the first repeat announces a byte that has its leaf.
    for (int i = 0; i < 300; ++i) pattern += " 0 01000001";
    testbits::Append(hostile, pattern + " 000");
    ASSERT_TRUE(mServer->GetConnection(0)->Send(&hostile)); // as it is: already "compressed"
    NetBitStream batch;
    // A good batch follows on the same connection. Once it has arrived the damaged one must have
    // been dealt with, and as the only entry in the list it proves that no part of the other was
    // handed over.
    batch.Write32(84);
    mServer->SendToClient(0, batch);
    ASSERT_TRUE(Until([&] { return !a.received.empty(); }));
    EXPECT_EQ((std::vector<NetsessionBytes>{StreamBytes(batch)}), a.received);
    EXPECT_TRUE(client.IsConnected());
}

// Idle connections on the host's own address wait without a slot, so every player who
// says hello gets in; past the per-address limit the oldest of them are closed.
TEST_F(NetSessionTest, IdleConnectionsTakeNoSlotAndAreLimitedPerAddress) {
    const int limit = NetServerSession::kMaxWaitingPerAddress;
    std::vector<std::unique_ptr<RawPeer>> idle;
    // Two more than the limit are opened, so exactly the first two, the oldest, have to give way.
    for (int i = 0; i < limit + 2; ++i) {
        idle.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(idle.back()->Connect(mPort));
    }
    // Closed without a word: readable means ended.
    ASSERT_TRUE(Until(
        [&] { return idle[0]->Readable() && idle[1]->Readable() && mServer->GetWaitingCount() == limit; }));
    EXPECT_TRUE(idle[0]->WaitClosed());
    EXPECT_TRUE(idle[1]->WaitClosed());
    // A peer that has been sent nothing becomes readable when its connection ends, so not being
    // readable means still open.
    for (int i = 2; i < limit + 2; ++i) EXPECT_FALSE(idle[size_t(i)]->Readable()) << i;
    EXPECT_EQ(0, mServer->GetClientCount());
    EXPECT_TRUE(mHost.log.empty());

    FakeGame a, b, c;
    Join(a);
    Join(b);
    Join(c);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"joined 0", "joined 1", "joined 2"}), Joins());
    // The joining clients come from the same address and wait too until their hello is read, so
    // they may push out more of the idle ones. That is why one remaining is enough here and the
    // full limit is not asked for.
    EXPECT_GE(mServer->GetWaitingCount(), 1) << "idle ones are still open";
}

// A burst of connections that send junk and close, and idle ones held open, are all
// taken within a frame or two: a player who connects behind them is in within a second
// of frames at 60 a second.
TEST_F(NetSessionTest, APlayerJoinsWithinASecondBehindABurstOfConnections) {
    const NetsessionBytes junk(3072, 0x5A);
    // Each peer is destroyed at the end of its round, which closes the connection. No Update runs
    // meanwhile, so all 600 are pending when the first frame begins.
    for (int i = 0; i < 600; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.Connect(mPort)) << i;
        p.Send(junk);
    }
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int i = 0; i < 150; ++i) {
        idle.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(idle.back()->Connect(mPort)) << i;
    }
    FakeGame a;
    NetClientSession& client = Join(a);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(1);
    // The loop keeps its own pace of 16 ms, about 60 frames in the second allowed. Taking one
    // connection per frame, the host would need 750 frames, some 12 seconds, to reach the player
    // behind the burst.
    while (mServer->GetClientCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        mServer->Update();
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(1, mServer->GetClientCount()) << "not in within a second";
    EXPECT_EQ((std::vector<std::string>{"joined 0"}), Joins());
    EXPECT_LE(mServer->GetWaitingCount(), NetServerSession::kMaxWaitingPerAddress);
}

int64_t g_counterShift = 0;
// Adds a shift to the real counter, so a test can let many seconds pass at once without waiting
// for them.
int64_t ShiftedCounter() {
    return os::QueryPerformanceCounter() + g_counterShift;
}

// Puts the shifted counter in place for one test. The destructor takes it out again even when a
// failed ASSERT leaves the test early, so later tests run on the real time.
struct ShiftedCounterScope {
    ShiftedCounterScope() {
        g_counterShift = 0;
        SetNetTransportCounter(ShiftedCounter);
    }
    ~ShiftedCounterScope() { SetNetTransportCounter(nullptr); }
};

TEST_F(NetSessionTest, AConnectionSilentForItsFirstSecondsIsClosed) {
    ShiftedCounterScope shifted;
    RawPeer idle;
    ASSERT_TRUE(idle.Connect(mPort));
    // The connection has to be registered before the shift is made; otherwise its waiting time
    // would begin at the shifted time and never seem to run out.
    ASSERT_TRUE(Until([&] { return mServer->GetWaitingCount() == 1; }));
    const int64_t second = os::QueryPerformanceFrequency();
    // The counter runs in ticks, so seconds are multiplied by the frequency. The shift stops one
    // second short of the limit, which leaves that second for the real time that passes meanwhile.
    g_counterShift = int64_t(double(second) * (NetServerSession::kWaitingSeconds - 1.0));
    for (int i = 0; i < 20; ++i) mServer->Update();
    EXPECT_FALSE(idle.Readable()) << "a second before its time";
    g_counterShift = int64_t(double(second) * (NetServerSession::kWaitingSeconds + 0.5));
    mServer->Update();
    EXPECT_TRUE(idle.WaitClosed());
    // The end of a connection is noticed in a later Update, so the counts are waited for and not
    // read at once.
    ASSERT_TRUE(Until([&] { return mServer->GetWaitingCount() == 0 && mServer->GetConnectionCount() == 0; }));
    EXPECT_TRUE(mHost.log.empty()) << "it never had a slot";
}

// What a peer may have waiting for the game thread: little before its first message
// took a slot, more after it. A peer sending past it is closed and what it had
// queued is never read.
TEST_F(NetSessionTest, APeerQueuingPastItsLimitsIsClosedUnread) {
    // Each case sends a number of frames of one size, either while waiting or after a first
    // message has taken the slot. The limits apply to what is queued and unread, and the frame
    // count and the byte count each suffice to close the peer.
    struct Case {
        const char* what;
        bool admitted;
        int frames;
        size_t bytes;
        bool closed;
    } cases[] = {
        {"waiting, frames at the limit", false, int(NetServerSession::kWaitingQueueFrames), 10, false},
        {"waiting, one frame more", false, int(NetServerSession::kWaitingQueueFrames) + 1, 10, true},
        {"waiting, one frame above the bytes", false, 1, size_t(NetServerSession::kWaitingQueueBytes) + 1,
         true},
        {"in its slot, many frames", true, 200, 10, false},
        {"in its slot, past the frames", true, int(NetConnection::kServerQueueFrames) + 1, 10, true},
        {"in its slot, past the bytes", true, 9, 1u << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mHost.log.clear();
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(mPort));
        ASSERT_TRUE(Until([&] { return mServer->GetWaitingCount() == 1; }));
        uint32_t sequence = 0;
        // Builds one frame: the header with the next sequence number and the length in bits, then
        // the filler. A payload of 10 bytes is announced as 80 bits. The numbering runs on from
        // the admitting message to the later frames.
        const auto frame = [&](size_t bytes) {
            NetsessionBytes f = nettest::Header(sequence++, uint32_t(bytes * 8));
            f.resize(f.size() + bytes, 0x5A);
            return f;
        };
        if (c.admitted) {
            // The content is filler and no hello: whatever the first message holds, its arrival is
            // what takes the slot.
            ASSERT_TRUE(peer.Send(frame(4)));
            ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1; }));
        }
        NetServerConnection* connection = nullptr;
        // The loop just picks out the one connection there is, since each case waits at its end
        // until none is left.
        for (const auto& [time, each] : mServer->GetConnections()) connection = each;
        ASSERT_NE(nullptr, connection);
        // The game thread is busy: nothing is handed over while the peer sends.
        NetsessionBytes all;
        for (int i = 0; i < c.frames; ++i) {
            const NetsessionBytes f = frame(c.bytes);
            all.insert(all.end(), f.begin(), f.end());
        }
        // The result is left unchecked, because in the closing cases the host may end the
        // connection while the bytes are still being sent.
        peer.Send(all);
        if (c.closed) {
            // No Update runs during this wait, so the limit has to work without the game thread.
            EXPECT_TRUE(peer.WaitClosed());
        } else {
            // Until must not be used here: its Update would hand the frames to the game and empty
            // the queue that is being counted.
            ASSERT_TRUE(WaitUntil([&] { return connection->GetQueuedFrames() == uint32_t(c.frames); }));
            EXPECT_FALSE(peer.Readable());
        }
        const size_t before = mHost.received.size();
        if (c.closed) {
            ASSERT_TRUE(Until([&] { return mServer->GetConnectionCount() == 0; }));
            EXPECT_EQ(before, mHost.received.size()) << "nothing it queued was read";
        } else {
            // Below the limits nothing is lost: every queued frame reaches the game. In the
            // waiting case the first of them takes the slot and the rest follow through it.
            ASSERT_TRUE(Until([&] { return mHost.received.size() == before + size_t(c.frames); }));
            peer.Close();
            ASSERT_TRUE(Until([&] { return mServer->GetConnectionCount() == 0; }));
        }
        EXPECT_EQ(0, mServer->GetClientCount());
    }
}

// One peer sending megabyte frames faster than the game reads them: it is closed once
// 8 MiB wait, and the chunks the burst took are given back once it is over.
TEST_F(NetSessionTest, AFloodOfLargeFramesIsClosedAndItsMemoryGivenBack) {
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1 && client.IsConnected(); }));
    // Counted once the ordinary client is in, so the number stands for normal traffic before the
    // burst.
    const size_t chunksBefore = NetChunkPool().GetBlockCount();
    RawPeer flood;
    ASSERT_TRUE(flood.Connect(mPort));
    ASSERT_TRUE(Until([&] { return mServer->GetWaitingCount() == 1; }));
    // The header announces 32 bits and the four bytes come in a send of their own; together they
    // are the first message that takes the slot, so that the larger limits apply.
    ASSERT_TRUE(flood.Send(nettest::Header(0, 32)));
    ASSERT_TRUE(flood.Send(NetsessionBytes(4, 1)));
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 2; }));
    const NetsessionBytes payload(1u << 20, 0x33);
    // Up to 39 frames of 1 MiB are offered, far above the limit. A failed send means that the host
    // has closed the connection, and the loop ends there.
    for (uint32_t i = 1; i < 40; ++i)
        if (!flood.Send(nettest::Header(i, uint32_t(payload.size() * 8))) || !flood.Send(payload)) break;
    EXPECT_TRUE(flood.WaitClosed());
    // The other client keeps its slot; only the flooding peer goes.
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1; }));
    // The pool need not shrink to its old size: twice the earlier number of chunks or 4096 is
    // accepted, whichever is more.
    EXPECT_LE(NetChunkPool().GetBlockCount(), std::max<size_t>(2 * chunksBefore, 4096));
}

TEST_F(NetSessionTest, SendBudgetFollowsTheAdaptionMethod) {
    SetBandwidthAdaptionMethod(0);
    // With no client there is nothing to send under method 0, while methods 1 and 2 answer their
    // fixed amounts. Once a client is in, method 0 gives 524288.
    EXPECT_EQ(0, mServer->GetSendBudget());
    SetBandwidthAdaptionMethod(1);
    EXPECT_EQ(8000, mServer->GetSendBudget());
    SetBandwidthAdaptionMethod(2);
    EXPECT_EQ(1000000, mServer->GetSendBudget());
    FakeGame a;
    Join(a);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1; }));
    EXPECT_EQ(1000000, mServer->GetSendBudget());
    SetBandwidthAdaptionMethod(0);
    EXPECT_EQ(524288, mServer->GetSendBudget());
    SetBandwidthAdaptionMethod(1);
    // Method 1 takes the bytes still on their way to the client off its 8000, so the budget
    // shrinks while they are unconfirmed.
    EXPECT_EQ(8000 - mServer->GetConnection(0)->GetBytesInFlight(), mServer->GetSendBudget());
}

TEST_F(NetSessionTest, TheClientTellsAboutItsConnection) {
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return client.IsConnected(); }));
    EXPECT_EQ("connected to server at 127.0.0.1:" + std::to_string(mPort), nettest::LastLine());

    // The host goes away: the session ends with the broken-connection notice.
    mServer.reset();
    // The server is gone and Until would use it, so the client is updated by hand.
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return !client.IsConnected();
    }));
    EXPECT_EQ("multiplayer session terminated", nettest::LastLine());
    // The order counts: the session is ended first and the notice opened after it.
    EXPECT_EQ((std::vector<std::string>{"hello", "end session", "notice ID_MULTIPLAYER_CONNECTION_BROKEN"}),
              a.log);
}

TEST_F(NetSessionTest, AClosedSessionEndsQuietlyWhenTheGameEndsItOrANoticeIsOpen) {
    struct Case {
        bool ending, noticeOpen;
        std::vector<std::string> log;
    } cases[] = {{true, false, {"hello"}}, {false, true, {"hello", "end session"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // The new server is built before the old one is released, so for a moment both exist. This
        // works because each asks for port 0, and it is why the port has to be read again.
        mServer = std::make_unique<NetServerSession>(0, &mHost, "127.0.0.1");
        mPort = mServer->GetListeningPort();
        FakeGame a;
        a.ending = c.ending;
        a.noticeOpen = c.noticeOpen;
        // The client is not made through Join, so the game has no session and its hello is logged
        // but never sent. Being connected is enough here; the test needs no slot.
        NetClientSession client("127.0.0.1", mPort, &a);
        ASSERT_TRUE(WaitUntil([&] {
            client.Update();
            mServer->Update();
            return client.IsConnected();
        }));
        mServer.reset();
        ASSERT_TRUE(WaitUntil([&] {
            client.Update();
            return !client.IsConnected();
        }));
        EXPECT_EQ(c.log, a.log);
    }
}

TEST_F(NetSessionTest, AFailedConnectIsReported) {
    FakeGame a;
    NetClientSession client("127.0.0.1", nettest::ClosedPort(), &a);
    // Connecting does not block: the failure comes out in a later Update, so the test keeps
    // updating until the line appears.
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return nettest::LastLine() == "failed connecting to server";
    }));
    EXPECT_FALSE(client.IsConnected());
    // There never was a connection, so no hello is queued, and neither the end of a session nor a
    // notice is asked of the game.
    EXPECT_TRUE(a.log.empty());
}

} // namespace
