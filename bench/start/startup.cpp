// The program's headless start to the main menu, each in a fresh process: the game started
// as the program starts it (base library, engine, interface, managers, menus), then its
// frames until the main menu is on the screen. The time runs from the start's first stage
// to that frame; "rss_MiB" is what the process then holds in memory, and the "ms:" counters
// the start's slowest stages (as the program traces them) in milliseconds. A process of its own
// per iteration, so that every start is a first one: nothing read, decoded or made by an
// earlier start is still at hand.

#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "app/GameApp.h"
#include "platform/engine/vtimer.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "re_dodeziz/variable.h"

#include "bench/smoke.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Resident memory of this process in MiB (0 when /proc cannot say).
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// A stage of the start and how long it took: from its trace line to the next one (the
// last stage to the shown main menu).
struct StageTime {
    char name[40] = {};
    double seconds = 0.0;
};

// Written through a pipe as it stands: the child and its parent are one program.
struct StartFigures {
    static constexpr int kSlowStages = 5;
    double seconds = -1.0;
    double residentMiB = 0.0;
    // The main menu after its first second (its film playing) at the start, and after
    // the town back in the menu the same second later.
    double menuRunningMiB = 0.0;
    double afterGameMiB = 0.0;
    // Percent of a core the program's own loop takes over an idle main menu and over a
    // paused town (all its threads), each measured for kIdleSeconds.
    double menuCpuPercent = -1.0;
    double pausedCpuPercent = -1.0;
    // The same menu once it rests (its film and animations held after the seconds without
    // input that "r_idle_rest" gives; here one).
    double restingCpuPercent = -1.0;
    // The slowest stages of the start, slowest first (unused ones have no name).
    StageTime slowest[kSlowStages];
};

// The stages the start traced, each with the time it began.
class StageClock {
public:
    void Begin(const char* stage) { mMarks.push_back({stage, Clock::now()}); }
    // The slowest stages once the start ended at `end`.
    void Slowest(Clock::time_point end, StageTime (&out)[StartFigures::kSlowStages]) const {
        std::vector<StageTime> all;
        for (size_t i = 0; i < mMarks.size(); ++i) {
            StageTime t;
            std::snprintf(t.name, sizeof t.name, "%s", mMarks[i].name.c_str());
            const Clock::time_point next = i + 1 < mMarks.size() ? mMarks[i + 1].at : end;
            t.seconds = std::chrono::duration<double>(next - mMarks[i].at).count();
            all.push_back(t);
        }
        std::sort(all.begin(), all.end(),
                  [](const StageTime& a, const StageTime& b) { return a.seconds > b.seconds; });
        for (size_t i = 0; i < all.size() && i < StartFigures::kSlowStages; ++i) out[i] = all[i];
    }

private:
    struct Mark {
        std::string name;
        Clock::time_point at;
    };
    std::vector<Mark> mMarks;
};

double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr double kIdleSeconds = 1.0;

// The program's loop (a frame, then the wait it asks for) for kIdleSeconds of wall clock;
// the percent of a core the process took meanwhile, -1 when the loop ended.
double LoopCpuPercent(GameApp& app) {
    const auto begin = Clock::now();
    const double cpu = ProcessCpuSeconds();
    while (Clock::now() - begin < std::chrono::duration<double>(kIdleSeconds)) {
        if (!app.RunFrame()) return -1.0;
        app.WaitForNextFrame();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    return 100.0 * (ProcessCpuSeconds() - cpu) / wall;
}

bool MainMenuShown() {
    const CSw3MainMenu* menu = SW3Interface::MainMenu;
    return menu && menu->IsAttached() && !menu->IsHidden();
}

// In the child: the start and its frames up to the shown main menu; with `playTown`, a
// town played and left for the main menu after it.
StartFigures StartToMainMenu(const fs::path& folder, bool playTown) {
    ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
    EngineAppOptions options;
    options.savedDataFolder = folder.string();
    options.moduleName = "q4startbench";
    options.changeDirectory = false;
    // Q4_START_BENCH_WINDOW=1 measures in a window (under a display), where the render
    // targets, the films and the GL's own copies of the pictures add to both figures.
    const char* window = std::getenv("Q4_START_BENCH_WINDOW");
    options.headless = !(window && *window && std::strcmp(window, "0") != 0);
    // Found beside the program, as the game finds them, from whatever folder the
    // benchmark was started in.
    if (::chdir(os::GetExecutableFolder().c_str()) != 0) std::perror("chdir");
    StartFigures figures;
    StageClock stages;
    EngineApp::SetTraceHook([&stages](const char* stage) { stages.Begin(stage); });
    const auto begin = Clock::now();
    GameApp app;
    const bool started = app.Start(StartOptions{}, options) == EngineApp::kInitOk;
    EngineApp::SetTraceHook(nullptr);
    if (!started) return figures;
    stages.Begin("first frames");
    for (int frame = 0; frame < 10; ++frame) {
        if (!app.RunFrame()) return figures;
        if (MainMenuShown()) {
            const auto shown = Clock::now();
            figures.seconds = std::chrono::duration<double>(shown - begin).count();
            figures.residentMiB = ResidentMiB();
            stages.Slowest(shown, figures.slowest);
            break;
        }
    }
    if (!playTown || figures.seconds < 0.0) return figures;
    figures.menuCpuPercent = LoopCpuPercent(app);
    // The menu as it stands once its film runs, as it is measured again after the town.
    figures.menuRunningMiB = ResidentMiB();
    if (BLVariable* rest = GetVariableManager()->Find("r_idle_rest")) {
        const int seconds = rest->GetInt();
        rest->SetInt(1);
        LoopCpuPercent(app);
        figures.restingCpuPercent = LoopCpuPercent(app);
        rest->SetInt(seconds);
    }
    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenFreeplay();
    CSw3FreeplayMenu& freeplay = CSw3FreeplayMenu::ForActiveEdition();
    freeplay.StartNeverEnding(1);
    if (!EFreeplay::GetRunning() || !SW3Interface::LoadingPage) return StartFigures{};
    SW3Interface::LoadingPage->StartIfEnabled();
    Vision::Timer.SetFixedTimeStep(1.0f / 30.0f);
    for (int frame = 0; frame < BenchPasses(300); ++frame)
        if (!app.RunFrame()) return StartFigures{};
    if (Game* game = Game::Current()) {
        game->Pause(true);
        // The pause's own page comes in first; then nothing changes.
        LoopCpuPercent(app);
        figures.pausedCpuPercent = LoopCpuPercent(app);
        game->Resume();
    }
    CSw3MainMenuInGame* ingame = SW3Interface::MainMenuInGame;
    if (!ingame) return StartFigures{};
    ingame->LeaveForMainMenu();
    for (int frame = 0; frame < 30; ++frame)
        if (!app.RunFrame()) return StartFigures{};
    if (!MainMenuShown()) return StartFigures{};
    if (LoopCpuPercent(app) < 0.0) return StartFigures{};
    figures.afterGameMiB = ResidentMiB();
    return figures;
}

// Runs the start in a child process and answers its figures (seconds < 0: it failed).
StartFigures InChild(const fs::path& folder, bool playTown) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    os::InvalidatePathCache();
    StartFigures figures;
    int pipe[2];
    if (::pipe(pipe) != 0) return figures;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const StartFigures mine = StartToMainMenu(folder, playTown);
        const ssize_t written = ::write(pipe[1], &mine, sizeof mine);
        // Leave at once: the figures are out, and the shut-down is not measured.
        std::_Exit(written == ssize_t(sizeof mine) ? 0 : 1);
    }
    ::close(pipe[1]);
    const bool read = child > 0 && ::read(pipe[0], &figures, sizeof figures) == ssize_t(sizeof figures);
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!read) figures.seconds = -1.0;
    return figures;
}

void BM_StartToMainMenu(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("q4_startbench_" + std::to_string(::getpid()));
    double resident = 0.0;
    int runs = 0;
    // Each stage's milliseconds summed over the runs where it was among the slowest.
    std::map<std::string, double> slowMs;
    for (auto _ : state) {
        const StartFigures figures = InChild(folder, false);
        if (figures.seconds < 0.0) {
            state.SkipWithError("the main menu did not come up");
            break;
        }
        state.SetIterationTime(figures.seconds);
        resident += figures.residentMiB;
        for (const StageTime& t : figures.slowest)
            if (t.name[0]) slowMs[t.name] += t.seconds * 1000.0;
        ++runs;
    }
    fs::remove_all(folder);
    if (runs == 0) return;
    state.counters["rss_MiB"] = resident / runs;
    // Where the start's time goes: the slowest stages' mean milliseconds ("ms:" and the
    // stage the program traces), those of the last run's five slowest.
    std::vector<std::pair<double, std::string>> ranked;
    for (const auto& [name, ms] : slowMs) ranked.push_back({ms, name});
    std::sort(ranked.rbegin(), ranked.rend());
    for (size_t i = 0; i < ranked.size() && i < size_t(StartFigures::kSlowStages); ++i)
        state.counters["ms:" + ranked[i].second] = ranked[i].first / runs;
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_MenuMemoryAfterGame(benchmark::State& state) {
    // The sanitizer build's smoke run leaves the town out: its start there costs some twenty
    // seconds, and the tests of the free play play the same way in and out.
    if (BenchSmoke()) {
        for (auto _ : state) {}
        state.SetLabel("not played in the smoke run");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("q4_menumemory_" + std::to_string(::getpid()));
    for (auto _ : state) {
        const StartFigures figures = InChild(folder, true);
        if (figures.seconds < 0.0 || figures.afterGameMiB <= 0.0) {
            state.SkipWithError("the town did not run or the main menu did not come back");
            break;
        }
        state.counters["first_MiB"] = figures.residentMiB;
        state.counters["menu_MiB"] = figures.menuRunningMiB;
        state.counters["after_MiB"] = figures.afterGameMiB;
        state.counters["ratio"] = figures.afterGameMiB / figures.menuRunningMiB;
        state.counters["menu_cpu_pct"] = figures.menuCpuPercent;
        state.counters["paused_cpu_pct"] = figures.pausedCpuPercent;
        state.counters["resting_cpu_pct"] = figures.restingCpuPercent;
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_MenuMemoryAfterGame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
