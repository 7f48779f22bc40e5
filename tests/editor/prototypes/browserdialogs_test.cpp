// The dialog files of the prototype browser, the new-group and new-modification dialogs
// and the two progress dialogs: each holds the controls its class looks up, of the kinds
// it uses them as; the progress bars lie over their placeholders.

#include "browser_fixture.h"

#include "editor/prototypes/newmoddialog.h"
#include "editor/tools/importtexturedialog.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editortest;

namespace {

// A new holder is made for each file and freed at the end of its round, so a control that is found
// can only come from the file under test. The type codes matter as much as the names, because the
// dialog classes cast what they look up.
TEST_F(BrowserTest, EachDialogFileHoldsTheControlsItsClassUses) {
    struct Control {
        const char* name;
        int type;
    };
    struct File {
        const char* name;
        std::vector<Control> controls;
    };
    const File files[] = {
        {"prototypes.xml",
         {{"Objects", XCT_TOGGLEBUTTON},
          {"Houses", XCT_TOGGLEBUTTON},
          {"Vehicles", XCT_TOGGLEBUTTON},
          {"Persons", XCT_TOGGLEBUTTON},
          {"Grouplist", XCT_LISTBOX},
          {"NewGrp", XCT_BUTTON}}},
        {"newgrp.xml", {{"Name", XCT_EDITBOX}, {"Ok", XCT_BUTTON}, {"Cancel", XCT_BUTTON}}},
        {"newmod.xml", {{"Name", XCT_EDITBOX}, {"Create", XCT_BUTTON}, {"Cancel", XCT_BUTTON}}},
        {"LoadProto.xml", {{"progresslabel", XCT_LABEL}}},
        {"importtex.xml", {{"progresslabel", XCT_LABEL}}},
    };
    for (const File& f : files) {
        XDialogHolder holder;
        holder.Load(EEditor::GetDialogFolder() + f.name, "t", nullptr, XDialog::kTitle, -1, -1);
        for (const Control& c : f.controls) {
            XElement* control = holder.FindControl(c.name);
            // The assertion leaves the whole test on a missing control, before the type of a null
            // pointer would be asked for.
            ASSERT_NE(control, nullptr) << f.name << ": " << c.name;
            EXPECT_EQ(XControlTypeOf(control), c.type) << f.name << ": " << c.name;
        }
        holder.Free();
    }
}

TEST_F(BrowserTest, TheProgressDialogsAreHiddenCentredWithTheirBarOverThePlaceholder) {
    ELoadingPrototypesDialog loading;
    EImportTextureDialog import;
    struct Row {
        XDialog* dialog;
        const EProgressWindow* window;
        const char* title;
    };
    // The loading dialog gives out no window here, so a second window is built from the same
    // dialog file to have something to measure. The loading dialog itself is used only for its
    // answer to an event.
    EProgressWindow standalone(ELoadingPrototypesDialog::kDialogFile, "Loading Prototypes", nullptr);
    for (const Row& r : {Row{standalone.GetDialog(), &standalone, "Loading Prototypes"},
                         Row{import.GetWindow().GetDialog(), &import.GetWindow(), "Import texture"}}) {
        ASSERT_NE(r.dialog, nullptr) << r.title;
        EXPECT_FALSE(r.dialog->IsVisible());
        EXPECT_EQ(r.dialog->GetText(), BLString(r.title));
        EXPECT_EQ(r.dialog->GetFlags(), XDialog::kTitle | XDialog::kMovable);
        const XRect d = r.dialog->GetRect();
        // The expected centre is (400, 300). The tolerance of one pixel allows for rounding: a
        // dialog 301 wide at x 250 has its centre at 400.5 and still passes.
        EXPECT_NEAR(d.x + d.width / 2, 400, 1) << r.title;
        EXPECT_NEAR(d.y + d.height / 2, 300, 1) << r.title;
        ASSERT_NE(r.window->GetBar(), nullptr);
        EXPECT_EQ(r.window->GetBar()->GetRect(), r.window->GetPlaceholder()->GetRect());
        EXPECT_EQ(r.window->GetBar()->GetParent(), r.dialog);
    }
    // The event names no sender, so the dialogs must answer true without looking up which control
    // it came from.
    const XEvent any = XEvent::Ints(XN_ACTIVATED, nullptr, 0, 0);
    EXPECT_TRUE(import.OnEvent(&any)) << "takes every event";
    EXPECT_TRUE(loading.OnEvent(&any));
}

} // namespace
