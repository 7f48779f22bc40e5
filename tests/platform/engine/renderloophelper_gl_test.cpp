// The render-loop helper on real GL: a stage's mesh-buffer objects paint in descending
// sort key (the last drawn on top) into a context's target, and screen masks land on
// their pixels through the overlay.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvideo.h"

#include "gl_fixture.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

const char* kRenderloophelperGlVert = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMatWorldViewProj;
void main() { gl_Position = uMatWorldViewProj * vec4(aPos, 1.0); }
)";
const char* kRenderloophelperGlFrag = R"(#version 330 core
uniform vec4 Colour;
out vec4 c;
void main() { c = Colour; }
)";
const char* kRenderloophelperGlLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="Solid">
    <Technique name="Solid">
      <Pass vertex="glsl/solid.vert" fragment="glsl/solid.frag" depthtest="0">
        <Constant name="Colour" count="1" default="1,1,1,1"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="SolidNear">
    <Technique name="SolidNear">
      <Pass vertex="glsl/solid.vert" fragment="glsl/solid.frag">
        <Constant name="Colour" count="1" default="1,1,1,1"/>
      </Pass>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

TEST_F(MediaTest, HelperStagesAndMasksOnGL) {
    Vision::Shaders.ResetProgramCache();
    streams.Put("shaders/glsl/solid.vert", kRenderloophelperGlVert);
    streams.Put("shaders/glsl/solid.frag", kRenderloophelperGlFrag);
    streams.Put("shaders/Solid.ShaderLib", kRenderloophelperGlLibrary);
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Solid"));
    VisionApp_cl app;
    OffscreenGL gl;
    gl.Start(app, 64, 48);
    if (!gl.Started()) return;
    g_reports.clear();

    // Full-target quads in clip space, three objects: red (key 5) and green (key 1) in
    // stage 32768, blue in stage 8.
    VisMBVertexDescriptor_t d;
    d.m_iStride = 12, d.m_iPosOfs = 0;
    const float quad[18] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    struct Obj {
        const char* colour;
        unsigned int order;
        int key;
    };
    std::vector<std::unique_ptr<VisMeshBufferObject_cl>> objs;
    std::vector<VCompiledTechnique*> techniques;
    VisMeshBufferObjectCollection_cl coll(8, 8);
    for (const Obj& o :
         {Obj{"Colour=0,1,0,1;", 32768, 1}, Obj{"Colour=1,0,0,1;", 32768, 5}, Obj{"Colour=0,0,1,1;", 8, 9}}) {
        auto* mb = new VisMeshBuffer_cl(d, 6, MB_PRIMTYPE_TRILIST);
        std::memcpy(mb->LockVertices(), quad, sizeof quad);
        mb->UnLockVertices();
        VCompiledTechnique* t = Vision::Shaders.CreateTechnique("Solid", o.colour);
        t->AddRef();
        techniques.push_back(t);
        mb->SetDefaultTechnique(t);
        objs.push_back(std::make_unique<VisMeshBufferObject_cl>(mb));
        objs.back()->SetOrder(o.order, o.key);
        coll.AppendEntry(objs.back().get());
    }
    VisScreenMask_cl mask;
    mask.SetPos(2, 2);
    mask.SetTargetSize(8, 8);
    mask.SetTransparency(0);
    VisScreenMaskCollection_cl masks(1, 1);
    masks.AppendEntry(&mask);

    VisRenderableTextureConfig_t tc;
    tc.m_iWidth = 32, tc.m_iHeight = 24;
    VisRenderableTexture_cl* target = Vision::TextureManager.CreateRenderableTexture("<stages>", tc);
    target->AddRef();
    VisRenderContext_cl ctx(nullptr, 90, 0, 32, 24);
    ctx.SetRenderTarget(0, target);
    ctx.SetPriority(-1);
    ctx.SetRenderHook([&](VisRenderContext_cl&) {
        Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
        Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
        Vision::RenderLoopHelper.ClearScreen(0, VColorRef(0, 0, 0, 255));
        Vision::RenderLoopHelper.RenderMeshBufferObjects(coll, 32768);
        Vision::RenderLoopHelper.RenderScreenMasks(masks);
    });
    Vision::Contexts.AddContext(&ctx);
    ASSERT_TRUE(app.RunFrame());
    Vision::Contexts.RemoveContext(&ctx);
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    struct Probe {
        int x, y; // pixels from the top left
        float r, g, b;
    };
    for (const Probe& p :
         {Probe{20, 12, 0, 1, 0}, Probe{29, 21, 0, 1, 0}, Probe{5, 5, 1, 1, 1}, Probe{12, 5, 0, 1, 0}}) {
        float v[4];
        ASSERT_TRUE(target->ReadTexel(p.x, 23 - p.y, v));
        EXPECT_NEAR(v[0], p.r, 2.0f / 255) << p.x << "," << p.y;
        EXPECT_NEAR(v[1], p.g, 2.0f / 255) << p.x << "," << p.y;
        EXPECT_NEAR(v[2], p.b, 2.0f / 255) << p.x << "," << p.y;
    }
    ctx.SetRenderTarget(0, nullptr);
    target->Release();
    objs.clear();
    for (VCompiledTechnique* t : techniques) t->Release();
    app.DeInitEngine();
}

// A textured mesh of the world without a technique of its own (a flat ground shadow) stays
// behind what stands in front of it and, drawn into a context of several targets, paints
// only the first: the others (the G-buffer's normals and depth) keep their values.
TEST_F(MediaTest, AMeshWithoutTechniqueHidesBehindWhatStandsInFront) {
    Vision::Shaders.ResetProgramCache();
    streams.Put("shaders/glsl/solid.vert", kRenderloophelperGlVert);
    streams.Put("shaders/glsl/solid.frag", kRenderloophelperGlFrag);
    streams.Put("shaders/Solid.ShaderLib", kRenderloophelperGlLibrary);
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Solid"));
    VisionApp_cl app;
    OffscreenGL gl;
    gl.Start(app, 64, 48);
    if (!gl.Started()) return;
    g_reports.clear();

    // A green wall over the left half, near (z -0.5); behind it (z 0.5) a half-transparent
    // red quad over the whole target, as the ground shadows are made.
    VisMBVertexDescriptor_t solid;
    solid.m_iStride = 12, solid.m_iPosOfs = 0;
    const float wall[18] = {-1, -1, -0.5f, 0, -1, -0.5f, 0,  1, -0.5f,
                            -1, -1, -0.5f, 0, 1,  -0.5f, -1, 1, -0.5f};
    auto* wallMesh = new VisMeshBuffer_cl(solid, 6, MB_PRIMTYPE_TRILIST);
    std::memcpy(wallMesh->LockVertices(), wall, sizeof wall);
    wallMesh->UnLockVertices();
    VCompiledTechnique* green = Vision::Shaders.CreateTechnique("SolidNear", "Colour=0,1,0,1;");
    green->AddRef();
    wallMesh->SetDefaultTechnique(green);
    VisMeshBufferObject_cl wallObject(wallMesh);
    wallObject.SetOrder(8, 2);

    VisMBVertexDescriptor_t shaded;
    shaded.m_iStride = 24, shaded.m_iPosOfs = 0, shaded.m_iTexCoordOfs[0] = 12, shaded.m_iColorOfs = 20;
    auto* shadowMesh = new VisMeshBuffer_cl(shaded, 4, MB_PRIMTYPE_TRISTRIP);
    auto* v = static_cast<uint8_t*>(shadowMesh->LockVertices());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float xyzuv[5] = {corners[i][0], corners[i][1], 0.5f, 0, 0};
        const uint8_t colour[4] = {255, 0, 0, 128};
        std::memcpy(v + i * 24, xyzuv, sizeof xyzuv);
        std::memcpy(v + i * 24 + 20, colour, 4);
    }
    shadowMesh->UnLockVertices();
    shadowMesh->SetBaseTexture(Vision::TextureManager.GetPlainWhiteTexture());
    shadowMesh->SetDefaultRenderState(VSimpleRenderState_t(2, 16));
    VisMeshBufferObject_cl shadowObject(shadowMesh);
    shadowObject.SetOrder(8, 1);
    VisMeshBufferObjectCollection_cl coll(4, 4);
    coll.AppendEntry(&wallObject);
    coll.AppendEntry(&shadowObject);

    VisRenderableTextureConfig_t tc;
    tc.m_iWidth = 32, tc.m_iHeight = 24;
    VisRenderableTexture_cl* colour = Vision::TextureManager.CreateRenderableTexture("<shadowcolour>", tc);
    VisRenderableTexture_cl* normals = Vision::TextureManager.CreateRenderableTexture("<shadownormals>", tc);
    VisRenderableTextureConfig_t dc = tc;
    dc.m_eFormat = VTF_DEPTHSTENCIL_SHADOW, dc.m_bIsDepthStencilTarget = true, dc.m_bRenderTargetOnly = true;
    VisRenderableTexture_cl* depth = Vision::TextureManager.CreateRenderableTexture("<shadowdepth>", dc);
    for (VisRenderableTexture_cl* t : {colour, normals, depth}) t->AddRef();
    VisRenderContext_cl ctx(nullptr, 90, 0, 32, 24);
    ctx.SetRenderTarget(0, colour);
    ctx.SetRenderTarget(1, normals);
    ctx.SetDepthStencilTarget(depth);
    ctx.SetPriority(-1);
    ctx.SetRenderHook([&](VisRenderContext_cl&) {
        Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
        Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
        Vision::RenderLoopHelper.ClearScreen(0, VColorRef(0, 0, 255, 255));
        // The wall (the higher key) first, as the stage sorts them.
        Vision::RenderLoopHelper.RenderMeshBufferObjects(coll, 8);
    });
    Vision::Contexts.AddContext(&ctx);
    ASSERT_TRUE(app.RunFrame());
    Vision::Contexts.RemoveContext(&ctx);
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    struct Probe {
        VisRenderableTexture_cl* target;
        int x, y;
        float r, g, b;
        const char* what;
    };
    const float half = 128.0f / 255.0f;
    for (const Probe& p : {Probe{colour, 8, 12, 0, 1, 0, "the wall in front of the shadow"},
                           Probe{colour, 24, 12, half, 0, 1 - half, "the shadow over the cleared ground"},
                           Probe{normals, 24, 12, 0, 0, 1, "the second target under the shadow"}}) {
        float t[4];
        ASSERT_TRUE(p.target->ReadTexel(p.x, p.y, t));
        EXPECT_NEAR(t[0], p.r, 3.0f / 255) << p.what;
        EXPECT_NEAR(t[1], p.g, 3.0f / 255) << p.what;
        EXPECT_NEAR(t[2], p.b, 3.0f / 255) << p.what;
    }
    // The first target's alpha is the lighting's to read: the shadow leaves it.
    float under[4];
    ASSERT_TRUE(colour->ReadTexel(24, 12, under));
    EXPECT_NEAR(under[3], 1.0f, 2.0f / 255);
    ctx.SetRenderTarget(0, nullptr);
    ctx.SetRenderTarget(1, nullptr);
    ctx.SetDepthStencilTarget(nullptr);
    for (VisRenderableTexture_cl* t : {colour, normals, depth}) t->Release();
    green->Release();
    app.DeInitEngine();
}

} // namespace

// An indexed mesh is drawn from buffers kept in GL between frames: what it shows follows
// its vertices and indices as they change, a list with an index past its vertices still
// draws only the triangles before it, and a restart of the GL makes the buffers again.
TEST_F(MediaTest, AnIndexedMeshShowsItsVerticesAsTheyChange) {
    Vision::Shaders.ResetProgramCache();
    streams.Put("shaders/glsl/solid.vert", kRenderloophelperGlVert);
    streams.Put("shaders/glsl/solid.frag", kRenderloophelperGlFrag);
    streams.Put("shaders/Solid.ShaderLib", kRenderloophelperGlLibrary);
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Solid"));
    auto app = std::make_unique<VisionApp_cl>();
    auto gl = std::make_unique<OffscreenGL>();
    gl->Start(*app, 64, 48);
    if (!gl->Started()) return;
    g_reports.clear();

    VisMBVertexDescriptor_t d;
    d.m_iStride = 12, d.m_iPosOfs = 0;
    auto* mb = new VisMeshBuffer_cl(d, 5, MB_PRIMTYPE_INDEXED_TRILIST, 6);
    // Corners of a quad in clip space from x0 to x1 over the whole height; vertex 4 spare.
    auto setQuad = [&](float x0, float x1) {
        const float v[15] = {x0, -1, 0, x1, -1, 0, x1, 1, 0, x0, 1, 0, 0, 0, 0};
        std::memcpy(mb->LockVertices(), v, sizeof v);
        mb->UnLockVertices();
    };
    auto setIndices = [&](std::array<uint16_t, 6> k) {
        std::memcpy(mb->LockIndices(), k.data(), sizeof k);
        mb->UnLockIndices();
    };
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("Solid", "Colour=0,1,0,1;");
    t->AddRef();
    mb->SetDefaultTechnique(t);
    auto object = std::make_unique<VisMeshBufferObject_cl>(mb);
    object->SetOrder(8, 0);
    VisMeshBufferObjectCollection_cl coll(2, 2);
    coll.AppendEntry(object.get());

    // Green (1) or black (0) at the probes: left top, left bottom, right top, right bottom.
    auto draw = [&]() {
        VisRenderableTextureConfig_t tc;
        tc.m_iWidth = 32, tc.m_iHeight = 24;
        VisRenderableTexture_cl* target = Vision::TextureManager.CreateRenderableTexture("<kept>", tc);
        target->AddRef();
        VisRenderContext_cl ctx(nullptr, 90, 0, 32, 24);
        ctx.SetRenderTarget(0, target);
        ctx.SetPriority(-1);
        ctx.SetRenderHook([&](VisRenderContext_cl&) {
            Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
            Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
            Vision::RenderLoopHelper.ClearScreen(0, VColorRef(0, 0, 0, 255));
            Vision::RenderLoopHelper.RenderMeshBufferObjects(coll, 8);
        });
        Vision::Contexts.AddContext(&ctx);
        EXPECT_TRUE(app->RunFrame());
        Vision::Contexts.RemoveContext(&ctx);
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        std::string seen;
        for (auto [x, y] : {std::pair{4, 20}, std::pair{4, 3}, std::pair{28, 20}, std::pair{28, 3}}) {
            float v[4] = {};
            EXPECT_TRUE(target->ReadTexel(x, y, v));
            seen += v[1] > 0.5f && v[0] < 0.5f ? '1' : '0';
        }
        ctx.SetRenderTarget(0, nullptr);
        target->Release();
        return seen;
    };

    setIndices({0, 1, 2, 0, 2, 3});
    setQuad(-1, 0);
    EXPECT_EQ(draw(), "1100") << "the left half";
    EXPECT_EQ(draw(), "1100") << "drawn again from what was kept";
    setQuad(0, 1);
    EXPECT_EQ(draw(), "0011") << "the vertices moved to the right half";
    // The lower right triangle (0, 1, 2) alone: rows from the bottom, so the probe at row 3
    // is low on the target.
    setIndices({0, 1, 2, 0, 0, 0});
    EXPECT_EQ(draw(), "0001") << "the indices changed";
    // The second triangle names vertex 9 of 5: the first is drawn, the second is not.
    setIndices({0, 1, 2, 0, 2, 9});
    EXPECT_EQ(draw(), "0001") << "an index past the vertices";

    // The GL started anew: the kept buffers of the first one are gone with it.
    setIndices({0, 1, 2, 0, 2, 3});
    EXPECT_EQ(draw(), "0011");
    app->DeInitEngine();
    gl.reset();
    app = std::make_unique<VisionApp_cl>();
    gl = std::make_unique<OffscreenGL>();
    gl->Start(*app, 64, 48);
    ASSERT_TRUE(gl->Started());
    g_reports.clear();
    EXPECT_EQ(draw(), "0011") << "after the GL's restart, unchanged";
    setQuad(-1, 0);
    EXPECT_EQ(draw(), "1100") << "after the GL's restart, moved";
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();

    object.reset();
    t->Release();
    app->DeInitEngine();
}

namespace {

const char* kSamplerGroupFrag = R"(#version 330 core
uniform vec4 At;
uniform sampler2D Source;
out vec4 c;
void main() { c = texture(Source, At.xy); }
)";
const char* kSamplerGroupLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="ReadAt">
    <Technique name="ReadAt">
      <Pass vertex="glsl/solid.vert" fragment="glsl/readat.frag" depthtest="0">
        <Constant name="At" count="1" default="0,0,0,0"/>
        <Sampler name="Source"/>
      </Pass>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

} // namespace

// A texture given to mesh rendering is read with the sampler group it was bound with:
// a texture two texels wide, black then white, read between the texels' centres (u 0.45)
// and just past its right edge (u 1.05). A group asked for one draw does not stay for the
// next draw that asks for none.
TEST_F(MediaTest, AMeshTextureIsReadWithItsSamplerGroup) {
    Vision::Shaders.ResetProgramCache();
    streams.Put("shaders/glsl/solid.vert", kRenderloophelperGlVert);
    streams.Put("shaders/glsl/readat.frag", kSamplerGroupFrag);
    streams.Put("shaders/ReadAt.ShaderLib", kSamplerGroupLibrary);
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/ReadAt"));
    VisionApp_cl app;
    OffscreenGL gl;
    gl.Start(app, 64, 48);
    if (!gl.Started()) return;
    g_reports.clear();

    VTextureObject* source =
        Vision::TextureManager.Create2DTextureObject("<blackwhite>", 2, 1, 1, VTF_R8G8B8A8);
    ASSERT_NE(source, nullptr);
    source->AddRef();
    const uint8_t texels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    ASSERT_TRUE(source->UpdateRect(0, 0, 0, 2, 1, 8, texels));
    VisMBVertexDescriptor_t d;
    d.m_iStride = 12, d.m_iPosOfs = 0;
    const float quad[18] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    auto* mesh = new VisMeshBuffer_cl(d, 6, MB_PRIMTYPE_TRILIST);
    mesh->AddRef();
    std::memcpy(mesh->LockVertices(), quad, sizeof quad);
    mesh->UnLockVertices();
    VisRenderableTextureConfig_t tc;
    tc.m_iWidth = 8, tc.m_iHeight = 8;
    VisRenderableTexture_cl* target = Vision::TextureManager.CreateRenderableTexture("<readat>", tc);
    target->AddRef();

    // The grey read at the target's middle after one draw with the group.
    auto read = [&](int group, float u) {
        VCompiledTechnique* t =
            Vision::Shaders.CreateTechnique("ReadAt", ("At=" + std::to_string(u) + ",0.5,0,0;").c_str());
        EXPECT_NE(t, nullptr);
        if (!t) return -1.0f;
        t->AddRef();
        VisRenderContext_cl ctx(nullptr, 90, 0, 8, 8);
        ctx.SetRenderTarget(0, target);
        ctx.SetPriority(-1);
        ctx.SetRenderHook([&](VisRenderContext_cl&) {
            Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
            Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
            VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
            h.BeginMeshRendering();
            h.AddMeshStreams(mesh, 0x1u);
            h.BindMeshTexture(source, 0, group);
            h.RenderMeshes(t->GetShader(0), 0, 0, 2, 6);
            h.EndMeshRendering();
        });
        Vision::Contexts.AddContext(&ctx);
        EXPECT_TRUE(app.RunFrame());
        Vision::Contexts.RemoveContext(&ctx);
        ctx.SetRenderTarget(0, nullptr);
        float v[4] = {-1, -1, -1, -1};
        EXPECT_TRUE(target->ReadTexel(4, 4, v));
        t->Release();
        return v[0];
    };

    const struct {
        int group;
        float u, grey;
        const char* what;
    } cases[] = {
        {VSAMPLER_TEXTURE_OWN, 0.45f, 0.4f, "the texture's own: linear"},
        {VSAMPLER_TEXTURE_OWN, 1.05f, 0.4f, "the texture's own: wrapped, between white and black"},
        {VSAMPLER_LINEAR_CLAMP, 0.45f, 0.4f, "linear, clamped: between the texels"},
        {VSAMPLER_LINEAR_CLAMP, 1.05f, 1.0f, "linear, clamped: the edge's white"},
        {VSAMPLER_POINT_CLAMP, 0.45f, 0.0f, "point, clamped: the nearer black"},
        {VSAMPLER_POINT_CLAMP, 1.05f, 1.0f, "point, clamped: the edge's white"},
        {VSAMPLER_POINT_WRAP, 1.05f, 0.0f, "point, wrapped: the black of the next copy"},
        {VSAMPLER_TEXTURE_OWN, 0.45f, 0.4f, "the texture's own again after a point group"},
        {7, 0.45f, 0.4f, "a group out of range reads as the texture's own"},
    };
    for (const auto& c : cases) EXPECT_NEAR(read(c.group, c.u), c.grey, 3.0f / 255) << c.what;
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    target->Release();
    mesh->Release();
    source->Release();
    app.DeInitEngine();
}
