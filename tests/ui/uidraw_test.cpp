// The UI colour and drawing images through a UI transform: clipping with the source cut in
// proportion, snapping, colours, drawn bounds and the inverse of the transform.

#include "re_dodeziz/variable.h"
#include "ui/core/UIColor.h"
#include "ui/core/UITransform.h"
#include "uitestutil.h"

namespace {

// Text without an alpha part means alpha 255, and alpha 255 is not written back, so "102030:ff"
// comes back as "102030". Empty text and unreadable text both give opaque white.
TEST(UIColor, ReadsWritesAndPacks) {
    struct Case {
        const char* text;
        uint8_t r, g, b, a;
        const char* written;
    };
    const Case cases[] = {
        {"ff0000", 255, 0, 0, 255, "ff0000"},           {"00ff00:80", 0, 255, 0, 128, "00ff00:80"},
        {"102030:ff", 0x10, 0x20, 0x30, 255, "102030"}, {"", 255, 255, 255, 255, "ffffff"},
        {"garbage", 255, 255, 255, 255, "ffffff"},
    };
    for (const Case& c : cases) {
        UIColor colour;
        colour.FromString(c.text);
        EXPECT_EQ(colour, (UIColor{c.r, c.g, c.b, c.a})) << c.text;
        EXPECT_STREQ(colour.ToString().GetText(), c.written) << c.text;
        // The wide parser must agree with the narrow one on each row, the unreadable one included.
        UIColor wide;
        wide.FromWideString(BLString(c.text).ToWide().GetText());
        EXPECT_EQ(wide, colour) << c.text;
    }
    UIColor packed;
    // From the low byte up the order is r, g, b, a. The four bytes differ, so any swapped pair
    // fails.
    packed.SetPacked(0x80402010u);
    EXPECT_EQ(packed, (UIColor{0x10, 0x20, 0x40, 0x80})) << "red in the low byte";
    EXPECT_EQ(packed.GetPacked(), 0x80402010u);
    // Floats are limited to 0..1 and the fraction is dropped: 0.5 * 255 = 127.5 gives 127, and 2.0
    // gives 255.
    packed.SetFloats(1.0f, 0.5f, 0.0f, 2.0f);
    EXPECT_EQ(packed, (UIColor{255, 127, 0, 255}));
    packed.SetRedFloat(-1.0f);
    EXPECT_EQ(packed.r, 0);
    EXPECT_FALSE(packed.IsZero());
    packed.Clear();
    EXPECT_TRUE(packed.IsZero());
}

class UIDrawTest : public uitest::UITempMedia {
protected:
    // The base set-up must run first, as the image is written and loaded with what it prepares. A
    // failed ASSERT here makes gtest skip the test body, so the tests use image without checking
    // it.
    void SetUp() override {
        UITempMedia::SetUp();
        Write("gui/img.dds", uitest::MakeDds(64, 32));
        image = bitmaps->GetBitmap(BLWString(u"base:gui/img.dds"), 1, 2);
        ASSERT_NE(image, nullptr);
    }
    static UITransform Area(float x, float y, float l, float t, float w, float h) {
        UITransform r;
        r.SetPosition(x, y);
        r.SetRect(l, t, w, h);
        // The bounds start inside out, minimum at 1e8 and maximum at -1e8, so the first draw
        // replaces both ends.
        r.drawnBounds[0] = r.drawnBounds[1] = 1e8f;
        r.drawnBounds[2] = r.drawnBounds[3] = -1e8f;
        return r;
    }
    void ExpectPlaced(float x, float y, float w, float h) {
        float px, py, pw, ph;
        image->GetPosition(px, py);
        image->GetDisplaySize(pw, ph);
        EXPECT_FLOAT_EQ(px, x);
        EXPECT_FLOAT_EQ(py, y);
        EXPECT_FLOAT_EQ(pw, w);
        EXPECT_FLOAT_EQ(ph, h);
    }
    Bitmap* image = nullptr;
};

TEST_F(UIDrawTest, AnImageHalfOutsideIsCutWithItsSource) {
    UITransform t = Area(0, 0, 0, 0, 100, 100);
    // The image spans 50..150 in an area that ends at 100. Half its width fits, so the source is
    // cut to the same half.
    EXPECT_TRUE(t.DrawBitmap(image, 50, 0, 100, 100, UIColor{}, false));
    EXPECT_TRUE(image->IsVisible());
    ExpectPlaced(50, 0, 50, 100);
    float l, top, r, b;
    image->GetSourceRect(l, top, r, b);
    EXPECT_FLOAT_EQ(l, 0);
    EXPECT_FLOAT_EQ(r, 32) << "half of the 64 texels";
    EXPECT_FLOAT_EQ(top, 0);
    EXPECT_FLOAT_EQ(b, 32);
    // From the left: the right half remains.
    EXPECT_TRUE(t.DrawBitmap(image, -50, 0, 100, 100, UIColor{}, false));
    image->GetSourceRect(l, top, r, b);
    EXPECT_FLOAT_EQ(l, 32);
    EXPECT_FLOAT_EQ(r, 64);
    ExpectPlaced(0, 0, 50, 100);
    float w, h;
    // The first draw covered 50..100 and the second 0..50, which together make 100.
    t.GetDrawnSize(w, h);
    EXPECT_FLOAT_EQ(w, 100) << "both draws are in the bounds";
    EXPECT_FLOAT_EQ(h, 100);
}

TEST_F(UIDrawTest, SnappingTheContainerlessAndThePosition) {
    UITransform t = Area(0, 0, 0, 0, 500, 500);
    // Snapping drops the fraction and does not round: 10.6 becomes 10 and 20.3 becomes 20. A width
    // of 0.3 therefore becomes 0, and the image is hidden.
    EXPECT_TRUE(t.DrawBitmap(image, 10.6f, 5.2f, 20.3f, 10.0f, UIColor{}, true));
    ExpectPlaced(10, 5, 20, 10);
    EXPECT_FALSE(t.DrawBitmap(image, 10.6f, 0, 0.3f, 10.0f, UIColor{}, true))
        << "nothing left after snapping";
    EXPECT_FALSE(image->IsVisible());

    UITransform flat = Area(0, 0, 0, 0, 100, 0);
    // The draw before left the image hidden, so it is shown again to prove that this call hides
    // it.
    image->SetVisible(true);
    EXPECT_FALSE(flat.DrawBitmap(image, 0, 0, 10, 10, UIColor{}, false));
    EXPECT_FALSE(image->IsVisible()) << "a container of zero height hides its images";

    UITransform outside = Area(0, 0, 0, 0, 100, 100);
    EXPECT_FALSE(outside.DrawBitmap(image, 200, 0, 10, 10, UIColor{}, false));
    EXPECT_FALSE(image->IsVisible());

    // The transform's own position cancels from the screen position of the bitmap.
    UITransform moved = Area(100, 40, 0, 0, 300, 300);
    // The offset is added but the position is not: x is 7 + 5 = 12 without the 100, and y stays 3
    // without the 40.
    moved.offsetX = 5;
    EXPECT_TRUE(moved.DrawBitmap(image, 7, 3, 10, 10, UIColor{}, false));
    ExpectPlaced(12, 3, 10, 10);
}

TEST_F(UIDrawTest, ColourAndRotationComeFromTheTransform) {
    UITransform t = Area(0, 0, 0, 0, 100, 100);
    t.colour = BLColor::FromBytes(255, 128, 0, 255);
    t.rotation = 30;
    // The colours are multiplied channel by channel: white leaves the transform's 255, 128, 0 as
    // they are, and alpha is 255 * 128 / 255 = 128. GetColourRef returns blue first.
    EXPECT_TRUE(t.DrawBitmap(image, 0, 0, 10, 10, UIColor{255, 255, 255, 128}, false));
    unsigned char bgra[4];
    image->GetColourRef(bgra);
    EXPECT_EQ(bgra[0], 0);
    EXPECT_EQ(bgra[1], 128);
    EXPECT_EQ(bgra[2], 255);
    EXPECT_EQ(bgra[3], 128);
    EXPECT_FLOAT_EQ(image->GetRotation(), 30);
}

TEST_F(UIDrawTest, DrawnBoundsInPixelsOrFromPixelsAndTheInverse) {
    // This view is twice the 1024 x 768 virtual screen, so pixel (200, 100) converts to (100, 50).
    BLVariable w("r_xres_view", 2048);
    BLVariable h("r_yres_view", 1536);
    UITransform t = Area(0, 0, 0, 0, 100, 100);
    t.AddDrawnBounds(200, 100, 10, 10, true);
    EXPECT_FLOAT_EQ(t.drawnBounds[0], 100) << "the point converted";
    EXPECT_FLOAT_EQ(t.drawnBounds[1], 50);
    EXPECT_FLOAT_EQ(t.drawnBounds[2], 110) << "the size added as it is";
    // Unconverted, this box is 200..210 by 100..110. Joined with 100..110 by 50..60 it gives 110
    // by 60.
    t.AddDrawnBounds(200, 100, 10, 10, false);
    EXPECT_FLOAT_EQ(t.drawnBounds[2], 210);
    float dw, dh;
    t.GetDrawnSize(dw, dh);
    EXPECT_FLOAT_EQ(dw, 110);
    EXPECT_FLOAT_EQ(dh, 60);
    // Nothing was drawn, so the bounds are still inside out. The size must come out as 0, not
    // negative.
    UITransform empty = Area(0, 0, 0, 0, 1, 1);
    empty.GetDrawnSize(dw, dh);
    EXPECT_EQ(dw, 0);
    EXPECT_EQ(dh, 0);

    UITransform turned;
    turned.SetPosition(10, 20);
    turned.SetRotation(90);
    // Each point goes to the screen through the matrix and back through ScreenToLocal. A tolerance
    // is needed because a rotation in floats does not return exact values.
    for (auto [lx, ly] : {std::pair{0.0f, 0.0f}, std::pair{3.0f, -4.0f}, std::pair{100.0f, 7.5f}}) {
        float sx, sy, bx, by;
        turned.matrix.TransformPoint(lx, ly, sx, sy);
        turned.ScreenToLocal(sx, sy, bx, by);
        EXPECT_NEAR(bx, lx, 1e-4);
        EXPECT_NEAR(by, ly, 1e-4);
    }
}

} // namespace
