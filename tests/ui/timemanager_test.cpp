/*
 * The time manager is tested on a clock moved by hand: two globals stand in for the application's
 * time sources, so each reading is exact. A test sets the globals, calls Update where a new frame
 * should begin, and compares what the manager, its timer handles and the free functions return.
 */
#include "ui/TimeManager.h"

#include <gtest/gtest.h>

namespace {

// Both are in seconds. They are globals so that the clock functions set in SetUp can read them
// without capturing anything.
double g_appTime = 0.0;
float g_frameTime = 0.0f;

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sources in place have to be read before they are replaced, since TearDown puts them
        // back for other tests.
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.appTime = [] { return g_appTime; };
        clocks.frameTime = [] { return g_frameTime; };
        SetAppClockSources(clocks);
        g_appTime = 0.0;
        manager = TimeManager::CreateInstance();
    }
    void TearDown() override {
        // The manager goes first, while the test's clock is still installed.
        TimeManager::DestroyInstance();
        SetAppClockSources(saved);
    }
    AppClockSources saved;
    TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, WithoutTheFixedStepTheApplicationTimeIsRead) {
    g_appTime = 3.5;
    EXPECT_EQ(manager->GetTime(), 3.5);
    g_appTime = 3.75;
    EXPECT_EQ(manager->GetTime(), 3.75) << "the application timer runs on within a frame";
    manager->Update();
    EXPECT_EQ(manager->GetTime(), 3.75);
}

TEST_F(TimeManagerTest, TheFixedStepAdvancesOneStepPerFrameWhateverTheFrameLasted) {
    g_appTime = 10.0;
    // The argument is a rate, not a duration: 25 steps per second add 1 / 25 = 0.04 per Update,
    // and 50 add 0.02. While the step is on, changes of the application time have no effect.
    manager->SetFixedStep(25);
    EXPECT_TRUE(manager->IsFixedStep());
    g_appTime = 11.5;
    EXPECT_EQ(manager->GetTime(), 10.0) << "until the next frame";
    manager->Update();
    EXPECT_DOUBLE_EQ(manager->GetTime(), 10.04);
    g_appTime = 99.0;
    manager->SetFixedStep(50);
    EXPECT_DOUBLE_EQ(manager->GetTime(), 10.04) << "switched on again: the value runs on";
    EXPECT_EQ(manager->GetStepRate(), 50);
    manager->Update();
    EXPECT_DOUBLE_EQ(manager->GetTime(), 10.06);
    for (double rate : {0.0, -3.0}) {
        // This makes sure the step is on before a rate of 0 or less switches it off. Such a rate
        // is still reported back unchanged, and the time returns to the application's 99.0.
        manager->SetFixedStep(25);
        manager->SetFixedStep(rate);
        EXPECT_FALSE(manager->IsFixedStep());
        EXPECT_EQ(manager->GetStepRate(), rate);
        EXPECT_EQ(manager->GetTime(), 99.0);
        manager->Update();
        EXPECT_EQ(manager->GetTime(), 99.0);
    }
    manager->SetFixedStep(10);
    EXPECT_EQ(manager->GetTime(), 99.0) << "off before: starts at the application time";
}

TEST_F(TimeManagerTest, MillisecondReadingsTruncate) {
    struct Case {
        double app;
        float frame;
        int appMs, frameMs;
    };
    // The first case tells truncation from rounding: 1999.9 gives 1999 and 33.9 gives 33.
    const Case cases[] = {{1.9999, 0.0339f, 1999, 33}, {0.0, 0.0f, 0, 0}, {2.0, 0.05f, 2000, 50}};
    TimerHandle* handle = manager->CreateTimer(1000);
    for (const Case& c : cases) {
        g_appTime = c.app;
        g_frameTime = c.frame;
        EXPECT_EQ(handle->GetMilliseconds(), c.appMs) << c.app;
        EXPECT_EQ(GetAppTimeMs(), c.appMs) << c.app;
        EXPECT_EQ(GetFrameTimeMs(), c.frameMs) << c.frame;
    }
}

TEST_F(TimeManagerTest, HandlesAreListedUntilDestroyedAndFreedWithTheManager) {
    TimerHandle* a = manager->CreateTimer(1000);
    TimerHandle* b = manager->CreateTimer(1000);
    EXPECT_EQ(manager->GetTimerCount(), 2);
    manager->DestroyTimer(a);
    EXPECT_EQ(manager->GetTimerCount(), 1);
    // It lives on the stack and was never made by the manager, which may delete only the handles
    // in its own list.
    TimerHandle stranger;
    manager->DestroyTimer(&stranger); // not listed: left alone (freeing it would crash)
    manager->DestroyTimer(nullptr);
    EXPECT_EQ(manager->GetTimerCount(), 1);
    (void)b; // freed by the manager's destruction (the leak check sees it otherwise)
}

TEST_F(TimeManagerTest, TheGetterMakesTheManagerOnFirstUse) {
    // SetUp has already made an instance, so it must go before first use can be observed. TearDown
    // destroys the one made here.
    TimeManager::DestroyInstance();
    EXPECT_FALSE(TimeManager::Exists());
    TimeManager* made = TimeManager::GetInstance();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(TimeManager::GetInstance(), made);
}

} // namespace
