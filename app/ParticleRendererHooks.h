#pragma once
// The deferred renderer's answers to the particle layers: its depth texture for soft
// particles and its accumulation buffer (the picture drawn so far) as the render node's
// texture, which the water jet looks through. The renderer has no particle component
// and no distortion pass, so lit and haze layers take the plain path.

#include "Game/particles/RendererParticleHooks.h"

class VDeferredRenderingSystem;

class ParticleRendererHooks final : public RendererParticleHooks {
public:
    explicit ParticleRendererHooks(VDeferredRenderingSystem* renderer) : mRenderer(renderer) {}

    VTextureObject* GetDepthTexture() override;
    VTextureObject* GetRenderNodeTexture() override;

private:
    VDeferredRenderingSystem* mRenderer;
};
