/*
 * Checks the lock that admits one instance of a program, the user and computer names, and the
 * message box with and without a handler. The lock has to work between processes, so the tests
 * fork children that try to take it and hand back the result as their exit code. XDG_RUNTIME_DIR
 * is set before the fork because a child inherits the environment. The message box handler is
 * process-wide state, which each test using it sets first; the last one removes it again.
 */
#include "platform/os/process.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

// Runs `child` in a forked process and returns its exit code (-1 when it did not exit).
template <class F>
int InChildProcess(F child) {
    // fork copies unwritten stdio buffers into the child, where a flush would print the same text
    // a second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    // _exit ends the child at once, without exit handlers or destructors of static objects, so it
    // never returns into the test run. Objects local to child() are already destroyed by then.
    if (pid == 0) _exit(child());
    if (pid < 0) return -1;
    int status = 0;
    // An exit code lies between 0 and 255, so -1 cannot be mistaken for a result of the child.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The lock is a local object of the child and is gone before the child exits. A successful try
// therefore does not block later ones.
int TryLockInChild(const std::string& name, const std::string& fallback) {
    return InChildProcess([&] {
        os::InstanceLock lock;
        return int(lock.Acquire(name, fallback));
    });
}

constexpr int kAcquired = int(os::InstanceLock::Result::Acquired);
constexpr int kBusy = int(os::InstanceLock::Result::Busy);

TEST(InstanceLock, SecondProcessIsRefused) {
    TempDir dir;
    dir.Folder("run");
    // The runtime folder exists and is preferred, so the fallback passed below need not exist.
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").c_str());
    os::InstanceLock lock;
    ASSERT_EQ(lock.Acquire("q4test", dir / "unused"), os::InstanceLock::Result::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(lock.Path(), dir / "run/q4test.lock");

    // The child builds its own InstanceLock while the parent still holds the name.
    EXPECT_EQ(TryLockInChild("q4test", dir.Path()), kBusy) << "a second process took the lock";
    EXPECT_EQ(TryLockInChild("othergame", dir.Path()), kAcquired) << "another program's name is not ours";

    // A second lock in the same process is refused as well.
    os::InstanceLock again;
    // Refusal must not depend on the process: a lock that merely compared process ids would let
    // this one through.
    EXPECT_EQ(again.Acquire("q4test", ""), os::InstanceLock::Result::Busy);
    EXPECT_FALSE(again.IsHeld());

    std::ifstream in(lock.Path());
    long pid = 0;
    in >> pid;
    // The file holds the process id of the holder. It is read after the refused attempts, so a
    // failed Acquire must not overwrite it, not even from another process.
    EXPECT_EQ(pid, long(getpid()));

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(TryLockInChild("q4test", dir.Path()), kAcquired) << "a released lock stays taken";
}

TEST(InstanceLock, EndedProcessLeavesNoLockBehind) {
    TempDir dir;
    // Null unsets the variable, so both processes use the fallback folder.
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    // The child takes the lock and ends without releasing it.
    int code = InChildProcess([&] {
        auto* lock = new os::InstanceLock; // never destroyed: the exit must free it
        return int(lock->Acquire("q4test", dir.Path()));
    });
    EXPECT_EQ(code, kAcquired);
    os::InstanceLock lock;
    // Whatever file the child left behind must not count as a lock; what matters is whether a
    // living process holds it.
    EXPECT_EQ(lock.Acquire("q4test", dir.Path()), os::InstanceLock::Result::Acquired);
}

// The runtime folder is used if it is absolute and exists; otherwise the fallback is used, and
// with neither the result is Error. No missing folder is created for the lock.
TEST(InstanceLock, FolderOfTheLockFile) {
    TempDir dir;
    dir.Folder("run");
    dir.Folder("save");
    struct Case {
        const char* runtime; // relative to the temp folder; null unset; "rel" a relative value
        const char* fallback;
        std::string path; // relative to the temp folder; "" for an error
    } cases[] = {
        {"run", "save", "run/game.lock"},
        {nullptr, "save", "save/game.lock"},
        {"missing", "save", "save/game.lock"},
        {"rel", "save", "save/game.lock"},
        {nullptr, nullptr, ""},
        {nullptr, "missing", ""},
    };
    for (const auto& c : cases) {
        std::string runtimeValue = c.runtime == nullptr              ? ""
                                   : std::string(c.runtime) == "rel" ? "run"
                                                                     : dir / c.runtime;
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime ? runtimeValue.c_str() : nullptr);
        // A new lock for each row gives up the previous one at the end of its round. Three rows in
        // a row use save/game.lock and would otherwise get Busy.
        os::InstanceLock lock;
        auto result = lock.Acquire("game", c.fallback ? dir / c.fallback : "");
        if (c.path.empty()) {
            EXPECT_EQ(result, os::InstanceLock::Result::Error) << (c.runtime ? c.runtime : "-");
        } else {
            EXPECT_EQ(result, os::InstanceLock::Result::Acquired) << (c.runtime ? c.runtime : "-");
            EXPECT_EQ(lock.Path(), dir / c.path);
        }
    }
    os::InstanceLock lock;
    // The name becomes part of a file name, so an empty one, dot names and any with a slash or
    // backslash are refused. Otherwise "a/b" would put the lock file into another folder.
    for (const char* bad : {"", ".", "..", "a/b", "..\\x"})
        EXPECT_EQ(lock.Acquire(bad, dir.Path()), os::InstanceLock::Result::Error) << bad;
}

// Runs a shell command and returns its output without the line ends at the end. If the command
// cannot run or prints nothing, the result is empty and the callers skip their comparison.
std::string CommandOutput(const char* command) {
    std::string out;
    if (std::FILE* p = popen(command, "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(Process, UserAndComputerNames) {
    std::string user = os::GetUserName();
    EXPECT_FALSE(user.empty());
    std::string expectedUser = CommandOutput("id -un 2>/dev/null");
    if (!expectedUser.empty()) {
        EXPECT_EQ(user, expectedUser);
    }

    std::string host = os::GetComputerName();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find('.'), std::string::npos);
    std::string expectedHost = CommandOutput("uname -n 2>/dev/null");
    if (!expectedHost.empty()) {
        // The computer name is cut at the first dot, so "box.lan" gives "box". Without a dot, find
        // gives npos and substr keeps the whole name.
        EXPECT_EQ(host, expectedHost.substr(0, expectedHost.find('.')));
    }
}

// text, title and style record what the handler received; answer goes the other way and is set by
// the test before the call.
struct Shown {
    std::string text, title;
    unsigned style = 0;
    int answer = 0;
};
// Global because the handler is a plain function without a parameter for the caller's own data.
Shown gShown;

int RecordingHandler(const std::string& text, const std::string& title, unsigned style) {
    gShown.text = text;
    gShown.title = title;
    gShown.style = style;
    return gShown.answer;
}

TEST(Process, MessageBoxWithoutDisplayDeclines) {
    os::SetMessageBoxHandler(nullptr);
    // Without a handler the answer is the one that declines: Cancel where the box has it, else No,
    // and OK where there is no choice. The icon bits in the style must not change that.
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {
        {os::MB_OK, os::IDOK},
        {os::MB_OK | os::MB_ICONERROR, os::IDOK},
        {os::MB_OKCANCEL, os::IDCANCEL},
        {os::MB_YESNO | os::MB_ICONWARNING, os::IDNO},
        {os::MB_YESNOCANCEL | os::MB_ICONQUESTION, os::IDCANCEL},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        int answer = os::MessageBox("all prototypes will be saved. continue?", "warning", c.style);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.style;
        EXPECT_NE(err.find("warning: all prototypes will be saved. continue?"), std::string::npos) << err;
    }
}

TEST(Process, MessageBoxGoesToTheInstalledHandler) {
    os::SetMessageBoxHandler(&RecordingHandler);
    // Starts from empty fields, so a handler that is never called cannot pass with values from an
    // earlier use.
    gShown = Shown{};
    gShown.answer = os::IDYES;
    testing::internal::CaptureStderr();
    EXPECT_EQ(os::MessageBox("Text \xC3\xA4", "Title", os::MB_YESNO), os::IDYES);
    // When the handler answers, nothing goes to stderr as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gShown.text, "Text \xC3\xA4");
    EXPECT_EQ(gShown.title, "Title");
    EXPECT_EQ(gShown.style, os::MB_YESNO);

    // A handler that cannot show the box leaves it to stderr.
    gShown.answer = 0;
    testing::internal::CaptureStderr();
    // An answer of 0 is no button, so it counts as not shown: the text goes to stderr and a Yes/No
    // box gives No, just as without a handler.
    EXPECT_EQ(os::MessageBox("Text", "Title", os::MB_YESNO), os::IDNO);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Title: Text"), std::string::npos);
    // Later message boxes in this process would otherwise still reach the recording handler.
    os::SetMessageBoxHandler(nullptr);
}

} // namespace
