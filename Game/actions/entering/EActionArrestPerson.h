#pragma once
// Arresting and fist fights.
//
// EActionArrestPerson: a police officer walks up to a person, faces them, may overpower
// them in a fist fight first, fetches the gloves of its "GetGloves" order and takes the
// person along. Each step is an action pushed in front of the arrest, which resumes
// after it. Saved form after the base part: int32 target | bool fight first | int32 state
//
// EActionFistFight: two persons fight hand to hand, both losing life each step, until a
// police attacker overpowers the opponent, one is hurt, or they part. Saved form after
// the base part: int32 opponent | bool starting | int32 exchanges | bool ended |
// int32 opponent weapon | float strength | bool street fight | int32 sound number

#include "Game/objects/EAction.h"

class EPerson;

class EActionArrestPerson : public EAction {
    Q4_ACTION_CLASS(EActionArrestPerson)
public:
    enum State : int32_t { kApproach = 0, kFace = 1, kTakeAlong = 2, kDone = 3 };
    static constexpr float kNear = 10.0f;
    static constexpr int32_t kGloves = 0x200000;

    using EAction::Init;
    // Refuses without a target and with the owner as its own target.
    bool Init(EGenericObject* owner, EGenericObject* target, bool fistFightFirst);
    int32_t Update() override;
    // Owner; Data0 the target, Data1 the fight flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = -1;
    bool mFistFightFirst = false;
    int32_t mState = kApproach;

private:
    bool IsNearEnough(EGenericObject& target);
    void Face(EGenericObject& target);
};

class EActionFistFight : public EAction {
    Q4_ACTION_CLASS(EActionFistFight)
public:
    static constexpr float kReach = 50.0f;
    static constexpr float kBearReach = 20.0f;
    static constexpr int32_t kKindPolarBear = 12;

    ~EActionFistFight() override;
    using EAction::Init;
    // Refuses without an opponent, with the owner as its own opponent and unless both are
    // persons. A strength that is no number or below 0 counts as 0.
    bool Init(EGenericObject* owner, EGenericObject* opponent, bool streetFight, float strength);
    int32_t Update() override;
    // Interrupted: both back to their idle animations, the opponent's list cleared.
    void Abort(bool interrupted) override;
    // Owner; Data0 the opponent, Data1 the strength's address, Data2 the weapon code.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mOpponentId = -1;
    bool mStarting = true;
    int32_t mExchanges = 0;
    bool mEnded = false;
    int32_t mOpponentWeapon = 0;
    float mStrength = 1.0f;
    bool mStreetFight = false;
    int32_t mSoundNumber = 0;
    int32_t mSound = 0; // the playing fight sound's handle; not saved

private:
    bool IsBear() const;
    void StopSound();
    void StartSound(const VisVector_cl& at);
    int32_t Start(EPerson& attacker, EPerson& opponent);
    int32_t Exchange(EPerson& attacker, EPerson& opponent);
};
