/*
 * Checks NetBitStream by writing values, reading them back and comparing the raw bits or bytes
 * with layouts spelled out by hand. Writes append at the end while reads advance a separate
 * position, so a test can rewind and read the same bits in another way. The later tests cover
 * copying between streams and the 32-byte chunks that streams borrow from NetChunkPool(). That
 * pool's counters outlive a single stream, so they are compared with values taken earlier in the
 * same test.
 */
#include "net/bitstream.h"
#include "net/blockpool.h"

#include "support/bits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testbits::Append;
using testbits::Bits;
using testbits::Pattern;

namespace {

std::vector<uint8_t> Bytes(const NetBitStream& stream) {
    // The byte count is rounded up, so 9 bits give two bytes. An empty stream skips the copy,
    // since data() of an empty vector may be null.
    std::vector<uint8_t> out(stream.GetByteCount());
    if (!out.empty()) stream.CopyBytes(out.data());
    return out;
}

TEST(NetBitStream, BitsFillBytesFromTheTop) {
    NetBitStream s;
    s.WriteUnsigned8(5, 3);
    EXPECT_EQ(s.GetBitCount(), 3u);
    EXPECT_EQ(s.GetByte(0), 0xA0);

    NetBitStream t;
    t.WriteBit(true);
    // The stream is one bit into its first byte, so seven of these ones fill it and the eighth
    // opens the next byte as 1000 0000, 0x80.
    t.WriteUnsigned8(0xFF, 8);
    EXPECT_EQ(Bytes(t), (std::vector<uint8_t>{0xFF, 0x80}));
}

TEST(NetBitStream, WholeBytesAtAByteBoundaryAreLittleEndian) {
    NetBitStream s;
    s.WriteUnsigned16(0x1234, 16);
    s.WriteUnsigned32(0x04030201u, 32);
    s.Write64(0x0807060504030201ull);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x34, 0x12, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8}));
    uint16_t v16 = 0;
    ASSERT_TRUE(s.ReadUnsigned16(v16, 16));
    EXPECT_EQ(v16, 0x1234);
}

TEST(NetBitStream, PartialLastByteTakesTheLowBits) {
    // 0x0ABC in 12 bits: byte 0xBC whole, then the low 4 bits of 0x0A.
    NetBitStream s;
    s.WriteUnsigned16(0x0ABC, 12);
    EXPECT_EQ(Bits(s), Pattern("10111100 1010"));
}

TEST(NetBitStream, SignedWidthsSetEveryBitFromTheTopBitUp) {
    struct Case {
        int8_t value;
        uint32_t n;
        const char* bits;
        int8_t signedBack;
        uint8_t unsignedBack;
    };
    // -8 is 1111 1000, whose low three bits are 000; forcing the sign bit gives 100, which reads
    // back as -4 signed and 4 unsigned.
    const Case cases[] = {
        {-1, 3, "111", -1, 7},
        {-8, 3, "100", -4, 4}, // does not fit: the sign bit is forced
        {3, 3, "011", 3, 3},
        {5, 3, "101", -3, 5}, // a positive value with its top bit set reads back negative
        {-2, 0, "1", -1, 1},  // width 0 becomes 1
        {-128, 8, "10000000", -128, 128},
        {-3, 12, "11111101", -3, 253}, // width clamped to 8
    };
    for (const Case& c : cases) {
        NetBitStream s;
        s.WriteSigned8(c.value, c.n);
        EXPECT_EQ(Bits(s), c.bits) << int(c.value) << "/" << c.n;
        // Reading uses the width really written, not c.n: the case with width 0 stored 1 bit and
        // the one with width 12 stored 8.
        const uint32_t n = s.GetBitCount();
        int8_t sv = 0;
        ASSERT_TRUE(s.ReadSigned8(sv, n));
        EXPECT_EQ(sv, c.signedBack) << int(c.value) << "/" << c.n;
        s.SetReadPosition(0);
        uint8_t uv = 0;
        ASSERT_TRUE(s.ReadUnsigned8(uv, n));
        EXPECT_EQ(uv, c.unsignedBack) << int(c.value) << "/" << c.n;
    }
}

TEST(NetBitStream, UnsignedWidthZeroWritesNothingAndWidthIsClamped) {
    NetBitStream s;
    // An unsigned width of 0 adds nothing, unlike WriteSigned8, which raises it to 1.
    s.WriteUnsigned32(0xFFFFFFFFu, 0);
    EXPECT_EQ(s.GetBitCount(), 0u);
    s.WriteUnsigned8(0xFF, 12);
    EXPECT_EQ(s.GetBitCount(), 8u);
    s.WriteUnsigned16(0xFFFF, 40);
    EXPECT_EQ(s.GetBitCount(), 24u);
    uint8_t v = 0;
    EXPECT_FALSE(s.ReadUnsigned8(v, 0));
}

// Every width of every type, at every starting bit, reads back what was written.
TEST(NetBitStream, TypedValuesRoundTripAtAnyOffset) {
    for (uint32_t offset = 0; offset < 9; ++offset) {
        NetBitStream s;
        for (uint32_t i = 0; i < offset; ++i) s.WriteBit(i % 2 == 0);
        for (uint32_t n = 1; n <= 64; ++n) {
            // Shifting a 64-bit value by 64 is undefined in C++, so the full mask is chosen
            // separately.
            const uint64_t mask = n == 64 ? ~0ull : (1ull << n) - 1;
            s.WriteUnsigned64(0x9E3779B97F4A7C15ull & mask, n);
            // -(2^(n-2)) fits in n signed bits, for example -64 for n = 8. One signed bit can hold
            // only 0 or -1, and n - 2 would be a negative shift there, so n = 1 uses -1.
            s.WriteSigned64(n == 1 ? -1 : -(int64_t(1) << (n - 2)), n);
            if (n <= 32) {
                s.WriteUnsigned32(uint32_t(0xDEADBEEFu & mask), n);
                s.WriteSigned32(-int32_t(n), n < 7 ? 7 : n);
            }
            if (n <= 16) {
                s.WriteUnsigned16(uint16_t(0xBEEF & mask), n);
                s.WriteSigned16(int16_t(n == 1 ? -1 : -(1 << (n - 2))), n);
            }
            if (n <= 8) {
                s.WriteUnsigned8(uint8_t(0xA5 & mask), n);
                s.WriteSigned8(int8_t(n == 1 ? -1 : -(1 << (n - 2))), n);
            }
        }
        // Skips the leading bits. From here the reads must repeat the order and widths of the
        // writes, because the stream stores no types or lengths: one wrong width would shift
        // whatever follows.
        s.SetReadPosition(offset);
        for (uint32_t n = 1; n <= 64; ++n) {
            const uint64_t mask = n == 64 ? ~0ull : (1ull << n) - 1;
            uint64_t u64 = 0;
            int64_t s64 = 0;
            ASSERT_TRUE(s.ReadUnsigned64(u64, n));
            ASSERT_TRUE(s.ReadSigned64(s64, n));
            EXPECT_EQ(u64, 0x9E3779B97F4A7C15ull & mask) << offset << "/" << n;
            EXPECT_EQ(s64, n == 1 ? -1 : -(int64_t(1) << (n - 2))) << offset << "/" << n;
            if (n <= 32) {
                uint32_t u32 = 0;
                int32_t s32 = 0;
                ASSERT_TRUE(s.ReadUnsigned32(u32, n));
                ASSERT_TRUE(s.ReadSigned32(s32, n < 7 ? 7 : n));
                EXPECT_EQ(u32, uint32_t(0xDEADBEEFu & mask)) << offset << "/" << n;
                EXPECT_EQ(s32, -int32_t(n)) << offset << "/" << n;
            }
            if (n <= 16) {
                uint16_t u16 = 0;
                int16_t s16 = 0;
                ASSERT_TRUE(s.ReadUnsigned16(u16, n));
                ASSERT_TRUE(s.ReadSigned16(s16, n));
                EXPECT_EQ(u16, uint16_t(0xBEEF & mask));
                EXPECT_EQ(s16, int16_t(n == 1 ? -1 : -(1 << (n - 2))));
            }
            if (n <= 8) {
                uint8_t u8 = 0;
                int8_t s8 = 0;
                ASSERT_TRUE(s.ReadUnsigned8(u8, n));
                ASSERT_TRUE(s.ReadSigned8(s8, n));
                EXPECT_EQ(u8, uint8_t(0xA5 & mask));
                EXPECT_EQ(s8, int8_t(n == 1 ? -1 : -(1 << (n - 2))));
            }
        }
        EXPECT_EQ(s.GetBitsLeft(), 0u);
    }
}

TEST(NetBitStream, ShortReadsFailAndLeaveEverythingAsItWas) {
    NetBitStream s;
    s.Write32(0x12345678u);
    uint64_t v64 = 99;
    // 33 bits are asked for and 32 are there. The read fails as a whole: neither the output nor
    // the position changes, so a smaller read can still follow.
    EXPECT_FALSE(s.ReadUnsigned64(v64, 33));
    EXPECT_EQ(v64, 99u);
    EXPECT_EQ(s.GetReadPosition(), 0u);
    uint32_t v32 = 0;
    ASSERT_TRUE(s.ReadUnsigned32(v32, 30));
    bool bit = true;
    ASSERT_TRUE(s.ReadBit(bit));
    EXPECT_TRUE(bit); // the last byte is 0x12: 0001 0010
    ASSERT_TRUE(s.ReadBit(bit));
    EXPECT_FALSE(bit);
    EXPECT_FALSE(s.ReadBit(bit));
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_FALSE(s.ReadBytes(buffer, 1));
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(s.GetReadPosition(), 32u);
}

TEST(NetBitStream, BytesAndBitsRoundTripAcrossManyChunks) {
    NetBitStream s;
    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + 11);
    s.WriteBit(true);
    s.WriteBytes(data.data(), uint32_t(data.size()));
    for (uint32_t i = 0; i < 1000; ++i) s.WriteUnsigned16(uint16_t(i * 7), 13);
    EXPECT_EQ(s.GetBitCount(), 1 + 1600 + 13000u);
    // 14601 bits take 1826 bytes; at 32 bytes a chunk that is 57 full chunks and a 58th holding 2
    // bytes.
    EXPECT_EQ(s.GetChunks().size(), (s.GetByteCount() + 31) / 32);
    bool bit = false;
    ASSERT_TRUE(s.ReadBit(bit));
    EXPECT_TRUE(bit);
    std::vector<uint8_t> back(200);
    ASSERT_TRUE(s.ReadBytes(back.data(), 200));
    EXPECT_EQ(back, data);
    for (uint32_t i = 0; i < 1000; ++i) {
        uint16_t v = 0;
        ASSERT_TRUE(s.ReadUnsigned16(v, 13));
        ASSERT_EQ(v, uint16_t(i * 7) & 0x1FFF) << i;
    }
}

TEST(NetBitStream, ResetAndReadPosition) {
    NetBitStream s;
    s.Write32(7);
    uint32_t v = 0;
    ASSERT_TRUE(s.Read32(v));
    // Reset(1) keeps the contents and only rewinds reading; 0 and 2, tried below, empty the
    // stream.
    s.Reset(1);
    EXPECT_EQ(s.GetBitCount(), 32u);
    EXPECT_EQ(s.GetReadPosition(), 0u);
    s.SetReadPosition(1000);
    EXPECT_EQ(s.GetReadPosition(), 32u);
    for (int part : {0, 2}) {
        NetBitStream t;
        t.Write32(0xFFFFFFFFu);
        t.Reset(part);
        EXPECT_EQ(t.GetBitCount(), 0u);
        EXPECT_EQ(t.GetReadPosition(), 0u);
        // The kept chunk's old bytes do not show through new writes.
        t.WriteBit(false);
        EXPECT_EQ(t.GetByte(0), 0);
        t.WriteUnsigned8(1, 2);
        EXPECT_EQ(Bits(t), "001");
    }
}

TEST(NetBitStream, WriteStreamRewindsTheSourceAndAppends) {
    NetBitStream source;
    Append(source, "1011001");
    uint8_t dummy = 0;
    ASSERT_TRUE(source.ReadUnsigned8(dummy, 4));
    NetBitStream s;
    Append(s, "11");
    // WriteStream starts at the source's first bit though four were already read, cuts 100 to the
    // 7 available and leaves the source read to its end.
    s.WriteStream(source, 100);
    EXPECT_EQ(Bits(s), Pattern("11 1011001"));
    EXPECT_EQ(source.GetReadPosition(), 7u);
    s.WriteStream(source, 3);
    EXPECT_EQ(Bits(s), Pattern("11 1011001 101"));
    NetBitStream empty;
    s.WriteStream(empty, 5);
    EXPECT_EQ(s.GetBitCount(), 12u);
}

TEST(NetBitStream, ReadStreamMovesWhatRemains) {
    NetBitStream s;
    Append(s, "110 0101 1");
    uint8_t v = 0;
    ASSERT_TRUE(s.ReadUnsigned8(v, 3));
    NetBitStream target;
    Append(target, "0");
    EXPECT_TRUE(s.ReadStream(target, 4));
    EXPECT_EQ(Bits(target), "00101");
    // 50 is more than remains, so the one bit left is moved and the call still succeeds. With
    // nothing left, the next call returns false and the target stays at 1 + 4 + 1 bits.
    EXPECT_TRUE(s.ReadStream(target, 50));
    EXPECT_EQ(Bits(target), "001011");
    EXPECT_FALSE(s.ReadStream(target, 1));
    EXPECT_EQ(target.GetBitCount(), 6u);
}

TEST(NetBitStream, CopiesAreIndependentAndStartAtZero) {
    NetBitStream s;
    for (int i = 0; i < 100; ++i) s.WriteUnsigned8(uint8_t(i), 7);
    uint32_t v = 0;
    // Moves the source's position to 32, so that the copy's zero is shown to be its own and not
    // inherited.
    ASSERT_TRUE(s.Read32(v));
    NetBitStream copy(s);
    EXPECT_EQ(copy.GetBitCount(), s.GetBitCount());
    EXPECT_EQ(copy.GetReadPosition(), 0u);
    EXPECT_EQ(Bits(copy), Bits(s));
    copy.WriteBit(true);
    EXPECT_EQ(s.GetBitCount(), 700u);

    NetBitStream fromChunks(s.GetChunks(), 45);
    EXPECT_EQ(fromChunks.GetBitCount(), 45u);
    EXPECT_EQ(Bits(fromChunks), Bits(s).substr(0, 45));
    EXPECT_NE(fromChunks.GetChunks()[0], s.GetChunks()[0]);
    // A bit count beyond what the chunks hold is cut to them.
    NetBitStream tooLong({s.GetChunks()[0]}, 1000);
    EXPECT_EQ(tooLong.GetBitCount(), 256u);
}

TEST(NetBitStream, PayloadRoundTrip) {
    NetBitStream s;
    Append(s, "1 0110 1110 0011 01");
    // 15 bits: 10110111 is 0xB7, and 0001101 padded with a zero is 0x1A. The bit count must travel
    // with the bytes, as two bytes alone would say 16.
    std::vector<uint8_t> payload = Bytes(s);
    EXPECT_EQ(payload, (std::vector<uint8_t>{0xB7, 0x1A}));
    NetBitStream t;
    Append(t, "0");
    t.WritePayload(payload.data(), s.GetBitCount());
    EXPECT_EQ(Bits(t), "0" + Bits(s));
}

TEST(NetBitStream, PoolsStopGrowingOnceWarm) {
    auto message = [] {
        NetBitStream s;
        for (int i = 0; i < 300; ++i) s.WriteUnsigned16(uint16_t(i), 11);
        NetBitStream copy(s);
        auto packed = copy.Compress();
        auto back = packed->Decompress();
        return back->GetBitCount();
    };
    EXPECT_EQ(message(), 3300u);
    // Taken after the first call, which may grow the pool; the 20 calls after it must manage with
    // the blocks already there.
    const size_t blocks = NetChunkPool().GetBlockCount();
    for (int i = 0; i < 20; ++i) message();
    EXPECT_EQ(NetChunkPool().GetBlockCount(), blocks);
}

TEST(NetBitStream, ChunksGoBackToThePool) {
    const size_t before = NetChunkPool().GetUsedCount();
    {
        NetBitStream s;
        for (int i = 0; i < 100; ++i) s.Write32(uint32_t(i));
        // 400 bytes need 12.5 chunks, so 13 are in use. The count is relative to before because
        // the pool does not belong to this stream alone.
        EXPECT_EQ(NetChunkPool().GetUsedCount(), before + 13);
    }
    EXPECT_EQ(NetChunkPool().GetUsedCount(), before);
}

} // namespace
