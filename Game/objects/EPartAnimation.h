#pragma once
// One movable part of a game object (a door leaf, a flap, a hatch) turned about its axis
// between the closed and the open pose with a smoothstep ease. It drives the child
// model's entity directly and needs no animation data in the model. The owner starts it
// with Open or Close, steps it with Update and keeps it inside its own saved form.

#include <cstdint>

class EArchive;
class EGenericObject;
class EPrototypeDoor;
class VisBaseEntity_cl;
struct EChildState;

class EPartAnimation {
public:
    enum State : int32_t { kClosed = 0, kOpening = 1, kClosing = 2, kOpen = 3 };

    EPartAnimation() = default;
    // Takes the child's entity; owns none of the pointers.
    EPartAnimation(EGenericObject* owner, EPrototypeDoor* part, EChildState* child);
    virtual ~EPartAnimation() = default;
    EPartAnimation(const EPartAnimation&) = default;
    EPartAnimation& operator=(const EPartAnimation&) = default;

    // Three floats (open and close durations, elapsed time) and the state.
    virtual bool SerializeTo(EArchive& archive);
    // Reads the same values and shows the pose they describe.
    virtual bool SerializeFrom(EArchive& archive);

    // Start a movement unless it already runs or has ended that way; the state found.
    int32_t Open(float duration);
    int32_t Close(float duration);
    bool IsMoving() const { return mEntity && (mState == kOpening || mState == kClosing); }
    // One step: time advances by the step times the game speed, the pose follows and the
    // movement ends when its time is up.
    void Update();
    // The pose of the present state and time, without advancing.
    void ApplyPose();

    static float Smoothstep(float x);

    EGenericObject* mOwner = nullptr;
    EPrototypeDoor* mPart = nullptr;
    EChildState* mChild = nullptr;
    VisBaseEntity_cl* mEntity = nullptr;
    float mOpenDuration = 1.0f;
    float mCloseDuration = 1.0f;
    float mElapsed = 0.0f;
    int32_t mState = kClosed;

private:
    // Sets the entity's rotation for the state and the elapsed time; the limited
    // progress t (1 for other states).
    float Pose();
};
