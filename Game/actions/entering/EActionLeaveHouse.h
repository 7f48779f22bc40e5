#pragma once
// A person inside an open house opens the entrance door, walks 60 units out through it
// and is registered outside by the EActionUpdateEnteredHouse it queues behind itself.
// From an entrance high up (a balcony) the person counts as outside at once.
//
// Saved form after the base part:
//   int32 house id | bool door opening | bool end at door | bool walking out |
//   float x, y, z outside target | bool check distance

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EOpenHouse;

class EActionLeaveHouse : public EAction {
    Q4_ACTION_CLASS(EActionLeaveHouse)
public:
    static constexpr float kMaxDistance = 100.0f;

    using EAction::Init;
    // Refuses an owner that is no person and a target that is no open house.
    bool Init(EGenericObject* owner, EGenericObject* house);
    int32_t Update() override;
    // Stops the walk unless the owner moves on to a path or move action.
    void Abort(bool interrupted) override;
    // Owner; Data0 the house id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mHouseId = -1;
    bool mDoorOpening = false;
    bool mWalkingOut = false;
    bool mEndAtDoor = false;
    bool mCheckDistance = true;
    VisVector_cl mOutsideTarget{0, 0, 0, 1.0f};

private:
    int32_t Arrive(EOpenHouse& house);
};
