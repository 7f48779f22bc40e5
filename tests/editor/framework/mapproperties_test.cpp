// The map properties dialog: boundary copies with the automatic inner inset, Ok and
// Cancel, the start camera, camera locations and time of day; and its atmosphere and
// lighting page: the plus and minus buttons, the typed values, the gradients, the
// water's current and what Cancel restores.

#include "editor_scene_fixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "view_from_above.h"

#include "Game/scene/cameramove.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/weatherlayers.h"
#include "editor/framework/entryexitdialog.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// Drives the map properties dialog with the events its controls and the view would send, then
// reads the boxes, the dialog's own copies and the scene. Entering the mode copies the boundaries
// into the dialog and Ok writes them back, while the atmosphere and lighting values change in the
// scene at once and Cancel puts the old ones back. Tests therefore prepare the scene before they
// enter the mode and read the result after a button has left it. The inset distance declared here
// is shared by all tests, so the fixture sets it to 500 before and after each one.
extern BLVariable editor_innerborderdist;

using namespace editortest;

namespace {

// The bit in the editor's view flags that tells whether the time lock is on.
constexpr uint32_t kLockTime = EMapPropertiesDialog::kLockTimeFlag;

// ClickOn, Hold, Type and OutlineChanged talk to the dialog directly, whatever the mode. ViewEvent
// goes through the editor, so it reaches the dialog only while its mode is active.
class MapPropertiesTest : public EditorSceneTest {
protected:
    // The base comes first because it makes the editor and the scene that the rest relies on; the
    // view from above gives the ground picks a camera that looks at the ground.
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        editor_innerborderdist.SetFloat(500.0f);
    }
    // Undone in the opposite order: the view goes while the editor and the scene of the base still
    // exist.
    void TearDown() override {
        editor_innerborderdist.SetFloat(500.0f);
        view.reset();
        EditorSceneTest::TearDown();
    }
    EMapPropertiesDialog& D() { return *editor->GetMapPropertiesDialog(); }
    // A missing control is reported by its name here, before a caller uses the null pointer that
    // is then returned.
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Enter() { editor->SetEditMode(EEditor::kModeMapProperties); }
    // A click as the control sends it (a check box turns over first).
    bool ClickOn(const char* name) {
        XElement* control = C(name);
        if (auto* box = dynamic_cast<XCheckBox*>(control)) box->SetChecked(!box->IsChecked());
        return Activate(&D(), control);
    }
    // Sends how long the button has been down, in milliseconds. The dialog treats this apart from
    // a click: the result can have another step or be shown with other digits.
    bool Hold(const char* name, int milliseconds) {
        const XEvent e = XEvent::Ints(XN_HELD, C(name), milliseconds, 0);
        return D().OnEvent(&e);
    }
    // The text goes in before the event, because the dialog reads it from the box when it is told
    // of the change. Afterwards the box may hold something else, if the dialog rewrote it.
    void Type(const char* name, const char* text) {
        XElement* box = C(name);
        box->SetText(text);
        const XEvent e = XEvent::Ints(XN_CHANGED, box, 0, 0);
        D().OnEvent(&e);
    }
    // Returned as a string of its own, so that comparisons look at the characters and not at
    // pointers, and a later change of the box does not alter it.
    std::string Text(const char* name) { return C(name)->GetText().GetText(); }
    // The name has to be that of a check box; for another control the cast gives null.
    bool Checked(const char* name) { return dynamic_cast<XCheckBox*>(C(name))->IsChecked(); }
    // What the polygon tool tells of a changed outline.
    void OutlineChanged(EPolygon& polygon) {
        // There is no sending control, so the dialog can tell the two copies apart only by the
        // polygon's address in mData. It must be the dialog's own copy, not the scene's boundary.
        XEvent e = XEvent::Ints(XN_CHANGED, nullptr, 0, 0);
        e.mData = &polygon;
        D().OnEvent(&e);
    }
    // A view event at a pixel, through the editor's dispatch (the active tool first).
    void ViewEvent(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        editor->OnEvent(&e);
    }
    // Built without undo steps (a polygon in the scene records them while the editor runs).
    static void Square(EPolygon& polygon, float half) {
        // Recording is switched on again at the end, whatever it was before. The order of the
        // corners matters, since tests move them by index: point 0 is (-half, -half), point 1
        // (half, -half) and point 2 (half, half).
        polygon.mRecordUndo = false;
        polygon.Clear();
        polygon.AddPoint(-half, -half, 0, false);
        polygon.AddPoint(half, -half, 0, false);
        polygon.AddPoint(half, half, 0, false);
        polygon.AddPoint(-half, half, 0, false);
        polygon.mRecordUndo = true;
    }
    // Copies the positions, so a list taken earlier can still be compared after the polygon has
    // changed.
    static std::vector<VisVector_cl> Points(const EPolygon& polygon) {
        std::vector<VisVector_cl> out;
        for (int i = 0; i < polygon.GetPointCount(); ++i) out.push_back(polygon.GetPoint(i)->GetPosition());
        return out;
    }
    // Compares exactly and in order, without a tolerance: the same outline begun at another corner
    // counts as different.
    static bool SamePoints(const EPolygon& a, const EPolygon& b) {
        const std::vector<VisVector_cl> pa = Points(a), pb = Points(b);
        if (pa.size() != pb.size()) return false;
        for (size_t i = 0; i < pa.size(); ++i)
            if (pa[i].x != pb[i].x || pa[i].y != pb[i].y || pa[i].z != pb[i].z) return false;
        return true;
    }
    bool TimeLocked() const { return (editor->GetViewFlags() & kLockTime) != 0; }
    void SetTimeLock(bool on) {
        // The menu entry turns the lock over, so a click while it already has the wanted state
        // would undo it.
        if (TimeLocked() == on) return;
        // Slots without an item are skipped. The search text leaves out the first letter, so both
        // "Lock Time" and "Unlock Time" would match. The loop ends at the first match, since a
        // second click would turn the lock back.
        for (int slot = 0; slot < editor->GetHideShowMenu()->GetChildSlotCount(); ++slot)
            if (XMenuItem* item = editor->GetHideShowMenu()->GetItem(slot))
                if (std::string(item->GetText().GetText()).find("ock Time") != std::string::npos) {
                    Activate(editor.get(), item);
                    break;
                }
        // Also catches a menu in which no entry matched, where the loop ends without a click.
        ASSERT_EQ(TimeLocked(), on);
    }

    std::unique_ptr<ViewFromAbove> view;
};

TEST_F(MapPropertiesTest, TheMenuEntryEntersTheModeAndOkAndCancelLeaveIt) {
    XMenuItem* item = D().GetMenuItem();
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetHotkeyText().GetText(), "Shift+F9");
    // The event goes to the item's own listener and not straight to the dialog, so the wiring of
    // the menu entry is tested too.
    Activate(item->GetListener(), item);
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeMapProperties);
    EXPECT_EQ(editor->GetActiveTool(), &D());
    EXPECT_TRUE(D().IsShown());
    // Both buttons leave the mode, so it is entered anew for each of them.
    for (const char* leave : {"Ok", "Cancel"}) {
        Enter();
        ASSERT_TRUE(D().IsShown());
        EXPECT_TRUE(ClickOn(leave));
        EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene) << leave;
        EXPECT_FALSE(D().IsShown()) << leave;
    }
}

TEST_F(MapPropertiesTest, AnInnerBoundaryOfFewerThanThreePointsStartsAsTheOuterOne) {
    struct Case {
        int innerPoints;
        bool innerFromOuter;
    };
    // 2 and 3 lie on either side of the limit. The three points (0, 50), (100, 50) and (200, 50)
    // are on one line and enclose nothing, yet they are kept: the number of points decides, not
    // their shape.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        Square(*S().mMapOuterBoundaries, 4000);
        S().mMapInnerBoundaries->Clear();
        for (int i = 0; i < c.innerPoints; ++i)
            S().mMapInnerBoundaries->AddPoint(float(100 * i), 50, 0, false);
        const int before = S().mMapInnerBoundaries->GetPointCount();
        Enter();
        EXPECT_EQ(SamePoints(D().GetInnerBounds(), *S().mMapOuterBoundaries), c.innerFromOuter)
            << c.innerPoints;
        EXPECT_TRUE(SamePoints(D().GetOuterBounds(), *S().mMapOuterBoundaries));
        // Entering writes nothing; Ok writes the copy.
        EXPECT_EQ(S().mMapInnerBoundaries->GetPointCount(), before);
        ClickOn("Ok");
        // Ok writes the dialog's copy: the four corners of the outer square, or the three points
        // the inner boundary already had.
        EXPECT_EQ(S().mMapInnerBoundaries->GetPointCount(), c.innerFromOuter ? 4 : 3) << c.innerPoints;
    }
}

TEST_F(MapPropertiesTest, CancelDropsMovedBoundaryPointsAndOkWritesBoth) {
    Square(*S().mMapOuterBoundaries, 4000);
    Square(*S().mMapInnerBoundaries, 3000);
    // Cancel comes first because it leaves the scene as it was, so the round with Ok starts from
    // the same two squares.
    for (const char* leave : {"Cancel", "Ok"}) {
        Enter();
        // The points are moved without telling the dialog, so no automatic inset runs and
        // overwrites the inner point moved on the next line.
        D().GetOuterBounds().GetPoint(0)->x = -4500;
        D().GetInnerBounds().GetPoint(2)->y = 3300;
        ClickOn(leave);
        const bool written = std::string(leave) == "Ok";
        EXPECT_EQ(S().mMapOuterBoundaries->GetPoint(0)->x, written ? -4500 : -4000) << leave;
        EXPECT_EQ(S().mMapInnerBoundaries->GetPoint(2)->y, written ? 3300 : 3000) << leave;
    }
}

TEST_F(MapPropertiesTest, ABoundaryButtonEndsEditingBeforeItStartsAnother) {
    Square(*S().mMapOuterBoundaries, 4000);
    Enter();
    EXPECT_EQ(D().GetEditedBoundary(), nullptr);
    ClickOn("OuterBounds");
    EXPECT_EQ(D().GetEditedBoundary(), &D().GetOuterBounds());
    // While one copy is edited the other one is grey; both are white when none is.
    EXPECT_EQ(D().GetInnerBounds().mColor, VColorRef(100, 100, 100, 255));
    // Inner while the outer copy is edited: editing ends, both white again.
    D().GetOuterBounds().GetPoint(1)->mSelected = true;
    ClickOn("InnerBounds");
    EXPECT_EQ(D().GetEditedBoundary(), nullptr);
    EXPECT_EQ(D().GetInnerBounds().mColor, VColorRef(255, 255, 255, 255));
    // Ending the edit also drops the selection of the points, so none stays selected in a copy
    // that is no longer edited.
    EXPECT_FALSE(D().GetOuterBounds().GetPoint(1)->mSelected);
    // A second click is needed, because the first one just ended the editing of the outer copy.
    ClickOn("InnerBounds");
    EXPECT_EQ(D().GetEditedBoundary(), &D().GetInnerBounds());
    EXPECT_EQ(D().GetOuterBounds().mColor, VColorRef(100, 100, 100, 255));
    // Leaving the mode ends editing too.
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_EQ(D().GetEditedBoundary(), nullptr);
}

TEST_F(MapPropertiesTest, TheInnerCopyFollowsTheOuterOneUntilItIsEditedByHand) {
    Square(*S().mMapOuterBoundaries, 4000);
    S().mMapInnerBoundaries->Clear();
    Enter();
    ASSERT_TRUE(Checked("AutoGenerateInnerBounds"));
    // Any undo step taken while the inset is made fails the test. The recorder is one hook for all
    // polygons, so it is removed right after the change; left in place it would fail later tests
    // that record steps.
    EPolygon::SetUndoRecorder([](EPolygon*, const char* action) { ADD_FAILURE() << "undo step " << action; });
    D().GetOuterBounds().GetPoint(0)->x = -5000;
    OutlineChanged(D().GetOuterBounds());
    EPolygon::SetUndoRecorder(nullptr);
    const std::vector<VisVector_cl> outer = Points(D().GetOuterBounds()),
                                    inner = Points(D().GetInnerBounds());
    // The loop pairs the points by index, so an inset must keep their number and their order.
    ASSERT_EQ(inner.size(), outer.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        const float dx = inner[i].x - outer[i].x, dy = inner[i].y - outer[i].y;
        // The 500 is measured from corner to corner and not from edge to edge. The distance alone
        // would also accept a point outside, hence the second check.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 500.0f, 0.5f) << i;
        EXPECT_TRUE(D().GetOuterBounds().ContainsPoint(inner[i].x, inner[i].y)) << i;
    }
    // The first hand edit of the inner copy ends the automatic mode.
    OutlineChanged(D().GetInnerBounds());
    EXPECT_FALSE(Checked("AutoGenerateInnerBounds"));
    // Taken after the hand edit. The outer corner then moves by 1000, so an inset that still ran
    // would shift the first inner point away from this value.
    const std::vector<VisVector_cl> kept = Points(D().GetInnerBounds());
    D().GetOuterBounds().GetPoint(0)->x = -4000;
    OutlineChanged(D().GetOuterBounds());
    EXPECT_EQ(Points(D().GetInnerBounds())[0].x, kept[0].x);
    // Checking the box again makes the inset at once.
    ClickOn("AutoGenerateInnerBounds");
    // At a square's corner the 500 runs along the diagonal, so x moves by 500 / 1.414 = 353.6,
    // from -4000 to -3646.4.
    EXPECT_NEAR(Points(D().GetInnerBounds())[0].x, -4000 + 500 / std::sqrt(2.0f), 0.5f);
}

TEST_F(MapPropertiesTest, TheInsetDistanceDecidesWhereTheInnerCopyLies) {
    struct Case {
        float distance;
        // 1 inside the outer outline, 0 equal to it.
        int where;
    };
    // A distance that cannot be used gives the outer outline itself and not an empty or
    // turned-over one: 1e9, 4000 and not-a-number. With 3000 the corner moves 3000 / 1.414 = 2121
    // along each axis, from -4000 to -1879, and is still inside. A negative distance must end
    // inside as well; the loop singles out 0 and treats -1 like 1.
    const Case cases[] = {{500, 1},  {-500, -1},
                          {1e9f, 0}, {4000, 0}, // as deep as half the side: nothing would be left
                          {3000, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    Square(*S().mMapOuterBoundaries, 4000);
    Enter();
    for (const Case& c : cases) {
        editor_innerborderdist.SetFloat(c.distance);
        // Asked for directly, since no outline changes here that would make the dialog do it.
        D().RegenerateInnerBounds();
        const std::vector<VisVector_cl> inner = Points(D().GetInnerBounds());
        // Without this an empty copy would pass the loop below, which would then check nothing.
        ASSERT_EQ(inner.size(), 4u) << c.distance;
        if (c.where == 0) {
            EXPECT_TRUE(SamePoints(D().GetInnerBounds(), D().GetOuterBounds())) << c.distance;
            continue;
        }
        for (const VisVector_cl& p : inner)
            EXPECT_TRUE(D().GetOuterBounds().ContainsPoint(p.x, p.y)) << c.distance;
    }
}

TEST_F(MapPropertiesTest, AnOutlineOfFiveThousandPointsIsInsetQuickly) {
    EPolygon& outer = *S().mMapOuterBoundaries;
    // Recording is off while the points go in, as each of the 5000 could otherwise leave an undo
    // step.
    outer.mRecordUndo = false;
    outer.Clear();
    for (int i = 0; i < 5000; ++i) {
        const float t = float(i) * 2.0f * 3.14159265f / 5000.0f;
        outer.AddPoint(20000 * std::cos(t), 20000 * std::sin(t), 0, false);
    }
    Enter();
    D().RegenerateInnerBounds();
    ASSERT_EQ(D().GetInnerBounds().GetPointCount(), 5000);
    // Point 1250 is a quarter of the way round, near (0, 20000). With so many points the outline
    // is almost flat at each of them, so the inset runs straight to the centre: 20000 - 500 =
    // 19500.
    const VisVector_cl p = D().GetInnerBounds().GetPoint(1250)->GetPosition();
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 19500.0f, 1.0f);
}

TEST_F(MapPropertiesTest, ANewCameraLocationTakesTheFirstFreeNameAndRemovalFindsItByItsRecord) {
    ESceneCamera* camera = S().GetCamera();
    ASSERT_NE(camera, nullptr);
    // The names leave a gap at 1. A name made from the number of records would be Unnamed2, which
    // is taken, so the new one has to come from a search for the first free name.
    S().AddCameraLocation("Unnamed0", VisVector_cl(1, 2, 3), VisVector_cl(0, 45, 0));
    S().AddCameraLocation("Unnamed2", VisVector_cl(4, 5, 6), VisVector_cl(0, 45, 0));
    Enter();
    auto* list = dynamic_cast<XListBox*>(C("CamLocations"));
    ASSERT_EQ(list->GetCount(), 2);
    // A position and a view that neither record has, so the values found in the new one can only
    // come from the camera.
    camera->SetPosition(700, 800, 1500);
    camera->SetOrientation(30, 60, 0);
    ClickOn("CaptureCamLocation");
    ECameraMove* made = S().FindCameraLocation("Unnamed1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mPosition.x, 700);
    EXPECT_EQ(made->mRotation.y, 60);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "Unnamed1");
    EXPECT_EQ(Text("EditCamLocation"), "Unnamed1");

    // Renamed in the box: the record and the item change, the key stays.
    Type("EditCamLocation", "Tower");
    // From here on the record has two names: the shown one is Tower, while the key it is found by
    // remains Unnamed1. The removal below has to cope with that.
    EXPECT_EQ(std::string(made->mName.GetText()), "Tower");
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "Tower");
    EXPECT_EQ(S().FindCameraLocation("Unnamed1"), made);

    // Picking the first item moves the camera there.
    list->SelectAt(0, 0);
    // The change event is sent by hand after the pick, as the list would send it; the dialog moves
    // the camera in answer to it.
    const XEvent change = XEvent::Ints(XN_CHANGED, list, 0, 0);
    D().OnEvent(&change);
    EXPECT_EQ(camera->GetPosition().x, 1);
    EXPECT_EQ(Text("EditCamLocation"), "Unnamed0");

    list->Select(list->FindItem("Tower"), 0);
    ClickOn("RemoveCamLocation");
    // The item read Tower, yet the record under the key Unnamed1 is gone: the removal went by the
    // record behind the item and not by the shown text.
    EXPECT_EQ(S().FindCameraLocation("Unnamed1"), nullptr);
    EXPECT_EQ(S().mCameraLocations.GetCount(), 2);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(Text("EditCamLocation"), "");
    // Without a selection neither removing nor renaming touches anything.
    ASSERT_LT(list->GetSelected(), 0);
    ClickOn("RemoveCamLocation");
    Type("EditCamLocation", "Nothing");
    // With no location to rename, the typed text is taken out of the box again.
    EXPECT_EQ(Text("EditCamLocation"), "");
    EXPECT_EQ(S().mCameraLocations.GetCount(), 2);
}

TEST_F(MapPropertiesTest, TheTimeBoxesAreHeldToTheClockAndRewrittenOnlyWhenHeld) {
    struct Case {
        const char* box;
        const char* typed;
        int index, stored;
        const char* shown;
    };
    // The index is 0 for hours, 1 for minutes and 2 for seconds. 25 is held to 23 and -4 to 0, and
    // the box is rewritten to match. The letter x reads as 0, which is within the range, so the
    // box keeps the x although 0 is stored. 23 is the highest hour and passes unchanged.
    const Case cases[] = {
        {"MapTimeHour", "25", 0, 23, "23"},   {"MapTimeMinute", "7", 1, 7, "7"},
        {"MapTimeSecond", "60", 2, 59, "59"}, {"MapTimeHour", "-4", 0, 0, "0"},
        {"MapTimeMinute", "x", 1, 0, "x"},    {"MapTimeHour", "23", 0, 23, "23"},
    };
    Enter();
    EXPECT_EQ(Text("MapTimeHour"), "12");
    for (const Case& c : cases) {
        Type(c.box, c.typed);
        EXPECT_EQ(D().GetMapTime()[c.index], c.stored) << c.box << " " << c.typed;
        EXPECT_EQ(Text(c.box), c.shown) << c.box << " " << c.typed;
    }
}

TEST_F(MapPropertiesTest, WithTheTimeLockOnOkKeepsTheSceneTimeAndGotoTimeAppliesIt) {
    struct Case {
        bool locked;
        const char* button;
        int hourAfter;
    };
    // The scene stands at 9 and the dialog at 17 in each case. With the lock on, Ok leaves the 9,
    // but GotoTime applies the 17 all the same; without the lock Ok applies it too.
    for (const Case c : {Case{true, "Ok", 9}, Case{true, "GotoTime", 17}, Case{false, "Ok", 17}}) {
        SetTimeLock(c.locked);
        S().SetTimeOfDay(9, 0, 0);
        Enter();
        Type("MapTimeHour", "17");
        ClickOn(c.button);
        EXPECT_EQ(S().GetTimeOfDay().mHours, c.hourAfter) << c.locked << " " << c.button;
        // GotoTime does not leave the mode, so the dialog is closed here before the next case
        // enters it afresh. The scene's hour has been checked by then.
        if (editor->GetEditMode() != EEditor::kModeScene) ClickOn("Cancel");
    }
}

TEST_F(MapPropertiesTest, TheScenesTimeReachesTheDialogEachFrameOnlyWhileHiddenAndUnlocked) {
    struct Case {
        bool locked, shown;
        int hourShown;
    };
    for (const Case c : {Case{false, false, 18}, Case{true, false, 12}, Case{false, true, 12}}) {
        SetTimeLock(c.locked);
        // Has to come before Enter: a dialog that is shown does not take a start time.
        D().SetStartTime(12, 0, 0);
        if (c.shown) Enter();
        // A map read meanwhile, at another time of day.
        S().SetTimeOfDay(18, 5, 0);
        // One frame of the editor is what carries the scene's time to the dialog. Nothing else
        // here tells the dialog about the 18:05.
        editor->Update(0.02f);
        // The hidden cases are opened only after the frame, so that the boxes can be read. Opening
        // itself must not fetch the scene's time, or the locked case would show 18 and not 12.
        if (!c.shown) Enter();
        EXPECT_EQ(D().GetMapTime()[0], c.hourShown) << c.locked << c.shown;
        EXPECT_EQ(Text("MapTimeHour"), c.shown ? "12" : std::to_string(c.hourShown)) << c.locked << c.shown;
        ClickOn("Cancel");
    }
}

TEST_F(MapPropertiesTest, TheRunningClockReachesTheNextActivateOnlyWhileTheDialogIsHidden) {
    D().SetStartTime(6, 30, 0);
    Enter();
    EXPECT_EQ(Text("MapTimeHour"), "6");
    EXPECT_EQ(Text("MapTimeMinute"), "30");
    // The dialog is open now, so the running clock must not overwrite what someone may be typing:
    // the hour stays 6.
    D().SetStartTime(20, 0, 0);
    EXPECT_EQ(D().GetMapTime()[0], 6);
}

TEST_F(MapPropertiesTest, TheStartCameraIsShownWholeTakenFromTheViewAndGoneTo) {
    // The values are chosen to tell rounding from cutting: 1234.6 is shown as 1235 and -0.6 as -1,
    // where cutting would give 1234 and 0.
    S().mCameraStartPos = VisVector_cl(1234.6f, -20.4f, 1800, 1);
    S().mCameraStartRot = VisVector_cl(90, 50.4f, -0.6f, 1);
    Enter();
    const std::vector<std::string> shown = {Text("CamStartPosX"),  Text("CamStartPosY"),
                                            Text("CamStartPosZ"),  Text("CamStartYaw"),
                                            Text("CamStartPitch"), Text("CamStartRoll")};
    EXPECT_EQ(shown, (std::vector<std::string>{"1235", "-20", "1800", "90", "50", "-1"}));
    ESceneCamera* camera = S().GetCamera();
    camera->SetPosition(10, 20, 3000);
    // The three numbers are yaw, pitch and roll, in the order of the boxes, so the 70 is found in
    // y of the start rotation.
    camera->SetOrientation(45, 70, 0);
    ClickOn("CaptureCamStart");
    EXPECT_EQ(S().mCameraStartPos.z, 3000);
    EXPECT_EQ(S().mCameraStartRot.y, 70);
    EXPECT_EQ(Text("CamStartPosZ"), "3000");
    camera->SetPosition(0, 0, 500);
    // Moving the camera has set its changed flag. Taking it here clears it, so the flag found at
    // the end must come from the button.
    camera->TakeChanged();
    ClickOn("GotoCamStart");
    EXPECT_EQ(camera->GetPosition().z, 3000);
    EXPECT_TRUE(camera->TakeChanged());
}

// Opening the dialog and leaving it without a change leaves the map as it was, by either
// button and with the time lock on or off.
TEST_F(MapPropertiesTest, OpeningAndClosingUnchangedLeavesTheSavedMapByteForByte) {
    Square(*S().mMapOuterBoundaries, 4000);
    Square(*S().mMapInnerBoundaries, 3000);
    // Values that the boxes show with fewer digits, and a gradient that no list holds. If Ok or
    // Cancel wrote back what the boxes show, 123.4 degrees would become 123 and the saved bytes
    // would differ.
    S().mFog->SetStart(0.37f);
    S().mWind->SetDirection(123.4f);
    S().mStorm->SetSecondLayerSpeed(1.3f);
    S().mSnow->SetTurbulence(0.7f);
    S().mSunGradient = "missing.tga";
    S().SetTimeOfDay(9, 41, 7);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/before.q4m")));
    const std::vector<uint8_t> before = scenetest::ReadFileBytes(mod.Disk("Maps/before.q4m"));
    struct Case {
        const char* button;
        bool locked;
    };
    // With the lock on, the dialog does not follow the scene's 9:41:07, so Ok must not write its
    // own time. With the lock off, the update below has handed that time over, and writing it back
    // changes nothing.
    for (const Case c : {Case{"Cancel", true}, Case{"Ok", true}, Case{"Ok", false}, Case{"Cancel", false}}) {
        SetTimeLock(c.locked);
        editor->Update(0.02f);
        Enter();
        ClickOn(c.button);
        ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/after.q4m")));
        EXPECT_TRUE(scenetest::ReadFileBytes(mod.Disk("Maps/after.q4m")) == before) << c.button << c.locked;
    }
}

// ---- atmosphere and lighting ----

TEST_F(MapPropertiesTest, PlusAndMinusStepWithinTheirBoundsAndShowTheResult) {
    // The two functions are plain pointers, so the lambdas given for them cannot capture anything
    // and get the scene as an argument.
    struct Case {
        const char* button;
        bool held;
        void (*setUp)(EScene&);
        float (*read)(const EScene&);
        float expected;
        const char* field;
        const char* shown;
    };
    auto fogStart = [](const EScene& s) { return s.mFog->GetStart(); };
    auto red = [](const EScene& s) { return float(s.mFog->GetColorComponent(0)); };
    auto windDir = [](const EScene& s) { return s.mWind->GetDirection(); };
    auto curMin = [](const EScene& s) { return s.mCurrentMinFactor; };
    auto curMax = [](const EScene& s) { return s.mCurrentMaxFactor; };
    auto second = [](const EScene& s) { return s.mStorm->GetSecondLayerSpeed(); };
    auto rain = [](const EScene& s) { return s.mRain->GetIntensity(); };
    // Wind turns by 15 degrees and wraps: 10 - 15 gives 355, 350 + 15 gives 5, and 359.7 ends at
    // 14 because the fraction is dropped. A held fog colour moves by 5, from 100 to 105, and stops
    // at 0 and 255. The current's lower factor stops at 0.1, the upper one at 1 and 5. The storm's
    // second layer moves to 2.05 either way, but a click shows it as 2 and a held button as 2.05.
    const Case cases[] = {
        {"FSP", false, [](EScene& s) { s.mFog->SetStart(1.98f); }, fogStart, 2.0f, "FogStart", "2"},
        {"FSP", false, [](EScene& s) { s.mFog->SetStart(2.0f); }, fogStart, 2.0f, "FogStart", "2"},
        {"FSM", false, [](EScene& s) { s.mFog->SetStart(0.03f); }, fogStart, 0.0f, "FogStart", "0"},
        {"FRP", false, [](EScene& s) { s.mFog->SetColorComponent(0, 255); }, red, 255, "FogRed", "255"},
        {"FRM", true, [](EScene& s) { s.mFog->SetColorComponent(0, 3); }, red, 0, "FogRed", "0"},
        {"FRP", true, [](EScene& s) { s.mFog->SetColorComponent(0, 100); }, red, 105, "FogRed", "105"},
        {"WDM", false, [](EScene& s) { s.mWind->SetDirection(10); }, windDir, 355, "WindDir", "355\xB0"},
        {"WDP", false, [](EScene& s) { s.mWind->SetDirection(350); }, windDir, 5, "WindDir", "5\xB0"},
        {"WDP", false, [](EScene& s) { s.mWind->SetDirection(359.7f); }, windDir, 14, "WindDir", "14\xB0"},
        {"CurrentMinM", false, [](EScene& s) { s.mCurrentMinFactor = 0.1f; }, curMin, 0.1f, "CurrentMin",
         "0.1"},
        {"CurrentMaxM", false, [](EScene& s) { s.mCurrentMaxFactor = 0.95f; }, curMax, 1, "CurrentMax",
         "1.0"},
        {"CurrentMaxP", false, [](EScene& s) { s.mCurrentMaxFactor = 4.95f; }, curMax, 5, "CurrentMax",
         "5.0"},
        {"SSP", true, [](EScene& s) { s.mStorm->SetSecondLayerSpeed(2); }, second, 2.05f, "StormSecond",
         "2.05"},
        {"SSP", false, [](EScene& s) { s.mStorm->SetSecondLayerSpeed(2); }, second, 2.05f, "StormSecond",
         "2"},
        {"RP", false, [](EScene& s) { s.mRain->SetIntensity(0.5f); }, rain, 0.52f, "Rain", "0.52"},
    };
    Enter();
    for (const Case& c : cases) {
        // The value is set behind the dialog's back after the mode was entered, so the step has to
        // start from the scene's value and not from the text in the box.
        c.setUp(S());
        EXPECT_TRUE(c.held ? Hold(c.button, 600) : ClickOn(c.button)) << c.button;
        EXPECT_NEAR(c.read(S()), c.expected, 1e-4f) << c.button;
        EXPECT_EQ(Text(c.field), c.shown) << c.button;
    }
}

TEST_F(MapPropertiesTest, TypedLightingValuesAreHeldToTheirRangesWhileTheBoxKeepsTheText) {
    struct Case {
        const char* box;
        const char* typed;
        // A pointer to the member lets one loop read a different value of the scene for each row.
        float EScene::*value;
        float expected;
    };
    // The -3 shows that brightness may go below zero; -12 is then held to -10. The text nan is
    // stored as 0, so no such value reaches the scene. Unlike the time boxes, these keep what was
    // typed even when another value is stored: 2000 stays in the box while the scene gets 1024.
    const Case cases[] = {
        {"editboxTerrainSpecExp", "2000", &EScene::mTerrainSpecularExponent, 1024},
        {"editboxBrightness", "-3", &EScene::mBrightness, -3},
        {"editboxBrightness", "-12", &EScene::mBrightness, -10},
        {"editboxContrast", "nan", &EScene::mContrast, 0},
        {"editboxSaturation", "2.5", &EScene::mSaturation, 2.5f},
        {"editboxGlowOffs", "11", &EScene::mGlowBlurOffset, 10},
        {"editboxSunInt", "3", &EScene::mSunIntensity, 3},
        {"editboxTerrainSpecMul", "-1", &EScene::mTerrainSpecularMultiplier, 0},
    };
    Enter();
    for (const Case& c : cases) {
        Type(c.box, c.typed);
        EXPECT_FLOAT_EQ(S().*c.value, c.expected) << c.box << " " << c.typed;
        EXPECT_EQ(Text(c.box), c.typed);
    }
}

TEST_F(MapPropertiesTest, CancelRestoresTheValuesOfTheModesStart) {
    // Set before the mode is entered, since the values at that moment are the ones Cancel goes
    // back to.
    S().mStorm->SetSecondLayerSpeed(1.5f);
    S().mSnow->SetTurbulence(0.2f);
    S().mContrast = 1.4f;
    q4_shadow_object.SetInt(64);
    Enter();
    // The storm's second layer and the snow's drift are shown from the scene too.
    EXPECT_EQ(Text("StormSecond"), "1.50");
    EXPECT_EQ(Text("SnowMove"), "0.20");
    EXPECT_EQ(Text("editboxContrast"), "1.4000");
    EXPECT_EQ(Text("editboxShadowObject"), "64");
    // Each click adds 0.02 to the rain, so 25 of them take it from 0 to 0.5.
    for (int i = 0; i < 25; ++i) ClickOn("RP");
    ClickOn("SSP");
    ClickOn("SMP");
    ClickOn("FogEnabled");
    Type("editboxContrast", "3");
    Type("editboxShadowObject", "300");
    // 300 is held to 255, the highest intensity, and is in force before Ok, like the other values
    // here.
    EXPECT_EQ(q4_shadow_object.GetInt(), 255);
    EXPECT_NEAR(S().mRain->GetIntensity(), 0.5f, 1e-4f);
    EXPECT_TRUE(S().mFog->IsEnabled());
    S().mCurrentMaxFactor = 2.0f;
    ClickOn("Cancel");
    EXPECT_EQ(S().mRain->GetIntensity(), 0.0f);
    EXPECT_FLOAT_EQ(S().mStorm->GetSecondLayerSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(S().mSnow->GetTurbulence(), 0.2f);
    EXPECT_FALSE(S().mFog->IsEnabled());
    EXPECT_FLOAT_EQ(S().mContrast, 1.4f);
    EXPECT_EQ(q4_shadow_object.GetInt(), 64);
    // The current is not restored.
    EXPECT_EQ(S().mCurrentMaxFactor, 2.0f);
}

TEST_F(MapPropertiesTest, TheSnowShowsAboveOneHundredth) {
    Enter();
    // One click takes 0.02 off: 0.03 becomes 0.01, which is not above the limit, so the snow is
    // hidden. The next click returns to 0.03 and shows it again.
    S().mSnow->SetIntensity(0.03f);
    ClickOn("SNM");
    EXPECT_NEAR(S().mSnow->GetIntensity(), 0.01f, 1e-4f);
    EXPECT_FALSE(S().mSnow->IsVisible());
    ClickOn("SNP");
    EXPECT_TRUE(S().mSnow->IsVisible());
}

TEST_F(MapPropertiesTest, OkSetsASelectedGradientAndKeepsTheSceneOneWithoutASelection) {
    // The contents do not matter, since the list goes by names. The files are written in an order
    // that is not alphabetical, to show that the list sorts them. The folder old.tga and the text
    // file must be left out, which leaves three entries.
    mod.WriteXml("textures/sungradients/noon.tga", "x");
    mod.WriteXml("textures/sungradients/dusk.tga", "x");
    mod.WriteXml("textures/sungradients/dawn.tga", "x");
    mod.MakeDir("textures/sungradients/old.tga");
    mod.WriteXml("textures/sungradients/notes.txt", "x");
    mod.WriteXml("textures/ambientgradients/grey.tga", "x");
    D().FillGradientLists();
    auto* sun = dynamic_cast<XDropList*>(C("dropSunGradient"));
    ASSERT_EQ(sun->GetCount(), 3);
    EXPECT_STREQ(sun->GetItemTextAt(0), "dawn.tga");
    EXPECT_STREQ(sun->GetItemTextAt(2), "noon.tga");
    // Filled again the list holds each file once.
    D().FillGradientLists();
    EXPECT_EQ(sun->GetCount(), 3);

    S().mSunGradient = "dusk.tga";
    // This name is in no list, so the drop list has nothing selected. Ok must then leave the
    // scene's name alone and not clear it.
    S().mAmbientGradient = "missing.tga";
    Enter();
    EXPECT_STREQ(sun->GetItemText(sun->GetSelected()), "dusk.tga");
    auto* ambient = dynamic_cast<XDropList*>(C("ShaderTex"));
    EXPECT_LT(ambient->GetSelected(), 0);
    // Position 2 is noon.tga in the sorted list. The test sends no change event for the pick; the
    // scene's gradient is checked after Ok.
    sun->SelectAt(2);
    ClickOn("Ok");
    EXPECT_STREQ(S().mSunGradient.GetText(), "noon.tga");
    EXPECT_STREQ(S().mAmbientGradient.GetText(), "missing.tga");
}

TEST_F(MapPropertiesTest, ARightPressTurnsTheCurrentTowardsTheMouseButNotAtTheCentre) {
    Enter();
    S().mCurrentDirection = VisVector_cl(0, 1, 0, 1);
    const float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    // At the centre the way from the centre to the mouse has no length and so no direction; the
    // current keeps the one it had.
    ViewEvent(XN_RDOWN, cx, cy);
    EXPECT_EQ(S().mCurrentDirection.y, 1);
    VisVector_cl centre, mouse;
    ASSERT_TRUE(PickViewGroundPoint(cx, cy, centre));
    ASSERT_TRUE(PickViewGroundPoint(cx + 100, cy, mouse));
    // Dragging turns the current just as the press does, so no second press is sent.
    ViewEvent(XN_RDRAG, cx + 100, cy);
    VisVector_cl d = mouse - centre;
    // The height is dropped before the length is made 1, so the current stays level even if the
    // two ground points differ in height.
    d.z = 0;
    d.Normalize();
    EXPECT_NEAR(S().mCurrentDirection.x, d.x, 1e-4f);
    EXPECT_NEAR(S().mCurrentDirection.y, d.y, 1e-4f);
    EXPECT_EQ(S().mCurrentDirection.z, 0);
    EXPECT_EQ(S().mCurrentDirection.w, 1);
}

TEST_F(MapPropertiesTest, TheCurrentsArrowIsDrawnFromTheGroundAtTheScreenCentre) {
    Enter();
    S().mCurrentDirection = VisVector_cl(0, 1, 0, 1);
    VisVector_cl centre;
    ASSERT_TRUE(PickViewGroundPoint(XScreenWidth() * 0.5f, XScreenHeight() * 0.5f, centre));
    // Emptied so that the lines counted below come from this one tick.
    Vision::Game.ClearDebugQueue();
    ViewEvent(XN_TICK, 0, 0);
    // This is a reference to the queue itself, so the lines have to be checked before the queue is
    // cleared at the end.
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_EQ(lines.size(), 3u);
    // The shaft is 250 long and runs along the current, here straight along y. With the two
    // strokes of the head that makes three lines.
    const VisVector_cl tip(centre.x, centre.y + 250, centre.z);
    EXPECT_NEAR(lines[0].a.y, centre.y, 0.01f);
    EXPECT_NEAR(lines[0].b.y, tip.y, 0.01f);
    // The head's strokes go back 20 and 20 to either side.
    EXPECT_NEAR(lines[1].b.y, tip.y - 20, 0.01f);
    EXPECT_NEAR(lines[1].b.x, tip.x + 20, 0.01f);
    EXPECT_NEAR(lines[2].b.x, tip.x - 20, 0.01f);
    for (const VisDebugLine_t& line : lines) {
        EXPECT_EQ(line.color, VColorRef(255, 255, 255, 255));
        EXPECT_EQ(line.width, 2.0f);
    }
    Vision::Game.ClearDebugQueue();
}

// Every control the two dialogs look up is in their files, of the kind they use.
TEST_F(MapPropertiesTest, TheDialogFilesHoldEveryControlOfItsKind) {
    // A field is a label that just shows a value, while an edit is a box that takes typing; the
    // tests above read text from both.
    enum Kind { kButton, kCheck, kField, kEdit, kList, kDrop };
    struct Row {
        XDialogHolder* holder;
        Kind kind;
        const char* names;
    };
    XDialogHolder* props = D().GetHolder();
    XDialogHolder* entries = D().GetEntryExitDialog()->GetHolder();
    // The names are parted by spaces and neighbouring string pieces are joined without one, so a
    // piece that is followed by another must end in a space. Otherwise two names would run
    // together and the search for the control would fail.
    const Row rows[] = {
        {props, kButton,
         "Ok Cancel OuterBounds InnerBounds EntryExit MapWaypoints Scoring EditVoice CaptureCamStart "
         "GotoCamStart CaptureCamLocation RemoveCamLocation GotoTime FSM FSP FFM FFP FRM FRP FGM FGP FBM FBP "
         "SM SP SSM SSP RM RP SNM SNP SMM SMP FLM FLP WSM WSP WDM WDP CurrentMinM CurrentMinP CurrentMaxM "
         "CurrentMaxP"},
        {props, kCheck, "AutoGenerateInnerBounds FogEnabled BloomActive"},
        {props, kField,
         "CamStartPosX CamStartPosY CamStartPosZ CamStartYaw CamStartPitch CamStartRoll FogStart FogFade "
         "FogRed FogGreen FogBlue Storm StormSecond Rain Snow SnowMove Flash Wind WindDir CurrentMin "
         "CurrentMax"},
        {props, kEdit,
         "EditCamLocation MapTimeHour MapTimeMinute MapTimeSecond editboxTerrainSpecExp "
         "editboxTerrainSpecMul "
         "editboxSaturation editboxContrast editboxBrightness editboxGlowBias editboxGlowExp "
         "editboxGlowScale "
         "editboxGlowOffs editboxSunInt editboxShadowObject editboxShadowTerrain"},
        {props, kList, "CamLocations"},
        {props, kDrop, "ShaderTex dropSunGradient"},
        {entries, kButton,
         "Ok EntryAdd EntryRemove EntryGoto EntryLengthPlus EntryLengthMinus ExitAdd ExitRemove ExitGoto"},
        {entries, kEdit, "EntryLength"},
        {entries, kList, "GroundVehicles ExitList"},
        {entries, kDrop, "VehicleType"},
    };
    for (const Row& row : rows) {
        std::istringstream names(row.names);
        for (std::string name; names >> name;) {
            XElement* control = row.holder->FindControl(name.c_str());
            // A missing control ends the test here, while one of the wrong kind is only noted
            // below, so the remaining names are still checked.
            ASSERT_NE(control, nullptr) << name;
            bool right = false;
            // The cast gives null for a control of another kind, so a control that has the right
            // name but the wrong type in the dialog file is found too.
            switch (row.kind) {
                case kButton: right = dynamic_cast<XButton*>(control) != nullptr; break;
                case kCheck: right = dynamic_cast<XCheckBox*>(control) != nullptr; break;
                case kField: right = dynamic_cast<XLabel*>(control) != nullptr; break;
                case kEdit: right = dynamic_cast<XEditBox*>(control) != nullptr; break;
                case kList: right = dynamic_cast<XListBox*>(control) != nullptr; break;
                case kDrop: right = dynamic_cast<XDropList*>(control) != nullptr; break;
            }
            EXPECT_TRUE(right) << name;
        }
    }
    // The row above has already shown that this control is a drop list, so here it is the filling
    // that is checked: three categories with Land first.
    auto* categories = dynamic_cast<XDropList*>(entries->FindControl("VehicleType"));
    ASSERT_EQ(categories->GetCount(), 3);
    EXPECT_STREQ(categories->GetItemText(0), "Land");
}

} // namespace
