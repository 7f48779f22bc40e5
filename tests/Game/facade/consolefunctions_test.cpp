/*
 * Drives the console and log printers, the by-name variable accessors, the command-line runner and
 * the sleep hook, and compares what they leave behind. Expected lines carry a leading mark, "!"
 * for warnings and "?" for errors. The console is cleared between the cases of a loop, whereas the
 * log keeps growing within a test, so log lines are compared from a remembered position or by the
 * last one. The variables and the command defined at namespace scope outlive a single test, so a
 * test that changes a value puts the default back before it ends.
 */
#include "../commands/commandtestutil.h"

#include "Game/facade/ConsoleFunctions.h"
#include "re_dodeziz/command.h"

#include <gtest/gtest.h>

namespace {

using namespace commandtest;

class ConsoleFunctionsTest : public ::testing::Test {
protected:
    CommandWorld world;
};

TEST_F(ConsoleFunctionsTest, EachPrinterWritesItsChannelToItsPlaces) {
    struct Case {
        const char* label;
        std::function<void()> print;
        std::vector<std::string> console, log;
    };
    const std::vector<Case> cases = {
        {"PrintWarning", [] { PrintWarning("w%d", 1); }, {"!w1"}, {}},
        {"PrintWarningMessage", [] { PrintWarningMessage("w%s", "2"); }, {"!w2"}, {"!w2"}},
        {"PrintErrorMessage", [] { PrintErrorMessage("e%.1f", 3.0); }, {"?e3.0"}, {"?e3.0"}},
        {"LogWarning", [] { LogWarning("l%c", '4'); }, {}, {"!l4"}},
    };
    // Number of log lines left by earlier cases. PrintWarningMessage leaves one, so the
    // PrintErrorMessage case compares from index 1 and sees just "?e3.0".
    size_t logged = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        GetConsole()->Clear();
        k.print();
        EXPECT_EQ(ConsoleLines(), k.console);
        std::vector<std::string> log = world.LogLines();
        EXPECT_EQ(std::vector<std::string>(log.begin() + long(logged), log.end()), k.log);
        logged = log.size();
    }
}

TEST_F(ConsoleFunctionsTest, AFormattedPercentSignIsWrittenUnchanged) {
    // The text is an argument, not the format: a second formatting pass would look for a number
    // behind its "%d".
    PrintErrorMessage("%s", "100%d %s done");
    PrintWarning("%s", "50%%");
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"?100%d %s done", "!50%%"}));
    EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"?100%d %s done"}));
}

TEST_F(ConsoleFunctionsTest, TextsUpTo1022CharactersAreWrittenWholeLongerOnesCut) {
    // The lengths straddle the limit: 1021 and 1022 come out whole, 1023 and 3000 both as 1022
    // characters. The leading mark is not counted, so a full line holds 1023.
    for (size_t length : {1021u, 1022u, 1023u, 3000u}) {
        SCOPED_TRACE(length);
        GetConsole()->Clear();
        const std::string text(length, 'x');
        const int written = PrintWarningMessage("%s", text.c_str());
        const size_t kept = std::min<size_t>(length, 1022);
        EXPECT_EQ(written, int(kept));
        EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"!" + std::string(kept, 'x')});
        LogWarning("%s", text.c_str());
        EXPECT_EQ(world.LogLines().back(), "!" + std::string(kept, 'x'));
    }
}

BLVariable test_facade_int("test_facade_int", 5);
BLVariable test_facade_float("test_facade_float", 1.5f);
BLVariable test_facade_text("test_facade_text", "abc");

// Refuses just one thing, the call before a change to "7". The call with before false is accepted
// whatever the text, as the value is no longer in question then.
bool RefuseSeven(BLVariable*, bool before, const BLWString& text) {
    return !before || !(text == u"7");
}
BLVariable test_facade_picky("test_facade_picky", 1, 0, RefuseSeven);

TEST_F(ConsoleFunctionsTest, VariablesAreReadByNameAndUnknownOnesReadAsNothing) {
    EXPECT_EQ(GetIntVariable("test_facade_int"), 5);
    EXPECT_EQ(GetIntVariable("TEST_FACADE_INT"), 5);
    EXPECT_FLOAT_EQ(GetFloatVariable("test_facade_float"), 1.5f);
    EXPECT_STREQ(GetStringVariable("test_facade_text"), "abc");
    // An unknown number reads as zero, which a known variable may hold too. An unknown text reads
    // as a null pointer, so callers have to check it before use.
    EXPECT_EQ(GetIntVariable("no_such_variable"), 0);
    EXPECT_EQ(GetFloatVariable("no_such_variable"), 0.0f);
    EXPECT_EQ(GetStringVariable("no_such_variable"), nullptr);
    EXPECT_EQ(GetIntVariable(nullptr), 0);
}

TEST_F(ConsoleFunctionsTest, SettingAKnownVariableAnswersWhatTheVariableAnswers) {
    EXPECT_TRUE(SetIntVariable("test_facade_int", 9));
    EXPECT_EQ(test_facade_int.GetInt(), 9);
    EXPECT_TRUE(SetFloatVariable("test_facade_float", 2.25f));
    EXPECT_FLOAT_EQ(test_facade_float.GetFloat(), 2.25f);
    EXPECT_TRUE(SetStringVariable("test_facade_text", "xyz"));
    EXPECT_STREQ(test_facade_text.GetString().GetText(), "xyz");

    EXPECT_FALSE(SetIntVariable("test_facade_picky", 7)) << "the change handler refuses";
    EXPECT_EQ(test_facade_picky.GetInt(), 1);
    // While the override is on, the value 9 set above stays and the call answers false. It has to
    // be switched off again because the variable lives on after this test.
    test_facade_int.SetOverride(true);
    EXPECT_FALSE(SetIntVariable("test_facade_int", 3)) << "overridden";
    test_facade_int.SetOverride(false);
    EXPECT_EQ(test_facade_int.GetInt(), 9);
    EXPECT_TRUE(ConsoleLines().empty());
    // Other tests expect the defaults, such as 5 in test_facade_int.
    test_facade_int.ResetToDefault();
    test_facade_float.ResetToDefault();
    test_facade_text.ResetToDefault();
}

// The answer is true for an unknown name as well, so a caller cannot tell from it that anything
// was set; the console line alone shows the miss.
TEST_F(ConsoleFunctionsTest, SettingAnUnknownVariableReportsItAndAnswersTrue) {
    struct Case {
        const char* label;
        std::function<bool()> set;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"int", [] { return SetIntVariable("no_such_int", 4); }, "?variable no_such_int not found"},
        {"text", [] { return SetStringVariable("no_such_text", "v w"); }, "?variable no_such_text not found"},
        {"float", [] { return SetFloatVariable("no_such_float", 0.5f); },
         "?variable no_such_float not found"},
        // A blank in the name must not make the rest of it a value of another variable.
        {"name with a blank", [] { return SetIntVariable("test_facade_int 8 x", 1); },
         "?variable test_facade_int 8 x not found"},
        {"empty name", [] { return SetIntVariable("", 1); }, "?variable  not found"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        GetConsole()->Clear();
        EXPECT_TRUE(k.set());
        EXPECT_EQ(ConsoleLines(), std::vector<std::string>{k.line});
    }
    // Had the name with a blank been split, this variable would now hold 8 instead of its default.
    EXPECT_EQ(test_facade_int.GetInt(), 5);
}

// RecordCommand is a plain function without an object of its own, so it leaves its run count and
// arguments here for the test.
int g_ran = 0;
std::string g_args;
bool RecordCommand(const BLCommand& command) {
    ++g_ran;
    g_args = command.GetArgs().GetText();
    return true;
}
BLCommand test_facade_command("test_facade_command", RecordCommand);

TEST_F(ConsoleFunctionsTest, ConsoleCommandLinesRunThroughTheOneCommandRegistry) {
    EXPECT_EQ(GetCommandManager(), GetCommandManager());
    g_ran = 0;
    EXPECT_TRUE(ExecuteConsoleCommand("test_facade_command one two"));
    EXPECT_EQ(g_ran, 1);
    // The arguments start after the blank that ends the command's name.
    EXPECT_EQ(g_args, "one two");
    EXPECT_FALSE(ExecuteConsoleCommand("no_such_command_here"));
    EXPECT_FALSE(ExecuteConsoleCommand(nullptr));
    EXPECT_EQ(g_ran, 1);
}

std::vector<uint32_t> g_sleeps;
void RecordSleep(uint32_t ms) {
    g_sleeps.push_back(ms);
}

TEST_F(ConsoleFunctionsTest, PausesGoToTheSleepAndANegativeTimeDoesNotPause) {
    g_sleeps.clear();
    SetSleepFunction(RecordSleep);
    SleepMilliseconds(25);
    SleepMilliseconds(0);
    // A negative time still reaches the sleep function, as 0. Passed on unchanged, -5 would turn
    // into 4294967291 in the unsigned parameter, a pause of weeks.
    SleepMilliseconds(-5);
    SetSleepFunction(nullptr);
    SleepMilliseconds(1); // the system's again: not recorded
    EXPECT_EQ(g_sleeps, (std::vector<uint32_t>{25, 0, 0}));
}

} // namespace
