#pragma once
// EActionUseEquipment: a person uses the equipment it carries on a target object or at a
// point. What happens depends on the equipment:
//   jaws of life (2) on a vehicle: a timed cut that frees the person trapped inside;
//   chainsaw (4) and fire axe (512): timed work on a tree (it falls) or, with the axe, on
//     the door of an open house (it splinters); the axe shows a progress bar;
//   fire extinguisher (1), flash grenade (32) and anything else: a timed wait.
//   fire hose (256): coupled to a hydrant or a hose truck's connector, uncoupled by a use
//     on the point it ends at, or redirected to a better point for the fire fought;
//   roadblock (16) and barrier tape (0x1000000): put down and rolled out;
//   jump pad (8): laid in front of an open house, where it blows itself up.
// (UseEquipmentLaying.cpp holds the hose and laying branches.)
//
// Saved form after the base part:
//   float duration | float elapsed | bool first update | int32 target | int32 door |
//   int32 freed person | int32 roll-out object (-1) | int32 placed object (-1) |
//   int32 sound | bool splinter effect [| state] | bool saw effect [| state] |
//   bool swing pending | uint32 kind | uint32 placing state | vector3 target point |
//   bool at point
// The progress bar is not saved; it is made again when needed.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

#include <memory>

class EGenericObject;
class EOpenHouse;
class EScreenMask;
class ParticleEffect;

class EActionUseEquipment : public EAction {
    Q4_ACTION_CLASS(EActionUseEquipment)
public:
    static constexpr float kReach = 100.0f;
    // The width of the full progress fill, in screen pixels.
    static constexpr float kBarWidth = 40.0f;

    EActionUseEquipment();
    ~EActionUseEquipment() override;

    using EAction::Init;
    // Refused for a null target; a jump pad needs an open house without a laid pad.
    bool InitOnObject(EGenericObject* owner, EGenericObject* target, int32_t door, float duration);
    // Refused with a jump pad (it needs an open house).
    bool InitAtPoint(EGenericObject* owner, const VisVector_cl& point, float duration);
    int32_t Update() override;
    // The target, the door, the kind and the freed person.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The first steps of the roadblock and the barrier tape: the placed and the roll-out
    // object are made (hidden) in front of the owner.
    void PlaceRoadblock();
    void PlaceBarrierTape();
    // Whether the inflated pad, at the owner's place turned as the house wants it, would
    // touch nothing but the owner.
    bool TestJumppadPlacement(EOpenHouse* house);

    // Reach of the hose branches.
    static constexpr float kHoseReach = 500.0f;
    static constexpr float kHydrantReach = 50.0f;
    static constexpr float kConnectorReach = 250.0f;
    // How far the person walks along the barrier tape while it unrolls.
    static constexpr float kTapeLength = 300.0f;

    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    bool mFirstUpdate = true;
    bool mSwingPending = true;
    int32_t mTarget = -1;
    int32_t mDoor = 0;
    int32_t mSound = 0;
    int32_t mFreedPerson = 0;
    uint32_t mKind = 0;
    // The animated object while equipment is laid, and the one that stays: kept by
    // identifier (-1 none), as the scene may remove them first.
    int32_t mRollOutObjectId = -1;
    int32_t mPlacedObjectId = -1;
    uint32_t mPlacingState = 0;
    ParticleEffect* mSplinterEffect = nullptr;
    ParticleEffect* mSawEffect = nullptr;
    VisVector_cl mTargetPoint{0, 0, 0, 1};
    bool mAtPoint = false;
    std::unique_ptr<EScreenMask> mProgressFill;
    std::unique_ptr<EScreenMask> mProgressFrame;

private:
    int32_t FirstStep(EGenericObject* target, uint32_t presentKind);
    int32_t TimedWork(EGenericObject* target);
    int32_t JawsCheck(EGenericObject* target);
    void UpdateProgress(EGenericObject* target);
    void FreeLinkedPerson(EGenericObject* vehicle);
    int32_t Fell(EGenericObject* target);
    int32_t SplinterDoor(EGenericObject* house);
    void StopSound();
    // Init's claim of the target's connection point (or a free connector of a hose truck).
    static void ReserveConnectionPoint(EGenericObject* owner, EGenericObject* target);
    int32_t HoseFirstStep(EGenericObject* target);
    int32_t Redirect();
    // The connection points reserved for the owner and never coupled are free again.
    void ReleaseReservations();
    int32_t LayingSteps(bool tape);
    int32_t LayJumppad(EGenericObject* target);
    // The offset from the target's shapes (or its box) to the owner.
    VisVector_cl OffsetTo(EGenericObject* target) const;

    VisVector_cl mSwingOffset{0, 0, 0};
};
