#pragma once
// Glow: bright parts of the picture bleed light into their surroundings. Each frame the
// accumulation buffer is reduced to a half- or quarter-size working target keeping only
// its bright part (a pixel glows by scale x (colour - bias)^exponent, nothing at or below
// the bias), blurred a number of times across and down, and added back stretched to full
// size. The working targets come from the shared scratch cache; the passes are screen
// masks of their own that the engine never draws by itself.
//
// Saved form (engine archive), without a version byte: active flag (u8), downscale mode
// (i32), bias, exponent, scale, blur width (f32 each), blur passes (i32), the renderer
// node (object reference). Reading re-attaches to the node read and initialises; a cut
// form puts the archive in its error state and changes nothing.

#include "render/postprocess/postprocessingbasecomponent.h"

#include "platform/engine/vscreenmask.h"

class VCompiledTechnique;
class VisRenderableTexture_cl;

class VPostProcessGlow : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessGlow)
    static constexpr float kPriority = 10002000.0f;
    static constexpr const char* kLibrary = "\\shaders\\PostProcess.ShaderLib";
    enum DownscaleMode_e { DOWNSCALE_2X = 0, DOWNSCALE_4X = 1 };
    // More blur passes than this change nothing one can see; a stored count beyond it (a
    // damaged form) must not stall every frame.
    static constexpr int kMaxBlurPasses = 64;

    VPostProcessGlow();
    // Bias 0, exponent 4, scale 4, two blur passes; attached and initialised at once.
    VPostProcessGlow(IVRendererNode* owner, int downscaleMode);
    ~VPostProcessGlow() override;

    static void DefineVariables(VType& t);
    // Every change of a variable builds the glow again.
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    // Nothing when all three equal the stored values and the downsample has its technique.
    void SetGlowParameters(float bias, float exponent, float scale);
    void GetGlowParameters(float& bias, float& exponent, float& scale) const;
    // Blur step in working texels; nothing when unchanged and both blurs have techniques.
    void SetBlurWidth(float width);
    float GetBlurWidth() const { return m_fBlurWidth; }
    // Takes effect at the next frame; 0 or less draws no blur.
    void SetBlurPasses(int count) { BlurPasses = count; }
    int GetBlurPasses() const { return BlurPasses; }
    // Builds the glow again only on a change.
    void SetDownscaleMode(int mode);
    int GetDownscaleMode() const { return DownscaleMode; }
    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    // Working size of a full size: the nearest whole d-th (d 2 or 4), made even.
    static int WorkingSize(int full, int downscaleMode);

    int GetFullWidth() const { return m_iFullWidth; }
    int GetFullHeight() const { return m_iFullHeight; }
    int GetWorkingWidth() const { return m_iWorkingWidth; }
    int GetWorkingHeight() const { return m_iWorkingHeight; }
    VisRenderableTexture_cl* GetWorkingTarget(int i) const { return i == 0 ? m_pWorking1 : m_pWorking2; }
    VisRenderContext_cl* GetBlurContext(int i) const { return i == 0 ? m_pBlurContext1 : m_pBlurContext2; }
    VisScreenMask_cl* GetDownsampleMask() const { return m_pDownsampleMask; }
    VisScreenMask_cl* GetBlurMask(int i) const { return i == 0 ? m_pBlurMask1 : m_pBlurMask2; }
    VisScreenMask_cl* GetCompositeMask() const { return m_pCompositeMask; }

    int DownscaleMode = DOWNSCALE_2X;
    float Bias = 0.05f;
    float Exponent = 1.5f;
    float Scale = 0.3333f;
    int BlurPasses = 3;

private:
    VisScreenMask_cl* CreateGlowMask(int width, int height, VTextureObject* texture);
    void DrawMask(VisScreenMask_cl* mask);

    float m_fBlurWidth = 1.0f;
    VisRenderContext_cl* m_pBlurContext1 = nullptr; // held
    VisRenderContext_cl* m_pBlurContext2 = nullptr; // held
    VisRenderableTexture_cl* m_pWorking1 = nullptr;
    VisRenderableTexture_cl* m_pWorking2 = nullptr;
    VisScreenMask_cl* m_pBlurMask1 = nullptr;
    VisScreenMask_cl* m_pBlurMask2 = nullptr;
    VisScreenMask_cl* m_pDownsampleMask = nullptr;
    VisScreenMask_cl* m_pCompositeMask = nullptr;
    int m_iFullWidth = 0, m_iFullHeight = 0;
    int m_iWorkingWidth = 0, m_iWorkingHeight = 0;
    VisScreenMaskCollection_cl m_masks{8, 16};
};
