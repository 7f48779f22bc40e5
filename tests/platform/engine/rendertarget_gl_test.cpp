// Render targets on real GL: one framebuffer per context with colour targets of mixed
// formats and a depth-stencil target, texel read-back (8-bit and float), depth, copies,
// and a renderer node's contexts in the frame.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvideo.h"

#include "gl_fixture.h"
#include "tests/platform/os/tempdir.h"

#include <epoxy/gl.h>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
// Chooses how RenderTargetHeapMiB counts. The address sanitizer puts its own allocator in place of
// malloc, so the C library's figures would not show the heap in use.
#define Q4_RENDERTARGET_SANITIZER_HEAP 1
#endif
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs whole frames on an offscreen GL window and checks what reached the render targets by
// reading texels back. Contexts carry the targets, a clear colour and perhaps a render hook; a
// renderer node or the global context list brings them into the frame, and RunFrame() draws them.
// When the scene is finished, the app object copies the window's pixels and picks up the GL error
// for the test to inspect. The main context is shared between tests, so a test that resizes it
// puts it back, and contexts are detached before the targets they draw into are released.
const char* kRendertargetVert = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMatWorldViewProj;
void main() { gl_Position = uMatWorldViewProj * vec4(aPos, 1.0); }
)";

// Colour to target 0, exact floats to target 1.
const char* kRendertargetFrag = R"(#version 330 core
uniform vec4 Colour;
uniform vec4 Values;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outValues;
void main() { outColour = Colour; outValues = Values; }
)";

// The constant names match the uniforms of the fragment shader. The tests set neither constant, so
// these defaults are what gets drawn and what the probes expect. 1000.5 and -3.25 lie outside 0 to
// 1, where an 8-bit target could not keep them.
const char* kRendertargetLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="Fill">
    <Technique name="Fill">
      <Pass vertex="glsl/mrt.vert" fragment="glsl/mrt.frag">
        <Constant name="Colour" count="1" default="0.2,0.4,0.6,0.8"/>
        <Constant name="Values" count="1" default="0.123456,1000.5,-3.25,0.015625"/>
      </Pass>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

// Takes its readings at the end of the scene, inside the frame. glGetError also resets the error
// it returns, so a test's own glGetError at its end reports only what happened after this point.
class TargetApp : public VisionApp_cl {
public:
    unsigned int glError = 0;
    std::vector<uint8_t> window;
    void OnFinishScene() override {
        VVideo::ReadPixels(0, 0, 64, 48, window);
        glError = glGetError();
    }
};

// Adds nothing of its own; it takes over the base constructor so that a test can build a node
// around the main context.
class RendertargetTestNode : public IVRendererNode {
public:
    using IVRendererNode::IVRendererNode;
};

class RenderTargetsGL : public MediaTest {
protected:
    // The app is declared before the GL window that is started with it, so it is destroyed after
    // that window.
    TargetApp app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        streams.Put("shaders/glsl/mrt.vert", kRendertargetVert);
        streams.Put("shaders/glsl/mrt.frag", kRendertargetFrag);
        streams.Put("shaders/MRT.ShaderLib", kRendertargetLibrary);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MRT"));
        gl.Start(app, 64, 48);
        // Without GL the set-up ends here, which is why TearDown asks whether the engine was
        // initialised before shutting it down.
        if (!gl.Started()) return;
        // Reports from starting up are dropped, so a test can demand an empty list or an exact
        // count.
        g_reports.clear();
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }
    // The caller gets the texture with a reference taken for it and owes one Release.
    static VisRenderableTexture_cl* Target(const char* name, int w, int h, int format) {
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
        VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
        t->AddRef();
        return t;
    }
    // A triangle covering the whole target at clip depth z.
    static void DrawCover(float z) {
        VisRenderVertex_t v[3];
        // One oversized triangle instead of two: its long edge runs along x + y = 2 and touches
        // the corner (1, 1), so the whole square from -1 to 1 is inside. The positions are clip
        // coordinates only while the view and projection matrices are identity, which the caller
        // has to set first.
        const float xy[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
        for (int i = 0; i < 3; ++i) v[i].pos[0] = xy[i][0], v[i].pos[1] = xy[i][1], v[i].pos[2] = z;
        Vision::Renderer.DrawVertices(v, 3, VPRIM_TRIANGLES);
    }
};

TEST_F(RenderTargetsGL, MixedFormatsDepthAndCopiesThroughANodeContext) {
    VisRenderableTexture_cl* colour = Target("AccumulationBuffer", 32, 24, VTF_R8G8B8A8);
    VisRenderableTexture_cl* values = Target("DepthSpecBuffer", 32, 24, VTF_DEPTH_SPEC);
    VisRenderableTexture_cl* depth = Target("DepthStencilTarget", 32, 24, VTF_DEPTHSTENCIL);
    VisRenderableTexture_cl* half = Target("<half>", 32, 24, VTF_R16G16B16A16F);
    VisRenderableTexture_cl* copy = Target("<copy>", 16, 16, VTF_R8G8B8A8);
    VCompiledTechnique* fill = Vision::Shaders.CreateTechnique("Fill");
    ASSERT_NE(fill, nullptr);
    fill->AddRef();

    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(64, 48);
    // The clear colour is kept to be restored at the end, since the main context outlives this
    // test.
    const VColorRef oldClear = main->GetClearColor();
    // Black here against blue in the first target: if the node's clear leaked into the window, the
    // blue byte checked at the end would be 255 and not 0.
    main->SetClearColor(VColorRef(0, 0, 0, 255));
    RendertargetTestNode node(main);
    VisRenderer_SetRendererNode(0, &node);
    auto* gbuffer = new VisRenderContext_cl(nullptr, 90, 0, 32, 24);
    gbuffer->SetName("GBuffer");
    gbuffer->SetPriority(-10);
    gbuffer->SetRenderTarget(0, colour);
    gbuffer->SetRenderTarget(1, values);
    gbuffer->SetDepthStencilTarget(depth);
    gbuffer->SetClearColor(VColorRef(0, 0, 255, 0));
    // The hook runs inside RunFrame and captures this test's locals by reference, so its context
    // must be out of the container before they go. An ASSERT in it leaves only the hook, not the
    // test.
    gbuffer->SetRenderHook([&](VisRenderContext_cl&) {
        Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
        Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
        // The left half only: the right half keeps the clear values.
        VisRenderVertex_t v[6];
        // x from -1 to 0 covers columns 0 to 15 of the 32, so probes at column 4 see the drawing
        // and those at column 28 the clear.
        const float xy[6][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}};
        for (int i = 0; i < 6; ++i) v[i].pos[0] = xy[i][0], v[i].pos[1] = xy[i][1], v[i].pos[2] = 0.5f;
        ASSERT_TRUE(Vision::Renderer.ApplyPass(fill->GetShader(0)));
        Vision::Renderer.DrawVertices(v, 6, VPRIM_TRIANGLES);
        // Done inside the hook, while the context's targets are still bound; the copied square
        // lies wholly in the drawn half.
        Vision::Renderer.CopyToTexture(copy, 0, 0, 16, 16);
    });
    node.GetContextContainer()->AddContext(gbuffer);
    // This context has no hook, so its target shows nothing but its own red clear, which also
    // proves that the first context's blue did not spill over.
    auto* second = new VisRenderContext_cl(nullptr, 90, 0, 32, 24);
    second->SetName("Half");
    second->SetRenderTarget(0, half);
    second->SetClearColor(VColorRef(255, 0, 0, 255));
    second->SetPriority(-5);
    node.GetContextContainer()->AddContext(second);

    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    // A texel position with its four expected channels. Channels that a format does not store are
    // expected as 0, and as 1 for the fourth.
    struct Probe {
        VisRenderableTexture_cl* t;
        int x, y;
        float want[4];
        float tolerance;
    };
    for (const Probe& p : {
             Probe{colour, 4, 12, {0.2f, 0.4f, 0.6f, 0.8f}, 2.0f / 255}, // drawn
             Probe{colour, 28, 12, {0, 0, 1, 0}, 0.0f},                  // cleared
             // Depth and specular: two full floats, no third or fourth channel kept.
             Probe{values, 4, 12, {0.123456f, 1000.5f, 0, 1}, 1e-4f},
             Probe{values, 28, 2, {0, 0, 0, 1}, 0.0f},
             // Clip z 0.5 lands at depth 0.75; the clear leaves 1.
             Probe{depth, 4, 12, {0.75f, 0, 0, 1}, 1e-4f},
             Probe{depth, 28, 12, {1, 0, 0, 1}, 1e-6f},
             Probe{half, 16, 12, {1, 0, 0, 1}, 1e-3f},
             // The copy took the bottom-left 16 x 16 of target 0 while it was current.
             Probe{copy, 3, 3, {0.2f, 0.4f, 0.6f, 0.8f}, 2.0f / 255},
         }) {
        float v[4];
        ASSERT_TRUE(p.t->ReadTexel(p.x, p.y, v)) << p.t->GetFilename();
        // The tolerance grows with the expected value but not below its base: for 1000.5 at 1e-4
        // it is about 0.1, for 0.123456 it stays 1e-4.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(v[k], p.want[k], p.tolerance * std::max(1.0f, std::fabs(p.want[k])))
                << p.t->GetFilename() << " (" << p.x << "," << p.y << ") channel " << k;
    }
    // The depth-and-specular target holds two 32-bit floats a texel, half of four.
    glBindTexture(GL_TEXTURE_2D, values->GetGLHandle());
    GLint bits[4] = {};
    // The red, green, blue and alpha size queries have consecutive values in GL, so adding k walks
    // the four channels.
    for (int k = 0; k < 4; ++k)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GLenum(GL_TEXTURE_RED_SIZE + k), &bits[k]);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(std::vector<GLint>(bits, bits + 4), (std::vector<GLint>{32, 32, 0, 0}));
    // The window (the main context) is untouched by the node's targets: cleared black.
    EXPECT_EQ(app.window[(24 * 64 + 32) * 4 + 2], 0);

    // The node is a local and the engine holds a pointer to it, so it is emptied and unregistered
    // before it goes out of scope. The targets are released only when no context in the frame uses
    // them.
    node.GetContextContainer()->RemoveAllContexts();
    VisRenderer_SetRendererNode(0, nullptr);
    main->SetSize(1024, 768);
    main->SetClearColor(oldClear);
    fill->Release();
    for (VisRenderableTexture_cl* t : {colour, values, depth, half, copy}) t->Release();
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
}

// Back in a menu the targets' storage goes; the next picture makes them again and draws
// into the new ones, not into a framebuffer that still holds the deleted textures.
TEST_F(RenderTargetsGL, ReleasedTargetsAreMadeAgainByTheNextPicture) {
    VisRenderableTexture_cl* colour = Target("<released colour>", 16, 16, VTF_R8G8B8A8);
    VisRenderableTexture_cl* depth = Target("<released depth>", 16, 16, VTF_DEPTHSTENCIL);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(64, 48);
    RendertargetTestNode node(main);
    VisRenderer_SetRendererNode(0, &node);
    auto* context = new VisRenderContext_cl(nullptr, 90, 0, 16, 16);
    context->SetName("Released");
    context->SetPriority(-10);
    context->SetRenderTarget(0, colour);
    context->SetDepthStencilTarget(depth);
    context->SetClearColor(VColorRef(255, 0, 0, 255));
    node.GetContextContainer()->AddContext(context);

    ASSERT_TRUE(app.RunFrame());
    // The handle is taken after a frame has drawn into the target, so there is real storage to
    // give back.
    const unsigned int first = colour->GetGLHandle();
    ASSERT_NE(first, 0u);
    VisRenderer_ReleaseRenderTargets();
    EXPECT_FALSE(glIsTexture(first)) << "the storage is given back";

    // Neither picture has any red, while the first frame was cleared to red, so old contents
    // showing through would fail the check. Contents are compared and not handles, because GL may
    // hand out a deleted texture name again.
    struct Picture {
        VColorRef clear;
        float red, green;
    };
    // Green must read as (0, 1) and blue as (0, 0) in the red and green channels, so the second
    // picture also fails if it still shows the first.
    for (const Picture& p :
         {Picture{VColorRef(0, 255, 0, 255), 0, 1}, Picture{VColorRef(0, 0, 255, 255), 0, 0}}) {
        context->SetClearColor(p.clear);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        float texel[4];
        ASSERT_TRUE(colour->ReadTexel(8, 8, texel));
        EXPECT_NEAR(texel[0], p.red, 1e-3f);
        EXPECT_NEAR(texel[1], p.green, 1e-3f);
        // Released again inside the loop, so that the second picture too has to build its targets
        // anew.
        VisRenderer_ReleaseRenderTargets();
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();

    node.GetContextContainer()->RemoveAllContexts();
    VisRenderer_SetRendererNode(0, nullptr);
    main->SetSize(1024, 768);
    for (VisRenderableTexture_cl* t : {colour, depth}) t->Release();
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
}

// Bytes the process's allocator has handed out and not had back (the driver's texture
// storage among them).
double RenderTargetHeapMiB() {
#ifdef Q4_RENDERTARGET_SANITIZER_HEAP
    // The sanitizer's own count of live bytes, divided by 1024 * 1024.
    return double(__sanitizer_get_current_allocated_bytes()) / 1048576.0;
#else
    // The C library counts blocks inside its arenas and blocks mapped on their own separately.
    // Large allocations usually go the second way, so a sum without hblkhd could miss a target's
    // storage entirely.
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
#endif
}

// The software GL with its rasterizer threads, as a player's machine runs it (the other
// tests draw on the calling thread, which gives storage back at once).
class RenderTargetsThreadedGL : public RenderTargetsGL {
protected:
    // Set while the fixture is constructed, and so before SetUp starts GL; the software rasterizer
    // reads its thread count from the environment when it starts.
    ostest::ScopedEnv threads{"LP_NUM_THREADS", "2"};
};

// Back in the menu after a game the targets' storage leaves the process, although the
// frames that drew into them are done and the menu draws nothing after.
TEST_F(RenderTargetsThreadedGL, ReleasedTargetsLeaveTheProcessThoughNothingDrawsAfter) {
    // 1448 * 1448 texels of 8 bytes are 16,773,632 bytes, just under 16 MiB.
    constexpr int kSide = 1448; // two floats a texel: 16 MiB
    VisRenderableTexture_cl* big = Target("<settled>", kSide, kSide, VTF_DEPTH_SPEC);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(64, 48);
    RendertargetTestNode node(main);
    VisRenderer_SetRendererNode(0, &node);
    auto* context = new VisRenderContext_cl(nullptr, 90, 0, kSide, kSide);
    context->SetName("Settled");
    context->SetPriority(-10);
    context->SetRenderTarget(0, big);
    context->SetClearColor(VColorRef(0, 255, 0, 255));
    node.GetContextContainer()->AddContext(context);
    // The frames make sure that the storage exists and that the rasterizer threads have worked on
    // it before it is released.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(app.RunFrame());
    ASSERT_NE(big->GetGLHandle(), 0u);
    // The context and node go first, so nothing in a frame refers to the target while the heap is
    // measured.
    node.GetContextContainer()->RemoveAllContexts();
    VisRenderer_SetRendererNode(0, nullptr);

    const double drawn = RenderTargetHeapMiB();
    // Releasing comes before settling, and the second reading is taken after both; the test
    // requires the memory back at that point, without another frame.
    VisRenderer_ReleaseRenderTargets();
    VisRenderer_SettleReleasedStorage();
    const double settled = RenderTargetHeapMiB();
    // Only 12 of the 16 MiB are demanded, which leaves room for other allocations to change
    // between the two readings.
    EXPECT_LT(settled, drawn - 12.0) << "of the target's 16 MiB the process gave back " << drawn - settled;
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();

    main->SetSize(1024, 768);
    big->Release();
}

TEST_F(RenderTargetsGL, RefusedSizeAndDepthOnlyContext) {
    const int limit = Vision::Renderer.GetMaxRenderTargetSize();
    ASSERT_GT(limit, 0);
    VisRenderableTextureConfig_t cfg;
    // One texel over the limit in width alone is enough to be refused.
    cfg.m_iWidth = limit + 1, cfg.m_iHeight = 4;
    VisRenderableTexture_cl* big = Vision::TextureManager.CreateRenderableTexture("<big>", cfg);
    // A refused size still yields an object, one without a GL handle and marked unusable, along
    // with a single report. Callers therefore have to ask IsUsable and not test for null.
    ASSERT_NE(big, nullptr);
    big->AddRef();
    EXPECT_FALSE(big->IsUsable());
    EXPECT_EQ(big->GetGLHandle(), 0u);
    EXPECT_EQ(g_reports.size(), 1u);

    // With the other target unusable, depth is the only attachment left. The fill shader still
    // writes its colour outputs, but they have nowhere to go.
    VisRenderableTexture_cl* shadow = Target("<shadow>", 16, 16, VTF_DEPTH_SHADOW);
    VCompiledTechnique* fill = Vision::Shaders.CreateTechnique("Fill");
    fill->AddRef();
    VisRenderContext_cl ctx(nullptr, 90, 0, 16, 16);
    ctx.SetName("ShadowMap");
    ctx.SetDepthStencilTarget(shadow);
    ctx.SetRenderTarget(1, big); // unusable: left out of the framebuffer
    ctx.SetRenderHook([&](VisRenderContext_cl&) {
        Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
        Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
        ASSERT_TRUE(Vision::Renderer.ApplyPass(fill->GetShader(0)));
        // Clip z of -0.5 maps to depth -0.5 * 0.5 + 0.5 = 0.25, well apart from the cleared 1, so
        // the probe tells a drawn texel from an empty one.
        DrawCover(-0.5f);
    });
    ctx.SetPriority(-1);
    Vision::Contexts.AddContext(&ctx);
    ASSERT_TRUE(app.RunFrame());
    // The context lives on the stack, so it has to leave the global list before the test returns.
    Vision::Contexts.RemoveContext(&ctx);
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    float v[4];
    ASSERT_TRUE(shadow->ReadTexel(8, 8, v));
    EXPECT_NEAR(v[0], 0.25f, 1e-4f);
    // Still the one report from creating the target: drawing a frame with it attached must not
    // complain again.
    EXPECT_EQ(g_reports.size(), 1u) << g_reports.back();
    // The context outlives the releases below, so its target slots are emptied first.
    ctx.SetRenderTarget(1, nullptr);
    ctx.SetDepthStencilTarget(nullptr);
    fill->Release();
    shadow->Release();
    big->Release();
}

} // namespace
