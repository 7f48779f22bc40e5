#include "render/postprocess/simplecopypostprocess.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/renderloopgather.h"

namespace {

void SimplecopypostprocessDefineNoVariables(VType& t) {
    (void)t;
}

} // namespace

VIS_IMPLEMENT_CREATABLE(VSimpleCopyPostprocess, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &SimplecopypostprocessDefineNoVariables);

VSimpleCopyPostprocess::VSimpleCopyPostprocess(IVRendererNode* owner)
    : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_ACCUMULATION;
    m_bAlwaysExecute = true;
    m_fPriority = kPriority;
    AttachToOwner(owner);
    if (owner) InitializePostProcessor();
}

VSimpleCopyPostprocess::~VSimpleCopyPostprocess() {
    DeInitializePostProcessor();
}

void VSimpleCopyPostprocess::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    TakeOverOutputContext();
    Vision::Shaders.LoadShaderLibrary("\\shaders\\PostProcess.ShaderLib");
    if (m_pTargetContext) m_pTargetContext->GetSize(m_iOutputWidth, m_iOutputHeight);
    auto* mask = new VisScreenMask_cl();
    mask->AddRef();
    if (m_pMask) m_pMask->Release();
    m_pMask = mask;
    VTextureObject* source = GetSourceTexture(0);
    mask->SetTextureObject(source);
    mask->SetPos(0, 0);
    mask->SetTargetSize(float(m_iOutputWidth), float(m_iOutputHeight));
    const float tw = source ? float(source->GetTextureWidth()) : float(m_iOutputWidth);
    const float th = source ? float(source->GetTextureHeight()) : float(m_iOutputHeight);
    // Render targets keep their rows from the bottom: the range runs from the top row down.
    mask->SetTextureRange(0, th, tw, 0);
    mask->SetTransparency(0);
    mask->SetWrapping(false, false);
    // Drawn by this pass only, never among the engine's own screen masks.
    mask->SetVisibleBitmask(0);
    // A missing technique leaves the mask to the engine's plain textured quad.
    mask->SetTechnique(Vision::Shaders.CreateTechnique("PlainCopy", nullptr, nullptr, 0));
    m_bIsInitialized = true;
}

void VSimpleCopyPostprocess::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    m_masks.Clear();
    if (m_pMask) m_pMask->Release();
    m_pMask = nullptr;
    RestoreOutputContext();
    m_bIsInitialized = false;
}

void VSimpleCopyPostprocess::Execute() {
    m_masks.Clear();
    if (m_pMask) m_masks.AppendEntry(m_pMask);
    Vision::RenderLoopHelper.RenderScreenMasks(m_masks);
    deferred::RenderOverlayStage();
    VisRenderContext_cl* current = VisRenderContext_cl::GetCurrentContext();
    const int flags = current ? current->GetRenderFlags() : 0;
    FirePostProcessHook(VRH_FINAL_OUTPUT);
    if (flags & 4) Vision::RenderLoopHelper.RenderScreenMasks();
    Vision::RenderLoopHelper.RenderProfilingInfo();
}

void VSimpleCopyPostprocess::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(m_bActive);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    uint8_t active = 0;
    ar >> active;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // A node is only handed back in the error state when it was made for this read
        // and its own form was damaged: nobody else knows it.
        delete node;
        return;
    }
    m_bActive = active != 0;
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
        InitializePostProcessor();
    }
}
