// Showing, hiding and standing up.

#include "Game/actions/units/ShowHide.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"

// Takes objects out of view, brings them back and gets a fallen person up, asking the route finder
// for a free place where one is needed. Hiding and plain showing finish in one step, the
// conditional show is repeated until nothing stands in its way, and standing up acts once and then
// waits out its duration. The Update methods use mOwner directly, so an owner must be set before
// the first step.
const char EActionShowHide::kClassName[] = "EActionShowHide";
const char EActionShowIfNotColliding::kClassName[] = "EActionShowIfNotColliding";
const char EActionStandUp::kClassName[] = "EActionStandUp";

// ---- show / hide ----

bool EActionShowHide::Init(EGenericObject* owner, bool hide, bool placeFree, int32_t searchFlags) {
    if (!EAction::Init(owner)) return false;
    mHide = hide;
    mPlaceFree = placeFree;
    mSearchFlags = searchFlags;
    return true;
}

int32_t EActionShowHide::Update() {
    // When hiding, the place-free flag and the search flags have no effect.
    if (mHide) {
        mOwner->Hide();
        return kActionFinished;
    }
    // Shown before the search, so the object becomes visible even if no free spot is found; it
    // then keeps its position.
    mOwner->Show();
    if (mPlaceFree) {
        ERouteFinder& router = ERouteFinder::Get();
        // The radius widens only after a failure, which keeps the object as near as possible. If
        // 100 finds nothing and 250 does, 1000 is never tried.
        for (float radius : {100.0f, 250.0f, 1000.0f}) {
            // Taken afresh for each radius, since the search writes its result into this variable.
            VisVector_cl spot = mOwner->GetLogicalPosition();
            if (router.FindFreePosition(mOwner, spot, radius, 1.0f, mSearchFlags)) {
                mOwner->SetPositionVector(spot);
                break;
            }
        }
    }
    return kActionFinished;
}

EActionInfo& EActionShowHide::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHide ? 1 : 0);
    return info;
}

bool EActionShowHide::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHide);
    archive.Write(mPlaceFree);
    archive.Write(mSearchFlags);
    return true;
}

bool EActionShowHide::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mHide) > 0 && archive.Read(mPlaceFree) > 0 &&
           archive.Read(mSearchFlags) > 0;
}

// ---- show when the place is free ----

bool EActionShowIfNotColliding::Init(EGenericObject* owner) {
    return EAction::Init(owner);
}

int32_t EActionShowIfNotColliding::Update() {
    EMission* mission = GetRunningMission();
    // Without a running mission nothing can forbid showing. This test comes before the one for
    // visibility, so even an object already shown waits here while the mission refuses.
    if (!GameState::Current() || (mission && !mission->MayShowObject(mOwner->mID))) return kActionContinue;
    if (!mOwner->mHidden) return kActionFinished;
    // The cast is tried only on objects of vehicle type. Everything but a helicopter is checked
    // with flags 0.
    auto* vehicle = mOwner->mType == kActorVehicle ? dynamic_cast<EVehicle*>(mOwner) : nullptr;
    const int32_t flags = vehicle && vehicle->IsHelicopter() ? 32 : 0;
    // Tests the place remembered from before hiding, not the current position. A collision is no
    // failure: the same test runs again in the next step.
    if (ERouteFinder::Get().HasCollision(mOwner, mOwner->mPositionBeforeHide, mOwner->GetRotation(), flags,
                                         10.0f))
        return kActionContinue;
    mOwner->Show();
    return kActionFinished;
}

// ---- stand up ----

bool EActionStandUp::Init(EGenericObject* owner, float seconds) {
    if (!EAction::Init(owner)) return false;
    mDuration = seconds;
    // The member defaults to false, so without this line the action would only wait and then play
    // idle.
    mStandUpPending = true;
    return true;
}

int32_t EActionStandUp::Update() {
    // Getting up happens once: searching a spot again every step would move the person
    // on and restart the animation (and repeat the warning) until the duration is over.
    if (mStandUpPending) {
        mStandUpPending = false;
        // Physics goes off first, so that the search and the move below deal with a person the
        // ragdoll no longer drives.
        if (mOwner->mPhysicsActive) mOwner->DisablePhysics();
        VisVector_cl spot = mOwner->GetLogicalPosition();
        if (ERouteFinder::Get().FindFreePosition(mOwner, spot, 100.0f, 0.5f, 0)) {
            mOwner->SetPositionVector(spot);
            mOwner->SetPlacementMode(6);
        } else {
            // With no free spot the person still gets up, but where they lie and with the
            // placement mode unchanged. A missing prototype is logged as empty text.
            const BLString name(mOwner->GetName().GetText());
            const BLString prototype(mOwner->mPrototype ? mOwner->mPrototype->GetName().GetText() : u"");
            ConPrintAndLog("?Could not find free position in action 'StandUp' for person %s of prototype %s",
                           name.GetText(), prototype.GetText());
        }
        mOwner->PlayAnimation(BLString("standup3"), false, false, false);
    }
    mElapsed += GetTickLength();
    // The small margin absorbs rounding in the summed ticks: for a duration of 1.0, a sum of
    // 0.9999995 already counts as complete. A duration of 0 ends in the first step.
    if (mElapsed + 1e-6f < mDuration) return kActionContinue;
    mOwner->PlayAnimation(BLString("idle"), true, false, false);
    return kActionFinished;
}

bool EActionStandUp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mElapsed);
    // Saved so that a person loaded halfway through getting up is not moved and animated a second
    // time.
    archive.Write(mStandUpPending);
    return true;
}

bool EActionStandUp::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mDuration) > 0 && archive.Read(mElapsed) > 0 &&
           archive.Read(mStandUpPending) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionShowHide(int32_t mode, bool hide) {
    // Never asks for a free place; that option is reached only through Init or an archive.
    return PushActionWith<EActionShowHide>(*this, mode, PushPhysics::kAllow,
                                           [&](EActionShowHide& a) { return a.Init(this, hide, false, 0); });
}

EAction* EGenericObject::PushActionShowIfNotColliding(int32_t mode) {
    // Takes no position, because Update reads the owner's state when it runs, not when the action
    // is queued.
    return PushActionWith<EActionShowIfNotColliding>(
        *this, mode, PushPhysics::kAllow, [&](EActionShowIfNotColliding& a) { return a.Init(this); });
}

// The seconds cover the whole action. The end of the stand-up animation is not checked, so a
// shorter time cuts it off with idle.
EAction* EGenericObject::PushActionStandUp(int32_t mode, float seconds) {
    return PushActionWith<EActionStandUp>(*this, mode, PushPhysics::kAllow,
                                          [&](EActionStandUp& a) { return a.Init(this, seconds); });
}
