#include "app/TerminalConsole.h"
#include "re_dodeziz/command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;

bool Record(const BLCommand& command) {
    g_seen.push_back(std::string(command.GetArgs().View()));
    return true;
}

BLCommand g_record("terminal_test_record", Record);

TEST(TerminalConsole, RunsCompleteLinesAndKeepsTheRest) {
    g_seen.clear();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalConsole console(fds[0]);
    EXPECT_EQ(console.Poll(), 0) << "nothing waiting: no blocking, nothing run";
    std::string text = "terminal_test_record one\r\n\nterminal_test_record tw";
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    EXPECT_EQ(console.Poll(), 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"one"}));
    ASSERT_EQ(::write(fds[1], "o\n", 2), 2);
    EXPECT_EQ(console.Poll(), 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"one", "two"}));
    ::close(fds[1]);
    EXPECT_EQ(console.Poll(), 0) << "end of input";
    EXPECT_EQ(console.Poll(), 0);
    ::close(fds[0]);
}

} // namespace
