#pragma once
// Bitmap fonts and the text settings. A font is a set of glyph rectangles on one or
// more page textures, described by ".fnt" (XML) or ".def" (10-byte records) files;
// the text manager loads fonts by name (once, kept to shut-down), holds the current
// font, size, spacing, colours and the palette, measures text, and hands glyph quads to
// the page bitmaps of the bitmap manager, one page set per draw-order key.

#include "re_dodeziz/list.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/ringbuffer.h"
#include "re_dodeziz/string.h"
#include "ui/BitmapManager.h"
#include "ui/TextLayout.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Glyph {
    int code = 0;
    float x = 0, y = 0;
    float width = 0, height = 0;
    float xoffset = 0, yoffset = 0;
    float advance = 0;
    int page = 0;
    bool fnt = false; // read from a ".fnt" file
    int window = -1;  // its drawing at the window's scale (Font::GetWindowGlyph), if any
};

// A ".fnt" glyph as the window shows it: resampled from its texels to the window's pixels
// (one texel of the window page to one window pixel), placed from the window pixel of the
// pen by whole pixels.
struct WindowGlyph {
    int x = 0, y = 0;          // on the window page
    int width = 0, height = 0; // in window pixels
    int dx = 0, dy = 0;        // from the pen's window pixel
};

// The page bitmaps of one font for one draw-order key, with the glyph quads queued
// for them this frame.
class FontPageSet {
public:
    struct Page {
        Bitmap* bitmap = nullptr; // none when the page texture could not be loaded
        std::vector<BitmapQuadRecord> buffers[2];
        int current = 0;
    };

    ~FontPageSet();
    int GetKey() const { return mKey; }
    // Every page bitmap takes the key as its draw order.
    void SetKey(int key);
    int GetPageCount() const { return int(mPages.size()); }
    Page& GetPage(int index) { return mPages[size_t(index)]; }

private:
    friend class Font;
    std::vector<Page> mPages;
    int mKey = 0;
};

class VTextureObject;
struct FontWindowItem;

class Font {
public:
    // Reads the glyphs of the font files named `name` (without extension).
    explicit Font(const BLWString& name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // How many pages the font's files give: "name.def" → 1, else "name0.def",
    // "name1.def", … up to the first gap; then the same with ".fnt"; else 0.
    // `numbered` tells whether the pages were counted from numbered files.
    static int CountFontPages(const BLWString& name, bool* numbered = nullptr);
    // The file name (without extension) of a page: the font's name, or the name followed
    // by the page index when the pages are numbered files.
    static BLWString GetPageName(const BLWString& name, int index, bool numbered);

    const BLWString& GetName() const { return mName; }
    // The glyph of a code; else that of code 0; else the one at the glyph tree's root;
    // for a font without glyphs an all-zero glyph.
    const Glyph& GetGlyph(int code) const;
    bool HasGlyph(int code) const { return mGlyphs.Find(code) != nullptr; }
    int GetGlyphCount() const { return mGlyphs.GetCount(); }
    float GetLineHeight() const { return mLineHeight; }
    float GetSpaceAdvance() const { return mSpaceAdvance; }
    // Pages counted when the font was loaded.
    int GetPageCount() const { return mPageCount; }
    // The pen advance of a character at a size: a ".fnt" glyph's own advance, else its
    // width scaled to the size (0 for a glyph without height). With fromDefault the
    // glyph comes from the text manager's default font.
    float GetCharAdvance(int code, bool fromDefault, float size) const;
    // Width of the text on one line at size s with spacing p percent.
    float MeasureLine(const char16_t* text, float size, float spacing) const;
    // Draws the text from the position, moving down one line per line feed; returns the
    // width of the last line. Characters of lines outside the clip rectangle's vertical
    // range neither draw nor advance.
    float DrawLine(const char16_t* text, float size, float spacing, float lineSpacing, float x, float y,
                   int key, float rotation, float clipX, float clipY, float clipW, float clipH);
    // Word-wraps the text into the layout (drawing when its draw flag is set).
    void LayoutBox(TextLayout& layout, const char16_t* text);
    TextMarkup& GetMarkup() const { return mMarkup; }

    // The page set serving a draw-order key (taken from the free ring or made).
    FontPageSet* GetPageSet(int key);
    // Every active page set switches to its other quad buffer, empties it, and goes to
    // the free ring.
    void BeginFrame();
    // A precached font deletes its free page sets and loses the mark.
    void Uncache();
    bool IsPrecached() const { return mPrecached; }
    void SetPrecached(bool on) { mPrecached = on; }
    // Every page set, the active ring first.
    template <typename F>
    void ForEachPageSet(F&& visit) {
        for (int i = 0; i < mActive.GetCount(); ++i) visit(*mActive[i]);
        for (int i = 0; i < mFree.GetCount(); ++i) visit(*mFree[i]);
    }
    int GetActivePageSetCount() const { return mActive.GetCount(); }
    int GetFreePageSetCount() const { return mFree.GetCount(); }

    // A canvas drawn scaled onto the window would squeeze or stretch the glyphs' texels
    // between window rows, losing or doubling rows wherever a line falls (a colon read as
    // a semicolon). So at every frame start a font whose window page was made for another
    // window scale makes it again: its ".fnt" glyphs resampled to the window's pixels on a
    // page of their own, which the page sets take as one more page (after the font's
    // pages). Layout and measurement keep the glyphs' own advances.
    void UpdateWindowPage(float windowScale);
    // The glyph's drawing on the window page when that was made for this scale.
    const WindowGlyph* GetWindowGlyph(const Glyph& glyph, float windowScale) const {
        return glyph.window >= 0 && windowScale == mWindowScale ? &mWindowGlyphs[size_t(glyph.window)]
                                                                : nullptr;
    }
    // The window page's index in the page sets (when it exists).
    int GetWindowPageIndex() const { return mPageCount; }
    // The scalable font file the ".fnt" file names (empty when it names none, or a path),
    // and the pixel size its glyphs were made at.
    const BLWString& GetScalableFace() const { return mScalableFace; }
    int GetScalableSize() const { return mScalableSize; }
    bool HasWindowPage() const { return mWindowTexture != nullptr; }

private:
    void LoadGlyphs();
    bool ParseFnt(const BLWString& pageName);
    bool ParseDef(const BLWString& pageName, int page);
    void AddGlyph(const Glyph& glyph, bool fntSpace);
    static void DeletePageSet(FontPageSet* set);
    void ReleaseWindowPage();
    bool MakeWindowPage(float scale);
    bool RasteriseWindowGlyphs(float scale, std::vector<FontWindowItem>& items);
    void ResampleWindowGlyphs(float scale, std::vector<FontWindowItem>& items);

    BLWString mName;
    BLMapTree<int, Glyph> mGlyphs;
    float mLineHeight = 0.0f;
    float mSpaceAdvance = 0.0f;
    int mPageCount = 0;
    bool mNumbered = false;
    BLRingBuffer<FontPageSet*> mActive{16};
    BLRingBuffer<FontPageSet*> mFree{16};
    mutable TextMarkup mMarkup; // reset at every draw, measure or layout
    bool mPrecached = false;
    const Glyph* mFast[256] = {};             // glyphs of the first 256 codes, found without the tree
    float mWindowScale = 1.0f;                // the scale the window page was made for (tried for)
    VTextureObject* mWindowTexture = nullptr; // holds one counted reference
    BLWString mWindowPageName;
    std::vector<WindowGlyph> mWindowGlyphs;
    // The scalable font file the ".fnt" file names (beside it) and its pixel size there.
    BLWString mScalableFace;
    int mScalableSize = 0;
};

// A clickable rectangle of text under a link name (the name kept in the text manager's
// name store: glyphs of one link share it).
struct TextLink {
    int kind = 0;
    int nameOffset = 0;
    float x = 0, y = 0, width = 0, height = 0;
    int key = 0;
};

struct VisScreenText_t;

class TextManager {
public:
    static constexpr int kPaletteSize = 100;
    static constexpr float kEngineScreenTextSize = 14.0f;
    static constexpr const char16_t* kDefaultFontName = u"base:Fonts/default";

    // The one manager: made last of the graphics managers, deleted first.
    static TextManager* GetInstance() { return s_instance; }
    static TextManager* CreateInstance();
    static void DestroyInstance();

    TextManager();
    ~TextManager();
    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

    // The font of that name (compared without regard to case), loaded and listed on
    // first request.
    Font* GetFont(const BLWString& name);
    void SetFont(const BLWString& name) { mCurrentFont = GetFont(name); }
    Font* GetCurrentFont() const { return mCurrentFont; }
    Font* GetDefaultFont();
    int GetFontCount() const { return mFonts.GetCount(); }

    // The size turns the factor off (-1) and the factor the size.
    void SetSize(float size) {
        mSize = size;
        mSizeFactor = -1.0f;
    }
    void SetSizeFactor(float factor) {
        mSizeFactor = factor;
        mSize = -1.0f;
    }
    // The effective size: 1 without a current font; the size when above 0; else the
    // factor x the font's line height when the factor is above 0; else 1.
    float GetSize() const;
    void SetSpacing(float percent) { mSpacing = percent; }
    float GetSpacing() const { return mSpacing; }
    void SetLineSpacing(float percent) { mLineSpacing = percent; }
    float GetLineSpacing() const { return mLineSpacing; }
    // Red, green, blue, alpha.
    void SetColour(const unsigned char rgba[4]);
    const unsigned char* GetColour() const { return mColour; }
    void SetPaletteColour(int index, const unsigned char rgba[4]);
    const unsigned char* GetPaletteColour(int index) const;
    // Every palette entry becomes 0 (transparent black).
    void ClearPalette();
    void SetPixelSnapping(bool on) { mPixelSnapping = on; }
    bool GetPixelSnapping() const { return mPixelSnapping; }
    void SetLinksEnabled(bool on) { mLinksDisabled = !on; }
    bool GetLinksEnabled() const { return !mLinksDisabled; }

    // Width of the text on one line with the current font, size and spacing (0 without
    // a current font).
    float MeasureText(const char16_t* text) const;
    float MeasureText(const BLWString& text) const { return MeasureText(text.GetText()); }
    float MeasureTextA(const char* text) const;

    // Draws a text from (x, y) in pixels under a draw-order key (lower keys in front),
    // turned by the rotation about the position and clipped to the rectangle; a line feed
    // moves down one line. Nothing for an empty text or without a current font.
    void DrawText(float x, float y, int key, float rotation, float clipX, float clipY, float clipW,
                  float clipH, const char16_t* text);
    // Clipped to the screen, without rotation.
    void DrawTextAt(float x, float y, int key, const char16_t* text);
    // The engine's screen texts of this frame (its message printer's lines, the sound
    // debug lines among them), in front of everything in the default font; the font, size
    // and colour the interface set are kept.
    void DrawEngineScreenTexts(const std::vector<VisScreenText_t>& texts);
    // Word-wraps the text into a box of the width at (x, y); a clip size below -1e11
    // stands for the screen's width or height.
    void DrawTextBox(const char16_t* text, int key, float x, float y, float width, float clipX, float clipY,
                     float clipW, float clipH, float rotation);
    // Height and line count of the text wrapped to the width.
    void MeasureTextBox(const char16_t* text, float width, float& height, int& lines);
    // The text with line feeds at the wrap points, with the height and line count (no
    // gap between lines).
    BLWString WrapText(const char16_t* text, float width, float* height = nullptr, int* lines = nullptr);
    // Once per frame before the bitmaps are drawn: every page bitmap takes the quads of
    // this frame and shows only when it has any.
    void EndFrame();
    // Width and height of the last text drawn.
    void GetLastExtent(float& width, float& height) const {
        width = mLastExtent[0];
        height = mLastExtent[1];
    }

    void ClearLinks() {
        mLinks.clear();
        mLinkNames.clear();
    }
    // Appended unless links are disabled; the name is cut to 127 characters.
    void AddLink(int kind, const char16_t* name, float x, float y, float width, float height, int key);
    const char16_t* GetLinkName(const TextLink& link) const { return mLinkNames.data() + link.nameOffset; }
    // The name of the link of that kind whose rectangle holds the point (edges included),
    // the smallest key winning; null when none does.
    const char16_t* FindLink(float x, float y, int kind) const;
    const std::vector<TextLink>& GetLinks() const { return mLinks; }
    // Called for every AddQuads handed to a page bitmap (benchmarks count draw calls).
    int GetQuadSubmissions() const { return mQuadSubmissions; }

    // Drawn boxes are kept: a text drawn again in the same font, size, box, clip,
    // rotation, key and colour queues what it queued before without being laid out again
    // (texts naming a control binding are laid out every time). A palette change empties
    // the cache; texts not drawn for 256 frames leave it at the next sweep (every 128).
    void SetBoxCacheEnabled(bool on) {
        mBoxCacheEnabled = on;
        if (!on) ClearBoxCache();
    }
    void ClearBoxCache();
    size_t GetBoxCacheSize() const { return mBoxCache.size(); }

    // The console commands' work: false (with the usage line) for a wrong argument count.
    bool PrecacheFontCommand(int argc, const BLString* argv);
    bool UncacheFontsCommand(int argc);

private:
    BLList<Font*> mFonts;
    Font* mCurrentFont = nullptr;
    Font* mDefaultFont = nullptr;
    float mSize = 16.0f;
    float mSizeFactor = -1.0f;
    float mSpacing = 0.0f;
    float mLineSpacing = 0.0f;
    unsigned char mColour[4] = {255, 255, 255, 255};
    bool mPixelSnapping = true;
    float mLastExtent[2] = {0.0f, 0.0f};
    bool mNewFrame = true;
    unsigned char mPalette[kPaletteSize][4];
    bool mLinksDisabled = false;
    std::vector<TextLink> mLinks;
    std::vector<char16_t> mLinkNames; // zero-terminated names, one after the other
    int mQuadSubmissions = 0;

    struct BoxKey {
        Font* font = nullptr;
        Font* defaultFont = nullptr;
        // left, top, right, clip x, y, width, height, rotation, size, spacing, gap, snap
        float params[12] = {};
        int key = 0;
        unsigned char colour[4] = {};
        float windowScale = 1.0f; // glyphs snap to the window's pixels
    };
    struct CachedBox {
        BoxKey key;
        std::u16string text;
        bool drawn = false;
        float height = 0.0f;
        uint32_t lastFrame = 0;
        TextBoxRecording recording;
    };
    static constexpr size_t kBoxCacheLimit = 4096;
    // The entry of the text's box: an earlier drawing of it (drawn set) or a fresh entry
    // to record into; null when the text is not kept.
    CachedBox* FindCachedBox(const TextLayout& layout, const char16_t* text, BoxKey& key);
    void ReplayBox(const CachedBox& box, int key);
    void AgeBoxCache();
    std::unordered_map<uint64_t, CachedBox> mBoxCache;
    uint32_t mFrameCount = 0;
    bool mBoxCacheEnabled = true;

    void StartFrame();
    inline static TextManager* s_instance = nullptr;
};
