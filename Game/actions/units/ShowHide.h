#pragma once
// Three small actions that take an object out of the world or bring it back, and that let
// a fallen person get up again.
//
// Saved forms after the base part:
//   EActionShowHide            bool hide | bool place free | i32 search flags
//   EActionShowIfNotColliding  nothing
//   EActionStandUp             f32 duration | f32 elapsed | bool stand-up pending

#include "Game/objects/EAction.h"

class EActionShowHide : public EAction {
    Q4_ACTION_CLASS(EActionShowHide)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, bool hide, bool placeFree, int32_t searchFlags);
    // Hides, or shows (at a free spot within 100, 250 or 1000 with place free); 1.
    int32_t Update() override;
    // Owner; Data0 the hide flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mHide = true;
    bool mPlaceFree = false;
    int32_t mSearchFlags = 0;
};

class EActionShowIfNotColliding : public EAction {
    Q4_ACTION_CLASS(EActionShowIfNotColliding)
public:
    bool Init(EGenericObject* owner) override;
    // Waits while the mission forbids it or the hiding place is taken; then shows; 1.
    int32_t Update() override;
};

class EActionStandUp : public EAction {
    Q4_ACTION_CLASS(EActionStandUp)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float seconds);
    // Off the ragdoll onto a free spot with "standup3"; "idle" and 1 once the duration passed.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    bool mStandUpPending = false;
};
