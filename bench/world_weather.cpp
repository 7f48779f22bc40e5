// The weather and water of a map: the four precipitation layers at full intensity (2,420
// particles written per frame, one floor query each), liquid surfaces built from outlines
// of 100, 1,000 (the largest filled one) and 5,000 points (border ring only), and a
// 10,000-unit river filed into the scene grid.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/world/liquid.h"
#include "Game/world/terrain.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A scene for the grid queries, made once and kept to the end (its teardown would race
// the engine's own at exit). It streams no floor tiles: a streaming thread still running
// when the process ends brings down the leak check's scan of the threads.
EScene& Scene() {
    static EScene* scene = [] {
        const bool threaded = e_terrainthread.GetBool();
        e_terrainthread.SetBool(false);
        auto* s = new EScene();
        e_terrainthread.SetBool(threaded);
        SetScene(s);
        return s;
    }();
    return *scene;
}

void BM_WeatherLayersUpdate(benchmark::State& state) {
    EScene& scene = Scene();
    weather::SetFrameTimeSource([] { return 1.0f / 60.0f; });
    Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 1500));
    EWeatherPrecipitation* layers[] = {scene.mRain.get(), scene.mHail.get(), scene.mMeteor.get(),
                                       scene.mSnow.get()};
    for (EWeatherPrecipitation* layer : layers) layer->SetIntensity(1.0f);
    for (auto _ : state)
        for (EWeatherPrecipitation* layer : layers) layer->Update();
    for (EWeatherPrecipitation* layer : layers) layer->SetIntensity(0.0f);
    weather::SetFrameTimeSource(nullptr);
    state.SetItemsProcessed(state.iterations() * 2420);
}
BENCHMARK(BM_WeatherLayersUpdate)->Unit(benchmark::kMicrosecond);

// A wavy closed outline of n points around a 6000-unit circle.
void BM_LiquidBuild(benchmark::State& state) {
    Scene();
    const int n = int(state.range(0));
    ELiquid liquid;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        const float r = 6000.0f + 300.0f * std::sin(a * 7.0f);
        liquid.mPoints.AddPoint(r * std::cos(a), r * std::sin(a), 0.0f, false);
    }
    for (auto _ : state) liquid.Rebuild();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LiquidBuild)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SceneGridLiquidRegister(benchmark::State& state) {
    EScene& scene = Scene();
    ELiquid river;
    river.SetKind(1);
    river.SetActivated(false);
    for (int i = 0; i <= 20; ++i)
        river.mPoints.AddPoint(-5000.0f + 500.0f * float(i), 300.0f * std::sin(float(i)), 0, false);
    river.SetActivated(true); // built once: the box and the grid entry exist
    for (auto _ : state) {
        scene.GetGrid().RemoveActor(&river, true);
        scene.GetGrid().AddActor(&river);
    }
}
BENCHMARK(BM_SceneGridLiquidRegister)->Unit(benchmark::kMicrosecond);

} // namespace
