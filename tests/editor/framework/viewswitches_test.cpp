// The editor's view switches: the "&Hide/Show" entries (the bit each flips, its text
// before and after, the three with effects of their own), hiding every helper at once,
// the toolbar's boxes and lights button, and the view's keys H, Ctrl + keypad 0 and
// Shift + keypad Enter.

#include "editor_scene_fixture.h"

#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <string>

extern BLVariable q4_rf_debug;

using namespace editortest;

namespace {

constexpr uint32_t kStartFlags = 0x3400E002;

class ViewSwitchesTest : public EditorSceneTest {
protected:
    XMenuItem* Entry(const char* text) {
        XMenuItem* item = editor->FindHideShowItem(text);
        EXPECT_NE(item, nullptr) << text;
        return item;
    }
    bool Click(XElement* sender) { return Activate(editor.get(), sender); }
    // A key of the 3-D view with its modifier bits.
    bool ViewKey(int key, int modifiers = 0) {
        const XEvent e = XEvent::Ints(XN_KEYDOWN, g_pXDesktop, key | modifiers, 0);
        return editor->OnEvent(&e);
    }
    std::string ButtonText(XElement* element) { return element->GetText().GetText(); }
    void ClickBox(XElement* element) {
        auto* box = dynamic_cast<XCheckBox*>(element);
        ASSERT_NE(box, nullptr);
        box->SetChecked(!box->IsChecked());
        Click(box);
    }
};

TEST_F(ViewSwitchesTest, EachEntryFlipsItsBitAndItsText) {
    struct Row {
        const char* text;
        uint32_t bit;
        const char* after;
    };
    const Row rows[] = {
        {"Show &FireObjects", 0x2, "Hide &FireObjects"},
        {"Hide Pa&rticles", 0x4, "Show Pa&rticles"},
        {"Hide Em&itters", 0x1000, "Show Em&itters"},
        {"Hide &DetailPolys", 0x100, "Show &DetailPolys"},
        {"Hide Virt&ualObjects", 0x200, "Show Virt&ualObjects"},
        {"Hide &Triggers", 0x400, "Show &Triggers"},
        {"Hide Waitin&gPoints", 0x800, "Show Waitin&gPoints"},
        {"Hide Stoppi&ngPoints", 0x10000, "Show Stoppi&ngPoints"},
        {"Show Path&s", 0x2000, "Hide Path&s"},
        {"Hide &Weather", 0x8, "Show &Weather"},
        {"Hide &Objects[Ctrl+F1]", 0x80, "Show &Objects[Ctrl+F1]"},
        {"Hide &Vehicles[Ctrl+F2]", 0x20, "Show &Vehicles[Ctrl+F2]"},
        {"Hide &Persons[Ctrl+F3]", 0x10, "Show &Persons[Ctrl+F3]"},
        {"Hide &Houses[Ctrl+F4]", 0x40, "Show &Houses[Ctrl+F4]"},
        {"Hide &Ceilings", 0x1, "Show &Ceilings"},
        {"Show Ph&ysics", 0x4000, "Hide Ph&ysics"},
        {"Show Routefinder", 0x10000000, "Hide Routefinder"},
        {"Show Energy&Bars", 0x8000, "Hide Energy&Bars"},
        {"Show Fire Chains", 0x20000000, "Hide Fire Chains"},
        {"Hide Object Na&mes", 0x40000000, "Show Object Na&mes"},
        {"Hide Scene1", 0x100000, "Show Scene1"},
        {"Hide Scene2", 0x80000000, "Show Scene2"},
        {"Pause &Animations", 0x2000000, "Resume &Animations"},
        {"Tag Per&sons", 0x1000000, "Untag Per&sons"},
        {"Un&lock Time", 0x4000000, "&Lock Time"},
    };
    EXPECT_EQ(editor->GetViewFlags(), kStartFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        XMenuItem* item = Entry(row.text);
        ASSERT_NE(item, nullptr);
        const uint32_t before = editor->GetViewFlags();
        // A set bit reads "Show" (and the like): the kind is hidden.
        const bool startsSet = (before & row.bit) != 0;
        EXPECT_EQ(startsSet, std::string(row.text).rfind("Show", 0) == 0 || row.bit == 0x4000000);
        EXPECT_TRUE(Click(item));
        EXPECT_EQ(editor->GetViewFlags(), before ^ row.bit);
        EXPECT_EQ(Shown(*item), Shown(row.after));
        Click(item);
        EXPECT_EQ(editor->GetViewFlags(), before);
        EXPECT_EQ(Shown(*item), Shown(row.text));
    }
}

TEST_F(ViewSwitchesTest, TheRouteFinderAndPhysicsEntriesSwitchTheirDrawing) {
    XMenuItem* item = Entry("Show Routefinder");
    ASSERT_NE(item, nullptr);
    q4_rf_debug.SetInt(0);
    Click(item);
    EXPECT_EQ(q4_rf_debug.GetInt(), 2);
    Click(item);
    EXPECT_EQ(q4_rf_debug.GetInt(), 0);
    EPhysicsWorld* physics = EPhysicsWorld::GetInstance();
    ASSERT_NE(physics, nullptr);
    XMenuItem* show = Entry("Show Ph&ysics");
    ASSERT_NE(show, nullptr);
    Click(show);
    EXPECT_TRUE(physics->IsDebugVisualization());
    Click(show);
    EXPECT_FALSE(physics->IsDebugVisualization());
}

TEST_F(ViewSwitchesTest, HidingTheHelpersTwiceGivesTheWordBackAndLeavesTheOtherTexts) {
    XMenuItem* helpers = Entry("Hide Visibility Helpers[Ctrl+Shift+F1]");
    XMenuItem* pause = Entry("Pause &Animations");
    XMenuItem* particles = Entry("Hide Pa&rticles");
    ASSERT_TRUE(helpers && pause && particles);
    // Paused animations and looping particles are kept through the helpers' switch.
    Click(pause);
    Click(editor->GetLoopParticlesBox());
    const uint32_t before = editor->GetViewFlags();
    ASSERT_EQ(before, kStartFlags | 0x2000000 | 0x8000000);
    Click(helpers);
    EXPECT_TRUE(editor->AreHelpersHidden());
    EXPECT_EQ(editor->GetViewFlags(), 0x7001FE02u | 0x2000000 | 0x4000000 | 0x8000000);
    EXPECT_EQ(Shown(*helpers), Shown("Show Visibility Helpers[Ctrl+Shift+F1]"));
    // A change made in between does not survive the way back.
    Click(particles);
    EXPECT_EQ(Shown(*particles), Shown("Show Pa&rticles"));
    Click(helpers);
    EXPECT_FALSE(editor->AreHelpersHidden());
    EXPECT_EQ(editor->GetViewFlags(), before);
    EXPECT_EQ(Shown(*helpers), Shown("Hide Visibility Helpers[Ctrl+Shift+F1]"));
    EXPECT_EQ(Shown(*particles), Shown("Show Pa&rticles")) << "the other entries keep their texts";
    EXPECT_EQ(Shown(*pause), Shown("Resume &Animations"));
}

TEST_F(ViewSwitchesTest, TheToolbarSwitches) {
    // Lights: game, on, off, game again.
    for (const char* text : {"Lights: On", "Lights: Off", "Lights: Game"}) {
        Click(editor->GetLightsButton());
        EXPECT_EQ(ButtonText(editor->GetLightsButton()), text);
    }
    EXPECT_EQ(editor->GetLightsMode(), 0);
    // Loop particles flips its bit whatever the box shows.
    const uint32_t flags = editor->GetViewFlags();
    Click(editor->GetLoopParticlesBox());
    EXPECT_EQ(editor->GetViewFlags(), flags ^ 0x8000000);
    Click(editor->GetLoopParticlesBox());
    EXPECT_EQ(editor->GetViewFlags(), flags);
    // The map bounds and the camera's freedom go opposite ways.
    ClickBox(editor->GetMapBoundsBox());
    EXPECT_TRUE(S().mMapBoundsEnabled);
    EXPECT_FALSE(editor->IsCameraUnbounded());
    ClickBox(editor->GetMapBoundsBox());
    EXPECT_FALSE(S().mMapBoundsEnabled);
    EXPECT_TRUE(editor->IsCameraUnbounded());
    // Snapping goes to the decal tool too.
    Log().clear();
    ClickBox(editor->GetSnapAnglesBox());
    EXPECT_TRUE(editor->IsSnappingAngles());
    EXPECT_EQ(Log(), std::vector<std::string>{"EDecalTool SetSnap 1"});
    // The camera lock.
    ClickBox(editor->GetLockCameraBox());
    EXPECT_TRUE(editor->IsViewLocked());
    ClickBox(editor->GetLockCameraBox());
    EXPECT_FALSE(editor->IsViewLocked());
}

TEST_F(ViewSwitchesTest, TheViewKeys) {
    // H is a click on "Hide &Ceilings"; with a modifier it is not.
    XMenuItem* ceilings = Entry("Hide &Ceilings");
    ASSERT_NE(ceilings, nullptr);
    EXPECT_TRUE(ViewKey(134));
    EXPECT_EQ(editor->GetViewFlags(), kStartFlags | 0x1);
    EXPECT_EQ(Shown(*ceilings), Shown("Show &Ceilings"));
    ViewKey(134, XKEY_SHIFT);
    EXPECT_EQ(editor->GetViewFlags(), kStartFlags | 0x1);
    ViewKey(134);
    EXPECT_EQ(editor->GetViewFlags(), kStartFlags);

    // Ctrl + keypad 0: the camera's place under the first free name.
    ESceneCamera* camera = S().GetCamera();
    ASSERT_NE(camera, nullptr);
    testsupport::ConsoleMark mark;
    EXPECT_TRUE(ViewKey(159, XKEY_CTRL));
    EXPECT_TRUE(ViewKey(159, XKEY_CTRL));
    EXPECT_NE(S().FindCameraLocation("Unnamed0"), nullptr);
    EXPECT_NE(S().FindCameraLocation("Unnamed1"), nullptr);
    EXPECT_EQ(S().FindCameraLocation("Unnamed2"), nullptr);
    EXPECT_TRUE(mark.Has("Captured camera location 'Unnamed0'"));
    EXPECT_TRUE(mark.Has("Captured camera location 'Unnamed1'"));

    // Shift + keypad Enter: noon and midnight by turns; the map properties take the time
    // only while the time runs.
    S().SetTimeOfDay(9, 30, 0);
    Log().clear();
    ViewKey(157, XKEY_SHIFT);
    EXPECT_EQ(S().GetTimeOfDay().mHours, 12);
    EXPECT_EQ(S().GetTimeOfDay().mMinutes, 0);
    ViewKey(157, XKEY_SHIFT);
    EXPECT_EQ(S().GetTimeOfDay().mHours, 0);
    EXPECT_TRUE(Log().empty());
    Click(Entry("Un&lock Time"));
    ViewKey(157, XKEY_SHIFT);
    EXPECT_EQ(S().GetTimeOfDay().mHours, 12);
    EXPECT_EQ(Log(), std::vector<std::string>{"EMapPropertiesDialog SetStartTime"});
}

TEST_F(ViewSwitchesTest, CtrlF3HidesPersonsAsItsEntryDoes) {
    XMenuItem* persons = Entry("Hide &Persons[Ctrl+F3]");
    ASSERT_NE(persons, nullptr);
    input.keysDown = {66};
    input.KeyDown(174);
    Frame();
    input.KeyUp(174);
    Frame();
    input.keysDown.clear();
    Frame();
    EXPECT_EQ(editor->GetViewFlags(), kStartFlags | 0x10);
    EXPECT_EQ(Shown(*persons), Shown("Show &Persons[Ctrl+F3]"));
}

} // namespace
