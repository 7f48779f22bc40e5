/*
 * Runs the dialog that edits the traits of one prototype: gender, voice, role, equipment,
 * resistances, materials, vehicle data and use flags. The constructor loads the window hidden and
 * Build fills its lists once. Open then resets every control and turns on those that suit the
 * prototype's class before loading the values. Edits stay in the controls and in three counters
 * until Ok, when Commit copies them into the prototype, so Cancel has only to close the window.
 * Row ids count from 1 throughout, and the text, bit and enable tables must keep the same order
 * because the row number alone links them.
 */
#include "editor/prototypes/prototypetraitseditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/path.h"

#include <cstdio>
#include <cstdlib>

namespace {

using protodialog::Format;
using protodialog::SelectedPosition;
using protodialog::SetActive;
using protodialog::SetShown;

// The index is the gender number stored in persons and vehicles. Open turns the number into a name
// and Commit turns the name back, so reordering the names changes what stored numbers mean.
const char* const kGenderNames[4] = {"Man", "Woman", "Kid", "Animal"};

// Pairs a stored task type with the name the designer picks. The codes have gaps, such as 18 to 20
// and 30 to 100, so a list position can't stand in for a code.
struct VehicleType {
    int code;
    const char* name;
};
// "FireFigthers RW" is the type's name as the game knows it.
const VehicleType kVehicleTypes[] = {
    {0, "No Squad Vehicle"},
    {1, "TEC FGrR BKF"},
    {2, "TEC FGrB BLF"},
    {3, "TEC FGrI EKW"},
    {4, "FireFighters ASF"},
    {5, "FireFighters DeKon-P"},
    {6, "FireFighters DLK"},
    {7, "FireFigthers RW"},
    {8, "FireFighters TLF"},
    {9, "FireFighters LF"},
    {10, "FireFighters FLB"},
    {11, "FireFighters LPF"},
    {12, "FireFighters FMB"},
    {13, "FireFighters TFMB"},
    {14, "Police SW"},
    {15, "Police MTW"},
    {16, "Police PHC"},
    {17, "Police StW"},
    {18, "Police WaW"},
    {20, "Ambulance ITW"},
    {21, "Ambulance NEF"},
    {22, "Ambulance RHC"},
    {23, "Ambulance RHF"},
    {24, "Ambulance RTW"},
    {25, "Taxi"},
    {26, "Bus"},
    {27, "Driver Car"},
    {28, "Gangster Getaway Car"},
    {29, "TV Heli"},
    {30, "FireFighters TLF HISTORIC"},
    {100, "TEC FGrR RL"},
    {101, "TEC FGrR TRL"},
    {102, "TEC FGrT BH"},
    {200, "FireFighters GTF"},
    {201, "FireFighters LFKF"},
    {202, "FireFighters Heli Command"},
    {203, "FireFighters Heli"},
    {300, "Police GTW"},
    {301, "Police SEKHC"},
    {302, "Police SEKDF"},
    {303, "Police SEKD"},
    {400, "Ambulance TransEvac"},
    {410, "FireFighters FWDF"},
    {411, "FireFighters FWD"},
};

// Text n, counted from 1, is row n of the list and goes with bit n of kUseFlagBits and entry n of
// the enable tables. "Locked" is row 7, so its bit is 0x2. Insert a row in all of them or in none.
const char* const kUseFlagTexts[EPrototypeTraitsEditor::kUseFlagRows] = {"Useable",
                                                                         "Shootable",
                                                                         "Walkable",
                                                                         "Cutable",
                                                                         "Coolable",
                                                                         "Accessible",
                                                                         "Locked",
                                                                         "Megaphone",
                                                                         "Transportable - ASF",
                                                                         "Recoverable - FGrR",
                                                                         "Carried by RL",
                                                                         "Cleaned by RL",
                                                                         "Flotsam - FMB",
                                                                         "Pullable"};
// Entry n is the bit of row n + 1; the last belongs to no row and Ok clears it.
const unsigned kUseFlagBits[15] = {0x4,  0x100, 0x4000, 0x200, 0x80,   0x40, 0x2,   0x400,
                                   0x10, 0x800, 0x8000, 0x8,   0x1000, 0x20, 0x2000};

// Which use-flag rows are active, by kind.
const unsigned char kObjectRows[15] = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0};
// No use flag can be edited for a person. The ticks are still loaded and written back, so the
// flags keep their values through Ok.
const unsigned char kPersonRows[15] = {};
// Leaves Useable, Coolable, Accessible, Locked and Megaphone open to editing, which are rows 1 and
// 5 to 8.
const unsigned char kHouseRows[15] = {1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// Leaves Useable, Shootable, Coolable, "Transportable - ASF" and "Recoverable - FGrR" open to
// editing, which are rows 1, 2, 5, 9 and 10.
const unsigned char kVehicleRows[15] = {1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};

// Row n is stored as bit 15 + n of the prototype's flags: row 1 is 0x10000 and row 8 is 0x800000.
// A new order would give old prototypes different equipment.
const char* const kEquipmentTexts[EPrototypeTraitsEditor::kEquipmentRows] = {
    "Fire Extinguisher", "Jaws of Life", "Chainsaw",      "Firehose",
    "Jumppad",           "Roadblock",    "Flash grenade", "Fireaxe"};

// Row n shows and writes mResistances[n], so "Fire" is element 1; element 0 is not touched here.
const char* const kResistanceTexts[EPrototypeTraitsEditor::kResistanceRows] = {
    "Fire", "Shot", "Energy", "Drowning", "Contam. Atomic", "Contam. Chemical", "Contam. Biological"};

// The stored role is the list position plus one: "Squad" at position 1 is role 2 and "Animal" at
// position 4 is role 5. OnEvent tests the positions while OpenPerson and Commit test the roles, so
// a change of order affects all three.
const char* const kRoleTexts[5] = {"Civilian", "Squad", "Gangster", "Drowning", "Animal"};

// Joins a radio button's caption to the squad type it stands for.
struct SquadButton {
    const char* text;
    int value;
};
// The values follow the stored numbering and not the order on screen: the second button stores 5
// and the third stores 2. Buttons can therefore be moved freely as long as each keeps its value.
const SquadButton kSquadButtons[5] = {
    {"Fire Fighter", 1}, {"Fire Fighter His", 5}, {"Police", 2}, {"Rescue", 3}, {"THW", 4}};

// The index is stored in the prototype as the animal role, so "Wolf" is 4. New roles belong at the
// end, and the loop in Build that adds the items has its own count of 14.
const char* const kAnimalRoles[14] = {"Normal",         "Cat",          "Sheep",     "Cow",         "Wolf",
                                      "Horse",          "Deer",         "Crow",      "flying Dove", "Seagull",
                                      "Attacking Wolf", "walking Dove", "Polarbear", "Dog"};

// Either of these keys being down counts as shift for the smoke plus button.
constexpr int kShiftKeys[2] = {64, 65};

// Activity of a column list and every cell of it.
void SetListActive(XColumnList* list, bool active) {
    // A control that the dialog file lacks leaves a null member, which is why the helpers here
    // accept null.
    if (!list) return;
    list->SetActive(active);
    // GetRowAt takes a position counted from 0, unlike the row ids counted from 1 that CellOf
    // takes.
    for (int i = 0; i < list->GetRowCount(); ++i) {
        XColumnListRow* row = list->GetRowAt(i);
        for (int c = 0; c < row->GetChildSlotCount(); ++c)
            if (XElement* cell = row->GetCell(c)) cell->SetActive(active);
    }
}

BLString FormatInt(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return BLString(text);
}

// The selected item's text, or null.
const char* SelectedText(const XDropList* list) {
    // Null covers both a missing control and an empty selection. Commit relies on this: for most
    // lists null means that the prototype's value stays as it is.
    return list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
}

// The files (not folders) a search finds, by name.
std::vector<BLWString> FindFiles(const char16_t* pattern) {
    // No match, or a folder that can't be searched, gives an empty list and not an error.
    std::vector<BLWString> names;
    BLFindData* find = BLFileSystem::FindFirst(BLWString(pattern));
    if (!find) return names;
    // FindFirst already holds the first match, so it has to be read before FindNext moves on.
    do {
        if (!find->IsDirectory()) names.push_back(find->GetName());
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return names;
}

} // namespace

// The row counts from 1. Row 15 is accepted although the list has no such row, because Commit uses
// it to clear the leftover bit. Any other number gives 0, a mask that tests as unset and changes
// nothing when set or cleared.
unsigned EPrototypeTraitsEditor::UseFlagBit(int row) {
    return row >= 1 && row <= 15 ? kUseFlagBits[row - 1] : 0;
}

// The order matters: Build looks up the controls that Load creates. The window is hidden at once
// and appears only through Open.
EPrototypeTraitsEditor::EPrototypeTraitsEditor() {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Traits Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    Build();
}

EPrototypeTraitsEditor::~EPrototypeTraitsEditor() {
    // The file requester may still hold this object as its listener from the Browse button, so it
    // has to let go before the object disappears.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    mHolder->Free();
    delete mHolder;
}

XElement* EPrototypeTraitsEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EPrototypeTraitsEditor::IsOpen() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Unknown names give -1 and not 0, since 0 is the valid code of "No Squad Vehicle". Callers must
// test for code >= 0.
int EPrototypeTraitsEditor::VehicleTypeCode(const BLString& name) const {
    auto it = mVehicleTypes.find(name);
    return it == mVehicleTypes.end() ? -1 : it->second;
}

// Finds the controls by name and fills the lists whose content doesn't depend on a prototype. A
// control that is absent or of another type becomes null through dynamic_cast, and each use has to
// allow for that.
void EPrototypeTraitsEditor::Build() {
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    mOk = find("Ok");
    mCancel = find("Cancel");
    mUseFlags = dynamic_cast<XColumnList*>(find("UseFlags"));
    mVoice = dynamic_cast<XDropList*>(find("Voice"));
    mGender = dynamic_cast<XDropList*>(find("Gender"));
    mProtoFile = dynamic_cast<XEditBox*>(find("ProtoFile"));
    mBrowse = find("Browse");
    mEmitter = dynamic_cast<XDropList*>(find("Emitter"));
    mVehicleType = dynamic_cast<XDropList*>(find("VehicleType"));
    mEquipment = dynamic_cast<XColumnList*>(find("Equipment"));
    mDirtSpot = dynamic_cast<XCheckBox*>(find("DirtSpot"));
    mDirtSpotTexture = dynamic_cast<XDropList*>(find("DirtSpotTexture"));
    mCarMaterial = dynamic_cast<XDropList*>(find("CarMaterial"));
    mPersonMaterial = dynamic_cast<XDropList*>(find("PersonMaterial"));
    mDriver = dynamic_cast<XDropList*>(find("Driver"));
    mPersonRole = dynamic_cast<XDropList*>(find("PersonRole"));
    mSquadType = dynamic_cast<XRadioGroup*>(find("SquadType"));
    mResistance = dynamic_cast<XColumnList*>(find("Resistance"));
    mResistanceShot = dynamic_cast<XEditBox*>(find("ResistanceShot"));
    mAnimalRole = dynamic_cast<XDropList*>(find("AnimalRole"));
    mPassengersM = find("PassengersM");
    mPassengersP = find("PassengersP");
    mPassengersText = find("Passengers");
    mTransportsM = find("TransportsM");
    mTransportsP = find("TransportsP");
    mTransportsText = find("Transports");
    mSmokeM = find("SmokeM");
    mSmokeP = find("SmokeP");
    mSmokeText = find("SmokeD");

    if (mGender) {
        mGender->Clear();
        for (const char* name : kGenderNames) mGender->AddItem(name, 0);
    }
    // The map decides the order of the names, not the table above. The drop list is filled from
    // the map and left unsorted, so that position n in the list is the n-th map entry; OpenVehicle
    // selects by that position.
    for (const VehicleType& type : kVehicleTypes) mVehicleTypes.emplace(BLString(type.name), type.code);
    if (mVehicleType) {
        mVehicleType->Clear();
        for (const auto& [name, code] : mVehicleTypes) mVehicleType->AddItem(name, 0);
    }
    // Column 0 must stay the check box, because IsChecked and SetChecked look for it there. The
    // same holds for the use flags below.
    if (mEquipment) {
        mEquipment->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
        mEquipment->SetColumn(1, 0.12f, XColumnSet::kText, "Equipment");
        for (const char* text : kEquipmentTexts)
            if (XElement* cell = CellOf(mEquipment, mEquipment->AddRow(), 1)) cell->SetText(text);
    }
    if (mUseFlags) {
        mUseFlags->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
        mUseFlags->SetColumn(1, 0.12f, XColumnSet::kText, "Usability");
        for (const char* text : kUseFlagTexts)
            if (XElement* cell = CellOf(mUseFlags, mUseFlags->AddRow(), 1)) cell->SetText(text);
    }
    // "none" stands for the stored value -1; the other items are the numbers themselves, which
    // ReadVoice parses from the text.
    if (mVoice) {
        mVoice->Clear();
        for (const char* text : {"none", "0", "1", "2"}) mVoice->AddItem(text, 0);
    }
    if (mPersonRole) {
        mPersonRole->Clear();
        for (const char* text : kRoleTexts) mPersonRole->AddItem(text, 0);
    }
    // Keeps what AddButton returned beside the squad type, so that a selected button can be turned
    // back into its value and a value into its button.
    if (mSquadType)
        for (const SquadButton& button : kSquadButtons)
            mSquadButtons.emplace_back(mSquadType->AddButton(button.text), button.value);
    if (mResistance) {
        mResistance->SetColumn(0, 0.0f, XColumnSet::kText, "Type");
        mResistance->SetColumn(1, 0.7f, XColumnSet::kEdit, "Value");
        for (const char* text : kResistanceTexts) {
            const int id = mResistance->AddRow();
            if (XElement* cell = CellOf(mResistance, id, 0)) cell->SetText(text);
            if (auto* value = dynamic_cast<XEditBox*>(CellOf(mResistance, id, 1))) value->SetAcceptAll(true);
        }
        // The fire value comes from the material in the game: it is shown, not typed.
        if (XElement* fire = CellOf(mResistance, 1, 1)) fire->SetActive(false);
    }
    if (mResistanceShot) mResistanceShot->SetAcceptAll(true);
    if (mAnimalRole) {
        mAnimalRole->Clear();
        // The role number travels as the item's data, and both OpenPerson and Commit go by the
        // data, so they don't depend on where the item stands in the list.
        for (int i = 0; i < 14; ++i) mAnimalRole->AddItem(kAnimalRoles[i], uint32_t(i));
    }
    mPassengers = mTransports = 0;
    mSmoke = 10.0f;
    // The emitter and texture lists are filled here, once. Open refills only the material lists,
    // and those only while one of them is empty.
    FillFileLists();
}

// Lists the emitters by title without the extension, which Commit adds again, but lists the dirt
// textures by full file name, because that is the form the prototype stores.
void EPrototypeTraitsEditor::FillFileLists() {
    if (mEmitter) {
        mEmitter->Clear();
        // Needed as a real item: Open falls back to it when the prototype has no listed emitter,
        // and Commit takes it as the order to empty the field.
        mEmitter->AddItem("none", 0);
        for (const BLWString& name : FindFiles(u"mod:/Emitters/*.xml"))
            mEmitter->AddItem(BLPath(name).GetName().ToNarrow(), 0);
        mEmitter->Sort(true);
    }
    if (mDirtSpotTexture) {
        mDirtSpotTexture->Clear();
        for (const BLWString& name : FindFiles(u"mod:/Textures/DirtSpots/*.*"))
            mDirtSpotTexture->AddItem(name.ToNarrow(), 0);
        mDirtSpotTexture->Sort(true);
    }
    FillMaterialLists();
}

// Puts the names of the scene's materials into both the car and the person list. Without a scene
// the lists end up empty, and Open tries again. Clearing first keeps a second call from doubling
// the names.
void EPrototypeTraitsEditor::FillMaterialLists() {
    for (XDropList* list : {mCarMaterial, mPersonMaterial}) {
        if (!list) continue;
        list->Clear();
        if (EScene* scene = GetScene())
            scene->mMaterials.Walk([&](auto* node) {
                list->AddItem(node->GetKey(), 0);
                return true;
            });
        list->Sort(true);
    }
}

// Gives null when the list, the row or the cell is missing, so callers can pass the result
// straight to a dynamic_cast and test once.
XElement* EPrototypeTraitsEditor::CellOf(XColumnList* list, int rowId, int column) {
    XColumnListRow* row = list ? list->GetRow(rowId) : nullptr;
    return row ? row->GetCell(column) : nullptr;
}

// A missing list, row or check box reads as not ticked.
bool EPrototypeTraitsEditor::IsChecked(XColumnList* list, int rowId) {
    auto* box = dynamic_cast<XCheckBox*>(CellOf(list, rowId, 0));
    return box && box->IsChecked();
}

void EPrototypeTraitsEditor::SetChecked(XColumnList* list, int rowId, bool on) {
    if (auto* box = dynamic_cast<XCheckBox*>(CellOf(list, rowId, 0))) box->SetChecked(on);
}

void EPrototypeTraitsEditor::ShowCount(XElement* label, int count) const {
    if (label) label->SetText(FormatInt(count));
}

// The counter is ten times the stored duration and is shown without decimals: a stored 2.5 is held
// as 25 and appears as "25".
void EPrototypeTraitsEditor::ShowSmoke() const {
    if (mSmokeText) mSmokeText->SetText(Format("%.0f", mSmoke));
}

// Counterpart of ReadVoice: -1 selects "none", and 0 to 2 select the item with that text.
void EPrototypeTraitsEditor::SelectVoice(int value) {
    if (!mVoice) return;
    if (value == -1) {
        mVoice->Select(mVoice->FindItem("none"));
        return;
    }
    // A value without an item (3 and up) selects nothing, so that Ok keeps it.
    mVoice->Select(mVoice->FindItem(FormatInt(value)));
}

// Leaves the value alone and returns false when nothing is selected, so a voice the list can't
// show survives Ok. Otherwise "none" becomes -1 and "2" becomes 2.
bool EPrototypeTraitsEditor::ReadVoice(int& value) const {
    const char* text = SelectedText(mVoice);
    if (!text) return false;
    value = BLString(text).Compare("none") == 0 ? -1 : std::atoi(text);
    return true;
}

// Loads the prototype in stages that build on each other: reset, shared lists, the part for its
// class, then the use flags and dirt spot that every class has. Null leaves the dialog as it was.
void EPrototypeTraitsEditor::Open(EPrototype* prototype) {
    if (!prototype) return;
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            // The dialog leaves the desktop's children before it is added as a modal window, so
            // that opening it again doesn't enter it a second time.
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    // Must be set before the class helpers run, since OpenPerson, OpenVehicle and ShowEquipment
    // read the member and take no argument.
    mPrototype = prototype;
    // The class branches below mostly switch controls on, so whatever the previous prototype
    // showed has to be turned off first.
    ResetControls();
    // Comes before the switch because OpenVehicle looks for the driver's name in this list.
    FillDriverList();
    // The dialog may be made before the scene has read its material table.
    if ((mCarMaterial && mCarMaterial->GetCount() == 0) ||
        (mPersonMaterial && mPersonMaterial->GetCount() == 0))
        FillMaterialLists();

    // The emitter by its file title.
    if (mEmitter) {
        const BLWString title = prototype->GetExplosionEffectName();
        // An empty title and a title without an item are treated alike: both show "none".
        const int item = title.IsEmpty() ? -1 : mEmitter->FindItem(title.ToNarrow());
        mEmitter->Select(item >= 0 ? item : mEmitter->FindItem("none"));
    }

    // Each branch chooses the editable use flags and turns on the controls for its class. Houses
    // and plain objects have no voice, so they switch off what ResetControls switched on.
    switch (prototype->GetClassCode()) {
        case EPrototype::kPerson:
            ApplyEnableTable(kPersonRows);
            OpenPerson();
            break;
        case EPrototype::kHouse:
        case EPrototype::kOpenHouse:
            SetActive(mVoice, false);
            SetActive(Control("VoiceLabel"), false);
            ApplyEnableTable(kHouseRows);
            break;
        case EPrototype::kVehicle:
            ApplyEnableTable(kVehicleRows);
            OpenVehicle();
            break;
        // Every class not named above is treated as a plain object; it gets the equipment list and
        // the dirt texture list.
        default:
            SetActive(mVoice, false);
            SetActive(Control("VoiceLabel"), false);
            ApplyEnableTable(kObjectRows);
            ShowEquipment();
            SetShown(mDirtSpotTexture, true);
            SetShown(Control("DirtSpotTexLabel"), true);
            break;
    }

    // Ticks are loaded for inactive rows too. Commit writes all rows, so a row skipped here would
    // lose its flag on Ok.
    for (int row = 1; row <= kUseFlagRows; ++row)
        SetChecked(mUseFlags, row, (prototype->mFlags & UseFlagBit(row)) != 0);
    // Also set for persons, whose box is hidden, because Commit reads the box whatever the class.
    if (mDirtSpot) mDirtSpot->SetChecked(prototype->mDirtSpot);
    SetActive(mDirtSpotTexture, prototype->mDirtSpot);
    if (prototype->mDirtSpot && mDirtSpotTexture) {
        // A texture without a file shows the first one; only Ok writes it.
        const int item = mDirtSpotTexture->FindItem(prototype->mDirtSpotTexture.ToNarrow());
        if (item >= 0)
            mDirtSpotTexture->Select(item);
        else
            mDirtSpotTexture->SelectAt(0);
    }
}

// Returns the dialog to a neutral state between prototypes. The first group stays visible but
// inactive; the long second group is hidden altogether. A control that only one class uses has to
// be added to one of the two, or it stays on for the next prototype.
void EPrototypeTraitsEditor::ResetControls() {
    for (const char* name : {"Gender", "GenderLabel", "ProtoFile", "ProtoFileLabel", "Browse", "VehicleType",
                             "TaskTypeLabel", "EquipmentLabel"})
        SetActive(Control(name), false);
    SetListActive(mEquipment, false);
    for (const char* name : {"PersonRoleLabel",
                             "PersonRole",
                             "SquadType",
                             "DirtSpotTexture",
                             "DirtSpotTexLabel",
                             "CarMaterial",
                             "CarMaterialLabel",
                             "PersonMaterial",
                             "PersonMaterialLabel",
                             "DriverLabel",
                             "Driver",
                             "ResistanceShot",
                             "ResistanceShotLabel",
                             "AnimalRole",
                             "AnimalRoleLabel",
                             "ResistanceLabel",
                             "Resistance",
                             "PassengersM",
                             "PassengersP",
                             "Passengers",
                             "PLabel",
                             "TransportsM",
                             "TransportsP",
                             "Transports",
                             "TLabel",
                             "SmokeM",
                             "SmokeP",
                             "SmokeD",
                             "SmokeLabel"})
        SetShown(Control(name), false);
    // OpenPerson hides this box, so it has to come back for the other classes.
    SetShown(mDirtSpot, true);
    // Kinds that take the voice activate it again.
    SetActive(mVoice, true);
    SetActive(Control("VoiceLabel"), true);
    mPassengers = mTransports = 0;
    mSmoke = 10.0f;
}

// Offers the persons of the "Civil" folder as drivers. A filled list is kept for later openings;
// while it is empty, each Open tries again.
void EPrototypeTraitsEditor::FillDriverList() {
    if (!mDriver || mDriver->GetCount() > 0) return;
    EPrototypeManager* manager = GetPrototypeManager();
    if (!manager) return;
    const BLWString folder(u"Civil");
    const int count = manager->GetPrototypeCount(EPrototype::kPerson, folder);
    for (int i = 0; i < count; ++i) {
        EPrototype* person = manager->GetPrototypeByIndex(EPrototype::kPerson, folder, i);
        if (!person) continue;
        // The data is the index in mDrivers, not the manager's index, so skipped null entries
        // leave no gap. It also stays right after Sort moves the items.
        mDriver->AddItem(person->GetName().ToNarrow(), uint32_t(mDrivers.size()));
        mDrivers.push_back(person);
    }
    mDriver->Sort(true);
}

// Expects an entry for each row, with row n at table[n - 1]. The check box and the text change
// together so that a locked row looks locked.
void EPrototypeTraitsEditor::ApplyEnableTable(const unsigned char* table) {
    for (int row = 1; row <= kUseFlagRows; ++row)
        for (int column = 0; column < 2; ++column)
            SetActive(CellOf(mUseFlags, row, column), table[row - 1] != 0);
}

void EPrototypeTraitsEditor::ShowEquipment() {
    SetListActive(mEquipment, true);
    SetActive(Control("EquipmentLabel"), true);
    // Row 1 reads 1 << 16 and row 8 reads 1 << 23, the same bits that Commit writes.
    for (int row = 1; row <= kEquipmentRows; ++row)
        SetChecked(mEquipment, row, (mPrototype->mFlags & (1u << (15 + row))) != 0);
}

// Selects the button whose value matches. Type 0 counts as unset and shows the first button, value
// 1; a value that no button has leaves the selection as it is.
void EPrototypeTraitsEditor::SelectSquadType(int squadType) {
    if (!mSquadType) return;
    const int wanted = squadType == 0 ? kSquadButtons[0].value : squadType;
    for (const auto& [button, value] : mSquadButtons)
        if (value == wanted) {
            mSquadType->Select(button);
            return;
        }
}

// Shows the person's controls and loads them. The squad buttons and the animal list appear only
// for roles 2 and 5; OnEvent repeats that choice when the role is changed in the open dialog.
void EPrototypeTraitsEditor::OpenPerson() {
    auto* person = dynamic_cast<EPrototypePerson*>(mPrototype);
    if (!person) return;
    SetActive(mGender, true);
    SetActive(Control("GenderLabel"), true);
    // A number outside the four names selects nothing, and Commit then leaves the stored number
    // alone.
    if (mGender)
        mGender->Select(person->mGender >= 0 && person->mGender < 4
                            ? mGender->FindItem(kGenderNames[person->mGender])
                            : -1);
    SelectVoice(person->mVoice);
    SetShown(mPersonRole, true);
    SetShown(Control("PersonRoleLabel"), true);
    // Roles count from 1 and positions from 0. A role with no item falls back to "Civilian".
    if (mPersonRole && !mPersonRole->SelectAt(person->mRole - 1)) mPersonRole->SelectAt(0);
    if (person->mRole == 2) {
        SetShown(mSquadType, true);
        SelectSquadType(person->mSquadType);
    }
    if (person->mRole == 5) {
        SetShown(mAnimalRole, true);
        SetShown(Control("AnimalRoleLabel"), true);
        if (mAnimalRole) {
            // The first item is the fallback when no item carries the stored role.
            mAnimalRole->SelectAt(0);
            for (int i = 0; i < mAnimalRole->GetCount(); ++i)
                if (int(mAnimalRole->GetItemDataAt(i)) == person->mAnimalRole) {
                    mAnimalRole->SelectAt(i);
                    break;
                }
        }
    }
    SetShown(mResistance, true);
    SetShown(Control("ResistanceLabel"), true);
    for (int row = 1; row <= kResistanceRows; ++row)
        if (auto* cell = dynamic_cast<XEditBox*>(CellOf(mResistance, row, 1))) {
            cell->SetAcceptAll(true);
            // Commit parses this text again, so one decimal is what Ok stores: 2.34 appears as
            // "2.3" and is written as 2.3.
            cell->SetText(Format("%.1f", person->mResistances[row]));
        }
    SetShown(mDirtSpot, false);
    SetShown(mPersonMaterial, true);
    SetShown(Control("PersonMaterialLabel"), true);
    if (mPersonMaterial) {
        // A material that the scene doesn't list shows the first one, which Ok then writes.
        const int item = mPersonMaterial->FindItem(person->mMaterial);
        if (item >= 0)
            mPersonMaterial->Select(item);
        else
            mPersonMaterial->SelectAt(0);
    }
}

// Turns on and loads the vehicle's controls. The counters for passengers, transports and smoke are
// copied into members here, and the plus and minus buttons change those members, not the vehicle.
void EPrototypeTraitsEditor::OpenVehicle() {
    auto* vehicle = dynamic_cast<EPrototypeVehicle*>(mPrototype);
    if (!vehicle) return;
    for (const char* name : {"ProtoFile", "ProtoFileLabel", "Browse"}) SetActive(Control(name), true);
    protodialog::SetBoxText(mProtoFile, vehicle->mWreck.ToNarrow());
    SelectVoice(vehicle->mSound);
    SetActive(mGender, true);
    SetActive(Control("GenderLabel"), true);
    if (mGender)
        mGender->Select(vehicle->mGender >= 0 && vehicle->mGender < 4
                            ? mGender->FindItem(kGenderNames[vehicle->mGender])
                            : -1);
    SetActive(mVehicleType, true);
    SetActive(Control("TaskTypeLabel"), true);
    if (mVehicleType) {
        // Counts along the map to get the list position, which works because Build added the names
        // in the same map order and never sorted them.
        int position = 0;
        for (const auto& [name, code] : mVehicleTypes) {
            if (code == vehicle->mTaskType) {
                mVehicleType->SelectAt(position);
                break;
            }
            ++position;
        }
    }
    ShowEquipment();
    SetShown(mCarMaterial, true);
    SetShown(Control("CarMaterialLabel"), true);
    if (mCarMaterial) {
        const int item = mCarMaterial->FindItem(vehicle->mMaterial);
        if (item >= 0)
            mCarMaterial->Select(item);
        else
            mCarMaterial->SelectAt(0);
    }
    SetShown(mDriver, true);
    SetShown(Control("DriverLabel"), true);
    // The driver list is shown for all vehicles but can be used only for the driver car type;
    // OnEvent applies the same rule when the type is changed.
    const bool driverCar = vehicle->mTaskType == kDriverCarType;
    SetActive(mDriver, driverCar);
    SetActive(Control("DriverLabel"), driverCar);
    if (driverCar && mDriver) {
        BLString name;
        bool loadedNow = false;
        // The vehicle stores a reference that the manager has to resolve, while the list holds
        // names. If no driver is found the name stays empty, and the first item is selected unless
        // the list has an item to match.
        if (!vehicle->mDriver.IsEmpty())
            if (EPrototypeManager* manager = GetPrototypeManager())
                if (EPrototype* driver = manager->FindPrototype(vehicle->mDriver, loadedNow))
                    name = driver->GetName().ToNarrow();
        const int item = mDriver->FindItem(name);
        if (item >= 0)
            mDriver->Select(item);
        else
            mDriver->SelectAt(0);
    }
    SetShown(mResistanceShot, true);
    SetShown(Control("ResistanceShotLabel"), true);
    if (mResistanceShot) mResistanceShot->SetText(Format("%.1f", vehicle->mShotResistance));
    for (const char* name :
         {"PassengersM", "PassengersP", "Passengers", "PLabel", "TransportsM", "TransportsP", "Transports",
          "TLabel", "SmokeM", "SmokeP", "SmokeD", "SmokeLabel"})
        SetShown(Control(name), true);
    mPassengers = vehicle->mNumPassengers;
    mTransports = vehicle->mNumTransports;
    ShowCount(mPassengersText, mPassengers);
    ShowCount(mTransportsText, mTransports);
    // Held in tenths so that the buttons can step by whole numbers: 0.5 becomes 5. Commit divides
    // by ten again.
    mSmoke = vehicle->mSmokeLevelDuration * 10.0f;
    ShowSmoke();
}

// The prototype pointer stays set after closing; Open replaces it.
void EPrototypeTraitsEditor::Close() {
    // Hiding takes the window off the desktop's modal windows.
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// Writes the controls into the prototype in memory: first the part for its class, then the use
// flags, doors, emitter and dirt spot common to all. It saves no file.
void EPrototypeTraitsEditor::Commit() {
    EPrototype* p = mPrototype;
    if (!p) return;
    // Changes the gender only when a known name is selected, so a number the list couldn't show is
    // kept.
    auto readGender = [&](int& gender) {
        const char* text = SelectedText(mGender);
        if (!text) return;
        for (int i = 0; i < 4; ++i)
            if (BLString(text).Compare(kGenderNames[i]) == 0) gender = i;
    };
    // Sets or clears each equipment bit on its own, leaving the other flags in the same word
    // untouched. Houses and persons never call it and so keep these bits.
    auto readEquipment = [&]() {
        for (int row = 1; row <= kEquipmentRows; ++row) {
            const unsigned bit = 1u << (15 + row);
            if (IsChecked(mEquipment, row))
                p->mFlags |= bit;
            else
                p->mFlags &= ~bit;
        }
    };
    switch (p->GetClassCode()) {
        case EPrototype::kPerson:
            if (auto* person = dynamic_cast<EPrototypePerson*>(p)) {
                readGender(person->mGender);
                ReadVoice(person->mVoice);
                // Has to come before the test for role 2, because the squad type and terrain class
                // depend on the newly chosen role and not on the old one.
                if (SelectedPosition(mPersonRole) >= 0) person->mRole = SelectedPosition(mPersonRole) + 1;
                if (person->mRole == 2) {
                    if (mSquadType && mSquadType->GetSelected())
                        for (const auto& [button, value] : mSquadButtons)
                            if (button == mSquadType->GetSelected()) person->mSquadType = value;
                    // The terrain class follows the role: 10 for squad members and 9 for everyone
                    // else, replacing whatever was stored.
                    person->mTerrainClass = 10;
                } else {
                    person->mTerrainClass = 9;
                }
                for (int row = 1; row <= kResistanceRows; ++row)
                    if (XElement* cell = CellOf(mResistance, row, 1))
                        person->mResistances[row] = float(std::atof(cell->GetText().GetText()));
                // With no material listed the prototype keeps its own.
                if (const char* material = SelectedText(mPersonMaterial)) person->mMaterial = material;
                if (mAnimalRole && mAnimalRole->GetSelected() >= 0)
                    person->mAnimalRole = int(mAnimalRole->GetItemData(mAnimalRole->GetSelected()));
            }
            break;
        case EPrototype::kVehicle:
            if (auto* vehicle = dynamic_cast<EPrototypeVehicle*>(p)) {
                ReadVoice(vehicle->mSound);
                readGender(vehicle->mGender);
                if (const char* type = SelectedText(mVehicleType)) {
                    const int code = VehicleTypeCode(type);
                    // Code 0 is a real type, so only -1 means that the name is unknown and the old
                    // type stays.
                    if (code >= 0) vehicle->mTaskType = code;
                }
                readEquipment();
                if (mProtoFile) vehicle->mWreck = BLWString(mProtoFile->GetText().GetText());
                if (const char* material = SelectedText(mCarMaterial)) vehicle->mMaterial = material;
                EPrototype* driver = nullptr;
                if (mDriver && mDriver->GetSelected() >= 0) {
                    const uint32_t index = mDriver->GetItemData(mDriver->GetSelected());
                    if (index < mDrivers.size()) driver = mDrivers[index];
                }
                vehicle->SetDriver(driver);
                if (mResistanceShot)
                    vehicle->mShotResistance = float(std::atof(mResistanceShot->GetText().GetText()));
                vehicle->mNumPassengers = mPassengers;
                vehicle->mNumTransports = mTransports;
                // Undoes the tenfold scale and keeps a floor of 0.1: a counter of 25 is stored as
                // 2.5, and a counter of 0, as loaded from a vehicle without a duration, is stored
                // as 0.1.
                vehicle->mSmokeLevelDuration = mSmoke / 10.0f < 0.1f ? 0.1f : mSmoke / 10.0f;
            }
            break;
        case EPrototype::kHouse:
        case EPrototype::kOpenHouse: break;
        default: readEquipment(); break;
    }
    // Runs for every class and over inactive rows as well, which hold the ticks Open loaded.
    for (int row = 1; row <= kUseFlagRows; ++row) {
        if (IsChecked(mUseFlags, row))
            p->mFlags |= UseFlagBit(row);
        else
            p->mFlags &= ~UseFlagBit(row);
    }
    p->mFlags &= ~UseFlagBit(15);
    if (p->GetClassCode() == EPrototype::kOpenHouse)
        if (auto* house = dynamic_cast<EPrototypeHouse*>(p)) {
            // Read only after the loop above, so that the doors follow the tick just made and not
            // the old flag.
            const bool locked = (p->mFlags & EPrototype::kLocked) != 0;
            for (const auto& record : house->mDoors) {
                auto* door = dynamic_cast<EPrototypeDoor*>(record.get());
                // Only entrance doors follow the house; inner doors and child records of other
                // types are left alone.
                if (!door || !door->mEntrance) continue;
                if (locked)
                    door->mActionType = 17;
                else if (door->mActionType == 17)
                    door->mActionType = 0;
            }
        }
    // Three outcomes: no selection keeps the stored emitter, "none" empties it, and any other
    // title is turned into a full path.
    if (const char* emitter = SelectedText(mEmitter)) {
        if (BLString(emitter).Compare("none") == 0)
            p->mExplosionEmitter.Empty();
        else
            p->mExplosionEmitter = BLWString(u"mod:/Emitter/") + BLWString(emitter) + BLWString(u".xml");
    }
    p->mDirtSpot = mDirtSpot && mDirtSpot->IsChecked();
    // With the dirt spot off the texture name is emptied too, so no name remains for a spot that
    // isn't drawn.
    const char* texture = p->mDirtSpot ? SelectedText(mDirtSpotTexture) : nullptr;
    p->mDirtSpotTexture = texture ? BLWString(texture) : BLWString();
}

// Returns true for events it has dealt with and false for the rest. Button clicks, list changes
// and the file requester's answer all arrive here.
bool EPrototypeTraitsEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    if (event->mType == XN_FILE_CHOSEN) {
        // The requester is shared, and its context names the button that opened it. Comparing it
        // with this dialog's Browse button keeps a file chosen for someone else out of the box.
        if (!g_pXFileRequester || g_pXFileRequester->mContext != mBrowse || !mBrowse) return false;
        protodialog::SetBoxText(mProtoFile, g_pXFileRequester->GetFileName().ToNarrow());
        return true;
    }
    if (event->mType == XN_CHANGED) {
        if (sender && sender == mPersonRole) {
            // These are positions, one less than the role: 1 is "Squad" and 4 is "Animal".
            const int selected = SelectedPosition(mPersonRole);
            SetShown(mSquadType, selected == 1);
            SetShown(mAnimalRole, selected == 4);
            SetShown(Control("AnimalRoleLabel"), selected == 4);
            if (auto* person = dynamic_cast<EPrototypePerson*>(mPrototype))
                SelectSquadType(person->mSquadType);
            return true;
        }
        // Switches the driver list on or off straight away; the vehicle's own type changes only
        // with Ok.
        if (sender && sender == mVehicleType) {
            const char* text = SelectedText(mVehicleType);
            if (!text) return false;
            const bool driverCar = VehicleTypeCode(text) == kDriverCarType;
            SetActive(mDriver, driverCar);
            SetActive(Control("DriverLabel"), driverCar);
            return true;
        }
        return false;
    }
    if (event->mType != XN_ACTIVATED || !sender) return false;
    // Nothing has to be undone, since the edits exist only in the controls and counters, which the
    // next Open reloads.
    if (sender == mCancel) {
        Close();
        return true;
    }
    if (sender == mOk) {
        Commit();
        Close();
        return true;
    }
    if (sender == mBrowse) {
        if (!g_pXFileRequester) return true;
        // Starts from the path in the box, or from the wrecks folder when the box is empty or
        // missing.
        const BLString typed = mProtoFile ? mProtoFile->GetText() : BLString();
        g_pXFileRequester->SetPath(typed.GetLength() > 0 ? BLWString(typed.GetText())
                                                         : BLWString(u"mod:Prototypes/Objects/Wrecks/"));
        // The last argument becomes the context that the file-chosen branch compares with mBrowse.
        // The answer arrives later as an event, so nothing is read here.
        g_pXFileRequester->Show(this, "Select Prototype", u".q4p", u"*.q4p",
                                XFileRequester::kOpen | XFileRequester::kRestrictB, mBrowse);
        return true;
    }
    if (sender == mDirtSpot) {
        SetActive(mDirtSpotTexture, mDirtSpot->IsChecked());
        return true;
    }
    if (sender == mPassengersM || sender == mPassengersP) {
        // The count stays between 0 and kMaxPlaces. At a limit the click changes nothing but still
        // counts as handled.
        if (sender == mPassengersM && mPassengers > 0) --mPassengers;
        if (sender == mPassengersP && mPassengers < kMaxPlaces) ++mPassengers;
        ShowCount(mPassengersText, mPassengers);
        return true;
    }
    if (sender == mTransportsM || sender == mTransportsP) {
        if (sender == mTransportsM && mTransports > 0) --mTransports;
        if (sender == mTransportsP && mTransports < kMaxPlaces) ++mTransports;
        ShowCount(mTransportsText, mTransports);
        return true;
    }
    if (sender == mSmokeM) {
        // Steps down by one and stops at 1, which Commit stores as 0.1, the smallest duration it
        // allows.
        if (mSmoke > 1.0f) mSmoke -= 1.0f;
        ShowSmoke();
        return true;
    }
    if (sender == mSmokeP) {
        if (mSmoke < 999.0f) {
            const bool shift = GetXInput().IsKeyDown(kShiftKeys[0]) || GetXInput().IsKeyDown(kShiftKeys[1]);
            // With shift held the counter becomes 120 whatever it was, stored as 12.0; otherwise
            // it grows by one until it reaches 999.
            mSmoke = shift ? 120.0f : mSmoke + 1.0f;
        }
        ShowSmoke();
        return true;
    }
    return false;
}
