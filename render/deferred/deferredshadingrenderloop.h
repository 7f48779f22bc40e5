#pragma once
// The G-buffer loop: fills the four G-buffer targets with the opaque scene (entities,
// the opaque stages of mesh-buffer objects and particles, and entities that always stay
// in the foreground), then runs the occlusion queries. It works on the engine's current
// context, its visibility collector and the application's shader provider, and follows
// the world: the foreground technique is fetched when a world is there and dropped when
// it goes (shader reassignment is ignored meanwhile).

#include "platform/engine/vcallback.h"
#include "render/deferred/renderloopbase.h"

#include <memory>

class VCompiledTechnique;
class VisMeshBufferObjectCollection_cl;
class VisParticleGroupCollection_cl;

class DeferredShadingRenderLoop_cl : public RenderLoopBase, public IVisCallbackHandler_cl {
public:
    VIS_DECLARE_TYPE(DeferredShadingRenderLoop_cl)
    DeferredShadingRenderLoop_cl();
    ~DeferredShadingRenderLoop_cl() override;

    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    VCompiledTechnique* GetForegroundFillTechnique() const { return m_pForegroundFill; }
    bool GetRenderHooksActive() const { return m_bRenderHooksActive; }
    // Shared by every loop: a world is being torn down.
    static bool IsWorldTearingDown() { return s_bWorldTeardown; }
    static void SetWorldTearingDown(bool on) { s_bWorldTeardown = on; }

private:
    void Init();
    void DeInit();
    void LoadForegroundTechnique();
    void ReleaseForegroundTechnique();

    static bool s_bWorldTeardown;
    bool m_bCallbacksRegistered = false;
    std::unique_ptr<VisParticleGroupCollection_cl> m_pParticles;
    std::unique_ptr<VisMeshBufferObjectCollection_cl> m_pMeshes;
    bool m_bRenderHooksActive = true;
    VCompiledTechnique* m_pForegroundFill = nullptr;
};
