// The freeplay's per-tick step on a quiet map: 90 events that never start, no observers,
// no markers. Every tick updates every event, so this is the floor of a freeplay step.

#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_FreeplayTickIdle(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        for (auto _ : state) freeplay.Update();
        benchmark::DoNotOptimize(freeplay.mTickCount);
    }
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_FreeplayTickIdle);

} // namespace
