// The stopping points tool in the running editor: the list fed by map reads and "New",
// the dialog's fields, and moving, raising and turning the current point in the 3-D view.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "editor/tools/stoppingpointtool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace editortest;

namespace {

// Sends mouse, button and list events to the stopping points tool in a running editor and reads
// the result from the current point, the dialog's controls and the tool's anchor. Events take two
// ways in: View sends pixel positions through the editor in its stopping points mode, while Send
// gives control events straight to the tool. A point's fields are set first and Select is called
// afterwards, since the controls are filled at that moment. Keys held for a drag live in
// input.keysDown, which has to be set before the event and emptied after it.
constexpr int kStoppingShift = 64;
constexpr int kStoppingLeftAlt = 68;

class StoppingPointToolTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // The base class provides the editor and scene used below, so it is set up first and, in
        // TearDown, taken down last.
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        tool = EStoppingPointTool::GetInstance();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use tool
        // without a check of their own.
        ASSERT_NE(tool, nullptr);
        editor->SetEditMode(EEditor::kModeStoppingPoints);
    }
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // Makes a point in the scene and lists it in the tool under the name it already has. It does
    // not call Select, so a test that needs a current point does that itself.
    EStoppingPoint* Point(const char16_t* name, float x, float y) {
        EStoppingPoint* point = S().CreateStoppingPoint();
        point->SetName(name);
        point->SetPosition(VisVector_cl(x, y, 0, 1));
        tool->AddPoint(point);
        return point;
    }
    template <class T = XElement>
    T* Control(const char* name) {
        return dynamic_cast<T*>(tool->GetHolder()->FindControl(name));
    }
    bool View(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return editor->OnEvent(&e);
    }
    // Both numbers in the event are 0, so the tool has to take the new value from the sending
    // control, which tests change before they call this.
    bool Send(int type, XElement* sender) {
        const XEvent e = XEvent::Ints(type, sender, 0, 0);
        return tool->OnEvent(&e);
    }
    // PickGroundPoint is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p(0, 0, 0, 1);
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    // Measures the turn about the vertical as the angle of the rotated x axis, between -pi and pi:
    // an unturned point gives atan2(0, 1) = 0, a quarter turn about 1.57 or -1.57.
    static float Heading(const EStoppingPoint& point) {
        const VisVector_cl x = point.mRotation * VisVector_cl(1, 0, 0);
        return std::atan2(x.y, x.x);
    }

    std::unique_ptr<ViewFromAbove> view;
    EStoppingPointTool* tool = nullptr;
};

TEST_F(StoppingPointToolTest, APathThatLeftTheSceneIsDroppedWhenThePointIsSelected) {
    EPath* road = S().CreatePath();
    road->SetName(u"road");
    EPath* lane = S().CreatePath();
    lane->SetName(u"lane");
    // SetUp entered the mode before these paths existed, so the tool is activated again before the
    // list is read.
    tool->Activate();
    EStoppingPoint* point = Point(u"stop", 0, 0);
    point->mPath = lane;
    tool->Select(point);
    auto* paths = Control<XDropList>("PathList");
    // GetItemTextAt takes a position, GetItemText the row id that GetSelected returns.
    EXPECT_STREQ(paths->GetItemTextAt(0), "none");
    EXPECT_STREQ(paths->GetItemText(paths->GetSelected()), "lane");
    // RemoveActor leaves the object alive, so mPath still points to it until Select finds it
    // missing from the scene. The test deletes it itself once the point has let go.
    S().RemoveActor(lane);
    tool->Activate();
    tool->Select(point);
    EXPECT_EQ(point->mPath, nullptr);
    EXPECT_STREQ(paths->GetItemText(paths->GetSelected()), "none");
    delete lane;
    // Choosing in the list sets the path, "none" clears it.
    paths->SelectAt(1);
    // Position 1 is road now, as "none" keeps position 0 and lane has gone.
    EXPECT_TRUE(Send(XN_CHANGED, paths));
    EXPECT_EQ(point->mPath, road);
    paths->SelectAt(0);
    EXPECT_TRUE(Send(XN_CHANGED, paths));
    EXPECT_EQ(point->mPath, nullptr);
}

TEST_F(StoppingPointToolTest, RandomHaltIsOnlyForCarHaltsAndKeepsItsFlag) {
    EStoppingPoint* point = Point(u"stop", 0, 0);
    point->mKind = EStoppingPoint::kCarHalt;
    point->mRandomHalt = false;
    tool->Select(point);
    auto* type = Control<XRadioGroup>("Type");
    auto* halt = Control<XCheckBox>("RandomHalt");
    EXPECT_EQ(type->GetSelected()->GetText(), BLString("Car halt"));
    EXPECT_TRUE(halt->IsActive());
    EXPECT_FALSE(halt->IsChecked());
    halt->SetChecked(true);
    EXPECT_TRUE(Send(XN_ACTIVATED, halt));
    EXPECT_TRUE(point->mRandomHalt);
    type->Select(type->GetButtons()[1]);
    EXPECT_TRUE(Send(XN_ACTIVATED, type));
    EXPECT_EQ(point->mKind, EStoppingPoint::kTaxiStand);
    EXPECT_FALSE(halt->IsActive());
    EXPECT_TRUE(point->mRandomHalt) << "the flag stays";
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "nothing of this tool is a step";
}

TEST_F(StoppingPointToolTest, LeftDragsMoveAcrossThePlaneRaiseWithAltAndDoNothingWithShift) {
    const VisVector_cl g = Ground(100, 300);
    EStoppingPoint* point = Point(u"stop", g.x, g.y);
    tool->Select(point);
    const VisVector_cl start = point->mPosition;
    EXPECT_TRUE(View(XN_ACTIVATED, 100, 300));
    EXPECT_NEAR(tool->GetAnchor().x, g.x, 0.01f);

    input.keysDown.insert(kStoppingShift);
    EXPECT_TRUE(View(XN_LDRAG, 140, 300));
    input.keysDown.clear();
    EXPECT_TRUE(point->mPosition.IsEqual(start, 0.0f)) << "Shift: nothing";
    EXPECT_NEAR(tool->GetAnchor().x, g.x, 0.01f) << "the anchor stays too";

    // The step is measured from the anchor left at (100, 300), so the point lands on Ground(140,
    // 320). Had the Shift step moved the anchor, the point would stop 40 pixels short across the
    // screen.
    EXPECT_TRUE(View(XN_LDRAG, 140, 320));
    const VisVector_cl to = Ground(140, 320);
    EXPECT_NEAR(point->mPosition.x, to.x, 0.01f);
    EXPECT_NEAR(point->mPosition.y, to.y, 0.01f);

    // The left Alt key: the anchor follows the mouse up; the point drops back to the floor
    // below its new height.
    const float anchorZ = tool->GetAnchor().z;
    const VisVector_cl before = point->mPosition;
    input.keysDown.insert(kStoppingLeftAlt);
    EXPECT_TRUE(View(XN_LDRAG, 140, 200));
    input.keysDown.clear();
    EXPECT_NE(tool->GetAnchor().z, anchorZ);
    EXPECT_NEAR(point->mPosition.x, before.x, 0.01f) << "only up or down";
    EXPECT_NEAR(point->mPosition.y, before.y, 0.01f);
    EXPECT_EQ(point->mPosition.z, before.z) << "no floor above: back where it stood";
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(StoppingPointToolTest, RightDragsTurnAboutTheVerticalAndTinyTurnsAreLost) {
    const VisVector_cl g = Ground(400, 300);
    EStoppingPoint* point = Point(u"stop", g.x, g.y);
    tool->Select(point);
    float sx = 0, sy = 0;
    ASSERT_TRUE(Vision::Game.Project2D(point->mPosition, sx, sy));
    // The anchor to the point's east, then a quarter turn to its north or south.
    const VisVector_cl east = Ground(sx + 100, sy);
    EXPECT_TRUE(View(XN_RDOWN, sx + 100, sy));
    EXPECT_TRUE(View(XN_RDRAG, sx, sy - 100));
    const VisVector_cl north = Ground(sx, sy - 100);
    const float want = std::atan2(north.y - g.y, north.x - g.x) - std::atan2(east.y - g.y, east.x - g.x);
    // Only magnitudes are compared, so either sense of turning passes.
    EXPECT_NEAR(std::fabs(Heading(*point)), std::fabs(want), 0.01f);
    EXPECT_GT(std::fabs(Heading(*point)), 1.0f);
    // A step of 0.0005 rad turns nothing, but the anchor moves on.
    const float heading = Heading(*point);
    // At this radius 0.0005 rad is an arc of 2000 * 0.0005 = 1 unit: too small a turn to apply,
    // yet a move of the anchor that the 0.05 tolerance below can tell from none.
    const float r = 2000.0f;
    VisVector_cl far(g.x + r, g.y, g.z, 1),
        nearly(g.x + r * std::cos(0.0005f), g.y + r * std::sin(0.0005f), g.z, 1);
    float fx = 0, fy = 0, nx = 0, ny = 0;
    ASSERT_TRUE(Vision::Game.Project2D(far, fx, fy));
    ASSERT_TRUE(Vision::Game.Project2D(nearly, nx, ny));
    EXPECT_TRUE(View(XN_RDOWN, fx, fy));
    EXPECT_TRUE(View(XN_RDRAG, nx, ny));
    EXPECT_EQ(Heading(*point), heading);
    EXPECT_NEAR(tool->GetAnchor().y, nearly.y, 0.05f);
    // Without a point the right drag is not the tool's.
    tool->Select(nullptr);
    const XEvent drag = XEvent::Floats(XN_RDRAG, g_pXDesktop, 1, 1);
    EXPECT_FALSE(tool->OnEvent(&drag));
}

TEST_F(StoppingPointToolTest, NearlyHorizontalRaysSkipTheDragSteps) {
    EStoppingPoint* point = Point(u"stop", 500, 0);
    tool->Select(point);
    // The view looks along the ground: the ray through the centre meets no plane.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 100));
    VisVector_cl probe;
    // Confirms the premise first: if this ray met the ground, the drags below would not reach the
    // skipped step.
    ASSERT_FALSE(IntersectRayWithHeight(400, 300, 0, probe));
    const VisVector_cl start = point->mPosition;
    const VisMatrix3x3_cl turn = point->mRotation;
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    EXPECT_TRUE(View(XN_LDRAG, 400, 300));
    EXPECT_TRUE(View(XN_RDOWN, 400, 300));
    EXPECT_TRUE(View(XN_RDRAG, 400, 300));
    EXPECT_TRUE(point->mPosition.IsEqual(start, 0.0f));
    EXPECT_TRUE((point->mRotation * VisVector_cl(1, 0, 0)).IsEqual(turn * VisVector_cl(1, 0, 0), 0.0f));
}

TEST_F(StoppingPointToolTest, NewMakesAListedPointAndDeleteRemovesItForGood) {
    Point(u"first", 3000, 0);
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    EStoppingPoint* made = tool->GetCurrent();
    ASSERT_NE(made, nullptr);
    // The id is kept because made must not be used after the delete; the scene is asked by id
    // instead.
    const int32_t id = made->GetID();
    auto* list = Control<XListBox>("StopPointsList");
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(tool->GetRowIndex(), 1) << "added at the end: the list is not sorted";
    const VisVector_cl centre = Ground(400, 300);
    EXPECT_NEAR(made->mPosition.x, centre.x, 0.5f);
    // Renaming sets the row's text where it is.
    Control("Name")->SetText("Aaron's stop");
    EXPECT_TRUE(Send(XN_CHANGED, Control("Name")));
    // The new name sorts before "first", but the row stays at position 1.
    EXPECT_STREQ(list->GetItemTextAt(1), "Aaron's stop");
    EXPECT_EQ(made->GetName(), BLWString(u"Aaron's stop"));

    EXPECT_TRUE(Send(XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(S().FindStoppingPoint(id), nullptr);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_EQ(tool->GetRowIndex(), -1);
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "no step brings it back";
    // An empty choice empties the name.
    list->SelectAt(-1, 0);
    EXPECT_TRUE(Send(XN_CHANGED, list));
    EXPECT_EQ(Control("Name")->GetText(), BLString(""));
}

TEST_F(StoppingPointToolTest, PointsReadFromAMapAreListedTheResetForgetsThemAndCloseLeaves) {
    EStoppingPoint source;
    source.SetName(u"depot");
    // The process id keeps test runs at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4stp_" + std::to_string(::getpid()) + ".chunk"))
            .string();
    const BLWString name(path.c_str());
    BLFile* out = BLFileSystem::Open(name, BLFM_WRITE);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(source.WriteMapChunk(out));
    BLFileSystem::Close(&out);
    EStoppingPoint read;
    BLFile* in = BLFileSystem::Open(name, BLFM_READ);
    ASSERT_NE(in, nullptr);
    // Reading is what lists the point: AddPoint is not called here, and source, which was only
    // constructed and written, has no row.
    EXPECT_TRUE(read.ReadMapChunk(in));
    BLFileSystem::Close(&in);
    std::remove(path.c_str());
    auto* list = Control<XListBox>("StopPointsList");
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_STREQ(list->GetItemTextAt(0), "depot");
    tool->Select(&read);
    EXPECT_EQ(EStoppingPoint::GetHighlighted(), &read) << "highlighted while the window shows";
    EXPECT_TRUE(Send(XN_CLOSE, tool->GetHolder()->GetDialog()));
    EXPECT_EQ(editor->GetEditMode(), 1);
    EXPECT_EQ(EStoppingPoint::GetHighlighted(), nullptr);
    EXPECT_EQ(tool->GetCurrent(), &read) << "kept";
    // The tool still holds the address of read, a local object, so it has to forget it before the
    // test returns.
    tool->Reset();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
}

} // namespace
