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
    // Waits up to that many seconds for the next frame, meanwhile answering the questions
    // typed that only read what the last frame left (where things are, what the screen
    // says, how the game stands) as they come; a line that needs a frame waits for the
    // next Poll. True when it came back early after the frame limit was set, so that the
    // wait is measured anew.
    bool WaitBetweenFrames(double seconds);
    // Whether the program waits so ("set terminal_quickanswers 1"; off at the start).
    static bool AnswersBetweenFrames();
    // The next frame's step of the input the terminal's commands queued ("click", "typing",
    // ... in TerminalInput.cpp): its events go into the window system's queue.
    static void StepInput();
    static bool HasWaitingInput();

private:
    // Reads what waits on the descriptor into the pending text; false at end of input.
    bool ReadAvailable();
    // Whether the descriptor is read at all (not a terminal the program runs behind).
    bool Readable() const;
    static void RunLine(const std::string& line);

    int mFd;
    bool mClosed = false;
    std::string mPending;
};
