// Line traces against 10,000 entity boxes, with and without the spatial index, and
// entity creation and removal.

#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A town-sized scene: 10,000 boxes of 1 to 10 m over 1 km x 1 km (50 units a metre).
struct Scene {
    VisGame_cl game;
    std::vector<VisVector_cl> rayStarts, rayEnds;
    explicit Scene(int count) {
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        unsigned s = 1;
        auto next = [&s](float range) {
            s = s * 1103515245u + 12345u;
            return float((s >> 8) % 65536u) / 65536.0f * range;
        };
        for (int i = 0; i < count; ++i) {
            VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", {next(50000), next(50000), 0});
            const float h = 25.0f + next(225.0f);
            const VisBoundingBox_cl b({-h, -h, 0}, {h, h, 2 * h});
            e->SetCustomTraceBBox(&b);
            e->SetOrientation({next(360.0f), 0, 0});
        }
        // Rays of about 40 m (typical line-of-sight and pick checks) at person height.
        for (int i = 0; i < 1024; ++i) {
            const VisVector_cl a(next(50000), next(50000), 90);
            rayStarts.push_back(a);
            rayEnds.push_back(a + VisVector_cl(next(4000) - 2000, next(4000) - 2000, -next(50)));
        }
    }
};

Scene& SharedScene() {
    static Scene scene(10000);
    return scene;
}

void TraceLine(benchmark::State& state, bool useIndex) {
    Scene& scene = SharedScene();
    VisCollisionToolkit_cl toolkit(&scene.game);
    toolkit.SetUseSpatialIndex(useIndex);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        VisTraceLineInfo_t info;
        if (!toolkit.TraceLine(scene.rayStarts[i], scene.rayEnds[i], 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr,
                               &info))
            ++hits;
        i = (i + 1) % scene.rayStarts.size();
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_TraceLine_10000Boxes_Indexed(benchmark::State& state) {
    TraceLine(state, true);
}
void BM_TraceLine_10000Boxes_NoIndex(benchmark::State& state) {
    TraceLine(state, false);
}

// Vertical ground probes (32000 down to -32000), as the ground-height helper casts them.
void BM_TraceLine_10000Boxes_Vertical_Indexed(benchmark::State& state) {
    Scene& scene = SharedScene();
    VisCollisionToolkit_cl toolkit(&scene.game);
    size_t i = 0;
    for (auto _ : state) {
        const VisVector_cl& p = scene.rayStarts[i];
        benchmark::DoNotOptimize(toolkit.TraceLine({p.x, p.y, 32000}, {p.x, p.y, -32000}));
        i = (i + 1) % scene.rayStarts.size();
    }
}

// Creating an entity with a trace box, tracing once (which files it in the index) and
// removing it, in a game that already holds 10,000 entities.
void BM_CreateTraceRemoveEntity(benchmark::State& state) {
    Scene& scene = SharedScene();
    VisCollisionToolkit_cl toolkit(&scene.game);
    const VisBoundingBox_cl b({-50, -50, 0}, {50, 50, 100});
    for (auto _ : state) {
        VisBaseEntity_cl* e = scene.game.CreateEntity("VisBaseEntity_cl", {25000, 25000, 0});
        e->SetCustomTraceBBox(&b);
        benchmark::DoNotOptimize(toolkit.TraceLine({25000, 24000, 50}, {25000, 26000, 50}));
        scene.game.RemoveEntity(e);
    }
}

void BM_CreateRemoveEntity(benchmark::State& state) {
    Scene& scene = SharedScene();
    for (auto _ : state) {
        VisBaseEntity_cl* e = scene.game.CreateEntity("VisBaseEntity_cl", {25000, 25000, 0});
        benchmark::DoNotOptimize(e);
        scene.game.RemoveEntity(e);
    }
}

} // namespace

BENCHMARK(BM_TraceLine_10000Boxes_Indexed);
BENCHMARK(BM_TraceLine_10000Boxes_NoIndex);
BENCHMARK(BM_TraceLine_10000Boxes_Vertical_Indexed);
BENCHMARK(BM_CreateRemoveEntity);
BENCHMARK(BM_CreateTraceRemoveEntity);
