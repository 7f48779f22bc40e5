#pragma once
// The jump pad in front of an open house. The packed pad that a firefighter lays blows
// itself up (EActionJumppadBlowup, on the packed pad): it makes the inflated pad hidden at
// its place, waits until nothing stands there, inflates, shows the inflated pad, tells the
// house and sends the civilians inside to it, then leaves the game. Each civilian leaves
// the house by the pad (EActionLeaveHouseByJumppad) and jumps onto it
// (EActionJumpOnPad): the jump, the landing, getting up and walking off the pad.
//
// Saved forms after the base part:
//   EActionJumppadBlowup: int32 pad | int32 phase | int32 house | float animation time
//     (the time only from archive version 278 on)
//   EActionJumpOnPad: int32 phase | int32 pad | float spare | float start x, y, z |
//     int32 attempts | float landing x, y, z | float timer | float waiting time

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EOpenHouse;

class EActionJumppadBlowup : public EAction {
    Q4_ACTION_CLASS(EActionJumppadBlowup)
public:
    static constexpr const char16_t kPackedPad[] = u"mod:Prototypes/Objects/Equipment/jumppad01.q4p";
    static constexpr const char16_t kInflatedPad[] = u"mod:Prototypes/Objects/Equipment/jumppad02.q4p";
    // The first archive version whose saved blow-up carries the animation time.
    static constexpr int kVersionAnimationTime = 278;

    using EAction::Init;
    // Refuses a missing house and one that is no open house. Without the inflated pad's
    // prototype it takes without a pad (and ends at its first update).
    bool Init(EGenericObject* owner, EGenericObject* house);
    int32_t Update() override;
    // Interrupted: the house has no pad any more.
    void Abort(bool interrupted) override;
    // The house.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPad = -1;
    int32_t mPhase = 0;
    int32_t mHouse = -1;
    float mRestoredTime = -1.0f;
};

class EActionJumpOnPad : public EAction {
    Q4_ACTION_CLASS(EActionJumpOnPad)
public:
    // How long the person lies on the pad before getting off it.
    static constexpr float kWaitingTime = 3.0f;
    // The person is let go only this far (2D) from the pad's centre.
    static constexpr float kClearance = 10.0f;
    static constexpr float kWalkAway = 200.0f;
    // Each failed search for a free place turns the direction by this much.
    static constexpr float kTurnStepDeg = 10.0f;

    using EAction::Init;
    // Refuses an owner that is no person and a missing pad.
    bool Init(EGenericObject* owner, EGenericObject* pad);
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPhase = 0;
    int32_t mPad = -1;
    float mSpare = 0.0f;
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mLanding{0, 0, 0, 1};
    int32_t mAttempts = 0;
    float mTimer = 0.0f;
    float mWaitingTime = kWaitingTime;

private:
    int32_t StepDown(EGenericObject* pad);
    int32_t Release(EGenericObject* pad);
};
