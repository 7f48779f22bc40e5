#pragma once
// Depth of field: the picture blurs away from a focus distance. Each frame a copy pass
// writes the accumulation buffer and a per-pixel blur factor (from the depth, the focus
// point and the focus depth) into working targets; a blur pass blurs the copy by a radius
// in pixels. At full size the blur writes straight back into the accumulation buffer; at
// quarter size (half width and height, the default) it goes into a third target and an
// overlay pass blends it over the sharp picture by the full-resolution depth.
//
// Saved form (engine archive): version (u8, 0), active flag (u8), quarter size (i32),
// focus point, focus depth, blur radius (f32 each), the renderer node (object reference).
// Reading re-attaches to the node read, then sets the three values read; a cut form puts
// the archive in its error state and changes nothing.

#include "render/postprocess/postprocessingbasecomponent.h"

class VCompiledTechnique;
class VisRenderableTexture_cl;

class VPostProcessDepthOfField : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessDepthOfField)
    static constexpr float kPriority = 10004000.0f;
    static constexpr const char* kLibrary = "\\shaders\\DeferredShadingEffects.ShaderLib";

    VPostProcessDepthOfField();
    // Attached to the owner and initialised at once.
    VPostProcessDepthOfField(IVRendererNode* owner, int quarterSize);
    ~VPostProcessDepthOfField() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    // Nothing when all three equal the stored values. A focus depth of 0 or less counts
    // as 1e-6 in the reciprocal and a negative radius as 0.
    void SetDepthOfFieldParameters(float focusPoint, float focusDepth, float blurRadius);
    void SetQuarterSize(bool on);
    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    // 1 / focus depth with the guard above.
    static float InverseFocusDepth(float focusDepth);
    // The blur radius the blur pass gets: halved at quarter size, never negative.
    float GetWorkingBlurRadius() const;

    bool GetQuarterSize() const { return QuarterSize != 0; }
    int GetWorkingWidth() const { return m_iWorkingWidth; }
    int GetWorkingHeight() const { return m_iWorkingHeight; }
    VCompiledTechnique* GetCopyTechnique() const { return m_pCopy; }
    VCompiledTechnique* GetBlurTechnique() const { return m_pBlur; }
    VCompiledTechnique* GetOverlayTechnique() const { return m_pOverlay; }
    VisRenderableTexture_cl* GetColorTarget() const { return m_pColor; }
    VisRenderableTexture_cl* GetDepthFactorTarget() const { return m_pDepthFactor; }
    VisRenderableTexture_cl* GetBlurredTarget() const { return m_pBlurred; }
    VisRenderContext_cl* GetCopyContext() const { return m_pCopyContext; }
    VisRenderContext_cl* GetBlurContext() const { return m_pBlurContext; }

    int QuarterSize = 1;
    float FocusPoint = 0.0f;
    float FocusDepth = 5000.0f;
    float BlurRadius = 3.0f;

private:
    void SetFocusConstants();
    void SetBlurConstants();

    int m_iFullWidth = 0, m_iFullHeight = 0;
    VCompiledTechnique* m_pBlur = nullptr;    // held
    VCompiledTechnique* m_pCopy = nullptr;    // held
    VCompiledTechnique* m_pOverlay = nullptr; // held
    VisRenderableTexture_cl* m_pDepthFactor = nullptr;
    VisRenderableTexture_cl* m_pColor = nullptr;
    VisRenderableTexture_cl* m_pBlurred = nullptr;
    VisRenderContext_cl* m_pCopyContext = nullptr;
    VisRenderContext_cl* m_pBlurContext = nullptr;
    int m_iWorkingWidth = 0, m_iWorkingHeight = 0;
};
