#include "app/ParticleRendererHooks.h"

#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

VTextureObject* ParticleRendererHooks::GetDepthTexture() {
    return mRenderer ? mRenderer->GetDepthSpecTarget() : nullptr;
}

VTextureObject* ParticleRendererHooks::GetRenderNodeTexture() {
    return mRenderer ? mRenderer->GetAccumulationTarget() : nullptr;
}
