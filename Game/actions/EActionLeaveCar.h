#pragma once
// A person who sits in a vehicle, or is carried in one of its transport places, gets out:
// the door of the right kind opens, the person (with the person it carries) is set down
// on free ground next to that door and shown again, and the door closes. A dog handler
// leaving a rescue-dog vehicle that still carries the dog then fetches it.
//
// Saved form after the base part:
//   int32 vehicle id | int32 state | float timer | uint32 door action type
// The exit index and variant are not kept: a loaded action leaves by the door (-1, -1).

#include "Game/objects/EAction.h"

class EVehicle;

class EActionLeaveCar : public EAction {
    Q4_ACTION_CLASS(EActionLeaveCar)
public:
    enum State : int32_t { kStart = 0, kDoorOpening = 1, kDoorClosing = 2 };
    // Door action types of the vehicle's doors.
    enum DoorType : uint32_t { kDoorEquipment = 1, kDoorPerson = 2, kDoorSpecial = 3 };
    static constexpr float kClosingTime = 0.3f;

    using EAction::Init;
    // Refuses an owner that is no person and a missing vehicle. An exit index of 0 or more
    // (with its variant) places the person in an exit arrangement beside the door (at the
    // door itself when that place has no free ground); -1 leaves at the door itself.
    virtual bool Init(EGenericObject* owner, EGenericObject* vehicle, int32_t exitIndex, int32_t exitVariant);
    // Ends with 2 at once while the vehicle is missing, moving, not at rest or a wreck.
    int32_t Update() override;
    // Interrupted before the person is out: the opened door closes at once.
    void Abort(bool interrupted) override;
    // Owner; Data0 the vehicle id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Seconds the door takes to open for a vehicle type code.
    static float GetDoorTime(int32_t vehicleType);

    int32_t mVehicleId = -1;
    float mTimer = 0.0f;
    int32_t mState = kStart;
    int32_t mExitIndex = -1;
    int32_t mExitVariant = -1;
    uint32_t mDoorType = kDoorPerson;

private:
    void ChooseDoor(EVehicle& vehicle);
    // The person out of the vehicle; false (state 2) when no free ground was found.
    bool GetOut(EVehicle& vehicle);
    void FetchDogIfAny(EVehicle& vehicle);
};
