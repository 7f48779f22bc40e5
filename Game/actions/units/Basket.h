#pragma once
// The turntable ladder's basket between its parked and its working position, one step
// per update (extension 2, elevation 1 degree, turntable 2 degrees) with its looping motor
// sound. Up runs on the ladder vehicle; down on the vehicle or on the person in its basket,
// who gets out at the vehicle and walks to a destination.
//
// Saved forms after the base part:
//   EActionBasketDown int32 state | int32 sound handle | bool first update | float x, y, z
//                     destination
//   EActionBasketUp   int32 state | bool first update | float elevation target | float
//                     turntable target | float extension target | float first extension
//                     | int32 sound handle
// A loaded action with a sound handle starts its sound again.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EVehicle;
class EVehicleKindDLK;

class EActionBasketDown : public EAction {
    Q4_ACTION_CLASS(EActionBasketDown)
public:
    EActionBasketDown() = default;
    EActionBasketDown(const EActionBasketDown&) = delete;
    EActionBasketDown& operator=(const EActionBasketDown&) = delete;
    // The motor sound stops.
    ~EActionBasketDown() override;

    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = 0;
    int32_t mSound = 0;
    bool mFirstUpdate = true;
    VisVector_cl mDestination{0, 0, 0, 1};

private:
    int32_t TakePersonOut(EVehicle& vehicle, EVehicleKindDLK& ladder);
};

class EActionBasketUp : public EAction {
    Q4_ACTION_CLASS(EActionBasketUp)
public:
    EActionBasketUp() = default;
    EActionBasketUp(const EActionBasketUp&) = delete;
    EActionBasketUp& operator=(const EActionBasketUp&) = delete;
    ~EActionBasketUp() override;

    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    // Owner; Data0 the state.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = 0;
    bool mFirstUpdate = true;
    float mElevationTarget = -30.0f;
    float mTurntableTarget = 0.0f;
    float mExtensionTarget = 50.0f;
    float mFirstExtension = 30.0f;
    int32_t mSound = 0;

private:
    void AimAtHouse(EVehicle& vehicle, EVehicleKindDLK& ladder);
};
