#pragma once
// The editor toolkit's element tree. Every control, dialog window and the desktop is an
// XElement; XWindow owns children and is at the same time a listener. Rectangles are
// screen pixels (origin top left, y down) and stay in screen coordinates for children
// too: SetRect takes a rectangle relative to the parent's client origin and stores it
// moved by that origin.
//
// Events go two ways with one record: input the desktop hands to OnInput (sender: the
// desktop) and notifications an element sends to its listener's OnEvent (sender: the
// element). Value a and b are a float or an int depending on the type.

#include "re_dodeziz/string.h"

#include <cstdint>

class XElement;
class XWindow;

struct XRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const XRect&) const = default;
    // The overlap of two rectangles, all zero when they do not overlap; a part left of
    // x 0 or above y 0 is cut off. Never a negative width or height.
    static XRect Intersect(const XRect& a, const XRect& b);
};

union XEventValue {
    float f;
    int32_t i;
};

struct XEvent {
    int32_t mType = 0;
    XElement* mSender = nullptr;
    XEventValue mA{};
    XEventValue mB{};
    // A pointer-sized payload for events about an object (a tree view's node).
    void* mData = nullptr;

    static XEvent Floats(int type, XElement* sender, float a, float b) {
        XEvent e;
        e.mType = type, e.mSender = sender, e.mA.f = a, e.mB.f = b;
        return e;
    }
    static XEvent Ints(int type, XElement* sender, int32_t a, int32_t b) {
        XEvent e;
        e.mType = type, e.mSender = sender, e.mA.i = a, e.mB.i = b;
        return e;
    }
};

// Input types (desktop → element).
enum XInputType {
    XI_ENTER = 1,
    XI_LEAVE = 2,
    XI_MOVE = 3,
    XI_LDOWN = 4,
    XI_LUP = 5,
    XI_RDOWN = 6,
    XI_RUP = 7,
    XI_MDOWN = 8,
    XI_MUP = 9,
    XI_WHEEL = 10,
    XI_LDOUBLE = 11,
    XI_KEYDOWN = 12,
    XI_KEYUP = 13,
    XI_CHAR = 14,
    XI_HOTKEY = 15,
};

// Notification types (element → listener).
enum XNotifyType {
    XN_ACTIVATED = 5,
    XN_RDOWN = 6,
    XN_MDOWN = 7,
    XN_DOUBLECLICK = 8,
    XN_HELD = 9,
    XN_CHANGED = 10,
    XN_DRAWN = 11,
    XN_RESIZED = 12,
    XN_KEYDOWN = 13,
    XN_KEYUP = 14,
    XN_FOCUSED = 15,
    XN_LDRAG = 16,
    XN_RDRAG = 17,
    XN_MDRAG = 18,
    XN_TICK = 19,
    XN_CLOSE = 20,
};

// Modifier bits of a hotkey or a key event.
enum {
    XKEY_SHIFT = 0x10000,
    XKEY_CTRL = 0x20000,
    XKEY_ALT = 0x40000,
};

class XListener {
public:
    virtual ~XListener() = default;
    // True when the event was used.
    virtual bool OnEvent(const XEvent* event);
};

class XElement {
public:
    XElement();
    XElement(const XRect& rect, const BLString& text);
    virtual void SetDecorated(bool on) { mDecorated = on; }
    virtual XRect& RectRef() { return mRect; }
    // As given: no parent offset, no layout.
    virtual void AssignRect(const XRect& rect) { mRect = rect; }
    virtual XRect& ClientRectRef() { return mClientRect; }
    virtual void AssignClientRect(const XRect& rect) { mClientRect = rect; }
    virtual BLString& TextRef() { return mText; }
    // Places the element's parts; runs after every change of position or size.
    virtual void Layout();
    virtual void OnParentResized() {}
    virtual ~XElement();
    // Relative to the parent's client origin when there is a parent.
    virtual void SetRect(const XRect& rect);
    virtual XRect GetRect() const { return mRect; }
    virtual XRect GetClientRect() const { return mClientRect; }
    virtual void SetParent(XWindow* parent);
    virtual XWindow* GetParent() const { return mParent; }
    virtual bool IsDecorated() const { return mDecorated; }
    // Hiding makes the desktop forget the element.
    virtual void SetVisible(bool visible);
    virtual void SetActive(bool active) { mActive = active; }
    // Passed up to every ancestor.
    virtual void SetFocused(bool focused);
    virtual bool IsShown() const;
    virtual bool IsVisible() const { return mVisible; }
    virtual bool IsActive() const { return mActive; }
    virtual bool IsFocused() const { return mFocused; }
    // Splits off a hotkey part "[...]" and finds access-key markers ('>').
    virtual void SetText(const BLString& text);
    virtual BLString GetText() const { return mText; }
    virtual void MoveBy(float dx, float dy);
    virtual void MoveTo(float x, float y) { MoveBy(x - mRect.x, y - mRect.y); }
    virtual void ResizeTo(float width, float height) { ResizeBy(width - mRect.width, height - mRect.height); }
    // Tells the listener (event 12) with the new size.
    virtual void ResizeBy(float dw, float dh);
    virtual void SetColor(uint32_t colour) { mColour = colour; }
    virtual uint32_t GetColor() const { return mColour; }
    virtual void SetTextColor(uint32_t colour) { mTextColour = colour; }
    virtual uint32_t GetTextColor() const { return mTextColour; }
    virtual void Draw() = 0;
    virtual bool OnInput(const XEvent* event) = 0;
    virtual XElement* HitTest(float x, float y);
    virtual void Update() {}
    virtual void SetListener(XListener* listener) { mListener = listener; }
    virtual XListener* GetListener() const { return mListener; }
    virtual bool CanFocus() const { return false; }
    virtual bool MatchesHotkey(const XEvent* event) const;
    virtual int GetAccessKey() const { return mAccessKey; }
    virtual void SetAccessKey(int key) { mAccessKey = key; }
    virtual int GetHotkey() const { return mHotkey; }
    virtual BLString GetHotkeyText() const { return mHotkeyText; }
    // Modifier prefixes, then one key name; the result is ORed into the hotkey.
    virtual void ParseHotkey(const BLString& text);
    virtual void SetHotkey(int hotkey) { mHotkey = hotkey; }
    // Without telling the desktop.
    virtual void SetVisibleFlag(bool visible) { mVisible = visible; }
    virtual bool IsFixedSize() const { return false; }

    XElement(const XElement&) = delete;
    XElement& operator=(const XElement&) = delete;

protected:
    // Sends an event to the listener; false without one.
    bool Notify(const XEvent& event) const { return mListener && mListener->OnEvent(&event); }

    bool mDecorated = false;
    XListener* mListener = nullptr;
    BLString mText{64};
    XRect mRect;
    XRect mClientRect;
    bool mVisible = true;
    bool mActive = true;
    bool mFocused = false;
    uint32_t mColour = 0xFF808080u;
    uint32_t mTextColour = 0;
    XWindow* mParent = nullptr;
    int mAccessKey = 0;
    int mHotkey = 0;
    BLString mHotkeyText;
};

class XWindow : public XElement, public XListener {
public:
    static constexpr int kSlotGrowth = 32;

    XWindow();
    XWindow(const XRect& rect, const BLString& text);
    ~XWindow() override;

    void SetRect(const XRect& rect) override;
    void SetParent(XWindow* parent) override;
    void SetVisible(bool visible) override;
    void MoveBy(float dx, float dy) override;
    void ResizeBy(float dw, float dh) override;
    XElement* HitTest(float x, float y) override;
    void Update() override;
    void SetListener(XListener* listener) override;

    // Clips to the client rectangle and draws the shown children in slot order.
    virtual void DrawChildren();
    virtual XElement** GetChildArray() { return mSlots; }
    virtual void SetChildAt(int slot, XElement* element);
    // Takes ownership; the first free slot, growing by 32 when all are taken.
    virtual XElement* AddChild(XElement* element);
    // Clears every slot holding the element; the element no longer has a parent.
    virtual void RemoveChild(XElement* element);
    virtual void SetClient(XElement* element);
    virtual XElement* GetClient() const { return mClient; }
    // The next (previous) child after c that can take the focus, wrapping around.
    virtual XElement* NextFocusable(XElement* c);
    virtual XElement* PrevFocusable(XElement* c);
    virtual int GetChildSlotCount() const { return mSlotCount; }
    virtual XElement* GetChildAt(int slot) const;

    // The first child whose text equals the given one, letter case ignored.
    XElement* FindChildByText(const BLString& text) const;

private:
    int SlotOf(const XElement* element) const;

    XElement** mSlots = nullptr;
    int mSlotCount = 0;
    XElement* mClient = nullptr;
};
