/*
 * Every shape and bitmap drawn here ends up as quads on the engine's 2-D render interface. XSkin
 * scales colours by its global alpha and calls the facade in g_pXGraphics, which forwards to the
 * single XPainter; bitmaps go straight to the painter, and fonts print on its render interface.
 * The painter holds that interface only between BeginFrame and EndFrame, and its own draw calls do
 * nothing outside that span. The clip is shared state: XGraphics keeps the stack and pushes the
 * current top into the painter, while BeginFrame resets the painter's clip without touching the
 * stack.
 */
#include "editor/xgui/XPaint.h"

#include "editor/xgui/XDesktop.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

// May be null: the skin's line, rectangle and gradient calls test it and then draw nothing.
// Bitmaps and fonts do not go through it.
XGraphics* g_pXGraphics = nullptr;
XSkin* g_pXSkin = nullptr;

namespace {

// Coordinates beyond this many pixels are damage; a line across them would take forever.
constexpr float kMaxCoordinate = 1.0e6f;

// Truncates towards zero, so -0.5 becomes 0. NaN needs its own test because clamp lets it through
// and converting it to int is undefined; the clamp likewise keeps huge values within int.
int ToPixel(float v) {
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -kMaxCoordinate, kMaxCoordinate));
}

// The fallback serves only when no variable of that name is registered; a registered one is taken
// as it is, zero included.
float ReadScreenVariable(const char* name, float fallback) {
    BLVariable* variable = GetVariableManager()->Find(name);
    return variable ? variable->GetFloat() : fallback;
}

uint32_t Channel(uint32_t colour, int shift) {
    return (colour >> shift) & 0xFFu;
}

// Channel-wise mean, alpha included.
uint32_t Mean(uint32_t a, uint32_t b) {
    // Each channel is summed on its own, so no carry reaches its neighbour. Halves round down:
    // 0xFF and 0x00 give 0x7F.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((Channel(a, shift) + Channel(b, shift)) / 2) << shift;
    return out;
}

// The three channels must already lie in 0..255: a larger or negative value would spill into the
// neighbouring bits.
uint32_t WithChannels(uint32_t colour, int r, int g, int b) {
    return (colour & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

struct PainterHolder {
    std::unique_ptr<XPainter> painter;
};

PainterHolder& Holder() {
    static PainterHolder holder;
    return holder;
}

} // namespace

// Takes 0xFF402010 less 0x20 to 0x20, 0 and -0x10; the lowest is 0x10 short, so all three rise by
// that and the result is 0xFF301000.
uint32_t ShadeColor(uint32_t colour, int amount) {
    int r = int(Channel(colour, 16)) - amount, g = int(Channel(colour, 8)) - amount,
        b = int(Channel(colour, 0)) - amount;
    const int lowest = std::min({r, g, b});
    if (lowest < 0) r -= lowest, g -= lowest, b -= lowest;
    // An amount beyond the channel range cannot keep the differences; stay in range.
    return WithChannels(colour, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Mirror of ShadeColor at the upper end: 0xFFF08040 plus 32 gives 272, 160 and 96, and the excess
// of 17 comes off all three, leaving 0xFFFF8F4F.
uint32_t BrightenColor(uint32_t colour, int amount) {
    int r = int(Channel(colour, 16)) + amount, g = int(Channel(colour, 8)) + amount,
        b = int(Channel(colour, 0)) + amount;
    const int highest = std::max({r, g, b});
    if (highest > 255) r -= highest - 255, g -= highest - 255, b -= highest - 255;
    return WithChannels(colour, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// 0xFF112233 is passed as 0x33, 0x22, 0x11, 0xFF. Using this for text, or XFontColour for quads,
// would swap red and blue.
VColorRef XPainterColour(uint32_t colour) {
    return VColorRef::FromBytes(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                                uint8_t(colour >> 24));
}

VColorRef XFontColour(uint32_t colour) {
    return VColorRef::FromBytes(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour),
                                uint8_t(colour >> 24));
}

float XScreenWidth() {
    return ReadScreenVariable("r_xres", 1024.0f);
}

float XScreenHeight() {
    return ReadScreenVariable("r_yres", 768.0f);
}

// ---- XPainter ----

XPainter* XPainter::GetInstance() {
    PainterHolder& holder = Holder();
    // Also runs after DestroyInstance: the new painter has no render interface and draws nothing
    // until the next BeginFrame. So fetch the pointer at each use instead of keeping it.
    if (!holder.painter) holder.painter.reset(new XPainter());
    return holder.painter.get();
}

void XPainter::DestroyInstance() {
    Holder().painter.reset();
}

bool XPainter::HasInstance() {
    return Holder().painter != nullptr;
}

void XPainter::BeginFrame(IVRender2DInterface* r2d) {
    // Must come before ResetClipRect, which passes the scissor on only when an interface is set.
    mRender = r2d;
    mState.m_iTransparency = 2;
    mState.m_iFlags |= 4;
    ResetClipRect();
}

void XPainter::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, uint32_t /*unused*/) {
    if (!mRender) return;
    const VColorRef c = XPainterColour(colour);
    // An axis-aligned quad stops at the end coordinate: from x 10 to 20 it fills columns 10 to 19.
    // Callers that need the last pixel pass one more, as DrawBevel does.
    if (y1 == y2) {
        mRender->DrawSolidQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x2, y1 + 1.0f}, c, mState);
        return;
    }
    if (x1 == x2) {
        mRender->DrawSolidQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x1 + 1.0f, y2}, c, mState);
        return;
    }
    // Integer error stepping along the longer axis; the clamp in ToPixel keeps the doubled
    // distances within int. From (0,0) to (4,2), a is 4 and b is 2, e goes 4, 8 (back to 0, y
    // steps), 4, 8, and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
    const int X1 = ToPixel(x1), Y1 = ToPixel(y1), X2 = ToPixel(x2), Y2 = ToPixel(y2);
    const int a = std::abs(X2 - X1), b = std::abs(Y2 - Y1);
    const int sx = X2 >= X1 ? 1 : -1, sy = Y2 >= Y1 ? 1 : -1;
    // Pixels the scissor would cut anyway are not handed over.
    const float left = mClip[0], top = mClip[1], right = mClip[2], bottom = mClip[3];
    auto plot = [&](int x, int y) {
        const float fx = float(x), fy = float(y);
        // A pixel covers one unit from its coordinate, so the left and top tests use its far side;
        // a pixel only partly inside the clip is still drawn.
        if (fx + 1.0f <= left || fx >= right || fy + 1.0f <= top || fy >= bottom) return;
        mRender->DrawSolidQuad(VRender2DPoint{fx, fy}, VRender2DPoint{fx + 1.0f, fy + 1.0f}, c, mState);
    };
    int x = X1, y = Y1, e = 0;
    if (a < b) {
        for (;;) {
            // Plotting before the end test includes both ends and makes a line that shrinks to one
            // pixel after truncation still show.
            plot(x, y);
            if (y == Y2) break;
            e += 2 * a;
            if (e > b) e -= 2 * b, x += sx;
            y += sy;
        }
    } else {
        for (;;) {
            plot(x, y);
            if (x == X2) break;
            e += 2 * b;
            if (e > a) e -= 2 * a, y += sy;
            x += sx;
        }
    }
}

// The right edge fills the column from x2 to x2 + 1, so the outline reaches one pixel further than
// FillRect with the same corners.
void XPainter::DrawRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    DrawLine(x1, y1, x1, y2, colour);
    DrawLine(x1, y2, x2, y2, colour);
    DrawLine(x2, y2, x2, y1, colour);
    DrawLine(x2 + 1.0f, y1, x1, y1, colour);
}

void XPainter::FillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!mRender) return;
    mRender->DrawSolidQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x2, y2}, XPainterColour(colour), mState);
}

void XPainter::DrawQuad(float x1, float y1, float x2, float y2, float s1, float t1, float s2, float t2,
                        uint32_t colour, VTextureObject* texture) {
    if (!mRender) return;
    // Without a texture the passed colour is ignored, its alpha included.
    if (texture)
        mRender->DrawTexturedQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x2, y2}, texture,
                                  VRender2DPoint{s1, t1}, VRender2DPoint{s2, t2}, XPainterColour(colour),
                                  mState);
    else
        mRender->DrawSolidQuad(VRender2DPoint{x1, y1}, VRender2DPoint{x2, y2}, XPainterColour(0xFFFF00FFu),
                               mState);
}

void XPainter::FillGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4) {
    if (!mRender) return;
    Overlay2DVertex_t v[6];
    IVRender2DInterface::CreateQuadVertices(x1, y1, x2, y2, 0.0f, 0.0f, 1.0f, 1.0f, XPainterColour(c1), v);
    // CreateQuadVertices gives all six vertices one colour, so each is recoloured here. The order
    // must match its vertex layout: two triangles sharing the diagonal from top left (c1) to
    // bottom right (c3).
    const uint32_t colours[6] = {c2, c3, c1, c3, c4, c1};
    for (int i = 0; i < 6; ++i) v[i].color = XPainterColour(colours[i]);
    mRender->Draw2DBuffer(6, v, nullptr, mState);
}

void XPainter::SetClipRect(int left, int top, int right, int bottom) {
    // Stored even without an interface, because DrawLine tests slanted lines against these values;
    // the engine's scissor is set only during a frame.
    mClip[0] = float(left), mClip[1] = float(top), mClip[2] = float(right), mClip[3] = float(bottom);
    if (mRender) mRender->SetScissorRect(mClip[0], mClip[1], mClip[2], mClip[3]);
}

void XPainter::ResetClipRect() {
    SetClipRect(0, 0, int(XScreenWidth()), int(XScreenHeight()));
}

// ---- XGraphics ----

XGraphics::XGraphics() {
    XPainter::GetInstance();
    // This entry keeps the stack from being empty, which GetTopClip and PopClip rely on when they
    // read the back.
    mClips.push_back(XRect{0.0f, 0.0f, XScreenWidth() - 1.0f, XScreenHeight() - 1.0f});
}

XGraphics::~XGraphics() {
    XPainter::DestroyInstance();
}

// The line is flat in the first colour, so the end colours DrawBevel chooses do not show.
void XGraphics::DrawLine2(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t /*colour2*/) {
    XPainter::GetInstance()->DrawLine(x1, y1, x2, y2, colour1);
}

void XGraphics::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
    XPainter::GetInstance()->DrawLine(x1, y1, x2, y2, colour);
}

void XGraphics::DrawRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    XPainter::GetInstance()->DrawRect(x1, y1, x2, y2, colour);
}

void XGraphics::FillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    XPainter::GetInstance()->FillRect(x1, y1, x2, y2, colour);
}

void XGraphics::FillGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4) {
    XPainter::GetInstance()->FillGradient(x1, y1, x2, y2, c1, c2, c3, c4);
}

void XGraphics::PushClip(const XRect& r) {
    // A rectangle's outline lies on x + width and y + height, so the clip is one larger; otherwise
    // the right and bottom edges would be cut. With x 10 and width 99 it runs from 10 to 110.
    XRect entry{r.x, r.y, r.width + 1.0f, r.height + 1.0f};
    // A damaged rectangle still gets an entry, so the caller's matching PopClip removes that one
    // and not an outer clip.
    if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height)) entry = XRect{};
    mClips.push_back(entry);
    XPainter::GetInstance()->SetClipRect(ToPixel(entry.x), ToPixel(entry.y), ToPixel(entry.x + entry.width),
                                         ToPixel(entry.y + entry.height));
}

void XGraphics::PopClip() {
    if (mClips.size() > 1) mClips.pop_back();
    // The entry already holds the enlarged size, so nothing is added here. A surplus pop just
    // applies the base entry again.
    const XRect& top = mClips.back();
    XPainter::GetInstance()->SetClipRect(ToPixel(top.x), ToPixel(top.y), ToPixel(top.x + top.width),
                                         ToPixel(top.y + top.height));
}

// ---- XBitmap ----

XBitmap::~XBitmap() = default;

bool XBitmap::Load(const char* fileName) {
    VTextureObject* texture = Vision::TextureManager.Load2DTexture(fileName, VTM_FLAG_NO_MIPMAPS);
    // A texture that reports itself missing counts as a failure too. The bitmap then keeps its
    // earlier texture and size, or stays empty if it had none.
    if (!texture || texture->IsMissing()) {
        GetConsole()->Print("?Texture error");
        return false;
    }
    mTexture = texture;
    mWidth = float(texture->GetTextureWidth());
    mHeight = float(texture->GetTextureHeight());
    return true;
}

void XBitmap::Draw(float x, float y, float scaleX, float scaleY) {
    // Without a texture the size is 0: nothing would show, and a stretch would divide by it.
    if (!mTexture) return;
    XPainter::GetInstance()->DrawQuad(x, y, x + mWidth * scaleX, y + mHeight * scaleY, 0.0f, 0.0f, 1.0f, 1.0f,
                                      mColour, mTexture.GetPtr());
}

void XBitmap::DrawStretched(const XRect& r) {
    if (!mTexture || mWidth <= 0.0f || mHeight <= 0.0f) return;
    // Draw multiplies the size back in: a 16 wide bitmap in a 48 wide rectangle gets scale 3.
    Draw(r.x, r.y, r.width / mWidth, r.height / mHeight);
}

// ---- XFont ----

namespace {

// The desktop is drawn scaled onto the window. A bitmap font drawn at that scale loses
// or doubles texel rows wherever they fall (the bar of a "+", the foot of a "t", the dot
// of an "i" turning a colon into a semicolon), so the editor's text is drawn one texel to
// one window pixel from a whole window pixel, and measured at that size for the layout.
float TextScale() {
    // At a window scale of 2 text is drawn at 0.5, which the window brings back to one texel per
    // pixel. A scale of zero or less counts as 1.
    const float scale = ui::GetWindowScale();
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

float OnWindowPixel(float v) {
    const float scale = ui::GetWindowScale();
    // At scale 1.5, 10.4 lies at window pixel 15.6, is rounded to 16 and comes back as about
    // 10.67.
    return scale > 0.0f ? std::round(v * scale) / scale : v;
}

} // namespace

XFont::XFont() : mFont(Vision::Fonts.LoadFont(kFileName)) {}

float XFont::GetLineHeight() const {
    return mFont ? mFont->GetFontHeight() * TextScale() : 0.0f;
}

float XFont::GetTextWidth(const BLString& text) const {
    VRectanglef r;
    return mFont && mFont->GetTextDimension(text.GetText(), r) ? (r.right - r.left) * TextScale() : 0.0f;
}

float XFont::GetTextHeight(const BLString& text) const {
    VRectanglef r;
    return mFont && mFont->GetTextDimension(text.GetText(), r) ? (r.bottom - r.top) * TextScale() : 0.0f;
}

float XFont::GetPrefixWidth(const BLString& text, int n) const {
    // A negative count measures as the empty prefix.
    return GetTextWidth(text.Left(std::max(n, 0)));
}

float XFont::GetCharWidth(char c) const {
    const char text[2] = {c, 0};
    return GetTextWidth(BLString(text));
}

void XFont::DrawText(float x, float y, const BLString& text) const {
    if (!mFont) return;
    mFont->PrintText(XPainter::GetInstance()->GetRenderInterface(),
                     VRender2DPoint{OnWindowPixel(x), OnWindowPixel(y)}, text.GetText(), XFontColour(mColour),
                     VisFont_cl::DEFAULT_STATE, TextScale(), nullptr, -1.0f);
}

BLString XShownText(const BLString& marked, int* accessIndex) {
    std::string out;
    int access = -1;
    const char* s = marked.GetText();
    const int n = marked.GetLength();
    for (int i = 0; i < n; ++i) {
        if (s[i] != '>') {
            out += s[i];
            continue;
        }
        if (i + 1 < n && s[i + 1] == '>') {
            out += '>';
            ++i;
            continue;
        }
        // ">Quit" gives "Quit" and 0, "Save >As" gives "Save As" and 5, "a>>b" gives "a>b" and -1.
        // A marker at the very end names no character and is dropped without setting the index, so
        // an index other than -1 is valid in the shown text.
        if (i + 1 < n) access = int(out.size());
    }
    if (accessIndex) *accessIndex = access;
    return BLString(out.c_str());
}

// ---- XSkin ----

const char* const XSkin::kBitmapFiles[kBitmapCount] = {
    "xgui/bitmaps/check_off.tga", "xgui/bitmaps/check_on.tga",    "xgui/bitmaps/check_on2.tga",
    "xgui/bitmaps/radio_off.tga", "xgui/bitmaps/radio_on.tga",    "xgui/bitmaps/arrow_le.tga",
    "xgui/bitmaps/arrow_ri.tga",  "xgui/bitmaps/arrow_up.tga",    "xgui/bitmaps/arrow_dn.tga",
    "xgui/bitmaps/tree_open.tga", "xgui/bitmaps/tree_closed.tga",
};

XSkin::XSkin() {
    // The index ties the file list to BitmapIndex, so both must keep the same order. A failed load
    // is not reported to the caller; that bitmap simply draws nothing.
    for (int i = 0; i < kBitmapCount; ++i) mBitmaps[i].Load(kBitmapFiles[i]);
}

XSkin::~XSkin() = default;

uint32_t XSkin::ApplyAlpha(uint32_t colour) const {
    // The division by 256 would turn a full 255 into 254, hence this shortcut. At 128, an alpha of
    // 255 becomes 127. Applying it twice fades twice, so pass unscaled colours to the skin's own
    // draw calls.
    if (mAlpha == 255) return colour;
    const uint32_t alpha = (colour >> 24) * uint32_t(std::clamp(mAlpha, 0, 255)) / 256u;
    return (colour & 0x00FFFFFFu) | alpha << 24;
}

float XSkin::DrawAccessText(XFont& font, float x, float y, const BLString& marked, uint32_t colour) {
    int access = -1;
    const BLString shown = XShownText(marked, &access);
    // The font keeps this colour after the call.
    font.SetColor(colour);
    font.DrawText(x, y, shown);
    if (access >= 0) {
        // Positions are measured on the shown text, since the markers take no space.
        const float left = x + font.GetPrefixWidth(shown, access);
        const float right = left + font.GetCharWidth(shown.GetAt(access));
        const float under = y + font.GetLineHeight() - 1.0f;
        DrawLine(left, under, right, under, colour, colour);
    }
    return font.GetTextWidth(shown);
}

void XSkin::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    if (g_pXGraphics) g_pXGraphics->DrawLine2(x1, y1, x2, y2, ApplyAlpha(colour1), ApplyAlpha(colour2));
}

void XSkin::DrawRect(const XRect& r, uint32_t colour) {
    if (g_pXGraphics) g_pXGraphics->DrawRect(r.x, r.y, r.x + r.width, r.y + r.height, ApplyAlpha(colour));
}

void XSkin::FillRect(const XRect& r, uint32_t colour) {
    if (g_pXGraphics) g_pXGraphics->FillRect(r.x, r.y, r.x + r.width, r.y + r.height, ApplyAlpha(colour));
}

void XSkin::DrawBevel(const XRect& r, uint32_t light, uint32_t dark, int style) {
    const uint32_t m = Mean(light, dark);
    // Start and end colour of the top, left, right and bottom edge.
    uint32_t edges[4][2];
    // Only the first colour of each pair is visible. Style 0 is light except for a dark bottom,
    // style 1 light except for a dark right edge; style 2 has right and bottom in the mean,
    // 0xFFBFBFBF for white and 0xFF808080. Other styles have a bottom of 0, which is fully
    // transparent.
    switch (style) {
        case 0:
            edges[0][0] = light, edges[0][1] = light, edges[1][0] = light, edges[1][1] = light;
            edges[2][0] = light, edges[2][1] = dark, edges[3][0] = dark, edges[3][1] = dark;
            break;
        case 1:
            edges[0][0] = light, edges[0][1] = dark, edges[1][0] = light, edges[1][1] = dark;
            edges[2][0] = dark, edges[2][1] = dark, edges[3][0] = light, edges[3][1] = dark;
            break;
        case 2:
            edges[0][0] = light, edges[0][1] = m, edges[1][0] = light, edges[1][1] = m;
            edges[2][0] = m, edges[2][1] = dark, edges[3][0] = m, edges[3][1] = dark;
            break;
        default:
            edges[0][0] = light, edges[0][1] = dark, edges[1][0] = light, edges[1][1] = dark;
            edges[2][0] = dark, edges[2][1] = 0, edges[3][0] = 0, edges[3][1] = 0;
            break;
    }
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    // Horizontal edges run one further because a line stops before its end x; this fills the
    // corner pixels in column x + w.
    DrawLine(x, y, x + w + 1.0f, y, edges[0][0], edges[0][1]);
    DrawLine(x, y, x, y + h, edges[1][0], edges[1][1]);
    DrawLine(x + w, y, x + w, y + h, edges[2][0], edges[2][1]);
    DrawLine(x, y + h, x + w + 1.0f, y + h, edges[3][0], edges[3][1]);
}

void XSkin::FillGradient(const XRect& r, uint32_t first, uint32_t second, int direction) {
    if (!g_pXGraphics) return;
    // Corners run clockwise from the top left, as the painter expects. An unknown direction fades
    // to transparent at the two bottom corners.
    uint32_t c[4];
    switch (direction) {
        case 0: c[0] = first, c[1] = first, c[2] = second, c[3] = second; break;
        case 1: c[0] = first, c[1] = second, c[2] = second, c[3] = first; break;
        case 2: {
            const uint32_t m = Mean(first, second);
            c[0] = first, c[1] = m, c[2] = second, c[3] = m;
            break;
        }
        default: c[0] = first, c[1] = second, c[2] = 0, c[3] = 0; break;
    }
    g_pXGraphics->FillGradient(r.x, r.y, r.x + r.width, r.y + r.height, ApplyAlpha(c[0]), ApplyAlpha(c[1]),
                               ApplyAlpha(c[2]), ApplyAlpha(c[3]));
}

void XSkin::DrawBitmap(int index, float x, float y, uint32_t colour) {
    XBitmap& bitmap = mBitmaps[index];
    // The tint is set at each draw because the bitmap is shared and keeps its last colour. The
    // alpha is applied here, so callers pass the plain colour.
    bitmap.SetColor(ApplyAlpha(colour));
    bitmap.Draw(x, y, 1.0f, 1.0f);
}

void XSkin::DrawCheck(float x, float y, bool on, uint32_t colour) {
    DrawBitmap(on ? kCheckOn : kCheckOff, x, y, colour);
}

void XSkin::DrawRadio(float x, float y, bool on, uint32_t colour) {
    DrawBitmap(on ? kRadioOn : kRadioOff, x, y, colour);
}

void XSkin::DrawStateMark(float x, float y, uint32_t colour, char mark) {
    if (mark == '.') {
        DrawBitmap(kCheckOn2, x, y, colour);
        return;
    }
    if (mark == '+') {
        DrawBitmap(kCheckOn, x, y, colour);
        return;
    }
    DrawBitmap(kCheckOff, x, y, colour);
    // The cast matters because isalnum is undefined for negative char values. A mark such as a
    // space leaves just the empty box.
    if (!std::isalnum(static_cast<unsigned char>(mark)) || !g_pXDesktop) return;
    XFont* font = g_pXDesktop->GetFont(2);
    // The desktop's font is shared, so its colour is put back at the end.
    const uint32_t saved = font->GetColor();
    const char text[2] = {mark, 0};
    // Text does not pass through the skin's draw calls, so the global alpha is applied by hand.
    const uint32_t c = ApplyAlpha(colour);
    // The light copy goes first, one pixel right and down, so that the dark one lies over it. The
    // mask clears the two lowest alpha bits: 0xFF becomes 0xFC.
    font->SetColor(BrightenColor(c, 8) & 0xFCFFFFFFu);
    font->DrawText(x + 5.0f, y + 2.0f, BLString(text));
    // White becomes 0xFF404040; a grey of 0x80 would fall below zero and ends as black.
    font->SetColor(ShadeColor(c, 191));
    font->DrawText(x + 4.0f, y + 1.0f, BLString(text));
    font->SetColor(saved);
}
