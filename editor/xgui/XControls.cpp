/*
 * Draws the toolkit's basic controls and turns raw input (XI_ events) into notifications (XN_
 * events) for their listeners. A control's OnInput settles its own state before it notifies, so
 * the listener sees the new value. Drawing also does work: a held button sends its repeat events
 * from Draw, and the edit box and label bring stale measurements up to date there, which is why
 * changes to them mostly just set a flag. Fonts are shared through the desktop and may be missing,
 * in which case text is skipped or measured as zero. Labels and progress bars pass input to their
 * parent, while a group hands hotkeys down to its children.
 */
#include "editor/xgui/XControls.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

enum : uint32_t { kBlack = 0xFF000000u };

// Replaces the alpha and keeps the colour: 0xFF102030 with alpha 0x40 gives 0x40102030. The alpha
// must not exceed 0xFF.
uint32_t Faded(uint32_t colour, uint32_t alpha) {
    return (colour & 0x00FFFFFFu) | alpha << 24;
}

XFont* DesktopFont(int index) {
    return g_pXDesktop ? g_pXDesktop->GetFont(index) : nullptr;
}

// {10, 10, 100, 20} inset by 2 gives {12, 12, 96, 16}. A rectangle smaller than 2n comes out with
// a negative size.
XRect Inset(const XRect& r, float n) {
    return XRect{r.x + n, r.y + n, r.width - 2.0f * n, r.height - 2.0f * n};
}

// Unsigned, so the difference of two readings stays right when the counter wraps; compare
// differences, not the readings.
uint32_t Now() {
    return GetXInput().GetTickCount();
}

void DrawText(int font, float x, float y, const BLString& text, uint32_t colour) {
    if (XFont* f = DesktopFont(font)) {
        f->SetColor(colour);
        f->DrawText(x, y, text);
    }
}

// The hotkey of a check box, state box, toggle button or edit box: a click at the client
// origin through the ordinary dispatch.
bool SimulateClickFor(XElement& e, const XEvent* event) {
    if (!e.MatchesHotkey(event) || !e.IsShown()) return false;
    if (g_pXDesktop) {
        const XRect c = e.GetClientRect();
        // The two pixels keep the point inside the control after the cut to whole numbers: an
        // origin of 10.9 gives 12.9 and so 12, where 10.9 alone would give 10, outside it.
        g_pXDesktop->SimulateClick(int(c.x + 2.0f), int(c.y + 2.0f));
    }
    return true;
}

// Labels and progress bars: input belongs to their parent, hotkeys to nobody.
bool PassToParent(XElement& e, const XEvent* event) {
    // A hotkey must stop here: XGroup offers hotkeys to its children, so a child handing one back
    // to the group would recurse without end.
    if (!event || event->mType == XI_HOTKEY) return false;
    XWindow* parent = e.GetParent();
    return parent && parent->OnInput(event);
}

// The push and toggle button's face: gradient, bevel while up, outline, centred text.
void DrawButtonFace(XElement& e, bool pressed, uint32_t first, uint32_t second, int font,
                    uint32_t textColour) {
    const uint32_t c = e.GetColor();
    XRect o = e.GetRect();
    // The top left corner moves in by one while the right and bottom edges stay: {10, 10, 80, 20}
    // becomes {11, 11, 79, 19}, still ending at 90 and 30.
    if (pressed) o = XRect{o.x + 1.0f, o.y + 1.0f, o.width - 1.0f, o.height - 1.0f};
    const XRect i = Inset(o, 1.0f);
    if (g_pXSkin) {
        g_pXSkin->FillGradient(i, first, second, 1);
        if (!pressed) g_pXSkin->DrawBevel(i, BrightenColor(c, 64), ShadeColor(c, 128), 2);
        g_pXSkin->DrawRect(o, kBlack);
    }
    if (XFont* f = DesktopFont(font)) {
        const BLString text = e.GetText();
        const float shift = pressed ? 1.0f : 0.0f;
        const float x = i.x + i.width / 2.0f - f->GetTextWidth(text) / 2.0f + shift;
        const float y = i.y + i.height / 2.0f - f->GetLineHeight() / 2.0f + shift;
        DrawText(font, x, y, text, textColour);
    }
    e.SetDecorated(!pressed);
}

// Check and state boxes take the size of their text.
void FitToText(XElement& e) {
    XRect client = e.GetRect();
    if (XFont* f = DesktopFont(0)) {
        // The text is drawn 18 pixels from the left, which leaves 2 after it. The size given by
        // the caller counts only when there is no font.
        client.width = f->GetTextWidth(e.GetText()) + 20.0f;
        client.height = f->GetLineHeight() + 2.0f;
    }
    e.AssignClientRect(client);
    e.AssignRect(client);
}

} // namespace

// ---- XButton ----

XButton::XButton() {
    mColour = 0xFFC0D0E0u;
    mTextColour = kBlack;
    mDecorated = true;
}

XButton::XButton(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = 0xFFC0D0E0u;
    mTextColour = kBlack;
    mDecorated = true;
    // Called here because the base constructor cannot reach this class's override.
    Layout();
}

void XButton::Layout() {
    mClientRect = Inset(mRect, 2.0f);
}

void XButton::Draw() {
    // The held button repeats from here, so it sends at most one XN_HELD per draw and none while
    // it isn't drawn. The first delay applies until the listener returns true for one, the shorter
    // or longer mInterval after that; a listener that returns false is asked again after another
    // first delay.
    if (mState == 1) {
        const uint32_t now = Now();
        const uint32_t wait = uint32_t(mRepeatTaken ? mInterval : mFirstDelay);
        if (now - mLastRepeat > wait) {
            mLastRepeat = now;
            if (mListener) {
                const XEvent event = XEvent::Ints(XN_HELD, this, int32_t(now - mPressTime), 0);
                // The listener must leave the button alive: its answer is stored in the button,
                // which is then drawn. A true answer also cancels the activation on release.
                mRepeatTaken = mListener->OnEvent(&event);
            }
        }
    }
    const uint32_t c = mColour;
    DrawButtonFace(*this, mState == 1, BrightenColor(c, 64), ShadeColor(c, 64), 0,
                   mActive ? mTextColour : Faded(mTextColour, 0x40));
}

bool XButton::OnInput(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XI_ENTER:
            // mArmed remembers that the press began on this button. Coming back with the mouse
            // button still down presses it again; if it was let go elsewhere, the press is
            // forgotten.
            if (mArmed && g_pXMouse && g_pXMouse->IsButtonDown(0))
                mState = 1;
            else
                mArmed = false;
            return true;
        case XI_LEAVE: mState = 0; return true;
        case XI_MOVE:
            // Covers moves that arrive while the pointer is outside the button: the face comes up
            // outside and goes down again inside, and mArmed is kept throughout.
            if (mRect.Contains(event->mA.f, event->mB.f)) {
                if (mArmed && mState == 0) mState = 1;
            } else if (mState == 1) {
                mState = 0;
            }
            return true;
        case XI_LDOWN:
            mState = 1;
            mArmed = true;
            mPressTime = mLastRepeat = Now();
            mRepeatTaken = false;
            return true;
        case XI_LUP: {
            // The listener may delete the button: its own state is settled first.
            const bool activated = mState == 1 && !mRepeatTaken;
            mState = 0;
            mArmed = mRepeatTaken = false;
            if (activated) Notify(XEvent::Floats(XN_ACTIVATED, this, event->mA.f, event->mB.f));
            return true;
        }
        case XI_HOTKEY:
            // Notifies directly, with position 0, 0, instead of simulating a click; the pressed
            // state is not touched.
            if (!MatchesHotkey(event) || !IsShown()) return false;
            Notify(XEvent::Ints(XN_ACTIVATED, this, 0, 0));
            return true;
        default: return false;
    }
}

// ---- XToggleButton ----

XToggleButton::XToggleButton() {
    mColour = 0xFFA0B0C0u;
    mTextColour = kBlack;
    mDecorated = true;
}

XToggleButton::XToggleButton(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = 0xFFA0B0C0u;
    mTextColour = kBlack;
    mDecorated = true;
    Layout();
}

void XToggleButton::Layout() {
    mClientRect = Inset(mRect, 2.0f);
}

void XToggleButton::Draw() {
    const uint32_t c = mColour;
    const bool down = mState == 1;
    // When down, both ends of the gradient are brightened further and the text uses the second
    // font.
    const uint32_t first = down ? BrightenColor(BrightenColor(c, 64), 32) : BrightenColor(c, 64);
    const uint32_t second = down ? BrightenColor(ShadeColor(c, 64), 64) : ShadeColor(c, 64);
    DrawButtonFace(*this, down, first, second, down ? 1 : 0,
                   mActive ? mTextColour : Faded(mTextColour, 0x40));
}

bool XToggleButton::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_LDOWN) {
        // Toggles on the press, not on the release, and before the listener is told.
        mState = mState == 0 ? 1 : 0;
        Notify(XEvent::Floats(XN_ACTIVATED, this, event->mA.f, event->mB.f));
        return true;
    }
    if (event->mType == XI_HOTKEY) return SimulateClickFor(*this, event);
    return false;
}

// ---- XCheckBox ----

XCheckBox::XCheckBox() {
    mColour = 0xFFE0F0FFu;
    mTextColour = kBlack;
}

XCheckBox::XCheckBox(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = 0xFFE0F0FFu;
    mTextColour = kBlack;
    Layout();
}

void XCheckBox::Layout() {
    FitToText(*this);
}

void XCheckBox::Draw() {
    if (g_pXSkin) g_pXSkin->DrawCheck(mRect.x, mRect.y, mState == 1, mActive ? 0xFFFFFFFFu : 0x88FFFFFFu);
    DrawText(0, mRect.x + 18.0f, mRect.y - 1.0f, mText, mActive ? mTextColour : Faded(mTextColour, 0x80));
}

bool XCheckBox::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_LDOWN) {
        // Any state but 1 counts as unchecked, so the first click checks the box.
        mState = mState == 1 ? 0 : 1;
        Notify(XEvent::Floats(XN_ACTIVATED, this, event->mA.f, event->mB.f));
        return true;
    }
    if (event->mType == XI_HOTKEY) return SimulateClickFor(*this, event);
    return false;
}

// ---- XStateBox ----

XStateBox::XStateBox() {
    mColour = 0xFFA0B0C0u;
    mTextColour = kBlack;
}

XStateBox::XStateBox(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = 0xFFA0B0C0u;
    mTextColour = kBlack;
    Layout();
}

void XStateBox::Layout() {
    FitToText(*this);
}

char XStateBox::MarkOf(int state) {
    switch (state) {
        case 0: return ' ';
        case 1: return '.';
        case 2: return '+';
        // States from 3 on are letters: 3 + 94 is 97, 'a', and 4 gives 'b'.
        default: return char(state + 94);
    }
}

void XStateBox::Draw() {
    if (g_pXSkin)
        g_pXSkin->DrawStateMark(mRect.x, mRect.y, mActive ? mColour : Faded(mColour, 0x80), MarkOf(mState));
    DrawText(0, mRect.x + 18.0f, mRect.y - 1.0f, mText, mActive ? mTextColour : Faded(mTextColour, 0x80));
}

bool XStateBox::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_LDOWN) {
        NextState();
        Notify(XEvent::Floats(XN_ACTIVATED, this, event->mA.f, event->mB.f));
        return true;
    }
    if (event->mType == XI_HOTKEY) return SimulateClickFor(*this, event);
    return false;
}

void XStateBox::SetState(int state) {
    // A negative state is ignored and one past the end becomes the last: with three states, 5 sets
    // 2 and -1 changes nothing.
    if (state >= 0) mState = state;
    if (mState > mCount - 1) mState = mCount - 1;
}

int XStateBox::NextState() {
    mState = mState + 1 >= mCount ? 0 : mState + 1;
    return mState;
}

int XStateBox::SetStateCount(int count) {
    // A count of 2 or less leaves the present count as it is, and one above kMaxStates is cut to
    // it. The state is then held to the new count: state 4 becomes 2 when the count drops to 3.
    // The result is the count in force.
    if (count > 2) mCount = count;
    if (mCount > kMaxStates) mCount = kMaxStates;
    SetState(mState);
    return mCount;
}

// ---- XEditBox ----

XEditBox::XEditBox() {
    mColour = 0xFFB0C0D0u;
    mTextColour = kBlack;
    mDecorated = true;
    mBlinkStart = Now();
}

XEditBox::XEditBox(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = 0xFFB0C0D0u;
    mTextColour = kBlack;
    mDecorated = true;
    mBlinkStart = Now();
    Layout();
}

void XEditBox::Layout() {
    mClientRect = Inset(mRect, 1.0f);
    // Only marks the visible part as stale; the next Draw measures it, so several changes in a row
    // cost one measurement.
    mMeasure = true;
}

void XEditBox::SetText(const BLString& text) {
    XElement::SetText(text);
    mMeasure = true;
    // The cursor is held to the text as it is kept (a hotkey part is cut off).
    if (mText.GetLength() < mCursor) mCursor = mFirstVisible = 0;
}

void XEditBox::ResizeTo(float width, float height) {
    XElement::ResizeTo(width, height);
    mMeasure = true;
}

void XEditBox::ResizeBy(float dw, float dh) {
    XElement::ResizeBy(dw, dh);
    mMeasure = true;
}

void XEditBox::SetCursor(int position) {
    // The length itself is a valid position, behind the last character.
    mCursor = std::clamp(position, 0, mText.GetLength());
    mMeasure = true;
}

// Counts how many characters from mFirstVisible on fit the box and finds the caret's distance from
// the left edge. The scroll position is left as it is, except that a negative one becomes 0.
void XEditBox::MeasureVisible() {
    mMeasuredWidth = mCaretOffset = 0.0f;
    mVisibleCount = 0;
    if (mFirstVisible < 0) mFirstVisible = 0;
    XFont* font = DesktopFont(0);
    const int length = mText.GetLength();
    const float limit = mClientRect.width - 1.0f;
    // The "<=" allows one step past the text, so that a cursor behind the last character counts as
    // visible: "abc" in a wide box gives a count of 4, and cursor 3 is below it.
    while (limit > mMeasuredWidth && mFirstVisible + mVisibleCount <= length) {
        // Only the characters measured are copied: texts may be long.
        const float w = font ? font->GetTextWidth(mText.Mid(mFirstVisible, mVisibleCount + 1)) : 0.0f;
        mMeasuredWidth = w;
        // Ends as the width of the characters before the cursor: with the first visible at 1 and
        // the cursor at 3, the width of two characters. It stays 0 when the cursor is at the first
        // visible character.
        if (mVisibleCount < mCursor - mFirstVisible) mCaretOffset = w;
        if (w >= limit) break;
        ++mVisibleCount;
    }
}

// Moves the first visible character by half a box at a time, measuring after each move, until the
// cursor is in view. With ten characters fitting and the cursor at 25 it goes 0, 5, 10, 15, 20 and
// stops, as 25 - 20 is less than 10.
void XEditBox::AdjustFirstVisible() {
    const int length = mText.GetLength();
    // A box too narrow for two characters would swing back and forth: after this many
    // rounds the cursor's character leads.
    const int maxRounds = length + 2;
    for (int round = 0;; ++round) {
        MeasureVisible();
        if (mCursor == 0) {
            mFirstVisible = 0;
            MeasureVisible();
            break;
        }
        if (round >= maxRounds) {
            mFirstVisible = mCursor;
            MeasureVisible();
            break;
        }
        const int step = mVisibleCount >= 2 ? mVisibleCount / 2 : 5;
        if (mCursor > mFirstVisible) {
            if (mCursor - mFirstVisible < mVisibleCount) break;
            mFirstVisible = std::min(mFirstVisible + step, length);
        } else {
            // Also taken when the cursor is exactly at the first visible character, so that some
            // text before it comes into view. The result may be negative; MeasureVisible makes
            // that 0.
            mFirstVisible -= step;
            if (mFirstVisible > length) mFirstVisible = 0;
        }
    }
    mVisibleText = mText.Mid(mFirstVisible, mVisibleCount);
    mMeasure = false;
}

void XEditBox::Draw() {
    const uint32_t c = mColour;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(mRect, ShadeColor(c, 16), BrightenColor(c, 16), 2);
        const uint32_t light = BrightenColor(BrightenColor(c, 16), 64);
        g_pXSkin->DrawBevel(mRect, light, ShadeColor(light, 128), 2);
    }
    // Must come before the text and caret are drawn, as both use what it works out.
    if (mMeasure) AdjustFirstVisible();
    const uint32_t textColour = mActive ? mTextColour : Faded(mTextColour, 0x40);
    if (XFont* font = DesktopFont(0))
        DrawText(0, mClientRect.x, mClientRect.y + mClientRect.height - font->GetLineHeight() - 1.0f,
                 mVisibleText, textColour);
    // The unsigned difference counts down as time passes, so after a restart the caret is lit for
    // about 300 ticks, then dark for 200 and lit for 300 in turn: one tick after the start the
    // remainder is 295, at 297 ticks it is 499.
    if (mFocused && mActive && (mBlinkStart - Now()) % 500u < 300u && g_pXSkin) {
        const float x = mClientRect.x + mCaretOffset;
        g_pXSkin->DrawLine(x, mClientRect.y, x, mClientRect.y + mClientRect.height - 1.0f, mTextColour,
                           mTextColour);
    }
}

// Call it after the text and cursor are both set, as the listener may read them. The key cases
// still write to the box afterwards, so an XN_CHANGED listener must not delete it.
void XEditBox::Changed() {
    mMeasure = true;
    Notify(XEvent::Ints(XN_CHANGED, this, 0, 0));
}

bool XEditBox::OnInput(const XEvent* event) {
    if (!event) return false;
    const int length = mText.GetLength();
    switch (event->mType) {
        case XI_LDOWN: {
            const float offset = std::max(0.0f, event->mA.f - mClientRect.x);
            XFont* font = DesktopFont(0);
            int n = 0;
            float w = 0.0f;
            if (mClientRect.width > 0.0f) {
                // Stops at the first character whose right edge reaches the click, so the cursor
                // lands behind the character clicked: with characters 10 wide, a click at 25
                // measures 10, 20, 30 and gives 3. A click at the left edge gives 0.
                while (offset > w && n < length - mFirstVisible) {
                    w = font ? font->GetTextWidth(mText.Mid(mFirstVisible, n + 1)) : 0.0f;
                    if (w >= mClientRect.width - 1.0f) break;
                    ++n;
                }
            }
            mCursor = std::clamp(mFirstVisible + n, 0, length);
            mMeasure = true;
            return true;
        }
        case XI_KEYDOWN: {
            // The listener gets the key first, and true ends the matter; the console takes Return
            // and the history keys this way. The length was read before this call, so a listener
            // that changes the text should return true.
            if (mListener) {
                const XEvent offer = XEvent::Ints(XN_KEYDOWN, this, event->mA.i, 0);
                if (mListener->OnEvent(&offer)) return true;
            }
            switch (event->mA.i) {
                case 70: // backspace
                    if (mCursor > 0) {
                        mText.Delete(mCursor - 1, 1);
                        --mCursor;
                        Changed();
                    }
                    break;
                case 84: // delete
                    if (mCursor < length) mText.Delete(mCursor, 1);
                    Changed();
                    break;
                case 85: // home
                    mCursor = 0;
                    // Restarting the blink keeps the caret lit while it is being moved.
                    mBlinkStart = Now();
                    break;
                case 86: // end
                    mCursor = length;
                    mBlinkStart = Now();
                    break;
                case 92: // left
                    if (mCursor > 0) --mCursor;
                    mBlinkStart = Now();
                    break;
                case 93: // right
                    if (mCursor < length) ++mCursor;
                    mBlinkStart = Now();
                    break;
                default: return false;
            }
            mMeasure = true;
            return true;
        }
        case XI_KEYUP: Notify(XEvent::Ints(XN_KEYUP, this, event->mA.i, 0)); return true;
        case XI_CHAR: {
            const int ch = event->mA.i;
            // Lets through the space, '/', digits, ':', letters, the backslash, '_' and the
            // backquote. Anything else, such as '.' or '-', needs mAcceptAll.
            const bool allowed = ch == ' ' || (ch >= 0x2F && ch <= 0x3A) || (ch >= 'A' && ch <= 'Z') ||
                                 ch == 0x5C || (ch >= 0x5F && ch <= 0x7A);
            if (!mAcceptAll && !allowed) return false;
            // The character is inserted as a one-byte string, so it has to fit a byte, and 0 would
            // end the string at once.
            if (ch <= 0 || ch > 255) return false;
            const char text[2] = {char(ch), 0};
            // The text may have been replaced through TextRef without the cursor following, so the
            // cursor is held to the length first.
            mText.Insert(text, std::clamp(mCursor, 0, length));
            mCursor = std::clamp(mCursor, 0, length) + 1;
            Changed();
            return true;
        }
        case XI_HOTKEY: return SimulateClickFor(*this, event);
        default: return false;
    }
}

// ---- XLabel ----

XLabel::XLabel() {
    mColour = kBlack;
    mTextColour = kBlack;
}

XLabel::XLabel(const XRect& rect, const BLString& text, int alignment)
    : XElement(rect, text), mAlignment(alignment) {
    mColour = kBlack;
    mTextColour = kBlack;
    Wrap();
}

void XLabel::SetText(const BLString& text) {
    XElement::SetText(text);
    mWrap = true;
    // Wrap gives up while the label is narrower than one pixel; the flag set above then stays, and
    // Draw tries again.
    Wrap();
}

void XLabel::ResizeBy(float dw, float dh) {
    XElement::ResizeBy(dw, dh);
    mWrap = true;
}

// Builds a copy of the text with line breaks put in at blanks so that it fits the client width;
// mText itself is not changed.
void XLabel::Wrap() {
    const float limit = mClientRect.width;
    if (!(limit >= 1.0f)) return;
    XFont* font = DesktopFont(0);
    // Each character's width is measured once per wrap: texts may be long.
    float widths[256];
    // -1 marks a width not measured yet; 0 would not do, since it can be a real width.
    std::fill(std::begin(widths), std::end(widths), -1.0f);
    auto width = [font, &widths](char c) {
        float& w = widths[static_cast<unsigned char>(c)];
        if (w < 0.0f) w = font ? font->GetCharWidth(c) : 0.0f;
        return w;
    };
    const char* t = mText.GetText();
    const int n = mText.GetLength();
    mWrapped.Empty();
    // s is the start of the current line, b the last blank seen (or s if there is none) and r the
    // width from s up to the scan.
    int s = 0, b = 0;
    float r = 0.0f;
    for (int i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == ' ' || c == '\t') b = i;
        if (c == '\n') {
            if (i == s)
                mWrapped.Append('\n');
            else
                mWrapped.Append(mText.Mid(s, i - s + 1));
            s = b = i + 1;
            r = 0.0f;
            continue;
        }
        r += width(c);
        // Breaks only at a blank after the line's start, so a word wider than the box runs on to
        // the next blank. With characters 10 wide and a limit of 50, "aaa bbb" reaches 50 at the
        // first 'b'; "aaa" is written, the blank is replaced by the line break, and the new line
        // starts with that 'b' at width 10.
        if (s < b && r >= limit) {
            mWrapped.Append(mText.Mid(s, b - s));
            mWrapped.Append('\n');
            s = b = b + 1;
            r = s < n ? width(t[s]) : 0.0f;
            i = s; // the scan goes on after the new line's first character
        }
    }
    if (s < n) mWrapped.Append(mText.Mid(s, n - s));
    mWrappedWidth = font ? font->GetTextWidth(mWrapped) : 0.0f;
    mWrappedHeight = font ? font->GetTextHeight(mWrapped) : 0.0f;
    mWrap = false;
}

void XLabel::Draw() {
    XFont* font = DesktopFont(0);
    if (!font) return;
    font->SetColor(mActive ? mTextColour : Faded(mTextColour, 0x50));
    const BLString* shown = &mText;
    // The wrapped copy is used only when the text is too wide and wrapping is allowed; otherwise
    // the text is drawn as it stands.
    if (!(mAlignment & kSingleLine) && font->GetTextWidth(mText) > mClientRect.width) {
        if (mWrap) Wrap();
        shown = &mWrapped;
    }
    float x = mClientRect.x, y = mClientRect.y;
    // A text 60 wide in a box of 100 starts 20 in. One of 120 would start 10 to the left of the
    // box; the maximum holds it at the edge, so its beginning stays readable. The height below
    // works the same way.
    if (mAlignment & kCentreX)
        x = std::max(mClientRect.x, mClientRect.x + (mClientRect.width - font->GetTextWidth(*shown)) / 2.0f);
    if (mAlignment & kCentreY)
        y = std::max(mClientRect.y,
                     mClientRect.y + (mClientRect.height - font->GetTextHeight(*shown)) / 2.0f);
    font->DrawText(x, y, *shown);
}

bool XLabel::OnInput(const XEvent* event) {
    return PassToParent(*this, event);
}

// ---- XProgressBar ----

XProgressBar::XProgressBar(const XRect& rect, const BLString& text) : XElement(rect, text) {}

void XProgressBar::SetValue(float value) {
    mValue = value;
    // NaN fails both comparisons, so it needs its own test; it counts as 0. Draw relies on the
    // range 0 to 1 for the width of the bar.
    if (value < 0.0f || std::isnan(value)) mValue = 0.0f;
    if (value > 1.0f) mValue = 1.0f;
}

void XProgressBar::Draw() {
    const uint32_t c = mColour;
    XRect r = mClientRect;
    if (g_pXSkin) {
        g_pXSkin->DrawBevel(r, BrightenColor(c, 32), ShadeColor(c, 32), 2);
        r = Inset(r, 1.0f);
        // The same two colours swapped, one pixel further in, make a groove around the bar.
        g_pXSkin->DrawBevel(r, ShadeColor(c, 32), BrightenColor(c, 32), 2);
        r = Inset(r, 1.0f);
        // The value scales what is left inside both bevels: a client width of 104 leaves 100, and
        // 0.25 fills 25 of it.
        r.width *= mValue;
        g_pXSkin->FillRect(r, 0xFF4060A0u);
    }
    // The added 0.5 rounds to the nearest percent: 0.336 gives 34.1 and so shows 34%.
    mPercent.Format("%d%%", int(mValue * 100.0f + 0.5f));
    // The second font keeps the colour it was last given.
    if (XFont* font = DesktopFont(1))
        font->DrawText(mClientRect.x + (mClientRect.width - font->GetTextWidth(mPercent)) / 2.0f,
                       mClientRect.y + (mClientRect.height - font->GetLineHeight()) / 2.0f, mPercent);
}

bool XProgressBar::OnInput(const XEvent* event) {
    return PassToParent(*this, event);
}

// ---- XPicture ----

XPicture::XPicture(const XRect& rect, const BLString& fileName)
    : XElement(rect, fileName), mBitmap(std::make_unique<XBitmap>()) {
    mBitmap->Load(fileName.GetText());
}

void XPicture::Draw() {
    mBitmap->DrawStretched(mRect);
    // Sent after the bitmap is drawn, so a listener can paint on top of it.
    Notify(XEvent::Ints(XN_DRAWN, this, 0, 0));
}

bool XPicture::OnInput(const XEvent* event) {
    if (!event) return false;
    const float x = event->mA.f, y = event->mB.f;
    switch (event->mType) {
        case XI_LDOWN:
            // mHeld has one bit per mouse button held: 1 left, 2 right, 4 middle. The bit is set
            // before the listener is told.
            mHeld |= 1;
            Notify(XEvent::Floats(XN_ACTIVATED, this, x, y));
            return true;
        case XI_RDOWN:
            mHeld |= 2;
            Notify(XEvent::Floats(XN_RDOWN, this, x, y));
            return true;
        case XI_MDOWN: mHeld |= 4; return false;
        // Releases only clear their bit and are reported as not handled.
        case XI_LUP: mHeld &= ~1; return false;
        case XI_RUP: mHeld &= ~2; return false;
        case XI_MUP: mHeld &= ~4; return false;
        case XI_MOVE:
            // With both buttons held the left one decides, and only a left drag is sent.
            if (mHeld & 1) return Notify(XEvent::Floats(XN_LDRAG, this, x, y)), true;
            if (mHeld & 2) return Notify(XEvent::Floats(XN_RDRAG, this, x, y)), true;
            return false;
        default: return false;
    }
}

// ---- XGroup ----

XGroup::XGroup() = default;

XGroup::XGroup(const XRect& rect, const BLString& text) : XWindow(rect, text) {}

void XGroup::Layout() {
    mClientRect = mRect;
}

void XGroup::Draw() {
    if (g_pXSkin) {
        g_pXSkin->FillRect(mRect, 0x20FFFFFFu);
        g_pXSkin->DrawRect(mRect, 0x20000000u);
    }
    // After the ground, which would otherwise tint the children.
    DrawChildren();
}

bool XGroup::OnInput(const XEvent* event) {
    // The group itself takes no mouse or key input.
    if (!event || event->mType != XI_HOTKEY) return false;
    for (int i = 0; i < GetChildSlotCount(); ++i)
        if (XElement* child = GetChildAt(i); child && child->OnInput(event)) return true;
    return false;
}
