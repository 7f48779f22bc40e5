#pragma once
// Edge smoothing after the fact: the deferred picture has no multisampling, so edges are
// found where the G-buffer's normals or depths jump and the lit picture is blurred across
// them. One pass filters the accumulation buffer into a scratch target, a second copies
// the result back.
//
// Saved form (engine archive): version (u8, 0), active flag (u8), normal threshold, depth
// threshold, normal weight, depth weight, strength (f32 each), the renderer node (object
// reference). Reading applies the values and re-attaches to the node read; a cut form
// puts the archive in its error state and changes nothing.

#include "render/postprocess/postprocessingbasecomponent.h"

class VCompiledTechnique;
class VisRenderableTexture_cl;

class VDeferredShadingAntiAlias : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingAntiAlias)
    static constexpr float kPriority = 10002500.0f;

    VDeferredShadingAntiAlias();
    // Thresholds 0.8 and 0.001, weights 0.35 and 0.35; attached and initialised at once.
    VDeferredShadingAntiAlias(IVRendererNode* owner, float strength);
    ~VDeferredShadingAntiAlias() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    void SetBarrier(float normalThreshold, float depthThreshold);
    void SetWeights(float normalWeight, float depthWeight);
    void SetStrength(float strength);
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }
    VCompiledTechnique* GetCopyTechnique() const { return m_pCopy; }
    VisRenderableTexture_cl* GetScratchTarget() const { return m_pScratch; }
    VisRenderContext_cl* GetIntermediateContext() const { return m_pIntermediate; }

    float Threshold[2] = {0.8f, 0.001f};
    float Weights[2] = {0.35f, 0.35f};
    float Strength = 0.75f;

private:
    void SendConstants(bool barrier, bool weights, bool kernel);

    int m_iWidth = 0, m_iHeight = 0;
    VCompiledTechnique* m_pTechnique = nullptr; // held
    VCompiledTechnique* m_pCopy = nullptr;      // held
    VisRenderableTexture_cl* m_pScratch = nullptr;
    VisRenderContext_cl* m_pIntermediate = nullptr;
};
