#pragma once
// Small actions strung between longer ones: waiting a number of seconds, holding the list
// until someone removes the action, removing the owner, and vanishing after a delay.
//
// Saved forms after the base part:
//   EActionWait       float duration, float elapsed
//   EActionNOP        nothing
//   EActionDeleteOwner nothing
//   EActionDisappear  float duration, float delay, int32 state, float target height,
//                     bool fade, float lowering speed (the fade timer and the fade technique
//                     are not kept: a fade saved halfway ends at the first update after loading)

#include "Game/objects/EAction.h"

class VCompiledTechnique;

class EActionWait : public EAction {
    Q4_ACTION_CLASS(EActionWait)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float seconds);
    // Finished once the summed step lengths reach the duration; a duration of 0 or less
    // (or not a number) at the first update.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

// Never ends by itself: holds its list (and what is queued behind it) until removed.
// Fist fights tag theirs "fistfight" in mParameter.
class EActionNOP : public EAction {
    Q4_ACTION_CLASS(EActionNOP)
public:
    int32_t Update() override { return kActionContinue; }
};

// Removes its owner at its first update.
class EActionDeleteOwner : public EAction {
    Q4_ACTION_CLASS(EActionDeleteOwner)
public:
    int32_t Update() override { return kActionRemoveOwner; }
    EActionInfo& GetInfo(EActionInfo& info) override;
};

// After the delay, fades the owner out over the duration and removes it; without fade
// lowers it into the ground instead and removes it once it is down.
class EActionDisappear : public EAction {
    Q4_ACTION_CLASS(EActionDisappear)
public:
    enum State : int32_t { kWaiting = 0, kDisappearing = 1, kGone = 2 };

    EActionDisappear() = default;
    EActionDisappear(const EActionDisappear&) = delete;
    EActionDisappear& operator=(const EActionDisappear&) = delete;
    ~EActionDisappear() override;

    using EAction::Init;
    bool Init(EGenericObject* owner, float duration, float delay, bool fade);
    int32_t Update() override;
    void Abort(bool) override {}
    // Owner; Data0 duration, Data1 delay, Data2 target height (float bits).
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mDelay = 0.0f;
    float mDuration = 0.0f;
    float mFadeTimer = 0.0f;
    int32_t mState = kWaiting;
    float mTargetHeight = 0.0f;
    bool mFade = false;
    float mLoweringSpeed = 0.0f;
    // The fade's last alpha (1 before the fade); each fade step writes it as (a, a, a, a)
    // into "gFadeAlpha" of the fade technique's first pass.
    float mAlpha = 1.0f;
    // The owner's technique made with the fade-out effect (one reference held; null when the
    // owner has no entity or no shader library has the effect).
    VCompiledTechnique* mTechnique = nullptr;

private:
    void StartLowering();
};
