#pragma once
// Persons throwing things at a point, and the burst of a thrown bottle. The three
// throwers share one sequence: the first throwing pose, the second, the release (the
// projectile is made, put in front of the hand and thrown with the physics layer's
// impulse, steep or, for a grenade inside a house, flat), and the end of the pose. The
// projectile then runs its own action: a brick lies for its stay time and goes, a
// bottle bursts on impact (EActionCheckMolotov), a flash grenade explodes.
//
// Saved forms after the base part:
//   EActionThrowStone    3 floats target | int32 state | float stay time | int32
//                        projectile | char contact report
//   EActionThrowMolotov  3 floats target | int32 state | float heat | float radius |
//                        int32 originator
//   EActionThrow         3 floats target | int32 state | float elapsed | int32 projectile
//   EActionCheckMolotov  float heat | float radius | bool effect present [+ the effect's
//                        form] | int32 state | int32 originator

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EPerson;
class ParticleEffect;

// What differs between the three throwers.
struct ThrowKind {
    const char16_t* prototype;
    const char* objectName;
    float longestThrow;
    const char* noPhysicsMessage;
};

// The throw's offset from the hand: toward the target, no longer than the longest
// throw; zero for a target at the hand.
VisVector_cl ThrowOffset(const VisVector_cl& hand, const VisVector_cl& target, float longestThrow);

// The sequence the three throwers share; each class gives its kind and what it does
// before and after the release.
class EActionThrowBase : public EAction {
public:
    enum State : int32_t { kStart = 0, kWinding = 1, kRelease = 2, kFinishing = 3 };

    VisVector_cl mTarget{0, 0, 0};
    int32_t mState = kStart;

protected:
    // The steps after the owner check; state 0 is the class's own first step.
    int32_t RunSequence(EPerson& person, const ThrowKind& kind, bool flat);
    // The release's own part: the projectile made and thrown (null without a prototype).
    EGenericObject* Release(EPerson& person, const ThrowKind& kind, bool flat, bool& physical);
    virtual void OnThrown(EGenericObject* projectile, bool physical) = 0;
    virtual void BeforeRelease(EPerson&) {}
    // The answer when the prototype is missing.
    virtual int32_t OnNoPrototype();
};

class EActionThrowStone : public EActionThrowBase {
    Q4_ACTION_CLASS(EActionThrowStone)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z, float stayTime);
    // An owner that is no person ends with 1.
    int32_t Update() override;
    // Owner; Data0-Data2 the target, Data3 the projectile, Data4 the contact-report
    // field's address.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mStayTime = 0.0f;
    int32_t mProjectile = -1;
    char mContactReport = 0;

protected:
    void OnThrown(EGenericObject* projectile, bool physical) override;
};

class EActionThrowMolotov : public EActionThrowBase {
    Q4_ACTION_CLASS(EActionThrowMolotov)
public:
    static constexpr float kDefaultRadius = 250.0f;

    using EAction::Init;
    bool Init(EGenericObject* owner, const VisVector_cl& target, float heat, float radius,
              int32_t originator);
    // The bottle leaves the hand.
    void Abort(bool interrupted) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mHeat = 0.0f;
    float mRadius = kDefaultRadius;
    int32_t mOriginator = -1;

protected:
    void BeforeRelease(EPerson& person) override;
    void OnThrown(EGenericObject* projectile, bool physical) override;
};

class EActionThrow : public EActionThrowBase {
    Q4_ACTION_CLASS(EActionThrow)
public:
    // Seconds the thrown grenade burns before its flash.
    static constexpr float kFuse = 4.0f;

    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    // The thrower goes back to its idle look.
    void Abort(bool interrupted) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mElapsed = 0.0f;
    int32_t mProjectile = -1;

protected:
    void OnThrown(EGenericObject* projectile, bool physical) override;
    int32_t OnNoPrototype() override;
};

class EActionCheckMolotov : public EAction {
    Q4_ACTION_CLASS(EActionCheckMolotov)
public:
    EActionCheckMolotov() = default;
    EActionCheckMolotov(const EActionCheckMolotov&) = delete;
    EActionCheckMolotov& operator=(const EActionCheckMolotov&) = delete;
    ~EActionCheckMolotov() override;

    using EAction::Init;
    bool Init(EGenericObject* owner, float heat, float radius, int32_t originator);
    int32_t Update() override;
    // Owner; Data0 the heat, Data1 the radius.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mHeat = 4000.0f;
    float mRadius = EActionThrowMolotov::kDefaultRadius;
    ParticleEffect* mEffect = nullptr;
    int32_t mState = 0;
    int32_t mOriginator = -1;

private:
    void Burst();
};
