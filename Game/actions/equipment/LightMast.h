#pragma once
// EActionLightOn: a light-mast vehicle (kind code 7) raises its mast and lights it, or
// darkens it and lowers the mast. The lamps light only when the mast is up; switching
// off darkens them at once. Saved form after the base part: bool on | bool started.

#include "Game/objects/EAction.h"

class EActionLightOn : public EAction {
    Q4_ACTION_CLASS(EActionLightOn)
public:
    using EAction::Init;
    // Refused for an owner that is not a vehicle.
    bool Init(EGenericObject* owner, bool on);
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mStarted = false;
    bool mOn = false;
};
