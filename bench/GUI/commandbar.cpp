// The command bar once per mouse move: 12 selected units with 30 orders each out of 113
// registered, the pick under the pointer (an object's box in front of the ground), the
// states of the offered orders and the automatic order; and the same without the pick.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandManager.h"
#include "Game/mission/EMission.h"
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

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

float g_frame = 1.0f / 60.0f;

class CommandBarBenchMission : public EMission {};

std::string Button(const std::string& id) {
    return "<Button id=\"" + id + "\" width=\"10\" height=\"10\"><normal image=\"base:px.dds\"/></Button>";
}
std::string Bitmap(const std::string& id) {
    return "<StaticBitmap id=\"" + id + "\" width=\"10\" height=\"10\" image=\"base:px.dds\"/>";
}

std::string InfobarLayout() {
    std::string x = "<dialog id=\"i\" version=\"1\"><Box id=\"b\" width=\"383\" height=\"213\">";
    x += Button("btnHelp") + Button("btnOpen") + Button("btnClose") + Bitmap("bg");
    x += "<Box id=\"boxCommands\" x=\"4\" y=\"4\" width=\"328\" height=\"48\">";
    for (int i = 0; i < 50; ++i)
        x += "<ToggleButton id=\"button" + std::to_string(i) +
             "\" width=\"48\" height=\"48\"><normal image=\"base:px.dds\"/></ToggleButton>";
    for (int i = 0; i < 10; ++i)
        x += "<ToggleButton id=\"buttonEqu" + std::to_string(i) +
             "\" width=\"28\" height=\"28\"><normal image=\"base:px.dds\"/></ToggleButton>";
    x += "</Box>";
    x += "<Box id=\"boxInfoText_outer\" width=\"100\" height=\"20\"><Box id=\"boxInfoText\" width=\"400\" "
         "height=\"20\"><StaticText id=\"Infotext\" font=\"base:t\" width=\"-1\" height=\"16\"/></Box></Box>";
    x += "<Box id=\"dlg\" width=\"383\" height=\"213\"><Box id=\"selection\" width=\"100\" height=\"200\">";
    for (const char* id : {"selected", "selstate", "dead", "contam", "transprtwon", "transprtwoff",
                           "transprhcon", "transprhcoff", "transprhc", "transrep", "transrepon"})
        x += Bitmap(id);
    x += Button("transprtw") + "</Box>";
    for (const char* box : {"passengers", "transports"}) {
        x += std::string("<Box id=\"") + box + "\" width=\"280\" height=\"100\">";
        for (int i = 0; i < 12; ++i)
            x += Button("seat" + std::to_string(i)) + Bitmap("seat" + std::to_string(i) + "state");
        x += "</Box>";
    }
    x += "<Box id=\"info\" width=\"200\" height=\"200\">" + Bitmap("selectedinfo") + Bitmap("repair");
    x += "<Box id=\"ekg\" width=\"100\" height=\"72\">" + Bitmap("0") + Bitmap("1") + "</Box>";
    for (const char* id : {"selstate", "dead", "transprtwon", "transprhcon", "transprtwoff", "transprhcoff",
                           "transprhc", "contam"})
        x += Bitmap(id);
    x += Button("transprtw") + "</Box></Box></Box></dialog>";
    return x;
}

std::string NavigatorLayout() {
    std::string x = "<dialog id=\"n\" version=\"1\"><Box id=\"b\" width=\"257\" height=\"159\">";
    for (const char* id : {"btnOpen", "btnClose", "btnMenu", "btnTimeOfDay", "btnCountdown",
                           "btnBudgetToolTip", "btnScoreToolTip", "btnVictimsToolTip", "btnGangsterToolTip"})
        x += Button(id);
    for (int n = 1; n <= 6; ++n) x += Button("btnGroup" + std::to_string(n));
    for (int n = 0; n < 4; ++n)
        x += "<ToggleButton id=\"btnSpeed" + std::to_string(n) +
             "\" width=\"20\" height=\"20\"><normal image=\"base:px.dds\"/></ToggleButton>";
    for (const char* id : {"Survivors", "gangster", "timeofday"})
        x += std::string("<StaticText id=\"") + id + "\" font=\"base:t\" width=\"50\" height=\"10\"/>";
    for (const char* id : {"countdown", "Budget", "points"})
        x += std::string("<Sw3BlinkText id=\"") + id + "\" font=\"base:t\" width=\"50\" height=\"10\"/>";
    for (const char* id : {"iconVictims", "iconGangster", "iconTimeOfDay", "bg"}) x += Bitmap(id);
    for (const char* id : {"iconCountdown", "ico_budget", "ico_points", "bmpCountdownBG"})
        x += std::string("<Box id=\"") + id + "\" width=\"5\" height=\"5\"/>";
    return x + "</Box></dialog>";
}

struct CommandBarWorld : BenchMedia {
    CommandBarWorld() : BenchMedia("q4commandbarbench") {
        WriteImage("px.dds", 4, 4);
        WriteCellFont("t");
        const std::string infobar = InfobarLayout(), navigator = NavigatorLayout();
        std::filesystem::create_directories(root / "gui/infobar");
        std::filesystem::create_directories(root / "gui/Navigator");
        Write("gui/infobar/infobar.xml", std::vector<uint8_t>(infobar.begin(), infobar.end()));
        Write("gui/Navigator/navigator.xml", std::vector<uint8_t>(navigator.begin(), navigator.end()));
        os::InvalidatePathCache();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_frame; };
        clocks.frameTime = [] { return g_frame; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        SW3Interface::Init();
        UIManager::GetInstance()->Initialize();
        if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
            Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        ECommandManager::CreateInstance();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
        mission = std::make_unique<CommandBarBenchMission>();
        // 113 orders in seven groups; every unit has the same 30 of them.
        std::vector<std::string> names;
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
            for (int i = 0; i < 30; ++i) unit->AssignCommand(names[size_t(i * 3)].c_str(), true);
            scene->GetSelection()->Append(unit);
        }
        target = new EGenericObject(kActorObject);
        target->mID = 500;
        scene->AddActor(target, false);
        body = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(1000, 0, 0));
        const VisBoundingBox_cl box({-50, -50, -50}, {50, 50, 50});
        body->SetCustomTraceBBox(&box);
        body->SetUserData(static_cast<Actor*>(target));
        body->SetUserType(kActorObject);
        VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
        ctx->SetSize(1024, 768);
        ctx->SetFOV(90, 0);
        ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
        SW3Interface::Navigator = new CSw3Navigator();
        SW3Interface::Navigator->Open();
        SW3Interface::Infos = new CSw3Infos();
        SW3Interface::Infos->Open();
        bar = new CSw3Actions();
        SW3Interface::Actions = bar;
        bar->Open();
    }
    ~CommandBarWorld() {
        UIManager* manager = UIManager::GetInstance();
        for (UIElement* e :
             std::initializer_list<UIElement*>{bar, SW3Interface::Infos, SW3Interface::Navigator})
            manager->DestroyElement(e);
        SW3Interface::Actions = nullptr;
        SW3Interface::Infos = nullptr;
        SW3Interface::Navigator = nullptr;
        Vision::Game.RemoveEntity(body);
        mission.reset();
        game.reset();
        SetScene(nullptr);
        scene.reset();
        ECommandManager::DestroyInstance();
        manager->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
    }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<CommandBarBenchMission> mission;
    EGenericObject* target = nullptr;
    VisBaseEntity_cl* body = nullptr;
    CSw3Actions* bar = nullptr;
};

void BM_UpdateCommands(benchmark::State& state) {
    CommandBarWorld world;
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
