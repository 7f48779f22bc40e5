// The paths, streets, detail polygons and liquids windows: each dialog file holds the
// controls its tool looks up, of the kinds it uses them as, every control lies inside its
// window, and each window has its title and flags and starts hidden.

#include "outline_fixture.h"

#include "editor/tools/detailpolygontool.h"
#include "editor/tools/liquidtool.h"
#include "editor/tools/pathtool.h"
#include "editor/tools/streettool.h"
#include "editor/xgui/XDialogFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace editortest;

namespace {

using MapElementDialogsTest = OutlineToolTest;

// One control a tool looks up: the name it has in the dialog file and the kind XControlTypeOf must
// report. The name is a bare pointer, so its text has to outlive the table.
struct DialogControl {
    const char* name;
    int type;
};

// The arguments go minus, edit, plus, and the middle one must be an edit box. The liquid window
// shows its paint order in a label, so that trio is written out in the table instead.
std::vector<DialogControl> StepControls(const char* minus, const char* edit, const char* plus) {
    return {{minus, XCT_BUTTON}, {edit, XCT_EDITBOX}, {plus, XCT_BUTTON}};
}

TEST_F(MapElementDialogsTest, EachDialogFileHoldsTheControlsItsToolUsesInsideItsWindow) {
    struct File {
        const char* name;
        std::vector<DialogControl> controls;
    };
    std::vector<File> files = {
        {"path.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"PathList", XCT_LISTBOX},
          {"PathName", XCT_EDITBOX},
          {"Type", XCT_RADIOGROUP},
          {"Collision mode", XCT_RADIOGROUP},
          {"DeleteAtEnd", XCT_CHECKBOX}}},
        {"street.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"StreetList", XCT_LISTBOX},
          {"StreetName", XCT_EDITBOX},
          {"StreetType", XCT_RADIOGROUP},
          {"RouterTest", XCT_CHECKBOX}}},
        {"detailpoly.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"Clone", XCT_BUTTON},
          {"Detailpolylist", XCT_LISTBOX},
          {"Detailpolyname", XCT_EDITBOX},
          {"TypeGroup", XCT_RADIOGROUP},
          {"Blendmode", XCT_RADIOGROUP},
          {"OfsGlobal", XCT_CHECKBOX},
          {"UseOnlyNormalMap", XCT_CHECKBOX},
          {"IgnoreSpec", XCT_CHECKBOX},
          {"Texture", XCT_DROPLIST}}},
        {"liquid.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"Liquidlist", XCT_LISTBOX},
          {"Liquidname", XCT_EDITBOX},
          {"TypeGroup", XCT_RADIOGROUP},
          {"PaintOrderPlus", XCT_BUTTON},
          {"PaintOrderMinus", XCT_BUTTON},
          {"PaintOrder", XCT_LABEL},
          {"Activated", XCT_CHECKBOX},
          {"UpdateHeight", XCT_CHECKBOX},
          {"Fullbright", XCT_CHECKBOX},
          {"baseTextureList", XCT_DROPLIST},
          {"normalMapList", XCT_DROPLIST},
          {"cubemapList", XCT_DROPLIST}}},
    };
    // The number is the file's place in the table above: 0 for path.xml, 1 for street.xml, 2 for
    // detailpoly.xml and 3 for liquid.xml. Reordering the table means changing the calls below.
    auto add = [&](size_t file, std::vector<DialogControl> more) {
        files[file].controls.insert(files[file].controls.end(), more.begin(), more.end());
    };
    add(0, StepControls("S-", "Speed", "S+"));
    add(0, StepControls("BO-", "BezierOffset", "BO+"));
    add(2, StepControls("WidthMinus", "WidthEdit", "WidthPlus"));
    add(2, StepControls("BorderWidthMinus", "BorderWidthEdit", "BorderWidthPlus"));
    add(2, StepControls("PaintOrderMinus", "PaintOrder", "PaintOrderPlus"));
    add(2, StepControls("Scale-", "ScaleEdit", "Scale+"));
    add(2, StepControls("XOfs-", "XOfsEdit", "XOfs+"));
    add(2, StepControls("YOfs-", "YOfsEdit", "YOfs+"));
    add(2, StepControls("Rot-", "RotEdit", "Rot+"));
    add(3, StepControls("WidthMinus", "WidthEdit", "WidthPlus"));
    add(3, StepControls("BorderWidthMinus", "BorderWidthEdit", "BorderWidthPlus"));
    // The names live as long as the table.
    std::deque<std::string> names;
    for (const char* base : {"textureScaleX", "textureScaleY", "flowSpeed", "flowDirBaseX", "flowDirBaseY",
                             "reflectionIntensitySkybox"}) {
        // The base "flowSpeed" gives flowSpeedMinus, flowSpeedEdit and flowSpeedPlus. A deque
        // leaves its strings in place when it grows at the end; a vector could move them and leave
        // the stored c_str pointers dangling.
        for (const char* part : {"Minus", "Edit", "Plus"}) names.push_back(std::string(base) + part);
        const size_t n = names.size();
        // These are the three names just added: with n at 3 they are entries 0, 1 and 2, in the
        // order StepControls expects.
        add(3, StepControls(names[n - 3].c_str(), names[n - 2].c_str(), names[n - 1].c_str()));
    }
    for (const File& f : files) {
        // Each file gets its own holder and is loaded without any tool, so the check depends on
        // the dialog file alone.
        XDialogHolder holder;
        holder.Load(EEditor::GetDialogFolder() + f.name, "t", nullptr, XDialog::kTitle, 0, 0);
        const XRect window = holder.GetDialog()->GetRect();
        for (const DialogControl& c : f.controls) {
            XElement* control = holder.FindControl(c.name);
            // A missing control ends the whole test, because the lines below use the pointer; the
            // remaining controls and files are then not checked. A wrong kind or position only
            // fails and the loop goes on.
            ASSERT_NE(control, nullptr) << f.name << ": " << c.name;
            EXPECT_EQ(XControlTypeOf(control), c.type) << f.name << ": " << c.name;
            const XRect& r = control->GetRect();
            // The control's right edge is compared with the window's right edge, so both
            // rectangles are read in the same coordinates. The next check does the same for the
            // bottom.
            EXPECT_LE(r.x + r.width, window.x + window.width) << f.name << ": " << c.name;
            EXPECT_LE(r.y + r.height, window.y + window.height) << f.name << ": " << c.name;
        }
        holder.Free();
    }
}

TEST_F(MapElementDialogsTest, TheWindowsHaveTheirTitlesAndFlagsAndStartHidden) {
    // The flags shared by three of the windows. The street window has no close button, so its row
    // lists its flags in full.
    constexpr int kTool = XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton;
    struct Row {
        XDialog* dialog;
        const char* title;
        int flags;
    };
    for (const Row& r : {Row{editor->GetPathTool()->GetDialog(), "Paths", kTool},
                         Row{editor->GetStreetTool()->GetDialog(), "Street editor",
                             XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton},
                         Row{editor->GetDetailPolygonTool()->GetDialog(), "DetailPolygons", kTool},
                         Row{editor->GetLiquidTool()->GetDialog(), "Liquids", kTool}}) {
        ASSERT_NE(r.dialog, nullptr) << r.title;
        EXPECT_EQ(r.dialog->GetText(), BLString(r.title));
        // The whole value is compared, so an extra flag fails just as a missing one does.
        EXPECT_EQ(r.dialog->GetFlags(), r.flags) << r.title;
        // The test sets no edit mode before this, so the windows are seen as the tools first leave
        // them.
        EXPECT_FALSE(r.dialog->IsVisible()) << r.title;
    }
}

} // namespace
