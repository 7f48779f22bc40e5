/*
 * Draws a frame in three passes: entities, then mesh buffer objects, then screen masks. Install
 * hooks OnDoRenderLoop into a render context, and each frame starts there by resetting the
 * counters, making sure the GL objects exist and setting the light. The passes share one shader
 * program and one streaming vertex array, kept in a file-wide state that is built on first use and
 * dropped by ReleaseGLResources. Without GL the passes still select, count and record what they
 * would draw. They also hand GL state on to each other, so a pass that changes blending, depth
 * writes or the constant colour has to put it back.
 */
#include "platform/engine/vforward.h"

#include "platform/engine/vanim.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vtexture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

// The attribute locations are fixed here and must match the vertex arrays that are drawn. Where
// location 3 has no array, aColor takes the constant set with glVertexAttrib4f.
const char* kVforwardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uMVP;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uMVP * vec4(aPos, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
}
)";

// uLightDir is the way the light travels, hence the minus: light straight down on a normal
// pointing up gives the full 1. A uAlphaTest of -1 turns the discard off, since alpha does not
// fall below 0.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uBase;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uAlphaTest;
out vec4 fragColor;
void main() {
    vec4 base = texture(uBase, vUV) * vColor;
    if (base.a < uAlphaTest) discard;
    vec3 light = vec3(1.0);
    if (uLit > 0.5) light = uAmbient + uLightColor * max(dot(normalize(vNormal), -uLightDir), 0.0);
    fragColor = vec4(base.rgb * light, base.a);
}
)";

// Once failed is set, EnsureGL does not try the shader again until this state is reset.
struct ForwardGL {
    bool ready = false, failed = false;
    GLuint program = 0, streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLint mvp = -1, normalMatrix = -1, base = -1, lightDir = -1, lightColor = -1, ambient = -1,
          alphaTest = -1, lit = -1;
};
// Shared by every loop object, so releasing it affects all of them.
ForwardGL g_fwd;

// Drops the GL objects when the engine shuts down (while the context still exists).
class GLReleaser : public IVisCallbackHandler_cl {
public:
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {
        VisForwardRenderLoop_cl::ReleaseGLResources();
    }
};

// Builds the program and streaming buffers on first use. A shader that does not build is
// remembered, so it is not compiled anew each frame; absent GL is not, so a context that comes
// later is still picked up.
bool EnsureGL() {
    if (g_fwd.ready) return true;
    if (g_fwd.failed || !VisRenderer_HasGL()) return false;
    g_fwd.program = VisRenderer_BuildProgram(kVforwardVertex, kFragment, "Forward");
    if (!g_fwd.program) {
        g_fwd = ForwardGL();
        g_fwd.failed = true;
        return false;
    }
    g_fwd.mvp = glGetUniformLocation(g_fwd.program, "uMVP");
    g_fwd.normalMatrix = glGetUniformLocation(g_fwd.program, "uNormalMatrix");
    g_fwd.base = glGetUniformLocation(g_fwd.program, "uBase");
    g_fwd.lightDir = glGetUniformLocation(g_fwd.program, "uLightDir");
    g_fwd.lightColor = glGetUniformLocation(g_fwd.program, "uLightColor");
    g_fwd.ambient = glGetUniformLocation(g_fwd.program, "uAmbient");
    g_fwd.alphaTest = glGetUniformLocation(g_fwd.program, "uAlphaTest");
    g_fwd.lit = glGetUniformLocation(g_fwd.program, "uLit");
    glGenVertexArrays(1, &g_fwd.streamVao);
    glGenBuffers(1, &g_fwd.streamVbo);
    glGenBuffers(1, &g_fwd.streamIbo);
    // The vertex array remembers its index buffer, so later index uploads only need streamVao
    // bound. It does not remember the GL_ARRAY_BUFFER binding, which is why the drawing code binds
    // streamVbo again before uploading.
    glBindVertexArray(g_fwd.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, g_fwd.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_fwd.streamIbo);
    // A vertex is 8 floats, 32 bytes: position at 0, normal at 12, texture coordinates at 24.
    // Attribute 3 stays off, so streamed vertices take the constant colour.
    for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(GLuint(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    g_fwd.ready = true;
    // Never destroyed: the callback lists may go first at exit.
    static GLReleaser* releaser = new GLReleaser();
    Vision::Callbacks.OnEngineDeInit.RegisterCallback(releaser);
    return true;
}

} // namespace

VisForwardRenderLoop_cl::VisForwardRenderLoop_cl(VisGame_cl* game) : m_pGame(game ? game : &Vision::Game) {}

VisForwardRenderLoop_cl::~VisForwardRenderLoop_cl() = default;

// The hook keeps a plain pointer to this loop, and the destructor does not remove it: call
// Uninstall before the loop goes away while the context may still render.
void VisForwardRenderLoop_cl::Install(VisRenderContext_cl* ctx) {
    if (ctx) ctx->SetRenderHook([this](VisRenderContext_cl& c) { OnDoRenderLoop(c); });
}

void VisForwardRenderLoop_cl::Uninstall(VisRenderContext_cl* ctx) {
    if (ctx) ctx->SetRenderHook(nullptr);
}

// The state is reset even when there is nothing to delete. That also clears a remembered shader
// failure, so the next frame starts over with EnsureGL.
void VisForwardRenderLoop_cl::ReleaseGLResources() {
    Vision::Models.ReleaseGLResources();
    Vision::TextureManager.ReleaseGLResources();
    if (g_fwd.ready && VisRenderer_HasGL()) {
        glDeleteProgram(g_fwd.program);
        glDeleteVertexArrays(1, &g_fwd.streamVao);
        glDeleteBuffers(1, &g_fwd.streamVbo);
        glDeleteBuffers(1, &g_fwd.streamIbo);
    }
    g_fwd = ForwardGL();
}

void VisForwardRenderLoop_cl::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    m_iDrawn = m_iTriangles = 0;
    m_drawn.clear();
    const VisFrustum_cl frustum = ctx.GetViewFrustum();
    // When this is false the frame goes on without GL calls, and the counters, visibility flags
    // and recorder entries are still filled.
    const bool gl = EnsureGL();
    const VisMatrix4x4_cl viewProj = ctx.GetProjectionMatrix() * ctx.GetViewMatrix();
    if (gl) {
        glUseProgram(g_fwd.program);
        VisRenderer_ResetSamplerGroups();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glUniform1i(g_fwd.base, 0);
        // The scene's directional light when it has one, else the loop's own.
        VisVector_cl dir = m_vLightDir;
        float lc[3] = {m_lightColor.r / 255.0f, m_lightColor.g / 255.0f, m_lightColor.b / 255.0f};
        // The multiplier can take a channel above 1: 255 with a multiplier of 2 gives 2.0.
        if (const VisLightSource_cl* sun = VisLightSource_cl::GetFirstActiveDirectionalLight()) {
            dir = sun->GetDirection().GetNormalized();
            const VColorRef c = sun->GetColor();
            const float m = sun->GetMultiplier();
            lc[0] = c.r / 255.0f * m, lc[1] = c.g / 255.0f * m, lc[2] = c.b / 255.0f * m;
        }
        glUniform3f(g_fwd.lightDir, dir.x, dir.y, dir.z);
        glUniform3f(g_fwd.lightColor, lc[0], lc[1], lc[2]);
        glUniform3f(g_fwd.ambient, m_ambient.r / 255.0f, m_ambient.g / 255.0f, m_ambient.b / 255.0f);
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(g_fwd.lit, 1.0f);
        // Vertices without a colour are white.
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int i = 0; i < m_pGame->GetEntityCount(); ++i) {
        VisBaseEntity_cl* e = m_pGame->GetEntity(i);
        VisModel_cl* model = e->GetMesh();
        if (e->IsRemoved() || !model || model->GetNumOfTriangles() == 0) continue;
        // One shared bit is enough; a filter mask of 0 draws no entity.
        if (!(e->GetVisibleBitmask() & m_iFilterMask)) continue;
        const VisVector_cl& s = e->GetScaling();
        VisMatrix3x3_cl rs = e->GetRotationMatrix();
        // Scaling the columns stretches the model along its own axes before it is turned.
        // DrawEntity builds the same matrix, and the two must agree or entities are culled by a
        // box that does not fit what is drawn.
        for (int c = 0; c < 3; ++c) rs.SetColumn(c, rs.GetColumn(c) * s[c]);
        VisBoundingBox_cl local = model->GetBoundingBox();
        // Animated figures reach out of their rest pose: allow a margin.
        if (e->GetAnimConfig()) local.Expand(local.GetSize().GetLength() * 0.25f);
        // An entity excluded from the test counts as visible wherever it is.
        if (!e->IsExcludedFromVisTest() && !frustum.Overlaps(local.Transformed(rs, e->GetPosition()))) {
            e->SetVisibleLastFrame(false);
            continue;
        }
        e->SetVisibleLastFrame(true);
        ++m_iDrawn;
        m_iTriangles += model->GetNumOfTriangles();
        m_drawn.push_back(e);
        Vision::Renderer.CountDraw(model->GetNumOfTriangles());
        Vision::Recorder.RecordDraw("Forward", 0, "triangles", model->GetNumOfTriangles());
        if (gl) DrawEntity(*e, viewProj);
    }
    // Masks go last because they turn the depth test off and lie over the finished scene.
    DrawMeshBufferObjects(frustum, viewProj, gl);
    DrawScreenMasks(ctx, gl);
    if (gl) {
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
    }
}

void VisForwardRenderLoop_cl::DrawMeshBufferObjects(const VisFrustum_cl& frustum,
                                                    const VisMatrix4x4_cl& viewProj, bool gl) {
    m_iMeshObjects = m_iMeshPrimitives = 0;
    // By render order, then sort key; creation order among equals.
    std::vector<VisMeshBufferObject_cl*> list;
    for (int i = 0; i < VisMeshBufferObject_cl::GetObjectCount(); ++i)
        list.push_back(VisMeshBufferObject_cl::GetObject(i));
    std::stable_sort(list.begin(), list.end(),
                     [](const VisMeshBufferObject_cl* a, const VisMeshBufferObject_cl* b) {
                         // Pairs of order and sort key (1, 5), (0, 9), (1, 2) are drawn as (0, 9),
                         // (1, 2), (1, 5).
                         return a->GetOrder() != b->GetOrder() ? a->GetOrder() < b->GetOrder()
                                                               : a->GetSubOrder() < b->GetSubOrder();
                     });
    if (gl) {
        // These hold for the whole pass. The next frame switches lighting on again, and DrawEntity
        // sets its own normal matrix.
        glUniform1f(g_fwd.lit, 0.0f);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix3fv(g_fwd.normalMatrix, 1, GL_FALSE, identity);
    }
    for (VisMeshBufferObject_cl* o : list) {
        VisMeshBuffer_cl* mb = o->GetMeshBuffer();
        if (!mb || !(o->GetVisibleBitmask() & m_iFilterMask)) continue;
        const int prims = mb->GetCalcPrimitiveCount();
        if (prims <= 0) continue;
        if (o->GetUseVisibilityTest()) {
            // An object whose box is not valid cannot be tested, so it is drawn rather than
            // dropped.
            const VisBoundingBox_cl box = o->GetLocalBoundingBox();
            if (box.IsValid() && !frustum.Overlaps(box.Transformed(o->GetRotationMatrix(), o->GetPosition())))
                continue;
        }
        // Counted before the GL checks, so the numbers are the same with and without a context.
        ++m_iMeshObjects;
        m_iMeshPrimitives += prims;
        Vision::Renderer.CountDraw(prims);
        Vision::Recorder.RecordDraw("Forward", 0, "triangles", prims);
        if (!gl) continue;
        const GLuint vao = mb->GetGLVertexArray();
        if (!vao) continue;
        const VisMatrix4x4_cl mvp = viewProj * VisMatrix4x4_cl(o->GetRotationMatrix(), o->GetPosition());
        // The matrices are stored row by row and GL expects columns, so GL_TRUE has them
        // transposed on upload.
        glUniformMatrix4fv(g_fwd.mvp, 1, GL_TRUE, mvp.m);
        VTextureObject* tex = mb->GetBaseTexture();
        if (!tex) tex = Vision::TextureManager.GetPlainWhiteTexture();
        glBindTexture(GL_TEXTURE_2D, tex->GetGLHandle());
        const VSimpleRenderState_t& st = mb->GetDefaultRenderState();
        // Type 4 cuts out texels below half alpha and draws the rest without blending; 0 is plain
        // opaque. The others blend, with 5 adding to the picture instead of covering it.
        glUniform1f(g_fwd.alphaTest, st.m_iTransparency == 4 ? 0.5f : -1.0f);
        const bool blend = st.m_iTransparency != 0 && st.m_iTransparency != 4;
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, st.m_iTransparency == 5 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        // This flag stops depth writes while the depth test stays on, so the object is hidden by
        // nearer things but does not hide what is drawn after it.
        if (st.m_iFlags & 0x10000) glDepthMask(GL_FALSE);
        glBindVertexArray(vao);
        const int type = mb->GetPrimitiveType();
        const GLenum mode = type == MB_PRIMTYPE_TRISTRIP || type == MB_PRIMTYPE_INDEXED_TRISTRIP
                                ? GL_TRIANGLE_STRIP
                                : GL_TRIANGLES;
        // GL wants vertices or indices, not primitives: two triangles take 6 in a list but 4 in a
        // strip.
        const GLsizei count = GLsizei(mb->GetElementCountForPrimitives(prims));
        if (type == MB_PRIMTYPE_INDEXED_TRILIST || type == MB_PRIMTYPE_INDEXED_TRISTRIP)
            glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
        else
            glDrawArrays(mode, 0, count);
        // Restored for every object, as a mask left off would also keep a later glClear from
        // clearing the depth buffer.
        glDepthMask(GL_TRUE);
        if (blend) glDisable(GL_BLEND);
        // Drawing with a colour array enabled leaves the constant value of attribute 3 undefined,
        // so white is set again for the next object.
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Picks the vertex source, either freshly skinned vertices or the model's own vertex array, then
// draws surface by surface from whichever is bound. Expects the program and frame uniforms set by
// OnDoRenderLoop.
void VisForwardRenderLoop_cl::DrawEntity(VisBaseEntity_cl& e, const VisMatrix4x4_cl& viewProj) {
    VisModel_cl* model = e.GetMesh();
    const VisVector_cl& s = e.GetScaling();
    VisMatrix3x3_cl rs = e.GetRotationMatrix();
    for (int c = 0; c < 3; ++c) rs.SetColumn(c, rs.GetColumn(c) * s[c]);
    const VisMatrix4x4_cl mvp = viewProj * VisMatrix4x4_cl(rs, e.GetPosition());
    glUniformMatrix4fv(g_fwd.mvp, 1, GL_TRUE, mvp.m);
    // Normals turn with the rotation (scaling is near uniform for our entities).
    glUniformMatrix3fv(g_fwd.normalMatrix, 1, GL_TRUE, e.GetRotationMatrix().m);

    VisAnimConfig_cl* cfg = e.GetAnimConfig();
    // The config must belong to this very model: the skinned positions are paired by index with
    // the model's texture coordinates and triangle indices.
    if (cfg && cfg->GetModel() == model && cfg->HasAnimatedVertices()) {
        // CPU-skinned vertices through the streaming buffers.
        const std::vector<VisVector_cl>& p = cfg->GetSkinnedPositions();
        const std::vector<VisVector_cl>& n = cfg->GetSkinnedNormals();
        const std::vector<float>& uv = model->GetTexCoords();
        // The loop below also reads one normal and two texture coordinates per position, so those
        // lists must be at least as long.
        m_scratch.resize(p.size() * 8);
        for (size_t i = 0; i < p.size(); ++i) {
            float* v = &m_scratch[i * 8];
            v[0] = p[i].x, v[1] = p[i].y, v[2] = p[i].z, v[3] = n[i].x, v[4] = n[i].y, v[5] = n[i].z;
            v[6] = uv[i * 2], v[7] = uv[i * 2 + 1];
        }
        glBindVertexArray(g_fwd.streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, g_fwd.streamVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_scratch.size() * sizeof(float)), m_scratch.data(),
                     GL_STREAM_DRAW);
        // Uploaded for each skinned entity, as the stream buffer may hold another model's indices
        // or the mask quad.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(model->GetIndices().size() * 4),
                     model->GetIndices().data(), GL_STREAM_DRAW);
    } else {
        const GLuint vao = model->GetGLVertexArray();
        if (!vao) return;
        glBindVertexArray(vao);
    }
    for (int si = 0; si < model->GetSurfaceCount(); ++si) {
        VisSurface_cl* surf = model->GetSurface(si);
        if (surf->GetTriangleCount() == 0) continue;
        VTextureObject* tex = surf->GetBaseTextureObject();
        glBindTexture(GL_TEXTURE_2D, tex ? tex->GetGLHandle() : 0);
        const int t = surf->GetTransparencyType();
        // Types 2 and 4 discard by the surface's own threshold and are not blended; the remaining
        // types other than 0 are blended.
        glUniform1f(g_fwd.alphaTest, t == 2 || t == 4 ? surf->GetAlphaTestThreshold() : -1.0f);
        const bool blend = t != 0 && t != 2 && t != 4;
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        // The offset is in bytes, at three 4-byte indices per triangle: first triangle 10 starts
        // at byte 120.
        glDrawElements(GL_TRIANGLES, surf->GetTriangleCount() * 3, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(surf->GetFirstTriangle()) * 12));
        if (blend) glDisable(GL_BLEND);
    }
}

// Lists, counts and records the masks first, then draws them with GL as textured quads in pixel
// coordinates. Relies on the program OnDoRenderLoop made current.
void VisForwardRenderLoop_cl::DrawScreenMasks(const VisRenderContext_cl& ctx, bool gl) {
    m_iMasks = 0;
    if (!m_bMasks) return;
    std::vector<VisScreenMask_cl*> list;
    for (int i = 0; i < VisScreenMask_cl::GetMaskCount(); ++i) {
        VisScreenMask_cl* m = VisScreenMask_cl::GetMask(i);
        if (m->GetVisibleBitmask() & m_iFilterMask) list.push_back(m);
    }
    // Without a depth test only the drawing order decides which mask covers which.
    SortScreenMasksBackToFront(list);
    m_iMasks = int(list.size());
    for (VisScreenMask_cl* m : list) {
        Vision::Recorder.RecordScreenMask(m->GetTextureObject()->GetFilename(), m->GetOrder());
        Vision::Renderer.CountDraw(2);
    }
    if (!gl || list.empty()) return;
    const float w = float(ctx.GetWidth()), h = float(ctx.GetHeight());
    if (w <= 0 || h <= 0) return;
    // Pixels (top-left origin) to clip space.
    VisMatrix4x4_cl ortho;
    // In an 800 by 600 view, x 0 to 800 becomes -1 to 1, and y 0 to 600 becomes 1 to -1, which
    // puts the origin at the top left.
    ortho(0, 0) = 2.0f / w, ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / h, ortho(1, 3) = 1.0f;
    glUniformMatrix4fv(g_fwd.mvp, 1, GL_TRUE, ortho.m);
    glUniform1f(g_fwd.lit, 0.0f);
    glUniform1f(g_fwd.alphaTest, -1.0f);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(g_fwd.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, g_fwd.streamVbo);
    // Corners run from the top left by way of the top right; the two triangles share the diagonal
    // from 0 to 2.
    static const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    for (VisScreenMask_cl* m : list) {
        VTextureObject* tex = m->GetTextureObject();
        float x, y, sw, sh, u1, v1, u2, v2;
        m->GetPos(x, y);
        m->GetTargetSize(sw, sh);
        m->GetTextureRange(u1, v1, u2, v2);
        // The range comes in texels: 0 to 64 on a texture 128 wide becomes 0 to 0.5. The lower
        // bound of 1 keeps a texture without a size from dividing by zero.
        const float tw = float(std::max(tex->GetTextureWidth(), 1)),
                    th = float(std::max(tex->GetTextureHeight(), 1));
        u1 /= tw, u2 /= tw, v1 /= th, v2 /= th;
        const float v[4][8] = {{x, y, 0, 0, 0, 1, u1, v1},
                               {x + sw, y, 0, 0, 0, 1, u2, v1},
                               {x + sw, y + sh, 0, 0, 0, 1, u2, v2},
                               {x, y + sh, 0, 0, 0, 1, u1, v2}};
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, tex->GetGLHandle());
        bool wu, wv;
        m->GetWrapping(wu, wv);
        // Wrapping belongs to the texture object, not to the draw. It is set for each mask and put
        // back to repeat afterwards, so a model using the same texture does not inherit the
        // clamping.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wu ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wv ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        const VColorRef c = m->GetColor();
        // The quad has no colour array, so this constant tints all four corners.
        glVertexAttrib4f(3, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        const int t = m->GetTransparency();
        if (t != 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, t == 5 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        if (t != 0) glDisable(GL_BLEND);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Back to white, so the last mask's tint does not reach later draws that have no colours of
    // their own.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
}
