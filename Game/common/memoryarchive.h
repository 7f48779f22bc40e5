#pragma once
// The archive over an in-memory bit stream: multiplayer messages and the actors'
// network state go through the same Write/Read overloads as save games, packed at bit
// granularity and without type tags.
//
//   char / unsigned char       8 bits          short / unsigned short   16 bits
//   int, long / unsigned int   32 bits         float                    its 32-bit pattern
//   bool                       1 bit           vector                   3 floats
//   quaternion                 4 floats        3x3 / 4x4 matrix         9 / 16 floats
//   colour                     r, g, b, a: 8 bits each
//   narrow text                length n in 32 bits, then n bytes
//   wide text                  length n in 32 bits, then n units of 16 bits, low byte first
//   blob                       length n in 32 bits, then n bytes
//   packed state (effects)     not carried (0)
//
// Writes answer the bits written, reads the bits read (0 on failure: the target is
// left as it was, or keeps the components read before the failure). A failed read also
// marks the archive damaged, so that a reader of a peer's record can tell a record cut
// short from one whose values happen to be zero.

#include "Game/common/archive.h"

class NetBitStream;

class EMemoryArchive : public EArchive {
public:
    // An empty stream, for writing.
    EMemoryArchive();
    // A copy of a received stream's bits, for reading from its start.
    explicit EMemoryArchive(const NetBitStream& source);
    ~EMemoryArchive() override;

    // Nothing to open: true.
    bool OpenRead(const BLWString& name, std::vector<uint8_t>* header, int mode = 0,
                  bool preload = false) override;
    bool OpenRead(const char* name, std::vector<uint8_t>* header, int mode = 0,
                  bool preload = false) override;
    bool OpenWrite(const BLWString& name, const void* header, int headerSize, int mode = 1) override;
    bool OpenWrite(const char* name, const void* header, int headerSize, int mode = 1) override;

    // other's bit count in 32 bits, then its bits; answers that count.
    int WriteStream(EMemoryArchive* other) override;

    using EArchive::Read;
    using EArchive::Write;
    int Write(const EPackedState& state) override;
    int Write(const void* data, int length) override;

    // Reads a 32-bit count n and moves the next n bits into other's stream; answers n,
    // or 0 (nothing moved) when the count or the bits are not there.
    int ReadStream(EMemoryArchive* other) override;

    int Read(VisQuaternion_cl& value) override;
    int Read(EPackedState& state) override;
    int Read(VisMatrix4x4_cl& value) override;
    int Read(VisMatrix3x3_cl& value) override;
    int Read(bool& value) override;
    int Read(BLColor& value) override;
    int Read(VColorRef& value) override;
    int Read(VisVector_cl& value) override;
    // String objects: an empty text empties the object; on failure it keeps its text.
    // Answers the object's capacity in characters times 8 (16 for wide).
    int Read(BLWString& value) override;
    int Read(BLString& value) override;
    int Read(int16_t& value) override;
    int Read(uint16_t& value) override;
    int Read(unsigned char& value) override;
    int Read(char& value) override;
    int Read(float& value) override;
    int Read(long& value) override;
    int Read(uint32_t& value) override;
    int Read(int32_t& value) override;
    // A new terminated buffer, also for length 0; -1 (pointer reset) on failure.
    int Read(std::unique_ptr<char[]>& text) override;
    int Read(std::vector<uint8_t>& blob) override;

    // other's bits without a count; answers their count.
    int AppendStream(EMemoryArchive* other) override;
    // The stream's size in bits.
    int GetSize() override;
    int GetRemainingBytes() override;

    // The wide counterpart of the narrow text read into a new buffer.
    int ReadWideText(std::unique_ptr<char16_t[]>& text);
    // value + 1 as an unsigned field of bits bits (at most 32), so -1 travels as 0.
    int WriteBiasedBits(int value, int bits);
    // Reads such a field and stores it minus 1; 1, or 0 (value untouched) on failure.
    int ReadBiasedBits(int& value, int bits);

    // Replaces the stream by its compressed / expanded form; false when there is none.
    bool Compress();
    bool Expand();
    bool IsConverted() const { return mConverted; }

    // Appends bitCount bits given as stream bytes (the last one filled from its top).
    void AppendBits(const void* bytes, int bitCount);
    // The stream's bytes, ceil(bits / 8) of them.
    void CopyBytes(void* destination) const;
    int GetBitCount() const;
    int GetByteCount() const;

    // Set by every read that failed since construction or the last ClearDamage. It is the
    // archive's own flag: a reader handed the plain archive sees a failed read too.
    using EArchive::IsDamaged;
    void MarkDamaged() { EArchive::MarkDamaged(); }
    void ClearDamage() { ClearDamaged(); }

    NetBitStream* GetStream() { return mStream.get(); }
    const NetBitStream* GetStream() const { return mStream.get(); }

protected:
    int DoWrite(const VisQuaternion_cl& value) override;
    int DoWrite(const VisMatrix4x4_cl& value) override;
    int DoWrite(const VisMatrix3x3_cl& value) override;
    int DoWrite(bool value) override;
    int DoWrite(const BLColor& value) override;
    int DoWrite(const VColorRef& value) override;
    int DoWrite(const VisVector_cl& value) override;
    int DoWrite(int16_t value) override;
    int DoWrite(uint16_t value) override;
    int DoWrite(unsigned char value) override;
    int DoWrite(char value) override;
    int DoWrite(float value) override;
    int DoWrite(long value) override;
    int DoWrite(uint32_t value) override;
    int DoWrite(int32_t value) override;
    int DoWrite(const char16_t* text) override; // null: nothing written, 0
    int DoWrite(const char* text) override;     // null: nothing written, 0

private:
    int WriteFloats(const float* values, int count);
    int ReadFloats(float* values, int count);

    bool Ok(bool read) {
        if (!read) MarkDamaged();
        return read;
    }

    std::unique_ptr<NetBitStream> mStream;
    bool mConverted = false;
};
