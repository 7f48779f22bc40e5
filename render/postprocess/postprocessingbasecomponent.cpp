/*
 * Manages what post-processors share: the link to their node, the target context, its render loop
 * and the source textures. A derived class calls CreateTargetContext or TakeOverOutputContext when
 * it is initialised; the loop installed there calls back into Execute and then fires the render
 * hook. Contexts, loops and textures are held by counted references, except the node's output
 * context, which is only borrowed and has to be restored. The helpers at the end supply scratch
 * targets and colour conversion.
 */
#include "render/postprocess/postprocessingbasecomponent.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <algorithm>
#include <cstdio>

VIS_IMPLEMENT_TYPE(VPostProcessingBaseComponent, IVObjectComponent, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(PostProcessRenderLoop_cl, RenderLoopBase, &Vision::GetEngineModule(), nullptr);

// Virtual calls made while this constructor runs stop at the base, whose InitializePostProcessor
// is empty. A derived class therefore passes null here and attaches from its own constructor body,
// as the glow does.
VPostProcessingBaseComponent::VPostProcessingBaseComponent(IVRendererNode* owner) {
    AttachToOwner(owner);
}

void VPostProcessingBaseComponent::AttachToOwner(IVRendererNode* owner) {
    if (!owner) return;
    // Set before AddComponent, so that anything called back from there already finds the node.
    m_pRendererNode = owner;
    owner->AddComponent(this);
}

VPostProcessingBaseComponent::~VPostProcessingBaseComponent() {
    // A borrowed output context gets its own loop and settings back first. A context of our own
    // may outlive this object through other references, so it must lose the loop, which keeps an
    // uncounted pointer to this post-processor.
    if (m_bTargetIsOutput) RestoreOutputContext();
    if (m_pTargetContext && m_pTargetContext->GetRenderLoop() == m_pLoop)
        m_pTargetContext->SetRenderLoop(nullptr);
    SetTargetContext(nullptr);
    SetLoop(nullptr);
    ReleaseSourceTextures();
}

void VPostProcessingBaseComponent::SetOwner(VisTypedEngineObject_cl* owner) {
    if (owner == GetOwner()) return;
    // Done while m_pRendererNode is still the old node, because RemoveTargetContext needs it to
    // take the context out of that node's container.
    if (m_bIsInitialized) DeInitializePostProcessor();
    IVObjectComponent::SetOwner(owner);
    if (!owner) {
        // Detached: the node may go away, so neither saving nor the passes may reach it.
        m_pRendererNode = nullptr;
        return;
    }
    // The unchecked cast relies on the type test in CanAttachToObject.
    m_pRendererNode = static_cast<IVRendererNode*>(owner);
    InitializePostProcessor();
}

bool VPostProcessingBaseComponent::CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) {
    if (!IVObjectComponent::CanAttachToObject(obj, error)) return false;
    if (!obj || !obj->IsOfType(&IVRendererNode::classIVRendererNode)) {
        error = "Component can only be added to instances of IVRendererNode or derived classes.";
        return false;
    }
    const int supported = static_cast<IVRendererNode*>(obj)->GetTargetMask();
    // Every required bit has to be offered. Requiring accumulation and depth (3) from a node that
    // offers 13 leaves 3 & 13 = 1, which is not 3, so the node is refused.
    if ((m_iRequiredBufferFlags & supported) != m_iRequiredBufferFlags) {
        error = "Active renderer does not provide all buffers required by the postprocessor.";
        return false;
    }
    return true;
}

VDeferredRenderingSystem* VPostProcessingBaseComponent::GetDeferredOwner() const {
    return dynamic_cast<VDeferredRenderingSystem*>(m_pRendererNode);
}

// The new reference is taken before the old one is dropped, so setting the same context again is
// harmless. A borrowed output context is not released. The flag is cleared here, so
// TakeOverOutputContext has to set it after this call.
void VPostProcessingBaseComponent::SetTargetContext(VisRenderContext_cl* c) {
    if (c) c->AddRef();
    if (m_pTargetContext && !m_bTargetIsOutput) m_pTargetContext->Release();
    m_pTargetContext = c;
    m_bTargetIsOutput = false;
}

void VPostProcessingBaseComponent::SetSourceTexture(int i, VTextureObject* t) {
    // An index outside the array is ignored, without taking a reference to the texture.
    if (i < 0 || i >= kMaxSourceTextures) return;
    if (t) t->AddRef();
    if (m_spSourceTextures[i]) m_spSourceTextures[i]->Release();
    m_spSourceTextures[i] = t;
}

void VPostProcessingBaseComponent::ReleaseSourceTextures() {
    for (int i = 0; i < kMaxSourceTextures; ++i) SetSourceTexture(i, nullptr);
    m_iNumSourceTextures = 0;
}

void VPostProcessingBaseComponent::CreateTargetContext(int renderFlags) {
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    VisRenderContext_cl* ref = node->GetGBufferContext();
    if (!ref) return;
    // The field of view and clip planes given here are placeholders, replaced below by those of
    // the G-buffer context.
    auto* c = new VisRenderContext_cl(ref->GetCamera(), 90.0f, 0.0f, ref->GetWidth(), ref->GetHeight(), 5.0f,
                                      32000.0f, renderFlags);
    SetTargetContext(c);
    c->SetVisibilityCollector(ref->GetVisibilityCollector());
    c->SetRenderTarget(0, node->GetAccumulationTarget());
    c->SetDepthStencilTarget(node->GetDepthStencilTarget());
    // Effects draw over what the earlier contexts left in the accumulation buffer.
    c->SetAutoClear(false);
    c->SetUserData(this);
    c->SetPriority(m_fPriority);
    float fx, fy, n, f;
    ref->GetFinalFOV(fx, fy);
    ref->GetClipPlanes(n, f);
    c->SetFOV(fx, fy);
    c->SetClipPlanes(n, f);
    node->GetContextContainer()->AddContext(c);
    SetLoop(new PostProcessRenderLoop_cl(this));
    c->SetRenderLoop(m_pLoop);
    // This is the setting that stays: the context ends up without a collector, whatever was
    // assigned above.
    c->SetVisibilityCollector(nullptr);
    // Switched on regardless of m_bActive. The loop still skips an inactive effect, but a caller
    // restoring an inactive state should call SetActive afterwards.
    node->SetContextActive(c, true);
    SetSourceTexture(0, node->GetAccumulationTarget());
    m_iNumSourceTextures = 1;
}

void VPostProcessingBaseComponent::SetLoop(PostProcessRenderLoop_cl* loop) {
    if (loop) loop->AddRef();
    if (m_pLoop) m_pLoop->Release();
    m_pLoop = loop;
}

void VPostProcessingBaseComponent::RemoveTargetContext() {
    if (m_pTargetContext) {
        // The loop is detached before the container and our own references let go, so a context
        // still held elsewhere cannot call into this post-processor.
        m_pTargetContext->SetRenderLoop(nullptr);
        if (m_pRendererNode) m_pRendererNode->GetContextContainer()->RemoveContext(m_pTargetContext);
    }
    SetTargetContext(nullptr);
    SetLoop(nullptr);
}

void VPostProcessingBaseComponent::TakeOverOutputContext() {
    VisRenderContext_cl* out = m_pRendererNode ? m_pRendererNode->GetOutputContext() : nullptr;
    if (!out) return;
    // Releases an earlier context of our own and clears the flag; only then is the output context
    // stored, without AddRef, and marked as borrowed. RestoreOutputContext must run before another
    // takeover, or the values saved would be our own.
    SetTargetContext(nullptr);
    m_pTargetContext = out;
    m_bTargetIsOutput = true;
    m_pSavedCollector = out->GetVisibilityCollector();
    m_pSavedLoop = out->GetRenderLoop();
    m_fSavedPriority = out->GetPriority();
    m_pSavedUserData = out->GetUserData();
    out->SetVisibilityCollector(nullptr);
    SetLoop(new PostProcessRenderLoop_cl(this));
    out->SetRenderLoop(m_pLoop);
    out->SetUserData(this);
    out->SetPriority(m_fPriority);
    VDeferredRenderingSystem* node = GetDeferredOwner();
    SetSourceTexture(0, node ? node->GetGBufferTarget(0) : nullptr);
    m_iNumSourceTextures = 1;
}

void VPostProcessingBaseComponent::RestoreOutputContext() {
    if (m_pTargetContext && m_bTargetIsOutput) {
        m_pTargetContext->SetPriority(m_fSavedPriority);
        // The saved loop goes back before SetLoop below drops ours, so the context does not point
        // to a loop that may be gone.
        m_pTargetContext->SetRenderLoop(m_pSavedLoop);
        m_pTargetContext->SetVisibilityCollector(m_pSavedCollector);
        m_pTargetContext->SetUserData(m_pSavedUserData);
    }
    SetTargetContext(nullptr);
    SetLoop(nullptr);
    m_pSavedCollector = nullptr;
    m_pSavedLoop = nullptr;
    m_fSavedPriority = 0.0f;
    m_pSavedUserData = nullptr;
}

void PostProcessRenderLoop_cl::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    (void)ctx;
    if (!m_pPostProcessor) return;
    // A skipped post-processor fires no hook either, so listeners hear only of effects whose
    // Execute was called.
    if (!m_pPostProcessor->IsActive() && !m_pPostProcessor->GetAlwaysExecute()) return;
    m_pPostProcessor->Execute();
    FirePostProcessHook(VRH_POSTPROCESSOR_DONE);
}

void FirePostProcessHook(unsigned int hookConstant) {
    // Only the recording depends on there being a listener; the callbacks are triggered in either
    // case.
    if (Vision::Callbacks.OnRenderHook.GetCallbackCount() > 0) Vision::Recorder.RecordHook(int(hookConstant));
    VisRenderHookDataObject_cl data(&Vision::Callbacks.OnRenderHook, hookConstant);
    Vision::Callbacks.OnRenderHook.TriggerCallbacks(&data);
}

namespace {
// Null until a source is installed; setting null again returns to separate targets for each call.
PostProcessScratchSource g_scratchSource = nullptr;
} // namespace

void SetPostProcessScratchSource(PostProcessScratchSource source) {
    g_scratchSource = source;
}

VisRenderableTexture_cl* GetPostProcessScratchTexture(int width, int height, int format, int key) {
    // The key matters only to an installed source. Without one it is ignored, and two calls with
    // equal arguments return two different targets.
    if (g_scratchSource) return g_scratchSource(width, height, format, key, 0, 0);
    // Named by a count so that no two callers share one by accident.
    static int s_count = 0;
    char name[64];
    // The count goes up on each try, so a name already taken in the texture manager is passed over
    // and the next number is used.
    do std::snprintf(name, sizeof name, "<PostProcessTarget%i>", s_count++);
    while (Vision::TextureManager.GetTextureObjectByName(name));
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = width, cfg.m_iHeight = height, cfg.m_eFormat = format;
    return Vision::TextureManager.CreateRenderableTexture(name, cfg);
}

VColorRef ColorRefFromVector(const VisVector_cl& colour) {
    auto channel = [](float v) {
        // Just under 256, so 1.0 gives 255 and 0.5 gives 127. The clamp works on the int, before
        // narrowing: 1.5 gives 383 and becomes 255, where a bare cast to 8 bits would wrap to 127.
        // Negative values become 0.
        const int i = int(v * 255.99f);
        return uint8_t(std::clamp(i, 0, 255));
    };
    return VColorRef(channel(colour.x), channel(colour.y), channel(colour.z), 0);
}
