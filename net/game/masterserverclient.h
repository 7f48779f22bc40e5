#pragma once
// The hosting side's connection to the master server: it sends the game-info record of
// the hosted game so that others find it, and reconnects by itself 15 s after a failed
// connect or a lost connection. A message is the text's length (32 bits) and its bytes.

#include "net/transport.h"

#include <string>

class NetKeyValues;
class NetTcpClient;

class EMasterServerClient final : public NetConnectionHandler {
public:
    static constexpr double kRetrySeconds = 15.0;

    // Connects at once.
    EMasterServerClient(const std::string& address, int port);
    ~EMasterServerClient();
    EMasterServerClient(const EMasterServerClient&) = delete;
    EMasterServerClient& operator=(const EMasterServerClient&) = delete;

    // Drops the connection there is and starts a new one.
    void Connect();
    // The connection's update; a due retry connects again.
    void Update();
    // False when not connected.
    bool AdvertiseGame(const NetKeyValues& record);

    bool IsConnected() const { return mConnected; }
    bool IsRetryPending() const { return mRetryPending; }
    double GetRetryTime() const { return mRetryTime; }
    NetTcpClient* GetConnection() const { return mClient; }

    void OnConnected(bool success) override;
    void OnMessage(NetBitStream* stream, uint32_t sequence) override;
    void OnConnectionClosed() override;

private:
    void DropConnection();
    void ScheduleRetry();

    std::string mAddress;
    int mPort;
    NetTcpClient* mClient = nullptr;
    bool mReportFailure = true;
    bool mConnected = false;
    bool mRetryPending = false;
    double mRetryTime = 0.0;
};
