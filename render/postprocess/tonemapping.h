#pragma once
// The post-processor that ends a frame with a colour transform: it takes over the
// renderer's output context and draws the accumulation buffer into it through one
// full-screen mask whose technique applies a 4 x 4 colour matrix built from saturation,
// contrast, brightness and a tint (SCALE), the same followed by a remapping into 0..1
// (SCALE_MAP), or a lookup in a 3-D grading texture (GRADING). A feedback motion blur
// blends the new frame over a copy of the previous one. After the picture come the
// profiling text and the engine's screen masks, as the context's render flags ask. It
// runs (as a plain copy) even while inactive.
//
// Saved form (engine archive): version (u8, 1), active flag (u8), colour matrix (16 f32,
// row by row), mode (i32), from version 1 the grading texture (proxy reference, empty
// name for none), feedback, saturation, contrast, brightness (f32 each), tint (4 bytes r,
// g, b, a), the renderer node (object reference). Reading re-attaches to the node read and
// rebuilds the matrix from the values read; a newer version or a cut form puts the archive
// in its error state and changes nothing.

#include "platform/engine/vmath.h"
#include "platform/engine/vscreenmask.h"
#include "render/postprocess/postprocessingbasecomponent.h"

class VTextureObject;

class VPostProcessToneMapping : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessToneMapping)
    enum ToneMapType_e { OFF = 0, SCALE = 1, SCALE_MAP = 2, GRADING = 3 };
    static constexpr float kPriority = 100000000.0f;
    static constexpr uint8_t kArchiveVersion = 1;

    VPostProcessToneMapping();
    VPostProcessToneMapping(IVRendererNode* owner, int mode, float saturation, float contrast,
                            float brightness, float feedback);
    ~VPostProcessToneMapping() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    void SetToneMapping(int mode, float saturation, float contrast, float brightness, VColorRef tint,
                        float feedback);
    // Chooses and sets up the technique (nothing before initialisation).
    void ApplyTechnique(int mode, const float* matrix, float feedback);
    void SetActive(bool on) override;
    bool IsInactive() const override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    // The matrix of SetToneMapping, row by row, each row applied to (r, g, b, 1).
    static void ComputeColorMatrix(float saturation, float contrast, float brightness, VColorRef tint,
                                   float out[16]);
    // The weight of the new frame over the previous one for a frame time and a feedback.
    static float BlurWeight(float frameTime, float feedback);

    int GetMode() const { return ToneMapType; }
    float GetFeedback() const { return MotionBlurFeedback; }
    const float* GetColorMatrix() const { return m_matrix; }
    VisScreenMask_cl* GetMainMask() const { return m_pMainMask; }
    VisScreenMask_cl* GetMotionBlurMask() const { return m_pBlurMask; }
    VTextureObject* GetMotionBlurCopy() const { return m_pBlurCopy; }
    VTextureObject* GetGradingTexture() const { return m_pGrading; }
    int GetBlurFactorRegister() const { return m_iBlurFactorRegister; }
    // The technique name ApplyTechnique chose last ("" before).
    const char* GetTechniqueName() const { return m_techniqueName; }

    float Saturation = 1.0f;
    VColorRef TintColor = VColorRef(255, 255, 255, 255);
    float Contrast = 1.0f;
    float Brightness = 0.0f;
    float MotionBlurFeedback = 0.0f;
    int ToneMapType = SCALE;
    char Grading3DTexture[512] = {};

private:
    void SetGradingTexture(VTextureObject* t);

    VTextureObject* m_pBlurCopy = nullptr;   // held
    VisScreenMask_cl* m_pBlurMask = nullptr; // held
    int m_iOutputWidth = 0, m_iOutputHeight = 0;
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    VisScreenMask_cl* m_pMainMask = nullptr; // held
    int m_iBlurFactorRegister = -1;
    bool m_bResetFeedback = true;
    VTextureObject* m_pGrading = nullptr; // held
    VisScreenMaskCollection_cl m_masks{2, 2};
    const char* m_techniqueName = "";
};
