#pragma once
// The toolkit's scroll bar and the scroll range through which list controls own their
// bars. A bar shows an integer position within minimum..maximum as a thumb on a track
// between two arrow areas; arrows step (and repeat while held), the track beside the
// thumb pages by the thumb length, the thumb drags and the wheel moves 15 a notch.
//
// XScrollRange creates, places, draws and feeds up to two bars along a control's content
// rectangle. Its bars have no parent and no listener: the owner reads their positions.

#include "editor/xgui/XElement.h"

#include <cstdint>

class XScrollBar : public XElement {
public:
    static constexpr float kThickness = 14.0f;
    static constexpr float kArrowLength = 8.0f;
    static constexpr float kMinThumb = 10.0f;
    static constexpr uint32_t kRepeatWait = 40;

    // Horizontal, 0..100, nothing laid out until the rectangle or orientation is set.
    XScrollBar();
    XScrollBar(const XRect& rect, bool vertical, int minimum, int maximum);
    ~XScrollBar() override;

    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;

    // Held to the range; the integer position is the truncation. Event 10 {position,
    // change} to the listener when the integer position changed.
    virtual void SetExactPosition(float position);
    virtual void SetPosition(int position);
    virtual int GetPosition() const { return mPosition; }
    // The thumb length, until the next recomputation.
    virtual void SetPageStep(int step) { mThumbLength = step; }
    // The position is not held to the new range here.
    virtual void SetMinimum(int minimum);
    virtual void SetMaximum(int maximum);
    // Swaps the long side over when the bar had the standard thickness.
    virtual void SetVertical(bool vertical);

    int GetMinimum() const { return mMinimum; }
    int GetMaximum() const { return mMaximum; }
    float GetExactPosition() const { return mExactPosition; }
    int GetThumbLength() const { return mThumbLength; }
    float GetScale() const { return mScale; }
    bool IsVertical() const { return mVertical; }
    const XRect& GetTrackRect() const { return mTrack; }
    const XRect& GetThumbRect() const { return mThumb; }
    const XRect& GetIncrementRect() const { return mIncrement; }
    const XRect& GetDecrementRect() const { return mDecrement; }
    bool IsRepeating() const { return mIncrementRepeat || mDecrementRepeat; }
    // Whether this bar's thumb is being dragged (one thumb at a time in the program).
    bool IsDragging() const;

private:
    void ComputeThumb();
    void Announce(int oldPosition);
    // An arrow or track click: to the position, then event 10 also without a change.
    void Step(int target);

    XRect mTrack, mThumb, mIncrement, mDecrement;
    int mMinimum = 0, mMaximum = 100;
    int mThumbLength = 1;
    int mPosition = 0;
    float mExactPosition = 0.0f;
    float mScale = 0.0f;
    uint32_t mLastRepeat = 0;
    bool mIncrementRepeat = false, mDecrementRepeat = false;
    bool mVertical = false;
};

class XScrollRange {
public:
    XScrollRange(bool horizontalAllowed, bool verticalAllowed);
    virtual ~XScrollRange();
    XScrollRange(const XScrollRange&) = delete;
    XScrollRange& operator=(const XScrollRange&) = delete;

    // Keeping a bar allows it and makes it at once; a kept bar is reset, not deleted.
    virtual void SetKeepHorizontal(bool keep);
    virtual void SetKeepVertical(bool keep);
    virtual void SetVerticalBarRight(bool right);
    virtual void SetHorizontalBarBottom(bool bottom);
    virtual int GetHorizontalPosition() const;
    virtual int GetVerticalPosition() const;
    // A forbidden bar loses its keep flag and is deleted.
    virtual void SetAllowed(bool horizontal, bool vertical);
    virtual bool HasHorizontal() const { return mHorizontal != nullptr; }
    virtual bool HasVertical() const { return mVertical != nullptr; }
    virtual void SetHorizontalPosition(int position);
    virtual void SetVerticalPosition(int position);
    // A position above the new maximum is pulled down to it.
    virtual void SetHorizontalMaximum(int maximum);
    virtual void SetVerticalMaximum(int maximum);
    virtual int GetHorizontalMaximum() const;
    virtual int GetVerticalMaximum() const;
    virtual void SetVerticalBarMargins(float xOffset, float yOffset, float heightAdjust);
    virtual void SetHorizontalBarMargins(float xOffset, float yOffset, float widthAdjust);
    virtual void Draw();
    // The wheel to the vertical bar only; pointer input to the bar under the point.
    virtual bool OnInput(const XEvent* event);
    virtual bool WantsInput(const XEvent* event) const;
    // Makes the bar when it is allowed and missing; a maximum of 0 or more is set.
    virtual void EnsureHorizontal(int maximum);
    virtual void EnsureVertical(int maximum);
    virtual void DropHorizontal();
    virtual void DropVertical();
    // Places the bars along the rectangle and shrinks it by them; true with a bar.
    virtual bool Layout(XRect& content);

    XScrollBar* GetHorizontalBar() const { return mHorizontal; }
    XScrollBar* GetVerticalBar() const { return mVertical; }
    bool IsHorizontalAllowed() const { return mHorizontalAllowed; }
    bool IsVerticalAllowed() const { return mVerticalAllowed; }

private:
    XScrollBar* Target(const XEvent* event) const;

    bool mHorizontalAllowed, mVerticalAllowed;
    bool mKeepHorizontal = false, mKeepVertical = false;
    XScrollBar* mVertical = nullptr;
    XScrollBar* mHorizontal = nullptr;
    bool mVerticalRight = true, mHorizontalBottom = true;
    float mHorizontalX = 0.0f, mHorizontalY = 0.0f, mHorizontalWidthAdjust = 0.0f;
    float mVerticalX = 0.0f, mVerticalY = 0.0f, mVerticalHeightAdjust = 0.0f;
};
