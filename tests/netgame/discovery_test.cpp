// Finding games: a hosting lobby answering searches on 127.0.0.1, the master server's
// listing with its direct queries, the guards against hostile datagrams, the master-
// server connection with its advertisements, and the public game's heartbeat.
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/LobbyRoster.h"
#include "net/game/gamefinder.h"
#include "net/game/masterserverclient.h"
#include "net/huffman.h"
#include "net/keyvalues.h"
#include "net/netsession.h"
#include "platform/os/random.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"
#include "support/net/fakeservices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Datagram;
using nettest::DatagramText;
using nettest::RawUdp;
using nettest::WaitUntil;
using testsupport::ConsoleMark;

// The clock of the network code in these tests. It moves when a test adds to it, not while a test
// waits, so answer limits, retry times, heartbeats and pings can be checked to exact values.
double g_discoveryNow = 1000.0;
double DiscoveryTime() {
    return g_discoveryNow;
}

// Stands in for the game's screen and records what is shown. It reports no open notice at all
// times, so a notice that appears just once in a test was held back by the sender and not by the
// display.
class DiscoveryDisplay : public EGameDisplay {
public:
    void AddMatchmakingGame(const MatchmakingGame& game) override { games.push_back(game); }
    bool IsNoticeOpen() override { return false; }
    void ShowNotice(const char* textId) override { notices.push_back(textId); }
    std::vector<MatchmakingGame> games;
    std::vector<std::string> notices;
};

uint32_t DiscLoopbackHost(int n) {
    return (127u << 24) | uint32_t(n);
}
std::string DiscLoopbackText(int n) {
    return "127." + std::to_string((n >> 16) & 255) + "." + std::to_string((n >> 8) & 255) + "." +
           std::to_string(n & 255);
}

NetKeyValues DiscRecordOf(const std::vector<uint8_t>& datagram) {
    NetKeyValues r;
    r.Parse(DatagramText(datagram));
    return r;
}

// The result of Get is dropped, so this cannot tell a missing key from one that is there. A test
// that needs the difference calls Get itself, as the check for "mod" does.
std::string DiscValue(const NetKeyValues& r, const char* key) {
    std::string v;
    r.Get(key, v);
    return v;
}

// Shared setting for a hosting and a searching Game in one process. The clock, the display, the
// console variables and the socket hooks belong to the whole program, so whatever SetUp or a test
// changes there must be put back in TearDown.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The coder is created before any Game and destroyed last in TearDown, after both games
        // are gone.
        NetHuffmanCoder::Create();
        os::SetLoopbackOnly(true);
        os::GetSocketTestHooks().broadcastRewrite = htonl(INADDR_LOOPBACK);
        g_discoveryNow = 1000.0;
        Game::SetNetTimeSource(DiscoveryTime);
        mPrevious = GetGameDisplay();
        SetGameDisplay(&display);
        hostPort = RawUdp().Port();
        searchPort = RawUdp().Port();
        // Tests that need a master server set its address themselves, before they start the
        // searcher or the host.
        master_server_addr.SetString("");
    }
    void TearDown() override {
        // The games go first, while the display, the clock and the coder they may use are still in
        // place.
        searcher.reset();
        host.reset();
        SetGameDisplay(mPrevious);
        Game::SetNetTimeSource(nullptr);
        master_server_addr.SetString("");
        // StartHost, StartSearcher and single tests overwrite these ports with ones picked at run
        // time, so they are set to fixed values for whatever runs next.
        match_making_port.SetInt(12345);
        master_server_port.SetInt(54322);
        os::GetSocketTestHooks().broadcastRewrite = 0;
        os::SetLoopbackOnly(false);
        NetHuffmanCoder::Destroy();
    }
    // A hosting lobby whose finder listens on hostPort, its screen open.
    Game& StartHost() {
        host = std::make_unique<Game>();
        host->MakeCurrent();
        host->SetLocalPlayerName(u"Anna");
        host->StartServerLobby(0, "127.0.0.1");
        host->SetSessionName(u"Anna's game");
        host->SetMapName(u"town");
        host->GetLobbyRoster().SetGameMode(2);
        // Needed for any answer: a host whose lobby screen is closed stays silent.
        host->GetLobbyRoster().Open();
        // Has to be set before the next call, which is made for its effect: the first
        // GetGameFinder brings up the finder, and that listens on the port named here.
        match_making_port.SetInt(hostPort);
        host->GetGameFinder();
        return *host;
    }
    // A searching game; its finder hears the answers at a port of its own (searchPort),
    // its queries go to hostPort.
    Game& StartSearcher() {
        searcher = std::make_unique<Game>();
        match_making_port.SetInt(hostPort);
        // Replaces the number picked in SetUp with the port the finder really got. The finder does
        // not hold hostPort, so a test without a host can bind that port itself and play the host
        // that is asked.
        searchPort = searcher->GetGameFinder().GetSocket().GetLocalPort();
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns a reference.
        EXPECT_NE(searchPort, 0);
        return *searcher;
    }
    // The host's network step and the searcher's finder, until the condition holds.
    bool Run(const std::function<bool()>& condition, int ms = 3000) {
        // Host and searcher share one thread, so both finders are stepped in turn until the
        // condition holds; either may be absent. The limit is in real milliseconds, and the clock
        // of the tests stands still meanwhile.
        return WaitUntil(
            [&] {
                if (host) host->GetGameFinder().Update();
                if (searcher) searcher->GetGameFinder().Update();
                return condition();
            },
            ms);
    }
    // Answers the host gives to queries a raw peer sends within a short while.
    int AnswersTo(RawUdp& peer, int queries, const std::string& text = "game=ZA2012") {
        // All the queries are sent before the first Update and the clock does not move, so they
        // fall within one second of the answer limit.
        for (int i = 0; i < queries; ++i) peer.SendTo(hostPort, Datagram(uint16_t(i), false, text));
        // More rounds than there are datagrams: 50 queries get 110 updates, so a low count of
        // answers comes from the host's rules and not from stopping early.
        for (int i = 0; i < queries * 2 + 10; ++i) host->GetGameFinder().Update();
        return peer.CountWaiting(30);
    }

    DiscoveryDisplay display;
    EGameDisplay* mPrevious = nullptr;
    std::unique_ptr<Game> host;
    std::unique_ptr<Game> searcher;
    int hostPort = 0;
    int searchPort = 0;
};

TEST_F(DiscoveryTest, ALocalSearchListsTheHostedGame) {
    StartHost();
    StartSearcher();
    ASSERT_TRUE(searcher->QueryLocalNetwork());
    ASSERT_TRUE(Run([&] { return !display.games.empty(); }));
    const MatchmakingGame& g = display.games[0];
    EXPECT_EQ(g.address, "127.0.0.1");
    EXPECT_EQ(g.serverName, "Anna's game");
    EXPECT_EQ(g.gameMode, 2);
    EXPECT_EQ(g.map, "town");
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // of Anna is one; unsplit, it would be read as part of the escape.
    EXPECT_EQ(g.players, "\xa7(10)\x1b"
                         "Anna\x1c\xa7(-1)\x1b");
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_EQ(g.maxPlayers, 4);
    EXPECT_FALSE(g.password);
    EXPECT_FALSE(g.running);
    // Zero or more marks a game that was asked and has answered; a running game from the master
    // server's listing carries -1 instead.
    EXPECT_GE(g.ping, 0);
}

// Two players on one machine: the searcher started after the host and its finder made
// while the discovery port was the host's. One that took the port as well would get its
// own query to 127.0.0.1 and never the host's answer. A host back at the menu gives the
// port up for the next one.
TEST_F(DiscoveryTest, TwoProgramsOnOneMachineFindEachOther) {
    StartHost();
    StartSearcher();
    // Had the searcher bound the same port, the two could not be told apart on 127.0.0.1.
    EXPECT_NE(searchPort, hostPort);
    ASSERT_TRUE(searcher->QueryLocalNetwork());
    ASSERT_TRUE(Run([&] { return !display.games.empty(); }));
    EXPECT_EQ(display.games[0].serverName, "Anna's game");

    host->StopServer();
    // A plain socket without address reuse on all addresses: its bind fails as long as anything
    // still holds the port, so success proves that StopServer released it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = nettest::Loopback(hostPort);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0) << "the port is still held";
    ::close(fd);

    // Hosting again takes the port again, and is found there.
    host->StartServerLobby(0, "127.0.0.1");
    host->SetSessionName(u"Anna's second game");
    host->GetLobbyRoster().Open();
    host->GetGameFinder();
    // Moves past the second in which the host has already answered, so the answer limit plays no
    // part in this search.
    g_discoveryNow += 2.0;
    // Without this the entry from the first search would satisfy the wait at once.
    display.games.clear();
    ASSERT_TRUE(searcher->QueryLocalNetwork());
    ASSERT_TRUE(Run([&] { return !display.games.empty(); }));
    EXPECT_EQ(display.games[0].serverName, "Anna's second game");
}

TEST_F(DiscoveryTest, TheGameInfoRecordHasItsKeysInTextOrder) {
    StartHost();
    host->SetSessionPassword(u"secret");
    // The plain game has no modification's name: the record then has no "mod".
    std::string none;
    EXPECT_FALSE(BuildGameInfo(*host)->Get("mod", none));
    SetActiveModVariable("harbourmod");
    // The variable is shared by the whole program, so it is set for this one call and cleared
    // before the checks begin.
    std::unique_ptr<NetKeyValues> info = BuildGameInfo(*host);
    SetActiveModVariable("");
    EXPECT_EQ(DiscValue(*info, "mod"), "harbourmod");
    std::vector<std::string> keys;
    for (const auto& [key, value] : info->GetPairs()) keys.push_back(key);
    // The whole list is compared, so a key that is added to, renamed in or dropped from the record
    // has to be changed here too. The order is that of the text: "vmaj" before "vmin" before
    // "vtype".
    EXPECT_EQ(keys,
              (std::vector<std::string>{"game_mode", "map", "maxpl", "mod", "nation", "numpl", "password",
                                        "players", "server_name", "server_port", "vmaj", "vmin", "vtype"}));
    // The record tells whether a password is set, not what it is: "secret" appears as "1".
    EXPECT_EQ(DiscValue(*info, "password"), "1");
    EXPECT_EQ(DiscValue(*info, "server_port"), std::to_string(host->GetServer()->GetListeningPort()));
    // Three values are joined for one comparison: 3, 1 and f give "3.1f".
    EXPECT_EQ(DiscValue(*info, "vmaj") + "." + DiscValue(*info, "vmin") + DiscValue(*info, "vtype"), "3.1f");
    EXPECT_EQ(DiscValue(*info, "nation"), "en");
    // Separators in a name would make the record unreadable on the other side.
    host->SetSessionName(u"a;b=c");
    NetKeyValues back;
    ASSERT_TRUE(back.Parse(BuildGameInfo(*host)->ToText()));
    // Each separator becomes a space, so "a;b=c" survives ToText and Parse as one value instead of
    // splitting into further pairs.
    EXPECT_EQ(DiscValue(back, "server_name"), "a b c");
}

TEST_F(DiscoveryTest, AHostAnswersOnlyFromAnOpenLobbyWithItsServer) {
    StartHost();
    RawUdp peer;
    EXPECT_EQ(AnswersTo(peer, 1), 1);
    EXPECT_EQ(AnswersTo(peer, 1, "game=other"), 0) << "another game's query";
    EXPECT_EQ(AnswersTo(peer, 1, "x=1"), 0) << "no game named";
    host->GetLobbyRoster().Close();
    EXPECT_EQ(AnswersTo(peer, 1), 0) << "the lobby screen is closed";
    host->GetLobbyRoster().Open();
    // The roster is open again at this point, so the session type is the condition under test; 7,
    // set below, is the type that gets answers.
    host->SetSessionType(9);
    EXPECT_EQ(AnswersTo(peer, 1), 0) << "a match, not a lobby";
    host->SetSessionType(7);
    // Starts a new second, so the answer limit cannot be what decides the count.
    g_discoveryNow += 2.0;
    EXPECT_EQ(AnswersTo(peer, 1), 1);
    host->StopServer();
    // Set once more after StopServer, so that the session type is not what keeps the host silent.
    host->SetSessionType(7);
    g_discoveryNow += 2.0;
    EXPECT_EQ(AnswersTo(peer, 1), 0) << "no server runs";
}

TEST_F(DiscoveryTest, AnswersAreRateLimitedPerSourceAndInAll) {
    StartHost();
    RawUdp flood;
    // 50 queries from one address within one second bring no more answers than the limit for a
    // single source.
    EXPECT_EQ(AnswersTo(flood, 50), NetGameFinder::kAnswersPerSource);
    g_discoveryNow += 1.0;
    EXPECT_EQ(AnswersTo(flood, 2), 2) << "a new second";
    g_discoveryNow += 1.0;
    int total = 0;
    // The peers are kept until the test ends, so their sockets stay open side by side while the
    // total is counted.
    std::vector<std::unique_ptr<RawUdp>> sources;
    for (int i = 0; i < 8; ++i) {
        sources.push_back(std::make_unique<RawUdp>(0, DiscLoopbackHost(2 + i)));
        total += AnswersTo(*sources.back(), 4);
    }
    EXPECT_EQ(total, NetGameFinder::kAnswersInAll);
}

TEST_F(DiscoveryTest, TheMasterServersListingIsAskedDirectly) {
    RawUdp masterUdp;
    master_server_addr.SetString("127.0.0.1");
    master_server_port.SetInt(masterUdp.Port());
    StartSearcher();
    ASSERT_TRUE(searcher->QueryMasterServer());
    int from = 0;
    const std::vector<uint8_t> query = masterUdp.Receive(2000, &from);
    // Fatal on purpose: the lines below index the first two bytes, which an empty datagram does
    // not have.
    ASSERT_EQ(DatagramText(query), "game=ZA2012");
    EXPECT_EQ(from, searchPort);
    const uint16_t id = uint16_t(query[0] << 8 | query[1]);

    // A host listed on the internet: one direct query, keeping the search's id.
    RawUdp listedHost(hostPort, DiscLoopbackHost(2));
    // The master server names the host but the game is not shown yet. With run=0 the finder
    // queries the named address at the discovery port, where listedHost is bound, and counts it as
    // pending.
    masterUdp.SendTo(searchPort, Datagram(id, true, "inet=1;run=0;server_addr=127.0.0.2"));
    ASSERT_TRUE(Run([&] { return searcher->GetGameFinder().GetPendingCount() == 1; }));
    const std::vector<uint8_t> direct = listedHost.Receive();
    EXPECT_EQ(DatagramText(direct), "game=ZA2012");
    EXPECT_EQ(uint16_t(direct[0] << 8 | direct[1]), id);
    EXPECT_TRUE(display.games.empty()) << "nothing shown before the host answers";

    // Listed again a second later: asked again, but the waiting time runs from the first.
    g_discoveryNow += 1.0;
    masterUdp.SendTo(searchPort, Datagram(id, true, "inet=1;run=0;server_addr=127.0.0.2"));
    std::vector<uint8_t> second;
    // Receive waits just 1 ms per pass, so the finder keeps being updated between tries; the
    // datagram that ends the wait is kept in second.
    ASSERT_TRUE(Run([&] { return !(second = listedHost.Receive(1)).empty(); }));
    // The repeated listing renews the query without adding a second entry for the same host.
    EXPECT_EQ(searcher->GetGameFinder().GetPendingCount(), 1u);
    g_discoveryNow += 0.25;
    listedHost.SendTo(searchPort, Datagram(id, true, "maxpl=4;numpl=2;server_name=far"));
    ASSERT_TRUE(Run([&] { return display.games.size() == 1; }));
    EXPECT_EQ(display.games[0].address, "127.0.0.2");
    // 1.0 s up to the second listing plus 0.25 s make 1.25 s, or 1250 ms. Had the second query
    // restarted the time, this would be 250.
    EXPECT_EQ(display.games[0].ping, 1250);
    EXPECT_EQ(display.games[0].serverName, "far");

    // A running game is listed at once with ping -1.
    masterUdp.SendTo(searchPort, Datagram(id, true, "inet=1;run=1;server_addr=127.0.0.3;server_name=busy"));
    ASSERT_TRUE(Run([&] { return display.games.size() == 2; }));
    EXPECT_EQ(display.games[1].address, "127.0.0.3");
    // The listing alone was enough for this entry. No query was timed, so -1 stands in place of a
    // ping.
    EXPECT_EQ(display.games[1].ping, -1);
    EXPECT_TRUE(display.games[1].running);

    // Another modification's game is dropped without a word.
    masterUdp.SendTo(searchPort, Datagram(id, true, "mod=other;run=1;server_addr=127.0.0.4"));
    for (int i = 0; i < 50; ++i) searcher->GetGameFinder().Update();
    EXPECT_EQ(display.games.size(), 2u);

    // A new search forgets the hosts it waited for.
    ASSERT_TRUE(searcher->QueryLocalNetwork());
    EXPECT_EQ(searcher->GetGameFinder().GetPendingCount(), 0u);
}

// The server browser's internet query reaches the master server with its pairs (in the
// record's key order); without a text the game id alone goes; a text that is no key-value
// list sends nothing.
TEST_F(DiscoveryTest, TheMasterServerIsAskedWithTheBrowsersText) {
    RawUdp masterUdp;
    master_server_addr.SetString("127.0.0.1");
    master_server_port.SetInt(masterUdp.Port());
    StartSearcher();
    // Text that is sent goes through a record, which sorts the keys: game, mod, lang leaves as
    // game, lang, mod. An empty value as in "mod=" is accepted, while a trailing separator or a
    // second "=" in a pair refuses the whole text.
    const struct {
        const char* text;
        bool sent;
        const char* arrives;
    } kCases[] = {
        {"game=ZA2012;mod=harbour;lang=German", true, "game=ZA2012;lang=German;mod=harbour"},
        {"game=ZA2012;mod=;lang=English", true, "game=ZA2012;lang=English;mod="},
        {"", true, "game=ZA2012"},
        {"game=ZA2012;", false, nullptr},
        {"game=ZA2012;mod=a=b", false, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(searcher->QueryMasterServer(c.text), c.sent);
        // A refused text gets a short wait, since nothing is expected, and a sent one gets up to
        // two seconds.
        const std::vector<uint8_t> query = masterUdp.Receive(c.sent ? 2000 : 50);
        if (c.arrives)
            EXPECT_EQ(DatagramText(query), c.arrives);
        else
            EXPECT_TRUE(query.empty());
    }
}

TEST_F(DiscoveryTest, OnlyTheMasterServerMayNameOtherAddresses) {
    master_server_addr.SetString("127.0.0.1");
    StartSearcher();
    ASSERT_TRUE(searcher->QueryLocalNetwork());
    // The peer replies with the right id, so the id check passes and the sender's address alone
    // decides how the record is treated.
    const uint16_t id = searcher->GetGameFinder().GetSocket().GetQueryId();
    RawUdp lanHost(0, DiscLoopbackHost(5));
    searcher->GetGameFinder().SetMasterServerAddress("127.0.0.1");
    const int refusals = os::GetSocketTestHooks().guardRefusals;
    lanHost.SendTo(searchPort, Datagram(id, true, "inet=1;run=0;server_addr=10.0.0.1"));
    for (int i = 0; i < 50; ++i) searcher->GetGameFinder().Update();
    EXPECT_EQ(os::GetSocketTestHooks().guardRefusals, refusals) << "no query went anywhere";
    EXPECT_EQ(searcher->GetGameFinder().GetPendingCount(), 0u);
    EXPECT_TRUE(display.games.empty());
    // A plain LAN answer naming another address is listed under its sender.
    lanHost.SendTo(searchPort, Datagram(id, true, "server_addr=127.0.0.9;server_name=x"));
    ASSERT_TRUE(Run([&] { return !display.games.empty(); }));
    EXPECT_EQ(display.games[0].address, "127.0.0.5");
}

TEST_F(DiscoveryTest, AHugeListingWaitsForAtMost256Hosts) {
    RawUdp masterUdp;
    master_server_addr.SetString("127.0.0.1");
    master_server_port.SetInt(masterUdp.Port());
    StartSearcher();
    ASSERT_TRUE(searcher->QueryMasterServer());
    const std::vector<uint8_t> query = masterUdp.Receive();
    ASSERT_FALSE(query.empty());
    const uint16_t id = uint16_t(query[0] << 8 | query[1]);
    for (int i = 0; i < 300; ++i) {
        masterUdp.SendTo(searchPort,
                         Datagram(id, true, "inet=1;run=0;server_addr=" + DiscLoopbackText(0x10000 + i)));
        searcher->GetGameFinder().Update();
    }
    // Takes in whatever is still waiting, so that the count below is final.
    for (int i = 0; i < 400; ++i) searcher->GetGameFinder().Update();
    EXPECT_EQ(searcher->GetGameFinder().GetPendingCount(), NetGameFinder::kMaxPending);
}

TEST_F(DiscoveryTest, QueryIdsLeaveTheProgramsRandomSequenceAlone) {
    StartSearcher();
    os::srand(7);
    const int first = os::rand();
    // The same seed again: if either search drew from this generator, the next number would no
    // longer equal the first one.
    os::srand(7);
    searcher->QueryLocalNetwork();
    searcher->QueryLocalNetwork();
    EXPECT_EQ(os::rand(), first);
}

// --- The master-server connection ---------------------------------------------------

std::vector<uint8_t> DiscReadFrame(nettest::RawPeer& peer, int ms = 3000) {
    // Reads 8 bytes, of which the last four hold the payload's size in bits, high byte first. A
    // short read gives an empty result, which fails the caller's comparison.
    const std::vector<uint8_t> header = peer.Read(8, ms);
    if (header.size() != 8) return {};
    const uint32_t bits =
        uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
    // Rounded up to whole bytes: 56 bits are 7 bytes, 57 would be 8.
    std::vector<uint8_t> out = peer.Read((bits + 7) / 8, ms);
    // The bit count is put back in front of the payload, so the result can be compared whole. The
    // first four header bytes are left out.
    out.insert(out.begin(), header.begin() + 4, header.end());
    return out;
}

// The advertised text of a frame (after the 4-byte bit count and the 32-bit length).
std::string DiscFrameText(const std::vector<uint8_t>& frame) {
    return frame.size() < 8 ? std::string() : std::string(frame.begin() + 8, frame.end());
}

TEST_F(DiscoveryTest, TheMasterServerClientConnectsAndSendsOneFramePerRecord) {
    nettest::RawListener listener;
    ConsoleMark mark;
    EMasterServerClient client("127.0.0.1", listener.Port());
    NetKeyValues a1;
    a1.Parse("a=1");
    EXPECT_FALSE(client.AdvertiseGame(a1)) << "not connected yet";
    nettest::RawPeer peer = listener.Accept(3000);
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return client.IsConnected();
    }));
    EXPECT_TRUE(mark.Has("connected to master server"));
    ASSERT_TRUE(client.AdvertiseGame(a1));
    EXPECT_TRUE(mark.Has("advertising game info: a=1"));
    // 56 bits are 7 bytes: a 4-byte length of 3, this one low byte first, and then the characters
    // of "a=1".
    EXPECT_EQ(DiscReadFrame(peer), (std::vector<uint8_t>{0, 0, 0, 56, 0x03, 0, 0, 0, 0x61, 0x3D, 0x31}));

    // The server goes away: a line, and a new connection 15 s later.
    peer.Close();
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return !client.IsConnected();
    }));
    EXPECT_TRUE(mark.Has("connection to master server closed"));
    EXPECT_TRUE(client.IsRetryPending());
    // Exact, because the clock has not moved since the loss was noticed.
    EXPECT_DOUBLE_EQ(client.GetRetryTime(), g_discoveryNow + 15.0);
    EXPECT_TRUE(display.notices.empty()) << "a lost connection is no notice";
    // 14 seconds are too few and the retry stays pending; one more makes 15, and that Update opens
    // the new connection.
    g_discoveryNow += 14.0;
    client.Update();
    EXPECT_TRUE(client.IsRetryPending());
    g_discoveryNow += 1.0;
    client.Update();
    nettest::RawPeer again = listener.Accept(3000);
    EXPECT_GE(again.Fd(), 0);
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return client.IsConnected();
    }));
}

TEST_F(DiscoveryTest, AMasterServerThatIsDownIsNoticedOnceAndRetriedEvery15Seconds) {
    const int port = nettest::ClosedPort();
    ConsoleMark mark;
    EMasterServerClient client("127.0.0.1", port);
    ASSERT_TRUE(WaitUntil([&] {
        client.Update();
        return client.IsRetryPending();
    }));
    EXPECT_TRUE(mark.Has("failed connecting to master server"));
    EXPECT_EQ(display.notices, std::vector<std::string>{"ID_MULTIPLAYER_CANTCONNECT"});
    int failures = 1;
    for (int retry = 0; retry < 3; ++retry) {
        g_discoveryNow += 15.0;
        // A new mark for each round, so the line left by an earlier failure cannot end this wait.
        ConsoleMark again;
        ASSERT_TRUE(WaitUntil([&] {
            client.Update();
            return again.Has("failed connecting to master server");
        }));
        ++failures;
    }
    // The first failure and three retries.
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(display.notices.size(), 1u) << "the notice is shown once per client";
}

TEST_F(DiscoveryTest, TheHostAdvertisesOnlyWhatChanged) {
    nettest::RawListener listener;
    master_server_addr.SetString("127.0.0.1");
    master_server_port.SetInt(listener.Port());
    StartHost();
    host->SetAnnounceSession(true);
    host->StartMasterServerAdvertising();
    ASSERT_NE(host->GetMasterServerClient(), nullptr);
    SimulationSettings settings;
    // Before the connection stands every step tries again.
    host->NetworkStep(settings);
    nettest::RawPeer peer = listener.Accept(3000);
    // The connection is completed and the advertisement sent from within NetworkStep, so the step
    // is repeated until the peer has something to read.
    ASSERT_TRUE(WaitUntil([&] {
        host->NetworkStep(settings);
        return peer.Readable();
    }));
    const std::string whole = DiscFrameText(DiscReadFrame(peer));
    EXPECT_EQ(whole, BuildGameInfo(*host)->ToText()) << "the first carries the whole record";
    for (int i = 0; i < 5; ++i) host->NetworkStep(settings);
    // The host compares with the last advertisement that went out, so repeated steps with the same
    // data cost no traffic.
    EXPECT_FALSE(peer.Readable()) << "nothing changed, nothing sent";
    host->SetSessionName(u"renamed");
    host->NetworkStep(settings);
    EXPECT_EQ(DiscFrameText(DiscReadFrame(peer)), "server_name=renamed");

    // Lost and found again: only what changed since the last good advertisement.
    peer.Close();
    ASSERT_TRUE(WaitUntil([&] {
        host->NetworkStep(settings);
        return !host->GetMasterServerClient()->IsConnected();
    }));
    // Changed while there is no connection. The change has to wait for the new one, where it goes
    // out alone: the new session name was delivered before the loss and is not repeated.
    host->SetMapName(u"harbour");
    g_discoveryNow += 15.0;
    host->NetworkStep(settings);
    nettest::RawPeer again = listener.Accept(3000);
    ASSERT_TRUE(WaitUntil([&] {
        host->NetworkStep(settings);
        return again.Readable();
    }));
    EXPECT_EQ(DiscFrameText(DiscReadFrame(again)), "map=harbour");
    host->StopMasterServerAdvertising();
    // Stopping removes the client, so code that asks for it must expect null.
    EXPECT_EQ(host->GetMasterServerClient(), nullptr);
}

TEST_F(DiscoveryTest, APublicGameWithoutMasterConnectionSendsItsHeartbeat) {
    RawUdp masterUdp;
    master_server_addr.SetString("127.0.0.1");
    master_server_port.SetInt(masterUdp.Port());
    // The host is started without StartMasterServerAdvertising, so there is no master-server
    // client and the heartbeat goes out as a datagram.
    StartHost();
    SimulationSettings settings;
    host->NetworkStep(settings);
    EXPECT_TRUE(masterUdp.Receive(100).empty()) << "a private game sends none";
    host->SetAnnounceSession(true);
    // The clock has not moved since the silent step, so a step of a private game does not use up
    // the first heartbeat.
    host->NetworkStep(settings);
    NetKeyValues beat = DiscRecordOf(masterUdp.Receive());
    EXPECT_EQ(DiscValue(beat, "game"), "ZA2012");
    EXPECT_EQ(DiscValue(beat, "alive"), "1");
    // 119 seconds after the last heartbeat is still too early; the second added below makes 120
    // and brings the next one.
    g_discoveryNow += 119.0;
    host->NetworkStep(settings);
    EXPECT_TRUE(masterUdp.Receive(100).empty());
    g_discoveryNow += 1.0;
    host->NetworkStep(settings);
    EXPECT_EQ(DiscValue(DiscRecordOf(masterUdp.Receive()), "alive"), "1");
    // The farewell with alive=0 is sent by StopServer itself; no further network step is made
    // here.
    host->StopServer();
    EXPECT_EQ(DiscValue(DiscRecordOf(masterUdp.Receive()), "alive"), "0");
}

} // namespace
