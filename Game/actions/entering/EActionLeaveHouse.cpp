/*
 * Takes a person out through a house's entrance: check the distance once, open the door if needed,
 * wait for it, then walk to a free point outside. The flags mDoorOpening and mWalkingOut carry the
 * progress between ticks, and one Update can pass through several stages when nothing has to be
 * waited for. The change of registration is not done by the walk itself but by an action queued
 * when the walk starts. Arrive settles the final spot, and Abort handles a walk cut short.
 */
#include "Game/actions/entering/EActionLeaveHouse.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionLeaveHouse::kClassName[] = "EActionLeaveHouse";

namespace {

// Tries run from 70 to 200 outside and from 30 to 100 inside. The calls pass the lengths 3 and 2
// by hand, so change them along with these tables.
constexpr entering::FreeTry kLeaveHouseOutside[] = {
    {70.0f, 10.0f, 9216}, {140.0f, 15.0f, 9216}, {200.0f, 20.0f, 9216}};
constexpr entering::FreeTry kLeaveHouseInside[] = {{30.0f, 2.0f, 1024}, {100.0f, 3.0f, 1024}};

// The house is kept by id and looked up each tick; the default id of -1, an unknown id or an
// object of another kind all give null.
EOpenHouse* LeaveHouseFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id > 0 ? Actor::AsOpenHouse(scene->FindOpenHouse(id)) : nullptr;
}

} // namespace

bool EActionLeaveHouse::Init(EGenericObject* owner, EGenericObject* house) {
    if (!owner || !(owner->mType & kActorPerson) || !Actor::AsOpenHouse(house)) return false;
    if (!EAction::Init(owner)) return false;
    mHouseId = house->mID;
    mDoorOpening = false;
    mWalkingOut = false;
    mEndAtDoor = false;
    mCheckDistance = true;
    return true;
}

int32_t EActionLeaveHouse::Update() {
    EOpenHouse* house = LeaveHouseFind(mHouseId);
    if (!mOwner || !house) return kActionClearList;
    EGenericObject& owner = *mOwner;
    EPerson* person = Actor::AsPerson(&owner);
    if (mCheckDistance) {
        owner.SetMoving(true);
        if (owner.GetDistanceToPoint(house->GetEntrancePosition(false)) > kMaxDistance) {
            ConPrint("?ActionLeaveHouse: Entrance door is too far away to leave house");
            return kActionClearList;
        }
        mCheckDistance = false;
    }
    // No door or walk is needed here: the person is taken out of the house at once, and the house
    // is shown closed if no squad member remains inside.
    if (!house->IsEntranceLow()) {
        if (person) person->SetContainingHouse(nullptr);
        if (!house->HasSquadInside()) house->ShowClosed(true);
        return kActionFinished;
    }

    const int32_t door = house->GetEntranceDoorId();
    if (!mDoorOpening && !mWalkingOut && !house->IsDoorOpen(door) && !house->IsDoorAlwaysOpen(door)) {
        owner.PlayAnimation(BLString("opendoor"), false, true, false);
        house->OpenDoor(door);
        mDoorOpening = true;
    }
    if (mDoorOpening) {
        // Both the person's gesture and the door must finish. After that the walk begins in the
        // same tick, unless mEndAtDoor ends the action here.
        if (!owner.IsAnimationFinished() || !house->IsDoorAnimationFinished(door)) return kActionContinue;
        if (mEndAtDoor) return kActionFinished;
        mDoorOpening = false;
    }

    if (!mWalkingOut) {
        VisVector_cl target = house->GetEntrancePosition(true);
        target.w = 1.0f;
        entering::FacePoint(owner, target, false);
        if (!entering::FindFreeInSteps(owner, target, kLeaveHouseOutside, 3)) return kActionClearList;
        mOutsideTarget = target;
        mOutsideTarget.w = 1.0f;
        // Queued only when the walk starts, guarded by mWalkingOut, so later ticks do not add a
        // second registration. The null house means outside.
        owner.PushActionUpdateEnteredHouse(kPushRunNext, mOutsideTarget, nullptr);
        if (person) person->PlayMoveAnimation(false);
        mWalkingOut = true;
    }

    entering::StepTowards(owner, mOutsideTarget);
    const VisVector_cl p = owner.GetLogicalPosition();
    // Height is ignored. With 0.05 left in x and 0.2 in y the walk goes on, since both must be
    // below 0.1.
    if (std::fabs(p.x - mOutsideTarget.x) >= 0.1f || std::fabs(p.y - mOutsideTarget.y) >= 0.1f)
        return kActionContinue;
    return Arrive(*house);
}

// Searches again on arrival, as the spot may have been taken during the walk. A shifted spot is
// also passed to the queued registration, which was created with the earlier target.
int32_t EActionLeaveHouse::Arrive(EOpenHouse& house) {
    EGenericObject& owner = *mOwner;
    VisVector_cl spot = owner.GetLogicalPosition();
    if (entering::FindFreeInSteps(owner, spot, kLeaveHouseOutside, 3)) {
        owner.SetPositionVector(spot);
        entering::MoveQueuedRegistration(owner, spot);
        return kActionFinished;
    }
    ConPrint("?ActionLeaveHouse: No free position found in front of entrance door.");
    spot = house.GetEntrancePosition(false);
    owner.SetPositionVector(spot);
    if (!entering::FindFreeInSteps(owner, spot, kLeaveHouseInside, 2)) {
        ConPrint("?ActionLeaveHouse: No free position found inside house.");
        // Neither side has room, so the person goes back to the outside target and the action
        // continues; the next tick finds him arrived and tries again.
        owner.SetPositionVector(mOutsideTarget);
        return kActionContinue;
    }
    owner.SetPositionVector(spot);
    owner.UpdatePlacement();
    if (EPerson* person = Actor::AsPerson(&owner)) person->UpdateContainingHouse();
    // He is back inside, so the list is cleared, and the queued registration as outside must not
    // run.
    return kActionClearList;
}

void EActionLeaveHouse::Abort(bool interrupted) {
    // Interrupted once through the door, the person is registered outside here (the
    // registration queued behind the walk goes with the list): else his next way out
    // would lead back to a door he has already passed, which no path reaches.
    EOpenHouse* side = nullptr;
    if (interrupted && mOwner && entering::DoorSideOnInterrupt(*this, *mOwner, side))
        entering::RegisterEntered(*mOwner, side);
    entering::StopWalking(mOwner, interrupted);
}

EActionInfo& EActionLeaveHouse::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    return info;
}

bool EActionLeaveHouse::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mDoorOpening);
    archive.Write(mEndAtDoor);
    archive.Write(mWalkingOut);
    archive.Write(mOutsideTarget);
    archive.Write(mCheckDistance);
    return true;
}

bool EActionLeaveHouse::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mHouseId) <= 0 || archive.Read(mDoorOpening) <= 0 ||
        archive.Read(mEndAtDoor) <= 0 || archive.Read(mWalkingOut) <= 0 ||
        archive.Read(mOutsideTarget) <= 0 || archive.Read(mCheckDistance) <= 0)
        return false;
    mOutsideTarget.w = 1.0f;
    // A NaN target would pass the arrival test at once and an infinite one never would. Clearing
    // mWalkingOut makes Update choose a new target.
    if (!std::isfinite(mOutsideTarget.x) || !std::isfinite(mOutsideTarget.y) ||
        !std::isfinite(mOutsideTarget.z)) {
        mOutsideTarget = VisVector_cl(0, 0, 0, 1.0f);
        mWalkingOut = false;
    }
    return true;
}

EAction* EGenericObject::PushActionLeaveHouse(int32_t mode, EOpenHouse* house) {
    return PushActionOf<EActionLeaveHouse>(*this, mode, PushPhysics::kRefuse, house);
}
