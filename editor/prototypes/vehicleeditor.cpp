/*
 * Edits the doors, wheels and superstructures of one vehicle prototype in a modal dialog with a
 * live preview. The view turns mouse input into position and rotation changes on the selected part
 * or on the whole set of wheels; the dialog keeps three parallel pages indexed by kind, with their
 * lists, rows and buttons. Both work directly on the prototype's own part records through raw
 * pointers, so selections are dropped before records go, and lists and preview are rebuilt
 * afterwards. SetPrototype takes a backup, which Close(false) copies back, while Close(true) and
 * EditChilds keep the changes. The clipboard owns its own records and so lives on from one
 * prototype to the next.
 */
#include "editor/prototypes/vehicleeditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

namespace {

using protodialog::Narrow;
using protodialog::SetActive;
using protodialog::SetBoxText;
using protodialog::SetShown;
using protodialog::Wide;

// Indexed by kind, like the two tables below and mPages, so the order here has to match the values
// of kDoors, kWheels and kSuperstructures.
const char* const kVehicleFolders[3] = {"Doors", "Wheels", "Superstructures"};
const char* const kVehiclePageButtons[3] = {"EditDoors", "EditWheels", "EditSuperstructures"};
// The names of each page's list and button controls, by kind: prototype list, part list,
// add, remove, copy, copy all, paste, name box, name label.
const char* const kVehiclePageControls[3][9] = {
    {"DoorPrototypeList", "DoorList", "AddDoor", "RemoveDoor", "CopyDoor", "CopyDoorAll", "PasteDoor",
     "DoorChildName", "DoorNameLabel"},
    {"WheelPrototypeList", "WheelList", "AddWheel", "RemoveWheel", "CopyWheel", "CopyWheelAll", "PasteWheel",
     "WheelChildName", "WheelNameLabel"},
    {"SuperPrototypeList", "SuperList", "AddSuper", "RemoveSuper", "CopySuper", "CopySuperAll", "PasteSuper",
     "SuperChildName", "SuperNameLabel"}};
// Shown with the page besides the controls above.
const char* const kVehicleDoorExtras[] = {
    "DoorPrototypeLabel", "DoorLabel",      "DoorAxis",           "AngleLabel",          "AngleEdit",
    "DoorType",           "DoorActionType", "DoorOpenSoundLabel", "DoorCloseSoundLabel", "DoorGroupLabel",
    "DoorOpenSound",      "DoorCloseSound", "DoorGroup"};
// AddWheelSet stands here and not in the shared table because the other two pages have no
// counterpart to it.
const char* const kVehicleWheelExtras[] = {"WheelPrototypeLabel", "WheelLabel", "AddWheelSet"};
const char* const kVehicleSuperExtras[] = {"SuperPrototypeLabel", "SuperLabel"};
// In this table and the two below, the place of a name is the index of its radio button. For door
// types and actions that index is also the number stored in the door: "Sliding" is 1, "Person" is
// 2. Reordering the names would relabel doors that already exist.
const char* const kVehicleAxisNames[3] = {"X", "Y", "Z"};
const char* const kVehicleDoorTypeNames[2] = {"Revolving", "Sliding"};
const char* const kVehicleActionNames[4] = {"None", "Equipment", "Person", "Special"};

// The fields a copied part carries: for every kind the name, place and burn states, for a
// wheel its steering, for a door its axis, angle, kind, action, sounds and group. The
// child flags and the door's entrance mark stay with the part.
void VehicleCopyFields(const EPrototypeChild& from, EPrototypeChild& to) {
    // The prototype pointer and the file path are not copied; the target already has them from its
    // construction or from AddPart.
    to.mName = from.mName;
    to.mPosition = VisVector_cl(from.mPosition.x, from.mPosition.y, from.mPosition.z, 1);
    to.mRotation = from.mRotation;
    to.mBurnStatus = from.mBurnStatus;
    // The fields of one kind go over only if both sides are of that kind. A superstructure passes
    // neither cast and gets just the common fields above.
    if (auto* wheel = dynamic_cast<const EPrototypeVehicleWheel*>(&from))
        if (auto* into = dynamic_cast<EPrototypeVehicleWheel*>(&to)) into->mSteering = wheel->mSteering;
    if (auto* door = dynamic_cast<const EPrototypeDoor*>(&from))
        if (auto* into = dynamic_cast<EPrototypeDoor*>(&to)) {
            into->mAxis = door->mAxis;
            into->mOpenAngle = door->mOpenAngle;
            into->mDoorType = door->mDoorType;
            into->mActionType = door->mActionType;
            into->mOpenSound = door->mOpenSound;
            into->mCloseSound = door->mCloseSound;
            into->mGroupId = door->mGroupId;
        }
}

// The row text of a part: the prototype's name, or the stored file name if the part has no
// prototype, so that the row can still be told from others.
BLString VehiclePartText(const EPrototypeChild& part) {
    return Narrow(part.mPrototype ? part.mPrototype->GetName() : part.mFileName);
}

} // namespace

// ---- the view -------------------------------------------------------------------------

VehicleEditorView::VehicleEditorView(const XRect& rect, const BLString& text)
    : ChildEditorView(rect, text, kTargetName, "Move vehicle-part", "Rotate vehicle-part") {
    mSnapLimit = kVehicleSnapLimit;
}

VehicleEditorView::~VehicleEditorView() {
    // Drops pointers only; the wheels themselves belong to the prototype.
    mWheelList.clear();
    mModel.Destroy();
}

// mVehicle has to be set before TakeWheels, which reads the wheels from it. Null is allowed and
// leaves the wheel list empty.
void VehicleEditorView::SetPrototype(EPrototypeVehicle* prototype) {
    mVehicle = prototype;
    ChildEditorView::SetPrototype(prototype);
    TakeWheels();
}

// Has to run after each add or remove of a wheel: mWheelList holds raw pointers, so a removed
// wheel would still be touched by the next wheel drag and a new one would be left out.
void VehicleEditorView::RefreshPreview() {
    ChildEditorView::RefreshPreview();
    TakeWheels();
}

void VehicleEditorView::TakeWheels() {
    mWheelList.clear();
    if (!mVehicle) {
        // Without a vehicle a wheel move in progress ends here, so later mouse moves find nothing
        // to do.
        mMovingWheels = false;
        return;
    }
    for (const auto& wheel : mVehicle->mWheels) mWheelList.push_back(wheel.get());
}

// The mean of the wheel positions, relative to the prototype and not to the scene; callers add
// Origin(). Wheels at x 100, 100, -100 and -60 give 40 / 4 = 10. Without wheels the zero vector
// comes back and the division is skipped.
VisVector_cl VehicleEditorView::WheelCentre() const {
    VisVector_cl sum(0, 0, 0);
    for (const EPrototypeChild* wheel : mWheelList)
        sum =
            VisVector_cl(sum.x + wheel->mPosition.x, sum.y + wheel->mPosition.y, sum.z + wheel->mPosition.z);
    const float n = float(mWheelList.size());
    return n > 0 ? VisVector_cl(sum.x / n, sum.y / n, sum.z / n) : sum;
}

void VehicleEditorView::BeginMovePart(float x, float y) {
    if (Editing()) BeginMove(x, y);
}

// Drags the selected part in x and y; height changes go through MovePartVertically. The pick works
// in view coordinates, hence the subtraction of the view's corner.
void VehicleEditorView::MovePart(float x, float y) {
    if (!Editing()) return;
    VisVector_cl hit;
    if (!PickAtTargetHeight(x - GetRect().x, y - GetRect().y, hit)) return;
    const VisVector_cl step = DragStep(hit);
    // Written straight to the field while dragging. SetPosition is called at the release of the
    // button, in OnInput, together with the pending snap.
    VisVector_cl& p = mSelectedChild->mPosition;
    p.x += step.x;
    p.y += step.y;
    SnapStep();
}

void VehicleEditorView::MovePartVertically(float x, float y) {
    if (Editing()) Lift(x, y);
}

void VehicleEditorView::BeginMoveWheels(float x, float y) {
    // With no wheels mMovingWheels stays false, which makes WheelDrag refuse the moves that
    // follow.
    if (mWheelList.empty()) return;
    mMovingWheels = true;
    // The drag plane goes through the middle of the wheels, moved by Origin() from prototype
    // coordinates to those of the view.
    const VisVector_cl c = WheelCentre(), o = Origin();
    VisVector_cl hit;
    if (PickOnViewPlane(x - GetRect().x, y - GetRect().y, VisVector_cl(c.x + o.x, c.y + o.y, c.z + o.z), hit))
        mLastDragPoint = VisVector_cl(hit.x, hit.y, hit.z, 1);
    mPendingSnap = VisVector_cl(0, 0, 0, 1);
}

// The part common to both horizontal wheel moves. It returns false, with the offset untouched, if
// there is no vehicle, no wheel move was begun at the press, or the pick misses. The centre is
// worked out anew for each event, so the plane follows the wheels as they move.
bool VehicleEditorView::WheelDrag(float x, float y, VisVector_cl& offset) {
    if (!mVehicle || !mMovingWheels) return false;
    const VisVector_cl c = WheelCentre(), o = Origin();
    VisVector_cl hit;
    if (!PickOnViewPlane(x - GetRect().x, y - GetRect().y, VisVector_cl(c.x + o.x, c.y + o.y, c.z + o.z),
                         hit))
        return false;
    offset = DragStep(hit);
    return true;
}

// Gives each wheel the same offset, so the distances between the wheels stay as they are.
void VehicleEditorView::MoveWheels(float x, float y) {
    VisVector_cl o;
    if (!WheelDrag(x, y, o)) return;
    for (EPrototypeChild* wheel : mWheelList) {
        const VisVector_cl& p = wheel->mPosition;
        wheel->SetPosition(VisVector_cl(p.x + o.x, p.y + o.y, p.z + o.z));
    }
}

// Spreads or narrows the wheels about their middle. Take the four wheels of AddWheelSet, otherwise
// unrotated, and an offset of (2, 1, 0): the steering pair moves by (-2, -1) and (-2, 1), the
// other pair by (2, -1) and (2, 1). The axles move apart in x and the two sides in y.
void VehicleEditorView::MoveWheelsSymmetrically(float x, float y) {
    VisVector_cl o;
    if (!WheelDrag(x, y, o)) return;
    for (EPrototypeChild* wheel : mWheelList) {
        const VisMatrix3x3_cl& m = wheel->mRotation;
        // The offset is turned by the wheel's own rotation, so a wheel with a half turn about the
        // vertical axis gets x and y negated.
        VisVector_cl v(m(0, 0) * o.x + m(0, 1) * o.y + m(0, 2) * o.z,
                       m(1, 0) * o.x + m(1, 1) * o.y + m(1, 2) * o.z,
                       m(2, 0) * o.x + m(2, 1) * o.y + m(2, 2) * o.z);
        // Both diagonal terms are negative for a turn of more than 90 degrees about the vertical
        // axis: at 120 degrees each is -0.5. A half turn about x leaves the first at 1 and does
        // not count.
        const bool mirrored = m(0, 0) < 0.0f && m(1, 1) < 0.0f;
        const auto* record = dynamic_cast<const EPrototypeVehicleWheel*>(wheel);
        const bool steering = record && record->mSteering;
        // Works as an exclusive or. For a mirrored wheel the rotation has negated x already, so
        // the flip is due if it does not steer; for an unmirrored wheel it is due if it steers.
        // Either way steering wheels end up with -x and the others with +x.
        if (steering != mirrored) v.x = -v.x;
        const VisVector_cl& p = wheel->mPosition;
        wheel->SetPosition(VisVector_cl(p.x + v.x, p.y + v.y, p.z + v.z));
    }
}

void VehicleEditorView::MoveWheelsVertically(float x, float y) {
    if (!mVehicle || !mMovingWheels) return;
    // The step is taken once per event and then added to each wheel, so differences in height
    // between them are kept.
    const float dz = LiftStep(x, y);
    for (EPrototypeChild* wheel : mWheelList) wheel->mPosition.z += dz;
}

void VehicleEditorView::BeginRotatePart(float x, float y) {
    if (Editing()) BeginTurn(x, y);
}

void VehicleEditorView::RotatePart(float x, float y) {
    if (Editing()) Turn(x, y);
}

// A press opens an undo group and chooses between part and wheel set, the moves apply steps, and
// the release closes the group. The mouse position is only meaningful for the mouse events handled
// below.
bool VehicleEditorView::OnInput(const XEvent* event) {
    if (!event) return false;
    // The camera first: orbit, zoom and the panning keys.
    if (EPreviewView::OnInput(event)) return true;
    const float x = event->mA.f, y = event->mB.f;
    const bool shift = IsHeld(kShiftKey), ctrl = IsHeld(kCtrlKey), alt = IsHeld(kAltKey);
    switch (event->mType) {
        case XI_LDOWN:
            EUndoDialog::BeginGroup(mMoveGroup);
            // Ctrl and Shift both start a wheel-set move. Which variant runs is decided again at
            // each mouse move by the keys then held, so changing from Ctrl to Shift in mid-drag
            // changes from the parallel to the symmetric move.
            if (ctrl || shift)
                BeginMoveWheels(x, y);
            else
                BeginMovePart(x, y);
            return false;
        case XI_MOVE:
            if (mButtons & 1) {
                // A wheel-set move is chosen at the press: letting go of its key stops it,
                // and a key pressed during a part move moves nothing.
                if (alt) {
                    if (ctrl)
                        MoveWheelsVertically(x, y);
                    else if (!mMovingWheels)
                        MovePartVertically(x, y);
                } else if (ctrl) {
                    // No test of mMovingWheels is needed for this call or the symmetric one:
                    // WheelDrag makes it.
                    MoveWheels(x, y);
                } else if (shift) {
                    MoveWheelsSymmetrically(x, y);
                } else if (!mMovingWheels) {
                    MovePart(x, y);
                }
            } else if (mButtons & 2) {
                // Reached only while the left button is up, so with both buttons held the left
                // one's move wins.
                RotatePart(x, y);
            }
            return false;
        case XI_LUP:
            EndUndoGroup();
            if (mMovingWheels) {
                mMovingWheels = false;
            } else if (mSelectedChild) {
                // While dragging, the snap is only kept as an offset; it is applied here. A part
                // at x 103 with a pending x of -3 ends at 100. Wheel-set moves take the branch
                // above and get no snap.
                const VisVector_cl& p = mSelectedChild->mPosition;
                mSelectedChild->SetPosition(
                    VisVector_cl(p.x + mPendingSnap.x, p.y + mPendingSnap.y, p.z + mPendingSnap.z));
            }
            // Cleared so that a click without a drag does not add the last snap a second time.
            mPendingSnap = VisVector_cl(0, 0, 0, 1);
            return false;
        case XI_RDOWN:
            EUndoDialog::BeginGroup(mRotateGroup);
            BeginRotatePart(x, y);
            return false;
        case XI_RUP: EndUndoGroup(); return true;
        default: return false;
    }
}

// ---- the dialog -----------------------------------------------------------------------

EVehicleEditor::EVehicleEditor() : EEditorSeam("EVehicleEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, kTitle, this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    // If no dialog came out of the load, the view and the tile stay null, which is why the methods
    // below test them before use.
    if (dialog) {
        dialog->SetVisible(false);
        mView = new VehicleEditorView(XRect{5, 20, 512, 384}, BLString(""));
        dialog->AddChild(mView);
        mTile = new EPrototypeTile(XRect{690, 55, 128, 96}, BLString(""));
        dialog->AddChild(mTile);
    }
    FindControls();
    // The clipboard is empty at first; CopyToClipboard enables the button of its kind.
    for (PartPage& page : mPages) SetActive(page.paste, false);
    // The button pointers are kept by index. UpdateDoorControls goes from stored value to button
    // with them, and OnClick from button to value.
    if (mDoorAxis)
        for (int i = 0; i < 3; ++i) mAxisButtons[i] = mDoorAxis->AddButton(kVehicleAxisNames[i]);
    if (mDoorType)
        for (int i = 0; i < 2; ++i) mTypeButtons[i] = mDoorType->AddButton(kVehicleDoorTypeNames[i]);
    if (mDoorAction)
        for (int i = 0; i < 4; ++i) mActionButtons[i] = mDoorAction->AddButton(kVehicleActionNames[i]);
    if (mAngle) mAngle->SetAcceptAll(true);
    ShowPage(kWheels);
}

EVehicleEditor::~EVehicleEditor() {
    mClipboard.clear();
    mBackup.reset();
    // The view lets go of the prototype while it still exists; after Free() it is gone with the
    // dialog and must not be touched.
    if (mView) mView->SetPrototype(nullptr);
    // The view, the tile and the controls go with the dialog.
    mView = nullptr;
    mTile = nullptr;
    mHolder->Free();
    delete mHolder;
}

// Needs a loaded dialog. A control that is of another class than expected ends up as null through
// the casts, so members are tested before they are used.
void EVehicleEditor::FindControls() {
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto edit = [&](const char* name) { return dynamic_cast<XEditBox*>(find(name)); };
    auto list = [&](const char* name) { return dynamic_cast<XListBox*>(find(name)); };
    auto radios = [&](const char* name) { return dynamic_cast<XRadioGroup*>(find(name)); };
    for (int k = 0; k < 3; ++k) {
        // The numbers below are the columns of kVehiclePageControls; a new column has to be added
        // at the end or renumbered here.
        const char* const* names = kVehiclePageControls[k];
        PartPage& page = mPages[k];
        page.prototypes = list(names[0]);
        page.parts = list(names[1]);
        page.add = find(names[2]);
        page.remove = find(names[3]);
        page.copy = find(names[4]);
        page.copyAll = find(names[5]);
        page.paste = find(names[6]);
        page.name = edit(names[7]);
        page.nameLabel = find(names[8]);
        mPageButtons[k] = dynamic_cast<XToggleButton*>(find(kVehiclePageButtons[k]));
    }
    mViewLabel = find("ViewLabel");
    mObjectSnap = dynamic_cast<XCheckBox*>(find("ObjectSnap"));
    mAngleSnap = dynamic_cast<XCheckBox*>(find("AngleSnap"));
    mOk = find("Ok");
    mCancel = find("Cancel");
    mEditChilds = find("EditChilds");
    mAddWheelSet = find("AddWheelSet");
    mDoorAxis = radios("DoorAxis");
    mAngle = edit("AngleEdit");
    mDoorType = radios("DoorType");
    mDoorAction = radios("DoorActionType");
    mOpenSound = edit("DoorOpenSound");
    mCloseSound = edit("DoorCloseSound");
    mDoorGroup = edit("DoorGroup");
}

XElement* EVehicleEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EVehicleEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// ---- the parts of each kind -----------------------------------------------------------

std::vector<std::unique_ptr<EPrototypeChild>>* EVehicleEditor::PartsOf(int kind) const {
    // Points into the prototype itself, so the result is only good until the prototype is changed
    // for another. Null means no prototype or an unknown kind.
    if (!mPrototype) return nullptr;
    switch (kind) {
        case kDoors: return &mPrototype->mDoors;
        case kWheels: return &mPrototype->mWheels;
        case kSuperstructures: return &mPrototype->mSuperstructures;
        default: return nullptr;
    }
}

// Each kind keeps a selection of its own, so switching pages does not lose it; ShowPage hands the
// right one to the view.
EPrototypeChild* EVehicleEditor::SelectedOf(int kind) const {
    switch (kind) {
        case kDoors: return mDoor;
        case kWheels: return mWheel;
        case kSuperstructures: return mSuper;
        default: return nullptr;
    }
}

void EVehicleEditor::SetSelected(int kind, EPrototypeChild* part) {
    switch (kind) {
        // A part of another class, like a null part, clears the selection. Superstructures have no
        // fields of their own here, so the base pointer is enough for them.
        case kDoors: mDoor = dynamic_cast<EPrototypeDoor*>(part); break;
        case kWheels: mWheel = dynamic_cast<EPrototypeVehicleWheel*>(part); break;
        case kSuperstructures: mSuper = part; break;
        default: break;
    }
}

// ---- opening and closing --------------------------------------------------------------

void EVehicleEditor::SetPrototype(EPrototype* prototype) {
    // Also the way to let go of a prototype, with null. One that is not a vehicle fails the cast
    // and counts as none: no backup is made and the part lists end up empty.
    Note("SetPrototype");
    // 1.
    mPrototype = dynamic_cast<EPrototypeVehicle*>(prototype);
    // The selections point at records of the previous prototype, so they go before anything reads
    // them again.
    mWheel = nullptr;
    mDoor = nullptr;
    mSuper = nullptr;
    mBackup.reset();
    // A full copy of the state before the first edit; RevertPrototype returns to it.
    if (mPrototype) mBackup = std::make_unique<EPrototypeVehicle>(*mPrototype);
    // 2.
    FillWheelList();
    // The lists come before the controls, since UpdateDoorControls sets the copy-all button by the
    // number of rows in its list.
    FillDoorList();
    FillSuperstructureList();
    // 3.
    if (mView) mView->SetPrototype(mPrototype);
    // 4.
    ShowViewLabel();
    // 5.
    UpdateDoorControls();
    UpdateWheelControls();
    UpdateSuperstructureControls();
}

void EVehicleEditor::ShowViewLabel() {
    if (!mViewLabel) return;
    mViewLabel->SetText(mPrototype ? BLString("Preview: ") + Narrow(mPrototype->GetName())
                                   : BLString("Preview"));
}

// SetPrototype has to come before Show(true), which passes on the prototype's name.
void EVehicleEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (on) {
        // Filled at each opening, so that the choice reflects the prototypes present at that
        // moment.
        for (int kind : {kWheels, kDoors, kSuperstructures}) FillPrototypeList(kind);
        // The tile follows the lists just filled (nothing is chosen in them yet).
        ShowChosenPrototype(mPage);
        protodialog::ShowModalWindow(dialog, mCancel, "vehicle editor",
                                     mPrototype ? Narrow(mPrototype->GetName()) : BLString("nothing"));
        return;
    }
    // The tile gives up its prototype while the window is hidden.
    if (mTile) mTile->SetPrototype(nullptr);
    protodialog::HideModalWindow(dialog, "vehicle editor");
}

void EVehicleEditor::Close(bool keep) {
    // The revert has to be first: SetPrototype(nullptr) below drops both the prototype and the
    // backup it needs.
    if (!keep) RevertPrototype();
    Show(false);
    SetPrototype(nullptr);
}

void EVehicleEditor::EditChilds() {
    EPrototypeVehicle* prototype = mPrototype;
    // Hidden before the child editor opens, so the two windows are not up together. If there is no
    // child editor, this window just closes and the changes stay.
    Show(false);
    if (EChildEditor* children = g_pEditor ? g_pEditor->GetChildEditor() : nullptr; children && prototype) {
        children->SetPrototype(prototype);
        children->Show(true);
    }
    // The changes so far stay: the child editor has taken its own backup.
    SetPrototype(nullptr);
}

void EVehicleEditor::RevertPrototype() {
    if (!mPrototype || !mBackup) return;
    // The copying is wrapped up because it has two ways to run: with a scene it is handed to
    // RevertPlacedObjects along with the actors, without one it is called directly.
    auto copyBack = [&] {
        // The records go: nothing may point at them any more.
        mWheel = nullptr;
        mDoor = nullptr;
        mSuper = nullptr;
        if (mView) mView->SetPrototype(nullptr);
        for (PartPage& page : mPages)
            if (page.parts) page.parts->Clear(), page.partRows.clear();
        // Copied into the existing object instead of replacing it, so pointers to the prototype
        // itself stay valid and only those to its parts had to be cleared.
        mPrototype->CopyFrom(*mBackup);
    };
    if (EScene* scene = GetScene())
        protodialog::RevertPlacedObjects(scene->mActors, mPrototype, copyBack);
    else
        copyBack();
}

// ---- pages ----------------------------------------------------------------------------

void EVehicleEditor::ShowPage(int page) {
    // Pages outside the range are ignored, as the number is used as an index below.
    if (page < kDoors || page > kSuperstructures) return;
    // 1.
    mPage = page;
    for (int k = 0; k < 3; ++k)
        if (mPageButtons[k]) mPageButtons[k]->SetState(k == page ? 1 : 0);
    // 2., 3.
    auto show = [&](int kind, const char* const* extras, size_t extraCount) {
        // Runs for all three kinds, hiding the controls of two and showing those of one. No
        // control name is shared between pages, so the order of the three calls does not matter.
        const bool on = kind == page;
        for (const char* name : kVehiclePageControls[kind]) SetShown(Control(name), on);
        for (size_t i = 0; i < extraCount; ++i) SetShown(Control(extras[i]), on);
        if (!on) return;
        // Only for the page being opened: the tile and the part marked in the view then follow
        // that page's own choice.
        ShowChosenPrototype(kind);
        if (mView) mView->SetSelectedPart(SelectedOf(kind));
    };
    show(kWheels, kVehicleWheelExtras, std::size(kVehicleWheelExtras));
    show(kDoors, kVehicleDoorExtras, std::size(kVehicleDoorExtras));
    show(kSuperstructures, kVehicleSuperExtras, std::size(kVehicleSuperExtras));
}

EPrototype* EVehicleEditor::ChosenPrototype(int kind) const {
    const PartPage& page = mPages[kind];
    if (!page.prototypes || page.prototypes->GetSelected() < 0) return nullptr;
    // The data of the item, not its place in the list, is the index into prototypeRows. Without a
    // choice, or with data outside the rows, the result is null.
    const int row = page.prototypes->GetItemData(page.prototypes->GetSelected());
    return row >= 0 && size_t(row) < page.prototypeRows.size() ? page.prototypeRows[size_t(row)] : nullptr;
}

void EVehicleEditor::ShowChosenPrototype(int kind) {
    // With nothing chosen the tile is given null.
    if (mTile) mTile->SetPrototype(ChosenPrototype(kind));
}

// ---- the lists ------------------------------------------------------------------------

void EVehicleEditor::FillPrototypeList(int kind) {
    PartPage& page = mPages[kind];
    protodialog::FillPrototypeList(page.prototypes, page.prototypeRows, EPrototype::kVehiclePart,
                                   BLWString(kVehicleFolders[kind]));
}

void EVehicleEditor::FillPartList(int kind) {
    PartPage& page = mPages[kind];
    // Rows and list items are cleared and filled together, since an item's data is an index into
    // partRows. The rows are raw pointers, so this has to run after each add or remove.
    page.partRows.clear();
    if (page.parts) page.parts->Clear();
    if (const auto* parts = PartsOf(kind); parts && page.parts)
        for (const auto& part : *parts) {
            page.partRows.push_back(part.get());
            // The index of the row just pushed: for the third part the size is 3 and the data 2.
            page.parts->AddItem(VehiclePartText(*part), int(page.partRows.size()) - 1, false);
        }
    SetActive(page.copyAll, page.parts && page.parts->GetCount() > 0);
}

void EVehicleEditor::SelectRow(int kind, const EPrototypeChild* part) {
    PartPage& page = mPages[kind];
    if (!page.parts) return;
    // Looks the part up in partRows, so the list must have been filled after the part was added. A
    // null part matches no row and falls through to the deselection below.
    for (size_t i = 0; i < page.partRows.size(); ++i)
        if (page.partRows[i] == part) {
            page.parts->SelectByData(int(i), 0);
            return;
        }
    page.parts->SelectAt(-1, 0);
}

// ---- the controls ---------------------------------------------------------------------

void EVehicleEditor::UpdateControls(int kind) {
    PartPage& page = mPages[kind];
    const EPrototypeChild* part = SelectedOf(kind);
    // These act on one selected part and go grey without one; copy-all depends on the number of
    // rows instead.
    for (XElement* e : {page.copy, static_cast<XElement*>(page.name), page.nameLabel})
        SetActive(e, part != nullptr);
    SetBoxText(page.name, part ? Narrow(part->mName) : BLString(""));
    SetActive(page.copyAll, page.parts && page.parts->GetCount() > 0);
}

void EVehicleEditor::UpdateDoorControls() {
    UpdateControls(kDoors);
    const bool on = mDoor != nullptr;
    for (XElement* e : std::initializer_list<XElement*>{mDoorAxis, mAngle, mDoorType, mDoorAction, mOpenSound,
                                                        mCloseSound, mDoorGroup})
        SetActive(e, on);
    // Without a door the controls are only disabled; the radio groups and the angle, sound and
    // group boxes keep their last contents.
    if (!on) return;
    const EPrototypeDoor& d = *mDoor;
    if (mDoorAxis) {
        // Compares exactly, which fits the values OnClick writes. Any other axis, such as (0.7,
        // 0.7, 0), shows as Z, though the door keeps it until a button is clicked.
        const int axis = d.mAxis.x == 1.0f ? 0 : d.mAxis.y == 1.0f ? 1 : 2;
        if (mAxisButtons[axis]) mDoorAxis->Select(mAxisButtons[axis]);
    }
    // Rounded for display only: an angle of 89.96 reads "90.0", while the door keeps its own value
    // until Enter is pressed.
    if (mAngle) mAngle->SetText(protodialog::Format("%.1f", d.mOpenAngle));
    // Another kind or action than the group offers leaves the group as it was.
    if (mDoorType && d.mDoorType >= 0 && d.mDoorType < 2 && mTypeButtons[d.mDoorType])
        mDoorType->Select(mTypeButtons[d.mDoorType]);
    if (mDoorAction && d.mActionType >= 0 && d.mActionType < 4 && mActionButtons[d.mActionType])
        mDoorAction->Select(mActionButtons[d.mActionType]);
    SetBoxText(mOpenSound, d.mOpenSound);
    SetBoxText(mCloseSound, d.mCloseSound);
    if (mDoorGroup) mDoorGroup->SetText(BLString(std::to_string(d.mGroupId).c_str()));
}

// ---- the buttons ----------------------------------------------------------------------

EPrototypeChild* EVehicleEditor::AddPart(int kind, EPrototype* prototype) {
    // Needs a prototype; Add and PasteClipboard test for one before they call this. The new part
    // belongs to the prototype and the caller only gets a pointer to it.
    switch (kind) {
        case kDoors: return mPrototype->AddDoor(prototype);
        case kWheels: return mPrototype->AddWheel(prototype);
        case kSuperstructures: return mPrototype->AddSuperstructure(prototype);
        default: return nullptr;
    }
}

void EVehicleEditor::Add(int kind) {
    EPrototype* chosen = ChosenPrototype(kind);
    if (!mPrototype || !chosen) return;
    // 1.
    EPrototypeChild* part = AddPart(kind, chosen);
    SetSelected(kind, part);
    // 2.
    FillPartList(kind);
    // Only works after the refill above, which gives the new part its row.
    SelectRow(kind, part);
    // 3.
    if (mView) mView->RefreshPreview(), mView->SetSelectedPart(part);
    // Doors have more controls than the shared ones, and UpdateDoorControls covers both.
    if (kind == kDoors)
        UpdateDoorControls();
    else
        UpdateControls(kind);
}

void EVehicleEditor::AddWheelSet() {
    EPrototype* chosen = ChosenPrototype(kWheels);
    if (!mPrototype || !chosen) return;
    // The four wheels come out as 0 steering and turned, 1 steering, 2 turned, 3 plain. Each
    // combination occurs once, and MoveWheelsSymmetrically relies on this to send each wheel to a
    // corner of its own.
    for (int i = 0; i < 4; ++i) {
        auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(mPrototype->AddWheel(chosen));
        if (!wheel) continue;
        // The first and third face the other way: a half turn about the vertical axis.
        if (i == 0 || i == 2) {
            // Negating the first two diagonal terms turns an identity rotation into diag(-1, -1,
            // 1), a half turn about z.
            wheel->mRotation(0, 0) *= -1.0f;
            wheel->mRotation(1, 1) *= -1.0f;
        }
        if (i < 2) wheel->mSteering = true;
    }
    FillWheelList();
    // The refill has lost the highlight, so the wheel selected before is highlighted again. Its
    // pointer is still good: the vector holds unique_ptrs, and growing it does not move the
    // records. With no wheel selected the list stays without a choice.
    SelectRow(kWheels, mWheel);
    // This also retakes the view's wheel list, so the new wheels join in the next wheel-set move.
    if (mView) mView->RefreshPreview();
    UpdateWheelControls();
}

void EVehicleEditor::Remove(int kind) {
    PartPage& page = mPages[kind];
    if (!mPrototype || !page.parts || page.parts->GetSelected() < 0) return;
    const int row = page.parts->GetItemData(page.parts->GetSelected());
    if (row < 0 || size_t(row) >= page.partRows.size()) return;
    EPrototypeChild* part = page.partRows[size_t(row)];
    // The view and the selection let go of the part before it is removed, as both hold plain
    // pointers to it.
    if (mView) mView->SetSelectedPart(nullptr);
    SetSelected(kind, nullptr);
    switch (kind) {
        case kDoors: mPrototype->RemoveDoor(part); break;
        case kWheels: mPrototype->RemoveWheel(part); break;
        default: mPrototype->RemoveSuperstructure(part); break;
    }
    // Rebuilds partRows, which until here still contains the removed part.
    FillPartList(kind);
    if (mView) mView->RefreshPreview();
    if (kind == kDoors)
        UpdateDoorControls();
    else
        UpdateControls(kind);
}

void EVehicleEditor::ClearClipboard(int kind) {
    // Takes out every entry of this kind and leaves the other kinds, so in effect each page has a
    // clipboard of its own.
    mClipboard.erase(kind);
}

void EVehicleEditor::CopyToClipboard(int kind, EPrototypeChild* part, bool empty) {
    if (!part) return;
    // True replaces what was copied before, false adds to it; CopyAll uses the latter to gather
    // several parts.
    if (empty) ClearClipboard(kind);
    // The entry is built as the class of its kind, because VehicleCopyFields finds the fields for
    // wheels and doors by casting both sides.
    std::unique_ptr<EPrototypeChild> entry;
    switch (kind) {
        case kDoors: entry = std::make_unique<EPrototypeDoor>(part->mPrototype); break;
        case kWheels: entry = std::make_unique<EPrototypeVehicleWheel>(part->mPrototype); break;
        default: entry = std::make_unique<EPrototypeVehicleSuperstructure>(part->mPrototype); break;
    }
    // Kept by file path too: a modification switch may replace the prototype meanwhile.
    entry->mFileName = part->mPrototype ? part->mPrototype->GetFilePath() : part->mFileName;
    VehicleCopyFields(*part, *entry);
    // Entries with the same key keep the order in which they were added, so pasting follows the
    // order of copying.
    mClipboard.emplace(kind, std::move(entry));
    SetActive(mPages[kind].paste, true);
}

void EVehicleEditor::CopyWheelToClipboard(EPrototypeChild* wheel, bool empty) {
    CopyToClipboard(kWheels, wheel, empty);
}
void EVehicleEditor::CopyDoorToClipboard(EPrototypeChild* door, bool empty) {
    CopyToClipboard(kDoors, door, empty);
}
void EVehicleEditor::CopySuperstructureToClipboard(EPrototypeChild* superstructure, bool empty) {
    CopyToClipboard(kSuperstructures, superstructure, empty);
}

void EVehicleEditor::CopyAll(int kind) {
    if (!mPrototype) return;
    // Cleared once here, so that the copies below can be added one after the other.
    ClearClipboard(kind);
    PartPage& page = mPages[kind];
    if (!page.parts) return;
    // Goes through the items as the list holds them, and the later paste keeps that order.
    for (int i = 0; i < page.parts->GetCount(); ++i) {
        const int row = page.parts->GetItemDataAt(i);
        if (row >= 0 && size_t(row) < page.partRows.size())
            CopyToClipboard(kind, page.partRows[size_t(row)], false);
    }
}

void EVehicleEditor::PasteClipboard(int kind) {
    if (!mPrototype || kind < kDoors || kind > kSuperstructures) return;
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototypeChild* last = nullptr;
    const auto [first, end] = mClipboard.equal_range(kind);
    for (auto it = first; it != end; ++it) {
        const EPrototypeChild& entry = *it->second;
        // The file path decides if there is one and a manager to look it up; the stored pointer
        // serves only otherwise. A path that is not found gives null and does not fall back to the
        // pointer, which may be out of date.
        EPrototype* source =
            manager && !entry.mFileName.IsEmpty() ? manager->GetPrototype(entry.mFileName) : entry.mPrototype;
        if (!source) {
            ConPrintAndLog("!Paste: prototype %S not found", entry.mFileName.GetText());
            // One missing prototype does not stop the paste; the entries after it are still added.
            continue;
        }
        last = AddPart(kind, source);
        // Has to follow AddPart, as it overwrites the new part's name and place. A part pasted
        // into the vehicle it came from therefore lies exactly on the original.
        VehicleCopyFields(entry, *last);
    }
    // Of several pasted parts the last one is selected. If none could be pasted, the selection is
    // cleared.
    SetSelected(kind, last);
    FillPartList(kind);
    SelectRow(kind, last);
    if (mView) mView->RefreshPreview(), mView->SetSelectedPart(last);
    if (kind == kDoors)
        UpdateDoorControls();
    else
        UpdateControls(kind);
}

// ---- events ---------------------------------------------------------------------------

bool EVehicleEditor::OnClick(XElement* sender) {
    // The sender must not be null, which OnEvent sees to: a control that was not found is null too
    // and would match it.
    if (sender == mPageButtons[kWheels]) {
        ShowPage(kWheels);
    } else if (sender == mPageButtons[kDoors]) {
        ShowPage(kDoors);
    } else if (sender == mPageButtons[kSuperstructures]) {
        ShowPage(kSuperstructures);
    } else if (sender == mObjectSnap) {
        // The view reads its own copy of the flag, so each click on the box has to be passed on.
        if (mView) mView->mObjectSnap = mObjectSnap->IsChecked();
    } else if (sender == mAngleSnap) {
        if (mView) mView->mAngleSnap = mAngleSnap->IsChecked();
    } else if (sender == mOk) {
        Close(true);
    } else if (sender == mCancel) {
        Close(false);
    } else if (sender == mEditChilds) {
        EditChilds();
    } else if (sender == mAddWheelSet) {
        AddWheelSet();
    } else if (sender == mDoorAxis) {
        // Stores the axis as an exact unit vector: button 1 gives (0, 1, 0). UpdateDoorControls
        // depends on the exact 1.0.
        if (mDoor)
            for (int i = 0; i < 3; ++i)
                if (mAxisButtons[i] && mDoorAxis->GetSelected() == mAxisButtons[i])
                    mDoor->mAxis =
                        VisVector_cl(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1);
    } else if (sender == mDoorType) {
        if (mDoor)
            for (int i = 0; i < 2; ++i)
                if (mTypeButtons[i] && mDoorType->GetSelected() == mTypeButtons[i]) mDoor->mDoorType = i;
    } else if (sender == mDoorAction) {
        if (mDoor)
            for (int i = 0; i < 4; ++i)
                if (mActionButtons[i] && mDoorAction->GetSelected() == mActionButtons[i])
                    mDoor->mActionType = i;
    } else {
        // Leaves with true at the first page that owns the button; only a sender that belongs to
        // none of the three gives false.
        for (int k = 0; k < 3; ++k) {
            PartPage& page = mPages[k];
            if (sender == page.add) {
                Add(k);
            } else if (sender == page.remove) {
                Remove(k);
            } else if (sender == page.copy) {
                // With no part selected CopyToClipboard returns before it clears, so the earlier
                // contents stay.
                if (mPrototype) CopyToClipboard(k, SelectedOf(k), true);
            } else if (sender == page.copyAll) {
                CopyAll(k);
            } else if (sender == page.paste) {
                PasteClipboard(k);
            } else {
                continue;
            }
            return true;
        }
        return false;
    }
    return true;
}

bool EVehicleEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    for (int k = 0; k < 3; ++k) {
        PartPage& page = mPages[k];
        // The test of the sender keeps a null one from matching a page whose control is missing.
        if (sender == page.prototypes && sender) {
            ShowChosenPrototype(k);
            return true;
        }
        if (sender == page.parts && sender) {
            const int id = page.parts->GetSelected();
            // Without a choice the row is -1 and the part null, which clears the selection and
            // disables the controls of that kind.
            const int row = id >= 0 ? page.parts->GetItemData(id) : -1;
            EPrototypeChild* part =
                row >= 0 && size_t(row) < page.partRows.size() ? page.partRows[size_t(row)] : nullptr;
            SetSelected(k, part);
            if (mView) mView->SetSelectedPart(part);
            if (k == kDoors)
                UpdateDoorControls();
            else
                UpdateControls(k);
            return true;
        }
        if (sender == page.name && sender) {
            // Names are taken over at each change, without Enter. The list needs no refill, since
            // its rows show the prototype's name and not the part's.
            if (EPrototypeChild* part = SelectedOf(k)) part->mName = Wide(page.name->GetText());
            return true;
        }
    }
    // Typing into the door boxes waits for Enter.
    return true;
}

void EVehicleEditor::OnEnter(XElement* sender) {
    // All boxes handled here belong to the selected door; Enter in another box does nothing here.
    if (!mDoor || !sender) return;
    if (sender == mAngle) {
        protodialog::ReadDoorAngle(mAngle->GetText(), mDoor->mOpenAngle, kTitle);
        // The box is written back from the record, so it shows what the door really holds after
        // the input was read.
        mAngle->SetText(protodialog::Format("%.1f", mDoor->mOpenAngle));
    } else if (sender == mOpenSound) {
        // Sounds are stored as typed; the name is not looked up here.
        mDoor->mOpenSound = mOpenSound->GetText();
    } else if (sender == mCloseSound) {
        mDoor->mCloseSound = mCloseSound->GetText();
    } else if (sender == mDoorGroup) {
        protodialog::ReadDoorGroup(mDoorGroup->GetText(), mDoor->mGroupId, kTitle);
        mDoorGroup->SetText(BLString(std::to_string(mDoor->mGroupId).c_str()));
    }
}

bool EVehicleEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        // Clicks and changes are the dialog's, also where they change nothing.
        case XN_ACTIVATED:
            if (event->mSender) OnClick(event->mSender);
            return true;
        case XN_CHANGED:
            if (event->mSender) OnChanged(*event);
            return true;
        case XN_KEYDOWN:
            // The box goes on with the key.
            if (event->mA.i == kKeyEnter || event->mA.i == kKeyPadEnter) OnEnter(event->mSender);
            return false;
        default: return false;
    }
}

// ---- the frame ------------------------------------------------------------------------

void EVehicleEditor::UpdatePreview() {
    Note("UpdatePreview");
    // Meant to be called each frame; the view is only updated while the window is shown.
    if (mView && IsVisible()) mView->Update();
}
