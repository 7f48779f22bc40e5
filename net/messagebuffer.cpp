/*
 * A growing byte block that is written at its end and read from a separate position, with numbers
 * stored low byte first. Appends go through Reserve, which enlarges the block when needed; reads
 * check what is left and set a flag when it is too little. The read position never passes the
 * length, nor the length the block size, and the checks depend on that order.
 */
#include "net/messagebuffer.h"

#include "net/netaddress.h"

#include <cstring>

NetMessageBuffer::NetMessageBuffer(size_t capacity) : mBlockSize(capacity), mCapacity(capacity) {
    mData = new uint8_t[capacity ? capacity : 1];
}

NetMessageBuffer::~NetMessageBuffer() {
    delete[] mData;
}

// Sizes double from 16, so many small appends cause few copies: 100 bytes wanted in a block of 64
// give 128. Growing frees the old block, so pointers into it end here. mCapacity keeps the size
// asked for.
void NetMessageBuffer::Reserve(size_t total) {
    if (total <= mBlockSize) return;
    size_t size = 16;
    while (size < total) size *= 2;
    uint8_t* block = new uint8_t[size];
    if (mLength) std::memcpy(block, mData, mLength);
    delete[] mData;
    mData = block;
    mBlockSize = size;
}

void NetMessageBuffer::AppendBytes(const void* data, size_t count) {
    if (!count) return;
    Reserve(mLength + count);
    std::memcpy(mData + mLength, data, count);
    mLength += count;
}

void NetMessageBuffer::AppendByte(uint8_t value) {
    AppendBytes(&value, 1);
}

void NetMessageBuffer::AppendShort(uint16_t value) {
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    AppendBytes(b, 2);
}

void NetMessageBuffer::AppendLong(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    AppendBytes(b, 4);
}

void NetMessageBuffer::AppendFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    AppendLong(bits);
}

void NetMessageBuffer::AppendString(const char* text) {
    if (!text) text = "";
    AppendBytes(text, std::strlen(text) + 1);
}

void NetMessageBuffer::AppendWideString(const char16_t* text) {
    if (!text) text = u"";
    do {
        AppendShort(uint16_t(*text));
    } while (*text++);
}

void NetMessageBuffer::AppendBuffer(const NetMessageBuffer& other) {
    // Appending to itself can't go through AppendBytes, whose source pointer would still point to
    // the old block after Reserve has replaced it. Here mData is read again after the growth.
    if (&other == this) {
        const size_t n = mLength;
        Reserve(mLength * 2);
        std::memcpy(mData + mLength, mData, n);
        mLength += n;
        return;
    }
    AppendBytes(other.mData, other.mLength);
}

void NetMessageBuffer::AppendAddress(const NetAddress& address) {
    AppendBytes(address.GetBytes(), 4);
    AppendShort(uint16_t(address.GetPort()));
}

// Compares with the bytes left, because mReadPos + count could wrap for a huge count. The flag
// stays set until Reset, and it is what tells a failed read from a stored value equal to the
// fallback, such as 0xFF. Later reads that fit still succeed.
bool NetMessageBuffer::CanRead(size_t count) {
    if (count <= mLength - mReadPos) return true;
    mOverflow = true;
    return false;
}

uint8_t NetMessageBuffer::ReadByte() {
    if (!CanRead(1)) return 0xFF;
    return mData[mReadPos++];
}

uint16_t NetMessageBuffer::ReadUnsignedShort() {
    if (!CanRead(2)) return 0xFFFF;
    const uint16_t v = uint16_t(mData[mReadPos] | (mData[mReadPos + 1] << 8));
    mReadPos += 2;
    return v;
}

int16_t NetMessageBuffer::ReadShort() {
    if (!CanRead(2)) return -1;
    return int16_t(ReadUnsignedShort());
}

int32_t NetMessageBuffer::ReadLong() {
    if (!CanRead(4)) return -1;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | mData[mReadPos + size_t(i)];
    mReadPos += 4;
    return int32_t(v);
}

float NetMessageBuffer::ReadFloat() {
    // Checked here as well, since the -1 from ReadLong would turn into the bits of a NaN instead
    // of -1.0.
    if (!CanRead(4)) return -1.0f;
    const uint32_t bits = uint32_t(ReadLong());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool NetMessageBuffer::ReadBytes(void* out, size_t count) {
    if (!CanRead(count)) return false;
    if (count) std::memcpy(out, mData + mReadPos, count);
    mReadPos += count;
    return true;
}

bool NetMessageBuffer::Skip(size_t count) {
    if (!CanRead(count)) return false;
    mReadPos += count;
    return true;
}

// The size counts the closing zero, which is written on success and on a cut-off text alike. With
// size 4 the text "abcdef" gives "abc" and true, and the next read starts at the "d". If the data
// ends before a zero, the characters so far are kept and the result is false.
bool NetMessageBuffer::ReadString(char* out, size_t size) {
    if (!out || size == 0) return false;
    size_t n = 0;
    while (n + 1 < size) {
        if (mReadPos >= mLength) {
            mOverflow = true;
            out[n] = 0;
            return false;
        }
        const char c = char(mData[mReadPos++]);
        if (c == 0) break;
        out[n++] = c;
    }
    out[n] = 0;
    return true;
}

bool NetMessageBuffer::ReadString(std::string& out, size_t sizeHint) {
    out.assign(sizeHint ? sizeHint : 1, '\0');
    const bool ok = ReadString(out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return ok;
}

bool NetMessageBuffer::ReadWideString(char16_t* out, size_t size) {
    if (!out || size == 0) return false;
    size_t n = 0;
    while (n + 1 < size) {
        if (mLength - mReadPos < 2) {
            mOverflow = true;
            out[n] = 0;
            return false;
        }
        const char16_t c = char16_t(ReadUnsignedShort());
        if (c == 0) break;
        out[n++] = c;
    }
    out[n] = 0;
    return true;
}

bool NetMessageBuffer::ReadAddress(NetAddress& out) {
    // All six bytes are checked first, so a short buffer leaves both the address and the read
    // position unchanged.
    if (!CanRead(6)) return false;
    uint8_t b[4];
    ReadBytes(b, 4);
    out.SetBytes(b[0], b[1], b[2], b[3]);
    out.SetPort(ReadUnsignedShort());
    return true;
}

void NetMessageBuffer::Reset() {
    mLength = mReadPos = 0;
    mOverflow = mOtherFlag = false;
}

void NetMessageBuffer::Resize(size_t capacity) {
    // Compared with the size last asked for, so a block that has grown since is kept when the same
    // capacity is set again.
    if (capacity != mCapacity) {
        delete[] mData;
        mData = new uint8_t[capacity ? capacity : 1];
        mBlockSize = mCapacity = capacity;
    }
    Reset();
}

// Moves the unread bytes to the front; the ranges may overlap, hence memmove. With nothing left to
// read it is a full Reset, which clears the flags too.
void NetMessageBuffer::Compact() {
    if (mReadPos >= mLength) {
        Reset();
        return;
    }
    std::memmove(mData, mData + mReadPos, mLength - mReadPos);
    mLength -= mReadPos;
    mReadPos = 0;
}

// Limits the length to the block and never grows it. Lengthening exposes whatever bytes the block
// holds there, and shortening pulls the read position back so that the subtraction in CanRead
// can't wrap.
void NetMessageBuffer::SetLength(size_t length) {
    mLength = length <= mBlockSize ? length : mBlockSize;
    if (mReadPos > mLength) mReadPos = mLength;
}
