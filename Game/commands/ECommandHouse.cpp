/*
 * Handles entering a house, evacuating a building and picking up a single person. Each order
 * judges its target in AcceptsTarget and queues its actions in OnExecute, with the first push
 * interrupting and later ones appended. Entering a house also keeps state between the two: the
 * test stores the way in, through the ladder or out of another house first, and the execution
 * reads it. It must therefore be executed after a successful test of the same unit and target. The
 * two evacuation orders fly to a point and then act there.
 */
#include "Game/commands/ECommandHouse.h"

#include "Game/commands/ECommandPick.h"
#include "Game/effects/EFireHose.h"
#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/enginehelpers.h"

namespace {

// This and the hose value below are the ones GetAxe and GetFirehose leave in the unit's hands.
constexpr int32_t kHouseAxe = 512;
constexpr int32_t kHouseHose = 256;
constexpr uint32_t kHouseRopeRescuable = 0x1000000;

EPerson* HousePersonOf(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// Null both for an invalid target and for one that is not an open house, so one check by the
// caller covers both.
EOpenHouse* HouseOf(EActorRef& target) {
    return target.IsValid() ? Actor::AsOpenHouse(target.mActor) : nullptr;
}

bool HouseDragsHose(const EPerson& p) {
    return p.mHose && p.mHose->GetID() != 0;
}

// The person stands in the raised basket of a turntable ladder set against the house.
bool HouseInLadderBasketAt(const EPerson& p, const EOpenHouse& house) {
    // The link must hold from both sides: the person names the ladder as its transport vehicle,
    // and the ladder names the person as the one in its basket. The ladder must also be set
    // against this very house, not just be raised.
    EScene* scene = GetScene();
    EVehicle* ladder = scene ? Actor::AsVehicle(scene->FindActor(p.mTransportVehicleId)) : nullptr;
    auto* kind =
        ladder && ladder->GetVehicleType() == 6 ? dynamic_cast<EVehicleKindDLK*>(ladder->GetKind()) : nullptr;
    return kind && kind->mBasketPersonId == p.mID && kind->mBasketUp && kind->mHouseId == house.mID;
}

// Walked into through its entrance: a door marked as the entrance, at the ground.
bool HouseWalkable(EOpenHouse& house) {
    // A door id of 0 means that the house has no entrance door.
    return house.IsEntranceLow() && house.GetEntranceDoorId() != 0;
}

EVehicle* HouseVehicleOf(GameObject& unit) {
    return Actor::AsVehicle(unit.GetObject());
}

} // namespace

// ---- "EnterHouse" ----

ECommandEnterHouse::ECommandEnterHouse() : ECommand("EnterHouse") {
    mTargetTypes = kActorOpenHouse;
    mMarkerSymbol = 23;
    mPriority = 110;
}

bool ECommandEnterHouse::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* p = HousePersonOf(unit);
    EOpenHouse* house = HouseOf(target);
    if (!p || !house || HouseDragsHose(*p)) return false;
    // Tested ahead of the ground rules, which would refuse this case: they demand a low entrance
    // and a person who is not seated.
    if (p->IsSeatedInVehicle() && !house->IsEntranceLow() && HouseInLadderBasketAt(*p, *house)) {
        mViaLadder = true;
        return true;
    }
    // The command object keeps this value between tests. A leftover true would make OnExecute
    // enter the house without walking to its door.
    mViaLadder = false;
    if (house->IsShownOpen() || !HouseWalkable(*house) ||
        !(house->mObjectFlags & EOpenHouse::kFlagAccessible))
        return false;
    if (p->IsSeatedInVehicle()) return false;
    if (house->IsEntranceLocked() && p->mEquipment == kHouseAxe) return false; // the axe opens it instead
    mLeaveFirst = false;
    // A person already inside a house can only be sent on if that house can be left on foot. Its
    // id is stored, not its pointer, and OnExecute looks the house up again.
    if (EOpenHouse* inside = p->GetContainingHouse()) {
        if (!HouseWalkable(*inside)) return false;
        mLeaveFirst = true;
        mLeaveHouseId = inside->mID;
        mLeavePoint = inside->GetEntrancePosition(false);
    }
    // The check at the top looks for a dragged hose object; this one also refuses a person who
    // merely has the hose as equipment.
    return p->mEquipment != kHouseHose;
}

void ECommandEnterHouse::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EOpenHouse* house = HouseOf(target);
    if (!o || !house) return;
    // From the basket the person is already at the house, so there is no walk and no turn.
    if (mViaLadder) {
        o->PushActionEnterHouse(kPushInterrupt, house);
        return;
    }
    VisVector_cl front = house->GetEntrancePosition(true);
    const VisVector_cl behind = house->GetEntrancePosition(false);
    front.w = 1.0f;
    EScene* scene = GetScene();
    // Null when no other house has to be left, or when it can no longer be found; the person then
    // walks straight to the new entrance.
    EOpenHouse* leave = mLeaveFirst && scene ? Actor::AsOpenHouse(scene->FindActor(mLeaveHouseId)) : nullptr;
    if (leave) {
        VisVector_cl out = mLeavePoint;
        out.w = 1.0f;
        // Leaving takes three steps: to the stored entrance point of the old house, out of it,
        // then to the front of the new one. Only the first push interrupts; a later interrupting
        // push would cut off the steps before it.
        o->MoveToPosition(kPushInterrupt, out, false);
        o->PushActionLeaveHouse(kPushAppend, leave);
        o->MoveToPosition(kPushAppend, front, false);
    } else {
        o->MoveToPosition(kPushInterrupt, front, false);
    }
    // Looking at the point behind the entrance from the one in front of it turns the person
    // towards the door before entering.
    o->PushActionTurnToPoint(kPushAppend, behind.x, behind.y, behind.z, 0.0f);
    o->PushActionEnterHouse(kPushAppend, house);
}

// ---- "Evacuate" ----

ECommandEvacuate::ECommandEvacuate() : ECommand("Evacuate") {
    mTargetTypes = 0x2004;
    mMarkerSymbol = 30;
    SetIcon(u"evacuatebuilding");
    SetCursor(u"phc_evacuate");
}

bool ECommandEvacuate::IsAvailable(GameObject& unit) {
    const int kind = unit.GetObjectKind();
    return (kind == 2 || HouseVehicleOf(unit)) && Game::CountActorsOfKind(kActorOpenHouse) > 0;
}

bool ECommandEvacuate::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || !HouseVehicleOf(unit)) return false;
    GameObject object(target);
    if (EMission* mission = GetRunningMission()) {
        bool answer = false;
        // When MayEvacuate returns true the mission has decided, and its answer replaces the house
        // test both ways: it can refuse an open house or permit an object that is not one.
        if (mission->MayEvacuate(answer, object.GetObject())) return answer;
    }
    return HouseOf(target) != nullptr;
}

void ECommandEvacuate::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    // Kept as a general object, not a house, because the mission may have permitted something
    // else.
    EGenericObject* building = GameObject(target).GetObject();
    if (!o || !building) return;
    VisVector_cl approach;
    building->GetApproachPosition(approach, o, 0, nullptr);
    o->PushActionFlyTo(kPushInterrupt, approach.x, approach.y, approach.z, false, 0.0f);
    // Appended, so the evacuation starts only after the flight to the approach point.
    o->PushActionEvacuate(kPushAppend, building);
}

// ---- "EvacuatePerson" ----

ECommandEvacuatePerson::ECommandEvacuatePerson() : ECommand("EvacuatePerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x8000000;
    mMarkerSymbol = 12;
    SetIcon(u"evacuate");
    SetCursor(u"evacuate");
}

bool ECommandEvacuatePerson::IsAvailable(GameObject& unit) {
    EVehicle* v = HouseVehicleOf(unit);
    // Needs a vehicle with a free place and at least one uninjured person reported by the game.
    return v && v->GetFreeTransportCount() > 0 && Game::HasUninjuredPersons();
}

bool ECommandEvacuatePerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* person = Actor::AsPerson(target.mActor);
    EVehicle* v = HouseVehicleOf(unit);
    if (!person || !v) return false;
    // Under a roof (a blocking virtual object) the person must stand well above the ground
    // surface to be reached.
    if (Game::IsInsideVirtualObject(person->mPosition, true) &&
        !(person->mPosition.z - GetGroundHeight(person->mPosition) > 20.0f))
        return false;
    if (v->GetFreeTransportCount() < 1) return false;
    // A person who is held by someone (mHolderId other than -1), drowning or inside a house cannot
    // be picked up, and neither can anyone who is not a civilian.
    if (person->mHolderId != -1 || person->IsDrowning() || person->GetContainingHouse() ||
        person->GetRoleType() != EPerson::kRoleCivilian || person->CanBark())
        return false;
    // Vehicle type 102 takes only persons carrying the rope rescue flag; other vehicles need no
    // such flag.
    return v->GetVehicleType() != 102 || (person->mObjectFlags & kHouseRopeRescuable);
}

void ECommandEvacuatePerson::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* person = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
    if (!o || !person) return;
    VisVector_cl at = person->mPosition;
    // The rope rescue helicopter winches the person up on its second rope: it hovers with
    // that rope's hook over him, the hook's offset turned the way it looks at him.
    EVehicle* v = Actor::AsVehicle(o);
    // Null for other vehicles, which fly to the person's own position.
    auto* rope =
        v && v->GetVehicleType() == 102 ? dynamic_cast<EVehicleKindRopeHelicopter*>(v->GetKind()) : nullptr;
    if (rope) {
        const VisMatrix3x3_cl m = VisMath_cl::LookAt(o->mPosition, at);
        const VisVector_cl hook = CommandRotateVector(rope->GetSecondHookOffset(), m);
        // Subtracting the turned offset places the helicopter so that the hook, not its centre,
        // ends up at the person. With a person at (500, 400, 100) and a turned offset of (30, 0,
        // -200) it flies to (470, 400, 300).
        at = VisVector_cl(at.x - hook.x, at.y - hook.y, at.z - hook.z, 1.0f);
    }
    o->PushActionFlyTo(kPushInterrupt, at.x, at.y, at.z, false, -1.0f);
    o->PushActionEvacuatePerson(kPushAppend, person);
}
