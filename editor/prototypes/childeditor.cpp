/*
 * Edits the child records of one prototype in a modal dialog, with a 3D preview where the selected
 * child is dragged and turned. List picks, boxes and drags write straight into the live prototype;
 * the copy taken in SetPrototype is what Cancel puts back, while Ok just drops it. Control events
 * enter through OnEvent and reach the edit methods, and mouse input goes to the view, which
 * changes the same child record the dialog has selected. Dialog and view hold raw pointers to
 * child records, so whatever removes or replaces records must first clear the selection and
 * afterwards refill the lists.
 */
#include "editor/prototypes/childeditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Narrow boxes and lists show wide texts as UTF-8.
BLString ChildBox(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}
// The way back from ChildBox: box and list texts are UTF-8 and are widened before they are stored
// as a name or compared with a folder name.
BLWString ChildWide(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

constexpr float kChildPi = 3.14159265358979f;
// Scales the pointer's travel down to the child's: 16.6 units along the view plane move the child
// 10.
constexpr float kDragDivisor = 1.66f;
// Runs parallel to kBurnBits: the box at index i switches bit i of a child's mBurnStatus, so both
// arrays must keep the same order.
const char* const kBurnBoxNames[3] = {"BSNormal", "BSHalfburned", "BSFullburned"};
const int kBurnBits[3] = {1, 2, 4};

// Toolkit key codes (left and right) of the modifiers the drags read.
constexpr int kChildShift[2] = {64, 65}, kChildCtrl[2] = {66, 67}, kChildAlt[2] = {68, 69};

bool ChildHeld(const int (&keys)[2]) {
    return GetXInput().IsKeyDown(keys[0]) || GetXInput().IsKeyDown(keys[1]);
}

float ChildDot(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VisVector_cl ChildCross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A vector without length gives zero instead of a division by zero; DragStep relies on this when
// the camera looks straight down.
VisVector_cl ChildUnit(const VisVector_cl& v) {
    const float len = std::sqrt(ChildDot(v, v));
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : VisVector_cl(0, 0, 0);
}

// Halves away from zero, as the designer expects of a snapped angle.
float ChildSnapAngle(float degrees) {
    // 22 degrees is 0.49 steps and gives 0, 23 is 0.51 and gives 45, and -22.5 gives -45. Rounding
    // works on the positive amount and puts the sign back, so both directions behave alike.
    const float steps = degrees / 45.0f;
    return 45.0f * (steps < 0.0f ? -std::floor(-steps + 0.5f) : std::floor(steps + 0.5f));
}

} // namespace

// ---- the view -------------------------------------------------------------------------

ChildEditorView::ChildEditorView(const XRect& rect, const BLString& text)
    : EPreviewView(rect, text, kTargetName, false) {}

// For views that need their own render target and their own undo group names; the shorter
// constructor leaves the group names at their defaults.
ChildEditorView::ChildEditorView(const XRect& rect, const BLString& text, const char* targetName,
                                 const char* moveGroup, const char* rotateGroup)
    : EPreviewView(rect, text, targetName, false), mMoveGroup(moveGroup), mRotateGroup(rotateGroup) {}

void ChildEditorView::SetPrototype(EPrototype* prototype) {
    mPrototype = prototype;
    // Deselects while the model still holds the old prototype, because the highlight has to be
    // taken off the old child before the model is rebuilt.
    SetSelectedChild(nullptr);
    if (prototype)
        mModel.SetPrototype(prototype, true);
    else
        mModel.Clear();
    ResetCamera();
}

// Takes the highlight off the previous child before the pointer changes. The previous record must
// therefore still exist, so callers deselect first and delete afterwards.
void ChildEditorView::SetSelectedChild(EPrototypeChild* child) {
    mModel.SetChildHighlight(mSelectedChild, false);
    mSelectedChild = child;
    mModel.SetChildHighlight(mSelectedChild, true);
}

// Rebuilds the whole model from the prototype; needed after children are added or removed, since
// the model does not follow the child list by itself here.
void ChildEditorView::RefreshPreview() {
    if (mPrototype) mModel.SetPrototype(mPrototype, true);
}

// Child positions are relative to the prototype, while picking works in world space, so the
// preview's origin is added. Without a selection the result is the origin itself.
VisVector_cl ChildEditorView::SelectedWorldPosition() const {
    const VisVector_cl o = Origin();
    const VisVector_cl p = mSelectedChild ? mSelectedChild->mPosition : VisVector_cl(0, 0, 0);
    return VisVector_cl(p.x + o.x, p.y + o.y, p.z + o.z);
}

// Shift turns about x, Ctrl about y and no modifier about z; Shift wins when both are held. The
// returned index matches the axis, and Turn uses it to pick the Euler angle.
int ChildEditorView::RotationAxis(VisVector_cl& axis) const {
    if (IsHeld(kShiftKey)) {
        axis = VisVector_cl(1, 0, 0);
        return 0;
    }
    if (IsHeld(kCtrlKey)) {
        axis = VisVector_cl(0, 1, 0);
        return 1;
    }
    axis = VisVector_cl(0, 0, 1);
    return 2;
}

// Intersects the pick ray with the plane through the selected child at right angles to the axis.
// With axis z, the child at height 0, the eye at height 100 and dir.z = -0.5, t is (0 - 100) /
// -0.5 = 200.
bool ChildEditorView::MeetAxisPlane(float x, float y, const VisVector_cl& axis, VisVector_cl& out) const {
    const VisVector_cl dir = GetPickRay(x, y);
    const float along = ChildDot(axis, dir);
    // A ray almost parallel to the plane would meet it extremely far away or not at all, so the
    // division is refused and the caller skips this mouse event.
    if (std::fabs(along) < 0.001f) return false;
    const float t = (ChildDot(axis, SelectedWorldPosition()) - ChildDot(axis, mEye)) / along;
    out = VisVector_cl(mEye.x + dir.x * t, mEye.y + dir.y * t, mEye.z + dir.z * t);
    return true;
}

bool ChildEditorView::IsHeld(Modifier modifier) {
    switch (modifier) {
        case kShiftKey: return ChildHeld(kChildShift);
        case kCtrlKey: return ChildHeld(kChildCtrl);
        case kAltKey: return ChildHeld(kChildAlt);
    }
    return false;
}

// Records where the drag starts, so that the first Move yields a difference and not a jump. A snap
// left from an earlier drag is cleared even when the pick fails.
void ChildEditorView::BeginMove(float x, float y) {
    VisVector_cl hit;
    if (PickOnViewPlane(x - GetRect().x, y - GetRect().y, SelectedWorldPosition(), hit))
        mLastDragPoint = VisVector_cl(hit.x, hit.y, hit.z, 1);
    mPendingSnap = VisVector_cl(0, 0, 0, 1);
}

// Turns the pointer's path on the view plane into a step on the ground: sideways travel moves the
// child along the camera's right, upward travel moves it away from the camera. The z of the step
// is always 0; height changes only through Lift.
VisVector_cl ChildEditorView::DragStep(const VisVector_cl& hit) {
    const VisVector_cl d(hit.x - mLastDragPoint.x, hit.y - mLastDragPoint.y, hit.z - mLastDragPoint.z);
    mLastDragPoint = VisVector_cl(hit.x, hit.y, hit.z, 1);
    const VisVector_cl look(mLookAt.x - mEye.x, mLookAt.y - mEye.y, mLookAt.z - mEye.z);
    // Right and forward are the view direction flattened to the ground. Looking straight down,
    // both become zero and the drag moves nothing.
    const VisVector_cl right = ChildUnit(VisVector_cl(look.y, -look.x, 0));
    const float a = ChildDot(right, d) / kDragDivisor;
    const VisVector_cl forward = ChildUnit(VisVector_cl(look.x, look.y, 0));
    VisVector_cl up = ChildCross(look, right);
    // The sign is chosen so that up leans away from a camera looking down. For look (0, 100,
    // -100), right is (1, 0, 0) and the cross product (0, -100, -100) flips to (0, 100, 100); 16.6
    // units along it give b = 10 and a step of 10 in y.
    if (look.z < 0.0f) up = VisVector_cl(-up.x, -up.y, -up.z);
    up = ChildUnit(up);
    const float b = ChildDot(up, d) / kDragDivisor;
    return VisVector_cl(a * right.x + b * forward.x, a * right.y + b * forward.y, 0);
}

void ChildEditorView::Move(float x, float y) {
    VisVector_cl hit;
    if (!PickOnViewPlane(x - GetRect().x, y - GetRect().y, SelectedWorldPosition(), hit)) return;
    const VisVector_cl step = DragStep(hit);
    // Callers must have a selected child, which OnInput checks. The record itself is changed, so
    // the prototype is edited while the button is still down.
    VisVector_cl& p = mSelectedChild->mPosition;
    p.x += step.x;
    p.y += step.y;
    SnapStep();
}

// Keeps the drag point at its distance r from the eye and reads the new height from the ray,
// taking its direction as unit length. With the eye at height 100 and r = 200, dir.z going from
// -0.5 to -0.4 raises the point from 0 to 20, and 20 is returned.
float ChildEditorView::LiftStep(float x, float y) {
    const VisVector_cl dir = GetPickRay(x, y);
    const VisVector_cl toEye(mLastDragPoint.x - mEye.x, mLastDragPoint.y - mEye.y, mLastDragPoint.z - mEye.z);
    const float r = std::sqrt(ChildDot(toEye, toEye));
    const float z = mEye.z + r * dir.z;
    const float dz = z - mLastDragPoint.z;
    // Only the height is stored, so the next lift starts from here and the steps add up without
    // counting any travel twice.
    mLastDragPoint.z = z;
    return dz;
}

void ChildEditorView::Lift(float x, float y) {
    mSelectedChild->mPosition.z += LiftStep(x, y);
    SnapStep();
}

// Works out the offset to the neighbouring geometry but does not apply it yet: Update shows it on
// the entity, and releasing the left button adds it to the record. Keeping it apart lets the drag
// go on from the unsnapped position, so the child can be pulled loose again.
void ChildEditorView::SnapStep() {
    mPendingSnap = VisVector_cl(0, 0, 0, 1);
    if (!mObjectSnap) return;
    const EPreviewEntity* entity = mModel.FindChildEntity(mSelectedChild);
    const VisVector_cl offset =
        entity ? mModel.GetGatheredEntityOffset(mModel.GatherEntities(), entity) : VisVector_cl(0, 0, 0);
    // Larger offsets are ignored and the pending snap stays zero. Without an entity the offset is
    // zero too, so nothing is shifted.
    if (std::sqrt(ChildDot(offset, offset)) < mSnapLimit)
        mPendingSnap = VisVector_cl(offset.x, offset.y, offset.z, 1);
}

void ChildEditorView::BeginTurn(float x, float y) {
    VisVector_cl axis;
    RotationAxis(axis);
    VisVector_cl hit;
    if (!MeetAxisPlane(x, y, axis, hit)) return;
    mRotationReference = VisVector_cl(hit.x, hit.y, hit.z, 1);
    // With angle snapping, the true rotation is collected here from the child's current one,
    // separate from the rounded rotation the child is given.
    if (mAngleSnap) mAccumulatedRotation = mSelectedChild->mRotation;
}

// Measures the angle that the pointer swept around the child since the last reference point and
// turns the child by it about the axis of the held modifier.
void ChildEditorView::Turn(float x, float y) {
    VisVector_cl axis;
    const int index = RotationAxis(axis);
    VisVector_cl hit;
    if (!MeetAxisPlane(x, y, axis, hit)) return;
    const VisVector_cl p = SelectedWorldPosition();
    const VisVector_cl v1 = ChildUnit(mRotationReference - p), v2 = ChildUnit(hit - p);
    // Rounding can push the dot product of two unit vectors just past 1, for which acos gives no
    // number; the clamp prevents that.
    float theta = std::acos(std::clamp(ChildDot(v1, v2), -1.0f, 1.0f));
    // The reference point stays where it was, so slow movement adds up until the sweep is large
    // enough, instead of being lost.
    if (theta < kMinimumSweep) return;
    // acos knows no direction; the cross product against the axis supplies it. About z, going from
    // (1, 0, 0) to (0, 1, 0) gives +90 degrees and the way back gives -90.
    if (ChildDot(ChildCross(v1, v2), axis) < 0.0f) theta = -theta;
    float euler[3] = {0, 0, 0};
    // The Euler order runs opposite to the axis index: x (0) goes to the third angle, y (1) to the
    // second and z (2) to the first.
    euler[2 - index] = theta * 180.0f / kChildPi;
    VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(euler[0], euler[1], euler[2]);
    if (mAngleSnap) {
        // The new turn is multiplied from the left, so it goes about the preview's fixed axes and
        // not the child's own. Rounding only the copy matters: small turns added to an already
        // rounded rotation would be rounded away each time and the child would never move on.
        mAccumulatedRotation = m * mAccumulatedRotation;
        const VisVector_cl e = VisMath_cl::MatrixToEuler(mAccumulatedRotation);
        m = VisMath_cl::EulerToMatrix(ChildSnapAngle(e.x), ChildSnapAngle(e.y), ChildSnapAngle(e.z));
    } else {
        m = m * mSelectedChild->mRotation;
    }
    mSelectedChild->mRotation = m;
    mRotationReference = VisVector_cl(hit.x, hit.y, hit.z, 1);
}

bool ChildEditorView::OnInput(const XEvent* event) {
    if (!event) return false;
    // The base view sees the input first, and what it consumes never reaches the child.
    if (EPreviewView::OnInput(event)) return true;
    const float x = event->mA.f, y = event->mB.f;
    const bool editing = mPrototype && mSelectedChild;
    switch (event->mType) {
        case XI_LDOWN:
            // The group is opened even without a selected child, because releasing the button
            // closes it in either case; the two have to stay paired.
            EUndoDialog::BeginGroup(mMoveGroup);
            if (editing) BeginMove(x, y);
            return true;
        case XI_LUP:
            EndUndoGroup();
            if (mSelectedChild) {
                VisVector_cl& p = mSelectedChild->mPosition;
                // Makes the snap that was only shown so far part of the child's position. The
                // reset below keeps it from being added a second time.
                p = VisVector_cl(p.x + mPendingSnap.x, p.y + mPendingSnap.y, p.z + mPendingSnap.z);
            }
            mPendingSnap = VisVector_cl(0, 0, 0, 1);
            return true;
        case XI_RDOWN:
            EUndoDialog::BeginGroup(mRotateGroup);
            if (editing) BeginTurn(x, y);
            return true;
        case XI_RUP: EndUndoGroup(); return true;
        case XI_MOVE:
            if (!editing) return false;
            // With both buttons held, the left one wins and the child moves. Alt is read on each
            // movement, so a drag can switch between lifting and moving.
            if (mButtons & 1) {
                if (IsHeld(kAltKey))
                    Lift(x, y);
                else
                    Move(x, y);
                return true;
            }
            if (mButtons & 2) {
                Turn(x, y);
                return true;
            }
            return false;
        default: return false;
    }
}

// Frames the model, places it at the preview's origin, renders it into the view's picture and
// hides it again, so that it shows up in no other view.
void ChildEditorView::Update() {
    if (!IsShown() || !mPrototype) return;
    const VisVector_cl o = Origin();
    // 2.
    const VisBoundingBox_cl box = mModel.GetBoundingBox();
    const VisVector_cl extent = box.m_vMax - box.m_vMin;
    // The diagonal of the bounding box serves as camera distance: a box of 300 by 400 by 0 gives
    // 500.
    const float size = std::sqrt(ChildDot(extent, extent));
    // A model without extent (no model file) keeps the camera's distance.
    if (size > 0.0f) mDistance = size;
    const VisVector_cl centre = (box.m_vMin + box.m_vMax) * 0.5f;
    SetTarget(VisVector_cl(centre.x + o.x, centre.y + o.y, centre.z + o.z));
    // 3.
    mModel.SetPosition(o);
    // 4.
    EPreviewEntity* entity = mSelectedChild ? mModel.FindChildEntity(mSelectedChild) : nullptr;
    // Shifts only the drawn entity; the record keeps the unsnapped position until the button is
    // released.
    if (entity && entity->GetEngineEntity() && ChildDot(mPendingSnap, mPendingSnap) > 0.0f) {
        VisBaseEntity_cl* e = entity->GetEngineEntity();
        e->SetPosition(e->GetPosition() + VisVector_cl(mPendingSnap.x, mPendingSnap.y, mPendingSnap.z));
    }
    // 6.
    std::vector<VisBaseEntity_cl*> entities;
    mModel.CollectEngineEntities(entities);
    BeforeRender(entities);
    RenderScene(&entities, nullptr);
    mModel.Hide();
    AfterRender();
}

// A hook just before rendering; the lines and boxes drawn here have to be issued before
// RenderScene to appear in the picture.
void ChildEditorView::BeforeRender(std::vector<VisBaseEntity_cl*>& entities) {
    (void)entities;
    const VisVector_cl o = Origin();
    EPreviewEntity* entity = mSelectedChild ? mModel.FindChildEntity(mSelectedChild) : nullptr;
    // A particle child has no shape of its own to see: a red marker stands for it.
    if (mSelectedChild && mSelectedChild->mPrototype && mSelectedChild->mPrototype->mIsParticle) {
        // The entity's placement is preferred and the record's is the fallback when the model has
        // no entity for the child. Both are relative to the prototype, hence the added origin.
        const VisVector_cl rel = entity ? entity->GetPosition() : mSelectedChild->mPosition;
        const VisMatrix3x3_cl r = entity ? entity->GetRotation() : mSelectedChild->mRotation;
        const VisVector_cl p(rel.x + o.x, rel.y + o.y, rel.z + o.z);
        const VColorRef red(255, 0, 0, 255);
        // The box is 30 units wide and stays aligned to the world; the two lines turn with the
        // child and so make its rotation visible.
        Vision::Game.DrawSimpleBox(p - VisVector_cl(15, 15, 15), p + VisVector_cl(15, 15, 15), red, 1.0f);
        Vision::Game.DrawSingleLine(p, p + r * VisVector_cl(0, 0, 20), red, 2.0f);
        Vision::Game.DrawSingleLine(p + r * VisVector_cl(15, 0, 0), p - r * VisVector_cl(15, 0, 0), red,
                                    1.0f);
    }
}

// ---- the dialog -----------------------------------------------------------------------

EChildEditor::EChildEditor() : EEditorSeam("EChildEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Prototype-Childs", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) {
        dialog->SetVisible(false);
        // The view and tile exist only when the dialog could be loaded, which is why the other
        // methods test them before use.
        mView = new ChildEditorView(XRect{5, 20, 512, 384}, BLString(""));
        dialog->AddChild(mView);
        mTile = new EPrototypeTile(XRect{690, 60, 128, 96}, BLString(""));
        dialog->AddChild(mTile);
    }
    FindControls();
    // The clipboard starts empty; CopyToClipboard switches the button on with the first entry.
    if (mPaste) mPaste->SetActive(false);
    if (mShowModel) {
        mShowModel->Clear();
        // ApplyShowModel compares these very texts to find the display mode, so a change here
        // needs the same change there.
        for (const char* name : {"Normal", "Halfburned", "Fullburned"}) mShowModel->AddItem(name, 0);
        mShowModel->SelectAt(0);
    }
}

EChildEditor::~EChildEditor() {
    mClipboard.clear();
    mBackup.reset();
    // Clears the model while the view is still alive; Free then destroys the dialog's controls,
    // and the pointers must not be used after it.
    if (mView) mView->SetPrototype(nullptr);
    // The view and the tile go with the dialog's controls.
    mView = nullptr;
    mTile = nullptr;
    mHolder->Free();
    delete mHolder;
}

void EChildEditor::FindControls() {
    // A control that is absent, or of another type than expected, ends up as a null pointer, so
    // each use of these members is guarded.
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    mGroupList = dynamic_cast<XDropList*>(find("ProtoGroupList"));
    mProtoList = dynamic_cast<XListBox*>(find("ProtoList"));
    mChildList = dynamic_cast<XListBox*>(find("ChildList"));
    mAdd = find("AddChild");
    mRemove = find("RemoveChild");
    mCopy = find("CopyChild");
    mCopyAll = find("CopyChildAll");
    mPaste = find("PasteChild");
    mName = dynamic_cast<XEditBox*>(find("ChildName"));
    mInstantiate = box("InstantiateChild");
    mCollisionBox = box("WithCollisionBox");
    mObjectSnap = box("ObjectSnap");
    mAngleSnap = box("AngleSnap");
    mShowModel = dynamic_cast<XDropList*>(find("ShowModel"));
    for (int i = 0; i < 3; ++i) mBurn[i] = box(kBurnBoxNames[i]);
    mOk = find("Ok");
    mCancel = find("Cancel");
}

XElement* EChildEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EChildEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// ---- opening and closing --------------------------------------------------------------

void EChildEditor::SetPrototype(EPrototype* prototype) {
    Note("SetPrototype");
    // 1.
    mPrototype = prototype;
    mBackup.reset();
    if (prototype) {
        // A person is copied as a person, since copying it into a plain EPrototype would cut off
        // the person's own data and Cancel could not restore it. Both the type and the class code
        // have to agree.
        if (auto* person = dynamic_cast<EPrototypePerson*>(prototype);
            person && prototype->GetClassCode() == EPrototype::kPerson)
            mBackup = std::make_unique<EPrototypePerson>(*person);
        else
            mBackup = std::make_unique<EPrototype>(*prototype);
    }
    // 2.
    mChosen = nullptr;
    mSelected = nullptr;
    for (XCheckBox* b : {mInstantiate, mCollisionBox})
        if (b) b->SetChecked(false), b->SetActive(false);
    if (mCopy) mCopy->SetActive(false);
    // 3.
    if (mView) mView->SetPrototype(prototype);
    // 4.
    FillLists();
    // 5.
    if (prototype) {
        ApplyShowModel();
        UpdateBurnBoxes();
    }
    UpdateChildControls();
}

void EChildEditor::FillLists() {
    // The order matters: FillGroups settles mGroupName, and FillPrototypes lists that group.
    FillGroups();
    FillPrototypes();
    FillChildren();
    if (mCopyAll) mCopyAll->SetActive(mChildList && mChildList->GetCount() > 0);
}

void EChildEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (on) {
        FillLists();
        protodialog::ShowModalWindow(dialog, mCancel, "child editor",
                                     mPrototype ? ChildBox(mPrototype->GetName()) : BLString("nothing"));
        return;
    }
    if (mTile) mTile->SetPrototype(nullptr);
    protodialog::HideModalWindow(dialog, "child editor");
}

void EChildEditor::Close(bool keep) {
    // Reverting comes first because it needs the prototype and its backup, which
    // SetPrototype(nullptr) drops at the end. That last call also empties the rows that still hold
    // replaced records.
    if (!keep) RevertPrototype();
    if (mShowModel) mShowModel->SelectAt(0);
    Show(false);
    SetPrototype(nullptr);
}

// ---- the lists ------------------------------------------------------------------------

void EChildEditor::FillGroups() {
    if (!mGroupList) return;
    mGroupList->Clear();
    EPrototypeManager* manager = GetPrototypeManager();
    const int count = manager ? manager->GetFolderCount(EPrototype::kObject) : 0;
    // Each distinct folder name with the id of its first row. When a name occurs twice both rows
    // are listed, but the remembered group is selected at the first.
    std::vector<std::pair<BLWString, int>> firsts;
    for (int i = 0; i < count; ++i) {
        const BLWString name = manager->GetFolderName(EPrototype::kObject, i);
        const int id = mGroupList->AddItem(ChildBox(name), 0);
        if (std::none_of(firsts.begin(), firsts.end(),
                         [&](const auto& f) { return f.first.Compare(name.GetText()) == 0; }))
            firsts.emplace_back(name, id);
    }
    for (const auto& [name, id] : firsts)
        if (!mGroupName.IsEmpty() && name.Compare(mGroupName.GetText()) == 0) {
            mGroupList->Select(id);
            return;
        }
    // No folders: nothing can be selected and nothing is listed.
    if (mGroupList->GetCount() == 0) {
        mGroupName = BLWString();
        return;
    }
    // The remembered group is no longer there, or none was chosen yet: the first row takes over,
    // and its text becomes the group name.
    mGroupList->SelectAt(0);
    mGroupName = ChildWide(BLString(mGroupList->GetItemTextAt(0)));
}

void EChildEditor::FillPrototypes() {
    if (!mProtoList) return;
    mProtoList->Clear();
    mProtoRows.clear();
    EPrototypeManager* manager = GetPrototypeManager();
    if (!manager || mGroupName.IsEmpty()) return;
    const int count = manager->GetPrototypeCount(EPrototype::kObject, mGroupName);
    for (int i = 0; i < count; ++i) {
        EPrototype* p = manager->GetPrototypeByIndex(EPrototype::kObject, mGroupName, i);
        if (!p) continue;
        mProtoRows.push_back(p);
        // The item data is the index into mProtoRows, not the row on screen, so it still leads to
        // the right prototype after Sort. Skipped null entries leave no gap in the numbering.
        mProtoList->AddItem(ChildBox(p->GetName()), int(mProtoRows.size()) - 1, false);
    }
    mProtoList->Sort(true);
}

void EChildEditor::FillChildren() {
    if (!mChildList) return;
    mChildList->Clear();
    mChildRows.clear();
    if (!mPrototype) return;
    for (const auto& child : mPrototype->mChildren) {
        // Raw pointers into the prototype's own list: they hold only until a child is removed or
        // the prototype is restored, and then this list must be filled again.
        mChildRows.push_back(child.get());
        // The list shows the name of the child's prototype; the child's own name serves only when
        // it has no prototype.
        const BLWString name = child->mPrototype ? child->mPrototype->GetName() : child->mName;
        mChildList->AddItem(ChildBox(name), int(mChildRows.size()) - 1, false);
    }
    mChildList->Sort(true);
}

void EChildEditor::SelectRow(const EPrototypeChild* child) {
    if (!mChildList) return;
    for (size_t i = 0; i < mChildRows.size(); ++i)
        if (mChildRows[i] == child) {
            mChildList->SelectByData(int(i), 0);
            return;
        }
    // A child that is not listed, null included, clears the selection.
    mChildList->SelectAt(-1, 0);
}

// ---- the controls ---------------------------------------------------------------------

void EChildEditor::UpdateChildControls() {
    if (!mSelected) {
        if (mName) protodialog::SetBoxText(mName, ""), mName->SetActive(false);
        for (XCheckBox* b : {mInstantiate, mCollisionBox})
            if (b) b->SetChecked(false), b->SetActive(false);
        return;
    }
    if (mName) mName->SetActive(true), protodialog::SetBoxText(mName, ChildBox(mSelected->mName));
    if (mInstantiate) mInstantiate->SetActive(true), mInstantiate->SetChecked(mSelected->mInstantiate);
    if (mCollisionBox) {
        // An instantiated child always has its collision box.
        mCollisionBox->SetActive(!mSelected->mInstantiate);
        mCollisionBox->SetChecked(mSelected->mInstantiate || mSelected->mWithCollisionBox);
    }
}

void EChildEditor::UpdateBurnBoxes() {
    const int code = mPrototype ? mPrototype->GetClassCode() : -1;
    // Burn states can be set per child except in persons and vehicles. When switched off, the
    // boxes keep their last marks.
    const bool on = mSelected && code != EPrototype::kPerson && code != EPrototype::kVehicle;
    for (int i = 0; i < 3; ++i) {
        if (!mBurn[i]) continue;
        mBurn[i]->SetActive(on);
        // The status is a mask, so several boxes can be on: 5 is 1 + 4 and checks the first and
        // the third.
        if (on) mBurn[i]->SetChecked((mSelected->mBurnStatus & kBurnBits[i]) != 0);
    }
}

void EChildEditor::ApplyShowModel() {
    if (!mShowModel || !mView || mShowModel->GetSelected() < 0) return;
    const BLString text(mShowModel->GetItemText(mShowModel->GetSelected()));
    const int mode = text.Compare("Normal") == 0       ? EPreviewEntity::kNormal
                     : text.Compare("Halfburned") == 0 ? EPreviewEntity::kHalfBurned
                     : text.Compare("Fullburned") == 0 ? EPreviewEntity::kFullBurned
                                                       : 0;
    // A text that matches none of the three leaves the model in its current mode.
    if (mode) mView->GetModel().SetDisplayMode(mode);
}

// ---- the buttons ----------------------------------------------------------------------

void EChildEditor::AddChild() {
    if (!mPrototype || !mChosen) return;
    // The new child is selected at once, so it can be dragged and named without picking it from
    // the list first.
    mSelected = mPrototype->AddChild(mChosen);
    FillChildren();
    SelectRow(mSelected);
    if (mView) mView->SetSelectedChild(mSelected), mView->RefreshPreview();
    if (mCopy) mCopy->SetActive(true);
    if (mCopyAll) mCopyAll->SetActive(true);
    UpdateBurnBoxes();
    UpdateChildControls();
}

void EChildEditor::RemoveChild() {
    if (!mPrototype || !mSelected) return;
    // 1.
    if (EScene* scene = GetScene())
        scene->mGameObjects.Walk([&](auto* node) {
            auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            if (object && object->mPrototype == mPrototype) object->SetChildEnabledByRecord(mSelected, false);
            return true;
        });
    // 2.
    if (mView) mView->SetSelectedChild(nullptr);
    mPrototype->RemoveChild(mSelected);
    // 3.
    mSelected = nullptr;
    FillChildren();
    if (mView) mView->RefreshPreview();
    if (mCopy) mCopy->SetActive(false);
    if (mCopyAll) mCopyAll->SetActive(mChildList && mChildList->GetCount() > 0);
    UpdateBurnBoxes();
    UpdateChildControls();
}

// With empty set, the entry replaces the clipboard; otherwise it is appended, which CopyAll uses.
// Only the prototype, its path, position and rotation are carried along, not the name, burn status
// or box settings.
void EChildEditor::CopyToClipboard(const EPrototypeChild& child, bool empty) {
    if (empty) {
        mClipboard.clear();
        if (mPaste) mPaste->SetActive(false);
    }
    // Kept by file path: a modification switch may replace the prototype meanwhile.
    auto entry = std::make_unique<EPrototypeChild>();
    entry->mPrototype = child.mPrototype;
    entry->mFileName = child.mPrototype ? child.mPrototype->GetFilePath() : child.mFileName;
    entry->mPosition = child.mPosition;
    entry->mRotation = child.mRotation;
    mClipboard.push_back(std::move(entry));
    if (mPaste) mPaste->SetActive(true);
}

void EChildEditor::CopyAll() {
    if (!mPrototype) return;
    mClipboard.clear();
    if (mPaste) mPaste->SetActive(false);
    if (!mChildList) return;
    // Goes through the list as sorted on screen, and the item data leads back to the record. Paste
    // then adds the children in that order.
    for (int i = 0; i < mChildList->GetCount(); ++i) {
        const int row = mChildList->GetItemDataAt(i);
        if (row >= 0 && size_t(row) < mChildRows.size()) CopyToClipboard(*mChildRows[size_t(row)], false);
    }
}

void EChildEditor::Paste() {
    if (!mPrototype || mClipboard.empty()) return;
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototypeChild* last = nullptr;
    for (const auto& entry : mClipboard) {
        // The path is looked up afresh; the stored pointer is used only for an entry without a
        // path or when there is no manager. An entry that is not found is logged and skipped, and
        // the rest are still pasted.
        EPrototype* source = manager && !entry->mFileName.IsEmpty() ? manager->GetPrototype(entry->mFileName)
                                                                    : entry->mPrototype;
        if (!source) {
            ConPrintAndLog("!Paste: prototype %S not found", entry->mFileName.GetText());
            continue;
        }
        last = mPrototype->AddChild(source);
        // Placement is taken over unchanged, so a child pasted into the prototype it came from
        // lies exactly on its original.
        last->mPosition = entry->mPosition;
        last->mRotation = entry->mRotation;
    }
    FillChildren();
    if (mCopyAll) mCopyAll->SetActive(mChildList && mChildList->GetCount() > 0);
    if (!last) return;
    mSelected = last;
    SelectRow(mSelected);
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mSelected);
    if (mCopy) mCopy->SetActive(true);
    UpdateBurnBoxes();
    UpdateChildControls();
}

// ---- restoring ------------------------------------------------------------------------

void EChildEditor::RevertPrototype() {
    if (!mPrototype || !mBackup) return;
    auto copyBack = [&] {
        // The records go: nothing may point at them any more.
        mSelected = nullptr;
        // Selection and model are dropped before CopyFrom replaces the children they point to.
        if (mView) mView->SetPrototype(nullptr);
        auto* person = dynamic_cast<EPrototypePerson*>(mPrototype);
        auto* backupPerson = dynamic_cast<EPrototypePerson*>(mBackup.get());
        if (person && backupPerson)
            person->CopyFrom(*backupPerson);
        else
            mPrototype->CopyFrom(*mBackup);
    };
    // With a scene, the copying runs inside the helper, which is also given the placed objects;
    // without one, only the prototype has to be restored.
    if (EScene* scene = GetScene())
        protodialog::RevertPlacedObjects(scene->mGameObjects, mPrototype, copyBack);
    else
        copyBack();
}

// ---- events ---------------------------------------------------------------------------

void EChildEditor::Choose(int row) {
    // A row of -1 or one past the end means no choice, which also clears the tile.
    mChosen = row >= 0 && size_t(row) < mProtoRows.size() ? mProtoRows[size_t(row)] : nullptr;
    if (mTile) mTile->SetPrototype(mChosen);
}

void EChildEditor::SelectChild(int row) {
    // Row is the item data, an index into mChildRows; -1 deselects, and the controls and the
    // highlight follow.
    mSelected = row >= 0 && size_t(row) < mChildRows.size() ? mChildRows[size_t(row)] : nullptr;
    if (mCopy) mCopy->SetActive(mSelected != nullptr);
    UpdateBurnBoxes();
    UpdateChildControls();
    if (mView) mView->SetSelectedChild(mSelected);
}

bool EChildEditor::OnClick(XElement* sender) {
    // Senders are compared by pointer. OnEvent passes on no null sender, so a control that was not
    // found can never match here.
    if (sender == mAdd) {
        AddChild();
    } else if (sender == mRemove) {
        RemoveChild();
    } else if (sender == mCopy) {
        if (mPrototype && mSelected) CopyToClipboard(*mSelected, true);
    } else if (sender == mCopyAll) {
        CopyAll();
    } else if (sender == mPaste) {
        Paste();
    } else if (sender == mInstantiate) {
        if (mSelected) {
            mSelected->mInstantiate = mInstantiate->IsChecked();
            // Refreshes the collision box, which is forced on and locked while the child is
            // instantiated. The stored mWithCollisionBox stays untouched and shows again once the
            // mark is removed.
            UpdateChildControls();
        }
    } else if (sender == mCollisionBox) {
        if (mSelected) mSelected->mWithCollisionBox = mCollisionBox->IsChecked();
    } else if (sender == mObjectSnap) {
        if (mView) mView->mObjectSnap = mObjectSnap->IsChecked();
    } else if (sender == mAngleSnap) {
        if (mView) mView->mAngleSnap = mAngleSnap->IsChecked();
    } else if (sender == mOk) {
        Close(true);
    } else if (sender == mCancel) {
        Close(false);
    } else {
        for (int i = 0; i < 3; ++i)
            if (sender == mBurn[i]) {
                if (mSelected) {
                    // Only the bit of this box changes: with status 1, checking the third box
                    // gives 5, and unchecking the first then gives 4.
                    if (mBurn[i]->IsChecked())
                        mSelected->mBurnStatus |= kBurnBits[i];
                    else
                        mSelected->mBurnStatus &= ~kBurnBits[i];
                }
                return true;
            }
        return false;
    }
    return true;
}

bool EChildEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    if (sender == mGroupList) {
        if (mGroupList->GetSelected() >= 0)
            mGroupName = ChildWide(BLString(mGroupList->GetItemText(mGroupList->GetSelected())));
        FillPrototypes();
        mChosen = nullptr;
        return true;
    }
    if (sender == mProtoList) {
        // No selection is passed on as -1, which Choose treats as nothing chosen.
        Choose(mProtoList->GetSelected() >= 0 ? mProtoList->GetItemData(mProtoList->GetSelected()) : -1);
        return true;
    }
    if (sender == mChildList) {
        SelectChild(mChildList->GetSelected() >= 0 ? mChildList->GetItemData(mChildList->GetSelected()) : -1);
        return true;
    }
    if (sender == mName) {
        // Written into the record with each change, without waiting for Ok; Cancel restores it
        // from the backup.
        if (mSelected) mSelected->mName = ChildWide(mName->GetText());
        return true;
    }
    if (sender == mShowModel) {
        ApplyShowModel();
        return true;
    }
    // Controls that report a change instead of a click, such as check boxes, are handled the same
    // way.
    return OnClick(sender);
}

bool EChildEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        // Clicks and selection changes are the dialog's, also where they change nothing.
        case XN_ACTIVATED:
            if (event->mSender) OnClick(event->mSender);
            return true;
        case XN_CHANGED:
            if (event->mSender) OnChanged(*event);
            return true;
        case XN_KEYDOWN:
        case XN_KEYUP: {
            // What is typed into the name stays there.
            if (event->mSender && event->mSender == mName) return false;
            if (!mView) return false;
            // The dialog receives the key, so it is rebuilt as an input event for the view with
            // just the key code. Without this, the preview would not get keys that arrive as
            // dialog notifications.
            const XEvent key =
                XEvent::Ints(event->mType == XN_KEYDOWN ? XI_KEYDOWN : XI_KEYUP, mView, event->mA.i, 0);
            mView->OnInput(&key);
            return true;
        }
        default: return false;
    }
}

// ---- the frame ------------------------------------------------------------------------

void EChildEditor::UpdatePreview() {
    Note("UpdatePreview");
    // Nothing is rendered while the dialog is hidden; the view itself also skips the frame when it
    // has no prototype.
    if (mView && IsVisible()) mView->Update();
}
