#pragma once
// Something the archive stores as one block of its packed running state (a particle
// effect): it writes itself into a buffer and rebuilds itself from one.

#include <cstdint>

class EPackedState {
public:
    virtual ~EPackedState() = default;
    // The bytes written into buffer, or 0 when the state does not fit in capacity.
    virtual int WriteState(uint8_t* buffer, int capacity) const = 0;
    // The bytes read from the first of data, or 0 (nothing changed) when they are no
    // well-formed state.
    virtual int ReadState(const uint8_t* data, int size) = 0;
};
