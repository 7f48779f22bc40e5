// The services' texts on their vehicle textures: BMP pictures of every depth read top
// line first, refused files, the DDS file written from the picture, glyphs drawn in
// every orientation, and the textures built and removed from their list.

#include "../../support/consolemark.h"
#include "Game/world/userdeftextures.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <squish.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A BMP of the depth with the palette (blue, green, red, 0 each) and the stored lines,
// bottom line first as in the file.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint8_t>& palette,
                         const std::vector<std::vector<uint8_t>>& fileLines) {
    // Only the magic, width, height and depth are filled in; the other header bytes stay 0, the
    // pixel offset at 10 among them. The tests therefore rely on a reader that finds the palette
    // right behind the 54 header bytes and the pixels right behind the palette.
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B', b[1] = 'M';
    // Writes four bytes, lowest first. Negative values come in as their unsigned form, so the
    // height and width fields can hold what a signed field would.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    b[28] = uint8_t(bits);
    b.insert(b.end(), palette.begin(), palette.end());
    // BMP lines are padded to a multiple of four bytes. For 33 pixels of 1 bit: (33 + 31) / 32 * 4
    // = 8 bytes; for 2 pixels of 24 bits: (48 + 31) / 32 * 4 = 8.
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    // Taken by value because the line is padded in place. A test may pass a short line and get
    // zero padding, or a full one to choose the padding bytes itself. A line longer than the
    // stride would be cut.
    for (std::vector<uint8_t> line : fileLines) {
        line.resize(stride, 0);
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// The channels are int, not uint8_t, so that a failed comparison prints numbers instead of
// characters.
struct RGBA {
    int r, g, b, a;
};

// The picture is held as four bytes a pixel in the order red, green, blue, alpha, top line first
// and without line padding. There is no range check: a picture must be loaded and (x, y) must lie
// inside it.
RGBA PixelAt(const EUserDefTextures& t, int x, int y) {
    const uint8_t* p = &t.GetPixels()[(size_t(y) * size_t(t.GetWidth()) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Each channel has its own expectation, so one wrong pixel shows all the channels that differ,
// with the place and the caller's label.
void ExpectPixel(const EUserDefTextures& t, int x, int y, RGBA want, const char* what) {
    const RGBA got = PixelAt(t, x, y);
    EXPECT_EQ(got.r, want.r) << what << " red at " << x << "," << y;
    EXPECT_EQ(got.g, want.g) << what << " green at " << x << "," << y;
    EXPECT_EQ(got.b, want.b) << what << " blue at " << x << "," << y;
    EXPECT_EQ(got.a, want.a) << what << " alpha at " << x << "," << y;
}

// One object loads all the pictures in turn, so each load must also replace what the last one
// left. Pure blue is the key colour: it is expected back as transparent black, whatever the depth,
// while the other colours come back opaque.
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
    // The palette's length has to fit the depth, as the pixels follow it directly: 2, 16 and 256
    // entries of four bytes make 8, 64 and 1024 bytes. The entries added by resize are black and
    // no pixel uses them.
    std::vector<uint8_t> pal2(palette.begin(), palette.begin() + 8);
    std::vector<uint8_t> pal16 = palette;
    pal16.resize(64, 0);
    std::vector<uint8_t> pal256 = palette;
    pal256.resize(1024, 0);
    // Lines are given bottom first, so the second one is the top. In the 4-bit case the top byte
    // 0x23 is index 2 then 3, white then pure blue, which is read as clear; the bottom byte 0x01
    // starts with index 0, red. In the 32-bit case the fourth byte is 0 throughout, and the
    // picture must come out opaque, not invisible.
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
    // The top line's fifth byte is 0x00, so column 32 is index 0, red. The 0xFF bytes behind it
    // are padding and would show as green if the reader strayed into them.
    ExpectPixel(t, 32, 0, red, "top line's last column");
    // The bottom line's fifth byte is 0x80; its highest bit is column 32, index 1, green.
    ExpectPixel(t, 32, 1, green, "bottom line's last column");
    // A 32-bit picture with some alpha keeps it.
    const std::vector<uint8_t> alpha = Bmp(1, 1, 32, {}, {{10, 20, 30, 77}});
    ASSERT_TRUE(t.LoadBmpBytes(alpha.data(), alpha.size()));
    // The stored bytes 10, 20, 30, 77 are blue, green, red, alpha, so red and blue change places
    // on reading.
    ExpectPixel(t, 0, 0, {30, 20, 10, 77}, "own alpha");
}

// Each case changes one thing in a picture that loads, so the refusal comes from that change. The
// good file has two lines of 12 bytes behind the header, 78 bytes in all.
TEST(UserDefTextures, FilesThatAreNoSuchPictureAreRefused) {
    const std::vector<uint8_t> good = Bmp(3, 2, 24, {}, {{1, 2, 3}, {4, 5, 6}});
    // Overwrites a header field, lowest byte first, in a copy of the good file. The depth field is
    // two bytes wide, so its cases pass 2 to leave the bytes behind it alone.
    auto patched = [&](size_t at, uint32_t v, int bytes = 4) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // The last case claims 8 bits a pixel, which calls for a palette of 1024 bytes in a file of
    // 78. A negative height, which BMP uses for pictures stored top line first, is refused too.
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
        // The good picture is loaded again before each bad one; without it the checks for width 0
        // and empty pixels would pass on an object that never held anything.
        ASSERT_TRUE(t.LoadBmpBytes(good.data(), good.size()));
        EXPECT_FALSE(t.LoadBmpBytes(c.file.data(), c.file.size()));
        EXPECT_EQ(t.GetWidth(), 0) << "the old picture is dropped";
        EXPECT_TRUE(t.GetPixels().empty());
    }
    EXPECT_FALSE(t.LoadBmpBytes(nullptr, 0));
}

// The two lines stored last are the upper half, and their first two pixels are blue, so the top
// left quarter is the transparent one. A 4 x 4 picture is exactly one DXT1 block of 8 bytes behind
// the 128 bytes of magic and header.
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
    // Reads a little-endian number. Offsets count from the start of the file, so they include the
    // four magic bytes.
    auto u32 = [&](size_t at) {
        return uint32_t(dds[at]) | uint32_t(dds[at + 1]) << 8 | uint32_t(dds[at + 2]) << 16 |
               uint32_t(dds[at + 3]) << 24;
    };
    EXPECT_EQ(std::memcmp(dds.data(), "DDS ", 4), 0);
    EXPECT_EQ(u32(4), 124u);
    EXPECT_EQ(u32(8), 0x1007u);
    // Height comes before width in a DDS header. Both are 4 here, so this picture alone would not
    // show them swapped.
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
    // These fields must be written as 0, not left with chance contents.
    for (size_t at : {20u, 24u, 28u, 32u, 72u, 88u, 112u, 124u}) EXPECT_EQ(u32(at), 0u) << at;
    // The blocks are what the compressor makes of the picture; the blue quarter became
    // transparent, which DXT1 keeps as its one-bit alpha.
    std::vector<uint8_t> blocks(8);
    // The comparison is byte for byte, so MakeDds has to hand squish the same pixels with the same
    // flags as here; another quality flag in either place may choose other block bytes.
    squish::CompressImage(t.GetPixels().data(), 4, 4, blocks.data(), squish::kDxt1);
    EXPECT_EQ(std::vector<uint8_t>(dds.begin() + 128, dds.end()), blocks);
    std::vector<uint8_t> back(64);
    squish::DecompressImage(back.data(), 4, 4, dds.data() + 128, squish::kDxt1);
    // Byte 3 is the alpha of the first pixel. Pixel 12 starts the fourth line, so 3 + 4 * 12 is
    // the alpha at the bottom left.
    EXPECT_EQ(back[3], 0) << "top left was pure blue";
    EXPECT_EQ(back[3 + 4 * 12], 255) << "bottom left was red";
}

// The result is dir % 4, plus 4 when mirror is not 0. Mirror counts only as zero or not: 5 and 9
// give 1 + 4 = 5. The remainder keeps the sign of dir as in C++, so -1 without mirror stays -1,
// which is no orientation, while -1 with mirror gives 3.
TEST(UserDefTextures, DirAndMirrorPickTheOrientation) {
    const struct {
        int dir, mirror, orientation;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 0},   {7, 0, 3},  {0, 1, 4},
        {1, 1, 5}, {2, 1, 6}, {3, 1, 7}, {5, 9, 5}, {-1, 0, -1}, {-4, 0, 0}, {-1, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EUserDefTextures::Orientation(c.dir, c.mirror), c.orientation) << c.dir << " " << c.mirror;
}

// The scalable font of the machine's fonts-dejavu-core package (the tests' font).
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The glyph as FreeType renders it at the size, read apart from the code under test.
struct Glyph {
    // Sizes and advances are whole pixels; left and top place the bitmap relative to the pen, top
    // counting upwards from the baseline. The zeros are also what a failed rendering returns.
    int left = 0, top = 0, rows = 0, width = 0, ax = 0, ay = 0;
    std::vector<uint8_t> coverage;
    int ascender = 0, descender = 0; // 26.6, of the face's size
};

// Opens the library and the font anew on each call, so nothing is shared with the code under test.
// A failure at any step yields a Glyph of zeros and no error, which is why callers that depend on
// it check the size first.
Glyph RenderGlyph(char16_t c, int points) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Glyph g;
    if (FT_Init_FreeType(&lib) != 0) return g;
    // FreeType takes sizes in 1/64 point, and 96 dots per inch makes 12 points 16 pixels. The size
    // must be set before the glyph is loaded, and the glyph loaded before it is rendered; the &&
    // chain stops at the first step that fails.
    if (FT_New_Face(lib, kFontFile, 0, &face) == 0 &&
        FT_Set_Char_Size(face, points * 64, points * 64, 96, 96) == 0 &&
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& b = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left, g.top = face->glyph->bitmap_top;
        g.rows = int(b.rows), g.width = int(b.width);
        // Advances are in 1/64 pixel and cut to whole pixels for each glyph, so the pen positions
        // expected in these tests have no fractions.
        g.ax = int(face->glyph->advance.x / 64), g.ay = int(face->glyph->advance.y / 64);
        // FreeType's lines lie pitch bytes apart, which can be more than the width; the copy is
        // packed, so later code can index it as i * width + j.
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.width; ++j) g.coverage.push_back(b.buffer[i * b.pitch + j]);
        g.ascender = int(face->size->metrics.ascender), g.descender = int(face->size->metrics.descender);
    }
    // The face belongs to the library and has to be released first. It is null when the font could
    // not be opened.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return g;
}

// Adds up the whole-pixel advances without kerning. TextWidth is compared with this sum, so it has
// to cut each advance before adding, not the total.
int ExpectedWidth(const std::u16string& text, int points) {
    int w = 0;
    for (char16_t c : text) w += RenderGlyph(c, points).ax;
    return w;
}

// Two folders: the media ("base:") and the active modification ("mod:", redirecting to
// the media), mounted for the engine in the same order.
class UserTextureFiles : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, and the counter separates the
    // tests within one process.
    void SetUp() override {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4udt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "base");
        std::filesystem::create_directories(mRoot / "mod");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"base", W(Base("")));
        BLFileSystem::AddDevice(u"mod", W(Mod("")));
        BLFileSystem::AddMount(u"mod", u"base");
        // The modification comes before the media here as well, so a built texture hides the stock
        // file of the same name when the engine looks it up.
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(Mod(""));
        Vision::File.GetDiskManager().AddDataDirectory(Base(""));
        std::filesystem::create_directories(mRoot / "base" / "Fonts");
        // This form of copy_file throws when the font is not installed, so the test fails here and
        // not later with puzzling pixels.
        std::filesystem::copy_file(kFontFile, Base("Fonts/sans.ttf"));
        // The folder and the font were made behind the path cache's back after it was last
        // emptied, so it is emptied again before a test looks for them.
        os::InvalidatePathCache();
    }
    void TearDown() override {
        // The texture manager outlives the single test, so what the test loaded and no longer uses
        // is dropped before its folders disappear.
        Vision::TextureManager.PurgeUnusedResources();
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        std::error_code ec;
        // The error code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }

    static BLWString W(const std::string& s) { return BLWString(s.c_str()); }
    std::string Base(const std::string& rel) const { return (mRoot / "base" / rel).string(); }
    std::string Mod(const std::string& rel) const { return (mRoot / "mod" / rel).string(); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the cache is emptied, so that whoever looks next finds the file complete.
        out.close();
        os::InvalidatePathCache();
    }
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
    // The list, as UTF-16 with a byte-order mark.
    void WriteList(const std::string& xml) const {
        std::vector<uint8_t> bytes = {0xFF, 0xFE};
        // Each byte is widened with a zero high byte, which is right for plain ASCII; UTF-8
        // sequences in the list would come out garbled.
        for (char c : xml) bytes.push_back(uint8_t(c)), bytes.push_back(0);
        Write(Mod("Specs/userdeftextures.xml"), bytes);
    }
    // An opaque grey 24-bit picture.
    static std::vector<uint8_t> GreyBmp(int width, int height, uint8_t grey) {
        // The lines are given without padding, which Bmp adds. Equal channels are never pure blue,
        // so the picture has no transparent pixels.
        std::vector<std::vector<uint8_t>> lines(size_t(height),
                                                std::vector<uint8_t>(size_t(width) * 3, grey));
        return Bmp(width, height, 24, {}, lines);
    }

    // Holds both folders of one test; TearDown removes it with everything in it.
    std::filesystem::path mRoot;
};

// Predicts the whole picture from FreeType's own bitmap and compares each pixel, so a stray pixel
// outside the glyph fails as surely as a misplaced one inside it.
TEST_F(UserTextureFiles, EachOrientationPlacesTheGlyphAndMovesThePen) {
    // 'F' has no symmetry that could hide a wrong turn or mirror.
    const int points = 20;
    const Glyph g = RenderGlyph(u'F', points);
    // RenderGlyph returns zeros on failure; without these checks the loop would compare with an
    // empty glyph and a pen that does not move.
    ASSERT_GT(g.rows, 5);
    ASSERT_GT(g.ax, 5);
    const std::vector<uint8_t> background = GreyBmp(120, 120, 90);
    // Where the glyph pixel (h, v) lands and where the pen goes, per orientation.
    auto land = [](int o, int x, int y, int h, int v) -> std::pair<int, int> {
        // h runs along the text and v down the glyph. Orientation 1 turns clockwise: the text runs
        // down and the glyph's lower side points left. 4 to 7 are 0 to 3 with h negated, so 5 is
        // {x - v, y - h}.
        switch (o) {
            case 0: return {x + h, y + v};
            case 1: return {x - v, y + h};
            case 2: return {x - h, y - v};
            case 3: return {x + v, y - h};
            case 4: return {x - h, y + v};
            case 5: return {x - v, y - h};
            case 6: return {x + h, y - v};
            default: return {x + v, y + h};
        }
    };
    // The advance goes through the same turns as the pixels, with ax in place of h and ay in place
    // of v. If the two tables disagreed, letters would be turned correctly but strung out in the
    // wrong direction.
    auto move = [](int o, int ax, int ay) -> std::pair<int, int> {
        const std::pair<int, int> m[8] = {{ax, ay},  {-ay, ax},  {-ax, -ay}, {ay, -ax},
                                          {-ax, ay}, {-ay, -ax}, {ax, -ay},  {ay, ax}};
        return m[o];
    };
    EUserDefTextures t;
    ASSERT_TRUE(t.LoadFont(u"base:Fonts/sans.ttf"));
    t.SetFontSize(points);
    // Red beyond the middle, no green, a little blue: rounding shows in every channel.
    const int colour[3] = {250, 0, 37};
    // Red is the lowest byte: 250, 0, 37 become 0x2500FA.
    t.SetColour(uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16);
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE("orientation " + std::to_string(o));
        // Loading again gives each orientation a fresh background. Font, size and colour are set
        // once before the loop, so they have to survive a new picture.
        ASSERT_TRUE(t.LoadBmpBytes(background.data(), background.size()));
        t.SetOrientation(o);
        // An empty text draws nothing but sets the pen to (60, 60), where DrawGlyph then starts.
        t.DrawText(60, 60, u"");
        t.DrawGlyph(u'F');
        std::vector<int> want(120 * 120, -1); // coverage per pixel, -1 untouched
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.width; ++j) {
                const auto [px, py] = land(o, 60, 60, g.left + j, i - g.top);
                // The prediction must lie inside the picture; otherwise the index below would
                // write to a wrong place in want.
                ASSERT_TRUE(px >= 0 && py >= 0 && px < 120 && py < 120);
                want[size_t(py * 120 + px)] = g.coverage[size_t(i * g.width + j)];
            }
        // Differences are counted, so a wrong turn gives one message for the orientation and not
        // thousands.
        int mismatches = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const RGBA got = PixelAt(t, x, y);
                const int c = want[size_t(y * 120 + x)];
                // Coverage mixes colour and background, rounded to the nearest. Coverage 128 gives
                // red 250 * 0.502 + 90 * 0.498 = 170.3, so 170, and green 44.8, so 45.
                int expect[3] = {90, 90, 90};
                if (c >= 0)
                    for (int k = 0; k < 3; ++k)
                        expect[k] = int(std::lround(colour[k] * (c / 255.0) + 90 * (1 - c / 255.0)));
                if (got.r != expect[0] || got.g != expect[1] || got.b != expect[2] || got.a != 255)
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
        const auto [dx, dy] = move(o, g.ax, g.ay);
        EXPECT_EQ(t.GetPenX(), 60 + dx);
        EXPECT_EQ(t.GetPenY(), 60 + dy);
    }
}

TEST_F(UserTextureFiles, NothingIsDrawnWithoutAFontOrSize) {
    const std::vector<uint8_t> background = GreyBmp(40, 40, 90);
    EUserDefTextures t;
    ASSERT_TRUE(t.LoadBmpBytes(background.data(), background.size()));
    const std::vector<uint8_t> before = t.GetPixels();
    EXPECT_FALSE(t.LoadFont(u"base:Fonts/none.ttf"));
    t.SetFontSize(12);
    EXPECT_EQ(t.TextWidth(u"Town"), 0);
    t.DrawText(10, 20, u"Town");
    EXPECT_EQ(t.GetPixels(), before);
    // DrawText sets the pen even when no glyph can be drawn.
    EXPECT_EQ(t.GetPenX(), 10);
    // A font without a size, and sizes no box can hold, draw nothing either.
    ASSERT_TRUE(t.LoadFont(u"base:Fonts/sans.ttf"));
    for (int size : {0, -3, EUserDefTextures::kMaxFontSize + 1}) {
        t.SetFontSize(size);
        EXPECT_EQ(t.TextWidth(u"Town"), 0) << size;
        t.DrawText(10, 20, u"Town");
        EXPECT_EQ(t.GetPixels(), before) << size;
    }
    // A usable size works at once, without loading the font again: the refused sizes have not
    // spoiled it.
    t.SetFontSize(12);
    EXPECT_EQ(t.TextWidth(u"Town"), ExpectedWidth(u"Town", 12));
    EXPECT_TRUE(t.LoadFont(u"BASE:fonts/SANS.ttf")) << "the open font, by name";
}

// The expected picture is drawn with the same class but with pens computed here, so this checks
// the reading of the list and the centring; the glyph pixels themselves are checked by the
// orientation test.
TEST_F(UserTextureFiles, BuildDrawsTheGroupTextCentredInEveryBox) {
    Write(Base("Vehicles/Textures/fire.bmp"), GreyBmp(128, 96, 60));
    Write(Base("Vehicles/Textures/police.bmp"), GreyBmp(8, 8, 30));
    // The first box holds the text; the second, at the right edge, is far too narrow and
    // its text runs out of the picture; the third is turned and mirrored.
    WriteList(R"(<list font="base:Fonts/sans.ttf">
      <vehiclegroup name="firedept">
        <texture bmp="Vehicles\Textures\fire.bmp">
          <text x="10" y="10" width="100" height="30" size="12"/>
          <text x="110" y="50" width="20" height="20" size="14" red="300" green="-5" blue="7px"/>
          <text x="20" y="40" width="30" height="50" size="9" dir="1" mirror="1" red="0"/>
        </texture>
      </vehiclegroup>
      <vehiclegroup name="Police"><texture bmp="Vehicles/Textures/police.bmp"/></vehiclegroup>
    </list>)");
    const std::u16string text = u"Q4 Town";
    testsupport::ConsoleMark mark;
    EUserDefTextures built;
    ASSERT_TRUE(built.Build(BLWString(std::u16string_view(text)), u"P", u"A", u"T"));
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(mark.Since().empty()) << mark.Since().front();

    // The same picture drawn by hand, each pen centred on its box from the width
    // and the size metrics read from FreeType here.
    const std::vector<uint8_t> grey = GreyBmp(128, 96, 60);
    EUserDefTextures want;
    ASSERT_TRUE(want.LoadBmpBytes(grey.data(), grey.size()));
    ASSERT_TRUE(want.LoadFont(u"base:Fonts/sans.ttf"));
    // Gives how far the baseline lies from the box's middle. The integer steps matter: with
    // ascender 960 and descender -256 (26.6), k = -224 / -64 = 3, not 4, and the result is (15 -
    // 3) / 2 = 6. The metrics belong to the face's size, so 'Q' could be another letter.
    auto offset = [](int points) {
        const Glyph g = RenderGlyph(u'Q', points);
        const int k = (g.descender + 32) / -64;
        return ((g.ascender + 32) / 64 - k) / 2;
    };
    struct Box {
        int x, y, w, h, size, orientation;
        uint32_t colour;
    };
    // The values follow from the list: a missing colour counts as 255, 300 is cut to 255, -5 to 0,
    // and "7px" reads as 7, hence 0x0700FF. The third box has dir 1 and a mirror, orientation 5,
    // and red 0 with the other two at 255.
    for (const Box& b : {Box{10, 10, 100, 30, 12, 0, 0xFFFFFF}, Box{110, 50, 20, 20, 14, 0, 0x0700FF},
                         Box{20, 40, 30, 50, 9, 5, 0xFFFF00}}) {
        want.SetFontSize(b.size);
        want.SetColour(b.colour);
        want.SetOrientation(b.orientation);
        // The half width is an integer division, so an odd width is off centre by half a pixel.
        // The first box's centre is (10 + 50, 10 + 15) = (60, 25).
        const int hw = ExpectedWidth(text, b.size) / 2, d = offset(b.size);
        const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        // In orientation 5 the text runs upwards, so its pen starts half a width below the centre,
        // and the baseline is moved sideways by d instead of down.
        if (b.orientation == 0)
            want.DrawText(cx - hw, cy + d, BLWString(std::u16string_view(text)));
        else
            want.DrawText(cx - d, cy + hw, BLWString(std::u16string_view(text)));
    }
    // The police picture came last; build the fire one alone to compare.
    EUserDefTextures fireOnly;
    // Replaces the list. The group is now spelled "FireDept" where it was "firedept" before; both
    // must be recognised.
    WriteList(R"(<list font="base:Fonts/sans.ttf"><vehiclegroup name="FireDept">
        <texture bmp="Vehicles\Textures\fire.bmp">
          <text x="10" y="10" width="100" height="30" size="12"/>
          <text x="110" y="50" width="20" height="20" size="14" red="300" green="-5" blue="7px"/>
          <text x="20" y="40" width="30" height="50" size="9" dir="1" mirror="1" red="0"/>
        </texture></vehiclegroup></list>)");
    ASSERT_TRUE(fireOnly.Build(BLWString(std::u16string_view(text)), u"P", u"A", u"T"));
    EXPECT_TRUE(fireOnly.GetPixels() == want.GetPixels());

    // The wide text is centred on its box and cut only by the picture's edge: it reaches
    // left of the box and the picture's last column, and nothing wraps into the left part
    // of its lines.
    bool leftOfBox = false, lastColumn = false, wrapped = false;
    // These are the second box's lines. Columns 60 to 109 lie right of the third box, which ends
    // at 50, so a changed pixel there belongs to the second text. That text has green 0, which is
    // why the wrap check looks at green against the grey of 60.
    for (int y = 50; y < 70; ++y) {
        for (int x = 60; x < 110; ++x) leftOfBox |= PixelAt(fireOnly, x, y).r != 60;
        lastColumn |= PixelAt(fireOnly, 127, y).r != 60;
        for (int x = 0; x < 10; ++x) wrapped |= PixelAt(fireOnly, x, y).g != 60;
    }
    EXPECT_TRUE(leftOfBox);
    EXPECT_TRUE(lastColumn);
    EXPECT_FALSE(wrapped);

    // The DDS files land in the modification's folder, "\" turned into folders, and hold
    // the drawn pictures.
    EXPECT_EQ(Read(Mod("Vehicles/Textures/fire.dds")), want.MakeDds());
    // 8 x 8 pixels are four blocks of 8 bytes.
    EXPECT_EQ(Read(Mod("Vehicles/Textures/police.dds")).size(), 4u + 124u + 4u * 8u);
    EXPECT_FALSE(std::filesystem::exists(Base("Vehicles/Textures/fire.dds")));
    // Every text shows in the compressed picture too: bright pixels in each box.
    const std::vector<uint8_t> dds = Read(Mod("Vehicles/Textures/fire.dds"));
    std::vector<uint8_t> back(128 * 96 * 4);
    squish::DecompressImage(back.data(), 128, 96, dds.data() + 128, squish::kDxt1);
    // DXT1 loses detail, so this asks only for a pixel far brighter than the grey of 60. Red or
    // green will do, because the second text has no green and the third no red.
    auto brightIn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (back[size_t(y * 128 + x) * 4] > 150 || back[size_t(y * 128 + x) * 4 + 1] > 150)
                    return true;
        return false;
    };
    EXPECT_TRUE(brightIn(10, 10, 110, 40));
    EXPECT_TRUE(brightIn(100, 50, 128, 70));
    EXPECT_TRUE(brightIn(20, 40, 50, 90));
}

// Build returns false as soon as one thing went wrong, yet goes on with the remaining entries.
// Only a list that cannot be read or names no font ends it before anything is built.
TEST_F(UserTextureFiles, ProblemsAreReportedAndTheRestIsBuilt) {
    Write(Base("v/good.bmp"), GreyBmp(4, 4, 50));
    Write(Base("v/bad.bmp"), {'B', 'M', 0, 0});
    const std::string good = R"(<vehiclegroup name="TEC"><texture bmp="v/good.bmp"/></vehiclegroup>)";
    // Puts the good group behind the faulty part, so its file shows that the build went on past
    // the problem.
    auto list = [&](const std::string& inner, const char* font = "base:Fonts/sans.ttf") {
        return std::string("<l font=\"") + font + "\">" + inner + good + "</l>";
    };
    const std::string text = R"(<vehiclegroup name="Ambulance"><texture bmp="v/good.bmp">)";
    struct Case {
        const char* what;
        std::string xml; // empty: no list file
        std::vector<std::string> lines;
        bool goodBuilt;
    };
    // The lines must match in number and order. Each text reports only the first attribute it
    // lacks, in the order x, y, width, height, size: the last <text/> has none and is reported
    // once, for x.
    const Case cases[] = {
        {"no list", "", {"?Could not load userdeftextures.xml"}, false},
        {"not XML",
         "<l font=\"x\"",
         {"?BLXmlDocument::LoadFile(\"mod:Specs/userdeftextures.xml\"): Error parsing start element tag at "
          "offset 13",
          "?Could not load userdeftextures.xml"},
         false},
        {"no font", "<l>" + good + "</l>", {"?No font found in root element of userdeftextures.xml"}, false},
        {"group without name",
         list("<vehiclegroup><texture bmp=\"v/good.bmp\"/></vehiclegroup>"),
         {"?Vehiclegroup without name"},
         true},
        {"unknown group", list("<vehiclegroup name=\"Navy\"/>"), {"?Unknown vehicle group name"}, true},
        {"texture without bmp",
         list("<vehiclegroup name=\"Police\"><texture/></vehiclegroup>"),
         {"?Texture without bmp"},
         true},
        {"missing picture",
         list("<vehiclegroup name=\"Police\"><texture bmp=\"v/none.bmp\"/></vehiclegroup>"),
         {"?Could not load v/none.bmp"},
         true},
        {"broken picture",
         list("<vehiclegroup name=\"Police\"><texture bmp=\"v/bad.bmp\"/></vehiclegroup>"),
         {"?Could not load v/bad.bmp"},
         true},
        {"name too short",
         list("<vehiclegroup name=\"Police\"><texture bmp=\"bmp\"/></vehiclegroup>"),
         {"?Could not load bmp"},
         true},
        {"climbing name",
         list("<vehiclegroup name=\"Police\"><texture bmp=\"v/../../mod/x.bmp\"/></vehiclegroup>"),
         {"?Could not load v/../../mod/x.bmp"},
         true},
        {"text attributes",
         list(text + R"(<text y="1" width="1" height="1" size="9"/><text x="1" width="1" height="1" size="9"/>
              <text x="1" y="1" height="1" size="9"/><text x="1" y="1" width="1" size="9"/>
              <text x="1" y="1" width="1" height="1"/><text/></texture></vehiclegroup>)"),
         {"?Text without x", "?Text without y", "?Text without width", "?Text without height",
          "?Text without size", "?Text without x"},
         true},
        {"font that does not open",
         list("", "base:Fonts/none.ttf"),
         {"?Could not load base:Fonts/none.ttf"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the file built by an earlier case would pass for one built by this case,
        // and the case without a list would find the previous one.
        std::filesystem::remove(Mod("v/good.dds"));
        std::filesystem::remove(Mod("Specs/userdeftextures.xml"));
        os::InvalidatePathCache();
        if (!c.xml.empty()) WriteList(c.xml);
        testsupport::ConsoleMark mark;
        EUserDefTextures t;
        EXPECT_FALSE(t.Build(u"F", u"P", u"A", u"T"));
        EXPECT_EQ(mark.Since(), c.lines);
        EXPECT_EQ(std::filesystem::exists(Mod("v/good.dds")), c.goodBuilt);
    }
    // From the folder v in the media, the climbing name leads into the modification's folder; no
    // file may have been written there.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "mod" / "x.dds"));
    // Removing reads the list the same way but needs no font.
    WriteList("<l>" + good + "</l>");
    testsupport::ConsoleMark mark;
    EUserDefTextures t;
    EXPECT_TRUE(t.RemoveAll());
    EXPECT_TRUE(mark.Since().empty());
}

// The file named Cars stands where a folder is needed. Only the texture below it is given up:
// b.bmp, next in the same group, is still built, and the blocking file keeps its contents.
TEST_F(UserTextureFiles, AFolderThatCannotBeMadeSkipsTheTexture) {
    Write(Base("Cars/Skins/a.bmp"), GreyBmp(4, 4, 50));
    Write(Base("b.bmp"), GreyBmp(4, 4, 50));
    Write(Mod("Cars"), {1, 2, 3}); // a file where the folder should go
    WriteList(R"(<l font="base:Fonts/sans.ttf"><vehiclegroup name="Police">
        <texture bmp="Cars/Skins/a.bmp"/><texture bmp="b.bmp"/></vehiclegroup></l>)");
    testsupport::ConsoleMark mark;
    EUserDefTextures t;
    EXPECT_FALSE(t.Build(u"F", u"P", u"A", u"T"));
    EXPECT_EQ(mark.Since(),
              std::vector<std::string>{"?Could not create save directory for Cars/Skins/a.bmp"});
    EXPECT_TRUE(std::filesystem::exists(Mod("b.dds")));
    EXPECT_EQ(Read(Mod("Cars")), (std::vector<uint8_t>{1, 2, 3}));
}

// The pointers taken from the manager are kept throughout. Building and removing must change the
// contents behind them, since whoever holds a texture does not ask for it again.
TEST_F(UserTextureFiles, HeldTexturesReloadAndRemovingBringsBackTheStockOnes) {
    // The stock texture: the same name in the media folder, plain red.
    EUserDefTextures stock;
    const std::vector<uint8_t> red =
        Bmp(4, 4, 24, {}, std::vector<std::vector<uint8_t>>(4, {0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200}));
    ASSERT_TRUE(stock.LoadBmpBytes(red.data(), red.size()));
    const std::vector<uint8_t> stockDds = stock.MakeDds();
    // Skips the 128 bytes of magic and header; the texture object hands out the blocks alone.
    const std::vector<uint8_t> stockBlocks(stockDds.begin() + 128, stockDds.end());
    Write(Base("Veh/fire.dds"), stockDds);
    Write(Base("Veh/fire.bmp"), GreyBmp(4, 4, 250));
    Write(Base("Veh/never.bmp"), GreyBmp(4, 4, 250));
    WriteList(R"(<l font="base:Fonts/sans.ttf"><vehiclegroup name="FireDept"><texture bmp="Veh/fire.bmp"/>
        </vehiclegroup></l>)");
    // Held once by its "mod:" name and once as a model file names it.
    VTextureObject* byMod = Vision::TextureManager.Load2DTexture("mod:Veh\\fire.dds", VTM_FLAG_NO_FALLBACK);
    ASSERT_NE(byMod, nullptr);
    ASSERT_EQ(byMod->GetCompressedTopLevel(), stockBlocks);

    EUserDefTextures t;
    ASSERT_TRUE(t.Build(u"F", u"P", u"A", u"T"));
    const std::vector<uint8_t> built = Read(Mod("Veh/fire.dds"));
    ASSERT_GT(built.size(), 128u);
    const std::vector<uint8_t> builtBlocks(built.begin() + 128, built.end());
    // Light grey against the stock red: if both compressed to the same blocks, the reload checks
    // below would prove nothing.
    EXPECT_NE(builtBlocks, stockBlocks);
    EXPECT_EQ(byMod->GetCompressedTopLevel(), builtBlocks) << "reloaded";
    // Loaded after the build by a name without a device, so it shows that the engine's own search
    // finds the modification's file first.
    VTextureObject* byMedia = Vision::TextureManager.Load2DTexture("\\Veh\\fire.dds", VTM_FLAG_NO_FALLBACK);
    ASSERT_NE(byMedia, nullptr);
    EXPECT_EQ(byMedia->GetCompressedTopLevel(), builtBlocks);

    EXPECT_TRUE(t.RemoveAll());
    EXPECT_FALSE(std::filesystem::exists(Mod("Veh/fire.dds")));
    EXPECT_EQ(Read(Base("Veh/fire.dds")), stockDds) << "the stock file stays";
    EXPECT_EQ(byMod->GetCompressedTopLevel(), stockBlocks);
    EXPECT_EQ(byMedia->GetCompressedTopLevel(), stockBlocks);

    // Removing what was never built only reloads: nothing is reported or deleted.
    testsupport::ConsoleMark mark;
    EXPECT_TRUE(t.DeleteAll());
    EXPECT_TRUE(mark.Since().empty());
    EXPECT_EQ(Read(Base("Veh/fire.dds")), stockDds);
    EXPECT_EQ(byMod->GetCompressedTopLevel(), stockBlocks);
}

// Without a modification the "mod:" folder is the media folder: a stock file of the
// generated name must survive building and removing, however often.
TEST_F(UserTextureFiles, AStockFileOfTheSameNameIsKeptAndComesBack) {
    // Five bytes that are no DDS file: the stock file has to be kept and put back byte for byte,
    // without being read as a texture.
    const std::vector<uint8_t> stock = {'s', 't', 'o', 'c', 'k'};
    Write(Mod("Veh/side.dds"), stock);
    Write(Base("Veh/side.bmp"), GreyBmp(8, 8, 40));
    WriteList(R"(<l font="base:Fonts/sans.ttf"><vehiclegroup name="Police"><texture bmp="Veh/side.bmp"/>
        </vehiclegroup></l>)");
    EUserDefTextures t;
    // The second build finds its own output under the stock name. It must not save that as the
    // stock file, or the original would be lost; the .stock copy is therefore compared in both
    // rounds.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("build " + std::to_string(round));
        ASSERT_TRUE(t.Build(u"F", u"P", u"A", u"T"));
        EXPECT_EQ(Read(Mod("Veh/side.dds")).size(), 4u + 124u + 4u * 8u);
        EXPECT_EQ(Read(Mod("Veh/side.dds.stock")), stock);
    }
    // The second removal finds no .stock copy, only the restored original, and must leave that in
    // place instead of deleting it as a built texture.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("removal " + std::to_string(round));
        ASSERT_TRUE(t.RemoveAll());
        EXPECT_EQ(Read(Mod("Veh/side.dds")), stock);
        EXPECT_FALSE(std::filesystem::exists(Mod("Veh/side.dds.stock")));
        EXPECT_FALSE(std::filesystem::exists(Mod("Veh/side.dds.lettered")));
    }
}

TEST_F(UserTextureFiles, TenThousandTextsBuild) {
    Write(Base("v/many.bmp"), GreyBmp(64, 64, 10));
    std::string xml = R"(<l font="base:Fonts/sans.ttf"><vehiclegroup name="TEC"><texture bmp="v/many.bmp">)";
    // 64 and 61 share no factor, so the positions repeat only after 3904 texts, and size and
    // direction change from text to text. Many boxes reach over the picture's edge, so clipping is
    // used heavily as well.
    for (int i = 0; i < 10000; ++i)
        xml += "<text x=\"" + std::to_string(i % 64) + "\" y=\"" + std::to_string(i % 61) +
               "\" width=\"8\" height=\"8\" size=\"" + std::to_string(6 + i % 3) + "\" dir=\"" +
               std::to_string(i % 4) + "\"/>";
    WriteList(xml + "</texture></vehiclegroup></l>");
    EUserDefTextures t;
    EXPECT_TRUE(t.Build(u"F", u"P", u"A", u"Rescue"));
    // 64 x 64 pixels are 16 x 16 blocks, so the file has 128 + 2048 = 2176 bytes however many
    // texts were drawn.
    EXPECT_EQ(Read(Mod("v/many.dds")).size(), 128u + 16u * 16u * 8u);
}

} // namespace
