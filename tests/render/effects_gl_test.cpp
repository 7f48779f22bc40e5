// Depth of field, rim light and depth fog on real GL (64 x 48): the G-buffer targets are
// filled texel by texel with a known picture, depth and normals, the effect's context
// renders, and the accumulation buffer is read back against the formulas the techniques
// promise.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vworld.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<float, 4>;

// Fixture for the effect tests: each one fills the renderer's targets with known texels, runs one
// effect's context and reads the accumulation target back. SetUp returns early when GL does not
// start, before Make has run, so a test must check gl.Started() before it touches the renderer.
class EffectsGL : public RendererTest {
protected:
    OffscreenGL gl;
    // Scales the depths the tests write: the depth target gets distance divided by this value.
    // SetUp replaces the default with the G-buffer context's own far plane.
    float farClip = 1000.0f;
    void SetUp() override {
        RendererTest::SetUp();
        const std::string name = "shaders/DeferredShadingEffects.ShaderLib";
        streams.Put(name.c_str(), rendertest::ReadSource(name));
        // The source is put into the streams first, then any library still loaded under this name
        // is dropped, so that a later load can pick up the text just supplied.
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\DeferredShadingEffects");
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        // Has to match the 64 x 48 that Fill and Texel hard-code, and comes before Make so the
        // renderer is built at that size.
        Vision::Contexts.GetMainRenderContext()->SetSize(64, 48);
        Make();
        float nearClip = 0;
        renderer->GetGBufferContext()->GetClipPlanes(nearClip, farClip);
    }
    void TearDown() override {
        // The fog switch sits on the global world, not on the renderer, so it would outlast this
        // test if left on.
        Vision::World.SetEnableLinearDepthFog(false);
        // Slot 0 is cleared before the renderer is released, and the engine goes down after both,
        // so neither step works on something already torn down.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\DeferredShadingEffects");
        RendererTest::TearDown();
    }
    // Fills a target; f gets x and y from the top.
    static void Fill(VisRenderableTexture_cl* t, const std::function<Rgba(int, int)>& f) {
        std::vector<float> texels(size_t(64 * 48 * 4));
        for (int y = 0; y < 48; ++y) // GL rows from the bottom
            for (int x = 0; x < 64; ++x) {
                // Flips the row: GL row 0 is the bottom, which the callback sees as y = 47. Texel
                // applies the same flip, so both use coordinates from the top.
                const Rgba c = f(x, 47 - y);
                std::copy(c.begin(), c.end(), &texels[size_t((y * 64 + x) * 4)]);
            }
        glBindTexture(GL_TEXTURE_2D, t->GetGLHandle());
        // GL converts the floats to the target's own format, so callbacks can return plain values;
        // a normalized format also clamps and rounds them.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 48, GL_RGBA, GL_FLOAT, texels.data());
    }
    static void Run(VisRenderContext_cl* c) {
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        glFinish();
        // GL keeps an error until it is read, so a failed upload in an earlier Fill shows up here
        // too.
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    }
    static Rgba Texel(VisRenderableTexture_cl* t, int x, int yFromTop) {
        Rgba v{};
        EXPECT_TRUE(t->ReadTexel(x, 47 - yFromTop, v.data()));
        return v;
    }
};

TEST_F(EffectsGL, FogMixesTheWorldsFogColourByDepth) {
    if (!gl.Started()) return;
    const float start = 200.0f, end = 600.0f;
    const Rgba scene = {0.2f, 0.4f, 0.6f, 1.0f};
    const VColorRef fogColour(200, 100, 50, 255);
    // Column bands of 16 pixels: a plane at the fog's start, its middle, its end and beyond.
    const float depths[4] = {start, (start + end) * 0.5f, end, 900.0f};
    Fill(renderer->GetAccumulationTarget(), [&](int, int) { return scene; });
    // x / 16 picks the band, 0 to 3, and the distance is stored as a fraction of the far plane.
    Fill(renderer->GetDepthSpecTarget(), [&](int x, int) { return Rgba{depths[x / 16] / farClip, 0, 0, 0}; });
    Vision::World.SetLinearDepthFog(start, end, fogColour);
    auto* fog = new VDeferredShadingDepthFog(renderer.get());
    fog->SetActive(true);
    Run(fog->GetTargetContext());
    const float fc[3] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    for (int band = 0; band < 4; ++band) {
        // The four bands give f = 0, 0.5, 1 and 1; the clamp holds the last at full fog, where 900
        // would otherwise give 1.75. In band 1 red is 0.2 + (0.784 - 0.2) * 0.5, about 0.492.
        const float f = std::clamp((depths[band] - start) / (end - start), 0.0f, 1.0f);
        // Samples the middle of the band, columns 8, 24, 40 and 56, well away from the steps in
        // depth.
        const Rgba got = Texel(renderer->GetAccumulationTarget(), band * 16 + 8, 24);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], scene[size_t(k)] + (fc[k] - scene[size_t(k)]) * f, 2.0f / 255)
                << "band " << band << " channel " << k;
    }
}

TEST_F(EffectsGL, RimLightBrightensSilhouettesByTheRimTerm) {
    if (!gl.Started()) return;
    // A sphere seen from its front, by its normals: the camera looks along +x, so the
    // centre faces -x and the silhouette lies across the view; one band between.
    const std::array<float, 3> normals[3] = {{-1, 0, 0}, {-0.5f, 0.8660254f, 0}, {0, 0, 1}};
    const Rgba base = {0.05f, 0.05f, 0.05f, 1.0f};
    Fill(renderer->GetAccumulationTarget(), [&](int, int) { return base; });
    Fill(renderer->GetGBufferTarget(1), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1.0f}; });
    Fill(renderer->GetGBufferTarget(2), [&](int x, int) {
        // The min lets the third normal cover columns 32 to 63, as there are four bands of 16 but
        // three normals.
        const auto& n = normals[std::min(x / 16, 2)];
        // Packs each component from -1..1 into 0..1, so -1 is stored as 0 and 0 as 0.5.
        return Rgba{n[0] * 0.5f + 0.5f, n[1] * 0.5f + 0.5f, n[2] * 0.5f + 0.5f, 1.0f};
    });
    Fill(renderer->GetDepthSpecTarget(), [](int, int) { return Rgba{0.1f, 0, 0, 0}; });
    auto* rim = new VDeferredShadingRimLight(renderer.get(), VColorRef(255, 220, 200, 255), 8.0f, 1.0f);
    Run(rim->GetTargetContext());
    const float colour[3] = {1.0f, 220 / 255.0f, 200 / 255.0f};
    for (int band = 0; band < 3; ++band) {
        // The twin reads the stored normal back, as the pass does.
        const Rgba stored = Texel(renderer->GetGBufferTarget(2), band * 16 + 8, 24);
        // Cosine between the normal and the direction back to the camera, -x, divided by the
        // length because rounding in storage can leave the normal not quite unit. Reading the
        // stored value matters at the silhouette: a facing of 0.004 instead of 0 lowers the eighth
        // power by about 3 percent, more than the tolerance.
        const float facing = -(stored[0] * 2 - 1) / std::sqrt([&] {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += (stored[size_t(k)] * 2 - 1) * (stored[size_t(k)] * 2 - 1);
            return s;
        }());
        // Exponent 8 and strength 1 repeat the constructor arguments above and must change with
        // them. Facing 1 gives 0, facing 0.5 gives about 0.004, and facing 0 gives 1, where red
        // reaches 1.05 and is capped at 1 in the comparison.
        const float term = std::pow(1.0f - std::max(facing, 0.0f), 8.0f) * 1.0f;
        const Rgba got = Texel(renderer->GetAccumulationTarget(), band * 16 + 8, 24);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], std::min(base[size_t(k)] + colour[k] * term, 1.0f), 2.0f / 255)
                << "band " << band << " channel " << k;
    }
    // Column 8 lies in the camera-facing band and column 40 in the silhouette band. Green should
    // be about 0.05 against 0.91, so the 0.5 margin is wide.
    const float centre = Texel(renderer->GetAccumulationTarget(), 8, 24)[1];
    const float edge = Texel(renderer->GetAccumulationTarget(), 40, 24)[1];
    EXPECT_GT(edge, centre + 0.5f) << "the silhouette is the bright part";
}

TEST_F(EffectsGL, DepthOfFieldKeepsTheFocusSharpAndBlursAwayFromIt) {
    if (!gl.Started()) return;
    const float focus = 200.0f, range = 100.0f;
    for (int quarter : {0, 1}) {
        // Distances 200 and 500: exactly at the focus, and three ranges behind it.
        for (float depth : {focus, focus + 3 * range}) {
            SCOPED_TRACE(std::to_string(quarter) + " at " + std::to_string(depth));
            auto* dof = new VPostProcessDepthOfField(renderer.get(), quarter);
            dof->SetDepthOfFieldParameters(focus, range, 8.0f);
            // A vertical edge: black left of x = 32, white from it on.
            Fill(renderer->GetAccumulationTarget(), [](int x, int) {
                return x < 32 ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1};
            });
            Fill(renderer->GetDepthSpecTarget(), [&](int, int) { return Rgba{depth / farClip, 0, 0, 0}; });
            Run(dof->GetTargetContext());
            const float left = Texel(renderer->GetAccumulationTarget(), 31, 24)[1];
            const float right = Texel(renderer->GetAccumulationTarget(), 32, 24)[1];
            // The unblurred step is 1 between these two neighbouring columns; blur spreads it over
            // more pixels and so lowers the difference.
            const float contrast = right - left;
            if (depth == focus)
                EXPECT_GE(contrast, 0.9f) << "in focus";
            else
                EXPECT_LE(contrast, 0.5f) << "three focus depths away";
            // Taken off the renderer before the next combination creates its own effect, so that
            // one is tested alone.
            renderer->RemoveComponent(dof);
        }
    }
}

TEST_F(EffectsGL, AntiAliasBlendsOnlyAcrossTheEdge) {
    if (!gl.Started()) return;
    // Two faces meeting at x = 32: normals turned 90 degrees apart, black and white.
    Fill(renderer->GetAccumulationTarget(), [](int x, int) {
        return x < 32 ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1};
    });
    Fill(renderer->GetGBufferTarget(2), [](int x, int) {
        // Unpacked, these are (-1, 0, 0) on the left and (0, 0, 1) on the right.
        return x < 32 ? Rgba{0.0f, 0.5f, 0.5f, 1.0f} : Rgba{0.5f, 0.5f, 1.0f, 1.0f};
    });
    // Constant depth leaves the normals as the geometric sign of an edge.
    Fill(renderer->GetDepthSpecTarget(), [](int, int) { return Rgba{0.1f, 0, 0, 0}; });
    auto* aa = new VDeferredShadingAntiAlias(renderer.get(), 1.0f);
    Run(aa->GetTargetContext());
    // The two pixels touching the edge must each have moved off pure black or white by more than
    // two 8-bit steps.
    for (int x : {31, 32}) {
        const float v = Texel(renderer->GetAccumulationTarget(), x, 24)[1];
        EXPECT_GT(v, 2.0f / 255) << x;
        EXPECT_LT(v, 1.0f - 2.0f / 255) << x;
    }
    // Columns 28 and 35 are three pixels out from the blended pair, so a filter that reaches too
    // far fails here, while 10 and 60 check the flat areas.
    for (int x : {10, 28, 35, 60})
        EXPECT_NEAR(Texel(renderer->GetAccumulationTarget(), x, 24)[1], x < 32 ? 0.0f : 1.0f, 2.0f / 255)
            << "away from the edge " << x;
}

} // namespace
