/*
 * Sets down the person its owner carries, in one of three ways that Update picks anew on each tick
 * from the owner's commands and animations. A diver out of the water is done in one call, a
 * shoulder carrier needs the start and the setting down, and a stretcher team goes through all
 * three states. The person is remembered by id from Init on, so one that has vanished ends the
 * list at the next tick. All three ways let go through the same helper, which keeps the carrier's
 * and the person's side of the tie in step.
 */
#include "Game/actions/rescue/Unload.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/console/console.h"

#include <memory>

const char EActionUnloadPerson::kClassName[] = "EActionUnloadPerson";

namespace {

// The ground under the point, looked for from 100 above it.
float UnloadGroundHeight(const VisVector_cl& point) {
    EScene* scene = GetScene();
    // Without a scene the point's own height is the answer. The raising is done on a copy, so a
    // point at height 20 is searched from 120 and itself stays at 20.
    if (!scene) return point.z;
    VisVector_cl raised = point;
    raised.z += 100.0f;
    return scene->GetGrid().GetFloorHeight(raised);
}

void UnloadRelease(EGenericObject* owner, EPerson* person) {
    // Both sides have to be undone: the attachment to the owner and the holder the person
    // remembers.
    owner->DetachObject(person);
    person->SetHolder(nullptr, false);
}

bool UnloadIsCritical(const EPerson* p) {
    // Dying and dead persons get an unconscious pose; the others get the animation for the
    // injured.
    return p->mLifeState == EPerson::kDying || p->mLifeState == EPerson::kDead;
}

} // namespace

EActionUnloadPerson::EActionUnloadPerson() {
    // Set here and not in Init, so it does not depend on Init having run.
    mInterruptible = false;
}

bool EActionUnloadPerson::Init(EGenericObject* owner) {
    if (!EAction::Init(owner) || !owner || owner->mCarriedPersonId == -1) return false;
    // Copied, because Update goes by this id and not by what the owner's field says later.
    mPersonId = owner->mCarriedPersonId;
    mState = kStart;
    return true;
}

int32_t EActionUnloadPerson::Update() {
    EScene* scene = GetScene();
    EPerson* person = scene && mOwner ? Actor::AsPerson(scene->FindPerson(mPersonId)) : nullptr;
    if (!person) return kActionClearList;
    // The order decides for an owner that fits more than one way: a diver on land is handled here
    // even if it also has a carrying animation. In the water the test fails and the animations
    // decide.
    if (mOwner->HasCommand("Dive") && !mOwner->mInWater) return UpdateDiver(person);
    if (mOwner->HasAnimation("putinjuredup")) return UpdateShoulder(person);
    if (mOwner->HasAnimation("paramedicput")) return UpdateStretcher(person);
    return kActionContinue;
}

int32_t EActionUnloadPerson::UpdateDiver(EPerson* person) {
    // Released first, so that the person is free of its carrier before it is moved to the new
    // place.
    UnloadRelease(mOwner, person);
    if (EPerson* owner = Actor::AsPerson(mOwner)) owner->PlayIdleAnimation();
    // A step of 50 from the person along the owner's own x axis. With an unrotated owner, a person
    // at (100, 200) is aimed at (150, 200); the height is then taken from the ground there.
    VisVector_cl target = person->mPosition + mOwner->mRotation * VisVector_cl(50.0f, 0.0f, 0.0f);
    target.z = UnloadGroundHeight(target);
    // A failed search is only logged. The person is put down at the target all the same, so the
    // diver does not keep it.
    if (!ERouteFinder::Get().FindFreePosition(person, target, 100.0f, 30.0f, 0))
        ConPrintAndLog("!UnloadPerson: Diver: Not enough space.");
    person->SetTransformAndPlace(target, person->mRotation);
    person->PlayInjuredAnimation();
    rescue::RefreshInfoBar(mOwner);
    // Orders queued behind are dropped here, whereas the other two ways finish and let them run.
    return kActionClearList;
}

int32_t EActionUnloadPerson::UpdateShoulder(EPerson* person) {
    if (mState == kStart) {
        // Compares the house the person belongs to with the one found at its position, so that it
        // is not set down on the other side of a wall. This and the collision test come before the
        // first animation, so a refusal leaves the person on the shoulder.
        if (person->GetContainingHouse() != FindOpenHouseAt(person->mPosition, false)) {
            ConPrintAndLog("?drop position is not in the same house");
            return kActionClearList;
        }
        if (ERouteFinder::Get().HasCollision(person, person->mPosition, person->mRotation, 0x10000, 10.0f)) {
            ConPrintAndLog("?drop position is blocked");
            return kActionClearList;
        }
        mOwner->PlayAnimation(BLString("putinjuredup"), true, false, false);
        person->PlayAnimation(BLString("putinjuredup02"), true, false, false);
        const int32_t reason = person->mInjuryReason;
        // The range leans on the order of the reasons in the enum: one added between fire and
        // energy would leave blood too.
        if (person->mBleeding && reason >= EPerson::kReasonFire && reason <= EPerson::kReasonEnergy) {
            if (EScene* scene = GetScene()) {
                auto spot = std::make_unique<EBloodSpot>();
                spot->Init(person, person->mPosition, 32.0f, 60.0f, false);
                scene->AddBloodspot(std::move(spot));
            }
        }
        mState = kSettingDown;
        return kActionContinue;
    }
    if (mState != kSettingDown) return kActionContinue;
    // The person may be through before its carrier. It then takes its lying pose at once, still
    // attached, while the carrier finishes its movement.
    if (person->IsAnimationFinished()) {
        if (UnloadIsCritical(person))
            person->PlayAnimation(BLString("unconscious01"), true, false, false);
        else
            person->PlayInjuredAnimation();
    }
    // The carrier's animation alone decides when the person is let go; the person's may still be
    // running.
    if (!mOwner->IsAnimationFinished()) return kActionContinue;
    UnloadRelease(mOwner, person);
    rescue::RefreshInfoBar(mOwner);
    return kActionFinished;
}

int32_t EActionUnloadPerson::UpdateStretcher(EPerson* person) {
    switch (mState) {
        case kStart:
            mOwner->PlayAnimation(BLString("paramedicput"), false, false, false);
            mState = kSettingDown;
            return kActionContinue;
        case kSettingDown: {
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            // The search starts from the owner's own place at ground height, not from where the
            // person lies on the stretcher.
            VisVector_cl target = mOwner->mPosition;
            target.z = UnloadGroundHeight(target);
            if (ERouteFinder::Get().FindFreePosition(person, target, 100.0f, 30.0f, 0)) {
                rescue::RestoreStretcherPrototype(mOwner);
                mOwner->PlayAnimation(BLString("paramedicget"), false, true, false);
                if (UnloadIsCritical(person))
                    person->PlayAnimation(BLString("unconscious03"), false, true, false);
                else
                    person->PlayInjuredAnimation();
                UnloadRelease(mOwner, person);
                // Placed only after the release, and turned like the owner, whereas a diver leaves
                // the person's rotation as it was.
                person->SetTransformAndPlace(target, mOwner->mRotation);
            } else {
                ConPrintAndLog("?no free position found to unload person");
            }
            mState = kGettingUp;
            return kActionContinue;
        }
        case kGettingUp:
            // Waits for the animation begun in the step before; the idle one would otherwise cut
            // it short.
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            if (EPerson* owner = Actor::AsPerson(mOwner)) owner->PlayIdleAnimation();
            rescue::RefreshInfoBar(mOwner);
            return kActionFinished;
        default: return kActionContinue;
    }
}

EActionInfo& EActionUnloadPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mPersonId);
    return info;
}

bool EActionUnloadPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPersonId);
    archive.Write(mState);
    return true;
}

bool EActionUnloadPerson::SerializeFrom(EArchive& archive) {
    int32_t state = 0;
    // Read into a local and checked before it is stored. A value such as 3 or -1 fails the load
    // and leaves mState as it was, so that no action starts in a state the switch does not know.
    if (!EAction::SerializeFrom(archive) || archive.Read(mPersonId) <= 0 || archive.Read(state) <= 0)
        return false;
    if (state < kStart || state > kGettingUp) return false;
    mState = state;
    return true;
}

EAction* EGenericObject::PushActionUnloadPerson(int32_t mode) {
    return PushActionOf<EActionUnloadPerson>(*this, mode, PushPhysics::kRefuse);
}
