// The committed dialogs of the map's point tools hold every control their tools look up,
// of the kind each tool uses it as, and open with the titles the tools give them.

#include "editor/tools/bridgeinstallpointtool.h"
#include "editor/tools/spawnpointtool.h"
#include "editor/tools/startentrypointtool.h"
#include "editor/tools/stoppingpointtool.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <string>
#include <vector>

namespace {

using PointDialogsTest = editortest::EditorSceneTest;

// One expected control: the name that FindControl looks up, and the XCT_ kind that XControlTypeOf
// must report for it.
struct Control {
    const char* name;
    int type;
};

// Checks one dialog against its list, with the title doubling as the label in each failure
// message. The ASSERT macros return from this helper alone, so a missing holder, dialog or control
// ends the checks of that dialog while the test goes on to the next one. The list is one-way: a
// control in the dialog that the list does not name goes unnoticed.
void Expect(const XDialogHolder* holder, const char* title, const std::vector<Control>& controls) {
    ASSERT_NE(holder, nullptr) << title;
    ASSERT_NE(holder->GetDialog(), nullptr) << title;
    EXPECT_EQ(holder->GetDialog()->GetText(), BLString(title));
    for (const Control& c : controls) {
        XElement* e = holder->FindControl(c.name);
        ASSERT_NE(e, nullptr) << title << " " << c.name;
        // A wrong kind does not stop the loop, so one run reports every control of the wrong kind
        // up to the first missing one.
        EXPECT_EQ(XControlTypeOf(e), c.type) << title << " " << c.name;
    }
}

TEST_F(PointDialogsTest, EachDialogFileHoldsTheControlsOfItsTool) {
    Expect(ESpawnPointTool::GetInstance()->GetHolder(), "Spawns",
           {{"SpawnList", XCT_LISTBOX},
            {"SpawnName", XCT_EDITBOX},
            {"New", XCT_BUTTON},
            {"Delete", XCT_BUTTON},
            {"targetpath", XCT_DROPLIST},
            {"escapepath", XCT_DROPLIST},
            {"Type", XCT_RADIOGROUP},
            {"SpawnObjs", XCT_COLUMNLIST},
            {"Group", XCT_DROPLIST},
            {"Object", XCT_DROPLIST},
            {"AddObj", XCT_BUTTON},
            {"OnPath", XCT_CHECKBOX},
            {"Interval", XCT_EDITBOX},
            {"TimeVar", XCT_EDITBOX},
            {"Speed", XCT_EDITBOX},
            {"Enabled", XCT_CHECKBOX},
            {"CivilianBehaviour", XCT_DROPLIST},
            {"Goto", XCT_BUTTON}});
    Expect(EStartEntryPointTool::GetInstance()->GetHolder(), "StartEntry Points",
           {{"New", XCT_BUTTON},
            {"Delete", XCT_BUTTON},
            {"PointList", XCT_LISTBOX},
            {"PointName", XCT_EDITBOX},
            {"Goto", XCT_BUTTON}});
    Expect(EStoppingPointTool::GetInstance()->GetHolder(), "Stopping Points",
           {{"New", XCT_BUTTON},
            {"Delete", XCT_BUTTON},
            {"StopPointsList", XCT_LISTBOX},
            {"Name", XCT_EDITBOX},
            {"PathList", XCT_DROPLIST},
            {"Type", XCT_RADIOGROUP},
            {"Goto", XCT_BUTTON},
            {"RandomHalt", XCT_CHECKBOX}});
    auto* bridge =
        dynamic_cast<EBridgeInstallPointTool*>(editor->GetModeTool(EEditor::kModeBridgeInstallPoints));
    // The cast gives null both for an absent tool and for a tool of another class; the test has to
    // stop here because the next line calls through the pointer.
    ASSERT_NE(bridge, nullptr);
    Expect(bridge->GetHolder(), "Bridge Install Points",
           {{"New", XCT_BUTTON},
            {"Delete", XCT_BUTTON},
            {"Test", XCT_BUTTON},
            {"BridgeIPList", XCT_LISTBOX},
            {"Name", XCT_EDITBOX}});
    // The two that stand in the lower left corner.
    for (XDialogHolder* holder : {EStoppingPointTool::GetInstance()->GetHolder(), bridge->GetHolder()}) {
        // The left edge is at 2 and the bottom edge 2 above the screen's bottom. With a screen
        // height of 768 and a dialog 200 high, y must be 566, since 566 + 200 + 2 = 768. The
        // comparison is exact.
        const XRect r = holder->GetDialog()->GetRect();
        EXPECT_EQ(r.x, 2.0f);
        EXPECT_EQ(r.y + r.height + 2.0f, XScreenHeight());
    }
}

} // namespace
