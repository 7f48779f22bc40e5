/*
 * Translates SDL key numbers into the program's three code schemes and holds the keyboard and
 * mouse state that the rest of the program polls. A mapped key goes through HandleKey, which
 * queues an event, updates the polled state, passes the change to the OS key-state table and then
 * notifies listeners. Text takes a separate route into both the typed string and the same event
 * queue. The mouse keeps its last position, its buttons and the wheel sum since BeginFrame. One
 * keyboard and one mouse exist for the whole program, and the manager hands out references to
 * them.
 */
#include "platform/engine/vinput.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcursor.h"
#include "platform/os/keys.h"
#include "platform/os/text.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace {

// An engine value of 0 marks a key without an engine code, such as Insert. HandleKey still queues
// it and reports its virtual key to the OS table, but gives it no polled state and no key-down
// callback.
struct PositionalKey {
    int sdl;
    int engine;
    int scan;
    int vk;
};

// Keys found by position.
constexpr PositionalKey kPositional[] = {
    {SDL_SCANCODE_ESCAPE, 89, 0x01, os::VK_ESCAPE},
    {SDL_SCANCODE_RETURN, 75, 0x1C, os::VK_RETURN},
    {SDL_SCANCODE_SPACE, 94, 0x39, os::VK_SPACE},
    {SDL_SCANCODE_UP, 90, 0xE048, os::VK_UP},
    {SDL_SCANCODE_DOWN, 91, 0xE050, os::VK_DOWN},
    {SDL_SCANCODE_LEFT, 92, 0xE04B, os::VK_LEFT},
    {SDL_SCANCODE_RIGHT, 93, 0xE04D, os::VK_RIGHT},
    {SDL_SCANCODE_DELETE, 84, 0xE053, os::VK_DELETE},
    {SDL_SCANCODE_BACKSPACE, 70, 0x0E, os::VK_BACK},
    {SDL_SCANCODE_TAB, 71, 0x0F, os::VK_TAB},
    {SDL_SCANCODE_HOME, 85, 0xE047, os::VK_HOME},
    {SDL_SCANCODE_END, 86, 0xE04F, os::VK_END},
    {SDL_SCANCODE_PAGEUP, 87, 0xE049, os::VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, 88, 0xE051, os::VK_NEXT},
    {SDL_SCANCODE_LCTRL, 66, 0x1D, os::VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, 67, 0xE01D, os::VK_RCONTROL},
    {SDL_SCANCODE_LSHIFT, 64, 0x2A, os::VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, 65, 0x36, os::VK_RSHIFT},
    {SDL_SCANCODE_LALT, 68, 0x38, os::VK_LMENU},
    {SDL_SCANCODE_RALT, 69, 0xE038, os::VK_RMENU},
    {SDL_SCANCODE_F1, 172, 0x3B, os::VK_F1},
    {SDL_SCANCODE_F2, 173, 0x3C, os::VK_F1 + 1},
    {SDL_SCANCODE_F3, 174, 0x3D, os::VK_F1 + 2},
    {SDL_SCANCODE_F4, 175, 0x3E, os::VK_F1 + 3},
    {SDL_SCANCODE_F5, 176, 0x3F, os::VK_F1 + 4},
    {SDL_SCANCODE_F6, 177, 0x40, os::VK_F1 + 5},
    {SDL_SCANCODE_F7, 178, 0x41, os::VK_F1 + 6},
    {SDL_SCANCODE_F8, 179, 0x42, os::VK_F1 + 7},
    {SDL_SCANCODE_F9, 180, 0x43, os::VK_F1 + 8},
    {SDL_SCANCODE_F10, 181, 0x44, os::VK_F1 + 9},
    {SDL_SCANCODE_F11, 182, 0x57, os::VK_F11},
    {SDL_SCANCODE_F12, 183, 0x58, os::VK_F12},
    {SDL_SCANCODE_KP_ENTER, 157, 0xE01C, os::VK_RETURN},
    {SDL_SCANCODE_KP_1, 160, 0x4F, os::VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, 161, 0x50, os::VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, 162, 0x51, os::VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, 163, 0x4B, os::VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, 164, 0x4C, os::VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, 165, 0x4D, os::VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, 166, 0x47, os::VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, 167, 0x48, os::VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, 168, 0x49, os::VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_0, 159, 0x52, os::VK_NUMPAD0},
    {SDL_SCANCODE_KP_PLUS, 156, 0x4E, os::VK_ADD},
    {SDL_SCANCODE_KP_MINUS, 155, 0x4A, os::VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, 158, 0x53, os::VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, 153, 0xE035, os::VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, 0, 0x37, os::VK_MULTIPLY},
    {SDL_SCANCODE_PRINTSCREEN, 123, 0xE037, os::VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, 0, 0xE052, os::VK_INSERT},
    {SDL_SCANCODE_PAUSE, 0, 0x45, os::VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, 0, 0x3A, os::VK_CAPITAL},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0, 0xE045, os::VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, 0, 0x46, os::VK_SCROLL},
    {SDL_SCANCODE_LGUI, 0, 0xE05B, os::VK_LWIN},
    {SDL_SCANCODE_RGUI, 0, 0xE05C, os::VK_RWIN},
    {SDL_SCANCODE_APPLICATION, 0, 0xE05D, os::VK_APPS},
};

// Scan codes of the character keys by position.
struct ScanOfPosition {
    // SDL scancode of the position, the search key of the table below.
    int sdl;
    int scan;
    int vk; // the US layout's virtual key there
};
// The virtual key here is a default that VisInput_MapSdlKey replaces when the layout puts a letter
// or digit on the position. On a German layout the semicolon position types o umlaut, so scan code
// 0x27 and VK_OEM_1 stay while the engine code becomes 206.
constexpr ScanOfPosition kCharPositions[] = {
    {SDL_SCANCODE_MINUS, 0x0C, os::VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, 0x0D, os::VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, os::VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, os::VK_OEM_6},
    {SDL_SCANCODE_SEMICOLON, 0x27, os::VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, 0x28, os::VK_OEM_7},
    {SDL_SCANCODE_GRAVE, 0x29, os::VK_OEM_3},
    {SDL_SCANCODE_BACKSLASH, 0x2B, os::VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, 0x2B, os::VK_OEM_5},
    {SDL_SCANCODE_COMMA, 0x33, os::VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, 0x34, os::VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, 0x35, os::VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, os::VK_OEM_102},
};

// Set-1 scan codes of the letter keys by position, A..Z.
constexpr int kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Engine codes of layout characters.
int EngineKeyOfCharacter(int ch) {
    // Letters take the upper-case character code plus 62: 'a' gives 65 + 62 = 127 and 'z' gives
    // 152, just below the keypad codes that start at 153. Digits use the same offset, so '0' gives
    // 110 and '9' gives 119.
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A' + 62;
    if (ch >= '0' && ch <= '9') return ch + 62;
    switch (ch) {
        case '-': return 97;
        case '/': return 198;
        case '\\': return 197;
        case '=': return 192;
        case ',': return 95;
        case '.': return 96;
        case '^': return 210;
        case 0xB4: return 203; // acute accent
        case '#': return 208;
        case '+': return 205;
        case 0xFC: return 204; // u umlaut
        case 0xF6: return 206; // o umlaut
        case 0xE4: return 207; // a umlaut
        case 0xDF: return 202; // sharp s
        case '<': return 209;
        // SDL keycodes of keys without a character land here too, and 0 means no engine code.
        default: return 0;
    }
}

} // namespace

// The positional table is tried first and settles all three codes. For other keys the scan code
// follows the position and the engine code the character. On a French layout the key at SDL's Q
// position types 'a': scan code 0x10, engine code 127, virtual key 'A'.
VisKeyCodes_t VisInput_MapSdlKey(int sdlScancode, int sdlKeycode) {
    VisKeyCodes_t k;
    for (const PositionalKey& p : kPositional)
        if (p.sdl == sdlScancode) {
            k.engineKey = p.engine;
            k.scanCode = p.scan;
            k.virtualKey = p.vk;
            return k;
        }
    // Scan code by position.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
        k.scanCode = kLetterScan[sdlScancode - SDL_SCANCODE_A];
        k.virtualKey = 'A' + (sdlScancode - SDL_SCANCODE_A);
    } else if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_0) {
        // SDL numbers the digit row 1 to 9 and then 0, so '1' gives 0x02 and '0' gives 0x0B.
        k.scanCode = 0x02 + (sdlScancode - SDL_SCANCODE_1);
        // The 0 key comes tenth in SDL's order, and '1' + 9 would be ':' instead of '0', hence its
        // own case.
        k.virtualKey = sdlScancode == SDL_SCANCODE_0 ? '0' : '1' + (sdlScancode - SDL_SCANCODE_1);
    } else {
        // A position missing from the table leaves scan code and virtual key at 0; the layout's
        // character may still supply an engine code.
        for (const ScanOfPosition& p : kCharPositions)
            if (p.sdl == sdlScancode) k.scanCode = p.scan, k.virtualKey = p.vk;
    }
    // Engine code and virtual key by the layout's character.
    const int ch = sdlKeycode;
    k.engineKey = EngineKeyOfCharacter(ch);
    // The layout's letter or digit overrides the virtual key taken from the position; punctuation
    // keeps the positional one.
    if (ch >= 'a' && ch <= 'z') k.virtualKey = ch - 'a' + 'A';
    if (ch >= '0' && ch <= '9') k.virtualKey = ch;
    if (k.engineKey == 0 && k.scanCode == 0) k.virtualKey = 0;
    return k;
}

// ---- keyboard ----

bool VKeyboardPC::Init(int method, bool exclusive) {
    (void)method, (void)exclusive;
    // Must run before the queue is cleared: it queues a release for each held key, and those
    // belong to the previous reader.
    ReleaseAll();
    // A new reader starts with what is typed from now on.
    m_events.clear();
    m_bInit = true;
    return true;
}

// The event queue is left alone, so the releases queued here can still be read with PopEvent.
void VKeyboardPC::DeInit() {
    ReleaseAll();
    m_bInit = false;
}

// Reading changes the state, which is why the table is mutable. A held key reads 3 the first time
// and 1 after that. A tap that is already over reads 2 once and then 0, so with two readers in one
// frame the second misses it.
int VKeyboardPC::GetControlValue(unsigned int code) const {
    // The table has 256 entries; a negative number passed as unsigned becomes large and also ends
    // here.
    if (code >= 256) return 0;
    const int value = m_keys[code];
    // The press has been seen: from now on only the key's real state counts.
    m_keys[code] &= 1;
    return value;
}

namespace {
// A program that never reads its events must not grow the queue for ever.
constexpr size_t kMaxQueuedEvents = 1024;
} // namespace

// With a full queue the newest event is dropped, but the polled state, the OS table and the
// callback are still served.
void VKeyboardPC::HandleKey(const VisKeyCodes_t& k, bool down, bool repeat) {
    if (m_events.size() < kMaxQueuedEvents) {
        Event event;
        event.key = k;
        event.down = down;
        event.repeat = repeat;
        m_events.push_back(event);
    }
    if (k.engineKey > 0 && k.engineKey < 256) {
        uint8_t& state = m_keys[k.engineKey];
        // A press sets both bits (0 becomes 3). A release clears the down bit and keeps the unread
        // one: 3 becomes 2, while a press that was already read goes from 1 to 0.
        state = down ? uint8_t(state | 3) : uint8_t(state & 2);
    }
    if (k.virtualKey > 0) os::SetKeyDown(k.virtualKey, down);
    // Auto-repeat does not notify again. The callback comes last, so a listener that polls the key
    // already finds it down.
    if (down && !repeat && k.engineKey > 0) {
        VInputKeyDataObject_cl data(&VInputCallbacks::OnKeyDown, k.scanCode, k.engineKey);
        VInputCallbacks::OnKeyDown.TriggerCallbacks(&data);
    }
}

// Fills two independent stores, the typed string for PopTypedChar and the event queue for
// PopEvent; reading one does not empty the other.
void VKeyboardPC::HandleText(const char* utf8) {
    if (!utf8) return;
    // A bounded queue: a program that never reads the text must not grow it for ever.
    if (m_typed.size() > 1024) m_typed.erase(0, m_typed.size() - 1024);
    // The trim above runs before this append, so the string can exceed 1024 units by the length of
    // the newest text. It loses its oldest units, whereas the event queue refuses the newest.
    const std::u16string units = os::Utf8ToWide(utf8);
    m_typed += units;
    // One event per UTF-16 unit: a character outside the basic plane arrives as two events, and a
    // reader must join the pair.
    for (char16_t unit : units) {
        if (m_events.size() >= kMaxQueuedEvents) break;
        Event event;
        event.isText = true;
        event.down = true;
        event.unit = unit;
        m_events.push_back(event);
    }
}

// Leaves the caller's event untouched when the queue is empty.
bool VKeyboardPC::PopEvent(Event& event) {
    if (m_events.empty()) return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

bool VKeyboardPC::PopTypedChar(char16_t& c) {
    if (m_typed.empty()) return false;
    c = m_typed.front();
    m_typed.erase(0, 1);
    return true;
}

// Starts at code 1 because 0 means no key. The queued releases carry just the engine code; scan
// code and virtual key stay 0.
void VKeyboardPC::ReleaseAll() {
    for (int code = 1; code < 256; ++code) {
        // A key whose tap is over but unread has queued its release already, so the down bit alone
        // decides. A full queue skips the event, and the state is still cleared below.
        if (!(m_keys[code] & 1) || m_events.size() >= kMaxQueuedEvents) continue;
        Event event;
        event.key.engineKey = code;
        m_events.push_back(event);
    }
    // This also forgets taps that nobody has read yet.
    for (uint8_t& k : m_keys) k = 0;
    os::ClearKeyStates();
}

// ---- mouse ----

bool VMousePC::Init(int method, bool exclusive, bool hideCursor) {
    (void)method, (void)exclusive;
    // A device that hides the system's cursor leaves the pointer to a cursor the program
    // draws, or to one that raises the display counter again.
    if (hideCursor) {
        // The limit of ten calls keeps a counter that does not move from hanging the loop.
        for (int i = 0; i < 10 && VCursor::GetDisplayCount() >= 0; ++i) VCursor::ShowCursor(false);
        // Remembered so that DeInit raises the counter again just when this device lowered it.
        m_bHidCursor = true;
    }
    m_bInit = true;
    return true;
}

void VMousePC::DeInit() {
    ReleaseAll();
    // A device made anew knows of the pointer only what the window system tells it from
    // then on: a game started again in one process found the pointer where the last one
    // had left it, over a button.
    m_iX = m_iY = 0;
    m_iWheel = 0;
    m_bInWindow = true;
    if (m_bHidCursor)
        for (int i = 0; i < 10 && VCursor::GetDisplayCount() < 0; ++i) VCursor::ShowCursor(true);
    m_bHidCursor = false;
    m_bInit = false;
}

// Reading leaves the values alone, unlike the keyboard: the wheel sum stays until BeginFrame,
// ReleaseAll or DeInit resets it.
int VMousePC::GetControlValue(unsigned int code) const {
    switch (code) {
        case CT_MOUSE_WHEEL: return m_iWheel;
        case CT_MOUSE_ABS_X: return m_iX;
        case CT_MOUSE_ABS_Y: return m_iY;
        case CT_MOUSE_LEFT_BUTTON: return m_buttons[0];
        case CT_MOUSE_RIGHT_BUTTON: return m_buttons[1];
        case CT_MOUSE_MIDDLE_BUTTON: return m_buttons[2];
        default: return 0;
    }
}

// Button 0 is left, 1 right and 2 middle; other numbers are ignored. State and OS table are
// updated before the callbacks, so listeners see the new state.
void VMousePC::HandleButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    m_buttons[button] = down;
    static constexpr int kVk[3] = {os::VK_LBUTTON, os::VK_RBUTTON, os::VK_MBUTTON};
    os::SetKeyDown(kVk[button], down);
    VCallback& list = down ? VInputCallbacks::OnMouseButtonDown : VInputCallbacks::OnMouseButtonUp;
    VInputMouseButtonDataObject_cl data(&list, button);
    list.TriggerCallbacks(&data);
}

// Has to precede the frame's wheel events, which add up: +1, +1 and -1 then read as 1.
void VMousePC::BeginFrame() {
    m_iWheel = 0;
}

// Clears the buttons without triggering the button-up callbacks.
void VMousePC::ReleaseAll() {
    for (bool& b : m_buttons) b = false;
    m_iWheel = 0;
}

// ---- manager ----

namespace {
// Shared by all callers for the life of the program.
VKeyboardPC g_keyboard;
VMousePC g_mouse;
bool g_inputInit = false;
} // namespace

VKeyboardPC& VInputDeviceManagerPC::GetKeyboard() {
    return g_keyboard;
}
VMousePC& VInputDeviceManagerPC::GetMouse() {
    return g_mouse;
}
bool VInputDeviceManagerPC::IsInitialized() {
    return g_inputInit;
}
// Sets just the flag; keyboard and mouse are started by their own Init.
void VInputDeviceManagerPC::Init() {
    g_inputInit = true;
}
// Shuts both devices down as well, which gives the cursor back if the mouse hid it.
void VInputDeviceManagerPC::DeInit() {
    g_keyboard.DeInit();
    g_mouse.DeInit();
    g_inputInit = false;
}
