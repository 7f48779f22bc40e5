/*
 * Turns XML dialog files into live windows and back, supplies the toolkit's mouse and keyboard
 * state, and starts, runs and ends the toolkit. Load makes a hidden dialog, fetches the parsed
 * file, from memory when its bytes are unchanged, and walks its elements, making each control
 * through a table of functions indexed by type. The writer takes the opposite way: it finds each
 * control's type by its class, sorts the controls by position and writes them relative to their
 * container. InitXGUI must run before the per-frame functions have anything to work on, and
 * DestroyXGUI takes down the same global objects.
 */
#include "editor/xgui/XDialogFile.h"

#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XScrollBar.h"
#include "editor/xgui/XStdDialogs.h"
#include "editor/xgui/XTreeView.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

void XKeyNameMap::Add(const char* name, int code) {
    // The first code given for a name stays; adding the name again changes nothing. This lets
    // every InitXGUI add the standard names anew.
    mCodes.try_emplace(BLString(name), code);
}

bool XKeyNameMap::Find(const BLString& name, int& code) const {
    auto it = mCodes.find(name);
    // The caller's code is left untouched when the name is not known.
    if (it == mCodes.end()) return false;
    code = it->second;
    return true;
}

void XKeyNameMap::AddStandardNames() {
    Add("esc", 89);
    // The codes run on without gaps: f1 to f12 are 172 to 183, the digits 110 to 119 and the
    // letters 127 to 152.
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
    // Made at the first call, so the map can also be used while other static objects are still
    // being built.
    static XKeyNameMap map;
    return map;
}

// ---- input ----

namespace {

XInputSource g_managerInput;
// Null means that the input manager's devices are read through g_managerInput.
XInputSource* g_input = nullptr;

// The device is looked up anew at each call and may be null, so input can be asked for before the
// manager exists; the readers below then report zero or not pressed.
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
    // Limits from 170 with size 854 keep a value within 170 to 1023. The bounds are held to a
    // billion either way before the conversion, because turning a float too large for an int into
    // one is undefined.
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
    // An empty queue yields a default event, which looks like any other to the caller: ask
    // GetKeyEventCount first.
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

uint32_t XInputSource::GetPressTick(int button) const {
    MouseDevice* mouse = Mouse();
    const uint32_t tick = mouse ? mouse->GetPressTick(button) : 0;
    // A tick of 0 stands for no recorded press, and the current time is used instead.
    return tick ? tick : GetTickCount();
}

XInputSource& GetXInput() {
    return g_input ? *g_input : g_managerInput;
}

void SetXInput(XInputSource* source) {
    // The source is not owned: it must live until another one, or null for the input manager, is
    // set.
    g_input = source;
}

// ---- XMouse ----

XMouse* g_pXMouse = nullptr;

XMouse::XMouse() {
    mBounds = XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
    // The pointer starts in the middle of the screen and stays there until the first Update reads
    // the device.
    mX = int(mBounds.width * 0.5f);
    mY = int(mBounds.height * 0.5f);
}

void XMouse::Update() {
    XInputSource& input = GetXInput();
    mX = input.GetMouseX();
    mY = input.GetMouseY();
    // The position is replaced by the device's at each call, but the wheel is a running total to
    // which each change is added. Calling this twice for one frame would count the same change
    // twice.
    mWheel += input.GetWheelChange();
    KeepInBounds();
}

void XMouse::KeepInBounds() {
    mX = Keep(mX, mBounds.x, mBounds.width);
    mY = Keep(mY, mBounds.y, mBounds.height);
}

bool XMouse::ConfineTo(const XRect& bounds) {
    mBounds = bounds;
    // Moves the known position into the new bounds at once, without waiting for the next Update.
    // Only the toolkit's own coordinates are limited; the device keeps its position.
    KeepInBounds();
    return true;
}

bool XMouse::ReleaseConfinement() {
    // The screen size is asked again here, so the bounds fit a screen that changed during the
    // confinement.
    mBounds = XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
    return true;
}

// ---- Dialog files ----

namespace {

// Indexed by the control type, so the order must follow the XCT_ values. Reading, writing and the
// sort key share these names; a new type needs an entry at the same place here and in the table in
// Makers.
const char* const kTypeNames[XCT_COUNT] = {
    "unknown",     "button",     "togglebutton", "checkbox", "statebox",   "editbox",  "label",    "listbox",
    "radiobutton", "radiogroup", "scrollbar",    "menubar",  "columnlist", "droplist", "treeview", "group"};

XElement* MakeButton(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XButton(r, caption);
}
XElement* MakeToggleButton(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XToggleButton(r, caption);
}
XElement* MakeCheckBox(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XCheckBox(r, caption);
}
XElement* MakeStateBox(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XStateBox(r, caption);
}
XElement* MakeEditBox(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XEditBox(r, caption);
}
XElement* MakeLabel(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XLabel(r, caption, 0);
}

// The attribute "scrollbar" (0 none, 1 vertical, 2 horizontal, 3 both) chooses the
// list box's bars; without it, or with another value, both may come.
XElement* MakeListBox(const XRect& r, const BLString&, const BLXmlElement& element) {
    int bars = -1;
    // A failed query sets -1 again, which falls outside the table. So 2 picks the horizontal bar
    // alone, while 7 or no attribute gives kBothBars.
    if (!element.QueryIntAttribute("scrollbar", &bars)) bars = -1;
    static const int kStyles[4] = {XListBox::kNoBars, XListBox::kVerticalBar, XListBox::kHorizontalBar,
                                   XListBox::kVerticalBar | XListBox::kHorizontalBar};
    return new XListBox(r, bars >= 0 && bars < 4 ? kStyles[bars] : XListBox::kBothBars);
}
XElement* MakeScrollBar(const XRect& r, const BLString&, const BLXmlElement&) {
    return new XScrollBar(r, true, 0, 0);
}
XElement* MakeColumnList(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XColumnList(r, caption, 14.0f);
}

XElement* MakeRadioButton(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XRadioButton(r, caption);
}
// Its owner adds the buttons.
XElement* MakeRadioGroup(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XRadioGroup(r, caption);
}

// The caption's parts between "|" are the items.
XElement* MakeDropList(const XRect& r, const BLString& caption, const BLXmlElement&) {
    return new XDropList(r, caption);
}

XElement* MakeTreeView(const XRect& r, const BLString&, const BLXmlElement&) {
    return new XTreeView(r);
}

XControlMaker* Makers() {
    // Unknown and menubar are null, and so is group, the last entry, which the list leaves out.
    // The table is not constant, since XRegisterControlMaker replaces entries.
    static XControlMaker makers[XCT_COUNT] = {nullptr,         MakeButton,     MakeToggleButton, MakeCheckBox,
                                              MakeStateBox,    MakeEditBox,    MakeLabel,        MakeListBox,
                                              MakeRadioButton, MakeRadioGroup, MakeScrollBar,    nullptr,
                                              MakeColumnList,  MakeDropList,   MakeTreeView};
    return makers;
}

BLString Narrow(const char16_t* text) {
    // An attribute that is absent comes as null and is read as empty text.
    return text ? BLWString(text).ToNarrow() : BLString("");
}

// Absent or not a number reads 0; values are kept to what a screen could use.
int IntAttribute(const BLXmlElement& e, const char* name) {
    int v = 0;
    e.Attribute(name, &v);
    return std::clamp(v, -XDialogHolder::kMaxCoordinate, XDialogHolder::kMaxCoordinate);
}

int TypeOfName(const char16_t* name) {
    const BLString n = Narrow(name);
    // Starts at 1, so an element really called "unknown" ends up like any name not in the table.
    for (int type = 1; type < XCT_COUNT; ++type)
        if (n.Compare(kTypeNames[type]) == 0) return type;
    return XCT_UNKNOWN;
}

} // namespace

const char* XControlTypeName(int type) {
    return type >= 0 && type < XCT_COUNT ? kTypeNames[type] : nullptr;
}

void XRegisterControlMaker(int type, XControlMaker maker) {
    // Groups and menu bars are refused because CreateControlAt deals with them before it looks at
    // the table. Registering null for another type makes the reader skip its controls.
    if (type > 0 && type < XCT_COUNT && type != XCT_GROUP && type != XCT_MENUBAR) Makers()[type] = maker;
}

XControlMaker XGetControlMaker(int type) {
    return type >= 0 && type < XCT_COUNT ? Makers()[type] : nullptr;
}

// A cast also succeeds for classes derived from the one asked for, so a new control class must be
// tested before its base. Null, and a class with no test here, give XCT_UNKNOWN, which the writer
// leaves out.
int XControlTypeOf(const XElement* e) {
    // The most derived classes first.
    if (dynamic_cast<const XToggleButton*>(e)) return XCT_TOGGLEBUTTON;
    if (dynamic_cast<const XRadioButton*>(e)) return XCT_RADIOBUTTON;
    if (dynamic_cast<const XRadioGroup*>(e)) return XCT_RADIOGROUP;
    if (dynamic_cast<const XCheckBox*>(e)) return XCT_CHECKBOX;
    if (dynamic_cast<const XStateBox*>(e)) return XCT_STATEBOX;
    if (dynamic_cast<const XEditBox*>(e)) return XCT_EDITBOX;
    if (dynamic_cast<const XLabel*>(e)) return XCT_LABEL;
    if (dynamic_cast<const XGroup*>(e)) return XCT_GROUP;
    if (dynamic_cast<const XButton*>(e)) return XCT_BUTTON;
    if (dynamic_cast<const XListBox*>(e)) return XCT_LISTBOX;
    if (dynamic_cast<const XScrollBar*>(e)) return XCT_SCROLLBAR;
    if (dynamic_cast<const XColumnList*>(e)) return XCT_COLUMNLIST;
    if (dynamic_cast<const XDropList*>(e)) return XCT_DROPLIST;
    if (dynamic_cast<const XTreeView*>(e)) return XCT_TREEVIEW;
    return XCT_UNKNOWN;
}

XDialogHolder& XDialogHolder::Load(const BLString& path, const BLString& title, XListener* listener,
                                   int flags, int x, int y) {
    // An earlier dialog of this holder is forgotten, not deleted; Free is what deletes it.
    mNames.clear();
    // The size is provisional: it remains when the file gives none or cannot be read.
    mDialog = new XDialog(XRect{float(x), float(y), 320.0f, 240.0f}, title, flags);
    mDialog->SetListener(listener);
    mDialog->SetVisible(false);
    if (g_pXDesktop) g_pXDesktop->AddChild(mDialog);
    // The result is not passed on: after a failure the caller still gets a dialog, without the
    // file's controls.
    ReadDialogFile(path);
    // Centring has to wait until the file has set the size. The halves are whole pixels: a dialog
    // 301 wide on a screen 1024 wide goes to 512 - 150 = 362.
    if (x == -1 && y == -1) {
        const int w = int(mDialog->GetRect().width), h = int(mDialog->GetRect().height);
        mDialog->MoveTo(float(int(XScreenWidth()) / 2 - w / 2), float(int(XScreenHeight()) / 2 - h / 2));
    }
    return *this;
}

namespace {

// The editor opens the same few dozen dialog files at every start, its tools' dialogs
// again with every editor made in a run: each parsed file is kept with the bytes it was
// read from, and a file whose bytes are the same is not parsed again.
struct XParsedDialogFile {
    std::vector<unsigned char> bytes;
    std::unique_ptr<BLXmlDocument> document;
};
constexpr size_t kParsedDialogFilesKept = 256;

std::map<std::u16string, XParsedDialogFile>& XParsedDialogFiles() {
    // Never destroyed: a dialog may be read while the run ends.
    static auto* files = new std::map<std::u16string, XParsedDialogFile>;
    return *files;
}

bool XReadDialogBytes(const BLWString& name, std::vector<unsigned char>& bytes) {
    BLFile* f = BLFileSystem::Open(name, BLFM_READ, true, 0);
    if (!f) return false;
    // The result is held until the file is closed, so a failed read closes it as well.
    const bool read = f->ReadAll(bytes);
    BLFileSystem::Close(&f);
    return read;
}

} // namespace

bool XDialogHolder::ReadDialogFile(const BLString& path) {
    const BLWString name = path.ToWide();
    std::vector<unsigned char> bytes;
    auto& files = XParsedDialogFiles();
    const std::u16string key(name.GetText());
    // The file is read every time and only the parsing is saved; the whole content is compared, so
    // an edited file is noticed at its next opening.
    if (XReadDialogBytes(name, bytes)) {
        auto kept = files.find(key);
        if (kept != files.end() && kept->second.bytes == bytes)
            return ReadDialog(*kept->second.document, path);
    }
    auto document = std::make_unique<BLXmlDocument>();
    // The base library names the file when it cannot be read or parsed.
    if (!document->LoadFile(name)) {
        // A copy kept from an earlier, readable state must not outlive the failure.
        files.erase(key);
        return false;
    }
    const bool read = ReadDialog(*document, path);
    if (!bytes.empty()) {
        // At the limit everything is dropped instead of choosing one entry; the files are simply
        // parsed again when next needed. The document just used is not in the map yet and survives
        // this.
        if (files.size() >= kParsedDialogFilesKept) files.clear();
        files[key] = XParsedDialogFile{std::move(bytes), std::move(document)};
    }
    return read;
}

bool XDialogHolder::ReadDialog(const BLXmlDocument& document, const BLString& name) {
    const BLXmlElement* root = nullptr;
    for (const BLXmlElement* e = document.FirstChildElement(); e && !root; e = e->NextSiblingElement())
        if (Narrow(e->Value()).Compare("dialog") == 0) root = e;
    if (!root) {
        ConPrintAndLog("?XDialogHolder: no dialog in '%s'", name.GetText());
        return false;
    }
    // Without a dialog to fill, the call only tells whether the file holds a dialog element.
    if (!mDialog) return true;
    const int w = IntAttribute(*root, "w"), h = IntAttribute(*root, "h");
    mDialog->SetHelpText(Narrow(root->Attribute("help")));
    // Absent sizes read 0, and when both are absent the dialog keeps the size it has.
    if (w + h > 0) mDialog->ResizeTo(float(w), float(h));
    mReading = name;
    mTooDeep = false;
    mGroupX = mGroupY = 0.0f;
    for (const BLXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        CreateControlAt(*e, 0);
    mGroupX = mGroupY = 0.0f;
    // False only says that some groups were left out; all other controls have been made.
    return !mTooDeep;
}

void XDialogHolder::CreateControl(const BLXmlElement& element) {
    CreateControlAt(element, 0);
}

void XDialogHolder::CreateControlAt(const BLXmlElement& element, int depth) {
    const int type = TypeOfName(element.Value());
    // An element of an unknown type is skipped together with everything inside it.
    if (type == XCT_UNKNOWN || type == XCT_MENUBAR || !mDialog) return;
    const BLString name = Narrow(element.Attribute("name"));
    const BLString caption = Narrow(element.Attribute("caption"));
    const int active = IntAttribute(element, "active");
    const int x = IntAttribute(element, "x"), y = IntAttribute(element, "y");
    // No control gets smaller than 10 pixels either way, so one written without a size can still
    // be seen and clicked.
    const int w = std::max(IntAttribute(element, "w"), 10), h = std::max(IntAttribute(element, "h"), 10);
    const XRect rect{float(x) + mGroupX, float(y) + mGroupY, float(w), float(h)};
    if (type == XCT_GROUP) {
        // The limit bounds the recursion, so a deeply nested file cannot use up the stack. The
        // message comes once per file, however many groups are cut off.
        if (depth >= kMaxGroupDepth) {
            if (!mTooDeep)
                ConPrintAndLog("?XDialogHolder: groups nested too deeply in '%s'", mReading.GetText());
            mTooDeep = true;
            return;
        }
        // A group only moves its members: it is not kept.
        mGroupX = rect.x, mGroupY = rect.y;
        for (const BLXmlElement* e = element.FirstChildElement(); e; e = e->NextSiblingElement())
            CreateControlAt(*e, depth + 1);
        // Takes back just what this group added, so its next sibling starts from the outer offset.
        // A group at (10, 20) inside one at (100, 50) gives its members (110, 70), and afterwards
        // (100, 50) holds again.
        mGroupX -= float(x), mGroupY -= float(y);
        return;
    }
    XControlMaker maker = Makers()[type];
    if (!maker) return;
    XElement* control = maker(rect, caption, element);
    if (!control) return;
    // A file must say active="1" for a usable control: an absent attribute reads 0 and makes it
    // inactive.
    control->SetActive(active != 0);
    mDialog->AddChild(control);
    // The first control of a name keeps it. A later one with the same name is still in the dialog,
    // but FindControl does not give it.
    mNames.emplace(name, control);
}

XElement* XDialogHolder::FindControl(const BLString& name) const {
    auto it = mNames.find(name);
    return it == mNames.end() ? nullptr : it->second;
}

bool XDialogHolder::Contains(const BLString& name) const {
    return mNames.count(name) != 0;
}

void XDialogHolder::Free() {
    // The named controls go first, while the dialog that holds them still exists. Afterwards the
    // holder is empty, so a second Free does nothing and Load can be used again.
    for (auto& [name, control] : mNames) {
        delete control;
        control = nullptr;
    }
    delete mDialog;
    mDialog = nullptr;
    mNames.clear();
}

// ---- Writing ----

BLString XDialogSortKey(int type, float height, float x, float y, const BLString& name, int counter) {
    // The point sorts before the digits, so groups with a position of zero or more come ahead of
    // other such controls.
    BLString key(type == XCT_GROUP ? "." : "");
    BLString number;
    // Orders by column, then downwards: at height 240 a control at (10, 20) gets 2420 and one at
    // (10, 40) gets 2440. The keys are compared as text, and the leading zeros make 20 into 0020,
    // so that up to 9999 text order is number order.
    number.Format("%04.f", double(height * x + y));
    BLString count;
    count.Format("%d", counter);
    const char* typeName = XControlTypeName(type);
    // A button called ok, as number 3 at that first place, gets "2420buttonok3". The counter keeps
    // two controls with the same place, type and name apart.
    key += number + (typeName ? typeName : "") + name + count;
    return key;
}

std::unique_ptr<BLXmlDocument> XDialogWriter::Build() const {
    auto document = std::make_unique<BLXmlDocument>();
    document->LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = new BLXmlElement("dialog");
    root->SetAttribute("version", "0.1");
    root->SetAttribute("w", int(mWindow->GetRect().width));
    root->SetAttribute("h", int(mWindow->GetRect().height));
    root->SetAttribute("help", mHelp.ToWide());
    document->LinkEndChild(root);

    struct Entry {
        BLString key;
        XElement* control;
    };
    std::vector<Entry> entries;
    const float height = mWindow->GetRect().height;
    int counter = 0;
    for (int i = 0; i < mWindow->GetChildSlotCount(); ++i) {
        XElement* control = mWindow->GetChildAt(i);
        const int type = control ? XControlTypeOf(control) : XCT_UNKNOWN;
        // Empty slots and elements of no known type are left out, and do not advance the counter.
        if (type == XCT_UNKNOWN) continue;
        auto name = mNameOf.find(control);
        entries.push_back(
            Entry{XDialogSortKey(type, height, control->GetRect().x, control->GetRect().y,
                                 name == mNameOf.end() ? BLString("") : name->second, counter++),
                  control});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.Compare(b.key.GetText()) < 0; });
    for (const Entry& e : entries) WriteControl(*root, e.control, mWindow);
    return document;
}

void XDialogWriter::WriteControl(BLXmlElement& parent, XElement* control, const XWindow* container) const {
    const int type = XControlTypeOf(control);
    // The type indexes the name table directly; both callers have already left out unknown
    // controls.
    auto* element = new BLXmlElement(kTypeNames[type]);
    auto name = mNameOf.find(control);
    element->SetAttribute("name", (name == mNameOf.end() ? BLString("") : name->second).ToWide());
    BLString caption = control->GetText();
    // The hotkey goes back into the caption in brackets, so "Open" with Ctrl+O is written as
    // "Open[Ctrl+O]".
    if (control->GetHotkey() != 0 && !control->GetHotkeyText().IsEmpty())
        caption += "[" + control->GetHotkeyText() + "]";
    element->SetAttribute("caption", caption.ToWide());
    element->SetAttribute("active", control->IsActive() ? 1 : 0);
    // Positions are written relative to the container, as the reader adds the group's offset
    // again: a control at x 130 in a group whose client area starts at 110 is written as 20.
    const XRect origin = container->GetClientRect();
    element->SetAttribute("x", int(control->GetRect().x - origin.x));
    element->SetAttribute("y", int(control->GetRect().y - origin.y));
    element->SetAttribute("w", int(control->GetRect().width));
    element->SetAttribute("h", int(control->GetRect().height));
    parent.LinkEndChild(element);
    // Only a group writes its children. Other controls that are windows too keep their inner parts
    // to themselves, since their maker builds them again.
    if (auto* group = dynamic_cast<XWindow*>(control); group && type == XCT_GROUP) {
        std::vector<XElement*> seen;
        for (int i = 0; i < group->GetChildSlotCount(); ++i) {
            XElement* member = group->GetChildAt(i);
            if (!member || XControlTypeOf(member) == XCT_UNKNOWN) continue;
            // A member found in more than one slot is written once.
            if (std::find(seen.begin(), seen.end(), member) != seen.end()) continue;
            seen.push_back(member);
            WriteControl(*element, member, group);
        }
    }
}

bool XDialogWriter::Save(const BLWString& path) const {
    std::unique_ptr<BLXmlDocument> document = Build();
    return document->SaveFile(path.GetText());
}

// ---- The toolkit's life ----

namespace {

// Deletes the frame at program exit when the toolkit was not shut down.
struct XFrameHolder {
    bool destroyed = false;
    ~XFrameHolder() {
        // Covers the frame alone; its destructor is what hands the console's lines back to a plain
        // console.
        if (!destroyed) delete g_pXFrame;
    }
};
XFrameHolder s_frameHolder;

} // namespace

bool InitXGUI() {
    ConPrintAndLog("Init XGUI...");
    GetXKeyNameMap().AddStandardNames();
    // Each object is made only if it is missing, so a second call completes the set without
    // replacing anything.
    if (!g_pXMouse) g_pXMouse = new XMouse();
    if (!g_pXGraphics) g_pXGraphics = new XGraphics();
    if (!g_pXSkin) g_pXSkin = new XSkin();
    // The desktop has to come before the frame, whose constructor hangs the menu bar in it.
    if (!g_pXDesktop) new XDesktop();
    // Asked before CreateXFrame, after which the pointer is set either way. Only a new frame makes
    // the exit holder responsible again.
    const bool made = g_pXFrame == nullptr;
    XFrame* frame = CreateXFrame();
    if (made) s_frameHolder.destroyed = false;
    frame->CreateTools();
    if (!g_pXFileRequester) g_pXFileRequester = new XFileRequester();
    if (!g_pXMessageBox) g_pXMessageBox = new XMessageBox();
    return true;
}

void DestroyXGUI() {
    ConPrintAndLog("Destroy XGUI...");
    s_frameHolder.destroyed = true;
    // The frame goes first because its destructor still reaches the quit entry in the desktop's
    // menu bar. The windows then go before the skin, mouse and graphics they use, and each pointer
    // is cleared so that InitXGUI can build everything again.
    delete g_pXFrame;
    g_pXFrame = nullptr;
    delete g_pXMessageBox;
    g_pXMessageBox = nullptr;
    delete g_pXFileRequester;
    g_pXFileRequester = nullptr;
    delete g_pXDesktop;
    g_pXDesktop = nullptr;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXMouse;
    g_pXMouse = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}

bool UpdateXGUI() {
    // A hidden or inactive desktop gets no input. The return value is true in either case and does
    // not tell whether anything was dispatched.
    if (g_pXDesktop && g_pXDesktop->IsVisible() && g_pXDesktop->IsActive()) g_pXDesktop->DispatchInput();
    return true;
}

void TickXGUI() {
    if (g_pXDesktop && g_pXDesktop->IsShown()) g_pXDesktop->Tick();
}

void DrawXGUI(IVRender2DInterface* r2d) {
    XPainter* painter = XPainter::GetInstance();
    // The painter's frame is opened and closed even when there is nothing to draw, so the two
    // calls stay paired.
    painter->BeginFrame(r2d);
    if (g_pXFrame) g_pXFrame->Draw();
    painter->EndFrame();
}
