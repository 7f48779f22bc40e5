#pragma once
// The keyboard and the mouse as one flat set of named controls: every key, mouse button
// and mouse axis direction is an InputControl with a serial name ("Keyboard0.Escape",
// "Mouse0.Button1") and a text id for its display name. Named input actions are bound to
// controls per binding context ("ui.ZoomIn"); each value a device reads reaches the
// action bound in the current context and the control's hard callback.

#include "re_dodeziz/list.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <vector>

using InputActionCallback = void (*)(float value);
// The empty callback: does nothing.
void NoInputAction(float value);

enum ControlKind {
    kControlAxisXPositive = 2,
    kControlAxisXNegative = 3,
    kControlAxisYPositive = 4,
    kControlAxisYNegative = 5,
    kControlAxisZPositive = 6,
    kControlAxisZNegative = 7,
    kControlMouseButton = 14,
    kControlKey = 15,
};

class InputControl {
public:
    InputControl(int kind, const BLString& serialName, const BLWString& textId, int keyCode);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    // Files the callback under the context unless the context has one already.
    void AddContext(const BLString& context, InputActionCallback callback);
    void RemoveContext(const BLString& context);
    // The callback bound in the context, or null.
    InputActionCallback GetContextCallback(const BLString& context) const;
    int GetContextCount() const { return mContextCallbacks.GetCount(); }

    const BLWString& GetTextId() const { return mTextId; }
    const BLString& GetName() const { return mName; }
    const BLString& GetSerialName() const { return mSerialName; }
    int GetKind() const { return mKind; }
    int GetKeyCode() const { return mKeyCode; }
    InputActionCallback GetHardCallback() const { return mHardCallback; }
    void SetHardCallback(InputActionCallback callback) {
        mHardCallback = callback ? callback : NoInputAction;
    }
    // Place in the manager's list of all controls (creation order).
    int GetIndex() const { return mIndex; }

private:
    friend class InputManager;
    BLMapTree<BLString, InputActionCallback> mContextCallbacks;
    BLWString mTextId;
    BLString mName;
    BLString mSerialName;
    int mKind;
    int mKeyCode;
    InputActionCallback mHardCallback = NoInputAction;
    int mIndex = -1;
};

class InputDevice {
public:
    enum { kKindKeyboard = 1, kKindMouse = 2 };

    InputDevice() = default;
    // Deletes every control of the device.
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual bool CreateControls();
    virtual void SetMode(int mode) { mMode = mode; }
    // Hooks of the manager's reset and clear: they change nothing.
    virtual bool Reset() { return false; }
    virtual void Clear() {}
    // Releases everything the device holds pressed.
    virtual void ReleaseAll() = 0;
    // Reads the device for this frame.
    virtual bool Update() = 0;
    virtual void Refresh() {}

    int GetId() const { return mId; }
    int GetMode() const { return mMode; }
    const BLString& GetName() const { return mName; }
    int GetKind() const { return mKind; }
    int GetControlCount() const { return mControlCount; }
    InputControl* GetControl(int number) const;
    InputControl* FindControlOfKind(int kind) const;
    InputControl* FindNextControlOfKind(int& position, int kind) const;
    InputControl* FindControl(const char* serialName) const;
    void PrintControls() const;
    void ResetAndClear() {
        Clear();
        Reset();
    }
    void SetInvertedByName(const BLString& context, const char* name, bool inverted);
    void ToggleInvertedByName(const BLString& context, const char* name);

protected:
    // Makes a control, files it under the next number and lists it with the manager.
    InputControl* CreateControl(int kind, const BLString& serialName, const BLWString& textId, int keyCode);
    // Delivers a value: to the bound action unless the mode is 1, then to the hard callback.
    void Deliver(InputControl* control, float value);

    int mKind = 0;

private:
    friend class InputManager;
    InputControl* FindControlByName(const char* name) const;
    int mId = -1;
    int mMode = 0;
    BLString mName = "Generic";
    int mControlCount = 0;
    BLMapTree<int, InputControl*> mControls;
};

struct ControlBinding {
    BLString action;
    bool inverted = false;
};

class KeyboardDevice;
class MouseDevice;

class InputManager {
public:
    static InputManager* GetInstance() { return s_instance; }

    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    void RegisterDevice(InputDevice* device, bool asMouse, bool asKeyboard);
    void UnregisterDevice(InputDevice* device);
    InputDevice* GetDevice(int id) const;
    int GetDeviceCount() const { return mDevices.GetCount(); }
    void AddControl(InputControl* control);
    const BLList<InputControl*>& GetControls() const { return mControls; }
    // Serial names compare without regard to case.
    InputControl* FindControl(const char* serialName) const;
    InputControl* FindControlInDevices(const char* serialName) const;
    void ListDevices() const;
    void Update();
    void SetInputMode(int mode);
    int GetInputMode() const { return mInputMode; }
    void ResetDeviceStates();
    void ClearDeviceStates();
    void ResetOrClearDeviceStates(bool reset) { reset ? ResetDeviceStates() : ClearDeviceStates(); }
    void ReleaseAll();
    KeyboardDevice* GetKeyboard() const { return mKeyboard; }
    MouseDevice* GetMouse() const { return mMouse; }

    // Actions and bindings.
    void AddAction(const char* name, InputActionCallback callback);
    InputActionCallback GetAction(const char* name) const;
    bool HasAction(const char* name) const { return mActions.Find(BLString(name)) != nullptr; }
    bool Bind(const char* serialName, const char* bindingName);
    bool UnBind(const char* bindingName);
    void UnbindAll();
    bool HardBind(const char* serialName, InputActionCallback callback);
    void HardUnbind(const char* serialName);
    void HardUnbindAll();
    void DispatchControl(InputControl* control, float value);
    bool IsActionBound(const char* action) const;
    InputControl* FindControlForAction(const char* bindingName) const;
    ControlBinding* GetBinding(const InputControl* control, const BLString& context) const;
    bool IsBindingInverted(const InputControl* control, const BLString& context) const;
    void SetBindingInverted(const InputControl* control, const BLString& context, bool inverted);
    void ToggleBindingInverted(const InputControl* control, const BLString& context);
    void SetActionInverted(const BLString& context, const char* action, bool inverted);
    // Action name → serial names of the controls bound to it in the context.
    void CollectBindings(const BLString& context, BLMapTree<BLString, std::vector<BLString>>& result) const;
    void PrintBindings() const;

    const BLString& GetCurrentContext() const { return mCurrentContext; }
    void SetCurrentContext(const BLString& context) { mCurrentContext = context; }

    // "ui.LeftClick" → ("ui", "LeftClick"); without a point the context is empty.
    static void SplitActionName(const char* text, BLString& context, BLString& action);

private:
    friend bool InitInput(bool);
    friend void DestroyInput();
    // One bound control: its bindings by context name. Filed by the control's creation
    // index, so the table visits controls in creation order.
    struct ControlBindings {
        InputControl* control = nullptr;
        BLMapTree<BLString, ControlBinding*> byContext;
    };
    ControlBindings* FindBindings(const InputControl* control) const;

    int mMouseCount = 0;
    int mKeyboardCount = 0;
    int mNextDeviceId = 0;
    BLMapTree<int, InputDevice*> mDevices;
    BLList<InputControl*> mControls;
    BLMapTree<BLString, InputActionCallback> mActions;
    BLMapTree<int, ControlBindings*> mBindings;
    int mInputMode = 0;
    BLString mCurrentContext;
    MouseDevice* mMouse = nullptr;
    KeyboardDevice* mKeyboard = nullptr;
    inline static InputManager* s_instance = nullptr;
};

// Start-up and shut-down of the input, and its per-frame reading.
bool InitInput(bool flag);
void DestroyInput();
bool UpdateInput();
