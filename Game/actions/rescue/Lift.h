#pragma once
// EActionLiftPerson: a squad member picks a person up to carry him away: a diver takes a
// drowning person in tow, a rescuer lifts an injured person into his arms, a paramedic
// team shoulders him on its stretcher. It may not be interrupted and ends with the
// person held by the lifter. Saved form after the base part:
//   int32 person | int32 step | bool picked up
//
// EActionLiftDown: a lifting platform moves straight up or down to a height at a speed and
// carries along whatever stands on it. It keeps no state beyond its parameters, so a
// loaded game goes on from the owner's height. Saved form after the base part:
//   float speed | float target height | bool downwards

#include "Game/objects/EAction.h"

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

class EActionLiftDown : public EAction {
    Q4_ACTION_CLASS(EActionLiftDown)
public:
    // Objects and persons ride along; the margin of the search around the platform.
    static constexpr uint32_t kRiderMask = 18;
    static constexpr float kRiderMargin = 10.0f;

    EActionLiftDown() = default;

    using EAction::Init;
    // Refuses nothing the base accepts.
    bool Init(EGenericObject* owner, float targetHeight, float speed, bool downwards);
    int32_t Update() override;
    // The speed.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mSpeed = 0.0f;
    float mTargetHeight = 0.0f;
    bool mDownwards = true;
};
