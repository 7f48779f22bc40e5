/*
 * Brings a civilian out of an open house over a jump pad, one phase at a time. The pad's own
 * action list serves as the lock: a NOP pushed there marks the pad as taken, other persons wait
 * while the list is not empty, and clearing the list frees the pad. Walking, leaving the house and
 * jumping are actions pushed to run ahead of this one, so Update comes back to its next phase when
 * they are done. Init raises the person's special-move counter and Abort is its counterpart.
 */
#include "Game/actions/EActionLeaveHouseByJumppad.h"

#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "platform/os/text.h"

const char EActionLeaveHouseByJumppad::kClassName[] = "EActionLeaveHouseByJumppad";

namespace {

EGenericObject* FindById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

bool AnimationIs(const EGenericObject& o, const char* name) {
    return o.mCurrentAnimation && os::stricmp(o.mCurrentAnimation->mName.GetText(), name) == 0;
}

// The pad takes the next person once it is blown up or rests; no animation is rest too.
bool PadReady(const EGenericObject& pad) {
    return !pad.mCurrentAnimation || AnimationIs(pad, "blownup") || AnimationIs(pad, "none");
}

} // namespace

bool EActionLeaveHouseByJumppad::Init(EGenericObject* owner, EGenericObject* house, EGenericObject* pad) {
    if (!EAction::Init(owner) || !house || !pad) return false;
    // CanLeave reads mOwner, so it can be asked only after the base Init.
    if (!Actor::AsPerson(owner) || !Actor::AsOpenHouse(house) || !CanLeave()) return false;
    // Raised after the last refusal, so an Init that fails leaves no count behind.
    Actor::AsPerson(owner)->mSpecialMoveCounter++;
    mInterruptible = false;
    mHouseId = house->mID;
    mPadId = pad->mID;
    mPhase = kClaim;
    return true;
}

bool EActionLeaveHouseByJumppad::CanLeave() const {
    const EPerson* person = Actor::AsPerson(mOwner);
    return person && person->GetRoleType() == EPerson::kRoleCivilian &&
           person->mLifeState <= EPerson::kHealthy && !person->IsSeatedInVehicle() && person->mHolderId == -1;
}

void EActionLeaveHouseByJumppad::ReleasePad(EGenericObject* pad) {
    // Clears the whole list, whoever filled it. Call it only while this action holds the claim.
    if (pad) pad->ClearActions();
}

int32_t EActionLeaveHouseByJumppad::Update() {
    EGenericObject* pad = FindById(mPadId);
    EOpenHouse* house = Actor::AsOpenHouse(FindById(mHouseId));
    if (!mOwner || !pad || !house) return kActionClearList;
    // Asked again at each update, since the person may be hurt or picked up while waiting. In
    // kClaim the pad is left alone because the NOP on it may belong to somebody else.
    if (!CanLeave()) {
        if (mPhase != kClaim) ReleasePad(pad);
        return kActionClearList;
    }
    EGenericObject& person = *mOwner;
    switch (mPhase) {
        case kClaim: {
            // Another person's claim, or the pad still bouncing from the last jump.
            if (!pad->mActions->IsEmpty() || !PadReady(*pad)) return kActionContinue;
            pad->PushActionNOP(kPushAppend);
            const VisVector_cl entrance = house->GetEntrancePosition(true);
            if (!AnimationIs(person, "hanging1")) {
                person.MoveToPosition(kPushRunFirst, entrance, false);
                mPhase = kToEntrance;
            } else {
                person.PushActionLeaveHouse(kPushRunFirst, house);
                mPhase = kJump;
            }
            return kActionContinue;
        }
        case kToEntrance:
            // The leave action is pushed only within reach: a distance of 50 passes, 51 gives the
            // pad up.
            if (person.GetDistanceToPoint(house->GetEntrancePosition(true)) <= kEntranceReach &&
                person.PushActionLeaveHouse(kPushRunFirst, house)) {
                mPhase = kJump;
                return kActionContinue;
            }
            // Not there (or not let out): give the pad to the next person and try again.
            ReleasePad(pad);
            // The pad is free during these 2 seconds, so somebody else can claim it before this
            // person asks again.
            person.PushActionWait(kPushRunFirst, kRetryWait);
            mPhase = kClaim;
            return kActionContinue;
        case kJump:
            person.PushActionJumpOnPad(kPushRunFirst, pad);
            mPhase = kJumped;
            return kActionContinue;
        // The pad stays claimed through this phase and is cleared only at the following update.
        case kJumped: mPhase = kRelease; return kActionContinue;
        case kRelease: ReleasePad(pad); return kActionFinished;
        default: return kActionContinue;
    }
}

void EActionLeaveHouseByJumppad::Abort(bool interrupted) {
    if (EPerson* person = Actor::AsPerson(mOwner)) person->EndSpecialMove();
    // A normal end has already cleared the pad in kRelease, and the next person may have claimed
    // it since; clearing it again would take that claim away.
    if (interrupted && mPhase != kClaim) ReleasePad(FindById(mPadId));
}

bool EActionLeaveHouseByJumppad::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mPadId);
    archive.Write(uint32_t(mPhase));
    return true;
}

bool EActionLeaveHouseByJumppad::SerializeFrom(EArchive& archive) {
    // Read unsigned, so one upper bound is enough: a saved -1 reads as 4294967295 and becomes
    // kClaim.
    uint32_t phase = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mHouseId) <= 0 || archive.Read(mPadId) <= 0 ||
        archive.Read(phase) <= 0)
        return false;
    // Outside data: an unknown phase waits for the pad again.
    mPhase = phase <= uint32_t(kRelease) ? int32_t(phase) : kClaim;
    return true;
}

EAction* EGenericObject::PushActionLeaveHouseByJumppad(int32_t mode, EOpenHouse* house,
                                                       EGenericObject* jumppad) {
    return PushActionWith<EActionLeaveHouseByJumppad>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionLeaveHouseByJumppad& action) { return action.Init(this, house, jumppad); });
}
