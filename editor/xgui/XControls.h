#pragma once
// The leaf controls of the toolkit: push button, toggle button, check box, state box (a
// check box of 3 to 26 states), single-line edit box, label, progress bar, picture and
// group. Each draws with the skin and the desktop's fonts, answers the desktop's input
// and tells its listener with itself as sender. Texts of inactive controls are drawn
// with the control's faded alpha.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"

#include <cstdint>
#include <memory>

class XButton : public XElement {
public:
    static constexpr int kFirstRepeatDelay = 250;
    static constexpr int kRepeatInterval = 100;

    XButton();
    XButton(const XRect& rect, const BLString& text);
    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    virtual int GetState() const { return mState; }
    virtual void SetState(int state) { mState = state; }

private:
    bool mArmed = false;
    bool mRepeatTaken = false;
    uint32_t mLastRepeat = 0, mPressTime = 0;
    int mFirstDelay = kFirstRepeatDelay, mInterval = kRepeatInterval;
    int mState = 0;
};

class XToggleButton : public XElement {
public:
    XToggleButton();
    XToggleButton(const XRect& rect, const BLString& text);
    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    virtual int GetState() const { return mState; }
    virtual void SetState(int state) { mState = state; }

private:
    int mState = 0;
};

class XCheckBox : public XElement {
public:
    XCheckBox();
    XCheckBox(const XRect& rect, const BLString& text);
    // Fitted to the text: its width + 20 by the line height + 2.
    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    virtual int GetState() const { return mState; }
    virtual void SetState(int state) { mState = state; }
    virtual bool IsChecked() const { return mState == 1; }
    virtual void SetChecked(bool on) { mState = on ? 1 : 0; }

private:
    int mState = 0;
};

class XStateBox : public XElement {
public:
    static constexpr int kMaxStates = 26;

    XStateBox();
    XStateBox(const XRect& rect, const BLString& text);
    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    virtual int GetState() const { return mState; }
    // A negative state keeps the old one; the state stays below the count.
    virtual void SetState(int state);
    virtual int NextState();
    virtual int GetStateCount() const { return mCount; }
    // Counts of 2 and below are ignored, above 26 clamped.
    virtual int SetStateCount(int count);
    // ' ', '.', '+', then 'a' for state 3 onwards.
    static char MarkOf(int state);

private:
    int mState = 0;
    int mCount = 3;
};

class XEditBox : public XElement {
public:
    XEditBox();
    XEditBox(const XRect& rect, const BLString& text);
    void Layout() override;
    void SetText(const BLString& text) override;
    void ResizeTo(float width, float height) override;
    void ResizeBy(float dw, float dh) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    bool CanFocus() const override { return true; }
    // Held to the text.
    virtual void SetCursor(int position);
    virtual void SetAcceptAll(bool on) { mAcceptAll = on; }

    // How much of the text from the first visible character fits, and where the caret is.
    void MeasureVisible();
    int GetCursor() const { return mCursor; }
    int GetFirstVisible() const { return mFirstVisible; }
    int GetVisibleCount() const { return mVisibleCount; }
    const BLString& GetVisibleText() const { return mVisibleText; }
    float GetCaretOffset() const { return mCaretOffset; }
    bool NeedsMeasure() const { return mMeasure; }

private:
    // Brings the cursor into view (on the next draw after a change).
    void AdjustFirstVisible();
    void Changed();

    int mCursor = 0;
    int mFirstVisible = 0;
    bool mMeasure = true;
    float mMeasuredWidth = 0.0f, mCaretOffset = 0.0f;
    int mVisibleCount = 0;
    uint32_t mBlinkStart = 0;
    BLString mVisibleText{256};
    bool mAcceptAll = false;
};

class XLabel : public XElement {
public:
    enum { kSingleLine = 1, kCentreX = 2, kCentreY = 4 };

    XLabel();
    XLabel(const XRect& rect, const BLString& text, int alignment = 0);
    void SetText(const BLString& text) override;
    void ResizeBy(float dw, float dh) override;
    void Draw() override;
    // Other input goes to the parent; hotkeys are declined.
    bool OnInput(const XEvent* event) override;
    // Breaks the text at the last space or tab before the client width; line feeds always.
    virtual void Wrap();
    virtual float GetWrappedWidth() const { return mWrappedWidth; }
    virtual float GetWrappedHeight() const { return mWrappedHeight; }
    void SetAlignment(int alignment) { mAlignment = alignment; }
    int GetAlignment() const { return mAlignment; }
    const BLString& GetWrappedText() const { return mWrapped; }

private:
    bool mWrap = true;
    float mWrappedWidth = 0.0f, mWrappedHeight = 0.0f;
    int mAlignment = 0;
    BLString mWrapped;
};

class XProgressBar : public XElement {
public:
    XProgressBar(const XRect& rect, const BLString& text);
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // Held to 0..1.
    void SetValue(float value);
    float GetValue() const { return mValue; }
    const BLString& GetPercentText() const { return mPercent; }

private:
    float mValue = 0.0f;
    BLString mPercent;
};

class XPicture : public XElement {
public:
    // The text is the picture's file name.
    XPicture(const XRect& rect, const BLString& fileName);
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    XBitmap& GetBitmap() { return *mBitmap; }

private:
    std::unique_ptr<XBitmap> mBitmap;
    int mHeld = 0; // 1 left, 2 right, 4 middle
};

class XGroup : public XWindow {
public:
    XGroup();
    XGroup(const XRect& rect, const BLString& text);
    void Layout() override;
    void Draw() override;
    // Hotkeys go to the children, slot by slot.
    bool OnInput(const XEvent* event) override;
};
