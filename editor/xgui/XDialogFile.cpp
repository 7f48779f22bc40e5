#include "editor/xgui/XDialogFile.h"

#include "editor/xgui/XPaint.h"
#include "platform/os/time.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"

#include <algorithm>

void XKeyNameMap::Add(const char* name, int code) {
    mCodes.try_emplace(BLString(name), code);
}

bool XKeyNameMap::Find(const BLString& name, int& code) const {
    auto it = mCodes.find(name);
    if (it == mCodes.end()) return false;
    code = it->second;
    return true;
}

void XKeyNameMap::AddStandardNames() {
    Add("esc", 89);
    for (int i = 0; i < 12; ++i) Add(BLString("f%d", i + 1).GetText(), 172 + i);
    for (int i = 0; i < 10; ++i) {
        const char name[2] = {char('0' + i), 0};
        Add(name, 110 + i);
    }
    for (int i = 0; i < 26; ++i) {
        const char name[2] = {char('a' + i), 0};
        Add(name, 127 + i);
    }
    Add(",", 95);
    Add(".", 96);
    Add("-", 155);
    Add("+", 156);
    Add("enter", 75);
}

XKeyNameMap& GetXKeyNameMap() {
    static XKeyNameMap map;
    return map;
}

// ---- input ----

namespace {

XInputSource g_managerInput;
XInputSource* g_input = nullptr;

KeyboardDevice* Keyboard() {
    InputManager* manager = InputManager::GetInstance();
    return manager ? manager->GetKeyboard() : nullptr;
}

MouseDevice* Mouse() {
    InputManager* manager = InputManager::GetInstance();
    return manager ? manager->GetMouse() : nullptr;
}

// Keeps a value in [low, low + size - 1], as whole pixels.
int Keep(int v, float low, float size) {
    if (float(v) < low) return int(std::max(low, -1.0e9f));
    if (float(v) > low + size - 1.0f) return int(std::clamp(low + size - 1.0f, -1.0e9f, 1.0e9f));
    return v;
}

} // namespace

int XInputSource::GetMouseX() const {
    MouseDevice* mouse = Mouse();
    return mouse ? mouse->GetX() : 0;
}

int XInputSource::GetMouseY() const {
    MouseDevice* mouse = Mouse();
    return mouse ? mouse->GetY() : 0;
}

int XInputSource::GetWheelChange() const {
    MouseDevice* mouse = Mouse();
    return mouse ? mouse->GetLastWheel() : 0;
}

bool XInputSource::IsButtonDown(int button) const {
    MouseDevice* mouse = Mouse();
    return mouse && mouse->IsButtonDown(button) != 0;
}

bool XInputSource::IsKeyDown(int keyCode) const {
    KeyboardDevice* keyboard = Keyboard();
    return keyboard && keyboard->IsKeyDown(keyCode) != 0;
}

int XInputSource::GetKeyEventCount() const {
    KeyboardDevice* keyboard = Keyboard();
    return keyboard ? keyboard->GetEventCount() : 0;
}

void XInputSource::PopKeyEvent(int& kind, int& keyCode, char16_t& character, bool& pressed) {
    KeyboardDevice* keyboard = Keyboard();
    const KeyboardEvent event =
        keyboard && keyboard->GetEventCount() > 0 ? keyboard->PopEvent() : KeyboardEvent{};
    kind = event.kind;
    keyCode = event.keyCode;
    character = char16_t(event.character);
    pressed = event.pressed;
}

uint32_t XInputSource::GetTickCount() const {
    return os::GetTickCount();
}

XInputSource& GetXInput() {
    return g_input ? *g_input : g_managerInput;
}

void SetXInput(XInputSource* source) {
    g_input = source;
}

// ---- XMouse ----

XMouse* g_pXMouse = nullptr;

XMouse::XMouse() {
    mBounds = XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
    mX = int(mBounds.width * 0.5f);
    mY = int(mBounds.height * 0.5f);
}

void XMouse::Update() {
    XInputSource& input = GetXInput();
    mX = input.GetMouseX();
    mY = input.GetMouseY();
    mWheel += input.GetWheelChange();
    KeepInBounds();
}

void XMouse::KeepInBounds() {
    mX = Keep(mX, mBounds.x, mBounds.width);
    mY = Keep(mY, mBounds.y, mBounds.height);
}

bool XMouse::ConfineTo(const XRect& bounds) {
    mBounds = bounds;
    KeepInBounds();
    return true;
}

bool XMouse::ReleaseConfinement() {
    mBounds = XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
    return true;
}
