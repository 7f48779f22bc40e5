#pragma once
// "Prototype-Childs": the modal editor of one prototype's child list. It adds prototypes of
// the "Objects" category as children, removes them, copies them to a clipboard that
// outlives the dialog and pastes them into this or another prototype, sets each child's
// name, flags and burn states, and places the selected child by dragging it in a preview of
// the prototype with all its children.
//
// Every change acts on the prototype at once; Ok keeps it (the opener saves the file),
// Cancel copies back the backup taken at opening.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"

#include <memory>
#include <vector>

class EPrototype;
class EPrototypeChild;
class EPrototypeTile;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;

// The preview: orbit camera first; the left button moves the selected child in the camera
// plane (with Alt only its height), the right button turns it about x (Shift), y (Ctrl) or z.
class ChildEditorView : public EPreviewView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/ChildEditorView_512_RGB.tga";
    // Where the prototype stands while it renders, far from any map.
    static VisVector_cl Origin() { return VisVector_cl(50000, 50000, 0, 1); }
    // Below this sweep (radians) a turn changes nothing.
    static constexpr float kMinimumSweep = 0.01f;
    static constexpr float kSnapDistance = 20.0f;

    ChildEditorView(const XRect& rect, const BLString& text);

    bool OnInput(const XEvent* event) override;
    // Shows the prototype (null clears) with its children and resets the camera.
    void SetPrototype(EPrototype* prototype);
    void SetSelectedChild(EPrototypeChild* child);
    // The preview model again from the prototype with all its children.
    virtual void RefreshPreview();
    // Per frame while shown: frames and renders the prototype, marks a particle child.
    void Update() override;

    EPrototype* GetPrototype() const { return mPrototype; }
    EPrototypeChild* GetSelectedChild() const { return mSelectedChild; }
    EPreviewModel& GetModel() { return mModel; }

    bool mObjectSnap = false;
    bool mAngleSnap = false;
    VisVector_cl mLastDragPoint{0, 0, 0, 1};
    VisVector_cl mRotationReference{0, 0, 0, 1};
    VisVector_cl mPendingSnap{0, 0, 0, 1};
    VisMatrix3x3_cl mAccumulatedRotation;

protected:
    enum Modifier { kShiftKey, kCtrlKey, kAltKey };
    // Either key of the modifier held at the moment of asking.
    static bool IsHeld(Modifier modifier);

    // The view of another parts editor: its own picture and the names of its drag groups.
    ChildEditorView(const XRect& rect, const BLString& text, const char* targetName, const char* moveGroup,
                    const char* rotateGroup);
    // Between placing the model and rendering it: markers drawn, entities added.
    virtual void BeforeRender(std::vector<VisBaseEntity_cl*>& entities);
    // After the model is hidden again.
    virtual void AfterRender() {}

    VisVector_cl SelectedWorldPosition() const;
    // The unit vector of the axis the held keys choose, and its index (0 x, 1 y, 2 z).
    int RotationAxis(VisVector_cl& axis) const;
    // Where the pick ray through the screen point meets the plane through the selected child
    // perpendicular to the axis; false when the ray runs nearly along the plane.
    bool MeetAxisPlane(float x, float y, const VisVector_cl& axis, VisVector_cl& out) const;
    // A press: the camera-plane point under the pointer through the selected child becomes
    // the last drag point; no snap offset pending.
    void BeginMove(float x, float y);
    void Move(float x, float y);
    void Lift(float x, float y);
    // The right press: where the turn's plane is met becomes its reference.
    void BeginTurn(float x, float y);
    void Turn(float x, float y);
    void SnapStep();
    // The ground offset of a drag from the last drag point to the hit (the screen's right and
    // forward parts, each divided by the drag divisor); the hit becomes the last drag point.
    VisVector_cl DragStep(const VisVector_cl& hit);
    // The height change of a lift to the screen point; the last drag point takes the height.
    float LiftStep(float x, float y);

    EPrototype* mPrototype = nullptr;
    EPrototypeChild* mSelectedChild = nullptr;
    EPreviewModel mModel;
    const char* mMoveGroup = "Move Child";
    const char* mRotateGroup = "Rotate Child";
    // A snap offset at least this long is not taken.
    float mSnapLimit = kSnapDistance;
};

class EChildEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "childeditor.xml";
    static constexpr const char* kCategoryFolder = "Objects";

    EChildEditor();
    ~EChildEditor() override;

    // The prototype object editor's and the vehicle editor's door: the prototype to edit
    // (null ends the editing), then the window.
    void SetPrototype(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // The editor's per-frame call.
    void UpdatePreview();
    bool OnEvent(const XEvent* event) override;
    // Puts the backup back into the prototype, keeping what placed objects play.
    void RevertPrototype();

    EPrototype* GetPrototype() const { return mPrototype; }
    EPrototype* GetChosenPrototype() const { return mChosen; }
    EPrototypeChild* GetSelectedChild() const { return mSelected; }
    const std::vector<std::unique_ptr<EPrototypeChild>>& GetClipboard() const { return mClipboard; }
    const BLWString& GetGroupName() const { return mGroupName; }
    ChildEditorView* GetView() const { return mView; }
    EPrototypeTile* GetTile() const { return mTile; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;

private:
    void FindControls();
    void FillGroups();
    void FillPrototypes();
    void FillChildren();
    void FillLists();
    // Selects the list row of the child (none for null).
    void SelectRow(const EPrototypeChild* child);
    void UpdateChildControls();
    void UpdateBurnBoxes();
    void ApplyShowModel();
    void AddChild();
    void RemoveChild();
    void CopyToClipboard(const EPrototypeChild& child, bool empty);
    void CopyAll();
    void Paste();
    void Close(bool keep);
    void Choose(int row);
    void SelectChild(int row);
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);

    BLWString mGroupName;
    EPrototype* mPrototype = nullptr;
    std::unique_ptr<EPrototype> mBackup;
    EPrototype* mChosen = nullptr;
    EPrototypeChild* mSelected = nullptr;
    std::vector<std::unique_ptr<EPrototypeChild>> mClipboard;
    // What the rows of ProtoList and ChildList stand for (item data = index here).
    std::vector<EPrototype*> mProtoRows;
    std::vector<EPrototypeChild*> mChildRows;

    XDialogHolder* mHolder = nullptr;
    ChildEditorView* mView = nullptr;
    EPrototypeTile* mTile = nullptr;
    XDropList* mGroupList = nullptr;
    XListBox* mProtoList = nullptr;
    XListBox* mChildList = nullptr;
    XElement* mAdd = nullptr;
    XElement* mRemove = nullptr;
    XElement* mCopy = nullptr;
    XElement* mCopyAll = nullptr;
    XElement* mPaste = nullptr;
    XEditBox* mName = nullptr;
    XCheckBox* mInstantiate = nullptr;
    XCheckBox* mCollisionBox = nullptr;
    XCheckBox* mObjectSnap = nullptr;
    XCheckBox* mAngleSnap = nullptr;
    XDropList* mShowModel = nullptr;
    XCheckBox* mBurn[3] = {}; // BSNormal, BSHalfburned, BSFullburned
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
};
