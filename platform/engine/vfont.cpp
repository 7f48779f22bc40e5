/*
 * Loads bitmap fonts and lays out their text, either to measure it or to emit one quad per glyph.
 * LoadFont reads a description through Vision::File, has ParseFnt build the sorted glyph table and
 * the per-byte shortcuts, then attaches a page texture found beside the file. GetTextDimension and
 * DrawGlyphs walk the text with the same rules for line breaks and absent glyphs, so a change to
 * one has to be made in the other or measured and drawn text drift apart.
 */
#include "platform/engine/vfont.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

const VSimpleRenderState_t VisFont_cl::DEFAULT_STATE{2, VRENDER2D_FLAG_CLAMP};

namespace Vision {
VisFontResourceManager_cl Fonts;
} // namespace Vision

namespace {

// Windows-1252 bytes 0x80..0x9F; the unassigned ones stay themselves.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Attribute values beyond this are damage, not glyph geometry.
constexpr int kMaxGlyphValue = 1 << 16;

// Reads a whole number; an absent attribute gives 0 and 100000 is cut to 65536.
float ReadValue(const pugi::xml_node& node, const char* name) {
    const int v = node.attribute(name).as_int(0);
    return float(std::clamp(v, -kMaxGlyphValue, kMaxGlyphValue));
}

} // namespace

VisFont_cl::VisFont_cl(VResourceManager* manager) : VManagedResource(manager) {}
VisFont_cl::~VisFont_cl() = default;

// Only 0x80..0x9F differ from Unicode: byte 0x80 gives 0x20AC, while 0xE9 stays 0xE9.
int VisFont_cl::CodeOfByte(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Everything is gathered in locals and stored in the members only after the last check, which is
// what leaves the font unchanged on failure.
bool VisFont_cl::ParseFnt(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > kMaxFileBytes) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) return false;
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node chars = root.child("chars");
    if (!root || !chars) return false;
    std::vector<Glyph> glyphs;
    float lineHeight = ReadValue(root.child("common"), "lineHeight");
    for (pugi::xml_node c = chars.child("char"); c; c = c.next_sibling("char")) {
        const int code = c.attribute("id").as_int(-1);
        // An entry without an id reads as -1 and is skipped here too.
        if (code < 0 || code > kMaxCode) continue;
        Glyph g;
        g.code = code;
        g.x = ReadValue(c, "x");
        g.y = ReadValue(c, "y");
        g.width = ReadValue(c, "width");
        g.height = ReadValue(c, "height");
        g.xoffset = ReadValue(c, "xoffset");
        g.yoffset = ReadValue(c, "yoffset");
        // An xadvance of 10 is stored as 16; an entry without one still advances by 6.
        g.advance = ReadValue(c, "xadvance") + float(kAdvanceBias);
        glyphs.push_back(g);
        // The line is at least as high as the tallest glyph: a lineHeight of 20 with a glyph 24
        // high gives 24.
        lineHeight = std::max(lineHeight, g.height);
    }
    // The first entry of a code wins.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    // std::unique drops only neighbouring repeats, so it needs the sort above; the stable sort
    // keeps file order within a code.
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(),
                             [](const Glyph& a, const Glyph& b) { return a.code == b.code; }),
                 glyphs.end());
    m_glyphs = std::move(glyphs);
    m_fLineHeight = lineHeight;
    // These pointers lead into m_glyphs, so they are rebuilt after the new table is in place.
    // Anything else that changes the vector must refill them as well.
    std::fill(std::begin(m_fast), std::end(m_fast), nullptr);
    for (int b = 0; b < 256; ++b) {
        const int code = CodeOfByte(uint8_t(b));
        auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), code,
                                   [](const Glyph& g, int c) { return g.code < c; });
        if (it != m_glyphs.end() && it->code == code) m_fast[b] = &*it;
    }
    return true;
}

const VisFont_cl::Glyph* VisFont_cl::GetGlyph(int code) const {
    // Both lookups are binary searches and rely on m_glyphs being sorted by code.
    for (int c : {code, 0}) {
        auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), c,
                                   [](const Glyph& g, int v) { return g.code < v; });
        if (it != m_glyphs.end() && it->code == c) return &*it;
    }
    return nullptr;
}

// Works at scale 1. With advances of 10, 12 and 8, "AB\nC" is 22 wide and two lines high; a
// trailing line break adds a line as well.
bool VisFont_cl::GetTextDimension(const char* text, VRectanglef& out) const {
    if (!text || !*text || m_glyphs.empty()) return false;
    const Glyph* fallback = GetGlyph(0);
    float widest = 0.0f, width = 0.0f;
    int lines = 1;
    for (const char* p = text; *p; ++p) {
        const unsigned char b = uint8_t(*p);
        if (b == '\n') {
            widest = std::max(widest, width);
            width = 0.0f;
            ++lines;
            continue;
        }
        const Glyph* g = m_fast[b] ? m_fast[b] : fallback;
        if (g) width += g->advance;
    }
    // The last line has no line break to record its width.
    widest = std::max(widest, width);
    out = VRectanglef{0.0f, 0.0f, widest, float(lines) * m_fLineHeight};
    return true;
}

void VisFont_cl::PrintText(IVRender2DInterface* r2d, const VRender2DPoint& pos, const char* text,
                           VColorRef colour, const VSimpleRenderState_t& state, float scale,
                           const VRectanglef* clip, float depth) const {
    if (!r2d || !text) return;
    r2d->DrawFontText(*this, pos, text, colour, state, scale, clip, depth);
}

void VisFont_cl::DrawGlyphs(IVRender2DInterface& r2d, const VRender2DPoint& pos, const char* text,
                            VColorRef colour, const VSimpleRenderState_t& state, float scale,
                            const VRectanglef* clip) const {
    if (!text) return;
    VTextureObject* page = m_spPage.GetPtr();
    const float pw = page ? float(page->GetTextureWidth()) : 0.0f;
    const float ph = page ? float(page->GetTextureHeight()) : 0.0f;
    const Glyph* fallback = GetGlyph(0);
    float x = pos.x, y = pos.y;
    for (const char* p = text; *p; ++p) {
        const unsigned char b = uint8_t(*p);
        if (b == '\n') {
            x = pos.x;
            y += m_fLineHeight * scale;
            continue;
        }
        const Glyph* g = m_fast[b] ? m_fast[b] : fallback;
        // Without a glyph for the byte or for code 0, the byte takes no room, as in
        // GetTextDimension.
        if (!g) continue;
        float x1 = x + g->xoffset * scale, y1 = y + g->yoffset * scale;
        float x2 = x1 + g->width * scale, y2 = y1 + g->height * scale;
        float s1 = g->x, t1 = g->y, s2 = g->x + g->width, t2 = g->y + g->height;
        // The pen moves before the checks below, so a space without a picture or a glyph that is
        // clipped away still pushes the following text along.
        x += g->advance * scale;
        // Without a page nothing is drawn; the check also keeps the divisions by pw and ph from
        // meeting zero.
        if (g->width <= 0.0f || g->height <= 0.0f || pw <= 0.0f || ph <= 0.0f) continue;
        if (clip) {
            // Cut the quad and its texels alike.
            const float sx = (s2 - s1) / (x2 - x1), sy = (t2 - t1) / (y2 - y1);
            // At scale 2, a glyph 10 texels wide from s 40 covers x 90 to 110 and sx is 0.5; a
            // clip edge at 100 moves s1 to 45. The ratios are taken before any edge moves, so all
            // four cuts use the uncut size.
            if (x1 < clip->left) s1 += (clip->left - x1) * sx, x1 = clip->left;
            if (y1 < clip->top) t1 += (clip->top - y1) * sy, y1 = clip->top;
            if (x2 > clip->right) s2 -= (x2 - clip->right) * sx, x2 = clip->right;
            if (y2 > clip->bottom) t2 -= (y2 - clip->bottom) * sy, y2 = clip->bottom;
            // A glyph wholly outside the rectangle ends up with its edges crossed or touching.
            if (x1 >= x2 || y1 >= y2) continue;
        }
        r2d.DrawTexturedQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x2, y2}, page,
                             VRender2DPoint{s1 / pw, t1 / ph}, VRender2DPoint{s2 / pw, t2 / ph}, colour,
                             state);
    }
}

// ---- VisFontResourceManager_cl ----

VisFontResourceManager_cl::VisFontResourceManager_cl() : VResourceManager("Fonts") {}
VisFontResourceManager_cl::~VisFontResourceManager_cl() = default;

VisFont_cl* VisFontResourceManager_cl::LoadFont(const char* name) {
    if (!name || !*name) return nullptr;
    // A font already loaded is returned without touching the file again.
    if (auto* font = static_cast<VisFont_cl*>(FindResource(name))) return font;
    std::vector<uint8_t> bytes;
    if (!Vision::File.ReadFile(name, bytes)) {
        Vision::Error.Warning("Font file not found: %s", name);
        return nullptr;
    }
    auto* font = new VisFont_cl(this);
    if (!font->ParseFnt(bytes.data(), bytes.size())) {
        Vision::Error.Warning("Font file %s is damaged", name);
        delete font;
        return nullptr;
    }
    font->SetFilename(name);
    // The page texture shares the description's name.
    std::string base(name);
    // The dot must follow the last separator: "Fonts/main.fnt" gives "Fonts/main", but
    // "ui.v2/main" keeps its whole name.
    const size_t dot = base.find_last_of('.');
    const size_t slash = base.find_last_of("/\\:");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    // The first extension that exists wins. With none, the font is still returned: it can measure
    // text, but DrawGlyphs emits no quads.
    for (const char* ext : {".dds", ".tga", ".png"}) {
        const std::string page = base + ext;
        if (!Vision::File.Exists(page.c_str())) continue;
        font->SetPageTexture(Vision::TextureManager.Load2DTexture(page.c_str(), VTM_FLAG_NO_MIPMAPS));
        break;
    }
    return font;
}
