#pragma once
// The doors of an open house.
//
// EActionOpenDoor: a unit at the door opens it (one step) unless it is locked or the unit
// stands too far away; both refusals are console lines. Saved form after the base part:
//   int32 house | int32 door
//
// EActionDoorSplinter: runs on the open house itself. The door and its group are broken
// down with splinters and a crash, then the action lingers four seconds. Saved form
// after the base part: int32 door | float timer | bool effect present [| effect state].

#include "Game/objects/EAction.h"

class ParticleEffect;

class EActionOpenDoor : public EAction {
    Q4_ACTION_CLASS(EActionOpenDoor)
public:
    static constexpr float kMaxDistance = 100.0f;

    using EAction::Init;
    // Refused for a null house.
    bool Init(EGenericObject* owner, EGenericObject* house, int32_t door);
    int32_t Update() override;
    // The house, then the door.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mHouseId = -1;
    int32_t mDoor = -1;
};

class EActionDoorSplinter : public EAction {
    Q4_ACTION_CLASS(EActionDoorSplinter)
public:
    static constexpr float kLingerTime = 4.0f;

    ~EActionDoorSplinter() override;

    using EAction::Init;
    // The owner is the open house.
    bool Init(EGenericObject* owner, int32_t door);
    int32_t Update() override;
    // The door.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mDoor = 0;
    float mTimer = 0.0f;
    ParticleEffect* mEffect = nullptr;
};
