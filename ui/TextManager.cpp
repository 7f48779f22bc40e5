/*
 * Loads bitmap fonts from ".def" and ".fnt" files, measures marked-up lines and hands out the page
 * bitmaps that text is drawn on. A font reads its glyphs once, then may build one extra texture,
 * the window page, holding them redrawn at the window's scale. GetPageSet gives out one set of
 * page bitmaps per draw key, and BeginFrame takes the sets back for reuse, so a set belongs to its
 * key for one frame only. The text manager owns the fonts and holds the current size, spacing and
 * palette; two console commands reach it through its instance pointer.
 */
#include "ui/TextManager.h"

#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/tokenizer.h"
#include "re_dodeziz/xml.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIScreen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Five 16-bit fields, low byte first: the character code, then the left, top, right and bottom
// edges of the glyph on its page.
constexpr int kDefRecordBytes = 10;
// Names the engine takes are at most this long; longer ones are refused, not cut.
constexpr int kTextMaxNameBytes = 1024;
// Font files above this size are not read (a font of every 16-bit code is far smaller).
constexpr int kMaxFontFileBytes = 32 << 20;
// Codes above 16 bits can never be asked for: the program's text is UTF-16.
constexpr int kMaxCode = 0xFFFF;
// The largest pixel size a ".fnt" file may name for its scalable font.
constexpr int kMaxScalableSize = 256;

// GetGlyph returns references, so the empty answer needs an object that outlives the call.
const Glyph kNoGlyph{};

// False for a file that is missing, cannot be opened, is too long or fails to read. Once opened,
// the file is closed on both outcomes.
bool ReadWholeFile(const BLWString& name, std::vector<unsigned char>& out) {
    if (!BLFileSystem::Exists(name)) return false;
    BLFile* file = BLFileSystem::Open(name, BLFM_READ);
    if (!file) return false;
    bool ok = file->GetLength() >= 0 && file->GetLength() <= kMaxFontFileBytes && file->ReadAll(out);
    BLFileSystem::Close(&file);
    return ok;
}

// The fallback comes back whenever Attribute leaves the value unwritten.
int ReadInt(const BLXmlElement* element, const char* name, int fallback) {
    int value = fallback;
    element->Attribute(name, &value);
    return value;
}

// Turns a failed allocation into an engine error, so GetFont can append the result without a null
// check.
Font* NewFont(const BLWString& name) {
    Font* font = ui::TryNew<Font>(name);
    if (!font) BLThrow("Out of memory", BLError::kOutOfMemory, "..\\TextManager.cpp", __LINE__);
    return font;
}

} // namespace

// --- FontPageSet ---

FontPageSet::~FontPageSet() = default;

// The key doubles as the draw order of the set's bitmaps. A recycled set still carries its former
// key, so GetPageSet calls this each time it puts a set to use.
void FontPageSet::SetKey(int key) {
    mKey = key;
    for (Page& page : mPages)
        if (page.bitmap) page.bitmap->SetDrawOrder(key);
}

// --- Font ---

Font::Font(const BLWString& name) : mName(name) {
    // The window page is made from the glyph table and the scalable font's name, both filled in by
    // LoadGlyphs, so this order matters.
    LoadGlyphs();
    UpdateWindowPage(ui::GetWindowScale());
}

Font::~Font() {
    FontPageSet* set = nullptr;
    while (mActive.PopFront(set)) DeletePageSet(set);
    while (mFree.PopFront(set)) DeletePageSet(set);
    // Comes after the page sets, because their last page may be a bitmap of the window texture.
    ReleaseWindowPage();
}

// The caller must already have taken the set off mActive or mFree, or the list would keep a
// deleted pointer.
void Font::DeletePageSet(FontPageSet* set) {
    if (!set) return;
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    for (FontPageSet::Page& page : set->mPages) {
        if (!page.bitmap) continue;
        page.bitmap->SetVisible(false);
        if (bitmaps) bitmaps->ReleaseBitmap(page.bitmap);
        page.bitmap = nullptr;
    }
    delete set;
}

// Looks for the bare name first, then for numbers from 0 up to the first gap, and tries ".def"
// fully before ".fnt". With "a0.def", "a1.def" and "a3.def" the answer is 2, numbered; an "a.fnt"
// beside them is not looked at.
int Font::CountFontPages(const BLWString& name, bool* numbered) {
    if (numbered) *numbered = false;
    if (name.ToNarrow().GetLength() > kTextMaxNameBytes) return 0;
    for (const char16_t* ext : {u".def", u".fnt"}) {
        if (BLFileSystem::Exists(name + ext)) return 1;
        int count = 0;
        while (BLFileSystem::Exists(BLWString(u"%s%d%s", name, count, ext))) ++count;
        if (count > 0) {
            if (numbered) *numbered = true;
            return count;
        }
    }
    return 0;
}

// A font of one numbered file ("name0.def" alone) reads that file: taking the bare name
// for every one-page font would count the page and then never find it.
BLWString Font::GetPageName(const BLWString& name, int index, bool numbered) {
    return numbered ? BLWString(u"%s%d", name, index) : name;
}

// Each page is tried as ".fnt" first and as ".def" when that fails, even if the ".fnt" exists but
// does not parse. A page that fails both ways is logged and still counted, so the indices of later
// pages do not shift.
void Font::LoadGlyphs() {
    mLineHeight = 0.0f;
    mSpaceAdvance = 0.0f;
    mPageCount = CountFontPages(mName, &mNumbered);
    for (int i = 0; i < mPageCount; ++i) {
        const BLWString pageName = GetPageName(mName, i, mNumbered);
        if (ParseFnt(pageName)) continue;
        if (ParseDef(pageName, i)) continue;
        BLString narrow = pageName.ToNarrow();
        GetConsole()->PrintAndLog("?Could not open font '%s.def' or '%s.fnt'", narrow.GetText(),
                                  narrow.GetText());
    }
    // Glyphs are only added while loading, so their places in the tree stay put.
    for (int code = 0; code < 256; ++code)
        if (auto* node = mGlyphs.Find(code)) mFast[code] = &node->value;
}

void Font::AddGlyph(const Glyph& glyph, bool fntSpace) {
    // The first glyph read for a code wins; a duplicate on a later page does not replace it.
    if (!mGlyphs.Find(glyph.code)) mGlyphs.Set(glyph.code, glyph);
    // The line height and the space advance follow every glyph read, duplicates too.
    if (glyph.height > mLineHeight) mLineHeight = glyph.height;
    // The last space read sets the advance. In a ".fnt" the wide space 0x3000 counts as well, so a
    // font with both codes takes whichever comes later in the file.
    if (glyph.code == 32 || (fntSpace && glyph.code == 0x3000)) mSpaceAdvance = glyph.advance;
}

// Each failing return comes before any glyph or metric is changed, so LoadGlyphs can go on to the
// ".def" file with a clean state.
bool Font::ParseFnt(const BLWString& pageName) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(pageName + u".fnt", bytes)) return false;
    BLXmlDocument doc;
    if (!doc.Parse(bytes.data(), bytes.size())) return false;
    const BLXmlElement* root = doc.RootElement();
    if (!root) return false;
    const BLXmlElement* chars = root->FirstChildElement("chars");
    if (!chars) return false;
    if (const BLXmlElement* common = root->FirstChildElement("common")) {
        int lineHeight = 0;
        // Replaces the height gathered so far, and AddGlyph may raise it again: a lineHeight of 20
        // followed by a glyph 24 high ends as 24.
        if (common->Attribute("lineHeight", &lineHeight)) mLineHeight = float(lineHeight);
    }
    // The scalable font the glyphs were made from: a file beside this one, never a path.
    if (const BLXmlElement* info = root->FirstChildElement("info"); info && mScalableFace.IsEmpty()) {
        const char16_t* face = info->Attribute("face");
        int size = 0;
        bool plain = face && *face;
        for (const char16_t* p = face; plain && *p; ++p) plain = *p != u'/' && *p != u'\\' && *p != u':';
        if (plain && BLWString(face) != BLWString(u"..") && info->Attribute("size", &size) && size > 0 &&
            size <= kMaxScalableSize) {
            // Finds the last separator so that the folder of the page file is kept: for
            // "ui/fonts/main" cut is 8 and the first 9 characters, "ui/fonts/", go before the face
            // name. Without a separator cut stays -1 and nothing is put before it.
            int cut = -1;
            for (int i = 0; pageName.GetText()[i]; ++i)
                if (pageName.GetText()[i] == u'/' || pageName.GetText()[i] == u'\\' ||
                    pageName.GetText()[i] == u':')
                    cut = i;
            mScalableFace = pageName.Left(cut + 1) + BLWString(face);
            mScalableSize = size;
        }
    }
    for (const BLXmlElement* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
        Glyph g;
        g.code = ReadInt(c, "id", -1);
        // A missing id reads as -1 and is dropped here along with the codes out of range.
        if (g.code < 0 || g.code > kMaxCode) continue;
        g.x = float(ReadInt(c, "x", 0));
        g.y = float(ReadInt(c, "y", 0));
        g.width = float(ReadInt(c, "width", 0));
        g.height = float(ReadInt(c, "height", 0));
        g.xoffset = float(ReadInt(c, "xoffset", 0));
        g.yoffset = float(ReadInt(c, "yoffset", 0));
        // The stored advance is 6 more than the file's: an xadvance of 20 is kept as 26, and
        // measuring uses the 26.
        g.advance = float(ReadInt(c, "xadvance", 0)) + 6.0f;
        // Taken from the file, not from the number of the page file being read; ParseDef does it
        // the other way round and uses its page argument.
        g.page = ReadInt(c, "page", 0);
        g.fnt = true;
        AddGlyph(g, true);
    }
    return true;
}

// The loop subtracts before comparing, which cannot wrap because it only steps when a whole record
// was left. A file of 25 bytes gives records at 0 and 10 and stops at 20 with 5 bytes over.
bool Font::ParseDef(const BLWString& pageName, int page) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(pageName + u".def", bytes)) return false;
    // Whole records only: a partial record at the end is ignored.
    for (size_t at = 0; bytes.size() - at >= size_t(kDefRecordBytes); at += kDefRecordBytes) {
        const unsigned char* record = bytes.data() + at;
        // Edges are signed: the bytes FE FF make -2. The code just below is read unsigned instead,
        // so that characters from 0x8000 up do not turn negative.
        auto field = [record](int i) { return int16_t(uint16_t(record[i] | (record[i + 1] << 8))); };
        Glyph g;
        g.code = uint16_t(record[0] | (record[1] << 8));
        const int left = field(2), top = field(4), right = field(6), bottom = field(8);
        g.x = float(left);
        g.y = float(top);
        g.width = float(right - left);
        g.height = float(bottom - top);
        // This format has no advance of its own, so the pen moves by the glyph's width.
        g.advance = g.width;
        g.page = page;
        g.fnt = false;
        AddGlyph(g, false);
    }
    return true;
}

// Never fails: an unknown code falls back to glyph 0, then to the root of the tree, and to the
// empty glyph only when the font has none. The fast table covers codes below 256 and merely saves
// the tree search.
const Glyph& Font::GetGlyph(int code) const {
    if (code >= 0 && code < 256 && mFast[code]) return *mFast[code];
    if (auto* node = mGlyphs.Find(code)) return node->value;
    if (auto* node = mGlyphs.Find(0)) return node->value;
    if (auto* root = mGlyphs.GetRoot()) return root->value;
    return kNoGlyph;
}

// A ".fnt" glyph moves the pen by its stored advance whatever the size. A ".def" glyph is scaled
// so that its height becomes the size: 12 wide and 24 high at size 16 gives 8. A height of 0 gives
// 0 and avoids the division. Without a default font this font is used.
float Font::GetCharAdvance(int code, bool fromDefault, float size) const {
    const Font* font = this;
    if (fromDefault) {
        TextManager* text = TextManager::GetInstance();
        if (Font* d = text ? text->GetDefaultFont() : nullptr) font = d;
    }
    const Glyph& g = font->GetGlyph(code);
    if (g.fnt) return g.advance;
    return g.height > 0.0f ? g.width * size / g.height : 0.0f;
}

float Font::MeasureLine(const char16_t* text, float size, float spacing) const {
    if (!text) return 0.0f;
    TextManager* manager = TextManager::GetInstance();
    const Font* defaultFont = manager ? manager->GetDefaultFont() : this;
    float width = 0.0f;
    int counted = 0;
    // The parser is a member reused between calls, so colour, link or half-read markup from an
    // earlier line must be cleared first.
    mMarkup.Reset();
    for (const char16_t* p = text;; ++p) {
        const int n = mMarkup.Feed(*p);
        const MarkupChar* out = mMarkup.Output();
        for (int i = 0; i < n; ++i) {
            if (out[i].c == 0) continue;
            if (out[i].inserted) {
                // Inserted characters are measured in the default font and are not counted, since
                // they take no spacing.
                width += defaultFont->GetCharAdvance(out[i].c, false, size);
            } else {
                width += GetCharAdvance(out[i].c, false, size);
                ++counted;
            }
        }
        // The test comes after feeding, so the terminating zero reaches the parser and an
        // unfinished sequence is still measured as plain text.
        if (!*p) break;
    }
    // Spacing goes between counted characters only and is a percentage of the space advance,
    // scaled to the size. With spacing 50, space advance 10, size 20 and line height 25, one gap
    // is 4, so five characters gain 16.
    if (counted > 1 && mLineHeight > 0.0f)
        width += float(counted - 1) * (spacing / 100.0f * mSpaceAdvance * size / mLineHeight);
    return width;
}

// An active set with this key is shared; otherwise a free set is taken over, and only when none is
// left is a new one built. Calls with one key in one frame therefore get the same set.
FontPageSet* Font::GetPageSet(int key) {
    for (int i = 0; i < mActive.GetCount(); ++i)
        if (mActive[i]->GetKey() == key) return mActive[i];
    FontPageSet* set = nullptr;
    if (!mFree.PopFront(set)) {
        set = ui::TryNew<FontPageSet>();
        if (!set) BLThrow("Out of memory", BLError::kOutOfMemory, "..\\TextManager.cpp", __LINE__);
        bool numbered = false;
        const int pages = CountFontPages(mName, &numbered);
        // The window page goes right behind the font's own pages, at index 2 for a font of two. It
        // is left out when the files found now do not match the count at loading, as the index
        // would then be wrong.
        const bool window = mWindowTexture && pages == mPageCount;
        set->mPages.resize(size_t(pages + (window ? 1 : 0)));
        BitmapManager* bitmaps = BitmapManager::GetInstance();
        for (int i = 0; i < int(set->mPages.size()); ++i) {
            FontPageSet::Page& page = set->mPages[size_t(i)];
            const BLWString pageName = i < pages ? GetPageName(mName, i, numbered) : mWindowPageName;
            page.bitmap = bitmaps ? bitmaps->GetBitmap(pageName, 1, 2) : nullptr;
            // A page without a bitmap keeps its place, so glyph page numbers still match; users of
            // the set must check for null.
            if (!page.bitmap) continue;
            page.bitmap->SetTransparency(2, 1.0f);
            page.bitmap->SetFlag80(true);
            page.current = 0;
        }
    }
    // Must follow the creation of the bitmaps, because it passes the draw order on to them.
    set->SetKey(key);
    mActive.Push(set);
    return set;
}

// Swaps each page to its other buffer and clears that one, so the quads of the frame before stay
// intact for one more frame. Afterwards no set is active, which is the state UpdateWindowPage
// needs to do its work.
void Font::BeginFrame() {
    FontPageSet* set = nullptr;
    while (mActive.PopFront(set)) {
        for (FontPageSet::Page& page : set->mPages) {
            page.current ^= 1;
            page.buffers[page.current].clear();
        }
        mFree.Push(set);
    }
}

// --- Font: the window page ---

namespace {

// How much of each texel in [0, limit) the span [a, b) covers.
struct Cover {
    // The share is in texels, from just above 0 to 1; texels with no overlap are not listed.
    int texel;
    float share;
};
// The span is clipped to the texel range first. From 1.25 to 3.5 with limit 3 it lists texel 1
// with 0.75 and texel 2 with 1; a span wholly outside leaves the list empty.
void Coverage(float a, float b, int limit, std::vector<Cover>& out) {
    out.clear();
    const float from = std::max(a, 0.0f), to = std::min(b, float(limit));
    for (int t = int(std::floor(from)); float(t) < to; ++t) {
        const float share = std::min(to, float(t + 1)) - std::max(from, float(t));
        if (share > 0.0f) out.push_back({t, share});
    }
}

// Window pages are at most this wide and high; glyphs that would not fit are drawn from
// the font's own pages.
constexpr int kMaxWindowPage = 4096;

} // namespace

// Glyphs go back to -1 before the table they index is emptied. Page sets are not touched here, so
// the callers delete them first.
void Font::ReleaseWindowPage() {
    for (auto* node = mGlyphs.First(); node; node = mGlyphs.Next(node)) node->value.window = -1;
    mWindowGlyphs.clear();
    if (mWindowTexture) mWindowTexture->Release();
    mWindowTexture = nullptr;
    mWindowPageName = BLWString();
}

void Font::UpdateWindowPage(float windowScale) {
    // While a set is active its bitmaps may be in use, so nothing changes. The old scale is kept
    // in that case, and a later call tries again.
    if (windowScale == mWindowScale || mActive.GetCount() > 0) return;
    // The page sets hold the old page's bitmap (or none): they are made again.
    FontPageSet* set = nullptr;
    while (mFree.PopFront(set)) DeletePageSet(set);
    ReleaseWindowPage();
    // Stored before the page is made: if making it fails, the same scale is not tried again and
    // the font's own pages serve until the scale changes.
    mWindowScale = windowScale;
    // At scale 1 a texel of the font's own pages is a window pixel already.
    if (windowScale > 0.0f && windowScale != 1.0f && !MakeWindowPage(windowScale)) ReleaseWindowPage();
}

// A glyph made for the window page: where it is drawn from the pen and its pixels (RGBA).
struct FontWindowItem {
    // Points into the font's glyph tree; MakeWindowPage writes the window index through it once
    // the texture is filled.
    Glyph* glyph;
    WindowGlyph drawn;
    std::vector<uint8_t> rgba;
};

namespace {

// Glyph sizes beyond this are not made for the window page.
constexpr int kMaxWindowGlyph = 512;

} // namespace

// The glyphs rasterised again from the scalable font the ".fnt" file names, at its pixel
// size times the scale: grid-fitted at the size they are shown, both dots of a colon fall
// on whole rows alike. False when the font file cannot be read.
bool Font::RasteriseWindowGlyphs(float scale, std::vector<FontWindowItem>& items) {
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so it has
    // to outlive the face.
    std::vector<unsigned char> bytes;
    if (mScalableFace.IsEmpty() || !ReadWholeFile(mScalableFace, bytes) || bytes.empty()) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: size 20 at scale 1.5 gives
    // 1920, which is 30 pixels.
    bool ok =
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0 &&
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(float(mScalableSize) * scale * 64.0f)), 72, 72) == 0;
    if (ok) {
        const int ascender = int(face->size->metrics.ascender >> 6);
        for (auto* node = mGlyphs.First(); node; node = mGlyphs.Next(node)) {
            Glyph& g = node->value;
            if (!g.fnt || g.width <= 0.0f || g.height <= 0.0f) continue;
            // Glyph 0 stands in for unknown characters in GetGlyph, so it is drawn as a question
            // mark.
            const FT_UInt index = FT_Get_Char_Index(face, g.code == 0 ? FT_ULong('?') : FT_ULong(g.code));
            // Index 0 means the face lacks the character. A glyph skipped here gets no window
            // glyph and keeps its window index of -1.
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
                int(bitmap.width) > kMaxWindowGlyph || int(bitmap.rows) > kMaxWindowGlyph)
                continue;
            FontWindowItem item{&g, {}, {}};
            item.drawn.width = int(bitmap.width), item.drawn.height = int(bitmap.rows);
            // FreeType measures bitmap_top upwards from the baseline, while dy runs down from the
            // top of the line: ascender 24 and top 18 give 6.
            item.drawn.dx = slot->bitmap_left, item.drawn.dy = ascender - slot->bitmap_top;
            // All pixels start white and opaque; the loop then replaces only the alpha with the
            // glyph's coverage. Source rows are stepped by pitch, which can differ from the width.
            item.rgba.assign(size_t(item.drawn.width) * size_t(item.drawn.height) * 4, 255);
            for (int y = 0; y < item.drawn.height; ++y)
                for (int x = 0; x < item.drawn.width; ++x)
                    item.rgba[(size_t(y) * size_t(item.drawn.width) + size_t(x)) * 4 + 3] =
                        bitmap.buffer[ptrdiff_t(y) * bitmap.pitch + x];
            items.push_back(std::move(item));
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    // True once the face opened at the wanted size, even if no glyph was produced; MakeWindowPage
    // then does not resample but gives up on the empty list.
    return ok;
}

// The glyphs' own texels resampled to the window's pixels, for fonts without a scalable
// font: every window pixel takes the texels under it, each by the share of the pixel it
// covers (colours weighed by their coverage, so the clear edges do not darken).
void Font::ResampleWindowGlyphs(float scale, std::vector<FontWindowItem>& items) {
    // Entries stay null for pages that were not loaded, and glyphs on those pages are skipped
    // below.
    std::vector<VTextureObject*> pages(size_t(mPageCount), nullptr);
    for (int i = 0; i < mPageCount; ++i) {
        const BLString name = (GetPageName(mName, i, mNumbered) + u".dds").ToNarrow();
        if (name.GetLength() > kTextMaxNameBytes) continue;
        pages[size_t(i)] = Vision::TextureManager.Load2DTexture(
            name.GetText(), VTM_FLAG_NO_MIPMAPS | VTM_FLAG_NO_FALLBACK | VTM_FLAG_IMAGE_ON_FIRST_USE);
    }
    std::vector<Cover> columns, rows;
    // One window pixel spans 1/scale texels each way: at scale 1.5 that is 0.667, with an area of
    // 0.444.
    const float texelsPerPixel = 1.0f / scale, pixelArea = texelsPerPixel * texelsPerPixel;
    for (auto* node = mGlyphs.First(); node; node = mGlyphs.Next(node)) {
        Glyph& g = node->value;
        if (!g.fnt || g.width <= 0.0f || g.height <= 0.0f || g.page < 0 || g.page >= mPageCount ||
            !pages[size_t(g.page)])
            continue;
        VTextureObject* page = pages[size_t(g.page)];
        const std::vector<uint8_t>& source = page->GetPixels();
        const int pw = page->GetTextureWidth(), ph = page->GetTextureHeight();
        if (source.size() < size_t(pw) * size_t(ph) * 4) continue;
        FontWindowItem item{&g, {}, {}};
        WindowGlyph& w = item.drawn;
        // From the pen's window pixel, the span the glyph's texels cover.
        w.dx = int(std::floor(g.xoffset * scale));
        w.dy = int(std::floor(g.yoffset * scale));
        // Start rounds down and end rounds up, so partly covered pixels are included. With xoffset
        // 1, width 5 and scale 1.5, dx is 1, the end is 9 and the width 8.
        w.width = int(std::ceil((g.xoffset + g.width) * scale)) - w.dx;
        w.height = int(std::ceil((g.yoffset + g.height) * scale)) - w.dy;
        if (w.width <= 0 || w.height <= 0 || w.width > kMaxWindowGlyph || w.height > kMaxWindowGlyph)
            continue;
        item.rgba.assign(size_t(w.width) * size_t(w.height) * 4, 0);
        const int gx = int(g.x), gy = int(g.y), gw = int(g.width), gh = int(g.height);
        for (int j = 0; j < w.height; ++j) {
            // Turns the output row back into texels relative to the glyph's top. Clipping to the
            // glyph's own height keeps neighbours on the page from bleeding in.
            Coverage(float(w.dy + j) * texelsPerPixel - g.yoffset,
                     float(w.dy + j + 1) * texelsPerPixel - g.yoffset, gh, rows);
            for (int i = 0; i < w.width; ++i) {
                Coverage(float(w.dx + i) * texelsPerPixel - g.xoffset,
                         float(w.dx + i + 1) * texelsPerPixel - g.xoffset, gw, columns);
                float sum[4] = {0, 0, 0, 0};
                for (const Cover& r : rows) {
                    const int sy = gy + r.texel;
                    if (sy < 0 || sy >= ph) continue;
                    for (const Cover& c : columns) {
                        const int sx = gx + c.texel;
                        if (sx < 0 || sx >= pw) continue;
                        const uint8_t* t = &source[(size_t(sy) * size_t(pw) + size_t(sx)) * 4];
                        // Weighing by alpha keeps the colour of transparent texels out of the
                        // average; sum[3] gathers the same weights to divide by.
                        const float weight = r.share * c.share * float(t[3]);
                        sum[0] += weight * float(t[0]), sum[1] += weight * float(t[1]);
                        sum[2] += weight * float(t[2]), sum[3] += weight;
                    }
                }
                uint8_t* out = &item.rgba[(size_t(j) * size_t(w.width) + size_t(i)) * 4];
                // Nothing visible lies under this pixel, so it stays all zero and the division
                // below is avoided.
                if (sum[3] <= 0.0f) continue;
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::clamp(sum[k] / sum[3] + 0.5f, 0.0f, 255.0f));
                // Divides by the full pixel area, not the covered part, so an edge pixel half
                // covered by opaque texels gets about half alpha.
                out[3] = uint8_t(std::clamp(sum[3] / pixelArea + 0.5f, 0.0f, 255.0f));
            }
        }
        items.push_back(std::move(item));
    }
}

bool Font::MakeWindowPage(float scale) {
    std::vector<FontWindowItem> items;
    if (!RasteriseWindowGlyphs(scale, items)) {
        items.clear();
        ResampleWindowGlyphs(scale, items);
    }
    if (items.empty()) return false;
    // Rows of glyphs, the tallest first, one clear pixel around each.
    std::sort(items.begin(), items.end(), [](const FontWindowItem& a, const FontWindowItem& b) {
        // Equal heights are ordered by code, which makes the packing the same on each run.
        return a.drawn.height != b.drawn.height ? a.drawn.height > b.drawn.height
                                                : a.glyph->code < b.glyph->code;
    });
    double area = 0.0;
    for (const FontWindowItem& item : items)
        area += double(item.drawn.width + 1) * double(item.drawn.height + 1);
    // The width doubles until a square of that side holds the glyphs with 30 percent to spare. An
    // area of 10000 asks for 13000, so 64 is too small and 128, with 16384, is taken.
    int pageWidth = 64;
    while (pageWidth < kMaxWindowPage && double(pageWidth) * double(pageWidth) < area * 1.3) pageWidth *= 2;
    int x = 1, y = 1, rowHeight = 0;
    for (FontWindowItem& item : items) {
        // Opens a new row when the glyph and its clear pixel pass the right edge: on a page 64
        // wide at x 50, a width of 13 fits and 14 wraps.
        if (x + item.drawn.width + 1 > pageWidth) x = 1, y += rowHeight + 1, rowHeight = 0;
        if (item.drawn.width + 2 > pageWidth || y + item.drawn.height + 1 > kMaxWindowPage) {
            // Empty pixels mark an item as not placed; both later loops test for this.
            item.rgba.clear(); // drawn from the font's own page
            continue;
        }
        item.drawn.x = x, item.drawn.y = y;
        x += item.drawn.width + 1;
        rowHeight = std::max(rowHeight, item.drawn.height);
    }
    // Adds the clear row at the bottom and rounds up to a multiple of 4: y 1 and row height 31
    // make 33, then 36. As the limit is itself a multiple of 4, rounding cannot pass it.
    const int pageHeight = (y + rowHeight + 1 + 3) & ~3;
    // Clear pixels stay white, so that filtering at a cut edge does not darken the glyph.
    std::vector<uint8_t> rgba(size_t(pageWidth) * size_t(pageHeight) * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (const FontWindowItem& item : items) {
        if (item.rgba.empty()) continue;
        const WindowGlyph& w = item.drawn;
        for (int j = 0; j < w.height; ++j)
            std::copy_n(&item.rgba[size_t(j) * size_t(w.width) * 4], size_t(w.width) * 4,
                        &rgba[(size_t(w.y + j) * size_t(pageWidth) + size_t(w.x)) * 4]);
    }
    // The scale is part of the name, so each has its own texture: 1.5 gives "#window15000".
    // GetPageSet later asks for the bitmap by this name.
    mWindowPageName = BLWString(u"%s#window%d", mName, int(std::lround(scale * 10000.0f)));
    const BLString textureName = (mWindowPageName + u".dds").ToNarrow();
    if (textureName.GetLength() > kTextMaxNameBytes) return false;
    // A texture of the same name and size is filled again instead of being created a second time.
    VTextureObject* texture = Vision::TextureManager.GetTextureObjectByName(textureName.GetText());
    if (!texture || texture->GetTextureWidth() != pageWidth || texture->GetTextureHeight() != pageHeight)
        texture = Vision::TextureManager.Create2DTextureObject(textureName.GetText(), pageWidth, pageHeight,
                                                               1, VTF_R8G8B8A8);
    if (!texture || !texture->UpdateRect(0, 0, 0, pageWidth, pageHeight, pageWidth * 4, rgba.data()))
        return false;
    // This reference is given back in ReleaseWindowPage.
    texture->AddRef();
    mWindowTexture = texture;
    // Done last, so that any failure above leaves the glyphs pointing at the font's own pages.
    for (const FontWindowItem& item : items) {
        if (item.rgba.empty()) continue;
        item.glyph->window = int(mWindowGlyphs.size());
        mWindowGlyphs.push_back(item.drawn);
    }
    return true;
}

// Frees only idle sets; those active in this frame stay. Fonts not marked by the precache command
// are left alone.
void Font::Uncache() {
    if (!mPrecached) return;
    FontPageSet* set = nullptr;
    while (mFree.PopFront(set)) DeletePageSet(set);
    mPrecached = false;
}

// --- TextManager ---

TextManager::TextManager() {
    // Palette entries start as opaque white, whereas ClearPalette sets them to zero, alpha
    // included.
    for (auto& entry : mPalette) entry[0] = entry[1] = entry[2] = entry[3] = 255;
}

TextManager* TextManager::CreateInstance() {
    if (!s_instance) s_instance = new TextManager();
    return s_instance;
}

void TextManager::DestroyInstance() {
    TextManager* manager = s_instance;
    // Cleared before the delete, so the pointer is already null while the fonts are being
    // destroyed.
    s_instance = nullptr;
    delete manager;
}

TextManager::~TextManager() {
    Font* font = nullptr;
    while (mFonts.PopFront(font)) delete font;
    mCurrentFont = mDefaultFont = nullptr;
    if (s_instance == this) s_instance = nullptr;
}

// Fonts are made on first request and stay in the list until the manager goes. One without files
// is kept too, so asking again does not search the disk again.
Font* TextManager::GetFont(const BLWString& name) {
    for (auto* node = mFonts.GetHead(); node; node = node->next)
        if (node->value->GetName().Compare(name.GetText()) == 0) return node->value;
    Font* font = NewFont(name);
    mFonts.Append(font);
    return font;
}

Font* TextManager::GetDefaultFont() {
    if (!mDefaultFont) mDefaultFont = GetFont(kDefaultFontName);
    return mDefaultFont;
}

// A fixed size wins over the factor. With no fixed size, a factor of 0.5 and a line height of 40
// give 20; with neither set the size is 1.
float TextManager::GetSize() const {
    if (!mCurrentFont) return 1.0f;
    if (mSize > 0.0f) return mSize;
    if (mSizeFactor > 0.0f) return mSizeFactor * mCurrentFont->GetLineHeight();
    return 1.0f;
}

void TextManager::SetColour(const unsigned char rgba[4]) {
    std::memcpy(mColour, rgba, 4);
}

void TextManager::SetPaletteColour(int index, const unsigned char rgba[4]) {
    if (index < 0 || index >= kPaletteSize) return;
    std::memcpy(mPalette[index], rgba, 4);
    // A palette change drops the box cache; SetColour does not.
    ClearBoxCache();
}

const unsigned char* TextManager::GetPaletteColour(int index) const {
    // The parser's colour index of -1 for unmarked text lands here and yields the current colour.
    if (index < 0 || index >= kPaletteSize) return mColour;
    return mPalette[index];
}

void TextManager::ClearPalette() {
    std::memset(mPalette, 0, sizeof(mPalette));
    ClearBoxCache();
}

float TextManager::MeasureText(const char16_t* text) const {
    if (!mCurrentFont) return 0.0f;
    return mCurrentFont->MeasureLine(text, GetSize(), mSpacing);
}

float TextManager::MeasureTextA(const char* text) const {
    // Null is measured as an empty text.
    return MeasureText(BLWString(text ? text : ""));
}

bool TextManager::PrecacheFontCommand(int argc, const BLString* argv) {
    if (argc != 1) {
        GetConsole()->PrintAndLog("?Usage: PrecacheFont [FontName]");
        return false;
    }
    const BLWString name(argv[0].GetText());
    // This also leaves the named font as the current one.
    SetFont(name);
    Font* font = mCurrentFont;
    // The bitmap is requested only while the font has no page set, active or free, since building
    // a set asks for the bitmaps anyway.
    if (font->GetActivePageSetCount() == 0 && font->GetFreePageSetCount() == 0)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->PrecacheBitmap(name);
    font->SetPrecached(true);
    return true;
}

bool TextManager::UncacheFontsCommand(int argc) {
    if (argc != 0) {
        GetConsole()->PrintAndLog("?Usage: UncacheFonts");
        return false;
    }
    for (auto* node = mFonts.GetHead(); node; node = node->next) node->value->Uncache();
    return true;
}

namespace {

bool PrecacheFont(const BLCommand& command) {
    CommandTokenizer tokens(command.GetArgs());
    std::vector<BLString> args;
    for (int i = 0; i < tokens.GetCount(); ++i) args.push_back(tokens.GetToken(i));
    TextManager* text = TextManager::GetInstance();
    if (!text) {
        if (args.size() != 1) GetConsole()->PrintAndLog("?Usage: PrecacheFont [FontName]");
        // Without a manager the command fails even when its argument is right; the usage line
        // appears only for a wrong count.
        return false;
    }
    return text->PrecacheFontCommand(int(args.size()), args.data());
}

bool UncacheFonts(const BLCommand& command) {
    CommandTokenizer tokens(command.GetArgs());
    TextManager* text = TextManager::GetInstance();
    if (!text) {
        if (tokens.GetCount() != 0) GetConsole()->PrintAndLog("?Usage: UncacheFonts");
        // With no manager there are no fonts to release, so a well-formed command counts as done.
        return tokens.GetCount() == 0;
    }
    return text->UncacheFontsCommand(tokens.GetCount());
}

// These objects exist whether or not a text manager does, which is why both handlers check the
// instance.
BLCommand s_precacheFont("PrecacheFont", PrecacheFont);
BLCommand s_uncacheFonts("UncacheFonts", UncacheFonts);

} // namespace
