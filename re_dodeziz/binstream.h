#pragma once
// Reading typed data out of a byte range held in memory (a file loaded whole, a
// network message).

#include <cstddef>

class BLByteStream {
public:
    // The range to read from; it is not copied and must outlive the stream. With
    // allowOverflow, reads past the end deliver what remains (the rest of the
    // destination zeroed) and still succeed.
    void SetData(const void* data, size_t size, bool allowOverflow = false);
    void Clear();

    const unsigned char* GetStart() const { return mStart; }
    size_t GetSize() const { return mSize; }
    size_t GetPosition() const { return mPos; }
    // Clamped to the range's size.
    void SetPosition(size_t pos) { mPos = pos > mSize ? mSize : pos; }
    size_t GetRemaining() const { return mSize - mPos; }
    bool GetAllowOverflow() const { return mAllowOverflow; }

protected:
    const unsigned char* mStart = nullptr;
    size_t mSize = 0;
    size_t mPos = 0;
    bool mAllowOverflow = false;
};

class BLStreamReader : public BLByteStream {
public:
    // False without reading when fewer than n bytes remain (unless overflow is
    // allowed); otherwise copies and advances.
    bool Read(void* dst, size_t n);
    bool ReadInt(int& out);
    bool ReadFloat(float& out);
};
