/*
 * Draws the part of a frame that follows deferred lighting, in one fixed sequence. OnDoRenderLoop
 * gathers meshes and particles into two collections the loop owns, masks the foreground entities,
 * goes through the stages with the sky and the translucent entities set between them, and ends
 * with distortion, coronas, flares and debug output. Init builds the collections and loads the
 * mask technique; a world-init callback retries that load while the technique is still missing.
 */
#include "render/deferred/translucencyrenderloop.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvisibility.h"
#include "render/deferred/deferredparticles.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/deferred/renderloopgather.h"

#include <cstring>
#include <vector>

VIS_IMPLEMENT_TYPE(TranslucencyRenderLoop_cl, RenderLoopBase, &Vision::GetEngineModule());

// The node and its size come with the engine's signature; the loop draws into whatever
// context it is given.
TranslucencyRenderLoop_cl::TranslucencyRenderLoop_cl(IVRendererNode* node, int, int, int) : m_pNode(node) {
    Init();
}

TranslucencyRenderLoop_cl::~TranslucencyRenderLoop_cl() {
    // DeInit takes this object off the callback list before it is gone, so that no world-init
    // event reaches a destroyed handler. The mask reference is dropped here, not in DeInit.
    DeInit();
    if (m_pForegroundMask) m_pForegroundMask->Release();
}

void TranslucencyRenderLoop_cl::Init() {
    m_pParticles = std::make_unique<VisParticleGroupCollection_cl>(512, 512);
    m_pMeshes = std::make_unique<VisMeshBufferObjectCollection_cl>(512, 512);
    LoadMaskTechnique();
    Vision::Callbacks.OnWorldInit.RegisterCallback(this);
    m_bInitialized = true;
}

void TranslucencyRenderLoop_cl::LoadMaskTechnique() {
    Vision::Shaders.LoadShaderLibrary("\\shaders\\BaseShaders.ShaderLib");
    m_pForegroundMask = Vision::Shaders.CreateTechnique("BS_ForeGroundMask");
    if (m_pForegroundMask) m_pForegroundMask->AddRef();
}

void TranslucencyRenderLoop_cl::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    // A technique that is already loaded is kept, so its reference is taken only once.
    if (data && data->m_pSender == &Vision::Callbacks.OnWorldInit && !m_pForegroundMask) LoadMaskTechnique();
}

void TranslucencyRenderLoop_cl::DeInit() {
    Vision::Callbacks.OnWorldInit.DeregisterCallback(this);
    m_pParticles.reset();
    m_pMeshes.reset();
}

void TranslucencyRenderLoop_cl::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    VisVisibilityCollector_cl* collector = ctx.GetVisibilityCollector();
    deferred::GatherMeshesAndParticles(ctx, *m_pMeshes, *m_pParticles);

    if (collector && m_pForegroundMask) {
        std::vector<VCompiledShaderPass*> mask;
        for (int i = 0; i < m_pForegroundMask->GetShaderCount(); ++i)
            mask.push_back(m_pForegroundMask->GetShader(i));
        const VisMatrix4x4_cl* last = nullptr;
        for (VisBaseEntity_cl* e : collector->GetVisibleEntities()) {
            if (!e->IsObjectAlwaysInForegroundEnabled()) continue;
            const VisMatrix4x4_cl* m = e->GetCustomProjectionMatrixForForeGroundObject();
            // Matrices are compared by content, so equal copies cause no switch: A, a copy of A,
            // then B sets the projection twice.
            if (m && (!last || std::memcmp(m, last, sizeof *m) != 0)) {
                Vision::Renderer.SetCurrentProjectionMatrix(m);
                last = m;
            }
            Vision::RenderLoopHelper.RenderEntityWithShaders(e, int(mask.size()), mask.data());
        }
        if (last) Vision::Renderer.SetCurrentProjectionMatrix(nullptr);
    }

    // With a null node or a renderer of another class the cast gives null, and the loop draws
    // without lit layers and haze.
    auto* renderer = dynamic_cast<VDeferredRenderingSystem*>(m_pNode);
    VDeferredParticleComponent* lit = renderer ? renderer->GetParticleComponent() : nullptr;
    deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, 2, true, lit);
    Vision::RenderLoopHelper.RenderSky();
    deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, 128, true, lit);
    deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, 536870912u, true, lit);
    // The result, which reports foreground entities, is not needed: the mask step above has its
    // own pass over them.
    if (collector) deferred::RenderEntitiesWithPassType(*collector, VPT_TransparentPass);
    Vision::RenderLoopHelper.RenderStaticGeometrySurfaceShaders(2);
    for (unsigned int stage : {512u, 2048u, 32768u, 65536u, 131072u, 524288u})
        deferred::RenderStage(ctx, *m_pMeshes, *m_pParticles, stage, true, lit);
    // The layers have to stay until here, because each RenderStage call above reads them.
    if (lit) lit->GetCollection().Clear();
    if (VDeferredDistortionComponent* haze = renderer ? renderer->GetDistortionComponent() : nullptr)
        haze->Render();
    if (ctx.GetRenderFlags() & 4) {
        Vision::RenderLoopHelper.RenderCoronas();
        Vision::RenderLoopHelper.RenderLensFlares();
    }
    Vision::RenderLoopHelper.RenderProfilingInfo();
    Vision::Game.RenderLines();
}
