#pragma once
// The glide of a carried vehicle on or off its transporter: one object moves from where it
// stands to a target position and rotation over several steps, its speed blending from
// the speed it had to the end speed and its rotation turning by slerp. With a duration
// the move ends in the step in which the elapsed time reaches it, whatever distance was
// covered; without, in the step after the object has gone past the distance.
// Saved form: start position (3 floats) | start rotation (4 floats) | target position
// (3 floats) | target rotation (4 floats) | start speed | end speed | distance |
// direction (3 floats) | bool pending | duration | elapsed.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

class EGenericObject;

// The length of one simulation step in seconds (the running game's clock, else the set
// steps per second), for the vehicles' own per-step motion.
float VehicleStepLength();

class EVehicleLoadMotion : public ESerializable {
public:
    // Targets closer than this end the move at once, without moving the object.
    static constexpr float kMinDistance = 0.001f;

    EVehicleLoadMotion();

    // A new move toward the target; the first Step takes the object's own start values.
    void Start(const VisVector_cl& targetPosition, const VisMatrix3x3_cl& targetRotation, float endSpeed,
               float duration);
    // One step of the move: true while it goes on, false when it has ended.
    bool Step(EGenericObject& object);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mTargetPosition{0, 0, 0, 1};
    VisQuaternion_cl mTargetRotation;
    VisVector_cl mStartPosition{0, 0, 0, 1};
    VisQuaternion_cl mStartRotation;
    VisVector_cl mDirection{0, 0, 0, 1};
    float mEndSpeed = 0.0f;
    float mStartSpeed = 0.0f;
    float mDistance = 0.0f;
    // Seconds; 0 or less: the move ends by distance.
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    bool mPending = false;
};
