#pragma once
// The multiplayer session endpoints: a hosting game's server session with three
// client slots (the client in slot i is player i + 1), and a joining game's client
// session. They turn the transport's callbacks into the game's session events,
// compress what the host sends, and tell the user about the connection.
//
// A new connection waits without a slot until its first message (the hello), which
// takes the lowest free slot and goes to the game as that player's; the game refuses
// a client whose first batch does not make it a player. Waiting connections are
// limited (in all and per address: a newcomer past a limit closes the oldest one of
// the address with the most), may queue little and are closed when silent for a few
// seconds, so idle connections cannot keep players out of a lobby.
//
// The endpoints reach the game through NetSessionGame, which the game implements, so
// that the network library knows nothing of the game.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/transport.h"

class NetBitStream;

class NetSessionGame {
public:
    // The session type of a hosting game waiting in its lobby.
    static constexpr int kServerLobby = 7;

    virtual int GetSessionType() const = 0;
    virtual int CountConnectedPlayers() const = 0;
    virtual int GetMaxPlayers() const = 0;
    // One record telling a refused client why (the disconnection reason with the
    // text identifier); null when the game cannot write it.
    virtual std::unique_ptr<NetBitStream> WriteNoticeEvent(const char* textId) = 0;
    virtual void OnClientJoined(int slot) = 0;
    virtual void OnClientLeft(int slot) = 0;
    // A client's batch (never compressed); sender = slot + 1.
    virtual void OnClientMessage(int sender, NetBitStream& batch) = 0;
    // The host's batch, decompressed.
    virtual void OnHostMessage(NetBitStream& batch) = 0;
    // The connection to the host stands: queue the hello for the host.
    virtual void QueueHelloEvent() = 0;
    // True while the game itself is ending the session.
    virtual bool IsEndingSession() const = 0;
    virtual void EndSession() = 0;
    virtual bool IsNoticeOpen() const = 0;
    virtual void OpenNotice(const char* textId) = 0;

protected:
    ~NetSessionGame() = default;
};

class NetServerSession;

// A client connection of a server session: waiting for its first message (index -1)
// or in its slot.
class NetClientSlot final : public NetConnectionHandler {
public:
    NetClientSlot(NetServerSession* session, NetServerConnection* connection, int index,
                  std::string address = {})
        : mSession(session), mConnection(connection), mIndex(index), mAddress(std::move(address)) {}
    void OnMessage(NetBitStream* stream, uint32_t sequence) override;
    NetServerConnection* GetConnection() const { return mConnection; }
    int GetIndex() const { return mIndex; }
    const std::string& GetAddress() const { return mAddress; }
    // Closed by the session while waiting: what it still sends is ignored.
    bool IsClosing() const { return mClosing; }

private:
    friend class NetServerSession;
    NetServerSession* mSession;
    NetServerConnection* mConnection;
    int mIndex;
    std::string mAddress;
    bool mClosing = false;
};

class NetServerSession final : public NetServerHandler {
public:
    static constexpr int kSlots = 3;
    // The budget a game without a server writes to.
    static constexpr int kNoServerBudget = 524288;
    // Connections waiting for their first message: in all, from one address, the
    // seconds they may stay silent and what they may queue meanwhile.
    static constexpr int kMaxWaiting = 12;
    static constexpr int kMaxWaitingPerAddress = 4;
    static constexpr double kWaitingSeconds = 5.0;
    static constexpr uint32_t kWaitingQueueFrames = 16;
    static constexpr uint64_t kWaitingQueueBytes = 64u << 10;

    // Starts listening on the port (on all addresses unless listenAddress names one);
    // a failed start leaves a session that receives no clients.
    NetServerSession(int port, NetSessionGame* game, const char* listenAddress = nullptr);
    ~NetServerSession();
    NetServerSession(const NetServerSession&) = delete;
    NetServerSession& operator=(const NetServerSession&) = delete;

    void Update();
    // No newcomer from now on: the port is free at once, the players there stay until the
    // session goes.
    void StopListening();
    // By q4_bandwidthadaptionmethod: 0 the smallest connection budget (0 without
    // clients), 1 8000 minus the bytes in flight, else 1000000.
    int GetSendBudget() const;
    // Compressed first when q4_netcompression is set; nothing for a free slot.
    void SendToClient(int slot, const NetBitStream& batch);
    void CloseClient(int slot);
    bool GetClientAddress(int slot, std::string& address, int& port) const;
    int GetPort() const { return mPort; }
    // The port actually listened on (differs from GetPort when that was 0).
    int GetListeningPort() const;
    int GetClientCount() const { return mCount; }
    // Connections the transport holds, refused ones still closing included.
    size_t GetConnectionCount() const;
    const std::map<int64_t, NetServerConnection*>& GetConnections() const {
        return mServer->GetConnections();
    }
    bool IsSlotOccupied(int slot) const { return slot >= 0 && slot < kSlots && mSlots[slot]; }
    // Connections waiting for their first message (those being closed not counted).
    int GetWaitingCount() const;
    NetServerConnection* GetConnection(int slot) const;

    void OnClientConnected(NetServerConnection* connection) override;
    void OnClientDisconnected(NetServerConnection* connection) override;

private:
    friend class NetClientSlot;
    void Refuse(NetServerConnection* connection, const char* textId);
    // The text a newcomer is refused with now; null when it may have a slot.
    const char* RefusalNow() const;
    // A waiting connection's first message: gives it the lowest free slot, or refuses it.
    bool Admit(NetClientSlot* client);
    void CloseWaiting(NetClientSlot* client);
    int CountWaitingFrom(const std::string& address) const;
    // Closes the oldest waiting connection of the address (null: of the address that
    // has the most).
    void MakeRoomForWaiting(const std::string* address);

    NetTcpServer* mServer;
    std::unique_ptr<NetClientSlot> mSlots[kSlots];
    std::vector<std::unique_ptr<NetClientSlot>> mWaiting; // oldest first
    int mCount = 0;
    int mPort;
    NetSessionGame* mGame;
};

class NetClientSession final : public NetConnectionHandler {
public:
    // The bytes the host's batches may decompress to in one second: a host that sends
    // batches which each expand to just under the cap of one is dropped past it, so it
    // can neither grow the client's memory nor put it seconds behind.
    static constexpr uint64_t kDecompressedBytesPerSecond = 64u << 20;

    NetClientSession(const char* host, int port, NetSessionGame* game);
    ~NetClientSession();
    NetClientSession(const NetClientSession&) = delete;
    NetClientSession& operator=(const NetClientSession&) = delete;

    void Update();
    // Sent as it is (clients never compress).
    bool Send(const NetBitStream& batch);
    bool GetServerAddress(std::string& address, int& port) const;
    bool IsConnected() const { return mConnected; }
    NetTcpClient* GetClient() const { return mClient; }

    void OnConnected(bool success) override;
    void OnMessage(NetBitStream* stream, uint32_t sequence) override;
    void OnConnectionClosed() override;

    // Host batches dropped: damaged, over the cap or past this second's budget.
    int GetDroppedBatches() const { return mOverBudget; }
    // Tests: the seconds the budget is counted in (null: the performance counter) and
    // the budget (0: kDecompressedBytesPerSecond).
    static void SetBudgetForTests(double (*clock)(), uint64_t bytesPerSecond);

private:
    NetTcpClient* mClient;
    bool mConnected = false;
    NetSessionGame* mGame;
    double mBudgetStart = -1.0e18;
    uint64_t mBudgetUsed = 0;
    int mOverBudget = 0;
};

// The session variables.
int GetGameServerPort();
int GetBandwidthAdaptionMethod();
bool IsNetCompressionOn();
void SetBandwidthAdaptionMethod(int method);
