#pragma once
// The message container of the multiplayer layer: a growable sequence of bits with a
// write end and a read position.
//
// Layout: bit i of the stream is bit (7 - i % 8) of byte i / 8, so bits fill each
// byte from its most significant bit down. An n-bit value is taken as its
// little-endian bytes B0, B1, ...: the first ceil(n / 8) - 1 bytes go whole, then the
// low remaining bits of the last one, each most significant bit first. A 32-bit
// value written at a byte boundary therefore occupies its four little-endian bytes.
//
// Bytes live in 32-byte chunks from the shared chunk pool, so a stream never moves
// its bytes and the transport can send the chunks as they are.

#include <cstdint>
#include <memory>
#include <vector>

struct NetChunk;

class NetBitStream {
public:
    NetBitStream() = default;
    // A stream of bitCount bits copied from chunks (each 32 bytes). The bit count is
    // cut to what the chunks hold.
    NetBitStream(const std::vector<NetChunk*>& chunks, uint32_t bitCount);
    // A copy of the bits and the bit count; the copy's read position is 0.
    NetBitStream(const NetBitStream& other);
    NetBitStream& operator=(const NetBitStream&) = delete;
    ~NetBitStream();

    // part 0 or 2: forget the bits and the read position; part 1: only rewind.
    // The chunks are kept for the next writes.
    void Reset(int part);
    uint32_t GetBitCount() const { return mBitCount; }
    uint32_t GetByteCount() const { return (mBitCount + 7) / 8; }
    uint32_t GetReadPosition() const { return mReadPos; }
    uint32_t GetBitsLeft() const { return mBitCount - mReadPos; }
    void SetReadPosition(uint32_t position);

    // Rewinds source and appends its first min(n, its bit count) bits.
    void WriteStream(NetBitStream& source, uint32_t n);
    void WriteBytes(const void* data, uint32_t count);
    void Write64(uint64_t value);
    void Write32(uint32_t value);
    // Signed writes clamp n to 1..width; a negative value has every bit from n - 1
    // upwards set before its low n bits are written. Unsigned writes clamp n to the
    // width and write nothing for n = 0.
    void WriteSigned64(int64_t value, uint32_t n);
    void WriteUnsigned64(uint64_t value, uint32_t n);
    void WriteSigned32(int32_t value, uint32_t n);
    void WriteUnsigned32(uint32_t value, uint32_t n);
    void WriteSigned16(int16_t value, uint32_t n);
    void WriteUnsigned16(uint16_t value, uint32_t n);
    void WriteSigned8(int8_t value, uint32_t n);
    void WriteUnsigned8(uint8_t value, uint32_t n);
    void WriteBit(bool flag);

    // Every read fails (false, read position and destination unchanged) when fewer
    // bits remain than it asks for, and for a read of 0 bits.
    // Moves min(n, bits left) bits to the end of target; false when that is 0.
    bool ReadStream(NetBitStream& target, uint32_t n);
    bool ReadBytes(void* data, uint32_t count);
    bool Read64(uint64_t& out);
    bool Read32(uint32_t& out);
    // Signed reads extend bit n - 1 upwards.
    bool ReadSigned64(int64_t& out, uint32_t n);
    bool ReadUnsigned64(uint64_t& out, uint32_t n);
    bool ReadSigned32(int32_t& out, uint32_t n);
    bool ReadUnsigned32(uint32_t& out, uint32_t n);
    bool ReadSigned16(int16_t& out, uint32_t n);
    bool ReadUnsigned16(uint16_t& out, uint32_t n);
    bool ReadSigned8(int8_t& out, uint32_t n);
    bool ReadUnsigned8(uint8_t& out, uint32_t n);
    bool ReadBit(bool& out);

    const std::vector<NetChunk*>& GetChunks() const { return mChunks; }

    // The bytes through the adaptive Huffman coder, then the number of unused bits
    // of the last byte in 3 bits. This stream is left as it was.
    std::unique_ptr<NetBitStream> Compress() const;
    // The inverse of Compress, from the read position on; null for damaged input and
    // for output longer than maxBytes (a peer's few bytes could otherwise expand to
    // eight times their bits).
    std::unique_ptr<NetBitStream> Decompress(uint32_t maxBytes = 0xFFFFFFFFu / 8);

    // The core operations: data holds ceil(n / 8) bytes, the last one right-aligned.
    void WriteBits(const void* data, uint32_t n);
    bool ReadBits(void* data, uint32_t n);

    // Appends bitCount bits given in the stream's own byte layout (a frame payload:
    // ceil(bitCount / 8) bytes, the last one filled from its top bit).
    void WritePayload(const void* bytes, uint32_t bitCount);
    // Stream byte i (0 beyond the stored bytes); CopyBytes copies GetByteCount() bytes,
    // the unused low bits of the last one 0.
    uint8_t GetByte(uint32_t index) const;
    void CopyBytes(void* destination) const;

private:
    void Reserve(uint32_t bytes);
    uint8_t& ByteAt(uint32_t index);
    void CopyBitsFrom(NetBitStream& source, uint32_t n);

    std::vector<NetChunk*> mChunks;
    uint32_t mBitCount = 0;
    uint32_t mReadPos = 0;
};
