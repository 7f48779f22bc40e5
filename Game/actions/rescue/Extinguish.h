#pragma once
// Taking heat out of burning or hot objects.
//
// EActionExtinguish: a fire fighter with an extinguisher (reach 300) or a hose (750), or
// a water-cannon vehicle (its cannon's reach), puts out the fires of one object, always
// working on one fire object, the nearest burning one in reach. Saved form after the
// base part:
//   int32 target | bool has worked | bool in-house mode | float power | bool started |
//   int32 current fire (-1 none) | int32 sample | bool moved away
//
// EActionCool: takes heat out of an object flagged "Coolable" (object flag 0x80); the
// same units and the turntable ladder. Saved form after the base part:
//   int32 target | bool started | int32 fire (always -1) | int32 sample
//
// EActionCannonExtinguish: the turntable ladder's basket cannon puts out one object and
// then looks for the next burning one around the basket. Saved form after the base part:
//   int32 target | bool has worked | float power | bool started | float first-step value |
//   int32 current fire (-1 none) | bool outside mode | bool keep target | int32 sample |
//   bool effect present [+ the effect's state] | float range
//
// Every amount of heat is per second and is handed to the fire code with the length of
// one simulation step.

#include "Game/objects/EAction.h"

class EFireObject;
class ParticleEffect;

class EActionExtinguish : public EAction {
    Q4_ACTION_CLASS(EActionExtinguish)
public:
    static constexpr float kExtinguisherRange = 300.0f;
    static constexpr float kHoseRange = 750.0f;
    static constexpr float kOtherRange = 1500.0f;
    // A hose user nearer than this to its fire first steps back once.
    static constexpr float kHoseTooClose = 200.0f;

    EActionExtinguish() = default;
    ~EActionExtinguish() override;

    using EAction::Init;
    // Refuses a null target.
    bool Init(EGenericObject* owner, EGenericObject* target, float power);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // The target's identifier and the address of the power (the mission may change it).
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // How far the owner reaches: by its equipment, its cannon, else 1500.
    float GetRange() const;
    // 0: work on the current fire, 1: finished, 2: give up.
    int32_t SelectFire();

    int32_t mTargetId = -1;
    EFireObject* mCurrentFire = nullptr;
    bool mHasWorked = false;
    bool mInHouse = false;
    float mPower = 0.0f;
    bool mWorkStarted = false;
    int32_t mSample = 0;
    bool mMovedAway = false;

private:
    void Start();
    int32_t FinishOrGiveUp() const { return mHasWorked ? kActionFinished : kActionClearList; }
    // The fire object pointer stays valid only while the scene still knows it.
    void CheckCurrentFire();
    int32_t mCurrentFireId = -1;
};

class EActionCool : public EAction {
    Q4_ACTION_CLASS(EActionCool)
public:
    static constexpr uint32_t kFlagCoolable = 0x80;
    static constexpr float kExtinguisherRange = 300.0f;
    static constexpr float kHoseRange = 750.0f;
    static constexpr float kExtinguisherRate = 15.0f;
    static constexpr float kHoseRate = 40.0f;
    static constexpr float kLadderHeat = -250.0f;

    EActionCool() = default;
    ~EActionCool() override;

    using EAction::Init;
    // Refuses a null target and one without the "Coolable" flag.
    virtual bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = -1;
    bool mWorkStarted = false;
    EFireObject* mFire = nullptr; // never set; its identifier is saved as -1
    int32_t mSample = 0;
};

class EActionCannonExtinguish : public EAction {
    Q4_ACTION_CLASS(EActionCannonExtinguish)
public:
    static constexpr float kSearchHalfSide = 750.0f;

    EActionCannonExtinguish() = default;
    ~EActionCannonExtinguish() override;

    using EAction::Init;
    // Refuses a null target; with keep target the power counts ten times.
    bool Init(EGenericObject* owner, EGenericObject* target, float power, bool keepTarget);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // The target's identifier, the power and the range.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The nearest burning object around the ladder's basket becomes the target (-1 none).
    void FindNewTarget();
    int32_t ExtinguishVehicle();

    int32_t mTargetId = -1;
    EFireObject* mCurrentFire = nullptr;
    bool mHasWorked = false;
    float mPower = 0.0f;
    bool mWorkStarted = false;
    float mFirstStepValue = 0.0f;
    bool mOutside = false;
    bool mKeepTarget = false;
    int32_t mSample = 0;
    ParticleEffect* mWaterJetEffect = nullptr;
    float mRange = 0.0f;

private:
    int32_t FinishOrGiveUp() const { return mHasWorked ? kActionFinished : kActionClearList; }
    void DestroyWaterJetEffect();
    void CheckCurrentFire();
    int32_t mCurrentFireId = -1;
};
