/*
 * Checks how repeated strings are shortened on the wire: new text is sent as a 1 bit and its
 * characters with a terminator, known text as a 0 bit and a 32-bit index. Writer and reader both
 * use the one table behind Get(), so a test plays the receiver by calling Reset between writing
 * and reading. Indices follow the order of first appearance, so the two sides agree only when
 * messages are read in the order they were written.
 */
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "net/bitstream.h"
#include "re_dodeziz/string.h"

#include "support/bits.h"

#include <gtest/gtest.h>

using testbits::Bits;
using testbits::Pattern;

namespace {

class SerialStringTable : public ::testing::Test {
protected:
    // The table outlives a single test, so it's emptied before and after; leftover entries would
    // shift the indices expected here.
    void SetUp() override { ESerialStringTable::Get()->Reset(); }
    void TearDown() override { ESerialStringTable::Get()->Reset(); }
    ESerialStringTable& table = *ESerialStringTable::Get();
};

TEST_F(SerialStringTable, NewTextInFullThenByIndex) {
    EMemoryArchive out;
    table.WriteString(out, "fire");
    // One flag bit and five characters of 8 bits, the terminator included: 1 + 5 * 8 = 41. The
    // repeat costs 1 + 32 = 33.
    EXPECT_EQ(out.GetSize(), 41);
    table.WriteString(out, "fire");
    EXPECT_EQ(out.GetSize(), 41 + 33);
    EXPECT_EQ(Bits(*out.GetStream()), Pattern("1 01100110 01101001 01110010 01100101 00000000"
                                              "0 00000000 00000000 00000000 00000000"));
    table.WriteString(out, "water");
    table.WriteString(out, "fire");
    // "water" takes 1 + 6 * 8 = 49 bits. The offset skips the first three messages and the flag of
    // the fourth, leaving index 0 of "fire".
    EXPECT_EQ(Bits(*out.GetStream()).substr(41 + 33 + 49 + 1),
              Pattern("00000000 00000000 00000000 00000000"));
    EXPECT_EQ(Bits(*out.GetStream()).substr(41 + 33 + 1, 8), Pattern("01110111"));

    // The receiver builds the same table from the messages.
    table.Reset();
    EMemoryArchive in(*out.GetStream());
    const char* expected[] = {"fire", "fire", "water", "fire"};
    for (const char* text : expected) {
        BLString got;
        EXPECT_GT(table.ReadStringObject(in, got), 0);
        EXPECT_STREQ(got.GetText(), text);
    }
    // The two repeats were looked up and not added.
    EXPECT_EQ(table.GetCount(), 2);
}

TEST_F(SerialStringTable, LetterCaseSharesTheFirstIndex) {
    EMemoryArchive out;
    table.WriteStringObject(out, BLString("Fire"));
    const int before = out.GetSize();
    table.WriteWideStringObject(out, BLWString(u"FIRE"));
    // Narrow and wide text share one table and one format, so "FIRE" goes out as the index of
    // "Fire". The reader therefore gets the first spelling back, not the one written.
    EXPECT_EQ(out.GetSize() - before, 33);
    EXPECT_EQ(table.Find("fIrE"), 0);

    table.Reset();
    EMemoryArchive in(*out.GetStream());
    BLWString first, second;
    table.ReadWideStringObject(in, first);
    table.ReadWideStringObject(in, second);
    EXPECT_TRUE(first.EqualsExact(u"Fire"));
    EXPECT_TRUE(second.EqualsExact(u"Fire"));
}

TEST_F(SerialStringTable, EmptyTextIsNewOnceAndResetStartsAtZero) {
    EMemoryArchive out;
    table.WriteString(out, "");
    EXPECT_EQ(Bits(*out.GetStream()), Pattern("1 00000000"));
    table.WriteString(out, "");
    EXPECT_EQ(out.GetSize(), 9 + 33);
    // The empty text took index 0 like any other entry.
    EXPECT_EQ(table.AddString("x"), 1);
    table.Reset();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(""), -1);
    EXPECT_EQ(table.AddString("y"), 0);
}

TEST_F(SerialStringTable, UnknownIndexOrDamagedTextLeavesTheTarget) {
    // With one entry, 0 is the only valid index. The failing reads below must also leave the count
    // at 1, or later indices would no longer match the sender's.
    table.AddString("known");
    struct Case {
        const char* what;
        void (*build)(EMemoryArchive&);
    };
    const Case cases[] = {
        {"index equal to the count",
         [](EMemoryArchive& a) {
             a.Write(false);
             a.Write(int32_t(1));
         }},
        {"negative index",
         [](EMemoryArchive& a) {
             a.Write(false);
             a.Write(int32_t(-1));
         }},
        {"index cut short",
         [](EMemoryArchive& a) {
             // Supplies 16 of the 32 index bits.
             a.Write(false);
             a.Write(int16_t(0));
         }},
        {"text without its terminator",
         [](EMemoryArchive& a) {
             a.Write(true);
             a.Write('a');
             a.Write('b');
         }},
        {"text longer than the reader takes",
         [](EMemoryArchive& a) {
             a.Write(true);
             for (int i = 0; i < 1100; ++i) a.Write('z');
             a.Write(char(0));
         }},
        {"nothing at all", [](EMemoryArchive&) {}},
    };
    for (const Case& c : cases) {
        EMemoryArchive out;
        c.build(out);
        EMemoryArchive in(*out.GetStream());
        BLString target("unchanged");
        EXPECT_EQ(table.ReadStringObject(in, target), 0) << c.what;
        EXPECT_STREQ(target.GetText(), "unchanged") << c.what;
        EXPECT_EQ(table.GetCount(), 1) << c.what;
    }
    // The longest text the reader takes still arrives.
    EMemoryArchive out;
    const std::string longest(ESerialStringTable::kMaxText, 'q');
    table.WriteString(out, longest.c_str());
    // Puts the table back to its state before the write, so the long text arrives as new.
    table.Reset();
    table.AddString("known");
    EMemoryArchive in(*out.GetStream());
    BLString target;
    EXPECT_GT(table.ReadStringObject(in, target), 0);
    EXPECT_EQ(target.GetLength(), ESerialStringTable::kMaxText);
}

} // namespace
