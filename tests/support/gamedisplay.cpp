// Test binaries whose tests look at what the running game shows (chat and ticker lines,
// radar pings, the notice box, the loading page, the scripts' panels) install the
// interface's displays before the first test, as the application does at start-up.
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3PanelDisplay.h"

namespace {
const bool g_installed = [] {
    SetGameDisplay(&Sw3GameDisplay::Instance());
    Sw3PanelDisplay::Install();
    return true;
}();
} // namespace
