#pragma once
// The tool for the map's virtual objects (the virtual objects mode): invisible areas that
// give the ground inside them a terrain type and switch footprints, snow and dust effects.
// It lists them, creates, clones and deletes them, selects one from the list or by Shift
// and a click into its outline, hands the outline to the outline tool in fixed-height
// mode, and sets the name, height, terrain type, the three switches and the dust effect.
// Adding, cloning, deleting and the height and switch changes are undoable; renaming, the
// terrain type and the dust effect file are not.
//
// Objects a map reader reads while the tool exists enter its list by themselves.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "re_dodeziz/string.h"

#include <vector>

class EPolygonTool;
class EVirtualObject;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;

class EVirtualObjectTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "vobject.xml";

    EVirtualObjectTool();
    ~EVirtualObjectTool() override;
    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    void ForgetSelection();
    // A new map: the lists of the media and modification folders are read again.
    void FillTerrainList();
    void FillEffectList();

    // Selects the object's terrain type in "TerrainProperty", then appends its row; the
    // row's id.
    int AddObjectRow(EVirtualObject* object);
    // Out of the scene and the list; a selected object is no longer selected.
    void RemoveObjectRow(EVirtualObject* object);
    void SelectObject(EVirtualObject* object);
    // The row's object becomes the selected one; -1 (and no selection) without one.
    int SelectRow(int rowId);
    void RaiseHeight(float step);
    void LowerHeight(float step);
    void SetHeightFromEdit();
    bool OnEvent(const XEvent* event) override;
    // The editor's display of an object; the selected object is never switched off.
    void SetShown(EVirtualObject* object, bool on) const;

    EVirtualObject* GetSelected() const { return mSelected; }
    int GetSelectedRow() const { return mSelectedRow; }
    bool IsRepeating() const { return mRepeat; }
    EVirtualObject* GetObjectAt(int position) const;
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

private:
    EPolygonTool* PolygonTool() const;
    EVirtualObject* RowObject(int rowId) const;
    int DataOf(const EVirtualObject* object) const;
    bool IsListed(const EVirtualObject* object) const { return DataOf(object) >= 0; }
    void Fill(EVirtualObject* object);
    void ShowHeight();
    void ReleaseOutline();
    void ClearFields();
    void PushAlter();
    bool PickInView();
    void AddNew(EVirtualObject* object, const char* description);

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mClone = nullptr;
    XElement* mRaise = nullptr;
    XElement* mLower = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XEditBox* mHeight = nullptr;
    XCheckBox* mFootPrint = nullptr;
    XCheckBox* mSnow = nullptr;
    XCheckBox* mDust = nullptr;
    XDropList* mTerrain = nullptr;
    XDropList* mDustFile = nullptr;
    std::vector<EVirtualObject*> mRowObjects;
    EVirtualObject* mSelected = nullptr;
    int mSelectedRow = -1;
    // Set by the first auto-repeat of a height button: one undo entry a hold.
    bool mRepeat = false;
};

// The undo step of a virtual object: added (kind 0, the object in the scene), altered
// (kind 1: height, switches and dust effect file) or deleted (kind 2, the object out of
// the scene and owned by the entry). Undo and redo are the same toggle.
class EVirtualObjectUndoEntry : public EUndoEntry {
public:
    enum Kind { kAdded = 0, kAltered = 1, kDeleted = 2 };
    EVirtualObjectUndoEntry(const char* description, EVirtualObject* object, Kind kind);
    ~EVirtualObjectUndoEntry() override;
    EVirtualObjectUndoEntry(const EVirtualObjectUndoEntry&) = delete;
    EVirtualObjectUndoEntry& operator=(const EVirtualObjectUndoEntry&) = delete;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 368; }
    Kind GetKind() const { return mKind; }
    bool OwnsObject() const { return mOwned; }
    EVirtualObject* GetObject() const { return mObject; }

private:
    void Toggle();
    void Store();

    Kind mKind;
    EVirtualObject* mObject;
    bool mOwned = false;
    float mHeight = 0;
    bool mFootPrint = false, mSnow = false, mDust = false;
    BLString mDustFile;
};
