// Scanning the unit files at start-up: 300 units (equipment, then personnel and vehicles
// of the four departments) in a generated "mod:" folder.

#include "Game/mission/EUnitCatalogue.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Generates a tree of small unit.xml files in a per-process temporary folder, mounts it as the
// "mod" device and times how long a fresh EUnitCatalogue takes to scan it. The tree is written and
// mounted before the timed loop, so that work does not count. Afterwards it is unmounted and
// deleted, so a repeated call, which the library makes while settling on an iteration count,
// starts from an empty folder.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void BM_ScanUnits(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("q4bench_units_" + std::to_string(::getpid()));
    const char* departments[] = {"Fire Department", "Ambulance", "Police", "TEC"};
    // 20 equipment items, 20 personnel and 50 vehicle units per department.
    for (int i = 0; i < 20; ++i)
        WriteFile(root / "Units/Equipment" / ("E" + std::to_string(i)) / "unit.xml",
                  "<unit id=\"E" + std::to_string(i) + "\" prototype=\"mod:Prototypes/Objects/e.q4p\"/>");
    for (const char* department : departments) {
        for (int i = 0; i < 20; ++i) {
            // Department initial, kind letter and number: "Police" with i = 3 gives "PP3". The
            // initials F, A, P and T differ, which keeps ids distinct between departments.
            const std::string id = std::string(1, department[0]) + "P" + std::to_string(i);
            WriteFile(root / "Units/Personnel" / department / id / "unit.xml",
                      "<unit id=\"" + id +
                          "\"><campaign><missions value=\"0\"><price value=\"100\"/>"
                          "<prototype name=\"mod:Prototypes/Persons/" +
                          id + ".q4p\"/></missions></campaign></unit>");
        }
        for (int i = 0; i < 50; ++i) {
            const std::string id = std::string(1, department[0]) + "V" + std::to_string(i);
            // Stem of the same department's personnel ids: an "Ambulance" vehicle names AP1 with a
            // default count of 2, and AP2 without one. Both were written by the loop above, which
            // covers 0 to 19.
            const std::string p = std::string(1, department[0]) + "P";
            WriteFile(
                root / "Units/Vehicles" / department / id / "unit.xml",
                "<unit id=\"" + id +
                    "\"><campaign><missions value=\"1, 2 3\"><prototype name=\"mod:Prototypes/Vehicles/" +
                    id +
                    ".q4p\"/><price value=\"900\"/><space value=\"4\"/><speed value=\"90\"/>"
                    "<personnel><unit id=\"" +
                    p + "1\"><defaultcount value=\"2\"/></unit><unit id=\"" + p +
                    "2\"/></personnel><equipment><unit id=\"E3\"/></equipment></missions>"
                    "<missions value=\"0\"><prototype name=\"mod:Prototypes/Vehicles/" +
                    id + "_b.q4p\"/><tag name=\"b\"/></missions></campaign></unit>");
        }
    }
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str()));
    os::InvalidatePathCache();
    for (auto _ : state) {
        EUnitCatalogue catalogue;
        catalogue.ScanUnits();
        benchmark::DoNotOptimize(catalogue.mVehicles.size());
    }
    BLFileSystem::RemoveDevice(u"mod");
    // Given an error code, remove_all reports failure through it instead of throwing, so a folder
    // that cannot be deleted does not end the run.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    os::InvalidatePathCache();
}
BENCHMARK(BM_ScanUnits)->Unit(benchmark::kMillisecond);

} // namespace
