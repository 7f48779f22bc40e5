/*
 * Holds the current panel display, with a do-nothing default so that callers need no null check.
 */
#include "Game/state/PanelDisplay.h"

namespace {
EPanelDisplay g_panelDisplayNone;
EPanelDisplay* g_panelDisplay = &g_panelDisplayNone;
} // namespace

EPanelDisplay* GetPanelDisplay() {
    return g_panelDisplay;
}

void SetPanelDisplay(EPanelDisplay* display) {
    g_panelDisplay = display ? display : &g_panelDisplayNone;
}
