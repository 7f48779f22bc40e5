#pragma once
// The events of missions: camera shakes and the order lock (the order itself travels as
// MPOrderEvent, Game/freeplay/EOrderStack.h).

#include "net/mpevent.h"

#include <cstdint>

// A host's camera shake (type 23): each client shakes its own camera, without passing
// the shake on.
class MPStartCamShakeEvent : public MPEvent {
public:
    static constexpr int32_t kType = 23;
    MPStartCamShakeEvent(float duration = 0.0f, float strength = 0.0f)
        : MPEvent(kType), mDuration(duration), mStrength(strength) {}
    const char* GetName() const override { return "MPStartCamShakeEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    float mDuration;
    float mStrength;
};

// The host locked an ordered unit after a special order (type 11): the clients lock it
// too.
class MPAckOrderEvent : public MPEvent {
public:
    static constexpr int32_t kType = 11;
    explicit MPAckOrderEvent(int32_t vehicleType = 0) : MPEvent(kType), mVehicleType(vehicleType) {}
    const char* GetName() const override { return "MPAckOrderEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mVehicleType;
};
