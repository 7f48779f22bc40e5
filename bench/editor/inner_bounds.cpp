// The map properties' automatic inner boundary: a 2,000-point outer outline inset by the
// default 500 into the inner copy, as after every change of the outer one.

#include "Game/scene/polygon.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_InnerBoundsInset(benchmark::State& state) {
    EPolygon outer, inner;
    outer.mRecordUndo = false;
    inner.mRecordUndo = false;
    constexpr int kPoints = 2000;
    for (int i = 0; i < kPoints; ++i) {
        // A wavy ring, so that the corners turn both ways.
        const float t = float(i) * 6.2831853f / float(kPoints);
        const float r = 20000.0f + 800.0f * std::sin(12.0f * t);
        outer.AddPoint(r * std::cos(t), r * std::sin(t), 0, false);
    }
    for (auto _ : state) {
        outer.ShrinkInto(500.0f, &inner);
        benchmark::DoNotOptimize(inner.GetPointCount());
    }
}
BENCHMARK(BM_InnerBoundsInset)->Unit(benchmark::kMillisecond);

} // namespace
