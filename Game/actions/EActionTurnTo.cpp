/*
 * Turns units on the spot, halts a vehicle to let another pass, and moves units along a straight
 * line. The turn and the straight move take their start values at the first update rather than in
 * Init, because the owner may still move while the action waits in its list. From then on both
 * blend from start to end by a fraction between 0 and 1, and their progress is kept in members
 * that are saved, so a loaded action goes on where it stopped. HeadingRotation and GetHeadingOf
 * are the two directions of one conversion, in radians, and have to be changed together.
 */
#include "Game/actions/EActionTurnTo.h"

#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cmath>

const char EActionTurnTo::kClassName[] = "EActionTurnTo";
const char EActionEvade::kClassName[] = "EActionEvade";
const char EActionMoveToPoint::kClassName[] = "EActionMoveToPoint";

namespace {

constexpr float kRadToDeg = 180.0f / VisMath_cl::kPi;

EVehicle* TurningVehicle(EGenericObject* o) {
    return o && o->mType == kActorVehicle ? dynamic_cast<EVehicle*>(o) : nullptr;
}

EPerson* TurningPerson(EGenericObject* o) {
    return o && o->mType == kActorPerson ? dynamic_cast<EPerson*>(o) : nullptr;
}

bool IsHelicopterType(int32_t type) {
    return type == 16 || type == 22 || type == 29 || type == 102;
}

bool Finite(const VisVector_cl& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

float GetElapsedGameTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

// A heading of 0 gives the identity; a quarter turn gives the rows (0, -1, 0), (1, 0, 0), (0, 0,
// 1), which takes the x axis to the y axis.
VisMatrix3x3_cl HeadingRotation(float heading) {
    const float c = std::cos(heading), s = std::sin(heading);
    return VisMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}

float GetHeadingOf(const VisMatrix3x3_cl& rotation) {
    // Elements 3 and 0 are the sine and cosine that HeadingRotation puts there, so the heading
    // comes back in the range from -pi to pi.
    return std::atan2(rotation.m[3], rotation.m[0]);
}

// ---- turning ----

bool EActionTurnTo::InitToObject(EGenericObject* owner, EGenericObject* target, float turnTime) {
    if (!EAction::Init(owner) || !target) return false;
    // A first value only, for whoever asks GetInfo before the turn begins. Start reads the
    // position anew, since the target may have moved by then.
    mTargetPosition = target->GetLogicalPosition();
    mTargetPosition.w = 1.0f;
    mTargetId = target->mID;
    mTurnTime = turnTime;
    mElapsed = 0.0f;
    return true;
}

bool EActionTurnTo::InitToPoint(EGenericObject* owner, float x, float y, float z, float turnTime) {
    if (!EAction::Init(owner)) return false;
    mTargetPosition = VisVector_cl(x, y, z, 1.0f);
    // An id of -1 marks a turn to a fixed point; Start then looks up no object.
    mTargetId = -1;
    mTurnTime = turnTime;
    mElapsed = 0.0f;
    return true;
}

// The first update's preparation; false with result set when the action ends here.
bool EActionTurnTo::Start(int32_t& result) {
    mNeedsStart = false;
    mOwner->SetMoving(true);
    mOwner->mCurrentSpeed = 0.0f;
    if (mTargetId != -1) {
        EScene* scene = GetScene();
        EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
        if (!target) {
            result = kActionClearList;
            return false;
        }
        mTargetPosition = target->GetLogicalPosition();
        mTargetPosition.w = 1.0f;
    }
    // Closer than 0.01 there is no usable direction, and the action finishes without turning.
    const VisVector_cl d = mTargetPosition - mOwner->GetLogicalPosition();
    // Also ends a turn towards a position that is not a number (a damaged save).
    if (!(d.GetLength() >= 0.01f)) {
        result = kActionFinished;
        return false;
    }
    if (mTurnTime > 0.0f) {
        const VisMatrix3x3_cl end = HeadingRotation(std::atan2(d.y, d.x));
        mStartRotation = QuaternionFromMatrix(mOwner->GetRotation());
        mEndRotation = QuaternionFromMatrix(end);
        const float difference =
            AngleDifference(GetHeadingOf(mOwner->GetRotation()) * kRadToDeg, GetHeadingOf(end) * kRadToDeg);
        // The given time is meant for a half turn and is scaled to the angle really needed: 90
        // degrees with a time of 2 take 1. The member is overwritten, so this must happen once
        // only; mNeedsStart, which is saved along with it, sees to that after loading. When the
        // unit already faces its target the result is 0, and Update takes the path that turns at
        // once.
        mTurnTime = std::fabs(difference) * mTurnTime / 180.0f;
        if (EVehicle* vehicle = TurningVehicle(mOwner)) vehicle->OnStartDriving();
    }
    return true;
}

int32_t EActionTurnTo::TurnAtOnce(float heading) {
    // Kept so that a vehicle without room can be turned back. Other owners turn without this test.
    const VisMatrix3x3_cl old = mOwner->GetRotation();
    mOwner->SetRotation(HeadingRotation(heading));
    if (EVehicle* vehicle = TurningVehicle(mOwner)) {
        // A turned vehicle needs room where it stands; without any it stays as it was.
        VisVector_cl position = mOwner->GetLogicalPosition();
        if (ERouteFinder::Get().FindFreePosition(mOwner, position, 10.0f, 0.5f))
            mOwner->SetPositionVector(position);
        else
            mOwner->SetRotation(old);
        vehicle->OnStopDriving();
    }
    return kActionFinished;
}

int32_t EActionTurnTo::Update() {
    if (!mOwner) return kActionFinished;
    if (mNeedsStart) {
        int32_t result = kActionFinished;
        if (!Start(result)) return result;
    }
    if (!(mTurnTime > 0.0f)) {
        // Negative or unreadable turn times turn at once as well.
        const VisVector_cl d = mTargetPosition - mOwner->GetLogicalPosition();
        return TurnAtOnce(std::atan2(d.y, d.x));
    }
    // Keeps the fraction at 1 or below, also for an elapsed time that came from a save.
    mElapsed = std::min(mElapsed, mTurnTime);
    float f = mElapsed / mTurnTime;
    EVehicle* vehicle = TurningVehicle(mOwner);
    // Helicopters ease in and out instead of turning evenly: a fraction of 0.25 becomes 0.125, 0.5
    // stays 0.5 and 0.75 becomes 0.875. The two halves meet at 0.5, so there is no jump.
    if (vehicle && IsHelicopterType(vehicle->GetVehicleType()))
        f = f < 0.5f ? 2.0f * f * f : 1.0f - 2.0f * (1.0f - f) * (1.0f - f);
    const VisVector_cl& position = mOwner->GetLogicalPosition();
    ERouteFinder& router = ERouteFinder::Get();
    const auto blocked = [&](const VisMatrix3x3_cl& rotation, int32_t flags) {
        return router.HasCollision(mOwner, position, rotation, flags, 0.0f);
    };
    const VisMatrix3x3_cl rotation = QuaternionToMatrix(QuaternionSlerp(mStartRotation, mEndRotation, f));
    // A step blocked under flags 0 is not applied. If it is blocked under flags 2 as well, the
    // turn is given up; otherwise the action waits. The elapsed time has not advanced yet, so the
    // next update tries the same step again.
    if (blocked(rotation, 0)) return blocked(rotation, 2) ? kActionFinished : kActionContinue;
    mOwner->SetTransformSmoothed(position, rotation, true);
    mElapsed += GetTickLength();
    // With a turn time of 1 and ticks of 0.3 the updates apply the fractions 0, 0.3, 0.6 and 0.9.
    // The time is then 1.2, and the end rotation follows within the same update.
    if (mElapsed > mTurnTime) {
        // The last step's rotation lags one step behind the time; the unit ends facing its
        // target, unless that last bit is blocked.
        const VisMatrix3x3_cl end = QuaternionToMatrix(mEndRotation);
        if (!blocked(end, 0)) mOwner->SetTransformSmoothed(position, end, true);
        if (vehicle) vehicle->OnStopDriving();
        mOwner->StopSmoothing();
        return kActionFinished;
    }
    return kActionContinue;
}

void EActionTurnTo::Abort(bool interrupted) {
    if (!mOwner) return;
    // After a normal end with one of these actions next, the unit stays marked as moving and gets
    // no idle animation, so it goes from the turn straight into the movement. The count must
    // exceed 1 because this action itself is still in the list.
    if (!interrupted && mOwner->GetActionCount() > 1 &&
        (mOwner->IsNextAction("EActionFindPath") || mOwner->IsNextAction("EActionMove") ||
         mOwner->IsNextAction("EActionLeaveHouse") || mOwner->IsNextAction("EActionEnterHouse")))
        return;
    mOwner->SetMoving(false);
    if (EPerson* person = TurningPerson(mOwner)) person->PlayIdleAnimation();
}

EActionInfo& EActionTurnTo::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mTargetPosition.x);
    info.Data1.SetFloat(mTargetPosition.y);
    info.Data2.SetFloat(mTargetPosition.z);
    info.Data3.SetInt(mTargetId);
    return info;
}

bool EActionTurnTo::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetPosition);
    archive.Write(mTargetId);
    archive.Write(mNeedsStart);
    archive.Write(mStartRotation);
    archive.Write(mEndRotation);
    archive.Write(mTurnTime);
    archive.Write(mElapsed);
    return true;
}

bool EActionTurnTo::SerializeFrom(EArchive& archive) {
    // The reads must keep the order of the writes in SerializeTo; the first one that fails ends
    // the loading.
    return EAction::SerializeFrom(archive) && archive.Read(mTargetPosition) > 0 &&
           archive.Read(mTargetId) > 0 && archive.Read(mNeedsStart) > 0 && archive.Read(mStartRotation) > 0 &&
           archive.Read(mEndRotation) > 0 && archive.Read(mTurnTime) > 0 && archive.Read(mElapsed) > 0;
}

// ---- evading ----

bool EActionEvade::Init(EGenericObject* owner, EGenericObject* other) {
    // Both sides must be vehicles. This is tested before the base Init, so a refusal changes
    // nothing on the owner.
    if (!TurningVehicle(owner) || !TurningVehicle(other) || !EAction::Init(owner)) return false;
    mOtherId = other->mID;
    mStartTime = GetElapsedGameTime();
    // Both flags have to be read before the lines below clear them, as Update puts them back when
    // the wait is over.
    mWasMoving = owner->IsMoving();
    mWasReversing = owner->mReversing;
    owner->SetMoving(false);
    owner->mReversing = false;
    owner->StopSmoothing();
    // Smoothing is stopped first, then the vehicle is placed at its logical position, so it halts
    // exactly there.
    owner->SetTransformAndPlace(owner->GetLogicalPosition(), owner->GetRotation());
    owner->ResetStateFlag();
    owner->mCurrentSpeed = 0.0f;
    return true;
}

int32_t EActionEvade::Update() {
    if (!mOwner) return kActionFinished;
    EScene* scene = GetScene();
    EGenericObject* other = scene ? scene->FindObject(mOtherId) : nullptr;
    if (!other) return kActionFinished;
    const float waited = GetElapsedGameTime() - mStartTime;
    const float distance = (other->GetLogicalPosition() - mOwner->GetLogicalPosition()).GetLength();
    // The vehicle drives on once the other is more than 300 away and more than 6 seconds have
    // passed. At a distance of 350 it still waits after 4 seconds and goes after 7; at 200 it
    // waits until 25 seconds are over, which keeps two vehicles from blocking each other for good.
    if ((distance > 300.0f && waited > 6.0f) || waited > 25.0f) {
        mOwner->SetMoving(mWasMoving);
        mOwner->mReversing = mWasReversing;
        mOwner->SetStateFlag();
        return kActionFinished;
    }
    return kActionContinue;
}

EActionInfo& EActionEvade::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mOtherId);
    return info;
}

bool EActionEvade::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mOtherId);
    archive.Write(mWasMoving);
    archive.Write(mWasReversing);
    // This is a point on the game clock, not a duration, so it has a meaning only together with
    // the game time it was taken from.
    archive.Write(mStartTime);
    return true;
}

bool EActionEvade::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mOtherId) > 0 && archive.Read(mWasMoving) > 0 &&
           archive.Read(mWasReversing) > 0 && archive.Read(mStartTime) > 0;
}

// ---- straight moves ----

bool EActionMoveToPoint::Init(EGenericObject* owner, const VisVector_cl& position,
                              const VisMatrix3x3_cl& rotation, float endSpeed, float duration) {
    if (!EAction::Init(owner)) return false;
    mTargetPosition = position;
    mTargetPosition.w = 1.0f;
    mEndRotation = QuaternionFromMatrix(rotation);
    mEndSpeed = endSpeed;
    // A duration above 0 makes time decide the progress and the end; otherwise the distance
    // covered does.
    mDuration = duration;
    mElapsed = 0.0f;
    mNeedsStart = true;
    return true;
}

int32_t EActionMoveToPoint::Update() {
    if (!mOwner) return kActionFinished;
    if (mNeedsStart) {
        mNeedsStart = false;
        mStartPosition = mOwner->GetLogicalPosition();
        mStartPosition.w = 1.0f;
        mStartRotation = QuaternionFromMatrix(mOwner->GetRotation());
        mStartSpeed = mOwner->GetSpeed();
        mDirection = mTargetPosition - mStartPosition;
        mTotalDistance = mDirection.GetLength();
        // The direction gets length 1 so that it can be multiplied by a speed. Without any
        // distance it is left as the zero vector, which avoids a division by zero.
        if (mTotalDistance > 0.0f) mDirection = mDirection * (1.0f / mTotalDistance);
        mDirection.w = 1.0f;
    }
    float travelled = (mOwner->GetLogicalPosition() - mStartPosition).GetLength();
    float f = 1.0f;
    if (mDuration > 0.0f) {
        // In a timed move, travelled only serves as a signal for the end test: 0 keeps the move
        // going, the total plus 1 ends it. With a duration of 1 and ticks of 0.25 the fractions
        // are 0.25, 0.5, 0.75 and 1, and the fifth update ends the move, wherever the owner has
        // got to.
        if (mElapsed < mDuration) {
            mElapsed += GetTickLength();
            f = mElapsed / mDuration;
            travelled = 0.0f;
        } else {
            travelled = mTotalDistance + 1.0f;
        }
    } else if (mTotalDistance > 0.0f) {
        f = travelled / mTotalDistance;
    } else {
        // Nothing to cover and no time given: the move is complete at once.
        travelled = mTotalDistance + 1.0f;
    }
    // Past the end the move takes the end values instead of running on beyond them.
    f = std::clamp(f, 0.0f, 1.0f);
    // The speed is a distance per update, as the next step adds it without the tick length. From 4
    // to 8 over a distance of 200, an owner that has covered 50 has the fraction 0.25 and moves by
    // 5.
    const float speed = mStartSpeed + (mEndSpeed - mStartSpeed) * f;
    VisVector_cl position = mOwner->GetLogicalPosition() + mDirection * speed;
    position.w = 1.0f;
    // A position that is not finite would be passed on to the owner and spoil the following
    // updates, so the owner stays where it is.
    if (!Finite(position)) position = mOwner->GetLogicalPosition();
    VisMatrix3x3_cl rotation = QuaternionToMatrix(QuaternionSlerp(mStartRotation, mEndRotation, f));
    // Removes the rounding errors of the blend before the owner takes the matrix over.
    NormalizeMatrix(rotation);
    if (mOwner->GetPlacementMode() == EGenericObject::kPlaceNone) mOwner->SetHeightOffset(position.z);
    mOwner->SetTransformSmoothed(position, rotation, true);
    mOwner->mCurrentSpeed = speed;
    // Not "travelled > total" alone: a distance that is not a number must end the move too.
    if (!(travelled <= mTotalDistance)) {
        mOwner->SetSpeed(mEndSpeed);
        return kActionFinished;
    }
    return kActionContinue;
}

EActionInfo& EActionMoveToPoint::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mEndSpeed);
    return info;
}

bool EActionMoveToPoint::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // Everything worked out at the first update is saved, because a loaded action with mNeedsStart
    // cleared does not work it out again.
    archive.Write(mStartPosition);
    archive.Write(mStartRotation);
    archive.Write(mTargetPosition);
    archive.Write(mEndRotation);
    archive.Write(mStartSpeed);
    archive.Write(mEndSpeed);
    archive.Write(mTotalDistance);
    archive.Write(mDirection);
    archive.Write(mNeedsStart);
    archive.Write(mDuration);
    archive.Write(mElapsed);
    return true;
}

bool EActionMoveToPoint::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mStartPosition) > 0 &&
           archive.Read(mStartRotation) > 0 && archive.Read(mTargetPosition) > 0 &&
           archive.Read(mEndRotation) > 0 && archive.Read(mStartSpeed) > 0 && archive.Read(mEndSpeed) > 0 &&
           archive.Read(mTotalDistance) > 0 && archive.Read(mDirection) > 0 &&
           archive.Read(mNeedsStart) > 0 && archive.Read(mDuration) > 0 && archive.Read(mElapsed) > 0;
}

// ---- push methods ----

EActionTurnTo* EGenericObject::PushActionTurnToObject(int32_t mode, EGenericObject* target, float turnTime) {
    // Turning has two ways to begin, InitToObject and InitToPoint; the lambda names the one this
    // push needs.
    return PushActionWith<EActionTurnTo>(*this, mode, PushPhysics::kRefuse, [&](EActionTurnTo& action) {
        return action.InitToObject(this, target, turnTime);
    });
}

EActionTurnTo* EGenericObject::PushActionTurnToPoint(int32_t mode, float x, float y, float z,
                                                     float turnTime) {
    return PushActionWith<EActionTurnTo>(*this, mode, PushPhysics::kRefuse, [&](EActionTurnTo& action) {
        return action.InitToPoint(this, x, y, z, turnTime);
    });
}

EActionEvade* EGenericObject::PushActionEvade(int32_t mode, EGenericObject* other) {
    return PushActionOf<EActionEvade>(*this, mode, PushPhysics::kRefuse, other);
}

EActionMoveToPoint* EGenericObject::PushActionMoveToPoint(int32_t mode, const VisVector_cl& position,
                                                          const VisMatrix3x3_cl& rotation, float endSpeed,
                                                          float duration) {
    return PushActionOf<EActionMoveToPoint>(*this, mode, PushPhysics::kAllow, position, rotation, endSpeed,
                                            duration);
}
