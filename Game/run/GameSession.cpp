// The game's side of a multiplayer session: the endpoints, the flushes of the two
// queues, the receive steps, the join check and the time-outs.

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "Game/state/LobbyRoster.h"
#include "net/bitstream.h"
#include "net/game/gamefinder.h"
#include "net/game/masterserverclient.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/game/onlineservice.h"
#include "net/keyvalues.h"
#include "net/netaddress.h"
#include "net/netinit.h"
#include "net/netsession.h"
#include "platform/engine/vcontext.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Without a server the object data is written within this budget (bits).
constexpr int kNoServerBudget = 524288;
// Silent peers are kept this long after the network timers were reset.
constexpr double kGraceSeconds = 60.0;
// A gap this long between two of the host's time-out checks is the host's own (a load, a
// save, a machine too busy to run its frames): its clients could not be heard meanwhile,
// so the gap is not counted as their silence.
constexpr double kDeafGapSeconds = 1.0;
// A client must have passed its hello this long after joining.
constexpr double kHelloDeadline = 10.0;
// Three violations within this window refuse the client.
constexpr double kViolationWindow = 10.0;
constexpr int kViolationLimit = 3;
constexpr double kPingInterval = 1.0;
// Lines a peer's records may print per window.
constexpr int kPeerLinesPerWindow = 20;
constexpr double kPeerLineWindow = 60.0;
// A client's chat: lines per second, characters per line.
constexpr int kChatLinesPerSecond = 5;
constexpr size_t kMaxChatLength = 256;
constexpr int kRadarPingsPerSecond = 2;
constexpr size_t kMaxPlayerName = 64;
// A client reports its camera when it moved this far and this long after the last report,
// and its command position this often while its first unit aims.
constexpr float kCameraReportDistance = 1000.0f;
constexpr double kCameraReportInterval = 1.0;
constexpr double kCommandPosInterval = 0.1;
// The action type of an aim being prepared.
constexpr uint8_t kPrepareAimAction = 1;

double DefaultNetTime() {
    return TimeManager::GetInstance()->GetTime();
}
Game::NetTimeSource g_netTime = DefaultNetTime;

class GameSessionLink;

} // namespace

// What the game keeps of its session beside the player records.
struct GameSessionState {
    // A client's standing with the host.
    struct Peer {
        double joinTime = 0.0;
        bool rejected = false;
        double violations[kViolationLimit] = {};
        int violationCount = 0;
        // The lines its records printed in the present window.
        double lineWindowStart = -1.0e18;
        int lines = 0;
        // Its chat lines in the present second.
        double chatWindowStart = -1.0e18;
        int chatLines = 0;
        double radarWindowStart = -1.0e18;
        int radarPings = 0;
    };

    std::unique_ptr<GameSessionLink> serverLink;
    std::unique_ptr<NetServerSession> server;
    std::unique_ptr<GameSessionLink> clientLink;
    std::unique_ptr<NetClientSession> client;
    // Endpoints ended from inside their own callbacks, deleted once those returned; their
    // links outlive them (declared first), since a server still reports while it stops.
    std::vector<std::unique_ptr<GameSessionLink>> retiredLinks;
    std::vector<std::unique_ptr<NetServerSession>> retiredServers;
    std::vector<std::unique_ptr<NetClientSession>> retiredClients;

    Peer peers[Player::kPlayerCount];
    double timerReset = 0.0;
    double hostReceiveTime = 0.0;
    double lastPingTime = -1.0e9;
    double lastClientCheck = 0.0;
    // Below 0: the network's time-out variables decide.
    double timeoutSetting = -1.0;
    std::u16string password;
    std::u16string name;
    uint32_t checksums[4] = {};
    bool contentFlags[4] = {};
    LobbyRoster lobby;
    // The client's last reports to its host.
    bool cameraReported = false;
    VisVector_cl lastCamera{0, 0, 0, 1};
    double lastCameraTime = -1.0e9;
    double lastCommandPosTime = -1.0e9;
    // The host's command context and the camera reports waiting for the network step.
    bool commandContext = false;
    VisVector_cl commandPosition{0, 0, 0, 1};
    int commandPlayer = 0;
    bool cameraPending[Player::kPlayerCount] = {};
    VisVector_cl cameraReports[Player::kPlayerCount];
    // Discovery: the finder (made on first use, a host's or a searcher's), the master server's connection
    // while a public game is advertised there, the record it last took, and the
    // heartbeat of a public game hosted without that connection.
    std::unique_ptr<NetGameFinder> finder;
    std::unique_ptr<EMasterServerClient> master;
    std::unique_ptr<NetKeyValues> advertised;
    bool announce = false;
    double lastHeartbeat = -1.0e18;
    // The host's last world digest; a client's comparisons with the host's digests.
    double lastDigestTime = -1.0e18;
    Game::WorldDigestChecks digestChecks;
    // The host's last few digests with their actors' lines (newest last), to be set beside
    // a client's lines of the same step when the two went apart.
    struct SentDigest {
        int32_t tick = 0;
        std::vector<std::string> lines;
    };
    std::deque<SentDigest> sentDigests;
};

namespace {

// The endpoints' view of the game. A link whose endpoint was ended ignores what that
// endpoint still reports while it shuts down.
class GameSessionLink final : public NetSessionGame {
public:
    explicit GameSessionLink(Game& game) : mGame(game) {}
    void Detach() { mDetached = true; }

    int GetSessionType() const override { return mGame.GetSessionType(); }
    int CountConnectedPlayers() const override { return mGame.CountConnectedPlayers(); }
    int GetMaxPlayers() const override { return mGame.GetMaxPlayers(); }
    std::unique_ptr<NetBitStream> WriteNoticeEvent(const char* textId) override {
        EMemoryArchive archive;
        mGame.WriteNoticeEvent(textId, archive);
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
    bool IsEndingSession() const override { return mDetached || mGame.IsEndingSession(); }
    void EndSession() override {
        if (!mDetached) mGame.EndSession();
    }
    bool IsNoticeOpen() const override { return GetGameDisplay()->IsNoticeOpen(); }
    void OpenNotice(const char* textId) override {
        // A player who chose to leave is not told that the connection broke.
        if (mGame.IsDisconnectIntended() && std::strcmp(textId, "ID_MULTIPLAYER_CONNECTION_BROKEN") == 0)
            return;
        GetGameDisplay()->ShowNotice(textId);
    }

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
        if (mSender > 0 ? mState.peers[mSender].rejected : !mState.client) return;
        event.Execute();
    }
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
    if (!bytes.empty()) archive.CopyBytes(bytes.data());
    return bytes;
}

} // namespace

void Game::SessionStateDeleter::operator()(GameSessionState* state) const {
    delete state;
}

GameSessionState& Game::Session() {
    if (!mSession) mSession.reset(new GameSessionState);
    return *mSession;
}

const GameSessionState& Game::Session() const {
    return const_cast<Game*>(this)->Session();
}

void Game::SetNetTimeSource(NetTimeSource source) {
    g_netTime = source ? source : DefaultNetTime;
}

double GameState::GetNetTime() {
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
    return index >= 0 && index < 4 ? Session().checksums[index] : 0;
}
void Game::SetContentChecksum(int index, uint32_t value) {
    if (index >= 0 && index < 4) Session().checksums[index] = value;
}
void Game::SetContentFlag(int flag, bool on) {
    if (flag >= 1 && flag <= 3) Session().contentFlags[flag] = on;
}
int Game::GetComparedChecksumIndex() const {
    for (int flag = 3; flag >= 1; --flag)
        if (Session().contentFlags[flag]) return flag;
    return 0;
}
void Game::SetConnectionTimeout(float seconds) {
    Session().timeoutSetting = seconds;
}
double Game::GetConnectionTimeout() const {
    // A peer loading the match's map is silent for as long as the load takes, and its
    // partners wait the longer time-out meanwhile.
    const double setting = Session().timeoutSetting >= 0.0    ? Session().timeoutSetting
                           : IsMatchLoadingType(mSessionType) ? GetRelaxedNetTimeout()
                                                              : GetGenericNetTimeout();
    return std::max(2.0, setting);
}

// --- Starting and stopping -----------------------------------------------------------

void Game::ResetNetworkTimers() {
    GameSessionState& s = Session();
    const double now = GetNetTime();
    s.timerReset = now;
    s.lastClientCheck = now;
    s.hostReceiveTime = now;
    for (int p = 1; p < Player::kPlayerCount; ++p)
        if (GetPlayer(p).IsInUse()) GetPlayer(p).SetLastReceiveTime(now);
}

void Game::StartServerLobby(int port, const char* listenAddress) {
    StopSession();
    GameSessionState& s = Session();
    SetSessionType(session::ServerLobby);
    mDisconnectIntended = false;
    ESerialStringTable::Get()->Reset();
    for (Player& p : mPlayers) p.Reset();
    mLocalPlayer = 0;
    GetPlayer(0).SetInUse(true);
    GetPlayer(0).SetConnected(true);
    GetPlayer(0).SetName(mLocalPlayerName);
    for (GameSessionState::Peer& peer : s.peers) peer = {};
    s.lastPingTime = -1.0e9;
    s.lobby.Reset();
    s.lobby.Open();
    s.lastDigestTime = -1.0e18;
    s.digestChecks = {};
    s.sentDigests.clear();
    // A searcher's finder gives way to the host's, which takes the port searches come to.
    s.finder.reset();
    s.serverLink = std::make_unique<GameSessionLink>(*this);
    s.server = std::make_unique<NetServerSession>(port, s.serverLink.get(), listenAddress);
    ResetNetworkTimers();
}

void Game::StartClientLobby(const char* host, int port) {
    StopSession();
    GameSessionState& s = Session();
    SetSessionType(session::ClientLobby);
    mDisconnectIntended = false;
    ESerialStringTable::Get()->Reset();
    for (Player& p : mPlayers) p.Reset();
    for (GameSessionState::Peer& peer : s.peers) peer = {};
    s.lobby.Reset();
    s.lobby.Open();
    s.digestChecks = {};
    s.sentDigests.clear();
    s.cameraReported = false;
    s.lastCameraTime = s.lastCommandPosTime = -1.0e9;
    ResetNetworkTimers();
    s.clientLink = std::make_unique<GameSessionLink>(*this);
    s.client = std::make_unique<NetClientSession>(host, port, s.clientLink.get());
}

void Game::StopServer() {
    GameSessionState& s = Session();
    if (s.server && s.announce && !s.master) SendHeartbeat(false);
    StopMasterServerAdvertising();
    if (s.server) {
        for (int p = 1; p < Player::kPlayerCount; ++p)
            if (GetPlayer(p).IsInUse()) RejectClient(p, "ID_MULTIPLAYER_SERVERCLOSED");
        s.serverLink->Detach();
        // The retired session goes at the next pump, which a menu may never run: the port
        // is given up now, or the host's machine would go on taking connections to a game
        // it left.
        s.server->StopListening();
        s.retiredServers.push_back(std::move(s.server));
        s.retiredLinks.push_back(std::move(s.serverLink));
    }
    // Back to searching: the discovery port is given up for the next host on the machine.
    s.finder.reset();
    mSessionType = 0;
    mLocalGame = true;
    for (Player& p : mPlayers) p.Reset();
}

void Game::StopClient() {
    GameSessionState& s = Session();
    if (!s.client) return;
    s.clientLink->Detach();
    s.retiredClients.push_back(std::move(s.client));
    s.retiredLinks.push_back(std::move(s.clientLink));
    mSessionType = 0;
    mLocalGame = true;
    for (Player& p : mPlayers) p.Reset();
}

void Game::UpdateNetwork() {
    PumpNetwork();
    if (!mSession || !IsMultiplayerType(mSessionType) || mLeavingSession) return;
    // The screens that run instead of the game's frame read the discovery socket here:
    // a hosted lobby answers the finder's queries from its first frame.
    if (IsServerType(mSessionType) && IsLobbyType(mSessionType))
        GetGameFinder().Update();
    else if (mSession->finder)
        mSession->finder->Update();
    if (IsServerType(mSessionType) && mSession->server) {
        FlushServerEvents();
        mLastFlushTick[0] = mTick;
    } else if (IsClientType(mSessionType) && mSession->client) {
        FlushClientEvents();
        mLastFlushTick[1] = mTick;
    }
}

void Game::StopSession() {
    if (!mSession) return;
    GameSessionState& s = *mSession;
    if (s.server) StopServer();
    StopClient();
    ClearMPEventQueue(mToClients);
    ClearMPEventQueue(mToServer);
    ESerialStringTable::Get()->SetFullFormOnly(false);
}

// --- The pump and the flushes --------------------------------------------------------

void Game::PumpNetwork() {
    if (!mSession) return;
    GameSessionState& s = *mSession;
    s.retiredServers.clear();
    s.retiredClients.clear();
    s.retiredLinks.clear(); // after the endpoints that call them
    if (!IsMultiplayerType(mSessionType) || mLeavingSession) return;
    if (IsServerType(mSessionType) && s.server) {
        s.server->Update();
        ApplyCameraReports();
        CheckClientTimeouts();
    } else if (IsClientType(mSessionType) && s.client) {
        s.client->Update();
        CheckHostTimeout();
    }
}

void Game::FlushServerEvents() {
    GameSessionState& s = Session();
    const float speed = GetGameSpeed();
    if (mTick >= 1 && speed >= 0.1f) QueueEventToClients(new MPSyncEvent(mTick));
    const double now = GetNetTime();
    if (now - s.lastPingTime >= kPingInterval) {
        uint16_t pings[4];
        for (int i = 0; i < 4; ++i) {
            const double ms = std::floor(double(GetPlayerPing(i)) + 0.5);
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
    if (objects.GetBitCount() > 0) QueueEventToClients(new MPObjectDataEvent(BytesOf(objects)));
    // Taken once this flush's object data is written, and read by the clients after it:
    // the events in front (a removal, say) change on a client what they changed here
    // (the objects a removed one held or contained are let go), and the object data
    // behind them brings the host's values of the same changes. A digest read between
    // the two found the client's world a step ahead of the one the host had sent.
    if (IsMatchType(mSessionType) && now - s.lastDigestTime >= kWorldDigestInterval)
        if (const EScene* scene = GetScene()) {
            GameSessionState::SentDigest kept;
            kept.tick = mTick;
            const WorldDigest digest = ComputeWorldDigest(*scene, true, &kept.lines);
            QueueEventToClients(new MPWorldDigestEvent(mTick, digest.hash, digest.actors));
            s.lastDigestTime = now;
            s.sentDigests.push_back(std::move(kept));
            while (s.sentDigests.size() > size_t(kKeptDigests)) s.sentDigests.pop_front();
        }
    WriteMPEventBatch(mToClients, batch);
    table->SetFullFormOnly(false);
    if (!s.server || batch.GetBitCount() == 0) return;
    for (int slot = 0; slot < NetServerSession::kSlots; ++slot) {
        const int player = slot + 1;
        if (GetPlayer(player).IsInUse() && !s.peers[player].rejected)
            s.server->SendToClient(slot, *batch.GetStream());
    }
}

void Game::FlushClientEvents() {
    GameSessionState& s = Session();
    if (const VisContextCamera_cl* camera = Vision::GetMainCamera())
        QueueDueCameraReport(camera->GetPosition());
    QueueDueCommandPosition();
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
        const int answer = actor->WriteNetState(probe, 0);
        if (answer == 2) {
            first.push_back(actor);
        } else if (answer == 1) {
            // Actors a player looks at go before the others; the longer skipped, the sooner.
            const int key = -actor->mNetWaitCount - (actor->mNearPlayers ? 1000 : 0);
            queue.push_back({key, i, actor});
        }
    }
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Queued& a, const Queued& b) { return a.key < b.key; });
    ESerialStringTable* table = ESerialStringTable::Get();
    auto writeOne = [&](Actor* actor) {
        EMemoryArchive scratch;
        const int mark = table->Mark();
        if (actor->WriteNetState(scratch, 1) == 0) {
            table->Rollback(mark);
            return;
        }
        budget -= scratch.GetBitCount();
        archive.Write(actor->mID);
        archive.AppendStream(&scratch);
        actor->OnNetStateSent();
    };
    for (Actor* actor : first) writeOne(actor);
    size_t next = 0;
    for (; next < queue.size() && budget > 0; ++next) writeOne(queue[next].actor);
    for (; next < queue.size(); ++next) ++queue[next].actor->mNetWaitCount;
}

void Game::QueueDueCameraReport(const VisVector_cl& camera) {
    if (!IsMatchType(mSessionType) || !IsClientType(mSessionType)) return;
    GameSessionState& s = Session();
    const double now = GetNetTime();
    if (now - s.lastCameraTime < kCameraReportInterval) return;
    if (s.cameraReported) {
        const float dx = camera.x - s.lastCamera.x, dy = camera.y - s.lastCamera.y,
                    dz = camera.z - s.lastCamera.z;
        if (dx * dx + dy * dy + dz * dz < kCameraReportDistance * kCameraReportDistance) return;
    }
    s.cameraReported = true;
    s.lastCamera = camera;
    s.lastCameraTime = now;
    QueueEventToServer(new MPCameraMovedEvent(camera));
}

void Game::QueueDueCommandPosition() {
    if (!IsMatchType(mSessionType) || !IsClientType(mSessionType)) return;
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetPlayerSelection(GetCurrentPlayerIndex()) : nullptr;
    if (!selection || selection->IsEmpty()) return;
    EGenericObject* first = selection->GetHead() ? selection->GetHead()->value : nullptr;
    EActionList* actions = first ? first->GetActionList() : nullptr;
    EAction* action = actions ? actions->GetFirst() : nullptr;
    if (!action || action->GetTypeId() != kPrepareAimAction) return;
    GameSessionState& s = Session();
    const double now = GetNetTime();
    if (now - s.lastCommandPosTime < kCommandPosInterval) return;
    s.lastCommandPosTime = now;
    const Player::Position& cursor = GetPlayer(mLocalPlayer).GetGroundCursor();
    QueueEventToServer(new MPReportCommandPosEvent(VisVector_cl(cursor.x, cursor.y, cursor.z)));
}

void Game::LeaveMatch() {
    QueueEventToServer(new MPNetworkPausedEvent);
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
    GetPlayer(player).Reset();
    GetPlayer(player).SetInUse(true);
    // Until it leaves: the host's Start waits for the connected players' maps.
    GetPlayer(player).SetConnected(true);
    GetPlayer(player).SetLastReceiveTime(now);
    s.peers[player] = {};
    s.peers[player].joinTime = now;
    EMemoryArchive archive;
    WriteMPEvent(std::make_unique<MPSetClientIdEvent>(player), archive);
    s.server->SendToClient(slot, *archive.GetStream());
}

bool Game::IsMatchFinished() const {
    const EMission* mission = GameState::GetMission();
    return mission && mission->IsMatchFinished();
}

void Game::OnClientLeft(int slot) {
    const int player = slot + 1;
    if (!IsClientPlayer(player)) return;
    Player& record = GetPlayer(player);
    if (record.IsInUse() && record.HasName()) {
        // Every player sees the line of a player they knew: the host here, the clients
        // through the event.
        const char* textId = IsMatchType(mSessionType) && !IsMatchFinished() ? "ID_MULTIPLAY_LEAVE"
                                                                             : "ID_MULTIPLAYER_LEAVELOBBY";
        ShowLeaveLine(textId, record.GetName());
        QueueEventToClients(new MPOnPlayerDisconnectedEvent(textId, player));
    }
    ConPrintAndLog("client[%i] disconnected", slot);
    EScene* scene = GetScene();
    if (scene)
        if (EScene::Selection* selection = scene->GetPlayerSelection(player)) selection->Clear();
    const bool wasActive = mActivePlayer == player;
    record.Reset();
    Session().peers[player] = {};
    Session().lobby.SetEntry(player, false, {}, false, {});
    // Nothing the player owned is left without an owner.
    const int heir = NextPlayerIndex(player);
    if (scene && heir != player) {
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
                object && object->mOwnerPlayer == player)
                object->mOwnerPlayer = heir;
    }
    if (IsMatchType(mSessionType) && wasActive) SetActivePlayer(heir);
}

void Game::ShowLeaveLine(const char* textId, const std::u16string& name) {
    const BLWString pattern = GetStringTable()->Lookup(textId);
    // The text's one "%s" takes the name; a text without it is shown as it is.
    std::u16string line(pattern.View());
    if (const size_t at = line.find(u"%s"); at != std::u16string::npos) line.replace(at, 2, name);
    GetGameDisplay()->ShowChatLine(EGameDisplay::kSystemSender, line);
}

bool Game::TakePeerLine(int peer) {
    if (peer < 0 || peer >= Player::kPlayerCount) return false;
    GameSessionState::Peer& p = Session().peers[peer];
    const double now = GetNetTime();
    if (now - p.lineWindowStart >= kPeerLineWindow || now < p.lineWindowStart) {
        p.lineWindowStart = now;
        p.lines = 0;
    }
    if (p.lines >= kPeerLinesPerWindow) return false;
    ++p.lines;
    return true;
}

void Game::PrintPeerLine(int peer, const char* format, ...) {
    if (!TakePeerLine(peer)) return;
    va_list args;
    va_start(args, format);
    GetConsole()->PrintAndLogV(format, args);
    va_end(args);
}

void Game::OnClientMessage(int player, EMemoryArchive& archive) {
    GameSessionState& s = Session();
    if (!s.server || !IsClientPlayer(player) || s.peers[player].rejected) return;
    if (!GetPlayer(player).IsInUse()) return;
    if (archive.GetBitCount() > 0) GetPlayer(player).SetLastReceiveTime(GetNetTime());
    const bool joined = GetPlayer(player).HasName();
    GameExecutor executor(*this, s, player);
    if (ReadMPEventBatch(archive, player, &executor).IsViolation()) CountViolation(player);
    // A connection takes its slot with its first batch, which must make it a player: a
    // slot is never held by a connection that has not said who it is.
    if (!joined && !GetPlayer(player).HasName() && !s.peers[player].rejected)
        RejectClient(player, "ID_MULTIPLAYER_CONNECTION_BROKEN");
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
    for (int i = 0; i < 4; ++i) hello->mChecksums[i] = GetContentChecksum(i);
    hello->mVersionMajor = std::to_string(GetVersionMajor());
    hello->mVersionMinor = std::to_string(GetVersionMinor());
    hello->mVersionType = GetVersionType();
    QueueEventToServer(hello);
}

void Game::WriteNoticeEvent(const char* textId, EMemoryArchive& archive) {
    WriteMPEvent(std::make_unique<MPDisconnectionReasonEvent>(textId ? textId : ""), archive);
}

void Game::RejectClient(int player, const char* textId) {
    GameSessionState& s = Session();
    if (!s.server || !IsClientPlayer(player)) return;
    EMemoryArchive archive;
    WriteNoticeEvent(textId, archive);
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
    const double deaf = now - s.lastClientCheck > kDeafGapSeconds ? now - s.lastClientCheck : 0.0;
    s.lastClientCheck = now;
    for (int p = 1; p < Player::kPlayerCount; ++p) {
        Player& record = GetPlayer(p);
        if (!record.IsInUse() || s.peers[p].rejected) continue;
        // A connection that never says who it is would hold its slot through the grace.
        if (!record.HasName() && now - s.peers[p].joinTime >= kHelloDeadline) {
            RejectClient(p, "ID_MULTIPLAYER_CONNECTION_BROKEN");
            continue;
        }
        // A client marks itself paused when it leaves a running match for its result
        // screens; anywhere else its word would hold a slot for as long as it stays open.
        const bool pauseHolds = record.IsPaused() && IsMatchType(mSessionType);
        if (inGrace || pauseHolds) {
            record.SetLastReceiveTime(now);
            continue;
        }
        // What this very pump received is stamped now already.
        if (deaf > 0.0) record.SetLastReceiveTime(std::min(now, record.GetLastReceiveTime() + deaf));
        if (now - record.GetLastReceiveTime() >= timeout) RejectClient(p, "ID_MULTIPLAYER_CONNECTION_BROKEN");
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
    if (!mDisconnectIntended && !GetGameDisplay()->IsNoticeOpen())
        GetGameDisplay()->ShowNotice("ID_MULTIPLAYER_CONNECTION_BROKEN");
}

// --- Session events ------------------------------------------------------------------

void Game::OnHelloEvent(const MPHelloEvent& hello) {
    const int player = hello.GetSender();
    if (!IsServerType(mSessionType) || !IsClientPlayer(player) || !GetPlayer(player).IsInUse()) return;
    // A repeated hello changes nothing (its name would otherwise collide with itself).
    if (GetPlayer(player).HasName()) return;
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
    } else if (hello.mPlayerName.size() > kMaxPlayerName || !IsPlayerNameShowable(hello.mPlayerName) ||
               std::any_of(hello.mPlayerName.begin(), hello.mPlayerName.end(),
                           [](char16_t c) { return c < u' '; })) {
        // Nobody may pass for the game's own lines (sender U+0001) or flood the lists.
        refusal = "ID_MULTIPLAYER_INVALID_NAME";
    }
    if (refusal) {
        RejectClient(player, refusal);
        return;
    }
    GetPlayer(player).SetName(hello.mPlayerName);
    AnnounceSession();
}

void Game::AnnounceSession() {
    if (!IsLobbyType(mSessionType) || !IsHostingType(mSessionType)) return;
    LobbyRoster& lobby = Session().lobby;
    for (int entry = 0; entry < Player::kPlayerCount; ++entry) {
        const Player& record = GetPlayer(entry);
        lobby.SetEntry(entry, record.IsInUse(), record.GetName(), lobby.IsReady(entry), mLocalPlayerName);
    }
    // The lobby screen tells its own rows.
    if (GetGameDisplay()->BroadcastLobbyState(0)) return;
    QueueEventToClients(new MPLobbyServerNameEvent(Session().name));
    for (int entry = 0; entry < Player::kPlayerCount; ++entry) {
        const Player& record = GetPlayer(entry);
        QueueEventToClients(
            new MPLobbyAnnouncementEvent(entry, record.IsInUse(), record.GetName(), lobby.IsReady(entry)));
    }
}

void Game::OnDisconnectionReason(const std::string& textId) {
    if (!IsClientType(mSessionType)) return;
    PrintPeerLine(0, "disconnected because %s", textId.c_str());
    EndSession();
    if (!GetGameDisplay()->IsNoticeOpen()) GetGameDisplay()->ShowNotice(textId.c_str());
}

void Game::OnPingEvent(double hostTime, const uint16_t pings[4]) {
    if (!IsClientType(mSessionType)) return;
    for (int i = 0; i < 4; ++i) SetPlayerPing(i, float(pings[i]));
    QueueEventToServer(new MPAckPingEvent(hostTime));
}

void Game::OnAckPingEvent(int player, double hostTime) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    const double ms = (GetNetTime() - hostTime) * 1000.0;
    // A peer's clock value is not trusted: nonsense reads as the worst ping.
    SetPlayerPing(player, std::isfinite(ms) && ms >= 0.0 && ms <= 65535.0 ? float(ms) : 65535.0f);
}

// --- Lobby and match start -----------------------------------------------------------

LobbyRoster& Game::GetLobbyRoster() {
    return Session().lobby;
}

void Game::OnLobbyAnnouncement(int entry, bool occupied, const std::u16string& name, bool ready) {
    if (entry < 0 || entry >= Player::kPlayerCount || !IsClientType(mSessionType)) return;
    Session().lobby.SetEntry(entry, occupied, name, ready, mLocalPlayerName);
    Player& record = GetPlayer(entry);
    record.Reset();
    if (occupied && !name.empty()) {
        record.SetInUse(true);
        record.SetName(name);
    }
    GetGameDisplay()->SetLobbyRow(entry, occupied, name, ready);
}

void Game::OnLobbyReadyState(int player, bool ready) {
    if (!IsServerType(mSessionType) || !IsLobbyType(mSessionType) || !IsClientPlayer(player)) return;
    LobbyRoster& lobby = Session().lobby;
    if (!lobby.GetEntry(player).inUse) return;
    lobby.SetReady(player, ready);
    // The lobby screen announces the rows it shows; without one the game tells everyone
    // the entry that changed.
    if (GetGameDisplay()->SetLobbyRowReady(player, ready)) return;
    const Player& record = GetPlayer(player);
    QueueEventToClients(new MPLobbyAnnouncementEvent(player, true, record.GetName(), lobby.IsReady(player)));
}

void Game::StartLobbyMatch(int mode, const std::u16string& mapName, bool privateGame) {
    if (!IsHostingType(mSessionType) || !IsLobbyType(mSessionType)) return;
    GameSessionState& s = Session();
    StopMasterServerAdvertising();
    s.lobby.SetGameMode(mode);
    const int players = (s.server ? s.server->GetClientCount() : 0) + 1;
    mMatchPlayers = players;
    // The load order leaves before the host starts loading; the string table starts
    // afresh right after it on both sides.
    QueueEventToClients(new MPLoadMapEvent(mode, players, mapName));
    UpdateNetwork();
    s.lobby.Close();
    GetGameDisplay()->CloseLobby();
    SetSessionType(session::ServerLoading);
    if (privateGame) SetAnnounceSession(false);
    GetGameDisplay()->SetMatchLoadingShown(true);
    ShowLoadingScreen(mode, mapName);
}

void Game::OnLoadMapEvent(int mode, int players, const std::u16string& mapName) {
    if (!IsClientType(mSessionType)) return;
    Session().lobby.Close();
    GetGameDisplay()->CloseLobby();
    mMatchPlayers = std::clamp(players, 1, Player::kPlayerCount);
    ESerialStringTable::Get()->Reset();
    SetSessionType(session::ClientLoading);
    GetGameDisplay()->SetMatchLoadingShown(true);
    if (!ShowLoadingScreen(mode, mapName)) {
        // A town this program cannot load: saying it had it would let the host start a
        // match this player is not in. It leaves, and the host sees it go.
        PrintPeerLine(0, "left: the map %S did not load", BLWString(std::u16string_view(mapName)).GetText());
        MarkDisconnectIntended();
        StopClient();
        SetSessionType(0);
        EndSession();
        if (!GetGameDisplay()->IsNoticeOpen()) GetGameDisplay()->ShowNotice("ID_MULTIPLAYER_MAPNOTLOADED");
        return;
    }
    QueueEventToServer(new MPMapLoadedEvent);
}

void Game::OnMapLoadedEvent(int player) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    if (GetPlayer(player).IsInUse()) GetPlayer(player).SetMapLoaded(true);
}

void Game::StartMatch() {
    if (!IsServerType(mSessionType)) return;
    QueueEventToClients(new MPStartMatchEvent);
    // The start leaves in this very step.
    FlushServerEvents();
    mLastFlushTick[0] = mTick;
    SetSessionType(session::Host);
    SetActivePlayer(0);
    // The host was active before the match already: its first turn starts now all the same.
    mActiveTurnLeft = GetActivePlayerSwitchTime();
    GetGameDisplay()->SetMatchLoadingShown(false);
    ResetNetworkTimers();
}

void Game::OnStartMatchEvent() {
    if (!IsClientType(mSessionType)) return;
    GetGameDisplay()->SetMatchLoadingShown(false);
    SetSessionType(session::Client);
    mActiveTurnLeft = GetActivePlayerSwitchTime();
    ResetStepClock();
    ResetNetworkTimers();
}

// --- Turns and speed -----------------------------------------------------------------

void Game::QueueActivePlayerEvent(int index) {
    QueueEventToClients(new MPSetActivePlayerEvent(index));
}

void Game::QueueNextActivePlayerEvent() {
    QueueEventToServer(new MPNextActivePlayerEvent);
}

void Game::OnSetActivePlayerEvent(int index) {
    // A player index from the host outside 0-3 is ignored (the record look-up would clamp).
    if (index < 0 || index >= Player::kPlayerCount) return;
    SetActivePlayer(index);
}

void Game::OnNextActivePlayerEvent(int player) {
    if (!IsServerType(mSessionType) || !GetServer()) return;
    // Only the player whose turn it is passes it.
    if (player != mActivePlayer) return;
    SetActivePlayer(NextPlayerIndex(mActivePlayer));
}

void Game::OnChangeSpeedEvent(float speed) {
    if (!IsClientType(mSessionType) || mSessionType == session::ClientLoaded || !std::isfinite(speed)) return;
    // Paused as the players see a pause: the interface shows its page (and the host's
    // resume takes it down); without an interface the game pauses by itself.
    if (speed < 0.01f) {
        if (!mPaused) GetGameDisplay()->PauseThroughInterface();
        if (!mPaused) Pause();
    } else if (mPaused) {
        GetGameDisplay()->ResumeThroughInterface();
        if (mPaused) Resume();
    }
    SetGameSpeed(speed);
}

// --- Chat and test records -----------------------------------------------------------

void Game::OnReportChatEvent(int player, const std::u16string& text) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    const Player& record = GetPlayer(player);
    if (!record.HasName()) return;
    GameSessionState::Peer& peer = Session().peers[player];
    const double now = GetNetTime();
    if (now - peer.chatWindowStart >= 1.0 || now < peer.chatWindowStart) {
        peer.chatWindowStart = now;
        peer.chatLines = 0;
    }
    if (peer.chatLines >= kChatLinesPerSecond) return;
    ++peer.chatLines;
    std::u16string line = text.substr(0, kMaxChatLength);
    for (char16_t& c : line)
        if (c < u' ') c = u' ';
    GetGameDisplay()->SendChatLine(record.GetName(), line);
}

void Game::OnWorldDigestEvent(int32_t tick, uint32_t hash, int32_t actors) {
    const EScene* scene = GetScene();
    if (!IsClientType(mSessionType) || !IsMatchType(mSessionType) || !scene) return;
    WorldDigestChecks& checks = Session().digestChecks;
    std::vector<std::string> lines;
    const WorldDigest own = ComputeWorldDigest(*scene, false, checks.lastEqual ? &lines : nullptr);
    const bool equal = own.hash == hash && own.actors == actors;
    ++checks.compared;
    // A world once apart stays apart: told when it goes, not at every digest after. The
    // log keeps this side's actors then, to be set beside the host's of that step.
    if (!equal && checks.lastEqual) {
        ConPrintAndLog(
            "!the world differs from the host's at step %d: %08x here (%d actors), %08x there (%d actors)",
            int(tick), unsigned(own.hash), int(own.actors), unsigned(hash), int(actors));
        for (const std::string& line : lines) ConLog("digestline %d %s", int(tick), line.c_str());
    }
    if (!equal) ++checks.differing;
    checks.lastTick = tick;
    checks.lastEqual = equal;
}

const Game::WorldDigestChecks& Game::GetWorldDigestChecks() const {
    return Session().digestChecks;
}

const std::vector<std::string>* Game::GetSentDigestLines(int32_t tick) const {
    // The newest of that step (a host whose steps stand still sends several).
    const auto& kept = Session().sentDigests;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->tick == tick) return &it->lines;
    return nullptr;
}

void Game::OnDummyEvent(int peer, int32_t time) {
    PrintPeerLine(peer, "DUMMY EVENT received!  mTime = %d, local time = %d", int(time), int(mTick));
}

// --- Player input from clients -------------------------------------------------------

void Game::SetCommandContext(const VisVector_cl& position, int player) {
    GameSessionState& s = Session();
    s.commandContext = true;
    s.commandPosition = position;
    s.commandPlayer = player;
}

void Game::ClearCommandContext() {
    Session().commandContext = false;
}

bool Game::GetCommandContext(VisVector_cl& position, int& player) const {
    if (!mSession || !mSession->commandContext) return false;
    position = mSession->commandPosition;
    player = mSession->commandPlayer;
    return true;
}

namespace {

// Whether the object is one of the selected units.
bool GameSessionIsSelected(const std::vector<EGenericObject*>& units, const Actor* target) {
    return target && std::find(units.begin(), units.end(), target) != units.end();
}

// The nearest game object to the position whose object flags hold all of the source bits.
EGenericObject* GameSessionNearestSource(EScene& scene, const VisVector_cl& from, uint32_t source) {
    EGenericObject* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* n = scene.mGameObjects.First(); n; n = scene.mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor || !IsGameObjectType(actor->GetType())) continue;
        auto* object = static_cast<EGenericObject*>(actor);
        if ((object->mObjectFlags & source) != source) continue;
        VisVector_cl at;
        object->GetPosition(at);
        const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!best || distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

// A unit's spoken answer to an order, in its prototype's voice.
void GameSessionAnswerOrder(const EGenericObject& unit, const BLString& command) {
    int gender = -1, voice = -1;
    GetPrototypeVoice(unit.mPrototype, gender, voice);
    if (voice < 0) return;
    VoiceSamples::PlayCommandVoice(BLWString(command.GetText()), GetGenderName(gender), voice);
}

} // namespace

bool Game::ExecuteCommandOnTarget(ECommand* command, Actor* target, int parameter, bool playVoice,
                                  bool skipCheck) {
    EScene* scene = GetScene();
    if (!command || !scene) return false;
    GameSessionState& s = Session();
    const bool replay = s.commandContext;
    EGameDisplay* display = GetGameDisplay();
    // While the bar takes the selection as the target, each unit is its own target.
    const bool targetIsSelection = !replay && display->IsCommandTargetSelection();
    const int player = replay ? s.commandPlayer : GetCurrentPlayerIndex();
    EScene::Selection* selection = scene->GetPlayerSelection(player);
    if (!selection) return false;
    // The units first: carrying a command out may change the selection.
    std::vector<EGenericObject*> units;
    for (auto* n = selection->GetHead(); n; n = n->next) units.push_back(n->value);
    if (units.empty()) return false;

    // An order on one of the selected units themselves.
    bool onOwnUnit = GameSessionIsSelected(units, target);
    if (onOwnUnit && command->mGroup == 100 && q4_autogetequipment.GetBool() && command->mEquipmentSource) {
        // The equipment comes from the nearest source to the first unit.
        VisVector_cl from;
        units.front()->GetPosition(from);
        if (EGenericObject* source =
                GameSessionNearestSource(*scene, from, uint32_t(command->mEquipmentSource))) {
            target = source;
            GetGameDisplay()->MarkObjectOnMinimap(source->mID);
        }
        onOwnUnit = GameSessionIsSelected(units, target);
    }
    // The whole selection must be able to take the order, on the source of its equipment
    // when it is an equipment order given on the units themselves (their button), unless
    // the caller has asked already or a client's order is replayed.
    if (!skipCheck && !replay && !display->CanSelectionExecute(command, target, parameter)) return false;
    if (command->mGroup == 17) onOwnUnit = false;
    if (onOwnUnit && command->mPickOnOwnUnit && !replay) {
        // The player picks the real target next.
        GetGameDisplay()->ArmCommand(command);
        return true;
    }

    EMission* mission = GameState::GetMission();
    const char* name = command->GetName().GetText();
    EGenericObject* targetObject =
        target && IsGameObjectType(target->GetType()) ? static_cast<EGenericObject*>(target) : nullptr;
    const bool client = IsClientType(mSessionType);
    VisVector_cl at = replay ? s.commandPosition : VisVector_cl(0, 0, 0);
    if (client) {
        // The host carries it out; the order's point travels relative to the target.
        const Player::Position& cursor = GetPlayer(mLocalPlayer).GetCommandPosition();
        at = VisVector_cl(cursor.x, cursor.y, cursor.z);
        if (target) {
            VisVector_cl t;
            target->GetPosition(t);
            at = VisVector_cl(at.x - t.x, at.y - t.y, at.z - t.z);
        }
    }
    bool selectionSent = false;
    int executed = 0;
    for (EGenericObject* unit : units) {
        // A host replaying a client's order asks for that player's units, not its own.
        const bool controlled =
            replay ? unit->mOwnerPlayer == player && unit->AreCommandsEnabled() : unit->IsControllable();
        if (!controlled || !unit->IsIdle()) continue;
        if (!unit->HasCommandObject(command) || !unit->IsCommandObjectEnabled(command)) continue;
        Actor* unitTarget = targetIsSelection ? unit : target;
        EGenericObject* unitTargetObject = targetIsSelection ? unit : targetObject;
        if (!command->CheckTarget(unit, unitTarget, parameter)) continue;
        if (mission && !mission->MayUnitRunCommand(name, unit, unitTargetObject)) continue;
        if (client) {
            if (!selectionSent) scene->SendSelectionIfChanged();
            selectionSent = true;
            QueueEventToServer(new MPCommandEvent(name, unitTarget ? unitTarget->mID : -1, at, parameter));
        } else {
            if (mission) mission->BeforePlayerCommand(name, unit, unitTargetObject);
            command->Execute(unit, unitTarget, parameter);
            if (mission) mission->AfterPlayerCommand(name, unit, unitTargetObject);
        }
        command->OnExecuted(unit, unitTarget, parameter);
        // The first unit that takes the order answers it, on this machine only.
        if (executed == 0 && playVoice && !replay) GameSessionAnswerOrder(*unit, command->GetName());
        ++executed;
    }
    return executed > 0;
}

void Game::UpdatePointerAndCamera() {
    StorePointPick();
    GetGameDisplay()->UpdateCommandPointer();
}

void Game::OnCommandEvent(int player, const std::string& name, int32_t targetId, const VisVector_cl& position,
                          int32_t parameter) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    EScene* scene = GetScene();
    ECommandManager* commands = ECommandManager::GetInstance();
    ECommand* command = commands ? commands->FindCommand(name.c_str()) : nullptr;
    if (!scene || !command) return;
    VisVector_cl at = position;
    Actor* target = nullptr;
    if (targetId >= 0) {
        target = scene->FindActor(targetId);
        if (!target) return;
        VisVector_cl t;
        target->GetPosition(t);
        at = VisVector_cl(at.x + t.x, at.y + t.y, at.z + t.z);
    }
    // The sender's own selection is what acts (the host never lets a client pick others').
    SetCommandContext(at, player);
    ExecuteCommandOnTarget(command, target, parameter, false, true);
    ClearCommandContext();
}

void Game::OnSelectionChangedEvent(int player, const std::vector<int32_t>& ids) {
    EScene* scene = GetScene();
    if (!IsServerType(mSessionType) || !IsClientPlayer(player) || !scene) return;
    scene->DeselectAllForPlayer(player, false);
    for (int32_t id : ids) {
        EGenericObject* object = scene->FindObject(id);
        // Another player's units are skipped like missing ones; the scene refuses civil ones.
        if (object && object->mOwnerPlayer == player) scene->SelectForPlayer(player, object, false);
    }
}

void Game::OnOrderEvent(int player, const EOrder& sent, bool hasObject) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    auto refuse = [&](const char16_t* why) {
        PrintPeerLine(player, "!order from player %d refused: %S", player, why);
    };
    if (hasObject) return refuse(u"it carries a vehicle");
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    EVehicleUnit* unit = catalogue ? catalogue->FindVehicleByPrototype(sent.mPrototype) : nullptr;
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    if (!entry) return refuse(u"unknown vehicle");
    if (int(sent.mCrew.size()) > entry->mSpace) return refuse(u"crew beyond the seats");
    for (const BLWString& member : sent.mCrew) {
        bool offered = false;
        for (const EUnitCrewSlot& slot : entry->mCrew) {
            // A crew place names its unit, or that unit's prototype.
            if (slot.mUnit &&
                (slot.mUnit->mId.Compare(member.GetText()) == 0 ||
                 slot.mUnit->GetCurrentBasePrototype().mPrototype.Compare(member.GetText()) == 0))
                offered = true;
        }
        if (!offered) return refuse(u"crew not offered");
    }
    // What the order costs and carries is the host's, whoever it is for.
    EOrder order = sent;
    order.mOwner = player;
    order.mVehicleId = -1;
    order.mSeats = entry->mSpace;
    order.mLoadSpace = entry->mLoadSpace;
    order.mSpeed = float(entry->mSpeed);
    order.mPrice = entry->mPrice;
    // The arrival follows from the speed, as for the host's own orders.
    order.mTimeLeft = order.mSpeed > 0.0f ? 3.5f / order.mSpeed : 0.0f;
    GetOrderStack().InternalPush(order, player);
}

void Game::OnCameraMovedEvent(int player, const VisVector_cl& position) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    GameSessionState& s = Session();
    s.cameraPending[player] = true;
    s.cameraReports[player] = position;
}

void Game::ApplyCameraReports() {
    if (!mSession) return;
    GameSessionState& s = *mSession;
    EScene* scene = GetScene();
    for (int player = 1; player < Player::kPlayerCount; ++player) {
        if (!s.cameraPending[player]) continue;
        s.cameraPending[player] = false;
        const VisVector_cl& p = s.cameraReports[player];
        UpdatePlayerView({p.x, p.y, p.z, 1.0f}, player);
        if (!scene) continue;
        // Each report costs a walk over every actor: one per player and step.
        VisBoundingBox_cl square;
        square.m_vMin = VisVector_cl(p.x - kPlayerViewReach, p.y - kPlayerViewReach, -1.0e30f);
        square.m_vMax = VisVector_cl(p.x + kPlayerViewReach, p.y + kPlayerViewReach, 1.0e30f);
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            n->GetValue()->UpdateNearPlayer(player, square);
    }
}

void Game::OnLeaveCarEvent(int player, int32_t personId, float wait) {
    EScene* scene = GetScene();
    if (!IsServerType(mSessionType) || !IsClientPlayer(player) || !scene) return;
    auto* person = dynamic_cast<EGenericObject*>(scene->FindPerson(personId));
    if (!person || person->mOwnerPlayer != player) return;
    // A seated or carried person names its vehicle as its transport; the parent first.
    EGenericObject* car = person->GetParentObject();
    if (!car)
        if (auto* p = dynamic_cast<EPerson*>(person); p && p->mTransportVehicleId >= 0)
            car = scene->FindObject(p->mTransportVehicleId);
    if (!car) return;
    EActionList* actions = person->GetActionList();
    EAction* first = actions ? actions->GetFirst() : nullptr;
    // The push itself refuses a person driven by physics, removes a leave action that
    // refuses to start and records the push while the person is recorded.
    if (!first || first->mInterruptible) person->PushActionLeaveCar(kPushInterrupt, car, -1, -1);
    if (wait > 0.0f) person->PushActionWait(kPushAppend, wait);
}

void Game::OnRadarPingReport(int player, float x, float y) {
    if (!IsServerType(mSessionType) || !IsClientPlayer(player)) return;
    GameSessionState::Peer& peer = Session().peers[player];
    const double now = GetNetTime();
    if (now - peer.radarWindowStart >= 1.0 || now < peer.radarWindowStart) {
        peer.radarWindowStart = now;
        peer.radarPings = 0;
    }
    if (peer.radarPings >= kRadarPingsPerSecond) return;
    ++peer.radarPings;
    GetGameDisplay()->AddRadarPing(x, y, player);
}

void Game::CancelPendingOrders() {
    EOrderStack& orders = GetOrderStack();
    if (!mTargetWanted && orders.GetAwaiting().empty()) return;
    orders.CancelAwaitingOrders();
    if (UIManager* manager = UIManager::GetInstance()) manager->ClearRestriction();
    mTargetWanted = false;
}

// --- Game discovery and the master server ----------------------------------------------

namespace {

constexpr double kHeartbeatInterval = 120.0;

// The master server's dotted address (names resolved); empty when none is set or it
// does not resolve.
std::string MasterServerDotted() {
    const std::string name = master_server_addr.GetString().GetText();
    if (name.empty()) return {};
    NetAddress address(name.c_str());
    return address.IsValid() && !address.IsAny() ? address.Text() : std::string();
}

} // namespace

NetGameFinder& Game::GetGameFinder() {
    GameSessionState& s = Session();
    if (!s.finder)
        s.finder = std::make_unique<NetGameFinder>(match_making_port.GetInt(), this,
                                                   IsServerType(mSessionType) ? NetGameFinder::kHost
                                                                              : NetGameFinder::kSearcher);
    return *s.finder;
}

EMasterServerClient* Game::GetMasterServerClient() const {
    return mSession ? mSession->master.get() : nullptr;
}

void Game::SetAnnounceSession(bool on) {
    Session().announce = on;
}

bool Game::IsAnnouncingSession() const {
    return mSession && mSession->announce;
}

bool Game::QueryLocalNetwork() {
    NetKeyValues query;
    query.Set("game", kDiscoveryGameId);
    return GetGameFinder().Send(match_making_port.GetInt(), &query, "", false);
}

bool Game::QueryMasterServer(const std::string& text) {
    NetGameFinder& finder = GetGameFinder();
    const std::string master = MasterServerDotted();
    finder.SetMasterServerAddress(master);
    if (master.empty()) return false;
    NetKeyValues query;
    if (text.empty()) {
        query.Set("game", kDiscoveryGameId);
    } else if (!query.Parse(text)) {
        ConPrint("?The master server query \"%s\" is no list of keys and values", text.c_str());
        return false;
    }
    return finder.Send(master_server_port.GetInt(), &query, master, false);
}

void Game::StartMasterServerAdvertising() {
    GameSessionState& s = Session();
    const std::string name = master_server_addr.GetString().GetText();
    if (name.empty()) return;
    s.advertised.reset();
    s.master = std::make_unique<EMasterServerClient>(name, master_server_port.GetInt());
}

void Game::StopMasterServerAdvertising() {
    if (!mSession) return;
    mSession->master.reset();
    mSession->advertised.reset();
}

void Game::SendHeartbeat(bool alive) {
    const std::string master = MasterServerDotted();
    if (master.empty()) return;
    NetKeyValues beat;
    beat.Set("game", kDiscoveryGameId);
    beat.Set("alive", alive ? "1" : "0");
    GetGameFinder().Send(master_server_port.GetInt(), &beat, master, true);
}

void Game::AdvertiseToMasterServer() {
    GameSessionState& s = Session();
    if (!s.master) return;
    s.master->Update();
    std::unique_ptr<NetKeyValues> info = BuildGameInfo(*this);
    if (!s.advertised) s.advertised = std::make_unique<NetKeyValues>();
    std::unique_ptr<NetKeyValues> changed = s.advertised->Diff(*info);
    // A refused advertisement leaves the record as it was: the same pairs go next step.
    if (changed && s.master->AdvertiseGame(*changed)) s.advertised->Merge(*changed);
}

void Game::AnnounceToMasterServer() {
    GameSessionState& s = Session();
    GetGameFinder().Update();
    if (!s.announce || s.master || !IsServerType(mSessionType) || !s.server) return;
    const double now = GetNetTime();
    if (now - s.lastHeartbeat < kHeartbeatInterval) return;
    s.lastHeartbeat = now;
    SendHeartbeat(true);
}

void Game::DownloadAndRunUpdate(const std::string& url) {
    EOnlineService& service = EOnlineService::Get();
    const BLWString format = GetStringTable()->Lookup("ID_UPDATE_AVAILABLE");
    // The page's text: the format's two "%s" are the version and the address.
    std::u16string text = format.GetText();
    if (text.find(u"%s") == std::u16string::npos) text += u" %s: %s";
    text = FillInTextValues(text, {os::NarrowToWide(service.GetVersionText()), os::NarrowToWide(url)});
    if (EGameDisplay* display = GetGameDisplay()) display->ShowUpdateDownloadPage(text);
    // As after a cancelled download: the update was offered, and is not offered again.
    service.MarkFinished();
}
