// Saving a busy scene as the player saves it: persons and vehicles four to one (2,500,
// 5,000 and 10,000 objects), written through the save game's writer to a temporary file
// beside the target that replaces it once it is whole on the disk. Wall-clock MB of file
// a second, since waiting on the disk is part of a save. Beside it zlib at level 1 over
// the very bytes written, the speed a compressing writer would have to match; the
// save's own run also times zlib-1 between its saves and gives the ratio of the two as
// "vs_zlib1" (at least 0.8 wanted), read in one run on a shared machine.

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "bench/smoke.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "tests/support/filebytes.h"

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// This thread's processor time in seconds: the save's own work, without its waits.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The whole process's processor time: with the archive's own threads, which on one core
// take their share of the wall time from the save.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One folder a process, as a player's save folder holds his saves alone: two runs at once
// (the test command's and a measurement) would otherwise replace each other's file under
// their hands, and a shared temporary folder of a thousand names is looked through at
// every open for the name's letter case.
std::string SaveFolder() {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("q4_bench_savescene." + std::to_string(getpid())))
            .string();
    return folder;
}

std::string SavePath() {
    return SaveFolder() + "/savegame.sav";
}

// The smoke run under the sanitizers takes a tenth of each size.
int ObjectCount(const benchmark::State& state) {
    const int n = int(state.range(0));
    return BenchSmoke() ? n / 10 : n;
}

class BusyScene {
public:
    explicit BusyScene(int objects) {
        std::error_code ec;
        std::filesystem::create_directories(SaveFolder(), ec);
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        ECommandManager::CreateInstance();
        SetScene(&mScene);
        mGame = std::make_unique<Game>();
        os::srand(5);
        mPerson = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"civilian"),
                                                     BLWString(u"mod:Prototypes/Persons/Civil/man.q4p"),
                                                     EPrototype::New{});
        mPerson->mRole = 1;
        mVehicle = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                       BLWString(u"mod:Prototypes/Vehicles/truck.q4p"),
                                                       EPrototype::New{});
        mVehicle->mTaskType = 6;
        mVehicle->mNumPassengers = 6;
        mVehicle->mNumTransports = 2;
        const int vehicles = objects / 5;
        const int persons = objects - vehicles;
        for (int i = 0; i < persons; ++i) {
            auto* p = new EPerson(mPerson.get(), false);
            p->mPosition = VisVector_cl(float(i % 50) * 80.0f, float(i / 50) * 80.0f, 0, 1);
            mScene.AddActor(p, true);
        }
        for (int i = 0; i < vehicles; ++i) {
            auto* v = new EVehicle(mVehicle.get(), false);
            v->mPosition = VisVector_cl(float(i % 25) * 500.0f, 5000.0f + float(i / 25) * 300.0f, 0, 1);
            v->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", v->mPosition);
            v->mEntity->SetLocalBoundingBox(
                VisBoundingBox_cl(VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150)));
            v->UpdateBounds();
            mScene.AddActor(v, true);
        }
    }
    ~BusyScene() {
        mScene.Clear();
        mGame.reset();
        SetScene(nullptr);
        ECommandManager::DestroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(SaveFolder(), ec);
    }
    // The size of the file written, 0 when the save failed.
    size_t Save() {
        const std::string path = SavePath();
        const bool saved = SaveGame(std::u16string(path.begin(), path.end()), u"bench");
        GetConsole()->Clear();
        if (!saved) return 0;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        return ec ? 0 : size_t(size);
    }
    // The bytes of the file written last.
    static std::vector<unsigned char> SavedBytes() {
        std::ifstream in(SavePath(), std::ios::binary);
        return ReadStreamAs<std::vector<unsigned char>>(in);
    }

private:
    EScene mScene;
    std::unique_ptr<Game> mGame;
    std::unique_ptr<EPrototypePerson> mPerson;
    std::unique_ptr<EPrototypeVehicle> mVehicle;
};

// Seconds that zlib-1 takes over data, or a negative number when it fails.
double Zlib1Seconds(const std::vector<unsigned char>& data, std::vector<unsigned char>& packed) {
    packed.resize(compressBound(uLong(data.size())));
    uLongf size = uLongf(packed.size());
    const auto start = Clock::now();
    const int rc = compress2(packed.data(), &size, data.data(), uLong(data.size()), 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(size);
    return rc == Z_OK ? seconds : -1.0;
}

// The three sizes both saves are measured at, in milliseconds of wall time (a save waits
// on the disk).
void SaveSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("objects")->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_SaveScene(benchmark::State& state) {
    BusyScene scene(ObjectCount(state));
    size_t bytes = 0;
    double saveSeconds = 0, saveCpuSeconds = 0, saveAllCpuSeconds = 0, zlibSeconds = 0;
    std::vector<unsigned char> packed;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = ThreadSeconds();
        const double allCpuStart = ProcessSeconds();
        bytes = scene.Save();
        saveCpuSeconds += ThreadSeconds() - cpuStart;
        saveAllCpuSeconds += ProcessSeconds() - allCpuStart;
        saveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (bytes == 0) {
            state.SkipWithError("the save failed");
            return;
        }
        // The anchor beside each save, on the bytes it wrote, outside the time measured.
        state.PauseTiming();
        const double zlib = Zlib1Seconds(BusyScene::SavedBytes(), packed);
        state.ResumeTiming();
        if (zlib < 0) {
            state.SkipWithError("zlib failed");
            return;
        }
        zlibSeconds += zlib;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["file_kb"] = double(bytes) / 1024.0;
    state.counters["vs_zlib1"] = saveSeconds > 0 ? zlibSeconds / saveSeconds : 0.0;
    // Of each save's wall time, the part this thread worked; in the rest the archive's
    // threads worked or the disk was waited for.
    state.counters["cpu_share"] = saveSeconds > 0 ? saveCpuSeconds / saveSeconds : 0.0;
    // The same for every thread of the program: the rest of the wall time nothing ran.
    state.counters["all_cpu_share"] = saveSeconds > 0 ? saveAllCpuSeconds / saveSeconds : 0.0;
}
BENCHMARK(BM_SaveScene)->Apply(SaveSizes);

void BM_SaveScene_Zlib1(benchmark::State& state) {
    std::vector<unsigned char> data;
    {
        BusyScene scene(ObjectCount(state));
        if (scene.Save() == 0) {
            state.SkipWithError("the save failed");
            return;
        }
        data = BusyScene::SavedBytes();
    }
    std::vector<unsigned char> packed(compressBound(uLong(data.size())));
    for (auto _ : state) {
        uLongf size = uLongf(packed.size());
        if (compress2(packed.data(), &size, data.data(), uLong(data.size()), 1) != Z_OK) {
            state.SkipWithError("zlib failed");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_SaveScene_Zlib1)->Apply(SaveSizes);

} // namespace
