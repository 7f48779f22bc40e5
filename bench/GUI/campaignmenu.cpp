// A campaign menu opening: built from its layout, the list filled with a campaign of 40
// played missions (and the next one), the first update.

#include "GUI/Sw3MissionList.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "re_dodeziz/factory.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Sets up everything the menu needs, in order: the picture and font files, fixed clocks, the
// bitmap and text managers, then the UI on top of them. The destructor undoes this in reverse, and
// the base class goes last.
struct Media : BenchMedia {
    Media() : BenchMedia("q4campaignmenubench") {
        WriteImage("bg.dds", 4, 4);
        WriteCellFont("t");
        AppClockSources clocks;
        // A constant frame time makes the timed update advance by the same step on any machine.
        clocks.smoothedFrameTime = [] { return 1.0f / 60.0f; };
        clocks.frameTime = [] { return 1.0f / 60.0f; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        StartUI();
        UIManager::GetInstance()->Initialize();
        // The registry is handed the addresses of these factories, so they are static and outlive
        // this object. The library may call the benchmark function several times, which registers
        // the same two again.
        static BLFactoryT<UISw3MissionList> list("UISw3MissionList");
        static BLFactoryT<UISw3MissionListElement> row("UISw3MissionListElement");
        for (BLFactory* f : std::initializer_list<BLFactory*>{&list, &row}) GetFactoryRegistry().Register(f);
    }
    ~Media() {
        UIManager::GetInstance()->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
    }
};

// Builds the dialog's XML as one string; the boxes opened at the start are closed by the return
// statement, so the buttons and the list become children of campaignmenu.
std::string Layout() {
    std::string xml =
        "<dialog id=\"Campaign\" version=\"1\"><Box id=\"campaignmenu\" width=\"1000\" "
        "height=\"744\"><Box id=\"CampaignSliderTopLeft\" x=\"34\" width=\"336\" height=\"400\"/>"
        "<Box id=\"CampaignSliderDownLeft\" x=\"34\" y=\"450\" width=\"336\" height=\"66\"/>"
        "<Box id=\"CampaignMissionselect\" x=\"420\" width=\"560\" height=\"660\"/>";
    for (const char* id :
         {"campaignBack", "continuecampaign", "newcampaign", "startmission", "campaigngildramissions",
          "campaignnormalmissions", "loadsavegame", "highscores"}) {
        // Each button is written twice, plain and with a 2 appended, such as campaignBack and
        // campaignBack2, which makes 16 in all.
        for (const std::string& name : {std::string(id), std::string(id) + "2"})
            xml += "<DualButton id=\"" + name +
                   "\" width=\"256\" height=\"44\"><normal image=\"base:bg.dds\"/></DualButton>";
    }
    // At 44 high, 13 rows fill the list's 572, so the 41 missions run well past its visible part.
    xml +=
        "<Sw3MissionList id=\"listMissions\" width=\"496\" height=\"572\" canselect=\"true\"><prev id=\"p\"/>"
        "<next id=\"n\"/><element id=\"row\" height=\"44\"><Button id=\"btnSelect\" width=\"496\" "
        "height=\"44\"/>";
    for (const char* id : {"textIndexNormal", "textIndexSelected", "textNameNormal", "textNameSelected",
                           "textEfficiencyNormal", "textEfficiencySelected"})
        xml += std::string("<StaticText id=\"") + id + "\" font=\"base:t\" width=\"100\" height=\"20\"/>";
    for (const char* id : {"bmpSelectedBG", "bitmapMissionMedal", "bitmapMissionMedalBronze",
                           "bitmapMissionMedalSilver", "bitmapMissionMedalGold"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:bg.dds\"/>";
    return xml + "</element></Sw3MissionList></Box></dialog>";
}

// Times Open and the first Update together; creating the menu, filling the campaign and closing
// stay outside the measurement.
void BM_CampaignMenuOpen(benchmark::State& state) {
    Media media;
    // The layout file has to exist before the menu is created and opened.
    std::filesystem::create_directories(media.root / "gui/MainMenu/Campaign");
    const std::string layout = Layout();
    media.Write("gui/MainMenu/Campaign/campaignmenuGL.xml",
                std::vector<uint8_t>(layout.begin(), layout.end()));
    ECampaignProgress& progress = *GetCampaignProgress();
    // Order runs from 0 and index from 1. Missions 1 to 40 get a result; mission 41 is the final
    // one and gets none, which leaves it as the next to play.
    for (int order = 0; order < 41; ++order) {
        ECampaignMission m;
        m.index = order + 1;
        m.order = order;
        m.final = order == 40;
        progress.AddMission(m);
        if (order < 40) progress.SetMissionResult(m.index, 80.0f, 1);
    }
    auto* menu = new CSw3CampaignMenuGildra();
    UIManager* manager = UIManager::GetInstance();
    for (auto _ : state) {
        menu->Open();
        manager->Update();
        // Guards against timing a menu that failed to load. SkipWithError does not leave the loop
        // by itself, hence the break, after which the clean-up below still runs.
        if (!menu->IsAttached() || menu->GetList()->GetItemCount() != 41) {
            state.SkipWithError("the campaign menu did not open with its 41 missions");
            break;
        }
        // Closing lets the next round open the same menu object again, and the pause keeps that
        // cost out of the result.
        state.PauseTiming();
        menu->Close();
        state.ResumeTiming();
    }
    // The menu must go while the manager still exists, since media shuts it down on leaving the
    // function.
    manager->DestroyElement(menu);
    // The campaign progress is shared and outlives this call, so without clearing it a repeated
    // run would add its 41 missions to the old ones.
    progress.ClearMissions();
    progress.ClearResults();
}
BENCHMARK(BM_CampaignMenuOpen)->Unit(benchmark::kMillisecond);

} // namespace
