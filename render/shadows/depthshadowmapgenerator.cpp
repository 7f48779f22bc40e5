/*
 * Draws entities as seen from a light into one depth map, or two for cascades, and gives receiving
 * shaders the values to look shadows up. Each map has its own render context; its loop,
 * ShadowPassRenderLoop_cl, finds the generator in the context's user data and calls
 * RenderShadowPass. The setters recompute the light's view and pass field of view and clip planes
 * on to the contexts. A map keeps its content between passes, so a moved light also raises
 * m_bForce, or its map could stay outdated for a frame while the cascades alternate.
 */
#include "render/shadows/depthshadowmapgenerator.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

VIS_IMPLEMENT_TYPE(DepthShadowMapGenerator, IVShadowMapGenerator, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(ShadowPassRenderLoop_cl, RenderLoopBase, &Vision::GetEngineModule(), nullptr);

const char* const DepthShadowMapGenerator::kProfilingGroup = "Depth Shadows";

namespace {

// Gives up a held reference and clears the pointer, so that dropping the same slot again does
// nothing.
template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The render hook fired after each shadow pass.
constexpr unsigned int kShadowPassHook = 32;

// One surface with a transparency type other than 0 is enough to put the whole model in the
// translucent group.
bool HasTranslucentSurfaces(const VisModel_cl* model) {
    if (!model) return false;
    for (int i = 0; i < model->GetSurfaceCount(); ++i)
        if (model->GetSurface(i)->GetTransparencyType() != 0) return true;
    return false;
}

// Entities of one model sort next to each other; the key only has to be stable for a model.
uintptr_t ModelSortKey(const VisBaseEntity_cl* e) {
    return reinterpret_cast<uintptr_t>(e->GetMesh());
}

// The entity's box in world space, for the culling in RenderShadowPass. An entity without a valid
// local box becomes a single point at its position.
VisBoundingBox_cl WorldBox(const VisBaseEntity_cl* e) {
    const VisBoundingBox_cl local = e->GetLocalBoundingBox();
    if (!local.IsValid()) return VisBoundingBox_cl(e->GetPosition(), e->GetPosition());
    const VisVector_cl& s = e->GetScaling();
    VisBoundingBox_cl scaled;
    // Inflating by each scaled corner puts minimum and maximum in order again under negative
    // scaling: -1 to 3 scaled by -2 gives 2 and -6, and the box runs from -6 to 2.
    scaled.Inflate(VisVector_cl(local.m_vMin.x * s.x, local.m_vMin.y * s.y, local.m_vMin.z * s.z));
    scaled.Inflate(VisVector_cl(local.m_vMax.x * s.x, local.m_vMax.y * s.y, local.m_vMax.z * s.z));
    return scaled.Transformed(e->GetRotationMatrix(), e->GetPosition());
}

// At most 32 planes; false only when all eight corners lie on the outer side of one plane
// (our frustum planes face inwards), true without planes.
bool OverlapsBox(const VisFrustum_cl& f, const VisBoundingBox_cl& box) {
    // The test errs towards keeping: a box beside a frustum edge may pass although it lies
    // outside, which costs a needless draw but loses no shadow.
    for (int i = 0; i < f.m_iPlaneCount; ++i) {
        bool allOutside = true;
        for (int c = 0; c < 8 && allOutside; ++c)
            allOutside = f.m_planes[i].GetDistance(box.GetCorner(c)) < 0.0f;
        if (allOutside) return false;
    }
    return true;
}

int ClampMapSize(int size) {
    const int clamped =
        std::clamp(size, DepthShadowMapGenerator::kMinMapSize, DepthShadowMapGenerator::kMaxMapSize);
    if (clamped != size)
        Vision::Error.Warning("! Shadow map size %d is out of range; using %d", size, clamped);
    return clamped;
}

// Returns the texture with a reference for the caller, which Drop gives back, or null when it
// could not be made usable.
VisRenderableTexture_cl* MakeTexture(const char* name, int size, int format, bool depthStencil) {
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = cfg.m_iHeight = size;
    cfg.m_eFormat = format;
    cfg.m_bIsDepthStencilTarget = depthStencil;
    // The depth-stencil texture serves only as a target; the shadow maps are also sampled by the
    // receivers, so they must not get this flag.
    cfg.m_bRenderTargetOnly = depthStencil;
    // A texture of that name made before at another size gives up its name.
    if (auto* old =
            dynamic_cast<VisRenderableTexture_cl*>(Vision::TextureManager.GetTextureObjectByName(name)))
        if (old->GetConfig().m_iWidth != size || old->GetConfig().m_eFormat != format) old->SetFilename("");
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
    if (t && !t->IsUsable()) t = nullptr;
    if (t) t->AddRef();
    return t;
}

} // namespace

// Registers the profiling elements on the first call and returns the same array afterwards, shared
// by all generators. The array is indexed with the PROFILING_ constants, so the names and parents
// below have to follow their order.
const int* DepthShadowMapGenerator::GetProfilingIds() {
    static int ids[PROFILING_COUNT] = {};
    static bool registered = false;
    if (!registered) {
        registered = true;
        static const char* const kNames[PROFILING_COUNT] = {"Render shadow buffer",
                                                            "Gather entities",
                                                            "Sort entities",
                                                            "Render entities",
                                                            "Render receiver primitives",
                                                            "Determine receiver primitives"};
        // Parents are given as indices into this same list, -1 for none. A parent must stand
        // before its children, because its id is read from ids while they are being added.
        static const int kParents[PROFILING_COUNT] = {-1, 0, 0, 0, -1, 4};
        const int group = VisProfiling_cl::GetCurrentGroup();
        VisProfiling_cl::SetCurrentGroup(VisProfiling_cl::AddGroup(kProfilingGroup));
        int id = 1;
        for (int i = 0; i < PROFILING_COUNT; ++i) {
            while (VisProfiling_cl::GetElement(id)) ++id;
            VisProfiling_cl::AddElement(id, kNames[i], 1, kParents[i] < 0 ? -1 : ids[kParents[i]]);
            ids[i] = id;
        }
        // The profiling group is global state, so the one that was current before is put back.
        VisProfiling_cl::SetCurrentGroup(group);
    }
    return ids;
}

DepthShadowMapGenerator::DepthShadowMapGenerator(VisRenderContext_cl* cameraContext, int mapSize,
                                                 const float primaryColour[4], const char* shaderLibrary,
                                                 bool cascaded, bool deferred, bool exclusion,
                                                 VisVisibilityCollector_cl* collector)
    : m_pCameraContext(cameraContext), m_pCollector(collector), m_library(shaderLibrary ? shaderLibrary : ""),
      m_bCascaded(cascaded), m_iMapSize(ClampMapSize(mapSize)) {
    (void)primaryColour, (void)deferred, (void)exclusion;
    if (m_pCollector) m_pCollector->SetShadowView(true);
    // The camera must exist before the targets, as MakeContext hands its address to each context.
    m_pLightCamera = std::make_unique<VisContextCamera_cl>();
    // On failure the object still exists, but RenderShadowPass returns at once; it relies on this
    // flag before using the fill techniques.
    m_bTargetsUsable = CreateShadowTargets(m_iMapSize);
    m_bEnabled = true;
    m_bRelative = true;
    // The contexts were created with the members' starting values. These two calls pass the real
    // field of view and clip planes on, in this order, because the range is measured from the
    // light position computed first.
    UpdateLightCamera();
    SetDepthRange(1024);
    GetProfilingIds();
    OnInitialized();
    m_iCountdown[0] = 0;
    m_iCountdown[1] = m_bAlternate ? 1 : 0;
    // The first pass of each map is drawn whatever the countdowns say.
    m_bForce[0] = m_bForce[1] = true;
}

// The contexts leave the engine's list before their resources are released, so they are no longer
// scheduled with a loop or targets that are gone.
DepthShadowMapGenerator::~DepthShadowMapGenerator() {
    for (VisRenderContext_cl* c : m_pContext)
        if (c) {
            c->SetRenderingEnabled(true);
            Vision::Contexts.RemoveContext(c);
        }
    ReleaseShadowResources();
    OnDeInitialized();
}

// Copes with a partly built set, since empty slots are skipped, and can be repeated because each
// slot is cleared.
void DepthShadowMapGenerator::ReleaseShadowResources() {
    for (auto& pair : m_pFill)
        for (VCompiledTechnique*& t : pair) Drop(t);
    for (VisRenderContext_cl*& c : m_pContext) {
        if (!c) continue;
        // Another holder may keep the context alive after our reference is gone, so it is detached
        // from everything this object owns, the camera included.
        c->SetRenderLoop(nullptr);
        c->SetVisibilityCollector(nullptr);
        c->SetRenderTarget(0, nullptr);
        c->SetDepthStencilTarget(nullptr);
        c->SetCamera(nullptr);
        Drop(c);
    }
    Drop(m_pLoop);
    for (VisRenderableTexture_cl*& t : m_pShadowTex) Drop(t);
    Drop(m_pDepthStencil);
    m_bTargetsUsable = false;
}

// Needs the loop, the depth-stencil texture and the light camera to exist already. The returned
// context carries one reference for the m_pContext slot.
VisRenderContext_cl* DepthShadowMapGenerator::MakeContext(VisRenderableTexture_cl* target) {
    auto* c = new VisRenderContext_cl(m_pLightCamera.get(), m_fFov[0], m_fFov[0], m_iMapSize, m_iMapSize,
                                      m_fNear, m_fFar, 1179649);
    c->AddRef();
    c->SetName("DepthShadow");
    c->SetRenderFilterMask(2);
    c->SetRenderMask(2);
    c->SetExtraMask(0xFFFF0002u);
    c->SetRenderLoop(m_pLoop);
    // The loop object is shared by both contexts and has no link of its own to the generator; this
    // is how it finds it.
    c->SetUserData(this);
    c->SetRenderTarget(0, target);
    // Both cascades use the same depth-stencil texture. That works because each pass clears it
    // before drawing and keeps its result in its own shadow map.
    c->SetDepthStencilTarget(m_pDepthStencil);
    // The shadow loop clears for itself.
    c->SetAutoClear(false);
    c->SetVisibilityCollector(m_pCollector.get());
    c->SetPriority(10000.0f);
    Vision::Contexts.AddContext(c);
    return c;
}

// Returns false at the first resource that cannot be made and leaves those already created in
// their slots for ReleaseShadowResources.
bool DepthShadowMapGenerator::CreateShadowTargets(int size) {
    m_pDepthStencil = MakeTexture("<DepthShadowDS>", size, VTF_DEPTHSTENCIL_SHADOW, true);
    m_pShadowTex[0] = MakeTexture("<DepthShadowBuffer>", size, VTF_DEPTH_SHADOW, false);
    if (!m_pShadowTex[0]) return false;
    // Shadow maps stay when the texture manager purges unused resources.
    m_pShadowTex[0]->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    if (!m_pLoop) {
        m_pLoop = new ShadowPassRenderLoop_cl();
        m_pLoop->AddRef();
    }
    m_pContext[0] = MakeContext(m_pShadowTex[0]);
    if (m_bCascaded) {
        m_pShadowTex[1] = MakeTexture("<DepthShadowBuffer2>", size, VTF_DEPTH_SHADOW, false);
        if (!m_pShadowTex[1]) return false;
        m_pShadowTex[1]->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
        m_pContext[1] = MakeContext(m_pShadowTex[1]);
        // The outer cascade's view holds the inner one: the shared collector sees through it.
        if (m_pCollector) m_pCollector->SetContext(m_pContext[1]);
    } else if (m_pCollector) {
        m_pCollector->SetContext(m_pContext[0]);
    }
    return CreateFillTechniques();
}

// Fills m_pFill[cascade][kind], kind 0 being DepthFillSolid and 1 DepthFillTransp. Each cascade
// has its own slots because SetBias gives the two different offsets.
bool DepthShadowMapGenerator::CreateFillTechniques() {
    if (!Vision::Shaders.LoadShaderLibrary(m_library.c_str())) {
        Vision::Error.Warning("Shader lib file for shadowing could not be loaded (file '%s')",
                              m_library.c_str());
        return false;
    }
    const int cascades = m_bCascaded ? 2 : 1;
    for (int translucent = 0; translucent < 2; ++translucent) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%s", "Depth", translucent ? "FillTransp" : "FillSolid");
        for (int c = 0; c < cascades; ++c) {
            const VTechniqueConfig untagged;
            VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name, nullptr, &untagged, 2);
            if (!t || t->GetShaderCount() == 0) {
                if (t) Drop(t);
                Vision::Error.Warning("Shader '%s' could not be created", name);
                return false;
            }
            t->AddRef();
            m_pFill[c][translucent] = t;
            // The register is looked up once and remembered; RenderShadowPass skips the constant
            // when it is negative.
            m_iClipRegister[c][translucent] = t->GetShader(0)->GetConstantBuffer().FindByName("clipPlanes");
        }
    }
    return true;
}

// Derives the light's world position, its rotation towards the target and a field of view per
// cascade. In relative mode the stored light position is an offset from the target, so the light
// moves along with it.
void DepthShadowMapGenerator::UpdateLightCamera() {
    m_effective = VisVector_cl(m_light[0], m_light[1], m_light[2]);
    if (m_bRelative) m_effective += m_target;
    VisMath_cl::MatrixLookAt(m_rotation, m_effective, m_target);
    if (m_pLightCamera) m_pLightCamera->Set(m_rotation, m_effective);
    const float d = (m_target - m_effective).GetLength();
    for (int c = 0; c < (m_bCascaded ? 2 : 1); ++c) {
        // Chooses the angle at which the extent just fits at the target's distance, in degrees:
        // extent 1000 at distance 1000 gives 90, and the inner cascade's third of it about 36.9.
        // With light and target in one point the former angle is kept.
        if (d > 0) m_fFov[c] = 2.0f * std::atan(m_fExtent[c] / d) * 57.29578f;
        if (m_pContext[c]) m_pContext[c]->SetFOV(m_fFov[c], m_fFov[c]);
    }
}

// Only a change of the first three components forces a redraw; the fourth is merely passed on to
// shaders in LightWSPos.
void DepthShadowMapGenerator::SetLightPosition(const float position[4]) {
    if (position[0] != m_light[0] || position[1] != m_light[1] || position[2] != m_light[2])
        m_bForce[0] = m_bForce[1] = true;
    for (int k = 0; k < 4; ++k) m_light[k] = position[k];
    UpdateLightCamera();
    // The distance to the target may have changed, so the clip planes are recomputed for the same
    // range, after the camera.
    SetDepthRange(m_fRange);
}

void DepthShadowMapGenerator::SetTarget(const VisVector_cl& point, float extent) {
    const float before[2] = {m_fExtent[0], m_fExtent[1]};
    // The outer cascade covers the whole extent and the inner one a third of it: 3000 gives 3000
    // and about 1000.
    if (m_bCascaded)
        m_fExtent[1] = extent, m_fExtent[0] = extent * 0.3333f;
    else
        m_fExtent[0] = extent;
    const bool extentChanged = before[0] != m_fExtent[0] || before[1] != m_fExtent[1];
    // Small moves are dropped without storing the point, so they add up: with a minimum of 50,
    // steps of 20 in one direction take effect at the third. A new extent gets through regardless
    // of the distance.
    if (!extentChanged && (point - m_target).GetLength() < m_fMinMovement) return;
    m_bForce[0] = m_bForce[1] = true;
    m_target = point;
    UpdateLightCamera();
    SetDepthRange(m_fRange);
}

// Lays the clip planes around the target: five ranges towards the light, so that distant casters
// are caught, and one and a half beyond it. At distance 10000 a range of 1024 gives 4880 to 11536.
// Near is held at five world units or more, which applies when the light stands closer than that.
void DepthShadowMapGenerator::SetDepthRange(float range) {
    m_fRange = range;
    const float d = (m_target - m_effective).GetLength();
    const float unit = Vision::World.GetGlobalUnitScaling();
    m_fNear = d - 5.0f * range > 5.0f * unit ? d - 5.0f * range : 5.0f * unit;
    m_fFar = d + 1.5f * range;
    for (VisRenderContext_cl* c : m_pContext)
        if (c) c->SetClipPlanes(m_fNear, m_fFar);
    OnClipPlanesChanged();
}

void DepthShadowMapGenerator::SetBias(float bias) {
    m_fBias = bias;
    for (int c = 0; c < 2; ++c) {
        // The outer cascade spreads the same number of texels over three times the extent, so its
        // texels are three times as wide and it gets three times the offset.
        const float offset[4] = {c == 0 ? bias : 3.0f * bias, 0, 0, 0};
        for (VCompiledTechnique* t : m_pFill[c])
            for (int i = 0; t && i < t->GetShaderCount(); ++i)
                t->GetShader(i)->GetConstantBuffer().SetSingleParameterF("offset", offset, 1);
    }
}

void DepthShadowMapGenerator::SetEnabled(bool on) {
    if (on == m_bEnabled) return;
    m_bEnabled = on;
    for (VisRenderContext_cl* c : m_pContext)
        if (c) c->SetRenderingEnabled(on);
}

void DepthShadowMapGenerator::SetRenderFilterMask(unsigned int mask) {
    m_iFilterMask = mask;
    for (VisRenderContext_cl* c : m_pContext)
        if (c) c->SetRenderFilterMask(mask);
    // The mask changes which entities belong in the maps, so both have to be drawn again.
    m_bForce[0] = m_bForce[1] = true;
}

void DepthShadowMapGenerator::SetPositionRelative(bool on) {
    if (on == m_bRelative) return;
    m_bRelative = on;
    UpdateLightCamera();
}

void DepthShadowMapGenerator::SetAlternateFrames(bool on) {
    m_bAlternate = on;
    m_iCountdown[0] = 0;
    // The different starting counts make the cascades take turns: the inner map is drawn in one
    // frame, the outer in the next.
    m_iCountdown[1] = on ? 1 : 0;
}

// Takes a copy of the camera's frustum. RenderShadowPass culls with this copy, so it must be
// refreshed when the camera moves, or casters are chosen for an earlier view.
void DepthShadowMapGenerator::UpdateViewFrustum() {
    if (m_pCameraContext) m_frustum = m_pCameraContext->GetViewFrustum();
    ++m_iFrustumUpdates;
}

// Uses the first cascade's field of view, so with cascades this is the inner, narrower frustum.
VisFrustum_cl DepthShadowMapGenerator::GetLightFrustum() const {
    VisFrustum_cl f;
    f.Set(m_effective, m_rotation, m_fFov[0], m_fFov[0], m_fNear, m_fFar);
    return f;
}

// Draws one shadow map: decides whether it is due, clears it, gathers and sorts the casters, draws
// them and then notifies the render hook. The context passed in tells which cascade is meant.
void DepthShadowMapGenerator::RenderShadowPass(VisRenderContext_cl& ctx) {
    if (!m_bTargetsUsable) return;
    const int* ids = GetProfilingIds();
    float distances[VisFrustum_cl::kMaxPlanes] = {};
    Vision::RenderLoopHelper.ComputeLightFrustumDistances(m_frustum, m_effective, distances);
    const int index = &ctx == m_pContext[0] ? 0 : 1;
    // A forced pass leaves the countdown untouched, so the alternation resumes where it was.
    // Otherwise a count of 0 falls to -1, the map is drawn and the count set to 1; the next call
    // brings it to 0 and returns, so a map is drawn every second time.
    if (m_bForce[index] || !m_bAlternate) {
        m_bForce[index] = false;
    } else if (--m_iCountdown[index] >= 0) {
        // Leaves before the clear, so the map drawn earlier stays available to the receivers.
        return;
    } else {
        m_iCountdown[index] = 1;
    }
    VisProfiling_cl::StartElement(ids[PROFILING_RENDER_SHADOW_BUFFER]);
    const VisFrustum_cl lightFrustum = GetLightFrustum();
    Vision::RenderLoopHelper.ClearScreen(0, VColorRef(0, 0, 0, 0), 1.0f, 0);
    const float clip[4] = {m_fNear, m_fFar, m_fFar - m_fNear, 0.0f};
    for (int c = 0; c < (m_bCascaded ? 2 : 1); ++c)
        for (int k = 0; k < 2; ++k)
            if (m_pFill[c][k] && m_iClipRegister[c][k] >= 0)
                m_pFill[c][k]->GetShader(0)->GetConstantBuffer().SetRegisterRangeF(m_iClipRegister[c][k],
                                                                                   clip, 1);
    const int pair = index == 1 && m_bCascaded ? 1 : 0;
    VCompiledShaderPass* solid = m_pFill[pair][0]->GetShader(0);
    VCompiledShaderPass* transp = m_pFill[pair][1]->GetShader(0);

    VisProfiling_cl::StartElement(ids[PROFILING_GATHER_ENTITIES]);
    m_casters.clear();
    if (VisVisibilityCollector_cl* v = ctx.GetVisibilityCollector())
        for (VisBaseEntity_cl* e : v->GetVisibleEntities()) {
            const VisBoundingBox_cl box = WorldBox(e);
            // The collector gathers for the outer cascade when there are two, so the inner one has
            // to sort out what lies outside its own frustum. The outer pass needs no such test.
            if (index == 0 && !OverlapsBox(lightFrustum, box)) continue;
            // An entity the camera saw last frame is kept without a further test. One out of view
            // can still throw a shadow into it, and the comparison against the camera frustum and
            // the light decides about that.
            if (!e->WasVisibleLastFrame() &&
                !Vision::RenderLoopHelper.CompareLightFrustumDistances(m_frustum, box, distances))
                continue;
            m_casters.push_back(e);
        }
    VisProfiling_cl::StopElement(ids[PROFILING_GATHER_ENTITIES]);

    VisProfiling_cl::StartElement(ids[PROFILING_SORT_ENTITIES]);
    // Translucent models come first, then entities sharing a model stand together, which keeps
    // changes of shader pass and mesh few.
    std::stable_sort(
        m_casters.begin(), m_casters.end(), [](const VisBaseEntity_cl* a, const VisBaseEntity_cl* b) {
            const bool ta = HasTranslucentSurfaces(a->GetMesh()), tb = HasTranslucentSurfaces(b->GetMesh());
            if (ta != tb) return ta;
            return ModelSortKey(a) > ModelSortKey(b);
        });
    VisProfiling_cl::StopElement(ids[PROFILING_SORT_ENTITIES]);

    VisProfiling_cl::StartElement(ids[PROFILING_RENDER_ENTITIES]);
    const int baseSampler = transp->GetSamplerIndexByName("BaseTexture");
    for (VisBaseEntity_cl* e : m_casters) {
        const bool translucent = HasTranslucentSurfaces(e->GetMesh());
        VCompiledShaderPass* pass = translucent ? transp : solid;
        if (translucent && baseSampler >= 0) {
            // The alpha test reads the first translucent surface's texture.
            VisModel_cl* model = e->GetMesh();
            for (int i = 0; i < model->GetSurfaceCount(); ++i)
                if (model->GetSurface(i)->GetTransparencyType() != 0) {
                    // One translucent pass serves all such entities, so its texture has to be set
                    // anew before each is drawn; otherwise the alpha test would read the preceding
                    // model's.
                    transp->SetSamplerTexture(baseSampler, model->GetSurface(i)->GetBaseTextureObject());
                    break;
                }
        }
        Vision::RenderLoopHelper.RenderEntityWithShaders(e, 1, &pass);
    }
    if (m_bStaticGeometry) {
        // Our worlds have no static geometry instances: both lists stay empty.
        Vision::RenderLoopHelper.RenderStaticGeometryWithShader(solid);
        Vision::RenderLoopHelper.RenderStaticGeometryWithShader(transp);
    }
    VisProfiling_cl::StopElement(ids[PROFILING_RENDER_ENTITIES]);
    VisProfiling_cl::StopElement(ids[PROFILING_RENDER_SHADOW_BUFFER]);

    // The hook is recorded only if somebody listens. Neither it nor OnPassRendered is reached when
    // the pass was skipped above.
    if (Vision::Callbacks.OnRenderHook.GetCallbackCount() > 0)
        Vision::Recorder.RecordHook(int(kShadowPassHook));
    VisRenderHookDataObject_cl data(&Vision::Callbacks.OnRenderHook, kShadowPassHook);
    Vision::Callbacks.OnRenderHook.TriggerCallbacks(&data);
    OnPassRendered();
}

// Gives a receiving shader the clip range, the maps and the planes that turn a world position into
// map coordinates. The values are copies of the current state, so the call has to be repeated
// after light, target or range change.
void DepthShadowMapGenerator::SetReceiverPassConstants(VCompiledShaderPass* pass) {
    if (!pass) return;
    IVConstantBuffer& cb = pass->GetConstantBuffer();
    const float clip[4] = {m_fNear, m_fFar, m_fFar - m_fNear, 0.0f};
    cb.SetSingleParameterF("clipPlanes", clip, 1);
    if (m_pShadowTex[0]) {
        // Taken from the first map alone; the second is created with the same size.
        const float inv[4] = {1.0f / float(m_pShadowTex[0]->GetConfig().m_iWidth),
                              1.0f / float(m_pShadowTex[0]->GetConfig().m_iHeight), 0, 0};
        cb.SetSingleParameterF("InvTexSize", inv, 1);
    }
    const int s0 = pass->GetSamplerIndexByName("ShadowTex");
    // Samplers are found by name, and a pass that lacks one is simply left without it.
    if (s0 >= 0) pass->SetSamplerTexture(s0, m_pShadowTex[0]);
    const int s1 = pass->GetSamplerIndexByName("ShadowTex2");
    if (m_bCascaded && s1 >= 0) pass->SetSamplerTexture(s1, m_pShadowTex[1]);
    const int shadowMap = pass->GetSamplerIndexByName("ShadowMap");
    if (shadowMap >= 0) pass->SetSamplerTexture(shadowMap, nullptr);
    const VisMatrix3x3_cl& m = m_rotation;
    const VisVector_cl& p = m_effective;
    auto plane = [&](const char* name, const VisVector_cl& n) {
        // With the light at p, the plane applied to a point x gives n.Dot(x - p), its distance
        // from the light along n. For p = (0, 0, 100) and n = (0, 0, -1) the last component is
        // 100, and the point (0, 0, 40) yields 60.
        const float v[4] = {n.x, n.y, n.z, -n.Dot(p)};
        cb.SetSingleParameterF(name, v, 1);
    };
    const char* const names[2][3] = {{"RefPlaneS", "RefPlaneT", "RefPlaneQ"},
                                     {"RefPlaneS2", "RefPlaneT2", "RefPlaneQ2"}};
    for (int c = 0; c < (m_bCascaded ? 2 : 1); ++c) {
        // The divisor 360 turns the full angle in degrees into half of it in radians. S / Q and T
        // / Q then run from -1 to 1 across the map: at 90 degrees t is 1, and a point 60 ahead and
        // 60 aside lands on the edge.
        const float t = 1.0f / std::tan(m_fFov[c] * 3.14159265f / 360.0f);
        plane(names[c][0], m.GetColumn(1) * t);
        plane(names[c][1], m.GetColumn(2) * t);
        plane(names[c][2], m.GetColumn(0));
    }
    // The light position as a row vector times the camera's rotation (rows one after
    // another), third component negated.
    VisMatrix3x3_cl camera;
    if (m_pCameraContext && m_pCameraContext->GetCamera())
        camera = m_pCameraContext->GetCamera()->GetRotationMatrix();
    const VisVector_cl l(m_light[0], m_light[1], m_light[2]);
    const float eye[4] = {l.Dot(camera.GetColumn(0)), l.Dot(camera.GetColumn(1)), -l.Dot(camera.GetColumn(2)),
                          0.0f};
    cb.SetSingleParameterF("LightEyePos", eye, 1);
    cb.SetSingleParameterF("LightWSPos", m_light, 1);
    cb.SetDirty(true);
}

void ShadowPassRenderLoop_cl::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    // The cast is unchecked, so this loop may only be given to contexts whose user data is a
    // generator or null; null draws nothing.
    if (auto* g = static_cast<DepthShadowMapGenerator*>(ctx.GetUserData())) g->RenderShadowPass(ctx);
}
