// Editor toolkit dialogs: loading a dialog file of 200 controls (file read, parse, 200
// controls made and named, freed again), and printing 1,000 lines into the console
// window, each refilling its view, and once more while the view is held.

#include "bench/xguifont.h"
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vfont.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_XDialogLoad(benchmark::State& state) {
    const fs::path path =
        fs::temp_directory_path() / ("q4bench_dialog_" + std::to_string(::getpid()) + ".xml");
    {
        // The stream lives in its own block: its destructor flushes and closes the file before the
        // first load reads it.
        std::ofstream out(path);
        out << "<dialog version=\"0.1\" w=\"600\" h=\"400\" help=\"\">";
        for (int i = 0; i < 200; ++i) {
            static const char* const types[] = {"button", "checkbox", "editbox", "label"};
            // The four types take turns on a grid ten wide. Control 13 is a checkbox at x = 3 * 55
            // = 165, y = 1 * 18 = 18.
            out << "<" << types[i % 4] << " name=\"c" << i << "\" caption=\"Control " << i
                << "\" active=\"1\" x=\"" << (i % 10) * 55 << "\" y=\"" << (i / 10) * 18
                << "\" w=\"50\" h=\"16\"/>";
        }
        out << "</dialog>";
    }
    size_t controls = 0;
    for (auto _ : state) {
        XDialogHolder holder;
        holder.Load(path.string().c_str(), "bench", nullptr, 15, -1, -1);
        // Read before Free, while the names are still held; the last pass's count is checked after
        // the loop.
        controls = holder.GetNames().size();
        holder.Free();
    }
    // The file goes before the check, so a failed load leaves nothing behind.
    fs::remove(path);
    if (controls != 200) state.SkipWithError("the dialog did not load its 200 controls");
}
BENCHMARK(BM_XDialogLoad)->Unit(benchmark::kMillisecond);

void BM_XConsolePrint(benchmark::State& state) {
    const bool hold = state.range(0) != 0;
    benchxgui::FontFile font;
    Vision::File.SetStreamManager(&font);
    auto* desktop = new XDesktop();
    {
        // The console sits in an inner block so that it is destroyed before the desktop and the
        // font.
        XConsoleWindow console;
        for (auto _ : state) {
            if (hold) console.SetHold(true);
            for (int i = 0; i < 1000; ++i) console.Print("|line %d of the listing", i);
            // Releasing the hold is inside the timed loop, so the work put off while the view was
            // held is counted in the pass that caused it.
            if (hold) console.SetHold(false);
        }
        state.counters["rows"] = console.GetTextView()->GetVisibleRows();
    }
    delete desktop;
    Vision::Fonts.PurgeUnusedResources(true);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_XConsolePrint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
