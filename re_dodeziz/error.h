#pragma once
// The one exception type of the program: a message, a code, the source it was
// raised in and the line. Constructing one writes
// "*** EXCEPTION %x at %s (%i): %s" to the log.

#include <exception>

class BLError : public std::exception {
public:
    enum { kOutOfMemory = 1, kInvalidArraySize = 2 };

    BLError(const char* message, int code, const char* source, int line);

    const char* GetMessage() const { return mMessage; }
    int GetCode() const { return mCode; }
    const char* GetSource() const { return mSource; }
    int GetLine() const { return mLine; }
    const char* what() const noexcept override { return mMessage; }

private:
    // Fixed buffers: an error may be raised because memory ran out.
    char mMessage[256];
    char mSource[128];
    int mCode;
    int mLine;
};

// Raises BLError; kept out of line so container templates stay small.
[[noreturn]] void BLThrow(const char* message, int code, const char* source, int line);

// Where BLError writes its line. The log installs its own writer at start-up;
// until then (and after SetErrorLogHook(nullptr)) lines go to stderr.
using BLErrorLogHook = void (*)(const char* line);
void SetErrorLogHook(BLErrorLogHook hook);

// Warnings of the base library's own code (texts start with the console's
// channel character, such as "!BLRingBuffer::SetMaxSize: Buffer not empty").
// The console installs its print-and-log function; until then they go to stderr.
using BLWarningHook = void (*)(const char* line);
void SetWarningHook(BLWarningHook hook);
void BLWarn(const char* line);
