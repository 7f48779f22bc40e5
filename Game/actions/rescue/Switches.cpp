/*
 * Carries out four switches that do their work in a single Update and then report through the
 * result code alone what becomes of the owner's list. The cannon pair belongs to a person: the
 * vehicle is found through the person's mTransportVehicleId, and a ladder's flag is set or cleared
 * there. The water pair belongs to the vehicle itself and shares one function that differs only in
 * the flag it is given. The push methods at the end queue these actions on any object, so whether
 * the owner fits is settled only when Update runs.
 */
#include "Game/actions/rescue/Switches.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

const char EActionUseCannon::kClassName[] = "EActionUseCannon";
const char EActionStopUseCannon::kClassName[] = "EActionStopUseCannon";
const char EActionWaterOn::kClassName[] = "EActionWaterOn";
const char EActionWaterOff::kClassName[] = "EActionWaterOff";

namespace {

// The controller of the vehicle the person stands in, or null.
EVehicleKind* SwitchesStandingVehicleKind(EGenericObject* owner) {
    const EPerson* person = Actor::AsPerson(owner);
    if (!person) return nullptr;
    // The person holds only an id, so the vehicle is looked up at each call, and an id that no
    // longer finds a vehicle gives null like an owner that is no person.
    EVehicle* vehicle = Actor::AsVehicle(rescue::FindObject(person->mTransportVehicleId));
    return vehicle ? vehicle->GetKind() : nullptr;
}

int32_t SwitchesSetWater(EGenericObject* owner, bool on) {
    EVehicle* vehicle = Actor::AsVehicle(owner);
    auto* truck = vehicle ? dynamic_cast<EVehicleKindWaW*>(vehicle->GetKind()) : nullptr;
    // The class alone is not enough: a controller of this class with another type code is turned
    // away too. A refusal clears the list, so orders queued behind the switch are dropped, while a
    // success lets them run.
    if (!truck || truck->GetTypeCode() != 18) return kActionClearList;
    truck->SetWaterOn(on);
    return kActionFinished;
}

} // namespace

int32_t EActionUseCannon::Update() {
    EVehicleKind* kind = SwitchesStandingVehicleKind(mOwner);
    // Standing in no vehicle ends only this action, and the orders behind it still run.
    if (!kind) return kActionFinished;
    mOwner->PlayAnimation(BLString("holdobj2"), true, false, false);
    // The holding animation plays in whatever vehicle the person stands in; the flag exists on a
    // ladder only.
    if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(kind)) ladder->mCannonOn = true;
    return kActionClearList;
}

int32_t EActionStopUseCannon::Update() {
    EVehicleKind* kind = SwitchesStandingVehicleKind(mOwner);
    if (!kind) return kActionFinished;
    // The cast needs no check here, since a controller is found only for an owner that is a
    // person.
    Actor::AsPerson(mOwner)->PlayIdleAnimation();
    if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(kind)) {
        ladder->mCannonOn = false;
        ladder->SetCannonRotation(VisMatrix3x3_cl());
        // Read after the cannon's rotation has been set, so the person takes the nozzle's rotation
        // as it stands then. A ladder without a nozzle leaves the person's rotation alone.
        if (ladder->mNozzle) mOwner->SetRotation(ladder->mNozzle->mRotation);
    }
    return kActionClearList;
}

int32_t EActionWaterOn::Update() {
    return SwitchesSetWater(mOwner, true);
}

int32_t EActionWaterOff::Update() {
    return SwitchesSetWater(mOwner, false);
}

EAction* EGenericObject::PushActionUseCannon(int32_t mode) {
    return PushActionOf<EActionUseCannon>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionStopUseCannon(int32_t mode) {
    return PushActionOf<EActionStopUseCannon>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionWaterOn(int32_t mode) {
    return PushActionOf<EActionWaterOn>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionWaterOff(int32_t mode) {
    return PushActionOf<EActionWaterOff>(*this, mode, PushPhysics::kRefuse);
}
