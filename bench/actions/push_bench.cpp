// The cost of pushing actions through the objects' push methods (with and without the
// recording of each push), and of saving and loading the action lists of many objects
// through a file archive, as a save game does.

#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRecordBytes = 51;
constexpr int kSavedObjects = 1000;

void BM_PushWaitAndRemove(benchmark::State& state) {
    RegisterActionClasses();
    EGenericObject object(kActorObject);
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.PushActionWait(0, 2.0f));
        object.GetActionList()->RemoveFirst();
    }
    state.counters["ns_per_push"] = benchmark::Counter(
        double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PushWaitAndRemove);

void BM_PushWaitRecorded(benchmark::State& state) {
    RegisterActionClasses();
    EGenericObject object(kActorObject);
    auto archive = std::make_unique<EMemoryArchive>();
    object.mRecording = true;
    object.mRecordingArchive = archive.get();
    int64_t pushes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.PushActionWait(0, 2.0f));
        object.GetActionList()->RemoveFirst();
        // A recording grows for a whole game; a fresh stream now and then keeps the
        // benchmark's memory flat.
        if (++pushes % 4096 == 0) {
            archive = std::make_unique<EMemoryArchive>();
            object.mRecordingArchive = archive.get();
        }
    }
    object.mRecordingArchive = nullptr;
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecordBytes);
    state.counters["ns_per_push"] = benchmark::Counter(
        double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PushWaitRecorded);

// 1,000 objects with a wait, a tag and a disappearing action each, saved to a file and
// read back into fresh lists.
void BM_SaveLoadActionLists(benchmark::State& state) {
    RegisterActionClasses();
    std::vector<std::unique_ptr<EGenericObject>> objects;
    for (int i = 0; i < kSavedObjects; ++i) {
        objects.push_back(std::make_unique<EGenericObject>(kActorObject));
        objects.back()->PushActionWait(0, 2.0f);
        objects.back()->PushActionTag(0, "enterHouse");
        objects.back()->PushActionDisappear(0, 5.0f, 1.0f, true);
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4_push_bench_" + std::to_string(::getpid()) + ".sav"))
            .string();
    int64_t bytes = 0;
    for (auto _ : state) {
        {
            EArchive out;
            out.OpenWrite(path.c_str(), nullptr, 0);
            for (auto& o : objects) o->GetActionList()->SerializeTo(out);
        }
        bytes = int64_t(std::filesystem::file_size(path));
        EArchive in;
        in.OpenRead(path.c_str(), nullptr);
        for (int i = 0; i < kSavedObjects; ++i) {
            EActionList list;
            benchmark::DoNotOptimize(list.SerializeFrom(in));
        }
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes * 2);
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveLoadActionLists)->Unit(benchmark::kMillisecond);

} // namespace
