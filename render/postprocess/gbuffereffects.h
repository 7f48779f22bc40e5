#pragma once
// Two effects that read the deferred renderer's G-buffer, each one screen-covering mesh
// drawn into the accumulation buffer:
// - VDeferredShadingRimLight adds a coloured light along silhouettes: surfaces facing
//   away from the eye (normal across the view ray) light up; the exponent narrows the rim,
//   the scale brightens it.
// - VDeferredShadingDepthFog fogs by depth with the engine world's linear depth fog
//   (colour, start, end). It switches that fog on and off with itself and draws nothing
//   while the world's switch is off; it attaches to the deferred renderer only.
//
// Saved forms (engine archive): rim light: version (u8, 0), active flag (u8), exponent,
// scale (f32 each), colour (r, g, b, a bytes), the renderer node (object reference); depth
// fog: version (u8, 0), active flag (u8), the renderer node. Reading re-attaches to the
// node read (the rim light then sets the values read); a cut form puts the archive in its
// error state and changes nothing.

#include "platform/engine/vmath.h"
#include "render/postprocess/postprocessingbasecomponent.h"

class VCompiledTechnique;

class VDeferredShadingRimLight : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingRimLight)
    static constexpr float kPriority = 10000600.0f;

    VDeferredShadingRimLight();
    // Attached to the owner and initialised at once.
    VDeferredShadingRimLight(IVRendererNode* owner, VColorRef colour, float exponent, float scale);
    ~VDeferredShadingRimLight() override;

    static void DefineVariables(VType& t);
    bool SetVariable(const char* name, const char* value) override;
    void Serialize(VArchive& ar) override;

    // Stores the values and sends them to the technique (its parameter text stays).
    void SetRimLightParameters(VColorRef colour, float exponent, float scale);
    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }

    VColorRef RimLightColor = VColorRef(0, 0, 0, 0);
    float RimLightExp = 8.0f;
    float RimLightScale = 1.0f;

private:
    VCompiledTechnique* m_pTechnique = nullptr; // held
};

class VDeferredShadingDepthFog : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingDepthFog)
    static constexpr float kPriority = 10000750.0f;

    // With an owner: attached and initialised at once.
    explicit VDeferredShadingDepthFog(IVRendererNode* owner = nullptr);
    ~VDeferredShadingDepthFog() override;

    bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) override;
    void Serialize(VArchive& ar) override;
    // Also switches the world's linear depth fog, so that it is on exactly while this is.
    void SetActive(bool on) override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }

private:
    VCompiledTechnique* m_pTechnique = nullptr; // held
};
