/*
 * Runs the map editor on top of the game's scene: it owns the menus, the toolbar, the tools and
 * the dialogs, and passes input to the tool that the current edit mode selects. The constructor
 * installs the hooks through which the scene calls back, and CreateTools then builds the rest, so
 * tool pointers are tested before use. Events come in through OnEvent, mode changes go through
 * SetEditMode, and Update does the work of each frame. Loading a map first resets the tools and
 * the undo history, because they may point at actors the load replaces.
 */
#include "editor/framework/editor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/run/MapFile.h"
#include "Game/scene/editorview.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/state/Game.h"
#include "Game/state/Helpers.h"
#include "Game/state/ModManager.h"
#include "Game/world/terrain.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/messageeditor.h"
#include "editor/framework/objectclipboard.h"
#include "editor/framework/objectoverview.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/undodialog.h"
#include "editor/prototypes/animationseteditor.h"
#include "editor/prototypes/bridgeeditor.h"
#include "editor/prototypes/childactivator.h"
#include "editor/prototypes/childeditor.h"
#include "editor/prototypes/houseeditor.h"
#include "editor/prototypes/lightseditor.h"
#include "editor/prototypes/newmoddialog.h"
#include "editor/prototypes/objecttraitseditors.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/prototypes/previewcache.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/prototypes/replaceprototypedialog.h"
#include "editor/prototypes/resettraitsdialog.h"
#include "editor/prototypes/vehicleeditor.h"
#include "editor/tools/ambientpolygontool.h"
#include "editor/tools/bridgeinstallpointtool.h"
#include "editor/tools/decaltool.h"
#include "editor/tools/detailpolygontool.h"
#include "editor/tools/firechildeditor.h"
#include "editor/tools/fireobjecteditor.h"
#include "editor/tools/fireobjecttool.h"
#include "editor/tools/importtexturedialog.h"
#include "editor/tools/liquidtool.h"
#include "editor/tools/materialseditor.h"
#include "editor/tools/pathtool.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/spawnpointtool.h"
#include "editor/tools/startentrypointtool.h"
#include "editor/tools/stoppingpointtool.h"
#include "editor/tools/streettool.h"
#include "editor/tools/terraintool.h"
#include "editor/tools/triggertool.h"
#include "editor/tools/virtualobjecttool.h"
#include "editor/tools/waitingpointeditor.h"
#include "editor/tools/waitingpointlisttool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Set at the start of the constructor and cleared near the end of the destructor. The scene's
// callbacks read it on each call, so they must accept null.
EEditor* g_pEditor = nullptr;

// The path is relative to "mod:Prototypes/", which CreateTools puts in front of it.
BLVariable q4_tagmarker("q4_tagmarker", u"Objects/Misc/3dcursor.q4p", BLVariable::kPersistent);
BLVariable editor_log("editor_log", false);

namespace {

// Receives the frame time at the end of every EEditor::Update; null means nobody wants it.
EEditor::PhysicsTimeSink gPhysicsTimeSink = nullptr;

// Without an editor the scene gets the start flags, not zero: zero would not hide the kinds that
// the "Show" entries keep hidden at first.
uint32_t EditorViewFlags() {
    return g_pEditor ? g_pEditor->GetViewFlags() : kEditorStartViewFlags;
}

int EditorMode() {
    return g_pEditor ? g_pEditor->GetEditMode() : 0;
}

// Null and elements that are not check boxes count as unchecked, so callers may pass a box that
// was never made.
bool IsChecked(const XElement* element) {
    const auto* box = dynamic_cast<const XCheckBox*>(element);
    return box && box->IsChecked();
}

// The "&Hide/Show" entries in menu order and the bit each flips; "-" separates.
struct HideShowEntry {
    // "&" marks the access key and a text in brackets the hotkey. BuildHideShowMenu also reads
    // meaning from the words themselves.
    const char* text;
    // 0 for an entry that flips no flag: the separators and the visibility helpers.
    uint32_t bit;
};
// Each bit other than 0 appears once, so an entry can be flipped without touching another. An
// entry that starts with "Show " has its bit set at the start, so rewording one can change what is
// hidden when the editor opens.
constexpr HideShowEntry kHideShowEntries[] = {
    {"Show &FireObjects", 0x2},
    {"Hide Pa&rticles", 0x4},
    {"Hide Em&itters", 0x1000},
    {"Hide &DetailPolys", 0x100},
    {"Hide Virt&ualObjects", 0x200},
    {"Hide &Triggers", 0x400},
    {"Hide Waitin&gPoints", 0x800},
    {"Hide Stoppi&ngPoints", 0x10000},
    {"Show Path&s", 0x2000},
    {"Hide &Weather", 0x8},
    {"Hide &Objects[Ctrl+F1]", 0x80},
    {"Hide &Vehicles[Ctrl+F2]", 0x20},
    {"Hide &Persons[Ctrl+F3]", 0x10},
    {"Hide &Houses[Ctrl+F4]", 0x40},
    {"Hide &Ceilings", 0x1},
    {"Show Ph&ysics", 0x4000},
    {"Show Routefinder", 0x10000000},
    {"Show Energy&Bars", 0x8000},
    {"Show Fire Chains", 0x20000000},
    {"Hide Object Na&mes", 0x40000000},
    {"Hide Scene1", 0x100000},
    {"Hide Scene2", 0x80000000},
    {"-", 0},
    {"Hide Visibility Helpers[Ctrl+Shift+F1]", 0},
    {"-", 0},
    {"Pause &Animations", 0x2000000},
    {"Tag Per&sons", 0x1000000},
    {"Un&lock Time", 0x4000000},
};

} // namespace

// With editor_log off it returns before any formatting. A longer message is cut to the 511
// characters that fit the buffer with its closing zero.
void EditorLog(const char* format, ...) {
    if (!editor_log.GetBool()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in it is not
    // read a second time.
    ConPrintAndLog("|editor: %s", text);
}

namespace {
// A static inside a function is built on first use, so the folder can be set before any editor
// exists and whatever the order in which globals are initialized.
BLString& DialogFolder() {
    static BLString folder(EEditor::kDialogFolder);
    return folder;
}
} // namespace

// CreateTools hands the folder to the undo window as it makes it, so a change has to come before
// that call to reach it.
void EEditor::SetDialogFolder(const BLString& folder) {
    DialogFolder() = folder;
}

const BLString& EEditor::GetDialogFolder() {
    return DialogFolder();
}

void EEditor::SetPhysicsTimeSink(PhysicsTimeSink sink) {
    gPhysicsTimeSink = sink;
}

// Makes only what must exist before the tools: the menus they add entries to, the preview cache,
// the clipboard and the scene's hooks. The global pointer is set first so that code called from
// here on finds this editor.
EEditor::EEditor() : mCursor(std::make_unique<UIHardwareCursor>()) {
    g_pEditor = this;
    EScene::SetEditorRunning(true);
    // The result is kept because the destructor unloads the library only if it was loaded here.
    mShaderLibraryLoaded = Vision::Shaders.LoadShaderLibrary(kShaderLibrary, 0);
    // The editor stands in as its own tool until a mode is entered; OnEvent tests for this case,
    // as forwarding to itself would never end.
    mActiveTool = this;
    mEditMode = kModeScene;
    // There may be no frame, and so no menu bar. The menus are made all the same, because the
    // tools add entries to them, and the destructor deletes them in both cases.
    XMenuBar* bar = g_pXFrame ? g_pXFrame->GetMenuBar() : nullptr;
    mMapMenu = new XMenu("&Map");
    mMapMenu->SetListener(this);
    if (bar) bar->AddMenu(mMapMenu);
    mEditMenu = new XMenu("&Edit");
    mEditMenu->SetListener(this);
    if (bar) bar->AddMenu(mEditMenu);
    mPreviewCache = new EPreviewCache();
    mClipboard = new EObjectClipboard();
    mAutoSave = true;
    // The number keys belong to the editor's tools, not to the game's speed.
    if (InputManager* input = InputManager::GetInstance())
        for (const char* key : {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"}) input->HardUnbind(key);
    if (EScene* scene = GetScene()) {
        // As the mission loader does: the map's clock stands until a map is loaded.
        scene->SetTimeSpeed(0);
        if (EQuadBatcher* batcher = scene->GetQuadBatcher()) batcher->SetEnabled(true);
    }
    // The scene reads the editor's flags and mode, asks it for the autosave and reads its
    // default map through it.
    SetEditorViewFlagsSource(&EditorViewFlags);
    SetEditorModeSource(&EditorMode);
    EScene::EditorHooks hooks;
    // The hooks capture nothing and look the editor up on each call. They are in place before
    // CreateTools has run, so those that need a tool also test that it exists.
    hooks.isAutosaveOn = [] { return g_pEditor && g_pEditor->IsAutoSaveOn(); };
    hooks.saveMap = [](const BLWString& name) { return g_pEditor && g_pEditor->SaveMap(name); };
    hooks.loadMap = [](const BLWString& name) { return g_pEditor && g_pEditor->LoadMap(name); };
    hooks.messagePoolsCleared = [] {
        if (EMessageEditor* messages = g_pEditor ? g_pEditor->GetMessageEditor() : nullptr) messages->Clear();
    };
    hooks.messagePoolRead = [](EMessagePool* pool) {
        if (EMessageEditor* messages = g_pEditor ? g_pEditor->GetMessageEditor() : nullptr)
            messages->AddPoolRow(pool);
    };
    hooks.actorAdded = [](Actor* actor) {
        if (EObjectOverview* overview = g_pEditor ? g_pEditor->GetObjectOverview() : nullptr)
            overview->OnActorAdded(actor);
    };
    hooks.actorRemoved = [](Actor* actor) {
        if (EObjectOverview* overview = g_pEditor ? g_pEditor->GetObjectOverview() : nullptr)
            overview->OnActorRemoved(actor);
    };
    // Gives the scene the toolkit's mouse position; true tells it that there is one to use.
    hooks.cursorPosition = [](int& x, int& y) {
        x = GetXInput().GetMouseX();
        y = GetXInput().GetMouseY();
        return true;
    };
    EScene::SetEditorHooks(hooks);
    // A script's map load goes through the editor too.
    Game::SetEditorMapLoader([](const BLWString& name) { return g_pEditor && g_pEditor->LoadMap(name); });
}

// Adds the entry and remembers its mode, which is how ModeOfEditItem later turns a click into a
// mode. If the menu gives no item, nothing is remembered.
XMenuItem* EEditor::AddEditModeItem(const char* text, int32_t mode) {
    XMenuItem* item = mEditMenu->AddItem(text);
    if (item) mModeItems.emplace_back(item, mode);
    return item;
}

// Fills the menu from the table and derives the start flags from the same texts, so the two cannot
// disagree. The "Show " entries give 0x3000E002, and the time lock added after the loop makes it
// 0x3400E002.
void EEditor::BuildHideShowMenu() {
    mHideShowMenu = new XMenu("&Hide/Show");
    mHideShowMenu->SetListener(this);
    mViewFlags = 0;
    for (const HideShowEntry& entry : kHideShowEntries) {
        XMenuItem* item = mHideShowMenu->AddItem(entry.text);
        // Two items are also kept by name because they are needed apart from the list; the tests
        // compare the table's exact wording.
        if (std::strcmp(entry.text, "Hide &Ceilings") == 0) mHideCeilingsItem = item;
        if (BLString(entry.text).Find("Hide Visibility Helpers") == 0) mHelpersItem = item;
        if (item) mHideShowItems.emplace_back(item, entry.bit);
        // An entry that offers to show its kind starts with the kind hidden; the time
        // starts locked.
        if (BLString(entry.text).Find("Show ") == 0 && entry.bit) mViewFlags |= entry.bit;
    }
    // "Un&lock Time" does not begin with "Show ", so the loop passes it over and its bit is set by
    // hand.
    mViewFlags |= 0x4000000u;
    mToolMenuBar->AddMenu(mHideShowMenu);
}

// Builds everything the constructor left out. Entries take the menus' free places in the order
// they are added, so moving a call also moves its entry, and the toolbar comes first because later
// steps use it.
void EEditor::CreateTools() {
    // 1-4: the toolbar, its tool menu bar with "&Hide/Show", and its controls.
    mToolbar = new EToolbar();
    // As a child of the toolbar's window the bar goes away with the toolbar; the destructor only
    // clears the pointer.
    mToolMenuBar = new XMenuBar(0);
    mToolbar->GetWindow()->AddChild(mToolMenuBar);
    mToolMenuBar->SetListener(this);
    mToolMenuBar->TextRef() = "ToolMenuBar";
    // The last argument is a mask of the modes a control belongs to; modes are single bits and can
    // be combined, as for "Snap Angles" below.
    mHideShowButton = mToolbar->AddMenuButton(" &Hide/Show  ", this, kModeScene);
    mHideShowButton->SetHosted(mToolMenuBar);
    BuildHideShowMenu();
    mDeleteButton = mToolbar->AddButton("Delete", this, kModeScene);
    mCopyButton = mToolbar->AddButton("Copy", this, kModeScene);
    mPasteButton = mToolbar->AddButton("Paste", this, kModeScene);
    mPropertiesButton = mToolbar->AddButton("Properties", this, kModeScene);
    mMapBoundsBox = mToolbar->AddCheckBox("Map/Cam bounds", this, EToolbar::kAllModes);
    // The box shows the scene's map-bounds switch, which starts off.
    if (EScene* scene = GetScene()) scene->mMapBoundsEnabled = false;
    // The flag is the opposite of the box: with the bounds unchecked the camera may leave the map.
    mCameraUnbounded = !IsChecked(mMapBoundsBox);
    mSnapAnglesBox = mToolbar->AddCheckBox("Snap Angles", this, kModeScene | kModeDecals);
    // The members hold the start values and the boxes are set to match them. Setting only the box
    // would leave the two apart until the first click.
    if (auto* box = dynamic_cast<XCheckBox*>(mSnapAnglesBox)) box->SetChecked(mSnapAngles);
    mAutoSaveBox = mToolbar->AddCheckBox("AutoSave", this, EToolbar::kAllModes);
    if (auto* box = dynamic_cast<XCheckBox*>(mAutoSaveBox)) box->SetChecked(mAutoSave);
    mLoopParticlesBox = mToolbar->AddCheckBox("Loop Particles", this, EToolbar::kAllModes);
    mLockCameraBox = mToolbar->AddCheckBox("LockCamera", this, EToolbar::kAllModes);
    mLightsButton = mToolbar->AddButton("Lights: Game", this, EToolbar::kAllModes);
    mResetAnglesButton = mToolbar->AddButton("Reset Angles", this, EToolbar::kAllModes);

    // 5: the undo history and its window (the history itself is the program's one).
    mUndoDialog = new EUndoDialogWindow(mEditMenu, mToolbar, GetDialogFolder());

    // 6.
    mNewMapItem = mMapMenu->AddItem("&New map[Ctrl+N]");
    mMapMenu->AddItem("-");
    mLoadMapItem = mMapMenu->AddItem("&Load map[Ctrl+L]");
    mSaveMapItem = mMapMenu->AddItem("&Save map[Ctrl+S]");
    mCopyItem = mEditMenu->AddItem("&Copy[Ctrl+C]");
    mPasteItem = mEditMenu->AddItem("&Paste[Ctrl+V]");
    mEditMenu->AddItem("-");
    AddEditModeItem("&Scene[F1]", kModeScene);
    AddEditModeItem("&Terrain[F2]", kModeTerrain);

    // 7.
    mModMenu = new XMenu("M&odifications");
    mModMenu->SetListener(this);
    mCreateModItem = mModMenu->AddItem("Create a new mod...");
    mModSeparator = mModMenu->AddItem("-");
    // Adds the mods known now and the closing entries; it can be called again when the list grows.
    RefreshModMenu();
    if (XMenuBar* bar = g_pXFrame ? g_pXFrame->GetMenuBar() : nullptr) bar->AddMenu(mModMenu);

    // 8.
    mPrototypeBrowser = new EPrototypeBrowser();
    mPrototypeBrowser->RebuildTree();
    mPrototypeBrowser->SelectCategory(0);
    mChildEditor = new EChildEditor();
    mChildActivator = new EChildActivator();
    mPhysicsEditor = new EPhysicsEditor();
    mFireChildEditor = new EFireChildEditor();
    mHouseEditor = new EHouseEditor();
    mVehicleEditor = new EVehicleEditor();

    // 9.
    AddEditModeItem("&Triggers[F3]", kModeTriggers);
    AddEditModeItem("&Waiting points[Shift+F3]", kModeWaitingPoints);
    AddEditModeItem("&Liquids[F4]", kModeLiquids);
    AddEditModeItem("&DetailPolygons[Shift+F4]", kModeDetailPolygons);
    AddEditModeItem("&Virtual objects[F5]", kModeVirtualObjects);
    AddEditModeItem("&AmbientPolygons[Shift+F5]", kModeAmbientPolygons);
    AddEditModeItem("&Burning objects[F6]", kModeFireObjects);
    AddEditModeItem("Bridge&InstallPoints[Shift+F6]", kModeBridgeInstallPoints);
    AddEditModeItem("&Paths[F7]", kModePaths);
    AddEditModeItem("St&reets[Shift+F7]", kModeStreets);
    AddEditModeItem("De&cals[F8]", kModeDecals);
    AddEditModeItem("St&oppingPoints[Shift+F8]", kModeStoppingPoints);
    AddEditModeItem("&Spawn points[F9]", kModeSpawnPoints);
    AddEditModeItem("&StartEntry points", kModeStartEntryPoints);

    // 10.
    mMapProperties = new EMapPropertiesDialog();
    mEditMenu->AddItem("-");
    mAnimationSetEditor = new EAnimationSetEditor();
    mMaterialsEditor = new EMaterialsEditor();
    mMessageEditor = new EMessageEditor();
    mEditMenu->AddItem("-");
    mCenterCameraItem = mEditMenu->AddItem("C&enter camera");

    // 11.
    mResetTraitsDialog = new EResetTraitsDialog();
    mTerrainTool = new ETerrainTool();
    // One class serves both outlines: the closed polygon and the open polyline, whose points are
    // set on the ground.
    mPolygonTool = new EPolygonTool(EPolygonTool::kPolygon);
    mPolylineTool = new EPolygonTool(EPolygonTool::kPolyline);
    mPolylineTool->SetPlaceOnGround(true);
    mFireObjectEditor = new EFireObjectEditor();
    mLiquidTool = new ELiquidTool();
    mDetailPolygonTool = new EDetailPolygonTool();
    mVirtualObjectTool = new EVirtualObjectTool();
    mFireObjectTool = new EFireObjectTool();
    mPathTool = new EPathTool();
    mTriggerTool = new ETriggerTool();
    mStreetTool = new EStreetTool();
    mSpawnPointTool = new ESpawnPointTool();
    mLightsEditor = new ELightsEditor();
    mBridgeEditor = new EBridgeEditor();
    mTraitsEditors = new EObjectTraitsEditors();
    mWaitingPointListTool = new EWaitingPointListTool();
    mWaitingPointEditor = new EWaitingPointEditor();
    mStartEntryPointTool = new EStartEntryPointTool();
    mAmbientPolygonTool = new EAmbientPolygonTool();
    mBridgeInstallPointTool = new EBridgeInstallPointTool();
    mStoppingPointTool = new EStoppingPointTool();
    mObjectOverview = new EObjectOverview();
    mNewModDialog = new ENewModDialog();
    mDecalTool = new EDecalTool();
    mReplacePrototypeDialog = new EReplacePrototypeDialog();
    mImportTextureDialog = new EImportTextureDialog();

    // 12.
    if (g_pXDesktop) {
        // From here on the 3-D view's events arrive in OnEvent with the desktop as sender, and the
        // focus sends it the keys as well. The flag tells the destructor that there is a listener
        // to take off.
        g_pXDesktop->SetListener(this);
        g_pXDesktop->SetFocus(g_pXDesktop);
        mDesktopListener = true;
    }

    // 14: the marker over tagged persons.
    if (EPrototypeManager* prototypes = EPrototypeManager::GetInstance()) {
        // With the default setting this gives "mod:Prototypes/Objects/Misc/3dcursor.q4p". If no
        // prototype is found the marker stays null and no model is made.
        BLWString path(u"mod:Prototypes/");
        path += q4_tagmarker.GetWString();
        mTagMarker = prototypes->GetPrototype(path);
        if (mTagMarker) mTagMarker->CreatePersistentModel();
    }

    // 15.
    mToolbar->UpdateLayout();
    // Starts from no locks and passes that on to the scene, whatever an earlier editor left there.
    SetViewLockCount(0);
    EPhysicsWorld::SetEditorMode(true);
    // Its hint pictures come through the interface's bitmaps (none in a bare toolkit).
    if (BitmapManager::GetInstance()) mCursor->Initialize();
    EditorLog("mode %d", int(mEditMode));
}

// Takes things down from the scene outwards: first what points into the scene, then the scene's
// content, the menus, the tools, and last the hooks and the global pointer. Every step copes with
// null, so it also works if CreateTools never ran.
EEditor::~EEditor() {
    // 1: placing ends; the cursor object leaves the scene.
    mPlacePrototype = nullptr;
    if (mCursorObject) {
        if (EScene* scene = GetScene()) {
            // The object must be out of the selection and the scene before it is deleted, or the
            // Clear below would meet a pointer to freed memory.
            scene->DeselectAll(false);
            scene->RemoveActor(mCursorObject);
        }
        delete mCursorObject;
        mCursorObject = nullptr;
    }
    // 2: the open group and the history's steps (they may point into the scene).
    mDragUndoGroup.reset();
    ClearUndoHistory();
    // 3.
    if (EScene* scene = GetScene()) scene->Clear();
    // 4.
    XMenuBar* bar = g_pXFrame ? g_pXFrame->GetMenuBar() : nullptr;
    // The loop goes over the addresses of the members so that it can clear the members themselves.
    // Each menu leaves the bar before it is deleted, so the bar keeps no dead pointer.
    for (XMenu** menu : {&mMapMenu, &mModMenu, &mEditMenu}) {
        if (!*menu) continue;
        if (bar) bar->RemoveMenu(*menu);
        delete *menu;
        *menu = nullptr;
    }
    // These lists only point at items of the menus just deleted.
    mModItems.clear();
    mModeItems.clear();
    // 6: the tools, in this order.
    auto drop = [](auto*& tool) {
        // The parameter is a reference to the member, so the member itself becomes null and any
        // later test of it sees that the tool is gone. Deleting a null pointer does nothing.
        delete tool;
        tool = nullptr;
    };
    drop(mDecalTool);
    drop(mNewModDialog);
    drop(mToolbar);
    // Both went with the toolbar above; deleting them here would free them twice.
    mToolMenuBar = nullptr;
    mHideShowMenu = nullptr;
    drop(mLightsEditor);
    drop(mSpawnPointTool);
    drop(mStreetTool);
    drop(mReplacePrototypeDialog);
    drop(mImportTextureDialog);
    drop(mTriggerTool);
    drop(mObjectOverview);
    drop(mVirtualObjectTool);
    drop(mLiquidTool);
    drop(mDetailPolygonTool);
    drop(mFireObjectTool);
    drop(mResetTraitsDialog);
    drop(mMaterialsEditor);
    drop(mMapProperties);
    drop(mTerrainTool);
    drop(mPolygonTool);
    drop(mPolylineTool);
    drop(mFireObjectEditor);
    drop(mPathTool);
    drop(mVehicleEditor);
    drop(mHouseEditor);
    drop(mFireChildEditor);
    drop(mPhysicsEditor);
    drop(mChildActivator);
    drop(mChildEditor);
    drop(mPrototypeBrowser);
    drop(mBridgeEditor);
    drop(mTraitsEditors);
    drop(mWaitingPointListTool);
    drop(mWaitingPointEditor);
    drop(mMessageEditor);
    drop(mAnimationSetEditor);
    drop(mAmbientPolygonTool);
    drop(mBridgeInstallPointTool);
    drop(mStoppingPointTool);
    drop(mUndoDialog);
    // The history itself is the program's: in its place it is emptied.
    ClearUndoHistory();
    EEditorSeam::Note("EUndoHistory", "cleared");
    drop(mClipboard);
    drop(mPreviewCache);
    drop(mStartEntryPointTool);
    // The object goes before the mesh it shows. The mesh is reference counted, so it is released,
    // not deleted.
    delete mBrushMeshObject;
    mBrushMeshObject = nullptr;
    if (mBrushMesh) mBrushMesh->Release();
    mBrushMesh = nullptr;
    // 7.
    if (mDesktopListener && g_pXDesktop && g_pXDesktop->GetListener() == this)
        g_pXDesktop->SetListener(nullptr);
    if (mShaderLibraryLoaded) Vision::Shaders.UnloadShaderLibrary(kShaderLibrary);
    SetViewLockCount(0);
    EPhysicsWorld::SetEditorMode(false);
    // The scene can outlive the editor, so it must stop asking for flags, mode and hooks before
    // the object is gone.
    SetEditorViewFlagsSource(nullptr);
    SetEditorModeSource(nullptr);
    EScene::SetEditorHooks({});
    EScene::SetEditorRunning(false);
    if (mCursor) mCursor->Shutdown();
    mCursor.reset();
    // If another editor has taken the global pointer since, it keeps both the pointer and the map
    // loader.
    if (g_pEditor == this) {
        g_pEditor = nullptr;
        Game::SetEditorMapLoader(nullptr);
    }
}

// Brings the menu up to the mod manager's list and may be called any number of times: a mod
// already shown is left alone and a new one is added after the others.
void EEditor::RefreshModMenu() {
    if (!mModMenu) return;
    // New entries go after the last one: the closing items are taken off and put back
    // after them (an item takes the menu's first free place).
    for (XMenuItem** item : {&mTailSeparator, &mUnpackItem, &mPackItem}) {
        if (!*item) continue;
        // Taken out of the menu first, so that the place is free and the menu does not hold a
        // deleted item.
        mModMenu->RemoveChild(*item);
        delete *item;
        *item = nullptr;
    }
    ModManager* mods = ModManager::GetInstance();
    // Without a mod manager the loop runs over an empty list, and only the closing entries are
    // made.
    for (const ModInfo& mod : mods ? mods->GetMods() : std::vector<ModInfo>{}) {
        // The plain game has no name and no entry.
        if (mod.name.empty()) continue;
        // A name is shown as it is: "&" and "[...]" in it make no access key or hotkey.
        const BLString text = ModEntryText(mod.name);
        bool known = false;
        // The shown text is the only key an entry has, so the comparison uses the text as
        // ModEntryText returns it, not the raw name.
        for (XMenuItem* item : mModItems) known = known || item->GetText().Compare(text.GetText()) == 0;
        if (known) continue;
        // AddItem would read "&" and brackets in its text as keys, so the item is made with a
        // neutral text. The real one is put in directly, the keys are cleared, and a new layout
        // fits the item to it.
        XMenuItem* item = mModMenu->AddItem("x");
        if (!item) continue;
        item->TextRef() = text;
        item->SetAccessKey(0);
        item->SetHotkey(0);
        item->Layout();
        mModItems.push_back(item);
    }
    mTailSeparator = mModMenu->AddItem("-");
    mUnpackItem = mModMenu->AddItem("Unpack File...");
    mPackItem = mModMenu->AddItem("Pack File...");
    // The items changed their texts after they were added, so the menu is laid out once more at
    // the end.
    mModMenu->LayoutItems();
}

// Doubles each ">" in the name, so "A>B" becomes "A>>B", and leaves the other characters as they
// are.
BLString EEditor::ModEntryText(const std::u16string& name) {
    const BLString narrow = BLWString(name.c_str()).ToNarrow();
    std::string shown;
    for (const char* c = narrow.GetText(); *c; ++c) {
        shown += *c;
        if (*c == '>') shown += '>';
    }
    return BLString(shown.c_str());
}

// The tool that gets the 3-D view's events in a mode. Null for the scene mode, where the editor
// handles objects itself, for an unknown mode, and for a tool not yet made.
XListener* EEditor::GetModeTool(int32_t mode) const {
    switch (mode) {
        case kModeTerrain: return mTerrainTool;
        case kModeLiquids: return mLiquidTool;
        case kModeVirtualObjects: return mVirtualObjectTool;
        case kModeFireObjects: return mFireObjectTool;
        case kModePaths: return mPathTool;
        case kModeTriggers: return mTriggerTool;
        case kModeStreets: return mStreetTool;
        case kModeSpawnPoints: return mSpawnPointTool;
        case kModeMapProperties: return mMapProperties;
        case kModeDetailPolygons: return mDetailPolygonTool;
        case kModeWaitingPoints: return mWaitingPointListTool;
        case kModeAmbientPolygons: return mAmbientPolygonTool;
        case kModeBridgeInstallPoints: return mBridgeInstallPointTool;
        case kModeStoppingPoints: return mStoppingPointTool;
        case kModeDecals: return mDecalTool;
        case kModeStartEntryPoints: return mStartEntryPointTool;
        default: return nullptr;
    }
}

// Closes the tool of the mode being left. A new mode needs a case here, in EnterMode and in
// GetModeTool; missing here, its dialog would stay open after the switch.
void EEditor::LeaveMode(int32_t mode) {
    // Takes the method as a pointer because the tools share no common call for closing: some have
    // Deactivate, others HideDialog. A tool that was never made is skipped.
    auto call = [](auto* tool, auto op) {
        if (tool) (tool->*op)();
    };
    switch (mode) {
        // Mode 0 counts as the scene mode here and in EnterMode.
        case 0:
        case kModeScene: call(mPrototypeBrowser, &EPrototypeBrowser::Deactivate); break;
        case kModeTerrain: call(mTerrainTool, &ETerrainTool::Deactivate); break;
        case kModeLiquids: call(mLiquidTool, &ELiquidTool::Deactivate); break;
        case kModeVirtualObjects: call(mVirtualObjectTool, &EVirtualObjectTool::Deactivate); break;
        case kModeFireObjects: call(mFireObjectTool, &EFireObjectTool::Deactivate); break;
        case kModePaths: call(mPathTool, &EPathTool::Deactivate); break;
        case kModeTriggers: call(mTriggerTool, &ETriggerTool::Deactivate); break;
        case kModeStreets: call(mStreetTool, &EStreetTool::HideDialog); break;
        case kModeSpawnPoints: call(mSpawnPointTool, &ESpawnPointTool::Deactivate); break;
        case kModeMapProperties: call(mMapProperties, &EMapPropertiesDialog::Deactivate); break;
        case kModeDetailPolygons: call(mDetailPolygonTool, &EDetailPolygonTool::Deactivate); break;
        case kModeWaitingPoints: call(mWaitingPointListTool, &EWaitingPointListTool::Deactivate); break;
        case kModeAmbientPolygons: call(mAmbientPolygonTool, &EAmbientPolygonTool::Deactivate); break;
        case kModeBridgeInstallPoints:
            call(mBridgeInstallPointTool, &EBridgeInstallPointTool::Deactivate);
            break;
        case kModeStoppingPoints: call(mStoppingPointTool, &EStoppingPointTool::HideDialog); break;
        case kModeDecals:
            // A decal not yet placed is deleted with its mode, before the dialog closes; otherwise
            // it would stay behind on the map.
            call(mDecalTool, &EDecalTool::DeletePendingDecal);
            call(mDecalTool, &EDecalTool::HideDialog);
            break;
        case kModeStartEntryPoints: call(mStartEntryPointTool, &EStartEntryPointTool::Deactivate); break;
        default: break;
    }
}

// Opens the tool of the new mode. The result says only that the mode is known: it is true even if
// the tool does not exist.
bool EEditor::EnterMode(int32_t mode) {
    auto call = [](auto* tool, auto op) {
        if (tool) (tool->*op)();
    };
    switch (mode) {
        case 0:
        case kModeScene: call(mPrototypeBrowser, &EPrototypeBrowser::Activate); break;
        case kModeTerrain: call(mTerrainTool, &ETerrainTool::Activate); break;
        case kModeLiquids: call(mLiquidTool, &ELiquidTool::Activate); break;
        case kModeVirtualObjects: call(mVirtualObjectTool, &EVirtualObjectTool::Activate); break;
        case kModeFireObjects: call(mFireObjectTool, &EFireObjectTool::ShowDialog); break;
        case kModePaths: call(mPathTool, &EPathTool::Activate); break;
        case kModeTriggers: call(mTriggerTool, &ETriggerTool::Activate); break;
        case kModeStreets: call(mStreetTool, &EStreetTool::ShowDialog); break;
        case kModeSpawnPoints: call(mSpawnPointTool, &ESpawnPointTool::ShowDialog); break;
        case kModeMapProperties: call(mMapProperties, &EMapPropertiesDialog::Activate); break;
        case kModeDetailPolygons: call(mDetailPolygonTool, &EDetailPolygonTool::Activate); break;
        case kModeWaitingPoints: call(mWaitingPointListTool, &EWaitingPointListTool::ShowDialog); break;
        case kModeAmbientPolygons: call(mAmbientPolygonTool, &EAmbientPolygonTool::Activate); break;
        case kModeBridgeInstallPoints:
            call(mBridgeInstallPointTool, &EBridgeInstallPointTool::Activate);
            break;
        case kModeStoppingPoints: call(mStoppingPointTool, &EStoppingPointTool::ShowDialog); break;
        case kModeDecals: call(mDecalTool, &EDecalTool::ShowDialog); break;
        case kModeStartEntryPoints: call(mStartEntryPointTool, &EStartEntryPointTool::ShowDialog); break;
        default: return false;
    }
    return true;
}

// The one place where the mode changes. The old tool is closed before the new one opens, and the
// toolbar is updated last, when the new mode is already stored. Choosing the scene mode while in
// it shows or hides the prototype browser; any other mode chosen twice does nothing.
void EEditor::SetEditMode(int32_t mode) {
    if (mode == mEditMode) {
        if (mode == kModeScene && mPrototypeBrowser)
            if (XDialog* window = mPrototypeBrowser->GetWindow()) window->SetVisible(!window->IsVisible());
        return;
    }
    LeaveMode(mEditMode);
    // In the scene mode there is no active tool, and the view's events go straight to the camera
    // and object handling in OnEvent.
    if (EnterMode(mode)) mActiveTool = mode == 0 || mode == kModeScene ? nullptr : GetModeTool(mode);
    // Taken before mEditMode is overwritten. Going from decals to detail polygons gives true both
    // times and leaves the terrain alone, while going from the scene to decals turns the view on.
    const bool terrainViewBefore = mEditMode == kModeDetailPolygons || mEditMode == kModeDecals;
    mEditMode = mode;
    const bool terrainViewAfter = mode == kModeDetailPolygons || mode == kModeDecals;
    // The terrain shows the textures for detail polygon and decal editing.
    if (terrainViewBefore != terrainViewAfter) {
        EEditorSeam::Note("ETerrain", terrainViewAfter ? "SetEditView 1" : "SetEditView 0");
        if (EScene* scene = GetScene())
            if (ETerrain* terrain = scene->GetTerrain()) terrain->SetEditView(terrainViewAfter);
    }
    if (mToolbar) mToolbar->UpdateButtons();
    EditorLog("mode %d", int(mode));
}

// 0 means that the element is no mode entry, and OnEvent then goes on looking for another command.
// An entry must therefore never be registered with mode 0.
int32_t EEditor::ModeOfEditItem(const XElement* item) const {
    for (const auto& [modeItem, mode] : mModeItems)
        if (modeItem == item) return mode;
    return 0;
}

// Every change of the count goes through here, so the scene's copy, which blocks its input, cannot
// drift from the editor's.
void EEditor::SetViewLockCount(int count) {
    mViewLockCount = count;
    EScene::SetEditorInputBlockCount(count);
}

// Locks are counted, so several holders can lock at once: after two locks the first unlock returns
// 1 and the view stays locked.
void EEditor::LockView() {
    SetViewLockCount(mViewLockCount + 1);
}

// Stops at 0. A count below zero would swallow the next lock. Returns the locks still held.
int EEditor::UnlockView() {
    if (mViewLockCount > 0) SetViewLockCount(mViewLockCount - 1);
    return mViewLockCount;
}

// Returns true once somebody has used the event, and the first taker ends the search. Events of
// the 3-D view pass the tool, the dialog, the camera and the objects in turn; whatever is left is
// tried as a command and then as a click on one of the editor's own controls.
bool EEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    // The 3-D view's events reach the active tool first, then the object handling.
    if (sender && sender == g_pXDesktop) {
        // In the start state the active tool is the editor itself and must be skipped, or the call
        // would repeat without end.
        if (mActiveTool && mActiveTool != this && mActiveTool->OnEvent(event)) return true;
        // The reset-traits dialog, while shown, has the keys before the editor.
        if (event->mType == XN_KEYDOWN && mResetTraitsDialog && mResetTraitsDialog->OnEvent(event))
            return true;
        // The camera comes before the objects, so a gesture that moves the view does not also
        // select or drag something.
        if (OnCameraEvent(event)) return true;
        if (OnViewEvent(event)) return true;
    }
    if (OnCommandEvent(event)) return true;
    // Everything below answers a click or a menu choice, so other event types and events without a
    // sender stop here.
    if (event->mType != XN_ACTIVATED || !sender) return false;
    if (const int32_t mode = ModeOfEditItem(sender)) {
        SetEditMode(mode);
        return true;
    }
    if (sender == mAutoSaveBox) {
        // The value is read from the box, not flipped, so the member follows what the user sees.
        mAutoSave = IsChecked(mAutoSaveBox);
        return true;
    }
    // The menu entry and the toolbar button share one action; the same holds for pasting below.
    if (sender == mCopyItem || sender == mCopyButton) {
        if (mClipboard) mClipboard->Copy();
        return true;
    }
    if (sender == mPasteItem || sender == mPasteButton) {
        if (mClipboard) mClipboard->Paste();
        return true;
    }
    if (OnViewSwitch(sender)) return true;
    if (sender == mCenterCameraItem) {
        CenterCamera();
        return true;
    }
    if (sender == mDeleteButton) {
        DeleteSelection();
        return true;
    }
    if (sender == mPropertiesButton) {
        ShowSelectionProperties();
        return true;
    }
    if (sender == mResetAnglesButton) {
        ResetSelectionAngles();
        return true;
    }
    if (sender == mLockCameraBox) {
        // Each check takes one lock and each uncheck gives one back, so locks held by others stay
        // in force.
        if (IsChecked(mLockCameraBox))
            LockView();
        else
            UnlockView();
        return true;
    }
    return false;
}

// Called once per frame. The previews, the edge scrolling and the brush marker belong to the
// visible desktop and rest while it is hidden; the camera, the time display, the cursor and the
// physics go on.
void EEditor::Update(float frameTime) {
    if (g_pXDesktop && g_pXDesktop->IsShown()) {
        if (mPreviewCache) {
            mPreviewCache->ExpireUnused();
            mPreviewCache->RenderPending();
        }
        if (mChildEditor) mChildEditor->UpdatePreview();
        if (mChildActivator) mChildActivator->UpdatePreview();
        if (mFireChildEditor) mFireChildEditor->UpdatePreview();
        if (mPhysicsEditor) mPhysicsEditor->UpdatePreview();
        if (mHouseEditor) mHouseEditor->UpdatePreview();
        if (mVehicleEditor) mVehicleEditor->UpdatePreview();
        if (mLightsEditor) mLightsEditor->UpdatePreview();
        if (mBridgeEditor) mBridgeEditor->UpdatePreview();
        if (mResetTraitsDialog) mResetTraitsDialog->FollowSelection();
        UpdateEdgeScrolling(frameTime);
        UpdateBrushMarker();
    }
    UpdateCamera();
    if (mMapProperties) mMapProperties->FollowSceneTime(mViewFlags);
    if (mCursor) mCursor->Update();
    // In the editor physics runs in real time, not in the game's fixed ticks.
    if (gPhysicsTimeSink) gPhysicsTimeSink(frameTime);
}

// Replaces the map being edited. If the file cannot be opened or its header is refused, nothing
// has changed. If it fails later, the scene is left empty, because the old map is already gone by
// then.
bool EEditor::LoadMap(const BLWString& fileName) {
    SerializeScope scope("Map");
    InputManager* input = InputManager::GetInstance();
    // Called on every way out, including the failures, so the input devices are reset however the
    // load ends.
    auto resetInput = [input] {
        if (input) input->ResetDeviceStates();
    };
    BLFile* file = BLFileSystem::Open(fileName, BLFM_READ, true, 0);
    if (!file) {
        resetInput();
        return false;
    }
    // The header is checked before anything changes: a file of a newer program must not
    // cost the user the map and history being edited.
    uint32_t version = 0;
    if (!ReadMapFileHeader(file, version)) {
        BLFileSystem::Close(&file);
        resetInput();
        return false;
    }
    if (input) input->ClearDeviceStates();
    // Comes before the read: the tools' lists and the undo steps refer to actors of the old map,
    // which the read deletes.
    ResetTools();
    // Reading the scene replaces every actor, the cursor object among them; a gesture
    // under way ends with it.
    mPlacePrototype = nullptr;
    // Only forgotten, not deleted: the object is in the scene and goes with the other actors.
    mCursorObject = nullptr;
    mDragUndoGroup.reset();
    mSnapBase.reset();
    mPlacingDrag = mRectSelecting = mJustPlaced = false;
    EScene* scene = GetScene();
    // A missing scene counts as a failed read; the file is closed on the next line in either case.
    const bool ok = scene && ReadMapFileSections(file, *scene, version);
    BLFileSystem::Close(&file);
    if (!ok) {
        // What was read before the failure would be saved as the map under the old name.
        if (scene) scene->Clear();
        ResetTools(); // their lists held actors of the half-read map, deleted by the clear
        mMapFileName = BLWString();
        resetInput();
        return false;
    }
    // Rebuilt once from the finished scene, so the list shows the new map's actors whatever the
    // hooks reported during the read.
    if (mObjectOverview) mObjectOverview->Rebuild();
    resetInput();
    EditorLog("map loaded");
    return true;
}

// Writes the scene to the named file and returns true only if writing and closing both worked.
// Until then the previous file of that name is kept.
bool EEditor::SaveMap(const BLWString& fileName) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // The file goes beside its target and takes its place only when closed whole.
    BLFile* file = BLFileSystem::Open(fileName, BLFM_WRITE, true, 0);
    if (!file) return false;
    // IsGood also catches an error of the file itself, such as a full disk, that the writer did
    // not report.
    const bool written = WriteMapFile(file, *scene) && file->IsGood();
    // Must come before Close, which would otherwise put the incomplete file in the target's place.
    if (!written) file->Abandon();
    // The close runs after an abandoned write too, to free the file. Its result counts because the
    // target is replaced only at this point.
    const bool closed = BLFileSystem::Close(&file);
    return written && closed;
}

// Makes every tool forget the current map's objects. LoadMap calls it before reading, and again
// after a failed read, when the lists may have picked up actors that no longer exist.
void EEditor::ResetTools() {
    if (mChildActivator && mChildActivator->IsVisible()) mChildActivator->Close();
    if (mTraitsEditors) mTraitsEditors->CloseAll();
    // The undo steps may hold actors of the map that is going, so none may survive into the next
    // one.
    ClearUndoHistory();
    EEditorSeam::Note("EUndoHistory", "cleared");
    if (mLiquidTool) mLiquidTool->ClearList();
    if (mDetailPolygonTool) mDetailPolygonTool->ResetSelection();
    if (mVirtualObjectTool) mVirtualObjectTool->Reset();
    if (mFireObjectTool) mFireObjectTool->ClearList();
    if (mPathTool) mPathTool->Reset();
    if (mDecalTool) mDecalTool->ResetSelection();
    if (mTriggerTool) mTriggerTool->Reset();
    if (mWaitingPointListTool) mWaitingPointListTool->Reset();
    if (mAmbientPolygonTool) mAmbientPolygonTool->Reset();
    if (mBridgeInstallPointTool) mBridgeInstallPointTool->Reset();
    if (mStoppingPointTool) mStoppingPointTool->Reset();
    if (mStartEntryPointTool) mStartEntryPointTool->Reset();
    // Comes last, so a tool that is still open is closed only after its state has been reset.
    SetEditMode(kModeScene);
}

// A new map is a file like any other, loaded from a fixed path. The prototype tree is rebuilt
// before the load; the first category and the tools' lists of sounds, textures, effects and files
// are set up after it.
void EEditor::NewMap() {
    if (mPrototypeBrowser) mPrototypeBrowser->RebuildTree();
    LoadMap(BLWString(kNewMapPath));
    if (mPrototypeBrowser) mPrototypeBrowser->SelectCategory(0);
    if (mAmbientPolygonTool) mAmbientPolygonTool->FillSoundList();
    if (mDetailPolygonTool) mDetailPolygonTool->ReloadTextures();
    if (mVirtualObjectTool) {
        mVirtualObjectTool->FillTerrainList();
        mVirtualObjectTool->FillEffectList();
    }
    if (mMapProperties) mMapProperties->FillGradientLists();
    if (mLightsEditor) mLightsEditor->FillTextureLists();
    if (mFireChildEditor) mFireChildEditor->FillFileLists();
    if (mHouseEditor) mHouseEditor->FillLists();
    if (mDecalTool) mDecalTool->ReloadTextures();
}

// Loads the floor alone and keeps the rest of the map; false without a scene.
bool EEditor::LoadFloorFile(const BLWString& fileName) {
    EScene* scene = GetScene();
    return scene && scene->LoadFloor(fileName);
}

// The counterpart for saving: it writes the terrain's tiles and nothing else of the map. False if
// there is no scene or the scene has no terrain.
bool EEditor::SaveFloorFile(const BLWString& fileName) {
    EScene* scene = GetScene();
    ETerrain* terrain = scene ? scene->GetTerrain() : nullptr;
    return terrain && terrain->GetTiles().SaveFloorFile(fileName.ToNarrow());
}
