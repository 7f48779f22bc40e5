// The paths mode driven through its dialog and the view: new paths' names, the refusal to
// leave while two paths share a name (also after a map load), renames carried over to
// persons and vehicles, undo of creating, deleting and width drags, the width drag's
// rules, the clamps of speed and curve offset, the type's effect on the outline and the
// delete-at-end box, Shift-click selection, and a saved map's paths read back.

#include "outline_fixture.h"

#include "Game/persons/EPerson.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/tools/pathtool.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editortest;

namespace {

// Runs the path tool in the editor's paths mode over a scene seen from above. MakePath builds a
// path from view pixels, puts it into the scene and hands it to the tool, which lists and selects
// it. Tests then act in two ways: real clicks, keys and drags pass through the desktop, while Send
// gives an event straight to the tool. Results are read from the path, the list rows, the polyline
// tool that edits the same points, and the undo history. Notices appear in the global message box,
// which has to be dismissed before the next one can be told apart.
class PathToolTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
        // The tool shows its notice through this global, so it is set before any test can leave
        // the mode.
        g_pXMessageBox = new XMessageBox((folder + "message_2b.xml").c_str());
        ptool = editor->GetPathTool();
        ASSERT_NE(ptool, nullptr);
        editor->SetEditMode(EEditor::kModePaths);
        // The polyline tool's window out of the way of the view's middle.
        editor->GetPolylineTool()->GetDialog()->MoveTo(540, 30);
    }
    void TearDown() override {
        // A failed assertion can end a test while Ctrl, Shift or Alt is still held, so the keys
        // are released before the editor is taken down.
        input.keysDown.clear();
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return ptool->GetControl(name); }
    XListBox* List() { return ptool->GetList(); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->GetCount(); ++i) rows.emplace_back(List()->GetItemTextAt(i));
        return rows;
    }
    static std::string Name(const Actor* actor) { return actor->GetName().ToNarrow().GetText(); }
    bool BoxShown() const { return g_pXMessageBox->GetDialogHolder()->GetDialog()->IsShown(); }
    std::string BoxText() const { return g_pXMessageBox->GetMessage()->GetText().GetText(); }
    // Presses the first button by event, so the place of the box on the screen does not matter.
    void DismissBox() {
        const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXMessageBox->GetButton1(), 0, 0);
        g_pXMessageBox->OnEvent(&ok);
    }
    // The extra number carries what the event needs, such as the selected row when the list
    // reports a change.
    bool Send(int type, XElement* sender, int a = 0) {
        const XEvent event = XEvent::Ints(type, sender, a, 0);
        return ptool->OnEvent(&event);
    }
    // The click gives the box the focus, and the frame after each character lets the tool react to
    // every step in between. Text already in the box stays, so callers empty it first.
    void Type(const char* box, const std::string& text) {
        auto* edit = dynamic_cast<XEditBox*>(C(box));
        ASSERT_NE(edit, nullptr) << box;
        ClickControl(edit);
        for (char c : text) {
            input.Char(c);
            Frame();
        }
    }
    std::string Text(const char* box) { return C(box)->GetText().GetText(); }
    // A path through the pixels' ground points, listed by the tool.
    EPath* MakePath(const char16_t* name, std::vector<std::pair<int, int>> pixels) {
        EPath* path = S().CreatePath();
        path->SetName(name);
        // Building the path must leave no entries in the undo history, because tests look at the
        // last entry or take back exactly one step.
        path->mPoints.mRecordUndo = false;
        for (auto [x, y] : pixels) {
            const VisVector_cl g = Ground(x, y);
            path->mPoints.AddPoint(g.x, g.y, 0.0f, false);
        }
        // Switched on again before the tool gets the path, so that later edits are recorded as
        // usual.
        path->mPoints.mRecordUndo = true;
        path->Refresh(true);
        // Adds the row and also selects the path, so the path made last is the selected one.
        ptool->AddPath(path);
        return path;
    }
    // The pointers belong to the path's own list and come in outline order, so index 0 is the
    // first point.
    static std::vector<EPolygonPoint*> Points(EPath* path) {
        std::vector<EPolygonPoint*> points;
        for (auto* n = path->mPoints.mPointList.GetHead(); n; n = n->next) points.push_back(n->value);
        return points;
    }
    // One width for each point in the same order. On a loop the last one belongs to the closing
    // segment.
    static std::vector<float> Widths(EPath* path) {
        std::vector<float> widths;
        for (EPolygonPoint* p : Points(path)) widths.push_back(path->GetLaneOffset(p));
        return widths;
    }
    // The choice is made in the group first and then reported, since the tool reads it from there.
    // Callers pass the path's enum values as index, so the buttons must stand in the order of
    // those values.
    void SelectButton(const char* group, int index) {
        auto* radio = dynamic_cast<XRadioGroup*>(C(group));
        ASSERT_NE(radio, nullptr);
        ASSERT_NE(radio->GetButtons()[size_t(index)], nullptr);
        radio->Select(radio->GetButtons()[size_t(index)]);
        Send(XN_ACTIVATED, radio);
    }

    EPathTool* ptool = nullptr;
};

// The number in a new name is the count of rows before it: three paths exist, so the fourth is
// Unnamed3.
TEST_F(PathToolTest, NewPathsAreNumberedByTheRowsBeforeThemAndASharedNameBlocksLeaving) {
    for (int i = 0; i < 3; ++i) ClickControl(C("New"));
    ASSERT_EQ(List()->GetCount(), 3);
    ClickControl(C("New"));
    EPath* fourth = ptool->GetSelected();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(Name(fourth), "Unnamed3");
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Create Path");
    // Compared by address: the polyline tool edits the path's own points and not a copy.
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), &fourth->mPoints);

    // The same name in other letters: leaving is refused with the notice.
    dynamic_cast<XEditBox*>(C("PathName"))->SetText("unnamed0");
    // SetText alone changes only the box. The event is what makes the tool take the name over.
    Send(XN_CHANGED, C("PathName"));
    EXPECT_EQ(Name(fourth), "unnamed0");
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), EPathTool::kDuplicateText);
    EXPECT_TRUE(ptool->GetDialog()->IsVisible()) << "the tool stays";
    DismissBox();
    // The close box refuses as well, and stays in the mode.
    editor->SetEditMode(EEditor::kModePaths);
    // Clears a notice the mode change may have left, so that the next one can come only from the
    // close box.
    DismissBox();
    Send(XN_CLOSE, nullptr);
    EXPECT_TRUE(BoxShown());
    DismissBox();
    EXPECT_TRUE(ptool->GetDialog()->IsVisible());

    // With a name of its own the path no longer blocks the way out, and the same close event now
    // leads back to scene mode.
    dynamic_cast<XEditBox*>(C("PathName"))->SetText("harbour");
    Send(XN_CHANGED, C("PathName"));
    Send(XN_CLOSE, nullptr);
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(ptool->GetDialog()->IsVisible());
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene);
    EXPECT_FALSE(editor->GetPolylineTool()->IsDialogShown());
}

TEST_F(PathToolTest, TwoThousandEqualNamesGiveOneNoticeAndAMapLoadWithAPairEndsInThePathsMode) {
    // Odd indices give "ring" and even ones "RING". Case is ignored, so all 2000 names are equal,
    // yet a single dismissal must be enough.
    for (int i = 0; i < 2000; ++i) S().CreatePath()->SetName(i % 2 ? u"ring" : u"RING");
    EXPECT_FALSE(ptool->CheckUniqueNames());
    EXPECT_TRUE(BoxShown());
    DismissBox();
    S().Clear();
    // A scene without paths counts as unique and raises no notice.
    EXPECT_TRUE(ptool->CheckUniqueNames());

    MakePath(u"east", {{300, 300}, {500, 300}});
    MakePath(u"East", {{300, 200}, {500, 200}});
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/pair.q4m")));
    editor->SetEditMode(EEditor::kModeScene);
    DismissBox();
    // Makes sure that the mode is not paths before the load. Otherwise the check at the end would
    // hold without the load having done anything.
    ASSERT_EQ(editor->GetEditMode(), EEditor::kModeScene);
    g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    Activate(editor.get(), editor->GetLoadMapItem());
    // Loading may first ask a question. If it does, the second button answers it with no; if not,
    // the requester is already waiting.
    if (BoxShown()) {
        const XEvent no = XEvent::Ints(XN_ACTIVATED, g_pXMessageBox->GetButton2(), 0, 0);
        g_pXMessageBox->OnEvent(&no);
    }
    g_pXFileRequester->GetNameField()->SetText("mod:/Maps/pair.q4m");
    const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
    // The load runs inside this call, so its result can be checked directly afterwards.
    g_pXFileRequester->OnEvent(&ok);
    // Equal names do not keep a path from being loaded: both are there, and the notice leaves the
    // renaming to the user.
    EXPECT_EQ(S().mPaths.GetCount(), 2);
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModePaths);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), EPathTool::kDuplicateText);
}

// The users of the path spell it "road", "Road" and "ROAD", and all must end up with the new name.
// The second person uses other names and shows that nothing else is rewritten.
TEST_F(PathToolTest, LeavingCarriesRenamesOverToPersonsAndVehiclesThatUsedTheOldName) {
    EPath* road = MakePath(u"Road", {{300, 300}, {500, 300}});
    MakePath(u"lane", {{300, 200}, {500, 200}});
    auto* walker = static_cast<EPerson*>(S().AddActor(new EPerson(false), false));
    walker->mStandardPathName = u"road";
    walker->mEscapePathName = u"Road";
    auto* stranger = static_cast<EPerson*>(S().AddActor(new EPerson(false), false));
    stranger->mStandardPathName = u"nowhere";
    stranger->mEscapePathName = u"lane";
    auto* car = static_cast<EVehicle*>(S().AddActor(new EVehicle(false), false));
    car->mStandardPath = u"ROAD";

    List()->SelectByData(0, 0);
    // Selecting a row by code does not replace the list's own report, so the change event is sent
    // by hand.
    Send(XN_CHANGED, List(), List()->GetSelected());
    ASSERT_EQ(ptool->GetSelected(), road);
    dynamic_cast<XEditBox*>(C("PathName"))->SetText("avenue");
    Send(XN_CHANGED, C("PathName"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"avenue", "lane"}));
    EXPECT_EQ(walker->mStandardPathName, BLWString(u"road")) << "not before leaving";
    // Leaving the mode is the moment when the names are carried over. Until then persons and
    // vehicles keep the old one, so names half typed do not reach them.
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_EQ(walker->mStandardPathName, BLWString(u"avenue"));
    EXPECT_EQ(walker->mEscapePathName, BLWString(u"avenue"));
    EXPECT_EQ(car->mStandardPath, BLWString(u"avenue"));
    EXPECT_EQ(stranger->mStandardPathName, BLWString(u"nowhere"));
    EXPECT_EQ(stranger->mEscapePathName, BLWString(u"lane"));
}

TEST_F(PathToolTest, DeletingIsUndoneWithIdNameValuesAndRowAndRedoneAgain) {
    EPath* path = MakePath(u"ring road", {{300, 300}, {500, 300}, {500, 200}});
    path->mTravelSpeed = 12.5f;
    path->mBezierOffset = 700.0f;
    path->SetPathType(EPath::kPingPong);
    // Kept for the lookups, since the id tells whether the scene holds the path at a given moment.
    const int32_t id = path->GetID();
    MakePath(u"alley", {{300, 200}, {400, 200}});
    // Listed again: still one row, and the selected path.
    ptool->AddPath(path);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alley", "ring road"}));
    // Selects by the data of a row and not by its position: data 0 belongs to the path made first,
    // although "alley" is the top row.
    List()->SelectByData(0, 0);
    Send(XN_CHANGED, List(), List()->GetSelected());
    ASSERT_EQ(ptool->GetSelected(), path);
    ClickControl(C("Delete"));
    EXPECT_EQ(S().FindPath(id), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alley"}));
    EXPECT_EQ(ptool->GetSelected(), nullptr);
    // The outline tool has to let go of the points together with the deleted path.
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), nullptr);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Delete Path");

    ASSERT_TRUE(EUndoDialog::Undo());
    // Undo puts back the very same object with its id. The pointer stays good while the path is
    // out of the scene, because deleting only takes it out and undo can return it.
    EXPECT_EQ(S().FindPath(id), path);
    EXPECT_EQ(Name(path), "ring road");
    EXPECT_FLOAT_EQ(path->mTravelSpeed, 12.5f);
    EXPECT_FLOAT_EQ(path->mBezierOffset, 700.0f);
    EXPECT_EQ(path->mPathType, EPath::kPingPong);
    EXPECT_EQ(path->mPoints.GetPointCount(), 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alley", "ring road"}));
    EXPECT_EQ(ptool->GetSelected(), path);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindPath(id), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alley"}));

    // A created path: undo takes it out, redo puts it back.
    ClickControl(C("New"));
    EPath* fresh = ptool->GetSelected();
    const int32_t freshId = fresh->GetID();
    // Takes back the newest step, the creation, so only "alley" is left in the list.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindPath(freshId), nullptr);
    EXPECT_EQ(List()->GetCount(), 1);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindPath(freshId), fresh);
    EXPECT_EQ(List()->GetCount(), 2);
}

// The drag works with differences from an anchor and not with the mouse position itself. A step
// that would make the width zero or negative is dropped, but the anchor moves on all the same.
TEST_F(PathToolTest, AWidthDragChangesOnlyPositiveWidthsTheAnchorFollowsAndAltSetsEveryPoint) {
    // The lane point of the first point lies 200 to its side.
    EPath* path = MakePath(u"main", {{300, 300}, {400, 300}, {500, 300}});
    ASSERT_EQ(ptool->GetSelected(), path);
    ASSERT_TRUE(editor->GetPolylineTool()->IsDialogShown());
    const std::vector<EPolygonPoint*> points = Points(path);
    const VisVector_cl a = points[0]->GetPosition();
    // The first lane point belongs to the first outline point, and their distance is that point's
    // width.
    const VisVector_cl lane = path->GetNodeSet().mPointList.GetHead()->value->GetPosition();
    const VisVector_cl side = lane - a;
    ASSERT_NEAR(side.GetLength(), 200.0f, 1.0f);
    // Length 1, so the offsets given to dragTo are world units from the centre line along the side
    // of the lane.
    const VisVector_cl outward = side * (1.0f / side.GetLength());
    int x = 0, y = 0;
    Pixel(lane.x, lane.y, lane.z, x, y);
    // Ctrl is needed only at the press, which must hit the lane point's pixel. The drag goes on
    // after the key is released.
    input.keysDown.insert(kOutlineKeyLeftCtrl);
    ViewPress(x, y);
    input.keysDown.clear();
    ASSERT_EQ(ptool->GetDraggedPoint(), points[0]);
    // The entry is made at the press, before the first move, so it can hold the widths as they
    // were.
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Alter path");
    const int pointsBefore = path->mPoints.GetPointCount();

    // 100 further out: 300; then 400 back in (past the centre line): would be -100, so
    // nothing changes; then 50 out again from there: 350 (the anchor moved along).
    auto dragTo = [&](float offset) {
        int px = 0, py = 0;
        const VisVector_cl to = a + outward * offset;
        Pixel(to.x, to.y, 0.0f, px, py);
        Frame(px, py);
    };
    dragTo(300);
    // The tolerance covers the rounding of the mouse to whole pixels, each 5 world units wide.
    EXPECT_NEAR(path->GetLaneOffset(points[0]), 300.0f, 6.0f);
    dragTo(-100);
    EXPECT_NEAR(path->GetLaneOffset(points[0]), 300.0f, 6.0f);
    dragTo(-50);
    EXPECT_NEAR(path->GetLaneOffset(points[0]), 350.0f, 6.0f);
    EXPECT_NEAR(path->GetLaneOffset(points[1]), 200.0f, 0.01f) << "only the dragged point";
    input.keysDown.insert(kOutlineKeyLeftAlt);
    // From -50 to 0 is another 50 outwards, so 350 becomes 400. With Alt held all points get this
    // width, not just the dragged one.
    dragTo(0);
    input.keysDown.clear();
    const std::vector<float> all = Widths(path);
    EXPECT_NEAR(all[0], 400.0f, 6.0f);
    EXPECT_FLOAT_EQ(all[1], all[0]);
    EXPECT_FLOAT_EQ(all[2], all[0]);
    ViewRelease(x, y);
    EXPECT_EQ(ptool->GetDraggedPoint(), nullptr);
    EXPECT_EQ(path->mPoints.GetPointCount(), pointsBefore) << "the drag is no outline edit";

    // One undo takes back every step of the drag, including the one with Alt, since all of them
    // belong to the entry made at the press.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FLOAT_EQ(path->GetLaneOffset(points[0]), 200.0f);
    EXPECT_FLOAT_EQ(path->GetLaneOffset(points[1]), 200.0f);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_NEAR(path->GetLaneOffset(points[1]), all[1], 0.01f);
}

TEST_F(PathToolTest, UndoingAnAltDragOnALoopPutsBackTheClosingSegmentsWidthToo) {
    EPath* ring = MakePath(u"ring", {{450, 350}, {550, 350}, {550, 250}});
    ring->SetPathType(EPath::kLoop);
    // The type was changed directly on the path, so the path is handed to the tool once more.
    ptool->AddPath(ring);
    const std::vector<EPolygonPoint*> points = Points(ring);
    // Differs from the default of 200, so undo has to restore stored widths and cannot get by with
    // the default.
    ring->SetLaneOffset(points[2], 120.0f);
    const VisVector_cl a = points[0]->GetPosition();
    const VisVector_cl lane = ring->GetNodeSet().mPointList.GetHead()->value->GetPosition();
    int x = 0, y = 0;
    Pixel(lane.x, lane.y, lane.z, x, y);
    input.keysDown.insert(kOutlineKeyLeftCtrl);
    ViewPress(x, y);
    // Replaces Ctrl by Alt after the press, which turns the running drag into one for all points.
    input.keysDown = {kOutlineKeyLeftAlt};
    const VisVector_cl to = lane + (lane - a) * 0.5f;
    int px = 0, py = 0;
    Pixel(to.x, to.y, 0.0f, px, py);
    Frame(px, py);
    input.keysDown.clear();
    ViewRelease(px, py);
    // Guards the check below: had the drag missed this point, its width would match after the undo
    // without proof of anything.
    ASSERT_NE(ring->GetLaneOffset(points[2]), 120.0f) << "the drag reached the last point";
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Widths(ring), (std::vector<float>{200.0f, 200.0f, 120.0f}));
}

TEST_F(PathToolTest, SpeedAndCurveOffsetKeepTheirRanges) {
    EPath* path = MakePath(u"main", {{300, 300}, {500, 300}});
    struct Case {
        const char* what;
        float start;
        const char* control;
        int event;
        float expected;
        const char* shown;
    };
    // The buttons keep the curve offset within 0 and 3000 and the speed within 0.1 and 100. A step
    // past an end stops at it: 5 goes down to 0, and 0.3 lowered while held ends at 0.1.
    const Case cases[] = {
        {"BO+ click near the top", 2995, "BO+", XN_ACTIVATED, 3000, "3000"},
        {"BO+ held", 100, "BO+", XN_HELD, 150, "150"},
        {"BO- click at 5", 5, "BO-", XN_ACTIVATED, 0, "0"},
        {"S+ click", 5, "S+", XN_ACTIVATED, 5.1f, "5.1"},
        {"S- held at 0.3", 0.3f, "S-", XN_HELD, 0.1f, "0.1"},
        {"S+ held at 99.8", 99.8f, "S+", XN_HELD, 100, "100.0"},
    };
    for (const Case& c : cases) {
        // The first letter of the control's name decides which of the two values the case is
        // about.
        if (std::string(c.control)[0] == 'B')
            path->mBezierOffset = c.start;
        else
            path->mTravelSpeed = c.start;
        EXPECT_TRUE(Send(c.event, C(c.control), 300)) << c.what;
        const bool bezier = std::string(c.control)[0] == 'B';
        EXPECT_NEAR(bezier ? path->mBezierOffset : path->mTravelSpeed, c.expected, 1e-4f) << c.what;
        EXPECT_EQ(Text(bezier ? "BezierOffset" : "Speed"), c.shown) << c.what;
    }
    // Typed values are limited lower and rewritten as they are typed.
    dynamic_cast<XEditBox*>(C("BezierOffset"))->SetText("");
    // The text passes through 2, 20 and 200, which are in range and stay. The last digit makes
    // 2000, above the limit of 1000 for typed values, and the box is rewritten.
    Type("BezierOffset", "2000");
    EXPECT_EQ(Text("BezierOffset"), "1000");
    EXPECT_FLOAT_EQ(path->mBezierOffset, 1000.0f);
    // Digits after the first are taken: a value in range is left as typed.
    dynamic_cast<XEditBox*>(C("Speed"))->SetText("");
    // After "12." the value is 12 and in range, so the text is left alone. Rewriting it there
    // would swallow the point before the 5 arrives.
    Type("Speed", "12.5");
    EXPECT_EQ(Text("Speed"), "12.5");
    EXPECT_FLOAT_EQ(path->mTravelSpeed, 12.5f);
    dynamic_cast<XEditBox*>(C("Speed"))->SetText("1e9");
    // Set in one go and read as a number with an exponent, then cut to 100. The box shows two
    // decimals here, while the buttons write one.
    Send(XN_CHANGED, C("Speed"));
    EXPECT_FLOAT_EQ(path->mTravelSpeed, 100.0f);
    EXPECT_EQ(Text("Speed"), "100.00");
    dynamic_cast<XEditBox*>(C("Speed"))->SetText("-3");
    Send(XN_CHANGED, C("Speed"));
    EXPECT_FLOAT_EQ(path->mTravelSpeed, 0.1f);
}

TEST_F(PathToolTest, LoopClosesTheOutlineAndHidesDeleteAtEndWhichComesBackWithItsFlag) {
    EPath* path = MakePath(u"circle", {{300, 300}, {500, 300}, {400, 200}});
    ASSERT_TRUE(C("DeleteAtEnd")->IsShown());
    // The flag starts out set, so one click clears it.
    ClickControl(C("DeleteAtEnd"));
    EXPECT_FALSE(path->mDeleteAtEnd);
    SelectButton("Type", EPath::kLoop);
    EXPECT_EQ(path->mPathType, EPath::kLoop);
    // The outline follows the type: a loop closes it and changing back to forward opens it again.
    EXPECT_TRUE(path->mPoints.mClosed);
    EXPECT_FALSE(C("DeleteAtEnd")->IsShown());
    SelectButton("Type", EPath::kForward);
    EXPECT_FALSE(path->mPoints.mClosed);
    ASSERT_TRUE(C("DeleteAtEnd")->IsShown());
    // The box comes back with the path's flag, which was cleared before the loop was chosen, and
    // not with a default.
    EXPECT_FALSE(dynamic_cast<XCheckBox*>(C("DeleteAtEnd"))->IsChecked());
    SelectButton("Collision mode", EPath::kCollisionStop);
    EXPECT_EQ(path->mCollisionMode, EPath::kCollisionStop);
}

TEST_F(PathToolTest, ShiftAndAClickPicksAPathAndTypingRenamesItsOwnRow) {
    EPath* north = MakePath(u"north", {{300, 200}, {500, 200}});
    EPath* south = MakePath(u"south", {{300, 400}, {500, 400}});
    ASSERT_EQ(ptool->GetSelected(), south);
    input.keysDown.insert(kOutlineKeyLeftShift);
    // This pixel is the second point of the northern path. The pick goes by outline points, and
    // the other path was selected until now.
    ViewClick(500, 200);
    input.keysDown.clear();
    ASSERT_EQ(ptool->GetSelected(), north);
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), &north->mPoints);
    // Empties the box without an event, so the path keeps its name until the first character is
    // typed.
    dynamic_cast<XEditBox*>(C("PathName"))->SetText("");
    Type("PathName", "zenith");
    EXPECT_EQ(Name(north), "zenith");
    // The renamed row also moves to its sorted place: "north" stood above "south", "zenith" stands
    // below it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"south", "zenith"}));
    // A click beside every point selects nothing else.
    input.keysDown.insert(kOutlineKeyLeftShift);
    // Halfway between the two paths, 100 pixels from either line, and so not near any point.
    ViewClick(400, 300);
    input.keysDown.clear();
    EXPECT_EQ(ptool->GetSelected(), north);
}

TEST_F(PathToolTest, ASavedMapsPathsAreListedWithTheirValuesAndWidths) {
    EPath* path = MakePath(u"ring", {{300, 300}, {500, 300}, {400, 200}});
    path->SetPathType(EPath::kLoop);
    path->mTravelSpeed = 7.5f;
    path->mBezierOffset = 450.0f;
    path->mCollisionMode = EPath::kCollisionIgnore;
    const std::vector<EPolygonPoint*> points = Points(path);
    // Only the second and third point get widths of their own. The first keeps 200, so the file
    // has to bring back default and changed widths alike.
    path->SetLaneOffset(points[1], 320.0f);
    path->SetLaneOffset(points[2], 150.0f);
    MakePath(u"avenue", {{300, 400}, {500, 400}})->mDeleteAtEnd = false;
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/paths.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/paths.q4m")));
    ASSERT_EQ(Rows(), (std::vector<std::string>{"avenue", "ring"}));
    // The load makes new paths, so they are fetched by name and the earlier pointers are not used
    // again.
    auto* ring = dynamic_cast<EPath*>(S().FindPathByName(BLWString(u"ring")));
    auto* avenue = dynamic_cast<EPath*>(S().FindPathByName(BLWString(u"avenue")));
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(avenue, nullptr);
    EXPECT_EQ(ring->mPathType, EPath::kLoop);
    EXPECT_FLOAT_EQ(ring->mTravelSpeed, 7.5f);
    EXPECT_FLOAT_EQ(ring->mBezierOffset, 450.0f);
    EXPECT_EQ(ring->mCollisionMode, EPath::kCollisionIgnore);
    // Compared exactly: the widths must come through the file without rounding and in the order of
    // the points.
    EXPECT_EQ(Widths(ring), (std::vector<float>{200.0f, 320.0f, 150.0f}));
    EXPECT_FALSE(avenue->mDeleteAtEnd);
    // Choosing the read path from the list shows it.
    editor->SetEditMode(EEditor::kModePaths);
    // Row 1 is "ring" because the list is sorted by name. Its data is read from the row, since the
    // ids after a load are not assumed.
    List()->SelectByData(List()->GetItemDataAt(1), 0);
    Send(XN_CHANGED, List(), List()->GetSelected());
    EXPECT_EQ(ptool->GetSelected(), ring);
    EXPECT_EQ(Text("Speed"), "7.5");
    EXPECT_EQ(Text("BezierOffset"), "450");
    // The path read from the map is a loop, so its type must hide the box here just as it does
    // when chosen by hand.
    EXPECT_FALSE(C("DeleteAtEnd")->IsShown());
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), &ring->mPoints);
}

} // namespace
