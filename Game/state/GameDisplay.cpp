/*
 * Keeps the current display as a plain pointer; replacing it deletes nothing.
 */
#include "Game/state/GameDisplay.h"

namespace {
EGameDisplay g_none;
EGameDisplay* g_display = &g_none;
} // namespace

EGameDisplay* GetGameDisplay() {
    return g_display;
}

void SetGameDisplay(EGameDisplay* display) {
    g_display = display ? display : &g_none;
}
