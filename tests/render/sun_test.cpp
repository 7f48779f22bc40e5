// The renderer's sun: the lights and shadow-map generator CreateSun makes, the per-frame
// update from the time-of-day handler (lights, sky layers, ambient, shadow target, corona,
// fog), removal, the shadow switch and the engine notices that drive the update.

#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vsky.h"
#include "render/timeofday/timeofday.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A handler of fixed answers (the sky-drive flag is the time of day's).
class FixedTimeOfDay : public VTimeOfDay {
public:
    // The direction may be set at any length, because GetSunLightDirection normalises it on each
    // read. A negative z means that the light shines downwards, so the sun is above the horizon.
    VisVector_cl lightDir{0, 0, -1};
    VColorRef sun{200, 100, 50, 255}, ambient{51, 102, 153, 255};
    // S1, S2 and S3 in that order. The three differ so that a mix-up shows: sky layer 2 must end
    // at 0.3 (S3) and layer 3 at 0.2 (S2).
    float sky[3] = {0.1f, 0.2f, 0.3f};
    VColorRef fog{10, 20, 30, 255};
    float fogStart = 100, fogEnd = 900;
    // Ignored, so the answers change only when a test writes the fields.
    void SetDayTime(float) override {}
    float GetDayTime() const override { return 0.5f; }
    VisVector_cl GetSunLightDirection() const override { return lightDir.GetNormalized(); }
    VColorRef GetSunColor() const override { return sun; }
    VColorRef GetAmbientColor() const override { return ambient; }
    VisVector_cl GetSunDirection() const override { return -GetSunLightDirection(); }
    // Stands in for the real blend with a strict cut at 0.5: a blend of 1 gives the sun colour,
    // 0.1 gives the ambient colour. The sky values don't depend on the blend.
    void GetDayColors(float blend, VColorRef& c, float& s1, float& s2, float& s3) const override {
        c = blend > 0.5f ? sun : ambient;
        s1 = sky[0], s2 = sky[1], s3 = sky[2];
    }
    void GetFog(VColorRef& c, float& start, float& end) const override {
        c = fog, start = fogStart, end = fogEnd;
    }
};

// Hands out a new collector at each call and keeps no pointer to it.
class ShadowSource : public IVisibilityCollectorSource {
public:
    VisVisibilityCollector_cl* CreateMainViewCollector() override { return new VisVisibilityCollector_cl(); }
    VisVisibilityCollector_cl* CreateShadowViewCollector() override {
        return new VisVisibilityCollector_cl();
    }
};

// Compares axis by axis without stopping the test, so one run reports each axis that is off. A
// tolerance of 0 demands exact equality.
void ExpectVector(const VisVector_cl& got, const VisVector_cl& want, float tolerance, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " axis " << k;
}

class SunTest : public RendererTest {
protected:
    // The renderer is given the address of this member, so it must end first; the reset at the
    // start of TearDown sees to that.
    ShadowSource source;
    // Lets a test change the answers after the handler is installed. Once a test sets another
    // handler, writes through this pointer no longer reach the renderer.
    FixedTimeOfDay* handler = nullptr;
    // Null unless the test calls Sky(); the fixture then holds one reference, which TearDown
    // releases.
    VisSky_cl* sky = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        renderer = std::make_unique<VDeferredRenderingSystem>(Vision::Contexts.GetMainRenderContext(), false,
                                                              false, &source);
        VisRenderer_SetRendererNode(0, renderer.get());
        handler = new FixedTimeOfDay();
        // Must be in place before CreateSun, which already runs a first update from the handler if
        // there is one.
        Vision::Renderer.SetTimeOfDayHandler(handler);
    }
    void TearDown() override {
        // The renderer goes first, while the handler, the sky and the visibility source it works
        // with still exist. The fog and the ambient are engine-wide, so they are set back below to
        // keep one test's values out of the next.
        renderer.reset();
        Vision::Renderer.SetTimeOfDayHandler(nullptr);
        Vision::World.SetActiveSky(nullptr);
        if (sky) sky->Release();
        Vision::World.SetLinearDepthFog(0, 0, VColorRef(0, 0, 0, 255));
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        RendererTest::TearDown();
    }
    // Starts the layers at -1, a value neither handler's sky values give here, so a layer still at
    // -1 was not written by the update. Call it once per test: a second call would overwrite the
    // pointer and leave the first sky's reference unreleased.
    void Sky(int layers) {
        sky = new VisSky_cl(layers);
        sky->AddRef();
        for (int i = 0; i < layers; ++i) sky->GetLayer(i)->SetIntensity(-1);
        Vision::World.SetActiveSky(sky);
    }
    // Reads one channel of the engine's global ambient, with k from 0 to 3; 3 is alpha.
    static float Ambient(int k) {
        float a[4];
        Vision::Renderer.GetGlobalAmbientColor(a);
        return a[k];
    }
};

TEST_F(SunTest, CreateSunMakesTheLightsAndTheShadowMapGenerator) {
    Vision::Renderer.SetTimeOfDayHandler(nullptr); // the lights as made, not yet updated
    // Lights are counted against this start value, so the test doesn't depend on how many exist
    // already.
    const int lightsBefore = VisLightSource_cl::GetLightCount();
    renderer->SunShadowsEnabled = true;
    renderer->ShadowCascades = 2;
    renderer->ShadowContextFilterBitmask = 0x30;
    renderer->ShadowCenterUpdateDistance = 125;
    // The arguments are intensity, corona texture, shadow range, shadow map size, cascaded, back
    // light and shadow offset. The number of cascades, the filter mask and the update distance
    // come from the renderer's fields instead, so those have to be set before this call.
    renderer->CreateSun(1.5f, VisStockMedia::kBoxTexture, 6000, 2048, true, true, 6.0f);
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), lightsBefore + 3);

    VisLightSource_cl* sun = renderer->GetSunLight();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetType(), VIS_LIGHT_DIRECTED);
    EXPECT_EQ(sun->GetRadius(), 1.5f) << "the intensity as radius argument";
    EXPECT_EQ(sun->GetLightInfluenceBitMasks(), 0u) << "no engine shadows";
    ExpectVector(sun->GetDirection(), VisVector_cl(-0.4f, -0.4f, -0.8f).GetNormalized(), 1e-5f,
                 "sun direction");
    // The position is the unnormalised direction times -10000: (-0.4, -0.4, -0.8) gives (4000,
    // 4000, 8000).
    ExpectVector(sun->GetPosition(), VisVector_cl(4000, 4000, 8000), 0, "sun position");
    EXPECT_EQ(sun->GetAttenuationType(), 1);
    EXPECT_FALSE(sun->HasCorona());
    EXPECT_EQ(sun->GetMultiplier(), 1.5f);
    EXPECT_EQ(sun->GetColor(), VColorRef(255, 220, 180, 255));
    EXPECT_EQ(sun->GetVisibleBitmask(), 1u);

    VisLightSource_cl* back = renderer->GetBackLight();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetType(), VIS_LIGHT_DIRECTED);
    ExpectVector(back->GetDirection(), VisVector_cl(0.4f, 0.4f, -0.8f).GetNormalized(), 1e-5f,
                 "back direction");
    // The back light runs at 0.333 of the sun's intensity, here 0.4995.
    EXPECT_NEAR(back->GetMultiplier(), 1.5f * 0.333f, 1e-6f);
    EXPECT_EQ(back->GetColor(), VColorRef(220, 220, 255, 255));

    VisLightSource_cl* corona = renderer->GetCoronaLight();
    ASSERT_NE(corona, nullptr);
    EXPECT_EQ(corona->GetType(), VIS_LIGHT_POINT);
    EXPECT_EQ(corona->GetRadius(), 0.0f);
    EXPECT_TRUE(corona->HasCorona());
    EXPECT_EQ(corona->GetCoronaCheckBlockSize(), 24);
    EXPECT_EQ(corona->GetCoronaScaleMode(), 2);
    EXPECT_EQ(corona->GetCoronaScale(), 1.0f);
    EXPECT_NE(corona->GetCoronaTexture(), nullptr);

    DepthShadowMapGenerator* g = renderer->GetShadowMapGenerator();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(sun->GetShadowMapGenerator(), g) << "linked to the sun";
    EXPECT_EQ(g->GetCameraContext(), renderer->GetGBufferContext());
    EXPECT_EQ(g->GetMapSize(), 2048);
    EXPECT_EQ(g->GetShaderLibrary(), "\\shaders\\Shadow.ShaderLib");
    EXPECT_TRUE(g->IsCascaded());
    EXPECT_EQ(g->GetLightPosition()[0], 4000.0f);
    EXPECT_EQ(g->GetLightPosition()[2], 8000.0f);
    EXPECT_EQ(g->GetDepthRange(), 6000.0f);
    EXPECT_EQ(g->GetBias(), 6.0f);
    EXPECT_TRUE(g->IsEnabled());
    EXPECT_EQ(g->GetRenderFilterMask(), 0x30u);
    EXPECT_FALSE(g->IsPositionRelative());
    EXPECT_TRUE(g->CastsStaticGeometry());
    EXPECT_EQ(g->GetMinTargetMovement(), 125.0f);
    EXPECT_EQ(g->GetFrameCountdown(0), 0);
    EXPECT_EQ(g->GetFrameCountdown(1), 1) << "alternate frames";
    EXPECT_NE(g->GetShadowViewCollector(), nullptr) << "from the renderer's visibility source";
    // CreateSun also stores its arguments in the renderer's public fields, while the cascade count
    // set above stays as it was.
    EXPECT_EQ(renderer->ShadowCascades, 2);
    EXPECT_EQ(renderer->SunIntensity, 1.5f);
    EXPECT_EQ(renderer->ShadowRange, 6000.0f);
    EXPECT_EQ(renderer->ShadowTextureSize, 2048);
    EXPECT_EQ(renderer->ShadowOffset, 6.0f);

    // Again without shadows, back light or a corona name: the old sun goes first.
    renderer->SunShadowsEnabled = false;
    renderer->CreateSun(1.0f, "", 4096, 1024, false, false, 10);
    // One more than at the start, not four: the three earlier lights are gone and only the
    // directed sun was made.
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), lightsBefore + 1);
    EXPECT_EQ(renderer->GetBackLight(), nullptr);
    EXPECT_EQ(renderer->GetCoronaLight(), nullptr) << "an empty corona name makes no corona light";
    EXPECT_EQ(renderer->GetShadowMapGenerator(), nullptr);
    EXPECT_EQ(renderer->GetSunLight()->GetShadowMapGenerator(), nullptr);
    // A corona light needs both a texture name and this flag; the name below is a valid one, so
    // the flag alone decides.
    renderer->Corona = false;
    renderer->CreateSun(1.0f, VisStockMedia::kBoxTexture, 4096, 1024, false, false, 10);
    EXPECT_EQ(renderer->GetCoronaLight(), nullptr) << "Corona off";
}

TEST_F(SunTest, UpdateTakesEverythingFromTheHandler) {
    Sky(4);
    VisContextCamera_cl* camera = renderer->GetGBufferContext()->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The shadow target and the corona position are both worked out from this camera, so it gets a
    // position with three different coordinates to tell the axes apart.
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(100, 200, 300)); // facing +x
    renderer->SunShadowsEnabled = true;
    renderer->ShadowCascades = 1;
    renderer->CreateSun(2.0f, VisStockMedia::kBoxTexture, 3000, 1024, false, true, 6);
    handler->lightDir = VisVector_cl(0, 0.6f, -0.8f); // 53 degrees up
    handler->sun = VColorRef(200, 100, 50, 255);
    renderer->UpdateSun();

    // The light's way scaled by 100000. The generator's light position is its opposite, (0,
    // -60000, 80000); floats of that size are coarse, hence the tolerance of 0.1 below.
    const VisVector_cl d = VisVector_cl(0, 0.6f, -0.8f) * 100000.0f;
    VisLightSource_cl* sun = renderer->GetSunLight();
    EXPECT_EQ(sun->GetColor(), VColorRef(200, 100, 50, 255));
    ExpectVector(sun->GetDirection(), VisVector_cl(0, 0.6f, -0.8f), 1e-5f, "sun direction");
    // The back light mirrors x and y but keeps z, so it comes from the opposite side and still
    // shines down from above.
    ExpectVector(renderer->GetBackLight()->GetDirection(), VisVector_cl(0, -0.6f, -0.8f), 1e-5f,
                 "back light");
    // The elevation factor for h = -0.8 is about 0.865, which makes the sun's multiplier about
    // 1.73 and the back light's about 0.576.
    const float e = std::pow(0.8f, 0.65f);
    EXPECT_NEAR(sun->GetMultiplier(), 2.0f * e, 1e-5f);
    EXPECT_NEAR(renderer->GetBackLight()->GetMultiplier(), 2.0f * 0.333f * e, 1e-5f);
    // Sky layers: 1 = S1, 2 = S3, 3 = S2; layer 0 untouched.
    EXPECT_EQ(sky->GetLayer(0)->GetIntensity(), -1.0f);
    EXPECT_EQ(sky->GetLayer(1)->GetIntensity(), 0.1f);
    EXPECT_EQ(sky->GetLayer(2)->GetIntensity(), 0.3f);
    EXPECT_EQ(sky->GetLayer(3)->GetIntensity(), 0.2f);
    // The global ambient from the colour at blend 0.1.
    EXPECT_FLOAT_EQ(Ambient(0), 51 / 255.0f);
    EXPECT_FLOAT_EQ(Ambient(2), 153 / 255.0f);
    EXPECT_EQ(Ambient(3), 1.0f);
    // The shadow view follows a point 2500 ahead of the G-buffer camera.
    DepthShadowMapGenerator* g = renderer->GetShadowMapGenerator();
    ASSERT_NE(g, nullptr);
    ExpectVector(g->GetTarget(), VisVector_cl(2600, 200, 300), 1e-3f, "shadow target");
    // With a single cascade, its extent is the whole shadow range passed to CreateSun.
    EXPECT_EQ(g->GetExtent(0), 3000.0f);
    EXPECT_NEAR(g->GetLightPosition()[1], -d.y, 0.1f);
    EXPECT_NEAR(g->GetLightPosition()[2], -d.z, 0.1f);
    EXPECT_EQ(g->GetLightPosition()[3], 1.0f);
    // The corona sits against the sun at 0.95 of the far clip, its colour normalised.
    float nearClip, farClip;
    // Read from the context rather than written as a number, so the check holds for whatever far
    // clip is set.
    renderer->GetGBufferContext()->GetClipPlanes(nearClip, farClip);
    // Going against the light direction leads from the camera towards the sun. Stopping at 0.95 of
    // the far clip keeps the corona's centre nearer than the far plane.
    ExpectVector(renderer->GetCoronaLight()->GetPosition(),
                 VisVector_cl(100, 200, 300) - VisVector_cl(0, 0.6f, -0.8f) * (0.95f * farClip), 0.05f,
                 "corona position");
    // About 0.9895. The sun colour is divided by its largest channel, 200, then faded and cut to
    // whole numbers, not rounded: 252, 126 and 63.
    const float fade = std::pow(0.9f, 0.1f); // (0.1 - h)^0.1 with h = -0.8
    const VColorRef corona = renderer->GetCoronaLight()->GetColor();
    EXPECT_EQ(corona.r, uint8_t(int(fade * 255.0f)));
    EXPECT_EQ(corona.g, uint8_t(int(100.0f / 200 * fade * 255.0f)));
    EXPECT_EQ(corona.b, uint8_t(int(50.0f / 200 * fade * 255.0f)));
    // The depth fog and the engine's sun values.
    float start, end;
    VColorRef fog;
    Vision::World.GetLinearDepthFog(start, end, fog);
    EXPECT_EQ(start, 100.0f);
    EXPECT_EQ(end, 900.0f);
    EXPECT_EQ(fog, VColorRef(10, 20, 30, 255));
}

TEST_F(SunTest, BelowTheHorizonTheSunLightsNothingAndTheCoronaGoesBlack) {
    renderer->SunShadowsEnabled = false;
    renderer->CreateSun(1.0f, VisStockMedia::kBoxTexture, 3000, 1024, false, true, 6);
    // The corona outlasts the lights. The multipliers reach 0 at z = 0, but the fade (0.1 - z)^0.1
    // ends only at z = 0.1: at 0.05 it is still about 0.74, while at 0.11 its base is negative and
    // the colour must come out black.
    const struct {
        float z;     // the light direction's z
        bool lights; // multipliers above 0
        bool corona; // corona colour not black
    } cases[] = {{-0.5f, true, true},
                 {0.0f, false, true},
                 {0.05f, false, true},
                 {0.11f, false, false},
                 {0.6f, false, false}};
    for (auto c : cases) {
        // The x part makes the vector unit length, so the handler's normalising leaves z as in the
        // table; z = 0.6 gives x = 0.8.
        handler->lightDir = VisVector_cl(std::sqrt(1 - c.z * c.z), 0, c.z);
        renderer->UpdateSun();
        EXPECT_EQ(renderer->GetSunLight()->GetMultiplier() > 0, c.lights) << c.z;
        EXPECT_EQ(renderer->GetBackLight()->GetMultiplier() > 0, c.lights) << c.z;
        // Red is the largest channel of the sun colour here, so it is scaled to 1 before the fade
        // and is 0 only when the fade leaves nothing.
        const VColorRef k = renderer->GetCoronaLight()->GetColor();
        EXPECT_EQ(k.r > 0, c.corona) << c.z;
    }
    // A black sun colour divides by 1: the corona stays black.
    handler->lightDir = VisVector_cl(0, 0, -1);
    handler->sun = VColorRef(0, 0, 0, 255);
    renderer->UpdateSun();
    EXPECT_EQ(renderer->GetCoronaLight()->GetColor(), VColorRef(0, 0, 0, 255));
}

TEST_F(SunTest, SkyLayersAsTheSkyHasThemAndOnlyWhileTheHandlerDrivesThem) {
    // Two layers only: the update also has values for layers 2 and 3 and must cope with a sky that
    // lacks them.
    Sky(2);
    auto* tod = new VTimeOfDay(0.75f);
    Vision::Renderer.SetTimeOfDayHandler(tod);
    renderer->SunShadowsEnabled = false;
    renderer->CreateSun(1.0f, "", 3000, 1024, false, false, 6);
    EXPECT_EQ(sky->GetLayer(0)->GetIntensity(), -1.0f);
    // No UpdateSun call was needed for this; CreateSun has already updated from the handler.
    EXPECT_NEAR(sky->GetLayer(1)->GetIntensity(), 1.0f, 1e-6f) << "S1 at 18:00";
    // The flag stops the writes to the sky layers alone. The rest of the update goes on, as the
    // ambient check for the new time shows.
    tod->SetSkyDriveFlag(false);
    tod->SetDayTime(0.5f);
    renderer->UpdateSun();
    EXPECT_NEAR(sky->GetLayer(1)->GetIntensity(), 1.0f, 1e-6f) << "not driven";
    // The handler's ambient colour at blend 0.1 becomes the global ambient.
    const VColorRef a = tod->GetAmbientColor();
    EXPECT_FLOAT_EQ(Ambient(1), a.g / 255.0f);
}

TEST_F(SunTest, RemoveSunAndTheShadowSwitch) {
    const int lightsBefore = VisLightSource_cl::GetLightCount();
    renderer->SunShadowsEnabled = true;
    renderer->CreateSun(1.0f, "", 3000, 1024, false, false, 6);
    DepthShadowMapGenerator* g = renderer->GetShadowMapGenerator();
    ASSERT_NE(g, nullptr);
    // Switching off disables the generator and unlinks it from the sun but keeps the object, so g
    // stays valid and switching on can link the same one again.
    renderer->SetSunShadowsEnabled(false);
    EXPECT_EQ(renderer->GetShadowMapGenerator(), g) << "switched, not rebuilt";
    EXPECT_FALSE(g->IsEnabled());
    EXPECT_EQ(renderer->GetSunLight()->GetShadowMapGenerator(), nullptr);
    renderer->SetSunShadowsEnabled(true);
    EXPECT_TRUE(g->IsEnabled());
    EXPECT_EQ(renderer->GetSunLight()->GetShadowMapGenerator(), g);

    // Takes the generator away along with the lights, so g is not used after this. The ambient
    // goes to black with alpha 1.
    renderer->RemoveSun();
    EXPECT_EQ(renderer->GetSunLight(), nullptr);
    EXPECT_EQ(renderer->GetShadowMapGenerator(), nullptr);
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), lightsBefore);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Ambient(k), 0.0f);
    EXPECT_EQ(Ambient(3), 1.0f);
    // Without a sun nothing changes, not even the ambient.
    Vision::Renderer.SetGlobalAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    // Both calls must return early without a sun. Otherwise RemoveSun would set the ambient to 0,
    // and UpdateSun would set red to the handler's 51 / 255 = 0.2 instead of leaving 0.5.
    renderer->RemoveSun();
    renderer->UpdateSun();
    EXPECT_EQ(Ambient(0), 0.5f);
    EXPECT_EQ(Ambient(3), 0.5f);
}

TEST_F(SunTest, TheEngineNoticesDriveTheUpdate) {
    renderer->SunShadowsEnabled = true;
    renderer->CreateSun(1.0f, "", 3000, 1024, false, false, 6);
    DepthShadowMapGenerator* g = renderer->GetShadowMapGenerator();
    ASSERT_NE(g, nullptr);
    // Changed after CreateSun has taken the first colour, so (1, 2, 3) can reach the sun light
    // only through a later update.
    handler->sun = VColorRef(1, 2, 3, 255);
    // A visibility pass of another collector changes nothing; the shadow view's updates.
    auto visibility = [](VisVisibilityCollector_cl* c) {
        // Raises the engine's notice by hand, with the collector as the object it is about; that
        // is how the renderer tells its shadow view from other passes.
        VisObjectDataObject_cl done(&Vision::Callbacks.OnVisibilityPerformed, c);
        Vision::Callbacks.OnVisibilityPerformed.TriggerCallbacks(&done);
    };
    VisVisibilityCollector_cl other;
    visibility(&other);
    EXPECT_NE(renderer->GetSunLight()->GetColor(), VColorRef(1, 2, 3, 255));
    EXPECT_EQ(g->GetViewFrustumUpdates(), 0);
    visibility(g->GetShadowViewCollector());
    EXPECT_EQ(renderer->GetSunLight()->GetColor(), VColorRef(1, 2, 3, 255));
    // The same notice that updates the sun also refreshes the shadow view's frustum, once per
    // pass.
    EXPECT_EQ(g->GetViewFrustumUpdates(), 1);
    // With sun shadows off, the node's rendering updates the sun.
    renderer->SetSunShadowsEnabled(false);
    handler->sun = VColorRef(4, 5, 6, 255);
    // The generator and its collector still exist after the switch, but their notice no longer
    // drives the update.
    visibility(g->GetShadowViewCollector());
    EXPECT_EQ(renderer->GetSunLight()->GetColor(), VColorRef(1, 2, 3, 255)) << "shadows off";
    // The notice names this renderer as the node that was rendered. With shadows off it takes over
    // the update, so the sun keeps following the time of day.
    VisObjectDataObject_cl rendered(&Vision::Callbacks.OnRendererNodeRendered, renderer.get());
    Vision::Callbacks.OnRendererNodeRendered.TriggerCallbacks(&rendered);
    EXPECT_EQ(renderer->GetSunLight()->GetColor(), VColorRef(4, 5, 6, 255));
}

TEST_F(SunTest, SavedFormCarriesTheCoronaWhileItsLightExists) {
    renderer->SunShadowsEnabled = false;
    std::strcpy(renderer->CoronaFilename, VisStockMedia::kBoxTexture);
    renderer->CreateSun(1.0f, renderer->CoronaFilename, 3000, 1024, false, false, 6);
    ASSERT_NE(renderer->GetCoronaLight(), nullptr);
    VArchive out;
    // Serialize works both ways: an archive made without data is written to, one made from
    // existing data is read.
    renderer->Serialize(out);
    renderer->RemoveSun();
    // Sun and flag are cleared before reading, so the flag and the lights found afterwards must
    // come from the archive.
    renderer->Corona = false;
    VArchive in(out.GetData());
    renderer->Serialize(in);
    ASSERT_FALSE(in.HasError());
    EXPECT_TRUE(renderer->Corona);
    EXPECT_STREQ(renderer->CoronaFilename, VisStockMedia::kBoxTexture);
    // Nothing calls CreateSun between RemoveSun and here; reading the archive does it.
    ASSERT_NE(renderer->GetSunLight(), nullptr) << "the reader makes the sun";
    EXPECT_NE(renderer->GetCoronaLight(), nullptr);
}

} // namespace
