// Text layout: the markup, lines, word-wrapped boxes, wrapping without drawing, clipping and
// turning of glyph quads, link rectangles and the frame cycle of the page buffers.

#include "platform/engine/ventity.h"
#include "platform/engine/vinput.h"
#include "support/bytebuilder.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// ".def" glyphs 8 x 16 texels on a 128 x 256 page: at size 16 each advances 8 pixels.
std::vector<uint8_t> DefFont(int glyphWidth) {
    // A record is ten bytes: the code, then left, top, right and bottom in texels. The 95
    // printable ASCII codes sit in a grid of 16 columns, so 'a' (97) has column 1 and row 6 and
    // starts at texel (8, 96).
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        // The cell stays 8 texels wide whatever glyphWidth is, so a narrower font has the same
        // left and top coordinates and differs only in the right edge.
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + glyphWidth))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

// For messages: the text with every code unit above 127 as '?'.
std::string Name(const std::u16string& text) {
    // Works on code units, so a character stored as a surrogate pair gives two question marks.
    std::string out;
    for (char16_t c : text) out += c < 128 ? char(c) : '?';
    return out;
}

// Runs a whole text through the markup parser and collects the characters it lets through. If
// insertedMarks is given, one mark is appended per shown character: 'i' for inserted text, '.' for
// the text's own. Nothing is cleared here, so a caller that reuses the string must empty it
// between calls.
std::u16string Shown(TextMarkup& markup, const std::u16string& text, std::string* insertedMarks = nullptr) {
    // The colour and link state of an earlier text must not leak into this one, as callers reuse
    // one TextMarkup for many texts. The state after the last character stays readable until the
    // next call.
    markup.Reset();
    std::u16string out;
    // The loop runs one step past the end to feed a terminating 0. That makes the parser give up
    // characters it is still holding: "ab§(" shows in full only because the 0 ends the unfinished
    // sequence.
    for (size_t i = 0; i <= text.size(); ++i) {
        // One fed character can yield none, one or several output characters: none inside a
        // sequence, several when a held sequence turns out to be plain text or a binding name is
        // inserted.
        const int n = markup.Feed(i < text.size() ? text[i] : 0);
        for (int k = 0; k < n; ++k) {
            const MarkupChar c = markup.Output()[k];
            // The terminator can come back in the output and is not a shown character.
            if (c.c == 0) continue;
            out += c.c;
            if (insertedMarks) *insertedMarks += c.inserted ? 'i' : '.';
        }
    }
    return out;
}

// Fixture with two small fonts of known geometry, so that expected positions can be worked out by
// hand: 8 pixels per own character and 4 per inserted one at size 16.
class TextLayoutTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        // The base class goes first because Write and the text object used below are inherited
        // from it.
        UITempMedia::SetUp();
        Write("Fonts/t.def", DefFont(8));
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        // The default font's glyphs are half as wide: inserted characters show by their width.
        Write("Fonts/default.def", DefFont(4));
        Write("Fonts/default.dds", uitest::MakeDds(128, 256));
        text->SetFont(u"base:Fonts/t");
        // Size 16 equals the glyph height in texels, so one texel maps to one pixel unless a test
        // changes the size.
        text->SetSize(16.0f);
        font = text->GetCurrentFont();
    }
    // The quads queued this frame on a font's pages, with the key of their set.
    struct Placed {
        BitmapQuadRecord quad;
        int key;
    };
    // Reads the buffer each page is currently filling, so it has to be called before EndFrame.
    // Quads come out set by set and, within a page, in the order they were queued; tests with a
    // single key can therefore index them in text order.
    static std::vector<Placed> Quads(Font* f) {
        std::vector<Placed> out;
        f->ForEachPageSet([&](FontPageSet& set) {
            for (int i = 0; i < set.GetPageCount(); ++i)
                for (const BitmapQuadRecord& q : set.GetPage(i).buffers[set.GetPage(i).current])
                    out.push_back({q, set.GetKey()});
        });
        return out;
    }
    // The clip rectangle is far larger than anything drawn with the helper's defaults, so clipping
    // plays no part unless a test calls DrawText itself.
    void Draw(const char16_t* s, float x = 0, float y = 0, int key = 0, float rotation = 0) {
        text->DrawText(x, y, key, rotation, -1000, -1000, 4000, 4000, s);
    }
    // Always draws with key 0 and no rotation; tests that need another key or angle call
    // DrawTextBox directly.
    void Box(const char16_t* s, float width, float x = 0, float y = 0) {
        text->DrawTextBox(s, 0, x, y, width, -1000, -1000, 4000, 4000, 0);
    }
    // The font under test, not owned here. Inserted characters do not land on its pages but on
    // those of the default font.
    Font* font = nullptr;
};

TEST(TextMarkup, SequencesAndWhatTheyLeaveShown) {
    // The last three fields are the parser's state after the whole text: colour -1 means the
    // text's own colour, link kind -1 no link, 0 a link in braces and 1 a link in carets.
    struct Case {
        std::u16string in;
        std::u16string shown;
        int colour;
        int linkKind;
        std::u16string link;
    };
    // One character more than the 127 a link name may have. The sequence is swallowed but ignored,
    // so the earlier link ID stays in force.
    const std::u16string longName(128, u'x');
    // A well-formed colour sequence with an unusable index is hidden and changes nothing: after
    // "§(3)§(100)" the colour is still 3. A control character inside a sequence breaks it, and the
    // rest is shown as plain text without that character. Between \x1b and \x1c markup and escapes
    // are shown literally. The literal "a\x1c" "b" is in two pieces because 'b' is a hex digit and
    // would otherwise become part of the escape.
    const Case cases[] = {
        {u"a§(3)b", u"ab", 3, -1, u""},
        {u"§(3)§(100)", u"", 3, -1, u""},
        {u"§(3)§(-1)", u"", -1, -1, u""},
        {u"§(ab)x", u"x", -1, -1, u""},
        {u"§(3\x01)", u"§(3)", -1, -1, u""},
        {u"§{ID_X}a", u"a", -1, 0, u"ID_X"},
        {u"§^ID_Y^a", u"a", -1, 1, u"ID_Y"},
        {u"§{ID}a§{}b", u"ab", -1, -1, u""},
        {u"§{ID}§{" + longName + u"}", u"", -1, 0, u"ID"},
        {u"§{I\x05}a", u"§{I}a", -1, -1, u""},
        {u"a\\nb\\Nc", u"a\nb\nc", -1, -1, u""},
        {u"a\\ b\\\\c", u"a b\\c", -1, -1, u""},
        {u"a\\xb", u"a\\xb", -1, -1, u""},
        {u"\x1b§(3)\\n\x1c", u"§(3)\\n", -1, -1, u""},
        {u"a\x1c"
         u"b",
         u"ab", -1, -1, u""},
        {u"ab§(", u"ab§(", -1, -1, u""},
        {u"a§", u"a§", -1, -1, u""},
        {u"a\\", u"a\\", -1, -1, u""},
        {u"§x§§(5)", u"§x§", 5, -1, u""},
    };
    // One parser serves all cases, which also checks that Reset clears the colour and link left by
    // the case before.
    TextMarkup markup;
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(markup, c.in), c.shown) << Name(c.in);
        EXPECT_EQ(markup.GetColourIndex(), c.colour) << Name(c.in);
        EXPECT_EQ(markup.GetLinkKind(), c.linkKind) << Name(c.in);
        EXPECT_EQ(std::u16string(markup.GetLinkName()), c.link) << Name(c.in);
    }
}

TEST(TextMarkup, BindingNamesShowTheBoundControlOrThemselvesAsInserted) {
    // The device manager is started before the input system and stopped after it, so that the
    // system never runs without its devices.
    VInputDeviceManagerPC::Init();
    ASSERT_TRUE(InitInput(false));
    InputManager* input = InputManager::GetInstance();
    input->AddAction("Chat", [](float) {});
    input->Bind("Keyboard0.T", "ui.Chat");
    TextMarkup markup;
    std::string marks;
    // The first closing bracket ends the binding sequence and the second is ordinary text, hence
    // one inserted 'T' between two own brackets.
    EXPECT_EQ(Shown(markup, u"[§[ui.Chat]]", &marks), u"[T]");
    EXPECT_EQ(marks, ".i.");
    // Shown appends to the marks, so those of the first text must go first.
    marks.clear();
    // A binding without a control shows its own name, and all ten characters count as inserted.
    EXPECT_EQ(Shown(markup, u"§[ui.Nothing]", &marks), u"ui.Nothing");
    EXPECT_EQ(marks, "iiiiiiiiii");
    DestroyInput();
    VInputDeviceManagerPC::DeInit();
}

TEST_F(TextLayoutTest, LinesPlaceGlyphsAtRoundedPositionsAndMoveDownPerLineFeed) {
    // Positions are whole pixels even with snapping off: the pen keeps fractions and each glyph is
    // rounded as it is placed.
    text->SetPixelSnapping(false);
    // The spacing is a percentage of the size: 25% of 16 is 4, so a line feed moves the pen down
    // by 20.
    text->SetLineSpacing(25.0f); // gap 4
    Draw(u"ab\n\nc", 10.4f, 20.6f);
    auto q = Quads(font);
    // The two line feeds move the pen but queue no quads.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].quad.x, 10);
    EXPECT_EQ(q[0].quad.y, 21);
    EXPECT_EQ(q[0].quad.width, 8);
    EXPECT_EQ(q[0].quad.height, 16);
    EXPECT_EQ(q[0].quad.srcX, ('a' % 16) * 8);
    EXPECT_EQ(q[0].quad.srcY, ('a' / 16) * 16);
    EXPECT_EQ(q[1].quad.x, 18) << "18.4";
    EXPECT_EQ(q[2].quad.x, 10) << "back to the start";
    // The unrounded start is carried down: 20.6 + 40 = 60.6, which rounds to 61.
    EXPECT_EQ(q[2].quad.y, 61) << "two line feeds: 20.6 + 2 x 20";
    float w, h;
    text->GetLastExtent(w, h);
    EXPECT_EQ(w, 8) << "width of the last line";
    EXPECT_EQ(h, 16);
    EXPECT_EQ(q[0].quad.flags >> 16 & 0xff, 1u) << "own colour";
}

TEST_F(TextLayoutTest, ColoursComeFromTheTextColourOrThePaletteInBitmapOrder) {
    // The channel values differ within each colour, so swapped channels would show up in the
    // comparisons below.
    const unsigned char red[4] = {200, 10, 20, 255}, blue[4] = {1, 2, 250, 128};
    text->SetColour(red);
    text->SetPaletteColour(3, blue);
    Draw(u"a§(3)b§(-1)c");
    auto q = Quads(font);
    ASSERT_EQ(q.size(), 3u);
    const unsigned char* c0 = q[0].quad.colour;
    // Quads store blue, green, red, alpha, while SetColour takes red first: {200, 10, 20, 255}
    // becomes {20, 10, 200, 255}. Alpha keeps its place.
    EXPECT_EQ((std::vector<int>{c0[0], c0[1], c0[2], c0[3]}), (std::vector<int>{20, 10, 200, 255}));
    const unsigned char* c1 = q[1].quad.colour;
    EXPECT_EQ((std::vector<int>{c1[0], c1[1], c1[2], c1[3]}), (std::vector<int>{250, 2, 1, 128}));
    // Index -1 returns to the text's own colour; byte 2 is red, so 200 identifies it.
    EXPECT_EQ(q[2].quad.colour[2], 200);
    EXPECT_EQ(q[1].quad.x, 8) << "markup takes no room";
}

TEST_F(TextLayoutTest, InsertedBindingTextUsesTheDefaultFontWithoutSpacing) {
    text->SetSpacing(50.0f); // 0.5 x space advance 8 x 16 / 16 = 4 between own characters
    // Nothing is bound to "x", so the sequence inserts its own name, one character from the
    // half-width default font.
    Draw(u"a§[x]b");
    auto own = Quads(font);
    auto inserted = Quads(text->GetDefaultFont());
    ASSERT_EQ(own.size(), 2u);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].quad.x, 12) << "after 'a' (8) and its spacing (4)";
    EXPECT_EQ(inserted[0].quad.width, 4);
    EXPECT_EQ(own[1].quad.x, 16) << "the inserted character adds no spacing";
    // The sum is 8 for 'a', 4 of spacing, 4 for the inserted 'x' and 8 for 'b', 24 in all. No
    // spacing follows the last character.
    EXPECT_EQ(text->MeasureText(u"a§[x]b"), 8 + 4 + 8 + 4) << "one spacing between the two own characters";
}

TEST_F(TextLayoutTest, ClippingCutsTheSourceInProportionAndHidesLinesOutside) {
    text->SetSize(32.0f); // 16 x 32 pixels from 8 x 16 texels
    // The clip starts at x = 8 and ends at y = 20. The glyph 'a' covers 0 to 16 by 0 to 32, so its
    // left half and its lowest 12 pixels go. The scale is 2, so 20 visible pixels take 10 source
    // texels.
    text->DrawText(0, 0, 0, 0, 8, 0, 100, 20, u"a\nb");
    auto q = Quads(font);
    ASSERT_EQ(q.size(), 1u) << "the second line starts below the clip rectangle";
    EXPECT_EQ(q[0].quad.x, 8);
    EXPECT_EQ(q[0].quad.width, 8);
    EXPECT_EQ(q[0].quad.srcX, ('a' % 16) * 8 + 4) << "the left half of the source cut away";
    EXPECT_EQ(q[0].quad.srcWidth, 4);
    EXPECT_EQ(q[0].quad.height, 20);
    EXPECT_EQ(q[0].quad.srcHeight, 10);
    // A glyph wholly outside queues nothing; an invisible line does not advance the pen.
    text->SetSize(16.0f);
    text->DrawText(0, 0, 0, 0, 0, 100, 100, 100, u"ab");
    // No EndFrame came in between, so the quad of the first draw is still queued; a count of 1
    // means this draw added none.
    EXPECT_EQ(Quads(font).size(), 1u);
}

TEST_F(TextLayoutTest, TurningMovesTheTopLeftCornerAboutThePivotOnly) {
    // The pivot is the drawing position (100, 50) itself, so the first glyph stays put and only
    // later ones move.
    Draw(u"ab", 100, 50, 0, 90.0f);
    auto q = Quads(font);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].quad.x, 100);
    EXPECT_EQ(q[0].quad.y, 50);
    // (108, 50) turned by 90 degrees about (100, 50): (100, 42).
    EXPECT_EQ(q[1].quad.x, 100);
    // With y growing downwards, a positive angle turns anticlockwise on screen: 8 pixels to the
    // right become 8 pixels up.
    EXPECT_EQ(q[1].quad.y, 42);
    EXPECT_EQ(q[1].quad.width, 8) << "the quad stays axis-aligned";
    // The angle travels with the quad as a separate value, and its width and height are left
    // alone.
    EXPECT_EQ(q[1].quad.rotation, 90.0f);
}

TEST_F(TextLayoutTest, BoxLayoutCases) {
    // With a gap of 4 between lines, a box of n lines is 16n + 4(n - 1) high, so two lines give
    // 36.
    text->SetLineSpacing(25.0f); // gap 4
    struct Case {
        const char16_t* text;
        float width;
        int lines;
        float height;
    };
    // A character fits only while its right edge is strictly less than the width. For "a b" the
    // edges are 8, 16 and 24: width 17 takes the first two, 24 still refuses the third and 25
    // takes it. A character that fits nowhere gets a line of its own, so even a box of width 0
    // makes progress.
    const Case cases[] = {
        {u"a b", 17, 2, 36},      // first letter and space fit, the second word moves: 2s + g
        {u"a b", 25, 1, 16},      // all three fit (strictly)
        {u"a b", 24, 2, 36},      // the last glyph exactly reaching the edge does not fit
        {u"abc", 24, 2, 36},      // so within a word: it breaks before that glyph
        {u"abc", 24.5f, 1, 16},   // a little more room and it fits
        {u"\nab", 100, 1, 16},    // a leading line feed starts nothing
        {u"a\n\nb", 100, 2, 36},  // two line feeds: one line down
        {u"abcdef", 25, 2, 36},   // a word wider than the box breaks at its edge
        {u"ab", 4, 2, 36},        // characters wider than the box: alone, once each
        {u"ab", 0, 2, 36},        // so in a box without width
        {u"", 100, 0, 0},         //
        {u"§(3)§{x}", 100, 0, 0}, // markup alone places nothing
        {u"ab cd ef", 41, 2, 36}, // "ab cd" then "ef"
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that MeasureTextBox leaves unset fails the comparison,
        // even for texts with 0 lines.
        float height = -1;
        int lines = -1;
        text->MeasureTextBox(c.text, c.width, height, lines);
        EXPECT_EQ(lines, c.lines) << Name(c.text) << " in " << c.width;
        EXPECT_EQ(height, c.height) << Name(c.text) << " in " << c.width;
    }
}

TEST_F(TextLayoutTest, BoxesPlaceWordsOnTheirLines) {
    // Three glyphs end at 24, below the width of 25, so the long word breaks into "abc" and "def".
    // The space after "def" would end at 32, so the line wraps there and "gh" starts the third
    // line.
    Box(u"abcdef gh", 25, 10, 20);
    auto q = Quads(font);
    // Spaces normally queue quads of their own, so 8 rather than 9 shows that this one was left
    // out.
    ASSERT_EQ(q.size(), 8u) << "the space at the wrap point is dropped";
    const float expected[8][2] = {{10, 20}, {18, 20}, {26, 20}, {10, 36},
                                  {18, 36}, {26, 36}, {10, 52}, {18, 52}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(q[i].quad.x, expected[i][0]) << i;
        EXPECT_EQ(q[i].quad.y, expected[i][1]) << i;
    }
    float w, h;
    text->GetLastExtent(w, h);
    // The extent reports the width of the box, not the 24 pixels of its widest line.
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 48);
}

TEST_F(TextLayoutTest, WrappingInsertsLineFeedsAtTheWrapPoints) {
    struct Case {
        const char16_t* text;
        float width;
        const char16_t* wrapped;
        int lines;
    };
    // Wrapping returns the source text, with markup and the two-character escape \n kept as
    // written, and only adds line feeds. The space before a wrap stays in the string, as in "a
    // \nb", although a drawn box drops a space that does not fit. Leading line feeds are kept too
    // but count for no line: "\n\na" is one line.
    const Case cases[] = {
        {u"a b", 17, u"a \nb", 2},         {u"a\nb", 100, u"a\nb", 2},   {u"\n\na", 100, u"\n\na", 1},
        {u"§(3)a b", 17, u"§(3)a \nb", 2}, {u"ab cd", 100, u"ab cd", 1}, {u"abcdef", 25, u"abc\ndef", 2},
        {u"a\\nb c", 17, u"a\\nb \nc", 3}, {u"abc", 24, u"ab\nc", 2},    {u"abc", 24.5f, u"abc", 1},
    };
    for (const Case& c : cases) {
        float height = 0;
        int lines = 0;
        const BLWString wrapped = text->WrapText(c.text, c.width, &height, &lines);
        EXPECT_EQ(std::u16string(wrapped.GetText()), std::u16string(c.wrapped)) << Name(c.text);
        EXPECT_EQ(lines, c.lines) << Name(c.text);
        EXPECT_EQ(height, 16.0f * float(c.lines)) << "no gap in wrapping";
    }
}

TEST_F(TextLayoutTest, AnOverlongWordStopsAtTheCapAndLayoutResumesAfterABreak) {
    // The word is 76 characters longer than the cap. Those are dropped, and the space then ends
    // the word so that layout goes on with 'b'.
    std::u16string word(1100, u'a');
    word += u" b";
    // The box and its clip rectangle are wide enough for all 8,192 pixels of the capped word, so
    // neither wrapping nor clipping can change the count.
    text->DrawTextBox(word.c_str(), 0, 0, 0, 1e7f, 0, 0, 1e8f, 100, 0);
    EXPECT_EQ(Quads(font).size(), 1024u + 2u) << "1,024 of the word, then the space and b";
}

TEST_F(TextLayoutTest, LinksAreRecordedFoundByKeyAndLimitedToFourNamesPerWord) {
    // The glyphs 'a' and 'b' get link rectangles from 0 to 8 and 8 to 16; 'c' at 16 to 24 comes
    // after the empty braces that end the link.
    Draw(u"§{ID_X}ab§{}c", 0, 0, 7);
    const auto& links = text->GetLinks();
    ASSERT_EQ(links.size(), 2u) << "one rectangle per glyph";
    EXPECT_EQ(std::u16string(text->FindLink(4, 8, 0)), u"ID_X");
    // The point (16, 16) is the bottom right corner of the rectangle of 'b'.
    EXPECT_EQ(std::u16string(text->FindLink(16, 16, 0)), u"ID_X") << "edges included";
    EXPECT_EQ(text->FindLink(20, 8, 0), nullptr) << "c has no link";
    EXPECT_EQ(text->FindLink(4, 8, 1), nullptr) << "other kind";
    text->AddLink(0, u"F", 0, 0, 4, 4, 3);
    // This rectangle overlaps that of 'a' and was added later, so the lower key decides and not
    // the order of adding.
    EXPECT_EQ(std::u16string(text->FindLink(2, 2, 0)), u"F") << "key 3 before key 7";
    // Links pile up across draws until they are cleared; without this the list checked next would
    // not be empty.
    text->ClearLinks();
    text->SetLinksEnabled(false);
    Draw(u"§{ID_X}a");
    EXPECT_TRUE(text->GetLinks().empty());
    text->SetLinksEnabled(true);
    // Without spaces this is a single word. It can carry four link names, so 'e' gets no rectangle
    // at all.
    Box(u"§{A}a§{B}b§{C}c§{D}d§{E}e", 1000);
    std::vector<std::u16string> names;
    for (const TextLink& l : text->GetLinks()) names.emplace_back(text->GetLinkName(l));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"C", u"D"}));
    const std::u16string longName(200, u'n');
    text->AddLink(0, longName.c_str(), 0, 0, 1, 1, 0);
    // New links go to the end of the list, so back() is the one just added. Its name is cut to 127
    // characters, whereas the parser ignores an overlong name altogether.
    EXPECT_EQ(std::u16string(text->GetLinkName(text->GetLinks().back())), longName.substr(0, 127));
    text->ClearLinks();
    Box(u"§^K^a", 1000);
    ASSERT_EQ(text->GetLinks().size(), 1u);
    EXPECT_EQ(text->GetLinks()[0].kind, 1);
}

TEST_F(TextLayoutTest, EachFrameHandsEveryPageItsQuadsOnceAndHidesUnusedPages) {
    // The first two draws share key 5 and thus a page set; key 7 needs its own. That makes 3 + 1
    // quads on two pages.
    Draw(u"ab", 0, 0, 5);
    Draw(u"c", 0, 20, 5);
    Draw(u"d", 0, 40, 7);
    EXPECT_EQ(font->GetActivePageSetCount(), 2) << "one set per key";
    // The counter keeps running, so only the difference belongs to this frame.
    const int before = text->GetQuadSubmissions();
    text->EndFrame();
    EXPECT_EQ(text->GetQuadSubmissions() - before, 2) << "one AddQuads per page and key";
    std::vector<Bitmap*> pages;
    // The bitmap pointers are collected while both sets are still active. They are used again
    // after the next EndFrame, when the sets have gone to the free list and ForEachPageSet no
    // longer serves to find them.
    font->ForEachPageSet([&](FontPageSet& set) { pages.push_back(set.GetPage(0).bitmap); });
    ASSERT_EQ(pages.size(), 2u);
    int queued = 0;
    for (Bitmap* b : pages) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->IsVisible());
        queued += b->GetQueuedQuadCount();
    }
    EXPECT_EQ(queued, 4);
    // The next frame draws nothing: the pages are hidden.
    text->EndFrame();
    for (Bitmap* b : pages) EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(font->GetActivePageSetCount(), 0);
    EXPECT_EQ(font->GetFreePageSetCount(), 2) << "kept for reuse";
    // Key 9 was never used before, so a set can change its key when it is taken from the free
    // list.
    Draw(u"e", 0, 0, 9);
    EXPECT_EQ(font->GetFreePageSetCount(), 1) << "a free set serves the new key";
}

// A drawn box is kept: drawing it again in a later frame queues what a fresh layout queues.
TEST_F(TextLayoutTest, AKeptBoxQueuesWhatAFreshLayoutQueues) {
    // The fields cover what DrawTextBox takes apart from the text object's own state, so each case
    // can be replayed identically.
    struct Case {
        const char* name;
        std::u16string text;
        float width, x, y;
        int key;
        float rotation;
        float clip[4];
    };
    const std::vector<Case> cases = {
        {"plain wrap", u"one two three four five six", 60, 3, 4, 0, 0, {-1000, -1000, 4000, 4000}},
        {"colours and links", u"a §(3)b §{ID_T}c d§{} e", 30, 0, 0, 2, 0, {-1000, -1000, 4000, 4000}},
        {"clipped", u"clipped words in a narrow box", 50, 10, 10, 1, 0, {12, 12, 30, 20}},
        {"turned", u"turn me round", 200, 100, 50, 0, 30, {-1000, -1000, 4000, 4000}},
        {"line feeds", u"a\nb\n\nc", 200, 0, 0, 4, 0, {-1000, -1000, 4000, 4000}},
    };
    // Draws one case as a whole frame and returns all that can be seen of it. Links are cleared
    // first and the frame is ended last, so nothing of one draw is counted in the next.
    auto draw = [&](const Case& c) {
        text->ClearLinks();
        text->DrawTextBox(c.text.c_str(), c.key, c.x, c.y, c.width, c.clip[0], c.clip[1], c.clip[2],
                          c.clip[3], c.rotation);
        std::vector<std::vector<float>> quads;
        for (const Placed& p : Quads(font)) {
            const BitmapQuadRecord& q = p.quad;
            quads.push_back({q.srcX, q.srcY, q.srcWidth, q.srcHeight, q.x, q.y, q.width, q.height,
                             float(q.colour[0]), float(q.colour[1]), float(q.colour[2]), float(q.colour[3]),
                             q.rotation, float(p.key)});
        }
        std::vector<std::vector<float>> links;
        for (const TextLink& l : text->GetLinks())
            links.push_back({float(l.kind), l.x, l.y, l.width, l.height, float(l.key)});
        float w = 0, h = 0;
        // Read for kept boxes as well: drawing from the cache must set the last extent just as a
        // layout does.
        text->GetLastExtent(w, h);
        text->EndFrame();
        return std::make_tuple(quads, links, w, h);
    };
    const unsigned char orange[4] = {255, 128, 0, 255};
    text->SetPaletteColour(3, orange);
    // Each case is drawn three times: without the cache, then with it while the box is stored,
    // then from the stored box. The results are compared exactly, floats included, so a kept box
    // may not differ even by rounding.
    for (const Case& c : cases) {
        text->SetBoxCacheEnabled(false);
        const auto fresh = draw(c);
        text->SetBoxCacheEnabled(true);
        const auto first = draw(c);
        const auto kept = draw(c);
        // Two empty results would compare equal, so the case must have drawn something.
        EXPECT_FALSE(std::get<0>(fresh).empty()) << c.name;
        EXPECT_EQ(first, fresh) << c.name;
        EXPECT_EQ(kept, fresh) << c.name;
        EXPECT_GE(text->GetBoxCacheSize(), 1u) << c.name;
    }
}

TEST_F(TextLayoutTest, AKeptBoxFollowsThePaletteTheColourAndTheTextItself) {
    // Ends the frame after reading, so that the first quad seen next time belongs to the new draw.
    auto colourOfFirstGlyph = [&](const char16_t* s) {
        Box(s, 200);
        const auto quads = Quads(font);
        text->EndFrame();
        return quads.empty() ? std::vector<int>{}
                             : std::vector<int>{quads[0].quad.colour[0], quads[0].quad.colour[1],
                                                quads[0].quad.colour[2]};
    };
    const unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    text->SetPaletteColour(5, red);
    EXPECT_EQ(colourOfFirstGlyph(u"§(5)x"), (std::vector<int>{0, 0, 255})) << "bitmap order: blue first";
    // Text, width and position are the same as before and only the palette entry changed, so a
    // kept box must not bring back the old colour.
    text->SetPaletteColour(5, green);
    EXPECT_EQ(colourOfFirstGlyph(u"§(5)x"), (std::vector<int>{0, 255, 0}));
    text->SetColour(red);
    EXPECT_EQ(colourOfFirstGlyph(u"y"), (std::vector<int>{0, 0, 255}));
    text->SetColour(green);
    EXPECT_EQ(colourOfFirstGlyph(u"y"), (std::vector<int>{0, 255, 0}));
    // The same buffer with other characters lays out again.
    std::u16string buffer = u"ab";
    Box(buffer.c_str(), 200);
    text->EndFrame();
    // The new text fits the string's capacity, so the characters normally change at the same
    // address. A cache that recognised texts by pointer would draw two glyphs here instead of
    // three.
    buffer = u"abc";
    Box(buffer.c_str(), 200);
    EXPECT_EQ(Quads(font).size(), 3u);
    text->EndFrame();
}

TEST_F(TextLayoutTest, ABindingNameIsNeverKeptAndOldTextsLeaveTheCache) {
    VInputDeviceManagerPC::Init();
    ASSERT_TRUE(InitInput(false));
    InputManager* input = InputManager::GetInstance();
    input->AddAction("Chat", [](float) {});
    input->Bind("Keyboard0.T", "ui.Chat");
    // Starting from an empty cache, the count of 0 below can only mean that this box was not
    // stored.
    text->ClearBoxCache();
    Box(u"§[ui.Chat]", 200);
    text->EndFrame();
    // What a binding shows depends on the controls bound at the moment, so a stored layout could
    // go out of date without any change in the text.
    EXPECT_EQ(text->GetBoxCacheSize(), 0u);
    DestroyInput();
    VInputDeviceManagerPC::DeInit();
    // A flood of texts shown once each does not pile up.
    for (int i = 0; i < 5000; ++i) {
        // The letter and the number of x's together make each text unique: i = 27 gives "tb" and
        // two x's. The longest has 195 characters, or 1,560 pixels, and stays on one line in a box
        // of 2000.
        const std::u16string s =
            u"t" + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'x');
        Box(s.c_str(), 2000);
    }
    // Nothing is thrown out in the middle of a frame; the cache shrinks only as frames end.
    EXPECT_EQ(text->GetBoxCacheSize(), 5000u);
    text->EndFrame();
    text->EndFrame();
    text->EndFrame();
    EXPECT_EQ(text->GetBoxCacheSize(), 0u);
    for (int frame = 0; frame < 420; ++frame) {
        Box(u"every frame", 200);
        // Last drawn in frame 9, this text then goes unused for 410 frames and must be gone, while
        // the one drawn in each frame stays.
        if (frame < 10) Box(u"only at first", 200);
        text->EndFrame();
    }
    EXPECT_EQ(text->GetBoxCacheSize(), 1u) << "a text not drawn for a few hundred frames goes";
}

} // namespace

// The engine's screen lines (the sound debug print among them) are drawn in the default font
// in front of the interface, where they were printed, and leave the interface's font, size
// and colour as they were.
TEST_F(TextLayoutTest, EngineScreenTextsDrawInTheDefaultFontAtTheirPlaces) {
    // Green is 0 here and 255 in white, and green is byte 1 in both colour orders, so that single
    // byte tells the two colours apart below.
    static const unsigned char kRed[4] = {255, 0, 0, 255};
    text->SetColour(kRed);
    // Replaces the fixed size of 16 from SetUp by half the font's line height; the last checks
    // rely on this.
    text->SetSizeFactor(0.5f);
    const std::vector<VisScreenText_t> lines = {{"ab", 40, 12, 1}, {"c", 50, 32, 1}, {"", 60, 48, 1}};
    text->DrawEngineScreenTexts(lines);
    Font* engineFont = text->GetDefaultFont();
    // If both were the same font, the check that the interface's font stays empty would contradict
    // the three quads expected.
    ASSERT_NE(engineFont, font);
    EXPECT_TRUE(Quads(font).empty()) << "the interface's font draws nothing";
    const std::vector<Placed> drawn = Quads(engineFont);
    ASSERT_EQ(drawn.size(), 3u) << "one quad per character, none for the empty line";
    EXPECT_FLOAT_EQ(drawn[0].quad.x, 40.0f);
    EXPECT_GT(drawn[1].quad.x, drawn[0].quad.x) << "the second character follows the first";
    EXPECT_FLOAT_EQ(drawn[2].quad.x, 50.0f);
    EXPECT_FLOAT_EQ(drawn[2].quad.y - drawn[0].quad.y, 20.0f) << "each line at its own height";
    for (const Placed& p : drawn) {
        // Lower keys lie in front, in line with FindLink, which prefers them too.
        EXPECT_EQ(p.key, 0) << "in front of everything";
        EXPECT_EQ(p.quad.colour[1], 255) << "white, not the interface's red";
    }
    // Font, size and colour are all changed for the engine's lines, so each must be back in place
    // afterwards.
    EXPECT_EQ(text->GetCurrentFont(), font);
    EXPECT_FLOAT_EQ(text->GetSize(), 0.5f * font->GetLineHeight()) << "the size factor is kept";
    EXPECT_EQ(text->GetColour()[1], 0);
}
