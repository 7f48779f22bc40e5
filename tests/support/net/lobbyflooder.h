#pragma once
// A hostile peer's floods against a hosting lobby on 127.0.0.1, run a step at a time so
// that a loop can keep them up for as long as it is told:
//   - bursts of connections that each send junk and close at once, and idle connections
//     held open beside them (what once queued honest players behind them for minutes);
//   - one squatter: a connection that says hello, marks itself paused and then stays
//     silent (what once held a lobby slot for ever); a new one comes when the host drops it;
//   - junk datagrams at the discovery port, about a thousand a second (what once hid the
//     lobby from every search).
// Every socket is non-blocking: a host that is gone or slow never stalls the loop. The
// floods come from an address of their own on the loopback network (127.0.0.66 unless
// told), as from another machine: the host's caps per address then meet the flooder, not
// the honest players on 127.0.0.1.

#include "Game/common/memoryarchive.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "support/net/fakeservices.h"
#include "support/net/nettestutil.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

struct LobbyFloodCounts {
    uint64_t bursts = 0;
    uint64_t burstConnections = 0; // connected, given junk and closed
    uint64_t idleConnections = 0;  // connected and held open until the next burst
    uint64_t squatters = 0;        // hellos with a paused mark sent
    uint64_t squattersDropped = 0; // closed by the host
    uint64_t junkDatagrams = 0;
};

class LobbyFlooder {
public:
    // Connections of one burst, idle connections held, junk datagrams a second.
    struct Settings {
        int burst = 200;
        int idle = 100;
        double burstEvery = 2.0; // seconds
        int datagramsPerSecond = 1000;
        uint32_t source = (127u << 24) | 66u; // host order
    };

    LobbyFlooder() : LobbyFlooder(Settings{}) {}
    explicit LobbyFlooder(const Settings& settings) : mSettings(settings), mUdp(0, settings.source) {}
    ~LobbyFlooder() { CloseAll(); }

    // The lobby to flood (its game port and its discovery port); what was open against
    // the last one closes.
    void Target(int gamePort, int discoveryPort) {
        CloseAll();
        mGamePort = gamePort;
        mDiscoveryPort = discoveryPort;
        mLastBurst = -1e9;
        mSquatterRetry = 0.0;
    }
    void Stop() { Target(0, 0); }

    // One step at the time given (seconds on any steady clock); called every few
    // milliseconds.
    void Step(double now) {
        if (mDiscoveryPort > 0) SendJunk(now);
        if (mGamePort <= 0) return;
        if (now - mLastBurst >= mSettings.burstEvery) {
            mLastBurst = now;
            Burst();
        }
        Squat(now);
    }

    const LobbyFloodCounts& Counts() const { return mCounts; }

    // The name the squatter's hello gives (to tell its record from the honest ones').
    static constexpr const char16_t* kSquatterName = u"Squatter";

private:
    // A socket from the source address connecting to 127.0.0.1:port; -1 when it could
    // not start.
    int StartConnect(int port) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        sockaddr_in from = Loopback(0);
        from.sin_addr.s_addr = htonl(mSettings.source);
        sockaddr_in a = Loopback(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
            (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 && errno != EINPROGRESS)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // True once the connection stands (within ms).
    static bool Connected(int fd, int ms) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        int error = 0;
        socklen_t len = sizeof(error);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        return error == 0;
    }
    static bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }
    // Reads what waits; false once the peer closed or reset.
    static bool Drain(int fd) {
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0) return false;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }

    void Burst() {
        ++mCounts.bursts;
        for (int fd : mIdle) ::close(fd);
        mIdle.clear();
        const std::vector<uint8_t> junk(3072, 0x5A);
        for (int i = 0; i < mSettings.burst; ++i) {
            const int fd = StartConnect(mGamePort);
            if (fd < 0) break;
            if (Connected(fd, 100) && SendAll(fd, junk)) ++mCounts.burstConnections;
            ::close(fd);
        }
        for (int i = 0; i < mSettings.idle; ++i) {
            const int fd = StartConnect(mGamePort);
            if (fd < 0) break;
            if (!Connected(fd, 100)) {
                ::close(fd);
                break;
            }
            mIdle.push_back(fd);
            ++mCounts.idleConnections;
        }
    }

    // One squatter at a time: a hello and a paused mark, then silence until the host
    // drops it.
    void Squat(double now) {
        if (mSquatter >= 0) {
            if (Drain(mSquatter)) return;
            ::close(mSquatter);
            mSquatter = -1;
            ++mCounts.squattersDropped;
            mSquatterRetry = now + 1.0;
            return;
        }
        if (now < mSquatterRetry) return;
        mSquatterRetry = now + 1.0;
        const int fd = StartConnect(mGamePort);
        if (fd < 0) return;
        // A connection's frames count from 0.
        const std::vector<uint8_t> batch = HelloAndPause();
        std::vector<uint8_t> frame = Header(0, uint32_t(batch.size() * 8));
        frame.insert(frame.end(), batch.begin(), batch.end());
        if (!Connected(fd, 100) || !SendAll(fd, frame)) {
            ::close(fd);
            return;
        }
        mSquatter = fd;
        ++mCounts.squatters;
    }

    static std::vector<uint8_t> HelloAndPause() {
        auto hello = std::make_unique<MPHelloEvent>();
        hello->mPlayerName = kSquatterName;
        hello->mVersionMajor = "3";
        hello->mVersionMinor = "1";
        hello->mVersionType = "f";
        EMemoryArchive a;
        WriteMPEvent(std::move(hello), a);
        WriteMPEvent(std::make_unique<MPNetworkPausedEvent>(), a);
        std::vector<uint8_t> bytes(size_t(a.GetByteCount()));
        if (!bytes.empty()) a.CopyBytes(bytes.data());
        return bytes;
    }

    // The datagrams due since the last step, of the kinds a finder must drop cheaply.
    void SendJunk(double now) {
        if (mJunkClock == 0.0) mJunkClock = now;
        const int due = int((now - mJunkClock) * mSettings.datagramsPerSecond);
        if (due <= 0) return;
        mJunkClock += double(due) / mSettings.datagramsPerSecond;
        static const std::vector<std::vector<uint8_t>> kinds = {
            {0x00, 0x01},
            Datagram(7, false, std::string(3000, 'a'), 0x7FFF),
            Datagram(7, false, "a=1", 10),
            Datagram(7, false, "=;="),
            Datagram(7, true, "a=1"),
            std::vector<uint8_t>(600, 0xEE),
        };
        for (int i = 0; i < due && i < 200; ++i, ++mCounts.junkDatagrams)
            mUdp.SendTo(mDiscoveryPort, kinds[size_t(mCounts.junkDatagrams % kinds.size())]);
    }

    void CloseAll() {
        for (int fd : mIdle) ::close(fd);
        mIdle.clear();
        if (mSquatter >= 0) ::close(mSquatter);
        mSquatter = -1;
    }

    Settings mSettings;
    int mGamePort = 0, mDiscoveryPort = 0;
    double mLastBurst = -1e9, mSquatterRetry = 0.0, mJunkClock = 0.0;
    std::vector<int> mIdle;
    int mSquatter = -1;
    RawUdp mUdp;
    LobbyFloodCounts mCounts;
};

} // namespace nettest
