#pragma once
// The command buttons and cursors the build makes for the built-in commands: a tile coloured
// by the kind of work (fire, police, medical, technical, moving) with the name's short form
// drawn in strokes, in four states; a cursor is an arrow with a chip of that colour, as a
// DDS image and as a Windows cursor twin for the hardware cursor.

#include "tools/mediagen/formats.h"
#include "tools/mediagen/painter.h"

#include <string>
#include <vector>

namespace mediagen {
class MediaOut;
}

namespace commandicons {

enum class State { Normal, Disabled, Over, Down };

// The command bar's and the pop-up menu's buttons are 48 x 48 and draw their picture at
// their own size, cropping what is larger.
inline constexpr int kIconSize = 48;
inline constexpr int kCursorSize = 32;
// The arrow's tip, where every generated arrow cursor points.
inline constexpr int kArrowHotspotX = 1, kArrowHotspotY = 2;

// The 2 to 4 letters drawn on a command's button.
std::string Abbreviation(const std::string& name);

mediagen::Image MakeIcon(const std::string& name, State state);
mediagen::Image MakeCursor(const std::string& name);
mediagen::Image MakeMissingIcon();
// The arrow, plain or with a chip of a colour below right.
mediagen::Image MakeArrow(const mediagen::Colour* chip = nullptr);

// Writes the four buttons and the cursor (".dds" and ".cur") of every name and the
// "missing" button below "gui/Icons/Commands" and "gui/Icons/Cursor"; false on the
// first file not written.
bool WriteAll(mediagen::MediaOut& out, const std::vector<std::string>& names);

} // namespace commandicons
