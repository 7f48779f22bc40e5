/*
 * Runs a modal dialog over one prototype's command list, writing each edit straight into that
 * prototype. Opening copies the list into a backup and fills two list boxes, one from the command
 * registry and one from the prototype. Clicks arrive in one event handler, which changes the
 * prototype and then rebuilds the assigned list from it, so the prototype stays the source and the
 * list box only mirrors it. Ok just hides the window, while Cancel first puts the backup back.
 */
#include "editor/prototypes/commandeditor.h"

#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"

#include <utility>

// The window is built once and stays hidden until Open. Controls are looked up by name, and the
// typed ones pass through dynamic_cast, so a control of another type ends up null; the handlers
// test these pointers before use.
ECommandEditor::ECommandEditor() {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Command Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mOk = mHolder->FindControl("Ok");
    mCancel = mHolder->FindControl("Cancel");
    mAdd = mHolder->FindControl("Add");
    mRemove = mHolder->FindControl("Remove");
    mAssignNew = mHolder->FindControl("AssignNew");
    mNewCommand = dynamic_cast<XEditBox*>(mHolder->FindControl("NewCommand"));
    mUp = mHolder->FindControl("Up");
    mDown = mHolder->FindControl("Down");
    mCommandList = dynamic_cast<XListBox*>(mHolder->FindControl("CommandList"));
    mAssignedList = dynamic_cast<XListBox*>(mHolder->FindControl("AssignedList"));
    mAssignToAll = mHolder->FindControl("assigntoall");
}

ECommandEditor::~ECommandEditor() {
    mHolder->Free();
    delete mHolder;
    mBackup.clear();
}

XElement* ECommandEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool ECommandEditor::IsOpen() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// A null prototype changes nothing, not even the window. The dialog is taken off the desktop
// before it goes back as modal, so opening it again does not enter it twice.
void ECommandEditor::Open(EPrototype* prototype) {
    if (!prototype) return;
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    mPrototype = prototype;
    // This is a copy by value and must be taken before the first edit, because edits go directly
    // into the prototype's own vector.
    mBackup = prototype->mCommands;
    if (mCommandList) {
        mCommandList->Clear();
        if (ECommandManager* manager = ECommandManager::GetInstance())
            manager->ForEachCommand([&](ECommand* command) {
                if (command) mCommandList->AddItem(command->GetName(), 0, false);
            });
    }
    RefreshAssignedList();
}

void ECommandEditor::RefreshAssignedList() {
    if (!mAssignedList) return;
    mAssignedList->Clear();
    if (!mPrototype) return;
    for (const BLString& name : mPrototype->mCommands) mAssignedList->AddItem(name, 0, false);
}

// Empties the list and then adds the backup names from first to last through AddCommand, so the
// prototype gets them in their old order. The backup itself is kept until the next Open replaces
// it.
void ECommandEditor::RestoreCommands() {
    if (!mPrototype) return;
    while (!mPrototype->mCommands.empty()) mPrototype->mCommands.erase(mPrototype->mCommands.begin());
    for (const BLString& name : mBackup) mPrototype->AddCommand(name.GetText());
}

void ECommandEditor::Close() {
    // Hiding takes the window off the desktop's modal windows.
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// Finds the selected command by name in the prototype's vector, swaps it with its neighbour and
// selects it again, so repeated clicks keep moving the same command.
void ECommandEditor::Move(int step) {
    if (!mAssignedList || !mPrototype || mAssignedList->GetSelected() < 0) return;
    const char* selected = mAssignedList->GetItemText(mAssignedList->GetSelected());
    if (!selected) return;
    // The name is copied because it is still needed for the new selection after the refresh has
    // cleared the rows.
    const BLString name(selected);
    std::vector<BLString>& commands = mPrototype->mCommands;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!(commands[i] == name)) continue;
        const size_t other = step < 0 ? i - 1 : i + 1;
        // At either end nothing moves. With three commands, index 2 and step 1 give 3, which is
        // not below the size; index 0 with step -1 would wrap around as unsigned, so it is tested
        // separately.
        if ((step < 0 && i == 0) || other >= commands.size()) return;
        std::swap(commands[i], commands[other]);
        RefreshAssignedList();
        mAssignedList->Select(mAssignedList->FindItem(name), 0);
        return;
    }
}

void ECommandEditor::AssignToAll() {
    EScene* scene = GetScene();
    if (!scene || !mPrototype) return;
    scene->mGameObjects.Walk([&](auto* node) {
        auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
        if (!object || object->mPrototype != mPrototype) return true;
        // Clearing first makes the object's list follow the prototype's order, without leftovers
        // from an earlier assignment. Returning true for skipped objects too keeps the walk going.
        object->RemoveAllCommands();
        for (const BLString& name : mPrototype->mCommands) object->AssignCommand(name.GetText(), true);
        return true;
    });
}

bool ECommandEditor::OnEvent(const XEvent* event) {
    if (!event || event->mType != XN_ACTIVATED || !event->mSender) return false;
    XElement* sender = event->mSender;
    if (sender == mOk) {
        Close();
        return true;
    }
    if (sender == mCancel) {
        RestoreCommands();
        Close();
        return true;
    }
    if (sender == mAdd) {
        if (mCommandList && mPrototype && mCommandList->GetSelected() >= 0)
            if (const char* text = mCommandList->GetItemText(mCommandList->GetSelected())) {
                mPrototype->AddCommand(text);
                RefreshAssignedList();
            }
        return true;
    }
    if (sender == mRemove) {
        if (mAssignedList && mPrototype && mAssignedList->GetSelected() >= 0)
            if (const char* text = mAssignedList->GetItemText(mAssignedList->GetSelected())) {
                // The copy keeps the name independent of the list row while the prototype changes
                // and the rows are rebuilt.
                const BLString name(text);
                mPrototype->RemoveCommand(name.GetText());
                RefreshAssignedList();
            }
        return true;
    }
    if (sender == mAssignNew) {
        // An empty edit box adds nothing, yet the click still counts as handled.
        if (mNewCommand && mPrototype && mNewCommand->GetText().GetLength() > 0) {
            mPrototype->AddCommand(mNewCommand->GetText().GetText());
            RefreshAssignedList();
        }
        return true;
    }
    if (sender == mUp) {
        Move(-1);
        return true;
    }
    if (sender == mDown) {
        Move(1);
        return true;
    }
    if (sender == mAssignToAll) AssignToAll();
    return false;
}
