#pragma once
// The shader provider of deferred shading: opaque and alpha-tested surfaces get effects of
// "\shaders\DeferredShading.ShaderLib" that fill the G-buffer; translucent ones get the
// forward-lit effects of their own libraries ("\shaders\vmDiffuse.ShaderLib" and so on),
// marked for the translucent pass. Each surface's technique is chosen by its lighting and
// alpha-test tags.

#include "platform/engine/vshaderprovider.h"

class DeferredShadingShaderProvider : public IVisShaderProvider_cl {
public:
    // staticLighting: light maps and the light grid give static light (the renderer's
    // UseLightmaps); it picks the "_StaticLight" effects and the lighting tags.
    explicit DeferredShadingShaderProvider(bool staticLighting);
    ~DeferredShadingShaderProvider() override;

    VCompiledEffect* CreateMaterialEffect(VisSurface_cl* surface, int flags = 0) override;
    void AssignSurfaceEffect(VisSurface_cl* surface, VCompiledEffect* effect = nullptr) override;
    void CreateModelShaders(VisModel_cl* model) override;
    void ReassignAllModelShaders() override;
    void ReassignAllStaticMeshShaders() override;

    bool GetStaticLighting() const { return m_bStaticLighting; }

private:
    VCompiledEffect* CreateForwardMaterialEffect(VisSurface_cl* surface);
    bool m_bStaticLighting;
};
