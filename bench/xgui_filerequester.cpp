// Editor toolkit file requester: reading a directory of 2,000 files and 200
// subdirectories (two patterns, both lists filled and sorted, the devices appended).

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_XFileRequesterRead(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("q4bench_freq_" + std::to_string(::getpid()));
    // Leftovers of an earlier run with the same process id would spoil the exact file count
    // checked below.
    fs::remove_all(root);
    fs::create_directories(root);
    // The files are empty, as only their names matter. Odd numbers end in .xml and even ones in
    // .txt, and the requester's two patterns together match all 2,000.
    for (int i = 0; i < 2000; ++i)
        std::ofstream(root / ("file" + std::to_string(i) + (i % 2 ? ".xml" : ".txt")));
    for (int i = 0; i < 200; ++i) fs::create_directories(root / ("folder" + std::to_string(i)));
    BLFileSystem::AddDevice(u"benchreq", BLWString((root.string() + "/").c_str()));
    auto* desktop = new XDesktop();
    {
        XFileRequester requester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        requester.Show(nullptr, "bench", u".xml", u"*.xml;*.txt", 0, nullptr);
        for (auto _ : state) requester.ReadDirectory(u"benchreq:/");
        // The files must match exactly. The directory list needs its 200 folders and at least one
        // more row, because how many devices are appended depends on the program's setup.
        if (!requester.GetFileList() || requester.GetFileList()->GetCount() != 2000 ||
            requester.GetDirList()->GetCount() < 201)
            state.SkipWithError("the directory was not listed whole");
    }
    delete desktop;
    // The device is taken off before the folder behind it is deleted.
    BLFileSystem::RemoveDevice(u"benchreq");
    fs::remove_all(root);
}
BENCHMARK(BM_XFileRequesterRead)->Unit(benchmark::kMillisecond);

} // namespace
