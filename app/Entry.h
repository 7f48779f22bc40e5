// The program's entry, apart from main() so that tests can run it.
#pragma once

#include "app/EngineApp.h"

// Sets the folder names, splits the command line, builds the application, runs the
// frame loop until it ends and shuts down. Returns the process's exit code: 0, or -1
// when another copy of the program is running (or the start failed).
int RunProgram(int argc, const char* const* argv, const EngineAppOptions& options = EngineAppOptions());
