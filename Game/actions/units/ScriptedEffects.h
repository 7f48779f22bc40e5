#pragma once
// Actions that scripts queue between others of the same object: a particle effect run at
// the object for a time, the switch of a person to a ragdoll, three one-step placements,
// and the scripted rocket-launcher shot.
//
// Saved forms after the base part:
//   EActionEmitParticles                  text effect | f32 duration | f32 elapsed
//   EActionEnablePhysXActor               nothing
//   EActionSetInitialPosition             f32 x 3 position
//   EActionSetPlacement                   i32 placement mode
//   SetPositionAndRotationAndInterpolate  f32 x 3 position | f32 x 9 rotation | bool re-place
//   EActionShootRocket                    f32 wait | bool starting | [trail list | launch list]
//                                         | i32 rocket | i32 target | i32 launcher
//                                         | [impact list] | i32 path | f32 elapsed | i32 phase
//     (the bracketed id lists only while a mission runs, in its list form)

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

#include <vector>

class EActionEmitParticles : public EAction {
    Q4_ACTION_CLASS(EActionEmitParticles)
public:
    ~EActionEmitParticles() override;
    using EAction::Init;
    bool Init(EGenericObject* owner, const char* effect, float duration);
    // Keeps the effect on the owner; 1 once more than the duration has passed.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    BLString mEffectName;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    // Owned; not saved (the next update after loading makes it again).
    ParticleEffect* mEffect = nullptr;
};

class EActionEnablePhysXActor : public EAction {
    Q4_ACTION_CLASS(EActionEnablePhysXActor)
public:
    // A person becomes a ragdoll; anything else only ends. 1.
    int32_t Update() override;
};

class EActionSetInitialPosition : public EAction {
    Q4_ACTION_CLASS(EActionSetInitialPosition)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const VisVector_cl& position);
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mPosition{0, 0, 0, 1};
};

class EActionSetPlacement : public EAction {
    Q4_ACTION_CLASS(EActionSetPlacement)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, int32_t placementMode);
    // Persons only; 1.
    int32_t Update() override;
    // Owner; Data0 the placement mode.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPlacementMode = 6;
};

// Made by class name only (saved games, recordings).
class SetPositionAndRotationAndInterpolate : public EAction {
    Q4_ACTION_CLASS(SetPositionAndRotationAndInterpolate)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
              bool replace);
    // Starts the owner's smoothed move there; 1.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    bool mReplace = true;
};

// What a mission prepares for a rocket shot: every object exists in the scene, hidden.
struct EShootRocketParameters {
    std::vector<int32_t> mTrailEffects;
    std::vector<int32_t> mLaunchEffects;
    int32_t mRocket = -1;
    int32_t mTarget = -1;
    int32_t mLauncher = -1;
    std::vector<int32_t> mImpactEffects;
    int32_t mPath = -1;
};

class EActionShootRocket : public EAction {
    Q4_ACTION_CLASS(EActionShootRocket)
public:
    enum Phase : int32_t { kArmed = 0, kFired = 1 };
    using EAction::Init;
    bool Init(EGenericObject* owner, float waitTime, const EShootRocketParameters& parameters);
    // Arms, waits, fires, and ends (1) when the rocket touches its target or on request.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mWaitTime = 0.0f;
    bool mStarting = true;
    std::vector<int32_t> mTrailEffects;
    std::vector<int32_t> mLaunchEffects;
    int32_t mRocket = -1;
    int32_t mTarget = -1;
    int32_t mLauncher = -1;
    std::vector<int32_t> mImpactEffects;
    int32_t mPath = -1;
    float mElapsed = 0.0f;
    // Set by a script: the next update shows the impact and ends.
    bool mFinishNow = false;
    int32_t mPhase = kArmed;

private:
    int32_t Step();
    void Fire();
};
