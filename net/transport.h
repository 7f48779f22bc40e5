#pragma once
// The TCP transport of the multiplayer layer: a listening server with the
// connections it accepts, and the outgoing client connection. A connection moves
// whole messages (bit streams); the other side receives an equal stream with the
// sender's sequence number (0, 1, 2, ... per connection).
//
// Socket work runs on the endpoint's worker thread (one per server, shared by its
// connections, and one per client): the game thread queues sends, the first receive
// and closes there, and takes the received messages from a locked queue at each
// Update, calling the handlers on the game thread. Records, queue entries and
// endpoints come from pools.
//
// Limits that protect a host from its peers: a frame longer than the connection's
// limit (1 MiB into accepted connections, 16 MiB into clients), or one that would
// take what waits for the game thread past the connection's receive limits (frames
// and payload bytes), closes the connection before its payload is stored, and what
// it had queued is dropped unread; pings are answered at most 20 times a second; a
// connection whose unsent bytes stay above 4 MiB for 10 s, or pass 32 MiB, is closed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class NetBitStream;
class NetBlockPool;
class NetTcpServer;
class NetServerConnection;
class NetConnectionState;
namespace os {
class IoWorker;
}

struct NetAddresses {
    std::string localAddress;
    int localPort = 0;
    std::string remoteAddress;
    int remotePort = 0;
};

// Implemented by the session layer of a hosting game.
class NetServerHandler {
public:
    virtual void OnClientConnected(NetServerConnection* connection) = 0;
    virtual void OnClientDisconnected(NetServerConnection* connection) = 0;

protected:
    ~NetServerHandler() = default;
};

// Messages of one connection. A stream given to OnMessage is the transport's and is
// deleted when the call returns.
class NetConnectionHandler {
public:
    virtual void OnConnected(bool /*success*/) {}
    virtual void OnMessage(NetBitStream* stream, uint32_t sequence) = 0;
    virtual void OnConnectionClosed() {}

protected:
    ~NetConnectionHandler() = default;
};

// What a server connection and a client share.
class NetConnection {
public:
    static constexpr int kDefaultBudget = 524288;
    static constexpr int kMinBudget = 8192;
    static constexpr int kMaxBudget = 8388608;
    static constexpr uint32_t kServerFrameLimit = 1u << 20;
    static constexpr uint32_t kClientFrameLimit = 16u << 20;
    // Received messages that may wait for the game thread by default.
    static constexpr uint32_t kServerQueueFrames = 1024;
    static constexpr uint64_t kServerQueueBytes = 8u << 20;
    static constexpr uint32_t kClientQueueFrames = 16384;
    static constexpr uint64_t kClientQueueBytes = 64u << 20;

    // Local and remote address texts and ports; false once the socket is closed.
    bool GetAddresses(NetAddresses& out) const;
    int GetSendBudget() const;
    int GetBytesInFlight() const;
    // The last measured round trip in seconds (0 before the first).
    float GetRoundTripTime() const;
    // The longest payload accepted from the peer, in bytes.
    void SetFrameLimit(uint32_t bytes);
    // The received messages (count and payload bytes, the one being read included)
    // that may wait for the game thread; a peer that sends past them is closed.
    void SetReceiveLimits(uint32_t frames, uint64_t bytes);
    uint32_t GetQueuedFrames() const;
    uint64_t GetQueuedBytes() const;
    // Unsent bytes allowed above `soft` for `softMs`, and never above `hard`.
    void SetFlowLimits(int64_t soft, uint32_t softMs, int64_t hard);
    int GetSocket() const;

protected:
    NetConnection(uint32_t frameLimit, uint32_t queueFrames, uint64_t queueBytes);
    ~NetConnection();

    NetConnectionState* mState;
};

class NetServerConnection : public NetConnection {
public:
    bool SetHandler(NetConnectionHandler* handler, int budget);
    int64_t GetAcceptTime() const { return mAcceptTime; }
    // Seconds on the transport's counter since the connection was accepted.
    double GetSecondsSinceAccept() const;
    NetTcpServer* GetServer() const { return mServer; }
    bool Send(const NetBitStream* stream);
    void Close();

    // The transport's own.
    NetServerConnection(NetTcpServer* server, int socket, int64_t acceptTime);
    ~NetServerConnection();

private:
    friend class NetTcpServer;
    NetTcpServer* mServer;
    int64_t mAcceptTime;
    NetConnectionHandler* mHandler = nullptr;
};

class NetTcpServer {
public:
    static NetTcpServer* Create();
    static void Release(NetTcpServer* server);

    // Listens on the port of the listening address (all addresses unless
    // SetListenAddress named one; port 0 takes a free one). False for a null handler
    // or when the socket cannot be set up; true when already started.
    bool Start(int port, NetServerHandler* handler, bool ping, int maxConnections);
    int GetSocket() const { return mSocket; }
    // The port listened on (host order); 0 when not started.
    int GetPort() const;
    // Connections accepted in one Update at most: a burst of a few thousand is drained
    // within a second of frames.
    static constexpr int kAcceptsPerUpdate = 256;

    // Accepts the waiting connections (up to kAcceptsPerUpdate and the maximum) and
    // hands every connection's messages over; false on a socket error.
    bool Update();
    void Stop();
    // Closes the listening socket at once and accepts nobody more; the connections there
    // are stay until Stop (a closing host still tells its players why).
    void StopListening();

    // A dotted IPv4 address to listen on instead of all (tests use 127.0.0.1).
    void SetListenAddress(const char* address);
    bool IsStarted() const { return mStarted; }
    size_t GetConnectionCount() const { return mConnections.size(); }
    const std::map<int64_t, NetServerConnection*>& GetConnections() const { return mConnections; }
    bool IsWorkerRunning() const;

    NetTcpServer();
    ~NetTcpServer();

private:
    friend class NetServerConnection;
    // Hands over messages; at a closure removes the connection.
    bool DispatchAll();

    std::unique_ptr<os::IoWorker> mWorker;
    int mSocket = -1;
    uint32_t mListenAddress = 0;
    std::map<int64_t, NetServerConnection*> mConnections;
    int mMaxConnections = 0;
    NetServerHandler* mHandler = nullptr;
    bool mStarted = false;
    bool mPing = false;
    int64_t mLastAcceptTime = 0;
};

class NetTcpClient : public NetConnection {
public:
    enum State { kIdle, kConnecting, kConnected };

    static NetTcpClient* Create();
    static void Release(NetTcpClient* client);

    // host: a dotted address or a name. False for a null handler, a client that is
    // not idle, a name that does not resolve or a socket that cannot be set up.
    bool Connect(const char* host, int port, NetConnectionHandler* handler, bool ping, int budget);
    void ResetHandler();
    // False unless connected.
    bool Send(const NetBitStream* stream);
    // Notices the finished connect and hands the messages over; false while not
    // connected or once the connection has closed.
    bool Update();
    // Hands over what had arrived (then OnConnectionClosed) when connected; a
    // connecting client is closed silently.
    void Close();
    int GetConnectionState() const { return mConnectionState; }
    bool IsWorkerRunning() const;

    NetTcpClient();
    ~NetTcpClient();

private:
    bool Dispatch();
    void Disconnected();

    std::unique_ptr<os::IoWorker> mWorker;
    int mConnectionState = kIdle;
    NetConnectionHandler* mHandler = nullptr;
    bool mPing = false;
    bool mConnectRefused = false;
    bool mStartedUp = false;
};

// Block counts of the transport's pools (tests and the allocation checks).
struct NetTransportPoolCounts {
    size_t apc, sendRecords, entries, chunks;
};
NetTransportPoolCounts GetNetTransportPoolCounts();
// Tests: the counter that times pings (null: the system's performance counter).
void SetNetTransportCounter(int64_t (*counter)());
