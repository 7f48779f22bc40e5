#pragma once
// A dog handler takes the rescue dog out of its vehicle: the Special door opens, the dog
// is set down beside the handler and taken on the leash, the door closes and the
// handler's and the vehicle's orders come back.
//
// Saved form after the base part: int32 vehicle | float timer | int32 phase | bool first step

#include "Game/objects/EAction.h"

class EActionGetDog : public EAction {
    Q4_ACTION_CLASS(EActionGetDog)
public:
    enum Phase : int32_t { kNoDog = -1, kOpen = 0, kOpening = 1, kTakeOut = 2, kClose = 3, kClosing = 4 };
    static constexpr float kDoorTime = 0.6f;
    static constexpr float kClosingTime = 0.3f;

    using EAction::Init;
    // Refuses without a vehicle.
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    // Owner; Data0 the vehicle.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVehicleId = 0;
    float mTimer = 0.0f;
    int32_t mPhase = kOpen;
    bool mFirstStep = true;
};
