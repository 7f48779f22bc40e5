// The editor's floor composition: channel blending, texel painting from pictures, decals
// and detail polygons stamped into a tile's work buffer, and whole tiles composed and
// compressed against squish's own blocks.

#include "Game/scene/scene.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/terrain.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/world/floorfile.h"
#include "tests/support/world/groundworld.h"
#include "tests/support/world/tgawriter.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using groundworld::ScopedGround;
using tgawriter::Bgra;

namespace {

constexpr int kSide = ETerrainTiles::kWorkSide;

uint32_t Pack(Bgra p) {
    return uint32_t(p.b) | uint32_t(p.g) << 8 | uint32_t(p.r) << 16 | uint32_t(p.a) << 24;
}

uint8_t Ch(uint32_t p, int k) {
    return uint8_t(p >> (8 * k));
}

// Work pixel of texel (x, y), y from the south.
uint32_t& At(std::vector<uint32_t>& work, int x, int y) {
    return work[size_t(kSide - 1 - y) * kSide + size_t(x)];
}

class FloorComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ETgaImageCache::Clear();
        GetConsole()->Clear();
    }
    void TearDown() override { ETgaImageCache::Clear(); }

    // A picture of w x h written and read back through the cache.
    const ETgaImage& Picture(const std::string& name, int w, int h,
                             const std::function<Bgra(int, int)>& pixel) {
        tgawriter::Write(mod.Path(name), tgawriter::Tga32(w, h, pixel));
        return ETgaImageCache::Get(BLWString(mod.Path(name).string().c_str()));
    }
    const ETgaImage& Flat(const std::string& name, Bgra p) {
        return Picture(name, 4, 4, [p](int, int) { return p; });
    }

    scenetest::TempMod mod;
};

// The flags tiles are composed with: DXT5 and DXT1 by the range fit.
constexpr int kDiffuseFlags = squish::kDxt5 | squish::kColourRangeFit;
constexpr int kNormalFlags = squish::kDxt1 | squish::kColourRangeFit;

// The squish block of 16 pixels given as blue, green, red, alpha.
std::vector<uint8_t> SquishBlock(const uint32_t* pixels16, int flags, bool opaque) {
    uint8_t rgba[64];
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4 + 0] = Ch(pixels16[i], 2);
        rgba[i * 4 + 1] = Ch(pixels16[i], 1);
        rgba[i * 4 + 2] = Ch(pixels16[i], 0);
        rgba[i * 4 + 3] = opaque ? 255 : Ch(pixels16[i], 3);
    }
    std::vector<uint8_t> block((flags & squish::kDxt1) ? 8 : 16);
    squish::Compress(rgba, block.data(), flags);
    return block;
}

} // namespace

TEST(FloorComposerBlend, ChannelBlendTable) {
    struct Case {
        int a, b, w, mode, want;
    } cases[] = {
        {200, 100, 0, 1, 189}, // overlay, light source
        {50, 100, 255, 1, 39}, // overlay, dark source; the weight does not count
        {128, 128, 0, 1, 129}, {100, 50, 128, 0, 75}, {100, 50, 255, 0, 100},
        {100, 50, 0, 0, 50},   {100, 50, 128, 2, 75}, // any mode but 1 mixes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ETerrainTiles::BlendChannel(c.a, c.b, c.w, c.mode), c.want)
            << c.a << " " << c.b << " " << c.mode;
}

TEST_F(FloorComposerTest, PaintTexelSamplesBilinearlyFromTheBottomWithRepeat) {
    // 2 x 2: the file's top line blue 0 and 1, its bottom line blue 10 and 21.
    const ETgaImage& a = Picture("a.tga", 2, 2, [](int x, int y) {
        const uint8_t top[2] = {0, 1}, bottom[2] = {10, 21};
        return Bgra{y == 0 ? top[x] : bottom[x], 0, 0, 255};
    });
    const ETgaImage& b = Flat("b.tga", {0, 0, 0, 77});
    std::vector<uint32_t> work(size_t(kSide) * kSide, 0);
    struct Case {
        float su, sv;
        int blue;
    } cases[] = {
        {0.0f, 0.0f, 10},  // line 0 counts from the bottom
        {1.0f, 1.0f, 1},   // line 1 is the file's top line
        {0.5f, 0.0f, 16},  // 15.5 rounds up
        {0.5f, 0.5f, 8},   // (10 + 21 + 0 + 1) / 4
        {2.0f, -1.0f, 0},  // repeats both ways: column 0, line 1
        {-0.5f, 0.0f, 16}, // columns 1 and 0
    };
    for (const Case& c : cases) {
        At(work, 5, 7) = Pack({200, 200, 200, 9});
        ETerrainTiles::PaintTexel(a, b, c.su, c.sv, work.data(), 5, 7, false, false, false, 1.0f);
        EXPECT_EQ(Ch(At(work, 5, 7), 0), c.blue) << c.su << ", " << c.sv;
        EXPECT_EQ(Ch(At(work, 5, 7), 3), 77) << "full coverage takes b's alpha";
    }
}

TEST_F(FloorComposerTest, PaintTexelPassesAndFlags) {
    const ETgaImage& half = Flat("half.tga", {200, 100, 40, 128});
    const ETgaImage& normal = Flat("n.tga", {250, 10, 60, 30});
    std::vector<uint32_t> work(size_t(kSide) * kSide, 0);
    const uint32_t dst = Pack({100, 50, 20, 200});
    struct Case {
        bool normalPass, keepAlpha, overlay;
        float weight;
        Bgra want;
    } cases[] = {
        // colour: mixed by coverage 128, alpha towards b's 30
        {false, false, false, 1.0f, {150, 75, 30, (127 * 200 + 128 * 30) / 255}},
        {false, true, false, 1.0f, {150, 75, 30, 200}},
        // overlay ignores the weight for the colour, not for the alpha
        {false,
         false,
         true,
         0.5f,
         {uint8_t(ETerrainTiles::BlendChannel(200, 100, 0, 1)),
          uint8_t(ETerrainTiles::BlendChannel(100, 50, 0, 1)),
          uint8_t(ETerrainTiles::BlendChannel(40, 20, 0, 1)), (191 * 200 + 64 * 30) / 255}},
        // normal: b's colour by coverage, alpha 255
        {true,
         false,
         false,
         1.0f,
         {(127 * 100 + 128 * 250) / 255, (127 * 50 + 128 * 10) / 255, (127 * 20 + 128 * 60) / 255, 255}},
        {true,
         false,
         false,
         0.5f,
         {(191 * 100 + 64 * 250) / 255, (191 * 50 + 64 * 10) / 255, (191 * 20 + 64 * 60) / 255, 255}},
    };
    for (const Case& c : cases) {
        At(work, 0, 0) = dst;
        ETerrainTiles::PaintTexel(half, normal, 1.0f, 1.0f, work.data(), 0, 0, c.normalPass, c.keepAlpha,
                                  c.overlay, c.weight);
        const uint32_t got = At(work, 0, 0);
        EXPECT_EQ(got, Pack(c.want)) << c.normalPass << c.keepAlpha << c.overlay << " " << c.weight << ": "
                                     << int(Ch(got, 0)) << "," << int(Ch(got, 1)) << "," << int(Ch(got, 2))
                                     << "," << int(Ch(got, 3));
    }
}

TEST_F(FloorComposerTest, DecalAcrossATileEdgeIsStampedByBothTiles) {
    const ETgaImage& red = Flat("red.tga", {0, 0, 255, 255});
    const ETgaImage& n = Flat("rn.tga", {255, 127, 127, 255});
    EDecal decal;
    decal.mDiffuseImage = &red;
    decal.mNormalImage = &n;
    decal.mWidth = 100.0f;
    decal.mHeight = 60.0f;
    decal.mPosition = VisVector_cl(10.0f, 1000.0f, 0.0f);
    int painted[2] = {0, 0};
    const float x0s[2] = {-2048.0f, 0.0f};
    for (int t = 0; t < 2; ++t) {
        std::vector<uint32_t> work(size_t(kSide) * kSide, 0);
        ETerrainTiles::StampDecal(decal, work.data(), x0s[t], -16384.0f + 8 * 2048.0f, false);
        for (uint32_t p : work) painted[t] += Ch(p, 2) == 255;
    }
    // 50 x 30 texels, 20 of the columns west of x = 0.
    EXPECT_NEAR(painted[0], 20 * 30, 30);
    EXPECT_NEAR(painted[1], 30 * 30, 30);
    EXPECT_NEAR(painted[0] + painted[1], 50 * 30, 60);

    // Missing pictures (size 0) paint nothing.
    const ETgaImage& missing = ETgaImageCache::Get(BLWString(u"mod:nothing_c.tga"));
    decal.mDiffuseImage = decal.mNormalImage = &missing;
    std::vector<uint32_t> work(size_t(kSide) * kSide, 0);
    ETerrainTiles::StampDecal(decal, work.data(), 0.0f, 0.0f, false);
    for (uint32_t p : work) ASSERT_EQ(p, 0u);
}

TEST_F(FloorComposerTest, DetailPolygonPaintsInsideItsOutlineWithItsFlags) {
    ScopedGround ground(groundworld::Flat(0.0f));
    const ETgaImage& green = Flat("g.tga", {0, 255, 0, 255});
    const ETgaImage& n = Flat("gn.tga", {10, 20, 30, 99});
    EDetailPolygon d;
    d.mDiffuseImage = &green;
    d.mNormalImage = &n;
    for (auto [x, y] : {std::pair{100.0f, 100.0f}, {300.0f, 100.0f}, {300.0f, 300.0f}, {100.0f, 300.0f}})
        d.mOutline.AddPoint(x, y, 0, false);
    d.mOutline.UpdateBounds();
    const uint32_t base = Pack({5, 6, 7, 8});
    std::vector<uint32_t> work(size_t(kSide) * kSide, base);
    ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, false, true);
    EXPECT_EQ(At(work, 100, 100), Pack({0, 255, 0, 8})) << "ignoring specular keeps the alpha";
    EXPECT_EQ(At(work, 49, 100), base) << "outside the outline";
    EXPECT_EQ(At(work, 150, 150), base);
    ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, false, false);
    EXPECT_EQ(Ch(At(work, 100, 100), 3), 99);

    // A border fades the coverage towards the grown outline (not the overlay's colour).
    d.mBorderWidth = 40.0f;
    d.mBlendMode = 1;
    std::fill(work.begin(), work.end(), base);
    ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, false, false);
    // Corners move out along their bisectors, so the grown edge lies 40 / sqrt 2 out.
    const float inside = 82.0f - (100.0f - 40.0f / std::sqrt(2.0f));
    const int coverage = int(std::floor(inside / 40.0f * 255.0f + 0.5f));
    const uint32_t edge = At(work, 41, 100); // world (82, 200)
    EXPECT_EQ(Ch(edge, 1), ETerrainTiles::BlendChannel(255, 6, 0, 1)) << "overlay takes no weight";
    EXPECT_EQ(Ch(edge, 3), ((255 - coverage) * 8 + coverage * 99) / 255);
    std::fill(work.begin(), work.end(), base);
    ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, true, false);
    EXPECT_EQ(Ch(At(work, 41, 100), 0), ((255 - coverage) * 5 + coverage * 10) / 255)
        << "the normal fades too";

    // Missing pictures: white coverage.
    const ETgaImage& missing = ETgaImageCache::Get(BLWString(u"mod:gone_c.tga"));
    EXPECT_EQ(prototest::ConsoleCount("Didn't found TGA with filename mod:gone_c.tga"), 1);
    d.mDiffuseImage = d.mNormalImage = &missing;
    std::fill(work.begin(), work.end(), base);
    ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, false, false);
    EXPECT_EQ(At(work, 100, 100), 0xFFFFFFFFu);
}

TEST_F(FloorComposerTest, ComposedTileMatchesSquishAndWaitsForItsUpload) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    const int index = 8 * 16 + 8; // south-west corner at (0, 0)
    ETerrainTiles::Tile& tile = tiles.GetTile(index);
    tile.mBaseImage = std::make_unique<ERawImage>(512, 512);
    const uint32_t grey = Pack({90, 90, 90, 40});
    for (int i = 0; i < 512 * 512; ++i) tile.mBaseImage->mPixels[size_t(i)] = grey;
    // Two distinct base pixels at the north-west corner.
    tile.mBaseImage->mPixels[0] = Pack({255, 0, 0, 255});
    tile.mBaseImage->mPixels[1] = Pack({0, 0, 255, 128});

    // A detail polygon that only changes the normals, in the tile's south.
    const ETgaImage& green = Flat("g.tga", {0, 255, 0, 255});
    const ETgaImage& n = Flat("gn.tga", {200, 30, 30, 255});
    EDetailPolygon* d = scene->CreateDetailPolygon();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {512.0f, 0.0f}, {512.0f, 512.0f}, {0.0f, 512.0f}})
        d->mOutline.AddPoint(x, y, 0, false);
    d->mUseOnlyNormalMap = true;
    d->Rebuild();
    d->mDiffuseImage = &green;
    d->mNormalImage = &n;

    EXPECT_TRUE(tiles.ComposeTile(index)) << "not marked: nothing to do";
    EXPECT_EQ(tiles.GetPendingTile(), -1);
    tile.mFlags |= 1u;
    ASSERT_TRUE(tiles.ComposeTile(index));
    EXPECT_EQ(tiles.GetPendingTile(), index);
    EXPECT_EQ(tile.mFlags & 1u, 0u);

    // Diffuse block 0: the two base pixels doubled over the grey.
    uint32_t block[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) block[y * 4 + x] = y < 2 ? tile.mBaseImage->mPixels[size_t(x / 2)] : grey;
    const uint8_t* composed = tiles.GetComposedBlocks();
    EXPECT_EQ(std::vector<uint8_t>(composed, composed + 16), SquishBlock(block, kDiffuseFlags, false));
    // The polygon's area (south rows) keeps the base colour but gets the normal.
    const size_t south = size_t(255) * 256; // last block line, first block
    uint32_t flat[16], normal[16];
    for (int i = 0; i < 16; ++i) flat[i] = grey, normal[i] = Pack({200, 30, 30, 255});
    EXPECT_EQ(std::vector<uint8_t>(composed + south * 16, composed + south * 16 + 16),
              SquishBlock(flat, kDiffuseFlags, false));
    const uint8_t* normals = composed + 1024 * 1024;
    EXPECT_EQ(std::vector<uint8_t>(normals + south * 8, normals + south * 8 + 8),
              SquishBlock(normal, kNormalFlags, true));
    uint32_t untouched[16];
    for (uint32_t& p : untouched) p = 0x7F7F7FFFu;
    EXPECT_EQ(std::vector<uint8_t>(normals, normals + 8), SquishBlock(untouched, kNormalFlags, true))
        << "the flat normal (127, 127, 255)";

    // One pending tile at a time.
    tiles.GetTile(index + 1).mBaseImage = std::make_unique<ERawImage>(512, 512);
    tiles.GetTile(index + 1).mFlags |= 1u;
    EXPECT_FALSE(tiles.ComposeTile(index + 1));
    EXPECT_EQ(tiles.GetTile(index + 1).mFlags & 1u, 1u);
    EXPECT_EQ(tiles.UploadPendingTile(), index);
    EXPECT_EQ(tiles.UploadPendingTile(), -1);
    EXPECT_TRUE(tiles.ComposeTile(index + 1));
    EXPECT_EQ(tiles.GetPendingTile(), index + 1);
}

// Every block of a composed tile is squish's block of its pixels, also where blocks of one
// colour follow each other, alternate, or differ only in alpha or in one pixel.
TEST_F(FloorComposerTest, EveryBlockOfAPatchworkTileIsSquishsOwn) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    const int index = 8 * 16 + 8;
    ETerrainTiles::Tile& tile = tiles.GetTile(index);
    tile.mBaseImage = std::make_unique<ERawImage>(512, 512);
    const uint32_t colours[] = {Pack({90, 90, 90, 40}), Pack({90, 90, 90, 41}), Pack({10, 200, 30, 255}),
                                Pack({90, 90, 90, 40})};
    // Base pixels double into work texels: 2 x 2 base pixels make one block. Block columns
    // run A A B A C ..., rows shift the pattern; one block has a single odd pixel.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const int bx = x / 2, by = y / 2;
            const int pattern[] = {0, 0, 1, 0, 2, 2, 3, 1};
            tile.mBaseImage->mPixels[size_t(y) * 512 + size_t(x)] = colours[pattern[(bx + by) % 8]];
        }
    tile.mBaseImage->mPixels[size_t(6) * 512 + 6] = Pack({1, 2, 3, 4});
    tile.mFlags |= 1u;
    ASSERT_TRUE(tiles.ComposeTile(index));
    const uint8_t* composed = tiles.GetComposedBlocks();
    for (int by = 0; by < 12; ++by)
        for (int bx = 0; bx < 256; ++bx) {
            uint32_t block[16];
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px) {
                    const int x = (bx * 4 + px) / 2, y = (by * 4 + py) / 2;
                    block[py * 4 + px] = tile.mBaseImage->mPixels[size_t(y) * 512 + size_t(x)];
                }
            const size_t at = size_t(by) * 256 + size_t(bx);
            ASSERT_EQ(std::vector<uint8_t>(composed + at * 16, composed + at * 16 + 16),
                      SquishBlock(block, kDiffuseFlags, false))
                << "block " << bx << ", " << by;
        }
}

// The normal pass's blocks are squish's own too where the same texels come back far
// apart (a painter's normal picture tiling over the flat normal) and where more kinds of
// block are met than could be kept: every block painted against squish on its texels.
TEST_F(FloorComposerTest, EveryNormalBlockIsSquishsOwnWhereBlocksRepeatFarApart) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    const int index = 8 * 16 + 8; // south-west corner at (0, 0)
    ETerrainTiles::Tile& tile = tiles.GetTile(index);
    tile.mBaseImage = std::make_unique<ERawImage>(512, 512);
    for (int i = 0; i < 512 * 512; ++i) tile.mBaseImage->mPixels[size_t(i)] = Pack({90, 90, 90, 255});
    // Narrow stripes of two normals with the flat normal between them, and a large
    // picture of many distinct blocks.
    const ETgaImage& up = Flat("up.tga", {200, 60, 90, 255});
    const ETgaImage& down = Flat("down.tga", {30, 140, 250, 255});
    const ETgaImage& large = Picture("large.tga", 128, 128, [](int x, int y) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
        return Bgra{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
    });
    const auto addPolygon = [&](float x0, float x1, const ETgaImage& normal, float scale = 1.0f) {
        EDetailPolygon* d = scene->CreateDetailPolygon();
        for (auto [x, y] : {std::pair{x0, 0.0f}, {x1, 0.0f}, {x1, 641.0f}, {x0, 641.0f}})
            d->mOutline.AddPoint(x, y, 0, false);
        d->mUseOnlyNormalMap = true;
        d->mTextureScale = scale;
        d->Rebuild();
        d->mDiffuseImage = &normal; // of the normal's size; only the normal is painted
        d->mNormalImage = &normal;
    };
    for (int k = 0; k < 12; ++k)
        addPolygon(100.0f + 50.0f * float(k), 124.0f + 50.0f * float(k), k % 2 ? up : down);
    // Stretched, the large picture repeats only every 512 texels.
    addPolygon(800.0f, 2048.0f, large, 8.0f);
    tile.mFlags |= 1u;
    ASSERT_TRUE(tiles.ComposeTile(index));

    const uint32_t* work = tiles.GetWorkBuffer(); // the normal pass, last painted
    const uint8_t* normals = tiles.GetComposedBlocks() + 1024 * 1024;
    std::vector<std::vector<uint32_t>> seen;
    int repeats = 0;
    uint32_t previous[16] = {};
    // The painted band in the south, its north edge one texel line into a block line.
    for (int by = 256 - 81; by < 256; ++by)
        for (int bx = 0; bx < 256; ++bx) {
            uint32_t block[16];
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px)
                    block[py * 4 + px] = work[size_t(by * 4 + py) * 1024 + size_t(bx * 4 + px)];
            uint8_t rgba[64], own[8];
            for (int i = 0; i < 16; ++i)
                for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = Ch(block[i], 2 - k);
            for (int i = 0; i < 16; ++i) rgba[i * 4 + 3] = 255;
            squish::Compress(rgba, own, kNormalFlags);
            const size_t at = size_t(by) * 256 + size_t(bx);
            ASSERT_EQ(std::memcmp(normals + at * 8, own, 8), 0) << "block " << bx << ", " << by;
            // Along the southmost block line: blocks met before, but not just before.
            if (by == 255 && std::memcmp(block, previous, sizeof block) != 0) {
                const std::vector<uint32_t> texels(block, block + 16);
                if (std::find(seen.begin(), seen.end(), texels) != seen.end())
                    ++repeats;
                else
                    seen.push_back(texels);
            }
            std::memcpy(previous, block, sizeof block);
        }
    EXPECT_GT(repeats, 20) << "blocks come back, not one after another";
}

// A detail polygon's border fades its coverage by the distance to the grown outline at
// every texel, deep inside as near the edge.
TEST_F(FloorComposerTest, BorderFadeFollowsTheDistanceAtEveryTexel) {
    ScopedGround ground(groundworld::Flat(0.0f));
    const ETgaImage& white = Flat("w.tga", {255, 255, 255, 255});
    const ETgaImage& n = Flat("wn.tga", {0, 0, 0, 255});
    EDetailPolygon d;
    d.mDiffuseImage = &white;
    d.mNormalImage = &n;
    for (int k = 0; k < 7; ++k) {
        const float a = float(k) * 2.0f * 3.14159265f / 7.0f;
        d.mOutline.AddPoint(600.0f + 400.0f * std::cos(a), 700.0f + 300.0f * std::sin(a), 0, false);
    }
    d.mOutline.UpdateBounds();
    for (const float border : {3.0f, 25.0f, 90.0f}) {
        d.mBorderWidth = border;
        std::vector<uint32_t> work(size_t(kSide) * kSide, 0u);
        ETerrainTiles::PaintDetailPolygon(d, work.data(), 0.0f, 0.0f, false, false);
        EPolygon grown;
        grown.mRecordUndo = false;
        d.mOutline.GrowInto(border, &grown);
        grown.UpdateBounds();
        int faded = 0, full = 0;
        for (int y = 150; y < 550; ++y)
            for (int x = 50; x < 560; ++x) {
                const float X = 2.0f * float(x), Y = 2.0f * float(y);
                int want = 0;
                if (grown.ContainsPoint(X, Y)) {
                    const float dist = grown.GetDistance(VisVector_cl(X, Y, 0), true, nullptr);
                    const float g = dist < border ? dist / border : 1.0f;
                    want = std::clamp(int(std::floor(g * 255.0f + 0.5f)), 0, 255);
                    ++(want == 255 ? full : faded);
                }
                ASSERT_EQ(Ch(At(work, x, y), 3), want) << "texel " << x << ", " << y << " border " << border;
            }
        EXPECT_GT(faded, 100) << border;
        EXPECT_GT(full, 1000) << border;
    }
}

// A polygon's texels painted together give, for every pass and flag, what each texel
// painted alone by PaintTexel gives, over grainy pictures and a grainy work buffer
// (fractional border weights, both blend modes, alpha kept or mixed).
TEST_F(FloorComposerTest, PaintingAPolygonsTexelsTogetherIsPaintingEachAlone) {
    ScopedGround ground(groundworld::Flat(0.0f));
    auto grain = [](int x, int y, int salt) {
        uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(salt) * 83492791u;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return h;
    };
    const ETgaImage& a = Picture("ga.tga", 16, 8, [&](int x, int y) {
        const uint32_t h = grain(x, y, 1);
        return Bgra{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    });
    const ETgaImage& b = Picture("gb.tga", 16, 8, [&](int x, int y) {
        const uint32_t h = grain(x, y, 2);
        return Bgra{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    });
    EDetailPolygon d;
    d.mDiffuseImage = &a;
    d.mNormalImage = &b;
    for (int k = 0; k < 5; ++k) {
        const float t = float(k) * 2.0f * 3.14159265f / 5.0f;
        d.mOutline.AddPoint(300.0f + 150.0f * std::cos(t), 260.0f + 110.0f * std::sin(t), 0, false);
    }
    d.mOutline.UpdateBounds();
    d.mBorderWidth = 30.0f;
    d.mTextureScale = 3.7f;
    d.mRotation = 23.0f;
    std::vector<uint32_t> start(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) At(start, x, y) = grain(x, y, 3);
    std::vector<ETerrainTiles::CoveredTexel> texels;
    bool blank = true;
    ETerrainTiles::CoverDetailPolygon(d, 0.0f, 0.0f, texels, blank);
    ASSERT_FALSE(blank);
    ASSERT_GT(texels.size(), 5000u);
    ASSERT_TRUE(std::any_of(texels.begin(), texels.end(), [](const auto& t) { return t.weight < 1.0f; }));
    for (const int mode : {0, 1})
        for (const bool normalPass : {false, true})
            for (const bool keepAlpha : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " normal " << normalPass << " keep " << keepAlpha);
                d.mBlendMode = mode;
                std::vector<uint32_t> together = start, alone = start;
                ETerrainTiles::PaintDetailPolygon(d, together.data(), 0.0f, 0.0f, normalPass, keepAlpha);
                for (const auto& t : texels)
                    ETerrainTiles::PaintTexel(a, b, t.su, t.sv, alone.data(), t.x, t.y, normalPass, keepAlpha,
                                              mode == 1, t.weight);
                ASSERT_EQ(together, alone);
                ASSERT_NE(together, start);
            }
}

TEST_F(FloorComposerTest, EditorUploadsOneComposedTilePerFrameAndASaveComposesWhatIsMarked) {
    EScene::SetEditorRunning(true);
    struct EditorOff {
        ~EditorOff() { EScene::SetEditorRunning(false); }
    } editorOff;
    scenetest::ScopedScene scene;
    const int index = 8 * 16 + 8;
    floortest::WriteFile(mod.Path("f.eft").string(), floortest::FloorBytes({index}));
    os::InvalidatePathCache();
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    ASSERT_TRUE(tiles.LoadFloorFile(BLString("mod:f.eft")));
    ETerrainTiles::Tile& tile = tiles.GetTile(index);
    ASSERT_NE(tile.mDiffuse, nullptr);
    // A flat base keeps squish quick.
    for (int i = 0; i < 512 * 512; ++i) tile.mBaseImage->mPixels[size_t(i)] = Pack({30, 60, 90, 255});
    const std::vector<uint8_t> before = tile.mDiffuse->GetCompressedTopLevel();

    // A finished floor rests the composer after a whole lap that found nothing marked.
    for (int step = 0; step < ETerrainTiles::kTileCount - 1; ++step) ASSERT_TRUE(tiles.StreamStep());
    EXPECT_FALSE(tiles.IsResting()) << "only a whole lap tells";
    ASSERT_TRUE(tiles.StreamStep());
    EXPECT_TRUE(tiles.IsResting());

    tiles.MarkDirty(8, 8);
    tiles.CommitDirtyMarks();
    for (int step = 0; step < 2 * ETerrainTiles::kTileCount; ++step) ASSERT_TRUE(tiles.StreamStep());
    ASSERT_EQ(tiles.GetPendingTile(), index) << "composed once, then waiting";
    EXPECT_EQ(tile.mDiffuse->GetCompressedTopLevel(), before) << "not uploaded before the frame";
    tiles.LoadVisibleTilesNow();
    EXPECT_EQ(tiles.GetPendingTile(), -1);
    // The lap that composed goes straight on; the next, with nothing marked, rests at its end.
    ASSERT_TRUE(tiles.StreamStep());
    EXPECT_FALSE(tiles.IsResting()) << "the upload let the ring move on";
    int steps = 1;
    while (steps < 2 * ETerrainTiles::kTileCount && !tiles.IsResting()) {
        ASSERT_TRUE(tiles.StreamStep());
        ++steps;
    }
    EXPECT_GT(steps, ETerrainTiles::kTileCount) << "not before a whole lap without a mark";
    EXPECT_TRUE(tiles.IsResting());
    const std::vector<uint8_t> composed(tiles.GetComposedBlocks(), tiles.GetComposedBlocks() + 1024 * 1024);
    EXPECT_EQ(tile.mDiffuse->GetCompressedTopLevel(), composed);
    EXPECT_NE(composed, before);

    // Marked again with a different base: the save composes it before writing.
    for (int i = 0; i < 512 * 512; ++i) tile.mBaseImage->mPixels[size_t(i)] = Pack({200, 10, 10, 255});
    tiles.MarkDirty(8, 8);
    tiles.CommitDirtyMarks();
    ASSERT_TRUE(tiles.SaveFloorFile(BLString("mod:g.eft")));
    EXPECT_EQ(tile.mFlags & 1u, 0u);
    const std::vector<uint8_t> saved = scenetest::ReadFileBytes(mod.Path("g.eft").string());
    ASSERT_EQ(saved.size(), size_t(4 + 1024 + floortest::kBase + floortest::kDiffuse + floortest::kNormal));
    uint32_t flat[16];
    for (uint32_t& p : flat) p = Pack({200, 10, 10, 255});
    const std::vector<uint8_t> block = SquishBlock(flat, kDiffuseFlags, false);
    const size_t blocks = 4 + 1024 + size_t(floortest::kBase);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + long(blocks), saved.begin() + long(blocks) + 16), block);
}

TEST_F(FloorComposerTest, OnePixelPicturesRepeatEverywhere) {
    const ETgaImage& one = Picture("one.tga", 1, 1, [](int, int) { return Bgra{9, 8, 7, 255}; });
    std::vector<uint32_t> work(size_t(kSide) * kSide, 0);
    for (float s : {0.0f, 0.5f, 5.7f, -3.2f}) {
        ETerrainTiles::PaintTexel(one, one, s, -s, work.data(), 1023, 1023, false, false, false, 1.0f);
        EXPECT_EQ(At(work, 1023, 1023), Pack({9, 8, 7, 255})) << s;
    }
    // Outside the tile nothing is written.
    ETerrainTiles::PaintTexel(one, one, 0, 0, work.data(), 1024, 0, false, false, false, 1.0f);
    ETerrainTiles::PaintTexel(one, one, 0, 0, work.data(), 0, -1, false, false, false, 1.0f);
    EXPECT_EQ(At(work, 0, 0), 0u);
}
