/*
 * Runs the modal dialog in which a house prototype gets its ceiling, walls, doors, objects and
 * jump-pad target. OnEvent hands clicks, changes and keys to handlers that mostly write straight
 * into the prototype, then refill a list and rebuild the preview. A backup taken by SetPrototype
 * lets Cancel undo this, while Commit adds the jump pad, pending door texts and lock flag. The
 * current ceiling, wall, door and object are plain pointers to records the prototype owns, so they
 * must be dropped before those records go. Hidden parts are remembered by id for the session.
 */
#include "editor/prototypes/houseeditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Narrow boxes and lists show wide texts as UTF-8.
BLString HouseBox(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}
// The reverse of HouseBox, for typed names and group names read back from the controls.
BLWString HouseWide(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

using protodialog::Format;
using protodialog::SetBoxText;
using protodialog::SetShown;

// The position in this table is the mode number: OnClick passes the index to SetMode, which uses
// it for its own tables as well.
const char* const kModeButtonNames[4] = {"EditCeiling", "EditWalls", "EditDoors", "EditObjects"};
// These tables name the controls belonging to one mode. SetMode shows one table and hides the
// other three, so a control listed nowhere here is not switched by them.
const char* const kCeilingControls[] = {"CeilingLabel", "CeilingList", "AssignCeiling",
                                        "CurrentCeilingLabel"};
const char* const kWallControls[] = {"WallPrototypeLabel", "WallPrototypeList", "WallLabel",
                                     "WallList",           "AddWall",           "RemoveWall",
                                     "CloneWall",          "WallChildName",     "WallNameLabel"};
const char* const kDoorControls[] = {"DoorPrototypeLabel", "DoorPrototypeList",
                                     "DoorLabel",          "DoorList",
                                     "JumppadList",        "AddDoor",
                                     "RemoveDoor",         "CloneDoor",
                                     "DoorAxis",           "AngleLabel",
                                     "AngleEdit",          "DoorType",
                                     "DoorActionType",     "DoorOpenSoundLabel",
                                     "DoorOpenSound",      "DoorCloseSoundLabel",
                                     "DoorCloseSound",     "DoorGroupLabel",
                                     "DoorGroup",          "EntranceDoor",
                                     "DoorChildName",      "DoorNameLabel"};
const char* const kObjectControls[] = {
    "ProtoGroupLabel", "ProtoGroupList", "PrototypeLabel", "PrototypeList",  "ChildLabel",      "ChildList",
    "AddChild",        "RemoveChild",    "CloneObject",    "ChildEnableAll", "ChildDisableAll", "BSNormal",
    "BSHalfburned",    "BSFullburned",   "BSLabel",        "ChildName",      "ChildNameLabel"};
const char* const kAxisNames[3] = {"X", "Y", "Z"};
// The index is the value stored in mDoorType: 0 for Revolving, 1 for Sliding.
const char* const kDoorTypeNames[2] = {"Revolving", "Sliding"};
const char* const kActionNames[4] = {"Closed", "Open", "Locked", "Always Open"};
// Runs parallel to kActionNames: the third button, "Locked", stores 17. An entry added to one
// table needs its partner in the other, and the loops over four adjusted.
const int kActionValues[4] = {0, 16, 17, 18};
constexpr int kLockedAction = 17;
// One bit per burn box, so states combine: the first and third box together give 1 + 4 = 5.
const int kHouseBurnBits[3] = {1, 2, 4};

XElement* HouseCell(XColumnList* list, XColumnListRow* row, int column) {
    (void)list;
    return row ? row->GetCell(column) : nullptr;
}

bool HouseCellChecked(XColumnListRow* row) {
    auto* box = dynamic_cast<XCheckBox*>(HouseCell(nullptr, row, 0));
    // A missing row, or a first cell that is no check box, counts as unchecked.
    return box && box->IsChecked();
}

void HouseActive(XElement* element, bool active) {
    if (element) element->SetActive(active);
}

bool HouseReadAngle(const BLString& typed, float& out) {
    return protodialog::ReadDoorAngle(typed, out, "House-Editor");
}
bool HouseReadGroup(const BLString& typed, int& out) {
    return protodialog::ReadDoorGroup(typed, out, "House-Editor");
}

// FillPartList puts the record's address into the row. It is not owning and goes stale once the
// record is removed, which is why the lists are refilled after each removal.
EPrototypeChild* RecordOf(const XColumnListRow* row) {
    return row ? reinterpret_cast<EPrototypeChild*>(row->GetUserValue()) : nullptr;
}

} // namespace

// ---- the view -------------------------------------------------------------------------

HouseEditorView::HouseEditorView(const XRect& rect, const BLString& text)
    : ChildEditorView(rect, text, kTargetName, "Move house-part", "Rotate house-part") {
    ReloadJumppad();
}

HouseEditorView::~HouseEditorView() {
    // The marker was built on the record's address, so it goes before the record.
    mJumppadMarker.reset();
    mJumppadRecord.reset();
}

void HouseEditorView::ReloadJumppad() {
    mJumppadMarker.reset();
    mJumppadRecord.reset();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* pad = manager ? manager->GetPrototype(BLWString(kJumppadPrototype)) : nullptr;
    // If the prototype cannot be had, neither record nor marker exists; the methods below test for
    // both.
    if (!pad) return;
    mJumppadRecord = std::make_unique<EPrototypeChild>(pad);
    mJumppadMarker = std::make_unique<EPreviewChildEntity>(mJumppadRecord.get(), nullptr);
    // The new marker takes over the remembered state, so a reload does not change whether the jump
    // pad shows.
    mJumppadMarker->mEnabled = mJumppadShown ? 1 : 0;
    mJumppadMarker->Hide();
}

void HouseEditorView::ShowJumppad(bool on) {
    // Kept apart from the marker so that the choice outlives a reload and also holds while no
    // marker exists.
    mJumppadShown = on;
    if (mJumppadMarker) mJumppadMarker->mEnabled = on ? 1 : 0;
}

void HouseEditorView::RefreshPreview() {
    ChildEditorView::RefreshPreview();
    auto* house = dynamic_cast<EPrototypeHouse*>(mPrototype);
    if (!house || !mJumppadRecord) return;
    // Every rebuild puts the marker back at the stored target.
    mJumppadRecord->mPosition = house->mJumppadTargetPosition;
    mJumppadRecord->mRotation = house->mJumppadTargetRotation;
    // The marker is rebuilt after its record got the new place, so that it takes up position and
    // rotation from there.
    if (mJumppadMarker) mJumppadMarker->Recreate();
}

void HouseEditorView::BeforeRender(std::vector<VisBaseEntity_cl*>& entities) {
    // The ceiling is hidden only in the preview, anew before each rendering; its record in the
    // house is not touched.
    if (mCeilingHidden)
        if (auto* house = dynamic_cast<EPrototypeHouse*>(mPrototype); house && house->mCeiling)
            if (EPreviewEntity* ceiling = mModel.FindChildEntity(house->mCeiling.get())) ceiling->Hide();
    if (mJumppadMarker) {
        // The marker is not part of the preview model, so it has to be placed and added to the
        // rendered entities by hand.
        mJumppadMarker->ShowAt(Origin());
        if (VisBaseEntity_cl* e = mJumppadMarker->GetEngineEntity()) entities.push_back(e);
    }
}

void HouseEditorView::AfterRender() {
    // Outside the span from BeforeRender to here the marker stays hidden.
    if (mJumppadMarker) mJumppadMarker->Hide();
}

// ---- the dialog -----------------------------------------------------------------------

EHouseEditor::EHouseEditor() : EEditorSeam("EHouseEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "House-Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    // View and tile are made only when the dialog file gave a dialog, hence the null tests on both
    // throughout.
    if (dialog) {
        dialog->SetVisible(false);
        mView = new HouseEditorView(XRect{5, 20, 512, 384}, BLString(""));
        dialog->AddChild(mView);
        mTile = new EPrototypeTile(XRect{690, 55, 128, 96}, BLString(""));
        dialog->AddChild(mTile);
    }
    // Must run before the lists and radio groups are set up below, as it fills the pointers they
    // are reached by.
    FindControls();
    // The four lists share one layout: column 0 is the check cell for visibility, column 1 the
    // name. OnCell and SelectPartRow rely on these numbers.
    for (XColumnList* list : {mWallList, mDoorList, mJumppadList, mObjectList}) {
        if (!list) continue;
        list->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
        list->SetColumn(1, 0.15f, XColumnSet::kText, "Child");
    }
    if (mJumppadList) {
        // The jump pad has exactly one row, made here once. FillPartList is not used on this list,
        // so SetPrototype and Commit can count on row 0.
        const int id = mJumppadList->AddRow();
        if (XElement* cell = HouseCell(mJumppadList, mJumppadList->GetRow(id), 1))
            cell->SetText(HouseBox(mJumppadRowText));
    }
    // The ids returned by the groups are kept, as a selection is later recognised by comparing
    // GetSelected with them.
    if (mDoorAxis)
        for (int i = 0; i < 3; ++i) mAxisButtons[i] = mDoorAxis->AddButton(kAxisNames[i]);
    if (mDoorType)
        for (int i = 0; i < 2; ++i) mTypeButtons[i] = mDoorType->AddButton(kDoorTypeNames[i]);
    if (mDoorAction)
        for (int i = 0; i < 4; ++i) mActionButtons[i] = mDoorAction->AddButton(kActionNames[i]);
    if (mAngle) mAngle->SetAcceptAll(true);
    SetMode(kCeilingMode);
}

EHouseEditor::~EHouseEditor() {
    mBackup.reset();
    // The view lets go of the prototype while the dialog still exists; freeing the dialog below
    // destroys the view.
    if (mView) mView->SetPrototype(nullptr);
    // The view and the tile go with the dialog's controls.
    mView = nullptr;
    mTile = nullptr;
    mHolder->Free();
    delete mHolder;
}

void EHouseEditor::FindControls() {
    // A control missing from the dialog file, or one of another type than the cast expects, ends
    // up as null. That is why each later use tests its pointer.
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    auto edit = [&](const char* name) { return dynamic_cast<XEditBox*>(find(name)); };
    auto list = [&](const char* name) { return dynamic_cast<XListBox*>(find(name)); };
    auto columns = [&](const char* name) { return dynamic_cast<XColumnList*>(find(name)); };
    auto radios = [&](const char* name) { return dynamic_cast<XRadioGroup*>(find(name)); };
    for (int i = 0; i < 4; ++i) mModeButtons[i] = dynamic_cast<XToggleButton*>(find(kModeButtonNames[i]));
    mHideCeiling = box("HideCeiling");
    mObjectSnap = box("ObjectSnap");
    mAngleSnap = box("AngleSnap");
    mInstantiate = box("Instantiate");
    mOk = find("Ok");
    mCancel = find("Cancel");
    mCeilingList = list("CeilingList");
    mAssignCeiling = find("AssignCeiling");
    mCurrentCeiling = find("CurrentCeilingLabel");
    mWallPrototypes = list("WallPrototypeList");
    mWallList = columns("WallList");
    mAddWall = find("AddWall");
    mRemoveWall = find("RemoveWall");
    mCloneWall = find("CloneWall");
    mWallName = edit("WallChildName");
    mWallNameLabel = find("WallNameLabel");
    mDoorPrototypes = list("DoorPrototypeList");
    mDoorList = columns("DoorList");
    mJumppadList = columns("JumppadList");
    mAddDoor = find("AddDoor");
    mRemoveDoor = find("RemoveDoor");
    mCloneDoor = find("CloneDoor");
    mDoorAxis = radios("DoorAxis");
    mAngle = edit("AngleEdit");
    mDoorType = radios("DoorType");
    mDoorAction = radios("DoorActionType");
    mOpenSound = edit("DoorOpenSound");
    mCloseSound = edit("DoorCloseSound");
    mDoorGroup = edit("DoorGroup");
    mEntrance = box("EntranceDoor");
    mDoorName = edit("DoorChildName");
    mDoorNameLabel = find("DoorNameLabel");
    mGroupList = dynamic_cast<XDropList*>(find("ProtoGroupList"));
    mObjectPrototypes = list("PrototypeList");
    mObjectList = columns("ChildList");
    mAddObject = find("AddChild");
    mRemoveObject = find("RemoveChild");
    mCloneObject = find("CloneObject");
    mEnableAll = find("ChildEnableAll");
    mDisableAll = find("ChildDisableAll");
    mBurn[0] = box("BSNormal");
    mBurn[1] = box("BSHalfburned");
    mBurn[2] = box("BSFullburned");
    mObjectName = edit("ChildName");
    mObjectNameLabel = find("ChildNameLabel");
}

XElement* EHouseEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EHouseEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

bool EHouseEditor::IsPartShown(const EPrototypeChild* part) const {
    if (!part) return false;
    // Only parts switched off at some time have an entry; a part without one counts as shown.
    auto it = mVisibility.find(part->mId);
    return it == mVisibility.end() || it->second;
}

// ---- modes ----------------------------------------------------------------------------

void EHouseEditor::SetMode(int mode) {
    // The mode indexes arrays of four below, so anything outside the range is refused before it is
    // stored.
    if (mode < kCeilingMode || mode > kObjectsMode) return;
    mMode = mode;
    for (int i = 0; i < 4; ++i)
        if (mModeButtons[i]) mModeButtons[i]->SetState(i == mode ? 1 : 0);
    auto show = [&](const char* const* names, size_t count, bool on) {
        for (size_t i = 0; i < count; ++i) SetShown(Control(names[i]), on);
    };
    show(kCeilingControls, std::size(kCeilingControls), mode == kCeilingMode);
    show(kWallControls, std::size(kWallControls), mode == kWallsMode);
    show(kDoorControls, std::size(kDoorControls), mode == kDoorsMode);
    show(kObjectControls, std::size(kObjectControls), mode == kObjectsMode);
    // Instantiate belongs to two modes, so it stands in none of the tables and is switched here.
    SetShown(mInstantiate, mode == kWallsMode || mode == kObjectsMode);
    if (mInstantiate) {
        // Active again only for the mode's selected part.
        EPrototypeChild* part = mode == kWallsMode ? mWall : mode == kObjectsMode ? mObject : nullptr;
        mInstantiate->SetActive(part != nullptr);
        // Without a selected part the box is unchecked as well as inactive, so it does not go on
        // showing the value of another part.
        mInstantiate->SetChecked(part && part->mInstantiate);
    }
    // The arrays here are ordered like the modes, so one index picks the matching list, rows and
    // part.
    XListBox* lists[4] = {mCeilingList, mWallPrototypes, mDoorPrototypes, mObjectPrototypes};
    std::vector<EPrototype*>* rows[4] = {&mCeilingRows, &mWallRows, &mDoorRows, &mObjectRows};
    if (mTile) mTile->SetPrototype(ListedPrototype(lists[mode], *rows[mode]));
    if (mView) {
        EPrototypeChild* parts[4] = {mCeiling, mWall, mDoor, mObject};
        // May be null: a mode with nothing selected also clears the selection in the view.
        mView->SetSelectedChild(parts[mode]);
    }
    if (mode == kCeilingMode) ShowCeilingName();
}

void EHouseEditor::ShowCeilingName() {
    if (!mCurrentCeiling) return;
    // A house without a ceiling, or a ceiling without a prototype, leaves only the caption.
    const EPrototype* p = mCeiling ? mCeiling->mPrototype : nullptr;
    mCurrentCeiling->SetText(BLString("Current Ceiling: ") + (p ? HouseBox(p->GetName()) : BLString("")));
}

// ---- opening and closing --------------------------------------------------------------

void EHouseEditor::SetPrototype(EPrototype* prototype) {
    Note("SetPrototype");
    // 1.
    auto* house = dynamic_cast<EPrototypeHouse*>(prototype);
    // Null when the prototype is absent or no house; the rest then empties the dialog, which is
    // how Commit and Cancel let go of it.
    mPrototype = house;
    // The pointers still lead into the previous house and are cleared before any step below can
    // read them.
    mCeiling = nullptr;
    mWall = nullptr;
    mDoor = nullptr;
    mObject = nullptr;
    HouseActive(mCloneWall, false);
    HouseActive(mCloneObject, false);
    mBackup.reset();
    if (house) {
        // A full copy taken before the first edit. Cancel restores from it, because the handlers
        // change the prototype itself.
        mBackup = std::make_unique<EPrototypeHouse>(*house);
        // A house has one ceiling at most, so it is current from the start; walls, doors and
        // objects wait for a selection.
        mCeiling = house->mCeiling.get();
    }
    if (mHideCeiling) mHideCeiling->SetChecked(false);
    if (mView) mView->SetCeilingHidden(false);
    for (XCheckBox* b : {mInstantiate, mBurn[0], mBurn[1], mBurn[2]})
        if (b) b->SetChecked(false), b->SetActive(false);
    // 2.
    if (mView) {
        mView->SetPrototype(house);
        mView->RefreshPreview();
    }
    // Hiding lasts for one editing session. Cleared before the lists are filled, since their check
    // cells are set from this map.
    mVisibility.clear();
    ApplyVisibility(nullptr);
    // 3.
    FillWalls();
    FillDoors();
    FillObjects();
    // The mode stays as it was; setting it again brings tile, view selection and Instantiate in
    // line with the new house.
    SetMode(mMode);
    UpdateDoorControls();
    UpdateWallControls();
    UpdateObjectControls();
    // Check cell and marker both start from the stored flag; from then on OnCell keeps them equal.
    const bool jumppad = house && house->mJumppadTargetUsed;
    if (mJumppadList)
        if (auto* cell = dynamic_cast<XCheckBox*>(HouseCell(mJumppadList, mJumppadList->GetRowAt(0), 0)))
            cell->SetChecked(jumppad);
    if (mView) mView->ShowJumppad(jumppad);
}

void EHouseEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (on) {
        // The prototype lists are read again at each opening, so prototypes added since the last
        // one appear.
        FillPrototypeList(mCeilingList, mCeilingRows, EPrototype::kOpenHousePart, u"Ceilings");
        FillPrototypeList(mWallPrototypes, mWallRows, EPrototype::kOpenHousePart, u"Walls");
        FillPrototypeList(mDoorPrototypes, mDoorRows, EPrototype::kOpenHousePart, u"Doors");
        // Comes before the object list, as it settles mGroupName, the folder that list is filled
        // from.
        FillGroups();
        FillPrototypeList(mObjectPrototypes, mObjectRows, EPrototype::kObject, mGroupName);
        protodialog::ShowModalWindow(dialog, mCancel, "house editor",
                                     mPrototype ? HouseBox(mPrototype->GetName()) : BLString("nothing"));
        return;
    }
    // Hiding keeps mPrototype; whoever closes the dialog for good calls SetPrototype(nullptr)
    // afterwards.
    if (mTile) mTile->SetPrototype(nullptr);
    protodialog::HideModalWindow(dialog, "house editor");
}

void EHouseEditor::FillLists() {
    Note("FillLists");
    // A reload creates a fresh record that lacks the house's target, so the refresh must follow to
    // put it there.
    if (mView) mView->ReloadJumppad();
    if (mView && mPrototype) mView->RefreshPreview();
}

void EHouseEditor::Commit() {
    // Most edits are in the prototype by now; what is left to store is the jump pad, the typed
    // door texts and the lock flag.
    if (!mPrototype) return;
    EPrototypeHouse& h = *mPrototype;
    // 1.
    XColumnListRow* row = mJumppadList ? mJumppadList->GetRowAt(0) : nullptr;
    if (HouseCellChecked(row)) {
        // The marker's record holds the place to which the pad was moved in the view. Without one
        // the target becomes the origin with a default rotation.
        const EPrototypeChild* pad = mView ? mView->GetJumppadRecord() : nullptr;
        h.SetJumppadTarget(pad ? pad->mPosition : VisVector_cl(0, 0, 0),
                           pad ? pad->mRotation : VisMatrix3x3_cl());
    } else {
        // Only the flag is cleared; the stored position and rotation stay in the house.
        h.mJumppadTargetUsed = false;
    }
    // The door being typed into counts for the flag below.
    StoreDoorFields();
    // The house counts as locked if at least one door is both an entrance and set to action 17. A
    // locked door that is no entrance does not count.
    bool locked = false;
    for (const auto& record : h.mDoors)
        if (auto* door = dynamic_cast<EPrototypeDoor*>(record.get()))
            locked = locked || (door->mEntrance && door->mActionType == kLockedAction);
    // Worked out afresh each time, so unlocking the last locked entrance also takes the flag away.
    if (locked)
        h.mFlags |= EPrototype::kLocked;
    else
        h.mFlags &= ~unsigned(EPrototype::kLocked);
    Show(false);
    // Drops backup and record pointers, and must therefore be last.
    SetPrototype(nullptr);
}

void EHouseEditor::Cancel() {
    // Must come first, as SetPrototype(nullptr) below throws the backup away.
    RevertPrototype();
    Show(false);
    SetPrototype(nullptr);
}

void EHouseEditor::RevertPrototype() {
    if (!mPrototype || !mBackup) return;
    auto copyBack = [&] {
        // The records go: nothing may point at them any more.
        mCeiling = mWall = mObject = nullptr;
        mDoor = nullptr;
        // The view's preview is built on the old records too, so it lets go before the copy
        // replaces them.
        if (mView) mView->SetPrototype(nullptr);
        mPrototype->CopyFrom(*mBackup);
    };
    EScene* scene = GetScene();
    // Without a scene there are no placed houses to keep in step, and the copy alone is enough.
    if (!scene) {
        copyBack();
        return;
    }
    // Placed houses live in two maps of the scene, and the class code decides which one holds
    // those of this prototype.
    protodialog::RevertPlacedObjects(mPrototype->GetClassCode() == EPrototype::kHouse ? scene->mHouses
                                                                                      : scene->mOpenHouses,
                                     mPrototype, copyBack);
}

// ---- the lists ------------------------------------------------------------------------

void EHouseEditor::FillPrototypeList(XListBox* list, std::vector<EPrototype*>& rows, int category,
                                     const BLWString& folder) {
    protodialog::FillPrototypeList(list, rows, category, folder);
}

void EHouseEditor::FillGroups() {
    if (!mGroupList) return;
    mGroupList->Clear();
    EPrototypeManager* manager = GetPrototypeManager();
    const int count = manager ? manager->GetFolderCount(EPrototype::kObject) : 0;
    // Remembers the item of the group chosen before, so that refilling keeps the choice while its
    // folder still exists.
    int kept = -1;
    for (int i = 0; i < count; ++i) {
        const BLWString name = manager->GetFolderName(EPrototype::kObject, i);
        const int id = mGroupList->AddItem(HouseBox(name), 0);
        if (kept < 0 && !mGroupName.IsEmpty() && name.Compare(mGroupName.GetText()) == 0) kept = id;
    }
    if (kept >= 0) {
        mGroupList->Select(kept);
        return;
    }
    // With no folder at all the group name is emptied, so no stale folder is used for the object
    // list.
    if (mGroupList->GetCount() == 0) {
        mGroupName = BLWString();
        return;
    }
    // The previous group is gone or none was set: the first one takes its place, and its text
    // becomes the folder name.
    mGroupList->SelectAt(0);
    mGroupName = HouseWide(BLString(mGroupList->GetItemTextAt(0)));
}

EPrototype* EHouseEditor::ListedPrototype(XListBox* list, const std::vector<EPrototype*>& rows) const {
    if (!list || list->GetSelected() < 0) return nullptr;
    // The list is sorted, so its order differs from that of rows. The item's data holds the index:
    // data 3 means rows[3], wherever the item stands. An index out of range gives null.
    const int row = list->GetItemData(list->GetSelected());
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
}

void EHouseEditor::FillPartList(XColumnList* list, const std::vector<EPrototypeChild*>& parts) {
    if (!list) return;
    // Emptied before the test for a prototype, so that closing the editor leaves no rows with old
    // record addresses.
    list->Clear();
    if (!mPrototype) return;
    for (EPrototypeChild* part : parts) {
        const int id = list->AddRow();
        XColumnListRow* row = list->GetRow(id);
        if (!row) continue;
        row->SetUserValue(reinterpret_cast<intptr_t>(part));
        if (auto* box = dynamic_cast<XCheckBox*>(row->GetCell(0))) box->SetChecked(IsPartShown(part));
        // The list shows the name of the part's prototype; the record's own name is used only
        // where that prototype is missing.
        const BLWString name = part->mPrototype ? part->mPrototype->GetName() : part->mName;
        if (XElement* cell = row->GetCell(1)) cell->SetText(HouseBox(name));
    }
    // After sorting, a row's position says nothing about the record's place in the house, so rows
    // are matched through RecordOf.
    list->SortByColumn(1, true);
}

void EHouseEditor::FillWalls() {
    // The vector only borrows the records; the house keeps owning them.
    std::vector<EPrototypeChild*> parts;
    if (mPrototype)
        for (const auto& w : mPrototype->mWalls) parts.push_back(w.get());
    FillPartList(mWallList, parts);
}

void EHouseEditor::FillDoors() {
    std::vector<EPrototypeChild*> parts;
    if (mPrototype)
        for (const auto& d : mPrototype->mDoors) parts.push_back(d.get());
    FillPartList(mDoorList, parts);
}

void EHouseEditor::FillObjects() {
    std::vector<EPrototypeChild*> parts;
    if (mPrototype)
        for (const auto& c : mPrototype->mChildren) parts.push_back(c.get());
    FillPartList(mObjectList, parts);
}

void EHouseEditor::SelectPartRow(XColumnList* list, const EPrototypeChild* part) {
    if (!list) return;
    for (int i = 0; i < list->GetRowCount(); ++i)
        if (RecordOf(list->GetRowAt(i)) == part) {
            // Column 1 is the name; selecting there leaves the check cell alone.
            list->SelectCell(i, 1);
            return;
        }
    // A null or unlisted part ends here and clears the selection.
    list->SelectCell(-1, -1);
}

// ---- visibility -----------------------------------------------------------------------

void EHouseEditor::SetPartVisible(const EPrototypeChild* part, bool shown) {
    if (!part) return;
    // An entry is created only by hiding. Hiding id 7 stores false; showing it again turns that to
    // true, while showing a part never hidden stores nothing.
    auto it = mVisibility.find(part->mId);
    if (it != mVisibility.end())
        it->second = shown;
    else if (!shown)
        mVisibility[part->mId] = false;
}

void EHouseEditor::ApplyVisibility(const EPrototypeChild* part) {
    if (!mView || !mPrototype) return;
    EPreviewModel& model = mView->GetModel();
    // Entries outlive their parts: an id whose record has been removed is no longer found and is
    // passed over.
    for (const auto& [id, shown] : mVisibility)
        if (const EPrototypeChild* record = mPrototype->FindChildByID(id))
            model.SetChildPickable(record, shown);
    // The selected part comes last and so stays pickable, whatever its entry says.
    if (part) model.SetChildPickable(part, true);
}

// ---- controls -------------------------------------------------------------------------

void EHouseEditor::UpdateWallControls() {
    HouseActive(mWallName, mWall != nullptr);
    HouseActive(mWallNameLabel, mWall != nullptr);
    // Also run without a wall, so that the name of a removed or deselected one does not stay in
    // the box.
    SetBoxText(mWallName, mWall ? HouseBox(mWall->mName) : BLString(""));
}

void EHouseEditor::UpdateObjectControls() {
    HouseActive(mObjectName, mObject != nullptr);
    HouseActive(mObjectNameLabel, mObject != nullptr);
    SetBoxText(mObjectName, mObject ? HouseBox(mObject->mName) : BLString(""));
}

void EHouseEditor::UpdateBurnBoxes() {
    for (int i = 0; i < 3; ++i) {
        if (!mBurn[i]) continue;
        mBurn[i]->SetActive(mObject != nullptr);
        // Each box tests its own bit: a status of 5 checks the first and third and leaves the
        // second clear.
        mBurn[i]->SetChecked(mObject && (mObject->mBurnStatus & kHouseBurnBits[i]) != 0);
    }
}

void EHouseEditor::UpdateDoorControls() {
    const bool on = mDoor != nullptr;
    for (XElement* e :
         std::initializer_list<XElement*>{mDoorAxis, mAngle, mDoorType, mDoorAction, mOpenSound, mCloseSound,
                                          mDoorGroup, mEntrance, mCloneDoor, mDoorName, mDoorNameLabel})
        HouseActive(e, on);
    // Without a door only the name is emptied; the other boxes keep their last content but are
    // inactive.
    if (!on) {
        SetBoxText(mDoorName, "");
        return;
    }
    const EPrototypeDoor& d = *mDoor;
    if (mDoorAxis) {
        // Exact comparison works for the axes set by the radio buttons, which write plain ones and
        // zeros: (0, 1, 0) gives 1. Whatever is neither X nor Y shows as Z.
        const int axis = d.mAxis.x == 1.0f ? 0 : d.mAxis.y == 1.0f ? 1 : 2;
        mDoorAxis->Select(mAxisButtons[axis]);
    }
    if (mAngle) mAngle->SetText(Format("%.1f", d.mOpenAngle));
    // Any stored type other than 1 is shown as Revolving.
    if (mDoorType) mDoorType->Select(mTypeButtons[d.mDoorType == 1 ? 1 : 0]);
    if (mDoorAction)
        for (int i = 0; i < 4; ++i)
            if (d.mActionType == kActionValues[i]) mDoorAction->Select(mActionButtons[i]);
    SetBoxText(mOpenSound, d.mOpenSound);
    SetBoxText(mCloseSound, d.mCloseSound);
    if (mDoorGroup) mDoorGroup->SetText(BLString(std::to_string(d.mGroupId).c_str()));
    if (mEntrance) mEntrance->SetChecked(d.mEntrance);
    SetBoxText(mDoorName, HouseBox(d.mName));
}

void EHouseEditor::StoreDoorFields() {
    // Must run while mDoor is still the door the boxes belong to, so callers call it before
    // changing mDoor or removing a record. Name, axis, type, action and entrance need no storing,
    // as their handlers write at once.
    if (!mDoor) return;
    if (mAngle) HouseReadAngle(mAngle->GetText(), mDoor->mOpenAngle);
    if (mOpenSound) mDoor->mOpenSound = mOpenSound->GetText();
    if (mCloseSound) mDoor->mCloseSound = mCloseSound->GetText();
    if (mDoorGroup) HouseReadGroup(mDoorGroup->GetText(), mDoor->mGroupId);
}

// ---- the parts ------------------------------------------------------------------------

void EHouseEditor::AssignCeiling() {
    EPrototype* chosen = ListedPrototype(mCeilingList, mCeilingRows);
    if (!mPrototype || !chosen) return;
    mPrototype->SetCeiling(chosen);
    // SetCeiling may replace the record, so the pointer is read again before it is used.
    mCeiling = mPrototype->mCeiling.get();
    // A ceiling always starts at the house's origin without rotation.
    mCeiling->mPosition = VisVector_cl(0, 0, 0);
    mCeiling->mRotation = VisMatrix3x3_cl();
    // The preview is rebuilt before the selection, so that the new record has a counterpart there
    // to be selected.
    if (mView) mView->RefreshPreview();
    ShowCeilingName();
    if (mView) mView->SetSelectedChild(mCeiling);
}

void EHouseEditor::AddWall() {
    EPrototype* chosen = ListedPrototype(mWallPrototypes, mWallRows);
    if (!mPrototype || !chosen) return;
    mWall = mPrototype->AddWall(chosen);
    // Refilling throws away the rows and their selection, so the new wall's row has to be looked
    // up and selected again.
    FillWalls();
    SelectPartRow(mWallList, mWall);
    if (mInstantiate) mInstantiate->SetActive(true), mInstantiate->SetChecked(mWall->mInstantiate);
    HouseActive(mCloneWall, true);
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mWall);
    ApplyVisibility(mWall);
    UpdateWallControls();
}

void EHouseEditor::CloneWall() {
    if (!mPrototype || !mWall) return;
    // A copy, because mWall is about to point at the new record while the old values are still
    // needed.
    const EPrototypeChild source = *mWall;
    mWall = mPrototype->AddWall(source.mPrototype);
    // The clone lies exactly on the original until it is moved. Prototype, position and rotation
    // are what is carried over; the Instantiate box shows the new record's own value.
    mWall->mPosition = source.mPosition;
    mWall->mRotation = source.mRotation;
    FillWalls();
    SelectPartRow(mWallList, mWall);
    if (mInstantiate) mInstantiate->SetChecked(mWall->mInstantiate);
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mWall);
    ApplyVisibility(mWall);
    UpdateWallControls();
}

void EHouseEditor::RemoveWall() {
    if (!mPrototype || !mWallList) return;
    // The row selected in the list decides what is removed; with no row or no record nothing
    // happens.
    EPrototypeChild* wall = RecordOf(mWallList->GetRowAt(mWallList->GetSelectedRow()));
    if (!wall) return;
    // The view lets go of its selection while the record still exists, as RemoveWall takes it out
    // of the house.
    if (mView) mView->SetSelectedChild(nullptr);
    mPrototype->RemoveWall(wall);
    // Cleared at once, since the updates below read it.
    mWall = nullptr;
    FillWalls();
    HouseActive(mCloneWall, false);
    HouseActive(mInstantiate, false);
    if (mView) mView->RefreshPreview();
    ApplyVisibility(nullptr);
    UpdateWallControls();
}

void EHouseEditor::AddDoor() {
    EPrototype* chosen = ListedPrototype(mDoorPrototypes, mDoorRows);
    if (!mPrototype || !chosen) return;
    // Saves the texts typed for the current door, which SelectDoor is about to replace with those
    // of the new one.
    StoreDoorFields();
    // If the new record is no EPrototypeDoor the cast gives null, and SelectDoor then leaves no
    // door selected.
    SelectDoor(dynamic_cast<EPrototypeDoor*>(mPrototype->AddDoor(chosen)));
}

void EHouseEditor::CloneDoor() {
    if (!mPrototype || !mDoor) return;
    // Stored first, so that the clone also gets what was typed but not yet confirmed with Enter.
    StoreDoorFields();
    // A reference is enough here: the house holds its doors by owning pointers, so adding one does
    // not move this record, and mDoor changes only in SelectDoor.
    const EPrototypeDoor& s = *mDoor;
    auto* d = dynamic_cast<EPrototypeDoor*>(mPrototype->AddDoor(s.mPrototype));
    if (!d) return;
    // The placement and the settings of the door page are copied one by one; the name is not among
    // them.
    d->mPosition = s.mPosition;
    d->mRotation = s.mRotation;
    d->mActionType = s.mActionType;
    d->mAxis = s.mAxis;
    d->mCloseSound = s.mCloseSound;
    d->mDoorType = s.mDoorType;
    d->mGroupId = s.mGroupId;
    d->mEntrance = s.mEntrance;
    d->mOpenAngle = s.mOpenAngle;
    d->mOpenSound = s.mOpenSound;
    SelectDoor(d);
}

void EHouseEditor::SelectDoor(EPrototypeDoor* door) {
    // The common end of adding and cloning. It overwrites the door boxes, so callers must have
    // stored their texts before.
    mDoor = door;
    FillDoors();
    SelectPartRow(mDoorList, mDoor);
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mDoor);
    UpdateDoorControls();
    ApplyVisibility(mDoor);
}

void EHouseEditor::RemoveDoor() {
    if (!mPrototype || !mDoorList) return;
    EPrototypeChild* door = RecordOf(mDoorList->GetRowAt(mDoorList->GetSelectedRow()));
    if (!door) return;
    // Writes through mDoor, which may be the very record removed below, so it cannot come later.
    StoreDoorFields();
    if (mView) mView->SetSelectedChild(nullptr);
    mPrototype->RemoveDoor(door);
    mDoor = nullptr;
    FillDoors();
    if (mView) mView->RefreshPreview();
    UpdateDoorControls();
    ApplyVisibility(nullptr);
}

void EHouseEditor::AddObject() {
    EPrototype* chosen = ListedPrototype(mObjectPrototypes, mObjectRows);
    if (!mPrototype || !chosen) return;
    mObject = mPrototype->AddChild(chosen);
    FillObjects();
    SelectPartRow(mObjectList, mObject);
    if (mInstantiate) mInstantiate->SetActive(true), mInstantiate->SetChecked(mObject->mInstantiate);
    UpdateBurnBoxes();
    HouseActive(mCloneObject, true);
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mObject);
    ApplyVisibility(mObject);
    UpdateObjectControls();
}

void EHouseEditor::CloneObject() {
    if (!mPrototype || !mObject) return;
    // Copied by value for the same reason as in CloneWall: mObject moves on to the new record.
    const EPrototypeChild source = *mObject;
    mObject = mPrototype->AddChild(source.mPrototype);
    mObject->mPosition = source.mPosition;
    mObject->mRotation = source.mRotation;
    FillObjects();
    SelectPartRow(mObjectList, mObject);
    if (mInstantiate) mInstantiate->SetChecked(mObject->mInstantiate);
    UpdateBurnBoxes();
    if (mView) mView->RefreshPreview(), mView->SetSelectedChild(mObject);
    ApplyVisibility(mObject);
    UpdateObjectControls();
}

void EHouseEditor::RemoveObject() {
    if (!mPrototype || !mObjectList) return;
    EPrototypeChild* object = RecordOf(mObjectList->GetRowAt(mObjectList->GetSelectedRow()));
    if (!object) return;
    // Placed open houses of this prototype switch the object off first. They find it by its
    // record, so this has to happen before RemoveChild.
    if (EScene* scene = GetScene())
        scene->mOpenHouses.Walk([&](auto* node) {
            auto* house = dynamic_cast<EGenericObject*>(node->GetValue());
            if (house && house->mPrototype == mPrototype) house->SetChildEnabledByRecord(object, false);
            return true;
        });
    // As with walls, the view gives up the record before the house does.
    if (mView) mView->SetSelectedChild(nullptr);
    mPrototype->RemoveChild(object);
    mObject = nullptr;
    FillObjects();
    HouseActive(mCloneObject, false);
    HouseActive(mInstantiate, false);
    UpdateBurnBoxes();
    if (mView) mView->RefreshPreview();
    ApplyVisibility(nullptr);
    UpdateObjectControls();
}

void EHouseEditor::EnableAll(bool on) {
    if (!mObjectList) return;
    // The rows hold all objects of the house, so going through the list reaches each one.
    for (int i = 0; i < mObjectList->GetRowCount(); ++i)
        SetPartVisible(RecordOf(mObjectList->GetRowAt(i)), on);
    mObject = nullptr;
    if (mView) mView->SetSelectedChild(nullptr);
    // Follows the change of visibility, because the new check cells are set from it.
    FillObjects();
    HouseActive(mCloneObject, false);
    HouseActive(mInstantiate, false);
    UpdateBurnBoxes();
    ApplyVisibility(nullptr);
    UpdateObjectControls();
}

void EHouseEditor::Deselect(int kind) {
    if (kind == kWallsMode) {
        mWall = nullptr;
        if (mWallList) mWallList->SelectCell(-1, -1);
        HouseActive(mCloneWall, false);
        UpdateWallControls();
    } else if (kind == kDoorsMode) {
        // Saves what was typed while the door is still known.
        StoreDoorFields();
        mDoor = nullptr;
        if (mDoorList) mDoorList->SelectCell(-1, -1);
        UpdateDoorControls();
    } else {
        mObject = nullptr;
        if (mObjectList) mObjectList->SelectCell(-1, -1);
        HouseActive(mCloneObject, false);
        UpdateObjectControls();
    }
    // From here on the steps are the same for all kinds: nothing is selected, so controls that act
    // on a selected part go inactive.
    if (mView) mView->SetSelectedChild(nullptr);
    HouseActive(mInstantiate, false);
    for (XCheckBox* b : mBurn) HouseActive(b, false);
    HouseActive(mEntrance, false);
}

// ---- events ---------------------------------------------------------------------------

bool EHouseEditor::OnCell(XColumnList* list, int index, int column) {
    XColumnListRow* row = list->GetRowAt(index);
    if (!row) return true;
    // The jump-pad row stands for no part of the house and is dealt with before a record is looked
    // for.
    if (list == mJumppadList) {
        if (mView) mView->ShowJumppad(HouseCellChecked(row));
        return true;
    }
    EPrototypeChild* part = RecordOf(row);
    if (!mPrototype || !part) return true;
    const int kind = list == mWallList ? kWallsMode : list == mDoorList ? kDoorsMode : kObjectsMode;
    EPrototypeChild* selected = kind == kWallsMode ? mWall : kind == kDoorsMode ? mDoor : mObject;
    // A click beside the check cell selects the row. OnRowSelected expects the row's id, not its
    // index, and sorting can make the two differ.
    if (column != 0) return OnRowSelected(list, row->GetId());
    const bool shown = HouseCellChecked(row);
    SetPartVisible(part, shown);
    // A part that is hidden while selected is also deselected, so the view does not go on editing
    // something hidden.
    if (!shown && part == selected) Deselect(kind);
    // The pointers are read again rather than taken from selected: Deselect may have cleared them,
    // and passing the old part would make it pickable again.
    ApplyVisibility(kind == kWallsMode ? mWall : kind == kDoorsMode ? mDoor : mObject);
    return true;
}

bool EHouseEditor::OnRowSelected(XColumnList* list, int rowId) {
    XColumnListRow* row = list->GetRow(rowId);
    // An id without a row gives null, which the branches below treat as nothing selected.
    EPrototypeChild* part = RecordOf(row);
    if (list == mJumppadList) {
        // Doors and jump pad have separate lists on one page; selecting in one clears the
        // highlight in the other.
        if (mDoorList) mDoorList->SelectCell(-1, -1);
        mWall = nullptr;
        // The marker's record is handed over like a part, so the view can move it; Commit later
        // reads the target from it.
        if (mView) mView->SetSelectedChild(mView->GetJumppadRecord());
        return true;
    }
    if (!mPrototype) return true;
    if (list == mWallList) {
        mWall = part;
        if (mInstantiate)
            mInstantiate->SetActive(part != nullptr), mInstantiate->SetChecked(part && part->mInstantiate);
        HouseActive(mCloneWall, part != nullptr);
        if (mView) mView->SetSelectedChild(mWall);
        ApplyVisibility(mWall);
        UpdateWallControls();
    } else if (list == mObjectList) {
        mObject = part;
        if (mInstantiate)
            mInstantiate->SetActive(part != nullptr), mInstantiate->SetChecked(part && part->mInstantiate);
        UpdateBurnBoxes();
        HouseActive(mCloneObject, part != nullptr);
        if (mView) mView->SetSelectedChild(mObject);
        ApplyVisibility(mObject);
        UpdateObjectControls();
    } else if (list == mDoorList) {
        // The boxes still hold the texts of the door being left, so they are stored before mDoor
        // changes.
        StoreDoorFields();
        mDoor = dynamic_cast<EPrototypeDoor*>(part);
        if (mJumppadList) mJumppadList->SelectCell(-1, -1);
        if (mView) mView->SetSelectedChild(mDoor);
        UpdateDoorControls();
        ApplyVisibility(mDoor);
    }
    return true;
}

bool EHouseEditor::OnClick(XElement* sender) {
    // A check cell of one of the column lists.
    for (XColumnList* list : {mWallList, mDoorList, mJumppadList, mObjectList}) {
        int index = -1, column = -1;
        // The sender is the cell itself, not its list, so each list is asked whether the cell is
        // its own and at which row and column.
        if (list && list->FindCell(sender, index, column)) return OnCell(list, index, column);
    }
    for (int i = 0; i < 4; ++i)
        if (sender == mModeButtons[i]) {
            SetMode(i);
            return true;
        }
    // OnEvent lets no null sender through, so a control missing from the dialog matches none of
    // these comparisons.
    if (sender == mOk) {
        Commit();
    } else if (sender == mCancel) {
        Cancel();
    } else if (sender == mHideCeiling) {
        if (mView) mView->SetCeilingHidden(mHideCeiling->IsChecked());
    } else if (sender == mObjectSnap) {
        if (mView) mView->mObjectSnap = mObjectSnap->IsChecked();
    } else if (sender == mAngleSnap) {
        if (mView) mView->mAngleSnap = mAngleSnap->IsChecked();
    } else if (sender == mInstantiate) {
        // The same box serves walls and objects, and the mode tells which record it writes to.
        EPrototypeChild* part = mMode == kWallsMode ? mWall : mMode == kObjectsMode ? mObject : nullptr;
        if (part) part->mInstantiate = mInstantiate->IsChecked();
    } else if (sender == mAssignCeiling) {
        AssignCeiling();
    } else if (sender == mAddWall) {
        AddWall();
    } else if (sender == mCloneWall) {
        CloneWall();
    } else if (sender == mRemoveWall) {
        RemoveWall();
    } else if (sender == mAddDoor) {
        AddDoor();
    } else if (sender == mCloneDoor) {
        CloneDoor();
    } else if (sender == mRemoveDoor) {
        RemoveDoor();
    } else if (sender == mAddObject) {
        AddObject();
    } else if (sender == mCloneObject) {
        CloneObject();
    } else if (sender == mRemoveObject) {
        RemoveObject();
    } else if (sender == mEnableAll || sender == mDisableAll) {
        EnableAll(sender == mEnableAll);
    } else if (sender == mDoorAxis) {
        // Stores a vector with a single 1: button Y gives (0, 1, 0). UpdateDoorControls depends on
        // these exact values to find the button again.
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
        // Stores the value, not the button's index: the third button writes 17, which Commit looks
        // for on entrance doors.
        if (mDoor)
            for (int i = 0; i < 4; ++i)
                if (mActionButtons[i] && mDoorAction->GetSelected() == mActionButtons[i])
                    mDoor->mActionType = kActionValues[i];
    } else if (sender == mEntrance) {
        if (mDoor) mDoor->mEntrance = mEntrance->IsChecked();
    } else {
        for (int i = 0; i < 3; ++i)
            if (sender == mBurn[i]) {
                if (mObject) {
                    // Only this box's bit changes: with status 1, checking the third box gives 5,
                    // and unchecking the first then gives 4.
                    if (mBurn[i]->IsChecked())
                        mObject->mBurnStatus |= kHouseBurnBits[i];
                    else
                        mObject->mBurnStatus &= ~kHouseBurnBits[i];
                }
                return true;
            }
        return false;
    }
    return true;
}

bool EHouseEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    // The event's number is the id of the row, which is what OnRowSelected looks up.
    if (auto* list = dynamic_cast<XColumnList*>(sender))
        if (list == mWallList || list == mDoorList || list == mJumppadList || list == mObjectList)
            return OnRowSelected(list, event.mA.i);
    if (sender == mCeilingList || sender == mWallPrototypes || sender == mDoorPrototypes ||
        sender == mObjectPrototypes) {
        auto* list = static_cast<XListBox*>(sender);
        const std::vector<EPrototype*>& rows = sender == mCeilingList      ? mCeilingRows
                                               : sender == mWallPrototypes ? mWallRows
                                               : sender == mDoorPrototypes ? mDoorRows
                                                                           : mObjectRows;
        // Selecting in a prototype list only changes the picture; the house changes when Add or
        // Assign is pressed.
        if (mTile) mTile->SetPrototype(ListedPrototype(list, rows));
        return true;
    }
    if (sender == mGroupList) {
        // Read by id, since GetSelected returns an id. With nothing selected the previous group
        // stays.
        if (mGroupList->GetSelected() >= 0)
            mGroupName = HouseWide(BLString(mGroupList->GetItemText(mGroupList->GetSelected())));
        FillPrototypeList(mObjectPrototypes, mObjectRows, EPrototype::kObject, mGroupName);
        // The refilled list belongs to another folder, so the picture of the old choice is taken
        // away.
        if (mTile) mTile->SetPrototype(nullptr);
        return true;
    }
    if (sender == mWallName) {
        // Stored with each change. The wall list needs no refill, as it shows the prototype's name
        // where there is one.
        if (mWall) mWall->mName = HouseWide(mWallName->GetText());
        return true;
    }
    if (sender == mDoorName) {
        if (mDoor) mDoor->mName = HouseWide(mDoorName->GetText());
        return true;
    }
    if (sender == mObjectName) {
        if (mObject) mObject->mName = HouseWide(mObjectName->GetText());
        return true;
    }
    // Typing into the door boxes waits for Enter or for another door.
    if (sender == mAngle || sender == mOpenSound || sender == mCloseSound || sender == mDoorGroup)
        return true;
    // Check boxes and radio groups that report a change instead of a click are handled by the same
    // code.
    return OnClick(sender);
}

bool EHouseEditor::OnEnter(XElement* sender) {
    // All boxes handled here belong to the door, so without one Enter has no effect.
    if (!mDoor) return false;
    if (sender == mAngle) {
        HouseReadAngle(mAngle->GetText(), mDoor->mOpenAngle);
        // The box is written back from the record, so it shows the stored value in its usual form:
        // "45" becomes "45.0".
        mAngle->SetText(Format("%.1f", mDoor->mOpenAngle));
    } else if (sender == mOpenSound) {
        mDoor->mOpenSound = mOpenSound->GetText();
    } else if (sender == mCloseSound) {
        mDoor->mCloseSound = mCloseSound->GetText();
    } else if (sender == mDoorGroup) {
        HouseReadGroup(mDoorGroup->GetText(), mDoor->mGroupId);
        // Text that is no number reads as 0, so the box then shows 0 as well.
        mDoorGroup->SetText(BLString(std::to_string(mDoor->mGroupId).c_str()));
    } else {
        return false;
    }
    return true;
}

bool EHouseEditor::OnEvent(const XEvent* event) {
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
            XElement* sender = event->mSender;
            // What is typed into a name stays there.
            if (sender && (sender == mWallName || sender == mDoorName || sender == mObjectName)) return false;
            const bool down = event->mType == XN_KEYDOWN;
            bool handled = false;
            if (mView) {
                // The dialog's key notice is turned into an input event, so that the view's keys
                // work while a control of the dialog has the focus.
                const XEvent key = XEvent::Ints(down ? XI_KEYDOWN : XI_KEYUP, mView, event->mA.i, 0);
                handled = mView->OnInput(&key);
            }
            // Releases count as handled even if the view had no use for them.
            if (!down) return true;
            if (handled) return true;
            // Enter reaches the door boxes only when the view did not take the key.
            if (event->mA.i == kKeyEnter || event->mA.i == kKeyPadEnter) OnEnter(sender);
            // Unhandled presses are passed on, Enter included, even after a door box has stored
            // its text.
            return false;
        }
        default: return false;
    }
}

// ---- the frame ------------------------------------------------------------------------

void EHouseEditor::UpdatePreview() {
    Note("UpdatePreview");
    // A hidden dialog costs no preview work.
    if (mView && IsVisible()) mView->Update();
}
