#pragma once
// Console commands: named handlers registered at start-up (static objects), run by
// command lines typed into the console or read from files.
//
// Command lines: ";" separates commands (not inside double quotes); the first word
// names a command or an alias, the rest of the text is the argument. "$name" is
// replaced by the text of the console variable of that name (letters, digits and
// '_'); "$$" gives a "$". Command lines that run others (aliases, "exec") may nest
// 128 deep; deeper ones are refused with "?Recursive command sequence". Depth alone does
// not bound the work ("alias a a;a" doubles at every level), so one top-level run (a line
// typed or given by the program, or a file it executes) runs at most kMaxCommands
// commands; the rest are refused with "?Too many commands in one line". It runs at most
// kMaxFiles command files; the one beyond gives "?exec: too many files in one line" and
// ends the run.

#include "re_dodeziz/string.h"

class BLCommand {
public:
    using Handler = bool (*)(const BLCommand& command);
    using TextHandler = bool (*)(const BLString& args);

    BLCommand(const char* name, Handler handler);
    BLCommand(const char* name, TextHandler handler);
    ~BLCommand();
    BLCommand(const BLCommand&) = delete;
    BLCommand& operator=(const BLCommand&) = delete;

    const BLString& GetName() const { return mName; }
    // The argument text of the running call (the rest of the line, trimmed).
    const BLString& GetArgs() const { return mArgs; }
    bool HasArgs() const { return !mArgs.IsEmpty(); }

    // Runs the handler with args; true for success.
    bool Run(const BLString& args);

private:
    BLString mName;
    BLString mArgs;
    Handler mHandler = nullptr;
    TextHandler mTextHandler = nullptr;
};

class BLCommandManager {
public:
    // kMaxFileSize: the largest command file run (bytes, after inflating a compressed one).
    enum { kMaxDepth = 128, kMaxCommands = 20000, kMaxFiles = 256, kMaxFileSize = 1 << 20 };

    // Runs a command line; true when every command in it was found and succeeded.
    bool Execute(const char* line);
    BLCommand* Find(const char* name) const;

    // Aliases: a name that runs a command line. Names of commands cannot be aliased.
    bool SetAlias(const char* name, const char* commandLine);
    bool RemoveAlias(const char* name);
    const char* FindAlias(const char* name) const;

    // Runs each line of a text file of commands (through the file system); lines
    // starting with "//" or "#" are comments. Only regular files are read (a device or a
    // pipe never ends), and none longer than kMaxFileSize; both are refused with a report.
    bool ExecuteFile(const BLWString& fileName);

    // Replaces "$name" by variable values; unknown names are kept as written.
    static BLString Expand(const char* text);

    int GetCommandCount() const;
    BLCommand* GetCommand(int index) const; // name order

    void Register(BLCommand* command);
    void Unregister(BLCommand* command);

private:
    struct Impl;
    friend BLCommandManager* GetCommandManager();
    BLCommandManager();
    bool ExecuteOne(const std::string& command);
    Impl* mImpl;
};

// The one manager, created on first use and kept to the end of the program.
BLCommandManager* GetCommandManager();
