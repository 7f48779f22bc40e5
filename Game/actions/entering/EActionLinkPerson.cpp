/*
 * Creates and dissolves the bond between a leading person and the one led, and moves people into
 * or off vehicles. A bond is held at both ends, by the leader's led object id and by the led
 * person's own mark, so linking and unlinking change both. Linking, unlinking and unfastening do
 * their work in a single Update, while loading followers is a state machine that spans many ticks
 * and starts over for each civilian. People and vehicles are referred to by id and looked up when
 * needed, with -1 standing for no person.
 */
#include "Game/actions/entering/EActionLinkPerson.h"

#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionLinkPerson::kClassName[] = "EActionLinkPerson";
const char EActionUnlinkPerson::kClassName[] = "EActionUnlinkPerson";
const char EActionPutFollowerInCar::kClassName[] = "EActionPutFollowerInCar";
const char EActionUnfastenPerson::kClassName[] = "EActionUnfastenPerson";

namespace {

EPerson* LinkPersonFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// The role type is tested before the static_cast, because any other role object would be treated
// as the wrong class. Callers must handle null.
PersonRoleSquad* LinkPersonDogRole(EPerson& dog) {
    return dog.GetRoleType() == EPerson::kRoleSquad ? static_cast<PersonRoleSquad*>(dog.GetRole()) : nullptr;
}

void LinkPersonRefreshInfoBar(EGenericObject& owner) {
    if (!owner.IsSelected()) return;
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    // The info bar is refreshed only if the owner is the sole selected object; in a group
    // selection it is left as it is.
    if (selection && selection->GetCount() == 1) entering::ShowInInfoBar(&owner);
}

} // namespace

// ---- EActionLinkPerson ----------------------------------------------------------------

bool EActionLinkPerson::Init(EGenericObject* owner, EGenericObject* person, bool ignoreDistance) {
    if (!person || person == owner || !EAction::Init(owner)) return false;
    mTargetId = person->mID;
    mIgnoreDistance = ignoreDistance;
    return true;
}

// Injured targets and those sitting in a vehicle are refused before anything changes. An owner
// with a "bark" animation is a dog and takes the LinkDog path, where the roles are reversed.
int32_t EActionLinkPerson::Update() {
    EPerson* target = LinkPersonFind(mTargetId);
    if (!mOwner || !target || target->mLifeState > EPerson::kHealthy || entering::SitsInVehicle(*target))
        return kActionClearList;
    EGenericObject& owner = *mOwner;
    // Ignoring the distance is done by treating it as 0, which passes both the limit of 75 here
    // and the dog's limit of 50.
    const float distance = mIgnoreDistance ? 0.0f : owner.GetDistanceTo(target);
    if (owner.HasAnimation("bark")) return LinkDog(*target, distance);

    if (distance > kMaxDistance) return kActionClearList;
    // Someone already led keeps the present leader, and the action still counts as finished.
    if (entering::IsLed(*target)) return kActionFinished;
    owner.SetLedObject(target->mID);
    if (!owner.HasCommand("CallDog"))
        owner.PlayAnimation(BLString(owner.mInDeepWater ? "swimidle" : "arrestidle"), true, false, false);
    if (!owner.mInDeepWater) target->PlayIdleAnimation();
    if (target->GetRoleType() == EPerson::kRoleGangster) target->RemoveEquipment();
    entering::SetLedBy(*target, true, &owner);
    target->SetRotation(owner.GetRotation());
    VisVector_cl offset;
    target->GetLeadOffset(offset);
    // The lead offset is given relative to the leader, so it is turned by the owner's rotation
    // before being added. The target thus stands at the same side whichever way the owner faces.
    const VisVector_cl turned = owner.GetRotation() * offset;
    const VisVector_cl p = owner.GetLogicalPosition();
    target->SetPosition(p.x + turned.x, p.y + turned.y, p.z + turned.z);
    LinkPersonRefreshInfoBar(owner);
    return kActionFinished;
}

// The dog does not lead. It makes the target push a link action of its own with the dog as the one
// to be led, and that action then runs the person branch of Update, including its own distance
// check.
int32_t EActionLinkPerson::LinkDog(EPerson& target, float distance) {
    EPerson* dog = Actor::AsPerson(mOwner);
    if (!dog || dog->GetRoleType() != EPerson::kRoleSquad) return kActionClearList;
    if (distance > kDogDistance) {
        if (PersonRoleSquad* role = LinkPersonDogRole(*dog)) role->mDogState = 3;
        return kActionClearList;
    }
    if (target.mPhysicsActive) return kActionFinished;
    EAction* first = target.GetActionList()->GetFirst();
    // A target busy with an action that cannot be interrupted is left alone, and the dog's action
    // finishes without a link.
    if (!first || first->mInterruptible) target.PushActionLinkPerson(kPushInterrupt, dog, false);
    return kActionFinished;
}

EActionInfo& EActionLinkPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

bool EActionLinkPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mIgnoreDistance);
    return true;
}

bool EActionLinkPerson::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 &&
           archive.Read(mIgnoreDistance) > 0;
}

EAction* EGenericObject::PushActionLinkPerson(int32_t mode, EGenericObject* person, bool ignoreDistance) {
    return PushActionOf<EActionLinkPerson>(*this, mode, PushPhysics::kRefuse, person, ignoreDistance);
}

// ---- EActionUnlinkPerson --------------------------------------------------------------

int32_t EActionUnlinkPerson::Update() {
    if (!mOwner) return kActionClearList;
    EGenericObject& owner = *mOwner;
    // The id is copied before the bond is cleared, so GetInfo can still report who was released.
    // If nobody was led, the lookup gives null and the steps for setting someone down are skipped.
    mReleasedId = owner.mLedObjectId;
    owner.mLedObjectId = -1;
    EPerson* released = LinkPersonFind(mReleasedId);
    if (released) {
        entering::SetLedBy(*released, false, nullptr);
        const VisVector_cl from = owner.GetLogicalPosition();
        const VisVector_cl at = released->GetLogicalPosition();
        float dx = at.x - from.x, dy = at.y - from.y;
        const float length = std::hypot(dx, dy);
        // Pushes the released person 20 units further along the line from the owner. With the
        // owner at (0, 0) and the person at (30, 40) the length is 50, the direction (0.6, 0.8)
        // and the point (42, 56). If both stand on the same spot the direction stays zero, which
        // avoids a division by zero.
        if (length > 0.0f) dx /= length, dy /= length;
        VisVector_cl point(at.x + dx * 20.0f, at.y + dy * 20.0f, at.z, 1.0f);
        const VisVector_cl shifted = point;
        bool found = false;
        // Searches within 100, 200 and then 300, each time from the same shifted point, so a
        // failed try cannot move the start of the next. If all three fail, the person is put on
        // the shifted point itself.
        for (int attempt = 1; attempt <= 3 && !found; ++attempt) {
            VisVector_cl candidate = shifted;
            if (ERouteFinder::Get().FindFreePosition(released, candidate, 100.0f * float(attempt), 0.5f, 0)) {
                point = candidate;
                found = true;
            } else {
                ConPrint("EActionUnlinkPerson::Update - FindFreePosition failed %d", attempt);
            }
        }
        released->SetPositionVector(point);
    }
    // An owner with the "SendDog" command skips the idle animation. A released dog of the squad
    // role is instead given a pending send in the direction the owner faces, with its former
    // target cleared.
    if (!owner.HasCommand("SendDog")) {
        if (EPerson* person = Actor::AsPerson(&owner)) person->PlayIdleAnimation();
    } else if (released && released->GetRoleType() == EPerson::kRoleSquad) {
        if (PersonRoleSquad* role = LinkPersonDogRole(*released)) {
            role->mDogState = 3;
            role->mSendPending = true;
            role->mSendRotation = owner.GetRotation();
            role->mDogTargetId = -1;
        }
    }
    LinkPersonRefreshInfoBar(owner);
    return kActionFinished;
}

EActionInfo& EActionUnlinkPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mReleasedId);
    return info;
}

EAction* EGenericObject::PushActionUnlinkPerson(int32_t mode) {
    return PushActionOf<EActionUnlinkPerson>(*this, mode, PushPhysics::kRefuse);
}

// ---- EActionPutFollowerInCar ----------------------------------------------------------

bool EActionPutFollowerInCar::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!Actor::AsVehicle(vehicle) || !EAction::Init(owner)) return false;
    mVehicleId = vehicle->mID;
    mState = kChoose;
    mTimer = 0.0f;
    mDoorValue = 2;
    mFollowerId = -1;
    return true;
}

// Null is accepted and counts as unsuitable. The test is repeated after the walk and again before
// loading, since a civilian can become contaminated or enter a vehicle in the meantime.
bool EActionPutFollowerInCar::IsSuitable(EPerson* person) const {
    return person && person->GetRoleType() == EPerson::kRoleCivilian && person->mLedObjectId < 0 &&
           !entering::SitsInVehicle(*person) && !person->IsContaminated();
}

// Takes the first suitable follower in scene order within 500 units, not the nearest. If nobody at
// all is in range, a wait of one second is put in front of this action; if people are there but
// none suits, the search runs again on the next tick. The lack of a follower does not end the
// action.
int32_t EActionPutFollowerInCar::Choose(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    EScene* scene = GetScene();
    const VisVector_cl at = owner.GetLogicalPosition();
    bool anybody = false;
    EPerson* chosen = nullptr;
    if (scene) {
        for (auto& node : scene->mPersons) {
            EPerson* person = Actor::AsPerson(node.GetValue());
            if (!person || person == &owner) continue;
            const VisVector_cl p = person->GetLogicalPosition();
            if (std::hypot(p.x - at.x, p.y - at.y) > kSearchRadius) continue;
            anybody = true;
            if (person->GetFollowTarget() == owner.mID && IsSuitable(person)) {
                chosen = person;
                break;
            }
        }
    }
    if (!anybody) {
        owner.PushActionWait(kPushRunFirst, 1.0f);
        return kActionContinue;
    }
    if (!chosen) return kActionContinue;
    // Following ends first, so a later search will not pick the same civilian again.
    chosen->SetFollowTarget(-1);
    chosen->MoveToObject(kPushInterrupt, &owner, 43, 0.0f, 50.0f, 200.0f);
    chosen->PushActionTurnToObject(kPushAppend, &vehicle, 0.0f);
    // The tag is queued behind the walk and the turn, so its disappearance from the civilian's
    // list is what kWaitArrival takes as arrival. Anything added for the approach must go before
    // it.
    chosen->PushActionTag(kPushAppend, "putFollowInCar");
    mFollowerId = chosen->mID;
    vehicle.PlayAnimOpenDoor(3, kDoorTime, nullptr);
    owner.PlayAnimation(BLString("carenter"), false, true, false);
    mTimer = 0.0f;
    mState = kWaitArrival;
    return kActionContinue;
}

int32_t EActionPutFollowerInCar::Update() {
    EScene* scene = GetScene();
    EVehicle* vehicle = scene ? Actor::AsVehicle(scene->FindVehicle(mVehicleId)) : nullptr;
    if (!mOwner || !vehicle || vehicle->mWreck) return kActionClearList;
    // The two closing states are exempt: when the last free place has just been filled, the count
    // is 0 but the door still has to close.
    if (vehicle->GetFreeTransportCount() < 1 && mState != kCloseDoor && mState != kDoorClosing)
        return kActionClearList;
    const float distance = mOwner->GetDistanceTo(vehicle);
    if (distance > kMaxDistance) {
        ConPrint("Too far: %i (max %i)", int(distance), int(kMaxDistance));
        return kActionClearList;
    }
    mTimer += GetTickLength();
    EPerson* follower = LinkPersonFind(mFollowerId);
    switch (mState) {
        case kChoose: return Choose(*vehicle);
        case kWaitArrival:
            // The door gets its full 0.6 seconds even if the civilian arrives sooner.
            if (mTimer < kDoorTime) return kActionContinue;
            if (!IsSuitable(follower)) {
                // The civilian became unsuitable or vanished on the way, so the door is closed
                // without loading anyone.
                mFollowerId = -1;
                mState = kCloseDoor;
            } else if (!follower->HasTagAction("putFollowInCar")) {
                mState = kLoad;
            }
            return kActionContinue;
        case kLoad:
            if (IsSuitable(follower)) {
                vehicle->AddTransport(follower);
                if (EMission* mission = GetRunningMission()) mission->OnFollowerPutInCar(follower);
                follower->SetPath(nullptr, true, 0.0f, false);
                // The passenger's remaining path and orders are dropped, otherwise they would go
                // on while he is in the vehicle.
                follower->ClearActions();
            }
            mFollowerId = -1;
            mState = kCloseDoor;
            return kActionContinue;
        case kCloseDoor:
            vehicle->PlayAnimCloseDoor(3, kClosingTime, nullptr);
            mOwner->PlayAnimation(BLString("car_close"), false, true, false);
            mTimer = 0.0f;
            mState = kDoorClosing;
            return kActionContinue;
        default: {
            if (mTimer <= kClosingTime) return kActionContinue;
            // One round is done. With places left, the action waits a second and looks for the
            // next follower; otherwise it finishes.
            mState = kChoose;
            if (vehicle->GetFreeTransportCount() > 0) {
                mOwner->PushActionWait(kPushRunFirst, 1.0f);
                return kActionContinue;
            }
            GameState* game = GameState::Current();
            const bool campaign = !(game && game->IsFreeplay()) && !GameState::IsMultiplayer();
            // Only a full vehicle in a campaign game drives back by itself; a missing game state
            // counts as not freeplay. The test for at least one passenger matters at capacity 0,
            // where 0 >= 0 alone would call the vehicle full.
            if (campaign && vehicle->GetTransportCount() >= 1 &&
                vehicle->GetTransportCount() >= vehicle->GetTransportCapacity())
                vehicle->ReturnToBase();
            return kActionFinished;
        }
    }
}

EActionInfo& EActionPutFollowerInCar::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionPutFollowerInCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mDoorValue);
    // No follower is written as 0, and loading turns 0 back into -1.
    archive.Write(int32_t(mFollowerId >= 0 ? mFollowerId : 0));
    return true;
}

bool EActionPutFollowerInCar::SerializeFrom(EArchive& archive) {
    // The follower's id is checked against the scene during loading, so persons must be in the
    // scene before this is read. If a save made in kWaitArrival loses its follower, the next
    // suitability test fails and the door closes.
    int32_t follower = 0;
    uint32_t state = kChoose;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVehicleId) <= 0 || archive.Read(state) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(mDoorValue) <= 0 || archive.Read(follower) <= 0)
        return false;
    // An unknown state starts again with the search for a follower.
    mState = state >= kChoose && state <= kDoorClosing ? state : kChoose;
    if (!std::isfinite(mTimer)) mTimer = 0.0f;
    // A saved follower id that names no person (or nothing) leaves no follower.
    mFollowerId = follower > 0 && LinkPersonFind(follower) ? follower : -1;
    return true;
}

EAction* EGenericObject::PushActionPutFollowerInCar(int32_t mode, EGenericObject* vehicle) {
    return PushActionOf<EActionPutFollowerInCar>(*this, mode, PushPhysics::kRefuse, vehicle);
}

// ---- EActionUnfastenPerson --------------------------------------------------------------

int32_t EActionUnfastenPerson::Update() {
    // The owner is the helicopter itself. It must be of the rope type, carry a rope load and stand
    // on the ground, otherwise nothing is changed.
    EVehicle* heli = Actor::AsVehicle(mOwner);
    EVehicleKind* kind = heli ? heli->GetKind() : nullptr;
    if (!heli || heli->GetVehicleType() != kRopeHelicopter || !kind || !kind->HasRopeLoad() ||
        !kind->IsOnGround())
        return kActionClearList;
    EGenericObject* person = kind->GetStretcherPerson();
    EScene* scene = GetScene();
    // The scene must hold this very object under its id; a different object there, or none, ends
    // the action.
    if (!person || !scene || scene->FindObject(person->mID) != person) return kActionClearList;
    person->Show();
    const VisMatrix3x3_cl rotation = heli->GetRotation();
    // The set-down point is fixed relative to the helicopter and turns with it. Unrotated at (100,
    // 200, 0), it gives (133, 145, 35).
    const VisVector_cl hook = rotation * VisVector_cl(33.0f, -55.0f, 35.0f);
    const VisVector_cl at = heli->GetLogicalPosition();
    VisVector_cl point(at.x + hook.x, at.y + hook.y, at.z + hook.z, 1.0f);
    person->SetHeightOffset(0.0f);
    person->SetPlacementMode(6);
    VisMatrix3x3_cl placed = rotation;
    // Placement gets a copy of the rotation to work on; the person is then given the helicopter's
    // own rotation, not that copy.
    person->ApplyPlacement(point, placed);
    person->SetPositionVector(point);
    person->SetRotation(rotation);
    // The result is not tested: the person is released from the helicopter whether or not the
    // search succeeds.
    ERouteFinder::Get().FindFreePosition(person, point, 100.0f, 0.5f, 0);
    person->SetPositionVector(point);
    person->SetParentObject(nullptr);
    // With the stretcher reference cleared, a second run finds no person and ends without effect.
    kind->SetStretcherPerson(nullptr);
    kind->HideRope();
    return kActionFinished;
}

EAction* EGenericObject::PushActionUnfastenPerson(int32_t mode) {
    return PushActionOf<EActionUnfastenPerson>(*this, mode, PushPhysics::kRefuse);
}
