// Object lights: the per-frame step of every light followed by the quad batcher's rebuild
// (a fifth of the lights shine, the rest are switched off by type), and the rebuild
// alone for many visible lights of one lightmap.

#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/world/lightsource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A scene installed for the benchmark, at night, with the batcher drawing.
class BenchScene {
public:
    BenchScene() : mScene(std::make_unique<EScene>()) {
        SetScene(mScene.get());
        mScene->SetTimeOfDay(22, 0, 0);
        mScene->mQuadBatcher->SetEnabled(true);
    }
    ~BenchScene() {
        SetScene(nullptr);
        mScene.reset();
    }
    EScene& operator*() { return *mScene; }

private:
    std::unique_ptr<EScene> mScene;
};

// Lights spread over a square of the map: a lightmap quad and a corona each; every fifth
// one a standard light that shines, the others brake lights whose switch is off.
struct LightField {
    ELightDefinition lamp, brake;
    std::vector<std::unique_ptr<ELightSource>> lights;

    explicit LightField(int count) {
        lamp.mFlashFrequency = 0.7f;
        brake.mLightType = ELightDefinition::kBrakeLight;
        for (int i = 0; i < count; ++i) {
            lights.push_back(std::make_unique<ELightSource>(nullptr, i % 5 == 0 ? &lamp : &brake));
            lights.back()->SetPosition(VisVector_cl(float(i % 100) * 300.0f, float(i / 100) * 300.0f, 0.0f));
            lights.back()->mCoronaVisibility = 1.0f;
        }
    }
};

void BM_LightUpdate(benchmark::State& state) {
    BenchScene scene;
    LightField field(int(state.range(0)));
    for (auto _ : state) {
        for (auto& light : field.lights) light->Update();
        (*scene).mQuadBatcher->Rebuild();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LightUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BatcherRebuild(benchmark::State& state) {
    BenchScene scene;
    LightField field(0);
    field.brake = field.lamp; // every light shines
    for (int i = 0; i < state.range(0); ++i) {
        field.lights.push_back(std::make_unique<ELightSource>(nullptr, &field.lamp));
        field.lights.back()->SetPosition(
            VisVector_cl(float(i % 100) * 300.0f, float(i / 100) * 300.0f, 0.0f));
        field.lights.back()->Update();
    }
    for (auto _ : state) (*scene).mQuadBatcher->Rebuild();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatcherRebuild)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
