/*
 * Fills the dialog from one person, lets the controls change on their own and writes them back
 * when Ok is clicked. The constructor finds the controls and fills the fixed lists once; Open
 * copies the person into them, and OnEvent then steps number boxes, swaps the role's controls or
 * ends the dialog. Ok runs Apply before Close, because Close clears the person that Apply writes
 * to. Radio buttons and list entries are tied to stored values through the tables at the top,
 * which Open and Apply read in opposite directions, so a change to a table affects both.
 */
#include "editor/prototypes/persontraitseditor.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XRadioGroup.h"

#include <cstdio>

namespace persontraits {

constexpr uint32_t kPersonFlagUsable = 0x4;
constexpr uint32_t kPersonFlagSirenwork = 0x1000000;
constexpr uint32_t kPersonFlagBlocked = 0x80000000u;
// Apply gives every person class 9 first and replaces it with 10 once the role turns out to be a
// squad role.
constexpr int kSquadTerrainClass = 10;
constexpr int kPersonTerrainClass = 9;

// A radio button's label and the value stored for it. The table order is only the order on screen
// and need not follow the values: in kGangster the button for 12 stands before the one for 11.
struct Button {
    const char* text;
    int value;
};
// Value 5 has no button. A civilian with behaviour 5 therefore opens with nothing checked, and Ok
// keeps the 5 unless a button is picked.
const Button kCivilian[] = {{"Normal", 0},   {"Gazer", 1}, {"Hostage", 2}, {"Taxi user", 3},
                            {"Bus user", 4}, {"Panic", 6}, {"Zombie", 7},  {"Ice Skater", 8}};
const Button kSquad[] = {
    {"Fire Fighter", 1}, {"Fire Fighter His", 5}, {"Police", 2}, {"Rescue", 3}, {"THW", 4}};
const Button kGangster[] = {
    {"Attack All", 0},          {"Attack Action Force", 1}, {"Guard Hostage", 2},
    {"Guard Passage", 3},       {"Civil armed", 4},         {"Civil unarmed", 5},
    {"Throw stones", 6},        {"Fistfight", 7},           {"Attack squad smart", 8},
    {"Throw molotov", 9},       {"Attack all smart", 10},   {"Attack persons, no gangster", 12},
    {"Attack all persons", 11}, {"Do Nothing", 13}};
const Button kAnimal[] = {
    {"Normal", 0},          {"Cat", 1},           {"Sheep", 2},      {"Cow", 3},         {"Wolf", 4},
    {"Horse", 5},           {"Deer", 6},          {"Crow", 7},       {"flying Dove", 8}, {"Seagull", 9},
    {"Attacking Wolf", 10}, {"walking Dove", 11}, {"Polarbear", 12}, {"Dog", 13}};
// These values exist only in the dialog. The person holds a default flag and a pool name instead:
// flag set is the default pool, flag clear with a name is a custom pool, flag clear with an empty
// name is none.
enum Pool { kPoolNone = 0, kPoolDefault = 1, kPoolCustom = 2 };
const Button kPools[] = {{"None", kPoolNone}, {"Default pool", kPoolDefault}, {"Custom pool", kPoolCustom}};

// The order is fixed by the role types: the entry at position n stands for type n + 1, so
// "Gangster" at position 2 is type 3. A new role must go where its type puts it.
const char* const kRoles[] = {"Civilian", "Squad", "Gangster", "Drowning", "Animal"};
// The position is the stored injury reason itself, the number that Apply passes to Kill.
const char* const kInjuryReasons[] = {
    "Unknown", "Fire", "Shot", "Energy", "Drown", "Atomic Contam.", "Chemical Contam.", "Biological Contam."};
// Screen order of the held items. The equipment bits have another order, and kEquipmentTable
// translates between the two, so moving a name here means changing that table too.
const char* const kHeldItems[EPersonTraitsEditor::kEquipmentItems] = {
    "None",           "Bottle",       "Chainsaw",      "Dealer Case",
    "Sirenwork Case", "Fireaxe",      "Firehose",      "Fire Extinguisher",
    "Flag",           "Flashgrenade", "Jackhammer",    "Jaws of Life",
    "Jumppad",        "Laptop",       "Megaphon",      "Pistol",
    "Roadblock",      "Rifle",        "Redirect sign", "THW Case",
    "TV Camera",      "Dummy Rifle",  "Gloves",        "Ventilator",
    "Handcuffs",      "BarrierTape",  "Welding"};
// Row n, counted from 1, shows element n of the person's resistance array; element 0 has no row.
const char* const kResistances[EPersonTraitsEditor::kResistanceRows] = {
    "Fire", "Shot", "Energy", "Drowning", "Contam. Atomic", "Contam. Chemical", "Contam. Biological"};

// Indexes into mNumbers, so the order must match the initializer in the constructor. The seven
// entries from kReactionRange to kCivilsFlee must also stay together, because the constructor
// walks them as one run for the gangster controls.
enum NumberIndex {
    kHealth,
    kLife,
    kInjuredDrain,
    kContamDrain,
    kMedicateGain,
    kReactionRange,
    kSightAngle,
    kShootRange,
    kSpread,
    kShootPower,
    kShootFreq,
    kCivilsFlee,
};

// The format also decides what precision survives: with "%4.0f" a health of 99.6 is shown as 100,
// and Ok reads back 100.
void SetNumber(XElement* box, const char* format, double value) {
    if (!box) return;
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    box->SetText(text);
}
// Separate from SetNumber because "%4i" needs an int argument; passing it a double would be
// undefined behaviour.
void SetInteger(XElement* box, const char* format, int value) {
    if (!box) return;
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    box->SetText(text);
}

} // namespace persontraits

using namespace persontraits;

// Indexed by equipment bit number plus one, with 0 for no equipment; the entry is the position in
// kHeldItems. Bit 2 gives index 3, whose entry 2 is "Chainsaw". Each position occurs once, so
// Apply can search the table backwards for the bit.
const int EPersonTraitsEditor::kEquipmentTable[kEquipmentItems] = {
    0, 7, 11, 2, 12, 16, 9, 15, 17, 6, 5, 4, 8, 18, 19, 14, 10, 1, 13, 3, 20, 21, 22, 23, 24, 25, 26};

// Finds each control by its name in the dialog file and fills the lists that do not depend on the
// scene. A control that is missing or of another type ends up null, which is why later code tests
// the pointers.
EPersonTraitsEditor::EPersonTraitsEditor() : ETraitsDialog(kDialogFile) {
    XDialogHolder* h = mHolder;
    mOk = h->FindControl("Ok");
    mCancel = h->FindControl("Cancel");
    mBlocked = traitsui::FindAs<XCheckBox>(h, "Blocked");
    mVisible = traitsui::FindAs<XCheckBox>(h, "Visible");
    mUsable = traitsui::FindAs<XCheckBox>(h, "Usable");
    mSirenwork = traitsui::FindAs<XCheckBox>(h, "Sirenwork");
    mStandardPath = traitsui::FindAs<XDropList>(h, "StandardPath");
    mEscapePath = traitsui::FindAs<XDropList>(h, "EscapePath");
    mInjured = traitsui::FindAs<XCheckBox>(h, "Injured");
    mInjuryReason = traitsui::FindAs<XDropList>(h, "InjuryReason");
    mBloodPuddle = traitsui::FindAs<XCheckBox>(h, "BloodPuddle");
    mContamination[0] = traitsui::FindAs<XCheckBox>(h, "Atomic");
    mContamination[1] = traitsui::FindAs<XCheckBox>(h, "Chemical");
    mContamination[2] = traitsui::FindAs<XCheckBox>(h, "Biological");
    mFleeing = traitsui::FindAs<XCheckBox>(h, "Fleeing");
    mRole = traitsui::FindAs<XDropList>(h, "Role");
    mGangsterGroup = traitsui::FindAs<XRadioGroup>(h, "GangsterBehaviour");
    mSquadGroup = traitsui::FindAs<XRadioGroup>(h, "Actionforce");
    mCivilianGroup = traitsui::FindAs<XRadioGroup>(h, "Civilian");
    mAnimalGroup = traitsui::FindAs<XRadioGroup>(h, "Animal");
    mPoolGroup = traitsui::FindAs<XRadioGroup>(h, "MessagePool");
    mCustomPool = traitsui::FindAs<XDropList>(h, "CustomPool");
    mEquipment = traitsui::FindAs<XDropList>(h, "Equipment");
    mResistance = traitsui::FindAs<XColumnList>(h, "Resistance");

    // Each entry gives the base name, the two step sizes, the low and high bounds, the text format
    // and whether the value is an integer; the loop below fills in the pointers. The high bound 0
    // of Health and Life is not used, since OnEvent takes the person's own maximum. Health stops
    // at 1 on the buttons, while Life can go down to 0.
    mNumbers = {{"Health", 1, 10, 1, 0, "%4.0f", false, nullptr, nullptr, nullptr},
                {"Life", 1, 10, 0, 0, "%4.0f", false, nullptr, nullptr, nullptr},
                {"InjuredLifeDrain", 0.25f, 1, 0, 1000, "%.2f", false, nullptr, nullptr, nullptr},
                {"ContamLifeDrain", 0.25f, 1, 0, 1000, "%.2f", false, nullptr, nullptr, nullptr},
                {"MedicateLifeGain", 0.25f, 1, 0, 1000, "%.2f", false, nullptr, nullptr, nullptr},
                {"ReactionRange", 0.5f, 5, 0, 1000, "%7.02f", false, nullptr, nullptr, nullptr},
                {"SightAngle", 1, 3, 0, 360, "%3.0f", false, nullptr, nullptr, nullptr},
                {"ShootRange", 0.5f, 5, 0, 1000, "%7.02f", false, nullptr, nullptr, nullptr},
                {"Spread", 1, 3, 0, 360, "%3.0f", false, nullptr, nullptr, nullptr},
                {"ShootPower", 1, 2, 0, 9999, "%4.0f", false, nullptr, nullptr, nullptr},
                {"ShootFreq", 250, 500, 0, 60000, "%4i", true, nullptr, nullptr, nullptr},
                {"CivilsFlee", 1, 10, 0, 1500, "%7.02f", false, nullptr, nullptr, nullptr}};
    // The control names are built from the base name: "Health" leads to "HealthValue", "HealthM"
    // and "HealthP".
    for (Number& n : mNumbers) {
        const BLString base(n.name);
        n.box = traitsui::FindAs<XEditBox>(h, (base + "Value").GetText());
        n.minus = h->FindControl((base + "M").GetText());
        n.plus = h->FindControl((base + "P").GetText());
    }
    // Must be in the same order as the numbers from kReactionRange on. The last label does not
    // follow the base name "CivilsFlee", so the names are written out.
    const char* const gangsterLabels[] = {"ReactionRangeLabel",  "SightAngleLabel", "ShootRangeLabel",
                                          "SpreadLabel",         "ShootPowerLabel", "ShootFreqLabel",
                                          "CivilsFleeRangeLabel"};
    for (int i = 0; i < 7; ++i) {
        const Number& n = mNumbers[size_t(kReactionRange + i)];
        for (XElement* e :
             {h->FindControl(gangsterLabels[i]), static_cast<XElement*>(n.box), n.minus, n.plus})
            if (e) mGangsterControls.push_back(e);
    }
    // These are greyed out together while the person is not injured. Only controls that were found
    // are collected, so the list holds no null.
    for (const char* name :
         {"LifeLabel", "LifeValue", "LifeM", "LifeP", "InjuryReasonLabel", "InjuryReason", "BloodPuddle"})
        if (XElement* e = h->FindControl(name)) mInjuryControls.push_back(e);

    if (mInjuryReason) {
        mInjuryReason->Clear();
        for (int i = 0; i < 8; ++i) mInjuryReason->AddItem(kInjuryReasons[i], uint32_t(i));
        mInjuryReason->SelectAt(0);
    }
    if (mRole) {
        mRole->Clear();
        for (const char* text : kRoles) mRole->AddItem(text, 0);
    }
    if (mEquipment) {
        mEquipment->Clear();
        for (const char* text : kHeldItems) mEquipment->AddItem(text, 0);
    }
    // Without a group the radios stay empty; Check then does nothing and CheckedValue gives -1.
    auto addButtons = [](XRadioGroup* group, std::vector<Radio>& radios, const Button* buttons,
                         size_t count) {
        if (!group) return;
        for (size_t i = 0; i < count; ++i)
            radios.push_back({group->AddButton(buttons[i].text), buttons[i].value});
    };
    addButtons(mGangsterGroup, mGangsterButtons, kGangster, std::size(kGangster));
    addButtons(mSquadGroup, mSquadButtons, kSquad, std::size(kSquad));
    addButtons(mCivilianGroup, mCivilianButtons, kCivilian, std::size(kCivilian));
    addButtons(mAnimalGroup, mAnimalButtons, kAnimal, std::size(kAnimal));
    addButtons(mPoolGroup, mPoolButtons, kPools, std::size(kPools));
    // The rows are added in the order of kResistances, which ResistanceCell and the person's array
    // both rely on.
    if (mResistance) {
        mResistance->SetColumn(0, 0.0f, XColumnSet::kText, "Type");
        mResistance->SetColumn(1, 0.7f, XColumnSet::kEdit, "Value");
        for (const char* text : kResistances) {
            XColumnListRow* row = mResistance->GetRow(mResistance->AddRow());
            if (row && row->GetCell(0)) row->GetCell(0)->SetText(text);
        }
        // The fire resistance is shown, not typed.
        traitsui::Activate(ResistanceCell(1), false);
    }
}

EPersonTraitsEditor::~EPersonTraitsEditor() = default;

// Gives the value cell of a row counted from 1, or null when the list, the row or the cell is
// missing.
XElement* EPersonTraitsEditor::ResistanceCell(int row) const {
    XColumnListRow* r = mResistance ? mResistance->GetRow(row) : nullptr;
    return r ? r->GetCell(1) : nullptr;
}

// Checks the button that stands for a stored value. It goes through the button's group so that the
// group drops its previous choice.
void EPersonTraitsEditor::Check(const std::vector<Radio>& radios, int value) {
    for (const Radio& r : radios)
        if (r.value == value && r.button) {
            if (XRadioGroup* group = dynamic_cast<XRadioGroup*>(r.button->GetParent()))
                group->Select(r.button);
            return;
        }
    // A value without a button: none is checked, and Ok leaves the value as it is.
    for (const Radio& r : radios)
        if (r.button) r.button->SetState(0);
    // The states were cleared directly on the buttons, so the group has to bring its own selection
    // in line. All the radios were added to one group, and the first button's parent is enough to
    // find it.
    if (!radios.empty() && radios.front().button)
        if (XRadioGroup* group = dynamic_cast<XRadioGroup*>(radios.front().button->GetParent()))
            group->UpdateSelection();
}

// The stored value of the checked button, or -1 for none. No table uses a negative value, so
// callers can take anything from 0 up as a real choice. The button's state is tested too, because
// being the group's selection does not by itself count as checked here.
int EPersonTraitsEditor::CheckedValue(const XRadioGroup* group, const std::vector<Radio>& radios) {
    XRadioButton* selected = group ? group->GetSelected() : nullptr;
    if (!selected || !selected->GetState()) return -1;
    for (const Radio& r : radios)
        if (r.button == selected) return r.value;
    return -1;
}

// Returns the element itself and not a copy, since OnEvent compares its address with those of
// Health and Life. The null test keeps a null sender from matching a number whose buttons were not
// found.
EPersonTraitsEditor::Number* EPersonTraitsEditor::NumberOf(const XElement* button) {
    for (Number& n : mNumbers)
        if (button && (button == n.minus || button == n.plus)) return &n;
    return nullptr;
}

void EPersonTraitsEditor::SetInjuryControlsActive(bool on) {
    for (XElement* e : mInjuryControls) traitsui::Activate(e, on);
}

// Shows the controls of one role type, hides the others and checks that role's default button. It
// also resets the message pool, to the default pool for civilians and to none for other roles.
// Open must therefore call it before it checks the person's real values.
void EPersonTraitsEditor::ShowRoleControls(int roleType) {
    traitsui::Reveal(mCivilianGroup, roleType == EPerson::kRoleCivilian);
    if (roleType == EPerson::kRoleCivilian) {
        Check(mCivilianButtons, 0);
        Check(mPoolButtons, kPoolDefault);
    } else {
        Check(mPoolButtons, kPoolNone);
    }
    traitsui::Reveal(mSquadGroup, roleType == EPerson::kRoleSquad);
    if (roleType == EPerson::kRoleSquad) Check(mSquadButtons, 1);
    for (XElement* e : mGangsterControls) traitsui::Reveal(e, roleType == EPerson::kRoleGangster);
    traitsui::Reveal(mGangsterGroup, roleType == EPerson::kRoleGangster);
    if (roleType == EPerson::kRoleGangster) Check(mGangsterButtons, 0);
    traitsui::Reveal(mAnimalGroup, roleType == EPerson::kRoleAnimal);
    if (roleType == EPerson::kRoleAnimal) Check(mAnimalButtons, 0);
    traitsui::Activate(mCustomPool, CheckedValue(mPoolGroup, mPoolButtons) == kPoolCustom);
}

// Only reads the person. The scene's paths and pools are listed anew on each opening, and a list
// has to be filled before the person's entry can be selected in it.
void EPersonTraitsEditor::Open(EPerson* person) {
    if (!person) return;
    mPerson = person;
    FillPathList(mStandardPath);
    FillPathList(mEscapePath);
    if (mStandardPath) mStandardPath->Sort(true);
    if (mEscapePath) mEscapePath->Sort(true);
    if (mCustomPool) {
        mCustomPool->Clear();
        if (EScene* scene = GetScene())
            for (auto* n = scene->mMessagePools.First(); n; n = scene->mMessagePools.Next(n))
                if (const EMessagePool* pool = n->GetValue()) {
                    // The pool whose name equals the person's is selected while the list is being
                    // filled. If none matches, no entry is selected here.
                    const int id = mCustomPool->AddItem(pool->mName, 0);
                    if (pool->mName.Compare(person->mCustomMessagePool.GetText()) == 0)
                        mCustomPool->Select(id);
                }
        traitsui::Activate(mCustomPool, false);
    }
    ShowFlag(mBlocked, person, kPersonFlagBlocked);
    traitsui::Tick(mVisible, !person->mHidden);
    ShowFlag(mUsable, person, kPersonFlagUsable);
    ShowFlag(mSirenwork, person, kPersonFlagSirenwork);
    SelectPath(mStandardPath, person->mStandardPathName);
    SelectPath(mEscapePath, person->mEscapePathName);

    SetNumber(mNumbers[kHealth].box, "%4.0f", person->mHealth);
    // Every life state from kInjured upwards ticks the box, not only kInjured itself.
    traitsui::Tick(mInjured, person->mLifeState >= EPerson::kInjured);
    SetNumber(mNumbers[kLife].box, "%4.0f", person->mLife);
    if (mInjuryReason) mInjuryReason->SelectAt(person->mInjuryReason);
    traitsui::Tick(mBloodPuddle, person->mBleeding != 0);
    SetInjuryControlsActive(traitsui::Ticked(mInjured));
    // The health buttons follow the box as its click does: left as an earlier person's
    // injury left them, a healthy person's health could not be stepped.
    traitsui::Activate(mNumbers[kHealth].minus, !traitsui::Ticked(mInjured));
    traitsui::Activate(mNumbers[kHealth].plus, !traitsui::Ticked(mInjured));
    SetNumber(mNumbers[kInjuredDrain].box, "%.2f", person->mInjuredLifeDrain);
    SetNumber(mNumbers[kContamDrain].box, "%.2f", person->mContaminationLifeDrain);
    SetNumber(mNumbers[kMedicateGain].box, "%.2f", person->mMedicateLifeGain);
    for (int k = 0; k < 3; ++k) traitsui::Tick(mContamination[k], person->mContaminated[k] != 0);
    PersonRoleInfo* role = person->GetRole();
    traitsui::Tick(mFleeing, role && role->mFleeing);

    // Looks for the highest equipment bit that is set. The list can show one item only, so with
    // bits 0 and 2 both set it shows the item of bit 2, and Ok then stores that bit alone.
    int k = 0;
    for (int bit = 31; bit >= 0; --bit)
        if (uint32_t(person->mEquipment) & (1u << bit)) {
            k = bit + 1;
            break;
        }
    if (mEquipment) {
        // A bit beyond the table is shown as "None", which also keeps the index inside the table.
        if (k < kEquipmentItems)
            mEquipment->SelectAt(kEquipmentTable[k]);
        else
            mEquipment->SelectAt(0);
    }

    for (int row = 1; row <= kResistanceRows; ++row)
        if (XElement* cell = ResistanceCell(row)) {
            SetNumber(cell, "%.1f", person->mResistance[row]);
            if (auto* box = dynamic_cast<XEditBox*>(cell)) box->SetAcceptAll(true);
        }

    const int roleType = person->GetRoleType();
    if (mRole) {
        // A role type outside 1 to 5 leaves the list without a selection, and in that state Apply
        // writes nothing.
        if (roleType >= 1 && roleType <= 5)
            mRole->SelectAt(roleType - 1);
        else
            mRole->Select(-1);
    }
    ShowRoleControls(roleType);
    if (auto* civilian = dynamic_cast<PersonRoleCivilian*>(role)) {
        Check(mCivilianButtons, civilian->GetBehaviour());
    } else if (auto* squad = dynamic_cast<PersonRoleSquad*>(role)) {
        // Type 0 has no button and is shown as type 1, "Fire Fighter"; Ok then stores the 1.
        Check(mSquadButtons, squad->mSquadType == 0 ? 1 : squad->mSquadType);
    } else if (auto* gangster = dynamic_cast<PersonRoleGangster*>(role)) {
        Check(mGangsterButtons, gangster->GetBehaviour());
        SetNumber(mNumbers[kReactionRange].box, "%7.02f", gangster->mReactionRange);
        SetNumber(mNumbers[kSightAngle].box, "%3.0f", gangster->mSightAngle);
        SetNumber(mNumbers[kShootRange].box, "%7.02f", gangster->mShootRange);
        SetNumber(mNumbers[kSpread].box, "%3.0f", gangster->mSpread);
        SetNumber(mNumbers[kShootPower].box, "%4.0f", gangster->mShootPower);
        SetInteger(mNumbers[kShootFreq].box, "%4i", gangster->mShootFrequency);
        SetNumber(mNumbers[kCivilsFlee].box, "%7.02f", gangster->mCivilsFleeRange);
    } else if (auto* animal = dynamic_cast<PersonRoleAnimal*>(role)) {
        Check(mAnimalButtons, animal->mAnimalKind);
    }
    // Comes after ShowRoleControls, which has just put the pool buttons on the role's default. The
    // flag is tested before the name, so a person with both set is shown with the default pool.
    if (person->mUseDefaultMessagePool)
        Check(mPoolButtons, kPoolDefault);
    else if (person->mCustomMessagePool.GetLength() > 0)
        Check(mPoolButtons, kPoolCustom);
    else
        Check(mPoolButtons, kPoolNone);
    traitsui::Activate(mCustomPool, CheckedValue(mPoolGroup, mPoolButtons) == kPoolCustom);
    ShowModal();
}

void EPersonTraitsEditor::Close() {
    mPerson = nullptr;
    HideModal();
}

// Reads the box after its state has changed. Ticking it sets the health box to 0 and stops the
// health buttons; unticking it fills in the person's full health and removes the blood puddle. The
// person is not touched before Ok.
void EPersonTraitsEditor::OnInjuredClicked() {
    const bool c = traitsui::Ticked(mInjured);
    SetInjuryControlsActive(c);
    traitsui::Activate(mNumbers[kHealth].minus, !c);
    traitsui::Activate(mNumbers[kHealth].plus, !c);
    if (c) {
        SetNumber(mNumbers[kHealth].box, "%4.0f", 0.0);
    } else {
        SetNumber(mNumbers[kHealth].box, "%4.0f", mPerson ? mPerson->mMaxHealth : 0.0f);
        traitsui::Tick(mBloodPuddle, false);
    }
}

// Writes the controls to the person, who must not be null; OnEvent checks that. The role comes
// first, because the fields written after it depend on which role the person then has.
void EPersonTraitsEditor::Apply() {
    EPerson* p = mPerson;
    const int selected = protodialog::SelectedPosition(mRole);
    // Without a selected role nothing is written at all, though OnEvent still closes the dialog.
    if (selected < 0) return;
    p->mTerrainClass = kPersonTerrainClass;
    const int type = selected + 1;
    // SetRole is called only for a real change of type. The role is fetched afterwards so that the
    // values below go to the role now in place.
    if (type != p->GetRoleType()) p->SetRole(type, false);
    PersonRoleInfo* role = p->GetRole();
    if (role && mFleeing) role->mFleeing = mFleeing->IsChecked();
    if (auto* civilian = dynamic_cast<PersonRoleCivilian*>(role)) {
        // Here and for the other roles, -1 means that no button is checked, and the stored value
        // is kept.
        if (const int v = CheckedValue(mCivilianGroup, mCivilianButtons); v >= 0) civilian->SetBehaviour(v);
    } else if (auto* squad = dynamic_cast<PersonRoleSquad*>(role)) {
        if (const int v = CheckedValue(mSquadGroup, mSquadButtons); v >= 0) squad->mSquadType = v;
        p->mTerrainClass = kSquadTerrainClass;
    } else if (auto* gangster = dynamic_cast<PersonRoleGangster*>(role)) {
        if (const int v = CheckedValue(mGangsterGroup, mGangsterButtons); v >= 0) gangster->SetBehaviour(v);
        gangster->mReactionRange = ReadFloat(mNumbers[kReactionRange].box);
        gangster->mShootFrequency = ReadInt(mNumbers[kShootFreq].box);
        gangster->mShootPower = ReadFloat(mNumbers[kShootPower].box);
        gangster->mShootRange = ReadFloat(mNumbers[kShootRange].box);
        gangster->mSightAngle = ReadFloat(mNumbers[kSightAngle].box);
        gangster->mSpread = ReadFloat(mNumbers[kSpread].box);
        gangster->mCivilsFleeRange = ReadFloat(mNumbers[kCivilsFlee].box);
    } else if (auto* animal = dynamic_cast<PersonRoleAnimal*>(role)) {
        if (const int v = CheckedValue(mAnimalGroup, mAnimalButtons); v >= 0) animal->mAnimalKind = v;
    }
    ApplyFlag(p, mBlocked, kPersonFlagBlocked, false);
    if (mVisible) {
        if (mVisible->IsChecked())
            p->Show();
        else
            p->Hide();
    }
    ApplyFlag(p, mUsable, kPersonFlagUsable, false);
    ApplyFlag(p, mSirenwork, kPersonFlagSirenwork, false);
    ReadPath(mStandardPath, p->mStandardPathName);
    ReadPath(mEscapePath, p->mEscapePathName);
    p->mHealth = ReadFloat(mNumbers[kHealth].box);
    if (traitsui::Ticked(mInjured)) {
        const int reason =
            mInjuryReason && mInjuryReason->GetSelected() >= 0 ? mInjuryReason->GetSelected() : 0;
        // The life is written after Kill so that the number in the box is the one that remains. A
        // life of 0 or less then makes the person dead, while 25, for example, leaves the state as
        // Kill set it.
        p->Kill(reason, true, -1);
        p->mLife = ReadFloat(mNumbers[kLife].box);
        if (p->mLife <= 0.0f) {
            p->mLifeState = EPerson::kDead;
            p->PlayDeadAnimation();
        }
    } else {
        p->Revive();
    }
    p->SetBleeding(traitsui::Ticked(mBloodPuddle));
    // The three rates cannot be negative: a typed -3 is stored as 0. The upper bound in mNumbers
    // limits the buttons only and is not applied here.
    auto rate = [](const XElement* box) {
        const float v = ReadFloat(box);
        return v > 0.0f ? v : 0.0f;
    };
    p->mInjuredLifeDrain = rate(mNumbers[kInjuredDrain].box);
    p->mContaminationLifeDrain = rate(mNumbers[kContamDrain].box);
    p->mMedicateLifeGain = rate(mNumbers[kMedicateGain].box);
    for (int k = 0; k < 3; ++k) {
        // A box that was not found leaves that kind of contamination as it is.
        if (!mContamination[k]) continue;
        if (mContamination[k]->IsChecked())
            p->Contaminate(k);
        else
            p->Decontaminate(k);
    }
    // The selection is compared with the positions in kEquipmentTable, so the list must keep the
    // order of kHeldItems. "None" at 0 and no selection both clear the equipment.
    const int item = mEquipment ? mEquipment->GetSelected() : -1;
    if (item <= 0) {
        p->SetEquipment(0);
    } else {
        // Open's lookup in reverse: position 2, "Chainsaw", is found at k = 3 and stored as 1 <<
        // 2, which is 4.
        for (int k = 1; k < kEquipmentItems; ++k)
            if (kEquipmentTable[k] == item) p->SetEquipment(int32_t(1u << (k - 1)));
    }
    // The fire row is read back from its text as well, although it cannot be typed in. All values
    // return with the one decimal that Open showed.
    for (int row = 1; row <= kResistanceRows; ++row)
        if (const XElement* cell = ResistanceCell(row)) p->mResistance[row] = ReadFloat(cell);
    // Every branch sets both the flag and the name, so no name from an earlier choice stays
    // behind. The default branch also takes -1, when no pool button is checked.
    switch (CheckedValue(mPoolGroup, mPoolButtons)) {
        case kPoolCustom: {
            p->mUseDefaultMessagePool = 0;
            const char* text = SelectedText(mCustomPool);
            p->mCustomMessagePool = text ? BLString(text) : BLString();
            break;
        }
        case kPoolNone:
            p->mUseDefaultMessagePool = 0;
            p->mCustomMessagePool = BLString();
            break;
        default:
            p->mCustomMessagePool = BLString();
            p->mUseDefaultMessagePool = 1;
            break;
    }
    // Comes last, when the flag and the name both have their final values.
    p->RefreshMessagePoolFlag();
}

// Handles a change of the role list, clicks, and buttons being held down. Holding matters only for
// the number buttons; for any other control it is ignored, so a held Ok does not apply the dialog.
bool EPersonTraitsEditor::OnEvent(const XEvent* event) {
    if (!event || !event->mSender) return false;
    XElement* sender = event->mSender;
    if (event->mType == XN_CHANGED) {
        if (sender != mRole || !mRole || mRole->GetSelected() < 0) return false;
        ShowRoleControls(protodialog::SelectedPosition(mRole) + 1);
        return true;
    }
    if (event->mType != XN_ACTIVATED && event->mType != XN_HELD) return false;
    const bool held = event->mType == XN_HELD;
    if (Number* n = NumberOf(sender)) {
        // Health and life are bounded by the person's own maximum: with a maximum of 100, a plus
        // step from 95 stops at 100 even if the step is larger than 5.
        float high = n->high;
        if (n == &mNumbers[kHealth]) high = mPerson ? mPerson->mMaxHealth : 0.0f;
        if (n == &mNumbers[kLife]) high = mPerson ? mPerson->mMaxLife : 0.0f;
        Step(n->box, sender == n->minus, held ? n->held : n->click, n->low, high, n->format, n->integer);
        return true;
    }
    if (held) return false;
    if (sender == mOk) {
        if (mPerson) Apply();
        Close();
        return true;
    }
    if (sender == mCancel) {
        Close();
        return true;
    }
    if (sender == mInjured) {
        OnInjuredClicked();
        return false; // the toggle is the box's own as well
    }
    // The event may come from the group or from one of its buttons, so both are accepted. The
    // custom pool list can be used only while "Custom pool" is checked.
    if (sender == mPoolGroup || (sender && sender->GetParent() == mPoolGroup)) {
        traitsui::Activate(mCustomPool, CheckedValue(mPoolGroup, mPoolButtons) == kPoolCustom);
        return true;
    }
    return false;
}
