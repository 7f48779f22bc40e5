// The deferred light pass's CPU cost per frame, headless with the recorder off: for 10,
// 100 and 1,000 engine point lights spread before the camera (about half of them in
// view), the visibility test, the inside test, the technique choice and the filling of
// every register and texture stage, and the mesh calls that would draw them. On a real GL
// context (SDL's offscreen driver) at 1280 x 720 the GPU time of the light pass and of each
// of the sun's two 2048 x 2048 shadow cascades, for a ground with 100 boxes, the sun and 0,
// 32, 128 or 512 point lights over the same ground (radius 350 up to 32, then shrinking
// with the rows so that a light's reach falls as their number grows). The same scene's whole frame at the
// quality levels 1, 3 and 5.

#include "bench/smoke.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vvideo.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"
#include "render/renderquality.h"
#include "render/shadows/depthshadowmapgenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Sets the engine up without InitEngine, so no video is opened here, then builds the renderer, the
// light pass and the lights before timing starts. Only pass->Execute() is inside the timed loop.
// The inner block destroys the renderer before the shared engine settings are put back.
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
        // There is no return here on purpose: after SkipWithError the timed loop runs no
        // iterations, but the code below still has to remove the lights and unhook the renderer
        // and the local objects.
        if (!pass->GetTechnique(0)) state.SkipWithError("the light library was not found");
        // A grid ahead of the camera and as much again behind it; every tenth a spot light.
        for (int i = 0; i < count; ++i) {
            // Twenty lights to a row, 150 apart from -1500 to 1350, and rows 120 apart from 200
            // on. Light 25 is column 5 of row 1: side -750, depth 320, and being odd it goes
            // behind, to x = -320. With 1,000 lights the last row is at 6080, still inside the far
            // plane of 10000.
            const float side = float(i % 20) * 150.0f - 1500.0f, depth = float(i / 20) * 120.0f + 200.0f;
            const bool behind = i % 2 == 1;
            // Multiples of ten are even, so the spot lights all stand ahead of the camera and none
            // behind. With 1,000 lights that makes 100 spots among the 500 lights ahead.
            const int type = i % 10 == 0 ? VIS_LIGHT_SPOTLIGHT : VIS_LIGHT_POINT;
            VisLightSource_cl* l =
                VisLightSource_cl::Create(VisVector_cl(behind ? -depth : depth, side, 50), type, 300);
            l->SetColor(VColorRef(255, 200, 150, 255));
            if (type == VIS_LIGHT_SPOTLIGHT) l->SetDirection(VisVector_cl(0, 0, -1));
            lights.push_back(l);
        }
        VisRenderContext_cl* c = pass->GetTargetContext();
        // Done once before the loop, so the cost of finding the G-buffer's visible entities stays
        // out of the figure.
        renderer.GetGBufferContext()->GetVisibilityCollector()->PerformVisibilityDetermination();
        // Execute is called directly and not through the context's Render, so the pass's target
        // context is made current by hand and cleared after the loop.
        VisRenderContext_cl::SetCurrentContext(c);
        for (auto _ : state) pass->Execute();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        state.counters["lights drawn"] = double(pass->GetDrawnLightCount());
        // A rate divides the count by the time, and the inversion turns it into seconds per light.
        // With 1,000 lights and 2 ms per iteration it shows 2 microseconds. The divisor is the
        // number of lights created, not the number drawn.
        state.counters["per light"] =
            benchmark::Counter(double(state.iterations()) * double(count),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Lights come from Create and go through Remove, not delete, while the renderer and its
        // pass still exist.
        for (VisLightSource_cl* l : lights) l->Remove();
        VisRenderer_SetRendererNode(0, nullptr);
    }
    // The main context is shared by the whole process, so its size and clip planes are set again
    // for the benchmarks that follow. The application and stream manager pointers refer to locals
    // of this function and must be cleared before it returns.
    main->SetSize(1024, 768);
    main->SetClipPlanes(5, 32000);
    Vision::SetApplication(nullptr);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_DeferredLightsCpu)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The stock box in memory; everything else from the source media folder.
class LightsBenchStreams : public IVFileStreamManager {
public:
    // Keyed by MakeKey of the file name; entries have to be stored under that same key or ReadFile
    // will not find them.
    std::map<std::string, std::vector<uint8_t>> files;
    VisDiskFileStreamManager_cl disk;
    // Memory comes first, so an entry in files hides a file of the same name on disk. The device
    // prefix is stripped only for the lookup key.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        const std::string key = VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str());
        if (auto it = files.find(key); it != files.end()) {
            out = it->second;
            return true;
        }
        // The caller's own name is passed on, not the key, because the key is folded to lower case
        // and would miss files on a file system that tells cases apart.
        return disk.ReadFile(name, out);
    }
    // Answers by doing a full read and dropping the data, so it agrees with ReadFile for both
    // sources, at the price of loading the file.
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

// Builds the scene on a real GL context and draws it by hand, context by context, so that the two
// shadow cascades and the light pass can each have a GPU timer. Times are summed over the frames
// whose three timers all gave a reading and reported as averages.
void BM_DeferredLightsGpu(benchmark::State& state) {
    // SDL picks its video driver when video starts, so the environment has to be set before
    // InitEngine. The change lasts for the rest of the process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("Q4_HEADLESS");
    LightsBenchStreams streams;
    streams.disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    streams.files[VisFile_cl::MakeKey(VisStockMedia::kBoxModel)] = VisStockMedia::MakeBoxModel();
    streams.files[VisFile_cl::MakeKey(VisStockMedia::kBoxTexture)] = VisStockMedia::MakeBoxTexture();
    Vision::File.SetStreamManager(&streams);
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisionApp_cl app;
    VisAppConfig cfg;
    // Without vsync a frame is not held back to the display's refresh, which would otherwise show
    // up in the wall-clock time.
    cfg.video.width = 1280, cfg.video.height = 720, cfg.video.vsync = false;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    // The timer question comes last because it needs a running engine. Leaving early undoes what
    // was done so far: the engine is shut down first, then the pointer to the local stream manager
    // is cleared.
    if (!app.InitEngine(cfg) || VVideo::IsHeadless() || !Vision::Renderer.HasGPUTimers()) {
        app.DeInitEngine();
        Vision::File.SetStreamManager(nullptr);
        state.SkipWithError("no GL context");
        return;
    }
    VRenderPipelineModule module;
    // GL programs belong to the context they were linked in, so the cache is emptied for this new
    // context and again before the engine shuts down.
    Vision::Shaders.ResetProgramCache();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    main->SetClipPlanes(5, 10000);
    // Looking down at the ground from 1500 units, tilted forwards.
    Vision::GetMainCamera()->Set(VisMath_cl::EulerToMatrix(0, 50, 0), VisVector_cl(-1200, 0, 1500));
    double ms[3] = {0, 0, 0};
    int timed = 0;
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        auto* pass = new VDeferredShadingLights(&renderer, VDeferredShadingLights::PCF16, false, 2.0f, 2.0f);
        Vision::World.SetSceneLoaded(true);
        VisBaseEntity_cl* ground =
            Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, -1), VisStockMedia::kBoxModel);
        // Flattens a stock box into the ground: 60 times as wide and long, a hundredth as high.
        ground->SetScaling(VisVector_cl(60, 60, 0.01f));
        // Ten rows of ten, 250 apart. Box 37 is row 3, column 7, so it stands at x = 3 * 250 -
        // 1000 = -250 and y = 7 * 250 - 1100 = 650.
        for (int i = 0; i < 100; ++i)
            Vision::Game.CreateEntity(
                "VisBaseEntity_cl",
                VisVector_cl(float(i / 10) * 250.0f - 1000, float(i % 10) * 250.0f - 1100, 0),
                VisStockMedia::kBoxModel);
        std::vector<VisLightSource_cl*> lights;
        VisLightSource_cl* sun = VisLightSource_cl::Create(VisVector_cl(0, 0, 0), VIS_LIGHT_DIRECTED, 1);
        sun->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
        lights.push_back(sun);
        // Rows of eight over the same ground: more lights, each reaching less of it.
        const int count = int(state.range(0)), rows = std::max(count / 8, 1);
        // Up to four rows keep the radius of 350. Then it falls as the rows grow: 128 lights make
        // 16 rows and a radius of 87.5, 512 make 64 rows and 21.875.
        const float radius = 350.0f * 4.0f / float(std::max(rows, 4));
        // The rows share 1600 units of x whatever their number: 400 apart for 32 lights, 25 apart
        // for 512. The eight lights in a row stay 300 apart, so only the spacing in x changes with
        // the count.
        for (int i = 0; i < count; ++i)
            lights.push_back(VisLightSource_cl::Create(
                VisVector_cl(float(i / 8) * 1600.0f / float(rows) - 600, float(i % 8) * 300.0f - 1050, 80),
                VIS_LIGHT_POINT, radius));
        auto* collector = new VisVisibilityCollector_cl();
        collector->SetFilterBitmask(0xFFFFFFFFu);
        const float primary[4] = {1, 0, 0, 0};
        auto* g = new DepthShadowMapGenerator(renderer.GetGBufferContext(), 2048, primary,
                                              "\\shaders\\Shadow.ShaderLib", true, true, false, collector);
        // This is the sun's direction reversed and multiplied by 100000: (-0.4, -0.4, -0.8) gives
        // (40000, 40000, 80000). Change the two together, or the shadows will not fall the way the
        // light shines.
        const float position[4] = {40000, 40000, 80000, 1};
        g->SetPositionRelative(false);
        g->SetLightPosition(position);
        g->SetDepthRange(3000);
        g->SetTarget(VisVector_cl(0, 0, 0), 3000);
        g->SetBias(6);
        sun->SetShadowMapGenerator(g);
        // One index serves the timer names, the contexts and the sums in ms, so these two arrays
        // must keep the same order, and the counters at the end rely on it too.
        const char* names[3] = {"Cascade0", "Cascade1", "Lights"};
        VisRenderContext_cl* timedContexts[3] = {g->GetShadowContext(0), g->GetShadowContext(1),
                                                 pass->GetTargetContext()};
        // Visibility is worked out before drawing, and only for contexts that have a collector.
        // The context is current just for its own Render call.
        auto render = [](VisRenderContext_cl* c) {
            if (VisVisibilityCollector_cl* v = c->GetVisibilityCollector())
                v->PerformVisibilityDetermination();
            VisRenderContext_cl::SetCurrentContext(c);
            c->Render();
            VisRenderContext_cl::SetCurrentContext(nullptr);
        };
        // The order matters: the light pass reads the sun's shadow maps and the G-buffer, so both
        // cascades and the G-buffer are drawn before it.
        auto frame = [&] {
            VisRenderer_BeginFrame(1280, 720);
            for (int i = 0; i < 2; ++i) {
                Vision::Renderer.BeginGPUTimer(names[i]);
                render(timedContexts[i]);
                Vision::Renderer.EndGPUTimer();
            }
            // Drawn outside the timers, so its GPU time is in the frame's wall-clock time but in
            // none of the three counters.
            render(renderer.GetGBufferContext());
            Vision::Renderer.BeginGPUTimer(names[2]);
            render(timedContexts[2]);
            Vision::Renderer.EndGPUTimer();
            Vision::Renderer.FlushGPUTimers();
        };
        frame(); // the first frame also links the programs
        for (auto _ : state) {
            frame();
            // A negative time means there is no reading. The frame is then left out of all three
            // sums, so the averages cover the same frames; it still counts as an iteration for the
            // wall-clock time.
            bool all = true;
            for (int i = 0; i < 3; ++i) all = all && Vision::Renderer.GetGPUTimeMs(names[i]) >= 0;
            if (!all) continue;
            for (int i = 0; i < 3; ++i) ms[i] += Vision::Renderer.GetGPUTimeMs(names[i]);
            ++timed;
        }
        state.counters["lights drawn"] = pass->GetDrawnLightCount();
        for (VisLightSource_cl* l : lights) l->Remove();
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
    }
    // -1 shows that no frame had a complete set of readings, and the test also avoids dividing by
    // zero.
    state.counters["cascade0_ms"] = timed ? ms[0] / timed : -1.0;
    state.counters["cascade1_ms"] = timed ? ms[1] / timed : -1.0;
    state.counters["lights_ms"] = timed ? ms[2] / timed : -1.0;
    Vision::Shaders.ResetProgramCache();
    main->SetSize(1024, 768);
    main->SetClipPlanes(5, 32000);
    // The engine shuts down while its stream manager is still installed; the pointer is cleared
    // afterwards because streams ends with this function.
    app.DeInitEngine();
    Vision::File.SetStreamManager(nullptr);
}
// Wall-clock time: a frame waits for the GPU, which CPU time does not see.
BENCHMARK(BM_DeferredLightsGpu)
    ->Arg(0)
    ->Arg(32)
    ->Arg(128)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(10))
    ->UseRealTime();

// A whole deferred frame at 1280 x 720 on a real GL context, the same scene (ground, 100
// boxes, the sun and 32 point lights) with the passes the start-up makes for a quality
// level (shadow and post-processing alike): the light pass with the level's shadow filter,
// the sun's shadow cascades unless the level drops them, ambient occlusion, edge smoothing
// and glow as the level keeps them, and tone mapping or the plain copy at the end. Every
// context of the frame in priority order; the frame's wall-clock time and each pass's GPU
// time.
void BM_DeferredFrameGpu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("Q4_HEADLESS");
    LightsBenchStreams streams;
    streams.disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    streams.files[VisFile_cl::MakeKey(VisStockMedia::kBoxModel)] = VisStockMedia::MakeBoxModel();
    streams.files[VisFile_cl::MakeKey(VisStockMedia::kBoxTexture)] = VisStockMedia::MakeBoxTexture();
    Vision::File.SetStreamManager(&streams);
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.width = 1280, cfg.video.height = 720, cfg.video.vsync = false;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    if (!app.InitEngine(cfg) || VVideo::IsHeadless() || !Vision::Renderer.HasGPUTimers()) {
        app.DeInitEngine();
        Vision::File.SetStreamManager(nullptr);
        state.SkipWithError("no GL context");
        return;
    }
    // Listed once because both libraries are unloaded at the start and again at the end.
    const char* libraries[] = {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"};
    // Libraries read headless by an earlier benchmark hold no programs.
    for (const char* l : libraries) Vision::Shaders.UnloadShaderLibrary(l);
    VRenderPipelineModule module;
    Vision::Shaders.ResetProgramCache();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    main->SetClipPlanes(5, 10000);
    Vision::GetMainCamera()->Set(VisMath_cl::EulerToMatrix(0, 50, 0), VisVector_cl(-1200, 0, 1500));
    const int level = int(state.range(0));
    const RenderQuality q = GetRenderQuality(level, level, 1); // edges smoothed
    // Maps a context to the counter its time goes to. Several contexts may share one counter name,
    // and ms then holds their sum.
    std::map<VisRenderContext_cl*, std::string> names;
    std::map<std::string, double> ms;
    int timed = 0;
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        auto* pass = new VDeferredShadingLights(&renderer, q.shadowFilter, false, 2.0f, 2.0f);
        // Edge smoothing and ambient occlusion are created at each level and only switched on or
        // off, whereas glow and the sun's shadow generator are not created at all when the level
        // drops them. Code below must test glow for null but can use aa and ssao directly.
        auto* aa = new VDeferredShadingAntiAlias(&renderer, 0.25f);
        aa->SetActive(q.antiAlias);
        auto* ssao =
            new VPostProcessSSAO(&renderer, 48.0f, q.occlusionSamples, 2, true, VPostProcessSSAO::ADAPTIVE);
        ssao->SetActive(q.ambientOcclusion);
        VPostProcessGlow* glow = nullptr;
        if (q.glow) {
            glow = new VPostProcessGlow(&renderer, VPostProcessGlow::DOWNSCALE_2X);
            glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
            glow->SetActive(true);
        }
        // One of the two branches sets this, so it is not null when its context is named below.
        VPostProcessingBaseComponent* last = nullptr;
        if (q.toneMapping)
            last = new VPostProcessToneMapping(&renderer, VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0.0f,
                                               0.0f);
        else
            last = new VSimpleCopyPostprocess(&renderer);
        Vision::World.SetSceneLoaded(true);
        VisBaseEntity_cl* ground =
            Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, -1), VisStockMedia::kBoxModel);
        ground->SetScaling(VisVector_cl(60, 60, 0.01f));
        for (int i = 0; i < 100; ++i)
            Vision::Game.CreateEntity(
                "VisBaseEntity_cl",
                VisVector_cl(float(i / 10) * 250.0f - 1000, float(i % 10) * 250.0f - 1100, 0),
                VisStockMedia::kBoxModel);
        std::vector<VisLightSource_cl*> lights;
        VisLightSource_cl* sun = VisLightSource_cl::Create(VisVector_cl(0, 0, 0), VIS_LIGHT_DIRECTED, 1);
        sun->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
        lights.push_back(sun);
        // Four rows, 400 apart, with radius 350: the same places and reach as the 32-light case of
        // BM_DeferredLightsGpu, which keeps the two comparable.
        for (int i = 0; i < 32; ++i)
            lights.push_back(VisLightSource_cl::Create(
                VisVector_cl(float(i / 8) * 400.0f - 600, float(i % 8) * 300.0f - 1050, 80), VIS_LIGHT_POINT,
                350));
        DepthShadowMapGenerator* g = nullptr;
        if (q.sunShadows) {
            auto* collector = new VisVisibilityCollector_cl();
            collector->SetFilterBitmask(0xFFFFFFFFu);
            const float primary[4] = {1, 0, 0, 0};
            g = new DepthShadowMapGenerator(renderer.GetGBufferContext(), 2048, primary,
                                            "\\shaders\\Shadow.ShaderLib", true, true, false, collector);
            const float position[4] = {40000, 40000, 80000, 1};
            // A range of zero or less from the quality level falls back to 3000, the value used in
            // BM_DeferredLightsGpu. Depth range and target take the same number.
            const float range = q.sunShadowRange > 0.0f ? q.sunShadowRange : 3000.0f;
            g->SetPositionRelative(false);
            g->SetLightPosition(position);
            g->SetDepthRange(range);
            g->SetTarget(VisVector_cl(0, 0, 0), range);
            g->SetBias(6);
            sun->SetShadowMapGenerator(g);
            // Both cascades carry one name, so shadow_ms is the time of the two together.
            names[g->GetShadowContext(0)] = "shadow_ms";
            names[g->GetShadowContext(1)] = "shadow_ms";
        }
        names[renderer.GetGBufferContext()] = "gbuffer_ms";
        names[pass->GetTargetContext()] = "lights_ms";
        names[aa->GetTargetContext()] = "aa_ms";
        names[ssao->GetTargetContext()] = "ssao_ms";
        if (glow) names[glow->GetTargetContext()] = "glow_ms";
        names[last->GetTargetContext()] = "final_ms";
        // Each context under its own timer; a pass of several contexts sums them.
        std::vector<std::string> timers;
        // Draws the enabled contexts in the order the engine lists them and records one timer name
        // for each. The list is rebuilt on each call, and the measuring loop depends on its order
        // to match times to contexts.
        auto frame = [&] {
            VisRenderer_BeginFrame(1280, 720);
            timers.clear();
            for (VisRenderContext_cl* c : VisRenderer_GetFrameContexts()) {
                if (!c->GetRenderingEnabled()) continue;
                if (VisVisibilityCollector_cl* v = c->GetVisibilityCollector())
                    v->PerformVisibilityDetermination();
                auto it = names.find(c);
                // The number is the position in timers before the push: the first enabled context
                // gets ctx0, the next ctx1. Contexts sharing a counter name thus still have
                // separate timers.
                const std::string timer = "ctx" + std::to_string(timers.size());
                timers.push_back(timer);
                Vision::Renderer.BeginGPUTimer(timer.c_str());
                VisRenderContext_cl::SetCurrentContext(c);
                VisRenderer_BeginContext(*c);
                c->Render();
                Vision::Renderer.EndGPUTimer();
                // Contexts not named above are filed under other_ms here, so the measuring loop
                // finds a name for each context that was drawn.
                if (it == names.end()) names[c] = "other_ms";
            }
            VisRenderContext_cl::SetCurrentContext(nullptr);
            Vision::Renderer.FlushGPUTimers();
        };
        frame(); // the first frame also links the programs
        for (auto _ : state) {
            frame();
            // Holds this frame's times apart until all timers are known to have a reading; only
            // then are they added to ms.
            std::map<std::string, double> one;
            bool all = true;
            size_t k = 0;
            for (VisRenderContext_cl* c : VisRenderer_GetFrameContexts()) {
                // Must skip the same contexts as the frame function, or k would point at another
                // context's timer. The size test keeps k inside the list.
                if (!c->GetRenderingEnabled() || k >= timers.size()) continue;
                const float t = Vision::Renderer.GetGPUTimeMs(timers[k++].c_str());
                all = all && t >= 0;
                // Adds up contexts with the same name: cascades of 1.5 and 0.5 ms make a shadow_ms
                // of 2.
                one[names[c]] += t;
            }
            if (!all) continue;
            for (auto& [name, t] : one) ms[name] += t;
            ++timed;
        }
        state.counters["lights drawn"] = pass->GetDrawnLightCount();
        for (VisLightSource_cl* l : lights) l->Remove();
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        // The engine holds a plain pointer to the renderer, which is destroyed at the end of this
        // block, so the node is cleared first.
        VisRenderer_SetRendererNode(0, nullptr);
    }
    // Only names that received a time become counters, so a level without glow reports no glow_ms.
    for (auto& [name, t] : ms) state.counters[name] = timed ? t / timed : -1.0;
    // The programs in these libraries were made for this GL context, so they are dropped before it
    // goes and a later benchmark loads them afresh.
    for (const char* l : libraries) Vision::Shaders.UnloadShaderLibrary(l);
    Vision::Shaders.ResetProgramCache();
    main->SetSize(1024, 768);
    main->SetClipPlanes(5, 32000);
    app.DeInitEngine();
    Vision::File.SetStreamManager(nullptr);
}
// Wall-clock time: a frame waits for the GPU, which CPU time does not see.
BENCHMARK(BM_DeferredFrameGpu)
    ->Arg(1)
    ->Arg(3)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(8))
    ->UseRealTime();

} // namespace
