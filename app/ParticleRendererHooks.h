#pragma once
// The deferred renderer's answers to the particle layers: its particle component (the
// collection of lit layers and their two techniques), its heat-haze pass (the collection
// of haze layers, offered while the pass is on), its depth texture for soft particles and
// its accumulation buffer (the picture drawn so far) as the render node's texture, which
// the water jet looks through.

#include "Game/particles/RendererParticleHooks.h"

class VDeferredRenderingSystem;

class ParticleRendererHooks final : public RendererParticleHooks {
public:
    explicit ParticleRendererHooks(VDeferredRenderingSystem* renderer) : mRenderer(renderer) {}

    VisMeshBufferObjectCollection_cl* GetParticleCollection() override;
    VCompiledTechnique* GetParticleAlphaTechnique() override;
    VCompiledTechnique* GetParticleAdditiveTechnique() override;
    VisMeshBufferObjectCollection_cl* GetDistortionCollection() override;
    VTextureObject* GetDepthTexture() override;
    VTextureObject* GetRenderNodeTexture() override;

private:
    VDeferredRenderingSystem* mRenderer;
};
