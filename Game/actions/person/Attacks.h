#pragma once
// Attackers that hurt persons: a bee swarm (a plain object) that flies at its victim and
// leaves it injured; a wolf or dog biting every 5 seconds while it stays close; a wolf
// waiting in an area for its pack before it sets off along its path; and a zombie whose
// bite turns a civilian into a zombie or leaves it injured.
//
// Saved forms after the base part:
//   EActionBeeAttack     bool flying | bool arrived | f32 reserved | f32 speed | f32 slope
//                        | i32 originator | i32 counter | i32 victim | bool fresh
//   EActionWolfAttack    i32 victim | f32 timer | bool first bite | bool pinned
//                        | bool released | bool effect [+ state] | bool dog | bool harmless
//                        (the damage factor is not saved: a loaded attack has 0)
//   EActionWolfpackWait  i32 area | i32 pack size | bool done | bool first
//   EActionZombieBite    i32 victim | f32 timer | bool first | bool effect [+ state]

#include "Game/objects/EAction.h"

class Actor;
class EPerson;
class ParticleEffect;

class EActionBeeAttack : public EAction {
    Q4_ACTION_CLASS(EActionBeeAttack)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, EGenericObject* victim, float speed, int32_t originator);
    void Abort(bool) override {}
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFlying = true;
    bool mArrived = false;
    float mReserved = 0.0f;
    float mSpeed = 0.0f;
    float mSlope = 0.0f;
    int32_t mOriginator = -1;
    int32_t mCounter = 0;
    int32_t mVictim = -1;
    bool mFresh = true;
};

// Owns a "bloodsplash01" effect, made idle by the constructor.
class EActionBloodyAttack : public EAction {
public:
    EActionBloodyAttack();
    ~EActionBloodyAttack() override;
    EActionBloodyAttack(const EActionBloodyAttack&) = delete;
    EActionBloodyAttack& operator=(const EActionBloodyAttack&) = delete;

protected:
    // Writes / reads the presence flag and the effect's state.
    void WriteEffect(EArchive& archive);
    bool ReadEffect(EArchive& archive);
    // Places the splash, restarts it and hands it to the clients.
    void Splash(const VisVector_cl& at, const VisMatrix3x3_cl& orientation);

public:
    ParticleEffect* mEffect = nullptr;
};

class EActionWolfAttack : public EActionBloodyAttack {
    Q4_ACTION_CLASS(EActionWolfAttack)
public:
    static constexpr float kDogFactor = 0.0625f;

    using EAction::Init;
    // Both must be persons.
    bool Init(EGenericObject* owner, EGenericObject* victim, bool dog, bool harmless, float damageFactor);
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the victim, Data1 the timer, Data2 whether the victim is a squad person.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVictim = -1;
    float mTimer = 1.0f;
    bool mFirstBite = true;
    bool mPinned = false;
    bool mReleased = false;
    bool mDog = false;
    bool mHarmless = false;
    float mDamageFactor = 0.0f;
};

class EActionWolfpackWait : public EAction {
    Q4_ACTION_CLASS(EActionWolfpackWait)
public:
    using EAction::Init;
    // A person owner and a virtual object as the area.
    bool Init(EGenericObject* owner, Actor* area, int32_t packSize);
    void Abort(bool) override {}
    int32_t Update() override;
    // Owner; Data0 the area, Data1 the pack size.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mArea = -1;
    int32_t mPackSize = 0;
    bool mDone = false;
    bool mFirst = true;
};

class EActionZombieBite : public EActionBloodyAttack {
    Q4_ACTION_CLASS(EActionZombieBite)
public:
    using EAction::Init;
    // Both must be persons.
    bool Init(EGenericObject* owner, EGenericObject* victim);
    void Abort(bool interrupted) override;
    int32_t Update() override;
    // Owner; Data0 the victim, Data1 the timer.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Whether the running game lets one more civilian turn into a zombie (the freeplay's
    // Halloween event below its maximum). Replaceable for tests; by default no game does
    // yet, so bitten civilians fall injured.
    using MayAddZombieFn = bool (*)();
    static void SetMayAddZombie(MayAddZombieFn fn);

    int32_t mVictim = -1;
    float mTimer = 5.0f;
    bool mFirst = true;
};
