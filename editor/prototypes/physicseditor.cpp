/*
 * Edits the collision geometry of one prototype through number boxes, lists and a mouse-driven
 * view. Open copies the prototype's physics into the working description mDesc, and only Commit
 * copies it back; mBody and mGeom choose the geometry being edited. ApplyFields carries the boxes
 * into that geometry and Validate limits, places and draws it, while Refresh carries the geometry
 * back into the boxes. Refresh therefore has to follow a change made outside the boxes, or the
 * next ApplyFields overwrites it with the old numbers. UpdatePreview renders the view and takes
 * over list selections once mReread is set.
 */
#include "editor/prototypes/physicseditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/childactivator.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using protodialog::Format;
using protodialog::SetShown;

constexpr float kPhysicsPi = 3.14159265358979f;
const char* const kPhysicsTypeNames[4] = {"Sphere", "Box", "Capsule", "Cylinder"};
// Shares its index with kPhysicsTypeNames and mTypeButtons: button i asks ChangeClass for entry i,
// and Refresh picks the button by the same number, so the arrays have to keep one order.
const int kPhysicsTypeClasses[4] = {PHYS_GEOM_SPHERE, PHYS_GEOM_BOX, PHYS_GEOM_CAPSULE, PHYS_GEOM_CYLINDER};
// The index is also that of mReferenceButtons: 0 stands for kAdultFile, 1 for kChildFile and 2 for
// an empty file reference, both when Refresh selects a button and when OnClick reads one.
const char* const kPhysicsReferenceNames[3] = {"Adult", "Child", "None"};

struct PhysicsFieldName {
    const char* box;
    const char* minus;
    const char* plus;
    float step;
};
// Row i fills mFields[i], which the other methods index with kGXP, kMass, kWidth and so on. The
// rows must keep the order of those constants, or a box would be read into the wrong value.
const PhysicsFieldName kPhysicsFieldNames[] = {{"GXPE", "GXP-", "GXP+", 4.0f},
                                               {"GYPE", "GYP-", "GYP+", 4.0f},
                                               {"GZPE", "GZP-", "GZP+", 4.0f},
                                               {"GXRE", "GXR-", "GXR+", EPhysicsEditor::kRotationStep},
                                               {"GYRE", "GYR-", "GYR+", EPhysicsEditor::kRotationStep},
                                               {"GZRE", "GZR-", "GZR+", EPhysicsEditor::kRotationStep},
                                               {"MassE", "Mass-", "Mass+", 0.5f},
                                               {"DensityE", "Density-", "Density+", 0.1f},
                                               {"FrictionE", "Friction-", "Friction+", 5.0f},
                                               {"BounceE", "Bounce-", "Bounce+", 0.05f},
                                               {"WidthE", "Width-", "Width+", 4.0f},
                                               {"HeightE", "Height-", "Height+", 4.0f},
                                               {"LengthE", "Length-", "Length+", 4.0f}};

// The number a field holds (0 when it holds none); what is no finite number reads 0.
float FieldValue(const XEditBox* box) {
    if (!box) return 0.0f;
    // atof reads a leading number and ignores the rest, so "12abc" gives 12 and "abc" gives 0. It
    // also accepts "inf" and "nan", which is why the result is tested before it can reach a
    // geometry.
    const double v = std::atof(box->GetText().GetText());
    return std::isfinite(v) ? float(v) : 0.0f;
}

// The test is written so that a NaN, which compares false with everything, also comes out as low.
float AtLeast(float value, float low) {
    return value >= low ? value : low;
}

float Dot3(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VisVector_cl Cross3(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector stays zero instead of being divided by its length, so callers get no NaN from
// coinciding points or a missing direction.
VisVector_cl Unit(const VisVector_cl& v) {
    const float len = std::sqrt(Dot3(v, v));
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : VisVector_cl(0, 0, 0);
}

// Toolkit key codes of the keys the view's mouse work reads.
constexpr int kPhysicsShift[2] = {64, 65}, kPhysicsCtrl[2] = {66, 67}, kPhysicsAlt[2] = {68, 69};
// Drag tests this left key alone for its ctrl case, whereas RotationAxis accepts either ctrl key.
constexpr int kPhysicsLeftCtrl = 66, kPhysicsSpace = 94;

bool KeyHeld(int key) {
    return GetXInput().IsKeyDown(key);
}
bool EitherHeld(const int (&keys)[2]) {
    return KeyHeld(keys[0]) || KeyHeld(keys[1]);
}

} // namespace

// ---- the view -------------------------------------------------------------------------

PhysicsEditorView::PhysicsEditorView(EPhysicsEditor* editor, const XRect& rect)
    : EPreviewView(rect, BLString(""), ChildActivatorView::kTargetName, false), mEditor(editor) {}

// The keys are read at the moment of the call, and Turn calls this on every move, so pressing or
// releasing shift or ctrl during a turn changes the axis at once. Shift wins over ctrl, and z is
// the axis without either.
VisVector_cl PhysicsEditorView::RotationAxis() const {
    if (EitherHeld(kPhysicsShift)) return VisVector_cl(1, 0, 0);
    if (EitherHeld(kPhysicsCtrl)) return VisVector_cl(0, 1, 0);
    return VisVector_cl(0, 0, 1);
}

// Finds where the pick ray through the mouse meets the plane that contains centre and is
// perpendicular to axis. Returns false and leaves out untouched when the ray runs almost parallel
// to that plane, where the division below would blow up.
bool PhysicsEditorView::MeetAxisPlane(float x, float y, const VisVector_cl& axis, const VisVector_cl& centre,
                                      VisVector_cl& out) const {
    const VisVector_cl d = GetPickRay(x, y);
    const float along = Dot3(axis, d);
    if (std::fabs(along) < 0.001f) return false;
    // Solves axis · (eye + d * t - centre) = 0 for t. With the z axis, an eye 100 above the centre
    // and d.z = -0.5, t is -100 / -0.5 = 200.
    const float t = Dot3(axis, centre - mEye) / along;
    out = mEye + d * t;
    return true;
}

// Moves or resizes the current geometry by the mouse movement since the last call. The held keys
// choose the value: space or alt+shift the z size, alt the z position, shift the x size, left ctrl
// the y size, and no key the x and y position.
void PhysicsEditorView::Drag(float x, float y) {
    EPhysicsGeomDesc* g = mEditor->CurrentGeometry();
    if (!g) return;
    EPhysicsObjectDesc& desc = mEditor->GetWorkingDescription();
    const VisVector_cl centre =
        desc.GetGeomWorldPosition(mEditor->GetBodyIndex(), mEditor->GetGeometryIndex()) +
        EPhysicsEditor::Origin();
    VisVector_cl c;
    if (!PickOnViewPlane(x - GetRect().x, y - GetRect().y, centre, c)) return;
    const VisVector_cl d = mDragReference - c;
    // The reference follows the mouse, so each call applies only the step since the previous one.
    // The difference is old minus new, which is why the amounts are subtracted further down.
    mDragReference = c;
    const VisVector_cl f = mLookAt - mEye;
    // r is horizontal and perpendicular to the view direction f, and u is perpendicular to both.
    // Their signs do not matter, because each is used twice in the projection below and the sign
    // cancels out.
    const VisVector_cl r = Unit(VisVector_cl(f.y, -f.x, 0));
    const VisVector_cl u = Unit(Cross3(f, r));
    // Keeps the part of d that lies in the view plane and scales it down by 1.66. A movement of
    // 16.6 along world y, seen from the x direction, gives m.y = -10 and so moves the position by
    // +10.
    const VisVector_cl m = (r * Dot3(r, d) + u * Dot3(u, d)) * (1.0f / 1.66f);
    const bool space = KeyHeld(kPhysicsSpace), alt = EitherHeld(kPhysicsAlt),
               shift = EitherHeld(kPhysicsShift), ctrl = KeyHeld(kPhysicsLeftCtrl);
    const bool box = g->mClass == PHYS_GEOM_BOX, sphere = g->mClass == PHYS_GEOM_SPHERE;
    // Brings all classes into one x, y, z form so that the key cases need not know the class. For
    // a capsule or cylinder x is the radius and z the length; for a sphere z starts as the radius
    // as well.
    VisVector_cl size = box ? VisVector_cl(g->mSize.x, g->mSize.y, g->mSize.z)
                            : VisVector_cl(g->mRadius, g->mRadius, sphere ? g->mRadius : g->mLength);
    VisVector_cl position = g->mPosition;
    bool sized = true;
    if (space || (alt && shift)) {
        size.z -= d.z / 1.66f;
    } else if (alt) {
        position.z -= d.z / 1.66f, sized = false;
    } else if (shift) {
        size.x -= m.x;
    } else if (ctrl) {
        size.y -= m.y;
    } else {
        position.x -= m.x, position.y -= m.y, sized = false;
    }
    if (!sized) {
        g->mPosition = position;
    } else if (box) {
        g->mSize = VisVector_cl(size.x, size.y, size.z, g->mSize.w);
    } else {
        g->mRadius = size.x;
        if (!sphere) g->mLength = size.z;
    }
    // Validate goes first so that Refresh shows sizes already raised to the minimum. Without
    // Refresh the boxes would keep the numbers from before the drag, and the next ApplyFields
    // would undo it.
    mEditor->Validate();
    mEditor->Refresh();
}

void PhysicsEditorView::Turn(float x, float y) {
    EPhysicsGeomDesc* g = mEditor->CurrentGeometry();
    if (!g) return;
    EPhysicsObjectDesc& desc = mEditor->GetWorkingDescription();
    const VisVector_cl centre =
        desc.GetGeomWorldPosition(mEditor->GetBodyIndex(), mEditor->GetGeometryIndex()) +
        EPhysicsEditor::Origin();
    const VisVector_cl axis = RotationAxis();
    VisVector_cl q;
    if (!MeetAxisPlane(x, y, axis, centre, q)) return;
    const VisVector_cl dir1 = Unit(mRotationReference - centre), dir2 = Unit(q - centre);
    // Rounding can push the dot product of two unit vectors slightly past 1, for which acos
    // returns NaN; the clamp prevents that.
    float angle = std::acos(std::clamp(Dot3(dir1, dir2), -1.0f, 1.0f));
    // acos gives no direction, so the cross product supplies the sign. From (1,0,0) to (0,1,0)
    // about z the cross product is (0,0,1), and the angle stays +90 degrees; the opposite way it
    // becomes -90.
    if (Dot3(Cross3(dir1, dir2), axis) < 0.0f) angle = -angle;
    // MatrixToEuler gives degrees, while the angle from acos and RadEulerToMatrix below are in
    // radians. RotationAxis returns a unit axis, so exactly one of the three Euler angles is
    // changed.
    VisVector_cl euler = VisMath_cl::MatrixToEuler(g->mRotation) * (kPhysicsPi / 180.0f);
    if (axis.x != 0.0f) euler.x += angle;
    if (axis.y != 0.0f) euler.y += angle;
    if (axis.z != 0.0f) euler.z += angle;
    g->mRotation = VisMath_cl::RadEulerToMatrix(euler.x, euler.y, euler.z);
    mRotationReference = q;
    mEditor->Validate();
    mEditor->Refresh();
}

bool PhysicsEditorView::OnInput(const XEvent* event) {
    if (!event) return false;
    // The base view sees the event first, and what it consumes neither drags nor turns the
    // geometry.
    if (EPreviewView::OnInput(event)) return true;
    const float x = event->mA.f, y = event->mB.f;
    const bool current = mEditor->CurrentGeometry() != nullptr;
    switch (event->mType) {
        case XI_LDOWN:
            if (current) {
                EPhysicsObjectDesc& desc = mEditor->GetWorkingDescription();
                const VisVector_cl centre =
                    desc.GetGeomWorldPosition(mEditor->GetBodyIndex(), mEditor->GetGeometryIndex()) +
                    EPhysicsEditor::Origin();
                // Stores the starting point that Drag measures from. Without it the first move
                // would be measured from where the previous drag ended, and the geometry would
                // jump. The right button does the same with mRotationReference for Turn.
                PickOnViewPlane(x - GetRect().x, y - GetRect().y, centre, mDragReference);
            }
            return true;
        case XI_RDOWN:
            if (current) {
                EPhysicsObjectDesc& desc = mEditor->GetWorkingDescription();
                const VisVector_cl centre =
                    desc.GetGeomWorldPosition(mEditor->GetBodyIndex(), mEditor->GetGeometryIndex()) +
                    EPhysicsEditor::Origin();
                MeetAxisPlane(x, y, RotationAxis(), centre, mRotationReference);
            }
            return true;
        case XI_MOVE:
            // With both buttons held the left one wins, so Drag and Turn never run for the same
            // move.
            if (mButtons & 1)
                Drag(x, y);
            else if (mButtons & 2)
                Turn(x, y);
            else
                return false;
            return true;
        case XI_LUP:
        case XI_RUP: return true;
        default: return false;
    }
}

// ---- the dialog -----------------------------------------------------------------------

EPhysicsEditor::EPhysicsEditor() : EEditorSeam("EPhysicsEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Physics-Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) dialog->SetVisible(false);
    if (dialog) {
        mView = new PhysicsEditorView(this, XRect{5, 20, 512, 384});
        dialog->AddChild(mView);
    }
    // Needs the loaded dialog, since controls are looked up by name, and must come before the
    // groups and the drop list are filled below.
    FindControls();
    if (mTypeGroup)
        for (int i = 0; i < 4; ++i) mTypeButtons[i] = mTypeGroup->AddButton(kPhysicsTypeNames[i]);
    if (mReferenceFile)
        for (int i = 0; i < 3; ++i)
            mReferenceButtons[i] = mReferenceFile->AddButton(kPhysicsReferenceNames[i]);
    if (mShowModel) {
        mShowModel->Clear();
        for (const char* name : {"Normal", "Halfburned", "Fullburned"}) mShowModel->AddItem(name, 0);
        mShowModel->SelectAt(0);
    }
    for (Field& field : mFields)
        if (field.box) field.box->SetAcceptAll(true);
}

EPhysicsEditor::~EPhysicsEditor() {
    // OnClick hands this object to the message box as its listener, so the box has to let go of it
    // before it is destroyed.
    if (g_pXMessageBox) g_pXMessageBox->ForgetListener(this);
    RemoveEntity();
    mModel.Destroy();
    mDrawn.clear();
    mView = nullptr; // deleted with the dialog's controls
    mHolder->Free();
    delete mHolder;
}

void EPhysicsEditor::FindControls() {
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    // A control of an unexpected type ends up as null through dynamic_cast, which is why the code
    // using these pointers tests them first.
    for (int i = 0; i < kFields; ++i) {
        mFields[i].box = dynamic_cast<XEditBox*>(find(kPhysicsFieldNames[i].box));
        mFields[i].minus = find(kPhysicsFieldNames[i].minus);
        mFields[i].plus = find(kPhysicsFieldNames[i].plus);
        mFields[i].step = kPhysicsFieldNames[i].step;
    }
    mLabelWidth = find("Label_Width");
    mLabelHeight = find("Label_Height");
    mLabelLength = find("Label_Length");
    mTypeGroup = dynamic_cast<XRadioGroup*>(find("TypeGroup"));
    mReferenceFile = dynamic_cast<XRadioGroup*>(find("ReferenceFile"));
    mRouterCollision = box("RouterCollision");
    mPhysicsGeometry = box("CheckboxPhysicsGeometry");
    mFreeze = box("CheckboxFreezeAtStartup");
    mStatic = box("CheckboxStatic");
    mHideCeiling = box("HideCeiling");
    mHideChildren = box("HideChildren");
    mBodyBox = dynamic_cast<XListBox*>(find("BodyBox"));
    mGeomBox = dynamic_cast<XListBox*>(find("GeomBox"));
    mSelectionList = dynamic_cast<XListBox*>(find("PhysicsObjectSelectionList"));
    mShowModel = dynamic_cast<XDropList*>(find("ShowModel"));
    mGeomAdd = find("GeomAdd");
    mGeomClone = find("GeomClone");
    mGeomDel = find("GeomDel");
    mOk = find("Button_Ok");
    mCancel = find("Button_Cancel");
    mReset = find("Button_Reset");
}

XElement* EPhysicsEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EPhysicsEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EPhysicsEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    dialog->SetVisible(on);
    // Over the prototype dialog that opens it.
    if (on && g_pXDesktop) g_pXDesktop->Activate(dialog);
}

// Returns null when there is no such body or mGeom is out of range, for example after switching to
// a body with fewer geometries. Callers have to test the result; the pointer is owned by mDesc and
// ends with the geometry or the next CopyFrom into mDesc.
EPhysicsGeomDesc* EPhysicsEditor::CurrentGeometry() const {
    const EPhysicsBodyDesc* body = mDesc.GetBody(mBody);
    if (!body || mGeom < 0 || mGeom >= int(body->mGeoms.size())) return nullptr;
    return body->mGeoms[size_t(mGeom)].get();
}

// ---- opening --------------------------------------------------------------------------

void EPhysicsEditor::Open(EPrototype* prototype, EPrototypeChild* houseChild) {
    Note("Open");
    // 1.
    if (prototype) {
        // All editing happens on this copy. The prototype keeps its own physics until Commit, and
        // opening it again starts from those values.
        mDesc.CopyFrom(prototype->GetPhysics());
        mPrototype = prototype;
        mModel.SetDisplayMode(EPreviewEntity::kNormal);
    }
    // 2.
    if (!prototype) {
        if (mHouse) {
            if (mSelectionList) mSelectionList->Clear();
            mListRecords.clear();
            // Open builds the model and the selection list of a house only while mHouse is null,
            // so it is cleared here for the next house to be set up.
            mHouse = nullptr;
        }
        mPrototype = nullptr;
        mChild = nullptr;
        mModel.Clear();
        return;
    }
    // 3.
    RemoveEntity();
    const BLString model = prototype->mModelName.ToNarrow();
    mEntity = Vision::Game.CreateEntity("SwPhysXEntity", VisVector_cl(0, 0, 0, 1), model.GetText(), nullptr);
    // The entity is kept out of every view by its empty visibility mask. It serves as the source
    // of the bounding box below and is positioned by PlaceEntity; the visible picture comes from
    // mModel.
    if (mEntity) mEntity->SetVisibleBitmask(0);
    // A prototype without loaded physics starts with a box fitted around its model, which needs
    // the entity created just above.
    if (!mDesc.mLoaded && mEntity) mDesc.BuildFromBoundingBox(mEntity, PHYS_GEOM_BOX);
    // 4.
    mModel.SetChildHighlight(mChild, false);
    mChild = houseChild;
    mModel.SetChildHighlight(mChild, true);
    // 5.
    const bool openHouse = prototype->GetClassCode() == EPrototype::kOpenHouse;
    // With a house child the model of the whole house stays and only the highlight moves. A
    // prototype that is no open house replaces the model, and an open house sets up model and list
    // only the first time, so returning to it from a child keeps both.
    if (!houseChild) {
        if (!openHouse) {
            mDrawn.push_back(prototype);
            if (mSelectionList) mSelectionList->Clear();
            mListRecords.clear();
            mModel.SetPrototype(prototype, true);
        } else if (!mHouse) {
            mModel.SetPrototype(prototype, true);
            mHouse = prototype;
            FillSelectionList();
            mDrawn.push_back(prototype);
        }
    }
    // 6.
    mBody = mGeom = 0;
    // The child's bodies are brought to the place and rotation it has in the house, so that the
    // drawn shapes lie over the child there and not at the house origin.
    if (houseChild) {
        mDesc.MoveBodiesTo(houseChild->mPosition);
        mDesc.RotateBodies(houseChild->mRotation);
    }
    // 7.
    if (mFreeze) mFreeze->SetChecked(mDesc.mFreezed);
    // Validate copies these two check boxes into mDesc. They have to take the new description's
    // flags first, or the first Validate would overwrite them with the state left by the previous
    // prototype.
    if (mStatic) mStatic->SetChecked(mDesc.mStatic);
    // 8.
    ApplyShowModel();
    Refresh();
    ShowChildren();
}

// Lists the house with item data 0, then each child and last the ceiling with item data 1, 2, 3
// and so on. Item data n belongs to mListRecords[n - 1], the rule OnChanged relies on. Null
// records are skipped in both places, so the numbers stay in step.
void EPhysicsEditor::FillSelectionList() {
    if (!mSelectionList || !mHouse) return;
    mSelectionList->Clear();
    mListRecords.clear();
    mSelectionList->AddItem(mHouse->GetName().ToNarrow(), 0, false);
    auto add = [&](EPrototypeChild* record) {
        if (!record) return;
        mListRecords.push_back(record);
        const BLWString name = record->mPrototype ? record->mPrototype->GetName() : record->mName;
        mSelectionList->AddItem(name.ToNarrow(), int(mListRecords.size()), false);
        if (record->mPrototype && record->mPrototype->HasPhysicsGeometry())
            mDrawn.push_back(record->mPrototype);
    };
    for (const auto& child : mHouse->mChildren) add(child.get());
    if (auto* house = dynamic_cast<EPrototypeHouse*>(mHouse)) add(house->mCeiling.get());
}

// While a child of a house is edited, mPrototype is the child, so the house is then found through
// mHouse.
EPrototype* EPhysicsEditor::CeilingHouse() const {
    for (EPrototype* p : {mPrototype, mHouse})
        if (p && p->GetClassCode() == EPrototype::kOpenHouse) return p;
    return nullptr;
}

void EPhysicsEditor::ShowChildren() {
    const bool hide = mHideChildren && mHideChildren->IsChecked();
    for (EPrototype* p : {mPrototype, mHouse}) {
        if (!p) continue;
        for (const auto& child : p->mChildren) mModel.SetChildPickable(child.get(), !hide);
    }
}

void EPhysicsEditor::ApplyShowModel() {
    if (!mShowModel || mShowModel->GetSelected() < 0) return;
    // The mode is chosen by the item's text and not its position, so the items may be reordered
    // but not renamed. Any other text shows the normal model.
    const BLString text(mShowModel->GetItemText(mShowModel->GetSelected()));
    const int mode = text.Compare("Halfburned") == 0   ? EPreviewEntity::kHalfBurned
                     : text.Compare("Fullburned") == 0 ? EPreviewEntity::kFullBurned
                                                       : EPreviewEntity::kNormal;
    mModel.SetDisplayMode(mode);
}

void EPhysicsEditor::RemoveEntity() {
    // The engine is asked first whether the entity still exists, and the pointer is cleared
    // afterwards, so a second call does nothing.
    if (mEntity && Vision::Game.IsEntityAlive(mEntity)) Vision::Game.RemoveEntity(mEntity);
    mEntity = nullptr;
}

// ---- fields ---------------------------------------------------------------------------

void EPhysicsEditor::ApplyFields() {
    // Reads every box into the current geometry, whatever its class, so the boxes must already
    // show this geometry. The boxes are not rewritten: a size raised to the minimum here appears
    // in its box only at the next Refresh.
    EPhysicsGeomDesc* g = CurrentGeometry();
    if (!g) return;
    auto value = [&](int field) { return FieldValue(mFields[field].box); };
    g->mPosition = VisVector_cl(value(kGXP), value(kGYP), value(kGZP), 1);
    // fmod keeps the sign and drops whole turns: 370 becomes 10 and -370 becomes -10.
    g->mRotation = VisMath_cl::EulerToMatrix(std::fmod(value(kGXR), 360.0f), std::fmod(value(kGYR), 360.0f),
                                             std::fmod(value(kGZR), 360.0f));
    const float width = AtLeast(value(kWidth), kMinimumSize), height = AtLeast(value(kHeight), kMinimumSize);
    const float length = AtLeast(value(kLength), kMinimumSize);
    g->mSize = VisVector_cl(width, height, length, g->mSize.w);
    // Width and Height double as radius and length, as Refresh shows them for round shapes. A
    // capsule with 20 and 60 in those boxes gets radius 20 and length 60.
    g->mRadius = width;
    g->mLength = height;
    g->mMass = value(kMass);
    g->mDensity = value(kDensity);
    g->mFriction = value(kFriction);
    g->mBounce = value(kBounce);
}

void EPhysicsEditor::Validate() {
    // The flags belong to the whole description, so they are taken over even when there is no
    // current geometry.
    if (mFreeze) mDesc.mFreezed = mFreeze->IsChecked();
    if (mStatic) mDesc.mStatic = mStatic->IsChecked();
    if (EPhysicsGeomDesc* g = CurrentGeometry()) {
        switch (g->mClass) {
            case PHYS_GEOM_BOX:
                g->mSize = VisVector_cl(AtLeast(g->mSize.x, kMinimumSize), AtLeast(g->mSize.y, kMinimumSize),
                                        AtLeast(g->mSize.z, kMinimumSize), g->mSize.w);
                break;
            case PHYS_GEOM_SPHERE: g->mRadius = AtLeast(g->mRadius, kMinimumSize); break;
            case PHYS_GEOM_CAPSULE:
            case PHYS_GEOM_CYLINDER:
                g->mRadius = AtLeast(g->mRadius, kMinimumSize);
                g->mLength = AtLeast(g->mLength, kMinimumSize);
                break;
            default: break;
        }
    }
    PlaceEntity();
    DrawDescriptions();
}

void EPhysicsEditor::PlaceEntity() {
    if (!mEntity) return;
    const VisMatrix3x3_cl rotation = mDesc.GetReferenceRotation();
    const VisVector_cl t = mDesc.mModelTranslation;
    const VisVector_cl translation(t.x, t.y, t.z);
    mEntity->SetRotationMatrix(rotation);
    // Turns the entity about the point translation instead of its own origin: that point lands on
    // Origin() + translation for any rotation. Without rotation the two translations cancel and
    // the entity sits at Origin().
    mEntity->SetPosition(Origin() + translation - rotation * translation);
}

void EPhysicsEditor::DrawDescriptions() const {
    if (!mPrototype) return;
    const VisVector_cl origin = Origin();
    // Blue marks the edited description, cyan the current geometry, and red the prototypes
    // gathered in mDrawn, which are drawn only while a house is open.
    mDesc.DebugDraw(Vision::Game, origin, -1, -1, VColorRef(0, 0, 255, 255), 1.0f);
    if (CurrentGeometry())
        mDesc.DebugDraw(Vision::Game, origin, mBody, mGeom, VColorRef(0, 255, 255, 255), 1.0f);
    if (mHouse)
        for (const EPrototype* p : mDrawn)
            if (p) p->GetPhysics().DebugDraw(Vision::Game, origin, -1, -1, VColorRef(255, 0, 0, 255), 1.0f);
}

void EPhysicsEditor::Refresh() {
    // 1.
    if (!mPrototype) return;
    // 2.
    if (mBodyBox && mBodyBox->GetCount() != mDesc.GetBodyCount()) {
        // The list is rebuilt only when the number of bodies differs, so an ordinary refresh does
        // not throw away the user's selection.
        mBodyBox->Clear();
        for (int i = 0; i < mDesc.GetBodyCount(); ++i) {
            const BLString& name = mDesc.GetBody(i)->mName;
            char text[32];
            std::snprintf(text, sizeof text, "Body %d", i);
            mBodyBox->AddItem(name.IsEmpty() ? BLString(text) : name, i, false);
        }
        mBodyBox->SelectAt(0, 0);
    }
    // 3.
    const EPhysicsBodyDesc* body = mDesc.GetBody(mBody);
    if (body && mGeomBox && mGeomBox->GetCount() != int(body->mGeoms.size())) {
        mGeomBox->Clear();
        for (size_t i = 0; i < body->mGeoms.size(); ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Geom %d", int(i));
            mGeomBox->AddItem(text, int(i), false);
        }
        // Selects mGeom and not the first entry, so that a geometry just added or cloned is
        // current in the list too. UpdatePreview reads the index back from there and would
        // otherwise leave the new geometry again.
        mGeomBox->SelectAt(mGeom, 0);
    }
    // 4.
    if (const EPhysicsGeomDesc* g = CurrentGeometry()) {
        // The boxes hold two decimals, and ApplyFields reads them back, so finer values are
        // rounded on that way: 0.333 becomes 0.33.
        auto show = [&](int field, float value) {
            if (mFields[field].box) mFields[field].box->SetText(Format("%.2f", value));
        };
        show(kGXP, g->mPosition.x);
        show(kGYP, g->mPosition.y);
        show(kGZP, g->mPosition.z);
        const VisVector_cl euler = VisMath_cl::MatrixToEuler(g->mRotation);
        show(kGXR, euler.x);
        show(kGYR, euler.y);
        show(kGZR, euler.z);
        show(kMass, g->mMass);
        show(kDensity, g->mDensity);
        show(kFriction, g->mFriction);
        show(kBounce, g->mBounce);
        auto row = [&](int field, XElement* label, bool shown) {
            SetShown(label, shown);
            SetShown(mFields[field].minus, shown);
            SetShown(mFields[field].plus, shown);
            SetShown(mFields[field].box, shown);
        };
        // Index into mTypeButtons: 0 sphere, 1 box, 2 capsule, 3 cylinder.
        int type = 1;
        if (g->mClass == PHYS_GEOM_BOX) {
            show(kWidth, g->mSize.x);
            show(kHeight, g->mSize.y);
            show(kLength, g->mSize.z);
            if (mLabelWidth) mLabelWidth->SetText("Width :");
            if (mLabelHeight) mLabelHeight->SetText("Height :");
            row(kHeight, mLabelHeight, true);
            row(kLength, mLabelLength, true);
        } else if (g->mClass == PHYS_GEOM_SPHERE) {
            show(kWidth, g->mRadius);
            if (mLabelWidth) mLabelWidth->SetText("Radius :");
            row(kHeight, mLabelHeight, false);
            row(kLength, mLabelLength, false);
            type = 0;
        } else {
            // The length of a round shape goes into the Height box, relabelled "Length :", and the
            // real Length row is hidden. ApplyFields reads mLength from the same box, so both
            // sides have to change together.
            show(kWidth, g->mRadius);
            show(kHeight, g->mLength);
            if (mLabelWidth) mLabelWidth->SetText("Radius :");
            if (mLabelHeight) mLabelHeight->SetText("Length :");
            row(kHeight, mLabelHeight, true);
            row(kLength, mLabelLength, false);
            type = g->mClass == PHYS_GEOM_CAPSULE ? 2 : 3;
        }
        if (mTypeGroup && mTypeButtons[type]) mTypeGroup->Select(mTypeButtons[type]);
        const int reference = mDesc.mFileRef == BLString(kAdultFile)   ? 0
                              : mDesc.mFileRef == BLString(kChildFile) ? 1
                                                                       : 2;
        if (mReferenceFile && mReferenceButtons[reference])
            mReferenceFile->Select(mReferenceButtons[reference]);
        if (mRouterCollision) mRouterCollision->SetChecked(mDesc.GetRouterCollision(mBody, mGeom));
    }
    // 5.
    if (mPhysicsGeometry) mPhysicsGeometry->SetChecked(mDesc.mUseAlwaysPhysicsGeometry);
    // 6.
    if (EPrototype* house = CeilingHouse()) {
        SetShown(mHideCeiling, true);
        const auto* h = dynamic_cast<const EPrototypeHouse*>(house);
        const EPreviewEntity* ceiling = h ? mModel.FindChildEntity(h->mCeiling.get()) : nullptr;
        // The check mark is taken from the ceiling's entity in the model, so it shows what is
        // really displayed and not the last click.
        if (mHideCeiling) mHideCeiling->SetChecked(ceiling && !ceiling->mEnabled);
    } else {
        SetShown(mHideCeiling, false);
    }
    // 7.
    mReread = true;
}

// ---- geometry -------------------------------------------------------------------------

void EPhysicsEditor::ChangeClass(int geomClass) {
    EPhysicsGeomDesc* g = CurrentGeometry();
    // Choosing the class the geometry already has changes nothing, so its sizes are not converted
    // a second time.
    if (!g || g->mClass == geomClass) return;
    const int from = g->mClass;
    const float w = g->mSize.x, h = g->mSize.y, l = g->mSize.z;
    if (geomClass == PHYS_GEOM_BOX) {
        if (from == PHYS_GEOM_SPHERE)
            g->mSize = VisVector_cl(g->mRadius, g->mRadius, g->mRadius, g->mSize.w);
        else if (from == PHYS_GEOM_CYLINDER || from == PHYS_GEOM_CAPSULE)
            g->mSize = VisVector_cl(g->mRadius, g->mRadius, g->mLength, g->mSize.w);
    } else if (geomClass == PHYS_GEOM_SPHERE) {
        // The largest extent becomes the radius: a box of 40 x 100 x 20 gives 100. Coming from a
        // capsule or cylinder, the radius is kept as it is.
        if (from == PHYS_GEOM_BOX) g->mRadius = std::max(w, std::max(h, l));
    } else if (geomClass == PHYS_GEOM_CAPSULE || geomClass == PHYS_GEOM_CYLINDER) {
        // A box of 40 x 100 x 20 gives length 100 and radius 40. When two extents share the
        // largest value neither strict test holds and the last case applies: 50 x 50 x 20 gives
        // length 20 and radius 50. Between capsule and cylinder both values stay.
        if (from == PHYS_GEOM_BOX) {
            // The largest extent is the length; the larger of the other two the radius.
            if (w > h && w > l)
                g->mLength = w, g->mRadius = std::max(h, l);
            else if (h > w && h > l)
                g->mLength = h, g->mRadius = std::max(w, l);
            else
                g->mLength = l, g->mRadius = std::max(w, h);
        } else if (from == PHYS_GEOM_SPHERE) {
            g->mLength = g->mRadius;
        }
    }
    g->mClass = geomClass;
}

// Appends a 50 x 50 x 50 geometry to the current body and makes it current. A description without
// bodies gets one first; if mBody names no body, nothing is added.
void EPhysicsEditor::AddGeometry() {
    if (mDesc.GetBodyCount() == 0) {
        mDesc.AddBody();
        mBody = 0;
    }
    EPhysicsBodyDesc* body = mDesc.GetBody(mBody);
    if (!body) return;
    auto g = std::make_unique<EPhysicsGeomDesc>();
    g->mPosition = VisVector_cl(0, 0, 0, 1);
    g->mSize = VisVector_cl(50, 50, 50, 1);
    body->mGeoms.push_back(std::move(g));
    body->mTotalMass += 10.0f;
    mGeom = int(body->mGeoms.size()) - 1;
}

void EPhysicsEditor::CloneGeometry() {
    const EPhysicsGeomDesc* g = CurrentGeometry();
    if (!g) {
        AddGeometry();
        return;
    }
    EPhysicsBodyDesc* body = mDesc.GetBody(mBody);
    body->mGeoms.push_back(std::make_unique<EPhysicsGeomDesc>(*g));
    // g still points to the source geometry: the vector holds unique_ptr, so growing it moves the
    // pointers and not the geometries.
    body->mTotalMass += g->mMass;
    mGeom = int(body->mGeoms.size()) - 1;
}

void EPhysicsEditor::DeleteGeometry() {
    EPhysicsBodyDesc* body = mDesc.GetBody(mBody);
    // The last geometry of a body cannot be deleted, so a body that has one keeps at least one.
    if (!body || body->mGeoms.size() < 2 || !CurrentGeometry()) return;
    body->mGeoms.erase(body->mGeoms.begin() + mGeom);
    // Deleting index 2 of three leaves two, so the index falls back to 0. After deleting an
    // earlier one the index stays and now names the geometry that followed.
    if (mGeom >= int(body->mGeoms.size())) mGeom = 0;
}

// ---- Ok, Cancel, Reset ----------------------------------------------------------------

void EPhysicsEditor::Commit() {
    if (mShowModel) mShowModel->SelectAt(0);
    if (mPrototype) {
        // Takes in what the boxes show and limits it before the copy below. This has to happen
        // while mPrototype is set, since Open with null clears it.
        ApplyFields();
        Validate();
    }
    RemoveEntity();
    if (mPrototype) mPrototype->GetPhysics().CopyFrom(mDesc);
    Show(false);
    Open(nullptr, nullptr);
    mDrawn.clear();
}

// Closes like Commit but without copying mDesc back, so the prototype keeps the physics it had.
void EPhysicsEditor::Cancel() {
    if (mShowModel) mShowModel->SelectAt(0);
    RemoveEntity();
    Show(false);
    if (mSelectionList) mSelectionList->Clear();
    mListRecords.clear();
    Open(nullptr, nullptr);
    mDrawn.clear();
}

void EPhysicsEditor::Reset() {
    mDrawn.clear();
    // Chosen before mHouse is cleared: inside a house, Reset returns to the house itself even when
    // one of its children is being edited. Clearing mHouse then makes Open fill the list and the
    // model again.
    EPrototype* target = mHouse ? mHouse : mPrototype;
    if (mHouse) {
        // The house is opened anew with its list.
        if (mSelectionList) mSelectionList->Clear();
        mListRecords.clear();
        mHouse = nullptr;
    }
    if (target) Open(target, nullptr);
}

// ---- events ---------------------------------------------------------------------------

void EPhysicsEditor::Step(XEditBox* box, float by) {
    // Works on the text, not the geometry: "12.50" with a step of 4 becomes "16.50". The caller
    // has to run ApplyFields to carry it over.
    if (box) box->SetText(Format("%.2f", FieldValue(box) + by));
}

bool EPhysicsEditor::IsValueField(const XElement* element) const {
    // The null test matters because key events may arrive without a sender, which would otherwise
    // match a box that was not found.
    for (const Field& field : mFields)
        if (field.box && field.box == element) return true;
    return false;
}

bool EPhysicsEditor::OnClick(XElement* sender) {
    const bool clickable = dynamic_cast<XButton*>(sender) || dynamic_cast<XCheckBox*>(sender) ||
                           dynamic_cast<XRadioGroup*>(sender);
    if (!mPrototype) {
        if (clickable && g_pXMessageBox)
            g_pXMessageBox->Show(this, "Nomodel to edit", "Physics Editor", XMessageBox::kOk, nullptr);
        return false;
    }
    // OnEvent passes on only senders that are not null, so a control that was not found matches
    // none of the comparisons from here on.
    for (Field& field : mFields) {
        if (sender != field.minus && sender != field.plus) continue;
        Step(field.box, sender == field.plus ? field.step : -field.step);
        ApplyFields();
        Validate();
        return true;
    }
    if (sender == mOk) {
        Commit();
        return true;
    }
    if (sender == mCancel) {
        Cancel();
        return true;
    }
    if (sender == mReset) {
        Reset();
        return true;
    }
    if (sender == mTypeGroup) {
        for (int i = 0; i < 4; ++i)
            if (mTypeButtons[i] && mTypeGroup->GetSelected() == mTypeButtons[i])
                ChangeClass(kPhysicsTypeClasses[i]);
        // Has to come before ApplyFields at the end. A box of 100 x 40 x 20 turned into a capsule
        // has length 100 and radius 40; the old boxes would set radius 100 and length 40 instead.
        Refresh();
    } else if (sender == mReferenceFile) {
        const XRadioButton* selected = mReferenceFile->GetSelected();
        if (selected == mReferenceButtons[0]) mDesc.SetFileRef(kAdultFile);
        if (selected == mReferenceButtons[1]) mDesc.SetFileRef(kChildFile);
        if (selected == mReferenceButtons[2]) mDesc.SetFileRef("");
        // The indices return to the first body and geometry, because the ones in use may not fit
        // the description after its file reference has changed.
        mBody = mGeom = 0;
        Refresh();
    } else if (sender == mRouterCollision) {
        mDesc.SetRouterCollision(mBody, mGeom, mRouterCollision->IsChecked());
    } else if (sender == mPhysicsGeometry) {
        mDesc.mUseAlwaysPhysicsGeometry = mPhysicsGeometry->IsChecked();
    } else if (sender == mGeomAdd || sender == mGeomClone) {
        if (sender == mGeomAdd)
            AddGeometry();
        else
            CloneGeometry();
        // mGeom already names the new geometry, so the boxes must show it before ApplyFields runs;
        // otherwise it would take over the numbers of the geometry shown before.
        Refresh();
        ApplyFields();
        PlaceEntity();
    } else if (sender == mGeomDel) {
        DeleteGeometry();
        Refresh();
        ApplyFields();
    } else if (sender == mHideCeiling || sender == mHideChildren) {
        if (sender == mHideChildren) ShowChildren();
        // The ceiling is held apart from the house's children, so ShowChildren does not reach it.
        // It follows its own check box, also when the children's box was the one clicked.
        if (EPrototype* house = CeilingHouse())
            if (const auto* h = dynamic_cast<const EPrototypeHouse*>(house); h && h->mCeiling)
                mModel.SetChildPickable(h->mCeiling.get(), !(mHideCeiling && mHideCeiling->IsChecked()));
    } else if (!clickable) {
        return false;
    }
    // The Freeze and Static boxes have no branch of their own; they arrive here as other clickable
    // controls, and Validate reads their state.
    ApplyFields();
    Validate();
    return true;
}

bool EPhysicsEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    if (IsValueField(sender)) {
        if (!mPrototype) return false;
        ApplyFields();
        Validate();
        return true;
    }
    if (sender == mBodyBox || sender == mGeomBox) {
        // Nothing is read yet: UpdatePreview takes over the selection in the next frame, and that
        // also covers focus changes and double clicks, which set the same flag.
        mReread = true;
        return true;
    }
    if (sender == mSelectionList) {
        // A row of -1 means that no item is selected, so the prototype being edited stays open.
        if (!mPrototype || event.mA.i == -1) return true;
        ApplyFields();
        Validate();
        const int index = mSelectionList->GetItemData(event.mA.i);
        if (index == 0) {
            // mHouse is still set, so Open keeps the model and the list and only brings the
            // house's own description back for editing.
            Open(mHouse, nullptr);
        } else if (index > 0 && size_t(index) <= mListRecords.size()) {
            // Item data starts at 1 for the records, as FillSelectionList assigns it, so item 3 is
            // mListRecords[2]. A record without a prototype is listed but cannot be opened.
            EPrototypeChild* record = mListRecords[size_t(index - 1)];
            if (record && record->mPrototype) Open(record->mPrototype, record);
        }
        return true;
    }
    if (sender == mShowModel) {
        ApplyShowModel();
        return true;
    }
    return false;
}

bool EPhysicsEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_ACTIVATED: return event->mSender && OnClick(event->mSender);
        case XN_CHANGED: return event->mSender && OnChanged(*event);
        case XN_KEYDOWN:
        case XN_KEYUP: {
            // What is typed into a value field stays there.
            if (IsValueField(event->mSender)) return false;
            if (event->mType == XN_KEYUP && event->mA.i == kKeyOk) {
                if (mPrototype) Commit();
                return true;
            }
            if (event->mType == XN_KEYUP && event->mA.i == kKeyCancel) {
                Cancel();
                return true;
            }
            if (!mView) return false;
            // Keys the dialog does not use itself are turned into input events and sent to the
            // view, which gets them although the dialog received them.
            const XEvent key =
                XEvent::Ints(event->mType == XN_KEYDOWN ? XI_KEYDOWN : XI_KEYUP, mView, event->mA.i, 0);
            return mView->OnInput(&key);
        }
        case XN_DOUBLECLICK:
        // Returns false although the flag is set, so the event remains unhandled for others.
        case XN_FOCUSED: mReread = true; return false;
        default: return false;
    }
}

// ---- the frame ------------------------------------------------------------------------

void EPhysicsEditor::UpdatePreview() {
    Note("UpdatePreview");
    if (!IsVisible() || !mPrototype) return;
    // 1.
    PlaceEntity();
    DrawDescriptions();
    // 2.
    if (mModel.GetPrototype() && mView) {
        const VisVector_cl origin = Origin();
        mModel.SetPosition(origin);
        const VisBoundingBox_cl box = mModel.GetBoundingBox();
        const VisVector_cl extent = box.m_vMax - box.m_vMin;
        // The diagonal of the bounding box sets the camera distance: extents of 30, 40 and 0 give
        // 50 and a distance of 75. It is set anew in each frame, so a changed model is fitted at
        // once.
        const float size = std::sqrt(Dot3(extent, extent));
        // A model without extent (no model file) keeps the camera's distance.
        if (size > 0.0f) mView->mDistance = 1.5f * size;
        const VisVector_cl centre = (box.m_vMin + box.m_vMax) * 0.5f;
        mView->SetTarget(VisVector_cl(origin.x + centre.x, origin.y + centre.y, origin.z + centre.z));
        std::vector<VisBaseEntity_cl*> entities;
        mModel.CollectEngineEntities(entities);
        mView->RenderScene(&entities, nullptr);
        mModel.Hide();
    }
    // 3.
    if (mReread) {
        // With nothing selected the old index is kept. The selection is read before Refresh, so
        // the boxes show the geometry just chosen.
        if (mBodyBox && mBodyBox->GetSelected() >= 0) mBody = std::max(0, mBodyBox->GetSelectedIndex());
        if (mGeomBox && mGeomBox->GetSelected() >= 0) mGeom = std::max(0, mGeomBox->GetSelectedIndex());
        Refresh();
        // Cleared after Refresh, because Refresh sets the flag itself. In the other order the
        // boxes would be rewritten in every frame, over whatever is being typed.
        mReread = false;
    }
}
