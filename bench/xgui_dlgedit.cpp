// The dialog editor's save: 200 controls on its canvas (a tenth of them in groups of
// four) written as a dialog file: sort keys, the document with every control's element,
// and the file.

#include "bench/xguifont.h"
#include "editor/xgui/DlgEdit.h"
#include "editor/xgui/XDesktop.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vfont.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_DlgEditSave(benchmark::State& state) {
    // Input and output share a stem with the process id, so runs at the same time do not overwrite
    // each other's files.
    const std::string stem = "q4bench_dlgedit_" + std::to_string(::getpid());
    const fs::path in = fs::temp_directory_path() / (stem + "_in.xml");
    const fs::path out = fs::temp_directory_path() / (stem + "_out.xml");
    {
        std::ofstream file(in);
        file << "<dialog version=\"0.1\" w=\"600\" h=\"400\" help=\"\">";
        static const char* const types[] = {"button", "checkbox", "editbox", "label"};
        // Counts groups as well as buttons: each of the five groups adds three buttons and itself,
        // 5 * 4 = 20, which leaves 180 for the loose controls.
        int written = 0;
        for (int g = 0; g < 5; ++g) {
            file << "<group name=\"g" << g << "\" caption=\"\" active=\"1\" x=\"" << g * 110
                 << "\" y=\"300\" w=\"100\" h=\"90\">";
            for (int i = 0; i < 3; ++i, ++written)
                file << "<button name=\"m" << written << "\" caption=\"M\" active=\"1\" x=\"5\" y=\""
                     << i * 25 << "\" w=\"80\" h=\"20\"/>";
            file << "</group>";
            // The group takes a number too, so the button names skip one between groups: m0 to m2,
            // then m4 to m6.
            ++written;
        }
        // i restarts at 0 for names and places while written goes on from 20, giving c0 to c179.
        for (int i = 0; written < 200; ++i, ++written)
            file << "<" << types[i % 4] << " name=\"c" << i << "\" caption=\"Control " << i
                 << "[ctrl+a]\" active=\"1\" x=\"" << (i % 10) * 55 << "\" y=\"" << (i / 10) * 15
                 << "\" w=\"50\" h=\"14\"/>";
        file << "</dialog>";
    }
    benchxgui::FontFile font;
    Vision::File.SetStreamManager(&font);
    auto* desktop = new XDesktop();
    size_t items = 0;
    {
        // The inner block ends the editor before the desktop it works on is deleted.
        DlgEdit editor;
        editor.LoadDialog(in.string().c_str());
        items = editor.GetItems().size();
        // The load is outside the loop, and each pass writes the same output file again.
        for (auto _ : state) editor.SaveDialog(out.string().c_str());
    }
    delete desktop;
    Vision::Fonts.PurgeUnusedResources(true);
    Vision::File.SetStreamManager(nullptr);
    // Looked up before the files are removed and reported afterwards, so the temporary files go in
    // either case.
    const bool saved = fs::exists(out) && fs::file_size(out) > 0;
    fs::remove(in);
    fs::remove(out);
    if (items != 200) state.SkipWithError("the editor did not load its 200 controls");
    if (!saved) state.SkipWithError("nothing was saved");
}
BENCHMARK(BM_DlgEditSave)->Unit(benchmark::kMillisecond);

} // namespace
