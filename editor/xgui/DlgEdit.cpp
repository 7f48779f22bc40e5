/*
 * Builds the in-editor dialog designer and handles its clicks, field edits and focus changes, and
 * reads and writes the designed dialog as XML. Each control on the canvas is an item pairing the
 * control with a draggable frame; the frame's parent, the canvas or a group control, is what
 * records nesting. mSelection is the item the property fields speak for, and mContainer is the
 * window the next control goes into. OnEvent sends clicks to OnClick and edits to OnChange, and
 * controls both made and loaded end in AddItem. Clear must run while the window still exists,
 * because it also empties the item list inside it.
 */
#include "editor/xgui/DlgEdit.h"

#include "editor/xgui/DlgEditFrame.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XScrollBar.h"
#include "editor/xgui/XStdDialogs.h"
#include "editor/xgui/XTreeView.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// The palette: caption, y and type number of each button, top to bottom.
struct PaletteRow {
    const char* caption;
    float y;
    // Indexes mTypeButtons as type - 1, so the rows may stand in any order but have to cover the
    // types from 1 to kTypeButtonCount.
    int type;
};
// A row left out would be filled with zeros, and its type 0 would make the constructor write to
// mTypeButtons[-1].
constexpr PaletteRow kPalette[DlgEdit::kTypeButtonCount] = {
    {"Button", 5.0f, XCT_BUTTON},
    {"ToggleButton", 30.0f, XCT_TOGGLEBUTTON},
    {"Checkbox", 55.0f, XCT_CHECKBOX},
    {"Editbox", 80.0f, XCT_EDITBOX},
    {"Label", 105.0f, XCT_LABEL},
    {"Listbox", 130.0f, XCT_LISTBOX},
    {"Radiobutton", 155.0f, XCT_RADIOBUTTON},
    {"RadioGroup", 180.0f, XCT_RADIOGROUP},
    {"Scrollbar", 205.0f, XCT_SCROLLBAR},
    {"Menubar", 230.0f, XCT_MENUBAR},
    {"ColumnList", 255.0f, XCT_COLUMNLIST},
    {"DropList", 280.0f, XCT_DROPLIST},
    {"TreeView", 305.0f, XCT_TREEVIEW},
    {"Statebox", 330.0f, XCT_STATEBOX},
    {"Group", 355.0f, XCT_GROUP},
};

enum { kLeftControlKey = 66, kRightControlKey = 67 };

// The entry names what a click would do next, so its text changes together with the window's
// visibility: in OnClick for the menu entry, and on XN_CLOSE for the window's own close button.
constexpr const char* kShowText = "Show &Dialog Editor";
constexpr const char* kHideText = "Hide &Dialog Editor";

// A field's text as a decimal number: its leading digits (after an optional sign), 0 when
// there are none; held to what an int holds.
int LeadingNumber(const BLString& text) {
    errno = 0;
    // "12abc" gives 12, "-5" gives -5 and an empty field gives 0; "99999999999" is held to
    // 2147483647.
    const long v = std::strtol(text.GetText(), nullptr, 10);
    return int(std::clamp(v, long(INT_MIN), long(INT_MAX)));
}

// A null pointer, as for an absent attribute, becomes the empty string. A caller that must tell
// absent from empty has to look at the pointer itself, as LoadControl does for the name.
BLString NarrowText(const char16_t* text) {
    return text ? BLWString(text).ToNarrow() : BLString("");
}

// Absent or not a number reads 0; values are kept to what a screen could use.
int IntAttributeOf(const BLXmlElement& e, const char* name) {
    int v = 0;
    e.Attribute(name, &v);
    return std::clamp(v, -XDialogHolder::kMaxCoordinate, XDialogHolder::kMaxCoordinate);
}

// Matches the names WriteControl gives its elements, so a saved control is found again under the
// same type. The match is exact, and a name that fits none gives XCT_UNKNOWN, which LoadControl
// skips.
int TypeOfElement(const BLXmlElement& element) {
    const BLString name = NarrowText(element.Value());
    for (int type = 1; type < XCT_COUNT; ++type)
        if (name.Compare(XControlTypeName(type)) == 0) return type;
    return XCT_UNKNOWN;
}

// The control's text with its hotkey between the given brackets, as the Caption field
// shows it and a file holds it.
BLString CaptionOf(const XElement* control, char open, char close) {
    // The text "Load" with a hotkey text of "L" gives "Load(L)" for the Caption field and
    // "Load[L]" for a file; without a hotkey the text comes back as it is.
    BLString caption = control->GetText();
    if (control->GetHotkey() != 0) {
        caption += open;
        caption += control->GetHotkeyText();
        caption += close;
    }
    return caption;
}

} // namespace

// Builds the window from the outside in. Events can already arrive while this runs, so handlers
// that use a part made later test for it first.
DlgEdit::DlgEdit() {
    mWindow = new XDialog(XRect{5.0f, 20.0f, 600.0f, 400.0f}, "DlgEdit",
                          XDialog::kTitle | XDialog::kMovable | XDialog::kResizable | XDialog::kCloseButton);
    mWindow->SetColor(0xA0203040u);
    // Before it goes onto the desktop: the activation there is the editor's to hear.
    mWindow->SetListener(this);
    if (g_pXDesktop) g_pXDesktop->AddChild(mWindow);

    mPalette = new XDialog(XRect{0.0f, 21.0f, 95.0f, 385.0f}, "Controls", 0);
    mWindow->AddChild(mPalette);
    mCanvas = new XDialog(XRect{100.0f, 21.0f, 320.0f, 240.0f}, "Dialog",
                          XDialog::kTitle | XDialog::kMovable | XDialog::kResizable);
    mWindow->AddChild(mCanvas);

    for (const PaletteRow& row : kPalette) {
        auto* button = new XButton(XRect{5.0f, row.y, 80.0f, 20.0f}, row.caption);
        mPalette->AddChild(button);
        // Filed by type and not by row, so OnClick can turn the button that was pressed back into
        // its type number.
        mTypeButtons[row.type - 1] = button;
    }
    // The menu bar type is shown but cannot be chosen.
    mTypeButtons[XCT_MENUBAR - 1]->SetActive(false);

    // The strip sits at the bottom of the client area at a fixed height; the XN_RESIZED case works
    // out the same rectangle again, so the two must stay alike.
    const XRect client = mWindow->GetClientRect();
    mProperties = new XDialog(XRect{0.0f, client.height - kPropertiesHeight, client.width, kPropertiesHeight},
                              "Properties", 0);
    mWindow->AddChild(mProperties);

    // Puts the element into the strip and hands it back as the base type; each static_cast below
    // names the very type just made. The coordinate labels are not kept, since nothing changes
    // them later.
    auto add = [this](XElement* element) {
        mProperties->AddChild(element);
        return element;
    };
    mNameEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{60.0f, 5.0f, 300.0f, 20.0f}, "Name")));
    mCaptionEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{60.0f, 30.0f, 300.0f, 20.0f}, "Caption")));
    mNameLabel = static_cast<XLabel*>(add(new XLabel(XRect{5.0f, 7.0f, 50.0f, 20.0f}, "Name:", 0)));
    mCaptionLabel = static_cast<XLabel*>(add(new XLabel(XRect{5.0f, 32.0f, 50.0f, 20.0f}, "Caption:", 0)));
    mActiveCheck = static_cast<XCheckBox*>(add(new XCheckBox(XRect{5.0f, 57.0f, 50.0f, 20.0f}, "Active")));
    mCaptureButton =
        static_cast<XButton*>(add(new XButton(XRect{360.0f, 56.0f, 90.0f, 22.0f}, "Capture2grp")));
    add(new XLabel(XRect{60.0f, 57.0f, 20.0f, 20.0f}, "X:", 0));
    mXEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{75.0f, 57.0f, 30.0f, 16.0f}, "")));
    add(new XLabel(XRect{110.0f, 57.0f, 20.0f, 20.0f}, "Y:", 0));
    mYEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{125.0f, 57.0f, 30.0f, 16.0f}, "")));
    add(new XLabel(XRect{160.0f, 57.0f, 20.0f, 20.0f}, "W:", 0));
    mWEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{175.0f, 57.0f, 30.0f, 16.0f}, "")));
    add(new XLabel(XRect{210.0f, 57.0f, 20.0f, 20.0f}, "H:", 0));
    mHEdit = static_cast<XEditBox*>(add(new XEditBox(XRect{225.0f, 57.0f, 30.0f, 16.0f}, "")));
    mAssignButton = static_cast<XButton*>(add(new XButton(XRect{400.0f, 5.0f, 50.0f, 20.0f}, "Assign")));
    mDeleteButton = static_cast<XButton*>(add(new XButton(XRect{400.0f, 30.0f, 50.0f, 20.0f}, "Delete")));
    mItemList = static_cast<XListBox*>(add(new XListBox(XRect{460.0f, 3.0f, 120.0f, 75.0f}, 0)));

    mMenuBar = new XMenuBar(0);
    mWindow->SetClient(mMenuBar);
    mEditMenu = mMenuBar->AddMenu(new XMenu("&Edit"));
    mClearEntry = mEditMenu->AddItem("&Clear");
    mEditMenu->AddItem("-");
    mLoadEntry = mEditMenu->AddItem("&Load");
    mSaveEntry = mEditMenu->AddItem("&Save");

    // Without an item there is nothing to name or switch; ShowProperties turns these three on once
    // an item is made or selected.
    mNameEdit->SetActive(false);
    mCaptionEdit->SetActive(false);
    mActiveCheck->SetActive(false);
    // Brackets and parentheses must go in: a caption carries its hotkey in parentheses.
    mCaptionEdit->SetAcceptAll(true);

    // The entry lives in the frame's Tools menu and not in mWindow, so deleting the window does
    // not take it along and the destructor removes it by itself.
    if (g_pXFrame && g_pXFrame->GetToolsMenu()) {
        mMenuEntry = g_pXFrame->GetToolsMenu()->AddItem(kShowText);
        mMenuEntry->SetListener(this);
    }

    mWindow->SetVisible(false);
    // From here on mContainer is the canvas or the control of a living group; FreeItem and Clear
    // set it back to the canvas when that group goes.
    mContainer = mCanvas;
}

DlgEdit::~DlgEdit() {
    // The controls and the frames inside groups belong to no window: the items free them.
    Clear();
    delete mWindow;
    mWindow = nullptr;
    mContainer = nullptr;
    mSelection = nullptr;
    // A requester opened from Load or Save was given this object as its listener and would
    // otherwise report to it after its end.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    if (mMenuEntry && g_pXDesktop && g_pXFrame && g_pXFrame->GetToolsMenu()) {
        g_pXFrame->GetToolsMenu()->RemoveChild(mMenuEntry);
        delete mMenuEntry;
    }
    mMenuEntry = nullptr;
}

// ---- Looking items up ----

DlgEditItem* DlgEdit::FindItemByFrame(const XElement* frame) const {
    // A null frame must not be searched for, as it would match an item whose frame has been set to
    // null.
    if (!frame) return nullptr;
    for (const auto& [name, item] : mItems)
        if (item->mFrame == frame) return item;
    return nullptr;
}

DlgEditItem* DlgEdit::FindItemByControl(const XElement* control) const {
    if (!control) return nullptr;
    for (const auto& [name, item] : mItems)
        if (item->mControl == control) return item;
    return nullptr;
}

// Falls back to the canvas when there is no item, frame or parent, so callers use the result
// without a test.
XWindow* DlgEdit::HolderOf(const DlgEditItem* item) const {
    XWindow* parent = item && item->mFrame ? item->mFrame->GetParent() : nullptr;
    return parent ? parent : mCanvas;
}

// True also when the window is the group's own control. With group B inside group A, asking
// whether B is within A steps from B's control to B's item, then to its frame's parent, which is
// A's control, and answers true.
bool DlgEdit::IsWithinGroup(const XWindow* window, const DlgEditItem* group) const {
    if (!group || group->mTypeIndex != XCT_GROUP) return false;
    // Up from the window through the groups holding it; every step is one item, so the
    // walk ends within their count even if the items were inconsistent.
    size_t steps = mItems.size() + 1;
    for (const XWindow* w = window; w && w != mCanvas && steps-- > 0;) {
        if (w == group->mControl) return true;
        const DlgEditItem* holder = FindItemByControl(w);
        if (!holder || !holder->mFrame) return false;
        w = holder->mFrame->GetParent();
    }
    return false;
}

// Returns false with the frame still where it was when the move would make a ring of groups. The
// check comes before the frame is taken from its old parent, so a refusal leaves nothing half
// done.
bool DlgEdit::MoveFrameInto(DlgEditItem* item, XWindow* container) {
    if (IsWithinGroup(container, item)) {
        GetConsole()->Print("!DlgEdit: a group cannot contain itself");
        return false;
    }
    if (XWindow* parent = item->mFrame->GetParent()) parent->RemoveChild(item->mFrame);
    container->AddChild(item->mFrame);
    return true;
}

// ---- Events ----

bool DlgEdit::PassOver() {
    UpdatePositionFields();
    return false;
}

bool DlgEdit::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_ACTIVATED: return OnClick(*event);
        // Both kinds go through OnChange, so a double click on a list row selects its item just as
        // a change of row does.
        case XN_DOUBLECLICK:
        case XN_CHANGED: return OnChange(*event);
        case XN_RESIZED:
            // The window's own resizing moves the strip; a resizing from any other sender falls
            // through to the fields. mProperties is still missing while the constructor is at
            // work.
            if (event->mSender == mWindow && mWindow && mProperties) {
                const XRect client = mWindow->GetClientRect();
                mProperties->SetRect(
                    XRect{0.0f, client.height - kPropertiesHeight, client.width, kPropertiesHeight});
                return true;
            }
            // A frame being dragged or sized: the fields follow every step.
            return PassOver();
        case XN_FOCUSED:
            if (DlgEditItem* item = FindItemByFrame(event->mSender)) {
                mSelection = item;
                UpdatePositionFields();
                Select(item);
                return true;
            }
            // Focus on the canvas itself ends work inside a group: the next new control goes onto
            // the canvas again, while the selection stays.
            if (event->mSender == mCanvas) mContainer = mCanvas;
            return PassOver();
        case XN_CLOSE:
            if (mMenuEntry) mMenuEntry->SetText(XMenuText(kShowText));
            mWindow->SetVisible(false);
            return true;
        case XN_FILE_CHOSEN:
            if (g_pXFileRequester) {
                const BLString path = g_pXFileRequester->GetFileName().ToNarrow();
                // OnClick handed the pressed menu entry to the requester as its context, which is
                // how one requester serves both loading and saving.
                if (g_pXFileRequester->mContext == mLoadEntry)
                    LoadDialog(path);
                else if (g_pXFileRequester->mContext == mSaveEntry)
                    SaveDialog(path);
            }
            return PassOver();
        default: return PassOver();
    }
}

// Every click counts as handled, even one from a sender that matches nothing here.
bool DlgEdit::OnClick(const XEvent& event) {
    XElement* sender = event.mSender;
    if (!sender) return true;
    if (sender == mCaptureButton) {
        CaptureIntoGroup();
    } else if (sender == mClearEntry) {
        Clear();
    } else if (sender == mLoadEntry || sender == mSaveEntry) {
        const bool load = sender == mLoadEntry;
        if (g_pXFileRequester)
            g_pXFileRequester->Show(this, load ? "Load dialog" : "Save dialog", u".xml", u"*.xml",
                                    load ? XFileRequester::kOpen : XFileRequester::kSave, sender);
    } else if (sender == mActiveCheck) {
        if (mSelection) {
            mSelection->mActive = mActiveCheck->IsChecked() ? 1 : 0;
            mSelection->mControl->SetActive(mSelection->mActive != 0);
        }
    } else if (sender == mMenuEntry) {
        if (mWindow->IsShown()) {
            mMenuEntry->SetText(XMenuText(kShowText));
            mWindow->SetVisible(false);
        } else {
            mMenuEntry->SetText(XMenuText(kHideText));
            mWindow->SetVisible(true);
        }
    } else if (sender == mAssignButton) {
        if (mSelection) {
            // Only the item's name changes; its key in mItems stays the one AddItem gave it. Code
            // that needs the item in the map therefore looks for the pointer and not for the name.
            mSelection->mName = mNameEdit->GetText();
            BLString caption = mCaptionEdit->GetText();
            // The field shows a hotkey as "Open(O)", while controls and files use "Open[O]";
            // brackets typed directly pass through unchanged.
            caption.Replace('(', '[');
            caption.Replace(')', ']');
            mSelection->mControl->SetText(caption);
        }
    } else if (sender == mDeleteButton) {
        if (mSelection) {
            DeleteItem(mSelection);
            mSelection = nullptr;
            // With no selection left this empties the X, Y, W and H fields.
            UpdatePositionFields();
        }
    } else {
        for (int type = 1; type <= kTypeButtonCount; ++type)
            if (sender == mTypeButtons[type - 1]) NewControl(type);
    }
    return true;
}

bool DlgEdit::OnChange(const XEvent& event) {
    XElement* sender = event.mSender;
    if (sender && sender == mItemList) {
        // The row's data identifies the item, as mListValue stays the same for the item's whole
        // life. A value of 0 matches no item, which leaves nothing selected.
        const int32_t value = mItemList->GetItemData(event.mA.i);
        mSelection = nullptr;
        for (const auto& [name, item] : mItems)
            if (value != 0 && item->mListValue == value) mSelection = item;
        UpdatePositionFields();
        if (mSelection) Select(mSelection);
        return true;
    }
    const bool field =
        sender && (sender == mXEdit || sender == mYEdit || sender == mWEdit || sender == mHEdit);
    // Typing in the Name or Caption field also ends here without effect on the item; those two
    // take hold only through Assign.
    if (!field || !mSelection) return PassOver();
    // The field counts from the holder's client origin, and the control sits kInset inside its
    // frame. With the holder's client at x 105, typing 20 moves the frame to 125 - kInset, so the
    // control lands on 125 and the field reads 20 again.
    const XRect c = mSelection->mControl->GetRect();
    const XRect r = HolderOf(mSelection)->GetClientRect();
    const float v = float(LeadingNumber(sender->GetText()));
    const float inset = DlgEditFrame::kInset;
    DlgEditFrame* frame = mSelection->mFrame;
    if (sender == mXEdit)
        frame->MoveTo(v + r.x - inset, c.y - inset);
    else if (sender == mYEdit)
        frame->MoveTo(c.x - inset, v + r.y - inset);
    else if (sender == mWEdit)
        frame->ResizeTo(v + 2.0f * inset, c.height + 2.0f * inset);
    else
        frame->ResizeTo(c.width + 2.0f * inset, v + 2.0f * inset);
    return true;
}

// ---- Making and selecting items ----

void DlgEdit::NewControl(int type) {
    const XRect small{5.0f, 5.0f, 70.0f, 25.0f};
    const XRect edit{5.0f, 5.0f, 70.0f, 20.0f};
    const XRect label{5.0f, 5.0f, 100.0f, 20.0f};
    const XRect large{5.0f, 5.0f, 100.0f, 100.0f};
    // One counter serves all types, so the first two controls may be "Button1" and "Label2". Clear
    // does not set it back. Types made without this helper do not advance it.
    auto named = [this](const char* stem) {
        BLString text;
        text.Format("%s%d", stem, ++mNameCounter);
        return text;
    };
    XElement* control = nullptr;
    switch (type) {
        case XCT_BUTTON: control = new XButton(small, named("Button")); break;
        case XCT_TOGGLEBUTTON: control = new XToggleButton(small, named("ToggleButton")); break;
        case XCT_CHECKBOX: control = new XCheckBox(small, named("Checkbox")); break;
        case XCT_STATEBOX: control = new XStateBox(small, named("Statebox")); break;
        case XCT_EDITBOX: control = new XEditBox(edit, named("Editbox")); break;
        case XCT_LABEL: control = new XLabel(label, named("Label"), 0); break;
        case XCT_LISTBOX:
            control = new XListBox(large, 0);
            control->SetText(named("Listbox"));
            break;
        case XCT_RADIOBUTTON: control = new XRadioButton(small, named("Radiobutton")); break;
        case XCT_RADIOGROUP: control = new XRadioGroup(large, named("Radiogroup")); break;
        case XCT_SCROLLBAR:
            control = new XScrollBar(large, true, 0, 0);
            control->SetText(named("Scrollbar"));
            break;
        case XCT_COLUMNLIST: control = new XColumnList(large, 2, 14.0f); break;
        case XCT_DROPLIST: control = new XDropList(large, "Option"); break;
        case XCT_TREEVIEW: control = new XTreeView(large); break;
        case XCT_GROUP: control = new XGroup(large, named("Group")); break;
        default: return; // the menu bar is never made
    }
    // No name is passed, so AddItem calls the item by its control's text.
    AddItem(type, mContainer ? mContainer : mCanvas, control, nullptr);
}

// Only the frame becomes a child of the container; the control hangs on the frame, and the item
// has to free both. A null name means the control's own text is used.
void DlgEdit::AddItem(int type, XWindow* container, XElement* control, const BLString* name) {
    auto* item = new DlgEditItem();
    item->mControl = control;
    item->mFrame = new DlgEditFrame(control->GetRect());
    item->mFrame->SetListener(this);
    item->mFrame->SetControl(control);
    control->SetListener(this);
    item->mTypeIndex = type;
    item->mWritten = 0;
    item->mName = name ? *name : control->GetText();
    item->mListValue = mNextListValue++;

    container->AddChild(item->mFrame);

    // The item must be in the map before its frame gets the focus below, because the XN_FOCUSED
    // case finds it there by its frame.
    mItems.emplace(item->mName, item);
    item->mActive = 1;

    const char* typeName = XControlTypeName(type);
    item->mListId = mItemList->AddItem(typeName ? typeName : "", item->mListValue, false);
    mItemList->Select(item->mListId, 0);

    if (g_pXDesktop) g_pXDesktop->SetFocus(item->mFrame);
    mSelection = item;
    UpdatePositionFields();

    ShowProperties(item, false);

    // A new group becomes the container, so the controls made next go into it; after any other
    // type the container stays as it was.
    mContainer = type == XCT_GROUP ? static_cast<XGroup*>(control) : container;
}

// withHotkey adds the hotkey in parentheses, the form that Assign turns into brackets again.
void DlgEdit::ShowProperties(DlgEditItem* item, bool withHotkey) {
    mNameEdit->SetText(item->mName);
    mCaptionEdit->SetText(withHotkey ? CaptionOf(item->mControl, '(', ')') : item->mControl->GetText());
    mNameEdit->SetActive(true);
    mCaptionEdit->SetActive(true);
    mActiveCheck->SetActive(true);
    mActiveCheck->SetChecked(item->mActive != 0);
}

// With Ctrl held, the item is first moved into the current container. Select group G, then
// Ctrl+click two labels: the first goes into G, the last line sets the container to its holder, G
// again, and the second follows.
void DlgEdit::Select(DlgEditItem* item) {
    if (!item) return;
    const XInputSource& input = GetXInput();
    const bool control = input.IsKeyDown(kLeftControlKey) || input.IsKeyDown(kRightControlKey);
    // A selected group is its own container, so Ctrl+clicking it again is ruled out here before
    // MoveFrameInto would print its refusal.
    if (control && mContainer && mContainer != item->mControl && MoveFrameInto(item, mContainer)) {
        // The frame keeps its offset, now from the container's client origin.
        const XRect r = item->mFrame->GetRect();
        GetConsole()->Print("%.f %.f\n", double(r.x), double(r.y));
    }
    mItemList->Select(item->mListId, 0);
    if (g_pXDesktop) g_pXDesktop->SetFocus(item->mFrame);
    mSelection = item;
    UpdatePositionFields();

    ShowProperties(item, true);

    mContainer = item->mTypeIndex == XCT_GROUP ? static_cast<XGroup*>(item->mControl) : HolderOf(item);
}

// Shows the control relative to its holder: a control at x 130 in a holder whose client starts at
// 105 reads 25. mHEdit is the last of the four fields to be made, so testing it covers them all.
void DlgEdit::UpdatePositionFields() {
    XEditBox* fields[4] = {mXEdit, mYEdit, mWEdit, mHEdit};
    // Events that come while the window is being built find no fields yet.
    if (!mHEdit) return;
    if (!mSelection || !mSelection->mControl || !mContainer) {
        for (XEditBox* field : fields) field->SetText("");
        return;
    }
    const XRect r = HolderOf(mSelection)->GetClientRect();
    const XRect c = mSelection->mControl->GetRect();
    const int values[4] = {int(c.x) - int(r.x), int(c.y) - int(r.y), int(c.width), int(c.height)};
    for (int i = 0; i < 4; ++i) {
        // A field that reads the number already (one being typed into) is left alone.
        if (LeadingNumber(fields[i]->GetText()) == values[i]) continue;
        BLString text;
        text.Format("%d", values[i]);
        fields[i]->SetText(text);
    }
}

// ---- Deleting, capturing, clearing ----

void DlgEdit::FreeItem(DlgEditItem* item) {
    // Both pointers are let go before the deletion, since the container may be this very group's
    // control.
    if (mContainer == item->mControl) mContainer = mCanvas;
    if (mSelection == item) mSelection = nullptr;
    delete item->mControl;
    item->mControl = nullptr;
    delete item->mFrame;
    item->mFrame = nullptr;
    // Searched by pointer: the key is the name from AddItem, which Assign may have changed since.
    for (auto it = mItems.begin(); it != mItems.end(); ++it) {
        if (it->second != item) continue;
        mItems.erase(it);
        break;
    }
    mItemList->RemoveItem(item->mListId);
    delete item;
}

void DlgEdit::DeleteItem(DlgEditItem* item) {
    if (item->mTypeIndex == XCT_GROUP) {
        // The members first, and an inner group's before the group itself: no item may
        // keep a frame that went with a deleted group control.
        std::vector<DlgEditItem*> members;
        // The members are collected first because each DeleteItem erases from mItems, which must
        // not happen while this loop walks it. For a label in group H in group G the order of
        // deletion is label, H, G.
        for (const auto& [name, other] : mItems)
            if (other != item && other->mFrame && other->mFrame->GetParent() == item->mControl)
                members.push_back(other);
        for (DlgEditItem* member : members) DeleteItem(member);
    }
    FreeItem(item);
}

// Takes in the frames lying directly on the canvas that have at least one corner inside the
// selected group; members of other groups stay where they are.
void DlgEdit::CaptureIntoGroup() {
    if (!mSelection || mSelection->mTypeIndex != XCT_GROUP) return;
    auto* group = static_cast<XGroup*>(mSelection->mControl);
    const XRect g = group->GetRect();
    for (const auto& [name, item] : mItems) {
        if (item == mSelection || item->mFrame->GetParent() != mCanvas) continue;
        const XRect f = item->mFrame->GetRect();
        // For a group from 100 to 200 both ways, a frame at 50,50 sized 60 by 60 has its corner
        // 110,110 inside and is taken. One sized 200 by 200 surrounds the group with no corner
        // inside and is left.
        const bool corner = g.Contains(f.x, f.y) || g.Contains(f.x + f.width, f.y) ||
                            g.Contains(f.x + f.width, f.y + f.height) || g.Contains(f.x, f.y + f.height);
        if (!corner) continue;
        // The change of parent keeps the frame's offset and so shifts it; moving it back to the
        // noted place leaves it where it was seen. An outer group that holds the selected one is
        // refused by MoveFrameInto and stays.
        const float x = f.x, y = f.y;
        if (MoveFrameInto(item, group)) item->mFrame->MoveTo(x, y);
    }
}

void DlgEdit::Clear() {
    // All groups are emptied before anything is deleted. The map's order knows nothing of nesting,
    // so a group may be deleted before its members, and would take their frames with it.
    for (const auto& [name, item] : mItems) {
        if (item->mTypeIndex == XCT_GROUP)
            if (auto* group = dynamic_cast<XWindow*>(item->mControl))
                for (int i = 0; i < group->GetChildSlotCount(); ++i)
                    if (XElement* child = group->GetChildAt(i)) group->RemoveChild(child);
    }
    for (const auto& [name, item] : mItems) {
        delete item->mFrame;
        delete item->mControl;
        delete item;
    }
    mItems.clear();
    mItemList->Clear();
    mSelection = nullptr;
    mContainer = mCanvas;
}

// ---- Files ----

void DlgEdit::LoadDialog(const BLString& path) {
    mSelection = nullptr;
    BLXmlDocument document;
    // The base library names the file when it cannot be read.
    if (!document.LoadFile(path.ToWide())) return;
    // Done only once the file has been read, so an unreadable file leaves the items as they were.
    // A file that reads but has no "dialog" element leaves the editor empty.
    Clear();
    const BLXmlElement* root = nullptr;
    for (const BLXmlElement* e = document.FirstChildElement(); e && !root; e = e->NextSiblingElement())
        if (NarrowText(e->Value()).Compare("dialog") == 0) root = e;
    if (!root) return;
    const int w = IntAttributeOf(*root, "w"), h = IntAttributeOf(*root, "h");
    mHelpText = NarrowText(root->Attribute("help"));
    // A root that gives neither size reads as 0 + 0, and the canvas then keeps the size it has.
    if (w + h > 0) mCanvas->ResizeTo(float(w), float(h));
    // Both are for LoadControl's message about deep nesting: the file to name, and a flag that
    // lets it appear once per load.
    mLoading = path;
    mTooDeep = false;
    for (const BLXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        LoadControl(*e, 0);
    mContainer = mCanvas;
}

void DlgEdit::LoadControl(const BLXmlElement& element, int depth) {
    const int type = TypeOfElement(element);
    if (type == XCT_UNKNOWN || type == XCT_MENUBAR) return;
    // Bounds the recursion. The root's children have depth 0, so a limit of 2 would keep a group
    // and one inside it, and drop a third together with its members.
    if (type == XCT_GROUP && depth >= kMaxGroupDepth) {
        if (!mTooDeep) ConPrintAndLog("?DlgEdit: groups nested too deeply in '%s'", mLoading.GetText());
        mTooDeep = true;
        return;
    }
    const char16_t* nameAttribute = element.Attribute("name");
    const BLString name = NarrowText(nameAttribute);
    const BLString caption = NarrowText(element.Attribute("caption"));
    const int active = IntAttributeOf(element, "active");
    const int x = IntAttributeOf(element, "x"), y = IntAttributeOf(element, "y");
    // A missing, negative or tiny size becomes 10, so the control keeps some area on the canvas.
    const int w = std::max(IntAttributeOf(element, "w"), 10), h = std::max(IntAttributeOf(element, "h"), 10);
    const XRect rect{float(x), float(y), float(w), float(h)};
    XElement* control = nullptr;
    switch (type) {
        // Without "scrollbar": a file does not keep it.
        case XCT_LISTBOX: control = new XListBox(rect, 0); break;
        case XCT_GROUP: control = new XGroup(rect, caption); break;
        default:
            if (XControlMaker maker = XGetControlMaker(type)) control = maker(rect, caption, element);
            break;
    }
    // A type without a maker, or a maker that returns nothing, skips this element and the load
    // goes on with the next.
    if (!control) return;
    // Loading members and AddItem both change mContainer. The value is kept here so that the
    // group's own frame goes into the outer window and the next sibling starts from there too.
    XWindow* const outer = mContainer;
    if (type == XCT_GROUP) {
        // The members are placed in the group before the group is placed, and move along
        // when its frame puts it in its place.
        mContainer = static_cast<XGroup*>(control);
        for (const BLXmlElement* e = element.FirstChildElement(); e; e = e->NextSiblingElement())
            LoadControl(*e, depth + 1);
        mContainer = outer;
    }
    control->SetActive(active != 0);
    // A control without a name is called by its text, as a new one is.
    AddItem(type, mContainer, control, nameAttribute ? &name : nullptr);
    mContainer = outer;
}

void DlgEdit::SaveDialog(const BLString& path) {
    ItemMap order;
    const float height = mCanvas->GetRect().height;
    int counter = 0;
    // Gathers all items under a sort key made from type, place and name, which gives the controls
    // on the canvas their order in the file. The running number sets apart items that are
    // otherwise alike.
    for (const auto& [name, item] : mItems) {
        if (item->mWritten) continue;
        const XRect c = item->mControl->GetRect();
        order.emplace(XDialogSortKey(item->mTypeIndex, height, c.x, c.y, item->mName, counter++), item);
    }

    BLXmlDocument document(path.ToWide());
    document.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = new BLXmlElement("dialog");
    root->SetAttribute("version", "0.1");
    root->SetAttribute("w", int(mCanvas->GetRect().width));
    root->SetAttribute("h", int(mCanvas->GetRect().height));
    root->SetAttribute("help", mHelpText.ToWide());
    document.LinkEndChild(root);
    // Only items directly on the canvas start here; WriteControl reaches the members of groups by
    // recursion, so each lands inside its group's element.
    for (const auto& [key, item] : order)
        if (!item->mWritten && item->mFrame->GetParent() == mCanvas) WriteControl(*root, item);
    // The base library reports a file it cannot write.
    document.SaveFile();
    // The marks have to go again, or the next save would skip these items.
    for (const auto& [name, item] : mItems) item->mWritten = 0;
}

void DlgEdit::WriteControl(BLXmlElement& parent, DlgEditItem* item) {
    XElement* control = item->mControl;
    auto* element = new BLXmlElement(XControlTypeName(item->mTypeIndex));
    element->SetAttribute("name", item->mName.ToWide());
    element->SetAttribute("caption", CaptionOf(control, '[', ']').ToWide());
    element->SetAttribute("active", control->IsActive() ? 1 : 0);
    // Positions are written relative to the holder's client origin, the same numbers the X and Y
    // fields show: 130 in a holder starting at 105 is saved as 25.
    const XRect origin = HolderOf(item)->GetClientRect();
    const XRect c = control->GetRect();
    element->SetAttribute("x", int(c.x - origin.x));
    element->SetAttribute("y", int(c.y - origin.y));
    element->SetAttribute("w", int(c.width));
    element->SetAttribute("h", int(c.height));
    if (item->mTypeIndex == XCT_GROUP) {
        if (auto* group = dynamic_cast<XWindow*>(control)) {
            // Each frame belongs to one item; members follow the group's child slots.
            std::unordered_map<const XElement*, DlgEditItem*> byFrame;
            for (const auto& [name, other] : mItems)
                if (!other->mWritten && other->mFrame && other->mFrame->GetParent() == group)
                    byFrame.emplace(other->mFrame, other);
            for (int i = 0; i < group->GetChildSlotCount(); ++i) {
                XElement* child = group->GetChildAt(i);
                // An empty slot, or a child that is not the frame of an item still to be written,
                // is passed over.
                auto it = child ? byFrame.find(child) : byFrame.end();
                if (it == byFrame.end() || it->second->mWritten) continue;
                WriteControl(*element, it->second);
                it->second->mWritten = 1;
            }
        }
    }
    item->mWritten = 1;
    parent.LinkEndChild(element);
}
