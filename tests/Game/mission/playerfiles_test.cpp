// The player's own files below "save:": the ranking total's machine-bound score file and its
// rank ladder, the highscore tables (file, order, online reply) and the achievements.
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EHighscoreTable.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "platform/os/files.h"
#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/mission/missionfixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ConsoleMark;

// A temporary folder mounted as "save:" while the fixture lives.
class PlayerFilesTest : public ::testing::Test {
protected:
    // The process id keeps parallel test runs apart, and the static counter gives each test of one
    // run its own folder, so no file of an earlier test is found. A "save" device mounted before
    // is removed first. The path cache is dropped after the mount because paths looked up earlier
    // may now lead elsewhere.
    PlayerFilesTest() {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("q4save_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        BLFileSystem::RemoveDevice(u"save");
        BLFileSystem::AddDevice(u"save", BLWString((root.string() + "/").c_str()));
        os::InvalidatePathCache();
        // With a fixed key the words of score.sav can be worked out by hand; the tests compare
        // against 0x12345678 directly.
        ECampaignProgress::SetMachineKeyForTest(0x12345678u);
    }
    // The key, the clock and the mounted device are static state that outlives the fixture, so
    // they are set back here for whichever test comes next. remove_all gets an error_code so that
    // a failed clean-up does not throw out of a destructor.
    ~PlayerFilesTest() override {
        ECampaignProgress::SetMachineKeyForTest(0);
        EHighscoreTable::SetClockForTest(nullptr);
        BLFileSystem::RemoveDevice(u"save");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        os::InvalidatePathCache();
    }
    // Reads through the standard library and not through "save:", so the check sees the bytes on
    // disk, including any byte order mark, without the engine's reader in between.
    std::vector<uint8_t> ReadBytes(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
    // Replaces the whole file. The stream is closed before the cache is dropped: the data must
    // have left its buffer by the time the engine looks at the path again.
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        os::InvalidatePathCache();
    }
    // The characters go out as they are, without a byte order mark, so hand-written XML reaches
    // the reader as 8-bit text while the files saved by the game are UTF-16.
    void WriteText(const std::string& name, const std::string& text) const {
        WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(root / name); }
    // The file as the XML reader sees it (UTF-8 print).
    std::string Print(const std::string& name) const {
        // A file that cannot be loaded gives an empty text. A check that something is not in the
        // text would then pass as well, so pair it with one that expects something to be found.
        BLXmlDocument document;
        if (!document.LoadFile(BLWString(("save:" + name).c_str()))) return "";
        return document.Print();
    }
    // Puts four bytes together with the lowest first, whatever the byte order of the test machine:
    // 78 56 34 12 gives 0x12345678. The index counts words, so word 1 is bytes 4 to 7. Nothing is
    // range-checked; the caller asserts the size first.
    static uint32_t Word(const std::vector<uint8_t>& b, int i) {
        return uint32_t(b[size_t(4 * i)]) | uint32_t(b[size_t(4 * i + 1)]) << 8 |
               uint32_t(b[size_t(4 * i + 2)]) << 16 | uint32_t(b[size_t(4 * i + 3)]) << 24;
    }

    // Real path behind "save:". It is filled in the constructor body and ends up removed with
    // everything below it.
    std::filesystem::path root;
};

// The text is copied into a std::string because the narrow string it comes from is a temporary
// that ends with the return statement.
std::string PlayerFilesNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// --- Ranking total ----------------------------------------------------------------------------

TEST_F(PlayerFilesTest, TheScoreFileIsThreeWordsBoundToTheMachine) {
    // Setting the total writes score.sav at once; there is no separate save call. Word 0 is the
    // key, word 1 the total XORed with it, word 2 a check over both. For 654321 (0x0009FBF1) word
    // 1 is 0x123DAD89, and the sum 0x24720401 is XORed with the check constant to give word 2.
    ECampaignProgress progress;
    progress.SetRankingTotal(654321);
    const std::vector<uint8_t> bytes = ReadBytes("score.sav");
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(Word(bytes, 0), 0x12345678u);
    EXPECT_EQ(Word(bytes, 1), 654321u ^ 0x12345678u);
    EXPECT_EQ(Word(bytes, 2),
              (0x12345678u + (654321u ^ 0x12345678u)) ^ ECampaignProgress::kScoreCheckConstant);

    // A second object knows nothing of the total set above, so what it returns can only have come
    // from the file.
    ECampaignProgress again;
    EXPECT_TRUE(again.LoadScore());
    EXPECT_EQ(again.GetRankingTotal(), 654321u);
}

TEST_F(PlayerFilesTest, AStrangeOrChangedScoreFileIsRejectedAndTheTotalStays) {
    {
        // The writer lives in its own block and serves just to put a valid file on disk, whose
        // bytes are then the base of the cases.
        ECampaignProgress writer;
        writer.SetRankingTotal(1000);
    }
    const std::vector<uint8_t> good = ReadBytes("score.sav");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t key;
    };
    std::vector<uint8_t> changed = good;
    // Byte 5 lies in the masked total (bytes 4 to 7). Flipping one of its bits leaves the key word
    // right but the check word no longer fits. The note counts words from one, Word() from zero.
    changed[5] ^= 0x01; // word 2
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"one byte of word 2 changed", changed, 0x12345678u},
        {"another machine", good, 0x87654321u},
        {"empty", {}, 0x12345678u},
        {"eleven bytes", std::vector<uint8_t>(good.begin(), good.end() - 1), 0x12345678u},
        {"thirteen bytes", longer, 0x12345678u},
    };
    for (const Case& c : cases) {
        WriteBytes("score.sav", c.bytes);
        // The key is set anew for each case, since the second case changes it. There the file
        // itself is whole, but its word 0 holds 0x12345678 while the machine now answers
        // 0x87654321.
        ECampaignProgress::SetMachineKeyForTest(c.key);
        ECampaignProgress progress;
        progress.SetRankingTotal(77); // written over below
        // SetRankingTotal has just saved a valid file for 77, so the bytes of the case must be
        // written again. The 77 then exists in memory only, and finding it after the failed load
        // shows that LoadScore touches the total only on success.
        WriteBytes("score.sav", c.bytes);
        EXPECT_FALSE(progress.LoadScore()) << c.what;
        EXPECT_EQ(progress.GetRankingTotal(), 77u) << c.what;
    }
}

TEST_F(PlayerFilesTest, WithoutAScoreFileTheTotalIsZero) {
    // A missing file counts as a successful load with a total of zero, unlike an empty file, which
    // is rejected.
    ECampaignProgress progress;
    EXPECT_TRUE(progress.LoadScore());
    EXPECT_EQ(progress.GetRankingTotal(), 0u);
    EXPECT_FALSE(Exists("score.sav")) << "reading writes nothing";
}

TEST_F(PlayerFilesTest, TheRankLadderGivesTitleAndStars) {
    struct Case {
        uint32_t total;
        const char* title;
        int32_t stars;
    };
    // The rows sit on both sides of a limit: 149999 is still the first rank and 150000 the next.
    // Stars start at zero with each new rank and reach three before its end, as 599999 shows,
    // while the lowest and the highest rank stay without stars. Read as signed, 0xFFFFFFFF would
    // be -1 and fall to the lowest rank.
    const Case cases[] = {
        {0, "Deputy Group Leader", 0},
        {149999, "Deputy Group Leader", 0},
        {150000, "Group Leader", 0},
        {599999, "Group Leader", 3},
        {600000, "Deputy Incident Commander", 0},
        {700000, "Deputy Incident Commander", 1},
        {5000000, "Supreme Commander", 3},
        {5750000, "Captain of District", 0},
        {29999999, "Chief of State", 3},
        {30000000, "Minister of Sirenwork Management", 0},
        {0xFFFFFFFFu, "Minister of Sirenwork Management", 0}, // compared unsigned
    };
    ECampaignProgress progress;
    for (const Case& c : cases) {
        progress.SetRankingTotal(c.total);
        BLWString title;
        // Starts at a value no rank gives, so a call that left the stars unwritten would fail the
        // comparison instead of passing as zero.
        int32_t stars = -1;
        EXPECT_TRUE(progress.GetRankTitle(title, stars));
        EXPECT_EQ(PlayerFilesNarrow(title), c.title) << c.total;
        EXPECT_EQ(stars, c.stars) << c.total;
    }
}

TEST_F(PlayerFilesTest, TheTotalIsNotHeldAsItselfInMemory) {
    // The equal size, checked at compile time, means the copy takes in the whole object and
    // nothing beyond it. The raw word must differ from the value while Get() still returns it.
    ProtectedValue value(123456);
    uint32_t raw = 0;
    static_assert(sizeof(ProtectedValue) == sizeof raw);
    std::memcpy(&raw, &value, sizeof raw);
    EXPECT_NE(raw, 123456u);
    EXPECT_EQ(value.Get(), 123456u);
}

// --- Highscore tables -------------------------------------------------------------------------

uint64_t g_playerFilesNow = 0;
uint64_t PlayerFilesClock() {
    // The step is added before the value is returned, so the first reading is the start value plus
    // 10000000. As no two readings are equal, entries with the same score still differ in age.
    return g_playerFilesNow += 10000000; // a second later each time
}

TEST_F(PlayerFilesTest, ResultsSortBestFirstEqualScoresOldestFirstAndTheTableKeepsTen) {
    // The clock has to be in place before the first AddEntry, because entries are dated as they
    // are added. The fixture's destructor removes it again.
    EHighscoreTable::SetClockForTest(&PlayerFilesClock);
    g_playerFilesNow = 0;
    EHighscoreTable table;
    // The scores rise from 1000 to 1900, so every new entry goes to the top and the table ends up
    // holding 1900 first and 1000 last. AddEntry returns the place counted from one, or 0 when the
    // result does not get in.
    for (int i = 0; i < 10; ++i) EXPECT_GT(table.AddEntry(u"p", 1000 + i * 100, 0.5f, 1, 2.0f), 0);
    EXPECT_EQ(table.GetEntryCount(), 10);
    EXPECT_FALSE(table.Qualifies(1000)) << "equal to the tenth is not enough";
    EXPECT_TRUE(table.Qualifies(1001));
    EXPECT_EQ(table.AddEntry(u"worse", 999, 0.1f, 0, 1.0f), 0);
    EXPECT_EQ(table.GetEntryCount(), 10);
    // 1050 lies between 1100 and 1000, so it takes place 10 and pushes out 1000. Places count from
    // one but GetEntry from zero, which is why the entry is looked up at 9.
    EXPECT_EQ(table.AddEntry(u"better", 1050, 0.1f, 0, 1.0f), 10) << "the old tenth goes";
    EXPECT_EQ(table.GetEntry(9).mScore, 1050);
    // The entry already at 1900 is older and keeps place 1. The new one takes place 2, everything
    // below moves down, and the 1050 added a moment ago drops out of the full table.
    EXPECT_EQ(table.AddEntry(u"tie", 1900, 0.25f, 2, 1.5f), 2) << "after the older equal score";
    EXPECT_EQ(PlayerFilesNarrow(table.GetEntry(0).mName), "p");
    EXPECT_EQ(table.GetEntry(1).mScore, 1900);
    const EHighscoreEntry& tie = table.GetEntry(1);
    EXPECT_EQ(tie.mRank, 2);
    // AddEntry takes the share as a fraction and the time in minutes, while the entry holds a
    // percentage and seconds: 0.25 becomes 25 and 1.5 minutes become 90.
    EXPECT_FLOAT_EQ(tie.mScorePercent, 25.0f);
    EXPECT_EQ(tie.mPlayTime, 90);
    // Ranks are numbered anew after an insertion, so they have no gap and no double although two
    // entries have been pushed out.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table.GetEntry(i).mRank, i + 1);
}

TEST_F(PlayerFilesTest, ATableIsWrittenAndReadAsItsFileSays) {
    EHighscoreTable::SetClockForTest(&PlayerFilesClock);
    // The start is one clock step short of a round value, so the first reading is exactly
    // 0x01d1234a in the high word and zero in the low one. That makes the date in the file
    // predictable.
    g_playerFilesNow = (uint64_t(0x01d1234a) << 32) - 10000000;
    EHighscoreTable table;
    EXPECT_FALSE(table.Save()) << "never loaded: no file";
    EXPECT_TRUE(std::filesystem::is_empty(root));
    // Load gives the table its number and with it its file name. The file does not exist yet,
    // which leaves the table empty but makes the later Save possible.
    table.Load(7);
    EXPECT_EQ(PlayerFilesNarrow(table.GetFileName()), "save:highscores7.xml");
    table.AddEntry(u"Anna", 5000, 0.5f, 1, 3.0f);
    ASSERT_TRUE(table.Save());
    const std::vector<uint8_t> bytes = ReadBytes("highscores7.xml");
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of UTF-16 with the low byte first. It is checked on the raw
    // bytes because the printed text below is already converted.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    const std::string text = Print("highscores7.xml");
    EXPECT_NE(text.find("<highscores>"), std::string::npos) << text;
    // The date is written as two hexadecimal words of eight digits, the high one first. The share
    // is stored as a percentage (0.5 gives 50.000000) and the time in seconds (3 minutes give
    // 180).
    EXPECT_NE(text.find("<entry00 score=\"5000\" scoreperc=\"50.000000\" medal=\"1\" name=\"Anna\" "
                        "playtime=\"180\" date=\"01d1234a:00000000\""),
              std::string::npos)
        << text;

    EHighscoreTable read;
    read.Load(7);
    ASSERT_EQ(read.GetEntryCount(), 1);
    EXPECT_EQ(read.GetEntry(0).mDate, uint64_t(0x01d1234a) << 32);
    EXPECT_EQ(read.GetEntry(0).mPlayTime, 180);
    BLWString played;
    read.GetEntry(0).FormatPlayTime(played);
    EXPECT_EQ(PlayerFilesNarrow(played), "0:03:00");
}

TEST_F(PlayerFilesTest, ReadingStopsAtTheFirstIncompleteEntryAndAfterTen) {
    // Builds one entry element with a two-digit number. Scores fall from 100 as the number rises,
    // so the file is already in best-first order. Without a date the attribute is left out
    // altogether, which is not the same as a date that cannot be read.
    auto entry = [](int i, bool withDate, const char* date = "00000001:00000002") {
        char name[16];
        std::snprintf(name, sizeof name, "entry%02d", i);
        std::string e = std::string("<") + name + " score=\"" + std::to_string(100 - i) +
                        "\" scoreperc=\"1.5\" medal=\"2\" name=\"n\" playtime=\"60\"";
        if (withDate) e += std::string(" date=\"") + date + "\"";
        return e + "/>";
    };
    std::string four;
    // entry03 lacks its date. entry04 behind it is complete but is not reached, so three entries
    // are expected and not four.
    for (int i = 0; i < 5; ++i) four += entry(i, i != 3);
    std::string many;
    // The second entry has a date that is not hexadecimal. It still counts as an entry, because
    // the attribute is there, and so the table fills up to ten.
    for (int i = 0; i < 100; ++i) many += entry(i, true, i == 1 ? "zz:yy" : "00000001:00000002");
    struct Case {
        const char* what;
        std::string body;
        int entries;
    };
    const Case cases[] = {
        {"entry03 without a date", four, 3},
        {"a hundred entries", many, 10},
        {"no root", "", 0},
    };
    for (const Case& c : cases) {
        // The empty body stands for a file with no content at all; it is not wrapped in an empty
        // root element.
        WriteText("highscores3.xml", c.body.empty() ? "" : "<highscores>" + c.body + "</highscores>");
        EHighscoreTable table;
        table.Load(3);
        EXPECT_EQ(table.GetEntryCount(), c.entries) << c.what;
    }
    EHighscoreTable table;
    WriteText("highscores3.xml", "<highscores>" + many + "</highscores>");
    table.Load(3);
    // The part before the colon is the high word: 00000001:00000002 reads as 2 to the 32nd plus 2.
    EXPECT_EQ(table.GetEntry(0).mDate, (uint64_t(1) << 32) | 2);
    EXPECT_EQ(table.GetEntry(1).mDate, 0u) << "an unreadable date is none";
    // A percentage from the file is taken as it stands, unlike the fraction passed to AddEntry,
    // which is multiplied by 100.
    EXPECT_FLOAT_EQ(table.GetEntry(0).mScorePercent, 1.5f);
    EXPECT_EQ(table.GetEntry(0).mMedal, 2);
}

TEST_F(PlayerFilesTest, TheOnlineReplyFillsTheTableInReplyOrder) {
    uint64_t second = 0;
    // The expected date comes from the same parser that accepts the reply's format, so the
    // comparisons below do not depend on how a date is counted inside.
    ASSERT_TRUE(ParseDateTime("2015-01-02 10:20:30", second));
    struct Case {
        const char* what;
        std::string text;
        bool result;
        int entries;
    };
    // A record is a pair of braces around five comma-separated fields, with the name second, the
    // score third, the seconds fourth and the date last. Text between records is skipped and an
    // unclosed brace ends the reading without an error. A record of four fields makes the call
    // fail, yet the record read before it stays in the table.
    const Case cases[] = {
        {"two records", "x{1,Anna,500,90,2015-01-02 10:20:30}junk{2,Ben,400,80,2015-01-02 10:20:30}", true,
         2},
        {"no braces", "1,Anna,500,90,2015", true, 0},
        {"an unterminated brace", "{1,Anna,500,90,2015-01-02 10:20:30}{2,Ben", true, 1},
        {"four fields after one record", "{1,A,5,9,2015-01-02 10:20:30}{2,B,4,8}", false, 1},
        {"a name with a comma", "{1,Anna,Maria,500,2015-01-02 10:20:30}", true, 1},
        {"a short date", "{1,A,5,9,2015}", true, 1},
    };
    for (const Case& c : cases) {
        EHighscoreTable table;
        // The old entry shows that the table is emptied before the reply is read: with no braces
        // in the text the count is 0 and not 1.
        table.AddEntry(u"old", 1, 0.0f, 0, 0.0f);
        EXPECT_EQ(table.LoadFromText(c.text), c.result) << c.what;
        EXPECT_EQ(table.GetEntryCount(), c.entries) << c.what;
    }
    EHighscoreTable table;
    ASSERT_TRUE(table.LoadFromText(cases[0].text));
    EXPECT_EQ(PlayerFilesNarrow(table.GetEntry(0).mName), "Anna");
    EXPECT_EQ(table.GetEntry(0).mPlayTime, 90);
    EXPECT_EQ(table.GetEntry(1).mPlayTime, 80);
    EXPECT_EQ(table.GetEntry(1).mRank, 2);
    EXPECT_EQ(table.GetEntry(1).mDate, second);
    BLWString date;
    table.GetEntry(1).FormatDate(date);
    // The day comes first and neither day nor month gets a leading zero, so 2015-01-02 is shown as
    // 2.1.2015.
    EXPECT_EQ(PlayerFilesNarrow(date), "2.1.2015");

    // The comma splits the name, yet with the original score missing from the text there are still
    // five fields and the record is accepted. "Maria" lands in the score field and reads as 0, 500
    // becomes the seconds, and the date is still in last place.
    EHighscoreTable comma;
    ASSERT_TRUE(comma.LoadFromText(cases[4].text));
    EXPECT_EQ(comma.GetEntry(0).mScore, 0) << "the name's comma moves the fields on";
    EXPECT_EQ(comma.GetEntry(0).mPlayTime, 500);
    EXPECT_EQ(comma.GetEntry(0).mDate, second);

    // An empty reply is refused before the table is cleared. This differs from a reply without
    // braces, which succeeds and leaves the table empty.
    EHighscoreTable kept;
    kept.AddEntry(u"old", 1, 0.0f, 0, 0.0f);
    EXPECT_FALSE(kept.LoadFromText(""));
    EXPECT_EQ(kept.GetEntryCount(), 1) << "an empty reply changes nothing";

    std::string big(1 << 20, 'a');
    // Puts a brace at every 4096th character, opening and closing in turn: '{' at 0, '}' at 4096,
    // '{' at 8192. That makes 128 pairs around long runs of letters without a comma. The result of
    // the call is left open; the limit of ten has to hold either way.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = i % 8192 ? '}' : '{';
    EHighscoreTable large;
    large.LoadFromText(big);
    EXPECT_LE(large.GetEntryCount(), 10);
}

// --- Achievements -----------------------------------------------------------------------------

TEST_F(PlayerFilesTest, AFirstStartWritesTheDefaultAchievementsAndReadsThemBack) {
    EAchievements achievements;
    achievements.Load();
    ASSERT_TRUE(Exists("achievements.xml"));
    const std::string text = Print("achievements.xml");
    EXPECT_NE(text.find("<Achievements>"), std::string::npos);
    // Elements in the file are numbered from one and records in memory from zero, so
    // Achievement_46 belongs to record 45 and an Achievement_47 must not appear.
    for (int n = 1; n <= 46; ++n)
        EXPECT_NE(text.find("<Achievement_" + std::to_string(n) + " achieved=\"0\""), std::string::npos) << n;
    EXPECT_EQ(text.find("Achievement_47"), std::string::npos);
    // The counter value14_3 is the odd one: its attribute has the name of the element, where the
    // other three use "value".
    for (const char* counter :
         {"<value1 value=\"0\"", "<value2 value=\"0\"", "<value3 value=\"0\"", "<value14_3 value14_3=\"0\""})
        EXPECT_NE(text.find(counter), std::string::npos) << counter;
    // Read back: every record has its group and texts.
    const int groups[][2] = {{0, 0},   {11, 0},  {12, 12}, {17, 12}, {18, 18},
                             {24, 24}, {30, 30}, {37, 30}, {38, 38}, {45, 38}};
    // Every pair holds a record number and the first record of its group. Pairs such as 12 and 17,
    // or 30 and 37, lie at different places in one group and must give the same start.
    for (const auto& [number, start] : groups)
        EXPECT_EQ(achievements.GetRecord(number).mGroupStart, start) << number;
    EXPECT_STREQ(achievements.GetRecord(0).mTitleId.GetText(), "Title_1");
    EXPECT_STREQ(achievements.GetRecord(45).mTextId.GetText(), "Text_46");
    // A number outside the table gives record 0. The addresses are compared, so a mere copy with
    // the same content would not do.
    EXPECT_EQ(&achievements.GetRecord(46), &achievements.GetRecord(0));
}

TEST_F(PlayerFilesTest, AchievementsReadTheirFileAndUnlockWritesItAtOnce) {
    WriteText("achievements.xml",
              "<Achievements><Achievement_1 achieved=\"1\"/><Achievement_2 achieved=\"2\"/><Achievement_3/>"
              "<value1 value=\"5\"/><value3 value=\"12\"/><value14_3/></Achievements>");
    EAchievements achievements;
    // The two values set before loading tell a missing element from an incomplete one. value14_3
    // is in the file without its attribute, so the 9 becomes 0; Achievement_11 is not in the file
    // at all, so record 10 keeps its flag.
    achievements.mValue14_3 = 9;
    achievements.mRecords[10].mAchieved = true; // no element: kept
    achievements.Load();
    EXPECT_TRUE(achievements.IsAchieved(0));
    EXPECT_FALSE(achievements.IsAchieved(1)) << "only 1 counts";
    EXPECT_FALSE(achievements.IsAchieved(2));
    EXPECT_TRUE(achievements.IsAchieved(10));
    EXPECT_EQ(achievements.GetRecord(10).mGroupStart, -1) << "never read";
    EXPECT_EQ(achievements.mValue1, 5);
    EXPECT_EQ(achievements.mValue2, 0);
    EXPECT_EQ(achievements.mValue3, 12);
    EXPECT_EQ(achievements.mValue14_3, 0) << "the element without its attribute";

    const std::vector<uint8_t> before = ReadBytes("achievements.xml");
    // Valid numbers run from 0 to 45, so these two lie just outside on either side. The bytes of
    // the file are compared because an Unlock that is accepted rewrites it at once.
    achievements.Unlock(46);
    achievements.Unlock(-1);
    EXPECT_EQ(ReadBytes("achievements.xml"), before) << "outside the table nothing is written";
    // Record 0 is achieved and GetRecord falls back to it for such a number, so IsAchieved must
    // check the range itself to answer false.
    EXPECT_FALSE(achievements.IsAchieved(46));

    // The run counters are given values that would show up in the file if they were saved. None of
    // the saved counters is 3 (they are 5, 0, 12 and 0), so the search for that value below is
    // unambiguous.
    achievements.mRunCounter = 3;
    achievements.mRunMask = 4;
    achievements.Unlock(13);
    const std::string text = Print("achievements.xml");
    EXPECT_NE(text.find("<Achievement_14 achieved=\"1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Run"), std::string::npos);
    EXPECT_EQ(text.find("value=\"3\""), std::string::npos) << "run counters are not written";
}

TEST_F(PlayerFilesTest, ADamagedAchievementsFileIsKeptAsideAndNamedBeforeTheDefaults) {
    EAchievements writer;
    writer.Load();
    writer.Unlock(0);
    writer.Unlock(5);
    const std::vector<uint8_t> good = ReadBytes("achievements.xml");
    ASSERT_GT(good.size(), 100u);
    // Forty bytes are twenty UTF-16 characters, enough to cut into the closing tag of the root, so
    // the document never ends properly.
    std::vector<uint8_t> cut(good.begin(), good.end() - 40);
    std::vector<uint8_t> extra = good;
    // The offset is even, so the two new bytes stand on a character boundary and do not shift the
    // rest of the text by half a character.
    extra.insert(extra.begin() + 200, {'<', 0}); // one '<' more (UTF-16)
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"cut by 40 bytes", cut}, {"one < added", extra}, {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy left by the case before is removed, so the one compared below must have been
        // made by this load.
        std::filesystem::remove(root / "achievements.xml.damaged");
        WriteBytes("achievements.xml", c.bytes);
        // The mark is set just before the load, so the message has to come from this case and not
        // from an earlier one.
        ConsoleMark mark;
        EAchievements achievements;
        achievements.Load();
        EXPECT_FALSE(achievements.IsAchieved(0));
        EXPECT_EQ(ReadBytes("achievements.xml.damaged"), c.bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(
            mark.Has("?\"save:achievements.xml\" is damaged: kept as \"save:achievements.xml.damaged\", "
                     "the defaults are used"));
        // The load has put a fresh file with the defaults in the place of the damaged one, so the
        // next start reads normally.
        EXPECT_NE(Print("achievements.xml").find("<Achievement_1 achieved=\"0\""), std::string::npos);
    }
    // A good file is read and left alone.
    WriteBytes("achievements.xml", good);
    // The last case left a copy behind. It has to go, or the final check could not show that a
    // good file makes none.
    std::filesystem::remove(root / "achievements.xml.damaged");
    EAchievements again;
    again.Load();
    EXPECT_TRUE(again.IsAchieved(0));
    EXPECT_TRUE(again.IsAchieved(5));
    EXPECT_FALSE(Exists("achievements.xml.damaged"));
}

TEST_F(PlayerFilesTest, ADamagedScoreFileIsKeptAsideButOneOfAnotherMachineIsNot) {
    {
        ECampaignProgress writer;
        writer.SetRankingTotal(1000);
    }
    const std::vector<uint8_t> good = ReadBytes("score.sav");
    std::vector<uint8_t> changed = good;
    changed[5] ^= 0x01;
    WriteBytes("score.sav", changed);
    ECampaignProgress progress;
    EXPECT_FALSE(progress.LoadScore());
    // The damaged bytes are found under the new name and score.sav is gone. No default file is
    // written in its place here, unlike with the achievements.
    EXPECT_EQ(ReadBytes("score.sav.damaged"), changed);
    EXPECT_FALSE(Exists("score.sav"));

    WriteBytes("score.sav", good);
    // The file is valid again and just the key changes. It is refused as before, but since its
    // check word fits its own content it stays where it is and no copy takes its place.
    ECampaignProgress::SetMachineKeyForTest(0x87654321u);
    EXPECT_FALSE(progress.LoadScore());
    EXPECT_TRUE(Exists("score.sav")) << "a whole file of another machine is no damage";
}

} // namespace

// --- The campaign file and the progress file ----------------------------------------------------

namespace {

// Adds a "save:" folder of its own to the mission fixture, which supplies the modification folder
// and the game. The campaign list is written to the former and the player's progress to the
// latter, so a test can change one and leave the other.
class CampaignFilesTest : public missiontest::MissionTest {
protected:
    CampaignFilesTest() {
        static int counter = 0;
        saveRoot = std::filesystem::temp_directory_path() /
                   ("q4campaign_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(saveRoot);
        BLFileSystem::RemoveDevice(u"save");
        BLFileSystem::AddDevice(u"save", BLWString((saveRoot.string() + "/").c_str()));
        os::InvalidatePathCache();
        ECampaignProgress::SetMachineKeyForTest(0x1234u);
    }
    ~CampaignFilesTest() override {
        // One test selects a modification, which changes where the progress is read from. It is
        // cleared here so that the choice does not reach the next test.
        SetActiveModVariable("");
        ECampaignProgress::SetMachineKeyForTest(0);
        BLFileSystem::RemoveDevice(u"save");
        std::error_code ec;
        std::filesystem::remove_all(saveRoot, ec);
        os::InvalidatePathCache();
    }
    // Writes the campaign list anew. An ECampaignProgress sees it at its next LoadCampaign and not
    // before.
    void Campaign(const std::string& missions) {
        mod.Write("Specs/campaign2014.xml", "<campaign>" + missions + "</campaign>");
    }
    // The name may contain a subfolder, as in "m/campaignprogress.xml", so the parent folders are
    // made first. The stream is a temporary that closes at the end of its statement, before the
    // path cache is dropped.
    void SaveText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((saveRoot / name).parent_path());
        std::ofstream(saveRoot / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    std::string SavedProgress() const {
        BLXmlDocument document;
        if (!document.LoadFile(BLWString(u"save:campaignprogress.xml"))) return "";
        return document.Print();
    }
    // Main missions of orders 0-11 with indexes 1-12 (12 final), the tutorial 20 and a
    // special group 30-31 whose indexes are their orders.
    static std::string Main12() {
        // Gives fifteen missions: twelve main ones, the tutorial and two special ones. Index and
        // order differ by one in the main part, so mission 5 has order 4 and mixing the two up
        // shows in the results. The tutorial's order puts it behind all the others.
        std::string m;
        for (int i = 1; i <= 12; ++i)
            m += "<mission index=\"" + std::to_string(i) + "\" order=\"" + std::to_string(i - 1) + "\"" +
                 (i == 12 ? " final=\"1\"" : "") + " hasCampaign=\"1\"/>";
        m += "<mission index=\"20\" order=\"99999\" tutorial=\"1\"/>";
        m += "<mission index=\"30\" order=\"30\" specialMission=\"1\" hasCampaign=\"1\"/>";
        m += "<mission index=\"31\" order=\"31\" specialMission=\"1\" hasCampaign=\"1\"/>";
        return m;
    }
    // RecordScore works on the current mission, so the index is set first and stays set
    // afterwards. Calls such as SetMedal or RecordEfficiency that follow a Score therefore go to
    // the same mission.
    void Score(ECampaignProgress& p, int32_t index, int32_t score) {
        p.SetCurrentIndex(index);
        p.RecordScore(score);
    }

    std::filesystem::path saveRoot;
};

TEST_F(CampaignFilesTest, MissionsWithoutValuesGetTheirDefaults) {
    Campaign("<mission/><mission budget=\"-1\"/><mission name=\"M\" index=\"7\" order=\"4\" budget=\"5000\" "
             "transevac=\"1\" map=\"mod:x.q4m\"/><mission/>");
    ECampaignProgress p;
    ConsoleMark mark;
    ASSERT_TRUE(p.LoadCampaign());
    EXPECT_TRUE(mark.Has("Campaign: 4 entries loaded"));
    struct Row {
        int32_t index, order, budget;
    };
    // A missing index continues from the mission before and the order becomes that index less one:
    // the fourth mission follows index 7 and so gets 8 and 7, not 4 and 3. A budget of -1 is
    // treated like a missing one and becomes 999999.
    const Row rows[] = {{1, 0, 999999}, {2, 1, 999999}, {7, 4, 5000}, {8, 7, 999999}};
    ASSERT_EQ(p.GetMissionCount(), 4);
    for (const Row& r : rows) {
        const ECampaignMission* m = p.FindMission(r.index);
        ASSERT_NE(m, nullptr) << r.index;
        EXPECT_EQ(m->order, r.order) << r.index;
        EXPECT_EQ(m->budget, r.budget) << r.index;
    }
    const ECampaignMission* first = p.FindMission(1);
    EXPECT_EQ(PlayerFilesNarrow(first->name), "UNKNOWN");
    EXPECT_EQ(PlayerFilesNarrow(first->map), "mod:/Maps/default/default.q4m");
    EXPECT_EQ(PlayerFilesNarrow(first->script), "mod:/Scripts/Game/Mission/empty.script");
    EXPECT_EQ(first->transEvacBudget, 10000);
    EXPECT_TRUE(p.FindMission(7)->transEvac);
    // No mission is marked final, and 99999 is the answer for that.
    EXPECT_EQ(p.GetFinalIndex(), 99999);
}

TEST_F(CampaignFilesTest, AnUnreadableCampaignKeepsTheOldList) {
    Campaign(Main12());
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    struct Case {
        const char* what;
        std::string text;
        const char* line;
    };
    // A null line means that no particular message is expected for that case, just the failed
    // load.
    const Case cases[] = {
        {"broken", "<campaign><mission", "?Could not load campaign data"},
        {"no root", "<?xml version=\"1.0\"?>", nullptr},
    };
    for (const Case& c : cases) {
        mod.Write("Specs/campaign2014.xml", c.text);
        ConsoleMark mark;
        EXPECT_FALSE(p.LoadCampaign()) << c.what;
        if (c.line) EXPECT_TRUE(mark.Has(c.line)) << c.what;
        // The fifteen missions of the first load are still there, so a failed reload does not
        // empty the list beforehand.
        EXPECT_EQ(p.GetMissionCount(), 15) << c.what;
    }
}

TEST_F(CampaignFilesTest, TwoFinalsGiveTheLaterIndexAndTheFirstLength) {
    Campaign("<mission index=\"1\" order=\"0\"/><mission index=\"2\" order=\"1\" final=\"1\"/>"
             "<mission index=\"3\" order=\"5\" final=\"1\"/>");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    // The two questions are answered from different missions: the final index comes from the last
    // one marked, 3, while the length stops at the first, which makes it two missions.
    EXPECT_EQ(p.GetFinalIndex(), 3);
    EXPECT_EQ(p.GetMainCampaignLength(), 2);
}

// A pack's last mission is marked final for its end screen; listed before or after the
// main final it changes neither the main campaign's end nor its length.
TEST_F(CampaignFilesTest, APacksFinalLeavesTheMainCampaignsEndAlone) {
    for (const char* flag : {"specialMission2014", "specialMission2013", "specialMission"}) {
        const std::string pack =
            std::string("<mission index=\"24\" order=\"24\" final=\"1\" ") + flag + "=\"1\"/>";
        for (const bool before : {false, true}) {
            // Three flags and two positions make six campaigns. Index 24 lies behind the main
            // final's 12, so a pack that was counted would move the end of the main campaign.
            Campaign(before ? pack + Main12() : Main12() + pack);
            ECampaignProgress p;
            ASSERT_TRUE(p.LoadCampaign());
            EXPECT_EQ(p.GetFinalIndex(), 12) << flag << before;
            EXPECT_EQ(p.GetMainMissionCount(), 12) << flag << before;
            // A score of 0 is enough to count as played. With the main final scored, 999999 stands
            // for a finished campaign and is no mission index.
            Score(p, 12, 0);
            EXPECT_EQ(p.GetNextMissionIndex(), 999999) << "after the main final: " << flag << before;
            EXPECT_TRUE(p.FindMission(24)->final);
            EMission running;
            p.SetCurrentIndex(24);
            EXPECT_EQ(p.GetFollowingMissionIndex(), -1) << "not the tutorial of a later order: " << flag;
        }
    }
}

TEST_F(CampaignFilesTest, TheProgressIsWrittenAsTheFileSaysAndReadBack) {
    Campaign(Main12());
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    Score(p, 1, 120000);
    p.RecordEfficiency(0.5f);
    p.SetMedal(1);
    Score(p, 2, 90000);
    p.SetMedal(1);
    // Medals are set, not compared: mission 2 goes from 1 to 3. That leaves one gold (mission 1)
    // and one bronze (mission 2) in the counts below. Scores behave differently, since the 5
    // recorded next does not replace 90000.
    p.SetMedal(3); // overwritten, not the best
    p.RecordScore(5);
    p.SetQuestSolved(5); // no score, a solved quest: written
    Score(p, 20, 100);   // the tutorial: outside the main range, no group
    Score(p, 30, 7);     // special group
    p.SetMedalFlag(2);
    p.SetTutorialDone(true);
    p.SetUnitUpgradeLevel(u"Police", 2);
    p.SaveProgress();
    // The counts are looked at after saving; each medal is counted once by its final kind, so the
    // overwritten gold of mission 2 does not appear.
    EXPECT_EQ(p.mGoldCount, 1);
    EXPECT_EQ(p.mBronzeCount, 1);
    EXPECT_EQ(p.mHighScoreCount, 1);
    EXPECT_EQ(p.GetScore(2), 90000) << "a smaller score changes nothing";

    const std::vector<uint8_t> bytes = [&] {
        std::ifstream in(saveRoot / "campaignprogress.xml", std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF) << "UTF-16 with its mark";
    const std::string text = SavedProgress();
    EXPECT_NE(text.find("<?xml version=\"1.0\""), std::string::npos) << text;
    EXPECT_NE(text.find("<mission index=\"1\" score=\"120000\" efficiency=\"0.500000\" missionmedal=\"1\" "
                        "questSolved=\"0\""),
              std::string::npos)
        << text;
    // Mission 5 has a solved quest but no score, so it is written with -1, the mark for unplayed.
    // Mission 3 has neither and gets no element.
    EXPECT_NE(text.find("<mission index=\"5\" score=\"-1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<mission index=\"30\" score=\"7\""), std::string::npos) << text;
    EXPECT_EQ(text.find("index=\"20\""), std::string::npos) << "the tutorial is never written";
    EXPECT_EQ(text.find("index=\"3\""), std::string::npos) << "unplayed";
    EXPECT_NE(text.find("<medal type=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("<TutorialDone value=\"1\""), std::string::npos);
    EXPECT_NE(text.find("<GildraStarted value=\"0\""), std::string::npos);
    EXPECT_NE(text.find("<UnitUpgrade id=\"Police\" level=\"2\""), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::file_size(saveRoot / "score.sav"), 12u) << "the score file goes with it";

    ECampaignProgress q;
    // LoadCampaign reads the progress file along with the campaign list, so a new object has
    // everything back after this one call.
    ASSERT_TRUE(q.LoadCampaign());
    EXPECT_EQ(q.GetScore(1), 120000);
    EXPECT_FLOAT_EQ(q.GetEfficiency(1), 0.5f);
    EXPECT_EQ(q.GetMedal(2), 3);
    EXPECT_TRUE(q.IsQuestSolved(5));
    EXPECT_FALSE(q.IsQuestSolved(3));
    // The tutorial has no campaign progress and its quest counts as solved, while an index the
    // campaign does not know counts as unsolved.
    EXPECT_TRUE(q.IsQuestSolved(20)) << "a mission without campaign progress";
    EXPECT_FALSE(q.IsQuestSolved(40)) << "no such mission";
    EXPECT_TRUE(q.GetMedalFlag(2));
    EXPECT_TRUE(q.IsTutorialDone());
    EXPECT_TRUE(q.IsMissionUnplayed(3));
    EXPECT_FALSE(q.IsMissionUnplayed(1));
}

TEST_F(CampaignFilesTest, DamagedProgressIsKeptAsideAndTheFreshStartDoesNotOverwriteIt) {
    Campaign(Main12());
    {
        ECampaignProgress p;
        ASSERT_TRUE(p.LoadCampaign());
        Score(p, 1, 120000);
        p.SaveProgress();
    }
    const std::string good = [&] {
        std::ifstream in(saveRoot / "campaignprogress.xml", std::ios::binary);
        return ReadStreamAs<std::string>(in);
    }();
    // As UTF-16 takes two bytes a character, this removes the last twenty characters and leaves
    // the root element open.
    SaveText("campaignprogress.xml", good.substr(0, good.size() - 40));
    testsupport::ConsoleMark mark;
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    EXPECT_TRUE(p.IsMissionUnplayed(1)) << "a fresh start";
    EXPECT_TRUE(mark.Has("?\"save:campaignprogress.xml\" is damaged: kept as "
                         "\"save:campaignprogress.xml.damaged\", the defaults are used"));
    // Saving after the fresh start writes a new campaignprogress.xml. The copy must still hold the
    // cut bytes afterwards, so the player's old results are not lost.
    p.SaveProgress();
    std::ifstream in(saveRoot / "campaignprogress.xml.damaged", std::ios::binary);
    EXPECT_EQ(ReadStreamAs<std::string>(in), good.substr(0, good.size() - 40));
}

TEST_F(CampaignFilesTest, ReadingSkipsWhatTheCampaignCannotHold) {
    // The campaign lists just one mission, with index 30. Missions 3 and 4 are not in it, yet
    // their progress is read since their indexes lie below; 40 and -3 are dropped and keep the
    // answer -1.
    Campaign("<mission index=\"30\" order=\"0\" final=\"1\"/>");
    SaveText("campaignprogress.xml",
             "<progress><missions><mission index=\"40\" score=\"5\" efficiency=\"1\"/>"
             "<mission index=\"-3\" score=\"5\"/><mission index=\"2\"/>"
             "<Mission index=\"3\" score=\"9\" missionmedal=\"1\" questSolved=\"1\"/>"
             "<mission index=\"4\" score=\"2147483647\" efficiency=\"1e40\" missionmedal=\"2\"/></missions>"
             "<UnitUpgrades><unitupgrade id=\"Police\" level=\"2\"/><UnitUpgrade id=\"police\" level=\"3\"/>"
             "<UnitUpgrade level=\"1\"/></UnitUpgrades></progress>");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    EXPECT_EQ(p.GetScore(40), -1);
    EXPECT_EQ(p.GetScore(-3), -1);
    EXPECT_TRUE(p.IsMissionUnplayed(2)) << "no score";
    EXPECT_EQ(p.GetScore(3), 9) << "names match without regard to case";
    // Mission 3 has a medal in the file but no efficiency. Its score is taken and the medal is
    // not, so the efficiency attribute has to be there for a medal to be read.
    EXPECT_EQ(p.GetMedal(3), 0) << "without efficiency the medal stays empty";
    EXPECT_EQ(p.GetEfficiency(3), -1.0f);
    // The efficiency 1e40 is beyond the range of a float, and the score is the largest 32-bit
    // value. Neither keeps the medal behind them from being read.
    EXPECT_EQ(p.GetMedal(4), 2);
    // Case is ignored in the element name as well as in the id, so both elements mean the same
    // unit. The first gave level 2 and the 3 after it is not taken over.
    EXPECT_EQ(p.GetUnitUpgradeLevel(u"POLICE"), 2) << "the first definition wins";
}

TEST_F(CampaignFilesTest, UnderAModificationTheProgressIsReadFromItsFolderButWrittenToTheRoot) {
    Campaign(Main12());
    SaveText("m/campaignprogress.xml",
             "<progress><missions><mission index=\"4\" score=\"11\"/></missions></progress>");
    SaveText("campaignprogress.xml",
             "<progress><missions><mission index=\"4\" score=\"99\"/></missions></progress>");
    // The modification has to be chosen before LoadCampaign, because that call decides which
    // progress file is read. The different scores, 11 and 99, tell which one it was.
    SetActiveModVariable("m");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    EXPECT_EQ(p.GetScore(4), 11);
    // The save goes to the root folder, where the 99 is replaced by the 11 just read from the
    // modification.
    p.SaveProgress();
    EXPECT_NE(SavedProgress().find("score=\"11\""), std::string::npos);
    std::ifstream in(saveRoot / "m/campaignprogress.xml");
    std::string modded = ReadStreamAs<std::string>(in);
    EXPECT_NE(modded.find("score=\"11\""), std::string::npos) << "the modification's own file is left";
}

TEST_F(CampaignFilesTest, TheNextMissionFollowsTheHighestOrderedScoredMainMission) {
    Campaign(Main12());
    struct Case {
        const char* what;
        std::vector<int32_t> scored;
        int32_t next;
    };
    // The highest order among the scored main missions decides, and gaps do not matter: with
    // mission 7 alone scored the next is 8, not 1. The tutorial does not count as a main mission,
    // so after it the campaign still begins at 1.
    const Case cases[] = {
        {"nothing played", {}, 1},   {"mission 5", {1, 2, 3, 4, 5}, 6}, {"mission 7 without 6", {7}, 8},
        {"the final", {12}, 999999}, {"only the tutorial", {20}, 1},
    };
    for (const Case& c : cases) {
        ECampaignProgress p;
        ASSERT_TRUE(p.LoadCampaign());
        for (int32_t index : c.scored) Score(p, index, 0);
        EXPECT_EQ(p.GetNextMissionIndex(), c.next) << c.what;
    }
    // With nothing scored the mission of order 0 is wanted. This campaign starts at order 1, so
    // there is none to offer and the answer is -1.
    Campaign("<mission index=\"3\" order=\"1\"/>");
    ECampaignProgress none;
    ASSERT_TRUE(none.LoadCampaign());
    EXPECT_EQ(none.GetNextMissionIndex(), -1) << "no mission of order 0";
}

TEST_F(CampaignFilesTest, TheFollowingMissionOfTheTutorialIsTheFirstAndOfTheFinalNone) {
    Campaign(Main12());
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    EMission running;
    struct Case {
        int32_t current, following;
    };
    // Mission 5 is followed by the next order and 30 by its neighbour in the special group. After
    // the main final nothing follows, although missions of a higher order exist in other groups.
    const Case cases[] = {{20, 1}, {12, -1}, {5, 6}, {30, 31}};
    for (const Case& c : cases) {
        p.SetCurrentIndex(c.current);
        EXPECT_EQ(p.GetFollowingMissionIndex(), c.following) << c.current;
    }
    // Neither -1 nor 13 is an index of this campaign. The current index is still the 30 of the
    // last case, which shows that it is set only once the mission has been found.
    EXPECT_FALSE(p.LaunchMission(-1, 0));
    EXPECT_FALSE(p.LaunchMission(13, 0));
    EXPECT_EQ(p.GetCurrentIndex(), 30) << "a refused launch changes nothing";
}

TEST_F(CampaignFilesTest, UnlockAllAndTheResetOfAGroup) {
    Campaign(Main12());
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    p.UnlockAll();
    EXPECT_EQ(p.GetScore(1), 100);
    EXPECT_FLOAT_EQ(p.GetEfficiency(31), 100.0f);
    EXPECT_TRUE(p.IsQuestSolved(12));
    for (int medal = 0; medal < 4; ++medal) EXPECT_TRUE(p.GetMedalFlag(medal)) << medal;
    EXPECT_TRUE(p.IsTutorialDone());
    // The third argument selects the group that missions 30 and 31 belong to. The medal flags and
    // the tutorial mark set by UnlockAll go as well, although the main missions keep their scores.
    p.ResetProgress(false, false, true, false);
    EXPECT_EQ(p.GetScore(30), -1);
    EXPECT_EQ(p.GetScore(1), 100) << "the main missions stay";
    EXPECT_FALSE(p.GetMedalFlag(1)) << "no mission holds a medal";
    EXPECT_FALSE(p.IsTutorialDone());
}

} // namespace

namespace {

TEST_F(CampaignFilesTest, OutsideTheCampaignAUnitHasTheBestLevelItsEntryOffers) {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    struct Unit {
        const char16_t* id;
        std::vector<int32_t> levels;
        int32_t best;
    };
    // The columns are the id, the levels on offer and the expected best. SHARP SHOOTER offers
    // level 3 like Medic but is expected at 2, so its top level is not simply the highest in the
    // list. Dog has nothing above 0.
    const Unit units[] = {
        {u"Medic", {0, 2, 3}, 3}, {u"SHARP SHOOTER", {0, 2, 3}, 2}, {u"Diver", {0, 2}, 2}, {u"Dog", {0}, 0}};
    for (const Unit& u : units) {
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = u.id;
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        for (int32_t level : u.levels)
            entry->mLevels[level] = EUnitPrototypeLevel{BLWString(u"mod:p.q4p"), BLWString()};
        // The plain pointers are taken before the entry is moved into mEntries, which owns it from
        // then on. The move hands over the object without relocating it, so both slots stay valid;
        // after the move, entry itself would be null.
        unit->mFreeplayEntries[0] = unit->mCampaignEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        catalogue->mPersonnel.push_back(std::move(unit));
    }
    ECampaignProgress p;
    // A bought level of 1 is recorded beforehand. In free play it must be ignored in favour of 3,
    // and it must count again once the mode changes.
    p.SetUnitUpgradeLevel(u"Medic", 1);
    game->SetFreeplay(0, 1);
    for (const Unit& u : units)
        EXPECT_EQ(p.GetUnitUpgradeLevel(u.id), u.best) << PlayerFilesNarrow(BLWString(u.id));
    EXPECT_EQ(p.GetUnitUpgradeLevel(u"Nobody"), 0);
    game->SetFreeplay(2, 1);
    EXPECT_EQ(p.GetUnitUpgradeLevel(u"Medic"), 1) << "the static campaign counts what was bought";
    EXPECT_EQ(p.GetUnitUpgradeLevel(u"Diver"), 0);
    game->ClearFreeplayFlag();
    EXPECT_EQ(p.GetUnitUpgradeLevel(u"Medic"), 1) << "no mission runs";
    // The catalogue is shared and outlives the test. The units were appended at its end, so taking
    // off as many from the end leaves it as it was.
    for (size_t i = 0; i < std::size(units); ++i) catalogue->mPersonnel.pop_back();
}

} // namespace

namespace {

TEST_F(CampaignFilesTest, TheProgressOwnsTheCurrentMissionsTableAndTheOnlineList) {
    ECampaignProgress p;
    EXPECT_EQ(p.GetOnlineHighscores(), nullptr);
    // An empty reply gives no list, so the pointer stays null and no empty table is left behind.
    EXPECT_FALSE(p.SetOnlineHighscores(""));
    EXPECT_EQ(p.GetOnlineHighscores(), nullptr);
    ASSERT_TRUE(p.SetOnlineHighscores("{1,A,5,9,2015-01-02 10:20:30}"));
    ASSERT_NE(p.GetOnlineHighscores(), nullptr);
    EXPECT_EQ(p.GetOnlineHighscores()->GetEntryCount(), 1);
    // Two fields are too few for a record. The list that was there goes too, so the pointer has to
    // be fetched again after every reply.
    EXPECT_FALSE(p.SetOnlineHighscores("{1,A}"));
    EXPECT_EQ(p.GetOnlineHighscores(), nullptr) << "a bad reply unloads the list";

    SaveText("highscores4.xml", "<highscores><entry00 score=\"3\" scoreperc=\"1\" medal=\"0\" name=\"x\" "
                                "playtime=\"1\" date=\"0:0\"/></highscores>");
    // The table's file follows from the current index alone: 4 gives highscores4.xml. No campaign
    // has been loaded in this test.
    p.SetCurrentIndex(4);
    EHighscoreTable* table = p.LoadMissionHighscores();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(PlayerFilesNarrow(table->GetFileName()), "save:highscores4.xml");
    EXPECT_EQ(table->GetEntryCount(), 1);
}

} // namespace

namespace {

TEST_F(CampaignFilesTest, ALaunchSilencesTheSceneNamesTheScriptAndSetsTheSpeedBack) {
    Campaign("<mission index=\"1\" order=\"0\" budget=\"5000\" script=\"mod:s.script\"/>");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    // A speed other than 1 is set beforehand, so that the 1 found after the launch must have been
    // set by the launch.
    SetGameSpeed(3.0f);
    ConsoleMark mark;
    ASSERT_TRUE(p.LaunchMission(1, 0));
    EXPECT_TRUE(mark.Has("Load mission mod:s.script"));
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(p.GetCurrentIndex(), 1);
    // The reset comes before the refused launch, so that the first mission is gone when the
    // console is checked for silence.
    game->Reset(); // the launched mission is the game's
    ConsoleMark refused;
    EXPECT_FALSE(p.LaunchMission(-1, 0));
    EXPECT_TRUE(refused.Since().empty()) << "nothing ran for a refused launch";
    struct Case {
        int difficulty;
        int32_t budget, money;
    };
    // Difficulty 0 doubles the budget and the others leave it alone. Twice 2000000000 would be
    // 4000000000, more than a signed 32-bit number holds, so the money stops at 2147483647.
    const Case cases[] = {{0, 5000, 10000}, {1, 5000, 5000}, {2, 5000, 5000}, {0, 2000000000, 2147483647}};
    BLVariable* difficulty = missiontest::Variable("q4_difficulty");
    const int old = difficulty->GetInt();
    for (const Case& c : cases) {
        difficulty->SetInt(c.difficulty);
        ECampaignMission m;
        m.budget = c.budget;
        EXPECT_EQ(ECampaignProgress::GetLaunchBudget(m), c.money) << c.difficulty << " " << c.budget;
    }
    // Console variables are shared by the whole program, so the old value goes back in for later
    // tests.
    difficulty->SetInt(old);
}

TEST_F(CampaignFilesTest, ALaunchedMissionCountsItsTimeFromItsOwnStart) {
    Campaign("<mission index=\"1\" order=\"0\" budget=\"5000\"/><mission index=\"2\" order=\"1\" "
             "budget=\"5000\"/>");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    BLVariable* rate = missiontest::Variable("q4_tickspersecond");
    const int oldRate = rate->GetInt();
    // At 20 ticks a second, 90 seconds make 1800 ticks and 60 seconds 1200. The extra hundredth in
    // the calls below is less than one tick and keeps rounding from losing the last one.
    rate->SetInt(20);
    SimulationSettings settings;
    ASSERT_TRUE(p.LaunchMission(1, 0));
    game->RunSimulationSteps(90.01f, settings);
    ASSERT_EQ(game->GetTick(), 1800) << "a minute and a half of the first mission";
    // The second launch happens while the first mission still runs, without a reset in between. A
    // clock that went on would stand at 3000 ticks at the end and give 2.5 minutes instead of 1.
    ASSERT_TRUE(p.LaunchMission(2, 0));
    EXPECT_EQ(game->GetTick(), 0) << "the next mission's clock starts at 00:00";
    game->RunSimulationSteps(60.01f, settings);
    EXPECT_EQ(game->GetTick(), 1200);
    ASSERT_NE(GetRunningMission(), nullptr);
    EMissionScore score;
    GetRunningMission()->ComputeScore(score);
    EXPECT_FLOAT_EQ(score.mMinutes, 1.0f) << "its score weighs its own minute only";
    rate->SetInt(oldRate);
    game->Reset();
}

// Records what the launch and the end sequences ask of the interface, in order.
class RecordingCampaignDisplay : public ECampaignDisplay {
public:
    // Every line of the log holds a call with its arguments, flags as 1 or 0, so a whole sequence
    // can be compared with one list of strings.
    void CloseMainMenu(bool force) override {
        log.push_back(std::string("close menu ") + (force ? "1" : "0"));
    }
    void ShowIngameGui() override { log.push_back("show gui"); }
    void HideIngameGui() override { log.push_back("hide gui"); }
    void PlayFullscreenVideo(const BLWString& file) override { log.push_back("video " + Narrow(file)); }
    void SetNavigatorFlag(bool on) override { log.push_back(std::string("navigator ") + (on ? "1" : "0")); }
    void PrepareLoadingPage(int index, const BLWString& titleId) override {
        log.push_back("loading " + std::to_string(index) + " " + Narrow(titleId));
    }
    void SetLoadingPageLoaded() override { log.push_back("loaded"); }
    void ShowCursor(bool shown) override { log.push_back(std::string("cursor ") + (shown ? "1" : "0")); }
    void RegisterInputActions() override { log.push_back("input actions"); }
    void SetObjectivesTitle(const BLWString& titleId) override {
        log.push_back("objectives " + Narrow(titleId));
    }
    void SetTips(const BLWString& tipsId) override { log.push_back("tips " + Narrow(tipsId)); }
    // Answers yes and leaves no line in the log, so an expected list does not show when or how
    // often this was asked.
    bool HasMinimapIcons() override { return true; }
    void SetMinimapPointLists(const std::vector<VisVector_cl> (&lists)[3]) override {
        // Just the sizes of the three lists are kept; the points themselves are not checked
        // through this log.
        log.push_back("minimap " + std::to_string(lists[0].size()) + " " + std::to_string(lists[1].size()) +
                      " " + std::to_string(lists[2].size()));
    }
    void CloseObjectivesPanel() override { log.push_back("close objectives"); }
    void CloseNavigator() override { log.push_back("close navigator"); }
    void RefillVehicleBrowsers(bool highlight) override {
        log.push_back(std::string("browsers ") + (highlight ? "1" : "0"));
    }
    void OpenMainMenuAnimated() override { log.push_back("main menu"); }
    void OpenCredits() override { log.push_back("credits"); }
    void OpenEndScreen(int edition, int fade) override {
        log.push_back("end screen " + std::to_string(edition) + " " + std::to_string(fade));
    }
    void FreezeCursor(bool frozen) override { log.push_back(frozen ? "freeze 1" : "freeze 0"); }
    static std::string Narrow(const BLWString& text) { return text.ToNarrow().GetText(); }
    // Grows with each call and is never emptied by the class. A test clears it before the next
    // sequence it wants to compare.
    std::vector<std::string> log;
};

class CampaignLaunchTest : public CampaignFilesTest {
protected:
    CampaignLaunchTest() { SetCampaignDisplay(&display); }
    // The display is a member and dies after this body has run, so it is unregistered here while
    // it still exists. The sound observer is taken out too, because a test may have set one that
    // refers to its own local variables.
    ~CampaignLaunchTest() override {
        SetCampaignDisplay(nullptr);
        ESoundPlayer::SetRequestObserver(nullptr);
    }
    RecordingCampaignDisplay display;
};

TEST_F(CampaignLaunchTest, ALaunchRunsItsStepsInOrderAndTheMissionGetsItsMoney) {
    Campaign("<mission index=\"1\" order=\"0\" budget=\"5000\" video=\"mod:v.ogv\"/>"
             "<mission index=\"2\" order=\"99999\" budget=\"700\"/>");
    ECampaignProgress p;
    ASSERT_TRUE(p.LoadCampaign());
    BLVariable* difficulty = missiontest::Variable("q4_difficulty");
    BLVariable* highlight = missiontest::Variable("q4_highlightnewvehicles");
    const int oldDifficulty = difficulty->GetInt();
    const int oldHighlight = highlight->GetInt();
    // Difficulty 0 and the highlight setting are chosen together, so this one launch shows both
    // the doubled money and "browsers 1".
    difficulty->SetInt(0);
    highlight->SetInt(1);
    ASSERT_TRUE(p.LaunchMission(1, 1));
    // The navigator is switched off just for the film and on again after it. Title and tips are
    // not given in the campaign, so they are formed from the index: ID_01 and M01_TIPS.
    const std::vector<std::string> expected = {
        "close menu 1",    "show gui", "navigator 0",      "video mod:v.ogv",  "navigator 1",
        "loading 1 ID_01", "cursor 0", "input actions",    "objectives ID_01", "tips M01_TIPS",
        "minimap 0 0 0",   "show gui", "close objectives", "browsers 1",       "loaded"};
    EXPECT_EQ(display.log, expected);
    EMission* mission = GetRunningMission();
    ASSERT_NE(mission, nullptr) << "the game made the mission";
    EXPECT_EQ(mission->GetMoney(), 10000) << "doubled on the easy level";
    EXPECT_EQ(mission->GetMissionIndex(), 1);
    EXPECT_FALSE(game->IsFreeplay());

    // Without a film nothing plays; order 99999 closes the navigator; the highlight needs
    // both the flag and the setting.
    display.log.clear();
    difficulty->SetInt(1);
    highlight->SetInt(0);
    ASSERT_TRUE(p.LaunchMission(2, 1));
    EXPECT_EQ(std::count(display.log.begin(), display.log.end(), "navigator 0"), 0);
    EXPECT_EQ(std::count(display.log.begin(), display.log.end(), "close navigator"), 1);
    EXPECT_EQ(std::count(display.log.begin(), display.log.end(), "browsers 0"), 1);
    ASSERT_NE(GetRunningMission(), nullptr);
    EXPECT_EQ(GetRunningMission()->GetMoney(), 700);

    display.log.clear();
    // Mission 5 is not in the campaign. The menu is closed before that is noticed, and nothing
    // else is asked of the interface; the current index stays at 2.
    EXPECT_FALSE(p.LaunchMission(5, 0));
    EXPECT_EQ(display.log, (std::vector<std::string>{"close menu 1"})) << "refused before anything stops";
    EXPECT_EQ(p.GetCurrentIndex(), 2);
    difficulty->SetInt(oldDifficulty);
    highlight->SetInt(oldHighlight);
    game->Reset();
}

TEST_F(CampaignLaunchTest, TheEndSequencesOfTheFourGroups) {
    std::vector<std::string> samples;
    // Notes the operation and file of each sound request. The list is captured by reference, so it
    // must live as long as the observer is in use.
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        samples.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
    });
    ECampaignProgress p;
    // The cursor is hidden for the film and comes back before the menu opens. The special campaign
    // below has no film and leaves the cursor alone.
    p.PlayMainCampaignEnd();
    EXPECT_EQ(display.log,
              (std::vector<std::string>{"cursor 0", "hide gui", "video base:../media/video/outro_720p.ogg",
                                        "cursor 1", "main menu", "credits"}));
    display.log.clear();
    p.PlaySpecialCampaignEnd();
    EXPECT_EQ(display.log, (std::vector<std::string>{"hide gui", "main menu", "credits"}));

    // The 2013 and 2014 groups hand over to their end screen, which pauses the game and
    // plays the tune as it starts (the screens' own tests): the sequence does neither.
    for (int edition : {2013, 2014}) {
        // Each round starts from a reset game, so the mission and any pause of the round before
        // cannot influence the check that the game is not paused.
        game->Reset();
        new EMission(); // the running mission until the reset below
        display.log.clear();
        samples.clear();
        if (edition == 2013)
            p.Play2013CampaignEnd();
        else
            p.Play2014CampaignEnd();
        // Both groups share one sequence and differ in the edition passed to the end screen; the
        // fade is 3000 for both. Neither menu nor credits appear at this point.
        EXPECT_EQ(display.log, (std::vector<std::string>{"freeze 1", "hide gui",
                                                         "end screen " + std::to_string(edition) + " 3000"}))
            << edition;
        EXPECT_FALSE(game->IsPaused()) << edition;
        for (const std::string& sample : samples)
            EXPECT_EQ(sample.find("misc/"), std::string::npos) << sample;
        game->Reset();
    }
    display.log.clear();
    // Closes what the 2013 and 2014 sequences leave open: the cursor is released and shown, then
    // menu and credits follow as at the end of the main campaign.
    p.FinishEndSequence();
    EXPECT_EQ(display.log, (std::vector<std::string>{"freeze 0", "cursor 1", "main menu", "credits"}));
}

} // namespace
