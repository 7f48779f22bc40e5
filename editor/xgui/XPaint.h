#pragma once
// Drawing for the toolkit, in four layers over the engine's 2-D render interface:
// XPainter turns lines, rectangles, gradients and textured quads into the interface's
// quads and holds the clip rectangle; XGraphics is the global facade with a stack of
// clip rectangles; XSkin is the look (colour arithmetic under a global alpha, bevels,
// gradients and the small bitmaps); XFont and XBitmap draw text and single textures.
//
// Colours are 0xAARRGGBB. The painter hands a colour to the engine in the value's byte
// order (bits 0-7 first), the font with bits 16-23 first; both conversions are below.

#include "editor/xgui/XElement.h"
#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vtexture.h"

#include <cstdint>
#include <deque>

// Subtracts (adds) the amount from red, green and blue; a channel that would leave 0..255
// moves all three back by its excess, so the differences between channels stay. Alpha is
// kept.
uint32_t ShadeColor(uint32_t colour, int amount);
uint32_t BrightenColor(uint32_t colour, int amount);

VColorRef XPainterColour(uint32_t colour);
VColorRef XFontColour(uint32_t colour);

// The screen size: the console variables "r_xres" and "r_yres", read at each use.
float XScreenWidth();
float XScreenHeight();

class XPainter {
public:
    static XPainter* GetInstance();
    // Deletes the painter (the graphics facade does when it goes).
    static void DestroyInstance();
    static bool HasInstance();

    // Transparency 2, flags | 4, clip to the whole screen.
    void BeginFrame(IVRender2DInterface* r2d);
    void EndFrame() { mRender = nullptr; }
    IVRender2DInterface* GetRenderInterface() const { return mRender; }
    const VSimpleRenderState_t& GetRenderState() const { return mState; }

    // Horizontal and vertical lines are one quad each; others one quad per pixel, both
    // ends included.
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, uint32_t unused = 0);
    void DrawSingleLine(float x1, float y1, float x2, float y2, uint32_t colour) {
        DrawLine(x1, y1, x2, y2, colour);
    }
    void DrawRect(float x1, float y1, float x2, float y2, uint32_t colour);
    void FillRect(float x1, float y1, float x2, float y2, uint32_t colour);
    // Without a texture: opaque magenta.
    void DrawQuad(float x1, float y1, float x2, float y2, float s1, float t1, float s2, float t2,
                  uint32_t colour, VTextureObject* texture);
    // Corner colours: c1 top left, c2 top right, c3 bottom right, c4 bottom left.
    void FillGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                      uint32_t c4);
    void SetClipRect(int left, int top, int right, int bottom);
    void ResetClipRect();
    // Left, top, right, bottom.
    const float* GetClipRect() const { return mClip; }

private:
    XPainter() = default;
    IVRender2DInterface* mRender = nullptr;
    float mClip[4] = {3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    VSimpleRenderState_t mState{0, 0x181};
};

class XGraphics {
public:
    // Creates the painter when it does not exist; the base clip entry covers the screen.
    XGraphics();
    virtual ~XGraphics();
    XGraphics(const XGraphics&) = delete;
    XGraphics& operator=(const XGraphics&) = delete;

    virtual void DrawLine2(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
    virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour);
    virtual void DrawRect(float x1, float y1, float x2, float y2, uint32_t colour);
    virtual void FillRect(float x1, float y1, float x2, float y2, uint32_t colour);
    virtual void FillGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4);
    virtual float GetScreenWidth() const { return XScreenWidth(); }
    virtual float GetScreenHeight() const { return XScreenHeight(); }
    // Clips replace each other (no intersection). A rectangle with a NaN is pushed empty.
    virtual void PushClip(const XRect& rect);
    // The base entry is never popped.
    virtual void PopClip();

    int GetClipDepth() const { return int(mClips.size()); }
    const XRect& GetTopClip() const { return mClips.back(); }

private:
    std::deque<XRect> mClips;
};

class XBitmap {
public:
    XBitmap() = default;
    virtual ~XBitmap();
    XBitmap(const XBitmap&) = delete;
    XBitmap& operator=(const XBitmap&) = delete;

    // False with "?Texture error" when the texture cannot be loaded.
    bool Load(const char* fileName);
    // At (x, y) in its size times the scales, tinted with the colour.
    void Draw(float x, float y, float scaleX = 1.0f, float scaleY = 1.0f);
    void DrawStretched(const XRect& rect);
    void SetColor(uint32_t colour) { mColour = colour; }
    uint32_t GetColor() const { return mColour; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    VTextureObject* GetTexture() const { return mTexture.GetPtr(); }

private:
    uint32_t mColour = 0xFFFFFFFFu;
    float mWidth = 0.0f, mHeight = 0.0f;
    VTextureObjectPtr mTexture;
};

class XFont {
public:
    static constexpr const char* kFileName = "fonts/arial12.fnt";

    XFont();
    void SetColor(uint32_t colour) { mColour = colour; }
    uint32_t GetColor() const { return mColour; }
    float GetLineHeight() const;
    // 0 for text the engine font cannot measure (empty, or no font).
    float GetTextWidth(const BLString& text) const;
    float GetTextHeight(const BLString& text) const;
    // The width of the first n characters.
    float GetPrefixWidth(const BLString& text, int n) const;
    float GetCharWidth(char c) const;
    // In the font's colour, on the painter's render interface.
    void DrawText(float x, float y, const BLString& text) const;
    VisFont_cl* GetEngineFont() const { return mFont.GetPtr(); }

private:
    uint32_t mColour = 0xFFFFFFFFu;
    VisFontPtr mFont;
};

// The text an access-key marked text shows: each single '>' is dropped and a doubled one
// shows as one '>'. `accessIndex` (when given) receives the place in the shown text of the
// character the last marker names, or -1 without one.
BLString XShownText(const BLString& marked, int* accessIndex = nullptr);

class XSkin {
public:
    enum BitmapIndex {
        kCheckOff,
        kCheckOn,
        kCheckOn2,
        kRadioOff,
        kRadioOn,
        kArrowLeft,
        kArrowRight,
        kArrowUp,
        kArrowDown,
        kTreeOpen,
        kTreeClosed,
        kBitmapCount
    };
    static const char* const kBitmapFiles[kBitmapCount];

    // Loads the eleven bitmaps; a missing one stays empty.
    XSkin();
    virtual ~XSkin();
    XSkin(const XSkin&) = delete;
    XSkin& operator=(const XSkin&) = delete;

    void SetAlpha(int alpha) { mAlpha = alpha; }
    int GetAlpha() const { return mAlpha; }
    // At a global alpha of 255 the colour itself; else its alpha scaled by it.
    uint32_t ApplyAlpha(uint32_t colour) const;

    void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
    void DrawRect(const XRect& r, uint32_t colour);
    void FillRect(const XRect& r, uint32_t colour);
    // A text with access-key markers as menus show it: without the markers, the access
    // key's character underlined in the text's colour. Answers the shown text's width.
    float DrawAccessText(XFont& font, float x, float y, const BLString& marked, uint32_t colour);
    // Styles 0 (raised), 1, 2 (soft) and others; each edge in its own start colour.
    void DrawBevel(const XRect& r, uint32_t light, uint32_t dark, int style);
    // Direction 0 top to bottom, 1 left to right, 2 diagonal through the mean.
    void FillGradient(const XRect& r, uint32_t first, uint32_t second, int direction);
    void FillTriangle(float, float, float, float, float, float, uint32_t, uint32_t, uint32_t) {}
    // Draws nothing; counted so that callers can be checked.
    void DrawDecoration(const XRect&, float) { ++mDecorationCalls; }
    int GetDecorationCalls() const { return mDecorationCalls; }
    void DrawCheck(float x, float y, bool on, uint32_t colour);
    void DrawRadio(float x, float y, bool on, uint32_t colour);
    void DrawArrowLeft(float x, float y, uint32_t colour) { DrawBitmap(kArrowLeft, x, y, colour); }
    void DrawArrowRight(float x, float y, uint32_t colour) { DrawBitmap(kArrowRight, x, y, colour); }
    void DrawArrowUp(float x, float y, uint32_t colour) { DrawBitmap(kArrowUp, x, y, colour); }
    void DrawArrowDown(float x, float y, uint32_t colour) { DrawBitmap(kArrowDown, x, y, colour); }
    void DrawTreeOpen(float x, float y, uint32_t colour) { DrawBitmap(kTreeOpen, x, y, colour); }
    void DrawTreeClosed(float x, float y, uint32_t colour) { DrawBitmap(kTreeClosed, x, y, colour); }
    // '.' and '+' are marks; a letter or digit is printed over the empty box.
    void DrawStateMark(float x, float y, uint32_t colour, char mark);
    XBitmap& GetBitmap(int index) { return mBitmaps[index]; }

private:
    void DrawBitmap(int index, float x, float y, uint32_t colour);

    XBitmap mBitmaps[kBitmapCount];
    int mAlpha = 255;
    int mDecorationCalls = 0;
};

extern XGraphics* g_pXGraphics;
extern XSkin* g_pXSkin;
