// The running town's frame at 1280 x 720 on the software renderer, at each picture quality
// level: the game started as the program starts it, in a window of SDL's offscreen driver
// (Mesa's software GL through EGL, no display needed), the town's free play opened through
// the free play menu and the loading page, then one frame per iteration with the camera on
// a fixed loop over the town's streets. A frame is the whole of the game's frame (the
// world's step, the interface, the 3-D picture and its passes) and waits until the
// software renderer has finished it, so the time is the picture's time, not its queueing.
//
// Level 0 is a fresh installation's (no level chosen); 1 to 5 set every one of the picture
// page's five settings to that level, as the page's sweep does.
//
// The frame's goals are for four cores: the program keeps itself to the first four of the
// cores it may use (run it under `taskset` to choose them) and, unless LP_NUM_THREADS says
// otherwise, has the software renderer draw on four threads; the output's context names
// the cores and the threads.

#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3Earning.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "app/GameApp.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtimer.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"
#include "render/postprocess/ssao.h"
#include "ui/core/UIEvent.h"

#include "bench/smoke.h"
#include "tests/support/pngwriter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCores = 4;

// Before anything starts a thread (the renderer's threads inherit the set), at the
// program's load: the first four allowed cores, the renderer's threads, both in the output.
const bool kPinned = [] {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::string cores;
    int kept = 0, total = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cpu_set_t four;
        CPU_ZERO(&four);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (!CPU_ISSET(c, &allowed)) continue;
            ++total;
            if (kept == kCores) continue;
            CPU_SET(c, &four);
            if (kept++) cores += ',';
            cores += std::to_string(c);
        }
        if (sched_setaffinity(0, sizeof four, &four) != 0) std::perror("sched_setaffinity");
    }
    ::setenv("LP_NUM_THREADS", std::to_string(kCores).c_str(), 0);
    benchmark::AddCustomContext("cores", cores + " (" + std::to_string(kept) + " of the " +
                                             std::to_string(total) + " allowed)");
    benchmark::AddCustomContext("software renderer threads", std::getenv("LP_NUM_THREADS"));
    return kept == kCores;
}();

constexpr int kWidth = 1280, kHeight = 720;
// Points of the camera's loop: each frame moves on by one.
constexpr int kPathPoints = 48;

// The point the camera looks at in frame i: once round a circle over the town's middle
// between its outer streets (centre lines at -2000, 0 and 2000 on both axes).
VisVector_cl PathPoint(int i) {
    const float angle = float(i % kPathPoints) / float(kPathPoints) * 6.2831853f;
    return VisVector_cl(1800.0f * std::cos(angle), 1800.0f * std::sin(angle), 0.0f);
}

// The window's picture as PNG (rows from the top), for a person to compare the picture
// before and after a change to the renderer.
void SaveWindow(const fs::path& file) {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4), rows(rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(rgba.data() + size_t(kHeight - 1 - y) * row, row, rows.data() + size_t(y) * row);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    testsupport::WritePng(file.string(), kWidth, kHeight, rows);
}

// What the process holds in memory now, in MiB (0 when it cannot be read).
double ResidentMiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    double kib = 0.0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atof(line + 6);
    std::fclose(status);
    return kib / 1024.0;
}

double MainThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void SetVariable(const char* name, int value) {
    if (BLVariable* v = GetVariableManager()->Find(name)) v->SetInt(value);
}

// The game of one benchmark: its own saved-data folder, the window's size and the quality
// level set before the engine reads them, the town running.
class TownFrame {
public:
    explicit TownFrame(int level) {
        folder = fs::temp_directory_path() / ("townframe_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::unsetenv("Q4_HEADLESS");
        options.savedDataFolder = folder.string();
        options.moduleName = "q4townframe";
        // The program's own way to its media: "../media" from its folder.
        options.changeDirectory = false;
        if (::chdir(os::GetExecutableFolder().c_str()) != 0) std::perror("chdir");
        options.frameSleepMs = 0;
        // The start settings are read right after this stage: the window's size and the
        // picture's levels as a saved configuration would give them.
        EngineApp::SetTraceHook([level](const char* stage) {
            if (std::string(stage) != "start settings") return;
            SetVariable("start_resolution_x", kWidth);
            SetVariable("start_resolution_y", kHeight);
            if (level == 0) return;
            for (const char* v : {"start_lightingdetail", "start_upscale", "start_shadowdetail",
                                  "start_postdetail", "start_effectdetail"})
                SetVariable(v, level);
        });
        Vision::Timer.SetFixedTimeStep(1.0f / 30.0f);
        os::srand(5);
        // The occlusion's kernel from its first draw: each level's pictures are the same
        // whether it runs alone or after the others.
        VPostProcessSSAO::SeedKernelRandom(1);
    }
    ~TownFrame() {
        app.DeInit();
        EngineApp::SetTraceHook(nullptr);
        Vision::Timer.SetFixedTimeStep(0.0f);
        fs::remove_all(folder);
    }

    // The program's start, the free play menu's town and the loading page's start; an
    // error text, or "" when the town runs in a window of the size asked for.
    std::string Start() {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk) return "the game did not start";
        if (VVideo::IsHeadless()) return "no GL window: " + VVideo::GetHeadlessReason();
        if (VVideo::GetXRes() != kWidth || VVideo::GetYRes() != kHeight)
            return "the window is " + std::to_string(VVideo::GetXRes()) + " x " +
                   std::to_string(VVideo::GetYRes());
        if (!SW3Interface::MainMenu) return "no main menu";
        CSw3MainMenu::SelectEdition2012();
        SW3Interface::MainMenu->OpenFreeplay();
        CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
        if (!menu.IsAttached()) return "the free play menu did not open";
        const auto loadStart = std::chrono::steady_clock::now();
        menu.StartNeverEnding(1);
        if (!EFreeplay::GetRunning() || !SW3Interface::LoadingPage) return "the town did not load";
        SW3Interface::LoadingPage->StartIfEnabled();
        if (!app.RunFrame() || !GetScene() || !GetSceneCamera()) return "the town does not run";
        loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
        return "";
    }

    // The noon notice of the first day's money (it comes a few frames after the start),
    // closed with its OK as a player closes it: the town is measured as it runs.
    static void CloseNoonNotice() {
        CSw3Earning& noon = CSw3Earning::Instance();
        if (UIBase* ok = noon.IsAttached() ? noon.FindById("btnClose") : nullptr) {
            UIEvent click(2, ok->AsElement());
            noon.OnEvent(&click);
        }
    }

    // Frame i of the camera's loop, finished by the renderer.
    bool Frame(int i) {
        ESceneCamera* camera = GetSceneCamera();
        if (!camera) return false;
        camera->SetOrientation(start);
        camera->LookAt(PathPoint(i));
        const bool running = app.RunFrame();
        glFinish();
        return running;
    }

    // The camera's yaw, pitch and roll as the game starts it; the loop keeps them.
    VisVector_cl start;
    // From the free play menu's start to the town's first frame.
    double loadSeconds = 0.0;
    GameApp app;

private:
    fs::path folder;
    EngineAppOptions options;
};

void BM_TownFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    // The sanitizer build's smoke run draws the lowest level only, whose smaller view the
    // other tests reach least; a start of the town under the sanitizers costs some twenty
    // seconds.
    if (BenchSmoke() && level != 1) {
        for (auto _ : state) {}
        state.SetLabel("not drawn in the smoke run");
        return;
    }
    TownFrame town(level);
    if (const std::string error = town.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {}
        return;
    }
    GetSceneCamera()->GetOrientation(town.start);
    // Once round first: shaders compiled, textures uploaded, the world's first steps taken.
    for (int i = 0; i < BenchIterations(kPathPoints); ++i)
        if (!town.Frame(i)) {
            state.SkipWithError("the program ended");
            for (auto _ : state) {}
            return;
        }
    TownFrame::CloseNoonNotice();
    // With Q4_TOWNFRAME_SHOTS naming a folder, four frames of the loop are kept there.
    if (const char* shots = std::getenv("Q4_TOWNFRAME_SHOTS"))
        for (int i = 0; i < kPathPoints; i += kPathPoints / 4) {
            town.Frame(i);
            SaveWindow(fs::path(shots) /
                       ("quality" + std::to_string(level) + "-" + std::to_string(i) + ".png"));
        }
    int frame = 0;
    double draws = 0.0, primitives = 0.0;
    const double mainStart = MainThreadMs();
    for (auto _ : state) {
        if (!town.Frame(frame++)) state.SkipWithError("the program ended");
        draws += Vision::Renderer.GetLastFrameDrawCallCount();
        primitives += Vision::Renderer.GetLastFramePrimitiveCount();
    }
    // The game's own thread's share of the CPU column (the world, the interface, the
    // renderer's vertices and binning); the rest is the renderer's threads filling pixels.
    // A frame's time near the sum of the two (rather than the larger) tells that they
    // take turns instead of overlapping.
    state.counters["main_ms"] =
        benchmark::Counter(MainThreadMs() - mainStart, benchmark::Counter::kAvgIterations);
    // The engine's own counts of the frame before, averaged over the loop.
    state.counters["draws"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    state.counters["primitives"] = benchmark::Counter(primitives, benchmark::Counter::kAvgIterations);
    // The town's load (the map, its objects, the first frame) and what the running town
    // holds once it went round its loop twice.
    state.counters["load_s"] = town.loadSeconds;
    state.counters["rss_MiB"] = ResidentMiB();
    // The shader programs the GL has linked, and what the process holds once the allocator
    // has given its free memory back (the game does so every few seconds): the rest of
    // rss_MiB is the spread between those trims.
    state.counters["programs"] = Vision::Shaders.GetCompiledProgramCount();
    malloc_trim(0);
    state.counters["rss_trimmed_MiB"] = ResidentMiB();
    malloc_trim(0);
    state.counters["rss_trimmed_MiB"] = ResidentMiB();
    state.SetLabel((level == 0 ? "default" : "level " + std::to_string(level)) +
                   (kPinned ? "" : ", on fewer than four cores"));
}
BENCHMARK(BM_TownFrame)
    ->ArgName("quality")
    ->DenseRange(0, 5)
    ->Iterations(BenchIterations(2 * kPathPoints))
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
