/*
 * Moves an object along a straight leg, one call per update, blending its speed and rotation from
 * their values at the start to those of the target. Start only stores the goal; the first Step
 * after it measures the leg from wherever the object then is. Step returns true while the leg runs
 * and false once it is over. Progress follows the distance covered or, with a positive duration,
 * the elapsed time.
 */
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"

#include "Game/common/Rotation.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"

#include <algorithm>
#include <cmath>

float VehicleStepLength() {
    if (const GameState* game = GameState::Current(); game && game->GetClock().GetTickLength() > 0.0f)
        return game->GetClock().GetTickLength();
    // Without a clock that gives a tick length, the configured rate decides: 25 ticks give 0.04 s.
    // A rate of zero or less falls back to 0.05, which avoids a division by zero.
    const int ticks = GetTicksPerSecond();
    return ticks > 0 ? 1.0f / static_cast<float>(ticks) : 0.05f;
}

EVehicleLoadMotion::EVehicleLoadMotion() = default;

void EVehicleLoadMotion::Start(const VisVector_cl& targetPosition, const VisMatrix3x3_cl& targetRotation,
                               float endSpeed, float duration) {
    mTargetPosition = VisVector_cl(targetPosition.x, targetPosition.y, targetPosition.z, 1.0f);
    mTargetRotation = QuaternionFromMatrix(targetRotation);
    mEndSpeed = endSpeed;
    mDuration = duration;
    mElapsed = 0.0f;
    mPending = true;
}

bool EVehicleLoadMotion::Step(EGenericObject& object) {
    if (mPending) {
        mPending = false;
        object.Show();
        const VisVector_cl& at = object.GetLogicalPosition();
        mStartPosition = VisVector_cl(at.x, at.y, at.z, 1.0f);
        mStartRotation = QuaternionFromMatrix(object.GetRotation());
        mStartSpeed = object.GetSpeed();
        const VisVector_cl d = mTargetPosition - mStartPosition;
        mDirection = VisVector_cl(d.x, d.y, d.z, 1.0f);
        mDistance = d.GetLength();
        // Written negated so that a distance that is no number ends the leg too. The object is not
        // moved or turned here, and its speed stays as it was.
        if (!(mDistance >= kMinDistance)) return false;
        mDirection = VisVector_cl(d.x / mDistance, d.y / mDistance, d.z / mDistance, 1.0f);
    }
    float travelled = object.GetLogicalPosition().GetDistanceTo(mStartPosition);
    float t;
    if (mDuration > 0.0f) {
        if (mElapsed < mDuration) {
            // Time drives only the blend; the position still advances by the speed at each call.
            // With duration 1 and steps of 0.25, four calls bring t to 1 and the fifth ends the
            // leg.
            mElapsed += VehicleStepLength();
            t = std::min(1.0f, mElapsed / mDuration);
            travelled = 0.0f;
        } else {
            t = 1.0f;
            travelled = mDistance + 1.0f;
        }
    } else {
        // Measured before this call's move, so t can exceed 1 in the last step: 12 covered of 10
        // gives 1.2.
        t = mDistance > 0.0f ? travelled / mDistance : 1.0f;
    }
    object.Show();
    const float speed = mStartSpeed + (mEndSpeed - mStartSpeed) * t;
    const VisVector_cl& at = object.GetLogicalPosition();
    VisVector_cl position = at + VisVector_cl(mDirection.x, mDirection.y, mDirection.z) * speed;
    position.w = 1.0f;
    VisMatrix3x3_cl rotation = QuaternionToMatrix(QuaternionSlerp(mStartRotation, mTargetRotation, t));
    NormalizeMatrix(rotation);
    if (object.GetPlacementMode() == EGenericObject::kPlaceNone) object.SetHeightOffset(position.z);
    object.SetTransformSmoothed(position, rotation, true);
    if (travelled > mDistance) {
        object.SetSpeed(mEndSpeed);
        return false;
    }
    return true;
}

// The order must match SerializeFrom. The pending mark is included, so a leg saved before its
// first step still measures its start after loading.
bool EVehicleLoadMotion::SerializeTo(EArchive& archive) {
    archive.Write(mStartPosition);
    archive.Write(mStartRotation);
    archive.Write(mTargetPosition);
    archive.Write(mTargetRotation);
    archive.Write(mStartSpeed);
    archive.Write(mEndSpeed);
    archive.Write(mDistance);
    archive.Write(mDirection);
    archive.Write(mPending);
    archive.Write(mDuration);
    archive.Write(mElapsed);
    return true;
}

bool EVehicleLoadMotion::SerializeFrom(EArchive& archive) {
    const bool ok = archive.Read(mStartPosition) > 0 && archive.Read(mStartRotation) > 0 &&
                    archive.Read(mTargetPosition) > 0 && archive.Read(mTargetRotation) > 0 &&
                    archive.Read(mStartSpeed) > 0 && archive.Read(mEndSpeed) > 0 &&
                    archive.Read(mDistance) > 0 && archive.Read(mDirection) > 0 &&
                    archive.Read(mPending) > 0 && archive.Read(mDuration) > 0 && archive.Read(mElapsed) > 0;
    // Reading stops at the first failure, so the fields before it already hold new values.
    if (!ok) return false;
    // Values that are no numbers would carry the object off to nowhere.
    for (float v : {mStartSpeed, mEndSpeed, mDistance, mDuration, mElapsed, mTargetPosition.x,
                    mTargetPosition.y, mTargetPosition.z, mDirection.x, mDirection.y, mDirection.z})
        if (!std::isfinite(v)) return false;
    return true;
}
