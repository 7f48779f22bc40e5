#pragma once
// A growable byte buffer with bounds-checked reads, for datagrams and plain-text
// exchanges. Values are little-endian. A read that would pass the bytes in use sets
// the overflow flag and answers its failure value without moving the read position.

#include <cstddef>
#include <cstdint>
#include <string>

class NetAddress;

class NetMessageBuffer {
public:
    explicit NetMessageBuffer(size_t capacity = 2048);
    ~NetMessageBuffer();
    NetMessageBuffer(const NetMessageBuffer&) = delete;
    NetMessageBuffer& operator=(const NetMessageBuffer&) = delete;

    // The capacity given at construction (or by Resize); appending may grow the block
    // beyond it without changing this value.
    size_t GetCapacity() const { return mCapacity; }
    size_t GetBlockSize() const { return mBlockSize; }
    size_t GetLength() const { return mLength; }
    size_t GetReadPosition() const { return mReadPos; }
    size_t GetUnread() const { return mLength - mReadPos; }
    const uint8_t* GetData() const { return mData; }
    uint8_t* GetData() { return mData; }
    bool HasOverflowed() const { return mOverflow; }

    void AppendByte(uint8_t value);
    void AppendShort(uint16_t value);
    void AppendWord(uint16_t value) { AppendShort(value); }
    void AppendLong(uint32_t value);
    void AppendFloat(float value);
    // With the terminating zero.
    void AppendString(const char* text);
    void AppendString(const std::string& text) { AppendString(text.c_str()); }
    void AppendWideString(const char16_t* text);
    void AppendBytes(const void* data, size_t count);
    void AppendBuffer(const NetMessageBuffer& other);
    // Four address bytes, then the port (host order, low byte first).
    void AppendAddress(const NetAddress& address);

    uint8_t ReadByte();           // 0xFF on failure
    uint16_t ReadUnsignedShort(); // 0xFFFF
    int16_t ReadShort();          // -1
    int32_t ReadLong();           // -1
    float ReadFloat();            // -1.0
    bool ReadBytes(void* out, size_t count);
    bool Skip(size_t count);
    // Up to the zero or size - 1 characters, always terminated; false when the bytes
    // end before a zero (what was read stays in out).
    bool ReadString(char* out, size_t size);
    bool ReadString(std::string& out, size_t sizeHint);
    bool ReadWideString(char16_t* out, size_t size);
    bool ReadAddress(NetAddress& out);

    void Reset();
    void Resize(size_t capacity);
    // Drops the bytes before the read position.
    void Compact();
    // For receives: the free bytes after the length, and their use.
    size_t GetFree() const { return mBlockSize - mLength; }
    void SetLength(size_t length);

private:
    void Reserve(size_t total);
    bool CanRead(size_t count);

    uint8_t* mData = nullptr;
    size_t mBlockSize = 0;
    size_t mCapacity = 0;
    size_t mLength = 0;
    size_t mReadPos = 0;
    bool mOverflow = false;
    bool mOtherFlag = false;
};
