#pragma once
// The sharpshooter's kneeling aim before the single aimed shot: free aiming toward the
// ground under the owning player's cursor (EActionPrepareAim), aiming at a target within
// a distance (EActionAim), and standing up again (EActionAimEnd). While aiming the
// person's orders to move, to enter a car or a house (and, aiming at a target, to open a
// door) are off; they come back when the aiming action leaves the list.
//
// Saved forms after the base part:
//   EActionPrepareAim  int32 state
//   EActionAim         int32 target | int32 state | float maximum distance
//   EActionAimEnd      int32 reserved

#include "Game/objects/EAction.h"

class VisVector_cl;

class EActionPrepareAim : public EAction {
    Q4_ACTION_CLASS(EActionPrepareAim)
public:
    enum State : int32_t { kStart = 0, kKneeling = 1, kAiming = 2 };

    // False for an owner that is no person.
    bool Init(EGenericObject* owner) override;
    void Abort(bool interrupted) override;
    // Always 0: the action aims until it is replaced.
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Rifle raised and some player has the owner selected.
    bool IsAiming() const override;

    // Where the local player's cursor meets the ground; false when it shows no point.
    // The game's interface installs the source; without one the local player's
    // reported cursor record answers.
    using CursorPointSource = bool (*)(VisVector_cl& point);
    static void SetCursorPointSource(CursorPointSource source);

    int32_t mState = kStart;

private:
    bool FindAimPoint(VisVector_cl& point) const;
};

class EActionAim : public EAction {
    Q4_ACTION_CLASS(EActionAim)
public:
    enum State : int32_t { kStart = 0, kKneeling = 1, kAiming = 2, kResume = 3 };
    static constexpr float kDefaultDistance = 2500.0f;

    using EAction::Init;
    // False without a target.
    bool Init(EGenericObject* owner, EGenericObject* target, float maxDistance);
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the target, Data1 the state, Data2 the maximum distance.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTarget = -1;
    int32_t mState = kStart;
    float mMaxDistance = kDefaultDistance;

private:
    bool IsInReach(EGenericObject* target) const;
    void SetOrders(bool on);
};

class EActionAimEnd : public EAction {
    Q4_ACTION_CLASS(EActionAimEnd)
public:
    // Never interrupted: while it is first, pushes of modes 4 and 5 are refused.
    EActionAimEnd() { mInterruptible = false; }
    // False for an owner that is no person.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mReserved = 0;
};
