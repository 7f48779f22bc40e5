// The discovery socket on 127.0.0.1: the datagram's bytes both ways, what it refuses to
// send, what it ignores on arrival, and how a failed open leaves it.
#include "net/keyvalues.h"
#include "net/udpsocket.h"
#include "platform/os/sockets.h"
#include "support/net/fakeservices.h"

#include <gtest/gtest.h>

namespace {

using nettest::Datagram;
using nettest::DatagramText;
using nettest::RawUdp;

struct Recorder : NetUdpHandler {
    void OnReply(const std::string& sender, const NetKeyValues& record, double roundTrip) override {
        replies.push_back(sender + " " + record.ToText());
        lastRoundTrip = roundTrip;
    }
    void OnQuery(const std::string& sender, const NetKeyValues& record,
                 std::vector<std::unique_ptr<NetKeyValues>>& out) override {
        queries.push_back(sender + " " + record.ToText());
        for (const std::string& text : answers) {
            auto r = std::make_unique<NetKeyValues>();
            r->Parse(text);
            out.push_back(std::move(r));
        }
    }
    std::vector<std::string> replies;
    std::vector<std::string> queries;
    std::vector<std::string> answers;
    // Starts below zero, so a later check for at least 0.0 proves that a reply has set it.
    double lastRoundTrip = -1.0;
};

class UdpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::SetLoopbackOnly(true);
        // A free port for the socket under test.
        port = RawUdp().Port();
        // The temporary RawUdp that found the port is destroyed at the end of its own statement,
        // before Open asks for the same number.
        ASSERT_TRUE(socket.Open(port, &handler, false)) << socket.GetLastFailure();
    }
    void TearDown() override { os::SetLoopbackOnly(false); }
    // Updates until a handler call came (or a few tries passed).
    void Pump(int tries = 200) {
        // Replies and queries are counted together, so either kind ends the loop. With 1 ms of
        // sleep per try the default waits about 200 ms and then returns without reporting a
        // failure; the caller has to check what came.
        const size_t before = handler.replies.size() + handler.queries.size();
        for (int i = 0; i < tries && handler.replies.size() + handler.queries.size() == before; ++i) {
            socket.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Declared before the socket, which is given a pointer to it. Members are destroyed in reverse
    // order, so the handler outlives the socket.
    Recorder handler;
    NetUdpSocket socket;
    int port = 0;
};

TEST_F(UdpSocketTest, AQueryIsTheHeaderThenTheText) {
    RawUdp peer;
    NetKeyValues query;
    query.Set("game", "ZA2012");
    // The seed whose first draw with the runtime's generator is 0x1234.
    socket.SeedQueryIds(2696214081u);
    ASSERT_TRUE(socket.Send(peer.Port(), &query, "127.0.0.1", false));
    const uint16_t id = socket.GetQueryId();
    EXPECT_EQ(id, 0x1234);
    std::vector<uint8_t> got = peer.Receive();
    // The header is four bytes, high byte first: the id, then the length of the text.
    // "game=ZA2012" has 5 + 6 = 11 characters, hence 0x00, 0x0B.
    std::vector<uint8_t> want = {uint8_t(id >> 8), uint8_t(id), 0x00, 0x0B};
    for (char c : std::string("game=ZA2012")) want.push_back(uint8_t(c));
    EXPECT_EQ(got, want);

    // A query with that id is answered with it and the reply bit.
    handler.answers = {"x=1"};
    int from = 0;
    peer.SendTo(port, Datagram(0x1234, false, "game=ZA2012"));
    Pump();
    ASSERT_EQ(handler.queries.size(), 1u);
    EXPECT_EQ(handler.queries[0], "127.0.0.1 game=ZA2012");
    std::vector<uint8_t> reply = peer.Receive(2000, &from);
    // The id comes back unchanged. The top bit of the length field marks a reply, so 0x80, 0x03
    // reads as a reply with 3 bytes of text.
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x12, 0x34, 0x80, 0x03, 'x', '=', '1'}));
    EXPECT_EQ(from, port);
    // A query that keeps its id sends the same one again.
    ASSERT_TRUE(socket.Send(peer.Port(), &query, "127.0.0.1", true));
    EXPECT_EQ(peer.Receive(), want);
}

TEST_F(UdpSocketTest, SendRefusesWhatCannotTravel) {
    RawUdp peer;
    NetKeyValues ok;
    ok.Set("a", "1");
    NetKeyValues empty;
    NetKeyValues big;
    big.Set("k", std::string(2046, 'v')); // "k=" + 2046 = 2048 bytes
    NetKeyValues largest;
    // "k=" and 2045 characters make 2047 bytes, the longest text that Send takes.
    largest.Set("k", std::string(2045, 'v'));
    EXPECT_FALSE(socket.Send(0, &ok, "127.0.0.1", false));
    EXPECT_FALSE(socket.Send(peer.Port(), nullptr, "127.0.0.1", false));
    EXPECT_FALSE(socket.Send(peer.Port(), &empty, "127.0.0.1", false));
    EXPECT_FALSE(socket.Send(peer.Port(), &big, "127.0.0.1", false));
    EXPECT_TRUE(socket.Send(peer.Port(), &largest, "127.0.0.1", false));
    EXPECT_EQ(peer.Receive().size(), 4u + 2047u);
    // The one datagram that was accepted has been read above, so an empty queue shows that the
    // refused calls sent nothing.
    EXPECT_EQ(peer.CountWaiting(), 0);

    // Outside the loopback network the guard refuses and counts.
    const int before = os::GetSocketTestHooks().guardRefusals;
    EXPECT_FALSE(socket.Send(peer.Port(), &ok, "10.0.0.1", false));
    EXPECT_EQ(os::GetSocketTestHooks().guardRefusals, before + 1);
}

TEST_F(UdpSocketTest, ABroadcastStaysOnTheMachineWithTheRewrite) {
    RawUdp peer;
    os::GetSocketTestHooks().broadcastRewrite = htonl(INADDR_LOOPBACK);
    NetKeyValues query;
    query.Set("game", "ZA2012");
    EXPECT_TRUE(socket.Send(peer.Port(), &query, "", false));
    // The hooks are shared by the whole program. The rewrite is taken back right after the send,
    // because the next test has to run without it.
    os::GetSocketTestHooks().broadcastRewrite = 0;
    EXPECT_EQ(DatagramText(peer.Receive()), "game=ZA2012");
}

// Kept to the machine, a search of the local network asks the games hosted on it.
TEST_F(UdpSocketTest, ABroadcastOfAMachineKeptToItselfGoesToItself) {
    RawUdp peer;
    NetKeyValues query;
    query.Set("game", "ZA2012");
    const int before = os::GetSocketTestHooks().guardRefusals;
    // No rewrite is set here, so the loopback-only mode alone has to bring this query to the peer.
    EXPECT_TRUE(socket.Send(peer.Port(), &query, "", false));
    EXPECT_EQ(DatagramText(peer.Receive()), "game=ZA2012");
    EXPECT_EQ(os::GetSocketTestHooks().guardRefusals, before) << "nothing refused";
}

TEST_F(UdpSocketTest, ArrivalsThatAreIgnored) {
    RawUdp peer;
    NetKeyValues query;
    query.Set("game", "ZA2012");
    // Gives the socket an id to wait for. The replies below carry that id unless the id itself is
    // the fault, so a dropped one was dropped for the reason in its label.
    ASSERT_TRUE(socket.Send(peer.Port(), &query, "127.0.0.1", false));
    const uint16_t id = socket.GetQueryId();
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
    };
    // The last argument of Datagram sets the announced length apart from the real one: the third
    // case claims 10 bytes and carries 3. The id plus one is cast back to 16 bits, so 65535 would
    // wrap to 0.
    const Case cases[] = {
        {"announces 60,000 bytes", Datagram(id, true, std::string(3000, 'a'), 0x7FFF)},
        {"announces 2049 bytes", Datagram(id, true, "a=1", 2049)},
        {"shorter than its length", Datagram(id, true, "a=1", 10)},
        {"under four bytes", {0x00, 0x01}},
        {"a text that does not parse", Datagram(id, true, "a=1;")},
        {"only separators", Datagram(id, true, std::string(2047, ';'))},
        {"a reply with another id", Datagram(uint16_t(id + 1), true, "a=1")},
        {"an unparsable query", Datagram(5, false, "=")},
    };
    for (const Case& c : cases) {
        peer.SendTo(port, c.datagram);
        for (int i = 0; i < 20; ++i) socket.Update();
        EXPECT_TRUE(handler.replies.empty() && handler.queries.empty()) << c.what;
    }
    // What follows still arrives, both in one Update.
    peer.SendTo(port, Datagram(id, true, "a=1"));
    peer.SendTo(port, Datagram(id, true, "b=2"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A single call must take both waiting datagrams, in the order they came. They carry the same
    // id, so a first reply does not use the id up.
    socket.Update();
    ASSERT_EQ(handler.replies.size(), 2u);
    EXPECT_EQ(handler.replies[0], "127.0.0.1 a=1");
    EXPECT_EQ(handler.replies[1], "127.0.0.1 b=2");
    EXPECT_GE(handler.lastRoundTrip, 0.0);
}

// A second of frames at 60 a second while junk arrives at about 1,000 datagrams a
// second: every honest query is answered in the frame it arrived in.
TEST_F(UdpSocketTest, HonestQueriesAreAnsweredUnderAThousandJunkDatagramsASecond) {
    handler.answers = {"x=1"};
    RawUdp junk, honest;
    const std::vector<std::vector<uint8_t>> kinds = {
        {0x00, 0x01},
        Datagram(7, false, std::string(3000, 'a'), 0x7FFF),
        Datagram(7, false, "a=1", 10),
        Datagram(7, false, "=;="),
        Datagram(7, true, "a=1"),
        std::vector<uint8_t>(600, 0xEE),
    };
    int answered = 0, asked = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // 17 datagrams in each of 60 frames make 1,020. Adding the frame number changes which kind
        // comes first from one frame to the next.
        for (int i = 0; i < 17; ++i) junk.SendTo(port, kinds[size_t(frame + i) % kinds.size()]);
        const bool ask = frame % 6 == 0;
        if (ask) {
            // This goes out behind 17 pieces of junk, so one Update has to get past them all.
            // Frames 0, 6 and so on up to 54 ask, ten queries in all, and the id of 100 + frame
            // ties a reply to its frame.
            honest.SendTo(port, Datagram(uint16_t(100 + frame), false, "game=ZA2012"));
            ++asked;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const size_t before = handler.queries.size();
        socket.Update();
        if (ask) {
            EXPECT_EQ(before + 1, handler.queries.size()) << "frame " << frame;
            std::vector<uint8_t> reply = honest.Receive(200);
            // The size is tested first because a missing reply leaves nothing to index.
            if (reply.size() >= 2 && ((reply[0] << 8) | reply[1]) == 100 + frame) ++answered;
        }
    }
    EXPECT_EQ(asked, answered);
    EXPECT_EQ(size_t(asked), handler.queries.size()) << "junk never reaches the handler";
}

TEST_F(UdpSocketTest, AcceptAnyTakesRepliesOfOtherIds) {
    NetUdpSocket any;
    Recorder anyHandler;
    const int anyPort = RawUdp().Port();
    ASSERT_TRUE(any.Open(anyPort, &anyHandler, true));
    RawUdp peer;
    // This socket has sent no query, so 0x4242 cannot match an id of its own; the true passed to
    // Open is what lets the reply through.
    peer.SendTo(anyPort, Datagram(0x4242, true, "a=1"));
    // Pump serves the fixture's own socket and handler, so the second pair needs its own loop.
    for (int i = 0; i < 200 && anyHandler.replies.empty(); ++i) {
        any.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(anyHandler.replies.size(), 1u);
}

TEST_F(UdpSocketTest, OpenFailuresLeaveTheSocketClosed) {
    NetUdpSocket other;
    Recorder h;
    EXPECT_FALSE(other.Open(0, &h, false));
    EXPECT_FALSE(other.Open(port, nullptr, false));
    // A port held by a socket without address reuse cannot be bound.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Port 0 lets the system choose a free port, and getsockname below reads the chosen number
    // back.
    sockaddr_in a = nettest::Loopback(0);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // Read before the failing Open, so that an equal count afterwards shows the failure path
    // balanced its start-up.
    const int startups = os::GetWSAStartupCount();
    EXPECT_FALSE(other.Open(ntohs(a.sin_port), &h, false));
    EXPECT_STREQ(other.GetLastFailure(), "bind");
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.GetSocket(), -1);
    EXPECT_EQ(os::GetWSAStartupCount(), startups) << "the start-up is undone";
    EXPECT_FALSE(other.Update());
    ::close(fd);
    // SetUp has already opened this socket. A second Open reports success instead of failing on
    // the port the socket itself holds.
    EXPECT_TRUE(socket.Open(port, &handler, false)) << "already open";
}

} // namespace
