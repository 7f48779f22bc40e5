// The post-processing framework's own cost per post-processor and frame, headless and
// with the recorder off: each target context's loop, the bookkeeping of Execute and the
// render hook. The chain is seven effects that draw nothing and the final tone mapping
// with motion blur (masks, constants, the copy of the output). On a real GL context (SDL's
// offscreen driver) the final pass at 1280 x 720 is timed on the GPU: the plain copy is
// the fill-rate floor the colour transforms are measured against. The G-buffer effects
// are timed the same way, each alone, and the occlusion kernel's drawing on the CPU.

#include "bench/smoke.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvideo.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/postprocessingbasecomponent.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// An effect with a target context of its own that draws nothing.
class NullEffect : public VPostProcessingBaseComponent {
public:
    explicit NullEffect(float priority) { m_fPriority = priority; }
    void InitializePostProcessor() override {
        CreateTargetContext(0);
        m_bIsInitialized = true;
    }
    void DeInitializePostProcessor() override {
        RemoveTargetContext();
        m_bIsInitialized = false;
    }
};

void BM_PostChainCpu(benchmark::State& state) {
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    Vision::SetApplication(&app);
    Vision::Recorder.SetEnabled(false);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        std::vector<VPostProcessingBaseComponent*> chain;
        for (int i = 0; i < 7; ++i) {
            auto* e = new NullEffect(10000500.0f + float(i));
            renderer.AddComponent(e);
            chain.push_back(e);
        }
        auto* tm =
            new VPostProcessToneMapping(&renderer, VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0, 0.2f);
        chain.push_back(tm);
        if (tm->GetBlurFactorRegister() < 0) state.SkipWithError("the post-processing library was not found");
        for (auto _ : state)
            for (VPostProcessingBaseComponent* pp : chain) {
                VisRenderContext_cl* c = pp->GetTargetContext();
                VisRenderContext_cl::SetCurrentContext(c);
                c->Render();
            }
        VisRenderContext_cl::SetCurrentContext(nullptr);
        state.counters["postprocessors"] = double(chain.size());
        state.counters["per postprocessor"] =
            benchmark::Counter(double(state.iterations()) * double(chain.size()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        VisRenderer_SetRendererNode(0, nullptr);
    }
    main->SetSize(1024, 768);
    Vision::SetApplication(nullptr);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_PostChainCpu)->Unit(benchmark::kMicrosecond);

// The final pass alone at 1280 x 720: 0 the simple copy ("PlainCopy"), 1 tone mapping
// SCALE ("ColorScale"), 2 the same with motion blur ("ColorScaleMotionBlur", two masks and
// the copy of the output).
void BM_FinalPassGpu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("Q4_HEADLESS");
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.width = 1280, cfg.video.height = 720, cfg.video.vsync = false;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    const char* libraries[] = {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"};
    if (!app.InitEngine(cfg) || VVideo::IsHeadless() || !Vision::Renderer.HasGPUTimers()) {
        app.DeInitEngine();
        Vision::File.SetStreamManager(nullptr);
        state.SkipWithError("no GL context");
        return;
    }
    // Libraries read headless by an earlier benchmark hold no programs.
    for (const char* l : libraries) Vision::Shaders.UnloadShaderLibrary(l);
    Vision::Shaders.ResetProgramCache();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    double gpuMs = 0;
    int timed = 0;
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        const int kind = int(state.range(0));
        if (kind == 0)
            new VSimpleCopyPostprocess(&renderer);
        else
            new VPostProcessToneMapping(&renderer, VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0,
                                        kind == 2 ? 0.2f : 0.0f);
        auto frame = [&] {
            VisRenderer_BeginFrame(1280, 720);
            Vision::Renderer.BeginGPUTimer("FinalPass");
            VisRenderContext_cl::SetCurrentContext(main);
            VisRenderer_BeginContext(*main);
            main->Render();
            VisRenderContext_cl::SetCurrentContext(nullptr);
            Vision::Renderer.EndGPUTimer();
            Vision::Renderer.FlushGPUTimers();
            return Vision::Renderer.GetGPUTimeMs("FinalPass");
        };
        frame(); // the first frame also links the programs
        for (auto _ : state) {
            const float ms = frame();
            if (ms >= 0) gpuMs += ms, ++timed;
        }
        VisRenderer_SetRendererNode(0, nullptr);
    }
    state.counters["gpu_ms"] = timed ? gpuMs / timed : -1.0;
    for (const char* l : libraries) Vision::Shaders.UnloadShaderLibrary(l);
    Vision::Shaders.ResetProgramCache();
    app.DeInitEngine();
    Vision::File.SetStreamManager(nullptr);
}
// Wall-clock time: a frame waits for the GPU, which CPU time does not see.
BENCHMARK(BM_FinalPassGpu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(20))
    ->UseRealTime();

// One G-buffer effect's context alone at 1280 x 720 on the GPU: 0 depth of field at
// quarter size (copy, blur and overlay), 1 depth of field at full size, 2 depth fog,
// 3 ambient occlusion (16 samples, two half-size blur passes), 4 anti-aliasing, 5 glow
// (half size, two blur passes).
void BM_EffectGpu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("Q4_HEADLESS");
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.width = 1280, cfg.video.height = 720, cfg.video.vsync = false;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    const char* library = "\\shaders\\DeferredShadingEffects";
    const char* postLibrary = "\\shaders\\PostProcess";
    if (!app.InitEngine(cfg) || VVideo::IsHeadless() || !Vision::Renderer.HasGPUTimers()) {
        app.DeInitEngine();
        Vision::File.SetStreamManager(nullptr);
        state.SkipWithError("no GL context");
        return;
    }
    Vision::Shaders.UnloadShaderLibrary(library);
    Vision::Shaders.UnloadShaderLibrary(postLibrary);
    Vision::Shaders.ResetProgramCache();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    double gpuMs = 0;
    int timed = 0;
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        const int kind = int(state.range(0));
        VPostProcessingBaseComponent* effect = nullptr;
        if (kind < 2) {
            auto* dof = new VPostProcessDepthOfField(&renderer, kind == 0);
            dof->SetDepthOfFieldParameters(0.0f, 5000.0f, 3.0f);
            effect = dof;
        } else if (kind == 2) {
            auto* fog = new VDeferredShadingDepthFog(&renderer);
            Vision::World.SetLinearDepthFog(1000.0f, 20000.0f, VColorRef(180, 190, 200, 255));
            fog->SetActive(true);
            effect = fog;
        } else if (kind == 3) {
            effect = new VPostProcessSSAO(&renderer, 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
        } else if (kind == 4) {
            effect = new VDeferredShadingAntiAlias(&renderer, 0.25f);
        } else {
            auto* glow = new VPostProcessGlow(&renderer, VPostProcessGlow::DOWNSCALE_2X);
            glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
            effect = glow;
        }
        VisRenderContext_cl* c = effect->GetTargetContext();
        auto frame = [&] {
            VisRenderer_BeginFrame(1280, 720);
            Vision::Renderer.BeginGPUTimer("Effect");
            VisRenderContext_cl::SetCurrentContext(c);
            VisRenderer_BeginContext(*c);
            c->Render();
            VisRenderContext_cl::SetCurrentContext(nullptr);
            Vision::Renderer.EndGPUTimer();
            Vision::Renderer.FlushGPUTimers();
            return Vision::Renderer.GetGPUTimeMs("Effect");
        };
        frame(); // the first frame also links the programs
        for (auto _ : state) {
            const float ms = frame();
            if (ms >= 0) gpuMs += ms, ++timed;
        }
        Vision::World.SetEnableLinearDepthFog(false);
        VisRenderer_SetRendererNode(0, nullptr);
    }
    state.counters["gpu_ms"] = timed ? gpuMs / timed : -1.0;
    Vision::Shaders.UnloadShaderLibrary(library);
    Vision::Shaders.UnloadShaderLibrary(postLibrary);
    Vision::Shaders.ResetProgramCache();
    app.DeInitEngine();
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_EffectGpu)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(20))
    ->UseRealTime();

// Drawing the occlusion's 64 kernel points for a new range (the hemisphere form).
void BM_SsaoKernel(benchmark::State& state) {
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    Vision::SetApplication(&app);
    Vision::Recorder.SetEnabled(false);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(64, 48);
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        auto* ssao = new VPostProcessSSAO(&renderer, 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
        float range = 32.0f;
        for (auto _ : state) {
            ssao->SetRange(range);
            benchmark::DoNotOptimize(ssao->GetKernelPoint(63));
            range = range == 32.0f ? 64.0f : 32.0f;
        }
        VisRenderer_SetRendererNode(0, nullptr);
    }
    Vision::SetApplication(nullptr);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_SsaoKernel)->Unit(benchmark::kMicrosecond);

} // namespace
