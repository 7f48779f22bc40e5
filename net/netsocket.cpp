/*
 * Puts one IPv4 socket behind plain calls that answer with a bool, a byte count or poll bits. A
 * descriptor of -1 means no socket: Create or a successful Accept puts one in place, and Close
 * returns to -1. A server goes on through Bind, Listen and Accept, a client through Connect, and
 * datagram users through SendTo and ReceiveFrom. Connect, Send and the datagram calls keep a
 * would-block apart from real errors, as a non-blocking socket meets it in normal use.
 */
#include "net/netsocket.h"

#include "net/messagebuffer.h"
#include "net/netaddress.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/console/console.h"

#include <netinet/in.h>
#include <sys/socket.h>

NetSocket::~NetSocket() {
    Close();
}

bool NetSocket::Create(int kind) {
    int s = os::INVALID_SOCKET;
    if (kind == kTcp)
        s = os::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    else if (kind == kUdp)
        s = os::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == os::INVALID_SOCKET) {
        ConPrintAndLog("NetSocket::Create socket with type %d returned INVALID_SOCKET", kind);
        return false;
    }
    // The former socket goes only after the new one exists, so a failed call or an unknown kind
    // such as 3 leaves the current socket in use.
    Close();
    mSocket = s;
    mKind = kind;
    mBlocking = true;
    return true;
}

void NetSocket::Close() {
    if (mSocket >= 0) os::closesocket(mSocket);
    // Makes a second Close harmless; without it the descriptor number, which the system may have
    // given to another socket by then, would be closed again.
    mSocket = -1;
}

bool NetSocket::Bind(const NetAddress& address) {
    sockaddr_in a;
    address.ToSocketAddress(a);
    if (os::bind(mSocket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ConPrintAndLog("NetSocket::Bind - bind returned INVALID_SOCKET errorcode: %d", os::WSAGetLastError());
        return false;
    }
    return true;
}

bool NetSocket::Connect(const NetAddress& address, bool wait, int seconds) {
    sockaddr_in a;
    address.ToSocketAddress(a);
    if (os::connect(mSocket, &a) != 0) {
        const int error = os::WSAGetLastError();
        if (error != os::WSAEWOULDBLOCK) {
            ConPrintAndLog("!NetSocket::Connect(): connect failed, error = %d\n", error);
            return false;
        }
    }
    // True here means a finished connect on a blocking socket, but merely a started one on a
    // non-blocking socket without wait.
    if (mBlocking || !wait) return true;
    int ready = 0;
    // Widened to 64 bits before the multiplication: 3000 seconds are 3,000,000,000 microseconds,
    // more than a 32-bit int holds.
    const int r = os::SelectOne(mSocket, false, true, true, int64_t(seconds) * 1000000, ready);
    if (r == os::SOCKET_ERROR) {
        ConPrintAndLog("!NetSocket::Connect(): select failed, error = %d\n", os::WSAGetLastError());
        return false;
    }
    if (ready & kException) {
        int error = 0;
        os::getsockopt(mSocket, SOL_SOCKET, SO_ERROR, error);
        ConPrintAndLog("!NetSocket::Connect(): socket error set, error = %d\n", os::TranslateErrno(error));
        return false;
    }
    if (r == 0 || !(ready & kWritable)) {
        ConPrintAndLog("!NetSocket::Connect(): time out\n");
        return false;
    }
    return true;
}

bool NetSocket::Listen() {
    if (os::listen(mSocket, 0) != 0) {
        ConPrintAndLog("NetSocket::Listen() - listen returned SOCKET_ERROR");
        return false;
    }
    return true;
}

bool NetSocket::Accept(NetSocket& out, NetAddress& address) {
    sockaddr_in peer{};
    const int s = os::accept(mSocket, &peer);
    if (s == os::INVALID_SOCKET) {
        ConPrintAndLog("NetSocket::Accept - accept returned SOCKET_ERROR");
        return false;
    }
    // out and address change only after a successful accept; whatever socket out held is closed
    // here.
    out.Close();
    out.mSocket = s;
    out.mKind = mKind;
    out.mBlocking = true;
    address = NetAddress(peer);
    return true;
}

bool NetSocket::SetBlocking(bool blocking) {
    if (os::SetNonBlocking(mSocket, !blocking) != 0) return false;
    mBlocking = blocking;
    return true;
}

bool NetSocket::SetReuseAddress(bool on) {
    if (os::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0) != 0) return false;
    mReuseAddress = on;
    return true;
}

bool NetSocket::SetBroadcast(bool on) {
    return os::setsockopt(mSocket, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0) == 0;
}

bool NetSocket::Send(const void* data, size_t length, size_t& sent, bool& wouldBlock) {
    sent = 0;
    wouldBlock = false;
    const int n = os::send(mSocket, data, length);
    if (n >= 0) {
        // May be less than length: if 600 of 1000 bytes are taken, the call returns true and the
        // caller has to send the remaining 400.
        sent = size_t(n);
        return true;
    }
    if (os::WSAGetLastError() == os::WSAEWOULDBLOCK) {
        wouldBlock = true;
        return true;
    }
    return false;
}

bool NetSocket::Send(const void* data, size_t length, size_t& sent) {
    bool wouldBlock = false;
    return Send(data, length, sent, wouldBlock);
}

bool NetSocket::Send(const NetMessageBuffer& buffer) {
    size_t sent = 0;
    return Send(buffer.GetData(), buffer.GetLength(), sent);
}

bool NetSocket::Receive(NetMessageBuffer& buffer) {
    buffer.Reset();
    // One byte more than the capacity tells a receive that would not fit.
    const size_t room = buffer.GetCapacity();
    buffer.Resize(room);
    const int n = os::recv(mSocket, buffer.GetData(), room);
    if (n < 0) return false;
    buffer.SetLength(size_t(n));
    return true;
}

bool NetSocket::ReceiveAppend(NetMessageBuffer& buffer) {
    buffer.Compact();
    // A receive into zero bytes could return 0 and look like the peer's close, so a full buffer
    // fails first.
    if (buffer.GetFree() == 0) return false;
    const int n = os::recv(mSocket, buffer.GetData() + buffer.GetLength(), buffer.GetFree());
    if (n < 0) return false;
    buffer.SetLength(buffer.GetLength() + size_t(n));
    return true;
}

int NetSocket::ReceiveFrom(NetAddress& from, void* data, size_t size) {
    sockaddr_in peer{};
    const int n = os::recvfrom(mSocket, data, size, &peer);
    if (n < 0) {
        const int error = os::WSAGetLastError();
        // Routine for datagrams: nothing waiting, one that is too long, or the echo of an earlier
        // send that reached no listener. They return -1 without a console line.
        if (error != os::WSAEWOULDBLOCK && error != os::WSAEMSGSIZE && error != os::WSAECONNRESET &&
            error != os::WSAECONNREFUSED)
            ConPrintAndLog("Net::%s", "NetSocket::ReceiveFrom(): socket error");
        return -1;
    }
    from = NetAddress(peer);
    return n;
}

bool NetSocket::ReceiveFrom(NetAddress& from, NetMessageBuffer& buffer) {
    buffer.Reset();
    const int n = ReceiveFrom(from, buffer.GetData(), buffer.GetBlockSize());
    // An empty datagram fails here, while the raw overload returns its length 0.
    if (n < 1) return false;
    buffer.SetLength(size_t(n));
    return true;
}

bool NetSocket::SendTo(const NetAddress& to, const void* data, size_t length) {
    sockaddr_in a;
    to.ToSocketAddress(a);
    if (os::sendto(mSocket, data, length, &a) >= 0) return true;
    const int error = os::WSAGetLastError();
    // A full send queue counts as success, although this datagram has not gone out.
    if (error == os::WSAEWOULDBLOCK) return true;
    ConPrintAndLog("NetSocket::SendTo(): socket error 0x%08x sending to %s", unsigned(error),
                   to.ToTextWithPort());
    return false;
}

bool NetSocket::SendTo(const NetAddress& to, const NetMessageBuffer& buffer) {
    return SendTo(to, buffer.GetData(), buffer.GetLength());
}

int NetSocket::Poll(int64_t microseconds) {
    int ready = 0;
    const int r = os::SelectOne(mSocket, true, true, true, microseconds, ready);
    // A failed select is shown as an exception bit, so 0 is left to mean that the time ran out.
    if (r == os::SOCKET_ERROR) return kException;
    return r == 0 ? 0 : ready;
}

int NetSocket::GetLocalPort() const {
    sockaddr_in a{};
    if (mSocket < 0 || !os::getsockname(mSocket, &a)) return 0;
    return ntohs(a.sin_port);
}
