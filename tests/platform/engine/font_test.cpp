/*
 * Feeds small hand-made font files through the in-memory streams and checks the path from loading
 * to measuring to drawing. The expected numbers follow from the glyph table below: an advance is
 * the stored value plus 6, and a line is 16 high. Drawing is observed through a recording 2D
 * interface that keeps each call, either as whole text or, through the base interface's default,
 * as one quad per glyph. The later tests use the same recorder for plain quads and for the
 * profiling report, which is drawn with the test font. Fonts and profiling elements are held
 * globally, so they are cleared around the tests that use them.
 */
#include "media_fixture.h"

#include "platform/engine/vfont.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrender2d.h"

#include <string>

namespace {

// Glyphs 'A' (10 wide, 12 high at (0, 0)), 'B' (6 wide at (10, 0)), space and the
// stand-in 0; advances are written less 6.
const char* kFnt = "<?xml version=\"1.0\"?><font><common lineHeight=\"16\"/><chars>"
                   "<char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"1\" yoffset=\"2\" "
                   "xadvance=\"5\"/>"
                   "<char id=\"66\" x=\"10\" y=\"0\" width=\"6\" height=\"12\" xadvance=\"1\"/>"
                   "<char id=\"65\" x=\"50\" y=\"50\" width=\"1\" height=\"1\" xadvance=\"90\"/>"
                   "<char id=\"32\" xadvance=\"-2\"/>"
                   "<char id=\"8364\" x=\"20\" width=\"8\" height=\"12\" xadvance=\"3\"/>"
                   "<char id=\"0\" x=\"30\" width=\"8\" height=\"12\" xadvance=\"2\"/>"
                   "<char id=\"70000\" width=\"8\" height=\"99\" xadvance=\"2\"/>"
                   "</chars></font>";

// Writes the little-endian byte order mark and then each character as a low byte with a zero high
// byte. This is right for ASCII only: "<" becomes 3C 00.
std::vector<uint8_t> Utf16WithBom(const std::string& ascii) {
    std::vector<uint8_t> out = {0xFF, 0xFE};
    for (char c : ascii) out.push_back(uint8_t(c)), out.push_back(0);
    return out;
}

// Builds an uncompressed true-colour TGA in memory: an 18-byte header, then w * h pixels of four
// 0xFF bytes, so opaque white. A 64 by 32 page takes 18 + 8192 bytes.
std::vector<uint8_t> WhitePage(int w, int h) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    // Width and height are 16-bit values with the low byte first.
    t[12] = uint8_t(w), t[13] = uint8_t(w >> 8), t[14] = uint8_t(h), t[15] = uint8_t(h >> 8);
    // 32 bits per pixel; the descriptor 0x28 means 8 alpha bits and rows stored from the top,
    // which matches glyph cells counted from the top left.
    t[16] = 32, t[17] = 0x28;
    t.resize(t.size() + size_t(w * h * 4), 0xFF);
    return t;
}

class FontTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Loaded fonts are shared by name, so one left over from an earlier test would be returned
        // instead of the files put here, and would upset the resource count.
        Vision::Fonts.PurgeUnusedResources(true);
        streams.Put("fonts/test.fnt", Utf16WithBom(kFnt));
        // The description names no page image; the page goes by the same base name with the .tga
        // extension.
        streams.Put("fonts/test.tga", WhitePage(64, 32));
    }
    void TearDown() override {
        // The test's local font pointers are gone by now, so the fonts they held are unused and
        // can be purged.
        Vision::Fonts.PurgeUnusedResources(true);
        MediaTest::TearDown();
    }
};

} // namespace

TEST_F(FontTest, LoadsAFntDescriptionWithItsPageAndSharesIt) {
    VisFontPtr font = Vision::Fonts.LoadFont("fonts/test.fnt");
    ASSERT_NE(font.GetPtr(), nullptr);
    // The lookup ignores case and the direction of slashes, so this spelling yields the same
    // object and not a second copy.
    EXPECT_EQ(Vision::Fonts.LoadFont("FONTS\\Test.FNT"), font.GetPtr());
    EXPECT_FLOAT_EQ(font->GetFontHeight(), 16.0f);
    EXPECT_EQ(font->GetGlyphCount(), 5); // the duplicate and the 17-bit code left out
    ASSERT_NE(font->GetGlyph(65), nullptr);
    EXPECT_FLOAT_EQ(font->GetGlyph(65)->advance, 11.0f); // the first entry, with 6 added
    EXPECT_EQ(font->GetGlyph(90), font->GetGlyph(0));    // unknown codes take the stand-in
    ASSERT_NE(font->GetPageTexture(), nullptr);
    EXPECT_EQ(font->GetPageTexture()->GetTextureWidth(), 64);
}

TEST_F(FontTest, MeasuresWidestLineByLines) {
    VisFontPtr font = Vision::Fonts.LoadFont("fonts/test.fnt");
    ASSERT_NE(font.GetPtr(), nullptr);
    struct Row {
        const char* text;
        bool measurable;
        float width, height;
    };
    const Row rows[] = {
        {"A", true, 11, 16},     {"AB", true, 18, 16}, {"A B", true, 22, 16},
        {"AB\nA", true, 18, 32}, {"\n", true, 0, 32},  {"\x80", true, 9, 16}, // the euro sign's byte
        {"Z", true, 8, 16},      {"", false, 0, 0},
    };
    for (const Row& r : rows) {
        VRectanglef rect;
        EXPECT_EQ(font->GetTextDimension(r.text, rect), r.measurable) << r.text;
        // The rectangle is not looked at when there was nothing to measure.
        if (!r.measurable) continue;
        EXPECT_FLOAT_EQ(rect.right - rect.left, r.width) << r.text;
        EXPECT_FLOAT_EQ(rect.bottom - rect.top, r.height) << r.text;
    }
    VRectanglef rect;
    EXPECT_FALSE(font->GetTextDimension(nullptr, rect));
}

TEST_F(FontTest, DamagedOrMissingFilesGiveNoFont) {
    streams.Put("fonts/nochars.fnt", "<font><common lineHeight=\"3\"/></font>");
    // A byte order mark followed by half of a 16-bit character.
    streams.Put("fonts/garbage.fnt", std::vector<uint8_t>{0xFF, 0xFE, 0x3C});
    // This file is plain text without a byte order mark and still loads. Its sizes are the limits
    // of a 32-bit int, so adding 6 to the advance unchecked would overflow.
    streams.Put("fonts/huge.fnt", "<font><chars><char id=\"65\" width=\"2147483647\" height=\"-2147483648\" "
                                  "xadvance=\"2147483647\"/></chars></font>");
    EXPECT_EQ(Vision::Fonts.LoadFont("fonts/none.fnt"), nullptr);
    EXPECT_TRUE(Reported("Font file not found: fonts/none.fnt"));
    EXPECT_EQ(Vision::Fonts.LoadFont("fonts/nochars.fnt"), nullptr);
    EXPECT_TRUE(Reported("Font file fonts/nochars.fnt is damaged"));
    EXPECT_EQ(Vision::Fonts.LoadFont("fonts/garbage.fnt"), nullptr);
    EXPECT_EQ(Vision::Fonts.LoadFont(""), nullptr);
    // Out-of-range numbers are held to a sane range rather than overflowing sums.
    VisFontPtr huge = Vision::Fonts.LoadFont("fonts/huge.fnt");
    ASSERT_NE(huge.GetPtr(), nullptr);
    VRectanglef rect;
    ASSERT_TRUE(huge->GetTextDimension("AAAA", rect));
    // Each advance is held to 65536 before the 6 is added, which makes 4 * 65542 = 262168.
    EXPECT_FLOAT_EQ(rect.right, 4.0f * (65536.0f + 6.0f));
    // Only the huge font is counted; the failed loads leave no entry behind.
    EXPECT_EQ(Vision::Fonts.GetResourceCount(), 1);
}

TEST_F(FontTest, RecorderKeepsPrintsWhileOtherBackendsGetGlyphQuads) {
    VisFontPtr font = Vision::Fonts.LoadFont("fonts/test.fnt");
    ASSERT_NE(font.GetPtr(), nullptr);
    VRecording2DInterface recorder;
    const VRectanglef clip{0, 0, 100, 100};
    font->PrintText(&recorder, VRender2DPoint{5, 6}, "AB", VColorRef(1, 2, 3, 4), VisFont_cl::DEFAULT_STATE,
                    2.0f, &clip, 0.5f);
    // Printing without a target does nothing, so the recorder below still holds just the first
    // print.
    font->PrintText(nullptr, VRender2DPoint{5, 6}, "AB", VColorRef(), VisFont_cl::DEFAULT_STATE);
    ASSERT_EQ(recorder.GetCalls().size(), 1u);
    const auto& call = recorder.GetCalls()[0];
    EXPECT_EQ(call.kind, VRecording2DInterface::kText);
    EXPECT_EQ(call.font, font.GetPtr());
    EXPECT_EQ(call.text, "AB");
    EXPECT_EQ(call.colour, VColorRef(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(call.scale, 2.0f);
    EXPECT_FLOAT_EQ(call.depth, 0.5f);
    EXPECT_TRUE(call.clipped);
    EXPECT_FLOAT_EQ(call.clip[2], 100.0f);

    // The interface's own text drawing: one textured quad per glyph, cut at the clip.
    class GlyphCatcher : public VRecording2DInterface {
    public:
        // The qualified call skips the recorder's own text handling and runs the base version. The
        // quads that version draws are still virtual calls on this object, so they end up in the
        // recorded list.
        void DrawFontText(const VisFont_cl& f, const VRender2DPoint& pos, const char* text, VColorRef colour,
                          const VSimpleRenderState_t& state, float scale, const VRectanglef* c,
                          float depth) override {
            IVRender2DInterface::DrawFontText(f, pos, text, colour, state, scale, c, depth);
        }
    } glyphs;
    // The pen starts at 0. A covers 1 to 11 and moves the pen to 11; B would cover 11 to 17 but
    // stops at 13; the space moves the pen from 18 to 22, so the last A would start at 23.
    const VRectanglef cut{0, 0, 13, 100};
    font->PrintText(&glyphs, VRender2DPoint{0, 0}, "AB A", VColorRef(), VisFont_cl::DEFAULT_STATE, 1.0f,
                    &cut);
    // A whole, B cut at 13, the space without a cell, the last A beyond the cut.
    ASSERT_EQ(glyphs.GetCalls().size(), 2u);
    const auto& a = glyphs.GetCalls()[0];
    EXPECT_EQ(a.kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(a.texture, font->GetPageTexture());
    EXPECT_FLOAT_EQ(a.p1.x, 1.0f); // x offset
    EXPECT_FLOAT_EQ(a.p1.y, 2.0f); // y offset
    EXPECT_FLOAT_EQ(a.p2.x, 11.0f);
    EXPECT_FLOAT_EQ(a.uv1.x, 0.0f);
    EXPECT_FLOAT_EQ(a.uv2.x, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(a.uv2.y, 12.0f / 32.0f);
    // The texture range shrinks along with the quad: 2 of B's 6 pixels remain, so u ends at 12/64
    // instead of 16/64. Without this the glyph would be squeezed.
    const auto& b = glyphs.GetCalls()[1];
    EXPECT_FLOAT_EQ(b.p1.x, 11.0f);
    EXPECT_FLOAT_EQ(b.p2.x, 13.0f);
    EXPECT_FLOAT_EQ(b.uv1.x, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(b.uv2.x, 12.0f / 64.0f);
}

TEST(Render2D, QuadVerticesCoverTheRectangleInTwoTriangles) {
    Overlay2DVertex_t v[6];
    IVRender2DInterface::CreateQuadVertices(1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f, VColorRef(9, 8, 7, 6), v);
    // Each row is x, y, u, v. The triangles share the diagonal from (3, 4) to (1, 2) and wind the
    // same way.
    const float expected[6][4] = {{3, 2, 0.3f, 0.2f}, {3, 4, 0.3f, 0.4f}, {1, 2, 0.1f, 0.2f},
                                  {3, 4, 0.3f, 0.4f}, {1, 4, 0.1f, 0.4f}, {1, 2, 0.1f, 0.2f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].screenPos[0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].screenPos[1], expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].texCoord[0], expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].texCoord[1], expected[i][3]) << i;
        EXPECT_EQ(v[i].color, VColorRef(9, 8, 7, 6)) << i;
    }
}

TEST(Render2D, SolidQuadsAndScissorAreRecordedAndDefaultToTheDrawingCalls) {
    VRecording2DInterface recorder;
    // The scissor is kept twice: as an entry in the call list, in order with the drawing, and as
    // the current rectangle.
    recorder.SetScissorRect(1, 2, 3, 4);
    recorder.DrawSolidQuad(VRender2DPoint{5, 6}, VRender2DPoint{7, 8}, VColorRef(1, 1, 1, 1),
                           VSimpleRenderState_t(2, 4));
    ASSERT_EQ(recorder.GetCalls().size(), 2u);
    EXPECT_EQ(recorder.GetCalls()[0].kind, VRecording2DInterface::kScissor);
    EXPECT_FLOAT_EQ(recorder.GetScissorRect().right, 3.0f);
    EXPECT_EQ(recorder.GetCalls()[1].kind, VRecording2DInterface::kSolidQuad);
    EXPECT_EQ(recorder.GetCalls()[1].state.m_iFlags, 4u);

    // A backend without its own solid quads draws an untextured textured quad.
    class Plain : public VRecording2DInterface {
    public:
        // Going straight to the base version shows its fallback, which reaches the recorder as a
        // textured quad with a null texture.
        void DrawSolidQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VColorRef colour,
                           const VSimpleRenderState_t& state) override {
            IVRender2DInterface::DrawSolidQuad(p1, p2, colour, state);
        }
    } plain;
    plain.DrawSolidQuad(VRender2DPoint{5, 6}, VRender2DPoint{7, 8}, VColorRef(1, 1, 1, 1),
                        VSimpleRenderState_t());
    ASSERT_EQ(plain.GetCalls().size(), 1u);
    EXPECT_EQ(plain.GetCalls()[0].kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(plain.GetCalls()[0].texture, nullptr);
}

// The profiling report: a dark backing behind the lines, then one text per report line
// below the other in the font's line height, cut where the height ends.
TEST_F(FontTest, TheProfilingReportIsDrawnLineByLineAsFarAsTheHeightAllows) {
    VisFontPtr font = Vision::Fonts.LoadFont("fonts/test.fnt");
    ASSERT_NE(font.GetPtr(), nullptr);
    // The profiling elements are static and outlive a test, so they are removed here and again at
    // the end to keep the report at three lines.
    VisProfiling_cl::RemoveAllElements();
    VisProfiling_cl::AddElement(500, "AAA", 1, -1);
    VisProfiling_cl::AddElement(501, "BB", 1, 500);
    VisProfiling_cl::AddElement(502, "A", 1, -1);
    const std::string report = VisProfiling_cl::GetReportText();
    std::vector<std::string> lines;
    // Only text that ends in a line break is taken; anything after the last break would be
    // dropped.
    for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(report.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u) << report;

    // The middle height holds both margins and two 16-high lines with 1 to spare, so a third line
    // does not fit. At height 10 not even one does.
    struct Case {
        float height;
        int lines;
    } cases[] = {{400.0f, 3}, {2 * VisProfiling_cl::kMargin + 2 * 16.0f + 1.0f, 2}, {10.0f, 0}};
    for (const Case& c : cases) {
        // A fresh recorder for each case keeps earlier calls out of the counts.
        VRecording2DInterface r2d;
        EXPECT_EQ(VisProfiling_cl::RenderProfilingInfo(r2d, *font, c.height), c.lines) << c.height;
        const auto& calls = r2d.GetCalls();
        // With no line to show, the backing is left out too, so there is no first call to inspect.
        if (c.lines == 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), size_t(c.lines) + 1) << c.height;
        EXPECT_EQ(calls[0].kind, VRecording2DInterface::kSolidQuad);
        EXPECT_LT(calls[0].colour.a, 255) << "the picture shows through the backing";
        // The backing is 8 higher than its lines: 56 for three lines, 40 for two.
        EXPECT_FLOAT_EQ(calls[0].p2.y - calls[0].p1.y, 16.0f * float(c.lines) + 8.0f);
        for (int i = 0; i < c.lines; ++i) {
            const auto& text = calls[size_t(i) + 1];
            EXPECT_EQ(text.kind, VRecording2DInterface::kText);
            EXPECT_EQ(text.text, lines[size_t(i)]);
            EXPECT_FLOAT_EQ(text.p1.x, VisProfiling_cl::kMargin);
            EXPECT_FLOAT_EQ(text.p1.y, VisProfiling_cl::kMargin + 16.0f * float(i));
            EXPECT_GT(calls[0].p2.x, text.p1.x) << "the backing covers the text";
        }
    }
    VisProfiling_cl::RemoveAllElements();
}
