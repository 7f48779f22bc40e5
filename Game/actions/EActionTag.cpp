/*
 * Implements two short actions for scripted lists. The first starts an animation on its owner and
 * either ends in the same update or holds the list until the animation has played. The second
 * hands its text to the running mission and returns the mission's answer as its own result, so the
 * mission decides how the list goes on.
 */
#include "Game/actions/EActionTag.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"

#include <cstring>

const char EActionSwitchAnim::kClassName[] = "EActionSwitchAnim";
const char EActionTag::kClassName[] = "EActionTag";

// ---- animation switch ----

bool EActionSwitchAnim::Init(EGenericObject* owner, const char* animation, bool wait) {
    if (!EAction::Init(owner)) return false;
    mAnimation = animation ? animation : "";
    mWait = wait;
    mPending = true;
    return true;
}

int32_t EActionSwitchAnim::Update() {
    // The pending flag is saved too, so an action loaded during its wait does not start the
    // animation again.
    if (mPending) {
        if (mOwner) mOwner->PlayAnimation(mAnimation, true, false, false);
        mPending = false;
    }
    // A missing owner ends the wait, as nothing would be left to report the animation's end.
    return !mWait || !mOwner || mOwner->IsAnimationFinished() ? kActionFinished : kActionContinue;
}

EActionInfo& EActionSwitchAnim::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    // The pointer refers to this action's own text: it must not be written through or kept longer
    // than the action.
    info.Data0.SetPointer(const_cast<char*>(mAnimation.GetText()));
    return info;
}

bool EActionSwitchAnim::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mAnimation);
    archive.Write(mWait);
    archive.Write(mPending);
    return true;
}

bool EActionSwitchAnim::SerializeFrom(EArchive& archive) {
    // Reads in the order SerializeTo writes and stops at the first failure, leaving the later
    // fields as they were.
    return EAction::SerializeFrom(archive) && ReadText(archive, mAnimation) && archive.Read(mWait) > 0 &&
           archive.Read(mPending) > 0;
}

// ---- tag ----

bool EActionTag::Init(EGenericObject* owner, const char* tag) {
    if (!EAction::Init(owner)) return false;
    mParameter = tag ? tag : "";
    return true;
}

int32_t EActionTag::Update() {
    // The one tag compared with its case: mission scripts spell it exactly.
    if (mOwner && mOwner->GetType() == kActorPerson && std::strcmp(mParameter.GetText(), "magneto") == 0)
        static_cast<EPerson*>(mOwner)->SetFollowTarget(mOwner->GetID());
    EMission* mission = GetRunningMission();
    // Without a mission the tag counts as done, so it cannot hold up the list.
    return mission ? mission->OnActionTag(mOwner, mParameter.GetText()) : kActionFinished;
}

EActionInfo& EActionTag::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetPointer(const_cast<char*>(mParameter.GetText()));
    return info;
}

// ---- push methods ----

EActionSwitchAnim* EGenericObject::PushActionSwitchAnim(int32_t mode, const char* animation, bool wait) {
    return PushActionOf<EActionSwitchAnim>(*this, mode, PushPhysics::kRefuse, animation, wait);
}

EActionSwitchAnim* EGenericObject::PushActionSwitchAnim(int32_t mode, const char* animation) {
    return PushActionSwitchAnim(mode, animation, false);
}

EActionTag* EGenericObject::PushActionTag(int32_t mode, const char* tag) {
    return PushActionOf<EActionTag>(*this, mode, PushPhysics::kAllow, tag);
}
