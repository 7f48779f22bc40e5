#pragma once
// Handing persons over at the end of their transport.
//
// EActionPutInCar: a unit that carries or leads a person puts it into a vehicle's
// transport places: door open, load, door closed; a full vehicle may drive home by
// itself. Saved form after the base part:
//   int32 vehicle | int32 state | float timer | int32 door type
//
// EActionPutInBase: hands the carried or led person over at a base building, where it
// leaves the game. Saved form: the base part only.
//
// EActionCheckSeat: inside a civilian's sit-down sequence, the check that it has reached
// its seat. Saved form after the base part: int32 waiting point

#include "Game/objects/EAction.h"

class Actor;
class EVehicle;

class EActionPutInCar : public EAction {
    Q4_ACTION_CLASS(EActionPutInCar)
public:
    enum State : int32_t { kOpenDoor = 1, kDoorOpening = 2, kLoad = 3, kCloseDoor = 4, kDoorClosing = 5 };
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kCloseTime = 0.3f;

    EActionPutInCar() = default;

    using EAction::Init;
    // Refuses a null vehicle and an object that is not a vehicle.
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    // The vehicle's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVehicleId = 0;
    float mTimer = 0.0f;
    int32_t mState = kOpenDoor;
    int32_t mDoorType = 2;

private:
    int32_t OpenDoor(EVehicle* vehicle);
    void Load(EVehicle* vehicle);
    int32_t Finish(EVehicle* vehicle);
};

class EActionPutInBase : public EAction {
    Q4_ACTION_CLASS(EActionPutInBase)
public:
    // True only for a person owner.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
};

class EActionCheckSeat : public EAction {
    Q4_ACTION_CLASS(EActionCheckSeat)
public:
    static constexpr float kMaxDistance = 50.0f;

    using EAction::Init;
    // Refuses a null waiting point.
    bool Init(EGenericObject* owner, Actor* waitingPoint);
    int32_t Update() override;
    void Abort(bool /*interrupted*/) override {}
    // The waiting point's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mWaitingPointId = -1;
};
