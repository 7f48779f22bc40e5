/*
 * Runs a single UDP socket that sends key/value records as queries, answers incoming queries and
 * times the replies, all on the caller's thread. Both ways of opening end in OpenBound; after that
 * Update polls the socket and passes each waiting datagram to HandleOneDatagram, which calls the
 * handler. Send records the id and the counter value of the latest query, and replies are matched
 * and timed against that one pair. Close resets the pair and undoes the startup.
 */
#include "net/udpsocket.h"

#include "net/keyvalues.h"
#include "platform/os/sockets.h"
#include "platform/os/time.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// Thrown and caught inside OpenBound, so every failing step reaches the same cleanup. The text
// must be a literal, because mLastFailure keeps the pointer after the exception is gone.
struct OpenFailure {
    const char* call;
};

} // namespace

NetUdpSocket::NetUdpSocket() {
    mFrequency = os::QueryPerformanceFrequency();
    // HandleOneDatagram divides by the frequency, so it must not be zero.
    if (mFrequency <= 0) mFrequency = 1;
    mSeed = os::GetTickCount();
}

NetUdpSocket::~NetUdpSocket() {
    Close();
}

uint16_t NetUdpSocket::NextQueryId() {
    mSeed = mSeed * 214013u + 2531011u;
    // Bits 16 to 30 of the new seed give ids from 0 to 32767. Seed 1 becomes 2745024, which yields
    // id 41.
    return uint16_t((mSeed >> 16) & 0x7FFF);
}

bool NetUdpSocket::Open(int port, NetUdpHandler* handler, bool acceptAnyReply) {
    if (port <= 0) return false;
    return OpenBound(port, handler, acceptAnyReply);
}

bool NetUdpSocket::OpenOnFreePort(NetUdpHandler* handler, bool acceptAnyReply) {
    return OpenBound(0, handler, acceptAnyReply);
}

bool NetUdpSocket::OpenBound(int port, NetUdpHandler* handler, bool acceptAnyReply) {
    if (!handler || port < 0 || port > 65535) return false;
    // An open socket keeps its port, handler and reply rule; the new arguments are ignored.
    if (mOpen) return true;
    mAcceptAny = acceptAnyReply;
    try {
        os::WSAData data;
        if (os::WSAStartup(os::MakeWord(2, 2), &data) != 0) throw OpenFailure{"WSAStartup"};
        // Set only after a successful startup, so the cleanup below pairs WSACleanup with it.
        mStartedUp = true;
        mSocket = os::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (mSocket == os::INVALID_SOCKET) throw OpenFailure{"socket"};
        // The system refuses sends to the broadcast address, which Send uses by default, without
        // this option.
        if (os::setsockopt(mSocket, SOL_SOCKET, SO_BROADCAST, 1) != 0)
            throw OpenFailure{"setsockopt - SO_BROADCAST"};
        // Has to precede bind to affect it.
        if (os::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, 1) != 0)
            throw OpenFailure{"setsockopt - SO_REUSEADDR"};
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(uint16_t(port));
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (os::bind(mSocket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
            throw OpenFailure{"bind"};
    } catch (const OpenFailure& failure) {
        mLastFailure = failure.call;
        if (mSocket != os::INVALID_SOCKET) os::closesocket(mSocket);
        mSocket = os::INVALID_SOCKET;
        if (mStartedUp) os::WSACleanup();
        mStartedUp = false;
        return false;
    }
    mHandler = handler;
    mOpen = true;
    return true;
}

void NetUdpSocket::Close() {
    if (!mOpen) return;
    mOpen = false;
    os::closesocket(mSocket);
    mSocket = os::INVALID_SOCKET;
    if (mStartedUp) os::WSACleanup();
    mStartedUp = false;
    mQueryId = 0;
    mQueryTime = 0;
}

int NetUdpSocket::GetLocalPort() const {
    sockaddr_in local{};
    if (!mOpen || !os::getsockname(mSocket, &local)) return 0;
    return ntohs(local.sin_port);
}

bool NetUdpSocket::SendText(const std::string& text, uint16_t id, bool reply, uint32_t addressNet, int port) {
    uint8_t datagram[4 + kMaxText];
    // The caller must have limited the text to kMaxText, as the buffer has a fixed size. A reply
    // of 300 bytes (0x012C) gets the flags 0x812C, sent as 0x81, 0x2C.
    const uint16_t flags = uint16_t(text.size() | (reply ? kReplyFlag : 0));
    datagram[0] = uint8_t(id >> 8);
    datagram[1] = uint8_t(id);
    datagram[2] = uint8_t(flags >> 8);
    datagram[3] = uint8_t(flags);
    for (size_t i = 0; i < text.size(); ++i) datagram[4 + i] = uint8_t(text[i]);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = addressNet;
    return os::sendto(mSocket, datagram, 4 + text.size(), &to) == int(4 + text.size());
}

bool NetUdpSocket::Send(int port, const NetKeyValues* record, const std::string& address, bool keepId) {
    if (!mOpen || port <= 0 || port > 65535 || !record) return false;
    std::string text;
    record->ToText(text);
    if (text.empty() || text.size() >= kMaxText) return false;
    uint32_t destination = htonl(INADDR_BROADCAST);
    if (!address.empty()) {
        in_addr parsed{};
        // inet_pton takes numeric addresses only and already yields network byte order, so no
        // htonl follows.
        if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
        destination = parsed.s_addr;
    }
    // Keeping the id lets answers to an earlier send still match, but the clock restarts below, so
    // they are timed from the latest send.
    if (!keepId) mQueryId = NextQueryId();
    mQueryTime = os::QueryPerformanceCounter();
    return SendText(text, mQueryId, false, destination, port);
}

bool NetUdpSocket::Update() {
    if (!mOpen) return false;
    // Every waiting datagram up to the budget: one a frame lets a trickle of junk hide
    // the honest queries behind it.
    for (int handled = 0; handled < kDatagramsPerUpdate; ++handled) {
        int ready = 0;
        const int selected = os::SelectOne(mSocket, true, false, false, 0, ready);
        if (selected == os::SOCKET_ERROR) return false;
        if (selected == 0 || !(ready & 1)) return true;
        if (!HandleOneDatagram()) return false;
    }
    return true;
}

bool NetUdpSocket::HandleOneDatagram() {
    // One read takes the datagram whatever it holds; junk costs that read and a few
    // compares. One longer than the largest text we take is cut and dropped.
    uint8_t datagram[4 + kMaxText];
    sockaddr_in from{};
    const int got = os::recvfrom(mSocket, datagram, sizeof(datagram), &from, false);
    // An oversized datagram counts as handled, so Update goes on to the next one instead of
    // reporting a socket error.
    if (got == os::SOCKET_ERROR) return os::WSAGetLastError() == os::WSAEMSGSIZE;
    if (got < 4) return true;
    const uint16_t id = uint16_t((datagram[0] << 8) | datagram[1]);
    const uint16_t flags = uint16_t((datagram[2] << 8) | datagram[3]);
    const size_t length = flags & 0x7FFF;
    // The text must be exactly as long as announced.
    if (length > kMaxText || size_t(got) != 4 + length) return true;

    NetKeyValues record;
    if (!record.Parse(std::string(reinterpret_cast<const char*>(datagram + 4), length))) return true;
    char senderText[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, senderText, sizeof(senderText));
    const std::string sender = senderText;

    if (!(flags & kReplyFlag)) {
        std::vector<std::unique_ptr<NetKeyValues>> replies;
        mHandler->OnQuery(sender, record, replies);
        // The replies go out last first, each with the query's own id and to the port it came
        // from, which is how an asker on a free port hears them.
        for (auto it = replies.rbegin(); it != replies.rend(); ++it) {
            if (!*it) continue;
            std::string text;
            (*it)->ToText(text);
            if (text.empty() || text.size() > kMaxText) continue;
            SendText(text, id, true, from.sin_addr.s_addr, ntohs(from.sin_port));
        }
    } else if (id == mQueryId || mAcceptAny) {
        // Ticks since the last Send over ticks per second: 25000 ticks at 1000000 per second are
        // 0.025 s. With mAcceptAny, a reply to an older query is measured from the last Send too.
        const double seconds = double(os::QueryPerformanceCounter() - mQueryTime) / double(mFrequency);
        mHandler->OnReply(sender, record, seconds);
    }
    return true;
}
