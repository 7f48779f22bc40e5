/*
 * Turns formatted messages into console and log lines and gives access to console variables by
 * name. Each message function builds its text through FormatText and hands it on behind a
 * one-character prefix. The variable functions share one lookup; a setter that finds nothing
 * passes the name and the value as text to ReportUnknown. Pauses run through a replaceable
 * function pointer, which is never null.
 */
#include "Game/facade/ConsoleFunctions.h"

#include "platform/os/threads.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"

#include <cstdarg>
#include <string>

namespace {

// 1023 characters with the terminator.
constexpr size_t kMaxText = 1022;

// Uses up the argument list, so the caller starts and ends it and must not read from it
// afterwards. A null format gives an empty text.
std::string FormatText(const char* format, va_list args) {
    std::string text;
    if (format) bl::AppendFormatV(text, format, args);
    // The cut comes after formatting: a text of 1500 characters keeps its first 1022.
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

void SystemSleep(uint32_t milliseconds) {
    os::Sleep(milliseconds);
}

SleepFunction g_sleep = SystemSleep;

} // namespace

int PrintWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    GetConsole()->Print("!%s", text.c_str());
    // The count is that of the cut text without the prefix: "abc" prints as "!abc" and returns 3.
    return int(text.size());
}

int PrintWarningMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    GetConsole()->PrintAndLog("!%s", text.c_str());
    return int(text.size());
}

int PrintErrorMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    GetConsole()->PrintAndLog("?%s", text.c_str());
    return int(text.size());
}

void LogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    GetLog()->Write("!%s", text.c_str());
}

// Zero and negative times still call the sleep function, with 0, so a replacement sees every
// request.
void SleepMilliseconds(int milliseconds) {
    // A negative time would be an unsigned wait of weeks.
    g_sleep(milliseconds > 0 ? uint32_t(milliseconds) : 0u);
}

void SetSleepFunction(SleepFunction sleep) {
    g_sleep = sleep ? sleep : SystemSleep;
}

namespace {

BLVariable* FindVariable(const char* name) {
    return name ? GetVariableManager()->Find(name) : nullptr;
}

// An unknown name goes to the "set" handling as "<name> <value>", which reports it.
// A name with a blank in it would be split there and could set another variable, so
// such a name (or none) is reported here with the same words.
void ReportUnknown(const char* name, const std::string& value) {
    // With the name "a b" and the value 5 the line would be "a b 5", which reads as setting a to
    // "b 5".
    std::string n = name ? name : "";
    if (n.empty() || n.find_first_of(" \t") != std::string::npos) {
        ConPrint("?variable %s not found", n.c_str());
        return;
    }
    GetVariableManager()->HandleSet((n + " " + value).c_str());
}

} // namespace

int GetIntVariable(const char* name) {
    BLVariable* variable = FindVariable(name);
    return variable ? variable->GetInt() : 0;
}

float GetFloatVariable(const char* name) {
    BLVariable* variable = FindVariable(name);
    return variable ? variable->GetFloat() : 0.0f;
}

const char* GetStringVariable(const char* name) {
    BLVariable* variable = FindVariable(name);
    return variable ? variable->GetString().GetText() : nullptr;
}

bool SetIntVariable(const char* name, int value) {
    if (BLVariable* variable = FindVariable(name)) return variable->SetInt(value);
    ReportUnknown(name, bl::FormatNarrow("%i", value));
    return true;
}

bool SetStringVariable(const char* name, const char* value) {
    if (BLVariable* variable = FindVariable(name)) return variable->SetString(value ? value : "");
    ReportUnknown(name, value ? value : "");
    return true;
}

bool SetFloatVariable(const char* name, float value) {
    if (BLVariable* variable = FindVariable(name)) return variable->SetFloat(value);
    // The value travels as text with six decimals, so 0.5 is handed on as "0.500000".
    ReportUnknown(name, bl::FormatNarrow("%f", double(value)));
    return true;
}

bool ExecuteConsoleCommand(const char* line) {
    // A null line answers false before the command manager is asked for.
    return line && GetCommandManager()->Execute(line);
}
