// The bitmap fonts the build makes, read by the text manager's font reader: every glyph
// where the rasteriser put it, with the pen advance it gave, one page, the line height and
// the space advance, and the stand-in glyph for characters the font lacks.
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"
#include "tools/mediagen/fontwriter.h"
#include "tools/mediagen/sources.h"
#include "ui/TextManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace mediagen;

TEST(BuiltFonts, ReadBackThroughTheFontReader) {
    const std::string media = std::string(Q4_BUILD_MEDIA) + "/";
    BLFileSystem::AddDevice(u"base", BLWString(media.c_str()));
    std::ifstream in(std::string(Q4_MEDIA_SOURCES) + "/fonts.tsv");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TableRow> rows;
    std::string error;
    ASSERT_TRUE(ParseTable("fonts.tsv", text.str(), 3, 4, rows, error)) << error;
    ASSERT_GE(rows.size(), 3u);
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.cells[0]);
        if (row.cells[2] == "scalable") {
            // Copied byte for byte.
            auto bytes = [](const std::string& path) {
                std::ifstream f(path, std::ios::binary);
                return ReadStreamAs<std::string>(f);
            };
            const std::string copy = bytes(media + row.cells[0]);
            EXPECT_FALSE(copy.empty());
            EXPECT_EQ(copy, bytes(std::string(Q4_FONT_DIR) + "/" + row.cells[1]));
            continue;
        }
        BitmapFont made;
        ASSERT_TRUE(RasteriseFont(std::string(Q4_FONT_DIR) + "/" + row.cells[1], std::stoi(row.cells[2]),
                                  DefaultFontCodes(), made, error))
            << error;
        // The table's extra advance widens every glyph's pen movement, nothing else.
        const int extra = row.cells.size() > 3 ? std::stoi(row.cells[3]) : 0;
        for (FontGlyph& g : made.glyphs) g.advance += extra;
        Font font(BLWString(("base:" + row.cells[0]).c_str()));
        EXPECT_EQ(font.GetPageCount(), 1);
        ASSERT_EQ(font.GetGlyphCount(), int(made.glyphs.size()));
        EXPECT_FLOAT_EQ(font.GetLineHeight(), float(made.lineHeight));
        for (const FontGlyph& g : made.glyphs) {
            ASSERT_TRUE(font.HasGlyph(g.code)) << g.code;
            const Glyph& read = font.GetGlyph(g.code);
            EXPECT_FLOAT_EQ(read.x, float(g.x)) << g.code;
            EXPECT_FLOAT_EQ(read.y, float(g.y)) << g.code;
            EXPECT_FLOAT_EQ(read.width, float(g.width)) << g.code;
            EXPECT_FLOAT_EQ(read.height, float(g.height)) << g.code;
            EXPECT_FLOAT_EQ(read.xoffset, float(g.xoffset)) << g.code;
            EXPECT_FLOAT_EQ(read.yoffset, float(g.yoffset)) << g.code;
            EXPECT_FLOAT_EQ(read.advance, float(g.advance)) << g.code;
            EXPECT_EQ(read.page, 0);
            EXPECT_TRUE(read.fnt);
            if (g.code == ' ') {
                EXPECT_FLOAT_EQ(font.GetSpaceAdvance(), float(g.advance));
            }
        }
        // A character the font lacks takes the stand-in glyph (code 0, drawn like '?').
        EXPECT_EQ(font.GetGlyph(0x4E00).code, 0);
        EXPECT_FLOAT_EQ(font.GetGlyph(0x4E00).width, font.GetGlyph('?').width);
        // Text is as wide as the advances the rasteriser gave.
        EXPECT_FLOAT_EQ(font.MeasureLine(u"Hi", 16, 0),
                        font.GetGlyph('H').advance + font.GetGlyph('i').advance);
    }
    BLFileSystem::RemoveDevice(u"base");
}

// The tooltips are drawn with a character spacing of -60 % of the space's advance at the
// font's own height: their font's extra advance gives every letter and space its own
// width back, so that the words of a tooltip stay apart.
TEST(BuiltFonts, TheTooltipsFontKeepsItsLettersAndSpacesWide) {
    const std::string media = std::string(Q4_BUILD_MEDIA) + "/";
    BLFileSystem::AddDevice(u"base", BLWString(media.c_str()));
    Font tooltip(BLWString(u"base:Fonts/arial_10"));
    Font plain(BLWString(u"base:Fonts/small_13"));
    ASSERT_GT(tooltip.GetGlyphCount(), 0);
    ASSERT_FLOAT_EQ(tooltip.GetLineHeight(), plain.GetLineHeight()) << "the same letters";
    const float size = tooltip.GetLineHeight(), spacing = -60.0f;
    const float space =
        tooltip.MeasureLine(u"Unit group", size, spacing) - tooltip.MeasureLine(u"Unitgroup", size, spacing);
    EXPECT_GE(space, 0.9f * plain.GetSpaceAdvance());
    // The letters of a word (the last one's extra advance aside) as wide as the plain font's.
    auto word = [&](Font& font, float spacing) {
        return font.MeasureLine(u"Unitgroup", size, spacing) - font.MeasureLine(u"U", size, spacing);
    };
    EXPECT_NEAR(word(tooltip, spacing), word(plain, 0), 2.0f);
    BLFileSystem::RemoveDevice(u"base");
}

} // namespace
