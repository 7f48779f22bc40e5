/*
 * Packs values of chosen bit widths into pooled chunks and takes them out again in the order they
 * went in. The typed writes and reads turn a value into little-endian bytes and go through
 * WriteBits and ReadBits, while the single-bit calls touch the stored byte directly. Writing
 * appends at mBitCount and reading advances mReadPos, which stays at or below it. The stream
 * records no widths, so a reader has to ask for the same widths in the same order as the writer.
 */
#include "net/bitstream.h"

#include "net/blockpool.h"
#include "net/huffman.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr uint32_t kChunkBits = NetChunk::kSize * 8;
constexpr uint32_t kMaxBits = std::numeric_limits<uint32_t>::max();

// Pieces in which streams are copied into each other.
constexpr uint32_t kCopyBytes = 256;

NetChunk* NewChunk() {
    return NetChunkPool().Take<NetChunk>(); // value-initialised: all bytes 0
}

template <class U>
void StoreLittleEndian(U value, uint8_t* bytes) {
    // Shifting rather than copying memory gives the same byte order on every host: the 16-bit
    // value 0x1234 becomes 34 12.
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
}

template <class U>
U LoadLittleEndian(const uint8_t* bytes, uint32_t count) {
    U value = 0;
    // count may be smaller than the type; the missing high bytes then stay 0.
    for (uint32_t i = 0; i < count; ++i) value = U(value | (U(bytes[i]) << (8 * i)));
    return value;
}

} // namespace

NetBitStream::NetBitStream(const std::vector<NetChunk*>& chunks, uint32_t bitCount) {
    // A null entry ends the usable run, so chunks behind a gap are not counted.
    size_t usable = 0;
    while (usable < chunks.size() && chunks[usable]) ++usable;
    const uint64_t held = uint64_t(usable) * kChunkBits;
    const uint32_t bits = uint32_t(std::min<uint64_t>(bitCount, held));
    // Rounds up to whole chunks of 256 bits: 300 bits take 2 chunks, 0 bits take none.
    const uint32_t needed = (bits + kChunkBits - 1) / kChunkBits;
    for (uint32_t i = 0; i < needed; ++i) {
        NetChunk* chunk = NewChunk();
        std::memcpy(chunk->bytes, chunks[i]->bytes, NetChunk::kSize);
        mChunks.push_back(chunk);
    }
    mBitCount = bits;
    // The copied chunk may hold anything behind the count; with 13 bits, byte 1 keeps its top 5
    // (mask 0xF8).
    if (bits % 8) ByteAt(bits / 8) &= uint8_t(0xFF << (8 - bits % 8));
}

NetBitStream::NetBitStream(const NetBitStream& other) {
    // Counted from the bits in use, so spare chunks that Reset left in the other stream are not
    // copied.
    const uint32_t needed = (other.mBitCount + kChunkBits - 1) / kChunkBits;
    for (uint32_t i = 0; i < needed; ++i) {
        NetChunk* chunk = NewChunk();
        std::memcpy(chunk->bytes, other.mChunks[i]->bytes, NetChunk::kSize);
        mChunks.push_back(chunk);
    }
    mBitCount = other.mBitCount;
}

NetBitStream::~NetBitStream() {
    for (NetChunk* chunk : mChunks) NetChunkPool().Return(chunk);
}

// Has no range check, so writers call Reserve first. The reference survives later growth, because
// only the pointer list can move, not the chunks.
uint8_t& NetBitStream::ByteAt(uint32_t index) {
    return mChunks[index / NetChunk::kSize]->bytes[index % NetChunk::kSize];
}

uint8_t NetBitStream::GetByte(uint32_t index) const {
    // ReadBits looks one byte ahead on unaligned reads, which can pass the last chunk.
    if (index / NetChunk::kSize >= mChunks.size()) return 0;
    return mChunks[index / NetChunk::kSize]->bytes[index % NetChunk::kSize];
}

void NetBitStream::CopyBytes(void* destination) const {
    auto* out = static_cast<uint8_t*>(destination);
    const uint32_t count = GetByteCount();
    for (uint32_t i = 0; i < count; i += NetChunk::kSize)
        std::memcpy(out + i, mChunks[i / NetChunk::kSize]->bytes,
                    std::min<uint32_t>(NetChunk::kSize, count - i));
    if (mBitCount % 8) out[count - 1] &= uint8_t(0xFF << (8 - mBitCount % 8));
}

void NetBitStream::Reserve(uint32_t bytes) {
    // New chunks arrive zeroed, but those kept by Reset still hold old bytes, so the writers
    // overwrite instead of counting on 0.
    const size_t chunks = (size_t(bytes) + NetChunk::kSize - 1) / NetChunk::kSize;
    while (mChunks.size() < chunks) mChunks.push_back(NewChunk());
}

void NetBitStream::Reset(int part) {
    if (part == 0 || part == 2) mBitCount = 0;
    if (part >= 0 && part <= 2) mReadPos = 0;
}

void NetBitStream::SetReadPosition(uint32_t position) {
    // The clamp keeps mBitCount - mReadPos, the bits left, from wrapping below 0.
    mReadPos = std::min(position, mBitCount);
}

void NetBitStream::WriteBits(const void* data, uint32_t n) {
    // Compared by subtraction, since mBitCount + n could wrap. A refused write changes nothing.
    if (!data || n == 0 || n > kMaxBits - mBitCount) return;
    const auto* in = static_cast<const uint8_t*>(data);
    const uint32_t end = uint32_t((uint64_t(mBitCount) + n + 7) / 8); // bytes in use afterwards
    Reserve(end);
    const uint32_t inBytes = (n + 7) / 8;
    // The right-aligned last input byte is shifted up to meet the stream's top-first order, which
    // also drops any bits above those asked for. Writing 0x1234 in 13 bits at a byte boundary
    // stores 0x34 whole, then 0x12 << 3 = 0x90.
    const uint32_t lastShift = (8 - n % 8) % 8;
    const uint32_t s = mBitCount % 8;
    uint32_t at = mBitCount / 8;
    for (uint32_t j = 0; j < inBytes; ++j, ++at) {
        uint8_t b = in[j];
        if (j + 1 == inBytes) b = uint8_t(b << lastShift);
        if (s == 0) {
            ByteAt(at) = b;
        } else {
            uint8_t& current = ByteAt(at);
            // An input byte straddles two stream bytes: with s = 3 its top 5 bits finish this one
            // and its low 3 open the next. The next byte is assigned, not merged, which clears
            // stale contents. At the end of the range it is skipped, as the bits left over are
            // then just zeros from lastShift.
            current = uint8_t((current & (0xFF << (8 - s))) | (b >> s));
            if (at + 1 < end) ByteAt(at + 1) = uint8_t(b << (8 - s));
        }
    }
    mBitCount += n;
}

bool NetBitStream::ReadBits(void* data, uint32_t n) {
    if (!data || n == 0 || n > mBitCount - mReadPos) return false;
    auto* out = static_cast<uint8_t*>(data);
    const uint32_t outBytes = (n + 7) / 8;
    for (uint32_t j = 0; j < outBytes; ++j) {
        const uint32_t p = mReadPos + 8 * j;
        const uint32_t s = p % 8;
        const uint8_t high = GetByte(p / 8);
        // Unaligned, the byte is joined from the low 8 - s bits here and the top s bits of the
        // next one.
        out[j] = s == 0 ? high : uint8_t((high << s) | (GetByte(p / 8 + 1) >> (8 - s)));
    }
    // Right-aligns the partial last byte and drops bits of whatever follows it: the 0x90 of a
    // 13-bit value becomes 0x12 again.
    out[outBytes - 1] = uint8_t(out[outBytes - 1] >> ((8 - n % 8) % 8));
    mReadPos += n;
    return true;
}

void NetBitStream::WritePayload(const void* bytes, uint32_t bitCount) {
    if (!bytes || bitCount == 0) return;
    const auto* in = static_cast<const uint8_t*>(bytes);
    const uint32_t count = (bitCount + 7) / 8;
    const uint32_t unused = count * 8 - bitCount;
    for (uint32_t i = 0; i < count; i += kCopyBytes) {
        uint8_t piece[kCopyBytes];
        const uint32_t len = std::min(kCopyBytes, count - i);
        std::memcpy(piece, in + i, len);
        uint32_t bits = len * 8;
        if (i + len == count) {
            // The payload's last byte is filled from the top; WriteBits wants it
            // right-aligned.
            piece[len - 1] = uint8_t(piece[len - 1] >> unused);
            bits -= unused;
        }
        // Full pieces are whole bytes, so a partial byte can occur in the final write alone.
        WriteBits(piece, bits);
    }
}

void NetBitStream::CopyBitsFrom(NetBitStream& source, uint32_t n) {
    while (n > 0) {
        uint8_t piece[kCopyBytes];
        const uint32_t bits = std::min(n, kCopyBytes * 8);
        // ReadBits and WriteBits agree on a right-aligned last byte, so a piece passes between
        // them unchanged.
        if (!source.ReadBits(piece, bits)) return;
        WriteBits(piece, bits);
        n -= bits;
    }
}

void NetBitStream::WriteStream(NetBitStream& source, uint32_t n) {
    // Cut to the full bit count, not the bits left, because reading restarts at 0. Afterwards the
    // source's read position stands behind the copied bits.
    n = std::min(n, source.mBitCount);
    if (n == 0) return;
    source.mReadPos = 0;
    CopyBitsFrom(source, n);
}

bool NetBitStream::ReadStream(NetBitStream& target, uint32_t n) {
    n = std::min(n, GetBitsLeft());
    if (n == 0) return false;
    target.CopyBitsFrom(*this, n);
    return true;
}

void NetBitStream::WriteBytes(const void* data, uint32_t count) {
    // Dividing the remaining room by 8 keeps count * 8 from wrapping.
    if (count > (kMaxBits - mBitCount) / 8) return;
    WriteBits(data, count * 8);
}

bool NetBitStream::ReadBytes(void* data, uint32_t count) {
    if (count > kMaxBits / 8) return false;
    return ReadBits(data, count * 8);
}

namespace {

template <class U>
uint32_t UnsignedWidth(uint32_t n) {
    return std::min<uint32_t>(n, sizeof(U) * 8);
}

template <class U>
uint32_t SignedWidth(uint32_t n) {
    // At least 1, because the sign handling shifts by n - 1.
    return std::clamp<uint32_t>(n, 1, sizeof(U) * 8);
}

} // namespace

// The typed operations all go through these four.
template <class U>
static void WriteUnsignedValue(NetBitStream& stream, U value, uint32_t n) {
    n = UnsignedWidth<U>(n);
    if (n == 0) return;
    uint8_t bytes[sizeof(U)];
    StoreLittleEndian(value, bytes);
    stream.WriteBits(bytes, n);
}

template <class S>
static void WriteSignedValue(NetBitStream& stream, S value, uint32_t n) {
    using U = std::make_unsigned_t<S>;
    n = SignedWidth<U>(n);
    U bits = U(value);
    // Keeps the sign of a value too small for the width: -9 in 4 bits would leave 0111 and read
    // back as 7, but with bit 3 upwards set it leaves 1111, read as -1. A value that fits is
    // unchanged: -3 gives 1101.
    if (value < 0) bits = U(bits | U(U(~U(0)) << (n - 1)));
    uint8_t bytes[sizeof(U)];
    StoreLittleEndian(bits, bytes);
    stream.WriteBits(bytes, n);
}

template <class U>
static bool ReadUnsignedValue(NetBitStream& stream, U& out, uint32_t n) {
    n = UnsignedWidth<U>(n);
    uint8_t bytes[sizeof(U)] = {};
    // Reading into a local buffer first leaves out untouched on failure.
    if (n == 0 || !stream.ReadBits(bytes, n)) return false;
    out = LoadLittleEndian<U>(bytes, (n + 7) / 8);
    return true;
}

template <class S>
static bool ReadSignedValue(NetBitStream& stream, S& out, uint32_t n) {
    using U = std::make_unsigned_t<S>;
    if (n == 0) return false;
    n = UnsignedWidth<U>(n);
    U bits = 0;
    if (!ReadUnsignedValue(stream, bits, n)) return false;
    // At full width there is nothing to extend, and for the wider types a shift by the whole width
    // would be undefined. In 4 bits, 1101 has bit 3 set and becomes 0xFD, -3 as an 8-bit value.
    if (n < sizeof(U) * 8 && (bits >> (n - 1)) & 1) bits = U(bits | U(U(~U(0)) << n));
    out = S(bits);
    return true;
}

void NetBitStream::Write64(uint64_t value) {
    WriteUnsignedValue(*this, value, 64);
}
void NetBitStream::Write32(uint32_t value) {
    WriteUnsignedValue(*this, value, 32);
}
void NetBitStream::WriteSigned64(int64_t value, uint32_t n) {
    WriteSignedValue(*this, value, n);
}
void NetBitStream::WriteUnsigned64(uint64_t value, uint32_t n) {
    WriteUnsignedValue(*this, value, n);
}
void NetBitStream::WriteSigned32(int32_t value, uint32_t n) {
    WriteSignedValue(*this, value, n);
}
void NetBitStream::WriteUnsigned32(uint32_t value, uint32_t n) {
    WriteUnsignedValue(*this, value, n);
}
void NetBitStream::WriteSigned16(int16_t value, uint32_t n) {
    WriteSignedValue(*this, value, n);
}
void NetBitStream::WriteUnsigned16(uint16_t value, uint32_t n) {
    WriteUnsignedValue(*this, value, n);
}
void NetBitStream::WriteSigned8(int8_t value, uint32_t n) {
    WriteSignedValue(*this, value, n);
}
void NetBitStream::WriteUnsigned8(uint8_t value, uint32_t n) {
    WriteUnsignedValue(*this, value, n);
}

void NetBitStream::WriteBit(bool flag) {
    if (mBitCount == kMaxBits) return;
    Reserve(mBitCount / 8 + 1);
    uint8_t& byte = ByteAt(mBitCount / 8);
    const uint32_t bit = mBitCount % 8;
    if (bit == 0) byte = 0; // keeps the unused bits of the last byte 0
    // Position 0 is the top bit: bit 0 gives 0x80, bit 5 gives 0x04.
    const uint8_t mask = uint8_t(0x80 >> bit);
    byte = flag ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    ++mBitCount;
}

bool NetBitStream::Read64(uint64_t& out) {
    return ReadUnsignedValue(*this, out, 64);
}
bool NetBitStream::Read32(uint32_t& out) {
    return ReadUnsignedValue(*this, out, 32);
}
bool NetBitStream::ReadSigned64(int64_t& out, uint32_t n) {
    return ReadSignedValue(*this, out, n);
}
bool NetBitStream::ReadUnsigned64(uint64_t& out, uint32_t n) {
    return ReadUnsignedValue(*this, out, n);
}
bool NetBitStream::ReadSigned32(int32_t& out, uint32_t n) {
    return ReadSignedValue(*this, out, n);
}
bool NetBitStream::ReadUnsigned32(uint32_t& out, uint32_t n) {
    return ReadUnsignedValue(*this, out, n);
}
bool NetBitStream::ReadSigned16(int16_t& out, uint32_t n) {
    return ReadSignedValue(*this, out, n);
}
bool NetBitStream::ReadUnsigned16(uint16_t& out, uint32_t n) {
    return ReadUnsignedValue(*this, out, n);
}
bool NetBitStream::ReadSigned8(int8_t& out, uint32_t n) {
    return ReadSignedValue(*this, out, n);
}
bool NetBitStream::ReadUnsigned8(uint8_t& out, uint32_t n) {
    return ReadUnsignedValue(*this, out, n);
}

bool NetBitStream::ReadBit(bool& out) {
    if (mReadPos >= mBitCount) return false;
    out = (GetByte(mReadPos / 8) >> (7 - mReadPos % 8)) & 1;
    ++mReadPos;
    return true;
}

std::unique_ptr<NetBitStream> NetBitStream::Compress() const {
    // Takes the stream from its first bit, whatever the read position.
    std::vector<uint8_t> bytes(GetByteCount());
    if (!bytes.empty()) CopyBytes(bytes.data());
    auto out = std::make_unique<NetBitStream>();
    NetHuffmanCoder::Use([&](NetHuffmanCoder& coder) { coder.Encode(bytes.data(), bytes.size(), *out); });
    // The coder sees whole bytes, so the padding must travel along: 13 bits fill 2 bytes and give
    // 7 - 12 % 8 = 3. The range 0 to 7 fits the 3 bits written last.
    const uint32_t pad = mBitCount % 8 == 0 ? 0 : 7 - (mBitCount - 1) % 8;
    out->WriteUnsigned8(uint8_t(pad), 3);
    return out;
}

std::unique_ptr<NetBitStream> NetBitStream::Decompress(uint32_t maxBytes) {
    const uint32_t available = GetBitsLeft();
    if (available < 3) return nullptr;
    std::vector<uint8_t> bytes;
    bool decoded = false;
    // The count passed on leaves out the final 3 bits, which hold the padding. Decoding consumes
    // this stream, and the read position is not put back on failure.
    NetHuffmanCoder::Use(
        [&](NetHuffmanCoder& coder) { decoded = coder.Decode(*this, available - 3, bytes, maxBytes); });
    uint8_t pad = 0;
    if (!decoded || !ReadUnsigned8(pad, 3)) return nullptr;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    // Rejects padding larger than the output, such as 3 with no bytes decoded, before the
    // subtraction could wrap.
    if (pad > bits || bits - pad > kMaxBits) return nullptr;
    auto out = std::make_unique<NetBitStream>();
    if (!bytes.empty()) out->WritePayload(bytes.data(), uint32_t(bits - pad));
    return out;
}
