// The terrain dialog: the brushes read from the modification (sorted without regard to
// case, unreadable pictures refused with a line saying why), the settings remembered per
// mode with lower and raise sharing theirs, the buttons, held buttons and typed numbers
// within their ranges, the masks with their undo and grid outlines, and the floor menu.

#include "terraintool_fixture.h"

#include "editor/framework/undodialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vtexture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// Drives the terrain dialog with brush pictures made by the test and reads the outcome from the
// controls, the dialog and the terrain tool. Type, Click and Held turn into events for the dialog.
// The dialog keeps strength, size and brush per mode, and the tool's marker follows the current
// one. A mask has an outline in world units and a grid copy of it; after the outline changes, an
// XN_CHANGED event without a sender brings the copy, and with it the cells open to the brush, up
// to date.
class TerrainDialogTest : public TerrainToolTest {
protected:
    // Adds a fourth picture to the base class's three, so the brush count and menu positions below
    // include it.
    void ExtraBrushes() override {
        // Sorts before "full.tga" by bytes, after it without regard to case.
        Brush("Zeta.tga", Tga(2, 2, 24, [](int, int) { return Grey(10); }));
    }
    // Looks in the terrain window first and the masks window second, so a name used in both would
    // give the terrain one. An unknown name is reported and null returned, and the caller still
    // goes on.
    XElement* Control(const char* name) {
        XElement* c = dialog->GetTerrainHolder()->FindControl(name);
        if (!c) c = dialog->GetMasksHolder()->FindControl(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string Text(const char* name) { return Control(name)->GetText().GetText(); }
    // A click made this way is the activation event; for a check box or the Masks switch the tests
    // set the new state first.
    void Click(const char* name) { Activate(dialog, Control(name)); }
    // The change event is sent by hand after the text is set, as the dialog takes the number or
    // name from the box. A failed ASSERT leaves only this helper, not the calling test.
    void Type(const char* box, const char* text) {
        auto* edit = dynamic_cast<XEditBox*>(Control(box));
        ASSERT_NE(edit, nullptr);
        edit->SetText(text);
        const XEvent changed = XEvent::Ints(XN_CHANGED, edit, 0, 0);
        dialog->OnEvent(&changed);
    }
    // The held time goes in the event's first number; the result tells whether the dialog took the
    // event, not whether a value changed.
    bool Held(const char* name, int milliseconds) {
        const XEvent held = XEvent::Ints(XN_HELD, Control(name), milliseconds, 0);
        return dialog->OnEvent(&held);
    }
    XListBox* MaskList() { return dynamic_cast<XListBox*>(Control("MaskList")); }
    bool Checked(const char* name) { return dynamic_cast<XCheckBox*>(Control(name))->IsChecked(); }
    EUndoDialogWindow* Window() { return editor->GetUndoDialog(); }
    void Undo() { ASSERT_TRUE(Activate(Window(), Window()->GetUndoItem())); }
    void Redo() { ASSERT_TRUE(Activate(Window(), Window()->GetRedoItem())); }
};

} // namespace

TEST_F(TerrainDialogTest, EveryModeStartsWithTheFirstBrushAndItsOwnStrength) {
    EXPECT_EQ(dialog->GetBrushCount(), 4);
    ASSERT_NE(dialog->GetBrush(), nullptr);
    EXPECT_STREQ(dialog->GetBrush()->path.GetText(), kFull);
    // The first two entries are the pair lower and raise, the last two set and soften.
    const int strengths[4] = {300, 300, 20000, 20000};
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(dialog->GetModeSettings(mode).brush, dialog->GetBrush()) << mode;
        EXPECT_EQ(dialog->GetModeSettings(mode).strength, strengths[mode]) << mode;
        EXPECT_EQ(dialog->GetModeSettings(mode).size, 10) << mode;
    }
    EXPECT_EQ(dialog->GetMode(), ETerrainTool::kRaise);
    EXPECT_EQ(dynamic_cast<XToggleButton*>(Control("Raise"))->GetState(), 1);
    EXPECT_EQ(dynamic_cast<XToggleButton*>(Control("Lower"))->GetState(), 0);
    EXPECT_EQ(Text("StrengthEdit"), "300");
    EXPECT_EQ(Text("SizeEdit"), "10");
    // The "&Brush" menu lists them in that order.
    std::vector<std::string> items = Items(dialog->GetBrushMenu());
    EXPECT_EQ(items, (std::vector<std::string>{kFull, kRamp, kRim, "mod:/Textures/Brushes/Zeta.tga"}));
    EXPECT_EQ(Items(dialog->GetFloorMenu()),
              (std::vector<std::string>{Shown("&Import base color texture"), "-", Shown("&Refresh texture"),
                                        "-", Shown("&Load eft"), Shown("&Save eft")}));
}

TEST_F(TerrainDialogTest, LowerAndRaiseShareTheirSettingsAndTheOtherModesKeepTheirOwn) {
    Type("StrengthEdit", "777");
    Click("Size+");
    Click("Lower");
    EXPECT_EQ(dialog->GetMode(), ETerrainTool::kLower);
    EXPECT_EQ(Text("StrengthEdit"), "777");
    EXPECT_EQ(Text("SizeEdit"), "11");
    EXPECT_EQ(dynamic_cast<XToggleButton*>(Control("Raise"))->GetState(), 0);
    Click("Set");
    EXPECT_EQ(Text("StrengthEdit"), "20000");
    EXPECT_EQ(Text("SizeEdit"), "10");
    // Set and soften begin with the same numbers but do not share them: after this click set has
    // 19999 while soften still has 20000.
    Click("Strength-");
    Click("Soften");
    EXPECT_EQ(dialog->GetStrength(), 20000);
    Click("Set");
    EXPECT_EQ(dialog->GetStrength(), 19999);
    // A brush chosen from the menu is the mode's; in lower mode raise follows.
    Click("Lower");
    // Menu positions follow the sorted brushes: full is 0, ramp is 1.
    XMenuItem* ramp = dialog->GetBrushMenu()->GetItem(1);
    ASSERT_NE(ramp, nullptr);
    Activate(dialog, ramp);
    EXPECT_STREQ(dialog->GetBrush()->path.GetText(), kRamp);
    EXPECT_STREQ(dialog->GetModeSettings(ETerrainTool::kRaise).brush->path.GetText(), kRamp);
    EXPECT_STREQ(dialog->GetModeSettings(ETerrainTool::kSet).brush->path.GetText(), kFull);
    // The tool's marker shows the dialog's mode, size and brush picture.
    EXPECT_EQ(tool->GetBrushKind(), ETerrainTool::kLower);
    // Size 11 comes from "Size+" in raise mode, carried to lower by the shared settings. The
    // picture's width of 11 below belongs to the ramp and only happens to be the same number.
    EXPECT_EQ(tool->GetBrushSize(), 11.0f);
    ASSERT_NE(tool->GetBrushTexture(), nullptr);
    EXPECT_EQ(tool->GetBrushTexture()->GetTextureWidth(), 11) << "the ramp's picture";
}

TEST_F(TerrainDialogTest, NumbersStayInTheirRanges) {
    // Each row names both values, so a number typed in one box is also checked not to change the
    // other. Size runs from 1 to 512 and strength from 0 to 65535; "abc" ends like "0", at size 1.
    const struct {
        const char* box;
        const char* typed;
        int strength, size;
        const char* shown;
    } typed[] = {
        {"SizeEdit", "600", 300, 512, "512"},       {"SizeEdit", "0", 300, 1, "1"},
        {"SizeEdit", "abc", 300, 1, "1"},           {"SizeEdit", "37", 300, 37, "37"},
        {"StrengthEdit", "-5", 0, 10, "0"},         {"StrengthEdit", "70000", 65535, 10, "65535"},
        {"StrengthEdit", "1234", 1234, 10, "1234"},
    };
    for (const auto& c : typed) {
        dialog->SetStrength(300);
        dialog->SetSize(10);
        Type(c.box, c.typed);
        EXPECT_EQ(dialog->GetStrength(), c.strength) << c.box << " " << c.typed;
        EXPECT_EQ(dialog->GetSize(), c.size) << c.box << " " << c.typed;
        EXPECT_EQ(Text(c.box), c.shown) << c.box << " " << c.typed;
    }
    // Holding for 1000 ms makes four steps, 10 to 14 or 10 to 6; 200 ms makes none. Steps that
    // would pass the end stop there: 510 + 4 gives 512 and 2 - 4 gives 1.
    const struct {
        const char* button;
        int start;
        int milliseconds; // 0: a click
        int after;
    } steps[] = {
        {"Size+", 10, 1000, 14},   {"Size+", 10, 200, 10}, {"Size-", 10, 1000, 6}, {"Size-", 2, 1000, 1},
        {"Size+", 510, 1000, 512}, {"Size+", 512, 0, 512}, {"Size-", 1, 0, 1},
    };
    for (const auto& c : steps) {
        dialog->SetSize(c.start);
        // The dialog takes the held event even at 200 ms, where the size stays at 10.
        if (c.milliseconds)
            EXPECT_TRUE(Held(c.button, c.milliseconds)) << "a held button's release is no click";
        else
            Click(c.button);
        EXPECT_EQ(dialog->GetSize(), c.after) << c.button << " from " << c.start << " " << c.milliseconds;
    }
    const struct {
        const char* button;
        int start, milliseconds, after;
    } strength[] = {{"Strength+", 65534, 1000, 65535}, {"Strength-", 3, 1000, 0}, {"Strength+", 0, 0, 1}};
    for (const auto& c : strength) {
        dialog->SetStrength(c.start);
        if (c.milliseconds)
            Held(c.button, c.milliseconds);
        else
            Click(c.button);
        EXPECT_EQ(dialog->GetStrength(), c.after) << c.button << " from " << c.start;
    }
    EXPECT_FALSE(Held("Masks", 1000)) << "only the four number buttons repeat";
}

TEST_F(TerrainDialogTest, BrushPicturesAreReadWithTheirSizesChecked) {
    // With no bytes per pixel the result is only a header, whatever size it states.
    auto header = [](int w, int h, int bits) {
        return Tga(w, h, bits, [](int, int) { return std::vector<uint8_t>{}; });
    };
    std::vector<uint8_t> shortFile = header(4, 4, 24);
    shortFile.resize(shortFile.size() + 40); // 48 pixel bytes said, 40 there
    std::vector<uint8_t> rle = Tga(1, 1, 24, [](int, int) { return Grey(9); });
    // Byte 2 of a TGA header is the picture's type: 2 is uncompressed colour, 10 the run-length
    // form of it, so this one byte is what gets the file refused.
    rle[2] = 10;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool read;
        std::vector<float> weights;
        const char* line;
    } cases[] = {
        {"colour.tga",
         Tga(2, 1, 24,
             [](int c, int) {
                 // The three bytes form one number, lowest byte first, divided by 16777215: (1 +
                 // 512 + 196608) / 16777215 is about 0.0117, and 255 in all three gives exactly 1.
                 return c ? std::vector<uint8_t>{1, 2, 3} : Grey(255);
             }),
         true,
         {1.0f, float(double(1 + 256 * 2 + 65536 * 3) / 16777215.0)},
         ""},
        {"deep.tga",
         Tga(2, 1, 32,
             [](int c, int) {
                 // The fourth byte, 7, must not count: the weights come out as exactly 1 and 0.
                 return std::vector<uint8_t>{uint8_t(c ? 0 : 255), uint8_t(c ? 0 : 255), uint8_t(c ? 0 : 255),
                                             7};
             }),
         true,
         {1.0f, 0.0f},
         ""},
        {"short.tga",
         shortFile,
         false,
         {},
         "!Brush mod:/Textures/Brushes/short.tga is shorter than its picture"},
        {"grey8.tga",
         Tga(2, 2, 8, [](int, int) { return std::vector<uint8_t>{5}; }),
         false,
         {},
         "!Brush mod:/Textures/Brushes/grey8.tga is not an uncompressed 24- or 32-bit TGA picture"},
        {"rle.tga",
         rle,
         false,
         {},
         "!Brush mod:/Textures/Brushes/rle.tga is not an uncompressed 24- or 32-bit TGA picture"},
        {"stub.tga",
         {0, 0, 2, 0, 0},
         false,
         {},
         "!Brush mod:/Textures/Brushes/stub.tga is shorter than a TGA header"},
        {"empty.tga",
         header(0, 5, 24),
         false,
         {},
         "!Brush mod:/Textures/Brushes/empty.tga is shorter than its picture"},
        {"missing.tga", {}, false, {}, "!Brush mod:/Textures/Brushes/missing.tga cannot be opened"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("Textures/Brushes/") + c.name;
        if (std::string(c.name) != "missing.tga") mod.WriteBytes(path, c.bytes);
        // Cleared for each case, so the last console line can only come from this load.
        GetConsole()->Clear();
        ETerrainBrush brush;
        EXPECT_EQ(brush.Load(BLWString((u"mod:/" + std::u16string(path.begin(), path.end())).c_str())),
                  c.read)
            << c.name;
        EXPECT_EQ(brush.HasWeights(), c.read) << c.name;
        EXPECT_EQ(brush.weights, c.weights) << c.name;
        // An empty line in the table means that the console is not compared for that case.
        if (*c.line) EXPECT_EQ(scenetest::LastConsoleLine(), c.line) << c.name;
    }
    // A brush without weights changes no height.
    ETerrainBrush* full = dialog->GetBrush();
    // This is the brush object the current mode uses, so emptying its weights is what ApplyBrush
    // meets.
    full->weights.clear();
    tool->ApplyBrush(100, 100);
    // An x1 of -1 stands for an empty changed area.
    EXPECT_EQ(Changed().x1, -1);
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(TerrainDialogTest, MasksAreMadeAndDeletedWithUndo) {
    editor->SetEditMode(EEditor::kModeTerrain);
    Type("MaskName", "");
    Click("New");
    XListBox* list = MaskList();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_STREQ(list->GetItemTextAt(0), "Unnamed");
    ASSERT_EQ(dialog->GetMasks().size(), 1u);
    // The pointer is kept through the undo and redo below, which take the mask out of the map and
    // put the same object back.
    ETerrainMask* first = dialog->GetMasks().begin()->second.get();
    EXPECT_EQ(first->name, BLString("Unnamed"));
    EXPECT_TRUE(first->active);
    EXPECT_FALSE(first->exclude);
    EXPECT_EQ(dialog->GetEditedOutline(), &first->outline);
    EXPECT_STREQ(EUndoDialog::History().GetUndoEntry(0)->GetDescription().GetText(), "Create mask");

    // Undo removes the row; redo brings it back under a new row id, selected and edited.
    const int firstRow = first->row;
    Undo();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(dialog->GetMasks().empty());
    // With the mask gone no outline may stay under edit, since the outline is part of the mask.
    EXPECT_EQ(dialog->GetEditedOutline(), nullptr);
    Redo();
    ASSERT_EQ(list->GetCount(), 1);
    // The row id changes, so code has to read the mask's row field afresh rather than keep an id
    // across an undo.
    EXPECT_NE(first->row, firstRow);
    EXPECT_EQ(list->GetSelected(), first->row);
    EXPECT_EQ(dialog->GetSelectedMask(), first);
    EXPECT_EQ(dialog->GetEditedOutline(), &first->outline);

    // A second mask, named, excluding, with an outline; deleted and brought back whole.
    // Typing renames the selected mask; with none selected the name waits for "New".
    list->Select(-1, 0);
    Type("MaskName", "Lake");
    EXPECT_EQ(first->name, BLString("Unnamed"));
    Click("New");
    ETerrainMask* lake = dialog->GetSelectedMask();
    ASSERT_NE(lake, nullptr);
    EXPECT_EQ(lake->name, BLString("Lake"));
    auto* excludeBox = dynamic_cast<XCheckBox*>(Control("Exclude"));
    excludeBox->SetChecked(true);
    Click("Exclude");
    EXPECT_TRUE(lake->exclude);
    // Points are added to the outline directly, so the dialog is told of them by the event sent
    // below.
    lake->outline.AddPoint(0, 0, 0, false);
    lake->outline.AddPoint(640, 0, 0, false);
    lake->outline.AddPoint(640, 640, 0, false);
    const XEvent moved = XEvent::Ints(XN_CHANGED, nullptr, 0, 0);
    dialog->OnEvent(&moved);
    ASSERT_EQ(lake->gridOutline.GetPointCount(), 3);
    Click("Delete");
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(dialog->GetMasks().size(), 1u);
    EXPECT_STREQ(Newest()->GetDescription().GetText(), "Delete mask");
    Undo();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(dialog->GetSelectedMask(), lake);
    EXPECT_EQ(lake->name, BLString("Lake"));
    EXPECT_TRUE(lake->exclude);
    EXPECT_TRUE(Checked("Exclude"));
    EXPECT_EQ(lake->outline.GetPointCount(), 3);
    EXPECT_EQ(Text("MaskName"), "Lake");
    // Renaming the selected mask renames its row.
    Type("MaskName", "Pond");
    EXPECT_STREQ(list->GetItemText(lake->row), "Pond");
    // Selecting the other row shows its name and switches.
    list->Select(first->row, 0);
    const XEvent chosen = XEvent::Ints(XN_CHANGED, list, first->row, 0);
    // The event carries the row id, which need not equal the row's position.
    dialog->OnEvent(&chosen);
    EXPECT_EQ(Text("MaskName"), "Unnamed");
    EXPECT_FALSE(Checked("Exclude"));
    EXPECT_EQ(dialog->GetEditedOutline(), &first->outline);
}

// The outline the polygon tool moves keeps its grid copy in step, and the brushes follow.
TEST_F(TerrainDialogTest, AMaskOutlineMovedKeepsItsGridOutlineInStep) {
    Click("New");
    ETerrainMask* mask = dialog->GetSelectedMask();
    ASSERT_NE(mask, nullptr);
    // The grid spans 513 units over 32768 world units, starts at x -16384, y 16384, and its y runs
    // the other way: gx = (x + 16384) * 513 / 32768, gy = (16384 - y) * 513 / 32768. For (8192,
    // 4096) this gives 24576 * 513 / 32768 = 384.75 and 12288 * 513 / 32768 = 192.375.
    const struct {
        float x, y;
        float gx, gy;
    } points[] = {
        {0, 0, 256.5f, 256.5f},
        {-16384, 16384, 0, 0},
        {16384, -16384, 513, 513},
        {8192, 4096, 384.75f, 192.375f},
    };
    for (const auto& p : points) mask->outline.AddPoint(p.x, p.y, 7, false);
    const XEvent changed = XEvent::Ints(XN_CHANGED, nullptr, 0, 0);
    dialog->OnEvent(&changed);
    ASSERT_EQ(mask->gridOutline.GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mask->gridOutline.GetPoint(i)->x, points[i].gx) << i;
        EXPECT_FLOAT_EQ(mask->gridOutline.GetPoint(i)->y, points[i].gy) << i;
        EXPECT_EQ(mask->gridOutline.GetPoint(i)->z, 7.0f) << i;
    }
    // A square outline moved across: the editable cells move with it.
    mask->outline.Clear();
    for (const auto& [x, y] :
         std::vector<std::pair<float, float>>{{-640, -640}, {640, -640}, {640, 640}, {-640, 640}})
        mask->outline.AddPoint(x, y, 0, false);
    dialog->OnEvent(&changed);
    // 640 units are about 10 grid units, so the square covers about 246.5 to 266.5: cell 256 lies
    // inside, cell 300 outside.
    EXPECT_TRUE(tool->IsCellEditable(256, 256));
    EXPECT_FALSE(tool->IsCellEditable(300, 256));
    mask->outline.Move(2816, 0, 0); // 44 cells to the right
    dialog->OnEvent(&changed);
    // 2816 * 513 / 32768 is about 44.1, so the square now covers about 290.6 to 310.6 across and
    // the two answers change places.
    EXPECT_FALSE(tool->IsCellEditable(256, 256));
    EXPECT_TRUE(tool->IsCellEditable(300, 256));
}

TEST_F(TerrainDialogTest, TheFloorMenuAsksForItsFilesAndTheImportEndsTheTerrainMode) {
    const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
    g_pXFileRequester = new XFileRequester(folder.c_str());
    XDialog* requester = g_pXFileRequester->GetDialogHolder()->GetDialog();
    const struct {
        XMenuItem* item;
        const char* title;
        int mode;
    } cases[] = {
        {dialog->GetLoadItem(), "Load floor", XFileRequester::kOpen},
        {dialog->GetSaveItem(), "Save floor", 34},
        {dialog->GetImportItem(), "Import texture", XFileRequester::kOpen},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.title;
        ASSERT_TRUE(Activate(dialog, c.item)) << c.title;
        EXPECT_TRUE(requester->IsShown()) << c.title;
        EXPECT_STREQ(requester->GetText().GetText(), c.title);
        // Only the two lowest bits of the number are expected back as the requester's mode: 34 & 3
        // = 2.
        EXPECT_EQ(g_pXFileRequester->GetMode(), c.mode & 3) << c.title;
        // The menu item travels with the request as its context, and so tells the three requests
        // apart.
        EXPECT_EQ(g_pXFileRequester->mContext, c.item) << c.title;
        g_pXFileRequester->Finish(false, false);
    }
    // Terrain mode is entered first, so that the change to scene mode after the accepted import
    // can be seen.
    editor->SetEditMode(EEditor::kModeTerrain);
    mod.WriteBytes("ground.tga", Tga(2, 2, 24, [](int, int) { return Grey(100); }));
    Activate(dialog, dialog->GetImportItem());
    g_pXFileRequester->GetNameField()->SetText("mod:/ground.tga");
    const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
    g_pXFileRequester->OnEvent(&ok);
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene);
}

TEST_F(TerrainDialogTest, TheDialogFilesHoldTheControlsOfTheirKindsAndTheWindowsStandSideBySide) {
    const struct {
        const char* name;
        int type;
    } controls[] = {
        {"Raise", XCT_TOGGLEBUTTON},  {"Lower", XCT_TOGGLEBUTTON},   {"Set", XCT_TOGGLEBUTTON},
        {"Soften", XCT_TOGGLEBUTTON}, {"StrengthEdit", XCT_EDITBOX}, {"Strength+", XCT_BUTTON},
        {"Strength-", XCT_BUTTON},    {"SizeEdit", XCT_EDITBOX},     {"Size+", XCT_BUTTON},
        {"Size-", XCT_BUTTON},        {"Masks", XCT_TOGGLEBUTTON},   {"Active", XCT_CHECKBOX},
        {"Exclude", XCT_CHECKBOX},    {"New", XCT_BUTTON},           {"Delete", XCT_BUTTON},
        {"GotoMask", XCT_BUTTON},     {"MaskList", XCT_LISTBOX},     {"MaskName", XCT_EDITBOX},
    };
    for (const auto& c : controls) EXPECT_EQ(XControlTypeOf(Control(c.name)), c.type) << c.name;
    const uint32_t colours[] = {0xffc040c0u, 0xff40c0c0u, 0xffc0c0c0u, 0xffc0c040u};
    const char* buttons[] = {"Raise", "Lower", "Set", "Soften"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Control(buttons[i])->GetColor(), colours[i]) << buttons[i];
    XDialog* terrain = dialog->GetTerrainHolder()->GetDialog();
    XDialog* masks = dialog->GetMasksHolder()->GetDialog();
    EXPECT_EQ(terrain->GetText(), BLString("Terrain"));
    EXPECT_EQ(masks->GetText(), BLString("Masks"));
    EXPECT_EQ(terrain->GetFlags(), XDialog::kTitle | XDialog::kMovable);
    EXPECT_EQ(terrain->GetRect().x, 0);
    EXPECT_EQ(terrain->GetRect().y, 35);
    // The masks window begins 2 pixels to the right of the terrain window's edge, and the check
    // holds for whatever width the dialog file gives.
    EXPECT_EQ(masks->GetRect().x, terrain->GetRect().width + 2);
    EXPECT_EQ(masks->GetRect().y, 35);
    // Shown with the mode; the masks window with the "Masks" switch.
    EXPECT_FALSE(terrain->IsVisible());
    editor->SetEditMode(EEditor::kModeTerrain);
    EXPECT_TRUE(terrain->IsVisible());
    EXPECT_FALSE(masks->IsVisible());
    dynamic_cast<XToggleButton*>(Control("Masks"))->SetState(1);
    // Setting the switch's state changes nothing yet; the dialog takes the outline tool when the
    // activation arrives.
    EXPECT_FALSE(dialog->OwnsOutlineTool());
    Click("Masks");
    EXPECT_TRUE(masks->IsVisible());
    EXPECT_TRUE(dialog->OwnsOutlineTool());
    // Leaving the mode hides both windows and gives up the outline tool, which the masks window
    // holds while it shows.
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(terrain->IsVisible());
    EXPECT_FALSE(masks->IsVisible());
    EXPECT_FALSE(dialog->OwnsOutlineTool());
    editor->SetEditMode(EEditor::kModeTerrain);
    EXPECT_TRUE(masks->IsVisible()) << "the switch is still down";
}
