/*
 * These orders turn clicks into weapon actions for a person: aiming, shooting while aiming,
 * drawing and holstering the pistol, and throwing a grenade. Aiming is a state of the unit: one
 * order starts it, the shot requires it and runs ahead of it in the action list, and another ends
 * it. Drawing stores the equipment held before in the person, and holstering reads that value,
 * queues its return and clears it. Orders about the unit itself accept just the unit as target,
 * while shots and throws refuse it.
 */
#include "Game/commands/ECommandWeapons.h"

#include "Game/commands/ECommandMoveTo.h"
#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// Values compared with the person's whole mEquipment, so they match when exactly that one item is
// held.
constexpr int32_t kWeaponsPistol = 64;
constexpr int32_t kWeaponsGrenade = 32;
constexpr int kWeaponsSniper = 9;

// Null for a unit that is not of object kind 2; the tests below rely on this to refuse other
// units.
EPerson* WeaponsPerson(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

EPerson* WeaponsTargetPerson(EActorRef& target) {
    return target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
}

// For orders given by clicking the unit itself: both references must be valid and carry the same
// identifier.
bool WeaponsOnSelf(GameObject& unit, EActorRef& target) {
    return unit.IsValid() && target.IsValid() && target.GetID() == unit.GetID();
}

bool WeaponsOther(GameObject& unit, EActorRef& target) {
    return unit.IsValid() && target.IsValid() && target.GetID() != unit.GetID();
}

// Nothing in the hands that counts: nothing, the redirect sign or the gloves.
bool WeaponsEmptyHanded(int32_t equipment) {
    return equipment == 0 || equipment == 0x1000 || equipment == 0x200000;
}

} // namespace

// Kept with the person, so that it goes with him and a later game's person of the same
// identifier starts with nothing to give back.
int32_t CommandStoredEquipment(int32_t person) {
    // Without a scene, or with an identifier that finds no person, the answer is 0, the same as
    // for a person with nothing stored.
    EScene* scene = GetScene();
    EPerson* p = scene ? Actor::AsPerson(scene->FindPerson(person)) : nullptr;
    return p ? p->mEquipmentBeforeWeapon : 0;
}

// Does nothing when there is no scene or no such person, so the value is lost without a sign to
// the caller.
void CommandSetStoredEquipment(int32_t person, int32_t equipment) {
    EScene* scene = GetScene();
    if (EPerson* p = scene ? Actor::AsPerson(scene->FindPerson(person)) : nullptr)
        p->mEquipmentBeforeWeapon = equipment;
}

// ---- "Aim" ----

ECommandAim::ECommandAim() : ECommand("Aim") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 51;
    mPriority = 600;
}

// A person leading someone (mLedObjectId other than -1) cannot aim. A unit already aiming or in
// the middle of a shot is refused too, so the order cannot restart its own sequence.
bool ECommandAim::IsAvailable(GameObject& unit) {
    EPerson* p = WeaponsPerson(unit);
    return p && p->mLedObjectId == -1 && GetSquadSpecialtyOf(p) == kWeaponsSniper && !unit.IsPreparingAim() &&
           !unit.IsCurrentAction("EActionShoot");
}

bool ECommandAim::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return WeaponsOnSelf(unit, target) && IsAvailable(unit);
}

void ECommandAim::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionPrepareAim(kPushInterrupt);
}

// ---- "AimedShot" ----

ECommandAimedShot::ECommandAimedShot() : ECommand("AimedShot") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x8000040; // a healthy person; shootable
    mMarkerSymbol = 48;
    // Lets the player fire again without choosing the order anew; the unit goes on aiming between
    // shots.
    mStaysArmed = true;
    SetIcon(u"shoot");
    SetCursor(u"shoot");
}

bool ECommandAimedShot::IsAvailable(GameObject& unit) {
    return WeaponsPerson(unit) && unit.IsPreparingAim();
}

// Aiming is tested again here because it can end while the order stays armed.
bool ECommandAimedShot::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!WeaponsOther(unit, target) || !WeaponsPerson(unit) || !unit.IsPreparingAim()) return false;
    float range = 0.0f;
    if (EMission* mission = GetRunningMission())
        range = mission->GetCommandRange(unit.GetObject(), GameObject(target).GetObject());
    // A mission range of exactly 0 means no answer and falls back to mRange. With its default of
    // 2048, a target at 2048 is still accepted, since just a greater distance is refused.
    if (range == 0.0f) range = mRange;
    EActorRef self(unit.GetObject());
    if (self.GetDistance(&target) > range) return false;
    EPerson* victim = WeaponsTargetPerson(target);
    // Both in one building, or both outside.
    return victim && GameObject(victim).GetContainingHouseID() == unit.GetContainingHouseID();
}

void ECommandAimedShot::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* victim = WeaponsTargetPerson(target);
    // Before the aim, which goes on after the shot.
    if (o && victim) o->PushActionShoot(kPushRunFirst, victim);
}

// ---- "AimEnd" ----

ECommandAimEnd::ECommandAimEnd() : ECommand("AimEnd") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 52;
    mPriority = 600;
    SetCursor(u"aimed");
}

bool ECommandAimEnd::IsAvailable(GameObject& unit) {
    return unit.IsValid() && unit.IsPreparingAim();
}

// Needs the click on the unit itself and an aim in progress, so there is something to end.
bool ECommandAimEnd::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return WeaponsOnSelf(unit, target) && unit.IsPreparingAim();
}

void ECommandAimEnd::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionAimEnd(kPushInterrupt);
}

// ---- "DrawWeapon" ----

ECommandDrawWeapon::ECommandDrawWeapon() : ECommand("DrawWeapon") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 47;
    // Drawing and holstering share group 8 and show by opposite states: this one with empty hands,
    // the other with the pistol held. With other equipment, such as the grenade, neither test
    // passes.
    mGroup = 8;
    mGroupDefault = true;
    mPriority = 700;
    mAltClickPreferred = true;
}

bool ECommandDrawWeapon::IsGroupVisible(GameObject& unit) {
    EPerson* p = WeaponsPerson(unit);
    return p && WeaponsEmptyHanded(p->mEquipment);
}

// Wider than the group test: equipment that hides the entry in the group does not refuse the order
// here. Refusing the pistol keeps OnExecute from storing the pistol itself as the thing to give
// back.
bool ECommandDrawWeapon::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = WeaponsPerson(unit);
    return WeaponsOnSelf(unit, target) && p && p->mLedObjectId == -1 && p->mEquipment != kWeaponsPistol;
}

void ECommandDrawWeapon::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* o = unit.GetObject();
    if (!o) return;
    // Read before the equip action is pushed, so that the stored value is what the person holds at
    // the moment of the order.
    if (EPerson* p = WeaponsPerson(unit)) p->mEquipmentBeforeWeapon = p->mEquipment;
    o->PushActionEquipWeapon(kPushInterrupt, true);
}

// ---- "HolsterWeapon" ----

ECommandHolsterWeapon::ECommandHolsterWeapon() : ECommand("HolsterWeapon") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 49;
    mGroup = 8;
    mPriority = 700;
    mAltClickPreferred = true;
}

bool ECommandHolsterWeapon::IsGroupVisible(GameObject& unit) {
    EPerson* p = WeaponsPerson(unit);
    return p && p->mEquipment == kWeaponsPistol;
}

// The group test doubles as the target test: the pistol must be in the hand.
bool ECommandHolsterWeapon::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return WeaponsOnSelf(unit, target) && IsGroupVisible(unit);
}

void ECommandHolsterWeapon::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* o = unit.GetObject();
    if (!o) return;
    // The pistol goes away first; the fetch below is appended so that it starts with the hands
    // free.
    o->PushActionEquipWeapon(kPushInterrupt, false);
    EPerson* p = WeaponsPerson(unit);
    // A stored 0 means nothing was held before drawing, and then the order just holsters.
    if (p && p->mEquipmentBeforeWeapon != 0) {
        o->PushActionGetEquipmentFromObject(kPushAppend, o, p->mEquipmentBeforeWeapon);
        // Cleared as soon as the return is queued, so that a later holstering does not hand the
        // same equipment out twice.
        p->mEquipmentBeforeWeapon = 0;
    }
}

// ---- "Throw" and "TutThrow" ----

ECommandThrow::ECommandThrow() : ECommandThrow("Throw") {
    mTargetTypes = kActorPerson;
    mMarkerSymbol = 50;
    mPriority = 600;
    mPickOnOwnUnit = true;
    SetCursor(u"grenade");
}

// Passes on the name and nothing else: a derived order must set its own target types, cursor and
// priority, as the values of the default constructor do not reach it.
ECommandThrow::ECommandThrow(const char* name) : ECommand(name) {}

bool ECommandThrow::IsAvailable(GameObject& unit) {
    EPerson* p = WeaponsPerson(unit);
    return p && p->mEquipment == kWeaponsGrenade;
}

bool ECommandThrow::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = WeaponsPerson(unit);
    if (!WeaponsOther(unit, target) || !p || p->mEquipment != kWeaponsGrenade || p->IsSeatedInVehicle())
        return false;
    EPerson* victim = WeaponsTargetPerson(target);
    // The victim must be healthy and a civilian or gangster; people of other roles are refused.
    if (!victim || victim->mLifeState != EPerson::kHealthy) return false;
    const int role = victim->GetRoleType();
    return role == EPerson::kRoleCivilian || role == EPerson::kRoleGangster;
}

void ECommandThrow::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* o = unit.GetObject();
    if (!o) return;
    // The throw goes to the clicked position, not to the victim, who is not looked at here.
    const VisVector_cl point = Game::GetCommandPosition();
    const float dx = point.x - o->mPosition.x, dy = point.y - o->mPosition.y, dz = point.z - o->mPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    int mode = kPushInterrupt;
    // From 2000 away, k is 1050 / 2000 = 0.525, so the person walks 1050 and throws from 950. At
    // 1299 no walk is pushed. The threshold also keeps the division below from meeting a distance
    // of 0.
    if (distance >= 1300.0f) {
        // Into throwing reach first.
        const float k = (distance - 950.0f) / distance;
        const VisVector_cl near(o->mPosition.x + dx * k, o->mPosition.y + dy * k, o->mPosition.z + dz * k,
                                1.0f);
        o->MoveToPosition(kPushInterrupt, near, true);
        mode = kPushAppend;
    }
    // Takes over the interrupt when there was no walk; after a walk it must be appended, or it
    // would cut the walk off.
    o->PushActionTurnToPoint(mode, point.x, point.y, point.z, 0.0f);
    o->PushActionThrow(kPushAppend, point.x, point.y, point.z);
}

ECommandTutThrow::ECommandTutThrow() : ECommandThrow("TutThrow") {
    mTargetTypes = kActorObject;
    mTargetFlags = 1024;
    mShowMarkers = false;
    SetIcon(u"throw");
    SetCursor(u"throw");
}

// Replaces the inherited victim test by a test of the target's name; the checks on the thrower
// stay the same.
bool ECommandTutThrow::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    ConPrintAndLog("CheckTarget");
    EPerson* p = WeaponsPerson(unit);
    if (!WeaponsOther(unit, target) || !p || p->mEquipment != kWeaponsGrenade || p->IsSeatedInVehicle())
        return false;
    return target.HasName("field_grenade");
}
