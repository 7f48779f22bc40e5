#pragma once
// The tool for the map's start and entry points (edit mode 0x20000): a dialog "StartEntry
// Points" listing the points by name, with buttons to make, delete and find one; in the
// 3-D view Shift+click picks the point nearest the mouse ray, a left drag moves the
// current point over the ground and Ctrl+right press or drag turns it toward the mouse.
// Making and deleting are steps of the editor's history; a drag is one group of the
// point's own steps. The list follows the scene: map reads, "New" and the steps add
// rows, "Delete" and the steps remove them, the map reset empties it.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <vector>

class EStartEntryPoint;
class XDialogHolder;
class XEditBox;
class XListBox;

class EStartEntryPointTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "StartEntryPointEditor.xml";

    EStartEntryPointTool();
    ~EStartEntryPointTool() override;

    // Entering the mode shows the window (the list is kept up to date all along).
    void ShowDialog();
    // Leaving it: the window hidden, no row and no point current.
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    // A row for the point, which becomes the current one.
    void AddPoint(EStartEntryPoint* point);
    // The point's row goes, its marker goes and it leaves the scene (its step owns it).
    void RemovePoint(EStartEntryPoint* point);
    // The point becomes current, is placed on the floor again (no step) and its row selected.
    void Select(EStartEntryPoint* point);
    void BeginMove(float x, float y);
    void RotateToward(float x, float y);
    bool OnEvent(const XEvent* event) override;

    EStartEntryPoint* GetCurrent() const { return mCurrent; }
    XDialogHolder* GetHolder() const { return mHolder; }
    bool IsAnchorValid() const { return mAnchorValid; }
    static EStartEntryPointTool* GetInstance();

private:
    EStartEntryPoint* RowPoint(int id) const;
    int RowOf(const EStartEntryPoint* point) const;
    void Forget();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mPointList = nullptr;
    XEditBox* mPointName = nullptr;
    XElement* mGoto = nullptr;
    EStartEntryPoint* mCurrent = nullptr;
    VisVector_cl mAnchor{0, 0, 0, 1};
    bool mAnchorValid = false;
    // The rows' values: an index into this.
    std::vector<EStartEntryPoint*> mRowPoints;
};

// The step of making (state 0: the point is in the scene) or deleting (state 1: it is
// out, and the entry owns it) one start and entry point; undo and redo both exchange.
class EStartEntryPointUndoEntry : public EUndoEntry {
public:
    EStartEntryPointUndoEntry(const BLString& description, EStartEntryPoint* point, int state, bool owned);
    ~EStartEntryPointUndoEntry() override;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 260; }
    bool Toggle();

private:
    int mState;
    EStartEntryPoint* mPoint;
    bool mOwned;
};
