#include "ui/input/InputDevices.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vinput.h"
#include "platform/os/keys.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The keys in control order: name (Windows-1252 bytes) and engine key code.
struct KeyEntry {
    const char* name;
    int code;
};
constexpr KeyEntry kKeys[KeyboardDevice::kKeyCount] = {
    {"Escape", 89}, {"Return", 75}, {"Space", 94},  {"Up", 90},           {"Down", 91},
    {"Left", 92},   {"Right", 93},  {"Delete", 84}, {"Backspace", 70},    {"Tab", 71},
    {"Home", 85},   {"End", 86},    {"PgUp", 87},   {"PgDown", 88},       {"LCtrl", 66},
    {"RCtrl", 67},  {"LShift", 64}, {"RShift", 65}, {"LAlt", 68},         {"RAlt", 69},
    {"-", 97},      {"/", 198},     {"\\", 197},    {"=", 192},           {"1", 111},
    {"2", 112},     {"3", 113},     {"4", 114},     {"5", 115},           {"6", 116},
    {"7", 117},     {"8", 118},     {"9", 119},     {"0", 110},           {"F1", 172},
    {"F2", 173},    {"F3", 174},    {"F4", 175},    {"F5", 176},          {"F6", 177},
    {"F7", 178},    {"F8", 179},    {"F9", 180},    {"F10", 181},         {"F11", 182},
    {"F12", 183},   {",", 95},      {".", 96},      {"A", 127},           {"B", 128},
    {"C", 129},     {"D", 130},     {"E", 131},     {"F", 132},           {"G", 133},
    {"H", 134},     {"I", 135},     {"J", 136},     {"K", 137},           {"L", 138},
    {"M", 139},     {"N", 140},     {"O", 141},     {"P", 142},           {"Q", 143},
    {"R", 144},     {"S", 145},     {"T", 146},     {"U", 147},           {"V", 148},
    {"W", 149},     {"X", 150},     {"Y", 151},     {"Z", 152},           {"^", 210},
    {"\xB4", 203},  {"#", 208},     {"+", 205},     {"\xDC", 204},        {"\xD6", 206},
    {"\xC4", 207},  {"\xDF", 202},  {"<", 209},     {"Enter", 157},       {"NP1", 160},
    {"NP2", 161},   {"NP3", 162},   {"NP4", 163},   {"NP5", 164},         {"NP6", 165},
    {"NP7", 166},   {"NP8", 167},   {"NP9", 168},   {"NP0", 159},         {"NP+", 156},
    {"NP-", 155},   {"NP.", 158},   {"NP/", 153},   {"PrintScreen", 123},
};

// Each byte of a Windows-1252 text as one UTF-16 unit of the same code.
BLWString WidenBytes(const char* text) {
    BLWString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out.Append(char16_t(*p));
    return out;
}

bool OnMouseSpeedChanged(BLVariable*, bool before, const BLWString& text) {
    if (!before) return true;
    const int value = std::atoi(text.ToNarrow().GetText());
    if (value >= 1 && value <= 100) return true;
    ConPrint("?s_mousespeed: valid range 1..100\n");
    return false;
}

BLVariable s_mousespeed("s_mousespeed", 60, BLVariable::kPersistent, OnMouseSpeedChanged);
// Its handler keeps it within 1 to 100.
[[maybe_unused]] const bool kMouseSpeedTyped = (SetVariableTyped(s_mousespeed), true);

} // namespace

// --- KeyboardDevice ---

class KeyboardDevice::KeyDownHandler : public IVisCallbackHandler_cl {
public:
    explicit KeyDownHandler(KeyboardDevice* owner) : mOwner(owner) {}
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override {
        if (auto* key = dynamic_cast<VInputKeyDataObject_cl*>(data))
            mOwner->SetScanCode(key->m_iKey - 62, key->m_iScanCode);
    }

private:
    KeyboardDevice* mOwner;
};

KeyboardDevice::KeyboardDevice() {
    mKind = kKindKeyboard;
}

KeyboardDevice::~KeyboardDevice() {
    if (mKeyDownHandler) {
        VInputCallbacks::OnKeyDown.DeregisterCallback(mKeyDownHandler);
        delete mKeyDownHandler;
    }
}

bool KeyboardDevice::CreateControls() {
    if (!InputDevice::CreateControls()) return false;
    if (!mKeyDownHandler) {
        mKeyDownHandler = new KeyDownHandler(this);
        VInputCallbacks::OnKeyDown.RegisterCallback(mKeyDownHandler);
    }
    for (const KeyEntry& k : kKeys)
        CreateControl(kControlKey, BLString("Keyboard0.") + k.name,
                      BLWString(u"ID_INPUTCODE_KEY_") + WidenBytes(k.name), k.code);
    return true;
}

int KeyboardDevice::GetScanCode(int keyNumber) const {
    auto it = mScanCodes.find(keyNumber);
    return it == mScanCodes.end() ? 0 : it->second;
}

bool KeyboardDevice::Update() {
    VKeyboardPC& engine = VInputDeviceManagerPC::GetKeyboard();
    // Key changes in the order they happened: several keys typed within one frame keep
    // the typist's order (for the bound actions as for a text edit).
    VKeyboardPC::Event event;
    bool pressedNow = false;
    while (engine.PopEvent(event)) {
        if (event.isText) {
            if (mSwallowText) {
                mSwallowText = false;
                continue;
            }
            if (GetMode() != 0 && event.unit != 0) Queue(KeyboardEvent{1, -1, uint16_t(event.unit), true});
            continue;
        }
        const int code = event.key.engineKey;
        if (code <= 0 || code >= 256) continue;
        InputControl* control = ControlOfCode(code);
        if (!control) continue;
        const bool wasDown = mKeyStates[code] != 0;
        if (event.down && !wasDown) {
            mKeyStates[code] = 1;
            // A key that opens a text field (T for the chat) is not typed into it.
            mSwallowText = false;
            mDeliveringPress = true;
            Deliver(control, 1.0f);
            mDeliveringPress = false;
            if (mPressSwallowed) {
                mPressSwallowed = false;
                mSwallowText = true;
            } else if (GetMode() != 0) {
                QueueKeyEvent(code, true);
            }
            mRepeatKey = code;
            mRepeatTimer = kFirstRepeat;
            pressedNow = true;
        } else if (event.down && event.repeat) {
            // The window system repeats a held key. It also sends a quick release and press
            // of one key as such a repeat (it drops the release): two Deletes typed fast on
            // a busy machine must delete twice. Its repeats pace the key while they come.
            Deliver(control, 0.5f);
            if (GetMode() != 0) QueueKeyEvent(code, true);
            mRepeatKey = code;
            mRepeatTimer = kNextRepeat;
            pressedNow = true;
        } else if (!event.down && wasDown) {
            mKeyStates[code] = 0;
            Deliver(control, -1.0f);
            if (GetMode() != 0) QueueKeyEvent(code, false);
            if (code == mRepeatKey) mRepeatKey = -1;
        }
    }
    // The key pressed last repeats while it is held; its wait starts with the next frame.
    if (!pressedNow && mRepeatKey >= 0 && mKeyStates[mRepeatKey]) {
        mRepeatTimer -= GetFrameTime();
        if (mRepeatTimer < 0.0f) {
            mRepeatTimer = kNextRepeat;
            Deliver(ControlOfCode(mRepeatKey), 0.5f);
            if (GetMode() != 0) QueueKeyEvent(mRepeatKey, true);
        }
    }
    return true;
}

InputControl* KeyboardDevice::ControlOfCode(int keyCode) const {
    for (int i = 0; i < kKeyCount; ++i)
        if (InputControl* control = GetControl(i); control && control->GetKeyCode() == keyCode)
            return control;
    return nullptr;
}

void KeyboardDevice::ReleaseAll() {
    for (int i = 0; i < kKeyCount; ++i) {
        InputControl* control = GetControl(i);
        if (!control || !mKeyStates[control->GetKeyCode()]) continue;
        Deliver(control, -1.0f);
        mKeyStates[control->GetKeyCode()] = 0;
    }
    mRepeatKey = -1;
    mRepeatTimer = 0.0f;
}

void KeyboardDevice::Queue(const KeyboardEvent& event) {
    if (mEventCount >= unsigned(kMaxEvents)) return;
    mEvents[(mEventHead + mEventCount) % kMaxEvents] = event;
    ++mEventCount;
}

KeyboardEvent KeyboardDevice::PopEvent() {
    KeyboardEvent event = mEvents[mEventHead];
    if (mEventCount > 0) {
        mEventHead = (mEventHead + 1) % kMaxEvents;
        --mEventCount;
    }
    return event;
}

void KeyboardDevice::QueueKeyEvent(int keyCode, bool pressed) {
    // The character comes from this device's own modifier states, not the system's:
    // a release read after the modifier went up still types what the press did not.
    const bool shift = mKeyStates[64] || mKeyStates[65];
    bool control = mKeyStates[66] || mKeyStates[67];
    bool alt = mKeyStates[68] || mKeyStates[69];
    // The right Alt key is AltGr.
    if (mKeyStates[69]) control = alt = true;
    const int scan = mScanCodes[keyCode - 62];
    Queue(KeyboardEvent{0, keyCode, 0, pressed});
    // Where the window system composes the characters, its text events carry them.
    if (VInputDeviceManagerPC::GetKeyboard().HasTextInput()) return;
    const char16_t character = os::TranslateKey(scan, shift, control, alt, true);
    if (character != 0) Queue(KeyboardEvent{1, -1, uint16_t(character), pressed});
}

// --- MouseDevice ---

class MouseDevice::ButtonHandler : public IVisCallbackHandler_cl {
public:
    ButtonHandler(MouseDevice* owner, bool down) : mOwner(owner), mDown(down) {}
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override {
        auto* button = dynamic_cast<VInputMouseButtonDataObject_cl*>(data);
        if (!button) return;
        if (mDown)
            mOwner->PressButton(button->m_iButton);
        else
            mOwner->ReleaseButton(button->m_iButton);
    }

private:
    MouseDevice* mOwner;
    bool mDown;
};

MouseDevice::MouseDevice() {
    mKind = kKindMouse;
    mDownHandler = new ButtonHandler(this, true);
    mUpHandler = new ButtonHandler(this, false);
    VInputCallbacks::OnMouseButtonDown.RegisterCallback(mDownHandler);
    VInputCallbacks::OnMouseButtonUp.RegisterCallback(mUpHandler);
}

MouseDevice::~MouseDevice() {
    VInputCallbacks::OnMouseButtonDown.DeregisterCallback(mDownHandler);
    VInputCallbacks::OnMouseButtonUp.DeregisterCallback(mUpHandler);
    delete mDownHandler;
    delete mUpHandler;
}

bool MouseDevice::CreateControls() {
    if (!InputDevice::CreateControls()) return false;
    struct Axis {
        int kind;
        const char* letter;
        const char* sign;
        const char16_t* textId;
    };
    const Axis axes[6] = {
        {kControlAxisXNegative, "X", "-", u"ID_INPUTCODE_AXIS_X-"},
        {kControlAxisXPositive, "X", "+", u"ID_INPUTCODE_AXIS_X+"},
        {kControlAxisYNegative, "Y", "-", u"ID_INPUTCODE_AXIS_Y-"},
        {kControlAxisYPositive, "Y", "+", u"ID_INPUTCODE_AXIS_Y+"},
        {kControlAxisZNegative, "Z", "-", u"ID_INPUTCODE_AXIS_Z-"},
        {kControlAxisZPositive, "Z", "+", u"ID_INPUTCODE_AXIS_Z+"},
    };
    for (int i = 0; i < 6; ++i) {
        BLString serial;
        serial.Format("%s.%s%i%s", "Mouse0", axes[i].letter, 0, axes[i].sign);
        mAxes[i] = CreateControl(axes[i].kind, serial, axes[i].textId, -1);
    }
    const char16_t* buttons[3] = {u"ID_INPUTCODE_BUTTON_LEFT", u"ID_INPUTCODE_BUTTON_RIGHT",
                                  u"ID_INPUTCODE_BUTTON_MIDDLE"};
    for (int i = 0; i < 3; ++i) {
        BLString serial;
        serial.Format("%s.Button%i", "Mouse0", i);
        mButtonControls[i] = CreateControl(kControlMouseButton, serial, buttons[i], 0);
    }
    return true;
}

void MouseDevice::PressButton(int n) {
    if (n < 0 || n >= 3) return;
    // A full queue drops further presses; a release then takes the last place, so the
    // button is never left held down.
    if (mQueued[n] < kQueuedTransitions) mQueue[n][mQueued[n]++] = {true, os::GetTickCount()};
}

void MouseDevice::ReleaseButton(int n) {
    if (n < 0 || n >= 3) return;
    if (mQueued[n] < kQueuedTransitions)
        mQueue[n][mQueued[n]++] = {false, os::GetTickCount()};
    else
        mQueue[n][kQueuedTransitions - 1] = {false, os::GetTickCount()};
}

float MouseDevice::GetSpeedFactor() {
    return 1.0f / ((101.0f - s_mousespeed.GetFloat()) / 5.0f);
}

void MouseDevice::DeliverAxis(int delta, int negative, int positive) {
    const float value = std::fabs(float(delta) * GetSpeedFactor());
    Deliver(mAxes[delta < 0 ? negative : positive], value);
}

bool MouseDevice::Update() {
    const uint32_t now = os::GetTickCount();
    if (mFirstReading) mLastTick = now;
    mElapsed = int(os::TicksElapsed(mLastTick, now));
    mLastTick = now;

    const VMousePC& engine = VInputDeviceManagerPC::GetMouse();
    const int rawX = engine.GetControlValue(CT_MOUSE_ABS_X);
    const int rawY = engine.GetControlValue(CT_MOUSE_ABS_Y);
    auto hold = [](int value, float limit) {
        if (value <= 0 || limit <= 0.0f) return 0;
        return float(value) >= limit ? int(limit) : value;
    };
    // The system reports window pixels; the interface works in its canvas's.
    mX = hold(ui::WindowToInterface(rawX), ui::GetScreenWidth());
    mY = hold(ui::WindowToInterface(rawY), ui::GetScreenHeight());
    if (mFirstReading) {
        mPreviousRawX = rawX;
        mPreviousRawY = rawY;
        mFirstReading = false;
    }
    const int wheel = engine.GetControlValue(CT_MOUSE_WHEEL) * 120;
    const float factor = std::max(1.0f, float(mElapsed) / 1000.0f);
    const int dx = int(factor * float(rawX - mPreviousRawX));
    const int dy = int(factor * float(rawY - mPreviousRawY));
    mPreviousRawX = rawX;
    mPreviousRawY = rawY;
    if (dx != mLastDx) DeliverAxis(dx - mLastDx, 0, 1);
    if (dy != mLastDy) DeliverAxis(dy - mLastDy, 2, 3);
    if (wheel != 0) DeliverAxis(wheel, 4, 5);
    mLastDx = dx;
    mLastDy = dy;
    mLastWheel = wheel;

    InputManager* manager = InputManager::GetInstance();
    for (int n = 0; n < 3; ++n) {
        InputControl* control = mButtonControls[n];
        // One change a reading: a press and its release within one frame are seen down for
        // a frame; one that repeats the state it is already in changes nothing.
        int taken = 0;
        while (taken < mQueued[n] && mQueue[n][taken].down == (mButtons[n] != 0)) ++taken;
        if (taken < mQueued[n]) {
            const Transition t = mQueue[n][taken++];
            mButtons[n] = t.down ? 1 : 0;
            if (t.down) mPressTick[n] = t.tick;
            // Buttons reach their bound actions in every mode.
            if (manager) manager->DispatchControl(control, t.down ? 1.0f : -1.0f);
            control->GetHardCallback()(t.down ? 1.0f : -1.0f);
        }
        for (int i = taken; i < mQueued[n]; ++i) mQueue[n][i - taken] = mQueue[n][i];
        mQueued[n] = uint8_t(mQueued[n] - taken);
    }
    return true;
}

void MouseDevice::ReleaseAll() {
    if (mLastDx != 0) DeliverAxis(-mLastDx, 0, 1);
    if (mLastDy != 0) DeliverAxis(-mLastDy, 2, 3);
    if (mLastWheel != 0) DeliverAxis(-mLastWheel, 4, 5);
    for (int n = 0; n < 8; ++n) {
        if (!mButtons[n]) continue;
        Deliver(mButtonControls[n], -1.0f);
        mButtons[n] = 0;
    }
    // Clicks still on their way belong to the input that was let go.
    for (uint8_t& queued : mQueued) queued = 0;
    mLastDx = mLastDy = mLastWheel = 0;
}
