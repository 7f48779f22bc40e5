#pragma once
// The flash grenade and what it does to people: the grenade smokes for its delay, then
// flashes and bangs, stuns every healthy person around it who is neither squad nor zombie
// (and with cheat_blastcap wrecks the vehicles there too), hides itself and leaves the
// scene ten seconds later. A stunned person reacts after up to a second, plays its
// blinded animation for ten seconds and goes back to what it did.
//
// Saved forms after the base part:
//   EActionFlashExplosion float delay | float elapsed | bool flash present [+ the effect's
//                         form]
//   EActionSetStunned     text animation to resume | float reaction time | float elapsed
//                         | int32 state

#include "Game/objects/EAction.h"
#include "re_dodeziz/string.h"

class EObject;
class ParticleEffect;

class EActionFlashExplosion : public EAction {
    Q4_ACTION_CLASS(EActionFlashExplosion)
public:
    static constexpr float kRadius = 300.0f;
    // Seconds the flash burns before the grenade leaves the scene.
    static constexpr float kAfterglow = 10.0f;

    EActionFlashExplosion() = default;
    EActionFlashExplosion(const EActionFlashExplosion&) = delete;
    EActionFlashExplosion& operator=(const EActionFlashExplosion&) = delete;
    // The flash effect goes, and the grenade's smoke stops.
    ~EActionFlashExplosion() override;

    using EAction::Init;
    // Starts the grenade's smoke.
    bool Init(EGenericObject* owner, float delay);
    int32_t Update() override;
    // Owner; Data0 the delay, Data1 the elapsed time.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mDelay = 0.0f;
    float mElapsed = 0.0f;
    ParticleEffect* mFlash = nullptr;

private:
    void Explode();
    EObject* Grenade() const;
};

class EActionSetStunned : public EAction {
    Q4_ACTION_CLASS(EActionSetStunned)
public:
    enum State : int32_t { kSet = 0, kReacting = 1, kBlinded = 2, kRecovering = 3 };
    static constexpr float kBlindedTime = 10.0f;
    // Added to the game time (with the reaction) for the person's own backstop.
    static constexpr float kStunnedFor = 10.5f;

    // Remembers the current animation ("idle" without one); a random reaction of 0-1 s.
    bool Init(EGenericObject* owner) override;
    // 2 at once for an owner that is no person.
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    BLString mResumeAnimation;
    float mReaction = 0.0f;
    float mElapsed = 0.0f;
    int32_t mState = kSet;
};
