#pragma once
// The map editor: one object that exists only when the program runs with "-editor". It
// owns the editor's menus ("&Map", "&Edit", "M&odifications"), the toolbar with its tool
// menu bar, every tool and dialog, the undo history window and the prototype browser.
// It listens to its menus and to the widget desktop, which is its 3-D view: a view event
// goes to the active tool first (the tool of the current edit mode) and, when the tool
// does not take it, to the editor's own handling.
//
// The application makes it, then calls CreateTools, steps it every frame (Update, after
// the widget toolkit's update and before the scene's) and deletes it at shut-down.

#include "editor/xgui/XElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BLVariable;
class EAmbientPolygonTool;
class EAnimationSetEditor;
class EBridgeEditor;
class EBridgeInstallPointTool;
class EChildActivator;
class EChildEditor;
class EDecalTool;
class EDetailPolygonTool;
class EFireChildEditor;
class EFireObjectEditor;
class EFireObjectTool;
class EHouseEditor;
class EImportTextureDialog;
class ELightsEditor;
class ELiquidTool;
class EMapPropertiesDialog;
class EMaterialsEditor;
class EMessageEditor;
class ENewModDialog;
class EObjectClipboard;
class EObjectOverview;
class EObjectTraitsEditors;
class EPathTool;
class EPhysicsEditor;
class EPolygonTool;
class EPreviewCache;
class EPrototype;
class EPrototypeBrowser;
class EReplacePrototypeDialog;
class EResetTraitsDialog;
class ESpawnPointTool;
class EStartEntryPointTool;
class EStoppingPointTool;
class EStreetTool;
class ETerrainTool;
class EToolbar;
class EToolMenuButton;
class ETriggerTool;
class UIHardwareCursor;
class EUndoDialogWindow;
class EVehicleEditor;
class EVirtualObjectTool;
class EWaitingPointEditor;
class EWaitingPointListTool;
class XMenu;
class XMenuBar;
class XMenuItem;

class EEditor : public XListener {
public:
    // The edit modes: one bit each (0x40 is not used).
    enum Mode : int32_t {
        kModeScene = 1,
        kModeTerrain = 2,
        kModeLiquids = 4,
        kModeVirtualObjects = 8,
        kModeFireObjects = 0x10,
        kModePaths = 0x20,
        kModeTriggers = 0x80,
        kModeStreets = 0x100,
        kModeSpawnPoints = 0x200,
        kModeMapProperties = 0x400,
        kModeDetailPolygons = 0x800,
        kModeWaitingPoints = 0x1000,
        kModeAmbientPolygons = 0x2000,
        kModeBridgeInstallPoints = 0x4000,
        kModeStoppingPoints = 0x8000,
        kModeDecals = 0x10000,
        kModeStartEntryPoints = 0x20000,
    };
    static constexpr const char* kShaderLibrary = "shaders/sw_editor";
    static constexpr const char* kDialogFolder = "../media/xgui/dialogs/";

    // The menus "&Map" and "&Edit" on the frame's bar, the preview cache and the object
    // clipboard; the speed keys unbound, the scene's clock stopped and its quad batcher on.
    EEditor();
    ~EEditor() override;
    EEditor(const EEditor&) = delete;
    EEditor& operator=(const EEditor&) = delete;

    // The toolbar, the remaining menus and every tool, in their order; the editor becomes
    // the desktop's listener.
    void CreateTools();
    // The frame's step (see the .cpp for its order).
    void Update(float frameTime);
    bool OnEvent(const XEvent* event) override;

    // Leaves the current mode and enters the new one (the same mode again: the first
    // mode shows or hides the browser's window, the others do nothing).
    void SetEditMode(int32_t mode);
    int32_t GetEditMode() const { return mEditMode; }
    // Only stored: nothing is activated or deactivated.
    void SetActiveTool(XListener* tool) { mActiveTool = tool; }
    XListener* GetActiveTool() const { return mActiveTool; }
    // One "M&odifications" entry per listed modification whose name no entry has yet.
    void RefreshModMenu();

    // The view lock: while positive the view's world input counts as blocked.
    void LockView();
    int UnlockView();
    bool IsViewLocked() const { return mViewLockCount > 0; }

    EPrototypeBrowser* GetPrototypeBrowser() const { return mPrototypeBrowser; }
    // The editor's own mouse cursor, stepped every frame.
    UIHardwareCursor* GetCursor() const { return mCursor.get(); }
    EToolbar* GetToolbar() const { return mToolbar; }
    ETerrainTool* GetTerrainTool() const { return mTerrainTool; }
    EUndoDialogWindow* GetUndoDialog() const { return mUndoDialog; }
    XMenu* GetMapMenu() const { return mMapMenu; }
    XMenu* GetEditMenu() const { return mEditMenu; }
    XMenu* GetModMenu() const { return mModMenu; }
    XMenu* GetHideShowMenu() const { return mHideShowMenu; }
    XMenuBar* GetToolMenuBar() const { return mToolMenuBar; }
    const std::vector<XMenuItem*>& GetModItems() const { return mModItems; }
    uint32_t GetViewFlags() const { return mViewFlags; }
    EPreviewCache* GetPreviewCache() const { return mPreviewCache; }
    bool IsAutoSaveOn() const { return mAutoSave; }
    bool IsSnappingAngles() const { return mSnapAngles; }
    bool IsCameraUnbounded() const { return mCameraUnbounded; }
    // The prototype of the marker over tagged persons (q4_tagmarker), or null.
    EPrototype* GetTagMarker() const { return mTagMarker; }
    // The tool of a mode (null for 0, 1 and values outside the table).
    XListener* GetModeTool(int32_t mode) const;
    // The object following the mouse while a prototype is placed (in the scene); the
    // editor removes it when placing ends.
    void SetCursorObject(class EGenericObject* object) { mCursorObject = object; }
    void SetPlacePrototype(EPrototype* prototype) { mPlacePrototype = prototype; }

    // Where the frame's physics time goes (the application's): the editor's physics runs
    // in real time. Null: nowhere.
    using PhysicsTimeSink = void (*)(float seconds);
    static void SetPhysicsTimeSink(PhysicsTimeSink sink);
    // Where the tools read their dialog files (kDialogFolder unless a test moves it).
    static void SetDialogFolder(const BLString& folder);
    static const BLString& GetDialogFolder();

private:
    void BuildHideShowMenu();

    std::unique_ptr<UIHardwareCursor> mCursor;
    // The edit mode's entry of "&Edit" chosen: the mode it stands for, or 0.
    int32_t ModeOfEditItem(const XElement* item) const;
    void LeaveMode(int32_t mode);
    // False for a value outside the table (nothing called).
    bool EnterMode(int32_t mode);
    void SetViewLockCount(int count);
    XMenuItem* AddEditModeItem(const char* text, int32_t mode);

    XMenu* mMapMenu = nullptr;
    XMenuItem* mNewMapItem = nullptr;
    XMenuItem* mLoadMapItem = nullptr;
    XMenuItem* mSaveMapItem = nullptr;
    XMenu* mModMenu = nullptr;
    XMenuItem* mCreateModItem = nullptr;
    XMenuItem* mTailSeparator = nullptr;
    XMenuItem* mUnpackItem = nullptr;
    XMenuItem* mPackItem = nullptr;
    std::vector<XMenuItem*> mModItems;
    // Where the modification entries go: after the first separator of the menu.
    XMenuItem* mModSeparator = nullptr;
    XMenu* mEditMenu = nullptr;
    XMenuItem* mCopyItem = nullptr;
    XMenuItem* mPasteItem = nullptr;
    XMenuItem* mCenterCameraItem = nullptr;
    std::vector<std::pair<XMenuItem*, int32_t>> mModeItems;
    XListener* mActiveTool = nullptr;

    XElement* mDeleteButton = nullptr;
    XElement* mCopyButton = nullptr;
    XElement* mPasteButton = nullptr;
    XElement* mPropertiesButton = nullptr;
    XElement* mMapBoundsBox = nullptr;
    XElement* mSnapAnglesBox = nullptr;
    XElement* mAutoSaveBox = nullptr;
    XElement* mLoopParticlesBox = nullptr;
    XElement* mLockCameraBox = nullptr;
    XElement* mLightsButton = nullptr;
    XElement* mResetAnglesButton = nullptr;
    EToolMenuButton* mHideShowButton = nullptr;
    XMenuBar* mToolMenuBar = nullptr;
    XMenu* mHideShowMenu = nullptr;

    int32_t mEditMode = kModeScene;

    EToolbar* mToolbar = nullptr;
    EPrototypeBrowser* mPrototypeBrowser = nullptr;
    EChildEditor* mChildEditor = nullptr;
    EChildActivator* mChildActivator = nullptr;
    EFireChildEditor* mFireChildEditor = nullptr;
    EPreviewCache* mPreviewCache = nullptr;
    ETerrainTool* mTerrainTool = nullptr;
    EUndoDialogWindow* mUndoDialog = nullptr;
    EPolygonTool* mPolygonTool = nullptr;
    EPolygonTool* mPolylineTool = nullptr;
    EFireObjectEditor* mFireObjectEditor = nullptr;
    EMapPropertiesDialog* mMapProperties = nullptr;
    ELiquidTool* mLiquidTool = nullptr;
    EDetailPolygonTool* mDetailPolygonTool = nullptr;
    EVirtualObjectTool* mVirtualObjectTool = nullptr;
    EFireObjectTool* mFireObjectTool = nullptr;
    EPathTool* mPathTool = nullptr;
    EObjectClipboard* mClipboard = nullptr;
    EMaterialsEditor* mMaterialsEditor = nullptr;
    ETriggerTool* mTriggerTool = nullptr;
    EPhysicsEditor* mPhysicsEditor = nullptr;
    EHouseEditor* mHouseEditor = nullptr;
    EVehicleEditor* mVehicleEditor = nullptr;
    EStreetTool* mStreetTool = nullptr;
    ESpawnPointTool* mSpawnPointTool = nullptr;
    ELightsEditor* mLightsEditor = nullptr;
    EBridgeEditor* mBridgeEditor = nullptr;
    EObjectTraitsEditors* mTraitsEditors = nullptr;
    EObjectOverview* mObjectOverview = nullptr;
    ENewModDialog* mNewModDialog = nullptr;
    EWaitingPointListTool* mWaitingPointListTool = nullptr;
    EWaitingPointEditor* mWaitingPointEditor = nullptr;
    EAmbientPolygonTool* mAmbientPolygonTool = nullptr;
    EAnimationSetEditor* mAnimationSetEditor = nullptr;
    EMessageEditor* mMessageEditor = nullptr;
    EBridgeInstallPointTool* mBridgeInstallPointTool = nullptr;
    EStoppingPointTool* mStoppingPointTool = nullptr;
    EResetTraitsDialog* mResetTraitsDialog = nullptr;
    EDecalTool* mDecalTool = nullptr;
    EReplacePrototypeDialog* mReplacePrototypeDialog = nullptr;
    EImportTextureDialog* mImportTextureDialog = nullptr;
    EStartEntryPointTool* mStartEntryPointTool = nullptr;

    EPrototype* mPlacePrototype = nullptr;
    class EGenericObject* mCursorObject = nullptr;
    bool mCameraUnbounded = true;
    bool mSnapAngles = false;
    bool mAutoSave = true;
    uint32_t mViewFlags = 0;
    XMenuItem* mHideCeilingsItem = nullptr;
    EPrototype* mTagMarker = nullptr;
    int32_t mViewLockCount = 0;
    bool mShaderLibraryLoaded = false;
    bool mDesktopListener = false;
};

// The editor while it exists, else null.
extern EEditor* g_pEditor;

// "|editor: ..." lines for scripts that drive the editor (editor_log, off by default).
void EditorLog(const char* format, ...);

// The prototype below "mod:Prototypes/" shown over tagged persons.
extern BLVariable q4_tagmarker;
extern BLVariable editor_log;
