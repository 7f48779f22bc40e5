#pragma once
// Bitmap fonts: glyphs of a scalable font file rasterised at one pixel size onto one
// page (white, coverage in alpha) and described in the ".fnt" XML the text manager
// reads. Text is drawn at the glyphs' texel size, and the reader adds 6 to every
// "xadvance", so the written value is the advance less 6.

#include "tools/mediagen/formats.h"

#include <string>
#include <vector>

namespace mediagen {

struct FontGlyph {
    int code = 0;
    int x = 0, y = 0, width = 0, height = 0; // rectangle on the page
    int xoffset = 0, yoffset = 0;            // from the pen and the line's top
    int advance = 0;                         // pen movement in pixels
};

struct BitmapFont {
    Image page;
    int lineHeight = 0;
    int base = 0; // baseline below the line's top
    std::vector<FontGlyph> glyphs;
    // The scalable font file the glyphs were made from (beside the ".fnt", named in its
    // "info" element with the pixel size) so that the program can make them again at the
    // window's size; empty: none named.
    std::string face;
    int pixelSize = 0;
};

// The reader adds this to every written "xadvance".
inline constexpr int kFntAdvanceBias = 6;

// The characters our fonts carry: printable ASCII, Latin-1 and the usual typographic marks.
std::vector<char32_t> DefaultFontCodes();

// Rasterises codes at pixelSize onto the smallest square page (128 .. 2048) that holds
// them; code 0 gets the look of '?' (the stand-in for characters a font lacks). False
// with a reason when the font file cannot be read or the glyphs do not fit.
bool RasteriseFont(const std::string& fontFile, int pixelSize, const std::vector<char32_t>& codes,
                   BitmapFont& out, std::string& error);

// The ".fnt" description (UTF-16 XML as the program writes it).
std::vector<uint8_t> WriteFnt(const BitmapFont& font);

} // namespace mediagen
