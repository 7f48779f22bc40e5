#pragma once
// Keyboard and mouse as the engine offers them: per-frame control values by engine key
// code, plus the key-down and button notifications (VInputCallbacks). The window's
// event pump feeds them; they also keep the OS key-state table up to date.

#include <cstdint>
#include <deque>
#include <string>

// Mouse control numbers of GetControlValue.
enum {
    CT_MOUSE_WHEEL = 36,         // wheel notches this frame, + away from the user
    CT_MOUSE_ABS_X = 48,         // pointer x in window pixels
    CT_MOUSE_ABS_Y = 49,         // pointer y in window pixels
    CT_MOUSE_LEFT_BUTTON = 50,   // non-zero while down
    CT_MOUSE_RIGHT_BUTTON = 51,  //
    CT_MOUSE_MIDDLE_BUTTON = 52, //
};

// One key in the three numbering schemes the program meets.
struct VisKeyCodes_t {
    int engineKey = 0;  // engine key code (0 = none)
    int scanCode = 0;   // Windows set-1 scan code; 0xE0xx for extended keys
    int virtualKey = 0; // Windows virtual-key code (0 = none)
};

// Maps an SDL scancode and keycode to the engine's codes (layout characters decide for
// letters, digits and punctuation; the key's position for everything else).
VisKeyCodes_t VisInput_MapSdlKey(int sdlScancode, int sdlKeycode);

class VKeyboardPC {
public:
    // Starts (or restarts) the device; the arguments are accepted for the call's form.
    bool Init(int method = 2, bool exclusive = true);
    void DeInit();
    bool IsInitialized() const { return m_bInit; }
    // Non-zero while the key with that engine code is down. A key pressed and released
    // before anyone read it (a tap quicker than a frame) reads as down once, then as up.
    int GetControlValue(unsigned int code) const;

    // The event side: a key went down or up (repeats arrive as further downs).
    void HandleKey(const VisKeyCodes_t& k, bool down, bool repeat);
    // Every key up (focus lost); keys that were down queue their release.
    void ReleaseAll();

    // Key changes and typed units in the order they arrived, however many came since the
    // last frame: a reader that polled the key states once a frame would see several keys
    // typed within one frame in its own order, not the typist's.
    struct Event {
        bool isText = false;
        VisKeyCodes_t key; // key events
        bool down = false;
        bool repeat = false;
        char16_t unit = 0; // text events
    };
    // The oldest event not read yet; false when none is left.
    bool PopEvent(Event& event);
    void ClearEvents() { m_events.clear(); }
    size_t GetPendingEventCount() const { return m_events.size(); }
    // On while a window system composes the typed text (its text events are then the
    // characters); off, a reader translates the keys itself.
    void SetTextInput(bool on) { m_textInput = on; }
    bool HasTextInput() const { return m_textInput; }

    // Characters typed since the last frame, as the OS's text input composed them (dead
    // keys and layouts applied): UTF-8 from the event side, read back as UTF-16 units.
    void HandleText(const char* utf8);
    // The next typed unit; false when none is left.
    bool PopTypedChar(char16_t& c);
    void ClearTypedText() { m_typed.clear(); }

private:
    bool m_bInit = false;
    // Bit 1: down now; bit 2: went down and nobody has read it since.
    mutable uint8_t m_keys[256] = {};
    std::u16string m_typed;
    std::deque<Event> m_events;
    bool m_textInput = false;
};

class VMousePC {
public:
    // With hideCursor the system's cursor is hidden (display counter below 0) until DeInit.
    bool Init(int method = 2, bool exclusive = true, bool hideCursor = true);
    void DeInit();
    bool IsInitialized() const { return m_bInit; }
    int GetControlValue(unsigned int code) const;

    void HandleMotion(int x, int y) { m_iX = x, m_iY = y, m_bInWindow = true; }
    // The window system says the pointer went out of (came back into) the window; the
    // last position stays, but nothing in the window is under the pointer meanwhile.
    void HandleLeave() { m_bInWindow = false; }
    void HandleEnter() { m_bInWindow = true; }
    bool IsInWindow() const { return m_bInWindow; }
    void HandleButton(int button, bool down);
    void HandleWheel(int notches) { m_iWheel += notches; }
    // Called once a frame before the events: the wheel reports what arrived since.
    void BeginFrame();
    void ReleaseAll();

private:
    bool m_bInit = false;
    bool m_bHidCursor = false;
    int m_iX = 0, m_iY = 0;
    int m_iWheel = 0;
    bool m_buttons[3] = {};
    bool m_bInWindow = true;
};

class VInputDeviceManagerPC {
public:
    static VKeyboardPC& GetKeyboard();
    static VMousePC& GetMouse();
    static bool IsInitialized();
    static void Init();
    static void DeInit();
};
