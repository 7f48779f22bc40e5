// The program's headless start to the main menu, each in a fresh process: the game started
// as the program starts it (base library, engine, interface, managers, menus), then its
// frames until the main menu is on the screen. The time runs from the start's first stage
// to that frame; "rss_MiB" is what the process then holds in memory. A process of its own
// per iteration, so that every start is a first one: nothing read, decoded or made by an
// earlier start is still at hand.

#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/freeplay/EFreeplay.h"
#include "app/GameApp.h"
#include "platform/engine/vtimer.h"
#include "platform/os/files.h"

#include "bench/smoke.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Resident memory of this process in MiB (0 when /proc cannot say).
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

struct StartFigures {
    double seconds = -1.0;
    double residentMiB = 0.0;
    double afterGameMiB = 0.0;
};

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
    options.headless = true;
    StartFigures figures;
    const auto begin = std::chrono::steady_clock::now();
    GameApp app;
    if (app.Start(StartOptions{}, options) != EngineApp::kInitOk) return figures;
    for (int frame = 0; frame < 10; ++frame) {
        if (!app.RunFrame()) return figures;
        if (MainMenuShown()) {
            figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            figures.residentMiB = ResidentMiB();
            break;
        }
    }
    if (!playTown || figures.seconds < 0.0) return figures;
    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenFreeplay();
    CSw3FreeplayMenu& freeplay = CSw3FreeplayMenu::ForActiveEdition();
    freeplay.StartNeverEnding(1);
    if (!EFreeplay::GetRunning() || !SW3Interface::LoadingPage) return StartFigures{};
    SW3Interface::LoadingPage->StartIfEnabled();
    Vision::Timer.SetFixedTimeStep(1.0f / 30.0f);
    for (int frame = 0; frame < BenchPasses(300); ++frame)
        if (!app.RunFrame()) return StartFigures{};
    CSw3MainMenuInGame* ingame = SW3Interface::MainMenuInGame;
    if (!ingame) return StartFigures{};
    ingame->LeaveForMainMenu();
    for (int frame = 0; frame < 30; ++frame)
        if (!app.RunFrame()) return StartFigures{};
    if (!MainMenuShown()) return StartFigures{};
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
    for (auto _ : state) {
        const StartFigures figures = InChild(folder, false);
        if (figures.seconds < 0.0) {
            state.SkipWithError("the main menu did not come up");
            break;
        }
        state.SetIterationTime(figures.seconds);
        resident += figures.residentMiB;
        ++runs;
    }
    fs::remove_all(folder);
    if (runs > 0) state.counters["rss_MiB"] = resident / runs;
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
        state.counters["menu_MiB"] = figures.residentMiB;
        state.counters["after_MiB"] = figures.afterGameMiB;
        state.counters["ratio"] = figures.afterGameMiB / figures.residentMiB;
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_MenuMemoryAfterGame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
