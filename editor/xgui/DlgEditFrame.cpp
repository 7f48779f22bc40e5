/*
 * Turns the mouse and arrow keys into moves and size changes of the frame around an edited
 * control. A press in OnInput picks a mode from the handles or the body, and each later pointer
 * event goes through DragStep, which looks the mode up in a table and applies the step since the
 * last position. The mode and last position are the only state between events, and a release
 * resets the mode. Layout then passes the frame's rectangle, less the inset, on to the control.
 */
#include "editor/xgui/DlgEditFrame.h"

#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"

namespace {

enum { kFrameKeyUp = 90, kFrameKeyDown = 91, kFrameKeyLeft = 92, kFrameKeyRight = 93 };

// The order in which a press tries the handles; where they overlap on a small frame the
// first one wins.
constexpr int kPressOrder[] = {DlgEditFrame::kTopLeft,     DlgEditFrame::kTop,        DlgEditFrame::kTopRight,
                               DlgEditFrame::kLeft,        DlgEditFrame::kBottomLeft, DlgEditFrame::kBottom,
                               DlgEditFrame::kBottomRight, DlgEditFrame::kRight};

// The order in which they are drawn.
constexpr int kDrawOrder[] = {DlgEditFrame::kTopLeft,     DlgEditFrame::kTop,        DlgEditFrame::kTopRight,
                              DlgEditFrame::kLeft,        DlgEditFrame::kBottomLeft, DlgEditFrame::kBottom,
                              DlgEditFrame::kBottomRight, DlgEditFrame::kRight};

// Per mode: which of x, y, width and height follow the pointer's step, and with which
// sign.
struct DragRule {
    int x, y, width, height; // each -1, 0 or 1, times the step in x (x, width) or y
};
// Indexed by the mode's number, so the rows must stay in the order of the Mode values. Sides
// opposite the handle stay put because position and size change against each other: a top left
// step of (4, 2) adds 4 to x and 2 to y, and takes 4 off the width and 2 off the height.
constexpr DragRule kDragRules[10] = {
    {0, 0, 0, 0},   // none
    {1, 1, 0, 0},   // move
    {1, 1, -1, -1}, // top left
    {0, 1, 0, -1},  // top
    {0, 1, 1, -1},  // top right
    {1, 0, -1, 0},  // left
    {0, 0, 1, 0},   // right
    {1, 0, -1, 1},  // bottom left
    {0, 0, 0, 1},   // bottom
    {0, 0, 1, 1},   // bottom right
};

} // namespace

DlgEditFrame::DlgEditFrame(const XRect& rect) : XElement(rect, BLString("")) {
    DlgEditFrame::Layout();
}

// A frame at (7, 7) of 56 by 26 gives its control (10, 10) and 50 by 20. During construction there
// is no control yet, so only the client rectangle is set.
void DlgEditFrame::Layout() {
    mClientRect = mRect;
    if (mControl)
        mControl->SetRect(XRect{mRect.x + kInset, mRect.y + kInset, mRect.width - 2.0f * kInset,
                                mRect.height - 2.0f * kInset});
}

// The reverse of Layout's sum, so wrapping a control leaves it where it was. Passing null only
// drops the control and keeps the rectangle.
void DlgEditFrame::SetControl(XElement* control) {
    mControl = control;
    if (!control) return;
    const XRect c = control->GetRect();
    AssignRect(XRect{c.x - kInset, c.y - kInset, c.width + 2.0f * kInset, c.height + 2.0f * kInset});
}

XRect DlgEditFrame::GetHandleRect(int mode) const {
    const float x = mRect.x, y = mRect.y, w = mRect.width, h = mRect.height;
    const float s = kHandleSize, half = kHandleSize / 2.0f;
    float hx = 0.0f, hy = 0.0f;
    switch (mode) {
        case kTopLeft: hx = x, hy = y; break;
        case kTop: hx = x + w / 2.0f - half, hy = y; break;
        case kTopRight: hx = x + w - s, hy = y; break;
        case kLeft: hx = x, hy = y + h / 2.0f - half; break;
        case kRight: hx = x + w - s, hy = y + h / 2.0f - half; break;
        case kBottomLeft: hx = x, hy = y + h - s; break;
        case kBottom: hx = x + w / 2.0f - half, hy = y + h - s; break;
        case kBottomRight: hx = x + w - s, hy = y + h - s; break;
        default: return XRect{};
    }
    return XRect{hx, hy, s, s};
}

int DlgEditFrame::FindHandle(float x, float y) const {
    for (int mode : kPressOrder)
        if (GetHandleRect(mode).Contains(x, y)) return mode;
    return kNone;
}

// A hit on the control itself counts as a hit on the frame, so the press selects or drags instead
// of operating the control.
XElement* DlgEditFrame::HitTest(float x, float y) {
    if (mControl) {
        XElement* hit = mControl->HitTest(x, y);
        if (hit && hit != mControl) return hit;
    }
    return mRect.Contains(x, y) ? this : nullptr;
}

void DlgEditFrame::Draw() {
    if (mControl) mControl->Draw();
    if (!IsFocused() || !g_pXSkin) return;
    for (int mode : kDrawOrder) g_pXSkin->FillRect(GetHandleRect(mode), kHandleColour);
}

void DlgEditFrame::DragStep(float px, float py) {
    const float sx = px - mLastX, sy = py - mLastY;
    const DragRule& rule = kDragRules[mMode];
    // A copy, because the size below must start from the rectangle as it was before MoveTo.
    const XRect r = mRect;
    MoveTo(r.x + float(rule.x) * sx, r.y + float(rule.y) * sy);
    float w = r.width + float(rule.width) * sx, h = r.height + float(rule.height) * sy;
    // Written as a negated comparison so that a size that is not a number also ends up as the
    // smallest size.
    if (!(w > kHandleSize)) w = kHandleSize;
    if (!(h > kHandleSize)) h = kHandleSize;
    // Also with an unchanged size: the listener hears of every step of a drag.
    ResizeTo(w, h);
    // Steps are relative: without this the next event would add the distance already covered
    // again.
    mLastX = px, mLastY = py;
}

bool DlgEditFrame::OnInput(const XEvent* event) {
    if (!event) return false;
    // These hold a position only for mouse events; a key event carries its key code in the same
    // field, read as an integer below.
    const float px = event->mA.f, py = event->mB.f;
    switch (event->mType) {
        case XI_LDOWN: {
            // kNone is 0, so the condition holds just for a found handle. Handles come before the
            // control's inner parts, and a press on one sends no activation.
            if (const int handle = FindHandle(px, py)) {
                mMode = handle;
                mLastX = px, mLastY = py;
                return true;
            }
            if (!mRect.Contains(px, py)) {
                mMode = kNone;
                return false;
            }
            // Something inside the control, such as a group member's frame, takes the press
            // itself, and no drag of this frame begins.
            if (mControl) {
                XElement* hit = mControl->HitTest(px, py);
                if (hit && hit != mControl) return hit->OnInput(event);
            }
            mMode = kMove;
            mLastX = px, mLastY = py;
            Notify(XEvent::Ints(XN_ACTIVATED, this, 0, 0));
            return true;
        }
        // Entering and leaving count as moves, so a pointer that outruns the frame's edge still
        // drags it.
        case XI_ENTER:
        case XI_LEAVE:
        case XI_MOVE:
            if (mMode == kNone) return false;
            if (!g_pXMouse || !g_pXMouse->IsButtonDown(0)) {
                // The button came up somewhere else: the drag ends here, without a step.
                mMode = kNone;
                return true;
            }
            DragStep(px, py);
            return true;
        case XI_LUP: mMode = kNone; return true;
        case XI_KEYDOWN:
            switch (event->mA.i) {
                case kFrameKeyUp: MoveBy(0.0f, -1.0f); return true;
                case kFrameKeyDown: MoveBy(0.0f, 1.0f); return true;
                case kFrameKeyLeft: MoveBy(-1.0f, 0.0f); return true;
                case kFrameKeyRight: MoveBy(1.0f, 0.0f); return true;
                default: return false;
            }
        default: return false;
    }
}
