#pragma once
// A 32-bit value that never sits in memory as itself: it is kept combined with a mask drawn
// once per program run, so that a memory search for the number the screen shows finds
// nothing to change.

#include <cstdint>

class ProtectedValue {
public:
    ProtectedValue() { Set(0); }
    explicit ProtectedValue(uint32_t value) { Set(value); }
    void Set(uint32_t value) { mStored = value ^ Mask(); }
    uint32_t Get() const { return mStored ^ Mask(); }

    // The mask of this run (never 0); tests may fix it.
    static uint32_t Mask();
    static void SetMaskForTest(uint32_t mask);

private:
    uint32_t mStored = 0;
};
