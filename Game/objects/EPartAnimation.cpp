/*
 * Swings a part by writing a fresh rotation to its entity: owner rotation, then the part's own,
 * then an axis turn scaled by the eased progress. Open and Close set only the state and clock;
 * Update advances the clock and calls Pose, whose returned progress decides when the movement
 * ends. Loading goes through Pose as well, so a restored part shows its angle before the next
 * step.
 */
#include "Game/objects/EPartAnimation.h"

#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/ventity.h"

#include <algorithm>

namespace {

// The Euler matrix of the door's axis scaled by the angle, the axis handed over as
// (z, y, x).
VisMatrix3x3_cl AxisTurn(const EPrototypeDoor& part, float scale) {
    return VisMath_cl::EulerToMatrix(part.mAxis.z * scale, part.mAxis.y * scale, part.mAxis.x * scale);
}

} // namespace

// A null child leaves mEntity null, and then Update and Pose return without touching anything.
EPartAnimation::EPartAnimation(EGenericObject* owner, EPrototypeDoor* part, EChildState* child)
    : mOwner(owner), mPart(part), mChild(child), mEntity(child ? child->mEntity : nullptr) {}

float EPartAnimation::Smoothstep(float x) {
    const long double v = x;
    return float((3.0L - 2.0L * v) * v * v);
}

bool EPartAnimation::SerializeTo(EArchive& archive) {
    archive.Write(mOpenDuration);
    archive.Write(mCloseDuration);
    archive.Write(mElapsed);
    archive.Write(mState);
    return true;
}

// Reads in the exact order SerializeTo writes; the pose can be applied only once all four values
// are in.
bool EPartAnimation::SerializeFrom(EArchive& archive) {
    archive.Read(mOpenDuration);
    archive.Read(mCloseDuration);
    archive.Read(mElapsed);
    archive.Read(mState);
    ApplyPose();
    return true;
}

int32_t EPartAnimation::Open(float duration) {
    const int32_t found = mState;
    if (found != kOpening && found != kOpen) {
        mOpenDuration = duration;
        mElapsed = 0.0f;
        mState = kOpening;
    }
    return found;
}

int32_t EPartAnimation::Close(float duration) {
    const int32_t found = mState;
    if (found != kClosed && found != kClosing) {
        mCloseDuration = duration;
        mElapsed = 0.0f;
        mState = kClosing;
    }
    return found;
}

float EPartAnimation::Pose() {
    if (!GameState::Current() || mState == kClosed || !mEntity || !mPart) return 1.0f;
    float scale = mPart->mOpenAngle;
    float t = 1.0f;
    if (mState == kOpening || mState == kClosing) {
        const float duration = mState == kOpening ? mOpenDuration : mCloseDuration;
        // A duration of zero or less counts as finished at once, which also avoids the division.
        // With duration 2 and elapsed 0.5, t is 0.25: opening eases to about 0.156 of the open
        // angle, closing to Smoothstep(0.75), about 0.844.
        t = duration > 0.0f ? std::min(mElapsed / duration, 1.0f) : 1.0f;
        scale *= Smoothstep(mState == kOpening ? t : 1.0f - t);
    }
    const VisMatrix3x3_cl world = mOwner ? mOwner->mRotation * mPart->mRotation : mPart->mRotation;
    mEntity->SetRotationMatrix(world * AxisTurn(*mPart, scale));
    return t;
}

void EPartAnimation::ApplyPose() {
    Pose();
}

void EPartAnimation::Update() {
    const GameState* game = GameState::Current();
    if (!game || mState == kClosed || !mEntity || !mPart) return;
    if (mState == kOpen) {
        // A swaying vehicle poses its children anew every step; the open part stays open
        // on top of that.
        if (mOwner && mOwner->GetType() == kActorVehicle && mOwner->mSwayFlag)
            mEntity->SetRotationMatrix(mEntity->GetRotationMatrix() * AxisTurn(*mPart, mPart->mOpenAngle));
        return;
    }
    mElapsed += game->GetStepTime() * GetGameSpeed();
    // The last closing step has t = 1 and so writes a zero turn before the state becomes kClosed,
    // a state in which Pose no longer writes.
    if (Pose() >= 1.0f) mState = mState == kOpening ? kOpen : kClosed;
}
