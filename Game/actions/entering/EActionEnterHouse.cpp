/*
 * Walks a person through the entrance door of a house and registers him inside. Update may refuse
 * a locked or burning house, then opens the door, queues EActionUpdateEnteredHouse and steps to a
 * point behind the door, where Arrive settles the person on a free spot. The queued action calls
 * RegisterEntered for him, the persons he leads or carries and his attached objects. Someone in a
 * vehicle goes through EnterFromBasket instead, which places him inside without a walk. As the
 * queued registration is lost with the action list, Abort registers a person who is already past
 * the middle of the door.
 */
#include "Game/actions/entering/EActionEnterHouse.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EActionLeaveHouse.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionEnterHouse::kClassName[] = "EActionEnterHouse";
const char EActionUpdateEnteredHouse::kClassName[] = "EActionUpdateEnteredHouse";

namespace {

// The mEquipment value whose holder gets no hint at a locked entrance; he is turned away like the
// others.
constexpr int32_t kEnterHouseAxeOnly = 512;
constexpr int kEnterHousePlacementCustom = 6;
// The calls of FindFreeInSteps pass the number of rows as a plain 2, so a row added to either
// table needs its calls changed as well.
constexpr entering::FreeTry kEnterHouseStart[] = {{30.0f, 0.5f, 1024}, {100.0f, 2.0f, 1024}};
constexpr entering::FreeTry kEnterHouseInside[] = {{30.0f, 2.0f, 1024}, {100.0f, 3.0f, 1024}};

// Id 0 means no house here, and EActionUpdateEnteredHouse stores 0 for exactly that; for persons
// below, 0 is a valid id.
EOpenHouse* EnterHouseFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id > 0 ? Actor::AsOpenHouse(scene->FindOpenHouse(id)) : nullptr;
}

EPerson* EnterHouseFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

void EnterHouseRegister(EGenericObject* object, EOpenHouse* house) {
    if (EPerson* person = Actor::AsPerson(object)) person->SetContainingHouse(house);
}

// A hint to the owner's player, throttled across all persons; a spoken one outside
// multiplayer.
void EnterHouseHint(EGenericObject& owner, entering::Hint hint, const char* text, const char16_t* voice) {
    // The throttle is asked before anything is shown, so a hint held back gives neither text nor
    // voice.
    if (!GameState::Current() || !entering::TakeHint(hint, GameState::GetAppTime())) return;
    rescue::ShowMessageTo(&owner, text, 1.0f, 1.0f, 1.0f);
    if (!GameState::IsMultiplayer()) ESoundPlayer::PlaySample2d(BLWString(voice), false);
}

} // namespace

bool EActionEnterHouse::Init(EGenericObject* owner, EGenericObject* house) {
    if (!owner || !(owner->mType & kActorPerson) || !Actor::AsOpenHouse(house)) return false;
    if (!EAction::Init(owner)) return false;
    mHouseId = house->mID;
    // mInsideTarget needs no reset: as long as mWalkingIn is false, Update chooses a new target
    // before using it.
    mDoorOpening = false;
    mWalkingIn = false;
    mCheckDistance = true;
    return true;
}

int32_t EActionEnterHouse::Update() {
    EOpenHouse* house = EnterHouseFind(mHouseId);
    if (!mOwner || !house) return kActionClearList;
    EGenericObject& owner = *mOwner;
    if (mCheckDistance) {
        owner.SetMoving(true);
        // The argument picks the side of the door: true gives the point before the house, false
        // the one behind the door.
        const VisVector_cl entrance = house->GetEntrancePosition(true);
        if (owner.GetDistanceToPoint(entrance) > kMaxDistance) {
            ConPrint("?ActionEnterHouse: Entrance door is too far away to enter house at %.0f/%.0f",
                     double(entrance.x), double(entrance.y));
            return kActionClearList;
        }
        mCheckDistance = false;
    }
    // This path skips the lock and fire tests below along with the whole door sequence.
    if (EGenericObject* vehicle = owner.GetParentObject(); vehicle && Actor::AsVehicle(vehicle))
        return EnterFromBasket(*house, *vehicle);

    EPerson* person = Actor::AsPerson(&owner);
    // This test and the fire test run on each tick, the walk included, so a door locked or a fire
    // started midway still ends the entry.
    if (house->IsEntranceLocked()) {
        if (person && person->mEquipment != kEnterHouseAxeOnly && owner.IsControllable())
            EnterHouseHint(owner, entering::Hint::kDoorClosed, "ALLM_DOOR_CLOSED",
                           u"mod:Audio/FX/Voices/Hints/ALLM_DOOR_CLOSED.wav");
        return kActionClearList;
    }
    // Holds back the squad role alone, and of it neither firefighters without shears nor fire
    // resistant ones. Persons of other roles go into a burning house.
    if (house->IsAnyFireChildBurning() && person && person->GetRoleType() == EPerson::kRoleSquad &&
        !person->IsFirefighterWithoutShears() && !person->IsFireResistantFirefighter()) {
        EnterHouseHint(owner, entering::Hint::kHouseNoGo, "HINT_OPENHOUSE_NOGO",
                       u"mod:Audio/FX/Voices/Hints/HINT_OPENHOUSE_NOGO.wav");
        return kActionClearList;
    }

    const int32_t door = house->GetEntranceDoorId();
    if (!mDoorOpening && !mWalkingIn) {
        // An open door needs no opening by the person, but one that is still swinging is waited
        // for.
        if (house->IsDoorOpen(door) || house->IsDoorAlwaysOpen(door)) {
            if (!house->IsDoorAnimationFinished(door)) return kActionContinue;
        } else {
            owner.PlayAnimation(BLString("opendoor"), false, true, false);
            house->OpenDoor(door);
            mDoorOpening = true;
        }
    }
    if (mDoorOpening) {
        // Both animations have to end, the person's and the door's. Until then the flag stays set,
        // which also keeps the block above from opening the door again.
        if (!owner.IsAnimationFinished() || !house->IsDoorAnimationFinished(door)) return kActionContinue;
        mDoorOpening = false;
    }

    // Done once per entry. Without the flag each tick would choose a new target and queue a
    // further registration.
    if (!mWalkingIn) {
        VisVector_cl target = house->GetEntrancePosition(false);
        target.w = 1.0f;
        entering::FacePoint(owner, target, true);
        // Comes before the registration is queued and the walk begins, so a person who finds no
        // room behind the door stays where he is.
        if (!entering::FindFreeInSteps(owner, target, kEnterHouseStart, 2)) return kActionClearList;
        mInsideTarget = target;
        mInsideTarget.w = 1.0f;
        // Queued before the first step so that the registration stands ready when this action
        // finishes; during the walk the person is not yet registered.
        owner.PushActionUpdateEnteredHouse(kPushRunNext, mInsideTarget, house);
        if (person) person->PlayMoveAnimation(false);
        mWalkingIn = true;
    }

    entering::StepTowards(owner, mInsideTarget);
    const VisVector_cl p = owner.GetLogicalPosition();
    // An exact comparison, so the walk ends only if StepTowards puts the owner on the target
    // itself; stopping a fraction short would keep the action running.
    if (p.x != mInsideTarget.x || p.y != mInsideTarget.y || p.z != mInsideTarget.z) return kActionContinue;
    return Arrive(*house);
}

// Looks for a free spot inside first, then before the house, and if both are taken waits behind
// the door and tries again on the next tick.
int32_t EActionEnterHouse::Arrive(EOpenHouse& house) {
    EGenericObject& owner = *mOwner;
    VisVector_cl spot = mInsideTarget;
    if (entering::FindFreeInSteps(owner, spot, kEnterHouseInside, 2)) {
        owner.SetPositionVector(spot);
        // The queued action tests how far the owner is from its target, so the target has to
        // follow him to the spot he was moved to.
        entering::MoveQueuedRegistration(owner, spot);
        return kActionFinished;
    }
    ConPrint("?ActionEnterHouse: No free position found behind entrance door.");
    spot = house.GetEntrancePosition(true);
    owner.SetPositionVector(spot);
    if (!entering::FindFreeInSteps(owner, spot, kEnterHouseInside, 2)) {
        ConPrint("?ActionEnterHouse: No free position found before house.");
        // Back to the end of the walk: the next tick finds him arrived and repeats both searches.
        // Left before the house, he would have to walk in again.
        owner.SetPositionVector(mInsideTarget);
        return kActionContinue;
    }
    owner.SetPositionVector(spot);
    owner.UpdatePlacement();
    if (EPerson* person = Actor::AsPerson(&owner)) person->UpdateContainingHouse();
    // He stands outside now, and clearing the list drops the queued registration that would
    // otherwise enter him in the house.
    return kActionClearList;
}

int32_t EActionEnterHouse::EnterFromBasket(EOpenHouse& house, EGenericObject& vehicle) {
    EVehicle* ladderVehicle = Actor::AsVehicle(&vehicle);
    auto* ladder = ladderVehicle ? dynamic_cast<EVehicleKindDLK*>(ladderVehicle->GetKind()) : nullptr;
    // Nobody steps out of a basket on the move.
    if (ladder && ladder->mBasketMoving) return kActionContinue;
    EGenericObject& owner = *mOwner;
    VisVector_cl inside = house.GetEntrancePosition(false);
    inside.w = 1.0f;
    owner.PushActionUpdateEnteredHouse(kPushRunNext, inside, &house);
    VisVector_cl spot = inside;
    EPerson* person = Actor::AsPerson(&owner);
    if (!entering::FindFreeInSteps(owner, spot, kEnterHouseInside, 2)) {
        if (person) person->UpdateContainingHouse();
        return kActionFinished;
    }
    owner.SetPositionVector(spot);
    // The registration was queued for the entrance point; it now gets the free spot where the
    // owner really stands.
    entering::MoveQueuedRegistration(owner, spot);
    owner.SetPlacementMode(kEnterHousePlacementCustom);
    // Registered at once, without waiting for the queued action, which later does the same for the
    // owner and whoever he leads or carries.
    EnterHouseRegister(&owner, &house);
    owner.SetParentObject(nullptr);
    if (EVehicle* car = Actor::AsVehicle(&vehicle)) car->RemovePassenger(&owner);
    if (EPerson* led = EnterHouseFindPerson(owner.mLedObjectId)) {
        VisVector_cl offset;
        led->GetLeadOffset(offset);
        // The offset is relative to the leader, so it is turned with him before it is added: spot
        // (10, 20, 0) and a turned offset of (1, 0, 0) place the led person at (11, 20, 0).
        const VisVector_cl turned = owner.GetRotation() * offset;
        led->SetRotation(owner.GetRotation());
        led->SetPosition(spot.x + turned.x, spot.y + turned.y, spot.z + turned.z);
        led->SetPlacementMode(kEnterHousePlacementCustom);
        EnterHouseRegister(led, &house);
    } else if (owner.mLedObjectId < 0) {
        // Reached only when nobody is led. A led id whose person cannot be found leaves the
        // carried one to the queued registration.
        EnterHouseRegister(EnterHouseFindPerson(owner.mCarriedPersonId), &house);
    }
    // Marks the basket as empty; ladder is null when the vehicle is of another kind.
    if (ladder) ladder->mBasketPersonId = -1;
    house.RefreshOpenState();
    return kActionFinished;
}

void EActionEnterHouse::Abort(bool interrupted) {
    // Interrupted once through the door, the registration queued behind the walk goes
    // with the list: the person is registered inside here, or his next way would start
    // outside a door he has already passed.
    EOpenHouse* side = nullptr;
    // The result alone is not enough: for a person leaving a house it can be true with a null
    // side.
    if (interrupted && mOwner && entering::DoorSideOnInterrupt(*this, *mOwner, side) && side)
        entering::RegisterEntered(*mOwner, side);
    entering::StopWalking(mOwner, interrupted);
}

EActionInfo& EActionEnterHouse::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    return info;
}

// The order is the saved form; SerializeFrom has to read the fields in the same sequence.
bool EActionEnterHouse::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mDoorOpening);
    archive.Write(mCheckDistance);
    archive.Write(mWalkingIn);
    archive.Write(mInsideTarget);
    return true;
}

bool EActionEnterHouse::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mHouseId) <= 0 || archive.Read(mDoorOpening) <= 0 ||
        archive.Read(mCheckDistance) <= 0 || archive.Read(mWalkingIn) <= 0 ||
        archive.Read(mInsideTarget) <= 0)
        return false;
    mInsideTarget.w = 1.0f;
    // A target that is no point cannot be walked to: choose it again.
    if (!std::isfinite(mInsideTarget.x) || !std::isfinite(mInsideTarget.y) ||
        !std::isfinite(mInsideTarget.z)) {
        mInsideTarget = VisVector_cl(0, 0, 0, 1.0f);
        // With the flag cleared Update runs its target choice again, so the zero point set above
        // is not walked to.
        mWalkingIn = false;
    }
    return true;
}

bool EActionUpdateEnteredHouse::Init(EGenericObject* owner, const VisVector_cl& position,
                                     EGenericObject* house) {
    if (!owner || !(owner->mType & kActorPerson)) return false;
    if (!EAction::Init(owner)) return false;
    mTarget = position;
    // Anything that is no house becomes 0, which Update then looks up as null and so takes the
    // person out of his house registration.
    mHouseId = Actor::AsOpenHouse(house) ? house->mID : 0;
    return true;
}

int32_t EActionUpdateEnteredHouse::Update() {
    if (!mOwner) return kActionClearList;
    EGenericObject& owner = *mOwner;
    // The person did not reach the place this registration was queued for, so he is not registered
    // and the list is dropped.
    if (owner.GetDistanceToPoint(mTarget) > kMaxDistance) {
        ConPrint("?ActionUpdateEnteredHouse: Owner is to far away from desired position.");
        return kActionClearList;
    }
    entering::RegisterEntered(owner, EnterHouseFind(mHouseId));
    return kActionFinished;
}

namespace entering {

// Sets the house for the owner and for the persons he leads and carries; a null house clears their
// registration. Attached objects are entered by id on both sides, in the object and in the house,
// and the two have to agree.
void RegisterEntered(EGenericObject& owner, EOpenHouse* house) {
    EnterHouseRegister(&owner, house);
    EnterHouseRegister(EnterHouseFindPerson(owner.mLedObjectId), house);
    EnterHouseRegister(EnterHouseFindPerson(owner.mCarriedPersonId), house);
    EScene* scene = GetScene();
    // Loops over a copy of the ids, so a change to the owner's own list during the loop does not
    // disturb it.
    for (int32_t id : std::vector<int32_t>(owner.mAttachedIds)) {
        auto* object = scene ? dynamic_cast<EGenericObject*>(scene->FindObject(id)) : nullptr;
        if (!object) continue;
        if (!house) {
            if (EOpenHouse* before = EnterHouseFind(object->mContainingHouseId))
                before->RemoveObject(object->mID);
            object->mContainingHouseId = -1;
            return;
        }
        object->mContainingHouseId = house->mID;
        house->AddObject(object->mID);
    }
    if (house) house->RefreshOpenState();
}

void MoveQueuedRegistration(EGenericObject& owner, const VisVector_cl& spot) {
    EActionList* list = owner.GetActionList();
    if (!list || !list->GetHead()) return;
    // Starts behind the head of the list and changes the first registration found; later ones keep
    // their target.
    for (auto* node = list->GetHead()->next; node; node = node->next) {
        if (auto* registration = dynamic_cast<EActionUpdateEnteredHouse*>(node->value)) {
            registration->mTarget = VisVector_cl(spot.x, spot.y, spot.z, 1.0f);
            return;
        }
    }
}

// True means that the person has passed the middle of the door; house is then the one entered, or
// null if he was leaving. False also gives a null house, so the result has to be tested first.
bool DoorSideOnInterrupt(const EAction& running, EGenericObject& owner, EOpenHouse*& house) {
    house = nullptr;
    if (!running.mStarted) return false;
    // Through the door as far as its middle, the person counts on the side he came from.
    if (const auto* in = dynamic_cast<const EActionEnterHouse*>(&running)) {
        // Before mWalkingIn is set he has not started through the door, so there is no side to
        // change.
        EOpenHouse* target = in->mWalkingIn ? EnterHouseFind(in->mHouseId) : nullptr;
        if (!target || IsOutsideDoor(*target, owner.GetLogicalPosition())) return false;
        house = target;
        return true;
    }
    if (const auto* out = dynamic_cast<const EActionLeaveHouse*>(&running)) {
        EOpenHouse* left = out->mWalkingOut ? EnterHouseFind(out->mHouseId) : nullptr;
        return left && IsOutsideDoor(*left, owner.GetLogicalPosition());
    }
    return false;
}

// Tells the side by the line through the middle between both door points, square to the way
// through; height plays no part. With inside (0, 0) and outside (40, 0) the middle is (20, 0):
// point (30, 5) gives 10 * 40 = 400, outside, and (10, 5) gives -400, inside. A point exactly on
// the line gives 0 and counts as inside.
bool IsOutsideDoor(EOpenHouse& house, const VisVector_cl& point) {
    const VisVector_cl inside = house.GetEntrancePosition(false);
    const VisVector_cl outside = house.GetEntrancePosition(true);
    const float dx = outside.x - inside.x, dy = outside.y - inside.y;
    const float mx = 0.5f * (inside.x + outside.x), my = 0.5f * (inside.y + outside.y);
    return (point.x - mx) * dx + (point.y - my) * dy > 0.0f;
}

} // namespace entering

EActionInfo& EActionUpdateEnteredHouse::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    info.Data1.SetFloat(mTarget.x);
    info.Data2.SetFloat(mTarget.y);
    return info;
}

bool EActionUpdateEnteredHouse::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mTarget);
    return true;
}

bool EActionUpdateEnteredHouse::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mHouseId) <= 0 || archive.Read(mTarget) <= 0)
        return false;
    // The target is used as a point, so w is set to 1 whatever the archive held.
    mTarget.w = 1.0f;
    return true;
}

EAction* EGenericObject::PushActionEnterHouse(int32_t mode, EOpenHouse* house) {
    return PushActionOf<EActionEnterHouse>(*this, mode, PushPhysics::kRefuse, house);
}

EAction* EGenericObject::PushActionUpdateEnteredHouse(int32_t mode, const VisVector_cl& position,
                                                      EOpenHouse* house) {
    return PushActionOf<EActionUpdateEnteredHouse>(*this, mode, PushPhysics::kRefuse, position, house);
}
