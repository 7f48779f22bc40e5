// What scripts ask of their handles every step: the validity test of a handle (one look-up
// in the scene's actor map) among 10,000 actors, and the neighbour search of a game object
// in a town of 2,000 objects.

#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

float BmHandlesRandom(float lo, float hi) {
    return lo + (hi - lo) * float(os::rand()) / float(os::RAND_MAX_MS);
}

struct BmHandlesScene {
    BmHandlesScene() { SetScene(&scene); }
    ~BmHandlesScene() { SetScene(nullptr); }
    EScene scene;
};

void BM_HandleValidity(benchmark::State& state) {
    BmHandlesScene world;
    std::vector<EActorRef> handles;
    handles.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        Actor* a = world.scene.AddActor(new Actor(kActorTrigger), false);
        handles.emplace_back(a);
    }
    size_t next = 0;
    int valid = 0;
    for (auto _ : state) {
        valid += handles[next].IsValid() ? 1 : 0;
        next = (next * 7919 + 1) % handles.size();
    }
    benchmark::DoNotOptimize(valid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleValidity);

void BM_GetObjectsNear(benchmark::State& state) {
    BmHandlesScene world;
    os::srand(321);
    // Spread over 20,000 x 20,000 units, as the objects of a town map are.
    std::vector<EGenericObject*> objects;
    const uint32_t kinds[] = {kActorObject, kActorHouse, kActorObject, kActorObject};
    for (int i = 0; i < 2000; ++i) {
        auto* o = new EGenericObject(kinds[i % 4]);
        world.scene.AddActor(o, false);
        const float x = BmHandlesRandom(-10000, 10000), y = BmHandlesRandom(-10000, 10000);
        const float size =
            o->GetType() == kActorHouse ? BmHandlesRandom(400, 1200) : BmHandlesRandom(40, 200);
        o->ResetBoundingBox();
        o->ExtendBoundingBox(VisVector_cl(x, y, 0), VisVector_cl(x + size, y + size, 300));
        o->mPosition = o->mBoundsCentre = VisVector_cl(x + size / 2, y + size / 2, 0, 1);
        world.scene.GetGrid().AddActor(o);
        objects.push_back(o);
    }
    size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        GameObject handle(objects[next]);
        GameObjectList near = handle.GetObjectsNear(1000.0f, 0xFFFFFFFFu);
        found += near.GetCount();
        next = (next + 1) % objects.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_GetObjectsNear);

} // namespace
