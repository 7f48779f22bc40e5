// The voice location editor: the grid's spacing and size held to their ranges from typed
// text and the step buttons, the grid's origin picked in the view, named places added,
// renamed, tagged and removed, the grid shown with the dialog, and everything kept
// through a saved and read map.

#include "editor_scene_fixture.h"
#include "view_from_above.h"

#include "audio/voicegrid.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/framework/voicelocationeditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Each test begins with the voice dialog already open from the map properties. The helpers set a
// control's state directly and then hand the dialog the matching event themselves; both halves are
// needed, since the dialog acts on the event and looks at the control for the value.
class VoiceLocationTest : public EditorSceneTest {
protected:
    // The base runs first because the lines below already use its editor. EditVoice is a button of
    // the map properties dialog, so the mode is switched before it is pressed.
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        editor->SetEditMode(EEditor::kModeMapProperties);
        Activate(&Props(), Props().Control("EditVoice"));
    }
    void TearDown() override {
        view.reset();
        EditorSceneTest::TearDown();
    }
    EMapPropertiesDialog& Props() { return *editor->GetMapPropertiesDialog(); }
    EVoiceLocationEditor& D() { return *Props().GetVoiceEditor(); }
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool ClickOn(const char* name) { return Activate(&D(), C(name)); }
    // A held button arrives as XN_HELD, for which the dialog steps by five where the click of
    // ClickOn steps by one.
    bool Hold(const char* name) {
        const XEvent e = XEvent::Ints(XN_HELD, C(name), 300, 0);
        return D().OnEvent(&e);
    }
    // The text goes in before the event because the handler takes it from the box. The handler may
    // also rewrite the box, so Text() read afterwards gives the value as held to its range, not
    // what was typed.
    void Type(const char* name, const char* text) {
        C(name)->SetText(text);
        const XEvent e = XEvent::Ints(XN_CHANGED, C(name), 0, 0);
        D().OnEvent(&e);
    }
    void ChooseRow(int index) {
        dynamic_cast<XListBox*>(C("LocList"))->SelectAt(index, 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, C("LocList"), 0, 0);
        D().OnEvent(&e);
    }
    void ChooseTag(int position) {
        dynamic_cast<XDropList*>(C("LocTag"))->SelectAt(position);
        const XEvent e = XEvent::Ints(XN_CHANGED, C("LocTag"), 0, 0);
        D().OnEvent(&e);
    }
    std::string Text(const char* name) { return C(name)->GetText().GetText(); }
    // An empty string stands for no selection, since a negative position has no item text to ask
    // for.
    std::string TagShown() {
        auto* tags = dynamic_cast<XDropList*>(C("LocTag"));
        return tags->GetSelected() < 0 ? "" : tags->GetItemText(tags->GetSelected());
    }
    // Rows come back from top to bottom, so one comparison covers the names, their number and
    // their order.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<XListBox*>(C("LocList"));
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemTextAt(i));
        return rows;
    }
    std::unique_ptr<ViewFromAbove> view;
};

// Text that is no number ends at the lower limit of 1. Too large a number differs by box: 40 or
// 99999999999 in a size box ends at 26, while 1e999 in the spacing box, more than a float or a
// double can hold, falls back to 1.
TEST_F(VoiceLocationTest, TypedSizesAndSpacingsAreHeldToTheirRangesAndShownSo) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        // In each row one of the two member pointers is null, and the other names the scene field
        // to read.
        float EScene::*floatField;
        int32_t EScene::*intField;
        // A double holds any int32_t and any float exactly, so one column serves both kinds and
        // the comparison needs no tolerance; 2500.5 is exact as a float too.
        double stored;
    };
    const Case cases[] = {
        {"SizeX", "0", "1", nullptr, &EScene::mVoiceGridWidth, 1},
        {"SizeX", "40", "26", nullptr, &EScene::mVoiceGridWidth, 26},
        {"SizeX", "12", "12", nullptr, &EScene::mVoiceGridWidth, 12},
        {"SizeY", "abc", "1", nullptr, &EScene::mVoiceGridHeight, 1},
        {"SizeY", "99999999999", "26", nullptr, &EScene::mVoiceGridHeight, 26},
        {"Spacing", "2500.5", "2500.500000", &EScene::mVoiceCellSize, nullptr, 2500.5},
        {"Spacing", "0.25", "1.000000", &EScene::mVoiceCellSize, nullptr, 1},
        {"Spacing", "nonsense", "1.000000", &EScene::mVoiceCellSize, nullptr, 1},
        {"Spacing", "1e999", "1.000000", &EScene::mVoiceCellSize, nullptr, 1},
    };
    for (const Case& c : cases) {
        Type(c.box, c.typed);
        EXPECT_EQ(Text(c.box), c.shown) << c.box << " " << c.typed;
        const double stored = c.floatField ? double(S().*c.floatField) : double(S().*c.intField);
        EXPECT_EQ(stored, c.stored) << c.box << " " << c.typed;
    }
}

TEST_F(VoiceLocationTest, StepButtonsMoveByOneAClickAndFiveARepeatWithinTheRanges) {
    // 1.5 less 1 would be 0.5, so the spacing stops at 1. The hold then adds 5 to make 6, and the
    // click adds 1 to make 7.
    S().mVoiceCellSize = 1.5f;
    ClickOn("SpacingM");
    EXPECT_EQ(S().mVoiceCellSize, 1.0f);
    Hold("SpacingP");
    EXPECT_EQ(S().mVoiceCellSize, 6.0f);
    ClickOn("SpacingP");
    EXPECT_EQ(Text("Spacing"), "7.000000");
    // The first click goes from 2 to 1; the second meets the lower limit and changes nothing.
    S().mVoiceGridWidth = 2;
    ClickOn("SizeXM");
    ClickOn("SizeXM");
    EXPECT_EQ(S().mVoiceGridWidth, 1);
    // 24 plus 5 would be 29 and is held to 26. The way back starts from that held value, 26 less 5
    // being 21, so the surplus is not remembered.
    S().mVoiceGridHeight = 24;
    Hold("SizeYP");
    EXPECT_EQ(S().mVoiceGridHeight, 26);
    Hold("SizeYM");
    EXPECT_EQ(S().mVoiceGridHeight, 21);
    EXPECT_EQ(Text("SizeY"), "21");
}

TEST_F(VoiceLocationTest, TheGridShowsWithTheDialogAndCoversItsCellsFromTheOrigin) {
    ASSERT_TRUE(D().IsShown());
    ASSERT_NE(S().mVoiceGrid, nullptr);
    EXPECT_TRUE(S().mVoiceGrid->IsVisible());
    EXPECT_TRUE(Props().IsVoiceEditorShown());
    D().SetGridOrigin(VisVector_cl(-1000, 500, 0, 1));
    EXPECT_EQ(Text("LabelPos"), "-1000.0, 500.0");
    D().SetSpacing(1200);
    D().SetSizeX(26);
    D().SetSizeY(26);
    VisVector_cl centre;
    ASSERT_TRUE(S().GetVoiceCellCenter(26, 26, centre));
    // Cells are numbered from 1, and a centre lies half a cell, 600, inside the cell's edges. Cell
    // 26 has its centre at -1000 + 25.5 * 1200 = 29600; adding 600 gives the far edge, and taking
    // off the origin leaves 31200, which is 26 * 1200.
    EXPECT_EQ(centre.x + 600 - (-1000), 31200);
    EXPECT_EQ(centre.y + 600 - 500, 31200);
    ASSERT_TRUE(S().GetVoiceCellCenter(1, 1, centre));
    EXPECT_EQ(centre.x, -400);
    // The grid has 26 cells each way, so 27 is outside it and the call returns false.
    EXPECT_FALSE(S().GetVoiceCellCenter(27, 1, centre));
    // Leaving the map properties hides both.
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(D().IsShown());
    EXPECT_FALSE(S().mVoiceGrid->IsVisible());
}

TEST_F(VoiceLocationTest, WhileSetPosIsDownAViewPressMovesTheOrigin) {
    // The press goes to the map properties dialog, which answers false and leaves the origin alone
    // until the toggle is down.
    const XEvent press = XEvent::Floats(XN_ACTIVATED, g_pXDesktop, 500, 200);
    EXPECT_FALSE(Props().OnEvent(&press));
    EXPECT_EQ(S().mVoiceGridOrigin.x, 0);
    // The test sends no event for the toggle: setting its state is enough to turn picking on.
    dynamic_cast<XToggleButton*>(C("SetPos"))->SetState(1);
    ASSERT_TRUE(D().IsPickingPosition());
    EXPECT_TRUE(Props().OnEvent(&press));
    float x = 500, y = 200;
    // Works out the expected point separately: ViewToRenderPixels changes x and y in place, and
    // the pick takes the changed pair.
    ViewToRenderPixels(x, y);
    VisVector_cl ground;
    ASSERT_TRUE(PickViewGroundPoint(x, y, ground));
    // The origin started at 0, so a ground point at 0 would let an origin that never moved pass
    // the next check.
    EXPECT_NE(ground.x, 0);
    EXPECT_EQ(S().mVoiceGridOrigin.x, ground.x);
    EXPECT_EQ(S().mVoiceGridOrigin.y, ground.y);
}

// A place has two names: the one it is filed under, which FindVoiceLocation looks up and which
// stays, and mName, which the box edits and the list shows. A new place takes the first free filed
// name and becomes the selected row.
TEST_F(VoiceLocationTest, NewPlacesAreNumberedByTheNamesTheyWereFiledUnder) {
    ClickOn("LocAdd");
    ClickOn("LocAdd");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Unnamed0", "Unnamed1"}));
    EXPECT_EQ(Text("LocName"), "Unnamed1");
    EXPECT_EQ(TagShown(), "None");
    ChooseRow(0);
    Type("LocName", "Church square");
    EXPECT_STREQ(S().FindVoiceLocation("Unnamed0")->mName.GetText(), "Church square");
    // Removing a place also clears the selection, which is why the name box empties and the second
    // press has no row to act on.
    ChooseRow(1);
    ClickOn("LocRemove");
    EXPECT_EQ(S().mVoiceLocations.GetCount(), 1u);
    EXPECT_EQ(Text("LocName"), "");
    // Without a selected row nothing goes.
    ClickOn("LocRemove");
    EXPECT_EQ(S().mVoiceLocations.GetCount(), 1u);
    // The renamed first place is still filed as number 0.
    ClickOn("LocAdd");
    // The removal above freed Unnamed1, so the new place gets that number again.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Church square", "Unnamed1"}));
    // A name typed with no row selected is emptied.
    dynamic_cast<XListBox*>(C("LocList"))->SelectAt(-1, 0);
    Type("LocName", "stray");
    EXPECT_EQ(Text("LocName"), "");
}

// The position chosen in the tag list is stored unchanged in mIndex, 19 being the item that reads
// Church. The same number is what FindVoiceLocationByIndex searches for.
TEST_F(VoiceLocationTest, APlacesTagIsChosenFromTheListAndFoundByTheVoiceCommands) {
    ClickOn("LocAdd");
    ChooseTag(19);
    EXPECT_EQ(S().FindVoiceLocation("Unnamed0")->mIndex, 19);
    EXPECT_EQ(S().FindVoiceLocationByIndex(19), S().FindVoiceLocation("Unnamed0"));
    ClickOn("LocAdd");
    EXPECT_EQ(TagShown(), "None");
    ChooseRow(0);
    EXPECT_EQ(TagShown(), "Church");
    // A tag beyond the table shows the last item.
    S().FindVoiceLocation("Unnamed1")->mIndex = 99;
    // The index was written straight into the scene; choosing the row makes the tag list take it
    // up.
    ChooseRow(1);
    EXPECT_EQ(TagShown(), "Isle");
}

TEST_F(VoiceLocationTest, TheGridAndThePlacesAreSavedWithTheMapAndListedAfterReading) {
    Type("SizeX", "9");
    Type("Spacing", "800");
    D().SetGridOrigin(VisVector_cl(120, 340, 0, 1));
    ClickOn("LocAdd");
    ChooseTag(4);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/voice.q4m")));
    // The dialog is hidden here and opened again after the read, so that the rows and texts
    // checked last are filled from the map that was read.
    D().Hide();
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/voice.q4m")));
    EXPECT_EQ(S().mVoiceGridWidth, 9);
    EXPECT_EQ(S().mVoiceCellSize, 800.0f);
    EXPECT_EQ(S().mVoiceGridOrigin.y, 340);
    ASSERT_NE(S().FindVoiceLocation("Unnamed0"), nullptr);
    EXPECT_EQ(S().FindVoiceLocation("Unnamed0")->mIndex, 4);
    editor->SetEditMode(EEditor::kModeMapProperties);
    Activate(&Props(), Props().Control("EditVoice"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Unnamed0"}));
    EXPECT_EQ(Text("SizeX"), "9");
    ClickOn("BtnOK");
    EXPECT_FALSE(D().IsShown());
}

} // namespace
