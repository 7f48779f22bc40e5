#include "net/netsession.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "net/bitstream.h"
#include "net/huffman.h"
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
    std::unique_ptr<NetBitStream> WriteNoticeEvent(const char* textId) override {
        auto s = std::make_unique<NetBitStream>();
        s->Write32(67);
        s->WriteBytes(textId, uint32_t(std::string(textId).size()));
        return s;
    }
    void OnClientJoined(int slot) override {
        log.push_back("joined " + std::to_string(slot));
        ++connected;
    }
    void OnClientLeft(int slot) override {
        log.push_back("left " + std::to_string(slot));
        --connected;
    }
    void OnClientMessage(int sender, NetBitStream& batch) override {
        log.push_back("client message " + std::to_string(sender));
        received.push_back(StreamBytes(batch));
    }
    void OnHostMessage(NetBitStream& batch) override {
        log.push_back("host message");
        received.push_back(StreamBytes(batch));
    }
    void QueueHelloEvent() override { log.push_back("hello"); }
    bool IsEndingSession() const override { return ending; }
    void EndSession() override { log.push_back("end session"); }
    bool IsNoticeOpen() const override { return noticeOpen; }
    void OpenNotice(const char* textId) override { log.push_back(std::string("notice ") + textId); }

    int sessionType = kServerLobby;
    int connected = 1; // the host's own player
    int maxPlayers = 4;
    bool ending = false;
    bool noticeOpen = false;
    std::vector<std::string> log;
    std::vector<NetsessionBytes> received;
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetHuffmanCoder::Create();
        mMethod = GetBandwidthAdaptionMethod();
        mServer = std::make_unique<NetServerSession>(0, &mHost, "127.0.0.1");
        mPort = mServer->GetListeningPort();
        ASSERT_NE(0, mPort);
    }
    void TearDown() override {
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
    NetClientSession& Join(FakeGame& game) {
        mClients.push_back(std::make_unique<NetClientSession>("127.0.0.1", mPort, &game));
        return *mClients.back();
    }
    // The refusal a raw peer receives: the host's notice record, compressed.
    NetsessionBytes RefusalOf(RawPeer& peer) {
        const NetsessionBytes header = peer.Read(8);
        if (header.size() != 8) return {};
        const uint32_t bits = (uint32_t(header[4]) << 24) | (header[5] << 16) | (header[6] << 8) | header[7];
        const NetsessionBytes payload = peer.Read((bits + 7) / 8);
        NetBitStream packed;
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
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1; }));
    Join(b);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 2; }));
    Join(c);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"joined 0", "joined 1", "joined 2"}), mHost.log);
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
    ASSERT_TRUE(fourth.Connect(mPort));
    ASSERT_TRUE(Until([&] { return fourth.Readable(); }));
    EXPECT_EQ(NoticeBytes("ID_MULTIPLAYER_GAMEFULL"), RefusalOf(fourth));
    EXPECT_TRUE(fourth.WaitClosed());
    EXPECT_EQ(3, mServer->GetClientCount());

    // Client 1 leaves; the next one gets slot 1 (player 2).
    mClients[1].reset();
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 2; }));
    EXPECT_EQ("left 1", mHost.log.back());
    EXPECT_FALSE(mServer->IsSlotOccupied(1));
    EXPECT_FALSE(mServer->GetClientAddress(1, address, port));
    FakeGame d;
    Join(d);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 3; }));
    EXPECT_EQ("joined 1", mHost.log.back());
}

TEST_F(NetSessionTest, AHostOutsideItsLobbyIsBusy) {
    mHost.sessionType = 8;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(mPort));
    ASSERT_TRUE(Until([&] { return peer.Readable(); }));
    EXPECT_EQ(NoticeBytes("ID_MULTIPLAYER_GAMEBUSY"), RefusalOf(peer));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(0, mServer->GetClientCount());
    EXPECT_TRUE(mHost.log.empty());
}

TEST_F(NetSessionTest, HostMessagesAreCompressedAndClientMessagesAreNot) {
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return mServer->GetClientCount() == 1 && client.IsConnected(); }));
    NetBitStream batch;
    batch.Write32(84);
    batch.Write32(300);
    mServer->SendToClient(0, batch);
    mServer->SendToClient(2, batch); // a free slot: nothing
    ASSERT_TRUE(Until([&] { return !a.received.empty(); }));
    EXPECT_EQ(StreamBytes(batch), a.received[0]);

    ASSERT_TRUE(client.Send(batch));
    ASSERT_TRUE(Until([&] { return !mHost.received.empty(); }));
    EXPECT_EQ("client message 1", mHost.log.back());
    EXPECT_EQ(StreamBytes(batch), mHost.received[0]);
}

TEST_F(NetSessionTest, SendBudgetFollowsTheAdaptionMethod) {
    SetBandwidthAdaptionMethod(0);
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
    EXPECT_EQ(8000 - mServer->GetConnection(0)->GetBytesInFlight(), mServer->GetSendBudget());
}

TEST_F(NetSessionTest, TheClientTellsAboutItsConnection) {
    FakeGame a;
    NetClientSession& client = Join(a);
    ASSERT_TRUE(Until([&] { return client.IsConnected(); }));
    EXPECT_EQ("connected to server at 127.0.0.1:" + std::to_string(mPort), nettest::LastLine());

    // The host goes away: the session ends with the broken-connection notice.
    mServer.reset();
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return !client.IsConnected();
    }));
    EXPECT_EQ("multiplayer session terminated", nettest::LastLine());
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
        mServer = std::make_unique<NetServerSession>(0, &mHost, "127.0.0.1");
        mPort = mServer->GetListeningPort();
        FakeGame a;
        a.ending = c.ending;
        a.noticeOpen = c.noticeOpen;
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
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return nettest::LastLine() == "failed connecting to server";
    }));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(a.log.empty());
}

} // namespace
