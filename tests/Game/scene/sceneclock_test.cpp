/*
 * Checks time of day at two levels: the arithmetic of a bare ETimeOfDay and the running clock a
 * scene builds on it. The first two tests need no scene; the others install one, drive it by hand
 * with AdvanceTimeOfDay and read back the dial, the kept fraction or the hold state.
 */
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

using scenetest::ScopedScene;
using scenetest::TempMod;

TEST(SceneClock, AddingSecondsCarriesAndWrapsTheDay) {
    struct Case {
        ETimeOfDay start;
        int seconds;
        ETimeOfDay expected;
    };
    // Sums wrap at 86400 seconds, in both directions. In the last row 2147483647 minutes leave 127
    // beyond whole days of 1440, and 1440 - 127 = 1313 minutes is 21:53.
    const Case cases[] = {
        {{23, 59, 50}, 15, {0, 0, 5}},
        {{12, 0, 0}, 3600 * 24, {12, 0, 0}},
        {{10, 59, 59}, 1, {11, 0, 0}},
        {{0, 0, 5}, -10, {23, 59, 55}},
        {{1, 2, 3}, 0, {1, 2, 3}},
        // Fields a saved form may hold: folded onto the dial without overflowing.
        {{6619245, 0, 0}, 0, {21, 0, 0}},
        {{-1, 0, 0}, 0, {23, 0, 0}},
        {{0, -2147483647, 0}, 0, {21, 53, 0}},
    };
    for (const Case& c : cases) {
        ETimeOfDay t = c.start;
        t.AddSeconds(c.seconds);
        EXPECT_EQ(t, c.expected) << c.start.mHours << ":" << c.start.mMinutes << ":" << c.start.mSeconds
                                 << " + " << c.seconds;
    }
}

TEST(SceneClock, SecondsSinceFoldsIntoHalfADay) {
    // The raw difference is 10 - 86390 = -86380; adding a day gives 20, the short way round.
    // Exactly half a day, as in the third check, stays positive.
    EXPECT_EQ((ETimeOfDay{0, 0, 10}).SecondsSince(ETimeOfDay{23, 59, 50}), 20);
    EXPECT_EQ((ETimeOfDay{23, 59, 50}).SecondsSince(ETimeOfDay{0, 0, 10}), -20);
    EXPECT_EQ((ETimeOfDay{18, 0, 0}).SecondsSince(ETimeOfDay{6, 0, 0}), 43200);
    EXPECT_EQ((ETimeOfDay{12, 0, 30}).SecondsSince(ETimeOfDay{12, 0, 0}), 30);
}

TEST(SceneClock, FramesAccumulateFractionsAndSpeedScales) {
    TempMod mod;
    ScopedScene scene;
    scene->AdvanceTimeOfDay(0.4f);
    scene->AdvanceTimeOfDay(0.4f);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 0}));
    // Three times 0.4 makes 1.2: one whole second moves the dial and 0.2 waits for the next frame.
    scene->AdvanceTimeOfDay(0.4f);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 1}));
    EXPECT_NEAR(scene->mTimeFraction, 0.2f, 1e-5f);

    scene->SetTimeOfDay(23, 59, 50);
    EXPECT_EQ(scene->mTimeFraction, 0.0f);
    scene->AdvanceTimeOfDay(15.0f);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{0, 0, 5}));

    scene->SetTimeOfDay(8, 0, 0);
    scene->mTimeSpeed = 60;
    scene->AdvanceTimeOfDay(1.0f);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{8, 1, 0}));
}

TEST(SceneClock, AClientAheadOfTheServerHoldsUntilTheServerCatchesUp) {
    TempMod mod;
    ScopedScene scene;
    scene->SetTimeOfDay(12, 0, 30);
    scene->SetTimeOfDayTarget(12, 0, 0);
    EXPECT_TRUE(scene->mTimeHeld);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 30})) << "never backwards";
    // The target runs on in mCatchUpTime while the dial stands. After 29 seconds it is one short;
    // the 30th ends the hold without moving the dial.
    for (int i = 0; i < 29; ++i) scene->AdvanceTimeOfDay(1.0f);
    EXPECT_TRUE(scene->mTimeHeld);
    EXPECT_EQ(scene->mCatchUpTime, (ETimeOfDay{12, 0, 29}));
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 30}));
    scene->AdvanceTimeOfDay(1.0f);
    EXPECT_FALSE(scene->mTimeHeld);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 30}));
    scene->AdvanceTimeOfDay(1.0f);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 31})) << "runs on";

    scene->SetTimeOfDay(12, 0, 0);
    scene->SetTimeOfDayTarget(12, 0, 30);
    EXPECT_FALSE(scene->mTimeHeld);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 30})) << "a client behind jumps";
}
