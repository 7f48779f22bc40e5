/*
 * Keeps one TCP connection to the master server and sends game records over it. Update drives the
 * connection and starts a due retry; the callbacks only note the new state and set the retry time.
 * AdvertiseGame does not queue, so a record offered while disconnected must be offered again by
 * the caller.
 */
#include "net/game/masterserverclient.h"

#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "net/bitstream.h"
#include "net/keyvalues.h"
#include "re_dodeziz/console/console.h"

EMasterServerClient::EMasterServerClient(const std::string& address, int port)
    : mAddress(address), mPort(port) {
    Connect();
}

EMasterServerClient::~EMasterServerClient() {
    DropConnection();
}

void EMasterServerClient::DropConnection() {
    if (!mClient) return;
    // The handler is taken off first, so that releasing the client cannot call back into this
    // object.
    mClient->ResetHandler();
    NetTcpClient::Release(mClient);
    mClient = nullptr;
}

void EMasterServerClient::ScheduleRetry() {
    mRetryPending = true;
    mRetryTime = GameState::GetNetTime() + kRetrySeconds;
}

void EMasterServerClient::Connect() {
    DropConnection();
    mConnected = false;
    mRetryPending = false;
    // The retry flag is cleared before this point because a Connect that fails at once goes
    // through OnConnected(false), which sets it again.
    mClient = NetTcpClient::Create();
    // No pings, the default send budget.
    if (!mClient->Connect(mAddress.c_str(), mPort, this, false, NetConnection::kDefaultBudget))
        OnConnected(false);
}

void EMasterServerClient::Update() {
    if (mClient) mClient->Update();
    if (mRetryPending && GameState::GetNetTime() >= mRetryTime) Connect();
}

bool EMasterServerClient::AdvertiseGame(const NetKeyValues& record) {
    if (!mConnected || !mClient) return false;
    std::string text;
    record.ToText(text);
    ConPrint("advertising game info: %s", text.c_str());
    NetBitStream stream;
    stream.WriteUnsigned32(uint32_t(text.size()), 32);
    stream.WriteBytes(text.data(), uint32_t(text.size()));
    return mClient->Send(&stream);
}

void EMasterServerClient::OnConnected(bool success) {
    if (success) {
        mConnected = true;
        ConPrint("connected to master server");
        return;
    }
    mConnected = false;
    ConPrint("failed connecting to master server");
    EGameDisplay* display = GetGameDisplay();
    if (mReportFailure && display && !display->IsNoticeOpen())
        display->ShowNotice("ID_MULTIPLAYER_CANTCONNECT");
    // Only the first failure may open a notice; later retries fail with just the console line.
    mReportFailure = false;
    ScheduleRetry();
}

void EMasterServerClient::OnMessage(NetBitStream* /*stream*/, uint32_t /*sequence*/) {}

void EMasterServerClient::OnConnectionClosed() {
    ConPrint("connection to master server closed");
    mConnected = false;
    mReportFailure = false;
    ScheduleRetry();
}
