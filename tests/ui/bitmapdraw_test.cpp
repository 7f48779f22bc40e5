// Drawing bitmaps: matrices, the plain and the queued quads, rotation, render states,
// draw order and the creating operations, seen through the recorded 2D calls.

#include "platform/engine/vrender2d.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "ui/UIAlloc.h"
#include "uitestutil.h"

#include <cmath>
#include <functional>

namespace {

using uitest::MakeDds;
using Call = VRecording2DInterface::Call;

// The tolerance for results that go through sine and cosine; the pure translation below is
// compared exactly.
constexpr float kEps = 1e-5f;

// Points are row vectors times a 3 by 3 matrix stored row by row: the turning part starts at m[0]
// and m[3], and the translation sits in m[6] and m[7]. A turn by 90 takes (1, 0) to (0, 1).
TEST(Transform2DTest, RowVectorMathsTurnsTranslatesAndMultipliesInOrder) {
    Transform2D r;
    r.SetRotation(90);
    float x, y;
    r.TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 0, kEps);
    EXPECT_NEAR(y, 1, kEps);
    EXPECT_NEAR(r.m[0], 0, kEps);
    EXPECT_NEAR(r.m[1], 1, kEps);
    EXPECT_NEAR(r.m[3], -1, kEps);

    Transform2D t;
    t.SetTranslation(5, 7);
    EXPECT_EQ(t.m[6], 5);
    EXPECT_EQ(t.m[7], 7);
    t.TransformPoint(1, 2, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 9);

    // this x other: the point is turned first, then moved.
    Transform2D turnThenMove = r;
    // Multiply appends its argument on the right, so it acts after what the matrix already does:
    // (1, 0) turns to (0, 1), then moves to (5, 8).
    turnThenMove.Multiply(t);
    turnThenMove.TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 5, kEps);
    EXPECT_NEAR(y, 8, kEps);
    // The same two steps in the other order give another point: (1, 0) moves to (6, 7), and the
    // turn by 90 makes that (-7, 6).
    Transform2D moveThenTurn = t;
    moveThenTurn.Rotate(90);
    moveThenTurn.TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, -7, kEps);
    EXPECT_NEAR(y, 6, kEps);
    // Translate must append in the same way as Multiply does, so the nine elements agree with the
    // product above.
    Transform2D viaTranslate = r;
    viaTranslate.Translate(5, 7);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(viaTranslate.m[i], turnThenMove.m[i], kEps) << i;
}

class BitmapDrawTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        // The size 64 by 32 is what the expected texture coordinates below divide by, and what a
        // bitmap measures when no size was set.
        Write("gui/img.dds", MakeDds(64, 32));
    }
    Bitmap* Shown(const char16_t* name = u"gui/img", int order = 0) {
        Bitmap* b = bitmaps->GetBitmap(name, 1, 2);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->SetVisible(true);
        b->SetDrawOrder(order);
        return b;
    }
    // Records one frame. The list is cleared first, so the calls of an earlier frame are not
    // counted again. A test that draws repeatedly and keeps the result must take a copy or fetch
    // it anew, because the next call refills the same recording.
    const std::vector<Call>& Draw() {
        render.Clear();
        bitmaps->DrawAll(render);
        return render.GetCalls();
    }
    VRecording2DInterface render;
};

TEST_F(BitmapDrawTest, ThePlainQuadMapsTheSourceRectangleWithOneTexelMore) {
    Bitmap* b = Shown();
    b->SetPosition(100, 50);
    b->SetSize(200, 100);
    // The four values are left, top, right and bottom, not a width and height. The far edge is
    // drawn one texel further, so the right edge 40 becomes 41 / 64.
    b->SetSourceRect(8, 4, 40, 20);
    b->SetColour(10, 20, 30);
    // The first argument arrives unchanged in the render state, the second becomes the alpha: 0.5
    // of 255 is 127.5, which is cut to 127.
    b->SetTransparency(2, 0.5f);
    const auto& calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    const Call& c = calls[0];
    EXPECT_EQ(c.kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(c.texture, b->GetTexture());
    EXPECT_EQ(c.p1.x, 100);
    EXPECT_EQ(c.p1.y, 50);
    EXPECT_EQ(c.p2.x, 300);
    EXPECT_EQ(c.p2.y, 150);
    EXPECT_FLOAT_EQ(c.uv1.x, 8.0f / 64);
    EXPECT_FLOAT_EQ(c.uv1.y, 4.0f / 32);
    EXPECT_FLOAT_EQ(c.uv2.x, 40.0f / 64 + 1.0f / 64);
    EXPECT_FLOAT_EQ(c.uv2.y, 20.0f / 32 + 1.0f / 32);
    EXPECT_EQ(c.colour.r, 10);
    EXPECT_EQ(c.colour.g, 20);
    EXPECT_EQ(c.colour.b, 30);
    EXPECT_EQ(c.colour.a, 127);
    EXPECT_EQ(c.state.m_iTransparency, 2);
}

TEST_F(BitmapDrawTest, RenderStateFlagsFollowFlag80AndFiltering) {
    struct Case {
        bool flag80, unfiltered;
        unsigned flags;
    };
    // The two switches act independently: filtering contributes 0x200 and is on unless switched
    // off, flag 80 contributes 0x80, and both together give 0x280.
    const Case cases[] = {
        {false, false, 0x200}, {true, false, 0x280}, {false, true, 0x0}, {true, true, 0x80}};
    Bitmap* b = Shown();
    for (const Case& c : cases) {
        b->SetFlag80(c.flag80);
        b->SetUnfiltered(c.unfiltered);
        const auto& calls = Draw();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].state.m_iFlags, c.flags) << c.flag80 << c.unfiltered;
    }
}

TEST_F(BitmapDrawTest, QueuedQuadsDrawOnceInsteadOfThePlainQuad) {
    Bitmap* b = Shown();
    b->SetColour(1, 2, 3);
    BitmapQuadRecord own;
    // Unlike the bitmap's source rectangle, a record holds a corner and a size, for the source as
    // well as the target: x 10 and width 12 end at 22.
    own.srcX = 2, own.srcY = 4, own.srcWidth = 6, own.srcHeight = 8;
    own.x = 10, own.y = 20, own.width = 12, own.height = 16;
    own.colour[0] = 200, own.colour[1] = 100, own.colour[2] = 50,
    own.colour[3] = 25; // blue, green, red, alpha
    // A value in byte 2 of the flags selects the record's own colour.
    own.flags = 0x00010000;
    BitmapQuadRecord plain = own;
    // The two low bytes are filled on purpose: they must not be mistaken for the colour switch.
    plain.flags = 0x0000FFFF; // byte 2 clear: the bitmap's colour
    const BitmapQuadRecord records[2] = {own, plain};
    b->AddQuads(records, 2);
    EXPECT_TRUE(b->HasQuads());
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].p1.x, 10);
    EXPECT_EQ(calls[0].p2.x, 22);
    EXPECT_EQ(calls[0].p2.y, 36);
    // Queued quads shift both source edges by half a texel, where the plain quad widens the far
    // edge by a whole one: (2 + 0.5) / 64 on the left and (2 + 6 + 0.5) / 64 on the right.
    EXPECT_FLOAT_EQ(calls[0].uv1.x, 2.5f / 64);
    EXPECT_FLOAT_EQ(calls[0].uv1.y, 4.5f / 32);
    EXPECT_FLOAT_EQ(calls[0].uv2.x, 8.5f / 64);
    EXPECT_FLOAT_EQ(calls[0].uv2.y, 12.5f / 32);
    EXPECT_EQ(calls[0].colour.r, 50);
    EXPECT_EQ(calls[0].colour.b, 200);
    EXPECT_EQ(calls[0].colour.a, 25);
    EXPECT_EQ(calls[1].colour.r, 1);
    EXPECT_EQ(calls[1].colour.b, 3);
    // Drawing empties the queue, so quads have to be added again for each frame in which they
    // should appear.
    EXPECT_FALSE(b->HasQuads());
    EXPECT_EQ(b->GetQueuedQuadCount(), 0);
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u) << "the next frame: the plain quad again";
    EXPECT_EQ(calls[0].p2.x, 64);
}

TEST_F(BitmapDrawTest, ATurnedBitmapIsSixVerticesAboutItsTopLeftCornerWithoutShader) {
    Write("shaders/a.vert", std::string("#version 330 core\nvoid main() {}\n"));
    Write("shaders/a.frag", std::string("#version 330 core\nvoid main() {}\n"));
    Write("shaders/UiTest.ShaderLib",
          std::string(
              "<?xml version=\"1.0\"?><ShaderLibrary><Effect name=\"UiTest\"><Technique name=\"UiTest\">"
              "<Pass vertex=\"a.vert\" fragment=\"a.frag\"/></Technique></Effect></ShaderLibrary>"));
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/UiTest"));
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("UiTest");
    ASSERT_NE(technique, nullptr);
    // The test holds a reference of its own, so the technique outlives the bitmap's release of it
    // and its count can still be read at the end.
    technique->AddRef();
    const int refs = technique->GetRefCount();

    Bitmap* b = Shown();
    b->SetPosition(100, 50);
    b->SetSize(20, 10);
    b->SetShader(technique);
    EXPECT_EQ(technique->GetRefCount(), refs + 1);
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, VRecording2DInterface::kShaderQuad) << "rotation 0 uses the shader";
    EXPECT_EQ(calls[0].pass, technique->GetShader(0));

    // Any vertex path ignores the shader still set on the bitmap; the kind and flags below are
    // those of unshaded drawing.
    b->SetRotation(90);
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].kind, VRecording2DInterface::kVertices);
    ASSERT_EQ(calls[0].vertexCount, 6);
    EXPECT_EQ(calls[0].state.m_iFlags, 0x200u);
    // The corners as turned by translation(-x, -y) x rotation(-90) x translation(x, y).
    Transform2D m;
    // The bitmap's angle enters the matrix with its sign reversed. For the top-right corner, (120,
    // 50) moves to (20, 0), turns by -90 to (0, -20) and moves back to (100, 30).
    m.SetTranslation(-100, -50);
    m.Rotate(-90);
    m.Translate(100, 50);
    bool sawTopLeft = false, sawBottomRight = false;
    for (int i = 0; i < 6; ++i) {
        const Overlay2DVertex_t& v = calls[0].vertices[i];
        // The texture coordinates tell which corner a vertex belongs to, so the test does not
        // depend on the order of the vertices in the two triangles.
        const float cx = v.texCoord[0] < 0.5f ? 100.0f : 120.0f;
        const float cy = v.texCoord[1] < 0.5f ? 50.0f : 60.0f;
        float ex, ey;
        m.TransformPoint(cx, cy, ex, ey);
        EXPECT_NEAR(v.screenPos[0], ex, 1e-3) << i;
        EXPECT_NEAR(v.screenPos[1], ey, 1e-3) << i;
        // Two opposite corners must turn up, otherwise six vertices at one corner would pass the
        // position checks.
        sawTopLeft |= cx == 100.0f && cy == 50.0f;
        sawBottomRight |= cx == 120.0f && cy == 60.0f;
    }
    EXPECT_TRUE(sawTopLeft && sawBottomRight);
    // The top-left corner stays; the top-right one turns a quarter about it.
    float tx, ty;
    m.TransformPoint(100, 50, tx, ty);
    EXPECT_NEAR(tx, 100, 1e-3);
    EXPECT_NEAR(ty, 50, 1e-3);
    m.TransformPoint(120, 50, tx, ty);
    EXPECT_NEAR(tx, 100, 1e-3);
    EXPECT_NEAR(ty, 30, 1e-3);

    b->SetShader(nullptr);
    EXPECT_EQ(technique->GetRefCount(), refs);
    technique->Release();
}

TEST_F(BitmapDrawTest, HigherDrawOrdersAreDrawnFirstAndHiddenOrCachedBitmapsNever) {
    Bitmap* front = Shown(u"gui/img", 2);
    Bitmap* back = Shown(u"gui/img", 5);
    // With the highest order this one would be drawn first if visibility were ignored.
    Bitmap* hidden = Shown(u"gui/img", 9);
    hidden->SetVisible(false);
    // The bitmaps share one image, so the x position is what tells their calls apart.
    front->SetPosition(1, 0);
    back->SetPosition(2, 0);
    ASSERT_TRUE(bitmaps->PrecacheBitmap(u"gui/img"));
    EXPECT_EQ(bitmaps->GetCachedCount(), 1);
    const auto& calls = Draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].p1.x, 2) << "key 5 first, furthest back";
    EXPECT_EQ(calls[1].p1.x, 1) << "key 2 last, on top";
}

TEST_F(BitmapDrawTest, BitmapsAroundTexturesReportTheTexturesSizeAndHoldAReference) {
    Bitmap* source = bitmaps->GetBitmap(u"gui/img", 1, 2);
    VTextureObject* texture = source->GetTexture();
    const int refs = texture->GetRefCount();
    Bitmap* b = bitmaps->CreateFromTexture(texture);
    ASSERT_NE(b, nullptr);
    // The bitmap takes its own reference on the texture and gives it back when released, as the
    // count further down shows.
    EXPECT_EQ(texture->GetRefCount(), refs + 1);
    EXPECT_EQ(b->GetWidth(), 64);
    EXPECT_EQ(b->GetHeight(), 32);
    float w, h, l, t, r, bo;
    b->GetDisplaySize(w, h);
    b->GetSourceRect(l, t, r, bo);
    EXPECT_EQ(w, 0) << "nothing loaded: the caller sets the display size";
    EXPECT_EQ(r, 1);
    EXPECT_EQ(b->GetKind(), 1);
    EXPECT_EQ(bitmaps->CreateFromTexture(nullptr), nullptr);
    // The source and the new bitmap make two; the refused null texture has added none.
    EXPECT_EQ(bitmaps->GetBitmapCount(), 2);
    EXPECT_EQ(bitmaps->ReleaseBitmap(b), 1);
    EXPECT_EQ(texture->GetRefCount(), refs);
    b = bitmaps->CreateFromTexture(texture);
    // Width and height are judged separately: -1 falls back to the texture's 64, while 7 is taken
    // as given.
    b->SetDisplaySize(-1, 7);
    EXPECT_EQ(b->GetWidth(), 64) << "an override of 0 or less reports the texture's size";
    EXPECT_EQ(b->GetHeight(), 7);
}

TEST_F(BitmapDrawTest, OverlongNamesAreRefusedRatherThanCut) {
    // A real file whose name is exactly the first 1024 bytes of a longer name.
    std::string cut = "gui";
    // The length adds up as 3 + 5 * 201 + 16 = 1024. It is spread over several folders because
    // file systems commonly limit a single name to 255 bytes.
    for (int i = 0; i < 5; ++i) cut += "/" + std::string(200, char('a' + i));
    cut += "/abcdefghijk.dds";
    ASSERT_EQ(cut.size(), 1024u);
    Write(cut, MakeDds(4, 4));
    EXPECT_NE(bitmaps->GetBitmap(BLWString(cut.c_str()), 1, 2), nullptr) << "1024 bytes load";
    // If the name were cut to 1024 bytes, it would match the file just written and load the wrong
    // image, so null here proves the refusal.
    EXPECT_EQ(bitmaps->GetBitmap(BLWString((cut + "X").c_str()), 1, 2), nullptr);
}

TEST_F(BitmapDrawTest, EveryCreatingOperationRaisesOutOfMemoryWhenNoBitmapCanBeMade) {
    // Made before allocations fail, so that the texture is at hand and one bitmap exists to
    // compare the final counts with.
    Bitmap* existing = bitmaps->GetBitmap(u"gui/img", 1, 2);
    VTextureObject* texture = existing->GetTexture();
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"GetBitmap", [&] { bitmaps->GetBitmap(u"gui/img", 1, 2); }},
        {"CreateFromTexture", [&] { bitmaps->CreateFromTexture(texture); }},
        {"PrecacheBitmap", [&] { bitmaps->PrecacheBitmap(u"gui/img"); }},
    };
    for (const Case& c : cases) {
        // Zero makes the next counted allocation fail; -1 below switches the failure off again,
        // before the following case and later tests allocate.
        ui::SetAllocationFailureCountdown(0);
        // Without this flag an operation that raises nothing would skip the checks in the handler
        // and pass unnoticed.
        bool raised = false;
        try {
            c.make();
        } catch (const BLError& e) {
            raised = true;
            EXPECT_STREQ(e.GetMessage(), "Out of memory") << c.what;
            EXPECT_EQ(e.GetCode(), 1) << c.what;
            EXPECT_STREQ(e.GetSource(), "..\\BitmapManager.cpp") << c.what;
        }
        ui::SetAllocationFailureCountdown(-1);
        EXPECT_TRUE(raised) << c.what;
    }
    // The failed operations must leave no entry behind: the bitmap made at the start is still the
    // sole one, and the cache stays empty.
    EXPECT_EQ(bitmaps->GetBitmapCount(), 1);
    EXPECT_EQ(bitmaps->GetCachedCount(), 0);
}

} // namespace
