/*
 * Feeds hand-picked frame times to FrameTimer and checks the measured time, its thirty-frame
 * average and the two running totals.
 */
#include "app/FrameTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimer, SmoothsOverTheLastThirtyFrames) {
    FrameTimer t;
    t.AddFrame(0.1f);
    EXPECT_FLOAT_EQ(t.GetFrameTime(), 0.1f);
    EXPECT_FLOAT_EQ(t.GetSmoothedFrameTime(), 0.1f) << "one frame: its own time";
    t.AddFrame(0.3f);
    EXPECT_FLOAT_EQ(t.GetSmoothedFrameTime(), 0.2f);
    EXPECT_NEAR(t.GetRawRunningTime(), 0.4, 1e-6);
    // The running time adds up the smoothed times, 0.1 then 0.2, while the raw one adds the
    // measured 0.1 and 0.3.
    EXPECT_NEAR(t.GetRunningTime(), 0.1 + 0.2, 1e-6);

    FrameTimer u;
    for (int i = 0; i < 30; ++i) u.AddFrame(0.01f);
    u.AddFrame(0.31f); // pushes one 0.01 out
    EXPECT_NEAR(u.GetSmoothedFrameTime(), (29 * 0.01f + 0.31f) / 30.0f, 1e-6f);
    // These 29 frames displace the remaining 0.01 entries, leaving 0.31 as the oldest of the
    // thirty.
    for (int i = 0; i < 29; ++i) u.AddFrame(0.02f);
    EXPECT_NEAR(u.GetSmoothedFrameTime(), (29 * 0.02f + 0.31f) / 30.0f, 1e-6f);
    u.AddFrame(0.02f); // the spike leaves the window
    EXPECT_NEAR(u.GetSmoothedFrameTime(), 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(u.GetFrameTime(), 0.02f) << "the measured time is not smoothed";
}

TEST(FrameTimer, NegativeMeasurementsCountAsZero) {
    FrameTimer t;
    t.AddFrame(-1.0f);
    EXPECT_EQ(t.GetFrameTime(), 0.0f);
    EXPECT_EQ(t.GetRawRunningTime(), 0.0);
}

} // namespace
