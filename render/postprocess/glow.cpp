/*
 * Builds and runs the glow as a chain of screen masks, each drawn alone into a context that is
 * activated by hand. InitializePostProcessor takes the accumulation buffer from the deferred node
 * and makes two working targets, a context for each and four masks. Execute then draws from the
 * accumulation buffer into working target 1, back and forth between 1 and 2 for the blur, and from
 * 1 into the target context. The parameter setters only store values until initialisation is done;
 * afterwards they turn them into shader techniques. A changed variable or downscale mode tears
 * these objects down and builds them again.
 */
#include "render/postprocess/glow.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <algorithm>
#include <cstdio>

VIS_IMPLEMENT_CREATABLE(VPostProcessGlow, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VPostProcessGlow::DefineVariables);

// The default strings repeat the member initialisers in the class, so change both together. The
// constructor that takes an owner starts from other values.
void VPostProcessGlow::DefineVariables(VType& t) {
    using C = VPostProcessGlow;
    // The order of the enum names has to match DownscaleMode_e, where 2X is 0 and 4X is 1.
    VIS_VARIABLE(t, C, DownscaleMode, "DownscaleMode",
                 "Downscale mode (4x is slightly faster, 2x produces higher quality)", VULPTYPE_ENUM,
                 "DOWNSCALE_2X", "DOWNSCALE_2X,DOWNSCALE_4X", 0);
    VIS_VARIABLE(t, C, Bias, "Bias",
                 "Glow Bias (higher bias makes overall picture brighter and increases glow)", VULPTYPE_FLOAT,
                 "0.05", "Slider(0,4)", 0);
    VIS_VARIABLE(t, C, Exponent, "Exponent",
                 "Glow exponent (higher exponent results in more contrast and more selective glow)",
                 VULPTYPE_FLOAT, "1.5", "Slider(0,16)", 0);
    VIS_VARIABLE(t, C, Scale, "Scale", "Glow Scale (higher scale makes bright areas brighter)",
                 VULPTYPE_FLOAT, "0.3333", "Slider(0,10)", 0);
    VIS_VARIABLE(t, C, BlurPasses, "BlurPasses", "Number of blur passes for the glow effect.", VULPTYPE_INT,
                 "3", "", 0);
}

namespace {

// Puts p into a slot that holds a counted reference; a null p just empties it. The new reference
// is taken before the old one is dropped, so storing the object already held cannot destroy it.
template <class T>
void GlowHold(T*& slot, T* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

// Render flags of the working contexts, as the engine knows them.
constexpr int kWorkingContextFlags = 1130497;

} // namespace

VPostProcessGlow::VPostProcessGlow() : VPostProcessingBaseComponent(nullptr) {
    // Flags and priority have to be set before attaching: CreateTargetContext copies the priority
    // into the context, and CanAttachToObject tests the flags.
    m_iRequiredBufferFlags = VBUFFERFLAG_ACCUMULATION;
    m_fPriority = kPriority;
}

// The values come first because initialisation derives target sizes and techniques from them. If
// attaching has already initialised the glow, the last call returns at once.
VPostProcessGlow::VPostProcessGlow(IVRendererNode* owner, int downscaleMode) : VPostProcessGlow() {
    Bias = 0.0f, Exponent = 4.0f, Scale = 4.0f, BlurPasses = 2;
    DownscaleMode = downscaleMode;
    AttachToOwner(owner);
    InitializePostProcessor();
}

// Has to happen in this destructor: the base destructor does not call DeInitializePostProcessor,
// and by then the masks and working targets could no longer be reached.
VPostProcessGlow::~VPostProcessGlow() {
    DeInitializePostProcessor();
}

// Adding d / 2 rounds to the nearest whole before the odd result is lowered by one. With 4x, 1050
// gives 1052 / 4 = 263, then 262; with 2x, 1280 gives 640. A full size of 1 gives 0, which the
// caller has to raise.
int VPostProcessGlow::WorkingSize(int full, int downscaleMode) {
    const int d = downscaleMode == DOWNSCALE_4X ? 4 : 2;
    const int n = (full + d / 2) / d;
    return n % 2 ? n - 1 : n;
}

// Returns a mask carrying one reference that belongs to the caller; DeInitializePostProcessor
// gives it back through GlowHold.
VisScreenMask_cl* VPostProcessGlow::CreateGlowMask(int width, int height, VTextureObject* texture) {
    auto* m = new VisScreenMask_cl();
    m->AddRef();
    m->SetTextureObject(texture);
    m->SetPos(0, 0);
    m->SetTargetSize(float(width), float(height));
    m->SetTransparency(0);
    m->SetWrapping(false, false);
    // Drawn by the glow alone: the engine's own pass over every mask must not show it.
    m->SetVisibleBitmask(0);
    return m;
}

// The step is a fraction of the working target, one technique for each direction: width 1 on a 640
// x 360 target steps 1/640 across and 1/360 down. Before initialisation there are no masks or
// sizes, so the value is just kept.
void VPostProcessGlow::SetBlurWidth(float width) {
    if (!m_bIsInitialized) {
        m_fBlurWidth = width;
        return;
    }
    // An equal width is not enough to skip the work: freshly made masks have no technique yet, and
    // InitializePostProcessor passes in the stored width itself.
    if (width == m_fBlurWidth && m_pBlurMask1->GetTechnique() && m_pBlurMask2->GetTechnique()) return;
    char params[96];
    std::snprintf(params, sizeof params, "BlurSteps=%f,0,0,0;", double(width) / double(m_iWorkingWidth));
    VCompiledTechnique* across = Vision::Shaders.CreateTechnique("Blur", params, nullptr, 2);
    if (!across) {
        m_bValid = false;
        return;
    }
    m_pBlurMask1->SetTechnique(across);
    std::snprintf(params, sizeof params, "BlurSteps=0,%f,0,0;", double(width) / double(m_iWorkingHeight));
    VCompiledTechnique* down = Vision::Shaders.CreateTechnique("Blur", params, nullptr, 2);
    if (!down) {
        m_bValid = false;
        return;
    }
    m_pBlurMask2->SetTechnique(down);
    // Stored only once both techniques exist, so after a failure the same new width is tried again
    // rather than taken as unchanged.
    m_fBlurWidth = width;
}

void VPostProcessGlow::SetGlowParameters(float bias, float exponent, float scale) {
    if (!m_bIsInitialized) {
        Bias = bias, Exponent = exponent, Scale = scale;
        return;
    }
    // As with the blur width, a new downsample mask without a technique forces the build even when
    // the values are equal.
    if (bias == Bias && exponent == Exponent && scale == Scale && m_pDownsampleMask->GetTechnique()) return;
    char params[192];
    // StepSize is one texel of the full-size source, not of the working target, because this pass
    // reads the accumulation buffer. A size of 0 gives a step of 0 instead of a division by zero.
    std::snprintf(params, sizeof params, "GlowParams=%f,%f,%f,0.0;StepSize=%f,%f,0,0;", double(bias),
                  double(exponent), double(scale), m_iFullWidth > 0 ? 1.0 / m_iFullWidth : 0.0,
                  m_iFullHeight > 0 ? 1.0 / m_iFullHeight : 0.0);
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique(
        DownscaleMode == DOWNSCALE_4X ? "GlowDownsample16" : "GlowDownsample", params, nullptr, 2);
    if (!t) {
        m_bValid = false;
        return;
    }
    m_pDownsampleMask->SetTechnique(t);
    Bias = bias, Exponent = exponent, Scale = scale;
}

void VPostProcessGlow::GetGlowParameters(float& bias, float& exponent, float& scale) const {
    bias = Bias, exponent = Exponent, scale = Scale;
}

void VPostProcessGlow::SetDownscaleMode(int mode) {
    if (mode == DownscaleMode) return;
    // The old targets go before the mode changes, and the new ones are sized from the new mode.
    // Without a deferred owner the last call does nothing and the mode is simply stored.
    DeInitializePostProcessor();
    DownscaleMode = mode;
    InitializePostProcessor();
}

bool VPostProcessGlow::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    // The base call writes the member directly, past the setters, so only a rebuild brings the new
    // value into the techniques and target sizes.
    if (m_bIsInitialized) {
        DeInitializePostProcessor();
        InitializePostProcessor();
    }
    return ok;
}

// Keeps the node's switch for the target context in step with the flag. Before initialisation
// there is no context and only the flag changes.
void VPostProcessGlow::SetActive(bool on) {
    if (m_pTargetContext && m_pRendererNode) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
}

void VPostProcessGlow::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    // Without a deferred renderer as owner the glow stays uninitialised, and Execute draws
    // nothing.
    if (!node) return;
    CreateTargetContext(8192);
    if (!m_pTargetContext) return;
    VisRenderableTexture_cl* accumulation = node->GetAccumulationTarget();
    SetSourceTexture(0, accumulation);
    m_iNumSourceTextures = 1;
    Vision::Shaders.LoadShaderLibrary(kLibrary, 0);
    m_pTargetContext->GetSize(m_iFullWidth, m_iFullHeight);
    // Never a target of no size: a sliver of a picture still glows into one texel.
    m_iWorkingWidth = std::max(WorkingSize(m_iFullWidth, DownscaleMode), 1);
    m_iWorkingHeight = std::max(WorkingSize(m_iFullHeight, DownscaleMode), 1);
    const int format = accumulation ? accumulation->GetConfig().m_eFormat : 2;
    // Keys 0 and 1 keep the two targets apart although size and format are equal; a blur pass must
    // not read the target it draws into.
    GlowHold(m_pWorking1, GetPostProcessScratchTexture(m_iWorkingWidth, m_iWorkingHeight, format, 0));
    GlowHold(m_pWorking2, GetPostProcessScratchTexture(m_iWorkingWidth, m_iWorkingHeight, format, 1));
    float nearClip = 0, farClip = 0;
    m_pTargetContext->GetClipPlanes(nearClip, farClip);
    VisRenderContext_cl** contexts[2] = {&m_pBlurContext1, &m_pBlurContext2};
    VisRenderableTexture_cl* targets[2] = {m_pWorking1, m_pWorking2};
    for (int i = 0; i < 2; ++i) {
        auto* c = new VisRenderContext_cl(m_pTargetContext->GetCamera(), 90.0f, 90.0f, m_iWorkingWidth,
                                          m_iWorkingHeight, nearClip, farClip, kWorkingContextFlags);
        c->AddRef();
        c->SetVisibilityCollector(nullptr);
        // No clear is needed, since each mask drawn here covers the whole working target.
        c->SetAutoClear(false);
        c->SetRenderTarget(0, targets[i]);
        *contexts[i] = c;
    }
    m_pDownsampleMask = CreateGlowMask(m_iWorkingWidth, m_iWorkingHeight, accumulation);
    m_pDownsampleMask->SetTextureRange(0, 0, float(m_iFullWidth), float(m_iFullHeight));
    m_pBlurMask1 = CreateGlowMask(m_iWorkingWidth, m_iWorkingHeight, m_pWorking1);
    m_pBlurMask1->SetTextureRange(0, 0, float(m_iWorkingWidth), float(m_iWorkingHeight));
    m_pBlurMask2 = CreateGlowMask(m_iWorkingWidth, m_iWorkingHeight, m_pWorking2);
    m_pBlurMask2->SetTextureRange(0, 0, float(m_iWorkingWidth), float(m_iWorkingHeight));
    // Reads working target 1 because each blur pass ends there, and with no passes it holds the
    // downsampled picture. The small texture range on a full-size mask does the stretching.
    m_pCompositeMask = CreateGlowMask(m_iFullWidth, m_iFullHeight, m_pWorking1);
    m_pCompositeMask->SetTextureRange(0, 0, float(m_iWorkingWidth), float(m_iWorkingHeight));
    m_pCompositeMask->SetTransparency(3);
    // Set before the two setters below: while the flag is false they only store their values, and
    // the masks would be left without techniques.
    m_bIsInitialized = true;
    // The stored values become the new masks' techniques.
    SetBlurWidth(m_fBlurWidth);
    SetGlowParameters(Bias, Exponent, Scale);
}

// The early return makes repeated calls harmless, as when the destructor follows a detach. The
// node must still be known here, because RemoveTargetContext takes the context out of its
// container.
void VPostProcessGlow::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    for (VisScreenMask_cl** m : {&m_pDownsampleMask, &m_pBlurMask1, &m_pBlurMask2, &m_pCompositeMask})
        GlowHold<VisScreenMask_cl>(*m, nullptr);
    m_masks.Clear();
    GlowHold<VisRenderableTexture_cl>(m_pWorking1, nullptr);
    GlowHold<VisRenderableTexture_cl>(m_pWorking2, nullptr);
    for (VisRenderContext_cl** c : {&m_pBlurContext1, &m_pBlurContext2}) {
        if (*c) (*c)->Release();
        *c = nullptr;
    }
    m_bIsInitialized = false;
    RemoveTargetContext();
    ReleaseSourceTextures();
}

// The shared collection is emptied on both sides of the draw, so it holds exactly this mask while
// drawing and no pointer to it afterwards.
void VPostProcessGlow::DrawMask(VisScreenMask_cl* mask) {
    m_masks.Clear();
    m_masks.AppendEntry(mask);
    Vision::RenderLoopHelper.RenderScreenMasks(m_masks, nullptr);
    m_masks.Clear();
}

void VPostProcessGlow::Execute() {
    if (!m_bIsInitialized || !m_pTargetContext) return;
    // The pending switch is carried out at once, so that the next mask lands in the context just
    // activated.
    auto activate = [](VisRenderContext_cl* c) {
        c->Activate();
        VisRenderContext_cl::PerformPendingContextSwitch();
    };
    activate(m_pBlurContext1);
    DrawMask(m_pDownsampleMask);
    // Three passes make eight draws: one downsample, six blurs and the composite. A zero or
    // negative count skips the loop, leaving the unblurred bright part to be added.
    const int passes = std::min(BlurPasses, kMaxBlurPasses);
    for (int i = 0; i < passes; ++i) {
        activate(m_pBlurContext2);
        DrawMask(m_pBlurMask1);
        activate(m_pBlurContext1);
        DrawMask(m_pBlurMask2);
    }
    activate(m_pTargetContext);
    DrawMask(m_pCompositeMask);
}

void VPostProcessGlow::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(m_bActive) << int32_t(DownscaleMode) << Bias << Exponent << Scale << m_fBlurWidth
           << int32_t(BlurPasses);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    // Everything is read into locals in the order it was written, and members are touched only
    // after the error check, so a failed read leaves the glow as it was.
    uint8_t active = 0;
    int32_t mode = 0, passes = 0;
    float bias = 0, exponent = 0, scale = 0, width = 0;
    ar >> active >> mode >> bias >> exponent >> scale >> width >> passes;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // Only a node made for this read comes back in the error state; nobody knows it.
        delete node;
        return;
    }
    // The values read make the targets and techniques anew wherever the glow is attached.
    const bool rebuild = m_bIsInitialized;
    if (rebuild) DeInitializePostProcessor();
    DownscaleMode = mode, Bias = bias, Exponent = exponent, Scale = scale, BlurPasses = passes;
    m_fBlurWidth = width;
    m_bActive = active != 0;
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
    }
    if (node || rebuild) InitializePostProcessor();
    // Comes last because CreateTargetContext switches the new context on whatever the flag says; a
    // glow saved as inactive has to switch it off again.
    SetActive(active != 0);
}
