/*
 * Decides when a person may be given the police orders and turns an accepted order into actions
 * pushed on that person. The tests share small helpers that read the held equipment, the id of the
 * led person and the seat state. Halt pushes no action: it narrows the unit's commands to
 * PickHaltPosition, which carries on with a second click. The execute steps rely on the target
 * tests having passed and repeat little beyond null checks.
 */
#include "Game/commands/ECommandPolice.h"

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// Equipment values are compared for equality, not masked, so for these orders a person holds one
// of them at a time.
constexpr int32_t kPolicePistol = 64;
constexpr int32_t kPoliceRifle = 128;
constexpr int32_t kPoliceRedirectSign = 0x1000;
constexpr int32_t kPoliceGloves = 0x200000;
constexpr int32_t kPoliceBarrierTape = 0x1000000;
// Unlike the equipment values, this is a bit tested within an open house's object flags.
constexpr uint32_t kPoliceMegaphoneHouse = 0x400;
constexpr int32_t kPolicePanic = 6;

// Callers must test the result: a unit that is no person gives null.
EPerson* PolicePersonOf(GameObject& unit) {
    return Actor::AsPerson(unit.GetObject());
}

// Looks the id up in the scene on each call. The result can be null while PoliceLeads still says
// true, namely when the id no longer leads to a person.
EPerson* PoliceLed(const EPerson* p) {
    EScene* scene = GetScene();
    return p && scene && p->mLedObjectId != -1 ? Actor::AsPerson(scene->FindActor(p->mLedObjectId)) : nullptr;
}

// Reads the link id alone, without a scene lookup; p must not be null.
bool PoliceLeads(const EPerson* p) {
    return p->mLedObjectId != -1;
}

bool PoliceArmed(const EPerson* p) {
    return p->mEquipment == kPolicePistol || p->mEquipment == kPoliceRifle;
}

// Nothing, the redirect sign and the gloves are no real equipment.
bool PoliceEmptyHanded(const EPerson* p) {
    return p->mEquipment == 0 || p->mEquipment == kPoliceRedirectSign || p->mEquipment == kPoliceGloves;
}

// Vehicle types that ECommandShoot judges by whether they are on the ground.
bool PoliceIsHelicopterCode(int type) {
    return type == 16 || type == 22 || type == 29 || type == 102 || type == 301;
}

// A led person goes free: out of any vehicle and unlinked.
void PoliceRelease(EPerson* unit) {
    // The led person leaves the vehicle before the unlink is pushed. The unlink is pushed even
    // when the lookup finds nobody.
    if (EPerson* led = PoliceLed(unit)) led->SetInVehicle(false, nullptr);
    unit->PushActionUnlinkPerson(4);
}

} // namespace

// ---- "Shoot" ----

ECommandShoot::ECommandShoot() : ECommand("Shoot") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x8000840;
    mMarkerSymbol = 48;
    mPriority = 700;
    SetCursor(u"shoot");
}

// Leading is judged by the raw id, so a person with a link cannot shoot even if the led one is not
// found.
bool ECommandShoot::IsAvailable(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && !PoliceLeads(self) && !self->IsSeatedInVehicle() && PoliceArmed(self);
}

// Repeats the availability conditions and adds those of the target. The weapon is tested last, so
// the priority may already have changed when the target is refused.
bool ECommandShoot::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* object = unit.GetObject();
    if (!object || !target.IsValid() || target.mActor == object) return false;
    // The priority stays in the command between calls. Without this reset, one squad vehicle under
    // the pointer would leave -700 in force for the next civilian car or person.
    mPriority = 700;
    EPerson* self = Actor::AsPerson(object);
    if (!self || PoliceLeads(self) || self->IsSeatedInVehicle()) return false;
    if (EVehicle* vehicle = Actor::AsVehicle(target.mActor)) {
        // Squad and police vehicles: any other applicable order goes first.
        if (!vehicle->IsCivilVehicle()) mPriority = -700;
        const int type = vehicle->GetVehicleType();
        // Type 16 on the ground can be a target, type 16 in the air cannot, and type 29 is refused
        // in both states.
        if (PoliceIsHelicopterCode(type) && (type == 29 || !vehicle->IsOnGround())) return false;
    }
    return PoliceArmed(self);
}

void ECommandShoot::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    // The type test guards the cast; any other actor leaves victim null and the order does
    // nothing.
    auto* victim = target.IsValid() && IsGameObjectType(target.mActor->GetType())
                       ? static_cast<EGenericObject*>(target.mActor)
                       : nullptr;
    if (!self || !victim) return;
    // The turn is pushed ahead of the shot, so the person faces the victim first.
    self->PushActionTurnToObject(4, victim, 0.0f);
    self->PushActionShoot(0, victim);
}

// ---- "Redirect" ----

ECommandRedirect::ECommandRedirect() : ECommand("Redirect") {
    mTargetFlags = int(0x80000000u);
    // Its "redirect" images are its own name's: file names ignore letter case.
    mGroup = 17;
}

bool ECommandRedirect::IsAvailable(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && self->mEquipment == kPoliceRedirectSign && !PoliceLeads(self) &&
           !self->IsSeatedInVehicle();
}

// No target at all is accepted as well as the unit itself, whereas HaltVehicle and Halt insist on
// the unit as target.
bool ECommandRedirect::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (target.IsValid() && target.mActor != unit.GetObject()) return false;
    return IsAvailable(unit);
}

void ECommandRedirect::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* self = unit.GetObject()) self->PushActionRedirect(4);
}

// ---- "HaltVehicle" ----

ECommandHaltVehicle::ECommandHaltVehicle() : ECommand("HaltVehicle") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int(0x80000000u);
    mMarkerSymbol = 38;
    mAltClickPreferred = true;
}

// The redirect sign counts as empty hands, so a person holding it can have both this order and
// Redirect available.
bool ECommandHaltVehicle::IsAvailable(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && PoliceEmptyHanded(self) && !PoliceLeads(self) && self->mCarriedPersonId == -1 &&
           !self->IsSeatedInVehicle();
}

bool ECommandHaltVehicle::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return target.IsValid() && target.mActor == unit.GetObject() && IsAvailable(unit);
}

void ECommandHaltVehicle::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* self = unit.GetObject()) self->PushActionHalt(4, 250.0f, 1);
}

// ---- "Halt" ----

ECommandHalt::ECommandHalt() : ECommand("Halt") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int(0x80000000u);
    mMarkerSymbol = 43;
}

// Differs from HaltVehicle only in the hands: the tape must be held, and the tape does not count
// as empty hands, so the two are never available together.
bool ECommandHalt::IsAvailable(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && self->mEquipment == kPoliceBarrierTape && !PoliceLeads(self) &&
           self->mCarriedPersonId == -1 && !self->IsSeatedInVehicle();
}

bool ECommandHalt::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return target.IsValid() && target.mActor == unit.GetObject() && IsAvailable(unit);
}

// Pushes no action; the order stays open until PickHaltPosition is clicked or cancelled.
void ECommandHalt::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* self = unit.GetObject()) self->DisableCommandsExceptOne("PickHaltPosition");
}

// ---- "Stop" ----

ECommandStop::ECommandStop() : ECommand("Stop") {
    mTargetFlags = int(0x80000000u);
    mShowMarkers = false;
}

bool ECommandStop::IsAvailable(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && self->mEquipment == kPoliceRedirectSign &&
           (unit.IsCurrentAction("EActionRedirect") || unit.IsCurrentAction("EActionHalt"));
}

// Does not repeat the availability test; an interruptible action on the unit itself is enough
// here.
bool ECommandStop::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return target.IsValid() && target.mActor == unit.GetObject() && unit.HasInterruptibleAction();
}

void ECommandStop::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* self = unit.GetObject()) self->PushActionTag(4, "stopped");
}

// ---- "ReleaseArrested" ----

ECommandReleaseArrested::ECommandReleaseArrested() : ECommand("ReleaseArrested") {
    mTargetTypes = kActorPerson;
    mMarkerSymbol = 46;
    mGroup = 1;
    mPriority = 600;
}

// The cursor test refuses the unit itself although AcceptsTarget allows it as a target. Everything
// else goes through the base class's target test.
bool ECommandReleaseArrested::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    if (target && target == unit) return false;
    return ECommand::CheckTarget(unit, target, part);
}

// Goes by the raw id, so the group can be visible while AcceptsTarget refuses because the led
// person is not found.
bool ECommandReleaseArrested::IsGroupVisible(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && PoliceLeads(self);
}

// Either end of the link will do as target: the unit or the person it leads. PoliceLed accepts a
// null person, so self may be tested after that call.
bool ECommandReleaseArrested::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = PolicePersonOf(unit);
    EPerson* led = PoliceLed(self);
    if (!self || !led || self->IsSeatedInVehicle() || !target.IsValid()) return false;
    return target.mActor == self || target.mActor == led;
}

void ECommandReleaseArrested::OnExecute(GameObject& unit, EActorRef&, int) {
    EPerson* self = PolicePersonOf(unit);
    if (self && PoliceLeads(self)) PoliceRelease(self);
}

// ---- "Negotiate" ----

ECommandNegotiate::ECommandNegotiate() : ECommand("Negotiate") {
    mTargetTypes = kActorPerson | kActorOpenHouse;
    mPriority = 700;
    mPickOnOwnUnit = true;
}

namespace {

// The type is tested before the cast, so the flags are read from open houses only; target must not
// be null.
bool NegotiateWithHouse(Actor* target) {
    return target->GetType() == kActorOpenHouse &&
           (static_cast<EGenericObject*>(target)->mObjectFlags & kPoliceMegaphoneHouse);
}

// A healthy gangster qualifies in any behaviour, a healthy civilian only in panic, and other roles
// not at all. The cast relies on the role object matching the role type.
bool NegotiateWithPerson(Actor* target) {
    EPerson* p = Actor::AsPerson(target);
    if (!p || p->mLifeState != EPerson::kHealthy) return false;
    if (p->GetRoleType() == EPerson::kRoleGangster) return true;
    if (p->GetRoleType() != EPerson::kRoleCivilian || !p->GetRole()) return false;
    return static_cast<PersonRoleCivilian*>(p->GetRole())->GetBehaviour() == kPolicePanic;
}

} // namespace

// Neither equipment nor a led person matters here; the decision rests on the target.
bool ECommandNegotiate::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    if (!Actor::AsPerson(self) || !target.IsValid() || target.mActor == self) return false;
    return NegotiateWithHouse(target.mActor) || NegotiateWithPerson(target.mActor);
}

void ECommandNegotiate::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    if (!self || !target.IsValid() || !IsGameObjectType(target.mActor->GetType())) return;
    auto* partner = static_cast<EGenericObject*>(target.mActor);
    // The order's walk: a man on the run is made to stop once the officer is within four metres.
    const GameObject partnerObject(partner);
    unit.MoveToObject(4, &partnerObject, NegotiateWithHouse(partner) ? 15 : 25, 0);
    // Turn and talk are pushed after the walk, so the officer faces the partner from the place he
    // has reached.
    self->PushActionTurnToObject(0, partner, 0.0f);
    self->PushActionNegotiate(0, partner);
}

// ---- "SendDog" ----

ECommandSendDog::ECommandSendDog() : ECommand("SendDog") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int(0x80000000u);
    mMarkerSymbol = 28;
    mGroup = 14;
    mGroupDefault = true;
    mAltClickPreferred = true;
    SetCursor(u"senddog");
}

bool ECommandSendDog::IsGroupVisible(GameObject& unit) {
    EPerson* self = PolicePersonOf(unit);
    return self && PoliceLeads(self);
}

// The led one must have a "bark" animation, which keeps the order away from someone leading an
// arrested person. While the position pick is running, "SendDog" is disabled and this refuses.
bool ECommandSendDog::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = PolicePersonOf(unit);
    EPerson* dog = PoliceLed(self);
    if (!self || !dog || !target.IsValid() || (target.mActor != self && target.mActor != dog)) return false;
    return !self->IsSeatedInVehicle() && unit.IsCommandEnabled("SendDog") && dog->HasAnimation("bark");
}

void ECommandSendDog::OnExecute(GameObject& unit, EActorRef&, int) {
    EPerson* self = PolicePersonOf(unit);
    if (!self) return;
    // The release comes first, so the unlink is pushed ahead of the handler's gesture. No
    // destination is set here.
    PoliceRelease(self);
    self->PushActionSwitchAnim(0, "senddog");
    self->PushActionWait(0, 2.0f);
    self->PushActionSwitchAnim(0, "Idle");
}
