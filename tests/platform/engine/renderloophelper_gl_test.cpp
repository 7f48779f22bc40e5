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

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

} // namespace
