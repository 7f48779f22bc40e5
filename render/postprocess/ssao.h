#pragma once
// Screen-space ambient occlusion: right after the lights, each pixel's position is rebuilt
// from the depth buffer and a kernel of up to 64 points around it is tested against the
// depths the scene left; the share of points that lie behind nearby geometry darkens the
// pixel. The result is blurred in separable passes (at half resolution by default) and
// multiplied onto the accumulation buffer by a copy pass; without blur passes the
// occlusion pass multiplies the accumulation buffer itself. Before blurs the occlusion
// pass writes each pixel's depth beside its occlusion ("fPackDepth"), and the blurs keep
// their edges by that depth: one texel read per tap instead of two.
//
// With a normal buffer the kernel is a hemisphere turned along each pixel's normal (points
// between a tenth of the range and the range); without one it fills the whole sphere and
// the shader reads half a sphere's occlusion as none.
//
// Saved form (engine archive): version (u8, 0), active flag (u8), samples index (i32),
// filter technique (i32), range, range factor, offset (f32 each), blur passes (i32),
// half-resolution blur (u8), the renderer node (object reference). Reading re-attaches
// to the node read, then sets range, samples and filter and initialises; a cut form puts
// the archive in its error state and changes nothing.

#include "platform/engine/vmath.h"
#include "render/postprocess/postprocessingbasecomponent.h"

#include <cstdint>

class VCompiledShaderPass;
class VCompiledTechnique;
struct VisRenderVertex_t;
class VisRenderableTexture_cl;

class VPostProcessSSAO : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VPostProcessSSAO)
    static constexpr float kPriority = 10000500.0f;
    static constexpr int kKernelSize = 64;
    // More blur passes than this change nothing one can see; a stored count beyond it (a
    // damaged form) must not stall every frame.
    static constexpr int kMaxBlurPasses = 64;
    static constexpr const char* kLibrary = "\\shaders\\DeferredShadingEffects.ShaderLib";
    enum FilterTechnique_e { GAUSSIAN = 0, BILATERAL_5_SAMPLES = 1, BILATERAL_9_SAMPLES = 2, ADAPTIVE = 3 };

    VPostProcessSSAO();
    // Range factor 0.0001 and offset 3.0; attached, its kernel drawn and initialised at once.
    VPostProcessSSAO(IVRendererNode* owner, float range, int samplesIndex, int blurPasses,
                     bool halfResolution, int filterTechnique);
    ~VPostProcessSSAO() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    // Stores the range and draws the kernel again. A range that is not a positive number
    // gives a kernel of points at the centre (no occlusion) rather than a hang or NaN.
    void SetRange(float range);
    // Stores the index (0..3 for 8, 16, 32, 64 samples; others are clamped into that) and
    // creates the occlusion techniques: the largest count not above the request whose plain
    // and sheared variants both exist. Without them the effect switches itself off.
    void SetSamples(int samplesIndex);
    // Stores the filter and creates its technique (none for an unknown index).
    void SetFilterTechnique(int filter);
    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    // True when any off-centre or cross term (elements 1, 2, 4, 6, 8, 9) leaves ±0.0001.
    static bool IsProjectionSheared(const VisMatrix4x4_cl& projection);
    // The kernel's own generator: the C runtime's algorithm with a state of its own (1 at
    // start), so that drawing a kernel moves no sequence the simulation uses.
    static void SeedKernelRandom(uint32_t seed);

    float GetRange() const { return Range; }
    int GetSamplesIndex() const { return Samples; }
    int GetFilterTechnique() const { return FilterTechnique; }
    int GetBlurPasses() const { return NumBlurPasses; }
    bool GetHalfResolutionBlur() const { return m_bHalfResBlur; }
    const VisVector_cl& GetKernelPoint(int i) const { return m_kernel[i]; }
    int GetTargetWidth() const { return m_iTargetWidth; }
    int GetTargetHeight() const { return m_iTargetHeight; }
    int GetBlurWidth() const { return m_iBlurWidth; }
    int GetBlurHeight() const { return m_iBlurHeight; }
    bool IsUsingShearedProjection() const { return m_bProjectionSheared; }
    VCompiledTechnique* GetOcclusionTechnique() const { return m_pOcclusion; }
    VCompiledTechnique* GetShearedOcclusionTechnique() const { return m_pOcclusionSheared; }
    VCompiledTechnique* GetFilter() const { return m_pFilter; }
    VCompiledTechnique* GetCopyTechnique() const { return m_pCopy; }
    VisRenderContext_cl* GetBlurContextA() const { return m_pBlurContextA; }
    VisRenderContext_cl* GetBlurContextB() const { return m_pBlurContextB; }
    VisRenderableTexture_cl* GetBlurTextureA() const { return m_pBlurTextureA; }
    VisRenderableTexture_cl* GetBlurTextureB() const { return m_pBlurTextureB; }
    VTextureObject* GetNoiseTexture() const { return m_pNoise; }

    int Samples = 1;
    int FilterTechnique = ADAPTIVE;
    float Range = 32.0f;
    float RangeFactor = 0.0001f;
    float Offset = 3.0f;
    int NumBlurPasses = 3;

private:
    bool HasNormals() const;
    void SendConstants(VCompiledShaderPass* occlusion, const VisMatrix4x4_cl& projection);
    void BlurPass(VisRenderContext_cl* into, VisRenderableTexture_cl* from, VCompiledShaderPass* filter,
                  const float steps[4], const VisRenderVertex_t* quad);

    int m_iTargetWidth = 0, m_iTargetHeight = 0;
    VCompiledTechnique* m_pOcclusion = nullptr;        // held
    VCompiledTechnique* m_pOcclusionSheared = nullptr; // held
    VCompiledTechnique* m_pFilter = nullptr;           // held
    VCompiledTechnique* m_pCopy = nullptr;             // held
    VisRenderContext_cl* m_pBlurContextA = nullptr;    // held
    VisRenderContext_cl* m_pBlurContextB = nullptr;    // held
    VisRenderableTexture_cl* m_pBlurTextureA = nullptr;
    VisRenderableTexture_cl* m_pBlurTextureB = nullptr;
    VTextureObject* m_pNoise = nullptr;
    VisVector_cl m_kernel[kKernelSize];
    int m_iBlurWidth = 0, m_iBlurHeight = 0;
    bool m_bHalfResBlur = true;
    bool m_bProjectionSheared = false;
};
