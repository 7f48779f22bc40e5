#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "net/game/mpeffectevents.h"

void EVehicleKindLF::SetTarget(const VisVector_cl& point) {
    mTarget = VisVector_cl(point.x, point.y, 0.0f, 1.0f);
    mDropped = false;
    OnTargetSet();
}

// ---- light mast ----

bool EVehicleKindRW::Init() {
    if (!mVehicle || mVehicle->mWreck) return true;
    mLightsOn = false;
    return true;
}

bool EVehicleKindRW::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    if (!mMast || !mVehicle) return true;
    VisVector_cl at = mVehicle->mRotation * VisVector_cl(mMountOffset.x, mMountOffset.y, mMountOffset.z);
    at += VisVector_cl(mVehicle->mPosition.x, mVehicle->mPosition.y, mVehicle->mPosition.z);
    at.w = 1.0f;
    mMast->SetTransform(at, mVehicle->mRotation * mMountRotation);
    return true;
}

void EVehicleKindRW::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindRW::ReleaseResources() {
    // The mast belongs to the scene; the controller only lets go of it.
    mMast = nullptr;
}

void EVehicleKindRW::PlayMastAnimation(int mode) {
    if (!mMast) return;
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && mVehicle)
        game->QueueEventToClients(new MPPlayRwLightAnimationEvent(mVehicle->mID, uint8_t(mode)));
    mMast->PlayAnimation(BLString(mode == 0 ? "Light_on" : "Light_off"), false, false, false);
}

void EVehicleKindRW::SetLightsOn(bool on) {
    if (mMast && mVehicle) {
        mVehicle->SetSpecialLights(on);
        mMast->SetSpecialLights(on);
    }
    mLightsOn = on;
}
