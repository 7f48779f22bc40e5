#pragma once
// Base of the post-processors a deferred renderer carries as components: each has a
// context of its own (its target context) that the renderer keeps in step with its view
// values, and is initialised and de-initialised with the renderer's set-up and teardown.
// Only what the renderer calls is here yet; the post-processing framework completes it.

#include "platform/engine/vtypes.h"

class VisRenderContext_cl;

class VPostProcessingBaseComponent : public IVObjectComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessingBaseComponent)
    ~VPostProcessingBaseComponent() override = default;

    virtual void InitializePostProcessor() { m_bIsInitialized = true; }
    virtual void DeInitializePostProcessor() { m_bIsInitialized = false; }
    bool IsInitialized() const { return m_bIsInitialized; }
    // The context the post-processor renders with (null before it has one).
    VisRenderContext_cl* GetTargetContext() const { return m_pTargetContext; }

protected:
    VisRenderContext_cl* m_pTargetContext = nullptr;
    bool m_bIsInitialized = false;
};
