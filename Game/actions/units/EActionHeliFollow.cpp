// The helicopter follower: searches a flight to the followed object while it is far away
// or the helicopter stands on the ground, then flies straight toward the point 1000 units
// behind it, turning a little each step.

#include "Game/actions/PushAction.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

// Steers by a state that each update acts on: the start state picks between a searched flight and
// close following, a flight that ends in any way falls back to the start state, and close
// following goes back to a search once it is left behind. Reaching the object therefore never ends
// the action; only the object's own condition or a helicopter without a kind does. Searching and
// path flying lean on EActionFlyTo, while close following places the helicopter itself.
const char EActionHeliFollow::kClassName[] = "EActionHeliFollow";

namespace {

constexpr float kFollowTwoPi = 6.2831855f;
constexpr float kFollowRadToDeg = 360.0f / kFollowTwoPi;
// How far behind the followed object the helicopter keeps.
constexpr float kFollowDistance = 1000.0f;

// Height is left out, since the helicopter flies above what it follows.
float FollowLength2D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Looked up by id on each call instead of keeping a pointer, so callers must expect null once the
// object is gone.
EGenericObject* EActionHeliFollow::Followed() const {
    EScene* scene = GetScene();
    return scene && mFollowedId != -1 ? scene->FindObject(mFollowedId) : nullptr;
}

bool EActionHeliFollow::Init(EGenericObject* owner, EGenericObject* object) {
    if (!EAction::Init(owner)) return false;
    // Following itself would fly toward a point that always moves away.
    if (!object || object == owner || !OwnerVehicle()) return false;
    mFollowedId = object->mID;
    mState = kStart;
    mBaseSpeed = mCurrentSpeed = OwnerVehicle()->GetSpeed();
    mDistanceFlown = 0.0f;
    mRetryPending = false;
    return true;
}

void EActionHeliFollow::StartFollowSearch() {
    EGenericObject* followed = Followed();
    if (!followed) return;
    EVehicle* vehicle = OwnerVehicle();
    if (!vehicle || !vehicle->GetKind()) {
        mState = kNoController;
        return;
    }
    const float d = FollowLength2D(mOwner->mPosition, followed->mPosition);
    // A grounded helicopter takes the search even when it is near, because close following keeps
    // the present height and would never lift it off.
    if (d > kFollowDistance || IsOnGroundHeli()) {
        mRouteTarget = std::make_unique<EObjectTarget>(followed, 300.0f - followed->GetRadius(), 0.7f);
        // The flight slows down toward where the object was when the search started.
        mApproachPoint = followed->mPosition;
        ERouteFinder::Get().StartHeliSearch(mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation(),
                                            mRouteTarget.get(), 0, -1.0f);
        mDistanceFlown = 0.0f;
        EScene* scene = GetScene();
        mHeightAboveTop = mOwner->mHeightOffset -
                          (scene ? scene->GetGrid().GetTopHeight(mOwner->GetLogicalPosition()) : 0.0f);
        mState = kSearching;
        mClimbing = false;
        return;
    }
    // The mission is told on each entry into close following, not on each step of it.
    mState = kFollowClosely;
    ResumeFlight();
    if (EMission* mission = GetRunningMission()) mission->OnFollowTargetReached(vehicle, followed);
}

void EActionHeliFollow::FollowClosely() {
    EGenericObject* followed = Followed();
    if (!followed) return;
    const VisVector_cl& o = mOwner->mPosition;
    const VisVector_cl& t = followed->mPosition;
    float ux = t.x - o.x, uy = t.y - o.y;
    const float ul = std::sqrt(ux * ux + uy * uy);
    if (ul > 0.0f) {
        ux /= ul;
        uy /= ul;
    }
    // The point lies on the helicopter's side of the object, whichever way the object faces. From
    // 2500 units off it is 1500 ahead, which calls for a new search; from 400 off it is 600 back,
    // so the helicopter retreats while its nose stays toward the object.
    const VisVector_cl f(t.x - kFollowDistance * ux, t.y - kFollowDistance * uy, o.z, 1.0f);
    const float dist = FollowLength2D(o, f);
    if (dist > kFollowDistance) {
        StartFollowSearch();
        return;
    }
    // Practically at the point, it only turns on the spot, by at most 6 degrees a step.
    if (dist < 1.0f) {
        const float wanted = NormalizeAngle180(HeadingFromVector(t - o) * kFollowRadToDeg);
        const float yaw = VisMath_cl::MatrixToEuler(mOwner->mRotation).x;
        const float a = std::clamp(AngleDifference(yaw, wanted), -6.0f, 6.0f);
        VisMatrix3x3_cl turn;
        SetRotationMatrixZDeg(turn, a);
        VisMatrix3x3_cl r = mOwner->mRotation * turn;
        // Multiplying rotations step after step gathers rounding error, so the axes are made unit
        // length again.
        NormalizeMatrix(r);
        mOwner->SetRotation(r);
        return;
    }
    float v = mCurrentSpeed;
    if (!GameState::IsMultiplayer()) {
        float s = mCurrentSpeed;
        // Slows evenly over the last 300 units, down to a fifth: at 150 left the factor is 0.8 *
        // 0.5 + 0.2 = 0.6, and at 300 it is 1, so the speed does not jump.
        if (dist < 300.0f) s *= 0.8f * dist / 300.0f + 0.2f;
        v = std::min(s, GetFlyingSpeed() + 0.05f * mBaseSpeed);
    }
    // Capped at the distance left, so a step cannot overshoot the point and swing back.
    const float step = std::min(v * 50.0f * GetTickLength(), dist);
    float gx = f.x - o.x, gy = f.y - o.y;
    const float gl = std::sqrt(gx * gx + gy * gy);
    if (gl > 0.0f) {
        gx /= gl;
        gy /= gl;
    }
    const VisVector_cl n(o.x + step * gx, o.y + step * gy, o.z, 1.0f);
    const float h0 = HeadingFromMatrix(mOwner->mRotation);
    const float ht = HeadingFromVector(t - o);
    const float m = AbsAngleDifference(h0, ht);
    // The difference m has no sign, so the turn is first tried upward and taken downward if that
    // leads away. From 1.0 toward 0.5 with limit 0.157, 1.157 is 0.657 off, more than m = 0.5, so
    // 0.843 is returned.
    const auto turned = [&](float limit) {
        float h = h0 + std::min(m, limit);
        if (h > kFollowTwoPi) h -= kFollowTwoPi;
        if (AbsAngleDifference(h, ht) > m) h = h0 - std::min(m, limit);
        return h;
    };
    const float pitch = mBaseSpeed > 0.0f ? 15.0f * v / mBaseSpeed : 0.0f;
    // The limits are 9, 90 and 18 degrees: this step's turn, ten steps' worth for the look-ahead,
    // and two steps' worth for the steering angle.
    const float n1 = turned(0.15707964f), n3 = turned(1.5707964f), n2 = turned(0.31415927f);
    const VisMatrix3x3_cl r1 = VisMath_cl::EulerToMatrix(n1 * kFollowRadToDeg, pitch, 0.0f);
    const VisMatrix3x3_cl r3 = VisMath_cl::EulerToMatrix(n3 * kFollowRadToDeg, pitch, 0.0f);
    const float far = std::min(10.0f * step, dist);
    const VisVector_cl q(o.x + far * gx, o.y + far * gy, o.z, 1.0f);
    // The bitwise or runs both tests, the far place and the next one, and either alone blocks the
    // step.
    const int32_t b = CheckObstacles(q, r3, true) | CheckObstacles(n, r1, false);
    if (b != 0) {
        mRetryPending = true;
        if (FollowLength2D(o, t) > 2.0f * mOwner->GetRadius())
            StartFollowSearch();
        else
            StopFlight(true, true);
        return;
    }
    // The first free step after a blocked one resumes the flight, once.
    if (mRetryPending) {
        mRetryPending = false;
        ResumeFlight();
    }
    mOwner->SetHeightOffset(n.z);
    mOwner->SetTransformSmoothed(n, r1, true);
    mOwner->mCurrentSpeed = v;
    mOwner->mSteerAngle = 2.0f * NormalizeAngle180((n2 - n1) * kFollowRadToDeg);
}

int32_t EActionHeliFollow::Update() {
    EGenericObject* followed = Followed();
    // A missing, hidden or off-map object clears the whole action list, while a wreck or an
    // injured person ends just this action.
    if (!followed) return kActionClearList;
    if (followed->mType == kActorVehicle) {
        if (auto* vehicle = dynamic_cast<EVehicle*>(followed); vehicle && vehicle->mWreck)
            return kActionFinished;
    } else if (followed->mType == kActorPerson) {
        if (auto* person = dynamic_cast<EPerson*>(followed);
            person && person->mLifeState >= EPerson::kInjured)
            return kActionFinished;
    }
    if (!followed->IsInsideMapBounds() || followed->mHidden ||
        (followed->mObjectFlags & EGenericObject::kFlagHidden))
        return kActionClearList;
    bool done = false;
    switch (mState) {
        case kStart:
            mOwner->SetPlacementMode(0);
            StartFollowSearch();
            return kActionContinue;
        case kFlying:
            if (ERouteFinder::IsDebugDrawing()) mPath.DebugDraw(255, 0, 255, true, false, false, 0, false);
            done = FollowPath() != kActionContinue || mDistanceFlown >= mPath.GetLength();
            break;
        case kFollowClosely: FollowClosely(); return kActionContinue;
        case kNoController: StopFlight(true, true); return kActionFinished;
        default: done = EActionFlyTo::Update() != kActionContinue; break;
    }
    // The next update measures the distance afresh and chooses again between search and close
    // following.
    if (done) mState = kStart;
    return kActionContinue;
}

void EActionHeliFollow::Abort(bool interrupted) {
    EActionFlyTo::Abort(interrupted);
}

EActionInfo& EActionHeliFollow::GetInfo(EActionInfo& info) {
    EActionFlyTo::GetInfo(info);
    info.Data0.SetInt(mFollowedId);
    return info;
}

bool EActionHeliFollow::SerializeTo(EArchive& archive) {
    if (!EActionFlyTo::SerializeTo(archive)) return false;
    archive.Write(mFollowedId);
    return true;
}

// The id must be read after the base data, in the order it was written.
bool EActionHeliFollow::SerializeFrom(EArchive& archive) {
    return EActionFlyTo::SerializeFrom(archive) && archive.Read(mFollowedId) > 0;
}

EAction* EGenericObject::PushActionHeliFollow(int32_t mode, EGenericObject* object) {
    return PushActionWith<EActionHeliFollow>(*this, mode, PushPhysics::kRefuse,
                                             [&](EActionHeliFollow& a) { return a.Init(this, object); });
}
