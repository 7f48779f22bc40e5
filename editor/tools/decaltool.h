#pragma once
// The decals tool (edit mode 0x10000): a tree of the decal textures, a copy of the chosen
// one following the mouse until the right button cancels it, each left press placing a
// decal there; picking by click or rubber band, moving with the left button, turning with
// the right (one decal about itself, several about their common centre, optionally in
// steps of 45 degrees), sizes in steps of 32 with an optional fixed aspect, paint order,
// clone and delete. Moves, turns, sizes and orders are "Edit Decal" undo entries.
//
// Rows of "List" and the undo entries know their decals by scene identifier: a decal that
// was deleted since is skipped, never touched.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <vector>

class EDecal;
class XCheckBox;
class XDialogHolder;
class XEditBox;
class XListBox;
class XTreeView;

class EDecalUndoEntry : public EUndoEntry {
public:
    EDecalUndoEntry() { mDescription = "Edit Decal"; }
    // A decal not yet in the entry is appended with its values; one already there has
    // them overwritten with the current ones.
    void Record(const EDecal& decal);
    // Swaps every stored value with the decal's (decals gone since are skipped), rebuilds
    // each and shows the tool's fields again.
    void Undo() override;
    void Redo() override { Undo(); }
    int GetSize() const override { return 32 * int(mRecords.size()); }
    int GetCount() const { return int(mRecords.size()); }

private:
    struct Values {
        int32_t id;
        VisVector_cl position;
        float rotation, width, height;
        int32_t paintOrder;
    };
    std::vector<Values> mRecords;
};

class EDecalTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "decals.xml";
    static constexpr const char16_t* kTextureFolder = u"base:/Textures/Decals";
    // Degrees and radians convert with pi as 3.141, as the decal's own mesh does.
    static constexpr float kPi = 3.141f;

    EDecalTool();
    ~EDecalTool() override;

    void ShowDialog();
    void HideDialog();
    void DeletePendingDecal();
    // Before a map is loaded: no selection, no pending decal (the load removes it), no rows.
    void ResetSelection();
    // A new map: the texture tree is read again.
    void ReloadTextures();
    // A row for the decal (its texture's name without folder and extension), then rebuilt.
    void AddToList(EDecal* decal);
    // The row alone (a decal read from a map keeps its mesh).
    void AddRow(EDecal* decal);
    void UpdateFields();
    // The rubber band's screen rectangle: decals lying wholly inside are selected.
    void SelectInRectangle(float x0, float y0, float x1, float y1);
    bool OnEvent(const XEvent* event) override;
    // The toolbar's "Snap Angles".
    void SetSnapAngles(bool on) { mSnapAngles = on; }

    XDialogHolder* GetHolder() const { return mHolder; }
    XListBox* GetList() const { return mList; }
    XTreeView* GetTree() const { return mTree; }
    const std::vector<BLWString>& GetTexturePaths() const { return mTexturePaths; }
    const std::vector<EDecal*>& GetSelected() const { return mSelected; }
    EDecal* GetPendingDecal() const { return mPendingDecal; }
    float GetNewDecalRotation() const { return mNewDecalRotation; }
    float GetSnapAccumulator() const { return mSnapAccumulator; }
    const VisVector_cl& GetRotationReference() const { return sRotationRef; }
    bool IsRubberBanding() const { return mRubberBand; }

private:
    void Place(const BLWString& texture);
    void PlaceCopy();
    void Pick(float x, float y);
    void Move(float x, float y);
    void Turn(float x, float y);
    void RightPress(float x, float y);
    void OnButton(XElement* sender, bool click);
    void DeleteSelectedRows();
    void Destroy(EDecal* decal);
    void TrackPending();
    void SelectRowOf(const EDecal* decal, int mode);
    EDecal* DecalOfRow(int row) const;
    void ShowDecalFields(const EDecal& decal);
    EDecalUndoEntry* NewEntry(const std::vector<EDecal*>& decals);

    XDialogHolder* mHolder = nullptr;
    XElement* mDelete = nullptr;
    XElement* mClone = nullptr;
    XElement* mWidthPlus = nullptr;
    XElement* mWidthMinus = nullptr;
    XElement* mHeightPlus = nullptr;
    XElement* mHeightMinus = nullptr;
    XElement* mOrderPlus = nullptr;
    XElement* mOrderMinus = nullptr;
    XCheckBox* mKeepAspect = nullptr;
    XEditBox* mWidth = nullptr;
    XEditBox* mHeight = nullptr;
    XEditBox* mPaintOrder = nullptr;
    XListBox* mList = nullptr;
    XTreeView* mTree = nullptr;

    std::vector<BLWString> mTexturePaths;
    std::vector<EDecal*> mSelected;
    EDecal* mPendingDecal = nullptr;
    EDecalUndoEntry* mDragEntry = nullptr;
    std::vector<VisVector_cl> mSavedPositions;
    std::vector<float> mSavedRotations;
    VisVector_cl mGroupCentre{0, 0, 0, 1};
    float mGroupAngle = 0.0f;
    float mNewDecalRotation = 0.0f;
    bool mSnapAngles = false;
    float mSnapAccumulator = 0.0f;
    bool mRubberBand = false;
    VisVector_cl mDownRayPoint{0, 0, 0, 1};
    EDecal* sPlacedDecal = nullptr;
    VisVector_cl sLastDragPoint{0, 0, 0, 1};
    VisVector_cl sRotationRef{0, 0, 0, 1};
};
