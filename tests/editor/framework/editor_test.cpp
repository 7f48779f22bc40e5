// The editor's life: its state after start, its menus, the order in which it deletes its
// tools, the edit modes with the tools they enter and leave, the view's dispatch to the
// active tool and the frame's step.

#include "editor_fixture.h"

#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/editorview.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "Game/world/terrain.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/undodialog.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/tools/bridgeinstallpointtool.h"
#include "editor/tools/liquidtool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/variable.h"
#include "ui/input/InputManager.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// A control that is missing or no check box counts as unchecked, but it also fails the test here,
// so an EXPECT_FALSE on the result can't pass unnoticed on a misspelt text.
bool Checked(EToolbar* toolbar, const char* text) {
    auto* box = dynamic_cast<XCheckBox*>(toolbar->FindControl(text));
    EXPECT_NE(box, nullptr) << text;
    return box && box->IsChecked();
}

TEST_F(EditorTest, StartsInTheFirstModeWithItsSwitchesAndTheViewFlags) {
    EXPECT_EQ(g_pEditor, editor.get());
    EXPECT_TRUE(EScene::IsEditorRunning());
    EXPECT_EQ(editor->GetEditMode(), 1);
    // At the start the active tool is the editor itself. Coming back to mode 1 from another mode
    // leaves it null instead, as the mode tests below expect.
    EXPECT_EQ(editor->GetActiveTool(), editor.get());
    EXPECT_TRUE(Checked(editor->GetToolbar(), "AutoSave"));
    EXPECT_FALSE(Checked(editor->GetToolbar(), "Map/Cam bounds"));
    EXPECT_FALSE(Checked(editor->GetToolbar(), "Snap Angles"));
    EXPECT_TRUE(editor->IsAutoSaveOn());
    // The camera is unbounded because the "Map/Cam bounds" box starts unchecked; the two are
    // opposites.
    EXPECT_TRUE(editor->IsCameraUnbounded());
    EXPECT_EQ(editor->GetViewFlags(), 0x3400E002u);
    // The scene reads the editor's flags and mode.
    EXPECT_EQ(GetEditorViewFlags(), 0x3400E002u);
    // The editor starts in mode 1, so reading 2 through the scene's function shows that it follows
    // the editor's current mode and not a value kept from the start.
    editor->SetEditMode(EEditor::kModeTerrain);
    EXPECT_EQ(GetEditorMode(), 2);
    EXPECT_EQ(g_pXDesktop->GetListener(), editor.get());
    EXPECT_FALSE(editor->IsViewLocked());
    EXPECT_TRUE(EPhysicsWorld::IsEditorMode()) << "bodies follow their objects at once";
    editor.reset();
    EXPECT_FALSE(EPhysicsWorld::IsEditorMode());
}

// Does nothing when called. It is a callback that differs from NoInputAction, so the test can see
// that the binding was replaced.
void EditorTestSpeedKey(float) {}

TEST_F(EditorTest, TheNumberKeysLoseTheirHardBindings) {
    // The bindings are replaced while an editor is being built, so the fixture's editor goes
    // first, the keys are bound, and a new editor is built over them.
    editor.reset();
    VInputDeviceManagerPC::Init();
    ASSERT_TRUE(InitInput(false));
    InputManager* input = InputManager::GetInstance();
    const char* keys[] = {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"};
    for (const char* key : keys) ASSERT_TRUE(input->HardBind(key, EditorTestSpeedKey)) << key;
    editor = std::make_unique<EEditor>();
    // The hard callback becomes NoInputAction, an action of its own, and the control can still be
    // found under its name.
    for (const char* key : keys) EXPECT_EQ(input->FindControl(key)->GetHardCallback(), NoInputAction) << key;
    editor.reset();
    DestroyInput();
    // The keyboard and mouse devices outlive the input manager, so pressed states are released
    // here and don't reach the next test.
    VInputDeviceManagerPC::GetKeyboard().ReleaseAll();
    VInputDeviceManagerPC::GetMouse().ReleaseAll();
}

TEST_F(EditorTest, TheShaderLibraryLivesAsLongAsTheEditor) {
    EXPECT_TRUE(Vision::Shaders.IsLibraryLoaded(EEditor::kShaderLibrary));
    // Counted while the editor still holds its library. Exactly one fewer afterwards means that
    // the editor unloads its own library and leaves the others loaded.
    const int count = Vision::Shaders.GetLibraryCount();
    editor.reset();
    EXPECT_FALSE(Vision::Shaders.IsLibraryLoaded(EEditor::kShaderLibrary));
    EXPECT_EQ(Vision::Shaders.GetLibraryCount(), count - 1);
}

TEST_F(EditorTest, TheSceneStopsItsClockAndTheCursorObjectLeavesItWithTheEditor) {
    // The editor is taken down and built again after SetScene, so that its start runs against this
    // scene.
    editor.reset();
    DestroyNamedCameras();
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    // The clock is set running first; a speed of 0 after the editor's start is then the editor's
    // doing and not the scene's initial value.
    scene->SetTimeSpeed(1);
    editor = std::make_unique<EEditor>();
    editor->CreateTools();
    EXPECT_EQ(scene->GetTimeSpeed(), 0) << "the clock stands until a map is loaded";
    EXPECT_FALSE(scene->mMapBoundsEnabled);
    auto* bounds = dynamic_cast<XCheckBox*>(editor->GetToolbar()->FindControl("Map/Cam bounds"));
    ASSERT_NE(bounds, nullptr);
    // Setting the box and activating it are two steps, and the checks follow both. One box drives
    // two states: the scene's bounds go on and the camera stops being unbounded.
    bounds->SetChecked(true);
    Activate(editor.get(), bounds);
    EXPECT_TRUE(scene->mMapBoundsEnabled);
    EXPECT_FALSE(editor->IsCameraUnbounded());
    // A scene without a batcher skips this check, while a scene without a terrain fails the test
    // below.
    if (EQuadBatcher* batcher = scene->GetQuadBatcher()) {
        EXPECT_TRUE(batcher->IsEnabled());
    }
    // Detail polygons and decals edit on the terrain's editing view.
    if (ETerrain* terrain = scene->GetTerrain()) {
        // Both modes use the terrain's editing view, so it must still be on after the change from
        // one to the other. The terrain mode is the first here that switches it off.
        editor->SetEditMode(EEditor::kModeDetailPolygons);
        EXPECT_TRUE(terrain->IsEditView());
        editor->SetEditMode(EEditor::kModeDecals);
        EXPECT_TRUE(terrain->IsEditView());
        editor->SetEditMode(EEditor::kModeTerrain);
        EXPECT_FALSE(terrain->IsEditView());
    } else {
        ADD_FAILURE() << "the scene has no terrain";
    }
    // While a prototype is placed its cursor object is in the scene.
    auto* cursor = new EGenericObject(kActorObject);
    scene->AddActor(cursor, false);
    // The id is kept because the cursor object must not be read once the editor is gone; the scene
    // is then asked by id and not by pointer.
    const int32_t id = cursor->mID;
    ASSERT_TRUE(scene->mGameObjects.Contains(id));
    editor->SetCursorObject(cursor);
    editor.reset();
    EXPECT_FALSE(scene->mGameObjects.Contains(id));
    // The global scene pointer is cleared before the scene is destroyed, so it never points to a
    // dead scene.
    SetScene(nullptr);
    scene.reset();
    DestroyNamedCameras();
}

// A plain TEST without the fixture: the variables have their types, defaults and persistence with
// no editor built.
TEST(EditorVariables, TheTagMarkerNameIsWidePersistentAndLogIsNot) {
    EXPECT_EQ(q4_tagmarker.GetType(), BLVariable::kWString);
    EXPECT_TRUE(q4_tagmarker.IsPersistent());
    EXPECT_EQ(q4_tagmarker.GetDefault(), BLWString(u"Objects/Misc/3dcursor.q4p"));
    EXPECT_EQ(editor_log.GetType(), BLVariable::kBool);
    EXPECT_FALSE(editor_log.IsPersistent());
    EXPECT_FALSE(editor_log.GetBool());
}

// The table spells the texts with their mnemonic and shortcut marks, and "-" stands for a
// separator. The whole list of a menu is compared at once, so an entry added, removed or moved has
// to be changed here too.
TEST_F(EditorTest, TheMenusHoldTheirEntriesInOrder) {
    const struct {
        XMenu* menu;
        std::vector<const char*> texts;
    } menus[] = {
        {editor->GetMapMenu(), {"&New map[Ctrl+N]", "-", "&Load map[Ctrl+L]", "&Save map[Ctrl+S]"}},
        {editor->GetEditMenu(),
         {"&Undo[Ctrl+Z]",
          "&Redo[Ctrl+Y]",
          "Show undo h&istory[Ctrl+Shift+Z]",
          "-",
          "&Copy[Ctrl+C]",
          "&Paste[Ctrl+V]",
          "-",
          "&Scene[F1]",
          "&Terrain[F2]",
          "&Triggers[F3]",
          "&Waiting points[Shift+F3]",
          "&Liquids[F4]",
          "&DetailPolygons[Shift+F4]",
          "&Virtual objects[F5]",
          "&AmbientPolygons[Shift+F5]",
          "&Burning objects[F6]",
          "Bridge&InstallPoints[Shift+F6]",
          "&Paths[F7]",
          "St&reets[Shift+F7]",
          "De&cals[F8]",
          "St&oppingPoints[Shift+F8]",
          "&Spawn points[F9]",
          "&StartEntry points",
          "&Map properties[Shift+F9]",
          "-",
          "Edit AnimationSet[Ctrl+Shift+S]",
          "M&aterials[Ctrl+Shift+A]",
          "&Messages[Shift+Ctrl+M]",
          "-",
          "C&enter camera",
          "Reset Traits[Ctrl+Shift+R]",
          "&Object overview[Shift+Ctrl+O]"}},
        // No modification is installed in the test.
        {editor->GetModMenu(), {"Create a new mod...", "-", "-", "Unpack File...", "Pack File..."}},
        {editor->GetHideShowMenu(),
         {"Show &FireObjects",
          "Hide Pa&rticles",
          "Hide Em&itters",
          "Hide &DetailPolys",
          "Hide Virt&ualObjects",
          "Hide &Triggers",
          "Hide Waitin&gPoints",
          "Hide Stoppi&ngPoints",
          "Show Path&s",
          "Hide &Weather",
          "Hide &Objects[Ctrl+F1]",
          "Hide &Vehicles[Ctrl+F2]",
          "Hide &Persons[Ctrl+F3]",
          "Hide &Houses[Ctrl+F4]",
          "Hide &Ceilings",
          "Show Ph&ysics",
          "Show Routefinder",
          "Show Energy&Bars",
          "Show Fire Chains",
          "Hide Object Na&mes",
          "Hide Scene1",
          "Hide Scene2",
          "-",
          "Hide Visibility Helpers[Ctrl+Shift+F1]",
          "-",
          "Pause &Animations",
          "Tag Per&sons",
          "Un&lock Time"}},
    };
    for (const auto& m : menus) {
        // Stops the test at a missing menu, since the lines below dereference it.
        ASSERT_NE(m.menu, nullptr);
        std::vector<std::string> want;
        for (const char* t : m.texts) want.push_back(Shown(t));
        EXPECT_EQ(Items(m.menu), want) << m.menu->GetText().GetText();
    }
    // The three menus are on the frame's bar, "&Hide/Show" on the tool menu bar.
    XMenuBar* bar = g_pXFrame->GetMenuBar();
    // The Hide/Show menu is not in this list because it hangs on the tool menu bar, which is asked
    // separately below.
    for (XMenu* menu : {editor->GetMapMenu(), editor->GetEditMenu(), editor->GetModMenu()})
        EXPECT_NE(bar->EntryOf(menu), nullptr);
    EXPECT_NE(editor->GetToolMenuBar()->EntryOf(editor->GetHideShowMenu()), nullptr);
    EXPECT_STREQ(editor->GetToolMenuBar()->GetText().GetText(), "ToolMenuBar");
}

// Reads the order of destruction from the log lines the tools write. The comparison is exact, so a
// new tool needs its name at the very place where the editor deletes it.
TEST_F(EditorTest, DeletingTheEditorDeletesItsToolsInOrderAndLeavesTheBarAsBefore) {
    XMenuBar* bar = g_pXFrame->GetMenuBar();
    // Lines logged while the editor started are dropped, so what remains comes from its
    // destruction.
    Log().clear();
    editor.reset();
    std::vector<std::string> deleted;
    // The history is the program's: it is emptied where the tools' order deletes it.
    for (const std::string& line : Log())
        if (line.size() > 8 && (line.compare(line.size() - 8, 8, " deleted") == 0 ||
                                line.compare(line.size() - 8, 8, " cleared") == 0))
            deleted.push_back(line.substr(0, line.size() - 8));
    const std::vector<std::string> order = {"EDecalTool",
                                            "ENewModDialog",
                                            "ELightsEditor",
                                            "ESpawnPointTool",
                                            "EStreetTool",
                                            "EReplacePrototypeDialog",
                                            "EImportTextureDialog",
                                            "ETriggerTool",
                                            "EObjectOverview",
                                            "EVirtualObjectTool",
                                            "ELiquidTool",
                                            "EDetailPolygonTool",
                                            "EFireObjectTool",
                                            "EResetTraitsDialog",
                                            "EMaterialsEditor",
                                            "EMapPropertiesDialog",
                                            "ETerrainTool",
                                            "EPolygonTool",
                                            "EPolylineTool",
                                            "EFireObjectEditor",
                                            "EPathTool",
                                            "EVehicleEditor",
                                            "EHouseEditor",
                                            "EFireChildEditor",
                                            "EPhysicsEditor",
                                            "EChildActivator",
                                            "EChildEditor",
                                            "EPrototypeBrowser",
                                            "EBridgeEditor",
                                            "EObjectTraitsEditors",
                                            "EWaitingPointListTool",
                                            "EWaitingPointEditor",
                                            "EMessageEditor",
                                            "EAnimationSetEditor",
                                            "EAmbientPolygonTool",
                                            "EBridgeInstallPointTool",
                                            "EStoppingPointTool",
                                            "EUndoHistory",
                                            "EObjectClipboard",
                                            "EPreviewCache",
                                            "EStartEntryPointTool"};
    EXPECT_EQ(deleted, order);
    EXPECT_EQ(g_pEditor, nullptr);
    EXPECT_FALSE(EScene::IsEditorRunning());
    EXPECT_EQ(g_pXDesktop->GetListener(), nullptr);
    // The bar is the frame's and outlives the editor. Its slots may be empty, so they are all
    // walked and the empty ones skipped; none of the others may still carry one of the editor's
    // menu titles.
    for (int slot = 0; slot < XMenuBar::kMenuSlots; ++slot) {
        const XMenu* menu = bar->GetMenu(slot);
        if (!menu) continue;
        const std::string text = menu->GetText().GetText();
        EXPECT_TRUE(text != Shown("&Map") && text != Shown("&Edit") && text != Shown("M&odifications"))
            << text;
    }
    // The undo history stays the program's, without rows.
    EXPECT_EQ(EUndoDialog::History().GetRows(), nullptr);
}

// The modes of the table: the tool's class, what entering and what leaving call.
struct ModeRow {
    // The value given to SetEditMode. Each row uses a single bit, and 0x40 has no row, which a
    // later test relies on.
    int32_t mode;
    const char* tool;
    // Log lines in the order of the calls. They are spelt out for every row because the tools
    // differ: some are entered with Activate and some with ShowDialog, and the decal tool takes
    // two calls to leave.
    std::vector<std::string> enter, leave;
    // The terrain's editing view goes on when the mode is entered and off when it is left.
    bool terrainView = false;
};
// Built on the first call and shared afterwards. The browser's own lines are not in the rows,
// since the test adds them around each one.
const std::vector<ModeRow>& ModeTable() {
    static const std::vector<ModeRow> rows = {
        {0x2, "ETerrainTool", {"ETerrainTool Activate"}, {"ETerrainTool Deactivate"}},
        {0x4, "ELiquidTool", {"ELiquidTool Activate"}, {"ELiquidTool Deactivate"}},
        {0x8, "EVirtualObjectTool", {"EVirtualObjectTool Activate"}, {"EVirtualObjectTool Deactivate"}},
        {0x10, "EFireObjectTool", {"EFireObjectTool ShowDialog"}, {"EFireObjectTool Deactivate"}},
        {0x20, "EPathTool", {"EPathTool Activate"}, {"EPathTool Deactivate"}},
        {0x80, "ETriggerTool", {"ETriggerTool Activate"}, {"ETriggerTool Deactivate"}},
        {0x100, "EStreetTool", {"EStreetTool ShowDialog"}, {"EStreetTool HideDialog"}},
        {0x200, "ESpawnPointTool", {"ESpawnPointTool ShowDialog"}, {"ESpawnPointTool Deactivate"}},
        {0x400,
         "EMapPropertiesDialog",
         {"EMapPropertiesDialog Activate"},
         {"EMapPropertiesDialog Deactivate"}},
        {0x800,
         "EDetailPolygonTool",
         {"EDetailPolygonTool Activate"},
         {"EDetailPolygonTool Deactivate"},
         true},
        {0x1000,
         "EWaitingPointListTool",
         {"EWaitingPointListTool ShowDialog"},
         {"EWaitingPointListTool Deactivate"}},
        {0x2000, "EAmbientPolygonTool", {"EAmbientPolygonTool Activate"}, {"EAmbientPolygonTool Deactivate"}},
        {0x4000,
         "EBridgeInstallPointTool",
         {"EBridgeInstallPointTool Activate"},
         {"EBridgeInstallPointTool Deactivate"}},
        {0x8000, "EStoppingPointTool", {"EStoppingPointTool ShowDialog"}, {"EStoppingPointTool HideDialog"}},
        {0x10000,
         "EDecalTool",
         {"EDecalTool ShowDialog"},
         {"EDecalTool DeletePendingDecal", "EDecalTool HideDialog"},
         true},
        {0x20000,
         "EStartEntryPointTool",
         {"EStartEntryPointTool ShowDialog"},
         {"EStartEntryPointTool Deactivate"}},
    };
    return rows;
}

// Names a listener for comparison with the table. Classes that aren't an EEditorSeam are
// recognised by their own type. An unknown listener gives "?", which matches no row, and null
// falls through every cast to "none".
std::string SeamName(XListener* listener) {
    if (auto* seam = dynamic_cast<EEditorSeam*>(listener)) return seam->GetSeamName();
    if (dynamic_cast<ELiquidTool*>(listener)) return "ELiquidTool";
    if (dynamic_cast<EBridgeInstallPointTool*>(listener)) return "EBridgeInstallPointTool";
    return listener ? "?" : "none";
}

// Each pass needs the editor in mode 1 when it begins: the fixture starts there and the end of the
// pass returns there. That is why the browser's Deactivate always comes first in the expected log.
TEST_F(EditorTest, EveryModeEntersAndLeavesItsToolAndMakesItTheActiveTool) {
    for (const ModeRow& row : ModeTable()) {
        Log().clear();
        editor->SetEditMode(row.mode);
        std::vector<std::string> want = {"EPrototypeBrowser Deactivate"};
        want.insert(want.end(), row.enter.begin(), row.enter.end());
        // The view changes after the tool has been entered. For 0x800 the log reads
        // "EPrototypeBrowser Deactivate", "EDetailPolygonTool Activate", "ETerrain SetEditView 1".
        if (row.terrainView) want.push_back("ETerrain SetEditView 1");
        EXPECT_EQ(Log(), want) << std::hex << row.mode;
        EXPECT_EQ(editor->GetEditMode(), row.mode);
        EXPECT_EQ(SeamName(editor->GetActiveTool()), row.tool) << std::hex << row.mode;
        // The same mode again changes nothing.
        Log().clear();
        editor->SetEditMode(row.mode);
        EXPECT_EQ(Log(), std::vector<std::string>{}) << std::hex << row.mode;
        // Back to the first mode: the tool is left, the browser entered, no active tool.
        editor->SetEditMode(1);
        // Leaving comes before entering, and the view goes off last. For 0x10000 that is
        // "EDecalTool DeletePendingDecal", "EDecalTool HideDialog", "EPrototypeBrowser Activate",
        // "ETerrain SetEditView 0".
        want = row.leave;
        want.push_back("EPrototypeBrowser Activate");
        if (row.terrainView) want.push_back("ETerrain SetEditView 0");
        EXPECT_EQ(Log(), want) << std::hex << row.mode;
        EXPECT_EQ(editor->GetActiveTool(), nullptr);
    }
    // Mode 0 enters the browser as well and has no active tool.
    editor->SetEditMode(0x2);
    Log().clear();
    editor->SetEditMode(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool Deactivate", "EPrototypeBrowser Activate"}));
    EXPECT_EQ(editor->GetActiveTool(), nullptr);
}

// Mode 1 is the exception to the rule that repeating a mode changes nothing: each repeat flips the
// browser window's visibility.
TEST_F(EditorTest, TheFirstModeAgainShowsOrHidesTheBrowserWindow) {
    XDialog* window = editor->GetPrototypeBrowser()->GetWindow();
    // Going through mode 2 makes the next call a real entry into mode 1, which shows the window
    // and gives the flips below a known start.
    editor->SetEditMode(2);
    editor->SetEditMode(1);
    ASSERT_TRUE(window->IsVisible());
    Log().clear();
    editor->SetEditMode(1);
    EXPECT_FALSE(window->IsVisible());
    editor->SetEditMode(1);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Log(), std::vector<std::string>{}) << "no mode left or entered";
}

TEST_F(EditorTest, AModeOutsideTheTableCallsNothingAndKeepsTheActiveTool) {
    // Two kinds of value without a row: 0x40 is a single bit that the table leaves out, and 3 is
    // the bits of modes 1 and 2 together, so modes are looked up whole and not bit by bit.
    for (int32_t bad : {0x40, 3}) {
        editor->SetEditMode(2);
        XListener* before = editor->GetActiveTool();
        Log().clear();
        editor->SetEditMode(bad);
        EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool Deactivate"})) << bad;
        // The terrain tool has been deactivated but is still the active tool. The mode itself
        // changes all the same, so mode and active tool no longer belong together here.
        EXPECT_EQ(editor->GetActiveTool(), before);
        EXPECT_EQ(editor->GetEditMode(), bad);
        EToolbar* toolbar = editor->GetToolbar();
        // A control is checked when its mask shares no bit with the mode. For 3 this exempts
        // controls masked for mode 1 or for mode 2; for 0x40, those with that bit.
        for (int i = 0; i < toolbar->GetCount(); ++i)
            if ((toolbar->GetMask(i) & bad) == 0)
                EXPECT_FALSE(toolbar->GetControl(i)->IsActive())
                    << toolbar->GetControl(i)->GetText().GetText();
        // Returns to the first mode, so the second value starts from the same state as the first.
        editor->SetEditMode(1);
    }
}

// The view is switched when the need for it changes, not on every change of mode. Both 0x800 and
// 0x10000 need it, so no "ETerrain SetEditView" line may appear between them.
TEST_F(EditorTest, TheTerrainEditViewStaysBetweenDetailPolygonsAndDecals) {
    editor->SetEditMode(0x800);
    Log().clear();
    editor->SetEditMode(0x10000);
    EXPECT_EQ(Log(), (std::vector<std::string>{"EDetailPolygonTool Deactivate", "EDecalTool ShowDialog"}));
    Log().clear();
    // The terrain mode doesn't use the editing view, so it goes off here, after the new tool has
    // been entered.
    editor->SetEditMode(2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"EDecalTool DeletePendingDecal", "EDecalTool HideDialog",
                                               "ETerrainTool Activate", "ETerrain SetEditView 0"}));
}

TEST_F(EditorTest, TheEditMenuEntriesSwitchModes) {
    XMenu* edit = editor->GetEditMenu();
    XMenuItem* terrain = nullptr;
    // The entry is looked up by its text, so its slot may change. Slots can be empty, hence the
    // check of the item before its text is read.
    for (int slot = 0; slot < edit->GetChildSlotCount(); ++slot)
        if (XMenuItem* item = edit->GetItem(slot); item && Shown(*item) == Shown("&Terrain[F2]"))
            terrain = item;
    ASSERT_NE(terrain, nullptr);
    // Activates the entry as an event to the editor, so the path from menu entry to mode is tested
    // and not just SetEditMode.
    EXPECT_TRUE(Activate(editor.get(), terrain));
    EXPECT_EQ(editor->GetEditMode(), 2);
}

// Answers view events as set and keeps them.
class ViewTool : public xguitest::RecordingListener {};

TEST_F(EditorTest, AViewEventReachesTheActiveToolFirst) {
    // Lives on the stack while the editor holds a plain pointer to it, so the active tool has to
    // be reset at the end of the test.
    ViewTool tool;
    editor->SetActiveTool(&tool);
    // A press on the bare desktop is a view event.
    Press(200, 300);
    Release(200, 300);
    ASSERT_FALSE(tool.events.empty());
    // Type 5 is the press as the desktop sends it. The hand-made event below uses the same type,
    // sender and position, so the editor can be asked directly for its return value.
    EXPECT_EQ(tool.events.front().mType, 5);
    EXPECT_EQ(tool.events.front().mSender, g_pXDesktop);
    // The tool's answer decides whether the editor goes on.
    const XEvent view = XEvent::Floats(5, g_pXDesktop, 200, 300);
    // Taken by the tool, the event counts as handled. The press returns true in both cases, so it
    // is the key event further down that shows a refusal by tool and editor together.
    tool.answer = true;
    EXPECT_TRUE(editor->OnEvent(&view));
    tool.answer = false;
    // Declined, the press goes on to the editor's own object handling, which takes it;
    // an event that handling has no use for stays untaken.
    EXPECT_TRUE(editor->OnEvent(&view));
    const XEvent keyUp = XEvent::Ints(XN_KEYUP, g_pXDesktop, 84, 0);
    EXPECT_FALSE(editor->OnEvent(&keyUp));
    // Events of other senders never reach the tool.
    tool.events.clear();
    // A button that belongs to no window is enough here, because the sender alone decides whether
    // the tool is asked. What the editor returns for it doesn't matter.
    XButton other(XRect{0, 0, 10, 10}, "x");
    const XEvent click = XEvent::Ints(XN_ACTIVATED, &other, 0, 0);
    editor->OnEvent(&click);
    EXPECT_TRUE(tool.events.empty());
    // Must come before the tool goes out of scope, or the editor would keep a dangling pointer.
    editor->SetActiveTool(nullptr);
}

TEST_F(EditorTest, TheFrameStepRunsThePreviewHooksOnlyWhileTheDesktopIsShown) {
    // Static, so that the lambda can write to it without a capture. The start value of -1 can't be
    // mistaken for a step that was delivered.
    static float physicsTime = -1.0f;
    EEditor::SetPhysicsTimeSink([](float seconds) { physicsTime = seconds; });
    Log().clear();
    editor->Update(0.025f);
    // The exact order counts: the preview cache first expires and then renders, and the editors'
    // previews follow.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"EPreviewCache ExpireUnused", "EPreviewCache RenderPending",
                                        "EChildEditor UpdatePreview", "EChildActivator UpdatePreview",
                                        "EFireChildEditor UpdatePreview", "EPhysicsEditor UpdatePreview",
                                        "EHouseEditor UpdatePreview", "EVehicleEditor UpdatePreview",
                                        "ELightsEditor UpdatePreview", "EBridgeEditor UpdatePreview"}));
    EXPECT_FLOAT_EQ(physicsTime, 0.025f);
    g_pXDesktop->SetVisible(false);
    Log().clear();
    // A step other than the first, so that the 0.025 left in physicsTime can't satisfy the check
    // if the sink isn't called.
    editor->Update(0.04f);
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(physicsTime, 0.04f) << "physics runs in real time also behind a hidden desktop";
    // The desktop and the sink are shared beyond this test, so both are put back for the tests
    // that follow.
    g_pXDesktop->SetVisible(true);
    EEditor::SetPhysicsTimeSink(nullptr);
}

// The lock is counted, and the scene's input block follows it: one while the box is checked, none
// after it is cleared.
TEST_F(EditorTest, TheCameraLockBlocksTheWorldsInputWhileItIsHeld) {
    auto* lock = dynamic_cast<XCheckBox*>(editor->GetToolbar()->FindControl("LockCamera"));
    ASSERT_NE(lock, nullptr);
    lock->SetChecked(true);
    Activate(editor.get(), lock);
    EXPECT_TRUE(editor->IsViewLocked());
    EXPECT_EQ(EScene::GetEditorInputBlockCount(), 1);
    lock->SetChecked(false);
    Activate(editor.get(), lock);
    EXPECT_FALSE(editor->IsViewLocked());
    // One unlock more than there were locks. The count stays at 0 instead of going to -1, which
    // would swallow the next lock, and the scene's block count stays at 0 too.
    EXPECT_EQ(editor->UnlockView(), 0) << "never below 0";
    EXPECT_EQ(EScene::GetEditorInputBlockCount(), 0);
}

} // namespace
