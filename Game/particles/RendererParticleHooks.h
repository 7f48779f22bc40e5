#pragma once
// What the particle layers need of the deferred renderer: its particle component (a
// collection for lit layers and their two techniques), its distortion collection for
// haze layers, its depth texture for soft particles and the render node's texture. The
// render pipeline installs its answers; until then every answer is "none", so every
// layer takes the plain path.

class VisMeshBufferObjectCollection_cl;
class VCompiledTechnique;
class VTextureObject;

class RendererParticleHooks {
public:
    virtual ~RendererParticleHooks() = default;

    // The deferred particle component's collection (null: no such component).
    virtual VisMeshBufferObjectCollection_cl* GetParticleCollection() { return nullptr; }
    virtual VCompiledTechnique* GetParticleAlphaTechnique() { return nullptr; }
    virtual VCompiledTechnique* GetParticleAdditiveTechnique() { return nullptr; }
    // The distortion pass's collection (null: no distortion pass).
    virtual VisMeshBufferObjectCollection_cl* GetDistortionCollection() { return nullptr; }
    virtual VTextureObject* GetDepthTexture() { return nullptr; }
    virtual VTextureObject* GetRenderNodeTexture() { return nullptr; }

    // The installed hooks, or ones that answer "none".
    static RendererParticleHooks& Get();
    // Null restores the answers "none". The caller keeps ownership.
    static void Install(RendererParticleHooks* hooks);
};
