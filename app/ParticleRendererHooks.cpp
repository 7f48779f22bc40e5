/*
 * Each getter asks the renderer afresh and stores nothing, so an answer follows the renderer's
 * state at the time of the call. Without a renderer they all return null, and callers have to be
 * ready for that.
 */
#include "app/ParticleRendererHooks.h"

#include "platform/engine/vtexture.h"
#include "render/deferred/deferredparticles.h"
#include "render/deferred/deferredrenderingsystem.h"

VisMeshBufferObjectCollection_cl* ParticleRendererHooks::GetParticleCollection() {
    VDeferredParticleComponent* c = mRenderer ? mRenderer->GetParticleComponent() : nullptr;
    // Without its techniques the component could not draw a lit layer: such layers stay plain.
    return c && c->GetAlphaTechnique() && c->GetAdditiveTechnique() ? &c->GetCollection() : nullptr;
}

// Checks this technique alone: it can be non-null while GetParticleCollection returns null because
// the additive one is missing.
VCompiledTechnique* ParticleRendererHooks::GetParticleAlphaTechnique() {
    VDeferredParticleComponent* c = mRenderer ? mRenderer->GetParticleComponent() : nullptr;
    return c ? c->GetAlphaTechnique() : nullptr;
}

VCompiledTechnique* ParticleRendererHooks::GetParticleAdditiveTechnique() {
    VDeferredParticleComponent* c = mRenderer ? mRenderer->GetParticleComponent() : nullptr;
    return c ? c->GetAdditiveTechnique() : nullptr;
}

VisMeshBufferObjectCollection_cl* ParticleRendererHooks::GetDistortionCollection() {
    VDeferredDistortionComponent* c = mRenderer ? mRenderer->GetDistortionComponent() : nullptr;
    // Switching the pass off turns this null from the next call, so a pointer kept from earlier
    // does not show the change.
    return c && c->IsEnabled() ? &c->GetCollection() : nullptr;
}

VTextureObject* ParticleRendererHooks::GetDepthTexture() {
    return mRenderer ? mRenderer->GetDepthSpecTarget() : nullptr;
}

VTextureObject* ParticleRendererHooks::GetRenderNodeTexture() {
    return mRenderer ? mRenderer->GetAccumulationTarget() : nullptr;
}
