// The install-point tool in the running editor: its dialog's steps and the 3-D view's
// drags that move, lengthen and turn the current point and size its install area.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/objects/EObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/world/bridgeinstallpoint.h"
#include "editor/tools/bridgeinstallpointtool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Key code the tests put into input.keysDown to play a held Ctrl. It stays down until the set is
// cleared, so a test clears it before any event that must be read without Ctrl.
constexpr int kBridgeTestLeftCtrl = 66;
// Taken from the tool itself, so that the index of the last dummy, this count less one, follows
// the tool if its pool changes size.
constexpr int kDummyCountForTest = EBridgeInstallPointTool::kDummyCount;

// A tool whose pontoon dummy measures 80 x 400 x 60.
class MeasuredTool : public EBridgeInstallPointTool {
public:
    // Returning true tells the tool that a measured box is available, so the length limits can be
    // tested with no model loaded. The half extents are 40, 200 and 30, but a new point takes just
    // the first two and keeps 100 for its height.
    bool GetPontoonBox(VisVector_cl& min, VisVector_cl& max) override {
        min = VisVector_cl(-40, -200, -30);
        max = VisVector_cl(40, 200, 30);
        return true;
    }
};

// Drives the install-point tool by handing events straight to its OnEvent instead of going through
// the desktop. The helpers take the tool as an argument because several tests build a second one,
// with its own dialog, next to the editor's active tool.
class BridgeInstallPointViewTest : public EditorSceneTest {
protected:
    // The base class must have built the editor before the mode can be set, and the mode must be
    // set before GetActiveTool returns the tool for install points. The cast is asserted, since
    // the tests use the tool without checking it again.
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        editor->SetEditMode(EEditor::kModeBridgeInstallPoints);
        tool = dynamic_cast<EBridgeInstallPointTool*>(editor->GetActiveTool());
        ASSERT_NE(tool, nullptr);
    }
    // Releases keys that a test left held, then drops the view while the scene still exists, in
    // the reverse order of SetUp.
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // Gives null both for an unknown name and for a control of another class than T, because the
    // dynamic_cast covers both cases.
    template <class T = XElement>
    T* Control(EBridgeInstallPointTool& from, const char* name) {
        return dynamic_cast<T*>(from.GetHolder()->FindControl(name));
    }
    // Plays a mouse or tick event of the 3-D view, with x and y in pixels. The result is the
    // tool's own answer, true when it has taken the event.
    static bool View(EBridgeInstallPointTool& to, int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return to.OnEvent(&e);
    }
    // Plays an event coming from one of the dialog's controls. Changing a control from code is
    // followed by this call in the tests, so that the tool reacts to it.
    static bool Send(EBridgeInstallPointTool& to, int type, XElement* sender) {
        const XEvent e = XEvent::Ints(type, sender, 0, 0);
        return to.OnEvent(&e);
    }
    // Converts a pixel to the ground point seen there, which lets expectations be computed from
    // the view instead of fixed numbers. A miss fails the test but still returns the starting
    // value (0, 0, 0), so later checks may fail along with it.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p(0, 0, 0, 1);
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    // Presses the dialog's New button and returns the point that has become current. It only
    // expects success, so callers assert on null before they use the point.
    EBridgeInstallPoint* New(EBridgeInstallPointTool& with) {
        EXPECT_TRUE(Send(with, XN_ACTIVATED, Control(with, "New")));
        return with.GetCurrent();
    }

    std::unique_ptr<ViewFromAbove> view;
    EBridgeInstallPointTool* tool = nullptr;
};

TEST_F(BridgeInstallPointViewTest, ANewPointsBoxTakesTheDummysHalfExtentsOrAHundred) {
    EBridgeInstallPoint* plain = New(*tool);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetBox().GetExtents().IsEqual(VisVector_cl(100, 100, 100), 0.0f));
    EXPECT_EQ(S().FindBridgeInstallPoint(plain->GetID()), plain);
    MeasuredTool measured;
    EBridgeInstallPoint* point = New(measured);
    ASSERT_NE(point, nullptr);
    // The height stays 100 although the measured half height is 30: only the dummy's length and
    // width shape the box.
    EXPECT_TRUE(point->GetBox().GetExtents().IsEqual(VisVector_cl(40, 200, 100), 0.0f));
    // A new point lands on the ground seen at pixel (400, 300).
    const VisVector_cl centre = Ground(400, 300);
    EXPECT_NEAR(point->GetBox().GetCenter().x, centre.x, 0.5f);
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "no step of the history";
}

TEST_F(BridgeInstallPointViewTest, LengtheningStaysBetweenOnePontoonAndThirty) {
    MeasuredTool measured;
    EBridgeInstallPoint* point = New(measured);
    ASSERT_NE(point, nullptr);
    // The pixel step that moves 5 along the world's x (and so along the box).
    const bool across = std::fabs(Ground(101, 300).x - Ground(100, 300).x) > 1.0f;
    // Depending on how the view is turned, world x runs along the screen's rows or its columns.
    // The test takes whichever one-pixel step changes x by more than 1, and keeps its sign.
    const float unit =
        across ? Ground(101, 300).x - Ground(100, 300).x : Ground(100, 301).x - Ground(100, 300).x;
    // The unit is a divisor below, and a step near zero would make the drags meaningless.
    ASSERT_GT(std::fabs(unit), 1.0f);
    // Pontoon 400: spans 405 to (400 - 12) x 30 + 25 = 11665. Each row drags one pixel
    // (lengthening or shortening) to the span given.
    struct Row {
        // Full length of the box, twice its half extent, that the drag would reach if the tool
        // accepted it.
        float spanAfter;
        // The direction of the drag, and whether the tool is expected to carry it out or leave the
        // box as it was.
        bool longer, made;
    };
    // The rows stand one unit inside and one outside each limit. A result of 406 is allowed and
    // 404 refused in either direction; 11664 is allowed from both sides and 11666 refused.
    const Row rows[] = {
        {406, true, true},   {404, true, false},   {404, false, false},
        {11664, true, true}, {11666, true, false}, {11664, false, true},
    };
    for (const Row& row : rows) {
        // The drag changes the half extent by this whole offset, so the span changes by twice as
        // much. With a step of 5, the first row starts at a half length of 203 - 5 = 198 and ends
        // at 203, a span of 406.
        const float offset = row.longer ? std::fabs(unit) : -std::fabs(unit);
        const float halfLength = row.spanAfter / 2 - offset;
        EOrientedBox box = point->GetBox();
        box.SetExtents(VisVector_cl(halfLength, 200, 100));
        point->SetBox(box);
        // Always one pixel, plus or minus: dividing by the signed unit makes a lengthening drag go
        // towards the world's +x whichever way the screen axis points.
        const float pixels = offset / unit;
        input.keysDown.insert(kBridgeTestLeftCtrl);
        View(measured, XN_ACTIVATED, 100, 300);
        EXPECT_TRUE(View(measured, XN_LDRAG, 100 + (across ? pixels : 0), 300 + (across ? 0 : pixels)));
        input.keysDown.clear();
        // A refused drag must leave the length exactly where it was, not clamp it to the nearest
        // limit.
        EXPECT_NEAR(point->GetBox().GetExtents().x, row.made ? halfLength + offset : halfLength, 0.01f)
            << row.spanAfter << " " << row.longer;
    }
    // Without the dummy to measure, lengthening does nothing.
    EBridgeInstallPoint* plain = New(*tool);
    // Uses the editor's own tool, whose dummy has no model in this test. Ctrl stays down to the
    // end, and TearDown releases it.
    input.keysDown.insert(kBridgeTestLeftCtrl);
    View(*tool, XN_ACTIVATED, 100, 300);
    View(*tool, XN_LDRAG, 130, 300);
    EXPECT_EQ(plain->GetBox().GetExtents().x, 100.0f);
}

TEST_F(BridgeInstallPointViewTest, TheAreaRadiusIsMeasuredFromThePressAndCtrlShowsTheOtherRing) {
    EBridgeInstallPoint* point = New(*tool);
    ASSERT_NE(point, nullptr);
    // Without Ctrl the press shows the markers as a whole ring. It also fixes the point from which
    // the following drag measures.
    EXPECT_TRUE(View(*tool, XN_RDOWN, 100, 300));
    EXPECT_TRUE(point->mMarkersShown) << "a view event shows the install area";
    EXPECT_TRUE(point->mWholeRing);
    input.keysDown.insert(kBridgeTestLeftCtrl);
    EXPECT_TRUE(View(*tool, XN_RDRAG, 100, 200));
    input.keysDown.clear();
    VisVector_cl d = Ground(100, 200) - Ground(100, 300);
    // Keeps w out of the length, so that just the distance between the two ground points is
    // compared.
    d.w = 0;
    EXPECT_NEAR(point->mMarkerRadius, d.GetLength(), 0.5f);
    // Makes sure the drag was long enough to set a real radius: 100 pixels at about 5 units each
    // give some 500.
    EXPECT_GT(point->mMarkerRadius, 400.0f);
    input.keysDown.insert(kBridgeTestLeftCtrl);
    // A tick is enough to switch the ring while Ctrl is held; the mouse need not move.
    View(*tool, XN_TICK, 0, 0);
    input.keysDown.clear();
    EXPECT_TRUE(point->mMarkersShown);
    EXPECT_FALSE(point->mWholeRing) << "Ctrl: the other variant";
}

TEST_F(BridgeInstallPointViewTest, DragsMoveAndTurnThePointAndTinyTurnsAreLost) {
    EBridgeInstallPoint* point = New(*tool);
    ASSERT_NE(point, nullptr);
    const VisVector_cl start = point->GetBox().GetCenter();
    View(*tool, XN_ACTIVATED, 100, 300);
    View(*tool, XN_LDRAG, 120, 300);
    // The box moves by the difference of the two ground points. It does not jump to the mouse, so
    // the point pressed may lie far from the box.
    VisVector_cl moved = Ground(120, 300) - Ground(100, 300);
    EXPECT_NEAR(point->GetBox().GetCenter().x, start.x + moved.x, 0.05f);
    EXPECT_NEAR(point->GetBox().GetCenter().y, start.y + moved.y, 0.05f);

    const VisVector_cl c = point->GetBox().GetCenter();
    float sx = 0, sy = 0;
    // The turn is measured about the box's centre, so its pixel is needed to place the mouse at
    // known angles around it.
    ASSERT_TRUE(Vision::Game.Project2D(c, sx, sy));
    // From 100 pixels beside the centre to 100 pixels above it is a quarter turn on the screen.
    // The check takes the absolute angle, as the sign depends on the view's orientation.
    View(*tool, XN_RDOWN, sx + 100, sy);
    View(*tool, XN_RDRAG, sx, sy - 100);
    const VisVector_cl x = point->GetBox().GetOrientation() * VisVector_cl(1, 0, 0);
    EXPECT_NEAR(std::fabs(std::atan2(x.y, x.x)), 1.5708f, 0.01f) << "a quarter turn";
    const VisMatrix3x3_cl turned = point->GetBox().GetOrientation();
    View(*tool, XN_RDOWN, sx + 300, sy);
    // A tenth of a pixel at a distance of 300 is about 0.1 / 300 = 0.00033 radians, under the
    // threshold. The comparison below has no tolerance, so even a minute turn would show.
    View(*tool, XN_RDRAG, sx + 300, sy + 0.1f);
    const VisVector_cl after = point->GetBox().GetOrientation() * VisVector_cl(1, 0, 0);
    EXPECT_TRUE(after.IsEqual(turned * VisVector_cl(1, 0, 0), 0.0f)) << "below 0.001 rad: no turn";
}

TEST_F(BridgeInstallPointViewTest, RenamingKeepsTheOrderTestAnswersAndDeleteRemoves) {
    EBridgeInstallPoint* b = New(*tool);
    Control(*tool, "Name")->SetText("b");
    EXPECT_TRUE(Send(*tool, XN_CHANGED, Control(*tool, "Name")));
    EBridgeInstallPoint* c = New(*tool);
    Control(*tool, "Name")->SetText("c");
    EXPECT_TRUE(Send(*tool, XN_CHANGED, Control(*tool, "Name")));
    auto* list = Control<XListBox>(*tool, "BridgeIPList");
    // A new point sorts the rows; renaming sorts nothing.
    New(*tool);
    ASSERT_EQ(list->GetCount(), 3);
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(list->GetItemTextAt(i));
    // Checks the order with BLString's own comparison, as std::string may rank the same names
    // differently.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const std::string& x, const std::string& y) {
                                   return BLString(x.c_str()).Compare(y.c_str()) < 0;
                               }))
        << rows[0] << " " << rows[1] << " " << rows[2];
    // Looks for the row of "b" instead of assuming it, because the third point carries a name
    // chosen by the tool.
    int row = 0;
    while (row < 3 && rows[size_t(row)] != "b") ++row;
    ASSERT_LT(row, 3);
    // The New above made the third point current, and an edit of the name goes to the current
    // point.
    tool->Select(b);
    Control(*tool, "Name")->SetText("zz");
    EXPECT_TRUE(Send(*tool, XN_CHANGED, Control(*tool, "Name")));
    EXPECT_STREQ(list->GetItemTextAt(row), "zz") << "in its place";
    EXPECT_EQ(b->GetName(), BLWString(u"zz"));
    EXPECT_EQ(tool->GetSelectedRow(), row);
    // Test and Delete also act on the current point, so c is chosen before either is pressed.
    tool->Select(c);

    // The message box is a global that outlives a single test, so it is made only when none exists
    // yet.
    if (!g_pXMessageBox) g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
    ASSERT_NE(g_pXMessageBox, nullptr);
    EXPECT_TRUE(Send(*tool, XN_ACTIVATED, Control(*tool, "Test")));
    ASSERT_NE(g_pXMessageBox->GetMessage(), nullptr);
    EXPECT_EQ(g_pXMessageBox->GetMessage()->GetText(), BLString("no obstacles"));

    // The ID is read first, because c must not be touched once Delete has removed it.
    const int32_t deleted = c->GetID();
    EXPECT_TRUE(Send(*tool, XN_ACTIVATED, Control(*tool, "Delete")));
    EXPECT_EQ(S().FindBridgeInstallPoint(deleted), nullptr);
    // No neighbour is made current after a deletion; the user has to choose a row again.
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    // Two rows remain and the third point's name is not fixed, so the row is found by its text.
    const int left = std::string(list->GetItemTextAt(0)) == "zz" ? 0 : 1;
    list->SelectAt(left, 0);
    EXPECT_TRUE(Send(*tool, XN_CHANGED, list));
    EXPECT_EQ(tool->GetCurrent(), b);
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

// With the pontoon dummy (here the stock box) the preview lays as many dummies as the
// box's length holds, at most 30, from end A along the point's own x axis on the box's
// bottom face; the install circle follows end A. The dummies are no obstacle to the
// point's own test.
TEST_F(BridgeInstallPointViewTest, ThePreviewLaysPontoonDummiesAlongTheBoxAndTheCircleFollows) {
    // Objects' models are entities of the physics class, as in the running editor.
    if (!Vision::GetTypeManager().FindType("SwPhysXEntity")) RegisterPhysicsEntityTypes();
    // The prototype's file must exist before the rescan, or the lookup after it finds nothing.
    mod.WriteXml("Prototypes/Vehicles/TEC/fgrb_ponton_dummy_super.q4p", Proto("dummy"));
    GetPrototypeManager()->Rescan();
    EPrototype* prototype = Prototype(EBridgeInstallPointTool::kDummyPrototype);
    ASSERT_NE(prototype, nullptr);
    const std::vector<uint8_t> box = VisStockMedia::MakeBoxModel();
    files.Put(VisStockMedia::kBoxModel, box);
    mod.WriteBytes(VisStockMedia::kBoxModel, box);
    // Set before the tool below is built, so that its dummies find a model to load and measure.
    prototype->mModelName = BLWString(VisStockMedia::kBoxModel);
    EBridgeInstallPointTool dummies;
    ASSERT_NE(dummies.GetDummy(kDummyCountForTest - 1), nullptr);
    VisVector_cl min, max;
    ASSERT_TRUE(dummies.GetPontoonBox(min, max));
    // The pontoon: the model's length along y less the 12 the pontoons overlap.
    const float pontoon = (max.y - min.y) - 12.0f;
    // Guards the rows below: they add at most 1 to a multiple of the pontoon, which has to stay
    // small beside its length.
    ASSERT_GT(pontoon, 50.0f);
    dummies.Activate();
    EXPECT_EQ(dummies.GetShownDummyCount(), 0) << "no current point";
    EBridgeInstallPoint* point = New(dummies);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->GetBox().GetExtents().IsEqual(
        VisVector_cl((max.x - min.x) / 2, (max.y - min.y) / 2, 100), 0.01f));
    ASSERT_NE(dummies.GetInstallCircle(), nullptr);
    EXPECT_TRUE(dummies.GetInstallCircle()->IsVisible());

    // Half lengths in pontoons: the bridge 2 x that long holds floor(2 x that) of them.
    struct Row {
        // Half the box's length as a multiple of the pontoon, plus a small amount that puts it
        // just over or just under a whole count.
        float pontoons, plus;
        int shown;
    };
    // The length is twice the half length: 0.5 with -1 gives a pontoon less 2, so none fits; 3
    // with 1 gives six and 2 over, so six; 60 would hold 120 but stops at 30. The row with two
    // comes last because the position checks below use the box it leaves.
    const Row rows[] = {{0.5f, -1, 0}, {0.5f, 0.5f, 1}, {3, 1, 6}, {15, 1, 30}, {60, 0, 30}, {1, 1, 2}};
    for (const Row& row : rows) {
        const float halfLength = row.pontoons * pontoon + row.plus;
        EOrientedBox placed = point->GetBox();
        placed.SetExtents(VisVector_cl(halfLength, 50, 100));
        point->SetBox(placed);
        // Changing the box directly does not go through the tool, so a tick lets the preview catch
        // up.
        View(dummies, XN_TICK, 0, 0);
        EXPECT_EQ(dummies.GetShownDummyCount(), row.shown) << halfLength;
    }
    // Two dummies: the first half a pontoon short of the box's +x end, the next a pontoon on.
    const float halfLength = point->GetBox().GetExtents().x;
    const VisVector_cl c = point->GetBox().GetCenter();
    const VisVector_cl first = dummies.GetDummy(0)->mPosition, second = dummies.GetDummy(1)->mPosition;
    EXPECT_NEAR(first.x, c.x + halfLength - pontoon / 2, 0.05f);
    EXPECT_NEAR(first.y, c.y, 0.05f);
    // The box's half height is 100, so its bottom is at c.z - 100, and half the model's height
    // lifts the dummy to rest on it.
    EXPECT_NEAR(first.z, c.z - 100 + (max.z - min.z) / 2, 0.05f) << "on the box's bottom face";
    EXPECT_NEAR(second.x, first.x - pontoon, 0.05f);
    EXPECT_TRUE(point->IsInstallAreaFree()) << "the preview is not in the way";

    // A quarter turn lays them along y; the circle stays on end A.
    point->Rotate(90.0f);
    View(dummies, XN_TICK, 0, 0);
    // Compares the two dummies with each other, which makes the check independent of where the
    // turned bridge lies.
    const VisVector_cl turned = dummies.GetDummy(1)->mPosition - dummies.GetDummy(0)->mPosition;
    EXPECT_NEAR(std::fabs(turned.y), pontoon, 0.05f);
    EXPECT_NEAR(turned.x, 0.0f, 0.05f);
    View(dummies, XN_ACTIVATED, 100, 300);
    View(dummies, XN_LDRAG, 130, 300);
    // Read right after the drag with no tick between, so the circle must have moved within the
    // drag event itself.
    const VisVector_cl centre = dummies.GetInstallCircle()->GetMeshObject()->mCentre;
    EXPECT_NEAR(centre.x, point->mEndA.x, 0.05f);
    EXPECT_NEAR(centre.y, point->mEndA.y, 0.05f);

    dummies.Deactivate();
    EXPECT_EQ(dummies.GetShownDummyCount(), 0);
    EXPECT_FALSE(dummies.GetInstallCircle()->IsVisible());
}

} // namespace
