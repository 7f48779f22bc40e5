// The HTTP layer against the scripted web service on 127.0.0.1: the two requests as
// sent, the reply's tags, and every way a transfer fails (each leaves the layer idle).
#include "net/GVerKelLayer.h"
#include "platform/os/sockets.h"
#include "support/consolemark.h"
#include "support/net/fakeservices.h"

#include <gtest/gtest.h>

namespace {

using nettest::FakeWebService;
using Answer = nettest::FakeWebService::Answer;
using testsupport::ConsoleMark;

// Seconds reported by FakeClock. The value survives from one test to the next, so a test sets it
// before it makes its request.
double g_now = 0.0;
double FakeClock() {
    return g_now;
}

class HttpLayerTest : public ::testing::Test {
protected:
    void SetUp() override { os::SetLoopbackOnly(true); }
    // Both settings reach beyond the fixture, so they are undone here or later tests would run
    // with the loopback limit or the fake clock.
    void TearDown() override {
        os::SetLoopbackOnly(false);
        GVerKelLayer::SetClock(nullptr);
    }
    // Updates until done (or the deadline).
    bool RunToDone(int ms = 10000) {
        // Each poll calls Update to drive the transfer. True means that the transfer ended, not
        // that it succeeded, so the tests look at IsDone and IsAcknowledged afterwards.
        return nettest::WaitUntil(
            [this] {
                layer.Update();
                return layer.IsDone() || !layer.IsBusy();
            },
            ms);
    }
    // Declared before layer, so it is destroyed after it and the server outlives its client.
    FakeWebService web;
    GVerKelLayer layer;
};

TEST_F(HttpLayerTest, TheSameTwoRequestsWithOrWithoutTheLeadingSlashes) {
    web.Script({FakeWebService::Status(200), FakeWebService::Ok("x\r\nACK:1,5\r\ny")});
    for (const std::string& address : {"//" + web.Host() + "/p?q", web.Host() + "/p?q"}) {
        web.Script({FakeWebService::Status(200), FakeWebService::Ok("x\r\nACK:1,5\r\ny")});
        // The server keeps the requests of earlier rounds, so this round's HEAD and GET are found
        // at before and before + 1.
        const size_t before = web.Requests().size();
        ASSERT_TRUE(layer.MakeRequest(address)) << address;
        // MakeRequest deals with the HEAD itself and returns with the GET still under way; its
        // reply is collected by the calls to Update.
        EXPECT_TRUE(layer.IsBusy());
        EXPECT_FALSE(layer.IsDone());
        ASSERT_TRUE(RunToDone());
        EXPECT_TRUE(layer.IsDone());
        EXPECT_TRUE(layer.IsAcknowledged());
        EXPECT_EQ(layer.GetResult(), "1,5");
        const std::vector<std::string> requests = web.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before], "HEAD /p?q HTTP/1.1\r\nHost: " + web.Host() + "\r\n\r\n");
        EXPECT_EQ(requests[before + 1], "GET /p?q HTTP/1.1\r\nHost: " + web.Host() + "\r\n\r\n");
    }
}

TEST(HttpRequestBuilderTest, AnAddressWithoutAPortKeepsTheBareHost) {
    std::string host, head, get;
    GVerKelLayer::BuildRequests("example.invalid/a/b.php?x=1", host, head, get);
    EXPECT_EQ(host, "example.invalid");
    EXPECT_EQ(head, "HEAD /a/b.php?x=1 HTTP/1.1\r\nHost: example.invalid\r\n\r\n");
    EXPECT_EQ(get, "GET /a/b.php?x=1 HTTP/1.1\r\nHost: example.invalid\r\n\r\n");
    // With no slash the whole address is the host and the path becomes /.
    GVerKelLayer::BuildRequests("h", host, head, get);
    EXPECT_EQ(head, "HEAD / HTTP/1.1\r\nHost: h\r\n\r\n");
}

TEST(HttpReplyScanTest, TheTagsAndTheirTexts) {
    struct Case {
        const char* reply;
        bool found;
        bool ack;
        const char* result;
    };
    // NACK: contains ACK:, yet counts as a refusal, and it overrides an ACK before it. The text
    // runs to the line end or the end of the reply; \x01 and the tab are dropped while \x7f stays.
    // The literals are split because a hex escape takes in the hex digits after it: \x01b would be
    // one character.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\nACK:1,5\r\nmore", true, true, "1,5"},
        {"NACK:no such thing\r\n", true, false, "no such thing"},
        {"ACK:yes\r\nNACK:no", true, false, "no"},
        {"ACK:to the end", true, true, "to the end"},
        {"ACK:a\x01"
         "b\tc\x7f"
         "d\r\n",
         true, true,
         "abc\x7f"
         "d"},
        {"HTTP/1.1 200 OK\r\n\r\nnothing", false, false, ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with the wrong values, so the last case shows that they are
        // overwritten even when no tag is found.
        bool ack = true;
        std::string result = "old";
        EXPECT_EQ(GVerKelLayer::ScanReply(c.reply, ack, result), c.found) << c.reply;
        EXPECT_EQ(ack, c.ack) << c.reply;
        EXPECT_EQ(result, c.result) << c.reply;
    }
}

TEST_F(HttpLayerTest, RepliesThatEndDoneWithoutAcknowledgement) {
    struct Case {
        Answer get;
        const char* line; // %s: the host
        const char* result;
    };
    // A null line marks a NACK, which is a proper answer and so has no error text to look for. The
    // reply with 1100 filler bytes ends in a data error, so the ACK:1 behind them does not count.
    const Case cases[] = {
        {FakeWebService::Ok("NACK:busy\r\n"), nullptr, "busy"},
        {FakeWebService::Ok("ACK:1\r\nNACK:2\r\n"), nullptr, "2"},
        {FakeWebService::Ok("hello"),
         "?GVerKelLayer::MakeRequest(): transfer error (illegal return code) from '%s'", ""},
        {Answer{Answer::kEmpty, "", 0}, "?GVerKelLayer::MakeRequest(): transfer error (data) from '%s'", ""},
        {FakeWebService::Ok(std::string(1100, 'x') + "ACK:1"),
         "?GVerKelLayer::Update(): transfer error (data) from '%s'", ""},
        {Answer{Answer::kEndless, "", 0}, "?GVerKelLayer::Update(): transfer error (data) from '%s'", ""},
    };
    for (const Case& c : cases) {
        web.Script({FakeWebService::Status(200), c.get});
        ConsoleMark mark;
        ASSERT_TRUE(layer.MakeRequest(web.Host() + "/v"));
        ASSERT_TRUE(RunToDone());
        EXPECT_TRUE(layer.IsDone());
        EXPECT_FALSE(layer.IsBusy());
        EXPECT_FALSE(layer.IsAcknowledged());
        EXPECT_EQ(layer.GetResult(), c.result);
        if (c.line) {
            char line[256];
            // c.line is the format itself, so a text in the table needs exactly one %s, for the
            // host.
            std::snprintf(line, sizeof(line), c.line, web.Host().c_str());
            EXPECT_TRUE(mark.Has(line)) << line;
        }
    }
}

TEST_F(HttpLayerTest, AHeadOtherThan200SendsNoGet) {
    web.Script({FakeWebService::Status(404)});
    ConsoleMark mark;
    EXPECT_FALSE(layer.MakeRequest(web.Host() + "/p?q"));
    EXPECT_TRUE(mark.Has("?GVerKelLayer::MakeRequest(): file not found on '" + web.Host() + "'"));
    EXPECT_FALSE(layer.IsDone());
    EXPECT_FALSE(layer.IsBusy());
    // Gives a GET sent by mistake time to arrive before the requests are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(web.Requests().size(), 1u) << "only the HEAD";
}

TEST_F(HttpLayerTest, ARefusedConnection) {
    const std::string host = "127.0.0.1:" + std::to_string(nettest::ClosedPort());
    ConsoleMark mark;
    EXPECT_FALSE(layer.MakeRequest(host + "/p"));
    EXPECT_TRUE(mark.Has("?GVerKelLayer::MakeRequest(): connection refused by '" + host + "'"));
    EXPECT_FALSE(layer.IsDone());
    // Outside the machine the guard refuses: a default port is never tried for real.
    EXPECT_FALSE(layer.MakeRequest("10.0.0.1/p"));
    EXPECT_FALSE(layer.MakeRequest("/p")) << "no host";
}

TEST_F(HttpLayerTest, AServerSilentAfterTheHeadIsLeftWithinFiveSeconds) {
    web.Script({Answer{Answer::kSilent, "", 0}});
    ConsoleMark mark;
    const auto start = std::chrono::steady_clock::now();
    // MakeRequest blocks until the HEAD is answered or given up. No fake clock is set here, and
    // the bound of 7 seconds leaves 2 for a slow machine.
    EXPECT_FALSE(layer.MakeRequest(web.Host() + "/p"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 7.0);
    EXPECT_TRUE(mark.Has("?GVerKelLayer::MakeRequest(): head request ignored by '" + web.Host() + "'"));
}

TEST_F(HttpLayerTest, DataStillArrivingFiveSecondsAfterTheGetIsCut) {
    GVerKelLayer::SetClock(FakeClock);
    // Set before the request, so that the GET goes out at 100 and 105.5 is past the five seconds
    // without a real wait.
    g_now = 100.0;
    web.Script(
        {FakeWebService::Status(200), Answer{Answer::kDrip, "HTTP/1.1 200 OK\r\n\r\nACK:late\r\n", 20}});
    ASSERT_TRUE(layer.MakeRequest(web.Host() + "/p"));
    g_now = 105.5;
    ASSERT_TRUE(RunToDone());
    EXPECT_TRUE(layer.IsDone());
    EXPECT_FALSE(layer.IsAcknowledged());
    EXPECT_EQ(layer.GetResult(), "");
}

TEST_F(HttpLayerTest, AServerSilentAfterTheGetIsGivenUpAfterFiveSeconds) {
    GVerKelLayer::SetClock(FakeClock);
    g_now = 100.0;
    web.Script({FakeWebService::Status(200), Answer{Answer::kSilent, "", 0}});
    ASSERT_TRUE(layer.MakeRequest(web.Host() + "/p"));
    // With the clock standing still, repeated updates must not end the transfer; one update after
    // the jump to 105.5 does.
    for (int i = 0; i < 20; ++i) layer.Update();
    EXPECT_TRUE(layer.IsBusy());
    g_now = 105.5;
    layer.Update();
    EXPECT_FALSE(layer.IsBusy());
    EXPECT_TRUE(layer.IsDone());
    EXPECT_FALSE(layer.IsAcknowledged());
}

TEST_F(HttpLayerTest, ResetAndANewRequestClearDone) {
    web.Script({FakeWebService::Status(200), FakeWebService::Ok("ACK:a\r\n")});
    ASSERT_TRUE(layer.MakeRequest(web.Host() + "/p"));
    ASSERT_TRUE(RunToDone());
    EXPECT_TRUE(layer.IsDone());
    layer.Reset();
    EXPECT_FALSE(layer.IsDone());
    web.Script({FakeWebService::Status(500)});
    // A failed HEAD must not leave the earlier result behind: the text is empty, no longer "a".
    EXPECT_FALSE(layer.MakeRequest(web.Host() + "/p"));
    EXPECT_EQ(layer.GetResult(), "");
}

} // namespace
