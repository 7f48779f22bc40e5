/*
 * Asks a web server for a short answer and picks the text after "ACK:" or "NACK:" out of it.
 * MakeRequest does the slow part while the caller waits: it connects, checks with a HEAD that the
 * address exists, connects again and sends the GET. Update then has to be called repeatedly; it
 * collects the reply without waiting until the server closes the connection, which leads to
 * Finish, or until an error or limit leads to Abort. Both set mDone, and mSucceeded and mReply
 * then hold the outcome. The layer in use and the clock are shared by the whole process.
 */
#include "net/GVerKelLayer.h"

#include "net/netaddress.h"
#include "platform/os/sockets.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"

#include <netinet/in.h>

namespace {

// Null means that Get() hands out its own built-in layer.
GVerKelLayer* g_layer = nullptr;

// Gives 0 when there is no counter frequency, which avoids a division by zero.
double CounterSeconds() {
    const int64_t frequency = os::QueryPerformanceFrequency();
    return frequency > 0 ? double(os::QueryPerformanceCounter()) / double(frequency) : 0.0;
}
GVerKelLayer::Clock g_clock = CounterSeconds;

// Five seconds in microseconds, for each wait. MakeRequest can wait three times, on the connect,
// the HEAD answer and the reconnect, so these alone can hold the caller for 15 s.
constexpr int64_t kWaitMicros = 5 * 1000000;

// A non-blocking TCP socket bound to 0.0.0.0:0; -1 with the message printed (for the
// reconnect, its own message with the host).
int OpenSocket(const char* reconnectHost) {
    // On a reconnect the text passed in is dropped, and every failure prints the one message with
    // the host.
    auto report = [reconnectHost](const char* text) {
        if (reconnectHost)
            ConPrintAndLog("?GVerKelLayer::MakeRequest(): failed to reconnect to '%s'", reconnectHost);
        else
            ConPrintAndLog("%s", text);
    };
    const int s = os::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == os::INVALID_SOCKET) {
        report("?GVerKelLayer::MakeRequest(): failed to create socket");
        return -1;
    }
    // From here on the socket exists, so each failure has to close it.
    auto fail = [s, &report](const char* text) {
        report(text);
        os::closesocket(s);
        return -1;
    };
    if (os::SetNonBlocking(s, true) != 0)
        return fail("?GVerKelLayer::MakeRequest(): failed to set socket blocking flag");
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (os::bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0)
        return fail("?GVerKelLayer::MakeRequest(): failed to bind socket");
    return s;
}

// A non-blocking connect that waits at most 5 s; the socket stays non-blocking.
bool ConnectWithin(int s, const NetAddress& to) {
    sockaddr_in a{};
    to.ToSocketAddress(a);
    // A non-blocking connect normally reports "would block" while it is under way; only other
    // errors are final.
    if (os::connect(s, &a) != 0 && os::WSAGetLastError() != os::WSAEWOULDBLOCK) return false;
    int ready = 0;
    if (os::SelectOne(s, false, true, true, kWaitMicros, ready) <= 0) return false;
    // A connect that failed can also make the socket writable, so its stored error is asked for as
    // well as the writable bit (2).
    int error = 0;
    os::getsockopt(s, SOL_SOCKET, SO_ERROR, error);
    return error == 0 && (ready & 2);
}

bool SendAll(int s, const std::string& text) {
    // A send that takes only part of the text counts as a failure; the rest is not sent later.
    return os::send(s, text.data(), text.size()) == int(text.size());
}

} // namespace

GVerKelLayer::~GVerKelLayer() {
    CloseSocket();
}

// "//host/a/b" gives the host "host" and the request "HEAD /a/b". The address carries no scheme,
// as the host ends at the first slash after a leading "//"; with no slash the path is "/".
void GVerKelLayer::BuildRequests(const std::string& address, std::string& host, std::string& head,
                                 std::string& get) {
    std::string rest = address.rfind("//", 0) == 0 ? address.substr(2) : address;
    const size_t slash = rest.find('/');
    host = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    head = "HEAD /" + path + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    get = "GET /" + path + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

// "NACK:" is looked for first because it contains "ACK:". "NACK:full" and a line end give the
// result "full" with acknowledged false. The return value only says that a marker was found.
// Without a line end the text runs to the end of the reply.
bool GVerKelLayer::ScanReply(const std::string& reply, bool& acknowledged, std::string& result) {
    acknowledged = false;
    result.clear();
    size_t at = reply.find("NACK:");
    size_t start;
    if (at != std::string::npos) {
        start = at + 5;
    } else if ((at = reply.find("ACK:")) != std::string::npos) {
        start = at + 4;
        acknowledged = true;
    } else {
        return false;
    }
    const size_t end = reply.find("\r\n", start);
    // Control characters never reach the users (they go into files and on screen).
    for (char c : reply.substr(start, end == std::string::npos ? std::string::npos : end - start))
        if (static_cast<unsigned char>(c) >= 0x20) result += c;
    return true;
}

// -1 marks "no socket", so calling this again does nothing.
void GVerKelLayer::CloseSocket() {
    if (mSocket >= 0) os::closesocket(mSocket);
    mSocket = -1;
}

// Drops a request still running and its result before anything can fail, so after a false return
// the layer is neither busy nor done.
bool GVerKelLayer::MakeRequest(const std::string& address) {
    mReply.clear();
    mSucceeded = false;
    mDone = false;
    CloseSocket();
    mBusy = false;
    std::string host, head, get;
    BuildRequests(address, host, head, get);
    // No host is no request (the leaderboard's address while none is configured).
    if (host.empty()) return false;
    const char* hostText = host.c_str();

    os::WSAData data;
    if (os::WSAStartup(os::MakeWord(2, 2), &data) != 0) {
        ConPrintAndLog("?GVerKelLayer::MakeRequest(): failed to create socket");
        return false;
    }
    // Pairs the startup above with a cleanup on each return from here on.
    struct Cleanup {
        ~Cleanup() { os::WSACleanup(); }
    } cleanup;

    int s = OpenSocket(nullptr);
    if (s < 0) return false;
    // "host" becomes "host:80"; a host that already has a colon keeps its own port.
    const std::string destinationText = host.find(':') == std::string::npos ? host + ":80" : host;
    const NetAddress destination(destinationText.c_str());
    if (!destination.IsValid() || !ConnectWithin(s, destination)) {
        ConPrintAndLog("?GVerKelLayer::MakeRequest(): connection refused by '%s'", hostText);
        os::closesocket(s);
        return false;
    }
    // Holds s by reference, because s is replaced for the reconnect and the socket open at that
    // time is the one to close.
    auto fail = [&s](const char* format, const char* text) {
        ConPrintAndLog(format, text);
        if (s >= 0) os::closesocket(s);
        return false;
    };
    // Blocking again for the send, since SendAll does not retry when the send buffer is full.
    if (os::SetNonBlocking(s, false) != 0)
        return fail("%s", "?GVerKelLayer::MakeRequest(): failed to set socket blocking flag");
    if (!SendAll(s, head))
        return fail("?GVerKelLayer::MakeRequest(): failed to send head request to '%s'", hostText);
    // A server that never answers the HEAD must not hold the game for ever.
    char buffer[kReceiveBuffer];
    int ready = 0;
    // Starts at -1 so that a timeout ends in the same failure as a receive error.
    int got = -1;
    if (os::SelectOne(s, true, false, false, kWaitMicros, ready) > 0)
        got = os::recv(s, buffer, sizeof(buffer));
    if (got < 0) return fail("?GVerKelLayer::MakeRequest(): head request ignored by '%s'", hostText);
    const std::string status(buffer, size_t(got));
    // The code lies between the first two blanks: in "HTTP/1.1 200 OK" they are at 8 and 12, which
    // gives "200". Other codes, redirects among them, are refused, and so is an empty answer.
    const size_t first = status.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : status.find(' ', first + 1);
    const std::string code =
        first == std::string::npos
            ? std::string()
            : status.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (code != "200") return fail("?GVerKelLayer::MakeRequest(): file not found on '%s'", hostText);
    os::closesocket(s);

    // The reconnect waits at most 5 s as well.
    s = OpenSocket(hostText);
    if (s < 0) return false;
    if (!ConnectWithin(s, destination) || os::SetNonBlocking(s, false) != 0)
        return fail("?GVerKelLayer::MakeRequest(): failed to reconnect to '%s'", hostText);
    if (!SendAll(s, get))
        return fail("?GVerKelLayer::MakeRequest(): failed to send get request to '%s'", hostText);
    if (os::SetNonBlocking(s, true) != 0)
        return fail("%s", "?GVerKelLayer::MakeRequest(): failed to set socket blocking flag");

    // The request is recorded only after every step has worked. The clock starts here, so the time
    // spent connecting does not count towards the limit.
    mSocket = s;
    mReceived.clear();
    mAddress = address;
    mHost = host;
    mBusy = true;
    mStartTime = g_clock();
    return true;
}

// Does at most one receive per call and never waits, so a long reply needs many calls.
void GVerKelLayer::Update() {
    if (!mBusy) return;
    int ready = 0;
    const int r = os::SelectOne(mSocket, true, false, true, 0, ready);
    // An exception bit (4) is an error only when nothing is readable (1); otherwise the receive
    // below gets to take the data or report the error.
    if (r == os::SOCKET_ERROR || (r > 0 && (ready & 4) && !(ready & 1))) {
        ConPrintAndLog("?GVerKelLayer::Update(): transfer error (poll) from '%s'", mHost.c_str());
        Abort();
        return;
    }
    if (r == 0) {
        // A server that goes silent after the GET would keep its users waiting for ever
        // (the update check's notice never closes): it is given up as one still sending.
        if (g_clock() - mStartTime > kTimeLimit) Abort();
        return;
    }
    char buffer[kReceiveBuffer];
    const int got = os::recv(mSocket, buffer, sizeof(buffer));
    if (got < 0) {
        if (os::WSAGetLastError() == os::WSAEWOULDBLOCK) return;
        ConPrintAndLog("?GVerKelLayer::Update(): transfer error (receive) from '%s'", mHost.c_str());
        Abort();
        return;
    }
    // Zero bytes mean that the server closed its side. No content length is read, so this is the
    // only sign that the reply is complete.
    if (got == 0) {
        Finish();
        return;
    }
    mReceived.append(buffer, size_t(got));
    // Checked after the append, so the text can pass the limit by less than one buffer before it
    // is given up.
    if (mReceived.size() >= kReplyLimit) {
        ConPrintAndLog("?GVerKelLayer::Update(): transfer error (data) from '%s'", mHost.c_str());
        Abort();
        return;
    }
    // Counts from the start of the request, so a server that keeps sending slowly is given up too.
    if (g_clock() - mStartTime > kTimeLimit) Abort();
}

// mDone is set whatever came back. An ACK gives success with its text, a NACK gives its text
// without success, and an empty or unmarked reply gives neither.
void GVerKelLayer::Finish() {
    mBusy = false;
    CloseSocket();
    mSucceeded = false;
    mDone = true;
    mReply.clear();
    if (mReceived.empty()) {
        ConPrintAndLog("?GVerKelLayer::MakeRequest(): transfer error (data) from '%s'", mHost.c_str());
    } else if (!ScanReply(mReceived, mSucceeded, mReply)) {
        ConPrintAndLog("?GVerKelLayer::MakeRequest(): transfer error (illegal return code) from '%s'",
                       mHost.c_str());
    }
    mAddress.clear();
    mHost.clear();
}

// Ends the request as done and failed with an empty reply, so that users waiting for mDone see an
// end.
void GVerKelLayer::Abort() {
    mBusy = false;
    CloseSocket();
    mReply.clear();
    mSucceeded = false;
    mDone = true;
    mAddress.clear();
    mHost.clear();
}

// Unlike Abort it leaves mDone false, so nobody is told of a result.
void GVerKelLayer::Reset() {
    CloseSocket();
    mBusy = false;
    mDone = false;
}

GVerKelLayer* GVerKelLayer::Get() {
    static GVerKelLayer program;
    return g_layer ? g_layer : &program;
}

// Only the pointer is stored: the caller keeps the layer alive until another one or null is set.
void GVerKelLayer::Set(GVerKelLayer* layer) {
    g_layer = layer;
}

// Null brings back the default clock. A change during a request would compare a start time of one
// clock with the time of another.
void GVerKelLayer::SetClock(Clock clock) {
    g_clock = clock ? clock : CounterSeconds;
}
