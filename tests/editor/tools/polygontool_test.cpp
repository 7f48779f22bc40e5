// The shared outline tool driven through the desktop as an owner tool hands it the view's
// events: adding, inserting, grabbing, toggling, rectangle selection, deleting, lifting and
// turning, the dialog's steps with their undo entries, and what the owner is told.

#include "outline_fixture.h"

#include "Game/scene/polygon.h"
#include "Game/shapes/polygonundo.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "platform/engine/ventity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace editortest;

namespace {

// What an owner tool does with the view's events, and what it is told.
struct OutlineTestOwner : XListener {
    // SetUp fills this in before the owner becomes the active tool, because OnEvent calls through
    // it without a check.
    EPolygonTool* tool = nullptr;
    // Holds copies of the events, so a test can read them after the call that sent them has
    // returned. Tests clear it just before the step whose notices they count.
    std::vector<XEvent> told;
    bool OnEvent(const XEvent* event) override {
        // Events travel both ways through this method. Those sent by the desktop go down to the
        // outline tool, whose answer is returned as the owner's own. A change notice has no sender
        // and comes up from the tool; it is stored and answered with false.
        if (event->mSender == g_pXDesktop) return tool->OnEvent(event);
        if (!event->mSender && event->mType == XN_CHANGED) told.push_back(*event);
        return false;
    }
};

// Runs the polygon tool with a test owner as the editor's active tool, so view events pass through
// the owner first. The outline and the owner are members of the fixture, while the tool comes from
// the editor and holds links to both; these links have to be cut before the fixture goes away.
class PolygonToolTest : public OutlineToolTest {
protected:
    // The base set-up has to come first because it provides the editor used here. A failed
    // assertion in SetUp makes gtest skip the test body.
    void SetUp() override {
        OutlineToolTest::SetUp();
        tool = editor->GetPolygonTool();
        ASSERT_NE(tool, nullptr);
        owner.tool = tool;
        tool->SetOwner(&owner);
        editor->SetActiveTool(&owner);
        polygon.mRecordUndo = true;
    }
    // Undoes everything a test may have left in the tool: held keys, the outline, the owner, an
    // open dialog and the fixed height. It runs before the base tear-down, while the editor can
    // still be used.
    void TearDown() override {
        input.keysDown.clear();
        tool->SetPolygon(nullptr);
        tool->SetOwner(nullptr);
        tool->HideDialog();
        tool->SetFixedHeight(false);
        editor->SetActiveTool(nullptr);
        OutlineToolTest::TearDown();
    }
    // Points at the ground under pixels, one unit up, then handed to the tool.
    void Square() {
        // The indices run round the square from the top left: 0 at (100,100), 1 at (200,100), 2 at
        // (200,200), 3 at (100,200). The tests name points by these indices. The points are
        // appended, so a test that calls this in a loop clears the outline first.
        for (auto [x, y] : {std::pair{100, 100}, {200, 100}, {200, 200}, {100, 200}}) {
            const VisVector_cl g = Ground(x, y);
            polygon.AddPoint(g.x, g.y, 1.0f, false);
        }
        polygon.mRecordUndo = true;
        tool->SetPolygon(&polygon);
        // Comes last so that nothing done while building the square counts as an undo entry; tests
        // can then expect exact counts from zero.
        ClearUndoHistory();
    }
    // The modes are picked by clicking their dialog controls, so the name is the control's name.
    void Mode(const char* name) { ClickControlShown(tool->GetControl(name)); }
    // The dialog is open just for the click and is hidden afterwards, even if it was shown before.
    void ClickControlShown(XElement* control) {
        tool->ShowDialog();
        ClickControl(control);
        tool->HideDialog();
    }
    // Returns the selected points as outline indices in the order of the tool's selection, so
    // callers that don't control that order sort the result. On the way it checks that the
    // selection list and the mSelected marks agree. A selection of points 2 and 0 returns {2, 0};
    // sorted it is {0, 2}, which must equal the marked indices.
    std::vector<int> SelectedIndices() {
        std::vector<int> out;
        const std::vector<EPolygonPoint*>& sel = tool->GetSelection();
        for (EPolygonPoint* p : sel)
            for (int i = 0; i < polygon.GetPointCount(); ++i)
                if (polygon.GetPoint(i) == p) out.push_back(i);
        std::vector<int> marked;
        for (int i = 0; i < polygon.GetPointCount(); ++i)
            if (polygon.GetPoint(i)->mSelected) marked.push_back(i);
        std::vector<int> sorted = out;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, marked) << "marks and selection agree";
        // The search compares pointers without following them. A selected pointer that is not in
        // the outline finds no index, leaves the result shorter than the selection and fails here.
        EXPECT_EQ(out.size(), sel.size()) << "no point of another polygon";
        return out;
    }
    // A missing label, or a control of another kind, gives a question mark, so the caller's
    // comparison fails instead of the test crashing.
    std::string Status() {
        auto* label = dynamic_cast<XLabel*>(tool->GetControl("Status"));
        return label ? label->GetText().GetText() : "?";
    }

    EPolygonTool* tool = nullptr;
    OutlineTestOwner owner;
    EPolygon polygon;
};

TEST_F(PolygonToolTest, TheTwoInstancesStartInTheirModesWithTheirTitles) {
    EXPECT_STREQ(tool->GetDialog()->GetText().GetText(), "Polygon");
    EXPECT_EQ(tool->GetEditMode(), EPolygonTool::kInsert);
    EXPECT_FALSE(tool->GetControl("Closed")->IsVisible());
    EPolygonTool* line = editor->GetPolylineTool();
    EXPECT_STREQ(line->GetDialog()->GetText().GetText(), "Polyline");
    EXPECT_EQ(line->GetEditMode(), EPolygonTool::kAdd);
    EXPECT_TRUE(line->IsPlacingOnGround());
    EXPECT_TRUE(dynamic_cast<XCheckBox*>(line->GetControl("Closed"))->IsChecked());
    // No outline has been handed over yet, and the status still shows a count of zero.
    EXPECT_EQ(Status(), "Points: 0");
    EXPECT_FALSE(tool->IsDialogShown());
}

// Works on the polyline tool, which the fixture neither prepares nor cleans up, so the test has to
// hide its dialog and take the outline away itself.
TEST_F(PolygonToolTest, ThePolylinesClosedBoxShowsAndSetsTheOutlinesFlagWithoutAnUndoStep) {
    EPolygonTool* line = editor->GetPolylineTool();
    auto* closed = dynamic_cast<XCheckBox*>(line->GetControl("Closed"));
    ASSERT_NE(closed, nullptr);
    polygon.SetClosed(false);
    polygon.AddPoint(0, 0, 1, false);
    polygon.AddPoint(100, 0, 1, false);
    ClearUndoHistory();
    // Handing over an open outline must load its flag into the box, which starts out checked.
    line->SetPolygon(&polygon);
    EXPECT_FALSE(closed->IsChecked());
    line->ShowDialog();
    ClickControl(closed);
    EXPECT_TRUE(polygon.IsClosed());
    ClickControl(closed);
    EXPECT_FALSE(polygon.IsClosed());
    // The fixture turned undo recording on for this outline, so the zero shows that the flag's
    // change itself makes no entry.
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    line->HideDialog();
    line->SetPolygon(nullptr);
}

// Two presses make a line and the third lands at (150,110), close to the middle of it. Add puts
// the new point at the end, giving 0, 1, 2; Insert puts it between the two, giving 0, 2, 1.
TEST_F(PolygonToolTest, PressesAddOrInsertPointsAndAPressOnAPointDragsIt) {
    struct Case {
        const char* mode;
        // The order of the points after the third press (pixels of the presses).
        std::vector<int> order;
    };
    for (const Case& c : {Case{"Add", {0, 1, 2}}, Case{"Insert", {0, 2, 1}}}) {
        SCOPED_TRACE(c.mode);
        polygon.Clear();
        tool->SetPolygon(&polygon);
        Mode(c.mode);
        ClearUndoHistory();
        const int px[3] = {100, 200, 150}, py[3] = {100, 100, 110};
        // The first point lies on the ground, one unit up, though new points are not on the
        // ground; the others on the outline's mean height.
        ViewClick(px[0], py[0]);
        ASSERT_EQ(polygon.GetPointCount(), 1);
        EXPECT_NEAR(polygon.GetPoint(0)->z, Ground(px[0], py[0]).z + 1.0f, 1e-3);
        ViewClick(px[1], py[1]);
        ASSERT_EQ(polygon.GetPointCount(), 2) << "insert with fewer than two points appends";
        // With one point the mean height is that point's height, and the second point takes it
        // over. The mean therefore stays h, which is also the height expected for the third point.
        const float h = polygon.GetPoint(0)->z;
        EXPECT_NEAR(polygon.GetPoint(1)->z, h, 1e-3);
        // Press and release are kept apart here so that the mouse can move 20 pixels in between.
        // The positions checked below are those of the press, which shows that the movement left
        // the new point where it was.
        ViewPress(px[2], py[2]);
        EXPECT_FALSE(tool->IsMovingPoints()) << "a new point is not dragged";
        Frame(px[2] + 20, py[2] + 20);
        ViewRelease(px[2] + 20, py[2] + 20);
        ASSERT_EQ(polygon.GetPointCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const int k = c.order[size_t(i)];
            // The first point was placed by hitting the ground, the others by hitting the level
            // plane at height h, so the expected positions come from two different calculations.
            const VisVector_cl g = k == 0 ? Ground(px[k], py[k]) : Plane(px[k], py[k], h);
            EXPECT_NEAR(polygon.GetPoint(i)->x, g.x, 1.0f) << i;
            EXPECT_NEAR(polygon.GetPoint(i)->y, g.y, 1.0f) << i;
        }
        // In Add the third press is last in the order, so its index is 2. In Insert order[2] is 1,
        // so the new point sits at index 1.
        const int newest = c.order[2] == 2 ? 2 : 1;
        EXPECT_EQ(SelectedIndices(), std::vector<int>{newest}) << "the new point is the only selection";
        EXPECT_EQ(Status(), "Points: 3");
        EXPECT_EQ(EUndoDialog::GetCount(), 3);

        // A press on the first point grabs it: the drag moves it in one group.
        ViewPress(px[0], py[0]);
        EXPECT_TRUE(tool->IsMovingPoints());
        EXPECT_EQ(SelectedIndices(), std::vector<int>{0});
        Frame(px[0] + 10, py[0]);
        // A second movement within the same drag: the count below may rise just from 3 to 4, so
        // both steps must end up in one entry.
        Frame(px[0] + 20, py[0] + 10);
        ViewRelease(px[0] + 20, py[0] + 10);
        EXPECT_EQ(polygon.GetPointCount(), 3);
        const VisVector_cl to = Plane(px[0] + 20, py[0] + 10, h);
        EXPECT_NEAR(polygon.GetPoint(0)->x, to.x, 1.0f);
        EXPECT_NEAR(polygon.GetPoint(0)->y, to.y, 1.0f);
        ASSERT_EQ(EUndoDialog::GetCount(), 4);
        // Entries are counted from zero, so 3 is the fourth and newest one, after the three added
        // points.
        EXPECT_EQ(UndoText(3), "Move Polygon-Points");
        ASSERT_TRUE(EUndoDialog::Undo());
        EXPECT_NEAR(polygon.GetPoint(0)->x, Ground(px[0], py[0]).x, 1.0f);
        EXPECT_EQ(SelectedIndices().size(), 1u) << "the restored points' marks";
    }
}

// Starts from two opposite corners picked with Ctrl, then drags one of them and checks that the
// other follows while an unselected corner stays.
TEST_F(PolygonToolTest, MoveModeGrabsTheSelectionAndEmptyGroundClearsIt) {
    Square();
    Mode("Move");
    input.keysDown.insert(kOutlineKeyRightCtrl);
    ViewClick(100, 100);
    ViewClick(200, 200);
    // The key has to be released before the next press, otherwise that press would toggle point 2
    // out of the selection.
    input.keysDown.clear();
    ASSERT_EQ(SelectedIndices(), (std::vector<int>{0, 2})) << "Ctrl toggles points in";
    const VisVector_cl before1 = polygon.GetPoint(1)->GetPosition();
    // A plain press on a point that is already selected keeps the rest of the selection, so points
    // 0 and 2 move together.
    ViewPress(200, 200);
    Frame(210, 200);
    Frame(220, 210);
    ViewRelease(220, 210);
    // Both pixels are projected onto the plane at height 1, the height Square gives its points, so
    // the difference is the world distance the drag should cover.
    const VisVector_cl shift = Plane(220, 210, 1.0f) - Plane(200, 200, 1.0f);
    EXPECT_NEAR(polygon.GetPoint(0)->x, Ground(100, 100).x + shift.x, 1.0f) << "the whole selection moves";
    EXPECT_NEAR(polygon.GetPoint(0)->y, Ground(100, 100).y + shift.y, 1.0f);
    EXPECT_NEAR(polygon.GetPoint(2)->x, Ground(200, 200).x + shift.x, 1.0f);
    EXPECT_TRUE(polygon.GetPoint(1)->GetPosition().IsEqual(before1, 1e-3f));
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Move Polygon-Points");

    input.keysDown.insert(kOutlineKeyRightCtrl);
    // Point 2 now lies under (220,210), where the drag left it, so this is where it has to be
    // clicked.
    ViewClick(220, 210);
    input.keysDown.clear();
    EXPECT_EQ(SelectedIndices(), std::vector<int>{0}) << "Ctrl toggles a selected point out";
    // The middle of the square is 50 pixels from either pair of sides, so no point is hit.
    ViewClick(150, 150);
    EXPECT_TRUE(SelectedIndices().empty());
    EXPECT_EQ(EUndoDialog::GetCount(), 1) << "selecting records nothing";
}

TEST_F(PolygonToolTest, TheRectangleReplacesAddsOrRemovesAtEveryStep) {
    struct Case {
        int key; // held right key, 0 none
        std::vector<int> afterFirstStep, afterSecondStep;
    };
    // Points 0 and 1 start selected; the first step spans points 0 and 3, the second only 3.
    const Case cases[] = {
        {0, {0, 3}, {3}},
        {kOutlineKeyRightCtrl, {0, 1, 3}, {0, 1, 3}},
        {kOutlineKeyRightShift, {1}, {1}},
    };
    Square();
    Mode("Move");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        input.keysDown.clear();
        // Handing the outline over again must drop the selection of the case before. Otherwise the
        // Ctrl clicks below would toggle on top of it: the first case ends with point 3 selected,
        // and the assertion would then find 0, 1 and 3.
        tool->SetPolygon(&polygon);
        input.keysDown.insert(kOutlineKeyRightCtrl);
        ViewClick(100, 100);
        ViewClick(200, 100);
        input.keysDown.clear();
        ASSERT_EQ(SelectedIndices(), (std::vector<int>{0, 1}));
        if (c.key) input.keysDown.insert(c.key);
        // The rectangle is anchored at (80,210). Moving to (120,90) covers x 80 to 120 and y 90 to
        // 210, which takes in points 0 and 3. Moving back to (120,150) leaves y 150 to 210, and
        // with it point 3 alone.
        ViewPress(80, 210);
        Frame(120, 90);
        std::vector<int> first = SelectedIndices();
        // The rectangle may select points in another order than their indices, so the result is
        // sorted before comparing.
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, c.afterFirstStep);
        Frame(120, 150);
        std::vector<int> second = SelectedIndices();
        std::sort(second.begin(), second.end());
        // With a key held, each step works on the selection the last step left. Shift removes
        // point 0 in the first step, and shrinking the rectangle does not bring it back, so {1}
        // stays {1}. Without a key the selection is replaced, so {0, 3} becomes {3}.
        EXPECT_EQ(second, c.afterSecondStep);
        ViewRelease(120, 150);
        input.keysDown.clear();
    }
    // Checked after all cases together: neither the clicks nor the rectangles may have recorded
    // anything.
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(PolygonToolTest, DeleteRemovesTheSelectionInOneGroupUnlessTheOutlineRecordsNothing) {
    Square();
    Mode("Move");
    PressKey(kOutlineKeyDelete);
    EXPECT_EQ(polygon.GetPointCount(), 4) << "nothing selected: nothing happens";
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    input.keysDown.insert(kOutlineKeyRightCtrl);
    ViewClick(100, 100);
    ViewClick(200, 200);
    input.keysDown.clear();
    // Drops the notices of the earlier steps, so whatever is found below was sent by the deletion.
    owner.told.clear();
    PressKey(kOutlineKeyDelete);
    EXPECT_EQ(polygon.GetPointCount(), 2);
    EXPECT_TRUE(tool->GetSelection().empty());
    EXPECT_EQ(Status(), "Points: 2");
    EXPECT_FALSE(owner.told.empty());
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Remove Polygon");
    auto* group = dynamic_cast<EUndoGroup*>(EUndoDialog::GetEntry(0));
    ASSERT_NE(group, nullptr);
    // One entry for each deleted point, held in a single group so that one undo brings both back.
    ASSERT_EQ(group->GetCount(), 2);
    EXPECT_EQ(std::string(group->GetEntry(0)->GetDescription().GetText()), "Edit Polygon: Remove point");
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(polygon.GetPointCount(), 4);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 2})) << "the old points' marks come back";
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(polygon.GetPointCount(), 2);
    EXPECT_TRUE(SelectedIndices().empty());

    // The redo above left the old points 1 and 3. The click at (200,100) therefore hits old point
    // 1, which now has index 0.
    polygon.mRecordUndo = false;
    ClearUndoHistory();
    input.keysDown.insert(kOutlineKeyRightCtrl);
    ViewClick(200, 100);
    input.keysDown.clear();
    ASSERT_EQ(tool->GetSelection().size(), 1u);
    PressKey(kOutlineKeyDelete);
    EXPECT_EQ(polygon.GetPointCount(), 1);
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "no group for an outline that records nothing";
}

// The left Ctrl key removes the clicked point, while the right one toggles it in the selection.
TEST_F(PolygonToolTest, LeftCtrlAndTheDeleteModeRemoveThePointUnderTheMouse) {
    Square();
    Mode("Move");
    input.keysDown.insert(kOutlineKeyRightCtrl);
    // Selects point 1 before it is removed, so that the check below can show it leaving the
    // selection.
    ViewClick(200, 100);
    input.keysDown.clear();
    input.keysDown.insert(kOutlineKeyLeftCtrl);
    ViewClick(200, 100);
    input.keysDown.clear();
    EXPECT_EQ(polygon.GetPointCount(), 3);
    EXPECT_TRUE(tool->GetSelection().empty()) << "a removed point leaves the selection at once";
    Mode("Delete");
    ViewClick(150, 150);
    EXPECT_EQ(polygon.GetPointCount(), 3) << "no point there";
    ViewClick(100, 200);
    EXPECT_EQ(polygon.GetPointCount(), 2);
    // One entry for each of the two removed points; the click that hit nothing adds none.
    EXPECT_EQ(EUndoDialog::GetCount(), 2);
}

TEST_F(PolygonToolTest, AnAltDragLiftsTheSelectionOrWithFixedHeightTheWholeOutline) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        // Square appends its points, so the outline of the previous pass has to be emptied first.
        polygon.Clear();
        Square();
        tool->SetFixedHeight(fixed);
        Mode("Move");
        ViewPress(100, 100);
        ASSERT_TRUE(tool->IsMovingPoints());
        // Alt goes down after the point has been grabbed, so the drag already under way switches
        // to lifting.
        input.keysDown.insert(kOutlineKeyLeftAlt);
        Frame(100, 80);
        ViewRelease(100, 80);
        input.keysDown.clear();
        const float lifted = polygon.GetPoint(0)->z;
        EXPECT_GT(lifted, 10.0f) << "up the screen lifts";
        EXPECT_NEAR(polygon.GetPoint(0)->x, Ground(100, 100).x, 1e-3) << "only the height changes";
        // Point 2 is not selected. With fixed height it must rise to the same height as point 0;
        // without it, it stays at the 1 that Square gave it.
        EXPECT_NEAR(polygon.GetPoint(2)->z, fixed ? lifted : 1.0f, 1e-3);
    }
}

TEST_F(PolygonToolTest, RightDragsTurnAboutTheCentreOnlyBeyondTheSmallestTurn) {
    // The view's positions are fractions of pixels here: a turn below the smallest one
    // needs less than a pixel at the screen's edge.
    struct Case {
        // Offsets in pixels from the outline's projected centre. A drag from (40,0) to (0,40)
        // turns by 90 degrees; from (400,0) to (400,4) the angle is about 4 / 400 = 0.01 rad.
        float startDx, endDx, endDy;
        bool turns;
    };
    const Case cases[] = {
        {40, 0, 40, true},       // a quarter turn
        {400, 400, 0, false},    // no move
        {400, 400, 0.2f, false}, // 0.0005 rad
        {400, 400, 4, true},     // 0.01 rad
        {400, NAN, 0, false},    // no position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endDy);
        polygon.Clear();
        Square();
        VisVector_cl centre;
        polygon.GetCenter(centre);
        float cx = 0, cy = 0;
        // The turn is measured on the screen, so the mouse positions are built around the pixel
        // where the centre appears.
        ASSERT_TRUE(Vision::Game.Project2D(centre, cx, cy));
        const VisVector_cl before = polygon.GetPoint(0)->GetPosition();
        const XEvent press = XEvent::Floats(XN_RDOWN, g_pXDesktop, cx + c.startDx, cy);
        // Adding NAN makes the x position NaN as well; the tool must still take the event but
        // leave the points alone.
        const XEvent drag = XEvent::Floats(XN_RDRAG, g_pXDesktop, cx + c.endDx, cy + c.endDy);
        const XEvent release = XEvent::Ints(2, g_pXDesktop, 0, 0);
        EXPECT_TRUE(tool->OnEvent(&press));
        EXPECT_TRUE(tool->OnEvent(&drag));
        EXPECT_TRUE(tool->OnEvent(&release));
        const bool turned = !polygon.GetPoint(0)->GetPosition().IsEqual(before, 1e-3f);
        EXPECT_EQ(turned, c.turns);
        ASSERT_EQ(EUndoDialog::GetCount(), 1) << "the turn's group, empty or not";
        EXPECT_EQ(UndoText(0), "Rotate Polygon");
        if (c.turns) {
            VisVector_cl after;
            polygon.GetCenter(after);
            EXPECT_TRUE(after.IsEqual(centre, 0.5f)) << "about the centre";
            // Keeping the distance to the centre shows a pure turn, with no scaling or shifting of
            // the point.
            EXPECT_NEAR((polygon.GetPoint(0)->GetPosition() - centre).GetLength(),
                        (before - centre).GetLength(), 0.5f);
        }
    }
}

// Each control is clicked on a fresh square with one raised corner, then undone and redone, and
// the outline is compared at both ends.
TEST_F(PolygonToolTest, TheDialogsStepsRecordOneEntryEachThatUndoesAndRedoes) {
    struct Case {
        const char* control;
        int pointsAfter;
    };
    // Subdividing adds one point on each of the four sides, so 4 becomes 8. Flatten changes
    // heights and Optimize finds no point to drop, so both keep 4.
    const Case cases[] = {{"Subdivide", 8}, {"SubdivideSmooth", 8}, {"Flatten", 4}, {"Optimize", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        polygon.Clear();
        Square();
        // Gives the square a corner off its plane, so that flattening has an effect and the undo
        // below has a height to restore. It is written straight to the point, without an undo
        // entry.
        polygon.GetPoint(2)->z = 30.0f;
        owner.told.clear();
        ClickControlShown(tool->GetControl(c.control));
        EXPECT_EQ(polygon.GetPointCount(), c.pointsAfter);
        EXPECT_EQ(Status(), "Points: " + std::to_string(c.pointsAfter));
        ASSERT_EQ(owner.told.size(), 1u);
        EXPECT_EQ(owner.told[0].mData, &polygon);
        EXPECT_EQ(owner.told[0].mB.i, 0) << "no button held in the view";
        ASSERT_EQ(EUndoDialog::GetCount(), 1);
        // The size is 176 in all four cases, also where the step ends with eight points.
        EXPECT_EQ(EUndoDialog::GetEntry(0)->GetSize(), 20 * 4 + 96);
        std::vector<VisVector_cl> after;
        // Copies the positions, because undo and redo may replace the points themselves.
        for (int i = 0; i < polygon.GetPointCount(); ++i) after.push_back(polygon.GetPoint(i)->GetPosition());
        ASSERT_TRUE(EUndoDialog::Undo());
        ASSERT_EQ(polygon.GetPointCount(), 4);
        EXPECT_FLOAT_EQ(polygon.GetPoint(2)->z, 30.0f);
        ASSERT_TRUE(EUndoDialog::Redo());
        // The counts have to match before the loop uses the same index in both lists.
        ASSERT_EQ(polygon.GetPointCount(), int(after.size()));
        for (int i = 0; i < polygon.GetPointCount(); ++i)
            EXPECT_TRUE(polygon.GetPoint(i)->GetPosition().IsEqual(after[size_t(i)], 1e-4f)) << i;
    }
}

// No outline is handed to the tool in this test; that is the state the last part relies on.
TEST_F(PolygonToolTest, FixedHeightMakesTheHeightStepsInactiveAndWithoutAnOutlineButtonsDoNothing) {
    tool->SetFixedHeight(true);
    EXPECT_FALSE(tool->GetControl("ToFloor")->IsActive());
    EXPECT_FALSE(tool->GetControl("ToGround")->IsActive());
    tool->SetFixedHeight(false);
    EXPECT_TRUE(tool->GetControl("ToFloor")->IsActive());
    EXPECT_TRUE(tool->GetControl("ToGround")->IsActive());
    owner.told.clear();
    ClickControlShown(tool->GetControl("Subdivide"));
    EXPECT_TRUE(owner.told.empty());
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    // Without an outline the view's presses are not taken.
    const XEvent press = XEvent::Floats(XN_ACTIVATED, g_pXDesktop, 100, 100);
    // False tells the owner that the tool left the press alone.
    EXPECT_FALSE(tool->OnEvent(&press));
}

// One click in Add sends two notices, the first on the press that places the point and the second
// on the release. The value in mB.i tells them apart: 1 while the button is down, 0 once it is up.
TEST_F(PolygonToolTest, TheOwnerHearsOfEveryChangeWithTheButtonStillHeld) {
    Square();
    Mode("Add");
    owner.told.clear();
    ViewPress(150, 300);
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0].mType, XN_CHANGED);
    EXPECT_EQ(owner.told[0].mSender, nullptr);
    EXPECT_EQ(owner.told[0].mData, &polygon);
    EXPECT_EQ(owner.told[0].mB.i, 1) << "button held";
    ViewRelease(150, 300);
    ASSERT_EQ(owner.told.size(), 2u);
    EXPECT_EQ(owner.told[1].mB.i, 0);
}

TEST_F(PolygonToolTest, AnUndoOfAddedPointsNeverLeavesTheSelectionOnThemAndAFrameDrawsTheRectangle) {
    Square();
    Mode("Add");
    ViewClick(150, 300);
    // The new point is index 4 and is selected, so the undo below removes a point the selection
    // still refers to.
    ASSERT_EQ(tool->GetSelection().size(), 1u);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(polygon.GetPointCount(), 4);
    EXPECT_TRUE(SelectedIndices().empty());
    // A drag from empty ground in the add mode only draws the rectangle.
    ViewClick(150, 300);
    ViewPress(60, 60);
    Frame(90, 90);
    // The rectangle is drawn on the tick, so one is sent to the tool while the drag is still under
    // way.
    const XEvent tick = XEvent::Ints(XN_TICK, g_pXDesktop, 0, 0);
    // The size is taken as a number before the tick, since lines from elsewhere may already be
    // queued; the rectangle's sides are those from this index on.
    const size_t before = Vision::Game.GetQueuedLines2D().size();
    EXPECT_TRUE(tool->OnEvent(&tick));
    const std::vector<VisDebugLine_t>& lines = Vision::Game.GetQueuedLines2D();
    ASSERT_EQ(lines.size(), before + 4) << "the rectangle's four sides";
    for (size_t i = before; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].color.r, 128);
        EXPECT_EQ(lines[i].color.g, 255);
        EXPECT_EQ(lines[i].color.b, 128);
        EXPECT_FLOAT_EQ(lines[i].width, 1.0f);
    }
    // The first side runs from the x of the press, 60, to the x of the current position, 90.
    EXPECT_FLOAT_EQ(lines[before].a.x, 60.0f);
    EXPECT_FLOAT_EQ(lines[before].b.x, 90.0f);
    ViewRelease(90, 90);
    // Four corners, the point clicked in again after the undo, and one placed by the press at
    // (60,60) make six; the drag and the release add none.
    EXPECT_EQ(polygon.GetPointCount(), 6);
}

} // namespace
