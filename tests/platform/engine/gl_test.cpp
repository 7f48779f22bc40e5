// Real GL: opens a GL 3.3 context through SDL's offscreen driver (Mesa's software
// renderer via EGL, no display needed), renders a frame and reads the pixels back.

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vinput.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ReadBackApp : public VisionApp_cl {
public:
    std::vector<uint8_t> pixels;
    bool readOk = false;
    void OnFinishScene() override { readOk = VVideo::ReadPixels(0, 0, 64, 64, pixels); }
    uint32_t At(int x, int y) const {
        const size_t i = (size_t(y) * 64 + size_t(x)) * 4;
        return uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2];
    }
};

// A window that follows its display draws no more frames than it shows, and only the
// films' rate while it draws nothing but the interface.
TEST(RealGL, AWindowThatFollowsItsDisplayIsPaced) {
    ostest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), headless("Q4_HEADLESS", nullptr);
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.width = 64;
    cfg.video.height = 64;
    cfg.video.vsync = true;
    cfg.workerThreads = 0;
    cfg.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    if (VVideo::IsHeadless()) {
        app.DeInitEngine();
        if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL context";
        GTEST_SKIP() << "no GL context could be made";
    }
    ASSERT_TRUE(app.RunFrame());
    EXPECT_GT(app.GetFrameInterval(), 0.0);
    EXPECT_LE(app.GetFrameInterval(), 1.0 / 24.0) << "one refresh of the display";
    app.SetRenderScene(false);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_DOUBLE_EQ(app.GetFrameInterval(), 1.0 / VisionApp_cl::kInterfaceFramesPerSecond);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(app.RunFrame());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first of them may start at once when the frame before took longer than an
    // interval (a loaded machine), but the five after it each wait for their turn.
    EXPECT_GE(took, 4.9 / VisionApp_cl::kInterfaceFramesPerSecond) << "six frames at 25 a second at most";
    app.DeInitEngine();
}

// A frame limit lengthens the interval of the scene's frames and of the interface's; one
// above the display's rate changes nothing.
TEST(RealGL, AFrameLimitSlowsAPacedWindowBelowItsDisplay) {
    ostest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), headless("Q4_HEADLESS", nullptr);
    const struct {
        int limit;
        bool scene;
        double interval; // 0: the display's own (at most one 24th of a second)
    } cases[] = {{10, true, 0.1}, {10, false, 0.1}, {40, false, 1.0 / 25}, {1000, true, 0.0}, {0, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        VisionApp_cl app;
        VisAppConfig cfg;
        cfg.video.width = 64;
        cfg.video.height = 64;
        cfg.video.vsync = true;
        cfg.workerThreads = 0;
        cfg.sleepMs = 0;
        cfg.maxFramesPerSecond = c.limit;
        ASSERT_TRUE(app.InitEngine(cfg));
        if (VVideo::IsHeadless()) {
            app.DeInitEngine();
            if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL context";
            GTEST_SKIP() << "no GL context could be made";
        }
        app.SetRenderScene(c.scene);
        ASSERT_TRUE(app.RunFrame());
        if (c.interval > 0.0) {
            EXPECT_DOUBLE_EQ(app.GetFrameInterval(), c.interval);
        } else {
            EXPECT_GT(app.GetFrameInterval(), 0.0);
            EXPECT_LE(app.GetFrameInterval(), 1.0 / 24.0) << "one refresh of the display";
        }
        app.DeInitEngine();
    }
}

// The wait before a paced frame is the application's to spend. When it comes back saying
// the frame limit changed, the frame waits as the new limit says, neither the old limit's
// whole wait nor none.
TEST(RealGL, AWaitCutShortByANewFrameLimitIsMeasuredAnew) {
    ostest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), headless("Q4_HEADLESS", nullptr);
    class RaisingApp : public VisionApp_cl {
    public:
        std::vector<double> waits;
        bool raise = false;

    protected:
        bool OnPaceWait(double seconds) override {
            waits.push_back(seconds);
            if (!raise) return VisionApp_cl::OnPaceWait(seconds);
            raise = false;
            SetMaxFramesPerSecond(4);
            return true;
        }
    } app;
    VisAppConfig cfg;
    cfg.video.width = 64;
    cfg.video.height = 64;
    cfg.video.vsync = true;
    cfg.workerThreads = 0;
    cfg.sleepMs = 0;
    cfg.maxFramesPerSecond = 1;
    ASSERT_TRUE(app.InitEngine(cfg));
    if (VVideo::IsHeadless()) {
        app.DeInitEngine();
        if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL context";
        GTEST_SKIP() << "no GL context could be made";
    }
    ASSERT_TRUE(app.RunFrame());
    app.raise = true;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.RunFrame());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(app.waits.empty()) << "the application was given the wait";
    EXPECT_GT(app.waits[0], 0.5) << "one frame a second";
    EXPECT_GE(took, 0.2) << "the new limit's quarter of a second kept";
    EXPECT_LT(took, 0.7) << "the old limit's second not waited out";
    EXPECT_DOUBLE_EQ(app.GetFrameInterval(), 0.25);
    app.DeInitEngine();
}

TEST(RealGL, ClearedFrameAndDrawnLineReadBack) {
    ReadBackApp app;
    OffscreenGL gl;
    gl.Start(app, 64, 64);
    if (!gl.Started()) return;
    ASSERT_EQ(VVideo::GetXRes(), 64);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetClearColor(VColorRef(0, 0, 255));
    main->SetFOV(90, 0);
    main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0)); // looking along +x

    ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(app.readOk);
    for (int y : {0, 20, 63})
        for (int x : {0, 31, 63}) EXPECT_EQ(app.At(x, y), 0x0000FFu) << x << "," << y;

    // A red line across the view at depth 100, on the centre of pixel row 32.
    Vision::Game.DrawSingleLine(VisVector_cl(100, 60, -1.5625f), VisVector_cl(100, -60, -1.5625f),
                                V_RGBA::RED, 1.0f);
    ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(app.readOk);
    int redInColumn = -1;
    for (int y = 0; y < 64; ++y)
        if (app.At(32, y) == 0xFF0000u) redInColumn = y;
    EXPECT_EQ(redInColumn, 32);
    EXPECT_EQ(app.At(20, 32), 0xFF0000u);
    EXPECT_EQ(app.At(5, 32), 0x0000FFu) << "the line ends at pixel 12.8";
    EXPECT_EQ(app.At(32, 10), 0x0000FFu);

    // Events from the window's queue reach the input devices.
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ev.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&ev);
    ev = SDL_Event{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = 40;
    ev.motion.y = 20;
    SDL_PushEvent(&ev);
    ev = SDL_Event{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = -1;
    SDL_PushEvent(&ev);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_NE(VInputDeviceManagerPC::GetKeyboard().GetControlValue(89), 0);
    EXPECT_EQ(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_ABS_X), 40);
    EXPECT_EQ(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_ABS_Y), 20);
    EXPECT_EQ(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_WHEEL), -1);
    // Closing the window ends the loop.
    ev = SDL_Event{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    EXPECT_FALSE(app.RunFrame());
    app.DeInitEngine();
}

} // namespace
