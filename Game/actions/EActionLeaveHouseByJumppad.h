#pragma once
// A civilian inside an open house leaves it over the jump pad set up in front of it: it
// claims the pad (a NOP on the pad's list, so that persons take turns), walks to the
// entrance (one hanging at the house leaves it at once), leaves the house and jumps.
// The person counts as specially moved from Init until Abort.
//
// Saved form after the base part:
//   int32 house id | int32 pad id | uint32 phase

#include "Game/objects/EAction.h"

class EOpenHouse;
class EPerson;

class EActionLeaveHouseByJumppad : public EAction {
    Q4_ACTION_CLASS(EActionLeaveHouseByJumppad)
public:
    enum Phase : int32_t {
        kClaim = 0,
        kToEntrance = 1,
        kJump = 2,
        kJumped = 3,
        kRelease = 4,
    };
    // Farthest a person may stand from the entrance when it leaves the house.
    static constexpr float kEntranceReach = 50.0f;
    static constexpr float kRetryWait = 2.0f;

    using EAction::Init;
    // Refuses a missing house or pad, an owner that is no person, a house that is no open
    // house and a person that cannot leave (see CanLeave).
    virtual bool Init(EGenericObject* owner, EGenericObject* house, EGenericObject* pad);
    int32_t Update() override;
    // Lowers the special-movement counter; an interrupted claim gives the pad up.
    void Abort(bool interrupted) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // A healthy civilian in no vehicle that nobody carries.
    bool CanLeave() const;

    int32_t mPhase = kClaim;
    int32_t mHouseId = -1;
    int32_t mPadId = -1;

private:
    void ReleasePad(EGenericObject* pad);
};
