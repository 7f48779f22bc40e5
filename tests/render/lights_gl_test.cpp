// The deferred light pass and the sun's depth shadow map on real GL (64 x 48): a flat
// ground plane seen from 300 units above, lit by point, spot and directional lights;
// probe texels of the accumulation buffer against CPU twins of the light formulas.

#include "light_fixture.h"
#include "platform/engine/gl_fixture.h"

#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "render/lights/deferredshadinglights.h"
#include "render/shadows/depthshadowmapgenerator.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const float kAlbedo[3] = {0.8f, 0.4f, 0.2f};
const float kLightsByte = 2.0f / 255;
constexpr float kEye = 300.0f, kGround = 1.0f;

class LightsGL : public LightTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VDeferredShadingLights* lights = nullptr;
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
        // Looking straight down: screen up is +x, screen left +y.
        VisMatrix3x3_cl r;
        r.SetColumn(0, VisVector_cl(0, 0, -1));
        r.SetColumn(1, VisVector_cl(0, 1, 0));
        r.SetColumn(2, VisVector_cl(1, 0, 0));
        Vision::GetMainCamera()->Set(r, VisVector_cl(0, 0, kEye));
        streams.Put("Textures/albedo.tga", rendertest::SolidTga(204, 102, 51, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        box->AddRef();
        Specular(0, 1);
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        // The ground: the box flattened to 1 unit, 3000 across.
        ground = Box(0, 0, 0);
        ground->SetScaling(VisVector_cl(30, 30, 0.01f));
        Make();
        lights = new VDeferredShadingLights(renderer.get(), VDeferredShadingLights::PCF4, false, 2.0f, 2.0f);
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (box) {
            for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
            box->Release();
        }
        if (app.IsEngineInitialized()) app.DeInitEngine();
        LightTest::TearDown();
    }
    void Specular(float multiplier, float exponent) {
        for (int i = 0; i < box->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = box->GetSurface(i);
            s->SetBaseTextureName("Textures/albedo.tga");
            s->SetTransparencyType(0);
            s->SetLightingMode(2);
            s->SetSpecularMultiplier(multiplier);
            s->SetSpecularExponent(exponent);
            s->SetAmbientColor(VColorRef(0, 0, 0, 255));
        }
    }
    void Frame() {
        Vision::World.SetSceneLoaded(true);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    }
    // The ground point a texel shows (x from the left, y from the bottom).
    static VisVector_cl GroundAt(int x, int y) {
        const float h = kEye - kGround;
        const float halfW = h, halfH = h * 48.0f / 64.0f;
        return VisVector_cl(-halfH + (y + 0.5f) / 48.0f * 2 * halfH, halfW - (x + 0.5f) / 64.0f * 2 * halfW,
                            kGround);
    }
    // The column of row 24 nearest a ground point y.
    static int ColumnOf(float worldY) {
        return std::clamp(int(std::floor((1 - worldY / (kEye - kGround)) * 32)), 0, 63);
    }
    float Texel(int x, int y, int channel) {
        float v[4];
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, y, v));
        return v[channel];
    }
    // The attenuation from the texture's CPU copy, filtered as the shader filters it.
    float Atten(float dOverR) const {
        VTextureObject* t = lights->GetAttenuationTexture();
        const int n = t->GetTextureWidth();
        if (dOverR >= 1.0f) return 0.0f;
        const float u = std::clamp(dOverR, 0.5f / n, 1.0f - 0.5f / n);
        const float x = u * n - 0.5f;
        const int i = std::clamp(int(std::floor(x)), 0, n - 2);
        const float f = x - float(i);
        auto red = [t](int k) { return float(t->GetTexel(k, 0) >> 24) / 255.0f; };
        return red(i) * (1 - f) + red(i + 1) * f;
    }
    // Diffuse of a point light at a ground point (normal up).
    float PointTwin(const VisLightSource_cl& l, const VisVector_cl& p, int channel) const {
        const VisVector_cl toLight = l.GetPosition() - p;
        const float d = toLight.GetLength();
        const float nl = std::max(toLight.z / d, 0.0f);
        const uint8_t c[3] = {l.GetColor().r, l.GetColor().g, l.GetColor().b};
        return kAlbedo[channel] * c[channel] / 255.0f * l.GetMultiplier() * Atten(d / l.GetRadius()) * nl;
    }
};

TEST_F(LightsGL, PointLightFollowsTheAttenuationRamp) {
    if (!gl.Started()) return;
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, 0, kGround + 20), 250, 1.2f);
    l->SetColor(VColorRef(255, 200, 150, 255));
    Frame();
    EXPECT_EQ(lights->GetDrawnLightCount(), 1);
    int lit = 0;
    for (float rho : {0.0f, 125.0f, 225.0f, 275.0f}) {
        const int x = ColumnOf(rho);
        const VisVector_cl p = GroundAt(x, 24);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Texel(x, 24, k), std::min(PointTwin(*l, p, k), 1.0f), kLightsByte)
                << "ground " << p.x << "," << p.y << " channel " << k;
        lit += Texel(x, 24, 0) > 0;
    }
    EXPECT_EQ(lit, 3) << "nothing beyond the radius";
    EXPECT_EQ(Texel(ColumnOf(275), 24, 0), 0.0f);
}

TEST_F(LightsGL, PositionsHoldWhenTheRendererFarClipDiffersFromTheView) {
    if (!gl.Started()) return;
    // The renderer's views see to 2500 while the output view keeps 1000.
    renderer->SetClipPlanes(5.0f, 2500.0f);
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, 40, kGround + 30), 250, 1.0f);
    Frame();
    for (float rho : {0.0f, 100.0f, 200.0f}) {
        const int x = ColumnOf(rho);
        EXPECT_NEAR(Texel(x, 24, 0), std::min(PointTwin(*l, GroundAt(x, 24), 0), 1.0f), kLightsByte)
            << "y " << rho;
    }
}

TEST_F(LightsGL, CameraInsideOrOutsideTheVolumeGivesTheSameLight) {
    if (!gl.Started()) return;
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(30, -40, kGround + 60), 220, 1.0f);
    float probes[2][5];
    const int xs[5] = {10, 20, 32, 44, 54};
    for (int pass = 0; pass < 2; ++pass) {
        // m grows with the near clip: 5 keeps the camera outside, 60 puts it inside.
        renderer->SetClipPlanes(pass == 0 ? 5.0f : 60.0f, 1000.0f);
        Frame();
        EXPECT_EQ(VDeferredShadingLights::IsCameraInside(*l, *lights->GetTargetContext()), pass == 1);
        for (int i = 0; i < 5; ++i) probes[pass][i] = Texel(xs[i], 20, 1);
    }
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(probes[0][i], probes[1][i], kLightsByte) << "column " << xs[i];
    EXPECT_GT(probes[0][2], 0.05f) << "the light is seen at all";
}

TEST_F(LightsGL, SpecularHighlightSitsAtTheMirrorPoint) {
    if (!gl.Started()) return;
    Specular(1.0f, 64);
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, -120, kGround + 100), 1500, 1.0f);
    Frame();
    // Eye and light over the same ground line (x = 0): the mirror point divides their
    // horizontal distance by their heights.
    const float eyeH = kEye - kGround, lightH = 100;
    const float mirrorY = -120.0f * eyeH / (eyeH + lightH);
    int best = -1;
    float bestExcess = -1;
    for (int x = 2; x < 62; ++x) {
        const float excess = Texel(x, 24, 2) - PointTwin(*l, GroundAt(x, 24), 2);
        if (excess > bestExcess) bestExcess = excess, best = x;
    }
    EXPECT_GT(bestExcess, 0.2f) << "a highlight";
    EXPECT_NEAR(best, ColumnOf(mirrorY), 1) << "mirror point at y " << mirrorY;
}

// The highlight's strength is the material's multiplier x (n.h)^exponent of each
// surface, whatever the settings (the G-buffer keeps them in a narrow form).
TEST_F(LightsGL, SpecularFollowsTheMaterialsMultiplierAndExponent) {
    if (!gl.Started()) return;
    struct Case {
        float multiplier, exponent;
    };
    for (const Case c : {Case{1.0f, 64}, Case{0.5f, 8}, Case{0.3f, 2.5f}, Case{2.5f, 200}, Case{0.75f, 0}}) {
        // The surfaces take their new settings with new effects, made by a new renderer.
        for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
        Specular(c.multiplier, c.exponent);
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        Make();
        lights = new VDeferredShadingLights(renderer.get(), VDeferredShadingLights::PCF4, false, 2.0f, 2.0f);
        VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, -120, kGround + 100), 1500, 0.5f);
        Frame();
        const VisVector_cl eye(0, 0, kEye);
        for (int x : {8, 20, 32, 44}) {
            const VisVector_cl p = GroundAt(x, 24);
            VisVector_cl toLight = l->GetPosition() - p, toEye = eye - p;
            const float d = toLight.GetLength();
            toLight.Normalize(), toEye.Normalize();
            VisVector_cl h = toLight + toEye;
            h.Normalize();
            const float spec = c.multiplier * std::pow(std::max(h.z, 0.0f), std::max(c.exponent, 0.0001f)) *
                               l->GetMultiplier() * Atten(d / l->GetRadius());
            EXPECT_NEAR(Texel(x, 24, 2), PointTwin(*l, p, 2) + spec, kLightsByte)
                << "multiplier " << c.multiplier << ", exponent " << c.exponent << ", column " << x;
        }
        l->Remove();
    }
}

TEST_F(LightsGL, SpotLightConeEndsWhereTheTwinSays) {
    if (!gl.Started()) return;
    VisLightSource_cl* l = Light(VIS_LIGHT_SPOTLIGHT, VisVector_cl(0, 0, kGround + 100), 400, 1.0f);
    l->SetDirection(VisVector_cl(0, 0, -1));
    l->SetProjectionAngle(60);
    Frame();
    // The cone meets the ground 100 x tan(30 degrees) to each side of its foot.
    const float edge = 100 * std::tan(30 * 3.14159265f / 180);
    int firstLit = -1, lastLit = -1;
    for (int x = 0; x < 64; ++x)
        if (Texel(x, 24, 0) > 0) {
            if (firstLit < 0) firstLit = x;
            lastLit = x;
        }
    int wantFirst = -1, wantLast = -1;
    for (int x = 0; x < 64; ++x)
        if (std::fabs(GroundAt(x, 24).y) <= edge) {
            if (wantFirst < 0) wantFirst = x;
            wantLast = x;
        }
    EXPECT_NEAR(firstLit, wantFirst, 1);
    EXPECT_NEAR(lastLit, wantLast, 1);
    // Inside, the point light's formula (white projection).
    const VisVector_cl p = GroundAt(32, 24);
    EXPECT_NEAR(Texel(32, 24, 0), PointTwin(*l, p, 0), kLightsByte);
}

TEST_F(LightsGL, DirectionalLightIsAlbedoTimesColourTimesNDotL) {
    if (!gl.Started()) return;
    VisLightSource_cl* l = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1, 0.9f);
    l->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
    l->SetColor(VColorRef(255, 220, 180, 255));
    Frame();
    const float nl = 0.8f / VisVector_cl(-0.4f, -0.4f, -0.8f).GetLength();
    const float colour[3] = {1.0f, 220 / 255.0f, 180 / 255.0f};
    for (int x : {5, 32, 58})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Texel(x, 30, k), kAlbedo[k] * colour[k] * 0.9f * nl, kLightsByte)
                << x << " channel " << k;
}

// Stencil shadows: a light that asks for engine shadow casters throws the volumes of the
// shadow-casting entities it reaches; the ground in them gets none of its light.
class StencilShadowGL : public LightsGL {
protected:
    // The ground's y under column x of row 24. Seen from above, a box at the origin covers
    // the ground to 75 with its top and between 50 and 75 with its walls.
    static float RowY(int x) { return GroundAt(x, 24).y; }
    // Row 24 with the light's casters on and off.
    void Rows(VisLightSource_cl* l, std::vector<float>& shadowed, std::vector<float>& plain) {
        l->SetCastShadows(false, true);
        Frame();
        shadowed.clear();
        for (int x = 0; x < 64; ++x) shadowed.push_back(Texel(x, 24, 0));
        l->SetCastShadows(false, false);
        Frame();
        plain.clear();
        for (int x = 0; x < 64; ++x) plain.push_back(Texel(x, 24, 0));
    }
};

TEST_F(StencilShadowGL, PointLightShadowFallsBehindTheBoxAndNowhereElse) {
    if (!gl.Started()) return;
    // 50 above the box's top: its rim (half side 50 at height 100) lands on the ground at
    // half side 50 x 149 / 50 = 149.
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, 0, 150), 900, 1.0f);
    VisBaseEntity_cl* caster = Box(0, 0, 0);
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetCastShadows(true);
    // A mirrored model's triangles face the other way round: the same shadow all the same.
    for (float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror > 0 ? "plain" : "mirrored");
        caster->SetScaling(VisVector_cl(mirror, 1, 1));
        std::vector<float> shadowed, plain;
        Rows(l, shadowed, plain);
        int inShadow = 0, litGround = 0, top = 0;
        for (int x = 0; x < 64; ++x) {
            const float y = std::fabs(RowY(x));
            SCOPED_TRACE("column " + std::to_string(x) + " ground y " + std::to_string(y));
            if (y < 72) {
                // The box's lit top: not shadowed by its own volume.
                EXPECT_NEAR(shadowed[size_t(x)], plain[size_t(x)], kLightsByte);
                EXPECT_GT(plain[size_t(x)], 0.1f);
                ++top;
            } else if (y > 78 && y < 146) {
                EXPECT_GT(plain[size_t(x)], 0.1f) << "lit without shadows";
                EXPECT_EQ(shadowed[size_t(x)], 0.0f) << "in the shadow";
                ++inShadow;
            } else if (y > 152) {
                EXPECT_NEAR(shadowed[size_t(x)], plain[size_t(x)], kLightsByte) << "beyond the shadow";
                ++litGround;
            }
        }
        EXPECT_GT(inShadow, 8);
        EXPECT_GT(litGround, 10);
        EXPECT_GT(top, 10);
    }
    // The casters were the two entities the light reaches.
    l->SetCastShadows(false, true);
    Frame();
    EXPECT_EQ(lights->GetOccluders().size(), 2u);
}

TEST_F(StencilShadowGL, SunShadowLiesAwayFromTheSunAndLeavesLaterLightsWhole) {
    if (!gl.Started()) return;
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1, 1.0f);
    sun->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
    VisBaseEntity_cl* caster = Box(0, 0, 0);
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetCastShadows(true);
    // A weak light without shadows drawn after the sun: it reaches into the sun's shadow.
    VisLightSource_cl* fill = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1, 0.25f);
    fill->SetDirection(VisVector_cl(0, 0, -1));
    sun->SetCastShadows(false, true);
    Frame();
    const float nl = 0.8f / VisVector_cl(-0.4f, -0.4f, -0.8f).GetLength();
    const float sunLit = kAlbedo[0] * nl + kAlbedo[0] * 0.25f, fillOnly = kAlbedo[0] * 0.25f;
    // Box 100 high: its shadow runs 50 towards -x and -y per 100 of height.
    auto texelOf = [](float wx, float wy, int& x, int& y) {
        x = ColumnOf(wy);
        const float halfH = (kEye - kGround) * 48.0f / 64.0f;
        y = std::clamp(int(std::floor((wx + halfH) / (2 * halfH) * 48)), 0, 47);
    };
    struct Probe {
        float x, y, want;
        const char* what;
    } probes[] = {{-80, -80, fillOnly, "in the shadow: the fill light alone"},
                  {80, 140, sunLit, "in the sun"},
                  {80, -140, sunLit, "on the box's sun side"},
                  {-140, 80, sunLit, "beside the shadow"}};
    for (const Probe& p : probes) {
        int x, y;
        texelOf(p.x, p.y, x, y);
        EXPECT_NEAR(Texel(x, y, 0), p.want, 2 * kLightsByte) << p.what;
    }
    // Without casters asked for, the shadow is gone.
    sun->SetCastShadows(false, false);
    Frame();
    int x, y;
    texelOf(-80, -80, x, y);
    EXPECT_NEAR(Texel(x, y, 0), sunLit, 2 * kLightsByte);
}

TEST_F(StencilShadowGL, AViewFromInsideTheShadowSeesTheGroundInIt) {
    if (!gl.Started()) return;
    // A slab over the camera (which looks down from 300) and under the light: the camera
    // stands in its shadow, which covers all the ground in view (its rim at 50 x 599 / 100
    // = 299.5 to each side, the view reaching 299 across and 224 up).
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, 0, 600), 2000, 1.0f);
    VisBaseEntity_cl* slab = Box(0, 0, 400);
    for (VisBaseEntity_cl* e : {ground, slab}) e->SetCastShadows(true);
    std::vector<float> shadowed, plain;
    Rows(l, shadowed, plain);
    for (int x : {2, 16, 32, 48, 61}) {
        EXPECT_GT(plain[size_t(x)], 0.1f) << "column " << x << " lit without shadows";
        EXPECT_EQ(shadowed[size_t(x)], 0.0f) << "column " << x << " in the shadow";
    }
}

TEST_F(StencilShadowGL, OnlyShadowCastersTheLightReachesThrowVolumes) {
    if (!gl.Started()) return;
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(0, 0, 300), 250, 1.0f);
    l->SetCastShadows(false, true);
    // All three in view. The light's sphere reaches the box below it (its top 200 away)
    // and the one 150 aside (223), not the one 260 aside (290); the middle one casts none.
    VisBaseEntity_cl* below = Box(0, 0, 0);
    VisBaseEntity_cl* quiet = Box(150, 0, 0);
    VisBaseEntity_cl* far = Box(0, -260, 0);
    below->SetCastShadows(true), far->SetCastShadows(true);
    quiet->SetCastShadows(false);
    Frame();
    ASSERT_EQ(lights->GetOccluders().size(), 1u);
    EXPECT_EQ(lights->GetOccluders()[0], below);
    quiet->SetCastShadows(true);
    Frame();
    EXPECT_EQ(lights->GetOccluders().size(), 2u);
    // With a reach of 2000 the far box counts too; one out of view beside the light, whose
    // shadow points away from the view, does not.
    VisBaseEntity_cl* unseen = Box(0, 700, 0);
    unseen->SetCastShadows(true);
    l->SetIntensity(2000);
    Frame();
    const std::vector<VisBaseEntity_cl*>& all = lights->GetOccluders();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(std::count(all.begin(), all.end(), unseen), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), far), 1);
    // Static geometry alone asked for: the engine has none, nothing is thrown.
    l->SetCastShadows(true, false);
    Frame();
    EXPECT_TRUE(lights->GetOccluders().empty());
}

class ShadowGL : public LightsGL {
protected:
    DepthShadowMapGenerator* Sun(VisLightSource_cl* sun, int mapSize) {
        auto* collector = new VisVisibilityCollector_cl();
        const float primary[4] = {1, 0, 0, 0};
        auto* g = new DepthShadowMapGenerator(renderer->GetGBufferContext(), mapSize, primary,
                                              "\\shaders\\Shadow.ShaderLib", false, true, false, collector);
        const VisVector_cl d = sun->GetDirection() * -100000.0f;
        const float position[4] = {d.x, d.y, d.z, 1};
        g->SetPositionRelative(false);
        g->SetLightPosition(position);
        g->SetTarget(VisVector_cl(0, 0, 0), 400);
        g->SetDepthRange(500);
        g->SetBias(4);
        g->SetRenderFilterMask(0xFFFF);
        sun->SetShadowMapGenerator(g);
        return g;
    }
    // The red channel along row y between columns.
    std::vector<float> Row(int y) {
        std::vector<float> r;
        for (int x = 0; x < 64; ++x) r.push_back(Texel(x, y, 0));
        return r;
    }
};

TEST_F(ShadowGL, ABoxShadowsTheGroundAwayFromTheSun) {
    if (!gl.Started()) return;
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1, 1.0f);
    sun->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
    DepthShadowMapGenerator* g = Sun(sun, 512);
    VisBaseEntity_cl* caster = Box(0, 0, 0);
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetVisibleLastFrame(true);
    // Only an entity that casts shadows reaches the shadow map.
    Frame();
    Frame();
    EXPECT_TRUE(g->GetCasters().empty());
    // The ground casts too, as the town's floor does.
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetCastShadows(true);
    // Every filter: each takes its own short cuts where the shadow is uniform.
    for (int quality : {VDeferredShadingLights::PCF4, VDeferredShadingLights::PCF8,
                        VDeferredShadingLights::PCF16, VDeferredShadingLights::PCSS16}) {
        SCOPED_TRACE(VDeferredShadingLights::GetQualityTag(quality));
        lights->SetVariable("ShadowQuality", VDeferredShadingLights::GetQualityTag(quality));
        Frame();
        Frame();
        EXPECT_FALSE(g->GetCasters().empty());
        const float nl = 0.8f / VisVector_cl(-0.4f, -0.4f, -0.8f).GetLength();
        const float unshadowed = kAlbedo[0] * nl;
        // The box (100 high, 100 across at the origin) throws its shadow 50 units towards -x
        // and -y per 100 of height: ground at (-80, -80) lies in it, (80, 80) in the sun.
        auto texelOf = [](float wx, float wy, int& x, int& y) {
            x = ColumnOf(wy);
            const float halfH = (kEye - kGround) * 48.0f / 64.0f;
            y = std::clamp(int(std::floor((wx + halfH) / (2 * halfH) * 48)), 0, 47);
        };
        int sx, sy, lx, ly;
        texelOf(-80, -80, sx, sy);
        texelOf(80, 140, lx, ly);
        const float shadowed = Texel(sx, sy, 0), lit = Texel(lx, ly, 0);
        EXPECT_NEAR(lit, unshadowed, kLightsByte) << "the lit ground as without shadows";
        EXPECT_LE(shadowed, 0.2f * lit) << "the shadowed probe";
        // The sun side of the box is not darkened: ground at (80, -80).
        int ox, oy;
        texelOf(80, -140, ox, oy);
        EXPECT_NEAR(Texel(ox, oy, 0), unshadowed, kLightsByte);
    }
}

TEST_F(ShadowGL, WiderFiltersSoftenTheShadowEdgeOverMorePixels) {
    if (!gl.Started()) return;
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1, 1.0f);
    sun->SetDirection(VisVector_cl(0, -0.5f, -0.8f));
    Sun(sun, 64);
    VisBaseEntity_cl* caster = Box(0, 0, 0);
    caster->SetScaling(VisVector_cl(1, 1, 1.5f));
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetCastShadows(true);
    for (VisBaseEntity_cl* e : {ground, caster}) e->SetVisibleLastFrame(true);
    // The penumbra: pixels of a row through the shadow between 10 % and 90 % of the lit value.
    auto penumbra = [&](int quality, const char* radius) {
        lights->SetVariable("ShadowQuality", VDeferredShadingLights::GetQualityTag(quality));
        lights->SetVariable("SampleRadius[0]", radius);
        Frame();
        Frame();
        const std::vector<float> row = Row(24);
        const float full = *std::max_element(row.begin(), row.end());
        int n = 0;
        for (float v : row) n += v > 0.1f * full && v < 0.9f * full;
        return n;
    };
    const int hard = penumbra(0, "1");
    const int soft = penumbra(2, "6");
    EXPECT_GT(soft, hard) << "PCF16 over " << soft << " pixels, PCF4 over " << hard;
    // Contact-hardening: softened by the blockers' distance (the box top is 150 above the
    // ground), still wider than the 2 x 2 taps.
    const int contact = penumbra(3, "6");
    EXPECT_GT(contact, hard) << "PCSS16 over " << contact << " pixels, PCF4 over " << hard;
}

} // namespace
