/*
 * Gives aircraft their orders for lifting persons, letting them down, unfastening them and
 * dropping water. Direct orders push a flight and the action that follows it at once. Orders with
 * a second click disable all commands but their pick, and the pick recognises its mode by the
 * start command being disabled. Its Execute leaves the mode first and then pushes the flight. The
 * fire plane pick moves another vehicle than the unit: an idle aircraft found in the scene, sent
 * over the picked point and on to an exit.
 */
#include "Game/commands/ECommandRope.h"

#include "Game/commands/ECommandPick.h"
#include "Game/commands/ECommandSwitches.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include <cmath>
#include <memory>

namespace {

constexpr float kRopeFirePlaneReach = 50000.0f;
// Corrected exits lie 768 inside the limit that marks an end point as off the world, so a
// corrected coordinate no longer counts as outside.
constexpr float kRopeMapEdge = 32000.0f;
constexpr float kRopeMapLimit = 32768.0f;

EVehicle* RopeVehicle(EGenericObject* o) {
    return Actor::AsVehicle(o);
}

EVehicle* RopeVehicleOf(GameObject& unit) {
    return Actor::AsVehicle(unit.GetObject());
}

// The -1 for null lets callers compare types without a null test; once a real type has matched, v
// is known to be non-null.
int RopeType(const EVehicle* v) {
    return v ? v->GetVehicleType() : -1;
}

// Ids of 0 and below mean nobody and are not looked up.
EPerson* RopePersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id > 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// The first transported person (the one let down on the rope).
EPerson* RopeFirstTransported(const EVehicle& v) {
    // An id that leads to no person is skipped and the next one is tried.
    for (int32_t id : v.mTransports)
        if (EPerson* p = RopePersonById(id)) return p;
    return nullptr;
}

// Settles on the first id of 1 or more, even if its person is not found. With the ids -1, 7, 9
// only 7 is looked up, and 9 is not tried when that fails.
EPerson* RopeFirstPassenger(const EVehicle& v) {
    for (int32_t id : v.mPassengers)
        if (id >= 1) return RopePersonById(id);
    return nullptr;
}

// An engineer on board: a seated person who can repair.
bool RopeHasRepairCrew(const EVehicle& v) {
    for (int32_t id : v.mPassengers)
        if (EPerson* p = RopePersonById(id))
            if (p->HasCommand("Repair")) return true;
    return false;
}

// Something a person can stand on: the ground or a game object, never a roof.
bool RopeFreeToStand(const VisVector_cl& point) {
    return !Game::IsInsideVirtualObject(point, true);
}

// Whether the load (a person) can be set down at the point, on the target object when one
// is given, else where persons may walk, without its shapes colliding there; false
// without a load.
bool RopeCanLetDownAt(Actor* target, EGenericObject* load, const VisVector_cl& point) {
    // An actor that is no game object is passed on as no ground object, just as if no target had
    // been given.
    EGenericObject* ground =
        target && IsGameObjectType(target->GetType()) ? static_cast<EGenericObject*>(target) : nullptr;
    return EVehicleKindHelicopter::CanPlacePersonAt(load, ground, point);
}

// The same for the helicopter's load on its rope, with no target object; false once the
// load is gone.
bool RopeCanLetDownRopeLoadAt(const EVehicle& v, const VisVector_cl& point) {
    const EVehicleKind* kind = v.GetKind();
    return kind && RopeCanLetDownAt(nullptr, kind->GetStretcherPerson(), point);
}

// The mode has no flag of its own: it is on while the start command is disabled on the unit.
// Anything that disables that command therefore counts as starting the pick.
bool RopePickStarted(EGenericObject* unit, const char* start) {
    return unit && !unit->IsCommandEnabled(start);
}

// Null passes, because bare ground is a valid place to point at.
bool RopeIsGameTarget(const Actor* target) {
    if (!target) return true;
    const uint32_t type = target->GetType();
    return type == kActorObject || type == 4 || type == kActorVehicle || type == kActorPerson ||
           type == kActorOpenHouse;
}

} // namespace

// False for null kinds and for objects that are no vehicle. The const_cast only serves the vehicle
// lookup; nothing is written here.
bool CommandHasRopeLoad(const EGenericObject* object) {
    const EVehicle* v = Actor::AsVehicle(const_cast<EGenericObject*>(object));
    return v && v->GetKind() && v->GetKind()->HasRopeLoad();
}

// ---- "LiftWithRope" ----

ECommandLiftWithRope::ECommandLiftWithRope() : ECommand("LiftWithRope") {
    mTargetTypes = kActorPerson;
    mMarkerSymbol = 21;
    SetIcon(u"liftpersonrope");
    SetCursor(u"liftpersonrope");
}

// Both the rope and the transport places must be empty; seated passengers are not counted.
bool ECommandLiftWithRope::IsAvailable(GameObject& unit) {
    EVehicle* v = RopeVehicleOf(unit);
    return v && !CommandHasRopeLoad(v) && v->GetTransportCount() == 0;
}

bool ECommandLiftWithRope::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() == unit.GetID()) return false;
    EPerson* person = Actor::AsPerson(target.mActor);
    // The dead are exempt from the standing-place test; for them only the checks below decide.
    if (person && person->mLifeState != EPerson::kDead && !RopeFreeToStand(person->mPosition)) return false;
    EVehicle* v = RopeVehicleOf(unit);
    // Life states are compared by order: only those above kHealthy can be lifted, so an unhurt
    // person is refused.
    if (!v || CommandHasRopeLoad(v) || !person || person->mLifeState <= EPerson::kHealthy) return false;
    return person->mHolderId == -1 && !person->IsDrowning() && !person->GetContainingHouse() &&
           !person->IsAnimal() && !person->CanBark();
}

void ECommandLiftWithRope::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* o = unit.GetObject();
    EPerson* person = target.IsValid() ? Actor::AsPerson(target.mActor) : nullptr;
    if (!o || !person) return;
    VisVector_cl at = person->mPosition;
    const VisVector_cl facing = person->GetDirection();
    // The rope rescue helicopter hangs its rope off its hook: it hovers so that the hook,
    // turned the way the person faces, comes over him.
    EVehicle* v = RopeVehicleOf(unit);
    auto* rope = v && RopeType(v) == 102 ? dynamic_cast<EVehicleKindRopeHelicopter*>(v->GetKind()) : nullptr;
    // A facing without a horizontal part gives no direction to turn the hook offset to. The offset
    // is then left out and the flight goes to the person's own position, as it does for other
    // helicopter types.
    if (rope && (facing.x != 0.0f || facing.y != 0.0f)) {
        const VisMatrix3x3_cl m =
            VisMath_cl::LookAt(VisVector_cl(0, 0, 0, 1), VisVector_cl(facing.x, facing.y, 0, 1));
        const VisVector_cl hook = CommandRotateVector(rope->GetFirstHookOffset(), m);
        // Subtracting the turned offset puts the hook, not the helicopter's origin, over the
        // person. With the person at (1000, 2000, 0) and a turned offset of (100, 0, -50), the
        // flight goes to (900, 2000, 50).
        at = VisVector_cl(at.x - hook.x, at.y - hook.y, at.z - hook.z, 1.0f);
    }
    // Only the flight interrupts; the turn and the lift are appended so that they follow it in
    // this order.
    o->PushActionFlyTo(kPushInterrupt, at.x, at.y, at.z, false, -1.0f);
    const VisVector_cl p = person->mPosition;
    // Aims at a point 100 units ahead of the person. A helicopter right above him then faces the
    // way he does, while aiming at his own position would give it no horizontal direction.
    o->PushActionTurnToPoint(kPushAppend, p.x + 100.0f * facing.x, p.y + 100.0f * facing.y,
                             p.z + 100.0f * facing.z, 3.0f);
    o->PushActionLiftWithRope(kPushAppend, person);
}

// ---- "LetDownEngineer" ----

ECommandLetDownEngineer::ECommandLetDownEngineer() : ECommand("LetDownEngineer") {
    mTargetTypes = 67;
    mPriority = -100;
    mShowMarkers = false;
}

bool ECommandLetDownEngineer::IsAvailable(GameObject& unit) {
    EVehicle* v = RopeVehicleOf(unit);
    return v && !CommandIsHelicopterOnGround(v) && RopeHasRepairCrew(*v);
}

bool ECommandLetDownEngineer::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!unit.IsValid() || (target.IsValid() && target.GetID() == unit.GetID()) || !IsAvailable(unit))
        return false;
    // The point is kept in the command because OnExecute flies to mPoint and does not read the
    // command position again. It is stored before the place is tested, so a refused target changes
    // it too.
    mPoint = Game::GetCommandPosition();
    mPoint.w = 1.0f;
    // The engineer needs a free place to stand on, on the target or where persons walk.
    GameObject ground(target);
    return VehicleObject(RopeVehicleOf(unit))
        .CanLetDownEngineer(target.IsValid() ? &ground : nullptr, mPoint);
}

void ECommandLetDownEngineer::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* o = unit.GetObject();
    if (!o) return;
    o->PushActionFlyTo(kPushInterrupt, mPoint.x, mPoint.y, mPoint.z, false, mTurnAngle);
    o->PushActionLetDownEngineer(kPushAppend);
}

// ---- "UnfastenPerson" ----

ECommandUnfastenPerson::ECommandUnfastenPerson() : ECommand("UnfastenPerson") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
}

// The load must still be on the rope after landing; in the air the let-down pick takes care of it.
bool ECommandUnfastenPerson::IsAvailable(GameObject& unit) {
    EVehicle* v = RopeVehicleOf(unit);
    return v && CommandIsHelicopterOnGround(v) && CommandHasRopeLoad(v);
}

bool ECommandUnfastenPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return target.IsValid() && target.GetID() == unit.GetID() && IsAvailable(unit);
}

void ECommandUnfastenPerson::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) o->PushActionUnfastenPerson(kPushInterrupt);
}

// ---- the buttons that start a pick ----

ECommandLetDownOnRope::ECommandLetDownOnRope() : ECommand("LetDownOnRope") {
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 13;
    SetCursor(u"letdown");
}

// The type match proves v non-null before it is used. Without a rope load exactly one transported
// person is needed; two are refused.
bool ECommandLetDownOnRope::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = RopeVehicle(unit);
    return RopeType(v) == 102 && (CommandHasRopeLoad(v) || v->GetTransportCount() == 1);
}

// Compares identity only; availability is not tested again here, unlike in ECommandLetDownPolice.
bool ECommandLetDownOnRope::CheckTarget(EGenericObject* unit, Actor* target, int) {
    return mCheckTargetEnabled && unit && target == unit;
}

// Only enters the mode; the flight and the let-down are pushed by the pick's Execute.
void ECommandLetDownOnRope::Execute(EGenericObject* unit, Actor*, int) {
    if (unit && mExecuteEnabled) unit->DisableCommandsExceptOne("PickLetDownOnRopePosition");
}

ECommandLetDownPolice::ECommandLetDownPolice() : ECommand("LetDownPolice") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    SetCursor(u"letdown");
}

bool ECommandLetDownPolice::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = RopeVehicle(unit);
    return RopeType(v) == 301 && v->GetPassengerCount() >= 1 && !v->IsOnGround();
}

bool ECommandLetDownPolice::CheckTarget(EGenericObject* unit, Actor* target, int) {
    return mCheckTargetEnabled && unit && target == unit && IsAvailableFor(unit);
}

void ECommandLetDownPolice::Execute(EGenericObject* unit, Actor*, int) {
    if (unit && mExecuteEnabled) unit->DisableCommandsExceptOne("PickLetDownPolicePosition");
}

ECommandSendFirePlane::ECommandSendFirePlane() : ECommand("SendFirePlane") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 14;
    SetCursor(u"wateron");
}

bool ECommandSendFirePlane::IsAvailableFor(EGenericObject* unit) {
    const int type = RopeType(RopeVehicle(unit));
    return type == 201 || type == 202;
}

bool ECommandSendFirePlane::CheckTarget(EGenericObject* unit, Actor* target, int) {
    if (!mCheckTargetEnabled || !unit || target != unit || !IsAvailableFor(unit)) return false;
    // The aircraft found here is not reserved, it only proves that one is idle now. The pick
    // searches again when it is clicked.
    if (!CommandFindIdleFirePlane()) return false;
    EMission* mission = GetRunningMission();
    // Without a running mission the order is refused, even with an idle aircraft at hand.
    return mission && mission->MaySendFirePlane();
}

void ECommandSendFirePlane::Execute(EGenericObject* unit, Actor*, int) {
    if (!unit || !mExecuteEnabled) return;
    unit->PlayAnimation(BLString("up"), true, false, false);
    unit->DisableCommandsExceptOne("PickSendFirePlanePosition");
}

// ---- the picks ----

ECommandPickLetDownOnRopePosition::ECommandPickLetDownOnRopePosition()
    : ECommand("PickLetDownOnRopePosition") {
    mTargetTypes = 3;
    SetCursor(u"aim");
}

bool ECommandPickLetDownOnRopePosition::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = RopeVehicle(unit);
    return RopePickStarted(unit, "LetDownOnRope") && RopeType(v) == 102 &&
           (CommandHasRopeLoad(v) || v->GetTransportCount() == 1);
}

bool ECommandPickLetDownOnRopePosition::CheckTarget(EGenericObject* unit, Actor* target, int) {
    if (!mCheckTargetEnabled || !IsAvailableFor(unit) || !RopeIsGameTarget(target)) return false;
    EVehicle* v = RopeVehicle(unit);
    const VisVector_cl p = Game::GetCommandPosition();
    // For a load on the rope the target object is left out of the test. A transported person is
    // judged with it and may be set down on that object.
    if (CommandHasRopeLoad(v)) return RopeCanLetDownRopeLoadAt(*v, p);
    return RopeCanLetDownAt(target, RopeFirstTransported(*v), p);
}

void ECommandPickLetDownOnRopePosition::Execute(EGenericObject* unit, Actor* target, int) {
    if (!unit || !mExecuteEnabled) return;
    // Must come before the early return: otherwise a click on the unit itself would leave its
    // other commands disabled.
    unit->CancelPickCommands(false);
    if (target == unit) return;
    const VisVector_cl p = Game::GetCommandPosition();
    // The flight keeps the unit's present z and takes only x and y from the pick; the picked z
    // goes to the let-down action.
    unit->PushActionFlyTo(kPushInterrupt, p.x, p.y, unit->mPosition.z, false, -1.0f);
    unit->PushActionLetDownOnRope(kPushAppend, p.x, p.y, p.z);
}

ECommandPickLetDownPolicePosition::ECommandPickLetDownPolicePosition()
    : ECommand("PickLetDownPolicePosition") {
    mTargetTypes = 1;
    SetCursor(u"aim");
}

// That the helicopter is in the air was tested by the start command and is not asked again.
bool ECommandPickLetDownPolicePosition::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = RopeVehicle(unit);
    return RopePickStarted(unit, "LetDownPolice") && RopeType(v) == 301 && v->GetPassengerCount() >= 1;
}

bool ECommandPickLetDownPolicePosition::CheckTarget(EGenericObject* unit, Actor* target, int) {
    // Any target object refuses the place, so the passengers can only be let down where nothing is
    // pointed at.
    if (!mCheckTargetEnabled || !RopePickStarted(unit, "LetDownPolice") || target) return false;
    EVehicle* v = RopeVehicle(unit);
    if (RopeType(v) != 301) return false;
    // Only the first passenger is tried at the point and stands for the others. A null passenger
    // makes the test fail.
    return RopeCanLetDownAt(nullptr, RopeFirstPassenger(*v), Game::GetCommandPosition());
}

void ECommandPickLetDownPolicePosition::Execute(EGenericObject* unit, Actor* target, int) {
    if (!unit || !mExecuteEnabled) return;
    unit->CancelPickCommands(false);
    if (target == unit) return;
    const VisVector_cl p = Game::GetCommandPosition();
    // Unlike the rope pick, the flight uses the z of the picked point.
    unit->PushActionFlyTo(kPushInterrupt, p.x, p.y, p.z, false, 0.0f);
    unit->PushActionLetDownPolice(kPushAppend);
}

ECommandPickSendFirePlanePosition::ECommandPickSendFirePlanePosition()
    : ECommand("PickSendFirePlanePosition") {
    mTargetTypes = 1;
    SetCursor(u"aim");
}

bool ECommandPickSendFirePlanePosition::IsAvailableFor(EGenericObject* unit) {
    const int type = RopeType(RopeVehicle(unit));
    return RopePickStarted(unit, "SendFirePlane") && (type == 201 || type == 202);
}

// Any place and any target will do, since the aircraft only passes over the point. Whether one is
// idle is settled in Execute.
bool ECommandPickSendFirePlanePosition::CheckTarget(EGenericObject* unit, Actor*, int) {
    return mCheckTargetEnabled && RopePickStarted(unit, "SendFirePlane");
}

void ECommandPickSendFirePlanePosition::Execute(EGenericObject* unit, Actor* target, int) {
    if (!unit || !mExecuteEnabled) return;
    unit->CancelPickCommands(false);
    if (target == unit) return;
    // The aircraft seen by the start command may have become busy since, so it is searched anew.
    // If none is idle, the mode has already been left and nothing is sent.
    EVehicle* plane = CommandFindIdleFirePlane();
    if (!plane) return;
    const VisVector_cl picked = Game::GetCommandPosition();
    const VisVector_cl point(picked.x, picked.y, 0.0f);
    // A hidden aircraft starts from where it waits out of sight.
    const bool hidden = plane->mHidden;
    const VisVector_cl& at = hidden ? plane->mInitialPosition : plane->mPosition;
    const VisVector_cl start(at.x, at.y, 0.0f);
    const VisVector_cl end = CommandFirePlaneExit(start, point, plane->GetRadius() + 2200.0f);
    float heading = std::atan2(point.y - start.y, point.x - start.x);
    // Brings the angle from atan2 into the range of 0 to 360 degrees. From (0, 0) to (0, -1000) it
    // is -90 degrees, which becomes 270.
    if (heading < 0.0f) heading += 2.0f * float(M_PI);
    // Read before the flight moves the aircraft, because the last action below hands this position
    // back as the initial one.
    const VisVector_cl from = plane->mPosition;
    plane->SetRotation(VisMath_cl::EulerToMatrix(heading * 180.0f / float(M_PI), 0.0f, 0.0f));
    if (hidden) plane->Show();
    if (plane->IsHelicopter()) plane->mMissionFlag = false;
    // The aircraft drops its water when it passes over the picked point.
    if (auto* aircraft = dynamic_cast<EVehicleKindLF*>(plane->GetKind())) aircraft->SetTarget(point);
    // The flight ends at the exit beyond the picked point, and the two appended actions wait until
    // it is over.
    plane->PushActionFlyTo(kPushInterrupt, end.x, end.y, 0.0f, false, -1.0f);
    plane->PushActionShowHide(kPushAppend, true);
    plane->PushActionSetInitialPosition(kPushAppend, from);
}

// Returns the first vehicle of type 9 or 203 in scene order whose action list is empty, hidden
// ones included. One that is still flying has actions in its list and is passed over.
EVehicle* CommandFindIdleFirePlane() {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        EVehicle* v = Actor::AsVehicle(n->GetValue());
        if (v && (v->GetVehicleType() == 9 || v->GetVehicleType() == 203) && v->GetActionList()->IsEmpty())
            return v;
    }
    return nullptr;
}

// Finds where an aircraft coming from start over point should end its flight. The map's boundary
// decides if it is crossed, else the edge of the world; z is 0 in either case.
VisVector_cl CommandFirePlaneExit(const VisVector_cl& start, const VisVector_cl& point, float margin) {
    float vx = point.x - start.x, vy = point.y - start.y;
    const float length = std::sqrt(vx * vx + vy * vy);
    // Stretches the direction to a length of 50000. From (0, 0) over (300, 400) the length is 500
    // and the end becomes (30000, 40000). If start and point coincide, the vector stays zero and
    // the end is the start itself.
    if (length > 0.0f) vx = vx / length * kRopeFirePlaneReach, vy = vy / length * kRopeFirePlaneReach;
    VisVector_cl end(start.x + vx, start.y + vy, 0.0f, 1.0f);
    EScene* scene = GetScene();
    const EPolygon* boundary = scene ? scene->mMapOuterBoundaries.get() : nullptr;
    // Fewer than three points enclose no area; such a boundary is ignored.
    if (boundary && boundary->GetPointCount() >= 3) {
        EPolygon grown;
        boundary->GrowInto(margin, &grown);
        float t = 100.0f;
        int edge = -1;
        // The search runs from the picked point outwards, so an edge crossed on the way in is not
        // taken for the exit. t is the fraction of that stretch: from x 1000 to x 41000 a t of
        // 0.25 gives 11000. Without a crossing the world edge below applies.
        if (grown.FindFirstEdgeCrossing(point.x, point.y, end.x, end.y, t, edge))
            return VisVector_cl(point.x + (end.x - point.x) * t, point.y + (end.y - point.y) * t, 0.0f, 1.0f);
    }
    // Off a map without a boundary: at the edge of the world, on the line through the point.
    if (std::fabs(end.x) >= kRopeMapLimit && vx != 0.0f) {
        // Pulls x back to 32000 on its own side and recomputes y along the line. The test for a
        // non-zero vx keeps the division defined.
        const float x = end.x < 0.0f ? -kRopeMapEdge : kRopeMapEdge;
        end.y = point.y + (x - point.x) * vy / vx;
        end.x = x;
    } else if (std::fabs(end.y) >= kRopeMapLimit && vy != 0.0f) {
        // In the example with the end (30000, 40000), only y is beyond the limit. It becomes
        // 32000, and x becomes 300 + 31600 * 0.75 = 24000.
        const float y = end.y < 0.0f ? -kRopeMapEdge : kRopeMapEdge;
        end.x = point.x + (y - point.y) * vx / vy;
        end.y = y;
    }
    return end;
}
