/*
 * Runs the modal dialog that edits one placed object, with a small 3D preview inside it. Open
 * takes the object, notes its state in a snapshot and fills the controls; clicks and changes then
 * arrive at OnEvent, which passes them to OnClick or OnChanged. Many edits, such as name,
 * commands, lights and children, reach the object at once, and Revert puts these back from the
 * snapshot. Others, such as physics, placement, delays and fire states, wait in the dialog until
 * Commit writes them. Both ways out end in Open(nullptr), which drops object and snapshot, so
 * neither may be used after it.
 */
#include "editor/prototypes/childactivator.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/framework/objectoverview.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/objecttraitseditors.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/os/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using protodialog::Format;
using protodialog::SetActive;
using protodialog::SetBoxText;
using protodialog::SetShown;

struct PropsTerrainClass {
    const char* name;
    int value;
};
// Searched in both directions by TerrainClassFromName and TerrainClassName. The numbers are what
// the object stores, and they are not contiguous (10 is followed by 13), so a value must be looked
// up here and never used as an index.
const PropsTerrainClass kPropsTerrainClasses[] = {
    {"none", 0}, {"Car", 1},   {"Truck", 2},    {"Offroad", 3},  {"Track", 4},  {"Boat", 5},
    {"Ship", 6}, {"Diver", 7}, {"Airplane", 8}, {"Civilian", 9}, {"Squad", 10}, {"Animal", 13}};
// What the dialog offers, in this order.
const char* const kPropsOfferedClasses[] = {"none",  "Car",  "Truck", "Offroad",
                                            "Track", "Boat", "Ship",  "Airplane"};

// The position in this array is the placement mode itself: FindControls makes button i from name
// i, and Commit passes i to SetPlacementMode. The physics code also addresses "Use physics" as
// button 5, so the order must not change without it.
const char* const kPropsPlacementNames[EChildActivator::kPlacementModes] = {
    "None", "Axis aligned", "Bounding box edges", "Aligned corners", "Sampled", "Use physics", "Custom"};
// Runs parallel to kPropsBurnValues: button i shows name i and stands for value i. The states are
// looked up through the value array, because the button number is not the state number.
const char* const kPropsBurnNames[3] = {"Normal", "Halfburned", "Fullburned"};
const int kPropsBurnValues[3] = {EChildActivator::kNormal, EChildActivator::kHalfBurned,
                                 EChildActivator::kFullBurned};

// Narrow boxes show wide texts as UTF-8.
BLString PropsToBox(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}
// Inverse of PropsToBox. A name shown as UTF-8 has to be decoded as UTF-8 when it is read back, or
// letters outside ASCII would change each time the name is edited.
BLWString PropsFromBox(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

// "N", "H" and "F" for the burn-state bits 1, 2 and 4.
BLString BurnLetters(int mask) {
    // The bits are tested independently, so the letters add up: a mask of 3 gives "NH", 5 gives
    // "NF", and 0 gives no letters at all.
    BLString letters;
    if (mask & 1) letters += "N";
    if (mask & 2) letters += "H";
    if (mask & 4) letters += "F";
    return letters;
}

void PropsSetChecked(XCheckBox* box, bool on) {
    if (box) box->SetChecked(on);
}

// Shared lookup of the cell helpers. A null list, an unknown row id and a missing cell all end in
// null, so the helpers built on it do nothing or answer false instead of failing. It takes a row
// id, not a position; the two differ once a list is sorted.
XElement* CellOf(XColumnList* list, int rowId, int column) {
    XColumnListRow* row = list ? list->GetRow(rowId) : nullptr;
    return row ? row->GetCell(column) : nullptr;
}

// A cell that is missing or is no check box counts as unchecked.
bool CellChecked(XColumnList* list, int rowId, int column) {
    auto* box = dynamic_cast<XCheckBox*>(CellOf(list, rowId, column));
    return box && box->IsChecked();
}

void SetCell(XColumnList* list, int rowId, int column, bool checked) {
    if (auto* box = dynamic_cast<XCheckBox*>(CellOf(list, rowId, column))) box->SetChecked(checked);
}

void SetCellText(XColumnList* list, int rowId, int column, const BLString& text) {
    if (XElement* cell = CellOf(list, rowId, column)) cell->SetText(text);
}

// Answers -1 when there is no object or the object has no prototype, so that callers can compare
// class codes without testing the pointers first.
int ClassOf(const EGenericObject* object) {
    return object && object->mPrototype ? object->mPrototype->GetClassCode() : -1;
}

bool IsHouseClass(int classCode) {
    return classCode == EPrototype::kHouse || classCode == EPrototype::kOpenHouse;
}

// The prototype may take physics: it has geometry that is not static, and it is no house.
bool PhysicsPossible(const EPrototype& p) {
    return p.HasPhysicsGeometry() && !p.GetPhysics().mStatic && !IsHouseClass(p.GetClassCode());
}

// Null for anything but an open house, and also for an open house that has no ceiling record. The
// pointer still belongs to the prototype; callers only borrow it.
const EPrototypeChild* CeilingOf(const EPrototype* p) {
    const auto* house =
        p && p->GetClassCode() == EPrototype::kOpenHouse ? dynamic_cast<const EPrototypeHouse*>(p) : nullptr;
    return house ? house->mCeiling.get() : nullptr;
}

// atof reads as far as the text looks like a number: "1.5s" gives 1.5, and a text that does not
// start with a number gives 0. Negative input passes through unchanged.
float ReadNumber(const XEditBox* box) {
    return box ? float(std::atof(box->GetText().GetText())) : 0.0f;
}

} // namespace

// ---- the view -------------------------------------------------------------------------

ChildActivatorView::ChildActivatorView(const XRect& rect)
    : EPreviewView(rect, BLString(""), kTargetName, false) {}

// The view owns the ring, which is made on first use in ShowFireCircle and may therefore still be
// null here; deleting null is allowed.
ChildActivatorView::~ChildActivatorView() {
    delete mFireCircle;
    mFireCircle = nullptr;
    mModel.Destroy();
}

bool ChildActivatorView::OnInput(const XEvent* event) {
    return EPreviewView::OnInput(event);
}

// Rings a fire with its inner and outer radius. The preview model stands at Origin() and not at
// the object's place on the map, so the centre has to be relative to the object. The prototype's
// record of the fire already holds such a position. Without a record the parent's position is
// subtracted: a fire at (110, 20, 5) on a parent at (100, 20, 0) gives (10, 0, 5), to which
// Origin() is added.
void ChildActivatorView::ShowFireCircle(const EFireObject* fire) {
    if (!fire) return;
    VisVector_cl centre = fire->mPosition;
    const EGenericObject* parent = fire->mParent;
    const EFireChild* record =
        parent && parent->mPrototype ? parent->mPrototype->FindFireChildByID(fire->mFireChildId) : nullptr;
    if (record)
        centre = record->mPosition;
    else if (parent)
        centre = fire->mPosition - parent->mPosition;
    centre = VisVector_cl(centre.x, centre.y, centre.z) + Origin();
    // One ring serves all fires: the first call creates it, later calls move and resize it, and
    // HideFireCircle only switches its visibility.
    if (!mFireCircle) {
        mFireCircle = new ECircleBillboard(centre, fire->mInnerRadius, fire->mOuterRadius, 10);
    } else {
        mFireCircle->SetCentre(centre);
        mFireCircle->SetOuterRadius(fire->mOuterRadius);
        mFireCircle->SetInnerRadius(fire->mInnerRadius);
    }
    mFireCircle->SetVisible(true);
}

void ChildActivatorView::HideFireCircle() {
    if (mFireCircle) mFireCircle->SetVisible(false);
}

// Renders one frame of the preview. The model is moved to the preview origin for the render and
// hidden again right after it, so the hiding has to stay behind RenderScene.
void ChildActivatorView::RenderPreview() {
    if (!IsVisible() || !mModel.GetPrototype()) return;
    const VisVector_cl origin = Origin();
    // The box is treated as relative to the model: it is read before the model is placed, and the
    // origin is added to its middle when the target is set.
    const VisBoundingBox_cl box = mModel.GetBoundingBox();
    const VisVector_cl size = box.m_vMax - box.m_vMin;
    // A model without extent (no model file) keeps the camera's distance.
    const float diagonal = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    // The camera stands back by the diagonal of the box, so larger models are seen from further
    // away. A box of 3 by 4 by 12 gives a distance of 13.
    if (diagonal > 0.0f) mDistance = diagonal;
    const VisVector_cl centre = (box.m_vMin + box.m_vMax) * 0.5f;
    SetTarget(VisVector_cl(centre.x, centre.y, centre.z) + origin);
    std::vector<VisBaseEntity_cl*> entities;
    mModel.CollectEngineEntities(entities);
    mModel.SetPosition(origin);
    RenderScene(&entities, nullptr);
    mModel.Hide();
}

// ---- the dialog -----------------------------------------------------------------------

int EChildActivator::TerrainClassFromName(const char* name) {
    // Null and names that are not in the table both give 0, the same number as "none", so a caller
    // cannot tell an unknown name from a chosen "none".
    if (!name) return 0;
    for (const PropsTerrainClass& entry : kPropsTerrainClasses)
        if (BLString(name).Compare(entry.name) == 0) return entry.value;
    return 0;
}

const char* EChildActivator::TerrainClassName(int value) {
    // Answered ahead of the table search, although the table has an entry for 7. The way back
    // therefore does not return to 7: TerrainClassFromName turns "none" into 0.
    if (value == 7) return "none";
    for (const PropsTerrainClass& entry : kPropsTerrainClasses)
        if (entry.value == value) return entry.name;
    return "none";
}

// Builds the dialog once and leaves it hidden; Open and Show bring it to life later. FindControls
// has to run before the lists get their columns and the shader list its entries, because the
// control pointers are set there. If the dialog could not be loaded there is no view either, which
// is why the other methods test mView.
EChildActivator::EChildActivator() : EEditorSeam("EChildActivator") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Object Properties", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) dialog->SetVisible(false);
    FindControls();
    if (dialog) {
        mView = new ChildActivatorView(XRect{5, 20, 512, 384});
        dialog->AddChild(mView);
    }
    if (mChildList) {
        mChildList->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
        mChildList->SetColumn(1, 0.15f, XColumnSet::kText, "Child");
    }
    if (mLightsList) {
        mLightsList->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
        mLightsList->SetColumn(1, 0.15f, XColumnSet::kText, "Light");
    }
    if (mFireList) {
        // The fire list has two check columns. FillFireList puts the active state into the first
        // and the burning state into the second, and Commit reads them back by the same column
        // numbers.
        mFireList->SetColumn(0, 0.0f, XColumnSet::kCheck, "A");
        mFireList->SetColumn(1, 0.15f, XColumnSet::kCheck, "B");
        mFireList->SetColumn(2, 0.3f, XColumnSet::kText, "FireChild");
    }
    if (mShader) {
        mShader->Clear();
        for (const char* shader : {"", "fade2cam", "alphablend"}) mShader->AddItem(shader, 0);
    }
    for (XEditBox* box : {mName, mStartDelayBox, mReturnDelayBox})
        if (box) box->SetAcceptAll(true);
}

EChildActivator::~EChildActivator() {
    // The dialog deletes the view with its children.
    mView = nullptr;
    // The holder is a raw pointer owned by this class: it is made in the constructor and released
    // only here, after its dialog has been freed.
    mHolder->Free();
    delete mHolder;
}

// Binds the members to the controls of the dialog file by name. The dynamic_cast turns a control
// of another type into null just like a missing one, so a changed dialog file leaves single
// members null and the code using them has to test for that.
void EChildActivator::FindControls() {
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    auto edit = [&](const char* name) { return dynamic_cast<XEditBox*>(find(name)); };
    auto group = [&](const char* name) { return dynamic_cast<XRadioGroup*>(find(name)); };
    auto drop = [&](const char* name) { return dynamic_cast<XDropList*>(find(name)); };
    auto columns = [&](const char* name) { return dynamic_cast<XColumnList*>(find(name)); };
    auto list = [&](const char* name) { return dynamic_cast<XListBox*>(find(name)); };
    mHideCeiling = box("HideCeiling");
    mChildList = columns("ChildList");
    mChildEnableAll = find("ChildEnableAll");
    mChildDisableAll = find("ChildDisableAll");
    mPlacement = group("Placement");
    // The radio buttons are not looked up by name but added here, in array order, which ties each
    // button's index to its placement mode.
    if (mPlacement)
        for (int i = 0; i < kPlacementModes; ++i)
            mPlacementButtons[i] = mPlacement->AddButton(kPropsPlacementNames[i]);
    mAnimations = list("Animations");
    mOk = find("Ok");
    mCancel = find("Cancel");
    mName = edit("Objname");
    mViewLabel = find("ViewLabel");
    mCommandList = list("CommandList");
    mAvailCommands = drop("AvailCommands");
    mShader = drop("dropShader");
    mAddCommand = find("AddCommand");
    mRemoveCommand = find("RemoveCommand");
    mCommandUp = find("CommandUp");
    mCommandDown = find("CommandDown");
    mLightsList = columns("LightsList");
    mTraitsEditor = find("TraitsEditor");
    mBurnStatus = group("BurnStatus");
    if (mBurnStatus)
        for (int i = 0; i < 3; ++i) mBurnButtons[i] = mBurnStatus->AddButton(kPropsBurnNames[i]);
    mEnablePhysics = box("EnablePhysics");
    mFrozen = box("PhysicsFreezedAtStartup");
    mTerrainClassLabel = find("TerrainClassLabel");
    mTerrainClass = drop("TerrainClass");
    mFireList = columns("FireList");
    mStartEntryPoint = drop("StartEntryPoint");
    mStartDelayM = find("StartDelayM");
    mStartDelayP = find("StartDelayP");
    mStartDelayBox = edit("StartDelay");
    mStartDelayLabel = find("StartDelayLabel");
    mReturnDelayM = find("ReturnDelayM");
    mReturnDelayP = find("ReturnDelayP");
    mReturnDelayBox = edit("ReturnDelay");
    mReturnDelayLabel = find("ReturnDelayLabel");
    mStartEntryPointLabel = find("StartEntryPointLabel");
    mSupplyBox = box("IsSupplieUnit");
}

XElement* EChildActivator::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EChildActivator::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Changes only what is on screen. Filling the controls is Open's job, so a caller that wants to
// edit an object needs both calls. The fire ring is hidden either way, so a ring from an earlier
// session does not show up again.
void EChildActivator::Show(bool on) {
    if (mView) mView->HideFireCircle();
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    dialog->SetVisible(on);
    if (on && g_pXDesktop) {
        // The dialog is taken off the desktop before it is added as modal, so showing it again
        // does not leave it there twice.
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddModal(dialog);
    }
    // Where Cancel is, so that a script driving the editor can close the dialog.
    if (on && mCancel) {
        const XRect r = mCancel->GetRect();
        EditorLog("properties of %s, cancel at %.0f %.0f",
                  mObject ? mObject->GetNarrowName().GetText() : "nothing", double(r.x + r.width / 2),
                  double(r.y + r.height / 2));
        if (const XElement* traits = mTraitsEditor) {
            const XRect t = traits->GetRect();
            EditorLog("properties traits at %.0f %.0f", double(t.x + t.width / 2),
                      double(t.y + t.height / 2));
        }
    }
}

// Closes without deciding between the old and the new state: edits that already reached the object
// stay, those still waiting in the controls are lost, and the snapshot is cleared with the object.
void EChildActivator::Close() {
    Show(false);
    Open(nullptr);
}

void EChildActivator::UpdatePreview() {
    Note("UpdatePreview");
    if (mView && IsVisible()) mView->RenderPreview();
}

// ---- filling --------------------------------------------------------------------------

void EChildActivator::Open(EGenericObject* object) {
    // 1.
    mSnapshot = Snapshot{};
    // Set before anything is filled, since the fill methods take the object from this member and
    // not from a parameter. A null object is valid and is how the dialog is emptied: the lists are
    // cleared and the vehicle controls hidden.
    mObject = object;
    // The pointer refers to a child record of the previous object's prototype, so it must not
    // outlive the change of object.
    mSelectedChild = nullptr;
    EPrototype* p = object ? object->mPrototype : nullptr;
    const int classCode = ClassOf(object);
    auto* vehicle = dynamic_cast<EVehicle*>(object);

    // 2.
    if (mView) {
        mView->SetObject(object);
        mView->SetSelectedChild(nullptr);
        if (p)
            mView->GetModel().SetPrototype(p, true);
        else
            mView->GetModel().Clear();
        mView->ResetCamera();
    }

    // 3.
    RefreshPreviewChildren();
    FillChildList();
    FillLightsList();
    FillFireList();

    // 4.
    if (object && p) {
        // One flag for each child, in the order of the prototype's list. Revert pairs flags and
        // children by index, so no child may be skipped here.
        for (const auto& child : p->mChildren)
            mSnapshot.childEnabled.push_back(object->IsChildEnabled(child.get()));
        mSnapshot.lights = object->mLightStates;
        mSnapshot.shader = object->mShaderEffect;
        if (mShader) mShader->Select(mShader->FindItem(object->mShaderEffect));
    }

    // 5.
    if (mAnimations) {
        mAnimations->Clear();
        // "none" is selected first and stays selected unless one of the names below matches the
        // animation the object is playing. Only such a match is noted in the snapshot.
        mAnimations->Select(mAnimations->AddItem("none", 0, false), 0);
        if (p)
            for (const auto& [name, info] : p->mAnimations) {
                const int id = mAnimations->AddItem(name, 0, false);
                if (object && object->mCurrentAnimation &&
                    object->mCurrentAnimation->mName.Compare(name.GetText()) == 0) {
                    mAnimations->Select(id, 0);
                    mSnapshot.animation = name;
                }
            }
    }

    // 6.
    if (object && p) {
        if (mViewLabel) mViewLabel->SetText(PropsToBox(p->GetFolderName() + BLWString(u"/") + p->GetName()));
        SetupPhysicsControls();
        PropsSetChecked(mFrozen, object->mPhysicsFrozenAtStart);
        SetBoxText(mName, PropsToBox(object->GetName()));
        mSnapshot.name = object->GetName();
        const bool openHouse = classCode == EPrototype::kOpenHouse;
        SetShown(mHideCeiling, openHouse);
        // Hiding the ceiling concerns the preview model alone and is not stored in the object, so
        // the box starts unchecked at each opening.
        PropsSetChecked(mHideCeiling, false);
        mSnapshot.burnState = object->mBurnState;
        if (mBurnStatus)
            for (int i = 0; i < 3; ++i)
                if (kPropsBurnValues[i] == object->mBurnState && mBurnButtons[i])
                    mBurnStatus->Select(mBurnButtons[i]);
        // The choice of burn state is locked for persons and vehicles; their current state is
        // still shown.
        SetActive(mBurnStatus, classCode != EPrototype::kPerson && classCode != EPrototype::kVehicle);
    } else {
        if (mViewLabel) mViewLabel->SetText("");
        SetShown(mHideCeiling, false);
    }

    // 7.
    FillCommandList();
    if (object)
        for (const auto& [group, entries] : object->mCommands)
            for (const EGenericObject::CommandEntry& entry : entries) {
                if (!entry.mCommand) continue;
                // Names and flags are two lists sharing one index. The groups are flattened: one
                // group with A on and B off and another with C on give the names A, B, C and the
                // flags 1, 0, 1. Entries without a command are skipped in both lists, which keeps
                // them in step.
                mSnapshot.commands.push_back(entry.mCommand->GetName());
                mSnapshot.commandEnabled.push_back(entry.mEnabled ? 1 : 0);
            }

    // 8.
    if (mAvailCommands) {
        mAvailCommands->Clear();
        if (ECommandManager* manager = ECommandManager::GetInstance())
            manager->ForEachCommand([&](ECommand* command) {
                if (command) mAvailCommands->AddItem(command->GetName(), 0);
            });
    }

    // 9.
    if (object) {
        // Noted for every object, although the list is shown only for vehicles, because Revert
        // writes the value back without looking at the class.
        mSnapshot.terrainClass = object->mTerrainClass;
        const bool shown = classCode == EPrototype::kVehicle;
        SetShown(mTerrainClassLabel, shown);
        SetShown(mTerrainClass, shown);
        if (shown && mTerrainClass) {
            mTerrainClass->Clear();
            for (const char* name : kPropsOfferedClasses) mTerrainClass->AddItem(name, 0);
            const int id = mTerrainClass->FindItem(TerrainClassName(object->mTerrainClass));
            // Some table names are not on offer. For a stored 9, "Civilian", there is no entry to
            // select and the list falls back to its first one, "none". This changes only the
            // display here; the object keeps its 9.
            if (!mTerrainClass->Select(id)) mTerrainClass->SelectAt(0);
        }
    }

    // 10.
    (void)vehicle;
    FillVehicleControls();
}

void EChildActivator::FillChildList() {
    if (!mChildList) return;
    mChildList->Clear();
    int rows = 0;
    if (mObject && mObject->mPrototype) {
        for (const auto& child : mObject->mPrototype->mChildren) {
            const int id = mChildList->AddRow();
            // The row carries the child record itself, because the list is sorted below and a
            // row's position then says nothing about the child's place in the prototype. The
            // pointer is borrowed and is good only as long as the prototype keeps that child.
            if (XColumnListRow* row = mChildList->GetRow(id))
                row->SetUserValue(reinterpret_cast<intptr_t>(child.get()));
            SetCell(mChildList, id, 0, mObject->IsChildEnabled(child.get()));
            // A child that refers to a prototype is listed under that prototype's name, any other
            // under the name in its own record. The burn letters follow, so a child "Door" with
            // mask 3 reads "Door NH".
            const BLWString name = child->mPrototype ? child->mPrototype->GetName() : child->mName;
            SetCellText(mChildList, id, 1, PropsToBox(name) + " " + BurnLetters(child->mBurnStatus));
            ++rows;
        }
        mChildList->SortByColumn(1, true);
    }
    SetActive(mChildEnableAll, rows > 0);
    SetActive(mChildDisableAll, rows > 0);
}

// The rows come from the object's light states and the letters from the prototype's lights, joined
// by light id. A light state without a matching prototype light still gets a row, only without
// letters.
void EChildActivator::FillLightsList() {
    if (!mLightsList) return;
    mLightsList->Clear();
    if (!mObject) return;
    std::map<int32_t, int> letters;
    if (mObject->mPrototype)
        for (const auto& light : mObject->mPrototype->mLights)
            if (light) letters[light->mId] = light->mBurnStatus;
    int index = 0;
    for (const auto& [id, on] : mObject->mLightStates) {
        const int row = mLightsList->AddRow();
        if (XColumnListRow* r = mLightsList->GetRow(row)) r->SetUserValue(id);
        SetCell(mLightsList, row, 0, on != 0);
        const auto found = letters.find(id);
        char text[32];
        // The number shown is a running count, not the id: if ids 4 and 9 come in this order they
        // read "Light 0" and "Light 1". The real id travels in the row's user value, which is what
        // switching the light uses.
        std::snprintf(text, sizeof text, "Light %i ", index++);
        SetCellText(mLightsList, row, 1,
                    BLString(text) + (found == letters.end() ? BLString("") : BurnLetters(found->second)));
    }
    mLightsList->SortByColumn(1, true);
}

void EChildActivator::FillFireList() {
    if (!mFireList) return;
    mFireList->Clear();
    if (!mObject) return;
    // Rows keep the fire object's place in the object's list: placing the object anew may
    // make its fire objects again.
    for (size_t i = 0; i < mObject->mFireChildren.size(); ++i) {
        EFireObject* fire = mObject->mFireChildren[i];
        if (!fire) continue;
        const int row = mFireList->AddRow();
        // The index counts empty slots too: with three slots of which the middle one is null, the
        // two rows carry 0 and 2. FireAt relies on this when it goes back from row to fire.
        if (XColumnListRow* r = mFireList->GetRow(row)) r->SetUserValue(intptr_t(i));
        SetCell(mFireList, row, 0, fire->mActive);
        SetCell(mFireList, row, 1, fire->IsBurning());
        SetCellText(mFireList, row, 2, PropsToBox(fire->GetName()) + (fire->IsInHouse() ? " (I)" : ""));
    }
    mFireList->SortByColumn(2, true);
}

void EChildActivator::FillCommandList() {
    if (!mCommandList) return;
    mCommandList->Clear();
    if (!mObject) return;
    for (const auto& [group, entries] : mObject->mCommands)
        for (const EGenericObject::CommandEntry& entry : entries)
            if (entry.mCommand) mCommandList->AddItem(entry.mCommand->GetName(), 0, false);
}

// Shows and fills the controls that exist for vehicles only. Casting a null object gives null as
// well, so an emptied dialog takes the same path as an object that is no vehicle, and everything
// is hidden.
void EChildActivator::FillVehicleControls() {
    auto* vehicle = dynamic_cast<EVehicle*>(mObject);
    XElement* const controls[] = {mStartDelayM,  mStartDelayP,         mStartDelayBox,  mStartDelayLabel,
                                  mReturnDelayM, mReturnDelayP,        mReturnDelayBox, mReturnDelayLabel,
                                  mSupplyBox,    mStartEntryPointLabel};
    if (!vehicle) {
        if (mStartEntryPoint && mStartEntryPoint->IsVisible()) mStartEntryPoint->SetVisible(false);
        for (XElement* control : controls)
            if (control && control->IsVisible()) control->SetVisible(false);
        SetActive(mStartEntryPoint, false);
        return;
    }
    if (mStartEntryPoint) {
        mStartEntryPoint->Clear();
        // The empty entry means "no entry point". Its data 0xFFFFFFFF cannot be taken for a real
        // key by OnChanged, which turns it into -1, the same as the negative ids tested below.
        const int empty = mStartEntryPoint->AddItem("", 0xFFFFFFFFu);
        int chosen = -1;
        BLString chosenName;
        if (EScene* scene = GetScene())
            scene->mStartEntryPoints.Walk([&](auto* node) {
                Actor* point = node->GetValue();
                if (!point) return true;
                const int id = mStartEntryPoint->AddItem(point->GetNarrowName(), uint32_t(node->GetKey()));
                if (vehicle->mStartEntryPointId >= 0 && node->GetKey() == vehicle->mStartEntryPointId)
                    chosen = id, chosenName = point->GetNarrowName();
                // Returning true keeps the walk going, so the list gets all entry points even
                // after the vehicle's own has been found.
                return true;
            });
        mStartEntryPoint->Select(empty);
        if (chosen >= 0) {
            mStartEntryPoint->Select(chosen);
            mStartEntryPoint->SetText(chosenName);
        } else {
            mStartEntryPoint->SetText("");
        }
        mStartEntryPoint->SetVisible(true);
        mStartEntryPoint->SetActive(true);
    }
    for (XElement* control : controls) SetShown(control, true);
    // Working copies: the step buttons and edit boxes change these members, and only Commit writes
    // the delays to the vehicle. Cancel therefore has nothing to undo for them.
    mStartDelay = vehicle->mArrivalDelay;
    mReturnDelay = vehicle->mReturnDelay;
    mSupplyUnit = vehicle->mWaitForMission;
    if (mStartDelayBox) mStartDelayBox->SetText(Format("%.1f", mStartDelay));
    if (mReturnDelayBox) mReturnDelayBox->SetText(Format("%.1f", mReturnDelay));
    PropsSetChecked(mSupplyBox, mSupplyUnit);
}

// Brings the physics box and the placement buttons in line with the object. While physics is on,
// placement is decided by it, so the buttons are all locked and the physics mode is shown.
// Otherwise they are free, except that "Use physics" needs a prototype that can take it.
void EChildActivator::SetupPhysicsControls() {
    if (!mObject || !mObject->mPrototype) return;
    const EPrototype& p = *mObject->mPrototype;
    const int classCode = p.GetClassCode();
    const bool possible = PhysicsPossible(p) && classCode != EPrototype::kPerson;
    SetActive(mEnablePhysics, possible);
    PropsSetChecked(mEnablePhysics, mObject->mPhysicsActive);
    const bool physics = mObject->mPhysicsActive;
    for (int i = 0; i < kPlacementModes; ++i) SetActive(mPlacementButtons[i], !physics);
    if (!physics) SetActive(mPlacementButtons[5], PhysicsPossible(p));
    const int mode = physics ? int(EGenericObject::kPlacePhysics) : mObject->GetPlacementMode();
    // A mode outside the button range selects nothing, which keeps an unexpected value from
    // reading past the array.
    if (mPlacement && mode >= 0 && mode < kPlacementModes && mPlacementButtons[mode])
        mPlacement->Select(mPlacementButtons[mode]);
}

// Adjusts the controls after a click on the physics box. The object is not touched; Commit reads
// the box and the selected button later.
void EChildActivator::OnPhysicsBox() {
    if (!mObject || !mObject->mPrototype || !mEnablePhysics) return;
    const EPrototype& p = *mObject->mPrototype;
    if (mEnablePhysics->IsChecked()) {
        // The button is selected before all are locked. Commit looks for the checked button
        // whether or not it is active, so the locked choice still counts there.
        if (mPlacement && mPlacementButtons[5]) mPlacement->Select(mPlacementButtons[5]);
        for (XRadioButton* button : mPlacementButtons) SetActive(button, false);
        return;
    }
    // Switching physics off falls back to the placement the prototype prescribes, not to what the
    // object had when the dialog was opened.
    if (mPlacement && p.mPlacement >= 0 && p.mPlacement < kPlacementModes && mPlacementButtons[p.mPlacement])
        mPlacement->Select(mPlacementButtons[p.mPlacement]);
    for (XRadioButton* button : mPlacementButtons) SetActive(button, true);
    SetActive(mPlacementButtons[5], PhysicsPossible(p));
}

// Passes the child states to the preview model. The selected child is kept in even when it is
// disabled on the object, so a child picked by its name can be looked at. It reads mSelectedChild,
// so callers must set that first.
void EChildActivator::RefreshPreviewChildren() {
    if (!mObject || !mObject->mPrototype || !mView) return;
    for (const auto& child : mObject->mPrototype->mChildren)
        mView->GetModel().SetChildPickable(child.get(), child.get() == mSelectedChild ||
                                                            mObject->IsChildEnabled(child.get()));
    if (EObjectOverview* overview = g_pEditor ? g_pEditor->GetObjectOverview() : nullptr) overview->Refresh();
}

void EChildActivator::ApplyBurnState(int state) {
    if (!mObject) return;
    // Share of the fuel that is left. Half burned gives 0.2: a fire with fuel 10 keeps 2, and smut
    // and darkening become 0.8. Full burned gives 0, so no fuel and full darkening, while normal
    // gives 1 and leaves the fuel as it is.
    const float f = state == kHalfBurned ? 0.2f : state == kFullBurned ? 0.0f : 1.0f;
    for (EFireObject* fire : mObject->mFireChildren) {
        if (!fire) continue;
        fire->SetSmut(1.0f - f);
        fire->mFuel *= f;
    }
    mObject->SetBurnState(state, false);
    if (state != kFullBurned) mObject->RefreshShaderEffects();
    mObject->SetDarken(1.0f - f);
}

// ---- Ok and Cancel --------------------------------------------------------------------

void EChildActivator::Commit() {
    if (mView) mView->HideFireCircle();
    Show(false);
    if (EGenericObject* object = mObject) {
        if (mEnablePhysics && mEnablePhysics->IsChecked())
            object->EnablePhysics();
        else
            object->DisablePhysics();
        // From here on the edits that waited in the dialog are written. Name, commands, lights,
        // children and shader are absent because they were applied as they were made.
        if (mFrozen) object->mPhysicsFrozenAtStart = mFrozen->IsChecked();
        for (int i = 0; i < kPlacementModes; ++i)
            if (mPlacementButtons[i] && mPlacementButtons[i]->IsChecked()) {
                object->mTransformDirty = true;
                object->SetPlacementMode(i);
                break;
            }
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
            if (mSupplyBox) vehicle->mWaitForMission = mSupplyBox->IsChecked();
            vehicle->mArrivalDelay = mStartDelay;
            vehicle->mReturnDelay = mReturnDelay;
        }
        // Comes after the placement, since that may replace the fire objects. Each row's index is
        // resolved only now, so the states go to the fires the object has at this moment.
        if (mFireList)
            for (int i = 0; i < mFireList->GetRowCount(); ++i) {
                XColumnListRow* row = mFireList->GetRowAt(i);
                EFireObject* fire = row ? FireAt(row->GetUserValue()) : nullptr;
                if (!fire) continue;
                const bool active = CellChecked(mFireList, row->GetId(), 0);
                const bool burning = CellChecked(mFireList, row->GetId(), 1);
                fire->mActive = active;
                // Only a fire with both boxes checked is lit. Burning without active is treated
                // like neither: the fire is put out.
                if (active && burning)
                    fire->Ignite();
                else
                    fire->Extinguish();
            }
    }
    Open(nullptr);
    EditorLog("properties closed");
}

// Puts back what the dialog changed on the object while it was open, using the state noted by
// Open. Physics, placement, delays and the fire boxes are not handled, because without Commit they
// never left the dialog.
void EChildActivator::Revert() {
    Show(false);
    if (EGenericObject* object = mObject) {
        // A reference into the member, not a copy. Open(nullptr) resets the snapshot, so it has to
        // remain behind the last use of s.
        const Snapshot& s = mSnapshot;
        object->PlayAnimation(s.animation, true, false, false);
        object->SetName(s.name);
        object->mTerrainClass = s.terrainClass;
        object->SetShaderEffect(s.shader);
        // The commands are rebuilt rather than compared: all are removed and the noted ones
        // assigned again in their noted order, each with its own enabled flag. That covers added,
        // removed and moved commands alike.
        object->RemoveAllCommands();
        for (size_t i = 0; i < s.commands.size(); ++i)
            object->AssignCommand(s.commands[i].GetText(), s.commandEnabled[i] != 0);
        if (object->mPrototype) {
            const auto& children = object->mPrototype->mChildren;
            // Limited by both lengths, so a child list that has changed its size since Open cannot
            // lead past the end of either list.
            for (size_t i = 0; i < children.size() && i < s.childEnabled.size(); ++i)
                object->SetChildEnabledByRecord(children[i].get(), s.childEnabled[i] != 0);
        }
        for (const auto& [id, on] : s.lights) object->SetLightEnabled(id, on != 0);
        ApplyBurnState(s.burnState);
    }
    Open(nullptr);
    EditorLog("properties closed");
}

// ---- commands -------------------------------------------------------------------------

EFireObject* EChildActivator::FireAt(intptr_t index) const {
    // The list may have changed since the row was filled, so the index is checked again. An
    // existing slot can still hold null, which callers have to test for.
    if (!mObject || index < 0 || size_t(index) >= mObject->mFireChildren.size()) return nullptr;
    return mObject->mFireChildren[size_t(index)];
}

// The text belongs to the list item. Callers copy it into a string before they remove the item or
// refill the list.
const char* EChildActivator::SelectedCommand() const {
    return mCommandList && mCommandList->GetSelected() >= 0
               ? mCommandList->GetItemText(mCommandList->GetSelected())
               : nullptr;
}

void EChildActivator::AddCommand() {
    if (!mObject || !mAvailCommands || !mCommandList || mAvailCommands->GetSelected() < 0) return;
    const char* text = mAvailCommands->GetItemText(mAvailCommands->GetSelected());
    if (!text) return;
    const BLString name(text);
    // All groups are searched, because a command may be assigned only once to an object; adding
    // one that is already there does nothing.
    for (const auto& [group, entries] : mObject->mCommands)
        for (const EGenericObject::CommandEntry& entry : entries)
            if (entry.mCommand && entry.mCommand->GetName().Compare(name.GetText()) == 0) return;
    mObject->AssignCommand(name.GetText(), true);
    mCommandList->AddItem(name, 0, false);
    mCommandList->Sort(true);
}

void EChildActivator::RemoveCommand() {
    const char* text = SelectedCommand();
    if (!mObject || !text) return;
    const BLString name(text);
    mObject->RemoveCommand(name.GetText());
    mCommandList->RemoveItem(mCommandList->GetSelected());
}

// Moves the selected command one place within its own group, up for -1 and down for 1. In a group
// A, B, C, moving C up gives A, C, B. At either end of the group nothing happens, even if another
// group follows in the list.
void EChildActivator::MoveCommand(int step) {
    const char* text = SelectedCommand();
    if (!mObject || !text) return;
    const BLString name(text);
    for (auto& [group, entries] : mObject->mCommands)
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].mCommand || entries[i].mCommand->GetName().Compare(name.GetText()) != 0) continue;
            if ((step < 0 && i == 0) || (step > 0 && i + 1 >= entries.size())) return;
            std::swap(entries[i], entries[step < 0 ? i - 1 : i + 1]);
            mObject->mCommandsChanged = true;
            // The list is filled anew and loses its selection, so the moved command is selected
            // again by name. Repeated clicks then keep moving the same command.
            FillCommandList();
            mCommandList->Select(mCommandList->FindItem(name), 0);
            return;
        }
}

// ---- events ---------------------------------------------------------------------------

void EChildActivator::StepDelay(float& value, XEditBox* box, bool up, float step) {
    // Stepping down needs a value greater than the step, which keeps the delay above zero: with a
    // step of 1, 1.5 becomes 0.5 and then stays there. The box shows one decimal, while the value
    // keeps its full precision.
    if (up)
        value += step;
    else if (value > step)
        value -= step;
    if (box) box->SetText(Format("%.1f", value));
}

// Handles a cell of any of the three lists, found by row id. It answers true in every case, so a
// click that leads nowhere also counts as handled.
bool EChildActivator::OnListCell(XColumnList* list, int rowId, int column) {
    XColumnListRow* row = list->GetRow(rowId);
    if (!row || !mObject) return true;
    if (list == mChildList) {
        const auto* child = reinterpret_cast<const EPrototypeChild*>(row->GetUserValue());
        mSelectedChild = child;
        if (mView) mView->SetSelectedChild(child);
        if (column == 0) {
            const bool on = CellChecked(mChildList, rowId, 0);
            mObject->SetChildEnabledByRecord(child, on);
            if (on) {
                mChildList->SelectRowById(rowId, 0);
            } else {
                // Switching a child off also drops it as the selection. Otherwise the refresh
                // below would keep it in the preview for being the selected one.
                mSelectedChild = nullptr;
                if (mView) mView->SetSelectedChild(nullptr);
                mChildList->SelectCell(-1, -1);
            }
        }
        RefreshPreviewChildren();
    } else if (list == mLightsList) {
        if (column == 0)
            mObject->SetLightEnabled(int32_t(row->GetUserValue()), CellChecked(mLightsList, rowId, 0));
    } else if (list == mFireList) {
        // The check boxes of a fire are not applied here. They stay in the list until Commit reads
        // them; until then a click only shows which fire is meant.
        if (mView) mView->ShowFireCircle(FireAt(row->GetUserValue()));
    }
    return true;
}

bool EChildActivator::OnClick(XElement* sender) {
    // A check cell of one of the lists.
    for (XColumnList* list : {mChildList, mLightsList, mFireList}) {
        // FindCell reports a position in the sorted list, while the other methods work with row
        // ids, so the row is fetched by position and asked for its id.
        int index = -1, column = -1;
        if (list && list->FindCell(sender, index, column)) {
            XColumnListRow* row = list->GetRowAt(index);
            return row ? OnListCell(list, row->GetId(), column) : true;
        }
    }
    if (sender == mOk) {
        Commit();
        return true;
    }
    if (sender == mCancel) {
        Revert();
        return true;
    }
    // Placed after Ok and Cancel, so the dialog can still be closed when it holds no object.
    if (!mObject) return true;
    EPrototype* p = mObject->mPrototype;
    if (sender == mHideCeiling) {
        if (const EPrototypeChild* ceiling = CeilingOf(p); ceiling && mView)
            mView->GetModel().SetChildPickable(ceiling, !mHideCeiling->IsChecked());
    } else if (sender == mChildEnableAll || sender == mChildDisableAll) {
        const bool on = sender == mChildEnableAll;
        if (p)
            for (const auto& child : p->mChildren) mObject->SetChildEnabledByRecord(child.get(), on);
        // Enabling all children is followed by darkening the object to suit the selected burn
        // state: 0.5 for half burned and 1.0 for full burned. For the normal state the darkening
        // is left alone.
        if (on && mBurnStatus) {
            if (mBurnStatus->GetSelected() == mBurnButtons[1]) mObject->SetDarken(0.5f);
            if (mBurnStatus->GetSelected() == mBurnButtons[2]) mObject->SetDarken(1.0f);
        }
        // The check boxes do not follow the object by themselves, so the list is filled again
        // after the bulk change. The selection goes with the old rows.
        FillChildList();
        mSelectedChild = nullptr;
        if (mView) mView->SetSelectedChild(nullptr);
        RefreshPreviewChildren();
    } else if (sender == mAddCommand) {
        AddCommand();
    } else if (sender == mRemoveCommand) {
        RemoveCommand();
    } else if (sender == mCommandUp || sender == mCommandDown) {
        MoveCommand(sender == mCommandUp ? -1 : 1);
    } else if (sender == mTraitsEditor) {
        if (EObjectTraitsEditors* traits = g_pEditor ? g_pEditor->GetTraitsEditors() : nullptr)
            traits->Open(mObject);
    } else if (sender == mBurnStatus) {
        for (int i = 0; i < 3; ++i)
            if (mBurnButtons[i] && mBurnStatus->GetSelected() == mBurnButtons[i])
                ApplyBurnState(kPropsBurnValues[i]);
    } else if (sender == mEnablePhysics) {
        OnPhysicsBox();
    } else if (sender == mStartDelayM || sender == mStartDelayP) {
        StepDelay(mStartDelay, mStartDelayBox, sender == mStartDelayP, 0.1f);
    } else if (sender == mReturnDelayM || sender == mReturnDelayP) {
        StepDelay(mReturnDelay, mReturnDelayBox, sender == mReturnDelayP, 0.1f);
    }
    return true;
}

// Takes changed texts, picked list entries and presses on text cells. The result tells whether the
// sender was one this dialog deals with; the lights list, for one, has no action here and gives
// false.
bool EChildActivator::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    if (auto* list = dynamic_cast<XColumnList*>(sender); list && (list == mChildList || list == mFireList)) {
        // A press on a text cell: a child is picked, a fire point ringed.
        XColumnListRow* row = list->GetRow(event.mA.i);
        if (!row || !mObject) return true;
        // The row is treated like a click on the fire's text column, which shows its ring.
        if (list == mFireList) return OnListCell(list, event.mA.i, 2);
        mSelectedChild = reinterpret_cast<const EPrototypeChild*>(row->GetUserValue());
        if (mView) mView->SetSelectedChild(mSelectedChild);
        RefreshPreviewChildren();
        return true;
    }
    // Without an object there is nothing to change, but changes of the two delay boxes are still
    // reported as handled.
    if (!mObject) return sender == mStartDelayBox || sender == mReturnDelayBox;
    if (sender == mAnimations) {
        const char* text = mAnimations->GetItemText(event.mA.i);
        if (text) mObject->PlayAnimation(BLString(text), true, false, false);
    } else if (sender == mName) {
        mObject->SetName(PropsFromBox(mName->GetText()));
    } else if (sender == mShader) {
        const char* text =
            mShader->GetSelected() >= 0 ? mShader->GetItemText(mShader->GetSelected()) : nullptr;
        mObject->SetShaderEffect(BLString(text ? text : ""));
    } else if (sender == mTerrainClass) {
        const int classCode = ClassOf(mObject);
        // Only persons and vehicles take a terrain class from this list; for any other class the
        // change is accepted and ignored.
        if ((classCode == EPrototype::kPerson || classCode == EPrototype::kVehicle) &&
            mTerrainClass->GetSelected() >= 0)
            mObject->mTerrainClass =
                TerrainClassFromName(mTerrainClass->GetItemText(mTerrainClass->GetSelected()));
    } else if (sender == mStartEntryPoint) {
        if (auto* vehicle = dynamic_cast<EVehicle*>(mObject);
            vehicle && mStartEntryPoint->GetSelected() >= 0) {
            const uint32_t data = mStartEntryPoint->GetItemData(mStartEntryPoint->GetSelected());
            // The item data is unsigned, so the marker of the empty entry is translated back to -1
            // and any other value is the key of the chosen entry point.
            vehicle->mStartEntryPointId = data == 0xFFFFFFFFu ? -1 : int32_t(data);
        }
    } else if (sender == mStartDelayBox) {
        // Typed delays go into the working copy only, so the step buttons continue from the typed
        // number and Commit stores it.
        mStartDelay = ReadNumber(mStartDelayBox);
    } else if (sender == mReturnDelayBox) {
        mReturnDelay = ReadNumber(mReturnDelayBox);
    } else {
        return false;
    }
    return true;
}

// Single entry for the dialog's events. An event without a sender is refused at once, since the
// handlers tell controls apart by comparing sender pointers, and a null sender would equal any
// control that was not found.
bool EChildActivator::OnEvent(const XEvent* event) {
    if (!event || !event->mSender) return false;
    switch (event->mType) {
        case XN_ACTIVATED: return OnClick(event->mSender);
        case XN_HELD:
            // A held delay button steps by whole seconds.
            if (event->mSender == mStartDelayM || event->mSender == mStartDelayP) {
                // Uses the same StepDelay as a click, with 1.0 in place of 0.1, so the lower limit
                // grows with the step: a held minus button stops changing the delay once it is 1
                // or less.
                StepDelay(mStartDelay, mStartDelayBox, event->mSender == mStartDelayP, 1.0f);
                return true;
            }
            if (event->mSender == mReturnDelayM || event->mSender == mReturnDelayP) {
                StepDelay(mReturnDelay, mReturnDelayBox, event->mSender == mReturnDelayP, 1.0f);
                return true;
            }
            return false;
        case XN_CHANGED: return OnChanged(*event);
        default: return false;
    }
}
