#pragma once
// Two internal passes of the deferred renderer, never attached by users of the component
// interface (they carry the internal component flag, which lets the renderer attach them
// itself):
// - VDeferredShadingCopy: the renderer's fallback final output, and the pass of its
//   compose context; Execute has the renderer copy the accumulation buffer with depth.
// - VDeferredShadingFinalResolve: marks the end of a chain; draws and writes nothing, and
//   stays when the renderer removes its post-processors.

#include "render/postprocess/postprocessingbasecomponent.h"

class VCompiledTechnique;
class VisRenderableTexture_cl;

class VDeferredShadingCopy : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingCopy)
    explicit VDeferredShadingCopy(IVRendererNode* owner = nullptr);
    ~VDeferredShadingCopy() override;

    bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) override;
    // Loads the effects library and (again on every call) its copy technique.
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override {}
    void Execute() override;
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }

private:
    VCompiledTechnique* m_pTechnique = nullptr; // held by reference
};

class VDeferredShadingFinalResolve : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingFinalResolve)
    VDeferredShadingFinalResolve();
    // Attached to the node, with its source texture and context (both held).
    VDeferredShadingFinalResolve(IVRendererNode* owner, VTextureObject* texture,
                                 VisRenderContext_cl* context);

    bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) override;
    void Execute() override {}
};
