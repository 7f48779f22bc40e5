// The start and entry points tool in the running editor: the list that follows the scene
// (map reads, making, deleting and their steps), Shift+click picking by the mouse ray,
// dragging and turning in the 3-D view.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/shapes/startentrypoint.h"
#include "editor/tools/startentrypointtool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace editortest;

namespace {

// Key numbers for input.keysDown. The two Ctrl keys have separate numbers, so a test can hold one
// without the other.
constexpr int kStartEntryShift = 64;
constexpr int kStartEntryLeftCtrl = 66;
constexpr int kStartEntryRightCtrl = 67;

// Drives the tool in its own mode, which SetUp enters before any point exists. The list is then
// kept up to date point by point: AddPoint, a map read, the New and Delete buttons and their steps
// each change it. View events pass through the editor and dialog events go straight to the tool,
// and the results are read from the points, the list rows and the undo history.
class StartEntryPointToolTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        tool = EStartEntryPointTool::GetInstance();
        ASSERT_NE(tool, nullptr);
        editor->SetEditMode(EEditor::kModeStartEntryPoints);
    }
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // A point of the scene listed as a map read would list it.
    EStartEntryPoint* Point(const char16_t* name, float x, float y, float z = 0) {
        EStartEntryPoint* point = S().CreateStartEntryPoint();
        point->SetName(name);
        point->mPosition = VisVector_cl(x, y, z, 1);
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
    bool Send(int type, XElement* sender) {
        const XEvent e = XEvent::Ints(type, sender, 0, 0);
        return tool->OnEvent(&e);
    }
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
    // Gives an empty text when no row is selected or the row has no text, since a std::string must
    // not be built from a null pointer. The selection is looked up with GetItemText, while Rows
    // goes by position with GetItemTextAt.
    std::string SelectedRow() {
        auto* list = Control<XListBox>("PointList");
        const char* text = list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "";
    }

    std::unique_ptr<ViewFromAbove> view;
    EStartEntryPointTool* tool = nullptr;
};

TEST_F(StartEntryPointToolTest, ShiftClickPicksTheFirstPointWithinItsRadiusOfTheMouseRay) {
    const VisVector_cl g = Ground(100, 300);
    // Far below the ground but 60 from the vertical ray; beside it 150 from the ray.
    EStartEntryPoint* deep = Point(u"deep", g.x + 60, g.y, -5000);
    EStartEntryPoint* beside = Point(u"beside", g.x + 150, g.y);
    // Closer to the ray than deep, 40 against 60, yet not picked: the first point within reach in
    // identifier order wins, not the nearest.
    EStartEntryPoint* later = Point(u"later", g.x - 40, g.y);
    ASSERT_LT(deep->GetID(), later->GetID());
    // Out of reach and current, so a successful pick shows as a change.
    tool->Select(beside);
    input.keysDown.insert(kStartEntryShift);
    EXPECT_TRUE(View(XN_ACTIVATED, 100, 300));
    EXPECT_EQ(tool->GetCurrent(), deep) << "nearest to the line, first in key order";
    EXPECT_EQ(SelectedRow(), "deep");
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "a pick opens no move";

    // On a button: a pick there leaves the button idle.
    input.x = 100, input.y = 300;
    tool->Select(beside);
    const int points = S().mStartEntryPoints.GetCount();
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    EXPECT_EQ(tool->GetCurrent(), deep);
    EXPECT_EQ(S().mStartEntryPoints.GetCount(), points);
    // Nothing within reach: the button does its work.
    input.x = 10, input.y = 10;
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    EXPECT_EQ(S().mStartEntryPoints.GetCount(), points + 1);
}

TEST_F(StartEntryPointToolTest, ARowChoiceLeavesThePointWhereItIsAndAPickPlacesItOnTheFloor) {
    EStartEntryPoint* point = Point(u"p", 0, 0);
    Point(u"q", 3000, 0);
    // Lifted after it was listed, so that any placing on the floor shows as a changed height.
    point->mPosition.z = 700;
    auto* list = Control<XListBox>("PointList");
    list->SelectAt(0, 0);
    ASSERT_EQ(SelectedRow(), "p");
    // Choosing a row makes the point current without moving it, whereas Select, called below, also
    // places it. Merely browsing the list must not change the map.
    EXPECT_TRUE(Send(XN_CHANGED, list));
    EXPECT_EQ(tool->GetCurrent(), point);
    EXPECT_EQ(point->mPosition.z, 700.0f) << "not placed again";
    EXPECT_EQ(Control("PointName")->GetText(), BLString("p"));
    tool->Select(point);
    EXPECT_NE(point->mPosition.z, 700.0f) << "placed on the floor";
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "without a step";
}

TEST_F(StartEntryPointToolTest, RenamingSortsTheListAndKeepsThePointSelected) {
    Point(u"bravo", 0, 0);
    EStartEntryPoint* charlie = Point(u"charlie", 500, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "charlie"}));
    ASSERT_EQ(tool->GetCurrent(), charlie);
    // The current point moves from row 1 to row 0, so the selection has to follow the point and
    // not stay on its old row.
    Control("PointName")->SetText("alpha");
    EXPECT_TRUE(Send(XN_CHANGED, Control("PointName")));
    EXPECT_EQ(charlie->GetName(), BLWString(u"alpha"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_EQ(SelectedRow(), "alpha");
    EXPECT_EQ(tool->GetCurrent(), charlie);
}

TEST_F(StartEntryPointToolTest, MakingUndoneRemovesPointAndRowAndRedoneBringsBothBack) {
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    EStartEntryPoint* made = tool->GetCurrent();
    ASSERT_NE(made, nullptr);
    const int32_t id = made->GetID();
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(made->mRadius, 100.0f);
    // New leaves two steps, so it takes two undos to get rid of the point.
    ASSERT_EQ(EUndoDialog::GetPosition(), 2) << "the making and the point's own placing";
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindStartEntryPoint(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    // One redo is enough to bring back the point, its row and the selection, as the making is the
    // first of the two steps.
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindStartEntryPoint(id), made);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(tool->GetCurrent(), made);
    EXPECT_GE(Control<XListBox>("PointList")->GetSelected(), 0);

    // Deleted: the step owns the point; forgetting the history deletes it.
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(S().FindStartEntryPoint(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    // The deletion is in force and its step holds the point, so clearing the history is what ends
    // the point's life.
    ClearUndoHistory();
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("Delete"))) << "without a point";
}

TEST_F(StartEntryPointToolTest, APressAndItsDragAreOneStepAndTheReleaseClosesIt) {
    const VisVector_cl g = Ground(100, 300);
    // Standing exactly where the press lands, the point should end up right under the mouse, as
    // start + (to - from) is then simply to.
    EStartEntryPoint* point = Point(u"p", g.x, g.y);
    const VisVector_cl start = point->mPosition;
    EXPECT_TRUE(View(XN_ACTIVATED, 100, 300));
    EXPECT_TRUE(tool->IsAnchorValid());
    EXPECT_TRUE(View(XN_LDRAG, 110, 300));
    // A second drag event checks that the movement is measured from the press and not added up
    // twice.
    EXPECT_TRUE(View(XN_LDRAG, 120, 320));
    const VisVector_cl to = Ground(120, 320);
    EXPECT_NEAR(point->mPosition.x, to.x, 0.01f);
    EXPECT_NEAR(point->mPosition.y, to.y, 0.01f);
    // Event 1 ends the press. The open group must be closed by it, or later changes would join the
    // same step.
    View(1, 120, 320);
    EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr);
    // The press, both drags and the release together count as one step, so a single undo returns
    // to the start.
    ASSERT_EQ(EUndoDialog::GetPosition(), 1);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_NEAR(point->mPosition.x, start.x, 0.01f);
    EXPECT_NEAR(point->mPosition.y, start.y, 0.01f);
}

TEST_F(StartEntryPointToolTest, OnlyTheLeftCtrlKeyTurnsThePointAndRightEventsStayWithTheTool) {
    const VisVector_cl g = Ground(100, 300);
    EStartEntryPoint* point = Point(u"p", g.x, g.y);
    const VisVector_cl before = point->mDirection;
    struct Row {
        int key; // 0: none
        bool turns;
    };
    // No key and the right Ctrl key must leave the direction alone; only the left one turns the
    // point. In all three cases the right button's events are still taken.
    for (const Row& row : {Row{0, false}, Row{kStartEntryRightCtrl, false}, Row{kStartEntryLeftCtrl, true}}) {
        // Restored for each row, so a turn in one cannot show up in the next.
        point->mDirection = before;
        if (row.key) input.keysDown.insert(row.key);
        EXPECT_TRUE(View(XN_RDOWN, 100, 200)) << "taken, not passed on";
        EXPECT_TRUE(View(XN_RDRAG, 100, 200));
        View(2, 100, 200);
        input.keysDown.clear();
        const VisVector_cl toward = Ground(100, 200);
        if (row.turns) {
            // The expected direction is the flat vector from the point to the ground under the
            // mouse, scaled to length 1, with no height part.
            const float dx = toward.x - g.x, dy = toward.y - g.y, length = std::sqrt(dx * dx + dy * dy);
            EXPECT_NEAR(point->mDirection.x, dx / length, 1e-4f);
            EXPECT_NEAR(point->mDirection.y, dy / length, 1e-4f);
            EXPECT_EQ(point->mDirection.z, 0.0f);
        } else {
            // A tolerance of 0 asks for exactly the old values: not turning means not writing a
            // nearly equal direction.
            EXPECT_TRUE(point->mDirection.IsEqual(before, 0.0f)) << row.key;
        }
    }
}

TEST_F(StartEntryPointToolTest, ATurnTowardNoGroundIsSkipped) {
    EStartEntryPoint* point = Point(u"p", 0, 0);
    point->mDirection = VisVector_cl(0, 1, 0, 1);
    // The view looks up: no ray under the mouse meets the ground.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(0, 0, -1, 0, 1, 0, 1, 0, 0),
                                                              VisVector_cl(0, 0, 2000));
    // Confirms that the pick fails for this view, as the case depends on it.
    VisVector_cl probe;
    ASSERT_FALSE(PickGroundPoint(400, 300, probe));
    // The left Ctrl key would normally turn the point, so only the failed pick can keep the
    // direction as it was.
    input.keysDown.insert(kStartEntryLeftCtrl);
    EXPECT_TRUE(View(XN_RDOWN, 400, 300));
    EXPECT_TRUE(View(XN_RDRAG, 420, 300));
    View(2, 420, 300);
    EXPECT_TRUE(point->mDirection.IsEqual(VisVector_cl(0, 1, 0), 0.0f)) << "not turned toward (0, 0, 0)";
}

TEST_F(StartEntryPointToolTest, PointsReadFromAMapAreListedAndTheResetForgetsThem) {
    EStartEntryPoint source;
    source.SetName(u"gate");
    // The process number in the name keeps test programs running at the same time from sharing the
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4sep_" + std::to_string(::getpid()) + ".chunk"))
            .string();
    const BLWString name(path.c_str());
    BLFile* out = BLFileSystem::Open(name, BLFM_WRITE);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(source.WriteMapChunk(out));
    // Closed before the file is opened again, so that everything written can be read.
    BLFileSystem::Close(&out);
    EStartEntryPoint read;
    BLFile* in = BLFileSystem::Open(name, BLFM_READ);
    ASSERT_NE(in, nullptr);
    // The test does not call AddPoint here: reading the chunk has to list the point and make it
    // current by itself.
    EXPECT_TRUE(read.ReadMapChunk(in));
    BLFileSystem::Close(&in);
    std::remove(path.c_str());
    EXPECT_EQ(Rows(), std::vector<std::string>{"gate"});
    EXPECT_EQ(tool->GetCurrent(), &read);
    // The tool holds a pointer to a local object here, so it must let go of it before the test
    // returns and the object is destroyed.
    tool->Reset();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
}

TEST_F(StartEntryPointToolTest, TheCloseButtonLeavesTheMode) {
    Point(u"p", 0, 0);
    EXPECT_TRUE(tool->GetHolder()->GetDialog()->IsVisible());
    // The close event comes with the dialog itself as the sender. It must end the mode as well as
    // hide the dialog, and leaving the mode also drops the current point.
    EXPECT_TRUE(Send(XN_CLOSE, tool->GetHolder()->GetDialog()));
    EXPECT_FALSE(tool->GetHolder()->GetDialog()->IsVisible());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_EQ(editor->GetEditMode(), 1);
}

} // namespace
