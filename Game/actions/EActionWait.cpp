#include "Game/actions/EActionWait.h"

#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"

#include <algorithm>
#include <cmath>

const char EActionWait::kClassName[] = "EActionWait";
const char EActionNOP::kClassName[] = "EActionNOP";
const char EActionDeleteOwner::kClassName[] = "EActionDeleteOwner";
const char EActionDisappear::kClassName[] = "EActionDisappear";

// ---- waiting ----

bool EActionWait::Init(EGenericObject* owner, float seconds) {
    if (!EAction::Init(owner)) return false;
    mDuration = seconds;
    return true;
}

int32_t EActionWait::Update() {
    mElapsed += GetTickLength();
    // A duration that is not a number would never be reached.
    if (!std::isfinite(mDuration) || mElapsed >= mDuration) return kActionFinished;
    return kActionContinue;
}

bool EActionWait::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mElapsed);
    return true;
}

bool EActionWait::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mDuration) > 0 && archive.Read(mElapsed) > 0;
}

// ---- removing ----

EActionInfo& EActionDeleteOwner::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

// ---- disappearing ----

namespace {

constexpr const char kFadeEffect[] = "model_alphafade";
constexpr const char kFadeParameter[] = "gFadeAlpha";

// The owner's techniques rebuilt with the fade-out effect in front, which its entity is
// drawn with in place of its surfaces; one reference for the caller. Null without an entity
// or when no loaded shader library has the effect.
VCompiledTechnique* MakeFadeTechnique(EGenericObject& owner) {
    VCompiledTechnique* technique = owner.RefreshShaderEffects(kFadeEffect);
    if (technique && !owner.mEntity) {
        technique->Release();
        return nullptr;
    }
    return technique;
}

} // namespace

EActionDisappear::~EActionDisappear() {
    // A fade cancelled before its end gives the object its own look back. An owner being
    // destroyed has let go of its entity by now and is left alone.
    if (mTechnique && mState == kDisappearing && mOwner && mOwner->mEntity &&
        mOwner->mEntity->GetTechnique() == mTechnique)
        mOwner->RefreshShaderEffects();
    if (mTechnique) mTechnique->Release();
}

bool EActionDisappear::Init(EGenericObject* owner, float duration, float delay, bool fade) {
    if (!EAction::Init(owner)) return false;
    mDelay = delay;
    mDuration = duration;
    mFadeTimer = duration;
    mFade = fade;
    mState = kWaiting;
    return true;
}

int32_t EActionDisappear::Update() {
    const float step = GetTickLength();
    mDelay -= step;
    switch (mState) {
        case kWaiting:
            if (mDelay > 0.0f) return kActionContinue;
            if (mFade) {
                if (mOwner && !mTechnique) mTechnique = MakeFadeTechnique(*mOwner);
                mFadeTimer = mDuration;
                mState = kDisappearing;
            } else {
                StartLowering();
            }
            return kActionContinue;
        case kDisappearing:
            if (!mFade) {
                StartLowering();
                return kActionContinue;
            }
            mFadeTimer -= step;
            // No division by a zero or negative duration: such a fade is over at once.
            mAlpha = mDuration > 0.0f ? std::clamp(mFadeTimer / mDuration, 0.0f, 1.0f) : 0.0f;
            if (mTechnique && mTechnique->GetShaderCount() > 0) {
                const float alpha[4] = {mAlpha, mAlpha, mAlpha, mAlpha};
                mTechnique->GetShader(0)->GetConstantBuffer().SetSingleParameterF(kFadeParameter, alpha, 1);
            }
            if (!(mAlpha > 0.0f)) mState = kGone;
            return kActionContinue;
        default:
            if (mFade || !mOwner) return kActionRemoveOwner;
            if (mOwner->mHeightOffset > mTargetHeight) {
                mOwner->SetHeightOffset(
                    std::max(mTargetHeight, mOwner->mHeightOffset + step * mLoweringSpeed));
                return kActionContinue;
            }
            return kActionRemoveOwner;
    }
}

void EActionDisappear::StartLowering() {
    // Below the floor by a little more than the object's height, at a speed that takes the
    // duration.
    mState = kGone;
    if (!mOwner) return;
    const float height = mOwner->mPosition.z;
    EScene* scene = GetScene();
    const float floor = scene ? scene->GetGrid().GetFloorHeight(mOwner->mPosition) : height;
    mOwner->SetPlacementMode(EGenericObject::kPlaceNone);
    mOwner->SetHeightOffset(height);
    mTargetHeight = floor - 1.2f * (mOwner->mBoxMax.z - mOwner->mBoxMin.z);
    if (mDuration > 0.0f)
        mLoweringSpeed = (mTargetHeight - height) / mDuration;
    else
        mOwner->SetHeightOffset(mTargetHeight);
}

EActionInfo& EActionDisappear::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mDuration);
    info.Data1.SetFloat(mDelay);
    info.Data2.SetFloat(mTargetHeight);
    return info;
}

bool EActionDisappear::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mDelay);
    archive.Write(mState);
    archive.Write(mTargetHeight);
    archive.Write(mFade);
    archive.Write(mLoweringSpeed);
    return true;
}

bool EActionDisappear::SerializeFrom(EArchive& archive) {
    int32_t state = kWaiting;
    if (!EAction::SerializeFrom(archive) || archive.Read(mDuration) <= 0 || archive.Read(mDelay) <= 0 ||
        archive.Read(state) <= 0 || archive.Read(mTargetHeight) <= 0 || archive.Read(mFade) <= 0 ||
        archive.Read(mLoweringSpeed) <= 0)
        return false;
    // Outside data: an unknown state ends the action as a finished fade would.
    mState = state >= kWaiting && state <= kGone ? state : kGone;
    mFadeTimer = 0.0f;
    return true;
}

// ---- push methods ----

EActionWait* EGenericObject::PushActionWait(int32_t mode, float seconds) {
    return PushActionOf<EActionWait>(*this, mode, PushPhysics::kAllow, seconds);
}

EActionNOP* EGenericObject::PushActionNOP(int32_t mode) {
    return PushActionOf<EActionNOP>(*this, mode, PushPhysics::kRefuse);
}

EActionDeleteOwner* EGenericObject::PushActionDeleteOwner(int32_t mode) {
    return PushActionOf<EActionDeleteOwner>(*this, mode, PushPhysics::kAllow);
}

EActionDisappear* EGenericObject::PushActionDisappear(int32_t mode, float duration, float delay, bool fade) {
    return PushActionOf<EActionDisappear>(*this, mode, PushPhysics::kAllow, duration, delay, fade);
}
