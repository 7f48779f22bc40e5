#pragma once
// The toolkit's key names: the words a text's hotkey part and access-key marker may use,
// mapped to engine key codes. One global map, filled when the toolkit starts.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdint>

#include <map>
#include <memory>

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
    // When the button's present press happened, on the same clock: the window system's
    // moment of the click where the mouse keeps it, else the present tick.
    virtual uint32_t GetPressTick(int button) const;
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

// ---- Dialog files ----
//
// A dialog file is an XML document: the root "dialog" with "w", "h" and "help", one child
// element per control named by its type ("button", "editbox", ...) with "name",
// "caption", "active", "x", "y", "w" and "h", and "group" elements whose members are
// placed relative to the group. Files are outside input (modifications ship them): sizes
// and positions are clamped, groups nest at most kMaxGroupDepth deep, and a file that
// cannot be read leaves an empty window.

class BLXmlDocument;
class BLXmlElement;
class XDialog;
class IVRender2DInterface;

enum XControlType {
    XCT_UNKNOWN = 0,
    XCT_BUTTON = 1,
    XCT_TOGGLEBUTTON = 2,
    XCT_CHECKBOX = 3,
    XCT_STATEBOX = 4,
    XCT_EDITBOX = 5,
    XCT_LABEL = 6,
    XCT_LISTBOX = 7,
    XCT_RADIOBUTTON = 8,
    XCT_RADIOGROUP = 9,
    XCT_SCROLLBAR = 10,
    XCT_MENUBAR = 11,
    XCT_COLUMNLIST = 12,
    XCT_DROPLIST = 13,
    XCT_TREEVIEW = 14,
    XCT_GROUP = 15,
    XCT_COUNT = 16,
};

// The element name of a control type ("button", ...), or null outside 0..15.
const char* XControlTypeName(int type);
// Makes the control of a type from its rectangle, caption and element; null skips it.
using XControlMaker = XElement* (*)(const XRect& rect, const BLString& caption, const BLXmlElement& element);
// The factory row of a type; the control families register theirs. Types without a row
// are read and skipped.
void XRegisterControlMaker(int type, XControlMaker maker);
XControlMaker XGetControlMaker(int type);
// The type a made control is written as, or 0 for an element the files do not hold.
int XControlTypeOf(const XElement* element);

// Control names compare without regard to case; a name may be entered more than once.
using XNameMap = std::multimap<BLString, XElement*>;

class XDialogHolder {
public:
    static constexpr int kMaxGroupDepth = 32;
    static constexpr int kMaxCoordinate = 1000000;

    // Makes the hidden dialog window on the desktop and reads the file into it; (-1, -1)
    // centres it once the file has sized it.
    XDialogHolder& Load(const BLString& path, const BLString& title, XListener* listener, int flags, int x,
                        int y);
    // False (with a console line) when the file cannot be read or holds no dialog.
    bool ReadDialogFile(const BLString& path);
    // The same from a document already in memory; the name is for messages.
    bool ReadDialog(const BLXmlDocument& document, const BLString& name);
    // The factory: one element (a group with its members).
    void CreateControl(const BLXmlElement& element);
    XElement* FindControl(const BLString& name) const;
    bool Contains(const BLString& name) const;
    // Deletes every named control, then the dialog window.
    void Free();

    XDialog* GetDialog() const { return mDialog; }
    const XNameMap& GetNames() const { return mNames; }

private:
    void CreateControlAt(const BLXmlElement& element, int depth);

    XNameMap mNames;
    XDialog* mDialog = nullptr;
    // The factory's group offset while a group's members are read.
    float mGroupX = 0.0f, mGroupY = 0.0f;
    BLString mReading;
    bool mTooDeep = false;
};

// The order in which a dialog file holds its top-level controls, compared as text with
// letter case ignored: "." for a group, then H x + y ("%04.f", H the edited window's
// height, x and y the control's screen position), the type's name, the control's name
// and a running count. Groups come first, then the controls by column and within a column
// from the top, as long as the numbers have the same count of digits.
BLString XDialogSortKey(int type, float height, float x, float y, const BLString& name, int counter);

// Writes the controls of an edited window as a dialog file: groups first, then the
// controls by column and within a column from the top; a group's members inside it.
class XDialogWriter {
public:
    XDialogWriter(XWindow* window, const BLString& help) : mWindow(window), mHelp(help) {}
    void SetName(const XElement* control, const BLString& name) { mNameOf[control] = name; }
    std::unique_ptr<BLXmlDocument> Build() const;
    bool Save(const BLWString& path) const;

private:
    void WriteControl(BLXmlElement& parent, XElement* control, const XWindow* container) const;

    XWindow* mWindow;
    BLString mHelp;
    std::map<const XElement*, BLString> mNameOf;
};

// ---- The toolkit's life ----

// Builds the toolkit once: key names, mouse, graphics, skin, desktop, frame and its tools,
// the file requester and the message box. Always true.
bool InitXGUI();
// Tears it down again; every global is null afterwards.
void DestroyXGUI();
// The frame's input, while the desktop is shown and active. Always true: the toolkit
// never ends the program.
bool UpdateXGUI();
// Event 19 to the desktop's listener while the desktop is shown.
void TickXGUI();
// The toolkit on the frame's 2-D interface.
void DrawXGUI(IVRender2DInterface* r2d);
