/*
 * Turns a scalable font file into a one-page bitmap font and describes that page as XML.
 * RasteriseFont renders the wanted codes with FreeType, keeps each picture in a Rendered, lets
 * Pack give it a place and then copies the coverage into the page's alpha. WriteFnt works only
 * from the finished BitmapFont, so rasterising comes first. A caller that wants the font file
 * named in the XML sets face and pixelSize between the two calls, because RasteriseFont resets
 * both.
 */
#include "tools/mediagen/fontwriter.h"

#include "re_dodeziz/xml.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace mediagen {
namespace {

// FreeType reuses a face's glyph slot at the next load, so the pixels are copied here and wait
// until the page size is known.
struct Rendered {
    FontGlyph glyph;
    std::vector<uint8_t> coverage; // width x height
};

// Shelf packing in code order with one texel between glyphs; false when they do not fit.
bool Pack(std::vector<Rendered>& glyphs, int size) {
    // Every call starts afresh and overwrites the positions of an earlier try, so a failed call
    // can simply be repeated with a larger size.
    int x = 1, y = 1, shelf = 0;
    for (Rendered& r : glyphs) {
        FontGlyph& g = r.glyph;
        // Blank glyphs such as the space take no room on the page but stay in the list, since
        // their advance still moves the pen.
        if (g.width == 0 || g.height == 0) {
            g.x = g.y = 0;
            continue;
        }
        // A full row starts a new shelf below the tallest glyph of the old one. At size 128 with x
        // 120, y 1 and shelf 14, a glyph 10 wide needs 131, so it goes to x 1, y 16.
        if (x + g.width + 1 > size) x = 1, y += shelf + 1, shelf = 0;
        // The width test catches a glyph too wide even for an empty row, which a new shelf cannot
        // help.
        if (g.width + 2 > size || y + g.height + 1 > size) return false;
        g.x = x, g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

} // namespace

std::vector<char32_t> DefaultFontCodes() {
    std::vector<char32_t> codes;
    for (char32_t c = 32; c < 127; ++c) codes.push_back(c);
    // 127 to 159 are control codes without a picture, hence the gap between the two ranges.
    for (char32_t c = 160; c < 256; ++c) codes.push_back(c);
    for (char32_t c :
         {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC, 0x2122})
        codes.push_back(c);
    return codes;
}

bool RasteriseFont(const std::string& fontFile, int pixelSize, const std::vector<char32_t>& codes,
                   BitmapFont& out, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start the font rasteriser";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        error = "cannot read the font " + fontFile;
        return false;
    }
    // Declared after the library's owner and so destroyed before it: a face must be released while
    // its library still exists.
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        error = "the font " + fontFile + " has no size " + std::to_string(pixelSize);
        return false;
    }
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 yields whole pixels.
    const int ascender = int(face->size->metrics.ascender >> 6);
    out = BitmapFont();
    out.lineHeight = int(face->size->metrics.height >> 6);
    out.base = ascender;

    // Code 0 sorts to the front, and duplicates go so that no character is rendered or listed
    // twice.
    std::vector<char32_t> all = codes;
    all.push_back(0);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<Rendered> glyphs;
    for (char32_t code : all) {
        const FT_UInt index = FT_Get_Char_Index(face, code == 0 ? FT_ULong('?') : FT_ULong(code));
        // Code 0 is kept even if the font has no '?'; index 0 then loads the font's own
        // missing-glyph picture.
        if (index == 0 && code != 0) continue; // the font lacks it
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width > 0) continue;
        Rendered r;
        r.glyph.code = int(code);
        r.glyph.width = int(bitmap.width);
        r.glyph.height = int(bitmap.rows);
        r.glyph.xoffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, while yoffset counts down from the line's
        // top: ascender 15 and top 12 give 3.
        r.glyph.yoffset = ascender - slot->bitmap_top;
        // Rounds to the nearest pixel: 600/64 is 9.375, and (600 + 32) >> 6 gives 9.
        r.glyph.advance = int((slot->advance.x + 32) >> 6);
        r.coverage.resize(size_t(r.glyph.width) * size_t(r.glyph.height));
        // Copied row by row because FreeType's rows may be padded, so pitch can differ from the
        // width.
        for (int y = 0; y < r.glyph.height; ++y)
            std::copy_n(bitmap.buffer + ptrdiff_t(y) * bitmap.pitch, r.glyph.width,
                        r.coverage.begin() + ptrdiff_t(y) * r.glyph.width);
        glyphs.push_back(std::move(r));
    }
    int size = 128;
    while (!Pack(glyphs, size)) {
        size *= 2;
        // Sizes 128, 256, 512, 1024 and 2048 are tried; failing at the last one ends the search.
        if (size > 2048) {
            error = "the glyphs of " + fontFile + " at " + std::to_string(pixelSize) +
                    " pixels fill more than a page";
            return false;
        }
    }
    out.page = Image(size, size);
    for (const Rendered& r : glyphs) {
        const FontGlyph& g = r.glyph;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                uint8_t* p = out.page.At(g.x + x, g.y + y);
                p[0] = p[1] = p[2] = 255;
                p[3] = r.coverage[size_t(y) * size_t(g.width) + size_t(x)];
            }
        out.glyphs.push_back(g);
    }
    // Transparent texels stay white so that filtering does not darken the edges.
    for (size_t i = 0; i < out.page.rgba.size(); i += 4)
        out.page.rgba[i] = out.page.rgba[i + 1] = out.page.rgba[i + 2] = 255;
    return true;
}

std::vector<uint8_t> WriteFnt(const BitmapFont& font) {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("font")));
    if (!font.face.empty()) {
        auto* info = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("info")));
        info->SetAttribute("face", font.face.c_str());
        info->SetAttribute("size", font.pixelSize);
    }
    auto* common = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("common")));
    common->SetAttribute("lineHeight", font.lineHeight);
    common->SetAttribute("base", font.base);
    common->SetAttribute("scaleW", font.page.width);
    common->SetAttribute("scaleH", font.page.height);
    common->SetAttribute("pages", 1);
    auto* chars = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("chars")));
    chars->SetAttribute("count", int(font.glyphs.size()));
    for (const FontGlyph& g : font.glyphs) {
        auto* c = static_cast<BLXmlElement*>(chars->LinkEndChild(new BLXmlElement("char")));
        c->SetAttribute("id", g.code);
        c->SetAttribute("x", g.x);
        c->SetAttribute("y", g.y);
        c->SetAttribute("width", g.width);
        c->SetAttribute("height", g.height);
        c->SetAttribute("xoffset", g.xoffset);
        c->SetAttribute("yoffset", g.yoffset);
        // An advance of 9 is written as 3; one below 6 becomes negative, and the reader's addition
        // restores it.
        c->SetAttribute("xadvance", g.advance - kFntAdvanceBias);
        c->SetAttribute("page", 0);
    }
    return doc.SaveToMemory();
}

} // namespace mediagen
