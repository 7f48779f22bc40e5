#include "Game/vehicles/kinds/EVehicleKindTransporter.h"

#include "Game/effects/ParticleEffect.h"
#include "Game/effects/ParticleManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>

bool EVehicleKindLoadingTransporter::Update() {
    if (mLoading) {
        mLoading = false;
        mLoaded = mLoadingOn;
    }
    return true;
}

bool EVehicleKindLoadingTransporter::StartLoading(bool load, EGenericObject* other) {
    if (mLoading) return false;
    mLoading = true;
    mLoadingOn = load;
    mOtherId = other ? other->mID : -1;
    return true;
}

void EVehicleKindLoadingTransporter::CancelLoading() {
    mLoading = false;
}

void EVehicleKindLoadingTransporter::StartTransfer(bool load, EVehicle* other) {
    StartLoading(load, other);
}

EWaitingPoint* EVehicleKindFMB::FindLandingStage() const {
    EScene* scene = GetScene();
    EVehicle* boat = GetVehicle();
    if (!scene || !boat) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(boat, 0.0f, kActorWaitingPoint)) return nullptr;
    const VisVector_cl& at = boat->GetLogicalPosition();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        auto* stage = dynamic_cast<EWaitingPoint*>(grid.GetResult(i));
        if (!stage) continue;
        const bool kind = stage->mKind == EWaitingPoint::kLargeLandingStage ||
                          (stage->mKind == EWaitingPoint::kSmallLandingStage && stage->mEnabled);
        const float dx = at.x - stage->mCenter.x, dy = at.y - stage->mCenter.y;
        if (kind && std::sqrt(dx * dx + dy * dy) <= stage->mRadius) return stage;
    }
    return nullptr;
}

bool EVehicleKindRL::CanReach(EGenericObject& object) const {
    EVehicle* loader = GetVehicle();
    if (!loader) return false;
    const VisVector_cl& a = loader->GetLogicalPosition();
    const VisVector_cl& b = object.GetLogicalPosition();
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float reach = loader->GetRadius() + object.GetRadius() + 50.0f;
    return dx * dx + dy * dy <= reach * reach;
}

// ---- wheel loader ----

EVehicleKindRL::~EVehicleKindRL() {
    ReleaseResources();
}

bool EVehicleKindRL::Init() {
    mBucketPosition = true;
    SetDustEffect("thud03");
    return true;
}

void EVehicleKindRL::ReleaseResources() {
    if (mDustEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mDustEffect))
        ParticleManager::Instance().DestroyEffect(mDustEffect);
    mDustEffect = nullptr;
}

void EVehicleKindRL::SetDustEffect(const char* name) {
    ReleaseResources();
    if (!ParticleManager::Exists()) return;
    mDustEffect = ParticleManager::Instance().CreateEffect(BLString(name));
    if (mDustEffect) mDustEffect->SetFinished();
}

ParticleEffect* EVehicleKindRL::StartDust(const VisVector_cl& at) {
    if (!mDustEffect) SetDustEffect("thud03");
    if (!mDustEffect) return nullptr;
    mDustEffect->Start();
    mDustEffect->SetPosition(at);
    return mDustEffect;
}
