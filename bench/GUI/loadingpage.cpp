// The loading page under the readers' reports: 10,000 reports without frames, as a map or
// save-game reader makes one per object it reads.

#include "GUI/menus/CSw3LoadingPage.h"
#include "Game/state/Game.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Writes the page's layout and one small image that its bitmaps share, then starts the interface;
// the destructor takes the interface down in the opposite order.
struct LoadingMedia : BenchMedia {
    LoadingMedia() : BenchMedia("q4guiloadingbench") {
        WriteImage("bar.dds", 8, 8);
        std::filesystem::create_directories(root / "gui/loading");
        const std::string layout =
            "<page id=\"LoadingPage\" version=\"1\"><Box id=\"loading\">"
            "<Button id=\"LoadingMissionBtnStart\" width=\"100\" height=\"40\"/>"
            "<Button id=\"LoadingMissionBtnStart2\" width=\"40\" height=\"40\"/>"
            "<StaticBitmap id=\"progressbar\" width=\"600\" height=\"24\" image=\"base:bar.dds\"/>"
            "<StaticBitmap id=\"loadingPoint\" width=\"16\" height=\"16\" image=\"base:bar.dds\"/>"
            "<StaticText id=\"loadingInfoText\" font=\"base:Fonts/t\" width=\"500\" height=\"100\"/>"
            "<StaticBitmap id=\"loadingInfo\" width=\"590\" height=\"150\" image=\"base:bar.dds\"/>"
            "<StaticText id=\"briefing\" font=\"base:Fonts/t\" width=\"500\" height=\"26\"/>"
            "<StaticBitmap id=\"MissionBackground\" width=\"566\" height=\"366\" image=\"base:bar.dds\"/>"
            "<StaticBitmap id=\"bmpBackground\" width=\"1024\" height=\"768\" image=\"base:bar.dds\"/>"
            "</Box></page>";
        Write("gui/loading/loading.xml", std::vector<uint8_t>(layout.begin(), layout.end()));
        // The layout has only just been written, so remembered path lookups are dropped before
        // anything reads it.
        os::InvalidatePathCache();
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        StartUI();
    }
    ~LoadingMedia() {
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
    }
};

void BM_LoadingProgress(benchmark::State& state) {
    // Static, so the media are written and the interface started once, however often the library
    // calls this function to settle its iteration count. It also outlives the game and the page
    // below.
    static LoadingMedia media;
    // The running game the page would hold at the end.
    Game game;
    CSw3LoadingPage page;
    page.Prepare(3, 0, true);
    if (!page.IsLoaded()) {
        state.SkipWithError("the loading page could not be built");
        return;
    }
    // Each report moves the bar by 0.8 / 10,000 = 0.00008, so about 125 calls go by per hundredth;
    // a pass runs from 0.15 to just under 0.95.
    for (auto _ : state) {
        // Running values between two fixed stages, most of them closer than a hundredth.
        for (int i = 0; i < 10000; ++i) page.SetProgress(0.15f + 0.8f * float(i) / 10000.0f, true);
        // Back to zero, so the next pass climbs from 0.15 again instead of starting below the
        // value it ended on.
        page.SetProgress(0.0f, true);
    }
    // The 10,000 reports and the reset make 10,001 calls a pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * 10001);
    page.Detach();
}
BENCHMARK(BM_LoadingProgress)->Unit(benchmark::kMicrosecond);

} // namespace
