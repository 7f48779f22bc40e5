// The ground: the per-frame visibility pass with its borrowing sweeps under a moving
// camera, one streaming lap that reads and uploads 26 tiles, and rebuilding the meshes
// and the collision field from a 513 x 513 grid.

#include "Game/world/terrain.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/planevolume.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A floor file on disk (read back from the page cache) whose listed tiles have data.
class TempFloor {
public:
    explicit TempFloor(const std::vector<int>& tiles) {
        mPath = (std::filesystem::temp_directory_path() /
                 ("q4bench_floor_" + std::to_string(::getpid()) + ".eft"))
                    .string();
        std::vector<unsigned char> head(ETerrainTiles::kHeaderBytes, 0);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) head[at + size_t(i)] = (unsigned char)(v >> (8 * i));
        };
        put(0, uint32_t(ETerrainTiles::kFloorMagic));
        size_t at = ETerrainTiles::kHeaderBytes;
        for (int t : tiles) {
            put(4 + size_t(t) * 4, uint32_t(at));
            at += ETerrainTiles::kTileBytes;
        }
        std::ofstream f(mPath, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        std::vector<char> tile(ETerrainTiles::kTileBytes);
        for (int t : tiles) {
            std::memset(tile.data(), t, tile.size());
            f.write(tile.data(), std::streamsize(tile.size()));
        }
        f.close();
        os::InvalidatePathCache();
    }
    ~TempFloor() { std::filesystem::remove(mPath); }
    BLString Name() const { return BLString(mPath.c_str()); }

private:
    std::string mPath;
};

// The standard camera: 2500 units up, 50 degrees down, looking along +x.
EPlaneVolume CameraAt(float x, float y) {
    const float pitch = 50.0f * 3.14159265f / 180.0f;
    // Column 0 forward (tilted down), column 1 left, column 2 up; rows listed in turn.
    const float c = std::cos(pitch), s = std::sin(pitch);
    const VisMatrix3x3_cl rot(c, 0, s, 0, 1, 0, -s, 0, c);
    VisFrustum_cl f;
    f.Set(VisVector_cl(x, y, 2500), rot, 90, 70, 10, 30000);
    EPlaneVolume v;
    v.SetFromFrustum(f);
    return v;
}

void BM_TerrainVisibility(benchmark::State& state) {
    std::vector<int> tiles;
    for (int r = 6; r < 10; ++r)
        for (int c = 6; c < 10; ++c) tiles.push_back(r * 16 + c);
    TempFloor floor(tiles);
    ETerrain terrain{ETerrainTiles::NoThread{}};
    terrain.LoadFloor(floor.Name());
    int frame = 0;
    for (auto _ : state) {
        // A sweep from west to east and back over the map.
        const float x = -16000.0f + float(frame % 64) * 500.0f;
        terrain.UpdateVisibility(CameraAt(x, float((frame / 64) % 8) * 1000.0f - 4000.0f));
        ++frame;
    }
}
BENCHMARK(BM_TerrainVisibility)->Unit(benchmark::kMicrosecond);

void BM_TileStreamLap(benchmark::State& state) {
    std::vector<int> tiles;
    for (int i = 0; i < ETerrainTiles::kSlotCount; ++i) tiles.push_back(96 + i);
    TempFloor floor(tiles);
    ETerrain terrain{ETerrainTiles::NoThread{}};
    terrain.LoadFloor(floor.Name());
    EPlaneVolume all;
    EPlaneVolume none;
    none.AddPlane({VisVector_cl(0, 0, 1), -1e9f});
    for (auto _ : state) {
        terrain.UpdateVisibility(all);  // 26 tiles take the 26 slots
        terrain.LoadVisibleTilesNow();  // read by 16 jobs, then the rest on the next lap
        terrain.UpdateVisibility(none); // every slot freed for the next round
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ETerrainTiles::kSlotCount *
                            (ETerrainTiles::kDiffuseBytes + ETerrainTiles::kNormalBytes));
}
BENCHMARK(BM_TileStreamLap)->Unit(benchmark::kMillisecond);

void BM_BuildSurface(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<uint16_t> grid(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            grid[size_t(y) * size_t(n) + size_t(x)] =
                uint16_t(20000 + 2000 * std::sin(x * 0.03) * std::cos(y * 0.02));
    EPhysicsWorld::GetInstance();
    {
        ETerrain terrain{ETerrainTiles::NoThread{}};
        for (auto _ : state) terrain.BuildSurface(grid.data(), n, n);
    }
    EPhysicsWorld::DestroyInstance();
}
BENCHMARK(BM_BuildSurface)->Arg(513)->Unit(benchmark::kMillisecond);

} // namespace
