// The command bar once per mouse move: 12 selected units with 30 orders each out of 113
// registered, the pick under the pointer (an object's box in front of the ground), the
// states of the offered orders and the automatic order; and the same without the pick.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/BaseGameEntity.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/GUI/hudbenchworld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixed frame time that both clock lambdas hand out, so each run steps by the same 1/60 s however
// fast the machine is. It stands at namespace scope because the lambdas capture nothing.
float g_frame = 1.0f / 60.0f;

struct CommandBarWorld : HudBenchWorld {
    CommandBarWorld() : HudBenchWorld("q4commandbarbench") {
        WriteCellFont("t");
        WriteText("gui/infobar/infobar.xml", hudbench::InfobarLayout(true));
        WriteText("gui/Navigator/navigator.xml", hudbench::NavigatorLayout());
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_frame; };
        clocks.frameTime = [] { return g_frame; };
        SetAppClockSources(clocks);
        Start();
        // The type manager outlives this object, and the benchmark library may run a function
        // several times, each run building a new world; the test keeps the type from being
        // registered twice.
        if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
            Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        // 113 orders in seven groups; every unit has the same 30 of them.
        std::vector<std::string> names;
        // Runs after Start(), which creates the ECommandManager. The names go from Order100 to
        // Order212, and i % 7 gives group 0 17 orders and groups 1 to 6 16 each.
        for (int i = 0; i < 113; ++i) {
            names.push_back("Order" + std::to_string(100 + i));
            auto* c = new ECommand(names.back().c_str());
            c->Init();
            c->mGroup = i % 7;
        }
        for (int u = 0; u < 12; ++u) {
            auto* unit = new EGenericObject(kActorObject);
            unit->mID = 1 + u;
            scene->AddActor(unit, false);
            unit->SetCommandsEnabled(true);
            // Takes each third name, from Order100 (i = 0) to Order187 (i = 29). As 3 and 7 share
            // no factor the picks reach all seven groups: groups 0 and 3 get five orders, the
            // others four.
            for (int i = 0; i < 30; ++i) unit->AssignCommand(names[size_t(i * 3)].c_str(), true);
            scene->GetSelection()->Append(unit);
        }
        target = new EGenericObject(kActorObject);
        target->mID = 500;
        scene->AddActor(target, false);
        // The entity is created without a model file, so the box set below gives the trace
        // something to hit: x from 950 to 1050, z from -50 to 50.
        body = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(1000, 0, 0));
        const VisBoundingBox_cl box({-50, -50, -50}, {50, 50, 50});
        body->SetCustomTraceBBox(&box);
        // The cast comes before the pointer is stored, so the address kept is that of the Actor
        // part, which may differ from the object's own.
        body->SetUserData(static_cast<Actor*>(target));
        body->SetUserType(kActorObject);
        VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
        ctx->SetSize(1024, 768);
        ctx->SetFOV(90, 0);
        // The camera stands 1000 above the ground and 1000 short of the body, so a 45 degree pitch
        // puts the body at the screen's centre, (512, 384) of 1024 x 768. Moving one of these
        // without the others loses the pick.
        ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
        // The command buttons' box is part of the info bar's layout, so the info bar opens before
        // the command bar.
        SW3Interface::Navigator = new CSw3Navigator();
        SW3Interface::Navigator->Open();
        SW3Interface::Infos = new CSw3Infos();
        SW3Interface::Infos->Open();
        bar = new CSw3Actions();
        SW3Interface::Actions = bar;
        bar->Open();
    }
    // The panels go while the UI manager still lives, since Stop() shuts it down. The static
    // pointers are cleared so that none is left pointing at a destroyed panel.
    ~CommandBarWorld() {
        UIManager* manager = UIManager::GetInstance();
        for (UIElement* e :
             std::initializer_list<UIElement*>{bar, SW3Interface::Infos, SW3Interface::Navigator})
            manager->DestroyElement(e);
        SW3Interface::Actions = nullptr;
        SW3Interface::Infos = nullptr;
        SW3Interface::Navigator = nullptr;
        Vision::Game.RemoveEntity(body);
        Stop();
        SetAppClockSources(AppClockSources{});
    }

    EGenericObject* target = nullptr;
    VisBaseEntity_cl* body = nullptr;
    CSw3Actions* bar = nullptr;
};

void BM_UpdateCommands(benchmark::State& state) {
    CommandBarWorld world;
    // An untimed call first, to prove that the pointer hits the target and that orders are
    // offered. After SkipWithError the timed loop makes no passes, so a broken setup yields an
    // error and not a good-looking time.
    world.bar->UpdateCommands(512, 384, 1.0f, false);
    if (world.bar->GetTargetObject() != world.target) state.SkipWithError("the pick misses the object");
    if (world.bar->GetOfferedCount() == 0) state.SkipWithError("nothing offered");
    for (auto _ : state) benchmark::DoNotOptimize(world.bar->UpdateCommands(512, 384, 1.0f, false).size());
    state.counters["offered"] = world.bar->GetOfferedCount();
}
BENCHMARK(BM_UpdateCommands)->Unit(benchmark::kMicrosecond);

void BM_UpdateCommandsNoPick(benchmark::State& state) {
    CommandBarWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(world.bar->UpdateCommands(-1, -1, 0.0f, false).size());
}
BENCHMARK(BM_UpdateCommandsNoPick)->Unit(benchmark::kMicrosecond);

} // namespace
