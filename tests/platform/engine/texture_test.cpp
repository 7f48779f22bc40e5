#include "media_fixture.h"

#include "platform/engine/vscreenmask.h"

#include <png.h>
#include <squish.h>

#include <algorithm>
#include <cstring>

namespace {

uint32_t RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// A DDS header for the given pixel format fields.
std::vector<uint8_t> DDSHeader(int w, int h, uint32_t pfFlags, const char* fourCC, uint32_t bits, uint32_t r,
                               uint32_t g, uint32_t b, uint32_t a, uint32_t caps2 = 0, uint32_t depth = 0) {
    std::vector<uint8_t> d(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(d.data(), "DDS ", 4);
    put(4, 124);
    put(12, uint32_t(h));
    put(16, uint32_t(w));
    put(24, depth);
    put(28, 1);
    put(76, 32);
    put(80, pfFlags);
    if (fourCC) std::memcpy(&d[84], fourCC, 4);
    put(88, bits), put(92, r), put(96, g), put(100, b), put(104, a);
    put(112, caps2);
    return d;
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> file;
    int width, height, format;
    uint32_t texel00, texel10; // at (0, 0) and (1, 0)
};

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    { // BGRA8: bytes b, g, r, a in memory.
        auto f = DDSHeader(2, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        f.insert(f.end(), {10, 20, 30, 40, 1, 2, 3, 4});
        cases.push_back({"dds_bgra8", f, 2, 1, VTF_R8G8B8A8, RGBA(30, 20, 10, 40), RGBA(3, 2, 1, 4)});
    }
    { // BGR8 without alpha.
        auto f = DDSHeader(2, 1, 0x40, nullptr, 24, 0xFF0000, 0xFF00, 0xFF, 0);
        f.insert(f.end(), {10, 20, 30, 1, 2, 3});
        cases.push_back({"dds_bgr8", f, 2, 1, VTF_R8G8B8A8, RGBA(30, 20, 10), RGBA(3, 2, 1)});
    }
    { // RGBA8: bytes r, g, b, a in memory.
        auto f = DDSHeader(2, 1, 0x41, nullptr, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        f.insert(f.end(), {10, 20, 30, 40, 1, 2, 3, 4});
        cases.push_back({"dds_rgba8", f, 2, 1, VTF_R8G8B8A8, RGBA(10, 20, 30, 40), RGBA(1, 2, 3, 4)});
    }
    { // R5G6B5: channels that are not whole bytes, scaled to 0-255.
        auto f = DDSHeader(2, 1, 0x40, nullptr, 16, 0xF800, 0x07E0, 0x001F, 0);
        f.insert(f.end(), {0x00, 0xF8, 0x1F, 0x00});
        cases.push_back({"dds_r5g6b5", f, 2, 1, VTF_R8G8B8A8, RGBA(255, 0, 0), RGBA(0, 0, 255)});
    }
    { // L8 and A8L8.
        auto f = DDSHeader(2, 1, 0x20000, nullptr, 8, 0xFF, 0, 0, 0);
        f.insert(f.end(), {7, 200});
        cases.push_back({"dds_l8", f, 2, 1, VTF_L8, RGBA(7, 7, 7), RGBA(200, 200, 200)});
        auto g = DDSHeader(2, 1, 0x20001, nullptr, 16, 0xFF, 0, 0, 0xFF00);
        g.insert(g.end(), {7, 100, 200, 50});
        cases.push_back({"dds_a8l8", g, 2, 1, VTF_R8G8B8A8, RGBA(7, 7, 7, 100), RGBA(200, 200, 200, 50)});
    }
    // DXT1 of the stock box texture: red left half, green right half.
    cases.push_back(
        {"dds_dxt1", VisStockMedia::MakeBoxTexture(), 8, 8, VTF_DXT1, RGBA(255, 0, 0), RGBA(255, 0, 0)});
    { // DXT5 made here: one 4x4 block, all blue with alpha 128.
        uint8_t px[64];
        for (int i = 0; i < 16; ++i)
            px[i * 4] = 0, px[i * 4 + 1] = 0, px[i * 4 + 2] = 255, px[i * 4 + 3] = 128;
        std::vector<uint8_t> blk(16);
        squish::CompressImage(px, 4, 4, blk.data(), squish::kDxt5);
        auto f = DDSHeader(4, 4, 0x4, "DXT5", 0, 0, 0, 0, 0);
        f.insert(f.end(), blk.begin(), blk.end());
        cases.push_back({"dds_dxt5", f, 4, 4, VTF_DXT5, RGBA(0, 0, 255, 128), RGBA(0, 0, 255, 128)});
    }
    { // TGA 24-bit, bottom-up rows: the first stored pixel is the lower-left.
        std::vector<uint8_t> f(18, 0);
        f[2] = 2, f[12] = 2, f[14] = 2, f[16] = 24;
        f.insert(f.end(), {1, 2, 3, 4, 5, 6, /*top row*/ 10, 20, 30, 40, 50, 60});
        cases.push_back({"tga_24", f, 2, 2, VTF_R8G8B8A8, RGBA(30, 20, 10), RGBA(60, 50, 40)});
    }
    { // TGA 32-bit, RLE, top-down: a run of two, then a raw pixel, then a run of one.
        std::vector<uint8_t> f(18, 0);
        f[2] = 10, f[12] = 2, f[14] = 2, f[16] = 32, f[17] = 0x20;
        f.insert(f.end(), {0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8, 0x80, 9, 9, 9, 9});
        cases.push_back({"tga_rle32", f, 2, 2, VTF_R8G8B8A8, RGBA(3, 2, 1, 4), RGBA(3, 2, 1, 4)});
    }
    { // PNG written with libpng.
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        img.width = 2, img.height = 1, img.format = PNG_FORMAT_RGBA;
        const uint8_t px[8] = {9, 8, 7, 255, 1, 2, 3, 4};
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&img, nullptr, &size, 0, px, 0, nullptr);
        std::vector<uint8_t> f(size);
        png_image_write_to_memory(&img, f.data(), &size, 0, px, 0, nullptr);
        f.resize(size);
        cases.push_back({"png", f, 2, 1, VTF_R8G8B8A8, RGBA(9, 8, 7), RGBA(1, 2, 3, 4)});
    }
    return cases;
}

class TextureDecode : public MediaTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(TextureDecode, LoadsSizeFormatAndTexels) {
    const DecodeCase& c = GetParam();
    const std::string ext = std::string(c.name).substr(0, 3);
    const std::string file = std::string("Textures/") + c.name + "." + ext;
    streams.Put(file.c_str(), c.file);
    VTextureObject* t = Vision::TextureManager.Load2DTexture(file.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsMissing()) << (g_reports.empty() ? "" : g_reports.back());
    EXPECT_EQ(t->GetTextureWidth(), c.width);
    EXPECT_EQ(t->GetTextureHeight(), c.height);
    EXPECT_EQ(t->GetTextureFormat(), c.format);
    EXPECT_EQ(t->GetTexel(0, 0), c.texel00);
    EXPECT_EQ(t->GetTexel(1, 0), c.texel10);

    // Every cut of the file: a report naming it and the stand-in, never a crash.
    // (A PNG missing only its end marker still holds the whole image: not cut there.)
    const size_t last = ext == "png" ? c.file.size() - 13 : c.file.size() - 1;
    for (size_t cut : {size_t(0), size_t(17), size_t(100), c.file.size() / 2, last}) {
        if (cut >= c.file.size()) continue;
        g_reports.clear();
        const std::string cutName = std::string("Textures/cut_") + c.name + "." + ext;
        streams.Put(cutName.c_str(), std::vector<uint8_t>(c.file.begin(), c.file.begin() + long(cut)));
        VTextureObject* bad = Vision::TextureManager.Load2DTexture(cutName.c_str());
        ASSERT_NE(bad, nullptr) << cut;
        EXPECT_TRUE(bad->IsMissing()) << c.name << " cut at " << cut;
        EXPECT_TRUE(Reported("Texture file " + cutName + " is damaged")) << c.name << " cut at " << cut;
        EXPECT_EQ(Vision::TextureManager.Load2DTexture(cutName.c_str(), VTM_FLAG_NO_FALLBACK), nullptr);
    }
}

TEST_F(MediaTest, DxtTexturesFromFilesDecodeTheirPixelsOnlyWhenAsked) {
    uint8_t px[64];
    for (int i = 0; i < 16; ++i) px[i * 4] = 255, px[i * 4 + 1] = 0, px[i * 4 + 2] = 0, px[i * 4 + 3] = 255;
    std::vector<uint8_t> blk(16);
    squish::CompressImage(px, 4, 4, blk.data(), squish::kDxt5);
    auto f = DDSHeader(4, 4, 0x4, "DXT5", 0, 0, 0, 0, 0);
    f.insert(f.end(), blk.begin(), blk.end());
    streams.Put("Textures/deferred.dds", f);
    VTextureObject* t = Vision::TextureManager.Load2DTexture("Textures/deferred.dds");
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->IsMissing());
    EXPECT_EQ(t->GetMemoryUsage(), blk.size()) << "only the blocks are held until someone reads a texel";
    EXPECT_EQ(t->GetCompressedTopLevel(), blk);
    EXPECT_EQ(t->GetTexel(3, 3), RGBA(255, 0, 0));
    EXPECT_EQ(t->GetPixels().size(), size_t(4 * 4 * 4));
    // An update of a rectangle works on the decoded pixels and the blocks alike.
    std::vector<uint8_t> blue(16);
    for (int i = 0; i < 16; ++i) px[i * 4] = 0, px[i * 4 + 2] = 255;
    squish::CompressImage(px, 4, 4, blue.data(), squish::kDxt5);
    ASSERT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, blue.data()));
    EXPECT_EQ(t->GetTexel(0, 0), RGBA(0, 0, 255));
    EXPECT_EQ(t->GetCompressedTopLevel(), blue);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureDecode, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaTest, MissingTextureGivesTheStandInAndAReport) {
    VTextureObject* t = Vision::TextureManager.Load2DTexture("Textures/none.dds");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsMissing());
    EXPECT_EQ(t->GetTextureWidth(), 2);
    EXPECT_TRUE(Reported("Texture file not found: Textures/none.dds"));
    EXPECT_EQ(Vision::TextureManager.Load2DTexture("Textures/none.dds", VTM_FLAG_NO_FALLBACK), nullptr);
    EXPECT_EQ(Vision::TextureManager.GetNeutralNormalMapTexture()->GetTexel(0, 0), RGBA(128, 128, 255));
}

TEST_F(MediaTest, CubeAndVolumeTexturesLoadAllLayers) {
    auto cube = DDSHeader(1, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x200 | 0xFC00);
    for (uint8_t f = 0; f < 6; ++f) cube.insert(cube.end(), {f, f, f, 255});
    streams.Put("sky.dds", cube);
    VTextureObject* c = Vision::TextureManager.LoadCubemapTexture("sky.dds");
    ASSERT_FALSE(c->IsMissing());
    EXPECT_EQ(c->GetTextureType(), VTEXTURETYPE_CUBEMAP);
    ASSERT_EQ(c->GetPixels().size(), 24u);
    EXPECT_EQ(c->GetPixels()[20], 5);
    // Faces that are not square make no cube: the file is reported and nothing loads.
    auto odd = DDSHeader(2, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x200 | 0xFC00);
    for (uint8_t f = 0; f < 12; ++f) odd.insert(odd.end(), {f, f, f, 255});
    streams.Put("odd.dds", odd);
    EXPECT_TRUE(Vision::TextureManager.LoadCubemapTexture("odd.dds")->IsMissing());
    EXPECT_TRUE(Reported("Texture file odd.dds is damaged: cube map faces are not square"));
    // A cube map is no 2D texture.
    EXPECT_TRUE(Vision::TextureManager.Load2DTexture("sky.dds")->IsMissing() ||
                Vision::TextureManager.Load2DTexture("sky.dds") == c);

    auto vol = DDSHeader(1, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x200000, 3);
    for (uint8_t z = 0; z < 3; ++z) vol.insert(vol.end(), {0, 0, uint8_t(z * 100), 255});
    streams.Put("lut.dds", vol);
    VTexture3DObject* v = Vision::TextureManager.Load3DTexture("lut.dds");
    ASSERT_FALSE(v->IsMissing());
    EXPECT_EQ(v->GetDepth(), 3);
    EXPECT_EQ(v->GetPixels()[8], 200);
    // A volume whose slices are not all there.
    vol.resize(vol.size() - 4);
    streams.Put("lut_cut.dds", vol);
    EXPECT_TRUE(Vision::TextureManager.Load3DTexture("lut_cut.dds")->IsMissing());
}

TEST_F(MediaTest, ProgramTexturesUpdateByRectangle) {
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject("<test rgba>", 4, 4, 1, VTF_R8G8B8A8, 0);
    ASSERT_NE(t, nullptr);
    const uint8_t px[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(t->UpdateRect(0, 2, 1, 2, 2, 8, px));
    EXPECT_EQ(t->GetTexel(2, 1), RGBA(1, 2, 3, 4));
    EXPECT_EQ(t->GetTexel(3, 2), RGBA(13, 14, 15, 16));
    EXPECT_EQ(t->GetTexel(1, 1), RGBA(0, 0, 0, 255));
    // Outside the texture or another level: refused, nothing written.
    EXPECT_FALSE(t->UpdateRect(0, 3, 3, 2, 2, 8, px));
    EXPECT_FALSE(t->UpdateRect(1, 0, 0, 1, 1, 4, px));

    // Video planes: one byte a texel.
    VTextureObject* y =
        Vision::TextureManager.Create2DTextureObject("video_cached_texture_2_1_0", 2, 1, 1, VTF_L8, 32);
    const uint8_t luma[2] = {50, 150};
    EXPECT_TRUE(y->UpdateRect(0, 0, 0, 2, 1, 2, luma, 1, 261));
    EXPECT_EQ(y->GetTexel(1, 0), RGBA(150, 150, 150));

    // DXT1 tiles: blocks kept as written and decoded for the CPU copy.
    VTextureObject* d = Vision::TextureManager.Create2DTextureObject("<test dxt>", 8, 8, 1, VTF_DXT1, 0);
    const std::vector<uint8_t> file = VisStockMedia::MakeBoxTexture();
    const uint8_t* blocks = file.data() + 128;                // 2 x 2 blocks of 8 bytes
    EXPECT_TRUE(d->UpdateRect(0, 4, 0, 4, 4, 8, blocks + 8)); // the top right (green) block
    EXPECT_EQ(d->GetTexel(5, 1), RGBA(0, 255, 0));
    EXPECT_EQ(std::memcmp(d->GetCompressedTopLevel().data() + 8, blocks + 8, 8), 0);
    EXPECT_FALSE(d->UpdateRect(0, 2, 0, 4, 4, 8, blocks)); // not on a block edge
}

TEST_F(MediaTest, TextureRefCountsAndTheNoPurgeFlag) {
    VTextureObject* a = Vision::TextureManager.Load2DTexture(VisStockMedia::kBoxTexture);
    EXPECT_EQ(Vision::TextureManager.Load2DTexture("TEXTURES\\BOX.DDS"), a);
    a->AddRef();
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = 16, cfg.m_iHeight = 8;
    VisRenderableTexture_cl* rt =
        Vision::TextureManager.CreateRenderableTexture("<scratch>", cfg, VRESOURCEFLAG_NOPURGING);
    EXPECT_EQ(Vision::TextureManager.CreateRenderableTexture("<scratch>", cfg), rt);
    VTextureObject* loose = Vision::TextureManager.Create2DTextureObject("<loose>", 2, 2, 1, VTF_R8G8B8A8, 0);
    (void)loose;
    const int before = Vision::TextureManager.GetResourceCount();
    EXPECT_EQ(Vision::TextureManager.PurgeUnusedResources(), 1); // only <loose>
    EXPECT_EQ(Vision::TextureManager.GetResourceCount(), before - 1);
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<scratch>"), rt);
    // Released: the file texture can go, and comes back from its file.
    a->Release();
    EXPECT_EQ(Vision::TextureManager.UnloadUnusedResources(0.0f, true), 1);
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_EQ(Vision::TextureManager.Load2DTexture(VisStockMedia::kBoxTexture), a);
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_EQ(a->GetTexel(6, 6), RGBA(0, 255, 0));
    EXPECT_EQ(Vision::TextureManager.PurgeUnusedResources(true) >= 2, true);
}

// The built-in textures are remembered between calls (they are asked for on every draw);
// a forced purge deletes them, and the next call must make them again, not hand out the
// deleted one. A renamed texture is found under its new name only.
TEST_F(MediaTest, BuiltInTexturesComeBackAfterAForcedPurge) {
    VTextureObject* white = Vision::TextureManager.GetPlainWhiteTexture();
    EXPECT_EQ(Vision::TextureManager.GetPlainWhiteTexture(), white);
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<PLAINWHITE>"), white);
    Vision::TextureManager.PurgeUnusedResources(true);
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<PlainWhite>"), nullptr);
    VTextureObject* again = Vision::TextureManager.GetPlainWhiteTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTexel(0, 0), RGBA(255, 255, 255));
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<PlainWhite>"), again);
    EXPECT_EQ(Vision::TextureManager.GetNeutralNormalMapTexture()->GetTexel(0, 0), RGBA(128, 128, 255));
    VTextureObject* loose =
        Vision::TextureManager.Create2DTextureObject("<old name>", 2, 2, 1, VTF_R8G8B8A8, 0);
    loose->SetFilename("Textures\\New Name.dds");
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<old name>"), nullptr);
    EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("textures/new name.DDS"), loose);
    Vision::TextureManager.PurgeUnusedResources(true);
}

// The engine's managers are globals destroyed at exit in no fixed order: a manager that
// goes first must leave the resources another one still holds alive until released.
TEST(ResourceManagerTeardown, HeldResourcesOutliveTheirManager) {
    struct Counted : VManagedResource {
        int* gone;
        Counted(VResourceManager* m, int* g) : VManagedResource(m), gone(g) {}
        ~Counted() override { ++*gone; }
    };
    int gone = 0;
    Counted* held = nullptr;
    {
        VResourceManager manager("teardown");
        held = new Counted(&manager, &gone);
        new Counted(&manager, &gone); // unused
        held->AddRef();
    }
    EXPECT_EQ(gone, 1); // the unused one went with its manager
    held->AddRef();
    held->Release();
    EXPECT_EQ(gone, 1);
    held->Release(); // the last holder lets go
    EXPECT_EQ(gone, 2);
}

} // namespace

namespace {

TEST_F(MediaTest, ScreenMaskSizeAndRangeFollowItsTexture) {
    VisScreenMask_cl mask(VisStockMedia::kBoxTexture);
    mask.AddRef();
    float w, h, u1, v1, u2, v2;
    mask.GetTargetSize(w, h);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 8.0f);
    mask.GetTextureRange(u1, v1, u2, v2);
    EXPECT_EQ(u2, 8.0f);
    mask.SetTargetSize(100, 50);
    mask.SetTextureRange(0, 0, 4, 8);
    mask.GetTargetSize(w, h);
    mask.GetTextureRange(u1, v1, u2, v2);
    EXPECT_EQ(w, 100.0f);
    EXPECT_EQ(u2, 4.0f);
    EXPECT_EQ(mask.GetTextureObject()->GetRefCount(), 1);
    EXPECT_FALSE(mask.LoadFromFile("Textures/none.dds"));
    EXPECT_TRUE(mask.GetTextureObject()->IsMissing());
    EXPECT_EQ(VisScreenMask_cl::GetMaskCount(), 1);
}

} // namespace

namespace {

// Damage in the headers: each byte of every format's file flipped in turn decodes or is
// refused, never read past (checked by the sanitizer build).
TEST(TextureDamage, FlippedHeaderBytesNeverReadPastTheFile) {
    for (const DecodeCase& c : DecodeCases()) {
        for (size_t at = 0; at < c.file.size() && at < 140; ++at) {
            std::vector<uint8_t> bad = c.file;
            bad[at] ^= 0xFF;
            VisImage_t img;
            std::string err;
            const std::string name = std::string("x.") + std::string(c.name).substr(0, 3);
            if (VisDecodeImage(name.c_str(), bad.data(), bad.size(), img, err)) {
                EXPECT_EQ(img.rgba.size(), size_t(img.width) * size_t(img.height) * size_t(img.layers) * 4)
                    << c.name << " at " << at;
            } else {
                EXPECT_FALSE(err.empty()) << c.name << " at " << at;
            }
        }
    }
}

} // namespace

namespace {

// Sizes in a header are checked against the bytes that follow before any room is taken.
TEST(TextureDamage, HugeClaimedSizesAreRefusedByTheBytesPresent) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> dds = DDSHeader(16384, 16384, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    dds.resize(dds.size() + 16);
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 10, tga[12] = 0xFF, tga[13] = 0xFF, tga[14] = 0xFF, tga[15] = 0xFF, tga[16] = 32;
    tga.insert(tga.end(), {0xFF, 1, 2, 3, 4});
    for (const Case& c : {Case{"x.dds", dds}, Case{"x.tga", tga}}) {
        VisImage_t img;
        std::string err;
        EXPECT_FALSE(VisDecodeImage(c.name, c.file.data(), c.file.size(), img, err)) << c.name;
        EXPECT_EQ(err, "pixel data truncated") << c.name;
        EXPECT_TRUE(img.rgba.empty()) << c.name;
    }
}

// A PNG of a few hundred bytes whose header claims 8192 x 8192 pixels is refused before
// room for 256 MiB is taken; so is a side beyond what a texture may be.
TEST(TextureDamage, PngHeaderClaimsAreBoundByTheData) {
    png_image w;
    std::memset(&w, 0, sizeof w);
    w.version = PNG_IMAGE_VERSION;
    w.width = 2, w.height = 2, w.format = PNG_FORMAT_RGBA;
    const uint8_t px[16] = {};
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&w, nullptr, &size, 0, px, 0, nullptr);
    std::vector<uint8_t> small(size);
    ASSERT_TRUE(png_image_write_to_memory(&w, small.data(), &size, 0, px, 0, nullptr));
    small.resize(size);
    // The IHDR chunk: length at 8, "IHDR" at 12, width at 16, height at 20, CRC at 29.
    auto claim = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> f = small;
        for (int i = 0; i < 4; ++i) {
            f[size_t(16 + i)] = uint8_t(width >> (24 - 8 * i));
            f[size_t(20 + i)] = uint8_t(height >> (24 - 8 * i));
        }
        uint32_t crc = 0xFFFFFFFFu; // the chunk's CRC-32 over its type and data
        for (size_t i = 12; i < 29; ++i) {
            crc ^= f[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) f[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
        return f;
    };
    struct Case {
        uint32_t width, height;
        const char* error;
    } cases[] = {{8192, 8192, "the image is larger than its data"}, {16384, 2, "bad image size"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f = claim(c.width, c.height);
        VisImage_t img;
        std::string err;
        EXPECT_FALSE(VisDecodePNG(f.data(), f.size(), img, err)) << c.width;
        EXPECT_EQ(err, c.error) << c.width;
        EXPECT_TRUE(img.rgba.empty());
    }
    VisImage_t img;
    std::string err;
    EXPECT_TRUE(VisDecodePNG(small.data(), small.size(), img, err)) << err;
}

} // namespace

#include "platform/engine/vbitmap.h"

namespace {

TEST_F(MediaTest, BitmapsHoldBGRAAndAreSharedByName) {
    VisBitmap_cl* b = VisBitmap_cl::LoadBitmapFromFile(VisStockMedia::kBoxTexture);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(VisBitmap_cl::LoadBitmapFromFile("TEXTURES/box.DDS"), b);
    EXPECT_EQ(b->GetWidth(), 8);
    const uint8_t* p = b->GetDataPtr();
    EXPECT_EQ(p[0], 0); // blue byte first
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(b->LookupTexelColor(7, 0), VColorRef(0, 255, 0));
    EXPECT_EQ(b->LookupTexelColor(-5, 100), VColorRef(255, 0, 0)); // clamped to (0, 7)
    EXPECT_EQ(VisBitmap_cl::LoadBitmapFromFile("Textures/none.dds"), nullptr);
    EXPECT_TRUE(Reported("Bitmap file not found: Textures/none.dds"));

    auto* curve = new VisBitmap_cl("<CurveLookup>", 4, 1);
    curve->GetDataPtr()[4 * 3 + 2] = 200;
    EXPECT_EQ(curve->LookupTexelColor(3, 0), VColorRef(200, 0, 0));
    EXPECT_EQ(VisBitmap_cl::GetManager().GetResourceCount(), 2);
    // The program's bitmap cannot be unloaded; the file's can and comes back.
    EXPECT_EQ(VisBitmap_cl::GetManager().UnloadUnusedResources(0, true), 1);
    EXPECT_EQ(VisBitmap_cl::LoadBitmapFromFile(VisStockMedia::kBoxTexture)->LookupTexelColor(7, 7),
              VColorRef(0, 255, 0));
    EXPECT_EQ(VisBitmap_cl::GetManager().PurgeUnusedResources(), 2);
}

} // namespace

namespace {

// The block-by-block decoder gives what the library's whole-image decoder gives, texel for
// texel, including the clipped blocks on the right and bottom edges of sizes that are not
// a multiple of four.
TEST(TextureDXT, DecodesLikeTheWholeImageDecoderAtEverySize) {
    struct Case {
        int format, squishFlags, w, h;
    };
    const Case cases[] = {{VTF_DXT1, squish::kDxt1, 8, 8},  {VTF_DXT1, squish::kDxt1, 6, 5},
                          {VTF_DXT3, squish::kDxt3, 9, 3},  {VTF_DXT5, squish::kDxt5, 4, 7},
                          {VTF_DXT5, squish::kDxt5, 13, 2}, {VTF_DXT5, squish::kDxt5, 1, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> source(size_t(c.w) * size_t(c.h) * 4);
        for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 37 + (i >> 2) * 11);
        std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(c.w, c.h, c.squishFlags)));
        squish::CompressImage(source.data(), c.w, c.h, blocks.data(), c.squishFlags);
        ASSERT_EQ(blocks.size(), VisDXTSize(c.format, c.w, c.h));
        // Texels the decoder must not write past are marked on both sides of the image.
        std::vector<uint8_t> expected(source.size()), decoded(source.size() + 8, 0xAB);
        squish::DecompressImage(expected.data(), c.w, c.h, blocks.data(), c.squishFlags);
        VisDecompressDXT(c.format, blocks.data(), c.w, c.h, decoded.data() + 4);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.begin() + 4))
            << c.w << " x " << c.h << " format " << c.format;
        for (int i : {0, 1, 2, 3}) EXPECT_EQ(decoded[size_t(i)], 0xAB);
        for (size_t i = decoded.size() - 4; i < decoded.size(); ++i) EXPECT_EQ(decoded[i], 0xAB);
    }
}

} // namespace
