// The entries and exits dialog: one entry per category and vehicle type, the entry's
// length by clicks and held buttons, picking, dragging and turning points in the view,
// the exit list of the selected category, the vehicle type list and the hand-back of the
// active tool to the map properties dialog.

#include "editor_scene_fixture.h"
#include "view_from_above.h"

#include "Game/scene/scenecamera.h"
#include "Game/scene/weatherlayers.h"
#include "editor/framework/entryexitdialog.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/vcollision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Drives the entries and exits dialog with the events a user's mouse and typing would cause, then
// compares the scene's point list and the dialog's own state with what is expected. SetUp opens
// the dialog through its button in the map properties dialog, so each test starts with it as the
// active tool. Control events go straight to the dialog, while view events go through the editor,
// which offers them to the active tool first. The point list is the scene's own vector: tests put
// points into it directly, and the dialog's selection is a pointer into it. An index or reference
// into that vector is therefore good only until the next add or remove.
class EntryExitTest : public EditorSceneTest {
protected:
    // The order matters: the base builds the editor, the view from above is in place before
    // anything is picked, and the map properties mode is on before its button is pressed.
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        editor->SetEditMode(EEditor::kModeMapProperties);
        Activate(&Props(), Props().Control("EntryExit"));
    }
    // The collision geometry is global, so a platform left behind would change the heights found
    // by later tests. The view goes before the base takes the scene down, the reverse of SetUp.
    void TearDown() override {
        Vision::CollisionToolkit.RemoveAllStaticGeometry();
        view.reset();
        EditorSceneTest::TearDown();
    }
    EMapPropertiesDialog& Props() { return *editor->GetMapPropertiesDialog(); }
    EEntryExitDialog& D() { return *Props().GetEntryExitDialog(); }
    // An unknown name fails the test but does not stop it: the null is returned, and a caller that
    // dereferences it crashes right after the message.
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool ClickOn(const char* name) { return Activate(&D(), C(name)); }
    // The first integer of the held event is the time in milliseconds the button has been down,
    // from which the dialog works out the number of steps.
    bool Hold(const char* name, int milliseconds) {
        const XEvent e = XEvent::Ints(XN_HELD, C(name), milliseconds, 0);
        return D().OnEvent(&e);
    }
    // Tests that set a text or a selection in code send this afterwards, as the dialog acts on the
    // event.
    void Changed(const char* name) {
        const XEvent e = XEvent::Ints(XN_CHANGED, C(name), 0, 0);
        D().OnEvent(&e);
    }
    // Despite its name the control "VehicleType" picks the category: 0 land, 1 sea, 2 air. The
    // vehicle type itself is chosen in "GroundVehicles".
    void ChooseCategory(int id) {
        dynamic_cast<XDropList*>(C("VehicleType"))->Select(id);
        Changed("VehicleType");
    }
    // A view event at a pixel through the editor's dispatch (the active tool first).
    bool ViewEvent(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return editor->OnEvent(&e);
    }
    // Pixel to ground position, used to work out expected values. A pixel that misses the ground
    // fails the test, but the call still returns.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p;
        EXPECT_TRUE(PickViewGroundPoint(x, y, p));
        return p;
    }
    std::vector<EEntryExitPoint>& Points() { return S().mEntryExitPoints; }
    // Kind 0 is an entry and 1 an exit; the category goes into mKey and the vehicle type into
    // mValue. Length and direction keep the defaults of the type.
    static EEntryExitPoint At(int kind, int category, float x, float y, float z = 0) {
        EEntryExitPoint p;
        p.mKind = kind, p.mKey = category, p.mValue = EEntryExitDialog::kAnyVehicle;
        p.mX = x, p.mY = y, p.mZ = z;
        return p;
    }
    // Texts in row order, so a comparison checks numbering and order together.
    std::vector<std::string> ExitItems() {
        auto* list = dynamic_cast<XListBox*>(C("ExitList"));
        std::vector<std::string> items;
        for (int i = 0; i < list->GetCount(); ++i) items.push_back(list->GetItemTextAt(i));
        return items;
    }

    std::unique_ptr<ViewFromAbove> view;
};

TEST_F(EntryExitTest, ShowMakesItTheActiveToolAndHidingGivesItBack) {
    EXPECT_TRUE(D().IsShown());
    EXPECT_EQ(editor->GetActiveTool(), &D());
    // Closing has to hand the active tool back to the owner, or view events would go on to a
    // hidden dialog.
    ClickOn("Ok");
    EXPECT_FALSE(D().IsShown());
    EXPECT_EQ(editor->GetActiveTool(), &Props());
    // The owner's button shows it again and hides it; the owner's Ok hides it too.
    Activate(&Props(), Props().Control("EntryExit"));
    EXPECT_EQ(editor->GetActiveTool(), &D());
    // The same button works as a toggle: the press before showed the dialog, this one hides it.
    Activate(&Props(), Props().Control("EntryExit"));
    EXPECT_EQ(editor->GetActiveTool(), &Props());
    Activate(&Props(), Props().Control("EntryExit"));
    Activate(&Props(), Props().Control("Ok"));
    EXPECT_FALSE(D().IsShown());
    // The owner's Ok also ends the map properties mode, so the editor is back in the scene mode.
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene);
}

// The tool may be handed back only while the dialog still holds it. Here the terrain mode has
// taken over, and an unconditional hand-back would make the map properties dialog the active tool
// in the terrain mode.
TEST_F(EntryExitTest, LeftOpenInAnotherModeItsOkLeavesThatModesToolActive) {
    editor->SetEditMode(EEditor::kModeTerrain);
    XListener* terrain = editor->GetActiveTool();
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(D().IsShown());
    ClickOn("Ok");
    EXPECT_FALSE(D().IsShown());
    EXPECT_EQ(editor->GetActiveTool(), terrain);
}

TEST_F(EntryExitTest, AddingAnEntryTwiceLeavesOneAtTheScreenCentre) {
    const VisVector_cl centre = Ground(XScreenWidth() * 0.5f, XScreenHeight() * 0.5f);
    EXPECT_TRUE(ClickOn("EntryAdd"));
    // Moving the first entry away makes the second click visible. Had the click done nothing, the
    // entry would stay 777 off the centre; had it appended, there would be two entries.
    Points()[0].mX += 777;
    EXPECT_TRUE(ClickOn("EntryAdd"));
    ASSERT_EQ(Points().size(), 1u);
    // This reference is not used after the next "EntryAdd", which can reallocate the vector.
    const EEntryExitPoint& entry = Points()[0];
    EXPECT_EQ(entry.mKind, 0);
    EXPECT_EQ(entry.mKey, 0);
    EXPECT_EQ(entry.mValue, 500);
    EXPECT_FLOAT_EQ(entry.mX, centre.x);
    EXPECT_FLOAT_EQ(entry.mY, centre.y);
    EXPECT_EQ(entry.mDistance, 1400);
    EXPECT_EQ(entry.mDirX, 1);
    // The selection has to point at the element now in the vector, not at one that was replaced.
    EXPECT_EQ(D().GetSelected(), &Points()[0]);
    EXPECT_STREQ(C("EntryLength")->GetText().GetText(), "1400");
    EXPECT_TRUE(C("EntryRemove")->IsActive());
    // Another vehicle type has an entry of its own.
    auto* vehicles = dynamic_cast<XListBox*>(C("GroundVehicles"));
    // Row 1 holds vehicle type 1. An entry is identified by category and vehicle type together, so
    // the next add makes a second one instead of replacing the first.
    vehicles->SelectAt(1, 0);
    Changed("GroundVehicles");
    EXPECT_EQ(D().GetVehicleType(), 1);
    ClickOn("EntryAdd");
    EXPECT_EQ(Points().size(), 2u);
    EXPECT_EQ(Points()[1].mValue, 1);
    // Removes the entry of the vehicle type now chosen: type 1 goes, the one for 500 stays, and
    // nothing is selected afterwards.
    ClickOn("EntryRemove");
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(Points()[0].mValue, 500);
    EXPECT_EQ(D().GetSelected(), nullptr);
}

TEST_F(EntryExitTest, TheEntryLengthStepsByClicksAndFasterWhileHeldWithinItsRange) {
    struct Case {
        const char* button;
        int heldMs; // 0: a click
        float before, after;
    };
    // A click moves the length by 1, a hold by 1 for each full 250 ms. 2000 ms gives 8 steps, so
    // 1400 becomes 1408; 2100 ms also gives 8, and 9995 + 8 = 10003 is cut to 10000. 1000 ms down
    // from 3 would be -1 and ends at 0, while 249 ms is not yet a step.
    const Case cases[] = {
        {"EntryLengthPlus", 0, 1400, 1401},    {"EntryLengthMinus", 0, 1400, 1399},
        {"EntryLengthPlus", 2000, 1400, 1408}, {"EntryLengthPlus", 2100, 9995, 10000},
        {"EntryLengthMinus", 1000, 3, 0},      {"EntryLengthMinus", 0, 0, 0},
        {"EntryLengthPlus", 0, 10000, 10000},  {"EntryLengthPlus", 249, 100, 100},
    };
    ClickOn("EntryAdd");
    for (const Case& c : cases) {
        Points()[0].mDistance = c.before;
        // The event counts as used even when the length cannot move, as at 0 or 10000.
        EXPECT_TRUE(c.heldMs ? Hold(c.button, c.heldMs) : ClickOn(c.button)) << c.button;
        EXPECT_EQ(Points()[0].mDistance, c.after) << c.button << " " << c.heldMs;
        // The box shows the length without decimals and has to follow each step.
        EXPECT_EQ(std::string(C("EntryLength")->GetText().GetText()), std::to_string(int(c.after)));
    }
    // Typed: read as a number and held to the range.
    for (const auto& [typed, length] :
         {std::pair{"250.7", 250.7f}, {"20000", 10000.0f}, {"-5", 0.0f}, {"nan", 0.0f}, {"77", 77.0f}}) {
        // A typed fraction is kept, so 250.7 stays 250.7. "nan" is a case of its own because a NaN
        // compares false with both ends of a range and can slip through a plain limit check; it
        // has to end as 0.
        C("EntryLength")->SetText(typed);
        Changed("EntryLength");
        EXPECT_FLOAT_EQ(Points()[0].mDistance, length) << typed;
    }
    // Without an entry the buttons do nothing and typing clears the box.
    ClickOn("EntryRemove");
    EXPECT_TRUE(Hold("EntryLengthPlus", 2000));
    C("EntryLength")->SetText("55");
    Changed("EntryLength");
    // With no entry there is nothing the number could belong to, so the box must not keep showing
    // 55.
    EXPECT_STREQ(C("EntryLength")->GetText().GetText(), "");
    EXPECT_TRUE(Points().empty());
}

TEST_F(EntryExitTest, ALeftPressPicksThePointWithinThreeHundredAndAlwaysSetsTheAnchor) {
    const float px = 300, py = 200;
    const VisVector_cl g = Ground(px, py);
    struct Case {
        float offset;
        bool picked;
    };
    for (const Case c : {Case{299, true}, Case{300, false}, Case{-150, true}}) {
        Points().clear();
        // A point far out of reach in a third category: picking it by mistake would set category
        // 2, which neither outcome expects.
        Points().push_back(At(1, 2, g.x + 5000, g.y));
        // Placed at the ground's own height, so the offset is the whole distance to the pressed
        // spot. The limit is exclusive: 299 picks, 300 does not, and -150 shows that the side does
        // not matter.
        Points().push_back(At(1, 1, g.x + c.offset, g.y, g.z));
        // Each round starts from category 0, because a successful pick leaves the picked point's
        // category chosen.
        ChooseCategory(0);
        EXPECT_TRUE(ViewEvent(XN_ACTIVATED, px, py));
        EXPECT_EQ(D().GetSelected() == &Points()[1], c.picked) << c.offset;
        EXPECT_EQ(D().GetCategory(), c.picked ? 1 : 0) << c.offset;
        // The anchor is where the next drag measures from, so it is set even when the press hits
        // no point. Its height is held at 0.
        EXPECT_FLOAT_EQ(D().GetAnchor().x, g.x);
        EXPECT_FLOAT_EQ(D().GetAnchor().y, g.y);
        EXPECT_EQ(D().GetAnchor().z, 0);
    }
}

TEST_F(EntryExitTest, ADraggedPointLandsOnTheFirstSurfaceBelowOrKeepsItsHeight) {
    // A platform 300 high, 1000 wide, under the pixels right of the centre; none at the centre.
    const float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    // Both spots are picked before the platform exists, so they come from the bare ground.
    const VisVector_cl start = Ground(cx, cy), east = Ground(cx + 300, cy);
    auto platform = std::make_shared<VisTraceMesh_cl>();
    const float x0 = east.x - 500, x1 = east.x + 500, y0 = east.y - 500, y1 = east.y + 500;
    // Two triangles share the diagonal from (x0, y0) to (x1, y1) and together cover the square.
    platform->AddTriangle({x0, y0, 300}, {x1, y0, 300}, {x1, y1, 300});
    platform->AddTriangle({x0, y0, 300}, {x1, y1, 300}, {x0, y1, 300});
    Vision::CollisionToolkit.AddStaticGeometry(platform, VisMatrix3x3_cl(), {0, 0, 0});
    // A height of 77 lies below the platform's 300. The later rise to 300 shows that the surface
    // is looked for from above, not downwards from the point itself.
    Points().push_back(At(0, 0, start.x, start.y, 77));
    ViewEvent(XN_ACTIVATED, cx, cy);
    ASSERT_EQ(D().GetSelected(), &Points()[0]);
    struct Step {
        float x, y;
        float expectedZ;
    };
    // Off the platform it keeps the height it has; on it, it lies at 300.
    for (const Step s : {Step{cx - 40, cy, 77}, Step{cx + 300, cy, 300}, Step{cx + 320, cy + 10, 300}}) {
        // Position and anchor are read before the drag, because the expected place is the old
        // position plus the way the mouse made over the ground: from 100, with the anchor at 100
        // and the mouse now at 60, the point goes to 60.
        const VisVector_cl before(Points()[0].mX, Points()[0].mY, 0);
        const VisVector_cl anchor = D().GetAnchor();
        EXPECT_TRUE(ViewEvent(XN_LDRAG, s.x, s.y));
        VisVector_cl g;
        ASSERT_TRUE(PickViewGroundPoint(s.x, s.y, g));
        EXPECT_NEAR(Points()[0].mX, before.x + g.x - anchor.x, 0.01f);
        EXPECT_NEAR(Points()[0].mY, before.y + g.y - anchor.y, 0.01f);
        // The first step finds no surface and keeps 77. The other two lie on the platform; the
        // last also moves in y.
        EXPECT_NEAR(Points()[0].mZ, s.expectedZ, 0.01f) << s.x;
    }
}

TEST_F(EntryExitTest, ARightPressTurnsTheSelectedPointTowardsTheMouse) {
    const float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    const VisVector_cl at = Ground(cx, cy);
    Points().push_back(At(1, 0, at.x, at.y));
    ViewEvent(XN_ACTIVATED, cx, cy);
    const VisVector_cl g = Ground(cx, cy - 100);
    EXPECT_TRUE(ViewEvent(XN_RDOWN, cx, cy - 100));
    // The direction is a unit vector in the ground plane; the height difference plays no part.
    VisVector_cl d(g.x - at.x, g.y - at.y, 0);
    d.Normalize();
    EXPECT_NEAR(Points()[0].mDirX, d.x, 1e-4f);
    EXPECT_NEAR(Points()[0].mDirY, d.y, 1e-4f);
    // Over the point itself it keeps its direction.
    EXPECT_TRUE(ViewEvent(XN_RDRAG, cx, cy));
    // The mouse is on the point, so the vector between them has no length and gives no direction.
    // Turning by it would lose the last good one.
    EXPECT_NEAR(Points()[0].mDirY, d.y, 1e-4f);
}

TEST_F(EntryExitTest, TheExitListNumbersTheExitsOfTheSelectedCategoryOnly) {
    Points().push_back(At(1, 0, 0, 0));
    Points().push_back(At(1, 1, 100, 0));
    Points().push_back(At(0, 0, 200, 0));
    Points().push_back(At(1, 0, 300, 0));
    ChooseCategory(0);
    // Numbers count within the category, not in the vector: points 0 and 3 become "Exit1" and
    // "Exit2", and the sea exit and the land entry between them are skipped.
    EXPECT_EQ(ExitItems(), (std::vector<std::string>{"Exit1", "Exit2"}));
    EXPECT_TRUE(C("ExitRemove")->IsActive());
    ChooseCategory(2);
    EXPECT_TRUE(ExitItems().empty());
    // An empty list leaves nothing to remove or go to, so both buttons are off.
    EXPECT_FALSE(C("ExitRemove")->IsActive());
    EXPECT_FALSE(C("ExitGoto")->IsActive());
    ChooseCategory(1);
    EXPECT_EQ(ExitItems(), std::vector<std::string>{"Exit1"});
    // A new exit of the category is added and selected.
    ClickOn("ExitAdd");
    EXPECT_EQ(ExitItems(), (std::vector<std::string>{"Exit1", "Exit2"}));
    auto* list = dynamic_cast<XListBox*>(C("ExitList"));
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "Exit2");
    EXPECT_EQ(Points().back().mKind, 1);
    EXPECT_EQ(Points().back().mKey, 1);
    // An exit has no length, whereas a new entry starts with 1400.
    EXPECT_EQ(Points().back().mDistance, 0);
    // Picking the first item selects its point; ExitRemove deletes it.
    list->SelectAt(0, 0);
    Changed("ExitList");
    // Row 0 of the sea list stands for element 1 of the vector, so the row has to be translated
    // and not used as an index.
    EXPECT_EQ(D().GetSelected(), &Points()[1]);
    ClickOn("ExitRemove");
    EXPECT_EQ(Points().size(), 4u);
    // After the removal the land entry has moved from index 2 to 1, which shows that the right
    // element went.
    EXPECT_EQ(Points()[1].mKind, 0);
    EXPECT_EQ(D().GetSelected(), nullptr);
}

TEST_F(EntryExitTest, ExitRemoveDeletesAnEntryPickedInTheView) {
    const float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    const VisVector_cl at = Ground(cx, cy);
    Points().push_back(At(1, 0, at.x + 5000, at.y));
    Points().push_back(At(0, 0, at.x, at.y));
    ViewEvent(XN_ACTIVATED, cx, cy);
    // The button acts on the selected point, whatever its kind. Here that is an entry picked at
    // the centre, and the exit 5000 away has to survive.
    ClickOn("ExitRemove");
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(Points()[0].mKind, 1);
}

TEST_F(EntryExitTest, SeaAndAirEmptyTheVehicleListAndLandFillsItAgain) {
    auto* vehicles = dynamic_cast<XListBox*>(C("GroundVehicles"));
    ASSERT_EQ(vehicles->GetCount(), EEntryExitDialog::kGroundVehicleCount);
    EXPECT_STREQ(vehicles->GetItemTextAt(0), "All Squad Vehicles");
    EXPECT_STREQ(vehicles->GetItemTextAt(8), "FireFighters TLF HISTORIC");
    // Row and type differ: row 30 carries type 202 and row 5 type 6. The dialog has to read the
    // type from the item's data.
    EXPECT_EQ(vehicles->GetItemDataAt(30), 202);
    vehicles->SelectAt(5, 0);
    Changed("GroundVehicles");
    EXPECT_EQ(D().GetVehicleType(), 6);
    for (int category : {2, 1}) {
        ChooseCategory(category);
        EXPECT_EQ(vehicles->GetCount(), 0) << category;
        EXPECT_FALSE(vehicles->IsActive()) << category;
        // The land vehicle chosen before must not stay in force for sea or air, or new points
        // there would carry type 6.
        EXPECT_EQ(D().GetVehicleType(), 500) << category;
    }
    ChooseCategory(0);
    EXPECT_EQ(vehicles->GetCount(), EEntryExitDialog::kGroundVehicleCount);
    EXPECT_TRUE(vehicles->IsActive());
    // The earlier choice of row 5 is not restored; the refilled list starts at its first row, type
    // 500.
    EXPECT_EQ(vehicles->GetSelectedIndex(), 0);
    EXPECT_EQ(D().GetVehicleType(), 500);
}

// Names are compared letter by letter, spelling included. Ids outside the table, such as 19 and
// -1, get the same text as 500, so a caller has a name to print for them too.
TEST_F(EntryExitTest, VehicleTypeNamesComeFromTheTableAndEveryOtherIdIsEverySquadVehicle) {
    const std::pair<int, const char*> cases[] = {
        {1, "TEC FGrR BKF"},        {7, "FireFigthers RW"},      {203, "FireFighters LF Heli"},
        {411, "FireFighters FWD"},  {500, "All Squad Vehicles"}, {19, "All Squad Vehicles"},
        {-1, "All Squad Vehicles"},
    };
    for (const auto& [id, name] : cases) EXPECT_STREQ(GetVehicleTypeName(id), name) << id;
}

TEST_F(EntryExitTest, GotoMovesTheCameraToLookAtThePointFromItsHeight) {
    ClickOn("EntryAdd");
    Points()[0].mX = 5000, Points()[0].mY = -3000;
    ClickOn("EntryGoto");
    // The view from above looks straight down: the camera stands over the point.
    const VisVector_cl p = S().GetCamera()->GetPosition();
    const VisContextCamera_cl& engine = *Vision::Contexts.GetMainRenderContext()->GetCamera();
    // The camera is set back from the point along its view direction by 1.4 times its height: at
    // height 1000 that is 1400. Looking straight down, the sideways part is about 0, so the camera
    // ends up over (5000, -3000).
    const float h = 1.4f * engine.GetPosition().z;
    EXPECT_NEAR(p.x, 5000 - h * engine.GetDirection().x, 0.01f);
    EXPECT_NEAR(p.y, -3000 - h * engine.GetDirection().y, 0.01f);
    // Compared exactly, because the jump moves the camera sideways and must leave its height
    // alone.
    EXPECT_EQ(p.z, engine.GetPosition().z);
}

TEST_F(EntryExitTest, ThePointsAreDrawnEveryFrameWithTheSelectedOneBrighter) {
    Points().push_back(At(0, 0, 0, 0));
    Points()[0].mValue = 21;
    Points().push_back(At(1, 1, 2000, 0));
    // The debug queue is global, so it is emptied to count just what the next tick draws.
    Vision::Game.ClearDebugQueue();
    EXPECT_TRUE(ViewEvent(XN_TICK, 0, 0));
    std::vector<std::string> labels;
    for (const VisDebugText_t& t : Vision::Game.GetQueuedTexts()) labels.push_back(t.text);
    // The land entry is labelled with category and vehicle name, the sea exit with its category
    // alone.
    EXPECT_EQ(labels, (std::vector<std::string>{"Land, Ambulance NEF", "Sea"}));
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_FALSE(lines.empty());
    // Points are drawn in vector order, so the first line belongs to point 0. Unselected it is
    // half transparent; selected, it turns lighter and opaque.
    EXPECT_EQ(lines.front().color, VColorRef(64, 255, 64, 128));
    ViewEvent(XN_ACTIVATED, XScreenWidth() * 0.5f, XScreenHeight() * 0.5f);
    ASSERT_EQ(D().GetSelected(), &Points()[0]);
    Vision::Game.ClearDebugQueue();
    ViewEvent(XN_TICK, 0, 0);
    EXPECT_EQ(Vision::Game.GetQueuedLines().front().color, VColorRef(128, 255, 128, 255));
    Vision::Game.ClearDebugQueue();
}

TEST_F(EntryExitTest, ViewEventsItDoesNotUseReachTheCamera) {
    ESceneCamera* camera = S().GetCamera();
    const float before = camera->mDistance;
    // The wheel goes through this dialog and the map properties to the editor's camera.
    const XEvent wheel = XEvent::Ints(4, g_pXDesktop, 1200, 0);
    EXPECT_TRUE(editor->OnEvent(&wheel));
    // Passing the wheel on must not cost the dialog its place as active tool.
    EXPECT_EQ(editor->GetActiveTool(), &D());
    EXPECT_NE(camera->mDistance, before);
}

// What the two dialogs set is what a saved map holds when it is read again.
TEST_F(EntryExitTest, EditedPointsAndAtmosphereComeBackFromTheSavedMap) {
    ChooseCategory(1);
    ClickOn("EntryAdd");
    ChooseCategory(0);
    ClickOn("ExitAdd");
    ClickOn("EntryAdd");
    // 2500 ms are 10 steps, which makes this entry 1410 long and tells it apart from the sea entry
    // at 1400.
    Hold("EntryLengthPlus", 2500);
    ClickOn("Ok");
    for (int i = 0; i < 3; ++i) Activate(&Props(), Props().Control("WDP"));
    Activate(&Props(), Props().Control("CurrentMaxP"));
    Activate(&Props(), Props().Control("Ok"));
    ASSERT_EQ(Points().size(), 3u);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/points.q4m")));
    // Points, wind and current are overwritten between saving and loading, so the values checked
    // below can come just from the file.
    Points().clear();
    S().mWind->SetDirection(0);
    S().mCurrentMaxFactor = 1;
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/points.q4m")));
    ASSERT_EQ(Points().size(), 3u);
    // Columns are kind, category and vehicle type, in the order of adding: sea entry, land exit,
    // land entry. The file has to keep that order.
    const int kinds[3][3] = {{0, 1, 500}, {1, 0, 500}, {0, 0, 500}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Points()[size_t(i)].mKind, kinds[i][0]) << i;
        EXPECT_EQ(Points()[size_t(i)].mKey, kinds[i][1]) << i;
        EXPECT_EQ(Points()[size_t(i)].mValue, kinds[i][2]) << i;
    }
    EXPECT_EQ(Points()[2].mDistance, 1410);
    EXPECT_EQ(Points()[0].mDistance, 1400);
    EXPECT_EQ(S().mWind->GetDirection(), 45);
    EXPECT_NEAR(S().mCurrentMaxFactor, 1.1f, 1e-5f);
}

} // namespace
