/*
 * Edits the lights of one prototype in a modal dialog with its own 3D preview. Opening takes a
 * backup and lists the lights; from then on the handlers write straight into the prototype, so
 * keeping needs no further step and cancelling copies the backup back. Events come in through
 * OnEvent, go to OnClick or OnChanged, change the current light or polygon and in most cases end
 * in Refresh, which sets the controls from the data again. The current light and polygon are bare
 * pointers into the prototype, mirrored in the view, so they are checked against the prototype
 * before an event or a frame uses them and cleared before their targets go.
 */
#include "editor/prototypes/lightseditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The order carries meaning: OnClick takes index / 2 as the channel and an odd index as the plus
// button. "G+" is index 3, so channel 1 and one step up.
const char* const kLightsChannelButtons[6] = {"R-", "R+", "G-", "G+", "B-", "B+"};
const char* const kLightsChannelBoxes[3] = {"ColorR", "ColorG", "ColorB"};
// Bit positions of red, green and blue in a packed colour, in the order of the boxes above. In
// 0x00FF8040 they pick out red 255, green 128 and blue 64.
const int kLightsChannelShift[3] = {16, 8, 0};
const char* const kLightsBurnBoxes[3] = {"BSNormal", "BSHalfburned", "BSFullburned"};
// These values serve twice: as flags that combine in a light's burn status, where 3 means normal
// and halfburned together, and singly as the display mode of the preview model.
const int kLightsBurnBits[3] = {1, 2, 4};
// OnClick addresses these by position: 0 and 1 step the intensity, 3 and 4 the offset. Entries 2
// and 5 are the edit boxes, listed here so that they are enabled and disabled together with their
// buttons.
const char* const kLightsVisionControls[6] = {"VL-", "VL+", "VLB", "VLOff-", "VLOff+", "VLOff"};
// The position in this table is the value stored in the light's mVisibility, so reordering the
// texts would change the meaning of stored lights.
const char* const kLightsVisibility[3] = {"always", "at night", "random at night"};
const char* const kLightsModes[2] = {"Light", "Polygon"};
// The position is stored as the light's type. Refresh and OnChanged both test against the literal
// 10, which has to follow the length of this table.
const char* const kLightsTypes[10] = {
    "Standard",         "Brakelight",        "Blue Light",     "Headlight",    "Special Light",
    "Traffic L. Green", "Traffic L. Yellow", "Traffic L. Red", "Blinker Left", "Blinker Right"};
// ApplyShowModel finds the chosen state by comparing these texts with the list entry, and the
// position then picks the bit from kLightsBurnBits.
const char* const kLightsShowModel[3] = {"Normal", "Halfburned", "Fullburned"};
constexpr int kLightsEditorShift[2] = {64, 65};

// Either of the two key codes counts. The steppers ask for this at the moment of the step, so the
// step size can change while a button is held.
bool LightsShiftHeld() {
    return GetXInput().IsKeyDown(kLightsEditorShift[0]) || GetXInput().IsKeyDown(kLightsEditorShift[1]);
}

BLString LightsInt(int value) {
    return BLString(std::to_string(value).c_str());
}

// A box shows the number: rewritten only when what it reads differs, so that a box being
// typed into keeps its text.
void LightsShowNumber(XEditBox* box, const char* format, double value, bool integer) {
    // An empty box reads as 0, so with a value of 0 it stays empty instead of being filled in
    // under the user's cursor.
    if (!box) return;
    const BLString text = box->GetText();
    const double shown = integer ? double(std::atoi(text.GetText())) : std::atof(text.GetText());
    const BLString wanted = integer ? LightsInt(int(value)) : protodialog::Format(format, value);
    // Fractions are compared as formatted text, not as numbers: with "%.2f" a box holding "0.5"
    // and a value of 0.5 both give "0.50", so the box is left alone, and digits beyond the shown
    // precision cause no rewrite.
    if (integer ? shown != double(int(value))
                : wanted.Compare(protodialog::Format(format, shown).GetText()) != 0)
        box->SetText(wanted);
}

void LightsCheck(XCheckBox* box, bool on) {
    if (box) box->SetChecked(on);
}

std::vector<BLString> LightsListFiles(const char16_t* pattern) {
    std::vector<BLString> names;
    // A null handle means there is nothing to list and nothing to close. Otherwise the first entry
    // is already loaded, hence the do loop that reads before it advances.
    BLFindData* find = BLFileSystem::FindFirst(BLWString(pattern));
    if (!find) return names;
    do {
        if (!find->IsDirectory()) names.push_back(protodialog::Narrow(find->GetName()));
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return names;
}

} // namespace

// ---- making and ending ----------------------------------------------------------------

ELightsEditor::ELightsEditor() : EEditorSeam("ELightsEditor") {
    // The dialog must be loaded before FindControls can look anything up, and the lists and radio
    // groups can be filled only after that.
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Lights", this, kDialogFlags, -1, -1);
    FindControls();
    // The returned buttons are kept because the groups report their selection as a button; its
    // position in the array gives the value to store.
    if (mVisibility)
        for (int i = 0; i < 3; ++i) mVisibilityButtons[i] = mVisibility->AddButton(kLightsVisibility[i]);
    if (mEditMode)
        for (int i = 0; i < 2; ++i) mModeButtons[i] = mEditMode->AddButton(kLightsModes[i]);
    if (mLightType) {
        mLightType->Clear();
        for (const char* name : kLightsTypes) mLightType->AddItem(name, 0);
    }
    if (mShowModel) {
        mShowModel->Clear();
        for (const char* name : kLightsShowModel) mShowModel->AddItem(name, 0);
        mShowModel->SelectAt(0);
    }
    protodialog::SetActive(mPaste, false);
    protodialog::SetActive(mVisionLight, false);
    EnableVisionControls(false);
    protodialog::SetShown(mHideCeiling, false);
    LightsCheck(mHideChildren, false);
    // The dialog starts hidden and takes the view as a child. Without a dialog mView stays null,
    // which is why the rest of the code tests it before use.
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(false);
        mView = new LightsEditorView(this, XRect{5, 5, 420, 315}, BLString("View"));
        dialog->AddChild(mView);
    }
    ReadTextureFolders();
    // Comes last because it writes the mode into the view and selects one of the mode buttons,
    // both of which have to exist by now.
    SetEditMode(LightsEditorView::kLightMode);
}

ELightsEditor::~ELightsEditor() {
    mClipboard.clear();
    mBackup.reset();
    if (mView) mView->SetLight(nullptr);
    // The view goes with the dialog's controls.
    mView = nullptr;
    // Frees the dialog's controls, the view among them, so the view had to let go of its light
    // before this point.
    mHolder->Free();
    delete mHolder;
    mModel.Destroy();
}

void ELightsEditor::FindControls() {
    // The casts yield null for a control that is absent or of another kind. Members set here may
    // therefore be null, and code that calls into a control directly tests it first.
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    auto edit = [&](const char* name) { return dynamic_cast<XEditBox*>(find(name)); };
    auto drop = [&](const char* name) { return dynamic_cast<XDropList*>(find(name)); };
    mList = dynamic_cast<XListBox*>(find("List"));
    mPolyList = dynamic_cast<XListBox*>(find("PolyList"));
    mAdd = find("Add");
    mRemove = find("Remove");
    mCopy = find("CopyLight");
    mCopyAll = find("CopyLightAll");
    mPaste = find("PasteLight");
    mOk = find("Ok");
    mCancel = find("Cancel");
    for (int i = 0; i < 6; ++i) mChannelButtons[i] = find(kLightsChannelButtons[i]);
    for (int i = 0; i < 3; ++i) mChannelBoxes[i] = edit(kLightsChannelBoxes[i]);
    mRadiation = box("Radiation");
    mCorona = box("Corona");
    mBillboarded = box("Billboarded");
    mBrightLight = box("BrightLight");
    mTextured = box("LitPolyTextured");
    mDarken = box("Darken");
    mVisionLight = box("IsVisionLight");
    mCapIntensity = box("CapIntensity");
    mHideCeiling = box("HideCeiling");
    mHideChildren = box("HideChildren");
    for (int i = 0; i < 3; ++i) mBurn[i] = box(kLightsBurnBoxes[i]);
    // Holds "VLB" and "VLOff" as plain elements for enabling; the two lines below look up the same
    // controls again as edit boxes for their text.
    for (int i = 0; i < 6; ++i) mVisionControls[i] = find(kLightsVisionControls[i]);
    mVisionIntensity = edit("VLB");
    mVisionOffset = edit("VLOff");
    mFlashFrequency = edit("FFreq");
    mFlashOffset = edit("FOffs");
    mCoronaSize = edit("CSize");
    mLimit = edit("ILimit");
    mSizeDown = find("S-");
    mSizeUp = find("S+");
    mCoronaSizeLabel = find("CoronaSize");
    mLimitDown = find("ILimit-");
    mLimitUp = find("ILimit+");
    mFreqDown = find("FFreq-");
    mFreqUp = find("FFreq+");
    mOffsDown = find("FOffs-");
    mOffsUp = find("FOffs+");
    mAddPoly = find("AddPoly");
    mRemovePoly = find("RemovePoly");
    mClonePoly = find("ClonePolyLight");
    mCoronaLabel = find("CoronaLabel");
    mShowModel = drop("ShowModel");
    mLightmaps = drop("LightmapList");
    mCoronas = drop("CoronaList");
    mLightType = drop("Lighttype");
    mVisibility = dynamic_cast<XRadioGroup*>(find("Visibility"));
    mEditMode = dynamic_cast<XRadioGroup*>(find("EditMode"));
}

XElement* ELightsEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool ELightsEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void ELightsEditor::FillTextureLists() {
    Note("FillTextureLists");
    ReadTextureFolders();
}

void ELightsEditor::ReadTextureFolders() {
    const std::pair<XDropList*, const char16_t*> lists[2] = {{mLightmaps, u"mod:/Textures/lightmaps/*.*"},
                                                             {mCoronas, u"mod:/Textures/coronas/*.*"}};
    // Each list is emptied before it is read, so the method can be repeated when the folders
    // change. Sorting waits until all names are in.
    for (const auto& [list, pattern] : lists) {
        if (!list) continue;
        list->Clear();
        for (const BLString& name : LightsListFiles(pattern)) list->AddItem(name, 0);
        list->Sort(true);
    }
}

// ---- opening and closing --------------------------------------------------------------

void ELightsEditor::Open(EPrototype* prototype) {
    Note("Open");
    // 1.
    mPrototype = prototype;
    // The backup is taken before any control can change the prototype. With a null prototype there
    // is none, and RestorePrototype then does nothing.
    mBackup.reset();
    if (prototype) mBackup = protodialog::BackupOf(*prototype);
    // 2.
    if (mList) mList->Clear();
    mRows.clear();
    if (prototype)
        mModel.SetPrototype(prototype, true);
    else
        mModel.Clear();
    // The view may still hold a light of the prototype edited before, so it is cleared along with
    // the rows.
    if (mView) mView->SetLight(nullptr), mView->ResetCamera();
    // 3.
    mLight = nullptr;
    mPolygon = nullptr;
    // Numbering starts again for each opened prototype, so its first light is listed as "Light 0".
    mRunningNumber = 0;
    if (prototype)
        for (const auto& light : prototype->mLights) AppendRow(light.get());
    // 4.
    ApplyShowModel();
    // 5.
    const bool house = prototype && prototype->GetClassCode() == EPrototype::kOpenHouse;
    protodialog::SetShown(mHideCeiling, house);
    LightsCheck(mHideCeiling, false);
    LightsCheck(mHideChildren, false);
    for (XDropList* list : {mLightType, mLightmaps, mCoronas})
        if (list) list->Select(-1);
    // 6.
    SetEditMode(LightsEditorView::kLightMode);
    Refresh();
}

void ELightsEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (on) {
        protodialog::ShowFrontWindow(dialog, mCancel, "lights editor",
                                     mPrototype ? protodialog::Narrow(mPrototype->GetName())
                                                : BLString("nothing"));
        return;
    }
    protodialog::HideModalWindow(dialog, "lights editor");
    // Besides being hidden, the dialog is taken off the desktop, provided there still is one.
    if (dialog && g_pXDesktop) g_pXDesktop->RemoveChild(dialog);
}

void ELightsEditor::Close(bool keep) {
    // The restore has to come first, as it needs the prototype and the backup that are released at
    // the end. With keep set nothing is written, because the edits are already in the prototype.
    if (!keep) RestorePrototype();
    // Puts the preview back to the first state, so that the next opening does not start with a
    // burned model.
    if (mShowModel) mShowModel->SelectAt(0);
    ApplyShowModel();
    Show(false);
    // Closed, the editor holds nothing of the prototype.
    mLight = nullptr;
    mPolygon = nullptr;
    if (mView) mView->SetLight(nullptr);
    mRows.clear();
    if (mList) mList->Clear();
    mModel.Clear();
    mBackup.reset();
    mPrototype = nullptr;
}

void ELightsEditor::RestorePrototype() {
    if (!mPrototype || !mBackup) return;
    // The lights go: nothing may point at them any more.
    mLight = nullptr;
    mPolygon = nullptr;
    if (mView) mView->SetLight(nullptr);
    mRows.clear();
    // So do the children the preview shows.
    mModel.Clear();
    // Reached only when no row, view or preview child refers to the old parts any longer, since
    // the copy replaces them.
    protodialog::RestoreFromBackup(*mPrototype, *mBackup);
}

// Guards against lights added or removed outside this editor. The listed pointers are only
// compared with the owned ones and never read through, so a row whose light is already gone does
// no harm here.
void ELightsEditor::FollowPrototype() {
    if (!mPrototype) return;
    const auto& lights = mPrototype->mLights;
    auto owned = [&](const ELightDefinition* d) {
        return std::any_of(lights.begin(), lights.end(), [&](const auto& l) { return l.get() == d; });
    };
    size_t listed = 0;
    bool same = true;
    // Rows emptied by RemoveLight are not counted. Rows {A, null, C} against lights {A, C} give 2
    // and 2 and count as unchanged; a third light added elsewhere makes it 2 against 3 and
    // rebuilds the list.
    for (const ELightDefinition* row : mRows)
        if (row) ++listed, same = same && owned(row);
    if (same && listed == lights.size() && (!mLight || owned(mLight))) {
        // The light can survive while its polygon was removed elsewhere; then only the polygon is
        // dropped, in the editor and in the view, and the list keeps its selection.
        if (mLight && mPolygon && !mLight->mPolygons.NodeOf(mPolygon)) {
            mPolygon = nullptr;
            if (mView) mView->mPolygon = nullptr;
        }
        return;
    }
    // The current light goes first, before the rows are built anew, because it may be the very one
    // that no longer exists. The user has to select a light again afterwards.
    MakeCurrent(nullptr, false);
    if (mList) mList->Clear();
    mRows.clear();
    mRunningNumber = 0;
    for (const auto& light : lights) AppendRow(light.get());
    Refresh();
}

// ---- modes and refresh ----------------------------------------------------------------

void ELightsEditor::SetEditMode(int mode) {
    // Any value other than the polygon mode falls back to the light mode, which keeps mMode a
    // valid index into the two mode buttons.
    mMode = mode == LightsEditorView::kPolygonMode ? LightsEditorView::kPolygonMode
                                                   : LightsEditorView::kLightMode;
    if (mView) mView->mMode = mMode;
    if (mEditMode && mModeButtons[mMode]) mEditMode->Select(mModeButtons[mMode]);
    const bool light = mMode == LightsEditorView::kLightMode;
    // A corona belongs to the light as a whole, so its list has no use while polygons are edited.
    protodialog::SetActive(mCoronas, light);
    protodialog::SetActive(mCoronaLabel, light);
}

void ELightsEditor::ApplyShowModel() {
    // With nothing selected the model keeps the state it shows.
    if (!mShowModel || mShowModel->GetSelected() < 0) return;
    const BLString text(mShowModel->GetItemText(mShowModel->GetSelected()));
    // The match goes by text, not by list position: "Halfburned" is entry 1 of the table and sets
    // display mode 2.
    for (int i = 0; i < 3; ++i)
        if (text.Compare(kLightsShowModel[i]) == 0) mModel.SetDisplayMode(kLightsBurnBits[i]);
}

void ELightsEditor::SelectTexture(XDropList* list, const BLString& name, bool active) {
    if (!list) return;
    list->SetActive(active);
    // Without a match the search ends on the last entry.
    int found = list->GetCount() - 1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (name.Compare(list->GetItemTextAt(i)) == 0) {
            found = i;
            break;
        }
    list->SelectAt(found);
}

void ELightsEditor::Refresh() {
    ELightDefinition* l = mLight;
    const bool light = l != nullptr, lightMode = mMode == LightsEditorView::kLightMode;
    uint32_t shown = 0;
    // In light mode a missing light shows as black, in polygon mode a missing polygon shows as
    // white. The boxes and step buttons are enabled by the light alone; EditedColour is what
    // ignores input when there is no polygon.
    if (lightMode)
        shown = l ? l->mColor : 0u;
    else
        shown = mPolygon ? mPolygon->mColor : 0xFFFFFFFFu;
    for (int i = 0; i < 3; ++i) {
        LightsShowNumber(mChannelBoxes[i], "%i", double((shown >> kLightsChannelShift[i]) & 0xFFu), true);
        protodialog::SetActive(mChannelBoxes[i], light);
    }
    for (XElement* b : mChannelButtons) protodialog::SetActive(b, light);
    const std::pair<XCheckBox*, bool> lightBoxes[3] = {
        {mRadiation, l && l->mRadiate}, {mCorona, l && l->mCorona}, {mBillboarded, l && l->mBillboard}};
    for (const auto& [box, on] : lightBoxes) {
        // Without a light the ticks stay as they were and the boxes are only disabled. The same
        // holds for the other values further down.
        if (light) LightsCheck(box, on);
        protodialog::SetActive(box, light && lightMode);
    }
    // These three are enabled in polygon mode, yet only the textured flag belongs to the polygon;
    // the other two are read from the light itself.
    const std::pair<XCheckBox*, bool> polygonBoxes[3] = {{mBrightLight, l && l->mBrightLight},
                                                         {mTextured, mPolygon && mPolygon->mTextured},
                                                         {mDarken, l && l->mDarkLight}};
    for (const auto& [box, on] : polygonBoxes) {
        if (light) LightsCheck(box, on);
        protodialog::SetActive(box, light && !lightMode);
    }
    if (light) {
        LightsCheck(mVisionLight, l->mVisionLight);
        LightsShowNumber(mVisionIntensity, "%i", double(int(l->mVisionLightIntensity)), true);
        LightsShowNumber(mVisionOffset, "%i", double(int(l->mVisionLightZOffset)), true);
        LightsShowNumber(mFlashFrequency, "%.2f", l->mFlashFrequency, false);
        LightsShowNumber(mFlashOffset, "%.2f", l->mFlashOffset, false);
        LightsShowNumber(mCoronaSize, "%.1f", l->mCoronaSize, false);
        LightsCheck(mCapIntensity, l->mCapIntensity);
        // The limit is shown only while it applies; otherwise its box keeps its last text and is
        // disabled below.
        if (l->mCapIntensity) LightsShowNumber(mLimit, "%.2f", l->mIntensityLimit, false);
    }
    for (XElement* e : {static_cast<XElement*>(mFlashFrequency), static_cast<XElement*>(mFlashOffset),
                        mFreqDown, mFreqUp, mOffsDown, mOffsUp, static_cast<XElement*>(mCapIntensity)})
        protodialog::SetActive(e, light);
    const bool corona = light && l->mCorona;
    for (XElement* e : {static_cast<XElement*>(mCoronaSize), mSizeDown, mSizeUp, mCoronaSizeLabel})
        protodialog::SetActive(e, corona);
    const bool capped = light && l->mCapIntensity;
    for (XElement* e : {static_cast<XElement*>(mLimit), mLimitDown, mLimitUp})
        protodialog::SetActive(e, capped);
    if (lightMode) {
        // In light mode the lightmap list can be used only if the light radiates, is billboarded
        // or darkens. Its selection still follows the light's stored name while disabled.
        const bool quad = light && (l->mRadiate || l->mBillboard || l->mDarkLight);
        if (light)
            SelectTexture(mLightmaps, l->mLightmap, quad);
        else
            protodialog::SetActive(mLightmaps, false);
    } else if (mPolygon) {
        SelectTexture(mLightmaps, mPolygon->mTexture, true);
    } else {
        if (mLightmaps) mLightmaps->Select(-1), mLightmaps->SetActive(false);
    }
    if (light)
        SelectTexture(mCoronas, l->mCoronaTexture, corona && lightMode);
    else
        protodialog::SetActive(mCoronas, false);
    if (mVisibility) {
        // A stored value outside 0 to 2 has no button, so the group's selection is left as it is
        // instead of reading past the array.
        if (light && l->mVisibility >= 0 && l->mVisibility < 3 && mVisibilityButtons[l->mVisibility])
            mVisibility->Select(mVisibilityButtons[l->mVisibility]);
        // The visibility can be chosen only for the standard type; for the other types the group
        // shows the stored value but is disabled.
        mVisibility->SetActive(light && l->mLightType == ELightDefinition::kStandard);
    }
    if (mLightType) {
        // A type outside the table selects nothing, and the stored number stays until the user
        // picks an entry.
        if (light) mLightType->SelectAt(l->mLightType >= 0 && l->mLightType < 10 ? l->mLightType : -1);
        mLightType->SetActive(light);
    }
    const int code = mPrototype ? mPrototype->GetClassCode() : -1;
    // Burn states can be set for neither persons nor vehicles, though the stored bits are still
    // displayed.
    const bool burn = light && code != EPrototype::kPerson && code != EPrototype::kVehicle;
    for (int i = 0; i < 3; ++i) {
        if (light) LightsCheck(mBurn[i], (l->mBurnStatus & kLightsBurnBits[i]) != 0);
        protodialog::SetActive(mBurn[i], burn);
    }
    RefreshPolygonList();
    const bool polygons = light && !lightMode;
    for (XElement* e : {static_cast<XElement*>(mPolyList), mAddPoly, mRemovePoly, mClonePoly})
        protodialog::SetActive(e, polygons);
    protodialog::SetActive(mCopy, light);
    // Copying all works on the listed rows, so it needs an entry in the list but no current light.
    protodialog::SetActive(mCopyAll, mList && mList->GetCount() > 0);
}

void ELightsEditor::RefreshPolygonList() {
    if (!mPolyList) return;
    mPolyList->Clear();
    // The rows are bare pointers into the light's polygons, so they are dropped together with the
    // entries even when there is no light to list.
    mPolygonRows.clear();
    if (!mLight) return;
    int index = 0;
    // Names and item data both come from the current position, so after "polygon0" is removed the
    // former "polygon1" takes its name. The current polygon is recognised by address and selected
    // again.
    for (ELightPolygon& polygon : mLight->mPolygons) {
        mPolygonRows.push_back(&polygon);
        const int id =
            mPolyList->AddItem(BLString(("polygon" + std::to_string(index)).c_str()), index, false);
        if (&polygon == mPolygon) mPolyList->Select(id, 0);
        ++index;
    }
}

// ---- the lights -----------------------------------------------------------------------

int ELightsEditor::AppendRow(ELightDefinition* light) {
    // The item data is the index into mRows, so a row must never be erased, only set to null;
    // erasing one would shift the index of each entry after it.
    mRows.push_back(light);
    // The number counts on and is not the row count: after "Light 1" of three is removed, the next
    // one is "Light 3", so no two entries share a name.
    const std::string text = "Light " + std::to_string(mRunningNumber++);
    return mList ? mList->AddItem(BLString(text.c_str()), int(mRows.size()) - 1, false) : -1;
}

void ELightsEditor::MakeCurrent(ELightDefinition* light, bool firstPolygon) {
    // Editor and view are set together, since the view works with its own copies of both pointers.
    // The polygon always belongs to the new light or is null, so one of the previous light cannot
    // linger.
    mLight = light;
    mPolygon = light && firstPolygon ? light->GetFirstPolygon() : nullptr;
    if (mView) mView->mLight = mLight, mView->mPolygon = mPolygon;
}

void ELightsEditor::AddLight() {
    if (!mPrototype) return;
    // The selected light serves as the pattern for the new one. Without a selection, or on an
    // emptied row, null is passed on.
    const ELightDefinition* source = nullptr;
    if (mList && mList->GetSelected() >= 0) {
        const int row = mList->GetItemData(mList->GetSelected());
        if (row >= 0 && size_t(row) < mRows.size()) source = mRows[size_t(row)];
    }
    ELightDefinition* light = mPrototype->AddLight(source);
    // The colour is overwritten even when a pattern was given, so a light added this way always
    // starts in the same colour.
    light->mColor = kAddedColour;
    const int id = AppendRow(light);
    if (mList && id >= 0) mList->Select(id, 0);
    MakeCurrent(light, true);
    Refresh();
}

void ELightsEditor::RemoveLight() {
    if (!mPrototype) return;
    if (mList && mList->GetSelected() >= 0) {
        const int row = mList->GetItemData(mList->GetSelected());
        // The slot is emptied and kept, because the item data of the entries behind it are indexes
        // into mRows.
        if (row >= 0 && size_t(row) < mRows.size()) mRows[size_t(row)] = nullptr;
        mList->RemoveItem(mList->GetSelected());
    }
    if (mLight) {
        // The current light need not be the one of the selected entry, so its row is looked up by
        // address as well.
        std::replace(mRows.begin(), mRows.end(), mLight, static_cast<ELightDefinition*>(nullptr));
        ELightDefinition* gone = mLight;
        MakeCurrent(nullptr, false);
        // Placed objects of the prototype light themselves by its definitions without
        // owning them: they rebuild their lights while the removed one still exists, so
        // that none of them is left reading it.
        std::unique_ptr<ELightDefinition> kept;
        auto& lights = mPrototype->mLights;
        auto it = std::find_if(lights.begin(), lights.end(), [&](const auto& l) { return l.get() == gone; });
        if (it != lights.end()) {
            // Moving the light out before the erase keeps it alive until this block ends, after
            // the walk over the placed objects. It has already left the prototype's list by then,
            // so the rebuilt lights do not include it.
            kept = std::move(*it);
            lights.erase(it);
        }
        if (EScene* scene = GetScene())
            scene->mGameObjects.Walk([&](auto* node) {
                auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
                if (object && object->mPrototype == mPrototype) object->RebuildLights();
                return true;
            });
    }
    Refresh();
}

void ELightsEditor::CopyLight() {
    if (!mLight) return;
    mClipboard.clear();
    // The clipboard holds its own copies, so later edits or the removal of the light do not affect
    // them. Opening and closing leave it alone, which lets lights be carried from one prototype to
    // another.
    mClipboard.push_back(std::make_unique<ELightDefinition>(*mLight));
    protodialog::SetActive(mPaste, true);
}

void ELightsEditor::CopyAllLights() {
    if (!mPrototype) return;
    mClipboard.clear();
    if (mList)
        for (int i = 0; i < mList->GetCount(); ++i) {
            const int row = mList->GetItemDataAt(i);
            if (row >= 0 && size_t(row) < mRows.size() && mRows[size_t(row)])
                mClipboard.push_back(std::make_unique<ELightDefinition>(*mRows[size_t(row)]));
        }
    protodialog::SetActive(mPaste, !mClipboard.empty());
}

void ELightsEditor::PasteLights() {
    if (!mPrototype || mClipboard.empty()) return;
    ELightDefinition* last = nullptr;
    // Each copy is added as a new light of the prototype and the last one becomes current. The
    // clipboard is not used up, so the same lights can be pasted again.
    for (const auto& copied : mClipboard) {
        last = mPrototype->AddLight(copied.get());
        const int id = AppendRow(last);
        if (mList && id >= 0) mList->Select(id, 0);
    }
    MakeCurrent(last, true);
    Refresh();
}

void ELightsEditor::ShowChildren() {
    if (!mPrototype) return;
    const bool hideAll = mHideChildren && mHideChildren->IsChecked();
    const bool hideCeiling = mHideCeiling && mHideCeiling->IsChecked();
    const EPrototypeChild* ceiling = nullptr;
    if (auto* house = dynamic_cast<EPrototypeHouse*>(mPrototype)) ceiling = house->mCeiling.get();
    // Pickability is worked out for each child anew from both boxes. With only the ceiling box
    // ticked the ceiling's record is switched off and the others on; with the children box ticked
    // all of them are off, whatever the ceiling box says.
    for (EPreviewEntity* entity : mModel.GatherEntities()) {
        auto* child = dynamic_cast<EPreviewChildEntity*>(entity);
        if (!child) continue;
        const bool isCeiling = ceiling && child->GetChildRecord() == ceiling;
        mModel.SetChildPickable(child->GetChildRecord(), !(hideAll || (isCeiling && hideCeiling)));
    }
}

// ---- values ---------------------------------------------------------------------------

uint32_t* ELightsEditor::EditedColour() {
    if (!mLight) return nullptr;
    if (mMode == LightsEditorView::kLightMode) return &mLight->mColor;
    if (!mPolygon) return nullptr;
    // The callers ask for the pointer in order to write through it, so the polygon's change is
    // counted here in advance. Null means there is nothing to edit, and the callers then leave the
    // data alone.
    ++mLight->mRevision;
    return &mPolygon->mColor;
}

void ELightsEditor::StepChannel(int shift, int step, bool held) {
    uint32_t* colour = EditedColour();
    if (!colour) return;
    // Takes one channel out, steps it within 0 to 255 and puts it back without touching the other
    // bits. A click moves by 1 and holding by 5: green up once turns 0x00108020 into 0x00108120,
    // and a held step from 253 stops at 255.
    int value = int((*colour >> shift) & 0xFFu);
    if (held)
        value = std::clamp(value + 5 * step, 0, 255);
    else if (step > 0 && value < 255)
        ++value;
    else if (step < 0 && value > 0)
        --value;
    *colour = (*colour & ~(0xFFu << shift)) | (uint32_t(value) << shift);
    Refresh();
}

void ELightsEditor::TypeChannel(XEditBox* box, int shift) {
    const BLString text = box->GetText();
    // Text without a leading number counts as 0, and typing 300 stores 255.
    const int value = std::clamp(std::atoi(text.GetText()), 0, 255);
    if (uint32_t* colour = EditedColour())
        *colour = (*colour & ~(0xFFu << shift)) | (uint32_t(value) << shift);
    // The corrected number replaces the text, but an emptied box stays empty, so that the user can
    // clear it and type a new value.
    if (!text.IsEmpty()) box->SetText(LightsInt(value));
}

void ELightsEditor::StepCoronaSize(int sign, bool held) {
    if (!mLight) return;
    const bool shift = LightsShiftHeld();
    // A click moves by 0.5, or 5 with shift; holding moves by 5, or 15 with shift. A step that
    // would leave 0 to 256 is dropped whole, not shortened: at 254 a step of 5 does nothing, while
    // single clicks of 0.5 still reach 256.
    const float step = held ? (shift ? 15.0f : 5.0f) : (shift ? 5.0f : 0.5f);
    float& size = mLight->mCoronaSize;
    if (sign < 0 && step <= size) size -= step;
    if (sign > 0 && size <= 256.0f - step) size += step;
    Refresh();
}

void ELightsEditor::StepLimit(int sign, bool held) {
    if (!mLight) return;
    const bool shift = LightsShiftHeld();
    float& limit = mLight->mIntensityLimit;
    if (!held) {
        // Clicks are clamped, so a step from 0.97 by 0.05 ends at 0.99.
        limit = std::clamp(limit + float(sign) * (shift ? 0.05f : 0.01f), 0.01f, 0.99f);
    } else {
        // Held steps are larger and are skipped when they would pass 0 or 1: from 0.03 holding the
        // minus button changes nothing, and clicks are needed to go lower.
        const float step = shift ? 0.1f : 0.05f;
        if (sign < 0 && step <= limit) limit -= step;
        if (sign > 0 && limit <= 1.0f - step) limit += step;
    }
    Refresh();
}

void ELightsEditor::StepFlash(float& value, float upper, int sign, bool held) {
    // Works on the frequency or the offset through the reference, each with the upper bound its
    // caller passes. The caller makes sure that a light exists.
    const float step = held ? 0.1f : 0.05f;
    // The click threshold lies just under the step of 0.05, so that a value slightly short of it
    // from repeated float sums can still be stepped down. The max then turns the tiny negative
    // rest into 0.
    if (sign < 0 && value >= (held ? 0.1f : 0.049f)) value = std::max(value - step, 0.0f);
    if (sign > 0 && value < upper) value += step;
    Refresh();
}

void ELightsEditor::StepVisionLight(float& value, float lower, float upper, int sign) {
    // Clicking and holding step alike here; only shift enlarges the step. An intensity of 9980
    // raised with shift would be 10030 and is held at 10000.
    value = std::clamp(value + float(sign) * (LightsShiftHeld() ? 50.0f : 5.0f), lower, upper);
    Refresh();
}

void ELightsEditor::EnableVisionControls(bool on) {
    for (XElement* e : mVisionControls) protodialog::SetActive(e, on);
}

// ---- events ---------------------------------------------------------------------------

bool ELightsEditor::OnClick(XElement* sender, bool held) {
    // The steppers come first because they take clicks and held buttons alike. They report the
    // event as handled even when there is no light to change.
    for (int i = 0; i < 6; ++i)
        if (sender == mChannelButtons[i]) {
            StepChannel(kLightsChannelShift[i / 2], i % 2 ? 1 : -1, held);
            return true;
        }
    if (sender == mSizeDown || sender == mSizeUp) {
        StepCoronaSize(sender == mSizeUp ? 1 : -1, held);
        return true;
    }
    if (sender == mLimitDown || sender == mLimitUp) {
        StepLimit(sender == mLimitUp ? 1 : -1, held);
        return true;
    }
    if (sender == mFreqDown || sender == mFreqUp) {
        if (mLight) StepFlash(mLight->mFlashFrequency, 50.0f, sender == mFreqUp ? 1 : -1, held);
        return true;
    }
    if (sender == mOffsDown || sender == mOffsUp) {
        if (mLight) StepFlash(mLight->mFlashOffset, 10.0f, sender == mOffsUp ? 1 : -1, held);
        return true;
    }
    if (sender == mVisionControls[0] || sender == mVisionControls[1]) {
        if (mLight)
            StepVisionLight(mLight->mVisionLightIntensity, 0.0f, 10000.0f,
                            sender == mVisionControls[1] ? 1 : -1);
        return true;
    }
    if (sender == mVisionControls[3] || sender == mVisionControls[4]) {
        if (mLight)
            StepVisionLight(mLight->mVisionLightZOffset, -100000.0f, 100000.0f,
                            sender == mVisionControls[4] ? 1 : -1);
        return true;
    }
    // Only single clicks from here on.
    if (held) return false;
    if (sender == mAdd) {
        AddLight();
    } else if (sender == mRemove) {
        RemoveLight();
    } else if (sender == mCopy) {
        CopyLight();
    } else if (sender == mCopyAll) {
        CopyAllLights();
    } else if (sender == mPaste) {
        PasteLights();
    } else if (sender == mOk) {
        // Close drops the light, the polygon and the prototype, so nothing after it in this call
        // may use them.
        Close(true);
    } else if (sender == mCancel) {
        Close(false);
    } else if (sender == mCapIntensity) {
        // The refresh enables or disables the limit box and its buttons to match the new flag.
        if (mLight) mLight->mCapIntensity = mCapIntensity->IsChecked(), Refresh();
    } else if (sender == mRadiation || sender == mCorona || sender == mBillboarded ||
               sender == mBrightLight) {
        if (!mLight) return true;
        const bool on = static_cast<XCheckBox*>(sender)->IsChecked();
        if (sender == mRadiation) mLight->mRadiate = on;
        if (sender == mCorona) mLight->mCorona = on;
        if (sender == mBillboarded) mLight->mBillboard = on;
        if (sender == mBrightLight) mLight->mBrightLight = on;
        Refresh();
    } else if (sender == mTextured) {
        // A raised revision marks the light's polygon data as changed. No refresh is needed, as no
        // other control depends on this flag.
        if (mLight && mPolygon) mPolygon->mTextured = mTextured->IsChecked(), ++mLight->mRevision;
    } else if (sender == mDarken) {
        if (mLight) mLight->mDarkLight = mDarken->IsChecked(), ++mLight->mRevision;
    } else if (sender == mHideCeiling || sender == mHideChildren) {
        ShowChildren();
    } else if (sender == mVisibility) {
        // The group reports a button, so the value stored is the position of that button among the
        // three.
        for (int i = 0; i < 3; ++i)
            if (mLight && mVisibilityButtons[i] && mVisibility->GetSelected() == mVisibilityButtons[i])
                mLight->mVisibility = i;
    } else if (sender == mEditMode) {
        SetEditMode(mModeButtons[1] && mEditMode->GetSelected() == mModeButtons[1]
                        ? LightsEditorView::kPolygonMode
                        : LightsEditorView::kLightMode);
        // The colour boxes, the texture list and the polygon controls show different data in each
        // mode, so they are filled again after the switch.
        Refresh();
    } else if (sender == mAddPoly) {
        if (mLight) {
            // The new polygon becomes current at once, in the view too, so that the next edits go
            // to it.
            mPolygon = mLight->AddPolygon(ELightPolygon());
            ++mLight->mRevision;
            if (mView) mView->mPolygon = mPolygon;
            Refresh();
        }
    } else if (sender == mRemovePoly) {
        if (mLight && mPolygon) {
            ELightPolygon* gone = mPolygon;
            // Both pointers are cleared before the light removes the polygon, so neither the
            // editor nor the view is left holding it.
            mPolygon = nullptr;
            if (mView) mView->mPolygon = nullptr;
            mLight->RemovePolygon(gone);
            ++mLight->mRevision;
            Refresh();
        }
    } else if (sender == mClonePoly) {
        if (mLight && mPolygon) {
            // The copy becomes current, not its source, so the original stays as it was during
            // further edits.
            mPolygon = mLight->AddPolygon(*mPolygon);
            ++mLight->mRevision;
            if (mView) mView->mPolygon = mPolygon;
            Refresh();
        }
    } else if (sender == mVisionLight) {
        if (mLight) mLight->mVisionLight = mVisionLight->IsChecked();
        // The intensity and offset controls follow the tick directly, since Refresh does not
        // enable or disable them.
        EnableVisionControls(mVisionLight->IsChecked());
    } else {
        for (int i = 0; i < 3; ++i)
            if (sender == mBurn[i]) {
                if (mLight) {
                    // One bit is set or cleared and the others stay: with a status of 3, unticking
                    // the halfburned box (bit 2) leaves 1.
                    if (mBurn[i]->IsChecked())
                        mLight->mBurnStatus |= kLightsBurnBits[i];
                    else
                        mLight->mBurnStatus &= ~kLightsBurnBits[i];
                }
                return true;
            }
        return false;
    }
    return true;
}

bool ELightsEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    if (sender == mList) {
        const int id = mList->GetSelected();
        // The entry's item data leads to the row. No selection, an index out of range or an
        // emptied row all give null, which clears the current light.
        const int row = id >= 0 ? mList->GetItemData(id) : -1;
        ELightDefinition* light = row >= 0 && size_t(row) < mRows.size() ? mRows[size_t(row)] : nullptr;
        // A polygon is not chosen along with the light here; in polygon mode the user picks one
        // from the list.
        MakeCurrent(light, false);
        if (light) {
            protodialog::SetActive(mVisionLight, true);
            EnableVisionControls(light->mVisionLight);
        }
        // Sets the mode again for the new light, so that view, buttons and corona controls agree
        // before Refresh adjusts them to the light's values.
        SetEditMode(mMode);
        Refresh();
        return true;
    }
    if (sender == mPolyList) {
        const int id = mPolyList->GetSelected();
        const int row = id >= 0 ? mPolyList->GetItemData(id) : -1;
        // The rows must be read before the refresh below, which empties and rebuilds them.
        mPolygon =
            mLight && row >= 0 && size_t(row) < mPolygonRows.size() ? mPolygonRows[size_t(row)] : nullptr;
        if (mView) mView->mPolygon = mPolygon;
        Refresh();
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (sender == mChannelBoxes[i]) {
            TypeChannel(mChannelBoxes[i], kLightsChannelShift[i]);
            return true;
        }
    if (sender == mVisionIntensity) {
        if (mLight) {
            // The clamped number is stored and the refresh corrects the box: typing 20000 stores
            // 10000, and as the box reads differently it is rewritten to "10000".
            mLight->mVisionLightIntensity =
                float(std::clamp(std::atoi(mVisionIntensity->GetText().GetText()), 0, 10000));
            Refresh();
        }
        return true;
    }
    if (sender == mVisionOffset) {
        if (mLight) {
            mLight->mVisionLightZOffset =
                float(std::clamp(std::atoi(mVisionOffset->GetText().GetText()), -100000, 100000));
            Refresh();
        }
        return true;
    }
    if (sender == mShowModel) {
        ApplyShowModel();
        return true;
    }
    if (sender == mLightmaps) {
        if (mLight && mLightmaps->GetSelected() >= 0) {
            const BLString name(mLightmaps->GetItemText(mLightmaps->GetSelected()));
            // The same list serves both modes: it names the light's lightmap in one and the
            // current polygon's texture in the other, where the revision has to be raised as well.
            if (mMode == LightsEditorView::kLightMode) {
                mLight->mLightmap = name;
            } else if (mPolygon) {
                mPolygon->mTexture = name;
                ++mLight->mRevision;
            }
        }
        return false;
    }
    if (sender == mCoronas) {
        if (mLight && mCoronas->GetSelected() >= 0)
            mLight->mCoronaTexture = BLString(mCoronas->GetItemText(mCoronas->GetSelected()));
        return false;
    }
    if (sender == mLightType) {
        const int position = protodialog::SelectedPosition(mLightType);
        if (mLight && position >= 0 && position < 10) {
            mLight->mLightType = position;
            // The type decides whether the visibility can be chosen, so the controls are brought
            // up to date.
            Refresh();
        }
        return true;
    }
    // Check boxes, radio groups and the like may report a change instead of an activation; both
    // are handled as one single click.
    return OnClick(sender, false);
}

bool ELightsEditor::OnEvent(const XEvent* event) {
    if (!event || !event->mSender) return false;
    // Runs before the event is handled, so that no handler works on a light or polygon that was
    // removed since the last event or frame.
    FollowPrototype();
    switch (event->mType) {
        case XN_ACTIVATED: return OnClick(event->mSender, false);
        case XN_HELD: return OnClick(event->mSender, true);
        case XN_CHANGED: return OnChanged(*event);
        case XN_KEYDOWN:
        case XN_KEYUP: {
            if (!mView) return false;
            // Key notifications are turned into the view's own input events, with the view as
            // sender and the key code kept, so that it handles them as if they had reached it
            // directly.
            const XEvent key =
                XEvent::Ints(event->mType == XN_KEYDOWN ? XI_KEYDOWN : XI_KEYUP, mView, event->mA.i, 0);
            return mView->OnInput(&key);
        }
        default: return false;
    }
}

// ---- the frame ------------------------------------------------------------------------

void ELightsEditor::UpdatePreview() {
    Note("UpdatePreview");
    Update();
}

void ELightsEditor::Update() {
    // Nothing is drawn or compared while the dialog is hidden or no prototype is open.
    if (!mView || !mPrototype || !IsVisible()) return;
    FollowPrototype();
    const VisVector_cl o = LightsEditorView::Origin();
    mModel.SetPosition(o);
    // The box is taken relative to the model's position, so the origin is added to its centre
    // below. The view receives the length of the diagonal as the size: an extent of 300, 400 and 0
    // gives 500.
    const VisBoundingBox_cl box = mModel.GetBoundingBox();
    const VisVector_cl extent = box.m_vMax - box.m_vMin;
    const VisVector_cl centre = (box.m_vMin + box.m_vMax) * 0.5f;
    mView->Render(std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z),
                  VisVector_cl(o.x + centre.x, o.y + centre.y, o.z + centre.z));
    // The model stands in the scene only for the preview, so it is hidden again as soon as the
    // view has rendered it.
    mModel.Hide();
}

void ELightsEditor::DrawGizmos() {
    if (!IsVisible() || !mPrototype || !mLight) return;
    const VisVector_cl o = LightsEditorView::Origin();
    // Corners, corona offset and polygon points are stored relative to the prototype, so each is
    // moved to where the preview model stands.
    auto at = [&](const VisVector_cl& p) { return VisVector_cl(p.x + o.x, p.y + o.y, p.z + o.z); };
    const VColorRef outline(255, 0, 255, 255), cross(220, 255, 255, 255);
    const ELightDefinition& l = *mLight;
    if (mMode == LightsEditorView::kLightMode) {
        if (l.mRadiate || l.mBillboard)
            for (int i = 0; i < 4; ++i)
                Vision::Game.DrawSingleLine(at(l.mCorners[i]), at(l.mCorners[(i + 1) % 4]), outline, 3.0f);
        if (l.mCorona) {
            const VisVector_cl p = at(l.mOffset);
            // Three lines through the corona's position, each reaching 40 units to either side.
            const VisVector_cl axes[3] = {VisVector_cl(40, 0, 0), VisVector_cl(0, 40, 0),
                                          VisVector_cl(0, 0, 40)};
            for (const VisVector_cl& a : axes) Vision::Game.DrawSingleLine(p + a, p - a, cross, 2.0f);
        }
        return;
    }
    if (!l.mPolygonsOn) return;
    for (const ELightPolygon& polygon : l.mPolygons) {
        // Draws the edges between neighbouring points and stops at the last one, which has no
        // successor. Empty and single-point polygons draw nothing.
        for (auto* p = polygon.mPoints.GetHead(); p && p->next; p = p->next)
            Vision::Game.DrawSingleLine(at(p->value), at(p->next->value), outline, 3.0f);
        const auto* first = polygon.mPoints.GetHead();
        const auto* last = polygon.mPoints.GetTail();
        // The closing edge is drawn only if the last point does not repeat the first. Points A, B,
        // C get the edge from C to A here; for A, B, C, A the loop above has already drawn it.
        if (first && last != first) {
            const VisVector_cl& a = first->value;
            const VisVector_cl& b = last->value;
            if (a.x != b.x || a.y != b.y || a.z != b.z)
                Vision::Game.DrawSingleLine(at(b), at(a), outline, 3.0f);
        }
    }
}
