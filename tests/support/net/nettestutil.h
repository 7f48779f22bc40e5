#pragma once
// Test support for the network layer: console lines, polling waits with a deadline,
// and raw loopback peers that speak bytes (to see frames exactly as they travel).

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "re_dodeziz/console/console.h"

namespace nettest {

inline std::string LastLine() {
    BLString* line = GetConsole()->GetLines()[BLConsole::kLines - 1];
    return line ? line->GetText() : "";
}

// Whether a socket of the type can be bound to the loopback port now.
inline bool LoopbackPortBindable(int port, int type) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    ::close(fd);
    return ok;
}

// A port on 127.0.0.1 that nothing holds now, of the socket type (SOCK_STREAM for a host
// that must not take the configured port: tests run side by side, and a player's port 0
// is refused; SOCK_DGRAM for a finder's). It lies below the system's range of passing
// ports (32768 and up): one the system chose there was handed to another test's outgoing
// connection between this look and the host's bind now and then, and the host listened
// nowhere. Each process walks the range from a place of its own.
inline int FreeLoopbackPort(int type = SOCK_STREAM) {
    constexpr unsigned kFirst = 20000, kCount = 12000;
    static unsigned next = unsigned(::getpid()) * 7919u;
    for (unsigned tries = 0; tries < kCount; ++tries) {
        const int port = int(kFirst + next++ % kCount);
        if (LoopbackPortBindable(port, type)) return port;
    }
    return 0;
}

// Polls until the condition holds; false when `ms` passed first.
// The default deadline only matters when something goes wrong: a loaded machine running
// the sanitized build may take seconds for what takes microseconds on an idle one.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 30000) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(ms);
    while (!condition()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > end) return false;
        // Short waits spin (a loopback round trip takes microseconds), longer ones sleep.
        if (now - start < std::chrono::milliseconds(2))
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

inline sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// One raw TCP socket.
class RawPeer {
public:
    RawPeer() = default;
    explicit RawPeer(int fd) : mFd(fd) {}
    ~RawPeer() { Close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    RawPeer(RawPeer&& o) noexcept : mFd(o.mFd) { o.mFd = -1; }

    bool Connect(int port) {
        Close();
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(port);
        if (::connect(mFd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return false;
        int one = 1;
        ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        return true;
    }
    bool Send(const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(mFd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }
    // Exactly n bytes within ms; fewer when the deadline passed or the peer closed.
    std::vector<uint8_t> Read(size_t n, int ms = 30000) {
        std::vector<uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) break;
            pollfd p{mFd, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0) break;
            uint8_t buffer[4096];
            const ssize_t r = ::recv(mFd, buffer, std::min(sizeof(buffer), n - out.size()), 0);
            if (r <= 0) break;
            out.insert(out.end(), buffer, buffer + r);
        }
        return out;
    }
    // True when bytes (or the end) wait to be read.
    bool Readable() const {
        pollfd p{mFd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // True when the peer closed (or reset) within ms.
    bool WaitClosed(int ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{mFd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                uint8_t b[4096];
                const ssize_t r = ::recv(mFd, b, sizeof(b), 0);
                if (r <= 0) return true;
            }
        }
        return false;
    }
    // Closes with a reset instead of an orderly end.
    void Reset() {
        linger l{1, 0};
        ::setsockopt(mFd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        Close();
    }
    void Close() {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }
    int Fd() const { return mFd; }

private:
    int mFd = -1;
};

// A raw listening socket on 127.0.0.1 with an ephemeral port.
class RawListener {
public:
    RawListener() {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(mFd, 16);
        socklen_t len = sizeof(a);
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
    }
    ~RawListener() { ::close(mFd); }
    int Port() const { return mPort; }
    // A connected peer within ms (an invalid one when none came).
    RawPeer Accept(int ms = 30000) {
        pollfd p{mFd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return RawPeer();
        return RawPeer(::accept(mFd, nullptr, nullptr));
    }

private:
    int mFd = -1;
    int mPort = 0;
};

// A frame header: sequence and bit length, big-endian.
inline std::vector<uint8_t> Header(uint32_t sequence, uint32_t bits) {
    return {uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8), uint8_t(sequence),
            uint8_t(bits >> 24),     uint8_t(bits >> 16),     uint8_t(bits >> 8),     uint8_t(bits)};
}

} // namespace nettest
