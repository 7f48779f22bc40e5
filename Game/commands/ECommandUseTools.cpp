/*
 * Four orders share one pattern: IsAvailable, where overridden, asks whether the order applies to
 * the unit at all, AcceptsTarget tests one unit against one target, and OnExecute queues the work
 * on the unit's action list. OnExecute does not repeat the target tests; it checks just that the
 * unit's object and the cast target exist. Each queue starts with a walk pushed as an interrupt,
 * and the later steps are appended so that they run after the arrival. The small helpers at the
 * top turn a unit or target into a typed pointer, or null when it is something else.
 */
#include "Game/commands/ECommandUseTools.h"

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/commands/ECommandSwitches.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>

namespace {

constexpr int kUseToolsUsable = 4;

// Null for a unit that is not of object kind 2, so callers test the pointer instead of the kind.
EPerson* UseToolsPerson(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// A person on foot carrying exactly that equipment.
EPerson* UseToolsCarrier(GameObject& unit, uint32_t equipment) {
    EPerson* person = UseToolsPerson(unit);
    if (!person || uint32_t(unit.GetEquipment()) != equipment || person->IsSeatedInVehicle()) return nullptr;
    return person;
}

// Compares identifiers, so a unit is refused as its own target.
bool UseToolsOther(GameObject& unit, EActorRef& target) {
    return unit.IsValid() && target.IsValid() && target.GetID() != unit.GetID();
}

EVehicle* UseToolsVehicle(EActorRef& target) {
    return target.IsValid() ? Actor::AsVehicle(target.mActor) : nullptr;
}

EOpenHouse* UseToolsHouse(EActorRef& target) {
    return target.IsValid() ? Actor::AsOpenHouse(target.mActor) : nullptr;
}

// The house has a place for the pad and no pad has been blown up there yet.
bool UseToolsPadPlaceFree(const EOpenHouse& house) {
    return house.mJumppadState != EOpenHouse::kJumppadBlown && house.HasJumppadTarget();
}

} // namespace

// ---- the jaws of life ----

ECommandUseShears::ECommandUseShears() : ECommand("UseShears") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = 2048;
    mMarkerSymbol = 33;
    SetCursor(u"cutter");
}

// Being seated in a vehicle is not tested here but in AcceptsTarget, through UseToolsCarrier; a
// seated carrier can have the order available and still be refused at each car.
bool ECommandUseShears::IsAvailable(GameObject& unit) {
    EPerson* person = UseToolsPerson(unit);
    return person && uint32_t(unit.GetEquipment()) == equipment::kShears && Game::HasCarWithEnclosedPerson();
}

bool ECommandUseShears::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!UseToolsOther(unit, target)) return false;
    EVehicle* vehicle = UseToolsVehicle(target);
    if (!vehicle || !UseToolsCarrier(unit, equipment::kShears) || vehicle->mDefective) return false;
    GameObject car(vehicle);
    // Both marks must agree: a name without the flag, or the flag without a name, does not count
    // as trapped.
    const bool trapped =
        !vehicle->mEnclosedPersonName.IsEmpty() && (vehicle->mObjectFlags & EVehicle::kFlagEnclosedPerson);
    return trapped && !car.IsInWater() && !car.IsHeld();
}

void ECommandUseShears::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EGenericObject* self = unit.GetObject();
    EVehicle* vehicle = UseToolsVehicle(target);
    if (!self || !vehicle) return;
    // The vehicle works out the approach point for this person; w is set to 1 afterwards because
    // the vector is used as a position.
    VisVector_cl approach;
    vehicle->GetApproachPosition(approach, self, 2, nullptr);
    approach.w = 1.0f;
    self->MoveToPosition(kPushInterrupt, approach, true);
    self->PushActionTurnToObject(kPushAppend, vehicle, 0.0f);
    self->PushActionUseEquipmentOnObject(kPushAppend, vehicle, part, 6.0f);
}

// ---- the jump pad ----

ECommandUseJumppad::ECommandUseJumppad() : ECommand("UseJumppad") {
    mTargetTypes = kActorOpenHouse;
    mMarkerSymbol = 32;
    SetCursor(u"jumppad");
}

bool ECommandUseJumppad::IsAvailable(GameObject& unit) {
    return UseToolsPerson(unit) && uint32_t(unit.GetEquipment()) == equipment::kJumppad &&
           Game::HasHousesForJumppad();
}

// Checks the carrier and the place, but not Game::HasHousesForJumppad, which merely decides
// whether the order is available.
bool ECommandUseJumppad::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !UseToolsCarrier(unit, equipment::kJumppad)) return false;
    EOpenHouse* house = UseToolsHouse(target);
    return house && UseToolsPadPlaceFree(*house);
}

void ECommandUseJumppad::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EGenericObject* self = unit.GetObject();
    EOpenHouse* house = UseToolsHouse(target);
    if (!self || !house) return;
    VisVector_cl pad = house->GetJumppadTargetPosition();
    pad.w = 1.0f;
    // The approach point lies beside the pad; the person leaves on the line from it
    // through the pad.
    const VisVector_cl side = pad + house->GetJumppadTargetRotation() * VisVector_cl(-200.0f, 200.0f, 0.0f);
    // Three steps in this order: walk to the pad place, use the equipment on the house, then walk
    // off. The last position is worked out now, from the house's state at the time of the order.
    self->MoveToPosition(kPushInterrupt, pad, true);
    self->PushActionUseEquipmentOnObject(kPushAppend, house, part, 3.0f);
    // The offset (-200, 200, 0) is about 283 long, so with a rotation that keeps lengths this
    // vector is too. It is stretched to 500 and added to side, not to pad, so the person ends
    // about 217 beyond the pad.
    VisVector_cl away(pad.x - side.x, pad.y - side.y, pad.z - side.z);
    const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
    // A zero vector has no direction; it is left as it is, which avoids the division by zero.
    if (length > 0.0f) away = away * (500.0f / length);
    VisVector_cl end(side.x + away.x, side.y + away.y, side.z + away.z, 1.0f);
    self->MoveToPosition(kPushAppend, end, true);
}

// ---- using an object ----

ECommandUse::ECommandUse() : ECommand("Use") {
    mTargetTypes = 8206;
    mTargetFlags = 2;
    mMarkerSymbol = 53;
    mPriority = 700;
    mPickOnOwnUnit = true;
}

bool ECommandUse::IsAvailable(GameObject& unit) {
    return UseToolsPerson(unit) && Game::HasObjectsWithFlag(kUseToolsUsable);
}

// The target must resolve to a generic object, since OnExecute hands that object to the move, turn
// and use actions.
bool ECommandUse::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return UseToolsOther(unit, target) && GameObject(target).GetObject();
}

void ECommandUse::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EGenericObject* object = GameObject(target).GetObject();
    if (!self || !object) return;
    self->MoveToObject(kPushInterrupt, object, 37, 0.0f, 0.0f, 0.0f);
    self->PushActionTurnToObject(kPushAppend, object, 0.0f);
    self->PushActionUse(kPushAppend, object);
}

// ---- repairing a vehicle ----

ECommandRepair::ECommandRepair() : ECommand("Repair") {
    mTargetTypes = kActorVehicle;
    mMarkerSymbol = 54;
    mPriority = 600;
}

bool ECommandRepair::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!UseToolsOther(unit, target)) return false;
    EVehicle* vehicle = UseToolsVehicle(target);
    if (!vehicle) return false;
    // The type is needed for the listed aircraft; other vehicles skip the ground test.
    const int type = vehicle->GetVehicleType();
    // Aircraft are repaired only once they stand on the ground; the news helicopter
    // never counts as standing there.
    if ((type == 16 || type == 22 || type == 29 || type == 102 || type == 301) &&
        !CommandIsHelicopterOnGround(vehicle))
        return false;
    if (vehicle->IsCivilVehicle()) return false;
    // Both bounds are exclusive. With a maximum of 200, a health of 20 is refused as too low, 21
    // to 199 is accepted, and 200 is refused because nothing is damaged.
    return vehicle->mHealth > 0.1f * vehicle->mMaxHealth && vehicle->mHealth < vehicle->mMaxHealth;
}

void ECommandRepair::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EVehicle* vehicle = UseToolsVehicle(target);
    if (!self || !vehicle) return;
    // Walk, turn and repair are queued in that order; the health is not looked at again here.
    self->MoveToObject(kPushInterrupt, vehicle, 0, 0.0f, 0.0f, 0.0f);
    self->PushActionTurnToObject(kPushAppend, vehicle, 0.0f);
    self->PushActionRepair(kPushAppend, vehicle);
}
