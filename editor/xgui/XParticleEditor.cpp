/*
 * Returns the particle editor built by an installed maker function or, when none is installed,
 * null after leaving an inactive entry in the tools menu.
 */
#include "editor/xgui/XParticleEditor.h"

#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"

namespace {

XParticleEditor::Maker g_particleEditorMaker = nullptr;

} // namespace

void XParticleEditor::SetMaker(Maker maker) {
    g_particleEditorMaker = maker;
}

XParticleEditor* XParticleEditor::Make() {
    if (g_particleEditorMaker) return g_particleEditorMaker();
    XMenu* tools = g_pXFrame ? g_pXFrame->GetToolsMenu() : nullptr;
    if (!tools) return nullptr;
    // An entry with this text ends the call, so repeated calls add no duplicate.
    for (int slot = 0; slot < tools->GetChildSlotCount(); ++slot)
        if (const XMenuItem* item = tools->GetItem(slot); item && item->GetText().Compare(kShowText) == 0)
            return nullptr;
    tools->AddItem(kShowText)->SetActive(false);
    return nullptr;
}
