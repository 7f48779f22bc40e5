/*
 * Blurs the lit picture away from a focus distance in two or three full-screen draws.
 * Initialisation takes the picture and the depth from the deferred renderer, sizes the working
 * targets, and creates the techniques with their constants written into the parameter string;
 * later changes go straight into the constant buffers. Execute then runs copy, blur and, at
 * quarter size, overlay, each reading what the one before it drew. Quarter size decides targets,
 * techniques and contexts alike, so changing it means tearing everything down and initialising
 * again.
 */
#include "render/postprocess/depthoffield.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <cstdio>

VIS_IMPLEMENT_CREATABLE(VPostProcessDepthOfField, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VPostProcessDepthOfField::DefineVariables);

void VPostProcessDepthOfField::DefineVariables(VType& t) {
    using C = VPostProcessDepthOfField;
    VIS_VARIABLE(t, C, QuarterSize, "QuarterSize",
                 "Use quarter-size render target for Depth of Field effect (TRUE is recommended for better "
                 "performance)",
                 VULPTYPE_BOOL, "TRUE", "", 0);
    VIS_VARIABLE(t, C, FocusPoint, "FocusPoint", "Focus point (in world units from the camera)",
                 VULPTYPE_FLOAT, "0.0", "", 0);
    VIS_VARIABLE(t, C, FocusDepth, "FocusDepth", "Size of the focus range (in world units)", VULPTYPE_FLOAT,
                 "5000.0", "", 0);
    // The slider range is not enforced in this class: GetWorkingBlurRadius cuts off negative
    // values but lets a radius above 16 through.
    VIS_VARIABLE(t, C, BlurRadius, "BlurRadius", "Blur Radius (in pixels)", VULPTYPE_FLOAT, "3.0",
                 "Slider(0,16)", 0);
}

namespace {

// Replaces a held reference. The new object is referenced before the old one is released, so
// putting the same object in again cannot destroy it; passing null just empties the slot.
template <class T>
void Hold(T*& slot, T* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

// A technique without any shader pass counts as a failure, so callers get either null or something
// that can draw. The warning carries the plain effect name even when a quarter-size variant was
// asked for.
VCompiledTechnique* Create(const char* name, const char* params, const char* warningName) {
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name, params, nullptr, 2);
    if (!t || t->GetShaderCount() == 0) {
        Vision::Error.Warning("Could not create technique %s", warningName);
        return nullptr;
    }
    return t;
}

VCompiledShaderPass* DofFirstPass(VCompiledTechnique* t) {
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

// Does nothing when the technique is missing. The setters rely on this: they may run before
// initialisation, or at full size where no overlay exists.
void Put(VCompiledTechnique* t, const char* name, float x, float y, float z, float w) {
    if (VCompiledShaderPass* p = DofFirstPass(t)) {
        const float v[4] = {x, y, z, w};
        p->GetConstantBuffer().SetSingleParameterF(name, v, 1);
    }
}

void DofBind(VCompiledShaderPass* p, int sampler, VTextureObject* t) {
    // Samplers the pass does not have are skipped, so a shader that uses fewer textures can still
    // be bound with the same calls.
    if (p && sampler < p->GetSamplerCount()) p->SetSamplerTexture(sampler, t);
}

// A context of the working size that draws into our targets; it sees no scene.
VisRenderContext_cl* MakeWorkingContext(VisContextCamera_cl* camera, int w, int h, float nearClip,
                                        float farClip) {
    auto* c = new VisRenderContext_cl(nullptr, 90.0f, 90.0f, w, h, nearClip, farClip, 0);
    // This reference belongs to the caller; DeInitializePostProcessor gives it back.
    c->AddRef();
    c->SetVisibilityCollector(nullptr);
    c->SetCamera(camera);
    return c;
}

} // namespace

VPostProcessDepthOfField::VPostProcessDepthOfField() : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_DEPTH;
    m_fPriority = kPriority;
}

VPostProcessDepthOfField::VPostProcessDepthOfField(IVRendererNode* owner, int quarterSize)
    : VPostProcessDepthOfField() {
    // Set before attaching, since initialisation picks target sizes and techniques by it. The
    // explicit call below returns at once if attaching has already initialised the component.
    QuarterSize = quarterSize != 0;
    AttachToOwner(owner);
    InitializePostProcessor();
}

VPostProcessDepthOfField::~VPostProcessDepthOfField() {
    DeInitializePostProcessor();
}

// The shaders get the reciprocal: a focus depth of 5000 gives 0.0002, and 0 or a negative depth
// gives 1000000.
float VPostProcessDepthOfField::InverseFocusDepth(float focusDepth) {
    // A focus range of nothing would divide by zero: the sharp range becomes a hair.
    return 1.0f / (focusDepth > 1e-6f ? focusDepth : 1e-6f);
}

// The radius is stored in full-size pixels, while the quarter-size target has half as many pixels
// along each side. A radius of 3 therefore becomes 1.5 there and covers the same part of the
// picture; -2 becomes 0 in both modes.
float VPostProcessDepthOfField::GetWorkingBlurRadius() const {
    const float r = BlurRadius > 0.0f ? BlurRadius : 0.0f;
    return QuarterSize ? r * 0.5f : r;
}

// Copy and overlay both judge sharpness from the depth, so they must get the same focus values or
// the blend would disagree with the blur factor. At full size the overlay is null and its call has
// no effect.
void VPostProcessDepthOfField::SetFocusConstants() {
    const float inv = InverseFocusDepth(FocusDepth);
    Put(m_pCopy, "vFocalBlurParams", FocusPoint, inv, 0.25f, 0.0f);
    Put(m_pOverlay, "vFocalBlurParams", FocusPoint, inv, 0.25f, 0.0f);
}

void VPostProcessDepthOfField::SetBlurConstants() {
    Put(m_pBlur, "fBlurParam", GetWorkingBlurRadius(), 0.0f, 0.0f, 0.0f);
}

void VPostProcessDepthOfField::SetDepthOfFieldParameters(float focusPoint, float focusDepth,
                                                         float blurRadius) {
    // Returning early loses nothing: initialisation writes the stored values into the techniques,
    // so equal values are already there.
    if (focusPoint == FocusPoint && focusDepth == FocusDepth && blurRadius == BlurRadius) return;
    FocusPoint = focusPoint, FocusDepth = focusDepth, BlurRadius = blurRadius;
    SetFocusConstants();
    SetBlurConstants();
}

// On a component that is not initialised the teardown does nothing, but the second call still
// initialises it if it has a deferred owner.
void VPostProcessDepthOfField::SetQuarterSize(bool on) {
    if (on == (QuarterSize != 0)) return;
    QuarterSize = on;
    DeInitializePostProcessor();
    InitializePostProcessor();
}

bool VPostProcessDepthOfField::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    // The base class writes the member by name without telling which one changed. As it may have
    // been QuarterSize, everything is rebuilt; before initialisation the stored value is enough.
    if (m_bIsInitialized) {
        DeInitializePostProcessor();
        InitializePostProcessor();
    }
    return ok;
}

void VPostProcessDepthOfField::SetActive(bool on) {
    // The context is registered with the node separately from the component, so both have to be
    // switched.
    if (m_pTargetContext && m_pRendererNode) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
}

// Can be called repeatedly. Without a deferred owner or a target context it leaves the component
// uninitialised, so a later call can try again.
void VPostProcessDepthOfField::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    CreateTargetContext(8192);
    if (!m_pTargetContext) return;
    // Slot 0 is the accumulation buffer, slot 1 the full-resolution depth; Execute binds them by
    // these numbers.
    SetSourceTexture(0, node->GetGBufferTarget(0));
    SetSourceTexture(1, node->GetDepthSpecTarget());
    m_iNumSourceTextures = 2;

    m_pTargetContext->GetSize(m_iFullWidth, m_iFullHeight);
    // "Quarter" refers to the area: 1280 x 720 becomes 640 x 360. Odd sizes round down, so 1281
    // also gives 640.
    m_iWorkingWidth = QuarterSize ? m_iFullWidth >> 1 : m_iFullWidth;
    m_iWorkingHeight = QuarterSize ? m_iFullHeight >> 1 : m_iFullHeight;
    float nearClip = 0, farClip = 0;
    m_pTargetContext->GetClipPlanes(nearClip, farClip);
    Vision::Shaders.LoadShaderLibrary(kLibrary, 0);

    // A size of 0 gives 0 here instead of a division by zero.
    const float invW = m_iFullWidth > 0 ? 1.0f / float(m_iFullWidth) : 0.0f;
    const float invH = m_iFullHeight > 0 ? 1.0f / float(m_iFullHeight) : 0.0f;
    const float invFocus = InverseFocusDepth(FocusDepth);
    char params[512];
    // The reciprocals get eight decimals because they are small: 1/1920 prints as 0.00052083,
    // where four decimals would leave 0.0005.
    std::snprintf(params, sizeof params,
                  "vFocalBlurParams=%.4f,%.8f,%.4f,0.0; vClipPlanes=%.2f,%.2f,0.0,0.0; "
                  "fInvScreenSize=%.8f,%.8f,0.0,0.0;",
                  double(FocusPoint), double(invFocus), 0.25, double(nearClip), double(farClip), double(invW),
                  double(invH));
    Hold(m_pCopy, Create(QuarterSize ? "DeferredShadingDOFCopyDownsample" : "DeferredShadingDOFCopy", params,
                         "DeferredShadingDOFCopy"));

    // The blur reads the working targets, so its step is one working texel: 1/640 for a 1280 wide
    // picture at quarter size, not 1/1280.
    const float invWorkW = m_iWorkingWidth > 0 ? 1.0f / float(m_iWorkingWidth) : 0.0f;
    const float invWorkH = m_iWorkingHeight > 0 ? 1.0f / float(m_iWorkingHeight) : 0.0f;
    std::snprintf(params, sizeof params, "fBlurParam=%.2f,0.0,0.0,0.0; fInvScreenSize=%.8f,%.8f,0.0,0.0;",
                  double(GetWorkingBlurRadius()), double(invWorkW), double(invWorkH));
    Hold(m_pBlur, Create(QuarterSize ? "DeferredShadingDOFBlurAlpha" : "DeferredShadingDOFBlur", params,
                         "DeferredShadingDOFBlur"));

    // At full size the blur already writes into the final picture, so the overlay stays null and
    // Execute returns before needing it.
    if (QuarterSize) {
        std::snprintf(params, sizeof params,
                      "vFocalBlurParams=%.4f,%.8f,%.4f,0.0; vClipPlanes=%.2f,%.2f,0.0,0.0;",
                      double(FocusPoint), double(invFocus), 0.25, double(nearClip), double(farClip));
        Hold(m_pOverlay, Create("DeferredShadingDOFOverlay", params, "DeferredShadingDOFOverlay"));
    }

    Hold(m_pColor, GetPostProcessScratchTexture(m_iWorkingWidth, m_iWorkingHeight, 2, 0));
    Hold(m_pDepthFactor, GetPostProcessScratchTexture(m_iWorkingWidth, m_iWorkingHeight, 60, 0));
    // The request differs from the colour target's in the last argument alone. The blur reads
    // m_pColor while drawing into this texture, so the two must not be the same one.
    if (QuarterSize) Hold(m_pBlurred, GetPostProcessScratchTexture(m_iWorkingWidth, m_iWorkingHeight, 2, 1));

    VisContextCamera_cl* camera =
        node->GetGBufferContext() ? node->GetGBufferContext()->GetCamera() : nullptr;
    // At full size no blur context is made; the blur then draws into the target context.
    if (QuarterSize) {
        m_pBlurContext = MakeWorkingContext(camera, m_iWorkingWidth, m_iWorkingHeight, nearClip, farClip);
        m_pBlurContext->SetRenderTarget(0, m_pBlurred);
    }
    m_pCopyContext = MakeWorkingContext(camera, m_iWorkingWidth, m_iWorkingHeight, nearClip, farClip);
    // The copy pass fills both targets in one draw: the picture in 0 and the blur factor in 1.
    m_pCopyContext->SetRenderTarget(0, m_pColor);
    m_pCopyContext->SetRenderTarget(1, m_pDepthFactor);
    m_bIsInitialized = true;
}

// Undoes the initialisation and clears the flag, so that InitializePostProcessor can run again
// with other settings. A second call does nothing, which lets the destructor call it in any state.
void VPostProcessDepthOfField::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    Hold<VisRenderableTexture_cl>(m_pColor, nullptr);
    Hold<VisRenderableTexture_cl>(m_pDepthFactor, nullptr);
    Hold<VisRenderableTexture_cl>(m_pBlurred, nullptr);
    Hold<VCompiledTechnique>(m_pCopy, nullptr);
    Hold<VCompiledTechnique>(m_pBlur, nullptr);
    Hold<VCompiledTechnique>(m_pOverlay, nullptr);
    for (VisRenderContext_cl** c : {&m_pCopyContext, &m_pBlurContext}) {
        if (*c) (*c)->Release();
        *c = nullptr;
    }
    RemoveTargetContext();
    ReleaseSourceTextures();
    m_bIsInitialized = false;
}

void VPostProcessDepthOfField::Execute() {
    if (!m_bIsInitialized || !m_pTargetContext || !m_pRendererNode) return;
    // Read again each frame, because the camera range may have changed since the techniques were
    // created.
    float nearClip = 0, farClip = 0;
    m_pTargetContext->GetClipPlanes(nearClip, farClip);
    Put(m_pCopy, "vClipPlanes", nearClip, farClip, 0.25f, 0.0f);
    Put(m_pOverlay, "vClipPlanes", nearClip, farClip, 0.25f, 0.0f);
    // Without the copy and the blur there is nothing to blend: the picture stays sharp.
    VCompiledShaderPass* copy = DofFirstPass(m_pCopy);
    VCompiledShaderPass* blur = DofFirstPass(m_pBlur);
    // Checked before any context is activated, so giving up here leaves the current context as it
    // was.
    if (!copy || !blur) return;
    const bool quarter = QuarterSize != 0;
    VRendererNodeHelper* helper = m_pRendererNode->GetRendererNodeHelper();
    // The half-size quad fits the working targets; the overlay at the end uses the full one.
    const VisRenderVertex_t* quad = quarter ? helper->GetHalfSizeScreenQuad() : helper->GetScreenQuad();
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;

    // The pending switch is carried out before drawing, so that the quad lands in the copy
    // context's targets and not in those of the context before it.
    m_pCopyContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    h.BeginOverlayRendering();
    DofBind(copy, 0, GetSourceTexture(0));
    DofBind(copy, 1, GetSourceTexture(1));
    h.DrawTexturedQuad(quad, GetSourceTexture(0), copy);
    h.EndOverlayRendering();

    (quarter ? m_pBlurContext : m_pTargetContext)->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    h.BeginOverlayRendering();
    DofBind(blur, 0, m_pColor);
    DofBind(blur, 1, m_pDepthFactor);
    h.DrawTexturedQuad(quad, m_pColor, blur);
    h.EndOverlayRendering();
    // The copy pass draws into these two textures again next frame, and a texture must not be
    // bound for reading while it is a render target.
    DofBind(blur, 0, nullptr);
    DofBind(blur, 1, nullptr);

    if (!quarter) return;
    VCompiledShaderPass* overlay = DofFirstPass(m_pOverlay);
    // Activated before the overlay check, so both modes end with the target context current, even
    // when the overlay is missing.
    m_pTargetContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    // Without the overlay the blurred quarter cannot be blended back: the frame stays sharp.
    if (!overlay) return;
    DofBind(overlay, 0, m_pBlurred);
    // The depth comes at full resolution, so the border between sharp and blurred follows the
    // full-size picture although the blurred one has half its width and height.
    DofBind(overlay, 1, GetSourceTexture(1));
    h.BeginOverlayRendering();
    // The quad's texture goes to sampler 0, which is the blurred picture here.
    h.DrawTexturedQuad(helper->GetScreenQuad(), m_pBlurred, overlay);
    h.EndOverlayRendering();
    DofBind(overlay, 0, nullptr);
    DofBind(overlay, 1, nullptr);
}

void VPostProcessDepthOfField::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << uint8_t(m_bActive) << int32_t(QuarterSize) << FocusPoint << FocusDepth
           << BlurRadius;
        ar.WriteObject(m_pRendererNode);
        return;
    }
    // Everything is read into locals first, in the order it was written, so that a cut archive
    // leaves the members untouched.
    uint8_t version = 0, active = 0;
    int32_t quarter = 0;
    float point = 0, depth = 0, radius = 0;
    ar >> version >> active >> quarter >> point >> depth >> radius;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // Only a node made for this read comes back in the error state; nobody knows it.
        delete node;
        return;
    }
    // Must come before InitializePostProcessor, which sizes the targets by it. Without a node the
    // values are merely stored.
    QuarterSize = quarter != 0;
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
        InitializePostProcessor();
    }
    // Runs after initialisation so that the values reach the new techniques. SetActive comes last
    // because it needs the target context to switch it along with the component.
    SetDepthOfFieldParameters(point, depth, radius);
    SetActive(active != 0);
}
