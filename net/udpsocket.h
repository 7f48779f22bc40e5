#pragma once
// The discovery socket: one UDP socket on the matchmaking port that sends queries
// (broadcast or to one address) and answers them. It has no thread: the game thread
// polls it, every waiting datagram up to a budget per Update, and sends synchronously.
//
// Datagram (header in network byte order): query id (16 bits), then 16 bits holding the
// reply flag in bit 15 and the text's length in bits 0-14, then the text of a key/value
// record without a terminating zero. Texts of 2048 bytes or more are never sent; a
// datagram announcing more than 2048 bytes is discarded unread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetKeyValues;

// What the socket hands its owner. The sender is the dotted address without a port.
class NetUdpHandler {
public:
    virtual void OnReply(const std::string& sender, const NetKeyValues& record, double roundTrip) = 0;
    virtual void OnQuery(const std::string& sender, const NetKeyValues& record,
                         std::vector<std::unique_ptr<NetKeyValues>>& replies) = 0;

protected:
    ~NetUdpHandler() = default;
};

class NetUdpSocket {
public:
    static constexpr size_t kMaxText = 2048;
    static constexpr uint16_t kReplyFlag = 0x8000;

    // Reads the counter frequency and seeds the query ids with the tick count.
    NetUdpSocket();
    virtual ~NetUdpSocket();
    NetUdpSocket(const NetUdpSocket&) = delete;
    NetUdpSocket& operator=(const NetUdpSocket&) = delete;

    // False for a null handler or port 0; true when already open. A failing call
    // leaves the socket closed and its name in GetLastFailure.
    bool Open(int port, NetUdpHandler* handler, bool acceptAnyReply);
    // As Open, on a port the system picks (GetLocalPort tells it): a side that only asks
    // and hears the answers at its own port, leaving the well-known one to whoever answers.
    bool OpenOnFreePort(NetUdpHandler* handler, bool acceptAnyReply);
    int GetSocket() const { return mSocket; }
    void Close();
    // One query to the address at the port (the empty address: broadcast). Without
    // keepId a new query id is drawn first.
    bool Send(int port, const NetKeyValues* record, const std::string& address, bool keepId);
    // Datagrams handled in one Update at most.
    static constexpr int kDatagramsPerUpdate = 256;

    // Handles the waiting datagrams (up to kDatagramsPerUpdate); false on a socket
    // error or when not open.
    bool Update();

    bool IsOpen() const { return mOpen; }
    uint16_t GetQueryId() const { return mQueryId; }
    // The port bound (host order), 0 when closed.
    int GetLocalPort() const;
    const char* GetLastFailure() const { return mLastFailure; }
    // The id generator's seed (tests make the ids predictable).
    void SeedQueryIds(uint32_t seed) { mSeed = seed; }

private:
    // The Microsoft C runtime's step on the socket's own seed: the simulation's sequence
    // stays untouched by searches.
    uint16_t NextQueryId();
    bool SendText(const std::string& text, uint16_t id, bool reply, uint32_t addressNet, int port);
    // Reads one datagram and hands it over when it is whole; false on a socket error.
    bool HandleOneDatagram();
    bool OpenBound(int port, NetUdpHandler* handler, bool acceptAnyReply);

    int mSocket = -1;
    NetUdpHandler* mHandler = nullptr;
    bool mOpen = false;
    bool mStartedUp = false;
    uint16_t mQueryId = 0;
    int64_t mQueryTime = 0;
    int64_t mFrequency = 1;
    bool mAcceptAny = false;
    uint32_t mSeed = 1;
    const char* mLastFailure = "";
};
