#pragma once
// A running particle effect. Here: only its packed state, which save games carry as a
// blob; the effect system fills in emitters, layers and the packed form itself.

#include <cstdint>

class ParticleEffect {
public:
    virtual ~ParticleEffect() = default;

    // Writes the effect's state into buffer (at most capacity bytes) and answers the
    // bytes written. An effect with no state yet packs to 0 bytes.
    virtual int Pack(uint8_t* buffer, int capacity) const;
    // Restores the state from size bytes; false when they are not a packed state.
    virtual bool Unpack(const uint8_t* data, int size);
};
