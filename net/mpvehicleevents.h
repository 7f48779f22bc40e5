#pragma once
// The events a hosting game sends when a vehicle opens or closes doors; its clients play
// the same door animation. The near object (a person, -1 none) picks the door.

#include "net/mpevent.h"
#include "re_dodeziz/string.h"

#include <cstdint>

// Doors of an action type open (47) or close (48); the near object picks the door
// (-1 none).
class MPPlayAnimDoorEvent : public MPEvent {
public:
    MPPlayAnimDoorEvent(int32_t type, int32_t vehicleId, int32_t actionType, float speed, int32_t nearId)
        : MPEvent(type), mVehicleId(vehicleId), mActionType(actionType), mSpeed(speed), mNearId(nearId) {}
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mVehicleId;
    int32_t mActionType;
    float mSpeed;
    int32_t mNearId;
};

class MPPlayAnimOpenDoorEvent : public MPPlayAnimDoorEvent {
public:
    static constexpr int32_t kType = 47;
    MPPlayAnimOpenDoorEvent(int32_t vehicleId = -1, int32_t actionType = 0, float speed = 0.0f,
                            int32_t nearId = -1)
        : MPPlayAnimDoorEvent(kType, vehicleId, actionType, speed, nearId) {}
    const char* GetName() const override { return "MPPlayAnimOpenDoorEvent"; }
};

class MPPlayAnimCloseDoorEvent : public MPPlayAnimDoorEvent {
public:
    static constexpr int32_t kType = 48;
    MPPlayAnimCloseDoorEvent(int32_t vehicleId = -1, int32_t actionType = 0, float speed = 0.0f,
                             int32_t nearId = -1)
        : MPPlayAnimDoorEvent(kType, vehicleId, actionType, speed, nearId) {}
    const char* GetName() const override { return "MPPlayAnimCloseDoorEvent"; }
};

// The same by the door's name (98 open, 99 close).
class MPPlayAnimDoorByNameEvent : public MPEvent {
public:
    MPPlayAnimDoorByNameEvent(int32_t type, int32_t vehicleId, const BLWString& name, float speed,
                              int32_t nearId)
        : MPEvent(type), mVehicleId(vehicleId), mName(name), mSpeed(speed), mNearId(nearId) {}
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mVehicleId;
    BLWString mName;
    float mSpeed;
    int32_t mNearId;
};

class MPPlayAnimOpenDoorByNameEvent : public MPPlayAnimDoorByNameEvent {
public:
    static constexpr int32_t kType = 98;
    MPPlayAnimOpenDoorByNameEvent(int32_t vehicleId = -1, const BLWString& name = BLWString(),
                                  float speed = 0.0f, int32_t nearId = -1)
        : MPPlayAnimDoorByNameEvent(kType, vehicleId, name, speed, nearId) {}
    const char* GetName() const override { return "MPPlayAnimOpenDoorByNameEvent"; }
};

class MPPlayAnimCloseDoorByNameEvent : public MPPlayAnimDoorByNameEvent {
public:
    static constexpr int32_t kType = 99;
    MPPlayAnimCloseDoorByNameEvent(int32_t vehicleId = -1, const BLWString& name = BLWString(),
                                   float speed = 0.0f, int32_t nearId = -1)
        : MPPlayAnimDoorByNameEvent(kType, vehicleId, name, speed, nearId) {}
    const char* GetName() const override { return "MPPlayAnimCloseDoorByNameEvent"; }
};

// A host's helicopter raised its rotor dust (46): the clients raise it under their copy of
// the helicopter (its identifier).
class MPStartHeliDustEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 46;
    explicit MPStartHeliDustEffectEvent(int32_t id = -1) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPStartHeliDustEffectEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID;
};
