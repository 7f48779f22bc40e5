/*
 * Runs the modal dialog that edits the fire children of one prototype. SetPrototype binds a
 * prototype, fills the lists and takes a backup; the user's events then arrive in OnEvent, which
 * sends them through OnClick and OnChanged to the editing methods or passes keys to the preview
 * view. Edits go straight into the prototype's own records, so Close(true) only bakes the soot,
 * while Close(false) copies the backup over the prototype. mSelected, mFireRows and the view's
 * mSelectedEffect are bare pointers into that data and have to be renewed or dropped whenever
 * records or effect lists change.
 */
#include "editor/tools/firechildeditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/firechildview.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Narrow boxes and lists show wide names as UTF-8.
BLString FireBox(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}
// The way back from FireBox: a name typed as UTF-8 becomes wide again before it is stored in a
// fire child's mName.
BLWString FireWide(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

// The names of the plain files matching a pattern, folders left out; an empty list when nothing
// matches. FindFirst already delivers the first entry, hence the loop that tests at its end.
std::vector<BLString> ListFiles(const char16_t* pattern) {
    std::vector<BLString> names;
    BLFindData* find = BLFileSystem::FindFirst(BLWString(pattern));
    if (!find) return names;
    do {
        if (!find->IsDirectory()) names.push_back(FireBox(find->GetName()));
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return names;
}

} // namespace

// Loads the dialog, adds the preview view to it and looks up the controls by name. The view exists
// only if the dialog could be loaded, which is why the other methods test mView before using it.
EFireChildEditor::EFireChildEditor() : EEditorSeam("EFireChildEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Prototype Fire-Childs", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) {
        dialog->SetVisible(false);
        mView = new EFireChildPreviewView(XRect{5, 20, 512, 384}, BLString(""));
        dialog->AddChild(mView);
    }
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    // A control that has another class than the one asked for comes out of the dynamic_cast as
    // null, so the rest of the code tests these pointers and goes on without the control.
    mFireList = dynamic_cast<XListBox*>(find("FireChildList"));
    mName = dynamic_cast<XEditBox*>(find("FireChildName"));
    mAdd = find("AddFireChild");
    mRemove = find("RemoveFireChild");
    mCopy = find("Copy");
    mCopyAll = find("CopyAll");
    mPaste = find("Paste");
    mDefaultSize = find("DefaultSize");
    mMaterial = dynamic_cast<XDropList*>(find("Material"));
    mSmutTexture = dynamic_cast<XDropList*>(find("Smuttex"));
    mEffects = dynamic_cast<XDropList*>(find("Effects"));
    mEffectList = dynamic_cast<XListBox*>(find("EffectList"));
    mAddEffect = find("AddEffect");
    mRemoveEffect = find("RemoveEffect");
    mCopyEffect = find("CopyEffect");
    mEditMode = dynamic_cast<XRadioGroup*>(find("EditMode"));
    mShowModel = dynamic_cast<XDropList*>(find("ShowModel"));
    mShowChildren = box("ShowChildren");
    mSmutRadius = find("SmutRadius");
    mInhouse = box("InhouseFire");
    mUnlink = box("Unlink");
    mAngleSnap = box("AngleSnap");
    mOk = find("Ok");
    mCancel = find("Cancel");
    mPreview = find("Preview");
    // Both start greyed: the clipboard is still empty, and copying an effect needs the large
    // effect mode, which ChooseMode checks.
    protodialog::SetActive(mPaste, false);
    protodialog::SetActive(mCopyEffect, false);
    // The position of a button in mModeButtons doubles as the view's edit mode: GetEditMode
    // returns the index and ChooseMode hands it to the view unchanged. The order of kModeNames
    // therefore has to agree with the view's mode constants.
    if (mEditMode) {
        for (int i = 0; i < 4; ++i) mModeButtons[i] = mEditMode->AddButton(kModeNames[i]);
        // Small flames are edited through the large ones ("CopyEffect").
        if (mModeButtons[1]) mModeButtons[1]->SetActive(false);
        mEditMode->Select(mModeButtons[0]);
    }
    if (mShowModel) {
        mShowModel->Clear();
        for (const char* name : {"Normal", "Halfburned", "Fullburned"}) mShowModel->AddItem(name, 0);
        mShowModel->SelectAt(0);
    }
    FillFileLists();
    if (mShowChildren) mShowChildren->SetChecked(false);
    if (mView) {
        // The view gets the element that displays the radius and this editor as listener; a change
        // reported for that element ends in OnChanged, which writes the number with two decimals.
        mView->mRadiusDisplay = mSmutRadius;
        mView->mRadiusListener = this;
    }
}

EFireChildEditor::~EFireChildEditor() {
    ClearClipboard();
    // The view lets go of the prototype while the view still exists; Free below takes the dialog
    // and its controls away.
    if (mView) mView->SetPrototype(nullptr);
    mBackup.reset();
    // The view goes with the dialog's controls.
    mView = nullptr;
    mHolder->Free();
    delete mHolder;
}

XElement* EFireChildEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EFireChildEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// The index of the chosen mode button, 2 for the third one for example, or -1 without a group or a
// chosen button. ModeEffects and ChooseMode both rely on this number matching the view's
// constants.
int EFireChildEditor::GetEditMode() const {
    if (!mEditMode) return -1;
    for (int i = 0; i < 4; ++i)
        if (mModeButtons[i] && mEditMode->GetSelected() == mModeButtons[i]) return i;
    return -1;
}

void EFireChildEditor::SetModesActive(bool on) {
    if (!mEditMode) return;
    mEditMode->SetActive(on);
    // The group switches all its buttons: small flames stay made from large ones.
    if (mModeButtons[1]) mModeButtons[1]->SetActive(false);
}

// Decides whether the in-house flag can be edited: only for prototypes with the open house class
// code. False without a prototype.
bool EFireChildEditor::IsOpenHouse() const {
    return mPrototype && mPrototype->GetClassCode() == EPrototype::kOpenHouse;
}

void EFireChildEditor::SetRadiusText(float radius, const char* format) {
    if (mSmutRadius) mSmutRadius->SetText(protodialog::Format(format, double(radius)));
}

// ---- opening and closing --------------------------------------------------------------

void EFireChildEditor::SetPrototype(EPrototype* prototype) {
    Note("SetPrototype");
    // 1.
    mPrototype = prototype;
    // Forgotten before the lists are filled: FillFireChildList also fills the effect list, which
    // would otherwise read a record of the former prototype.
    mSelected = nullptr;
    if (mView) {
        mView->SetPrototype(prototype);
        mView->SetChildrenTraceable(mShowChildren && mShowChildren->IsChecked());
    }
    // 2.
    if (mEditMode && mModeButtons[0]) mEditMode->Select(mModeButtons[0]);
    if (mView) mView->SetEditMode(EFireChildPreviewView::kModeFireObject);
    SetRadiusText(0.0f, "%.1f");
    // 3.
    FillFireChildList();
    if (mFireList && mFireList->GetCount() > 0) {
        mFireList->SelectAt(0, 0);
        const int row = mFireList->GetItemDataAt(0);
        // The row's data is an index into mFireRows; an index out of range counts as no selection.
        mSelected = row >= 0 && size_t(row) < mFireRows.size() ? mFireRows[size_t(row)] : nullptr;
        if (mSelected) ShowFireChild(*mSelected);
    } else if (mName) {
        protodialog::SetBoxText(mName, "");
    }
    // 4.
    ShowSmutSettings();
    FillMaterialList();
    // 5.
    if (mView) mView->SetSelectedFireChild(mSelected), mView->mSelectedEffect = nullptr;
    // 6.
    protodialog::SetActive(mCopy, mSelected != nullptr);
    protodialog::SetActive(mInhouse, mSelected && IsOpenHouse());
    // 7.
    FillEffectList();
    // 8.
    mBackup.reset();
    // With null the steps above have emptied the dialog and dropped the old backup; there is
    // nothing to back up. Close uses this to let go of the prototype.
    if (!prototype) return;
    ApplyModelChoice();
    // The backup is made as the prototype's own class, so that the fields of the derived class are
    // kept too. Both the class code and the cast have to agree; a prototype for which they don't
    // is saved as a plain EPrototype, and RestorePrototype then uses the base CopyFrom.
    const int code = prototype->GetClassCode();
    if (auto* person = dynamic_cast<EPrototypePerson*>(prototype); person && code == EPrototype::kPerson)
        mBackup = std::make_unique<EPrototypePerson>(*person);
    else if (auto* vehicle = dynamic_cast<EPrototypeVehicle*>(prototype);
             vehicle && code == EPrototype::kVehicle)
        mBackup = std::make_unique<EPrototypeVehicle>(*vehicle);
    else if (auto* house = dynamic_cast<EPrototypeHouse*>(prototype); house && code == EPrototype::kOpenHouse)
        mBackup = std::make_unique<EPrototypeHouse>(*house);
    else
        mBackup = std::make_unique<EPrototype>(*prototype);
}

// Copies the record's values into the controls, one way only. Changes made by the user come back
// through OnClick and OnChanged.
void EFireChildEditor::ShowFireChild(const EFireChild& fire) {
    if (mInhouse) mInhouse->SetChecked(fire.mInHouse);
    if (mUnlink) mUnlink->SetChecked(fire.mUnlink);
    SetRadiusText(fire.mRayRadius, "%.1f");
    if (mName) protodialog::SetBoxText(mName, FireBox(fire.mName));
}

void EFireChildEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    if (on) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            // Taken off first so that reopening neither doubles its slot nor its modal entry.
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
        // Where Cancel is, so that a script driving the editor can close the dialog.
        if (mCancel) {
            const XRect r = mCancel->GetRect();
            EditorLog("fire-child editor of %s, cancel at %.0f %.0f",
                      (mPrototype ? FireBox(mPrototype->GetName()) : BLString("nothing")).GetText(),
                      double(r.x + r.width / 2), double(r.y + r.height / 2));
        }
        return;
    }
    // Show(false) may be called for a dialog that is already hidden; only a real closing is
    // logged.
    if (dialog->IsVisible()) EditorLog("fire-child editor closed");
    dialog->SetVisible(false);
    if (g_pXDesktop) g_pXDesktop->RemoveChild(dialog);
}

// Ends the editing, keeping the changes or taking them back. The order matters: restoring and
// baking both need the prototype that SetPrototype(nullptr) lets go of at the end, and restoring
// also needs the backup dropped there.
void EFireChildEditor::Close(bool keep) {
    if (!keep) RestorePrototype();
    // Back to the first entry, "Normal", so that ApplyModelChoice in the next step puts the normal
    // model into the view before the soot is baked.
    if (mShowModel) mShowModel->SelectAt(0);
    // Soot lies on the whole model, whichever burn state the preview showed last.
    if (keep && mPrototype && mView) ApplyModelChoice(), mView->BakeSmutPatches();
    Show(false);
    // Also empties mFireRows, whose pointers would lead to replaced records after a restore.
    SetPrototype(nullptr);
}

void EFireChildEditor::Update() {
    Note("UpdatePreview");
    // A hidden dialog costs no rendering; the view is drawn only while the dialog is up.
    if (mView && IsVisible()) mView->Render();
}

// ---- the lists ------------------------------------------------------------------------

void EFireChildEditor::ApplyModelChoice() {
    if (!mShowModel || !mView || mShowModel->GetSelected() < 0) return;
    const BLString text(mShowModel->GetItemText(mShowModel->GetSelected()));
    const int mode = text.Compare("Normal") == 0       ? 1
                     : text.Compare("Halfburned") == 0 ? 2
                     : text.Compare("Fullburned") == 0 ? 4
                                                       : 0;
    if (mode) mView->GetModel().SetDisplayMode(mode);
}

// Builds mFireRows and the visible list together. A row's data is its index in mFireRows, not in
// the prototype's mFireChildren: if the second of three holders has no description, the third fire
// child gets index 1.
void EFireChildEditor::FillFireChildList() {
    mFireRows.clear();
    if (mFireList) mFireList->Clear();
    if (mPrototype && mFireList)
        for (const auto& holder : mPrototype->mFireChildren) {
            EFireChild* fire = holder ? holder->GetDescription() : nullptr;
            if (!fire) continue;
            mFireRows.push_back(fire);
            mFireList->AddItem(FireBox(fire->mName), int(mFireRows.size()) - 1, false);
        }
    // Without rows the edit modes and "CopyAll" are greyed. AddFireChild and Paste append their
    // rows without coming through here, so they switch these on themselves.
    const bool rows = mFireList && mFireList->GetCount() > 0;
    SetModesActive(rows);
    FillEffectList();
    protodialog::SetActive(mCopyAll, rows);
}

void EFireChildEditor::FillFileLists() {
    Note("FillFileLists");
    if (mSmutTexture) {
        mSmutTexture->Clear();
        for (const BLString& name : ListFiles(u"mod:/Textures/smut/*.*")) mSmutTexture->AddItem(name, 0);
        mSmutTexture->Sort(true);
    }
    if (mEffects) {
        mEffects->Clear();
        for (BLString name : ListFiles(u"mod:/Emitters/*.xml")) {
            const std::string text(name.GetText());
            const size_t dot = text.find('.');
            // Cuts four characters from the first dot on: for "smoke.xml" the dot is at 5, so
            // "smoke" is joined with what follows position 9, which is nothing. The min keeps
            // substr from throwing when fewer than four characters follow the dot's position.
            const std::string stem = dot == std::string::npos
                                         ? text
                                         : text.substr(0, dot) + text.substr(std::min(text.size(), dot + 4));
            mEffects->AddItem(BLString(stem.c_str()), 0);
        }
        mEffects->Sort(true);
    }
}

void EFireChildEditor::ShowSmutSettings() {
    // Without a fire child the soot controls keep what they show; SetPrototype has set the radius
    // to zero before it calls this.
    if (!mSelected) return;
    if (mSmutTexture)
        for (int i = 0; i < mSmutTexture->GetCount(); ++i) {
            mSmutTexture->SelectAt(i);
            if (BLString(mSmutTexture->GetItemTextAt(i)).Compare(mSelected->mSootTexture.GetText()) == 0)
                break;
        }
    SetRadiusText(mSelected->mRayRadius, "%.1f");
}

// Rebuilds the material list from the scene and chooses the entry of the selected fire child. It
// reads mSelected, so callers set that first.
void EFireChildEditor::FillMaterialList() {
    if (!mMaterial) return;
    // 1.
    mMaterial->Clear();
    std::map<std::string, int> firsts;
    auto add = [&](const BLString& name) {
        const int id = mMaterial->AddItem(name, 0);
        std::string key(name.GetText());
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // The names are compared in lower case, and emplace keeps the first id for a key. As
        // "none" is added first, a scene material called "None" gets a row of its own but cannot
        // take over the key.
        firsts.emplace(key, id);
    };
    add(BLString("none"));
    if (EScene* scene = GetScene())
        for (auto* n = scene->mMaterials.First(); n; n = scene->mMaterials.Next(n))
            if (n->GetValue()) add(n->GetValue()->mName);
    // 2.
    std::string key = mSelected && !mSelected->mMaterial.IsEmpty() ? mSelected->mMaterial.GetText() : "none";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (auto it = firsts.find(key); it != firsts.end()) {
        mMaterial->Select(it->second);
        return;
    }
    // A name the scene does not know shows as "none" but stays with the fire child until
    // the user picks another: a modification with an incomplete table loses nothing by
    // being looked at.
    mMaterial->Select(firsts["none"]);
}

// The effect list that the current mode edits, inside the selected fire child itself, not a copy.
// Null without a selection and in the modes that edit no effects, which FillEffectList takes as
// the sign to grey the effect buttons.
std::vector<EFireEffect>* EFireChildEditor::ModeEffects() const {
    if (!mSelected) return nullptr;
    switch (GetEditMode()) {
        case EFireChildPreviewView::kModeSmallEffect: return &mSelected->mSmallFires;
        case EFireChildPreviewView::kModeLargeEffect: return &mSelected->mLargeFires;
        default: return nullptr;
    }
}

// The effect behind the chosen row, or null. The pointer leads into a vector and holds only until
// an effect is added to or removed from that vector.
EFireEffect* EFireChildEditor::SelectedEffect() const {
    std::vector<EFireEffect>* list = ModeEffects();
    if (!list || !mEffectList || mEffectList->GetSelected() < 0) return nullptr;
    const int index = mEffectList->GetItemData(mEffectList->GetSelected());
    return index >= 0 && size_t(index) < list->size() ? &(*list)[size_t(index)] : nullptr;
}

// Rebuilds the effect rows for the current mode and fire child and chooses the first one. Whatever
// changes the selection, the mode or the length of the list has to call this, as it also renews
// the view's pointer to the chosen effect.
void EFireChildEditor::FillEffectList() {
    // 1.
    if (mEffectList) mEffectList->Clear();
    // Dropped first: the old pointer may lead into another fire child's list or into storage the
    // vector has given up.
    if (mView) mView->mSelectedEffect = nullptr;
    // 2.
    const int mode = GetEditMode();
    protodialog::SetActive(mUnlink, mSelected && mode == EFireChildPreviewView::kModeFireObject);
    // 3.
    std::vector<EFireEffect>* list = ModeEffects();
    if (list) {
        protodialog::SetActive(mAddEffect, true);
        protodialog::SetActive(mRemoveEffect, true);
        protodialog::SetActive(mUnlink, false);
        const char* format =
            mode == EFireChildPreviewView::kModeSmallEffect ? "Small Effect %i" : "Large Effect %i";
        for (size_t i = 0; mEffectList && i < list->size(); ++i) {
            char text[48];
            // The label counts from one and the row's data from zero: "Large Effect 1" carries 0,
            // the index SelectedEffect uses.
            std::snprintf(text, sizeof text, format, int(i) + 1);
            mEffectList->AddItem(text, int(i), false);
        }
        if (mEffectList && mEffectList->GetCount() > 0) {
            mEffectList->SelectAt(0, 0);
            if (mView) mView->mSelectedEffect = &list->front();
        }
    } else {
        protodialog::SetActive(mAddEffect, false);
        protodialog::SetActive(mRemoveEffect, false);
    }
    // 4.
    SyncEffectChoice();
}

// Brings the effect drop list and the view in line with the chosen effect row. Without a fire
// child or a chosen row the drop list is greyed and emptied and the view's effects are destroyed.
void EFireChildEditor::SyncEffectChoice() {
    if (mSelected && mEffectList && mEffectList->GetSelected() >= 0) {
        protodialog::SetActive(mEffects, true);
        EFireEffect* effect = SelectedEffect();
        if (!effect) return;
        if (mEffects) mEffects->Select(mEffects->FindItem(effect->mEffect));
        if (mView) mView->RefreshEffects();
        return;
    }
    protodialog::SetActive(mEffects, false);
    if (mEffects) mEffects->Select(-1);
    if (mView) mView->DestroySelectedEffects();
}

// ---- the clipboard --------------------------------------------------------------------

void EFireChildEditor::ClearClipboard() {
    mClipboard.clear();
    protodialog::SetActive(mPaste, false);
}

// The clipboard owns copies, so later edits or the removal of the original don't reach it.
// SetPrototype leaves it alone, which lets fire children be carried from one prototype to another.
// With replace false the copy is added to those already there, as "CopyAll" needs.
void EFireChildEditor::CopyToClipboard(const EFireChild& fire, bool replace) {
    if (replace) ClearClipboard();
    mClipboard.push_back(std::make_unique<EFireChild>(fire));
    protodialog::SetActive(mPaste, true);
}

// Adds a new copy of each clipboard entry to the prototype and selects the last one. The caller
// makes sure that mPrototype is set. The entries themselves stay, so the same content can be
// pasted again.
void EFireChildEditor::PasteFireChildren() {
    EFireChild* last = nullptr;
    for (const auto& entry : mClipboard) {
        auto* copy = new EFireChild(*entry);
        // The copy gets an id of its own instead of the one from the clipboard entry, and
        // RaiseNextId is told of it before the next round asks for another.
        copy->mId = EFireChild::GetNextId();
        EFireChild::RaiseNextId(copy->mId);
        // The in-house flag has a meaning here only for open houses, where its check box can be
        // used; pasted elsewhere it is cleared.
        if (!IsOpenHouse()) copy->mInHouse = false;
        mPrototype->AddFireChild(copy);
        mFireRows.push_back(copy);
        if (mFireList) mFireList->AddItem(FireBox(copy->mName), int(mFireRows.size()) - 1, false);
        last = copy;
    }
    if (!last) return;
    if (mFireList) mFireList->SelectByData(int(mFireRows.size()) - 1, 0);
    mSelected = last;
}

// ---- restoring ------------------------------------------------------------------------

void EFireChildEditor::RestorePrototype() {
    if (!mPrototype || !mBackup) return;
    EScene* scene = GetScene();
    std::map<int32_t, std::pair<EGenericObject*, BLString>> playing;
    // 1.
    if (scene)
        scene->mGameObjects.Walk([&](auto* node) {
            auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            if (!object || object->mPrototype != mPrototype) return true;
            // The animation is remembered by name, not by pointer, since it has to be looked up
            // again in the restored prototype. The object is then set to "none" so that it plays
            // nothing of the prototype while that is overwritten.
            playing[node->GetKey()] = {object, object->mCurrentAnimation ? object->mCurrentAnimation->mName
                                                                         : BLString("none")};
            object->PlayAnimation("none", true, false, false);
            return true;
        });
    // The records go: nothing may point at them any more.
    mSelected = nullptr;
    if (mView) mView->SetPrototype(nullptr);
    // 2.
    auto* person = dynamic_cast<EPrototypePerson*>(mPrototype);
    auto* vehicle = dynamic_cast<EPrototypeVehicle*>(mPrototype);
    auto* house = dynamic_cast<EPrototypeHouse*>(mPrototype);
    if (auto* b = dynamic_cast<EPrototypePerson*>(mBackup.get()); b && person)
        person->CopyFrom(*b);
    else if (auto* b = dynamic_cast<EPrototypeVehicle*>(mBackup.get()); b && vehicle)
        vehicle->CopyFrom(*b);
    else if (auto* b = dynamic_cast<EPrototypeHouse*>(mBackup.get()); b && house)
        house->CopyFrom(*b);
    else
        mPrototype->CopyFrom(*mBackup);
    // 3.
    for (auto& [id, entry] : playing) {
        // An animation is started again only if the restored prototype has one of that name;
        // otherwise the object stays at "none". The lights are rebuilt in both cases.
        if (entry.second.Compare("none") != 0 && mPrototype->FindAnimation(entry.second.GetText()))
            entry.first->PlayAnimation(entry.second, true, false, false);
        entry.first->RebuildLights();
    }
}

// ---- the buttons ----------------------------------------------------------------------

void EFireChildEditor::AddFireChild() {
    if (!mPrototype) return;
    auto* fire = new EFireChild();
    fire->mName = BLWString(u"FireObject");
    fire->mUnlink = true;
    mPrototype->AddFireChild(fire);
    // Set before the material list is filled, which picks its entry from mSelected.
    mSelected = fire;
    FillMaterialList();
    mFireRows.push_back(fire);
    if (mFireList) {
        // The record has just been pushed, so its index is the size less one: with three rows
        // before, the size is now 4 and the new row carries 3.
        mFireList->AddItem(FireBox(fire->mName), int(mFireRows.size()) - 1, false);
        mFireList->SelectByData(int(mFireRows.size()) - 1, 0);
    }
    // The markers are rebuilt first, since those the view has were made before this record was
    // added.
    if (mView) mView->RebuildMarkers(), mView->SetSelectedFireChild(fire);
    FillEffectList();
    ShowFireChild(*fire);
    protodialog::SetActive(mInhouse, IsOpenHouse());
    SetModesActive(true);
    for (XElement* e : {mCopy, mCopyAll}) protodialog::SetActive(e, true);
}

void EFireChildEditor::RemoveFireChild() {
    if (!mPrototype || !mSelected) return;
    // The view lets go of the record before the prototype removes it.
    if (mView) mView->SetSelectedFireChild(nullptr);
    for (const auto& holder : mPrototype->mFireChildren)
        if (holder->GetDescription() == mSelected) {
            // The loop ends right after the removal, because the container it walks has changed
            // and the iteration could not go on.
            mPrototype->RemoveFireChild(holder.get());
            break;
        }
    mSelected = nullptr;
    if (mName) protodialog::SetBoxText(mName, "");
    // All rows are built again: the removed record must leave mFireRows, and the indices of the
    // rows behind it move down by one.
    FillFireChildList();
    if (mView) mView->RebuildMarkers();
    FillEffectList();
    protodialog::SetActive(mCopy, false);
    protodialog::SetActive(mInhouse, false);
    if (!mFireList || mFireList->GetCount() == 0) protodialog::SetActive(mCopyAll, false);
}

void EFireChildEditor::Paste() {
    if (!mPrototype || mClipboard.empty()) return;
    PasteFireChildren();
    FillMaterialList();
    if (mView) mView->RebuildMarkers(), mView->SetSelectedFireChild(mSelected);
    if (mSelected) ShowFireChild(*mSelected);
    SetModesActive(true);
    protodialog::SetActive(mInhouse, IsOpenHouse());
    protodialog::SetActive(mCopyAll, true);
    protodialog::SetActive(mCopy, true);
    FillEffectList();
}

// Changes between flames placed relative to the fire child and flames with points of their own.
// Unlinking adds the fire child's position: at (10, 0, 5) a flame at (1, 2, 0) becomes (11, 2, 5),
// and linking subtracts it again.
void EFireChildEditor::SwitchUnlink() {
    if (!mSelected || !mPrototype || !mUnlink) return;
    const bool on = mUnlink->IsChecked();
    // Only a real change converts the points; a second event with the same state would otherwise
    // shift the flames once more.
    if (on != mSelected->mUnlink) {
        mSelected->mUnlink = on;
        // The flames stay where they are: their points change between relative and own.
        const VisVector_cl& p = mSelected->mPosition;
        const float s = on ? 1.0f : -1.0f;
        for (auto* list : {&mSelected->mSmallFires, &mSelected->mLargeFires})
            for (EFireEffect& e : *list)
                e.mPosition =
                    VisVector_cl(e.mPosition.x + s * p.x, e.mPosition.y + s * p.y, e.mPosition.z + s * p.z);
    }
    if (mView) mView->RefreshEffects();
}

void EFireChildEditor::ChooseMode() {
    // With no button chosen there is no mode to hand on, and the view keeps its present one.
    const int mode = GetEditMode();
    if (mode < 0) return;
    protodialog::SetActive(mCopyEffect, mode == EFireChildPreviewView::kModeLargeEffect && mSelected);
    if (mView) mView->SetEditMode(mode);
    FillEffectList();
}

// Adds an effect to the list of the current mode, with the first emitter of the sorted drop list
// and zero position and rotation. Without an emitter in that list nothing is added.
void EFireChildEditor::AddEffect() {
    if (!mSelected || !mEffects || mEffects->GetCount() == 0) return;
    std::vector<EFireEffect>* list = ModeEffects();
    if (!list) return;
    const BLString name(mEffects->GetItemTextAt(0));
    if (list == &mSelected->mSmallFires)
        mSelected->AddSmallFire(name, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    else
        mSelected->AddLargeFire(name, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    // Adding may have moved the vector's storage, so the view's pointer is renewed here; it is
    // then set from the first effect to the new last one.
    FillEffectList();
    if (mEffectList) mEffectList->SelectByData(int(list->size()) - 1, 0);
    if (mView) mView->mSelectedEffect = &list->back();
    SyncEffectChoice();
}

void EFireChildEditor::RemoveEffect() {
    EFireEffect* effect = SelectedEffect();
    if (!mSelected || !effect) return;
    // The position in the vector, found from the distance to its first element. It is taken before
    // the removal, and the view's pointer is dropped before the elements behind it move.
    const int index = int(effect - ModeEffects()->data());
    if (mView) mView->mSelectedEffect = nullptr;
    if (GetEditMode() == EFireChildPreviewView::kModeSmallEffect)
        mSelected->RemoveSmallFire(index);
    else
        mSelected->RemoveLargeFire(index);
    FillEffectList();
}

// Makes a small effect from the chosen one, with the same position and rotation. The last
// character of the effect's name is replaced by "a": "flameb" becomes "flamea".
void EFireChildEditor::CopyEffect() {
    EFireEffect* effect = SelectedEffect();
    if (!mSelected || !effect) return;
    std::string name(effect->mEffect.GetText());
    if (!name.empty()) name.pop_back();
    name += 'a';
    // A copy by value, since the effect may sit in mSmallFires itself; if that vector grows into
    // new storage, references to its old elements no longer hold.
    const EFireEffect copy = *effect;
    // The view's chosen flame may sit in the list that grows: it is found again by index.
    const bool sameList = ModeEffects() == &mSelected->mSmallFires;
    const int index = int(effect - ModeEffects()->data());
    mSelected->AddSmallFire(BLString(name.c_str()), copy.mPosition, copy.mRotation);
    if (sameList && mView) mView->mSelectedEffect = &mSelected->mSmallFires[size_t(index)];
}

// ---- events ---------------------------------------------------------------------------

void EFireChildEditor::SelectFireRow(int id) {
    EFireChild* fire = nullptr;
    if (id >= 0 && mFireList) {
        // The event brings the row's id, from which the index in mFireRows is read. A negative id,
        // or an index out of range, leaves fire null and clears the selection.
        const int row = mFireList->GetItemData(id);
        fire = row >= 0 && size_t(row) < mFireRows.size() ? mFireRows[size_t(row)] : nullptr;
    }
    if (!fire || fire == mSelected) {
        // A click on the chosen row lets it go.
        if (fire && mFireList) mFireList->Select(-1, 0);
        mSelected = nullptr;
        protodialog::SetActive(mCopy, false);
        protodialog::SetActive(mInhouse, false);
    } else {
        mSelected = fire;
        protodialog::SetActive(mCopy, true);
        protodialog::SetActive(mInhouse, IsOpenHouse());
        ShowFireChild(*fire);
        protodialog::SetActive(mCopyEffect, true);
    }
    // Runs for both outcomes, after mSelected has its new value: the lists, the view and the name
    // box all take their content from it.
    FillMaterialList();
    ShowSmutSettings();
    if (mView) mView->SetSelectedFireChild(mSelected);
    FillEffectList();
    if (mName) protodialog::SetBoxText(mName, mSelected ? FireBox(mSelected->mName) : BLString(""));
}

bool EFireChildEditor::OnClick(XElement* sender) {
    // Has to come first: a control the dialog does not have is null too, and a null sender would
    // match it in the chain below.
    if (!sender) return false;
    if (sender == mAdd) {
        AddFireChild();
    } else if (sender == mRemove) {
        RemoveFireChild();
    } else if (sender == mCopy) {
        if (mPrototype && mSelected) CopyToClipboard(*mSelected, true);
    } else if (sender == mCopyAll) {
        // Leaves before the clipboard is cleared, so that without a prototype the earlier copies
        // stay.
        if (!mPrototype) return true;
        ClearClipboard();
        for (int i = 0; mFireList && i < mFireList->GetCount(); ++i) {
            const int row = mFireList->GetItemDataAt(i);
            if (row >= 0 && size_t(row) < mFireRows.size()) CopyToClipboard(*mFireRows[size_t(row)], false);
        }
    } else if (sender == mPaste) {
        Paste();
    } else if (sender == mDefaultSize) {
        if (mPrototype && mSelected) {
            // Set directly: twice the inner radius is never below it.
            mSelected->mOuterRadius = 2.0f * mSelected->mInnerRadius;
            if (mView) mView->UpdateFireChildMarkers(mSelected);
        }
    } else if (sender == mOk) {
        Close(true);
    } else if (sender == mCancel) {
        Close(false);
    } else if (sender == mInhouse) {
        if (mSelected && IsOpenHouse()) mSelected->mInHouse = mInhouse->IsChecked();
    } else if (sender == mUnlink) {
        SwitchUnlink();
    } else if (sender == mAngleSnap) {
        if (mView) mView->mAngleSnap = mAngleSnap->IsChecked();
    } else if (sender == mEditMode) {
        ChooseMode();
    } else if (sender == mShowChildren) {
        if (mView) mView->SetChildrenTraceable(mShowChildren->IsChecked());
    } else if (sender == mAddEffect) {
        AddEffect();
    } else if (sender == mRemoveEffect) {
        RemoveEffect();
    } else if (sender == mCopyEffect) {
        CopyEffect();
    } else if (sender == mPreview) {
        if (mSelected && mView) mView->PreviewSmutPatch();
    }
    return true;
}

bool EFireChildEditor::OnChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    if (!sender) return true;
    if (sender == mFireList) {
        SelectFireRow(event.mA.i);
    } else if (sender == mName) {
        // A name needs a selected fire child and a chosen row. Then the record and the row's text
        // change together with the typing; otherwise the box is emptied again.
        if (mSelected && mFireList && mFireList->GetSelected() >= 0) {
            mSelected->mName = FireWide(mName->GetText());
            mFireList->SetItemText(mFireList->GetSelected(), mName->GetText());
        } else {
            protodialog::SetBoxText(mName, "");
        }
    } else if (sender == mMaterial) {
        if (mPrototype && mSelected && mMaterial->GetSelected() >= 0) {
            const BLString text(mMaterial->GetItemText(mMaterial->GetSelected()));
            // "none" is stored as an empty name, which FillMaterialList shows as "none" again.
            mSelected->mMaterial = text.Compare("none") == 0 ? BLString() : text;
        }
    } else if (sender == mSmutTexture) {
        if (mPrototype && mSelected && mSmutTexture->GetItemText(event.mA.i))
            mSelected->mSootTexture = BLString(mSmutTexture->GetItemText(event.mA.i));
    } else if (sender == mEffects) {
        EFireEffect* effect = SelectedEffect();
        if (effect && mEffects->GetSelected() >= 0) {
            effect->mEffect = BLString(mEffects->GetItemText(mEffects->GetSelected()));
            if (mView) mView->RefreshEffects();
        }
    } else if (sender == mEffectList) {
        // A row that leads to no effect changes nothing; otherwise the view's pointer is set
        // before SyncEffectChoice has the view refresh its effects.
        if (EFireEffect* effect = SelectedEffect()) {
            if (mView) mView->mSelectedEffect = effect;
            SyncEffectChoice();
        }
    } else if (sender == mShowModel) {
        ApplyModelChoice();
    } else if (sender == mSmutRadius) {
        SetRadiusText(event.mA.f, "%.2f");
    } else {
        // Controls without a case of their own here, such as the check boxes and the mode group,
        // are handled alike whether they report a change or a click.
        OnClick(sender);
    }
    return true;
}

bool EFireChildEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_ACTIVATED: OnClick(event->mSender); return true;
        case XN_CHANGED: OnChanged(*event); return true;
        case XN_KEYDOWN:
        case XN_KEYUP: {
            // What is typed into the name stays there.
            if (event->mSender && event->mSender == mName) return false;
            if (!mView) return false;
            // The dialog's key notice is turned into the matching input event, with the same key
            // value and the view as sender, so the preview can be steered by keys while the dialog
            // is open.
            const XEvent key =
                XEvent::Ints(event->mType == XN_KEYDOWN ? XI_KEYDOWN : XI_KEYUP, mView, event->mA.i, 0);
            mView->OnInput(&key);
            return true;
        }
        default: return false;
    }
}
