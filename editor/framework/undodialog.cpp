/*
 * Shows the program's undo history as two lists and turns menu, toolbar, button and close events
 * into calls on it. Through the EUndoRows methods, steps gain and lose their rows; mUndoRows and
 * mRedoRows map a row's id to its entry, so that a selected row leads back to a step. The maps
 * only borrow the entries, so a row must go before its entry does. Undo and redo runs are
 * bracketed by the terrain tool's batch mode.
 */
#include "editor/framework/undodialog.h"

#include "editor/framework/editor.h"
#include "editor/framework/toolbar.h"
#include "editor/tools/terraintool.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"

EUndoDialogWindow::EUndoDialogWindow(XMenu* editMenu, EToolbar* toolbar, const BLString& dialogFolder) {
    mHolder = new XDialogHolder();
    mHolder->Load(dialogFolder + kDialogFile, "History", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton, 0, 30);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mUndoList = dynamic_cast<XListBox*>(mHolder->FindControl("UndoList"));
    mRedoList = dynamic_cast<XListBox*>(mHolder->FindControl("RedoList"));
    mUndoButton = mHolder->FindControl("Undo");
    mRedoButton = mHolder->FindControl("Redo");
    mClearButton = mHolder->FindControl("Clear");
    // Without a menu or toolbar these pointers stay null. OnEvent turns a null sender away before
    // comparing, so an absent control never matches.
    if (editMenu) {
        mUndoItem = editMenu->AddItem("&Undo[Ctrl+Z]");
        mRedoItem = editMenu->AddItem("&Redo[Ctrl+Y]");
        mShowItem = editMenu->AddItem("Show undo h&istory[Ctrl+Shift+Z]");
        for (XMenuItem* item : {mUndoItem, mRedoItem, mShowItem})
            if (item) item->SetListener(this);
        editMenu->AddItem("-");
    }
    if (toolbar) {
        mToolbarUndo = toolbar->AddButton("Undo", this, EToolbar::kAllModes);
        mToolbarRedo = toolbar->AddButton("Redo", this, EToolbar::kAllModes);
    }
    // Registered last, once the lists have been looked up, because a row added without its list is
    // dropped.
    EUndoDialog::History().SetRows(this);
}

EUndoDialogWindow::~EUndoDialogWindow() {
    // Another window may have registered since; its rows must not be taken away here.
    if (EUndoDialog::History().GetRows() == this) EUndoDialog::History().SetRows(nullptr);
    mHolder->Free();
    delete mHolder;
}

bool EUndoDialogWindow::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// An id without a row gives null, which the callers treat as nothing to do.
EUndoEntry* EUndoDialogWindow::UndoRowEntry(int id) const {
    auto it = mUndoRows.find(id);
    return it == mUndoRows.end() ? nullptr : it->second;
}

EUndoEntry* EUndoDialogWindow::RedoRowEntry(int id) const {
    auto it = mRedoRows.find(id);
    return it == mRedoRows.end() ? nullptr : it->second;
}

// Hands the new id back, or -1 without a list, whereas AddRedoRow stores it in the entry itself.
int EUndoDialogWindow::AddUndoRow(EUndoEntry& entry) {
    if (!mUndoList) return -1;
    const int id = mUndoList->AddItem(entry.GetDescription(), 0, false);
    mUndoRows[id] = &entry;
    mUndoList->Select(id, 0);
    return id;
}

void EUndoDialogWindow::RemoveUndoRow(EUndoEntry& entry) {
    const int id = entry.GetRow();
    // Cleared before the check below, so the entry claims no row even when nothing is removed.
    entry.SetRow(-1);
    auto it = mUndoRows.find(id);
    // The id alone is not enough: if row 5 now belongs to another entry, an old 5 held by this one
    // must not remove it.
    if (it == mUndoRows.end() || it->second != &entry) return;
    mUndoRows.erase(it);
    if (mUndoList) mUndoList->RemoveItem(id);
}

void EUndoDialogWindow::AddRedoRow(EUndoEntry& entry) {
    if (!mRedoList) return;
    const int id = mRedoList->AddItem(entry.GetDescription(), 0, false);
    mRedoRows[id] = &entry;
    entry.SetRow(id);
    mRedoList->Select(id, 0);
}

void EUndoDialogWindow::RemoveRedoRow(EUndoEntry& entry) {
    const int id = entry.GetRow();
    entry.SetRow(-1);
    auto it = mRedoRows.find(id);
    if (it == mRedoRows.end() || it->second != &entry) return;
    mRedoRows.erase(it);
    if (mRedoList) mRedoList->RemoveItem(id);
}

// The entries keep their row numbers here; the entry check in RemoveRedoRow makes a later removal
// by such a number do nothing.
void EUndoDialogWindow::ClearRedoRows() {
    mRedoRows.clear();
    if (mRedoList) mRedoList->Clear();
}

// Calls must come in pairs around a history run, or the terrain tool stays in batch mode. Without
// an editor or terrain tool it does nothing.
void EUndoDialogWindow::Batch(bool on) {
    if (g_pEditor)
        if (ETerrainTool* terrain = g_pEditor->GetTerrainTool()) terrain->SetBatchMode(on);
}

void EUndoDialogWindow::SelectLastUndoRow() {
    if (mUndoList && mUndoList->GetCount() > 0) mUndoList->SelectAt(mUndoList->GetCount() - 1, 0);
}

// Takes the newest step from the last row of the list, whatever row was selected, so without an
// undo list nothing is undone. Undoing to the newest entry takes back that one step; the last
// remaining row is selected afterwards.
void EUndoDialogWindow::UndoNewest() {
    if (!mUndoList || mUndoList->GetCount() == 0) return;
    SelectLastUndoRow();
    EUndoEntry* entry = UndoRowEntry(mUndoList->GetSelected());
    if (!entry) return;
    Batch(true);
    EUndoDialog::History().UndoTo(entry);
    Batch(false);
    SelectLastUndoRow();
}

void EUndoDialogWindow::ToggleWindow(const char* showText, const char* hideText) {
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    const bool shown = dialog->IsVisible();
    // The item keeps the hotkey it was made with also under a text without one.
    if (mShowItem) mShowItem->SetText(XMenuText(shown ? showText : hideText));
    dialog->SetVisible(!shown);
}

bool EUndoDialogWindow::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    if (event->mType == XN_CLOSE) {
        ToggleWindow("Show undo h&istory[Ctrl+Shift+Z]", "Hide undo h&istory[Ctrl+Shift+Z]");
        return true;
    }
    if (event->mType != XN_ACTIVATED || !sender) return false;
    if (sender == mUndoItem || sender == mToolbarUndo) {
        UndoNewest();
        return true;
    }
    if (sender == mRedoItem || sender == mToolbarRedo) {
        // Redo goes straight to the history, so unlike UndoNewest it needs no list and ignores the
        // selected row.
        Batch(true);
        EUndoDialog::History().RedoOne();
        Batch(false);
        return true;
    }
    if (sender == mShowItem) {
        ToggleWindow("Show undo history", "Hide undo history");
        return true;
    }
    if (sender == mUndoButton) {
        if (EUndoEntry* entry = mUndoList ? UndoRowEntry(mUndoList->GetSelected()) : nullptr) {
            Batch(true);
            EUndoDialog::History().UndoTo(entry);
            Batch(false);
            // The chosen row may be gone after the undo, so the selection moves to the newest step
            // left.
            SelectLastUndoRow();
        }
        return true;
    }
    if (sender == mRedoButton) {
        if (EUndoEntry* entry = mRedoList ? RedoRowEntry(mRedoList->GetSelected()) : nullptr) {
            Batch(true);
            EUndoDialog::History().RedoTo(entry);
            Batch(false);
            if (mRedoList && mRedoList->GetCount() > 0) mRedoList->SelectAt(mRedoList->GetCount() - 1, 0);
        }
        return true;
    }
    if (sender == mClearButton) {
        // The history is cleared while the maps can still answer row removals. Emptying the maps
        // and lists afterwards leaves no row pointing to a forgotten entry.
        EUndoDialog::History().Clear();
        mUndoRows.clear();
        mRedoRows.clear();
        if (mUndoList) mUndoList->Clear();
        if (mRedoList) mRedoList->Clear();
        return true;
    }
    return false;
}
