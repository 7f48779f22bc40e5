/*
 * Wraps the POSIX socket calls so that a failure returns SOCKET_ERROR or INVALID_SOCKET and leaves
 * a Winsock number in a per-thread variable. Most wrappers pass through Fail, which translates
 * errno; conditions found here without a failing system call set the number directly. Connects and
 * addressed datagrams first go through the loopback guard. The guard's setting and the test hooks
 * share one lock, while the start-up count has its own.
 */
#include "platform/os/sockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace os {

namespace {

std::mutex gStartLock;
int gStartCount = 0;
thread_local int tLastError = 0;

// Recursive because sendto calls LoopbackOnly with the lock already held, and because a thread
// inside LockSocketTestHooks may still use the socket calls.
std::recursive_mutex gHookLock;
SocketTestHooks gHooks;
int gLoopbackOnly = -1; // -1: not decided yet (read from the environment)

// The environment is read at the first question and the answer kept, so later changes to the
// variable have no effect. Only the exact value "1" turns the guard on. If SetLoopbackOnly ran
// first, the variable is not read at all.
bool LoopbackOnly() {
    std::lock_guard<std::recursive_mutex> lock(gHookLock);
    if (gLoopbackOnly < 0) {
        const char* env = std::getenv("Q4_NET_LOOPBACK_ONLY");
        gLoopbackOnly = env && std::strcmp(env, "1") == 0 ? 1 : 0;
    }
    return gLoopbackOnly == 1;
}

// False (and counted) when the guard refuses the destination.
bool GuardAllows(const sockaddr_in* to) {
    if (!to || !LoopbackOnly()) return true;
    if ((ntohl(to->sin_addr.s_addr) >> 24) == 127) return true;
    std::lock_guard<std::recursive_mutex> lock(gHookLock);
    ++gHooks.guardRefusals;
    return false;
}

// Must run straight after the failing call, before anything else can change errno. It returns
// SOCKET_ERROR so that wrappers can return its result directly.
int Fail() {
    tLastError = TranslateErrno(errno);
    return SOCKET_ERROR;
}

} // namespace

int WSAStartup(uint16_t version, WSAData* data) {
    // The error is the return value itself; WSAGetLastError is not changed by it.
    if (version != MakeWord(2, 2)) return WSAVERNOTSUPPORTED;
    std::lock_guard<std::mutex> lock(gStartLock);
    ++gStartCount;
    if (data) {
        data->version = version;
        data->highVersion = version;
    }
    return 0;
}

int WSACleanup() {
    std::lock_guard<std::mutex> lock(gStartLock);
    if (gStartCount == 0) {
        tLastError = WSANOTINITIALISED;
        return SOCKET_ERROR;
    }
    --gStartCount;
    return 0;
}

int GetWSAStartupCount() {
    std::lock_guard<std::mutex> lock(gStartLock);
    return gStartCount;
}

int WSAGetLastError() {
    return tLastError;
}
void WSASetLastError(int error) {
    tLastError = error;
}

int TranslateErrno(int error) {
    switch (error) {
        case 0: return 0;
        case EINTR: return WSAEINTR;
        case EBADF: return WSAEBADF;
        case EACCES:
        case EPERM: return WSAEACCES;
        case EFAULT: return WSAEFAULT;
        case EINVAL: return WSAEINVAL;
        case EMFILE:
        case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
        // Where the two constants are equal, a second case label with the same value would not
        // compile.
        case EAGAIN:
#endif
        case EWOULDBLOCK:
        case EINPROGRESS: return WSAEWOULDBLOCK;
        case EALREADY: return WSAEALREADY;
        case ENOTSOCK: return WSAENOTSOCK;
        case EMSGSIZE: return WSAEMSGSIZE;
        case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
        case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
        case EADDRINUSE: return WSAEADDRINUSE;
        case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
        case ENETDOWN: return WSAENETDOWN;
        case ENETUNREACH: return WSAENETUNREACH;
        case ECONNABORTED: return WSAECONNABORTED;
        case ECONNRESET:
        case EPIPE: return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM: return WSAENOBUFS;
        case EISCONN: return WSAEISCONN;
        case ENOTCONN: return WSAENOTCONN;
        case ESHUTDOWN: return WSAESHUTDOWN;
        case ETIMEDOUT: return WSAETIMEDOUT;
        case ECONNREFUSED: return WSAECONNREFUSED;
        case EHOSTUNREACH: return WSAEHOSTUNREACH;
        // An errno without an entry above reads as WSAEINVAL, so that number does not prove the
        // system reported EINVAL.
        default: return WSAEINVAL;
    }
}

SOCKET socket(int family, int type, int protocol) {
    const int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (s < 0) {
        Fail();
        return INVALID_SOCKET;
    }
    return s;
}

int bind(SOCKET s, const sockaddr* address, int length) {
    return ::bind(s, address, socklen_t(length)) == 0 ? 0 : Fail();
}

int listen(SOCKET s, int backlog) {
    return ::listen(s, backlog <= 0 ? SOMAXCONN : backlog) == 0 ? 0 : Fail();
}

SOCKET accept(SOCKET s, sockaddr_in* address) {
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    // accept4 gets only SOCK_CLOEXEC, so on Linux the new socket starts out blocking even if the
    // listener is not; call SetNonBlocking on it where that matters.
    const int r = ::accept4(s, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (r < 0) {
        Fail();
        return INVALID_SOCKET;
    }
    if (address) *address = peer;
    return r;
}

int connect(SOCKET s, const sockaddr_in* address) {
    if (!GuardAllows(address)) {
        // No system call was made, so errno means nothing here and the number is set by hand.
        tLastError = WSAENETUNREACH;
        return SOCKET_ERROR;
    }
    if (::connect(s, reinterpret_cast<const sockaddr*>(address), sizeof(sockaddr_in)) == 0) return 0;
    return Fail();
}

int closesocket(SOCKET s) {
    return ::close(s) == 0 ? 0 : Fail();
}

int shutdown(SOCKET s, int how) {
    return ::shutdown(s, how) == 0 ? 0 : Fail();
}

int SetNonBlocking(SOCKET s, bool on) {
    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0) return Fail();
    // Starts from the current flags so that the other status flags survive the change.
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(s, F_SETFL, wanted) == 0 ? 0 : Fail();
}

int setsockopt(SOCKET s, int level, int name, int value) {
    return ::setsockopt(s, level, name, &value, sizeof(value)) == 0 ? 0 : Fail();
}

int getsockopt(SOCKET s, int level, int name, int& value) {
    socklen_t length = sizeof(value);
    value = 0;
    return ::getsockopt(s, level, name, &value, &length) == 0 ? 0 : Fail();
}

bool SetStreamOptions(SOCKET s, bool keepAlive) {
    bool ok = setsockopt(s, IPPROTO_TCP, TCP_NODELAY, 1) == 0;
    if (keepAlive) {
        // The call stands to the left of && ok so that it runs even after an earlier option
        // failed; the result is true only if all of them took.
        ok = setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, 1) == 0 && ok;
        ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, 30) == 0 && ok;
        ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, 10) == 0 && ok;
        ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, 6) == 0 && ok;
    }
    return ok;
}

int SelectOne(SOCKET s, bool read, bool write, bool except, int64_t timeoutMicros, int& ready) {
    ready = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(gHookLock);
        // Only answers of 0 or more can be injected, since -1 means nothing is waiting. The value
        // is used up by whichever thread selects next.
        if (gHooks.nextSelectAnswer >= 0) {
            const int answer = gHooks.nextSelectAnswer;
            gHooks.nextSelectAnswer = -1;
            return answer;
        }
    }
    pollfd p{};
    p.fd = s;
    p.events = short((read ? POLLIN : 0) | (write ? POLLOUT : 0) | (except ? POLLPRI : 0));
    int timeoutMs = -1;
    // Rounded up to whole milliseconds, so 1 microsecond waits 1 ms instead of turning into a poll
    // that returns at once, and 1500 becomes 2. Zero stays 0, and a negative timeout keeps the -1
    // that makes poll wait without limit.
    if (timeoutMicros >= 0) timeoutMs = int(std::min<int64_t>((timeoutMicros + 999) / 1000, 0x7FFFFFFF));
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return Fail();
    // poll reports a descriptor that is not open through revents, not by failing, so errno holds
    // nothing to translate.
    if (p.revents & POLLNVAL) {
        tLastError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    // A hang-up counts as readable so that the caller goes on to recv and learns of the end there.
    if (read && (p.revents & (POLLIN | POLLHUP))) ready |= 1;
    // A failed connect shows as an error, not as writability (Winsock's exception set).
    if (except && (p.revents & (POLLERR | POLLPRI)))
        ready |= 4;
    else if (write && (p.revents & POLLOUT))
        ready |= 2;
    // The answer counts sockets, not bits: readable together with an exception gives ready 5 and
    // still returns 1.
    return ready ? 1 : 0;
}

int send(SOCKET s, const void* data, size_t length) {
    const ssize_t r = ::send(s, data, length, MSG_NOSIGNAL);
    return r < 0 ? Fail() : int(r);
}

int64_t sendv(SOCKET s, const iovec* buffers, int count) {
    {
        std::lock_guard<std::recursive_mutex> lock(gHookLock);
        if (gHooks.recordGather) {
            // Recorded before the send, so a gathered send that then fails is in the list too.
            std::vector<size_t> sizes;
            for (int i = 0; i < count; ++i) sizes.push_back(buffers[i].iov_len);
            gHooks.gatherCalls.push_back(std::move(sizes));
        }
    }
    msghdr m{};
    m.msg_iov = const_cast<iovec*>(buffers);
    m.msg_iovlen = size_t(count);
    // sendmsg is used because writev has no flags argument through which to pass MSG_NOSIGNAL. On
    // a stream the system may take less than the buffers hold, so the caller must compare the
    // answer with the total.
    const ssize_t r = ::sendmsg(s, &m, MSG_NOSIGNAL);
    return r < 0 ? Fail() : int64_t(r);
}

int recv(SOCKET s, void* data, size_t length, bool peek) {
    const ssize_t r = ::recv(s, data, length, peek ? MSG_PEEK : 0);
    // On a stream, 0 for a non-empty buffer means that the peer has closed its side.
    return r < 0 ? Fail() : int(r);
}

int sendto(SOCKET s, const void* data, size_t length, const sockaddr_in* to) {
    sockaddr_in rewritten{};
    // The broadcast address is all ones and so the same in either byte order; no conversion is
    // needed.
    if (to && to->sin_addr.s_addr == INADDR_BROADCAST) {
        // A machine kept to itself searches itself: the local network's broadcast goes to
        // 127.0.0.1, where the games hosted on this machine answer, instead of being refused.
        std::lock_guard<std::recursive_mutex> lock(gHookLock);
        // The test address wins over the loopback rule; 0 leaves the broadcast as it is.
        const uint32_t target = gHooks.broadcastRewrite != 0 ? gHooks.broadcastRewrite
                                : LoopbackOnly()             ? htonl(INADDR_LOOPBACK)
                                                             : 0;
        if (target != 0) {
            // Works on a copy so that the caller's address stays untouched; the port is kept.
            rewritten = *to;
            rewritten.sin_addr.s_addr = target;
            to = &rewritten;
        }
    }
    if (!GuardAllows(to)) {
        tLastError = WSAENETUNREACH;
        return SOCKET_ERROR;
    }
    const ssize_t r =
        ::sendto(s, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to), sizeof(sockaddr_in));
    return r < 0 ? Fail() : int(r);
}

int recvfrom(SOCKET s, void* data, size_t length, sockaddr_in* from, bool peek) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof(peer);
    // With MSG_TRUNC the system returns the datagram's full length even when less fitted: 1500
    // bytes into a buffer of 1000 returns 1500, which the comparison below turns into WSAEMSGSIZE.
    const ssize_t r = ::recvfrom(s, data, length, MSG_TRUNC | (peek ? MSG_PEEK : 0),
                                 reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (r < 0) return Fail();
    // Filled in before the length check, so the sender is known even for a datagram that was too
    // long.
    if (from) *from = peer;
    if (size_t(r) > length) {
        tLastError = WSAEMSGSIZE;
        return SOCKET_ERROR;
    }
    return int(r);
}

bool getsockname(SOCKET s, sockaddr_in* address) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    // False also covers a socket of another family, and the last error is not set in either case.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0 || a.sin_family != AF_INET)
        return false;
    if (address) *address = a;
    return true;
}

bool getpeername(SOCKET s, sockaddr_in* address) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&a), &length) != 0 || a.sin_family != AF_INET)
        return false;
    if (address) *address = a;
    return true;
}

int gethostname(char* name, size_t size) {
    if (!name || size == 0) return SOCKET_ERROR;
    if (::gethostname(name, size) != 0) return Fail();
    // POSIX does not promise a terminator when the name is cut to fit.
    name[size - 1] = 0;
    return 0;
}

SocketTestHooks& GetSocketTestHooks() {
    return gHooks;
}
// While this is held, other threads block in SelectOne, sendv and the guard check. The thread that
// locked must be the one to unlock, once for each lock.
void LockSocketTestHooks() {
    gHookLock.lock();
}
void UnlockSocketTestHooks() {
    gHookLock.unlock();
}

// Overrides the environment in both directions, for all threads, from the next check on.
void SetLoopbackOnly(bool on) {
    std::lock_guard<std::recursive_mutex> lock(gHookLock);
    gLoopbackOnly = on ? 1 : 0;
}

} // namespace os
