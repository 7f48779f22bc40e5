/*
 * Routes values read from the keyboard and mouse to callbacks: a device's Deliver passes a reading
 * through the manager to the bound action, then to the control's hard callback. A binding is kept
 * twice, as a table entry with action name and inverted flag and as a plain callback on the
 * control, and Bind, UnBind and UnbindAll change both together. Devices own their controls, and
 * the manager owns its registered devices. The manager must exist before controls are made, since
 * a new control enlists through the instance pointer, and an action must be added before it can be
 * bound.
 */
#include "ui/input/InputManager.h"

#include "platform/engine/vinput.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/tokenizer.h"
#include "ui/UIAlloc.h"
#include "ui/input/InputDevices.h"

// Stands in for a null hard callback, so Deliver can call the hard callback without testing it.
void NoInputAction(float) {}

// --- InputControl ---

InputControl::InputControl(int kind, const BLString& serialName, const BLWString& textId, int keyCode)
    : mTextId(textId), mSerialName(serialName), mKind(kind), mKeyCode(keyCode) {
    ConDebugLog("Control \"%s\": serial name \"%s\"", mName.GetText(), mSerialName.GetText());
}

// The first callback filed under a context stays. Bind treats its own table the same way, so the
// two records keep agreeing when a context is bound twice.
void InputControl::AddContext(const BLString& context, InputActionCallback callback) {
    if (!mContextCallbacks.Find(context)) mContextCallbacks.Insert(context, callback);
}

void InputControl::RemoveContext(const BLString& context) {
    mContextCallbacks.Remove(context);
}

InputActionCallback InputControl::GetContextCallback(const BLString& context) const {
    auto* node = mContextCallbacks.Find(context);
    return node ? node->value : nullptr;
}

// --- InputDevice ---

InputDevice::~InputDevice() {
    for (auto* node = mControls.First(); node; node = mControls.Next(node)) delete node->value;
    mControls.Clear();
}

bool InputDevice::CreateControls() {
    return true;
}

// The device's map owns the new control and deletes it with the device; the manager only lists the
// pointer. Numbers run from 0 in creation order. Without a manager the control keeps index -1 and
// cannot be found by serial name for binding.
InputControl* InputDevice::CreateControl(int kind, const BLString& serialName, const BLWString& textId,
                                         int keyCode) {
    auto* control = new InputControl(kind, serialName, textId, keyCode);
    if (!mControls.Find(mControlCount)) mControls.Insert(mControlCount, control);
    if (InputManager* manager = InputManager::GetInstance()) manager->AddControl(control);
    ++mControlCount;
    return control;
}

void InputDevice::Deliver(InputControl* control, float value) {
    if (!control) return;
    // Mode 1 silences the bound actions only; the hard callback below still gets the value, and
    // gets it as read, without the binding's inversion.
    if (mMode != 1)
        if (InputManager* manager = InputManager::GetInstance()) manager->DispatchControl(control, value);
    control->GetHardCallback()(value);
}

InputControl* InputDevice::GetControl(int number) const {
    auto* node = mControls.Find(number);
    return node ? node->value : nullptr;
}

InputControl* InputDevice::FindControlOfKind(int kind) const {
    int position = 0;
    return FindNextControlOfKind(position, kind);
}

// The search includes the given position and leaves the found number there, so a caller must add 1
// before asking for the next one. With kinds 14, 15, 14, asking for 14 from position 0 gives
// control 0, and from position 1 gives control 2. When nothing is left, position becomes the
// control count and the result is null.
InputControl* InputDevice::FindNextControlOfKind(int& position, int kind) const {
    for (auto* node = mControls.First(); node; node = mControls.Next(node)) {
        if (node->key < position || node->value->GetKind() != kind) continue;
        position = node->key;
        return node->value;
    }
    position = mControlCount;
    return nullptr;
}

InputControl* InputDevice::FindControl(const char* serialName) const {
    for (auto* node = mControls.First(); node; node = mControls.Next(node))
        if (node->value->GetSerialName().Compare(serialName ? serialName : "") == 0) return node->value;
    return nullptr;
}

InputControl* InputDevice::FindControlByName(const char* name) const {
    for (auto* node = mControls.First(); node; node = mControls.Next(node))
        if (node->value->GetName().Compare(name ? name : "") == 0) return node->value;
    return nullptr;
}

void InputDevice::PrintControls() const {
    for (auto* node = mControls.First(); node; node = mControls.Next(node))
        ConPrint("%s:\t\"%s\"\n", node->value->GetSerialName().GetText(), node->value->GetName().GetText());
}

// Changes an existing binding only: if the control has none in this context, nothing is stored for
// a later one.
void InputDevice::SetInvertedByName(const BLString& context, const char* name, bool inverted) {
    InputManager* manager = InputManager::GetInstance();
    if (InputControl* control = FindControlByName(name); control && manager)
        manager->SetBindingInverted(control, context, inverted);
}

void InputDevice::ToggleInvertedByName(const BLString& context, const char* name) {
    InputManager* manager = InputManager::GetInstance();
    if (InputControl* control = FindControlByName(name); control && manager)
        manager->ToggleBindingInverted(control, context);
}

// --- InputManager: devices ---

InputManager::InputManager() {
    // Set first, because devices and controls reach the manager through this pointer.
    s_instance = this;
    VInputDeviceManagerPC::GetKeyboard().Init(2, true);
    VInputDeviceManagerPC::GetMouse().Init(2, true, true);
}

InputManager::~InputManager() {
    VInputDeviceManagerPC::GetMouse().DeInit();
    VInputDeviceManagerPC::GetKeyboard().DeInit();
    // Must come before the devices are deleted: it clears the callbacks on every listed control,
    // and those controls die with their devices.
    UnbindAll();
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node)) delete node->value;
    mDevices.Clear();
    mControls.Clear();
    // Cleared last, so device destructors can still reach the manager, and only if no newer
    // manager has taken the place.
    if (s_instance == this) s_instance = nullptr;
}

// Takes ownership: the manager's destructor deletes what is still registered. The flags decide
// unchecked casts, so asMouse may be set only for a MouseDevice and asKeyboard only for a
// KeyboardDevice.
void InputManager::RegisterDevice(InputDevice* device, bool asMouse, bool asKeyboard) {
    if (!device) return;
    if (asMouse) {
        mMouse = static_cast<MouseDevice*>(device);
        ++mMouseCount;
    }
    if (asKeyboard) {
        mKeyboard = static_cast<KeyboardDevice*>(device);
        ++mKeyboardCount;
    }
    device->mId = mNextDeviceId;
    if (!mDevices.Find(device->mId)) mDevices.Insert(device->mId, device);
    ConDebugPrintAndLog("Device %i (\"%s\") registered%s", device->mId, device->GetName().GetText(), "");
    ++mNextDeviceId;
}

// Drops the device from the map without deleting it, so the caller owns it again.
void InputManager::UnregisterDevice(InputDevice* device) {
    if (device) mDevices.Remove(device->mId);
}

InputDevice* InputManager::GetDevice(int id) const {
    auto* node = mDevices.Find(id);
    return node ? node->value : nullptr;
}

void InputManager::AddControl(InputControl* control) {
    // The count before appending is the control's place in the list: the first gets 0, the next 1.
    // The index is also the key of the control's entry in the binding table, so it must not change
    // while bindings exist.
    control->mIndex = mControls.GetCount();
    mControls.Append(control);
}

InputControl* InputManager::FindControl(const char* serialName) const {
    for (auto* node = mControls.GetHead(); node; node = node->next)
        if (node->value->GetSerialName().Compare(serialName ? serialName : "") == 0) return node->value;
    return nullptr;
}

// Searches device by device in id order, so it sees only registered devices, whereas FindControl
// sees a control as soon as it is created.
InputControl* InputManager::FindControlInDevices(const char* serialName) const {
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node))
        if (InputControl* found = node->value->FindControl(serialName)) return found;
    return nullptr;
}

void InputManager::ListDevices() const {
    ConPrint("Input devices:\n");
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node))
        ConPrint("%i: %s (%i controls)\n", node->key, node->value->GetName().GetText(),
                 node->value->GetControlCount());
}

void InputManager::Update() {
    if (!VInputDeviceManagerPC::IsInitialized()) return;
    // Devices are read in id order, and one that returns false ends the round, leaving those after
    // it unread this frame.
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node))
        if (!node->value->Update()) break;
}

void InputManager::SetInputMode(int mode) {
    if (mode == mInputMode) return;
    mInputMode = mode;
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node)) node->value->SetMode(mode);
}

void InputManager::ResetDeviceStates() {
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node)) node->value->Reset();
}

void InputManager::ClearDeviceStates() {
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node)) node->value->Clear();
}

void InputManager::ReleaseAll() {
    for (auto* node = mDevices.First(); node; node = mDevices.Next(node)) node->value->ReleaseAll();
}

// --- InputManager: actions and bindings ---

void InputManager::SplitActionName(const char* text, BLString& context, BLString& action) {
    // For "ui.ZoomIn" the point is at 2: the first 2 characters give "ui" and the text from 3 on
    // gives "ZoomIn". A null text gives two empty strings.
    const BLString all(text ? text : "");
    const int point = all.Find('.');
    if (point < 0) {
        context.Empty();
        action = all;
        return;
    }
    context = BLString(std::string_view(all.GetText(), size_t(point)));
    action = BLString(std::string_view(all.GetText() + point + 1));
}

// Bind copies the callback to the control, so setting a different one here later does not reach
// controls already bound to the action.
void InputManager::AddAction(const char* name, InputActionCallback callback) {
    mActions.Set(BLString(name ? name : ""), callback);
}

InputActionCallback InputManager::GetAction(const char* name) const {
    auto* node = mActions.Find(BLString(name ? name : ""));
    return node ? node->value : nullptr;
}

InputManager::ControlBindings* InputManager::FindBindings(const InputControl* control) const {
    if (!control) return nullptr;
    auto* node = mBindings.Find(control->mIndex);
    // The stored control is compared as well, so an index alone never passes another control's
    // bindings off as this one's.
    return node && node->value->control == control ? node->value : nullptr;
}

// Both names are checked before anything is allocated, so a failed lookup leaves the bindings as
// they were.
bool InputManager::Bind(const char* serialName, const char* bindingName) {
    InputControl* control = FindControl(serialName);
    if (!control) {
        ConPrintAndLog("?InputManager::Bind(): unknown control \"%s\"\n", serialName ? serialName : "");
        return false;
    }
    BLString context, action;
    SplitActionName(bindingName, context, action);
    auto* actionNode = mActions.Find(action);
    if (!actionNode) {
        ConPrintAndLog("?InputManager::Bind(): unknown action \"%s\"\n", action.GetText());
        return false;
    }
    ControlBindings* table = FindBindings(control);
    if (!table) {
        table = ui::TryNew<ControlBindings>();
        if (!table) BLThrow("Out of memory", BLError::kOutOfMemory, "inputmgr", 465);
        table->control = control;
        mBindings.Insert(control->mIndex, table);
    }
    auto* binding = new ControlBinding{action, false};
    // A new binding takes the inverted flag of the action's other bindings (the last one
    // visited decides).
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c))
        for (auto* b = c->value->byContext.First(); b; b = c->value->byContext.Next(b))
            if (b->value->action.Compare(action.GetText()) == 0) binding->inverted = b->value->inverted;
    // A context holds one binding per control. If it is taken, the earlier binding stays, here and
    // in AddContext below, and the result is still true; to give the control another action there,
    // unbind the earlier one first.
    if (!table->byContext.Find(context))
        table->byContext.Insert(context, binding);
    else
        delete binding;
    control->AddContext(context, actionNode->value);
    return true;
}

// Removes the action from every control that has it in exactly this context; "ZoomIn" touches only
// the empty context and leaves "ui.ZoomIn" alone. False means an unknown action, while a known one
// that is bound nowhere still gives true.
bool InputManager::UnBind(const char* bindingName) {
    BLString context, action;
    SplitActionName(bindingName, context, action);
    if (!mActions.Find(action)) {
        ConPrintAndLog("?InputManager::UnBind(): unknown action \"%s\"\n", action.GetText());
        return false;
    }
    mBindings.Walk([&](auto* c) {
        ControlBindings* table = c->value;
        auto* entry = table->byContext.Find(context);
        if (!entry || entry->value->action.Compare(action.GetText()) != 0) return true;
        // The control's callback goes together with the table entry; left behind, it would still
        // be called by DispatchControl.
        table->control->RemoveContext(context);
        delete entry->value;
        table->byContext.RemoveNode(entry);
        // A table without bindings is dropped, so a control appears in mBindings only while it has
        // at least one.
        if (table->byContext.GetCount() == 0) {
            delete table;
            mBindings.RemoveNode(c);
        }
        return true;
    });
    return true;
}

void InputManager::UnbindAll() {
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c)) {
        for (auto* b = c->value->byContext.First(); b; b = c->value->byContext.Next(b)) delete b->value;
        delete c->value;
    }
    mBindings.Clear();
    // Hard callbacks are left in place; HardUnbindAll resets those.
    for (auto* node = mControls.GetHead(); node; node = node->next) node->value->mContextCallbacks.Clear();
}

bool InputManager::HardBind(const char* serialName, InputActionCallback callback) {
    InputControl* control = FindControl(serialName);
    if (!control) {
        ConPrintAndLog("?InputManager::HardBind(): unknown control \"%s\"\n", serialName ? serialName : "");
        return false;
    }
    // A control has one hard callback, so this replaces the previous one.
    control->SetHardCallback(callback);
    return true;
}

void InputManager::HardUnbind(const char* serialName) {
    InputControl* control = FindControl(serialName);
    if (!control) {
        ConPrintAndLog("?InputManager::HardUnbind(): unknown control \"%s\"\n", serialName ? serialName : "");
        return;
    }
    control->SetHardCallback(NoInputAction);
}

void InputManager::HardUnbindAll() {
    for (auto* node = mControls.GetHead(); node; node = node->next)
        node->value->SetHardCallback(NoInputAction);
}

// The current context wins, and the empty context serves as the fallback for actions that work
// everywhere. A control bound to "ui.ZoomIn" and to plain "LeftClick" runs ZoomIn while the
// context is "ui" and LeftClick in the others. With neither bound, the value is dropped.
void InputManager::DispatchControl(InputControl* control, float value) {
    if (!control) return;
    InputActionCallback callback = control->GetContextCallback(mCurrentContext);
    if (!callback) callback = control->GetContextCallback(BLString());
    if (!callback) return;
    // Inverting flips the sign, so a press of 1.0 arrives as -1.0 and a release of -1.0 as 1.0.
    callback(IsBindingInverted(control, mCurrentContext) ? -value : value);
}

// Expects the bare action name and looks in all contexts; a name with a context in front would be
// compared whole.
bool InputManager::IsActionBound(const char* action) const {
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c))
        for (auto* b = c->value->byContext.First(); b; b = c->value->byContext.Next(b))
            if (b->value->action.Compare(action ? action : "") == 0) return true;
    return false;
}

// Gives the first match in creation order. The context must match exactly, without the fallback to
// the empty one that DispatchControl has.
InputControl* InputManager::FindControlForAction(const char* bindingName) const {
    BLString context, action;
    SplitActionName(bindingName, context, action);
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c)) {
        auto* entry = c->value->byContext.Find(context);
        if (entry && entry->value->action.Compare(action.GetText()) == 0) return c->value->control;
    }
    return nullptr;
}

// Null for a null control, an unbound control or a context without a binding, which lets the
// inversion methods below accept all three.
ControlBinding* InputManager::GetBinding(const InputControl* control, const BLString& context) const {
    ControlBindings* table = FindBindings(control);
    auto* entry = table ? table->byContext.Find(context) : nullptr;
    return entry ? entry->value : nullptr;
}

bool InputManager::IsBindingInverted(const InputControl* control, const BLString& context) const {
    ControlBinding* binding = GetBinding(control, context);
    return binding && binding->inverted;
}

void InputManager::SetBindingInverted(const InputControl* control, const BLString& context, bool inverted) {
    if (ControlBinding* binding = GetBinding(control, context)) binding->inverted = inverted;
}

void InputManager::ToggleBindingInverted(const InputControl* control, const BLString& context) {
    if (ControlBinding* binding = GetBinding(control, context)) binding->inverted = !binding->inverted;
}

// Reaches every control bound to the action in this one context; the action's bindings in other
// contexts keep their flags.
void InputManager::SetActionInverted(const BLString& context, const char* action, bool inverted) {
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c)) {
        auto* entry = c->value->byContext.Find(context);
        if (entry && entry->value->action.Compare(action ? action : "") == 0)
            entry->value->inverted = inverted;
    }
}

void InputManager::CollectBindings(const BLString& context,
                                   BLMapTree<BLString, std::vector<BLString>>& result) const {
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c)) {
        auto* entry = c->value->byContext.Find(context);
        if (!entry) continue;
        auto* list = result.Find(entry->value->action);
        // Lists already in the result are extended, not cleared, so calls for several contexts add
        // up in one map. Within a call, serial names follow creation order.
        if (!list) list = result.Insert(entry->value->action, {});
        list->value.push_back(c->value->control->GetSerialName());
    }
}

void InputManager::PrintBindings() const {
    ConPrint("!Actions bound:\n");
    for (auto* c = mBindings.First(); c; c = mBindings.Next(c))
        for (auto* b = c->value->byContext.First(); b; b = c->value->byContext.Next(b)) {
            const char* serial = c->value->control->GetSerialName().GetText();
            if (b->key.IsEmpty())
                ConPrint("%s: %s", b->value->action.GetText(), serial);
            else
                ConPrint("%s.%s: %s", b->key.GetText(), b->value->action.GetText(), serial);
        }
    ConPrint("--------");
    ConPrint("!Actions unbound:\n");
    for (auto* a = mActions.First(); a; a = mActions.Next(a))
        if (!IsActionBound(a->key.GetText())) ConPrint("%s", a->key.GetText());
    ConPrint("--------");
}

// --- Life cycle ---

namespace {
// Lets DestroyInput act once until InitInput runs again.
bool g_inputDestroyed = false;
} // namespace

bool InitInput(bool) {
    ConPrintAndLog("Init Input...");
    g_inputDestroyed = false;
    InputManager* manager = InputManager::GetInstance();
    // Has to precede CreateControls, which relies on the instance to enlist the controls. With a
    // new manager the mouse then gets id 0 and the keyboard id 1, so the mouse is read first each
    // frame.
    if (!manager) manager = new InputManager();
    auto* mouse = new MouseDevice();
    mouse->CreateControls();
    manager->RegisterDevice(mouse, true, false);
    auto* keyboard = new KeyboardDevice();
    keyboard->CreateControls();
    manager->RegisterDevice(keyboard, false, true);
    return true;
}

void DestroyInput() {
    ConPrintAndLog("Destroy Input...");
    if (g_inputDestroyed) return;
    g_inputDestroyed = true;
    delete InputManager::GetInstance();
}

bool UpdateInput() {
    if (InputManager* manager = InputManager::GetInstance()) manager->Update();
    return true;
}

// --- Console commands ---

namespace {

bool BindCommand(const BLCommand& command) {
    InputManager* manager = InputManager::GetInstance();
    CommandTokenizer tokens(command.GetArgs());
    if (!manager) return true;
    if (tokens.GetCount() == 0) {
        manager->PrintBindings();
        return true;
    }
    if (tokens.GetCount() == 1) {
        ConPrint("Usage: bind <action> <control> [more controls]\n");
        return true;
    }
    const BLString action = tokens.GetToken(0);
    // The action comes first here, while Bind takes the control first. "bind ui.ZoomIn
    // Mouse0.Button1 Keyboard0.Escape" makes two separate calls, and a control that fails does not
    // stop the rest.
    for (int i = 1; i < tokens.GetCount(); ++i) {
        const BLString control = tokens.GetToken(i);
        if (manager->Bind(control.GetText(), action.GetText()))
            ConDebugLog("Action %s bound to %s\n", action.GetText(), control.GetText());
        else
            ConPrintAndLog("?Could not bind action %s to %s\n", action.GetText(), control.GetText());
    }
    return true;
}

bool UnbindCommand(const BLCommand& command) {
    InputManager* manager = InputManager::GetInstance();
    CommandTokenizer tokens(command.GetArgs());
    if (!manager) return true;
    if (tokens.GetCount() == 0) {
        manager->PrintBindings();
        return true;
    }
    // Each argument is a full binding name, context included, and is handled on its own.
    for (int i = 0; i < tokens.GetCount(); ++i) {
        const BLString name = tokens.GetToken(i);
        if (manager->UnBind(name.GetText())) ConPrint("%s unbound\n", name.GetText());
    }
    return true;
}

// These command objects live as long as the program, but the manager only from InitInput to
// DestroyInput, which is why both handlers test for null.
BLCommand s_bind("bind", BindCommand);
BLCommand s_unbind("unbind", UnbindCommand);

} // namespace
