/*
 * Turns scene objects into draw calls for the current render context: mesh objects, particles,
 * entities, sky, shadow volumes, coronas, lens flares and screen masks. Most paths set the world
 * matrix, apply a shader pass and then hand the renderer a triangle list, and they put the matrix
 * back afterwards because it is shared with whatever draws next. Built-in techniques are created
 * on first use and kept, so textures put on them for one draw are taken off again. Mesh streams
 * and the pixel-space overlay work as begin and end pairs that keep their state in the helper
 * between calls.
 */
#include "platform/engine/vrenderloophelper.h"

#include "platform/engine/vanim.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vshadowvolume.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "platform/engine/vworld.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The constructor makes nothing: techniques and the shadow volume come into being on the first
// draw that needs them, so this global does not depend on the shader manager being ready.
VisRenderLoopHelper_cl Vision::RenderLoopHelper;

namespace {

// Unset samplers take the mesh's textures for this draw only (many meshes share one
// technique, each with textures of its own): its channel textures by slot, and its cube
// map the sampler named "CubeMap". The bits of the slots lent, to be given back after.
uint32_t LendMeshTextures(VCompiledShaderPass& pass, const VisMeshBuffer_cl& mb) {
    // One bit per slot, hence the limit of 32 slots: lending slots 0 and 2 gives 1 + 4 = 5.
    uint32_t lent = 0;
    VTextureObject* cube = mb.GetCubeMapTexture();
    // A texture of another type is dropped here, so a cube sampler never receives a flat texture
    // through this route.
    if (cube && cube->GetTextureType() != VTEXTURETYPE_CUBEMAP) cube = nullptr;
    for (int s = 0; s < pass.GetSamplerCount() && s < 32; ++s) {
        // A texture set by someone else stays, and its bit stays clear, so ReturnMeshTextures will
        // not remove it.
        if (pass.GetSamplerTexture(s)) continue;
        VTextureObject* t = mb.GetChannelTexture(s);
        if (!t && cube && std::strcmp(pass.GetSamplerName(s), "CubeMap") == 0) t = cube;
        if (!t) continue;
        pass.SetSamplerTexture(s, t);
        lent |= 1u << s;
    }
    return lent;
}

// Must follow the draw with the same pass and the bits LendMeshTextures gave. A lent texture left
// behind would look like one set on purpose, and the next mesh sharing the pass would be drawn
// with it.
void ReturnMeshTextures(VCompiledShaderPass& pass, uint32_t lent) {
    for (int s = 0; s < 32; ++s)
        if (lent & (1u << s)) pass.SetSamplerTexture(s, nullptr);
}

// With no context being rendered, the main context supplies the size, camera, filter mask and
// targets.
VisRenderContext_cl* Current() {
    VisRenderContext_cl* c = VisRenderContext_cl::GetCurrentContext();
    return c ? c : Vision::Contexts.GetMainRenderContext();
}

// Draws count of an entity's expanded vertices from vertex first: from the model's kept
// GL copy when they are its rest pose, else sent with the draw.
void DrawEntityVertices(VisModel_cl* model, const std::vector<VisRenderVertex_t>& v, int first, int count) {
    // first and count are in vertices, not triangles, so callers multiply their triangle numbers
    // by three.
    const VisRenderVertexBuffer* kept = model ? model->GetDrawVertexBuffer(&v) : nullptr;
    if (kept)
        Vision::Renderer.DrawVertexBuffer(*kept, first, count, VPRIM_TRIANGLES);
    else
        Vision::Renderer.DrawVertices(v.data() + size_t(first), count, VPRIM_TRIANGLES);
}

} // namespace

VisRenderLoopHelper_cl::VisRenderLoopHelper_cl() = default;

// Each Release pairs with the AddRef made when the technique was created; a null pointer means
// that technique was never made.
VisRenderLoopHelper_cl::~VisRenderLoopHelper_cl() {
    // A technique stands alone (it holds its program by shared ownership and no texture
    // once drawn), so it may go after the shader manager at exit.
    if (m_pTextured) m_pTextured->Release();
    for (VCompiledTechnique* t : m_pMeshTextured)
        if (t) t->Release();
    if (m_pColoured) m_pColoured->Release();
    if (m_pCorona) m_pCorona->Release();
    if (m_pShadowVolume) m_pShadowVolume->Release();
    // Owned outright, not reference counted; it is null if RenderShadowVolumes was never called,
    // and deleting null does nothing.
    delete m_pVolume;
}

// A failed creation leaves the pointer null, so the next call tries again and callers have to
// check for null.
VCompiledTechnique* VisRenderLoopHelper_cl::TexturedTechnique() {
    if (!m_pTextured) {
        m_pTextured = Vision::Shaders.CreateTechnique("PositionTexture");
        if (m_pTextured) m_pTextured->AddRef();
    }
    return m_pTextured;
}

// Coronas and lens flares share one technique, made on the first draw that needs it.
VCompiledTechnique* VisRenderLoopHelper_cl::CoronaTechnique() {
    if (!m_pCorona) {
        m_pCorona = Vision::Shaders.CreateTechnique("Corona");
        if (m_pCorona) m_pCorona->AddRef();
    }
    return m_pCorona;
}

VCompiledTechnique* VisRenderLoopHelper_cl::MeshTechnique(bool blended) {
    // A reference to the cache slot, so the assignment below fills it: slot 0 holds the opaque
    // technique and slot 1 the blended one.
    VCompiledTechnique*& t = m_pMeshTextured[blended ? 1 : 0];
    if (!t) {
        t = Vision::Shaders.CreateTechnique(blended ? "MeshTextureBlended" : "MeshTexture");
        if (t) t->AddRef();
    }
    return t;
}

void VisRenderLoopHelper_cl::ClearScreen(int flags, VColorRef c, float depth, int stencil, int last) {
    (void)last;
    // Bit 1 is colour, 2 depth and 4 stencil; no flags at all means all three, 1 + 2 + 4 = 7.
    if (flags == 0) flags = 7;
    // The colour is packed with red in the top byte and alpha in the lowest: (255, 128, 0, 255) is
    // recorded as 0xFF8000FF.
    Vision::Recorder.RecordClear(flags, uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a,
                                 depth, stencil);
    // The targets' clear values are updated ahead of the GL check, so they are also kept when
    // there is no GL.
    VisRenderContext_cl* ctx = Current();
    const float colour[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}, d[4] = {depth, 0, 0, 1};
    // A depth map bound as a colour target (shadow maps) is cleared with the depth.
    for (int i = 0; i < 4; ++i)
        if (VisRenderableTexture_cl* t = ctx->GetRenderTarget(i)) {
            if (t->IsDepthTarget() && (flags & 2))
                t->SetClearValue(d);
            else if (!t->IsDepthTarget() && (flags & 1))
                t->SetClearValue(colour);
        }
    if (flags & 2)
        if (VisRenderableTexture_cl* t = ctx->GetDepthStencilTarget()) t->SetClearValue(d);
    if (!VisRenderer_HasGL()) return;
    GLbitfield bits = 0;
    if (flags & 1) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & 2) bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & 4) bits |= GL_STENCIL_BUFFER_BIT;
    // glClear obeys the write masks. If an earlier pass had switched off colour, depth or stencil
    // writes, that buffer would keep its old contents, so all of them are opened first; they are
    // still open on return.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepth(depth);
    glClearStencil(stencil);
    glClear(bits);
}

// ---- mesh-buffer objects ----

void VisRenderLoopHelper_cl::DrawMesh(VisMeshBuffer_cl& mb, int first, int count, VCompiledShaderPass& pass) {
    // first and count are in primitives and are cut to what the mesh has: with 10 primitives,
    // first 8 and count 5 draw two. A negative first moves to 0 without shortening count.
    const int type = mb.GetPrimitiveType();
    const bool indexed = type == MB_PRIMTYPE_INDEXED_TRILIST || type == MB_PRIMTYPE_INDEXED_TRISTRIP;
    const bool strip = type == MB_PRIMTYPE_TRISTRIP || type == MB_PRIMTYPE_INDEXED_TRISTRIP;
    const int total = mb.GetCalcPrimitiveCount();
    first = std::max(first, 0);
    count = std::min(count, total - first);
    if (count <= 0) return;
    // Expanded to a plain triangle list (strips alternate their winding).
    const int elements = indexed ? mb.GetIndexCount() : mb.GetVertexCount();
    // Turns a running element number into a vertex number: through the index buffer when there is
    // one, otherwise unchanged.
    auto element = [&](int k) { return indexed ? int(mb.GetIndexData()[k]) : k; };
    // Without GL the draw is only recorded and counted: its triangles are counted as
    // below, but their vertices are not read (in a window-less game that reading was a
    // tenth of each frame).
    const bool gl = VisRenderer_HasGL();
    // A triangle list whose indices all lie within its vertices draws from its kept
    // buffer: the same triangles in the same order, each vertex sent and shaded once.
    if (type == MB_PRIMTYPE_INDEXED_TRILIST && gl)
        if (const VisRenderVertexBuffer* kept = mb.GetDrawBuffer()) {
            // The kept buffer is addressed by element, three to a triangle. The return below holds
            // even when the pass could not be applied, so the expansion further down never draws
            // the mesh instead.
            if (Vision::Renderer.ApplyPass(&pass))
                Vision::Renderer.DrawVertexBuffer(*kept, first * 3, count * 3, VPRIM_TRIANGLES);
            return;
        }
    int triangles = 0;
    m_scratch.clear();
    for (int p = first; p < first + count; ++p) {
        int k[3];
        if (strip) {
            // Triangle p of a strip uses elements p, p + 1 and p + 2. Odd ones swap the first two
            // so that all face the same way: p = 3 gives 4, 3, 5.
            k[0] = p, k[1] = p + 1, k[2] = p + 2;
            if (p & 1) std::swap(k[0], k[1]);
        } else {
            k[0] = p * 3, k[1] = p * 3 + 1, k[2] = p * 3 + 2;
        }
        bool ok = true;
        // Two checks for each corner: the element number against the index or vertex count before
        // it is looked up, then the vertex number found against the vertex count. Neither an index
        // nor a vertex is read past its end.
        for (int& e : k) {
            if (e >= elements)
                ok = false;
            else
                e = element(e);
            if (ok && e >= mb.GetVertexCount()) ok = false;
        }
        // The first triangle that reaches outside the mesh ends the expansion; those before it are
        // still drawn.
        if (!ok) break;
        ++triangles;
        if (gl)
            for (int e : k) m_scratch.push_back(mb.ReadRenderVertex(e));
    }
    // When the pass cannot be applied, nothing is drawn and no vertices are recorded.
    if (!Vision::Renderer.ApplyPass(&pass)) return;
    if (gl)
        Vision::Renderer.DrawVertices(m_scratch.data(), int(m_scratch.size()), VPRIM_TRIANGLES);
    else
        Vision::Renderer.RecordVertices(triangles * 3, VPRIM_TRIANGLES);
}

// The object's own technique comes before the mesh's default one. With neither, the mesh is drawn
// once with its base texture by the helper's built-in technique, blended according to the mesh's
// transparency type.
void VisRenderLoopHelper_cl::DrawMeshObject(VisMeshBufferObject_cl& o) {
    VisMeshBuffer_cl* mb = o.GetMeshBuffer();
    if (!mb) return;
    // Only rotation and position go into the matrix. It is set back to identity at the end, so a
    // later draw that sets no matrix is not moved by this object.
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl(o.GetRotationMatrix(), o.GetPosition()));
    void* own = o.GetTechnique();
    auto* technique = static_cast<VCompiledTechnique*>(own ? own : mb->GetDefaultTechnique());
    if (technique) {
        for (int i = 0; i < technique->GetShaderCount(); ++i) {
            VCompiledShaderPass* pass = technique->GetShader(i);
            // Textures are lent and returned per pass, because each pass has samplers of its own
            // and different ones may be empty.
            const uint32_t lent = LendMeshTextures(*pass, *mb);
            // Only this draw takes the edges alone: the interface's and every other draw fill.
            const bool lines = pass->IsWireframe() && VisRenderer_HasGL();
            if (lines) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            DrawMesh(*mb, 0, mb->GetCalcPrimitiveCount(), *pass);
            if (lines) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            ReturnMeshTextures(*pass, lent);
        }
    } else {
        const int transparency = mb->GetDefaultRenderState().m_iTransparency;
        // Types 0 and 4 use the opaque technique. The others use the blended one, where 5 adds and
        // the rest blend by alpha.
        const bool opaque = transparency == 0 || transparency == 4;
        if (VCompiledTechnique* t = MeshTechnique(!opaque)) {
            VCompiledShaderPass* pass = t->GetShader(0);
            // All blended meshes share this pass, so the mode is set for every draw; otherwise a
            // mesh would inherit the mode of the one before it.
            if (transparency == 5)
                pass->SetBlendMode("additive");
            else if (!opaque)
                pass->SetBlendMode("alpha");
            pass->SetSamplerTexture(0, mb->GetBaseTexture());
            // Its one colour goes to the first target's colour only: in a context of
            // several targets (the G-buffer) the others (diffuse, normals, depth) and the
            // first one's alpha, which the lighting reads, keep what they hold.
            VisRenderContext_cl* ctx = Current();
            // A second render target marks a context of several targets. The masks are narrowed
            // only then, and opened again right after the draw so that later passes can write
            // everywhere.
            const bool several = VisRenderer_HasGL() && ctx && ctx->GetRenderTarget(1);
            if (several) {
                glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                for (GLuint i = 1; i < 4; ++i) glColorMaski(i, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            }
            DrawMesh(*mb, 0, mb->GetCalcPrimitiveCount(), *pass);
            if (several)
                for (GLuint i = 0; i < 4; ++i) glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Takes the texture off the shared pass, which would otherwise go on pointing to it
            // after the mesh is gone.
            pass->SetSamplerTexture(0, nullptr);
        }
    }
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
}

// Picks the objects that share a visibility bit with the context's filter mask and belong to the
// stage, or to any stage with VIS_ALL_STAGES, then sorts and draws them. The list holds plain
// pointers and lasts for this call only.
void VisRenderLoopHelper_cl::RenderMeshBufferObjects(const VisMeshBufferObjectCollection_cl& c,
                                                     unsigned int stage) {
    const unsigned int filter = Current()->GetRenderFilterMask();
    std::vector<VisMeshBufferObject_cl*> list;
    for (int i = 0; i < c.GetNumEntries(); ++i) {
        VisMeshBufferObject_cl* o = c.GetEntry(i);
        if (!o || !(o->GetVisibleBitmask() & filter)) continue;
        if (stage != VIS_ALL_STAGES && o->GetOrder() != stage) continue;
        list.push_back(o);
    }
    // Higher sub-orders are drawn first, and the stable sort keeps equal ones in collection order:
    // 1, 5, 3, 5 becomes 5, 5, 3, 1 with the two fives as they were.
    std::stable_sort(list.begin(), list.end(),
                     [](const VisMeshBufferObject_cl* a, const VisMeshBufferObject_cl* b) {
                         return a->GetSubOrder() > b->GetSubOrder();
                     });
    for (VisMeshBufferObject_cl* o : list) DrawMeshObject(*o);
}

// Draws each entry that has a mesh with the one given pass, in collection order. Unlike
// RenderMeshBufferObjects it applies no visibility mask, stage or sorting, and the objects' own
// techniques are ignored, so the caller has to choose the entries.
void VisRenderLoopHelper_cl::RenderMeshBufferObjectsWithShader(const VisMeshBufferObjectCollection_cl& c,
                                                               VCompiledShaderPass* pass) {
    if (!pass) return;
    for (int i = 0; i < c.GetNumEntries(); ++i) {
        VisMeshBufferObject_cl* o = c.GetEntry(i);
        VisMeshBuffer_cl* mb = o ? o->GetMeshBuffer() : nullptr;
        if (!mb) continue;
        Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl(o->GetRotationMatrix(), o->GetPosition()));
        const uint32_t lent = LendMeshTextures(*pass, *mb);
        DrawMesh(*mb, 0, mb->GetCalcPrimitiveCount(), *pass);
        ReturnMeshTextures(*pass, lent);
    }
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
}

// The visibility mask comes from the caller and not from the context. Groups are drawn in
// collection order, without sorting.
void VisRenderLoopHelper_cl::RenderParticleSystems(const VisParticleGroupCollection_cl& c, unsigned int stage,
                                                   unsigned int filterMask) {
    VisRenderContext_cl* ctx = Current();
    for (int i = 0; i < c.GetNumEntries(); ++i) {
        VisParticleGroup_cl* g = c.GetEntry(i);
        if (!g || !(g->GetVisibleBitmask() & filterMask)) continue;
        if (stage != VIS_ALL_STAGES && g->GetRenderOrder() != stage) continue;
        // Recorded ahead of the group's own rendering, with the primitive count it has at that
        // moment.
        Vision::Recorder.RecordDraw("ParticleGroup", int(g->GetRenderOrder()), "particles",
                                    g->GetPrimitiveCount());
        g->Render(*ctx);
    }
}

// ---- entities ----

const std::vector<VisRenderVertex_t>*
VisRenderLoopHelper_cl::ExpandEntity(VisBaseEntity_cl* e, std::vector<VisRenderVertex_t>& v) {
    // Returns null when there is nothing to draw, and then leaves the world matrix alone.
    // Otherwise it has set the matrix for the entity, and the caller must reset it after drawing.
    // The result points either to the model's own vertices or to v, so it must not be used once v
    // is filled for another entity.
    VisModel_cl* model = e ? e->GetMesh() : nullptr;
    if (!model || model->GetIndices().empty()) return nullptr;
    VisAnimConfig_cl* cfg = e->GetAnimConfig();
    // The animation must belong to the model now on the entity: the positions of another model
    // would not fit this one's indices.
    const bool skinned = cfg && cfg->GetModel() == model && cfg->HasAnimatedVertices();
    VisMatrix3x3_cl rs = e->GetRotationMatrix();
    // Scaling the columns of the rotation scales along the entity's own axes, before it is turned:
    // a scaling of (2, 1, 1) doubles the length of the first column only.
    for (int c = 0; c < 3; ++c) rs.SetColumn(c, rs.GetColumn(c) * e->GetScaling()[c]);
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl(rs, e->GetPosition()));
    // A model in its rest pose draws from its own expansion, made once.
    if (!skinned) return &model->GetDrawVertices();
    const std::vector<VisVector_cl>& pos = cfg->GetSkinnedPositions();
    const std::vector<VisVector_cl>& nrm = cfg->GetSkinnedNormals();
    const std::vector<float>& uv = model->GetTexCoords();
    const std::vector<uint32_t>& idx = model->GetIndices();
    v.clear();
    v.reserve(idx.size());
    for (uint32_t k : idx) {
        // An index past the skinned positions ends the list, possibly in mid-triangle. Callers
        // divide the size by three and so drop the rest: 8 vertices draw as 2 triangles.
        if (k >= pos.size()) break;
        VisRenderVertex_t r;
        r.pos[0] = pos[k].x, r.pos[1] = pos[k].y, r.pos[2] = pos[k].z;
        // Normals and texture coordinates may be shorter than the positions; a vertex without them
        // keeps the defaults of VisRenderVertex_t. Coordinates come in pairs, so vertex 5 reads
        // entries 10 and 11 and needs at least 12.
        if (k < nrm.size()) r.normal[0] = nrm[k].x, r.normal[1] = nrm[k].y, r.normal[2] = nrm[k].z;
        if (size_t(k) * 2 + 1 < uv.size()) r.uv0[0] = uv[k * 2], r.uv0[1] = uv[k * 2 + 1];
        v.push_back(r);
    }
    return &v;
}

// The entity is expanded once and every pass draws the same vertices, in the order given. Null
// entries are skipped, and a null list draws nothing.
void VisRenderLoopHelper_cl::RenderEntityWithShaders(VisBaseEntity_cl* e, int passCount,
                                                     VCompiledShaderPass* const* passes) {
    // The skinned vertices are kept between entities: a frame draws thousands of them.
    const std::vector<VisRenderVertex_t>* v = passes ? ExpandEntity(e, m_entityVertices) : nullptr;
    if (!v) return;
    VisModel_cl* model = e->GetMesh();
    const int triangles = int(v->size() / 3);
    for (int i = 0; i < passCount; ++i) {
        VCompiledShaderPass* pass = passes[i];
        if (!pass) continue;
        // A pass that samples a base texture nobody gave it draws each surface with the
        // surface's own: a model keeps its colours under a technique of the caller's.
        const int base = pass->GetSamplerIndexByName("BaseTexture");
        // Lending needs an empty base sampler and a model with surfaces. In every other case the
        // pass draws the whole entity in one go with the textures it already has.
        const bool lend =
            base >= 0 && !pass->GetSamplerTexture(base) && model && model->GetSurfaceCount() > 0;
        if (!lend) {
            if (Vision::Renderer.ApplyPass(pass)) DrawEntityVertices(model, *v, 0, triangles * 3);
            continue;
        }
        for (int s = 0; s < model->GetSurfaceCount(); ++s) {
            VisSurface_cl* surface = model->GetSurface(s);
            int first = surface->GetFirstTriangle(), count = surface->GetTriangleCount();
            // A surface without a triangle count stands for the whole model. A range that runs
            // past the end is cut: first 90 and count 20 in a model of 100 triangles draw 10.
            if (count <= 0) first = 0, count = triangles;
            count = std::min(count, triangles - first);
            if (first < 0 || count <= 0) continue;
            pass->SetSamplerTexture(base, surface->GetBaseTextureObject());
            if (Vision::Renderer.ApplyPass(pass)) DrawEntityVertices(model, *v, first * 3, count * 3);
            // A model with no ranges drew everything with its first surface.
            if (surface->GetTriangleCount() <= 0) break;
        }
        // Emptied again so that the next entity drawn with this pass is lent its own textures
        // instead of finding the slot taken.
        pass->SetSamplerTexture(base, nullptr);
    }
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
}

// Draws each surface's triangles with that surface's technique; surfaces without one are skipped.
// A negative passType takes all passes, any other value only the passes of that type.
void VisRenderLoopHelper_cl::RenderEntityWithSurfaceShaderList(VisBaseEntity_cl* e, int passType) {
    const std::vector<VisRenderVertex_t>* expanded = ExpandEntity(e, m_entityVertices);
    if (!expanded) return;
    const std::vector<VisRenderVertex_t>& v = *expanded;
    VisModel_cl* model = e->GetMesh();
    const int triangles = int(v.size() / 3);
    for (int s = 0; s < model->GetSurfaceCount(); ++s) {
        VisSurface_cl* surface = model->GetSurface(s);
        VCompiledTechnique* t = surface->GetTechnique();
        if (!t) continue;
        // A model whose surfaces name no ranges draws all of its triangles with each.
        int first = surface->GetFirstTriangle(), count = surface->GetTriangleCount();
        if (count <= 0) first = 0, count = triangles;
        count = std::min(count, triangles - first);
        if (first < 0 || count <= 0) continue;
        for (int i = 0; i < t->GetShaderCount(); ++i) {
            VCompiledShaderPass* pass = t->GetShader(i);
            if (passType >= 0 && pass->GetPassType() != passType) continue;
            const int base = pass->GetSamplerIndexByName("BaseTexture");
            // Set before each draw, replacing whatever the pass held, because surfaces that share
            // a technique can differ in their textures.
            if (base >= 0) pass->SetSamplerTexture(base, surface->GetBaseTextureObject());
            // A surface that names no normal map gets the neutral one, so the sampler does not
            // keep the map of the surface drawn before it. The specular map below follows the same
            // rule with plain white.
            const int normal = pass->GetSamplerIndexByName("NormalMap");
            if (normal >= 0)
                pass->SetSamplerTexture(
                    normal, *surface->GetNormalMapName()
                                ? Vision::TextureManager.Load2DTexture(surface->GetNormalMapName())
                                : Vision::TextureManager.GetNeutralNormalMapTexture());
            const int specular = pass->GetSamplerIndexByName("SpecularMap");
            if (specular >= 0)
                pass->SetSamplerTexture(
                    specular, *surface->GetSpecularMapName()
                                  ? Vision::TextureManager.Load2DTexture(surface->GetSpecularMapName())
                                  : Vision::TextureManager.GetPlainWhiteTexture());
            if (Vision::Renderer.ApplyPass(pass)) DrawEntityVertices(model, v, first * 3, count * 3);
        }
    }
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
}

void VisRenderLoopHelper_cl::RenderSky() {
    VisSky_cl* sky = Vision::World.GetActiveSky();
    if (!sky) {
        // A frame without a sky still leaves an entry in the record, marked as having drawn
        // nothing.
        Vision::Recorder.RecordDraw("Sky", 0, "none", 0);
        return;
    }
    if (!m_pColoured) {
        m_pColoured = Vision::Shaders.CreateTechnique("Sky");
        if (!m_pColoured) return;
        m_pColoured->AddRef();
    }
    const VisRenderContext_cl* ctx = Current();
    // The sphere is centred on the camera, so moving never brings its surface closer. Without a
    // camera it sits at the origin.
    const VisVector_cl eye = ctx->GetCamera() ? ctx->GetCamera()->GetPosition() : VisVector_cl(0, 0, 0);
    float nearClip, farClip;
    ctx->GetClipPlanes(nearClip, farClip);
    // A little inside the far clip plane, which would otherwise cut the sphere away: a far clip of
    // 1000 gives a radius of 900.
    const float r = 0.9f * farClip;
    // A whole sphere, rings evenly spaced in elevation from the nadir to the zenith, so no
    // view shows the clear colour where the ground ends; z is up.
    constexpr int kRings = VisSky_cl::kRings, kSegments = VisSky_cl::kSegments;
    auto vertex = [&](int ring, int segment) {
        // Runs from -1 at ring 0 to 1 at the last ring and is used directly as the height on a
        // unit sphere; across is the radius of the circle there, so a height of 0.6 gives 0.8. The
        // clamp keeps rounding from putting a negative number under the square root.
        const float elevation = -1.0f + 2.0f * float(ring) / float(kRings);
        const float up = std::clamp(elevation, -1.0f, 1.0f), across = std::sqrt(1.0f - up * up);
        const float a = 6.2831855f * float(segment) / float(kSegments);
        VisRenderVertex_t v;
        v.pos[0] = eye.x + r * across * std::cos(a), v.pos[1] = eye.y + r * across * std::sin(a);
        v.pos[2] = eye.z + r * up;
        v.color = sky->GetColorAt(up).ToARGB();
        return v;
    };
    m_sky.clear();
    for (int ring = 0; ring < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            // The last segment asks for vertex kSegments, a full turn from vertex 0, which closes
            // the sphere.
            const VisRenderVertex_t a = vertex(ring, s), b = vertex(ring, s + 1), c = vertex(ring + 1, s + 1),
                                    d = vertex(ring + 1, s);
            // Two triangles per cell. At the nadir a and b coincide, and at the zenith c and d do,
            // so one of the two has no area there and draws nothing.
            m_sky.insert(m_sky.end(), {a, b, c, a, c, d});
        }
    // The vertices are already in world space, so they are drawn with an identity matrix. The
    // caller's matrix is put back afterwards, not reset.
    const VisMatrix4x4_cl world = Vision::Renderer.GetWorldMatrix();
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
    if (Vision::Renderer.ApplyPass(m_pColoured->GetShader(0)))
        Vision::Renderer.DrawVertices(m_sky.data(), int(m_sky.size()), VPRIM_TRIANGLES);
    Vision::Renderer.SetWorldMatrix(world);
}

// Gives the share of the light's screen block, from 0 to 1, that nothing nearer covers. It reads
// the depth of the framebuffer bound at the time, so the objects that can hide the light must have
// been drawn before. It needs GL; RenderCoronas and RenderLensFlares check for that before they
// call it.
float VisRenderLoopHelper_cl::CheckCorona(const VisLightSource_cl& light) const {
    const VisRenderContext_cl* ctx = Current();
    if (!ctx || !ctx->GetCamera() || !light.GetStatus()) return 0.0f;
    float x, y;
    if (!ctx->Project2D(light.GetPosition(), x, y)) return 0.0f;
    const int w = ctx->GetWidth(), h = ctx->GetHeight();
    if (x < 0.0f || y < 0.0f || x >= float(w) || y >= float(h)) return 0.0f;
    // The corona's own depth as the depth buffer holds it, and the block of the screen
    // around it (rows from the bottom, as GL counts them), cut to the screen.
    VisVector_cl p = light.GetPosition();
    // With w = 1 the point takes part in the translation of the view matrix. A clip w of zero or
    // less means the light is not in front of the eye, and dividing by it would give a meaningless
    // depth.
    p.w = 1.0f;
    const VisVector_cl clip = (ctx->GetProjectionMatrix() * ctx->GetViewMatrix()).Transform4(p);
    if (clip.w <= 0.0f) return 0.0f;
    // Maps the divided depth from -1..1 to the 0..1 of the depth buffer: 0.5 becomes 0.75.
    const float depth = 0.5f * clip.z / clip.w + 0.5f;
    const int half = light.GetCoronaCheckBlockSize() / 2;
    // Screen rows count from the top and GL rows from the bottom: in a height of 1080, row 0
    // becomes 1079.
    const int cx = int(x), cy = h - 1 - int(y);
    // The right edge is the uncut left edge plus the full size, so odd sizes keep all their
    // pixels: size 5 at column 10 covers 8 to 12. Near the border the block shrinks: size 8 at
    // column 2 covers 0 to 5.
    const int x0 = std::max(0, cx - half), x1 = std::min(w, cx - half + light.GetCoronaCheckBlockSize());
    const int y0 = std::max(0, cy - half), y1 = std::min(h, cy - half + light.GetCoronaCheckBlockSize());
    // A block size of zero ends here, which also keeps the division at the end from having an
    // empty block.
    if (x1 <= x0 || y1 <= y0) return 0.0f;
    std::vector<float> block(size_t(x1 - x0) * size_t(y1 - y0));
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_DEPTH_COMPONENT, GL_FLOAT, block.data());
    // A pixel shows the light unless something nearer was drawn there; a little slack
    // keeps the light's own lamp from hiding it.
    const float slack = 1e-4f;
    const auto seen = std::count_if(block.begin(), block.end(), [&](float d) { return d >= depth - slack; });
    // Divided by the pixels actually read, so a light at the screen's edge is not dimmed by the
    // part of its block that lies outside.
    return float(seen) / float(block.size());
}

// Draws a camera-facing quad in world space for each light with a corona and a texture for it,
// with CheckCorona giving the visibility. Without GL or a camera nothing is drawn and the fades do
// not advance, but the step is still recorded.
void VisRenderLoopHelper_cl::RenderCoronas() {
    const VisRenderContext_cl* ctx = Current();
    const bool ready = VisRenderer_HasGL() && ctx && ctx->GetCamera();
    VCompiledTechnique* corona = ready ? CoronaTechnique() : nullptr;
    int drawn = 0;
    if (corona) {
        const float dt = Vision::Timer.GetUnscaledTimeDifference();
        const VisContextCamera_cl& camera = *ctx->GetCamera();
        // Columns 0, 1 and 2 of the camera's rotation are its forward, left and up directions;
        // left and up span the quad.
        const VisVector_cl left = camera.GetRotationMatrix().GetColumn(1),
                           up = camera.GetRotationMatrix().GetColumn(2);
        float fovX, fovY;
        ctx->GetFinalFOV(fovX, fovY);
        // World units per screen pixel at distance 1 along the view.
        const float perPixel =
            2.0f * float(std::tan(VisMath_cl::DegToRad(fovY) * 0.5)) / float(std::max(1, ctx->GetHeight()));
        const VisMatrix4x4_cl world = Vision::Renderer.GetWorldMatrix();
        Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
        VCompiledShaderPass* pass = corona->GetShader(0);
        const int sampler = pass->GetSamplerIndexByName("BaseTexture");
        for (int i = 0; i < VisLightSource_cl::GetLightCount(); ++i) {
            VisLightSource_cl* light = VisLightSource_cl::GetLight(i);
            if (!light || !light->HasCorona() || !light->GetCoronaTexture()) continue;
            // Called for hidden lights too, whose check gives 0, so that their fade also receives
            // the time step. What is drawn follows the value returned here, not the raw
            // visibility.
            const float shown = light->FadeCorona(CheckCorona(*light), dt);
            if (shown <= 0.0f) continue;
            const VisVector_cl c = light->GetPosition();
            const VisVector_cl toLight = c - camera.GetPosition();
            // Measured along the view direction, not straight to the light, because the
            // perspective division works with that depth.
            const float distance = camera.GetRotationMatrix().GetColumn(0).Dot(toLight);
            // Half the texture's width in pixels, times the scale: the same on screen at any
            // distance, or (mode 1) that many world units, growing as the camera nears.
            float half = 0.5f * float(light->GetCoronaTexture()->GetTextureWidth()) * light->GetCoronaScale();
            if (light->GetCoronaScaleMode() != 1) half *= perPixel * std::max(distance, 0.0f);
            // Mode 2 shows the fade by shrinking the quad and keeps the full colour; the other
            // modes keep the size and darken the colour.
            if (light->GetCoronaScaleMode() == 2) half *= shown;
            const VisVector_cl a = left * half, e = up * half;
            VColorRef colour = light->GetColor();
            const float k = light->GetCoronaScaleMode() == 2 ? 1.0f : shown;
            colour.r = uint8_t(float(colour.r) * k), colour.g = uint8_t(float(colour.g) * k);
            colour.b = uint8_t(float(colour.b) * k), colour.a = 255;
            auto vertex = [&](const VisVector_cl& p, float u, float v) {
                VisRenderVertex_t out;
                out.pos[0] = p.x, out.pos[1] = p.y, out.pos[2] = p.z;
                out.uv0[0] = u, out.uv0[1] = v;
                out.color = colour.ToARGB();
                return out;
            };
            const VisRenderVertex_t quad[6] = {vertex(c + a + e, 0, 0), vertex(c - a + e, 1, 0),
                                               vertex(c + a - e, 0, 1), vertex(c + a - e, 0, 1),
                                               vertex(c - a + e, 1, 0), vertex(c - a - e, 1, 1)};
            if (sampler >= 0) pass->SetSamplerTexture(sampler, light->GetCoronaTexture());
            if (Vision::Renderer.ApplyPass(pass)) {
                Vision::Renderer.DrawVertices(quad, 6, VPRIM_TRIANGLES);
                drawn += 2;
            }
        }
        // The technique is kept between frames, so the last light's texture is taken off it; the
        // destructor counts on that.
        if (sampler >= 0) pass->SetSamplerTexture(sampler, nullptr);
        Vision::Renderer.SetWorldMatrix(world);
    }
    Vision::Recorder.RecordDraw("Coronas", 0, drawn ? "triangles" : "none", drawn);
}

// Builds one volume in world space from all the occluders, clears the stencil and draws the volume
// with the shadow technique. Returns the number of triangles drawn, or 0 when there was no volume
// or no usable technique.
int VisRenderLoopHelper_cl::RenderShadowVolumes(const VisLightSource_cl& light,
                                                const std::vector<VisBaseEntity_cl*>& occluders) {
    if (!m_pVolume) m_pVolume = new VisShadowVolume_cl();
    VisShadowVolume_cl& volume = *m_pVolume;
    // The volume object is kept from call to call, so the last light's geometry must go before
    // this one's is added.
    volume.Clear();
    const bool directional = light.GetType() == VIS_LIGHT_DIRECTED;
    volume.SetLight(directional ? light.GetDirection() : light.GetPosition(), directional);
    for (VisBaseEntity_cl* e : occluders) {
        VisModel_cl* model = e ? e->GetMesh() : nullptr;
        if (!model || model->GetIndices().empty()) continue;
        VisAnimConfig_cl* cfg = e->GetAnimConfig();
        const bool skinned = cfg && cfg->GetModel() == model && cfg->HasAnimatedVertices();
        // The volume has to follow the shape that is drawn, so the positions and the scaled matrix
        // are chosen by the same rules as in ExpandEntity.
        const std::vector<VisVector_cl>& local = skinned ? cfg->GetSkinnedPositions() : model->GetPositions();
        VisMatrix3x3_cl rs = e->GetRotationMatrix();
        for (int c = 0; c < 3; ++c) rs.SetColumn(c, rs.GetColumn(c) * e->GetScaling()[c]);
        const VisMatrix4x4_cl world(rs, e->GetPosition());
        m_volumePositions.resize(local.size());
        for (size_t i = 0; i < local.size(); ++i) m_volumePositions[i] = world.TransformPoint(local[i]);
        // A mirroring transform turns the triangles' fronts round.
        const std::vector<uint32_t>& idx = model->GetIndices();
        const uint32_t* indices = idx.data();
        // Scaling by (-1, 1, 1) gives a negative determinant. Swapping two corners turns (0, 1, 2)
        // into (0, 2, 1) and so restores the facing. This is done in a copy, because the model's
        // own indices serve every entity that uses it.
        if (rs.GetDeterminant() < 0.0f) {
            m_volumeIndices.assign(idx.begin(), idx.end());
            for (size_t t = 0; t + 2 < m_volumeIndices.size(); t += 3)
                std::swap(m_volumeIndices[t + 1], m_volumeIndices[t + 2]);
            indices = m_volumeIndices.data();
        }
        volume.AddMesh(m_volumePositions.data(), int(m_volumePositions.size()), indices, int(idx.size()));
    }
    // Only the stencil is cleared, and ahead of the early returns: a light without a volume must
    // not be left with the shadows of the light before it.
    ClearScreen(4, VColorRef(0, 0, 0, 0), 1.0f, 0);
    const std::vector<VisRenderVertex_t>&caps = volume.GetNearCapVertices(), &v = volume.GetVertices();
    if (caps.empty() && v.empty()) return 0;
    if (!m_pShadowVolume) {
        m_pShadowVolume = Vision::Shaders.CreateTechnique("ShadowVolume");
        if (m_pShadowVolume) m_pShadowVolume->AddRef();
    }
    if (!m_pShadowVolume || m_pShadowVolume->GetShaderCount() == 0) return 0;
    const VisMatrix4x4_cl saved = Vision::Renderer.GetWorldMatrix();
    // The positions were transformed before they were added, so the volume is drawn with an
    // identity matrix.
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
    int drawn = 0;
    if (Vision::Renderer.ApplyPass(m_pShadowVolume->GetShader(0))) {
        // The near caps lie on the occluders' own lit faces: pushed back a little they stay
        // behind them and count as the far caps do, so a lit face does not shadow itself.
        // The sides meet surfaces at a slant, where a push would move the shadow's edge.
        const bool gl = VisRenderer_HasGL();
        if (gl) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 4.0f);
        }
        if (!caps.empty()) Vision::Renderer.DrawVertices(caps.data(), int(caps.size()), VPRIM_TRIANGLES);
        if (gl) glDisable(GL_POLYGON_OFFSET_FILL);
        if (!v.empty()) Vision::Renderer.DrawVertices(v.data(), int(v.size()), VPRIM_TRIANGLES);
        drawn = int((caps.size() + v.size()) / 3);
    }
    // Later draws get the renderer's own stencil state back (and their colour writes).
    Vision::Renderer.SetStencilState(Vision::Renderer.GetStencilState());
    Vision::Renderer.SetWorldMatrix(saved);
    return drawn;
}

const VisRenderLoopHelper_cl::LensFlareGhost_t
    VisRenderLoopHelper_cl::kLensFlareGhosts[kLensFlareGhostCount] = {
        {0.55f, 0.05f, 0.45f}, {0.25f, 0.03f, 0.35f}, {-0.2f, 0.08f, 0.3f},
        {-0.5f, 0.04f, 0.4f},  {-0.9f, 0.11f, 0.25f},
};

// Draws each visible light's ghosts as flat quads in pixels, in the overlay's coordinates.
// Visibility comes from CheckCorona as for coronas, but goes through a fade of its own.
void VisRenderLoopHelper_cl::RenderLensFlares() {
    VisRenderContext_cl* ctx = Current();
    const bool ready = VisRenderer_HasGL() && ctx && ctx->GetCamera();
    VCompiledTechnique* corona = ready ? CoronaTechnique() : nullptr;
    int drawn = 0;
    if (corona) {
        const float dt = Vision::Timer.GetUnscaledTimeDifference();
        const float w = float(std::max(ctx->GetWidth(), 1)), h = float(std::max(ctx->GetHeight(), 1));
        const float cx = 0.5f * w, cy = 0.5f * h;
        VCompiledShaderPass* pass = corona->GetShader(0);
        // The caller may already be in overlay mode, and then it must stay on after this call.
        const bool wasOverlay = m_bOverlay;
        for (int i = 0; i < VisLightSource_cl::GetLightCount(); ++i) {
            VisLightSource_cl* light = VisLightSource_cl::GetLight(i);
            if (!light || !light->HasLensFlares() || !light->GetLensFlareTexture()) continue;
            const float shown = light->FadeLensFlares(CheckCorona(*light), dt);
            float x = 0, y = 0;
            if (shown <= 0.0f || !ctx->Project2D(light->GetPosition(), x, y)) continue;
            // Entered at the first flare to be drawn; further calls do nothing. CheckCorona and
            // Project2D for later lights work from the context and not from the renderer's
            // matrices replaced here.
            BeginOverlayRendering();
            const VColorRef c = light->GetColor();
            for (const LensFlareGhost_t& g : kLensFlareGhosts) {
                // Ghosts lie on the line from the light through the screen's centre: 1 would be on
                // the light, 0 at the centre, and negative values on the far side. With the centre
                // at 1000 and the light at 1500, position -0.5 gives 750.
                const float gx = cx + (x - cx) * g.position, gy = cy + (y - cy) * g.position;
                // Sized by the height alone, so ghosts stay square whatever the shape of the
                // screen: size 0.05 at a height of 1080 gives 54, a quad 108 pixels wide.
                const float half = g.size * h;
                const float k = g.strength * shown;
                VColorRef colour(uint8_t(float(c.r) * k), uint8_t(float(c.g) * k), uint8_t(float(c.b) * k),
                                 255);
                auto vertex = [&](float px, float py, float u, float v) {
                    VisRenderVertex_t out;
                    out.pos[0] = px, out.pos[1] = py;
                    out.uv0[0] = u, out.uv0[1] = v;
                    out.color = colour.ToARGB();
                    return out;
                };
                const VisRenderVertex_t quad[6] = {
                    vertex(gx - half, gy - half, 0, 0), vertex(gx + half, gy - half, 1, 0),
                    vertex(gx - half, gy + half, 0, 1), vertex(gx - half, gy + half, 0, 1),
                    vertex(gx + half, gy - half, 1, 0), vertex(gx + half, gy + half, 1, 1)};
                pass->SetSamplerTexture(0, light->GetLensFlareTexture());
                if (Vision::Renderer.ApplyPass(pass)) {
                    Vision::Renderer.DrawVertices(quad, 6, VPRIM_TRIANGLES);
                    drawn += 2;
                }
            }
        }
        pass->SetSamplerTexture(0, nullptr);
        // Does nothing if no flare was shown, since the overlay was then never entered.
        if (!wasOverlay) EndOverlayRendering();
    }
    Vision::Recorder.RecordDraw("LensFlares", 0, drawn ? "triangles" : "none", drawn);
}

void VisRenderLoopHelper_cl::RenderProfilingInfo() {
    // Only noted: the report is drawn once, at the end of the frame, above the interface
    // (VisionApp_cl::RenderContexts).
    Vision::Recorder.RecordDraw("Profiling", 0, "none", 0);
}

// ---- screen masks and overlays ----

void VisRenderLoopHelper_cl::BeginOverlayRendering() {
    // Calls are not counted: a second one keeps the matrices saved by the first, and a single
    // EndOverlayRendering leaves the mode. Code that can run inside an overlay therefore notes
    // m_bOverlay beforehand and ends the mode only if it began it.
    if (m_bOverlay) return;
    m_bOverlay = true;
    m_savedView = Vision::Renderer.GetViewMatrix();
    m_savedProj = Vision::Renderer.GetProjectionMatrix();
    m_savedWorld = Vision::Renderer.GetWorldMatrix();
    VisRenderContext_cl* ctx = Current();
    const float w = float(std::max(ctx->GetWidth(), 1)), h = float(std::max(ctx->GetHeight(), 1));
    // Pixels (top-left origin) to clip space.
    VisMatrix4x4_cl ortho;
    // For a width of 800, x = 0 maps to -1 and x = 800 to 1. The negative y scale flips the
    // picture: y = 0 maps to 1, the top, and y = h to -1.
    ortho(0, 0) = 2.0f / w, ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / h, ortho(1, 3) = 1.0f;
    Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
    Vision::Renderer.SetProjectionMatrix(ortho);
}

void VisRenderLoopHelper_cl::EndOverlayRendering() {
    // Without a matching begin there are no valid saved matrices, so nothing is restored.
    if (!m_bOverlay) return;
    m_bOverlay = false;
    Vision::Renderer.SetViewMatrix(m_savedView);
    Vision::Renderer.SetProjectionMatrix(m_savedProj);
    Vision::Renderer.SetWorldMatrix(m_savedWorld);
}

// Takes exactly six vertices in the coordinates of the current matrices. A null pass selects the
// helper's own technique, and a null texture leaves the pass's first sampler as it is.
void VisRenderLoopHelper_cl::DrawTexturedQuad(const VisRenderVertex_t* six, VTextureObject* texture,
                                              VCompiledShaderPass* pass) {
    if (!six) return;
    const bool own = !pass;
    if (own) {
        VCompiledTechnique* t = TexturedTechnique();
        if (!t) return;
        pass = t->GetShader(0);
    }
    if (pass->GetSamplerCount() > 0 && texture) pass->SetSamplerTexture(0, texture);
    if (Vision::Renderer.ApplyPass(pass)) Vision::Renderer.DrawVertices(six, 6, VPRIM_TRIANGLES);
    // Only the helper's own pass is emptied; a pass given by the caller keeps the texture.
    if (own) pass->SetSamplerTexture(0, nullptr);
}

// Draws the masks in the order of the collection, which must already be sorted. For each mask the
// given pass comes first, then the first pass of the mask's own technique, then the helper's
// textured one.
void VisRenderLoopHelper_cl::RenderScreenMasks(const VisScreenMaskCollection_cl& c,
                                               VCompiledShaderPass* pass) {
    const bool wasOverlay = m_bOverlay;
    BeginOverlayRendering();
    for (int i = 0; i < c.GetNumEntries(); ++i) {
        VisScreenMask_cl* m = c.GetEntry(i);
        if (!m) continue;
        VTextureObject* tex = m->GetTextureObject();
        Vision::Recorder.RecordScreenMask(tex->GetFilename(), m->GetOrder());
        float x, y, w, h, u1, v1, u2, v2;
        m->GetPos(x, y);
        m->GetTargetSize(w, h);
        m->GetTextureRange(u1, v1, u2, v2);
        const float tw = float(std::max(tex->GetTextureWidth(), 1)),
                    th = float(std::max(tex->GetTextureHeight(), 1));
        // The range is in texels and the vertices need 0..1: texel 32 of a texture 64 wide becomes
        // 0.5. The max above avoids dividing by a size of zero.
        u1 /= tw, u2 /= tw, v1 /= th, v2 /= th;
        const VColorRef col = m->GetColor();
        const uint32_t argb = col.ToARGB();
        const float corner[6][4] = {{x, y, u1, v1}, {x, y + h, u1, v2},     {x + w, y + h, u2, v2},
                                    {x, y, u1, v1}, {x + w, y + h, u2, v2}, {x + w, y, u2, v1}};
        VisRenderVertex_t six[6];
        for (int k = 0; k < 6; ++k) {
            six[k].pos[0] = corner[k][0], six[k].pos[1] = corner[k][1];
            six[k].uv0[0] = corner[k][2], six[k].uv0[1] = corner[k][3];
            six[k].color = argb;
        }
        VCompiledShaderPass* p = pass;
        if (!p && m->GetTechnique() && m->GetTechnique()->GetShaderCount() > 0)
            p = m->GetTechnique()->GetShader(0);
        if (!p) {
            VCompiledTechnique* t = TexturedTechnique();
            if (!t) continue;
            p = t->GetShader(0);
            // The helper's pass is shared by all masks without a technique, so its blend mode is
            // set anew for each one.
            const int tr = m->GetTransparency();
            // The engine's transparency types: 0 none, 3 additive (5 adds as well), others blend by alpha.
            p->SetBlendMode(tr == 3 || tr == 5 ? "additive" : tr == 0 ? "opaque" : "alpha");
            DrawTexturedQuad(six, tex, p);
            // DrawTexturedQuad was handed this pass and treats it as the caller's, so the texture
            // has to be taken off here.
            p->SetSamplerTexture(0, nullptr);
        } else {
            DrawTexturedQuad(six, tex, p);
        }
    }
    if (!wasOverlay) EndOverlayRendering();
}

// Collects all existing masks that the current context's filter lets through and sorts them back
// to front, so that nearer masks are painted over those behind them.
void VisRenderLoopHelper_cl::RenderScreenMasks() {
    const unsigned int filter = Current()->GetRenderFilterMask();
    VisScreenMaskCollection_cl c;
    std::vector<VisScreenMask_cl*> list;
    for (int i = 0; i < VisScreenMask_cl::GetMaskCount(); ++i)
        if (VisScreenMask_cl::GetMask(i)->GetVisibleBitmask() & filter)
            list.push_back(VisScreenMask_cl::GetMask(i));
    SortScreenMasksBackToFront(list);
    for (VisScreenMask_cl* m : list) c.AppendEntry(m);
    RenderScreenMasks(c, nullptr);
}

// ---- mesh rendering ----

void VisRenderLoopHelper_cl::BeginMeshRendering() {
    ResetMeshStreams();
    m_meshTransform = VisMatrix4x4_cl();
    for (int i = 0; i < 16; ++i) m_meshTextures[i] = nullptr, m_samplerGroups[i] = 0;
}

// Drops the mesh and its stream bits only; the transform and the bound textures stay until the
// next BeginMeshRendering.
void VisRenderLoopHelper_cl::ResetMeshStreams() {
    m_pMesh = nullptr;
    m_iStreamMask = 0;
}

// The last mesh given is the one drawn, while the stream bits of successive calls add up. No
// reference is taken here, so the mesh must live until it has been drawn.
void VisRenderLoopHelper_cl::AddMeshStreams(VisMeshBuffer_cl* mesh, unsigned int streamMask) {
    m_pMesh = mesh;
    m_iStreamMask |= streamMask;
}

// Stages outside 0 to 15 are ignored. Binding null makes RenderMeshes leave the pass's own texture
// in that slot.
void VisRenderLoopHelper_cl::BindMeshTexture(VTextureObject* t, int stage, int samplerGroup) {
    if (stage < 0 || stage >= 16) return;
    m_meshTextures[stage] = t;
    m_samplerGroups[stage] = samplerGroup;
}

// Draws the part of the current mesh given in primitives; DrawMesh cuts the range to the mesh and
// takes the primitive type from the mesh, not from the argument. Bound textures replace those of
// the pass and stay on it afterwards.
void VisRenderLoopHelper_cl::RenderMeshes(VCompiledShaderPass* pass, int primType, int firstPrimitive,
                                          int primitiveCount, int vertexCount) {
    (void)primType, (void)vertexCount;
    if (!pass || !m_pMesh) return;
    for (int s = 0; s < pass->GetSamplerCount() && s < 16; ++s)
        if (m_meshTextures[s]) {
            pass->SetSamplerTexture(s, m_meshTextures[s]);
            pass->SetSamplerGroup(s, m_samplerGroups[s]);
        }
    Vision::Renderer.SetWorldMatrix(m_meshTransform);
    DrawMesh(*m_pMesh, firstPrimitive, primitiveCount, *pass);
    Vision::Renderer.SetWorldMatrix(VisMatrix4x4_cl());
}

void VisRenderLoopHelper_cl::EndMeshRendering() {
    ResetMeshStreams();
}

// ---- occlusion and shadow casters ----

void VisRenderLoopHelper_cl::PerformHardwareOcclusionQuery() {
    // The query itself is a callback; with none set the call does nothing.
    if (m_occlusion) m_occlusion();
}

// Stores the light's distance to each plane once, so that CompareLightFrustumDistances can test
// many boxes against the same light. The array needs room for kMaxPlanes values, since the entries
// beyond the frustum's planes are filled with 0.
void VisRenderLoopHelper_cl::ComputeLightFrustumDistances(const VisFrustum_cl& f, const VisVector_cl& light,
                                                          float* distances) const {
    if (!distances) return;
    for (int i = 0; i < VisFrustum_cl::kMaxPlanes; ++i)
        distances[i] = i < f.m_iPlaneCount ? f.m_planes[i].GetDistance(light) : 0.0f;
}

// Tells whether a caster's shadow may reach the frustum, using distances made for the same frustum
// and light. False comes only when some plane has the light on its inner side and the whole box
// outside, as with the light at 5 and the box's innermost corner at -2. Without distances or a
// valid box the answer is true, so the caster is kept.
bool VisRenderLoopHelper_cl::CompareLightFrustumDistances(const VisFrustum_cl& f,
                                                          const VisBoundingBox_cl& box,
                                                          const float* distances) const {
    if (!distances || !box.IsValid()) return true;
    for (int i = 0; i < f.m_iPlaneCount; ++i) {
        if (distances[i] < 0.0f) continue; // the light is outside: its shadows may come in
        // The box's corner furthest along the plane's normal.
        const VisPlane_cl& p = f.m_planes[i];
        // Each axis is chosen by the sign of the normal: (1, -1, 0) takes the largest x, the
        // smallest y and the largest z. If even this corner lies outside, the whole box does.
        const VisVector_cl far(p.m_vNormal.x >= 0 ? box.m_vMax.x : box.m_vMin.x,
                               p.m_vNormal.y >= 0 ? box.m_vMax.y : box.m_vMin.y,
                               p.m_vNormal.z >= 0 ? box.m_vMax.z : box.m_vMin.z);
        if (p.GetDistance(far) < 0.0f) return false; // wholly outside, shadow points away
    }
    return true;
}
