// The game's lists at work: a save folder of 20 games scanned into the save-game list; a
// scroll text holding its newest 50 lines taking one more line; the once-a-second count
// refresh of a vehicle list of 40 records; and the load and save menu's preview of a newly
// chosen save (header read, conversion, upload).

#include "GUI/Sw3SaveGameList.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/state/Game.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The raw running time in seconds, moved by hand. Only the vehicle list benchmark advances it; for
// the others time stands still.
double g_raw = 0.0;

struct ListsMedia : BenchMedia {
    ListsMedia() : BenchMedia("q4guilistbench") {
        WriteImage("bg.dds", 4, 4);
        WriteImage("c.dds", 2, 8);
        WriteCellFont("t");
        // The folder has to exist before it is mounted as the device "save:", through which the
        // benchmarks write their saves.
        std::filesystem::create_directories(root / "save");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        AppClockSources clocks;
        clocks.rawRunningTime = [] { return g_raw; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        StartUI();
        // The registry keeps being used after this object is gone, so the factories are static and
        // a later ListsMedia registers the same objects again.
        static BLFactoryT<UISw3SaveGameList> saves("UISw3SaveGameList");
        static BLFactoryT<UISw3SaveGameListElement> saveRow("UISw3SaveGameListElement");
        static BLFactoryT<UISw3ScrollText> scroll("UISw3ScrollText");
        static BLFactoryT<UISw3VehicleList> vehicles("UISw3VehicleList");
        static BLFactoryT<UISw3VehicleListElement> vehicleRow("UISw3VehicleListElement");
        for (BLFactory* f :
             std::initializer_list<BLFactory*>{&saves, &saveRow, &scroll, &vehicles, &vehicleRow})
            GetFactoryRegistry().Register(f);
    }
    // The UI stops before the text and bitmap managers, and the save device is removed before the
    // base class's destructor runs.
    ~ListsMedia() {
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
        BLFileSystem::RemoveDevice(u"save");
    }
    // The element built from "<Box>inner</Box>"; the box is the caller's.
    UIBox* Build(const std::string& inner) {
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        BLXmlDocument doc;
        doc.Parse(xml.data(), xml.size());
        auto* box = static_cast<UIBox*>(UIManager::GetInstance()->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        // Null means the markup did not build, so callers test the result before they search in
        // it.
        return box->Build(doc.RootElement()) ? box : nullptr;
    }
};

// Uses the font "t" that ListsMedia writes, so it works only in a layout built while a ListsMedia
// exists.
std::string Text(const char* id) {
    return std::string("<StaticText id=\"") + id + "\" font=\"base:t\" width=\"100\" height=\"10\"/>";
}

void BM_SaveListScan(benchmark::State& state) {
    ListsMedia media;
    for (int i = 0; i < 20; ++i) {
        SaveGameHeader h;
        h.SetComment(u"Save game " + os::NarrowToWide(std::to_string(i)));
        // Gives the saves rising creation times, 0 to 19000, so no two of them tie.
        h.createdLow = uint32_t(i * 1000);
        const std::vector<uint8_t> block = h.Write();
        // The longest name, save:savegame19.qsg, has 19 characters plus the terminator, so 32 are
        // enough. The two-digit number keeps the names in numeric order when sorted as text.
        char name[32];
        std::snprintf(name, sizeof name, "save:savegame%02d.qsg", i);
        // Declared inside the loop, so each archive is destroyed before the next is opened and all
        // are done with before the scan. A save here is a header block followed by a single
        // number.
        EArchive archive;
        archive.OpenWrite(BLWString(os::NarrowToWide(name).c_str()), block.data(), int(block.size()));
        archive.Write(int32_t(1));
    }
    std::string row =
        "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>"
        "<StaticBitmap id=\"bmpScreenshot\" image=\"base:bg.dds\"/>"
        "<StaticBitmap id=\"bmpSelectedBG\" image=\"base:bg.dds\"/>"
        "<TextEdit id=\"editName\" width=\"100\" height=\"20\" font=\"base:t\" cursorimage=\"base:c.dds\"/>";
    // Name, number, date and time, each as one text for a normal row and one for the selected row.
    for (const char* id : {"textNameNormal", "textNameSelected", "textNumberNormal", "textNumberSelected",
                           "textDateNormal", "textDateSelected", "texttimeNormal", "textTimeSelected"})
        row += Text(id);
    UIBox* box = media.Build(
        "<Sw3SaveGameList id=\"l\" width=\"300\" height=\"200\" canselect=\"true\"><prev id=\"p\"/>"
        "<next id=\"n\"/><element id=\"row\" height=\"20\">" +
        row + "</element></Sw3SaveGameList>");
    // A failed build and a missing or wrongly typed list both end as null, so the single test
    // below covers them.
    auto* list = box ? dynamic_cast<UISw3SaveGameList*>(box->FindById("l")) : nullptr;
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    for (auto _ : state) {
        // The list is not emptied here between passes; each pass scans the same 20 files again.
        list->Scan();
        benchmark::DoNotOptimize(list->GetItemCount());
    }
    // Shows whether repeated scans replace the rows or add to them: 20 is the expected value,
    // however many passes were made.
    state.counters["saves"] = double(list->GetItemCount());
    UIManager::GetInstance()->DestroyElement(box);
}
BENCHMARK(BM_SaveListScan)->Unit(benchmark::kMillisecond);

void BM_ScrollTextAdd(benchmark::State& state) {
    ListsMedia media;
    // The limit is set by maxnumlines and must match the warm-up count below. With fewer warm-up
    // lines the first timed calls would still be filling the text and would drop nothing.
    UIBox* box = media.Build("<Sw3ScrollText id=\"st\" width=\"200\" height=\"100\" maxnumlines=\"50\">"
                             "<textwindow id=\"w\" width=\"190\" height=\"100\"/>"
                             "<texttemplate id=\"line\" font=\"base:t\" width=\"190\"/>"
                             "<slider id=\"s\" x=\"190\" width=\"10\" height=\"100\" orientation=\"v\" "
                             "knobHeight=\"10\"/></Sw3ScrollText>");
    auto* text = box ? dynamic_cast<UISw3ScrollText*>(box->FindById("st")) : nullptr;
    if (!text) {
        state.SkipWithError("no scroll text");
        return;
    }
    const BLWString line(u"A tip line of some length that wraps once or twice in the window");
    // Warm-up: the limit is reached, from then on each line drops the oldest.
    for (int i = 0; i < 50; ++i) text->AddLine(line, UIColor{255, 255, 255, 255});
    // Times the steady state: one line goes in, gets wrapped, and the oldest goes out.
    for (auto _ : state) text->AddLine(line, UIColor{255, 255, 255, 255});
    state.counters["lines"] = double(text->GetLineCount());
    UIManager::GetInstance()->DestroyElement(box);
}
BENCHMARK(BM_ScrollTextAdd)->Unit(benchmark::kMicrosecond);

void BM_VehicleListRefresh(benchmark::State& state) {
    ListsMedia media;
    std::filesystem::create_directories(media.root / "units");
    // Written into the folder that each unit names as base:units/ below.
    for (const char* name : {"on", "dis", "ov", "cl"})
        media.WriteImage(std::string("units/browser_") + name + ".dds", 4, 4);
    // Declared after media, so the mission and the game are destroyed before the UI stops.
    Game game;
    EMission mission;
    mission.SetMissionIndex(-1);
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // The units are V0 to V39 with prices from 0 to 39000 and a prototype name each, so no two
    // records are alike.
    for (int i = 0; i < 40; ++i) {
        auto unit = std::make_unique<EVehicleUnit>();
        std::string id = "V";
        id += std::to_string(i);
        unit->mId = BLWString(os::NarrowToWide(id).c_str());
        unit->mFolder = BLWString(u"base:units/");
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = 1000 * i;
        entry->mPrototype = BLWString(os::NarrowToWide("mod:v" + std::to_string(i) + ".q4p").c_str());
        // Takes the plain pointer before the move in the next line, which leaves entry empty;
        // swapped, the two lines would store null here. The unit's mEntries owns the entry and
        // this slot only refers to it.
        unit->mCampaignEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        catalogue->mVehicles.push_back(std::move(unit));
    }
    UIBox* box = media.Build(
        "<Sw3VehicleList id=\"l\" width=\"100\" height=\"200\" canselect=\"true\"><prev id=\"p\"/>"
        "<next id=\"n\"/><element id=\"row\" height=\"20\"><Button id=\"btnSelect\" width=\"60\" "
        "height=\"20\"/>" +
        Text("textPrice") + Text("textCount") + "</element></Sw3VehicleList>");
    auto* list = box ? dynamic_cast<UISw3VehicleList*>(box->FindById("l")) : nullptr;
    if (!list) {
        state.SkipWithError("no list");
        // The catalogue is reached through a global function and not owned here, so it is emptied
        // on this way out as well as at the end. Otherwise another run would add its 40 units to
        // the old ones.
        catalogue->mVehicles.clear();
        return;
    }
    game.LoadMap(u"base:none.q4m"); // set up
    list->Fill(BLWString(u"Fire Dept"), false);
    for (auto _ : state) {
        // Moves the clock a full second before each call, so the once-a-second refresh is due each
        // time. Without it the loop would mostly time the early return. The value is not reset
        // between runs, so time does not jump back.
        g_raw += 1.0;
        list->RefreshCounts();
    }
    state.counters["records"] = double(list->GetItemCount());
    UIManager::GetInstance()->DestroyElement(box);
    catalogue->mVehicles.clear();
}
BENCHMARK(BM_VehicleListRefresh)->Unit(benchmark::kMicrosecond);

void BM_LoadSavePreview(benchmark::State& state) {
    ListsMedia media;
    std::filesystem::create_directories(media.root / "gui/MainMenu/LoadSave");
    for (int i = 0; i < 2; ++i) {
        SaveGameHeader h;
        // The picture size of a real save, 250 x 166, so each preview converts 41,500 pixels.
        h.width = 250;
        h.height = 166;
        const std::vector<uint8_t> block = h.Write();
        EArchive archive;
        archive.OpenWrite(BLWString(os::NarrowToWide("save:p" + std::to_string(i) + ".qsg").c_str()),
                          block.data(), int(block.size()));
        archive.Write(int32_t(1));
    }
    std::string row =
        "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/><StaticBitmap id=\"bmpScreenshot\" "
        "image=\"base:bg.dds\"/><StaticBitmap id=\"bmpSelectedBG\" image=\"base:bg.dds\"/>"
        "<TextEdit id=\"editName\" width=\"100\" height=\"20\" font=\"base:t\" "
        "cursorimage=\"base:c.dds\"/>";
    // These rows have name and number texts only; the date and time texts of the scan benchmark
    // are left out.
    for (const char* id : {"textNameNormal", "textNameSelected", "textNumberNormal", "textNumberSelected"})
        row += Text(id);
    std::string buttons;
    for (const char* id :
         {"LoadSaveBtnBack", "LoadSaveBtnBack2", "LoadSaveBtnLoadGame", "LoadSaveBtnLoadGame2",
          "LoadSaveBtnDelete", "LoadSaveBtnDelete2", "btnScrollUp", "btnScrollDown"})
        buttons += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"20\"/>";
    const std::string layout =
        "<dialog id=\"LoadSave\" version=\"1\"><Box id=\"loadsavemenu\" width=\"800\" height=\"600\">"
        "<Box id=\"LoadSaveSliderTopLeft\" width=\"300\" height=\"200\"/><Box id=\"LoadSaveSliderDownLeft\" "
        "width=\"300\" height=\"200\"/><Box id=\"LoadSaveRightSlider\" width=\"300\" height=\"200\"/>" +
        buttons +
        "<StaticBitmap id=\"SavegameThumb\"/><Sw3SaveGameList id=\"listSavegames\" width=\"300\" "
        "height=\"60\" "
        "canselect=\"true\"><prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">" +
        row + "</element></Sw3SaveGameList></Box></dialog>";
    // The layout must be on disk under this path before Open() below, as the menu builds itself
    // from it.
    media.Write("gui/MainMenu/LoadSave/loadsavemenu.xml", std::vector<uint8_t>(layout.begin(), layout.end()));
    auto* menu = new CSw3LoadSaveMenu();
    menu->Open();
    // The order matters: the list is tested for null before its count is read. Two rows are needed
    // because the loop switches between them.
    if (!menu->IsAttached() || !menu->GetList() || menu->GetList()->GetItemCount() != 2) {
        state.SkipWithError("no menu");
        UIManager::GetInstance()->DestroyElement(menu);
        return;
    }
    int chosen = 0;
    for (auto _ : state) {
        // Turns 0 into 1 and 1 into 0, so the rows chosen are 1, 0, 1, 0 and so on, and no pass
        // chooses the row of the pass before.
        chosen ^= 1; // a new choice each time: one header read, conversion and upload
        menu->GetList()->SetSelected(chosen);
        menu->Update();
    }
    // To be compared with the number of passes: a much lower count would mean that choices were
    // served without a new upload.
    state.counters["uploads"] = double(menu->GetPreviewUploads());
    // The menu is closed before it is destroyed, and both happen while media still keeps the UI
    // up.
    menu->Close();
    UIManager::GetInstance()->DestroyElement(menu);
}
BENCHMARK(BM_LoadSavePreview)->Unit(benchmark::kMicrosecond);

} // namespace
