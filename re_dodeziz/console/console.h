#pragma once
// The console: the last 500 lines of text and an input history of 50 entries. A
// line's first character chooses its channel and colour and is not shown: "?" error,
// "!" warning, "&" green, ">" light green, "|" information (cyan); other lines are
// plain. Lines are stored with their channel character; views strip it. The base
// class keeps the text; a view (the editor's console window, the game's overlay)
// derives and supplies the drawing.

#include "re_dodeziz/string.h"

class BLConsole {
public:
    enum { kLines = 500, kHistory = 50, kFormatBuffer = 2048 };
    enum Channel { kPlain, kError, kWarning, kGreen, kLightGreen, kInfo };

    BLConsole();
    virtual ~BLConsole();
    BLConsole(const BLConsole&) = delete;
    BLConsole& operator=(const BLConsole&) = delete;

    // View hooks; the base class draws nothing.
    virtual void Refresh() {}
    virtual void SetInputText(const char* /*text*/) {}
    virtual const char* GetInputText() { return ""; }
    virtual void ScrollUp() {}
    virtual void ScrollDown() {}
    virtual void EnableInput(bool /*on*/) {}
    virtual void Activate(bool /*on*/) {}
    virtual void SetVisible(bool /*on*/) {}
    // Empties all lines without refreshing.
    virtual void Clear();

    // Index 499 holds the newest line.
    BLString** GetLines() { return mLines; }
    BLString** GetHistory() { return mHistory; }
    int GetHistoryCount() const { return mHistoryCount; }
    int GetHistoryCursor() const { return mHistoryCursor; }
    void SetHistoryCursor(int cursor) { mHistoryCursor = cursor; }
    int GetScroll() const { return mScroll; }
    void SetScroll(int scroll) { mScroll = scroll; }
    bool GetHold() const { return mHold; }

    // Newest history entry; an equal entry (ignoring case) moves to the newest place.
    void AddHistory(const char* line);
    // Copies lines and history of another console, then refreshes; null is ignored.
    void CopyFrom(const BLConsole* other);
    // Releasing the hold refreshes at once.
    void SetHold(bool on);
    // While set, lines printed to the console only (Print) reach the log as well.
    void SetLogEveryLine(bool on) { mLogEveryLine = on; }
    bool GetLogEveryLine() const { return mLogEveryLine; }

    // Formats (cut at 2048 bytes) and adds the newest line; console only.
    void Print(const char* format, ...);
    void PrintV(const char* format, va_list args);
    // As Print, without a trailing newline, and also appends the line to the log.
    void PrintAndLog(const char* format, ...);
    void PrintAndLogV(const char* format, va_list args);
    // PrintAndLog while s_debug is on; nothing otherwise.
    void DebugPrintAndLog(const char* format, ...);

    // Adds a finished line as the newest one.
    void AddLine(const char* line);

    static Channel GetChannel(const char* line);
    // The text shown for a stored line: without its channel character.
    static const char* StripChannel(const char* line);
    // ARGB colour of a channel as the views draw it (plain: white).
    static unsigned GetChannelColour(Channel channel);

    // When set, every new line also goes to standard output, coloured by channel unless
    // colours are off (a pipe or a file takes the plain text).
    static void SetMirrorToStdout(bool on, bool colours = true);
    static bool GetMirrorToStdout();

private:
    BLString* mLines[kLines];
    BLString* mHistory[kHistory];
    int mHistoryCount = 0;
    int mHistoryCursor = -1;
    int mScroll = 0;
    bool mHold = false;
    bool mLogEveryLine = false;
    char mBuffer[kFormatBuffer];
};

// The program console. Created on first use; a view may take over with
// SetConsole and hand back later (SetConsole(nullptr) restores the base console).
BLConsole* GetConsole();
void SetConsole(BLConsole* console);

// Routes the base library's warnings and the engine's reports to the console (and log)
// and the base library's exception lines to the log. Done when the console is first made
// and again at start-up.
void ConInstallHooks();

// Console only; the first character chooses the channel.
void ConPrint(const char* format, ...);
// Console and log.
void ConPrintAndLog(const char* format, ...);
// Console and log, only while s_debug is on.
void ConDebugPrintAndLog(const char* format, ...);
// Log only, only while s_debug is on.
void ConDebugLog(const char* format, ...);
// Log only.
void ConLog(const char* format, ...);
