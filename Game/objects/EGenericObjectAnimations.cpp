// A game object's animations (named records of its prototype played on its entity and
// its child models), holding its actions back for a single-shot animation, and the
// sounds that follow it.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <memory>

namespace {

// Matches by prefix, so "run_fast" or "walk2" counts too. PlayAnimation asks this of both the
// outgoing and the incoming animation to carry the stride position across.
bool IsCycle(const BLString& name) {
    return name.StartsWith("run") || name.StartsWith("walk");
}

bool HostsMultiplayer() {
    return GameState::IsMultiplayer() && GameState::IsHost();
}

// Trees, bushes and plants sway only at the highest detail level.
bool IsVegetation(const EPrototype& prototype) {
    const BLWString& path = prototype.GetFilePath();
    // The whole path is searched without regard to case, so a match in a folder or in the file
    // name is enough.
    return path.FindNoCase(u"Trees") >= 0 || path.FindNoCase(u"Bushes") >= 0 ||
           path.FindNoCase(u"Plants") >= 0;
}

} // namespace

bool EGenericObject::HasAnimation(const char* name) const {
    return mPrototype && name && mPrototype->FindAnimation(name) != nullptr;
}

// Resets the controller first, then attaches it only if there is an entity and the prototype has
// animations. The starting animation is "none" for vegetation at low detail, otherwise a pending
// request, otherwise the prototype's default.
void EGenericObject::SetupAnimations() {
    mAnimController.Reset();
    if (mEntity && mPrototype && !mPrototype->mAnimations.empty())
        mAnimController.Attach(mEntity, mPrototype->HasVertexAnimations(),
                               mPrototype->HasSkeletalAnimations());
    if (!mPrototype) return;
    if (GameState::Current() && !EScene::IsEditorRunning() && IsVegetation(*mPrototype) &&
        q4_detaillevel.GetInt() < 2) {
        PlayAnimation(BLString("none"), false, false, false);
        return;
    }
    if (mPendingAnimation.IsEmpty()) {
        PlayAnimation(mPrototype->mDefaultAnimation, true, false, false);
    } else {
        // PlayAnimation takes its name by reference, so a copy is needed before the member is
        // cleared.
        const BLString pending = mPendingAnimation;
        mPendingAnimation = "";
        PlayAnimation(pending, true, false, false);
    }
}

void EGenericObject::PlayAnimation(const BLString& name, bool loop, bool restart, bool wait) {
    mAnimLoop = loop;
    mAnimRestart = restart;
    // The name is put aside while physics drives a person. The loop and restart flags were stored
    // just above, so they outlast this return.
    if (mType == kActorPerson && mPhysicsActive) {
        mDeferredAnimation = name;
        return;
    }
    VisModel_cl* model = mEntity ? mEntity->GetMesh() : nullptr;
    if (!model || model->GetSequenceSetCount() == 0 || !mPrototype) return;

    // Read before the switch, because afterwards the controller reports the new animation's
    // position. The value stays through animations that are not cycles, so walk, idle, run picks
    // up where the walk left off.
    if (mCurrentAnimation && IsCycle(mCurrentAnimation->mName))
        mCyclePosition = mAnimController.GetCurrentPosition();
    // This pauses and forgets the current animation but doesn't return: a record that is itself
    // named "none" would still be found and played below.
    if (name == BLString("none") && mCurrentAnimation) {
        mAnimController.PauseAll();
        mCurrentAnimation = nullptr;
    }
    const EAnimationInfo* info = mPrototype->FindAnimation(name.GetText());
    if (info) {
        // Asking for the record that is already current leaves it running and keeps the wait flag
        // as it was, even with restart set.
        if (info != mCurrentAnimation) {
            const bool randomStart = mType == kActorObject && info->mMode == EAnimationInfo::kLooped;
            // Looped animations of plain objects begin at a random point, so equal objects don't
            // move in step; a random number of 16384 gives about 0.5.
            mAnimController.PlayAnimation(info, loop, randomStart ? float(os::rand()) / 32767.0f : 0.0f);
            if (restart) mEntity->HandleAnimations(0.0f);
            if (mCyclePosition > -1.0f && IsCycle(info->mName))
                mAnimController.SetCurrentPosition(mCyclePosition);
            mCurrentAnimation = info;
            mWaitForAnimation = wait && info->mMode == EAnimationInfo::kSingle;
        }
    } else {
        mCurrentAnimation = nullptr;
    }
    for (auto& [id, state] : mChildModels) PlayChildAnimation(state, "");
}

// No current animation counts as finished. Otherwise the object's own controller and those of its
// child models must all have stopped.
bool EGenericObject::IsAnimationFinished() {
    if (!mCurrentAnimation) return true;
    for (const auto& [id, state] : mChildModels)
        if (state.mController && state.mController->IsPlaying()) return false;
    return !mAnimController.IsPlaying();
}

// The wait flag falls only when this is called after the animation has ended, so it has to be
// polled.
void EGenericObject::ClearWaitForAnimation() {
    if (mWaitForAnimation && IsAnimationFinished()) mWaitForAnimation = false;
}

// mCurrentAnimation stays set, so PlayAnimation still treats that record as the current one.
void EGenericObject::StopAnimations() {
    mAnimController.EndAll();
    for (auto& [id, state] : mChildModels)
        if (state.mController) state.mController->EndAll();
}

void EGenericObject::PauseAnimations() {
    mAnimController.PauseAll();
    for (auto& [id, state] : mChildModels)
        if (state.mController) state.mController->PauseAll();
}

void EGenericObject::ResumeAnimations() {
    // After "none" there is no current animation, so the paused controllers stay paused.
    if (!mCurrentAnimation) return;
    mAnimController.ResumeAll();
    for (auto& [id, state] : mChildModels)
        if (state.mController) state.mController->ResumeAll();
}

void EGenericObject::SetAnimationTime(float time, bool keepPaused) {
    mAnimController.SetCurrentTime(time, keepPaused);
}

void EGenericObject::SetAnimationPosition(float position) {
    mAnimController.SetCurrentPosition(position);
}

float EGenericObject::GetAnimationTime() const {
    return mAnimController.GetCurrentTime();
}

float EGenericObject::GetAnimationLength() const {
    return mAnimController.GetCurrentLength();
}

float EGenericObject::GetAnimationSpeed() const {
    return mCurrentAnimation ? mCurrentAnimation->mSpeed : 1.0f;
}

// ---- attached sounds --------------------------------------------------------------------------

void EGenericObject::AttachSound(int32_t sound) {
    mAttachedSounds.push_back(sound);
    // Only even numbers exist on the clients as well.
    if (HostsMultiplayer() && sound % 2 == 0)
        GameState::Current()->QueueEventToClients(new MPAttachSoundEvent(mID, sound));
}

// Removes the first match only; a number attached twice stays once. The host queues the event even
// if the number wasn't in the list.
void EGenericObject::DetachSound(int32_t sound) {
    auto it = std::find(mAttachedSounds.begin(), mAttachedSounds.end(), sound);
    if (it != mAttachedSounds.end()) mAttachedSounds.erase(it);
    if (HostsMultiplayer() && sound % 2 == 0)
        GameState::Current()->QueueEventToClients(new MPUnattachSoundEvent(mID, sound));
}

void EGenericObject::UpdateAttachedSounds() {
    AHelper* audio = AHelper::GetInstance();
    if (!audio) return;
    // The index moves on only past a kept entry. With 4, 6, 8 and 6 finished, erasing at index 1
    // moves 8 there, and it is checked next.
    for (size_t i = 0; i < mAttachedSounds.size();) {
        if (audio->IsSamplePlaying(mAttachedSounds[i])) {
            audio->SetSamplePosition(mAttachedSounds[i], mPosition.x, mPosition.y, mPosition.z, false);
            ++i;
        } else {
            mAttachedSounds.erase(mAttachedSounds.begin() + long(i));
        }
    }
}

void EGenericObject::StopAttachedSounds() {
    if (AHelper* audio = AHelper::GetInstance())
        for (int32_t sound : mAttachedSounds) audio->StopSample(sound);
    mAttachedSounds.clear();
}

// ---- ground marks ------------------------------------------------------------------------------

namespace {

bool GroundTakesMarks(const VisVector_cl& position) {
    EScene* scene = GetScene();
    return scene && (scene->GetGrid().GetNodeFlags(position.x, position.y) & ESceneGrid::kFootprint);
}

} // namespace

void EGenericObject::LayGroundMark(const VisVector_cl& direction, const VisVector_cl& position) {
    if (!q4_footprints.GetBool() || (mType != kActorPerson && mType != kActorVehicle)) return;
    if (!GroundTakesMarks(position)) {
        // The reference point follows the unit over ground that takes no marks, so the first mark
        // comes 128 units after that stretch.
        mLastMarkPosition = position;
        return;
    }
    const VisVector_cl d = position - mLastMarkPosition;
    // Compares squares to avoid a root: a move of 100 by 80 gives 16400, just over 16384, and
    // passes.
    if (mInWater || d.x * d.x + d.y * d.y + d.z * d.z < 128.0f * 128.0f) return;
    if (!LeavesGroundMarks()) return;
    mLastMarkPosition = position;
    VisBoundingBox_cl box;
    if (mEntity) box = mEntity->GetLocalBoundingBox();
    // A quarter of the box's y extent: -40 to 40 gives 20. A box without extent gives 0.
    const float width = box.m_vMax.y > box.m_vMin.y ? (box.m_vMax.y - box.m_vMin.y) * 0.5f * 0.5f : 0.0f;
    VisVector_cl along(direction.x, direction.y, 0.0f);
    // A zero direction is left as it is, since it can't be normalized; the mark then starts and
    // ends at one point.
    if (along.x != 0.0f || along.y != 0.0f) along.Normalize();
    auto print = std::make_unique<EPrint>();
    if (mType == kActorPerson) {
        // Flipping the flag on each print alternates the feet.
        mMarkFoot = !mMarkFoot;
        print->Init(position - along * 64.0f, position, width, "footsteps.dds", q4_footprinttime.GetFloat(),
                    mMarkFoot);
    } else {
        // Centred on the position, whereas a footprint ends at it; both are 64 units long.
        print->Init(position - along * 32.0f, position + along * 32.0f, width, "skidmarks.dds",
                    q4_footprinttime.GetFloat(), true);
    }
    if (EScene* scene = GetScene()) scene->AddPrint(std::move(print));
}

// Moves the reference point without laying a mark, so LayGroundMark measures its 128 units from
// here.
void EGenericObject::MarkGroundPosition(const VisVector_cl& position) {
    if (!q4_footprints.GetBool() || (mType != kActorPerson && mType != kActorVehicle) || mInWater) return;
    if (GroundTakesMarks(position)) mLastMarkPosition = position;
}
