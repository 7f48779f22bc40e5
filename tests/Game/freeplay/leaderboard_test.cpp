// The leaderboard post: boards by game and town, the record's fields, the check code, the
// letter encoding and its inverse, fresh salts per post, and the content fingerprint with
// the files and settings it covers.

#include "Game/freeplay/LeaderboardQuery.h"
#include "Game/state/EContentChecksum.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "ui/TimeManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts with one empty field, so an empty text gives one field and "a,,b" gives three with an
// empty middle.
std::vector<std::string> LeaderboardFields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST(Leaderboard, BoardsFollowTheGameAndTheTown) {
    // In these cases freeplay number n posts to board n + 15, so 3 gives 18. The map 2014_fp.q4m
    // has board 25 instead, whatever its folder or letter case, but x2014_fp.q4m is another name
    // and gets 6 + 15 = 21. Outside freeplay the map has no say: 0 and 15 stay as they are, 16, 17
    // and 20 move up by 4, 21 and 22 by 5, which steps over board 25.
    const struct {
        int32_t n;
        bool freeplay;
        const char16_t* map;
        int32_t board;
    } cases[] = {
        {3, true, u"2012_fp3.q4m", 18},     {1, true, u"2012_fp1.q4m", 16}, {6, true, u"2014_fp.q4m", 25},
        {6, true, u"maps/2014_FP.Q4M", 25}, {6, true, u"x2014_fp.q4m", 21}, {0, false, u"2014_fp.q4m", 0},
        {15, false, u"m.q4m", 15},          {16, false, u"m.q4m", 20},      {17, false, u"m.q4m", 21},
        {20, false, u"m.q4m", 24},          {21, false, u"m.q4m", 26},      {22, false, u"m.q4m", 27}};
    for (const auto& c : cases)
        EXPECT_EQ(GetLeaderboardBoard(c.n, c.freeplay, c.map), c.board) << c.n << " " << c.freeplay;
}

TEST(Leaderboard, RecordsCarryTheirFieldsAndANameWithCommasAddsFields) {
    LeaderboardRecordFields f;
    f.board = 18;
    f.score = 5000;
    f.seconds = 3600;
    // Only the low 24 bits are written: 0x123456 is 1193046. The first salt below is cut the same
    // way, from 0xFF000007 to 7.
    f.fingerprint = 0xAB123456u;
    f.frameMs = 16;
    f.players = 1;
    f.saltA = 0xFF000007u;
    f.saltB = 9;
    f.language = u"en";
    f.name = BLString("Ann");
    EXPECT_EQ(FormatLeaderboardRecord(f), "1,18,5000,3600,1193046,16,1,7,9,en,Ann");
    f.name = BLString("A,n,n");
    // The record has 11 fields with a plain name, and the two commas in this one make 13.
    EXPECT_EQ(LeaderboardFields(FormatLeaderboardRecord(f)).size(), 13u) << "the name is kept as it is";
    // A match record starts with 2 instead of 1 and carries the rank title just before the name.
    // The name stays last, so its commas shift no other field.
    f.match = true;
    f.players = 3;
    f.rankTitle = u"Chief";
    f.name = BLString("Ann");
    EXPECT_EQ(FormatLeaderboardRecord(f), "2,18,5000,3600,1193046,16,3,7,9,en,Chief,Ann");
}

TEST(Leaderboard, CheckCodesStayTheServicesOwn) {
    // Golden codes: a change of the tables or of the steps would fail every post.
    const struct {
        const char* text;
        const char* code;
    } cases[] = {{"", "0,0,0,0"},
                 {"A", "109,0,0,0"},
                 {"a,b,c", "61,96,207,58"},
                 {"1,18,5000,3600,123,16,1,7,9,en,Ann", "251,136,48,169"}};
    std::string code;
    for (const auto& c : cases) {
        ComputeLeaderboardCheckCode(c.text, code);
        EXPECT_EQ(code, c.code) << c.text;
    }
    std::string letters;
    EncodeLeaderboardRecord("1,18,q", 0x3C, 0xA5, letters);
    // Six characters give 4 + 2 * 6 = 16 letters. The first four are the salts, low half first:
    // 0x3C is C then 3, so "md", and 0xA5 becomes "fk".
    EXPECT_EQ(letters, "mdfklpiemdhkgdja");
}

TEST(Leaderboard, TheEncodingIsSaltedLettersThatDecodeExactly) {
    std::string all;
    // Covers each byte value, zero included, so neither direction may stop at a zero byte.
    for (int c = 0; c < 256; ++c) all += char(c);
    const std::string texts[] = {"", "x", all, "1,16,5,6,7,16,1,2,3,de,Bob,0,0,0,0"};
    for (const std::string& text : texts) {
        const uint8_t salts[][2] = {{0, 0}, {0xFF, 0x10}, {0x3C, 0xA5}};
        for (const uint8_t* salt : salts) {
            std::string letters, back;
            EncodeLeaderboardRecord(text, salt[0], salt[1], letters);
            // Four letters hold the two salts, and each byte of text takes two letters, one per
            // half, from a for 0 to p for 15.
            ASSERT_EQ(letters.size(), 4 + 2 * text.size());
            for (char c : letters) ASSERT_TRUE(c >= 'a' && c <= 'p') << c;
            EXPECT_EQ(letters[0], 'a' + (salt[0] & 15));
            EXPECT_EQ(letters[1], 'a' + (salt[0] >> 4));
            EXPECT_EQ(letters[2], 'a' + (salt[1] & 15));
            EXPECT_EQ(letters[3], 'a' + (salt[1] >> 4));
            ASSERT_TRUE(DecodeLeaderboardRecord(letters, back));
            EXPECT_EQ(back, text);
        }
    }
    std::string a, b;
    EncodeLeaderboardRecord("same text", 1, 2, a);
    EncodeLeaderboardRecord("same text", 2, 1, b);
    // The first four letters are the salts themselves and differ anyway, so only the rest is
    // compared.
    EXPECT_NE(a.substr(4), b.substr(4)) << "the salt changes every letter after it";
    std::string back;
    // In turn: nothing at all, fewer than the four salt letters, an odd length, a letter past p,
    // and a capital. An encoded empty text still has four letters, so the empty string is refused
    // too.
    for (const char* bad : {"", "abc", "abcde", "abcq", "abcdeQ"})
        EXPECT_FALSE(DecodeLeaderboardRecord(bad, back)) << bad;
}

// Seconds per frame that the test's clock reports, so that the frame time in the record is known.
float g_frameSeconds = 0.0167f;
float LeaderboardFrameTime() {
    return g_frameSeconds;
}

TEST(Leaderboard, TwoPostsOfOneResultDifferAndCarryTheFrameTime) {
    const AppClockSources saved = GetAppClockSources();
    AppClockSources clocks = saved;
    clocks.frameTime = &LeaderboardFrameTime;
    SetAppClockSources(clocks);
    const BLWString language = s_language.GetWString();
    s_language.SetWString(u"de");
    BLString first, second;
    MakeLeaderboardRecord(3, 1, BLString("a,b"), 777, 65, 0x01000005, first);
    MakeLeaderboardRecord(3, 1, BLString("a,b"), 777, 65, 0x01000005, second);
    // Clock and language are shared by the whole test program. They are put back before the first
    // ASSERT, which could leave the test early and keep them changed for later tests.
    SetAppClockSources(saved);
    s_language.SetWString(language);

    EXPECT_NE(std::string(first.GetText()), std::string(second.GetText()));
    std::string r1, r2;
    ASSERT_TRUE(DecodeLeaderboardQuery(first.GetText(), r1));
    ASSERT_TRUE(DecodeLeaderboardQuery(second.GetText(), r2));
    const std::vector<std::string> f1 = LeaderboardFields(r1), f2 = LeaderboardFields(r2);
    // Eleven fields, and one more for the comma in the name "a,b".
    ASSERT_EQ(f1.size(), 12u) << r1;
    EXPECT_EQ(f1[0], "1");
    EXPECT_EQ(f1[1], "3") << "no game: a campaign board";
    EXPECT_EQ(f1[2], "777");
    EXPECT_EQ(f1[3], "65");
    EXPECT_EQ(f1[4], "5") << "the fingerprint's low 24 bits";
    EXPECT_EQ(f1[5], "16") << "16.7 ms, truncated";
    EXPECT_EQ(f1[9], "de");
    EXPECT_EQ(f1[10] + "," + f1[11], "a,b");
    // One salt may happen to repeat, so it is enough that either of the two differs.
    EXPECT_TRUE(f1[7] != f2[7] || f1[8] != f2[8]) << "fresh salts: " << r1 << " / " << r2;
    for (int i : {7, 8}) EXPECT_LT(std::stoll(f1[size_t(i)]), 1ll << 24);
    // The posted text ends in the record's check code; a changed record is refused.
    std::string text, code;
    // This call only turns letters back into text and keeps the check code, while
    // DecodeLeaderboardQuery above checks the code and returns the record without it.
    ASSERT_TRUE(DecodeLeaderboardRecord(first.GetText(), text));
    ComputeLeaderboardCheckCode(r1, code);
    EXPECT_EQ(text, r1 + "," + code);
    std::string forged = text;
    // The text starts "1,3,777", so index 2 is the board's digit.
    forged[2] = '9';
    std::string letters, record;
    // Encoding the changed text again gives valid letters, so only the check code can make the
    // decoder refuse it.
    EncodeLeaderboardRecord(forged, 5, 6, letters);
    EXPECT_FALSE(DecodeLeaderboardQuery(letters, record));
    EXPECT_TRUE(record.empty());
}

// Copies the bits unchanged, since the expected fingerprint mixes a setting's bit pattern and not
// a rounded number.
uint32_t ContentFloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::vector<unsigned char> ContentBytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

class ContentFingerprintTest : public ::testing::Test {
protected:
    // Also called from within a test, to bring changed files back to their first contents. The
    // mixed letter cases and the two subfolders decide which files a search finds.
    void SetUp() override {
        std::filesystem::create_directories(mod.Path("Specs/sub"));
        std::filesystem::create_directories(mod.Path("Units/police"));
        mod.Write("Specs/a.xml", "<a/>");
        mod.Write("Specs/B.XML", "<b/>");
        mod.Write("Specs/notes.txt", "not counted");
        mod.Write("Specs/sub/c.xml", "<c/>");
        mod.Write("Units/unit.xml", "<u/>");
        mod.Write("Units/police/unit.xml", "<p/>");
    }
    scenetest::TempMod mod;
};

TEST_F(ContentFingerprintTest, TheChecksumSumsItsFilesListByList) {
    EContentChecksum sum;
    // Finds a.xml and B.XML: the pattern ignores letter case, and without the recursive flag
    // sub/c.xml is left out.
    EXPECT_EQ(sum.AddFiles(BLWString(u"mod:Specs"), BLWString(u"*.xml"), false, 0), 2);
    EXPECT_EQ(sum.AddFiles(BLWString(u"mod:Units/"), BLWString(u"unit.xml"), true, 2), 2);
    // The same two files again, for another list: a file already queued isn't counted twice,
    // though the folder is now written with a slash at its end.
    EXPECT_EQ(sum.AddFiles(BLWString(u"mod:Specs/"), BLWString(u"*.xml"), false, 4), 0);
    // Files are read when the checksum is asked for, not when they are queued.
    mod.Write("Specs/a.xml", "<a changed=\"1\"/>");
    const uint32_t specs = EContentChecksum::HashBytes(ContentBytes("<a changed=\"1\"/>")) +
                           EContentChecksum::HashBytes(ContentBytes("<b/>"));
    const uint32_t units =
        EContentChecksum::HashBytes(ContentBytes("<u/>")) + EContentChecksum::HashBytes(ContentBytes("<p/>"));
    EXPECT_EQ(sum.GetChecksum(0), specs);
    // Nothing was queued for list 1, so its sum is still that of list 0.
    EXPECT_EQ(sum.GetChecksum(1), specs);
    EXPECT_EQ(sum.GetChecksum(3), specs + units) << "each list counts the ones before it";
    EXPECT_EQ(sum.GetChecksum(7), 0u);
    // Within one file the order of the bytes matters, although the files' hashes are simply added
    // up.
    EXPECT_NE(EContentChecksum::HashBytes(ContentBytes("ab")),
              EContentChecksum::HashBytes(ContentBytes("ba")));
}

TEST_F(ContentFingerprintTest, TheFingerprintCoversTheTopSpecsTheUnitFileAndTheSettings) {
    // The shooting settings live with the shooting action; a test binary without it makes
    // its own.
    std::unique_ptr<BLVariable> own;
    BLVariable* range = GetVariableManager()->Find("q4_shooter_range");
    if (!range) range = (own = std::make_unique<BLVariable>("q4_shooter_range", 750.0f, 2)).get();
    const float savedRange = range->GetFloat();
    const int32_t base = ComputeContentFingerprint();
    EContentChecksum sum;
    sum.AddFiles(BLWString(u"mod:Specs/"), BLWString(u"*.xml"), false, 0);
    sum.AddFiles(BLWString(u"mod:Units/"), BLWString(u"unit.xml"), false, 0);
    // Rebuilds the fingerprint by hand: the sum of the files first, then the six settings by name.
    BLRandom expected;
    expected.Mix(sum.GetChecksum(0));
    for (const char* name : {"q4_sharpshooter_idletime", "q4_shooter_idletime", "q4_shooter_power",
                             "q4_shooter_range", "q4_shooter_spread", "q4_tickspersecond"}) {
        const BLVariable* v = GetVariableManager()->Find(name);
        // A setting that doesn't exist is mixed in as 0 and not skipped.
        expected.Mix(ContentFloatBits(v ? v->GetFloat() : 0.0f));
    }
    EXPECT_EQ(base, int32_t(expected.Next()));

    const struct {
        const char* file;
        bool counts;
    } files[] = {{"Specs/a.xml", true},
                 {"Units/unit.xml", true},
                 {"Specs/sub/c.xml", false},
                 {"Units/police/unit.xml", false},
                 {"Specs/notes.txt", false}};
    for (const auto& f : files) {
        mod.Write(f.file, "changed");
        EXPECT_EQ(ComputeContentFingerprint() != base, f.counts) << f.file;
        // Writes all files anew. The fingerprint has to return to its base, so it depends on
        // contents and not on when a file was written, and the next case starts from the same
        // state.
        SetUp();
        ASSERT_EQ(ComputeContentFingerprint(), base);
    }
    range->SetFloat(savedRange + 1.0f);
    EXPECT_NE(ComputeContentFingerprint(), base) << "a changed setting";
    // The variable may belong to the whole test program, so its old value goes back.
    range->SetFloat(savedRange);
}

} // namespace
