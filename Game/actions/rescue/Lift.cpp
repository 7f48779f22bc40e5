/*
 * Lets one object pick up a person and lets a platform carry its load up or down. Picking up first
 * passes common checks on the person, the equipment and the distance, then follows one of three
 * courses chosen by the lifter's commands and animations; all three hand the person over through
 * the same helper, which attaches him and sets his holder. The platform works out one clamped
 * height change per update and applies it to its riders and itself alike. Both actions read
 * heights through one helper, because objects in placement mode 0 keep theirs in the height
 * offset.
 */
#include "Game/actions/rescue/Lift.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/path.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char EActionLiftPerson::kClassName[] = "EActionLiftPerson";
const char EActionLiftDown::kClassName[] = "EActionLiftDown";

namespace {

constexpr int32_t kLiftGloves = 0x200000;
constexpr int32_t kLiftNoEquipmentBit = 0x800000;

// Height at the height offset for objects placed without a mode.
VisVector_cl LiftPlacedPosition(const EGenericObject* o) {
    VisVector_cl p = o->mPosition;
    if (o->mPlacementMode == 0) p.z = o->mHeightOffset;
    return p;
}

void LiftPlay(EGenericObject* o, const char* animation) {
    o->PlayAnimation(BLString(animation), true, false, false);
}

// Taken up, the person goes where he is carried: the path he walked or drifted along
// (a swimmer in the current) and his walk on it are his no more, and setting him down
// does not send him back to it.
void LiftTake(EGenericObject* lifter, EPerson* person, bool hide) {
    lifter->AttachObject(person);
    person->SetHolder(lifter, hide);
    // A person without a path keeps his action list; it is cleared only together with a path.
    if (!person->mPath) return;
    person->SetPath(nullptr, true, 0.0f, false);
    // The walk along it is what his own list holds.
    person->ClearActions();
}

// The lifter's prototype with "injured" added to its file name: the team with the
// patient on the stretcher.
void LiftChangeToCarrying(EGenericObject* lifter) {
    if (!lifter->mPrototype) return;
    BLPath path(lifter->mPrototype->GetFilePath());
    BLWString full = path.GetDevice();
    full += path.GetFolder();
    full += path.GetName();
    full += u"injured.q4p";
    lifter->ChangePrototype(full.GetText());
}

} // namespace

EActionLiftPerson::EActionLiftPerson() {
    mInterruptible = false;
}

bool EActionLiftPerson::Init(EGenericObject* owner, EGenericObject* person) {
    if (!EAction::Init(owner) || !person) return false;
    mPersonId = person->mID;
    mStep = kStart;
    mPickedUp = false;
    return true;
}

// The checks on the person and the lifter's equipment run on every update, the distance check only
// in the first step. After them the first fitting course is taken: diver, then arms, then
// stretcher.
int32_t EActionLiftPerson::Update() {
    EScene* scene = GetScene();
    EPerson* person = scene && mOwner ? Actor::AsPerson(scene->FindPerson(mPersonId)) : nullptr;
    if (!person) return kActionClearList;
    // Once picked up, the person has a holder, namely this lifter, so the test must stop applying
    // then or the action would end itself halfway.
    if (!mPickedUp &&
        (person->mHolderId != -1 || person->IsSeatedInVehicle() || person->mTransportVehicleId != -1))
        return kActionClearList;
    // A person neither treated nor drowning may be lifted only by a person with empty hands or
    // with exactly one of the two values above. The whole equipment value is compared, not single
    // bits: 0x200000 passes, 0x200001 does not.
    if (!person->mTreated && !person->IsDrowning()) {
        EPerson* lifter = Actor::AsPerson(mOwner);
        const int32_t held = lifter ? lifter->mEquipment : -1;
        if (!lifter || (held != 0 && held != kLiftGloves && held != kLiftNoEquipmentBit))
            return kActionClearList;
    }
    // Simulated or driven by its body, the person is taken off the simulation and his
    // body stops where it lies.
    if (person->mPhysicsActive || person->mPhysicsDriven) {
        // A body still under simulation would go on moving the person while he is being attached
        // to the lifter.
        person->DisablePhysics();
        person->FreezePhysicsBody();
    }
    if (mStep == kStart) {
        const VisVector_cl a = LiftPlacedPosition(mOwner), b = LiftPlacedPosition(person);
        // Reach is counted from edge to edge in all three dimensions. Radii of 40 and 35 give 40 +
        // 75 + 35 = 150, so a person 90 across and 120 along, exactly 150 away, is still accepted.
        // Comparing squares saves the root.
        const float reach = mOwner->GetRadius() + kReach + person->GetRadius();
        const VisVector_cl d = a - b;
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) return kActionClearList;
    }
    int32_t result = kActionContinue;
    if (mOwner->HasCommand("Dive") && UpdateDiver(person, result)) return result;
    if (mOwner->HasAnimation("getinjuredup")) return UpdateArms(person);
    if (mOwner->HasAnimation("paramedicput")) return UpdateStretcher(person);
    return kActionContinue;
}

// False when a swimming diver without the tow animation goes on as any other lifter.
bool EActionLiftPerson::UpdateDiver(EPerson* person, int32_t& result) {
    result = kActionContinue;
    if (!mOwner->mInDeepWater) {
        // Three approaches towards the person, then the diver gives up.
        if (mStep == kDiverLast) {
            result = kActionFinished;
            return true;
        }
        // The steps count the approaches: 0 becomes 3, then 4, then 5, each with a new move, and
        // the next update at 5 ends the action. Reaching deep water in between leads to the tow
        // instead.
        mStep = mStep == kStart ? kDiverFirst : (mStep == 3 || mStep == 4) ? mStep + 1 : kStart;
        mOwner->MoveTo(1, person, person->mPosition, false);
        return true;
    }
    if (!mOwner->HasAnimation("swimperson")) return false;
    LiftPlay(mOwner, "swimperson");
    LiftPlay(person, "swimperson02");
    LiftTake(mOwner, person, false);
    // In tow he is no longer drowning, so that role is exchanged for the civilian one.
    if (person->GetRoleType() == EPerson::kRoleDrowning) person->SetRole(EPerson::kRoleCivilian, false);
    rescue::RefreshInfoBar(mOwner);
    result = kActionFinished;
    return true;
}

// The person is attached as soon as the paired animations start, and the second step only waits
// until both have ended.
int32_t EActionLiftPerson::UpdateArms(EPerson* person) {
    if (mStep == kStart) {
        LiftPlay(mOwner, "getinjuredup");
        LiftPlay(person, "getinjuredup02");
        LiftTake(mOwner, person, false);
        mPickedUp = true;
        mStep = kLifting;
        return kActionContinue;
    }
    if (mStep == kLifting && mOwner->IsAnimationFinished() && person->IsAnimationFinished()) {
        rescue::RefreshInfoBar(mOwner);
        return kActionFinished;
    }
    return kActionContinue;
}

// Unlike the lift into the arms, the person is attached only after the first animation has ended.
// He is also hidden when taken, as the changed prototype shows him on the stretcher.
int32_t EActionLiftPerson::UpdateStretcher(EPerson* person) {
    switch (mStep) {
        case kStart:
            LiftPlay(mOwner, "paramedicput");
            mStep = kLifting;
            return kActionContinue;
        case kLifting:
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            if (!person->IsSeatedInVehicle() && person->mHolderId == -1) {
                // The prototype changes before the second animation starts, so that animation
                // already plays on the team with its patient.
                LiftChangeToCarrying(mOwner);
                LiftTake(mOwner, person, true);
                rescue::RefreshInfoBar(mOwner);
            }
            mOwner->PlayAnimation(BLString("paramedicget"), false, true, false);
            // Set in the same update as the holder, so the holder test in Update does not stop the
            // next step.
            mPickedUp = true;
            mStep = kShouldering;
            return kActionContinue;
        case kShouldering:
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            if (EPerson* lifter = Actor::AsPerson(mOwner)) lifter->PlayIdleAnimation();
            return kActionFinished;
        default: return kActionContinue;
    }
}

EActionInfo& EActionLiftPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mPersonId);
    return info;
}

bool EActionLiftPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPersonId);
    archive.Write(mStep);
    archive.Write(mPickedUp);
    return true;
}

// Step and flag are read into locals and taken over only when all reads succeed and the step lies
// between 0 and 5; a 6 or a -1 makes loading fail.
bool EActionLiftPerson::SerializeFrom(EArchive& archive) {
    int32_t step = 0;
    bool picked = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mPersonId) <= 0 || archive.Read(step) <= 0 ||
        archive.Read(picked) <= 0)
        return false;
    if (step < kStart || step > kDiverLast) return false;
    mStep = step;
    mPickedUp = picked;
    return true;
}

EAction* EGenericObject::PushActionLiftPerson(int32_t mode, EGenericObject* person) {
    return PushActionOf<EActionLiftPerson>(*this, mode, PushPhysics::kRefuse, person);
}

// ---- EActionLiftDown ----

bool EActionLiftDown::Init(EGenericObject* owner, float targetHeight, float speed, bool downwards) {
    if (!EAction::Init(owner)) return false;
    mTargetHeight = targetHeight;
    mSpeed = speed;
    mDownwards = downwards;
    return true;
}

namespace {

// Moves the object by delta in height; an object placed without a mode keeps its new
// height as its height offset.
void LiftMoveBy(EGenericObject* o, float delta) {
    VisVector_cl p = LiftPlacedPosition(o);
    p.z += delta;
    VisVector_cl at = o->mPosition;
    at.z = p.z;
    if (o->mPlacementMode == 0) o->SetHeightOffset(p.z);
    o->SetTransformSmoothed(at, o->GetRotation(), true);
}

} // namespace

// Works from the owner's present height each time, so nothing has to be remembered between
// updates. Riders are searched for anew as well, so one that steps off is left behind and one that
// steps on is taken along.
int32_t EActionLiftDown::Update() {
    if (!mOwner) return kActionFinished;
    // A height or speed that is no number would carry the platform and its riders away.
    if (!std::isfinite(mTargetHeight) || !std::isfinite(mSpeed)) {
        mOwner->mCurrentSpeed = 0.0f;
        return kActionFinished;
    }
    const float tick = GetTickLength();
    const float step = mSpeed * tick;
    const float current = LiftPlacedPosition(mOwner).z;
    // Clamping keeps the last step from overshooting: going down to 100 from 103 with a step of 5
    // gives max(100, 98) = 100, a delta of -3. A platform already past its target is set onto it
    // in one move.
    const float next =
        mDownwards ? std::max(mTargetHeight, current - step) : std::min(mTargetHeight, current + step);
    const float delta = next - current;

    // The riders are gathered before anything moves: the grid's result list is reused.
    std::vector<EGenericObject*> riders;
    EScene* scene = GetScene();
    // The margin only widens the search; whether something rides is decided by the box test below.
    if (scene && scene->GetGrid().FindActorsNearActor(mOwner, kRiderMargin, kRiderMask)) {
        ESceneGrid& grid = scene->GetGrid();
        const VisVector_cl &lo = mOwner->mBoxMin, &hi = mOwner->mBoxMax;
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            auto* o = dynamic_cast<EGenericObject*>(grid.GetResult(i));
            // The platform is moved on its own afterwards and would otherwise move twice.
            if (!o || o == mOwner) continue;
            const VisVector_cl p = LiftPlacedPosition(o);
            // Tests the rider's placed position, not its extent, against the platform's box; a
            // point on the border counts as inside.
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
                riders.push_back(o);
        }
    }
    // Riders get the clamped delta rather than the full step, so their height above the platform
    // stays the same in the last move too.
    for (EGenericObject* rider : riders) LiftMoveBy(rider, delta);
    LiftMoveBy(mOwner, delta);

    // The clamp makes next equal to the target on arrival, so the comparison needs no tolerance.
    // The move has already been made by then.
    if ((mDownwards && mTargetHeight >= next) || (!mDownwards && next >= mTargetHeight)) {
        mOwner->mCurrentSpeed = 0.0f;
        return kActionFinished;
    }
    // This comes to mSpeed / 50 whichever way the platform moves: speed 100 with a tick of 0.02
    // gives a step of 2, divided by 1, so 2. A tick of zero would divide by zero and yields 0
    // instead.
    mOwner->mCurrentSpeed = tick > 0.0f ? step / (tick * 50.0f) : 0.0f;
    return kActionContinue;
}

EActionInfo& EActionLiftDown::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mSpeed);
    return info;
}

bool EActionLiftDown::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mSpeed);
    archive.Write(mTargetHeight);
    archive.Write(mDownwards);
    return true;
}

// Reads speed, height and direction in the order SerializeTo wrote them and stops at the first
// read that fails.
bool EActionLiftDown::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mSpeed) > 0 && archive.Read(mTargetHeight) > 0 &&
           archive.Read(mDownwards) > 0;
}

EAction* EGenericObject::PushActionLiftDown(int32_t mode, float targetHeight, float speed, bool downwards) {
    return PushActionOf<EActionLiftDown>(*this, mode, PushPhysics::kRefuse, targetHeight, speed, downwards);
}
