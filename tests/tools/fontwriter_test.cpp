// Bitmap fonts made from a scalable font: glyphs on the page where the description says,
// and a description that gives back every glyph's rectangle, offsets and pen advance
// (the reader adds 6 to "xadvance").
#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/fontwriter.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace mediagen;

const std::string kSans = std::string(Q4_FONT_DIR) + "/DejaVuSans.ttf";

int Attr(const BLXmlElement* e, const char* name) {
    int v = -12345;
    e->Attribute(name, &v);
    return v;
}

TEST(FontWriter, GlyphsLieOnThePageWithoutOverlap) {
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(RasteriseFont(kSans, 16, DefaultFontCodes(), font, error)) << error;
    EXPECT_EQ(font.page.width, font.page.height);
    EXPECT_GT(font.lineHeight, 16);
    EXPECT_GT(font.base, 10);
    std::map<int, FontGlyph> byCode;
    for (const FontGlyph& g : font.glyphs) byCode[g.code] = g;
    for (int code : {0, 32, int('A'), int('i'), int('M'), 0xE4, 0x20AC})
        ASSERT_TRUE(byCode.count(code)) << code;
    EXPECT_GT(byCode['M'].advance, byCode['i'].advance);
    EXPECT_EQ(byCode[32].width, 0);
    EXPECT_GT(byCode[32].advance, 0);
    // The capital's top sits at the same height as the accent-less letters' tops.
    EXPECT_EQ(byCode['A'].yoffset, byCode['M'].yoffset);
    EXPECT_EQ(byCode['A'].yoffset + byCode['A'].height, font.base);
    // Every drawn glyph has ink inside its rectangle and nothing of another glyph.
    std::vector<int> owner(size_t(font.page.width) * size_t(font.page.height), -1);
    for (const FontGlyph& g : font.glyphs) {
        if (g.width == 0) continue;
        ASSERT_LE(g.x + g.width, font.page.width);
        ASSERT_LE(g.y + g.height, font.page.height);
        int ink = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) {
                int& o = owner[size_t(y) * size_t(font.page.width) + size_t(x)];
                ASSERT_EQ(o, -1) << "glyphs " << o << " and " << g.code << " overlap";
                o = g.code;
                ink += font.page.At(x, y)[3];
            }
        EXPECT_GT(ink, 0) << g.code;
    }
    for (int y = 0; y < font.page.height; ++y)
        for (int x = 0; x < font.page.width; ++x)
            if (owner[size_t(y) * size_t(font.page.width) + size_t(x)] < 0) {
                ASSERT_EQ(font.page.At(x, y)[3], 0) << x << "," << y;
            }
}

TEST(FontWriter, DescriptionGivesBackEveryGlyph) {
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(RasteriseFont(kSans, 13, {'a', 'W', ' ', 0x4E00}, font, error)) << error;
    // The code the font lacks is left out; code 0 stands in for it.
    ASSERT_EQ(font.glyphs.size(), 4u);
    font.face = "DejaVuSans.ttf";
    font.pixelSize = 13;
    const std::vector<uint8_t> bytes = WriteFnt(font);
    BLXmlDocument doc;
    ASSERT_TRUE(doc.Parse(bytes.data(), bytes.size()));
    const BLXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    // The scalable font it was made from, for the program to make the glyphs again.
    const BLXmlElement* info = root->FirstChildElement("info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(BLWString(info->Attribute("face")), BLWString(u"DejaVuSans.ttf"));
    EXPECT_EQ(Attr(info, "size"), 13);
    const BLXmlElement* common = root->FirstChildElement("common");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(Attr(common, "lineHeight"), font.lineHeight);
    const BLXmlElement* chars = root->FirstChildElement("chars");
    ASSERT_NE(chars, nullptr);
    size_t i = 0;
    for (const BLXmlElement* c = chars->FirstChildElement("char"); c;
         c = c->NextSiblingElement("char"), ++i) {
        ASSERT_LT(i, font.glyphs.size());
        const FontGlyph& g = font.glyphs[i];
        EXPECT_EQ(Attr(c, "id"), g.code);
        EXPECT_EQ(Attr(c, "x"), g.x);
        EXPECT_EQ(Attr(c, "y"), g.y);
        EXPECT_EQ(Attr(c, "width"), g.width);
        EXPECT_EQ(Attr(c, "height"), g.height);
        EXPECT_EQ(Attr(c, "xoffset"), g.xoffset);
        EXPECT_EQ(Attr(c, "yoffset"), g.yoffset);
        EXPECT_EQ(Attr(c, "xadvance") + 6, g.advance);
        EXPECT_EQ(Attr(c, "page"), 0);
    }
    EXPECT_EQ(i, font.glyphs.size());
}

TEST(FontWriter, UnreadableFontFails) {
    BitmapFont font;
    std::string error;
    EXPECT_FALSE(RasteriseFont("/nonexistent/font.ttf", 16, DefaultFontCodes(), font, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

} // namespace
