// Event batches, the host's object data and the compression of what the host sends.
#include "Game/common/memoryarchive.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "net/huffman.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// A mix of what a host sends in a lobby and a match (object data aside).
void QueueMix(MPEventQueue& queue, int records) {
    const uint16_t pings[4] = {0, 40, 55, 61};
    for (int i = 0; i < records; ++i) {
        // The kinds take turns by index, so 1000 records hold exactly 200 of each and a call with
        // 10 records adds two of each.
        switch (i % 5) {
            case 0: QueueMPEvent(queue, new MPSyncEvent(i)); break;
            case 1: QueueMPEvent(queue, new MPPingEvent(12.5 + i, pings)); break;
            case 2:
                // The arguments vary with the index: i = 2, 7, 12, 17 gives i & 3 = 2, 3, 0, 1,
                // while i & 1 alternates between 0 and 1.
                QueueMPEvent(queue, new MPLobbyAnnouncementEvent(i & 3, true, u"Player name", i & 1));
                break;
            case 3: QueueMPEvent(queue, new MPLobbyServerNameEvent(u"Station 4")); break;
            default:
                QueueMPEvent(queue, new MPOnPlayerDisconnectedEvent("ID_MULTIPLAYER_LEAVELOBBY", 2));
                break;
        }
    }
}

// Passed as the executor when a batch is read, so the events are only counted and none of their
// own effects run.
struct Counter : MPEventExecutor {
    void Execute(MPEvent&) override { ++count; }
    int64_t count = 0;
};

void BM_EventBatchWrite(benchmark::State& state) {
    for (auto _ : state) {
        // The queue is filled anew in each iteration, so the time covers creating the 1000 events
        // as well as writing them.
        MPEventQueue queue;
        QueueMix(queue, 1000);
        EMemoryArchive archive;
        WriteMPEventBatch(queue, archive);
        benchmark::DoNotOptimize(archive.GetBitCount());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EventBatchWrite);

void BM_EventBatchRead(benchmark::State& state) {
    MPEventQueue queue;
    QueueMix(queue, 1000);
    EMemoryArchive written;
    WriteMPEventBatch(queue, written);
    Counter counter;
    for (auto _ : state) {
        // Each iteration makes its own archive from the stream written once above, so every read
        // starts from the same data.
        EMemoryArchive archive(*written.GetStream());
        ReadMPEventBatch(archive, -1, &counter);
    }
    // The counter runs on across iterations, so it is already the total and must not be multiplied
    // by the iteration count.
    state.SetItemsProcessed(counter.count);
}
BENCHMARK(BM_EventBatchRead);

class BenchActor : public Actor {
public:
    explicit BenchActor(int32_t id) : Actor(kActorUnknown) { mID = id; }
    int WriteNetState(EArchive& archive, int mode) override {
        // Mode 0 only answers with a number and writes nothing: id 14 gives 2, id 15 gives 1. Any
        // other mode writes two floats and a flag.
        if (mode == 0) return mID % 7 == 0 ? 2 : 1;
        archive.Write(float(mID));
        archive.Write(float(mID) * 2.0f);
        archive.Write(mID % 3 == 0);
        return 1;
    }
    void ReadNetState(EArchive& archive) override {
        // The reads must keep the order and types of WriteNetState, because nothing in the data
        // marks where one field ends.
        archive.Read(x);
        archive.Read(y);
        archive.Read(flag);
    }
    float x = 0, y = 0;
    bool flag = false;
};

void BM_WriteObjectData(benchmark::State& state) {
    Game game;
    EScene scene;
    SetScene(&scene);
    // The vector owns the actors and the sync list holds plain pointers to them. The vector is
    // declared after the scene and so is destroyed first, which is why the list is cleared at the
    // end, while the actors still exist.
    std::vector<std::unique_ptr<BenchActor>> actors;
    for (int i = 0; i < state.range(0); ++i) {
        actors.push_back(std::make_unique<BenchActor>(i + 1));
        actors.back()->mNearPlayers = i % 2;
        scene.mSyncList.Add(actors.back().get());
    }
    for (auto _ : state) {
        EMemoryArchive archive;
        game.WriteObjectData(archive, 8000);
        benchmark::DoNotOptimize(archive.GetBitCount());
    }
    scene.mSyncList.Clear();
    SetScene(nullptr);
}
BENCHMARK(BM_WriteObjectData)->Arg(500)->Arg(5000);

std::unique_ptr<NetBitStream> FourKiBBatch() {
    MPEventQueue queue;
    EMemoryArchive archive;
    // The size is checked before each batch, so the result has at least 4096 bytes and may exceed
    // that by part of the last batch.
    while (archive.GetByteCount() < 4096) {
        QueueMix(queue, 10);
        WriteMPEventBatch(queue, archive);
    }
    return std::make_unique<NetBitStream>(*archive.GetStream());
}

void BM_Compress(benchmark::State& state) {
    NetHuffmanCoder::Create();
    std::unique_ptr<NetBitStream> batch = FourKiBBatch();
    // Compress returns an owning pointer, so the time includes freeing each packed stream.
    for (auto _ : state) benchmark::DoNotOptimize(batch->Compress());
    state.SetBytesProcessed(state.iterations() * batch->GetByteCount());
    NetHuffmanCoder::Destroy();
}
BENCHMARK(BM_Compress);

void BM_Decompress(benchmark::State& state) {
    NetHuffmanCoder::Create();
    std::unique_ptr<NetBitStream> batch = FourKiBBatch();
    std::unique_ptr<NetBitStream> packed = batch->Compress();
    for (auto _ : state) {
        // The same packed stream is decoded every time. Without the rewind, the second iteration
        // would start where the first one stopped reading.
        packed->SetReadPosition(0);
        benchmark::DoNotOptimize(packed->Decompress(16u << 20));
    }
    // The rate counts unpacked bytes, as in BM_Compress, so the two figures can be compared.
    state.SetBytesProcessed(state.iterations() * batch->GetByteCount());
    NetHuffmanCoder::Destroy();
}
BENCHMARK(BM_Decompress);

} // namespace

// A client applying one object-data block of n actors' states.
void BM_ObjectDataRead(benchmark::State& state) {
    Game game;
    EScene scene;
    SetScene(&scene);
    EMemoryArchive data;
    for (int i = 0; i < state.range(0); ++i) {
        auto* actor = new BenchActor(i + 1);
        scene.AddActor(actor, false);
        // Each record is the actor's id followed by its state. Mode 1 is needed here, since mode 0
        // would leave the id with no fields after it.
        data.Write(actor->mID);
        actor->WriteNetState(data, 1);
    }
    std::vector<uint8_t> bytes(size_t(data.GetByteCount()));
    data.CopyBytes(bytes.data());
    MPObjectDataEvent event(bytes);
    for (auto _ : state) event.Execute();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetScene(nullptr);
}
BENCHMARK(BM_ObjectDataRead)->Arg(500)->Arg(5000);
