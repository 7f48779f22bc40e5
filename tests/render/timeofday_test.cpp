// The time of day: day-time wrapping, the sun's path and colour, the day colours and sky
// values of preset 0, the fog of the hour, presets and the saved form with its versions.

#include "render/timeofday/timeofday.h"

#include "platform/engine/varchive.h"
#include "render/renderpipelinemodule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An archive made empty stores, one made from bytes loads, and Serialize serves both directions.
// The tests compare these bytes to tell whether two handlers hold the same state.
std::vector<uint8_t> Save(VTimeOfDay& t) {
    VArchive ar;
    t.Serialize(ar);
    return ar.GetData();
}
std::vector<uint8_t> Save(VKeyCurve& c) {
    VArchive ar;
    c.SerializeX(ar);
    return ar.GetData();
}

void ExpectColour(VColorRef got, VColorRef want, const char* what) {
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
    EXPECT_EQ(got.a, want.a) << what;
}

TEST(TimeOfDay, DayTimeWrapsOnce) {
    VTimeOfDay tod;
    const struct {
        float in, stored;
    } cases[] = {{1.25f, 0.25f}, {-0.5f, 0.5f}, {2.5f, 1.5f},  {0.3f, 0.3f},
                 {1.0f, 1.0f},   {0.0f, 0.0f},  {-1.5f, -0.5f}};
    for (auto c : cases) {
        tod.SetDayTime(c.in);
        EXPECT_FLOAT_EQ(tod.GetDayTime(), c.stored) << c.in;
    }
}

TEST(TimeOfDay, SunPathAcrossTheDay) {
    VTimeOfDay tod;
    const struct {
        float t;
        VisVector_cl dir;
    } cases[] = {
        {0.0f, {0, 0.6097f, -0.7926f}}, {0.5f, {0, -0.5070f, 0.8619f}}, {0.25f, {0.9806f, 0, 0.1961f}}};
    for (auto c : cases) {
        tod.SetDayTime(c.t);
        // Two opposite vectors: one points to the sun, the other along its light. At 0.5 the sun's
        // z is 0.8619, so the light's z is -0.8619, downwards.
        const VisVector_cl d = tod.GetSunDirection(), l = tod.GetSunLightDirection();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(d[k], c.dir[k], 1e-4f) << "day time " << c.t << " axis " << k;
            EXPECT_NEAR(l[k], -c.dir[k], 1e-4f) << "the light travels away from the sun";
        }
    }
    // Above the horizon from about 0.2287 to 0.7713.
    for (auto [t, up] : {std::pair{0.227f, false}, std::pair{0.230f, true}, std::pair{0.770f, true},
                         std::pair{0.773f, false}}) {
        // The four times sit close on either side of the two crossings, which mirror each other
        // about noon (0.2287 + 0.7713 = 1), so a small shift of the path shows.
        tod.SetDayTime(t);
        EXPECT_EQ(tod.GetSunDirection().z > 0, up) << t;
    }
}

// The blend is not linear. At 0.1 the sun curve has a weight of only 2.4 %: red is 0.976 x 96 +
// 0.024 x 192 = 98.3, stored as 98, where a linear blend would give about 106. The sun colour is
// scaled by e, about 0.899, so red 192 becomes 173, and its alpha is 0 where the day colours have
// 255.
TEST(TimeOfDay, DayColoursBlendAmbientAndSunCurves) {
    VTimeOfDay tod;
    tod.SetDayTime(0.558f); // on the middle keys of preset 0
    VColorRef c;
    float s1, s2, s3;
    tod.GetDayColors(1.0f, c, s1, s2, s3);
    ExpectColour(c, VColorRef(192, 192, 223, 255), "blend 1: the sun colour curve");
    tod.GetDayColors(0.0f, c, s1, s2, s3);
    ExpectColour(c, VColorRef(96, 96, 128, 255), "blend 0: the ambient colour curve");
    // Blend 0.1 is 97.6 % ambient.
    ExpectColour(tod.GetAmbientColor(), VColorRef(98, 98, 130, 255), "ambient colour");
    // The sun colour at its elevation: e = 0.8485^0.65.
    ExpectColour(tod.GetSunColor(), VColorRef(173, 173, 201, 0), "sun colour");
    tod.SetDayTime(0);
    ExpectColour(tod.GetSunColor(), VColorRef(0, 0, 0, 0), "below the horizon the sun is black");

    const struct {
        float t, s1, s2, s3;
    } sky[] = {{0.75f, 1, 0, 0.19825f}, {0.25f, 0, 0.75f, 0.19825f}, {0.0f, 0, 0, 1}, {0.5f, 0, 0, 0}};
    // The three sky values do not mirror about noon: the first reaches 1 at 0.75, the second only
    // 0.75 at 0.25. The third is the same at both times, 1 at midnight and 0 at noon.
    for (auto k : sky) {
        tod.SetDayTime(k.t);
        tod.GetDayColors(0.5f, c, s1, s2, s3);
        EXPECT_NEAR(s1, k.s1, 1e-4f) << k.t;
        EXPECT_NEAR(s2, k.s2, 1e-4f) << k.t;
        EXPECT_NEAR(s3, k.s3, 1e-4f) << k.t;
    }
}

TEST(TimeOfDay, DayColoursClampCurvesFarOutOfRange) {
    // Curves from a saved form may hold any value; the colour stays a colour, however far out.
    VTimeOfDay tod;
    // Scaled by 255, 3.7e36 exceeds the largest float and becomes infinite, so the clamp has to
    // come before the conversion to an integer, which is undefined for such values. The plain 2.0
    // would give 510, which a byte would wrap to 254.
    for (int k = 0; k < 3; ++k) {
        VKeyCurve& c = tod.GetAmbientColorCurve()->GetChannel(k);
        for (int i = 0; i < c.GetNumPoints(); ++i)
            c.GetPoint(i).value = k == 0 ? 3.7e36f : k == 1 ? -3.7e36f : 2.0f;
    }
    VColorRef c;
    float s1, s2, s3;
    tod.GetDayColors(0.0f, c, s1, s2, s3);
    ExpectColour(c, VColorRef(255, 0, 255, 255), "huge, very negative and just over one");
}

// The lookup has one texel per hour. Day time 0.96875 x 24 = 23.25, so the blend is 0.75 x 49 +
// 0.25 x 31 = 44.5, stored as 44. Without the wrap to texel 0 the quarter past 23 would have no
// right-hand neighbour.
TEST(TimeOfDay, FogOfTheHourBlendsTwoTexelsAndWrapsAtMidnight) {
    VTimeOfDay tod;
    VisBitmap_cl* lookup = tod.GetFogColorCurve()->GetLookupBitmap();
    ASSERT_NE(lookup, nullptr);
    ASSERT_EQ(lookup->GetWidth(), 24);
    EXPECT_EQ(lookup->LookupTexelColor(0, 0), VColorRef(31, 31, 31, 255)) << "0.125 at midnight";
    EXPECT_EQ(lookup->LookupTexelColor(23, 0), VColorRef(49, 49, 49, 255)) << "0.192 at the day's end";
    VColorRef c;
    float start, end;
    tod.SetDayTime(0.96875f); // 23:15
    tod.GetFog(c, start, end);
    EXPECT_EQ(c, VColorRef(44, 44, 44, 255)) << "three quarters of texel 23, a quarter of texel 0";
    EXPECT_NEAR(start, 1793.5f, 1.0f);
    EXPECT_NEAR(end, tod.GetFogEndCurve()->Evaluate(0.96875f) * 10000, 0.01f);
    tod.SetDayTime(0.3f);
    tod.GetFog(c, start, end);
    // Fog distances are the curve's value times the distance scale, 10000 by default, with a
    // default offset of 0.
    EXPECT_NEAR(start, 44, 0.01f) << "0.0044 of 10000";
    EXPECT_NEAR(end, 1484, 0.05f);
}

TEST(TimeOfDay, PresetsBuildOrKeepTheCurves) {
    VTimeOfDay tod;
    EXPECT_EQ(tod.GetPreset(), 0);
    EXPECT_TRUE(tod.GetSkyDriveFlag());
    // Preset 0's keys as single-precision k / 255.
    VColorKeyCurve* sun = tod.GetSunColorCurve();
    // Compared exactly, not within a tolerance: a key computed in double precision or rounded
    // differently fails here.
    EXPECT_EQ(sun->GetGreen().GetPoint(1).inX, -0.2f);
    EXPECT_EQ(sun->GetRed().GetPoint(1).inX, -0.1f);
    EXPECT_EQ(sun->GetRed().GetPoint(1).outX, 0.1f);
    EXPECT_EQ(sun->GetRed().GetPoint(2).value, 99.0f / 255);
    EXPECT_EQ(tod.GetAmbientColorCurve()->GetBlue().GetPoint(1).value, 128.0f / 255);
    // The alpha channel has no keys, yet the ambient colour comes out with alpha 255.
    EXPECT_EQ(tod.GetAmbientColorCurve()->GetAlpha().GetNumPoints(), 0);
    EXPECT_EQ(tod.GetSkyCurve(2)->GetPoint(3).outX, 0.2f);
    EXPECT_EQ(tod.GetFogStartCurve()->GetNumPoints(), 4);

    // 1 and 2 keep the curves (their bounds refreshed).
    VColorKeyCurve* ambient = tod.GetAmbientColorCurve();
    // Two edits that a rebuild would wipe out. The key moved to 2.0 also shows the bounds being
    // refreshed, because the test does not call UpdateBounds() itself.
    ambient->GetRed().GetPoint(1).value = 1.0f;
    ambient->GetRed().GetPoint(2).pos = 2.0f;
    for (int p : {1, 2}) {
        tod.ApplyPreset(p);
        EXPECT_EQ(tod.GetPreset(), p);
        EXPECT_EQ(tod.GetAmbientColorCurve(), ambient);
        EXPECT_EQ(ambient->GetRed().GetPoint(1).value, 1.0f);
        EXPECT_EQ(ambient->GetMaxPosition(), 2.0f) << "bounds refreshed";
    }
    // Any other value is preset 0 anew, recorded as given.
    tod.ApplyPreset(7);
    EXPECT_EQ(tod.GetPreset(), 7);
    // The curve is fetched again instead of read through ambient, since building the preset anew
    // may replace the curve objects.
    EXPECT_EQ(tod.GetAmbientColorCurve()->GetRed().GetPoint(1).value, 96.0f / 255);
    EXPECT_EQ(tod.GetAmbientColorCurve()->GetMaxPosition(), 1.0f);
}

TEST(TimeOfDay, TypeRecordMakesTheDefaultHandler) {
    VRenderPipelineModule module;
    const VType* t = Vision::GetTypeManager().FindType("VTimeOfDay");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsDerivedFrom(&IVTimeOfDay::classIVTimeOfDay));
    auto* made = static_cast<VTimeOfDay*>(t->CreateInstance());
    made->AddRef();
    // These defaults matter to saved forms too: a field that an older version lacks keeps the
    // value the handler already has, such as the scale of 10000.
    EXPECT_EQ(made->GetDayTime(), 0.0f);
    EXPECT_EQ(made->GetFirstDayMark(), 0.25f);
    EXPECT_EQ(made->GetSecondDayMark(), 0.75f);
    EXPECT_EQ(made->GetFogDistanceScale(), 10000.0f);
    EXPECT_EQ(made->GetFogDistanceOffset(), 0.0f);
    made->Release();
}

// A saved form of the given version, written field by field as that version has them.
struct OldForm {
    explicit OldForm(int v) : version(v) {}
    int version;
    // The values differ from a new handler's defaults (0, true, 10000 and 0), so a field that was
    // read can be told from one left alone.
    float dayTime = 0.4f;
    uint8_t skyDrive = 0;
    float fogScale = 500, fogOffset = 7;
    VKeyCurve sky2a, sky2b;
    // The order of writing is the format. Version 1 brings the sky curve at the very end, 2 the
    // fog scale, 3 the sky drive flag and an earlier copy of that sky curve, 4 the fog offset. The
    // casts fix the width of each number in the stream.
    std::vector<uint8_t> Bytes(VTimeOfDay& source) const {
        VArchive ar;
        ar << uint8_t(version) << dayTime << 0.2f << 0.8f << uint8_t(1);
        if (version >= 3) ar << skyDrive;
        ar << int32_t(3);
        if (version >= 2) ar << fogScale;
        if (version >= 4) ar << fogOffset;
        source.GetAmbientColorCurve()->SerializeX(ar);
        source.GetSunColorCurve()->SerializeX(ar);
        source.GetSkyCurve(0)->SerializeX(ar);
        source.GetSkyCurve(2)->SerializeX(ar);
        // Copies, because SerializeX can also load and so is not const, while this method is.
        VKeyCurve a = sky2a, b = sky2b;
        if (version >= 3) a.SerializeX(ar);
        source.GetFogStartCurve()->SerializeX(ar);
        source.GetFogEndCurve()->SerializeX(ar);
        source.GetFogColorCurve()->SerializeX(ar);
        if (version >= 1) b.SerializeX(ar);
        return ar.GetData();
    }
};

// With a single key the curve gives v at whatever position it is asked, so the tests can compare
// with == at any time of day. The bounds are refreshed after the key is edited.
VKeyCurve Constant(float v) {
    VKeyCurve c(1);
    c.GetPoint(0).value = v;
    c.UpdateBounds();
    return c;
}

TEST(TimeOfDaySavedForm, VersionFourRoundTripsWithSkyCurveTwoTwice) {
    VTimeOfDay tod(0.6f, 0.3f, 0.7f);
    tod.SetSkyDriveFlag(false);
    // 9 builds the same curves as preset 0 but is recorded as 9, so the number read back cannot be
    // mistaken for the default.
    tod.ApplyPreset(9);
    const std::vector<uint8_t> bytes = Save(tod);
    EXPECT_EQ(bytes[0], 4);
    const std::vector<uint8_t> sky2 = Save(*tod.GetSkyCurve(1));
    // Guards the next check, which steps back from the end by the curve's size.
    ASSERT_GT(bytes.size(), sky2.size());
    EXPECT_TRUE(std::equal(sky2.begin(), sky2.end(), bytes.end() - long(sky2.size())))
        << "sky curve 2 ends the form";
    VTimeOfDay back;
    VArchive in(bytes);
    back.Serialize(in);
    ASSERT_FALSE(in.HasError());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(back.GetDayTime(), 0.6f);
    EXPECT_EQ(back.GetPreset(), 9);
    EXPECT_FALSE(back.GetSkyDriveFlag());
    // Saving again and comparing bytes also covers what is not checked by name, such as the day
    // marks 0.3 and 0.7.
    EXPECT_EQ(Save(back), bytes);

    // The later reading of sky curve 2 is the one kept.
    OldForm f(4);
    f.sky2a = Constant(0.1f), f.sky2b = Constant(0.9f);
    VArchive twice(f.Bytes(tod));
    back.Serialize(twice);
    ASSERT_FALSE(twice.HasError());
    // 0.9 comes from the copy at the end of the form; 0.1 would mean that the earlier copy had
    // won.
    EXPECT_EQ(back.GetSkyCurve(1)->Evaluate(0.5f), 0.9f);
    EXPECT_EQ(back.GetFogDistanceOffset(), 7.0f);
    EXPECT_EQ(back.GetFogDistanceScale(), 500.0f);
}

TEST(TimeOfDaySavedForm, OlderVersionsReadTheFieldsTheyHave) {
    VTimeOfDay source;
    const struct {
        int version;
        bool skyDriveRead, scaleRead, offsetRead;
        float sky2; // the value sky curve 2 ends with (-1: unchanged)
    } cases[] = {{3, true, true, false, 0.9f},
                 {2, false, true, false, 0.9f},
                 {1, false, false, false, 0.9f},
                 {0, false, false, false, -1}};
    for (auto c : cases) {
        VTimeOfDay tod;
        // The form holds 0 for this flag, so it ends up false only if the version has the field
        // and it was read.
        tod.SetSkyDriveFlag(true);
        const float sky2Before = tod.GetSkyCurve(1)->Evaluate(0.25f);
        OldForm f(c.version);
        f.sky2a = Constant(0.1f), f.sky2b = Constant(0.9f);
        VArchive in(f.Bytes(source));
        tod.Serialize(in);
        ASSERT_FALSE(in.HasError()) << c.version;
        // Nothing left over means the reader expected exactly the fields of that version; one too
        // many or too few would shift everything after it.
        EXPECT_EQ(in.GetRemaining(), 0u) << c.version;
        EXPECT_EQ(tod.GetDayTime(), 0.4f);
        EXPECT_EQ(tod.GetPreset(), 3);
        EXPECT_EQ(tod.GetSkyDriveFlag(), !c.skyDriveRead) << "version " << c.version;
        EXPECT_EQ(tod.GetFogDistanceScale(), c.scaleRead ? 500.0f : 10000.0f) << "version " << c.version;
        EXPECT_EQ(tod.GetFogDistanceOffset(), c.offsetRead ? 7.0f : 0.0f) << "version " << c.version;
        EXPECT_EQ(tod.GetSkyCurve(1)->Evaluate(0.25f), c.sky2 < 0 ? sky2Before : c.sky2)
            << "version " << c.version;
    }
}

TEST(TimeOfDaySavedForm, NewerOrDamagedFormsChangeNothing) {
    // The day time and the altered key differ from those in the source form, so even a partly
    // applied load would change the saved bytes.
    VTimeOfDay tod(0.7f);
    tod.GetSunColorCurve()->GetRed().GetPoint(0).value = 0.5f;
    const std::vector<uint8_t> before = Save(tod);
    VTimeOfDay source(0.1f);
    const std::vector<uint8_t> whole = Save(source);
    // Each length up to 64 is tried to cut inside the fields at the front, then each 37th to reach
    // into the curves. The length stays below the whole size, so the form is truncated in each
    // round, down to an empty one at 0.
    for (size_t cut = 0; cut < whole.size(); cut += (cut < 64 ? 1 : 37)) {
        VArchive in(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        tod.Serialize(in);
        EXPECT_TRUE(in.HasError()) << "cut at " << cut;
        // Stops at the first change, since tod is reused and each later comparison would fail as
        // well.
        ASSERT_EQ(Save(tod), before) << "cut at " << cut;
    }
    std::vector<uint8_t> newer = whole;
    // Only the version byte is raised; the rest is a complete version 4 form, so the refusal can
    // rest on nothing but the number.
    newer[0] = 5;
    VArchive in(newer);
    tod.Serialize(in);
    EXPECT_TRUE(in.HasError()) << "a version newer than ours";
    EXPECT_EQ(Save(tod), before);
}

} // namespace
