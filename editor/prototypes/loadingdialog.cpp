/*
 * Resolves a gallery's tiles a few per tick behind a modal progress window. Start shows the
 * window, takes the editor's tool slot and remembers the gallery; ticks then reach LoadNextBatch
 * through OnEvent, and Finish once the children are used up. A set mGallery marks a load as
 * running: Finish and Forget clear it, and ticks without it do nothing.
 */
#include "editor/prototypes/loadingdialog.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/gallery.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XScrollBar.h"

#include <algorithm>

EProgressWindow::EProgressWindow(const char* fileName, const char* title, XListener* listener) {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + fileName, title, listener, XDialog::kTitle | XDialog::kMovable,
                  -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) dialog->SetVisible(false);
    mPlaceholder = mHolder->FindControl("progresslabel");
    // Without the dialog or its placeholder mBar stays null, so users of GetBar have to test it.
    if (!dialog || !mPlaceholder) return;
    const XRect place = mPlaceholder->GetRect();
    mBar = new XProgressBar(place, "blubb");
    dialog->AddChild(mBar);
    mBar->MoveTo(place.x, place.y);
}

EProgressWindow::~EProgressWindow() {
    mHolder->Free();
    delete mHolder;
}

XDialog* EProgressWindow::GetDialog() const {
    return mHolder->GetDialog();
}

ELoadingPrototypesDialog::ELoadingPrototypesDialog() : mWindow(kDialogFile, "Loading Prototypes", this) {}

ELoadingPrototypesDialog::~ELoadingPrototypesDialog() {
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(nullptr);
}

bool ELoadingPrototypesDialog::Start(EGalleryView* gallery) {
    if (!gallery) return false;
    if (XDialog* dialog = GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            // Taken off first so that a second start does not double its slot.
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    if (g_pEditor) g_pEditor->SetActiveTool(this);
    mGallery = gallery;
    mNext = 0;
    if (XProgressBar* bar = GetBar()) bar->SetValue(0.0f);
    return true;
}

float ELoadingPrototypesDialog::LoadNextBatch() {
    if (!mGallery) return 1.0f;
    const int n = mGallery->GetChildCount();
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    // The last batch is cut to the child count: 12 children end the batches at 5, 10 and 12.
    const int end = std::min(mNext + kBatch, n);
    for (int i = mNext; i < end; ++i) {
        XElement* child = mGallery->GetChildAt(i);
        // Children that are no tiles still use up a place in the batch, as mNext counts children.
        if (!mGallery->IsTile(child)) continue;
        auto* tile = dynamic_cast<EGalleryTile*>(child);
        if (!tile || tile->GetPrototype() || !manager) continue;
        if (EPrototype* prototype = manager->GetPrototype(tile->GetText().ToWide())) {
            tile->SetPrototype(prototype);
            tile->TextRef() = prototype->GetName().ToNarrow();
        }
    }
    mNext = end;
    return n > 0 ? float(mNext) / float(n) : 1.0f;
}

void ELoadingPrototypesDialog::Finish() {
    // Cleared first, so IsLoading is already false while the sort and the listener's event run;
    // the local pointer serves the rest.
    EGalleryView* gallery = mGallery;
    mGallery = nullptr;
    gallery->Sort(true);
    if (XScrollBar* bar = gallery->GetScrollBar()) {
        // Sends the bar's listener a change event with the present position, so it reacts to the
        // new order although nobody moved the bar.
        const XEvent placed = XEvent::Ints(XN_CHANGED, bar, bar->GetPosition(), 0);
        if (XListener* listener = bar->GetListener()) listener->OnEvent(&placed);
    }
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    EditorLog("loaded group %s", gallery->GetText().GetText());
    if (g_pEditor) {
        if (g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(nullptr);
        if (g_pEditor->IsViewLocked()) g_pEditor->UnlockView();
    }
}

bool ELoadingPrototypesDialog::OnEvent(const XEvent* event) {
    if (!event || event->mType != XN_TICK || !mGallery) return true;
    const float progress = LoadNextBatch();
    // A gallery without children finishes on its first tick. The progress is kept in a local
    // because Finish clears mGallery.
    if (mNext >= mGallery->GetChildCount()) Finish();
    if (XProgressBar* bar = GetBar()) bar->SetValue(progress);
    return true;
}

// Only compares the pointer and never reads the gallery, and ignores galleries other than the one
// being loaded.
void ELoadingPrototypesDialog::Forget(const EGalleryView* gallery) {
    if (!gallery || gallery != mGallery) return;
    mGallery = nullptr;
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(nullptr);
}
