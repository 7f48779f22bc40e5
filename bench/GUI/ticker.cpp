// The message ticker's frame with 200 queued messages (the strip scrolling, pieces
// started and retired as they come) and the objectives panel's frame with 20 incidents
// listed in a running freeplay (rows filled, coloured and stacked).

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Objectives.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/os/files.h"
#include "re_dodeziz/stringtable.h"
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

// Builds a small stand-alone layout with the ids the panel and ticker are to find. The lambdas
// append to the same string, so the order of the calls is the order of the elements, and whatever
// follows an opened Box lies inside it until that Box is closed.
std::string TickerBenchLayout() {
    std::string xml =
        "<dialog id=\"Objectives\" version=\"1\"><Box id=\"panel\" width=\"676\" height=\"214\">";
    // The kind names both the opening and the closing tag, so one helper serves plain and toggle
    // buttons.
    auto button = [&](const std::string& id, const char* kind = "Button") {
        xml += std::string("<") + kind + " id=\"" + id +
               "\" width=\"100\" height=\"20\"><normal image=\"base:px.dds\"/></" + kind + ">";
    };
    auto text = [&](const std::string& id, const char* width = "300") {
        xml += "<StaticText id=\"" + id + "\" font=\"base:t\" width=\"" + width + "\" height=\"16\"/>";
    };
    for (const char* id : {"btnOpen", "btnClose", "BtnChat", "BtnObjectives", "BtnAgain"}) button(id);
    xml += "<Box id=\"boxObjectives\" width=\"600\" height=\"120\"/><Box id=\"chatBox\" width=\"20\" "
           "height=\"20\"/>";
    text("textBox");
    xml += "<TextEdit id=\"input\" font=\"base:t\" cursorimage=\"base:px.dds\" width=\"300\" height=\"20\"/>";
    text("text");
    text("ob_maintext");
    for (const char* id : {"icon", "backgroundSingle", "backgroundTeam"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:px.dds\"/>";
    // The numbered ids come in three sets: six rows for vis6, three for vis3 and four for the obFP
    // rows, each numbered from 0.
    for (int i = 0; i < 6; ++i) {
        button("ob_button" + std::to_string(i), "ToggleButton");
        text("ob_text_vis6_" + std::to_string(i));
        button("btnSelect_vis6_" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        text("ob_text_vis3_" + std::to_string(i));
        button("btnSelect_vis3_" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        text("obFP_text_vis3_" + std::to_string(i), "580");
        button("btnFPSelect_vis3_" + std::to_string(i));
    }
    xml += "<Box id=\"boxMessageTicker\" x=\"20\" y=\"164\" width=\"636\" height=\"26\">";
    // The text is 4,000 wide inside a box of 636, so it is far longer than the strip that shows
    // it.
    text("messagetext", "4000");
    // Closes the ticker's box, the panel's box and the dialog, in that order.
    return xml + "</Box></Box></dialog>";
}

// At namespace scope because the clock lambdas capture nothing. The time is advanced only by
// Frame() and is not set back between worlds, so it never runs backwards for a later one.
float g_tickerFrame = 1.0f / 60.0f;
double g_tickerTime = 0.0;

// Owns the game side through smart pointers, while the panel and the ticker are plain pointers
// released by hand in the destructor.
struct TickerWorld : BenchMedia {
    TickerWorld() : BenchMedia("q4tickerbench") {
        WriteImage("px.dds", 4, 4);
        WriteCellFont("t");
        std::filesystem::create_directories(root / "gui/Objectives");
        const std::string layout = TickerBenchLayout();
        Write("gui/Objectives/objectives.xml", std::vector<uint8_t>(layout.begin(), layout.end()));
        os::InvalidatePathCache();
        // Frame times and running times come from the same two variables, so the clocks agree: 60
        // frames add one second.
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_tickerFrame; };
        clocks.frameTime = [] { return g_tickerFrame; };
        clocks.appTime = [] { return g_tickerTime; };
        clocks.rawRunningTime = [] { return g_tickerTime; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        SW3Interface::Init();
        UIManager::GetInstance()->Initialize();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
        panel = new CSw3Objectives();
        // The panel is published before the ticker is created and initialised, and the destructor
        // undoes this in reverse.
        SW3Interface::Objectives = panel;
        panel->Open();
        // Starts the panel from its closed state, so both benchmarks open it themselves and run 30
        // untimed frames before measuring.
        panel->CloseNow();
        ticker = new CSw3MessageTicker();
        SW3Interface::MessageTicker = ticker;
        ticker->Init();
    }
    ~TickerWorld() {
        // The ticker is deleted directly but the panel goes through the manager. Each shared
        // pointer is cleared right after its object is gone.
        delete ticker;
        SW3Interface::MessageTicker = nullptr;
        UIManager::GetInstance()->DestroyElement(panel);
        SW3Interface::Objectives = nullptr;
        // The global pointer is cleared before the object behind it is freed. In the scrolling
        // benchmark no freeplay was made, and resetting the empty pointer does nothing.
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        game.reset();
        SetScene(nullptr);
        scene.reset();
        UIManager::GetInstance()->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
    }
    // Time moves first, so the ticker and then the panel see the new frame's clock.
    void Frame() {
        g_tickerTime += g_tickerFrame;
        ticker->Update();
        panel->Update();
    }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    // Stays null unless a benchmark creates one.
    std::unique_ptr<EFreeplay> freeplay;
    CSw3Objectives* panel = nullptr;
    CSw3MessageTicker* ticker = nullptr;
};

void BM_TickerScroll(benchmark::State& state) {
    TickerWorld world;
    // Adds 200 messages with different unit numbers; used for the first load and again for each
    // refill.
    auto fill = [&] {
        for (int i = 0; i < 200; ++i)
            world.ticker->AddText(BLWString(("Unit " + std::to_string(i) +
                                             " reports: the fire in the warehouse is "
                                             "under control")
                                                .c_str()),
                                  1, 1, 1);
    };
    fill();
    for (int i = 0; i < 30; ++i) world.Frame(); // the panel opens and the strip starts
    for (auto _ : state) {
        world.Frame();
        // Keeps the load roughly steady: once the queue drops to 149 it is filled up to about 349,
        // and that refill is left out of the time.
        if (world.ticker->GetQueue().size() < 150) {
            state.PauseTiming();
            fill();
            state.ResumeTiming();
        }
    }
    state.counters["queued"] = double(world.ticker->GetQueue().size());
}
BENCHMARK(BM_TickerScroll)->Unit(benchmark::kMicrosecond);

void BM_ObjectivesRows(benchmark::State& state) {
    TickerWorld world;
    world.game->SetFreeplay(0, 1);
    world.freeplay = std::make_unique<EFreeplay>();
    EFreeplay::SetRunning(world.freeplay.get());
    // The events below name their text by this id, so it is added to the string table first.
    GetStringTable()->Add(u"ID_BENCH_INCIDENT", u"House fire in the old town");
    world.panel->SetupFreeplay();
    for (int i = 0; i < 20; ++i)
        world.panel->AddFreeplayEvent(BLWString(u"ID_BENCH_INCIDENT"), float(i), 0, 0, 1, -1, i);
    // Touches events 0, 3, 6, 9, 12, 15 and 18: the even ones get true, the odd ones (3, 9, 15)
    // false, so the rows show a mix of states.
    for (int i = 0; i < 20; i += 3) world.panel->SetEventState(i, i % 2 == 0, 100);
    world.panel->SetTickerActive(true);
    world.panel->Toggle();
    // Half a second of frames at 1/60 lets the panel open before timing starts. Only the panel is
    // updated here, so the ticker does no work and the running time stands still.
    for (int i = 0; i < 30; ++i) world.panel->Update();
    for (auto _ : state) world.panel->Update();
    state.counters["open"] = world.panel->IsOpen() ? 1 : 0;
}
BENCHMARK(BM_ObjectivesRows)->Unit(benchmark::kMicrosecond);

} // namespace
