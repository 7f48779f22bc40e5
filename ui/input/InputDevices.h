#pragma once
// The keyboard and the mouse devices: each frame they read the engine's keyboard or
// mouse and deliver a value for every control that changed (press 1.0, key repeat 0.5,
// release -1.0, axis directions a positive magnitude). The keyboard takes the key changes
// and typed characters in the order they arrived, repeats the key pressed last and, in
// input modes 1 and 2, queues keyboard events for text input.

#include "ui/input/InputManager.h"

#include <cstdint>
#include <map>

class IVisCallbackHandler_cl;

struct KeyboardEvent {
    int kind = 0; // 0 key event, 1 character event
    int keyCode = -1;
    uint16_t character = 0;
    bool pressed = false;
};

class KeyboardDevice : public InputDevice {
public:
    // Room for a fast typist on a slow frame (a key is a press, a character and a release).
    static constexpr int kMaxEvents = 256;
    static constexpr int kKeyCount = 99;
    static constexpr float kFirstRepeat = 0.4f;
    static constexpr float kNextRepeat = 0.1f;

    KeyboardDevice();
    ~KeyboardDevice() override;

    bool CreateControls() override;
    void ReleaseAll() override;
    bool Update() override;

    int IsKeyDown(int keyCode) const { return keyCode >= 0 && keyCode < 256 ? mKeyStates[keyCode] : 0; }
    int GetEventCount() const { return int(mEventCount); }
    KeyboardEvent PopEvent();
    KeyboardEvent PeekEvent() const { return mEvents[mEventHead]; }
    // Empties the queue (a text field takes the keyboard). Called by the action of a key
    // being pressed, it also keeps that press's own key and character out of the field.
    void FlushEvents() {
        mEventHead = mEventCount = 0;
        if (mDeliveringPress) mPressSwallowed = true;
    }
    void QueueKeyEvent(int keyCode, bool pressed);
    // The scan code of a key number (engine key code - 62), as the key-down notification
    // gave it.
    void SetScanCode(int keyNumber, int scanCode) { mScanCodes[keyNumber] = scanCode; }
    int GetScanCode(int keyNumber) const;
    int GetRepeatKey() const { return mRepeatKey; }

private:
    class KeyDownHandler;
    void Queue(const KeyboardEvent& event);
    InputControl* ControlOfCode(int keyCode) const;

    uint8_t mKeyStates[256] = {};
    int mRepeatKey = -1;
    float mRepeatTimer = 0.0f;
    KeyboardEvent mEvents[kMaxEvents];
    unsigned mEventHead = 0, mEventCount = 0;
    KeyDownHandler* mKeyDownHandler = nullptr;
    std::map<int, int> mScanCodes;
    // The press whose actions run now emptied the queue: its events are not queued, and
    // the window system's character for it (which follows it) is dropped.
    bool mDeliveringPress = false, mPressSwallowed = false, mSwallowText = false;
};

class MouseDevice : public InputDevice {
public:
    MouseDevice();
    ~MouseDevice() override;

    bool CreateControls() override;
    void ReleaseAll() override;
    bool Update() override;

    void PressButton(int n);
    void ReleaseButton(int n);
    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetLastDx() const { return mLastDx; }
    int GetLastDy() const { return mLastDy; }
    int GetLastWheel() const { return mLastWheel; }
    int IsButtonDown(int n) const { return n >= 0 && n < 8 ? mButtons[n] : 0; }
    // When the button's present press came from the window system (its tick count), so a
    // double click is timed by the clicks rather than by the frames that read them.
    uint32_t GetPressTick(int n) const { return n >= 0 && n < 3 ? mPressTick[n] : 0; }
    int GetElapsed() const { return mElapsed; }
    // 1 / ((101 - s_mousespeed) / 5).
    static float GetSpeedFactor();

private:
    class ButtonHandler;
    void DeliverAxis(int delta, int negative, int positive);

    int mX = 0, mY = 0;
    int mLastDx = 0, mLastDy = 0;
    int mLastWheel = 0;
    uint8_t mButtons[8] = {};
    // X-, X+, Y-, Y+, Z-, Z+.
    InputControl* mAxes[6] = {};
    InputControl* mButtonControls[8] = {};
    int mElapsed = 0;
    ButtonHandler* mDownHandler = nullptr;
    ButtonHandler* mUpHandler = nullptr;
    // The presses and releases that came since the last reading, in order: a reading takes
    // one of each button's, so two quick clicks read in one frame reach the interface as
    // two clicks over the next frames.
    struct Transition {
        bool down;
        uint32_t tick;
    };
    static constexpr int kQueuedTransitions = 16;
    Transition mQueue[3][kQueuedTransitions] = {};
    uint8_t mQueued[3] = {};
    uint32_t mPressTick[3] = {};
    bool mFirstReading = true;
    uint32_t mLastTick = 0;
    int mPreviousRawX = 0, mPreviousRawY = 0;
};
