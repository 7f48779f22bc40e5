#pragma once
// The console, log and settings as scripts, commands and missions reach them: messages
// whose first character chooses the channel ("?" error, "!" warning), console
// variables by name, console command lines and a pause. The console command registry
// itself is the base library's (GetCommandManager, made on first use).
//
// Texts are formatted (at most 1022 characters; longer ones are cut) and then handed
// on as the argument of "!%s" or "?%s", so a formatted text is never read as a format.

#include <cstdint>

// "!text" on the console only.
int PrintWarning(const char* format, ...);
// "!text" on the console and in the log.
int PrintWarningMessage(const char* format, ...);
// "?text" on the console and in the log.
int PrintErrorMessage(const char* format, ...);
// "!text" in the log only.
void LogWarning(const char* format, ...);

// Pauses the calling (main) thread; a negative time does not pause.
void SleepMilliseconds(int milliseconds);
// Where the pause goes; null restores the system's sleep (tests record instead).
using SleepFunction = void (*)(uint32_t milliseconds);
void SetSleepFunction(SleepFunction sleep);

// A console variable's value: 0, 0.0 or null when no variable has that name.
int GetIntVariable(const char* name);
float GetFloatVariable(const char* name);
const char* GetStringVariable(const char* name);
// The variable's own answer (false while it is overridden or refuses the value); a
// name that no variable has goes to the "set" handling, which reports it, and true.
bool SetIntVariable(const char* name, int value);
bool SetStringVariable(const char* name, const char* value);
bool SetFloatVariable(const char* name, float value);

// Runs a console command line; true when it ran.
bool ExecuteConsoleCommand(const char* line);
