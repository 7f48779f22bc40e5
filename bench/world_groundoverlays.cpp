// Ground overlays: cutting a large outline along the ground grid over sloped ground,
// projecting a 512 x 512 decal (81 rays), and composing one floor tile with five decals
// and five detail polygons, against squish compressing the same tile on its own.

#include "Game/scene/scene.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/terrain.h"
#include "Game/world/tgaimage.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Heights stay within -500 to 500, and the ground climbs at most 0.6 per unit along either axis
// (300 * 0.002 and 200 * 0.003). Height(0, 0) is 200.
float Height(float x, float y) {
    return 300.0f * std::sin(x * 0.002f) + 200.0f * std::cos(y * 0.003f);
}

// The physics rays hit the height function (in metres, as the physics layer answers).
bool Ground(const VisVector_cl& startM, const VisVector_cl&, int32_t, VisVector_cl& pointM,
            VisVector_cl& normal, float& distanceM) {
    // One metre is 50 world units. Height works in units, so the start is scaled up and the height
    // found is scaled back down: a start at x = 10 m is sampled at x = 500.
    const float x = startM.x * 50.0f, y = startM.y * 50.0f;
    const float z = Height(x, y);
    pointM = VisVector_cl(startM.x, startM.y, z / 50.0f);
    // The heights one unit to either side, subtracted and halved, give the slope along each axis;
    // (-slope x, -slope y, 1) then points up out of the ground.
    normal = VisVector_cl(-(Height(x + 1, y) - Height(x - 1, y)) * 0.5f,
                          -(Height(x, y + 1) - Height(x, y - 1)) * 0.5f, 1.0f)
                 .GetNormalized();
    distanceM = startM.z - pointM.z;
    return true;
}

struct ScopedGround {
    ScopedGround() { SetPhysicsRaycast(&Ground); }
    // This sets the ray function to null, not to what was there before, so a nested one would take
    // the ground away from the outer one.
    ~ScopedGround() { SetPhysicsRaycast(nullptr); }
};

void BM_ClipToGrid(benchmark::State& state) {
    ScopedGround ground;
    EPolygon polygon;
    polygon.mRecordUndo = false;
    for (int i = 0; i < 40; ++i) {
        // The 40 points lie 9 degrees apart on a circle of radius 1000 around (300, -200).
        const float a = float(i) * 2.0f * 3.14159265f / 40.0f;
        polygon.AddPoint(1000.0f * std::cos(a) + 300.0f, 1000.0f * std::sin(a) - 200.0f, 0.0f, false);
    }
    BLArray<VisVector_cl> out;
    for (auto _ : state) {
        // Emptied before each pass so that triangles cannot pile up; the counter below then tells
        // of the last pass alone, three corners to a triangle.
        out.RemoveAll();
        benchmark::DoNotOptimize(EDetailPolygon::ClipToGrid(polygon, out));
    }
    state.counters["triangles"] = double(out.GetCount() / 3);
}
BENCHMARK(BM_ClipToGrid)->Unit(benchmark::kMillisecond);

void BM_DecalBuild(benchmark::State& state) {
    ScopedGround ground;
    EDecal decal;
    decal.SetWidth(512.0f);
    decal.SetHeight(512.0f);
    decal.SetPosition(VisVector_cl(1234.0f, -567.0f, 0.0f));
    decal.SetRotation(0.4f);
    for (auto _ : state) decal.Build();
    state.counters["vertices"] = double(decal.GetVertices().size());
}
BENCHMARK(BM_DecalBuild)->Unit(benchmark::kMicrosecond);

// Pictures of 256 x 256 with some structure, written once into a temporary folder.
class Pictures {
public:
    Pictures() {
        // The process id keeps two runs at once from removing each other's pictures.
        mFolder = std::filesystem::temp_directory_path() / ("q4bench_overlays_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        Write("d.tga", [](int x, int y) {
            return std::array<uint8_t, 4>{uint8_t(x), uint8_t(y), 90, uint8_t(x ^ y)};
        });
        Write("n.tga", [](int x, int y) {
            return std::array<uint8_t, 4>{255, uint8_t(120 + x % 16), uint8_t(120 + y % 16), 200};
        });
        // The files were written through std streams, not through the os layer, so its path cache
        // is dropped before the first Get looks for them.
        os::InvalidatePathCache();
    }
    ~Pictures() { std::filesystem::remove_all(mFolder); }
    const ETgaImage& Get(const char* name) const {
        return ETgaImageCache::Get(BLWString((mFolder / name).string().c_str()));
    }

private:
    template <class F>
    void Write(const char* name, F pixel) {
        std::vector<uint8_t> b(18, 0);
        // An 18-byte TGA header: uncompressed true colour, sizes with the low byte first (0 + 1 *
        // 256 = 256), 32 bits a pixel, 8 of them alpha, top row first. The four bytes of each
        // pixel therefore go out as blue, green, red, alpha.
        b[2] = 2, b[12] = 0, b[13] = 1, b[14] = 0, b[15] = 1, b[16] = 32, b[17] = 0x28;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto p = pixel(x, y);
                b.insert(b.end(), p.begin(), p.end());
            }
        std::ofstream f(mFolder / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    std::filesystem::path mFolder;
};

// A floor-like picture: patches of ground colour with grain in every pixel, as a scanned
// or painted ground texture has (a smooth gradient would flatter the compressor).
uint32_t FloorPixel(int x, int y) {
    // Unsigned arithmetic wraps, so the hash is well defined for large products, and a pixel has
    // the same value in every run.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    // Patches are 37 x 53 pixels and take a level from 0 to 4. Pixel (80, 60) is in column 2, row
    // 1: (14 + 13) % 5 = 2, which adds 24 to every channel.
    const int patch = ((x / 37) * 7 + (y / 53) * 13) % 5;
    const int grain = int(h & 31u) - 16;
    auto channel = [&](int base) { return uint32_t(std::clamp(base + patch * 12 + grain, 0, 255)); };
    // Packed as 0xAARRGGBB, so the base of 70 is blue and 110 is red. Grain runs from -16 to 15,
    // so these bases stay between 54 and 173.
    return channel(70) | channel(95) << 8 | channel(110) << 16 | 0xFF000000u;
}

// Tile (8, 8): x and y 0..2048; a floor-like base image.
struct ComposeWorld {
    ComposeWorld() : tiles(ETerrainTiles::NoThread{}) {
        SetScene(&scene);
        const ETgaImage& d = pictures.Get("d.tga");
        const ETgaImage& n = pictures.Get("n.tga");
        ETerrainTiles::Tile& tile = tiles.GetTile(kIndex);
        tile.mBaseImage = std::make_unique<ERawImage>(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                tile.mBaseImage->mPixels[size_t(y) * 512 + size_t(x)] = FloorPixel(x, y);
        for (int i = 0; i < 5; ++i) {
            EDecal* decal = scene.CreateDecal();
            decal->SetWidth(300.0f);
            decal->SetHeight(200.0f);
            decal->SetRotation(0.3f * float(i));
            // The centres run from x = 300 to 1700 at y = 400, and the polygons below lie around y
            // = 1300, so decals and polygons do not cover each other.
            decal->SetPosition(VisVector_cl(300.0f + 350.0f * float(i), 400.0f, 0.0f));
            decal->SetPaintOrder(i);
            decal->Build();
            // The decal only points at the picture, which must outlive it; it is set after Build,
            // so nothing Build does can replace it.
            decal->mDiffuseImage = &d;
            decal->mNormalImage = &n;
            EDetailPolygon* polygon = scene.CreateDetailPolygon();
            // Octagons of radius 250 stand 380 apart, so neighbours overlap by up to 120, and the
            // first reaches past the tile's edge to x = -50.
            const float cx = 200.0f + 380.0f * float(i), cy = 1300.0f;
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * 3.14159265f / 4.0f;
                polygon->mOutline.AddPoint(cx + 250.0f * std::cos(a), cy + 250.0f * std::sin(a), 0.0f, false);
            }
            polygon->mBorderWidth = 40.0f;
            polygon->mBlendMode = i % 2;
            polygon->Rebuild();
            polygon->mDiffuseImage = &d;
            polygon->mNormalImage = &n;
        }
    }
    ~ComposeWorld() { SetScene(nullptr); }

    static constexpr int kIndex = 8 * 16 + 8;
    // The order of these members matters: the ray function and the picture files must be there
    // before the constructor's body builds on them, and they go only after the tiles and the
    // scene.
    ScopedGround ground;
    Pictures pictures;
    EScene scene;
    ETerrainTiles tiles;
};

void BM_ComposeTile(benchmark::State& state) {
    ComposeWorld world;
    for (auto _ : state) {
        // The flag is raised again before every pass, and the upload is timed together with the
        // composing.
        world.tiles.GetTile(ComposeWorld::kIndex).mFlags |= 1u;
        world.tiles.ComposeTile(ComposeWorld::kIndex);
        world.tiles.UploadPendingTile();
    }
    // A 1024 x 1024 picture has 256 x 256 blocks of 4 x 4 pixels, counted twice for the two
    // compressed pictures.
    state.counters["blocks"] = double(2 * 256 * 256);
}
BENCHMARK(BM_ComposeTile)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fair floor: squish on the same floor-like 1024 x 1024 picture (the base image seen
// at twice its size), DXT5 and DXT1, nothing painted; with the range fit tiles are composed
// with (0) and, for comparison, the iterative cluster fit (1).
void BM_ComposeTileSquishOnly(benchmark::State& state) {
    std::vector<uint8_t> rgba(size_t(1024) * 1024 * 4);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint8_t* p = &rgba[(size_t(y) * 1024 + size_t(x)) * 4];
            const uint32_t c = FloorPixel(x / 2, y / 2);
            // squish reads bytes in the order red, green, blue, alpha, so the packed colour is
            // taken apart from its red end.
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    const int fit = state.range(0) == 0 ? squish::kColourRangeFit : squish::kColourIterativeClusterFit;
    // DXT5 takes 16 bytes a block, 1 MiB in all, and DXT1 takes 8, half of that. The second
    // picture starts right after the first, and 1.5 of the 2 MiB are used.
    std::vector<uint8_t> out(size_t(2) * 1024 * 1024);
    for (auto _ : state) {
        squish::CompressImage(rgba.data(), 1024, 1024, out.data(), squish::kDxt5 | fit);
        squish::CompressImage(rgba.data(), 1024, 1024, out.data() + 1024 * 1024, squish::kDxt1 | fit);
    }
}
BENCHMARK(BM_ComposeTileSquishOnly)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("iterative")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
