/*
 * Keeps a window for editing the shared animation settings in the scene's table, which the list
 * addresses by name. The constructor loads the dialog, finds the controls and copies the table's
 * names. After that, events arrive at OnEvent, which writes each change straight into the entry
 * that SelectedEntry finds at that moment. Refresh goes the other way, from entry to controls.
 * Saving the table and pushing it into the person prototypes are two separate actions, and neither
 * triggers the other.
 */
#include "editor/prototypes/animationseteditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

namespace {

// The position is the stored mode: button 0 writes mMode 0, button 2 writes mMode 2. Reordering
// the texts would change what existing entries show.
const char* const kAnimationModeNames[3] = {"Single", "Looped", "Looped ping-pong"};

} // namespace

// Controls missing from the dialog file stay null, which is why the later code tests them before
// use. The holder is used without such a test.
EAnimationSetEditor::EAnimationSetEditor() : EEditorSeam("EAnimationSetEditor") {
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr) {
        mMenuItem = menu->AddItem(kMenuText);
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "AnimationSet Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton | XDialog::kCloseButton, -1, -1);
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    mList = dynamic_cast<XListBox*>(find("AnimationList"));
    mMode = dynamic_cast<XRadioGroup*>(find("AnimMode"));
    if (mMode)
        for (int i = 0; i < 3; ++i) mModeButtons[i] = mMode->AddButton(kAnimationModeNames[i]);
    mSpeed = find("AnimSpeed");
    mSpeedM = find("SpeedM");
    mSpeedP = find("SpeedP");
    mSave = find("Save");
    mResetProtos = find("ResetProtos");
    mAnimateAlways = dynamic_cast<XCheckBox*>(find("AnimateAlways"));
    mUniqueAnim = dynamic_cast<XCheckBox*>(find("UniqueAnim"));
    // Filled once: entries the table gets later are not listed.
    if (EScene* scene = GetScene())
        for (auto* n = scene->mAnimationInfos.First(); n; n = scene->mAnimationInfos.Next(n)) {
            const EAnimationInfo* entry = n->GetValue();
            if (!entry) continue;
            // The item's data is the size of mNames before the name is appended, so it equals the
            // index the name is about to get. The first name gets 0, the second 1. Skipped null
            // entries use up no index.
            if (mList) mList->AddItem(entry->mName, int(mNames.size()), false);
            mNames.push_back(entry->mName);
        }
    // Without a listed name there is nothing to save or push, so both buttons go inactive. Refresh
    // does not touch them again.
    if (!mList || mList->GetCount() == 0) {
        protodialog::SetActive(mResetProtos, false);
        protodialog::SetActive(mSave, false);
    }
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// mMenuItem may already be gone with its menu, so the pointer is only compared with the menu's
// present items and followed once one of them matches.
EAnimationSetEditor::~EAnimationSetEditor() {
    // The menu keeps its entries until it goes itself (the editor deletes its menus first);
    // while it is there, the entry stops reporting here.
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr; menu && mMenuItem)
        for (int slot = 0; slot < menu->GetChildSlotCount(); ++slot)
            if (menu->GetItem(slot) == mMenuItem) mMenuItem->SetListener(nullptr);
    mHolder->Free();
    delete mHolder;
}

XElement* EAnimationSetEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EAnimationSetEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EAnimationSetEditor::Show() {
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) g_pXDesktop->Activate(dialog);
    }
    Refresh();
}

// Looks the entry up by name on every call instead of keeping a pointer, so an entry that has left
// the table gives null rather than a stale address. Callers must handle null even while an item is
// selected.
EAnimationInfo* EAnimationSetEditor::SelectedEntry() const {
    if (!mList || mList->GetSelected() < 0) return nullptr;
    const int index = mList->GetItemData(mList->GetSelected());
    if (index < 0 || size_t(index) >= mNames.size()) return nullptr;
    EScene* scene = GetScene();
    return scene ? scene->FindAnimationInfo(mNames[size_t(index)].GetText()) : nullptr;
}

// Shows one decimal only. An entry at 1.23 reads 1.2 while the table keeps 1.23, and the buttons
// step from the kept value.
void EAnimationSetEditor::ShowSpeed(const EAnimationInfo& entry) {
    if (mSpeed) mSpeed->SetText(protodialog::Format("%.1f", double(entry.mSpeed)));
}

// The controls are switched before the early return, so without an entry they go inactive and keep
// showing their last values.
void EAnimationSetEditor::Refresh() {
    EAnimationInfo* entry = SelectedEntry();
    for (XElement* control : {static_cast<XElement*>(mMode), mSpeed, mSpeedM, mSpeedP,
                              static_cast<XElement*>(mAnimateAlways), static_cast<XElement*>(mUniqueAnim)})
        protodialog::SetActive(control, entry != nullptr);
    if (!entry) return;
    // A mode outside the three leaves the radios as they were.
    if (mMode && entry->mMode >= 0 && entry->mMode < 3 && mModeButtons[entry->mMode])
        mMode->Select(mModeButtons[entry->mMode]);
    ShowSpeed(*entry);
    if (mAnimateAlways) mAnimateAlways->SetChecked(entry->mAnimateAlways);
    if (mUniqueAnim) mUniqueAnim->SetChecked(entry->mForceUnique);
}

// Works from the table in memory, so changes that were not yet written with Save are pushed as
// well. A prototype that fails to save is logged and the loop goes on with the next.
void EAnimationSetEditor::ResetPrototypes() {
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    if (!manager || !scene) return;
    for (int f = 0; f < manager->GetFolderCount(EPrototype::kPerson); ++f) {
        const BLWString folder = manager->GetFolderName(EPrototype::kPerson, f);
        for (int i = 0; i < manager->GetPrototypeCount(EPrototype::kPerson, folder); ++i) {
            EPrototype* p = manager->GetPrototypeByIndex(EPrototype::kPerson, folder, i);
            if (!p) continue;
            p->CreatePersistentModel();
            bool touched = false;
            for (auto& [name, info] : p->mAnimations) {
                // Animations without this flag keep their own settings. Those with it but without
                // a table entry of the same name are left alone too.
                if (!info || !info->mTakesDefaults) continue;
                const EAnimationInfo* entry = scene->FindAnimationInfo(name.GetText());
                if (!entry) continue;
                info->mMode = entry->mMode;
                info->mSpeed = entry->mSpeed;
                info->mAnimateAlways = entry->mAnimateAlways;
                info->mForceUnique = entry->mForceUnique;
                // Set on a match, not on a difference: a prototype whose values already equal the
                // table's is saved again.
                touched = true;
            }
            if (touched && !p->Save())
                ConPrintAndLog("?AnimationSet Editor: could not save %s",
                               p->GetFilePath().ToNarrow().GetText());
        }
    }
}

bool EAnimationSetEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    // Tested before the sender, so a close event without one still hides the window. The dialog is
    // only hidden and can be shown again from the menu.
    if (event->mType == XN_CLOSE) {
        if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
        return true;
    }
    XElement* sender = event->mSender;
    if (!sender) return false;
    if (event->mType == XN_CHANGED && sender == mList) {
        Refresh();
        return true;
    }
    if (event->mType != XN_ACTIVATED) return false;
    if (sender == mMenuItem) {
        Show();
        return true;
    }
    // Fetched once for the handlers below. It may be null, in which case they consume the event
    // without changing anything.
    EAnimationInfo* entry = SelectedEntry();
    if (sender == mMode) {
        if (entry)
            for (int i = 0; i < 3; ++i)
                if (mModeButtons[i] && mMode->GetSelected() == mModeButtons[i]) entry->mMode = i;
        return true;
    }
    if (sender == mSpeedM || sender == mSpeedP) {
        if (!entry) return true;
        // The threshold lies half a step above 0.1, so rounding errors cannot let through one step
        // too many: 0.2 goes down to about 0.1, and from there the button does nothing.
        if (sender == mSpeedM && entry->mSpeed > 0.15f) entry->mSpeed -= 0.1f;
        // The test looks at the value before the step, so 1.95 still goes up to 2.05.
        if (sender == mSpeedP && entry->mSpeed < 2.0f) entry->mSpeed += 0.1f;
        ShowSpeed(*entry);
        return true;
    }
    if (sender == mAnimateAlways || sender == mUniqueAnim) {
        if (!entry) return true;
        if (sender == mAnimateAlways)
            entry->mAnimateAlways = mAnimateAlways->IsChecked();
        else
            entry->mForceUnique = mUniqueAnim->IsChecked();
        return true;
    }
    if (sender == mSave) {
        // A modification made by the editor has no "Specs" folder yet (an existing one
        // refuses to be made again, which is fine).
        BLFileSystem::CreateDirectory(BLWString(u"mod:/Specs"));
        if (EScene* scene = GetScene(); scene && !scene->SaveAnimationInfos())
            ConPrintAndLog("?AnimationSet Editor: could not save the animation table");
        return true;
    }
    if (sender == mResetProtos) {
        ResetPrototypes();
        return true;
    }
    return false;
}
