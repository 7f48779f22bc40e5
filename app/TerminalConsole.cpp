#include "app/TerminalConsole.h"

#include "platform/os/text.h"
#include "re_dodeziz/command.h"

#include <poll.h>
#include <unistd.h>

int TerminalConsole::Poll() {
    if (mClosed || mFd < 0) return 0;
    // Started in the background of a shell, reading the terminal would stop the program.
    if (::isatty(mFd) && ::tcgetpgrp(mFd) != ::getpgrp()) return 0;
    int run = 0;
    for (;;) {
        pollfd p{mFd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
        char buf[512];
        ssize_t n = ::read(mFd, buf, sizeof buf);
        if (n <= 0) {
            mClosed = true;
            break;
        }
        mPending.append(buf, size_t(n));
        // A line longer than any command is dropped rather than kept growing.
        if (mPending.size() > 4096 && mPending.find('\n') == std::string::npos) mPending.clear();
    }
    std::size_t end;
    while ((end = mPending.find('\n')) != std::string::npos) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The terminal speaks UTF-8; console lines are Windows-1252.
        GetCommandManager()->Execute(os::Utf8ToNarrow(line).c_str());
        ++run;
    }
    return run;
}
