#pragma once
// A TCP relay on 127.0.0.1 between peers and a host that makes the path worse: a delay
// per direction with jitter (order kept), a bandwidth cap, bytes forwarded in pieces of a
// few bytes, stall windows in which nothing is forwarded, and an abrupt reset of every
// connection. It captures what it forwarded (unless told not to) and counts the bytes
// and the transport's frames. One thread; every wait is bounded.

#include "support/net/nettestutil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace nettest {

class ImpairmentProxy {
public:
    struct Settings {
        int delayMs = 0;  // one way, each direction
        int minPiece = 0; // 0: forward what arrived as it is
        int maxPiece = 0;
        uint32_t seed = 1;
        int jitterMs = 0;       // each chunk's delay varies by up to this, either way
        int bytesPerSecond = 0; // per direction; 0: no cap
        bool capture = true;    // keep a copy of every byte forwarded
    };
    enum Direction { kToHost = 0, kToPeer = 1 };

    ImpairmentProxy(int hostPort, Settings settings)
        : mHostPort(hostPort), mSettings(settings), mRandom(settings.seed) {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(mListener, 8);
        socklen_t len = sizeof(a);
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        mThread = std::thread([this] { Run(); });
    }
    ~ImpairmentProxy() {
        mStop = true;
        mThread.join();
        for (Link& l : mLinks) CloseLink(l, false);
        ::close(mListener);
    }
    ImpairmentProxy(const ImpairmentProxy&) = delete;
    ImpairmentProxy& operator=(const ImpairmentProxy&) = delete;

    int Port() const { return mPort; }
    // While stalled nothing is forwarded (bytes wait, in order).
    void SetStalled(bool stalled) { mStalled = stalled; }
    // Resets every connection (both sides see a reset).
    void ResetAll() { mResetRequested = true; }
    // Every byte forwarded in one direction so far.
    std::vector<uint8_t> Captured(Direction d) {
        std::lock_guard<std::mutex> guard(mCaptureLock);
        return mCaptured[d];
    }
    int ConnectionCount() const { return mConnections.load(); }
    // Bytes forwarded, and frames with a payload (pings and pongs not counted), per direction.
    uint64_t Forwarded(Direction d) const { return mForwarded[d].load(); }
    uint64_t Frames(Direction d) const { return mFrames[d].load(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::vector<uint8_t> bytes;
        size_t sent = 0;
    };
    // Follows the frame headers (sequence, payload bits; big-endian) of one direction.
    struct FrameCounter {
        uint8_t header[8] = {};
        int headerBytes = 0;
        uint64_t payloadLeft = 0;
        // Answers how many frames with a payload began in these bytes.
        int Feed(const uint8_t* bytes, size_t n) {
            int frames = 0;
            for (size_t i = 0; i < n;) {
                if (payloadLeft > 0) {
                    const uint64_t take = std::min<uint64_t>(payloadLeft, n - i);
                    payloadLeft -= take;
                    i += size_t(take);
                    continue;
                }
                header[headerBytes++] = bytes[i++];
                if (headerBytes < 8) continue;
                headerBytes = 0;
                const uint32_t bits = uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 |
                                      uint32_t(header[6]) << 8 | header[7];
                payloadLeft = (uint64_t(bits) + 7) / 8;
                frames += bits > 0;
            }
            return frames;
        }
    };
    struct Link {
        int fd[2] = {-1, -1}; // [kToHost] = the host side, [kToPeer] = the peer side
        FrameCounter frames[2];
        std::deque<Chunk> queue[2];
        bool ended[2] = {false, false}; // the source of that direction closed
        bool closed = false;
    };

    void Run() {
        while (!mStop) {
            if (mResetRequested.exchange(false))
                for (Link& l : mLinks) CloseLink(l, true);
            Accept();
            std::vector<pollfd> fds;
            for (Link& l : mLinks)
                if (!l.closed)
                    for (int s : l.fd) fds.push_back({s, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 1);
            for (Link& l : mLinks)
                if (!l.closed) Pump(l);
            std::erase_if(mLinks, [](const Link& l) { return l.closed; });
            mConnections = int(mLinks.size());
        }
    }

    void Accept() {
        pollfd p{mListener, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return;
        const int peer = ::accept(mListener, nullptr, nullptr);
        if (peer < 0) return;
        const int host = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(mHostPort);
        if (::connect(host, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            ::close(peer);
            ::close(host);
            return;
        }
        int one = 1;
        for (int s : {peer, host}) ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        Link l;
        l.fd[kToHost] = host;
        l.fd[kToPeer] = peer;
        mLinks.push_back(std::move(l));
    }

    // Reads what arrived on each side and forwards what is due.
    void Pump(Link& l) {
        const auto now = Clock::now();
        for (int d : {kToHost, kToPeer}) {
            const int source = l.fd[1 - d];
            uint8_t buffer[4096];
            while (!l.ended[d]) {
                const ssize_t n = ::recv(source, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    l.ended[d] = true;
                    break;
                }
                if (n < 0) break;
                Chunk c;
                int delay = mSettings.delayMs;
                if (mSettings.jitterMs > 0)
                    delay +=
                        std::uniform_int_distribution<int>(-mSettings.jitterMs, mSettings.jitterMs)(mRandom);
                c.due = now + std::chrono::milliseconds(std::max(delay, 0));
                // Later bytes never overtake earlier ones.
                if (!l.queue[d].empty() && c.due < l.queue[d].back().due) c.due = l.queue[d].back().due;
                c.bytes.assign(buffer, buffer + n);
                l.queue[d].push_back(std::move(c));
            }
            if (mSettings.bytesPerSecond > 0) {
                // A bucket of at most a tenth of a second's bytes.
                const double elapsed = std::chrono::duration<double>(now - mLastFill[d]).count();
                mTokens[d] = std::min(mTokens[d] + elapsed * mSettings.bytesPerSecond,
                                      std::max(mSettings.bytesPerSecond / 10.0, 1.0));
            }
            mLastFill[d] = now;
            while (!mStalled && !l.queue[d].empty() && l.queue[d].front().due <= now) {
                Chunk& c = l.queue[d].front();
                size_t piece = c.bytes.size() - c.sent;
                if (mSettings.bytesPerSecond > 0) {
                    if (mTokens[d] < 1.0) break;
                    piece = std::min(piece, size_t(mTokens[d]));
                }
                if (mSettings.maxPiece > 0)
                    piece = std::min(piece, size_t(std::uniform_int_distribution<int>(
                                                mSettings.minPiece, mSettings.maxPiece)(mRandom)));
                const ssize_t n =
                    ::send(l.fd[d], c.bytes.data() + c.sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) break;
                if (mSettings.bytesPerSecond > 0) mTokens[d] -= double(n);
                mForwarded[d] += uint64_t(n);
                mFrames[d] += uint64_t(l.frames[d].Feed(c.bytes.data() + c.sent, size_t(n)));
                if (mSettings.capture) {
                    std::lock_guard<std::mutex> guard(mCaptureLock);
                    mCaptured[d].insert(mCaptured[d].end(), c.bytes.begin() + long(c.sent),
                                        c.bytes.begin() + long(c.sent) + n);
                }
                c.sent += size_t(n);
                if (c.sent == c.bytes.size()) l.queue[d].pop_front();
            }
            // A side that ended, once everything it sent is through, ends the other way too.
            if (l.ended[d] && l.queue[d].empty()) {
                CloseLink(l, false);
                return;
            }
        }
    }

    void CloseLink(Link& l, bool reset) {
        if (l.closed) return;
        for (int s : l.fd) {
            if (reset) {
                linger off{1, 0};
                ::setsockopt(s, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
            }
            ::close(s);
        }
        l.closed = true;
    }

    int mHostPort;
    Settings mSettings;
    std::mt19937 mRandom;
    int mListener = -1;
    int mPort = 0;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mStalled{false};
    std::atomic<bool> mResetRequested{false};
    std::atomic<int> mConnections{0};
    std::vector<Link> mLinks; // the proxy's thread only
    std::mutex mCaptureLock;
    std::vector<uint8_t> mCaptured[2];
    std::atomic<uint64_t> mForwarded[2] = {0, 0};
    std::atomic<uint64_t> mFrames[2] = {0, 0};
    // The bandwidth cap's buckets (shared by the links of a direction).
    double mTokens[2] = {0, 0};
    Clock::time_point mLastFill[2] = {Clock::now(), Clock::now()};
};

} // namespace nettest
