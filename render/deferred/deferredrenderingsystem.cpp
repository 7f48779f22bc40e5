/*
 * Runs a deferred renderer: solid geometry fills four colour targets and a depth-stencil target,
 * further contexts draw over the accumulation target, and a sun with optional back light, corona
 * and shadow map follows the time of day. The settings live in fields, and a change that affects
 * resources goes through Rebuild, which removes the sun, tears down, sets up again and makes the
 * sun anew from those fields. SetUp installs the shader provider, then makes targets, contexts and
 * post-processors in that order, since later steps read what earlier ones stored. Engine callbacks
 * drive the sun's update, resizing and shutdown.
 */
#include "render/deferred/deferredrenderingsystem.h"

#include "platform/engine/vapp.h"
#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimeofday.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredparticles.h"
#include "render/deferred/deferredshadingrenderloop.h"
#include "render/deferred/deferredshadingshaderprovider.h"
#include "render/deferred/translucencyrenderloop.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"
#include "render/timeofday/timeofday.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

VIS_IMPLEMENT_CREATABLE(VDeferredRenderingSystem, IVRendererNode, &Vision::GetEngineModule(),
                        &VDeferredRenderingSystem::DefineVariables);

namespace {

// Gives up one held reference and clears the pointer, so a second Drop of the same slot does
// nothing. The destructor relies on this when it drops slots that TearDown has already emptied.
template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// A held renderable texture of that name, size and format. A target of the same name
// made before with other values gives up its name, so that a rebuild gets fresh ones.
VisRenderableTexture_cl* MakeTarget(const char* name, int w, int h, int format, bool depthStencil) {
    // The cast gives null for a texture of that name that is not renderable, and such a texture
    // keeps its name.
    if (auto* old =
            dynamic_cast<VisRenderableTexture_cl*>(Vision::TextureManager.GetTextureObjectByName(name))) {
        const VisRenderableTextureConfig_t& c = old->GetConfig();
        if (c.m_iWidth != w || c.m_iHeight != h || c.m_eFormat != format) old->SetFilename("");
    }
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
    cfg.m_bIsDepthStencilTarget = depthStencil;
    cfg.m_bRenderTargetOnly = depthStencil;
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
    // This reference belongs to the caller; null comes back when the manager could not make the
    // target.
    if (t) t->AddRef();
    return t;
}

// Takes over the reference MakeTarget added, without adding another. Should the new pointer equal
// the old one, that extra reference keeps the texture alive through the release.
void Replace(VisRenderableTexture_cl*& slot, VisRenderableTexture_cl* t) {
    if (slot) slot->Release();
    slot = t;
}

} // namespace

// Makes the settings reachable by name for SetVariable. The default strings are separate from the
// values the constructor with arguments sets: the shadow range is 4096 here and 8192 there, the
// sun's intensity 1.0 here and 0 there.
void VDeferredRenderingSystem::DefineVariables(VType& t) {
    using C = VDeferredRenderingSystem;
    VIS_VARIABLE(t, C, UseLightmaps, "UseLightmaps", "Use Lightmaps and Lightgrid for static lighting",
                 VULPTYPE_BOOL, "FALSE", "", 0);
    VIS_VARIABLE(t, C, UseHDR, "UseHDR", "Use High Dynamic Range (HDR) rendering", VULPTYPE_BOOL, "FALSE", "",
                 0);
    VIS_VARIABLE(t, C, SunLight, "SunLight", "Enable sun light", VULPTYPE_BOOL, "TRUE", "", 0);
    VIS_VARIABLE(t, C, SunIntensity, "SunIntensity", "Sun Light: Intensity of the sun", VULPTYPE_FLOAT, "1.0",
                 "", 0);
    VIS_VARIABLE(t, C, SunShadowsEnabled, "SunShadowsEnabled", "Sun Light: Sun casts shadows", VULPTYPE_BOOL,
                 "TRUE", "", 0);
    VIS_VARIABLE(t, C, Corona, "Corona", "Sun Light: Sun has corona", VULPTYPE_BOOL, "TRUE", "", 0);
    VIS_VARIABLE(t, C, CoronaFilename, "CoronaFilename", "Sun Light: Corona texture file name",
                 VULPTYPE_VSTRING, "\\mainlens.dds", "BitmapFile", 4096);
    VIS_VARIABLE(t, C, ShadowRange, "ShadowRange", "Sun Light: Shadow Range", VULPTYPE_FLOAT, "4096.0", "",
                 0);
    VIS_VARIABLE(
        t, C, ShadowCenterUpdateDistance, "ShadowCenterUpdateDistance",
        "Sun Light: Distance to pass before shadow center updates. Should be much smaller than ShadowRange",
        VULPTYPE_FLOAT, "256.0", "", 0);
    VIS_VARIABLE(t, C, ShadowTextureSize, "ShadowTextureSize", "Sun Light: Shadow Texture Size", VULPTYPE_INT,
                 "1024", "", 0);
    // The list offers 1 and 2; CreateSun takes anything above 1 as two cascades, and
    // CreateSunShadowMap writes the count back as 1 or 2.
    VIS_VARIABLE(t, C, ShadowCascades, "ShadowCascades",
                 "Number of shadow cascades (1=no additional cascades)", VULPTYPE_INT, "2", "intlist(1,2)",
                 0);
    VIS_VARIABLE(t, C, ShadowOffset, "ShadowOffset", "Sun Light: Shadow Offset", VULPTYPE_FLOAT, "10.0", "",
                 0);
    VIS_VARIABLE(
        t, C, ShadowContextFilterBitmask, "ShadowContextFilterBitmask",
        "Shadow Filter bimask. Compared against the VisibleBitmask of scene elements that should cast a "
        "dynamic shadow",
        VULPTYPE_INT, "65535", "Bitmask", 0);
    VIS_VARIABLE(t, C, BackLight, "BackLight", "Sun Light: Use additional backlight pass", VULPTYPE_BOOL,
                 "FALSE", "", 0);
}

// Registers for callbacks and makes no targets or contexts. Those come with the first SetUp,
// reached by reading a saved form or by a Rebuild after a setting changes.
VDeferredRenderingSystem::VDeferredRenderingSystem() : IVRendererNode(nullptr) {
    RegisterCallbacks();
}

// Takes the view's angles and clip planes from the output context before SetUp, because the
// contexts made there are constructed with the stored values. No sun is made here; that takes a
// call to CreateSun.
VDeferredRenderingSystem::VDeferredRenderingSystem(VisRenderContext_cl* outputContext, bool useLightmaps,
                                                   bool useHDR, IVisibilityCollectorSource* visibilitySource)
    : IVRendererNode(outputContext), UseLightmaps(useLightmaps), UseHDR(useHDR), SunIntensity(0.0f),
      ShadowTextureSize(1024), ShadowCascades(2), ShadowRange(8192.0f), ShadowOffset(10.0f),
      SunShadowsEnabled(true), Corona(true), m_pVisibilitySource(visibilitySource) {
    RegisterCallbacks();
    VisRenderContext_cl* from = GetFinalOutputContext();
    float fx, fy, n, f;
    from->GetFOV(fx, fy);
    from->GetClipPlanes(n, f);
    SetFOV(fx, fy);
    SetClipPlanes(n, f);
    SetUp();
}

// Deregisters first, so no engine notice reaches a half-destroyed renderer. The sun goes before
// TearDown because its shadow map was built on the geometry context. TearDown returns at once when
// the renderer is not set up, hence the drops repeated after it.
VDeferredRenderingSystem::~VDeferredRenderingSystem() {
    if (m_bCallbacksRegistered) {
        Vision::Callbacks.OnVisibilityPerformed.DeregisterCallback(this);
        Vision::Callbacks.OnRendererNodeRendered.DeregisterCallback(this);
        Vision::Callbacks.OnEngineDeInit.DeregisterCallback(this);
        Vision::Callbacks.OnVideoChanged.DeregisterCallback(this);
    }
    RemoveSun();
    TearDown();
    // What the post-processors left in the application's shared cache goes with us.
    if (IVisApp_cl* app = Vision::GetApplication()) app->PurgeResourceCache();
    Drop(m_pDeferredProvider);
    Drop(m_pPreviousProvider);
    ReleaseTechniques();
    for (VisRenderableTexture_cl** t :
         {&m_pAccumulation, &m_pDiffuse, &m_pNormal, &m_pDepthSpec, &m_pDepthStencil})
        Drop(*t);
    Drop(m_pGBufferLoop);
    Drop(m_pTranslucencyLoop);
    Drop(m_pComposeLoop);
    m_pComposeCopy = nullptr;
    RemoveAllComponents();
}

// The two particle components are made here, not in SetUp, so they and their collections outlive a
// Rebuild. The flag set at the end tells the destructor that there is something to deregister.
void VDeferredRenderingSystem::RegisterCallbacks() {
    m_pParticleComponent = std::make_unique<VDeferredParticleComponent>();
    m_pDistortionComponent = std::make_unique<VDeferredDistortionComponent>();
    Vision::Callbacks.OnVisibilityPerformed.RegisterCallback(this);
    Vision::Callbacks.OnRendererNodeRendered.RegisterCallback(this);
    Vision::Callbacks.OnEngineDeInit.RegisterCallback(this);
    Vision::Callbacks.OnVideoChanged.RegisterCallback(this);
    m_bCallbacksRegistered = true;
}

// Without an output context of its own the renderer works for the main one: size, camera and the
// starting view values are read from whichever this answers.
VisRenderContext_cl* VDeferredRenderingSystem::GetFinalOutputContext() const {
    return GetOutputContext() ? GetOutputContext() : Vision::Contexts.GetMainRenderContext();
}

// The index matches the render target slot that CreateGBufferContext binds each texture to. The
// depth-stencil target has no index, and any other number answers null.
VisRenderableTexture_cl* VDeferredRenderingSystem::GetGBufferTarget(int index) const {
    switch (index) {
        case 0: return m_pAccumulation;
        case 1: return m_pDiffuse;
        case 2: return m_pNormal;
        case 3: return m_pDepthSpec;
        default: return nullptr;
    }
}

// ---- settings ----

bool VDeferredRenderingSystem::SetVariable(const char* name, const char* value) {
    const bool ok = IVRendererNode::SetVariable(name, value);
    // A value that did not parse changed nothing, so there is nothing to rebuild.
    if (!ok) return false;
    // While updates are held, a changed value is only noted, so setting ten variables costs one
    // rebuild at the end and not ten.
    if (m_iPropertyUpdateHold > 0)
        m_bRebuildPending = true;
    else
        Rebuild();
    return ok;
}

// Holds nest: with a count of 2, the first call lowers it to 1 and does nothing more, the second
// reaches 0 and rebuilds if a value changed meanwhile. A call without a hold is ignored, so the
// count cannot go negative here.
void VDeferredRenderingSystem::EndPropertyUpdate() {
    if (m_iPropertyUpdateHold <= 0) return;
    if (--m_iPropertyUpdateHold == 0 && m_bRebuildPending) Rebuild();
}

// The shader provider is constructed with this flag, so a change needs a new provider and
// therefore a full rebuild. It happens at once, even during a property hold.
void VDeferredRenderingSystem::SetUseLightmaps(bool on) {
    if (on == UseLightmaps) return;
    UseLightmaps = on;
    Rebuild();
}

// The flag decides the formats of the accumulation and normal targets, which are fixed when
// CreateTargets makes them.
void VDeferredRenderingSystem::SetUseHDR(bool on) {
    if (on == UseHDR) return;
    UseHDR = on;
    Rebuild();
}

// The comparison is with the size of the targets in use, after render scale and device limit,
// since CreateTargets stores that size in the same fields.
void VDeferredRenderingSystem::SetTargetSize(int width, int height) {
    if (width == m_iTargetWidth && height == m_iTargetHeight) return;
    m_iTargetWidth = width, m_iTargetHeight = height;
    Rebuild();
}

// Scales outside 0.25 to 1 are pulled to the nearest end before the comparison, so 1.5 on a
// full-size view changes nothing. Before the first set-up the value is just stored, and
// CreateTargets reads it later.
void VDeferredRenderingSystem::SetRenderScale(float scale) {
    scale = std::clamp(scale, 0.25f, 1.0f);
    if (scale == m_fRenderScale) return;
    m_fRenderScale = scale;
    if (m_bInitialized) Rebuild();
}

// Answers the size of the targets, which a render scale makes smaller than the output. Until a
// size is known the base class answers.
void VDeferredRenderingSystem::GetViewSize(int& width, int& height) {
    if (m_iTargetWidth > 0 && m_iTargetHeight > 0) {
        width = m_iTargetWidth, height = m_iTargetHeight;
        return;
    }
    IVRendererNode::GetViewSize(width, height);
}

// Visits the contexts that share this view's projection: the target contexts of the
// post-processors and the renderer's own three. Those not yet made are skipped, so it may be
// called before SetUp, as the constructor does through SetFOV. The sun's shadow contexts are not
// among them.
template <class F>
void VDeferredRenderingSystem::ForEachViewContext(F f) {
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            if (VisRenderContext_cl* c = pp->GetTargetContext()) f(c);
    if (m_pGBufferContext) f(m_pGBufferContext);
    if (m_pTranslucencyContext) f(m_pTranslucencyContext);
    if (m_pComposeContext) f(m_pComposeContext);
}

// Stores the angles as well as passing them on, because contexts made by a later SetUp are
// constructed from the fields.
void VDeferredRenderingSystem::SetFOV(float fovX, float fovY) {
    if (fovX == m_fFovX && fovY == m_fFovY) return;
    m_fFovX = fovX, m_fFovY = fovY;
    ForEachViewContext([&](VisRenderContext_cl* c) { c->SetFOV(fovX, fovY); });
    OnViewPropertiesChanged();
}

void VDeferredRenderingSystem::SetClipPlanes(float nearClip, float farClip) {
    if (nearClip == m_fNear && farClip == m_fFar) return;
    m_fNear = nearClip, m_fFar = farClip;
    ForEachViewContext([&](VisRenderContext_cl* c) { c->SetClipPlanes(nearClip, farClip); });
    OnViewPropertiesChanged();
}

// There is no early return as in the two setters above, since no earlier matrix is kept to compare
// with.
void VDeferredRenderingSystem::SetCustomProjectionMatrix(const VisMatrix4x4_cl* m) {
    ForEachViewContext([&](VisRenderContext_cl* c) { c->SetCustomProjectionMatrix(m); });
    OnViewPropertiesChanged();
}

// ---- set-up and teardown ----

void VDeferredRenderingSystem::InstallShaderProvider() {
    // Without this guard a second call would save our own provider as the previous one, and
    // TearDown would then have nothing else to put back.
    if (m_pDeferredProvider) return;
    IVisApp_cl* app = Vision::GetApplication();
    m_pPreviousProvider = app ? app->GetShaderProvider() : nullptr;
    // Held while ours is installed, since TearDown gives it back to the application and reassigns
    // shaders through it.
    if (m_pPreviousProvider) m_pPreviousProvider->AddRef();
    m_pDeferredProvider = new DeferredShadingShaderProvider(UseLightmaps);
    m_pDeferredProvider->AddRef();
    if (app) app->SetShaderProvider(m_pDeferredProvider);
}

// Works out the real size and the formats, then replaces the five targets. It must run before the
// contexts are made, as they are constructed with the stored size and bind the textures.
void VDeferredRenderingSystem::CreateTargets(int width, int height) {
    VisRenderContext_cl* out = GetFinalOutputContext();
    if (width == 0 || height == 0) width = out->GetWidth(), height = out->GetHeight();
    // A view drawn smaller keeps the output's shape; the final pass scales it up.
    if (m_fRenderScale < 1.0f) {
        // Rounds to the nearest pixel: 1281 x 720 at a scale of 0.5 gives 641 x 360.
        width = int(std::lround(float(width) * m_fRenderScale));
        height = int(std::lround(float(height) * m_fRenderScale));
    }
    const int limit = Vision::Renderer.GetMaxRenderTargetSize();
    // Each side is cut by itself: with a limit of 4096, 5000 x 2000 becomes 4096 x 2000, so the
    // shape may change here.
    if (width > limit || height > limit) {
        Vision::Error.Warning(
            "! Deferred render targets of %d x %d are larger than the device allows; using %d x %d", width,
            height, std::min(width, limit), std::min(height, limit));
        width = std::min(width, limit), height = std::min(height, limit);
    }
    // An output with no area, or a side that rounded to 0, still gives a target of at least one
    // pixel.
    width = std::max(width, 1), height = std::max(height, 1);
    // From here on the fields hold the size of the targets in use, which the contexts, the
    // translucency loop and GetViewSize read.
    m_iTargetWidth = width, m_iTargetHeight = height;
    // The screen quads follow the view's size.
    GetRendererNodeHelper()->InvalidateFrustum();

    // High range needs a device that can bind targets of different depths together, because the
    // accumulation target then has 64 bits a pixel beside the 32 of the albedo. Where it cannot,
    // UseHDR stays set and the local format alone falls back, which is why the normal's format
    // below is chosen from it and not from UseHDR.
    int format = VTF_R8G8B8A8;
    if (UseHDR) {
        if (Vision::Renderer.SupportsIndependentMRTBitDepths())
            format = VTF_R16G16B16A16F;
        else
            Vision::Error.Warning("HDR for deferred rendering is not supported on this graphics card. "
                                  "Fallback to non-HDR mode.");
    }
    // Only the light adds up beyond 1: the albedo comes from 8-bit textures and the
    // normal is packed to 0..1, so their targets stay narrow (half the bytes of a
    // high-range one each, some 7 MiB at 1280 x 720), the normal with 10 bits a direction.
    const int diffuseFormat = VTF_R8G8B8A8;
    const int normalFormat = format == VTF_R16G16B16A16F ? int(VTF_R10G10B10A2) : int(VTF_R8G8B8A8);
    // These checks come before the first Replace, so a refused format leaves the target slots as
    // they were.
    for (int f : {format, normalFormat, int(VTF_DEPTH_SPEC)})
        if (!Vision::Renderer.IsRenderTargetFormatSupported(f)) {
            Vision::Error.FatalError("Render Target Format not supported");
            return;
        }
    Replace(m_pAccumulation, MakeTarget("AccumulationBuffer", width, height, format, false));
    Replace(m_pDiffuse, MakeTarget("DiffuseBuffer", width, height, diffuseFormat, false));
    Replace(m_pNormal, MakeTarget("NormalBuffer", width, height, normalFormat, false));
    Replace(m_pDepthSpec, MakeTarget("DepthSpecBuffer", width, height, VTF_DEPTH_SPEC, false));
    Replace(m_pDepthStencil, MakeTarget("DepthStencilTarget", width, height, VTF_DEPTHSTENCIL_SHADOW, true));
}

// Makes the context that draws solid geometry into the four colour targets at once. Needs
// CreateTargets to have run. The other two contexts take their camera and collector from it, so it
// is the first to be made.
void VDeferredRenderingSystem::CreateGBufferContext() {
    if (m_pGBufferContext) return;
    m_pGBufferLoop = new DeferredShadingRenderLoop_cl();
    m_pGBufferLoop->AddRef();
    VisRenderContext_cl* out = GetFinalOutputContext();
    // Uses the output's camera, so the deferred view follows it, but has its own size, which the
    // render scale may make smaller.
    auto* c = new VisRenderContext_cl(out->GetCamera(), m_fFovX, m_fFovY, m_iTargetWidth, m_iTargetHeight,
                                      m_fNear, m_fFar, 537604);
    c->SetName("DeferredGBuffer");
    c->SetRenderTarget(0, m_pAccumulation);
    c->SetRenderTarget(1, m_pDiffuse);
    c->SetRenderTarget(2, m_pNormal);
    c->SetRenderTarget(3, m_pDepthSpec);
    c->SetDepthStencilTarget(m_pDepthStencil);
    c->SetRenderLoop(m_pGBufferLoop);
    // The loop clears the targets itself.
    c->SetAutoClear(false);
    // The renderer owns this collector, wherever it came from. The contexts get the bare pointer,
    // which TearDown must take from them before the collector is deleted.
    m_pGBufferCollector.reset(m_pVisibilitySource ? m_pVisibilitySource->CreateMainViewCollector()
                                                  : new VisVisibilityCollector_cl());
    m_pGBufferCollector->SetContext(c);
    c->SetVisibilityCollector(m_pGBufferCollector.get());
    c->SetUserData(this);
    // The composing context has 1000100 and the translucent one 10001000. The three values fix the
    // order of the passes, so change them together.
    c->SetPriority(1000000.0f);
    c->SetRenderMask(1025);
    m_pGBufferContext = c;
    // Our own reference, which keeps the pointer valid after TearDown has taken the context out of
    // the container.
    c->AddRef();
    GetContextContainer()->AddContext(c);
}

// Shares the accumulation target, the depth-stencil target and the collector with the geometry
// context, so it works on that context's picture, depth and visible set and needs no visibility
// pass of its own.
void VDeferredRenderingSystem::CreateTranslucencyContext() {
    if (m_pTranslucencyContext) return;
    auto* c = new VisRenderContext_cl(m_pGBufferContext ? m_pGBufferContext->GetCamera() : nullptr, m_fFovX,
                                      m_fFovY, m_iTargetWidth, m_iTargetHeight, m_fNear, m_fFar, 8196);
    c->SetName("DeferredTranslucency");
    c->SetVisibilityCollector(m_pGBufferCollector.get());
    c->SetRenderMask(1);
    c->SetRenderTarget(0, m_pAccumulation);
    c->SetDepthStencilTarget(m_pDepthStencil);
    // Draws over the lit picture: nothing to clear.
    c->SetAutoClear(false);
    c->SetUserData(this);
    c->SetPriority(10001000.0f);
    m_pTranslucencyContext = c;
    c->AddRef();
    GetContextContainer()->AddContext(c);
    // The loop is given the target size when constructed, so it is made anew with each context and
    // dropped in TearDown.
    m_pTranslucencyLoop = new TranslucencyRenderLoop_cl(this, m_iTargetWidth, m_iTargetHeight, 0);
    m_pTranslucencyLoop->AddRef();
    c->SetRenderLoop(m_pTranslucencyLoop);
}

// May be called before set-up: the wish is remembered and SetUp calls again once the targets
// exist. It also survives TearDown, so a Rebuild brings the context back.
void VDeferredRenderingSystem::CreateComposeContext() {
    m_bComposeWanted = true;
    if (m_pComposeContext || !m_bInitialized) return;
    auto* c = new VisRenderContext_cl(m_pGBufferContext ? m_pGBufferContext->GetCamera() : nullptr, m_fFovX,
                                      m_fFovY, m_iTargetWidth, m_iTargetHeight, m_fNear, m_fFar, 8192);
    c->SetName("DeferredCompose");
    c->SetVisibilityCollector(m_pGBufferCollector.get());
    c->SetRenderTarget(0, m_pAccumulation);
    c->SetDepthStencilTarget(m_pDepthStencil);
    // Composes onto the lit picture: nothing to clear.
    c->SetAutoClear(false);
    c->SetUserData(this);
    c->SetPriority(1000100.0f);
    m_pComposeContext = c;
    c->AddRef();
    GetContextContainer()->AddContext(c);
    // This copy is a component of the renderer like the others, which is why
    // GetFinalOutputComponent passes over it and TearDown removes it.
    m_pComposeCopy = new VDeferredShadingCopy(this);
    m_pComposeCopy->InitializePostProcessor();
    m_pComposeLoop = new PostProcessRenderLoop_cl(m_pComposeCopy);
    m_pComposeLoop->AddRef();
    c->SetRenderLoop(m_pComposeLoop);
    // Replaces the collector set above: the finished context holds none, as its loop only runs the
    // copy.
    c->SetVisibilityCollector(nullptr);
}

// Takes the size from the output context and makes everything in order of need. Does nothing when
// already set up, so changed settings take effect through Rebuild, which tears down first.
void VDeferredRenderingSystem::SetUp() {
    if (m_bInitialized) return;
    VisRenderContext_cl* out = GetFinalOutputContext();
    const int w = out->GetWidth(), h = out->GetHeight();
    InstallShaderProvider();
    CreateTargets(w, h);
    CreateGBufferContext();
    CreateTranslucencyContext();
    // Post-processors attached before set-up start only now, when the targets and the two contexts
    // above exist.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            pp->InitializePostProcessor();
    // Must be set before the next line, since CreateComposeContext returns early while the
    // renderer is not set up.
    m_bInitialized = true;
    if (m_bComposeWanted) CreateComposeContext();
}

// Empties the samplers before giving up the techniques, so a pass that someone else still holds no
// longer refers to our targets. Pass 0 is enough, being the one the copy methods bind to.
void VDeferredRenderingSystem::ReleaseTechniques() {
    for (VCompiledTechnique** t : {&m_pCopyWithDepth, &m_pCopyDepth}) {
        if (!*t) continue;
        VCompiledShaderPass* pass = (*t)->GetShader(0);
        for (int i = 0; pass && i < pass->GetSamplerCount(); ++i) pass->SetSamplerTexture(i, nullptr);
        Drop(*t);
    }
}

// Undoes SetUp: post-processors first, while the contexts and targets they may refer to still
// exist, then contexts, collector, loops and targets. Settings stay in their fields for the next
// SetUp.
void VDeferredRenderingSystem::TearDown() {
    if (!m_bInitialized) return;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            pp->DeInitializePostProcessor();
    ReleaseTechniques();
    // Collector and loop are taken off each context before it is dropped. A context that is still
    // referenced elsewhere would otherwise keep a pointer to the collector deleted just below.
    for (VisRenderContext_cl** c : {&m_pGBufferContext, &m_pTranslucencyContext, &m_pComposeContext}) {
        if (!*c) continue;
        (*c)->SetVisibilityCollector(nullptr);
        (*c)->SetRenderLoop(nullptr);
        GetContextContainer()->RemoveContext(*c);
        Drop(*c);
    }
    m_pGBufferCollector.reset();
    Drop(m_pDiffuse);
    Drop(m_pNormal);
    Drop(m_pDepthStencil);
    Drop(m_pGBufferLoop);
    Drop(m_pTranslucencyLoop);
    Drop(m_pComposeLoop);
    if (m_pComposeCopy) {
        RemoveComponent(m_pComposeCopy);
        m_pComposeCopy = nullptr;
    }
    // The earlier provider goes back in before ours is dropped, so the application is not left
    // with a provider we have given up. Static meshes and models still carry shaders that ours
    // assigned, hence the reassignment; with no earlier provider there is nobody to do it.
    if (IVisApp_cl* app = Vision::GetApplication()) app->SetShaderProvider(m_pPreviousProvider);
    if (m_pPreviousProvider) {
        m_pPreviousProvider->ReassignAllStaticMeshShaders();
        m_pPreviousProvider->ReassignAllModelShaders();
    }
    Drop(m_pPreviousProvider);
    Drop(m_pDeferredProvider);
    Drop(m_pAccumulation);
    Drop(m_pDepthSpec);
    m_bInitialized = false;
}

// The sun is removed before the teardown and made after the set-up because its shadow map is built
// on the geometry context, which is replaced in between. RemoveSun leaves SunLight and the other
// settings alone, so the new sun matches the old one.
void VDeferredRenderingSystem::Rebuild() {
    ++m_iRebuilds;
    m_bRebuildPending = false;
    OnViewPropertiesChanged();
    RemoveSun();
    TearDown();
    SetUp();
    if (SunLight)
        CreateSun(SunIntensity, CoronaFilename, ShadowRange, ShadowTextureSize, m_bShadowAlternateFrames,
                  BackLight, ShadowOffset);
    UpdateSun();
}

// Frees sun, targets and contexts but keeps the settings and the callback registrations, so a
// later Rebuild brings the same view back, with its sun if SunLight is set.
void VDeferredRenderingSystem::Deactivate() {
    RemoveSun();
    TearDown();
}

// ---- components ----

VPostProcessingBaseComponent* VDeferredRenderingSystem::GetFinalOutputComponent() {
    // Tone mapping wins over a plain copy. If neither is attached, a copy is made and attached, so
    // the call can change the component list.
    if (auto* t = static_cast<VPostProcessingBaseComponent*>(
            FindComponentOfType(&VPostProcessToneMapping::classVPostProcessToneMapping)))
        return t;
    // The compose context's copy is no final output.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (GetComponent(i) != m_pComposeCopy &&
            GetComponent(i)->IsOfType(&VDeferredShadingCopy::classVDeferredShadingCopy))
            return static_cast<VDeferredShadingCopy*>(GetComponent(i));
    auto* copy = new VDeferredShadingCopy();
    AddComponent(copy);
    return copy;
}

void VDeferredRenderingSystem::RemovePostProcessors() {
    // Goes backwards because removing a component moves the later ones down; counting up would
    // skip the one after each removal. The copy and final resolve components stay.
    for (int i = GetComponentCount() - 1; i >= 0; --i) {
        IVObjectComponent* c = GetComponent(i);
        if (c->IsOfType(&VPostProcessingBaseComponent::classVPostProcessingBaseComponent) &&
            !c->IsOfType(&VDeferredShadingCopy::classVDeferredShadingCopy) &&
            !c->IsOfType(&VDeferredShadingFinalResolve::classVDeferredShadingFinalResolve))
            RemoveComponent(c);
    }
}

// Each bit adds one effect, in the order of the tests below. With 69 (64 + 4 + 1) that is ambient
// occlusion, lights and tone mapping, and the tone mapping is answered. With bit 64 clear a simple
// copy takes the place of tone mapping, so there is an output either way.
VPostProcessingBaseComponent* VDeferredRenderingSystem::AddDefaultPostProcessors(int flags) {
    if (flags & 1) {
        auto* ssao = new VPostProcessSSAO(this, 48.0f, 2, 3, true, VPostProcessSSAO::ADAPTIVE);
        ssao->Offset = 3.0f;
        ssao->RangeFactor = 0.0001f;
    }
    if (flags & 2) {
        auto* glow = new VPostProcessGlow(this, VPostProcessGlow::DOWNSCALE_2X);
        glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
    }
    if (flags & 4) new VDeferredShadingLights(this, VDeferredShadingLights::PCF16, UseLightmaps, 2.0f, 2.0f);
    if (flags & 8) {
        auto* dof = new VPostProcessDepthOfField(this, 1);
        dof->SetDepthOfFieldParameters(0.0f, 5000.0f, 3.0f);
    }
    if (flags & 16) new VDeferredShadingAntiAlias(this, 1.0f);
    if (flags & 32) new VDeferredShadingDepthFog(this);
    VPostProcessingBaseComponent* last = nullptr;
    if (flags & 64)
        last = new VPostProcessToneMapping(this, VPostProcessToneMapping::SCALE, 1.0f, 1.0f, 0.0f, 0.0f);
    else
        last = new VSimpleCopyPostprocess(this);
    // Made after the output step and answered in its place, so with this bit the caller gets the
    // rim light and not the tone mapping or copy.
    if (flags & 128) last = new VDeferredShadingRimLight(this, VColorRef(255, 220, 200, 255), 8.0f, 1.0f);
    return last;
}

// ---- drawing helpers ----

void VDeferredRenderingSystem::DrawScreenQuad(bool halfSize, VCompiledTechnique* technique,
                                              bool accumulation) {
    // Shared by the copy methods. Without a technique the quad is drawn with a null shader;
    // without the accumulation flag it has no texture of its own and the technique's samplers
    // supply the picture. The begin and end calls must stay paired around the draw.
    VRendererNodeHelper* helper = GetRendererNodeHelper();
    const VisRenderVertex_t* quad = halfSize ? helper->GetHalfSizeScreenQuad() : helper->GetScreenQuad();
    Vision::RenderLoopHelper.BeginOverlayRendering();
    Vision::RenderLoopHelper.DrawTexturedQuad(quad, accumulation ? m_pAccumulation : nullptr,
                                              technique ? technique->GetShader(0) : nullptr);
    Vision::RenderLoopHelper.EndOverlayRendering();
}

void VDeferredRenderingSystem::DrawAccumulationOverlay(bool halfSize) {
    DrawScreenQuad(halfSize, nullptr, true);
}

void VDeferredRenderingSystem::CopyAccumulationWithDepth(bool halfSize) {
    // Loaded on first use and held until ReleaseTechniques. If the library lacks the technique,
    // nothing is drawn and the next call tries again.
    if (!m_pCopyWithDepth) {
        Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShading.ShaderLib");
        m_pCopyWithDepth = Vision::Shaders.CreateTechnique("CopyWithDepthOutput");
        if (!m_pCopyWithDepth) return;
        m_pCopyWithDepth->AddRef();
    }
    VCompiledShaderPass* pass = m_pCopyWithDepth->GetShader(0);
    if (!pass) return;
    // Bound on every call, as a technique may have been loaded before the present targets were
    // made. The counts keep a pass with fewer samplers from being written past its end.
    if (pass->GetSamplerCount() > 0) pass->SetSamplerTexture(0, m_pAccumulation);
    if (pass->GetSamplerCount() > 1) pass->SetSamplerTexture(1, m_pDepthStencil);
    DrawScreenQuad(halfSize, m_pCopyWithDepth, true);
}

void VDeferredRenderingSystem::CopyDepthOnly(bool halfSize) {
    if (!m_pCopyDepth) {
        Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShading.ShaderLib");
        m_pCopyDepth = Vision::Shaders.CreateTechnique("CopyDepthOnly");
        if (!m_pCopyDepth) return;
        m_pCopyDepth->AddRef();
    }
    VCompiledShaderPass* pass = m_pCopyDepth->GetShader(0);
    if (!pass) return;
    if (pass->GetSamplerCount() > 0) pass->SetSamplerTexture(0, m_pDepthStencil);
    // No accumulation texture is passed, since sampler 0 carries the depth here.
    DrawScreenQuad(halfSize, m_pCopyDepth, false);
}

// ---- engine notices ----

void VDeferredRenderingSystem::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (!data) return;
    // One handler serves four callbacks and tells them apart by the sender's address, which also
    // decides what the data object may be cast to.
    if (data->m_pSender == &Vision::Callbacks.OnVisibilityPerformed) {
        // After the shadow view's visibility the sun and the generator's copy of the view.
        if (SunShadowsEnabled && m_spShadowMap && m_spShadowMap->GetShadowViewCollector() &&
            static_cast<VisObjectDataObject_cl*>(data)->m_pObject ==
                m_spShadowMap->GetShadowViewCollector()) {
            // The sun comes first: UpdateSun gives the generator its new target and light
            // position, and the frustum update then works from them.
            UpdateSun();
            m_spShadowMap->UpdateViewFrustum();
        }
    } else if (data->m_pSender == &Vision::Callbacks.OnRendererNodeRendered) {
        // With shadows off there is no shadow visibility pass to wait for, so the sun is updated
        // once this renderer has been drawn.
        if (!SunShadowsEnabled && static_cast<VisObjectDataObject_cl*>(data)->m_pObject == this &&
            m_pSunLight)
            UpdateSun();
    } else if (data->m_pSender == &Vision::Callbacks.OnEngineDeInit) {
        // Resources are freed while the engine still exists, not later in the destructor. The
        // destructor's own calls then find nothing left to do.
        RemoveSun();
        TearDown();
    } else if (data->m_pSender == &Vision::Callbacks.OnVideoChanged) {
        auto* video = static_cast<VisVideoChangedDataObject_cl*>(data);
        // A renderer that draws into another context does not follow the size of the main window.
        if (GetOutputContext() == Vision::Contexts.GetMainRenderContext())
            SetTargetSize(video->m_iWidth, video->m_iHeight);
    }
}

// ---- saved form ----

void VDeferredRenderingSystem::Serialize(VArchive& ar) {
    // The order of the fields is the file format: reading below must take them in the same order
    // and widths, and a new field needs a higher version and a version test.
    if (ar.IsSaving()) {
        ar << kArchiveVersion;
        ar << int32_t(SunShadowsEnabled) << int32_t(UseHDR) << uint8_t(m_bShadowAlternateFrames)
           << int32_t(UseLightmaps);
        ar << ShadowRange << int32_t(ShadowTextureSize) << int32_t(ShadowCascades)
           << int32_t(ShadowContextFilterBitmask) << ShadowCenterUpdateDistance;
        ar << int32_t(SunLight);
        if (SunLight) {
            // The corona is written while its light exists.
            const bool corona = m_pCoronaLight != nullptr;
            ar << SunIntensity << int32_t(corona);
            if (corona) ar.WriteStringBinary(CoronaFilename);
            ar << int32_t(BackLight) << ShadowOffset;
        }
        IVRendererNode::Serialize(ar);
        return;
    }
    // Read into copies: a damaged form leaves the renderer as it was.
    uint8_t version = 0;
    ar >> version;
    // A form newer than this code may hold fields it does not know, which would shift everything
    // after them, so it is refused before anything is read.
    if (version > kArchiveVersion) {
        ar.SetError();
        return;
    }
    // Most copies start from the present values, so fields missing from an older form stay as they
    // are. A version 4 form brings the filter but neither the centre distance nor the cascade
    // count, so those two keep their values.
    int32_t shadows = 0, hdr = 0, lightmaps = 0, texSize = ShadowTextureSize, cascades = ShadowCascades,
            filter = ShadowContextFilterBitmask, sun = 0, corona = Corona, back = BackLight;
    uint8_t alternate = 0;
    float range = 0, centre = ShadowCenterUpdateDistance, intensity = SunIntensity, offset = ShadowOffset;
    std::string coronaName = CoronaFilename;
    ar >> shadows >> hdr >> alternate >> lightmaps >> range >> texSize;
    if (version >= 6) ar >> cascades;
    if (version >= 4) ar >> filter;
    if (version >= 5) ar >> centre;
    ar >> sun;
    if (sun) {
        ar >> intensity >> corona;
        if (corona) {
            int32_t length = 0;
            ar >> length;
            // The length must be below the field's size, leaving room for the closing zero, and
            // within what the archive still holds. This is checked before the string is sized, so
            // a damaged length causes neither a huge allocation nor a read past the end.
            if (length < 0 || length >= int32_t(sizeof CoronaFilename) ||
                size_t(length) > ar.GetRemaining()) {
                ar.SetError();
                return;
            }
            coronaName.assign(size_t(length), '\0');
            ar.Read(coronaName.data(), size_t(length));
        }
        ar >> back >> offset;
    }
    // The last point at which a failed read can be dropped without trace; below it the base class
    // and the fields take the new values.
    if (ar.HasError()) return;
    IVRendererNode::Serialize(ar);
    SunShadowsEnabled = shadows != 0, UseHDR = hdr != 0, m_bShadowAlternateFrames = alternate != 0;
    UseLightmaps = lightmaps != 0, ShadowRange = range, ShadowTextureSize = texSize,
    ShadowCascades = cascades;
    ShadowContextFilterBitmask = filter, ShadowCenterUpdateDistance = centre, SunLight = sun != 0;
    SunIntensity = intensity, Corona = corona != 0, BackLight = back != 0, ShadowOffset = offset;
    // Clearing first and copying at most one byte less than the size keeps the name
    // zero-terminated, whatever was there before.
    std::memset(CoronaFilename, 0, sizeof CoronaFilename);
    std::memcpy(CoronaFilename, coronaName.data(), std::min(coronaName.size(), sizeof CoronaFilename - 1));
    // Set-up comes before the sun, whose shadow map needs the geometry context.
    SetUp();
    if (SunLight)
        CreateSun(SunIntensity, CoronaFilename, ShadowRange, ShadowTextureSize, m_bShadowAlternateFrames,
                  BackLight, ShadowOffset);
}

// ---- the sun ----

void VDeferredRenderingSystem::CreateSun(float intensity, const char* corona, float shadowRange,
                                         int shadowTextureSize, bool alternateFrames, bool backLight,
                                         float shadowOffset) {
    // An existing sun is removed first, so there is one at most and its lights and shadow map do
    // not pile up.
    RemoveSun();
    // The name may be our own field: take it before anything is stored.
    const std::string coronaName = corona ? corona : "";
    SunIntensity = intensity, ShadowRange = shadowRange, ShadowTextureSize = shadowTextureSize;
    ShadowOffset = shadowOffset, m_bShadowAlternateFrames = alternateFrames;
    SunLight = true, BackLight = backLight;
    // Needs both the setting and a texture name; an empty name gives a sun without a corona.
    const bool wantCorona = Corona && !coronaName.empty();
    // Makes a directional light with its own shadow casting and corona off: shadows come from the
    // generator attached later, the corona from a separate light. UpdateSun replaces colour,
    // multiplier and direction when there is a time-of-day handler; without one these starting
    // values remain.
    auto directional = [intensity](const VisVector_cl& dir, float multiplier, VColorRef colour) {
        VisLightSource_cl* l =
            Vision::Game.CreateLight(VisVector_cl(4000, 4000, 8000), VIS_LIGHT_DIRECTED, intensity);
        l->SetCastShadows(false, false);
        l->SetDirection(dir);
        l->SetAttenuation(1, nullptr);
        l->SetCorona(false);
        l->SetMultiplier(multiplier);
        l->SetColor(colour);
        l->SetVisibleBitmask(1);
        return l;
    };
    m_pSunLight = directional(VisVector_cl(-0.4f, -0.4f, -0.8f), intensity, VColorRef(255, 220, 180, 255));
    // A weaker, bluish light from the opposite side, still pointing down, at a third of the sun's
    // intensity: 1.5 gives about 0.5.
    if (backLight)
        m_pBackLight =
            directional(VisVector_cl(0.4f, 0.4f, -0.8f), intensity * 0.333f, VColorRef(220, 220, 255, 255));
    if (wantCorona) {
        // A separate light that carries the corona. It starts at the origin and gets its place and
        // tint from UpdateSun.
        m_pCoronaLight = Vision::Game.CreateLight(VisVector_cl(0, 0, 0), VIS_LIGHT_POINT, 0.0f);
        m_pCoronaLight->SetCastShadows(false, false);
        m_pCoronaLight->SetCorona(true, 1.0f);
        m_pCoronaLight->SetCoronaCheckBlockSize(24);
        m_pCoronaLight->SetCoronaScaleMode(2);
        m_pCoronaLight->SetCoronaTexture(coronaName.c_str());
    }
    // The lights are made first because the generator is attached to the sun. The map is held here
    // too, so SetSunShadowsEnabled can detach it from the light without losing it.
    if (SunShadowsEnabled)
        m_spShadowMap = CreateSunShadowMap(m_pSunLight, shadowTextureSize, ShadowCascades > 1,
                                           alternateFrames, shadowRange, shadowOffset);
    UpdateSun();
}

// Builds the generator on the geometry context, attaches it to the sun and writes the size, range
// and cascade count it used back to the settings, so that a Rebuild or a saved form repeats them.
DepthShadowMapGenerator* VDeferredRenderingSystem::CreateSunShadowMap(VisLightSource_cl* sun, int textureSize,
                                                                      bool twoCascades, bool alternateFrames,
                                                                      float range, float offset) {
    const float primary[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Without the application's source the shadow view sees with a plain collector (the
    // generator makes it a shadow view's: the casters its contexts' filter lets through).
    VisVisibilityCollector_cl* collector = m_pVisibilitySource
                                               ? m_pVisibilitySource->CreateShadowViewCollector()
                                               : new VisVisibilityCollector_cl();
    auto* g = new DepthShadowMapGenerator(m_pGBufferContext, textureSize, primary,
                                          "\\shaders\\Shadow.ShaderLib", twoCascades, true, false, collector);
    // A first position only; UpdateSun moves the light along the day's direction.
    const VisVector_cl p = sun->GetPosition();
    const float position[4] = {p.x, p.y, p.z, 1.0f};
    g->SetLightPosition(position);
    g->SetDepthRange(range);
    g->SetBias(offset);
    g->SetEnabled(true);
    g->SetRenderFilterMask(unsigned(ShadowContextFilterBitmask));
    g->SetPositionRelative(false);
    g->SetCastStaticGeometry(true);
    g->SetMinTargetMovement(ShadowCenterUpdateDistance);
    // The second context may be missing, hence the null test.
    for (int i = 0; i < 2; ++i)
        if (VisRenderContext_cl* c = g->GetShadowContext(i)) c->SetRenderFlags(c->GetRenderFlags() & ~1);
    g->SetAlternateFrames(alternateFrames);
    sun->SetShadowMapGenerator(g);
    ShadowTextureSize = textureSize, ShadowRange = range, ShadowCascades = twoCascades ? 2 : 1;
    return g;
}

// Switching off detaches and disables the map but keeps it, so switching on again needs no new
// one. The flag also decides which callback in OnHandleCallback updates the sun.
void VDeferredRenderingSystem::SetSunShadowsEnabled(bool on) {
    if (m_spShadowMap) {
        if (m_pSunLight) m_pSunLight->SetShadowMapGenerator(on ? m_spShadowMap.GetPtr() : nullptr);
        m_spShadowMap->SetEnabled(on);
    }
    SunShadowsEnabled = on;
}

// The sun light stands for the whole set: without it there is nothing to remove, and the ambient
// colour is left alone.
void VDeferredRenderingSystem::RemoveSun() {
    if (!m_pSunLight) return;
    // The generator is taken off the light before our reference goes, so the light does not refer
    // to a map that may be gone.
    m_pSunLight->SetShadowMapGenerator(nullptr);
    m_spShadowMap = nullptr;
    for (VisLightSource_cl** l : {&m_pSunLight, &m_pBackLight, &m_pCoronaLight})
        if (*l) {
            (*l)->Remove();
            *l = nullptr;
        }
    // The renderer keeps these values by itself, so they are reset; otherwise forward-lit passes
    // would still be lit by the removed sun.
    Vision::Renderer.SetGlobalAmbientColor(0.0f, 0.0f, 0.0f, 1.0f);
    Vision::Renderer.SetSun(VisVector_cl(0, 0, -1), 0.0f, 0.0f, 0.0f, 0.0f);
}

// Carries the time of day over to the sun, back light, corona, shadow map, sky, ambient colour and
// fog. Does nothing without a sun light or a time-of-day handler.
void VDeferredRenderingSystem::UpdateSun() {
    IVTimeOfDay* tod = Vision::Renderer.GetTimeOfDayHandler();
    if (!m_pSunLight || !tod) return;
    // The direction in which the light travels, made very long so that its reverse can serve as a
    // far-off light position for the shadow map.
    const VisVector_cl d = tod->GetSunLightDirection() * 100000.0f;
    VColorRef c;
    float s1 = 0, s2 = 0, s3 = 0;
    tod->GetDayColors(1.0f, c, s1, s2, s3);
    m_pSunLight->SetColor(c);
    const auto* handler = dynamic_cast<const VTimeOfDay*>(tod);
    // Sky layers follow the day only when the handler is a VTimeOfDay with its sky flag set. This
    // has to happen before the second GetDayColors call below, which overwrites the three
    // strengths. Layer 0 is left alone.
    if (VisSky_cl* sky = Vision::World.GetActiveSky(); sky && handler && handler->GetSkyDriveFlag()) {
        const int layers = sky->GetLayerCount();
        if (layers > 1) sky->GetLayer(1)->SetIntensity(s1);
        if (layers > 2) sky->GetLayer(2)->SetIntensity(s3);
        if (layers > 3) sky->GetLayer(3)->SetIntensity(s2);
    }
    VColorRef a;
    tod->GetDayColors(0.1f, a, s1, s2, s3);
    Vision::Renderer.SetGlobalAmbientColor(a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, 1.0f);
    const VisContextCamera_cl* camera = m_pGBufferContext ? m_pGBufferContext->GetCamera() : nullptr;
    if (m_spShadowMap) {
        // Centres the shadows 2500 units ahead of the camera and not on it, so more of the covered
        // range lies where the view looks.
        if (camera)
            m_spShadowMap->SetTarget(camera->GetPosition() + camera->GetDirection() * 2500.0f, ShadowRange);
        m_spShadowMap->SetMinTargetMovement(ShadowCenterUpdateDistance);
        const float light[4] = {-d.x, -d.y, -d.z, 1.0f};
        m_spShadowMap->SetLightPosition(light);
    }
    const VisVector_cl dn = d.GetNormalized();
    // Negative while the light shines downwards: -1 with the sun overhead, 0 at the horizon,
    // positive once it is below.
    const float h = dn.z;
    // Brightness from the sun's height: overhead gives 1, h = -0.5 gives 0.5 to the power 0.65,
    // about 0.64, and at or below the horizon it is 0. The clamp matters, as a fractional power of
    // a negative number is not a number.
    float e = std::pow(std::max(-h, 0.0f), 0.65f);
    if (!(e >= 0.0f)) e = 0.0f; // a direction that is no number lights nothing
    m_pSunLight->SetMultiplier(e * SunIntensity);
    if (m_pBackLight) m_pBackLight->SetMultiplier(SunIntensity * 0.333f * e);
    m_pSunLight->SetDirection(d);
    // Turned round horizontally with the height kept, so the back light comes from the other side
    // but still from above.
    if (m_pBackLight) m_pBackLight->SetDirection(VisVector_cl(-d.x, -d.y, d.z));
    if (m_pCoronaLight) {
        float nearClip = 0, farClip = 0;
        if (m_pGBufferContext) m_pGBufferContext->GetClipPlanes(nearClip, farClip);
        const VisVector_cl eye = camera ? camera->GetPosition() : VisVector_cl(0, 0, 0);
        // Placed against the light's travel at 95% of the far clip distance, so it stays inside
        // the far plane: with a far plane of 10000 it lies 9500 units from the eye. Starting from
        // the eye makes it move with the camera, as something infinitely far away would seem to.
        m_pCoronaLight->SetPosition(eye - dn * (0.95f * farClip));
        // The colour is scaled so that its strongest channel is full and only the hue remains; a
        // black colour divides by 1 instead of 0. With no fade, 200, 100, 50 becomes 255, 127, 63.
        float largest = float(std::max({c.r, c.g, c.b}));
        if (largest <= 0.0f) largest = 1.0f;
        // Stays near full for most of the day, is about 0.79 at the horizon and reaches 0 when h
        // is 0.1, so the corona lingers a little after the sunlight itself has gone.
        const float fade = std::min(1.0f, std::pow(std::max(0.0f, 0.1f - h), 0.1f));
        auto channel = [&](uint8_t v) {
            return uint8_t(std::clamp(int(v / largest * fade * 255.0f), 0, 255));
        };
        m_pCoronaLight->SetColor(VColorRef(channel(c.r), channel(c.g), channel(c.b), 255));
    }
    VColorRef fog;
    float start = 0, end = 0;
    tod->GetFog(fog, start, end);
    Vision::World.SetLinearDepthFog(start, end, fog);
    // Runs after colour, multiplier and direction are set, so it has the last word on the light,
    // and before the lines below, so its colour and multiplier also reach forward-lit passes.
    if (m_sunAdjuster) m_sunAdjuster(*m_pSunLight);
    // What forward-lit passes see of the sun.
    const VColorRef sun = m_pSunLight->GetColor();
    Vision::Renderer.SetSun(dn, sun.r / 255.0f, sun.g / 255.0f, sun.b / 255.0f, m_pSunLight->GetMultiplier());
}
