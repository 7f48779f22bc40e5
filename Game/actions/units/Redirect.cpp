/*
 * Works in two halves: an action on the officer that picks vehicles, and an action on each picked
 * vehicle that brings it onto its new lane. The officer's first Update runs SetUp, which chooses a
 * path, turns the officer and places mTrigger; every step then evaluates that trigger and lets
 * HandOut push the vehicle action, keeping only the vehicle's id. The vehicle's Update fixes
 * direction and end node first, then calls IsOnPath, whose mNodeIndex BuildDetour reads, so that
 * order has to stay.
 */
#include "Game/actions/units/Redirect.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <vector>

const char EActionRedirect::kClassName[] = "EActionRedirect";
const char EActionRedirectCar::kClassName[] = "EActionRedirectCar";

namespace {

constexpr float kRedirectPi = 3.14159265358979f;
constexpr int32_t kRedirectSendEquipment = 4096;

// Turns the difference of two headings into the unsigned angle between them, 0 to pi, whatever
// range the headings came in. A difference of 6.0 gives 2 * pi - 6.0, about 0.28, and -3.0 gives
// 3.0.
float RedirectFoldPi(float a) {
    a = std::fabs(std::fmod(a, 2.0f * kRedirectPi));
    return a > kRedirectPi ? 2.0f * kRedirectPi - a : a;
}

VisVector_cl RedirectPoint(const EPolygonPoint* p) {
    return VisVector_cl(p->x, p->y, p->z, 1.0f);
}

} // namespace

// ---- the officer ----

EActionRedirect::~EActionRedirect() {
    if (!mTrigger) return;
    if (EScene* scene = GetScene()) scene->RemoveActor(mTrigger);
}

void EActionRedirect::Abort(bool) {
    // Only the animation is put back here; the trigger stays in the scene until the destructor
    // runs.
    if (auto* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->PlayIdleAnimation();
}

bool EActionRedirect::SetUp() {
    mOwner->PlayAnimation(BLString("sendvehicle"), true, false, false);
    EPerson* person = Actor::AsPerson(mOwner);
    if (person) person->SetEquipment(kRedirectSendEquipment);
    // Cleared before anything can fail, so the set-up is tried once; after a false return Update
    // finishes the action.
    mFirstStep = false;

    EScene* scene = GetScene();
    const VisVector_cl p = mOwner->GetLogicalPosition();
    // The local x axis points ahead, so this is the direction behind the officer, the way oncoming
    // traffic moves.
    const VisVector_cl back = mOwner->GetRotation() * VisVector_cl(-1, 0, 0);
    EPath* chosen = nullptr;
    float best = 0.0f;
    if (scene)
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
            auto* path = dynamic_cast<EPath*>(n->GetValue());
            if (!path) continue;
            VisVector_cl direction;
            int node = 0;
            float score = path->FindNearestPoint(p, EPath::kCentreLine, direction, node);
            // Applied before the direction term, so the factor stretches the distance score but
            // not the bonus: 60 becomes 600 and can still drop to 100.
            if (!path->mPreferred) score *= 10.0f;
            direction.z = 0.0f;
            const float length = std::hypot(direction.x, direction.y);
            // Takes up to 500 off when the returned direction points behind the officer and adds
            // up to 500 when it points ahead. A score of 300 pointing straight back ends at -200
            // and beats a score of 100 pointing straight ahead, which ends at 600.
            if (length > 0.0f) score -= 500.0f * (direction.x * back.x + direction.y * back.y) / length;
            // Scores can be positive or negative while best starts at 0, so the first candidate
            // has to enter through !chosen. Paths with a travel speed of 16 or more are left out.
            if (path->mTravelSpeed < 16.0f && (!chosen || score < best)) {
                chosen = path;
                best = score;
            }
        }
    if (!chosen) {
        ConPrintAndLog("no path found for redirect.");
        return false;
    }
    const EPolygon& nodes = chosen->mPoints;
    if (nodes.GetPointCount() < 2) {
        ConPrintAndLog("path not valid for redirect.");
        return false;
    }
    // Face the traffic: against the segment that passes nearest.
    float nearest = 0.0f;
    VisVector_cl facing(1, 0, 0);
    // A tie stays with the earlier segment. a - b points from the segment's end to its start: for
    // a = (0, 0) and b = (100, 0) the officer looks along (-100, 0), a heading of pi.
    for (int i = 0; i + 1 < nodes.GetPointCount(); ++i) {
        const VisVector_cl a = RedirectPoint(nodes.GetPoint(i)), b = RedirectPoint(nodes.GetPoint(i + 1));
        const VisVector_cl c = ClosestPointOnSegment(p, a, b);
        const VisVector_cl d = c - p;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (i == 0 || distance < nearest) {
            nearest = distance;
            facing = a - b;
        }
    }
    float heading = std::atan2(facing.y, facing.x);
    // On a backward path the heading is turned by half a circle: the pi from the example above
    // becomes 2 * pi, which fmod brings to 0.
    if (chosen->mPathType == EPath::kBackward) heading = std::fmod(heading + kRedirectPi, 2.0f * kRedirectPi);
    if (person) {
        // The new rotation is set before the search because FindFreePosition is given the owner
        // itself; the old one is kept to be put back when no room is found. Only the yes or no of
        // the search is used, and the officer stays where it stands.
        const VisMatrix3x3_cl previous = mOwner->GetRotation();
        VisMatrix3x3_cl turned;
        SetRotationMatrixZ(turned, heading);
        mOwner->SetRotation(turned);
        VisVector_cl free = mOwner->GetLogicalPosition();
        if (!ERouteFinder::Get().FindFreePosition(mOwner, free, 10.0f, 0.5f, 0)) {
            ConPrintAndLog("?Could not rotate owner to face against path dir");
            mOwner->SetRotation(previous);
            return false;
        }
    }
    // The area 100 to 300 in front, 800 wide, reaching 150 below the officer.
    const VisMatrix3x3_cl r = mOwner->GetRotation();
    const VisVector_cl f = r * VisVector_cl(100, 0, 0);
    const VisVector_cl s = r * VisVector_cl(0, -400, 0);
    const VisVector_cl d = r * VisVector_cl(0, 0, -150);
    EPolygon area;
    for (const VisVector_cl& q : {p + f * 3.0f + s + d, p + f + s + d, p + f - s + d, p + f * 3.0f - s + d})
        area.AddPoint(q, false);
    auto* trigger = new ETrigger();
    trigger->mFlags = ETrigger::kVehicles;
    trigger->SetPoints(area);
    trigger->SetHeight(300.0f);
    if (scene) {
        mTrigger = static_cast<ETrigger*>(scene->AddActor(trigger, true));
        if (mTrigger) {
            // Its box and grid cells from the area, then out of sight.
            mTrigger->UpdateShape();
            mTrigger->SetVisible(false);
        }
    } else {
        // Without a scene nothing else has taken the trigger, so it is deleted here. The set-up
        // still succeeds, and Update goes on with nothing to hand out.
        delete trigger;
    }
    return true;
}

int32_t EActionRedirect::Update() {
    if (!mOwner) return kActionFinished;
    if (mFirstStep && !SetUp()) return kActionFinished;
    if (!mTrigger) return kActionContinue;
    // Has to come before HandOut, which works from the trigger's mInside list.
    mTrigger->Evaluate(kActorObject | kActorVehicle | kActorPerson);
    HandOut();
    return kActionContinue;
}

void EActionRedirect::HandOut() {
    const GameState* game = GameState::Current();
    const bool plainFreeplay = game && game->IsFreeplay() && GetActiveModVariable().empty();
    EPerson* officer = Actor::AsPerson(mOwner);
    const float heading = HeadingFromMatrix(mOwner->GetRotation());
    // A copy: the pushes below may change what the trigger holds.
    const std::vector<Actor*> inside = mTrigger->mInside;
    for (Actor* actor : inside) {
        EVehicle* vehicle = actor && actor->GetType() == kActorVehicle ? Actor::AsVehicle(actor) : nullptr;
        if (!vehicle || !vehicle->mPath) continue;
        const BLString& name = vehicle->GetNarrowName();
        // Trains are left alone only in freeplay with no mod active, told by the first five
        // letters of the name in upper or lower case. They are not recorded, so they are tested
        // again on later steps.
        if (plainFreeplay && name.GetLength() >= 5 && os::strnicmp(name.GetText(), "train", 5) == 0) continue;
        if (mRedirected.count(vehicle->mID) || !vehicle->mPathForward) continue;
        // Recorded before the mission and heading tests, so a vehicle that fails one of them is
        // not considered again by this officer.
        mRedirected.insert(vehicle->mID);
        if (EMission* mission = GetRunningMission(); mission && officer)
            if (!mission->MayRedirectPerson(officer, vehicle)) return;
        // Less than a quarter turn apart means the vehicle drives away from the officer. With the
        // officer at heading 0, a vehicle at 0.5 is skipped and one at 3.0 is turned back.
        if (RedirectFoldPi(heading - HeadingFromMatrix(vehicle->GetRotation())) < kRedirectPi / 2.0f)
            continue;
        vehicle->PushActionRedirectCar(kPushInterrupt, false, false);
    }
}

bool EActionRedirect::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mFirstStep);
    archive.WriteInt(mTrigger ? mTrigger->mID : -1);
    archive.WriteInt(int32_t(mRedirected.size()));
    for (int32_t id : mRedirected) archive.WriteInt(id);
    return true;
}

bool EActionRedirect::SerializeFrom(EArchive& archive) {
    int32_t triggerId = -1, count = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mFirstStep) <= 0 ||
        archive.ReadInt(triggerId) <= 0 || archive.ReadInt(count) <= 0)
        return false;
    // Outside data: a count the remaining bytes cannot hold is refused before reading.
    if (count < 0 || int64_t(count) * 4 > int64_t(archive.GetRemainingBytes())) return false;
    mRedirected.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (archive.ReadInt(id) <= 0) return false;
        mRedirected.insert(id);
    }
    EScene* scene = GetScene();
    // The triggers must be in the scene before this runs. If the id finds none, mTrigger is null,
    // and a cleared mFirstStep means that no new one is made.
    mTrigger = scene && triggerId != -1 ? dynamic_cast<ETrigger*>(scene->FindTrigger(triggerId)) : nullptr;
    return true;
}

// ---- the vehicle ----

bool EActionRedirectCar::Init(EGenericObject* owner, bool keepDirection, bool alwaysDetour) {
    // Both lanes must have points because Update may flip mPathForward and then works on the lane
    // of the new direction.
    if (!EAction::Init(owner) || !owner || !(owner->GetType() & kActorVehicle) || !owner->mPath) return false;
    if (owner->mPath->GetNodeSet().GetPointCount() == 0 ||
        owner->mPath->GetOtherNodeSet().GetPointCount() == 0)
        return false;
    mKeepDirection = keepDirection;
    mAlwaysDetour = alwaysDetour;
    mFirstStep = true;
    mNodeIndex = -1;
    return true;
}

// Measures the owner against the lane of its current direction and leaves the nearest node in
// mNodeIndex. With nothing to measure it answers true with mNodeIndex at -1, on which BuildDetour
// does nothing and Update pushes no move.
bool EActionRedirectCar::IsOnPath() {
    mNodeIndex = -1;
    EPath* path = mOwner->mPath;
    if (!path) return true;
    const EPolygon& lane = path->GetNodeSetForDirection(mOwner->mPathForward);
    if (lane.GetPointCount() == 0) return true;
    VisVector_cl direction;
    int node = -1;
    const float distance = path->GetDistanceToNodeList(lane, mOwner->GetLogicalPosition(), direction, node);
    if (node < 0 || node >= lane.GetPointCount() || distance >= 1e29f) return true;
    // Set before the distance and heading tests, since BuildDetour needs the node when the answer
    // is false.
    mNodeIndex = node;
    if (distance > 70.0f) return false;
    // Being near is not enough; the vehicle must also point along the lane within 0.349 radians,
    // about 20 degrees. With the nearest point at (0, 0) and the next node at (100, 0), a heading
    // of 0.3 passes and 0.4 does not. The last node has no next one, so there distance alone
    // decides.
    if (node + 1 < lane.GetPointCount()) {
        const VisVector_cl at = mOwner->GetLogicalPosition();
        const VisVector_cl nearest = ClosestPointOnSegment(
            at, RedirectPoint(lane.GetPoint(node > 0 ? node - 1 : 0)), RedirectPoint(lane.GetPoint(node)));
        const VisVector_cl next = RedirectPoint(lane.GetPoint(node + 1));
        const float toNext = std::atan2(next.y - nearest.y, next.x - nearest.x);
        if (AbsAngleDifference(toNext, HeadingFromMatrix(mOwner->GetRotation())) > 0.349f) return false;
    }
    return true;
}

void EActionRedirectCar::BuildDetour() {
    EPath* path = mOwner->mPath;
    if (!path || mNodeIndex < 0) return;
    const EPolygon& lane = path->GetNodeSetForDirection(mOwner->mPathForward);
    if (mNodeIndex >= lane.GetPointCount()) return;
    if (mNodeIndex + 1 >= lane.GetPointCount()) {
        const VisVector_cl at = RedirectPoint(lane.GetPoint(mNodeIndex));
        mOwner->PushActionFindPathToPoint(kPushRunFirst, at.x, at.y, at.z);
        return;
    }
    std::vector<VisVector_cl> points;
    std::vector<float> headings;
    const VisVector_cl from = mOwner->GetLogicalPosition();
    for (int i = mNodeIndex; i + 1 < lane.GetPointCount() && points.size() < 3; ++i) {
        const VisVector_cl at = RedirectPoint(lane.GetPoint(i));
        const VisVector_cl next = RedirectPoint(lane.GetPoint(i + 1));
        const float d = std::hypot(at.x - from.x, at.y - from.y);
        // The 5000 limit holds only once a point has been found. With a radius of 200 and nodes at
        // 150, 900 and 6000, only the one at 900 is taken; if that one is blocked, the one at 6000
        // is.
        if (d <= mOwner->GetRadius() || (!points.empty() && d >= 5000.0f)) continue;
        const float heading = std::atan2(next.y - at.y, next.x - at.x);
        VisMatrix3x3_cl rotation;
        SetRotationMatrixZ(rotation, heading);
        if (ERouteFinder::Get().HasCollision(mOwner, at, rotation, 2, 50.0f)) continue;
        points.push_back(at);
        headings.push_back(heading);
    }
    // Update still returns kActionContinue after this, so the search is made again on a later
    // step.
    if (points.empty()) return;
    if (EScene* scene = GetScene())
        for (VisVector_cl& q : points)
            q.z = scene->GetGrid().GetFloorHeight(VisVector_cl(q.x, q.y, q.z + 100.0f));
    // Each point needs its own heading and flag, so the three lists must stay equally long.
    EPointListTarget target(points, headings, std::vector<bool>(points.size(), true));
    mOwner->PushActionFindPathToTarget(kPushRunFirst, &target);
}

int32_t EActionRedirectCar::Update() {
    if (!mOwner) return kActionFinished;
    if (mFirstStep) {
        // Must come before a lane is looked up, since GetNodeSetForDirection picks it by this
        // flag. HandOut passes only vehicles that drive forward, so for them false means the other
        // lane.
        if (!mKeepDirection) mOwner->mPathForward = false;
        EPath* path = mOwner->mPath;
        if (!path) return kActionFinished;
        if (path->mPathType == EPath::kLoop || path->mPathType == EPath::kPingPong) {
            mOwner->mPathNode = nullptr;
        } else {
            const EPolygon& lane = path->GetNodeSetForDirection(mOwner->mPathForward);
            if (lane.GetPointCount() == 0) return kActionFinished;
            mOwner->mPathNode = lane.GetPoint(lane.GetPointCount() - 1);
        }
    }
    const bool onPath = IsOnPath();
    // mAlwaysDetour counts on the first step only; if it counted on every step, the action would
    // not finish.
    if (!onPath || (mFirstStep && mAlwaysDetour)) {
        BuildDetour();
        // Added from the second step on: a random fraction of 0.5 gives 2.25. The random part
        // spreads out the retries of several blocked vehicles.
        if (!mFirstStep) mOwner->PushActionWait(kPushRunFirst, 1.5f + 1.5f * GetRandomFraction());
        mFirstStep = false;
        return kActionContinue;
    }
    mFirstStep = false;
    if (mNodeIndex >= 0) mOwner->PushActionMoveAlongPath(kPushRunNext, mOwner->mPath, mOwner->mPathForward);
    return kActionFinished;
}

EActionInfo& EActionRedirectCar::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionRedirectCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mKeepDirection);
    archive.Write(mFirstStep);
    archive.WriteInt(mNodeIndex);
    archive.Write(mAlwaysDetour);
    return true;
}

bool EActionRedirectCar::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mKeepDirection) <= 0 ||
        archive.Read(mFirstStep) <= 0 || archive.ReadInt(mNodeIndex) <= 0)
        return false;
    // An archive of version 276 holds no such field, so the flag becomes false and nothing is
    // read; from 277 on it is read as the last field.
    mAlwaysDetour = false;
    if (archive.GetVersion() >= kAlwaysDetourVersion && archive.Read(mAlwaysDetour) <= 0) return false;
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionRedirect(int32_t mode) {
    return PushActionOf<EActionRedirect>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionRedirectCar(int32_t mode, bool keepDirection, bool alwaysDetour) {
    return PushActionOf<EActionRedirectCar>(*this, mode, PushPhysics::kRefuse, keepDirection, alwaysDetour);
}
