/*
 * Switches a vehicle's light mast, searchlights and water on and off through pairs of orders aimed
 * at the unit itself. Four predicates read the present state through a VehicleObject handle. The
 * orders use them both to accept the target and to decide which half of a pair shows its button,
 * so the visible half follows the vehicle's state. Mast and water orders push an action onto the
 * unit, while the searchlight orders call the unit handle's setter directly.
 */
#include "Game/commands/ECommandSwitches.h"

#include "Game/facade/GameObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// The top bit of mTargetFlags, which PassesTargetRules reads as kReqSelf: a target other than the
// unit fails. It is written unsigned and then cast because the value lies beyond the positive
// range of int32_t.
constexpr int32_t kSwitchesSelf = int32_t(0x80000000u);
constexpr int kSwitchesVehicles = 8;

// Tests null before the type, so callers can pass unit.GetObject() straight in. The static_cast is
// valid only behind the type test.
const EVehicle* SwitchesVehicle(const EGenericObject* object) {
    return object && object->GetType() == kActorVehicle ? static_cast<const EVehicle*>(object) : nullptr;
}

// Null for anything but a vehicle.
VehicleObject SwitchesHandle(const EGenericObject* object) {
    // The handle takes a mutable vehicle, hence the const_cast; the predicates below only query
    // through it.
    return VehicleObject(const_cast<EVehicle*>(SwitchesVehicle(object)));
}

} // namespace

// The switches read the vehicle handle's states, so that an order and a script see the same.
bool CommandIsLightMastOn(const EGenericObject* object) {
    return SwitchesHandle(object).IsLightMastOn();
}

bool CommandIsWaterRunning(const EGenericObject* object) {
    return SwitchesHandle(object).IsWaterRunning();
}

bool CommandAreHelicopterLightsOn(const EGenericObject* object) {
    return SwitchesHandle(object).AreHelicopterLightsOn();
}

bool CommandIsHelicopterOnGround(const EGenericObject* object) {
    return SwitchesHandle(object).IsHelicopterOnGround();
}

// Both halves of a pair pass the same group and opposite groupDefault values, as LightOn with 6
// and true, LightOff with 6 and false.
ECommandSelfSwitch::ECommandSelfSwitch(const char* name, int marker, int group, bool groupDefault,
                                       int priority)
    : ECommand(name) {
    mTargetTypes = kSwitchesVehicles;
    mTargetFlags = kSwitchesSelf;
    mMarkerSymbol = marker;
    mGroup = group;
    mGroupDefault = groupDefault;
    mPriority = priority;
}

// Compares identifiers, then returns the unit's object, so a caller gets the test and the object
// in one step; null means refuse.
EGenericObject* ECommandSelfSwitch::SelfVehicle(GameObject& unit, EActorRef& target) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() != unit.GetID()) return nullptr;
    EGenericObject* object = unit.GetObject();
    return SwitchesVehicle(object) ? object : nullptr;
}

// ---- the light mast ----

ECommandLightOn::ECommandLightOn() : ECommandSelfSwitch("LightOn", 10, 6, true, 50) {
    SetCursor(BLWString("lighton"));
}

bool ECommandLightOn::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* v = SelfVehicle(unit, target);
    return v && !CommandIsLightMastOn(v);
}

void ECommandLightOn::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionLightOn(kPushInterrupt, true);
}

// The vehicle test is needed because the predicate is also false for a person, who would otherwise
// count as having the mast off.
bool ECommandLightOn::IsGroupVisible(GameObject& unit) {
    return SwitchesVehicle(unit.GetObject()) && !CommandIsLightMastOn(unit.GetObject());
}

ECommandLightOff::ECommandLightOff() : ECommandSelfSwitch("LightOff", 11, 6, false, 50) {
    SetCursor(BLWString("lightoff"));
}

bool ECommandLightOff::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* v = SelfVehicle(unit, target);
    return v && CommandIsLightMastOn(v);
}

void ECommandLightOff::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionLightOn(kPushInterrupt, false);
}

// A lit mast already implies a vehicle, so the extra type test of LightOn is not needed.
bool ECommandLightOff::IsGroupVisible(GameObject& unit) {
    return CommandIsLightMastOn(unit.GetObject());
}

// ---- the searchlights: at once, whatever the vehicle is doing ----

ECommandSearchLightOn::ECommandSearchLightOn() : ECommandSelfSwitch("SearchLightOn", 10, 10, true, 200) {
    SetIcon(BLWString("lighton"));
    SetCursor(BLWString("lighton"));
}

// Needs the helicopter in the air as well as dark; SearchLightOff has no such condition, so lights
// left on can still be put out after landing.
bool ECommandSearchLightOn::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* v = SelfVehicle(unit, target);
    return v && !CommandAreHelicopterLightsOn(v) && !CommandIsHelicopterOnGround(v);
}

void ECommandSearchLightOn::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.SetSpecialLights(true);
}

bool ECommandSearchLightOn::IsGroupVisible(GameObject& unit) {
    return SwitchesVehicle(unit.GetObject()) && !CommandAreHelicopterLightsOn(unit.GetObject());
}

// Narrower than IsGroupVisible: a dark helicopter on the ground keeps the button visible, but the
// order is not available until it takes off.
bool ECommandSearchLightOn::IsAvailable(GameObject& unit) {
    return IsGroupVisible(unit) && !CommandIsHelicopterOnGround(unit.GetObject());
}

ECommandSearchLightOff::ECommandSearchLightOff() : ECommandSelfSwitch("SearchLightOff", 11, 10, false, 200) {
    SetIcon(BLWString("lightoff"));
    SetCursor(BLWString("lightoff"));
}

bool ECommandSearchLightOff::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* v = SelfVehicle(unit, target);
    return v && CommandAreHelicopterLightsOn(v);
}

void ECommandSearchLightOff::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.SetSpecialLights(false);
}

bool ECommandSearchLightOff::IsGroupVisible(GameObject& unit) {
    return CommandAreHelicopterLightsOn(unit.GetObject());
}

// ---- the water cannon's water ----

ECommandWaterOn::ECommandWaterOn() : ECommandSelfSwitch("WaterOn", 14, 7, true, 200) {}

// Compares the identifiers itself instead of calling SelfVehicle, so the limit to vehicles comes
// from the type mask set in the base constructor.
bool ECommandWaterOn::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() != unit.GetID()) return false;
    return !CommandIsWaterRunning(unit.GetObject());
}

void ECommandWaterOn::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionWaterOn(kPushInterrupt);
}

bool ECommandWaterOn::IsGroupVisible(GameObject& unit) {
    return SwitchesVehicle(unit.GetObject()) && !CommandIsWaterRunning(unit.GetObject());
}

ECommandWaterOff::ECommandWaterOff() : ECommandSelfSwitch("WaterOff", 15, 7, false, 200) {}

bool ECommandWaterOff::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() != unit.GetID()) return false;
    return CommandIsWaterRunning(unit.GetObject());
}

void ECommandWaterOff::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionWaterOff(kPushInterrupt);
}

bool ECommandWaterOff::IsGroupVisible(GameObject& unit) {
    return CommandIsWaterRunning(unit.GetObject());
}
