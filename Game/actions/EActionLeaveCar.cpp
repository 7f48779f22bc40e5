/*
 * Takes a person out of a standing vehicle as a small state machine driven by Update: open the
 * door, wait out the opening time, set the person down, wait out the closing time. GetOut does the
 * real work in the middle: it derives a place from the vehicle's approach position, lets the route
 * finder look for free ground in widening circles, and only then releases the person from the
 * vehicle. UsesSpecialDoor decides both which door is animated and which approach point is used,
 * so the person appears at the door that opened. The vehicle is held by id and looked up at each
 * update.
 */
#include "Game/actions/EActionLeaveCar.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionLeaveCar::kClassName[] = "EActionLeaveCar";

namespace {

constexpr float kFreeRadius = 150.0f;
constexpr float kFreeClearance = 10.0f;
constexpr float kStretcherClearance = 30.0f;
constexpr float kWiderSteps[] = {300.0f, 600.0f};
constexpr int kApproachPersonDoor = 4;
constexpr int kApproachSpecialDoor = 5;

EVehicle* AsVehicle(EGenericObject* o) {
    return o && o->mType == kActorVehicle ? dynamic_cast<EVehicle*>(o) : nullptr;
}

EPerson* AsPerson(EGenericObject* o) {
    return o && o->mType == kActorPerson ? dynamic_cast<EPerson*>(o) : nullptr;
}

EVehicle* FindVehicle(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? AsVehicle(scene->FindObject(id)) : nullptr;
}

bool IsStretcherBearer(EGenericObject* o) {
    const EPerson* p = AsPerson(o);
    return p && p->IsStretcherBearer();
}

// Physics still moving the vehicle's body: nobody gets out of a car that rolls.
bool IsAtRest(EVehicle& vehicle) {
    // Only an awake body with its physics switched on counts as moving. A vehicle without active
    // physics or without a body is at rest.
    const SwPhysXEntity* body = vehicle.mPhysicsActive ? vehicle.GetPhysXEntity() : nullptr;
    return !body || !body->IsPhysicsEnabled() || body->IsAsleep();
}

// The Special door's rule, shared by the door choice and the approach kind: a stretcher
// bearer, or a healer while the vehicle carries someone (not at type 22); a dog; a person
// not seated at a decontamination vehicle.
bool UsesSpecialDoor(EGenericObject& owner, EVehicle& vehicle) {
    const int32_t type = vehicle.GetVehicleType();
    bool special = false;
    if (type != 22 &&
        (IsStretcherBearer(&owner) || (owner.HasCommand("Heal") && vehicle.GetTransportCount() > 0)))
        special = true;
    if (owner.HasAnimation("bark")) special = true;
    if (type == 5 && vehicle.GetPassengerSeat(&owner) < 0) special = true;
    // These two tests come last because they override the ones above: type 20 does not use the
    // special door even for a dog, and type 102 uses it for everyone.
    if (type == 20) special = false;
    if (type == 102) special = true;
    return special;
}

void PlayAtVehicle(const char16_t* file, const EVehicle& vehicle) {
    const VisVector_cl& p = vehicle.GetLogicalPosition();
    ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, false);
}

// The exit arrangement: offset along the vehicle's sides and the angle (degrees) the
// person faces, by place index and variant.
void ExitOffset(int32_t index, int32_t variant, float& x, float& y, float& angle) {
    // Odd and even variants stand in two rows facing opposite ways, and x spreads the persons
    // within a row. Index 3 with variant 3 gives x 107.5, y -150 and angle 90; index 2 with
    // variant 4 gives x 135, y -75 and angle 270. The range test on the variant keeps the table
    // access inside its six entries and gives x 0 for other variants.
    const bool oddVariant = (variant % 2) != 0;
    y = oddVariant ? -150.0f : -75.0f;
    angle = oddVariant ? 90.0f : 270.0f;
    static constexpr float kEven[6] = {0.0f, 0.0f, 75.0f, 75.0f, 135.0f, 135.0f};
    static constexpr float kOdd[6] = {0.0f, 37.5f, 75.0f, 107.5f, 150.0f, 0.0f};
    const bool oddIndex = (index % 2) != 0;
    x = variant >= 1 && variant <= 5 ? (oddIndex ? kOdd[variant] : kEven[variant]) : 0.0f;
}

} // namespace

float EActionLeaveCar::GetDoorTime(int32_t vehicleType) {
    if (vehicleType == 20 || vehicleType == 102) return 1.1f;
    if (vehicleType == 14) return 1.5f;
    return 0.6f;
}

bool EActionLeaveCar::Init(EGenericObject* owner, EGenericObject* vehicle, int32_t exitIndex,
                           int32_t exitVariant) {
    // The kind of the vehicle object is not tested here. For an object of another type FindVehicle
    // returns null, and the first update ends the action.
    if (!owner || !(owner->mType & kActorPerson) || !vehicle) return false;
    if (!EAction::Init(owner)) return false;
    mVehicleId = vehicle->mID;
    mExitIndex = exitIndex;
    mExitVariant = exitVariant;
    mTimer = 0.0f;
    mState = kStart;
    mDoorType = kDoorPerson;
    return true;
}

void EActionLeaveCar::ChooseDoor(EVehicle& vehicle) {
    const int32_t type = vehicle.GetVehicleType();
    // mDoorType is written only when the special door applies; otherwise the person door set by
    // Init stands.
    if (UsesSpecialDoor(*mOwner, vehicle)) mDoorType = kDoorSpecial;
    if (type == 20) mDoorType = kDoorPerson;
}

int32_t EActionLeaveCar::Update() {
    EVehicle* vehicle = FindVehicle(mVehicleId);
    // Tested at every update, not just the first: a vehicle that starts to roll while its door
    // opens ends the action before GetOut can set anybody down.
    if (!mOwner || !vehicle || vehicle->IsMoving() || !IsAtRest(*vehicle) || vehicle->mWreck)
        return kActionClearList;
    const int32_t type = vehicle->GetVehicleType();
    const float doorTime = GetDoorTime(type);
    // The timer runs before the switch and is reset at each state change, so it holds the time
    // spent in the present state. With a door time of 0.6 and ticks of 0.25, the door counts as
    // open at the third update after the start, at 0.75.
    mTimer += GetTickLength();
    switch (mState) {
        case kStart:
            ChooseDoor(*vehicle);
            // Types 20 and 300 sound when the door starts to open. The others sound in the last
            // state, after the closing time.
            if (type == 20 || type == 300)
                PlayAtVehicle(u"mod:Audio/FX/vehicles/HydraulicCarClose.wav", *vehicle);
            vehicle->PlayAnimOpenDoor(int32_t(mDoorType), doorTime, nullptr);
            mTimer = 0.0f;
            mState = kDoorOpening;
            return kActionContinue;
        case kDoorOpening:
            if (mTimer < doorTime) return kActionContinue;
            // Closing starts before the attempt to get out, so the door shuts whether or not free
            // ground is found.
            vehicle->PlayAnimCloseDoor(int32_t(mDoorType), kClosingTime, nullptr);
            mTimer = 0.0f;
            if (!GetOut(*vehicle)) {
                // The state moves on even though the action fails, because Abort closes the door
                // for any earlier state and would start the closing animation a second time.
                mState = kDoorClosing;
                return kActionClearList;
            }
            mState = kDoorClosing;
            return kActionContinue;
        default:
            if (mTimer <= kClosingTime) return kActionContinue;
            if (type != 20 && type != 300) PlayAtVehicle(u"mod:Audio/FX/Vehicles/CarDoorClose.wav", *vehicle);
            FetchDogIfAny(*vehicle);
            return kActionFinished;
    }
}

bool EActionLeaveCar::GetOut(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    const int32_t type = vehicle.GetVehicleType();
    int kind = UsesSpecialDoor(owner, vehicle) ? kApproachSpecialDoor : kApproachPersonDoor;
    if (type == 20) kind = kApproachPersonDoor;
    // Doubles the arranged offset for these types: (107.5, -150) becomes (215, -300).
    const float scale = type == 20 || type == 22 || type == 24 ? 2.0f : 1.0f;

    VisVector_cl exit;
    float heading = 0.0f;
    if (mExitIndex < 0) {
        vehicle.GetApproachPosition(exit, &owner, kind, nullptr);
    } else {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        ExitOffset(mExitIndex, mExitVariant, x, y, angle);
        // The offset is given in the vehicle's own axes. Turning it by the vehicle's rotation
        // keeps the arrangement beside the vehicle whichever way it stands.
        const VisVector_cl offset = vehicle.GetRotation() * VisVector_cl(x, y, 0.0f);
        vehicle.GetApproachPosition(exit, nullptr, kind, nullptr);
        exit = VisVector_cl(exit.x + offset.x * scale, exit.y + offset.y * scale, exit.z + offset.z * scale);
        heading = GetHeadingOf(VisMath_cl::EulerToMatrix(angle, 0.0f, 0.0f) * vehicle.GetRotation());
    }
    // Only the heading of the combined rotation is applied, so a vehicle standing on a slope does
    // not tilt the person.
    owner.SetRotation(HeadingRotation(heading));

    ERouteFinder& router = ERouteFinder::Get();
    // The zone is looked up at the vehicle, not at the exit, and stays the same for all the
    // attempts below.
    const EOrientedBox* zone = router.GetZone(router.FindZoneAt(vehicle.GetLogicalPosition()));
    const float clearance = IsStretcherBearer(&owner) ? kStretcherClearance : kFreeClearance;
    // The search writes its result into exit, so the place first asked for is kept for the wider
    // attempts.
    const VisVector_cl wanted = exit;
    bool found = router.FindFreePosition(&owner, exit, kFreeRadius, clearance, 0, zone);
    if (!found && mExitIndex >= 0) {
        // The arranged place beside the vehicle has no free ground near it (a wall, a
        // tree, the crew already out): the person steps out at his own door instead of
        // staying in his seat while the rest of the crew gets out.
        vehicle.GetApproachPosition(exit, &owner, kind, nullptr);
        found = router.FindFreePosition(&owner, exit, kFreeRadius, clearance, 0, zone);
    }
    // A landed helicopter's box takes in the ground under its rotor, where its doors open:
    // the crew steps out onto the nearest free ground further off.
    for (float step : kWiderSteps) {
        if (found) break;
        // After the radius of 150 has failed, 300 and then 600 are tried. Both start from the
        // arranged place again, not from the person's own door that may have been tried in
        // between.
        exit = wanted;
        found = router.FindFreePosition(&owner, exit, step, clearance, 0, zone);
    }
    // Up to here no seat or transport place has been given up, so a person without free ground is
    // still aboard. Keep the releases below this test.
    if (!found) {
        ConPrint("?no free position found to leave car");
        return false;
    }

    EScene* scene = GetScene();
    EGenericObject* carried =
        scene && owner.mCarriedPersonId >= 0 ? scene->FindObject(owner.mCarriedPersonId) : nullptr;
    // The carried person is released by a call of its own, since the removals further down name
    // only the owner.
    if (carried) {
        vehicle.RemoveTransport(carried);
        if (IsStretcherBearer(&owner))
            carried->Hide(); // the bearer's model shows the person on the stretcher
        else if (type == 5)
            carried->SetHolder(&owner, false);
    }

    // Both removals are made because the owner may have sat in a seat or been carried in a
    // transport place.
    vehicle.RemovePassenger(&owner);
    vehicle.RemoveTransport(&owner);
    owner.SetParentObject(nullptr);
    EGenericObject* holder = scene && owner.mHolderId >= 0 ? scene->FindObject(owner.mHolderId) : nullptr;
    // The seat's release shows the person; one on a bearer's stretcher is shown by him.
    if (IsStretcherBearer(holder))
        owner.Hide();
    else
        owner.Show();

    owner.SetHeightOffset(0.0f);
    owner.SetPositionVector(exit);
    owner.UpdatePlacement();
    if (holder)
        owner.PlayAnimation(BLString("idleinjured02"), true, true, false);
    else if (EPerson* person = AsPerson(&owner))
        person->PlayIdleAnimation();
    // A random start between 0 and 1 keeps a crew that gets out together from idling in step.
    owner.SetAnimationPosition(float(os::rand()) / float(os::RAND_MAX_MS));
    return true;
}

void EActionLeaveCar::FetchDogIfAny(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    if (vehicle.GetVehicleType() != 23 || !owner.HasCommand("SendDog") || vehicle.GetTransportCount() <= 0)
        return;
    owner.SetCommandsEnabled(false);
    vehicle.SetCommandsEnabled(false);
    VisVector_cl door;
    vehicle.GetApproachPosition(door, &owner, kApproachSpecialDoor, nullptr);
    // The pushes are appended, so their order is the order of the fetch: walk to the special door,
    // face the vehicle (a turn time of 0 turns at once), take the dog.
    owner.PushActionFindPathToPoint(kPushAppend, door.x, door.y, door.z);
    owner.PushActionTurnToObject(kPushAppend, &vehicle, 0.0f);
    owner.PushActionGetDog(kPushAppend, &vehicle);
}

void EActionLeaveCar::Abort(bool interrupted) {
    // From kDoorClosing on, Update has already started the closing animation, so there is nothing
    // left to undo.
    if (!interrupted || mState >= kDoorClosing) return;
    if (EVehicle* vehicle = FindVehicle(mVehicleId); vehicle && !vehicle->mWreck)
        vehicle->PlayAnimCloseDoor(int32_t(mDoorType), 0.0f, nullptr);
}

EActionInfo& EActionLeaveCar::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionLeaveCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mDoorType);
    return true;
}

bool EActionLeaveCar::SerializeFrom(EArchive& archive) {
    // State and door are read into locals so that their ranges are checked before they reach the
    // members.
    int32_t state = kStart;
    uint32_t door = kDoorPerson;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVehicleId) <= 0 || archive.Read(state) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(door) <= 0)
        return false;
    // Outside data: an unknown state starts over, an unknown door is the person door.
    mState = state >= kStart && state <= kDoorClosing ? state : kStart;
    // A saved door of 7 becomes kDoorPerson, while 1 to 3 are kept.
    mDoorType = door >= kDoorEquipment && door <= kDoorSpecial ? door : kDoorPerson;
    // A timer of minus infinity would never reach the door time, and one that is not a number
    // would skip the wait, as it fails the comparison.
    if (!std::isfinite(mTimer)) mTimer = 0.0f;
    mExitIndex = mExitVariant = -1;
    return true;
}

EAction* EGenericObject::PushActionLeaveCar(int32_t mode, EGenericObject* car, int32_t exitIndex,
                                            int32_t exitVariant) {
    return PushActionWith<EActionLeaveCar>(*this, mode, PushPhysics::kRefuse, [&](EActionLeaveCar& action) {
        return action.Init(this, car, exitIndex, exitVariant);
    });
}
