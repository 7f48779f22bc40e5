// The vehicle-texture picture store: BMP pictures of every depth read top line first,
// refused files, and the DDS file written from the picture.

#include "Game/world/userdeftextures.h"

#include <gtest/gtest.h>

#include <squish.h>

#include <cstring>
#include <vector>

namespace {

// A BMP of the depth with the palette (blue, green, red, 0 each) and the stored lines,
// bottom line first as in the file.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint8_t>& palette,
                         const std::vector<std::vector<uint8_t>>& fileLines) {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B', b[1] = 'M';
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    b[28] = uint8_t(bits);
    b.insert(b.end(), palette.begin(), palette.end());
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    for (std::vector<uint8_t> line : fileLines) {
        line.resize(stride, 0);
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

struct RGBA {
    int r, g, b, a;
};

RGBA PixelAt(const EUserDefTextures& t, int x, int y) {
    const uint8_t* p = &t.GetPixels()[(size_t(y) * size_t(t.GetWidth()) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ExpectPixel(const EUserDefTextures& t, int x, int y, RGBA want, const char* what) {
    const RGBA got = PixelAt(t, x, y);
    EXPECT_EQ(got.r, want.r) << what << " red at " << x << "," << y;
    EXPECT_EQ(got.g, want.g) << what << " green at " << x << "," << y;
    EXPECT_EQ(got.b, want.b) << what << " blue at " << x << "," << y;
    EXPECT_EQ(got.a, want.a) << what << " alpha at " << x << "," << y;
}

TEST(UserDefTextures, EveryDepthReadsTopLineFirst) {
    // Palette: 0 red, 1 green, 2 white, 3 pure blue.
    std::vector<uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0};
    EUserDefTextures t;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        RGBA topLeft, topRight, bottomLeft;
    };
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255}, clear{0, 0, 0, 0};
    std::vector<uint8_t> pal2(palette.begin(), palette.begin() + 8);
    std::vector<uint8_t> pal16 = palette;
    pal16.resize(64, 0);
    std::vector<uint8_t> pal256 = palette;
    pal256.resize(1024, 0);
    const Case cases[] = {
        // Bits 1 0 in the top line (stored last), 0 1 in the bottom one.
        {"1 bit", Bmp(2, 2, 1, pal2, {{0x40}, {0x80}}), green, red, red},
        {"4 bits", Bmp(2, 2, 4, pal16, {{0x01}, {0x23}}), white, clear, red},
        {"8 bits", Bmp(2, 2, 8, pal256, {{1, 0}, {2, 3}}), white, clear, green},
        {"24 bits", Bmp(2, 2, 24, {}, {{0, 255, 0, 0, 0, 255}, {255, 255, 255, 255, 0, 0}}), white, clear,
         green},
        {"32 bits without alpha",
         Bmp(2, 2, 32, {}, {{0, 255, 0, 0, 0, 0, 255, 0}, {255, 255, 255, 0, 0, 0, 255, 0}}), white, red,
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(t.LoadBmpBytes(c.file.data(), c.file.size()));
        ASSERT_EQ(t.GetWidth(), 2);
        ASSERT_EQ(t.GetHeight(), 2);
        ExpectPixel(t, 0, 0, c.topLeft, "top left");
        ExpectPixel(t, 1, 0, c.topRight, "top right");
        ExpectPixel(t, 0, 1, c.bottomLeft, "bottom left");
    }
    // A 1-bit picture 33 wide needs 5 bytes a line, stored as 8: its last column comes
    // from the fifth byte of its own line, not from the next line.
    std::vector<uint8_t> wide =
        Bmp(33, 2, 1, pal2, {{0, 0, 0, 0, 0x80, 0, 0, 0}, {0, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF}});
    ASSERT_TRUE(t.LoadBmpBytes(wide.data(), wide.size()));
    ExpectPixel(t, 32, 0, red, "top line's last column");
    ExpectPixel(t, 32, 1, green, "bottom line's last column");
    // A 32-bit picture with some alpha keeps it.
    const std::vector<uint8_t> alpha = Bmp(1, 1, 32, {}, {{10, 20, 30, 77}});
    ASSERT_TRUE(t.LoadBmpBytes(alpha.data(), alpha.size()));
    ExpectPixel(t, 0, 0, {30, 20, 10, 77}, "own alpha");
}

TEST(UserDefTextures, FilesThatAreNoSuchPictureAreRefused) {
    const std::vector<uint8_t> good = Bmp(3, 2, 24, {}, {{1, 2, 3}, {4, 5, 6}});
    auto patched = [&](size_t at, uint32_t v, int bytes = 4) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 54)},
        {"no BM", patched(0, 'X', 1)},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"width 0", patched(18, 0)},
        {"negative height", patched(22, uint32_t(-2))},
        {"16 bits", patched(28, 16, 2)},
        {"65536 wide", patched(18, 65536)},
        {"16385 high", patched(22, 16385)},
        {"palette beyond the file", patched(28, 8, 2)},
    };
    EUserDefTextures t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(t.LoadBmpBytes(good.data(), good.size()));
        EXPECT_FALSE(t.LoadBmpBytes(c.file.data(), c.file.size()));
        EXPECT_EQ(t.GetWidth(), 0) << "the old picture is dropped";
        EXPECT_TRUE(t.GetPixels().empty());
    }
    EXPECT_FALSE(t.LoadBmpBytes(nullptr, 0));
}

TEST(UserDefTextures, TheDdsHeaderAndBlocks) {
    const std::vector<uint8_t> file = Bmp(4, 4, 24, {},
                                          {{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255},
                                           {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255},
                                           {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255},
                                           {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}});
    EUserDefTextures t;
    ASSERT_TRUE(t.LoadBmpBytes(file.data(), file.size()));
    const std::vector<uint8_t> dds = t.MakeDds();
    ASSERT_EQ(dds.size(), 4u + 124u + 8u);
    auto u32 = [&](size_t at) {
        return uint32_t(dds[at]) | uint32_t(dds[at + 1]) << 8 | uint32_t(dds[at + 2]) << 16 |
               uint32_t(dds[at + 3]) << 24;
    };
    EXPECT_EQ(std::memcmp(dds.data(), "DDS ", 4), 0);
    EXPECT_EQ(u32(4), 124u);
    EXPECT_EQ(u32(8), 0x1007u);
    EXPECT_EQ(u32(12), 4u); // height
    EXPECT_EQ(u32(16), 4u); // width
    EXPECT_EQ(u32(76), 32u);
    EXPECT_EQ(u32(80), 5u);
    EXPECT_EQ(std::memcmp(&dds[84], "DXT1", 4), 0);
    EXPECT_EQ(u32(92), 0xFF0000u);
    EXPECT_EQ(u32(96), 0xFF00u);
    EXPECT_EQ(u32(100), 0xFFu);
    EXPECT_EQ(u32(104), 0xFF000000u);
    EXPECT_EQ(u32(108), 0x1000u);
    for (size_t at : {20u, 24u, 28u, 32u, 72u, 88u, 112u, 124u}) EXPECT_EQ(u32(at), 0u) << at;
    // The blocks are what the compressor makes of the picture; the blue quarter became
    // transparent, which DXT1 keeps as its one-bit alpha.
    std::vector<uint8_t> blocks(8);
    squish::CompressImage(t.GetPixels().data(), 4, 4, blocks.data(), squish::kDxt1);
    EXPECT_EQ(std::vector<uint8_t>(dds.begin() + 128, dds.end()), blocks);
    std::vector<uint8_t> back(64);
    squish::DecompressImage(back.data(), 4, 4, dds.data() + 128, squish::kDxt1);
    EXPECT_EQ(back[3], 0) << "top left was pure blue";
    EXPECT_EQ(back[3 + 4 * 12], 255) << "bottom left was red";
}

} // namespace
