// The free-play highscore tables: their file names by mode, players and town (and the
// modification's shared files), the stored form, the order of results, which points
// qualify, the times and dates they show, and the online reply.

#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/state/GameVariables.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Runs the free-play highscore table against real files: results go in, the table is saved, and a
// second table object or a look at the file itself shows what was stored. The fixture puts a
// temporary directory of its own behind the device "save:" for each test, so no test sees
// another's files. The device, the active modification and the table's clock are shared by the
// process, so the constructor sets them and the destructor resets them. Time comes from this
// counter, which makes the stored dates predictable.
uint64_t g_fpHighscoreNow = 0;
// Hands out the current value and then advances, so results added one after another carry
// different, rising dates.
uint64_t FPHighscoreTestClock() {
    return g_fpHighscoreNow++;
}

std::string FPNarrow(const BLWString& s) {
    return s.ToNarrow().GetText();
}

class FPHighscoreTest : public ::testing::Test {
protected:
    FPHighscoreTest() {
        // The process id separates test programs running at the same time, the counter the tests
        // within one program.
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("q4fphs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        BLFileSystem::RemoveDevice(u"save");
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide(root.string() + "/").c_str()));
        os::InvalidatePathCache();
        SetActiveModVariable("");
        // With the first reading at 1000, the tenth result added by a test is dated 1009, which is
        // 3f1 in hexadecimal; the round-trip test looks for exactly that in the file.
        g_fpHighscoreNow = 1000;
        EFPHighscoreTable::SetClockForTest(&FPHighscoreTestClock);
    }
    ~FPHighscoreTest() override {
        EFPHighscoreTable::SetClockForTest(nullptr);
        SetActiveModVariable("");
        BLFileSystem::RemoveDevice(u"save");
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        os::InvalidatePathCache();
    }
    // Writes past BLFileSystem, so the path cache has to be dropped afterwards. The temporary
    // stream is closed at the end of its own statement, so the bytes are in the file by then.
    void WriteText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    std::filesystem::path root;
};

TEST_F(FPHighscoreTest, TheFileNameFollowsModePlayersAndTown) {
    // Modes 0 and 3 give "fp", 1 and 4 give "ch". Modes 3 and 4 append the player count held
    // between 2 and 4: one player still gives fp2, five give ch4. Modes 2 and 7 have no table and
    // yield an empty name.
    const struct {
        int mode, players, map;
        const char* name;
    } cases[] = {{0, 1, 3, "save:highscores3fp.xml"},
                 {1, 1, 1, "save:highscores1ch.xml"},
                 {3, 2, 1, "save:highscores1fp2.xml"},
                 {3, 1, 1, "save:highscores1fp2.xml"},
                 {4, 3, 2, "save:highscores2ch3.xml"},
                 {4, 5, 6, "save:highscores6ch4.xml"},
                 {2, 1, 1, ""},
                 {7, 1, 1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FPNarrow(EFPHighscoreTable::MakeFileName(c.mode, c.players, c.map)), c.name) << c.mode;
    SetActiveModVariable("mymod");
    // With a modification active the town number drops out, so all six towns share one file in the
    // modification's folder.
    for (int map = 1; map <= 6; ++map)
        EXPECT_EQ(FPNarrow(EFPHighscoreTable::MakeFileName(1, 1, map)), "save:mymod/highscoresch.xml") << map;
    EXPECT_EQ(FPNarrow(EFPHighscoreTable::MakeFileName(3, 3, 2)), "save:mymod/highscoresfp3.xml");
}

TEST_F(FPHighscoreTest, TheStaticCampaignModeReadsAndWritesNothing) {
    EFPHighscoreTable table;
    table.Load(2, 1, 1);
    EXPECT_TRUE(table.GetFileName().IsEmpty());
    // The entry makes sure that Save has something to write; it must still refuse, because the
    // table has no file name.
    table.AddEntry(u"x", 5, 1);
    EXPECT_FALSE(table.Save());
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

TEST_F(FPHighscoreTest, ResultsAreOrderedCutToTenAndRankedAndTheTableRoundTrips) {
    EFPHighscoreTable table;
    table.Load(0, 1, 4);
    EXPECT_EQ(table.GetEntryCount(), 0) << "no file: empty, the name kept";
    EXPECT_EQ(FPNarrow(table.GetFileName()), "save:highscores4fp.xml");
    // Scores rise from 1000 to 1900, so each result enters at the top and the table is exactly
    // full afterwards, with 1000 in tenth place.
    for (int i = 0; i < 10; ++i) EXPECT_GT(table.AddEntry(u"p", 1000 + 100 * i, 60 * i), 0);
    EXPECT_TRUE(table.Qualifies(1001));
    EXPECT_FALSE(table.Qualifies(1000)) << "equal to the tenth does not qualify";
    EXPECT_EQ(table.AddEntry(u"worse", 10, 1), 0) << "dropped again";
    EXPECT_EQ(table.GetEntryCount(), 10);
    // 1050 lies below 1100, the ninth best, and above 1000, so it takes rank 10 and pushes 1000
    // out.
    EXPECT_EQ(table.AddEntry(u"better", 1050, 1), 10) << "the old tenth goes";
    EXPECT_EQ(table.AddEntry(u"tie", 1900, 2), 2) << "after the older equal score";
    // Both leading entries have 1900 points; the play time of 2 seconds tells the newcomer from
    // the older one, which has 540.
    EXPECT_EQ(table.GetEntry(1).mPlayTime, 2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table.GetEntry(i).mRank, i + 1);
    ASSERT_TRUE(table.Save());

    EFPHighscoreTable read;
    read.Load(0, 1, 4);
    ASSERT_EQ(read.GetEntryCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(read.GetEntry(i).mScore, table.GetEntry(i).mScore) << i;
        EXPECT_EQ(read.GetEntry(i).mDate, table.GetEntry(i).mDate) << i;
        EXPECT_EQ(FPNarrow(read.GetEntry(i).mName), FPNarrow(table.GetEntry(i).mName)) << i;
    }
    BLXmlDocument document;
    ASSERT_TRUE(document.LoadFile(BLWString(u"save:highscores4fp.xml")));
    const std::string text = document.Print();
    // The date is stored as two groups of eight hexadecimal digits, the upper 32 bits first. The
    // older 1900 must lead here too, so the file keeps the order of the table.
    EXPECT_NE(text.find("<entry00 score=\"1900\" name=\"p\" playtime=\"540\" date=\"00000000:000003f1\""),
              std::string::npos)
        << text;
}

TEST_F(FPHighscoreTest, ADamagedTableIsKeptAsideAndTheNextSaveDoesNotReplaceIt) {
    EFPHighscoreTable table;
    table.Load(0, 1, 4);
    for (int i = 0; i < 3; ++i) table.AddEntry(u"p", 1000 + i, 60);
    ASSERT_TRUE(table.Save());
    std::ifstream in(root / "highscores4fp.xml", std::ios::binary);
    const std::string good = ReadStreamAs<std::string>(in);
    // Half of the file ends before the root element is closed, so it can't be parsed as a whole
    // document.
    const std::string damaged = good.substr(0, good.size() / 2);
    WriteText("highscores4fp.xml", damaged);

    EFPHighscoreTable read;
    read.Load(0, 1, 4);
    EXPECT_EQ(read.GetEntryCount(), 0);
    read.AddEntry(u"new", 5, 1);
    ASSERT_TRUE(read.Save());
    std::ifstream kept(root / "highscores4fp.xml.damaged", std::ios::binary);
    // Compared only after the save, byte for byte: the new table with its single entry must not
    // have cost the player the old content.
    EXPECT_EQ(ReadStreamAs<std::string>(kept), damaged);
}

TEST_F(FPHighscoreTest, AShiftKeepsOneEntryItsBestResultThroughTheFile) {
    // Both 32-bit halves are filled and the lower one has its top bit set, so a stored form that
    // lost or sign-extended a half would fail the lookup after loading.
    const uint64_t shift = 0x01dc1234abcd5678ull;
    EFPHighscoreTable table;
    table.Load(0, 1, 1);
    EXPECT_EQ(table.AddEntry(u"other", 900, 10), 1);
    EXPECT_EQ(table.AddEntry(u"first", 500, 100, shift), 2);
    ASSERT_TRUE(table.Save());

    // The same shift ended again after a load: read from the file, it still knows its entry.
    EFPHighscoreTable again;
    again.Load(0, 1, 1);
    ASSERT_EQ(again.GetEntryCount(), 2);
    ASSERT_NE(again.FindShift(shift), nullptr);
    EXPECT_EQ(again.FindShift(shift)->mScore, 500);
    EXPECT_EQ(again.FindShift(0), nullptr) << "an entry without shift belongs to none";
    // The rows build on one another. The table has plenty of room, yet 400 and 500 are turned away
    // because the shift already holds 500; 1200 replaces that entry and passes the 900 to rank 1;
    // 700 then fails against 1200.
    const struct {
        int32_t score;
        bool qualifies;
        int32_t rank;
        int32_t kept;
    } results[] = {{400, false, 0, 500}, {500, false, 0, 500}, {1200, true, 1, 1200}, {700, false, 0, 1200}};
    for (const auto& r : results) {
        SCOPED_TRACE(r.score);
        // Asked before AddEntry, since a successful entry raises the shift's best and the same
        // score would no longer qualify.
        EXPECT_EQ(again.Qualifies(r.score, shift), r.qualifies);
        EXPECT_EQ(again.AddEntry(u"again", r.score, 200, shift), r.rank);
        EXPECT_EQ(again.GetEntryCount(), 2) << "one entry for the shift";
        EXPECT_EQ(again.FindShift(shift)->mScore, r.kept);
    }
    // Another shift and results without one enter as before, even with equal points.
    EXPECT_TRUE(again.Qualifies(400, shift + 1));
    EXPECT_GT(again.AddEntry(u"next", 1200, 5, shift + 1), 0);
    EXPECT_GT(again.AddEntry(u"plain", 1200, 5), 0);
    EXPECT_GT(again.AddEntry(u"plain", 1200, 5), 0);
    EXPECT_EQ(again.GetEntryCount(), 5);
    ASSERT_TRUE(again.Save());
    EFPHighscoreTable read;
    read.Load(0, 1, 1);
    ASSERT_EQ(read.GetEntryCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(read.GetEntry(i).mShift, again.GetEntry(i).mShift) << i;
}

TEST_F(FPHighscoreTest, ReadingStopsAtAnIncompleteEntryAndAfterTheTenth) {
    // The root element's name is arbitrary on purpose: the reader goes by the entry names alone.
    std::string xml = "<anything>";
    for (int i = 0; i < 11; ++i)
        xml += "<entry" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " score=\"" +
               std::to_string(100 - i) + "\" name=\"n\" playtime=\"7\" date=\"1:2\"/>";
    WriteText("highscores1ch.xml", xml + "</anything>");
    EFPHighscoreTable table;
    table.Load(1, 1, 1);
    EXPECT_EQ(table.GetEntryCount(), 10) << "an eleventh entry is not read";
    // The text "1:2" becomes 1 in the upper and 2 in the lower 32 bits.
    EXPECT_EQ(table.GetEntry(0).mDate, (uint64_t(1) << 32) | 2u);

    // A score is read up to its first non-digit, so "9x" counts as 9. The missing play time in
    // entry03 ends the reading, and the complete entry04 behind it is not reached.
    WriteText("highscores1ch.xml", "<h><entry00 score=\"9x\" name=\"a\" playtime=\"1\" date=\"bad\"/>"
                                   "<entry01 score=\"8\" name=\"b\" playtime=\"1\" date=\"0:0\"/>"
                                   "<entry02 score=\"7\" name=\"c\" playtime=\"1\" date=\"0:0\"/>"
                                   "<entry03 score=\"6\" name=\"d\" date=\"0:0\"/>"
                                   "<entry04 score=\"5\" name=\"e\" playtime=\"1\" date=\"0:0\"/></h>");
    table.Load(1, 1, 1);
    ASSERT_EQ(table.GetEntryCount(), 3) << "entry03 lacks its play time";
    EXPECT_EQ(table.GetEntry(0).mScore, 9);
    EXPECT_EQ(table.GetEntry(0).mDate, 0u) << "an unreadable date is no date";

    // The table still holds three entries when the first of these is loaded, so a count of 0 also
    // shows that loading clears what was there.
    for (const char* bad : {"", "<h>", "not xml at all", "<h><entry00 score="}) {
        WriteText("highscores1ch.xml", bad);
        table.Load(1, 1, 1);
        EXPECT_EQ(table.GetEntryCount(), 0) << bad;
    }
}

TEST_F(FPHighscoreTest, TimesAndDatesReadAsTheScreensShowThem) {
    EFPHighscoreEntry entry;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours are neither padded nor wrapped at a
    // day, and a negative time shows as zero.
    const struct {
        int32_t seconds;
        const char* shown;
    } times[] = {{3725, "1:02:05"}, {0, "0:00:00"}, {360000, "100:00:00"}, {-1, "0:00:00"}};
    BLWString text;
    for (const auto& c : times) {
        entry.mPlayTime = c.seconds;
        entry.FormatPlayTime(text);
        EXPECT_EQ(FPNarrow(text), c.shown) << c.seconds;
    }
    EFPHighscoreTable table;
    // The fields of a record are rank, name, points, seconds and date. A false result does not
    // mean an unchanged table: the complete record before the broken one is kept.
    EXPECT_FALSE(table.LoadFromText("{1,Ann,5000,3600,2015-01-02 10:20:30}{2,Ben,4000}"))
        << "the second record has three fields";
    ASSERT_EQ(table.GetEntryCount(), 1);
    EXPECT_EQ(table.GetEntry(0).mScore, 5000);
    EXPECT_EQ(table.GetEntry(0).mPlayTime, 3600);
    table.GetEntry(0).FormatDate(text);
    EXPECT_EQ(FPNarrow(text), "2.1.2015");
    EXPECT_FALSE(table.LoadFromText("")) << "empty: the table stays";
    EXPECT_EQ(table.GetEntryCount(), 1);
    // A sixth field is tolerated, and a date too short to read costs only the date, not the record
    // or the success of the call.
    EXPECT_TRUE(table.LoadFromText("{1,A,1,1,2014-03-05 00:00:00,extra}{2,B,1,1,short}"));
    ASSERT_EQ(table.GetEntryCount(), 2);
    table.GetEntry(0).FormatDate(text);
    EXPECT_EQ(FPNarrow(text), "5.3.2014") << "the date ends at the next comma";
    EXPECT_EQ(table.GetEntry(1).mDate, 0u) << "a short date is not read";
}

} // namespace
