// The waiting points in the running editor: the list that follows the scene (map reads,
// making, deleting and their steps), Shift+click picking, and the point's editor with its
// probability steps, boxes, drags and their history groups.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/shapes/waitingpoint.h"
#include "editor/tools/waitingpointeditor.h"
#include "editor/tools/waitingpointlisttool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Sends hand-made events to the waiting point list, to the point editor and, for mouse actions in
// the view, to the editor itself, then checks the points, the dialogs and the undo history. Point
// makes and lists a point, and Choose passes it on to the point editor, which has to happen before
// that editor's controls or view drags can change it. The view looks down from above, so ground
// distances can be worked out from pixels. Held modifiers and the history are shared state: the
// tests clear the keys after a gesture and clear the history before they count entries.
constexpr int kWaitShift = 64;
constexpr int kWaitLeftCtrl = 66;
constexpr int kWaitLeftAlt = 68;

class WaitingPointToolTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // Built after the base fixture and, in TearDown, released before it, so it exists only
        // while the scene does.
        view = std::make_unique<ViewFromAbove>();
        tool = EWaitingPointListTool::GetInstance();
        pointEditor = EWaitingPointEditor::GetInstance();
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(pointEditor, nullptr);
        editor->SetEditMode(EEditor::kModeWaitingPoints);
    }
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // A point of the scene listed as a map read would list it, with its own steps off.
    EWaitingPoint* Point(const char16_t* name, float x, float y, float z = 0) {
        EWaitingPoint* point = S().CreateWaitingPoint();
        point->SetName(name);
        point->mCenter = VisVector_cl(x, y, z, 1);
        // The name is set before the point is listed, because its row shows the name and is sorted
        // by it. The point added last also becomes the current one, which the renaming test relies
        // on.
        tool->AddPoint(point);
        return point;
    }
    template <class T = XElement>
    T* Control(const char* name) {
        // Gives null both for an unknown name and for a control of another type than T.
        return dynamic_cast<T*>(tool->GetHolder()->FindControl(name));
    }
    template <class T = XElement>
    T* EditorControl(const char* name) {
        return dynamic_cast<T*>(pointEditor->GetHolder()->FindControl(name));
    }
    // Pixel coordinates travel as floats with the desktop as sender. The result tells whether the
    // editor took the event.
    bool View(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return editor->OnEvent(&e);
    }
    // Calls the listener directly, without the desktop, so a control's text or choice has to be
    // set before the event is sent. The number a carries extra data, such as the key of a key
    // event.
    bool Send(XListener* to, int type, XElement* sender, int a = 0) {
        const XEvent e = XEvent::Ints(type, sender, a, 0);
        return to->OnEvent(&e);
    }
    // Turns a pixel into the ground point under it. Points placed this way lie under a known
    // pixel, which the drag and pick tests build on.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p(0, 0, 0, 1);
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> texts;
        auto* list = Control<XListBox>("PointList");
        for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemTextAt(i));
        return texts;
    }
    std::string SelectedRow() {
        auto* list = Control<XListBox>("PointList");
        // GetSelected gives an id and not a row index, and a negative one means that nothing is
        // selected; hence GetItemText here and not GetItemTextAt.
        const char* text = list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "";
    }
    // The list's row choice: the point goes to its editor, which is shown.
    EWaitingPoint* Choose(EWaitingPoint* point) {
        // Selecting the row does not stand for the user's choice by itself; the change event sent
        // next is what hands the point to its editor.
        tool->Select(point);
        EXPECT_TRUE(Send(tool, XN_CHANGED, Control("PointList")));
        EXPECT_TRUE(pointEditor->IsShown());
        EXPECT_EQ(pointEditor->GetPoint(), point);
        return point;
    }

    std::unique_ptr<ViewFromAbove> view;
    EWaitingPointListTool* tool = nullptr;
    EWaitingPointEditor* pointEditor = nullptr;
};

TEST_F(WaitingPointToolTest, ProbabilityStepsStayWithinZeroAndOne) {
    // A click steps by 0.01 and a held button by 0.1, and they meet the limits differently. A
    // click that would reach 0 or pass 1 changes nothing, so 0.01 stays 0.01. A held step stops at
    // the limit: 0.95 + 0.1 becomes 1, and 0.05 - 0.1 becomes 0.
    struct Row {
        float start;
        const char* button;
        int event;
        float expected;
    } rows[] = {
        {0.995f, "ProbP", XN_ACTIVATED, 0.995f}, // 1.005 is refused by the point
        {0.5f, "ProbP", XN_ACTIVATED, 0.51f},    {0.95f, "ProbP", XN_HELD, 1.0f},
        {1.0f, "ProbP", XN_ACTIVATED, 1.0f},     {0.01f, "ProbM", XN_ACTIVATED, 0.01f},
        {0.005f, "ProbM", XN_ACTIVATED, 0.005f}, {0.5f, "ProbM", XN_ACTIVATED, 0.49f},
        {0.05f, "ProbM", XN_HELD, 0.0f},         {0.5f, "ProbM", XN_HELD, 0.4f},
    };
    EWaitingPoint* point = Choose(Point(u"p", 0, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.button) + " " + std::to_string(row.start) + " event " +
                     std::to_string(row.event));
        // Written straight to the point, so no row depends on the result of the one before.
        point->mProbability = row.start;
        EXPECT_TRUE(Send(pointEditor, row.event, EditorControl(row.button)));
        EXPECT_FLOAT_EQ(point->mProbability, row.expected);
    }
    // The value the last row left, 0.5 - 0.1, compared exactly this time; the check in the loop
    // allows a small rounding error.
    EXPECT_EQ(point->mProbability, 0.4f);
    point->mProbability = 0.95f;
    Send(pointEditor, XN_HELD, EditorControl("ProbP"));
    EXPECT_EQ(point->mProbability, 1.0f) << "exactly";
    EXPECT_EQ(EditorControl("Probability")->GetText(), BLString("1.00"));
    // Without a point the buttons answer and do nothing.
    pointEditor->SetPoint(nullptr);
    EXPECT_TRUE(Send(pointEditor, XN_ACTIVATED, EditorControl("ProbM")));
    EXPECT_TRUE(Send(pointEditor, XN_HELD, EditorControl("ProbP")));
    // The point is still in the scene after the editor let go of it, and neither button may have
    // reached it.
    EXPECT_EQ(point->mProbability, 1.0f);
}

TEST_F(WaitingPointToolTest, TheDialogShowsThePointAndItsKindDecidesWhatIsActive) {
    EWaitingPoint* point = Choose(Point(u"p", 10, 20, 30));
    point->mRadius = 55;
    point->mCatchmentRadius = 250;
    for (int type = 0; type < EWaitingPointEditor::kTypeCount; ++type) {
        SCOPED_TRACE(type);
        auto* types = EditorControl<XDropList>("Types");
        // The choice in the list changes nothing on the point yet; the event on the next line
        // carries it over.
        types->Select(type);
        EXPECT_TRUE(Send(pointEditor, XN_CHANGED, types));
        EXPECT_EQ(point->mKind, type);
        EXPECT_STREQ(types->GetItemText(types->GetSelected()), EWaitingPointEditor::kTypeTexts[type]);
        // Kinds 1, 4, 6 and 7 show a catchment radius. For the others the label loses its number
        // although the point still holds 250, so the text depends on the kind and not on the
        // value.
        const bool catchment = type == 1 || type == 4 || type == 6 || type == 7;
        EXPECT_EQ(EditorControl("CatchmentRadiusLabel")->GetText(),
                  BLString(catchment ? "Catchment Radius: 250.0" : "Catchment Radius: "));
        // Timing belongs to kinds 0, 5 and 8, none of which has a catchment. A kind such as 2 has
        // neither, so its timing controls are inactive too.
        const bool timing = type == 0 || type == 5 || type == 8;
        for (const char* name : {"Duration", "DurationLabel", "Probability", "ProbM", "ProbP",
                                 "ProbabilityLabel", "DuraVarianceLabel", "DuraVariance"})
            EXPECT_EQ(EditorControl(name)->IsActive(), timing) << name;
    }
    EXPECT_EQ(EditorControl("CenterLabel")->GetText(), BLString("Center: 10.0, 20.0, 30.0"));
    EXPECT_EQ(EditorControl("RadiusLabel")->GetText(), BLString("Radius: 55.0"));
    // The check box switches the point.
    auto* active = EditorControl<XCheckBox>("Active");
    // Setting the box alone does not reach the point; the activation event makes the editor read
    // it.
    active->SetChecked(false);
    EXPECT_TRUE(Send(pointEditor, XN_ACTIVATED, active));
    EXPECT_FALSE(point->mEnabled);
    pointEditor->SetPoint(nullptr);
    EXPECT_EQ(EditorControl("CenterLabel")->GetText(), BLString("Center: "));
    EXPECT_EQ(EditorControl<XDropList>("Types")->GetSelected(), -1);
}

TEST_F(WaitingPointToolTest, TheDurationBoxesStoreNoNegativeTimeAndShowItOnReturn) {
    EWaitingPoint* point = Choose(Point(u"p", 0, 0));
    auto* duration = EditorControl("Duration");
    auto* variance = EditorControl("DuraVariance");
    duration->SetText("-3");
    EXPECT_TRUE(Send(pointEditor, XN_CHANGED, duration));
    // The point gets 0 while the box keeps "-3". Rewriting the text during typing would disturb a
    // number that is only half entered.
    EXPECT_EQ(point->mDuration, 0.0f);
    EXPECT_EQ(duration->GetText(), BLString("-3")) << "what was typed stays";
    EXPECT_TRUE(Send(pointEditor, XN_KEYUP, duration, 12));
    EXPECT_EQ(duration->GetText(), BLString("-3")) << "another key";
    // Keys 75 and 157 both make the box show the stored value again, while 12 above did not.
    EXPECT_TRUE(Send(pointEditor, XN_KEYUP, duration, 75));
    EXPECT_EQ(duration->GetText(), BLString("0.0"));
    // The number at the start counts and the rest is dropped, so 2.25 is stored.
    variance->SetText("2.25x");
    // The value is stored although the answer is false; the duration box above answers true to the
    // same kind of event.
    EXPECT_FALSE(Send(pointEditor, XN_CHANGED, variance));
    EXPECT_EQ(point->mDurationVariance, 2.25f);
    EXPECT_TRUE(Send(pointEditor, XN_KEYUP, variance, 157));
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3, and the rounding goes to the
    // even digit. Just the text is rounded; the point keeps 2.25.
    EXPECT_EQ(variance->GetText(), BLString("2.2"));
    variance->SetText("none");
    Send(pointEditor, XN_CHANGED, variance);
    EXPECT_EQ(point->mDurationVariance, 0.0f) << "not a number";
}

TEST_F(WaitingPointToolTest, RightDragsSizeTheRadiusOrWithShiftTheCatchmentOfTheKindsThatHaveOne) {
    // The point sits under pixel (400,300), so the distance of a drag from its centre can be read
    // off the x coordinate.
    const VisVector_cl g = Ground(400, 300);
    EWaitingPoint* point = Choose(Point(u"p", g.x, g.y));
    for (int type = 0; type < EWaitingPointEditor::kTypeCount; ++type) {
        SCOPED_TRACE(type);
        point->mKind = type;
        point->mRadius = 100;
        point->mCatchmentRadius = 300;
        input.keysDown.insert(kWaitShift);
        // 5 world units a pixel: 10 pixels farther from the centre grow by 50.
        EXPECT_TRUE(View(XN_RDOWN, 420, 300));
        EXPECT_TRUE(View(XN_RDRAG, 430, 300));
        // Event 2 ends a right drag, as 1 ends a left one in the tests below.
        View(2, 430, 300);
        input.keysDown.clear();
        // Shift picks the catchment radius if the kind has one. For the other kinds the same drag
        // sizes the plain radius, so exactly one of the two values grows.
        const bool catchment = type == 1 || type == 4 || type == 6 || type == 7;
        // The rays lean a little away from the vertical: a bit less than 50.
        EXPECT_NEAR(point->mCatchmentRadius, catchment ? 350.0f : 300.0f, 0.5f);
        EXPECT_NEAR(point->mRadius, catchment ? 100.0f : 150.0f, 0.5f);
    }
    // Toward the centre far enough to reach 1 or less: nothing.
    point->mKind = 0;
    point->mRadius = 20;
    EXPECT_TRUE(View(XN_RDOWN, 410, 300));
    // Four pixels inward are 20 units, which would take the radius from 20 to 0, so the drag is
    // refused.
    EXPECT_TRUE(View(XN_RDRAG, 406, 300));
    EXPECT_NEAR(point->mRadius, 20.0f, 0.05f);
    // One more pixel is 5 units, 20 - 5 = 15. This works because the refused drag still moved the
    // reference to 406; measured from 410 it would be 25 units and be refused again.
    EXPECT_TRUE(View(XN_RDRAG, 405, 300)) << "from 406 to 405: 15";
    EXPECT_NEAR(point->mRadius, 15.0f, 0.1f);
    View(2, 405, 300);
    EXPECT_EQ(EditorControl("RadiusLabel")->GetText(), BLString("Radius: 15.0"));
}

TEST_F(WaitingPointToolTest, EachPressAndDragIsOneNamedGroupThatUndoesAsAWhole) {
    const VisVector_cl g = Ground(400, 300);
    EWaitingPoint* point = Choose(Point(u"p", g.x, g.y));
    // A known direction to start from, so that the turn can be compared with it after the undo.
    point->mDirection = VisVector_cl(1, 0, 0, 1);
    const VisVector_cl start = point->mCenter;
    struct Row {
        int press, drag, release;
        int key; // 0: none
        const char* group;
    } rows[] = {
        {XN_ACTIVATED, XN_LDRAG, 1, 0, "Move waiting point"},
        {XN_RDOWN, XN_RDRAG, 2, kWaitLeftCtrl, "Rotate waiting point"},
        {XN_RDOWN, XN_RDRAG, 2, 0, "Resize waiting point"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        ClearUndoHistory();
        const float radius = point->mRadius;
        // Copies taken at the start of this gesture, since the redo at the end of a row leaves its
        // effect in place for the next one.
        const VisVector_cl direction = point->mDirection, centre = point->mCenter;
        if (row.key) input.keysDown.insert(row.key);
        EXPECT_TRUE(View(row.press, 420, 300));
        EXPECT_TRUE(View(row.drag, 430, 340));
        // A second drag in the same press, to show that several drags still end up in one group.
        EXPECT_TRUE(View(row.drag, 440, 360));
        View(row.release, 440, 360);
        input.keysDown.clear();
        // The release has to close the group; left open, it would take in the changes that follow.
        EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr);
        ASSERT_EQ(EUndoDialog::GetPosition(), row.key ? 2 : 1) << "a Ctrl press turns before its group";
        EXPECT_EQ(EUndoDialog::GetEntry(EUndoDialog::GetPosition() - 1)->GetDescription(),
                  BLString(row.group));
        // Undoes until nothing is left, so the Ctrl row, with its two steps, is taken back
        // completely as well.
        while (EUndoDialog::Undo()) {}
        EXPECT_NEAR(point->mRadius, radius, 0.01f);
        EXPECT_TRUE(point->mDirection.IsEqual(direction, 0.0001f));
        EXPECT_TRUE(point->mCenter.IsEqual(centre, 0.01f));
        ASSERT_TRUE(EUndoDialog::Redo());
    }
    EXPECT_FALSE(point->mCenter.IsEqual(start, 1.0f)) << "the move redone";
    // A plain move follows the ground under the mouse.
    ClearUndoHistory();
    // Puts the centre under the pixel that is pressed next, so that no offset between mouse and
    // centre enters the comparison.
    point->mCenter = Ground(400, 300);
    View(XN_ACTIVATED, 400, 300);
    View(XN_LDRAG, 450, 320);
    View(1, 450, 320);
    const VisVector_cl to = Ground(450, 320);
    EXPECT_NEAR(point->mCenter.x, to.x, 0.01f);
    EXPECT_NEAR(point->mCenter.y, to.y, 0.01f);
}

TEST_F(WaitingPointToolTest, AltLeftDragRaisesThePointAndItStaysInTheAir) {
    const VisVector_cl g = Ground(400, 300);
    EWaitingPoint* point = Choose(Point(u"p", g.x, g.y, g.z));
    // The view looks along the ground from the side: up and down the screen is up and down.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-2000, 0, 100));
    VisVector_cl anchor;
    // The camera is now at the side, 100 above the ground, and pixel (400,400) lies below the
    // middle of the view, so its ray still meets the ground ahead.
    ASSERT_TRUE(PickGroundPoint(400, 400, anchor));
    point->mCenter = VisVector_cl(anchor.x, anchor.y, 0, 1);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 400));
    // The press has to find its ground point, because the Alt drag measures the height from there.
    ASSERT_TRUE(pointEditor->IsAnchorValid());
    input.keysDown.insert(kWaitLeftAlt);
    EXPECT_TRUE(View(XN_LDRAG, 400, 350));
    EXPECT_TRUE(View(XN_LDRAG, 400, 330));
    // Alt is let go before the button. The release must not drop the point back to the ground,
    // which the last check confirms.
    input.keysDown.clear();
    View(1, 400, 330);
    // Raising changes z alone; x and y stay where the press found the point.
    EXPECT_NEAR(point->mCenter.x, anchor.x, 0.01f);
    EXPECT_NEAR(point->mCenter.y, anchor.y, 0.01f);
    EXPECT_GT(point->mCenter.z, 10.0f) << "raised above the ground, and left there";
}

TEST_F(WaitingPointToolTest, ShiftClickPicksByTheRadiusNotTheCatchmentAndAButtonThenStaysIdle) {
    // Under the middle of the view the mouse ray is vertical.
    const VisVector_cl g = Ground(400, 300);
    // The centre is 150 away with a radius of 100, so the click misses it, although the catchment
    // of 1000 would reach.
    EWaitingPoint* wide = Point(u"wide", g.x + 150, g.y);
    wide->mRadius = 100;
    wide->mCatchmentRadius = 1000;
    wide->mKind = EWaitingPoint::kGazerLocation;
    // 60 away with a radius of 80 is a hit. The depth of -5000 does not matter, because the ray is
    // vertical there.
    EWaitingPoint* near = Point(u"near", g.x + 60, g.y, -5000);
    near->mRadius = 80;
    EWaitingPoint* later = Point(u"later", g.x - 40, g.y);
    // The expected winner rests on this order of identifiers, so it is checked before the pick.
    ASSERT_LT(wide->GetID(), near->GetID());
    ASSERT_LT(near->GetID(), later->GetID());
    tool->Select(later);
    input.keysDown.insert(kWaitShift);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    EXPECT_EQ(tool->GetCurrent(), near) << "the catchment does not count; the first in key order wins";
    EXPECT_EQ(SelectedRow(), "near");
    EXPECT_EQ(pointEditor->GetPoint(), near);
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "a pick opens no move";

    // The mouse is put on the pixel where the pick was made. While it stays there, a button that
    // lies under it must not react to the same click.
    input.x = 400, input.y = 300;
    tool->Select(wide);
    const int points = S().mWaitingPoints.GetCount();
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EXPECT_EQ(S().mWaitingPoints.GetCount(), points) << "the button stays idle";
    // The picked point is the current one here, although another was selected in between.
    EXPECT_EQ(tool->GetCurrent(), near);
    // Once the mouse is elsewhere the same event works again and makes a point.
    input.x = 10, input.y = 10;
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EXPECT_EQ(S().mWaitingPoints.GetCount(), points + 1);
}

TEST_F(WaitingPointToolTest, RenamingSortsTheListAndKeepsThePointSelected) {
    Point(u"bravo", 0, 0);
    EWaitingPoint* charlie = Point(u"charlie", 500, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "charlie"}));
    ASSERT_EQ(tool->GetCurrent(), charlie);
    Control("PointName")->SetText("alpha");
    EXPECT_TRUE(Send(tool, XN_CHANGED, Control("PointName")));
    EXPECT_EQ(charlie->GetName(), BLWString(u"alpha"));
    // The renamed row moves from second to first place, so a selection kept by row number would
    // now show "bravo".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_EQ(SelectedRow(), "alpha");
    EXPECT_EQ(tool->GetCurrent(), charlie);
    // Without a current point nothing is renamed.
    tool->Deactivate();
    Control("PointName")->SetText("zulu");
    EXPECT_TRUE(Send(tool, XN_CHANGED, Control("PointName")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "bravo"}));
}

TEST_F(WaitingPointToolTest, MakingUndoneRemovesPointRowAndTheEditorsViewAndRedoKeepsTheIdentifier) {
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EWaitingPoint* made = tool->GetCurrent();
    ASSERT_NE(made, nullptr);
    const int32_t id = made->GetID();
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(pointEditor->GetPoint(), made);
    EXPECT_TRUE(pointEditor->IsShown()) << "the list's window is shown";
    // Both entries have to be undone before the point is gone, hence the two undos below.
    ASSERT_EQ(EUndoDialog::GetPosition(), 2) << "the making and the point's own placing";
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetDescription(), BLString("Create waiting point"));
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindWaitingPoint(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_EQ(pointEditor->GetPoint(), nullptr);
    EXPECT_FALSE(pointEditor->IsShown());
    ASSERT_TRUE(EUndoDialog::Redo());
    // The same object returns with the same identifier, not a new point like it, so steps that
    // refer to it stay valid.
    EXPECT_EQ(S().FindWaitingPoint(id), made);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(tool->GetCurrent(), made);

    // Deleted: the step owns the point; forgetting the history deletes it.
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(S().FindWaitingPoint(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindWaitingPoint(id), made);
    EXPECT_EQ(Rows().size(), 1u) << "one row, not two";
    // Deletes the point again, so that the step owns it when the history is cleared on the next
    // line. The pointer made is not used after that.
    ASSERT_TRUE(EUndoDialog::Redo());
    ClearUndoHistory();
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete"))) << "without a point";
}

TEST_F(WaitingPointToolTest, ClosingEitherDialogLeavesTheModeWithBothHidden) {
    for (bool fromEditor : {false, true}) {
        SCOPED_TRACE(fromEditor);
        // Entered again for the second turn, because closing the dialog in the first one left the
        // mode.
        editor->SetEditMode(EEditor::kModeWaitingPoints);
        Choose(Point(u"p", 0, 0));
        ASSERT_TRUE(tool->IsShown());
        XListener* closed = fromEditor ? static_cast<XListener*>(pointEditor) : tool;
        XElement* window = fromEditor ? static_cast<XElement*>(pointEditor->GetHolder()->GetDialog())
                                      : tool->GetHolder()->GetDialog();
        EXPECT_TRUE(Send(closed, XN_CLOSE, window));
        EXPECT_EQ(editor->GetEditMode(), 1);
        EXPECT_FALSE(tool->IsShown());
        EXPECT_FALSE(pointEditor->IsShown());
        EXPECT_EQ(tool->GetCurrent(), nullptr);
    }
}

TEST_F(WaitingPointToolTest, EditedPointsAreSavedWithTheMapAndListedAgainWhenItIsRead) {
    const VisVector_cl g = Ground(400, 300);
    // Listed before "alley", so the rows after the load show the order of names and not of making.
    EWaitingPoint* point = Point(u"bench", g.x, g.y);
    Point(u"alley", 0, 0);
    Choose(point);
    auto* types = EditorControl<XDropList>("Types");
    types->Select(EWaitingPoint::kSeating);
    Send(pointEditor, XN_CHANGED, types);
    EditorControl("Duration")->SetText("12.5");
    Send(pointEditor, XN_CHANGED, EditorControl("Duration"));
    // One click on the plus button makes 0.51 of this, which is what has to come back from the
    // file.
    point->mProbability = 0.5f;
    Send(pointEditor, XN_ACTIVATED, EditorControl("ProbP"));
    View(XN_RDOWN, 420, 300);
    View(XN_RDRAG, 430, 300);
    View(2, 430, 300);
    // Copied now, because the load replaces the scene's points; afterwards the point is looked up
    // by its name.
    const float radius = point->mRadius;
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/waiting.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/waiting.q4m")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alley", "bench"}));
    auto* read = dynamic_cast<EWaitingPoint*>(S().FindWaitingPointByName("bench"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mKind, EWaitingPoint::kSeating);
    EXPECT_EQ(read->mDuration, 12.5f);
    EXPECT_FLOAT_EQ(read->mProbability, 0.51f);
    EXPECT_FLOAT_EQ(read->mRadius, radius);
    tool->Reset();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
}

} // namespace
