#pragma once
// The editor's history window "History": the steps that can be undone ("UndoList",
// oldest first) and those that were undone ("RedoList", in the order they were undone),
// buttons to undo back to a chosen step, redo up to one and forget them all, three items
// of the "&Edit" menu and the toolbar's "Undo" and "Redo". It gives the program's undo
// history (Game/scene/undo.h) its rows while it exists.

#include "Game/scene/undo.h"
#include "editor/xgui/XElement.h"

#include <map>

class EToolbar;
class XDialogHolder;
class XListBox;
class XMenu;
class XMenuItem;

class EUndoDialogWindow : public XListener, public EUndoRows {
public:
    static constexpr const char* kDialogFile = "undo.xml";

    // The dialog file is read from the folder.
    EUndoDialogWindow(XMenu* editMenu, EToolbar* toolbar, const BLString& dialogFolder);
    ~EUndoDialogWindow() override;
    EUndoDialogWindow(const EUndoDialogWindow&) = delete;
    EUndoDialogWindow& operator=(const EUndoDialogWindow&) = delete;

    bool OnEvent(const XEvent* event) override;

    int AddUndoRow(EUndoEntry& entry) override;
    void RemoveUndoRow(EUndoEntry& entry) override;
    void AddRedoRow(EUndoEntry& entry) override;
    void RemoveRedoRow(EUndoEntry& entry) override;
    void ClearRedoRows() override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XListBox* GetUndoList() const { return mUndoList; }
    XListBox* GetRedoList() const { return mRedoList; }
    XMenuItem* GetUndoItem() const { return mUndoItem; }
    XMenuItem* GetRedoItem() const { return mRedoItem; }
    XMenuItem* GetShowItem() const { return mShowItem; }
    XElement* GetToolbarUndo() const { return mToolbarUndo; }
    XElement* GetToolbarRedo() const { return mToolbarRedo; }
    bool IsShown() const;

private:
    // The entry of the row, or null.
    EUndoEntry* UndoRowEntry(int id) const;
    EUndoEntry* RedoRowEntry(int id) const;
    void UndoNewest();
    void SelectLastUndoRow();
    void ToggleWindow(const char* showText, const char* hideText);
    static void Batch(bool on);

    XDialogHolder* mHolder = nullptr;
    XListBox* mUndoList = nullptr;
    XListBox* mRedoList = nullptr;
    XElement* mUndoButton = nullptr;
    XElement* mRedoButton = nullptr;
    XElement* mClearButton = nullptr;
    XMenuItem* mUndoItem = nullptr;
    XMenuItem* mRedoItem = nullptr;
    XMenuItem* mShowItem = nullptr;
    XElement* mToolbarUndo = nullptr;
    XElement* mToolbarRedo = nullptr;
    std::map<int, EUndoEntry*> mUndoRows;
    std::map<int, EUndoEntry*> mRedoRows;
};
