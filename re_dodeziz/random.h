#pragma once
// Deterministic 32-bit generator, also used as a hash. Its state is four 32-bit
// words (zero at construction), saved and restored in that order; each draw
// advances the state by one mixing step and yields the new fourth word. The
// mixing uses a table of nine 32-bit constants (a built-in one unless given).

#include <cstddef>
#include <cstdint>

class BLRandom {
public:
    explicit BLRandom(const uint32_t* constants = nullptr);

    // Word 0 = value, words 1-3 = 0.
    void Seed(uint32_t value);
    // Word 0 = the millisecond tick count, words 1-3 = 0.
    void SeedFromTime();

    // Feeds one value into the state (one mixing step); the new fourth word.
    uint32_t Mix(uint32_t value);
    // Feeds a buffer, one byte per step; the new fourth word.
    uint32_t MixBytes(const void* data, std::size_t size);

    uint32_t Next() { return Mix(0); }
    // In [0, 1): the next value / 2^32.
    float NextFloat();
    // The next value modulo n; 0 for n == 0.
    uint32_t NextBelow(uint32_t n);
    // True without drawing when p >= 1; else draws and is true when the value is
    // below p * 2^32. p <= 0 and not-a-number draw and give false.
    bool Chance(float p);

    void GetState(uint32_t out[4]) const;
    void SetState(const uint32_t in[4]);
    uint32_t GetWord(int i) const { return mState[i & 3]; }

    static const uint32_t kDefaultConstants[9];

private:
    const uint32_t* mConstants;
    uint32_t mState[4] = {0, 0, 0, 0};
};
