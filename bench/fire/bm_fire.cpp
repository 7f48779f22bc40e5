// One simulation step of the fire objects: 10,000 free fire objects on a 200-unit grid
// (outer radius 300), 2,000 of them burning and all listed, updated a fifth at a time
// (the default of five fire steps), spreading heat through the scene grid included.

#include "Game/effects/EFireObject.h"
#include "Game/effects/ParticleManager.h"
#include "Game/effects/material.h"
#include "Game/scene/scene.h"
#include "app/Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_FireSteps(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    if (!scene->FindMaterial("Standard")) {
        auto* standard = new EMaterial("Standard");
        standard->mCombustion = 10000.0f, standard->mMaxTemp = 200.0f, standard->mChargeTime = 50.0f;
        standard->mCooling = 10.0f;
        // A long burn time keeps the burning ones burning through the run.
        standard->mBurnTime = 1e9f;
        scene->InsertMaterial(standard);
    }
    int burning = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            auto* fire =
                new EFireObject(VisVector_cl(1000.0f + 200.0f * float(x), 1000.0f + 200.0f * float(y), 0),
                                50.0f, 300.0f, "Standard");
            scene->AddActor(fire, false);
            fire->EnterUpdateList();
            if ((x + y * 100) % 5 == 0) {
                fire->mBurning = true;
                fire->mHeat = 200.0f;
                ++burning;
            }
        }
    }
    {
        Game game;
        for (auto _ : state) game.UpdateFireObjects(5);
        state.counters["burning"] = burning;
        state.counters["listed"] = scene->mActiveFireObjects.GetCount();
    }
    SetScene(nullptr);
    scene.reset();
    ParticleManager::DestroyInstance();
}
BENCHMARK(BM_FireSteps)->Unit(benchmark::kMicrosecond);

} // namespace
