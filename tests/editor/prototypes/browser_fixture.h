#pragma once
// The editor over a temporary modification with the standard dialogs (message box, file
// requester) from the committed media, and helpers to read the browser's window: the
// group list's rows, a click on a row or a control, the message box's texts.

#include "editor/framework/editor_scene_fixture.h"

#include "Game/state/GameVariables.h"
#include "editor/prototypes/gallery.h"
#include "editor/prototypes/loadingdialog.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"

#include <string>
#include <vector>

namespace editortest {

class BrowserTest : public EditorSceneTest {
protected:
    EPrototypeBrowser* browser = nullptr;

    void SetUp() override {
        g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
        g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        EditorSceneTest::SetUp();
        browser = editor->GetPrototypeBrowser();
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->GetWindow(), nullptr);
    }
    void TearDown() override {
        SetActiveModVariable("");
        EditorSceneTest::TearDown();
    }
    // The registry read again and the browser's tree built from it, "Objects" listed.
    void Rebuild() {
        GetPrototypeManager()->Rescan();
        browser->RebuildTree();
        browser->SelectCategory(EPrototypeBrowser::kObjects);
    }
    std::vector<std::string> Groups() const {
        std::vector<std::string> rows;
        XListBox* list = browser->GetGroupList();
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemTextAt(i));
        return rows;
    }
    static int CentreX(const XElement* e) { return int(e->GetRect().x + e->GetRect().width / 2); }
    static int CentreY(const XElement* e) { return int(e->GetRect().y + e->GetRect().height / 2); }
    void ClickOn(const XElement* e) { Click(CentreX(e), CentreY(e)); }
    // A click on the group list's row of that text; false when no row has it.
    bool ClickGroup(const std::string& name) {
        XListBox* list = browser->GetGroupList();
        const int row = list->FindItem(name.c_str());
        if (row < 0) return false;
        // Scrolled so that the row is in view.
        const float pitch = list->GetRowPitch();
        XScrollRange& range = list->GetScrollRange();
        if (range.HasVertical()) range.SetVerticalPosition(int(float(row) * pitch));
        const float scrolled = range.HasVertical() ? float(range.GetVerticalPosition()) : 0.0f;
        const XRect r = list->GetClientRect();
        Click(int(r.x + 5), int(r.y + (float(row) + 0.5f) * pitch - scrolled));
        return true;
    }
    static bool BoxShown() {
        XDialog* box = g_pXMessageBox->GetDialogHolder()->GetDialog();
        return box && box->IsVisible();
    }
    static std::string BoxTitle() {
        return g_pXMessageBox->GetDialogHolder()->GetDialog()->GetText().GetText();
    }
    static std::string BoxText() { return g_pXMessageBox->GetMessage()->GetText().GetText(); }
    static void CloseBox() { g_pXMessageBox->GetDialogHolder()->GetDialog()->SetVisible(false); }
    // The requester's name typed and "Ok" clicked.
    void AnswerRequester(const char16_t* path) {
        ASSERT_TRUE(g_pXFileRequester->GetDialogHolder()->GetDialog()->IsVisible());
        g_pXFileRequester->GetNameField()->SetText(BLWString(path).ToNarrow());
        ClickOn(g_pXFileRequester->GetOkButton());
    }
    // Frames of the desktop's tick until the loading dialog is done (at most n).
    int TickUntilLoaded(int n = 100) {
        int frames = 0;
        while (browser->GetLoadingDialog()->IsLoading() && frames < n) {
            g_pXDesktop->Tick();
            ++frames;
        }
        return frames;
    }
};

} // namespace editortest
