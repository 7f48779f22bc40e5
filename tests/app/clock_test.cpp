/*
 * Checks how frame time becomes game steps: the length of a step, how many steps a frame yields,
 * the times summed over ticks and when a network flush is due. Times are handed in as literals, so
 * nothing waits on a real clock. GameClock and StepTimer carry state from call to call, so the
 * order of calls within a test matters.
 */
#include "Game/state/GameClock.h"
#include "Game/state/StepTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(GameClock, TicksSumTickLengthsAndMeasureRealTime) {
    GameClock clock;
    EXPECT_EQ(clock.GetTickCount(), 0);
    EXPECT_EQ(clock.GetTickLength(), 0.0f) << "no tick length before the first tick";
    // Current time, ticks per second, game speed: at 20 per second each tick adds 1/20 = 0.05 s of
    // game time, whatever the speed.
    clock.Tick(10.0f, 20, 1.0f);
    clock.Tick(10.25f, 20, 2.0f);
    EXPECT_EQ(clock.GetTickCount(), 2);
    EXPECT_FLOAT_EQ(clock.GetTickLength(), 0.05f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 0.1f);
    EXPECT_FLOAT_EQ(clock.GetLastTickTime(), 10.25f);
    EXPECT_FLOAT_EQ(clock.GetTimeBetweenTicks(), 0.25f);
    EXPECT_FLOAT_EQ(clock.GetRealStepTime(), 0.05f + 0.025f) << "play time divides by the game speed";
}

TEST(GameClock, PlayTimeStandsStillAtPauseSpeed) {
    GameClock clock;
    // Dividing by these speeds would add 50 s and 0.5 s of play time; both count as paused and add
    // none.
    clock.Tick(1.0f, 20, 0.001f);
    clock.Tick(2.0f, 20, 0.1f);
    EXPECT_EQ(clock.GetRealStepTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 0.1f) << "game time still advances";
}

TEST(GameClock, ResetStartsOverFromNow) {
    GameClock clock;
    clock.Tick(1.0f, 10, 1.0f);
    clock.Reset(7.5f);
    EXPECT_EQ(clock.GetTickCount(), 0);
    EXPECT_EQ(clock.GetGameTime(), 0.0f);
    EXPECT_EQ(clock.GetTickLength(), 0.0f);
    EXPECT_EQ(clock.GetTimeBetweenTicks(), 0.0f);
    EXPECT_EQ(clock.GetRealStepTime(), 0.0f);
    EXPECT_EQ(clock.GetLastTickTime(), 7.5f);
    // Measured from the 7.5 given to Reset, not from the tick at 1.0.
    clock.Tick(8.0f, 10, 1.0f);
    EXPECT_FLOAT_EQ(clock.GetTimeBetweenTicks(), 0.5f);
}

TEST(StepTimer, StepLengthFollowsRateAndSpeedWithAFloor) {
    // A step lasts 1 / (tps * speed) seconds, but at least 0.005; a zero rate or a speed of zero
    // or below gives 0.
    struct Case {
        int tps;
        float speed;
        float expected;
    } cases[] = {
        {20, 1.0f, 0.05f},    {20, 2.0f, 0.025f}, {20, 3.0f, 0.05f / 3.0f}, {10, 0.5f, 0.2f},
        {20, 100.0f, 0.005f}, // would be 0.0005 s
        {1000, 1.0f, 0.005f}, {20, 0.0f, 0.0f},   {0, 1.0f, 0.0f},          {20, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StepTimer::StepLength(c.tps, c.speed), c.expected) << c.tps << " " << c.speed;
}

TEST(StepTimer, CatchesUpLongFramesAndCarriesShortOnes) {
    StepTimer timer;
    EXPECT_EQ(timer.Accumulate(0.02f, 20, 1.0f), 0) << "less than one step";
    EXPECT_EQ(timer.Accumulate(0.02f, 20, 1.0f), 0);
    EXPECT_EQ(timer.Accumulate(0.02f, 20, 1.0f), 1) << "0.06 s holds one step";
    EXPECT_NEAR(timer.GetAccumulated(), 0.01f, 1e-5f);
    // The 0.01 s left over plus 0.5 s holds ten steps of 0.05 s and leaves 0.01 s again.
    EXPECT_EQ(timer.Accumulate(0.5f, 20, 1.0f), 10) << "a long frame catches up";
    EXPECT_NEAR(timer.GetAccumulated(), 0.01f, 1e-5f);
    EXPECT_EQ(timer.Accumulate(0.04f, 20, 2.0f), 2) << "double speed halves the step";
}

TEST(StepTimer, NoStepsWithoutSpeedButTimeIsKept) {
    StepTimer timer;
    EXPECT_EQ(timer.Accumulate(1.0f, 20, 0.0f), 0);
    // The second kept from the call at speed 0 comes out here as 1 / 0.05 = 20 steps.
    EXPECT_EQ(timer.Accumulate(0.0f, 20, 1.0f), 20);
    EXPECT_EQ(timer.Accumulate(-5.0f, 20, 1.0f), 0) << "a negative frame time never takes time back";
}

TEST(NetworkFlush, RuleOfTheDivider) {
    // With the last flush at 6 and a divider of 3 the window ends at 9, so ticks 7 and 8 wait; 13
    // and 4 lie outside it and flush though neither is a multiple of 3.
    struct Case {
        bool inMatch;
        int tick, lastFlush, divider;
        float speed;
        bool expected;
    } cases[] = {
        {false, 7, 6, 3, 1.0f, true}, // outside a match every step
        {true, 9, 6, 3, 1.0f, true},  // multiple of the divider
        {true, 7, 6, 3, 1.0f, false}, // inside the window
        {true, 8, 6, 3, 1.0f, false}, //
        {true, 7, 6, 3, 0.49f, true}, // slow game
        {true, 7, 6, 3, 0.5f, false}, //
        {true, 13, 6, 3, 1.0f, true}, // past the window (the counter jumped)
        {true, 4, 6, 3, 1.0f, true},  // before the window (the counter was reset)
        {true, 7, 6, 0, 1.0f, true},  // no divider
        {true, 7, 6, 1, 1.0f, true},  //
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNetworkFlushDue(c.inMatch, c.tick, c.lastFlush, c.divider, c.speed), c.expected)
            << c.inMatch << " tick " << c.tick << " last " << c.lastFlush << " div " << c.divider << " speed "
            << c.speed;
}

} // namespace
