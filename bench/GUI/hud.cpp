// The in-game bars once per frame: the info bar showing a squad vehicle with 12 passengers
// and 12 transported persons (selection following, the status of every seat), and the
// navigator's clock, counters, group buttons and match state; and the unit help's word wrap
// of 10,000 characters into lines 400 units wide.

#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/vehicles/EVehicle.h"
#include "ui/TimeManager.h"

#include "bench/GUI/hudbenchworld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

float g_hudFrame = 1.0f / 60.0f;

struct World : HudBenchWorld {
    explicit World(bool seatPictures = true) : HudBenchWorld("q4hudbench") {
        WriteCellFont("t");
        // The seats' pictures, as our media has them.
        std::filesystem::create_directories(root / "gui/infobar");
        for (const char* name :
             {"icon_infobar_on", "icon_infobar_ov", "icon_infobar_cl", "infoscreen_infobar_leer"})
            if (seatPictures) WriteImage(std::string("gui/infobar/") + name + ".dds", 4, 4);
        WriteText("gui/infobar/infobar.xml", hudbench::InfobarLayout(false));
        WriteText("gui/Navigator/navigator.xml", hudbench::NavigatorLayout());
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_hudFrame; };
        clocks.frameTime = [] { return g_hudFrame; };
        SetAppClockSources(clocks);
        Start();
        personPrototype = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"crew"),
                                                             BLWString(u"mod:p.q4p"), EPrototype::New{});
        personPrototype->mRole = EPerson::kRoleSquad;
        vehiclePrototype = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                               BLWString(u"mod:v.q4p"), EPrototype::New{});
        auto* v = new EVehicle(vehiclePrototype.get(), false);
        v->mID = 1;
        v->SetVehicleType(4);
        vehicle = static_cast<EVehicle*>(scene->AddActor(v, false));
        vehicle->SetPassengerCapacity(12, true);
        vehicle->SetTransportCapacity(12, true);
        for (int i = 0; i < 24; ++i) {
            auto* p = new EPerson(personPrototype.get(), false);
            p->mID = 100 + i;
            p->mStatusFlag = 1;
            p->mHealth = 100.0f * float(i % 10);
            auto* added = static_cast<EPerson*>(scene->AddActor(p, false));
            if (i < 12)
                vehicle->AddPassenger(added);
            else
                vehicle->AddTransport(added);
        }
        scene->GetSelection()->Append(vehicle);
    }
    ~World() {
        Stop();
        SetAppClockSources(AppClockSources{});
    }

    std::unique_ptr<EPrototypePerson> personPrototype;
    std::unique_ptr<EPrototypeVehicle> vehiclePrototype;
    EVehicle* vehicle = nullptr;
};

// Arg 1: the seats' pictures exist; 0: they are missing (a modification without them).
void BM_InfoBarUpdate(benchmark::State& state) {
    World world(state.range(0) != 0);
    auto* bar = new CSw3Infos();
    bar->Open();
    bar->Update();
    if (bar->GetSeatPerson(true, 11) != 123) state.SkipWithError("the bar does not show the seats");
    for (auto _ : state) bar->Update();
    UIManager::GetInstance()->DestroyElement(bar);
}
BENCHMARK(BM_InfoBarUpdate)->Arg(1)->Arg(0);

void BM_NavigatorUpdate(benchmark::State& state) {
    World world;
    auto* nav = new CSw3Navigator();
    nav->Open();
    world.scene->StoreGroup(2);
    for (auto _ : state) nav->Update();
    UIManager::GetInstance()->DestroyElement(nav);
}
BENCHMARK(BM_NavigatorUpdate);

// Words of 3 to 11 letters with their separators, measured at 7 units a character.
void BM_HelpWrap(benchmark::State& state) {
    std::u16string text;
    const char16_t separators[] = u" , . ; - ";
    for (int i = 0; text.size() < 10000; ++i) {
        text.append(size_t(3 + i % 9), u'w');
        text += separators[i % 9];
        if (i % 40 == 39) text += u'\n';
    }
    text.resize(10000);
    const CSw3HelpTextWindow::Measure measure = [](const std::u16string& s) {
        return 7.0f * float(s.size());
    };
    for (auto _ : state) benchmark::DoNotOptimize(CSw3HelpTextWindow::WrapText(text, 400.0f, measure));
}
BENCHMARK(BM_HelpWrap)->Unit(benchmark::kMillisecond);

} // namespace
