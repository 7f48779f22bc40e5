// The main menu on the way into the program: building it from the layout the build makes
// with its first update (headless), and the save game's thumbnail taken from a full-HD
// screenshot.

#include "GUI/menus/CSw3MainMenu.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include "bench/GUI/buildmediaui.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kMedia = Q4_BUILD_MEDIA;

// The interface over the build's media, as the program starts it (headless).
struct Interface : BuildMediaInterface {
    Interface() : BuildMediaInterface(kMedia) {
        StartUI();
        UIManager::GetInstance()->Initialize();
        // Nothing of a game: the menu only builds, shows and slides.
        CSw3MainMenu::GetNeighbours() = {};
    }
    ~Interface() {
        UIManager::GetInstance()->Shutdown();
        StopUI();
    }
};

void BM_MainMenuOpen(benchmark::State& state) {
    Interface ui;
    UIManager* manager = UIManager::GetInstance();
    for (auto _ : state) {
        auto* menu = new CSw3MainMenu();
        menu->Open();
        manager->Update();
        if (!menu->IsAttached()) state.SkipWithError("the main menu's layout did not load");
        state.PauseTiming();
        menu->Close();
        manager->DestroyElement(menu);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuOpen)->Unit(benchmark::kMillisecond);

void BM_SaveThumbnail(benchmark::State& state) {
    Interface ui;
    const int w = 1920, h = 1080;
    std::vector<uint8_t> screen(size_t(w) * h * 4);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = uint8_t(i * 7 + i / 4099);
    CSw3MainMenu::GetNeighbours().readRenderTarget = [&](int& width, int& height,
                                                         std::vector<uint8_t>& pixels) {
        width = w;
        height = h;
        pixels = screen;
        return true;
    };
    auto* menu = new CSw3MainMenu();
    menu->CaptureScreen();
    std::vector<uint8_t> thumbnail(CSw3MainMenu::kThumbBytes);
    int tw = 0, th = 0, bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(menu->GetSaveThumbnail(thumbnail.data(), tw, th, bytes));
    UIManager::GetInstance()->DestroyElement(menu);
}
BENCHMARK(BM_SaveThumbnail)->Unit(benchmark::kMillisecond);

} // namespace
