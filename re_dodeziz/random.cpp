#include "re_dodeziz/random.h"

#include "platform/os/time.h"

#include <cmath>

// Constants 0-3 are the per-word increments (0 is odd, so word 0 runs through
// all 2^32 values before repeating), 4-7 odd multipliers, 8 the input multiplier.
const uint32_t BLRandom::kDefaultConstants[9] = {
    0x9E3779B9u, 0x7F4A7C15u,      0x85EBCA6Bu, 0xC2B2AE35u, 0x27D4EB2Fu,
    0x165667B1u, 0xD3A2646Cu | 1u, 0xFD7046C5u, 0xB55A4F09u,
};

BLRandom::BLRandom(const uint32_t* constants) : mConstants(constants ? constants : kDefaultConstants) {}

void BLRandom::Seed(uint32_t value) {
    mState[0] = value;
    mState[1] = mState[2] = mState[3] = 0;
}

void BLRandom::SeedFromTime() {
    Seed(os::GetTickCount());
}

uint32_t BLRandom::Mix(uint32_t value) {
    const uint32_t* c = mConstants;
    // Word 0 is a counter that also takes the input; the others are a chain of
    // multiply-xorshift steps each fed by the word before it.
    mState[0] += c[0] + value * c[8];
    uint32_t x = mState[0];
    x ^= x >> 16;
    x *= c[4];
    x ^= x >> 15;
    mState[1] = (mState[1] ^ x) + c[1];
    mState[1] *= c[5];
    mState[1] ^= mState[1] >> 13;
    mState[2] = (mState[2] ^ mState[1]) + c[2];
    mState[2] *= c[6];
    mState[2] ^= mState[2] >> 16;
    mState[3] = (mState[3] ^ mState[2] ^ (x << 7)) + c[3];
    mState[3] *= c[7];
    mState[3] ^= mState[3] >> 15;
    return mState[3];
}

uint32_t BLRandom::MixBytes(const void* data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) Mix(p[i]);
    return mState[3];
}

float BLRandom::NextFloat() {
    float f = float(double(Next()) / 4294967296.0);
    // Rounding to float may reach 1 for the largest values.
    return f < 1.0f ? f : 0.99999994f;
}

uint32_t BLRandom::NextBelow(uint32_t n) {
    uint32_t v = Next();
    return n ? v % n : 0;
}

bool BLRandom::Chance(float p) {
    if (p >= 1.0f) return true;
    uint32_t v = Next();
    if (!(p > 0.0f)) return false;
    uint32_t threshold = uint32_t(int64_t(double(p) * 4294967296.0));
    return v < threshold;
}

void BLRandom::GetState(uint32_t out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = mState[i];
}

void BLRandom::SetState(const uint32_t in[4]) {
    for (int i = 0; i < 4; ++i) mState[i] = in[i];
}
