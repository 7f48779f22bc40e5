// The movement orders: a destination becomes a plan of legs (walks, house entries and
// exits, bridge crossings), and each leg one pushed action. Also the list queries that
// multiplayer clients answer from the replicated action type.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/objects/objectzones.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>

namespace {

using objectzones::kFirstNonZone;

bool IsActionNamed(const EAction* action, const char* name) {
    return action && name && os::stricmp(action->GetName(), name) == 0;
}

// The two bank areas are interchangeable here; which end a unit starts from is settled later, when
// the legs are written.
bool Touches(const EBridgeInstallPoint* bridge, int zone) {
    return bridge->mBankAreaA == zone || bridge->mBankAreaB == zone;
}

// The game object standing under the point: a trace from 50 above to 100 below that
// ignores the asking object's own model.
EGenericObject* ObjectBelow(const VisVector_cl& point, const EGenericObject* asking) {
    // Null comes back without a scene, when the trace hits nothing, and when it hits something
    // that carries no object. Callers pass that null on to PlanRoute as "no target".
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    const int32_t flags = TRACE_ENGINE, filter = -1;
    TraceHitRecord hit;
    if (!TraceRay(VisVector_cl(point.x, point.y, point.z + 50.0f),
                  VisVector_cl(point.x, point.y, point.z - 100.0f), &flags, &hit, &filter, asking->mEntity) ||
        !hit.object)
        return nullptr;
    return scene->FindObjectByEntity(hit.object);
}

EOpenHouse* ContainingHouseOf(const Actor* actor) {
    // The cast gives null for a null actor as well as for one that is no person, so both count as
    // being in no house.
    const auto* person = dynamic_cast<const EPerson*>(actor);
    return person ? person->GetContainingHouse() : nullptr;
}

} // namespace

// ---- list queries ----------------------------------------------------------------------

EAction* EGenericObject::GetCurrentAction() const {
    return mActions->GetFirst();
}

EAction* EGenericObject::GetSecondAction() const {
    return mActions->GetSecond();
}

EAction* EGenericObject::FindAction(const char* name) const {
    for (const EActionList::Node* n = mActions->GetHead(); n; n = n->next)
        if (IsActionNamed(n->value, name)) return n->value;
    return nullptr;
}

bool EGenericObject::IsWaiting() const {
    return IsActionNamed(mActions->GetFirst(), "EActionWait");
}

bool EGenericObject::IsIdle() {
    // A client answers from the replicated flag. Elsewhere a unit is idle not only with an empty
    // list but also while its first action may be interrupted, so idle doesn't mean that nothing
    // is running.
    if (GameState::IsClient()) return mIdle;
    const EAction* first = mActions->GetFirst();
    return !first || first->mInterruptible;
}

bool EGenericObject::HasNoActions() const {
    if (GameState::IsClient()) return mNetActionType == 0;
    return mActions->IsEmpty();
}

bool EGenericObject::IsCurrentActionTypeName(const char* name) const {
    // An unknown name has no id: it never names the running action, not even "none".
    const uint8_t id = name ? GetActionTypeRegistry().FindTypeId(name) : 0;
    // This compares the replicated type id and doesn't look at the list, unlike IsWaiting, which
    // reads the list's first action. Id 0 stands for no action and is therefore refused as a
    // match.
    return id != 0 && mNetActionType == id;
}

bool EGenericObject::IsCurrentActionWait() const {
    return IsCurrentActionTypeName("EActionWait");
}

float EGenericObject::GetPathProgress() {
    EAction* first = mActions->GetFirst();
    if (!first) return 0.0f;
    // The name has to be tested before each cast, since static_cast checks nothing itself. Any
    // action not named here reports 0, the same as an empty list.
    if (IsActionNamed(first, EActionFindPath::kClassName))
        return static_cast<EActionFindPath*>(first)->mPathDistance;
    if (IsActionNamed(first, EActionMove::kClassName))
        return static_cast<EActionMove*>(first)->mRouteDistance;
    // The follower is a flight too: both report the distance flown.
    if (IsActionNamed(first, EActionFlyTo::kClassName) || IsActionNamed(first, EActionHeliFollow::kClassName))
        return static_cast<EActionFlyTo*>(first)->GetDistanceFlown();
    return 0.0f;
}

void EGenericObject::KeepOnlyCurrentAction() {
    mActions->RemoveAllButFirst();
}

// ---- planning ----------------------------------------------------------------------------

VisVector_cl EGenericObject::GetPlanStart(int32_t mode, bool withMoves) const {
    // Only an appended order starts where the queue will end; every other mode plans from the
    // present position.
    VisVector_cl start(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    if (mode != kPushAppend) return start;
    for (const EActionList::Node* n = mActions->GetHead(); n; n = n->next) {
        EAction* action = n->value;
        if (!IsActionNamed(action, EActionFindPath::kClassName) &&
            !(withMoves && IsActionNamed(action, "EActionMove")))
            continue;
        EActionInfo info;
        action->GetInfo(info);
        // Each matching action overwrites the start, so the last one wins: with queued paths to
        // (10, 0, 0) and then (50, 20, 0) the plan starts at (50, 20, 0). With none queued the
        // present position stays.
        start = VisVector_cl(info.Data0.GetFloat(), info.Data1.GetFloat(), info.Data2.GetFloat(), 1.0f);
    }
    return start;
}

bool EGenericObject::PlanZoneCrossing(const VisVector_cl& start, const VisVector_cl& end,
                                      ERouteLegList* legs) {
    // True means the legs lead to the end point, false that they stop at a bridge. Legs are
    // appended, not cleared, because PlanRoute may already have put the way out of a house in
    // front. A null list asks for the answer alone.
    auto walkToEnd = [&] {
        if (legs) legs->emplace_back(ERouteLeg::kWalkToPoint, end, nullptr);
        return true;
    };
    EScene* scene = GetScene();
    if (!scene) return walkToEnd();
    const int a = objectzones::ZoneAt(start);
    const EPolygon* bound = scene->mMapInnerBoundaries.get();
    // The inner boundary counts only with at least 3 points, the fewest that enclose an area;
    // otherwise the outer one takes its place.
    if (!bound || bound->GetPointCount() < 3) bound = scene->mMapOuterBoundaries.get();
    // A destination beyond the map's edge counts as the land nearest to it.
    const int d = bound && bound->GetPointCount() > 0 && !bound->ContainsPoint(end.x, end.y)
                      ? objectzones::NearestZoneAt(end)
                      : objectzones::ZoneAt(end);
    // Bridges matter only between two different land zones. If either zone number is kFirstNonZone
    // or above, or both are equal, one plain walk is the whole plan.
    if (a >= kFirstNonZone || d >= kFirstNonZone || a == d) return walkToEnd();

    std::vector<EBridgeInstallPoint*> bridges;
    for (auto* n = scene->mBridgeInstallPoints.First(); n; n = scene->mBridgeInstallPoints.Next(n))
        if (auto* bridge = dynamic_cast<EBridgeInstallPoint*>(n->GetValue())) bridges.push_back(bridge);

    EBridgeInstallPoint* direct = nullptr;
    std::vector<EBridgeInstallPoint*> chain;
    bool found = false;
    // Each bridge on the start bank begins a chain that grows by the first fitting bridge, without
    // going back to try another branch. Going from zone 1 to 3 over laid bridges P (1-2) and Q
    // (2-3): P leads to 2, Q touches 2 and is added, its far side is 3, and the chain P, Q is
    // found.
    for (EBridgeInstallPoint* first : bridges) {
        if (!Touches(first, a)) continue;
        if (Touches(first, d)) direct = first;
        chain.assign(1, first);
        int from = a;
        for (EBridgeInstallPoint* current = first;;) {
            // A bridge not laid yet ends the chain: the unit can only go as far as it.
            if (!current->mInstalled) break;
            const int far = current->mBankAreaA == from ? current->mBankAreaB : current->mBankAreaA;
            if (far == d) {
                found = true;
                break;
            }
            EBridgeInstallPoint* next = nullptr;
            // Only laid bridges extend a chain, so an unlaid one can stand only at its start.
            // Skipping those already in the chain keeps the search from circling and makes it end.
            for (EBridgeInstallPoint* candidate : bridges)
                if (Touches(candidate, far) && candidate->mInstalled &&
                    std::find(chain.begin(), chain.end(), candidate) == chain.end()) {
                    next = candidate;
                    break;
                }
            if (!next) break;
            chain.push_back(next);
            from = far;
            current = next;
        }
        if (found) break;
    }
    // A bridge joining both zones would have ended the search at once if it were laid, so here it
    // is an unlaid one. It is preferred to whatever chain the last attempt left behind.
    if (!found && direct) chain.assign(1, direct);

    if (legs) {
        // The chain is walked again to learn from which bank each bridge is reached. Starting in
        // zone 1, a bridge with A=1 and B=2 is approached at end A and leads to 2; the next, with
        // A=3 and B=2, is approached at end B and leads to 3.
        int zone = a;
        for (EBridgeInstallPoint* bridge : chain) {
            int kind = EBridgeInstallPoint::kApproachEndA;
            if (zone == bridge->mBankAreaA) {
                zone = bridge->mBankAreaB;
            } else if (zone == bridge->mBankAreaB) {
                kind = EBridgeInstallPoint::kApproachEndB;
                zone = bridge->mBankAreaA;
            }
            VisVector_cl at;
            bridge->GetApproachPosition(at, this, kind, nullptr);
            at.w = 1.0f;
            legs->emplace_back(ERouteLeg::kWalkToPoint, at, nullptr);
            legs->emplace_back(ERouteLeg::kCrossBridge, at, bridge);
        }
    }
    // With no bridge on the start bank the chain is empty and a plain walk is planned, reported as
    // complete. Otherwise a failed search leaves the legs ending at the last bridge, without the
    // walk to the end point.
    if (found || chain.empty()) return walkToEnd();
    return false;
}

bool EGenericObject::PlanRoute(EGenericObject* target, const VisVector_cl& point, int32_t mode,
                               ERouteLegList* legs) {
    // The result tells whether the route is complete, not whether there are legs: an incomplete
    // route can still hold the part that can be done, and the orders push that part.
    if (legs) legs->clear();
    const VisVector_cl start = GetPlanStart(mode, true);
    // Houses are planned for persons only; all other types just get the bridge crossings.
    if (mType != kActorPerson) return PlanZoneCrossing(start, point, legs);

    EScene* scene = GetScene();
    // The house the destination lies in.
    EOpenHouse* targetHouse = nullptr;
    if (target) {
        if (target->mType == kActorOpenHouse) {
            targetHouse = static_cast<EOpenHouse*>(target);
            // A house as target doesn't prove that the point lies in it. What stands below the
            // point decides: nothing means no house, the house itself or something attached to it
            // keeps the house, and any other object is asked whether it is a house.
            EGenericObject* below = ObjectBelow(point, this);
            if (!below)
                targetHouse = nullptr;
            else if (below != target && below->mAttachedToId != target->mID)
                targetHouse = Actor::AsOpenHouse(below);
        } else if (target->mType == kActorPerson) {
            targetHouse = ContainingHouseOf(target);
        } else if (target->mType == kActorObject && scene && target->mAttachedToId != -1) {
            targetHouse = Actor::AsOpenHouse(scene->FindOpenHouse(target->mAttachedToId));
        }
    }
    // The house the person will be in when the new legs run: queued entries and exits
    // ahead of where the legs go count. An order that interrupts a walk through a door
    // starts from the side of the door the interrupt registers him on: planned from the
    // side he came from, a way back in from the doorway left him walking inside a house
    // he counted as outside of, where every later way out led to the outer entrance
    // behind its closed door.
    EOpenHouse* current = ContainingHouseOf(this);
    if (EAction* running = mode == kPushInterrupt ? mActions->GetFirst() : nullptr) {
        // When the call succeeds, side replaces the current house even if it is null, which here
        // means outside.
        EOpenHouse* side = nullptr;
        if (entering::DoorSideOnInterrupt(*running, *this, side)) current = side;
    }
    const int count = mActions->GetCount();
    // Counts the queued actions that will run before the new legs. With 3 in the list, append
    // gives 3, run-next 1, before-last 2 and interrupt 0. Before-last on an empty list gives -1,
    // and the loop below then doesn't run.
    int ahead = 0;
    if (mode == kPushAppend || mode == kPushReplaceFirst)
        ahead = count;
    else if (mode == kPushRunNext)
        ahead = 1;
    else if (mode == kPushBeforeLast)
        ahead = count - 1;
    int index = 0;
    for (const EActionList::Node* n = mActions->GetHead(); n && index < ahead; n = n->next, ++index) {
        if (IsActionNamed(n->value, "EActionEnterHouse")) {
            // A queued entry counts only if he is outside by then; a queued exit always puts him
            // outside. Replaying them in list order gives the house he will really start from.
            if (!current && scene) {
                EActionInfo info;
                n->value->GetInfo(info);
                current = Actor::AsOpenHouse(scene->FindOpenHouse(info.Data0.GetInt()));
            }
        } else if (IsActionNamed(n->value, "EActionLeaveHouse")) {
            current = nullptr;
        }
    }

    auto add = [&](int32_t type, const VisVector_cl& at, Actor* object) {
        if (legs) legs->emplace_back(type, at, object);
    };
    auto enter = [&](EOpenHouse* house, const VisVector_cl& outer) {
        add(ERouteLeg::kEnterHouse, outer, house);
    };
    VisVector_cl crossFrom = start;
    if (current) {
        // Within one house no door is involved, so the walk alone completes the route.
        if (targetHouse == current) {
            add(ERouteLeg::kWalkToPoint, point, nullptr);
            return true;
        }
        // These refusals come before any leg is added, so the list stays empty and the orders push
        // nothing.
        if (!current->IsEntranceLow()) return false;
        if (targetHouse && !targetHouse->IsEntranceLow()) return false;
        // Leaving takes a walk to the inner side of the entrance and then the exit itself;
        // planning outdoors goes on from the outer side. From one house to another in the same
        // zone this makes five legs: walk to the door, leave, walk to the other door, enter, walk
        // to the point.
        const VisVector_cl inner = current->GetEntrancePosition(false);
        add(ERouteLeg::kWalkToPoint, inner, nullptr);
        add(ERouteLeg::kLeaveHouse, inner, current);
        crossFrom = current->GetEntrancePosition(true);
        if (!targetHouse) return PlanZoneCrossing(crossFrom, point, legs);
    } else {
        if (!targetHouse) return PlanZoneCrossing(start, point, legs);
        if (!targetHouse->IsEntranceLow()) return false;
    }
    const VisVector_cl outer = targetHouse->GetEntrancePosition(true);
    if (targetHouse->IsEntranceLocked()) {
        // The unit goes to the locked door anyway; the route stays incomplete.
        PlanZoneCrossing(crossFrom, outer, legs);
        enter(targetHouse, outer);
        return false;
    }
    // If the crossing stops at a bridge, the entry is left out too, since the door can't be
    // reached.
    if (!PlanZoneCrossing(crossFrom, outer, legs)) return false;
    enter(targetHouse, outer);
    add(ERouteLeg::kWalkToPoint, point, nullptr);
    return true;
}

void EGenericObject::PushRouteLegs(const ERouteLegList& legs, int32_t mode, bool nearFlag,
                                   const VisVector_cl& nearPoint, float nearValue, bool direct) {
    // Modes that put actions in front go from the last leg back, so that the plan ends up
    // in order; after the first push the rest follow the first in the same place.
    const bool backwards = mode == kPushRunFirst || mode == kPushRunNext;
    // For legs 1, 2, 3, run-first pushes 3, 2, 1, each in front of the one before. Before-last
    // pushes 1, 2, 3, each landing just ahead of the last action. Interrupt uses its mode for leg
    // 1 only and appends the rest, as repeating it would interrupt the plan's own first leg.
    const int32_t laterMode =
        mode == kPushRunFirst || mode == kPushRunNext || mode == kPushBeforeLast ? mode : kPushAppend;
    const size_t n = legs.size();
    for (size_t i = 0; i < n; ++i) {
        const ERouteLeg& leg = legs[backwards ? n - 1 - i : i];
        const int32_t m = i == 0 ? mode : laterMode;
        switch (leg.type) {
            case ERouteLeg::kWalkToPoint:
                // The exact float comparison works because the plan copies the destination
                // unchanged into its final walk. Only that walk gets the flags in nearValue; walks
                // to doors and bridges on the way are ordinary ones.
                if (direct)
                    PushActionMoveToCoords(m, leg.x, leg.y, leg.z);
                else if (nearFlag && leg.x == nearPoint.x && leg.y == nearPoint.y && leg.z == nearPoint.z)
                    PushActionFindPathToPointWithFlags(m, leg.x, leg.y, leg.z, int32_t(nearValue));
                else
                    PushActionFindPathToPoint(m, leg.x, leg.y, leg.z);
                break;
            case ERouteLeg::kWalkToObject: {
                // A leg whose object is missing or of another type is skipped, and the remaining
                // legs are still pushed.
                auto* object = dynamic_cast<EGenericObject*>(leg.object);
                if (!object) break;
                if (direct) {
                    VisVector_cl at;
                    object->GetApproachPosition(at, this, leg.kind, nullptr);
                    PushActionMoveToCoords(m, at.x, at.y, at.z);
                } else {
                    PushActionFindPathToObject(m, object, leg.kind, leg.p1, leg.p2, leg.p3);
                }
                break;
            }
            case ERouteLeg::kEnterHouse: PushActionEnterHouse(m, Actor::AsOpenHouse(leg.object)); break;
            case ERouteLeg::kLeaveHouse: PushActionLeaveHouse(m, Actor::AsOpenHouse(leg.object)); break;
            case ERouteLeg::kCrossBridge:
                PushActionCrossBridge(m, dynamic_cast<EBridgeInstallPoint*>(leg.object));
                break;
            default: break;
        }
    }
}

void EGenericObject::PushRouteLegsDefault(const ERouteLegList& legs, int32_t mode, bool direct) {
    PushRouteLegs(legs, mode, false, VisVector_cl(0, 0, 0), 0.0f, direct);
}

// ---- orders ------------------------------------------------------------------------------

void EGenericObject::MoveTo(int32_t mode, EGenericObject* target, const VisVector_cl& point, bool direct) {
    ERouteLegList legs;
    // The result is ignored on purpose of the partial plan: a unit that can't arrive still goes as
    // far as the legs lead.
    PlanRoute(target, point, mode, &legs);
    if (!legs.empty()) PushRouteLegsDefault(legs, mode, direct);
}

void EGenericObject::MoveToPosition(int32_t mode, const VisVector_cl& point, bool direct) {
    // The order is announced here, before planning, because MoveTo doesn't do it; it goes out even
    // if no leg is found.
    NotifyMoveOrder(mID, mode, point);
    MoveTo(mode, ObjectBelow(point, this), point, direct);
}

void EGenericObject::MoveToPlace(int32_t mode, const VisVector_cl& point) {
    NotifyMoveOrder(mID, mode, point);
    ERouteLegList legs;
    PlanRoute(ObjectBelow(point, this), point, mode, &legs);
    if (!legs.empty()) PushRouteLegs(legs, mode, true, point, float(EActionFindPath::kFitOwnBoxes), false);
}

void EGenericObject::MoveToPositionWithHeading(int32_t mode, const VisVector_cl& point, float heading) {
    // The plan of MoveToPosition, its last walk arriving turned to the heading (radians):
    // legs into or out of a house or over a bridge come first as they do there.
    ERouteLegList legs;
    PlanRoute(ObjectBelow(point, this), point, mode, &legs);
    if (legs.empty()) return;
    const ERouteLeg last = legs.back();
    // The last leg is no walk when the route stops at a bridge or a locked door. There is then no
    // arrival to turn for, and the heading is dropped.
    if (last.type != ERouteLeg::kWalkToPoint) return PushRouteLegsDefault(legs, mode, false);
    legs.pop_back();
    // Modes that put actions in front push the last leg first, then the rest in front of it.
    if (mode == kPushRunFirst || mode == kPushRunNext) {
        PushActionFindPathToPointWithHeading(mode, last.x, last.y, last.z, heading);
        if (!legs.empty()) PushRouteLegsDefault(legs, mode, false);
        return;
    }
    if (!legs.empty()) PushRouteLegsDefault(legs, mode, false);
    // If earlier legs were pushed, the final walk must follow them, so it is appended; alone it
    // takes the order's own mode. Before-last keeps its mode in both cases, since appending would
    // put the walk behind the action that has to stay last.
    const int32_t laterMode = legs.empty() || mode == kPushBeforeLast ? mode : kPushAppend;
    PushActionFindPathToPointWithHeading(laterMode, last.x, last.y, last.z, heading);
}

void EGenericObject::MoveToPointAt(int32_t mode, const VisVector_cl& point, float nearValue, bool direct) {
    ERouteLegList legs;
    PlanRoute(ObjectBelow(point, this), point, mode, &legs);
    if (!legs.empty()) PushRouteLegs(legs, mode, true, point, nearValue, direct);
}

void EGenericObject::MoveToPointAcrossZones(int32_t mode, const VisVector_cl& point, bool direct) {
    ERouteLegList legs;
    // Only bridges are planned here: a point inside a house gets no entry leg, and a person in a
    // house no exit leg.
    PlanZoneCrossing(GetPlanStart(mode, true), point, &legs);
    if (!legs.empty()) PushRouteLegsDefault(legs, mode, direct);
}

void EGenericObject::MoveToObject(int32_t mode, EGenericObject* target, int32_t kind, float p1, float p2,
                                  float p3) {
    if (!target) return;
    VisVector_cl approach;
    target->GetApproachPosition(approach, this, kind, nullptr);
    approach.w = 1.0f;
    ERouteLegList legs;
    // This kind skips the house planning and adds bridges only between two different land zones.
    // The walk to the object is added whether or not the crossing is complete, so the list is
    // never empty here.
    if (kind == 25) {
        const VisVector_cl start = GetPlanStart(mode, false);
        const int from = objectzones::ZoneAt(start), to = objectzones::ZoneAt(approach);
        if (from < kFirstNonZone && to < kFirstNonZone && from != to)
            PlanZoneCrossing(start, approach, &legs);
        legs.emplace_back(ERouteLeg::kWalkToObject, approach, target);
        legs.back().kind = kind;
        legs.back().p1 = p1, legs.back().p2 = p2, legs.back().p3 = p3;
    } else {
        const bool complete = PlanRoute(target, approach, mode, &legs);
        if (legs.empty()) return;
        // On a complete route the final walk is turned into a walk to the object, so that the
        // pushed action gets the target, kind and parameters. An incomplete route keeps its legs
        // as planned, since its last one doesn't end at the target.
        if (complete && legs.back().type == ERouteLeg::kWalkToPoint) {
            ERouteLeg& last = legs.back();
            last.type = ERouteLeg::kWalkToObject;
            last.object = target;
            last.kind = kind;
            last.p1 = p1, last.p2 = p2, last.p3 = p3;
        }
    }
    PushRouteLegsDefault(legs, mode, false);
}
