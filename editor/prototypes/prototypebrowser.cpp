#include "editor/prototypes/prototypebrowser.h"

#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

EPrototypeBrowser::EPrototypeBrowser() : EEditorSeam("EPrototypeBrowser") {
    // At the right edge, above the toolbar.
    const float width = 240.0f, height = 400.0f;
    mWindow = new XDialog(XRect{XScreenWidth() - width - 4.0f, 30.0f, width, height}, "Prototypes",
                          XDialog::kTitle | XDialog::kMovable);
    mWindow->SetListener(this);
    if (g_pXDesktop) g_pXDesktop->AddChild(mWindow);
    mWindow->SetVisible(false);
}

EPrototypeBrowser::~EPrototypeBrowser() {
    delete mWindow;
}

void EPrototypeBrowser::Activate() {
    Note("Activate");
    if (mWindow) mWindow->SetVisible(true);
    if (g_pEditor && g_pEditor->GetEditMode() == 0) g_pEditor->SetEditMode(1);
}

void EPrototypeBrowser::Deactivate() {
    Note("Deactivate");
    if (mWindow) mWindow->SetVisible(false);
}

void EPrototypeBrowser::RebuildTree() {
    Note("RebuildTree");
}

void EPrototypeBrowser::SelectCategory(int) {
    Note("SelectCategory");
}
