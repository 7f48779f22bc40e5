// Models and animation: loading 100 models, CPU skinning of 100 walking figures per
// frame, and drawing 1,000 entities (culling and bookkeeping headless; in a real GL
// context through SDL's offscreen driver when one can be made).

#include "bench/smoke.h"
#include "platform/engine/vanim.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vforward.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vthreads.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// An in-memory file source feeds the stock models to the engine, so loading, skinning and drawing
// are timed without disk access. Each benchmark first creates a guard that installs the shared
// source in Vision::File, and the guard's destructor takes it out again on every return path.
// Loading purges its models between rounds, skinning advances 100 animation configs that it holds
// references to, and drawing places the same 1,000 boxes in a local game or in the application's
// global one.
class MemoryStreams : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    void Put(const std::string& name, std::vector<uint8_t> data) {
        // The key is normalised here but the device prefix is not stripped, while both look-ups
        // strip it. Files must therefore be stored under names without a device.
        files[VisFile_cl::MakeKey(name.c_str())] = std::move(data);
    }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        auto it = files.find(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str()));
        // A missing file returns false and leaves the caller's buffer as it was.
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    bool Exists(const char* name) override {
        return files.count(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str())) != 0;
    }
};

MemoryStreams& Streams() {
    // Built on first use and kept until the process ends, so the pointer given to Vision::File
    // stays valid however many guards come and go.
    static MemoryStreams s = [] {
        MemoryStreams m;
        m.Put(VisStockMedia::kBoxModel, VisStockMedia::MakeBoxModel());
        m.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
        m.Put(VisStockMedia::kBoxTexture, VisStockMedia::MakeBoxTexture());
        const std::vector<uint8_t> fig = VisStockMedia::MakeFigureModel();
        // One set of bytes is stored under 100 names, from figure0 to figure99, so that each load
        // asks for a different resource.
        for (int i = 0; i < 100; ++i) m.Put("Models/Many/figure" + std::to_string(i) + ".MODEL", fig);
        return m;
    }();
    return s;
}

// The memory files are read for one benchmark only: the benchmarks after it read the disk.
struct ReadFromStreams {
    ReadFromStreams() { Vision::File.SetStreamManager(&Streams()); }
    ~ReadFromStreams() { Vision::File.SetStreamManager(nullptr); }
    // A copy would remove the stream manager when it died, while the first guard still needed it.
    ReadFromStreams(const ReadFromStreams&) = delete;
    ReadFromStreams& operator=(const ReadFromStreams&) = delete;
};

void BM_Load100Models(benchmark::State& state) {
    ReadFromStreams streams;
    std::vector<std::string> names;
    // The names are built ahead to keep string work out of the timing.
    for (int i = 0; i < 100; ++i) names.push_back("Models/Many/figure" + std::to_string(i) + ".MODEL");
    for (auto _ : state) {
        for (const std::string& n : names) benchmark::DoNotOptimize(Vision::Models.LoadModel(n.c_str()));
        state.PauseTiming();
        // Without the purge, later rounds would find the models already loaded and time only a
        // look-up. It runs with the clock paused.
        Vision::Models.PurgeUnusedResources(true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Load100Models)->Unit(benchmark::kMillisecond);

void BM_Skin100FiguresPerFrame(benchmark::State& state) {
    ReadFromStreams streams;
    VisModel_cl* fig = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    std::vector<VisAnimConfig_cl*> configs;
    for (int i = 0; i < 100; ++i) {
        VisAnimConfig_cl* c = VisAnimConfig_cl::CreateSkeletalConfig(fig);
        // This reference keeps the config alive through the loop and is paired with the Release at
        // the end.
        c->AddRef();
        auto* ctl = VisSkeletalAnimControl_cl::Create(fig->GetSkeleton(), fig->GetSequence("walk"),
                                                      VANIMCTRL_LOOP, 1.0f, true);
        // Start times are spread in steps of 0.01 s, so figure 99 begins 0.99 s into the walk and
        // the figures are not all in the same pose.
        ctl->SetCurrentSequenceTime(float(i) * 0.01f);
        c->SetSkeletalAnimInput(ctl);
        configs.push_back(c);
    }
    for (auto _ : state) {
        for (VisAnimConfig_cl* c : configs) {
            c->Update(1.0f / 60.0f);
            benchmark::DoNotOptimize(c->GetSkinnedPositions().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["vertices/figure"] = double(fig->GetNumOfVertices());
    for (VisAnimConfig_cl* c : configs) c->Release();
}
BENCHMARK(BM_Skin100FiguresPerFrame)->Unit(benchmark::kMicrosecond);

// The same spread over the worker threads.
void BM_Skin100FiguresPerFrameThreaded(benchmark::State& state) {
    ReadFromStreams streams;
    VisModel_cl* fig = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    std::vector<VisAnimConfig_cl*> configs;
    for (int i = 0; i < 100; ++i) {
        VisAnimConfig_cl* c = VisAnimConfig_cl::CreateSkeletalConfig(fig);
        c->AddRef();
        // No start time is set here, unlike in the single-threaded run.
        c->SetSkeletalAnimInput(VisSkeletalAnimControl_cl::Create(
            fig->GetSkeleton(), fig->GetSequence("walk"), VANIMCTRL_LOOP, 1.0f, true));
        configs.push_back(c);
    }
    VThreadManager threads;
    threads.Init(-1);
    for (auto _ : state)
        VisAnimConfig_cl::UpdateMany(configs.data(), int(configs.size()), 1.0f / 60.0f, &threads);
    state.SetItemsProcessed(state.iterations() * 100);
    // Read before DeInit, while the workers still exist.
    state.counters["workers"] = threads.GetThreadCount();
    threads.DeInit();
    for (VisAnimConfig_cl* c : configs) c->Release();
}
// Real time is used because the work runs on other threads, which the main thread's CPU time
// leaves out.
BENCHMARK(BM_Skin100FiguresPerFrameThreaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1,000 boxes on a 40 x 25 grid in front of the camera.
void Place1000(VisGame_cl& game) {
    // Integer division picks the row and the remainder the place in it: i = 999 gives row 24 and
    // place 39, so x = 600 + 24 * 150 = 4200 and y = (39 - 20) * 150 = 2850.
    for (int i = 0; i < 1000; ++i)
        game.CreateEntity("VisBaseEntity_cl",
                          VisVector_cl(600.0f + float(i / 40) * 150.0f, float(i % 40 - 20) * 150.0f, -200),
                          VisStockMedia::kBoxModel);
}

void BM_Draw1000EntitiesHeadless(benchmark::State& state) {
    ReadFromStreams streams;
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisGame_cl game;
    Place1000(game);
    VisContextCamera_cl cam;
    VisRenderContext_cl ctx(&cam, 90, 0, 1280, 720, 5, 32000);
    VisForwardRenderLoop_cl loop(&game);
    for (auto _ : state) {
        // Counting starts afresh each iteration, so the draw calls read after the loop belong to
        // the last frame alone.
        Vision::Renderer.BeginFrameCounters();
        loop.OnDoRenderLoop(ctx);
    }
    state.counters["drawn"] = loop.GetDrawnEntityCount();
    state.counters["draws/frame"] = Vision::Renderer.GetDrawCallCount();
    // Items are the entities placed, including those culled; the "drawn" counter tells how many
    // were left.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Draw1000EntitiesHeadless)->Unit(benchmark::kMicrosecond);

void BM_Draw1000EntitiesGL(benchmark::State& state) {
    ReadFromStreams streams;
    // The environment has to be set before InitEngine, because SDL picks its video driver when
    // video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("Q4_HEADLESS");
    VisionApp_cl app;
    VisAppConfig cfg;
    // Vsync would hold the frame rate to the display's, and a sleep would add idle time to each
    // frame.
    cfg.video.width = 1280, cfg.video.height = 720, cfg.video.vsync = false;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    // Start-up can also succeed in headless mode, which would time frames without any GL drawing,
    // so that case is skipped too.
    if (!app.InitEngine(cfg) || VVideo::IsHeadless()) {
        app.DeInitEngine();
        state.SkipWithError("no GL context");
        return;
    }
    Place1000(Vision::Game);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    VisForwardRenderLoop_cl loop;
    loop.Install(main);
    for (auto _ : state) app.RunFrame();
    state.counters["drawn"] = loop.GetDrawnEntityCount();
    // Frames per second of wall-clock time (the benchmark runs on real time).
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The renderer's own figures of the last whole frame: draw calls and GPU time.
    app.RunFrame();
    // GPU timings arrive later than the commands they measure, so they are collected before being
    // read below.
    Vision::Renderer.FlushGPUTimers();
    state.counters["draws/frame"] = Vision::Renderer.GetLastFrameDrawCallCount();
    state.counters["gpu_ms/frame"] = Vision::Renderer.GetGPUTimeMs("Frame");
    // The context must let go of the loop, a local object, before the engine shuts down and the
    // loop is destroyed.
    loop.Uninstall(main);
    app.DeInitEngine();
}
// Wall-clock time: a frame waits for the GPU, which CPU time does not see.
BENCHMARK(BM_Draw1000EntitiesGL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(30))
    ->UseRealTime();

} // namespace
