// Test binaries whose tests look at what the running game shows (chat and ticker lines,
// radar pings, the notice box, the loading page) install the interface's display before
// the first test, as the application does at start-up.
#include "GUI/Sw3GameDisplay.h"

namespace {
const bool g_installed = [] {
    SetGameDisplay(&Sw3GameDisplay::Instance());
    return true;
}();
} // namespace
