#pragma once
// The multiplayer event factory and batches. A batch is records back to back in one
// memory archive, each the type number (32 bits) and the payload its event writes; there
// is no count and no record length, so a reader that cannot make sense of a record
// cannot find the next one and ends the batch there.
//
// Peers are not trusted: the reader refuses records that could not have come from the
// side that sent the batch, records of an unknown type, records cut short and, from a
// client, anything but its hello and ping answers before its hello has passed. A refused
// record ends the batch unexecuted; the caller decides what a violation costs the peer.

#include <cstdint>
#include <memory>
#include <vector>

class EMemoryArchive;
class MPEvent;

using MPEventQueue = std::vector<std::unique_ptr<MPEvent>>;

// A new event of the type with its defaults; null outside 0-102 and for types whose
// class the program does not build yet.
std::unique_ptr<MPEvent> CreateMPEvent(int32_t type);

// Writes every queued event as a record in queue order, deletes each and empties the
// queue. The sender of a client event is not written.
void WriteMPEventBatch(MPEventQueue& queue, EMemoryArchive& archive);
// Writes one event as one record and deletes it (the events sent to one client).
void WriteMPEvent(std::unique_ptr<MPEvent> event, EMemoryArchive& archive);
// Appends the event, which the queue owns from then on; null is ignored.
void QueueMPEvent(MPEventQueue& queue, MPEvent* event);
// Deletes every queued event without writing anything.
void ClearMPEventQueue(MPEventQueue& queue);

// Why a batch ended.
enum class MPBatchEnd {
    kComplete,       // fewer than 32 bits left
    kUnknownType,    // a type number without a class
    kWrongDirection, // a host event from a client, or a client event from the host
    kBeforeHello,    // a client's record other than its hello or a ping answer, too early
    kDamaged,        // the payload was cut short or did not make sense
    kTooManyRecords, // a client batch longer than kMaxClientRecords
};

struct MPBatchResult {
    int executed = 0;
    MPBatchEnd end = MPBatchEnd::kComplete;
    // Everything but a complete batch is the peer's fault.
    bool IsViolation() const { return end != MPBatchEnd::kComplete; }
};

// Applies the events read and tells the reader about the sending client; the default
// executor runs MPEvent::Execute and takes every client as accepted.
class MPEventExecutor {
public:
    virtual void Execute(MPEvent& event) = 0;
    // Whether the client's hello has passed (asked again after each record).
    virtual bool IsHelloPassed(int /*sender*/) const { return true; }

protected:
    ~MPEventExecutor() = default;
};

// The most records one client batch may hold; an honest client sends a handful per step.
inline constexpr int kMaxClientRecords = 1024;

// Reads and executes every record of the archive, each completely before the next is
// read. sender is the player index of the client that sent the batch (1-3), or -1 for a
// batch from the host.
MPBatchResult ReadMPEventBatch(EMemoryArchive& archive, int sender, MPEventExecutor* executor = nullptr);
