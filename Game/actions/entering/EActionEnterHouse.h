#pragma once
// Into and out of an open house.
//
// EActionEnterHouse: a person at the entrance opens the door, walks 60 units through it
// and is registered inside by the EActionUpdateEnteredHouse it queues behind itself. A
// person standing in a turntable ladder's basket enters straight from the basket.
// Saved form after the base part:
//   int32 house id | bool door opening | bool check distance | bool walking in |
//   float x, y, z inside target
//
// EActionUpdateEnteredHouse: registers the person (and whom it leads or carries, and
// the object moving along with it) inside the house, or outside when none is named.
// Saved form after the base part: int32 house id (0 none) | float x, y, z target

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EOpenHouse;

class EActionEnterHouse : public EAction {
    Q4_ACTION_CLASS(EActionEnterHouse)
public:
    static constexpr float kMaxDistance = 50.0f;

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
    bool mWalkingIn = false;
    bool mCheckDistance = true;
    VisVector_cl mInsideTarget{0, 0, 0, 1.0f};

private:
    int32_t EnterFromBasket(EOpenHouse& house, EGenericObject& vehicle);
    int32_t Arrive(EOpenHouse& house);
};

class EActionUpdateEnteredHouse : public EAction {
    Q4_ACTION_CLASS(EActionUpdateEnteredHouse)
public:
    static constexpr float kMaxDistance = 60.0f;

    using EAction::Init;
    // Refuses an owner that is no person; a house that is no open house counts as none.
    bool Init(EGenericObject* owner, const VisVector_cl& position, EGenericObject* house);
    int32_t Update() override;
    // Owner; Data0 the house id, Data1 and Data2 the target's x and y.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mHouseId = 0;
    VisVector_cl mTarget{0, 0, 0, 1.0f};
};
