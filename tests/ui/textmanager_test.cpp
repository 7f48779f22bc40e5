/*
 * Font loading, glyph lookup, text measuring, the palette and the page-set cache are checked here
 * against small files made for each test. A test writes ".fnt" or ".def" glyph files, and ".dds"
 * textures where a page's bitmap matters, into a temporary media folder, then asks the text
 * manager for the font by its "base:" name without an extension. The files have to be there before
 * that first request, because a font is loaded once and later requests return the same object.
 * Messages are read back from the console.
 */
#include "re_dodeziz/command.h"
#include "support/bytebuilder.h"
#include "ui/UIAlloc.h"
#include "uitestutil.h"

#include <algorithm>

namespace {

using uitest::MakeDds;

// The second argument goes in as raw XML before "chars", so the same helper carries an "info" or a
// "common" element. Nothing is escaped.
std::string Fnt(const std::string& chars, const std::string& common = "") {
    return "<?xml version=\"1.0\"?>\n<font>" + common + "<chars>" + chars + "</chars></font>\n";
}

// A record is ten bytes: the code, then four edges rather than a size. Edges 2, 4, 10, 20 make a
// glyph 10 - 2 = 8 wide and 20 - 4 = 16 high.
std::vector<uint8_t> DefRecord(uint16_t code, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    ByteBuilder b;
    b.U16(code).I16(left).I16(top).I16(right).I16(bottom);
    return b.bytes;
}

// The parts follow each other without padding, so a short last part gives a file that ends inside
// a record.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class FontTest : public uitest::UITempMedia {
protected:
    // The whole line must be equal, its leading "?" included; a matching part of a line is not
    // enough.
    bool Has(const std::string& line) {
        auto lines = ConsoleLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The scalable font a ".fnt" file names is a file beside it: a name with a folder, a device
// or a backslash is not followed, nor a size out of range.
TEST_F(FontTest, TheScalableFontNamedIsAFileBesideTheFntOnly) {
    struct Case {
        const char* info;
        const char16_t* face;
        int size;
    };
    // A refused row expects an empty face and size 0 together: a bad name also drops a good size
    // of 16, and a bad size drops a good name.
    const Case cases[] = {
        {"<info face=\"DejaVuSans.ttf\" size=\"16\"/>", u"base:Fonts/DejaVuSans.ttf", 16},
        {"<info face=\"../DejaVuSans.ttf\" size=\"16\"/>", u"", 0},
        {"<info face=\"sub/DejaVuSans.ttf\" size=\"16\"/>", u"", 0},
        {"<info face=\"sub\\DejaVuSans.ttf\" size=\"16\"/>", u"", 0},
        {"<info face=\"base:DejaVuSans.ttf\" size=\"16\"/>", u"", 0},
        {"<info face=\"DejaVuSans.ttf\" size=\"0\"/>", u"", 0},
        {"<info face=\"DejaVuSans.ttf\" size=\"257\"/>", u"", 0},
        {"<info face=\"DejaVuSans.ttf\"/>", u"", 0},
        {"<info size=\"16\"/>", u"", 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case needs a font name of its own, because a name already loaded would give back
        // the earlier case's font.
        const std::string name = "Fonts/f" + std::to_string(i++);
        Write(name + ".fnt", Fnt("<char id=\"65\" width=\"3\" height=\"4\"/>", c.info));
        // No ".ttf" is written here, so the first row's face comes from the name alone, joined to
        // the folder of the ".fnt".
        Font* font = text->GetFont(BLWString(("base:" + name).c_str()));
        EXPECT_EQ(font->GetScalableFace(), BLWString(c.face)) << c.info;
        EXPECT_EQ(font->GetScalableSize(), c.size) << c.info;
    }
}

TEST_F(FontTest, FntGlyphsTakeEveryAttributeAndAdvanceBySixMore) {
    Write("Fonts/a.fnt", Fnt("<char id=\"65\" x=\"1\" y=\"2\" width=\"8\" height=\"12\" xoffset=\"-1\" "
                             "yoffset=\"3\" xadvance=\"10\" page=\"0\"/>"
                             "<char x=\"5\"/>"                  // no id: skipped
                             "<char id=\"-4\" width=\"3\"/>"    // negative: skipped
                             "<char id=\"70000\" width=\"3\"/>" // beyond 16 bits: never asked for
                             "<char id=\"32\" xadvance=\"4\"/>",
                             "<common lineHeight=\"9\"/>"));
    Font* font = text->GetFont(u"base:Fonts/a");
    ASSERT_NE(font, nullptr);
    // Of five entries only 'A' and the space remain. Code 70000 cut to 16 bits would be 4464, and
    // the count shows it is not stored under that code either.
    EXPECT_EQ(font->GetGlyphCount(), 2);
    const Glyph& a = font->GetGlyph('A');
    EXPECT_EQ(a.code, 65);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.height, 12);
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.yoffset, 3);
    EXPECT_EQ(a.advance, 16) << "xadvance 10 + 6";
    EXPECT_TRUE(a.fnt);
    EXPECT_EQ(font->GetLineHeight(), 12) << "lineHeight 9, raised by a taller glyph";
    // The space gets the same addition as other glyphs: 4 + 6.
    EXPECT_EQ(font->GetSpaceAdvance(), 10);
    EXPECT_EQ(font->GetCharAdvance('A', false, 100.0f), 16) << ".fnt glyphs ignore the size";
    EXPECT_EQ(font->GetPageCount(), 1);
}

TEST_F(FontTest, DefRecordsAreReadUntilLessThanARecordRemains) {
    // 25 bytes: two whole records and a partial one.
    auto bytes = Join({DefRecord('A', 2, 4, 10, 20), DefRecord(' ', 0, 0, 4, 8), {0x42, 0x00, 1, 2, 3}});
    ASSERT_EQ(bytes.size(), 25u);
    Write("f.def", bytes);
    Font* font = text->GetFont(u"base:f");
    EXPECT_EQ(font->GetGlyphCount(), 2);
    const Glyph& a = font->GetGlyph('A');
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.y, 4);
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.height, 16);
    // A ".def" record carries no advance, so the glyph's width serves, without the 6 that ".fnt"
    // glyphs get.
    EXPECT_EQ(a.advance, 8);
    EXPECT_FALSE(a.fnt);
    // Here the advance scales with the size: 8 x 32 / 16 = 16.
    EXPECT_EQ(font->GetCharAdvance('A', false, 32.0f), 16) << "8 x 16 glyph at size 32";
    EXPECT_EQ(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetSpaceAdvance(), 4);
    // The five bytes left over begin with the code of 'B', so a loader that accepted a partial
    // record would have this glyph.
    EXPECT_FALSE(font->HasGlyph('B'));
}

TEST_F(FontTest, NegativeGlyphSizesAreKeptAndAdvanceNothingWithoutHeight) {
    // 'A' has its right and bottom edges before its left and top, giving 2 - 10 = -8 both ways;
    // 'B' is 5 wide with a height of 0, which cannot serve as a divisor when scaling.
    Write("n.def", Join({DefRecord('A', 10, 10, 2, 2), DefRecord('B', 0, 0, 5, 0)}));
    Font* font = text->GetFont(u"base:n");
    EXPECT_EQ(font->GetGlyph('A').width, -8);
    EXPECT_EQ(font->GetCharAdvance('B', false, 20.0f), 0) << "no height: no advance";
    EXPECT_EQ(font->GetLineHeight(), 0) << "negative heights never raise the line height";
}

TEST_F(FontTest, PagesAreCountedUpToTheFirstGapAndFntIsTriedFirst) {
    struct Case {
        std::vector<std::string> files;
        int pages;
    };
    // Numbering must start at 0, so "p1" alone counts as none, and "p3" after a missing "p2" is
    // not reached. In the sixth set "p.def" settles the count at 1, although two numbered ".fnt"
    // files are present.
    const Case cases[] = {
        {{"p.def"}, 1}, {{"p0.def", "p1.def", "p3.def"}, 2}, {{"p1.def"}, 0},
        {{"p.fnt"}, 1}, {{"p0.fnt", "p1.fnt", "p2.fnt"}, 3}, {{"p.def", "p0.fnt", "p1.fnt"}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // Files left from the previous case would be counted too.
        std::filesystem::remove_all(root / "c");
        // The ".fnt" files get ".def" bytes here and still count: counting goes by which files
        // exist, not by what is in them.
        for (const auto& f : c.files) Write("c/" + f, Join({DefRecord('A', 0, 0, 1, 1)}));
        EXPECT_EQ(Font::CountFontPages(u"base:c/p"), c.pages) << c.files.size();
    }
    // Both files for one name: the ".fnt" wins and the ".def" is not read.
    Write("both.fnt", Fnt("<char id=\"65\" width=\"3\" height=\"4\" xadvance=\"1\"/>"));
    Write("both.def", Join({DefRecord('A', 0, 0, 9, 9), DefRecord('B', 0, 0, 9, 9)}));
    Font* both = text->GetFont(u"base:both");
    // The ".def" holds two glyphs, so a count of 1 shows that the files were not merged.
    EXPECT_EQ(both->GetGlyphCount(), 1);
    EXPECT_TRUE(both->GetGlyph('A').fnt);
    // A ".fnt" without "chars" falls back to the ".def" of the page.
    Write("nochars.fnt", "<font><common lineHeight=\"40\"/></font>");
    Write("nochars.def", Join({DefRecord('A', 0, 0, 9, 9)}));
    Font* fallback = text->GetFont(u"base:nochars");
    EXPECT_EQ(fallback->GetGlyphCount(), 1);
    EXPECT_FALSE(fallback->GetGlyph('A').fnt);
}

TEST_F(FontTest, MultiPageFontsNumberTheirPagesAndKeepFntPageAttributes) {
    // Counted by the ".def" files; page 0 reads its ".fnt" first.
    Write("m0.def", Join({DefRecord('Z', 0, 0, 4, 6)}));
    Write("m0.fnt", Fnt("<char id=\"65\" page=\"7\" height=\"5\"/>"));
    Write("m1.def", Join({DefRecord('B', 0, 0, 4, 6)}));
    // Counting and reading choose differently: the two ".def" files give two pages where ".fnt"
    // files would give one, yet page 0 takes its glyphs from "m0.fnt", which leaves out 'Z'.
    Font* font = text->GetFont(u"base:m");
    EXPECT_EQ(font->GetPageCount(), 2);
    EXPECT_EQ(font->GetGlyph('A').page, 7) << ".fnt glyphs keep their own page";
    EXPECT_EQ(font->GetGlyph('B').page, 1) << ".def glyphs take the file's index";
    EXPECT_FALSE(font->HasGlyph('Z'));
    // The last argument decides whether the index is appended to the name.
    EXPECT_EQ(Font::GetPageName(u"base:m", 1, true), BLWString(u"base:m1"));
    EXPECT_EQ(Font::GetPageName(u"base:m", 0, false), BLWString(u"base:m"));
}

TEST_F(FontTest, ASingleNumberedPageIsReadFromItsNumberedFile) {
    Write("one0.def", Join({DefRecord('A', 0, 0, 4, 6)}));
    Write("one0.dds", MakeDds(8, 8));
    Font* font = text->GetFont(u"base:one");
    // One page does not imply an unnumbered name: the "0" has to be kept for both the glyph file
    // and the texture, or neither would be found.
    EXPECT_EQ(font->GetPageCount(), 1);
    EXPECT_TRUE(font->HasGlyph('A'));
    EXPECT_TRUE(ConsoleLines().empty());
    FontPageSet* set = font->GetPageSet(0);
    ASSERT_EQ(set->GetPageCount(), 1);
    ASSERT_NE(set->GetPage(0).bitmap, nullptr);
    EXPECT_EQ(set->GetPage(0).bitmap->GetName(), BLWString(u"base:one0.dds"));
}

TEST_F(FontTest, AnUnreadablePageIsReportedAndTheOthersStillLoad) {
    Write("u0.fnt", Fnt("<char id=\"65\" height=\"5\"/>"));
    Write("u1.fnt", "<font/>"); // no "chars", and no ".def" beside it
    Write("u2.fnt", Fnt("<char id=\"67\" height=\"5\"/>"));
    Font* font = text->GetFont(u"base:u");
    // The bad page keeps its place in the count, so the page after it is still read as number 2.
    EXPECT_EQ(font->GetPageCount(), 3);
    EXPECT_TRUE(font->HasGlyph('A'));
    EXPECT_TRUE(font->HasGlyph('C'));
    EXPECT_TRUE(Has("?Could not open font 'base:u1.def' or 'base:u1.fnt'"));
}

TEST_F(FontTest, TheFirstGlyphOfACodeWinsButEveryHeightCounts) {
    // The first space is kept with 4 + 6 = 10, while the font's space advance is overwritten by
    // each space read: 10, then 20, then 24 + 6 = 30 from code 12288, which is 0x3000. The line
    // height likewise takes the 30 of the second 'A', although that glyph is dropped.
    Write("d.fnt", Fnt("<char id=\"65\" width=\"3\" height=\"4\" xadvance=\"1\"/>"
                       "<char id=\"65\" width=\"9\" height=\"30\" xadvance=\"2\"/>"
                       "<char id=\"32\" xadvance=\"4\"/><char id=\"32\" xadvance=\"14\"/>"
                       "<char id=\"12288\" xadvance=\"24\"/>"));
    Font* font = text->GetFont(u"base:d");
    EXPECT_EQ(font->GetGlyph('A').width, 3);
    EXPECT_EQ(font->GetLineHeight(), 30);
    EXPECT_EQ(font->GetGlyph(' ').advance, 10);
    EXPECT_EQ(font->GetSpaceAdvance(), 30) << "set by every space read, 0x3000 included";
}

TEST_F(FontTest, MissingGlyphsFallBackToCodeZeroThenTheTreeRootThenNothing) {
    Write("z.def", Join({DefRecord(0, 0, 0, 7, 7), DefRecord('A', 0, 0, 3, 3)}));
    Write("r.def",
          Join({DefRecord('A', 0, 0, 3, 3), DefRecord('B', 0, 0, 4, 4), DefRecord('C', 0, 0, 5, 5)}));
    Font* zero = text->GetFont(u"base:z");
    // The glyph of code 0 is 7 wide and 'A' is 3, so the width tells which one was returned.
    EXPECT_EQ(zero->GetGlyph('Q').width, 7);
    Font* root = text->GetFont(u"base:r");
    const Glyph& g = root->GetGlyph('Q');
    // Which code sits at the root depends on how the tree is built, so any of the three is
    // accepted, as long as it stays the same.
    EXPECT_TRUE(g.code == 'A' || g.code == 'B' || g.code == 'C');
    EXPECT_EQ(root->GetGlyph('Q').code, g.code) << "always the same stand-in";
    Font* none = text->GetFont(u"base:nothing");
    EXPECT_EQ(none->GetGlyphCount(), 0);
    // Even an empty font returns a glyph that can be read, with a width of 0.
    EXPECT_EQ(none->GetGlyph('A').width, 0);
    EXPECT_EQ(none->GetCharAdvance('A', false, 16.0f), 0);
    EXPECT_TRUE(ConsoleLines().empty()) << "a font without files loads silently";
}

TEST_F(FontTest, FontsAreLoadedOnceAndFoundWithoutRegardToCase) {
    Write("Fonts/one.def", Join({DefRecord('A', 0, 0, 3, 3)}));
    Font* a = text->GetFont(u"base:Fonts/one");
    EXPECT_EQ(text->GetFont(u"BASE:fonts/ONE"), a);
    EXPECT_EQ(text->GetFontCount(), 1);
    text->SetFont(u"base:fonts/one");
    EXPECT_EQ(text->GetCurrentFont(), a);
    Font* def = text->GetDefaultFont();
    EXPECT_EQ(def->GetName(), BLWString(u"base:Fonts/default"));
    EXPECT_EQ(text->GetDefaultFont(), def);
    // The default font is added to the list on its first request, and the second request adds
    // nothing.
    EXPECT_EQ(text->GetFontCount(), 2);
}

TEST_F(FontTest, TheEffectiveSizeFollowsSizeFactorAndFont) {
    EXPECT_EQ(text->GetSize(), 1) << "no current font";
    Write("s.def", Join({DefRecord('A', 0, 0, 10, 20)}));
    text->SetFont(u"base:s");
    EXPECT_EQ(text->GetSize(), 16) << "default size";
    // The setter called last decides: the factor replaces the default size, SetSize replaces the
    // factor, and the factor of 0 below replaces 24. That factor gives 0 x 20 = 0, which is read
    // as 1.
    text->SetSizeFactor(0.5f);
    EXPECT_EQ(text->GetSize(), 10) << "factor 0.5 x line height 20";
    text->SetSize(24);
    EXPECT_EQ(text->GetSize(), 24);
    text->SetSizeFactor(0);
    EXPECT_EQ(text->GetSize(), 1);
}

TEST_F(FontTest, MeasuredWidthAddsSpacingBetweenCharacters) {
    // Glyph A: 10 x 20 (advance at size 40: 20); space 8 x 20 (advance 16).
    Write("w.def", Join({DefRecord('A', 0, 0, 10, 20), DefRecord(' ', 0, 0, 8, 20)}));
    EXPECT_EQ(text->MeasureText(u"AA"), 0) << "no current font";
    text->SetFont(u"base:w");
    text->SetSize(40);
    EXPECT_FLOAT_EQ(text->MeasureText(u"AAA"), 60);
    // Spacing is a percentage of the scaled space advance and is added between characters only, so
    // "AAA" has two gaps and "AA" one.
    text->SetSpacing(50);
    // + (3 - 1) x 50/100 x space advance 8 x 40 / line height 20
    EXPECT_FLOAT_EQ(text->MeasureText(u"AAA"), 60 + 2 * 8);
    EXPECT_FLOAT_EQ(text->MeasureText(u"A"), 20) << "one character takes no spacing";
    EXPECT_FLOAT_EQ(text->MeasureTextA("AA"), 40 + 8);
}

TEST_F(FontTest, PaletteStartsWhiteAndClears) {
    for (int i : {0, 99}) EXPECT_EQ(text->GetPaletteColour(i)[0], 255);
    const unsigned char red[4] = {255, 0, 0, 255};
    text->SetPaletteColour(3, red);
    // Valid indices run from 0 to 99, so 100 is the first one outside.
    text->SetPaletteColour(100, red); // outside: ignored
    EXPECT_EQ(text->GetPaletteColour(3)[1], 0);
    text->ClearPalette();
    // Clearing sets all four components to 0, alpha included; it does not bring back the white of
    // the start.
    for (int i : {0, 3, 99})
        for (int c = 0; c < 4; ++c) EXPECT_EQ(text->GetPaletteColour(i)[c], 0);
}

TEST_F(FontTest, PrecacheAndUncacheCommandsCheckTheirArguments) {
    BLCommandManager* commands = GetCommandManager();
    struct Case {
        const char* line;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"PrecacheFont", false, "?Usage: PrecacheFont [FontName]"},
        {"PrecacheFont a b", false, "?Usage: PrecacheFont [FontName]"},
        {"UncacheFonts x", false, "?Usage: UncacheFonts"},
        {"UncacheFonts", true, nullptr},
    };
    for (const Case& c : cases) {
        // The first two cases expect the same message, so one left from the first would satisfy
        // the second.
        GetConsole()->Clear();
        EXPECT_EQ(commands->Execute(c.line), c.ok) << c.line;
        if (c.message) {
            EXPECT_TRUE(Has(c.message)) << c.line;
        }
    }
}

TEST_F(FontTest, PrecachingLoadsSelectsAndKeepsTheFirstPage) {
    Write("Fonts/big.def", Join({DefRecord('A', 0, 0, 4, 4)}));
    Write("Fonts/big.dds", MakeDds(8, 8));
    EXPECT_TRUE(GetCommandManager()->Execute("PrecacheFont base:Fonts/big"));
    Font* font = text->GetCurrentFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), BLWString(u"base:Fonts/big"));
    EXPECT_TRUE(font->IsPrecached());
    EXPECT_EQ(bitmaps->GetCachedCount(), 1) << "the page texture stays resident";
    // Precaching makes no page set, hence no bitmap; only the texture is held.
    EXPECT_EQ(bitmaps->GetBitmapCount(), 0) << "nothing drawn";
}

TEST_F(FontTest, UncachingDeletesOnlyTheFreePageSetsOfPrecachedFonts) {
    Write("p.def", Join({DefRecord('A', 0, 0, 4, 4)}));
    Write("p.dds", MakeDds(8, 8));
    Write("q.def", Join({DefRecord('A', 0, 0, 4, 4)}));
    Write("q.dds", MakeDds(8, 8));
    Font* p = text->GetFont(u"base:p");
    Font* q = text->GetFont(u"base:q");
    // The argument is the key of the set and becomes the draw order of its bitmaps.
    FontPageSet* set = p->GetPageSet(5);
    ASSERT_EQ(set->GetPageCount(), 1);
    Bitmap* page = set->GetPage(0).bitmap;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDrawOrder(), 5);
    EXPECT_TRUE(page->GetFlag80());
    EXPECT_EQ(p->GetPageSet(5), set) << "the active set of a key is reused";
    p->GetPageSet(6);
    q->GetPageSet(1);
    // A new frame moves the active sets to the free ring: keys 5 and 6 for p, key 1 for q.
    p->BeginFrame();
    q->BeginFrame();
    EXPECT_EQ(p->GetFreePageSetCount(), 2);
    // The ring gives back its oldest set, the one made for key 5, and its bitmap is kept and given
    // the new order. The set of key 6 stays free.
    EXPECT_EQ(p->GetPageSet(9), set) << "taken back from the free ring with a new key";
    EXPECT_EQ(page->GetDrawOrder(), 9);
    p->SetPrecached(true);
    // Taken after the reuse, so the difference of one below is the bitmap of p's remaining free
    // set.
    const int before = bitmaps->GetBitmapCount();
    EXPECT_TRUE(GetCommandManager()->Execute("UncacheFonts"));
    EXPECT_EQ(p->GetFreePageSetCount(), 0);
    EXPECT_EQ(p->GetActivePageSetCount(), 1) << "active sets stay";
    EXPECT_EQ(q->GetFreePageSetCount(), 1) << "not precached: kept";
    EXPECT_FALSE(p->IsPrecached());
    EXPECT_EQ(bitmaps->GetBitmapCount(), before - 1);
}

TEST_F(FontTest, OverlongFontNamesAreRefusedRatherThanCut) {
    const std::string longName(1100, 'x');
    // A file exists under the first 200 characters, so a name cut to that length would find a page
    // and count 1.
    Write(longName.substr(0, 200) + ".def", Join({DefRecord('A', 0, 0, 4, 4)}));
    EXPECT_EQ(Font::CountFontPages(BLWString(("base:" + longName).c_str())), 0);
}

TEST_F(FontTest, FontsThatCannotBeAllocatedRaiseOutOfMemory) {
    // A countdown of 0 makes the next allocation fail, and -1 switches the failures off.
    ui::SetAllocationFailureCountdown(0);
    try {
        text->GetFont(u"base:any");
        // This comes before FAIL, which leaves the test at once; the setting would otherwise stay
        // on for the tests that follow.
        ui::SetAllocationFailureCountdown(-1);
        FAIL() << "no error";
    } catch (const BLError& e) {
        ui::SetAllocationFailureCountdown(-1);
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_STREQ(e.GetSource(), "..\\TextManager.cpp");
    }
    // A font that failed to allocate must leave no entry behind in the list.
    EXPECT_EQ(text->GetFontCount(), 0);
}

} // namespace
