// The radar's icon refresh over a world of 500, 2,000 and 8,000 vehicles spread over the
// map: each pass scans them, merges those of one class that lie close on the map and moves
// the icons (the clock is moved on by the refresh interval before each pass).
//
// The work per vehicle is nearly the same at every size: its state is read once and its
// hit looks at the icons of nine small cells. Those cells fill as the vehicles grow, until
// the drawn map is full (an icon per merge distance and class; "icons" counts them: about
// 460, 1,550 and 3,600 here), so at 8,000 a hit walks a few times the icons it walks at
// 500: that walk is about a quarter of a pass there, and stops growing once the map is full.
// (Cells of their own for each of the twenty classes would walk about a quarter of those
// icons, but be emptied each pass: a quarter of a whole pass of 500 vehicles.) The
// rest that grows is where the vehicles' state comes from: a vehicle's class, flags and
// position lie on several lines of a 3 KB object and its kind, so 500 vehicles stay in
// the processor's caches from pass to pass while 8,000 (about 24 MB) come from memory
// each time, as they would in a running game, where a refresh comes only every 0.6 s.
// "items_per_second" gives the vehicles per second: about ten
// million while they fit in the caches, three to five million from memory.

#include "GUI/hud/CSw3Radar.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/vehicles/EVehicle.h"

#include "bench/GUI/hudbenchworld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string RadarBenchLayout() {
    std::string xml = "<dialog id=\"Radar\" version=\"1\">";
    for (const char* c : {"fireDeptVehicle", "policeVehicle", "ambulanceVehicle", "civilProtectionVehicle"})
        xml += std::string("<") + c + " image=\"base:px.dds\" width=\"9\" height=\"9\"/>";
    xml += "<Box id=\"radarbox\" width=\"259\" height=\"259\">";
    for (const char* id : {"btnOpen", "btnClose", "radar_men", "radar_vehicles", "radar_fires",
                           "radar_injuries", "radar_map_button", "radar_map"})
        xml += std::string("<Button id=\"") + id +
               "\" width=\"226\" height=\"204\"><normal image=\"base:px.dds\"/></Button>";
    xml += "<Box id=\"radardisplay\" width=\"32\" height=\"32\"/>"
           "<Box id=\"radar_clip\" width=\"226\" height=\"204\"><Box id=\"radar_square\" width=\"1\" "
           "height=\"1\"/></Box><StaticBitmap id=\"radarbackground\" image=\"base:px.dds\"/></Box></dialog>";
    return xml;
}

struct RadarBenchWorld : HudBenchWorld {
    explicit RadarBenchWorld(int vehicles) : HudBenchWorld("q4radarbench") {
        WriteText("gui/radar/radar.xml", RadarBenchLayout());
        Start();
        prototype = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                        BLWString(u"mod:v.q4p"), EPrototype::New{});
        // A fixed pseudo-random spread; four services.
        uint32_t seed = 12345;
        const int types[4] = {10, 15, 21, 2};
        for (int i = 0; i < vehicles; ++i) {
            auto* v = new EVehicle(prototype.get(), false);
            v->mID = 1 + i;
            v->SetVehicleType(types[i % 4]);
            seed = seed * 1103515245u + 12345u;
            const float x = float((seed >> 8) % 16000u);
            seed = seed * 1103515245u + 12345u;
            const float y = float((seed >> 8) % 16000u);
            auto* placed = static_cast<EVehicle*>(scene->AddActor(v, false));
            placed->SetPosition(x, y, 0.0f);
            placed->mBoundsCentre = VisVector_cl(x, y, 0.0f); // as the next step makes it
        }
    }
    ~RadarBenchWorld() { Stop(); }

    std::unique_ptr<EPrototypeVehicle> prototype;
};

void BM_RadarRefresh(benchmark::State& state) {
    RadarBenchWorld world(int(state.range(0)));
    float now = 0.0f;
    CSw3Radar::GetNeighbours() = {};
    CSw3Radar::GetNeighbours().now = [&now] { return now; };
    auto* radar = new CSw3Radar();
    radar->Open();
    if (!radar->SetMapBounds(16000, 16000, 0, 0)) state.SkipWithError("the radar was not built");
    // Warm-up: the icons and their elements exist after the first pass.
    now += 1.0f;
    radar->Refresh();
    if (radar->GetIcons().empty()) state.SkipWithError("no icons placed");
    for (auto _ : state) {
        now += CSw3Radar::kRefreshSeconds;
        radar->Refresh();
    }
    state.counters["icons"] = double(radar->GetIcons().size());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    UIManager::GetInstance()->DestroyElement(radar);
    CSw3Radar::GetNeighbours() = {};
}
BENCHMARK(BM_RadarRefresh)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace
