// The toolkit on real GL: the frame's menu bar and the console window reach the window's
// pixels through the engine's 2-D interface and its flush, in the colours the skin asks
// for.

#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "platform/engine/gl_fixture.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vrender2d_gl.h"
#include "platform/engine/vvideo.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace xguitest;

namespace {

constexpr int kW = 800, kH = 600; // the fixture's screen variables
constexpr int kKeyF10 = 181;

class ToolkitApp : public VisionApp_cl {
public:
    VGL2DInterface overlay;
    std::vector<uint8_t> window;
    void OnRenderOverlay() override {
        DrawXGUI(&overlay);
        overlay.Flush(kW, kH);
    }
    void OnFinishScene() override { VVideo::ReadPixels(0, 0, kW, kH, window); }
};

struct RGB {
    int r, g, b;
};

class XguiGL : public XguiTest {
protected:
    ToolkitApp app;
    OffscreenGL gl;
    FakeInput input;

    void SetUp() override {
        XguiTest::SetUp();
        SetXInput(&input);
        gl.Start(app, kW, kH);
        if (!gl.Started()) return;
        ASSERT_TRUE(InitXGUI());
    }
    void TearDown() override {
        if (g_pXFrame) DestroyXGUI();
        if (app.IsEngineInitialized()) {
            app.overlay.ReleaseGL();
            app.DeInitEngine();
        }
        XguiTest::TearDown();
        SetXInput(nullptr);
    }
    // One frame of the toolkit: its input, then the picture; the clock moves on by 100 ms.
    void Frame() {
        input.now += 100;
        UpdateXGUI();
        TickXGUI();
        ASSERT_TRUE(app.RunFrame());
    }
    RGB At(int x, int y) const {
        const uint8_t* p = &app.window[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The colour the painter sends for a toolkit colour.
    static RGB Sent(uint32_t colour) {
        const VColorRef c = XPainterColour(colour);
        return {c.r, c.g, c.b};
    }
    static RGB Mix(RGB a, RGB b, float t) {
        return {int(a.r + (b.r - a.r) * t + 0.5f), int(a.g + (b.g - a.g) * t + 0.5f),
                int(a.b + (b.b - a.b) * t + 0.5f)};
    }
    void ExpectNear(int x, int y, RGB want, int tolerance, const char* what) const {
        const RGB got = At(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << what << ": red at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << what << ": green at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << what << ": blue at " << x << "," << y;
    }
    bool Same(RGB a, RGB b) const { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

TEST_F(XguiGL, TheMenuBarIsAGradientAcrossItsWidth) {
    if (!gl.Started()) return;
    Frame();
    ASSERT_EQ(app.window.size(), size_t(kW) * kH * 4);
    const XRect bar = g_pXFrame->GetMenuBar()->GetRect();
    ASSERT_EQ(int(bar.x), 0) << "the bar spans the window";
    ASSERT_EQ(int(bar.width), kW);
    const RGB left = Sent(ShadeColor(XMenuBar::kColour, 64));
    const RGB right = Sent(BrightenColor(XMenuBar::kColour, 64));
    const int y = int(bar.y + bar.height / 2);
    // Away from the entries' texts, on the right half of the bar.
    for (float t : {0.6f, 0.8f, 0.95f}) {
        const int x = int(bar.x + bar.width * t);
        ExpectNear(x, y, Mix(left, right, (float(x) + 0.5f - bar.x) / bar.width), 3, "bar");
    }
    // Below the bar the picture is not the bar's.
    const RGB outside = At(int(bar.x + bar.width * 0.6f), int(bar.y + bar.height) + 10);
    EXPECT_FALSE(Same(outside, At(int(bar.x + bar.width * 0.6f), y)));
}

TEST_F(XguiGL, F10ShowsTheConsoleWindowBody) {
    if (!gl.Started()) return;
    XConsoleWindow* console = g_pXFrame->GetConsoleWindow();
    ASSERT_NE(console, nullptr);
    console->Clear(); // no lines over the body's middle
    XDialog* dialog = console->GetDialog();
    const XRect body = dialog->GetBodyRect();
    const int cx = int(body.x + body.width / 2), cy = int(body.y + body.height / 3);
    Frame();
    const RGB before = At(cx, cy);

    input.KeyDown(kKeyF10);
    input.KeyUp(kKeyF10);
    Frame();
    ASSERT_TRUE(console->IsOpen());
    Frame(); // past the window's short fade
    // The body's diagonal gradient has the mean of its ends on its diagonals: the
    // window's own colour, see-through, under the view's dark ground.
    const uint32_t k = dialog->GetColor();
    const RGB a = Sent(ShadeColor(k, 32)), b = Sent(BrightenColor(k, 32));
    const RGB body1 = Mix(before, Mix(a, b, 0.5f), float(k >> 24) / 255.0f);
    const uint32_t v = XConsoleWindow::kViewColour;
    const RGB ground = Mix(body1, Sent(v), float(v >> 24) / 255.0f);
    ExpectNear(cx, cy, ground, 4, "console body");
    EXPECT_FALSE(Same(before, At(cx, cy))) << "the body covers what was there";
    // The focused title is a gradient too: its two ends differ.
    const XRect title = dialog->GetTitleRect();
    const int ty = int(title.y + title.height / 2);
    EXPECT_FALSE(Same(At(int(title.x) + 3, ty), At(int(title.x + title.width) - 20, ty)));

    // Hidden again, the picture is back.
    input.KeyDown(kKeyF10);
    input.KeyUp(kKeyF10);
    Frame();
    EXPECT_FALSE(console->IsOpen());
    Frame();
    EXPECT_TRUE(Same(before, At(cx, cy)));
}

TEST_F(XguiGL, AListBoxShowsItsSelectionAndBar) {
    if (!gl.Started()) return;
    auto* list = new XListBox(XRect{200, 200, 200, 100}, 0);
    g_pXDesktop->AddChild(list);
    for (int i = 0; i < 12; ++i) list->AddItem("row", i, false);
    list->Select(2, 0);
    Frame();
    // The selected row's band, right of its short text: the selection colour.
    const XRect c = list->GetClientRect();
    const int bandY = int(c.y + 2 * list->GetRowPitch() + 7);
    ExpectNear(int(c.x + c.width - 6), bandY, Sent(list->GetSelectionColor()), 3, "selected band");
    // Another row shows the list's ground there.
    EXPECT_FALSE(Same(At(int(c.x + c.width - 6), bandY + 30), At(int(c.x + c.width - 6), bandY)));
    // The vertical bar's thumb: a diagonal gradient whose middle is the mean of its ends.
    XScrollBar* bar = list->GetScrollRange().GetVerticalBar();
    ASSERT_NE(bar, nullptr);
    const XRect t = bar->GetThumbRect();
    const uint32_t k = bar->GetTextColor();
    ExpectNear(int(t.x + t.width / 2), int(t.y + t.height / 2),
               Mix(Sent(BrightenColor(k, 64)), Sent(ShadeColor(k, 64)), 0.5f), 8, "thumb");
    delete list;
}

} // namespace
