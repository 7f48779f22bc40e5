// The path-finding action's per-step following: speed, acceleration and braking, placing
// the unit on its path, the look-ahead collision check, waiting and re-planning, making
// way, smoothing by shortcuts, blinkers, the ground effect, the fire-hose limit and the
// targets that move. Registered here: the console variables of path following.

#include "Game/actions/EActionFindPath.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/Rotation.h"
#include "Game/effects/EFireHose.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/curve.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

namespace {

// Share of the base speed an accelerating unit gains per step: at 0.05 and a base speed of 4 it
// gains 0.2 a step and needs 20 steps from standstill to full speed.
BLVariable q4_rf_acf("q4_rf_acf", 0.05f);
// Seconds a blocked unit waits in HandleBlocked before it plans again. The next variable takes its
// place in unit collision mode.
BLVariable q4_rf_hrrt("q4_rf_hrrt", 0.7f);
BLVariable q4_rf_hrrtuc("q4_rf_hrrtuc", 2.0f);
// Distances given in multiples of the unit's own radius, so large vehicles give up further away
// than persons: with a radius of 100 the value 3 means 300 units left to the target.
BLVariable q4_rf_hrrdf("q4_rf_hrrdf", 3.0f);
BLVariable q4_rf_hsrrdf("q4_rf_hsrrdf", 10.0f);
// Within this many radii of the target the look-ahead shrinks to a single point.
BLVariable q4_rf_hsiadf("q4_rf_hsiadf", 5.0f);
BLVariable q4_rf_msd("q4_rf_msd", 0.0f);
// Shortcut tries that one DoSmoothing call may spend before it leaves the rest to a later call.
BLVariable q4_rf_smoothsteps("q4_rf_smoothsteps", 5);
// Both the number of look-ahead points and the number of the farthest one. CheckCollision compares
// its step with this value, so a change here also moves the point where the speed cap is lifted.
BLVariable q4_rf_stepsinadvance("q4_rf_stepsinadvance", 5);
BLVariable q4_rf_minstreetdist("q4_rf_minstreetdist", 2500.0f);
BLVariable q4_rf_groupstreettargetdist("q4_rf_groupstreettargetdist", 500.0f);
// Persistent: saved with the configuration.
BLVariable q4_smoothmovement("q4_smoothmovement", true, 2);
BLVariable q4_smoothdistance("q4_smoothdistance", 150.0f, 2);

constexpr float kPi = 3.14159265358979f;
constexpr float kHeadingMatch = 0.17453293f; // 10 degrees
constexpr const char16_t kHoseHint[] = u"HINT_FIRE_NOT_REACHABLE";

// Degrees folded into -180..180.
float FoldDegrees(float d) {
    // A value that is not finite becomes 0, so a broken heading cannot spread into the steering
    // angle.
    if (!std::isfinite(d)) return 0.0f;
    // fmod leaves a value between -360 and 360 with its sign kept, so one correction is enough:
    // 270 becomes -90 and -270 becomes 90.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float WrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    // Same folding in radians. UpdateBlinkers depends on the sign of the result to tell one
    // turning direction from the other.
    a = std::fmod(a, 2.0f * kPi);
    if (a > kPi) a -= 2.0f * kPi;
    if (a < -kPi) a += 2.0f * kPi;
    return a;
}

// Inside the scene's map boundary (the inner polygon when it has three or more points, else
// the outer one); true without a boundary.
bool InsideMapBoundary(const EGenericObject& object) {
    EScene* scene = GetScene();
    // With no scene or no boundary there is nothing to leave, so a moving target is not given up
    // for it.
    if (!scene) return true;
    const EPolygon* bound = scene->mMapInnerBoundaries.get();
    if (!bound || bound->GetPointCount() < 3) bound = scene->mMapOuterBoundaries.get();
    if (!bound || bound->GetPointCount() == 0) return true;
    const VisVector_cl& p = object.GetLogicalPosition();
    return bound->ContainsPoint(p.x, p.y);
}

// The actor types CheckCollision treats as game objects. An actor of another type is not cast and
// ends up in the branch for shapes without a game object.
bool IsGameObjectOwner(const Actor* a) {
    const uint32_t t = a ? a->GetType() : 0;
    return t == kActorObject || t == kActorHouse || t == kActorVehicle || t == kActorPerson ||
           t == kActorOpenHouse;
}

} // namespace

namespace findpath {
float GetAccelerationFraction() {
    return q4_rf_acf.GetFloat();
}
float GetReplanWait() {
    return q4_rf_hrrt.GetFloat();
}
float GetReplanWaitUnitCollision() {
    return q4_rf_hrrtuc.GetFloat();
}
float GetGiveUpRadii() {
    return q4_rf_hrrdf.GetFloat();
}
float GetGroupStreetGiveUpRadii() {
    return q4_rf_hsrrdf.GetFloat();
}
float GetLookAheadStopRadii() {
    return q4_rf_hsiadf.GetFloat();
}
float GetCollisionMargin() {
    return q4_rf_msd.GetFloat();
}
int GetSmoothSteps() {
    return q4_rf_smoothsteps.GetInt();
}
int GetStepsInAdvance() {
    return q4_rf_stepsinadvance.GetInt();
}
float GetMinStreetDistance() {
    return q4_rf_minstreetdist.GetFloat();
}
float GetGroupStreetTargetDistance() {
    return q4_rf_groupstreettargetdist.GetFloat();
}
bool IsSmoothMovement() {
    return q4_smoothmovement.GetBool();
}
// The time is handed out by reference so that both TakeHoseHint and a test can write it.
float& HoseHintTime() {
    static float time = -1.0f;
    return time;
}
bool TakeHoseHint(float now) {
    float& last = HoseHintTime();
    // With the last hint at 100, a call at 105 is refused, one at 110 is allowed, and one at 3 is
    // allowed because the clock went back. The negative start value lets the first call through.
    if (last >= 0.0f && now >= last && now - last < 10.0f) return false;
    last = now;
    return true;
}
} // namespace findpath

// ---- speed ----

float EActionFindPath::GetBaseSpeed() {
    // A person linked to another person takes that one's speed, so the two stay together. When the
    // linked object is gone or is not a person, the choice falls through to the unit's map path
    // and then to its own speed.
    if (EPerson* person = OwnerPerson(); person && person->mLinkedPersonId > 0) {
        EScene* scene = GetScene();
        EGenericObject* linked = scene ? scene->FindObject(person->mLinkedPersonId) : nullptr;
        if (linked && linked->mType == kActorPerson) return linked->GetSpeed();
    }
    if (mOwner->mPath) return mOwner->mPathSpeed;
    return mOwner->GetSpeed();
}

float EActionFindPath::GetTargetSpeed(bool ignoreCap, bool applyArea) {
    float v = GetBaseSpeed();
    if (applyArea) {
        const float factor = ERouteFinder::Get().GetSpeedFactor(mOwner, mOwner->GetLogicalPosition());
        // A factor of zero or less is ignored, since multiplying by it would stop the unit on its
        // path for good.
        if (factor > 0.0f) v *= factor;
    }
    // The cap comes after the area factor because it is the absolute speed of a unit ahead.
    // CheckCollision lowers it behind slower units and resets it once the farthest look-ahead
    // point is empty.
    if (!ignoreCap) v = std::min(v, mSpeedCap);
    return v;
}

// Runs on the first step of a path and again whenever a wait ends, so it must put back everything
// Stop may have changed: animation, moving flag, lights and speed.
void EActionFindPath::StartMoving() {
    if (EPerson* person = OwnerPerson()) {
        mSlowWalk = false;
        person->PlayMoveAnimation(false);
    }
    mOwner->SetMoving(true);
    if (EVehicle* vehicle = OwnerVehicle()) {
        vehicle->OnStartDriving();
        vehicle->SetBrakeLights(false);
    }
    mOwner->mReversing = false;
    // Units that accelerate start from rest and gain speed step by step; the others have their
    // full base speed at once.
    mCurrentSpeed = mAccelerates ? 0.0f : GetBaseSpeed();
    PublishPath();
}

// ---- placing the unit ----

void EActionFindPath::PlaceAt(const VisVector_cl& position, float heading, VisVector_cl& outPosition,
                              VisMatrix3x3_cl& outRotation) {
    outPosition = position;
    outPosition.w = 1.0f;
    EVehicle* vehicle = OwnerVehicle();
    if (vehicle && vehicle->IsDrone()) {
        const float speed = mOwner->GetSpeed();
        // A drone leans in proportion to its speed, 15 degrees at half speed and 30 at full speed.
        // A top speed of zero gives no lean instead of a division by zero.
        const float pitch = speed > 0.0f ? mCurrentSpeed / speed * 30.0f : 0.0f;
        outRotation = VisMath_cl::EulerToMatrix(heading * 180.0f / kPi, pitch, 0.0f);
    } else {
        outRotation = HeadingRotation(heading);
    }
    mOwner->ApplyPlacement(outPosition, outRotation);
}

float EActionFindPath::StreetEntryDistance() const {
    // Without a valid chosen entry the street leg is joined at its beginning.
    return mChosenEntry >= 0 && mChosenEntry < mMainPath.GetNodeCount()
               ? mMainPath.GetNode(mChosenEntry).mDistance
               : 0.0f;
}

// ---- one step on the main path ----

int32_t EActionFindPath::ProcessNormal() {
    // One step works out speed and next position, tests that position and points ahead, and only
    // then moves the unit. mPathDistance is written after all checks have passed, so a blocked or
    // refused step leaves the unit's place on the path as it was.
    ERouterPath& path = mMainPath;
    if (path.GetType() == ERouterPath::kNone) return kActionFinished;
    if (ERouteFinder::IsDebugDrawing()) path.DebugDraw(255, 0, 255, false, false, false, 0, false);
    const float length = path.GetLength();
    const float base = GetBaseSpeed();
    const float tick = GetTickLength();

    // Distance 0 without a wait marks the first step of a path. A unit blocked on that very step
    // has mWaiting set, so it doesn't pass through here again and is started by the end of its
    // wait instead.
    if (mPathDistance == 0.0f && !mWaiting) {
        // A target with a heading counts as reached only when the unit is within its own radius of
        // the path's end and turned to within 10 degrees of it. Without a heading the target
        // itself decides.
        if (mSearchTarget && mSearchTarget->HasHeading(0)) {
            const ERouterPathNode& end = path.GetNode(path.GetNodeCount() - 1);
            if ((end.mPosition - mOwner->GetLogicalPosition()).GetLength() < mOwner->GetRadius() &&
                AbsAngleDifference(GetHeadingOf(mOwner->GetRotation()), end.mHeading) < kHeadingMatch)
                return kActionFinished;
        } else if (mSearchTarget &&
                   mSearchTarget->IsReached(mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation())) {
            return kActionFinished;
        }
        StartMoving();
        mLastMoveFlags = path.GetGearAt(0.0f);
    }

    // A linked person held up close to the target just stands for two seconds and tries again.
    // Without this, the blocked-way code below would re-plan or end the action although the person
    // is near enough.
    if (mWaiting) {
        EPerson* person = OwnerPerson();
        EGenericObject* target = FindTarget();
        if (person && person->mLinkedPersonId > 0 && target &&
            mOwner->GetDistanceTo(target) < mStopDistance) {
            mOwner->PushActionWait(kPushRunFirst, 2.0f);
            return kActionContinue;
        }
    }

    const uint8_t flags = path.GetGearAt(mPathDistance);
    // When gear bit 1 changes, an accelerating unit has to start from standstill again. During a
    // wait the speed is reset every step, so the positions tested below are those of a unit
    // setting off.
    if ((mAccelerates && (flags & 1) != (mLastMoveFlags & 1)) || mWaiting)
        mCurrentSpeed = mAccelerates ? 0.0f : base;

    float v = GetTargetSpeed(false, true);
    // Gear bit 2 marks a stretch driven backwards, taken at half speed.
    if (flags & 2) v *= 0.5f;
    const float rest = length - mPathDistance;
    const float rise = base * findpath::GetAccelerationFraction();
    // Braking over the last 200 units, or over the whole path when it is shorter. With 50 of 200
    // left the factor is 0.95 * 0.5 + 0.05 = 0.525. The 0.05 keeps the unit creeping, since a
    // speed of zero at the end would never let it arrive.
    if (mAccelerates && rest < 200.0f) {
        const float l = std::min(length, 200.0f);
        v = (0.95f * std::sqrt(std::max(rest, 0.0f) / l) + 0.05f) * v;
        mCurrentSpeed = v;
    } else if (v > mCurrentSpeed) {
        mCurrentSpeed = std::min(mCurrentSpeed + rise, v);
    } else {
        mCurrentSpeed = v;
    }
    // Speeds are distances per fiftieth of a second: speed 4 with a tick of 0.02 s moves 4 units,
    // with 0.1 s it moves 20.
    const float step = mCurrentSpeed * 50.0f * tick;
    // Distance after this step and the next one, with the next step's gain in speed included. It
    // only serves the steering angle and the hose check.
    const float ahead =
        mCurrentSpeed < v ? step + std::min(mCurrentSpeed + rise, v) * 50.0f * tick : 2.0f * step;

    const float d1 = path.GetLookAheadDistance(mPathDistance, step);
    const float d2 = path.GetLookAheadDistance(mPathDistance, ahead);
    VisVector_cl p1, p2;
    float h1 = 0.0f, h2 = 0.0f;
    path.GetPositionAndDirectionAt(d1, p1, h1);
    path.GetPositionAndDirectionAt(d2, p2, h2);
    p2.z = mOwner->GetLogicalPosition().z;
    // This has to come before any placement, otherwise the bad numbers would reach the unit's
    // transform.
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p1.z) || !std::isfinite(h1)) {
        // A path that is not a number (a damaged save) cannot be driven.
        Stop(true);
        return kActionFinished;
    }
    VisVector_cl q1, q2;
    VisMatrix3x3_cl r1, r2;
    PlaceAt(p1, h1, q1, r1);
    PlaceAt(p2, h2, q2, r2);
    // Steering follows from the change of heading between the next two steps. Folding matters at
    // the half turn: from 3.1 to -3.1 radians is about -355 degrees and becomes roughly 5.
    mOwner->mSteerAngle = FoldDegrees((h2 - h1) * 180.0f / kPi);

    // Step 0 is the place the unit is about to take. When it is blocked the look-ahead is skipped,
    // as the step is refused anyway.
    int32_t c = CheckCollision(q1, r1, 0, true);
    const int n = findpath::GetStepsInAdvance();
    if (n > 0 && c == 0) {
        // Look-ahead points are spaced by the base speed, not the current one, so a slow unit
        // looks as far as a fast one. At base speed 4 and a tick of 0.02 s, five points reach 60
        // units ahead for a person and 40 for other units.
        const float spacing = base * 50.0f * tick * (OwnerPerson() ? 3.0f : 2.0f);
        for (int i = 0; i < n && c == 0; ++i) {
            int stepNumber = i + 1;
            bool last = false;
            // Near the target one point is enough. It is numbered n when another move follows, so
            // an empty point may lift the speed cap, and n + 1 when the unit is to stop, which
            // leaves the cap alone. Both numbers make CheckCollision ignore units going the same
            // way.
            if (GetTargetEstimate(q1) < mOwner->GetRadius() * findpath::GetLookAheadStopRadii()) {
                last = true;
                const bool intoMove =
                    mOwner->GetActionCount() > 1 &&
                    (mOwner->IsNextAction("EActionFindPath") || mOwner->IsNextAction("EActionMove"));
                stepNumber = intoMove ? n : n + 1;
            }
            const float at = path.GetLookAheadDistance(mPathDistance, spacing * float(i + 1));
            VisVector_cl p;
            float h = 0.0f;
            path.GetPositionAndDirectionAt(at, p, h);
            VisVector_cl placed;
            VisMatrix3x3_cl rotation = HeadingRotation(h);
            placed = p;
            mOwner->ApplyPlacement(placed, rotation);
            c |= CheckCollision(placed, rotation, stepNumber, true);
            if (last) break;
        }
    }
    // Returning here skips the transform and the distance below, so the same stretch is tested
    // again on the next step.
    if (c != 0) return HandleCollisionResult(c, q1);
    // The way is clear again. StartMoving also clears mReversing, which is set from the gear
    // further down.
    if (mWaiting) {
        mWaiting = false;
        StartMoving();
    }

    // Checked before the transform is set, so the unit halts on the near side of the hose's reach.
    if (!(mInitFlags & kIgnoreHoseLength) && HoseTooFar(q1, q2)) return kActionFinished;

    mOwner->SetTransformSmoothed(q1, r1, false);
    mOwner->mCurrentSpeed = mCurrentSpeed;
    if (GameState* game = GameState::Current();
        game && GameState::IsServerSide() && mOwner->CountsForPlayer())
        game->GetPlayer(mOwner->mOwnerPlayer).AddCounter(0, game->GetScoreTable());
    if (OwnerVehicle()) UpdateTerrainEffect(q1);
    // The heading is where the unit faces; when it reverses, the vector is turned round so that
    // OnMoved gets the direction of travel.
    VisVector_cl direction(std::cos(h1), std::sin(h1), 0.0f);
    if (flags & 2) direction = direction * -1.0f;
    mOwner->OnMoved(direction, q1);
    mOwner->mReversing = (flags & 2) != 0;
    mLastMoveFlags = flags;
    mPathDistance = d1;

    if (mKind == 24 || mKind == 25) {
        // A result of -1 means the target asks for nothing special, and the normal test for the
        // path's end follows.
        const int32_t r = MovingTargetStep();
        if (r >= 0) return r;
    }
    if (mPathDistance >= length) {
        if (mKind == 24 || mKind == 25) return MovingTargetEnd();
        return kActionFinished;
    }
    return kActionContinue;
}

bool EActionFindPath::HoseTooFar(const VisVector_cl& p1, const VisVector_cl& p2) {
    EFireHose* hose = mOwner->mHose;
    // Both of the next two positions are tested, so the unit stops one step before it would strain
    // the hose.
    if (!hose || !(hose->IsTooFar(p1) || hose->IsTooFar(p2))) return false;
    if (mOwner->mEntity && hose->IsTooFar(mOwner->mEntity->GetPosition())) mOwner->StopSmoothing();
    // TakeHoseHint remembers a yes, so it is asked only while a mission runs; otherwise the ten
    // seconds could be used up without a hint being heard.
    if (GetRunningMission()) {
        if (findpath::TakeHoseHint(GameState::GetAppTime())) PlayHintVoice(kHoseHint);
    }
    return true;
}

// ---- the street route ----

int32_t EActionFindPath::FollowStreetRoute() {
    // The legs are numbered as in mCurrentSegment. mPathDistance is measured along the current
    // leg, not over the whole route, and starts anew whenever a leg is entered.
    ERouterPath* legs[3] = {&mEntryLeg, &mMainPath, &mExitLeg};
    if (ERouteFinder::IsDebugDrawing()) {
        mEntryLeg.DebugDraw(255, 0, 128, false, false, false, 0, false);
        mMainPath.DebugDraw(255, 0, 255, false, false, false, 0, false);
        mExitLeg.DebugDraw(128, 0, 255, false, false, false, 0, false);
    }
    const float base = GetBaseSpeed();
    const float tick = GetTickLength();
    if (mCurrentSegment == 0 && mPathDistance == 0.0f && !mWaiting) {
        // The route ends on the last leg that has nodes: a route without an exit leg ends on the
        // street, and one without a street leg ends with its entry leg.
        const ERouterPath* last = mExitLeg.GetNodeCount() > 0    ? &mExitLeg
                                  : mMainPath.GetNodeCount() > 0 ? &mMainPath
                                                                 : &mEntryLeg;
        if (last->GetNodeCount() > 0) {
            const VisVector_cl end = last->GetNode(last->GetNodeCount() - 1).mPosition;
            if ((end - mOwner->GetLogicalPosition()).GetLength() < mOwner->GetRadius()) {
                mPhase = kFailed;
                return kActionFinished;
            }
        }
        // Without an entry leg the unit already stands at the street and starts at the chosen
        // entry node, not at the beginning of the street path.
        if (mEntryLeg.GetNodeCount() == 0) {
            mCurrentSegment = 1;
            mPathDistance = StreetEntryDistance();
            if (mMainPath.GetNodeCount() == 0) {
                mPhase = kFailed;
                return kActionFinished;
            }
        }
        StartMoving();
        mLastMoveFlags = mMainPath.GetGearAt(0.0f);
    }
    ERouterPath& leg = *legs[std::clamp(mCurrentSegment, 0, 2)];
    const uint8_t flags = leg.GetGearAt(mPathDistance);
    if ((mAccelerates && (flags & 1) != (mLastMoveFlags & 1)) || mWaiting)
        mCurrentSpeed = mAccelerates ? 0.0f : base;
    float v = GetTargetSpeed(false, true);
    if (flags & 2) v *= 0.5f;
    const float rise = base * findpath::GetAccelerationFraction();
    const float rest = mExitLeg.GetLength() - mPathDistance;
    // Only the exit leg brakes towards its end; passing from one leg to the next keeps the speed.
    if (mAccelerates && mCurrentSegment == 2 && rest < 200.0f) {
        const float l = std::min(mExitLeg.GetLength(), 200.0f);
        // An exit leg of length zero takes the lowest factor directly, as rest / l would be zero
        // divided by zero.
        v = l > 0.0f ? (0.95f * std::sqrt(std::max(rest, 0.0f) / l) + 0.05f) * v : 0.05f * v;
        mCurrentSpeed = v;
    } else if (v > mCurrentSpeed) {
        mCurrentSpeed = std::min(mCurrentSpeed + rise, v);
    } else {
        mCurrentSpeed = v;
    }
    const float step = mCurrentSpeed * 50.0f * tick;

    // The new distance, crossing into the next leg with its overshoot.
    int32_t segment = mCurrentSegment;
    float d1 = mPathDistance + step;
    // A loop, because one step can run over a whole short or empty leg. With 295 of a 300 entry
    // leg driven and a step of 8, the overshoot is 3; if the street is joined at 400, the new
    // distance is 403. The exit leg is last, so an overshoot there stays for the end test below.
    while (segment < 2 && d1 >= legs[segment]->GetLength()) {
        const float over = d1 - legs[segment]->GetLength();
        ++segment;
        d1 = (segment == 1 ? StreetEntryDistance() : 0.0f) + over;
    }
    if (legs[segment]->GetNodeCount() == 0) {
        // The street ends here without an exit leg.
        Stop(true);
        return kActionFinished;
    }
    VisVector_cl p1;
    float h1 = 0.0f;
    legs[segment]->GetPositionAndDirectionAt(d1, p1, h1);
    VisVector_cl q1;
    VisMatrix3x3_cl r1;
    PlaceAt(p1, h1, q1, r1);
    if (segment == 1 && OwnerVehicle()) UpdateBlinkers(d1);
    if (mBlinkerState != 0 && d1 > mBlinkerEnd && segment != 1) {
        mOwner->SetBlinkers(0);
        mBlinkerState = 0;
    }

    // On the street leg a standing obstacle counts even if it was there before the search, because
    // a street search does not see what stands in the lanes. The entry and exit legs leave out
    // what their search already went round.
    const bool known = segment != 1;
    int32_t c = CheckCollision(q1, r1, 0, known);
    const int n = findpath::GetStepsInAdvance();
    if (n > 0 && c == 0) {
        const float spacing = base * 50.0f * tick * 2.0f;
        for (int i = 0; i < n && c == 0; ++i) {
            int stepNumber = i + 1;
            bool last = false;
            if (GetTargetEstimate(q1) < mOwner->GetRadius() * findpath::GetLookAheadStopRadii()) {
                last = true;
                const bool intoMove =
                    mOwner->GetActionCount() > 1 &&
                    (mOwner->IsNextAction("EActionFindPath") || mOwner->IsNextAction("EActionMove"));
                stepNumber = intoMove ? n : n + 1;
            }
            // Near a leg's end fewer points are tested. If the farthest one falls away, the speed
            // cap stays as it is for this step.
            const float at = d1 + spacing * float(i + 1);
            if (at > legs[segment]->GetLength()) break; // the look-ahead stays on its leg
            VisVector_cl p;
            float h = 0.0f;
            legs[segment]->GetPositionAndDirectionAt(at, p, h);
            VisMatrix3x3_cl rotation = HeadingRotation(h);
            mOwner->ApplyPlacement(p, rotation);
            c |= CheckCollision(p, rotation, stepNumber, known);
            if (last) break;
        }
    }
    if (c != 0) return HandleCollisionResult(c, q1);
    if (mWaiting) {
        mWaiting = false;
        StartMoving();
    }
    mOwner->SetTransformSmoothed(q1, r1, false);
    mOwner->mCurrentSpeed = mCurrentSpeed;
    if (GameState* game = GameState::Current();
        game && GameState::IsServerSide() && mOwner->CountsForPlayer())
        game->GetPlayer(mOwner->mOwnerPlayer).AddCounter(0, game->GetScoreTable());
    if (OwnerVehicle()) UpdateTerrainEffect(q1);
    VisVector_cl direction(std::cos(h1), std::sin(h1), 0.0f);
    if (flags & 2) direction = direction * -1.0f;
    mOwner->OnMoved(direction, q1);
    mOwner->mReversing = (flags & 2) != 0;
    mLastMoveFlags = flags;
    // As in ProcessNormal, leg and distance are written only after the step has passed its checks.
    mCurrentSegment = segment;
    mPathDistance = d1;
    if (segment == 2 && mPathDistance >= mExitLeg.GetLength()) return kActionFinished;
    return kActionContinue;
}

// ---- blocked ways ----

int32_t EActionFindPath::HandleCollisionResult(int32_t c, const VisVector_cl& p1) {
    // Only the first blocked step can end the action here, and not when a moving unit alone is in
    // the way, since that one will clear the spot. For a group's street target the wider limit
    // applies unless a mover is also involved: with radius 100, 1000 units instead of 300.
    if (!mWaiting && c != kBlockedByMover) {
        const float radii = mStreetMode && mGroupStreetTargetActive && !(c & kBlockedByMover)
                                ? findpath::GetGroupStreetGiveUpRadii()
                                : findpath::GetGiveUpRadii();
        if (GetTargetEstimate(p1) < mOwner->GetRadius() * radii) {
            // Close enough.
            Stop(true);
            return kActionFinished;
        }
    }
    // An obstacle outranks the other bits: waiting does not remove it, so a new search starts at
    // once.
    if (c & kBlockedByObstacle) {
        if (mRedirectPending) return kActionFinished;
        Stop(true);
        // NoteClosure records the place as a side effect, so it must run only on the street leg
        // and only when the last check met something there for good.
        if (mStreetMode && mCurrentSegment == 1 && mClosureAhead && !NoteClosure()) return kActionFinished;
        return ReplanBlocked() ? kActionContinue : kActionFinished;
    }
    // A unit still planning its own way will soon move, so this one waits without clearing its
    // moving flag.
    if (c & kBlockedBySearcher) return HandleBlocked(false) ? kActionContinue : kActionFinished;
    if (mWaiting && !mOwner->IsMoving()) {
        // A unit crossing the way is gone in a few seconds. One that stays "moving" there is
        // itself held up, often by this unit (it waits for us as a path-finding unit in its
        // way): waiting on it for ever would hold both, so after a while plan around it.
        mWaitingTime += GetTickLength();
        // Until the time is up the unit simply stands. After that the wait is already past
        // HandleBlocked's own limit, so the call below re-plans at once, or ends the action when
        // the target is near.
        if (mWaitingTime <= kLongestCrossingWait) return kActionContinue;
    }
    return HandleBlocked(true) ? kActionContinue : kActionFinished;
}

bool EActionFindPath::HandleBlocked(bool stop) {
    // The first blocked step only starts the wait; the time is counted from the next one on.
    if (!mWaiting) {
        Stop(stop);
        mWaiting = true;
        mWaitingTime = 0.0f;
        return true;
    }
    // A wait begun behind a searching unit keeps the moving flag. When something else is in the
    // way later, the flag is cleared here.
    if (stop && mOwner->IsMoving()) Stop(true);
    mWaitingTime += GetTickLength();
    const float limit =
        mUnitCollisionMode ? findpath::GetReplanWaitUnitCollision() : findpath::GetReplanWait();
    if (mWaitingTime <= limit) return true;
    const float radii =
        mGroupStreetTargetActive ? findpath::GetGroupStreetGiveUpRadii() : findpath::GetGiveUpRadii();
    // After the wait a unit near its target settles for where it stands instead of searching
    // again. False ends the action in both cases.
    if (GetTargetEstimate(mOwner->GetLogicalPosition()) <= mOwner->GetRadius() * radii || mRedirectPending)
        return false;
    return ReplanBlocked();
}

bool EActionFindPath::CountReplanAtSpot() {
    // A search that finds the same way, blocked where the unit stands, succeeds and so
    // restarts the search count: without a count of its own such a unit re-planned without
    // end, every few steps, and kept a search of the route finder's busy all the while.
    const VisVector_cl& at = mOwner->GetLogicalPosition();
    const float dx = at.x - mReplanSpot.x, dy = at.y - mReplanSpot.y;
    // The distance is taken from the first re-plan's spot, which stays fixed while the count
    // grows. With radius 100, re-plans at 0, 60 and 90 count as 1, 2 and 3, while one at 120
    // starts again at 1 with a new spot.
    if (mReplansAtSpot > 0 && dx * dx + dy * dy <= mOwner->GetRadius() * mOwner->GetRadius()) {
        ++mReplansAtSpot;
    } else {
        mReplansAtSpot = 1;
        mReplanSpot = at;
    }
    return mReplansAtSpot <= kMostReplansAtOneSpot;
}

bool EActionFindPath::NoteClosure() {
    // A street search knows nothing of what stands in the lanes: a crash closing the lane
    // sent the re-planned route through it again and again, the unit round the block and
    // back, until the crash burnt out.
    const EStreetClosure here{mClosureAt, GetHeadingOf(mOwner->GetRotation())};
    const float reach = 2.0f * mOwner->GetRadius();
    // Two closures are the same when they lie within two radii and were met driving in roughly the
    // same direction. The heading keeps the opposite lane at the same place apart.
    const auto same = [&](const EStreetClosure& other) {
        const float dx = other.mPosition.x - here.mPosition.x, dy = other.mPosition.y - here.mPosition.y;
        return dx * dx + dy * dy <= reach * reach &&
               AbsAngleDifference(other.mHeading, here.mHeading) < kPi / 4.0f;
    };
    // This list must be looked at first. A place stays in mClosuresMet after it is copied to
    // mClosures, so in the other order a third meeting would be taken for a second one and the
    // action would not end.
    for (const EStreetClosure& closed : mClosures)
        if (same(closed)) return false;
    for (const EStreetClosure& met : mClosuresMet)
        if (same(met)) {
            mClosures.push_back(here);
            return true;
        }
    mClosuresMet.push_back(here);
    return true;
}

bool EActionFindPath::ReplanBlocked() {
    // Counted before searching, so a unit over its limit does not start one more search.
    if (!CountReplanAtSpot()) return false;
    // The flag holds only during StartSearch and is cleared straight after, so that later searches
    // for other reasons do not inherit it.
    mPlanAroundBystanders = mReplansAtSpot >= 2;
    StartSearch();
    mPlanAroundBystanders = false;
    return true;
}

int32_t EActionFindPath::CheckCollision(const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                        int32_t step, bool knownObstacleTest) {
    // Collects the shapes the owner would touch at this placement and joins one verdict per shape
    // into the result. It also has lasting effects: it changes the speed cap, may switch a
    // person's walk, asks others to make way and notes closures.
    ECollisionSet shapes;
    ERouteFinder::Get().FindCollisions(mOwner, position, rotation, shapes, 0, findpath::GetCollisionMargin());
    const int n = findpath::GetStepsInAdvance();
    float heading = GetHeadingOf(rotation);
    // In reverse the unit travels against its heading; half a turn is added so that other units
    // are compared with the direction of travel.
    if (mOwner->mReversing) heading += kPi;
    EPerson* ownerPerson = OwnerPerson();
    const auto known = [&](const ECollisionObject* shape) {
        // A shape stamped before the search was there when the way was planned, so touching it is
        // no news. With a search tick of 480, a shape stamped 470 is known and one stamped 500
        // blocks.
        return knownObstacleTest && uint32_t(shape->GetStamp()) < mSearchTick;
    };
    // A moving unit in the way: follow it when it goes our way, else wait.
    const auto judgeMover = [&](EGenericObject* other, int32_t waitBelow, bool mayEvade) -> int32_t {
        // Headings 45 degrees or more apart mean the other unit crosses or comes towards us, and
        // no speed would fit behind it.
        if (AbsAngleDifference(heading, GetHeadingOf(other->GetRotation())) >= kPi / 4.0f)
            return kBlockedByMover;
        if (step >= n) return 0;
        // A reversing unit halves its speed after the cap is applied, so the cap is doubled:
        // behind a unit at 2 the cap is 4 and the owner drives 2.
        const float speed = other->mCurrentSpeed * (mOwner->mReversing ? 2.0f : 1.0f);
        // Only ever lowers the cap, so the slowest unit ahead decides. A nearly standing one is
        // left out, as it would freeze the cap near zero; it blocks further down instead.
        if (speed > 0.05f && speed < mSpeedCap) {
            mSpeedCap = speed;
            if (ownerPerson) {
                // mSlowWalk remembers which walk is playing, so the animation is not started again
                // on every step.
                if (speed < 3.0f && !mSlowWalk) {
                    ownerPerson->PlayMoveAnimation(true);
                    mSlowWalk = true;
                } else if (speed > 3.0f && mSlowWalk) {
                    ownerPerson->PlayMoveAnimation(false);
                    mSlowWalk = false;
                }
            }
        }
        // A unit going the same way blocks only when near, at steps 0 and 1 for vehicles and 0 to
        // 2 for persons. Further off, matching its speed is enough unless it has nearly stopped.
        int32_t bits = step < waitBelow || speed < 0.05f ? kBlockedByMover : 0;
        if (mayEvade && mUnitCollisionMode) {
            auto* vehicle = other->mType == kActorVehicle ? dynamic_cast<EVehicle*>(other) : nullptr;
            if (vehicle && vehicle->IsCivilVehicle() && !vehicle->IsCurrentAction("EActionEvade") &&
                vehicle->GetVehicleType() != 28) {
                // The civil vehicle gets the order to give way and no longer counts as blocking.
                // The test for a running evade action keeps the order from being given again every
                // step.
                vehicle->PushActionEvade(kPushRunFirst, mOwner);
                bits = 0;
            }
        }
        return bits;
    };

    // What stands in the way for good: an object, a wreck, a vehicle with nothing to do and
    // no path of its own (a crashed or parked car).
    const auto closes = [&](EGenericObject* other) {
        mClosureAhead = true;
        mClosureAt = other->GetLogicalPosition();
    };
    // Cleared only at step 0, so a closure found at any look-ahead point lasts through the whole
    // update until HandleCollisionResult reads it, and none is left over from the update before.
    if (step == 0) mClosureAhead = false;
    int32_t result = 0;
    for (ECollisionObject* shape : shapes) {
        Actor* owner = shape->GetOwner();
        auto* other = IsGameObjectOwner(owner) ? dynamic_cast<EGenericObject*>(owner) : nullptr;
        if (other == mOwner) continue;
        if (other && (other->mObjectFlags & 0x8) && (mSearchFlags & 0x800)) continue;
        if (other && other->mType == kActorVehicle) {
            // Moving vehicles are judged whatever their stamp says, because the place where the
            // search saw them tells nothing about now.
            if (other->IsMoving()) {
                result |= judgeMover(other, 2, true);
            } else if (!known(shape)) {
                const bool searching = other->IsPathFindingActive();
                result |= searching ? kBlockedBySearcher : kBlockedByObstacle;
                auto* vehicle = static_cast<EVehicle*>(other);
                // A vehicle that is searching will drive off by itself, so it is not noted as a
                // closure.
                if (!searching && (vehicle->mWreck || (!vehicle->mPath && !vehicle->HasActions())))
                    closes(other);
            }
            continue;
        }
        if (other && other->mType == kActorPerson) {
            auto* person = dynamic_cast<EPerson*>(other);
            bool asked = false;
            if (person && (mUnitCollisionMode || person->mLinkedPersonId == mOwner->mID) &&
                person->CanStepAside()) {
                person->Hurt(5, 200.0f, mOwner);
                // A person asked to step aside is ignored at the look-ahead points. At step 0 a
                // standing one counts as a mover, even if the search knew the shape, so the unit
                // waits a moment instead of planning a new way.
                asked = true;
                if (step > 0) continue;
            } else if (person && ownerPerson && ownerPerson->HasStatus(5) && person->CanStepAside()) {
                person->Hurt(5, 200.0f, mOwner);
                if (step > 0) continue;
            }
            if (other->IsMoving()) {
                result |= judgeMover(other, 3, false);
                continue;
            }
            if (!asked && known(shape)) continue;
            result |= asked                          ? kBlockedByMover
                      : other->IsPathFindingActive() ? kBlockedBySearcher
                                                     : kBlockedByObstacle;
            continue;
        }
        if (other) {
            if (!known(shape)) {
                result |= kBlockedByObstacle;
                if (other->mType == kActorObject) closes(other);
            }
            continue;
        }
        // Virtual objects and anything else without a game object: an obstacle unless the
        // search knew it; water areas do not stop a person who dives or drowns.
        if (owner && owner->mType == kActorVirtualObject && ownerPerson && ownerPerson->IgnoresWaterAreas() &&
            ERouterGrid::IsWaterVolume(*shape))
            continue;
        if (!known(shape)) result |= kBlockedByObstacle;
    }
    // The cap is lifted only when the farthest point touches nothing at all; even a shape the
    // search knew keeps it in place.
    if (shapes.empty() && step == n) {
        mSpeedCap = GetBaseSpeed();
        if (ownerPerson && mSlowWalk) {
            ownerPerson->PlayMoveAnimation(false);
            mSlowWalk = false;
        }
    }
    return result;
}

// ---- smoothing ----

void EActionFindPath::DoSmoothing() {
    // From each start node the farthest node is tried first, then nearer ones, until a single
    // curve fits or only the neighbour is left. Start node and end node are kept in fields, so a
    // later call goes on where this one stopped.
    int budget = findpath::GetSmoothSteps();
    // On a street route the entry leg (0) is followed by the exit leg (2). The street leg is
    // passed over, since a shortcut there would leave the lanes.
    const int32_t index = mStreetMode ? mSmoothingSegment : 1;
    ERouterPath* path = &PathAt(index);
    if (mStreetMode && mSmoothingSegment == 0 && mSmoothingFrom >= path->GetNodeCount()) {
        mSmoothingSegment = 2;
        mSmoothingFrom = 0;
        path = &mExitLeg;
        mSmoothingTo = std::max(0, mExitLeg.GetNodeCount() - 1);
    }
    if (path->GetNodeCount() == 0) return;
    // Nodes the unit has already passed are skipped, so the part of the path under it is not
    // replaced.
    if (mPathDistance > 0.0f && (!mStreetMode || mSmoothingSegment == mCurrentSegment))
        mSmoothingFrom = std::max(mSmoothingFrom, path->FindNodeAtDistance(mPathDistance));
    while (mSmoothingFrom < path->GetNodeCount() && budget > 0) {
        // With nodes 0 to 5 and start 0 the tries are 0-5, 0-4, 0-3 and 0-2. Neighbouring nodes
        // are joined by one curve already, so there is nothing to gain.
        while (mSmoothingFrom + 1 < mSmoothingTo) {
            --budget;
            ECurve curve;
            uint8_t flags = 0;
            const int32_t segment = mStreetMode ? mSmoothingSegment : 1;
            if (TryShortcut(segment, mSmoothingFrom, mSmoothingTo, curve, flags) &&
                path->ReplaceWithCurve(mSmoothingFrom, mSmoothingTo, curve, flags, true)) {
                // Ends the inner loop; the next start node then looks at the shortened path.
                mSmoothingTo = mSmoothingFrom;
                PublishPath();
            } else {
                --mSmoothingTo;
            }
        }
        ++mSmoothingFrom;
        // Read anew from the path, because a replacement has removed nodes.
        mSmoothingTo = path->GetNodeCount() - 1;
        if (mStreetMode && mSmoothingSegment == 0 && mSmoothingFrom >= path->GetNodeCount()) {
            mSmoothingSegment = 2;
            mSmoothingFrom = 0;
            path = &mExitLeg;
            mSmoothingTo = std::max(0, mExitLeg.GetNodeCount() - 1);
        }
    }
}

bool EActionFindPath::TryShortcut(int32_t pathIndex, int32_t from, int32_t to, ECurve& curve,
                                  uint8_t& flags) {
    if (pathIndex < 0 || pathIndex > 2) return false;
    const ERouterPath& path = PathAt(pathIndex);
    const int count = path.GetNodeCount();
    if (from < 0 || to < 0 || from >= count || to >= count) return false;
    const ERouterPathNode& end = path.GetNode(to);
    const bool reverse = (end.mGear & 2) != 0;
    // A reversing shortcut may only replace nodes that are all driven in reverse; otherwise a
    // stretch driven forwards would be turned into one driven backwards.
    if (reverse)
        for (int i = from + 1; i < to; ++i)
            if (!(path.GetNode(i).mGear & 2)) return false;
    ERouteFinder& router = ERouteFinder::Get();
    const ERouterPathNode& start = path.GetNode(from);
    if (router.GetAreaAt(start.mPosition) != router.GetAreaAt(end.mPosition)) return false;
    // At the path's first node the owner's real rotation is used, in case it differs from the
    // heading stored there.
    const VisMatrix3x3_cl rotation = from == 0 ? mOwner->GetRotation() : HeadingRotation(start.mHeading);
    const EPointTarget target(end.mPosition, end.mHeading);
    // A private search leaves the owner's own running search alone. The extra flags are added, not
    // combined bit by bit, so mSearchFlags must not contain them already.
    std::unique_ptr<ERouterSearch> search = router.MakePrivateLocalSearch(
        mOwner, start.mPosition, rotation, &target, mSearchFlags + (reverse ? 0x200 : 0x1200));
    if (!search) return false;
    // Where the owner's box already touches an obstacle the search leaves that obstacle out
    // of the whole way: a curve from there could cut through the wall it touches.
    if (const auto* local = dynamic_cast<const ERouterLocalSearch*>(search.get());
        local && local->GetBlockingShape() >= 0)
        return false;
    for (int slice = 0; slice < kShortcutSlices && search->GetState() == ERouterSearch::kComputing; ++slice)
        search->Compute(ERouteFinder::kFrameWork);
    ERouterPath found;
    // Two nodes mean that one curve leads straight from start to end. Any longer result is no
    // shortcut, even when the search succeeded. Curve 1 is the one that leads to node 1.
    if (search->GetPath(found) != ERouterSearch::kSuccess || found.GetNodeCount() != 2 ||
        found.GetCurveCount() < 2)
        return false;
    curve = found.GetCurve(1);
    flags = found.GetNode(1).mGear;
    return true;
}

// ---- blinkers and ground effect ----

void EActionFindPath::UpdateBlinkers(float distance) {
    const float a = mMainPath.GetDirectionAt(distance);
    const float b = mMainPath.GetDirectionAt(distance + 1500.0f);
    // Looks 1500 units ahead for a turn of more than 45 degrees. Written as a negation so that a
    // direction that is not a number also leaves the blinkers alone.
    if (!(AbsAngleDifference(a, b) > kPi / 4.0f)) return;
    // Moved on with every step that still sees the turn, so the end lies 500 units past the last
    // such step.
    mBlinkerEnd = distance + 500.0f;
    // Wrapping keeps the side right across the half turn: from 150 to -150 degrees is -300, which
    // wraps to 60 and gives state 1.
    const int32_t state = WrapPi(b - a) < 0.0f ? 2 : 1;
    if (state != mBlinkerState) {
        mBlinkerState = state;
        mOwner->SetBlinkers(state);
    }
}

void EActionFindPath::UpdateTerrainEffect(const VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!(grid.GetNodeFlags(position.x, position.y) & ESceneGrid::kDust)) return;
    BLString name;
    if (!grid.FindAreaDustEffect(position, name)) return;
    // The area here has no effect. The current one is only marked finished and kept, so that it
    // can be restarted when the unit gets back to ground with the same name.
    if (name.IsEmpty()) {
        if (mTerrainEffect) mTerrainEffect->SetFinished();
        return;
    }
    if (mTerrainEffect && mTerrainEffectName == name) {
        if (mTerrainEffect->IsFinished()) mTerrainEffect->Restart();
        mTerrainEffect->SetPosition(position);
        return;
    }
    // The old effect goes first; otherwise creating the new one would overwrite the only pointer
    // to it held here.
    ReleaseTerrainEffect();
    mTerrainEffect = ParticleManager::Instance().CreateEffect(name);
    if (!mTerrainEffect) return;
    mTerrainEffect->SetPosition(position);
    mTerrainEffectName = name;
    BroadcastParticleEffect(mTerrainEffect);
}

void EActionFindPath::ReleaseTerrainEffect() {
    if (!mTerrainEffect) return;
    mTerrainEffect->Stop();
    mTerrainEffect->SetFinished();
    // The manager destroys the effects it holds. If it no longer exists or does not hold this one,
    // the effect is deleted here, so exactly one side frees it.
    if (ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mTerrainEffect))
        ParticleManager::Instance().DestroyEffect(mTerrainEffect);
    else
        delete mTerrainEffect;
    // Cleared so that a second call does nothing.
    mTerrainEffect = nullptr;
}

// ---- targets that move (kinds 24 and 25) ----

int32_t EActionFindPath::MovingTargetStep() {
    // Called after each step made. -1 lets the step end normally, the other results end it: a
    // finished action, or a fresh plan through kPrepare.
    EGenericObject* target = FindTarget();
    if (!target) return kActionFinished;
    // A target in another open house is followed through the doors: plan once to the door,
    // then leave or enter at the path's end (MovingTargetEnd).
    if (HouseOf(mOwner) != HouseOf(target)) {
        // The way to the door is already planned, so the unit keeps to it until the path's end.
        if (mContainerSwitch) return -1;
        mContainerSwitch = true;
        mPhase = kPrepare;
        return kActionContinue;
    }
    // Both are in the same place again, so the way to the door is dropped for one to the target
    // itself.
    if (mContainerSwitch) {
        mContainerSwitch = false;
        mPhase = kPrepare;
        return kActionContinue;
    }
    // Distance is looked at only after the houses have been compared, so a target close by behind
    // a wall does not count as reached.
    const float distance = mOwner->GetDistanceTo(target);
    if (distance < mStopDistance) {
        EPerson* person = OwnerPerson();
        if (person && person->mLinkedPersonId > 0) {
            // A step has just been made, so mWaiting is false and this call only stops the unit
            // and starts a wait; it cannot re-plan here. The linked person then goes on following
            // instead of finishing.
            HandleBlocked(true);
            mOwner->PushActionWait(kPushRunFirst, 2.0f);
            return kActionContinue;
        }
        return kActionFinished;
    }
    if (mKind == 25 && distance < mWarnDistance && target->mType == kActorPerson) {
        auto* pursued = dynamic_cast<EPerson*>(target);
        if (pursued && pursued->GetRoleType() != EPerson::kRoleSquad) {
            // The pursued person stands still for ten seconds so that the pursuer can close in.
            // The idle animation plays only when the wait was accepted.
            if (pursued->PushActionWait(kPushInterrupt, 10.0f)) pursued->PlayIdleAnimation();
        }
    }
    if (target->IsMoving() && !InsideMapBoundary(*target)) return kActionFinished;
    // The path leads to where the target was when it was planned. Up to 250 units of drift are
    // tolerated, so that a walking target does not cause a new search on every step.
    if (mSearchTarget && mSearchTarget->GetPointCount() > 0 &&
        (target->GetLogicalPosition() - mSearchTarget->GetPoint(0)).GetLength() > 250.0f) {
        mPhase = kPrepare;
        return kActionContinue;
    }
    return -1;
}

int32_t EActionFindPath::MovingTargetEnd() {
    EGenericObject* target = FindTarget();
    if (!target) return kActionFinished;
    // The unit has reached the door. Its own house comes first, since it must be outside before it
    // can enter another; the target's door follows with a later plan.
    if (mContainerSwitch) {
        // Only a door at ground level can be walked through.
        if (EOpenHouse* own = HouseOf(mOwner)) {
            if (!own->IsEntranceLow()) return kActionFinished;
            mOwner->PushActionLeaveHouse(kPushRunFirst, own);
        } else if (EOpenHouse* theirs = HouseOf(target)) {
            if (!theirs->IsEntranceLow()) return kActionFinished;
            mOwner->PushActionEnterHouse(kPushRunFirst, theirs);
        }
    }
    if (target->IsMoving() && !InsideMapBoundary(*target)) return kActionFinished;
    // The path has ended without the target being reached, so planning starts over. A door action
    // pushed above runs first, and the new plan then starts from the other side of the door.
    mPhase = kPrepare;
    return kActionContinue;
}
