#pragma once
// The toolkit's key names: the words a text's hotkey part and access-key marker may use,
// mapped to engine key codes. One global map, filled when the toolkit starts.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdint>

#include <map>

class XKeyNameMap {
public:
    // Adds the entry only when the name (letter case ignored) is not there yet.
    void Add(const char* name, int code);
    // False when the name is unknown; letter case is ignored.
    bool Find(const BLString& name, int& code) const;
    int GetCount() const { return int(mCodes.size()); }
    void Clear() { mCodes.clear(); }
    // The 54 standard names: "esc", "f1" to "f12", "0" to "9", "a" to "z", ",", ".",
    // "-", "+" and "enter"; names already present keep their codes.
    void AddStandardNames();

private:
    std::map<BLString, int> mCodes; // BLString orders without regard to case
};

XKeyNameMap& GetXKeyNameMap();

// Where the toolkit reads the mouse, the keyboard and the clock: by default the input
// manager's devices and the system tick; tests install their own.

class XInputSource {
public:
    virtual ~XInputSource() = default;
    virtual int GetMouseX() const;
    virtual int GetMouseY() const;
    // The wheel's change in this frame (120 a notch).
    virtual int GetWheelChange() const;
    // 0 left, 1 right, 2 middle.
    virtual bool IsButtonDown(int button) const;
    virtual bool IsKeyDown(int keyCode) const;
    virtual int GetKeyEventCount() const;
    // Kind 0 key (code, pressed), kind 1 character.
    virtual void PopKeyEvent(int& kind, int& keyCode, char16_t& character, bool& pressed);
    // Milliseconds, wrapping at 32 bits.
    virtual uint32_t GetTickCount() const;
};

XInputSource& GetXInput();
// Null restores the input manager's devices.
void SetXInput(XInputSource* source);

// The toolkit's mouse: the position kept in bounds (the screen, or a rectangle while a
// dialog is resized or a thumb dragged) and the sum of the wheel's changes.
class XMouse {
public:
    // Bounds the screen, the position in their middle.
    XMouse();
    void Update();
    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetWheel() const { return mWheel; }
    bool IsButtonDown(int button) const { return GetXInput().IsButtonDown(button); }
    // The position is kept in the rectangle at once.
    bool ConfineTo(const XRect& bounds);
    // Bounds back to the screen; the position stays.
    bool ReleaseConfinement();
    const XRect& GetBounds() const { return mBounds; }
    void SetFlagA(bool on) { mFlagA = on; }
    void SetFlagB(bool on) { mFlagB = on; }

private:
    void KeepInBounds();

    XRect mBounds;
    int mX = 0, mY = 0;
    int mWheel = 0;
    bool mFlagA = false, mFlagB = false;
};

extern XMouse* g_pXMouse;
