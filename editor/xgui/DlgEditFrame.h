#pragma once
// The element the dialog editor wraps around every control it edits. The control itself
// is never put into a window: its frame is, and keeps the control 3 points inside its own
// rectangle, draws it and takes the presses, the focus and the keys in its place. While
// focused it shows eight handles; dragging a handle sizes the frame from that side or
// corner, dragging anywhere else moves it, and the arrow keys move it by one point. The
// control follows every change of the frame.

#include "editor/xgui/XElement.h"

#include <cstdint>

class DlgEditFrame : public XElement {
public:
    // The drag under way.
    enum Mode {
        kNone = 0,
        kMove = 1,
        kTopLeft = 2,
        kTop = 3,
        kTopRight = 4,
        kLeft = 5,
        kRight = 6,
        kBottomLeft = 7,
        kBottom = 8,
        kBottomRight = 9,
    };
    static constexpr float kInset = 3.0f;
    static constexpr float kHandleSize = 6.0f;
    static constexpr uint32_t kHandleColour = 0xFF000000u;

    explicit DlgEditFrame(const XRect& rect);

    // The client rectangle is the rectangle; the control gets it less the inset.
    void Layout() override;
    // The control, then the handles while focused.
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // What the control finds other than itself (a column list's row, a group member's
    // frame); otherwise the frame wherever its rectangle holds the point.
    XElement* HitTest(float x, float y) override;
    bool CanFocus() const override { return true; }

    // Not owned. The frame takes the control's rectangle grown by the inset, without a
    // layout.
    virtual void SetControl(XElement* control);
    virtual XElement* GetControl() const { return mControl; }

    // The handle's square for a mode 2 to 9 in screen points; empty for the others.
    XRect GetHandleRect(int mode) const;
    // The first handle that holds the point, in the order the presses try them; 0 for none.
    int FindHandle(float x, float y) const;
    int GetMode() const { return mMode; }
    float GetLastX() const { return mLastX; }
    float GetLastY() const { return mLastY; }

private:
    void DragStep(float px, float py);

    XElement* mControl = nullptr;
    int mMode = kNone;
    float mLastX = 0.0f, mLastY = 0.0f;
};
