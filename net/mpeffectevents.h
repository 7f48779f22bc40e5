#pragma once
// The events of free particle effects: a host's effect started or moved, and destroyed.
// Clients run the same effect under the host's identifier.

#include "net/mpevent.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <cstring>

// A host started a free particle effect (type 79): the clients run the same effect
// (its template name) at the same position (x, y, z) and orientation (a 3x3 rotation,
// row by row; a quaternion on the wire). An effect the client already runs under the
// identifier is moved and restarted instead.
class MPRunParticleEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 79;
    MPRunParticleEffectEvent() : MPEvent(kType) {}
    MPRunParticleEffectEvent(const BLString& effectName, const float position[3], const float rotation[9],
                             int32_t id = -1)
        : MPEvent(kType), mID(id), mEffectName(effectName) {
        std::memcpy(mPosition, position, sizeof mPosition);
        std::memcpy(mRotation, rotation, sizeof mRotation);
    }
    const char* GetName() const override { return "MPRunParticleEffectEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID = -1;
    BLString mEffectName;
    float mPosition[3] = {0, 0, 0};
    float mRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// A host destroyed an identified particle effect (type 80): the clients destroy theirs.
class MPRemoveParticleEffectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 80;
    explicit MPRemoveParticleEffectEvent(int32_t id = -1) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPRemoveParticleEffectEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID;
};
