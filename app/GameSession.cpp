// The game's side of a multiplayer session: the endpoints, the flushes of the two
// queues, the receive steps, the join check and the time-outs.

#include "GUI/menus/CSw3Notice.h"
#include "Game/scene/actor.h"
#include "Game/scene/memoryarchive.h"
#include "Game/scene/scene.h"
#include "Game/scene/serialstringtable.h"
#include "app/Game.h"
#include "app/GameVariables.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "net/netsession.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Without a server the object data is written within this budget (bits).
constexpr int kNoServerBudget = 524288;
// Silent peers are kept this long after the network timers were reset.
constexpr double kGraceSeconds = 60.0;
// A client must have passed its hello this long after joining.
constexpr double kHelloDeadline = 10.0;
// Three violations within this window refuse the client.
constexpr double kViolationWindow = 10.0;
// Also the length of each peer's violation history, so raising it makes the check look further
// back as well as tolerate more.
constexpr int kViolationLimit = 3;
constexpr double kPingInterval = 1.0;

double DefaultNetTime() {
    return TimeManager::GetInstance()->GetTime();
}
// Every timer here reads this clock through GetNetTime. It is one variable for the whole process,
// so replacing it while a session runs makes the stored join and receive times incomparable with
// the new values.
Game::NetTimeSource g_netTime = DefaultNetTime;

// Declared ahead because GameSessionState owns links, while the class itself calls into Game and
// is defined further down.
class GameSessionLink;

} // namespace

// What the game keeps of its session beside the player records.
struct GameSessionState {
    // A client's standing with the host.
    struct Peer {
        // The hello deadline runs from here. Unlike the receive time it is not moved forward
        // during the grace.
        double joinTime = 0.0;
        // Set by RejectClient. The player record can stay in use until the endpoint reports the
        // client gone; meanwhile its messages are ignored and it gets no more batches.
        bool rejected = false;
        double violations[kViolationLimit] = {};
        int violationCount = 0;
    };

    // Each endpoint keeps a raw pointer to its link. Members are destroyed in reverse order, so a
    // link has to stay declared before its endpoint.
    std::unique_ptr<GameSessionLink> serverLink;
    std::unique_ptr<NetServerSession> server;
    std::unique_ptr<GameSessionLink> clientLink;
    std::unique_ptr<NetClientSession> client;
    // Endpoints ended from inside their own callbacks, deleted once those returned; their
    // links outlive them (declared first), since a server still reports while it stops.
    std::vector<std::unique_ptr<GameSessionLink>> retiredLinks;
    std::vector<std::unique_ptr<NetServerSession>> retiredServers;
    std::vector<std::unique_ptr<NetClientSession>> retiredClients;

    // Indexed by player number, which is the server's slot plus one. Entry 0 stands for the local
    // player of a host, who has no connection.
    Peer peers[Player::kPlayerCount];
    // Start of the grace, during which silence drops neither a client nor the host.
    double timerReset = 0.0;
    double hostReceiveTime = 0.0;
    // Far in the past, so the first server flush sends a ping at once.
    double lastPingTime = -1.0e9;
    double timeoutSetting = 0.0;
    std::u16string password;
    std::u16string name;
    // Entry 0 is the one compared when no content flag is set.
    uint32_t checksums[4] = {};
    bool contentFlags[4] = {};
};

namespace {

// The endpoints' view of the game. A link whose endpoint was ended ignores what that
// endpoint still reports while it shuts down.
class GameSessionLink : public NetSessionGame {
public:
    explicit GameSessionLink(Game& game) : mGame(game) {}
    // Cannot be undone. By the time a stopped endpoint reports a late join or leave, the player
    // records may already belong to the next session, and passing the call on would reset the
    // wrong player.
    void Detach() { mDetached = true; }

    int GetSessionType() const override { return mGame.GetSessionType(); }
    int CountConnectedPlayers() const override { return mGame.CountConnectedPlayers(); }
    int GetMaxPlayers() const override { return mGame.GetMaxPlayers(); }
    std::unique_ptr<NetBitStream> WriteNoticeEvent(const char* textId) override {
        EMemoryArchive archive;
        mGame.WriteNoticeEvent(textId, archive);
        // The archive ends with this call, so the caller gets a stream of its own built from it.
        return std::make_unique<NetBitStream>(*archive.GetStream());
    }
    void OnClientJoined(int slot) override {
        if (!mDetached) mGame.OnClientJoined(slot);
    }
    void OnClientLeft(int slot) override {
        if (!mDetached) mGame.OnClientLeft(slot);
    }
    void OnClientMessage(int sender, NetBitStream& batch) override {
        if (mDetached) return;
        EMemoryArchive archive(batch);
        mGame.OnClientMessage(sender, archive);
    }
    void OnHostMessage(NetBitStream& batch) override {
        if (mDetached) return;
        EMemoryArchive archive(batch);
        mGame.OnHostMessage(archive);
    }
    void QueueHelloEvent() override {
        if (!mDetached) mGame.QueueHelloEvent();
    }
    // A detached link answers yes whatever the game is doing now, because the session its endpoint
    // belonged to is over.
    bool IsEndingSession() const override { return mDetached || mGame.IsEndingSession(); }
    void EndSession() override {
        if (!mDetached) mGame.EndSession();
    }
    bool IsNoticeOpen() const override { return CSw3Notice::IsOpen(); }
    void OpenNotice(const char* textId) override { CSw3Notice::Show(textId); }

private:
    Game& mGame;
    bool mDetached = false;
};

// Runs the events a peer sent, as long as that peer is still listened to.
class GameExecutor : public MPEventExecutor {
public:
    GameExecutor(Game& game, GameSessionState& state, int sender)
        : mGame(game), mState(state), mSender(sender) {}
    void Execute(MPEvent& event) override {
        // Asked before each event, not once per batch, since an event can change the answer for
        // those behind it: a refused hello marks its sender rejected, and ending the session
        // empties mState.client. A sender above 0 is a client, -1 is the host.
        if (mSender > 0 ? mState.peers[mSender].rejected : !mState.client) return;
        event.Execute();
    }
    // The name doubles as the mark of a passed hello, because OnHelloEvent stores it after its
    // checks have succeeded.
    bool IsHelloPassed(int sender) const override { return mGame.GetPlayer(sender).HasName(); }

private:
    Game& mGame;
    GameSessionState& mState;
    int mSender;
};

bool IsClientPlayer(int player) {
    return player >= 1 && player <= 3;
}

std::vector<uint8_t> BytesOf(const EMemoryArchive& archive) {
    std::vector<uint8_t> bytes(size_t(archive.GetByteCount()));
    // An empty vector may return a null pointer from data(), so the copy is skipped for an empty
    // archive.
    if (!bytes.empty()) archive.CopyBytes(bytes.data());
    return bytes;
}

} // namespace

// The state type is complete only in this source file, so the delete has to be compiled here,
// below the definition of GameSessionLink that its members need.
void Game::SessionStateDeleter::operator()(GameSessionState* state) const {
    delete state;
}

GameSessionState& Game::Session() {
    // Created on first use. Code that merely asks whether a session exists tests mSession itself
    // and so does not create one.
    if (!mSession) mSession.reset(new GameSessionState);
    return *mSession;
}

const GameSessionState& Game::Session() const {
    // Reading a setting from a const Game may therefore create the state, which is why the cast is
    // needed.
    return const_cast<Game*>(this)->Session();
}

void Game::SetNetTimeSource(NetTimeSource source) {
    g_netTime = source ? source : DefaultNetTime;
}

double Game::GetNetTime() {
    return g_netTime();
}

NetServerSession* Game::GetServer() const {
    return mSession ? mSession->server.get() : nullptr;
}

NetClientSession* Game::GetClient() const {
    return mSession ? mSession->client.get() : nullptr;
}

// --- Settings ------------------------------------------------------------------------

const std::u16string& Game::GetSessionPassword() const {
    return Session().password;
}
void Game::SetSessionPassword(const std::u16string& password) {
    Session().password = password;
}
const std::u16string& Game::GetSessionName() const {
    return Session().name;
}
void Game::SetSessionName(const std::u16string& name) {
    Session().name = name;
}
uint32_t Game::GetContentChecksum(int index) const {
    // An index outside 0 to 3 reads as 0, and the setter ignores it.
    return index >= 0 && index < 4 ? Session().checksums[index] : 0;
}
void Game::SetContentChecksum(int index, uint32_t value) {
    if (index >= 0 && index < 4) Session().checksums[index] = value;
}
void Game::SetContentFlag(int flag, bool on) {
    if (flag >= 1 && flag <= 3) Session().contentFlags[flag] = on;
}
int Game::GetComparedChecksumIndex() const {
    // The highest flag wins: with 1 and 3 set the answer is 3, with none set it is 0.
    for (int flag = 3; flag >= 1; --flag)
        if (Session().contentFlags[flag]) return flag;
    return 0;
}
void Game::SetConnectionTimeout(float seconds) {
    Session().timeoutSetting = seconds;
}
double Game::GetConnectionTimeout() const {
    // Settings below two seconds, including the initial 0, count as two.
    return std::max(2.0, Session().timeoutSetting);
}

// --- Starting and stopping -----------------------------------------------------------

void Game::ResetNetworkTimers() {
    GameSessionState& s = Session();
    const double now = GetNetTime();
    // Opens a new grace period. The receive times move along with it so that silence from before
    // the reset is not counted.
    s.timerReset = now;
    s.hostReceiveTime = now;
    for (int p = 1; p < Player::kPlayerCount; ++p)
        if (GetPlayer(p).IsInUse()) GetPlayer(p).SetLastReceiveTime(now);
}

void Game::StartServerLobby(int port, const char* listenAddress) {
    // Has to come first: it retires the old endpoints and clears the queues, and would otherwise
    // tear down what is set up below.
    StopSession();
    GameSessionState& s = Session();
    // Set before the endpoint is built, so the link gives the right session type from the first
    // time it is asked.
    SetSessionType(session::ServerLobby);
    ESerialStringTable::Get()->Reset();
    for (Player& p : mPlayers) p.Reset();
    mLocalPlayer = 0;
    GetPlayer(0).SetInUse(true);
    // The host takes part as player 0 and sends no hello, so its name is filled in directly.
    GetPlayer(0).SetName(mLocalPlayerName);
    for (GameSessionState::Peer& peer : s.peers) peer = {};
    s.lastPingTime = -1.0e9;
    s.serverLink = std::make_unique<GameSessionLink>(*this);
    s.server = std::make_unique<NetServerSession>(port, s.serverLink.get(), listenAddress);
    ResetNetworkTimers();
}

void Game::StartClientLobby(const char* host, int port) {
    StopSession();
    GameSessionState& s = Session();
    SetSessionType(session::ClientLobby);
    ESerialStringTable::Get()->Reset();
    for (Player& p : mPlayers) p.Reset();
    ResetNetworkTimers();
    s.clientLink = std::make_unique<GameSessionLink>(*this);
    s.client = std::make_unique<NetClientSession>(host, port, s.clientLink.get());
}

void Game::StopServer() {
    GameSessionState& s = Session();
    if (s.server) {
        // Clients are told while s.server is still set, since RejectClient does nothing without
        // it.
        for (int p = 1; p < Player::kPlayerCount; ++p)
            if (GetPlayer(p).IsInUse()) RejectClient(p, "ID_MULTIPLAYER_SERVERCLOSED");
        // Detached first, then moved aside instead of deleted: this can run inside one of the
        // server's own callbacks, and deleting it there would return into a dead object.
        // PumpNetwork deletes both later.
        s.serverLink->Detach();
        s.retiredServers.push_back(std::move(s.server));
        s.retiredLinks.push_back(std::move(s.serverLink));
    }
    mSessionType = 0;
    mLocalGame = true;
    for (Player& p : mPlayers) p.Reset();
}

void Game::StopSession() {
    if (!mSession) return;
    GameSessionState& s = *mSession;
    if (s.server) StopServer();
    if (s.client) {
        s.clientLink->Detach();
        s.retiredClients.push_back(std::move(s.client));
        s.retiredLinks.push_back(std::move(s.clientLink));
        mSessionType = 0;
        mLocalGame = true;
        for (Player& p : mPlayers) p.Reset();
    }
    // Events still waiting were meant for the old session and must not reach the peers of the next
    // one.
    ClearMPEventQueue(mToClients);
    ClearMPEventQueue(mToServer);
    ESerialStringTable::Get()->SetFullFormOnly(false);
}

// --- The pump and the flushes --------------------------------------------------------

void Game::PumpNetwork() {
    if (!mSession) return;
    GameSessionState& s = *mSession;
    // Done before the early return below, because ending a session sets its type to 0 and the
    // retired endpoints would otherwise stay. No Update of this pump is running yet, so none of
    // its callbacks is in progress.
    s.retiredServers.clear();
    s.retiredClients.clear();
    s.retiredLinks.clear(); // after the endpoints that call them
    if (!IsMultiplayerType(mSessionType) || mLeavingSession) return;
    if (IsServerType(mSessionType) && s.server) {
        // Update comes before the time-out check so that whatever it delivers refreshes the
        // receive times first. It may also end the session, so the check looks at s.server again.
        s.server->Update();
        CheckClientTimeouts();
    } else if (IsClientType(mSessionType) && s.client) {
        s.client->Update();
        CheckHostTimeout();
    }
}

void Game::FlushServerEvents() {
    GameSessionState& s = Session();
    const float speed = GetGameSpeed();
    // No sync goes out before the first tick or while the game is slower than a tenth of normal
    // speed.
    if (mTick >= 1 && speed >= 0.1f) QueueEventToClients(new MPSyncEvent(mTick));
    const double now = GetNetTime();
    if (now - s.lastPingTime >= kPingInterval) {
        uint16_t pings[4];
        for (int i = 0; i < 4; ++i) {
            const double ms = std::floor(double(GetPlayerPing(i)) + 0.5);
            // 41.6 is sent as 42. Infinity and NaN are caught before the cast, as std::clamp does
            // not repair a NaN and converting one to an integer is undefined; they become 65535,
            // the same worst value OnAckPingEvent uses.
            pings[i] = uint16_t(std::isfinite(ms) ? std::clamp(ms, 0.0, 65535.0) : 65535.0);
        }
        QueueEventToClients(new MPPingEvent(now, pings));
        s.lastPingTime = now;
    }
    // Texts sent in a lobby go in full: a client joining later has not seen them.
    ESerialStringTable* table = ESerialStringTable::Get();
    table->SetFullFormOnly(IsLobbyType(mSessionType));
    EMemoryArchive batch;
    WriteMPEventBatch(mToClients, batch);
    EMemoryArchive objects;
    WriteObjectData(objects, s.server ? s.server->GetSendBudget() : kNoServerBudget);
    if (objects.GetBitCount() > 0) {
        // The object data travels as one event in the same batch, behind the events queued
        // earlier.
        QueueEventToClients(new MPObjectDataEvent(BytesOf(objects)));
        WriteMPEventBatch(mToClients, batch);
    }
    table->SetFullFormOnly(false);
    // Without a server the events and object data have still been written by now; they just go
    // nowhere.
    if (!s.server || batch.GetBitCount() == 0) return;
    for (int slot = 0; slot < NetServerSession::kSlots; ++slot) {
        const int player = slot + 1;
        if (GetPlayer(player).IsInUse() && !s.peers[player].rejected)
            s.server->SendToClient(slot, *batch.GetStream());
    }
}

void Game::FlushClientEvents() {
    GameSessionState& s = Session();
    EMemoryArchive batch;
    WriteMPEventBatch(mToServer, batch);
    if (s.client && batch.GetBitCount() > 0) s.client->Send(*batch.GetStream());
}

void Game::WriteObjectData(EMemoryArchive& archive, int budget) {
    EScene* scene = GetScene();
    if (!scene) return;
    struct Queued {
        int key;
        int order;
        Actor* actor;
    };
    std::vector<Actor*> first;
    std::vector<Queued> queue;
    EMemoryArchive probe;
    for (int i = 0; i < EFixedActorList::kCapacity; ++i) {
        Actor* actor = scene->mSyncList.Get(i);
        if (!actor) break;
        // Mode 0 only asks. An answer of 2 means the actor is written whatever the budget, 1 means
        // it competes for what is left, and others are passed over.
        const int answer = actor->WriteNetState(probe, 0);
        if (answer == 2) {
            first.push_back(actor);
        } else if (answer == 1) {
            // Actors a player looks at go before the others; the longer skipped, the sooner.
            const int key = -actor->mNetWaitCount - (actor->mNearPlayers ? 1000 : 0);
            // Lower keys go first. An actor near a player that was skipped 3 times gets -1003; a
            // distant one passes it once skipped 1004 times, so nobody waits forever behind nearby
            // actors.
            queue.push_back({key, i, actor});
        }
    }
    // Stable, so actors with equal keys keep their order in the sync list.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Queued& a, const Queued& b) { return a.key < b.key; });
    ESerialStringTable* table = ESerialStringTable::Get();
    auto writeOne = [&](Actor* actor) {
        EMemoryArchive scratch;
        // Writing an actor may enter texts in the string table. If it turns out to have nothing to
        // send, they are taken back, or later messages could refer to texts the clients never
        // received.
        const int mark = table->Mark();
        if (actor->WriteNetState(scratch, 1) == 0) {
            table->Rollback(mark);
            return;
        }
        // The budget may go below zero, since an actor is never cut in half. With 100 bits left,
        // actors of 80 and 50 bits are both written, leaving -30, and the next one waits.
        budget -= scratch.GetBitCount();
        archive.Write(actor->mID);
        archive.AppendStream(&scratch);
        actor->OnNetStateSent();
    };
    for (Actor* actor : first) writeOne(actor);
    size_t next = 0;
    for (; next < queue.size() && budget > 0; ++next) writeOne(queue[next].actor);
    // Those left over move forward in the next sort.
    for (; next < queue.size(); ++next) ++queue[next].actor->mNetWaitCount;
}

void Game::LeaveMatch() {
    QueueEventToServer(new MPNetworkPausedEvent);
    // Flushed here so the host hears of the pause before the flag below stops PumpNetwork from
    // updating the client.
    FlushClientEvents();
    mLeavingSession = true;
}

void Game::ResumeNetwork() {
    mLeavingSession = false;
    QueueEventToServer(new MPNetworkResumedEvent);
}

// --- Endpoint events -----------------------------------------------------------------

void Game::OnClientJoined(int slot) {
    GameSessionState& s = Session();
    const int player = slot + 1;
    if (!s.server || !IsClientPlayer(player)) return;
    std::string address;
    int port = 0;
    s.server->GetClientAddress(slot, address, port);
    ConPrintAndLog("client[%i] from %s:%i connected", slot, address.c_str(), port);
    const double now = GetNetTime();
    // In use but nameless is the state between joining and a passed hello; CheckClientTimeouts
    // limits how long it lasts.
    GetPlayer(player).Reset();
    GetPlayer(player).SetInUse(true);
    GetPlayer(player).SetLastReceiveTime(now);
    // Clears a rejection or violations left by the slot's previous client.
    s.peers[player] = {};
    s.peers[player].joinTime = now;
    EMemoryArchive archive;
    WriteMPEvent(std::make_unique<MPSetClientIdEvent>(player), archive);
    // Sent straight to this slot, because the queue goes to all clients and each needs its own
    // number.
    s.server->SendToClient(slot, *archive.GetStream());
}

void Game::OnClientLeft(int slot) {
    const int player = slot + 1;
    if (!IsClientPlayer(player)) return;
    Player& record = GetPlayer(player);
    if (record.IsInUse()) {
        // The line every player sees; the chat window shows it once it exists.
        const bool inMatch = IsMatchType(mSessionType);
        QueueEventToClients(new MPOnPlayerDisconnectedEvent(
            inMatch ? "ID_MULTIPLAY_LEAVE" : "ID_MULTIPLAYER_LEAVELOBBY", player));
    }
    ConPrintAndLog("client[%i] disconnected", slot);
    if (EScene* scene = GetScene())
        if (EScene::Selection* selection = scene->GetPlayerSelection(player)) selection->Clear();
    const bool wasActive = mActivePlayer == player;
    record.Reset();
    Session().peers[player] = {};
    // The turn passes on so that the match does not wait for a player who has gone.
    if (IsMatchType(mSessionType) && wasActive) SetActivePlayer(NextPlayerIndex(player));
}

void Game::OnClientMessage(int player, EMemoryArchive& archive) {
    GameSessionState& s = Session();
    if (!s.server || !IsClientPlayer(player) || s.peers[player].rejected) return;
    if (!GetPlayer(player).IsInUse()) return;
    // An empty batch is no sign of life and does not postpone the time-out.
    if (archive.GetBitCount() > 0) GetPlayer(player).SetLastReceiveTime(GetNetTime());
    GameExecutor executor(*this, s, player);
    if (ReadMPEventBatch(archive, player, &executor).IsViolation()) CountViolation(player);
}

void Game::OnHostMessage(EMemoryArchive& archive) {
    GameSessionState& s = Session();
    if (!s.client) return;
    if (archive.GetBitCount() > 0) s.hostReceiveTime = GetNetTime();
    // A client never drops its host for a bad batch; the rest of that batch is lost.
    GameExecutor executor(*this, s, -1);
    ReadMPEventBatch(archive, -1, &executor);
}

void Game::CountViolation(int player) {
    GameSessionState& s = Session();
    if (!IsClientPlayer(player) || s.peers[player].rejected) return;
    GameSessionState::Peer& peer = s.peers[player];
    const double now = GetNetTime();
    // The times of the last violations, oldest first.
    if (peer.violationCount == kViolationLimit) {
        // Drops the oldest time to make room. Violations at 0, 5 and 12 seconds span 12 and are
        // tolerated; one at 14 leaves 5, 12 and 14, which span 9, and the client is refused.
        std::rotate(peer.violations, peer.violations + 1, peer.violations + kViolationLimit);
        --peer.violationCount;
    }
    peer.violations[peer.violationCount++] = now;
    if (peer.violationCount == kViolationLimit && now - peer.violations[0] <= kViolationWindow)
        RejectClient(player, "ID_MULTIPLAYER_CONNECTION_BROKEN");
}

void Game::QueueHelloEvent() {
    auto* hello = new MPHelloEvent;
    hello->mPlayerName = mLocalPlayerName;
    hello->mPassword = Session().password;
    hello->mModification = os::NarrowToWide(GetActiveModVariable());
    // All four are sent because the host picks which one to compare from its own content flags.
    for (int i = 0; i < 4; ++i) hello->mChecksums[i] = GetContentChecksum(i);
    hello->mVersionMajor = std::to_string(GetVersionMajor());
    hello->mVersionMinor = std::to_string(GetVersionMinor());
    hello->mVersionType = GetVersionType();
    QueueEventToServer(hello);
}

void Game::WriteNoticeEvent(const char* textId, EMemoryArchive& archive) {
    // Null becomes an empty text, as a std::string must not be built from a null pointer.
    WriteMPEvent(std::make_unique<MPDisconnectionReasonEvent>(textId ? textId : ""), archive);
}

void Game::RejectClient(int player, const char* textId) {
    GameSessionState& s = Session();
    if (!s.server || !IsClientPlayer(player)) return;
    EMemoryArchive archive;
    WriteNoticeEvent(textId, archive);
    // The reason has to be sent before the connection is closed.
    s.server->SendToClient(player - 1, *archive.GetStream());
    s.server->CloseClient(player - 1);
    s.peers[player].rejected = true;
}

// --- Time-outs -----------------------------------------------------------------------

void Game::CheckClientTimeouts() {
    GameSessionState& s = Session();
    if (!s.server) return;
    const double now = GetNetTime();
    const double timeout = GetConnectionTimeout();
    const bool inGrace = now - s.timerReset < kGraceSeconds;
    for (int p = 1; p < Player::kPlayerCount; ++p) {
        Player& record = GetPlayer(p);
        if (!record.IsInUse() || s.peers[p].rejected) continue;
        // A connection that never says who it is would hold its slot through the grace.
        if (!record.HasName() && now - s.peers[p].joinTime >= kHelloDeadline) {
            RejectClient(p, "ID_MULTIPLAYER_CONNECTION_BROKEN");
            continue;
        }
        if (inGrace || record.IsPaused()) {
            // Moving the time along gives the client a full time-out once the grace or pause ends:
            // with a time-out of 2 seconds and a grace ending at 60, silence drops it at about 62.
            record.SetLastReceiveTime(now);
        } else if (now - record.GetLastReceiveTime() >= timeout) {
            RejectClient(p, "ID_MULTIPLAYER_CONNECTION_BROKEN");
        }
    }
}

void Game::CheckHostTimeout() {
    GameSessionState& s = Session();
    if (!s.client || mLeavingSession) return;
    const double now = GetNetTime();
    if (now - s.timerReset < kGraceSeconds) {
        s.hostReceiveTime = now;
        return;
    }
    if (now - s.hostReceiveTime < GetConnectionTimeout()) return;
    EndSession();
    // A notice already on screen stays, so the player keeps the reason given first.
    if (!CSw3Notice::IsOpen()) CSw3Notice::Show("ID_MULTIPLAYER_CONNECTION_BROKEN");
}

// --- Session events ------------------------------------------------------------------

void Game::OnHelloEvent(const MPHelloEvent& hello) {
    const int player = hello.GetSender();
    if (!IsServerType(mSessionType) || !IsClientPlayer(player) || !GetPlayer(player).IsInUse()) return;
    // A repeated hello changes nothing (its name would otherwise collide with itself).
    if (GetPlayer(player).HasName()) return;
    // The first failed check decides the text the client sees, so a client with both a wrong
    // version and a wrong password hears about the version.
    const char* refusal = nullptr;
    if (os::CompareNoCase(hello.mVersionMajor, std::to_string(GetVersionMajor())) != 0 ||
        os::CompareNoCase(hello.mVersionMinor, std::to_string(GetVersionMinor())) != 0 ||
        os::CompareNoCase(hello.mVersionType, GetVersionType()) != 0) {
        refusal = "ID_MULTIPLAYER_WRONGVERSION";
    } else if (os::CompareNoCase(hello.mModification, os::NarrowToWide(GetActiveModVariable())) != 0) {
        refusal = "ID_MULTIPLAYER_WRONGMOD";
    } else if (const int index = GetComparedChecksumIndex();
               hello.mChecksums[index] != GetContentChecksum(index)) {
        refusal = "ID_MULTIPLAYER_CONTENTMISMATCH";
    } else if (os::CompareNoCase(hello.mPassword, Session().password) != 0) {
        refusal = "ID_MULTIPLAYER_WRONGPASSWORD";
    } else if (IsPlayerNameTaken(hello.mPlayerName)) {
        refusal = "ID_MULTIPLAYER_DUPLICATE_NAME";
    }
    if (refusal) {
        RejectClient(player, refusal);
        return;
    }
    // This is what marks the hello as passed: it stops the hello deadline and makes IsHelloPassed
    // true.
    GetPlayer(player).SetName(hello.mPlayerName);
    AnnounceSession();
}

void Game::AnnounceSession() {
    if (!IsLobbyType(mSessionType) || !IsHostingType(mSessionType)) return;
    QueueEventToClients(new MPLobbyServerNameEvent(Session().name));
    // The ready marks belong to the lobby screen; until it exists nobody is ready.
    for (int entry = 0; entry < Player::kPlayerCount; ++entry) {
        const Player& record = GetPlayer(entry);
        // Free entries are announced as well, so clients can tell that a slot has emptied.
        QueueEventToClients(new MPLobbyAnnouncementEvent(entry, record.IsInUse(), record.GetName(), false));
    }
}

void Game::OnDisconnectionReason(const std::string& textId) {
    if (!IsClientType(mSessionType)) return;
    ConPrintAndLog("disconnected because %s", textId.c_str());
    EndSession();
    if (!CSw3Notice::IsOpen()) CSw3Notice::Show(textId.c_str());
}

void Game::OnPingEvent(double hostTime, const uint16_t pings[4]) {
    if (!IsClientType(mSessionType)) return;
    for (int i = 0; i < 4; ++i) SetPlayerPing(i, float(pings[i]));
    // The host's clock value goes back unchanged, so the two machines' clocks need not agree.
    QueueEventToServer(new MPAckPingEvent(hostTime));
}

void Game::OnAckPingEvent(int player, double hostTime) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    // Both times come from the host's clock: sent at 12.000 and answered at 12.085 gives 85 ms.
    // The time the answer waited for the client's next flush is included.
    const double ms = (GetNetTime() - hostTime) * 1000.0;
    // A peer's clock value is not trusted: nonsense reads as the worst ping.
    SetPlayerPing(player, std::isfinite(ms) && ms >= 0.0 && ms <= 65535.0 ? float(ms) : 65535.0f);
}
