/*
 * Checks the byte layout of values written to map files, a reader over a block of memory, and a
 * table of texts loaded from XML. The file tests write through a device that points to a temporary
 * folder, then inspect the raw bytes or read the values back in the order they were written.
 * Damaged or short input must be refused without changing the caller's values.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/binstream.h"
#include "re_dodeziz/mapstream.h"
#include "re_dodeziz/stringtable.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

struct Vec {
    float x, y, z;
};
struct Mat {
    float m[9];
};

// Devices are registered globally, so they are cleared before and after a test to keep one test's
// folder out of the next.
class MapStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        BLFileSystem::RemoveAllDevices();
        BLFileSystem::AddDevice(u"save", W(dir.Path()));
    }
    void TearDown() override { BLFileSystem::RemoveAllDevices(); }
    TempDir dir;
};

TEST_F(MapStreamTest, ByteLayoutAndRoundTrip) {
    BLFile* f = BLFileSystem::Open(u"save:m.bin", BLFM_WRITE, false, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(WriteStringToFile(f, BLString("ab")));
    EXPECT_TRUE(WriteWStringToFile(f, BLWString(u"\u20acx")));
    EXPECT_TRUE(WriteVectorToFile(f, Vec{1.0f, -2.0f, 0.5f}));
    Mat m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    EXPECT_TRUE(WriteMatrixToFile(f, m));
    BLFileSystem::Close(&f);

    auto raw = ReadBytes(dir / "m.bin");
    // A text is a 4-byte little-endian length, its characters and a zero. The length leaves out
    // the zero and counts characters, not bytes: the wide text has length 2, then four bytes and a
    // two-byte zero.
    std::vector<unsigned char> head{2, 0, 0, 0, 'a', 'b', 0, 2, 0, 0, 0, 0xAC, 0x20, 'x', 0, 0, 0};
    // 17 bytes of text, three floats and nine floats make 65, so no padding or extra header is
    // written.
    ASSERT_EQ(raw.size(), head.size() + 12 + 36);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), raw.begin()));
    EXPECT_EQ(raw[head.size() + 3], 0x3F); // 1.0f little-endian: 00 00 80 3F

    f = BLFileSystem::Open(u"save:m.bin", BLFM_READ, false, 0);
    ASSERT_NE(f, nullptr);
    BLString s;
    BLWString w;
    Vec v{};
    Mat back{};
    EXPECT_TRUE(ReadStringFromFile(f, s));
    EXPECT_TRUE(ReadWStringFromFile(f, w));
    EXPECT_TRUE(ReadVectorFromFile(f, v));
    EXPECT_TRUE(ReadMatrixFromFile(f, back));
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(w.View(), std::u16string_view(u"\u20acx"));
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(back.m[8], 9.0f);
    EXPECT_FALSE(ReadVectorFromFile(f, v)); // at the end
    BLFileSystem::Close(&f);
}

TEST_F(MapStreamTest, NullFileAndLyingLengthsFail) {
    Vec v{};
    Mat m{};
    BLString s;
    EXPECT_FALSE(WriteVectorToFile(nullptr, v));
    EXPECT_FALSE(ReadVectorFromFile(nullptr, v));
    EXPECT_FALSE(WriteMatrixToFile(nullptr, m));
    EXPECT_FALSE(ReadStringFromFile(nullptr, s));
    // The lengths are the largest signed 32-bit value, -1 if read as signed, and 5 with only three
    // characters following. The reader has to notice that the file cannot hold them and leave the
    // target text as it was.
    for (std::vector<unsigned char> bytes : {std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                                             std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 'a'},
                                             std::vector<unsigned char>{5, 0, 0, 0, 'a', 'b', 'c'}}) {
        WriteBytes(dir / "bad.bin", bytes);
        BLFile* f = BLFileSystem::Open(u"save:bad.bin", BLFM_READ, false, 0);
        ASSERT_NE(f, nullptr);
        BLString str("keep");
        BLWString wide(u"keep");
        EXPECT_FALSE(ReadStringFromFile(f, str));
        EXPECT_EQ(str, "keep");
        // The failed read may have moved the position, so the wide reader is set back to the same
        // length field.
        f->Seek(0, BLFS_BEGIN);
        EXPECT_FALSE(ReadWStringFromFile(f, wide));
        BLFileSystem::Close(&f);
    }
}

TEST(StreamReader, ReadsWithinRangeAndRefusesShortReads) {
    const unsigned char data[] = {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 9};
    BLStreamReader r;
    r.SetData(data, sizeof data);
    int i = 0;
    float f = 0;
    EXPECT_TRUE(r.ReadInt(i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(r.ReadFloat(f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(r.GetPosition(), 8u);
    unsigned char two[2] = {7, 7};
    // One byte is left of nine. A short read is refused as a whole: neither the target nor the
    // position changes.
    EXPECT_FALSE(r.Read(two, 2));
    EXPECT_EQ(two[0], 7);
    EXPECT_EQ(r.GetPosition(), 8u);
    r.SetPosition(0);
    EXPECT_TRUE(r.Read(two, 2));
    EXPECT_EQ(r.GetStart(), data);

    // With the third argument true, a short read succeeds instead: the last byte 9 is delivered
    // and the rest is filled with zero.
    r.SetData(data, sizeof data, true);
    r.SetPosition(8);
    EXPECT_TRUE(r.Read(two, 2));
    EXPECT_EQ(two[0], 9);
    EXPECT_EQ(two[1], 0);
    EXPECT_EQ(r.GetRemaining(), 0u);
    r.Clear();
    EXPECT_FALSE(r.Read(two, 1));
}

TEST(StringTable, LookupFindAndFirstEntryWins) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"mod", W(dir.Path()));
    WriteText(dir / "Specs/metastrings.xml",
              "<Q4Strings Version=\"1\">\n"
              "  <String Id=\"ID_GAME_IS_SAVED\" Text=\"Spiel gespeichert\"/>\n"
              "  <String Id=\"id_game_is_saved\" Text=\"second\"/>\n"
              "  <String Id=\"HINT_M03_22\" Text=\"\"/>\n"
              "  <String Text=\"no id\"/>\n"
              "</Q4Strings>\n");
    BLStringTable table;
    ASSERT_TRUE(table.Load(u"mod:Specs/metastrings.xml"));
    EXPECT_TRUE(ConsoleHas("1 entries ignored", 1));
    EXPECT_EQ(table.GetCount(), 2);
    // An unknown id comes back as its own text, so only Find tells it from a real entry. An entry
    // with an empty text counts as found.
    struct Case {
        const char16_t* id;
        const char16_t* lookup;
        bool found;
    } cases[] = {
        {u"ID_GAME_IS_SAVED", u"Spiel gespeichert", true},
        {u"Id_Game_Is_Saved", u"Spiel gespeichert", true},
        {u"HINT_M03_22", u"", true},
        {u"ID_UNKNOWN", u"ID_UNKNOWN", false},
        {u"", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::WideToUtf8(c.id));
        // Ids match regardless of case, and the first text stays when the same id comes again.
        EXPECT_EQ(std::u16string(table.Lookup(c.id)), c.lookup);
        EXPECT_EQ(table.Find(c.id) != nullptr, c.found);
    }
    EXPECT_EQ(table.Lookup("ID_GAME_IS_SAVED"), BLWString(u"Spiel gespeichert"));

    WriteText(dir / "Specs/other.xml", "<Strings><String Id=\"A\" Text=\"B\"/></Strings>");
    EXPECT_FALSE(table.Load(u"mod:Specs/other.xml"));
    EXPECT_TRUE(ConsoleHas("other.xml", 1));
    EXPECT_FALSE(table.Load(u"mod:Specs/missing.xml"));
    EXPECT_TRUE(ConsoleHas("missing.xml", 1));
    // Neither failed load disturbed the entries loaded before.
    EXPECT_EQ(table.GetCount(), 2);
    // No fixture clears the global devices for this test, so it does so itself.
    BLFileSystem::RemoveAllDevices();
}

} // namespace
