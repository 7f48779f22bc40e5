#pragma once
// The event a hosting game sends when an identified particle effect is destroyed, so
// that the clients destroy theirs. For now only its type number and field; the network
// area adds writing, reading and execution.

#include "net/mpevent.h"

#include <cstdint>

class MPRemoveParticleEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 80;
    explicit MPRemoveParticleEffectEvent(int32_t id) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPRemoveParticleEffectEvent"; }
    int32_t mID;
};
