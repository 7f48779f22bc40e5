/*
 * Keeps the printed lines and input history, and routes messages to the console, the log or both.
 * The printing functions format their text and end in AddLine, which stores the line, may mirror
 * it to standard output and refreshes the view unless held; the log-only functions bypass the
 * console. GetConsole, SetConsole and the destructor share two pointers that decide which console
 * receives the text.
 */
#include "re_dodeziz/console/console.h"

#include "re_dodeziz/error.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"

#include "platform/engine/verror.h"
#include "platform/os/text.h"

#include <cstdio>
#include <cstring>
#include <string>

extern BLVariable s_debug;

namespace {
bool gMirror = false;
bool gMirrorColours = true;
// The console in use, possibly a view; null makes GetConsole fall back to gBaseConsole, the one it
// creates itself.
BLConsole* gConsole = nullptr;
BLConsole* gBaseConsole = nullptr;

std::string FormatLine(const char* format, va_list args) {
    std::string out;
    bl::AppendFormatV(out, format ? format : "", args);
    return out;
}
// A log line gets its own line break: a format's trailing one is dropped, as the console
// drops it, so it does not leave an empty line behind.
std::string FormatLogLine(const char* format, va_list args) {
    std::string s = FormatLine(format, args);
    // The "\n" goes first and then the "\r" before it, so a CRLF ending is removed whole.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}
} // namespace

BLConsole::BLConsole() {
    // Each slot owns one string for the console's whole life. Later code only reorders the
    // pointers or assigns text, so the destructor deletes each string once.
    for (auto& l : mLines) l = new BLString;
    for (auto& h : mHistory) h = new BLString;
    mBuffer[0] = 0;
}

BLConsole::~BLConsole() {
    for (auto& l : mLines) delete l;
    for (auto& h : mHistory) delete h;
    // Destroying a view hands the console back to the base one. Destroying the base console while
    // it is in use leaves both pointers null, and the next GetConsole makes a new one.
    if (gConsole == this) gConsole = gBaseConsole == this ? nullptr : gBaseConsole;
    if (gBaseConsole == this) gBaseConsole = nullptr;
}

void BLConsole::Clear() {
    for (auto* l : mLines) l->Empty();
}

// Index 0 is the oldest entry and mHistoryCount - 1 the newest.
void BLConsole::AddHistory(const char* line) {
    if (!line) return;
    int found = -1;
    for (int i = 0; i < mHistoryCount; ++i)
        if (mHistory[i]->Compare(line) == 0) found = i;
    if (found < 0 && mHistoryCount == kHistory) found = 0; // drop the oldest
    if (found >= 0) {
        // The entry's string moves to the end and those after it shift down: adding "b" to a, b, c
        // gives a, c, b. The text is assigned again because it may differ in case.
        BLString* keep = mHistory[found];
        for (int i = found; i + 1 < mHistoryCount; ++i) mHistory[i] = mHistory[i + 1];
        mHistory[mHistoryCount - 1] = keep;
        *keep = line;
        return;
    }
    *mHistory[mHistoryCount++] = line;
}

void BLConsole::CopyFrom(const BLConsole* other) {
    if (!other || other == this) return;
    // Copies the text and not the pointers, since each console deletes its own strings.
    for (int i = 0; i < kLines; ++i) *mLines[i] = *other->mLines[i];
    mHistoryCount = other->mHistoryCount;
    mHistoryCursor = other->mHistoryCursor;
    for (int i = 0; i < kHistory; ++i) *mHistory[i] = *other->mHistory[i];
    Refresh();
}

void BLConsole::SetHold(bool on) {
    mHold = on;
    if (!on) Refresh();
}

BLConsole::Channel BLConsole::GetChannel(const char* line) {
    switch (line ? line[0] : 0) {
        case '?': return kError;
        case '!': return kWarning;
        case '&': return kGreen;
        case '>': return kLightGreen;
        case '|': return kInfo;
        default: return kPlain;
    }
}

const char* BLConsole::StripChannel(const char* line) {
    if (!line) return "";
    // Skipping one character cannot pass the end: a channel other than plain means that the first
    // one is there.
    return GetChannel(line) == kPlain ? line : line + 1;
}

unsigned BLConsole::GetChannelColour(Channel channel) {
    switch (channel) {
        case kError: return 0xffff0000u;
        case kWarning: return 0xffffff00u;
        case kGreen: return 0xff00ff00u;
        case kLightGreen: return 0xff00ff80u;
        case kInfo: return 0xff00ffffu;
        default: return 0xffffffffu;
    }
}

void BLConsole::SetMirrorToStdout(bool on, bool colours) {
    gMirror = on;
    gMirrorColours = colours;
}

bool BLConsole::GetMirrorToStdout() {
    return gMirror;
}

void BLConsole::AddLine(const char* line) {
    // The oldest line's string object is reused for the newest.
    BLString* oldest = mLines[0];
    // Moves pointers only, no text; memmove is needed because the two ranges overlap.
    std::memmove(&mLines[0], &mLines[1], sizeof(mLines[0]) * (kLines - 1));
    mLines[kLines - 1] = oldest;
    *oldest = line ? line : "";
    if (gMirror) {
        // Indexed by Channel, so the entries must keep the order of that enum, from kPlain to
        // kInfo.
        static const char* const colours[] = {"", "\x1b[31m", "\x1b[33m", "\x1b[32m", "\x1b[92m", "\x1b[36m"};
        // With colours off every line counts as plain here, which leaves out both escape
        // sequences; the channel character is still stripped below.
        const Channel c = gMirrorColours ? GetChannel(line) : kPlain;
        std::string utf8 = os::NarrowToUtf8(StripChannel(line));
        std::printf("%s%s%s\n", colours[c], utf8.c_str(), c == kPlain ? "" : "\x1b[0m");
        std::fflush(stdout);
    }
    if (!mHold) Refresh();
}

void BLConsole::PrintV(const char* format, va_list args) {
    std::string s = FormatLine(format, args);
    // Leaves room for the terminator: at most 2047 bytes of text fit the 2048-byte buffer.
    size_t n = std::min(s.size(), size_t(kFormatBuffer - 1));
    std::memcpy(mBuffer, s.data(), n);
    mBuffer[n] = 0;
    if (mLogEveryLine) {
        std::string logged(mBuffer, n);
        if (!logged.empty() && logged.back() == '\n') logged.pop_back();
        GetLog()->WriteLine(logged.c_str());
    }
    AddLine(mBuffer);
}

void BLConsole::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(format, args);
    va_end(args);
}

void BLConsole::PrintAndLogV(const char* format, va_list args) {
    std::string s = FormatLine(format, args);
    if (s.size() > size_t(kFormatBuffer - 1)) s.resize(kFormatBuffer - 1);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (!s.empty() && s.back() == '\r') s.pop_back();
    GetLog()->WriteLine(s.c_str());
    // The extra byte is the terminator; after the cut above this is at most 2048 bytes, just the
    // size of the buffer.
    std::memcpy(mBuffer, s.c_str(), s.size() + 1);
    AddLine(mBuffer);
}

void BLConsole::PrintAndLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintAndLogV(format, args);
    va_end(args);
}

void BLConsole::DebugPrintAndLog(const char* format, ...) {
    // Tested first, so that nothing is formatted while debugging is off.
    if (!s_debug.GetBool()) return;
    va_list args;
    va_start(args, format);
    PrintAndLogV(format, args);
    va_end(args);
}

namespace {
void WarningToConsole(const char* line) {
    // The text goes through "%s" so that a percent sign in a warning is not read as a format.
    GetConsole()->PrintAndLog("%s", line ? line : "");
}
void ErrorToLog(const char* line) {
    GetLog()->WriteLine(line);
}
// The engine's reports (a missing texture or model) are lines of the game's console and
// log like its own, with the warning or error channel; without this they went to the
// standard error only, where the log and the console never saw them.
void EngineReportToConsole(int level, const char* text) {
    // The prefix selects the channel. Other levels get none, so the first character of the text
    // itself decides.
    const char* channel = level == VIS_REPORT_WARNING ? "!" : level == VIS_REPORT_FATAL ? "?" : "";
    GetConsole()->PrintAndLog("%s%s", channel, text ? text : "");
}
} // namespace

BLConsole* GetConsole() {
    if (!gConsole) {
        if (!gBaseConsole) {
            gBaseConsole = new BLConsole;
            // The base pointer is set before the hooks go in, so a report coming through one finds
            // this console and does not create another.
            ConInstallHooks();
        }
        gConsole = gBaseConsole;
    }
    return gConsole;
}

void ConInstallHooks() {
    SetWarningHook(&WarningToConsole);
    SetErrorLogHook(&ErrorToLog);
    Vision::Error.SetReportHook(&EngineReportToConsole);
}

void SetConsole(BLConsole* console) {
    // Takes no ownership and does not delete the console used before; whoever made a view must
    // keep it alive while it is set.
    gConsole = console;
}

void ConPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    GetConsole()->PrintV(format, args);
    va_end(args);
}

void ConPrintAndLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    GetConsole()->PrintAndLogV(format, args);
    va_end(args);
}

void ConDebugPrintAndLog(const char* format, ...) {
    if (!s_debug.GetBool()) return;
    va_list args;
    va_start(args, format);
    GetConsole()->PrintAndLogV(format, args);
    va_end(args);
}

void ConDebugLog(const char* format, ...) {
    if (!s_debug.GetBool()) return;
    va_list args;
    va_start(args, format);
    std::string s = FormatLogLine(format, args);
    va_end(args);
    GetLog()->WriteLine(s.c_str());
}

void ConLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text does not pass through the console's buffer, so the 2048-byte cut does not apply to
    // log-only lines.
    std::string s = FormatLogLine(format, args);
    va_end(args);
    GetLog()->WriteLine(s.c_str());
}
