#pragma once
// A thin socket: TCP (kind 1) or UDP (kind 2), with the checks and console texts the
// network services expect. Error numbers in texts are Winsock's.

#include <cstddef>
#include <cstdint>

class NetAddress;
class NetMessageBuffer;

class NetSocket {
public:
    enum Kind { kNone = 0, kTcp = 1, kUdp = 2 };
    // Poll bits.
    enum { kReadable = 1, kWritable = 2, kException = 4 };

    NetSocket() = default;
    virtual ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    virtual bool Create(int kind);
    virtual void Close();
    virtual bool Bind(const NetAddress& address);
    // With wait on a non-blocking socket: waits up to `seconds` for the outcome.
    virtual bool Connect(const NetAddress& address, bool wait, int seconds);
    virtual bool Listen();
    virtual bool Accept(NetSocket& out, NetAddress& address);

    bool SetBlocking(bool blocking);
    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);

    // A would-block counts as success with 0 bytes sent.
    bool Send(const void* data, size_t length, size_t& sent);
    // As Send, telling a would-block through the flag.
    bool Send(const void* data, size_t length, size_t& sent, bool& wouldBlock);
    bool Send(const NetMessageBuffer& buffer);
    // Empties the buffer and receives at most its capacity.
    bool Receive(NetMessageBuffer& buffer);
    // Compacts the buffer, then receives into its free bytes; a would-block fails.
    bool ReceiveAppend(NetMessageBuffer& buffer);
    // The datagram's length, or -1 (would-block, too long and reset silently).
    int ReceiveFrom(NetAddress& from, void* data, size_t size);
    bool ReceiveFrom(NetAddress& from, NetMessageBuffer& buffer);
    bool SendTo(const NetAddress& to, const void* data, size_t length);
    bool SendTo(const NetAddress& to, const NetMessageBuffer& buffer);
    int Poll(int64_t microseconds);

    int GetHandle() const { return mSocket; }
    int GetKind() const { return mKind; }
    bool IsBlocking() const { return mBlocking; }
    // The port the socket is bound to (host order), 0 when none.
    int GetLocalPort() const;

private:
    int mSocket = -1;
    int mKind = kNone;
    bool mBlocking = true;
    bool mReuseAddress = false;
};
