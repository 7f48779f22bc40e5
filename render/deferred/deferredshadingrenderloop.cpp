/*
 * Draws the opaque scene into the G-buffer each frame and keeps the technique for foreground
 * entities in step with the world's life. Construction registers the object for three engine
 * callbacks, and these load or release that technique and recreate a model's shaders on request.
 * The render loop gathers meshes and particles first, draws from those collections, then does the
 * foreground pass and lastly the occlusion queries. The teardown flag is static, so a world going
 * away silences shader reassignment for every instance at once.
 */
#include "render/deferred/deferredshadingrenderloop.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vshaderprovider.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "render/deferred/renderloopgather.h"

#include <cstring>
#include <vector>

VIS_IMPLEMENT_TYPE(RenderLoopBase, VisTypedEngineObject_cl, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(DeferredShadingRenderLoop_cl, RenderLoopBase, &Vision::GetEngineModule(), nullptr);

bool DeferredShadingRenderLoop_cl::s_bWorldTeardown = false;

namespace {

IVisShaderProvider_cl* AppShaderProvider() {
    IVisApp_cl* app = Vision::GetApplication();
    return app ? app->GetShaderProvider() : nullptr;
}

// Compares bits, not values: 0.0 and -0.0 count as different, which only costs one extra
// projection change.
bool SameMatrix(const VisMatrix4x4_cl& a, const VisMatrix4x4_cl& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

DeferredShadingRenderLoop_cl::DeferredShadingRenderLoop_cl() {
    Init();
}

// DeInit leaves the technique alone, so its reference has to be given up separately here.
DeferredShadingRenderLoop_cl::~DeferredShadingRenderLoop_cl() {
    DeInit();
    ReleaseForegroundTechnique();
}

void DeferredShadingRenderLoop_cl::Init() {
    if (m_bCallbacksRegistered) DeInit();
    Vision::Callbacks.OnWorldInit.RegisterCallback(this);
    Vision::Callbacks.OnWorldDeInit.RegisterCallback(this);
    Vision::Callbacks.OnReassignShaders.RegisterCallback(this);
    m_bCallbacksRegistered = true;
    m_pParticles = std::make_unique<VisParticleGroupCollection_cl>(512, 512);
    m_pMeshes = std::make_unique<VisMeshBufferObjectCollection_cl>(512, 512);
    // A loop made while a scene is already loaded cannot count on a world-init callback to come,
    // so it loads at once.
    if (Vision::World.IsAnySceneLoaded()) LoadForegroundTechnique();
}

// Safe to repeat, as the flag ends a second call early. The collections go too, and OnDoRenderLoop
// dereferences them unchecked, so no frame may be drawn until Init has run again.
void DeferredShadingRenderLoop_cl::DeInit() {
    if (!m_bCallbacksRegistered) return;
    Vision::Callbacks.OnWorldInit.DeregisterCallback(this);
    Vision::Callbacks.OnWorldDeInit.DeregisterCallback(this);
    Vision::Callbacks.OnReassignShaders.DeregisterCallback(this);
    m_pParticles.reset();
    m_pMeshes.reset();
    m_bCallbacksRegistered = false;
}

void DeferredShadingRenderLoop_cl::LoadForegroundTechnique() {
    IVisShaderProvider_cl* provider = AppShaderProvider();
    if (!provider) return;
    provider->LoadBaseShaderLib();
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("BS_ForeGroundFillMRT4");
    // The new reference is taken before the old one is dropped, so getting the same technique back
    // cannot destroy it in between. A null result is stored as well and turns the foreground pass
    // off.
    if (t) t->AddRef();
    ReleaseForegroundTechnique();
    m_pForegroundFill = t;
    provider->ReassignAllModelShaders();
    provider->ReassignAllStaticMeshShaders();
}

void DeferredShadingRenderLoop_cl::ReleaseForegroundTechnique() {
    if (m_pForegroundFill) m_pForegroundFill->Release();
    m_pForegroundFill = nullptr;
}

void DeferredShadingRenderLoop_cl::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (!data) return;
    if (data->m_pSender == &Vision::Callbacks.OnReassignShaders) {
        // The sender decides which type the data has, so this cast is valid only inside this
        // branch.
        auto* model = static_cast<VisModel_cl*>(static_cast<VisObjectDataObject_cl*>(data)->m_pObject);
        if (s_bWorldTeardown || !model) return;
        if (IVisShaderProvider_cl* provider = AppShaderProvider()) provider->CreateModelShaders(model);
    } else if (data->m_pSender == &Vision::Callbacks.OnWorldInit) {
        // Cleared before loading, because a reassignment callback raised during the load would
        // otherwise be ignored.
        s_bWorldTeardown = false;
        LoadForegroundTechnique();
    } else if (data->m_pSender == &Vision::Callbacks.OnWorldDeInit) {
        ReleaseForegroundTechnique();
        s_bWorldTeardown = true;
    }
}

void DeferredShadingRenderLoop_cl::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    VisVisibilityCollector_cl* collector = ctx.GetVisibilityCollector();
    deferred::GatherMeshesAndParticles(ctx, *m_pMeshes, *m_pParticles);
    // Read once per frame so that both stages below get the same answer.
    m_bRenderHooksActive = Vision::Callbacks.OnRenderHook.GetCallbackCount() > 0;

    Vision::RenderLoopHelper.ClearScreen(7, VColorRef(255, 255, 255, 0), 1.0f, 0, 1);
    Vision::RenderLoopHelper.RenderStaticGeometrySurfaceShaders(1);
    const bool foreground =
        collector && deferred::RenderEntitiesWithPassType(*collector, VPT_PrimaryOpaquePass);
    deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, 8, m_bRenderHooksActive);
    deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, 32, m_bRenderHooksActive);
    Vision::RenderLoopHelper.RenderStaticGeometrySurfaceShaders(1);

    // A true foreground value also proves that the collector is not null, which the loop below
    // relies on.
    if (m_pForegroundFill && foreground) {
        std::vector<VCompiledShaderPass*> fill;
        for (int i = 0; i < m_pForegroundFill->GetShaderCount(); ++i)
            fill.push_back(m_pForegroundFill->GetShader(i));
        const VisMatrix4x4_cl* last = nullptr;
        for (VisBaseEntity_cl* e : collector->GetVisibleEntities()) {
            if (!e->IsObjectAlwaysInForegroundEnabled()) continue;
            const VisMatrix4x4_cl* m = e->GetCustomProjectionMatrixForForeGroundObject();
            // Sets the projection only when it changes: entities with matrices A, A, B cause two
            // changes, not three.
            if (m && (!last || !SameMatrix(*m, *last))) {
                Vision::Renderer.SetCurrentProjectionMatrix(m);
                last = m;
            }
            // The fill passes go first, then the entity's own surface shaders are drawn over them.
            Vision::RenderLoopHelper.RenderEntityWithShaders(e, int(fill.size()), fill.data());
            VisModel_cl* model = e->GetMesh();
            if (model && model->GetShaderSet() && (model->GetShaderSet()->GetFlags() & 7))
                Vision::RenderLoopHelper.TrackLightGridInfo(e);
            Vision::RenderLoopHelper.RenderEntityWithSurfaceShaderList(e, -1);
        }
        // Passing null ends the override, needed only if some entity set one, so later drawing
        // does not inherit a foreground projection.
        if (last) Vision::Renderer.SetCurrentProjectionMatrix(nullptr);
    }
    // Runs last so that the queries test against the depth of all the opaque geometry drawn above.
    Vision::RenderLoopHelper.PerformHardwareOcclusionQuery();
}
