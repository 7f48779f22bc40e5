#pragma once
// The dialog editor: the toolkit's own editor for dialog files. In its window the user
// picks control types from a palette, places, moves and sizes the controls on a canvas
// standing for the dialog being made, names and captions them in a properties panel,
// gathers them into groups, and loads and saves dialog files through the file requester.
//
// The controls on the canvas are real toolkit controls, but never children of a window:
// each is wrapped in a control frame, and only the frames are children of the canvas or
// of a group control. The editor owns every control and frame through its items.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>

class BLXmlElement;
class DlgEditFrame;
class XButton;
class XCheckBox;
class XDialog;
class XEditBox;
class XLabel;
class XListBox;
class XMenu;
class XMenuBar;
class XMenuItem;

// One edited control.
struct DlgEditItem {
    BLString mName;
    XElement* mControl = nullptr;   // owned
    DlgEditFrame* mFrame = nullptr; // owned
    int32_t mTypeIndex = 0;         // 1 to 15, the dialog file's type numbers
    int32_t mListId = -1;           // its entry in the item list
    uint8_t mActive = 1;            // what the "Active" box shows for it
    uint8_t mWritten = 0;           // set only while a save runs
    // The item list's user value for it: a 32-bit value cannot hold the item's address,
    // so the entry carries this number, unique among the editor's items.
    int32_t mListValue = 0;
};

class DlgEdit : public XListener {
public:
    static constexpr int kTypeButtonCount = 15;
    static constexpr float kPropertiesHeight = 84.0f;
    // Groups of a loaded file nest at most this deep (files come with modifications).
    static constexpr int kMaxGroupDepth = 32;

    // Builds the hidden window and puts its entry into the frame's "&Tools" menu.
    DlgEdit();
    // The editor's whole behaviour; true where the event was used.
    bool OnEvent(const XEvent* event) override;
    ~DlgEdit() override;
    DlgEdit(const DlgEdit&) = delete;
    DlgEdit& operator=(const DlgEdit&) = delete;

    // Replaces the edited dialog with a dialog file; a file that cannot be read leaves it
    // as it is, with nothing selected.
    void LoadDialog(const BLString& path);
    // Writes the edited dialog as a dialog file: groups first, then the controls by column
    // and within a column from the top; a group's members inside it in slot order.
    void SaveDialog(const BLString& path);

    using ItemMap = std::multimap<BLString, DlgEditItem*>; // by name, letter case ignored

    const ItemMap& GetItems() const { return mItems; }
    DlgEditItem* GetSelection() const { return mSelection; }
    XWindow* GetContainer() const { return mContainer; }
    const BLString& GetHelpText() const { return mHelpText; }
    XDialog* GetWindow() const { return mWindow; }
    XDialog* GetCanvas() const { return mCanvas; }
    XDialog* GetProperties() const { return mProperties; }
    XDialog* GetPalette() const { return mPalette; }
    XMenuBar* GetMenuBar() const { return mMenuBar; }
    XMenu* GetEditMenu() const { return mEditMenu; }
    XMenuItem* GetClearEntry() const { return mClearEntry; }
    XMenuItem* GetLoadEntry() const { return mLoadEntry; }
    XMenuItem* GetSaveEntry() const { return mSaveEntry; }
    XMenuItem* GetMenuEntry() const { return mMenuEntry; }
    // Type numbers 1 to 15; null outside.
    XButton* GetTypeButton(int type) const {
        return type >= 1 && type <= kTypeButtonCount ? mTypeButtons[type - 1] : nullptr;
    }
    XEditBox* GetNameEdit() const { return mNameEdit; }
    XEditBox* GetCaptionEdit() const { return mCaptionEdit; }
    XButton* GetAssignButton() const { return mAssignButton; }
    XButton* GetDeleteButton() const { return mDeleteButton; }
    XLabel* GetNameLabel() const { return mNameLabel; }
    XLabel* GetCaptionLabel() const { return mCaptionLabel; }
    XCheckBox* GetActiveCheck() const { return mActiveCheck; }
    XButton* GetCaptureButton() const { return mCaptureButton; }
    XListBox* GetItemList() const { return mItemList; }
    XEditBox* GetXEdit() const { return mXEdit; }
    XEditBox* GetYEdit() const { return mYEdit; }
    XEditBox* GetWEdit() const { return mWEdit; }
    XEditBox* GetHEdit() const { return mHEdit; }
    // The item whose frame or control is the element; null for none.
    DlgEditItem* FindItemByFrame(const XElement* frame) const;
    DlgEditItem* FindItemByControl(const XElement* control) const;

private:
    // Wraps a new control in its frame, puts it into the container, files and selects it.
    void AddItem(int type, XWindow* container, XElement* control, const BLString* name);
    void Select(DlgEditItem* item);
    void UpdatePositionFields();
    void CaptureIntoGroup();
    void Clear();
    void LoadControl(const BLXmlElement& element, int depth);
    void WriteControl(BLXmlElement& parent, DlgEditItem* item);

    // A palette button of the type was clicked.
    void NewControl(int type);
    // Deletes the item; a group's members go before it, inner groups' first.
    void DeleteItem(DlgEditItem* item);
    // Frees one item's control, frame, map and list entries.
    void FreeItem(DlgEditItem* item);
    // Whether the window is the group's own control or lies somewhere inside it.
    bool IsWithinGroup(const XWindow* window, const DlgEditItem* group) const;
    // The window that holds the item's frame: its parent, the canvas when it has none.
    XWindow* HolderOf(const DlgEditItem* item) const;
    // Moves a frame into another window; a group is never put inside itself.
    bool MoveFrameInto(DlgEditItem* item, XWindow* container);
    void ShowProperties(DlgEditItem* item, bool withHotkey);
    bool OnClick(const XEvent& event);
    bool OnChange(const XEvent& event);
    // The refresh that follows every event the editor passes over.
    bool PassOver();

    ItemMap mItems;
    XDialog* mWindow = nullptr;
    XDialog* mCanvas = nullptr;
    XDialog* mProperties = nullptr;
    XDialog* mPalette = nullptr;
    XMenuBar* mMenuBar = nullptr;
    XMenu* mEditMenu = nullptr;
    XMenuItem* mClearEntry = nullptr;
    XMenuItem* mLoadEntry = nullptr;
    XMenuItem* mSaveEntry = nullptr;
    XButton* mTypeButtons[kTypeButtonCount] = {};
    XEditBox* mNameEdit = nullptr;
    XEditBox* mCaptionEdit = nullptr;
    XButton* mAssignButton = nullptr;
    XButton* mDeleteButton = nullptr;
    XLabel* mNameLabel = nullptr;
    XLabel* mCaptionLabel = nullptr;
    XCheckBox* mActiveCheck = nullptr;
    XButton* mCaptureButton = nullptr;
    XListBox* mItemList = nullptr;
    XMenuItem* mMenuEntry = nullptr;
    XEditBox* mXEdit = nullptr;
    XEditBox* mYEdit = nullptr;
    XEditBox* mWEdit = nullptr;
    XEditBox* mHEdit = nullptr;
    DlgEditItem* mSelection = nullptr;
    XWindow* mContainer = nullptr;
    BLString mHelpText;

    // New controls are named from one counter for all types; the editor is made once, so
    // it counts from the program's start and across loads and clears.
    int mNameCounter = 0;
    int32_t mNextListValue = 1;
    // Where a loaded file's reading stands: the name for messages, and whether it nested
    // too deeply.
    BLString mLoading;
    bool mTooDeep = false;
};
