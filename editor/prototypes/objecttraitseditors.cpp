/*
 * Edits the traits of one object of the scene: flags, equipment, linked persons and, for vehicles,
 * paths, energy and smoke. The holder picks an editor by the object's type. For vehicles and other
 * objects, Open copies the object's state into the controls and shows the dialog; the object stays
 * as it is until Ok runs Apply, and Cancel only closes. The shared base class loads the layout,
 * steps numbers, fills lists and turns flag bits into check marks and back. Paths and persons are
 * linked by name, not by pointer.
 */
#include "editor/prototypes/objecttraitseditors.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/persontraitseditor.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The order matters: row n, counted from 1, is paired with flag bit kEquipmentBitBase + n, so
// moving a text changes which flag its check box stands for.
const char* const kTraitEquipmentTexts[ETraitsDialog::kEquipmentRows] = {
    "Fire Extinguisher", "Jaws of Life", "Chainsaw",      "Firehose",
    "Jumppad",           "Roadblock",    "Flash grenade", "Fireaxe"};

// Masks for mObjectFlags. Each is a single bit of its own, because ApplyFlag tests and changes it
// without regard to the others; a new one must not fall on an equipment bit either.
constexpr uint32_t kTraitPersonEnclosed = 0x1;
constexpr uint32_t kTraitLocked = 0x2;
constexpr uint32_t kTraitUsable = 0x4;
constexpr uint32_t kTraitBulldozable = 0x8;
constexpr uint32_t kTraitTransportable = 0x10;
constexpr uint32_t kTraitPullable = 0x20;
constexpr uint32_t kTraitAccessible = 0x40;
constexpr uint32_t kTraitCoolable = 0x80;
constexpr uint32_t kTraitShootable = 0x100;
constexpr uint32_t kTraitCutable = 0x200;
constexpr uint32_t kTraitMegaphone = 0x400;
constexpr uint32_t kTraitRecoverable = 0x800;
constexpr uint32_t kTraitFlotsam = 0x1000;
constexpr uint32_t kTraitCarryable = 0x8000;
constexpr uint32_t kTraitBlocked = 0x80000000u;

// The format must take exactly one double. Text beyond 63 characters is cut off by snprintf.
void ShowNumber(XElement* e, const char* format, double value) {
    if (!e) return;
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    e->SetText(text);
}
// A named person: not empty and not "Unnamed".
bool IsNamedPerson(const EGenericObject* person) {
    const BLWString& name = person->GetName();
    return !name.IsEmpty() && name.Compare(u"Unnamed") != 0;
}

} // namespace

// ---- what the dialogs share ----

void traitsui::Tick(XCheckBox* box, bool on) {
    if (box) box->SetChecked(on);
}
// A missing box reads as not ticked. Where the two cases must differ, the caller tests the pointer
// too, as the vehicle's Apply does for the enclosed person.
bool traitsui::Ticked(const XCheckBox* box) {
    return box && box->IsChecked();
}

ETraitsDialog::ETraitsDialog(const char* file) {
    mHolder = new XDialogHolder();
    // This object is the listener, so the events of the controls arrive in the derived editor's
    // OnEvent.
    mHolder->Load(EEditor::GetDialogFolder() + file, "Traits Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

ETraitsDialog::~ETraitsDialog() {
    mHolder->Free();
    delete mHolder;
}

XElement* ETraitsDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool ETraitsDialog::IsOpen() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void ETraitsDialog::ShowModal() {
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            // Taken off before it is added, so that opening an editor that is already shown does
            // not give it a second place among the modal windows.
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    // Where Ok is, so that a script driving the editor can close the dialog.
    if (const XElement* ok = mHolder->FindControl("Ok")) {
        const XRect r = ok->GetRect();
        EditorLog("traits editor shown, ok at %.0f %.0f", double(r.x + r.width / 2),
                  double(r.y + r.height / 2));
    }
}

void ETraitsDialog::HideModal() {
    // Hiding takes the window off the desktop's modal windows.
    if (XDialog* dialog = mHolder->GetDialog()) {
        if (dialog->IsVisible()) EditorLog("traits editor closed");
        dialog->SetVisible(false);
    }
}

// Reads the number at the start of the text: "12abc" gives 12, while "abc", an empty text and a
// missing box give 0. Leading blanks are skipped, which the padded "%4.0f" of the energy box
// relies on.
float ETraitsDialog::ReadFloat(const XElement* box) {
    return box ? float(std::atof(box->GetText().GetText())) : 0.0f;
}

// Stops at the first character that is no digit, so "7.9" gives 7.
int ETraitsDialog::ReadInt(const XElement* box) {
    return box ? std::atoi(box->GetText().GetText()) : 0;
}

// Moves the number in the box by one step, starting from the text as it stands, typed or stepped.
// Only the bound in the direction of the step is applied: with low 0 and step 50, minus takes 30
// to 0, but with high 200 and step 1, minus takes 300 to 299 and not to 200.
void ETraitsDialog::Step(XEditBox* box, bool minus, float step, float low, float high, const char* format,
                         bool integer) {
    if (!box) return;
    const float value = integer ? float(ReadInt(box)) : ReadFloat(box);
    float result = minus ? value - step : value + step;
    if (minus)
        result = result > low ? result : low;
    else
        result = result < high ? result : high;
    char text[64];
    // The format has to fit the branch, an int conversion here and a floating-point one below;
    // snprintf has no defined result for a mismatch.
    if (integer)
        std::snprintf(text, sizeof text, format, int(result));
    else
        std::snprintf(text, sizeof text, format, double(result));
    box->SetText(text);
}

void ETraitsDialog::FillPathList(XDropList* list) {
    if (!list) return;
    list->Clear();
    // Must stay the first entry and keep this text: SelectPath falls back to position 0, and
    // ReadPath turns "none" into an empty name.
    list->AddItem("none", 0);
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
            if (auto* path = dynamic_cast<EPath*>(n->GetValue()))
                list->AddItem(path->GetName().ToNarrow(), 0);
}

// An empty name, or one that is not in the list, selects the first entry. Ok then stores an empty
// name, so a link to a path that is gone from the scene is dropped.
void ETraitsDialog::SelectPath(XDropList* list, const BLWString& name) {
    if (!list) return;
    const int item = name.IsEmpty() ? -1 : list->FindItem(name.ToNarrow());
    if (item >= 0)
        list->Select(item);
    else
        list->SelectAt(0);
}

const char* ETraitsDialog::SelectedText(const XDropList* list) {
    return list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
}

// Without a selection the stored name stays as it was; only "none" empties it.
void ETraitsDialog::ReadPath(const XDropList* list, BLWString& name) {
    const char* text = SelectedText(list);
    if (!text) return;
    const BLString chosen(text);
    name = chosen.Compare("none") == 0 ? BLWString() : BLWString(chosen.GetText());
}

bool ETraitsDialog::IsInjuredOrDead(const EGenericObject* object) {
    const auto* person = dynamic_cast<const EPerson*>(object);
    // The life states are compared by order: kInjured and every state above it count. Objects that
    // are not persons fail the cast and give false.
    return person && person->mLifeState >= EPerson::kInjured;
}

bool ETraitsDialog::IsHealthyInHouse(const EGenericObject* object) {
    const auto* person = dynamic_cast<const EPerson*>(object);
    return person && person->mLifeState == EPerson::kHealthy && person->GetContainingHouse() != nullptr;
}

// Offers the named persons of the scene that meet the condition and selects the one given by name.
// There is no "none" entry as in the path lists, and a name that is not found selects nothing
// here: a person linked as injured who is healthy by now no longer appears.
void ETraitsDialog::FillPersonList(XDropList* list, const BLWString& name,
                                   bool (*condition)(const EGenericObject*)) {
    if (!list) return;
    list->Clear();
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* person = dynamic_cast<EGenericObject*>(n->GetValue());
            // The link is stored as a name, so persons without a name of their own are left out;
            // nothing could tell them apart.
            if (person && IsNamedPerson(person) && condition(person))
                list->AddItem(person->GetName().ToNarrow(), 0);
        }
    const int item = name.IsEmpty() ? -1 : list->FindItem(name.ToNarrow());
    if (item >= 0) list->Select(item);
}

// Without a selection the result is an empty name, whereas ReadPath keeps the old one in that
// case.
BLWString ETraitsDialog::ChosenPerson(const XDropList* list) {
    const char* text = SelectedText(list);
    return text ? BLWString(text) : BLWString();
}

void ETraitsDialog::ShowFlag(XCheckBox* box, const EGenericObject* object, uint32_t bit) {
    traitsui::Tick(box, (object->mObjectFlags & bit) != 0);
}

// Brings one flag bit in line with its check box; a missing box leaves the bit alone. The toggle
// way goes through ToggleFlags, the other through AddFlags or RemoveFlags, which are called even
// if the bit already has the wanted state.
void ETraitsDialog::ApplyFlag(EGenericObject* object, const XCheckBox* box, uint32_t bit, bool toggle) {
    if (!box) return;
    const bool on = box->IsChecked();
    if (toggle) {
        // Flips only on a difference: a set bit with a ticked box stays, a set bit with a cleared
        // box is turned off. Without the comparison each Ok would invert the flag.
        if (((object->mObjectFlags & bit) != 0) != on) object->ToggleFlags(bit);
    } else if (on) {
        object->AddFlags(bit);
    } else {
        object->RemoveFlags(bit);
    }
}

// Null when the list or the row is missing or when the first cell holds no check box; Tick and
// ApplyEquipment both accept that.
XCheckBox* ETraitsDialog::EquipmentBox(XColumnList* list, int row) {
    XColumnListRow* r = list ? list->GetRow(row) : nullptr;
    return r ? dynamic_cast<XCheckBox*>(r->GetCell(0)) : nullptr;
}

void ETraitsDialog::BuildEquipmentList(XColumnList* list) {
    if (!list) return;
    // The check boxes have to be in column 0, where EquipmentBox looks for them, and the texts in
    // column 1.
    list->SetColumn(0, 0.0f, XColumnSet::kCheck, "x");
    list->SetColumn(1, 0.12f, XColumnSet::kText, "Equipment");
    for (const char* text : kTraitEquipmentTexts) {
        XColumnListRow* row = list->GetRow(list->AddRow());
        if (row && row->GetCell(1)) row->GetCell(1)->SetText(text);
    }
}

void ETraitsDialog::ShowEquipment(XColumnList* list, const EGenericObject* object) {
    // Starts at 1, so the first row uses bit kEquipmentBitBase + 1 and the bit at the base itself
    // is never touched. ApplyEquipment must use the same shift, or Ok would write other flags than
    // those shown.
    for (int n = 1; n <= kEquipmentRows; ++n)
        traitsui::Tick(EquipmentBox(list, n), (object->mObjectFlags & (1u << (kEquipmentBitBase + n))) != 0);
}

void ETraitsDialog::ApplyEquipment(XColumnList* list, EGenericObject* object) {
    for (int n = 1; n <= kEquipmentRows; ++n)
        if (XCheckBox* box = EquipmentBox(list, n))
            ApplyFlag(object, box, 1u << (kEquipmentBitBase + n), false);
}

// ---- vehicles ----

EVehicleTraitsEditor::EVehicleTraitsEditor() : ETraitsDialog(kDialogFile) {
    // These names tie the members to the layout file; a control renamed on one side only is no
    // longer found.
    XDialogHolder* h = mHolder;
    mOk = h->FindControl("Ok");
    mCancel = h->FindControl("Cancel");
    mBlocked = traitsui::FindAs<XCheckBox>(h, "Blocked");
    mVisible = traitsui::FindAs<XCheckBox>(h, "Visible");
    mCoolable = traitsui::FindAs<XCheckBox>(h, "Coolable");
    mTransportable = traitsui::FindAs<XCheckBox>(h, "Transportable");
    mUsable = traitsui::FindAs<XCheckBox>(h, "Usable");
    mPersonEnclosed = traitsui::FindAs<XCheckBox>(h, "PersonEnclosed");
    mShootable = traitsui::FindAs<XCheckBox>(h, "Shootable");
    mRecoverable = traitsui::FindAs<XCheckBox>(h, "Recoverable");
    mWreck = traitsui::FindAs<XCheckBox>(h, "Wreck");
    mTransportWreck = traitsui::FindAs<XCheckBox>(h, "TransportWreck");
    mParking = traitsui::FindAs<XCheckBox>(h, "Parking");
    mStandardPath = traitsui::FindAs<XDropList>(h, "StandardPath");
    mEscapePath = traitsui::FindAs<XDropList>(h, "EscapePath");
    mEnergy = traitsui::FindAs<XEditBox>(h, "EnergyValue");
    mEnergyM = h->FindControl("EnergyM");
    mEnergyP = h->FindControl("EnergyP");
    mEquipment = traitsui::FindAs<XColumnList>(h, "Equipment");
    mEnclosedPersonLabel = h->FindControl("EnclosedPersonLabel");
    mEnclosedPerson = traitsui::FindAs<XDropList>(h, "EnclosedPerson");
    mResistanceShot = traitsui::FindAs<XEditBox>(h, "ResistanceShot");
    mSmokeM = h->FindControl("SmokeM");
    mSmokeP = h->FindControl("SmokeP");
    mSmoke = traitsui::FindAs<XEditBox>(h, "SmokeD");
    BuildEquipmentList(mEquipment);
    if (mResistanceShot) mResistanceShot->SetAcceptAll(true);
}

EVehicleTraitsEditor::~EVehicleTraitsEditor() = default;

void EVehicleTraitsEditor::Open(EVehicle* vehicle) {
    if (!vehicle) return;
    mVehicle = vehicle;
    // Filled anew at each opening, as the scene's paths may have changed, and before SelectPath
    // looks for the vehicle's paths in them.
    FillPathList(mStandardPath);
    FillPathList(mEscapePath);
    ShowFlag(mBlocked, vehicle, kTraitBlocked);
    traitsui::Tick(mVisible, !vehicle->mHidden);
    ShowFlag(mCoolable, vehicle, kTraitCoolable);
    ShowFlag(mTransportable, vehicle, kTraitTransportable);
    ShowFlag(mUsable, vehicle, kTraitUsable);
    ShowFlag(mShootable, vehicle, kTraitShootable);
    ShowFlag(mRecoverable, vehicle, kTraitRecoverable);
    ShowFlag(mPersonEnclosed, vehicle, kTraitPersonEnclosed);
    traitsui::Tick(mParking, vehicle->mLightsOff);
    traitsui::Reveal(mParking, vehicle->IsCivilVehicle());
    traitsui::Tick(mWreck, vehicle->mWreck);
    traitsui::Tick(mTransportWreck, vehicle->mTransportWreck);
    ShowEquipment(mEquipment, vehicle);
    SelectPath(mStandardPath, vehicle->mStandardPath);
    SelectPath(mEscapePath, vehicle->mEscapePath);
    ShowNumber(mEnergy, "%4.0f", vehicle->mHealth);
    ShowNumber(mResistanceShot, "%.1f", vehicle->mShotResistance);
    FillPersonList(mEnclosedPerson, vehicle->mEnclosedPersonName, IsInjuredOrDead);
    // The label and the list follow the check box, which must have been set from the flag by now;
    // read earlier, it would still show the vehicle opened before.
    traitsui::Activate(mEnclosedPersonLabel, traitsui::Ticked(mPersonEnclosed));
    traitsui::Activate(mEnclosedPerson, traitsui::Ticked(mPersonEnclosed));
    // The box shows ten times the stored value, and Apply divides again: 2.5 is shown as 25 and
    // returns as 2.5. Decimals are rounded away, so 2.54 also shows 25 and becomes 2.5 on Ok.
    ShowNumber(mSmoke, "%.0f", vehicle->mSmokeLevelDuration * 10.0f);
    ShowModal();
}

void EVehicleTraitsEditor::Close() {
    // Without a vehicle a later Ok applies nothing.
    mVehicle = nullptr;
    HideModal();
}

// Needs mVehicle, which OnEvent tests before the call. A check box missing from the layout leaves
// its trait unchanged.
void EVehicleTraitsEditor::Apply() {
    EVehicle* v = mVehicle;
    ApplyFlag(v, mBlocked, kTraitBlocked, false);
    ApplyFlag(v, mCoolable, kTraitCoolable, false);
    ApplyFlag(v, mTransportable, kTraitTransportable, true);
    if (mVisible) {
        if (mVisible->IsChecked())
            v->Show();
        else
            v->Hide();
    }
    ApplyFlag(v, mUsable, kTraitUsable, false);
    ApplyFlag(v, mShootable, kTraitShootable, false);
    ApplyFlag(v, mRecoverable, kTraitRecoverable, true);
    // The flag and the name change together, so a cleared flag leaves no old name behind. With no
    // check box in the layout neither branch runs and both stay.
    if (traitsui::Ticked(mPersonEnclosed)) {
        v->AddFlags(kTraitPersonEnclosed);
        v->mEnclosedPersonName = ChosenPerson(mEnclosedPerson);
    } else if (mPersonEnclosed) {
        v->RemoveFlags(kTraitPersonEnclosed);
        v->mEnclosedPersonName = BLWString();
    }
    ApplyEquipment(mEquipment, v);
    if (mResistanceShot) v->mShotResistance = ReadFloat(mResistanceShot);
    if (mEnergy) {
        v->mHealth = ReadFloat(mEnergy);
        // A squad vehicle given energy again takes commands again.
        if (v->mHealth != 0.0f && !v->IsCivilVehicle()) v->SetCommandsEnabled(true);
    }
    if (mParking) v->SetLightsOff(mParking->IsChecked());
    if (mWreck) v->SetWreckInEditor(mWreck->IsChecked());
    if (mTransportWreck) v->mTransportWreck = mTransportWreck->IsChecked();
    ReadPath(mStandardPath, v->mStandardPath);
    ReadPath(mEscapePath, v->mEscapePath);
    if (mSmoke) {
        const float smoke = ReadFloat(mSmoke) / 10.0f;
        // Keeps the duration from reaching zero: a box with 0, a negative number or no number at
        // all stores 0.01.
        v->mSmokeLevelDuration = smoke < 0.01f ? 0.01f : smoke;
    }
}

// Takes clicks and the events of a button held down. Ok and Cancel react to clicks only; the plus
// and minus buttons react to both, with a larger step while held.
bool EVehicleTraitsEditor::OnEvent(const XEvent* event) {
    if (!event || !event->mSender || (event->mType != XN_ACTIVATED && event->mType != XN_HELD)) return false;
    XElement* sender = event->mSender;
    const bool held = event->mType == XN_HELD;
    if (!held && sender == mOk) {
        // Apply has to run before Close, which clears mVehicle.
        if (mVehicle) Apply();
        Close();
        return true;
    }
    if (!held && sender == mCancel) {
        Close();
        return true;
    }
    if (sender == mEnergyM || sender == mEnergyP) {
        // The vehicle's own maximum is the upper bound: with a maximum of 200, a held plus takes
        // 180 to 200 instead of 230.
        const float high = mVehicle ? mVehicle->mMaxHealth : 0.0f;
        Step(mEnergy, sender == mEnergyM, held ? 50.0f : 1.0f, 0.0f, high, "%4.0f");
        return true;
    }
    if (sender == mSmokeM || sender == mSmokeP) {
        // The bounds are in the box's tenfold units, so the buttons reach durations from 0.1 to
        // 99.9.
        Step(mSmoke, sender == mSmokeM, held ? 10.0f : 1.0f, 1.0f, 999.0f, "%.0f");
        return true;
    }
    return false;
}

// ---- every other object ----

bool EObjectTraitsEditor::IsHouse(const EGenericObject* object) {
    // Both house types count, and null is no house.
    return object && (object->GetType() == kActorHouse || object->GetType() == kActorOpenHouse);
}

EObjectTraitsEditor::EObjectTraitsEditor() : ETraitsDialog(kDialogFile) {
    XDialogHolder* h = mHolder;
    mOk = h->FindControl("Ok");
    mCancel = h->FindControl("Cancel");
    mBlocked = traitsui::FindAs<XCheckBox>(h, "Blocked");
    mVisible = traitsui::FindAs<XCheckBox>(h, "Visible");
    mCoolable = traitsui::FindAs<XCheckBox>(h, "Coolable");
    mUsable = traitsui::FindAs<XCheckBox>(h, "Usable");
    mMegaphone = traitsui::FindAs<XCheckBox>(h, "Megaphone");
    mTransportWreck = traitsui::FindAs<XCheckBox>(h, "TransportWreck");
    mCutable = traitsui::FindAs<XCheckBox>(h, "Cutable");
    mTransportable = traitsui::FindAs<XCheckBox>(h, "Transportable");
    mShootable = traitsui::FindAs<XCheckBox>(h, "Shootable");
    mRecoverable = traitsui::FindAs<XCheckBox>(h, "Recoverable");
    mBulldozable = traitsui::FindAs<XCheckBox>(h, "Bulldozable");
    mFlotsam = traitsui::FindAs<XCheckBox>(h, "Flotsam");
    mPullable = traitsui::FindAs<XCheckBox>(h, "Pullable");
    mCarryable = traitsui::FindAs<XCheckBox>(h, "Carryable");
    mEquipmentLabel = h->FindControl("EquipmentLabel");
    mEquipment = traitsui::FindAs<XColumnList>(h, "Equipment");
    mLocked = traitsui::FindAs<XCheckBox>(h, "Locked");
    mAccessible = traitsui::FindAs<XCheckBox>(h, "Accessible");
    mIsBlocking = traitsui::FindAs<XCheckBox>(h, "IsBlocking");
    mBlockedTarget = traitsui::FindAs<XDropList>(h, "BlockedTarget");
    mHasWindowInjured = traitsui::FindAs<XCheckBox>(h, "HasWindowInjured");
    mWindowInjured = traitsui::FindAs<XDropList>(h, "WindowInjured");
    BuildEquipmentList(mEquipment);
}

EObjectTraitsEditor::~EObjectTraitsEditor() = default;

void EObjectTraitsEditor::Open(EGenericObject* object) {
    if (!object) return;
    mObject = object;
    // Kept for Apply, which has to write the same group of traits that is made active here.
    mHouse = IsHouse(object);
    // Pairs each check box with its bit for showing. Apply lists the pairs again, because it
    // splits them by house and writes some by toggling; a new flag needs an entry in both places.
    const struct {
        XCheckBox* box;
        uint32_t bit;
    } flags[] = {{mBlocked, kTraitBlocked},         {mCoolable, kTraitCoolable},
                 {mShootable, kTraitShootable},     {mTransportable, kTraitTransportable},
                 {mCutable, kTraitCutable},         {mPullable, kTraitPullable},
                 {mUsable, kTraitUsable},           {mMegaphone, kTraitMegaphone},
                 {mLocked, kTraitLocked},           {mAccessible, kTraitAccessible},
                 {mRecoverable, kTraitRecoverable}, {mBulldozable, kTraitBulldozable},
                 {mFlotsam, kTraitFlotsam},         {mCarryable, kTraitCarryable}};
    for (const auto& f : flags) ShowFlag(f.box, object, f.bit);
    traitsui::Tick(mVisible, !object->mHidden);
    traitsui::Tick(mTransportWreck, object->mTransportWreck);
    ShowEquipment(mEquipment, object);

    // These traits belong to objects that are not houses. The state is set both ways at each
    // opening, since the same dialog serves one object after another and would keep what the last
    // one left.
    for (XElement* plain :
         std::initializer_list<XElement*>{mCutable, mTransportable, mShootable, mRecoverable, mBulldozable,
                                          mFlotsam, mPullable, mCarryable, mEquipmentLabel, mEquipment})
        traitsui::Activate(plain, !mHouse);
    // The header and the rows get the same state cell by cell, so that the check boxes inside the
    // list follow it as well.
    if (mEquipment) {
        if (XColumnListRow* header = mEquipment->GetHeader())
            for (int c = 0; c < header->GetChildSlotCount(); ++c)
                traitsui::Activate(header->GetCell(c), !mHouse);
        for (int i = 0; i < mEquipment->GetRowCount(); ++i)
            if (XColumnListRow* row = mEquipment->GetRowAt(i))
                for (int c = 0; c < row->GetChildSlotCount(); ++c)
                    traitsui::Activate(row->GetCell(c), !mHouse);
    }
    // The opposite group: these two are active for houses only.
    traitsui::Activate(mLocked, mHouse);
    traitsui::Activate(mAccessible, mHouse);

    // The blocking person uses the same name field as a vehicle's enclosed person, but here
    // mHasEnclosedPerson says whether the link exists, not a flag bit.
    FillPersonList(mBlockedTarget, object->mEnclosedPersonName, IsInjuredOrDead);
    traitsui::Tick(mIsBlocking, object->mHasEnclosedPerson);
    traitsui::Activate(mBlockedTarget, traitsui::Ticked(mIsBlocking));

    // Emptied for every object, so that the names offered for an earlier house do not remain.
    if (mWindowInjured) mWindowInjured->Clear();
    if (!mHouse) {
        // Hidden, the box must not keep a check an earlier house gave it: Ok would link a
        // window person to an object that has no windows.
        traitsui::Tick(mHasWindowInjured, false);
        traitsui::Reveal(mWindowInjured, false);
        traitsui::Reveal(mHasWindowInjured, false);
    } else {
        // Offers healthy persons who are inside some house; the condition does not ask whether it
        // is this one.
        FillPersonList(mWindowInjured, object->mSecondPersonName, IsHealthyInHouse);
        traitsui::Tick(mHasWindowInjured, object->mHasSecondPerson);
        traitsui::Activate(mWindowInjured, traitsui::Ticked(mHasWindowInjured));
        traitsui::Reveal(mWindowInjured, true);
        traitsui::Reveal(mHasWindowInjured, true);
    }
    ShowModal();
}

void EObjectTraitsEditor::Close() {
    // As with vehicles, an Ok that arrives after this finds no object and changes nothing.
    mObject = nullptr;
    HideModal();
}

// Needs mObject, tested by OnEvent, and the mHouse that Open worked out for that same object.
void EObjectTraitsEditor::Apply() {
    EGenericObject* o = mObject;
    if (mVisible) {
        if (mVisible->IsChecked())
            o->Show();
        else
            o->Hide();
    }
    ApplyFlag(o, mBlocked, kTraitBlocked, false);
    ApplyFlag(o, mCoolable, kTraitCoolable, false);
    ApplyFlag(o, mUsable, kTraitUsable, false);
    ApplyFlag(o, mMegaphone, kTraitMegaphone, false);
    // The mark and the name are written as a pair. Unlike the vehicle's enclosed person, a check
    // box missing from the layout counts as cleared here and removes the link.
    if (traitsui::Ticked(mIsBlocking)) {
        o->mHasEnclosedPerson = true;
        o->mEnclosedPersonName = ChosenPerson(mBlockedTarget);
    } else {
        o->mHasEnclosedPerson = false;
        o->mEnclosedPersonName = BLWString();
    }
    // For anything but a house Open has cleared this box, so the else branch runs and takes away a
    // link the object may have had.
    if (traitsui::Ticked(mHasWindowInjured)) {
        o->mHasSecondPerson = true;
        o->mSecondPersonName = ChosenPerson(mWindowInjured);
    } else {
        o->mHasSecondPerson = false;
        o->mSecondPersonName = BLWString();
    }
    // Mirrors the activation in Open: only traits whose controls were active are written. A house
    // keeps its transport and equipment bits as they were, and other objects keep their locked and
    // accessible bits.
    if (mHouse) {
        ApplyFlag(o, mLocked, kTraitLocked, false);
        ApplyFlag(o, mAccessible, kTraitAccessible, false);
    } else {
        ApplyFlag(o, mCutable, kTraitCutable, false);
        ApplyFlag(o, mTransportable, kTraitTransportable, false);
        ApplyFlag(o, mShootable, kTraitShootable, true);
        ApplyFlag(o, mRecoverable, kTraitRecoverable, true);
        ApplyFlag(o, mBulldozable, kTraitBulldozable, true);
        ApplyFlag(o, mFlotsam, kTraitFlotsam, true);
        ApplyFlag(o, mPullable, kTraitPullable, true);
        ApplyFlag(o, mCarryable, kTraitCarryable, true);
        ApplyEquipment(mEquipment, o);
    }
    if (mTransportWreck) o->mTransportWreck = mTransportWreck->IsChecked();
}

bool EObjectTraitsEditor::OnEvent(const XEvent* event) {
    // Only clicks matter, as this dialog has no buttons that step a number while held.
    if (!event || !event->mSender || event->mType != XN_ACTIVATED) return false;
    XElement* sender = event->mSender;
    if (sender == mOk) {
        if (mObject) Apply();
        Close();
        return true;
    }
    if (sender == mCancel) {
        Close();
        return true;
    }
    // Changes the controls only. The link itself is written by Apply, so Cancel still discards the
    // choice.
    if (sender == mIsBlocking) {
        traitsui::Activate(mBlockedTarget, traitsui::Ticked(mIsBlocking));
        return true;
    }
    if (sender == mHasWindowInjured) {
        traitsui::Activate(mWindowInjured, traitsui::Ticked(mHasWindowInjured));
        return true;
    }
    return false;
}

// ---- the holder ----

EObjectTraitsEditors::EObjectTraitsEditors() : EEditorSeam("EObjectTraitsEditors") {
    // All three editors are made here and owned until the destructor; Open and CloseAll use them
    // without a null test.
    mPerson = new EPersonTraitsEditor();
    mVehicle = new EVehicleTraitsEditor();
    mObjectEditor = new EObjectTraitsEditor();
}

EObjectTraitsEditors::~EObjectTraitsEditors() {
    delete mPerson;
    delete mVehicle;
    delete mObjectEditor;
}

void EObjectTraitsEditors::Open(EGenericObject* object) {
    if (!object) return;
    mObject = object;
    // The type chooses the editor and the cast then confirms the class: an object typed as a
    // vehicle that is no EVehicle opens no dialog. Every type other than vehicle and person,
    // houses included, goes to the general editor.
    if (object->GetType() == kActorVehicle) {
        Note("OpenVehicle");
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) mVehicle->Open(vehicle);
    } else if (object->GetType() == kActorPerson) {
        Note("OpenPerson");
        if (auto* person = dynamic_cast<EPerson*>(object)) mPerson->Open(person);
    } else {
        Note("OpenObject");
        mObjectEditor->Open(object);
    }
}

void EObjectTraitsEditors::CloseAll() {
    // Only editors that are showing get closed. For the vehicle and the object editor this works
    // like Cancel: nothing is applied, and their pointer to the object is dropped.
    if (mPerson->IsOpen()) mPerson->Close();
    if (mVehicle->IsOpen()) mVehicle->Close();
    if (mObjectEditor->IsOpen()) mObjectEditor->Close();
    mObject = nullptr;
}
