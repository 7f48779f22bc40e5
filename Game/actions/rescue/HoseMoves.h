#pragma once
// Moves of fire fighters who work with hoses.
//
// EActionMoveWithHose: a move order of a person who holds a laid hose becomes a chain of
// path actions around the hose's corners (behind the first corner: both corners, behind
// the second: the second) and then to the goal. Saved form after the base part:
//   int32 goal object (-1: a point) | float x | float y | float z
//
// EActionCheckFreeConnector: before taking a hose from the hose connector truck (code
// 200) the person must stand at the truck, within 100 of a free connector; otherwise it
// walks there first and checks again. Saved form after the base part: int32 truck.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EActionMoveWithHose : public EAction {
    Q4_ACTION_CLASS(EActionMoveWithHose)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    // The goal is the object's approach position for the owner (command kind 8).
    bool InitToObject(EGenericObject* owner, EGenericObject* object);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // The goal's x, y and z.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mGoal{0, 0, 0, 1};
    int32_t mGoalObject = -1;
};

class EActionCheckFreeConnector : public EAction {
    Q4_ACTION_CLASS(EActionCheckFreeConnector)
public:
    static constexpr float kTruckReach = 50.0f;
    static constexpr float kConnectorReach = 100.0f;

    using EAction::Init;
    // Refuses a null truck.
    bool Init(EGenericObject* owner, EGenericObject* truck);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTruckId = -1;
};
