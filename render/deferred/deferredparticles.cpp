/*
 * Draws two kinds of particle layer: lit ones, each with the lights that reach deepest into its
 * bounds passed as shader constants, and heat haze, drawn with a copy of the current render target
 * as a texture. Both components gather mesh objects in a collection that is emptied when the frame
 * finishes; the haze pass also empties it as it renders. Techniques and the scene copy are made on
 * first use, kept with a reference and released in the destructors, after the frame callback has
 * been deregistered.
 */
#include "render/deferred/deferredparticles.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vshaderprovider.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kParticlePassLibrary = "\\shaders\\Particles.ShaderLib";

// Nulling the pointer makes a second call harmless and lets the create-on-demand code see an empty
// slot and fill it again.
template <class T>
void ReleaseParticlePassRef(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

VCompiledTechnique* MakeParticlePassTechnique(const char* name) {
    // The particle library is the application's; a renderer made without it loads it here.
    if (!Vision::Shaders.IsLibraryLoaded(kParticlePassLibrary) && Vision::File.Exists(kParticlePassLibrary))
        Vision::Shaders.LoadShaderLibrary(kParticlePassLibrary);
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name);
    // This reference belongs to the slot the caller stores the pointer in; ReleaseParticlePassRef
    // gives it back. Null is passed on when no technique came out.
    if (t) t->AddRef();
    return t;
}

// How far the point lies from the box (0 inside it).
float ParticleLightDistanceToBox(const VisVector_cl& p, const VisBoundingBox_cl& box) {
    // On each axis at most one difference is positive, so the maximum is the gap or 0. A box from
    // 0 to 10 and p.x = 13 give dx = 3; with dy = 4 and dz = 0 the distance is 5.
    const float dx = std::max({box.m_vMin.x - p.x, 0.0f, p.x - box.m_vMax.x});
    const float dy = std::max({box.m_vMin.y - p.y, 0.0f, p.y - box.m_vMax.y});
    const float dz = std::max({box.m_vMin.z - p.z, 0.0f, p.z - box.m_vMax.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Without a collector there is no visibility to ask for, so each light that is switched on counts
// as seen.
bool ParticleLightSeen(const VisVisibilityCollector_cl* collector, const VisLightSource_cl& light) {
    if (!light.GetStatus()) return false;
    return !collector || collector->IsLightVisible(&light);
}

} // namespace

// ---- lit particles ----

VDeferredParticleComponent::VDeferredParticleComponent() {
    Vision::Callbacks.OnFinishFrame.RegisterCallback(this);
}

VDeferredParticleComponent::~VDeferredParticleComponent() {
    Vision::Callbacks.OnFinishFrame.DeregisterCallback(this);
    ReleaseParticlePassRef(m_pAlpha);
    ReleaseParticlePassRef(m_pAdditive);
}

void VDeferredParticleComponent::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    // A frame that drew no picture leaves the layers it was handed: they may be gone by
    // the next one.
    if (data && data->m_pSender == &Vision::Callbacks.OnFinishFrame) m_collection.Clear();
}

// The slot is filled only on success, so a failed creation is tried again at the next call.
VCompiledTechnique* VDeferredParticleComponent::Technique(VCompiledTechnique*& slot, const char* name) {
    if (!slot) slot = MakeParticlePassTechnique(name);
    return slot;
}

bool VDeferredParticleComponent::Contains(const VisMeshBufferObject_cl* o) const {
    for (int i = 0; i < m_collection.GetNumEntries(); ++i)
        if (m_collection.GetEntry(i) == o) return true;
    return false;
}

// Bounds, in the mesh's own space, of the vertices the current primitives use, not of the whole
// buffer. A mesh that is locked or has no position component yields a box with no point added,
// which Draw recognises with IsValid.
VisBoundingBox_cl VDeferredParticleComponent::GetDrawnBox(const VisMeshBuffer_cl& mesh) {
    VisBoundingBox_cl box;
    const VisMBVertexDescriptor_t& d = mesh.GetVertexDescriptor();
    if (d.m_iPosOfs < 0 || mesh.IsLocked()) return box;
    const int type = mesh.GetPrimitiveType();
    const bool indexed = type == MB_PRIMTYPE_INDEXED_TRILIST || type == MB_PRIMTYPE_INDEXED_TRISTRIP;
    const int elements = mesh.GetElementCountForPrimitives(mesh.GetCalcPrimitiveCount());
    const uint8_t* data = mesh.GetVertexData();
    auto add = [&](int v) {
        // An index that points past the vertex buffer is skipped rather than read.
        if (v < 0 || v >= mesh.GetVertexCount()) return;
        float p[3];
        std::memcpy(p, data + size_t(v) * size_t(d.m_iStride) + size_t(d.m_iPosOfs), sizeof p);
        box.Inflate(VisVector_cl(p[0], p[1], p[2]));
    };
    // The primitive count may ask for more than the buffer holds: 10 listed triangles need 30
    // elements, but with 24 indices only 24 are read.
    const int count = std::min(elements, indexed ? mesh.GetIndexCount() : mesh.GetVertexCount());
    for (int k = 0; k < count; ++k) add(indexed ? int(mesh.GetIndexData()[k]) : k);
    return box;
}

// Fills out with at most max lights, best first, and returns how many; entries beyond that are not
// written. The box must be in world space like the light positions. An invalid box gets no lights.
int VDeferredParticleComponent::ChooseLights(const VisBoundingBox_cl& box,
                                             const VisVisibilityCollector_cl* collector,
                                             VisLightSource_cl** out, int max) {
    if (max <= 0 || !box.IsValid()) return 0;
    struct Candidate {
        VisLightSource_cl* light;
        float depth; // how far inside its sphere the box reaches; directional lights first
    };
    std::vector<Candidate> found;
    for (int i = 0; i < VisLightSource_cl::GetLightCount(); ++i) {
        VisLightSource_cl* l = VisLightSource_cl::GetLight(i);
        if (!l || !(l->GetMultiplier() > 0.0f) || !ParticleLightSeen(collector, *l)) continue;
        if (l->GetType() == VIS_LIGHT_DIRECTED) {
            // A directional light has no distance to measure. This value, close to the largest
            // float, sorts it ahead of lights with an ordinary radius.
            found.push_back({l, 3.4e38f});
            continue;
        }
        // Radius 500 at distance 200 gives 300 and beats radius 250 with its centre inside the
        // box, which gives 250. Spotlights are judged by their sphere alone; their cone plays no
        // part here.
        const float depth = l->GetRadius() - ParticleLightDistanceToBox(l->GetPosition(), box);
        if (l->GetRadius() > 0.0f && depth > 0.0f) found.push_back({l, depth});
    }
    // A stable sort keeps lights of equal depth in the engine's order, so which of them make the
    // cut does not depend on the sort.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    const int n = std::min(int(found.size()), max);
    for (int i = 0; i < n; ++i) out[i] = found[size_t(i)].light;
    return n;
}

void VDeferredParticleComponent::Draw(VisMeshBufferObject_cl& o, const VisVisibilityCollector_cl* collector) {
    // Reset before the early returns, so that a draw that is skipped reports 0 lights and not the
    // previous count.
    m_iLastLights = 0;
    VisMeshBuffer_cl* mesh = o.GetMeshBuffer();
    if (!mesh || mesh->GetCalcPrimitiveCount() <= 0) return;
    // The mesh's own technique takes precedence; the alpha technique stands in when it has none.
    auto* technique = static_cast<VCompiledTechnique*>(mesh->GetDefaultTechnique());
    if (!technique) technique = GetAlphaTechnique();
    if (!technique || technique->GetShaderCount() == 0) return;

    VisLightSource_cl* lights[kMaxLights] = {};
    VisBoundingBox_cl box = GetDrawnBox(*mesh);
    // The drawn box is in mesh space, while lights are placed in the world, so it must be moved
    // before the lights are chosen.
    if (box.IsValid()) box = box.Transformed(o.GetRotationMatrix(), o.GetPosition());
    const int n = ChooseLights(box, collector, lights, kMaxLights);
    m_iLastLights = n;
    // Position (w: 0 directional, 1 point, 2 spot), colour times multiplier (w: radius),
    // direction (w: the cosine of a spot's half opening, -2 for no cone).
    float pos[kMaxLights * 4] = {}, colour[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {};
    for (int i = 0; i < n; ++i) {
        const VisLightSource_cl& l = *lights[i];
        const VisVector_cl p = l.GetPosition(), d = l.GetDirection();
        const VColorRef c = l.GetAnimatedColor();
        // Brings colour bytes to the 0 to 1 range and applies the multiplier in one step: red 255
        // with multiplier 2 arrives as 2.0, so values above 1 are possible.
        const float m = l.GetMultiplier() / 255.0f;
        const int type = l.GetType();
        float* at = pos + i * 4;
        at[0] = p.x, at[1] = p.y, at[2] = p.z;
        at[3] = type == VIS_LIGHT_DIRECTED ? 0.0f : type == VIS_LIGHT_SPOTLIGHT ? 2.0f : 1.0f;
        at = colour + i * 4;
        at[0] = float(c.r) * m, at[1] = float(c.g) * m, at[2] = float(c.b) * m, at[3] = l.GetRadius();
        at = dir + i * 4;
        at[0] = d.x, at[1] = d.y, at[2] = d.z;
        // The projection angle is the full opening in degrees: 60 is halved to 30 and stored as
        // 0.866. No cosine goes below -1, so -2 cannot be mistaken for a real cone.
        at[3] = type == VIS_LIGHT_SPOTLIGHT ? std::cos(l.GetProjectionAngle() * 0.5f * 3.14159265f / 180.0f)
                                            : -2.0f;
    }
    const float count[4] = {float(n), 0.0f, 0.0f, 0.0f};
    // The object is drawn through a collection of its own because the light constants set below
    // hold for this object only.
    VisMeshBufferObjectCollection_cl one(1, 1);
    one.AppendEntry(&o);
    for (int s = 0; s < technique->GetShaderCount(); ++s) {
        VCompiledShaderPass* pass = technique->GetShader(s);
        IVConstantBuffer& cb = pass->GetConstantBuffer();
        cb.SetSingleParameterF("LightCount", count, 1);
        cb.SetSingleParameterF("LightPos", pos, kMaxLights);
        cb.SetSingleParameterF("LightColor", colour, kMaxLights);
        cb.SetSingleParameterF("LightDir", dir, kMaxLights);
        Vision::RenderLoopHelper.RenderMeshBufferObjectsWithShader(one, pass);
    }
}

// ---- heat haze ----

VDeferredDistortionComponent::VDeferredDistortionComponent() {
    Vision::Callbacks.OnFinishFrame.RegisterCallback(this);
}

VDeferredDistortionComponent::~VDeferredDistortionComponent() {
    Vision::Callbacks.OnFinishFrame.DeregisterCallback(this);
    ReleaseParticlePassRef(m_pTechnique);
    ReleaseParticlePassRef(m_pCopy);
}

void VDeferredDistortionComponent::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (data && data->m_pSender == &Vision::Callbacks.OnFinishFrame) m_collection.Clear();
}

VCompiledTechnique* VDeferredDistortionComponent::GetTechnique() {
    if (!m_pTechnique) m_pTechnique = MakeParticlePassTechnique(kTechnique);
    return m_pTechnique;
}

// Makes sure m_pCopy matches the source in width, height and format, and tells whether it can be
// used. A matching copy is kept from frame to frame; a resized or reformatted target causes it to
// be released and made anew.
bool VDeferredDistortionComponent::EnsureCopy(const VisRenderableTexture_cl& source) {
    const VisRenderableTextureConfig_t& want = source.GetConfig();
    if (m_pCopy) {
        const VisRenderableTextureConfig_t& have = m_pCopy->GetConfig();
        if (have.m_iWidth == want.m_iWidth && have.m_iHeight == want.m_iHeight &&
            have.m_eFormat == want.m_eFormat)
            return m_pCopy->IsUsable();
        ReleaseParticlePassRef(m_pCopy);
    }
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = want.m_iWidth, cfg.m_iHeight = want.m_iHeight, cfg.m_eFormat = want.m_eFormat;
    // Named after this pass: the engine shares targets by name.
    char name[64];
    std::snprintf(name, sizeof name, "<HazeSceneCopy%p>", static_cast<const void*>(this));
    m_pCopy = Vision::TextureManager.CreateRenderableTexture(name, cfg);
    if (!m_pCopy) return false;
    m_pCopy->AddRef();
    return m_pCopy->IsUsable();
}

// Draws the gathered haze layers and returns how many there were, or 0 when nothing could be
// drawn. Needs a current context whose first render target already holds the scene.
int VDeferredDistortionComponent::Render() {
    std::vector<VisMeshBufferObject_cl*> list;
    for (int i = 0; i < m_collection.GetNumEntries(); ++i)
        if (VisMeshBufferObject_cl* o = m_collection.GetEntry(i);
            o && o->GetMeshBuffer() && o->GetMeshBuffer()->GetCalcPrimitiveCount() > 0)
            list.push_back(o);
    // Emptied before the checks below, so the layers are dropped even when the pass gives up
    // early.
    m_collection.Clear();
    VisRenderContext_cl* ctx = VisRenderContext_cl::GetCurrentContext();
    VisRenderableTexture_cl* target = ctx ? ctx->GetRenderTarget(0) : nullptr;
    // With an empty list the technique stays null, so frames without haze create neither technique
    // nor copy.
    VCompiledTechnique* technique = list.empty() ? nullptr : GetTechnique();
    if (!technique || technique->GetShaderCount() == 0 || !target || !EnsureCopy(*target)) return 0;
    const VisRenderableTextureConfig_t& size = target->GetConfig();
    // Copied once, before the first layer is drawn: the layers read the scene without haze, and
    // overlapping ones do not see each other's result.
    Vision::Renderer.CopyToTexture(m_pCopy, 0, 0, size.m_iWidth, size.m_iHeight);
    std::stable_sort(list.begin(), list.end(),
                     [](const VisMeshBufferObject_cl* a, const VisMeshBufferObject_cl* b) {
                         // Higher sub-orders are drawn first: 1, 3, 2 becomes 3, 2, 1. Equal ones
                         // keep the order in which they were collected.
                         return a->GetSubOrder() > b->GetSubOrder();
                     });
    VisMeshBufferObjectCollection_cl one(1, 1);
    for (VisMeshBufferObject_cl* o : list) {
        one.Clear();
        one.AppendEntry(o);
        for (int s = 0; s < technique->GetShaderCount(); ++s) {
            VCompiledShaderPass* pass = technique->GetShader(s);
            const int slot = pass->GetSamplerIndexByName("SceneTexture");
            if (slot >= 0) pass->SetSamplerTexture(slot, m_pCopy);
            Vision::RenderLoopHelper.RenderMeshBufferObjectsWithShader(one, pass);
            // Unbound after each draw so that the copy is not still set as a texture when the next
            // frame writes to it or EnsureCopy releases it.
            if (slot >= 0) pass->SetSamplerTexture(slot, nullptr);
        }
    }
    return int(list.size());
}
