#pragma once
// The events of particle effects. For now only their type numbers and fields; the
// network area adds writing, reading and execution.

#include "net/mpevent.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <cstring>

// A host started a free particle effect (type 79): the clients run the same effect
// (its template name) at the same position (x, y, z) and orientation (a 3x3 rotation,
// row by row).
class MPRunParticleEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 79;
    MPRunParticleEffectEvent(const BLString& effectName, const float position[3], const float rotation[9])
        : MPEvent(kType), mEffectName(effectName) {
        std::memcpy(mPosition, position, sizeof mPosition);
        std::memcpy(mRotation, rotation, sizeof mRotation);
    }
    const char* GetName() const override { return "MPRunParticleEffectEvent"; }
    BLString mEffectName;
    float mPosition[3];
    float mRotation[9];
};

// A host destroyed an identified particle effect (type 80): the clients destroy theirs.
class MPRemoveParticleEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 80;
    explicit MPRemoveParticleEffectEvent(int32_t id) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPRemoveParticleEffectEvent"; }
    int32_t mID;
};
