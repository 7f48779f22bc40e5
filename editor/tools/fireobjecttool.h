#pragma once
// The tool for the map's fire objects (edit mode 16, "Fire-Objects"): a dialog listing
// the placed fire objects by name, with buttons to make, clone, delete and find one and a
// box to rename the current one. A row chosen in the list goes to the fire object editor,
// which then has the 3-D view's events first; Shift+click picks the first object (by
// identifier) whose outer radius reaches the mouse ray's line. Making, cloning and
// deleting are steps of the editor's history. The list follows the scene: map reads (in
// reading order), "New", "Clone" and the steps add rows, "Delete" and the steps remove
// them, the map reset empties it.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <vector>

class EFireObject;
class XDialogHolder;
class XEditBox;
class XListBox;

class EFireObjectTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "burning.xml";

    EFireObjectTool();
    ~EFireObjectTool() override;

    // Entering the mode shows the window (the list is kept up to date all along).
    void ShowDialog();
    // Leaving it: both windows hidden, the editor's preview stopped and its object
    // dropped, no row selected; the current object stays.
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void ClearList();
    // A row for the object at the end of the list; it becomes the current one.
    void AddToList(EFireObject* fire);
    // Its row goes and it leaves the scene (its step owns it); the row at the same place
    // becomes current. An object without a row stays where it is.
    void RemoveFromList(EFireObject* fire);
    // Current, its row selected and its name in the box; the editor keeps its object.
    void SelectObject(EFireObject* fire);
    // The camera moves over the object at its height, without turning.
    void GotoObject(EFireObject* fire);
    bool OnEvent(const XEvent* event) override;

    EFireObject* GetCurrent() const { return mCurrent; }
    XDialogHolder* GetHolder() const { return mHolder; }
    bool IsShown() const;
    // The first fire object in identifier order whose outer radius reaches the ray's line.
    static EFireObject* Pick(const VisVector_cl& start, const VisVector_cl& end);
    static EFireObjectTool* GetInstance();

private:
    EFireObject* RowObject(int id) const;
    int RowIndexOf(const EFireObject* fire) const;
    void SortAndSelect();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mClone = nullptr;
    XElement* mGoto = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    EFireObject* mCurrent = nullptr;
    // The rows' values: an index into this.
    std::vector<EFireObject*> mRowObjects;
};

// The step of making or cloning (state 0: the object is in the scene) or deleting (state
// 1: it is out, and the entry owns it) one fire object; undo and redo both exchange.
class EFireObjectUndoEntry : public EUndoEntry {
public:
    EFireObjectUndoEntry(const BLString& description, EFireObject* fire, int state, bool owned);
    ~EFireObjectUndoEntry() override;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 484; }
    bool Toggle();

private:
    int mState;
    EFireObject* mFire;
    bool mOwned;
};
