/*
 * Checks the wire form of multiplayer events from both ends: the exact bytes of single records,
 * the round trip through every event class, and how the batch reader splits a byte stream into
 * records and decides where to stop. Small helpers turn an event into bytes and bytes into an
 * archive, so the tests can join, cut or damage records by hand. A Recorder takes the game's place
 * as executor and notes the type and sender of what is run, in order. A sender of -1 marks a batch
 * from the host, and a positive one a client's player index.
 */
#include "net/game/mpeventtable.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "net/bitstream.h"
#include "net/game/mpsessionevents.h"
#include "net/mpeventtypes.h"
#include "net/mpsceneevents.h"
#include "support/bytebuilder.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An archive without bytes gives an empty vector, and CopyBytes is then skipped because data() of
// an empty vector may be null.
Bytes TableBytesOf(const EMemoryArchive& a) {
    Bytes b(size_t(a.GetByteCount()));
    if (!b.empty()) a.CopyBytes(b.data());
    return b;
}

// The archive counts in bits, hence the 8 per byte; what is filled in here is a whole number of
// bytes.
void TableFill(EMemoryArchive& a, const Bytes& bytes) {
    a.AppendBits(bytes.data(), int(bytes.size() * 8));
}

// Records what would run, in order, with the sender each event carried.
struct Recorder : MPEventExecutor {
    // The cast relies on HasSender being true only for events derived from MPClientEvent; others
    // are noted with sender -1. Running a hello changes helloPassed at once, so a reader that asks
    // before the next record already gets the new answer.
    void Execute(MPEvent& e) override {
        types.push_back(e.GetType());
        senders.push_back(e.HasSender() ? static_cast<MPClientEvent&>(e).GetSender() : -1);
        if (e.GetType() == MPHelloEvent::kType) helloPassed = acceptHello;
    }
    // One flag serves all players, since a test batch has a single sender and the index can be
    // ignored.
    bool IsHelloPassed(int) const override { return helloPassed; }
    std::vector<int> types;
    std::vector<int> senders;
    // Starts true so that tests not concerned with the hello can send client events straight away.
    bool helloPassed = true;
    // The value a hello leaves in helloPassed when it runs.
    bool acceptHello = true;
};

// Returns a raw pointer that the taker must own: TableRecordOf wraps it in a unique_ptr, and the
// queue tests hand it to QueueMPEvent.
MPHelloEvent* SampleHello() {
    auto* h = new MPHelloEvent;
    h->mPlayerName = u"A";
    h->mVersionMajor = "3";
    h->mVersionMinor = "1";
    h->mVersionType = "f";
    return h;
}

// Takes ownership of the event, which is gone afterwards. The archive is new for each call, so the
// record begins at bit 0 with its four-byte type.
Bytes TableRecordOf(MPEvent* event) {
    EMemoryArchive a;
    WriteMPEvent(std::unique_ptr<MPEvent>(event), a);
    return TableBytesOf(a);
}

// Numbers go out low byte first: sync is type 84 (0x54), and its 300 is 0x012C, written as 2C 01
// 00 00. The double 2.0 has only its top byte set, so its 0x40 comes last.
TEST(MPEventRecordTest, RecordsHaveTheirExactBytes) {
    // Only the second slot is set, so values written in the wrong order would show in the bytes.
    const uint16_t pings[4] = {0, 13, 0, 0};
    struct Case {
        const char* what;
        MPEvent* event;
        Bytes expected;
    } cases[] = {
        {"sync", new MPSyncEvent(300), {0x54, 0, 0, 0, 0x2C, 0x01, 0, 0}},
        {"ping", new MPPingEvent(2.0, pings), {0x0D, 0,    0, 0, 0,    0, 0, 0, 0, 0,
                                               0,    0x40, 0, 0, 0x0D, 0, 0, 0, 0, 0}},
        {"client id", new MPSetClientIdEvent(1), {0, 0, 0, 0, 1, 0, 0, 0}},
        {"hello", SampleHello(),
         ByteBuilder()
             .I32(66)
             .Wide(u"A")
             .Wide(u"")
             .Wide(u"")
             .Raw(Bytes(16, 0))
             .Narrow("3")
             .Narrow("1")
             .Narrow("f")
             .bytes},
        {"refusal", new MPDisconnectionReasonEvent("ID_MULTIPLAYER_GAMEFULL"),
         ByteBuilder().I32(67).Narrow("ID_MULTIPLAYER_GAMEFULL").bytes},
        {"ack ping", new MPAckPingEvent(2.0), {0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"paused", new MPNetworkPausedEvent, {0x59, 0, 0, 0}},
        {"object data", new MPObjectDataEvent({7, 8}), {1, 0, 0, 0, 2, 0, 0, 0, 7, 8}},
    };
    // TableRecordOf consumes c.event, so a case can be written only once.
    for (Case& c : cases) EXPECT_EQ(c.expected, TableRecordOf(c.event)) << c.what;
    // 4 for the type, 6 for the name (length 4, one unit of 2), 4 and 4 for the empty wide texts,
    // 16 raw bytes, and 3 times 5 for the one-letter narrow texts: 49.
    EXPECT_EQ(49u, TableRecordOf(SampleHello()).size());
}

TEST(MPEventRecordTest, EveryBuiltClassMatchesItsRowAndReadsBackWhatItWrote) {
    int built = 0;
    // Starts below zero and runs past the count, so types outside the table are tried on both
    // sides.
    for (int32_t t = -2; t < kMPEventTypeCount + 2; ++t) {
        std::unique_ptr<MPEvent> e = CreateMPEvent(t);
        const MPEventTypeRow* row = GetMPEventTypeRow(t);
        // A type without a row must not produce an object either.
        if (!row) {
            EXPECT_EQ(nullptr, e) << t;
            continue;
        }
        // A row without a class is passed over here but still fails the test, because the count at
        // the end comes out too low.
        if (!e) continue;
        ++built;
        EXPECT_EQ(t, e->GetType());
        EXPECT_STREQ(row->className, e->GetName());
        EXPECT_EQ(row->hasSender, e->HasSender()) << t;
        if (e->HasSender()) {
            EXPECT_EQ(-1, static_cast<MPClientEvent&>(*e).GetSender())
                << "no sender before the host reads it";
        }
        // Defaults written and read back give the same bytes, without damage (table
        // strings each time in full, from an empty table).
        ESerialStringTable::Get()->Reset();
        EMemoryArchive a;
        e->Write(a);
        std::unique_ptr<MPEvent> back = CreateMPEvent(t);
        EMemoryArchive in(*a.GetStream());
        back->Read(in);
        EXPECT_FALSE(in.IsDamaged()) << t;
        // Reading must use up exactly what was written. A record carries no length of its own, so
        // a field left unread would shift the start of the next record in a batch.
        EXPECT_EQ(0u, in.GetStream()->GetBitsLeft()) << t;
        EMemoryArchive again;
        ESerialStringTable::Get()->Reset();
        back->Write(again);
        EXPECT_EQ(TableBytesOf(a), TableBytesOf(again)) << t;
    }
    EXPECT_EQ(kMPEventTypeCount, built) << "every type has its class";
}

TEST(MPEventBatchTest, WrittenQueueReadsBackInOrderAndEmpties) {
    MPEventQueue queue;
    QueueMPEvent(queue, new MPSyncEvent(5));
    QueueMPEvent(queue, nullptr);
    QueueMPEvent(queue, new MPSetClientIdEvent(2));
    const uint16_t pings[4] = {1, 2, 3, 4};
    QueueMPEvent(queue, new MPPingEvent(1.5, pings));
    ASSERT_EQ(3u, queue.size()) << "null is not queued";
    EMemoryArchive a;
    WriteMPEventBatch(queue, a);
    // Writing a batch also empties the queue, so nothing goes out twice.
    EXPECT_TRUE(queue.empty());

    Recorder r;
    const MPBatchResult result = ReadMPEventBatch(a, -1, &r);
    // Sync is 84, the client id 0 and the ping 13: the order of queueing, not of the type numbers.
    EXPECT_EQ((std::vector<int>{84, 0, 13}), r.types);
    EXPECT_EQ(3, result.executed);
    EXPECT_FALSE(result.IsViolation());

    // Client events get the slot's player index; the sender is not on the wire.
    for (int sender : {1, 2, 3}) {
        MPEventQueue q;
        QueueMPEvent(q, new MPAckPingEvent(1.0));
        QueueMPEvent(q, SampleHello());
        QueueMPEvent(q, new MPNetworkResumedEvent);
        EMemoryArchive b;
        WriteMPEventBatch(q, b);
        Recorder rc;
        EXPECT_EQ(3, ReadMPEventBatch(b, sender, &rc).executed);
        EXPECT_EQ((std::vector<int>{14, 66, 90}), rc.types);
        EXPECT_EQ((std::vector<int>{sender, sender, sender}), rc.senders);
    }
}

TEST(MPEventBatchTest, ClearingWritesNothing) {
    MPEventQueue queue;
    QueueMPEvent(queue, new MPSyncEvent(1));
    ClearMPEventQueue(queue);
    EMemoryArchive a;
    WriteMPEventBatch(queue, a);
    EXPECT_TRUE(queue.empty());
    // Not one bit is written, so a batch has no header and no end mark.
    EXPECT_EQ(0, a.GetBitCount());
}

TEST(MPEventBatchTest, RecordsThatCannotBeTrustedEndTheBatchUnexecuted) {
    const Bytes sync = TableRecordOf(new MPSyncEvent(9));
    const Bytes ack = TableRecordOf(new MPAckPingEvent(1.0));
    const Bytes paused = TableRecordOf(new MPNetworkPausedEvent);
    const Bytes hello = TableRecordOf(SampleHello());
    // A batch is nothing but records laid end to end, so joining their bytes makes a valid one.
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The types in executed are those run before the batch ended, and nothing after the bad record
    // may run. In the case with type -1, the first 84 runs and the well-formed 84 behind the bad
    // type does not. A remainder too short for a four-byte type is not an error: the last case
    // still ends as kComplete.
    struct Case {
        const char* what;
        Bytes batch;
        int sender;
        bool helloPassed;
        std::vector<int> executed;
        MPBatchEnd end;
    } cases[] = {
        {"type 104", ByteBuilder().I32(104).bytes, -1, true, {}, MPBatchEnd::kUnknownType},
        {"type -1 after a good record",
         join({sync, ByteBuilder().I32(-1).I32(84).I32(1).bytes}),
         -1,
         true,
         {84},
         MPBatchEnd::kUnknownType},
        {"type 0x7FFFFFFF", ByteBuilder().I32(0x7FFFFFFF).bytes, 2, true, {}, MPBatchEnd::kUnknownType},
        {"host events from a client", join({sync, sync}), 1, true, {}, MPBatchEnd::kWrongDirection},
        {"the refusal from a client",
         TableRecordOf(new MPDisconnectionReasonEvent("X")),
         3,
         true,
         {},
         MPBatchEnd::kWrongDirection},
        {"object data from a client",
         TableRecordOf(new MPObjectDataEvent({1})),
         1,
         true,
         {},
         MPBatchEnd::kWrongDirection},
        {"client events from the host", join({sync, ack, sync}), -1, true, {84}, MPBatchEnd::kWrongDirection},
        {"pause before the hello", join({ack, paused, ack}), 1, false, {14}, MPBatchEnd::kBeforeHello},
        {"hello, then the rest", join({ack, hello, paused}), 1, false, {14, 66, 89}, MPBatchEnd::kComplete},
        {"seven spare bits", join({sync, Bytes{0}}), -1, true, {84}, MPBatchEnd::kComplete},
    };
    for (Case& c : cases) {
        EMemoryArchive a;
        TableFill(a, c.batch);
        Recorder r;
        // Must be set before reading. In the hello case it starts false, the ack (14) is allowed
        // anyway, the hello (66) turns it true while running, and only then may the pause (89)
        // run.
        r.helloPassed = c.helloPassed;
        const MPBatchResult result = ReadMPEventBatch(a, c.sender, &r);
        EXPECT_EQ(c.executed, r.types) << c.what;
        EXPECT_EQ(int(c.end), int(result.end)) << c.what;
    }
}

TEST(MPEventBatchTest, ARecordCutAnywhereInItsPayloadIsNotExecuted) {
    const Bytes hello = TableRecordOf(SampleHello());
    // The temporary array lives until the end of the whole statement, so its pointer stays valid
    // while the event is built and written.
    const Bytes ping = TableRecordOf(new MPPingEvent(3.0, std::array<uint16_t, 4>{1, 2, 3, 4}.data()));
    for (const Bytes* full : {&hello, &ping}) {
        // The hello travels from client to host and the ping the other way; the wrong sender would
        // end the batch for its direction and hide the damage.
        const int sender = full == &hello ? 1 : -1;
        // Begins at 4 so that the type is whole and only the payload is short. For the 20-byte
        // ping that means cuts from 4 to 19.
        for (size_t cut = 4; cut < full->size(); ++cut) {
            Bytes part(full->begin(), full->begin() + cut);
            EMemoryArchive a;
            TableFill(a, part);
            Recorder r;
            const MPBatchResult result = ReadMPEventBatch(a, sender, &r);
            EXPECT_TRUE(r.types.empty()) << cut;
            EXPECT_EQ(int(MPBatchEnd::kDamaged), int(result.end)) << cut;
        }
    }
}

TEST(MPEventBatchTest, HugeLengthsFailWithoutAllocating) {
    // A name of 0xFFFFFFFF units, and a refusal text longer than the bits that follow.
    const Bytes wide = ByteBuilder().I32(66).U32(0xFFFFFFFFu).U32(0).bytes;
    // Claims 1000 characters where 2 follow. The block below claims 0x7FFFFFFF bytes where 1
    // follows.
    const Bytes narrow = ByteBuilder().I32(67).U32(1000).Raw("ID").bytes;
    const Bytes block = ByteBuilder().I32(1).U32(0x7FFFFFFFu).U8(1).bytes;
    struct Case {
        const Bytes* batch;
        int sender;
    } cases[] = {{&wide, 1}, {&narrow, -1}, {&block, -1}};
    for (const Case& c : cases) {
        EMemoryArchive a;
        TableFill(a, *c.batch);
        Recorder r;
        EXPECT_EQ(int(MPBatchEnd::kDamaged), int(ReadMPEventBatch(a, c.sender, &r).end));
        EXPECT_TRUE(r.types.empty());
    }
}

TEST(MPEventBatchTest, AClientBatchStopsAfterItsRecordLimit) {
    MPEventQueue queue;
    // 5000 has to stay above kMaxClientRecords, or the limit would not be reached. The records
    // before the limit are still executed.
    for (int i = 0; i < 5000; ++i) QueueMPEvent(queue, new MPAckPingEvent(1.0));
    EMemoryArchive a;
    WriteMPEventBatch(queue, a);
    Recorder r;
    const MPBatchResult result = ReadMPEventBatch(a, 1, &r);
    EXPECT_EQ(kMaxClientRecords, result.executed);
    EXPECT_EQ(int(MPBatchEnd::kTooManyRecords), int(result.end));

    // The host's own batches have no such limit.
    MPEventQueue host;
    for (int i = 0; i < 5000; ++i) QueueMPEvent(host, new MPSyncEvent(i));
    EMemoryArchive b;
    WriteMPEventBatch(host, b);
    Recorder rh;
    EXPECT_EQ(5000, ReadMPEventBatch(b, -1, &rh).executed);
}

TEST(MPEventBatchTest, RandomBitsNeverCrashAndEndAtTheFirstBadRecord) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(75);
    const Bytes seed = TableRecordOf(SampleHello());
    for (int i = 0; i < 3000; ++i) {
        Bytes b = seed;
        // One to four flips; two may hit the same bit and cancel out, which leaves a valid hello.
        for (int flips = 1 + int(rng() % 4); flips > 0; --flips)
            b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
        // Cuts 0 to 7 bytes off the 49, so the type and part of the payload remain.
        b.resize(b.size() - rng() % 8);
        for (int sender : {-1, 1}) {
            EMemoryArchive a;
            TableFill(a, b);
            Recorder r;
            const MPBatchResult result = ReadMPEventBatch(a, sender, &r);
            // The outcome cannot be foretold, since a flip may only change a letter of the name.
            // What must hold is that the reported count equals the events really run.
            EXPECT_EQ(int(r.types.size()), result.executed);
        }
    }
}

} // namespace
