#pragma once
// The translucency loop: after the deferred lighting, draws into the accumulation buffer
// what is not lit through the G-buffer: the sky, translucent entities, the later stages
// of mesh-buffer objects and particles, coronas and lens flares, profiling output and
// debug lines. Foreground entities are masked first so nothing translucent covers them.
// With the deferred renderer's particle passes, its lit particle layers are drawn among
// the other particles, and its heat haze bends the picture once everything translucent
// is in it (before coronas and lens flares, which shine through the haze unbent).

#include "platform/engine/vcallback.h"
#include "render/deferred/renderloopbase.h"

#include <memory>

class IVRendererNode;
class VCompiledTechnique;
class VisMeshBufferObjectCollection_cl;
class VisParticleGroupCollection_cl;

class TranslucencyRenderLoop_cl : public RenderLoopBase, public IVisCallbackHandler_cl {
public:
    VIS_DECLARE_TYPE(TranslucencyRenderLoop_cl)
    TranslucencyRenderLoop_cl(IVRendererNode* node, int width, int height, int unused);
    ~TranslucencyRenderLoop_cl() override;

    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;
    // A world arriving: the mask technique is fetched again when the start-up could not
    // make it (its library may only be reachable once the game's media are mounted).
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    VCompiledTechnique* GetForegroundMaskTechnique() const { return m_pForegroundMask; }
    bool IsInitialized() const { return m_bInitialized; }

private:
    TranslucencyRenderLoop_cl() = default;
    void Init();
    void DeInit();
    void LoadMaskTechnique();

    // The renderer whose particle passes the loop draws (none for a loop of no renderer).
    IVRendererNode* m_pNode = nullptr;
    bool m_bInitialized = false;
    VCompiledTechnique* m_pForegroundMask = nullptr;
    std::unique_ptr<VisParticleGroupCollection_cl> m_pParticles;
    std::unique_ptr<VisMeshBufferObjectCollection_cl> m_pMeshes;
};
