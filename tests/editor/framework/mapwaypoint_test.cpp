// The map waypoint editor: points placed, hit, dragged and removed on the overview
// picture in each mode, new waypoints put where they are nearest the route, the drawn
// overlays, the mission areas edited in the scene and stepped through, and "Ok" writing
// everything back (the routes with the map, the areas to the mission info file).

#include "editor_scene_fixture.h"

#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/mapwaypointeditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XPaint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;
using Point2 = EMapWaypointEditor::Point2;

namespace {

// What the editor draws, in picture pixels.
class RecordingGraphics : public XGraphics {
public:
    // Top-left corner of the picture, set by Paint. Add subtracts it from each coordinate, so the
    // expected strings hold wherever the dialog lays the picture out.
    float ox = 0, oy = 0;
    std::vector<std::string> calls;
    // The second colour is dropped, so a line that fades between two colours records the same text
    // as a plain one.
    void DrawLine2(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t) override {
        Add("line", x1, y1, x2, y2, c1);
    }
    void DrawRect(float x1, float y1, float x2, float y2, uint32_t c) override {
        Add("rect", x1, y1, x2, y2, c);
    }
    void FillRect(float x1, float y1, float x2, float y2, uint32_t c) override {
        Add("box", x1, y1, x2, y2, c);
    }
    // Of the four corner colours the first and third are kept, enough to tell the areas' gradients
    // apart.
    void FillGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t, uint32_t c3,
                      uint32_t) override {
        Add("gradient", x1, y1, x2, y2, c1, c3);
    }

private:
    // %g writes whole coordinates without decimals, so a corner at 97 reads "97". The second
    // colour is appended only when it is not zero.
    void Add(const char* what, float x1, float y1, float x2, float y2, uint32_t c, uint32_t c2 = 0) {
        char text[128];
        std::snprintf(text, sizeof text, "%s %g %g %g %g %08x", what, x1 - ox, y1 - oy, x2 - ox, y2 - oy, c);
        std::string line = text;
        if (c2) {
            std::snprintf(text, sizeof text, " %08x", c2);
            line += text;
        }
        calls.push_back(line);
    }
};

// Drives the editor mostly as a user would: presses, drags and paints are sent as events to its
// OnEvent, and the results are read from the editor's getters or from the scene S().
class MapWaypointTest : public EditorSceneTest {
protected:
    // The base fixture must be set up first, since mod, the scene and the editor are used right
    // after it. The map base is zeroed because a point at the origin counts as unset, so each test
    // starts without a base.
    void SetUp() override {
        EditorSceneTest::SetUp();
        mod.MakeDir("Specs");
        S().mMapBase[0] = 0, S().mMapBase[1] = 0;
        editor->SetEditMode(EEditor::kModeMapProperties);
    }
    // The mission list holds raw pointers, so the places are deleted before Clear drops the nodes,
    // and both happen before the base fixture takes the scene down. Deleting a value leaves its
    // node intact, so Next(n) still works.
    void TearDown() override {
        for (auto* n = S().mMissionInfos.First(); n; n = S().mMissionInfos.Next(n)) delete n->GetValue();
        S().mMissionInfos.Clear();
        EditorSceneTest::TearDown();
    }
    EMapPropertiesDialog& Props() { return *editor->GetMapPropertiesDialog(); }
    EMapWaypointEditor& D() { return *Props().GetWaypointEditor(); }
    // The button toggles, so this may be called only while the editor is hidden; a second call in
    // a row would close it and fail the assertion.
    void Open() {
        Activate(&Props(), Props().Control("MapWaypoints"));
        ASSERT_TRUE(D().IsShown());
    }
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool ClickOn(const char* name) { return Activate(&D(), C(name)); }
    // Takes picture pixels and adds the picture's corner, because the event carries the
    // coordinates in the dialog's space. Paint takes the same corner off again, so a press at
    // (100,100) shows up in the drawing at (100,100).
    bool Picture(int type, float x, float y) {
        const XRect r = D().GetPicture()->GetRect();
        const XEvent e = XEvent::Floats(type, D().GetPicture(), r.x + x, r.y + y);
        return D().OnEvent(&e);
    }
    void Press(float x, float y) { Picture(XN_ACTIVATED, x, y); }
    void Drag(float x, float y) { Picture(XN_LDRAG, x, y); }
    void RightPress(float x, float y) { Picture(XN_RDOWN, x, y); }
    // The position in the list is also the index of the route: after PathType(2) presses go to
    // GetWaypoints(2).
    void PathType(int position) { dynamic_cast<XDropList*>(C("PathType"))->SelectAt(position); }
    // Swaps the global graphics object for the recorder during a single draw event. The old
    // pointer has to be put back before returning, as the recorder lives on this stack frame.
    std::vector<std::string> Paint() {
        RecordingGraphics recorder;
        recorder.ox = D().GetPicture()->GetRect().x, recorder.oy = D().GetPicture()->GetRect().y;
        XGraphics* kept = g_pXGraphics;
        g_pXGraphics = &recorder;
        const XEvent e = XEvent::Ints(XN_DRAWN, D().GetPicture(), 0, 0);
        D().OnEvent(&e);
        g_pXGraphics = kept;
        return recorder.calls;
    }
    // Coordinates are cut to whole numbers, so a fraction would not show in a comparison.
    static std::string Points(const std::vector<Point2>& list) {
        std::string text;
        for (const Point2& p : list)
            text += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        return text;
    }
    // Adds an area of 40 by 30 with its point 5 pixels in from the corner. The scene's list holds
    // the only lasting pointer and TearDown deletes it, so tests must not delete the result.
    EMissionPlace* AddMission(int index, int x, int y) {
        auto* place = new EMissionPlace{index, x, y, 40, 30, x + 5, y + 5};
        S().mMissionInfos.Insert(index, place);
        return place;
    }
};

TEST_F(MapWaypointTest, ShowTakesTheScenesPointsAndBecomesTheActiveToolUntilCancel) {
    S().mMapTarget[0] = 300, S().mMapTarget[1] = 200;
    S().mMapWaypoints[1] = {VisVector_cl(10, 20, 0, 1)};
    S().mMapTargetName = "Harbour";
    Open();
    EXPECT_EQ(editor->GetActiveTool(), &D());
    EXPECT_EQ(D().GetMode(), EMapWaypointEditor::kModeTarget);
    EXPECT_EQ(dynamic_cast<XToggleButton*>(C("ModeTarget"))->GetState(), 1);
    EXPECT_EQ(dynamic_cast<XToggleButton*>(C("ModeBase"))->GetState(), 0);
    EXPECT_EQ(D().GetTarget().x, 300);
    EXPECT_EQ(Points(D().GetWaypoints(1)), "(10,20)");
    EXPECT_STREQ(C("TargetName")->GetText().GetText(), "Harbour");
    // The target is moved in the editor's own copy only. Cancel throws that copy away, which is
    // why the scene still has 300 below.
    Press(100, 100);
    ClickOn("Cancel");
    EXPECT_FALSE(D().IsShown());
    EXPECT_EQ(editor->GetActiveTool(), &Props());
    EXPECT_EQ(S().mMapTarget[0], 300);
    // The button shows it again with the scene's points.
    Open();
    EXPECT_EQ(D().GetTarget().x, 300);
    Activate(&Props(), Props().Control("MapWaypoints"));
    EXPECT_FALSE(D().IsShown());
}

TEST_F(MapWaypointTest, APressOnAPointDragsItAndAPointDraggedOntoTheOriginIsUnset) {
    Open();
    Press(50, 40);
    EXPECT_EQ(D().GetTarget().x, 50);
    // Within 10 pixels: a drag, no new point.
    Press(56, 44);
    Drag(60, 50);
    EXPECT_EQ(D().GetTarget().x, 54);
    EXPECT_EQ(D().GetTarget().y, 46);
    // Each drag counts from the previous pointer position: (6,4) less (60,50) is (-54,-46), which
    // takes the target from (54,46) exactly to the origin.
    Drag(6, 4);
    EXPECT_FALSE(D().GetTarget().IsSet());
    // Unset, it is neither hit nor dragged: the press places it anew.
    Press(3, 3);
    Drag(20, 20);
    EXPECT_EQ(D().GetTarget().x, 3);
    // A right press on it resets it.
    RightPress(4, 4);
    EXPECT_FALSE(D().GetTarget().IsSet());
}

TEST_F(MapWaypointTest, NewWaypointsGoWhereTheyAreNearestTheRoute) {
    // A base or target of {} is the origin and so unset. The route is the expected order in the
    // form Points writes.
    struct Case {
        const char* name;
        Point2 base, target;
        std::vector<Point2> presses;
        const char* route;
    };
    // With two or more waypoints the nearest part of the route decides. (200,30) is 20 from the
    // segment between 100 and 300 but about 102 from those to the base and the target, so it goes
    // in the middle. Without a target, (350,10) is 50 from both the last segment and the last
    // point; the segment wins and the new point goes before the last. Without a base, (80,100) is
    // 20 from both the first point and the first segment; here the point wins and the new one goes
    // in front.
    const Case cases[] = {
        {"first into an empty route", {}, {}, {{100, 100}}, "(100,100)"},
        {"after a single one even near the base",
         {10, 10},
         {500, 10},
         {{200, 10}, {12, 12}},
         "(200,10)(12,12)"},
        {"between the first and second",
         {10, 10},
         {500, 10},
         {{100, 10}, {300, 10}, {200, 30}},
         "(100,10)(200,30)(300,10)"},
        {"before the first near the base",
         {10, 10},
         {500, 10},
         {{100, 10}, {300, 10}, {40, 30}},
         "(40,30)(100,10)(300,10)"},
        {"after the last near the target",
         {10, 10},
         {500, 10},
         {{100, 10}, {300, 10}, {450, 30}},
         "(100,10)(300,10)(450,30)"},
        {"no target: the last as a point ties with the last segment, which stays",
         {10, 10},
         {},
         {{100, 10}, {300, 10}, {350, 10}},
         "(100,10)(350,10)(300,10)"},
        {"no base: the first as a point wins a tie",
         {},
         {500, 10},
         {{100, 100}, {300, 100}, {80, 100}},
         "(80,100)(100,100)(300,100)"},
    };
    for (const Case& c : cases) {
        // The scene has to be filled before Show, which copies the points from it. Show is called
        // directly because the editor stays open between cases and the button would close it.
        S().mMapBase[0] = c.base.x, S().mMapBase[1] = c.base.y;
        S().mMapTarget[0] = c.target.x, S().mMapTarget[1] = c.target.y;
        S().mMapWaypoints[0].clear();
        D().Show();
        // In this mode the base is not hit, so the press at (12,12), close to the base at (10,10),
        // still adds a waypoint.
        D().SetMode(EMapWaypointEditor::kModeWaypoint);
        for (const Point2& p : c.presses) Press(p.x, p.y);
        EXPECT_EQ(Points(D().GetWaypoints(0)), c.route) << c.name;
    }
}

TEST_F(MapWaypointTest, WaypointsAreDraggedAndRemovedOnTheChosenPathTypeOnly) {
    Open();
    D().SetMode(EMapWaypointEditor::kModeWaypoint);
    Press(100, 100);
    Press(200, 100);
    PathType(2);
    // Route 0 already has a point here, but hits are looked for only in the chosen route, so this
    // adds a point and does not start a drag.
    Press(100, 100);
    EXPECT_EQ(Points(D().GetWaypoints(2)), "(100,100)");
    // The pointer goes from (102,102) to (112,92), a move of (10,-10), which takes the waypoint to
    // (110,90).
    Press(102, 102);
    Drag(112, 92);
    EXPECT_EQ(Points(D().GetWaypoints(2)), "(110,90)");
    EXPECT_EQ(Points(D().GetWaypoints(0)), "(100,100)(200,100)");
    PathType(0);
    // Off by (5,5) from the waypoint at (200,100), near enough to hit it; the one at (100,100) is
    // far away and stays.
    RightPress(195, 105);
    EXPECT_EQ(Points(D().GetWaypoints(0)), "(100,100)");
    // A miss removes nothing.
    RightPress(300, 300);
    EXPECT_EQ(Points(D().GetWaypoints(0)), "(100,100)");
}

TEST_F(MapWaypointTest, ThePaintDrawsTheChosenRouteFromTheBaseToTheTarget) {
    Open();
    // Nothing set: nothing drawn.
    EXPECT_TRUE(Paint().empty());
    D().SetMode(EMapWaypointEditor::kModeWaypoint);
    Press(100, 100);
    Press(200, 100);
    // Without a base the route starts at its first waypoint; without a target it ends at its last.
    EXPECT_EQ(Paint(),
              (std::vector<std::string>{"box 97 97 103 103 d03030ff", "line 100 100 200 100 ffffffff",
                                        "box 197 97 203 103 d03030ff"}));
    D().SetMode(EMapWaypointEditor::kModeTarget);
    Press(300, 50);
    D().SetMode(EMapWaypointEditor::kModeBase);
    Press(20, 20);
    // The order of the calls is checked too: each line comes before the box at its far end, and
    // the base's box comes last. Waypoint boxes reach 3 pixels from the point, those of the target
    // and the base 4.
    EXPECT_EQ(Paint(),
              (std::vector<std::string>{"line 20 20 100 100 ffffffff", "box 97 97 103 103 d03030ff",
                                        "line 100 100 200 100 ffffffff", "box 197 97 203 103 d03030ff",
                                        "line 200 100 300 50 ffffffff", "box 296 46 304 54 ffff4040",
                                        "box 16 16 24 24 ff40ff40"}));
    // Another path type is drawn at the next paint: base straight to target.
    PathType(1);
    EXPECT_EQ(Paint(), (std::vector<std::string>{"line 20 20 300 50 ffffffff", "box 296 46 304 54 ffff4040",
                                                 "box 16 16 24 24 ff40ff40"}));
}

TEST_F(MapWaypointTest, MissionAreasAreDrawnSteppedThroughAndEditedInTheScene) {
    AddMission(2, 100, 100);
    EMissionPlace* five = AddMission(5, 200, 100);
    // Lies far outside the picture, so painting has to cope with very large coordinates.
    AddMission(9, 1000000000, 0);
    Open();
    D().SetMode(EMapWaypointEditor::kModeMissions);
    EXPECT_FALSE(C("PathType")->IsVisible());
    EXPECT_TRUE(C("MissionP")->IsVisible());
    struct Step {
        const char* button;
        int current;
    };
    // Steps go to the next index in use, so down from 9 is 5, not 8. They stop at both ends and do
    // not wrap. The last step leaves 5 current, which the painting and the drags below rely on.
    for (const Step s : {Step{"MissionP", 9}, Step{"MissionP", 9}, Step{"MissionM", 5}, Step{"MissionM", 2},
                         Step{"MissionM", 2}, Step{"MissionP", 5}}) {
        ClickOn(s.button);
        EXPECT_EQ(D().GetCurrentMission(), s.current) << s.button;
        EXPECT_EQ(std::string(C("Mission")->GetText().GetText()), std::to_string(s.current));
    }
    const std::vector<std::string> painted = Paint();
    // Two calls for each of the three areas. The current one, 5, is drawn last in its own colours,
    // so it is at 4 and 5 although 9 has the higher index.
    ASSERT_EQ(painted.size(), 6u);
    EXPECT_EQ(painted[0], "rect 100 100 140 130 c0ffffff");
    EXPECT_EQ(painted[1], "gradient 105 105 113 113 e0404040 e0e0e0e0");
    EXPECT_EQ(painted[4], "rect 200 100 240 130 ffa0a0ff");
    EXPECT_EQ(painted[5], "gradient 205 105 213 113 f08080b0 f0a0a0ff");
    // A right press only records; drags move and size the current area.
    RightPress(210, 110);
    EXPECT_EQ(S().mMissionInfos.GetCount(), 3u);
    // From (210,110) the pointer moves by (10,5), so the size grows from 40 by 30 to 50 by 35.
    Picture(XN_RDRAG, 220, 115);
    EXPECT_EQ(five->mSizeX, 50);
    EXPECT_EQ(five->mSizeY, 35);
    // The press is outside the area, which does not matter: a left drag moves the current area by
    // the pointer's movement, here (-7,3). The area's point is not carried along and stays at 205.
    Press(0, 0);
    Drag(-7, 3);
    EXPECT_EQ(five->mPosX, 193);
    EXPECT_EQ(five->mPosY, 103);
    EXPECT_EQ(five->mPointX, 205);
}

// Each mode shows only its own controls: the path type with the points, the mission row
// (its caption, the two steps and the number) with the areas.
TEST_F(MapWaypointTest, EachModeShowsOnlyItsOwnControls) {
    Open();
    // Missions come first and last, so the controls are seen both to disappear and to come back
    // when the mode changes.
    for (int mode :
         {EMapWaypointEditor::kModeMissions, EMapWaypointEditor::kModeBase, EMapWaypointEditor::kModeTarget,
          EMapWaypointEditor::kModeWaypoint, EMapWaypointEditor::kModeMissions}) {
        SCOPED_TRACE(mode);
        D().SetMode(mode);
        const bool missions = mode == EMapWaypointEditor::kModeMissions;
        for (const char* name : {"MissionLabel", "MissionM", "Mission", "MissionP"})
            EXPECT_EQ(C(name)->IsVisible(), missions) << name;
        for (const char* name : {"PathTypeLabel", "PathType"})
            EXPECT_EQ(C(name)->IsVisible(), !missions) << name;
    }
}

TEST_F(MapWaypointTest, AnAreaOfAHandMadeFileStopsAtTheEndsOfItsRange) {
    EMissionPlace* huge = AddMission(1, 0, 0);
    // Two short of each end of the int range. The drag below adds 10 to the width and takes 10
    // from the height, which would overflow in plain int arithmetic; both have to stop at the
    // limit.
    huge->mSizeX = INT32_MAX - 2, huge->mSizeY = INT32_MIN + 2;
    Open();
    D().SetMode(EMapWaypointEditor::kModeMissions);
    RightPress(100, 100);
    Picture(XN_RDRAG, 110, 90);
    EXPECT_EQ(huge->mSizeX, INT32_MAX);
    EXPECT_EQ(huge->mSizeY, INT32_MIN);
    EXPECT_EQ(Paint().size(), 2u);
}

TEST_F(MapWaypointTest, OkWritesThePointsIntoTheMapAndTheAreasToTheMissionFile) {
    AddMission(3, 10, 20);
    Open();
    Press(300, 40);
    D().SetMode(EMapWaypointEditor::kModeBase);
    Press(30, 300);
    D().SetMode(EMapWaypointEditor::kModeWaypoint);
    PathType(1);
    Press(100, 200);
    // The space, comma and exclamation mark have to come through the saved map unchanged.
    C("TargetName")->SetText("Old town, north!");
    D().SetMode(EMapWaypointEditor::kModeMissions);
    ClickOn("MissionP");
    // Moves area 3 by (4,4) from (10,20), which gives the (14,24) read back at the end.
    Press(0, 0);
    Drag(4, 4);
    ClickOn("Ok");
    EXPECT_FALSE(D().IsShown());
    EXPECT_EQ(editor->GetActiveTool(), &Props());
    EXPECT_EQ(S().mMapTarget[0], 300);
    EXPECT_EQ(S().mMapBase[1], 300);
    ASSERT_EQ(S().mMapWaypoints[1].size(), 1u);
    EXPECT_EQ(S().mMapWaypoints[1][0].x, 100);
    EXPECT_STREQ(S().mMapTargetName.GetText(), "Old town, north!");
    // Checked before SaveMap: the areas are written by Ok itself, while the points reach only the
    // scene and need the map to be saved.
    EXPECT_TRUE(std::filesystem::exists(mod.Disk("Specs/missioninfos.xml")));

    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/waypoints.q4m")));
    // Empties the route and the areas in the scene, so what is found after loading can only have
    // come from the files.
    S().mMapWaypoints[1].clear();
    for (auto* n = S().mMissionInfos.First(); n; n = S().mMissionInfos.Next(n)) delete n->GetValue();
    S().mMissionInfos.Clear();
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/waypoints.q4m")));
    ASSERT_EQ(S().mMapWaypoints[1].size(), 1u);
    EXPECT_EQ(S().mMapWaypoints[1][0].y, 200);
    EXPECT_EQ(S().mMapTarget[1], 40);
    EXPECT_STREQ(S().mMapTargetName.GetText(), "Old town, north!");
    // The areas are not part of the map, so they are read from their own file by a separate call.
    S().LoadMissionInfos();
    const EMissionPlace* place = S().FindMissionPlace(3);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->mPosX, 14);
    EXPECT_EQ(place->mPosY, 24);
}

TEST_F(MapWaypointTest, EventsTheEditorDoesNotUseGoToTheMapProperties) {
    Open();
    // The close box hides it like Cancel.
    const XEvent close = XEvent::Ints(XN_CLOSE, nullptr, 0, 0);
    EXPECT_TRUE(D().OnEvent(&close));
    EXPECT_FALSE(D().IsShown());
    Open();
    // The map properties dialog's own button, sent through the editor, still works.
    EXPECT_TRUE(Activate(&D(), Props().Control("MapWaypoints")));
    EXPECT_FALSE(D().IsShown());
}

} // namespace
