#pragma once
// Sockets in the shape the network layer uses them: Winsock's names, error numbers and
// start-up reference count over POSIX sockets. Every socket is opened close-on-exec,
// every send passes MSG_NOSIGNAL (a vanished peer never raises SIGPIPE), and errors
// are read back through WSAGetLastError as Winsock's numbers.
//
// Tests reach in through SocketTestHooks: an injected answer for the next select, a
// recorder of the buffer sizes each gathered send hands to the system, and the
// loopback guard (Q4_NET_LOOPBACK_ONLY=1 or SetLoopbackOnly) that refuses connects and
// datagrams to anything outside 127.0.0.0/8.

#include <cstddef>
#include <cstdint>
#include <vector>

struct sockaddr;
struct sockaddr_in;
struct iovec;

namespace os {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

// Winsock's error numbers for the conditions the network layer tells apart.
enum : int {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEMSGSIZE = 10040,
    WSAEPROTONOSUPPORT = 10043,
    WSAESOCKTNOSUPPORT = 10044,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTUNREACH = 10065,
    WSASYSNOTREADY = 10091,
    WSAVERNOTSUPPORTED = 10092,
    WSANOTINITIALISED = 10093,
};

inline constexpr uint16_t MakeWord(uint8_t low, uint8_t high) {
    return uint16_t(low | (high << 8));
}

struct WSAData {
    uint16_t version = 0;
    uint16_t highVersion = 0;
};

// Start-up with a reference count; only version 2.2 is offered (another asked
// version answers WSAVERNOTSUPPORTED and counts nothing).
int WSAStartup(uint16_t version, WSAData* data);
// SOCKET_ERROR with WSANOTINITIALISED when the count is already 0.
int WSACleanup();
int GetWSAStartupCount();

int WSAGetLastError();
void WSASetLastError(int error);
// Winsock's number for a POSIX errno value.
int TranslateErrno(int error);

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* address, int length);
// backlog <= 0: the system's maximum.
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr_in* address);
// A connect of a non-blocking socket that is under way answers SOCKET_ERROR with
// WSAEWOULDBLOCK, as Winsock does.
int connect(SOCKET s, const sockaddr_in* address);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
// FIONBIO: non-zero makes the socket non-blocking.
int SetNonBlocking(SOCKET s, bool on);
int setsockopt(SOCKET s, int level, int name, int value);
int getsockopt(SOCKET s, int level, int name, int& value);
// Accepted server sockets: TCP_NODELAY, SO_KEEPALIVE with a first probe after 30 s,
// then every 10 s, giving up after 6 (a dead peer shows within about 90 s).
bool SetStreamOptions(SOCKET s, bool keepAlive);

// select for one socket: the bits 1 readable, 2 writable, 4 exception (error or
// hang-up pending) in `ready`; answers the number of ready sockets (0 or 1), or
// SOCKET_ERROR. timeoutMicros < 0 waits without limit.
int SelectOne(SOCKET s, bool read, bool write, bool except, int64_t timeoutMicros, int& ready);

int send(SOCKET s, const void* data, size_t length);
// One gathered send of count buffers; answers the bytes the system took.
int64_t sendv(SOCKET s, const iovec* buffers, int count);
int recv(SOCKET s, void* data, size_t length, bool peek = false);
int sendto(SOCKET s, const void* data, size_t length, const sockaddr_in* to);
// A datagram longer than the buffer answers SOCKET_ERROR with WSAEMSGSIZE (its start
// is in the buffer and the rest is gone, as with Winsock).
int recvfrom(SOCKET s, void* data, size_t length, sockaddr_in* from, bool peek = false);

// The local and the peer's address of a socket; false when it has none.
bool getsockname(SOCKET s, sockaddr_in* address);
bool getpeername(SOCKET s, sockaddr_in* address);
int gethostname(char* name, size_t size);

struct SocketTestHooks {
    // When >= 0, the next SelectOne answers this count (with no bits) without asking
    // the system; it is then cleared.
    int nextSelectAnswer = -1;
    // When set, every gathered send appends the lengths of its buffers.
    bool recordGather = false;
    std::vector<std::vector<size_t>> gatherCalls;
    // Connects and datagrams refused by the loopback guard.
    int guardRefusals = 0;
    // When not 0, datagrams to the broadcast address 255.255.255.255 go to this address
    // instead (network order; tests point it at 127.0.0.1 so that a search stays here).
    uint32_t broadcastRewrite = 0;
};
// The hooks are shared by every thread; Lock/Unlock guard the recorder for readers.
SocketTestHooks& GetSocketTestHooks();
void LockSocketTestHooks();
void UnlockSocketTestHooks();
// Refuses connects and datagrams outside 127.0.0.0/8 (also on with
// Q4_NET_LOOPBACK_ONLY=1 in the environment); a broadcast then goes to 127.0.0.1.
void SetLoopbackOnly(bool on);

} // namespace os
