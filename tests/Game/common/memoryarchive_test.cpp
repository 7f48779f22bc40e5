/*
 * Checks an archive that keeps its values as a run of bits in memory, with no file behind it. The
 * tests write values, compare return values, sizes and sometimes the raw bit pattern, then build a
 * second archive on the first one's stream and read back in the same order. That order matters
 * because the bits carry no type marks, so a reader that skips or swaps a value misreads what
 * follows. Sizes and most return values count bits, not bytes. Truncated or lying messages must
 * fail without moving the read position past a bad length.
 */
#include "Game/common/memoryarchive.h"
#include "Game/particles/ParticleEffect.h"
#include "net/bitstream.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include "support/bits.h"

#include <gtest/gtest.h>

#include <cstring>

using testbits::Append;
using testbits::Bits;
using testbits::Pattern;

namespace {

// A bool takes a single bit, so the values after it start off a byte boundary: 1 + 16 + 32 = 49
// bits, with no padding between them.
TEST(EMemoryArchive, BoolShortIntTake49Bits) {
    EMemoryArchive out;
    EXPECT_EQ(out.Write(true), 1);
    EXPECT_EQ(out.Write(int16_t(-2)), 16);
    EXPECT_EQ(out.Write(int32_t(5)), 32);
    EXPECT_EQ(out.GetSize(), 49);
    // -2 as a short is FE FF, 5 as an int 05 00 00 00, each byte from its top bit.
    EXPECT_EQ(Bits(*out.GetStream()), Pattern("1 11111110 11111111 00000101 00000000 00000000 00000000"));

    EMemoryArchive in(*out.GetStream());
    bool b = false;
    int16_t s = 0;
    int32_t i = 0;
    EXPECT_EQ(in.Read(b), 1);
    EXPECT_EQ(in.Read(s), 16);
    EXPECT_EQ(in.Read(i), 32);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 5);
    // All 49 bits are used up by now, so even a one-bit read reports 0.
    EXPECT_EQ(in.Read(b), 0);
}

// Bits fill each byte from the top, yet a value that starts at bit zero still comes out of
// CopyBytes as ordinary little-endian bytes, lowest first.
TEST(EMemoryArchive, AnIntAtBitZeroIsItsLittleEndianBytes) {
    EMemoryArchive out;
    out.Write(int32_t(0x04030201));
    uint8_t bytes[4] = {};
    out.CopyBytes(bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(out.GetByteCount(), 4);
}

// The stored number is the value plus one, so -1 becomes 0 and fits an unsigned field. A field of
// n bits therefore holds -1 to 2^n - 2: with 3 bits the largest value is 6, stored as 111.
TEST(EMemoryArchive, BiasedBits) {
    struct Case {
        int value;
        int bits;
        const char* pattern;
    };
    const Case cases[] = {
        {-1, 4, "0000"},
        {0, 4, "0001"},
        {6, 3, "111"},
        {255, 9, "00000000 1"}, // low byte first, then the low bit of the next
        {2147483647, 32, "00000000 00000000 00000000 10000000"}, // wraps in unsigned arithmetic
    };
    for (const Case& c : cases) {
        EMemoryArchive out;
        EXPECT_EQ(out.WriteBiasedBits(c.value, c.bits), c.bits);
        EXPECT_EQ(Bits(*out.GetStream()), Pattern(c.pattern)) << c.value;
        EMemoryArchive in(*out.GetStream());
        int back = 12345;
        // Success is reported as 1 here, whereas the write returned the number of bits.
        EXPECT_EQ(in.ReadBiasedBits(back, c.bits), 1);
        EXPECT_EQ(back, c.value);
        // The message held exactly c.bits bits, so asking for one more fails and must leave the
        // earlier result in place.
        EXPECT_EQ(in.ReadBiasedBits(back, 1), 0);
        EXPECT_EQ(back, c.value);
    }
}

// Texts and blobs are stored behind a 32-bit length, but the return value counts the payload
// alone. An empty text thus returns 0 although it adds 32 bits, and a null text returns 0 and adds
// nothing, so the return value cannot tell the two apart.
TEST(EMemoryArchive, TextsAndTheirLengths) {
    EMemoryArchive out;
    EXPECT_EQ(out.Write(""), 0);
    EXPECT_EQ(out.GetSize(), 32);
    EXPECT_EQ(Bits(*out.GetStream()), std::string(32, '0'));
    EXPECT_EQ(out.Write(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(out.GetSize(), 32); // a null text writes nothing
    EXPECT_EQ(out.Write("ab"), 16);
    EXPECT_EQ(out.Write(u"\u00e9z"), 32);
    EXPECT_EQ(out.Write(BLWString(u"Wache")), 80);
    const uint8_t blob[3] = {7, 8, 9};
    EXPECT_EQ(out.Write(blob, 3), 24);
    EXPECT_EQ(out.GetSize(), 32 + 32 + 16 + 32 + 32 + 32 + 80 + 32 + 24);

    EMemoryArchive in(*out.GetStream());
    BLString target("full");
    // A stored length of zero is a real value here: it empties the target instead of leaving
    // "full" in it. The null text left no trace, so the next read finds "ab".
    in.Read(target);
    EXPECT_TRUE(target.IsEmpty());
    std::unique_ptr<char[]> text;
    EXPECT_EQ(in.Read(text), 16);
    EXPECT_STREQ(text.get(), "ab");
    std::unique_ptr<char16_t[]> wide;
    EXPECT_EQ(in.ReadWideText(wide), 32);
    EXPECT_EQ(std::u16string(wide.get()), u"\u00e9z");
    BLWString name;
    EXPECT_GT(in.Read(name), 0);
    EXPECT_TRUE(name.EqualsExact(u"Wache"));
    std::vector<uint8_t> back;
    EXPECT_EQ(in.Read(back), 24);
    EXPECT_EQ(back, (std::vector<uint8_t>{7, 8, 9}));
}

// WriteStream puts a 32-bit bit count before the nested bits, while AppendStream adds the bits
// bare. Both return 49 for the inner message, and neither uses it up, since it is written twice
// and compared afterwards.
TEST(EMemoryArchive, NestedStreamsCarryTheirCount) {
    EMemoryArchive inner;
    inner.Write(true);
    inner.Write(int16_t(-2));
    inner.Write(int32_t(5));
    EMemoryArchive outer;
    outer.Write(false);
    EXPECT_EQ(outer.WriteStream(&inner), 49);
    EXPECT_EQ(outer.GetSize(), 1 + 81);
    // The flag sits at bit 0, so the count starts at bit 1; 49 is 0x31, or 00110001 in its low
    // byte.
    EXPECT_EQ(Bits(*outer.GetStream()).substr(1, 32), Pattern("00110001 00000000 00000000 00000000"));
    EXPECT_EQ(Bits(*outer.GetStream()).substr(33), Bits(*inner.GetStream()));
    EXPECT_EQ(outer.AppendStream(&inner), 49);
    EXPECT_EQ(outer.GetSize(), 1 + 81 + 49);

    EMemoryArchive in(*outer.GetStream());
    bool flag = true;
    // The leading flag has to be read first, or ReadStream would take its count from one bit too
    // early.
    in.Read(flag);
    EMemoryArchive moved;
    EXPECT_EQ(in.ReadStream(&moved), 49);
    EXPECT_EQ(Bits(*moved.GetStream()), Bits(*inner.GetStream()));
    // A count beyond what the message holds moves nothing.
    EMemoryArchive bad;
    // The count claims 500 bits while 32 follow. The failed ReadStream must also give the count
    // back, which is why the same 500 can be read afterwards.
    bad.Write(uint32_t(500));
    bad.Write(int32_t(1));
    EMemoryArchive badIn(*bad.GetStream());
    EMemoryArchive target;
    EXPECT_EQ(badIn.ReadStream(&target), 0);
    EXPECT_EQ(target.GetSize(), 0);
    uint32_t count = 0;
    EXPECT_EQ(badIn.Read(count), 32);
    EXPECT_EQ(count, 500u);
}

TEST(EMemoryArchive, FixedSizeValuesRoundTrip) {
    EMemoryArchive out;
    const VisVector_cl v(1.5f, -2.25f, 1e7f);
    const VisQuaternion_cl q(0.5f, 0.25f, -0.125f, 0.8f);
    const VisMatrix3x3_cl m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    VisMatrix4x4_cl m4;
    for (int k = 0; k < 16; ++k) m4.m[k] = float(k) - 3.5f;
    const VColorRef c(1, 2, 3, 4);
    EXPECT_EQ(out.Write(v), 96);
    EXPECT_EQ(out.Write(q), 128);
    EXPECT_EQ(out.Write(m3), 288);
    EXPECT_EQ(out.Write(m4), 512);
    EXPECT_EQ(out.Write(c), 32);
    EXPECT_EQ(out.Write(char(-3)), 8);
    EXPECT_EQ(out.Write((unsigned char)250), 8);
    EXPECT_EQ(out.Write(uint16_t(65000)), 16);
    EXPECT_EQ(out.Write(long(-9)), 32);
    EXPECT_EQ(out.Write(uint32_t(0xFFFFFFFEu)), 32);
    EXPECT_EQ(out.Write(0.1f), 32);
    // The effect adds no bits, so the reading side goes straight from the float to the 64-bit
    // value.
    EXPECT_EQ(out.Write(ParticleEffect()), 0);
    EXPECT_EQ(out.Write64(0x1122334455667788ull), 64);
    // The colour's bytes go in r, g, b, a order.
    EXPECT_EQ(Bits(*out.GetStream()).substr(96 + 128 + 288 + 512, 32),
              Pattern("00000001 00000010 00000011 00000100"));

    EMemoryArchive in(*out.GetStream());
    VisVector_cl v2;
    VisQuaternion_cl q2;
    VisMatrix3x3_cl m32;
    VisMatrix4x4_cl m42;
    VColorRef c2;
    char ch = 0;
    unsigned char uc = 0;
    uint16_t us = 0;
    long l = 0;
    uint32_t u = 0;
    float f = 0;
    uint64_t big = 0;
    EXPECT_EQ(in.Read(v2), 96);
    EXPECT_EQ(in.Read(q2), 128);
    EXPECT_EQ(in.Read(m32), 288);
    EXPECT_EQ(in.Read(m42), 512);
    EXPECT_EQ(in.Read(c2), 32);
    EXPECT_EQ(in.Read(ch), 8);
    EXPECT_EQ(in.Read(uc), 8);
    EXPECT_EQ(in.Read(us), 16);
    EXPECT_EQ(in.Read(l), 32);
    EXPECT_EQ(in.Read(u), 32);
    EXPECT_EQ(in.Read(f), 32);
    // Read64 answers in bytes, 8, while Write64 answered 64 for the same value.
    EXPECT_EQ(in.Read64(big), 8);
    EXPECT_TRUE(v2 == v);
    EXPECT_EQ(q2.z, q.z);
    EXPECT_TRUE(m32 == m3);
    EXPECT_EQ(0, std::memcmp(m42.m, m4.m, sizeof m4.m));
    EXPECT_TRUE(c2 == c);
    EXPECT_EQ(ch, -3);
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(us, 65000);
    EXPECT_EQ(l, -9);
    EXPECT_EQ(u, 0xFFFFFFFEu);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(big, 0x1122334455667788ull);
}

// A vector needs 96 bits and the message has 64, so x and y arrive and z keeps its 7. Texts and
// blobs are stricter: their length is checked before the target is touched.
TEST(EMemoryArchive, ShortMessagesFailWithoutChangingTargets) {
    EMemoryArchive out;
    out.Write(1.0f);
    out.Write(2.0f);
    EMemoryArchive in(*out.GetStream());
    VisVector_cl v(7, 7, 7);
    EXPECT_EQ(in.Read(v), 0);
    EXPECT_EQ(v.x, 1.0f); // components before the failure stay read
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 7.0f);

    // Lengths from a peer beyond the message: nothing allocated, targets unchanged.
    EMemoryArchive liar;
    // Taken as a byte count, this length is more bits than a 32-bit integer can hold, and just 32
    // bits follow it.
    liar.Write(uint32_t(0x7FFFFFFF));
    liar.Write(int32_t(0x41414141));
    for (int kind = 0; kind < 4; ++kind) {
        EMemoryArchive in2(*liar.GetStream());
        if (kind == 0) {
            BLString s("keep");
            EXPECT_EQ(in2.Read(s), 0);
            EXPECT_STREQ(s.GetText(), "keep");
        } else if (kind == 1) {
            BLWString s(u"keep");
            EXPECT_EQ(in2.Read(s), 0);
            EXPECT_TRUE(s.EqualsExact(u"keep"));
        } else if (kind == 2) {
            std::unique_ptr<char[]> text;
            // This overload signals failure with -1, unlike the string and blob reads, so a caller
            // testing for zero would miss it.
            EXPECT_EQ(in2.Read(text), -1);
            EXPECT_EQ(text, nullptr);
        } else {
            std::vector<uint8_t> blob{1};
            EXPECT_EQ(in2.Read(blob), 0);
            EXPECT_EQ(blob, std::vector<uint8_t>{1});
        }
        // The length itself is handed back too, leaving the archive where it was before the read.
        EXPECT_EQ(in2.GetStream()->GetReadPosition(), 0u) << kind;
    }
    // A blob into the caller's buffer is not carried here.
    uint8_t buffer[4];
    EMemoryArchive in3(*out.GetStream());
    EXPECT_EQ(in3.Read(buffer, 4), 0);
}

// The unset position takes one marker short, 16 bits, and other vectors take three, 48 bits, which
// gives 16 + 48 = 64. Fractions are cut toward zero: 1.9 becomes 1 and -2.9 becomes -2.
TEST(EMemoryArchive, PackedVectorsUseShorts) {
    EMemoryArchive out;
    out.WritePackedVector(VisVector_cl(-65500, 65500, -65500));
    EXPECT_EQ(out.GetSize(), 16);
    out.WritePackedVector(VisVector_cl(1.9f, -2.9f, 300.2f));
    EXPECT_EQ(out.GetSize(), 64);
    EMemoryArchive in(*out.GetStream());
    VisVector_cl a, b;
    in.ReadPackedVector(a);
    in.ReadPackedVector(b);
    EXPECT_TRUE(a == kUnsetPosition);
    EXPECT_TRUE(b == VisVector_cl(1, -2, 300));
}

// Fifty copies of a 9-letter text make 50 * (32 + 72) = 5200 bits, repetitive enough to shrink
// below half. Compress replaces the archive's own content, so the plain bits are saved first for
// the comparison.
TEST(EMemoryArchive, CompressAndExpand) {
    EMemoryArchive out;
    for (int i = 0; i < 50; ++i) out.Write("Feuerwehr");
    const std::string plain = Bits(*out.GetStream());
    EXPECT_FALSE(out.IsConverted());
    ASSERT_TRUE(out.Compress());
    EXPECT_TRUE(out.IsConverted());
    EXPECT_LT(out.GetSize(), int(plain.size()) / 2);

    std::vector<uint8_t> wire(size_t(out.GetByteCount()));
    out.CopyBytes(wire.data());
    EMemoryArchive received;
    // The buffer is sized in bytes but the length passed on is in bits, so the receiver gets the
    // message at its exact bit length.
    received.AppendBits(wire.data(), out.GetSize());
    ASSERT_TRUE(received.Expand());
    EXPECT_EQ(Bits(*received.GetStream()), plain);
    BLString text;
    received.Read(text);
    EXPECT_STREQ(text.GetText(), "Feuerwehr");

    EMemoryArchive damaged;
    Append(*damaged.GetStream(), "10101");
    // Five bits cannot be expanded; the failure leaves them in place and the archive unmarked as
    // converted.
    EXPECT_FALSE(damaged.Expand());
    EXPECT_FALSE(damaged.IsConverted());
    EXPECT_EQ(damaged.GetSize(), 5);
}

// Both open calls report success without opening anything, so IsOpen stays false and says nothing
// about whether values can be written or read.
TEST(EMemoryArchive, OpeningDoesNothingAndPackRefuses) {
    EMemoryArchive ar;
    EXPECT_TRUE(ar.OpenWrite("save:whatever.sav", nullptr, 0));
    EXPECT_TRUE(ar.OpenRead("save:whatever.sav", nullptr));
    EXPECT_FALSE(ar.Pack());
    EXPECT_FALSE(ar.IsOpen());
}

} // namespace
