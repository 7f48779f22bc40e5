// The render view on real GL: what a derived view draws into its context shows at the
// element's place, the right way up; a view without content shows what lies beneath it.

#include "ui/elements/UIRenderView.h"

#include "ui/uigltestutil.h"
#include "ui/uitestutil.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vtexture.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int kW = 160, kH = 120;

// Clears its picture to blue and paints the lower left quarter red (with the scissor, in
// the target's own rows, which run from the bottom).
class BlueRedView : public UIRenderView {
public:
    void RenderScene() override {
        ++scenes;
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, GetTargetWidth() / 2, GetTargetHeight() / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    int scenes = 0;
};

class UIRenderViewGL : public uitest::UITempMedia {
protected:
    uitest::BitmapGLApp app{kW, kH, VColorRef(0, 128, 0, 255)};
    OffscreenGL gl;
    UIManager* manager = nullptr;

    void SetUp() override {
        UITempMedia::SetUp();
        gl.Start(app, kW, kH);
        if (!gl.Started()) return;
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
    }
    void TearDown() override {
        if (gl.Started()) StopUI();
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        UITempMedia::TearDown();
    }
    void Expect(int x, int y, std::array<int, 3> rgb, const char* what) {
        const auto got = app.At(x, y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], rgb[size_t(k)], 2)
                << what << " channel " << k << " at " << x << "," << y;
    }
};

TEST_F(UIRenderViewGL, TheDerivedViewsPictureShowsAtTheElement) {
    if (!gl.Started()) return;
    BlueRedView v;
    v.SetRect(0, 0, 64, 48);
    ASSERT_TRUE(v.OnCreated());
    v.Render(manager->GetRootTransform(), 0);
    float x, y, w, h;
    v.GetBitmap()->GetPosition(x, y);
    v.GetBitmap()->GetDisplaySize(w, h);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    EXPECT_EQ(v.scenes, 1);
    const int left = int(x + w / 4), right = int(x + 3 * w / 4), top = int(y + h / 4),
              bottom = int(y + 3 * h / 4);
    Expect(left, bottom, {255, 0, 0}, "lower left quarter");
    Expect(left, top, {0, 0, 255}, "upper left");
    Expect(right, bottom, {0, 0, 255}, "lower right");
    Expect(int(x + w) + 3, top, {0, 128, 0}, "right of the element");
    Expect(left, int(y + h) + 3, {0, 128, 0}, "below the element");
    // Hidden: neither rendered nor drawn.
    v.Hide();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(v.scenes, 1);
    Expect(left, bottom, {0, 128, 0}, "hidden view");
}

TEST_F(UIRenderViewGL, WithoutContentTheTargetIsTransparent) {
    if (!gl.Started()) return;
    UIRenderView v;
    v.SetRect(0, 0, 64, 48);
    ASSERT_TRUE(v.OnCreated());
    v.Render(manager->GetRootTransform(), 0);
    float x, y, w, h;
    v.GetBitmap()->GetPosition(x, y);
    v.GetBitmap()->GetDisplaySize(w, h);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    Expect(int(x + w / 2), int(y + h / 2), {0, 128, 0}, "transparent black over green");
}

} // namespace
