#pragma once
// A running particle effect. Here: the name of the template it was made from, where it
// stands and how it is turned, and its packed state, which save games carry as a blob;
// the effect system fills in emitters, layers and the packed form itself.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class ParticleEffect {
public:
    virtual ~ParticleEffect() = default;

    // Writes the effect's state into buffer (at most capacity bytes) and answers the
    // bytes written. An effect with no state yet packs to 0 bytes.
    virtual int Pack(uint8_t* buffer, int capacity) const;
    // Restores the state from size bytes; false when they are not a packed state.
    virtual bool Unpack(const uint8_t* data, int size);

    const BLString& GetEffectName() const { return mEffectName; }
    void SetEffectName(const char* name) { mEffectName = name; }
    const VisVector_cl& GetPosition() const { return mPosition; }
    void SetPosition(const VisVector_cl& position) { mPosition = position; }
    const VisMatrix3x3_cl& GetRotationMatrix() const { return mRotation; }
    void SetOrientation(const VisMatrix3x3_cl& rotation) { mRotation = rotation; }

private:
    BLString mEffectName;
    VisVector_cl mPosition;
    VisMatrix3x3_cl mRotation;
};
