/*
 * Blows up a packed pad and takes a person through the jump onto the inflated one, each with its
 * own action. Both are state machines driven by mPhase, which Update moves forward as each stage
 * ends. They keep ids instead of pointers and look pad and house up afresh on each update, so one
 * that has gone shows up as null. The blow-up reports to the open house through its jump-pad state
 * and object id, then calls LeaveByJumppad; the jump works from the pad and the person alone.
 */
#include "Game/actions/equipment/Jumppad.h"

#include "Game/actions/PushAction.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"

#include <cmath>

const char EActionJumppadBlowup::kClassName[] = "EActionJumppadBlowup";
const char EActionJumpOnPad::kClassName[] = "EActionJumpOnPad";

namespace {

constexpr const char16_t kJumppadInflate[] = u"mod:Audio/FX/equipment/Cushion01.wav";
constexpr const char16_t kJumppadLanding[] = u"mod:Audio/FX/equipment/jumpon.wav";

EGenericObject* JumppadFind(int32_t id) {
    // Negative ids, such as the unset -1, and a missing scene both give null, which the callers
    // treat as an object that is gone.
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void JumppadPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

float JumppadLength2d(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The unit vector (2D length taken over x, y and z) from a to b; zero when they meet.
VisVector_cl JumppadDirection(const VisVector_cl& a, const VisVector_cl& b) {
    // Height counts towards the length, so a climb shortens the horizontal part: from (0, 0, 0) to
    // (30, 0, 40) the length is 50 and the result (0.6, 0, 0.8).
    VisVector_cl d(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = d.GetLength();
    return length > 0.0f ? d * (1.0f / length) : VisVector_cl(0, 0, 0);
}

} // namespace

// ---- EActionJumppadBlowup ----------------------------------------------------------------

bool EActionJumppadBlowup::Init(EGenericObject* owner, EGenericObject* house) {
    if (!EAction::Init(owner) || !house || house->GetType() != kActorOpenHouse) return false;
    mHouse = house->mID;
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    EPrototype* prototype = manager && scene ? manager->GetPrototype(BLWString(kInflatedPad)) : nullptr;
    if (!prototype) return true;
    auto* pad = static_cast<EObject*>(scene->AddActor(new EObject(prototype, false), false));
    // If the scene does not take the actor, mPad stays -1 and the house is left untouched, just as
    // without a prototype.
    if (!pad) return true;
    pad->mTerrainClass = 10;
    // The pad exists hidden from the start, so Update can test its own shape at its final place
    // before anything is shown.
    pad->Hide();
    pad->SetPlacementMode(0);
    pad->SetRotation(owner->mRotation);
    pad->SetPositionVector(owner->mPosition);
    pad->SetHeightOffset(owner->mPosition.z);
    // Comes after rotation, position and height offset, so the route finder is updated with the
    // finished placement.
    ERouteFinder::Get().UpdateObject(pad);
    mPad = pad->mID;
    auto* open = static_cast<EOpenHouse*>(house);
    open->mJumppadState = EOpenHouse::kJumppadPlaced;
    open->mJumppadObject = mPad;
    return true;
}

int32_t EActionJumppadBlowup::Update() {
    if (!mOwner) return kActionFinished;
    // After a load the owner's animation is put back once, to just before the saved time: 1.25 is
    // set as 1.24. The value -1 means there is nothing to restore.
    if (mRestoredTime > -1.0f) {
        mOwner->SetAnimationTime(mRestoredTime - 0.01f, false);
        mRestoredTime = -1.0f;
    }
    EOpenHouse* house = Actor::AsOpenHouse(JumppadFind(mHouse));
    if (mPhase == 0) {
        // This action sets kJumppadBlown only at the end of phase 1, so finding it in phase 0
        // means the house already has a blown pad.
        if (house && house->mJumppadState == EOpenHouse::kJumppadBlown) return kActionClearList;
        EGenericObject* pad = JumppadFind(mPad);
        if (!pad) return kActionFinished;
        ECollisionSet collisions;
        // Someone or something stands where the cushion goes: wait for it to go.
        if (ERouteFinder::Get().FindCollisions(pad, pad->mPosition, pad->mRotation, collisions, 0, 0.0f))
            return kActionContinue;
        mOwner->SetInSceneGrid(true);
        const VisVector_cl& at = mOwner->mPosition;
        ESoundPlayer::PlaySample3d(BLWString(kJumppadInflate), at.x, at.y, at.z, false);
        ERouteFinder::Get().AddObject(mOwner);
        ERouteFinder::Get().UpdateObject(mOwner);
        JumppadPlay(mOwner, "blowup");
        mPhase = 1;
        return kActionContinue;
    }
    if (mPhase == 1 && mOwner->IsAnimationFinished()) {
        EGenericObject* pad = JumppadFind(mPad);
        // The packed pad leaves the game even if the inflated one has vanished meanwhile; the
        // house is then not told.
        if (!pad) return kActionRemoveOwner;
        pad->Show();
        if (house) {
            // State and pad id are set before LeaveByJumppad, so the house already names this pad
            // when that call runs.
            house->mJumppadState = EOpenHouse::kJumppadBlown;
            house->mJumppadObject = pad->mID;
            house->LeaveByJumppad(pad);
        }
        return kActionRemoveOwner;
    }
    return kActionContinue;
}

void EActionJumppadBlowup::Abort(bool interrupted) {
    // A normal end must leave the house's blown state standing, so only an interruption resets it.
    if (!interrupted) return;
    if (EOpenHouse* house = Actor::AsOpenHouse(JumppadFind(mHouse))) {
        house->mJumppadState = EOpenHouse::kJumppadNone;
        house->mJumppadObject = 0;
    }
}

EActionInfo& EActionJumppadBlowup::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouse);
    return info;
}

bool EActionJumppadBlowup::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPad);
    archive.Write(mPhase);
    archive.Write(mHouse);
    // Without an owner a 0 is written, which keeps the saved form the same length.
    archive.Write(mOwner ? mOwner->GetAnimationTime() : 0.0f);
    return true;
}

bool EActionJumppadBlowup::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mPad) <= 0 || archive.Read(mPhase) <= 0 ||
        archive.Read(mHouse) <= 0)
        return false;
    // Archives from before the time was saved leave -1 here, and Update then does not touch the
    // animation.
    mRestoredTime = -1.0f;
    if (archive.GetVersion() >= kVersionAnimationTime && archive.Read(mRestoredTime) <= 0) return false;
    return true;
}

// ---- EActionJumpOnPad --------------------------------------------------------------------

bool EActionJumpOnPad::Init(EGenericObject* owner, EGenericObject* pad) {
    if (!EAction::Init(owner) || !Actor::AsPerson(owner) || !pad) return false;
    // Interruption is switched off for the whole sequence, from the jump to the release.
    mInterruptible = false;
    mAttempts = 0;
    mPad = pad->mID;
    mSpare = 0.0f;
    // The starting point is kept because StepDown and Release both take their direction from it:
    // the person goes on the way he jumped.
    mStart = owner->mPosition;
    mStart.w = 1.0f;
    // The landing is on top of the cushion.
    mLanding = VisVector_cl(pad->mPosition.x, pad->mPosition.y, pad->mPosition.z + pad->mBoxMax.z, 1.0f);
    mTimer = 0.0f;
    mWaitingTime = kWaitingTime;
    return true;
}

int32_t EActionJumpOnPad::Update() {
    EGenericObject* pad = JumppadFind(mPad);
    EPerson* person = Actor::AsPerson(mOwner);
    if (!pad || !person) return kActionFinished;
    // Phases run 0, 1, 2, 3, 5. Release may send 5 back to 3, and 4 is not used.
    switch (mPhase) {
        case 0:
            // Both counters go up once per jump; Release calls EndJump and EndSpecialMove when the
            // person is let go.
            ++person->mJumpCounter;
            ++person->mSpecialMoveCounter;
            person->PushActionJump(kPushRunFirst, mLanding.x, mLanding.y, mLanding.z);
            mPhase = 1;
            return kActionContinue;
        case 1:
            ESoundPlayer::PlaySample3d(BLWString(kJumppadLanding), pad->mPosition.x, pad->mPosition.y,
                                       pad->mHeightOffset, false);
            JumppadPlay(pad, "none");
            JumppadPlay(pad, "fall");
            JumppadPlay(person, "none");
            JumppadPlay(person, "standup3");
            mPhase = 2;
            return kActionContinue;
        case 2:
            mTimer += GetTickLength();
            // The wait must be exceeded, not just reached: with a limit of 3 and ticks of 0.5 the
            // sixth tick gives 3.0 and stays, the seventh gives 3.5 and moves on.
            if (mTimer > mWaitingTime) {
                mAttempts = 0;
                mPhase = 3;
            }
            return kActionContinue;
        case 3: return StepDown(pad);
        case 5: return Release(pad);
        default: return kActionContinue;
    }
}

// Makes one try per update at finding a place beside the pad. While none is found the phase stays
// at 3, and the next update tries a direction turned further.
int32_t EActionJumpOnPad::StepDown(EGenericObject* pad) {
    JumppadPlay(pad, "none");
    // The target lies one and a half pad radii onward. With a start at (0, 0), the person at (300,
    // 0), level ground and a radius of 100, the first try is (450, 0); the tenth, turned by 90
    // degrees, is (300, 150).
    VisVector_cl d = JumppadDirection(mStart, mOwner->mPosition) * pad->GetRadius();
    d.x *= 1.5f;
    d.y *= 1.5f;
    const float angle = float(mAttempts) * kTurnStepDeg * 3.14159265f / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    d = VisVector_cl(c * d.x - s * d.y, s * d.x + c * d.y, d.z);
    VisVector_cl candidate(mOwner->mPosition.x + d.x, mOwner->mPosition.y + d.y, mOwner->mPosition.z + d.z,
                           1.0f);
    // The floor height replaces the computed z, since the person stands on top of the pad and the
    // target is on the ground.
    if (EScene* scene = GetScene()) candidate.z = scene->GetGrid().GetFloorHeight(candidate);
    if (ERouteFinder::Get().FindFreePosition(mOwner, candidate, 100.0f, 0.5f, 0)) {
        mOwner->SetPlacementMode(6);
        mOwner->SetPositionVector(mOwner->mPosition);
        mOwner->PushActionMoveToCoords(kPushRunFirst, candidate.x, candidate.y, candidate.z);
        mSpare = 0.0f;
        mPhase = 5;
    }
    // Counted after a success too, so if Release sends the person back to phase 3 the next try
    // takes a new direction instead of repeating the last.
    ++mAttempts;
    return kActionContinue;
}

int32_t EActionJumpOnPad::Release(EGenericObject* pad) {
    const VisVector_cl off(mOwner->mPosition.x - mLanding.x, mOwner->mPosition.y - mLanding.y, 0.0f);
    // Still over the middle of the pad, so another step down is tried. An offset of (6, 7) is
    // about 9.2 and goes back; (6, 8) is exactly 10 and is let go.
    if (JumppadLength2d(off) < kClearance) {
        mPhase = 3;
        return kActionContinue;
    }
    auto* person = static_cast<EPerson*>(mOwner);
    person->SetPlacementMode(6);
    person->EndJump();
    person->EndSpecialMove();
    const VisVector_cl away = mOwner->mPosition + JumppadDirection(mStart, mOwner->mPosition) * kWalkAway;
    EMission* mission = GetRunningMission();
    // A mission can set an option for this person and pad that makes the jump fatal; without a
    // running mission he walks away.
    if (mission && mission->IsJumpPadOptionSet(person, pad))
        person->Kill(EPerson::kReasonUnknown, false, -1);
    else
        person->PushActionFindPathToPoint(kPushRunFirst, away.x, away.y, away.z);
    return kActionFinished;
}

bool EActionJumpOnPad::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPhase);
    archive.Write(mPad);
    archive.Write(mSpare);
    archive.Write(mStart.x);
    archive.Write(mStart.y);
    archive.Write(mStart.z);
    archive.Write(mAttempts);
    archive.Write(mLanding.x);
    archive.Write(mLanding.y);
    archive.Write(mLanding.z);
    archive.Write(mTimer);
    archive.Write(mWaitingTime);
    return true;
}

// The reads must keep the order of SerializeTo. The w parts are not saved and are set to 1
// afterwards.
bool EActionJumpOnPad::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mPhase) <= 0 || archive.Read(mPad) <= 0 ||
        archive.Read(mSpare) <= 0 || archive.Read(mStart.x) <= 0 || archive.Read(mStart.y) <= 0 ||
        archive.Read(mStart.z) <= 0 || archive.Read(mAttempts) <= 0 || archive.Read(mLanding.x) <= 0 ||
        archive.Read(mLanding.y) <= 0 || archive.Read(mLanding.z) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(mWaitingTime) <= 0)
        return false;
    mStart.w = mLanding.w = 1.0f;
    return true;
}

EAction* EGenericObject::PushActionJumpOnPad(int32_t mode, EGenericObject* pad) {
    return PushActionWith<EActionJumpOnPad>(*this, mode, PushPhysics::kRefuse,
                                            [&](EActionJumpOnPad& a) { return a.Init(this, pad); });
}
