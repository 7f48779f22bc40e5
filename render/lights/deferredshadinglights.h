#pragma once
// The post-processor that lights the G-buffer: every frame it draws each visible light of
// the engine (point, spot and directional) into the accumulation buffer, reading the
// diffuse, normal and depth-and-specular targets. A light with a depth shadow-map
// generator uses the shadowed technique (the cascaded one when the generator has two
// maps). A light that asks for engine shadow casters (entities) gets stencil shadows: the
// shadow-casting entities within its reach whose shadow can fall into the view throw
// shadow volumes into the stencil buffer, and the light is drawn only where no volume lies.
//
// Lights are drawn as a full-screen mesh when the camera is inside them (identity
// projection, "TransformType" -1) and as a light volume otherwise (a sphere scaled by the
// radius, a cone by the radius along the direction and radius x tan(angle / 2) across,
// "TransformType" 1); directional lights always cover the screen.
//
// Saved form (engine archive): version (u8, 1), SampleRadius[0] (f32), SampleRadius[1]
// (f32, from version 1; else SampleRadius[0] x 0.3333), SunSize (f32), ShadowQuality
// (i32), IgnoreStaticSceneLights (i32), the renderer node (object reference). Reading
// re-attaches to the node read; a newer version or a cut form puts the archive in its
// error state and changes nothing.

#include "platform/engine/vlight.h"
#include "render/postprocess/postprocessingbasecomponent.h"

#include <vector>

class VCompiledTechnique;
class VTextureObject;
class VisBaseEntity_cl;
class VisFrustum_cl;

// The pass class of the light techniques: the engine light's registers plus the screen
// reconstruction and shadow values, and the three G-buffer samplers.
class VDeferredLightShader : public VDynamicLightShader {
public:
    VIS_DECLARE_TYPE(VDeferredLightShader)
    void PostCompileFunction(VCompiledTechnique* owner) override;
    int m_iInvTexSizeMask = -1, m_iLightDir = -1, m_iUpperLeftCorner = -1, m_iRightDir = -1, m_iDownDir = -1,
        m_iTransformType = -1, m_iShadowParameters = -1;
    int m_iDiffuseSampler = -1, m_iNormalSampler = -1, m_iDepthSpecSampler = -1;
};

class VDeferredShadingLights : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingLights)
    enum ShadowQuality_e { PCF4 = 0, PCF8 = 1, PCF16 = 2, PCSS16 = 3, CHS = 4 };
    enum Technique_e {
        POINT = 0,
        POINT_SHADOW,
        POINT_SHADOW_CASCADED,
        POINT_PROJECTED,
        POINT_PROJECTED_SHADOW,
        POINT_PROJECTED_SHADOW_CASCADED,
        SPOT,
        SPOT_SHADOW,
        SPOT_SHADOW_CASCADED,
        DIRECTIONAL,
        DIRECTIONAL_SHADOW,
        DIRECTIONAL_SHADOW_CASCADED,
        DEBUG_LIGHT,
        TECHNIQUE_COUNT
    };
    static const char* const kTechniqueNames[TECHNIQUE_COUNT];
    static const char* const kLibrary;
    static constexpr float kPriority = 10000000.0f;
    static constexpr uint8_t kArchiveVersion = 1;

    // The type record's form: not initialised.
    VDeferredShadingLights();
    // Attached to the owner and initialised at once.
    VDeferredShadingLights(IVRendererNode* owner, int shadowQuality, bool ignoreStaticLights,
                           float sampleRadius, float sunSize);
    ~VDeferredShadingLights() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;

    // Whether the light is drawn this frame (skips and visibility of Execute).
    bool ShouldDraw(const VisLightSource_cl& light) const;
    // Whether the current context's camera lies inside the light (m of the inside test is
    // near ÷ cos(half the larger final field of view) x 1.5).
    static bool IsCameraInside(const VisLightSource_cl& light, const VisRenderContext_cl& ctx);
    // The pixels of the context a light can reach: the screen box of its bounding sphere,
    // clamped to the context, as left, top, width, height. False when it reaches the whole
    // screen (a directional light, or a sphere reaching behind the camera's eye plane);
    // a width or height of 0 when it reaches none.
    static bool GetLightScreenRect(const VisLightSource_cl& light, const VisRenderContext_cl& ctx,
                                   int rect[4]);
    // The light's volume transformation (identity for directional lights).
    static VisMatrix4x4_cl GetLightVolumeMatrix(const VisLightSource_cl& light);
    // The technique a light is drawn with (may be null: the light is then skipped).
    VCompiledTechnique* GetTechniqueFor(const VisLightSource_cl& light) const;
    VCompiledTechnique* GetTechnique(int index) const {
        return index >= 0 && index < TECHNIQUE_COUNT ? m_pTechniques[index] : nullptr;
    }
    // The inclusion tag tried first for a shadow quality.
    static const char* GetQualityTag(int quality);
    VTextureObject* GetAttenuationTexture() const { return m_pAttenuation; }
    VTextureObject* GetDefaultSpotTexture() const { return m_pSpot; }
    VTextureObject* GetFadeTexture() const { return m_pFade; }
    void GetTargetSize(int& w, int& h) const { w = m_iTargetWidth, h = m_iTargetHeight; }
    // Lights drawn by the last Execute.
    int GetDrawnLightCount() const { return m_iDrawn; }
    // The stencil shadow casters of the last light drawn with them: the entities that cast
    // shadows, lie within the light's reach (anywhere for a directional light) and are
    // seen by the view or can throw their shadow into it.
    const std::vector<VisBaseEntity_cl*>& GetOccluders() const { return m_occluders; }
    void GatherOccluders(const VisLightSource_cl& light);

    int ShadowQuality = PCF4;
    bool IgnoreStaticSceneLights = false;
    float SampleRadius[2] = {2.0f, 0.6666f};
    float SunSize = 2.0f;

private:
    void DrawLight(VisLightSource_cl& light, VisRenderContext_cl& ctx);
    void FillPass(VCompiledShaderPass* pass, const VisLightSource_cl& light, const VisRenderContext_cl& ctx,
                  bool inside);
    VCompiledTechnique* CreateLightTechnique(const char* name) const;
    void FixSecondRadius();

    int m_iTargetWidth = 0, m_iTargetHeight = 0;
    VCompiledTechnique* m_pTechniques[TECHNIQUE_COUNT] = {}; // held
    VTextureObject* m_pAttenuation = nullptr;                // held
    VTextureObject* m_pSpot = nullptr;                       // held
    VTextureObject* m_pFade = nullptr;                       // held
    const VisFrustum_cl* m_pViewFrustum = nullptr;
    int m_iDrawn = 0;
    std::vector<VisBaseEntity_cl*> m_occluders;
};
