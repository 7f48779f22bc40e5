/*
 * Draws the weather meshes and the crosshair from a list that Execute refills on each run. The
 * constructor only attaches the component and allocates the list; InitializePostProcessor makes
 * the render context, and until that has succeeded Execute returns without drawing.
 */
#include "Game/scene/weathercomponent.h"

#include "Game/scene/crosshair.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"

EWeatherComponent::EWeatherComponent(IVRendererNode* node) : VPostProcessingBaseComponent(nullptr) {
    m_fPriority = kPriority;
    m_iNumSourceTextures = 1;
    AttachToOwner(node);
    mCollection = new VisMeshBufferObjectCollection_cl(2, 2);
}

EWeatherComponent::~EWeatherComponent() {
    DeInitializePostProcessor();
    delete mCollection;
}

void EWeatherComponent::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    CreateTargetContext(0);
    // Without a context the component stays uninitialised, so a later call tries again.
    if (!m_pTargetContext) return;
    m_pTargetContext->SetRenderFilterMask(weather::kVisibleBit);
    // The slot counts one source, but nothing is read from it.
    SetSourceTexture(0, nullptr);
    m_iNumSourceTextures = 1;
    m_bIsInitialized = true;
}

void EWeatherComponent::DeInitializePostProcessor() {
    RemoveTargetContext();
    m_bIsInitialized = false;
}

void EWeatherComponent::Execute() {
    if (!m_pTargetContext || !mCollection) return;
    m_pTargetContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    // The collection outlives the frame; unless it is emptied first, the previous run's objects
    // would be drawn again.
    mCollection->Clear();
    if (EScene* scene = GetScene()) {
        const EWeatherLayer* layers[] = {scene->mRain.get(), scene->mHail.get(), scene->mMeteor.get(),
                                         scene->mSnow.get(), scene->mStorm.get()};
        // A layer may be absent, hidden or without a mesh object (the base class answers null);
        // each case is skipped, so no null enters the list.
        for (const EWeatherLayer* layer : layers)
            if (layer && layer->IsVisible() && layer->GetMeshObject())
                mCollection->AppendEntry(layer->GetMeshObject());
        if (ECrosshair* crosshair = scene->mCrosshair.get(); crosshair && crosshair->IsShown())
            mCollection->AppendEntry(crosshair->GetMeshObject());
    }
    if (mCollection->GetNumEntries() > 0)
        Vision::RenderLoopHelper.RenderMeshBufferObjects(*mCollection, VIS_ALL_STAGES);
}
