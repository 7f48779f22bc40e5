#pragma once
// Four short person scripts: scouting with a laptop, sending civilians away, questioning
// a person and waving for help.
//
// EActionScout: the scout sits down, opens a laptop and shows an open house opened (it
// stays so until the action ends) or, without a house, runs the "minescan" effect and
// stands up again.
// EActionSendPeople: the civilians ahead of the owner within the radius walk to the
// target point, which a flag marks for 5 seconds; ends 2 seconds after the order.
// EActionAskPerson: the person turns to the asker, stands still for 5 seconds and its
// answer shows in the message ticker; a gangster reacts in its role's own way.
// EActionWaveHelp: "wavehelp" for the given seconds.
//
// Saved forms after the base part:
//   EActionScout       i32 target (-2 mine scan) | i32 state | i32 laptop | f32 elapsed
//                      | bool effect [+ the effect's state]
//   EActionSendPeople  3 x f32 target point | f32 radius | f32 elapsed
//   EActionAskPerson   i32 person | bool first | i32 counter
//   EActionWaveHelp    f32 duration | bool start

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class ParticleEffect;

class EActionScout : public EAction {
    Q4_ACTION_CLASS(EActionScout)
public:
    static constexpr int32_t kMineScan = -2;

    EActionScout() = default;
    ~EActionScout() override;
    EActionScout(const EActionScout&) = delete;
    EActionScout& operator=(const EActionScout&) = delete;

    // The mine scan (persons only).
    bool Init(EGenericObject* owner) override;
    // The scan of an open house (persons only; a house is needed).
    bool Init(EGenericObject* owner, EGenericObject* house);
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the target.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTarget = -1;
    int32_t mState = 0;
    int32_t mLaptop = -1;
    float mElapsed = 0.0f;
    ParticleEffect* mEffect = nullptr;
    int32_t mSound = 0; // not saved

private:
    void DeleteLaptop();
    EGenericObject* Laptop() const;
};

class EActionSendPeople : public EAction {
    Q4_ACTION_CLASS(EActionSendPeople)
public:
    using EAction::Init;
    // Persons only.
    virtual bool Init(EGenericObject* owner, float radius, const VisVector_cl& point);
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the radius.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mTarget{0, 0, 0, 1};
    float mRadius = 0.0f;
    float mElapsed = 0.0f;
};

class EActionAskPerson : public EAction {
    Q4_ACTION_CLASS(EActionAskPerson)
public:
    using EAction::Init;
    // A person to ask is needed, and it may not be the asker itself.
    bool Init(EGenericObject* owner, EGenericObject* person);
    int32_t Update() override;
    // Owner; Data0 the person.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPerson = 0;
    bool mFirst = true;
    int32_t mCounter = 0;
};

class EActionWaveHelp : public EAction {
    Q4_ACTION_CLASS(EActionWaveHelp)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float seconds);
    int32_t Update() override;
    // Owner; Data0 the duration.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mDuration = 0.0f;
    bool mStart = true;
};
