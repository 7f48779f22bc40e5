// The triggers mode driven through its dialog and the view: new triggers in the sorted
// list, renaming, heights by buttons, by a held button and typed, the filter boxes,
// deleting, Shift-click selection, outline edits through the outline tool, and a map's
// triggers listed when it is loaded.

#include "outline_fixture.h"

#include "Game/shapes/trigger.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/triggertool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Plays the designer's mouse and keyboard against the triggers window and compares four views of
// the result: the scene's triggers, the sorted list, the dialog's boxes and the outline tool's
// polygon. Input goes through the fixture's input object, and a frame or a draw lets the desktop
// act on it. The buttons work on the tool's current selection, so a test makes or picks a trigger
// before it presses them. SetUp enters the triggers mode after the base fixture has made the
// editor, and TearDown leaves it before that fixture ends.
class TriggerToolTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        tool = editor->GetTriggerTool();
        editor->SetEditMode(EEditor::kModeTriggers);
        // The outline tool's window out of the view's way, where the designer would drag it.
        editor->GetPolygonTool()->GetDialog()->MoveTo(540, 30);
    }
    void TearDown() override {
        // Drops any modifier a test still holds, so that leaving the mode and the base teardown
        // run with no key down.
        input.keysDown.clear();
        editor->SetEditMode(EEditor::kModeScene);
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return tool->GetControl(name); }
    // Clicks the box for the focus, then feeds one character a frame, so the tool reacts to the
    // partial texts as well: "250" passes through "2" and "25". The old text is not removed; call
    // ClearBox first to replace it.
    void Type(const char* box, const std::string& text) {
        ClickControl(C(box));
        for (char c : text) {
            input.Char(c);
            Frame();
        }
    }
    // Goes to the end and deletes one character, 40 times over. A text of more than 40 characters
    // would keep its start, so raise the count before using longer ones.
    void ClearBox(const char* box) {
        ClickControl(C(box));
        for (int i = 0; i < 40; ++i) {
            input.KeyDown(86); // End
            input.KeyDown(70); // Backspace
            Frame();
        }
    }
    std::string BoxText(const char* box) { return C(box)->GetText().GetText(); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < tool->GetList()->GetCount(); ++i)
            rows.push_back(tool->GetList()->GetItemTextAt(i));
        return rows;
    }
    // Matches the list's selected id against the rows and maps the row's index to its trigger.
    // This tests the list's own selection apart from what GetSelected of the tool reports; null
    // means that no row matched.
    ETrigger* SelectedByList() {
        XListBox* list = tool->GetList();
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetIdAt(i) == list->GetSelected()) return tool->GetTriggerAt(i);
        return nullptr;
    }
    // A trigger made with "New" and given a name.
    ETrigger* NewNamed(const char* name) {
        ClickControl(C("New"));
        // Kept before the typing starts, because the renames re-sort the list and the row index
        // may change while the pointer does not.
        ETrigger* trigger = tool->GetSelected();
        ClearBox("Triggername");
        Type("Triggername", name);
        return trigger;
    }
    // A square outline around the ground under the pixels.
    void Outline(ETrigger* trigger, int x0, int y0, int x1, int y1) {
        // Recording is off while the corners are added, so the history holds just what the test
        // itself does. The Shift-click test counts one entry after two outlines were made here.
        trigger->mPolygon.mRecordUndo = false;
        // The corners go round the square in order, so no two sides cross: (100,100), (250,100),
        // (250,250), (100,250).
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            const VisVector_cl g = Ground(x, y);
            trigger->mPolygon.AddPoint(g.x, g.y, 1.0f, false);
        }
        trigger->mPolygon.mRecordUndo = true;
    }

    ETriggerTool* tool = nullptr;
};

TEST_F(TriggerToolTest, TheModeShowsItsWindowInTheLowerLeftAndFixesTheOutlineHeight) {
    XDialog* dialog = tool->GetDialog();
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_STREQ(dialog->GetText().GetText(), "Triggers");
    EXPECT_FLOAT_EQ(dialog->GetRect().x, 2.0f);
    // Heights count down from the top of the screen: with a screen of 600 and a window of 200, y
    // is 398, which leaves 2 pixels below the window.
    EXPECT_FLOAT_EQ(dialog->GetRect().y, XScreenHeight() - dialog->GetRect().height - 2.0f);
    EXPECT_TRUE(editor->GetPolygonTool()->IsFixedHeight());
    ClickControl(C("New"));
    EXPECT_TRUE(editor->GetPolygonTool()->IsDialogShown());
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(editor->GetPolygonTool()->IsFixedHeight());
    EXPECT_FALSE(editor->GetPolygonTool()->IsDialogShown());
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), nullptr);
    editor->SetEditMode(EEditor::kModeTriggers);
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &tool->GetSelected()->mPolygon)
        << "the selection is handed over again";
}

TEST_F(TriggerToolTest, NewAddsADefaultTriggerToTheSortedListAndRenamingResortsKeepingTheSelection) {
    // Made in the wrong order on purpose, so that the rows show sorting and not the order of
    // making.
    ETrigger* zulu = NewNamed("zulu");
    ETrigger* alpha = NewNamed("Alpha");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "zulu"}));
    EXPECT_EQ(SelectedByList(), alpha);
    ClickControl(C("New"));
    ETrigger* fresh = tool->GetSelected();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(S().mTriggers.GetCount(), 3);
    EXPECT_FLOAT_EQ(fresh->mHeight, 512.0f);
    EXPECT_EQ(fresh->mFlags, 0);
    EXPECT_EQ(BoxText("HeightEdit"), "512");
    EXPECT_EQ(SelectedByList(), fresh);
    EXPECT_EQ(std::string(fresh->GetName().ToNarrow().GetText()), BoxText("Triggername"));
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &fresh->mPolygon);

    // Renamed "mike", the trigger sorts between the others and stays selected.
    ClearBox("Triggername");
    // The trigger is renamed with the first letter already, so its row may move while the rest is
    // typed. The selection has to follow the trigger, not the row number.
    Type("Triggername", "mike");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "mike", "zulu"}));
    EXPECT_EQ(SelectedByList(), fresh);
    EXPECT_EQ(tool->GetSelected(), fresh);
    EXPECT_EQ(std::string(fresh->GetName().ToNarrow().GetText()), "mike");
    EXPECT_EQ(BoxText("Triggername"), "mike") << "typing keeps its order";
    EXPECT_EQ(std::string(zulu->GetName().ToNarrow().GetText()), "zulu");

    // A click on a row selects its trigger.
    XListBox* list = tool->GetList();
    // The rows start 2 pixels inside the list, and 2.5 pitches reach the middle of the third row:
    // with a pitch of 20 that is 52, in the row from 42 to 62. The third row is "zulu".
    const float rowY = list->GetRect().y + 2 + list->GetRowPitch() * 2.5f;
    Frame(int(list->GetRect().x + 20), int(rowY));
    Click(int(list->GetRect().x + 20), int(rowY));
    EXPECT_EQ(tool->GetSelected(), zulu);
    EXPECT_EQ(BoxText("Triggername"), "zulu");
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "the tool's own changes are not undoable";
}

TEST_F(TriggerToolTest, HeightsStayAtOneOrMoreWhicheverWayTheyAreSet) {
    struct Case {
        const char* typed;
        float expected;
    };
    ClickControl(C("New"));
    ETrigger* trigger = tool->GetSelected();
    // Text that is no number and values below one give 1, and 1e40, beyond the range of a float,
    // is expected at the upper end of it. The check runs after the last character, not for the
    // partial texts.
    const Case typed[] = {{"250", 250.0f}, {"abc", 1.0f}, {"0.25", 1.0f}, {"-7", 1.0f}, {"1e40", FLT_MAX}};
    for (const Case& c : typed) {
        SCOPED_TRACE(c.typed);
        ClearBox("HeightEdit");
        Type("HeightEdit", c.typed);
        EXPECT_FLOAT_EQ(trigger->mHeight, c.expected);
    }
    // A step of one down from 1.5 would give 0.5, so the floor decides the result; the next step
    // up then counts from 1 and gives 2.
    trigger->SetHeight(1.5f);
    ClickControl(C("Height-"));
    EXPECT_FLOAT_EQ(trigger->mHeight, 1.0f);
    EXPECT_EQ(BoxText("HeightEdit"), "1");
    ClickControl(C("Height+"));
    EXPECT_FLOAT_EQ(trigger->mHeight, 2.0f);
}

TEST_F(TriggerToolTest, HoldingHeightPlusTwoSecondsStepsAboutEightARepeat) {
    ClickControl(C("New"));
    ETrigger* trigger = tool->GetSelected();
    XElement* plus = C("Height+");
    const XRect r = plus->GetRect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    Frame(x, y);
    Press(x, y);
    const float start = trigger->mHeight;
    float last = start, lastStep = 0;
    // 40 draws with the clock moved 50 ms before each make the two seconds, without any real
    // waiting.
    for (int ms = 0; ms < 2000; ms += 50) {
        input.now += 50;
        g_pXDesktop->Draw();
        // Draws that leave the height alone are skipped, so lastStep ends as the size of the last
        // real change: from 540 to 547.5 it would be 7.5.
        if (trigger->mHeight != last) lastStep = trigger->mHeight - last, last = trigger->mHeight;
    }
    Release(x, y);
    EXPECT_GE(lastStep, 7.0f);
    EXPECT_LE(lastStep, 8.0f);
    EXPECT_GT(trigger->mHeight, start + 40.0f) << "the steps grow";
    EXPECT_EQ(BoxText("HeightEdit"), protodialog::Format("%.f", double(trigger->mHeight)).GetText());
}

TEST_F(TriggerToolTest, TheFilterBoxesSetAndClearTheirBits) {
    ClickControl(C("New"));
    ETrigger* trigger = tool->GetSelected();
    int expected = 0;
    for (int i = 0; i < ETriggerTool::kFilterCount; ++i) {
        ClickControl(C(ETriggerTool::kFilterBoxes[i]));
        // Box i stands for bit i, and the earlier bits must survive: 1, then 3, then 7.
        expected |= 1 << i;
        EXPECT_EQ(trigger->mFlags, expected) << ETriggerTool::kFilterBoxes[i];
    }
    ClickControl(C("TPersons"));
    // With all six bits set the flags are 0x3F, or 63. Switching the box of bit 2 off takes 4 away
    // and leaves 59, which is 0x3B.
    EXPECT_EQ(trigger->mFlags, 0x3B);
    Type("ByName", "fire");
    EXPECT_EQ(std::string(trigger->mNameFilter.ToNarrow().GetText()), "fire");
}

TEST_F(TriggerToolTest, ADeletedTriggerLeavesTheSceneTheListAndTheOutlineTool) {
    ETrigger* keep = NewNamed("keep");
    NewNamed("gone");
    ClickControl(C("Delete"));
    EXPECT_EQ(S().mTriggers.GetCount(), 1);
    EXPECT_EQ(Rows(), std::vector<std::string>{"keep"});
    EXPECT_EQ(tool->GetSelected(), nullptr);
    EXPECT_EQ(tool->GetSelectedRow(), -1);
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), nullptr);
    EXPECT_FALSE(editor->GetPolygonTool()->IsDialogShown());
    EXPECT_EQ(BoxText("Triggername"), "");
    EXPECT_EQ(BoxText("HeightEdit"), "");
    ClickControl(C("Delete"));
    EXPECT_EQ(S().mTriggers.GetCount(), 1) << "nothing selected: nothing deleted";
    // With no selection the button must not fall back on the one trigger left, so its height stays
    // at the default.
    ClickControl(C("Height+"));
    EXPECT_FLOAT_EQ(keep->mHeight, 512.0f);
}

TEST_F(TriggerToolTest, ShiftAndAClickPicksTheFirstTriggerUnderItAndTheViewEditsItsOutline) {
    ETrigger* first = NewNamed("first");
    Outline(first, 100, 100, 250, 250);
    ETrigger* second = NewNamed("second");
    Outline(second, 150, 150, 300, 300);
    input.keysDown.insert(kOutlineKeyLeftShift);
    // Pixel (200,200) lies in both squares, since they share the area from 150 to 250, so the
    // order of the triggers has to decide.
    ViewClick(200, 200);
    input.keysDown.clear();
    EXPECT_EQ(tool->GetSelected(), first) << "the first in the scene's order";
    EXPECT_EQ(BoxText("Triggername"), "first");
    ASSERT_EQ(editor->GetPolygonTool()->GetPolygon(), &first->mPolygon);

    // A click in the view goes to the outline tool: a point is inserted.
    const int changes = first->mPolygon.GetChangeCount();
    // The pixel is above the upper side of the first square, between its corners at x 100 and 250.
    // Shift has to be up by now, or the click would pick a trigger instead.
    ViewClick(175, 60);
    EXPECT_EQ(first->mPolygon.GetPointCount(), 5);
    EXPECT_GT(first->mPolygon.GetChangeCount(), changes);
    EXPECT_EQ(second->mPolygon.GetPointCount(), 4);
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(first->mPolygon.GetPointCount(), 4);

    input.keysDown.insert(kOutlineKeyRightShift);
    // (280,280) is past the first square's edge at 250 and inside the second, which reaches 300.
    ViewClick(280, 280);
    input.keysDown.clear();
    EXPECT_EQ(tool->GetSelected(), second);
}

TEST_F(TriggerToolTest, ALoadedMapsTriggersAreListedAndAResetForgetsThem) {
    ETrigger* a = NewNamed("north");
    Outline(a, 100, 100, 200, 200);
    NewNamed("east");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/triggers.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/triggers.q4m")));
    // The trigger pointers from before the load are not used from here on; the loop below asks the
    // tool for the new ones.
    EXPECT_EQ(tool->GetSelected(), nullptr);
    ASSERT_EQ(tool->GetList()->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ETrigger* listed = tool->GetTriggerAt(i);
        ASSERT_NE(listed, nullptr);
        // Row i and GetTriggerAt(i) have to mean the same trigger, whatever order the file holds
        // them in.
        EXPECT_EQ(std::string(listed->GetName().ToNarrow().GetText()), tool->GetList()->GetItemTextAt(i));
    }
    editor->ResetTools();
    EXPECT_EQ(tool->GetList()->GetCount(), 0);

    // A map cut short after its triggers: the load fails, and the list keeps none of the
    // triggers the failed read made (the scene deleted them).
    const std::string path = mod.Disk("Maps/triggers.q4m");
    // Shortens the file that SaveMap wrote above, so the read starts well and runs out of data
    // near the end.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 20);
    EXPECT_FALSE(editor->LoadMap(BLWString(u"mod:/Maps/triggers.q4m")));
    EXPECT_EQ(tool->GetList()->GetCount(), 0);
    EXPECT_EQ(S().mTriggers.GetCount(), 0);
}

} // namespace
