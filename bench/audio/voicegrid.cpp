// The voice grid's build: the mesh of a map's whole grid and the 26 × 26 cell records, at
// the default size and at the largest grid 16-bit indices can draw.
#include "audio/voicegrid.h"

#include <benchmark/benchmark.h>

namespace {

void BM_VoiceGridBuild(benchmark::State& state) {
    const int cells = int(state.range(0));
    EVoiceGrid grid;
    const auto height = [](float x, float y) { return x * 0.001f + y * 0.002f; };
    grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, cells, cells, height); // the labels, made once
    for (auto _ : state) {
        grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, cells, cells, height);
        benchmark::DoNotOptimize(grid.GetMesh());
    }
}
BENCHMARK(BM_VoiceGridBuild)->Arg(26)->Arg(254)->Unit(benchmark::kMillisecond);

} // namespace
