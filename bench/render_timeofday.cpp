// The time of day's cost per frame: the handler's answers and the renderer's sun update
// (lights, three sky layers, ambient, shadow target, corona and fog) together, headless;
// and baking a key curve into lookup tables of 24 and 4096 entries.

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/timeofday/keycurve.h"
#include "render/timeofday/timeofday.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TimeOfDayUpdate(benchmark::State& state) {
    VisionApp_cl app;
    Vision::SetApplication(&app);
    Vision::Recorder.SetEnabled(false);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(128, 96);
    VisSky_cl* sky = new VisSky_cl(4);
    sky->AddRef();
    Vision::World.SetActiveSky(sky);
    auto* tod = new VTimeOfDay();
    Vision::Renderer.SetTimeOfDayHandler(tod);
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        renderer.SunShadowsEnabled = true;
        renderer.CreateSun(1.0f, "", 3000, 1024, false, true, 6);
        float t = 0.0f;
        for (auto _ : state) {
            t += 0.0001f;
            if (t > 1.0f) t = 0.0f;
            tod->SetDayTime(t);
            renderer.UpdateSun();
            benchmark::DoNotOptimize(renderer.GetSunLight()->GetMultiplier());
        }
        renderer.RemoveSun();
        VisRenderer_SetRendererNode(0, nullptr);
    }
    Vision::Renderer.SetTimeOfDayHandler(nullptr);
    Vision::World.SetActiveSky(nullptr);
    sky->Release();
    main->SetSize(1024, 768);
    Vision::SetApplication(nullptr);
}
BENCHMARK(BM_TimeOfDayUpdate)->Unit(benchmark::kMicrosecond);

void BM_CurveBake(benchmark::State& state) {
    // Preset 0's fog-start shape: four keys with flat tangents.
    VKeyCurve c(4);
    const float keys[4][2] = {{0, 0.1406f}, {0.3f, 0.0044f}, {0.558f, 0.5f}, {1, 0.1747f}};
    for (int i = 0; i < 4; ++i) {
        VCurvePoint2D& p = c.GetPoint(i);
        p.pos = keys[i][0], p.value = keys[i][1], p.inX = -0.1f, p.outX = 0.1f;
    }
    c.UpdateBounds();
    const int size = int(state.range(0));
    for (auto _ : state) {
        c.CreateLookup(size, 1.0f);
        benchmark::DoNotOptimize(c.GetLookup()[size - 1]);
    }
    state.SetItemsProcessed(state.iterations() * size);
}
BENCHMARK(BM_CurveBake)->Arg(24)->Arg(4096)->Unit(benchmark::kMicrosecond);

} // namespace
