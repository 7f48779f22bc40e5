/*
 * A person drags, lets go of or shoves an object through three actions that keep the object's id
 * and look the object up again on update. Pulling ties owner and object together from both sides,
 * the trailing id on the owner and the holder on the object, and then ends; the tie outlives the
 * action. Letting go must therefore undo both sides before it puts the object down. Pulling a
 * contaminated animal takes another path through the same action and makes no tie. A push is a
 * single force, given in one update. The PushAction methods build the actions and fill them
 * through Init.
 */
#include "Game/actions/equipment/Pull.h"

#include "Game/actions/PushAction.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Helpers.h"

#include <cmath>

const char EActionPull::kClassName[] = "EActionPull";
const char EActionStopPulling::kClassName[] = "EActionStopPulling";
const char EActionPush::kClassName[] = "EActionPush";

namespace {

// A person inside a wreck or load, marked so until it is freed.
constexpr uint32_t kPullEnclosedMark = 0x80000000u;

// Null for a negative id, for an object that is gone and when there is no scene, so callers need
// only one check.
EGenericObject* PullFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void PullPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), false, true, false);
}

// The rotation that looks from a to b; the owner's height is the object's.
VisMatrix3x3_cl PullLookAt(const VisVector_cl& a, const VisVector_cl& b) {
    // The second point takes the first one's height, which keeps the view level: from (0, 0, 50)
    // to (100, 0, 10) it aims at (100, 0, 50), and the owner does not tilt on a slope.
    VisMatrix3x3_cl rotation;
    VisMath_cl::MatrixLookAt(rotation, VisVector_cl(a.x, a.y, a.z), VisVector_cl(b.x, b.y, a.z));
    return rotation;
}

void PullCallOut(EGenericObject* owner) {
    EPerson* person = Actor::AsPerson(owner);
    if (!person) return;
    const EPrototype* base = person->mPrototype;
    // The class code is checked before the cast, because only a person's prototype has a gender
    // and a voice; otherwise both fall back to 0.
    const auto* prototype = base && base->GetClassCode() == EPrototype::kPerson
                                ? static_cast<const EPrototypePerson*>(base)
                                : nullptr;
    const VisVector_cl& at = person->mPosition;
    VoiceSamples::PlayScream("push", GetGenderName(prototype ? prototype->mGender : 0),
                             prototype ? prototype->mVoice : 0, at.x, at.y, at.z);
}

// From the owner to the nearest point of the target's shapes; without shapes, between the
// two positions less the owner's radius.
float PullReach(EGenericObject* owner, EGenericObject* target) {
    VisVector_cl nearest;
    float distance = 0.0f;
    // Only the nearest point is used from this call; the length is worked out below, with the
    // height difference included.
    if (ERouteFinder::Get().GetShapeDistance(target, owner->mPosition, &nearest, &distance)) {
        const VisVector_cl d = owner->mPosition - nearest;
        return VisVector_cl(d.x, d.y, d.z).GetLength();
    }
    const VisVector_cl d = owner->mPosition - target->mPosition;
    // This can be negative: 30 apart with a radius of 40 gives -10, which counts as within reach.
    return VisVector_cl(d.x, d.y, d.z).GetLength() - owner->GetRadius();
}

} // namespace

// ---- EActionPull -------------------------------------------------------------------------

EActionPull::EActionPull() {
    mInterruptible = false;
}

// Only a missing target is refused here. Reach, holder and kind of target are checked in Start on
// the first update, against the positions of that moment.
bool EActionPull::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target) return false;
    mInterruptible = false;
    mTarget = target->mID;
    mState = 0;
    return true;
}

// Every refusal comes before the first change to owner or target, so a refused pull leaves no
// half-made tie behind.
int32_t EActionPull::Start(EGenericObject* target) {
    if (PullReach(mOwner, target) > kReach) return kActionFinished;
    EPerson* owner = Actor::AsPerson(mOwner);
    // With a person on both sides the action either takes the animal or ends, so a person never
    // drags another person.
    if (EPerson* animal = Actor::AsPerson(target); owner && animal) {
        if (!owner->IsFirefighterWithoutShears() || !animal->mContaminated[1] || !animal->IsAnimal())
            return kActionFinished;
        PullPlay(owner, "putobj2");
        mState = 2;
        return kActionContinue;
    }
    // An object has one holder at a time; -1 means nobody has it.
    if (target->mHolderId != -1) return kActionFinished;
    mOwner->SetRotation(PullLookAt(target->mPosition, mOwner->mPosition));
    if (mOwner->mPrototype) mOwner->mPrototype->SetAnimationFlag("dragheavyobj", true);
    PullPlay(mOwner, "getheavyobj");
    // Both sides are set together. The holder makes Start refuse a second pull of this object, and
    // EActionStopPulling finds the object through the trailing id.
    mOwner->SetTrailingObject(target->mID);
    target->SetHolder(mOwner, false);
    if (EMission* mission = GetRunningMission()) mission->OnObjectPulled(target);
    // The flag is cleared even when no person is found, so a later pull of the same object does
    // not report the person again.
    if (target->mHasEnclosedPerson) {
        if (EPerson* person = target->GetEnclosedPerson()) {
            if (EMission* mission = GetRunningMission()) mission->OnEnclosedPersonPulled(person);
            person->RemoveFlags(kPullEnclosedMark);
        }
        target->mHasEnclosedPerson = false;
    }
    PullCallOut(mOwner);
    mState = 1;
    return kActionContinue;
}

int32_t EActionPull::Update() {
    if (!mOwner) return kActionFinished;
    // Dragging goes from state 0 to 1 and ends; taking an animal goes from 0 through 2 to 3.
    switch (mState) {
        case 0: {
            EGenericObject* target = PullFind(mTarget);
            // A target that is gone leaves nothing to do; the pull is not interruptible, so
            // waiting for it would hold the person for ever.
            if (!target) return kActionFinished;
            return Start(target);
        }
        case 1: return mOwner->IsAnimationFinished() ? kActionFinished : kActionContinue;
        case 2: {
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            EScene* scene = GetScene();
            // The animal is looked up again because it may have left the scene during the
            // animation; then there is nothing to remove.
            Actor* animal = scene ? scene->FindPerson(mTarget) : nullptr;
            if (!animal) return kActionFinished;
            // The animal must not be touched after this; state 3 works with the owner alone.
            scene->RemoveActor(animal);
            if (Actor::AsPerson(mOwner)) PullPlay(mOwner, "putobj2_b");
            mState = 3;
            return kActionContinue;
        }
        case 3:
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            if (EPerson* person = Actor::AsPerson(mOwner)) person->PlayIdleAnimation();
            return kActionFinished;
        default: return kActionContinue;
    }
}

EActionInfo& EActionPull::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    return info;
}

bool EActionPull::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mState);
    return true;
}

bool EActionPull::SerializeFrom(EArchive& archive) {
    // The state has to come back with the target: a pull loaded in state 1 goes on waiting, while
    // a fresh Start would refuse the object as already held.
    return EAction::SerializeFrom(archive) && archive.Read(mTarget) > 0 && archive.Read(mState) > 0;
}

EAction* EGenericObject::PushActionPull(int32_t mode, EGenericObject* object) {
    return PushActionWith<EActionPull>(*this, mode, PushPhysics::kRefuse,
                                       [&](EActionPull& a) { return a.Init(this, object); });
}

// ---- EActionStopPulling ------------------------------------------------------------------

bool EActionStopPulling::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mFirstUpdate = true;
    // The id is copied now because the first update sets the owner's trailing id to -1, and the
    // object is still needed afterwards to put it down.
    mObject = owner->mTrailingObjectId;
    return true;
}

int32_t EActionStopPulling::Update() {
    if (!mOwner) return kActionFinished;
    EGenericObject* object = PullFind(mObject);
    if (mFirstUpdate) {
        // Without the object the owner still lets go and plays the animation, so it does not stay
        // in the dragging state.
        if (object) {
            object->SetHolder(nullptr, false);
            mOwner->SetRotation(PullLookAt(object->mPosition, mOwner->mPosition));
            mOwner->UpdateEntityTransform();
        }
        mOwner->SetTrailingObject(-1);
        PullPlay(mOwner, "putheavyobj");
        mFirstUpdate = false;
        return kActionContinue;
    }
    if (mOwner->mTrailingObjectId != -1 || !mOwner->IsAnimationFinished()) return kActionContinue;
    if (!object) return kActionFinished;
    // The heading is turned round: during the release it ran from the object to the owner, now it
    // runs from the owner to the object.
    mOwner->SetRotation(PullLookAt(mOwner->mPosition, object->mPosition));
    mOwner->UpdateEntityTransform();
    PullPlay(mOwner, "idle");
    if (EPerson* person = Actor::AsPerson(mOwner)) person->mMoveAnimationAfresh = true;
    VisVector_cl at = object->mPosition;
    // The search widens step by step and stops at the first hit, which keeps the object close: if
    // 50 and 100 fail and 200 succeeds, 500 is not tried. Each try starts from the object's own
    // position, and if all fail the object stays there.
    for (float radius : {50.0f, 100.0f, 200.0f, 500.0f}) {
        VisVector_cl tried = object->mPosition;
        if (ERouteFinder::Get().FindFreePosition(object, tried, radius, 0.5f, 0)) {
            at = tried;
            break;
        }
    }
    object->SetTransformAndPlace(at, object->mRotation);
    return kActionFinished;
}

EActionInfo& EActionStopPulling::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mObject);
    return info;
}

bool EActionStopPulling::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mFirstUpdate);
    archive.Write(mObject);
    return true;
}

bool EActionStopPulling::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mFirstUpdate) > 0 && archive.Read(mObject) > 0;
}

EAction* EGenericObject::PushActionStopPulling(int32_t mode) {
    return PushActionWith<EActionStopPulling>(*this, mode, PushPhysics::kRefuse,
                                              [&](EActionStopPulling& a) { return a.Init(this); });
}

// ---- EActionPush -------------------------------------------------------------------------

bool EActionPush::Init(EGenericObject* owner, EGenericObject* target, float force) {
    if (!EAction::Init(owner) || !target || !Actor::AsPerson(owner)) return false;
    mTarget = target->mID;
    mForce = force;
    return true;
}

int32_t EActionPush::Update() {
    EGenericObject* target = PullFind(mTarget);
    // Exactly 100 is already too far here, while EActionPull still accepts it. A failed check
    // gives up the action list, not just this action.
    if (!mOwner || !target || !(mOwner->GetDistanceTo(target) < kReach)) return kActionClearList;
    // An object without active physics is left alone, and the action still counts as done.
    if (target->mPhysicsActive) {
        // This points from target to owner without height, so the negated force below is level and
        // leads away from the owner. With the owner at (0, 0), the target at (30, 40) and a force
        // of 200, the unit vector is (-0.6, -0.8) and the force (120, 160, 0).
        VisVector_cl d(mOwner->mPosition.x - target->mPosition.x, mOwner->mPosition.y - target->mPosition.y,
                       0.0f);
        const float length = d.GetLength();
        // With both at the same spot the vector stays zero; this avoids a division by zero and
        // gives no force.
        if (length > 0.0f) d = d * (1.0f / length);
        target->ApplyForceToEntity(VisVector_cl(-d.x * mForce, -d.y * mForce, 0.0f));
    }
    return kActionFinished;
}

EActionInfo& EActionPush::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    return info;
}

bool EActionPush::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mForce);
    return true;
}

bool EActionPush::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mTarget) <= 0) return false;
    // Archives before version 262 hold no force. Reading one would consume the data that follows,
    // so the default stands in.
    mForce = kDefaultForce;
    return archive.GetVersion() < kVersionForce || archive.Read(mForce) > 0;
}

EAction* EGenericObject::PushActionPush(int32_t mode, EGenericObject* object, float value) {
    return PushActionWith<EActionPush>(*this, mode, PushPhysics::kRefuse,
                                       [&](EActionPush& a) { return a.Init(this, object, value); });
}
