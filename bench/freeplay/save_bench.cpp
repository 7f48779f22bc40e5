// The freeplay's save-game block written and read back with a full event list, 200
// observers and 500 destruction markers: the part of a save's stall the freeplay adds.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Saves one EFreeplay to a temporary file and loads it into a second one in every timed round, so
// opening the archives is part of the measured time. The observer and marker types are bare
// stand-alone subclasses whose type numbers, 7 and 3, match the factories registered before the
// loop, through which loading can create them again. Both freeplays end with the inner block,
// before the factories are cleared and the game and scene go.
class SaveBenchObserver : public EFPObserver {
public:
    SaveBenchObserver() : EFPObserver(7, -1) {}
    int Update() override { return 0; }
};

class SaveBenchMarker : public EFPDestructionMarker {
public:
    SaveBenchMarker() : EFPDestructionMarker(3) {}
};

void BM_FreeplaySaveRoundTrip(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    fpobservers::SetFactory(7, [] { return static_cast<EFPObserver*>(new SaveBenchObserver()); });
    fpmarkers::SetFactory(3, [] { return static_cast<EFPDestructionMarker*>(new SaveBenchMarker()); });
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4_fpsave_" + std::to_string(::getpid()) + ".sav"))
            .string();
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        for (int i = 0; i < 200; ++i) saved.AddObserver(new SaveBenchObserver());
        for (int i = 0; i < 500; ++i) saved.mMarkers.emplace_back(new SaveBenchMarker());
        EFreeplay loaded;
        loaded.StartSession(0, u"2012_fp1.q4m");
        for (auto _ : state) {
            {
                // The writing archive lives in its own block, so it is destroyed before the same
                // path is opened for reading.
                EArchive out;
                out.OpenWrite(path.c_str(), nullptr, 0);
                out.SetVersion(291);
                saved.SerializeTo(out);
            }
            EArchive in;
            in.OpenRead(path.c_str(), nullptr);
            // Must equal the version set on the writing side, so that both directions use the same
            // layout.
            in.SetVersion(291);
            benchmark::DoNotOptimize(loaded.SerializeFrom(in));
        }
        // The same target is loaded round after round, so these counts hold only if a load
        // replaces the earlier parts; adding them would give 400 observers after two rounds.
        if (loaded.GetObserverCount() != 200 || loaded.GetMarkerCount() != 500)
            state.SkipWithError("lost parts");
    }
    std::filesystem::remove(path);
    fpobservers::SetFactory(7, nullptr);
    fpmarkers::SetFactory(3, nullptr);
    SetRunningMission(nullptr);
    game.reset();
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_FreeplaySaveRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
