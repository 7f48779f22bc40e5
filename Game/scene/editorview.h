#pragma once
// The editor's view flags as the scene and its actors read them: bits that hide or show
// kinds of things in the editor's view (fire chains, paths, markers, names). The editor
// installs the source of its own flags; until then its start set holds.

#include <cstdint>

// The set the editor starts with: fire objects, paths, physics, energy bars, the route
// finder and fire chains off, the map's time unlocked.
constexpr uint32_t kEditorStartViewFlags =
    0x2u | 0x2000u | 0x4000u | 0x8000u | 0x4000000u | 0x10000000u | 0x20000000u;

using EditorViewFlagsSource = uint32_t (*)();
// Null goes back to the start set.
void SetEditorViewFlagsSource(EditorViewFlagsSource source);
uint32_t GetEditorViewFlags();

// The editor's working mode (which tool edits what); 0 until the editor installs its own.
using EditorModeSource = int (*)();
void SetEditorModeSource(EditorModeSource source);
int GetEditorMode();
