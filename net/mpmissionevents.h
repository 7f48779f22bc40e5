#pragma once
// The events of missions: camera shakes, unit orders and the order lock. For now only
// their type numbers and fields; the network area adds writing, reading and execution.

#include "net/mpevent.h"

#include <cstdint>
#include <vector>

// A host's camera shake (type 23): each client shakes its own camera, without passing
// the shake on.
class MPStartCamShakeEvent : public MPEvent {
public:
    static constexpr int32_t kType = 23;
    MPStartCamShakeEvent(float duration, float strength)
        : MPEvent(kType), mDuration(duration), mStrength(strength) {}
    const char* GetName() const override { return "MPStartCamShakeEvent"; }
    float mDuration;
    float mStrength;
};

// A client's unit order (type 10), carried in the order's saved layout; the server
// places it for the sending player.
class MPOrderEvent : public MPEvent {
public:
    static constexpr int32_t kType = 10;
    explicit MPOrderEvent(std::vector<uint8_t> order) : MPEvent(kType), mOrder(std::move(order)) {}
    const char* GetName() const override { return "MPOrderEvent"; }
    bool HasSender() const override { return true; }
    std::vector<uint8_t> mOrder;
};

// The host locked an ordered unit after a special order (type 11): the clients lock it
// too.
class MPAckOrderEvent : public MPEvent {
public:
    static constexpr int32_t kType = 11;
    explicit MPAckOrderEvent(int32_t vehicleType) : MPEvent(kType), mVehicleType(vehicleType) {}
    const char* GetName() const override { return "MPAckOrderEvent"; }
    int32_t mVehicleType;
};
