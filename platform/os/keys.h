#pragma once
// Asynchronous key state, shaped like the Windows query the program makes at the
// moment of an event ("is Shift held?"). The engine's input layer keeps the table
// up to date; until it does, every key reads as up. Keys are Windows virtual-key
// codes (0-255), mouse buttons included.

#include <cstdint>

namespace os {

// Bit set in GetAsyncKeyState's result while the key is down.
inline constexpr int16_t KEY_DOWN_BIT = int16_t(0x8000);

// 0x8000 (as a negative short) while the key is down, 0 while up or for a code out of
// range. The generic Shift, Control and Alt codes read as down while either of their
// left or right keys is.
int16_t GetAsyncKeyState(int vk);
// Convenience: GetAsyncKeyState's down bit as a bool.
bool IsKeyDown(int vk);

// The input layer's side: record a key going down or up; out-of-range codes are ignored.
void SetKeyDown(int vk, bool down);
// Every key up (focus lost, input device reset).
void ClearKeyStates();

// A loop that waits on the main thread without running frames (a recording that lasts as
// long as a key is held) calls PumpInput so that the table follows the keyboard: the input
// layer installs what reads the window system's events. Without one it does nothing.
using InputPump = void (*)();
void SetInputPump(InputPump pump);
void PumpInput();

// Longest time in milliseconds between the clicks of a double click: 500 until the
// input layer sets another value; setting 0 restores 500, as on Windows.
uint32_t GetDoubleClickTime();
void SetDoubleClickTime(uint32_t ms);

// Windows virtual-key codes. Letters and digits are their upper-case ASCII codes.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_XBUTTON1 = 0x05;
inline constexpr int VK_XBUTTON2 = 0x06;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60; // VK_NUMPAD0 + n for 0..9
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70; // VK_F1 + n - 1 for F1..F24
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_F24 = 0x87;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr int VK_OEM_1 = 0xBA;      // ;: on a US keyboard
inline constexpr int VK_OEM_PLUS = 0xBB;   // =+
inline constexpr int VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;  // -_
inline constexpr int VK_OEM_PERIOD = 0xBE; // .>
inline constexpr int VK_OEM_2 = 0xBF;      // /?
inline constexpr int VK_OEM_3 = 0xC0;      // `~
inline constexpr int VK_OEM_4 = 0xDB;      // [{
inline constexpr int VK_OEM_5 = 0xDC;      // \|
inline constexpr int VK_OEM_6 = 0xDD;      // ]}
inline constexpr int VK_OEM_7 = 0xDE;      // '"
inline constexpr int VK_OEM_102 = 0xE2;    // <> next to left Shift on European keyboards

} // namespace os

namespace os {

// The character one key gives, as a keyboard layout turns it out: the key by its set-1
// scan code (0xE0xx for the extended keys), with the modifiers given (Control and Alt
// together act as AltGr). 0 for dead keys and keys that give no character (arrows,
// function keys, modifiers, Delete). Numpad digits follow numLock.
char16_t TranslateKey(int scanCode, bool shift, bool control, bool alt, bool numLock);
// Chooses the layout by its XKB name ("us", "de", ...; an optional variant after a
// colon, "de:nodeadkeys"). Empty or null takes the system's default. False (and the
// layout kept) when the name is unknown.
bool SetKeyboardLayout(const char* layout);

} // namespace os
