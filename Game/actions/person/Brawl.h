#pragma once
// A brawl: the owner strikes its victim once per step with a random strength until the
// victim is injured (1), cannot be hurt (2), is gone (2) or stays out of reach for a
// second (1). The victim may strike back with a brawl of its own.
//
// Saved form after the base part:
//   i32 victim | bool starting | i32 blow count | bool always strike back
//   | bool strike back if police | f32 away time | f32 blow factor

#include "Game/objects/EAction.h"

class EActionFightPerson : public EAction {
    Q4_ACTION_CLASS(EActionFightPerson)
public:
    using EAction::Init;
    // Both must be persons.
    bool Init(EGenericObject* owner, EGenericObject* victim, bool alwaysStrikeBack, float blowFactor,
              bool strikeBackIfPolice);
    // The owner and a healthy idle victim go back to their idle looks.
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the victim.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVictim = -1;
    bool mStarting = true;
    int32_t mBlowCount = 0;
    bool mAlwaysStrikeBack = false;
    bool mStrikeBackIfPolice = true;
    float mAwayTime = 0.0f;
    float mBlowFactor = 1.0f;
};
