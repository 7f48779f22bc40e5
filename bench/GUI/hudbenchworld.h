#pragma once
// The world the in-game panels' benchmarks stand in: a temporary "base:" device with a white
// picture, the interface and its managers, a scene, a game and a mission. A benchmark writes
// its panel's layout into `root`, then calls Start(); everything is torn down with the object.

#include "GUI/SW3Interface.h"
#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommandManager.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/benchmedia.h"

#include <memory>
#include <string>

struct HudBenchWorld : BenchMedia {
    class Mission : public EMission {};

    explicit HudBenchWorld(const std::string& tag) : BenchMedia(tag) { WriteImage("px.dds", 4, 4); }
    HudBenchWorld(const HudBenchWorld&) = delete;
    HudBenchWorld& operator=(const HudBenchWorld&) = delete;

    void WriteText(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The layouts are written: the interface, the scene, the game and the mission come up.
    void Start() {
        os::InvalidatePathCache();
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        SW3Interface::Init();
        UIManager::GetInstance()->Initialize();
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        ECommandManager::CreateInstance();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
        mission = std::make_unique<Mission>();
        started = true;
    }

    // A world whose actors use prototypes of its own calls this first in its destructor, so
    // the scene goes before them.
    void Stop() {
        if (!started) return;
        started = false;
        mission.reset();
        game.reset();
        SetScene(nullptr);
        scene.reset();
        ECommandManager::DestroyInstance();
        UIManager::GetInstance()->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
    }
    ~HudBenchWorld() { Stop(); }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<Mission> mission;
    bool started = false;
};
