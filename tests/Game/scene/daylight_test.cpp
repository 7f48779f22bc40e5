/*
 * Checks how a daylight object turns a clock time into a sun and two brightness values, and how it
 * is stored. SetTime is the entry point: from hours and minutes it derives the day time, both
 * brightness values, the sun's position and the direction from it. The light factor variable is
 * shared by the whole process, so a test that changes it must put it back. The stored form
 * bypasses this derivation and is compared byte for byte with a form built by hand.
 */
#include "Game/scene/daylight.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"

#include "support/bytebuilder.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The brightness pair and day time equal those of SetTime(12, 0, 0), but the sun direction is
// still zero because nothing has been derived yet.
TEST(EDaylight, ANewDaylightStandsAtNoon) {
    auto daylight = std::make_unique<EDaylight>();
    int h = -1, m = -1, s = -1;
    daylight->GetTime(h, m, s);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(daylight->GetDayTime(), 0.5f);
    EXPECT_EQ(daylight->mNightBrightness, 51);
    EXPECT_EQ(daylight->mDayBrightness, 255);
    EXPECT_EQ(daylight->mReservedDistance, 1000.0f);
    EXPECT_EQ(daylight->mSunDirection, VisVector_cl(0, 0, 0));
    EXPECT_EQ(daylight->mSunDirection.w, 1.0f);
}

TEST(EDaylight, SetTimeKeepsTheTimeAndDerivesDayTimeAndBrightness) {
    const struct {
        int h, m, s;
        // Share of the day in whole minutes, (h * 60 + m) / 1440: 06:30 gives 390 / 1440 =
        // 0.270833.
        float dayTime;
        int night, day;
    } cases[] = {
        {0, 0, 0, 0.0f, 255, 81},
        {12, 0, 0, 0.5f, 51, 255},
        {13, 0, 0, 0.541667f, 51, 255},
        {13, 0, 59, 0.541667f, 51, 255}, // seconds do not move the day
        // Halfway between hours 6 and 7, half a minute further on.
        {6, 30, 0, 0.270833f, 176, 134},
        {23, 59, 0, 0.999306f, 255, 81}, // hour 23 blends towards hour 0
        {18, 0, 0, 0.75f, 161, 127},
    };
    for (const auto& c : cases) {
        EDaylight daylight;
        daylight.SetTime(c.h, c.m, c.s);
        EXPECT_EQ(daylight.GetHours(), c.h);
        EXPECT_EQ(daylight.GetMinutes(), c.m);
        EXPECT_EQ(daylight.GetSeconds(), c.s);
        EXPECT_NEAR(daylight.GetDayTime(), c.dayTime, 1e-5f) << c.h << ":" << c.m;
        EXPECT_EQ(daylight.mNightBrightness, c.night) << c.h << ":" << c.m;
        EXPECT_EQ(daylight.mDayBrightness, c.day) << c.h << ":" << c.m;
    }
}

TEST(EDaylight, FieldsFarOffTheDialFoldOntoIt) {
    // A saved form may hold any hours and minutes; they fold onto the dial like the clock's.
    const struct {
        // Minutes carry into hours before the hours wrap: -2147483647 minutes leave 1313 modulo
        // 1440, which is 21:53. The hour 6619245 is 275801 full days plus 21.
        int h, m, foldedH, foldedM;
    } cases[] = {{6619245, 0, 21, 0}, {-1, 0, 23, 0}, {0, -2147483647, 21, 53}, {24, 30, 0, 30}};
    for (const auto& c : cases) {
        EDaylight far, near;
        far.SetTime(c.h, c.m, 0);
        near.SetTime(c.foldedH, c.foldedM, 0);
        EXPECT_FLOAT_EQ(far.GetDayTime(), near.GetDayTime()) << c.h << ":" << c.m;
        EXPECT_EQ(far.mNightBrightness, near.mNightBrightness) << c.h << ":" << c.m;
        EXPECT_EQ(far.mDayBrightness, near.mDayBrightness) << c.h << ":" << c.m;
    }
}

// Day runs from 5 to 21 and sweeps the angle from 0 to pi, night sweeps on to 2 pi. With angle a,
// x is 32000 * cos(a) and z is 32000 + 4000 * sin(a), while y stays at -16000. At 09:00 four of
// sixteen hours have passed, so a is pi / 4.
TEST(EDaylight, TheSunFollowsItsDayAndNightArcs) {
    const struct {
        int h, m;
        VisVector_cl position;
        float tolerance;
    } cases[] = {
        {13, 0, {0, -16000, 36000}, 0.05f},    // culmination
        {5, 0, {32000, -16000, 32000}, 0.05f}, // sunrise: angle 0
        {21, 0, {-32000, -16000, 32000}, 0.05f},
        {1, 0, {0, -16000, 28000}, 0.05f},   // the night arc's lowest point
        {4, 59, {32000, -16000, 32000}, 30}, // just before 2 pi
        {9, 0, {32000 * 0.7071068f, -16000, 4000 * 0.7071068f + 32000}, 0.05f},
    };
    for (const auto& c : cases) {
        EDaylight daylight;
        daylight.SetTime(c.h, c.m, 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(daylight.mSunPosition[k], c.position[k], c.tolerance)
                << c.h << ":" << c.m << " axis " << k;
            const VisVector_cl& p = daylight.mSunPosition;
            EXPECT_NEAR(daylight.mSunDirection[k], -VisVector_cl(p.x, p.y, p.z).GetNormalized()[k], 1e-6f)
                << "from the sun towards the origin";
        }
        EXPECT_EQ(daylight.mSunDirection.w, 1.0f);
    }
    // 04:59 lies on the night arc, below the sunrise point.
    EDaylight before;
    // One minute before sunrise the angle is pi / 480 short of 2 pi, which puts z about 26 below
    // 32000 and explains the tolerance of 30 in the table.
    before.SetTime(4, 59, 0);
    EXPECT_LT(before.mSunPosition.z, 32000.0f);
    EXPECT_GT(before.mSunPosition.x, 31990.0f);
}

TEST(EDaylight, TheSunVariablesAreKeptInTheSettingsWithTheirDefaults) {
    const struct {
        const char* name;
        BLVariable::Type type;
        float value;
    } cases[] = {{"q4_sunrise", BLVariable::kFloat, 5},     {"q4_sunset", BLVariable::kFloat, 21},
                 {"q4_sunx", BLVariable::kFloat, 32000},    {"q4_suny", BLVariable::kFloat, 16000},
                 {"q4_sunz", BLVariable::kFloat, 4000},     {"q4_sunheight", BLVariable::kInt, 32000},
                 {"q4_lightfactor", BLVariable::kFloat, 1}, {"q4_sun", BLVariable::kBool, 1},
                 {"q4_shadow", BLVariable::kBool, 1}};
    for (const auto& c : cases) {
        BLVariable* v = GetVariableManager()->Find(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->GetFlags(), BLVariable::kPersistent) << c.name;
        EXPECT_EQ(v->GetType(), c.type) << c.name;
        // The default is compared, not the current value, so a test that changed the variable
        // cannot disturb this. The switches must have numeric default text too, as stof throws on
        // anything else.
        EXPECT_FLOAT_EQ(std::stof(v->GetDefault().ToNarrow().GetText()), c.value) << c.name;
    }
}

TEST(EDaylight, SunSwitchesAndShaderCommandsAcceptEverything) {
    for (const char* name : {"q4_sun", "q4_shadow"}) {
        BLVariable* v = GetVariableManager()->Find(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->GetBool()) << name;
        EXPECT_TRUE(v->SetBool(false)) << name;
        // Switching on last leaves the default in place for later tests.
        EXPECT_TRUE(v->SetBool(true)) << name;
    }
    for (const char* line : {"unload_shaders", "load_shaders", "reload_shaders all", "shader_info"})
        EXPECT_TRUE(GetCommandManager()->Execute(line)) << line;
}

TEST(EDaylight, TheLightFactorScalesBothBrightnessValuesUpTo255) {
    BLVariable* factor = GetVariableManager()->Find("q4_lightfactor");
    ASSERT_NE(factor, nullptr);
    // Set before SetTime, which applies the factor while deriving. At noon the night value 51
    // doubles to 102, while the day value would pass 255 and is clipped.
    ASSERT_TRUE(factor->SetFloat(2.0f));
    EDaylight daylight;
    daylight.SetTime(7, 0, 0);
    EXPECT_EQ(daylight.mNightBrightness, 255);
    EXPECT_EQ(daylight.mDayBrightness, 255);
    daylight.SetTime(12, 0, 0);
    EXPECT_EQ(daylight.mNightBrightness, 102);
    // Later tests expect unscaled brightness. The checks above are EXPECTs, so a failing one still
    // reaches this line.
    factor->SetFloat(1.0f);
}

// Fields are set directly instead of through SetTime, so a reader that recomputes them would be
// noticed. The caller owns the result.
EDaylight* MakeStoredDaylight() {
    auto* daylight = new EDaylight;
    daylight->mSunDirection = VisVector_cl(0.1f, 0.2f, 0.3f);
    daylight->mSunPosition = VisVector_cl(32000.0f, -16000.0f, 32000.0f);
    daylight->mReserved[0] = VisVector_cl(1, 2, 3);
    daylight->mReserved[1] = VisVector_cl(4, 5, 6);
    daylight->mReservedDistance = 250.0f;
    daylight->mReservedMatrix = VisMatrix3x3_cl(1, 2, 3, 4, 5, 6, 7, 8, 9);
    daylight->mDayTime = 0.25f;
    daylight->mNightBrightness = 200;
    daylight->mDayBrightness = 100;
    return daylight;
}

// The expected layout is 25 values of four bytes, 100 bytes together: direction, position, two
// reserved vectors, distance, nine matrix elements, day time, night and day brightness. Vectors
// are stored without their w.
std::vector<uint8_t> StoredDaylightBytes() {
    ByteBuilder b;
    b.F32(0.1f).F32(0.2f).F32(0.3f);
    b.F32(32000.0f).F32(-16000.0f).F32(32000.0f);
    b.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    b.F32(250.0f);
    for (int i = 1; i <= 9; ++i) b.F32(float(i));
    b.F32(0.25f).I32(200).I32(100);
    return b.bytes;
}

TEST(EDaylight, StoredFormHoldsTheSunTheReservedValuesTheDayTimeAndBrightness) {
    std::unique_ptr<EDaylight> daylight(MakeStoredDaylight());
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { daylight->SerializeTo(out); });
    EXPECT_EQ(bytes, StoredDaylightBytes());

    EDaylight back;
    // Gives the target other values first, so that a field the reader skips shows up.
    back.SetTime(3, 0, 0);
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mSunDirection, daylight->mSunDirection);
    EXPECT_EQ(back.mSunPosition, daylight->mSunPosition);
    EXPECT_EQ(back.mReserved[0], daylight->mReserved[0]);
    EXPECT_EQ(back.mReserved[1], daylight->mReserved[1]);
    EXPECT_EQ(back.mReservedDistance, 250.0f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(back.mReservedMatrix[k], float(k + 1));
    // Restored as stored, not recomputed from the day time.
    EXPECT_EQ(back.GetDayTime(), 0.25f);
    EXPECT_EQ(back.mNightBrightness, 200);
    EXPECT_EQ(back.mDayBrightness, 100);
}

TEST(EDaylight, ACutShortStoredFormIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> full = StoredDaylightBytes();
    ASSERT_EQ(full.size(), 100u);
    // The cuts fall on nothing at all, inside the first float, after the direction, after the
    // distance, one byte before the matrix ends, before the day brightness and one byte before the
    // end.
    for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(52), size_t(87), size_t(96), size_t(99)}) {
        EDaylight daylight;
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return daylight.SerializeFrom(in); }))
            << cut;
        EXPECT_EQ(daylight.GetDayTime(), 0.5f) << cut;
        EXPECT_EQ(daylight.mSunPosition, VisVector_cl(0, 0, 0)) << cut;
        // The full form holds 2 here, so a matrix copied before the read had succeeded would show.
        EXPECT_EQ(daylight.mReservedMatrix[1], 0.0f) << cut;
        EXPECT_EQ(daylight.mNightBrightness, 51) << cut;
    }
}

} // namespace
