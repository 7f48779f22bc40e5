#pragma once
// Moving heavy objects by hand. EActionPull: a person takes hold of a heavy object to drag
// it (the person's trailing object from then on: its own update keeps the object behind
// it, and it walks and stands as one who drags), or, as a firefighter without shears,
// picks up a chemically contaminated animal, which leaves the game. EActionStopPulling: the
// person lets go; the object is put down at a free spot near it. EActionPush: a person
// gives a physically simulated object a push away from itself.
//
// Saved forms after the base part:
//   EActionPull: int32 target | int32 state
//   EActionStopPulling: bool first update | int32 object
//   EActionPush: int32 target | float force (the force from archive version 262 on)

#include "Game/objects/EAction.h"

class EActionPull : public EAction {
    Q4_ACTION_CLASS(EActionPull)
public:
    static constexpr float kReach = 100.0f;

    EActionPull();
    using EAction::Init;
    // Refuses a missing target.
    bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTarget = -1;
    int32_t mState = 0;

private:
    int32_t Start(EGenericObject* target);
};

class EActionStopPulling : public EAction {
    Q4_ACTION_CLASS(EActionStopPulling)
public:
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFirstUpdate = true;
    int32_t mObject = -1;
};

class EActionPush : public EAction {
    Q4_ACTION_CLASS(EActionPush)
public:
    static constexpr float kReach = 100.0f;
    static constexpr float kDefaultForce = 200.0f;
    static constexpr int kVersionForce = 262;

    using EAction::Init;
    // Refuses a missing target and an owner that is no person.
    bool Init(EGenericObject* owner, EGenericObject* target, float force);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTarget = -1;
    float mForce = kDefaultForce;
};
