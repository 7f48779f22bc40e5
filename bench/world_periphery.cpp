// Periphery map elements: a force field asked for the force at 10,000 points (radial,
// linear falloff; a quarter of the points lie outside), and building one lettered
// 512 x 512 vehicle texture with two texts (the DXT1 compression dominates).

#include "Game/world/forcefield.h"
#include "Game/world/userdeftextures.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_ForceFieldQuery(benchmark::State& state) {
    EForceField field;
    field.mRadius = 800.0f;
    field.mType = 1;
    field.mForce = 100000.0f;
    field.mForceType = EForceField::kFalloffLinear;
    std::vector<VisVector_cl> points;
    points.reserve(10000);
    // The 100 x 100 grid steps by 18 from -900 to 882 on both axes, past the radius of 800, so the
    // corners time the query's answer for a point out of reach. The heights cycle through 0 to 60.
    for (int i = 0; i < 10000; ++i)
        points.emplace_back(float(i % 100) * 18.0f - 900.0f, float(i / 100) * 18.0f - 900.0f,
                            float(i % 7) * 10.0f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VisVector_cl& p : points) sum += field.GetForceAt(p).x;
        // The sum gives every query a use; without this the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_ForceFieldQuery)->Unit(benchmark::kMicrosecond);

// The parent folders are made first, since an ofstream does not create them. Binary mode keeps the
// bytes as given on platforms that translate line ends.
void Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_UserTexturesBuild(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("q4bench_udt_" + std::to_string(::getpid()));
    std::vector<unsigned char> bmp(54, 0);
    // The header's sizes are little-endian: a 2 in the second byte of the width or height means 2
    // * 256 = 512.
    bmp[0] = 'B', bmp[1] = 'M', bmp[19] = 2, bmp[23] = 2, bmp[28] = 24; // 512 x 512
    // A row of 512 pixels takes 1536 bytes, a multiple of four, so the rows need no padding.
    for (int i = 0; i < 512 * 512; ++i) bmp.insert(bmp.end(), {uint8_t(i), uint8_t(i >> 9), 90});
    Write(root / "Vehicles" / "side.bmp", bmp);
    std::filesystem::create_directories(root / "Fonts");
    // The copy throws if this font is not installed, which ends the run before anything is timed.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               root / "Fonts" / "f.ttf", std::filesystem::copy_options::overwrite_existing);
    const std::string list =
        R"(<l font="base:Fonts/f.ttf"><vehiclegroup name="FireDept"><texture bmp="Vehicles/side.bmp">
        <text x="20" y="300" width="300" height="40" size="24"/>
        <text x="200" y="100" width="40" height="300" size="20" dir="1" red="200" green="20" blue="20"/>
        </texture></vehiclegroup></l>)";
    Write(root / "Specs" / "userdeftextures.xml", std::vector<unsigned char>(list.begin(), list.end()));
    // The files above were made directly on the disk, so anything cached about these paths from
    // before must go.
    os::InvalidatePathCache();
    const BLWString folder((root.string() + "/").c_str());
    BLFileSystem::AddDevice(u"base", folder);
    BLFileSystem::AddDevice(u"mod", folder);
    EUserDefTextures textures;
    for (auto _ : state)
        if (!textures.Build(u"Riverside", u"P", u"A", u"T"))
            state.SkipWithError("the build reported a problem");
    // The devices go before the folder they point at. The error code overload keeps a failed
    // removal from throwing.
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::RemoveDevice(u"base");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_UserTexturesBuild)->Unit(benchmark::kMillisecond);

} // namespace
