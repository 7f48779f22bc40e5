// A water jet while it grows: each update walks the path of 30 points, asks the route
// finder for obstacles along every segment (scripted answers: nothing hit), places the
// splash and the sprays and rebuilds the ribbon mesh.

#include "Game/effects/EWaterJet.h"
#include "Game/particles/ParticleManager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vstockmedia.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class StockTextures : public IVFileStreamManager {
public:
    bool ReadFile(const char*, std::vector<uint8_t>& out) override {
        out = VisStockMedia::MakeBoxTexture();
        return true;
    }
    bool Exists(const char*) override { return true; }
};

class NoObstacles : public ERouteFinder::ObstacleQueries {
public:
    int calls = 0;
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        ++calls;
        return false;
    }
};

float g_time = 0.0f;
float Time() {
    return g_time;
}

void BM_WaterJetUpdate(benchmark::State& state) {
    static StockTextures textures;
    Vision::File.SetStreamManager(&textures);
    NoObstacles obstacles;
    ERouteFinder::Get().SetObstacleQueries(&obstacles);
    EWaterJet::SetTimeSources(Time, Time);
    {
        EWaterJet jet(nullptr);
        // A target 2000 units away, 0.1104 s after switching on: the reach is
        // 6 x 2000 x 0.1104 + 150 = 1474.8, so the stream still grows (every update
        // recomputes it) and holds 29 full steps and the pulled-back 30th point.
        jet.SetTarget(VisVector_cl(2000, 0, 0));
        jet.SetElevation(30.0f);
        g_time = 0.0f;
        jet.SetActive(true);
        g_time = 0.1104f;
        for (auto _ : state) {
            jet.Update();
            benchmark::DoNotOptimize(jet.GetPointCount());
        }
        state.counters["points"] = jet.GetPointCount();
    }
    state.counters["queries"] = obstacles.calls;
    EWaterJet::SetTimeSources(nullptr, nullptr);
    ERouteFinder::Get().SetObstacleQueries(nullptr);
    ParticleManager::DestroyInstance();
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_WaterJetUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
