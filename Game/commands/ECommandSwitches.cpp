#include "Game/commands/ECommandSwitches.h"

#include "Game/actions/EActionList.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

namespace {

constexpr int32_t kSwitchesSelf = int32_t(0x80000000u);
constexpr int kSwitchesVehicles = 8;

const EVehicle* SwitchesVehicle(const EGenericObject* object) {
    return object && object->GetType() == kActorVehicle ? static_cast<const EVehicle*>(object) : nullptr;
}

bool SwitchesIsType(const EVehicle* v, std::initializer_list<int32_t> codes) {
    if (!v) return false;
    const int32_t code = v->GetVehicleType();
    for (int32_t c : codes)
        if (c == code) return true;
    return false;
}

} // namespace

bool CommandIsLightMastOn(const EGenericObject* object) {
    const EVehicle* v = SwitchesVehicle(object);
    if (!v || v->GetVehicleType() != EVehicleKindRW::kTypeCode) return false;
    const auto* kind = dynamic_cast<const EVehicleKindRW*>(v->GetKind());
    return kind && kind->AreLightsOn();
}

bool CommandIsWaterRunning(const EGenericObject* object) {
    const EVehicle* v = SwitchesVehicle(object);
    if (!v || v->GetVehicleType() != 18) return false;
    const auto* kind = dynamic_cast<const EVehicleKindWaW*>(v->GetKind());
    return kind && kind->IsWaterOn();
}

bool CommandAreHelicopterLightsOn(const EGenericObject* object) {
    const EVehicle* v = SwitchesVehicle(object);
    return SwitchesIsType(v, {16, 22, 102}) && v->AreSpecialLightsOn();
}

bool CommandIsHelicopterOnGround(const EGenericObject* object) {
    const EVehicle* v = SwitchesVehicle(object);
    return SwitchesIsType(v, {16, 22, 102, 301}) && v->IsOnGround();
}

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

bool ECommandLightOff::IsGroupVisible(GameObject& unit) {
    return CommandIsLightMastOn(unit.GetObject());
}

// ---- the searchlights: at once, whatever the vehicle is doing ----

ECommandSearchLightOn::ECommandSearchLightOn() : ECommandSelfSwitch("SearchLightOn", 10, 10, true, 200) {
    SetIcon(BLWString("lighton"));
    SetCursor(BLWString("lighton"));
}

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
