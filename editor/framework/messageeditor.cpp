/*
 * Edits the scene's message pools and the messages in them through a dialog with two lists. Clicks
 * and text changes arrive in OnEvent and are carried out on the scene at once, with no step to
 * confirm or cancel. Each pool row carries an index into mPoolRows, which leads to the pool, while
 * mCurrent is the pool whose messages are on display. Both hold plain pointers into the scene, so
 * Holds must confirm that a pool still exists before it is used for an edit.
 */
#include "editor/framework/messageeditor.h"

#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "re_dodeziz/console/console.h"

#include <cstdint>
#include <cstdio>

namespace {
// The last number tried for a new pool's name, shared by all editors of the program; the first one
// tried is 1.
int gPoolCounter = 0;
} // namespace

int EMessageEditor::GetPoolCounter() {
    return gPoolCounter;
}

EMessageEditor::EMessageEditor() : EEditorSeam("EMessageEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Message Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    // The menu entry is made only when the editor already has its edit menu. Without it mMenuItem
    // stays null, and OnEvent cannot mistake another sender for it because null senders are turned
    // away first.
    if (g_pEditor && g_pEditor->GetEditMenu()) {
        mMenuItem = g_pEditor->GetEditMenu()->AddItem("&Messages[Shift+Ctrl+M]");
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    mPools = dynamic_cast<XListBox*>(Control("Pools"));
    mMessages = dynamic_cast<XListBox*>(Control("Messages"));
    mPoolName = dynamic_cast<XEditBox*>(Control("Poolname"));
    mMessage = dynamic_cast<XEditBox*>(Control("Message"));
    // What persons say takes any character the font has.
    if (mMessage) mMessage->SetAcceptAll(true);
    mDefaultPool = dynamic_cast<XCheckBox*>(Control("DefaultPool"));
    mAddPool = Control("AddPool");
    mDeletePool = Control("DeletePool");
    mAddMsg = Control("AddMsg");
    mDeleteMsg = Control("DeleteMsg");
    mClose = Control("Close");
}

EMessageEditor::~EMessageEditor() {
    mHolder->Free();
    delete mHolder;
}

XElement* EMessageEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EMessageEditor::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Compares addresses only and never reads through the given pointer, so it can be asked about a
// pool that has already been deleted.
bool EMessageEditor::Holds(const EMessagePool* pool) const {
    EScene* scene = GetScene();
    if (!pool || !scene) return false;
    for (auto* n = scene->mMessagePools.First(); n; n = scene->mMessagePools.Next(n))
        if (n->GetValue() == pool) return true;
    return false;
}

// Goes from the selected row to its item data, from there to mPoolRows, and last through Holds,
// which also turns away the null slots that DeletePool leaves.
EMessagePool* EMessageEditor::SelectedPool() const {
    if (!mPools || mPools->GetSelected() < 0) return nullptr;
    const int index = mPools->GetItemData(mPools->GetSelected());
    if (index < 0 || size_t(index) >= mPoolRows.size()) return nullptr;
    EMessagePool* pool = mPoolRows[size_t(index)];
    return Holds(pool) ? pool : nullptr;
}

// Empties the dialog and forgets the pool pointers; the scene's pools are not touched.
void EMessageEditor::Clear() {
    if (mPools) mPools->Clear();
    if (mMessages) mMessages->Clear();
    if (mPoolName) mPoolName->SetText("");
    if (mMessage) mMessage->SetText("");
    mPoolRows.clear();
    mCurrent = nullptr;
}

void EMessageEditor::AddPoolRow(EMessagePool* pool) {
    if (!pool) return;
    if (mPools) {
        // The item data is the size before the push, which is the index the pool gets on the next
        // line. Both are done before Select, so a selection event can already find the pool.
        const int id = mPools->AddItem(pool->mName, int(mPoolRows.size()), false);
        mPoolRows.push_back(pool);
        mPools->Select(id, 0);
    }
    if (mPoolName) mPoolName->SetText(pool->mName);
    SelectPool(pool);
}

void EMessageEditor::SelectPool(EMessagePool* pool) {
    mCurrent = pool;
    if (mMessages) mMessages->Clear();
    if (!pool) {
        if (mPoolName) mPoolName->SetText("");
        if (mDefaultPool) mDefaultPool->SetChecked(false);
        return;
    }
    if (mMessages)
        for (size_t i = 0; i < pool->mMessages.size(); ++i)
            mMessages->AddItem(pool->mMessages[i].ToNarrow(), int(i), false);
    EScene* scene = GetScene();
    if (mDefaultPool)
        mDefaultPool->SetChecked(scene && pool->mName.Compare(scene->mDefaultMessagePool.GetText()) == 0);
    if (mPoolName) mPoolName->SetText(pool->mName);
}

// ---- events ----

bool EMessageEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    XDialog* dialog = mHolder->GetDialog();
    // Handled ahead of the sender test, so that closing works even when the event names no sender.
    if (event->mType == XN_CLOSE) {
        if (dialog) dialog->SetVisible(false);
        return true;
    }
    // Members of controls that were not found are null, and a null sender would match the first of
    // them.
    if (!sender) return false;
    if (event->mType == XN_ACTIVATED) {
        if (sender == mMenuItem) {
            if (dialog) dialog->SetVisible(!dialog->IsVisible());
        } else if (sender == mClose) {
            if (dialog) dialog->SetVisible(false);
        } else if (sender == mAddPool) {
            AddPool();
        } else if (sender == mDeletePool) {
            DeletePool();
        } else if (sender == mAddMsg) {
            AddMessage();
        } else if (sender == mDeleteMsg) {
            DeleteMessage();
        } else if (sender == mDefaultPool) {
            // Every click makes the current pool the default, one that unchecks the box too.
            if (EScene* scene = GetScene(); scene && Holds(mCurrent)) scene->SetDefaultMessagePool(mCurrent);
        } else {
            return false;
        }
        return true;
    }
    if (event->mType == XN_CHANGED) {
        if (sender == mPools) {
            // A selected row whose pool no longer exists changes nothing; the display is emptied
            // only when no row is selected.
            if (EMessagePool* pool = SelectedPool())
                SelectPool(pool);
            else if (mPools->GetSelected() < 0)
                SelectPool(nullptr);
        } else if (sender == mMessages) {
            if (mMessage) {
                const int row = mMessages->GetSelected();
                mMessage->SetText(row >= 0 ? BLString(mMessages->GetItemText(row)) : BLString(""));
            }
        } else if (sender == mPoolName) {
            RenamePool();
        } else if (sender == mMessage) {
            EditMessage();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

void EMessageEditor::AddPool() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Numbers whose name is taken are skipped; the counter runs on for the program's run.
    for (;;) {
        // Stops at the largest int, since counting on would overflow. Otherwise, with Unnamed1 and
        // Unnamed2 taken and the counter at 0, the loop passes over both and creates Unnamed3.
        if (gPoolCounter == INT32_MAX) return;
        ++gPoolCounter;
        char name[32];
        std::snprintf(name, sizeof name, "Unnamed%i", gPoolCounter);
        if (scene->FindMessagePool(name)) continue;
        AddPoolRow(scene->CreateMessagePool(name));
        return;
    }
}

void EMessageEditor::DeletePool() {
    EScene* scene = GetScene();
    if (!scene || !mCurrent) return;
    if (Holds(mCurrent)) scene->DeleteMessagePool(mCurrent);
    // The slot is set to null and not erased, because the remaining rows hold indices into this
    // vector. With pools at 0, 1 and 2, erasing 1 would leave the last row pointing past the end.
    for (EMessagePool*& row : mPoolRows)
        if (row == mCurrent) row = nullptr;
    if (mPools && mPools->GetSelected() >= 0) mPools->RemoveItem(mPools->GetSelected());
    if (mMessages) mMessages->Clear();
    mCurrent = nullptr;
}

void EMessageEditor::AddMessage() {
    EScene* scene = GetScene();
    if (!scene || !Holds(mCurrent)) return;
    scene->AddMessage(mCurrent, BLWString("Unnamed"));
    if (mMessages) {
        // Read after the scene has added the message, so size - 1 is the index of the last one.
        const int id = mMessages->AddItem("Unnamed", int(mCurrent->mMessages.size()) - 1, false);
        mMessages->Select(id, 0);
    }
    if (mMessage) mMessage->SetText("Unnamed");
}

void EMessageEditor::DeleteMessage() {
    EScene* scene = GetScene();
    if (!scene || !Holds(mCurrent) || !mMessages || mMessages->GetSelected() < 0) return;
    const int row = mMessages->GetSelected();
    // The scene is told which message to remove by its text, so the text has to be read before the
    // row is taken out.
    scene->RemoveMessage(mCurrent, BLWString(mMessages->GetItemText(row)));
    mMessages->RemoveItem(row);
}

void EMessageEditor::RenamePool() {
    EScene* scene = GetScene();
    EMessagePool* pool = SelectedPool();
    if (!scene || !pool || !mPoolName) return;
    const BLString name = mPoolName->GetText();
    // A map keeps one pool of a name (the second of two would be lost when it is read
    // again) and persons name their pool: an empty or taken name is not given; the pool
    // keeps its name until the box holds one that is free.
    EMessagePool* holder = scene->FindMessagePool(name.GetText());
    if (name.IsEmpty() || (holder && holder != pool)) {
        ConPrint("?Message pool name \"%s\" is empty or taken", name.GetText());
        return;
    }
    scene->RenameMessagePool(pool, name.GetText());
    // Only an accepted name reaches the list, so the row keeps showing the pool's real name while
    // the box holds a refused one. SelectedPool returned a pool, so mPools and its selection are
    // valid here.
    mPools->SetItemText(mPools->GetSelected(), name);
}

void EMessageEditor::EditMessage() {
    EScene* scene = GetScene();
    if (!scene || !Holds(mCurrent) || !mMessages || !mMessage || mMessages->GetSelected() < 0) return;
    const int row = mMessages->GetSelected();
    const BLString text = mMessage->GetText();
    // The row still holds the old text, which tells the scene what to replace, so it must be
    // updated last. Typing "!" after "Hello" replaces "Hello" with "Hello!", and the row then has
    // "Hello!" ready for the next change.
    scene->ReplaceMessage(mCurrent, BLWString(mMessages->GetItemText(row)), BLWString(text.GetText()));
    mMessages->SetItemText(row, text);
}
