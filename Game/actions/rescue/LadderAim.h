#pragma once
// EActionTurnBase points a turntable ladder at a target: it draws the ladder in, raises or
// lowers it, turns the turntable and runs the ladder out, one fixed step per update each,
// until the basket stands at the target. It runs on the ladder vehicle or on the person
// standing in its basket. The winch sound loops while it works. Saved form after the base
// part:
//   int32 target | int32 phase | bool aim due | float pitch aim | float yaw aim |
//   float extension aim | float minimum extension | bool started | int32 sample
// A loaded action with a sample starts the winch again on this machine only.
//
// EActionMoveBucket raises or lowers a wheel loader's bucket. Saved form after the base
// part: int32 phase | float (unused) | bool position wanted

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EVehicle;
class EVehicleKindDLK;

class EActionTurnBase : public EAction {
    Q4_ACTION_CLASS(EActionTurnBase)
public:
    enum Phase : int32_t { kRetract = 0, kPitch = 1, kTurn = 2, kExtend = 3, kDone = 4 };
    static constexpr float kMinExtension = 30.0f;
    static constexpr float kLowPitch = -30.0f;

    EActionTurnBase() = default;
    EActionTurnBase(const EActionTurnBase&) = delete;
    EActionTurnBase& operator=(const EActionTurnBase&) = delete;
    // The winch stops.
    ~EActionTurnBase() override;

    using EAction::Init;
    // Refuses a null target.
    bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    // Owner; Data0 the target, Data1 the phase.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // False when the ladder already points at the target, or stands at its full length
    // and would have to grow further.
    bool NeedsTurn(EVehicle& vehicle, EVehicleKindDLK& ladder, EGenericObject& target);

    int32_t mTargetId = -1;
    int32_t mPhase = kRetract;
    bool mAimDue = false;
    // The first step has run (the base's mStarted is the list's own mark).
    bool mTurnStarted = false;
    float mPitchAim = kLowPitch;
    float mYawAim = 0.0f;
    float mExtensionAim = 0.0f;
    float mMinExtension = kMinExtension;
    int32_t mSample = 0;

private:
    struct Aim {
        float pitch = 0.0f, yaw = 0.0f, extension = 0.0f, needed = 0.0f;
    };
    // The aim at the target; forUpdate picks the approach kinds and the trace rule of the
    // running turn rather than those of the first check.
    static Aim ComputeAim(EVehicle& vehicle, EVehicleKindDLK& ladder, EGenericObject& target, bool forUpdate);
};

class EActionMoveBucket : public EAction {
    Q4_ACTION_CLASS(EActionMoveBucket)
public:
    using EAction::Init;
    // Refuses an owner that is no wheel loader, and a bucket already where it is wanted
    // with no move pending. The object argument is not used.
    virtual bool Init(EGenericObject* owner, EGenericObject* object, bool up);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPhase = 0;
    float mValue = 0.0f;
    bool mUp = false;
};
