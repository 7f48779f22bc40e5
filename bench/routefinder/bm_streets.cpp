// The street graph build: a square town of crossing streets cut into about 500 to 20,000
// pieces. Piece ends are welded through hashed cells of the weld distance and each piece
// finds its nodes by a hashed position, so those parts cost the same per piece at every
// size. Two parts still grow a little faster: the sweep that splits crossing streets
// orders its events (n log n), and it keeps the streets the sweep line crosses in a list
// that each start and end walks (in this square town about the square root of the pieces
// long). Past a few thousand pieces the nodes and edges no longer stay in the caches
// either, which shows in the time per piece more than those two do: profiled at 2,000 and
// at 20,000 pieces, every part of the build keeps its share of the time, the sweep's too.

#include "Game/routefinder/streetgraph.h"
#include "Game/shapes/street.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// L streets along x and L along y, each with a point every 500; they cross in the middle
// of their segments, so every crossing splits two segments: about 4 L^2 pieces.
std::vector<std::unique_ptr<EStreet>> Town(int pieces) {
    const int L = int(std::ceil(std::sqrt(pieces / 4.0)));
    std::vector<std::unique_ptr<EStreet>> streets;
    int32_t id = 1;
    for (int axis = 0; axis < 2; ++axis)
        for (int i = 0; i < L; ++i) {
            auto s = std::make_unique<EStreet>();
            s->mID = id++;
            const float across = float(i) * 500.0f + 250.0f;
            for (int k = 0; k <= L; ++k) {
                const float along = float(k) * 500.0f;
                s->mPoints.AddPoint(
                    axis == 0 ? VisVector_cl(along, across, 0) : VisVector_cl(across, along, 0), false);
            }
            for (auto* node = s->mPoints.mPointList.GetHead(); node; node = node->next)
                s->mWidths[node->value->mPointID] = 100.0f;
            streets.push_back(std::move(s));
        }
    return streets;
}

void BM_StreetGraphBuild(benchmark::State& state) {
    const auto streets = Town(int(state.range(0)));
    ERouterStreetGraph graph(0);
    for (const auto& s : streets) graph.AddStreet(s.get(), false);
    for (auto _ : state) {
        graph.Build();
        benchmark::DoNotOptimize(graph.GetNodeCount());
    }
    state.counters["pieces"] = double(graph.GetPieces().size());
    state.counters["nodes"] = double(graph.GetNodeCount());
}
BENCHMARK(BM_StreetGraphBuild)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace
