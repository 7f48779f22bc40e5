#pragma once
// Removing vegetation.
//
// EActionTreeChopped: runs on a tree (object flag 0x200) that a chainsaw or an axe has
// cut. Anything lower than 290 is a bush and becomes a destroyed bush at once; a tree
// tilts over along the cut (or a free direction near it), leaves a log and then the
// game. Saved form after the base part:
//   vector3 log position | vector3 fall axis | matrix3 tree rotation | vector3 tree
//   position | float fall time | float elapsed | bool done | float heading | int32 log
//   (-1 none) | bool dust effect present [| effect state] | bool first update
//
// EActionPlanate: a wheel loader (kind code 100) flattens a bush in two seconds; not
// interruptible once initialised. Saved form after the base part:
//   int32 target | int32 state | float timer | bool first update

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class ParticleEffect;

class EActionTreeChopped : public EAction {
    Q4_ACTION_CLASS(EActionTreeChopped)
public:
    static constexpr float kBushHeight = 290.0f;
    static constexpr float kLingerTime = 5.0f;
    static constexpr float kMaxTurn = 170.0f;
    static constexpr float kFreeRadius = 500.0f;

    ~EActionTreeChopped() override;

    using EAction::Init;
    // The owner is the tree; direction is the cut's (from the worker to the tree).
    bool Init(EGenericObject* tree, const VisVector_cl& direction);
    int32_t Update() override;
    // The fall time, then the elapsed time.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The axis of a fall towards the heading in degrees: (-v.y, v.x, v.z, 1).
    static VisVector_cl FallAxisFor(float headingDegrees);

    VisVector_cl mLogPosition{0, 0, 0, 1};
    VisVector_cl mFallAxis{0, 0, 0, 1};
    VisVector_cl mTreePosition{0, 0, 0, 1};
    VisMatrix3x3_cl mTreeRotation;
    float mFallTime = 3.5f;
    float mElapsed = 0.0f;
    bool mDone = false;
    float mHeading = 0.0f;
    ParticleEffect* mDustEffect = nullptr;
    int32_t mLogId = -1;
    bool mFirstUpdate = true;

private:
    // The log at the log position turned to the heading; true when it collides there.
    bool TestLogAt(EGenericObject* log, float heading, VisMatrix3x3_cl& rotation);
    void ChooseFallDirection(EGenericObject* log);
};

class EActionPlanate : public EAction {
    Q4_ACTION_CLASS(EActionPlanate)
public:
    enum State : int32_t { kBefore = 0, kDusting = 1 };
    static constexpr int32_t kWheelLoaderCode = 100;
    static constexpr float kMaxDistance = 200.0f;

    using EAction::Init;
    bool Init(EGenericObject* owner, EGenericObject* bush);
    int32_t Update() override;
    // The target, then the state.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = -1;
    int32_t mState = kBefore;
    float mTimer = -1.0f;
    bool mFirstUpdate = true;
};
