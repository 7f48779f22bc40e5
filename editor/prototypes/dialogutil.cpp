#include "editor/prototypes/dialogutil.h"

#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"

namespace protodialog {

void ShowModalWindow(XDialog* dialog, const XElement* cancel, const char* what, const BLString& name) {
    if (!dialog) return;
    dialog->SetVisible(true);
    if (g_pXDesktop) {
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddModal(dialog);
    }
    if (cancel) {
        const XRect r = cancel->GetRect();
        EditorLog("%s of %s, cancel at %.0f %.0f", what, name.GetText(), double(r.x + r.width / 2),
                  double(r.y + r.height / 2));
    }
}

void HideModalWindow(XDialog* dialog, const char* what) {
    if (!dialog) return;
    if (dialog->IsVisible()) EditorLog("%s closed", what);
    dialog->SetVisible(false);
}

} // namespace protodialog
