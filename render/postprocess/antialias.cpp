/*
 * Smooths the lit picture as a post-processing step in two full-screen draws. The filter pass
 * reads three G-buffer textures and writes into a scratch texture through a private render
 * context; the copy pass then brings that result into the target context. Initialisation must come
 * first, since it builds the techniques, the scratch texture and the contexts that each frame
 * uses. The tuning values live in the component's fields: they are written into the technique's
 * parameter string at initialisation and pushed to the shader constants when they change later.
 */
#include "render/postprocess/antialias.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <cstdio>

VIS_IMPLEMENT_CREATABLE(VDeferredShadingAntiAlias, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VDeferredShadingAntiAlias::DefineVariables);

// Array elements are registered singly, so each is set under its own full name, such as
// "Threshold[1]". Element 0 concerns normals and element 1 depth, the same order as x and y of the
// shader constants.
void VDeferredShadingAntiAlias::DefineVariables(VType& t) {
    using C = VDeferredShadingAntiAlias;
    VIS_VARIABLE(t, C, Strength, "Strength", "Strength of the anti-aliasing effect", VULPTYPE_FLOAT, "0.75",
                 "Slider(0,1)", 0);
    VIS_VARIABLE(t, C, Threshold[0], "Threshold[0]", "Threshold value for variations of the normal vector",
                 VULPTYPE_FLOAT, "0.8", "Slider(0,1)", 0);
    VIS_VARIABLE(t, C, Threshold[1], "Threshold[1]", "Threshold value for depth variations", VULPTYPE_FLOAT,
                 "0.001", "Slider(0,1)", 0);
    VIS_VARIABLE(t, C, Weights[0], "Weights[0]", "Weight of normal variations for anti-aliasing",
                 VULPTYPE_FLOAT, "0.35", "Slider(0,1)", 0);
    VIS_VARIABLE(t, C, Weights[1], "Weights[1]", "Weight of depth variations for anti-aliasing",
                 VULPTYPE_FLOAT, "0.35", "Slider(0,1)", 0);
}

namespace {

// Replaces a held reference. The new object is referenced before the old one is released, so
// passing the object already held is harmless: a count of 1 goes to 2 and back to 1 instead of
// reaching 0. Null just empties the slot.
template <class T>
void HoldAntialias(T*& slot, T* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

VCompiledShaderPass* FirstPass(VCompiledTechnique* t) {
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

// Writes one four-float constant with z and w at 0, matching the layout of the parameter string
// built at initialisation. Does nothing when the technique is null or has no pass.
void Put(VCompiledTechnique* t, const char* name, float x, float y) {
    if (VCompiledShaderPass* p = FirstPass(t)) {
        const float v[4] = {x, y, 0, 0};
        p->GetConstantBuffer().SetSingleParameterF(name, v, 1);
    }
}

// Skips sampler indices the pass does not have: with a sampler count of 2, index 2 is ignored.
void Bind(VCompiledShaderPass* p, int sampler, VTextureObject* t) {
    if (p && sampler < p->GetSamplerCount()) p->SetSamplerTexture(sampler, t);
}

} // namespace

VDeferredShadingAntiAlias::VDeferredShadingAntiAlias() : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_ACCUMULATION | VBUFFERFLAG_DEPTH | VBUFFERFLAG_NORMAL;
    m_fPriority = kPriority;
}

VDeferredShadingAntiAlias::VDeferredShadingAntiAlias(IVRendererNode* owner, float strength)
    : VDeferredShadingAntiAlias() {
    // The strength has to be set before initialisation, which prints it into the technique's
    // parameters, and the owner attached before it, because initialisation gives up without a
    // deferred node.
    Strength = strength;
    AttachToOwner(owner);
    InitializePostProcessor();
}

VDeferredShadingAntiAlias::~VDeferredShadingAntiAlias() {
    DeInitializePostProcessor();
}

// Before initialisation this sends nothing and nothing is lost: the fields keep the values and
// initialisation reads them from there.
void VDeferredShadingAntiAlias::SendConstants(bool barrier, bool weights, bool kernel) {
    if (!m_bIsInitialized) return;
    if (barrier) Put(m_pTechnique, "vBarrier", Threshold[0], Threshold[1]);
    if (weights) Put(m_pTechnique, "vWeights", Weights[0], Weights[1]);
    if (kernel) Put(m_pTechnique, "vKernel", Strength, 0.0f);
}

void VDeferredShadingAntiAlias::SetBarrier(float normalThreshold, float depthThreshold) {
    Threshold[0] = normalThreshold, Threshold[1] = depthThreshold;
    SendConstants(true, false, false);
}

void VDeferredShadingAntiAlias::SetWeights(float normalWeight, float depthWeight) {
    Weights[0] = normalWeight, Weights[1] = depthWeight;
    SendConstants(false, true, false);
}

void VDeferredShadingAntiAlias::SetStrength(float strength) {
    Strength = strength;
    SendConstants(false, false, true);
}

bool VDeferredShadingAntiAlias::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    // All three constants are resent whatever the name was, since the base class writes the field
    // directly and does not go through the setters. After a failed set this only repeats the
    // current values.
    SendConstants(true, true, true);
    return ok;
}

void VDeferredShadingAntiAlias::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    CreateTargetContext(8192);
    // Leaving here keeps the initialised flag false, so a later call can try again.
    if (!m_pTargetContext) return;
    // The slot numbers are a contract with the filter shader: Execute binds source i to sampler i.
    SetSourceTexture(0, node->GetGBufferTarget(0));
    SetSourceTexture(1, node->GetDepthSpecTarget());
    SetSourceTexture(2, node->GetGBufferTarget(2));
    m_iNumSourceTextures = 3;
    m_pTargetContext->GetSize(m_iWidth, m_iHeight);
    float nearClip = 0, farClip = 0;
    m_pTargetContext->GetClipPlanes(nearClip, farClip);
    Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShadingEffects.ShaderLib", 0);
    char params[320];
    // InvTexSize is the size of one pixel in texture coordinates and needs the eight decimals: a
    // width of 1280 gives 0.00078125, which four decimals would round to 0.0008. A size of 0
    // yields 0 instead of a division by zero.
    std::snprintf(params, sizeof params,
                  "vBarrier=%.4f,%.4f,0.0,0.0; vWeights=%.4f,%.4f,0.0,0.0; vKernel=%.4f,%.4f,0.0,0.0; "
                  "InvTexSize=%.8f,%.8f,0.0,0.0;",
                  double(Threshold[0]), double(Threshold[1]), double(Weights[0]), double(Weights[1]),
                  double(Strength), 0.0, m_iWidth > 0 ? 1.0 / m_iWidth : 0.0,
                  m_iHeight > 0 ? 1.0 / m_iHeight : 0.0);
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("DeferredShadingAntiAlias", params, nullptr, 2);
    // A technique without a pass counts as missing. Initialisation still completes, and Execute
    // then leaves the picture untouched.
    if (!FirstPass(t)) {
        Vision::Error.Warning(
            "Could not create technique DeferredShadingAntiAlias/DeferredShadingAntiAliasSimple");
        t = nullptr;
    }
    HoldAntialias(m_pTechnique, t);
    VCompiledTechnique* copy =
        Vision::Shaders.CreateTechnique("DeferredShadingAntiAliasCopy", nullptr, nullptr, 0);
    if (!FirstPass(copy)) {
        Vision::Error.Warning("Could not create technique DeferredShadingAntiAliasCopy");
        copy = nullptr;
    }
    HoldAntialias(m_pCopy, copy);
    VisRenderContext_cl* gbuffer = node->GetGBufferContext();
    VisRenderableTexture_cl* first = gbuffer ? gbuffer->GetRenderTarget(0) : nullptr;
    // The scratch texture takes the format of the G-buffer's first target, so the intermediate
    // result is stored like that target.
    const int format = first ? first->GetConfig().m_eFormat : 2;
    HoldAntialias(m_pScratch, GetPostProcessScratchTexture(m_iWidth, m_iHeight, format, 0));
    // Matches the target context in size and clip planes and shares the G-buffer camera. The
    // reference added here is given back in DeInitializePostProcessor.
    auto* c = new VisRenderContext_cl(nullptr, 90.0f, 90.0f, m_iWidth, m_iHeight, nearClip, farClip, 0);
    c->AddRef();
    c->SetVisibilityCollector(nullptr);
    c->SetCamera(gbuffer ? gbuffer->GetCamera() : nullptr);
    c->SetRenderTarget(0, m_pScratch);
    m_pIntermediate = c;
    m_bIsInitialized = true;
}

// Clears each pointer it releases, so a second call does nothing and a later initialisation builds
// everything anew.
void VDeferredShadingAntiAlias::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    HoldAntialias<VCompiledTechnique>(m_pTechnique, nullptr);
    HoldAntialias<VCompiledTechnique>(m_pCopy, nullptr);
    HoldAntialias<VisRenderableTexture_cl>(m_pScratch, nullptr);
    if (m_pIntermediate) m_pIntermediate->Release();
    m_pIntermediate = nullptr;
    RemoveTargetContext();
    ReleaseSourceTextures();
    m_bIsInitialized = false;
}

void VDeferredShadingAntiAlias::Execute() {
    VCompiledShaderPass* filter = FirstPass(m_pTechnique);
    VCompiledShaderPass* copy = FirstPass(m_pCopy);
    // Without either pass the picture would be lost or left half done: leave it as it is.
    if (!m_bIsInitialized || !filter || !copy || !m_pRendererNode) return;
    VRendererNodeHelper* helper = m_pRendererNode->GetRendererNodeHelper();
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
    m_pIntermediate->Activate();
    // Carries out the context switch before drawing, so that the quad lands in the scratch texture
    // and the sources stay unwritten while the filter samples them.
    VisRenderContext_cl::PerformPendingContextSwitch();
    h.BeginOverlayRendering();
    for (int i = 0; i < 3; ++i) Bind(filter, i, GetSourceTexture(i));
    h.DrawTexturedQuad(helper->GetScreenQuad(), GetSourceTexture(0), filter);
    h.EndOverlayRendering();

    // The copy must follow the filter, as it reads the scratch texture just filled.
    m_pTargetContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    h.BeginOverlayRendering();
    Bind(copy, 0, m_pScratch);
    h.DrawTexturedQuad(helper->GetScreenQuad(), m_pScratch, copy);
    h.EndOverlayRendering();
}

// Both branches must keep the same field order, with the node last.
void VDeferredShadingAntiAlias::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << uint8_t(m_bActive) << Threshold[0] << Threshold[1] << Weights[0] << Weights[1]
           << Strength;
        ar.WriteObject(m_pRendererNode);
        return;
    }
    // Everything is read into locals first, so an archive in error leaves the component as it was.
    uint8_t version = 0, active = 0;
    float normalThreshold = 0, depthThreshold = 0, normalWeight = 0, depthWeight = 0, strength = 0;
    ar >> version >> active >> normalThreshold >> depthThreshold >> normalWeight >> depthWeight >> strength;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // Only a node made for this read comes back in the error state; nobody knows it.
        delete node;
        return;
    }
    m_bActive = active != 0;
    // The setters store the values and also update the shader constants if the component is
    // already initialised.
    SetBarrier(normalThreshold, depthThreshold);
    SetWeights(normalWeight, depthWeight);
    SetStrength(strength);
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
    }
}
