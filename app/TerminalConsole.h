// Console commands typed into the terminal the program was started from: each line
// runs as a console line ("quit", "set ...", ...), and the lines it prints on the console
// come out on standard output. Useful headless, before the in-game console exists, and
// for scripted runs.
#pragma once

#include <string>

class TerminalConsole {
public:
    explicit TerminalConsole(int fd = 0) : mFd(fd) {}
    // Runs every complete line waiting on the descriptor without blocking; returns the
    // number of lines run. Stops for good at end of input.
    int Poll();
    // The next frame's step of the input the terminal's commands queued ("click", "typing",
    // ... in TerminalInput.cpp): its events go into the window system's queue.
    static void StepInput();
    static bool HasWaitingInput();

private:
    int mFd;
    bool mClosed = false;
    std::string mPending;
};
