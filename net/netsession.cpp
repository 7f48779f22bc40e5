/*
 * Runs both ends of a multiplayer session between the transport and the game. On the host, a new
 * connection enters mWaiting, its first message moves it into mSlots, and the transport's
 * disconnect callback removes it from either. On the joining side, a successful connection queues
 * the hello, and host batches are decompressed within a budget per second before the game sees
 * them. Neither end owns the game, which has to outlive it.
 */
#include "net/netsession.h"

#include "net/bitstream.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <climits>

namespace {

BLVariable game_server_port("game_server_port", 58282, BLVariable::kPersistent);
BLVariable q4_bandwidthadaptionmethod("q4_bandwidthadaptionmethod", 1, BLVariable::kPersistent);
BLVariable q4_netcompression("q4_netcompression", true, BLVariable::kReadOnly);
// 0 and 1 are the two budgets; 2 sends without one.
[[maybe_unused]] const bool kSendBudgetMethodRange =
    (SetVariableRange(q4_bandwidthadaptionmethod, 0, 2), true);
// A port of 0 would listen on whatever port the system gives: nobody could join.
[[maybe_unused]] const bool kSessionPortRange = (SetVariableRange(game_server_port, 1, 65535), true);

constexpr int kBudgetBase = 8000;
constexpr int kUnlimitedBudget = 1000000;
constexpr uint32_t kMaxHostBatch = 16u << 20;

// Shared by every client session in the process; null and 0 select the real clock and the built-in
// budget.
double (*gBudgetClock)() = nullptr;
uint64_t gBudgetBytes = 0;

double BudgetSeconds() {
    if (gBudgetClock) return gBudgetClock();
    return double(os::QueryPerformanceCounter()) / double(os::QueryPerformanceFrequency());
}

} // namespace

int GetGameServerPort() {
    return game_server_port.GetInt();
}
int GetBandwidthAdaptionMethod() {
    return q4_bandwidthadaptionmethod.GetInt();
}
bool IsNetCompressionOn() {
    return q4_netcompression.GetBool();
}
void SetBandwidthAdaptionMethod(int method) {
    q4_bandwidthadaptionmethod = method;
}

// --- NetClientSlot ---

void NetClientSlot::OnMessage(NetBitStream* stream, uint32_t) {
    if (mClosing) return;
    // Admit moves the owning pointer, not the object, so this stays valid and mIndex holds the new
    // slot afterwards. The same first message then goes on to the game; for slot 0 the sender is
    // 1.
    if (mIndex < 0 && !mSession->Admit(this)) return;
    // Clients never compress: their batches are read as they came.
    if (mSession->mGame) mSession->mGame->OnClientMessage(mIndex + 1, *stream);
}

// --- NetServerSession ---

NetServerSession::NetServerSession(int port, NetSessionGame* game, const char* listenAddress)
    : mServer(NetTcpServer::Create()), mPort(port), mGame(game) {
    if (listenAddress) mServer->SetListenAddress(listenAddress);
    // The method is read once here: changing the variable later alters GetSendBudget, but not what
    // Start was given.
    mServer->Start(port, this, GetBandwidthAdaptionMethod() == 0, 0);
}

NetServerSession::~NetServerSession() {
    // The slots and the waiting list are destroyed only after this body, so a callback during Stop
    // still finds them intact.
    mServer->Stop();
    NetTcpServer::Release(mServer);
}

void NetServerSession::StopListening() {
    mServer->StopListening();
}

void NetServerSession::Update() {
    // The transport goes first, so a hello that has already arrived can take its slot before the
    // silence limit is checked.
    mServer->Update();
    // Closing only marks the entry here. OnClientDisconnected erases it from mWaiting, so that
    // callback must not run inside this loop, where it would invalidate the iterator.
    for (const auto& w : mWaiting)
        if (!w->mClosing && w->mConnection->GetSecondsSinceAccept() >= kWaitingSeconds) CloseWaiting(w.get());
}

int NetServerSession::GetWaitingCount() const {
    int n = 0;
    for (const auto& w : mWaiting) n += !w->mClosing;
    return n;
}

int NetServerSession::CountWaitingFrom(const std::string& address) const {
    int n = 0;
    for (const auto& w : mWaiting) n += !w->mClosing && w->mAddress == address;
    return n;
}

void NetServerSession::CloseWaiting(NetClientSlot* client) {
    // It stays the connection's handler until the transport reports the closure.
    client->mClosing = true;
    client->mConnection->Close();
}

void NetServerSession::MakeRoomForWaiting(const std::string* address) {
    if (address) {
        // Oldest first: the first open one of the address is the victim (a burst of
        // hundreds accepted in one frame stays linear).
        for (const auto& w : mWaiting)
            if (!w->mClosing && w->mAddress == *address) {
                CloseWaiting(w.get());
                return;
            }
        return;
    }
    NetClientSlot* victim = nullptr;
    int most = 0;
    for (const auto& w : mWaiting) {
        if (w->mClosing || (address && w->mAddress != *address)) continue;
        const int n = CountWaitingFrom(w->mAddress);
        // The strict comparison settles ties for the oldest entry: with waiting addresses A, B, B,
        // A both count 2, and the first A is closed.
        if (n > most) {
            most = n;
            victim = w.get();
        }
    }
    if (victim) CloseWaiting(victim);
}

const char* NetServerSession::RefusalNow() const {
    // A missing game counts as busy, so once this function returns null the caller may use mGame
    // unchecked.
    if (!mGame || mGame->GetSessionType() != NetSessionGame::kServerLobby) return "ID_MULTIPLAYER_GAMEBUSY";
    bool free = false;
    for (const auto& slot : mSlots) free |= !slot;
    if (mGame->CountConnectedPlayers() >= mGame->GetMaxPlayers() || !free) return "ID_MULTIPLAYER_GAMEFULL";
    return nullptr;
}

bool NetServerSession::Admit(NetClientSlot* client) {
    auto it =
        std::find_if(mWaiting.begin(), mWaiting.end(), [&](const auto& w) { return w.get() == client; });
    if (it == mWaiting.end()) return false;
    // Checked again although OnClientConnected did so: the lobby may have filled or the match
    // begun while this connection waited.
    if (const char* refusal = RefusalNow()) {
        // Marked first, so later messages are ignored and the entry no longer counts as waiting.
        // It stays in mWaiting until the disconnection is reported.
        client->mClosing = true;
        Refuse(client->mConnection, refusal);
        return false;
    }
    // The search needs no bound, because RefusalNow has just confirmed that a slot is free.
    int slot = 0;
    while (mSlots[slot]) ++slot;
    client->mIndex = slot;
    // Ownership moves before the erase, which then destroys only an empty pointer. The other way
    // round the client would be deleted.
    mSlots[slot] = std::move(*it);
    mWaiting.erase(it);
    client->mConnection->SetReceiveLimits(NetConnection::kServerQueueFrames,
                                          NetConnection::kServerQueueBytes);
    ++mCount;
    // Called last, so the game already finds the slot occupied and the count raised.
    mGame->OnClientJoined(slot);
    return true;
}

size_t NetServerSession::GetConnectionCount() const {
    return mServer->GetConnectionCount();
}

int NetServerSession::GetListeningPort() const {
    return mServer->GetPort();
}

NetServerConnection* NetServerSession::GetConnection(int slot) const {
    return IsSlotOccupied(slot) ? mSlots[slot]->GetConnection() : nullptr;
}

int NetServerSession::GetSendBudget() const {
    const int method = GetBandwidthAdaptionMethod();
    if (method == 0) {
        int smallest = INT_MAX;
        for (const auto& s : mSlots)
            if (s) smallest = std::min(smallest, s->GetConnection()->GetSendBudget());
        // INT_MAX marks that no slot was occupied.
        return smallest == INT_MAX ? 0 : smallest;
    }
    // All clients draw on one allowance: with 3000 and 6000 bytes in flight the result is -1000,
    // so callers must expect a negative budget.
    if (method == 1) {
        int64_t budget = kBudgetBase;
        for (const auto& s : mSlots)
            if (s) budget -= s->GetConnection()->GetBytesInFlight();
        return int(std::max<int64_t>(budget, INT_MIN));
    }
    return kUnlimitedBudget;
}

void NetServerSession::SendToClient(int slot, const NetBitStream& batch) {
    if (!IsSlotOccupied(slot)) return;
    NetServerConnection* c = mSlots[slot]->GetConnection();
    if (IsNetCompressionOn()) {
        std::unique_ptr<NetBitStream> packed = batch.Compress();
        c->Send(packed.get());
    } else {
        c->Send(&batch);
    }
}

void NetServerSession::CloseClient(int slot) {
    // The slot and the count are released in OnClientDisconnected, not here.
    if (IsSlotOccupied(slot)) mSlots[slot]->GetConnection()->Close();
}

bool NetServerSession::GetClientAddress(int slot, std::string& address, int& port) const {
    if (!IsSlotOccupied(slot)) return false;
    NetAddresses a;
    if (!mSlots[slot]->GetConnection()->GetAddresses(a)) return false;
    address = a.remoteAddress;
    port = a.remotePort;
    return true;
}

void NetServerSession::Refuse(NetServerConnection* connection, const char* textId) {
    std::unique_ptr<NetBitStream> notice = mGame ? mGame->WriteNoticeEvent(textId) : nullptr;
    if (notice && notice->GetBitCount() > 0) {
        // Compressed under the same variable as ordinary batches, since the receiving session
        // decompresses whatever arrives when it is set.
        if (IsNetCompressionOn()) notice = notice->Compress();
        connection->Send(notice.get());
    }
    connection->Close();
}

void NetServerSession::OnClientConnected(NetServerConnection* connection) {
    if (const char* refusal = RefusalNow()) {
        // A connection refused here never gets an entry, so its disconnection matches neither list
        // and the game hears nothing of it.
        Refuse(connection, refusal);
        return;
    }
    NetAddresses a;
    connection->GetAddresses(a);
    // The newcomer is kept and the oldest idle one closed: a player who connects from an
    // address that holds idle connections still gets in with its hello.
    if (CountWaitingFrom(a.remoteAddress) >= kMaxWaitingPerAddress)
        MakeRoomForWaiting(&a.remoteAddress);
    else if (GetWaitingCount() >= kMaxWaiting)
        MakeRoomForWaiting(nullptr);
    // Set before the transport reads anything from it.
    connection->SetReceiveLimits(kWaitingQueueFrames, kWaitingQueueBytes);
    // With four open connections from one address, the oldest was just marked closing, which
    // leaves three counted, and this one makes four again.
    mWaiting.push_back(std::make_unique<NetClientSlot>(this, connection, -1, a.remoteAddress));
    // The handler is the heap object, not the vector element, so it stays valid when mWaiting
    // grows or the client moves into a slot.
    connection->SetHandler(mWaiting.back().get(), 0);
}

void NetServerSession::OnClientDisconnected(NetServerConnection* connection) {
    for (int i = 0; i < kSlots; ++i) {
        if (!mSlots[i] || mSlots[i]->GetConnection() != connection) continue;
        // Freed before the game is told, so OnClientLeft already sees the slot empty and the count
        // lowered.
        mSlots[i].reset();
        --mCount;
        if (mGame) mGame->OnClientLeft(i);
        return;
    }
    for (auto it = mWaiting.begin(); it != mWaiting.end(); ++it) {
        if ((*it)->GetConnection() != connection) continue;
        mWaiting.erase(it);
        return;
    }
}

// --- NetClientSession ---

void NetClientSession::SetBudgetForTests(double (*clock)(), uint64_t bytesPerSecond) {
    gBudgetClock = clock;
    gBudgetBytes = bytesPerSecond;
}

NetClientSession::NetClientSession(const char* host, int port, NetSessionGame* game)
    : mClient(NetTcpClient::Create()), mGame(game) {
    if (!mClient->Connect(host, port, this, GetBandwidthAdaptionMethod() == 0, 0))
        ConPrintAndLog("failed connecting to server");
}

NetClientSession::~NetClientSession() {
    // Detached first, so that a deliberate close does not come back through OnConnectionClosed and
    // end the game's session.
    mClient->ResetHandler();
    mClient->Close();
    NetTcpClient::Release(mClient);
}

void NetClientSession::Update() {
    mClient->Update();
}

bool NetClientSession::Send(const NetBitStream& batch) {
    return mClient->Send(&batch);
}

bool NetClientSession::GetServerAddress(std::string& address, int& port) const {
    NetAddresses a;
    if (!mClient->GetAddresses(a)) return false;
    address = a.remoteAddress;
    port = a.remotePort;
    return true;
}

void NetClientSession::OnConnected(bool success) {
    mConnected = success;
    if (!success) {
        ConPrintAndLog("failed connecting to server");
        return;
    }
    std::string address;
    int port = 0;
    GetServerAddress(address, port);
    ConPrintAndLog("connected to server at %s:%i", address.c_str(), port);
    // The host assigns a slot only on the first message, so this hello is what gets the player in.
    if (mGame) mGame->QueueHelloEvent();
}

void NetClientSession::OnMessage(NetBitStream* stream, uint32_t) {
    if (!mGame) return;
    if (!IsNetCompressionOn()) {
        mGame->OnHostMessage(*stream);
        return;
    }
    const double now = BudgetSeconds();
    // The first batch always opens a window, as mBudgetStart begins far in the past. A clock that
    // runs backwards also opens a new one, instead of leaving the old budget in force until it
    // catches up.
    if (now - mBudgetStart >= 1.0 || now < mBudgetStart) {
        mBudgetStart = now;
        mBudgetUsed = 0;
    }
    const uint64_t budget = gBudgetBytes ? gBudgetBytes : kDecompressedBytesPerSecond;
    // The min keeps the unsigned subtraction from wrapping if more was used than the budget now
    // allows, as after a test lowers it.
    const uint64_t left = budget - std::min(mBudgetUsed, budget);
    // With 10 MiB of 64 used, 54 are left and the 16 MiB cap decides; with 60 used, the limit is
    // the remaining 4 MiB.
    const uint32_t limit = uint32_t(std::min<uint64_t>(kMaxHostBatch, left));
    if (limit == 0) {
        ++mOverBudget;
        return;
    }
    // A batch that does not decompress, or would pass 16 MiB or what is left of this
    // second's budget, is dropped whole; the work it cost is charged all the same.
    std::unique_ptr<NetBitStream> plain = stream->Decompress(limit);
    if (!plain) {
        // The full limit is charged because the real cost is unknown: four failures at 16 MiB use
        // up the default budget for that second.
        mBudgetUsed += limit;
        ++mOverBudget;
        return;
    }
    mBudgetUsed += plain->GetByteCount();
    mGame->OnHostMessage(*plain);
}

void NetClientSession::OnConnectionClosed() {
    mConnected = false;
    ConPrintAndLog("multiplayer session terminated");
    // When the game is ending the session itself, a closure is expected and needs neither a second
    // EndSession nor a notice.
    if (!mGame || mGame->IsEndingSession()) return;
    mGame->EndSession();
    // A notice already open, such as a refusal's reason, is kept over this general one. mGame is
    // read after EndSession, so that call must not destroy this session.
    if (!mGame->IsNoticeOpen()) mGame->OpenNotice("ID_MULTIPLAYER_CONNECTION_BROKEN");
}
