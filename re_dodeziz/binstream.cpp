/*
 * Copies bytes, ints and floats out of a memory range while advancing one position. The typed
 * reads go through Read, so its end-of-range rule holds for them too.
 */
#include "re_dodeziz/binstream.h"

#include <cstdint>
#include <cstring>

void BLByteStream::SetData(const void* data, size_t size, bool allowOverflow) {
    mStart = static_cast<const unsigned char*>(data);
    mSize = data ? size : 0;
    mPos = 0;
    mAllowOverflow = allowOverflow;
}

void BLByteStream::Clear() {
    SetData(nullptr, 0, false);
}

bool BLStreamReader::Read(void* dst, size_t n) {
    size_t left = mSize - mPos;
    if (n > left) {
        if (!mAllowOverflow || !dst) return false;
        if (left) std::memcpy(dst, mStart + mPos, left);
        // With 0x34 0x12 left and overflow allowed, ReadInt gets 0x1234.
        std::memset(static_cast<unsigned char*>(dst) + left, 0, n - left);
        mPos = mSize;
        return true;
    }
    if (n) std::memcpy(dst, mStart + mPos, n);
    mPos += n;
    return true;
}

bool BLStreamReader::ReadInt(int& out) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    // Assembled low byte first, whatever the machine's own byte order.
    out = static_cast<int>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                           (uint32_t(b[3]) << 24));
    return true;
}

bool BLStreamReader::ReadFloat(float& out) {
    int bits = 0;
    if (!ReadInt(bits)) return false;
    std::memcpy(&out, &bits, 4);
    return true;
}
