#pragma once
// A person who stands next to a vehicle gets in: the door opens, the person it carries
// and the person it leads go into the vehicle's transport places, then it either stays
// outside or takes a passenger seat itself, and the door closes. A transport vehicle
// that is full drives back to base by itself outside free play and multiplayer.
//
// Saved form after the base part:
//   int32 vehicle id | int32 state | float timer | bool check distance | bool no door |
//   uint32 door action type

#include "Game/objects/EAction.h"

class EVehicle;

class EActionEnterCar : public EAction {
    Q4_ACTION_CLASS(EActionEnterCar)
public:
    enum State : int32_t { kStart = 0, kDoorOpening = 1, kDoorClosing = 2 };
    enum DoorType : uint32_t { kDoorEquipment = 1, kDoorPerson = 2, kDoorSpecial = 3 };
    static constexpr float kMaxDistance = 150.0f;
    static constexpr float kClosingTime = 0.3f;

    using EAction::Init;
    // Refuses an owner that is no person and a missing vehicle (or one that is no vehicle).
    virtual bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    // Interrupted while the door stands open: it closes.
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
    bool mCheckDistance = true;
    bool mNoDoor = false;
    uint32_t mDoorType = kDoorPerson;

private:
    // The room and distance tests; kActionContinue when the person may go on.
    int32_t CheckRoom(EVehicle& vehicle);
    int32_t CheckDistance(EVehicle& vehicle);
    void ChooseDoor(EVehicle& vehicle);
    // Loads the carried and led persons and the owner; the closing step's result.
    int32_t Load(EVehicle& vehicle);
    // Whether this step's automatic return ended the loading (mission sent all home).
    bool ReturnIfFull(EVehicle& vehicle, EGenericObject* loaded);
    void StayOutside();
    int32_t CloseDoor(EVehicle& vehicle);
};
