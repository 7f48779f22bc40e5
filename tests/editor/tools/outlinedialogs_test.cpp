// The outline tools' dialog files hold the controls their classes use, of the kinds they
// use them as; each window has its title and flags; long names and large outlines are
// taken whole.

#include "outline_fixture.h"

#include "Game/scene/polygon.h"
#include "Game/shapes/trigger.h"
#include "editor/tools/ambientpolygontool.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/triggertool.h"
#include "editor/tools/virtualobjecttool.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace editortest;

namespace {

using OutlineDialogsTest = OutlineToolTest;

// Checks the windows of the outline tools from two sides: the dialog files are loaded on their own
// and searched for the named controls, while the running editor's tools are asked for their
// dialogs, titles and flags. Two further tests put load on the tools, with a 300 character name
// and an outline of 10,000 points. The outline test works on local objects that the editor only
// points to, so it has to detach them before it ends.
TEST_F(OutlineDialogsTest, EachDialogFileHoldsTheControlsItsClassUses) {
    struct Control {
        const char* name;
        int type;
    };
    struct File {
        const char* name;
        std::vector<Control> controls;
    };
    const File files[] = {
        {"polygon.xml",
         {{"Add", XCT_TOGGLEBUTTON},
          {"Insert", XCT_TOGGLEBUTTON},
          {"Move", XCT_TOGGLEBUTTON},
          {"Delete", XCT_TOGGLEBUTTON},
          {"Optimize", XCT_BUTTON},
          {"Subdivide", XCT_BUTTON},
          {"SubdivideSmooth", XCT_BUTTON},
          {"ToFloor", XCT_BUTTON},
          {"ToGround", XCT_BUTTON},
          {"Flatten", XCT_BUTTON},
          {"Status", XCT_LABEL},
          {"Closed", XCT_CHECKBOX}}},
        {"trigger.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"Height+", XCT_BUTTON},
          {"Height-", XCT_BUTTON},
          {"Triggerlist", XCT_LISTBOX},
          {"Triggername", XCT_EDITBOX},
          {"HeightEdit", XCT_EDITBOX},
          {"ByName", XCT_EDITBOX},
          {"TObjects", XCT_CHECKBOX},
          {"TVehicles", XCT_CHECKBOX},
          {"TPersons", XCT_CHECKBOX},
          {"TByName", XCT_CHECKBOX},
          {"TVehicleSquads", XCT_CHECKBOX},
          {"TPersonSquads", XCT_CHECKBOX}}},
        {"vobject.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"Clone", XCT_BUTTON},
          {"Height+", XCT_BUTTON},
          {"Height-", XCT_BUTTON},
          {"Objectlist", XCT_LISTBOX},
          {"Objectname", XCT_EDITBOX},
          {"HeightEdit", XCT_EDITBOX},
          {"FootPrint", XCT_CHECKBOX},
          {"SnowEffects", XCT_CHECKBOX},
          {"DustEffects", XCT_CHECKBOX},
          {"TerrainProperty", XCT_DROPLIST},
          {"DustEffectFile", XCT_DROPLIST}}},
        {"ambientpoly.xml",
         {{"New", XCT_BUTTON},
          {"Delete", XCT_BUTTON},
          {"Recalc", XCT_BUTTON},
          {"Play", XCT_BUTTON},
          {"Stop", XCT_BUTTON},
          {"AmbientPolylist", XCT_LISTBOX},
          {"AmbientSound", XCT_DROPLIST},
          {"Name", XCT_EDITBOX},
          {"Warning", XCT_LABEL}}},
    };
    for (const File& f : files) {
        // A holder of its own for each file, so the file itself is tested and not the dialog some
        // tool has already loaded.
        XDialogHolder holder;
        holder.Load(EEditor::GetDialogFolder() + f.name, "t", nullptr, XDialog::kTitle, -1, -1);
        for (const Control& c : f.controls) {
            XElement* control = holder.FindControl(c.name);
            // Stops the test here, since the type of a missing control cannot be asked for.
            ASSERT_NE(control, nullptr) << f.name << ": " << c.name;
            EXPECT_EQ(XControlTypeOf(control), c.type) << f.name << ": " << c.name;
        }
        holder.Free();
    }
}

TEST_F(OutlineDialogsTest, TheToolWindowsHaveTheirTitlesAndFlags) {
    // The flags shared by the three tools with a mode window. The polygon window has neither a
    // close nor a help button, so it lists its flags itself.
    constexpr int kTool = XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton;
    struct Row {
        XDialog* dialog;
        const char* title;
        int flags;
    };
    for (const Row& r :
         {Row{editor->GetTriggerTool()->GetDialog(), "Triggers", kTool},
          Row{editor->GetVirtualObjectTool()->GetDialog(), "Virtual objects", kTool},
          Row{editor->GetAmbientPolygonTool()->GetDialog(), "AmbientPolygons", kTool},
          Row{editor->GetPolygonTool()->GetDialog(), "Polygon", XDialog::kTitle | XDialog::kMovable}}) {
        ASSERT_NE(r.dialog, nullptr) << r.title;
        EXPECT_EQ(r.dialog->GetText(), BLString(r.title));
        // Compared as a whole, so a surplus flag fails just like a missing one.
        EXPECT_EQ(r.dialog->GetFlags(), r.flags) << r.title;
        EXPECT_FALSE(r.dialog->IsVisible()) << r.title;
    }
}

TEST_F(OutlineDialogsTest, ALongNameIsKeptWhole) {
    editor->SetEditMode(EEditor::kModeTriggers);
    ETriggerTool* tool = editor->GetTriggerTool();
    ETrigger* trigger = S().CreateTrigger();
    // Longer than 255 characters, so a fixed buffer of the usual size on the way to the list or
    // the edit box would cut it.
    const std::string name(300, 'n');
    trigger->SetName(BLString(name.c_str()).ToWide());
    // The trigger was made directly in the scene and not with the New button, so its row is added
    // by hand before it can be selected.
    tool->AddTriggerRow(trigger);
    tool->SelectTrigger(trigger);
    EXPECT_EQ(std::string(tool->GetList()->GetItemTextAt(0)), name);
    EXPECT_EQ(std::string(tool->GetControl("Triggername")->GetText().GetText()), name);

    editor->SetEditMode(EEditor::kModeScene);
}

// Hands the view's events to the outline tool, as an owner does.
struct OutlineForwarder : XListener {
    // Not owned, and to be set before the forwarder becomes the active tool.
    EPolygonTool* tool = nullptr;
    bool OnEvent(const XEvent* event) override {
        // Events of other senders are answered with false without asking the tool.
        return event->mSender == g_pXDesktop && tool->OnEvent(event);
    }
};

TEST_F(OutlineDialogsTest, ARectangleOverALargeOutlineSelectsItsQuarterQuickly) {
    // 10,000 points in a grid under the view; a rectangle drag over a quarter of them.
    EPolygon polygon;
    // Keeps the added points out of the undo history, which outlives this local outline.
    polygon.mRecordUndo = false;
    // The remainder gives the column and the quotient the row. Point 250 is column 50 in row 2, at
    // (0, -960); the last one lies at (1470, 980).
    for (int i = 0; i < 10000; ++i)
        polygon.AddPoint(-1500.0f + float(i % 100) * 30.0f, -1000.0f + float(i / 100) * 20.0f, 1.0f, false);
    EPolygonTool* outline = editor->GetPolygonTool();
    OutlineForwarder forwarder;
    forwarder.tool = outline;
    editor->SetActiveTool(&forwarder);
    outline->SetPolygon(&polygon);
    outline->ShowDialog();
    // Moves the window to the right of the rectangle, as the press must hit the view and not a
    // dialog.
    outline->GetDialog()->MoveTo(540, 30);
    ClickControl(outline->GetControl("Move"));
    ViewPress(90, 90);
    const auto start = std::chrono::steady_clock::now();
    // One mouse step spans the whole rectangle, and only this step is timed. 310 by 210 pixels are
    // 1550 by 1050 world units, about 51 columns by 52 rows, so some 2,600 points.
    Frame(400, 300);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ViewRelease(400, 300);
    const size_t selected = outline->GetSelection().size();
    EXPECT_GT(selected, 1000u);
    EXPECT_LT(selected, 4000u) << "about a quarter";
    EXPECT_LT(ms, 500.0) << "a drag step over 10,000 points (sanitized)";
    // The tool points at the local outline and has to let go of it before the function returns.
    outline->SetPolygon(nullptr);
    outline->HideDialog();
    // The forwarder is a local object too, so the editor must not keep it as its active tool.
    editor->SetActiveTool(nullptr);
}

} // namespace
