/*
 * Selects scene objects by one chosen trait and brings the selected ones back to what their
 * prototype says, or runs a small action on them. A trait is an index shared by the table row, the
 * drop list item and the switches in IsActive, Differs and Reset. SelectActivated and
 * SelectDifferent run one of the two tests over the scene through SelectWhere and make the matches
 * the new selection; ResetToPrototype then works on whatever is selected. A list box mirrors the
 * selection, its items carrying positions in mListed, which holds plain object pointers. Buttons,
 * shortcuts and the menu item all arrive in OnEvent.
 */
#include "editor/prototypes/resettraitsdialog.h"

#include "Game/objects/ECommand.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"

#include <algorithm>
#include <set>

namespace {

// One bit for each kind, so a row can name several: objects, vehicles and houses together are 1 +
// 4 + 8 = 13.
constexpr uint32_t kObjects = 1, kPersons = 2, kVehicles = 4, kHouses = 8, kAll = 15;
// Bits 16 to 27 of the object flags. They are compared and copied as one group, apart from the
// single-bit flag rows.
constexpr uint32_t kEquipmentBits = 0x0FFF0000u;
constexpr int kPlacementPhysics = 5;
constexpr float kDefaultLifeDrain = 2.0f;
constexpr float kDefaultSmokeLevelDuration = 12.0f;

// Rows: entries 4..16 and 25 are flag bits; the others have their own tests.
struct Row {
    const char* name;
    uint32_t kinds;
    // Decides the caption of the button: "Reset to Prototype State" for true, "Execute" for false.
    bool reset;
    uint32_t flag; // the flag bit of a flag row, 0 otherwise
};
// The position of a row is its identity: RowIndex, the drop list and mEntries count the same way.
// A row put in the middle shifts those after it, and RowIndex has to follow.
constexpr Row kRows[EResetTraitsDialog::kEntryCount] = {
    {"Placement", kAll, true, 0},
    {"Physics enabled", kAll, true, 0},
    {"Object: disable physics", kAll, false, 0},
    {"Assigned Commands", kAll, true, 0},
    {"Flag: Usable", kAll, true, 0x4},
    {"Flag: Bulldozable", kObjects | kPersons, true, 0x8},
    {"Flag: Transportable", kObjects | kVehicles, true, 0x10},
    {"Flag: Pullable", kObjects, true, 0x20},
    {"Flag: Coolable", kObjects | kVehicles | kHouses, true, 0x80},
    {"Flag: Shootable", kObjects | kVehicles, true, 0x100},
    {"Flag: Cutable", kObjects, true, 0x200},
    {"Flag: Usable with Megaphone", kObjects | kHouses, true, 0x400},
    {"Flag: Recoverable", kObjects | kVehicles, true, 0x800},
    {"Flag: Flotsam", kObjects, true, 0x1000},
    {"Flag: Locked", kHouses, true, 0x2},
    {"Flag: Accessible", kHouses, true, 0x40},
    {"Contained Equipment", kObjects, true, 0},
    {"Person Role", kPersons, true, 0},
    {"Resistance", kPersons, true, 0},
    {"Terrain Class", kAll, true, 0},
    {"Current Animation", kAll, true, 0},
    {"Civil: Normal to Gazer", kPersons, false, 0},
    {"Civil: Gazer to Normal", kPersons, false, 0},
    {"Injured Life Drain", kPersons, true, 0},
    {"Contamination Life Drain", kPersons, true, 0},
    {"Flag: Carryable by bulldozer", kObjects, true, 0x8000},
    {"Object: To Placement None", kAll, false, 0},
    {"Object: Disable all lights", kAll, false, 0},
    {"Object: Name prefix s1", kAll, false, 0},
    {"Object: Name prefix s2", kAll, false, 0},
    {"Object: Name prefix s3", kAll, false, 0},
    {"Flag: Physics enabled and phys. placement", kAll, true, 0},
    {"Smoke Level Duration", kVehicles, true, 0},
};

// Names the rows that the switches handle by hand. Flag rows are missing because their bit is
// enough, and the row between kPrefixS1 and kPrefixS3 is reached by arithmetic in PrefixOf.
enum RowIndex {
    kPlacement = 0,
    kPhysicsEnabled = 1,
    kDisablePhysics = 2,
    kCommands = 3,
    kEquipment = 16,
    kRole = 17,
    kResistance = 18,
    kTerrainClass = 19,
    kAnimation = 20,
    kNormalToGazer = 21,
    kGazerToNormal = 22,
    kInjuredDrain = 23,
    kContaminationDrain = 24,
    kPlacementNone = 26,
    kLightsOff = 27,
    kPrefixS1 = 28,
    kPrefixS3 = 30,
    kPhysicsPlacement = 31,
    kSmoke = 32,
};

// Gives a single kind bit, or 0 for other actor types. As 0 shares no bit with any mask,
// SelectWhere never picks such objects.
uint32_t KindOf(const EGenericObject& object) {
    switch (object.GetType()) {
        case kActorObject: return kObjects;
        case kActorPerson: return kPersons;
        case kActorVehicle: return kVehicles;
        case kActorHouse:
        case kActorOpenHouse: return kHouses;
        default: return 0;
    }
}

// A prototype without a physics description counts as having physics disabled.
bool PrototypePhysics(const EPrototype& p) {
    return p.mPhysics && p.mPhysics->mEnabled;
}

// Entries without a command are passed over, so this can be less than the number of entries
// stored.
int AssignedCommandCount(const EGenericObject& object) {
    int count = 0;
    for (const auto& [key, entries] : object.mCommands)
        for (const auto& entry : entries)
            if (entry.mCommand) ++count;
    return count;
}

// Compares the counts first and then looks up each assigned command by name among the prototype's.
// The order in which commands were assigned makes no difference.
bool CommandsDiffer(const EGenericObject& object, const EPrototype& p) {
    if (AssignedCommandCount(object) != int(p.mCommands.size())) return true;
    for (const auto& [key, entries] : object.mCommands)
        for (const auto& entry : entries) {
            if (!entry.mCommand) continue;
            const BLString& name = entry.mCommand->GetName();
            if (std::none_of(p.mCommands.begin(), p.mCommands.end(),
                             [&](const BLString& own) { return own.Compare(name.GetText()) == 0; }))
                return true;
        }
    return false;
}

// Null for anything but a person whose current role is civilian, so callers need no type test of
// their own.
PersonRoleCivilian* Civilian(EGenericObject& object) {
    auto* person = dynamic_cast<EPerson*>(&object);
    if (!person || person->GetRoleType() != EPerson::kRoleCivilian) return nullptr;
    return dynamic_cast<PersonRoleCivilian*>(person->GetRole());
}

const char16_t* PrefixOf(int entry) {
    static const char16_t* const kPrefixes[3] = {u"s1", u"s2", u"s3"};
    // Valid for the three prefix rows alone: 28 gives "s1", 29 "s2" and 30 "s3". Another index
    // would read outside the array.
    return kPrefixes[entry - kPrefixS1];
}

bool HasPrefix(const EGenericObject& object, int entry) {
    // Just the first two characters count: "s1_Tree" and plain "s1" both have the prefix of row
    // 28.
    return object.GetName().Left(2).Compare(PrefixOf(entry)) == 0;
}

// An object that plays nothing reports "none", so Differs can compare it with the prototype's
// default animation as text.
BLString AnimationName(const EGenericObject& object) {
    return object.mCurrentAnimation ? object.mCurrentAnimation->mName : BLString("none");
}

} // namespace

EResetTraitsDialog::EResetTraitsDialog() : EEditorSeam("EResetTraitsDialog") {
    mHolder = new XDialogHolder();
    // Passing this makes the dialog report its events to OnEvent, as SetListener does below for
    // the menu item.
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Reset Traits", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton, -1, -1);
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr) {
        mMenuItem = menu->AddItem(kMenuText);
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    mTraitsList = dynamic_cast<XDropList*>(find("TraitsList"));
    mSelectDifferent = find("SelectDifferent");
    mResetButton = find("ResetToPrototype");
    mSelectActivated = find("SelectActivated");
    mSelectionList = dynamic_cast<XListBox*>(find("SelectionList"));
    mRemoveFromSelection = find("RemoveFromSelection");
    for (int i = 0; i < kEntryCount; ++i) {
        auto entry = std::make_unique<ResetTraitEntry>();
        entry->mKindMask = kRows[i].kinds;
        entry->mName = kRows[i].name;
        entry->mResetsToPrototype = kRows[i].reset ? 1 : 0;
        // The item's data is the row index, which GetChosenEntry reads back. Items are added in
        // row order, so ChooseEntry can also select by position.
        if (mTraitsList) mTraitsList->AddItem(entry->mName, uint32_t(i));
        mEntries.push_back(std::move(entry));
    }
    if (mSelectionList) mSelectionList->SetStyle(mSelectionList->GetStyle() | 0x4 | 0x10);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// The stored menu item is only compared by address until the menu proves to hold it still. If the
// editor or its menu is gone, the item is not touched at all.
EResetTraitsDialog::~EResetTraitsDialog() {
    // The menu keeps its entries until it goes itself; while it is there, the entry stops
    // reporting here.
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr; menu && mMenuItem)
        for (int slot = 0; slot < menu->GetChildSlotCount(); ++slot)
            if (menu->GetItem(slot) == mMenuItem) mMenuItem->SetListener(nullptr);
    mHolder->Free();
    delete mHolder;
}

XElement* EResetTraitsDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EResetTraitsDialog::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EResetTraitsDialog::SetShown(bool shown) {
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    dialog->SetVisible(shown);
    if (!shown) {
        EditorLog("reset traits hidden");
        return;
    }
    if (g_pXDesktop) g_pXDesktop->Activate(dialog);
    // The list is not kept up while the dialog is hidden, since FollowSelection skips it then, so
    // it is rebuilt on showing.
    RefreshSelectionList();
    EditorLog("reset traits shown, %d selected", mSelectionList ? mSelectionList->GetCount() : 0);
}

// Gives -1 when nothing is chosen or the item's data is outside the table, so callers can index
// mEntries with any result that is not negative.
int EResetTraitsDialog::GetChosenEntry() const {
    if (!mTraitsList || mTraitsList->GetSelected() < 0) return -1;
    const int index = int(mTraitsList->GetItemData(mTraitsList->GetSelected()));
    return index >= 0 && index < kEntryCount ? index : -1;
}

void EResetTraitsDialog::ChooseEntry(int index) {
    if (!mTraitsList || index < 0 || index >= kEntryCount) return;
    mTraitsList->SelectAt(index);
    // The caption follows the chosen entry. OnEvent therefore calls this again after a choice made
    // in the list itself, where the entry is already selected.
    if (mResetButton)
        mResetButton->SetText(mEntries[size_t(index)]->mResetsToPrototype ? "Reset to Prototype State"
                                                                          : "Execute");
}

namespace {

// A copy of the selection in its own order, without null entries. It is empty when there is no
// scene or no selection.
std::vector<EGenericObject*> SelectedObjects() {
    std::vector<EGenericObject*> objects;
    EScene* scene = GetScene();
    if (EScene::Selection* selection = scene ? scene->GetSelection() : nullptr)
        for (auto* n = selection->GetHead(); n; n = n->next)
            if (n->value) objects.push_back(n->value);
    return objects;
}

} // namespace

// Compares the pointers in order, so a changed order also causes a rebuild, and an unchanged
// selection leaves the list and its highlighted rows alone.
void EResetTraitsDialog::FollowSelection() {
    if (IsVisible() && SelectedObjects() != mShownSelection) RefreshSelectionList();
}

// Builds the rows and mListed together, so they must be cleared together. mShownSelection is taken
// even without a list control, which keeps FollowSelection from seeing a change on each call.
void EResetTraitsDialog::RefreshSelectionList() {
    mListed.clear();
    mShownSelection = SelectedObjects();
    if (!mSelectionList) return;
    mSelectionList->Clear();
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (!selection) return;
    for (auto* n = selection->GetHead(); n; n = n->next) {
        EGenericObject* object = n->value;
        if (!object) continue;
        BLString text = object->mPrototype ? object->mPrototype->GetName().ToNarrow() : BLString("");
        // The prototype's name comes first and the object's own in brackets: "Tree (s1)". An
        // object without a prototype starts with the blank.
        text += " (";
        text += object->GetName().ToNarrow();
        text += ")";
        // The data is the object's position in mListed. Sorting below moves the rows but not
        // mListed, so this number is what still leads from a row to its object.
        mSelectionList->AddItem(text, int(mListed.size()), false);
        mListed.push_back(object);
    }
    mSelectionList->Sort(true);
}

// Tests the object's present state. Apart from requiring a prototype, it does not look at what the
// prototype says. An object without one is never active, whatever the entry.
bool EResetTraitsDialog::IsActive(int entry, EGenericObject& object) {
    const EPrototype* p = object.mPrototype;
    if (entry < 0 || entry >= kEntryCount || !p) return false;
    // Flag rows are finished here, so the switch sees the others alone. A new row needs a flag or
    // a case of its own, or it would reach the default and PrefixOf with a wrong index.
    if (const uint32_t bit = kRows[entry].flag) return (object.mObjectFlags & bit) != 0;
    auto* person = dynamic_cast<EPerson*>(&object);
    auto* vehicle = dynamic_cast<EVehicle*>(&object);
    switch (entry) {
        case kPlacement: return object.GetPlacementMode() != 0;
        case kPhysicsEnabled: return object.mPhysicsActive;
        case kDisablePhysics: return !object.mPhysicsActive;
        case kCommands: return AssignedCommandCount(object) > 0;
        case kEquipment: return (object.mObjectFlags & kEquipmentBits) != 0;
        case kRole: return person && person->GetRoleType() == EPerson::kRoleSquad;
        case kResistance:
            return person && std::any_of(std::begin(person->mResistance), std::end(person->mResistance),
                                         [](float r) { return r > 0.0f; });
        case kTerrainClass: return false;
        case kAnimation: return object.mCurrentAnimation != nullptr;
        case kNormalToGazer:
        case kGazerToNormal: {
            PersonRoleCivilian* civilian = Civilian(object);
            // Each of the two entries finds the civilians it can change: behaviour 0 for the
            // first, 1 for the second.
            return civilian && civilian->GetBehaviour() == (entry == kNormalToGazer ? 0 : 1);
        }
        case kInjuredDrain: return person && person->mInjuredLifeDrain == kDefaultLifeDrain;
        case kContaminationDrain: return person && person->mContaminationLifeDrain == kDefaultLifeDrain;
        case kPlacementNone: return object.GetPlacementMode() == 0;
        // The state of the lights is not tested here or in Differs, so selecting by this entry
        // finds no object.
        case kLightsOff: return false;
        case kPhysicsPlacement:
            return object.mPhysicsActive && object.GetPlacementMode() == kPlacementPhysics;
        case kSmoke: return vehicle && vehicle->mSmokeLevelDuration != kDefaultSmokeLevelDuration;
        default: return HasPrefix(object, entry); // the three name prefixes
    }
}

// For rows with a prototype value, tells whether the object departs from it. For most action rows
// it tells whether the action would still change something.
bool EResetTraitsDialog::Differs(int entry, EGenericObject& object) {
    const EPrototype* p = object.mPrototype;
    if (entry < 0 || entry >= kEntryCount || !p) return false;
    // The exclusive or leaves the bits in which the two disagree. Object flags 0xC against
    // prototype flags 0x4 give 0x8, so just the row with bit 0x8 reports a difference.
    if (const uint32_t bit = kRows[entry].flag) return ((object.mObjectFlags ^ p->mFlags) & bit) != 0;
    auto* person = dynamic_cast<EPerson*>(&object);
    auto* vehicle = dynamic_cast<EVehicle*>(&object);
    const auto* personPrototype = dynamic_cast<const EPrototypePerson*>(p);
    switch (entry) {
        case kPlacement: return object.GetPlacementMode() != p->mPlacement;
        case kPhysicsEnabled:
        case kDisablePhysics: return object.mPhysicsActive != PrototypePhysics(*p);
        case kCommands: return CommandsDiffer(object, *p);
        case kEquipment: return ((object.mObjectFlags ^ p->mFlags) & kEquipmentBits) != 0;
        case kRole: return person && personPrototype && person->GetRoleType() != personPrototype->mRole;
        case kResistance:
            if (!person || !personPrototype) return false;
            for (int i = 0; i < EPrototypePerson::kResistanceCount; ++i)
                if (person->mResistance[i] != personPrototype->mResistances[i]) return true;
            return false;
        case kTerrainClass: return object.GetTerrainClass() != p->mTerrainClass;
        case kAnimation: return AnimationName(object).Compare(p->mDefaultAnimation.GetText()) != 0;
        case kNormalToGazer:
        // There is no prototype value to compare with, so the objects that differ are those the
        // switch would change.
        case kGazerToNormal: return IsActive(entry, object);
        // Measured against the fixed default, not the prototype, and Reset writes back the same
        // default.
        case kInjuredDrain: return person && person->mInjuredLifeDrain != kDefaultLifeDrain;
        case kContaminationDrain: return person && person->mContaminationLifeDrain != kDefaultLifeDrain;
        case kPlacementNone: return object.GetPlacementMode() != 0;
        case kLightsOff: return false;
        case kPhysicsPlacement:
            return object.mPhysicsActive && object.GetPlacementMode() != kPlacementPhysics;
        case kSmoke: {
            const auto* vehiclePrototype = dynamic_cast<const EPrototypeVehicle*>(p);
            return vehicle && vehiclePrototype &&
                   vehicle->mSmokeLevelDuration != vehiclePrototype->mSmokeLevelDuration;
        }
        default: return !HasPrefix(object, entry);
    }
}

// Changes one object for one entry. Entries that concern persons or vehicles do nothing to other
// objects, and nothing happens without a prototype.
void EResetTraitsDialog::Reset(int entry, EGenericObject& object) {
    EPrototype* p = object.mPrototype;
    if (entry < 0 || entry >= kEntryCount || !p) return;
    if (const uint32_t bit = kRows[entry].flag) {
        if (p->mFlags & bit)
            object.AddFlags(bit);
        else
            object.RemoveFlags(bit);
        return;
    }
    auto* person = dynamic_cast<EPerson*>(&object);
    auto* vehicle = dynamic_cast<EVehicle*>(&object);
    const auto* personPrototype = dynamic_cast<const EPrototypePerson*>(p);
    switch (entry) {
        case kPlacement:
        // Both entries write the prototype's placement; the second leaves the physics switch as it
        // is.
        case kPhysicsPlacement: object.SetPlacementMode(p->mPlacement); return;
        case kPhysicsEnabled:
            if (PrototypePhysics(*p))
                object.EnablePhysics();
            else
                object.DisablePhysics();
            return;
        case kDisablePhysics: object.DisablePhysics(); return;
        case kCommands:
            // Everything goes first, so commands the prototype does not list are removed too. The
            // prototype's are then assigned in its own order.
            object.RemoveAllCommands();
            for (const BLString& name : p->mCommands) object.AssignCommand(name.GetText(), true);
            return;
        case kEquipment:
            // Replaces the equipment group and keeps the other bits. Object flags 0x00050004 with
            // prototype flags 0x00020008 become 0x00020004.
            object.SetFlags((object.mObjectFlags & ~kEquipmentBits) | (p->mFlags & kEquipmentBits));
            return;
        case kRole:
            if (person && personPrototype) person->SetRole(personPrototype->mRole, false);
            return;
        case kResistance:
            if (person && personPrototype)
                std::copy(std::begin(personPrototype->mResistances), std::end(personPrototype->mResistances),
                          std::begin(person->mResistance));
            return;
        case kTerrainClass:
            if (vehicle) vehicle->mTerrainClass = p->mTerrainClass;
            return;
        case kAnimation: object.PlayAnimation(p->mDefaultAnimation, true, false, false); return;
        case kNormalToGazer:
        case kGazerToNormal:
            if (PersonRoleCivilian* civilian = Civilian(object))
                civilian->SetBehaviour(entry == kNormalToGazer ? 1 : 0);
            return;
        case kInjuredDrain:
            if (person) person->mInjuredLifeDrain = kDefaultLifeDrain;
            return;
        case kContaminationDrain:
            if (person) person->mContaminationLifeDrain = kDefaultLifeDrain;
            return;
        case kPlacementNone: object.SetPlacementMode(0); return;
        case kLightsOff:
            // Goes by the lights the prototype defines, skipping null entries, and switches each
            // off on the object by its identifier.
            for (const auto& light : p->mLights)
                if (light) object.SetLightEnabled(light->mId, false);
            return;
        case kSmoke:
            if (const auto* vehiclePrototype = dynamic_cast<const EPrototypeVehicle*>(p);
                vehicle && vehiclePrototype)
                vehicle->SetSmokeLevelDuration(vehiclePrototype->mSmokeLevelDuration);
            return;
        default: {
            // Makes a second run harmless: "s1_Tree" is not turned into "s1_s1_Tree".
            if (HasPrefix(object, entry)) return;
            const BLWString prefix(PrefixOf(entry));
            // "Unnamed" is replaced by the bare prefix "s1", while "Tree" becomes "s1_Tree".
            // Another prefix is put in front of an old one: row 29 turns "s1_Tree" into
            // "s2_s1_Tree".
            if (object.GetName().Compare(u"Unnamed") == 0) {
                object.SetName(prefix);
            } else {
                BLWString name = prefix;
                name += u"_";
                name += object.GetName();
                object.SetName(name);
            }
            return;
        }
    }
}

// Replaces the selection by the objects that pass both the kind mask and the test. With no entry
// chosen it returns before the old selection is dropped; with no match the selection ends up
// empty.
void EResetTraitsDialog::SelectWhere(bool (*test)(int, EGenericObject&)) {
    const int entry = GetChosenEntry();
    EScene* scene = GetScene();
    if (entry < 0 || !scene) return;
    scene->DeselectAll(true);
    const uint32_t mask = mEntries[size_t(entry)]->mKindMask;
    // Matches are collected first and selected afterwards, so nothing is selected while the
    // scene's map is being walked.
    std::vector<EGenericObject*> chosen;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        if (object && (KindOf(*object) & mask) && test(entry, *object)) chosen.push_back(object);
    }
    for (EGenericObject* object : chosen) scene->Select(object, false);
    RefreshSelectionList();
}

void EResetTraitsDialog::SelectActivated() {
    SelectWhere(&IsActive);
}

void EResetTraitsDialog::SelectDifferent() {
    SelectWhere(&Differs);
}

// Works on the current selection, however it was made, and not just on what the two select buttons
// found.
void EResetTraitsDialog::ResetToPrototype() {
    const int entry = GetChosenEntry();
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (entry < 0 || !selection) return;
    // Runs over a copy, so the loop does not depend on the selection's own nodes while objects are
    // being changed.
    std::vector<EGenericObject*> objects;
    for (auto* n = selection->GetHead(); n; n = n->next)
        if (n->value) objects.push_back(n->value);
    for (EGenericObject* object : objects) Reset(entry, *object);
}

void EResetTraitsDialog::RemoveFromSelection() {
    EScene* scene = GetScene();
    if (!mSelectionList || !scene) return;
    // The highlighted rows are read completely before anything is removed, because RemoveItem
    // changes the list that GetNextSelected steps through.
    std::set<int> highlighted;
    for (int id = mSelectionList->GetFirstSelected(); id >= 0; id = mSelectionList->GetNextSelected())
        highlighted.insert(id);
    // Puts the identifiers into the list's order. They are collected by position, which removing
    // rows would shift; the later loop uses identifiers alone.
    std::vector<int> ids;
    for (int i = 0; i < mSelectionList->GetCount(); ++i)
        if (highlighted.count(mSelectionList->GetIdAt(i))) ids.push_back(mSelectionList->GetIdAt(i));
    // Only objects still selected: one deleted since the list was made is not touched.
    const std::vector<EGenericObject*> selected = SelectedObjects();
    for (int id : ids) {
        // mListed is not shortened when a row goes, so the data of the remaining rows still points
        // to the right objects.
        const int index = mSelectionList->GetItemData(id);
        EGenericObject* object =
            index >= 0 && size_t(index) < mListed.size() ? mListed[size_t(index)] : nullptr;
        if (object && std::find(selected.begin(), selected.end(), object) != selected.end())
            scene->Deselect(object);
        mSelectionList->RemoveItem(id);
    }
    // Takes the reduced selection as already shown; otherwise FollowSelection would see a change
    // and rebuild the whole list.
    mShownSelection = SelectedObjects();
}

bool EResetTraitsDialog::OnEvent(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XN_CLOSE) {
        SetShown(!IsVisible());
        return true;
    }
    if (event->mType == XN_KEYDOWN) {
        // The low 16 bits hold the key and the modifiers are masked out separately. Control must
        // be the sole modifier: with Shift or Alt added, the key is left to others, as it is while
        // the dialog is hidden.
        const int key = event->mA.i & 0xFFFF;
        const int modifiers = event->mA.i & (XKEY_SHIFT | XKEY_CTRL | XKEY_ALT);
        if (!IsVisible() || modifiers != XKEY_CTRL) return false;
        const int chosen = GetChosenEntry();
        switch (key) {
            // Both directions wrap round: previous goes from the first entry, or from no choice
            // (-1), to the last, and next goes from the last, or from no choice, to index 0.
            case kKeyPrevious: ChooseEntry(chosen <= 0 ? kEntryCount - 1 : chosen - 1); return true;
            case kKeyNext: ChooseEntry(chosen < 0 || chosen >= kEntryCount - 1 ? 0 : chosen + 1); return true;
            case kKeyDifferent: SelectDifferent(); return true;
            case kKeyReset: ResetToPrototype(); return true;
            default: return false;
        }
    }
    XElement* sender = event->mSender;
    // Needed before the comparisons below: a control that was not found is a null member and would
    // otherwise match an event without a sender.
    if (!sender) return false;
    if (event->mType == XN_CHANGED && sender == mTraitsList) {
        if (const int entry = GetChosenEntry(); entry >= 0) ChooseEntry(entry);
        return true;
    }
    if (event->mType != XN_ACTIVATED) return false;
    if (sender == mMenuItem) {
        SetShown(!IsVisible());
        return true;
    }
    if (sender == mSelectActivated) {
        SelectActivated();
        return true;
    }
    if (sender == mSelectDifferent) {
        SelectDifferent();
        return true;
    }
    if (sender == mResetButton) {
        ResetToPrototype();
        return true;
    }
    if (sender == mRemoveFromSelection) {
        RemoveFromSelection();
        return true;
    }
    return false;
}
