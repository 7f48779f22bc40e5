// The sun and the sky on real GL (64 x 48), driven by the time of day: a translucent box
// top seen from above is lit by the sun light as the forward pass promises (albedo x (sun
// colour x multiplier x n.l + ambient)), with no sun at midnight; the sky straight above
// shows its layers weighted by the day's sky values.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vsky.h"
#include "render/timeofday/timeofday.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class SunGL : public RendererTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VisSky_cl* sky = nullptr;
    VTimeOfDay* tod = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        streams.Put("Textures/albedo.tga", rendertest::SolidTga(204, 102, 51, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        box->AddRef();
        for (int i = 0; i < box->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = box->GetSurface(i);
            s->SetBaseTextureName("Textures/albedo.tga");
            s->SetTransparencyType(1); // forward-lit
            s->SetLightingMode(2);
            s->SetSpecularMultiplier(0);
        }
        sky = new VisSky_cl(3);
        sky->AddRef();
        const VColorRef colours[3] = {{40, 80, 160}, {200, 100, 0}, {0, 0, 100}};
        for (int i = 0; i < 3; ++i) sky->GetLayer(i)->SetColors(colours[i], colours[i]);
        sky->GetLayer(0)->SetIntensity(1);
        Vision::World.SetActiveSky(sky);
        tod = new VTimeOfDay();
        Vision::Renderer.SetTimeOfDayHandler(tod);
        Make();
        renderer->SunShadowsEnabled = false;
        renderer->CreateSun(1.0f, "", 3000, 1024, false, false, 6);
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        Vision::World.SetActiveSky(nullptr);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        Vision::Renderer.SetTimeOfDayHandler(nullptr);
        if (sky) sky->Release();
        if (box) {
            for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
            box->Release();
        }
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        Vision::Renderer.SetSun(VisVector_cl(1, 0, 0), 1, 1, 1, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        RendererTest::TearDown();
    }
    // The camera at height 300 looking straight down (or up).
    static void Look(float facingZ) {
        VisMatrix3x3_cl r;
        r.SetColumn(0, VisVector_cl(0, 0, facingZ));
        r.SetColumn(1, VisVector_cl(0, 1, 0));
        r.SetColumn(2, VisVector_cl(-facingZ, 0, 0));
        Vision::GetMainCamera()->Set(r, VisVector_cl(0, 0, 300));
    }
    void Frame(float dayTime) {
        tod->SetDayTime(dayTime);
        renderer->UpdateSun();
        Vision::World.SetSceneLoaded(true);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    }
    void ExpectTexel(int x, int y, const float want[3], const char* what) {
        float v[4];
        ASSERT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, y, v));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], std::clamp(want[k], 0.0f, 1.0f), 2.0f / 255) << what << " channel " << k;
    }
};

TEST_F(SunGL, TheSunLightsTheBoxTopByDayAndNotAtMidnight) {
    if (!gl.Started()) return;
    Look(-1);
    Box(0, 0, -50);
    const float albedo[3] = {0.8f, 0.4f, 0.2f};
    for (float t : {0.5f, 0.6f, 0.0f}) {
        Frame(t);
        // The sun's colour and the ambient from the handler, the multiplier from the
        // elevation: e = max(-h, 0)^0.65 with h the light direction's height.
        VColorRef c, a;
        float s1, s2, s3;
        tod->GetDayColors(1.0f, c, s1, s2, s3);
        tod->GetDayColors(0.1f, a, s1, s2, s3);
        const float h = tod->GetSunLightDirection().z;
        const float multiplier = std::pow(std::max(-h, 0.0f), 0.65f) * 1.0f;
        EXPECT_NEAR(renderer->GetSunLight()->GetMultiplier(), multiplier, 1e-5f);
        const float nDotL = std::max(-h, 0.0f); // the top faces up
        const uint8_t sun[3] = {c.r, c.g, c.b}, ambient[3] = {a.r, a.g, a.b};
        float want[3];
        for (int k = 0; k < 3; ++k)
            want[k] = albedo[k] * (sun[k] / 255.0f * multiplier * nDotL + ambient[k] / 255.0f);
        ExpectTexel(32, 24, want, t == 0.0f ? "midnight: ambient only" : "day: sun and ambient");
        if (t == 0.0f) {
            EXPECT_EQ(multiplier, 0.0f);
        }
    }
}

TEST_F(SunGL, TheSkyAboveShowsItsLayersByTheDaysSkyValues) {
    if (!gl.Started()) return;
    Look(1);
    for (float t : {0.75f, 0.0f}) {
        Frame(t);
        VColorRef c;
        float s1, s2, s3;
        tod->GetDayColors(1.0f, c, s1, s2, s3);
        EXPECT_EQ(sky->GetLayer(1)->GetIntensity(), s1);
        EXPECT_EQ(sky->GetLayer(2)->GetIntensity(), s3);
        // Layer 0 (day) at 1, layer 1 (dawn and dusk) at S1, layer 2 (night) at S3.
        const float want[3] = {(40 + 200 * s1) / 255.0f, (80 + 100 * s1) / 255.0f, (160 + 100 * s3) / 255.0f};
        ExpectTexel(32, 24, want, t == 0.75f ? "18:00: dusk" : "midnight: night");
    }
}

} // namespace
