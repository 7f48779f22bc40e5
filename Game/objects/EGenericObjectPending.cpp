// Operations of the generic object whose behaviour comes with later work: network state,
// children, visibility, fire, lights, commands, animations, movement
// orders and followers. Until then each keeps what it is given and answers neutrally,
// so that the update step and the other aspects can already call them. Each moves into
// its own aspect file when its work is done.

#include "Game/objects/EGenericObject.h"

#include "Game/actions/EActionList.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"

#include <algorithm>

// ---- network state: the actor's part only ------------------------------------------

int EGenericObject::WriteNetState(EArchive& archive, int mode) {
    return Actor::WriteNetState(archive, mode);
}

void EGenericObject::ReadNetState(EArchive& archive) {
    Actor::ReadNetState(archive);
}

// ---- children ---------------------------------------------------------------------------

void EGenericObject::DestroyEntity(bool) {}

void EGenericObject::GetChildPosition(VisVector_cl& out, int) {
    out = VisVector_cl(mPosition.x, mPosition.y, mPosition.z);
}

int EGenericObject::GetChildIdOfEntity(VisBaseEntity_cl* entity) {
    if (!entity) return 0;
    for (const auto& [id, state] : mChildModels)
        if (state.mEntity == entity) return id;
    return 0;
}

void EGenericObject::UpdateChildTransforms(const VisVector_cl&) {}

void EGenericObject::ChangePrototype(const char16_t*) {}

void EGenericObject::Vanish() {}

void EGenericObject::RemoveAttachedObjects() {}

void EGenericObject::AttachObject(EGenericObject* object) {
    if (!object) return;
    if (mType == kActorPerson && object->mType == kActorPerson) {
        mCarriedPersonId = object->mID;
        object->SetPlacementMode(0);
        return;
    }
    if (std::find(mAttachedIds.begin(), mAttachedIds.end(), object->mID) == mAttachedIds.end())
        mAttachedIds.push_back(object->mID);
    object->mAttachedToId = mID;
}

void EGenericObject::DetachObject(EGenericObject* object) {
    if (!object) return;
    mAttachedIds.erase(std::remove(mAttachedIds.begin(), mAttachedIds.end(), object->mID),
                       mAttachedIds.end());
    object->mAttachedToId = -1;
}

// ---- small operations and links ------------------------------------------------------

bool EGenericObject::IsStandalone() {
    return mType != kActorOpenHouse && mType != kActorHouse && mHolderId < 0 && mAttachedToId < 1;
}

void EGenericObject::GetLeadOffset(VisVector_cl& out) {
    out = VisVector_cl(35.0f, 0.0f, 0.0f);
}

bool EGenericObject::GetChildStateFlag(int childId) {
    auto it = mChildModels.find(childId);
    return it != mChildModels.end() && it->second.mFlag;
}

void EGenericObject::MakeInvisible() {
    mInvisible = true;
    if (mEntity) mEntity->SetVisibleBitmask(0);
}

void EGenericObject::UpdateMarkerEntity() {}

void EGenericObject::CreateMarkerEntity(EPrototype*) {}

void EGenericObject::DestroyMarkerEntity() {}

void EGenericObject::ApplyPlacement(VisVector_cl&, VisMatrix3x3_cl&) {}

void EGenericObject::SetInSceneGrid(bool on) {
    if (on == mInSceneGrid) return;
    mInSceneGrid = on;
    EScene* scene = GetScene();
    if (!scene) return;
    if (on)
        scene->GetGrid().AddActor(this);
    else
        scene->GetGrid().RemoveActor(this, true);
}

void EGenericObject::UpdateInWater() {}

EOpenHouse* EGenericObject::FindContainingOpenHouse() {
    return nullptr;
}

void EGenericObject::SetPathByNameW(const char16_t*, bool, float) {}

void EGenericObject::SetPathByName(const char*, bool, float) {}

void EGenericObject::SetPath(EPath* path, bool forward, float speed, bool) {
    mPath = path;
    mPathForward = forward;
    mPathSpeed = speed;
}

void EGenericObject::RenderPush() {}

void EGenericObject::DrawDebugBox() {}

void EGenericObject::SpreadContamination() {}

void EGenericObject::ApplyPrototypeFlagSettings() {}

// ---- visibility and shader effects -----------------------------------------------------

void EGenericObject::Hide() {
    Actor::Hide();
}

void EGenericObject::Show() {
    Actor::Show();
}

bool EGenericObject::ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char*) {
    techniques.clear();
    return false;
}

void EGenericObject::RefreshShaderEffects() {}

void EGenericObject::UpdateSelectionMarker() {}

// ---- approach, burning and fire -------------------------------------------------------

VisVector_cl& EGenericObject::GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                                  VisVector_cl* hint) {
    return Actor::GetApproachPosition(out, other, kind, hint);
}

void EGenericObject::SetBurning(bool burning) {
    Actor::SetBurning(burning);
}

void EGenericObject::UpdateBurning() {}

bool EGenericObject::IsAnyFireChildBurning() {
    return false;
}

bool EGenericObject::IsInsideFireBurning() {
    return false;
}

bool EGenericObject::IsOutsideFireBurning() {
    return false;
}

bool EGenericObject::HasFireChildren() {
    return !mFireChildren.empty();
}

void EGenericObject::ApplyEffect(int, float, Actor*) {}

float EGenericObject::GetMaxFireLevel() {
    return 0.0f;
}

bool EGenericObject::IsHeating() {
    return false;
}

bool EGenericObject::Explode() {
    return false;
}

void EGenericObject::IgniteFireChildren() {}

void EGenericObject::EvaluateFireChildren() {}

// ---- lights ---------------------------------------------------------------------------

void EGenericObject::SetBrakeLights(bool) {}

void EGenericObject::RefreshLights() {}

void EGenericObject::RebuildLights() {
    mHasLights = !mLights.empty();
}

void EGenericObject::DestroyLights() {
    mLights.clear();
    mLightStates.clear();
    mHasLights = false;
}

// ---- commands -------------------------------------------------------------------------

void EGenericObject::ClearNameChanged() {
    Actor::ClearNameChanged();
    mCommandsChanged = false;
    mCommandStatesChanged = false;
    mLightEvents.clear();
    mAnimLoop = true;
    mAnimRestart = false;
}

// ---- animations and sounds ------------------------------------------------------------

void EGenericObject::SetupAnimations() {}

void EGenericObject::PlayAnimation(const BLString&, bool, bool, bool) {}

void EGenericObject::PauseAnimations() {
    mAnimController.PauseAll();
}

void EGenericObject::ResumeAnimations() {
    mAnimController.ResumeAll();
}

bool EGenericObject::IsAnimationFinished() {
    return !mAnimController.IsPlaying();
}

void EGenericObject::UpdateAttachedSounds() {}

void EGenericObject::LayGroundMark(const VisVector_cl&) {}

// ---- movement orders and followers ----------------------------------------------------

bool EGenericObject::FollowPath() {
    return false;
}

void EGenericObject::UpdateCarriedPerson() {}

void EGenericObject::UpdateTrailingObject() {}

void EGenericObject::UpdateLedObject() {}

bool EGenericObject::IsIdle() {
    return mActions->IsEmpty();
}
