// The move planner of the move orders (how a unit reaches a clicked point: straight, into
// an open house, out of one and into another, or out) and the test whether a person has
// any vehicle to board.

#include "Game/commands/ECommandMoveTo.h"
#include "Game/facade/MoveToPlan.h"
#include "Game/facade/VehicleObject.h"
#include "Game/state/Game.h"

#include "Game/effects/EFireHose.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/prototypes/terraintype.h"
#include <initializer_list>

namespace {

// The prototype flag of objects that may be walked and driven over.
constexpr unsigned kMovePlannerWalkable = 0x4000;

// A hose object whose identifier is 0 or less counts as no hose.
bool MovePlannerHoldsHose(const EGenericObject* unit) {
    return unit->mHose && unit->mHose->GetID() > 0;
}

// A factor of 0 at the point means the unit cannot move there, which rules the point out as a
// destination.
bool MovePlannerSpeedTest(GameObject& unit, const VisVector_cl& point) {
    return unit.GetSpeedFactorAt(point) > 0.0f;
}

// The walkable flag of the prototype wins over the terrain: a flagged object is passable even
// where its terrain factor for this unit is 0.
bool MovePlannerPassable(GameObject& target, const GameObject& unit) {
    EGenericObject* object = target.GetObject();
    if (object && object->mPrototype && (object->mPrototype->mFlags & kMovePlannerWalkable)) return true;
    return target.GetTerrainFactorFor(&unit) > 0.0f;
}

// A plain object that carries no load, no jump pad and no road block.
bool MovePlannerFreeObject(const GameObject& target) {
    return target.IsValid() && target.GetType() == kActorObject && !target.HasLoad() && !target.IsJumpPad() &&
           !target.IsRoadBlock();
}

// Accepts null, so callers can pass the result of a cast or lookup directly.
bool MovePlannerUsableHouse(EOpenHouse* house) {
    return house && house->IsEntranceLow() && house->IsShownOpen();
}

// A house accepts the clicked part when the part is none or names no door of it.
bool MovePlannerAcceptsValue(const EOpenHouse* house, int value) {
    if (value == 0) return true;
    // A door can be known in three ways, as a child, by a stored state or through the query; a
    // match in one of them is enough to refuse the part.
    return !house->HasDoorChild(value) && house->mDoorStates.count(value) == 0 && !house->QueryDoor(value);
}

// Works on a copy, so the entrance position passed in is not altered.
VisVector_cl MovePlannerOnFloor(VisVector_cl point) {
    Game::PutOnFloor(point);
    return point;
}

// Kind 4: out of the house the unit is in.
void MovePlannerLeave(MoveToPlan& plan, EOpenHouse* house) {
    plan.mKind = MoveToPlan::kLeaveHouse;
    plan.mDoorPosition = MovePlannerOnFloor(house->GetEntrancePosition(false));
    plan.mHouseToLeave = GameObject(house);
}

// Kind 3: out of one house and into another.
void MovePlannerChange(MoveToPlan& plan, EOpenHouse* from, EOpenHouse* to) {
    plan.mKind = MoveToPlan::kChangeHouse;
    // The entrance position is asked with false for the house being left and with true for the one
    // being entered; the single-house plans follow the same rule.
    plan.mDoorPosition = MovePlannerOnFloor(from->GetEntrancePosition(false));
    plan.mNextDoorPosition = MovePlannerOnFloor(to->GetEntrancePosition(true));
    plan.mHouseToLeave = GameObject(from);
    plan.mHouseToEnter = GameObject(to);
}

// Kind 2: into a house from outside.
void MovePlannerEnter(MoveToPlan& plan, EOpenHouse* house) {
    plan.mKind = MoveToPlan::kEnterHouse;
    plan.mDoorPosition = MovePlannerOnFloor(house->GetEntrancePosition(true));
    plan.mHouseToEnter = GameObject(house);
}

// Null when the object is in no house (identifier -1), when there is no scene, or when the house
// cannot be found.
EOpenHouse* MovePlannerHouseOf(const GameObject& object) {
    const int id = object.GetContainingHouseID();
    EScene* scene = GetScene();
    return id == -1 || !scene ? nullptr : Actor::AsOpenHouse(scene->FindOpenHouse(id));
}

// A hose-connector truck may not drive off while a hose is coupled to any connector.
bool MovePlannerConnectorInUse(EVehicle* vehicle) {
    auto* kind = dynamic_cast<EVehicleKindGTF*>(vehicle->GetKind());
    // Vehicles of another kind have no connectors to check and are never held back here.
    if (!kind) return false;
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i)
        if (kind->mConnectors[i] && !kind->IsConnectorFree(i)) return true;
    return false;
}

// Runs after the kind of move has been chosen. It can turn the move into kNoMove or add steps to
// do first, but it never allows a move that was refused before.
void MovePlannerVehicle(MoveToPlan& plan, GameObject& unit, EVehicle* vehicle, const VisVector_cl& point) {
    switch (vehicle->GetVehicleType()) {
        case 1:
            // Nothing may hang on a crane that drives off; set up, it folds first.
            if (unit.HasAttachedObjects() || unit.HasLoad()) {
                plan.mKind = MoveToPlan::kNoMove;
                break;
            }
            plan.mUndeployFirst = VehicleObject(vehicle).IsInstalled();
            break;
        case 6: {
            const VehicleObject ladder(vehicle);
            // A basket in motion blocks the order altogether; one at rest but raised is lowered
            // first, and a ladder that is set up is folded first. Both steps can be asked for in
            // one plan.
            if (ladder.IsLadderBasketMoving()) {
                plan.mKind = MoveToPlan::kNoMove;
                break;
            }
            plan.mUndeployFirst = ladder.IsInstalled();
            plan.mLowerBasketFirst = ladder.IsLadderBasketUp();
            break;
        }
        case 10:
        case 12:
            // These two types may drive just to points inside a virtual object; the true makes the
            // test ignore the height of the point.
            if (!Game::IsInsideVirtualObject(point, true)) plan.mKind = MoveToPlan::kNoMove;
            break;
        case 200:
            if (MovePlannerConnectorInUse(vehicle)) plan.mKind = MoveToPlan::kNoMove;
            break;
        default: break;
    }
}

// The terrain type of a burn state: a first factor of 0 or less and one of the next
// three above 0 is water a diver may enter.
bool MovePlannerDiveable(GameObject& target) {
    EGenericObject* object = target.GetObject();
    if (!object || !object->mPrototype) return false;
    const ETerrainType* type = nullptr;
    // The burn state picks one of three terrain types, as an object's ground can change when it
    // burns. Another state leaves the type null, and the object is not diveable.
    switch (object->mBurnState) {
        case EGenericObject::kBurnNormal: type = object->mPrototype->mTerrainTypes[0]; break;
        case EGenericObject::kBurnHalf: type = object->mPrototype->mTerrainTypes[1]; break;
        case EGenericObject::kBurnFull: type = object->mPrototype->mTerrainTypes[2]; break;
        default: break;
    }
    if (!type) return false;
    // Factors of 0, 0, 0.5 and 0 make a diveable ground; with a first factor of 1 it is refused
    // whatever the others are.
    if (type->GetFactor(0) > 0.0f) return false;
    return type->GetFactor(1) > 0.0f || type->GetFactor(2) > 0.0f || type->GetFactor(3) > 0.0f;
}

// Chooses the plan for a person, first for one inside a house and then for one outside. A path
// that returns without setting mKind leaves the plan as the caller created it, which is how a
// click is refused. The order of the cases matters, since each rests on the earlier ones having
// failed.
void MovePlannerPerson(MoveToPlan& plan, GameObject& unit, EPerson* person, EActorRef* targetRef, int value) {
    // Refers to the position inside the plan, which must therefore be set before this call.
    const VisVector_cl& point = plan.mTargetPosition;
    EOpenHouse* inside = person->GetContainingHouse();
    GameObject target;
    if (targetRef && targetRef->IsValid()) target = GameObject(*targetRef);
    const bool hasTarget = targetRef && targetRef->IsValid();
    const int32_t targetType = hasTarget ? targetRef->GetType() : 0;
    EOpenHouse* targetHouse =
        hasTarget && targetType == kActorOpenHouse ? Actor::AsOpenHouse(targetRef->mActor) : nullptr;

    if (inside) {
        // The house the clicked object stands in, so that a click on furniture is treated as a
        // click into that house.
        EOpenHouse* standsIn = target.IsValid() ? MovePlannerHouseOf(target) : nullptr;
        // The click stays in the person's own house, so no door is involved and the move is
        // straight or refused.
        if (targetHouse == inside || (standsIn && standsIn == inside)) {
            // A clicked part is judged by the door test alone; the speed at the point is not
            // asked.
            if (value != 0) {
                if (MovePlannerAcceptsValue(inside, value)) plan.mKind = MoveToPlan::kStraight;
            } else if (!standsIn || target.GetTerrainFactorFor(&unit) != 0.0f ||
                       (target.GetObject()->mPrototype &&
                        (target.GetObject()->mPrototype->mFlags & kMovePlannerWalkable))) {
                if (MovePlannerSpeedTest(unit, point)) plan.mKind = MoveToPlan::kStraight;
            }
            return;
        }
        // From here on the person has to go out, which needs a low entrance; otherwise the click
        // is refused.
        if (!inside->IsEntranceLow()) return;
        if (!hasTarget) {
            MovePlannerLeave(plan, inside);
        } else if (targetType == kActorOpenHouse) {
            // The other house must have a low entrance and be shown open, and the clicked part
            // must not be one of its doors.
            if (targetHouse && MovePlannerAcceptsValue(targetHouse, value) &&
                MovePlannerUsableHouse(targetHouse))
                MovePlannerChange(plan, inside, targetHouse);
        } else if (targetType == kActorObject && target.HasContainmentVolume()) {
            MovePlannerLeave(plan, inside);
        } else if (MovePlannerFreeObject(target) && MovePlannerPassable(target, unit) &&
                   MovePlannerSpeedTest(unit, point)) {
            // An object in the open needs the way out alone; one standing in another house needs
            // the way out and that house's entrance.
            if (!standsIn)
                MovePlannerLeave(plan, inside);
            else if (MovePlannerUsableHouse(standsIn))
                MovePlannerChange(plan, inside, standsIn);
        }
        return;
    }

    // Outside with nothing under the pointer: bare ground, decided by the speed factor at the
    // point.
    if (!hasTarget) {
        if (MovePlannerSpeedTest(unit, point)) plan.mKind = MoveToPlan::kStraight;
        return;
    }
    if (targetType == kActorOpenHouse) {
        // A person holding a hose cannot enter a house from outside. The same check guards objects
        // standing in a house further down.
        if (MovePlannerUsableHouse(targetHouse) && MovePlannerAcceptsValue(targetHouse, value) &&
            !MovePlannerHoldsHose(person))
            MovePlannerEnter(plan, targetHouse);
        return;
    }
    // An object with a containment volume is walked to directly, without asking for terrain or
    // speed.
    if (targetType == kActorObject && target.HasContainmentVolume()) {
        plan.mKind = MoveToPlan::kStraight;
        return;
    }
    if (!MovePlannerFreeObject(target)) return;
    // The object is indoors, so the plan must lead through that house's entrance; a refusal ends
    // here and does not fall back to a straight walk.
    if (EOpenHouse* standsIn = MovePlannerHouseOf(target)) {
        if (!MovePlannerHoldsHose(person) && MovePlannerUsableHouse(standsIn) &&
            MovePlannerPassable(target, unit) && MovePlannerSpeedTest(unit, point))
            MovePlannerEnter(plan, standsIn);
        return;
    }
    // Walking is tried first. The diving test is reached when the object is not passable or the
    // speed at the point is 0, and then needs both a person who can dive and a diveable ground.
    if (MovePlannerPassable(target, unit) && MovePlannerSpeedTest(unit, point))
        plan.mKind = MoveToPlan::kStraight;
    else if (person->CanDive() && MovePlannerDiveable(target))
        plan.mKind = MoveToPlan::kStraight;
}

} // namespace

void Game::PutOnFloor(VisVector_cl& point) {
    EScene* scene = GetScene();
    if (!scene) return;
    // The grid is asked from 150 above the point, so a point at z 100 is looked up from 250. Only
    // z is replaced, and without a scene the point stays as it was.
    point.z = scene->GetGrid().GetFloorHeight(VisVector_cl(point.x, point.y, point.z + 150.0f, 1.0f));
}

bool Game::IsInsideVirtualObject(const VisVector_cl& point, bool ignoreHeight) {
    EScene* scene = GetScene();
    return scene && scene->GetGrid().IsInsideVirtualObject(point.x, point.y, point.z, ignoreHeight);
}

// Looks just at areas with mDustEffects set. Fewer than 3 points enclose nothing, so such an area
// is skipped; the height of the point plays no part.
bool Game::IsInActiveVirtualObject(const VisVector_cl& point) {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        auto* area = dynamic_cast<EVirtualObject*>(n->GetValue());
        if (!area || !area->mDustEffects) continue;
        if (area->mPolygon.GetPointCount() >= 3 && area->mPolygon.ContainsPoint(point.x, point.y))
            return true;
    }
    return false;
}

// Asks whether an area with mDustEffects exists anywhere in the scene; neither its polygon nor a
// position is tested.
bool Game::HasThirdEffectVirtualObject() {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
        if (auto* area = dynamic_cast<EVirtualObject*>(n->GetValue()); area && area->mDustEffects)
            return true;
    return false;
}

// Plans the move to the current command position for any unit. That position is filled in first,
// so even a refused plan carries it. A point inside an area with dust effects is refused for
// persons and vehicles alike.
MoveToPlan Game::PlanMoveTo(GameObject* unit, EActorRef* target, int value) {
    MoveToPlan plan;
    plan.mTargetPosition = GetCommandPosition();
    if (!unit || !unit->IsValid() || IsInActiveVirtualObject(plan.mTargetPosition)) return plan;
    EGenericObject* object = unit->GetObject();
    const VisVector_cl& point = plan.mTargetPosition;

    if (EPerson* person = Actor::AsPerson(object)) {
        // A person carried or led by another goes nowhere on its own.
        if (person->mTransportVehicleId != -1 || person->mTakerId != -1) return plan;
        MovePlannerPerson(plan, *unit, person, target, value);
        return plan;
    }

    // Units that are not persons have no house routes: they go straight or not at all. A valid
    // target that is not a plain object, such as a house, leaves the plan without a move.
    const bool hasTarget = target && target->IsValid();
    if (!hasTarget) {
        if (!MovePlannerSpeedTest(*unit, point)) return plan;
        plan.mKind = MoveToPlan::kStraight;
    } else if (target->GetType() == kActorObject) {
        GameObject aim(*target);
        if (!aim.HasLoad() && (aim.HasContainmentVolume() || MovePlannerPassable(aim, *unit)) &&
            MovePlannerSpeedTest(*unit, point) && !aim.IsJumpPad())
            plan.mKind = MoveToPlan::kStraight;
    }
    // Comes last because it may overrule the straight move chosen above.
    if (EVehicle* vehicle = Actor::AsVehicle(object)) MovePlannerVehicle(plan, *unit, vehicle, point);
    return plan;
}

namespace {

// Some squad vehicle of one of the types, shown, not marked hidden, not defective, with
// at least the free seats and free transport places.
bool MovePlannerRoom(std::initializer_list<int> types, int seats, int places) {
    // Seats and places must be free in the same vehicle; two vehicles that each meet one half do
    // not add up. The order of the types has no effect, as the first vehicle in the list that fits
    // ends the search.
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mSquadVehicles.First(); n; n = scene->mSquadVehicles.Next(n)) {
        EVehicle* v = Actor::AsVehicle(n->GetValue());
        if (!v || v->mHidden || (v->mObjectFlags & 0x2000) || v->mDefective) continue;
        bool typed = false;
        for (int type : types) typed |= v->GetVehicleType() == type;
        if (typed && v->GetFreePassengerCount() >= seats && v->GetFreeTransportCount() >= places) return true;
    }
    return false;
}

// An identifier of -1, a missing scene and an unknown person all count as not contaminated.
bool MovePlannerIsContaminated(EScene* scene, int32_t id) {
    EPerson* p = id != -1 && scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
    return p && p->IsContaminated();
}

} // namespace

// Searches from the strictest case to the general one: contamination first, then the vehicle type
// open to every person, then the types by specialty. Each contamination case returns at once, so
// those people are not offered the later vehicles.
bool Game::HasVehicleToEnter(GameObject* unit) {
    EPerson* person = unit && unit->IsValid() ? Actor::AsPerson(unit->GetObject()) : nullptr;
    if (!person) return false;
    EScene* scene = GetScene();
    const bool leads = person->mLedObjectId != -1;
    // Leading and carrying both make a person busy, but some cases below look at one of the two
    // alone.
    const bool busy = leads || person->mCarriedPersonId != -1;
    const bool squad = person->GetRoleType() == EPerson::kRoleSquad;
    // Needs no seat but transport places in a type 5 vehicle: one for the person, and a second
    // when someone is led or carried.
    if (squad && person->IsContaminated()) return MovePlannerRoom({5}, 0, busy ? 2 : 1);
    // The squad member is not contaminated but the companion is, so both need a transport place:
    // two in all.
    if (squad && (MovePlannerIsContaminated(scene, person->mLedObjectId) ||
                  MovePlannerIsContaminated(scene, person->mCarriedPersonId)))
        return MovePlannerRoom({5}, 0, 2);
    if (MovePlannerRoom({12}, 1, busy ? 1 : 0)) return true;
    switch (GetSquadSpecialtyOf(person)) {
        case 2: return MovePlannerRoom({3, 102}, 1, 0);
        // Specialties 3, 4, 5 and 7 form a ladder entered at different steps: 3 and 4 try type
        // 200, then 5, then the common list; 5 starts at type 5; 7 goes to the list directly. The
        // list ends with type 200, which gives 5 and 7 that choice too. A busy person is refused
        // at each entry.
        case 3:
        case 4:
            if (busy) return false;
            if (MovePlannerRoom({200}, 1, 0)) return true;
            [[fallthrough]];
        case 5:
            if (busy) return false;
            if (MovePlannerRoom({5}, 1, 0)) return true;
            [[fallthrough]];
        case 7:
            if (busy) return false;
            return MovePlannerRoom({6, 7, 8, 30, 11}, 1, 0) || MovePlannerRoom({200}, 1, 0);
        // Someone being led needs a transport place in the same vehicle. A carried person is not
        // counted in this case.
        case 8: return MovePlannerRoom({14, 15, 16}, 1, leads ? 1 : 0);
        case 9: return MovePlannerRoom({14, 16}, 1, 0);
        case 10: return MovePlannerRoom({14, 15, 16, 17}, 1, 0);
        case 11: return MovePlannerRoom({14, 15, 16}, 1, 0);
        case 12: return MovePlannerRoom({14, 15, 16, 17}, 1, leads ? 1 : 0);
        case 13: return MovePlannerRoom({20, 21, 22}, 1, 0);
        case 14:
            // Here the carried person decides: the vehicle then needs a transport place besides
            // the seat, while a led one adds nothing.
            if (person->mCarriedPersonId != -1) return MovePlannerRoom({22, 24, 20}, 1, 1);
            return MovePlannerRoom({20, 22, 24}, 1, 0);
        case 15: return MovePlannerRoom({23}, 1, leads ? 1 : 0);
        // Specialties without a case have no vehicle beyond type 12, which was already tried
        // above.
        default: return false;
    }
}
