#include "render/deferred/deferredrenderingsystem.h"

#include "platform/engine/vapp.h"
#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "render/deferred/deferredshadingrenderloop.h"
#include "render/deferred/deferredshadingshaderprovider.h"
#include "render/deferred/translucencyrenderloop.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/tonemapping.h"

#include <algorithm>
#include <cstring>
#include <string>

VIS_IMPLEMENT_CREATABLE(VDeferredRenderingSystem, IVRendererNode, &Vision::GetEngineModule(),
                        &VDeferredRenderingSystem::DefineVariables);

namespace {

template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// A held renderable texture of that name, size and format. A target of the same name
// made before with other values gives up its name, so that a rebuild gets fresh ones.
VisRenderableTexture_cl* MakeTarget(const char* name, int w, int h, int format, bool depthStencil) {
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
    if (t) t->AddRef();
    return t;
}

void Replace(VisRenderableTexture_cl*& slot, VisRenderableTexture_cl* t) {
    if (slot) slot->Release();
    slot = t;
}

} // namespace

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

VDeferredRenderingSystem::VDeferredRenderingSystem() : IVRendererNode(nullptr) {
    RegisterCallbacks();
}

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

VDeferredRenderingSystem::~VDeferredRenderingSystem() {
    if (m_bCallbacksRegistered) {
        Vision::Callbacks.OnVisibilityPerformed.DeregisterCallback(this);
        Vision::Callbacks.OnRendererNodeRendered.DeregisterCallback(this);
        Vision::Callbacks.OnEngineDeInit.DeregisterCallback(this);
        Vision::Callbacks.OnVideoChanged.DeregisterCallback(this);
    }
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
    RemoveAllComponents();
}

void VDeferredRenderingSystem::RegisterCallbacks() {
    Vision::Callbacks.OnVisibilityPerformed.RegisterCallback(this);
    Vision::Callbacks.OnRendererNodeRendered.RegisterCallback(this);
    Vision::Callbacks.OnEngineDeInit.RegisterCallback(this);
    Vision::Callbacks.OnVideoChanged.RegisterCallback(this);
    m_bCallbacksRegistered = true;
}

VisRenderContext_cl* VDeferredRenderingSystem::GetFinalOutputContext() const {
    return GetOutputContext() ? GetOutputContext() : Vision::Contexts.GetMainRenderContext();
}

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
    if (m_iPropertyUpdateHold > 0)
        m_bRebuildPending = true;
    else
        Rebuild();
    return ok;
}

void VDeferredRenderingSystem::EndPropertyUpdate() {
    if (m_iPropertyUpdateHold <= 0) return;
    if (--m_iPropertyUpdateHold == 0 && m_bRebuildPending) Rebuild();
}

void VDeferredRenderingSystem::SetUseLightmaps(bool on) {
    if (on == UseLightmaps) return;
    UseLightmaps = on;
    Rebuild();
}

void VDeferredRenderingSystem::SetUseHDR(bool on) {
    if (on == UseHDR) return;
    UseHDR = on;
    Rebuild();
}

void VDeferredRenderingSystem::SetTargetSize(int width, int height) {
    if (width == m_iTargetWidth && height == m_iTargetHeight) return;
    m_iTargetWidth = width, m_iTargetHeight = height;
    Rebuild();
}

template <class F>
void VDeferredRenderingSystem::ForEachViewContext(F f) {
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            if (VisRenderContext_cl* c = pp->GetTargetContext()) f(c);
    if (m_pGBufferContext) f(m_pGBufferContext);
    if (m_pTranslucencyContext) f(m_pTranslucencyContext);
}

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

void VDeferredRenderingSystem::SetCustomProjectionMatrix(const VisMatrix4x4_cl* m) {
    ForEachViewContext([&](VisRenderContext_cl* c) { c->SetCustomProjectionMatrix(m); });
    OnViewPropertiesChanged();
}

// ---- set-up and teardown ----

void VDeferredRenderingSystem::InstallShaderProvider() {
    if (m_pDeferredProvider) return;
    IVisApp_cl* app = Vision::GetApplication();
    m_pPreviousProvider = app ? app->GetShaderProvider() : nullptr;
    if (m_pPreviousProvider) m_pPreviousProvider->AddRef();
    m_pDeferredProvider = new DeferredShadingShaderProvider(UseLightmaps);
    m_pDeferredProvider->AddRef();
    if (app) app->SetShaderProvider(m_pDeferredProvider);
}

void VDeferredRenderingSystem::CreateTargets(int width, int height) {
    VisRenderContext_cl* out = GetFinalOutputContext();
    if (width == 0 || height == 0) width = out->GetWidth(), height = out->GetHeight();
    const int limit = Vision::Renderer.GetMaxRenderTargetSize();
    if (width > limit || height > limit) {
        Vision::Error.Warning(
            "! Deferred render targets of %d x %d are larger than the device allows; using %d x %d", width,
            height, std::min(width, limit), std::min(height, limit));
        width = std::min(width, limit), height = std::min(height, limit);
    }
    width = std::max(width, 1), height = std::max(height, 1);
    m_iTargetWidth = width, m_iTargetHeight = height;

    int format = VTF_R8G8B8A8;
    if (UseHDR) {
        if (Vision::Renderer.SupportsIndependentMRTBitDepths())
            format = VTF_R16G16B16A16F;
        else
            Vision::Error.Warning("HDR for deferred rendering is not supported on this graphics card. "
                                  "Fallback to non-HDR mode.");
    }
    for (int f : {format, int(VTF_DEPTH_SPEC)})
        if (!Vision::Renderer.IsRenderTargetFormatSupported(f)) {
            Vision::Error.FatalError("Render Target Format not supported");
            return;
        }
    Replace(m_pAccumulation, MakeTarget("AccumulationBuffer", width, height, format, false));
    Replace(m_pDiffuse, MakeTarget("DiffuseBuffer", width, height, format, false));
    Replace(m_pNormal, MakeTarget("NormalBuffer", width, height, format, false));
    Replace(m_pDepthSpec, MakeTarget("DepthSpecBuffer", width, height, VTF_DEPTH_SPEC, false));
    Replace(m_pDepthStencil, MakeTarget("DepthStencilTarget", width, height, VTF_DEPTHSTENCIL_SHADOW, true));
}

void VDeferredRenderingSystem::CreateGBufferContext() {
    if (m_pGBufferContext) return;
    m_pGBufferLoop = new DeferredShadingRenderLoop_cl();
    m_pGBufferLoop->AddRef();
    VisRenderContext_cl* out = GetFinalOutputContext();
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
    m_pGBufferCollector.reset(m_pVisibilitySource ? m_pVisibilitySource->CreateMainViewCollector()
                                                  : new VisVisibilityCollector_cl());
    m_pGBufferCollector->SetContext(c);
    c->SetVisibilityCollector(m_pGBufferCollector.get());
    c->SetUserData(this);
    c->SetPriority(1000000.0f);
    c->SetRenderMask(1025);
    m_pGBufferContext = c;
    c->AddRef();
    GetContextContainer()->AddContext(c);
}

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
    m_pTranslucencyLoop = new TranslucencyRenderLoop_cl(this, m_iTargetWidth, m_iTargetHeight, 0);
    m_pTranslucencyLoop->AddRef();
    c->SetRenderLoop(m_pTranslucencyLoop);
}

void VDeferredRenderingSystem::SetUp() {
    if (m_bInitialized) return;
    VisRenderContext_cl* out = GetFinalOutputContext();
    const int w = out->GetWidth(), h = out->GetHeight();
    InstallShaderProvider();
    CreateTargets(w, h);
    CreateGBufferContext();
    CreateTranslucencyContext();
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            pp->InitializePostProcessor();
    m_bInitialized = true;
}

void VDeferredRenderingSystem::ReleaseTechniques() {
    for (VCompiledTechnique** t : {&m_pCopyWithDepth, &m_pCopyDepth}) {
        if (!*t) continue;
        VCompiledShaderPass* pass = (*t)->GetShader(0);
        for (int i = 0; pass && i < pass->GetSamplerCount(); ++i) pass->SetSamplerTexture(i, nullptr);
        Drop(*t);
    }
}

void VDeferredRenderingSystem::TearDown() {
    if (!m_bInitialized) return;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* pp = dynamic_cast<VPostProcessingBaseComponent*>(GetComponent(i)))
            pp->DeInitializePostProcessor();
    ReleaseTechniques();
    for (VisRenderContext_cl** c : {&m_pGBufferContext, &m_pTranslucencyContext}) {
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

void VDeferredRenderingSystem::Rebuild() {
    ++m_iRebuilds;
    m_bRebuildPending = false;
    OnViewPropertiesChanged();
    RemoveSun();
    TearDown();
    SetUp();
    if (SunLight) CreateSun();
    UpdateSun();
}

void VDeferredRenderingSystem::Deactivate() {
    RemoveSun();
    TearDown();
}

// ---- components ----

VPostProcessingBaseComponent* VDeferredRenderingSystem::GetFinalOutputComponent() {
    if (auto* t = static_cast<VPostProcessingBaseComponent*>(
            FindComponentOfType(&VPostProcessToneMapping::classVPostProcessToneMapping)))
        return t;
    if (auto* c = static_cast<VDeferredShadingCopy*>(
            FindComponentOfType(&VDeferredShadingCopy::classVDeferredShadingCopy)))
        return c;
    auto* copy = new VDeferredShadingCopy();
    AddComponent(copy);
    return copy;
}

void VDeferredRenderingSystem::RemovePostProcessors() {
    for (int i = GetComponentCount() - 1; i >= 0; --i) {
        IVObjectComponent* c = GetComponent(i);
        if (c->IsOfType(&VPostProcessingBaseComponent::classVPostProcessingBaseComponent) &&
            !c->IsOfType(&VDeferredShadingCopy::classVDeferredShadingCopy) &&
            !c->IsOfType(&VDeferredShadingFinalResolve::classVDeferredShadingFinalResolve))
            RemoveComponent(c);
    }
}

// ---- drawing helpers ----

void VDeferredRenderingSystem::DrawScreenQuad(bool halfSize, VCompiledTechnique* technique,
                                              bool accumulation) {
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
    if (!m_pCopyWithDepth) {
        Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShading.ShaderLib");
        m_pCopyWithDepth = Vision::Shaders.CreateTechnique("CopyWithDepthOutput");
        if (!m_pCopyWithDepth) return;
        m_pCopyWithDepth->AddRef();
    }
    VCompiledShaderPass* pass = m_pCopyWithDepth->GetShader(0);
    if (!pass) return;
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
    DrawScreenQuad(halfSize, m_pCopyDepth, false);
}

// ---- engine notices ----

void VDeferredRenderingSystem::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (!data) return;
    if (data->m_pSender == &Vision::Callbacks.OnVisibilityPerformed) {
        // The sun's shadow view re-centres here once the shadow-map generator exists.
    } else if (data->m_pSender == &Vision::Callbacks.OnRendererNodeRendered) {
        if (!SunShadowsEnabled && static_cast<VisObjectDataObject_cl*>(data)->m_pObject == this && SunLight)
            UpdateSun();
    } else if (data->m_pSender == &Vision::Callbacks.OnEngineDeInit) {
        RemoveSun();
        TearDown();
    } else if (data->m_pSender == &Vision::Callbacks.OnVideoChanged) {
        auto* video = static_cast<VisVideoChangedDataObject_cl*>(data);
        if (GetOutputContext() == Vision::Contexts.GetMainRenderContext())
            SetTargetSize(video->m_iWidth, video->m_iHeight);
    }
}

// ---- saved form ----

void VDeferredRenderingSystem::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << kArchiveVersion;
        ar << int32_t(SunShadowsEnabled) << int32_t(UseHDR) << uint8_t(m_bShadowAlternateFrames)
           << int32_t(UseLightmaps);
        ar << ShadowRange << int32_t(ShadowTextureSize) << int32_t(ShadowCascades)
           << int32_t(ShadowContextFilterBitmask) << ShadowCenterUpdateDistance;
        ar << int32_t(SunLight);
        if (SunLight) {
            // The corona is only written while its light exists (it comes with the sun).
            const bool corona = false;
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
    if (version > kArchiveVersion) {
        ar.SetError();
        return;
    }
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
    if (ar.HasError()) return;
    IVRendererNode::Serialize(ar);
    SunShadowsEnabled = shadows != 0, UseHDR = hdr != 0, m_bShadowAlternateFrames = alternate != 0;
    UseLightmaps = lightmaps != 0, ShadowRange = range, ShadowTextureSize = texSize,
    ShadowCascades = cascades;
    ShadowContextFilterBitmask = filter, ShadowCenterUpdateDistance = centre, SunLight = sun != 0;
    SunIntensity = intensity, Corona = corona != 0, BackLight = back != 0, ShadowOffset = offset;
    std::memset(CoronaFilename, 0, sizeof CoronaFilename);
    std::memcpy(CoronaFilename, coronaName.data(), std::min(coronaName.size(), sizeof CoronaFilename - 1));
    SetUp();
    if (SunLight) CreateSun();
}
