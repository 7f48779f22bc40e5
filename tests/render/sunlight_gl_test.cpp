// The renderer's sun on opaque surfaces, on real GL (64 x 48): the sun light CreateSun
// makes, driven by the time of day, reaches the G-buffer through the light pass (albedo x
// (ambient + sun colour x multiplier x n.l)), gives nothing at midnight, and its shadow
// map (two cascades, as the renderer makes it) darkens the ground on the side of a box
// away from the sun.

#include "light_fixture.h"
#include "platform/engine/gl_fixture.h"

#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "render/lights/deferredshadinglights.h"
#include "render/shadows/depthshadowmapgenerator.h"
#include "render/timeofday/timeofday.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const float kSunlightAlbedo[3] = {0.8f, 0.4f, 0.2f};
constexpr float kSunlightEye = 300.0f, kGround = 1.0f;

class SunLightGL : public LightTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VTimeOfDay* tod = nullptr;
    VisBaseEntity_cl* ground = nullptr;
    void SetUp() override {
        LightTest::SetUp();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        VisMatrix3x3_cl r;
        r.SetColumn(0, VisVector_cl(0, 0, -1));
        r.SetColumn(1, VisVector_cl(0, 1, 0));
        r.SetColumn(2, VisVector_cl(1, 0, 0));
        Vision::GetMainCamera()->Set(r, VisVector_cl(0, 0, kSunlightEye));
        streams.Put("Textures/albedo.tga", rendertest::SolidTga(204, 102, 51, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        box->AddRef();
        for (int i = 0; i < box->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = box->GetSurface(i);
            s->SetBaseTextureName("Textures/albedo.tga");
            s->SetTransparencyType(0);
            s->SetLightingMode(2);
            s->SetSpecularMultiplier(0);
            s->SetAmbientColor(VColorRef(0, 0, 0, 255));
        }
        ground = Box(0, 0, 0);
        ground->SetScaling(VisVector_cl(30, 30, 0.01f));
        tod = new VTimeOfDay();
        Vision::Renderer.SetTimeOfDayHandler(tod);
        Make();
        new VDeferredShadingLights(renderer.get(), VDeferredShadingLights::PCF4, false, 2.0f, 2.0f);
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        Vision::Renderer.SetTimeOfDayHandler(nullptr);
        if (box) {
            for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
            box->Release();
        }
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        Vision::Renderer.SetSun(VisVector_cl(1, 0, 0), 1, 1, 1, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        LightTest::TearDown();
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
    float Texel(int x, int y, int k) {
        float v[4];
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, y, v));
        return v[k];
    }
    // The texel showing ground point (wx, wy) (screen up is +x, left +y).
    static void TexelOf(float wx, float wy, int& x, int& y) {
        const float h = kSunlightEye - kGround, halfH = h * 48.0f / 64.0f;
        x = std::clamp(int(std::floor((1 - wy / h) * 32)), 0, 63);
        y = std::clamp(int(std::floor((wx + halfH) / (2 * halfH) * 48)), 0, 47);
    }
    // What the ground shows: albedo x (ambient + sun colour x multiplier x n.l).
    void Want(float out[3]) const {
        VColorRef c, a;
        float s1, s2, s3;
        tod->GetDayColors(1.0f, c, s1, s2, s3);
        tod->GetDayColors(0.1f, a, s1, s2, s3);
        const float nl = std::max(-tod->GetSunLightDirection().z, 0.0f);
        const float multiplier = renderer->GetSunLight()->GetMultiplier();
        const uint8_t sun[3] = {c.r, c.g, c.b}, ambient[3] = {a.r, a.g, a.b};
        for (int k = 0; k < 3; ++k)
            out[k] = std::min(1.0f,
                              kSunlightAlbedo[k] * (ambient[k] / 255.0f + sun[k] / 255.0f * multiplier * nl));
    }
};

TEST_F(SunLightGL, TheSunLightsOpaqueGroundByDayAndNotAtMidnight) {
    if (!gl.Started()) return;
    renderer->SunShadowsEnabled = false;
    renderer->CreateSun(1.0f, "", 3000, 1024, false, false, 6);
    for (float t : {0.5f, 0.6f, 0.0f}) {
        Frame(t);
        float want[3];
        Want(want);
        if (t == 0.0f) {
            EXPECT_EQ(renderer->GetSunLight()->GetMultiplier(), 0.0f) << "below the horizon";
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Texel(20, 20, k), want[k], 2.0f / 255) << t << " channel " << k;
    }
}

TEST_F(SunLightGL, TheSunsShadowFallsAwayFromTheSun) {
    if (!gl.Started()) return;
    renderer->SunShadowsEnabled = true;
    renderer->ShadowCascades = 2;
    renderer->ShadowContextFilterBitmask = 0xFFFF;
    renderer->CreateSun(1.0f, "", 3000, 2048, false, false, 6);
    ASSERT_NE(renderer->GetShadowMapGenerator(), nullptr);
    ASSERT_TRUE(renderer->GetShadowMapGenerator()->HasShadowTargets());
    VisBaseEntity_cl* caster = Box(0, 0, 0);
    for (VisBaseEntity_cl* e : {ground, caster}) {
        e->SetVisibleLastFrame(true);
        e->SetCastShadows(true);
    }
    Frame(0.5f);
    Frame(0.5f);
    // At noon the light travels along +y and down: the box's shadow lies on its +y side.
    const VisVector_cl travels = tod->GetSunLightDirection();
    ASSERT_GT(travels.y, 0.1f);
    const float reach = 100 * travels.y / -travels.z; // how far past the box the shadow goes
    int sx, sy, lx, ly;
    TexelOf(0, 50 + reach * 0.5f, sx, sy);
    TexelOf(0, -50 - reach * 0.5f, lx, ly);
    float want[3];
    Want(want);
    const float shadowed = Texel(sx, sy, 0), lit = Texel(lx, ly, 0);
    EXPECT_NEAR(lit, want[0], 2.0f / 255) << "the sun side as without shadows";
    VColorRef a;
    float s1, s2, s3;
    tod->GetDayColors(0.1f, a, s1, s2, s3);
    EXPECT_NEAR(shadowed, kSunlightAlbedo[0] * a.r / 255.0f, 2.0f / 255)
        << "only the ambient light in the shadow";
    EXPECT_LT(shadowed, lit);
}

} // namespace
