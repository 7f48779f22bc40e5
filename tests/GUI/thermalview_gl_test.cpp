// The thermal picture and the model preview on real GL with the media's own techniques:
// the static fills the whole view, the last pass shows only its grain while the picture is
// faded out (whatever the picture holds) and the picture once it is in, and a previewed
// box shows its texture's colour in the middle of the element.

#include "GUI/UIEntityPreview.h"
#include "GUI/UIThermalView.h"
#include "Game/BaseGameEntity.h"
#include "guitestutil.h"
#include "support/entitytypes.h"
#include "ui/uigltestutil.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtexture.h"
#include "tests/support/filebytes.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The app's window is larger than the elements drawn in it (64x48 and 96x72), so a test can tell
// the element's own pixels from the window around it.
constexpr int kThermalW = 160, kThermalH = 120;

// Reads a whole file of the source media as raw bytes. SetUp takes an empty result as a missing
// file and stops there, so a shader that was moved or renamed is reported by its name.
std::vector<uint8_t> ThermalSourceMedia(const std::string& relative) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + relative, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

class ThermalViewGL : public guitest::GuiTest {
protected:
    // Declared before gl, so it is constructed first and destroyed last; gl is started on this
    // app.
    uitest::BitmapGLApp app{kThermalW, kThermalH, VColorRef(0, 0, 0, 255)};
    OffscreenGL gl;

    void SetUp() override {
        GuiTest::SetUp();
        // The real shader sources are copied to the paths the library loads from, so the tests run
        // the shipped programs. A failed ASSERT here ends SetUp and gtest skips the test body, but
        // TearDown still runs.
        for (const char* file :
             {"ThermalView.ShaderLib", "glsl/thermalview.vert", "glsl/thermalview.frag",
              "glsl/thermalparticle.vert", "glsl/thermalparticle.frag", "glsl/thermalquad.vert",
              "glsl/thermalnoise.frag", "glsl/thermalpost.frag"}) {
            const std::vector<uint8_t> bytes = ThermalSourceMedia(std::string("shaders/") + file);
            ASSERT_FALSE(bytes.empty()) << file;
            Write(std::string("shaders/") + file, bytes);
        }
        // Grey grain of full opacity: the static reads 0.5 x 0.6 + 0.4.
        Write("vbase/AlphaNoise256.dds", uitest::MakeDds(16, 16, 0xff808080u));
        Write("vbase/perlinnoise.dds", uitest::MakeDds(16, 16, 0xff808080u));
        gl.Start(app, kThermalW, kThermalH);
        // Returning here ends only SetUp, not the test. Each test therefore repeats the check and
        // passes without drawing where no GL could be started.
        if (!gl.Started()) return;
        manager->Shutdown(); // the software cursor stays out of the pictures
        // GL program names belong to one context, so programs cached under an earlier context must
        // not be reused with this one. The reset has to come before the library is loaded.
        Vision::Shaders.ResetProgramCache();
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\ThermalView.ShaderLib"));
    }
    void TearDown() override {
        // The library is unloaded while the app is still up; the textures nobody holds any more
        // are purged after that, before the base fixture takes its own state down.
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\ThermalView.ShaderLib");
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        GuiTest::TearDown();
    }
    // The target's texels, RGBA 0..1, rows from the bottom.
    static std::vector<float> Texels(VisRenderableTexture_cl* target) {
        std::vector<float> t;
        // An EXPECT, because gtest's ASSERT macros need a function returning void. Callers check
        // the size before indexing, so a failed read back does not turn into an access out of
        // range.
        EXPECT_TRUE(target->ReadBack(t));
        return t;
    }
};

TEST_F(ThermalViewGL, TheStaticCoversTheWholeView) {
    if (!gl.Started()) return;
    UIThermalView view;
    view.SetRect(0, 0, 64, 48);
    ASSERT_TRUE(view.OnCreated());
    view.Show();
    // No drone is placed in this test, so there is no search to show and the first drawing is the
    // static. Update and Render prepare the element, and RunFrame then makes the single drawing
    // counted below.
    view.Update();
    view.Render(manager->GetRootTransform(), 0);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    ASSERT_EQ(view.GetDrawnFrames(), 1);
    ASSERT_TRUE(view.GetLastDrawCounts().noise);
    const std::vector<float> t = Texels(view.GetColourTarget());
    ASSERT_EQ(t.size(), size_t(64 * 48 * 4));
    int off = 0;
    // The grain 0x80 reads 128/255 = 0.502, and 0.502 x 0.6 + 0.4 = 0.701. Red and alpha are
    // compared for every texel, and the misses are counted so that a broken static gives one
    // message instead of up to 3072.
    for (size_t i = 0; i < t.size(); i += 4)
        if (std::fabs(t[i] - 0.701f) > 0.02f || std::fabs(t[i + 3] - 1.0f) > 0.01f) ++off;
    EXPECT_EQ(off, 0) << "texels without the static";
    // And the element shows it.
    float x, y, w, h;
    view.GetBitmap()->GetPosition(x, y);
    view.GetBitmap()->GetDisplaySize(w, h);
    const auto mid = app.At(int(x + w / 2), int(y + h / 2));
    // The window is read in bytes: 0.701 x 255 = 178.8, hence 179 with a little room for rounding
    // and filtering.
    EXPECT_NEAR(mid[0], 179, 4);
}

// The last pass alone, over two different pictures: faded out both read the same grain,
// faded in each its own picture.
TEST_F(ThermalViewGL, FadedOutTheLastPassShowsOnlyItsGrain) {
    if (!gl.Started()) return;
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("thermalview_pp3");
    ASSERT_NE(technique, nullptr);
    technique->AddRef();
    VCompiledShaderPass* pass = technique->GetShader(0);
    // Sampler 1 is set by index below, so the pass must have at least two: the picture in 0 and
    // the grain in 1.
    ASSERT_GE(pass->GetSamplerCount(), 2);
    Write("red.dds", uitest::MakeDds(8, 8, 0xffff0000u));
    Write("blue.dds", uitest::MakeDds(8, 8, 0xff0000ffu));
    VTextureObject* sources[2] = {Vision::TextureManager.Load2DTexture("red.dds"),
                                  Vision::TextureManager.Load2DTexture("blue.dds")};
    pass->SetSamplerTexture(1, Vision::TextureManager.Load2DTexture("vbase/perlinnoise.dds"));
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = 32, cfg.m_iHeight = 32, cfg.m_eFormat = 2;
    VisRenderableTexture_cl* target = Vision::TextureManager.CreateRenderableTexture(nullptr, cfg);
    target->AddRef();
    VisContextCamera_cl camera;
    auto* context = new VisRenderContext_cl(&camera, 0.0f, 40.0f, 32, 32, 5.0f, 32000.0f);
    context->AddRef();
    context->SetRenderTarget(0, target);
    // Draws one source over the whole target at the given visibility and returns the texels. The
    // target is reused by the four draws, so each result must be copied out before the next draw.
    // Constants go into the pass's buffer before the quad is drawn, since the draw uses what the
    // buffer holds at that moment.
    const auto draw = [&](VTextureObject* source, float visibility) {
        // The grain offset is the same in every draw, so two draws of equal visibility differ in
        // nothing but the source picture. The second component of the visibility constant is the
        // interference, kept at 0 to leave the picture undisturbed.
        const float offset[4] = {0, 0, 0.25f, 0.5f}, fade[4] = {visibility, 0, 0, 0};
        pass->GetConstantBuffer().SetSingleParameterF("offset", offset, 1);
        pass->GetConstantBuffer().SetSingleParameterF("visibility", fade, 1);
        context->Activate();
        VisRenderContext_cl::PerformPendingContextSwitch();
        Vision::RenderLoopHelper.BeginOverlayRendering();
        // Two triangles sharing the diagonal from (0, 0) to (32, 32), each row being x, y, u, v.
        // They cover the 32x32 target exactly, so no texel keeps the result of the draw before.
        const float c[6][4] = {{0, 0, 0, 0}, {0, 32, 0, 1},  {32, 32, 1, 1},
                               {0, 0, 0, 0}, {32, 32, 1, 1}, {32, 0, 1, 0}};
        VisRenderVertex_t six[6];
        for (int k = 0; k < 6; ++k) {
            six[k].pos[0] = c[k][0], six[k].pos[1] = c[k][1];
            six[k].uv0[0] = c[k][2], six[k].uv0[1] = c[k][3];
        }
        Vision::RenderLoopHelper.DrawTexturedQuad(six, source, pass);
        Vision::RenderLoopHelper.EndOverlayRendering();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        return Texels(target);
    };
    // The red and blue sources share no colour channel, so any trace of the picture at visibility
    // 0 would make the two results differ. The comparison is exact for that reason.
    const std::vector<float> outRed = draw(sources[0], 0.0f), outBlue = draw(sources[1], 0.0f);
    ASSERT_EQ(outRed.size(), size_t(32 * 32 * 4));
    EXPECT_EQ(outRed, outBlue) << "faded out, the picture does not show";
    EXPECT_NEAR(outRed[0], 0.502f, 0.02f) << "the grain";
    const std::vector<float> inRed = draw(sources[0], 1.0f), inBlue = draw(sources[1], 1.0f);
    // Red must exceed blue by half the range, and the reverse for the other source. The margin
    // leaves room for grain mixed into the picture but not for swapped or missing sources.
    EXPECT_GT(inRed[0], inRed[2] + 0.5f) << "the red picture";
    EXPECT_GT(inBlue[2], inBlue[0] + 0.5f) << "the blue picture";
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    // The pass is left without pointers to this test's textures before TearDown purges the unused
    // ones.
    pass->SetSamplerTexture(0, nullptr);
    pass->SetSamplerTexture(1, nullptr);
    context->SetRenderTarget(0, nullptr);
    // The camera lives on this function's stack, so the context is parted from it before the
    // reference is given up.
    context->SetCamera(nullptr);
    context->Release();
    target->Release();
    technique->Release();
}

TEST_F(ThermalViewGL, APreviewedBoxShowsItsColourInTheMiddle) {
    if (!gl.Started()) return;
    ScopedEntityTypes types;
    // CreateEntity finds the class by its name, so the type has to be registered first. The entity
    // is removed at the end of the test while the registration is still in scope.
    types.Register(BaseGameEntity_cl::classBaseGameEntity_cl);
    Write(VisStockMedia::kBoxModel, VisStockMedia::MakeBoxModel());
    // The colour is ARGB with three different channels, 0x20, 0x40 and 0xe0, so a swapped channel
    // order fails as clearly as a missing texture would.
    Write(VisStockMedia::kBoxTexture, uitest::MakeDds(8, 8, 0xff2040e0u));
    VisBaseEntity_cl* source =
        Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0), VisStockMedia::kBoxModel);
    ASSERT_NE(source, nullptr);
    {
        UIEntityPreview preview;
        preview.SetRect(0, 0, 96, 72);
        ASSERT_TRUE(preview.OnCreated());
        preview.ShowModel(source, true);
        preview.Update();
        preview.Render(manager->GetRootTransform(), 0);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        float x, y, w, h;
        preview.GetBitmap()->GetPosition(x, y);
        preview.GetBitmap()->GetDisplaySize(w, h);
        const auto mid = app.At(int(x + w / 2), int(y + h / 2));
        EXPECT_NEAR(mid[0], 0x20, 6) << "the box's own colour, not a white shape";
        EXPECT_NEAR(mid[1], 0x40, 6);
        EXPECT_NEAR(mid[2], 0xe0, 6);
        // One pixel in from the corner, so rounding of the element's position cannot put the
        // sample outside it. The app's window is cleared to black, so black here means the preview
        // drew nothing over it.
        const auto corner = app.At(int(x) + 1, int(y) + 1);
        EXPECT_EQ(corner, (std::array<int, 3>{0, 0, 0})) << "around the box the window shows through";
    }
    source->Remove();
}

} // namespace
