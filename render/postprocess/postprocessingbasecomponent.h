#pragma once
// Base of the post-processors a renderer node carries as components: every full-screen
// effect after the G-buffer (lights, ambient occlusion, glow, tone mapping, the copies).
// Each owns one render context of its own, its target context, which the node renders
// among its other contexts; the context's loop (PostProcessRenderLoop_cl) runs the
// post-processor's Execute. Post-processors therefore run in the order of their target
// contexts' priorities, which each class sets in its constructor.
//
// A post-processor is initialised when it is attached to a node (SetOwner) or at the end
// of a constructor that is given the node, and de-initialised when it leaves the node.

#include "platform/engine/vtypes.h"
#include "render/deferred/renderloopbase.h"

#include <string>

class IVRendererNode;
class PostProcessRenderLoop_cl;
class VDeferredRenderingSystem;
class IVisRenderLoop_cl;
class VisRenderContext_cl;
class VisVisibilityCollector_cl;
class VTextureObject;

// The G-buffer buffers a post-processor reads (its required flags) and a node offers.
enum VBufferFlags_e {
    VBUFFERFLAG_ACCUMULATION = 1,
    VBUFFERFLAG_DEPTH = 2,
    VBUFFERFLAG_NORMAL = 4,
    VBUFFERFLAG_DIFFUSE = 8,
};

class VPostProcessingBaseComponent : public IVObjectComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessingBaseComponent)
    static constexpr int kMaxSourceTextures = 8;
    static constexpr float kDefaultPriority = 10000000.0f;

    // Attaches itself to the owner when one is given.
    explicit VPostProcessingBaseComponent(IVRendererNode* owner = nullptr);
    ~VPostProcessingBaseComponent() override;
    VPostProcessingBaseComponent(const VPostProcessingBaseComponent&) = delete;
    VPostProcessingBaseComponent& operator=(const VPostProcessingBaseComponent&) = delete;

    // A new owner de-initialises (when initialised), then initialises with the new one;
    // the current owner again changes nothing.
    void SetOwner(VisTypedEngineObject_cl* owner) override;
    // Only renderer nodes that offer every buffer the post-processor reads.
    bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) override;

    // The effect's drawing, in its target context (nothing in the base).
    virtual void Execute() {}
    virtual bool IsValid() const { return m_bValid; }
    virtual void SetActive(bool on) { m_bActive = on; }
    virtual void InitializePostProcessor() {}
    virtual void DeInitializePostProcessor() {}
    virtual bool IsInactive() const { return !m_bActive; }

    bool IsActive() const { return m_bActive; }
    bool IsInitialized() const { return m_bIsInitialized; }
    bool GetAlwaysExecute() const { return m_bAlwaysExecute; }
    void SetAlwaysExecute(bool on) { m_bAlwaysExecute = on; }
    int GetRequiredBufferFlags() const { return m_iRequiredBufferFlags; }
    float GetPriority() const { return m_fPriority; }
    IVRendererNode* GetOwnerNode() const { return m_pRendererNode; }
    // The context the post-processor renders with (null before it has one).
    VisRenderContext_cl* GetTargetContext() const { return m_pTargetContext; }
    // What the output context had before a final pass took it over.
    IVisRenderLoop_cl* GetSavedRenderLoop() const { return m_pSavedLoop; }
    VisVisibilityCollector_cl* GetSavedCollector() const { return m_pSavedCollector; }
    float GetSavedPriority() const { return m_fSavedPriority; }
    void* GetSavedUserData() const { return m_pSavedUserData; }
    int GetNumSourceTextures() const { return m_iNumSourceTextures; }
    VTextureObject* GetSourceTexture(int i) const {
        return i >= 0 && i < kMaxSourceTextures ? m_spSourceTextures[i] : nullptr;
    }

protected:
    // Joins the owner's components when one is given (derived constructors, once their
    // own settings are made).
    void AttachToOwner(IVRendererNode* owner);
    // The target context as every effect makes it: the node's G-buffer context lends
    // camera, field of view and clip planes; the context draws into the accumulation
    // buffer with the G-buffer's depth-stencil, runs this post-processor's loop at its
    // priority, sees no scene and is switched on at the node.
    void CreateTargetContext(int renderFlags);
    // Removes the target context from the node's container and releases it.
    void RemoveTargetContext();
    // The final passes (tone mapping, the simple copy) draw straight into the node's
    // output context instead: they save its loop, collector, priority and user data, run
    // their own loop in it at their priority with no collector, and read the accumulation
    // buffer as source 0. Restoring gives back exactly what was saved.
    void TakeOverOutputContext();
    void RestoreOutputContext();
    void SetTargetContext(VisRenderContext_cl* c);
    // The loop run by the target context (held by reference).
    void SetLoop(PostProcessRenderLoop_cl* loop);
    void SetSourceTexture(int i, VTextureObject* t);
    void ReleaseSourceTextures();
    // The owner as the deferred renderer (null for other nodes).
    VDeferredRenderingSystem* GetDeferredOwner() const;

    int m_iNumSourceTextures = 0;
    int m_iRequiredBufferFlags = 0;
    VTextureObject* m_spSourceTextures[kMaxSourceTextures] = {};
    VisRenderContext_cl* m_pTargetContext = nullptr; // held by reference
    PostProcessRenderLoop_cl* m_pLoop = nullptr;     // held by reference
    float m_fPriority = kDefaultPriority;
    IVRendererNode* m_pRendererNode = nullptr;
    // The output context is the engine's, not ours to count.
    bool m_bTargetIsOutput = false;
    IVisRenderLoop_cl* m_pSavedLoop = nullptr;
    VisVisibilityCollector_cl* m_pSavedCollector = nullptr;
    float m_fSavedPriority = 0.0f;
    void* m_pSavedUserData = nullptr;
    bool m_bValid = true;
    bool m_bActive = true;
    bool m_bAlwaysExecute = false;
    bool m_bIsInitialized = false;
};

// The render loop of a post-processor's target context: Execute when active (or always
// executed), then the render hook 8388608.
class PostProcessRenderLoop_cl : public RenderLoopBase {
public:
    VIS_DECLARE_TYPE(PostProcessRenderLoop_cl)
    explicit PostProcessRenderLoop_cl(VPostProcessingBaseComponent* pp = nullptr) : m_pPostProcessor(pp) {}
    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;
    VPostProcessingBaseComponent* GetPostProcessor() const { return m_pPostProcessor; }

private:
    VPostProcessingBaseComponent* m_pPostProcessor; // not owned
};

// The render hook's constants of the post-processing stages.
enum {
    VRH_POSTPROCESSOR_DONE = 8388608,
    VRH_FINAL_OUTPUT = 2097152,
};

// Fires the engine's render hook with that constant (noted by the recorder when someone
// listens).
void FirePostProcessHook(unsigned int hookConstant);

// Where effects take their working targets: a target of that size, format and key that
// passes of the frame share. The application installs its scratch cache; without one
// every call makes a target of its own. Callers take their own reference.
class VisRenderableTexture_cl;
using PostProcessScratchSource = VisRenderableTexture_cl* (*)(int width, int height, int format, int key,
                                                              int unused1, int unused2);
void SetPostProcessScratchSource(PostProcessScratchSource source);
VisRenderableTexture_cl* GetPostProcessScratchTexture(int width, int height, int format, int key);

// A colour of 0..1 components as 8-bit channels (x 255.99, clamped to 255), alpha 0.
VColorRef ColorRefFromVector(const VisVector_cl& colour);
