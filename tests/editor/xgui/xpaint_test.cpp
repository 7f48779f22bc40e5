/*
 * Checks the drawing layers by what they send to a recording 2D interface: the painter's lines,
 * quads, gradients and clips, then the skin, the fonts and the bitmaps built on it. Drawing
 * reaches the recorder between the painter's BeginFrame and EndFrame, so tests open a frame
 * directly or build the toolkit first. Most then clear the recorder, draw and compare kind,
 * corners and colour of every call. Colours are written as 0xAARRGGBB, but painter and font pass
 * them on in different byte orders, which the expected values have to respect.
 */
#include "xgui_fixture.h"

#include "ui/core/UIScreen.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace xguitest;
using Call = VRecording2DInterface::Call;

namespace {

// The first byte is red and the last is alpha in the resulting colour, whatever the order in the
// 32-bit value it was taken from.
VColorRef Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return VColorRef::FromBytes(b0, b1, b2, b3);
}

// Two corners, not a corner and a size as in XRect.
struct Quad {
    float x1, y1, x2, y2;
};

// The corners are compared in the order they were sent, not sorted: a line drawn from right to
// left or upwards gives a quad whose second corner is the smaller one. The colour is left to the
// caller.
void ExpectQuad(const Call& call, Quad q) {
    EXPECT_EQ(call.kind, VRecording2DInterface::kSolidQuad);
    EXPECT_FLOAT_EQ(call.p1.x, q.x1);
    EXPECT_FLOAT_EQ(call.p1.y, q.y1);
    EXPECT_FLOAT_EQ(call.p2.x, q.x2);
    EXPECT_FLOAT_EQ(call.p2.y, q.y2);
}

// The vertex of a six-vertex call at a corner, or null.
const Overlay2DVertex_t* VertexAt(const Call& call, float x, float y) {
    // The recorder keeps a limited number of vertices while vertexCount tells how many were sent,
    // so both bound the loop. Exact comparison works because the tests use small whole numbers
    // that pass through unchanged.
    for (int i = 0; i < call.vertexCount && i < VRecording2DInterface::kMaxKeptVertices; ++i)
        if (call.vertices[i].screenPos[0] == x && call.vertices[i].screenPos[1] == y)
            return &call.vertices[i];
    return nullptr;
}

} // namespace

// A single '>' is dropped and marks the character after it; a pair gives one literal '>'. The
// index counts in the shown text: in ">>>x" the pair becomes ">" at 0 and the third marks the x at
// 1. A marker at the very end marks nothing, so the answer is -1.
TEST(XAccessText, MarkersAreDroppedAndTheLastNamesTheKey) {
    struct Case {
        const char* marked;
        const char* shown;
        int access;
    } cases[] = {
        {">Game", "Game", 0}, {"Show >Console", "Show Console", 5},
        {"a>>b", "a>b", -1},  {"plain", "plain", -1},
        {">a>b", "ab", 1},    {"end>", "end", -1},
        {">>>x", ">x", 1},    {"", "", -1},
    };
    for (const Case& c : cases) {
        // Neither an index nor the -1 for "no key", so a call that leaves it unset is noticed.
        int access = -2;
        EXPECT_STREQ(XShownText(BLString(c.marked), &access).GetText(), c.shown) << c.marked;
        EXPECT_EQ(access, c.access) << c.marked;
    }
}

// The amount is cut down to what the tightest channel allows, then applied to all three alike. The
// distance between the channels, and with it the hue, stays; clamping each channel by itself would
// change it.
TEST(XColour, ShadeAndBrightenKeepTheDifferencesBetweenChannels) {
    struct Row {
        bool shade;
        uint32_t in;
        int amount;
        uint32_t out;
    };
    // In the first row red can give up only 16 of the 32, so each channel loses 16. In the second
    // red can gain only 15, so each gains 15. A channel already at 0 stops shading altogether.
    const Row rows[] = {
        {true, 0xFF102030u, 32, 0xFF001020u},  // red would be -16: 16 back on all three
        {false, 0xFFF0E0D0u, 32, 0xFFFFEFDFu}, // red would be 272: 17 off all three
        {true, 0x800A141Eu, 50, 0x80000A14u},  // every channel short; alpha kept
        {true, 0x7F405060u, 0, 0x7F405060u},   {false, 0x12000000u, 10, 0x120A0A0Au},
        {true, 0xFF0000FFu, 191, 0xFF0000FFu}, // the deepest channel decides
        {true, 0xFF405060u, 191, 0xFF001020u}, {false, 0x01020304u, 8, 0x010A0B0Cu},
    };
    for (const Row& r : rows) {
        const uint32_t got = r.shade ? ShadeColor(r.in, r.amount) : BrightenColor(r.in, r.amount);
        EXPECT_EQ(got, r.out) << std::hex << r.in << (r.shade ? " shaded by " : " brightened by ") << std::dec
                              << r.amount;
    }
}

// The same value gives two different results: the painter's first byte is the lowest one, the
// font's is the one below alpha. Mixing them up swaps red and blue.
TEST(XColour, PainterAndFontHandColoursOverInTheirOwnByteOrders) {
    EXPECT_EQ(XPainterColour(0x11223344u), Bytes(0x44, 0x33, 0x22, 0x11));
    EXPECT_EQ(XFontColour(0x11223344u), Bytes(0x22, 0x33, 0x44, 0x11));
}

TEST_F(XguiTest, SkinAlphaScalesTheColoursAlphaOnlyBelowFull) {
    MakeToolkit();
    struct Row {
        int global;
        uint32_t in, out;
    };
    // The product is divided by 256 and cut off: 0x80 × 128 / 256 = 0x40, 255 × 254 / 256 = 253,
    // and 1 × 128 / 256 = 0. Full alpha skips this, since 255 × 255 / 256 would already lose one.
    const Row rows[] = {
        {255, 0x80FFFFFFu, 0x80FFFFFFu}, {128, 0x80FFFFFFu, 0x40FFFFFFu}, {254, 0xFF123456u, 0xFD123456u},
        {0, 0xFF123456u, 0x00123456u},   {128, 0x01ABCDEFu, 0x00ABCDEFu},
    };
    for (const Row& r : rows) {
        g_pXSkin->SetAlpha(r.global);
        EXPECT_EQ(g_pXSkin->ApplyAlpha(r.in), r.out) << r.global << " on " << std::hex << r.in;
    }
}

TEST_F(XguiTest, BeginFrameSetsBlendingAndClipsToTheScreen) {
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    // The state set here goes with the calls that follow in the frame; the line and gradient tests
    // find the same transparency in their own calls.
    EXPECT_EQ(painter->GetRenderState().m_iTransparency, 2);
    EXPECT_EQ(painter->GetRenderState().m_iFlags, 0x185u);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, VRecording2DInterface::kScissor);
    EXPECT_FLOAT_EQ(Calls()[0].p1.x, 0.0f);
    EXPECT_FLOAT_EQ(Calls()[0].p1.y, 0.0f);
    EXPECT_FLOAT_EQ(Calls()[0].p2.x, 800.0f);
    EXPECT_FLOAT_EQ(Calls()[0].p2.y, 600.0f);
    // Outside a frame nothing reaches any interface.
    painter->EndFrame();
    r2d.Clear();
    // The painter no longer has an interface after EndFrame. Late drawing is dropped, both for
    // plain fills and for lines made of many quads.
    painter->FillRect(0, 0, 10, 10, 0xFFFFFFFFu);
    painter->DrawLine(0, 0, 5, 3, 0xFFFFFFFFu);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(XguiTest, LinesAreOneQuadWhenStraightAndOnePerPixelOtherwise) {
    struct Row {
        const char* name;
        float x1, y1, x2, y2;
        std::vector<Quad> quads;
    };
    // A straight line leaves out its end: 5 to 20 is one quad of 15 pixels. A sloped one includes
    // both ends, stepping along its longer axis and rounding the other: from (0, 0) to (3, 1) the
    // heights 0, 0.33, 0.67 and 1 give rows 0, 0, 1, 1. A point counts as horizontal and becomes a
    // quad of no width.
    const std::vector<Row> rows = {
        {"horizontal", 5, 7, 20, 7, {{5, 7, 20, 8}}},
        {"vertical", 5, 7, 5, 30, {{5, 7, 6, 30}}},
        {"shallow", 0, 0, 3, 1, {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 1, 3, 2}, {3, 1, 4, 2}}},
        {"steep", 0, 0, 1, 3, {{0, 0, 1, 1}, {0, 1, 1, 2}, {1, 2, 2, 3}, {1, 3, 2, 4}}},
        {"reversed", 3, 1, 0, 0, {{3, 1, 4, 2}, {2, 1, 3, 2}, {1, 0, 2, 1}, {0, 0, 1, 1}}},
        {"one pixel", 0.2f, 0.1f, 0.7f, 0.9f, {{0, 0, 1, 1}}},
        {"a point", 4, 4, 4, 4, {{4, 4, 4, 5}}},
        {"diagonal",
         10,
         10,
         13,
         13,
         {{10, 10, 11, 11}, {11, 11, 12, 12}, {12, 12, 13, 13}, {13, 13, 14, 14}}},
    };
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r2d.Clear();
        painter->DrawLine(row.x1, row.y1, row.x2, row.y2, 0x11223344u);
        ASSERT_EQ(Calls().size(), row.quads.size());
        for (size_t i = 0; i < row.quads.size(); ++i) {
            ExpectQuad(Calls()[i], row.quads[i]);
            EXPECT_EQ(Calls()[i].colour, Bytes(0x44, 0x33, 0x22, 0x11));
            EXPECT_EQ(Calls()[i].state.m_iTransparency, 2);
        }
    }
}

// A sloped line takes one step a pixel, so an end far outside or not a number must be limited
// before the loop starts, not skipped inside it.
TEST_F(XguiTest, DamagedLineEndsNeitherHangNorDrawOffScreen) {
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    r2d.Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Stepping this line as given would take three billion steps. Cut to the screen it leaves
    // columns 0 to 799.
    painter->DrawLine(0, 0, 3e9f, 5, 0xFFFFFFFFu);
    painter->DrawLine(nan, 0, 10, 10, 0xFFFFFFFFu);
    painter->DrawLine(-50, -50, -10, -20, 0xFFFFFFFFu);
    // The long one keeps only what the 800-pixel screen shows; the NaN one runs from 0.
    size_t onScreen = 0;
    for (const Call& c : Calls()) {
        EXPECT_GE(c.p1.x, 0.0f);
        EXPECT_LT(c.p1.x, 800.0f);
        ++onScreen;
    }
    // 800 quads come from the long line and 11 from the one whose NaN start is taken as 0, pixels
    // 0 to 10 with both ends. The line left of and above the screen adds none.
    EXPECT_EQ(onScreen, 800u + 11u);
}

TEST_F(XguiTest, RectangleOutlineIsFourLinesEndingOnePixelRightOfItsStart) {
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    r2d.Clear();
    painter->DrawRect(10, 20, 30, 40, 0xFF000000u);
    ASSERT_EQ(Calls().size(), 4u);
    // The order is left, bottom, right, top, each starting where the last one ended. The right
    // side therefore runs upwards and the top runs leftwards, which is why their corners come
    // reversed.
    ExpectQuad(Calls()[0], {10, 20, 11, 40});
    ExpectQuad(Calls()[1], {10, 40, 30, 41});
    ExpectQuad(Calls()[2], {30, 40, 31, 20});
    // The top starts at 31, not 30: a straight line spans the pixels between its two ends, so this
    // is what brings the pixel above the right side into it.
    ExpectQuad(Calls()[3], {31, 20, 10, 21});
}

TEST_F(XguiTest, FilledAndTexturedQuads) {
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    VTextureObjectPtr texture = Vision::TextureManager.CreateEmpty2DTextureObject("xgui-test-quad", 4, 4);
    r2d.Clear();
    painter->FillRect(1, 2, 3, 4, 0xA0B0C0D0u);
    painter->DrawQuad(5, 6, 7, 8, 0.25f, 0.5f, 0.75f, 1.0f, 0x10203040u, texture);
    // A missing texture does not drop the quad: it is filled with opaque magenta, ignoring both
    // the given tint and its alpha, so the gap shows on the screen.
    painter->DrawQuad(5, 6, 7, 8, 0.25f, 0.5f, 0.75f, 1.0f, 0x10203040u, nullptr);
    ASSERT_EQ(Calls().size(), 3u);
    ExpectQuad(Calls()[0], {1, 2, 3, 4});
    EXPECT_EQ(Calls()[0].colour, Bytes(0xD0, 0xC0, 0xB0, 0xA0));
    const Call& textured = Calls()[1];
    EXPECT_EQ(textured.kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(textured.texture, texture.GetPtr());
    EXPECT_FLOAT_EQ(textured.uv1.x, 0.25f);
    EXPECT_FLOAT_EQ(textured.uv1.y, 0.5f);
    EXPECT_FLOAT_EQ(textured.uv2.x, 0.75f);
    EXPECT_FLOAT_EQ(textured.uv2.y, 1.0f);
    EXPECT_EQ(textured.colour, Bytes(0x40, 0x30, 0x20, 0x10));
    ExpectQuad(Calls()[2], {5, 6, 7, 8});
    EXPECT_EQ(Calls()[2].colour, Bytes(0xFF, 0x00, 0xFF, 0xFF)); // opaque magenta
}

TEST_F(XguiTest, GradientPutsEachColourOnItsCorner) {
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    r2d.Clear();
    // The colours go clockwise from the top left. Each differs in the lowest byte, which the
    // painter hands over as red, so the red channel names the corner.
    painter->FillGradient(0, 0, 10, 20, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u);
    ASSERT_EQ(Calls().size(), 1u);
    const Call& call = Calls()[0];
    EXPECT_EQ(call.kind, VRecording2DInterface::kVertices);
    EXPECT_EQ(call.vertexCount, 6);
    EXPECT_EQ(call.texture, nullptr);
    EXPECT_EQ(call.state.m_iTransparency, 2);
    // In vertex order c2, c3, c1, c3, c4, c1.
    const uint8_t order[6] = {2, 3, 1, 3, 4, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(call.vertices[i].color, Bytes(order[i], 0, 0, 0xFF)) << i;
    struct Corner {
        float x, y;
        uint8_t colour;
    };
    for (Corner c : {Corner{0, 0, 1}, Corner{10, 0, 2}, Corner{10, 20, 3}, Corner{0, 20, 4}}) {
        const Overlay2DVertex_t* v = VertexAt(call, c.x, c.y);
        ASSERT_NE(v, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(v->color.r, c.colour) << c.x << "," << c.y;
    }
}

// Each entry replaces the clip as a whole and is not cut to the one below it, so an inner clip may
// reach outside the outer one. Popping sets the entry underneath again.
TEST_F(XguiTest, ClipStackSetsThePaintersClipAndKeepsItsBase) {
    MakeToolkit(false);
    // Points at the painter's own four values, so it shows the current clip after each push and
    // pop without being fetched again.
    const float* clip = XPainter::GetInstance()->GetClipRect();
    // Looks at both ends of the path: the values the painter holds and the scissor last sent to
    // the interface. One without the other would leave drawing cut to an old rectangle.
    auto expectClip = [&](float l, float t, float r, float b) {
        EXPECT_FLOAT_EQ(clip[0], l);
        EXPECT_FLOAT_EQ(clip[1], t);
        EXPECT_FLOAT_EQ(clip[2], r);
        EXPECT_FLOAT_EQ(clip[3], b);
        ASSERT_FALSE(Calls().empty());
        const Call& s = Calls().back();
        EXPECT_EQ(s.kind, VRecording2DInterface::kScissor);
        EXPECT_FLOAT_EQ(s.p1.x, l);
        EXPECT_FLOAT_EQ(s.p2.y, b);
    };
    g_pXGraphics->PushClip(XRect{10, 20, 100, 50});
    // The far edges are start plus size plus 1: 10 + 100 + 1 = 111 and 20 + 50 + 1 = 71.
    expectClip(10, 20, 111, 71);
    g_pXGraphics->PushClip(XRect{10.7f, 20.2f, 100, 50});
    // Fractions are cut off, not rounded: 10.7 becomes 10, and 10.7 + 100 + 1 = 111.7 becomes 111.
    expectClip(10, 20, 111, 71);
    g_pXGraphics->PushClip(XRect{1, 2, 3, 4});
    expectClip(1, 2, 5, 7);
    g_pXGraphics->PopClip(); // back to the truncated second entry
    expectClip(10, 20, 111, 71);
    g_pXGraphics->PopClip();
    g_pXGraphics->PopClip();
    // The base entry is the screen less one pixel, 799 by 599, unlike the 800 by 600 that
    // BeginFrame sets.
    expectClip(0, 0, 799, 599);
    EXPECT_EQ(g_pXGraphics->GetClipDepth(), 1);
    // The base entry has to stay, or there would be no clip left to set after the pop.
    g_pXGraphics->PopClip(); // an unpaired pop keeps the base entry
    EXPECT_EQ(g_pXGraphics->GetClipDepth(), 1);
    expectClip(0, 0, 799, 599);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    g_pXGraphics->PushClip(XRect{nan, 5, 10, 10});
    // One damaged value empties the whole clip, including the sides that were valid, so nothing is
    // drawn through a half-defined rectangle.
    expectClip(0, 0, 0, 0);
    g_pXGraphics->PopClip();
}

TEST_F(XguiTest, ScreenSizeIsReadAtEachUse) {
    MakeToolkit(false);
    EXPECT_FLOAT_EQ(g_pXGraphics->GetScreenWidth(), 800.0f);
    // The size comes from the two screen variables, changed here after the toolkit was built. A
    // copy kept from that time would still say 800 by 600.
    xres.SetInt(1280);
    yres.SetInt(1024);
    EXPECT_FLOAT_EQ(g_pXGraphics->GetScreenWidth(), 1280.0f);
    EXPECT_FLOAT_EQ(g_pXGraphics->GetScreenHeight(), 1024.0f);
    XPainter::GetInstance()->ResetClipRect();
    EXPECT_FLOAT_EQ(XPainter::GetInstance()->GetClipRect()[2], 1280.0f);
    EXPECT_FLOAT_EQ(XPainter::GetInstance()->GetClipRect()[3], 1024.0f);
}

TEST_F(XguiTest, BevelEdgesTakeTheirStartColours) {
    MakeToolkit(false);
    // The mean is taken for each channel, alpha too: (0xF0 + 0x10) / 2 = 0x80, and (0xFF + 0x80) /
    // 2 = 0xBF.
    const uint32_t light = 0xFFF0E0D0u, dark = 0x80102030u, mean = 0xBF808080u;
    struct Row {
        int style;
        uint32_t top, left, right, bottom;
    };
    // The style decides which sides are dark. Style 5 gives the bottom colour 0, fully
    // transparent, yet the edge is still sent, so every style makes four calls.
    const Row rows[] = {
        {0, light, light, light, dark},
        {1, light, light, dark, light},
        {2, light, light, mean, mean},
        {5, light, light, dark, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        r2d.Clear();
        g_pXSkin->DrawBevel(XRect{0, 0, 10, 10}, light, dark, row.style);
        ASSERT_EQ(Calls().size(), 4u);
        ExpectQuad(Calls()[0], {0, 0, 11, 1}); // top from (0, 0) to (11, 0)
        ExpectQuad(Calls()[1], {0, 0, 1, 10});
        ExpectQuad(Calls()[2], {10, 0, 11, 10});
        ExpectQuad(Calls()[3], {0, 10, 11, 11});
        const uint32_t starts[4] = {row.top, row.left, row.right, row.bottom};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Calls()[size_t(i)].colour, XPainterColour(starts[i])) << i;
    }
}

TEST_F(XguiTest, SkinGradientDirectionsAndAlpha) {
    MakeToolkit(false);
    const uint32_t first = 0xFF204060u, second = 0xFF6080A0u, mean = 0xFF406080u;
    struct Row {
        int direction;
        uint32_t topLeft, topRight, bottomRight, bottomLeft;
    };
    // Direction 0 runs from top to bottom, 1 from left to right, and 2 from the top left corner to
    // the bottom right with the mean on the other two. Direction 3 leaves the lower corners at 0,
    // so it fades out downwards.
    const Row rows[] = {
        {0, first, first, second, second},
        {1, first, second, second, first},
        {2, first, mean, second, mean},
        {3, first, second, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.direction);
        r2d.Clear();
        g_pXSkin->FillGradient(XRect{0, 0, 10, 20}, first, second, row.direction);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(VertexAt(Calls()[0], 0, 0)->color, XPainterColour(row.topLeft));
        EXPECT_EQ(VertexAt(Calls()[0], 10, 0)->color, XPainterColour(row.topRight));
        EXPECT_EQ(VertexAt(Calls()[0], 10, 20)->color, XPainterColour(row.bottomRight));
        EXPECT_EQ(VertexAt(Calls()[0], 0, 20)->color, XPainterColour(row.bottomLeft));
    }
    // Half of the global alpha halves the fill's own: 0x80 × 128 / 256 = 0x40.
    g_pXSkin->SetAlpha(128);
    r2d.Clear();
    g_pXSkin->FillRect(XRect{1, 1, 2, 2}, 0x80FFFFFFu);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].colour.a, 0x40);
}

TEST_F(XguiTest, SkinBitmapsDrawInTheirOwnSizeAndTint) {
    MakeToolkit(false);
    struct Row {
        const char* name;
        std::function<void()> draw;
        int bitmap;
    };
    const uint32_t tint = 0xFF112233u;
    // The drawing is stored as functions so that each runs after the recorder is cleared. The
    // marks '.', '+' and ' ' choose among three box images and, unlike a letter, print no text.
    const std::vector<Row> rows = {
        {"check on", [&] { g_pXSkin->DrawCheck(5, 6, true, tint); }, XSkin::kCheckOn},
        {"check off", [&] { g_pXSkin->DrawCheck(5, 6, false, tint); }, XSkin::kCheckOff},
        {"radio on", [&] { g_pXSkin->DrawRadio(5, 6, true, tint); }, XSkin::kRadioOn},
        {"radio off", [&] { g_pXSkin->DrawRadio(5, 6, false, tint); }, XSkin::kRadioOff},
        {"left", [&] { g_pXSkin->DrawArrowLeft(5, 6, tint); }, XSkin::kArrowLeft},
        {"right", [&] { g_pXSkin->DrawArrowRight(5, 6, tint); }, XSkin::kArrowRight},
        {"up", [&] { g_pXSkin->DrawArrowUp(5, 6, tint); }, XSkin::kArrowUp},
        {"down", [&] { g_pXSkin->DrawArrowDown(5, 6, tint); }, XSkin::kArrowDown},
        {"tree open", [&] { g_pXSkin->DrawTreeOpen(5, 6, tint); }, XSkin::kTreeOpen},
        {"tree closed", [&] { g_pXSkin->DrawTreeClosed(5, 6, tint); }, XSkin::kTreeClosed},
        {"state '.'", [&] { g_pXSkin->DrawStateMark(5, 6, tint, '.'); }, XSkin::kCheckOn2},
        {"state '+'", [&] { g_pXSkin->DrawStateMark(5, 6, tint, '+'); }, XSkin::kCheckOn},
        {"state ' '", [&] { g_pXSkin->DrawStateMark(5, 6, tint, ' '); }, XSkin::kCheckOff},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r2d.Clear();
        row.draw();
        ASSERT_EQ(Calls().size(), 1u);
        const Call& c = Calls()[0];
        EXPECT_EQ(c.kind, VRecording2DInterface::kQuad);
        EXPECT_EQ(c.texture, g_pXSkin->GetBitmap(row.bitmap).GetTexture());
        // The texture check alone would pass if two images were loaded into each other's places.
        // The texel ties the place to its file; the shift drops the alpha, which is the lowest
        // byte of a texel.
        EXPECT_EQ(c.texture->GetTexel(0, 0) >> 8, BitmapColour(row.bitmap) & 0x00FFFFFFu);
        EXPECT_FLOAT_EQ(c.p1.x, 5);
        EXPECT_FLOAT_EQ(c.p1.y, 6);
        EXPECT_FLOAT_EQ(c.p2.x, 5.0f + float(kBitmapSizes[row.bitmap][0]));
        EXPECT_FLOAT_EQ(c.p2.y, 6.0f + float(kBitmapSizes[row.bitmap][1]));
        EXPECT_EQ(c.colour, XPainterColour(tint));
    }
}

TEST_F(XguiTest, StateMarkLetterIsPrintedTwiceInTheDesktopsThirdFont) {
    MakeToolkit();
    XFont* font = g_pXDesktop->GetFont(2);
    font->SetColor(0x12345678u);
    g_pXSkin->DrawStateMark(10, 20, 0xFF405060u, 'a');
    // The empty box comes first, then the letter twice, the brighter copy one pixel right of and
    // below the darker one that covers it.
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].texture, g_pXSkin->GetBitmap(XSkin::kCheckOff).GetTexture());
    const Call& shadow = Calls()[1];
    const Call& front = Calls()[2];
    EXPECT_EQ(shadow.kind, VRecording2DInterface::kText);
    EXPECT_EQ(shadow.text, "a");
    EXPECT_EQ(shadow.font, font->GetEngineFont());
    EXPECT_FLOAT_EQ(shadow.p1.x, 15);
    EXPECT_FLOAT_EQ(shadow.p1.y, 22);
    EXPECT_EQ(shadow.colour, XFontColour(0xFC485868u)); // brightened by 8, two alpha bits cleared
    EXPECT_FLOAT_EQ(front.p1.x, 14);
    EXPECT_FLOAT_EQ(front.p1.y, 21);
    // Shading by 191 is limited by red, the lowest channel with 0x40: 0x40 goes from all three,
    // which leaves 0x001020.
    EXPECT_EQ(front.colour, XFontColour(0xFF001020u)); // shaded by 191
    // The font belongs to the desktop and is shared, so the colour set before must be back after
    // the two prints.
    EXPECT_EQ(font->GetColor(), 0x12345678u);
    // Not a letter or digit: the empty box alone.
    r2d.Clear();
    g_pXSkin->DrawStateMark(10, 20, 0xFF405060u, char(0xE4));
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(XguiTest, StateMarkWithoutDesktopDrawsOnlyTheBox) {
    MakeToolkit(false);
    // The letter's font comes from the desktop, which this toolkit was built without. The digit is
    // left out rather than looked up through a null desktop.
    g_pXSkin->DrawStateMark(10, 20, 0xFF405060u, '7');
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, VRecording2DInterface::kQuad);
}

TEST_F(XguiTest, DecorationAndTriangleDrawNothing) {
    MakeToolkit(false);
    g_pXSkin->DrawDecoration(XRect{0, 0, 50, 50}, 6);
    g_pXSkin->FillTriangle(0, 0, 10, 0, 0, 10, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_TRUE(Calls().empty());
    // The call is counted although nothing is drawn, so it can be told that it arrived.
    EXPECT_EQ(g_pXSkin->GetDecorationCalls(), 1);
}

TEST_F(XguiTest, SkinWithAMissingBitmapIsStillBuilt) {
    // Removed before the toolkit is built, because the skin loads its images while it is
    // constructed.
    files.Remove("xgui/bitmaps/radio_on.tga");
    testsupport::ConsoleMark mark;
    MakeToolkit(false);
    EXPECT_EQ(mark.Since(), std::vector<std::string>{"?Texture error"});
    EXPECT_FLOAT_EQ(g_pXSkin->GetBitmap(XSkin::kRadioOn).GetWidth(), 0.0f);
    EXPECT_EQ(g_pXSkin->GetBitmap(XSkin::kRadioOn).GetTexture(), nullptr);
    g_pXSkin->DrawRadio(0, 0, true, 0xFFFFFFFFu);
    EXPECT_TRUE(Calls().empty());
    g_pXSkin->DrawRadio(0, 0, false, 0xFFFFFFFFu);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(XguiTest, FontMeasuresWithTheEngineFont) {
    XFont font;
    ASSERT_NE(font.GetEngineFont(), nullptr);
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 14.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc"), 21.0f);
    EXPECT_FLOAT_EQ(font.GetTextHeight("abc"), 14.0f);
    // The width of several lines is that of the widest, "ab" with 14, and the height adds up to 2
    // × 14. Empty text has no height at all, not that of one line.
    EXPECT_FLOAT_EQ(font.GetTextWidth("ab\nc"), 14.0f);
    EXPECT_FLOAT_EQ(font.GetTextHeight("ab\nc"), 28.0f);
    EXPECT_FLOAT_EQ(font.GetPrefixWidth("hello", 2), 14.0f);
    // A count beyond the end is cut to the text: 5 glyphs, 35, and not 99.
    EXPECT_FLOAT_EQ(font.GetPrefixWidth("hello", 99), 35.0f);
    EXPECT_FLOAT_EQ(font.GetPrefixWidth("hello", 0), 0.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('x'), 7.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(font.GetTextHeight(""), 0.0f);
    // A byte the font lacks is measured by its stand-in glyph.
    EXPECT_FLOAT_EQ(font.GetTextWidth(BLString("\xE4")), 7.0f);
}

TEST_F(XguiTest, FontWithoutItsFileMeasuresAndDrawsNothing) {
    files.Remove(XFont::kFileName);
    XFont font;
    // The frame is open so that the missing calls below are due to the font; outside a frame the
    // painter would have drawn nothing anyway.
    XPainter::GetInstance()->BeginFrame(&r2d);
    r2d.Clear();
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 0.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc"), 0.0f);
    EXPECT_FLOAT_EQ(font.GetTextHeight("abc"), 0.0f);
    font.DrawText(1, 2, "abc");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(XguiTest, FontDrawsInItsColourAtScaleOneWithoutClip) {
    XFont font;
    font.SetColor(0x11223344u);
    XPainter::GetInstance()->BeginFrame(&r2d);
    r2d.Clear();
    font.DrawText(3, 4, "Hi");
    ASSERT_EQ(Calls().size(), 1u);
    const Call& c = Calls()[0];
    EXPECT_EQ(c.kind, VRecording2DInterface::kText);
    EXPECT_EQ(c.text, "Hi");
    EXPECT_FLOAT_EQ(c.p1.x, 3);
    EXPECT_FLOAT_EQ(c.p1.y, 4);
    EXPECT_EQ(c.colour, Bytes(0x22, 0x33, 0x44, 0x11));
    EXPECT_FLOAT_EQ(c.scale, 1.0f);
    EXPECT_FALSE(c.clipped);
    EXPECT_FLOAT_EQ(c.depth, -1.0f);
    // Text goes out with the font's own default state and not with the blending the painter sets
    // up for its quads.
    EXPECT_EQ(c.state.m_iTransparency, VisFont_cl::DEFAULT_STATE.m_iTransparency);
    EXPECT_EQ(c.state.m_iFlags, VisFont_cl::DEFAULT_STATE.m_iFlags);
}

// The desktop drawn smaller or larger than its window: the text is drawn one texel to one
// window pixel from a whole window pixel (a font squeezed to 0.9375 lost a texel row a
// glyph: "+" without its bar, ":" read as ";") and measured at that size.
TEST_F(XguiTest, FontDrawsTexelsOnWholeWindowPixelsAtEveryWindowScale) {
    struct Case {
        float windowScale, x, y;
    };
    // The window scale is global. The destructor puts it back even when a failed ASSERT leaves the
    // test early, so later tests measure at 1 again.
    struct ScaleBack {
        ~ScaleBack() { ui::SetWindowScale(1.0f); }
    } scaleBack;
    for (const Case& k : {Case{0.9375f, 3.3f, 50.5f}, Case{1.25f, 10.1f, 7.7f}, Case{1.0f, 3.0f, 4.0f}}) {
        SCOPED_TRACE(k.windowScale);
        ui::SetWindowScale(k.windowScale);
        XFont font;
        XPainter::GetInstance()->BeginFrame(&r2d);
        r2d.Clear();
        font.DrawText(k.x, k.y, "Ctrl+L");
        ASSERT_EQ(Calls().size(), 1u);
        const Call& c = Calls()[0];
        // A texel spans one window pixel, and the pen starts on one.
        EXPECT_FLOAT_EQ(c.scale * k.windowScale, 1.0f);
        // At scale 0.9375, x 3.3 is 3.09 window pixels. The pen moves to pixel 3, which is 3.2 in
        // desktop units.
        const float wx = c.p1.x * k.windowScale, wy = c.p1.y * k.windowScale;
        EXPECT_NEAR(wx, std::round(wx), 1e-3f);
        EXPECT_NEAR(wy, std::round(wy), 1e-3f);
        // Snapping may shift the text by at most half a window pixel, which is 0.4 desktop units
        // at scale 1.25.
        EXPECT_NEAR(c.p1.x, k.x, 0.5f / k.windowScale);
        EXPECT_NEAR(c.p1.y, k.y, 0.5f / k.windowScale);
        // The layout measures what is drawn: 14 rows and 7 columns a letter in window pixels.
        EXPECT_FLOAT_EQ(font.GetLineHeight() * k.windowScale, 14.0f);
        EXPECT_FLOAT_EQ(font.GetTextWidth("abc") * k.windowScale, 21.0f);
        EXPECT_FLOAT_EQ(font.GetTextHeight("ab\nc") * k.windowScale, 28.0f);
    }
}

TEST_F(XguiTest, BitmapLoadsDrawsScaledAndStretched) {
    XBitmap bitmap;
    ASSERT_TRUE(bitmap.Load("xgui/bitmaps/arrow_le.tga"));
    EXPECT_FLOAT_EQ(bitmap.GetWidth(), 8.0f);
    EXPECT_FLOAT_EQ(bitmap.GetHeight(), 14.0f);
    bitmap.SetColor(0xFF00FF00u);
    XPainter::GetInstance()->BeginFrame(&r2d);
    r2d.Clear();
    bitmap.Draw(10, 20, 2, 3);
    bitmap.DrawStretched(XRect{1, 2, 16, 7});
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].kind, VRecording2DInterface::kQuad);
    EXPECT_FLOAT_EQ(Calls()[0].p1.x, 10);
    EXPECT_FLOAT_EQ(Calls()[0].p1.y, 20);
    EXPECT_FLOAT_EQ(Calls()[0].p2.x, 26);
    // The two factors scale the image's own 8 by 14: 10 + 8 × 2 = 26 and 20 + 14 × 3 = 62.
    EXPECT_FLOAT_EQ(Calls()[0].p2.y, 62);
    EXPECT_FLOAT_EQ(Calls()[0].uv1.x, 0);
    EXPECT_FLOAT_EQ(Calls()[0].uv2.y, 1);
    EXPECT_EQ(Calls()[0].colour, XPainterColour(0xFF00FF00u));
    EXPECT_FLOAT_EQ(Calls()[1].p1.x, 1);
    EXPECT_FLOAT_EQ(Calls()[1].p1.y, 2);
    // Stretching ignores the image's size and fills the rectangle, given as corner and size: 1 +
    // 16 = 17 and 2 + 7 = 9.
    EXPECT_FLOAT_EQ(Calls()[1].p2.x, 17);
    EXPECT_FLOAT_EQ(Calls()[1].p2.y, 9);
}

TEST_F(XguiTest, BitmapThatFailsToLoadReportsAndShowsNothing) {
    XBitmap bitmap;
    testsupport::ConsoleMark mark;
    EXPECT_FALSE(bitmap.Load("xgui/bitmaps/none.tga"));
    EXPECT_EQ(mark.Since(), std::vector<std::string>{"?Texture error"});
    // Three bytes are too short for a TGA header, so the file is found but cannot be read. It must
    // fail like a missing one and leave the size at 0.
    files.Put("xgui/bitmaps/broken.tga", {1, 2, 3});
    EXPECT_FALSE(bitmap.Load("xgui/bitmaps/broken.tga"));
    EXPECT_FLOAT_EQ(bitmap.GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(bitmap.GetHeight(), 0.0f);
    XPainter::GetInstance()->BeginFrame(&r2d);
    r2d.Clear();
    bitmap.Draw(10, 20);
    bitmap.DrawStretched(XRect{0, 0, 100, 100});
    EXPECT_TRUE(Calls().empty());
}
