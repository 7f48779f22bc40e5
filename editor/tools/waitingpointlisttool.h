#pragma once
// The tool for the map's waiting points (edit mode 0x1000): a dialog "Waiting Points"
// listing the points by name, with buttons to make, delete and find one. The point chosen
// in the list, or Shift+clicked in the 3-D view (the first in key order whose radius
// reaches the mouse ray's line), goes to the waiting point editor, which then has the
// view's events first. Making and deleting are steps of the editor's history. The list
// follows the scene: map reads, "New" and the steps add rows, "Delete" and the steps
// remove them, the map reset empties it.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"

#include <vector>

class EWaitingPoint;
class XDialogHolder;
class XEditBox;
class XListBox;

class EWaitingPointListTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "WaitingEditor.xml";

    EWaitingPointListTool();
    ~EWaitingPointListTool() override;

    // Entering the mode shows this window (the list is kept up to date all along).
    void ShowDialog();
    // Leaving the mode or closing: both windows hidden, no row and no point current.
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    // A row for the point, which becomes the current one (the list sorted A..Z).
    void AddPoint(EWaitingPoint* point);
    // The point's row and its ball go and it leaves the scene (its step owns it).
    void RemovePoint(EWaitingPoint* point);
    void Select(EWaitingPoint* point);
    bool OnEvent(const XEvent* event) override;

    EWaitingPoint* GetCurrent() const { return mCurrent; }
    XDialogHolder* GetHolder() const { return mHolder; }
    bool IsShown() const;
    static EWaitingPointListTool* GetInstance();

private:
    EWaitingPoint* RowPoint(int id) const;
    int RowOf(const EWaitingPoint* point) const;
    bool PickAt(float x, float y);

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mPointList = nullptr;
    XEditBox* mPointName = nullptr;
    XElement* mGoto = nullptr;
    EWaitingPoint* mCurrent = nullptr;
    // The rows' values: an index into this.
    std::vector<EWaitingPoint*> mRowPoints;
};

// The step of making (state 0: the point is in the scene) or deleting (state 1: it is
// out, and the entry owns it) one waiting point; undo and redo both exchange.
class EWaitingPointUndoEntry : public EUndoEntry {
public:
    EWaitingPointUndoEntry(const BLString& description, EWaitingPoint* point, int state, bool owned);
    ~EWaitingPointUndoEntry() override;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 260; }
    bool Toggle();

private:
    int mState;
    EWaitingPoint* mPoint;
    bool mOwned;
};
