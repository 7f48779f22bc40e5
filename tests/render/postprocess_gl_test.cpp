// The final passes on real GL (64 x 48): the accumulation buffer reaches the window
// through the simple copy and tone mapping; the window's pixels are read back and
// compared with the colour matrix and the blend weight the passes promise.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PostprocessRgb = std::array<float, 3>;

// Runs the final passes on known input and checks the pixels that come out. FillAccumulation
// writes colours straight into the accumulation texture, Draw runs the main context's loop and
// Window reads single pixels back, so no scene has to be rendered. The copy and tone mapping
// components take part in Draw once they are constructed with the renderer; the occlusion is
// rendered through its own target context first, and the final resolve is executed directly. Each
// test leaves early when GL did not start, because SetUp then stops before Make.
class PostProcessGL : public RendererTest {
protected:
    OffscreenGL gl;
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        // Drops libraries loaded by earlier tests, so that the sources put into the streams above
        // are the ones used.
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        // GL program names belong to the context that made them, so programs cached under an
        // earlier context must not be used in this one.
        Vision::Shaders.ResetProgramCache();
        // The size has to be set before Make, so that the renderer's targets match the 64 x 48
        // uploads and reads below.
        Vision::Contexts.GetMainRenderContext()->SetSize(64, 48);
        Make();
    }
    void TearDown() override {
        // The renderer is detached and destroyed while the engine is still up, since its targets
        // are GL objects. The check below covers a SetUp in which the engine never started.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
        RendererTest::TearDown();
    }
    // Fills the accumulation buffer: in the upper half of the picture colour i of the
    // list in column band i (8 pixels wide), in the lower half colour i + 3.
    static const PostprocessRgb& ColourAt(const std::vector<PostprocessRgb>& colours, int x, int yFromTop) {
        // The modulo wraps the list: with eight colours, x = 59 in the lower half gives 7 + 3 =
        // 10, so entry 2. A list of one colour fills the whole picture. The offset of 3 makes a
        // vertically flipped picture differ from the right one.
        return colours[size_t(x / 8 + (yFromTop < 24 ? 0 : 3)) % colours.size()];
    }
    void FillAccumulation(const std::vector<PostprocessRgb>& colours) {
        VisRenderableTexture_cl* acc = renderer->GetAccumulationTarget();
        std::vector<float> texels(size_t(64 * 48 * 4));
        for (int y = 0; y < 48; ++y) // GL rows from the bottom
            for (int x = 0; x < 64; ++x) {
                // Texture row 0 is the bottom of the picture, so it takes the colour for row 47
                // from the top.
                const PostprocessRgb& c = ColourAt(colours, x, 47 - y);
                float* t = &texels[size_t((y * 64 + x) * 4)];
                t[0] = c[0], t[1] = c[1], t[2] = c[2], t[3] = 1;
            }
        // The upload replaces texels in storage that already exists; it does not allocate, so the
        // target must be 64 x 48 by now.
        glBindTexture(GL_TEXTURE_2D, acc->GetGLHandle());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 48, GL_RGBA, GL_FLOAT, texels.data());
    }
    // The output context's loop alone, then the window's pixel (x, y from the top).
    void Draw() {
        VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
        // The context is current just for the render and cleared afterwards, so that later GL
        // reads do not run with it still set.
        VisRenderContext_cl::SetCurrentContext(out);
        out->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    }
    static PostprocessRgb Window(int x, int y) {
        uint8_t p[4] = {};
        // Passes may leave another framebuffer bound, and glReadPixels reads from the bound one.
        // Its rows count from the bottom, hence 47 - y.
        VisRenderer_BindWindow();
        glReadPixels(x, 47 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

// Eight colours for eight bands, so in the upper half band i shows entry i and tests can index the
// list directly.
const std::vector<PostprocessRgb> kColours = {{1, 0, 0},          {0, 1, 0}, {0, 0, 1}, {0.5f, 0.25f, 0.75f},
                                              {0.2f, 0.2f, 0.2f}, {1, 1, 1}, {0, 0, 0}, {0.9f, 0.6f, 0.1f}};

TEST_F(PostProcessGL, PlainCopyReproducesTheAccumulationBuffer) {
    if (!gl.Started()) return;
    new VSimpleCopyPostprocess(renderer.get());
    FillAccumulation(kColours);
    Draw();
    // Column band x 8 + 3 lies well inside its band (band 2 samples x = 19 of 16 to 23), away from
    // the edges. The rows cover both halves. The tolerance is one 8-bit step: 0.25 x 255 = 63.75
    // is stored as 64.
    for (int band = 0; band < 8; ++band)
        for (int y : {1, 20, 30, 46}) {
            const PostprocessRgb got = Window(band * 8 + 3, y);
            const PostprocessRgb& want = ColourAt(kColours, band * 8 + 3, y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 1.0f / 255 + 1e-4f)
                    << "band " << band << " row " << y << " channel " << k;
        }
}

// The occlusion carries each pixel's depth beside it through its blurs; over the sky and
// over a wall facing the camera nothing is occluded, and the picture comes out of the
// occlusion's copy as it went in, untinted by the depth's bytes.
TEST_F(PostProcessGL, UnoccludedPixelsKeepTheirColourThroughTheOcclusionAndItsBlurs) {
    if (!gl.Started()) return;
    new VSimpleCopyPostprocess(renderer.get());
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    ASSERT_TRUE(ssao->IsActive());
    // White makes darkening or a colour cast show as a channel below 1.
    const std::vector<PostprocessRgb> white = {{1, 1, 1}};
    FillAccumulation(white);
    // Left half the sky (depth 1), right half a wall at 0.3 of the far plane whose normal
    // points back along the camera's view.
    const VisVector_cl facing =
        Vision::Contexts.GetMainRenderContext()->GetCamera()->GetRotationMatrix().GetColumn(0);
    std::vector<float> depth(size_t(64 * 48 * 4)), normal(size_t(64 * 48 * 4));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            float* d = &depth[size_t((y * 64 + x) * 4)];
            float* n = &normal[size_t((y * 64 + x) * 4)];
            d[0] = x < 32 ? 1.0f : 0.3f, d[1] = 0, d[2] = 1, d[3] = 0;
            // Packs a normal from -1 to 1 into 0 to 1: for a view along +x the wall's normal (-1,
            // 0, 0) is stored as (0, 0.5, 0.5).
            for (int k = 0; k < 3; ++k) n[k] = -facing[k] * 0.5f + 0.5f;
            n[3] = 1;
        }
    glBindTexture(GL_TEXTURE_2D, renderer->GetDepthSpecTarget()->GetGLHandle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 48, GL_RGBA, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, renderer->GetGBufferTarget(2)->GetGLHandle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 48, GL_RGBA, GL_FLOAT, normal.data());
    // Draw runs just the main context, so the occlusion has to be rendered into its target
    // beforehand.
    VisRenderContext_cl::SetCurrentContext(ssao->GetTargetContext());
    ssao->GetTargetContext()->Render();
    VisRenderContext_cl::SetCurrentContext(nullptr);
    Draw();
    // Columns 31 and 33 sit beside the depth jump at x = 32, where a blur that mixed sky and wall
    // or leaked depth into colour would show first.
    for (int x : {2, 20, 31, 33, 44, 61})
        for (int y : {1, 24, 46}) {
            const PostprocessRgb got = Window(x, y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[size_t(k)], 1.0f, 2.0f / 255) << "x " << x << " y " << y << " channel " << k;
        }
}

TEST_F(PostProcessGL, ColorScaleAppliesTheMatrix) {
    if (!gl.Started()) return;
    auto* tm = new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::SCALE, 1, 1, 0, 0);
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 0.6f, 1.3f, 0.05f, VColorRef(255, 230, 200), 0);
    FillAccumulation(kColours);
    Draw();
    // Read after SetToneMapping, so it holds the new settings. The layout is three rows of four,
    // with the offset last: the black of band 6 must come out as the three offsets alone, clamped.
    const float* m = tm->GetColorMatrix();
    for (int band = 0; band < 8; ++band) {
        const PostprocessRgb& c = kColours[size_t(band)];
        const PostprocessRgb got = Window(band * 8 + 3, 20);
        for (int row = 0; row < 3; ++row) {
            // The window stores 0 to 1, so the expected value is clamped the same way before
            // comparing.
            const float want =
                std::clamp(m[row * 4] * c[0] + m[row * 4 + 1] * c[1] + m[row * 4 + 2] * c[2] + m[row * 4 + 3],
                           0.0f, 1.0f);
            EXPECT_NEAR(got[size_t(row)], want, 2.0f / 255) << "band " << band << " channel " << row;
        }
    }
}

TEST_F(PostProcessGL, ScaleMapStaysInRangeAndKeepsTheOrderOfLuminance) {
    if (!gl.Started()) return;
    new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::SCALE_MAP, 1, 1, 0, 0);
    const std::vector<PostprocessRgb> greys = {{0, 0, 0},          {0.1f, 0.1f, 0.1f}, {0.3f, 0.2f, 0.1f},
                                               {0.5f, 0.5f, 0.5f}, {0.2f, 0.9f, 0.4f}, {1, 1, 1},
                                               {1, 0.2f, 1},       {1, 1, 1}};
    FillAccumulation(greys);
    Draw();
    // The weights add up to 1, so a grey's luminance equals its value.
    auto lum = [](const PostprocessRgb& c) { return 0.3086f * c[0] + 0.6094f * c[1] + 0.082f * c[2]; };
    for (int a = 0; a < 8; ++a) {
        const PostprocessRgb ga = Window(a * 8 + 3, 10);
        for (float v : ga) {
            EXPECT_GE(v, 0.0f);
            // Even white must stay below full, which in 8 bits means at most 254.
            EXPECT_LT(v, 1.0f);
        }
        // Pairs closer than 0.02 are skipped, as rounding to 8 bits could tie or swap them. Grey
        // 0.5 and (1, 0.2, 1), with luminance 0.512, are such a pair, and so are the two whites.
        for (int b = 0; b < 8; ++b)
            if (lum(greys[size_t(a)]) < lum(greys[size_t(b)]) - 0.02f) {
                EXPECT_LT(lum(ga), lum(Window(b * 8 + 3, 10))) << a << " before " << b;
            }
    }
}

TEST_F(PostProcessGL, MotionBlurBlendsTheNewFrameOverThePreviousOne) {
    if (!gl.Started()) return;
    auto* tm = new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::OFF, 1, 1, 0, 0.5f);
    // Tone mapping is off, so the blur amount of 0.5 alone must select this technique.
    ASSERT_STREQ(tm->GetTechniqueName(), "SimpleMotionBlur");
    FillAccumulation({{0.8f, 0.2f, 0.4f}});
    Draw(); // the first blurred frame replaces the copy
    const PostprocessRgb first = Window(30, 20);
    EXPECT_NEAR(first[0], 0.8f, 2.0f / 255);
    FillAccumulation({{0.0f, 1.0f, 0.2f}});
    Draw();
    // The weight depends on the frame time, so it is computed from the timer and not written down
    // as a constant.
    const float f = VPostProcessToneMapping::BlurWeight(Vision::Timer.GetTimeDifference(), 0.5f);
    const PostprocessRgb second = Window(30, 20);
    const PostprocessRgb fresh = {0.0f, 1.0f, 0.2f};
    // Blends with the first frame as read back, which already contains its rounding. With a weight
    // of 0.25, for example, red would be 0.25 x 0 + 0.75 x 0.8 = 0.6.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(second[size_t(k)], f * fresh[size_t(k)] + (1 - f) * first[size_t(k)], 2.0f / 255) << k;
}

TEST_F(PostProcessGL, FinalResolveLeavesEveryTargetAsItWas) {
    if (!gl.Started()) return;
    FillAccumulation(kColours);
    auto window = [] {
        std::vector<uint8_t> p(size_t(64 * 48 * 4));
        VisRenderer_BindWindow();
        glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };
    auto targets = [&] {
        std::vector<std::vector<float>> t(4);
        for (int i = 0; i < 4; ++i) {
            VisRenderableTexture_cl* target = renderer->GetGBufferTarget(i);
            EXPECT_NE(target, nullptr) << i;
            if (target) {
                EXPECT_TRUE(target->ReadBack(t[size_t(i)])) << i;
            }
        }
        return t;
    };
    // Both snapshots are taken before the resolve is even constructed, so a change made by its
    // constructor would show as well. The contents themselves do not matter, just that they stay
    // the same.
    const std::vector<std::vector<float>> before = targets();
    const std::vector<uint8_t> shown = window();
    auto* resolve =
        new VDeferredShadingFinalResolve(renderer.get(), renderer->GetAccumulationTarget(), nullptr);
    VisRenderContext_cl::SetCurrentContext(Vision::Contexts.GetMainRenderContext());
    // Called directly and not through the loop, so no other pass can account for a difference.
    resolve->Execute();
    VisRenderContext_cl::SetCurrentContext(nullptr);
    glFinish();
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    // Compared exactly, without a tolerance: a pass that rewrote a target with nearly equal values
    // would fail.
    EXPECT_EQ(targets(), before);
    EXPECT_EQ(window(), shown);
}

// A 2 x 2 x 2 grading table: entry (r, g, b) of the corners holds the colour the
// function gives for that corner.
template <class F>
std::vector<uint8_t> VolumeDds(F colourOf) {
    // The 4-byte magic and the 124-byte header; the offsets given to put count from the start of
    // the file.
    std::vector<uint8_t> d(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        // Writes the value lowest byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(d.data(), "DDS ", 4);
    put(4, 124), put(8, 0x1007 | 0x800000), put(12, 2), put(16, 2), put(24, 2), put(28, 1);
    put(76, 32), put(80, 0x41), put(88, 32);
    put(92, 0x00FF0000), put(96, 0x0000FF00), put(100, 0x000000FF), put(104, 0xFF000000);
    put(108, 0x1008), put(112, 0x200000);
    // Red varies fastest, then green, then blue, so x, y and z of the volume match r, g and b.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r) {
                const PostprocessRgb c = colourOf(PostprocessRgb{float(r), float(g), float(b)});
                // The bytes go out as blue, green, red, alpha to match the masks above, where red
                // is the third byte. With the swap function, corner (1, 0, 0) becomes (0, 0, 1)
                // and is written as 255, 0, 0, 255.
                d.insert(d.end(), {uint8_t(c[2] * 255), uint8_t(c[1] * 255), uint8_t(c[0] * 255), 255});
            }
    return d;
}

TEST_F(PostProcessGL, GradingWithIdentityAndSwapTables) {
    if (!gl.Started()) return;
    streams.Put("Textures/identity.dds", VolumeDds([](PostprocessRgb c) { return c; }));
    streams.Put("Textures/swap.dds", VolumeDds([](PostprocessRgb c) {
                    return PostprocessRgb{c[2], c[1], c[0]};
                }));
    // One component serves both cases, so setting the variable must replace the table of a
    // component that has already drawn.
    auto* tm = new VPostProcessToneMapping(renderer.get(), VPostProcessToneMapping::GRADING, 1, 1, 0, 0);
    FillAccumulation(kColours);
    struct Case {
        const char* table;
        bool swap;
    } cases[] = {{"Textures/identity.dds", false}, {"Textures/swap.dds", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        tm->SetVariable("Grading3DTexture", c.table);
        ASSERT_STREQ(tm->GetTechniqueName(), "ToneMappingGrading");
        Draw();
        for (int band = 0; band < 8; ++band) {
            const PostprocessRgb& in = ColourAt(kColours, band * 8 + 3, 10);
            const PostprocessRgb want = c.swap ? PostprocessRgb{in[2], in[1], in[0]} : in;
            const PostprocessRgb got = Window(band * 8 + 3, 10);
            // A table of two entries per axis relies on interpolation for colours between the
            // corners: swapped, (0.9, 0.6, 0.1) must give (0.1, 0.6, 0.9). The tolerance of three
            // steps leaves room for its precision.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 3.0f / 255)
                    << "band " << band << " channel " << k;
        }
    }
}

} // namespace
