// The picture and cursor tables of the generator: what each line makes, read back through
// the program's image decoder.
#include "platform/engine/vtexture.h"
#include "tests/support/filebytes.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

// Each test gets a folder named after its process, emptied before and after it. mDir has to stay
// declared ahead of mOut, which is built from its path: members are made in the order of their
// declaration.
class Tables : public ::testing::Test {
protected:
    Tables()
        : mDir(fs::temp_directory_path() / ("q4tables_" + std::to_string(::getpid()))), mOut(mDir.string()) {
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    ~Tables() override { fs::remove_all(mDir); }

    // Each call overwrites the same table.tsv. The stream is a temporary, so the file is closed
    // and complete before its path is returned.
    std::string Table(const std::string& text) {
        const fs::path file = mDir / "table.tsv";
        std::ofstream(file) << text;
        return file.string();
    }
    std::vector<uint8_t> Bytes(const std::string& relative) { return ReadFileBytes(mDir / relative); }
    // Uses an expectation because an assertion cannot stand in a function that returns a value;
    // after a failed decode the test goes on with whatever the picture holds.
    VisImage_t Image(const std::string& relative) {
        const std::vector<uint8_t> bytes = Bytes(relative);
        VisImage_t image;
        std::string error;
        EXPECT_TRUE(VisDecodeImage(relative.c_str(), bytes.data(), bytes.size(), image, error))
            << relative << error;
        return image;
    }
    // Reads one byte in four (0 is red, 3 opacity) and divides by the pixel count. An empty
    // picture gives 0 / 0, a NaN, which fails the greater and less checks.
    static double Mean(const VisImage_t& image, int channel) {
        double sum = 0;
        for (size_t i = size_t(channel); i < image.rgba.size(); i += 4) sum += image.rgba[i];
        return sum / double(image.rgba.size() / 4);
    }
    // How far apart red, green and blue are on average (0 for grey).
    static double Colourfulness(const VisImage_t& image) {
        // Adds the distances from red to blue and from red to green: 336699 gives |51 - 153| + |51
        // - 102| = 153.
        double sum = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            sum += std::abs(int(image.rgba[i]) - int(image.rgba[i + 2])) +
                   std::abs(int(image.rgba[i]) - int(image.rgba[i + 1]));
        return sum / double(image.rgba.size() / 4);
    }

    fs::path mDir;
    MediaOut mOut;
};

TEST_F(Tables, PicturesTakeTheirSizeColoursAndFormat) {
    // A name with an extension keeps it and one without gets .dds. The hex after the slash is the
    // opacity, here 128 of 255.
    ASSERT_TRUE(WriteImages(mOut, Table("gui/half\t4\t2\tflat\t336699/80\n"
                                        "textures/ground.tga\t32\t16\tnoise\t204060,80A0C0\n"
                                        "gui/label\t48\t48\tflat\t000000\tAB\n")))
        << mOut.Error();
    const VisImage_t half = Image("gui/half.dds");
    ASSERT_EQ(half.width, 4);
    ASSERT_EQ(half.height, 2);
    EXPECT_EQ(half.rgba[0], 0x33);
    EXPECT_EQ(half.rgba[1], 0x66);
    EXPECT_EQ(half.rgba[2], 0x99);
    EXPECT_EQ(half.rgba[3], 0x80);
    // The noise stays between its two colours and is not flat.
    const VisImage_t ground = Image("textures/ground.tga");
    ASSERT_EQ(ground.width, 32);
    uint8_t lo = 255, hi = 0;
    // Only red is measured; the two colours given allow it 20 to 80 hex.
    for (size_t i = 0; i < ground.rgba.size(); i += 4)
        lo = std::min(lo, ground.rgba[i]), hi = std::max(hi, ground.rgba[i]);
    EXPECT_GE(lo, 0x20);
    EXPECT_LE(hi, 0x80);
    EXPECT_GT(hi - lo, 0x10);
    // The label is drawn (in white on a flat picture).
    EXPECT_GT(Mean(Image("gui/label.dds"), 0), 10);
    EXPECT_EQ(mOut.Names(),
              (std::vector<std::string>{"gui/half.dds", "textures/ground.tga", "gui/label.dds"}));
}

// The ring atlas: in every one of its 16 x 4 cells the centre and the corners are clear and
// a ring of the colour stands in between.
TEST_F(Tables, TheRingAtlasHasARingInEveryCell) {
    ASSERT_TRUE(WriteImages(mOut, Table("gui/rings\t256\t64\trings\tFFD040\n"))) << mOut.Error();
    const VisImage_t atlas = Image("gui/rings.dds");
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 64);
    auto alpha = [&](int x, int y) { return int(atlas.rgba[size_t(y * atlas.width + x) * 4 + 3]); };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 16; ++column) {
            // Cells are 16 pixels each way: column 15 of row 3 starts at (240, 48) and has its
            // centre at (248, 56).
            const int x0 = column * 16, y0 = row * 16;
            EXPECT_EQ(alpha(x0 + 8, y0 + 8), 0) << column << " " << row << " centre";
            EXPECT_EQ(alpha(x0, y0), 0) << column << " " << row << " corner";
            int most = 0;
            // Takes the strongest opacity between the centre and the right edge, so the ring's
            // radius may differ from cell to cell.
            for (int x = x0 + 8; x < x0 + 16; ++x) most = std::max(most, alpha(x, y0 + 8));
            EXPECT_GT(most, 200) << column << " " << row << " ring";
        }
}

TEST_F(Tables, ButtonsComeInFourStates) {
    ASSERT_TRUE(WriteImages(mOut, Table("gui/btn_go\t64\t32\tbutton\tC03020,FFFFFF\tGO\n"))) << mOut.Error();
    const VisImage_t normal = Image("gui/btn_go.dds"), over = Image("gui/btn_go_over.dds"),
                     down = Image("gui/btn_go_down.dds"), disabled = Image("gui/btn_go_disabled.dds");
    // The states are compared with the normal one and not with fixed values, so the shading may
    // change as long as these relations hold.
    EXPECT_GT(Mean(over, 1), Mean(normal, 1));
    EXPECT_LT(Mean(down, 0), Mean(normal, 0));
    EXPECT_LT(Colourfulness(disabled), Colourfulness(normal) / 2);
    EXPECT_EQ(mOut.Names().size(), 4u);
}

// Each alternative of a name gets the same picture; large pictures are block-compressed
// (DXT1 when opaque, DXT5 with see-through parts), small pieces keep every bit.
TEST_F(Tables, AlternativesShareOnePictureAndLargeOnesAreCompressed) {
    ASSERT_TRUE(WriteImages(mOut, Table("gui/bg{,_2013,_x}\t256\t128\tbackdrop\t0B1A2A,1E4A5C,E0782A,07111C\n"
                                        "gui/frame\t256\t128\tframe\t000000/90,F29A2E/B0\n"
                                        "gui/piece\t100\t128\tflat\t336699\n"
                                        "gui/side{,_2014}\t44\t44\ticonbutton\t142634/E0,F29A2E\n")))
        << mOut.Error();
    // Three names of bg, one frame, one piece, and two names of side times four button states: 13
    // files.
    EXPECT_EQ(mOut.Names().size(), 3u + 1 + 1 + 8);
    const std::vector<uint8_t> bg = Bytes("gui/bg.dds");
    EXPECT_EQ(Bytes("gui/bg_2013.dds"), bg);
    EXPECT_EQ(Bytes("gui/bg_x.dds"), bg);
    EXPECT_EQ(Bytes("gui/side_2014_disabled.dds"), Bytes("gui/side_disabled.dds"));
    EXPECT_EQ(Image("gui/bg.dds").format, VTF_DXT1);
    EXPECT_EQ(Image("gui/frame.dds").format, VTF_DXT5);
    EXPECT_EQ(Image("gui/piece.dds").format, VTF_R8G8B8A8) << "a width that is no multiple of 4";
    EXPECT_EQ(Image("gui/side.dds").format, VTF_R8G8B8A8) << "a small piece";
    // The sky is darker and bluer at the top than over the town's glow.
    const VisImage_t sky = Image("gui/bg.dds");
    // A pixel's offset is (row * width + column) * 4: here column 128 of row 4, then column 160 of
    // row 80. Both pointers reach into sky, so it has to be a named picture that outlives them.
    const uint8_t* top = &sky.rgba[(4 * 256 + 128) * 4];
    const uint8_t* glow = &sky.rgba[(80 * 256 + 160) * 4];
    EXPECT_LT(top[0], top[2]);
    EXPECT_GT(glow[0], top[0] + 30);
}

TEST_F(Tables, CursorsWithAndWithoutTheirWindowsTwin) {
    ASSERT_TRUE(WriteCursors(mOut, Table("cur/arrow\tarrow\t1\t2\tcur\ncur/hint\tshift\t0\t0\t-\n")))
        << mOut.Error();
    const VisImage_t arrow = Image("cur/arrow.dds");
    ASSERT_EQ(arrow.width, 32);
    // The tip is where the hotspot says, the far corner is clear.
    EXPECT_GT(arrow.rgba[(2 * 32 + 2) * 4 + 3], 128);
    EXPECT_EQ(arrow.rgba[(31 * 32 + 31) * 4 + 3], 0);
    const std::vector<uint8_t> cur = Bytes("cur/arrow.cur");
    // A .cur file begins with a 6 byte header and a 16 byte entry, 22 in all. Bytes 10 and 12 are
    // the low bytes of the hotspot's x and y, the table's 1 and 2.
    ASSERT_GT(cur.size(), 22u);
    EXPECT_EQ(cur[10], 1);
    EXPECT_EQ(cur[12], 2);
    EXPECT_TRUE(fs::exists(mDir / "cur/hint.dds"));
    EXPECT_FALSE(fs::exists(mDir / "cur/hint.cur"));
}

TEST_F(Tables, BadLinesNameTheirLine) {
    struct Case {
        bool cursors;
        const char* text;
        const char* reason;
    };
    // Equal numbers of braces are not enough: gui/x}a{ has them in the wrong order, and nested
    // ones are refused too. The hotspot at 40 lies beyond a cursor 32 pixels wide.
    const Case cases[] = {
        {false, "gui/x\t0\t4\tflat\tFFFFFF\n", "size must be 1 to 4096 pixels each way"},
        {false, "gui/x\t4\t4\tshiny\tFFFFFF\n", "unknown style \"shiny\""},
        {false, "gui/x\t4\t4\tflat\tFFFFFF/G0\n", "bad colour \"FFFFFF/G0\""},
        {false, "gui/x\t4\t4\tflat\t\n", "no colour"},
        {false, "gui/x.tga\t4\t4\tbutton\tFFFFFF\n", "buttons are DDS pictures"},
        {false, "gui/x.tga\t4\t4\tmenubutton\tFFFFFF\n", "buttons are DDS pictures"},
        {false, "gui/x{a\t4\t4\tflat\tFFFFFF\n", "unbalanced { } in the name"},
        {false, "gui/x}a{\t4\t4\tflat\tFFFFFF\n", "unbalanced { } in the name"},
        {false, "gui/{a{b}}\t4\t4\tflat\tFFFFFF\n", "unbalanced { } in the name"},
        {true, "cur/x\tarrow\t40\t2\tcur\n", "hotspot outside the cursor"},
        {true, "cur/x\tarrow\t1\t2\tyes\n", "last field must be \"cur\" or \"-\""},
    };
    for (const Case& c : cases) {
        const std::string file = Table(std::string("# first line\n") + c.text);
        EXPECT_FALSE(c.cursors ? WriteCursors(mOut, file) : WriteImages(mOut, file)) << c.text;
        // All cases share one mOut, so each failure has to replace the message of the one before.
        EXPECT_EQ(mOut.Error(), file + ":2: " + c.reason);
    }
}

} // namespace
