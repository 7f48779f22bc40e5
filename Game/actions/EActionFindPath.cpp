// The path-finding action: initialisation, group formation, target preparation, search
// control, the update's phases, the street route's searches, the published path, stop,
// abort and the saved form. The per-step following is in EActionFindPathFollow.cpp.

#include "Game/actions/EActionFindPath.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

// Brings one person or vehicle to a point, an object or a router target, using the shared
// ERouteFinder for the planning. An Init method stores the destination and, except for a
// ready-made router target, the unit's offset in its group. Update then advances mPhase: it
// prepares mSearchTarget, starts a search, polls it on later calls and finally follows the result.
// A vehicle's street route is held as three paths, mEntryLeg, mMainPath and mExitLeg, while in any
// other case mMainPath is the whole way. A partial path sends the phase back to preparation, so
// fields such as mSearchTarget, mForceLocal and mSearchFlags carry over from one plan to the next.
// The two serialize methods form a pair whose field order must match exactly.
const char EActionFindPath::kClassName[] = "EActionFindPath";

namespace {

float Length2D(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The ground-plane unit vector from a to b; false (zero) when they coincide.
bool Direction2D(const VisVector_cl& a, const VisVector_cl& b, float& dx, float& dy) {
    dx = b.x - a.x;
    dy = b.y - a.y;
    const float l = std::sqrt(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN length also takes the zero branch instead of
    // being divided by.
    if (!(l > 0.0f)) {
        dx = dy = 0.0f;
        return false;
    }
    dx /= l;
    dy /= l;
    return true;
}

// Sets z to the floor height, looked up from a point raised by probe. The lift serves the lookup
// alone: x and y stay as given, and without a scene z does too.
VisVector_cl OnFloor(VisVector_cl p, float probe) {
    if (EScene* scene = GetScene()) {
        VisVector_cl raised = p;
        raised.z += probe;
        p.z = scene->GetGrid().GetFloorHeight(raised);
    }
    p.w = 1.0f;
    return p;
}

// The heading is ignored unless withHeading is set, so callers can pass mHeading even when it
// holds no meaningful value.
std::unique_ptr<ERouterTarget> PointTarget(const VisVector_cl& p, bool withHeading, float heading) {
    auto t = withHeading ? std::make_unique<EPointTarget>(p, heading) : std::make_unique<EPointTarget>(p);
    return t;
}

// Abort uses this to leave a unit in motion when its next queued action moves or turns it anyway.
// The count check comes first because with a single action there is no next one.
bool IsStraightLineIntoNextMove(EGenericObject* owner) {
    return owner->GetActionCount() > 1 &&
           (owner->IsNextAction("EActionFindPath") || owner->IsNextAction("EActionMove") ||
            owner->IsNextAction("EActionLeaveHouse") || owner->IsNextAction("EActionEnterHouse") ||
            owner->IsNextAction("EActionTurnTo"));
}

// The kind goes first as a tag that ReadTarget needs to create the right class; tag 0 stands for
// no target and has nothing after it.
bool WriteTarget(EArchive& archive, ERouterTarget* target) {
    if (!target) {
        archive.Write(uint32_t(0));
        return true;
    }
    archive.Write(uint32_t(target->GetKind()));
    return target->SerializeTo(archive);
}

bool ReadTarget(EArchive& archive, std::unique_ptr<ERouterTarget>& target) {
    uint32_t kind = 0;
    if (archive.Read(kind) != 4) return false;
    // The old target is dropped before the tag is judged, so after a tag was read the caller holds
    // either a completely restored target or none.
    target.reset();
    if (kind == 0) return true;
    // Kinds outside 1..5 (and so a "present" kind 0 of a damaged form) fail the read.
    target = ERouterTarget::Create(int32_t(kind));
    if (!target) return false;
    if (!target->SerializeFrom(archive)) {
        target.reset();
        return false;
    }
    return true;
}

} // namespace

EActionFindPath::EActionFindPath() = default;

// mTerrainEffect is a plain pointer that this action owns, so it has to be released by hand here.
EActionFindPath::~EActionFindPath() {
    ReleaseTerrainEffect();
}

EOpenHouse* EActionFindPath::HouseOf(const EGenericObject* object) {
    return object && object->mType == kActorPerson ? object->GetContainingHouse() : nullptr;
}

// Applies to kinds 24 and 25 with mContainerSwitch set, and returns false to let the caller use
// the normal approach position. The owner's own house is asked first: a person inside one has to
// come out by its door before any house the target is in matters.
bool EActionFindPath::ContainerDoorPosition(const EGenericObject& target, VisVector_cl& out) const {
    if (!mContainerSwitch || (mKind != 24 && mKind != 25)) return false;
    if (EOpenHouse* own = HouseOf(mOwner)) {
        out = own->GetEntrancePosition(false);
        return true;
    }
    if (EOpenHouse* theirs = HouseOf(&target)) {
        out = theirs->GetEntrancePosition(true);
        return true;
    }
    return false;
}

EPerson* EActionFindPath::OwnerPerson() const {
    return mOwner && mOwner->mType == kActorPerson ? dynamic_cast<EPerson*>(mOwner) : nullptr;
}

EVehicle* EActionFindPath::OwnerVehicle() const {
    return mOwner && mOwner->mType == kActorVehicle ? dynamic_cast<EVehicle*>(mOwner) : nullptr;
}

// The action keeps the target's id and looks the object up at each use, so callers must handle
// null each time, even if an earlier call found it.
EGenericObject* EActionFindPath::FindTarget() const {
    if (mTargetId == -1) return nullptr;
    EScene* scene = GetScene();
    return scene ? scene->FindObject(mTargetId) : nullptr;
}

// Index 0 is the entry leg and 2 the exit leg; any other value gives the main path.
ERouterPath& EActionFindPath::PathAt(int32_t index) {
    return index == 0 ? mEntryLeg : index == 2 ? mExitLeg : mMainPath;
}

// Before a search target exists, the straight distance to mTargetPosition, height included, stands
// in for the target's own estimate.
float EActionFindPath::GetTargetEstimate(const VisVector_cl& from) const {
    if (mSearchTarget) return mSearchTarget->GetEstimate(from);
    return (mTargetPosition - from).GetLength();
}

// ---- initialisation ----

bool EActionFindPath::CommonInit(EGenericObject* owner) {
    if (!EAction::Init(owner) || !owner) return false;
    mGroupStreetTargetTried = false;
    mGroupStreetTargetActive = false;
    mFormationApplied = false;
    // Remembered for the whole action: a pending redirect forces local searches in StartSearch and
    // keeps Follow from planning again at the end of a partial path.
    mRedirectPending = owner->HasAction("EActionRedirectCar");
    mBlinkerState = 0;
    mBlinkerEnd = 0.0f;
    return true;
}

bool EActionFindPath::InitToPoint(EGenericObject* owner, float x, float y, float z, uint32_t initFlags) {
    if (!CommonInit(owner)) return false;
    mTargetId = -1;
    mTargetPosition = VisVector_cl(x, y, z, 1.0f);
    mUseHeading = false;
    mInitFlags = initFlags;
    // Has to follow the assignment of mTargetPosition, because the formation is laid out along the
    // line from the group's centre to the target.
    ComputeFormation();
    return true;
}

bool EActionFindPath::InitToPointWithHeading(EGenericObject* owner, float x, float y, float z,
                                             float heading) {
    if (!CommonInit(owner)) return false;
    mTargetId = -1;
    mTargetPosition = VisVector_cl(x, y, z, 1.0f);
    mUseHeading = true;
    mHeading = heading;
    mInitFlags = 0;
    ComputeFormation();
    return true;
}

bool EActionFindPath::InitToObject(EGenericObject* owner, EGenericObject* target, int32_t kind,
                                   float kindValue, float stopDistance, float warnDistance) {
    if (!target || !CommonInit(owner)) return false;
    mTargetId = target->mID;
    mKind = kind;
    mKindValue = kindValue;
    mStopDistance = stopDistance;
    mWarnDistance = warnDistance;
    // A first value, needed for the formation's direction. PrepareObjectTarget works the position
    // out again at every plan, since the object may have moved by then.
    target->GetApproachPosition(mTargetPosition, owner, kind, nullptr);
    mTargetPosition.w = 1.0f;
    ComputeFormation();
    return true;
}

bool EActionFindPath::InitWithTarget(EGenericObject* owner, const ERouterTarget* target) {
    if (!target || !CommonInit(owner)) return false;
    // The clone leaves the caller's target untouched by later changes such as RetargetGroupStreet
    // moving its point. Because mSearchTarget is already set, PreparePointTarget returns at once
    // and no free place is looked for. No formation is computed either.
    mSearchTarget = target->Clone();
    mTargetId = -1;
    if (mSearchTarget->GetPointCount() > 0) mTargetPosition = mSearchTarget->GetPoint(0);
    mTargetPosition.w = 1.0f;
    return true;
}

// Finds this unit's place in a grid of the selected units around the target and stores it as
// mLateralOffset and mLongitudinalOffset. Each unit runs this for itself; they end up in different
// cells as long as they see the same selection order, positions and target.
void EActionFindPath::ComputeFormation() {
    mGroupMove = false;
    mFirstVehicleOfGroup = false;
    ++ERouteFinder::Get().mPathFollowCounter;
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetPlayerSelection(mOwner->mOwnerPlayer) : nullptr;
    if (!selection || selection->GetCount() <= 1) return;
    bool inIt = false;
    for (auto* n = selection->GetHead(); n; n = n->next) inIt = inIt || n->value == mOwner;
    if (!inIt) return;

    // Set as soon as the owner belongs to a selection of several units. The returns further down
    // can still leave the offsets as they were, so mGroupMove alone does not mean that a grid
    // place was computed.
    mGroupMove = true;
    for (auto* n = selection->GetHead(); n; n = n->next)
        if (n->value && n->value->mType == kActorVehicle) {
            // The first vehicle in selection order stands for the group; in StartSearch it is the
            // one vehicle of a group that may start its siren.
            mFirstVehicleOfGroup = n->value == mOwner;
            break;
        }
    std::vector<VisVector_cl> positions;
    int own = -1;
    float largest = 0.0f;
    VisVector_cl sum(0, 0, 0);
    for (auto* n = selection->GetHead(); n; n = n->next) {
        EGenericObject* unit = n->value;
        if (!unit || (unit->mType != kActorPerson && unit->mType != kActorVehicle)) continue;
        if (unit == mOwner) own = int(positions.size());
        positions.push_back(unit->GetLogicalPosition());
        sum = sum + unit->GetLogicalPosition();
        // The widest unit sets the spacing for all, with a person's radius counted double. Three
        // persons of radius 20 give largest = 40 and a spacing of 60; a vehicle of radius 100
        // among them raises it to 150.
        const float r = unit->GetRadius() * (unit->mType == kActorPerson ? 2.0f : 1.0f);
        largest = std::max(largest, r);
    }
    const int n = int(positions.size());
    if (n == 0) return;
    mGroupCentre = sum * (1.0f / float(n));
    mGroupCentre.w = 1.0f;
    // One unit (or an owner that does not count) has no place in a grid.
    if (n < 2 || own < 0) return;
    float dx = 0, dy = 0;
    if (!Direction2D(mGroupCentre, mTargetPosition, dx, dy)) return;

    const float spacing = 1.5f * largest;
    // v is the number of columns, the square root of n rounded up, and h centres the rows roughly.
    // Five units give root 2, v 3 and h 1: the columns are -1, 0, 1, -1, 0 and the rows -1, -1,
    // -1, 0, 0.
    const int root = int(std::floor(std::sqrt(double(n))));
    const int v = root * root < n ? root + 1 : root;
    const int h = root / 2;
    const auto column = [&](int k) { return (k % v) - v / 2; };
    const auto row = [&](int k) { return (k / v) - h; };
    float meanColumn = 0.0f, meanRow = 0.0f;
    for (int k = 0; k < n; ++k) meanColumn += float(column(k)), meanRow += float(row(k));
    // The means are subtracted later so that a grid with an unfinished row still centres on the
    // target. For the five units they are -0.2 and -0.6, so cell 0 at spacing 60 lies at -48
    // across and -24 along.
    meanColumn /= float(n);
    meanRow /= float(n);

    int cell = own;
    // Small groups try every assignment of units to cells and take the one with the least sum of
    // squared distances, which keeps paths from crossing needlessly. Seven units mean 5040
    // assignments; the count grows factorially, so from eight units on each one takes the cell of
    // its place in the selection.
    if (n < 8) {
        std::vector<VisVector_cl> points(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            // The same formula as in FormationPosition, and the two must agree. A positive value
            // along lies short of the target on the group's side; a positive value across lies to
            // the left of the direction of travel.
            const float along = (float(row(k)) - meanRow) * spacing;
            const float across = (float(column(k)) - meanColumn) * spacing;
            points[size_t(k)] = VisVector_cl(mTargetPosition.x - dx * along - dy * across,
                                             mTargetPosition.y - dy * along + dx * across, 0.0f);
        }
        std::vector<int> assignment(static_cast<size_t>(n));
        // std::next_permutation visits all orders only when it starts from the sorted one.
        std::iota(assignment.begin(), assignment.end(), 0);
        float best = std::numeric_limits<float>::infinity();
        do {
            float total = 0.0f;
            for (int u = 0; u < n; ++u) {
                const VisVector_cl& p = points[size_t(assignment[size_t(u)])];
                const float ex = positions[size_t(u)].x - p.x, ey = positions[size_t(u)].y - p.y;
                total += ex * ex + ey * ey;
            }
            // The strict comparison keeps the first of several equal assignments, so units that
            // compute from the same data settle ties the same way.
            if (total < best) {
                best = total;
                cell = assignment[size_t(own)];
            }
        } while (std::next_permutation(assignment.begin(), assignment.end()));
    }
    mLateralOffset = (float(column(cell)) - meanColumn) * spacing;
    mLongitudinalOffset = (float(row(cell)) - meanRow) * spacing;
}

VisVector_cl EActionFindPath::FormationPosition(const VisVector_cl& target, float radius, int32_t flags,
                                                bool force) {
    // The offset is applied once per action. A point target's mTargetPosition already contains it
    // after the first plan, and adding it again would push the unit further out at every re-plan;
    // force overrides this.
    if (mFormationApplied && !force) return target;
    mFormationApplied = true;
    VisVector_cl p = target;
    float dx = 0, dy = 0;
    // With further actions queued the unit heads for the plain target and skips its grid place.
    // The same happens when the group's centre coincides with the target, as there is then no
    // direction to lay the grid along.
    if (mOwner->GetActionCount() <= 1 && Direction2D(mGroupCentre, target, dx, dy)) {
        p.x = target.x - dx * mLongitudinalOffset - dy * mLateralOffset;
        p.y = target.y - dy * mLongitudinalOffset + dx * mLateralOffset;
        p = OnFloor(p, 150.0f);
    }
    ERouteFinder& router = ERouteFinder::Get();
    VisVector_cl free = p;
    if (router.FindFreePositionNear(mOwner, target, free, radius, flags)) return free;
    // The variable is both the starting place and the result, so it is set back before the second
    // try. The order of preference is a free place for the grid position, a free place at the
    // target, then the target itself.
    free = target;
    if (router.FindFreePositionNear(mOwner, free, radius, flags)) return free;
    return target;
}

// ---- target preparation ----

bool EActionFindPath::PrepareTarget() {
    // An id of -1 means that the destination is a point or a ready-made router target. A false
    // return comes from an object that can no longer be found, and makes Update finish the action.
    if (mTargetId != -1) return PrepareObjectTarget();
    PreparePointTarget();
    return true;
}

bool EActionFindPath::PrepareObjectTarget() {
    // Unlike a point target, this one is built anew at each plan because it depends on where the
    // object is now. Resetting it first also matters for the kinds below that create none:
    // StartSearch then sees null and not the previous target.
    mSearchTarget.reset();
    EGenericObject* target = FindTarget();
    if (!target) return false;
    VisVector_cl direction(1, 0, 0);
    if (!ContainerDoorPosition(*target, mTargetPosition))
        target->GetApproachPosition(mTargetPosition, mOwner, mKind, &direction);
    mTargetPosition.w = 1.0f;

    EPerson* person = OwnerPerson();
    EVehicle* vehicle = OwnerVehicle();
    const float radius = person ? 75.0f : vehicle && vehicle->GetTerrainClass() == 6 ? 300.0f : 100.0f;
    if (mGroupMove)
        mTargetPosition = FormationPosition(mTargetPosition, radius, 2, false);
    else
        ERouteFinder::Get().FindFreePositionNear(mOwner, mTargetPosition, radius, 2);

    const int32_t type = vehicle ? vehicle->GetVehicleType() : -1;
    // The distance from the object at which the unit can do its work. It depends on the person's
    // equipment bit or the vehicle's type, and is 0 for vehicles not listed. kind8 allows type 11
    // to take a distance set by the running mission.
    const auto reachFor = [&](bool kind8) {
        if (person) return (person->mEquipment & 1) ? 140.0f : 400.0f;
        if (!vehicle) return 0.0f;
        if (type == 8 || type == 30 || type == 6) return 650.0f;
        if (type == 10) return 2000.0f;
        if (type == 11) {
            float distance = 400.0f;
            if (kind8)
                if (EMission* mission = GetRunningMission();
                    mission && mission->GetPathTolerance(mTargetId, distance))
                    return distance;
            // The literal is returned, not the variable, so a value written by a GetPathTolerance
            // call that returned false cannot get through.
            return 400.0f;
        }
        return 0.0f;
    };
    const auto object = [&](float distance, float factor) {
        mSearchTarget = std::make_unique<EObjectTarget>(target, distance, factor);
    };
    const auto point = [&](float tolerance) {
        mSearchTarget = std::make_unique<EPointTarget>(mTargetPosition);
        // Without a positive tolerance the target keeps the one it was constructed with.
        if (tolerance > 0.0f) mSearchTarget->SetAllTolerances(tolerance);
    };
    switch (mKind) {
        case 1:
        case 2:
        case 4:
        case 5: point(400.0f); break;
        case 8: object(reachFor(true), 0.8f); break;
        case 9:
        case 10:
            // Added to mInitFlags and not to mSearchFlags directly; StartSearch turns it into the
            // search flag at each start.
            if (mKind == 10) mInitFlags |= kNoOneCurveToFreeNodes;
            if (vehicle && type == 6)
                object(5000.0f, 0.8f);
            else if (!vehicle)
                object(reachFor(true), 0.8f);
            // Other vehicles get no target: the search start then gives up.
            break;
        case 11:
            if (vehicle)
                object(reachFor(false), 0.8f);
            else
                point(0.0f);
            break;
        case 12:
        case 13:
        case 37: object(30.0f, 0.6f); break;
        case 15: object(200.0f, 0.8f); break;
        case 17: mSearchTarget = std::make_unique<EObjectTarget>(target, 150.0f, int32_t(2)); break;
        case 23:
            // The unit is to arrive facing along the direction that GetApproachPosition filled in.
            // A direction of (0, 1) gives a heading of atan2(1, 0), about 1.57.
            mSearchTarget =
                std::make_unique<EPointTarget>(mTargetPosition, std::atan2(direction.y, direction.x));
            break;
        case 24:
            if (mContainerSwitch)
                point(0.0f);
            else
                mSearchTarget = std::make_unique<EObjectSightTarget>(target, uint8_t(16), mKindValue);
            break;
        case 25:
            if (mContainerSwitch)
                point(0.0f);
            else
                object(0.9f * mStopDistance, 0.8f);
            break;
        case 36: object(10.0f, 0.8f); break;
        case 38: object(1.0f, 0.8f); break;
        case 41: object(500.0f, 0.8f); break;
        case 42: object(60.0f, 0.8f); break;
        case 43: object(43.0f, 0.8f); break;
        default: point(vehicle ? 400.0f : 0.0f); break;
    }
    return true;
}

void EActionFindPath::PreparePointTarget() {
    if (mSearchTarget) return; // a re-plan keeps its target
    EPerson* person = OwnerPerson();
    EVehicle* vehicle = OwnerVehicle();
    // A vehicle on its way back to base skips the search for a free place and gets a far wider
    // tolerance below. While a bridge crossing is also among its actions it is treated like any
    // other vehicle.
    const bool returning =
        vehicle && mOwner->HasAction("EActionReturnToBase") && !mOwner->HasAction("EActionCrossBridge");
    ERouteFinder& router = ERouteFinder::Get();
    if (!returning) {
        const int32_t terrain = mOwner->GetTerrainClass();
        const float radius = person ? 75.0f : terrain == 6 ? 800.0f : terrain == 5 ? 150.0f : 300.0f;
        if (mGroupMove) {
            if (vehicle && !mForceLocal &&
                (mTargetPosition - mOwner->GetLogicalPosition()).GetLength() >=
                    findpath::GetMinStreetDistance()) {
                // Taken before the formation moves mTargetPosition, so this target keeps the place
                // common to the group. RetargetGroupStreet needs it to bring the group's vehicles
                // to the same stretch of street. Short trips and forced local searches do without
                // it.
                mGroupStreetTargetActive = true;
                mGroupStreetTarget = PointTarget(mTargetPosition, mUseHeading, mHeading);
                mGroupStreetTarget->SetAllTolerances(400.0f);
            }
            mTargetPosition = FormationPosition(mTargetPosition, radius, 2, false);
        } else {
            const VisVector_cl wanted = mTargetPosition;
            VisVector_cl p = wanted;
            // A third of the radius is tried first so that a near place wins over a far one: 100
            // before 300 for a road vehicle. The second try starts from the wanted point again, as
            // p may have been changed by the first.
            bool found = router.FindFreePositionNear(mOwner, p, radius / 3.0f, 2);
            if (!found) {
                p = wanted;
                found = router.FindFreePositionNear(mOwner, p, radius, 2);
            }
            if (found) mTargetPosition = p;
            // Where its circle took a road vehicle off a place the player named, its own
            // boxes may fit nearer. Where the circle found no place at all the place stays
            // as it is (the way there brings the vehicle as near as it gets; on the
            // harbour's quay a bridge layer's box meets the quay it reaches over), as it
            // does for the places actions choose. On a street the boxes are tried first
            // when the vehicle fits its lane: it stands on its own side of the centre line,
            // out of the way of the traffic that comes the other way (a car that drove on
            // when the place was chosen stops in its lane before a vehicle standing over the
            // line, and holds it short of the place).
            const bool moved = found && (mTargetPosition.x != wanted.x || mTargetPosition.y != wanted.y);
            p = wanted;
            // Terrain classes 5 and 6 are left out because the street test works on car streets.
            // KeepToOwnSide runs first and shifts p when it succeeds; when it declines, p is still
            // the wanted point and is tried only if the circle had moved the vehicle away from it.
            // If no spot fits, the circle's result stands.
            if (vehicle && (mInitFlags & kFitOwnBoxes) && terrain != 5 && terrain != 6 &&
                (KeepToOwnSide(p) || moved) &&
                (FindVehicleSpot(p, radius / 3.0f) || FindVehicleSpot(p, radius)))
                mTargetPosition = p;
        }
    }
    // From here on the target exists, so later plans return at the top of this method and keep the
    // place chosen now.
    mSearchTarget = PointTarget(mTargetPosition, mUseHeading, mHeading);
    if (vehicle) mSearchTarget->SetAllTolerances(returning ? 250000.0f : 2500.0f);
}

namespace {

// How far the point lies from a street piece's centre line, flat; a piece without length is
// infinitely far.
float DistanceToPiece(const ERouterStreetSegment& piece, const VisVector_cl& point) {
    const VisVector_cl along = piece.mEnd - piece.mStart;
    const float length2 = along.x * along.x + along.y * along.y;
    if (!(length2 > 0.0f)) return std::numeric_limits<float>::infinity();
    // The projection is clamped to the piece, so beyond an end the distance is measured to that
    // end. For a piece from (0, 0) to (100, 0) and the point (130, 40), t is 1.3, clamped to 1,
    // and the distance is 50.
    const float t = std::clamp(
        ((point.x - piece.mStart.x) * along.x + (point.y - piece.mStart.y) * along.y) / length2, 0.0f, 1.0f);
    return Length2D(piece.mStart + along * t - point);
}

} // namespace

// Gives the nearest car street piece whose carriageway covers the point. Null means either no
// street or a crossing, and the flag tells the two apart.
const ERouterStreetSegment* EActionFindPath::StreetPieceAt(const VisVector_cl& point, bool& crossing) {
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(ERouteFinder::kCarStreets);
    float best = std::numeric_limits<float>::infinity();
    const ERouterStreetSegment* nearest = nullptr;
    for (const ERouterStreetSegment& piece : graph.GetPieces()) {
        const float distance = DistanceToPiece(piece, point);
        // The carriageway reaches the width beyond the lane on either side of the centre line.
        if (distance <= 2.0f * piece.mWidth && distance < best) best = distance, nearest = &piece;
    }
    crossing = false;
    if (!nearest) return nullptr;
    float sx = 0.0f, sy = 0.0f;
    Direction2D(nearest->mStart, nearest->mEnd, sx, sy);
    for (const ERouterStreetSegment& piece : graph.GetPieces()) {
        float px = 0.0f, py = 0.0f;
        Direction2D(piece.mStart, piece.mEnd, px, py);
        // A second piece covering the point makes it a crossing only if it runs at more than about
        // 45 degrees to the nearest one. A bend of 30 degrees has a product of 0.87 and still
        // counts as the same street; a side street at a right angle has 0. The absolute value lets
        // pieces drawn in opposite directions count as parallel.
        if (DistanceToPiece(piece, point) <= 2.0f * piece.mWidth && std::fabs(px * sx + py * sy) < 0.7f) {
            crossing = true;
            return nullptr;
        }
    }
    return nearest;
}

// Gives the heading the vehicle should stand at on reaching the point, or NaN on a crossing, which
// callers must test for before using it. Off the streets it is the straight direction from where
// the vehicle is now.
float EActionFindPath::ArrivalHeading(const VisVector_cl& point) const {
    const VisVector_cl& from = mOwner->GetLogicalPosition();
    float dx = 0.0f, dy = 0.0f;
    Direction2D(from, point, dx, dy);
    // On a street the vehicle stands along it, facing the way it comes; on a crossing there
    // is no one way to stand (the circle's place stays).
    bool crossing = false;
    const ERouterStreetSegment* piece = StreetPieceAt(point, crossing);
    if (crossing) return std::numeric_limits<float>::quiet_NaN();
    if (piece) {
        float sx = 0.0f, sy = 0.0f;
        Direction2D(piece->mStart, piece->mEnd, sx, sy);
        // A piece's start and end say nothing about the way the vehicle comes, so the direction is
        // turned round when it opposes the approach. A piece drawn eastwards gives a westward
        // heading to a vehicle that comes from the east.
        if (sx * dx + sy * dy < 0.0f) sx = -sx, sy = -sy;
        return std::atan2(sy, sx);
    }
    return std::atan2(dy, dx);
}

// Shifts the point sideways until the vehicle standing there is clear of the centre line. Returns
// true only if it moved the point; on false the point is unchanged. StreetPieceAt has already
// ruled out a crossing, so the heading taken below is a number.
bool EActionFindPath::KeepToOwnSide(VisVector_cl& point) const {
    bool crossing = false;
    const ERouterStreetSegment* piece = StreetPieceAt(point, crossing);
    if (!piece) return false;
    const float heading = ArrivalHeading(point);
    // Right of the way the vehicle faces there.
    const float nx = std::sin(heading), ny = -std::cos(heading);
    // The signed distance from the centre line: positive on the right of the arrival heading,
    // negative on the left.
    const float u = (point.x - piece->mStart.x) * nx + (point.y - piece->mStart.y) * ny;
    // How far the vehicle's shapes reach to either side of it.
    ERouteFinder& router = ERouteFinder::Get();
    const VisVector_cl& at = mOwner->GetLogicalPosition();
    const float own = GetHeadingOf(mOwner->GetRotation());
    const float ax = -std::sin(own), ay = std::cos(own);
    // Half the vehicle's width, measured from its logical position as it stands now: each outline
    // corner is projected onto the axis across its present heading. The larger side counts when
    // the shapes are not symmetrical, and a vehicle without shapes gives 0.
    float half = 0.0f;
    for (int i = 0; i < router.GetObjectShapeCount(mOwner); ++i)
        if (ECollisionObject* shape = router.GetObjectShapeAt(mOwner, i)) {
            const ERouterOutline& outline = shape->GetOutline();
            for (int k = 0; k < outline.GetPointCount(); ++k) {
                const VisVector_cl& c = outline.GetPoint(k);
                half = std::max(half, std::fabs((c.x - at.x) * ax + (c.y - at.y) * ay));
            }
        }
    // Clear of the centre line by the searches' margin. One too wide for its lane stays
    // where it was sent, over the line unless something stands there: kept to the kerb, a
    // transporter's search took it the long way round the town.
    const float clear = half + 8.0f;
    // On the side the player pointed at; on the line itself, the vehicle's own right-hand one.
    const float side = u < -1.0f ? -1.0f : 1.0f;
    // Declines when there are no shapes to measure, when the far side would reach beyond the
    // carriageway, or when the point is already far enough over. With half = 100 and clear = 108
    // the vehicle needs 208, so a piece whose mWidth is 100 is too narrow and one of 110 is wide
    // enough.
    if (!(half > 0.0f) || clear + half > 2.0f * piece->mWidth + 1.0f || side * u >= clear) return false;
    // With clear = 108, a point 30 to the right moves 78 further right, and one 40 to the left
    // moves by -68 to end at -108.
    const float shift = side * clear - u;
    point.x += nx * shift;
    point.y += ny * shift;
    point = OnFloor(point, 150.0f);
    return true;
}

// Changes the point only on success, so the caller can repeat the call with a wider step from the
// same place.
bool EActionFindPath::FindVehicleSpot(VisVector_cl& point, float step) {
    // A road vehicle's circle reaches as far as its corners on every side: one as long as a
    // transporter meets the houses from the middle of any street, and a crane's meets a car
    // in the lane beside it. The vehicle's own boxes, turned as it will stand there, are
    // tried instead: the wanted point first, then the lattice around it along and across
    // that heading, nearest first.
    static constexpr int kPairs[25][2] = {{0, 0},   {0, -1}, {0, 1},  {-1, 0},  {1, 0},  {-1, -1}, {1, -1},
                                          {-1, 1},  {1, 1},  {0, -2}, {0, 2},   {-2, 0}, {2, 0},   {-1, -2},
                                          {1, -2},  {-1, 2}, {1, 2},  {-2, -1}, {-2, 1}, {2, -1},  {2, 1},
                                          {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    // Taken once for the wanted point and used for every lattice place, so the vehicle's boxes are
    // tested in one fixed direction.
    const float heading = ArrivalHeading(point);
    if (std::isnan(heading)) return false;
    const VisVector_cl d(std::cos(heading), std::sin(heading), 0.0f, 0.0f);
    const VisVector_cl n(d.y, -d.x, 0.0f, 0.0f);
    ERouteFinder& router = ERouteFinder::Get();
    for (const auto& [f, l] : kPairs) {
        // Each lattice index is worth half a step, so the places reach one full step from the
        // wanted point along either axis. A step of 100 tries offsets of 50 and 100.
        VisVector_cl c = point + (d * float(f) + n * float(l)) * (step / 2.0f);
        if (f != 0 || l != 0) c = OnFloor(c, 150.0f);
        c.w = 1.0f;
        VisMatrix3x3_cl rotation = HeadingRotation(heading);
        // ApplyPlacement works on a copy. The collision test needs the placed position, while the
        // caller gets the logical one back in point.
        VisVector_cl placed = c;
        mOwner->ApplyPlacement(placed, rotation);
        if (!router.HasCollision(mOwner, placed, rotation, ERouterGrid::kIgnoreMoving, 8.0f)) {
            point = c;
            return true;
        }
    }
    return false;
}

// ---- searches ----

void EActionFindPath::StartLocal() {
    ERouteFinder::Get().StartLocalSearch(mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation(),
                                         mSearchTarget.get(), mSearchFlags);
}

void EActionFindPath::StartStreet() {
    ERouteFinder::Get().StartStreetSearch(
        mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation(), mSearchTarget.get(), mSearchFlags,
        mWaterStreets ? ERouteFinder::kWaterStreets : ERouteFinder::kCarStreets, 0, mClosures);
}

// Settles the search flags for the owner, decides between a local and a street search, and starts
// it. mSearchTarget must have been prepared before. A failure is not returned but shown by mPhase,
// so the action ends at the next Update.
void EActionFindPath::StartSearch() {
    const GameState* game = GameState::Current();
    mSearchTick = game ? uint32_t(game->GetClock().GetTickCount()) : 0u;
    // Three starts without a success in between are allowed and the fourth fails.
    // OnSearchSucceeded sets the count back.
    if (mSearchCount >= 3) {
        mPhase = kFailed;
        return;
    }
    ++mSearchCount;
    mOwner->SetMoving(true);
    mOwner->SetPathFindingActive(true);
    mOwner->SetRouteActive(true);

    EPerson* person = OwnerPerson();
    EVehicle* vehicle = OwnerVehicle();
    if (person) {
        // The flags are changed in place and survive into the next start, so a flag added here
        // stays set unless some line clears it.
        if (person->CanDive() || person->GetRoleType() == EPerson::kRoleDrowning) mSearchFlags |= 8;
        if (person->HasStatus(5)) mSearchFlags &= ~2;
        if (person->mLinkedPersonId == person->mID) mSearchFlags |= 0x100000;
    } else if (vehicle) {
        const int32_t type = vehicle->GetVehicleType();
        if (!vehicle->IsCivilVehicle()) {
            // A success restarts the count, so a re-plan is a first search again, and a
            // squad vehicle held by civilians who do not step aside planned through them
            // again after every re-plan: from its second re-plan at one spot on, it plans
            // round them.
            if (mSearchCount == 1 && !mPlanAroundBystanders) {
                // The bit and mUnitCollisionMode are set and cleared together, and both branches
                // are written out because the flags persist from one search to the next.
                mSearchFlags |= 0x10;
                mUnitCollisionMode = true;
            } else {
                mSearchFlags &= ~0x10;
                mUnitCollisionMode = false;
            }
        }
        const int32_t terrain = vehicle->GetTerrainClass();
        mWaterStreets = terrain == 5 || terrain == 6;
        // Once set, mForceLocal is not cleared here: all further plans of this action then stay
        // off the streets.
        if (mRedirectPending || vehicle->mPath || type == 303 || type == 411) mForceLocal = true;
        if ((!mGroupMove || mFirstVehicleOfGroup) &&
            GetTargetEstimate(vehicle->GetLogicalPosition()) > 1500.0f)
            vehicle->StartSiren();
    }
    if (mInitFlags & kNoOneCurveToFreeNodes) mSearchFlags |= 0x8000;
    // Any cap left over from following the previous path is lifted for the new plan.
    mSpeedCap = mCurrentSpeed = GetBaseSpeed();
    mPartialPath = false;

    // Nothing to search for (an object target that is gone or hidden, or no target at all).
    if (!mSearchTarget) {
        mPhase = kFailed;
        return;
    }
    if ((person || vehicle) && (mSearchTarget->GetKind() == ERouterTarget::kObject ||
                                mSearchTarget->GetKind() == ERouterTarget::kObjectSight)) {
        EGenericObject* target = FindTarget();
        // Tested at the start of the search as well as in the preparation, because an object can
        // still be found by its id and yet be hidden.
        if (!target || (target->mObjectFlags & EGenericObject::kFlagHidden)) {
            mPhase = kFailed;
            return;
        }
    }

    const VisVector_cl& start = mOwner->GetLogicalPosition();
    if (vehicle) {
        const float d = GetTargetEstimate(start);
        const VisVector_cl end =
            mSearchTarget->GetPointCount() > 0 ? mSearchTarget->GetPoint(0) : mTargetPosition;
        mDirectLineBlocked =
            ERouteFinder::Get().FindFirstHit(start, end, 18, 0, 64, nullptr, nullptr, mOwner);
        // A street search is the normal case for vehicles, even when the direct line is open;
        // ChooseStreetCandidates and OnExitLegFound then weigh the street against that line. A
        // short trip with something in the way goes straight to the local search.
        if ((mDirectLineBlocked && d < findpath::GetMinStreetDistance()) || mForceLocal) {
            mStreetMode = false;
            StartLocal();
        } else {
            mStreetMode = true;
            StartStreet();
        }
    } else {
        mStreetMode = false;
        StartLocal();
    }
    mAccelerates = !person && !GameState::IsMultiplayer();
    mWaiting = false;
    mCurrentSegment = 0;
    mPathDistance = 0.0f;
    // Both kinds of search are polled in the same phase and written to mMainPath; mStreetMode
    // tells Update what the result is.
    mPhase = kFirstSearch;
}

int32_t EActionFindPath::PollInto(ERouterPath& path) {
    return ERouteFinder::Get().PollSearch(mOwner, path);
}

void EActionFindPath::ResetSmoothing() {
    mSmoothingFrom = 0;
    // Smoothing begins on the path that is driven first, which is the entry leg of a street route.
    // The range runs to the last node's index, or is 0 for an empty path.
    const ERouterPath& path = mStreetMode ? mEntryLeg : mMainPath;
    if (mStreetMode) mSmoothingSegment = 0;
    mSmoothingTo = path.GetNodeCount() > 0 ? path.GetNodeCount() - 1 : 0;
}

// ---- the update ----

int32_t EActionFindPath::Follow() {
    DoSmoothing();
    const int32_t result = mStreetMode ? FollowStreetRoute() : ProcessNormal();
    if (result == kActionFinished && mPartialPath && !mRedirectPending) {
        // The path stopped short of the target: plan again from here. A search stopped by
        // its limits is a success and restarts the search count, so a unit whose partial
        // paths bring it no further (its target walled in, or held by others) planned
        // again without end, each time a search to the limits: it gives up at the spot
        // as a blocked unit does.
        Stop(true);
        // Stop comes before this count, so the unit has halted whether it gives up here or plans
        // again.
        if (!CountReplanAtSpot()) return kActionFinished;
        mPhase = kPrepare;
        return kActionContinue;
    }
    return result;
}

void EActionFindPath::OnSearchSucceeded() {
    mOwner->RememberGoodPosition();
    // Called for every leg that is found, so the limit in StartSearch counts starts since the last
    // success and not over the whole action.
    mSearchCount = 0;
}

// Does one step per call and returns kActionContinue while there is more to do. The search phases
// only poll, so the movement of the unit is left to Follow.
int32_t EActionFindPath::Update() {
    if (!mOwner) return kActionFinished;
    switch (mPhase) {
        case kPrepare:
            // A target that is not a number (a damaged save) leads nowhere.
            if (!std::isfinite(mTargetPosition.x) || !std::isfinite(mTargetPosition.y) ||
                !std::isfinite(mTargetPosition.z) || !PrepareTarget())
                return kActionFinished;
            StartSearch();
            return kActionContinue;
        case kFirstSearch: {
            const int32_t state = PollInto(mMainPath);
            switch (state) {
                case ERouterSearch::kFailed:
                    // Falls back from the street to a local search while staying in this phase. It
                    // calls StartLocal directly, so the change does not count towards the three
                    // starts.
                    if (OwnerVehicle() && mStreetMode) {
                        mStreetMode = false;
                        mPartialPath = false;
                        StartLocal();
                        return kActionContinue;
                    }
                    // A squad person hemmed in by crew mates standing by (the crew let out
                    // in a ring round its vehicle, with a house and trees behind them) found
                    // no way out and stood where he was, his order dropped without a word:
                    // he plans once more past the mates, who let him through.
                    if (EPerson* person = OwnerPerson();
                        person && person->mIsSquadUnit && !(mSearchFlags & ERouterGrid::kIgnoreIdleSquad)) {
                        // The flag stays set, which also makes this branch run once at most; a
                        // second failure ends the action.
                        mSearchFlags |= ERouterGrid::kIgnoreIdleSquad;
                        StartSearch();
                        return kActionContinue;
                    }
                    return kActionFinished;
                case ERouterSearch::kCanceled:
                // A cancelled search does not end the action here: Follow goes on with the paths
                // it holds.
                case ERouterSearch::kNoFlightZone: return Follow();
                case ERouterSearch::kSuccess:
                case ERouterSearch::kSuccessWithLimit:
                    if (state == ERouterSearch::kSuccessWithLimit) mPartialPath = true;
                    OnSearchSucceeded();
                    // For a street search mMainPath so far holds only the way along the streets.
                    // The legs that join it to the vehicle and to the target still have to be
                    // searched, so nothing is published yet.
                    if (OwnerVehicle() && mStreetMode) {
                        ChooseStreetCandidates();
                        return kActionContinue;
                    }
                    PublishPath();
                    ResetSmoothing();
                    mPhase = kFollowing;
                    return Follow();
                default:
                    // A person stands still while the search is under way. The moving flag is
                    // kept, because Stop does nothing for an owner that is not marked as moving.
                    if (OwnerPerson()) Stop(false);
                    return kActionContinue;
            }
        }
        case kEntrySearch: {
            const int32_t state = PollInto(mEntryLeg);
            switch (state) {
                case ERouterSearch::kFailed:
                    // Forcing the local search first makes StartSearch take that branch; otherwise
                    // it could choose the same street again.
                    mForceLocal = true;
                    StartSearch();
                    return kActionContinue;
                case ERouterSearch::kCanceled:
                case ERouterSearch::kNoFlightZone: return Follow();
                case ERouterSearch::kSuccess:
                case ERouterSearch::kSuccessWithLimit:
                    if (state == ERouterSearch::kSuccessWithLimit) mPartialPath = true;
                    OnSearchSucceeded();
                    OnEntryLegFound();
                    return kActionContinue;
                default: return kActionContinue;
            }
        }
        case kExitSearch: {
            const int32_t state = PollInto(mExitLeg);
            switch (state) {
                case ERouterSearch::kFailed:
                    // The street route is not given up because its last leg failed: it is
                    // published and followed as it stands.
                    PublishPath();
                    mPhase = kFollowing;
                    return kActionContinue;
                case ERouterSearch::kCanceled:
                case ERouterSearch::kNoFlightZone: return Follow();
                case ERouterSearch::kSuccess:
                case ERouterSearch::kSuccessWithLimit:
                    if (state == ERouterSearch::kSuccessWithLimit) mPartialPath = true;
                    OnSearchSucceeded();
                    OnExitLegFound();
                    return kActionContinue;
                default: return kActionContinue;
            }
        }
        case kFollowing: return Follow();
        default:
            // Phase 5, and any phase a damaged save put outside 0..5.
            return kActionFinished;
    }
}

// ---- street route searches ----

void EActionFindPath::ChooseStreetCandidates() {
    // Picks up to three nodes of the street path where the vehicle could join it. A node must lie
    // farther away than twice the distance covered in the steps planned ahead: at 20 per step and
    // 10 steps, that is more than 400.
    const float stepLength = GetBaseSpeed() * 50.0f * GetTickLength();
    const float minimum = 2.0f * float(findpath::GetStepsInAdvance()) * stepLength;
    const VisVector_cl& at = mOwner->GetLogicalPosition();
    ERouteFinder& router = ERouteFinder::Get();
    mCandidateCount = 0;
    for (int i = 0; i < mMainPath.GetNodeCount() && mCandidateCount < 3; ++i) {
        const ERouterPathNode& node = mMainPath.GetNode(i);
        if (!((node.mPosition - at).GetLength() > minimum)) continue;
        // The test places the vehicle at the node with the node's heading, so a spot where it
        // could stand only at another angle is skipped.
        if (router.HasCollision(mOwner, node.mPosition, HeadingRotation(node.mHeading), 2, 50.0f)) continue;
        mCandidates[mCandidateCount] = i;
        mCandidatePositions[mCandidateCount] = node.mPosition;
        mCandidateHeadings[mCandidateCount] = node.mHeading;
        ++mCandidateCount;
    }
    // The phase is still kFirstSearch here, so the local search's result replaces the street path
    // in mMainPath and is then treated as the whole way.
    const auto dropStreet = [&] {
        mCandidateCount = 0;
        mStreetMode = false;
        mPartialPath = false;
        StartLocal();
    };
    if (mCandidateCount == 0) return dropStreet();
    if (!mDirectLineBlocked) {
        const float direct = GetTargetEstimate(at);
        const float fromStreetEnd =
            mMainPath.GetNodeCount() > 0
                ? GetTargetEstimate(mMainPath.GetNode(mMainPath.GetNodeCount() - 1).mPosition)
                : 0.0f;
        // Drops the farthest candidates while joining there cannot pay off against the open direct
        // line. With direct = 3000, a street end 500 from the target and joins at 800, 1900 and
        // 2700, the last gives 3200 and goes; 1900 gives 2400, so two remain. When the last one
        // left also fails, the street is dropped.
        while (mCandidateCount > 0) {
            const float joinAt = (mCandidatePositions[mCandidateCount - 1] - at).GetLength();
            const bool fails =
                joinAt >= 4000.0f || fromStreetEnd >= 4000.0f || joinAt + fromStreetEnd > direct;
            if (!fails) break;
            if (mCandidateCount == 1) return dropStreet();
            --mCandidateCount;
        }
    }
    StartEntrySearch();
}

void EActionFindPath::StartEntrySearch() {
    mPhase = kEntrySearch;
    std::vector<VisVector_cl> points;
    std::vector<float> headings;
    std::vector<bool> flags;
    for (int k = 0; k < mCandidateCount; ++k) {
        VisVector_cl p = mCandidatePositions[k];
        // The point is raised before the lookup so that it does not start below the floor it is
        // meant to land on.
        p.z += 100.0f;
        if (EScene* scene = GetScene()) p.z = scene->GetGrid().GetFloorHeight(p);
        points.push_back(p);
        headings.push_back(mCandidateHeadings[k]);
        flags.push_back(true);
    }
    // The real target is offered beside the joining nodes, so the search may also end there
    // directly. OnEntryLegFound recognises that case.
    points.push_back(mSearchTarget->GetPoint(0));
    headings.push_back(mSearchTarget->GetHeading(0));
    flags.push_back(mSearchTarget->HasHeading(0));
    mStreetEntryTarget = std::make_unique<EPointListTarget>(points, headings, flags);
    ERouteFinder::Get().StartLocalSearch(mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation(),
                                         mStreetEntryTarget.get(), mSearchFlags);
}

// The poll does not say which of the offered points was reached, so this is read from the leg's
// end: the nearest candidate counts if it lies within half the owner's radius, measured flat. An
// owner of radius 100 must end less than 50 from it.
void EActionFindPath::OnEntryLegFound() {
    const VisVector_cl end = mEntryLeg.GetNodeCount() > 0 ? mEntryLeg.GetPositionAt(mEntryLeg.GetLength())
                                                          : mOwner->GetLogicalPosition();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = 0; k < mCandidateCount; ++k) {
        const float d = Length2D(mCandidatePositions[k] - end);
        if (d < bestDistance) bestDistance = d, best = k;
    }
    if (best < 0 || !(bestDistance < 0.5f * mOwner->GetRadius())) {
        // The entry leg went straight to the target: a plain local path.
        mChosenEntry = -1;
        // Without street mode the follower and PublishPath read mMainPath, so the leg is copied
        // there and replaces the street path.
        mMainPath = mEntryLeg;
        mStreetMode = false;
        PublishPath();
        ResetSmoothing();
        mPhase = kFollowing;
        return;
    }
    mChosenEntry = mCandidates[best];
    // A candidate was matched and candidates are nodes of this path, so it has at least one node.
    const ERouterPathNode& last = mMainPath.GetNode(mMainPath.GetNodeCount() - 1);
    VisVector_cl start = last.mPosition;
    start.z += 100.0f;
    if (EScene* scene = GetScene()) start.z = scene->GetGrid().GetFloorHeight(start);
    // Must come before the search below, since it may move the point of the target that the search
    // is given.
    if (mGroupStreetTargetActive) RetargetGroupStreet(start);
    // The exit leg is planned from the street's last node, in the heading the vehicle will have
    // there, not from where the vehicle is now.
    ERouteFinder::Get().StartLocalSearch(mOwner, start, HeadingRotation(last.mHeading), mSearchTarget.get(),
                                         mSearchFlags);
    // The entry leg did reach the street, so a limit met by the earlier searches no longer marks
    // the route as short. The exit leg's own result can set it again.
    mPartialPath = false;
    mPhase = kExitSearch;
}

void EActionFindPath::OnExitLegFound() {
    // The two legs alone are compared with the direct estimate, without the street between them:
    // an entry of 900 and an exit of 1400 already exceed a direct 2000. With the direct line
    // blocked the estimate says too little, so the route is kept.
    if (!mDirectLineBlocked &&
        mEntryLeg.GetLength() + mExitLeg.GetLength() > GetTargetEstimate(mOwner->GetLogicalPosition())) {
        // The street detour is longer than going straight.
        mStreetMode = false;
        mPartialPath = false;
        // Going back to the first phase makes the local result land in mMainPath, as for a vehicle
        // that never tried the street.
        mPhase = kFirstSearch;
        StartLocal();
        return;
    }
    PublishPath();
    ResetSmoothing();
    mPhase = kFollowing;
}

bool EActionFindPath::RetargetGroupStreet(const VisVector_cl& exitStart) {
    mGroupStreetTargetTried = true;
    if (!mGroupStreetTarget || !mSearchTarget || mGroupStreetTarget->GetPointCount() == 0) {
        mGroupStreetTargetActive = false;
        return false;
    }
    // The street point nearest the group's target, a height below it counting tenfold.
    const VisVector_cl target = mGroupStreetTarget->GetPoint(0);
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(
        mWaterStreets ? ERouteFinder::kWaterStreets : ERouteFinder::kCarStreets);
    bool found = false;
    float best = std::numeric_limits<float>::infinity(), width = 0.0f;
    VisVector_cl nearest;
    for (const ERouterStreetSegment& piece : graph.GetPieces()) {
        const VisVector_cl along = piece.mEnd - piece.mStart;
        const float length2 = along.x * along.x + along.y * along.y;
        float t =
            length2 > 0.0f
                ? ((target.x - piece.mStart.x) * along.x + (target.y - piece.mStart.y) * along.y) / length2
                : 0.0f;
        // A piece without length gets t = 0, so its start is used without dividing by zero.
        t = std::clamp(t, 0.0f, 1.0f);
        const VisVector_cl point = piece.mStart + along * t;
        float distance = (target - point).GetLength();
        const float below = target.z - point.z;
        // Keeps a target on a raised level from snapping to the street beneath it. A street 300
        // directly below counts as 3300, so one at the target's height 1000 away is preferred.
        if (below > 100.0f) distance += 10.0f * below;
        if (distance < best) {
            best = distance;
            nearest = point;
            width = piece.mWidth;
            found = true;
        }
    }
    if (found) {
        VisVector_cl u = nearest - exitStart;
        const float l = u.GetLength();
        if (l > 0.0f) u = u * (1.0f / l);
        // Moves the point off the centre line by the piece's width, to the right of the direction
        // from the street's exit. For u = (1, 0, 0) and a width of 150, y falls by 150.
        VisVector_cl moved(nearest.x + width * u.y, nearest.y - width * u.x, nearest.z - width * u.z, 1.0f);
        // A street too far from the group's target is not used; the unit then keeps its own target
        // and the shared one is switched off. When it is near enough, both targets get the new
        // point so that they stay in agreement.
        if ((moved - target).GetLength() < findpath::GetGroupStreetTargetDistance()) {
            mSearchTarget->SetPoint(0, moved);
            mGroupStreetTarget->SetPoint(0, moved);
            return true;
        }
    }
    mGroupStreetTargetActive = false;
    return false;
}

// ---- published path (multiplayer servers) ----

void EActionFindPath::PublishPath() {
    // The owner's published path is kept up on the server side alone; elsewhere this and
    // ClearPublishedPath do nothing.
    if (!GameState::IsServerSide()) return;
    auto path = std::make_unique<ERouterPath>();
    float distance = mPathDistance;
    if (mStreetMode) {
        *path = mEntryLeg;
        if (mMainPath.GetNodeCount() > 0) {
            // The joined path takes the street from the chosen entry node on, as the vehicle never
            // drives the part before it. A negative index, meaning none chosen, counts as the
            // first node.
            const int first = std::max(0, mChosenEntry);
            if (path->GetNodeCount() == 0) path->SetType(mMainPath.GetType());
            path->Append(mMainPath, first, true);
        }
        if (mExitLeg.GetNodeCount() > 0) path->Append(mExitLeg, 0, true);
        if (mCurrentSegment >= 1 && mEntryLeg.GetNodeCount() > 0)
            distance += mEntryLeg.GetLength() - mMainPath.GetNodeDistance(mChosenEntry + 1);
        // mPathDistance is measured within the current leg, while the published value runs along
        // the joined path. With an entry leg of 900, 600 subtracted for the skipped street, a
        // street of 5000 and 200 driven on the exit leg, the sum is 5500.
        if (mCurrentSegment == 2) distance += mMainPath.GetLength();
    } else {
        *path = mMainPath;
    }
    mOwner->mRouterPath = std::move(path);
    mOwner->mNetPathDistance = distance;
}

void EActionFindPath::ClearPublishedPath() {
    if (!GameState::IsServerSide()) return;
    mOwner->mRouterPath.reset();
    // The negative distance marks that there is no path, which 0 could not, as that is the start
    // of one.
    mOwner->mNetPathDistance = -1.0f;
}

// ---- stop and abort ----

void EActionFindPath::Stop(bool clearMoving) {
    // An owner not marked as moving is left alone, so a second call after Stop(true) has no
    // effect.
    if (!mOwner || !mOwner->IsMoving()) return;
    if (clearMoving) mOwner->SetMoving(false);
    mOwner->mReversing = false;
    mOwner->SetTransformSmoothed(mOwner->GetLogicalPosition(), mOwner->GetRotation(), true);
    mOwner->mCurrentSpeed = 0.0f;
    if (EVehicle* vehicle = OwnerVehicle()) {
        vehicle->OnStopDriving();
        if (mBlinkerState != 0) {
            vehicle->SetBlinkers(0);
            mBlinkerState = 0;
        }
        vehicle->SetBrakeLights(true);
    } else if (EPerson* person = OwnerPerson()) {
        person->PlayIdleAnimation();
    }
    mCurrentSpeed = 0.0f;
}

void EActionFindPath::Abort(bool interrupted) {
    if (!mOwner) return;
    // Relies on the three search phases having consecutive values. A new phase placed between them
    // would be cancelled like a search.
    if (mPhase >= kFirstSearch && mPhase <= kExitSearch) ERouteFinder::Get().CancelSearch(mOwner);
    if (interrupted || !IsStraightLineIntoNextMove(mOwner)) Stop(true);
    // Called here as well because Stop may have been skipped above, or may have returned early for
    // a vehicle that was not moving.
    if (EVehicle* vehicle = OwnerVehicle()) vehicle->OnStopDriving();
    mOwner->SetPathFindingActive(false);
    mOwner->SetRouteActive(false);
    ClearPublishedPath();
}

EActionInfo& EActionFindPath::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mTargetPosition.x);
    info.Data1.SetFloat(mTargetPosition.y);
    info.Data2.SetFloat(mTargetPosition.z);
    return info;
}

// ---- saved form ----

bool EActionFindPath::SerializeTo(EArchive& archive) {
    // The fields have no names or tags in the archive, so SerializeFrom must read the same types
    // in the same order. Some go out under another type, such as mKind as uint32_t, mLastMoveFlags
    // as char and mWaterStreets as a 32-bit number.
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mSearchTick);
    archive.Write(mPartialPath);
    archive.Write(mSlowWalk);
    archive.Write(mFormationApplied);
    archive.Write(mGroupStreetTargetTried);
    archive.Write(mGroupMove);
    archive.Write(mFirstVehicleOfGroup);

    archive.Write(mLateralOffset);
    archive.Write(mLongitudinalOffset);
    archive.Write(mGroupCentre);
    archive.Write(mTargetPosition);

    archive.Write(mTargetId);
    archive.Write(mUseHeading);
    archive.Write(mHeading);
    archive.Write(uint32_t(mKind));
    archive.Write(mKindValue);

    if (!WriteTarget(archive, mSearchTarget.get()) || !WriteTarget(archive, mStreetEntryTarget.get()))
        return false;
    archive.Write(mGroupStreetTargetActive);
    if (!WriteTarget(archive, mGroupStreetTarget.get())) return false;

    // The loader rejects a count outside 0 to 3, so it is clamped here to keep the form readable.
    const int32_t count = std::clamp(mCandidateCount, 0, 3);
    archive.Write(count);
    for (int k = 0; k < count; ++k) archive.Write(mCandidates[k]);
    archive.Write(mChosenEntry);

    archive.Write(mSpeedCap);
    archive.Write(mCurrentSpeed);
    archive.Write(mPathDistance);
    archive.Write(mPhase);
    archive.Write(mStreetMode);
    archive.Write(mForceLocal);
    archive.Write(mDirectLineBlocked);

    if (!mEntryLeg.SerializeTo(archive) || !mMainPath.SerializeTo(archive) || !mExitLeg.SerializeTo(archive))
        return false;

    archive.Write(mCurrentSegment);
    archive.Write(mAccelerates);
    archive.Write(char(mLastMoveFlags));
    archive.Write(mWaiting);
    archive.Write(mWaitingTime);
    archive.Write(mSearchFlags);
    archive.Write(mInitFlags);
    archive.Write(mSearchCount);

    archive.Write(mStopDistance);
    archive.Write(mWarnDistance);
    archive.Write(mUnitCollisionMode);
    archive.Write(mSmoothingFrom);
    archive.Write(mSmoothingTo);
    archive.Write(mSmoothingSegment);
    archive.Write(mContainerSwitch);
    archive.Write(mBlinkerEnd);
    archive.Write(uint32_t(mBlinkerState));
    archive.Write(uint32_t(mWaterStreets ? 1 : 0));

    // The flag tells the loader whether an effect follows; without it the name could not be found.
    archive.Write(mTerrainEffect != nullptr);
    if (mTerrainEffect) archive.Write(*mTerrainEffect);
    archive.Write(mTerrainEffectName);
    return true;
}

// Stops at the first read that fails and returns false. The fields read up to then keep their new
// values, so after a failure the action is a mixture and must not be run.
bool EActionFindPath::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive)) return false;
    const auto ok = [&](int read) { return read > 0; };
    uint32_t kind = 0;
    if (!ok(archive.Read(mSearchTick)) || !ok(archive.Read(mPartialPath)) || !ok(archive.Read(mSlowWalk)) ||
        !ok(archive.Read(mFormationApplied)) || !ok(archive.Read(mGroupStreetTargetTried)) ||
        !ok(archive.Read(mGroupMove)) || !ok(archive.Read(mFirstVehicleOfGroup)) ||
        !ok(archive.Read(mLateralOffset)) || !ok(archive.Read(mLongitudinalOffset)) ||
        !ok(archive.Read(mGroupCentre)) || !ok(archive.Read(mTargetPosition)) ||
        !ok(archive.Read(mTargetId)) || !ok(archive.Read(mUseHeading)) || !ok(archive.Read(mHeading)) ||
        !ok(archive.Read(kind)) || !ok(archive.Read(mKindValue)))
        return false;
    mKind = int32_t(kind);
    if (!ReadTarget(archive, mSearchTarget) || !ReadTarget(archive, mStreetEntryTarget) ||
        !ok(archive.Read(mGroupStreetTargetActive)) || !ReadTarget(archive, mGroupStreetTarget))
        return false;

    int32_t count = 0;
    // Checked before the loop, as the count is used to index the three-element array.
    if (!ok(archive.Read(count)) || count < 0 || count > 3) return false;
    for (int k = 0; k < 3; ++k) mCandidates[k] = 0;
    for (int k = 0; k < count; ++k)
        if (!ok(archive.Read(mCandidates[k]))) return false;
    mCandidateCount = count;
    if (!ok(archive.Read(mChosenEntry))) return false;

    if (!ok(archive.Read(mSpeedCap)) || !ok(archive.Read(mCurrentSpeed)) ||
        !ok(archive.Read(mPathDistance)) || !ok(archive.Read(mPhase)) || !ok(archive.Read(mStreetMode)) ||
        !ok(archive.Read(mForceLocal)) || !ok(archive.Read(mDirectLineBlocked)))
        return false;
    if (!mEntryLeg.SerializeFrom(archive) || !mMainPath.SerializeFrom(archive) ||
        !mExitLeg.SerializeFrom(archive))
        return false;

    // These were written in a different type from their members, so they are read into matching
    // locals and converted afterwards.
    char lastFlags = 0;
    uint32_t blinkerState = 0, waterStreets = 0;
    if (!ok(archive.Read(mCurrentSegment)) || !ok(archive.Read(mAccelerates)) ||
        !ok(archive.Read(lastFlags)) || !ok(archive.Read(mWaiting)) || !ok(archive.Read(mWaitingTime)) ||
        !ok(archive.Read(mSearchFlags)) || !ok(archive.Read(mInitFlags)) || !ok(archive.Read(mSearchCount)) ||
        !ok(archive.Read(mStopDistance)) || !ok(archive.Read(mWarnDistance)) ||
        !ok(archive.Read(mUnitCollisionMode)) || !ok(archive.Read(mSmoothingFrom)) ||
        !ok(archive.Read(mSmoothingTo)) || !ok(archive.Read(mSmoothingSegment)) ||
        !ok(archive.Read(mContainerSwitch)) || !ok(archive.Read(mBlinkerEnd)) ||
        !ok(archive.Read(blinkerState)) || !ok(archive.Read(waterStreets)))
        return false;
    mLastMoveFlags = uint8_t(lastFlags);
    mBlinkerState = int32_t(blinkerState);
    mWaterStreets = waterStreets != 0;

    bool effect = false;
    if (!ok(archive.Read(effect))) return false;
    if (effect) {
        // Read completely before the old effect is released. If the read fails, the unique_ptr
        // frees the new object and mTerrainEffect is unchanged.
        auto restored = std::make_unique<ParticleEffect>();
        if (!ok(archive.Read(*restored))) return false;
        ReleaseTerrainEffect();
        // Ownership passes to the plain member pointer, which ReleaseTerrainEffect gives up again.
        mTerrainEffect = restored.release();
    }
    BLString name;
    if (!ReadText(archive, name)) return false;
    mTerrainEffectName = name;
    // Not part of the saved form: the redirect is derived from the owner's actions as in
    // CommonInit, and the count of re-plans at one spot starts afresh.
    mRedirectPending = mOwner && mOwner->HasAction("EActionRedirectCar");
    mReplansAtSpot = 0;
    return true;
}

// ---- push methods ----

EActionFindPath* EGenericObject::PushActionFindPathToPoint(int32_t mode, float x, float y, float z) {
    // The Init method runs inside the callback and its false return, for instance from a failed
    // base Init, reports that the action could not be set up.
    return PushActionWith<EActionFindPath>(*this, mode, PushPhysics::kRefuse, [&](EActionFindPath& action) {
        return action.InitToPoint(this, x, y, z, 0);
    });
}

EActionFindPath* EGenericObject::PushActionFindPathToPointWithFlags(int32_t mode, float x, float y, float z,
                                                                    int32_t flags) {
    return PushActionWith<EActionFindPath>(*this, mode, PushPhysics::kRefuse, [&](EActionFindPath& action) {
        // The cast keeps the bit pattern. These bits become mInitFlags, where kFitOwnBoxes affects
        // the choice of the place and kNoOneCurveToFreeNodes the search.
        return action.InitToPoint(this, x, y, z, uint32_t(flags));
    });
}

EActionFindPath* EGenericObject::PushActionFindPathToPointWithHeading(int32_t mode, float x, float y, float z,
                                                                      float heading) {
    return PushActionWith<EActionFindPath>(*this, mode, PushPhysics::kRefuse, [&](EActionFindPath& action) {
        return action.InitToPointWithHeading(this, x, y, z, heading);
    });
}

EActionFindPath* EGenericObject::PushActionFindPathToObject(int32_t mode, EGenericObject* target,
                                                            int32_t kind, float kindValue, float stopDistance,
                                                            float warnDistance) {
    return PushActionWith<EActionFindPath>(*this, mode, PushPhysics::kRefuse, [&](EActionFindPath& action) {
        // A null target makes InitToObject return false before anything is stored.
        return action.InitToObject(this, target, kind, kindValue, stopDistance, warnDistance);
    });
}

EActionFindPath* EGenericObject::PushActionFindPathToObject(int32_t mode, EGenericObject* target,
                                                            int32_t kind, float kindValue) {
    // Supplies a stop distance of 50 and a warning distance of 200.
    return PushActionFindPathToObject(mode, target, kind, kindValue, 50.0f, 200.0f);
}

EActionFindPath* EGenericObject::PushActionFindPathToTarget(int32_t mode, ERouterTarget* target) {
    return PushActionWith<EActionFindPath>(*this, mode, PushPhysics::kRefuse, [&](EActionFindPath& action) {
        // InitWithTarget clones the target, so the caller keeps ownership of the one passed in.
        return action.InitWithTarget(this, target);
    });
}
