#include "bl2_testutil.h"

#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

std::vector<std::string> gSeen;

bool Record(const BLCommand& c) {
    gSeen.push_back(std::string(c.GetName().GetText()) +
                    (c.HasArgs() ? "(" + std::string(c.GetArgs().GetText()) + ")" : ""));
    return true;
}

bool RecordText(const BLString& args) {
    gSeen.push_back(std::string("text(") + args.GetText() + ")");
    return !(args == "fail");
}

// "t_deep N" runs "t_deep N-1" down to 0: N + 1 nested command lines.
bool Deep(const BLString& args) {
    int n = std::atoi(args.GetText());
    if (n <= 0) return true;
    return GetCommandManager()->Execute(BLString("t_deep %d", n - 1).GetText());
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override { gSeen.clear(); }
    BLCommand rec{"t_rec", &Record};
    BLCommand text{"t_text", &RecordText};
    BLCommand deep{"t_deep", &Deep};
    BLCommandManager* m = GetCommandManager();
};

TEST_F(CommandTest, LinesSplitIntoCommandsWithTheirArguments) {
    struct Case {
        const char* line;
        bool ok;
        std::vector<std::string> seen;
    } cases[] = {
        {"t_rec", true, {"t_rec"}},
        {"  T_REC   a  b  ", true, {"t_rec(a  b)"}},
        {"t_rec 1; t_text 2 ;t_rec", true, {"t_rec(1)", "text(2)", "t_rec"}},
        {"t_text \"a;b\"; t_rec", true, {"text(\"a;b\")", "t_rec"}},
        {"t_text fail; t_rec x", false, {"text(fail)", "t_rec(x)"}},
        {";;", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gSeen.clear();
        EXPECT_EQ(m->Execute(c.line), c.ok);
        EXPECT_EQ(gSeen, c.seen);
    }
}

TEST_F(CommandTest, UnknownCommandsSaySo) {
    EXPECT_FALSE(m->Execute("t_nothing here"));
    EXPECT_EQ(LastLine(), "?Unknown command: t_nothing");
}

TEST_F(CommandTest, DollarInsertsVariableValues) {
    BLVariable speed("t_speed", 2.5f);
    BLVariable who("t_who", "Anna");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"$t_speed", "2.5"},
        {"go $T_WHO!", "go Anna!"},
        {"$t_who$t_speed", "Anna2.5"},
        {"cost $$5", "cost $5"},
        {"$t_unknown stays", "$t_unknown stays"},
        {"end $", "end $"},
    };
    for (const Case& c : cases) EXPECT_STREQ(BLCommandManager::Expand(c.in).GetText(), c.out) << c.in;
    EXPECT_TRUE(m->Execute("t_rec $t_who at $t_speed"));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"t_rec(Anna at 2.5)"}));
}

TEST_F(CommandTest, AliasesRunTheirCommandLines) {
    ASSERT_TRUE(m->Execute("alias t_both \"t_rec one; t_rec two\""));
    EXPECT_FALSE(m->SetAlias("t_rec", "t_text"));    // a command's name
    EXPECT_FALSE(m->SetAlias("bad name", "t_text")); // not a name
    EXPECT_TRUE(m->Execute("T_BOTH"));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"t_rec(one)", "t_rec(two)"}));
    EXPECT_TRUE(m->Execute("unalias t_both"));
    EXPECT_FALSE(m->Execute("t_both"));
    EXPECT_EQ(LastLine(), "?Unknown command: t_both");
}

TEST_F(CommandTest, NestingDeeperThan128IsRefused) {
    EXPECT_TRUE(m->Execute("t_deep 127")); // 128 nested lines
    EXPECT_FALSE(m->Execute("t_deep 128"));
    EXPECT_EQ(LastLine(), "?Recursive command sequence");

    m->SetAlias("t_loop", "t_rec; t_loop");
    EXPECT_FALSE(m->Execute("t_loop"));
    EXPECT_EQ(LastLine(), "?Recursive command sequence");
    EXPECT_EQ(gSeen.size(), 127u); // lines 2 to 128 ran before the refusal
    m->RemoveAlias("t_loop");
    EXPECT_TRUE(m->Execute("t_rec after"));
}

// Depth is bounded, breadth is not: "a;a" doubles at every level and would run about
// 2^128 commands. One line runs at most kMaxCommands; the next line has its own budget.
TEST_F(CommandTest, ALineThatFansOutStopsAtTheCommandBudget) {
    ASSERT_TRUE(m->Execute("alias t_fan \"t_rec; t_fan; t_fan\""));
    EXPECT_FALSE(m->Execute("t_fan"));
    EXPECT_EQ(LastLine(), "?Too many commands in one line");
    EXPECT_GT(gSeen.size(), 1000u);
    EXPECT_LT(gSeen.size(), size_t(BLCommandManager::kMaxCommands));
    m->RemoveAlias("t_fan");
    gSeen.clear();
    EXPECT_TRUE(m->Execute("t_rec after"));
    EXPECT_EQ(gSeen.size(), 1u);

    // A file run from a line shares its budget: what follows the fan-out is refused.
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"save", W(dir.Path()));
    WriteText(dir / "fan.cfg", "alias t_fan \"t_fan; t_fan\"\nt_fan\nt_rec last\n");
    gSeen.clear();
    EXPECT_FALSE(m->Execute("exec save:fan.cfg"));
    EXPECT_TRUE(gSeen.empty());
    m->RemoveAlias("t_fan");
    BLFileSystem::RemoveAllDevices();
}

TEST_F(CommandTest, ExecRunsACommandFile) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"save", W(dir.Path()));
    WriteText(dir / "autoexec.cfg",
              "// comment\r\nt_rec first\r\n\n# other comment\nt_rec second; t_rec third\n");
    EXPECT_TRUE(m->Execute("exec save:autoexec.cfg"));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"t_rec(first)", "t_rec(second)", "t_rec(third)"}));
    EXPECT_FALSE(m->Execute("exec save:none.cfg"));
    EXPECT_TRUE(ConsoleHas("none.cfg", 1));
    BLFileSystem::RemoveAllDevices();
}

TEST_F(CommandTest, ArgumentsOfAnOuterCallSurviveANestedOne) {
    static BLCommand* self = nullptr;
    static std::string after;
    struct Local {
        static bool Run(const BLCommand& c) {
            if (c.GetArgs() == "outer") {
                GetCommandManager()->Execute("t_self inner");
                after = c.GetArgs().GetText();
            }
            return true;
        }
    };
    BLCommand s("t_self", &Local::Run);
    self = &s;
    EXPECT_TRUE(m->Execute("t_self outer"));
    EXPECT_EQ(after, "outer");
    EXPECT_FALSE(self->HasArgs());
}

} // namespace
