#pragma once
// EActionLiftPerson: a squad member picks a person up to carry him away: a diver takes a
// drowning person in tow, a rescuer lifts an injured person into his arms, a paramedic
// team shoulders him on its stretcher. It may not be interrupted and ends with the
// person held by the lifter. Saved form after the base part:
//   int32 person | int32 step | bool picked up

#include "Game/actions/EAction.h"

class EPerson;

class EActionLiftPerson : public EAction {
    Q4_ACTION_CLASS(EActionLiftPerson)
public:
    // 0 start, 1 lifting, 2 shouldering (stretcher), 3-5 the diver's approach attempts.
    enum Step : int32_t { kStart = 0, kLifting = 1, kShouldering = 2, kDiverFirst = 3, kDiverLast = 5 };
    // How far beyond both radii the lifter may stand when it starts.
    static constexpr float kReach = 75.0f;

    EActionLiftPerson();

    using EAction::Init;
    // Refuses a null person.
    bool Init(EGenericObject* owner, EGenericObject* person);
    int32_t Update() override;
    // The person's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPersonId = -1;
    int32_t mStep = kStart;
    bool mPickedUp = false;

private:
    bool UpdateDiver(EPerson* person, int32_t& result);
    int32_t UpdateArms(EPerson* person);
    int32_t UpdateStretcher(EPerson* person);
};
