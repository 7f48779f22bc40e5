#pragma once
// Two short actions of a person's body. EActionInterruptAnim plays one animation in the
// middle of whatever the owner did, for a fixed time or until it ends, and then gives
// back the previous animation (or, for persons, the idle look). EActionJump carries a
// person through the air to a point: along the straight line at 17.5 m/s, its height on
// a quadratic arc that rises 100 above the start in its control point; a person that
// comes down in water is put on a free spot nearby and drowns unless it can dive.
//
// Saved forms after the base part:
//   EActionInterruptAnim  text animation | text previous animation | bool starting |
//                         bool idle afterwards | float duration | float elapsed
//   EActionJump           int32 phase | 3 floats start | 3 floats target | int32 saved
//                         placement mode | bool free-spot flag

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EActionInterruptAnim : public EAction {
    Q4_ACTION_CLASS(EActionInterruptAnim)
public:
    using EAction::Init;
    // False for an empty name. With idleAfterwards false the owner's current animation
    // is kept to be played again; idleAfterwards holds only for persons.
    bool Init(EGenericObject* owner, const char* animation, bool idleAfterwards);
    bool InitWithTime(EGenericObject* owner, const char* animation, float duration, bool idleAfterwards);
    // Also when the action finishes: the previous animation again, or the idle look.
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the animation's text, Data1 the previous animation's, Data2 the idle flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    BLString mPreviousAnimation;
    BLString mAnimation;
    bool mStarting = true;
    bool mIdleAfterwards = false;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

class EActionJump : public EAction {
    Q4_ACTION_CLASS(EActionJump)
public:
    enum Phase : int32_t { kTakeOff = 0, kRising = 1, kFalling = 2 };
    // World units per second along the line to the target.
    static constexpr float kSpeed = 875.0f;
    // The arc's control point lies this far above the start.
    static constexpr float kArcHeight = 100.0f;

    using EAction::Init;
    // False for an owner that is no person. Not interruptible from here on.
    bool Init(EGenericObject* owner, float x, float y, float z, bool freeSpot);
    // Nothing is given back: a list cleared mid-air leaves the placement and counters.
    void Abort(bool) override {}
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The arc's height at t for a jump from height start to height target.
    static float ArcHeight(float start, float target, float t);

    int32_t mPhase = kTakeOff;
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mTarget{0, 0, 0, 1};
    int32_t mSavedPlacement = 0;
    bool mFreeSpot = false;

private:
    int32_t EndInWater();
};
