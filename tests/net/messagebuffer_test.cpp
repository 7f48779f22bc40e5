/*
 * Checks a growing byte buffer that is written at its end and read from a position of its own.
 * Each append has a matching read, and values must be read in the order they were appended, since
 * the bytes carry no type marks. A read that finds too few bytes answers a failure value and sets
 * the overflow flag, which Reset clears. Reading does not remove bytes; Compact does that.
 */
#include "net/messagebuffer.h"

#include <gtest/gtest.h>
#include <vector>

#include "net/netaddress.h"

namespace {

TEST(NetMessageBufferTest, AppendingPastTheCapacityKeepsEveryByteAndTheCapacityValue) {
    NetMessageBuffer b(2048);
    std::vector<uint8_t> bytes(3000);
    // Seven is odd, so the pattern takes all 256 byte values before it repeats, and bytes shifted
    // by less than 256 places would show up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    b.AppendBytes(bytes.data(), bytes.size());
    EXPECT_EQ(3000u, b.GetLength());
    // The capacity value stays what the constructor was given, while the block grows to 4096, the
    // first multiple of 2048 that holds 3000 bytes.
    EXPECT_EQ(2048u, b.GetCapacity());
    EXPECT_EQ(4096u, b.GetBlockSize());
    std::vector<uint8_t> back(3000);
    ASSERT_TRUE(b.ReadBytes(back.data(), back.size()));
    EXPECT_EQ(bytes, back);
}

TEST(NetMessageBufferTest, ValuesRoundTripLowByteFirst) {
    // With room for 4 bytes and 20 to come, the buffer has to grow between the appends and keep
    // what is already written.
    NetMessageBuffer b(4);
    b.AppendByte(0xAB);
    b.AppendShort(0x1234);
    b.AppendLong(0xDEADBEEF);
    b.AppendFloat(2.5f);
    b.AppendString("hi");
    b.AppendWideString(u"\u00e9x");
    // Both texts are stored with their ending zero: "hi" takes 3 bytes, and the two wide
    // characters and their zero take 2 bytes each, 6 in all.
    ASSERT_EQ(1u + 2 + 4 + 4 + 3 + 6, b.GetLength());
    // The byte lies at offset 0, the short at 1 and 2 and the long from 3 on, so these two offsets
    // hold the low bytes 0x34 and 0xEF.
    EXPECT_EQ(0x34, b.GetData()[1]);
    EXPECT_EQ(0xEF, b.GetData()[3]);
    EXPECT_EQ(0xAB, b.ReadByte());
    EXPECT_EQ(0x1234, b.ReadUnsignedShort());
    EXPECT_EQ(int32_t(0xDEADBEEF), b.ReadLong());
    EXPECT_EQ(2.5f, b.ReadFloat());
    char text[8];
    EXPECT_TRUE(b.ReadString(text, sizeof(text)));
    EXPECT_STREQ("hi", text);
    char16_t wide[8];
    EXPECT_TRUE(b.ReadWideString(wide, 8));
    EXPECT_EQ(std::u16string(u"\u00e9x"), std::u16string(wide));
    EXPECT_FALSE(b.HasOverflowed());
}

TEST(NetMessageBufferTest, ShortReadsAnswerFailureValuesWithoutMoving) {
    NetMessageBuffer b;
    b.AppendBytes("\x01\x02\x03", 3);
    // Four bytes are wanted and three are there. As -1 can also be a stored value, the overflow
    // flag is what tells a failure from data.
    EXPECT_EQ(-1, b.ReadLong());
    EXPECT_TRUE(b.HasOverflowed());
    EXPECT_EQ(0u, b.GetReadPosition());
    EXPECT_EQ(-1.0f, b.ReadFloat());
    EXPECT_FALSE(b.Skip(4));
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(b.ReadBytes(out, 4));
    // A failed ReadBytes copies nothing, not even the three bytes it could have had.
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(0u, b.GetReadPosition());
    // Earlier failures do not block later calls. One byte is left after this, too few for either
    // short read but enough for the ReadByte that answers 3.
    ASSERT_TRUE(b.Skip(2));
    EXPECT_EQ(0xFFFF, b.ReadUnsignedShort());
    EXPECT_EQ(-1, b.ReadShort());
    EXPECT_EQ(3, b.ReadByte());
    EXPECT_EQ(0xFF, b.ReadByte());
    b.Reset();
    EXPECT_FALSE(b.HasOverflowed());
    EXPECT_EQ(0u, b.GetLength());
}

TEST(NetMessageBufferTest, TextReadsStopAtTheZeroOrTheDestinationSize) {
    NetMessageBuffer b;
    b.AppendString("abcdef");
    b.AppendString("xy");
    char small[4];
    // The size counts the ending zero, so three characters fit. A cut text still counts as a
    // success, and the read position stops before the "d".
    EXPECT_TRUE(b.ReadString(small, sizeof(small)));
    EXPECT_STREQ("abc", small);
    // The rest of the first text is read next.
    std::string rest;
    EXPECT_TRUE(b.ReadString(rest, 16));
    EXPECT_EQ("def", rest);
    EXPECT_TRUE(b.ReadString(rest, 16));
    EXPECT_EQ("xy", rest);
    // Bytes that end without a zero: the part read is kept, the read fails.
    b.AppendBytes("zz", 2);
    EXPECT_FALSE(b.ReadString(rest, 16));
    EXPECT_EQ("zz", rest);
    EXPECT_TRUE(b.HasOverflowed());

    NetMessageBuffer w;
    w.AppendWideString(u"wide");
    char16_t two[3];
    EXPECT_TRUE(w.ReadWideString(two, 3));
    EXPECT_EQ(std::u16string(u"wi"), std::u16string(two));
    // Still unread are "d", "e" and the zero, then this single byte. The first read below ends at
    // the zero; the second finds one byte where a character needs two and fails.
    w.AppendBytes("\x41", 1); // half a character
    char16_t rest16[8];
    EXPECT_TRUE(w.ReadWideString(rest16, 8));
    EXPECT_FALSE(w.ReadWideString(rest16, 8));
}

TEST(NetMessageBufferTest, AddressesRoundTripAndCompactDropsReadBytes) {
    NetMessageBuffer b;
    b.AppendByte(1);
    b.AppendAddress(NetAddress("10.1.2.3:8080"));
    EXPECT_EQ(1, b.ReadByte());
    NetAddress a;
    ASSERT_TRUE(b.ReadAddress(a));
    EXPECT_STREQ("10.1.2.3:8080", a.ToTextWithPort());
    EXPECT_FALSE(b.ReadAddress(a));

    NetMessageBuffer c;
    c.AppendBytes("abcd", 4);
    c.Skip(3);
    // Three of the four bytes are read, so one stays, and the read position moves back with it:
    // "d" is still the next byte.
    c.Compact();
    EXPECT_EQ(1u, c.GetLength());
    EXPECT_EQ('d', c.ReadByte());
    c.Compact();
    EXPECT_EQ(0u, c.GetLength());
    // Unlike growth through appending, Resize changes the capacity value as well as the block.
    c.Resize(16);
    EXPECT_EQ(16u, c.GetCapacity());
    EXPECT_EQ(16u, c.GetBlockSize());
}

} // namespace
