// Ambient occlusion and glow on real GL (64 x 48): the G-buffer targets are filled texel
// by texel with a known picture, depths and normals, the effect's context renders, and
// the accumulation buffer is read back: a flat wall keeps its light, the inside corner of
// two walls darkens towards the crease, the sky stays as it was; a bright block glows
// into its surroundings and nothing else, a picture below the glow's bias stays as it is.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/ssao.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<float, 4>;
using Vec3 = std::array<float, 3>;

// A 4 x 4 TGA of turned normals, as the occlusion tiles over the screen.
std::vector<uint8_t> NoiseNormals() {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = 4, t[14] = 4;
    t[16] = 32, t[17] = 8;
    const uint8_t texels[16][3] = {{230, 128, 60},  {40, 200, 128}, {128, 30, 220},  {200, 220, 90},
                                   {60, 60, 200},   {220, 40, 160}, {90, 230, 40},   {160, 90, 230},
                                   {30, 128, 128},  {128, 230, 60}, {200, 60, 40},   {60, 160, 230},
                                   {230, 200, 200}, {40, 40, 90},   {160, 230, 160}, {90, 128, 30}};
    for (const auto& c : texels) t.insert(t.end(), {c[2], c[1], c[0], 255});
    return t;
}

class AoGlowGL : public RendererTest {
protected:
    OffscreenGL gl;
    float farClip = 1000.0f;
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        streams.Put("noiseNormalMap.tga", NoiseNormals());
        Unload();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        Vision::Contexts.GetMainRenderContext()->SetSize(64, 48);
        Make();
        float nearClip = 0;
        renderer->GetGBufferContext()->GetClipPlanes(nearClip, farClip);
    }
    void TearDown() override {
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Unload();
        RendererTest::TearDown();
    }
    static void Unload() {
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
    }
    // Fills a target; f gets x and y from the top.
    static void Fill(VisRenderableTexture_cl* t, const std::function<Rgba(int, int)>& f) {
        std::vector<float> texels(size_t(64 * 48 * 4));
        for (int y = 0; y < 48; ++y) // GL rows from the bottom
            for (int x = 0; x < 64; ++x) {
                const Rgba c = f(x, 47 - y);
                std::copy(c.begin(), c.end(), &texels[size_t((y * 64 + x) * 4)]);
            }
        glBindTexture(GL_TEXTURE_2D, t->GetGLHandle());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 48, GL_RGBA, GL_FLOAT, texels.data());
    }
    static void Run(VisRenderContext_cl* c) {
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    }
    float Grey(int x, int yFromTop) {
        Rgba v{};
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, 47 - yFromTop, v.data()));
        return v[1];
    }
    // A view-space normal as the G-buffer stores it (world space, 0..1).
    Rgba StoredNormal(const Vec3& view) const {
        const VisMatrix4x4_cl m = renderer->GetGBufferContext()->GetViewMatrix();
        Vec3 world{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) world[size_t(i)] += m(j, i) * view[size_t(j)];
        return {world[0] * 0.5f + 0.5f, world[1] * 0.5f + 0.5f, world[2] * 0.5f + 0.5f, 1.0f};
    }
};

TEST_F(AoGlowGL, OcclusionKeepsAFlatWallLitAndTheSkyAsItWas) {
    if (!gl.Started()) return;
    const float lit = 0.5f;
    Fill(renderer->GetAccumulationTarget(), [&](int, int) { return Rgba{lit, lit, lit, 1}; });
    Fill(renderer->GetGBufferTarget(2), [&](int, int) { return StoredNormal({0, 0, 1}); });
    // A wall 200 units ahead, the sky (depth 1) over its top eight rows.
    Fill(renderer->GetDepthSpecTarget(), [&](int, int y) {
        return Rgba{y < 8 ? 1.0f : 200 / farClip, 0, 0, 0};
    });
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    ASSERT_TRUE(ssao->IsActive());
    // Straight and off-centre (the sheared variant rebuilds and projects through the whole
    // matrix): either way the wall's own points never hide each other.
    for (bool sheared : {false, true}) {
        SCOPED_TRACE(sheared ? "sheared" : "straight");
        Fill(renderer->GetAccumulationTarget(), [&](int, int) { return Rgba{lit, lit, lit, 1}; });
        VisMatrix4x4_cl offCentre = ssao->GetTargetContext()->GetProjectionMatrix();
        offCentre.m[2] = 0.2f, offCentre.m[6] = -0.1f;
        ssao->GetTargetContext()->SetCustomProjectionMatrix(sheared ? &offCentre : nullptr);
        Run(ssao->GetTargetContext());
        EXPECT_EQ(ssao->IsUsingShearedProjection(), sheared);
        for (int y = 10; y < 46; y += 4)
            for (int x = 2; x < 62; x += 4) EXPECT_GE(Grey(x, y), 0.95f * lit) << x << "," << y;
        for (int x = 2; x < 62; x += 6) EXPECT_NEAR(Grey(x, 3), lit, 2.0f / 255) << "sky " << x;
    }
    ssao->GetTargetContext()->SetCustomProjectionMatrix(nullptr);
}

TEST_F(AoGlowGL, OcclusionDarkensTheInsideCornerTowardsTheCrease) {
    if (!gl.Started()) return;
    const float lit = 0.8f;
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    // Straight and off-centre: the sheared variant must rebuild and project the same scene.
    for (bool sheared : {false, true}) {
        SCOPED_TRACE(sheared ? "sheared" : "straight");
        VisMatrix4x4_cl p = ssao->GetTargetContext()->GetProjectionMatrix();
        if (sheared) p.m[2] = 0.0625f, p.m[6] = -0.05f;
        ssao->GetTargetContext()->SetCustomProjectionMatrix(sheared ? &p : nullptr);
        Fill(renderer->GetAccumulationTarget(), [&](int, int) { return Rgba{lit, lit, lit, 1}; });
        // Two walls meeting 300 units ahead in a vertical crease straight ahead, each turned
        // 45 degrees towards the camera (view space: x right, y up, z back). A pixel's ray
        // at depth 1 is where the projection puts its screen position.
        const float s = std::sqrt(0.5f);
        const Vec3 left = {s, 0, s}, right = {-s, 0, s};
        auto ray = [&](int x, int y) {
            const float ndcX = (float(x) + 0.5f) / 32.0f - 1.0f, ndcY = 1.0f - (float(y) + 0.5f) / 24.0f;
            return Vec3{(ndcX + p.m[2]) / p.m[0], (ndcY + p.m[6]) / p.m[5], -1.0f};
        };
        auto wall = [&](int x, int y) { return ray(x, y)[0] < 0 ? left : right; };
        Fill(renderer->GetGBufferTarget(2), [&](int x, int y) { return StoredNormal(wall(x, y)); });
        Fill(renderer->GetDepthSpecTarget(), [&](int x, int y) {
            const Vec3 r = ray(x, y), n = wall(x, y);
            const float t = (n[2] * -300.0f) / (n[0] * r[0] + n[1] * r[1] + n[2] * r[2]);
            return Rgba{t / farClip, 0, 0, 0};
        });
        Run(ssao->GetTargetContext());
        EXPECT_EQ(ssao->IsUsingShearedProjection(), sheared);
        int crease = 0; // the first column of the right wall
        while (crease < 63 && ray(crease, 24)[0] < 0) ++crease;
        for (int y : {16, 24, 32}) {
            for (int x : {crease - 1, crease}) {
                const int away = x < crease ? x - 10 : x + 10;
                EXPECT_LE(Grey(x, y), 0.9f * Grey(away, y)) << "crease " << x << "," << y;
            }
            EXPECT_GE(Grey(crease - 24, y), 0.95f * lit) << "far from the crease the wall keeps its light";
        }
    }
    ssao->GetTargetContext()->SetCustomProjectionMatrix(nullptr);
}

// A wall 200 units ahead over the left 33 columns, another 60 units behind it to the
// right. The occlusion is drawn at half size, so its pixel over columns 32 and 33 lies on
// both walls: it takes one of the two depths, not a blend hanging between them that finds
// the near wall in front of itself and darkens a seam along the step.
TEST_F(AoGlowGL, OcclusionKeepsTheNearEdgeOfAStepLit) {
    if (!gl.Started()) return;
    const float lit = 0.8f;
    Fill(renderer->GetAccumulationTarget(), [&](int, int) { return Rgba{lit, lit, lit, 1}; });
    Fill(renderer->GetGBufferTarget(2), [&](int, int) { return StoredNormal({0, 0, 1}); });
    Fill(renderer->GetDepthSpecTarget(), [&](int x, int) {
        return Rgba{(x < 33 ? 200 : 260) / farClip, 0, 0, 0};
    });
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    ASSERT_TRUE(ssao->IsActive());
    Run(ssao->GetTargetContext());
    // The near wall's last columns and the far wall's first, by the share of the light
    // each keeps at least; the far wall next to the step is darkened by it, as it should.
    const struct {
        int x;
        float share;
    } columns[] = {{20, 0.95f}, {28, 0.95f}, {31, 0.94f}, {32, 0.84f}, {33, 0.8f}};
    for (int y = 8; y < 44; y += 6)
        for (const auto& c : columns) EXPECT_GE(Grey(c.x, y), c.share * lit) << c.x << "," << y;
}

TEST_F(AoGlowGL, GlowLightsTheSurroundingsOfABrightBlockOnly) {
    if (!gl.Started()) return;
    Fill(renderer->GetAccumulationTarget(), [](int x, int y) {
        const bool block = x >= 30 && x < 34 && y >= 22 && y < 26;
        return block ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
    });
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
    ASSERT_TRUE(glow->IsValid());
    Run(glow->GetTargetContext());
    EXPECT_GE(Grey(31, 23), 0.99f) << "the block itself stays bright";
    for (const auto& [x, y] : {std::pair{36, 23}, std::pair{27, 24}, std::pair{32, 28}, std::pair{31, 19}})
        EXPECT_GT(Grey(x, y), 5.0f / 255) << "beside the block " << x << "," << y;
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{60, 44}, std::pair{8, 30}, std::pair{55, 10}})
        EXPECT_NEAR(Grey(x, y), 0.0f, 2.0f / 255) << "beyond the blur's reach " << x << "," << y;
    // Symmetric about the block: the passes leave the picture upright and unshifted.
    EXPECT_NEAR(Grey(36, 23), Grey(27, 24), 3.0f / 255);
}

TEST_F(AoGlowGL, GlowLeavesAPictureBelowItsBiasAsItIs) {
    if (!gl.Started()) return;
    const float dim = 0.04f;
    Fill(renderer->GetAccumulationTarget(), [&](int x, int) { return Rgba{dim, dim * (x % 2), dim, 1}; });
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
    Run(glow->GetTargetContext());
    for (int y = 2; y < 46; y += 5)
        for (int x = 2; x < 62; x += 5)
            EXPECT_NEAR(Grey(x, y), dim * float(x % 2), 2.0f / 255) << x << "," << y;
}

} // namespace
