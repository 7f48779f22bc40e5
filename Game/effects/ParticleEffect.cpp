/*
 * Stateless default packing: writes nothing and accepts only an empty blob.
 */
#include "Game/effects/ParticleEffect.h"

int ParticleEffect::Pack(uint8_t* /*buffer*/, int /*capacity*/) const {
    return 0;
}

bool ParticleEffect::Unpack(const uint8_t* /*data*/, int size) {
    return size == 0;
}
