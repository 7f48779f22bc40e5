#include "editor/xgui/XParticleEditor.h"

#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"

XParticleEditor::XParticleEditor() {
    if (!g_pXFrame || !g_pXFrame->GetToolsMenu()) return;
    mMenuEntry = g_pXFrame->GetToolsMenu()->AddItem("Show Particle Editor");
    mMenuEntry->SetListener(this);
    mMenuEntry->SetActive(false);
}

XParticleEditor::~XParticleEditor() {
    // The entry belongs to the menu, which may outlive the editor.
    if (mMenuEntry && mMenuEntry->GetListener() == this) mMenuEntry->SetListener(nullptr);
}

bool XParticleEditor::OnEvent(const XEvent*) {
    return false;
}
