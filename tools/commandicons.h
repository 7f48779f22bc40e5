#pragma once
// The command buttons and cursors the build makes for the built-in commands: a tile coloured
// by the kind of work (fire, police, medical, technical, moving) with the name's short form
// drawn in strokes, in four states; a cursor is an arrow with a chip of that colour.

#include <cstdint>
#include <string>
#include <vector>

namespace commandicons {

enum class State { Normal, Disabled, Over, Down };

inline constexpr int kIconSize = 64;
inline constexpr int kCursorSize = 32;

// The 2 to 4 letters drawn on a command's button.
std::string Abbreviation(const std::string& name);

// Uncompressed 32-bit DDS files (BGRA).
std::vector<uint8_t> MakeIcon(const std::string& name, State state);
std::vector<uint8_t> MakeCursor(const std::string& name);
std::vector<uint8_t> MakeMissingIcon();
std::vector<uint8_t> MakeMissingCursor();

// Writes the four buttons and the cursor of every name, and the two "missing" images, below
// folder ("gui/Icons/Commands", "gui/Icons/Cursor"); false on the first file not written.
bool WriteAll(const std::string& folder, const std::vector<std::string>& names, std::string* error);

} // namespace commandicons
