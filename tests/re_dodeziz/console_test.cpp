/*
 * Checks the console's lines, channels, history and replacement, and the log file that shares its
 * output. Lines enter through Print or the free Con functions; the newest is always in the last
 * slot and keeps its leading channel character. The log tests set a global file name and reset the
 * shared log, then compare the file's full text after each step. The last tests install hooks that
 * lead errors and warnings from the base library and the engine to the same two places.
 */
#include "bl2_testutil.h"

#include "platform/engine/verror.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

// Replaces the redraw with a counter, so tests can tell how often the console asked for one.
class CountingConsole : public BLConsole {
public:
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST(Console, ChannelCharacterChoosesChannelAndIsNotShown) {
    struct Case {
        const char* line;
        BLConsole::Channel channel;
        const char* shown;
        unsigned colour;
    } cases[] = {
        {"?failed", BLConsole::kError, "failed", 0xffff0000u},
        {"!careful", BLConsole::kWarning, "careful", 0xffffff00u},
        {"&good", BLConsole::kGreen, "good", 0xff00ff00u},
        {">better", BLConsole::kLightGreen, "better", 0xff00ff80u},
        {"|note", BLConsole::kInfo, "note", 0xff00ffffu},
        {"plain ?text", BLConsole::kPlain, "plain ?text", 0xffffffffu},
        {"", BLConsole::kPlain, "", 0xffffffffu},
    };
    CountingConsole con;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BLConsole::GetChannel(c.line), c.channel);
        EXPECT_STREQ(BLConsole::StripChannel(c.line), c.shown);
        EXPECT_EQ(BLConsole::GetChannelColour(c.channel), c.colour);
        // The line is passed as an argument, not as the format, so a percent sign in a case could
        // not be taken as a conversion.
        con.Print("%s", c.line);
        EXPECT_STREQ(con.GetLines()[BLConsole::kLines - 1]->GetText(), c.line); // stored with its character
    }
}

TEST(Console, KeepsTheLast500Lines) {
    CountingConsole con;
    for (int i = 0; i < 600; ++i) con.Print("line %d", i);
    EXPECT_STREQ(con.GetLines()[499]->GetText(), "line 599");
    EXPECT_STREQ(con.GetLines()[0]->GetText(), "line 100");
    EXPECT_EQ(con.refreshes, 600);
    con.Clear();
    EXPECT_TRUE(con.GetLines()[499]->IsEmpty());
    // Clearing empties the lines without asking for a redraw, so the count stays at one per print.
    EXPECT_EQ(con.refreshes, 600);
}

TEST(Console, PrintIsCutAt2048Bytes) {
    CountingConsole con;
    std::string big(5000, 'x');
    con.Print("%s", big.c_str());
    // The 2048 bytes include the terminator, which leaves 2047 characters.
    EXPECT_EQ(con.GetLines()[499]->GetLength(), 2047);
}

TEST(Console, HoldDefersRefreshUntilReleased) {
    CountingConsole con;
    con.SetHold(true);
    con.Print("a");
    con.Print("b");
    EXPECT_EQ(con.refreshes, 0);
    con.SetHold(false);
    // Two held prints lead to a single redraw on release, not one for each line.
    EXPECT_EQ(con.refreshes, 1);
}

TEST(Console, HistoryMovesRepeatsAndDropsTheOldest) {
    CountingConsole con;
    con.AddHistory("one");
    con.AddHistory("two");
    // Repeats are matched without regard to case: "ONE" takes the place of "one" and moves to the
    // newest end, so the count stays at 2.
    con.AddHistory("ONE");
    EXPECT_EQ(con.GetHistoryCount(), 2);
    EXPECT_STREQ(con.GetHistory()[0]->GetText(), "two");
    EXPECT_STREQ(con.GetHistory()[1]->GetText(), "ONE");
    for (int i = 0; i < 60; ++i) con.AddHistory(BLString("cmd %d", i).GetText());
    EXPECT_EQ(con.GetHistoryCount(), 50);
    // 2 + 60 entries exceed the limit of 50 by 12, which drops "two", "ONE" and "cmd 0" to "cmd
    // 9".
    EXPECT_STREQ(con.GetHistory()[0]->GetText(), "cmd 10");
    EXPECT_STREQ(con.GetHistory()[49]->GetText(), "cmd 59");

    CountingConsole copy;
    con.SetHistoryCursor(3);
    con.Print("shown");
    copy.CopyFrom(&con);
    // Copying from null must change nothing: the checks below still find the first copy's content.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetHistoryCount(), 50);
    EXPECT_EQ(copy.GetHistoryCursor(), 3);
    EXPECT_STREQ(copy.GetHistory()[49]->GetText(), "cmd 59");
    EXPECT_STREQ(copy.GetLines()[499]->GetText(), "shown");
    // The counter belongs to the test class and is not copied, so 1 is the redraw made by the one
    // real copy.
    EXPECT_EQ(copy.refreshes, 1);
}

TEST(Console, ReplacedConsoleReceivesPrintsUntilHandedBack) {
    CountingConsole view;
    // The base console is taken before the switch, to prove that null brings back the same object.
    BLConsole* base = GetConsole();
    SetConsole(&view);
    ConPrint("!to the view");
    EXPECT_STREQ(view.GetLines()[499]->GetText(), "!to the view");
    // The view is a local object, so it has to be handed back before the test ends or later prints
    // would reach a destroyed console.
    SetConsole(nullptr);
    EXPECT_EQ(GetConsole(), base);
    ConPrint("to the base");
    EXPECT_EQ(LastLine(), "to the base");
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir / "q4.log";
        fs_logfile.SetString(path.c_str());
        // The reset follows the name change, so the log starts this test afresh on the new path.
        GetLog()->Reset();
        s_debug = false;
    }
    // Name, log and debug switch are global. They are put back while the scratch folder still
    // exists, since the dir member is destroyed only after this.
    void TearDown() override {
        fs_logfile.SetString("");
        GetLog()->Reset();
        s_debug = false;
    }
    TempDir dir;
    std::string path;
};

TEST_F(LogTest, EmptiedOnFirstUseThenAppendedLineByLine) {
    WriteText(path, "from the last run\n");
    GetLog()->Write("first %d", 1);
    // The first write discards the earlier content, and each write adds its own line break.
    EXPECT_EQ(ReadText(path), "first 1\n");
    GetLog()->Write("second");
    ConPrintAndLog("?third\n"); // the trailing line break is dropped
    // The log keeps the channel character and gets one line break, not two.
    EXPECT_EQ(ReadText(path), "first 1\nsecond\n?third\n");
    EXPECT_EQ(LastLine(), "?third");
    ConPrint("console only");
    EXPECT_EQ(ReadText(path), "first 1\nsecond\n?third\n");
}

TEST_F(LogTest, WriteCutsAt1023AndEmptyNameWritesNothing) {
    std::string big(3000, 'y');
    GetLog()->Write("%s", big.c_str());
    // 1023 characters plus the line break make 1024 bytes.
    EXPECT_EQ(ReadText(path).size(), 1024u);
    ConPrintAndLog("%s", big.c_str()); // print and log keeps its 2048-byte line
    // The longer limit gives 2047 characters plus the line break, so the file grows by 2048 to
    // 3072 bytes.
    EXPECT_EQ(ReadText(path).size(), 1024u + 2048u);
    fs_logfile.SetString("");
    GetLog()->Write("lost");
    EXPECT_EQ(ReadText(path).size(), 1024u + 2048u);
}

TEST_F(LogTest, DebugOutputOnlyWhileDebugIsOn) {
    ConDebugLog("hidden log");
    ConDebugPrintAndLog("hidden both");
    GetConsole()->DebugPrintAndLog("hidden member");
    // Three calls were made, so looking at the last three lines is enough to catch any that got
    // through.
    EXPECT_FALSE(ConsoleHas("hidden", 3));
    s_debug = true;
    ConDebugLog("debug log");
    ConDebugPrintAndLog("debug both");
    // The whole file is compared, so this also shows that none of the hidden calls wrote to the
    // log.
    EXPECT_EQ(ReadText(path), "debug log\ndebug both\n");
    EXPECT_EQ(LastLine(), "debug both");
    // A format's own line break does not leave an empty line in the log.
    ConDebugLog("debug %s\n", "ended");
    ConLog("plain %s\r\n", "ended");
    EXPECT_EQ(ReadText(path), "debug log\ndebug both\ndebug ended\nplain ended\n");
}

TEST_F(LogTest, ErrorsAndWarningsOfTheBaseLibraryReachTheLog) {
    ConInstallHooks();
    // Constructing the error is enough to report it; nothing is thrown here.
    BLError e("Out of memory", 1, "re_dodeziz\\list.h", 219);
    BLWarn("!BLRingBuffer::SetMaxSize: Buffer not empty");
    std::string log = ReadText(path);
    // The entry gives the code, source file, line and message in that order.
    EXPECT_NE(log.find("*** EXCEPTION 1 at re_dodeziz\\list.h (219): Out of memory"), std::string::npos)
        << log;
    EXPECT_NE(log.find("!BLRingBuffer::SetMaxSize: Buffer not empty"), std::string::npos) << log;
    EXPECT_EQ(LastLine(), "!BLRingBuffer::SetMaxSize: Buffer not empty");
}

TEST_F(LogTest, TheEnginesReportsReachTheConsoleAndTheLogWithTheirChannel) {
    ConInstallHooks();
    Vision::Error.Warning("Texture file not found: %s", "mod:Textures/none.dds");
    // The hook adds the "!" itself: the engine's warning text has no channel character. A system
    // message stays plain.
    EXPECT_EQ(LastLine(), "!Texture file not found: mod:Textures/none.dds");
    Vision::Error.SystemMessage("plain %d", 7);
    EXPECT_EQ(LastLine(), "plain 7");
    const std::string log = ReadText(path);
    EXPECT_NE(log.find("!Texture file not found: mod:Textures/none.dds\n"), std::string::npos) << log;
    EXPECT_NE(log.find("plain 7\n"), std::string::npos) << log;
    // The engine's error object is global, so the hook is taken out to keep later reports away
    // from it.
    Vision::Error.SetReportHook(nullptr);
}

} // namespace
