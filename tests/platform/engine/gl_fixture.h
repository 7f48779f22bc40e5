#pragma once
// The engine on a real GL context (SDL's offscreen driver: Mesa's software renderer via
// EGL, no display needed) for tests that read pixels or texels back. Where no context can
// be made the test is skipped, or fails when Q4_REQUIRE_GL is set.

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vvideo.h"
#include "tests/platform/os/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class OffscreenGL {
public:
    // Call from SetUp or a test body; return at once when the test was skipped or failed
    // (`Started()` is false then).
    void Start(VisionApp_cl& app, int width, int height) {
        // The video's start sizes the process's main render context to the small picture;
        // the tests after this one find it as it was.
        if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext())
            mMainWidth = main->GetWidth(), mMainHeight = main->GetHeight();
        mDriver = std::make_unique<ostest::ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
        mHeadless = std::make_unique<ostest::ScopedEnv>("Q4_HEADLESS", nullptr);
        VisAppConfig cfg;
        cfg.video.width = width;
        cfg.video.height = height;
        cfg.video.vsync = false;
        cfg.workerThreads = 0;
        cfg.sleepMs = 0;
        ASSERT_TRUE(app.InitEngine(cfg));
        if (VVideo::IsHeadless()) {
            const std::string reason = VVideo::GetHeadlessReason();
            app.DeInitEngine();
            if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL context: " << reason;
            GTEST_SKIP() << "no GL context could be made: " << reason;
        }
        mStarted = true;
    }
    bool Started() const { return mStarted; }
    ~OffscreenGL() {
        if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext(); main && mMainWidth > 0)
            main->SetSize(mMainWidth, mMainHeight);
    }

private:
    int mMainWidth = 0, mMainHeight = 0;
    std::unique_ptr<ostest::ScopedEnv> mDriver, mHeadless;
    bool mStarted = false;
};
