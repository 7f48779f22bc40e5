// Windows cursor files read into images, bad files refused, and the headless cursor state:
// display counter, current cursor, loading, destroying and the pointer through the mouse.

#include "platform/engine/vcursor.h"
#include "platform/engine/vinput.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Little-endian byte writer: U8 keeps the low 8 bits, and the wider calls write their low half
// first, so U16(0x0102) appends 02 01.
struct Bytes {
    std::vector<uint8_t> d;
    void U8(uint32_t v) { d.push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v), U8(v >> 8); }
    void U32(uint32_t v) { U16(v), U16(v >> 16); }
};

using Pixel = std::function<uint32_t(int x, int y)>; // 0xAARRGGBB

// A bitmap payload of the given depth: colours from `pixel` (palette index for 1/4/8
// bits), the mask bit set where `masked` says.
std::vector<uint8_t> Bitmap(int w, int h, int bits, const Pixel& pixel,
                            const std::function<bool(int, int)>& masked,
                            const std::vector<uint32_t>& palette = {}) {
    Bytes b;
    // The 40-byte header stores twice the image height, because a cursor bitmap counts its colour
    // rows and its mask rows together.
    b.U32(40), b.U32(uint32_t(w)), b.U32(uint32_t(h * 2)), b.U16(1), b.U16(uint32_t(bits));
    // Compression, image size and the two resolutions are zero, then comes the number of palette
    // entries. These six values bring the header to the 40 bytes it announces.
    b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(uint32_t(palette.size())), b.U32(0);
    // A colour 0x00RRGGBB goes out as blue, green, red and zero, the order of palette entries in a
    // bitmap.
    for (uint32_t c : palette) b.U32(c);
    // Rows are padded to a multiple of 4 bytes. Three 24-bit pixels need 9 bytes and get 12; nine
    // 1-bit pixels need 2 and get 4.
    const size_t pitch = size_t((w * bits + 31) / 32 * 4), maskPitch = size_t((w + 31) / 32 * 4);
    // Bitmap rows are stored bottom first, so y runs downwards while pixel(x, y) keeps y = 0 at
    // the top.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(pitch, 0);
        for (int x = 0; x < w; ++x) {
            // At 32 and 24 bits the value is split into blue, green, red and, for 32 bits, alpha.
            // At smaller depths the leftmost pixel takes the highest bits: with 4 bits, x = 0 is
            // shifted by 4 and x = 1 by 0, and both share byte 0. At 8 bits the shift is 0.
            const uint32_t v = pixel(x, y);
            if (bits == 32)
                for (int i = 0; i < 4; ++i) row[size_t(x * 4 + i)] = uint8_t(v >> (8 * i));
            else if (bits == 24)
                for (int i = 0; i < 3; ++i) row[size_t(x * 3 + i)] = uint8_t(v >> (8 * i));
            else
                row[size_t(x * bits / 8)] |= uint8_t(v << (8 - bits - (x * bits) % 8));
        }
        b.d.insert(b.d.end(), row.begin(), row.end());
    }
    // The mask follows the colour rows with one bit per pixel, also bottom row first and with the
    // leftmost pixel in the top bit. It is written for 32-bit images too.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskPitch, 0);
        for (int x = 0; x < w; ++x)
            if (masked(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.d.insert(b.d.end(), row.begin(), row.end());
    }
    return b.d;
}

// Size and hotspot as the directory states them, apart from the payload, so that a test can let
// the directory disagree with the image it points to.
struct Entry {
    int w, h, hx, hy;
    std::vector<uint8_t> payload;
};

// Builds a whole file: a 6-byte header, 16 bytes of directory per image, then the payloads in the
// same order. Type 2 marks a cursor and 1 an icon, which one test passes to be refused.
std::vector<uint8_t> Cur(const std::vector<Entry>& entries, uint32_t type = 2) {
    Bytes b;
    b.U16(0), b.U16(type), b.U16(uint32_t(entries.size()));
    // Offsets count from the start of the file. With one image the payload begins at 6 + 16 = 22,
    // and each further one starts where the previous one ends.
    uint32_t at = uint32_t(6 + 16 * entries.size());
    for (const Entry& e : entries) {
        // The size has one byte per side, so 256 is stored as 0. The two zero bytes after it are
        // the colour count and a reserved field.
        b.U8(uint32_t(e.w & 0xFF)), b.U8(uint32_t(e.h & 0xFF)), b.U8(0), b.U8(0);
        b.U16(uint32_t(e.hx)), b.U16(uint32_t(e.hy)), b.U32(uint32_t(e.payload.size())), b.U32(at);
        at += uint32_t(e.payload.size());
    }
    for (const Entry& e : entries) b.d.insert(b.d.end(), e.payload.begin(), e.payload.end());
    return b.d;
}

// Encodes an RGBA image with one fixed colour and the pixel's running number as alpha. In a 3 x 2
// image the pixel (0, 1) is number 3, so a swapped row or column shows in the alpha.
std::vector<uint8_t> Png(int w, int h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng's simplified interface refuses an image structure whose version is not set; the other
    // fields must start out as zero.
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(w), img.height = uint32_t(h), img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = 10, px[i + 1] = 20, px[i + 2] = 30, px[i + 3] = uint8_t(i / 4);
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed. The second one writes, and
    // the vector is then cut to the size really used.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
}

uint32_t At(const VisCursorImage_t& img, int x, int y) { // 0xRRGGBBAA
    // Rows run top down without padding, 4 bytes per pixel. The caller must keep x and y inside
    // the image, as nothing is checked here.
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

auto kNone = [](int, int) { return false; };

TEST(CursorFile, BitmapsOfEveryDepthAndPngPayloadsDecode) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int w, h, hx, hy;
        // The third value is compared when the image has a second row; for an image one row high
        // it is a filler.
        uint32_t at00, at10, at01; // (0,0), (1,0), (0,1)
    };
    // Odd columns are half transparent red and even ones opaque blue, so a mix-up of red and blue
    // or a lost alpha changes the result.
    const auto stripes = [](int x, int) { return x % 2 ? 0x80FF0000u : 0xFF0000FFu; };
    const auto index = [](int x, int y) { return uint32_t((x + y) % 2); };
    const auto firstMasked = [](int x, int y) { return x == 0 && y == 0; };
    const std::vector<uint32_t> blackWhite = {0x000000, 0xFFFFFF};
    // In the 1-bit case (0, 0) has index 0, black, and is masked, which gives 0x00000000; (1, 0)
    // has index 1, white, and is masked, which gives 0x000000FF. An index past the palette's end
    // reads as opaque black. In the last case the directory entry of 0 x 0 stands for 256 x 256,
    // and 30 is nearer to 32 than 16 or 256.
    const Case cases[] = {
        {"32-bit alpha", Cur({{4, 3, 1, 2, Bitmap(4, 3, 32, stripes, kNone)}}), 4, 3, 1, 2, 0x0000FFFF,
         0xFF000080, 0x0000FFFF},
        // No alpha at all: the mask decides.
        {"32-bit mask",
         Cur({{2, 2, 0, 0,
               Bitmap(
                   2, 2, 32, [](int x, int y) { return x + y ? 0x00102030u : 0u; }, firstMasked)}}),
         2, 2, 0, 0, 0x00000000, 0x102030FF, 0x102030FF},
        {"24-bit",
         Cur({{3, 2, 2, 1,
               Bitmap(
                   3, 2, 24, [](int x, int) { return 0x10203u * uint32_t(x + 1); }, kNone)}}),
         3, 2, 2, 1, 0x010203FF, 0x020406FF, 0x010203FF},
        // Masked black is transparent, masked white (an inverting pixel) shows black.
        {"1-bit",
         Cur({{9, 2, 8, 1,
               Bitmap(
                   9, 2, 1, index, [](int x, int) { return x < 2; }, blackWhite)}}),
         9, 2, 8, 1, 0x00000000, 0x000000FF, 0x000000FF},
        {"4-bit",
         Cur({{5, 2, 0, 0,
               Bitmap(5, 2, 4, [](int x, int) { return uint32_t(x); }, kNone,
                      {0x0, 0x112233, 0x445566, 0x778899, 0xAABBCC})}}),
         5, 2, 0, 0, 0x000000FF, 0x112233FF, 0x000000FF},
        {"8-bit index beyond palette", Cur({{2, 1, 0, 0, Bitmap(2, 1, 8, index, kNone, {0x00FF00})}}), 2, 1,
         0, 0, 0x00FF00FF, 0x000000FF, 0},
        {"png", Cur({{3, 2, 2, 1, Png(3, 2)}}), 3, 2, 2, 1, 0x0A141E00, 0x0A141E01, 0x0A141E03},
        // The size nearest 32 x 32 is taken of several.
        {"nearest 32",
         Cur({{16, 16, 0, 0,
               Bitmap(
                   16, 16, 32, [](int, int) { return 0xFF000001u; }, kNone)},
              {0, 0, 5, 5,
               Bitmap(
                   256, 256, 32, [](int, int) { return 0xFF000002u; }, kNone)},
              {30, 30, 7, 8,
               Bitmap(
                   30, 30, 32, [](int, int) { return 0xFF000003u; }, kNone)}}),
         30, 30, 7, 8, 0x000003FF, 0x000003FF, 0x000003FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisCursorImage_t img;
        std::string error;
        ASSERT_TRUE(VisDecodeCursor(c.file.data(), c.file.size(), img, error)) << error;
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(img.hotspotX, c.hx);
        EXPECT_EQ(img.hotspotY, c.hy);
        // The pixel reads below index straight into this buffer, so a wrong size has to end the
        // test first.
        ASSERT_EQ(img.rgba.size(), size_t(c.w * c.h * 4));
        EXPECT_EQ(At(img, 0, 0), c.at00);
        EXPECT_EQ(At(img, 1, 0), c.at10);
        if (c.h > 1) {
            EXPECT_EQ(At(img, 0, 1), c.at01);
        }
    }
}

TEST(CursorFile, DamagedFilesAreRefusedWithAReason) {
    const auto white = [](int, int) { return 0xFFFFFFFFu; };
    const std::vector<uint8_t> good = Cur({{4, 4, 1, 1, Bitmap(4, 4, 32, white, kNone)}});
    // Overwrites bytes in a copy of the good file and never makes it longer, so the file size
    // stays at 22 + 40 + 64 + 16 = 142 bytes and one field differs.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
        return f;
    };
    constexpr size_t bmp = 6 + 16; // the bitmap header of the only image
    std::vector<uint8_t> bigPng = Png(4, 4);
    // The width in a PNG is a big-endian number at bytes 16 to 19, and 0x012C is 300. The chunk's
    // checksum is not updated, yet the expected reason is the size.
    bigPng[18] = 0x01, bigPng[19] = 0x2C; // width 300 in the header chunk
    // The numbers are chosen to sit on a limit. Nine directory entries need 150 bytes of a
    // 142-byte file. An image size of 0xFFFFFFFF added to the offset 22 would wrap to 21 in 32
    // bits. The height 0x0202 is 514, so 257 rows. A header of 256 bytes exceeds the 120-byte
    // payload. A hotspot at 4 is one past the last column of a 4-wide image.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a cursor file"},
        {"icon", Cur({{4, 4, 0, 0, Bitmap(4, 4, 32, white, kNone)}}, 1), "not a cursor file"},
        {"no images", patched(4, {0, 0}), "cursor file without images"},
        {"directory cut", patched(4, {9, 0}), "cursor directory cut short"},
        {"image beyond the end", patched(6 + 12, {0xF0, 0xFF, 0xFF, 0xFF}), "cursor image outside the file"},
        {"size overflow", patched(6 + 8, {0xFF, 0xFF, 0xFF, 0xFF}), "cursor image outside the file"},
        {"zero width", patched(bmp + 4, {0, 0, 0, 0}), "bad cursor bitmap size"},
        {"negative width", patched(bmp + 4, {0xFF, 0xFF, 0xFF, 0xFF}), "bad cursor bitmap size"},
        {"odd height", patched(bmp + 8, {7, 0, 0, 0}), "bad cursor bitmap size"},
        {"taller than 256", patched(bmp + 8, {0x02, 0x02, 0, 0}), "bad cursor bitmap size"},
        {"16 bits", patched(bmp + 14, {16, 0}), "unsupported cursor bitmap depth"},
        {"compressed", patched(bmp + 16, {1, 0, 0, 0}), "compressed cursor bitmap"},
        {"header larger than the image", patched(bmp, {0, 1, 0, 0}), "bad cursor bitmap header size"},
        {"colours cut short", patched(bmp + 4, {100, 0, 0, 0}), "cursor bitmap cut short"},
        {"palette too large", Cur({{2, 1, 0, 0, Bitmap(2, 1, 1, white, kNone, {0, 1, 2})}}),
         "cursor palette larger than its depth allows"},
        {"hotspot outside", patched(6 + 4, {4, 0}), "cursor hotspot outside the image"},
        {"png too large", Cur({{4, 4, 0, 0, bigPng}}), "cursor image larger than 256 x 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisCursorImage_t img;
        std::string error;
        EXPECT_FALSE(VisDecodeCursor(c.file.data(), c.file.size(), img, error));
        EXPECT_EQ(error, c.error);
        // A refusal must leave no half-decoded pixels behind.
        EXPECT_TRUE(img.rgba.empty());
    }
    // Every shorter piece of a good file is refused.
    const std::vector<uint8_t> mono = Cur({{9, 3, 0, 0, Bitmap(9, 3, 1, white, kNone, {0, 0xFFFFFF})}});
    // The first file has 32-bit colours and no palette, the second a palette and 1-bit rows, so
    // the cuts fall into every section a bitmap cursor can have.
    for (const std::vector<uint8_t>* f : {&good, &mono})
        for (size_t n = 0; n + 1 < f->size(); ++n) {
            VisCursorImage_t img;
            std::string error;
            // The piece gets a buffer of its own, so reading beyond n bytes cannot quietly find
            // the rest of the good file.
            std::vector<uint8_t> cut(f->begin(), f->begin() + long(n));
            EXPECT_FALSE(VisDecodeCursor(cut.data(), cut.size(), img, error)) << n << " bytes";
        }
}

class CursorApi : public ::testing::Test {
protected:
    // The cursor state is static and outlives a test, so it is reset before and after each one.
    // The process id in the directory name keeps test processes running side by side apart.
    void SetUp() override {
        VCursor::Reset();
        dir = std::filesystem::temp_directory_path() / ("q4cursor_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        VCursor::Reset();
        // Also reached by the test that never called Init, so DeInit has to cope with that.
        VInputDeviceManagerPC::DeInit();
        std::filesystem::remove_all(dir);
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the path is returned.
        std::ofstream((dir / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

TEST_F(CursorApi, LoadsSetsCountsAndDestroysCursorsAndLogsEveryCall) {
    const std::string good =
        WriteFile("Arrow.cur", Cur({{2, 2, 1, 1,
                                     Bitmap(
                                         2, 2, 32, [](int, int) { return 0xFF00FF00u; }, kNone)}}));
    WriteFile("bad.cur", {1, 2, 3});
    // Found regardless of case, as the program's data names files.
    VisCursor_t* arrow = VCursor::LoadFromFile((dir / "arrow.CUR").string());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(VCursor::GetImage(arrow)->hotspotX, 1);
    EXPECT_EQ(VCursor::LoadFromFile((dir / "bad.cur").string()), nullptr);
    EXPECT_EQ(VCursor::LoadFromFile((dir / "none.cur").string()), nullptr);

    // SetCursor returns the cursor that was set before; null stands for the default.
    EXPECT_EQ(VCursor::SetCursor(arrow), nullptr);
    EXPECT_EQ(VCursor::GetCursor(), arrow);
    // The counter starts at 0, and the call returns its value after the change: 0, -1, -2, then
    // back to -1.
    EXPECT_EQ(VCursor::ShowCursor(false), -1);
    EXPECT_EQ(VCursor::ShowCursor(false), -2);
    EXPECT_EQ(VCursor::ShowCursor(true), -1);
    // From here on arrow is a stale handle. The calls below must recognise that it is no longer a
    // known cursor, and setting it ends up as setting none.
    EXPECT_TRUE(VCursor::DestroyCursor(arrow));
    EXPECT_EQ(VCursor::GetCursor(), nullptr) << "the destroyed current cursor leaves the default";
    EXPECT_FALSE(VCursor::DestroyCursor(arrow)) << "a second destruction";
    EXPECT_EQ(VCursor::SetCursor(arrow), nullptr);
    EXPECT_EQ(VCursor::GetCursor(), nullptr) << "a destroyed cursor cannot be set";

    // The log keeps the path as the caller spelled it, not as the file is named on disk. The
    // refused second destruction leaves no entry, while setting the destroyed cursor is logged as
    // "set none".
    const std::string d = dir.string();
    const std::vector<std::string> expected = {"load " + d + "/arrow.CUR",
                                               "load " + d + "/bad.cur failed",
                                               "load " + d + "/none.cur failed",
                                               "set " + d + "/arrow.CUR",
                                               "hide -1",
                                               "hide -2",
                                               "show -1",
                                               "destroy " + d + "/arrow.CUR",
                                               "set none"};
    EXPECT_EQ(VCursor::GetCallLog(), expected);
}

TEST_F(CursorApi, HeadlessPointerIsTheMouseDevicesAndAHidingMouseLowersTheCounter) {
    VInputDeviceManagerPC::Init();
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    // The last argument decides whether the device hides the cursor: with true the counter drops
    // to -1 until DeInit, with false, further down, it stays at 0.
    mouse.Init(2, true, true);
    EXPECT_EQ(VCursor::GetDisplayCount(), -1) << "the mouse device hides the system's cursor";
    mouse.HandleMotion(40, 30);
    int x = 0, y = 0;
    ASSERT_TRUE(VCursor::GetPosition(x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    // The setter writes into the mouse device, so the pointer and the device's absolute axes
    // cannot drift apart.
    EXPECT_TRUE(VCursor::SetPosition(7, 9));
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_X), 7);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_Y), 9);
    mouse.DeInit();
    EXPECT_EQ(VCursor::GetDisplayCount(), 0) << "shown again";
    mouse.Init(2, true, false);
    EXPECT_EQ(VCursor::GetDisplayCount(), 0);
    EXPECT_TRUE(VCursor::IsSupported());
    // Support is reported by default even without a display; this switch lets a test take the
    // other path.
    VCursor::SetSupportedWhenHeadless(false);
    EXPECT_FALSE(VCursor::IsSupported());
}

} // namespace
