#pragma once
// The deferred renderer: the renderer node every frame is drawn through. It owns the
// G-buffer (accumulation, diffuse, normal, depth-and-specular targets and a depth-stencil
// target), the G-buffer and translucency contexts with their loops, and the deferred
// shader provider it installs while it is set up. Post-processors attach themselves as
// components and bring contexts of their own. It owns the sun: a directional light (and
// optionally a back light opposite it and a point light carrying its corona) with a depth
// shadow-map generator, updated every frame from the engine renderer's time-of-day handler
// (direction, colour, sky-layer intensities, global ambient and depth fog).
//
// Saved form (engine archive), version 6: version (u8), SunShadowsEnabled (i32), UseHDR
// (i32), shadow alternate-frames flag (u8), UseLightmaps (i32), ShadowRange (f32),
// ShadowTextureSize (i32), ShadowCascades (i32, from 6), ShadowContextFilterBitmask (i32,
// from 4), ShadowCenterUpdateDistance (f32, from 5), SunLight (i32); with SunLight:
// SunIntensity (f32), corona present (i32), corona texture name (i32 length + bytes, only
// when present), BackLight (i32), ShadowOffset (f32); then the node base's part.

#include "platform/engine/vcallback.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vresource.h"
#include "render/shadows/depthshadowmapgenerator.h"

#include <functional>
#include <memory>

class DeferredShadingRenderLoop_cl;
class DeferredShadingShaderProvider;
class IVisShaderProvider_cl;
class TranslucencyRenderLoop_cl;
class VCompiledTechnique;
class PostProcessRenderLoop_cl;
class VDeferredDistortionComponent;
class VDeferredParticleComponent;
class VDeferredShadingCopy;
class VPostProcessingBaseComponent;
class VisLightSource_cl;
class VisRenderableTexture_cl;
class VisVisibilityCollector_cl;

// What the application hands the renderer to see with: new collectors for the main view
// and for shadow views (the caller owns what it gets).
class IVisibilityCollectorSource {
public:
    virtual ~IVisibilityCollectorSource() = default;
    virtual VisVisibilityCollector_cl* CreateMainViewCollector() = 0;
    virtual VisVisibilityCollector_cl* CreateShadowViewCollector() = 0;
};

class VDeferredRenderingSystem : public IVRendererNode, public IVisCallbackHandler_cl {
public:
    VIS_DECLARE_TYPE(VDeferredRenderingSystem)
    // The type record's form: no output context, no visibility source, not set up.
    VDeferredRenderingSystem();
    // The configured form, set up at once.
    VDeferredRenderingSystem(VisRenderContext_cl* outputContext, bool useLightmaps, bool useHDR,
                             IVisibilityCollectorSource* visibilitySource);
    ~VDeferredRenderingSystem() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    void SetContextActive(VisRenderContext_cl* c, bool on) override { (void)c, (void)on; }
    VisRenderableTexture_cl* GetDepthSpecTarget() const { return m_pDepthSpec; }
    VisRenderContext_cl* GetGBufferContext() const { return m_pGBufferContext; }
    VisRenderContext_cl* GetTranslucencyContext() const { return m_pTranslucencyContext; }
    // A context between the G-buffer pass and the post-processors (priority 1000100) whose
    // loop runs a copy of the accumulation buffer with depth. Set-up makes none; once
    // asked for it is made again by every rebuild.
    void CreateComposeContext();
    VisRenderContext_cl* GetComposeContext() const { return m_pComposeContext; }
    VDeferredShadingCopy* GetComposeCopy() const { return m_pComposeCopy; }
    // The output context, else the engine's main context.
    VisRenderContext_cl* GetFinalOutputContext() const;
    VisRenderContext_cl* GetReferenceContext() override { return GetFinalOutputContext(); }
    VisRenderableTexture_cl* GetAccumulationTarget() const { return m_pAccumulation; }
    VisRenderableTexture_cl* GetDepthStencilTarget() const { return m_pDepthStencil; }
    // 0 accumulation, 1 diffuse, 2 normal, 3 depth and specular; null otherwise.
    VisRenderableTexture_cl* GetGBufferTarget(int index) const;
    int GetTargetMask() const override { return 15; }

    void SetClipPlanes(float nearClip, float farClip);
    void GetClipPlanes(float& nearClip, float& farClip) const { nearClip = m_fNear, farClip = m_fFar; }
    void SetFOV(float fovX, float fovY);
    void GetFOV(float& fovX, float& fovY) const { fovX = m_fFovX, fovY = m_fFovY; }
    void SetCustomProjectionMatrix(const VisMatrix4x4_cl* m);

    void BeginPropertyUpdate() { ++m_iPropertyUpdateHold; }
    void EndPropertyUpdate();
    void Activate() { SetUp(); }
    void Deactivate();

    // The component that writes the final picture: the attached tone mapping, else a copy
    // component attached on first request and answered again afterwards.
    VPostProcessingBaseComponent* GetFinalOutputComponent();
    // Every attached post-processor except the renderer's own copy and resolve passes.
    void RemovePostProcessors();
    // The default effects by flag bit, in bit order: 4 the light pass (PCF16, statics ignored
    // with light maps, radius and sun size 2), 64 tone mapping (SCALE, neutral) and without 64
    // a simple copy. The bits of effects this renderer does not offer yet (1 ambient
    // occlusion, 2 glow, 8 depth of field, 16 anti-aliasing, 32 depth fog, 128 rim light)
    // make nothing. Returns the final component (tone mapping or copy).
    VPostProcessingBaseComponent* AddDefaultPostProcessors(int flags);

    void SetUp();
    void TearDown();
    bool IsInitialized() const { return m_bInitialized; }
    void Rebuild();
    int GetRebuildCount() const { return m_iRebuilds; }

    void SetUseLightmaps(bool on);
    bool GetUseLightmaps() const { return UseLightmaps; }
    void SetUseHDR(bool on);
    bool GetUseHDR() const { return UseHDR; }
    void SetTargetSize(int width, int height);
    // The share of the output's width and height the view is drawn at (0.25 to 1): the
    // G-buffer and every pass before the final one draw at that size, and the final pass
    // scales the picture up to the output. A change rebuilds the targets.
    void SetRenderScale(float scale);
    float GetRenderScale() const { return m_fRenderScale; }
    // The G-buffer's size once its targets are made, else the reference context's.
    void GetViewSize(int& width, int& height) override;
    void GetTargetSize(int& width, int& height) const { width = m_iTargetWidth, height = m_iTargetHeight; }
    // Links the shadow-map generator to the sun light and enables it, or unlinks and
    // disables it (a generator is only made with the sun); stores the flag.
    void SetSunShadowsEnabled(bool on);
    bool GetSunShadowsEnabled() const { return SunShadowsEnabled; }

    // The particle passes (made with the renderer, kept through rebuilds): lit layers are
    // drawn with the scene's lights among the translucent particles, haze layers bend the
    // finished picture behind them.
    VDeferredParticleComponent* GetParticleComponent() const { return m_pParticleComponent.get(); }
    VDeferredDistortionComponent* GetDistortionComponent() const { return m_pDistortionComponent.get(); }

    // The accumulation buffer over the current context (half size: its top-left quarter).
    void DrawAccumulationOverlay(bool halfSize);
    void CopyAccumulationWithDepth(bool halfSize);
    void CopyDepthOnly(bool halfSize);

    // The sun (removing the old one first): a directional light along (-0.4, -0.4, -0.8)
    // with the intensity as multiplier, a back light when asked, a corona light when
    // Corona is set and a corona texture named, and the shadow-map generator when sun
    // shadows are on; then UpdateSun.
    void CreateSun(float intensity, const char* corona, float shadowRange, int shadowTextureSize,
                   bool alternateFrames, bool backLight, float shadowOffset);
    // Deletes the lights and the generator and resets the global ambient (nothing without
    // a sun).
    void RemoveSun();
    // Per frame, from the renderer's time-of-day handler (nothing without a sun light or
    // a handler): the lights' direction, colour and multiplier, the sky layers' intensities,
    // the global ambient, the generator's target and light position, the corona's place
    // and colour and the depth fog. The engine's sun values (what forward-lit passes read)
    // follow the sun light.
    void UpdateSun();
    // What the application does to the sun light at the end of every UpdateSun (its colour
    // and multiplier from its own gradient and flashes), before the engine's sun values are
    // taken from the light. UpdateSun also runs while a frame renders (after the shadow
    // view's visibility), so an adjustment made only after the application's own call
    // would be lost.
    void SetSunAdjuster(std::function<void(VisLightSource_cl&)> adjuster) {
        m_sunAdjuster = std::move(adjuster);
    }
    DepthShadowMapGenerator* CreateSunShadowMap(VisLightSource_cl* sun, int textureSize, bool twoCascades,
                                                bool alternateFrames, float range, float offset);
    VisLightSource_cl* GetSunLight() const { return m_pSunLight; }
    VisLightSource_cl* GetBackLight() const { return m_pBackLight; }
    VisLightSource_cl* GetCoronaLight() const { return m_pCoronaLight; }
    DepthShadowMapGenerator* GetShadowMapGenerator() const { return m_spShadowMap; }

    // Settings (the variable table's fields).
    bool UseLightmaps = false;
    bool UseHDR = false;
    float SunIntensity = 0.0f;
    int ShadowTextureSize = 0;
    int ShadowCascades = 0;
    float ShadowRange = 0.0f;
    float ShadowOffset = 0.0f;
    float ShadowCenterUpdateDistance = 250.0f;
    char CoronaFilename[4096] = {};
    bool SunShadowsEnabled = false;
    bool BackLight = false;
    bool SunLight = false;
    bool Corona = false;
    int ShadowContextFilterBitmask = 0xFFFF;
    bool m_bShadowAlternateFrames = false;

    static constexpr uint8_t kArchiveVersion = 6;

private:
    void RegisterCallbacks();
    void InstallShaderProvider();
    void CreateTargets(int width, int height);
    void CreateGBufferContext();
    void CreateTranslucencyContext();
    void ReleaseTechniques();
    void DrawScreenQuad(bool halfSize, VCompiledTechnique* technique, bool accumulation);
    template <class F>
    void ForEachViewContext(F f);

    IVisibilityCollectorSource* m_pVisibilitySource = nullptr;
    float m_fFovX = 0, m_fFovY = 0, m_fNear = 0, m_fFar = 0;
    int m_iTargetWidth = 0, m_iTargetHeight = 0;
    float m_fRenderScale = 1.0f;
    DeferredShadingRenderLoop_cl* m_pGBufferLoop = nullptr;
    TranslucencyRenderLoop_cl* m_pTranslucencyLoop = nullptr;
    VisRenderContext_cl* m_pGBufferContext = nullptr;
    VisRenderContext_cl* m_pTranslucencyContext = nullptr;
    VisRenderContext_cl* m_pComposeContext = nullptr;
    PostProcessRenderLoop_cl* m_pComposeLoop = nullptr;
    VDeferredShadingCopy* m_pComposeCopy = nullptr; // one of the components
    bool m_bComposeWanted = false;
    std::unique_ptr<VisVisibilityCollector_cl> m_pGBufferCollector;
    VisRenderableTexture_cl* m_pAccumulation = nullptr;
    VisRenderableTexture_cl* m_pDiffuse = nullptr;
    VisRenderableTexture_cl* m_pNormal = nullptr;
    VisRenderableTexture_cl* m_pDepthSpec = nullptr;
    VisRenderableTexture_cl* m_pDepthStencil = nullptr;
    VCompiledTechnique* m_pCopyWithDepth = nullptr;
    VCompiledTechnique* m_pCopyDepth = nullptr;
    bool m_bInitialized = false;
    bool m_bRebuildPending = false;
    int m_iPropertyUpdateHold = 0;
    int m_iRebuilds = 0;
    IVisShaderProvider_cl* m_pPreviousProvider = nullptr;
    DeferredShadingShaderProvider* m_pDeferredProvider = nullptr;
    bool m_bCallbacksRegistered = false;
    VisLightSource_cl* m_pSunLight = nullptr;
    VisLightSource_cl* m_pBackLight = nullptr;
    VisLightSource_cl* m_pCoronaLight = nullptr;
    VSmartPtr<DepthShadowMapGenerator> m_spShadowMap;
    std::function<void(VisLightSource_cl&)> m_sunAdjuster;
    std::unique_ptr<VDeferredParticleComponent> m_pParticleComponent;
    std::unique_ptr<VDeferredDistortionComponent> m_pDistortionComponent;
};
