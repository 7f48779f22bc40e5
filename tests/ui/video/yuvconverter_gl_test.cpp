// The film shader on real GL (64 x 48): flat Y, Cb and Cr planes drawn through
// "yuv_converter" become the colours of video-range BT.601.

#include "tests/platform/engine/gl_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Draws flat Y, Cb and Cr textures through the shader and compares one pixel read back with the
// expected RGB. SetUp starts GL and sizes the main render context to the 64 x 48 window; Draw
// makes the textures, covers the window with two triangles and returns its middle pixel. Draw
// needs a started GL, so a test asks gl.Started() first. TearDown runs after a failed start too,
// and resets the shared context's size and the application pointer for whatever test follows.
class YuvConverterGL : public ::testing::Test {
protected:
    VisionApp_cl app;
    OffscreenGL gl;
    void SetUp() override {
        Vision::SetApplication(&app);
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        Vision::Contexts.GetMainRenderContext()->SetSize(64, 48);
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Vision::Contexts.GetMainRenderContext()->SetSize(1024, 768);
        Vision::SetApplication(nullptr);
        Vision::TextureManager.PurgeUnusedResources(true);
    }
    // Draws planes of one value each over the window; the pixel in its middle.
    std::array<int, 3> Draw(int y, int cb, int cr) {
        VTextureObjectPtr planes[3];
        for (int p = 0; p < 3; ++p) {
            // The chroma planes are half the luma plane's size each way, as in 4:2:0 film.
            const int size = p ? 4 : 8;
            planes[p] = Vision::TextureManager.Create2DTextureObject("", size, size, 1, VTF_L8, 32);
            const std::vector<uint8_t> fill(size_t(size * size), uint8_t(p == 0 ? y : p == 1 ? cb : cr));
            planes[p]->UpdateRect(0, 0, 0, size, size, size, fill.data(), 1, 261);
        }
        VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("yuv_converter", nullptr, nullptr, 2);
        EXPECT_NE(technique, nullptr);
        // EXPECT_NE records the failure but carries on, so a null technique has to leave here,
        // before AddRef.
        if (!technique) return {-1, -1, -1};
        technique->AddRef();
        VCompiledShaderPass* pass = technique->GetShader(0);
        for (int p = 0; p < 3; ++p) pass->SetSamplerTexture(p, planes[p]);
        VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
        VisRenderContext_cl::SetCurrentContext(ctx);
        VisRenderer_BindWindow();
        glViewport(0, 0, 64, 48);
        // Mid grey reads back near 128, far from the 0 or 255 that each case expects, so a quad
        // that leaves no pixels fails the test.
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const float corner[6][4] = {{0, 0, 0, 0}, {0, 48, 0, 1},  {64, 48, 1, 1},
                                    {0, 0, 0, 0}, {64, 48, 1, 1}, {64, 0, 1, 0}};
        VisRenderVertex_t six[6];
        for (int k = 0; k < 6; ++k) {
            six[k].pos[0] = corner[k][0], six[k].pos[1] = corner[k][1];
            six[k].uv0[0] = corner[k][2], six[k].uv0[1] = corner[k][3];
        }
        Vision::RenderLoopHelper.BeginOverlayRendering();
        Vision::RenderLoopHelper.DrawTexturedQuad(six, planes[0], pass);
        Vision::RenderLoopHelper.EndOverlayRendering();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        uint8_t px[4] = {};
        VisRenderer_BindWindow();
        glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // The samplers let go of the planes before the technique is released and the local
        // pointers to the planes end.
        for (int p = 0; p < 3; ++p) pass->SetSamplerTexture(p, nullptr);
        technique->Release();
        return {px[0], px[1], px[2]};
    }
};

TEST_F(YuvConverterGL, PlanesBecomeColours) {
    if (!gl.Started()) return;
    // Red, for instance: R = 1.164 * (81 - 16) + 1.596 * (240 - 128) = 254.4, while G and B come
    // out just below 0 and clamp. Whole-number planes miss the pure colours slightly, hence the
    // tolerance.
    struct Case {
        int y, cb, cr;
        std::array<int, 3> rgb;
        int tolerance;
    } cases[] = {{81, 90, 240, {255, 0, 0}, 3},
                 {235, 128, 128, {255, 255, 255}, 2},
                 {16, 128, 128, {0, 0, 0}, 2},
                 {145, 54, 34, {0, 255, 0}, 3},
                 {41, 240, 110, {0, 0, 255}, 3}};
    for (const Case& c : cases) {
        const auto got = Draw(c.y, c.cb, c.cr);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(got[size_t(k)] - c.rgb[size_t(k)]), c.tolerance)
                << c.y << "/" << c.cb << "/" << c.cr << " channel " << k << " = " << got[size_t(k)];
    }
}

} // namespace
