#include "app/Entry.h"

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/os/folders.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <csignal>
#include <cstdio>

namespace {

// Folders of the user's saved data: <data home>/<maker>/<product>.
constexpr const char* kMakerFolder = "q4";
constexpr const char* kProductFolder = "q4";

extern "C" void OnTerminate(int) {
    // Only a flag is touched here; the frame loop ends after its frame and shuts down.
    RequestQuit();
}

} // namespace

int RunProgram(int argc, const char* const* argv, const EngineAppOptions& options) {
    fs_makerfolder.SetString(kMakerFolder);
    fs_productfolder.SetString(kProductFolder);
    // Media and modifications are found relative to the program's own folder, wherever
    // it was started from.
    fs_execdir.SetString(os::Utf8ToNarrow(os::GetExecutableFolder() + "/").c_str());

    // Arguments arrive as UTF-8; the program's narrow text is Windows-1252.
    StartOptions start = ParseStartOptions(SplitCommandLine(os::Utf8ToNarrow(JoinArguments(argc, argv))));

    GameApp app;
    app.EnableTerminalConsole(true);
    int result = app.Start(start, options);
    if (result != EngineApp::kInitOk) {
        // Started from a terminal, the player sees why nothing opens (the log says so too).
        if (result == EngineApp::kAlreadyRunning)
            std::fprintf(stderr, "%s is already running; this copy stops.\n", GetModuleName().GetText());
        app.DeInit();
        return -1;
    }
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    // Between frames the loop rests for as long as nothing needs one: a menu or a paused
    // game costs next to nothing, and input wakes it at once.
    while (app.RunFrame()) app.WaitForNextFrame();
    app.DeInit();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return 0;
}
