// Text layout and drawing: the markup parser, lines, word-wrapped boxes, wrapping without
// drawing, glyph quads clipped to a rectangle, link rectangles and the frame cycle of the
// font page buffers.

#include "ui/TextLayout.h"

#include "platform/engine/ventity.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TextManager.h"
#include "ui/core/UIScreen.h"
#include "ui/input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The nearest whole number, halves up. Every glyph rounds four times, so the floor is
// taken through a truncation where the value fits an int.
float Round(float v) {
    const float r = v + 0.5f;
    // Written as a negated test so that NaN takes this path too: converting NaN or a value beyond
    // the int range would be undefined. From 8388608 (2 to the 23rd) on, a float has no fraction
    // left to cut.
    if (!(std::fabs(r) < 8388608.0f)) return std::floor(r);
    const float t = float(int(r));
    // The cast cuts towards zero, which is one too high for a negative fraction: v = -1.2 gives r
    // = -0.7 and t = 0, corrected to -1. With v = -2.5, r is exactly -2 and stays, so halves go up
    // below zero as well.
    return t > r ? t - 1.0f : t;
}

// Compares without regard to case, for the letters A to Z only; other characters must match
// exactly. A name that is the beginning of the other fails where its zero meets a character.
bool SameName(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        char16_t x = *a, y = *b;
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
        if (!x) return true;
    }
}

// The same characters up to the first zero or the limit.
bool SameText(const char16_t* a, const char16_t* b, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    // Reaching the limit counts as equal. AddLink stores at most kMaxLinkName characters, so a
    // longer name still matches its own shortened copy.
    return true;
}

// The target needs room for kMaxLinkName + 1 characters. A null source gives an empty name and a
// longer one is cut.
void CopyName(char16_t* to, const char16_t* from) {
    int i = 0;
    for (; from && from[i] && i < TextMarkup::kMaxLinkName; ++i) to[i] = from[i];
    to[i] = 0;
}

// Where a glyph goes and how it looks: the parts of a draw that stay the same for every
// character of a text.
struct GlyphTarget {
    // Goes with each link rectangle; where rectangles overlap, FindLink takes the lowest key.
    int key = 0;
    // Where the quads and links also go (a recorded box), and whether the glyph is the
    // default font's.
    TextBoxRecording* recording = nullptr;
    bool fromDefault = false;
    // The clip rectangle widened to whole pixels.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The pivot is the start of the text or the corner of the box, not of the glyph, so all glyphs
    // of a text turn as one.
    TextRotation rotation;
};

// The result is four edges (left, top, right, bottom), not a position and a size: x = 10.4 with w
// = 5.2 gives 10 and 16.
void WidenClip(float x, float y, float w, float h, float out[4]) {
    out[0] = std::floor(x);
    out[1] = std::floor(y);
    out[2] = std::ceil(x + w);
    out[3] = std::ceil(y + h);
}

// The texels a glyph quad shows: a rectangle on one page of a page set.
struct GlyphSource {
    int page;
    float x, y, width, height;
};

// Clips the destination (with the source in proportion), turns its top-left corner about
// the pivot and queues it on the glyph's page; a named link gets its rectangle. A quad on
// window pixels has them already, each the size of a texel.
void QueueGlyphQuad(FontPageSet* set, const GlyphSource& source, float dx, float dy, float dw, float dh,
                    bool onWindowPixels, const GlyphTarget& target, const unsigned char* rgba, int linkKind,
                    const char16_t* linkName) {
    // Empty glyphs stop here, which also keeps the divisions by dw and dh below from dividing by
    // zero.
    if (dw <= 0.0f || dh <= 0.0f) return;
    const float minX = target.minX, minY = target.minY, maxX = target.maxX, maxY = target.maxY;
    float sx = source.x, sy = source.y, sw = source.width, sh = source.height;
    // The source's share of a cut, worked out only for the few glyphs the clip cuts.
    if (dx < minX || dx + dw > maxX) {
        // Texels per unit of the destination. A source 10 wide drawn 20 wide gives 0.5; with 4
        // units cut off on the left, sx moves by 2, sw drops to 8 and dw to 16, so the visible
        // rest keeps its scale.
        const float kx = sw / dw;
        if (dx < minX) {
            const float cut = minX - dx;
            sx += cut * kx, sw -= cut * kx, dx = minX, dw -= cut;
        }
        // Tested with the values left by the first cut, so a glyph wider than the clip rectangle
        // is trimmed on both sides.
        if (dx + dw > maxX) {
            const float cut = dx + dw - maxX;
            sw -= cut * kx, dw -= cut;
        }
    }
    if (dy < minY || dy + dh > maxY) {
        const float ky = sh / dh;
        if (dy < minY) {
            const float cut = minY - dy;
            sy += cut * ky, sh -= cut * ky, dy = minY, dh -= cut;
        }
        if (dy + dh > maxY) {
            const float cut = dy + dh - maxY;
            sh -= cut * ky, dh -= cut;
        }
    }
    // A glyph wholly outside the clip rectangle ends up with no size or a negative one. Leaving
    // here also keeps it from adding a link rectangle where nothing is seen.
    if (dw <= 0.0f || dh <= 0.0f || sw <= 0.0f || sh <= 0.0f) return;
    float rx = dx, ry = dy;
    // Clipping is done before this, in the unturned layout, where the edges of glyph and clip
    // rectangle are parallel. Only the corner is turned here; the angle itself travels in the
    // record.
    if (target.rotation.angle != 0.0f) target.rotation.Apply(dx, dy, rx, ry);
    // Without a set, a valid page or a bitmap the quad is left out, but the link below is still
    // added.
    if (set && source.page >= 0 && source.page < set->GetPageCount()) {
        FontPageSet::Page& page = set->GetPage(source.page);
        if (page.bitmap) {
            BitmapQuadRecord record;
            record.srcX = sx, record.srcY = sy, record.srcWidth = sw, record.srcHeight = sh;
            if (onWindowPixels) {
                // A bitmap's quad maps its left edge half a texel into the source, which
                // puts each window pixel's centre on the border of two texels: asked for
                // half a texel up and left, every pixel shows exactly one texel.
                record.srcX -= 0.5f, record.srcY -= 0.5f;
                record.x = rx, record.y = ry, record.width = dw, record.height = dh;
            } else {
                // Rows on whole pixels of the window, not of the interface's canvas.
                const float scale = ui::GetWindowScale();
                // Across, position and width round in canvas units; down, they round in window
                // pixels and are scaled back. At a scale of 1.5, ry = 10.5 becomes 15.75, then 16,
                // and is stored as about 10.67.
                record.x = Round(rx), record.width = Round(dw);
                record.y = Round(ry * scale) / scale, record.height = Round(dh * scale) / scale;
            }
            // The palette colour comes red first, the record wants blue first, so the outer two
            // bytes change places.
            record.colour[0] = rgba[2], record.colour[1] = rgba[1], record.colour[2] = rgba[0];
            record.colour[3] = rgba[3];
            // Sets byte 2 of the flags, which makes the quad use the record's own colour; each
            // glyph can differ within one page.
            record.flags = 1u << 16;
            record.rotation = target.rotation.angle;
            page.buffers[page.current].push_back(record);
            // The recording receives the finished record, clipped, rounded and coloured, so
            // ReplayBox can append it without any further work. Whatever influences the record
            // must therefore be part of the box key.
            if (target.recording)
                target.recording->quads.push_back({target.fromDefault, source.page, record});
        }
    }
    if (linkKind >= 0 && linkName && linkName[0])
        if (TextManager* text = TextManager::GetInstance()) {
            text->AddLink(linkKind, linkName, rx, ry, dw, dh, target.key);
            if (target.recording) target.recording->links.push_back({linkKind, linkName, rx, ry, dw, dh});
        }
}

// Places a glyph of the font at the pen (drawing it when asked) and returns how far the pen
// moves, spacing not included. A ".fnt" glyph is drawn one texel to one window pixel from a
// whole window pixel: from the font's own page at a window scale of 1, else from its window
// page; the pen itself keeps to the glyphs' own advances, so that what is measured is what
// is drawn.
float PlaceGlyph(const Font& font, const Glyph& g, FontPageSet* set, float penX, float penY, float size,
                 bool draw, const GlyphTarget& target, const unsigned char* rgba, int linkKind,
                 const char16_t* linkName) {
    if (g.fnt) {
        // The advance of such a glyph does not depend on the size asked for.
        if (!draw) return g.advance;
        const float scale = ui::GetWindowScale();
        if (const WindowGlyph* w = font.GetWindowGlyph(g, scale)) {
            const GlyphSource source{font.GetWindowPageIndex(), float(w->x), float(w->y), float(w->width),
                                     float(w->height)};
            // The pen is rounded in window pixels, the glyph's offsets are added there, and the
            // sum goes back to canvas units. At scale 2 with penX = 10.3 and dx = 1: 20.6 rounds
            // to 21, plus 1 is 22, which gives 11. A width of 7 pixels becomes 3.5.
            QueueGlyphQuad(set, source, (Round(penX * scale) + float(w->dx)) / scale,
                           (Round(penY * scale) + float(w->dy)) / scale, float(w->width) / scale,
                           float(w->height) / scale, true, target, rgba, linkKind, linkName);
        } else {
            const GlyphSource source{g.page, g.x, g.y, g.width, g.height};
            const float x = penX + g.xoffset, y = penY + g.yoffset;
            // Texels and window pixels coincide only at scale 1 and without rotation. In the other
            // cases the quad goes out unrounded and QueueGlyphQuad does the rounding.
            if (scale == 1.0f && target.rotation.angle == 0.0f)
                QueueGlyphQuad(set, source, Round(x), Round(y), g.width, g.height, true, target, rgba,
                               linkKind, linkName);
            else
                QueueGlyphQuad(set, source, x, y, g.width, g.height, false, target, rgba, linkKind, linkName);
        }
        return g.advance;
    }
    // The glyph's height is stretched to the size and the width follows: 12 by 16 texels at size
    // 24 are 18 wide. TextLayout::Advance uses the same formula; if the two differ, lines break at
    // other places than the drawn widths call for.
    const float w = g.height > 0.0f ? g.width * size / g.height : 0.0f;
    if (draw)
        QueueGlyphQuad(set, {g.page, g.x, g.y, g.width, g.height}, penX, penY, w, size, false, target, rgba,
                       linkKind, linkName);
    return w;
}

} // namespace

// --- TextMarkup ---

void TextMarkup::Reset() {
    // The parser belongs to the font and serves one text after another, so DrawLine and LayoutBox
    // reset it first; otherwise a colour or link left open would run on into the next text. The
    // value -1 stands for no colour chosen and for no link.
    mState = 0;
    mColourIndex = -1;
    mLinkKind = -1;
    mLinkName[0] = 0;
    mCollected.clear();
    mOut.clear();
}

// Marks the character as coming from the text itself. Inserted ones are drawn in the default font,
// get no extra spacing and do not break a word.
void TextMarkup::Plain(char16_t c) {
    mOut.push_back({c, false});
}

// Gives back what was collected, opening sign included, as ordinary text, so markup that turns out
// to be none stays readable.
void TextMarkup::Cancel() {
    for (char16_t c : mCollected) Plain(c);
    mCollected.clear();
    mState = 0;
}

// States: 0 text, 1 after the section sign, 2 binding name, 3 colour number, 4 tooltip
// link name, 5 other link name, 6 after a backslash, 7 between 27 and 28.
void TextMarkup::FeedSlow(char16_t c) {
    switch (mState) {
        case 0:
            if (c == kSection) {
                // The sign is kept for two uses: Cancel can give it back, and Finish relies on
                // exactly two characters standing before the name.
                mCollected.assign(1, c);
                mState = 1;
            } else if (c == u'\\') {
                mCollected.assign(1, c);
                mState = 6;
            } else if (c == 27) {
                mState = 7;
            } else if (c != 28) {
                // The terminating zero comes through here as well; DrawLine and LayoutBox skip it
                // in the output.
                Plain(c);
            }
            return;
        case 1: {
            const int next = c == u'[' ? 2 : c == u'(' ? 3 : c == u'{' ? 4 : c == u'^' ? 5 : 0;
            if (next) {
                mCollected.push_back(c);
                mState = next;
                return;
            }
            // The character is read again as ordinary text, since it may open markup itself: of
            // two section signs followed by '[', the first is shown and the second starts a
            // binding. Cancel has set state 0, so the repeat goes one level deep.
            Cancel();
            FeedSlow(c);
            return;
        }
        case 2:
        case 3:
            if ((mState == 2 && c == u']') || (mState == 3 && c == u')')) {
                Finish(c);
                return;
            }
            // The terminating zero falls under this test too. An unclosed binding or colour at the
            // end of the text is therefore shown as written instead of vanishing.
            if (c < 32 || c > 127) {
                Cancel(); // the offending character is dropped
                return;
            }
            mCollected.push_back(c);
            return;
        case 4:
        case 5:
            if ((mState == 4 && c == u'}') || (mState == 5 && c == u'^')) {
                Finish(c);
                return;
            }
            // Unlike binding names, link names may hold any character from 32 up, also beyond 127.
            if (c < 32) {
                Cancel();
                return;
            }
            mCollected.push_back(c);
            return;
        case 6:
            // A backslash and n become a line feed, which both layouts treat like a real one.
            if (c == u'n' || c == u'N') {
                mCollected.clear();
                mState = 0;
                Plain(10);
                return;
            }
            if (c == u' ' || c == u'\\') {
                mCollected.clear();
                mState = 0;
                Plain(c);
                return;
            }
            // The backslash stands for itself here, and the character after it is read afresh, so
            // it can still open markup.
            Cancel();
            FeedSlow(c);
            return;
        default: // 7
            if (c == 28)
                mState = 0;
            else
                Plain(c);
            return;
    }
}

// Reached from states 2 to 5 only. Those are entered with the section sign and the opening
// character collected, so skipping two characters stays within the buffer even when the name is
// empty.
void TextMarkup::Finish(char16_t) {
    const int state = mState;
    // What stands between the opening "§x" and the closing character.
    const char16_t* name = mCollected.data() + 2;
    const int length = int(mCollected.size()) - 2;
    mState = 0;
    if (state == 2) {
        BLString action;
        // The cast to char loses nothing, because state 2 lets only 32 to 127 into the name.
        for (int i = 0; i < length; ++i) action += char(name[i]);
        InputManager* input = InputManager::GetInstance();
        const InputControl* control = input ? input->FindControlForAction(action.GetText()) : nullptr;
        if (control) {
            // Controls carry no name of their own: a key shows its localised display name,
            // else the key part of its serial name ("Keyboard0.T" shows "T").
            const BLStringTable* table = GetStringTable();
            const char16_t* display = table ? table->Find(control->GetTextId().GetText()) : nullptr;
            // The control's own name comes first, then the localised one, then the serial name.
            // All go out as inserted characters, so a name with a space in it is not split over
            // two lines.
            if (!control->GetName().IsEmpty()) {
                for (const char* p = control->GetName().GetText(); *p; ++p)
                    mOut.push_back({char16_t(static_cast<unsigned char>(*p)), true});
            } else if (display) {
                for (const char16_t* p = display; *p; ++p) mOut.push_back({*p, true});
            } else {
                const char* serial = control->GetSerialName().GetText();
                const char* dot = std::strchr(serial, '.');
                // A serial name without a dot is shown whole.
                for (const char* p = dot ? dot + 1 : serial; *p; ++p)
                    mOut.push_back({char16_t(static_cast<unsigned char>(*p)), true});
            }
        } else {
            // With no control bound, or no input manager, the name from the markup is shown in its
            // place.
            for (int i = 0; i < length; ++i) mOut.push_back({name[i], true});
        }
    } else if (state == 3) {
        // A whole decimal number; anything else leaves the colour as it is.
        bool ok = length > 0 && length <= 4;
        int value = 0, i = 0;
        bool negative = false;
        if (ok && name[0] == u'-') negative = true, i = 1;
        // Catches a lone minus sign: the length is 1 and i already stands at 1. The text "-1"
        // passes and gives -1, the value Reset sets.
        if (i >= length) ok = false;
        for (; ok && i < length; ++i) {
            if (name[i] < u'0' || name[i] > u'9') ok = false;
            value = value * 10 + (name[i] - u'0');
        }
        if (negative) value = -value;
        if (ok && value >= -1 && value <= 99) mColourIndex = value;
    } else {
        // An empty name ends the current link. A name longer than kMaxLinkName changes nothing, so
        // the link before it stays in force.
        if (length == 0) {
            mLinkKind = -1;
            mLinkName[0] = 0;
        } else if (length <= kMaxLinkName) {
            mLinkKind = state == 4 ? 0 : 1;
            for (int i = 0; i < length; ++i) mLinkName[i] = name[i];
            mLinkName[length] = 0;
        }
    }
    mCollected.clear();
}

// --- TextRotation ---

void TextRotation::Apply(float x, float y, float& outX, float& outY) const {
    const float a = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float dx = x - px, dy = y - py;
    // With y growing downwards, a positive angle turns anticlockwise on the screen: about the
    // pivot (0, 0), 90 degrees take (10, 0) to (0, -10). This is the opposite sense to
    // Transform2D::SetRotation.
    outX = px + c * dx + s * dy;
    outY = py - s * dx + c * dy;
}

// --- TextLayout ---

int TextLayout::LinkIndex(int kind, const char16_t* name) {
    if (!name || !name[0]) return -1;
    for (int i = 0; i < linkCount; ++i)
        if (SameName(links[i].name, name)) return i;
    // With the table full, the character is laid out without a link.
    if (linkCount >= kMaxLinks) return -1;
    links[linkCount].kind = kind;
    CopyName(links[linkCount].name, name);
    return linkCount++;
}

// Has to give the width PlaceGlyph returns for the same glyph, since AddChar decides on line
// breaks with it before anything is placed.
float TextLayout::Advance(const Pending& entry) const {
    const Font* from = entry.inserted && defaultFont ? defaultFont : font;
    const Glyph& g = from->GetGlyph(entry.c);
    if (g.fnt) return g.advance;
    return g.height > 0.0f ? g.width * size / g.height : 0.0f;
}

void TextLayout::AddChar(const Pending& entry) {
    if (!entry.inserted && entry.c == 10) {
        Flush();
        NewLine();
        // Set after NewLine, which may clear it.
        endedByLineFeed = true;
        return;
    }
    if (!entry.inserted && entry.c < 32) return;
    // Only a space from the text ends a word; it is kept as the word's last character.
    const bool breakPoint = !entry.inserted && entry.c == u' ';
    if (pendingCount >= kMaxPending) {
        // An overlong word lays out again from the next break point.
        if (!breakPoint) return;
        Flush();
    }
    const float w = Advance(entry);
    for (;;) {
        // The comparison is strict, so a character ending exactly on the right edge does not fit:
        // pen 60, word 30 and width 10 against a right edge of 100 go on to the next line. The
        // character's own spacing is not tested but does count for the one after it.
        if (right > penX + pendingWidth + w) {
            pending[pendingCount++] = entry;
            pendingWidth += w + (entry.inserted ? 0.0f : spacing);
            if (breakPoint) Flush();
            return;
        }
        // Without this case the loop would not end: an empty word on an empty line would be
        // flushed and tried again with the same result.
        if (lineStart && pendingCount == 0 && !breakPoint) {
            // Wider than the whole box: alone on a line of its own, once.
            pending[pendingCount++] = entry;
            Flush();
            NewLine();
            return;
        }
        // Two cases end the line here. A word that already began at the left edge is split, and
        // the character is tried again on the next line. A space that does not fit sends its word
        // out on this line and is itself dropped.
        if (lineStart || breakPoint) {
            Flush();
            NewLine();
            if (breakPoint) return;
            continue;
        }
        // The word moves down whole: only the pen returns, the waiting characters stay. In a box
        // from 0 to 100 with pen 80, word 15 and width 10, the sum of 105 becomes 25 and the next
        // pass takes it. As lineStart is now true, a second failure splits the word.
        NewLineKeepWord();
    }
}

// Only marks the new line; the step down happens in OutputChar when a character arrives there. A
// line feed at the end of the text thus adds neither a line nor height.
void TextLayout::NewLine() {
    penX = left;
    if (!lineStart) endedByLineFeed = false;
    newLinePending = true;
    lineStart = true;
}

void TextLayout::NewLineKeepWord() {
    penX = left;
    // This break comes from wrapping, so the wrapped text needs a line feed of its own.
    endedByLineFeed = false;
    newLinePending = true;
    lineStart = true;
}

void TextLayout::Flush() {
    // With snapping, each word starts on a whole unit, while the glyphs inside it keep their
    // fractional advances.
    if (snap) penX = Round(penX);
    for (int i = 0; i < pendingCount; ++i) OutputChar(pending[i]);
    if (snap) penX = Round(penX);
    pendingCount = 0;
    pendingWidth = 0.0f;
    // Emptied last, because OutputChar still looks up names through the indexes the waiting
    // characters hold.
    linkCount = 0;
}

// Copies the source text, not the parsed characters, so the markup survives in the wrapped string.
// It goes on from where the last call stopped and ends at the text's zero, whatever limit is
// passed.
void TextLayout::EmitRaw(int upTo) {
    if (!wrapped || !raw) return;
    for (; rawEmitted < upTo && raw[rawEmitted]; ++rawEmitted) *wrapped += raw[rawEmitted];
}

void TextLayout::OutputChar(const Pending& entry) {
    // Comes before the line break below, so an added line feed lands directly in front of the
    // character that starts the new line, after everything belonging to the old one.
    if (collect) EmitRaw(entry.rawStart);
    if (newLinePending) {
        if (lines > 0) {
            penY += size + gap;
            if (snap) penY = Round(penY);
            // A break the text asked for has already been copied with the source; only breaks made
            // by wrapping are added.
            if (collect && wrapped && !endedByLineFeed) *wrapped += u'\n';
        }
        ++lines;
        // Each line counts with its gap, and LayoutBox takes the last gap off again: three lines
        // of size 20 with gap 5 give 75, then 70.
        height += size + gap;
        newLinePending = false;
        endedByLineFeed = false;
    }
    lineStart = false;
    const Font* from = entry.inserted && defaultFont ? defaultFont : font;
    const Glyph& g = from->GetGlyph(entry.c);
    const Link* link = entry.link >= 0 && entry.link < linkCount ? &links[entry.link] : nullptr;
    GlyphTarget target;
    target.key = key;
    target.minX = clipBounds[0], target.minY = clipBounds[1], target.maxX = clipBounds[2],
    target.maxY = clipBounds[3];
    target.rotation = rotation;
    target.recording = recording;
    target.fromDefault = entry.inserted;
    const TextManager* text = TextManager::GetInstance();
    const unsigned char* rgba = text ? text->GetPaletteColour(entry.colourIndex) : nullptr;
    static const unsigned char kWhite[4] = {255, 255, 255, 255};
    const float advance =
        PlaceGlyph(*from, g, entry.inserted ? defaultPageSet : pageSet, penX, penY, size, draw, target,
                   rgba ? rgba : kWhite, link ? link->kind : -1, link ? link->name : nullptr);
    // The same sum AddChar kept in pendingWidth, so the pen arrives where the wrapping expected
    // it.
    penX += advance + (entry.inserted ? 0.0f : spacing);
}

// --- Font: drawing and layout ---

float Font::DrawLine(const char16_t* text, float size, float spacing, float lineSpacing, float x, float y,
                     int key, float rotation, float clipX, float clipY, float clipW, float clipH) {
    TextManager* manager = TextManager::GetInstance();
    Font* defaultFont = manager ? manager->GetDefaultFont() : this;
    FontPageSet* set = GetPageSet(key);
    FontPageSet* defaultSet = defaultFont == this ? set : defaultFont->GetPageSet(key);
    // Spacing is a percentage of the space's advance at this size: 10 percent with an advance of
    // 8, line height 16 and size 32 give 1.6 units. StartLayout computes the same for boxes.
    const float c = mLineHeight > 0.0f ? spacing / 100.0f * mSpaceAdvance * size / mLineHeight : 0.0f;
    const float g = size * lineSpacing / 100.0f;
    GlyphTarget target;
    target.key = key;
    float bounds[4];
    WidenClip(clipX, clipY, clipW, clipH, bounds);
    target.minX = bounds[0], target.minY = bounds[1], target.maxX = bounds[2], target.maxY = bounds[3];
    target.rotation = {x, y, rotation};
    float penX = x, penY = y;
    auto visibleAt = [&](float top) { return top <= clipY + clipH && top + size >= clipY; };
    bool visible = visibleAt(penY);
    mMarkup.Reset();
    static const unsigned char kWhite[4] = {255, 255, 255, 255};
    for (const char16_t* p = text;; ++p) {
        const int n = mMarkup.Feed(*p);
        const MarkupChar* out = mMarkup.Output();
        for (int i = 0; i < n; ++i) {
            const MarkupChar ch = out[i];
            if (ch.c == 0) continue;
            if (ch.c == 10) {
                penX = x;
                penY += size + g;
                visible = visibleAt(penY);
                continue;
            }
            // Lines outside the clip rectangle are skipped only after the parser has read them, so
            // colours and links opened there still hold on the lines that are seen.
            if (!visible) continue;
            const Font* from = ch.inserted ? defaultFont : this;
            const unsigned char* rgba =
                manager ? manager->GetPaletteColour(mMarkup.GetColourIndex()) : kWhite;
            penX += PlaceGlyph(*from, from->GetGlyph(ch.c), ch.inserted ? defaultSet : set, penX, penY, size,
                               true, target, rgba, mMarkup.GetLinkKind(), mMarkup.GetLinkName());
            if (!ch.inserted) penX += c;
        }
        // Tested after feeding the zero, which lets the parser give back markup left open at the
        // end.
        if (!*p) break;
    }
    // The pen's way on the last line only; as skipped glyphs do not move the pen, a last line
    // outside the clip rectangle gives 0.
    return penX - x;
}

void Font::LayoutBox(TextLayout& layout, const char16_t* text) {
    TextManager* manager = TextManager::GetInstance();
    layout.font = this;
    layout.defaultFont = manager ? manager->GetDefaultFont() : this;
    // Measuring and wrapping queue no quads, so they ask for no page sets.
    if (layout.draw) {
        layout.pageSet = GetPageSet(layout.key);
        layout.defaultPageSet =
            layout.defaultFont == this ? layout.pageSet : layout.defaultFont->GetPageSet(layout.key);
    }
    WidenClip(layout.clipX, layout.clipY, layout.clipW, layout.clipH, layout.clipBounds);
    mMarkup.Reset();
    int rawStart = 0;
    for (int i = 0;; ++i) {
        const int n = mMarkup.Feed(text[i]);
        const MarkupChar* out = mMarkup.Output();
        for (int k = 0; k < n; ++k) {
            if (out[k].c == 0) continue;
            TextLayout::Pending entry;
            entry.c = out[k].c;
            entry.inserted = out[k].inserted;
            // Colour and link are taken now, because the character waits until its word is
            // complete and the parser may have moved on by then.
            entry.colourIndex = mMarkup.GetColourIndex();
            entry.link = layout.LinkIndex(mMarkup.GetLinkKind(), mMarkup.GetLinkName());
            entry.rawStart = rawStart;
            layout.AddChar(entry);
        }
        // Moves on only after characters that gave output, so markup belongs to the character
        // behind it. In "ab §(3)cd" the c has rawStart 3, and a break before it goes in front of
        // the section sign, not between it and the c.
        if (n > 0) rawStart = i + 1;
        if (!text[i]) break;
    }
    // The last word has no space after it and is still waiting.
    layout.Flush();
    if (layout.lines > 0) layout.height -= layout.gap;
    // Adds what follows the last character laid out, such as closing markup.
    if (layout.collect) layout.EmitRaw(1 << 30);
}

// --- TextManager: drawing ---

void TextManager::StartFrame() {
    // Runs once per frame, at the first draw or at the latest in EndFrame, which sets the mark
    // again.
    if (!mNewFrame) return;
    const float scale = ui::GetWindowScale();
    for (auto* node = mFonts.GetHead(); node; node = node->next) {
        node->value->BeginFrame();
        node->value->UpdateWindowPage(scale);
    }
    mNewFrame = false;
}

void TextManager::DrawText(float x, float y, int key, float rotation, float clipX, float clipY, float clipW,
                           float clipH, const char16_t* text) {
    if (!text || !*text || !mCurrentFont) return;
    if (mPixelSnapping) x = Round(x), y = Round(y);
    StartFrame();
    const float size = GetSize();
    const float width = mCurrentFont->DrawLine(text, size, mSpacing, mLineSpacing, x, y, key, rotation, clipX,
                                               clipY, clipW, clipH);
    mLastExtent[0] = width;
    mLastExtent[1] = size;
}

void TextManager::DrawTextAt(float x, float y, int key, const char16_t* text) {
    DrawText(x, y, key, 0.0f, 0.0f, 0.0f, ui::GetScreenWidth(), ui::GetScreenHeight(), text);
}

void TextManager::DrawEngineScreenTexts(const std::vector<VisScreenText_t>& texts) {
    if (texts.empty()) return;
    Font* font = GetDefaultFont();
    if (!font) return;
    Font* const keptFont = mCurrentFont;
    const float keptSize = mSize, keptFactor = mSizeFactor;
    // A copy, because SetColour overwrites the member before the old colour is put back.
    unsigned char keptColour[4];
    std::memcpy(keptColour, mColour, 4);
    mCurrentFont = font;
    SetSize(kEngineScreenTextSize);
    static const unsigned char kWhite[4] = {255, 255, 255, 255};
    SetColour(kWhite);
    for (const VisScreenText_t& line : texts) {
        const BLWString wide(line.text.c_str());
        DrawTextAt(float(line.x), float(line.y), 0, wide.GetText());
    }
    mCurrentFont = keptFont;
    mSize = keptSize;
    mSizeFactor = keptFactor;
    SetColour(keptColour);
}

namespace {

void StartLayout(TextLayout& layout, const TextManager& manager, const Font& font, float x, float y,
                 float width, float lineSpacing) {
    const float size = manager.GetSize();
    layout.size = size;
    layout.spacing = font.GetLineHeight() > 0.0f ? manager.GetSpacing() / 100.0f * font.GetSpaceAdvance() *
                                                       size / font.GetLineHeight()
                                                 : 0.0f;
    layout.gap = size * lineSpacing / 100.0f;
    layout.penX = layout.left = x;
    layout.penY = y;
    layout.right = x + width;
    layout.rotation = {x, y, 0.0f};
    layout.snap = manager.GetPixelSnapping();
}

} // namespace

void TextManager::DrawTextBox(const char16_t* text, int key, float x, float y, float width, float clipX,
                              float clipY, float clipW, float clipH, float rotation) {
    if (!mCurrentFont) return;
    if (!text) text = u"";
    StartFrame();
    // Rounded before the box key is built, so with snapping a box that moves by less than a whole
    // unit can still be replayed.
    if (mPixelSnapping) x = Round(x), y = Round(y);
    TextLayout layout;
    StartLayout(layout, *this, *mCurrentFont, x, y, width, mLineSpacing);
    layout.rotation.angle = rotation;
    layout.draw = true;
    layout.key = key;
    layout.clipX = clipX, layout.clipY = clipY;
    // A hugely negative width or height asks for the whole screen; an ordinary one is used as
    // given.
    layout.clipW = clipW < -1e11f ? ui::GetScreenWidth() : clipW;
    layout.clipH = clipH < -1e11f ? ui::GetScreenHeight() : clipH;
    BoxKey boxKey;
    CachedBox* cached = FindCachedBox(layout, text, boxKey);
    if (cached && cached->drawn) {
        ReplayBox(*cached, key);
        mLastExtent[0] = width;
        mLastExtent[1] = cached->height;
        return;
    }
    // On this first draw the glyphs go to the pages and into the recording alike.
    if (cached) layout.recording = &cached->recording;
    mCurrentFont->LayoutBox(layout, text);
    if (cached) {
        cached->recording.Compile();
        cached->height = layout.height;
        // Set last: FindCachedBox accepts only entries with this mark, so a recording counts once
        // it is complete.
        cached->drawn = true;
    }
    mLastExtent[0] = width;
    mLastExtent[1] = layout.height;
}

// --- TextManager: the box cache ---

namespace {

// A text whose markup names a control binding shows the control bound now: never kept.
bool TextNamesBinding(const char16_t* text) {
    // Reading p[1] stays inside the text, since p[0] is not zero and p[1] is at worst the
    // terminator.
    for (const char16_t* p = text; *p; ++p)
        if (p[0] == TextMarkup::kSection && p[1] == u'[') return true;
    return false;
}

// Eight bytes a step: the key is hashed for every box drawn.
uint64_t HashWords(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    for (; size >= 8; bytes += 8, size -= 8) {
        uint64_t word;
        // Copied rather than read in place, because text need not lie on an eight-byte boundary.
        std::memcpy(&word, bytes, 8);
        mix(word);
    }
    // The top byte holds the number of bytes left, at most 7, and these fill only the lower seven
    // bytes. Leftovers that differ just in trailing zeros therefore give different words.
    uint64_t tail = uint64_t(size) << 56;
    for (size_t i = 0; i < size; ++i) tail |= uint64_t(bytes[i]) << (8 * i);
    mix(tail);
    return hash;
}

} // namespace

void TextBoxRecording::Compile() {
    // Each page's quads keep their order: a stable grouping by page.
    std::vector<size_t> order(quads.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return std::make_pair(quads[a].fromDefault, quads[a].page) <
               std::make_pair(quads[b].fromDefault, quads[b].page);
    });
    records.clear();
    quadRuns.clear();
    for (size_t i : order) {
        const Quad& quad = quads[i];
        // Sorted quads fall into one run per page: pages 0, 1, 0 become a run of two and a run of
        // one, so a replay copies each run in one piece.
        if (quadRuns.empty() || quadRuns.back().fromDefault != quad.fromDefault ||
            quadRuns.back().page != quad.page)
            quadRuns.push_back({quad.fromDefault, quad.page, records.size(), 0});
        records.push_back(quad.record);
        ++quadRuns.back().count;
    }
    rects.clear();
    linkRuns.clear();
    // Links are not sorted, only neighbours are joined. FindLink takes the first of several
    // rectangles with equal keys, so their order must survive.
    for (const Link& link : links) {
        if (linkRuns.empty() || linkRuns.back().kind != link.kind || linkRuns.back().name != link.name)
            linkRuns.push_back({link.kind, link.name, rects.size(), 0});
        rects.push_back({link.x, link.y, link.width, link.height});
        ++linkRuns.back().count;
    }
    // A replay reads only the compiled lists, so the raw ones are emptied.
    quads = {};
    links = {};
}

TextManager::CachedBox* TextManager::FindCachedBox(const TextLayout& layout, const char16_t* text,
                                                   BoxKey& key) {
    // Null means the box has to be laid out without being kept. Otherwise the entry may still be
    // undrawn, and the caller must then record into it.
    if (!mBoxCacheEnabled || TextNamesBinding(text)) return nullptr;
    key.font = layout.font ? layout.font : mCurrentFont;
    key.defaultFont = GetDefaultFont();
    const float params[] = {layout.left,  layout.penY,    layout.right, layout.clipX,
                            layout.clipY, layout.clipW,   layout.clipH, layout.rotation.angle,
                            layout.size,  layout.spacing, layout.gap,   layout.snap ? 1.0f : 0.0f};
    static_assert(sizeof(params) == sizeof(key.params));
    std::memcpy(key.params, params, sizeof(params));
    key.key = layout.key;
    std::memcpy(key.colour, mColour, 4);
    // The recorded quads are rounded to window pixels, so they hold for one scale only.
    key.windowScale = ui::GetWindowScale();
    size_t length = 0;
    while (text[length]) ++length;
    const uintptr_t fonts[2] = {reinterpret_cast<uintptr_t>(key.font),
                                reinterpret_cast<uintptr_t>(key.defaultFont)};
    uint32_t small[2];
    std::memcpy(&small[0], &key.key, 4);
    std::memcpy(&small[1], key.colour, 4);
    uint64_t hash = HashWords(14695981039346656037ull, text, length * sizeof(char16_t));
    hash = HashWords(hash, fonts, sizeof(fonts));
    hash = HashWords(hash, key.params, sizeof(key.params));
    hash = HashWords(hash, small, sizeof(small));
    hash = HashWords(hash, &key.windowScale, sizeof(key.windowScale));
    CachedBox& box = mBoxCache[hash];
    // The hash only finds the place; the whole key and the text are compared, because two boxes
    // can share a hash. The floats are compared bit by bit, so at worst an equal value in another
    // form costs a new layout.
    const bool same = box.drawn && box.key.font == key.font && box.key.defaultFont == key.defaultFont &&
                      std::memcmp(box.key.params, key.params, sizeof(key.params)) == 0 &&
                      box.key.key == key.key && std::memcmp(box.key.colour, key.colour, 4) == 0 &&
                      box.key.windowScale == key.windowScale && box.text.size() == length &&
                      std::char_traits<char16_t>::compare(box.text.data(), text, length) == 0;
    box.lastFrame = mFrameCount;
    if (same) return &box;
    // A new text, or another one under the same hash: laid out and kept in its place.
    box = CachedBox();
    box.key = key;
    box.text.assign(text, length);
    box.lastFrame = mFrameCount;
    return &box;
}

void TextManager::ReplayBox(const CachedBox& box, int key) {
    Font* defaultFont = box.key.defaultFont;
    FontPageSet* own = mCurrentFont->GetPageSet(key);
    FontPageSet* fallback = defaultFont == mCurrentFont || !defaultFont ? own : defaultFont->GetPageSet(key);
    const TextBoxRecording& r = box.recording;
    for (const TextBoxRecording::QuadRun& run : r.quadRuns) {
        FontPageSet* set = run.fromDefault ? fallback : own;
        // The same conditions under which QueueGlyphQuad leaves a quad out.
        if (!set || run.page < 0 || run.page >= set->GetPageCount()) continue;
        FontPageSet::Page& page = set->GetPage(run.page);
        if (!page.bitmap) continue;
        std::vector<BitmapQuadRecord>& buffer = page.buffers[page.current];
        buffer.insert(buffer.end(), r.records.begin() + long(run.begin),
                      r.records.begin() + long(run.begin + run.count));
    }
    // Has to come before the loop: with links disabled AddLink stores nothing, and mLinks.back()
    // would then be another link or none at all.
    if (mLinksDisabled) return;
    for (const TextBoxRecording::LinkRun& run : r.linkRuns) {
        // The first rectangle stores (or shares) the name as AddLink does; the others share it.
        const TextBoxRecording::Rect& first = r.rects[run.begin];
        AddLink(run.kind, run.name.c_str(), first.x, first.y, first.width, first.height, key);
        // A copy, not a reference, since push_back may move the list's storage.
        TextLink link = mLinks.back();
        for (size_t i = 1; i < run.count; ++i) {
            const TextBoxRecording::Rect& rect = r.rects[run.begin + i];
            link.x = rect.x, link.y = rect.y, link.width = rect.width, link.height = rect.height;
            mLinks.push_back(link);
        }
    }
}

void TextManager::ClearBoxCache() {
    mBoxCache.clear();
}

void TextManager::AgeBoxCache() {
    ++mFrameCount;
    // Texts not drawn for a few seconds go; a flood of one-frame texts never piles up.
    const bool full = mBoxCache.size() > kBoxCacheLimit;
    if (!full && mFrameCount % 128 != 0) return;
    // The counter has just gone up, so a box drawn in the frame now ending is 1 frame old. Above
    // the limit only those stay, checked every frame; otherwise boxes stay for 256 frames, checked
    // every 128.
    const uint32_t keep = full ? 1u : 256u;
    for (auto it = mBoxCache.begin(); it != mBoxCache.end();)
        if (mFrameCount - it->second.lastFrame > keep)
            it = mBoxCache.erase(it);
        else
            ++it;
}

void TextManager::MeasureTextBox(const char16_t* text, float width, float& height, int& lines) {
    // Set first, so that without a font the caller gets 0 for both.
    height = 0.0f;
    lines = 0;
    if (!mCurrentFont) return;
    TextLayout layout;
    StartLayout(layout, *this, *mCurrentFont, 0.0f, 0.0f, width, mLineSpacing);
    mCurrentFont->LayoutBox(layout, text ? text : u"");
    height = layout.height;
    lines = layout.lines;
}

BLWString TextManager::WrapText(const char16_t* text, float width, float* height, int* lines) {
    BLWString out;
    if (height) *height = 0.0f;
    if (lines) *lines = 0;
    if (!text) return out;
    // Without a font nothing can be measured: the text comes back unwrapped, with height and lines
    // left at 0.
    if (!mCurrentFont) return BLWString(text);
    TextLayout layout;
    // Line spacing is 0 here, so the height is the number of lines times the size: three lines at
    // size 20 give 60.
    StartLayout(layout, *this, *mCurrentFont, 0.0f, 0.0f, width, 0.0f);
    layout.collect = true;
    layout.raw = text;
    layout.wrapped = &out;
    mCurrentFont->LayoutBox(layout, text);
    if (height) *height = layout.height;
    if (lines) *lines = layout.lines;
    return out;
}

void TextManager::EndFrame() {
    // Covers a frame in which no text was drawn, so the fonts still go through BeginFrame before
    // their buffers are read.
    StartFrame();
    for (auto* node = mFonts.GetHead(); node; node = node->next) {
        Font* font = node->value;
        font->ForEachPageSet([this](FontPageSet& set) {
            for (int i = 0; i < set.GetPageCount(); ++i) {
                FontPageSet::Page& page = set.GetPage(i);
                if (!page.bitmap) continue;
                const std::vector<BitmapQuadRecord>& quads = page.buffers[page.current];
                page.bitmap->AddQuads(quads.data(), int(quads.size()));
                // A page without quads this frame is hidden, as its bitmap would otherwise be
                // drawn as a plain quad.
                page.bitmap->SetVisible(!quads.empty());
                if (!quads.empty()) ++mQuadSubmissions;
            }
        });
    }
    mNewFrame = true;
    AgeBoxCache();
}

// --- TextManager: links ---

void TextManager::AddLink(int kind, const char16_t* name, float x, float y, float width, float height,
                          int key) {
    if (mLinksDisabled || !name) return;
    TextLink link;
    link.kind = kind;
    link.x = x, link.y = y, link.width = width, link.height = height;
    link.key = key;
    // Glyphs of one link come one after the other: they share the last stored name.
    if (!mLinks.empty() && SameText(GetLinkName(mLinks.back()), name, TextMarkup::kMaxLinkName)) {
        link.nameOffset = mLinks.back().nameOffset;
    } else {
        // Names lie one after another, each with its zero, and links hold offsets, which stay
        // valid when the storage grows: after "ab" at 0, the next name starts at 3.
        link.nameOffset = int(mLinkNames.size());
        for (int i = 0; name[i] && i < TextMarkup::kMaxLinkName; ++i) mLinkNames.push_back(name[i]);
        mLinkNames.push_back(0);
    }
    mLinks.push_back(link);
}

const char16_t* TextManager::FindLink(float x, float y, int kind) const {
    const TextLink* best = nullptr;
    for (const TextLink& link : mLinks) {
        if (link.kind != kind) continue;
        // All four edges count as inside, so on a shared border both neighbours match.
        if (x < link.x || y < link.y || x > link.x + link.width || y > link.y + link.height) continue;
        // The strict comparison keeps the link added first among equal keys.
        if (!best || link.key < best->key) best = &link;
    }
    return best ? GetLinkName(*best) : nullptr;
}
