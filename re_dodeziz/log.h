#pragma once
// The log file. Its name is the text of fs_logfile (set at start-up to
// "<saved-data folder>/<executable>.log", or "../log/<executable>.log" when that
// folder cannot be had); nothing is written while that variable is empty. The file
// is started afresh when it is first used, the previous run's file kept beside it as
// "<name>.1", and each line is appended by itself, so the log survives a crash up to
// the last line.

#include <string>

class BLLog {
public:
    // Formats at most 1023 characters and appends them with a line break.
    void Write(const char* format, ...);
    // Appends a finished line (any length) with a line break.
    void WriteLine(const char* line);
    // Forgets that the file was started, so the next write starts it again and keeps
    // the old one as "<name>.1" (a new run, or tests).
    void Reset();
    // Appends to the file as it is, without emptying it first: a second copy of the
    // program that only reports why it stops must not wipe the running copy's log.
    void KeepContents();

private:
    std::string mEmptied; // the file name that was emptied, once done
};

BLLog* GetLog();
