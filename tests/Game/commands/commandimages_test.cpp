// The buttons and cursors the build makes for the built-in commands: every name the
// command creation looks up is there and loads, and the images tell states and kinds apart.
#include "commandtestutil.h"

#include "platform/engine/vtexture.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

namespace {

using namespace commandtest;

// The folder has no slash at its end: the device gets one added, and Decode puts one in before the
// relative path.
const std::string kMedia = Q4_BUILD_MEDIA;

// "base:" and the engine's data folder moved onto the generated media.
class BuiltMediaTest : public ::testing::Test {
protected:
    // Runs after the world member is built, so it replaces whatever "base" device exists by then.
    // The device goes first so that the name leads to the generated media alone. The path cache is
    // dropped last, as answers stored before the move would still belong to the old folders.
    // Clearing the console keeps earlier messages out of the search for "not found".
    BuiltMediaTest() {
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((kMedia + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(kMedia);
        os::InvalidatePathCache();
        GetConsole()->Clear();
    }
    CommandWorld world;
};

// Reads the file straight from disk and not through the engine's textures, so the tests can look
// at single pixels. A file that cannot be decoded is reported with its path and the decoder's
// message.
VisImage_t Decode(const std::string& relative) {
    VisImage_t image;
    std::ifstream in(kMedia + "/" + relative, std::ios::binary);
    const std::vector<uint8_t> bytes = ReadStreamAs<std::vector<uint8_t>>(in);
    std::string error;
    EXPECT_TRUE(VisDecodeDDS(bytes.data(), bytes.size(), image, error)) << relative << ": " << error;
    return image;
}

const uint8_t* Pixel(const VisImage_t& image, int x, int y) {
    // Rows follow one another with four bytes to a pixel. In an image 48 wide, pixel (32, 8)
    // starts at (8 * 48 + 32) * 4 = 1664.
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// Mean of red, green and blue over the whole image.
double Brightness(const VisImage_t& image) {
    double sum = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
    // Alpha is left out of both the sum and the count. An image of 48 by 48 has 9216 bytes, and
    // 9216 / 4 * 3 gives 6912 colour values, so the result lies between 0 and 255.
    return sum / double(image.rgba.size() / 4 * 3);
}

TEST_F(BuiltMediaTest, CreatingTheBuiltInCommandsFindsEveryImageAndSaysNothingIsMissing) {
    world.Manager()->CreateCommands();
    // Without any commands the loop further down would check nothing and pass, so the test stops
    // here in that case.
    ASSERT_GT(world.Manager()->GetCommandCount(), 100);
    // A missing image may be reported on the console or in the log, so both are searched.
    for (const std::string& line : ConsoleLines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    for (const std::string& line : world.LogLines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    world.Manager()->ForEachCommand([&](ECommand* command) {
        // A command's images carry its icon name: its own name unless its class names
        // another ("Lift" shows "liftperson"; a few share one, "moveto").
        const std::string name = command->mName.GetText();
        const std::string icon = Narrow(command->mIconName);
        for (int slot = 0; slot < ECommand::kIconCount; ++slot) {
            // The fallback image has no "btn_action-" in its name, so a slot that fell back to it
            // fails here. Searching inside the path leaves room for the folder before the name and
            // a state such as "_over" after it.
            EXPECT_NE(Narrow(command->mIconFiles[slot]).find("btn_action-" + icon), std::string::npos)
                << name;
            // A correct file name does not prove that the image could be read, so the texture is
            // checked as well.
            EXPECT_NE(command->mIconTextures[slot], nullptr) << name << " slot " << slot << " loads";
        }
        // Named after the command unless its class names another ("SearchLightOn": "lighton").
        const std::string cursor = Narrow(command->mCursorFile);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test of the prefix.
        EXPECT_EQ(cursor.rfind("base:/gui/Icons/Cursor/cur_", 0), 0u) << name << ": " << cursor;
        EXPECT_EQ(cursor.find("missing"), std::string::npos) << name;
        EXPECT_TRUE(BLFileSystem::Exists(command->mCursorFile, true)) << name << ": " << cursor;
    });
}

TEST_F(BuiltMediaTest, TheFallbackImagesExistAndLoad) {
    for (const char* file : {"gui/Icons/Commands/missing.dds", "gui/Icons/Cursor/missing.dds"}) {
        const VisImage_t image = Decode(file);
        EXPECT_GT(image.width, 0) << file;
        // The same file is now loaded by its "base:" path, which also depends on the device set up
        // by the fixture.
        EXPECT_NE(world.Bitmaps()->GetBitmap(BLWString((std::string("base:/") + file).c_str()), 0, 0),
                  nullptr)
            << file;
    }
}

TEST_F(BuiltMediaTest, ButtonStatesAreGreyLighterAndDarkerThanTheNormalButton) {
    for (const char* name : {"Extinguish", "Arrest", "Heal", "LiftWithCrane", "MoveTo", "M12EnterRoom"}) {
        const std::string base = std::string("gui/Icons/Commands/btn_action-") + name;
        const VisImage_t normal = Decode(base + ".dds"), disabled = Decode(base + "_disabled.dds"),
                         over = Decode(base + "_over.dds"), down = Decode(base + "_down.dds");
        for (const VisImage_t* image : {&normal, &disabled, &over, &down}) {
            EXPECT_EQ(image->width, 48) << name;
            EXPECT_EQ(image->height, 48) << name;
        }
        // The margin of 10, on a scale of 0 to 255, asks for a clear difference and not one of
        // rounding.
        EXPECT_GT(Brightness(over), Brightness(normal) + 10) << name;
        EXPECT_LT(Brightness(down), Brightness(normal) - 10) << name;
        int coloured = 0;
        for (size_t i = 0; i + 3 < disabled.rgba.size(); i += 4) {
            const uint8_t* p = &disabled.rgba[i];
            // A pixel counts as coloured when its strongest and weakest channels differ by more
            // than 3: (100, 102, 103) is still grey, (100, 100, 104) is not.
            coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 3 ? 1 : 0;
        }
        EXPECT_EQ(coloured, 0) << name << ": the disabled button is grey";
        EXPECT_EQ(Pixel(normal, 0, 0)[3], 0) << name << ": rounded corners are clear";
        EXPECT_EQ(Pixel(normal, 32, 32)[3], 255) << name;
    }
}

TEST_F(BuiltMediaTest, TheKindOfWorkGivesTheTileAndCursorChipTheirColour) {
    struct Case {
        const char* name;
        int strongest; // 0 red, 1 green, 2 blue
    };
    const Case cases[] = {{"Extinguish", 0}, {"AttachFireHose", 0}, {"Arrest", 2},
                          {"DrawWeapon", 2}, {"Heal", 1},           {"CheckVictim", 1}};
    for (const Case& c : cases) {
        const VisImage_t icon = Decode(std::string("gui/Icons/Commands/btn_action-") + c.name + ".dds");
        const VisImage_t cursor = Decode(std::string("gui/Icons/Cursor/cur_") + c.name + ".dds");
        EXPECT_EQ(cursor.width, 32) << c.name;
        // Above the letters on the tile, and the middle of the cursor's chip.
        for (const uint8_t* p : {Pixel(icon, 32, 8), Pixel(cursor, 24, 24)}) {
            // On a tie red goes before green and green before blue, so (90, 90, 40) counts as red.
            const int strongest = p[0] >= p[1] && p[0] >= p[2] ? 0 : p[1] >= p[2] ? 1 : 2;
            EXPECT_EQ(strongest, c.strongest) << c.name;
        }
        EXPECT_EQ(Pixel(cursor, 2, 2)[3], 255) << c.name << ": the arrow's tip";
        EXPECT_EQ(Pixel(cursor, 30, 2)[3], 0) << c.name << ": clear beside the arrow";
    }
}

} // namespace
