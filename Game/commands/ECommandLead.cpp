/*
 * Orders a person to lead somebody away, to pull a person or object, or to let go again. The
 * target tests refuse units whose hands or position rule the order out, and the execute steps then
 * clear the action list and append the whole sequence: hose back, gloves, walk, final action.
 * Since the steps run in the order they are pushed, moving one changes what the person does on the
 * way. The ids for the led, trailing and carried object use -1 for none.
 */
#include "Game/commands/ECommandLead.h"

#include "Game/effects/EFireHose.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

namespace {

constexpr int32_t kLeadGloves = 0x200000;
constexpr int32_t kLeadHose = 256;

// Gives null for a unit whose object kind is not 2 or that wraps no person, so the result needs a
// test before use.
EPerson* LeadPersonOf(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// Negative ids, a missing scene and an id that finds no person all end in null.
EPerson* LeadPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

bool LeadPulls(const EGenericObject& o) {
    return o.mTrailingObjectId != -1;
}

// The carried person may be set down where the carrier stands.
bool LeadCanPutDown(const EGenericObject& unit, float radius) {
    // Carrying nobody passes at once, so the collision test runs only for a real load.
    if (unit.mCarriedPersonId == -1) return true;
    EPerson* carried = LeadPersonById(unit.mCarriedPersonId);
    // An id that no longer leads to a person refuses the order, since there is no position to
    // test.
    if (!carried) return false;
    // The house the carried person belongs to must be the one found at his position. Null on both
    // sides also matches, which covers a spot outside any house.
    if (carried->GetContainingHouse() != FindOpenHouseAt(carried->mPosition, false)) return false;
    // The radius is the caller's choice: 10 for leading away, 30 for pulling.
    return !ERouteFinder::Get().HasCollision(carried, carried->mPosition, carried->mRotation, 0x10000,
                                             radius);
}

// Adds nothing for a person without the GetGloves command or with the gloves already in hand, so
// it can be called unconditionally.
void LeadGloves(EPerson& p) {
    if (p.HasCommand("GetGloves") && p.mEquipment != kLeadGloves)
        p.PushActionGetEquipment(kPushAppend, kLeadGloves);
}

// The walk to the target as an ordinary walk: a hose handed back no longer drags along.
// It is the order's walk of every command, which makes a man walking off stop once the
// unit is within four metres.
void LeadWalkTo(EGenericObject& o, EGenericObject* target, int kind, bool withoutHose) {
    EFireHose* hose = withoutHose ? o.mHose : nullptr;
    // The hose is hidden only while the walk is being pushed. It must be put back before
    // returning, or the person would lose his link to it.
    if (hose) o.mHose = nullptr;
    GameObject unit(&o);
    const GameObject targetObject(target);
    unit.MoveToObject(kPushAppend, &targetObject, kind, 0);
    if (hose) o.mHose = hose;
}

} // namespace

// Appends its steps, so the caller clears the action list beforehand. True means the order may go
// on, whether or not there was a hose to return; handedOver tells these two cases apart. On false
// nothing has been pushed.
bool CommandHandHoseBack(EGenericObject* unit, int part, bool& handedOver) {
    handedOver = false;
    EPerson* p = Actor::AsPerson(unit);
    // A hose with id 0 is treated like no hose at all.
    if (!p || p->mEquipment != kLeadHose || !p->mHose || p->mHose->GetID() == 0) return true;
    EGenericObject* coupling = p->mHose->GetEndObject();
    if (!coupling) return true;
    VisVector_cl at;
    const uint32_t type = coupling->GetType();
    // A coupling that is neither object nor vehicle leaves the hose where it is and lets the order
    // continue.
    if (type != kActorObject && type != kActorVehicle) return true;
    if (type == kActorObject) {
        coupling->GetApproachPosition(at, p, 6, nullptr);
    } else if (!VehicleObject(Actor::AsVehicle(coupling)).GetHoseConnectorPosition(GameObject(p), at)) {
        // A vehicle holding none of the unit's hose: nowhere to put it down, no order.
        return false;
    }
    // The walk with the hose has to be queued before the put-down, which works on the coupling
    // reached by it.
    p->PushActionMoveWithHose(kPushAppend, at.x, at.y, at.z);
    p->PushActionUseEquipmentOnObject(kPushAppend, coupling, part, 10.0f);
    handedOver = true;
    return true;
}

// ---- "LeadAway" ----

ECommandLeadAway::ECommandLeadAway() : ECommand("LeadAway") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x2a000000;
    mMarkerSymbol = 55;
    mGroup = 1;
    mGroupDefault = true;
    SetIcon(u"arrest");
    SetCursor(u"leadaway");
}

// Asks only whether the person leads nobody, which is looser than IsAvailable: someone seated or
// pulling passes here but fails there.
bool ECommandLeadAway::IsGroupVisible(GameObject& unit) {
    EPerson* p = LeadPersonOf(unit);
    return p && p->mLedObjectId == -1;
}

bool ECommandLeadAway::IsAvailable(GameObject& unit) {
    EPerson* p = LeadPersonOf(unit);
    return p && p->mLedObjectId == -1 && !p->IsSeatedInVehicle() && !unit.IsPhysicsEnabled() &&
           !LeadPulls(*p);
}

bool ECommandLeadAway::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = LeadPersonOf(unit);
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID() || !p) return false;
    if (p->mLedObjectId != -1 || p->IsSeatedInVehicle() || LeadPulls(*p)) return false;
    EPerson* other = Actor::AsPerson(target.mActor);
    // Only healthy persons can be led. For one with a nonzero toggle state the bit 4 decides:
    // mToggleState 6 passes (6 & 4 is 4), 3 does not (3 & 4 is 0).
    if (!other || other->mLifeState != EPerson::kHealthy) return false;
    // A person switched on by a script stays, unless the script's value 4 lets it go.
    if (PersonObject(other).GetToggleState() != 0 && !(other->mToggleState & 4)) return false;
    const int role = other->GetRoleType();
    if (role == EPerson::kRoleGangster || role == EPerson::kRoleAnimal || role == EPerson::kRoleSquad)
        return false;
    return LeadCanPutDown(*p, 10.0f);
}

void ECommandLeadAway::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EPerson* p = LeadPersonOf(unit);
    EPerson* other = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
    if (!p || !other) return;
    // Everything below is appended, so old actions would otherwise run first. If the hose cannot
    // be handed back, the unit is left with its list already cleared.
    unit.ClearActions();
    bool handedOver = false;
    if (!CommandHandHoseBack(p, part, handedOver)) return;
    if (p->mEquipment == kLeadGloves && p->mCarriedPersonId != -1) p->PushActionUnloadPerson(kPushAppend);
    LeadGloves(*p);
    // handedOver makes the walk ignore the hose, because by then the queued hand-over has put it
    // down.
    LeadWalkTo(*p, other, 25, handedOver);
    p->PushActionArrestPerson(kPushAppend, other, false);
}

// ---- "Pull" ----

ECommandPull::ECommandPull() : ECommand("Pull") {
    mTargetTypes = 18;
    mTargetFlags = 0x200000;
    mMarkerSymbol = 16;
    mGroup = 4;
    mGroupDefault = true;
    SetIcon(u"liftwithcrane");
    SetCursor(u"liftwithcrane");
}

bool ECommandPull::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    // The type test has to precede the cast. Targets of other types skip the trapped person test
    // and go straight to the ordinary check.
    if (target && IsGameObjectType(target->GetType())) {
        auto* object = static_cast<EGenericObject*>(target);
        if (object->mEnclosedPersonName.IsEmpty() || !object->mHasEnclosedPerson) return false;
    }
    return ECommand::CheckTarget(unit, target, part);
}

bool ECommandPull::IsGroupVisible(GameObject& unit) {
    EPerson* p = LeadPersonOf(unit);
    return p && !LeadPulls(*p);
}

bool ECommandPull::IsAvailable(GameObject& unit) {
    EPerson* p = LeadPersonOf(unit);
    return p && !LeadPulls(*p) && p->mLedObjectId == -1 && !p->IsSeatedInVehicle();
}

bool ECommandPull::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    // IsAvailable is true only for a person, which is why p is used below without a null test.
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID() || !IsAvailable(unit))
        return false;
    EPerson* p = LeadPersonOf(unit);
    // An animal may be pulled only when it is contaminated and the person is a firefighter without
    // shears. Both conditions are needed.
    if (EPerson* animal = Actor::AsPerson(target.mActor); animal && animal->IsAnimal())
        if (!(p->IsFirefighterWithoutShears() && animal->IsContaminated())) return false;
    if (!LeadCanPutDown(*p, 30.0f)) return false;
    GameObject object(target);
    return object.IsValid() && !object.IsHeld();
}

void ECommandPull::OnExecute(GameObject& unit, EActorRef& target, int part) {
    EPerson* p = LeadPersonOf(unit);
    EGenericObject* object = GameObject(target).GetObject();
    if (!p || !object) return;
    unit.ClearActions();
    bool handedOver = false;
    if (!CommandHandHoseBack(p, part, handedOver)) return;
    LeadGloves(*p);
    // A carried person is set down before the walk, so the hands are free when the pull begins.
    if (p->mCarriedPersonId != -1) p->PushActionUnloadPerson(kPushAppend);
    LeadWalkTo(*p, object, 38, handedOver);
    p->PushActionPull(kPushAppend, object);
}

// ---- "StopPull" ----

ECommandStopPull::ECommandStopPull() : ECommand("StopPull") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mGroup = 4;
    mPriority = 600;
    mShowMarkers = false;
    SetIcon(u"drop");
    SetCursor(u"drop");
}

bool ECommandStopPull::IsGroupVisible(GameObject& unit) {
    // Works on any object that pulls something, whereas AcceptsTarget also wants a person.
    EGenericObject* o = unit.GetObject();
    return o && LeadPulls(*o);
}

bool ECommandStopPull::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = LeadPersonOf(unit);
    // The order is given by clicking the pulling person himself, not the thing he pulls.
    return p && LeadPulls(*p) && target.IsValid() && target.GetID() == unit.GetID();
}

void ECommandStopPull::OnExecute(GameObject& unit, EActorRef&, int) {
    // Pushed as an interrupt, so letting go does not wait behind the actions already queued.
    if (EGenericObject* o = unit.GetObject()) o->PushActionStopPulling(kPushInterrupt);
}
