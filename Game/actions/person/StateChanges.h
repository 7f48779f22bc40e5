#pragma once
// Scripted changes of a person's state at a chosen place of its list (each acts once and
// finishes; on anything but a person it does nothing), and an object rising from below
// to the floor.
//
// Saved forms after the base part:
//   EActionBecomeInjured   u32 injury kind | f32 factor
//   EActionBecomeDead      u32 injury kind
//   EActionBecomeGangster  u32 behaviour | bool flee | bool follow path (archives from
//                          version 280 on; older ones keep true)
//   EActionAppear          f32 rise speed

#include "Game/objects/EAction.h"

class EActionBecomeInjured : public EAction {
    Q4_ACTION_CLASS(EActionBecomeInjured)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, int32_t injuryKind, float factor);
    // Falls injured; the remaining injured life is multiplied by the factor. 1.
    int32_t Update() override;
    // Owner; Data0 the injury kind.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mInjuryKind = 0;
    float mFactor = 0.5f;
};

class EActionBecomeDead : public EAction {
    Q4_ACTION_CLASS(EActionBecomeDead)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, int32_t injuryKind);
    int32_t Update() override;
    // Owner; Data0 the injury kind.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mInjuryKind = 0;
};

class EActionBecomeGangster : public EAction {
    Q4_ACTION_CLASS(EActionBecomeGangster)
public:
    // The archive version from which the follow-path flag is stored.
    static constexpr int kFollowPathVersion = 280;

    using EAction::Init;
    bool Init(EGenericObject* owner, int32_t behaviour, bool flee, bool followPath);
    // Gangster role with the behaviour; fleeing as asked. 1.
    int32_t Update() override;
    // Owner; Data0 the behaviour, Data1 the flee flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mBehaviour = 1;
    bool mFlee = false;
    bool mFollowPath = true;
};

class EActionAppear : public EAction {
    Q4_ACTION_CLASS(EActionAppear)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float riseSpeed);
    void Abort(bool) override {}
    // Rises by the speed until the floor is reached (1), never above it.
    int32_t Update() override;
    // Owner; Data0 the rise speed.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mRiseSpeed = 0.0f;
};
