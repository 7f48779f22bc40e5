/*
 * Carries bit streams as framed messages over TCP, with a worker thread doing the socket work and
 * the game thread making the calls and receiving the callbacks. Send copies a stream into a work
 * item; the worker gives it a header and a sequence number and writes it from the send list. What
 * the worker reads is cut into frames and queued, and Update hands these to the handler on the
 * calling thread. A closure marker ends a connection, so messages still queued ahead of it come
 * before the closing callback. Accepting, connecting and delivering depend on regular calls of
 * Update.
 */
#include "net/transport.h"

#include "net/bitstream.h"
#include "net/blockpool.h"
#include "net/framereader.h"
#include "platform/os/ioworker.h"
#include "platform/os/resolver.h"
#include "platform/os/sockets.h"
#include "platform/os/threads.h"
#include "platform/os/time.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <climits>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

namespace {

std::atomic<int64_t (*)()> gCounter{nullptr};

// Loads the pointer once, so a change between the test and the call cannot lead to a null call. A
// replacement has to count in the units of Frequency, which does not follow it.
int64_t Counter() {
    int64_t (*c)() = gCounter.load();
    return c ? c() : os::QueryPerformanceCounter();
}

int64_t Frequency() {
    static const int64_t f = os::QueryPerformanceFrequency();
    return f;
}

int64_t MillisToCounts(int64_t ms) {
    // Multiplies first to keep whole-number precision: at 10,000,000 counts a second, 50 ms give
    // 500,000 counts.
    return ms * Frequency() / 1000;
}

// Both values also occur as message sequence numbers, which start at 0. A control frame differs by
// its bit count of 0, a length that both Send methods refuse for messages.
constexpr uint32_t kPingSequence = 0;
constexpr uint32_t kPongSequence = 0xFFFFFFFFu;
constexpr int64_t kPingSpacingMs = 50;
constexpr int kPongsPerSecond = 20;
constexpr size_t kStagingBytes = 16384;
// Bounds one gather write, header included. A frame with more pieces goes out over several rounds
// of TrySend, which resumes at the sent offset.
constexpr int kMaxGather = 512;

struct NetEntry {
    NetEntry* next = nullptr;
    NetBitStream* stream = nullptr; // null: the closure marker
    uint32_t sequence = 0;
};

struct NetSendRecord {
    NetSendRecord* next = nullptr;
    NetBitStream* stream = nullptr; // null for a control frame
    uint8_t header[8] = {};
    uint32_t total = 0; // header + payload bytes
    uint32_t sent = 0;
};

NetBlockPool& ApcPool();
NetBlockPool& SendPool() {
    static NetBlockPool pool(sizeof(NetSendRecord), 128);
    return pool;
}
NetBlockPool& EntryPool() {
    static NetBlockPool pool(sizeof(NetEntry), 512);
    return pool;
}
NetBlockPool& ServerConnectionPool() {
    static NetBlockPool pool(sizeof(NetServerConnection), 1);
    return pool;
}
NetBlockPool& ClientPool() {
    static NetBlockPool pool(sizeof(NetTcpClient), 1);
    return pool;
}
NetBlockPool& ServerPool() {
    static NetBlockPool pool(sizeof(NetTcpServer), 1);
    return pool;
}

void PutBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

std::string DottedText(uint32_t networkAddress) {
    const uint32_t a = ntohl(networkAddress);
    char text[32];
    std::snprintf(text, sizeof(text), "%i.%i.%i.%i", int(a >> 24), int((a >> 16) & 255), int((a >> 8) & 255),
                  int(a & 255));
    return text;
}

} // namespace

// The worker and game-thread state of one connection.
class NetConnectionState final : public os::IoWatcher {
public:
    NetConnectionState(uint32_t frameLimit, uint32_t queueFrames, uint64_t queueBytes)
        : frameLimit(frameLimit), queueFrameLimit(queueFrames), queueByteLimit(queueBytes),
          reader(frameLimit) {
        staging.resize(kStagingBytes);
        iov.reserve(kMaxGather);
    }
    ~NetConnectionState() {
        DropSends();
        DropEntries();
    }

    // For kControl the flag picks a ping (non-zero) or a pong (0). kRelease gives the connection
    // itself back, so it has to be the last item posted for it.
    enum ApcKind { kMessage, kControl, kStartReceive, kClose, kRelease };

    // Game thread: queue work for the worker.
    bool PostApc(ApcKind kind, NetBitStream* stream = nullptr, int flag = 1,
                 NetServerConnection* owner = nullptr);

    // Worker thread.
    void StartReceive() {
        const int s = socket.load();
        // The connection may have been closed before this item ran, for example by the handler in
        // OnClientConnected.
        if (s < 0 || receiveState.load() == 2) return;
        receiveState = 0;
        worker->Watch(s, this, sendHead != nullptr);
    }
    void QueueMessage(NetBitStream* stream, bool flag);
    void CloseSocket();
    void OnIoReady(int bits) override;
    int GetIoTimeout() override;

    // Game thread: hands over queued messages; false at the closure marker (the
    // entries behind it stay).
    bool Dispatch(NetConnectionHandler* handler);
    void DropEntries();
    void Unqueue(const NetBitStream* stream);

    os::IoWorker* worker = nullptr;
    std::atomic<int> socket{-1};
    sockaddr_in remote{};
    // 0 between frames, 1 inside a frame, 2 closed. CloseSocket swaps in 2 and queues the closure
    // marker only if another value was there, so one connection gets one marker.
    std::atomic<int> receiveState{2};
    std::atomic<int64_t> bytesInFlight{0};
    std::atomic<float> roundTrip{0.0f};
    std::atomic<int> budget{NetConnection::kDefaultBudget};
    bool pingSide = false;
    // CheckFlow closes the connection when the bytes in flight stay above the soft limit for
    // softMs, or at once above the hard one. By default that is 4,194,304 bytes for 10 seconds, or
    // 33,554,432 bytes.
    std::atomic<int64_t> softLimit{4 << 20};
    std::atomic<uint32_t> softMs{10000};
    std::atomic<int64_t> hardLimit{32 << 20};
    // What the peer may send: one frame's payload, and the frames and payload bytes that
    // wait for the game thread together with the frame being read.
    std::atomic<uint32_t> frameLimit;
    std::atomic<uint32_t> queueFrameLimit;
    std::atomic<uint64_t> queueByteLimit;
    std::atomic<uint32_t> queuedFrames{0};
    std::atomic<uint64_t> queuedBytes{0};
    NetFrameReader reader;

private:
    void PushEntry(NetBitStream* stream, uint32_t sequence);
    // The longest payload the next frame may have: what the frame limit and the room
    // left in the queue allow.
    uint32_t RoomForNextFrame() const;
    // A peer past its limits: what it queued goes unread, then the connection closes.
    void CloseForViolation();
    void TrySend();
    void DropSends();
    void CheckFlow();
    void HandleControl(NetFrameReader::Result r);
    void SendPingNow();

    std::vector<uint8_t> staging;
    std::vector<iovec> iov;
    NetSendRecord* sendHead = nullptr;
    NetSendRecord* sendTail = nullptr;
    uint32_t nextSequence = 0;
    bool pingOutstanding = false;
    int64_t pingSentAt = 0;
    int64_t pingDueAt = -1; // counter value of the next paced ping; -1 none
    int64_t pongWindowStart = 0;
    int pongsInWindow = 0;
    int64_t overSince = -1;

    // Guards the pending list, which the worker fills. Dispatch moves that list over in one step,
    // so handlers run without the lock and do not hold the worker up on it.
    std::mutex lock;
    NetEntry* pendingHead = nullptr;
    NetEntry* pendingTail = nullptr;
    NetEntry* activeHead = nullptr; // game thread only
    NetEntry* activeTail = nullptr;
};

namespace {

struct NetApc final : os::IoWork {
    NetConnectionState* target = nullptr;
    NetBitStream* stream = nullptr;
    int flag = 1;
    int kind = 0;
    NetServerConnection* owner = nullptr;
    void RunWork() override;
};

NetBlockPool& ApcPool() {
    static NetBlockPool pool(sizeof(NetApc), 128);
    return pool;
}

void NetApc::RunWork() {
    NetConnectionState* t = target;
    switch (kind) {
        case NetConnectionState::kMessage: t->QueueMessage(stream, true); break;
        case NetConnectionState::kControl: t->QueueMessage(nullptr, flag != 0); break;
        case NetConnectionState::kStartReceive: t->StartReceive(); break;
        case NetConnectionState::kClose: t->CloseSocket(); break;
        case NetConnectionState::kRelease:
            t->CloseSocket();
            // The owner holds the state behind t, so t must not be touched after this line.
            ServerConnectionPool().Return(owner);
            break;
    }
    ApcPool().Return(this);
}

} // namespace

// Takes over the stream. A false result is no failure: the work has then been done on the calling
// thread.
bool NetConnectionState::PostApc(ApcKind kind, NetBitStream* stream, int flag, NetServerConnection* owner) {
    NetApc* apc = ApcPool().Take<NetApc>();
    apc->target = this;
    apc->stream = stream;
    apc->flag = flag;
    apc->kind = kind;
    apc->owner = owner;
    if (worker && worker->Post(apc)) return true;
    // No worker runs (never started or stopped): do the work here.
    apc->RunWork();
    // After a kRelease item this state is gone, so no member may be read here.
    return false;
}

void NetConnectionState::QueueMessage(NetBitStream* stream, bool flag) {
    if (socket.load() < 0) {
        delete stream;
        return;
    }
    NetSendRecord* r = SendPool().Take<NetSendRecord>();
    r->stream = stream;
    if (stream) {
        // Numbered on the worker as frames enter the list, so sequence numbers follow the order on
        // the wire. The header gives the length in bits, total in bytes: a stream of 13 bits in 2
        // bytes has 13 in the header and a total of 10.
        PutBigEndian(r->header, nextSequence++);
        PutBigEndian(r->header + 4, stream->GetBitCount());
        r->total = 8 + stream->GetByteCount();
    } else {
        if (flag) {
            PutBigEndian(r->header, kPingSequence);
            // Taken when the ping is queued, so the measured round trip includes the wait behind
            // earlier frames.
            pingSentAt = Counter();
            pingOutstanding = true;
        } else {
            PutBigEndian(r->header, kPongSequence);
        }
        PutBigEndian(r->header + 4, 0);
        r->total = 8;
    }
    bytesInFlight += r->total;
    if (sendTail)
        sendTail->next = r;
    else
        sendHead = r;
    sendTail = r;
    TrySend();
}

void NetConnectionState::TrySend() {
    const int s = socket.load();
    while (sendHead && s >= 0) {
        NetSendRecord* r = sendHead;
        // The header, then the payload straight from the stream's chunks.
        iov.clear();
        // Resumes a partly written frame. With sent = 5, header bytes 5 to 7 go first and the
        // payload starts at 0; with sent = 20 the header is done and the payload resumes at 12.
        uint32_t offset = r->sent;
        if (offset < 8) iov.push_back(iovec{r->header + offset, size_t(8 - offset)});
        if (r->stream) {
            const uint32_t bytes = r->stream->GetByteCount();
            uint32_t at = offset > 8 ? offset - 8 : 0;
            const std::vector<NetChunk*>& chunks = r->stream->GetChunks();
            while (at < bytes && int(iov.size()) < kMaxGather) {
                const uint32_t chunk = at / NetChunk::kSize;
                const uint32_t within = at % NetChunk::kSize;
                const uint32_t len = std::min<uint32_t>(NetChunk::kSize - within, bytes - at);
                iov.push_back(iovec{chunks[chunk]->bytes + within, len});
                at += len;
            }
        }
        const int64_t n = os::sendv(s, iov.data(), int(iov.size()));
        if (n < 0) {
            if (os::WSAGetLastError() == os::WSAEWOULDBLOCK) break;
            // The frame is dropped; a broken connection ends through its receive side.
            bytesInFlight -= (r->total - r->sent);
            r->sent = r->total;
        } else {
            r->sent += uint32_t(n);
            bytesInFlight -= n;
        }
        if (r->sent < r->total) continue;
        sendHead = r->next;
        if (!sendHead) sendTail = nullptr;
        delete r->stream;
        SendPool().Return(r);
    }
    // Write readiness is wanted only while frames wait; a socket that can usually be written would
    // otherwise keep waking the worker. A closed connection is left alone.
    if (s >= 0 && receiveState.load() != 2) worker->SetWantWrite(s, sendHead != nullptr);
    // May close the socket, so callers have to look at it again before they go on.
    CheckFlow();
}

void NetConnectionState::CheckFlow() {
    const int64_t inFlight = bytesInFlight.load();
    if (inFlight > hardLimit.load()) {
        CloseSocket();
        return;
    }
    if (inFlight <= softLimit.load()) {
        // Falling back to the soft limit restarts the period: after 9 seconds above it, one check
        // at or below it makes the full softMs begin anew.
        overSince = -1;
        return;
    }
    const int64_t now = Counter();
    if (overSince < 0)
        overSince = now;
    else if (now - overSince >= MillisToCounts(softMs.load()))
        CloseSocket();
}

void NetConnectionState::DropSends() {
    while (sendHead) {
        NetSendRecord* r = sendHead;
        sendHead = r->next;
        // The part already sent was subtracted when it went out: with a total of 108 and 60 sent,
        // 48 remain to take off.
        bytesInFlight -= (r->total - r->sent);
        delete r->stream;
        SendPool().Return(r);
    }
    sendTail = nullptr;
}

void NetConnectionState::PushEntry(NetBitStream* stream, uint32_t sequence) {
    if (stream) {
        // Counted before the entry is linked; otherwise the game thread could dispatch it first
        // and take the unsigned counters below zero.
        ++queuedFrames;
        queuedBytes += stream->GetByteCount();
    }
    NetEntry* e = EntryPool().Take<NetEntry>();
    e->stream = stream;
    e->sequence = sequence;
    std::lock_guard<std::mutex> guard(lock);
    if (pendingTail)
        pendingTail->next = e;
    else
        pendingHead = e;
    pendingTail = e;
}

void NetConnectionState::Unqueue(const NetBitStream* stream) {
    if (!stream) return;
    --queuedFrames;
    queuedBytes -= stream->GetByteCount();
}

uint32_t NetConnectionState::RoomForNextFrame() const {
    const uint64_t queued = queuedBytes.load();
    const uint64_t limit = queueByteLimit.load();
    // The second test also keeps limit - queued from wrapping when SetReceiveLimits has lowered
    // the limit below what is queued. With a limit of 1000, 900 queued and a frame limit of 500,
    // the next frame may have 100 bytes.
    if (queuedFrames.load() >= queueFrameLimit.load() || queued >= limit) return 0;
    return uint32_t(std::min<uint64_t>(frameLimit.load(), limit - queued));
}

void NetConnectionState::CloseForViolation() {
    {
        // Only the worker's side of the queue: the game thread's part is its own.
        std::lock_guard<std::mutex> guard(lock);
        while (pendingHead) {
            NetEntry* e = pendingHead;
            pendingHead = e->next;
            Unqueue(e->stream);
            delete e->stream;
            EntryPool().Return(e);
        }
        pendingTail = nullptr;
    }
    // Called after the lock is released, because CloseSocket pushes the closure marker and
    // PushEntry takes the same non-recursive mutex.
    CloseSocket();
}

void NetConnectionState::CloseSocket() {
    const int s = socket.exchange(-1);
    if (s >= 0) {
        // Comes before the close, since the system may give the same descriptor number to the next
        // socket.
        if (worker) worker->Unwatch(s);
        os::shutdown(s, SHUT_WR);
        os::closesocket(s);
    }
    DropSends();
    reader.Reset();
    pingDueAt = -1;
    // Queued behind the messages already received, so the game thread delivers those before it
    // meets the marker.
    if (receiveState.exchange(2) != 2) PushEntry(nullptr, 0);
}

void NetConnectionState::SendPingNow() {
    pingDueAt = -1;
    QueueMessage(nullptr, true);
}

void NetConnectionState::HandleControl(NetFrameReader::Result r) {
    if (r == NetFrameReader::kPing) {
        // Answer at most 20 pings a second; more are dropped unanswered.
        const int64_t now = Counter();
        // A new window opens once a second has passed since the last one began, or when the
        // counter runs backwards, as a replaced counter may. Of 25 pings in one window, 20 get a
        // pong.
        if (now - pongWindowStart >= Frequency() || now < pongWindowStart) {
            pongWindowStart = now;
            pongsInWindow = 0;
        }
        if (pongsInWindow >= kPongsPerSecond) return;
        ++pongsInWindow;
        QueueMessage(nullptr, false);
        return;
    }
    if (r != NetFrameReader::kPong || !pingOutstanding) return;
    const int64_t now = Counter();
    const double seconds = double(now - pingSentAt) / double(Frequency());
    if (seconds <= 0.0) return;
    pingOutstanding = false;
    const float previous = roundTrip.load();
    const float current = float(seconds);
    // The first measurement only sets the base. After that the budget moves against the round
    // trip: a change from 0.10 to 0.05 seconds doubles it, and clamping before the cast keeps a
    // huge ratio within int.
    if (previous > 0.0f) {
        const double scaled = double(budget.load()) * double(previous) / double(current);
        budget =
            int(std::clamp(scaled, double(NetConnection::kMinBudget), double(NetConnection::kMaxBudget)));
    }
    roundTrip = current;
    // The answering ping waits until 50 ms after the previous one.
    pingDueAt = pingSentAt + MillisToCounts(kPingSpacingMs);
    // With a round trip of 80 ms the time has passed and the ping goes out now; with 30 ms
    // OnIoReady sends it about 20 ms later.
    if (Counter() >= pingDueAt) SendPingNow();
}

int NetConnectionState::GetIoTimeout() {
    int timeout = -1;
    if (pingDueAt >= 0) {
        const int64_t left = (pingDueAt - Counter()) * 1000 / Frequency();
        timeout = int(std::clamp<int64_t>(left, 0, 10));
    }
    // A connection above the soft limit may see no socket event at all, so the worker wakes after
    // 100 ms at the latest to let CheckFlow measure the time.
    if (overSince >= 0) timeout = timeout < 0 ? 100 : std::min(timeout, 100);
    return timeout;
}

void NetConnectionState::OnIoReady(int bits) {
    if (pingDueAt >= 0 && Counter() >= pingDueAt && socket.load() >= 0) SendPingNow();
    if ((bits & 2) && sendHead)
        TrySend();
    else if (sendHead || overSince >= 0)
        CheckFlow();
    // An exception (4) is read like ordinary data (1), so that recv reports the error and the
    // common closing path runs.
    if (!(bits & 5)) return;
    // Bounded reads per wake so one busy peer cannot starve the others.
    for (int round = 0; round < 8; ++round) {
        const int s = socket.load();
        if (s < 0 || receiveState.load() == 2) return;
        const int n = os::recv(s, staging.data(), staging.size());
        if (n < 0 && os::WSAGetLastError() == os::WSAEWOULDBLOCK) return;
        if (n <= 0) {
            // Closed by the peer, reset or failed: the same end for the handler.
            CloseSocket();
            return;
        }
        size_t at = 0;
        while (at < size_t(n)) {
            size_t used = 0;
            // Checked when a header is read, before anything is stored for its payload.
            if (!reader.IsMidFrame()) reader.SetLimit(RoomForNextFrame());
            const NetFrameReader::Result r = reader.Feed(staging.data() + at, size_t(n) - at, used);
            at += used;
            if (r == NetFrameReader::kNeedMore) break;
            if (r == NetFrameReader::kTooLong) {
                CloseForViolation();
                return;
            }
            if (r == NetFrameReader::kMessage) {
                uint32_t sequence = 0;
                std::unique_ptr<NetBitStream> stream = reader.TakeMessage(sequence);
                PushEntry(stream.release(), sequence);
                receiveState = 0;
            } else {
                HandleControl(r);
            }
            // Queueing a pong can take the connection over its flow limit and close it, which
            // resets the reader; the remaining bytes must not be fed to it.
            if (socket.load() < 0) return;
        }
        receiveState = reader.IsMidFrame() ? 1 : 0;
        if (size_t(n) < staging.size()) return;
    }
}

bool NetConnectionState::Dispatch(NetConnectionHandler* handler) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (pendingHead) {
            if (activeTail)
                activeTail->next = pendingHead;
            else
                activeHead = pendingHead;
            activeTail = pendingTail;
            pendingHead = pendingTail = nullptr;
        }
    }
    while (activeHead) {
        NetEntry* e = activeHead;
        // The marker stays at the head, so further calls also return false until DropEntries
        // removes it.
        if (!e->stream) return false;
        // Unlinked before the handler runs, because the handler may close the client, which
        // dispatches and drops these same lists from inside this loop.
        activeHead = e->next;
        if (!activeHead) activeTail = nullptr;
        std::unique_ptr<NetBitStream> stream(e->stream);
        const uint32_t sequence = e->sequence;
        EntryPool().Return(e);
        Unqueue(stream.get());
        // The stream is freed when the handler returns, so it has to copy what it keeps.
        if (handler) handler->OnMessage(stream.get(), sequence);
    }
    return true;
}

// Takes the marker out too, so a reused client does not find an old one.
void NetConnectionState::DropEntries() {
    std::lock_guard<std::mutex> guard(lock);
    for (NetEntry** list : {&activeHead, &pendingHead}) {
        while (*list) {
            NetEntry* e = *list;
            *list = e->next;
            Unqueue(e->stream);
            delete e->stream;
            EntryPool().Return(e);
        }
    }
    activeTail = pendingTail = nullptr;
}

// --- NetConnection ---

NetConnection::NetConnection(uint32_t frameLimit, uint32_t queueFrames, uint64_t queueBytes)
    : mState(new NetConnectionState(frameLimit, queueFrames, queueBytes)) {}

NetConnection::~NetConnection() {
    delete mState;
}

bool NetConnection::GetAddresses(NetAddresses& out) const {
    const int s = mState->socket.load();
    if (s < 0) return false;
    sockaddr_in local{};
    if (!os::getsockname(s, &local)) return false;
    out.localAddress = DottedText(local.sin_addr.s_addr);
    out.localPort = ntohs(local.sin_port);
    out.remoteAddress = DottedText(mState->remote.sin_addr.s_addr);
    out.remotePort = ntohs(mState->remote.sin_port);
    return true;
}

int NetConnection::GetSendBudget() const {
    return mState->budget.load();
}
int NetConnection::GetBytesInFlight() const {
    return int(std::min<int64_t>(mState->bytesInFlight.load(), INT_MAX));
}
float NetConnection::GetRoundTripTime() const {
    return mState->roundTrip.load();
}
// Applies from the next header on; a frame being read keeps the limit it began with.
void NetConnection::SetFrameLimit(uint32_t bytes) {
    mState->frameLimit = bytes;
}
void NetConnection::SetReceiveLimits(uint32_t frames, uint64_t bytes) {
    mState->queueFrameLimit = frames;
    mState->queueByteLimit = bytes;
}
uint32_t NetConnection::GetQueuedFrames() const {
    return mState->queuedFrames.load();
}
uint64_t NetConnection::GetQueuedBytes() const {
    return mState->queuedBytes.load();
}
void NetConnection::SetFlowLimits(int64_t soft, uint32_t softMs, int64_t hard) {
    mState->softLimit = soft;
    mState->softMs = softMs;
    mState->hardLimit = hard;
}
int NetConnection::GetSocket() const {
    return mState->socket.load();
}

// --- NetServerConnection ---

NetServerConnection::NetServerConnection(NetTcpServer* server, int socket, int64_t acceptTime)
    : NetConnection(kServerFrameLimit, kServerQueueFrames, kServerQueueBytes), mServer(server),
      mAcceptTime(acceptTime) {
    mState->socket = socket;
    // Open from the start, before the worker watches the socket: a close in OnClientConnected then
    // still queues the marker, and the server releases the connection.
    mState->receiveState = 0;
    mState->worker = server->mWorker.get();
}

NetServerConnection::~NetServerConnection() = default;

double NetServerConnection::GetSecondsSinceAccept() const {
    return double(Counter() - mAcceptTime) / double(Frequency());
}

// Messages dispatched while no handler is set are freed unread, so OnClientConnected, which runs
// before receiving starts, is the place for this call.
bool NetServerConnection::SetHandler(NetConnectionHandler* handler, int budget) {
    if (!handler) return false;
    mHandler = handler;
    mState->budget = budget == 0 ? kDefaultBudget : budget;
    return true;
}

bool NetServerConnection::Send(const NetBitStream* stream) {
    if (!stream || stream->GetBitCount() == 0 || mState->socket.load() < 0) return false;
    // The copy leaves the caller's stream its own. True tells that the message was posted, not
    // that it arrived.
    mState->PostApc(NetConnectionState::kMessage, new NetBitStream(*stream));
    return true;
}

// Only starts the close; the object stays valid until DispatchAll meets the marker and
// OnClientDisconnected returns.
void NetServerConnection::Close() {
    mState->PostApc(NetConnectionState::kClose);
}

// --- NetTcpServer ---

NetTcpServer::NetTcpServer() : mWorker(std::make_unique<os::IoWorker>()) {
    Frequency();
}

NetTcpServer::~NetTcpServer() {
    Stop();
}

NetTcpServer* NetTcpServer::Create() {
    return ServerPool().Take<NetTcpServer>();
}
void NetTcpServer::Release(NetTcpServer* server) {
    ServerPool().Return(server);
}

void NetTcpServer::SetListenAddress(const char* address) {
    in_addr a{};
    // Null or unreadable text gives 0, which binds to all local interfaces. inet_pton already
    // yields network order, as bind needs.
    mListenAddress = address && inet_pton(AF_INET, address, &a) == 1 ? a.s_addr : 0;
}

bool NetTcpServer::Start(int port, NetServerHandler* handler, bool ping, int maxConnections) {
    if (!handler) return false;
    if (mStarted) return true;
    mStarted = true;
    mPing = ping;
    bool startedUp = false;
    try {
        os::WSAData data;
        if (os::WSAStartup(os::MakeWord(2, 2), &data) != 0) throw "WSAStartup";
        startedUp = true;
        mSocket = os::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (mSocket == os::INVALID_SOCKET) throw "socket";
        os::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, 1);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = mListenAddress;
        if (os::bind(mSocket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) throw "bind";
        if (os::listen(mSocket, 0) != 0) throw "listen";
        // Last of the steps that can fail, so the cleanup has no thread to stop.
        if (!mWorker->Start()) throw "thread";
    } catch (const char*) {
        if (mSocket != os::INVALID_SOCKET) os::closesocket(mSocket);
        mSocket = -1;
        if (startedUp) os::WSACleanup();
        mStarted = false;
        return false;
    }
    mHandler = handler;
    mMaxConnections = maxConnections;
    return true;
}

int NetTcpServer::GetPort() const {
    sockaddr_in a{};
    if (mSocket < 0 || !os::getsockname(mSocket, &a)) return 0;
    return ntohs(a.sin_port);
}

bool NetTcpServer::IsWorkerRunning() const {
    return mWorker->IsRunning();
}

bool NetTcpServer::Update() {
    if (!mStarted) return false;
    // Every connection the system holds for us, up to the frame's budget: one a frame
    // would let a burst of junk connections queue honest players behind it for minutes.
    for (int taken = 0; mSocket >= 0 && taken < kAcceptsPerUpdate; ++taken) {
        // 0 means no cap. At the cap, new peers stay in the system's queue until a place is free.
        if (mMaxConnections != 0 && int(mConnections.size()) >= mMaxConnections) break;
        int ready = 0;
        const int r = os::SelectOne(mSocket, true, false, false, 0, ready);
        if (r == os::SOCKET_ERROR) return false;
        if (r <= 0 || !(ready & 1)) break;
        sockaddr_in peer{};
        const os::SOCKET s = os::accept(mSocket, &peer);
        if (s == os::INVALID_SOCKET) {
            // The peer gave up between the poll and the accept: nothing is lost.
            const int error = os::WSAGetLastError();
            if (error == os::WSAEWOULDBLOCK || error == os::WSAECONNABORTED || error == os::WSAECONNRESET)
                break;
            return false;
        }
        os::SetStreamOptions(s, true);
        os::SetNonBlocking(s, true);
        int64_t acceptTime = Counter();
        // The time is also the map key, so two accepts on the same count must differ: after 500,
        // another 500 becomes 501.
        if (acceptTime <= mLastAcceptTime) acceptTime = mLastAcceptTime + 1;
        mLastAcceptTime = acceptTime;
        NetServerConnection* c = ServerConnectionPool().Take<NetServerConnection>(this, s, acceptTime);
        c->mState->remote = peer;
        c->mState->pingSide = mPing;
        mConnections[acceptTime] = c;
        mHandler->OnClientConnected(c);
        c->mState->PostApc(NetConnectionState::kStartReceive);
        // Starts the chain: each measured pong leads to the next ping.
        if (mPing) c->mState->PostApc(NetConnectionState::kControl, nullptr, 1);
    }
    DispatchAll();
    return true;
}

bool NetTcpServer::DispatchAll() {
    for (auto it = mConnections.begin(); it != mConnections.end();) {
        NetServerConnection* c = it->second;
        if (c->mState->Dispatch(c->mHandler)) {
            ++it;
            continue;
        }
        // The disconnected step: close on the worker, tell the handler, release.
        if (mHandler) mHandler->OnClientDisconnected(c);
        it = mConnections.erase(it);
        // Done here while the game thread still owns the connection; after the next post it
        // belongs to the worker and may already be gone.
        c->mState->DropEntries();
        c->mState->PostApc(NetConnectionState::kRelease, nullptr, 1, c);
    }
    return true;
}

void NetTcpServer::StopListening() {
    if (mSocket >= 0) os::closesocket(mSocket);
    mSocket = -1;
}

void NetTcpServer::Stop() {
    if (!mStarted) return;
    mStarted = false;
    if (mSocket >= 0) os::closesocket(mSocket);
    mSocket = -1;
    for (auto& [time, c] : mConnections) c->mState->PostApc(NetConnectionState::kClose);
    // Each connection stays in the map until its marker arrives, so the worker has to keep running
    // through this loop. Handlers are still called here and must outlive Stop.
    while (!mConnections.empty()) {
        DispatchAll();
        if (!mConnections.empty()) os::Sleep(0);
    }
    mWorker->Stop();
    os::WSACleanup();
}

// --- NetTcpClient ---

NetTcpClient::NetTcpClient()
    : NetConnection(kClientFrameLimit, kClientQueueFrames, kClientQueueBytes),
      mWorker(std::make_unique<os::IoWorker>()) {
    mState->worker = mWorker.get();
    Frequency();
}

NetTcpClient::~NetTcpClient() {
    // No callback may reach the handler while the client is being destroyed.
    mHandler = nullptr;
    Close();
}

NetTcpClient* NetTcpClient::Create() {
    return ClientPool().Take<NetTcpClient>();
}
void NetTcpClient::Release(NetTcpClient* client) {
    ClientPool().Return(client);
}

// True means that the attempt has begun; Update reports the outcome through OnConnected. After
// false there is no callback.
bool NetTcpClient::Connect(const char* host, int port, NetConnectionHandler* handler, bool ping, int budget) {
    if (!handler || mConnectionState != kIdle) return false;
    // A connection the peer ended leaves its worker until the next connect or close.
    if (mWorker->IsRunning() || mStartedUp) Close();
    mConnectionState = kConnecting;
    mPing = ping;
    mConnectRefused = false;
    int s = os::INVALID_SOCKET;
    try {
        os::WSAData data;
        if (os::WSAStartup(os::MakeWord(2, 2), &data) != 0) throw "WSAStartup";
        mStartedUp = true;
        s = os::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == os::INVALID_SOCKET) throw "socket";
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        if (!host || inet_pton(AF_INET, host, &a.sin_addr) != 1) {
            uint32_t resolved = 0;
            if (!os::ResolveHostName(host, resolved)) throw "gethostbyname";
            a.sin_addr.s_addr = resolved;
        }
        os::SetNonBlocking(s, true);
        if (os::connect(s, &a) != 0) {
            const int error = os::WSAGetLastError();
            // A refusal the system knows at once is reported like a later one.
            if (error == os::WSAECONNREFUSED)
                mConnectRefused = true;
            else if (error != os::WSAEWOULDBLOCK)
                throw "connect";
        }
        // A marker left from an earlier connection would end the new one at its first Dispatch.
        // All of this is set before the worker starts, which shares this state.
        mState->DropEntries();
        mState->reader.Reset();
        mState->remote = a;
        mState->pingSide = ping;
        mState->roundTrip = 0.0f;
        mState->receiveState = 0;
        mState->socket = s;
        if (!mWorker->Start()) throw "thread";
    } catch (const char*) {
        // Set directly rather than through CloseSocket, which would queue a closure marker for a
        // connection that never began.
        mState->socket = -1;
        mState->receiveState = 2;
        if (s != os::INVALID_SOCKET) os::closesocket(s);
        if (mStartedUp) os::WSACleanup();
        mStartedUp = false;
        mConnectionState = kIdle;
        return false;
    }
    mHandler = handler;
    mState->budget = budget == 0 ? kDefaultBudget : budget;
    return true;
}

void NetTcpClient::ResetHandler() {
    mHandler = nullptr;
}

bool NetTcpClient::Send(const NetBitStream* stream) {
    if (mConnectionState != kConnected || !stream || stream->GetBitCount() == 0 || mState->socket.load() < 0)
        return false;
    mState->PostApc(NetConnectionState::kMessage, new NetBitStream(*stream));
    return true;
}

bool NetTcpClient::IsWorkerRunning() const {
    return mWorker->IsRunning();
}

bool NetTcpClient::Update() {
    if (mConnectionState == kIdle) return false;
    if (mConnectionState == kConnecting) {
        int ready = 0;
        int r = 0;
        if (!mConnectRefused) {
            r = os::SelectOne(mState->socket.load(), false, true, true, 0, ready);
            if (r == os::SOCKET_ERROR) return false;
        }
        int error = 0;
        // A failed connect can also show as writable, so the pending error decides.
        if (!mConnectRefused && r > 0 && (ready & 2)) {
            os::getsockopt(mState->socket.load(), SOL_SOCKET, SO_ERROR, error);
        }
        if (mConnectRefused || (r > 0 && (ready & 4)) || error != 0) {
            NetConnectionHandler* handler = mHandler;
            Close();
            if (handler) handler->OnConnected(false);
            return false;
        }
        if (r == 0 || !(ready & 2)) return false;
        // Set before the callback, so that OnConnected can already send.
        mConnectionState = kConnected;
        os::SetStreamOptions(mState->socket.load(), false);
        if (mHandler) mHandler->OnConnected(true);
        mState->PostApc(NetConnectionState::kStartReceive);
        if (mPing) mState->PostApc(NetConnectionState::kControl, nullptr, 1);
    }
    return Dispatch();
}

bool NetTcpClient::Dispatch() {
    if (mState->Dispatch(mHandler)) return true;
    Disconnected();
    return false;
}

void NetTcpClient::Disconnected() {
    mConnectionState = kIdle;
    mState->PostApc(NetConnectionState::kClose);
    mState->DropEntries();
    // Last, with the client idle and the old entries gone, so the handler may connect again from
    // here.
    if (mHandler) mHandler->OnConnectionClosed();
}

void NetTcpClient::Close() {
    if (mConnectionState == kIdle && !mWorker->IsRunning() && !mStartedUp) return;
    if (mConnectionState != kIdle) {
        mState->PostApc(NetConnectionState::kClose);
        // Delivers what was received before the marker, then reports the closure once. A client
        // still connecting gets no callback.
        if (mConnectionState == kConnected) {
            while (mState->Dispatch(mHandler)) os::Sleep(0);
            mConnectionState = kIdle;
            mState->DropEntries();
            if (mHandler) mHandler->OnConnectionClosed();
        }
    }
    mConnectionState = kIdle;
    // The send list and the reader have no lock, so the worker must have ended before CloseSocket
    // runs on this thread.
    mWorker->Stop();
    // Nothing runs on the socket any more.
    mState->CloseSocket();
    mState->DropEntries();
    if (mStartedUp) os::WSACleanup();
    mStartedUp = false;
}

NetTransportPoolCounts GetNetTransportPoolCounts() {
    return {ApcPool().GetBlockCount(), SendPool().GetBlockCount(), EntryPool().GetBlockCount(),
            NetChunkPool().GetBlockCount()};
}

// Null restores the system counter. Stored times come from the counter in use when they were
// taken, so a change belongs before connections start.
void SetNetTransportCounter(int64_t (*counter)()) {
    gCounter = counter;
}
