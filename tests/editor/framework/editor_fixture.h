#pragma once
// The editor on the toolkit's recording 2-D interface (800 x 600, the 7-pixel synthetic
// font): the frame with its menu bar, the dialog files from the committed media, the
// editor made and its tools created, the tools' log recording.

#include "editor/framework/editor.h"
#include "editor/framework/editorseam.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "editor/xgui/xgui_fixture.h"
#include "tests/support/filebytes.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace editortest {

class EditorTest : public xguitest::DesktopTest {
protected:
    std::unique_ptr<EEditor> editor;

    void SetUp() override {
        DesktopTest::SetUp();
        CreateXFrame();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        // The editor's shader library as the build's media hold it.
        std::ifstream shaders(Q4_SOURCE_MEDIA "/shaders/sw_editor.ShaderLib", std::ios::binary);
        files.Put("shaders/sw_editor.ShaderLib", ReadStreamAs<std::vector<uint8_t>>(shaders));
        EEditorSeam::GetLog().clear();
        EEditorSeam::SetRecording(true);
        editor = std::make_unique<EEditor>();
        editor->CreateTools();
    }
    void TearDown() override {
        editor.reset();
        EEditorSeam::SetRecording(false);
        EEditorSeam::GetLog().clear();
        EEditor::SetDialogFolder(EEditor::kDialogFolder);
        delete g_pXFileRequester;
        g_pXFileRequester = nullptr;
        delete g_pXMessageBox;
        g_pXMessageBox = nullptr;
        delete g_pXFrame;
        DesktopTest::TearDown();
    }
    static std::vector<std::string>& Log() { return EEditorSeam::GetLog(); }
    // The texts of a menu's items in order, as the item shows them with its hotkey part.
    static std::vector<std::string> Items(const XMenu* menu) {
        std::vector<std::string> texts;
        for (int slot = 0; slot < menu->GetChildSlotCount(); ++slot)
            if (const XMenuItem* item = menu->GetItem(slot)) texts.push_back(Shown(*item));
        return texts;
    }
    // What an item made from the text shows: the access-key marker and the hotkey part.
    static std::string Shown(const XMenuItem& item) {
        std::string text = item.GetText().GetText();
        if (item.GetHotkeyText().GetLength() > 0)
            text += std::string("[") + item.GetHotkeyText().GetText() + "]";
        return text;
    }
    static std::string Shown(const char* text) {
        XMenuItem item(text);
        return Shown(item);
    }
    bool Activate(XListener* listener, XElement* sender) const {
        const XEvent e = XEvent::Ints(XN_ACTIVATED, sender, 0, 0);
        return listener->OnEvent(&e);
    }
};

} // namespace editortest
