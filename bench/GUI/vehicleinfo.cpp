// The vehicle info panel in a running freeplay: the totals recomputed with six seats filled
// while 2,000 persons are on the map (each seat's crew price counts the persons of its
// prototype), and ten orders placed at once.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads a file from the media-src folder beside the source media, byte for byte. If the file can't
// be opened the result is an empty string, with no error raised here.
std::string VehicleInfoBenchShipped(const std::string& relative) {
    std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

float g_vehicleInfoFrame = 1.0f / 60.0f;

// A freeplay with one orderable truck, its six crew types and a crowded map, with the info panel
// already showing the truck. Much of it is linked by plain pointers, so the order of building and
// of tearing down matters.
struct VehicleInfoWorld : BenchMedia {
    VehicleInfoWorld() : BenchMedia("q4vehicleinfobench") {
        for (const char* font : {"Fonts/default", "Fonts/arial_10", "Fonts/menu_18", "Fonts/title_30"}) {
            std::filesystem::create_directories(root / "Fonts");
            WriteCellFont(font);
        }
        for (const char* layout : {"gui/VehicleBrowser/VehicleBrowser.xml",
                                   "gui/VehicleBrowser/VehicleInfo.xml", "gui/ui_standard/styles.xml"}) {
            const std::string text = VehicleInfoBenchShipped(layout);
            std::filesystem::create_directories((root / layout).parent_path());
            Write(layout, std::vector<uint8_t>(text.begin(), text.end()));
            // Makes a tiny image for every .dds the layout names, so its references resolve
            // without the real pictures. A name used twice is simply written again.
            for (size_t at = text.find("\"base:"); at != std::string::npos;
                 at = text.find("\"base:", at + 1)) {
                // Skips the six characters of the opening quote and base: and stops at the closing
                // quote. With "base:a/b.dds" at position 0 the closing quote is at 13, so 13 - 0 -
                // 6 = 7 characters are taken: a/b.dds.
                const std::string name = text.substr(at + 6, text.find('"', at + 1) - at - 6);
                // Other references, such as fonts, are passed over. The length test comes first
                // because size() - 4 would wrap round for a shorter name.
                if (name.size() < 4 || name.compare(name.size() - 4, 4, ".dds") != 0) continue;
                std::filesystem::create_directories((root / name).parent_path());
                WriteImage(name, 4, 4);
            }
        }
        os::InvalidatePathCache();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_vehicleInfoFrame; };
        clocks.frameTime = [] { return g_vehicleInfoFrame; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        SW3Interface::Init();
        UIManager::GetInstance()->Initialize();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
        game->SetFreeplay(0, 1);
        freeplay = std::make_unique<EFreeplay>();
        // The key must be the same path as the catalogue entry's mPrototype below.
        freeplay->mBaseVehicles[BLWString(u"mod:bench/truck.q4p")] = 50;
        EFreeplay::SetRunning(freeplay.get());
        // The freeplay is registered twice, as the running freeplay and as the running mission;
        // the destructor clears both.
        SetRunningMission(freeplay.get());
        // Far more than an order needs: at list prices a full truck is 1,200 + 6 * 1,000 = 7,200,
        // and ten are 72,000.
        freeplay->SetMoney(100000000);

        // Six crew types, one seat each by default; 2,000 persons of twelve prototypes.
        EUnitCatalogue* catalogue = GetUnitCatalogue();
        auto vehicle = std::make_unique<EVehicleUnit>();
        vehicle->mId = BLWString(u"BenchTruck");
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrototype = BLWString(u"mod:bench/truck.q4p");
        entry->mPrice = 1200;
        entry->mSpace = 6;
        entry->mSpeed = 90;
        entry->mMissions = {0};
        for (int i = 0; i < 6; ++i) {
            auto person = std::make_unique<EPersonnelUnit>();
            person->mId = BLWString(("Crew" + std::to_string(i)).c_str());
            auto own = std::make_unique<EPersonnelUnitEntry>();
            own->mPrice = 1000;
            own->mSpace = 1;
            own->mMissions = {0};
            // Two prototypes for level 0. Only the first of them is also used by persons on the
            // map.
            own->mLevels[0] = {BLWString(("mod:bench/crew" + std::to_string(i) + ".q4p").c_str()),
                               BLWString(("mod:bench/crewalt" + std::to_string(i) + ".q4p").c_str())};
            // Both maps borrow the entry and mEntries owns it. The plain pointers are taken before
            // the move, which empties own but leaves the entry at the same address.
            person->mFreeplayEntries[0] = own.get();
            person->mCampaignEntries[0] = own.get();
            person->mEntries.push_back(std::move(own));
            // The crew list borrows the person, which the catalogue takes over on the next line.
            entry->mCrew.push_back({person.get(), 1});
            catalogue->mPersonnel.push_back(std::move(person));
        }
        vehicle->mFreeplayEntries[0] = entry.get();
        vehicle->mCampaignEntries[0] = entry.get();
        vehicle->mEntries.push_back(std::move(entry));
        // Taken before the move for the same reason; the catalogue owns the unit from then on.
        unit = vehicle.get();
        catalogue->mVehicles.push_back(std::move(vehicle));
        // Prototypes 0 to 5 carry the paths of the crew types, 6 to 11 paths that no seat uses, so
        // a count has to tell matching persons from others.
        for (int i = 0; i < 12; ++i)
            prototypes.push_back(std::make_unique<EPrototype>(
                0, BLWString(u""), BLWString(u"P"),
                BLWString(
                    ((i < 6 ? "mod:bench/crew" : "mod:bench/other") + std::to_string(i) + ".q4p").c_str()),
                EPrototype::New{}));
        // 2,000 over twelve prototypes is 166 each with 8 left over, so prototypes 0 to 7 have 167
        // persons and the last four 166. Every crew type therefore has 167 on the map.
        for (int i = 0; i < 2000; ++i) {
            auto* person = new EPerson();
            person->mPrototype = prototypes[size_t(i % 12)].get();
            scene->AddActor(person, false);
        }

        info = new CSw3VehicleInfo();
        SW3Interface::VehicleInfo = info;
        info->Open();
        info->CloseNow();
        browser = new CSw3VehicleBrowser();
        SW3Interface::VehicleBrowsers[1] = browser;
        browser->Open();
        browser->CloseNow();
        browser->SetDepartment(BLWString(u"Fire Dept"));
        // Ordering is prepared once the catalogue, the freeplay and both panels exist. ShowUnit
        // comes last and gives the info panel the truck that the benchmarks price and order.
        sw3::PrepareOrderingForGame(true);
        browser->OpenAnimated(0.0f);
        info->ShowUnit(unit);
    }
    ~VehicleInfoWorld() {
        UIManager::GetInstance()->DestroyElement(browser);
        SW3Interface::VehicleBrowsers[1] = nullptr;
        UIManager::GetInstance()->DestroyElement(info);
        SW3Interface::VehicleInfo = nullptr;
        // Both global pointers are cleared before the freeplay they point to is freed.
        EFreeplay::SetRunning(nullptr);
        SetRunningMission(nullptr);
        freeplay.reset();
        game.reset();
        SetScene(nullptr);
        scene.reset();
        // The persons hold plain pointers to these prototypes, so they go after the scene.
        prototypes.clear();
        // The catalogue is global and would otherwise keep this truck for the next world. Vehicles
        // go before personnel because their crew lists point into it.
        GetUnitCatalogue()->mVehicles.clear();
        GetUnitCatalogue()->mPersonnel.clear();
        UIManager::GetInstance()->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
    }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<EFreeplay> freeplay;
    std::vector<std::unique_ptr<EPrototype>> prototypes;
    // Borrowed from the catalogue; not valid once its vehicles are cleared.
    EVehicleUnit* unit = nullptr;
    CSw3VehicleInfo* info = nullptr;
    CSw3VehicleBrowser* browser = nullptr;
};

void BM_VehicleInfoRefreshTotals(benchmark::State& state) {
    VehicleInfoWorld world;
    for (auto _ : state) world.info->RefreshTotals();
    // The seats and the price are reported so that a run over an empty panel can be told from a
    // real one.
    state.counters["seats"] = double(world.info->CountActiveCrew());
    state.counters["total"] = double(world.info->GetTotalPrice());
}
BENCHMARK(BM_VehicleInfoRefreshTotals)->Unit(benchmark::kMicrosecond);

void BM_PlaceOrders(benchmark::State& state) {
    VehicleInfoWorld world;
    // The count is set and the totals worked out before the first order; neither is repeated in
    // the loop.
    world.info->SetCount(10);
    world.info->RefreshTotals();
    EOrderStack& stack = world.game->GetOrderStack();
    size_t placed = 0;
    for (auto _ : state) {
        world.info->PlaceOrders(true);
        state.PauseTiming();
        // Read before the reset, which empties the stack so that each pass places its orders from
        // the same start. Both steps are untimed.
        placed = stack.GetAwaiting().size();
        stack.Reset();
        // A freeplay order takes the button away until the next refresh.
        world.info->UpdateOrderButton();
        state.ResumeTiming();
    }
    state.counters["orders"] = double(placed);
}
BENCHMARK(BM_PlaceOrders)->Unit(benchmark::kMicrosecond);

} // namespace
