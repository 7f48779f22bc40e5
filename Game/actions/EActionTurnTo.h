#pragma once
// Three short movement actions: turning on the spot towards a point or an object,
// a civil vehicle standing aside to let a squad vehicle pass, and a straight glide to a
// position while turning to a rotation and changing speed.
//
// Saved forms after the base part:
//   EActionTurnTo      vec3 target position | int32 target object id (-1 a point) |
//                      bool needs start | 4 floats start rotation | 4 floats end rotation |
//                      float turn time | float elapsed                         (57 bytes)
//   EActionEvade       int32 other vehicle id | bool was moving | bool was reversing |
//                      float start time                                        (10 bytes)
//   EActionMoveToPoint vec3 start position | 4 floats start rotation | vec3 target position |
//                      4 floats end rotation | float start speed | float end speed |
//                      float total distance | vec3 direction | bool needs start |
//                      float duration | float elapsed                          (89 bytes)

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EActionTurnTo : public EAction {
    Q4_ACTION_CLASS(EActionTurnTo)
public:
    using EAction::Init;
    // turnTime: seconds for half a turn; 0 or less turns at once.
    bool InitToObject(EGenericObject* owner, EGenericObject* target, float turnTime);
    bool InitToPoint(EGenericObject* owner, float x, float y, float z, float turnTime);
    // Finished (1) when facing the target or when the turn is blocked for good; 2 when the
    // target object is gone.
    int32_t Update() override;
    // Unless the list is interrupted, a unit that goes on with a move keeps moving; else it
    // stops and a person plays its idle animation.
    void Abort(bool interrupted) override;
    // Owner; Data0-2 the target position, Data3 the target object id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mTargetPosition{0, 0, 0, 1};
    int32_t mTargetId = -1;
    bool mNeedsStart = true;
    VisQuaternion_cl mStartRotation;
    VisQuaternion_cl mEndRotation;
    float mTurnTime = 0.0f;
    float mElapsed = 0.0f;

private:
    bool Start(int32_t& result);
    int32_t TurnAtOnce(float heading);
};

class EActionEvade : public EAction {
    Q4_ACTION_CLASS(EActionEvade)
public:
    using EAction::Init;
    // Both the owner and the other must be vehicles. The owner stops at once.
    bool Init(EGenericObject* owner, EGenericObject* other);
    // Waits at least 6 s (until the other is more than 300 away) and at most 25 s, then
    // moves on as before; 1 at once when the other vehicle is gone.
    int32_t Update() override;
    // Owner; Data0 the other vehicle's id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mOtherId = -1;
    bool mWasMoving = false;
    bool mWasReversing = false;
    float mStartTime = 0.0f;
};

class EActionMoveToPoint : public EAction {
    Q4_ACTION_CLASS(EActionMoveToPoint)
public:
    using EAction::Init;
    // endSpeed in units per step; duration 0 moves by distance.
    bool Init(EGenericObject* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
              float endSpeed, float duration);
    int32_t Update() override;
    void Abort(bool) override {}
    // Owner; Data0 the end speed.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mTargetPosition{0, 0, 0, 1};
    VisQuaternion_cl mEndRotation;
    VisVector_cl mStartPosition{0, 0, 0, 1};
    VisQuaternion_cl mStartRotation;
    VisVector_cl mDirection{0, 0, 0, 1};
    float mEndSpeed = 0.0f;
    float mStartSpeed = 0.0f;
    float mTotalDistance = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    bool mNeedsStart = true;
};

// The game's elapsed (simulated) seconds; 0 while no game runs.
float GetElapsedGameTime();
// The rotation about the vertical axis by heading (radians): column 0 faces the heading.
VisMatrix3x3_cl HeadingRotation(float heading);
// The heading (radians) of a rotation's facing column.
float GetHeadingOf(const VisMatrix3x3_cl& rotation);
