// The engine world's sky and fog, the renderer's time-of-day handler and the lights'
// data for shadows and projections (all without GL).

#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimeofday.h"
#include "platform/engine/vworld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The colour at an elevation is a sum over the layers: each blends from its horizon to its zenith
// colour and is then scaled by its intensity.
TEST(Sky, LayersBlendFromHorizonToZenithByIntensity) {
    VisSky_cl sky;
    ASSERT_EQ(sky.GetLayerCount(), 3);
    // An index outside the layers gives null instead of the nearest layer, so callers must check
    // it.
    EXPECT_EQ(sky.GetLayer(-1), nullptr);
    EXPECT_EQ(sky.GetLayer(3), nullptr);
    EXPECT_EQ(VisSky_cl(0).GetLayerCount(), 1) << "at least one layer";
    sky.GetLayer(0)->SetColors(VColorRef(200, 100, 0), VColorRef(0, 100, 200));
    sky.GetLayer(0)->SetIntensity(1.0f);
    sky.GetLayer(1)->SetColors(VColorRef(100, 100, 100), VColorRef(100, 100, 100));
    sky.GetLayer(1)->SetIntensity(0.5f);
    sky.GetLayer(2)->SetIntensity(0.0f);
    // At 0.5 the first layer is half way between (200, 100, 0) and (0, 100, 200), so (100, 100,
    // 100); the grey layer at half intensity adds 50 to each channel, giving 150. Elevations
    // outside 0 to 1 take the colour of the nearer end.
    struct Case {
        float elevation;
        VColorRef want;
    } cases[] = {
        {0.0f, {250, 150, 50}},  // horizon plus half the grey
        {0.5f, {150, 150, 150}}, // half way up
        {1.0f, {50, 150, 250}},  // zenith
        {-0.5f, {250, 150, 50}}, // below the horizon: the horizon colour
        {3.0f, {50, 150, 250}},
    };
    for (const Case& c : cases) EXPECT_EQ(sky.GetColorAt(c.elevation), c.want) << c.elevation;
    // Sums clamp at white; intensities that are no number count as dark.
    sky.GetLayer(1)->SetIntensity(4.0f);
    // Red is 200 + 4 * 100 = 600 here, which must stop at 255 and not wrap around in a byte.
    EXPECT_EQ(sky.GetColorAt(0), VColorRef(255, 255, 255));
    sky.GetLayer(0)->SetIntensity(std::numeric_limits<float>::quiet_NaN());
    // With the other layers at 0, black can only result if the NaN layer adds nothing.
    sky.GetLayer(1)->SetIntensity(0);
    EXPECT_EQ(sky.GetColorAt(0), VColorRef(0, 0, 0));
}

TEST(World, SkyIsHeldAndFogReachesTheShaderValues) {
    auto* sky = new VisSky_cl();
    // A new sky starts with no references. This one belongs to the test and keeps the object alive
    // after the world lets go of it, so that its count can still be read.
    sky->AddRef();
    Vision::World.SetActiveSky(sky);
    EXPECT_EQ(sky->GetRefCount(), 2);
    Vision::World.SetActiveSky(sky);
    EXPECT_EQ(sky->GetRefCount(), 2) << "the same sky again holds no second reference";
    Vision::World.SetActiveSky(nullptr);
    EXPECT_EQ(sky->GetRefCount(), 1);
    sky->Release();

    EXPECT_EQ(Vision::World.GetGlobalUnitScaling(), 1.0f);
    float params[4], colour[4];
    // The range is handed over while fog is off. The third shader value is the switch and stays 0
    // until fog is enabled, whatever range is set.
    Vision::World.SetLinearDepthFog(1000, 5000, VColorRef(255, 0, 51, 255));
    Vision::Renderer.GetFog(params, colour);
    EXPECT_EQ(params[2], 0.0f) << "off until switched on";
    Vision::World.SetEnableLinearDepthFog(true);
    Vision::Renderer.GetFog(params, colour);
    EXPECT_EQ(params[0], 1000.0f);
    EXPECT_EQ(params[1], 5000.0f);
    EXPECT_EQ(params[2], 1.0f);
    // Colour channels reach the shader as fractions of 255, so blue 51 becomes 0.2.
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    Vision::World.SetEnableLinearDepthFog(false);
    Vision::World.SetEnableLinearDepthFog(true);
    float start, end;
    VColorRef c;
    Vision::World.GetLinearDepthFog(start, end, c);
    EXPECT_EQ(end, 5000.0f) << "switching keeps the range";
    Vision::Renderer.GetFog(params, colour);
    EXPECT_EQ(params[1], 5000.0f);
    // The world is a global that outlives this test, so fog is switched off and its range cleared
    // for whatever runs next.
    Vision::World.SetEnableLinearDepthFog(false);
    Vision::World.SetLinearDepthFog(0, 0, VColorRef(0, 0, 0));
}

// A handler that answers fixed values and counts its destruction.
class FixedTimeOfDay : public IVTimeOfDay {
public:
    // The counter is borrowed, and the destructor writes through it, so it has to outlive the
    // handler.
    explicit FixedTimeOfDay(int* gone) : m_gone(gone) {}
    ~FixedTimeOfDay() override { ++*m_gone; }
    void SetDayTime(float t) override { m_t = t; }
    float GetDayTime() const override { return m_t; }
    VisVector_cl GetSunLightDirection() const override { return {0, 0, -1}; }
    VColorRef GetSunColor() const override { return {255, 255, 255}; }
    VColorRef GetAmbientColor() const override { return {10, 10, 10}; }
    VisVector_cl GetSunDirection() const override { return {0, 0, 1}; }
    void GetDayColors(float, VColorRef& c, float& a, float& b, float& d) const override {
        c = VColorRef(1, 2, 3), a = b = d = 0;
    }
    void GetFog(VColorRef& c, float& start, float& end) const override { c = {}, start = 0, end = 1; }

private:
    int* m_gone;
    float m_t = 0.5f;
};

TEST(Renderer, TimeOfDayHandlerIsHeldUntilReplaced) {
    int gone = 0;
    // The renderer is global, so this holds only if whatever ran earlier in the process left no
    // handler set.
    EXPECT_EQ(Vision::Renderer.GetTimeOfDayHandler(), nullptr);
    auto* first = new FixedTimeOfDay(&gone);
    Vision::Renderer.SetTimeOfDayHandler(first);
    // Setting the held handler again must leave the count at 1. It is the sole reference, so
    // releasing the old handler before taking the new one would destroy the object being set.
    Vision::Renderer.SetTimeOfDayHandler(first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(Vision::Renderer.GetTimeOfDayHandler()->GetDayTime(), 0.5f);
    Vision::Renderer.SetTimeOfDayHandler(new FixedTimeOfDay(&gone));
    EXPECT_EQ(gone, 1) << "the replaced handler had no other holder";
    // Clearing the handler is also needed for cleanup: it points at the local counter, which is
    // gone once the test returns.
    Vision::Renderer.SetTimeOfDayHandler(nullptr);
    EXPECT_EQ(gone, 2);
}

// Adds nothing but a count on destruction, which lets a test see the moment the last reference is
// dropped.
class CountedGenerator : public IVShadowMapGenerator {
public:
    explicit CountedGenerator(int* gone) : m_gone(gone) {}
    ~CountedGenerator() override { ++*m_gone; }

private:
    int* m_gone;
};

TEST(Light, CoronaFadesTowardsWhatIsSeenAndHonoursAHideForOnePass) {
    VisGame_cl game;
    VisLightSource_cl* light = game.CreateLight(VisVector_cl(0, 0, 0), VIS_LIGHT_POINT, 100);
    EXPECT_EQ(light->GetCoronaVisibility(), 0.0f) << "a new corona starts unseen";
    // Each step: what the screen shows, the frame time, a hide asked before it, and the
    // visibility after it (a quarter second fades all the way).
    const struct {
        // The step is dt / 0.25, so 0.1 s moves the visibility by 0.4 and 0.05 s by 0.2, stopping
        // at the value seen. From 0.8 another 0.4 would overshoot and ends at 1. A frame time of 0
        // jumps straight to the target, and seen values of 2 and -1 are held to 1 and 0.
        float seen, dt;
        bool hide;
        float after;
    } steps[] = {{1, 0.1f, false, 0.4f},     {1, 0.1f, false, 0.8f}, {1, 0.1f, false, 1.0f},
                 {0.5f, 0.05f, false, 0.8f}, {0.5f, 1, false, 0.5f}, {1, 0.05f, true, 0.3f},
                 {1, 0.05f, false, 0.5f},    {2, 0, false, 1.0f},    {-1, 0, false, 0.0f}};
    for (const auto& s : steps) {
        // The hide replaces what is seen for the next fade only: 0.5 falls to 0.3 although the
        // screen shows 1, and the following step climbs back to 0.5.
        if (s.hide) light->SetCoronaFadeTarget(0.0f);
        EXPECT_NEAR(light->FadeCorona(s.seen, s.dt), s.after, 1e-5f) << "seen " << s.seen << " dt " << s.dt;
        EXPECT_EQ(light->GetCoronaFadeTarget(), 1.0f) << "the hide holds for one pass";
    }
    light->Remove();
}

TEST(Light, ShadowLinksFlagsAndCoronaSettings) {
    VisGame_cl game;
    VisLightSource_cl* light = game.CreateLight(VisVector_cl(1, 2, 3), VIS_LIGHT_SPOTLIGHT, 1200);
    // A new light is appended, so the last index finds it.
    ASSERT_EQ(VisLightSource_cl::GetLight(VisLightSource_cl::GetLightCount() - 1), light);
    EXPECT_EQ(light->GetType(), VIS_LIGHT_SPOTLIGHT);
    EXPECT_EQ(light->GetRadius(), 1200.0f);
    EXPECT_TRUE(light->IsDynamic());
    light->SetDynamic(false);
    EXPECT_FALSE(light->IsDynamic());
    light->SetCoronaCheckBlockSize(24);
    EXPECT_EQ(light->GetCoronaCheckBlockSize(), 24);
    light->SetCoronaCheckBlockSize(0);
    // A block size of 0 is raised to 1, so the stored size never drops to nothing.
    EXPECT_EQ(light->GetCoronaCheckBlockSize(), 1);
    light->SetCoronaScaleMode(2);
    EXPECT_EQ(light->GetCoronaScaleMode(), 2);
    struct Casters {
        bool world, entities;
        unsigned int mask;
    };
    // Bit 0 of the mask stands for the world and bit 1 for entities. The four combinations are set
    // on the same light, so a bit left over from the previous round would show.
    for (const Casters& c : {Casters{true, false, 1}, Casters{false, true, 2}, Casters{true, true, 3},
                             Casters{false, false, 0}}) {
        light->SetCastShadows(c.world, c.entities);
        EXPECT_EQ(light->GetLightInfluenceBitMasks(), c.mask);
        EXPECT_EQ(light->CastsStaticShadows(), c.world);
        EXPECT_EQ(light->CastsEntityShadows(), c.entities);
    }

    int gone = 0;
    auto* a = new CountedGenerator(&gone);
    a->AddRef(); // the renderer's own reference
    light->SetShadowMapGenerator(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    light->SetShadowMapGenerator(nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    light->SetShadowMapGenerator(a);
    // After this the light holds the only reference, and the raw pointer is good just as long as
    // the light keeps it.
    a->Release();
    EXPECT_EQ(gone, 0) << "the light still holds it";
    // Removing the light has to release the generator; otherwise the count of destroyed generators
    // would stay at 0.
    light->Remove();
    EXPECT_EQ(gone, 1) << "a removed light lets its generator go";
}

TEST(Light, DirectionAndProjectionPlanesCoverTheCone) {
    VisLightSource_cl* light = VisLightSource_cl::Create(VisVector_cl(100, 0, 50), VIS_LIGHT_SPOTLIGHT, 500);
    EXPECT_EQ(light->GetProjectionAngle(), 90.0f);
    for (float bad : {0.0f, -5.0f, 400.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // A good angle is set before each bad one, so every round starts from the same state. The
        // test accepts either keeping 60 or clamping, as long as the result is within 0.1 to 179.
        // A NaN that got stored would fail both comparisons.
        light->SetProjectionAngle(60);
        light->SetProjectionAngle(bad);
        EXPECT_GE(light->GetProjectionAngle(), 0.1f) << bad;
        EXPECT_LE(light->GetProjectionAngle(), 179.0f) << bad;
    }
    light->SetProjectionAngle(60);
    const VisVector_cl dir = VisVector_cl(1, 1, -1).GetNormalized();
    light->SetDirection(dir);
    EXPECT_NEAR(light->GetDirection().Dot(dir), 1.0f, 1e-5f);
    light->SetDirection(VisVector_cl(0, 0, 0));
    EXPECT_NEAR(light->GetDirection().Dot(dir), 1.0f, 1e-5f) << "a zero direction changes nothing";
    // Straight down is the direction where a heading cannot be derived. The length of 2 also shows
    // that the input need not be normalized.
    light->SetDirection(VisVector_cl(0, 0, -2));
    EXPECT_NEAR(light->GetDirection().z, -1.0f, 1e-5f) << "straight down works too";
    // The planes below are measured along this direction, so it has to be restored before they are
    // fetched.
    light->SetDirection(dir);

    VisPlane_cl s, t, q;
    light->GetProjectionPlanes(s, t, q);
    const VisVector_cl& p = light->GetPosition();
    const VisVector_cl side = light->GetRotationMatrix().GetColumn(1),
                       up = light->GetRotationMatrix().GetColumn(2);
    // The cone is 60 degrees wide in full, so its edge lies 30 degrees off the axis.
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    // The expected s and t are texture coordinates from 0 to 1, while q is the depth along the
    // light's direction. Column 1 of the rotation points to the left edge, s = 0, and column 2 to
    // the top edge, t = 0, so t grows downwards. Half way to the lower edge gives 0.5 + 0.5 * 0.5
    // = 0.75.
    struct Case {
        VisVector_cl at;
        float s, t, q;
    } cases[] = {
        {p + dir * 200, 0.5f, 0.5f, 200},                                // on the axis: the centre
        {p + dir * 200 + side * (200 * tanHalf), 0.0f, 0.5f, 200},       // left edge of the cone
        {p + dir * 200 - side * (200 * tanHalf), 1.0f, 0.5f, 200},       // right edge
        {p + dir * 100 + up * (100 * tanHalf), 0.5f, 0.0f, 100},         // top edge
        {p + dir * 400 - up * (400 * tanHalf * 0.5f), 0.5f, 0.75f, 400}, // half way down
    };
    for (const Case& c : cases) {
        const float qv = q.GetDistance(c.at);
        EXPECT_NEAR(qv, c.q, 1e-2f);
        // The plane distances grow with depth and become picture coordinates only after dividing
        // by q. That is why points at depths 100, 200 and 400 can share one scale.
        EXPECT_NEAR(s.GetDistance(c.at) / qv, c.s, 1e-4f);
        EXPECT_NEAR(t.GetDistance(c.at) / qv, c.t, 1e-4f);
    }
    light->Remove();
}

} // namespace

namespace {
// A curve picture of four texels across one row: white, half grey, black, red.
VTextureObject* MakeLightCurve(const char* name) {
    VTextureObject* t = Vision::TextureManager.CreateEmpty2DTextureObject(name, 4, 1);
    // Four bytes per texel make a row of 16 bytes, the row size passed to UpdateRect.
    const uint8_t texels[16] = {255, 255, 255, 255, 128, 128, 128, 255, 0, 0, 0, 255, 255, 0, 0, 255};
    t->UpdateRect(0, 0, 0, 4, 1, 16, texels);
    return t;
}
} // namespace

TEST(Light, ColourCurvePlaysOverItsDurationAndWraps) {
    // The picture has to be registered under its name before SetColorCurve asks for that name. The
    // texture manager is global, so the two curve tests use different names.
    MakeLightCurve("Textures/q4_lightcurve_a.dds");
    VisLightSource_cl* light = VisLightSource_cl::Create(VisVector_cl(0, 0, 0), VIS_LIGHT_POINT, 100);
    light->SetColor(VColorRef(200, 100, 50, 255));
    light->SetColorCurve("Textures/q4_lightcurve_a.dds", 4.0f, 0.0f);
    // Fatal on purpose: with another picture behind the curve, the colours below would mean
    // nothing.
    ASSERT_EQ(light->GetColorCurve()->GetTextureWidth(), 4) << "the curve is the picture made above";
    light->SetColorAnimationEnabled(true);
    light->AdvanceColorAnimation(1.0f);
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(200, 100, 50, 255)) << "not started: its own colour";
    light->StartColorAnimation();
    // Four texels over 4 seconds give each texel one second, and the colour is taken from one
    // texel without blending. The texel scales the light's own colour per channel: 200 * 128 / 255
    // is 100.4, stored as 100. The steps add up, so the last one reaches 5.5 s and wraps to 1.5 s.
    struct Step {
        float dt;
        VColorRef colour;
        const char* what;
    } steps[] = {
        {0.0f, VColorRef(200, 100, 50, 255), "start: the white texel"},
        {1.0f, VColorRef(100, 50, 25, 255), "a quarter in: half grey"},
        {1.5f, VColorRef(0, 0, 0, 255), "2.5 s: black"},
        {1.0f, VColorRef(200, 0, 0, 255), "3.5 s: red keeps only red"},
        {2.0f, VColorRef(100, 50, 25, 255), "5.5 s wraps to 1.5 s: half grey"},
    };
    for (const Step& s : steps) {
        // The static call moves the animation on without being handed the light, unlike the
        // single-light call used above.
        VisLightSource_cl::AdvanceColorAnimations(s.dt);
        EXPECT_EQ(light->GetAnimatedColor(), s.colour) << s.what;
    }
    EXPECT_LT(light->GetColorAnimationTime(), 4.0f) << "the time stays within one duration";
    EXPECT_EQ(light->GetColor(), VColorRef(200, 100, 50, 255)) << "the light's own colour is kept";
    light->SetColorAnimationEnabled(false);
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(200, 100, 50, 255)) << "switched off: its own colour";
    light->Remove();
}

TEST(Light, ColourCurveOffsetAndMissingPictures) {
    MakeLightCurve("Textures/q4_lightcurve_b.dds");
    VisLightSource_cl* light = VisLightSource_cl::Create(VisVector_cl(0, 0, 0), VIS_LIGHT_POINT, 100);
    light->SetColor(VColorRef(200, 100, 50, 255));
    light->SetColorAnimationEnabled(true);
    // The offset is in seconds and is added to the running time: 2 of 4 seconds lands on texel 2,
    // the black one.
    light->SetColorCurve("Textures/q4_lightcurve_b.dds", 4.0f, 2.0f);
    light->StartColorAnimation();
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(0, 0, 0, 255)) << "the offset starts half-way";
    // The curve is changed while the animation runs and takes effect without a restart. The time
    // is still 0, so -1 wraps to 3 s, the red texel, which keeps 200 of red and nothing else.
    light->SetColorCurve("Textures/q4_lightcurve_b.dds", 4.0f, -1.0f);
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(200, 0, 0, 255)) << "a negative offset wraps back";
    // A duration of 0 leaves nothing to wrap or divide by, so the curve is ignored and the light
    // shows its own colour.
    light->SetColorCurve("Textures/q4_lightcurve_b.dds", 0.0f, 0.0f);
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(200, 100, 50, 255)) << "no duration: steady";
    light->SetColorCurve("Textures/q4_no_such_curve.dds", 4.0f, 2.0f);
    EXPECT_EQ(light->GetAnimatedColor(), VColorRef(200, 100, 50, 255))
        << "a missing picture leaves the light steady, not the stand-in's pattern";
    light->Remove();
}
