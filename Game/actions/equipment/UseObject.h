#pragma once
// EActionUse: a person uses an object (disarms a mine, works a device) for a while, with a
// progress bar over it; a person carrying the technical relief bag puts it on the ground
// first and takes it up again at the end. EActionRepair: a person repairs a vehicle; its
// commands are disabled meanwhile, its own update raises its health, and the bag goes down
// and up again in the same way.
//
// Saved forms after the base part:
//   EActionUse: int32 target | bool use pending | float elapsed | float duration |
//     bool had bag | int32 state | bool bag on the ground
//   EActionRepair: float spare | float spare | int32 state | bool spare | int32 repairer |
//     int32 vehicle | bool bag on the ground
// A loaded bag is put down again; the masks and the repair sound are not saved.

#include "Game/objects/EAction.h"

#include <memory>

class EObject;
class EScreenMask;

class EActionUse : public EAction {
    Q4_ACTION_CLASS(EActionUse)
public:
    static constexpr float kReach = 100.0f;
    static constexpr int32_t kBag = 8192;

    EActionUse();
    ~EActionUse() override;

    using EAction::Init;
    // Refuses a missing target. A duration of 0 uses for one extra update.
    bool Init(EGenericObject* owner, EGenericObject* target, float duration);
    int32_t Update() override;
    // Interrupted: the person stands and has its bag back at once.
    void Abort(bool interrupted) override;
    // The target, then the addresses of elapsed and duration for the mission's hooks.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Elapsed over the duration, at most 1 (the used object's network state shows it).
    float GetProgress() const;
    float GetFloatValue() override { return GetProgress(); }

    void PlaceBag();
    void RemoveBag();

    int32_t mTarget = -1;
    bool mUsePending = true;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    bool mHadBag = false;
    uint32_t mState = 0;
    std::unique_ptr<EObject> mBag;
    std::unique_ptr<EScreenMask> mProgressFill;
    std::unique_ptr<EScreenMask> mProgressFrame;

private:
    int32_t Finish();
    void ShowProgress(EGenericObject* target);
};

class EActionRepair : public EAction {
    Q4_ACTION_CLASS(EActionRepair)
public:
    static constexpr float kReach = 100.0f;

    EActionRepair();
    ~EActionRepair() override;

    using EAction::Init;
    // Refuses a missing vehicle.
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    // Runs at every end of a repair: the vehicle is no longer repaired and, unless it is
    // civil or a wreck, takes commands again; the person has its bag back.
    void Abort(bool interrupted) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void PlaceBag();
    void RemoveBag();

    int32_t mState = 0;
    std::unique_ptr<EObject> mBag;
    float mSpareA = 0.0f;
    bool mSpareFlag = false;
    float mSpareB = 0.0f;
    int32_t mRepairer = -1;
    int32_t mVehicle = -1;
    int32_t mSound = 0;
};
