// The interface's canvas: the 1024 x 768 screen fitted into windows of every shape, and
// pointer positions between window and interface pixels.

#include "ui/core/UIScreen.h"

#include <gtest/gtest.h>

namespace {

struct ScaleGuard {
    ~ScaleGuard() { ui::SetWindowScale(1.0f); }
};

TEST(UIScreenTest, TheCanvasFitsTheVirtualScreenWithTheWindowsShape) {
    struct Case {
        int w, h;
        int cw, ch;
        float scale;
    };
    for (const Case& c : {
             Case{1024, 768, 1024, 768, 1.0f},  // its own canvas
             Case{2048, 1536, 1024, 768, 2.0f}, // same shape, larger
             Case{800, 600, 1024, 768, 0.78125f},
             Case{1280, 720, 1365, 768, 0.9375f}, // wide: height 768, width by the shape
             Case{1920, 1080, 1365, 768, 1.40625f},
             Case{2560, 1080, 1820, 768, 1.40625f},
             Case{1280, 1024, 1024, 819, 1.25f}, // narrow: width 1024, height by the shape
             Case{1024, 1024, 1024, 1024, 1.0f},
             Case{0, 0, 1024, 768, 1.0f}, // no window: the virtual screen
             Case{-5, 10, 1024, 768, 1.0f},
             Case{640, 0, 1024, 768, 1.0f},
         }) {
        const ui::Canvas canvas = ui::CanvasForWindow(c.w, c.h);
        EXPECT_EQ(canvas.width, c.cw) << c.w << " x " << c.h;
        EXPECT_EQ(canvas.height, c.ch) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(canvas.scale, c.scale) << c.w << " x " << c.h;
        // The whole virtual screen is on the canvas.
        EXPECT_GE(canvas.width, 1024);
        EXPECT_GE(canvas.height, 768);
    }
}

TEST(UIScreenTest, PointerPositionsGoThroughTheWindowScale) {
    ScaleGuard guard;
    EXPECT_EQ(ui::GetWindowScale(), 1.0f);
    EXPECT_EQ(ui::WindowToInterface(640), 640);
    ui::SetWindowScale(0.9375f);
    EXPECT_EQ(ui::WindowToInterface(1280), 1365);
    EXPECT_EQ(ui::WindowToInterface(720), 768);
    EXPECT_EQ(ui::InterfaceToWindow(768), 720);
    EXPECT_EQ(ui::InterfaceToWindow(1365), 1280);
    ui::SetWindowScale(2.0f);
    EXPECT_EQ(ui::WindowToInterface(1001), 501) << "rounded to the nearest pixel";
    EXPECT_EQ(ui::InterfaceToWindow(-3), -6);
    // Nonsense scales leave the pixels as they are.
    for (float bad : {0.0f, -1.0f, 1.0f / 0.0f}) {
        ui::SetWindowScale(bad);
        EXPECT_EQ(ui::GetWindowScale(), 1.0f) << bad;
    }
}

} // namespace
