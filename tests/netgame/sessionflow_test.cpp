// The session as players go through it: joining, the lobby, the match start, chat,
// turns and speed, a player leaving, and what a hostile or slow path does to it.
#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/run/MapFile.h"
#include "Game/scene/scenefixture.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/LobbyRoster.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/huffman.h"
#include "net/mpfreeplayevents.h"
#include "net/mpsceneevents.h"
#include "net/netsession.h"
#include "net/transport.h"
#include "re_dodeziz/stringtable.h"
#include "support/consolemark.h"
#include "support/net/evilpeer.h"
#include "support/net/impairmentproxy.h"
#include "support/net/peerworld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Bytes;
using nettest::EvilPeer;
using nettest::PeerWorld;
using nettest::RecordBytes;
using testsupport::ConsoleMark;

double g_flowNow = 1000.0;
double FlowFakeTime() {
    return g_flowNow;
}

std::vector<std::u16string> ChatOf(const std::deque<SW3Interface::ChatLine>& lines) {
    std::vector<std::u16string> out;
    for (const auto& l : lines) out.push_back(l.sender + u": " + l.text);
    return out;
}

MPHelloEvent* Hello(const std::u16string& name) {
    auto* h = new MPHelloEvent;
    h->mPlayerName = name;
    h->mVersionMajor = std::to_string(GetVersionMajor());
    h->mVersionMinor = std::to_string(GetVersionMinor());
    h->mVersionType = GetVersionType();
    return h;
}

int CountLines(const ConsoleMark& mark, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : mark.Since()) n += line.rfind(prefix, 0) == 0;
    return n;
}

// An empty town below the mod's maps, from the scene as it stands.
void WriteEmptyTown(const scenetest::TempMod& mod, const std::string& name) {
    std::filesystem::create_directories(mod.Path("Maps"));
    BLFile* out =
        BLFileSystem::Open(BLWString(mod.Path("Maps/" + name).string().c_str()), BLFM_WRITE, true, 0);
    ASSERT_TRUE(WriteMapFile(out, *GetScene()));
    BLFileSystem::Close(&out);
    os::InvalidatePathCache();
}

class SessionFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetHuffmanCoder::Create();
        g_flowNow = 1000.0;
        Game::SetNetTimeSource(FlowFakeTime);
        CSw3Notice::Instance().Dismiss();
        SW3Interface::ClearChatLines();
        SetGameSpeed(1.0f);
    }
    void TearDown() override {
        mEvil.clear();
        mWorld.reset();
        Game::SetNetTimeSource(nullptr);
        CSw3Notice::Instance().Dismiss();
        SW3Interface::ClearChatLines();
        NetHuffmanCoder::Destroy();
        SetGameSpeed(1.0f);
    }

    PeerWorld& World() {
        if (!mWorld) mWorld = std::make_unique<PeerWorld>();
        return *mWorld;
    }
    // An evil peer in the next slot, named by a hello that passed.
    EvilPeer& JoinEvil(int player, const std::u16string& name) {
        mEvil.push_back(std::make_unique<EvilPeer>());
        EvilPeer& e = *mEvil.back();
        EXPECT_TRUE(e.Connect(World().Port()));
        Game& host = World().Host();
        // The hello is what takes the slot.
        EXPECT_TRUE(e.SendFrame(RecordBytes(Hello(name))));
        EXPECT_TRUE(World().Until([&] { return host.GetPlayer(player).HasName(); }));
        EXPECT_EQ(RecordBytes(new MPSetClientIdEvent(player)), e.Receive());
        return e;
    }
    // Sends the batch, then a ping answer carrying a marker, and steps until the host has
    // read the marker (so everything before it has run).
    void Deliver(EvilPeer& e, const Bytes& batch, int player) {
        ASSERT_TRUE(e.SendFrame(batch));
        const float ping = float(++mMarker);
        ASSERT_TRUE(e.SendFrame(RecordBytes(new MPAckPingEvent(g_flowNow - ping / 1000.0))));
        Game& host = World().Host();
        ASSERT_TRUE(World().Until([&] { return std::fabs(host.GetPlayerPing(player) - ping) < 0.01f; }));
    }
    std::vector<std::u16string> HostChat() {
        std::vector<std::u16string> out;
        for (const auto& l : SW3Interface::GetChatLines())
            if (l.game == &World().Host()) out.push_back(l.sender + u"|" + l.text);
        return out;
    }

    std::unique_ptr<PeerWorld> mWorld;
    std::vector<std::unique_ptr<EvilPeer>> mEvil;
    int mMarker = 0;
};

TEST_F(SessionFlowTest, TheHelloIsTheClientsFirstFrameAndTravelsUncompressed) {
    nettest::RawListener host;
    Game client;
    client.MakeCurrent();
    client.SetLocalPlayerName(u"A");
    client.StartClientLobby("127.0.0.1", host.Port());
    nettest::RawPeer peer = host.Accept();
    ASSERT_GE(peer.Fd(), 0);
    SimulationSettings settings;
    ASSERT_TRUE(nettest::WaitUntil([&] {
        client.PumpNetwork();
        client.NetworkStep(settings);
        return peer.Readable();
    }));
    const Bytes header = peer.Read(8);
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x88}), header);
    Bytes expected = {0x42, 0, 0, 0, 0x01, 0, 0, 0, 0x41, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), 16, 0x00);
    for (char c : {'3', '1', 'f'}) {
        const Bytes text = {0x01, 0, 0, 0, uint8_t(c)};
        expected.insert(expected.end(), text.begin(), text.end());
    }
    ASSERT_EQ(49u, expected.size());
    EXPECT_EQ(expected, peer.Read(49));
    client.EndSession();
}

TEST_F(SessionFlowTest, LinesAPeersRecordsPrintAreLimitedPerPeerAndMinute) {
    World().StartHost(u"Host");
    EvilPeer& a = JoinEvil(1, u"A");
    EvilPeer& b = JoinEvil(2, u"B");
    ConsoleMark mark;
    std::vector<MPEvent*> flood;
    for (int i = 0; i < 25; ++i) flood.push_back(new MPDummyEvent2(7));
    Deliver(a, RecordBytes(flood), 1);
    EXPECT_EQ(20, CountLines(mark, "DUMMY EVENT received!  mTime = 7, local time = "));
    EXPECT_TRUE(mark.Has("DUMMY EVENT received!  mTime = 7, local time = 0"));
    // The other peer has its own allowance.
    Deliver(b, RecordBytes(new MPDummyEvent2(8)), 2);
    EXPECT_EQ(1, CountLines(mark, "DUMMY EVENT received!  mTime = 8"));
    g_flowNow += 59.0;
    Deliver(a, RecordBytes(new MPDummyEvent2(9)), 1);
    EXPECT_EQ(0, CountLines(mark, "DUMMY EVENT received!  mTime = 9"));
    g_flowNow += 1.0;
    Deliver(a, RecordBytes(new MPDummyEvent2(9)), 1);
    EXPECT_EQ(1, CountLines(mark, "DUMMY EVENT received!  mTime = 9"));
}

TEST_F(SessionFlowTest, ALeavingPlayerIsNamedToEveryoneAndHisUnitsPassToTheNext) {
    GetStringTable()->Add(u"ID_MULTIPLAY_LEAVE", u"%s has left the game");
    GetStringTable()->Add(u"ID_MULTIPLAYER_LEAVELOBBY", u"%s has left the lobby");
    // Bob's machine has its world of its own, which his leaving empties.
    scenetest::ScopedScene bobScene;
    scenetest::ScopedScene hostScene;
    Game& host = World().StartHost(u"Host", hostScene.get());
    // Slots go in the order the hellos arrive: Bob's first.
    Game& bob = World().AddClient(u"Bob", bobScene.get());
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).HasName(); }));
    Game& cy = World().AddClient(u"Cy");
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).HasName() && host.GetPlayer(2).HasName(); }));
    ASSERT_TRUE(World().Until([&] { return cy.GetPlayer(1).GetName() == u"Bob"; }));
    host.SetSessionType(session::Host);
    cy.SetSessionType(session::Client);
    host.SetActivePlayer(1);
    // Units of Bob, of Cy and of the host.
    std::vector<EGenericObject*> units;
    for (int owner : {1, 1, 2, 0}) {
        auto* unit = static_cast<EGenericObject*>(hostScene->AddActor(new EPerson(), false));
        unit->mOwnerPlayer = owner;
        units.push_back(unit);
    }
    World().With(bob, [&] { bob.EndSession(); }); // Bob's game closes its session
    ASSERT_TRUE(World().Until([&] { return !host.GetPlayer(1).IsInUse(); }));
    EXPECT_EQ(
        std::vector<std::u16string>{std::u16string(SW3Interface::kSystemSender) + u"|Bob has left the game"},
        HostChat());
    EXPECT_EQ(2, units[0]->mOwnerPlayer) << "to the next player in use after him";
    EXPECT_EQ(2, units[1]->mOwnerPlayer);
    EXPECT_EQ(2, units[2]->mOwnerPlayer);
    EXPECT_EQ(0, units[3]->mOwnerPlayer);
    EXPECT_EQ(2, host.GetActivePlayerIndex()) << "and the turn he had";
    // Cy sees the same line and frees Bob's record.
    ASSERT_TRUE(World().Until([&] { return !cy.GetPlayer(1).IsInUse(); }));
    bool shown = false;
    for (const auto& l : SW3Interface::GetChatLines())
        shown |=
            l.game == &cy && l.text == u"Bob has left the game" && l.sender == SW3Interface::kSystemSender;
    EXPECT_TRUE(shown);
    mWorld.reset(); // before the host's scene goes
}

TEST_F(SessionFlowTest, TheLobbyLoadsTheMatchAndStartsItWithEveryStringTableAfresh) {
    // The town of the match: an empty one, which every peer loads into the one scene.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    WriteEmptyTown(mod, "flowtown.q4m");
    Game& host = World().StartHost(u"Host");
    host.SetSessionName(u"Station 4");
    // Slots go in the order the hellos arrive: Bob's first.
    Game& bob = World().AddClient(u"Bob");
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).HasName(); }));
    Game& cy = World().AddClient(u"Cy");
    // Every hello that passes announces all four entries, so each learns the other.
    ASSERT_TRUE(World().Until([&] {
        return cy.GetPlayer(1).GetName() == u"Bob" && bob.GetPlayer(2).GetName() == u"Cy" &&
               cy.GetLobbyRoster().GetOwnEntry() >= 0 && bob.GetLobbyRoster().GetOwnEntry() >= 0;
    }));
    EXPECT_EQ(1, bob.GetLobbyRoster().GetOwnEntry());
    EXPECT_EQ(2, cy.GetLobbyRoster().GetOwnEntry());
    // Ready marks travel to the host and back to everyone.
    World().With(cy, [&] { cy.QueueEventToServer(new MPLobbyReadyStateEvent(true)); });
    ASSERT_TRUE(World().Until([&] { return bob.GetLobbyRoster().IsReady(2); }));
    EXPECT_TRUE(host.GetLobbyRoster().IsReady(2));
    EXPECT_FALSE(host.GetLobbyRoster().IsReady(1));

    // A text the lobby sent in full; after the load order both tables start empty.
    World().Strings(host).AddString("before the match");
    World().Strings(bob).AddString("before the match");
    World().With(host, [&] { host.StartLobbyMatch(4, u"flowtown.q4m"); });
    EXPECT_EQ(session::ServerLoading, host.GetSessionType());
    EXPECT_FALSE(host.GetLobbyRoster().IsOpen());
    World().Step(); // the host's flush writes the load order
    EXPECT_EQ(0, World().Strings(host).GetCount()) << "the host empties its table right after writing it";
    ASSERT_TRUE(
        World().Until([&] { return host.GetPlayer(1).IsMapLoaded() && host.GetPlayer(2).IsMapLoaded(); }));
    EXPECT_EQ(session::ClientLoading, bob.GetSessionType());
    EXPECT_EQ(3, bob.GetMatchPlayerCount());
    EXPECT_FALSE(bob.GetLobbyRoster().IsOpen());
    EXPECT_NE(nullptr, bob.GetClient()) << "loading the map keeps the session";
    // The host's Start waits for its own map as well.
    EXPECT_TRUE(host.GetPlayer(0).IsConnected() && host.GetPlayer(1).IsConnected() &&
                host.GetPlayer(2).IsConnected());
    EXPECT_TRUE(host.GetPlayer(0).IsMapLoaded());
    EXPECT_TRUE(host.AreAllPlayersReady());
    host.GetPlayer(0).SetMapLoaded(false);
    EXPECT_FALSE(host.AreAllPlayersReady());
    host.GetPlayer(0).SetMapLoaded(true);

    World().With(host, [&] { host.StartMatch(); });
    EXPECT_EQ(session::Host, host.GetSessionType());
    EXPECT_EQ(0, host.GetActivePlayerIndex());
    ASSERT_TRUE(World().Until(
        [&] { return bob.GetSessionType() == session::Client && cy.GetSessionType() == session::Client; }));
    EXPECT_FALSE(CSw3LoadingPage::IsMatchLoadingShown());
    EXPECT_EQ(0, World().Strings(bob).GetCount()) << "the client emptied its table on the load order";

    // Each side counts its own texts: a text sent twice travels in full once, then by its
    // index, and reads right on every client, whose table holds it once.
    SW3Interface::ClearTickerMessages();
    for (size_t round = 1; round <= 2; ++round) {
        World().With(host, [&] {
            host.QueueEventToClients(new MPShowFreeplayEventFailedEvent(BLString("ID_PUMP_FAILED")));
            host.QueueEventToClients(new MPShowFreeplayEventFailedEvent(BLString("ID_LADDER_FAILED")));
        });
        ASSERT_TRUE(World().Until([&] { return SW3Interface::GetTickerMessages().size() == 4 * round; }));
    }
    for (const auto& m : SW3Interface::GetTickerMessages())
        EXPECT_TRUE(m.text.find(u"_FAILED") != std::u16string::npos) << "a text read from a wrong index";
    for (Game* peer : {&host, &bob, &cy}) {
        ESerialStringTable& table = World().Strings(*peer);
        ASSERT_EQ(2, table.GetCount());
        EXPECT_STREQ("ID_PUMP_FAILED", table.GetText(0));
        EXPECT_STREQ("ID_LADDER_FAILED", table.GetText(1));
    }
}

TEST_F(SessionFlowTest, TheTownsOwnObjectsTakePartInTheMatchOnEverySide) {
    // A town with a gate of its own (a named object, which a match watches): once loaded
    // for a match, the host watches it for changes to send, and every side keeps the copy
    // of it that it compares with what it sends or receives.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    std::filesystem::create_directories(mod.Path("Prototypes/Objects/Misc"));
    mod.Write("Prototypes/Objects/Misc/gate.q4p", "<Prototype Name=\"gate\"></Prototype>");
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    EPrototype* gate =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/gate.q4p"));
    ASSERT_NE(nullptr, gate);
    scene->AddObjectFromPrototype(gate, -1)->SetName(BLWString(u"northgate"));
    WriteEmptyTown(mod, "gatedtown.q4m");
    scene->Clear();
    Game& host = World().StartHost(u"Host");
    World().AddClient(u"Bob");
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).HasName(); }));
    World().With(host, [&] { host.StartLobbyMatch(4, u"gatedtown.q4m"); });
    auto townGate = [&]() -> Actor* {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            if (n->GetValue()->GetName() == BLWString(u"northgate")) return n->GetValue();
        return nullptr;
    };
    Actor* hosts = townGate();
    ASSERT_NE(nullptr, hosts) << "the host's town";
    EXPECT_TRUE(scene->IsInSyncList(hosts)) << "the host sends its changes";
    EXPECT_NE(nullptr, hosts->mNetCopy);
    // The client loads the same town into the one scene of this process.
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).IsMapLoaded(); }));
    Actor* clients = townGate();
    ASSERT_NE(nullptr, clients) << "the client's town";
    EXPECT_NE(nullptr, clients->mNetCopy) << "the client keeps what it receives";
    EXPECT_FALSE(scene->IsInSyncList(clients)) << "a client sends nothing";
    mWorld.reset();
    EPrototypeManager::DestroyInstance();
}

TEST_F(SessionFlowTest, ChatGoesThroughTheHostCutAndLimited) {
    Game& host = World().StartHost(u"Host");
    Game& bob = World().AddClient(u"Bob");
    ASSERT_TRUE(World().Until([&] { return bob.GetPlayer(0).GetName() == u"Host"; }));
    World().With(bob, [&] { SW3Interface::SendChatLine(u"Bob", u"hello"); });
    EXPECT_TRUE(SW3Interface::GetChatLines().empty()) << "a client shows nothing of its own";
    ASSERT_TRUE(World().Until([&] { return SW3Interface::GetChatLines().size() == 2; }));
    EXPECT_EQ((std::vector<std::u16string>{u"Bob: hello", u"Bob: hello"}),
              ChatOf(SW3Interface::GetChatLines()));
    EXPECT_EQ(&host, SW3Interface::GetChatLines()[0].game);
    EXPECT_EQ(&bob, SW3Interface::GetChatLines()[1].game);

    // A hostile client: a long line with control characters, and a flood.
    SW3Interface::ClearChatLines();
    EvilPeer& e = JoinEvil(2, u"Eve");
    std::u16string longLine(100000, u'x');
    longLine[0] = u'\u0001';
    longLine[1] = u'\n';
    std::vector<MPEvent*> flood{new MPReportChatEvent(longLine)};
    for (int i = 0; i < 39; ++i) flood.push_back(new MPReportChatEvent(std::u16string(300, u'y')));
    Deliver(e, RecordBytes(flood), 2);
    const std::vector<std::u16string> shown = HostChat();
    ASSERT_EQ(5u, shown.size()) << "five lines a second";
    EXPECT_EQ(u"Eve|  " + std::u16string(254, u'x'), shown[0]);
    g_flowNow += 1.0;
    Deliver(e, RecordBytes(new MPReportChatEvent(u"again")), 2);
    EXPECT_EQ(u"Eve|again", HostChat().back());
}

TEST_F(SessionFlowTest, TurnsPassOnlyFromTheActivePlayerAndSpeedReachesTheClients) {
    Game& host = World().StartHost(u"Host");
    Game& bob = World().AddClient(u"Bob");
    ASSERT_TRUE(World().Until([&] { return host.GetPlayer(1).HasName(); }));
    EvilPeer& e = JoinEvil(2, u"Eve");
    host.SetSessionType(session::Host);
    bob.SetSessionType(session::ReportingClient);
    World().With(host, [&] { host.SetActivePlayer(1); });
    ASSERT_TRUE(World().Until([&] { return bob.GetActivePlayerIndex() == 1; }));
    // Eve is not active: her pass changes nothing.
    Deliver(e, RecordBytes(new MPNextActivePlayerEvent), 2);
    EXPECT_EQ(1, host.GetActivePlayerIndex());
    World().With(bob, [&] { bob.PassTurn(); });
    EXPECT_EQ(-1, bob.GetActivePlayerIndex());
    ASSERT_TRUE(
        World().Until([&] { return host.GetActivePlayerIndex() == 2 && bob.GetActivePlayerIndex() == 2; }));

    // The host's speed: a pause below 0.01, then running again at 2.
    World().With(host, [&] { SetGameSpeed(0.001f); });
    ASSERT_TRUE(World().Until([&] { return bob.IsPaused(); }));
    World().With(host, [&] { SetGameSpeed(2.0f); });
    ASSERT_TRUE(World().Until([&] { return !bob.IsPaused(); }));
    EXPECT_EQ(2.0f, GetGameSpeed());
}

TEST_F(SessionFlowTest, AClientThroughASlowChoppyPathJoinsAndIsDroppedWhenItStalls) {
    Game& host = World().StartHost(u"Host");
    nettest::ImpairmentProxy proxy(World().Port(), {20, 1, 7, 5});
    Game& far = World().AddClient(u"Far", nullptr, proxy.Port());
    ASSERT_TRUE(
        World().Until([&] { return host.GetPlayer(1).HasName() && far.GetPlayer(0).GetName() == u"Host"; }));
    const Bytes up = proxy.Captured(nettest::ImpairmentProxy::kToHost);
    ASSERT_GE(up.size(), 8u);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0x01}), Bytes(up.begin(), up.begin() + 7)) << "the hello first";

    // After the grace, a path that stalls longer than the time-out costs the slot.
    g_flowNow += 59.5;
    World().Step();
    g_flowNow += 1.0;
    World().Step();
    EXPECT_TRUE(host.GetPlayer(1).IsInUse()) << "heard within the time-out";
    // The peers run their frames while the path stalls: within the time-out (20 s unset)
    // the player is kept, past it given up.
    const auto run = [&](double seconds) {
        for (double t = 0.25; t <= seconds + 1e-9; t += 0.25) {
            g_flowNow += 0.25;
            World().Step();
        }
    };
    proxy.SetStalled(true);
    run(17.0);
    EXPECT_TRUE(host.GetPlayer(1).IsInUse()) << "given up within the time-out";
    EXPECT_NE(nullptr, far.GetClient());
    run(5.0);
    ASSERT_TRUE(World().Until([&] { return !host.GetPlayer(1).IsInUse(); }));
    proxy.SetStalled(false);
    ASSERT_TRUE(World().Until([&] { return far.GetClient() == nullptr; }));
    // Whichever side gave up first, the far player is told why.
    EXPECT_EQ("ID_MULTIPLAYER_CONNECTION_BROKEN", CSw3Notice::GetTextId());
}

TEST_F(SessionFlowTest, AFullLobbyRefusesAStormOfConnectionsAndKeepsItsPlayers) {
    Game& host = World().StartHost(u"Host");
    for (int p = 1; p <= 3; ++p) JoinEvil(p, std::u16string(u"P") + char16_t(u'0' + p));
    const NetTransportPoolCounts before = GetNetTransportPoolCounts();
    for (int i = 0; i < 500; ++i) {
        EvilPeer storm;
        ASSERT_TRUE(storm.Connect(World().Port())) << i;
        if (i % 2) storm.Reset(); // half of them leave with a reset
    }
    // Connections are taken in their order: once the last one has its answer, every one
    // before it had its turn.
    EvilPeer last;
    ASSERT_TRUE(last.Connect(World().Port()));
    ASSERT_TRUE(World().Until([&] { return last.Readable(); }));
    EXPECT_EQ(RecordBytes(new MPDisconnectionReasonEvent("ID_MULTIPLAYER_GAMEFULL")), last.Receive());
    last.Close();
    ASSERT_TRUE(World().Until([&] { return host.GetServer()->GetConnectionCount() == 3; }));
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(host.GetPlayer(p).HasName()) << p;
    // The pools hold at most what one update's accepts take in beside the players (a busy
    // machine lets a whole budget of the storm wait for one update), never the storm: 500
    // connections held at once would double them past this.
    const NetTransportPoolCounts after = GetNetTransportPoolCounts();
    const size_t burst = NetTcpServer::kAcceptsPerUpdate;
    EXPECT_LE(after.apc, 2 * (before.apc + burst));
    EXPECT_LE(after.sendRecords, 2 * (before.sendRecords + burst));
    EXPECT_LE(after.entries, 2 * (before.entries + burst));
    EXPECT_LE(after.chunks, std::max<size_t>(2 * before.chunks, 1) + burst);
}

TEST_F(SessionFlowTest, TheLoadOrderStartsTheStringTableAfreshOnBothSides) {
    // The host: records written after the load order count their texts from 0.
    ESerialStringTable* table = ESerialStringTable::Get();
    table->Reset();
    table->AddString("lobby text");
    MPEventQueue queue;
    QueueMPEvent(queue, new MPVehicleOrderedEvent(u"RTW", 1));
    QueueMPEvent(queue, new MPLoadMapEvent(4, 2, u"map"));
    QueueMPEvent(queue, new MPVehicleOrderedEvent(u"LF", 2));
    EMemoryArchive batch;
    WriteMPEventBatch(queue, batch);
    ASSERT_EQ(1, table->GetCount()) << "only the text written after the load order";
    EXPECT_STREQ("LF", table->GetText(0));

    // A client that runs the load order reads the texts after it from an empty table.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    WriteEmptyTown(mod, "map.q4m");
    Game client;
    client.MakeCurrent();
    client.SetSessionType(session::ClientLobby);
    table->Reset();
    table->AddString("something the client saw before");
    batch.GetStream()->SetReadPosition(0);
    const MPBatchResult r = ReadMPEventBatch(batch, -1);
    EXPECT_EQ(3, r.executed);
    EXPECT_FALSE(r.IsViolation());
    ASSERT_EQ(1, table->GetCount()) << "the text after the load order read into an empty table";
    EXPECT_STREQ("LF", table->GetText(0));
    EXPECT_EQ(session::ClientLoading, client.GetSessionType());
    ASSERT_EQ(1u, client.GetServerQueue().size());
    EXPECT_EQ(MPMapLoadedEvent::kType, client.GetServerQueue()[0]->GetType());
    client.EndSession();
}

TEST_F(SessionFlowTest, AGuestWhoseTownDoesNotLoadLeavesTheMatchAndSaysWhy) {
    // No town of that name here: neither side can load it.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game& host = World().StartHost(u"Host");
    Game& bob = World().AddClient(u"Bob");
    ASSERT_TRUE(World().Until(
        [&] { return host.GetPlayer(1).HasName() && bob.GetLobbyRoster().GetOwnEntry() == 1; }));
    World().With(host, [&] { host.StartLobbyMatch(4, u"nowhere.q4m"); });
    // The guest does not claim the town: it leaves, and the host sees its slot go.
    ASSERT_TRUE(World().Until([&] { return !host.GetPlayer(1).IsInUse(); }));
    EXPECT_FALSE(host.GetPlayer(1).IsMapLoaded());
    EXPECT_EQ(0, bob.GetSessionType());
    EXPECT_EQ(nullptr, bob.GetClient());
    EXPECT_EQ("ID_MULTIPLAYER_MAPNOTLOADED", CSw3Notice::GetTextId());
}

TEST_F(SessionFlowTest, AClientAsksTheHostToRunItsCommandsAndRunsNothingItself) {
    scenetest::ScopedScene scene;
    Game client;
    client.MakeCurrent();
    client.SetSessionType(session::Client);
    client.SetLocalPlayerIndex(2);
    ECommandManager::CreateInstance();
    struct Command : ECommand {
        Command() : ECommand("TestGo") { Init(); }
        bool AcceptsTarget(GameObject& unit, EActorRef&, int) override {
            return std::find(available.begin(), available.end(), unit.GetID()) != available.end();
        }
        void OnExecute(GameObject&, EActorRef&, int) override { ++ran; }
        void ExecuteAtPoint(EGenericObject*, const VisVector_cl&) override { ++ran; }
        std::vector<int32_t> available;
        int ran = 0;
    };
    auto* command = new Command;
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        auto* unit = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        unit->mOwnerPlayer = 2;
        unit->mIsSquadUnit = true;
        unit->AssignCommand("TestGo", true);
        unit->SetCommandsEnabled(true);
        if (scene->SelectForPlayer(2, unit, false)) ids.push_back(unit->mID);
    }
    ASSERT_EQ(4u, ids.size());
    command->available = {ids[1], ids[3]};
    client.ExecuteCommandOnTarget(command, nullptr, 5);
    EXPECT_EQ(0, command->ran);
    const auto& queue = client.GetServerQueue();
    ASSERT_EQ(3u, queue.size()) << "the selection, then one command per unit that accepts the target";
    ASSERT_EQ(MPSelectionChangedEvent::kType, queue[0]->GetType());
    EXPECT_EQ(ids, static_cast<MPSelectionChangedEvent&>(*queue[0]).mIDs);
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_EQ(MPCommandEvent::kType, queue[i]->GetType());
        const auto& c = static_cast<MPCommandEvent&>(*queue[i]);
        EXPECT_EQ("TestGo", c.mCommand);
        EXPECT_EQ(-1, c.mTarget);
        EXPECT_EQ(5, c.mParameter);
    }
    ECommandManager::DestroyInstance();
}

TEST_F(SessionFlowTest, SpeedFromTheHostPausesAndResumesExceptOnTheLoadedClientType) {
    Game client;
    client.MakeCurrent();
    struct Case {
        int type;
        float speed;
        bool pausedBefore;
        bool pausedAfter;
        float gameSpeed;
    } cases[] = {
        {session::Client, 0.001f, false, true, 0.001f},
        {session::Client, 2.0f, true, false, 2.0f},
        {session::ClientLoaded, 0.001f, false, false, 1.0f},
        {session::Client, std::nanf(""), false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SetGameSpeed(1.0f);
        client.SetSessionType(session::Client);
        if (c.pausedBefore) client.Pause();
        if (!c.pausedBefore && client.IsPaused()) client.Resume();
        SetGameSpeed(c.pausedBefore ? 0.001f : 1.0f);
        client.SetSessionType(c.type);
        MPChangeSpeedEvent(c.speed).Execute();
        EXPECT_EQ(c.pausedAfter, client.IsPaused()) << c.type << " " << c.speed;
        EXPECT_FLOAT_EQ(c.gameSpeed, GetGameSpeed()) << c.type << " " << c.speed;
    }
}

} // namespace
