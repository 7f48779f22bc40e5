// The running game's interface over the build's media (headless): building every panel
// from the committed layouts, and hiding and showing the whole interface again.

#include "GUI/SW3Interface.h"
#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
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

#include <memory>
#include <string>

namespace {

// Q4_BUILD_MEDIA is a macro holding the media folder's path, set from outside this source.
const std::string kIngameMedia = Q4_BUILD_MEDIA;

// The base class's constructor runs first, so the media and the UI are there before the interface,
// the scene and the game are created on top of them.
struct IngameInterface : BuildMediaInterface {
    IngameInterface() : BuildMediaInterface(kIngameMedia) {
        SW3Interface::Init();
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        ECommandManager::CreateInstance();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
    }
    // The game goes first. The interface is destroyed while the scene is still set and alive, and
    // only then is the scene unset and deleted.
    ~IngameInterface() {
        game.reset();
        SW3Interface::Destroy();
        SetScene(nullptr);
        scene.reset();
        ECommandManager::DestroyInstance();
    }
    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
};

// Nothing is torn down between the passes, so each pass after the first builds the panels with an
// earlier build already done.
void BM_InitIngameGui(benchmark::State& state) {
    IngameInterface ui;
    for (auto _ : state)
        if (!SW3Interface::InitIngameGui()) state.SkipWithError("the in-game page did not build");
}
BENCHMARK(BM_InitIngameGui)->Unit(benchmark::kMillisecond);

void BM_HideShowIngameGui(benchmark::State& state) {
    IngameInterface ui;
    // The panels are built once, outside the timing.
    if (!SW3Interface::InitIngameGui()) state.SkipWithError("the in-game page did not build");
    SW3Interface::PrepareFreeplay();
    for (auto _ : state) {
        // One pass is a hide followed by a show, so the interface is shown again when the next
        // pass begins.
        SW3Interface::HideIngameGui(false);
        SW3Interface::ShowIngameGui(false, false);
    }
}
BENCHMARK(BM_HideShowIngameGui)->Unit(benchmark::kMicrosecond);

} // namespace
