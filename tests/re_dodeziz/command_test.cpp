#include "bl2_testutil.h"

#include "re_dodeziz/command.h"
#include "re_dodeziz/compressedfile.h"
#include "re_dodeziz/variable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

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

// Files cost far more than commands (a file that runs itself twice would read thousands
// within one command budget), so one line reads at most kMaxFiles and then stops.
TEST_F(CommandTest, ALineRunsAtMostKMaxFilesFiles) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"save", W(dir.Path()));
    std::string many;
    for (int i = 0; i < BLCommandManager::kMaxFiles + 50; ++i) many += "exec save:leaf.cfg\n";
    WriteText(dir / "many.cfg", many);
    WriteText(dir / "leaf.cfg", "t_rec x\n");
    EXPECT_FALSE(m->Execute("exec save:many.cfg; t_rec after"));
    EXPECT_TRUE(ConsoleHas("?exec: too many files in one line"));
    // many.cfg is the first file; the leaves read after it fill the allowance.
    EXPECT_EQ(gSeen, std::vector<std::string>(BLCommandManager::kMaxFiles - 1, "t_rec(x)"));
    // The next line has its own allowance.
    WriteText(dir / "once.cfg", "t_rec once\n");
    gSeen.clear();
    EXPECT_TRUE(m->Execute("exec save:once.cfg"));
    EXPECT_EQ(gSeen, std::vector<std::string>{"t_rec(once)"});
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

// A script that never ends (a device, a pipe) or is huge is refused before it is read;
// one of exactly the largest size still runs.
TEST_F(CommandTest, ExecRefusesEndlessAndOversizeFiles) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"save", W(dir.Path()));
    const size_t cap = BLCommandManager::kMaxFileSize;
    auto sized = [&](const char* name, size_t size) {
        WriteText(dir / name, "t_rec ran\n");
        std::filesystem::resize_file(dir / name, size); // the rest reads as zeros
    };
    sized("edge.cfg", cap);
    sized("big.cfg", cap + 1);
    // Small on disk, over the cap once inflated.
    const std::vector<unsigned char> blank(cap + 1, '\n');
    WriteBytes(dir / "packed.cfg", bl_compressed::Pack(blank.data(), blank.size()));
    // A header claiming more than 2 GiB (over what a length can hold): refused on opening.
    std::vector<unsigned char> claim(bl_compressed::kHeaderSize, 0);
    std::copy_n(bl_compressed::kMagic, 4, claim.begin());
    claim[4] = 1;     // version
    claim[11] = 0x90; // uncompressed size 0x90000000
    claim[14] = 0x30; // compressed size 0x300000
    WriteBytes(dir / "claim.cfg", claim);
    std::filesystem::resize_file(dir / "claim.cfg", bl_compressed::kHeaderSize + 0x300000);
    ASSERT_EQ(::mkfifo((dir / "pipe.cfg").c_str(), 0600), 0);

    struct Case {
        const char* line;
        bool ok;
        const char* report; // null: runs the file's command
    } cases[] = {
        {"exec save:edge.cfg", true, nullptr},
        {"exec save:big.cfg", false, "?exec: \"save:big.cfg\" is too large (more than 1048576 bytes)"},
        {"exec save:packed.cfg", false, "?exec: \"save:packed.cfg\" is too large"},
        {"exec save:claim.cfg", false, "?exec: cannot open \"save:claim.cfg\""},
        {"exec save:pipe.cfg", false, "?exec: cannot open \"save:pipe.cfg\""},
        {"exec /dev/zero", false, "?exec: cannot open \"/dev/zero\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gSeen.clear();
        // Run aside: a read that waits on the pipe must fail the test, not hang it.
        auto run = std::async(std::launch::async, [&] { return m->Execute(c.line); });
        if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "exec did not return";
            const int w = ::open((dir / "pipe.cfg").c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w); // a writer that leaves at once ends the reader's wait
        }
        EXPECT_EQ(run.get(), c.ok);
        if (c.report) {
            EXPECT_TRUE(ConsoleHas(c.report, 3)) << LastLine();
            EXPECT_TRUE(gSeen.empty());
        } else {
            EXPECT_EQ(gSeen, std::vector<std::string>{"t_rec(ran)"});
        }
    }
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
