// Event batches from peers: any bits read as a client's batch on the host or as the
// host's batch on a client stop at the first record that cannot be trusted, never read
// past the bits and never allocate more than the bits could hold. The first byte picks
// the sender (0 the host, 1-3 a client) and whether that client's hello has passed.
#include "fuzz/fuzz.h"

#include "Game/common/memoryarchive.h"
#include "Game/freeplay/EOrderStack.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/mpevent.h"
#include "net/mpsceneevents.h"

#include <memory>

namespace {

// Counts instead of running: the events' effects are the game's, not the reader's.
struct Counter : MPEventExecutor {
    void Execute(MPEvent&) override { ++count; }
    bool IsHelloPassed(int) const override { return helloPassed; }
    int count = 0;
    bool helloPassed = false;
};

std::vector<unsigned char> Batch(int sender, std::initializer_list<MPEvent*> events) {
    MPEventQueue queue;
    for (MPEvent* e : events) QueueMPEvent(queue, e);
    EMemoryArchive a;
    WriteMPEventBatch(queue, a);
    std::vector<unsigned char> bytes(size_t(a.GetByteCount()) + 1);
    bytes[0] = static_cast<unsigned char>(sender);
    a.CopyBytes(bytes.data() + 1);
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const uint16_t pings[4] = {0, 13, 0, 0};
    auto* hello = new MPHelloEvent;
    hello->mPlayerName = u"A";
    hello->mVersionMajor = "3";
    hello->mVersionMinor = "1";
    hello->mVersionType = "f";
    EOrder order;
    order.mPrototype = BLWString(u"p");
    order.mCrew = {BLWString(u"c")};
    return {
        {"host.bin",
         Batch(0, {new MPSyncEvent(300), new MPPingEvent(2.0, pings), new MPSetClientIdEvent(1),
                   new MPLobbyAnnouncementEvent(1, true, u"Bob", true), new MPObjectDataEvent({1, 2, 3})})},
        {"client.bin", Batch(1, {hello, new MPAckPingEvent(2.0), new MPNetworkPausedEvent})},
        {"input.bin",
         Batch(5, {new MPSelectionChangedEvent({5, 99, 7}), new MPCommandEvent("Move", 12, {10, 0, 0}, -1),
                   new MPOrderEvent(order), new MPCameraMovedEvent({1, 2, 3}), new MPReportChatEvent(u"hi"),
                   new MPLeaveCarEvent(4, 2.5f), new MPBuyVehicleEvent(u"RTW", 2),
                   new MPReportRadarPingEvent(1, 2)})},
        {"match.bin", Batch(0, {new MPVehicleOrderedEvent(u"RTW", 1), new MPVehicleSoldEvent(u"RTW", 1),
                                new MPLoadMapEvent(4, 3, u"map"), new MPUpdateSceneTimeEvent(12, 1, 0),
                                new MPChatEvent(u"Bob", u"hi"), new MPAddRadarPingEvent(1, 2, 3)})},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const int sender = data[0] & 3;
    Counter counter;
    counter.helloPassed = (data[0] & 4) != 0;
    EMemoryArchive archive;
    archive.AppendBits(data + 1, int((size - 1) * 8));
    const MPBatchResult result = ReadMPEventBatch(archive, sender == 0 ? -1 : sender, &counter);
    if (result.executed != counter.count) __builtin_trap();
    if (sender != 0 && result.executed > kMaxClientRecords) __builtin_trap();
    return 0;
}
