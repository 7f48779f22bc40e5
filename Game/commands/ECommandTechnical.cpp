/*
 * Carries out crane lifts, loading, pick-ups, clearing, installing and the moving of boats between
 * land and water. For each order, the button tests look at the unit and the scene, AcceptsTarget
 * judges the clicked target, and OnExecute queues the actions, mostly a move followed by the work.
 * Several commands pass a result from AcceptsTarget to OnExecute in their own fields, such as a
 * drive position or a waiting point identifier. OnExecute must therefore follow an accepted test
 * for the same unit and target, because a later test can overwrite these fields.
 */
#include "Game/commands/ECommandTechnical.h"

#include "Game/facade/GameObject.h"
#include "Game/facade/OpenHouseObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>

namespace {

constexpr int kTechBridgeBoat = 2;
constexpr int kTechLadder = 6;
constexpr int kTechMotorBoat = 12;
constexpr int kTechBoatTransporter = 13;
constexpr int kTechLoader = 100;
constexpr int kTechLoaderTransporter = 101;

// Bits of the object's own flag word, not of mTargetFlags: transportable is 0x10 here, while the
// requirement asking for it is 0x8.
constexpr uint32_t kTechFlagEnclosed = 0x1;
constexpr uint32_t kTechFlagTransportable = 0x10;
constexpr uint32_t kTechFlagPullable = 0x20;
constexpr uint32_t kTechFlagAccessible = 0x40;
constexpr uint32_t kTechFlagRecoverable = 0x800;
constexpr uint32_t kTechFlagFlotsam = 0x1000;
constexpr uint32_t kTechFlagBulldozer = 0x8000;

// Share of a waiting point's radius. The landing stage orders pass it negated to their searches,
// ShipAnchor passes it positive.
constexpr float kTechWaitingFraction = 0.7f;
// The move's kind for a unit sent to a landing stage.
constexpr int kTechStageApproach = 27;

EVehicle* TechVehicle(GameObject& unit) {
    return Actor::AsVehicle(unit.GetObject());
}

// The -1 for a missing vehicle equals none of the type codes above, so callers can compare the
// result without a null test.
int TechType(EVehicle* v) {
    return v ? v->GetVehicleType() : -1;
}

bool TechIsSelf(GameObject& unit, EActorRef& target) {
    return target.IsValid() && target.GetID() == unit.GetID();
}

// Null counts as having no loads, so a caller that needs a vehicle must test for it separately.
bool TechHasLoads(const EGenericObject* o) {
    return o && !o->mAttachedIds.empty();
}

// The dynamic_cast gives null for scene marks such as waiting points, which are actors but not
// game objects.
EGenericObject* TechObject(EActorRef& target) {
    return target.IsValid() ? dynamic_cast<EGenericObject*>(target.mActor) : nullptr;
}

// A point in a water area (a water virtual object of the scene grid).
bool TechInWater(const VisVector_cl& point) {
    return Game::IsInsideVirtualObject(point, true);
}

// Some enabled waiting point of the kind exists in the scene.
bool TechHasWaitingPoint(int kind) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // Stops at the first match. Disabled points are passed over, so a scene with only disabled
    // points of the kind answers false.
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n)) {
        Actor* a = n->GetValue();
        if (!a || a->GetType() != kActorWaitingPoint) continue;
        const auto* w = static_cast<const EWaitingPoint*>(a);
        if (w->mEnabled && w->mKind == kind) return true;
    }
    return false;
}

// A move to the approach position of the actor of that identifier for the command kind:
// game objects through the unit's own move to an object, the scene's marks (waiting and
// bridge install points) to the point they give for the unit. Nothing for an unknown one.
void TechMoveToActor(GameObject& unit, int32_t id, int kind, int mode) {
    EScene* scene = GetScene();
    EGenericObject* self = unit.GetObject();
    Actor* actor = scene && self ? scene->FindActor(id) : nullptr;
    if (!actor) return;
    // Game objects are handled first and return, so the stage and mark branches below see only
    // other actors.
    if (auto* object = dynamic_cast<EGenericObject*>(actor)) {
        self->MoveToObject(mode, object, kind, 0.0f, 0.0f, 0.0f);
        return;
    }
    if (kind == kTechStageApproach && actor->GetType() == kActorWaitingPoint) {
        // A landing stage: the unit stops on the land side of it, 0.7 of its radius back
        // from its centre, turned against the stage's direction, so that a boat transporter
        // backs onto the water with its stern.
        const auto* stage = static_cast<const EWaitingPoint*>(actor);
        const VisVector_cl& u = stage->mDirection;
        // With the centre at x 5000, a radius of 1000 and the direction along +x, the unit stops
        // at x 4300, 700 back from the centre, and its heading points along -x.
        VisVector_cl at = stage->mCenter - u * (kTechWaitingFraction * stage->mRadius);
        at.w = 1.0f;
        router::PlaceOnFloor(at, 150.0f);
        // The stopping place is put on the floor first and then handed to the search for a free
        // position, so the move below uses the point left by both calls.
        ERouteFinder::Get().FindFreePositionNear(self, at, 100.0f, 2);
        at.w = 1.0f;
        self->MoveToPositionWithHeading(mode, at, std::atan2(-u.y, -u.x));
        return;
    }
    // Other marks work out the point themselves for this unit and command kind; no heading is
    // asked for, unlike at a landing stage.
    VisVector_cl at(0, 0, 0, 1.0f);
    actor->GetApproachPosition(at, self, kind, nullptr);
    at.w = 1.0f;
    self->MoveToPosition(mode, at, false);
}

} // namespace

bool CommandIsWreckCondition(EVehicle* vehicle) {
    if (!vehicle) return false;
    VehicleObject v(vehicle);
    // The limit is inclusive: with a maximum of 1000, a health of 100 qualifies and 101 does not.
    // A defective vehicle is left out of the health test and qualifies only once it is a wreck.
    return (v.GetHealth() <= 0.1f * v.GetMaxHealth() && !v.IsDefective()) || v.IsWreck();
}

// Wider than CommandIsWreckCondition, since lights that are off are enough. LiftWithCrane narrows
// this again, while LoadUp takes it as it is.
bool CommandIsLiftableWreck(EVehicle* vehicle) {
    return vehicle && (CommandIsWreckCondition(vehicle) || VehicleObject(vehicle).AreLightsOff());
}

// All or nothing: one load that cannot be placed refuses the whole unloading, and an empty vehicle
// answers false. The result depends on where the vehicle stands now, so it can change as it moves.
bool CommandCanUnloadAll(EVehicle* vehicle) {
    EScene* scene = GetScene();
    if (!vehicle || !scene || vehicle->mAttachedIds.empty()) return false;
    VehicleObject handle(vehicle);
    for (int32_t id : vehicle->mAttachedIds) {
        EGenericObject* load = scene->FindObject(id);
        // A load the scene no longer knows cannot be placed either.
        if (!load) return false;
        // Each load gets its own drop point, worked out from the vehicle's approach position for
        // that load, and is tested there.
        VisVector_cl drop(0, 0, 0, 1.0f);
        vehicle->GetApproachPosition(drop, load, 21, nullptr);
        if (!handle.CanPlaceReversed(GameObject(load), drop)) return false;
    }
    return true;
}

// ---- "LiftWithCrane" ----

ECommandLiftWithCrane::ECommandLiftWithCrane() : ECommand("LiftWithCrane") {
    mTargetTypes = 10;
    // 512 is 0x200, which the rule table in ECommandTargets.cpp maps to object flag 0x800,
    // recoverable.
    mTargetFlags = 512;
    mMarkerSymbol = 16;
    mGroup = 16;
    mGroupDefault = true;
}

bool ECommandLiftWithCrane::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    return v && !TechHasLoads(v);
}

// Besides judging the target, decides how OnExecute works: lift from the present place, or drive
// to a lifting position first. The unit must be a vehicle without loads and the target must not
// burn.
bool ECommandLiftWithCrane::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    // Set again on each test, so the answer for an earlier target cannot carry over; it is cleared
    // only when the crane can lift from where it stands.
    mReposition = 1;
    if (!unit.IsValid() || !target.IsValid() || TechIsSelf(unit, target)) return false;
    EVehicle* wreck = Actor::AsVehicle(target.mActor);
    // A vehicle in working order is refused here; targets that are not vehicles skip this test.
    if (wreck && !CommandIsLiftableWreck(wreck)) return false;
    GameObject object(target);
    if (!object.IsValid() || object.IsBurning() || TechHasLoads(unit.GetObject())) return false;
    // Lights off alone does not make a wreck: such a vehicle needs the recoverable flag or
    // the signal name.
    if (!object.HasFlags(kTechFlagRecoverable) && !target.HasName("fgrr_signal") &&
        !(wreck && CommandIsWreckCondition(wreck)))
        return false;
    EVehicle* crane = TechVehicle(unit);
    if (!crane) return false;
    VehicleObject handle(crane);
    if (handle.PrepareCraneLift(object)) {
        mReposition = 0;
        return true;
    }
    // The crane cannot lift from here, so it would have to drive, and that is accepted only with
    // the arm parked.
    if (!handle.IsCraneArmParked()) return false;
    // Without a place to lift from there is nowhere to drive to: refused rather than
    // sending the crane to the place of an earlier order.
    VisVector_cl at(0, 0, 0, 1.0f);
    if (!handle.GetCraneLiftPosition(object, at)) return false;
    // Stored only after a position was found, so a refused target leaves the previous mPosition
    // unchanged.
    mPosition = at;
    mPosition.w = 1.0f;
    return true;
}

// Uses mReposition and mPosition from AcceptsTarget. The first action interrupts and the others
// are appended, which keeps the sequence deinstall, drive, lift; without a drive, the lift itself
// must interrupt.
void ECommandLiftWithCrane::OnExecute(GameObject& unit, EActorRef& target, int) {
    if (mReposition) {
        unit.PushActionDeinstall(kPushInterrupt);
        unit.MoveTo(kPushAppend, mPosition, false);
        unit.PushActionLiftWithCrane(kPushAppend, &target);
    } else {
        unit.PushActionLiftWithCrane(kPushInterrupt, &target);
    }
}

// ---- "LoadUp" ----

ECommandLoadUp::ECommandLoadUp() : ECommand("LoadUp") {
    mTargetTypes = 10;
    mTargetFlags = 8;
    mMarkerSymbol = 16;
    SetIcon(u"liftwithcrane");
    SetCursor(u"liftwithcrane");
}

// Asks whether the scene holds anything transportable at all; the particular target is judged in
// AcceptsTarget.
bool ECommandLoadUp::IsAvailable(GameObject& unit) {
    return TechVehicle(unit) && !unit.IsCarrying() && Game::HasObjectsWithFlag(kTechFlagTransportable);
}

// The unit must be an unloaded vehicle. The target must be transportable, not enclosed and not
// burning.
bool ECommandLoadUp::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || TechIsSelf(unit, target)) return false;
    EVehicle* v = TechVehicle(unit);
    if (!v || TechHasLoads(v)) return false;
    GameObject object(target);
    if (!object.IsValid() || object.HasFlags(kTechFlagEnclosed) || !object.HasFlags(kTechFlagTransportable) ||
        object.IsBurning())
        return false;
    EVehicle* other = Actor::AsVehicle(target.mActor);
    // Objects that are not vehicles need no further test; a vehicle must be in wreck condition or
    // have its lights off.
    return !other || CommandIsLiftableWreck(other);
}

void ECommandLoadUp::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EGenericObject* object = TechObject(target);
    // Leaves before anything is queued, so a vanished target does not interrupt what the unit is
    // doing.
    if (!self || !object) return;
    self->MoveToObject(kPushInterrupt, object, 17, 0.0f, 0.0f, 0.0f);
    self->PushActionLoadUp(kPushAppend, object);
}

// ---- "Unload" ----

ECommandUnload::ECommandUnload() : ECommand("Unload") {
    mTargetTypes = kActorVehicle;
    // The top bit asks for the unit itself as the target, as in the self switches.
    mTargetFlags = int32_t(0x80000000u);
    mPriority = -10;
    SetIcon(u"drop");
    SetCursor(u"drop");
}

bool ECommandUnload::IsAvailable(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    return v && unit.IsCarrying() && CommandCanUnloadAll(v);
}

// Tests the placing again at the moment of the click, since the vehicle may have moved after
// IsAvailable. A missing vehicle needs no test here because CommandCanUnloadAll answers false for
// null.
bool ECommandUnload::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return TechIsSelf(unit, target) && CommandCanUnloadAll(TechVehicle(unit));
}

void ECommandUnload::OnExecute(GameObject& unit, EActorRef&, int) {
    // The -1 stands where ShipDropWater passes a waiting point's identifier: this unloading is
    // tied to no such point.
    unit.PushActionUnload(kPushInterrupt, -1);
}

// ---- "PickUp" ----

ECommandPickUp::ECommandPickUp() : ECommand("PickUp") {
    mTargetTypes = 26;
    mMarkerSymbol = 16;
    mGroupDefault = true;
    // 4 is kReq2PickUp, which sends the target through ECommandTargetsCanBePickedUp.
    mTargetFlags2 = 4;
    SetIcon(u"liftwithcrane");
    SetCursor(u"liftwithcrane");
}

// The motor boat and the loader are settled by type, each with its own scene query. The rest must
// carry nothing, and a person must lead nobody.
bool ECommandPickUp::IsAvailable(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    const int type = TechType(v);
    if (type == kTechMotorBoat) {
        if (VehicleObject(v).GetFreeTransportCount() <= 0) return false;
        return Game::HasNbObjectsWithFlag(kTechFlagFlotsam) || Game::IsAnyoneDrowning();
    }
    if (type == kTechLoader) return !unit.IsCarrying() && Game::HasNbObjectsWithFlag(kTechFlagBulldozer);
    PersonObject person(Actor::AsPerson(unit.GetObject()));
    if (person.IsValid() && person.GetLedObjectId() != -1) return false;
    if (unit.IsCarrying()) return false;
    // This branch returns in either case, so a unit that has both commands is judged by road
    // blocks and tape alone, not by jump pads or animals.
    if (unit.HasCommand("GetRoadBlock"))
        return Game::HasInstalledRoadblocks() || Game::HasInstalledBarriertape();
    return unit.HasCommand("Extinguish") && (Game::HasInstalledJumppads() || Game::HasPickableAnimal());
}

bool ECommandPickUp::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    // Only the loader loses the button while carrying; other vehicles keep it.
    if (v) return TechType(v) != kTechLoader || !unit.IsCarrying();
    EGenericObject* o = unit.GetObject();
    // While placing a roadblock (its pick waits, walking is off) the button stays.
    if (o && o->HasCommand("PickUseRoadblockPosition") && !o->IsCommandEnabled("MoveTo")) return true;
    return !unit.IsCarrying();
}

// Type rules come first, then a common test. The loader and the motor boat accept their own kinds
// of target early and otherwise fall through to the common test, while other vehicles refuse a
// vehicle target at once.
bool ECommandPickUp::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || unit.HasEquipment()) return false;
    if (!target.IsValid() || TechIsSelf(unit, target)) return false;
    GameObject object(target);
    EVehicle* v = TechVehicle(unit);
    const int type = TechType(v);
    EVehicle* targetVehicle = Actor::AsVehicle(target.mActor);
    EPerson* targetPerson = Actor::AsPerson(target.mActor);
    if (type == kTechLoader) {
        if (TechHasLoads(v)) return false;
        if (object.HasFlags(kTechFlagBulldozer)) return true;
    } else if (type == kTechMotorBoat) {
        // A boat with no free place refuses even a drowning person.
        if (targetVehicle || VehicleObject(v).GetFreeTransportCount() <= 0) return false;
        if (object.HasFlags(kTechFlagFlotsam) || (targetPerson && targetPerson->IsDrowning())) return true;
    } else if (v && targetVehicle) {
        return false;
    }
    // The common test.
    if (unit.IsCarrying()) return false;
    // A jump pad that still has actions is excluded from this block, as are persons and vehicles.
    if (!(object.IsJumpPad() && object.HasActions()) && !targetPerson && !targetVehicle) {
        if (object.IsJumpPad() && unit.HasCommand("Extinguish")) return true;
        EGenericObject* placed = object.GetObject();
        // The block or tape must carry this unit's identifier in mLedObjectId: unit 12 cannot take
        // up one that holds 15, even if both units have the command.
        if ((object.IsRoadBlock() || object.IsBarrierTape()) && unit.HasCommand("GetRoadBlock") && placed &&
            placed->mLedObjectId == unit.GetID())
            return true;
    }
    // What is left is the dead, pullable animal; any other target that reaches this line is
    // refused.
    return targetPerson && object.HasFlags(kTechFlagPullable) && targetPerson->mLifeState == EPerson::kDead &&
           targetPerson->IsAnimal();
}

// Queues one of three sequences: for the motor boat, for other vehicles, or for a unit that is not
// a vehicle. In each, the turn towards the object comes before the pick-up.
void ECommandPickUp::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EGenericObject* object = TechObject(target);
    if (!self || !object) return;
    EVehicle* v = Actor::AsVehicle(self);
    const int type = TechType(v);
    if (type == kTechMotorBoat) {
        // The order's walk: a drifting man is made to wait once the boat is within four metres.
        const GameObject goal(object);
        unit.MoveToObject(kPushInterrupt, &goal, 25, 0);
        self->PushActionTurnToObject(kPushAppend, object, 0.0f);
        self->PushActionPickUp(kPushAppend, object);
        return;
    }
    if (v) {
        VisVector_cl at(0, 0, 0, 1.0f);
        // The goal starts as a placeholder and is filled by the object's approach position for
        // this vehicle, so the drive ends beside the object and not at its centre.
        object->GetApproachPosition(at, self, 0, nullptr);
        unit.MoveTo(kPushInterrupt, at, false);
        self->PushActionTurnToObject(kPushAppend, object, 0.0f);
        // The bucket step before the pick-up is queued only if the loader flag is set, while the
        // one after it is queued for each loader. Other vehicles get neither.
        if (type == kTechLoader && VehicleObject(v).GetLoaderFlagB())
            self->PushActionMoveBucket(kPushAppend, object, false);
        self->PushActionPickUp(kPushAppend, object);
        if (type == kTechLoader) self->PushActionMoveBucket(kPushAppend, object, true);
        return;
    }
    // Clears the list first, so the steps below can all be appended whether or not the move is
    // among them.
    unit.ClearActions();
    // Road blocks and barrier tape get no move here; the unit goes straight to the turn and the
    // pick-up.
    if (!object->mIsRoadBlock && !object->mIsBarrierTape)
        self->MoveToObject(kPushAppend, object, 37, 0.0f, 0.0f, 0.0f);
    self->PushActionTurnToObject(kPushAppend, object, 0.0f);
    self->PushActionPickUp(kPushAppend, object);
}

// ---- "Planate" ----

ECommandPlanate::ECommandPlanate() : ECommand("Planate") {
    mTargetTypes = 26;
    // 4 is the requirement for object flag 0x8, bulldozable.
    mTargetFlags = 4;
    mMarkerSymbol = 19;
    SetCursor(u"planate");
}

// Only a loader without loads qualifies; a carried load must be set down before it can clear
// anything.
bool ECommandPlanate::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || unit.HasEquipment() || !target.IsValid() || TechIsSelf(unit, target)) return false;
    EVehicle* v = TechVehicle(unit);
    return TechType(v) == kTechLoader && !TechHasLoads(v) && GameObject(target).IsValid();
}

void ECommandPlanate::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EGenericObject* object = TechObject(target);
    EVehicle* v = Actor::AsVehicle(self);
    if (!v || !object) return;
    // The move interrupts and the rest is appended: turn, bucket if the loader flag is set,
    // clearing, and last the bucket again, which is queued in each case.
    self->MoveToObject(kPushInterrupt, object, 42, 0.0f, 0.0f, 0.0f);
    self->PushActionTurnToObject(kPushAppend, object, 1.0f);
    if (VehicleObject(v).GetLoaderFlagB()) self->PushActionMoveBucket(kPushAppend, object, false);
    self->PushActionPlanate(kPushAppend, object);
    self->PushActionMoveBucket(kPushAppend, object, true);
}

// ---- "UploadVehicle" ----

ECommandUploadVehicle::ECommandUploadVehicle() : ECommand("UploadVehicle") {
    mTargetTypes = kActorVehicle;
    mMarkerSymbol = 18;
    // Shares group 12 with UnloadVehicle, which is the group's default.
    mGroup = 12;
}

// The transporter shows the button only while empty, the loader whether it is loaded or not.
bool ECommandUploadVehicle::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    const int type = TechType(v);
    return (type == kTechLoaderTransporter && !VehicleObject(v).IsLoaderTransporterLoaded()) ||
           type == kTechLoader;
}

// The scene query depends on which of the two the unit is. Other types answer true here but are
// turned down by AcceptsTarget.
bool ECommandUploadVehicle::IsAvailable(GameObject& unit) {
    const int type = TechType(TechVehicle(unit));
    if (type == kTechLoaderTransporter) return Game::HasEmptyFGRR_RL();
    if (type == kTechLoader) return Game::HasEmptyFGRR_TRL();
    return true;
}

// Works from either side: the order may be given to the transporter or to the loader. Both are
// sorted into their roles first, so the tests below are written once.
bool ECommandUploadVehicle::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || TechIsSelf(unit, target)) return false;
    EVehicle* self = TechVehicle(unit);
    EVehicle* other = Actor::AsVehicle(target.mActor);
    if (!self || !other) return false;
    EVehicle* transporter = nullptr;
    EVehicle* loader = nullptr;
    if (TechType(self) == kTechLoaderTransporter && TechType(other) == kTechLoader)
        transporter = self, loader = other;
    else if (TechType(self) == kTechLoader && TechType(other) == kTechLoaderTransporter)
        transporter = other, loader = self;
    else
        return false;
    VehicleObject t(transporter), l(loader);
    if (!t.IsValid() || !l.IsValid() || t.IsWreck() || l.IsWreck()) return false;
    if (t.IsLoaderTransporterLoaded() || TechHasLoads(transporter)) return false;
    // The loader must be empty: a single passenger or transported person is enough to refuse.
    return l.GetPassengerCount() == 0 && l.GetTransportCount() == 0;
}

// Whichever vehicle received the order, it is the loader that drives and gets the loading action;
// the transporter gets no move.
void ECommandUploadVehicle::OnExecute(GameObject& unit, EActorRef& target, int) {
    EVehicle* self = TechVehicle(unit);
    EVehicle* other = Actor::AsVehicle(target.mActor);
    if (!self || !other) return;
    const bool unitIsLoader = TechType(self) == kTechLoader;
    EVehicle* transporter = unitIsLoader ? other : self;
    EVehicle* loader = unitIsLoader ? self : other;
    VehicleObject t(transporter), l(loader);
    // A transporter still rolling stops so that the loader has a ramp to aim at.
    if (unitIsLoader && t.IsMoving()) t.ClearActions();
    const VisVector_cl heading = t.GetDirectionVector();
    // The sum of both radii leaves room for the two vehicles. With radii of 500 and 300 and the
    // transporter at x 0 heading along +x, the loader is sent to x -800, behind it.
    const float reach = t.GetRadius() + l.GetRadius();
    VisVector_cl at = transporter->mPosition;
    at.x -= heading.x * reach;
    at.y -= heading.y * reach;
    at.z -= heading.z * reach;
    at.w = 1.0f;
    l.MoveTo(kPushInterrupt, at, false);
    loader->PushActionLoadUp(kPushAppend, transporter);
    mLoader = l;
}

// ---- "UnloadVehicle" ----

ECommandUnloadVehicle::ECommandUnloadVehicle() : ECommand("UnloadVehicle") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 17;
    mGroup = 12;
    mGroupDefault = true;
    mPriority = 200;
}

// For a transporter this is the reverse of the UploadVehicle test, so one of the two buttons shows
// at a time.
bool ECommandUnloadVehicle::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    return TechType(v) == kTechLoaderTransporter && VehicleObject(v).IsLoaderTransporterLoaded();
}

bool ECommandUnloadVehicle::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = TechVehicle(unit);
    return TechIsSelf(unit, target) && TechType(v) == kTechLoaderTransporter &&
           VehicleObject(v).IsLoaderTransporterLoaded();
}

void ECommandUnloadVehicle::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionUnload(kPushInterrupt, -1);
}

// ---- "Install" ----

ECommandInstall::ECommandInstall() : ECommand("Install") {
    // 8201 is 8192 + 8 + 1, three type bits; AcceptsTarget then narrows the choice by the kind of
    // unit.
    mTargetTypes = 8201;
    mMarkerSymbol = 2;
    mGroup = 9;
    mGroupDefault = true;
    mPriority = 50;
}

// The bridge boat gets no install cursor; other units go through the usual target test.
bool ECommandInstall::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    EVehicle* v = Actor::AsVehicle(unit);
    if (TechType(v) == kTechBridgeBoat) return false;
    return ECommand::CheckTarget(unit, target, part);
}

bool ECommandInstall::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    return v && !VehicleObject(v).IsInstalled();
}

// A ladder vehicle can be told to install at any time, a bridge boat only while the scene has a
// free install point; other vehicles are refused.
bool ECommandInstall::IsAvailable(GameObject& unit) {
    const int type = TechType(TechVehicle(unit));
    if (type == kTechBridgeBoat) return Game::HasFreeBridgeInstallPoint();
    return type == kTechLadder;
}

// A ladder vehicle is judged by its target, a house or itself; a bridge boat by the clicked
// position. For the boat, the install point found is kept for OnExecute.
bool ECommandInstall::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = TechVehicle(unit);
    if (!v) return false;
    mVehicleType = v->GetVehicleType();
    VehicleObject handle(v);
    if (mVehicleType == kTechLadder) {
        if (!target.IsValid() || handle.IsLadderBasketMoving()) return false;
        if (EOpenHouse* house = Actor::AsOpenHouse(target.mActor)) {
            OpenHouseObject houseHandle(house);
            // The house must be accessible, have no low entrance and have an injured person at a
            // window. The house the ladder is already set to is refused, so the same order is not
            // given twice.
            return houseHandle.IsValid() && !house->IsEntranceLow() &&
                   houseHandle.HasFlags(kTechFlagAccessible) && house->mID != handle.GetLadderTargetId() &&
                   house->HasWindowInjured();
        }
        // On itself, the vehicle installs only from the resting state; installed or with the
        // basket up, it refuses.
        return TechIsSelf(unit, target) && !handle.IsInstalled() && !handle.IsLadderBasketUp();
    }
    if (mVehicleType == kTechBridgeBoat) {
        if (TechIsSelf(unit, target) || handle.GetPontoonFlag()) return false;
        VisVector_cl point = Game::GetCommandPosition();
        point.w = 1.0f;
        // A negative result means no install point was found. The fields are written only after
        // this test, so a refusal keeps the earlier ones.
        const int id = handle.FindBridgeInstallPoint(point);
        if (id < 0) return false;
        mApproach = point;
        mApproach.w = 1.0f;
        mInstallPointId = id;
        return true;
    }
    return false;
}

void ECommandInstall::OnExecute(GameObject& unit, EActorRef& target, int) {
    EVehicle* v = TechVehicle(unit);
    if (!v) return;
    if (v->GetVehicleType() == kTechBridgeBoat) {
        // The boat drives to the install point first; the appended action names the same
        // identifier, so both steps refer to one point.
        TechMoveToActor(unit, mInstallPointId, 23, kPushInterrupt);
        unit.PushActionInstallAtBridgePoint(kPushAppend, mInstallPointId);
        return;
    }
    if (v->GetVehicleType() != kTechLadder) return;
    EOpenHouse* house = Actor::AsOpenHouse(target.mActor);
    // Starts from the vehicle's own position, which stays the goal when the target is no house; a
    // house replaces it with the parking place for its window.
    VisVector_cl at = v->mPosition;
    if (house) house->GetApproachPosition(at, v, EOpenHouse::kApproachWindowParking, nullptr);
    at.w = 1.0f;
    VehicleObject handle(v);
    const bool installed = handle.IsInstalled();
    const bool raised = handle.IsLadderBasketUp();
    // Only a resting vehicle installing on itself skips this block and goes straight to the
    // install action.
    if (!TechIsSelf(unit, target) || installed || raised) {
        // The first action interrupts and later ones are appended. For an installed ladder with
        // the basket up this gives basket down, deinstall, move, install.
        int mode = kPushInterrupt;
        if (raised) {
            unit.PushActionBasketDown(kPushInterrupt, VisVector_cl(0, 0, 0));
            mode = kPushAppend;
        }
        if (installed) {
            unit.PushActionDeinstall(mode);
            unit.MoveTo(kPushAppend, at, false);
        } else {
            unit.MoveTo(mode, at, false);
            unit.MoveTo(kPushInterrupt, at, false);
        }
    }
    unit.PushActionInstall(kPushAppend, &target);
}

// ---- "ShipDropWater" ----

ECommandShipDropWater::ECommandShipDropWater() : ECommand("ShipDropWater") {
    mTargetTypes = 9;
    mMarkerSymbol = 5;
    mGroup = 11;
    mGroupDefault = true;
}

bool ECommandShipDropWater::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    return v && VehicleObject(v).IsBoatTransporterLoaded();
}

// The button needs an enabled waiting point of kind 6 somewhere in the scene; whether one suits
// the click is settled in AcceptsTarget.
bool ECommandShipDropWater::IsAvailable(GameObject& unit) {
    return TechVehicle(unit) && TechHasWaitingPoint(6);
}

bool ECommandShipDropWater::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    VisVector_cl point = Game::GetCommandPosition();
    point.w = 1.0f;
    // Accepts a click on the transporter itself or on water with no target under it; a click on
    // another object or on dry ground is refused.
    if (!TechIsSelf(unit, target) && (target.IsValid() || !TechInWater(point))) return false;
    EVehicle* v = TechVehicle(unit);
    if (!v || !VehicleObject(v).IsBoatTransporterLoaded()) return false;
    const int id = VehicleObject(v).FindWaitingPoint(true, point, -kTechWaitingFraction);
    // A negative identifier means no suitable waiting point, and the order is refused before
    // mWaitingPointId changes.
    if (id < 0) return false;
    mWaitingPointId = id;
    return true;
}

// The transporter first backs up to the stage through the landing stage branch of TechMoveToActor,
// then unloads at the same waiting point.
void ECommandShipDropWater::OnExecute(GameObject& unit, EActorRef&, int) {
    TechMoveToActor(unit, mWaitingPointId, kTechStageApproach, kPushInterrupt);
    unit.PushActionUnload(kPushAppend, mWaitingPointId);
}

// ---- "ShipUpWater" ----

ECommandShipUpWater::ECommandShipUpWater() : ECommand("ShipUpWater") {
    mTargetTypes = kActorVehicle;
    mMarkerSymbol = 6;
    mGroup = 11;
}

// The transporter shows the button only while empty, the motor boat at any time.
bool ECommandShipUpWater::IsGroupVisible(GameObject& unit) {
    EVehicle* v = TechVehicle(unit);
    const int type = TechType(v);
    return (type == kTechBoatTransporter && !VehicleObject(v).IsBoatTransporterLoaded()) ||
           type == kTechMotorBoat;
}

bool ECommandShipUpWater::IsAvailable(GameObject& unit) {
    const int type = TechType(TechVehicle(unit));
    if (type == kTechBoatTransporter) return Game::HasFreeFMB();
    if (type == kTechMotorBoat) return Game::HasFreeTFMB();
    return true;
}

// Can be given to either vehicle; the roles are sorted first. The boat must be no wreck and have
// nobody aboard, and the transporter must be empty.
bool ECommandShipUpWater::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || TechIsSelf(unit, target)) return false;
    EVehicle* self = TechVehicle(unit);
    EVehicle* other = Actor::AsVehicle(target.mActor);
    if (!self || !other) return false;
    EVehicle* transporter = nullptr;
    EVehicle* boat = nullptr;
    if (TechType(self) == kTechBoatTransporter && TechType(other) == kTechMotorBoat)
        transporter = self, boat = other;
    else if (TechType(self) == kTechMotorBoat && TechType(other) == kTechBoatTransporter)
        transporter = other, boat = self;
    else
        return false;
    VehicleObject t(transporter), b(boat);
    if (b.IsWreck() || t.IsBoatTransporterLoaded() || TechHasLoads(self)) return false;
    if (b.GetPassengerCount() != 0 || b.GetTransportCount() != 0) return false;
    // When the transporter has the order, the clicked position must lie in water, so a boat
    // standing on land is not accepted.
    if (self == transporter) {
        VisVector_cl point = Game::GetCommandPosition();
        if (!TechInWater(point)) return false;
    }
    VisVector_cl spot(0, 0, 0, 1.0f);
    // The search starts from the boat, not from the transporter, so the stage is chosen by where
    // the boat lies.
    const int id = b.FindWaitingPointNearVehicle(true, spot, -kTechWaitingFraction);
    if (id < 0) return false;
    mWaitingPointId = id;
    // Tells OnExecute which of unit and target is the boat, so it need not compare the types
    // again.
    mGivenToBoat = self == boat ? 1 : 0;
    return true;
}

// Swaps the roles back using mGivenToBoat: with the order given to the boat, the target is the
// transporter. In both cases the transporter drives and loads.
void ECommandShipUpWater::OnExecute(GameObject& unit, EActorRef& target, int) {
    GameObject transporter = mGivenToBoat ? GameObject(target) : unit;
    EGenericObject* boat = mGivenToBoat ? unit.GetObject() : TechObject(target);
    EGenericObject* t = transporter.GetObject();
    if (!t || !boat) return;
    // Takes the transporter's handle and not the unit's, since the unit may be the boat.
    TechMoveToActor(transporter, mWaitingPointId, kTechStageApproach, kPushInterrupt);
    t->PushActionLoadUp(kPushAppend, boat);
}

// ---- "ShipAnchor" ----

ECommandShipAnchor::ECommandShipAnchor() : ECommand("ShipAnchor") {
    mMarkerSymbol = 7;
    mShowMarkers = false;
    SetCursor(u"shipancor");
}

// Either kind of waiting point will do, 7 or 6; ShipDropWater asks for kind 6 alone.
bool ECommandShipAnchor::IsAvailable(GameObject& unit) {
    return TechVehicle(unit) && (TechHasWaitingPoint(7) || TechHasWaitingPoint(6));
}

bool ECommandShipAnchor::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    // A vehicle or person under the cursor refuses the order, while other targets still allow it,
    // even where they stand in water.
    if (target.IsValid() && (Actor::AsVehicle(target.mActor) || Actor::AsPerson(target.mActor))) return false;
    mPoint = Game::GetCommandPosition();
    mPoint.w = 1.0f;
    EVehicle* v = TechVehicle(unit);
    if (!v) return false;
    // A click on open water is the boat's own move, not an anchoring.
    if (!target.IsValid() && TechInWater(mPoint)) return false;
    // Without a waiting point for the clicked position the order is refused. The point is passed
    // in mPoint itself, the field OnExecute later moves to.
    if (!VehicleObject(v).FindNearestWaitingPoint(mPoint, kTechWaitingFraction)) return false;
    mPoint.w = 1.0f;
    return true;
}

// The boat moves to mPoint first; emptying it and the drop are appended, so they wait for the
// move.
void ECommandShipAnchor::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* self = unit.GetObject();
    if (!self) return;
    unit.MoveTo(kPushInterrupt, mPoint, false);
    self->PushActionEmptyBoat(kPushAppend);
    self->PushActionDrop(kPushAppend);
}
