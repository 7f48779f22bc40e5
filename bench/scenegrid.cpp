// The scene grid as the world's spatial index: registering 10,000 actors, listing the
// actors in squares of several sizes, and finding the actors near an actor.

#include "Game/scene/scenegrid.h"
#include "Game/scene/actor.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kActors = 10000;
// Actors are spread over the inner 20,000 x 20,000 units of the world, as on a town map.
constexpr float kSpread = 20000.0f;

// One os::rand() draw mapped linearly, so a draw of 0 gives lo and a draw of os::RAND_MAX_MS gives
// hi. Each call advances the shared generator, so the number and order of calls after os::srand
// decide every later value.
float RandomIn(float lo, float hi) {
    return lo + (hi - lo) * float(os::rand()) / float(os::RAND_MAX_MS);
}

// Dealt out by i % 5 in MakeActors, which makes 2,000 actors of each kind among the 10,000.
const uint32_t kKinds[] = {kActorObject, kActorHouse, kActorVehicle, kActorPerson, kActorPath};

// Seeds the generator itself, so each call builds the same actors: three draws per actor, for x, y
// and size.
std::vector<std::unique_ptr<Actor>> MakeActors() {
    os::srand(1234);
    std::vector<std::unique_ptr<Actor>> actors;
    actors.reserve(kActors);
    for (int i = 0; i < kActors; ++i) {
        auto a = std::make_unique<Actor>(kKinds[i % 5]);
        const float x = RandomIn(-kSpread / 2, kSpread / 2), y = RandomIn(-kSpread / 2, kSpread / 2);
        // Persons and vehicles are small; houses and paths span several cells.
        const float size =
            a->mType == kActorHouse || a->mType == kActorPath ? RandomIn(200, 1200) : RandomIn(20, 300);
        // The random point is the box's lower corner, so a box may reach past the spread: a house
        // at x = 9,900 with size 1,200 ends at 11,100.
        a->ExtendBoundingBox(VisVector_cl(x, y, 0), VisVector_cl(x + size, y + size, 500));
        actors.push_back(std::move(a));
    }
    return actors;
}

// The grid is handed raw pointers, so `actors` is declared before it: members are destroyed in
// reverse order, and the actors outlive the grid.
struct Populated {
    std::vector<std::unique_ptr<Actor>> actors = MakeActors();
    ESceneGrid grid;
    Populated() {
        for (auto& a : actors) grid.AddActor(a.get());
    }
};

// Built on the first call and shared by the benchmarks that follow, including the boxes
// BM_ReRegisterMovedActors has shifted. Building it reseeds the generator, so callers that need
// their own sequence call os::srand after World().
Populated& World() {
    static Populated world;
    return world;
}

void BM_RegisterActors(benchmark::State& state) {
    auto actors = MakeActors();
    ESceneGrid grid;
    for (auto _ : state) {
        for (auto& a : actors) grid.AddActor(a.get());
        // Taking the actors out again is left out of the time, so that each timed round registers
        // actors that are not in the grid.
        state.PauseTiming();
        for (auto& a : actors) grid.RemoveActor(a.get(), true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_RegisterActors)->Unit(benchmark::kMillisecond);

void BM_ReRegisterMovedActors(benchmark::State& state) {
    Populated& w = World();
    int i = 0;
    for (auto _ : state) {
        Actor* a = w.actors[size_t(i++ % kActors)].get();
        // A small move that crosses a cell border every other call.
        const VisVector_cl step((i & 1) ? 130.0f : -130.0f, 0, 0);
        // Both corners take the same step, so the box keeps its size. The grid is told afterwards,
        // and RemoveActor's answer decides whether the actor is added again.
        a->mBoxMin += step;
        a->mBoxMax += step;
        if (w.grid.RemoveActor(a, false)) w.grid.AddActor(a);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReRegisterMovedActors);

void BM_FindActorsInSquare(benchmark::State& state) {
    Populated& w = World();
    const float r = float(state.range(0));
    os::srand(99);
    long found = 0;
    for (auto _ : state) {
        const float x = RandomIn(-kSpread / 2, kSpread / 2), y = RandomIn(-kSpread / 2, kSpread / 2);
        w.grid.FindActorsInSquare(x, y, 0, r, kActorPerson | kActorVehicle | kActorHouse);
        found += w.grid.GetResultCount();
        benchmark::DoNotOptimize(w.grid.GetResults());
    }
    state.counters["found/query"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindActorsInSquare)->Arg(100)->Arg(500)->Arg(2000)->Arg(5000);

void BM_FindActorsNearActor(benchmark::State& state) {
    Populated& w = World();
    const float margin = float(state.range(0));
    long found = 0;
    int i = 0;
    for (auto _ : state) {
        Actor* a = w.actors[size_t((i++ * 7919) % kActors)].get();
        // A mask with every bit set leaves no kind of actor out.
        w.grid.FindActorsNearActor(a, margin, 0xFFFFFFFFu);
        found += w.grid.GetResultCount();
        benchmark::DoNotOptimize(w.grid.GetResults());
    }
    state.counters["found/query"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindActorsNearActor)->Arg(0)->Arg(500)->Arg(2000);

void BM_FindFirstActorInSquare(benchmark::State& state) {
    Populated& w = World();
    os::srand(7);
    int hits = 0;
    for (auto _ : state) {
        const float x = RandomIn(-kSpread / 2, kSpread / 2), y = RandomIn(-kSpread / 2, kSpread / 2);
        hits += w.grid.FindFirstActorInSquare(x, y, 0, 500, kActorVehicle) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindFirstActorInSquare);

} // namespace
