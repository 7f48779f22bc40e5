/*
 * Implements a scroll bar and the pair of bars a scrolling area can own. Presses, drags, wheel
 * turns and held arrows all end in SetPosition, which clamps, tells the listener and places the
 * thumb anew. The drag is recorded in file-level variables shared by all bars, so a release ends
 * it whichever bar hears of it. Held arrows repeat from Draw and so advance only while the bar is
 * drawn. The pair creates and deletes its bars on demand, passes events to the one concerned and
 * cuts their space out of the rectangle given to its Layout.
 */
#include "editor/xgui/XScrollBar.h"

#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>
#include <cmath>

namespace {

// One thumb is dragged at a time in the whole program: the bar and where the pointer
// took hold of the thumb.
XScrollBar* s_draggedBar = nullptr;
float s_grabX = 0.0f, s_grabY = 0.0f;

bool PointerIsDown() {
    return g_pXMouse ? g_pXMouse->IsButtonDown(0) : GetXInput().IsButtonDown(0);
}

uint32_t ScrollNow() {
    return GetXInput().GetTickCount();
}

// Pointer events carry the point in a and b; the others carry none.
bool HasPoint(const XEvent* event) {
    // Relies on the numbering of the event types: whatever lies between XI_ENTER and XI_MUP counts
    // as carrying a point.
    const int t = event->mType;
    return (t >= XI_ENTER && t <= XI_MUP) || t == XI_LDOUBLE;
}

} // namespace

// ---- XScrollBar ----

XScrollBar::XScrollBar() {
    mColour = 0xFFA0B0C0u;
    mTextColour = 0xFF7090B0u;
}

XScrollBar::XScrollBar(const XRect& rect, bool vertical, int minimum, int maximum)
    : XElement(rect, ""), mMinimum(minimum), mMaximum(maximum), mPosition(minimum),
      mExactPosition(float(minimum)), mVertical(vertical) {
    mColour = 0xFFA0B0C0u;
    mTextColour = 0xFF7090B0u;
    Layout();
}

XScrollBar::~XScrollBar() {
    // A bar deleted in mid-drag must not stay behind in the shared pointer, and the mouse must not
    // stay confined to a rectangle that is gone.
    if (s_draggedBar == this) {
        s_draggedBar = nullptr;
        if (g_pXMouse) g_pXMouse->ReleaseConfinement();
    }
}

bool XScrollBar::IsDragging() const {
    return s_draggedBar == this;
}

// Derives track, arrows and thumb from mRect, so it has to run after a change of rectangle or
// direction. The size across the bar is fixed: a vertical bar overrides the width it was given, a
// horizontal one the height.
void XScrollBar::Layout() {
    XRect& r = mRect;
    if (mVertical) {
        r.width = kThickness;
        mTrack = XRect{r.x + 2.0f, r.y + 10.0f, r.width - 4.0f, r.height - 20.0f};
        mDecrement = XRect{r.x, r.y, kThickness, kArrowLength};
        mIncrement = XRect{r.x, r.y + r.height - kArrowLength, kThickness, kArrowLength};
    } else {
        r.height = kThickness;
        mTrack = XRect{r.x + 10.0f, r.y + 2.0f, r.width - 20.0f, r.height - 4.0f};
        mDecrement = XRect{r.x, r.y, kArrowLength, kThickness};
        mIncrement = XRect{r.x + r.width - kArrowLength, r.y, kArrowLength, kThickness};
    }
    mClientRect = mRect;
    ComputeThumb();
}

void XScrollBar::ComputeThumb() {
    // A bar shorter than its arrows (or not yet placed) has no track to speak of.
    const float track = mVertical ? mTrack.height : mTrack.width;
    const float length = track > 0.0f ? track : 0.0f;
    // Taken in 64 bits because the difference of two ints can overflow an int.
    const int64_t range = int64_t(mMaximum) - int64_t(mMinimum);
    if (range <= 0) {
        mThumbLength = int(length);
        mScale = 1.0f;
    } else {
        // The thumb shrinks as the range grows but never fills less than its share. Track 100 and
        // range 300 give 100 * 100 / 400 = 25 and a scale of 75 / 300 = 0.25, so at the maximum
        // the offset is 75 and the thumb ends exactly at the track's end.
        mThumbLength = int(length * length / (length + float(range)));
        mScale = (length - float(mThumbLength)) / float(range);
    }
    // Measured from the minimum, so that a range not starting at 0 stays on the track.
    const float offset = range <= 0 ? 0.0f : mScale * (mExactPosition - float(mMinimum));
    // Only the drawn rectangle gets the minimum length; mThumbLength keeps the computed one, which
    // page steps and dragging use.
    const float drawn = std::max(float(mThumbLength), kMinThumb);
    if (mVertical)
        mThumb = XRect{mRect.x + 3.0f, mTrack.y + offset, mRect.width - 6.0f, drawn};
    else
        mThumb = XRect{mTrack.x + offset, mRect.y + 3.0f, drawn, mRect.height - 6.0f};
}

// Silent when the whole-number position is unchanged. The event carries the new position and the
// signed change.
void XScrollBar::Announce(int oldPosition) {
    if (mPosition != oldPosition && mListener) {
        const XEvent event = XEvent::Ints(XN_CHANGED, this, mPosition, mPosition - oldPosition);
        mListener->OnEvent(&event);
    }
}

void XScrollBar::SetExactPosition(float position) {
    // NaN would pass through both clamps, and converting it to int is undefined.
    if (std::isnan(position)) position = float(mMinimum);
    position = std::min(position, float(mMaximum));
    position = std::max(position, float(mMinimum));
    const int old = mPosition;
    mExactPosition = position;
    // The fraction is cut off here but kept in mExactPosition, which places the thumb. Going from
    // 7.2 to 7.8 therefore moves the thumb without an event.
    mPosition = int(position);
    Announce(old);
    ComputeThumb();
}

void XScrollBar::SetPosition(int position) {
    position = std::max(position, mMinimum);
    position = std::min(position, mMaximum);
    const int old = mPosition;
    mPosition = position;
    mExactPosition = float(position);
    // The new position is stored before the listener hears of it, so a handler that asks the bar
    // gets the new value; the thumb follows afterwards.
    Announce(old);
    ComputeThumb();
}

void XScrollBar::SetMinimum(int minimum) {
    mMinimum = minimum;
    ComputeThumb();
}

void XScrollBar::SetMaximum(int maximum) {
    mMaximum = maximum;
    ComputeThumb();
}

void XScrollBar::SetVertical(bool vertical) {
    if (vertical == mVertical) return;
    if (vertical) {
        // Turning the bar carries its length over: a horizontal bar 200 wide becomes a vertical
        // one 200 high. A height other than the thickness is taken as a length already chosen and
        // is kept.
        if (std::fabs(mRect.height - kThickness) < 0.01f) mRect.height = mRect.width;
        mRect.width = kThickness;
    } else {
        if (std::fabs(mRect.width - kThickness) < 0.01f) mRect.width = mRect.height;
        mRect.height = kThickness;
    }
    mVertical = vertical;
    Layout();
}

// Used for presses on the arrows and the track. At the end of the range the listener still gets
// one event, with a change of 0.
void XScrollBar::Step(int target) {
    const int old = mPosition;
    SetPosition(target);
    // Sent also when nothing changed (and after SetPosition's own event when it did).
    if (mListener) {
        const XEvent event = XEvent::Ints(XN_CHANGED, this, mPosition, mPosition - old);
        mListener->OnEvent(&event);
    }
}

bool XScrollBar::OnInput(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XI_LDOWN: {
            const float x = event->mA.f, y = event->mB.f;
            if (mThumb.Contains(x, y)) {
                s_draggedBar = this;
                // Remembering where the thumb was gripped keeps it from jumping its edge to the
                // pointer on the first move.
                s_grabX = x - mThumb.x;
                s_grabY = y - mThumb.y;
                if (g_pXMouse) g_pXMouse->ConfineTo(mRect);
                return true;
            }
            if (mIncrement.Contains(x, y)) {
                Step(std::min(mPosition + 1, mMaximum));
                // The first step is taken at once; this flag lets Draw go on stepping while the
                // button is held.
                mIncrementRepeat = true;
                mLastRepeat = ScrollNow();
                return true;
            }
            if (mDecrement.Contains(x, y)) {
                Step(std::max(mPosition - 1, mMinimum));
                mDecrementRepeat = true;
                mLastRepeat = ScrollNow();
                return true;
            }
            // A press on the track moves by one thumb length, counted in positions. With track
            // 100, range 300 and thumb 25, position 100 puts the thumb at 25 to 50 along the
            // track, and a press at 80 goes to 125. A press level with the thumb but beside it is
            // used up without moving.
            const float along = mVertical ? y : x;
            const float start = mVertical ? mThumb.y : mThumb.x;
            const float end = start + (mVertical ? mThumb.height : mThumb.width);
            if (along < start)
                Step(std::max(mPosition - mThumbLength, mMinimum));
            else if (along > end)
                Step(std::min(mPosition + mThumbLength, mMaximum));
            return true;
        }
        case XI_MOVE: {
            if (s_draggedBar != this) return false;
            const float length = mVertical ? mTrack.height : mTrack.width;
            const float room = length - float(mThumbLength);
            const int64_t range = int64_t(mMaximum) - int64_t(mMinimum);
            // An empty range or a thumb filling the track leaves nothing to drag along.
            if (room <= 0.0f || range <= 0) {
                SetPosition(mMinimum);
                return true;
            }
            float u = mVertical ? event->mB.f - s_grabY - mTrack.y : event->mA.f - s_grabX - mTrack.x;
            u = std::clamp(u, 0.0f, room);
            // Example: track 100, thumb 25 and range 300 leave room 75, so a thumb pulled to 30
            // gives 30 / 75 * 300 = 120 above the minimum. The result is cut to a whole position,
            // and the thumb settles on that.
            SetPosition(int(int64_t(mMinimum) + int64_t(double(u) / double(room) * double(range))));
            return true;
        }
        case XI_LUP:
            // Without a drag the release is not used; a held arrow then stops in Draw, which asks
            // for the button's state itself.
            if (!s_draggedBar) return false;
            s_draggedBar = nullptr;
            mIncrementRepeat = mDecrementRepeat = false;
            if (g_pXMouse) g_pXMouse->ReleaseConfinement();
            return true;
        // A wheel value of 120 moves 15 positions towards the minimum. Values smaller than 8
        // either way divide to 0 and move nothing.
        case XI_WHEEL: SetPosition(mPosition - event->mB.i / 8); return true;
        default: return false;
    }
}

void XScrollBar::Draw() {
    // The repeat comes before the skin check, so it works even when nothing can be painted.
    if (mIncrementRepeat || mDecrementRepeat) {
        const uint32_t now = ScrollNow();
        if (!PointerIsDown()) {
            mIncrementRepeat = mDecrementRepeat = false;
            mLastRepeat = now;
        } else if (now - mLastRepeat >= kRepeatWait) {
            // The step grows with the time since the last one: 45 ticks divide to 2, and from 60
            // on the cap holds it at 3, so a slow frame cannot make the bar leap. The unsigned
            // subtraction stays right when the tick counter wraps. SetPosition is used rather than
            // Step, so a held arrow sends nothing more once the end is reached.
            const int n = int(std::min<uint32_t>((now - mLastRepeat) / 20u, 3u));
            SetPosition(mIncrementRepeat ? mPosition + n : mPosition - n);
            mLastRepeat = now;
        }
    }
    if (!g_pXSkin) return;
    const uint32_t c = mColour, t = mTextColour;
    const int direction = mVertical ? 0 : 1;
    g_pXSkin->FillGradient(mRect, BrightenColor(c, 64), ShadeColor(c, 64), direction);
    // The colours are swapped against the bar's own gradient, which makes the track look sunken in
    // a raised bar.
    g_pXSkin->FillGradient(mTrack, ShadeColor(c, 64), BrightenColor(c, 64), direction);
    g_pXSkin->DrawBevel(mRect, BrightenColor(c, 96), ShadeColor(c, 96), 2);
    g_pXSkin->DrawBevel(mTrack, ShadeColor(c, 96), BrightenColor(c, 96), 2);
    const uint32_t black = 0xFF000000u;
    if (mVertical) {
        g_pXSkin->DrawArrowUp(mDecrement.x + 3.0f, mDecrement.y + 3.0f, black);
        g_pXSkin->DrawArrowDown(mIncrement.x + 3.0f, mIncrement.y + mIncrement.height - 7.0f, black);
    } else {
        g_pXSkin->DrawArrowLeft(mDecrement.x + 3.0f, mDecrement.y + 3.0f, black);
        g_pXSkin->DrawArrowRight(mIncrement.x + mIncrement.width - 7.0f, mIncrement.y + 3.0f, black);
    }
    if (mActive) {
        g_pXSkin->FillGradient(mThumb, BrightenColor(t, 64), ShadeColor(t, 64), 2);
        g_pXSkin->DrawBevel(mThumb, BrightenColor(t, 96), ShadeColor(t, 96), 2);
    } else {
        // An inactive thumb is flat and mostly transparent: the alpha is replaced by 0x50.
        g_pXSkin->FillRect(mThumb, (ShadeColor(t, 96) & 0x00FFFFFFu) | 0x50000000u);
    }
}

// ---- XScrollRange ----

XScrollRange::XScrollRange(bool horizontalAllowed, bool verticalAllowed)
    : mHorizontalAllowed(horizontalAllowed), mVerticalAllowed(verticalAllowed) {}

XScrollRange::~XScrollRange() {
    delete mVertical;
    delete mHorizontal;
}

void XScrollRange::SetKeepHorizontal(bool keep) {
    mKeepHorizontal = keep;
    if (!keep) return;
    // Must come before EnsureHorizontal, which does nothing while the bar is not allowed. The -1
    // leaves the maximum of an existing bar as it is.
    mHorizontalAllowed = true;
    EnsureHorizontal(-1);
}

void XScrollRange::SetKeepVertical(bool keep) {
    mKeepVertical = keep;
    if (!keep) return;
    mVerticalAllowed = true;
    EnsureVertical(-1);
}

void XScrollRange::SetVerticalBarRight(bool right) {
    mVerticalRight = right;
    mVerticalX = -mVerticalX;
}

void XScrollRange::SetHorizontalBarBottom(bool bottom) {
    mHorizontalBottom = bottom;
    mHorizontalY = -mHorizontalY;
}

// Without a bar the position reads as 0, so callers need not ask whether one exists.
int XScrollRange::GetHorizontalPosition() const {
    return mHorizontal ? mHorizontal->GetPosition() : 0;
}

int XScrollRange::GetVerticalPosition() const {
    return mVertical ? mVertical->GetPosition() : 0;
}

void XScrollRange::SetAllowed(bool horizontal, bool vertical) {
    mHorizontalAllowed = horizontal;
    mVerticalAllowed = vertical;
    if (!horizontal) {
        // Cleared before the drop, since DropHorizontal only resets a bar that is to be kept.
        mKeepHorizontal = false;
        DropHorizontal();
    }
    if (!vertical) {
        mKeepVertical = false;
        DropVertical();
    }
}

void XScrollRange::SetHorizontalPosition(int position) {
    if (mHorizontal) mHorizontal->SetPosition(position);
}

void XScrollRange::SetVerticalPosition(int position) {
    if (mVertical) mVertical->SetPosition(position);
}

void XScrollRange::SetHorizontalMaximum(int maximum) {
    if (!mHorizontal) return;
    mHorizontal->SetMaximum(maximum);
    // The bar's SetMaximum leaves the position alone, so one beyond the new end is pulled back
    // here, which also tells the bar's listener.
    if (maximum < mHorizontal->GetPosition()) mHorizontal->SetPosition(maximum);
}

void XScrollRange::SetVerticalMaximum(int maximum) {
    if (!mVertical) return;
    mVertical->SetMaximum(maximum);
    if (maximum < mVertical->GetPosition()) mVertical->SetPosition(maximum);
}

int XScrollRange::GetHorizontalMaximum() const {
    return mHorizontal ? mHorizontal->GetMaximum() : 0;
}

int XScrollRange::GetVerticalMaximum() const {
    return mVertical ? mVertical->GetMaximum() : 0;
}

void XScrollRange::SetVerticalBarMargins(float xOffset, float yOffset, float heightAdjust) {
    mVerticalX = xOffset, mVerticalY = yOffset, mVerticalHeightAdjust = heightAdjust;
}

void XScrollRange::SetHorizontalBarMargins(float xOffset, float yOffset, float widthAdjust) {
    mHorizontalX = xOffset, mHorizontalY = yOffset, mHorizontalWidthAdjust = widthAdjust;
}

void XScrollRange::Draw() {
    if (mVertical) mVertical->Draw();
    if (mHorizontal) mHorizontal->Draw();
}

// The wheel goes to the vertical bar wherever the pointer is. Other events need a point inside a
// bar; a drag keeps receiving its moves because the bar confines the mouse to its rectangle on the
// press.
XScrollBar* XScrollRange::Target(const XEvent* event) const {
    if (!event) return nullptr;
    if (event->mType == XI_WHEEL) return mVertical;
    if (!HasPoint(event)) return nullptr;
    const float x = event->mA.f, y = event->mB.f;
    if (mVertical && mVertical->GetRect().Contains(x, y)) return mVertical;
    if (mHorizontal && mHorizontal->GetRect().Contains(x, y)) return mHorizontal;
    return nullptr;
}

bool XScrollRange::OnInput(const XEvent* event) {
    XScrollBar* bar = Target(event);
    return bar && bar->OnInput(event);
}

// Uses the same choice as OnInput, but a bar may still decline the event, such as a move without a
// drag.
bool XScrollRange::WantsInput(const XEvent* event) const {
    return Target(event) != nullptr;
}

// Makes the bar on first need, with the range 0 to 0. A maximum of 0 or more is then applied; a
// negative one means no change.
void XScrollRange::EnsureHorizontal(int maximum) {
    if (!mHorizontalAllowed) return;
    if (!mHorizontal) {
        mHorizontal = new XScrollBar();
        mHorizontal->SetVertical(false);
        mHorizontal->SetMinimum(0);
        mHorizontal->SetMaximum(0);
    }
    if (maximum >= 0) SetHorizontalMaximum(maximum);
}

void XScrollRange::EnsureVertical(int maximum) {
    if (!mVerticalAllowed) return;
    if (!mVertical) {
        mVertical = new XScrollBar();
        mVertical->SetVertical(true);
        mVertical->SetMinimum(0);
        mVertical->SetMaximum(0);
    }
    if (maximum >= 0) SetVerticalMaximum(maximum);
}

void XScrollRange::DropHorizontal() {
    if (!mHorizontal) return;
    // A kept bar is emptied instead of deleted, so it goes on taking its space in Layout and the
    // content does not shift.
    if (mKeepHorizontal) {
        mHorizontal->SetPosition(0);
        mHorizontal->SetMinimum(0);
        mHorizontal->SetMaximum(0);
        return;
    }
    delete mHorizontal;
    mHorizontal = nullptr;
}

void XScrollRange::DropVertical() {
    if (!mVertical) return;
    if (mKeepVertical) {
        mVertical->SetPosition(0);
        mVertical->SetMinimum(0);
        mVertical->SetMaximum(0);
        return;
    }
    delete mVertical;
    mVertical = nullptr;
}

// Shrinks r to what the bars leave over. With T for the thickness, no margins, r at the origin and
// 200 by 100, and the bars right and bottom, r becomes 200 - T by 100 - T. The vertical bar stands
// at x = 200 - T with height 100 - T, the horizontal one at y = 100 - T with width 200 - T, and
// the corner stays free.
bool XScrollRange::Layout(XRect& r) {
    XRect vertical, horizontal;
    if (mVertical) {
        r.width -= XScrollBar::kThickness - mVerticalX;
        vertical =
            XRect{r.x + r.width, r.y + mVerticalY, XScrollBar::kThickness, r.height + mVerticalHeightAdjust};
        if (!mVerticalRight) {
            vertical.x = r.x + mVerticalX;
            r.x += XScrollBar::kThickness;
        }
        if (mHorizontal) {
            // The height adjustment cancels out, so it counts only for a vertical bar standing
            // alone. With the horizontal bar at the bottom, this one ends level with the reduced
            // content.
            vertical.height -= XScrollBar::kThickness + mVerticalHeightAdjust + mVerticalY - mHorizontalY;
            if (!mHorizontalBottom) vertical.y += XScrollBar::kThickness + mHorizontalY;
        }
    }
    if (mHorizontal) {
        r.height -= XScrollBar::kThickness - mHorizontalY;
        horizontal = XRect{r.x + mHorizontalX, r.y + r.height, r.width + mHorizontalWidthAdjust,
                           XScrollBar::kThickness};
        // Likewise drops the width adjustment and takes off the margin, so the bar ends at the
        // content's right edge.
        if (mVertical) horizontal.width -= mHorizontalWidthAdjust + mHorizontalX;
        if (!mHorizontalBottom) {
            horizontal.y = r.y + mHorizontalY;
            r.y += XScrollBar::kThickness;
        }
    }
    // Rectangles are handed over only now, because the presence of the other bar changes them
    // above.
    if (mVertical) {
        mVertical->SetRect(vertical);
        mVertical->SetMinimum(0);
    }
    if (mHorizontal) {
        mHorizontal->SetRect(horizontal);
        mHorizontal->SetMinimum(0);
    }
    // False means there is no bar and r is untouched.
    return mVertical || mHorizontal;
}
