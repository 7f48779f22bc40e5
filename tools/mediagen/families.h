#pragma once
// The families of files the media generator makes. Each writes through the output and
// answers false with the output's error set ("<file>:<line>: <reason>" for a malformed
// source line).

#include "tools/mediagen/painter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The committed media folder: XML files are read and written again by the program's own
// XML code (so they come out as the program writes them); every other file is copied.
bool CopySourceMedia(MediaOut& out, const std::string& sourceFolder);

// A table's rows are checked before anything is made from them; Check stops there, so that
// a run can find a malformed line in any table before the long work of the first one.
enum class TablePass { Check, Write };

// The string table source (id<TAB>text) into "Specs/metastrings.xml".
bool WriteTexts(MediaOut& out, const std::string& tableFile);

// Mouse cursors: file<TAB>shape<TAB>hotspot x<TAB>hotspot y<TAB>"cur" for a Windows cursor
// twin or "-". Shapes: arrow, ready, mouse-left, mouse-right, mouse-both, shift.
bool WriteCursors(MediaOut& out, const std::string& tableFile);

// Interface pictures: file<TAB>width<TAB>height<TAB>style<TAB>colours<TAB>label. Styles:
// flat (one colour), gradient (top, bottom), noise (two colours in soft blotches), panel
// (fill, frame), window (body, rim, header band), frame (a screen overlay: edge shade,
// rim), backdrop (sky top, sky bottom, glow, town), logo (disc, ring), glyph (ground, ink:
// the label stretched over the whole picture), loudspeaker (ground, ink: a loudspeaker
// with its sound waves, no label), and the button
// styles that also write the "_over", "_down" and "_disabled" states: button (fill,
// ink), menubutton, iconbutton and iconbutton-left (fill, accent; the icon's chevron
// points right, or left). Colours are RRGGBB[/AA] separated by
// commas; the label is drawn in strokes (letters and digits) in the colour after those
// the style uses (default: the second colour of buttons, panels and logos, else white).
// "{,_a,_b}" in a file name stands for each of its alternatives. A name ending in ".tga"
// is a TGA picture, others get ".dds" (block-compressed from 128 x 128 up).
bool WriteImages(MediaOut& out, const std::string& tableFile, TablePass pass = TablePass::Write);

// One picture of the table's styles at the size; state 0 normal, 1 over, 2 down, 3
// disabled (button styles). Colours and opacities in the table's order.
Image DrawPicture(int width, int height, const std::string& style, const std::vector<Colour>& colours,
                  const std::vector<float>& alphas, const std::string& label, int state);

// Bitmap fonts: name<TAB>font file (below fontFolder)<TAB>pixel size[<TAB>extra advance];
// each gives "<name>.fnt" and its page "<name>.dds". The extra advance (pixels, default 0)
// widens every glyph's pen movement, for a font drawn with a negative character spacing.
bool WriteFonts(MediaOut& out, const std::string& tableFile, const std::string& fontFolder,
                TablePass pass = TablePass::Write);

// Sounds: file<TAB>kind<TAB>seconds<TAB>seed ("{a,b}" in the file stands for each). Kinds: crackle (a burning
// fire: a low roar with sharp cracks), siren, tone and the weather's (WeatherSound). Mono PCM 16-bit at 22050
// Hz; the loops are made to loop without a seam.
bool WriteSounds(MediaOut& out, const std::string& tableFile, TablePass pass = TablePass::Write);

// The stand-in prototypes the program asks for when a map names a prototype it lacks, and
// the empty object prototype, written by the program's prototype code. Needs the "mod:"
// device on the output folder.
bool WritePrototypes(MediaOut& out);

// The particle effects "missing" (what an absent effect shows) and "default", the
// default particle texture, the water jet's stream texture and the save-game rows'
// pictures, written by the program's effect code (needs "base:").
bool WriteEffects(MediaOut& out);

// The weather layers' pictures (rain, hail, meteors, snow, the storm's two dust layers),
// the water's base picture, normal map and sky, and the rain and hail splash effects
// (written by the program's effect code; needs "base:").
bool WriteWeather(MediaOut& out);

// The weather's sounds by kind: "rain1", "rain2", "rain3" (light to heavy), "wind",
// "gale", "snowstorm" (loops without a seam) and "thunder" (one clap); empty for another
// kind.
std::vector<int16_t> WeatherSound(const std::string& kind, int rate, double seconds, unsigned seed);

// The built-in commands' names, from the game's own command creation.
std::vector<std::string> BuiltInCommandNames();
// The names of the game's own commands, in the order the game makes them.
std::vector<std::string> GameCommandNames();

// Reads a whole file; false when it cannot.
bool ReadFile(const std::string& path, std::string& out);

} // namespace mediagen
