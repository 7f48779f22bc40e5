#pragma once
// Two markers for scripted lists: switching the owner's animation (optionally waiting
// until it has played), and a tag whose text the running mission answers.
//
// Saved forms after the base part:
//   EActionSwitchAnim  text animation, bool wait, bool pending
//   EActionTag         nothing (the tag text is the base part's parameter)

#include "Game/objects/EAction.h"

class EActionSwitchAnim : public EAction {
    Q4_ACTION_CLASS(EActionSwitchAnim)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const char* animation, bool wait);
    // Starts the animation at the first update; finished then, or with wait once the
    // owner and its child models play no animation.
    int32_t Update() override;
    // Owner; Data0 the address of the animation name's characters.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    BLString mAnimation;
    bool mWait = false;
    bool mPending = false;
};

class EActionTag : public EAction {
    Q4_ACTION_CLASS(EActionTag)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const char* tag);
    // "magneto" (exactly) first makes a person owner follow itself; then the running
    // mission's answer to the tag is the result (1 without a mission).
    int32_t Update() override;
    // Owner; Data0 the address of the tag text's characters.
    EActionInfo& GetInfo(EActionInfo& info) override;
};
