/*
 * Drives the editor's preview view through its public calls and checks the render targets it
 * makes, the orbit camera that input events move, the pick and projection maths, and the quad it
 * draws. Input reaches the view as hand-built events passed straight to OnInput, without a desktop
 * in between. The camera state (yaw, pitch, zoom, look-at point) is read directly from the view's
 * members. Held keys take effect in RenderScene, while the picks depend on the eye and rotation,
 * so the tests call UpdateCamera after changing angles and before picking.
 */
#include "editor/prototypes/previewview.h"

#include "editor/framework/editor_fixture.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using editortest::EditorTest;
constexpr float kPi = 3.14159265358979f;

class PreviewViewTest : public EditorTest {
protected:
    // A view at (100, 50) of 320 x 240 on the screen.
    std::unique_ptr<EPreviewView> MakeView(const char* name = "test:/preview", bool useRect = false,
                                           XRect rect = {100, 50, 320, 240}) {
        return std::make_unique<EPreviewView>(rect, BLString(""), name, useRect);
    }
    // Returns what OnInput returns: whether the view consumed the event. Float events carry a
    // mouse position in screen coordinates.
    static bool Send(EPreviewView& v, int type, float x = 0, float y = 0) {
        const XEvent e = XEvent::Floats(type, &v, x, y);
        return v.OnInput(&e);
    }
    // Keys and the wheel carry two integers: a key event has its code first, a wheel event has its
    // amount second.
    static bool SendInts(EPreviewView& v, int type, int a, int b) {
        const XEvent e = XEvent::Ints(type, &v, a, b);
        return v.OnInput(&e);
    }
};

TEST_F(PreviewViewTest, TargetsAndContextAreSetUpByName) {
    auto view = MakeView("test:/shared");
    VisRenderableTexture_cl* colour = view->GetColourTexture();
    VisRenderableTexture_cl* depth = view->GetDepthStencilTexture();
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    // Both targets take the view's name with a suffix, which is what lets a second view of that
    // name find them again.
    EXPECT_STREQ(colour->GetFilename(), "test:/shared_c");
    EXPECT_STREQ(depth->GetFilename(), "test:/shared_ds");
    EXPECT_EQ(colour->GetConfig().m_eFormat, 2);
    EXPECT_EQ(depth->GetConfig().m_eFormat, 68);
    EXPECT_TRUE(depth->GetConfig().m_bIsDepthStencilTarget);
    EXPECT_TRUE(depth->GetConfig().m_bRenderTargetOnly);
    for (VisRenderableTexture_cl* t : {colour, depth}) {
        EXPECT_EQ(t->GetConfig().m_iWidth, 512);
        EXPECT_EQ(t->GetConfig().m_iHeight, 512);
        EXPECT_NE(t->GetResourceFlags() & 0x200, 0);
    }
    VisRenderContext_cl* ctx = view->GetRenderContext();
    float nearClip = 0, farClip = 0;
    ctx->GetClipPlanes(nearClip, farClip);
    EXPECT_EQ(nearClip, 5.0f);
    EXPECT_EQ(farClip, 30000.0f);
    EXPECT_EQ(ctx->GetRenderFlags(), 0x83C06);
    EXPECT_EQ(ctx->GetPriority(), 100000000.0f);
    EXPECT_EQ(ctx->GetRenderTarget(0), colour);
    EXPECT_EQ(ctx->GetDepthStencilTarget(), depth);
    EXPECT_EQ(view->GetColor(), 0xFFD8E0E8u);
    // The editor's library brings both preview techniques.
    ASSERT_NE(view->GetRenderLoop()->GetEntityTechnique(), nullptr);
    ASSERT_NE(view->GetRenderLoop()->GetParticleTechnique(), nullptr);
    EXPECT_GE(view->GetRenderLoop()->GetEntityTechnique()->GetShaderCount(), 1);

    auto second = MakeView("test:/shared");
    EXPECT_EQ(second->GetColourTexture(), colour) << "views of one name share one target";

    // Sized by its rectangle; a rectangle of no area still gets a 512-pixel target.
    auto sized = MakeView("test:/sized", true, {0, 0, 200.7f, 100.2f});
    // Fractions of a pixel are cut off, not rounded: 200.7 gives 200.
    EXPECT_EQ(sized->GetColourTexture()->GetConfig().m_iWidth, 200);
    EXPECT_EQ(sized->GetColourTexture()->GetConfig().m_iHeight, 100);
    auto empty = MakeView("test:/empty", true, {0, 0, 0, 0});
    EXPECT_EQ(empty->GetColourTexture()->GetConfig().m_iWidth, 512);
}

TEST_F(PreviewViewTest, TheOrbitCameraAnswersWheelDragAndKeys) {
    auto view = MakeView();
    struct Row {
        int type;
        bool consumed;
    } rows[] = {{XI_LDOWN, false}, {XI_LUP, false}, {XI_RDOWN, false}, {XI_RUP, false},
                {XI_MDOWN, true},  {XI_MUP, true},  {XI_MOVE, false},  {XI_CHAR, false}};
    // Pressing the middle button starts a drag and is consumed. A move is not consumed here, since
    // the middle button was released in the row before it.
    for (const Row& r : rows) EXPECT_EQ(Send(*view, r.type, 150, 100), r.consumed) << r.type;
    EXPECT_TRUE(SendInts(*view, XI_KEYDOWN, EPreviewView::kKeyLeft, 0));
    EXPECT_TRUE(SendInts(*view, XI_KEYUP, EPreviewView::kKeyLeft, 0));
    EXPECT_FALSE(SendInts(*view, XI_KEYDOWN, 65, 0));

    // Wheel notches of 120 zoom by a quarter, within 0.1 .. 100.
    EXPECT_TRUE(SendInts(*view, XI_WHEEL, 0, 120));
    // One notch forward takes 0.25 from the reset zoom of 3, so a smaller zoom value is closer.
    EXPECT_FLOAT_EQ(view->mZoom, 2.75f);
    SendInts(*view, XI_WHEEL, 0, 120 * 100);
    // A hundred notches would lead to 2.75 - 25, far below zero, and stop at the lower limit.
    EXPECT_FLOAT_EQ(view->mZoom, 0.1f);
    SendInts(*view, XI_WHEEL, 0, -120 * 1000);
    EXPECT_FLOAT_EQ(view->mZoom, 100.0f);

    // A 100-pixel middle drag to the right turns by 1 radian, kept within 0 .. 2 pi.
    view->ResetCamera();
    Send(*view, XI_MDOWN, 150, 100);
    EXPECT_TRUE(Send(*view, XI_MOVE, 250, 100));
    // The drag is measured from the press at x = 150, and 100 pixels at 0.01 radian each add 1 to
    // the starting yaw of -pi/4, giving about 0.215.
    EXPECT_NEAR(view->mYaw, -kPi / 4 + 1.0f, 1e-5f);
    Send(*view, XI_MOVE, 150, 100);
    // Moving back takes the 1 radian off again. That would be -pi/4, about -0.785, so one full
    // turn is added and the yaw becomes about 5.498.
    EXPECT_NEAR(view->mYaw, -kPi / 4 + 2 * kPi, 1e-5f) << "one correction into 0 .. 2 pi";
    Send(*view, XI_MOVE, 150, -1000);
    // Pitch stops short of both poles, at 1 % and 99 % of pi, however far the mouse goes.
    EXPECT_NEAR(view->mPitch, kPi / 100, 1e-6f);
    Send(*view, XI_MOVE, 150, 2000);
    EXPECT_NEAR(view->mPitch, 0.99f * kPi, 1e-5f);
    Send(*view, XI_MUP);
    EXPECT_FALSE(Send(*view, XI_MOVE, 300, 300)) << "no drag without the middle button";

    view->ResetCamera();
    // The reset yaw is stored as -pi/4 itself; the correction into 0 .. 2 pi belongs to dragging.
    EXPECT_FLOAT_EQ(view->mYaw, -kPi / 4);
    EXPECT_FLOAT_EQ(view->mPitch, kPi / 4);
    EXPECT_FLOAT_EQ(view->mDistance, 100.0f);
    EXPECT_FLOAT_EQ(view->mZoom, 3.0f);
    EXPECT_EQ(view->mFocalWidth, 600);
}

TEST_F(PreviewViewTest, ArrowsPanPerRenderedFrameAndResetReturns) {
    auto view = MakeView();
    view->SetTarget(VisVector_cl(10, 20, 30));
    // Yaw 0 makes the pan run along a single axis, so the expected numbers stay simple.
    view->mYaw = 0;
    SendInts(*view, XI_KEYDOWN, EPreviewView::kKeyLeft, 0);
    view->RenderScene(nullptr, nullptr);
    view->RenderScene(nullptr, nullptr);
    // Left at yaw 0 is (0, -1): 1 % of 100 x 3 per frame.
    EXPECT_NEAR(view->mLookAt.x, 10.0f, 1e-4f);
    // Two frames of 0.01 x 100 x 3 = 3 units each, distance times zoom, move the point from 20 to
    // 14.
    EXPECT_NEAR(view->mLookAt.y, 20.0f - 6.0f, 1e-4f);
    EXPECT_EQ(view->GetRenderCount(), 2);
    SendInts(*view, XI_KEYUP, EPreviewView::kKeyLeft, 0);
    view->ResetCamera();
    // Reset goes back to the point given to SetTarget, not to the origin. The frame after it shows
    // that the released key no longer pans.
    EXPECT_EQ(view->mLookAt, VisVector_cl(10, 20, 30));
    view->RenderScene(nullptr, nullptr);
    EXPECT_EQ(view->mLookAt, VisVector_cl(10, 20, 30));
}

TEST_F(PreviewViewTest, PicksAndProjection) {
    auto view = MakeView();
    view->UpdateCamera();
    // The ray through the view's centre is the view direction.
    const VisVector_cl ray = view->GetPickRay(100 + 160, 50 + 120);
    // Column 0 of the camera rotation is the direction the camera looks in.
    const VisVector_cl forward = view->mCameraRotation.GetColumn(0);
    EXPECT_NEAR(ray.x, forward.x, 1e-5f);
    EXPECT_NEAR(ray.y, forward.y, 1e-5f);
    EXPECT_NEAR(ray.z, forward.z, 1e-5f);

    VisVector_cl hit(7, 7, 7);
    // The two plane picks take coordinates relative to the view, (160, 120) for its centre, while
    // GetPickRay above takes screen coordinates with the view's corner (100, 50) added.
    ASSERT_TRUE(view->PickAtTargetHeight(160, 120, hit));
    EXPECT_NEAR(hit.x, 0, 1e-2f);
    EXPECT_NEAR(hit.y, 0, 1e-2f);
    EXPECT_NEAR(hit.z, 0, 1e-2f);
    ASSERT_TRUE(view->PickOnViewPlane(160, 120, VisVector_cl(0, 0, 0), hit));
    EXPECT_NEAR(hit.x, 0, 1e-2f);

    float sx = 0, sy = 0;
    EXPECT_TRUE(view->ProjectToScreen(VisVector_cl(0, 0, 0), sx, sy));
    EXPECT_FALSE(view->ProjectToScreen(view->mEye - forward * 10.0f, sx, sy)) << "behind the eye";

    // A horizontal view through the vertical centre never meets the target's height.
    view->mPitch = kPi / 2;
    view->UpdateCamera();
    hit = VisVector_cl(7, 7, 7);
    EXPECT_FALSE(view->PickAtTargetHeight(160, 120, hit));
    // A failed pick leaves the output vector as it was.
    EXPECT_EQ(hit, VisVector_cl(7, 7, 7));
    // Looking along x from the origin, a plane facing up along z is parallel to the ray.
    view->mEye = VisVector_cl(0, 0, 0);
    // The default matrix is the identity, so column 0 is the x axis.
    view->mCameraRotation = VisMatrix3x3_cl();
    EXPECT_FALSE(view->PickOnViewPlane(160, 120, VisVector_cl(0, 0, 50), hit));
    // Here the plane faces along the ray and passes through x = 80, which is where the ray meets
    // it.
    ASSERT_TRUE(view->PickOnViewPlane(160, 120, VisVector_cl(80, 0, 0), hit));
    EXPECT_NEAR(hit.x, 80.0f, 1e-3f);
}

TEST_F(PreviewViewTest, DrawPutsTheTextureOverTheRectangleInWhite) {
    auto view = MakeView();
    // Clears what was recorded so far, so that the single call counted below comes from Draw.
    r2d.Clear();
    view->Draw();
    ASSERT_EQ(Calls().size(), 1u);
    const auto& quad = Calls()[0];
    EXPECT_EQ(quad.kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(quad.texture, view->GetColourTexture());
    EXPECT_FLOAT_EQ(quad.p1.x, 100);
    EXPECT_FLOAT_EQ(quad.p1.y, 50);
    // The second corner is the first plus the size: 100 + 320 and 50 + 240.
    EXPECT_FLOAT_EQ(quad.p2.x, 420);
    EXPECT_FLOAT_EQ(quad.p2.y, 290);
    EXPECT_EQ(quad.colour, XPainterColour(0xFFFFFFFFu));
}

} // namespace
