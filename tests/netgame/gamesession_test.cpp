#include "GUI/menus/CSw3Notice.h"
#include "Game/common/memoryarchive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "net/huffman.h"
#include "net/netsession.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"
#include "support/consolemark.h"
#include "support/net/nettestutil.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using nettest::RawPeer;
using nettest::WaitUntil;
using testsupport::ConsoleMark;

double g_netNow = 1000.0;
double FakeNetTime() {
    return g_netNow;
}

Bytes BytesOf(const EMemoryArchive& a) {
    Bytes b(size_t(a.GetByteCount()));
    if (!b.empty()) a.CopyBytes(b.data());
    return b;
}

Bytes SessionRecordOf(MPEvent* event) {
    EMemoryArchive a;
    WriteMPEvent(std::unique_ptr<MPEvent>(event), a);
    return BytesOf(a);
}

Bytes NoticeOf(const char* textId) {
    return SessionRecordOf(new MPDisconnectionReasonEvent(textId));
}

struct HelloFields {
    std::u16string name = u"Guest";
    std::u16string password;
    std::u16string mod;
    uint32_t checksums[4] = {};
    std::string major = "3", minor = "1", type = "f";
};

MPHelloEvent* HelloEvent(const HelloFields& f) {
    auto* h = new MPHelloEvent;
    h->mPlayerName = f.name;
    h->mPassword = f.password;
    h->mModification = f.mod;
    for (int i = 0; i < 4; ++i) h->mChecksums[i] = f.checksums[i];
    h->mVersionMajor = f.major;
    h->mVersionMinor = f.minor;
    h->mVersionType = f.type;
    return h;
}

Bytes HelloRecord(const HelloFields& f) {
    return SessionRecordOf(HelloEvent(f));
}

// Records written one after the other into one batch.
Bytes RecordsOf(std::vector<MPEvent*> events) {
    EMemoryArchive a;
    for (MPEvent* e : events) WriteMPEvent(std::unique_ptr<MPEvent>(e), a);
    return BytesOf(a);
}

// A client that speaks frames byte by byte.
struct RawClient {
    RawPeer peer;
    uint32_t sequence = 0;

    bool Send(const Bytes& batch) {
        Bytes frame = nettest::Header(sequence++, uint32_t(batch.size() * 8));
        frame.insert(frame.end(), batch.begin(), batch.end());
        return peer.Send(frame);
    }
    // The next frame from the host, decompressed; empty when none came.
    Bytes Receive(int ms = 30000) {
        const Bytes header = peer.Read(8, ms);
        if (header.size() != 8) return {};
        const uint32_t bits =
            uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
        const Bytes payload = peer.Read((bits + 7) / 8, ms);
        NetBitStream packed;
        packed.WritePayload(payload.data(), bits);
        std::unique_ptr<NetBitStream> plain = packed.Decompress();
        if (!plain) return {};
        Bytes out(plain->GetByteCount());
        plain->CopyBytes(out.data());
        return out;
    }
};

class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetHuffmanCoder::Create();
        g_netNow = 1000.0;
        Game::SetNetTimeSource(FakeNetTime);
        CSw3Notice::Instance().Dismiss();
        SetGameSpeed(1.0f);
    }
    void TearDown() override {
        mRaw.clear();
        mClients.clear();
        mHost.reset();
        Game::SetNetTimeSource(nullptr);
        CSw3Notice::Instance().Dismiss();
        NetHuffmanCoder::Destroy();
    }

    // The host running its frames for the seconds, checking its clients at each.
    static void Listen(Game& host, double seconds) {
        for (double t = 0.25; t <= seconds + 1e-9; t += 0.25) {
            g_netNow += 0.25;
            host.CheckClientTimeouts();
        }
    }
    Game& StartHost(const std::u16string& name = u"Host") {
        mHost = std::make_unique<Game>();
        mHost->SetLocalPlayerName(name);
        mHost->StartServerLobby(0, "127.0.0.1");
        mPort = mHost->GetServer()->GetListeningPort();
        EXPECT_NE(0, mPort);
        return *mHost;
    }
    Game& StartClient(const std::u16string& name) {
        mClients.push_back(std::make_unique<Game>());
        Game& c = *mClients.back();
        c.SetLocalPlayerName(name);
        c.StartClientLobby("127.0.0.1", mPort);
        return c;
    }
    // Every peer pumps (and flushes when asked) until the condition holds.
    bool Until(const std::function<bool()>& condition, bool flush = false) {
        return WaitUntil([&] {
            for (Game* g : Games()) {
                g->MakeCurrent();
                g->PumpNetwork();
                if (flush) g->NetworkStep(mSettings);
            }
            return condition();
        });
    }
    std::vector<Game*> Games() {
        std::vector<Game*> all;
        if (mHost) all.push_back(mHost.get());
        for (auto& c : mClients) all.push_back(c.get());
        return all;
    }
    // A raw client whose first batch is the one given; it takes the next free slot.
    RawClient& ConnectRaw(const Bytes& firstBatch) {
        mRaw.push_back(std::make_unique<RawClient>());
        RawClient& r = *mRaw.back();
        EXPECT_TRUE(r.peer.Connect(mPort));
        EXPECT_TRUE(r.Send(firstBatch));
        return r;
    }
    // A raw client in the next free slot by a hello that passed, its player index read
    // from the host.
    RawClient& JoinRaw(int expectedPlayer, std::u16string name = {}) {
        HelloFields hello;
        hello.name = name.empty() ? u"Raw" + std::u16string(1, char16_t(u'0' + expectedPlayer)) : name;
        RawClient& r = ConnectRaw(HelloRecord(hello));
        EXPECT_TRUE(Until([&] { return mHost->GetPlayer(expectedPlayer).HasName(); }));
        EXPECT_EQ(SessionRecordOf(new MPSetClientIdEvent(expectedPlayer)), r.Receive());
        return r;
    }
    // The next frame to the raw client, the host pumped while it waits.
    Bytes Answer(RawClient& r) {
        Until([&] { return r.peer.Readable(); });
        return r.Receive();
    }
    // Sends the batch and pumps the host until it has read it: a ping answer sent behind
    // it sets a ping of its own once the host got that far.
    void Deliver(RawClient& r, const Bytes& batch, int player) {
        ASSERT_TRUE(r.Send(batch));
        const float ping = float(++mMarker);
        ASSERT_TRUE(r.Send(SessionRecordOf(new MPAckPingEvent(g_netNow - ping / 1000.0))));
        ASSERT_TRUE(Until([&] { return std::fabs(mHost->GetPlayerPing(player) - ping) < 0.01f; }));
    }

    std::unique_ptr<Game> mHost;
    std::vector<std::unique_ptr<Game>> mClients;
    std::vector<std::unique_ptr<RawClient>> mRaw;
    SimulationSettings mSettings;
    int mPort = 0;
    int mMarker = 0;
};

TEST_F(GameSessionTest, AClientJoinsTheLobbyAndLearnsItsIndexAndTheOthers) {
    Game& host = StartHost();
    host.SetSessionName(u"Station 4");
    ConsoleMark mark;
    Game& client = StartClient(u"Bob");
    // The client says hello as soon as it is connected, so the host may have its name
    // before the client has read its index.
    ASSERT_TRUE(
        Until([&] { return host.GetPlayer(1).HasName() && client.GetLocalPlayerIndex() == 1; }, true));
    EXPECT_EQ(u"Bob", host.GetPlayer(1).GetName());
    std::string address;
    int clientPort = 0;
    ASSERT_TRUE(host.GetServer()->GetClientAddress(0, address, clientPort));
    EXPECT_TRUE(mark.Has("client[0] from 127.0.0.1:" + std::to_string(clientPort) + " connected"));
    EXPECT_TRUE(mark.Has("connected to server at 127.0.0.1:" + std::to_string(mPort)));
    bool indexSet = false;
    for (const std::string& line : mark.Since())
        indexSet |= line.rfind("Local player index is now set to 1", 0) == 0;
    EXPECT_TRUE(indexSet);
    // The lobby's announcements reach the client.
    ASSERT_TRUE(Until([&] { return client.GetPlayer(0).GetName() == u"Host"; }, true));
    EXPECT_TRUE(client.GetPlayer(1).IsInUse());
    EXPECT_EQ(u"Bob", client.GetPlayer(1).GetName());
    EXPECT_EQ(u"Station 4", client.GetSessionName());
    // The host's pings reach the client once a second. (A slot nobody answers for: the
    // client's late answer to the first ping would overwrite its own player's value.)
    host.SetPlayerPing(3, 42.0f);
    g_netNow += 1.0;
    ASSERT_TRUE(Until([&] { return client.GetPlayerPing(3) == 42.0f; }, true));
}

TEST_F(GameSessionTest, PingsAreAnsweredAndMeasured) {
    Game game;
    game.SetSessionType(session::ClientLobby);
    const uint16_t pings[4] = {1, 2, 3, 4};
    game.OnPingEvent(5.0, pings);
    EXPECT_EQ(3.0f, game.GetPlayerPing(2));
    ASSERT_EQ(1u, game.GetServerQueue().size());
    auto* ack = static_cast<MPAckPingEvent*>(game.GetServerQueue()[0].get());
    EXPECT_EQ(MPAckPingEvent::kType, ack->GetType());
    EXPECT_EQ(5.0, ack->mHostTime);

    game.SetSessionType(session::ServerLobby);
    struct Case {
        double hostTime;
        float ping;
    } cases[] = {
        {g_netNow - 0.25, 250.0f}, {g_netNow, 0.0f}, {std::nan(""), 65535.0f},
        {-1e30, 65535.0f},         {1e30, 65535.0f}, // a time from far ahead reads as the worst ping too
        {g_netNow + 1.0, 65535.0f}};
    for (const Case& c : cases) {
        game.OnAckPingEvent(2, c.hostTime);
        EXPECT_EQ(c.ping, game.GetPlayerPing(2)) << c.hostTime;
    }
}

TEST_F(GameSessionTest, TheJoinCheckRefusesInItsOrder) {
    Game& host = StartHost();
    host.SetSessionPassword(u"Secret");
    host.SetContentChecksum(2, 77);
    host.SetContentFlag(2, true);
    HelloFields good;
    good.password = u"SECRET";
    good.checksums[2] = 77;
    struct Case {
        const char* what;
        HelloFields hello;
        const char* refusal; // null: accepted
    } cases[] = {
        {"version type in another case", good, nullptr},
        {"minor version and modification wrong", good, "ID_MULTIPLAYER_WRONGVERSION"},
        {"modification and password wrong", good, "ID_MULTIPLAYER_WRONGMOD"},
        {"the compared checksum differs", good, "ID_MULTIPLAYER_CONTENTMISMATCH"},
        {"only the other checksums differ", good, nullptr},
        {"password wrong", good, "ID_MULTIPLAYER_WRONGPASSWORD"},
        {"the host's name exactly", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"the host's name in another case", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"the host's name with a blank behind", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"the host's name between blanks, in capitals", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"the game's own sender in front", good, "ID_MULTIPLAYER_INVALID_NAME"},
        {"a thousand characters", good, "ID_MULTIPLAYER_INVALID_NAME"},
        {"sixty-four characters", good, nullptr},
        {"a line break inside", good, "ID_MULTIPLAYER_INVALID_NAME"},
        {"the host's name with an accented letter", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"the host's name with a zero for its o and a soft hyphen", good, "ID_MULTIPLAYER_DUPLICATE_NAME"},
        {"an accented name nobody has, kept as typed", good, nullptr},
        {"nothing but invisible characters", good, "ID_MULTIPLAYER_INVALID_NAME"},
        {"nothing but blanks", good, "ID_MULTIPLAYER_INVALID_NAME"},
        {"no name at all", good, "ID_MULTIPLAYER_INVALID_NAME"},
    };
    cases[0].hello.type = "F";
    cases[1].hello.minor = "2";
    cases[1].hello.mod = u"other";
    cases[2].hello.mod = u"other";
    cases[2].hello.password = u"nope";
    cases[3].hello.checksums[2] = 78;
    cases[4].hello.checksums[0] = 5;
    cases[4].hello.checksums[3] = 6;
    cases[5].hello.password = u"Secre";
    cases[6].hello.name = u"Host";
    cases[7].hello.name = u"HOST";
    cases[8].hello.name = u"Host ";
    cases[9].hello.name = u"  hOST ";
    cases[10].hello.name = u"\u0001Host";
    cases[11].hello.name = std::u16string(1000, u'n');
    cases[12].hello.name = std::u16string(64, u'n');
    cases[13].hello.name = u"Bo\nb";
    cases[14].hello.name = u"H\u00d6ST";
    cases[15].hello.name = u"H0\u00adst";
    cases[16].hello.name = u"Zo\u00eb";
    cases[17].hello.name = u"\u200b\u00ad\ufeff";
    cases[18].hello.name = u"   ";
    cases[19].hello.name = u"";
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleMark mark;
        RawClient& r = ConnectRaw(HelloRecord(c.hello));
        EXPECT_EQ(SessionRecordOf(new MPSetClientIdEvent(1)), Answer(r));
        if (c.refusal) {
            EXPECT_EQ(NoticeOf(c.refusal), Answer(r));
            ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
            EXPECT_TRUE(r.peer.WaitClosed());
            for (const std::string& line : mark.Since())
                EXPECT_TRUE(line.rfind("client[0] disconnected", 0) == 0 ||
                            line.rfind("client[0] from", 0) == 0)
                    << "the refusal prints nothing: " << line;
        } else {
            ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName(); }));
            EXPECT_EQ(c.hello.name, host.GetPlayer(1).GetName());
            r.peer.Close();
            ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
        }
        mRaw.clear();
    }
}

TEST_F(GameSessionTest, ARepeatedHelloChangesNothingAndSendsNothing) {
    Game& host = StartHost();
    RawClient& r = JoinRaw(1, u"Ann");
    HelloFields first;
    first.name = u"Ann";
    host.ClearClientQueue();
    HelloFields again;
    again.name = u"Zed";
    for (int i = 0; i < 100; ++i) Deliver(r, HelloRecord(i % 2 ? again : first), 1);
    EXPECT_EQ(u"Ann", host.GetPlayer(1).GetName());
    EXPECT_TRUE(host.GetClientQueue().empty()) << "no announcement for a repeated hello";
    EXPECT_FALSE(r.peer.Readable());
    EXPECT_TRUE(host.GetPlayer(1).IsInUse());
}

TEST_F(GameSessionTest, AClientRefusedByTheHostEndsItsSessionAndShowsWhy) {
    Game& host = StartHost();
    host.SetSessionPassword(u"pw");
    ConsoleMark mark;
    Game& client = StartClient(u"Bob");
    ASSERT_TRUE(Until([&] { return client.GetSessionType() == 0; }, true));
    EXPECT_TRUE(mark.Has("disconnected because ID_MULTIPLAYER_WRONGPASSWORD"));
    EXPECT_TRUE(CSw3Notice::IsOpenNow());
    EXPECT_EQ("ID_MULTIPLAYER_WRONGPASSWORD", CSw3Notice::GetTextId());
    EXPECT_EQ(nullptr, client.GetClient());
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }, true));
}

TEST_F(GameSessionTest, AFullOrBusyHostRefusesNewcomers) {
    Game& host = StartHost();
    for (int p = 1; p <= 3; ++p) JoinRaw(p);
    RawClient fourth;
    ASSERT_TRUE(fourth.peer.Connect(mPort));
    ASSERT_TRUE(Until([&] { return fourth.peer.Readable(); }));
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_GAMEFULL"), fourth.Receive());
    EXPECT_TRUE(fourth.peer.WaitClosed());

    // The second of three leaves; the next comes in its slot as player 2.
    mRaw[1]->peer.Close();
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(2).IsInUse(); }));
    JoinRaw(2);

    host.SetSessionType(session::Host);
    mRaw.clear();
    ASSERT_TRUE(Until([&] { return host.CountConnectedPlayers() == 1; }));
    RawClient late;
    ASSERT_TRUE(late.peer.Connect(mPort));
    ASSERT_TRUE(Until([&] { return late.peer.Readable(); }));
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_GAMEBUSY"), late.Receive());
}

TEST_F(GameSessionTest, ViolationsAndSilenceCostTheClientItsSlot) {
    Game& host = StartHost();
    const Bytes hostEvent = SessionRecordOf(new MPSyncEvent(5));
    const Bytes paused = SessionRecordOf(new MPNetworkPausedEvent);

    // Two violations are forgiven, the third within 10 s is not.
    RawClient& a = JoinRaw(1, u"A");
    Deliver(a, hostEvent, 1);
    g_netNow += 20.0; // the first one has expired by the third
    Deliver(a, hostEvent, 1);
    Deliver(a, hostEvent, 1);
    EXPECT_FALSE(a.peer.Readable());
    Deliver(a, paused, 1);
    EXPECT_TRUE(host.GetPlayer(1).IsPaused()) << "records of a client in good standing run";
    ASSERT_TRUE(a.Send(hostEvent));
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), Answer(a));
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));

    // A connection takes its slot with its first batch, which must make it a player:
    // before its hello it may only answer pings, and a batch that ends without a hello
    // that passed costs it the slot at once.
    HelloFields hello;
    hello.name = u"B";
    struct Case {
        const char* what;
        std::vector<MPEvent*> first;
        bool joins;
    } cases[] = {
        {"a ping answer alone", {new MPAckPingEvent(g_netNow)}, false},
        {"a ping answer, then the hello", {new MPAckPingEvent(g_netNow), HelloEvent(hello)}, true},
        {"another record before the hello", {new MPNetworkPausedEvent, HelloEvent(hello)}, false},
        {"a host's record before the hello", {new MPSyncEvent(5), HelloEvent(hello)}, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient& b = ConnectRaw(RecordsOf(c.first));
        EXPECT_EQ(SessionRecordOf(new MPSetClientIdEvent(1)), Answer(b));
        if (c.joins) {
            ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName(); }));
            b.peer.Close();
        } else {
            EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), Answer(b));
            EXPECT_FALSE(host.GetPlayer(1).IsPaused());
            EXPECT_TRUE(b.peer.WaitClosed());
        }
        ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
        mRaw.clear();
    }
}

TEST_F(GameSessionTest, SilentClientsAreKeptThroughTheGraceThenDropped) {
    Game& host = StartHost();
    host.SetConnectionTimeout(0.5f); // below the floor of 2 s
    RawClient& r = JoinRaw(1, u"Quiet");
    g_netNow += 59.0;
    host.CheckClientTimeouts();
    EXPECT_EQ(g_netNow, host.GetPlayer(1).GetLastReceiveTime()) << "refreshed within the grace";
    g_netNow += 2.5;
    host.SetSessionType(session::Host);
    host.GetPlayer(1).SetPaused(true);
    host.CheckClientTimeouts();
    EXPECT_EQ(g_netNow, host.GetPlayer(1).GetLastReceiveTime())
        << "a player paused in the match is refreshed";
    host.GetPlayer(1).SetPaused(false);
    host.SetSessionType(session::ServerLobby);
    Listen(host, 1.5);
    EXPECT_FALSE(r.peer.Readable());
    Listen(host, 0.5);
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), r.Receive());
}

// A client's own paused record keeps it from the time-outs only in a match: in the
// lobby three such clients would keep a four-player lobby full for as long as they stay.
TEST_F(GameSessionTest, AClientsPauseInTheLobbyHoldsNoSlot) {
    Game& host = StartHost();
    host.SetConnectionTimeout(0.5f); // the floor of 2 s holds
    const Bytes paused = SessionRecordOf(new MPNetworkPausedEvent);
    std::vector<RawClient*> squatters;
    for (int i = 1; i <= 3; ++i) {
        RawClient& r = JoinRaw(i, u"S" + std::u16string(1, char16_t(u'0' + i)));
        Deliver(r, paused, i);
        ASSERT_TRUE(host.GetPlayer(i).IsPaused());
        squatters.push_back(&r);
    }
    Listen(host, 60.0 + 2.0); // past the grace and the time-out
    ASSERT_TRUE(Until([&] { return host.CountConnectedPlayers() == 1; })) << "the pause held the slots";
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), squatters[size_t(i - 1)]->Receive());
    }
    StartClient(u"Real");
    ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName(); }, true));
    EXPECT_EQ(u"Real", host.GetPlayer(1).GetName());
}

// Unset, the time-out is the network's variable, the longer one while the match's map loads
// (a host loading is silent meanwhile); a setting replaces both, never below 2 s.
TEST_F(GameSessionTest, AClientWhoseHostFallsSilentEndsItsSession) {
    Game& host = StartHost();
    struct Case {
        const char* what;
        int sessionType;
        float setting; // below 0: unset
        double timeout;
    } cases[] = {
        {"in the lobby", session::ClientLobby, -1.0f, 20.0},
        {"while the map loads", session::ClientLoading, -1.0f, 90.0},
        {"a setting below the floor", session::ClientLoading, 0.5f, 2.0},
    };
    char16_t round = u'1';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game& quiet = StartClient(u"Eve" + std::u16string(1, round++));
        ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName(); }, true));
        quiet.MakeCurrent();
        CSw3Notice::Instance().Dismiss();
        quiet.SetSessionType(c.sessionType);
        quiet.SetConnectionTimeout(c.setting);
        g_netNow += 59.0;
        quiet.CheckHostTimeout();
        g_netNow += c.timeout - 0.25;
        quiet.CheckHostTimeout();
        EXPECT_NE(nullptr, quiet.GetClient()) << "silent for less than the time-out after the grace";
        g_netNow += 0.25;
        quiet.CheckHostTimeout();
        EXPECT_EQ(nullptr, quiet.GetClient());
        EXPECT_EQ(0, quiet.GetSessionType());
        EXPECT_TRUE(CSw3Notice::IsOpenNow());
        EXPECT_EQ("ID_MULTIPLAYER_CONNECTION_BROKEN", CSw3Notice::GetTextId());
        ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
    }
}

// A host judges its clients only on the time it listened: a gap of its own (a load, a save,
// frames that do not run on a busy machine) is not their silence. Unset, a client may be
// silent for net_generictimeout, and for net_relaxedtimeout while the match's map loads.
TEST_F(GameSessionTest, AHostKeepsItsClientsThroughItsOwnGapsAndTheirLoads) {
    Game& host = StartHost();
    Listen(host, 60.0); // the grace
    struct Case {
        const char* what;
        int sessionType;
        const char16_t* generic;
        double timeout;
    } cases[] = {
        {"in the lobby", session::ServerLobby, u"20", 20.0},
        {"in the match", session::Host, u"20", 20.0},
        {"another generic time-out", session::Host, u"8", 8.0},
        {"while the clients load the map", session::ServerLoading, u"8", 90.0},
    };
    BLVariable* generic = GetVariableManager()->Find("net_generictimeout");
    ASSERT_NE(nullptr, generic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(generic->SetFromText(BLWString(c.generic)));
        host.SetSessionType(session::ServerLobby);
        RawClient& r = JoinRaw(1, u"Slow");
        host.SetSessionType(c.sessionType);
        // The host itself stops for longer than any time-out, then runs on.
        g_netNow += 200.0;
        host.CheckClientTimeouts();
        ASSERT_TRUE(host.GetPlayer(1).IsInUse()) << "the host's own gap counted";
        EXPECT_EQ(g_netNow, host.GetPlayer(1).GetLastReceiveTime()) << "credited, never ahead of now";
        Listen(host, c.timeout - 0.25);
        EXPECT_FALSE(r.peer.Readable()) << "dropped before the time-out";
        Listen(host, 0.25);
        EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), r.Receive());
        ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
        mRaw.clear();
    }
    // A credited gap does not lift a silence that ran before it (8 s, as the last case).
    host.SetSessionType(session::ServerLobby);
    RawClient& r = JoinRaw(1, u"Slow");
    host.SetSessionType(session::Host);
    host.GetPlayer(1).SetLastReceiveTime(g_netNow - 5.0);
    g_netNow += 5.0;
    host.CheckClientTimeouts();
    Listen(host, 2.75);
    EXPECT_FALSE(r.peer.Readable());
    Listen(host, 0.25);
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_CONNECTION_BROKEN"), r.Receive());
    generic->ResetToDefault();
}

TEST_F(GameSessionTest, StoppingTheServerTellsEveryClient) {
    Game& host = StartHost();
    RawClient& a = JoinRaw(1);
    RawClient& b = JoinRaw(2);
    host.MakeCurrent();
    host.StopServer();
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_SERVERCLOSED"), a.Receive());
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_SERVERCLOSED"), b.Receive());
    EXPECT_EQ(0, host.GetSessionType());
    EXPECT_EQ(nullptr, host.GetServer());
    EXPECT_FALSE(host.GetPlayer(1).IsInUse());
    EXPECT_FALSE(host.GetPlayer(0).IsInUse());
}

// A host back in the main menu runs no network pump: the port is free the moment it stops.
TEST_F(GameSessionTest, AStoppedServerGivesItsPortUpAtOnce) {
    Game& host = StartHost();
    RawClient& a = JoinRaw(1);
    host.MakeCurrent();
    host.StopServer();
    EXPECT_EQ(NoticeOf("ID_MULTIPLAYER_SERVERCLOSED"), a.Receive()) << "the player there is still told";
    const os::SOCKET s = os::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(mPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(os::SOCKET_ERROR, os::connect(s, &to)) << "nobody listens on " << mPort;
    os::closesocket(s);
}

TEST_F(GameSessionTest, EveryClientGetsTheSameFlushInItsOrder) {
    Game& host = StartHost();
    RawClient* raw[3];
    for (int p = 1; p <= 3; ++p) raw[p - 1] = &JoinRaw(p, std::u16string(u"P") + char16_t(u'0' + p));
    host.MakeCurrent();
    host.ClearClientQueue();
    host.SetPlayerPing(2, 12.5f);
    host.SetPlayerPing(3, 12.4f);
    host.FlushServerEvents(); // the first ping is due at once; tick 0 has no sync
    const Bytes first = raw[0]->Receive();
    const uint16_t pings[4] = {0, 0, 13, 12};
    EXPECT_EQ(SessionRecordOf(new MPPingEvent(g_netNow, pings)), first);
    EXPECT_EQ(first, raw[1]->Receive());
    EXPECT_EQ(first, raw[2]->Receive());

    host.QueueEventToClients(new MPLobbyServerNameEvent(u"x"));
    g_netNow += 0.5;
    host.FlushServerEvents(); // no ping within the second
    const Bytes second = raw[0]->Receive();
    EXPECT_EQ(SessionRecordOf(new MPLobbyServerNameEvent(u"x")), second);
    EXPECT_EQ(second, raw[2]->Receive());
}

TEST_F(GameSessionTest, AClientLeavingTheMatchPausesAndStopsItsNetworkSteps) {
    Game& host = StartHost();
    Game& client = StartClient(u"Bob");
    ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName(); }, true));
    client.MakeCurrent();
    client.LeaveMatch();
    EXPECT_TRUE(client.IsLeavingSession());
    EXPECT_TRUE(client.GetServerQueue().empty()) << "sent at once";
    ASSERT_TRUE(Until([&] { return host.GetPlayer(1).IsPaused(); }));
    client.ResumeNetwork();
    EXPECT_FALSE(client.IsLeavingSession());
    ASSERT_EQ(1u, client.GetServerQueue().size());
    EXPECT_EQ(MPNetworkResumedEvent::kType, client.GetServerQueue()[0]->GetType());
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsPaused(); }, true));
}

TEST_F(GameSessionTest, APlayerLeavingIsAnnouncedAndItsRecordFreed) {
    Game& host = StartHost();
    RawClient& r = JoinRaw(1, u"Ann");
    host.ClearClientQueue();
    ConsoleMark mark;
    r.peer.Close();
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse(); }));
    EXPECT_TRUE(mark.Has("client[0] disconnected"));
    ASSERT_EQ(1u, host.GetClientQueue().size());
    auto* left = static_cast<MPOnPlayerDisconnectedEvent*>(host.GetClientQueue()[0].get());
    EXPECT_EQ(MPOnPlayerDisconnectedEvent::kType, left->GetType());
    EXPECT_EQ("ID_MULTIPLAYER_LEAVELOBBY", left->mTextId);
    EXPECT_EQ(1, left->mPlayer);
    EXPECT_FALSE(host.GetPlayer(1).HasName());
}

// During a match a leaving player "has left the game"; once the freeplay has announced
// the match's end the leaving players only leave its lobby.
TEST_F(GameSessionTest, PlayersLeavingAFinishedMatchLeaveItsLobbyNotTheGame) {
    Game& host = StartHost();
    RawClient& ann = JoinRaw(1, u"Ann");
    RawClient& bea = JoinRaw(2, u"Bea");
    host.MakeCurrent();
    EFreeplay freeplay;
    host.SetFreeplay(3, 1);
    host.StartMatch();
    ASSERT_TRUE(IsMatchType(host.GetSessionType()));
    struct Case {
        RawClient* leaving;
        int player;
        bool finished;
        const char* textId;
    } cases[] = {{&ann, 1, false, "ID_MULTIPLAY_LEAVE"}, {&bea, 2, true, "ID_MULTIPLAYER_LEAVELOBBY"}};
    for (const Case& c : cases) {
        if (c.finished) freeplay.FinishMatch(u"ID_FREEPLAY_FINISHED_BY_USER", u"");
        host.MakeCurrent();
        host.ClearClientQueue();
        c.leaving->peer.Close();
        ASSERT_TRUE(Until([&] { return !host.GetPlayer(c.player).IsInUse(); })) << c.textId;
        MPOnPlayerDisconnectedEvent* left = nullptr;
        for (const auto& e : host.GetClientQueue())
            if (e->GetType() == MPOnPlayerDisconnectedEvent::kType)
                left = static_cast<MPOnPlayerDisconnectedEvent*>(e.get());
        ASSERT_NE(left, nullptr) << c.textId;
        EXPECT_EQ(c.textId, left->mTextId);
        EXPECT_EQ(c.player, left->mPlayer);
    }
}

} // namespace

namespace {

// The order turn passes by itself: the host hands it on once the active player's time is up,
// round the players in use, and every screen counts the new turn from its start.
TEST_F(GameSessionTest, TheOrderTurnPassesWhenItsTimeIsUp) {
    Game& host = StartHost();
    Game& ben = StartClient(u"Ben");
    Game& cleo = StartClient(u"Cleo");
    ASSERT_TRUE(Until([&] { return host.GetPlayer(1).HasName() && host.GetPlayer(2).HasName(); }, true));
    host.MakeCurrent();
    EFreeplay freeplay;
    // Every side plays the match's freeplay (one object serves the three here).
    for (Game* g : Games()) g->SetFreeplay(3, 1);
    Game::SetActivePlayerSwitchTime(10.0f);
    host.StartMatch();
    ASSERT_TRUE(
        Until([&] { return IsMatchType(ben.GetSessionType()) && IsMatchType(cleo.GetSessionType()); }, true));
    host.MakeCurrent();
    EXPECT_EQ(10, host.GetActiveTurnSecondsLeft()) << "the host's first turn starts with the match";
    struct Turn {
        float seconds;
        int active;
        int left;
    } turns[] = {
        {9.5f, 0, 1}, {0.5f, 1, 10}, {4.0f, 1, 6}, {6.0f, 2, 10}, {10.0f, 0, 10}, {10.0f, 1, 10},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.active);
        host.MakeCurrent();
        host.UpdateActiveTurn(t.seconds);
        EXPECT_EQ(t.active, host.GetActivePlayerIndex());
        EXPECT_EQ(t.left, host.GetActiveTurnSecondsLeft());
        ASSERT_TRUE(Until([&] { return ben.GetActivePlayerIndex() == t.active; }, true))
            << "Ben was not told";
    }
    EXPECT_EQ(10, ben.GetActiveTurnSecondsLeft()) << "a client counts the told turn from its start";
    // A client's own clock never passes the turn: only the host's does.
    ben.MakeCurrent();
    ben.UpdateActiveTurn(30.0f);
    EXPECT_EQ(0, ben.GetActiveTurnSecondsLeft());
    EXPECT_EQ(1, ben.GetActivePlayerIndex());
    // Alone in the match, the host's turn starts again.
    host.MakeCurrent();
    cleo.MakeCurrent();
    cleo.StopClient();
    ben.MakeCurrent();
    ben.StopClient();
    ASSERT_TRUE(Until([&] { return !host.GetPlayer(1).IsInUse() && !host.GetPlayer(2).IsInUse(); }));
    host.MakeCurrent();
    EXPECT_EQ(0, host.GetActivePlayerIndex()) << "the turn of a player who left passes on";
    host.UpdateActiveTurn(10.0f);
    EXPECT_EQ(0, host.GetActivePlayerIndex());
    EXPECT_EQ(10, host.GetActiveTurnSecondsLeft());
    // Without a turn length there is no turn clock.
    Game::SetActivePlayerSwitchTime(0.0f);
    host.UpdateActiveTurn(100.0f);
    EXPECT_EQ(0, host.GetActivePlayerIndex());
}

} // namespace
