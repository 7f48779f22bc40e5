/*
 * Checks the wind, lightning and crosshair objects by building each one directly and reading its
 * state back through its getters. For lightning, a frequency and a triggered flash set the state,
 * and Update then turns the elapsed milliseconds into a brightness that it both returns and hands
 * to the EngineApp. Time is moved by a bias on the tick clock and chance is fixed by a seed, so no
 * test has to wait or depend on luck.
 */
#include "Game/scene/crosshair.h"
#include "Game/scene/visualrandom.h"
#include "Game/scene/weatherlayers.h"
#include "app/EngineApp.h"
#include "platform/engine/vmath.h"
#include "platform/os/time.h"

#include "support/bytebuilder.h"
#include "worldarchive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Moves the millisecond clock forward for one test and back afterwards.
class TickShift {
public:
    // The bias outlives this object, so it must go back to 0 or later tests would run on a shifted
    // clock.
    ~TickShift() { os::SetTickCountBias(0); }
    // The bias is set as a total, not added, so the sum is kept here: Forward(75) and then
    // Forward(80) leave the clock 155 ms ahead.
    void Forward(uint32_t ms) { os::SetTickCountBias(mBias += ms); }

private:
    uint32_t mBias = 0;
};

TEST(EWeatherWind, StartsAsAGentleBreezeFromTheEast) {
    EWeatherWind wind;
    EXPECT_FLOAT_EQ(wind.GetStrength(), 0.04f);
    EXPECT_FLOAT_EQ(wind.GetDirection(), 0.0f);
}

TEST(EWeatherWind, StrengthIsHeldToZeroToOne) {
    const struct {
        float in, stored;
    } cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        EWeatherWind wind;
        wind.SetStrength(c.in);
        EXPECT_FLOAT_EQ(wind.GetStrength(), c.stored) << c.in;
    }
}

// Whole turns are removed in both directions: 1000 - 2 * 360 = 280, and -90 + 360 = 270. The case
// -1e-6 guards the open upper end: floats near 360 lie about 3e-5 apart, so adding 360 to it
// rounds to exactly 360, which must still become 0.
TEST(EWeatherWind, AnyDirectionLandsInZeroTo360) {
    const struct {
        float in, stored;
    } cases[] = {{-90.0f, 270.0f}, {720.0f, 0.0f},    {360.0f, 0.0f}, {45.5f, 45.5f},
                 {-720.0f, 0.0f},  {1000.0f, 280.0f}, {-1e-6f, 0.0f}};
    for (const auto& c : cases) {
        EWeatherWind wind;
        wind.SetDirection(c.in);
        EXPECT_NEAR(wind.GetDirection(), c.stored, 1e-3f) << c.in;
        EXPECT_GE(wind.GetDirection(), 0.0f) << c.in;
        EXPECT_LT(wind.GetDirection(), 360.0f) << c.in;
    }
}

// The angle is in degrees, counter-clockwise from +x: x is strength * cos and y is strength * sin,
// so 0.5 at 90 degrees gives (0, 0.5). The tolerance absorbs the rounding of pi.
TEST(EWeatherWind, VectorPointsAlongTheDirectionWithTheStrengthAsLength) {
    EWeatherWind wind;
    wind.SetStrength(0.5f);
    wind.SetDirection(90.0f);
    VisVector_cl v = wind.GetVector();
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.5f, 1e-6f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    wind.SetDirection(180.0f);
    v = wind.GetVector();
    EXPECT_NEAR(v.x, -0.5f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

// The setter's threshold is exclusive: 0.01 itself leaves the lightning off, while 0.02 turns it
// on.
TEST(EWeatherLightning, FrequencyIsHeldAndSwitchesTheLightning) {
    const struct {
        float in, stored;
        bool enabled;
    } cases[] = {{0.0f, 0.0f, false},  {0.005f, 0.005f, false}, {0.01f, 0.01f, false},
                 {0.02f, 0.02f, true}, {1.5f, 1.0f, true},      {-3.0f, 0.0f, false}};
    for (const auto& c : cases) {
        EWeatherLightning lightning;
        lightning.SetFrequency(c.in);
        EXPECT_FLOAT_EQ(lightning.GetFrequency(), c.stored) << c.in;
        EXPECT_EQ(lightning.IsEnabled(), c.enabled) << c.in;
    }
}

TEST(EWeatherLightning, AFlashFadesOverItsDurationAndThenEnds) {
    TickShift clock;
    EngineApp app; // receives the flash brightness
    EWeatherLightning lightning;
    lightning.SetFrequency(0.01f); // enabled by the update, but never a flash of its own
    lightning.TriggerFlash(150);
    EXPECT_TRUE(lightning.IsFlashing());
    // The clock also runs on in real time. A fade from 10 to 0 over 150 ms loses about 0.07 per
    // millisecond, so the slack of 0.5 allows some 7 ms between trigger and update.
    EXPECT_NEAR(lightning.Update(), 10.0f, 0.5f);
    EXPECT_NEAR(app.GetFlashBrightness(), 10.0f, 0.5f);
    EXPECT_TRUE(lightning.IsEnabled());
    clock.Forward(75);
    EXPECT_NEAR(lightning.Update(), 5.0f, 0.5f);
    // 75 + 80 = 155 ms is past the 150 ms duration, so the result is exactly 0 and not a small
    // remainder.
    clock.Forward(80);
    EXPECT_EQ(lightning.Update(), 0.0f);
    EXPECT_FALSE(lightning.IsFlashing());
    EXPECT_EQ(app.GetFlashBrightness(), 0.0f);
}

TEST(EWeatherLightning, ALongFlashGetsTheDefaultDurationBackWhenItEnds) {
    TickShift clock;
    EWeatherLightning lightning;
    lightning.SetFrequency(0.01f);
    lightning.TriggerFlash(1000);
    EXPECT_EQ(lightning.GetFlashDuration(), 1000u);
    // At least the full 1000 ms have now passed, so a flash whose age equals its duration already
    // counts as over.
    clock.Forward(1000);
    lightning.Update();
    EXPECT_FALSE(lightning.IsFlashing());
    EXPECT_EQ(lightning.GetFlashDuration(), 150u);
}

// TriggerFlash enables the lightning whatever the frequency, but the next Update checks the
// frequency again. At the initial 0 it drops the flash and disables the lightning, whereas 0.01 is
// enough to keep both.
TEST(EWeatherLightning, ATriggeredFlashEndsAtOnceWhileTheFrequencyIsTooLow) {
    EngineApp app;
    EWeatherLightning lightning;
    lightning.TriggerFlash(250);
    EXPECT_TRUE(lightning.IsEnabled());
    EXPECT_EQ(lightning.Update(), 0.0f);
    EXPECT_FALSE(lightning.IsFlashing());
    EXPECT_FALSE(lightning.IsEnabled());
}

TEST(EWeatherLightning, SwitchingOffDarkensTheFlashAtOnce) {
    EngineApp app;
    EWeatherLightning lightning;
    lightning.SetFrequency(0.5f);
    lightning.TriggerFlash(150);
    lightning.Update();
    ASSERT_GT(app.GetFlashBrightness(), 0.0f);
    // No Update follows, so the setter itself has to end the flash and send brightness 0 to the
    // app; otherwise the screen would stay lit.
    lightning.SetFrequency(0.005f);
    EXPECT_FALSE(lightning.IsEnabled());
    EXPECT_FALSE(lightning.IsFlashing());
    EXPECT_EQ(app.GetFlashBrightness(), 0.0f);
}

TEST(EWeatherLightning, FlashesStartAtRandomOnlyAboveTheLowestFrequency) {
    const struct {
        float frequency;
        bool flashes;
    } cases[] = {{0.01f, false}, {1.0f, true}};
    for (const auto& c : cases) {
        // Seeding per case makes the draws repeatable. With about one flash in 100 frames, 3000
        // frames would hold some 30, so a run without any means that flashes cannot start.
        visualrandom::Seed(7);
        EWeatherLightning lightning;
        lightning.SetFrequency(c.frequency);
        bool flashed = false;
        // About one flash in a hundred frames at the highest frequency.
        for (int frame = 0; frame < 3000 && !flashed; ++frame) {
            lightning.Update();
            flashed = lightning.IsFlashing();
        }
        EXPECT_EQ(flashed, c.flashes) << c.frequency;
    }
}

TEST(EWeatherLightning, StoredFormIsFrequencyFlashingStartAndDuration) {
    EWeatherLightning lightning;
    lightning.SetFrequency(0.25f);
    lightning.TriggerFlash(400);
    const uint32_t start = lightning.GetFlashStart();
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { lightning.SerializeTo(out); });
    // The order and widths are the stored format: 4 + 1 + 4 + 4 = 13 bytes, with the start as a
    // raw tick value.
    EXPECT_EQ(bytes, ByteBuilder().F32(0.25f).U8(1).U32(start).I32(400).bytes);

    EWeatherLightning back;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_FLOAT_EQ(back.GetFrequency(), 0.25f);
    EXPECT_TRUE(back.IsFlashing());
    EXPECT_EQ(back.GetFlashStart(), start);
    EXPECT_EQ(back.GetFlashDuration(), 400u);
}

TEST(EWeatherLightning, ACutShortStoredFormIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> full = ByteBuilder().F32(0.75f).U8(1).I32(1234).I32(99).bytes;
    // Each proper prefix is tried, from 0 to 12 bytes. From 4 bytes on the frequency is complete,
    // yet it must not be taken over, so the reader may assign its fields only once all of them
    // have been read.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        EWeatherLightning lightning;
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return lightning.SerializeFrom(in); }))
            << cut;
        EXPECT_EQ(lightning.GetFrequency(), 0.0f) << cut;
        EXPECT_FALSE(lightning.IsFlashing()) << cut;
        EXPECT_EQ(lightning.GetFlashDuration(), 150u) << cut;
    }
}

TEST(ECrosshair, IsHiddenUntilShownAndFollowsThePosition) {
    auto crosshair = std::make_unique<ECrosshair>();
    EXPECT_FALSE(crosshair->IsShown());
    crosshair->Show();
    EXPECT_TRUE(crosshair->IsShown());
    // The position comes back exactly as given, with no scaling or rounding.
    crosshair->SetPosition(320.0f, 200.0f);
    EXPECT_EQ(crosshair->GetX(), 320.0f);
    EXPECT_EQ(crosshair->GetY(), 200.0f);
    crosshair->Hide();
    EXPECT_FALSE(crosshair->IsShown());
}

} // namespace
