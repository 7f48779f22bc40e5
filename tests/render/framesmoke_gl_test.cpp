// Whole frames on real GL (64 x 48) through the engine's own frame: visibility, the
// G-buffer and translucency loops with the sky, and the final tone mapping the
// application starts with, onto the window. Three frames run clean (no GL error, no
// warning), and the window's pixels match the accumulation buffer passed through the
// colour matrix, with the box lit as the G-buffer pass promises.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using Rgb = std::array<float, 3>;

class FrameSmokeGL : public RendererTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VisSky_cl* sky = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
            Vision::Shaders.UnloadShaderLibrary((std::string("\\shaders\\") + l).c_str());
        }
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        streams.Put("Textures/albedo.tga", rendertest::SolidTga(204, 102, 51, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        box->AddRef();
        for (int i = 0; i < box->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = box->GetSurface(i);
            s->SetBaseTextureName("Textures/albedo.tga");
            s->SetLightingMode(2);
            s->SetAmbientColor(VColorRef(51, 0, 0, 255));
        }
        sky = new VisSky_cl();
        sky->AddRef();
        sky->GetLayer(0)->SetColors(VColorRef(40, 80, 160), VColorRef(10, 20, 90));
        Vision::World.SetActiveSky(sky);
        Vision::Renderer.SetGlobalAmbientColor(0.2f, 0.2f, 0.2f);
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        Vision::World.SetActiveSky(nullptr);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (sky) sky->Release();
        if (box) {
            for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
            box->Release();
        }
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
        RendererTest::TearDown();
    }
    static Rgb Window(int x, int yFromTop) {
        uint8_t p[4] = {};
        VisRenderer_BindWindow();
        glReadPixels(x, 47 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Rgb Accumulation(int x, int yFromTop) const {
        float v[4] = {};
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, 47 - yFromTop, v));
        return {v[0], v[1], v[2]};
    }
};

TEST_F(FrameSmokeGL, ThreeFramesOfASceneReachTheWindowThroughToneMapping) {
    if (!gl.Started()) return;
    Make();
    // As the application starts it: tone mapping (scale) ends the frame.
    auto* tm = new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0, 0);
    ASSERT_EQ(renderer->GetFinalOutputComponent(), tm);
    Box(300);
    Vision::World.SetSceneLoaded(true);
    g_reports.clear();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(app.RunFrame()) << "frame " << frame;
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR)) << "frame " << frame;
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    EXPECT_GT(Vision::Renderer.GetDrawCallCount(), 0);

    // The box fills the middle: albedo x (global ambient + the material's ambient).
    const Rgb lit = {0.8f * (0.2f + 0.2f), 0.4f * 0.2f, 0.2f * 0.2f};
    const Rgb middle = Accumulation(32, 24);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle[size_t(k)], lit[size_t(k)], 2.0f / 255) << "channel " << k;
    // The corner shows the sky, not the clear colour.
    const Rgb corner = Accumulation(2, 2);
    EXPECT_LT(corner[0], corner[2]) << "the sky's blue";
    // Every probe of the window is the accumulation through the colour matrix.
    const float* m = tm->GetColorMatrix();
    for (auto [x, y] : {std::pair{32, 24}, std::pair{2, 2}, std::pair{61, 45}, std::pair{10, 30}}) {
        const Rgb a = Accumulation(x, y), got = Window(x, y);
        for (int row = 0; row < 3; ++row) {
            const float want =
                std::clamp(m[row * 4] * a[0] + m[row * 4 + 1] * a[1] + m[row * 4 + 2] * a[2] + m[row * 4 + 3],
                           0.0f, 1.0f);
            EXPECT_NEAR(got[size_t(row)], want, 2.0f / 255)
                << "pixel " << x << "," << y << " channel " << row;
        }
    }
}

// The view drawn at half the window's size through the application's chain: the passes
// draw over their whole (smaller) targets and the final pass scales the picture up over
// the whole window.
TEST_F(FrameSmokeGL, AViewDrawnAtHalfSizeFillsTheWindow) {
    if (!gl.Started()) return;
    streams.Put("noiseNormalMap.tga", rendertest::SolidTga(230, 90, 128, 255));
    Make();
    renderer->SetRenderScale(0.5f);
    new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    new VDeferredShadingAntiAlias(renderer.get(), 0.25f);
    auto* tm = new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0, 0);
    ASSERT_EQ(renderer->GetAccumulationTarget()->GetConfig().m_iWidth, 32);
    Box(300);
    Vision::World.SetSceneLoaded(true);
    g_reports.clear();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(app.RunFrame()) << "frame " << frame;
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR)) << "frame " << frame;
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    // The box in the middle of the smaller view, lit as at full size.
    const Rgb lit = {0.8f * (0.2f + 0.2f), 0.4f * 0.2f, 0.2f * 0.2f};
    const Rgb middle = Accumulation(16, 36);
    EXPECT_GE(middle[0], 0.95f * lit[0]);
    EXPECT_LT(middle[0], lit[0] + 0.1f);
    EXPECT_LT(Accumulation(1, 25)[0], Accumulation(1, 25)[2]) << "the sky in the view's corner";
    // Each probe of the window shows the view's pixel under it, through the colour matrix:
    // the middle and all four corners.
    const float* m = tm->GetColorMatrix();
    for (auto [x, y] :
         {std::pair{32, 24}, std::pair{1, 1}, std::pair{62, 1}, std::pair{1, 46}, std::pair{62, 46}}) {
        const Rgb a = Accumulation(x / 2, 24 + y / 2), got = Window(x, y);
        for (int row = 0; row < 3; ++row) {
            const float want =
                std::clamp(m[row * 4] * a[0] + m[row * 4 + 1] * a[1] + m[row * 4 + 2] * a[2] + m[row * 4 + 3],
                           0.0f, 1.0f);
            EXPECT_NEAR(got[size_t(row)], want, 6.0f / 255)
                << "pixel " << x << "," << y << " channel " << row;
        }
    }
}

TEST_F(FrameSmokeGL, TheApplicationsEffectsRunCleanAndKeepAFlatFaceLit) {
    if (!gl.Started()) return;
    streams.Put("noiseNormalMap.tga", rendertest::SolidTga(230, 90, 128, 255));
    Make();
    // The application's chain: occlusion, anti-aliasing, the glow switched on, tone mapping.
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    new VDeferredShadingAntiAlias(renderer.get(), 0.25f);
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
    glow->SetBlurWidth(1.0f);
    new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0, 0);
    ASSERT_TRUE(ssao->IsActive() && glow->IsActive());
    Box(300);
    Vision::World.SetSceneLoaded(true);
    g_reports.clear();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(app.RunFrame()) << "frame " << frame;
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR)) << "frame " << frame;
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    // The box's face towards the camera is flat: nothing occludes it, the glow only adds.
    const Rgb lit = {0.8f * (0.2f + 0.2f), 0.4f * 0.2f, 0.2f * 0.2f};
    const Rgb middle = Accumulation(32, 24);
    EXPECT_GE(middle[0], 0.95f * lit[0]);
    EXPECT_LT(middle[0], lit[0] + 0.1f);
}

} // namespace
