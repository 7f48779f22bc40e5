// The deferred light pass's CPU cost per frame, headless with the recorder off: for 10,
// 100 and 1,000 engine point lights spread before the camera (about half of them in
// view), the visibility test, the inside test, the technique choice and the filling of
// every register and texture stage, and the mesh calls that would draw them.

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vvisibility.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/renderpipelinemodule.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_DeferredLightsCpu(benchmark::State& state) {
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    Vision::SetApplication(&app);
    VRenderPipelineModule module;
    Vision::Recorder.SetEnabled(false);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    main->SetClipPlanes(5, 10000);
    Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    const int count = int(state.range(0));
    std::vector<VisLightSource_cl*> lights;
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        auto* pass = new VDeferredShadingLights(&renderer, VDeferredShadingLights::PCF16, false, 2.0f, 2.0f);
        if (!pass->GetTechnique(0)) state.SkipWithError("the light library was not found");
        // A grid ahead of the camera and as much again behind it; every tenth a spot light.
        for (int i = 0; i < count; ++i) {
            const float side = float(i % 20) * 150.0f - 1500.0f, depth = float(i / 20) * 120.0f + 200.0f;
            const bool behind = i % 2 == 1;
            const int type = i % 10 == 0 ? VIS_LIGHT_SPOTLIGHT : VIS_LIGHT_POINT;
            VisLightSource_cl* l =
                VisLightSource_cl::Create(VisVector_cl(behind ? -depth : depth, side, 50), type, 300);
            l->SetColor(VColorRef(255, 200, 150, 255));
            if (type == VIS_LIGHT_SPOTLIGHT) l->SetDirection(VisVector_cl(0, 0, -1));
            lights.push_back(l);
        }
        VisRenderContext_cl* c = pass->GetTargetContext();
        renderer.GetGBufferContext()->GetVisibilityCollector()->PerformVisibilityDetermination();
        VisRenderContext_cl::SetCurrentContext(c);
        for (auto _ : state) pass->Execute();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        state.counters["lights drawn"] = double(pass->GetDrawnLightCount());
        state.counters["per light"] =
            benchmark::Counter(double(state.iterations()) * double(count),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        for (VisLightSource_cl* l : lights) l->Remove();
        VisRenderer_SetRendererNode(0, nullptr);
    }
    main->SetSize(1024, 768);
    main->SetClipPlanes(5, 32000);
    Vision::SetApplication(nullptr);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_DeferredLightsCpu)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
