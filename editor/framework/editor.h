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
#include "platform/engine/vmath.h"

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
class ESceneCamera;
class EUndoGroup;
class EGenericObject;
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
class VTextureObject;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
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
    // A modification's entry text: its name as it is, its '>' doubled so that none is
    // taken for the access-key marker.
    static BLString ModEntryText(const std::u16string& name);

    // ---- map files ----
    // Reads a map file: the header first (a version newer than ours is refused with
    // nothing changed), then the tools forget their selections, the mode becomes the first
    // and the undo history is emptied, and the scene, the conditions and the shadow
    // intensities are read. A failure after the header leaves an empty scene and no map
    // name, so that a half-read map cannot be saved over a file. False on any failure.
    bool LoadMap(const BLWString& fileName);
    // Writes the map: header, scene section, conditions, the two shadow intensities. It
    // goes to "<name>.tmp" first and replaces the file only when every write succeeded;
    // false (the old file untouched) otherwise.
    bool SaveMap(const BLWString& fileName);
    // The active modification's fresh start: the browser's tree, the default map of the
    // media and the tools' file lists.
    void NewMap();
    // The map tools forget their selected elements and lists; mode 1; no undo history.
    void ResetTools();
    // The map's floor file (".eft"): loaded into the terrain and named by the map from then
    // on; false without a terrain or when the file cannot be read (the floor stays).
    bool LoadFloorFile(const BLWString& fileName);
    // The terrain's floor file (".eft"); false without a terrain or when it fails.
    bool SaveFloorFile(const BLWString& fileName);
    // The map last loaded or saved through a requester (the map commands keep it).
    const BLWString& GetMapFileName() const { return mMapFileName; }
    void SetMapFileName(const BLWString& name) { mMapFileName = name; }
    static constexpr const char16_t* kNewMapPath = u"base:/Maps/default/default.q4m";

    // ---- map, modification and file commands (editorcommands.cpp) ----
    // "&New map": the default map of the modification, with no undo history and nothing
    // being placed.
    void StartNewMap();
    // The questions and notices of the commands (the toolkit's one message box) and the
    // map requesters (its one file requester); the sender comes back with the answer.
    void AskQuestion(const char* title, const char* text, XElement* sender);
    static void ShowNotice(const char* title, const char* text);
    void ShowLoadRequester();
    void ShowSaveRequester();
    // Converts a model file in place to its plain (pack false) or compressed form.
    void ConvertModelFile(const BLWString& fileName, bool pack);
    bool IsNewMapAsked() const { return mNewMapAsked; }
    bool IsLoadAfterSave() const { return mLoadAfterSave; }
    bool IsNewMapAfterSave() const { return mNewMapAfterSave; }
    XMenuItem* GetNewMapItem() const { return mNewMapItem; }
    XMenuItem* GetLoadMapItem() const { return mLoadMapItem; }
    XMenuItem* GetSaveMapItem() const { return mSaveMapItem; }
    XMenuItem* GetCreateModItem() const { return mCreateModItem; }
    XMenuItem* GetUnpackItem() const { return mUnpackItem; }
    XMenuItem* GetPackItem() const { return mPackItem; }
    XMenuItem* GetCopyItem() const { return mCopyItem; }
    XMenuItem* GetPasteItem() const { return mPasteItem; }
    EObjectClipboard* GetClipboard() const { return mClipboard; }

    // ---- view switches (editorcommands.cpp) ----
    // The first n characters of the entry's text become the prefix.
    static void SetMenuItemPrefix(XMenuItem* item, const char* prefix, int n);
    // The "&Hide/Show" entry of that text (as built, the access-key marker included), or null.
    XMenuItem* FindHideShowItem(const char* text) const;
    int32_t GetLightsMode() const { return mLightsMode; }
    bool AreHelpersHidden() const { return mHelpersHidden; }
    uint32_t GetSavedViewFlags() const { return mSavedViewFlags; }
    XElement* GetLightsButton() const { return mLightsButton; }
    XElement* GetLoopParticlesBox() const { return mLoopParticlesBox; }
    XElement* GetLockCameraBox() const { return mLockCameraBox; }
    XElement* GetMapBoundsBox() const { return mMapBoundsBox; }
    XElement* GetSnapAnglesBox() const { return mSnapAnglesBox; }
    XElement* GetCopyButton() const { return mCopyButton; }
    XElement* GetPasteButton() const { return mPasteButton; }

    // The view lock: while positive the view's world input counts as blocked.
    void LockView();
    int UnlockView();
    bool IsViewLocked() const { return mViewLockCount > 0; }

    EPrototypeBrowser* GetPrototypeBrowser() const { return mPrototypeBrowser; }
    ENewModDialog* GetNewModDialog() const { return mNewModDialog; }
    // The editor's own mouse cursor, stepped every frame.
    UIHardwareCursor* GetCursor() const { return mCursor.get(); }
    EToolbar* GetToolbar() const { return mToolbar; }
    ETerrainTool* GetTerrainTool() const { return mTerrainTool; }
    ELiquidTool* GetLiquidTool() const { return mLiquidTool; }
    EPathTool* GetPathTool() const { return mPathTool; }
    EStreetTool* GetStreetTool() const { return mStreetTool; }
    EDetailPolygonTool* GetDetailPolygonTool() const { return mDetailPolygonTool; }
    // The outline tools and their owners.
    EPolygonTool* GetPolygonTool() const { return mPolygonTool; }
    EPolygonTool* GetPolylineTool() const { return mPolylineTool; }
    ETriggerTool* GetTriggerTool() const { return mTriggerTool; }
    EVirtualObjectTool* GetVirtualObjectTool() const { return mVirtualObjectTool; }
    EAmbientPolygonTool* GetAmbientPolygonTool() const { return mAmbientPolygonTool; }
    EChildActivator* GetChildActivator() const { return mChildActivator; }
    // The parts editors the prototype object editor opens.
    EPhysicsEditor* GetPhysicsEditor() const { return mPhysicsEditor; }
    EChildEditor* GetChildEditor() const { return mChildEditor; }
    EHouseEditor* GetHouseEditor() const { return mHouseEditor; }
    EVehicleEditor* GetVehicleEditor() const { return mVehicleEditor; }
    EFireChildEditor* GetFireChildEditor() const { return mFireChildEditor; }
    ELightsEditor* GetLightsEditor() const { return mLightsEditor; }
    EBridgeEditor* GetBridgeEditor() const { return mBridgeEditor; }
    EObjectTraitsEditors* GetTraitsEditors() const { return mTraitsEditors; }
    EObjectOverview* GetObjectOverview() const { return mObjectOverview; }
    EMessageEditor* GetMessageEditor() const { return mMessageEditor; }
    EAnimationSetEditor* GetAnimationSetEditor() const { return mAnimationSetEditor; }
    EResetTraitsDialog* GetResetTraitsDialog() const { return mResetTraitsDialog; }
    EReplacePrototypeDialog* GetReplacePrototypeDialog() const { return mReplacePrototypeDialog; }
    EUndoDialogWindow* GetUndoDialog() const { return mUndoDialog; }
    EMapPropertiesDialog* GetMapPropertiesDialog() const { return mMapProperties; }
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
    // The old cursor object (if any) leaves the scene and is deleted; the new one's
    // physics is released so that it collides with nothing.
    void SetCursorObject(EGenericObject* object);
    // Starts placing copies of the prototype (a cursor object follows the mouse); null
    // ends placing.
    void SetPlacePrototype(EPrototype* prototype);
    // The toolbar's commands on the selection, each one undo step.
    void DeleteSelection();
    void ResetSelectionAngles();
    // The object properties dialog for the first selected object (none selected: nothing).
    void ShowSelectionProperties();
    float GetPlaceAngle() const { return mPlaceAngle; }
    bool IsRectSelecting() const { return mRectSelecting; }
    // The selection rectangle from a world point (a tool's press on empty ground).
    void StartRectangle(const VisVector_cl& point) { mRectStart = mRectEnd = point, mRectSelecting = true; }
    // "C&enter camera": over the middle of the map, 1000 above its height there.
    void CenterCamera();
    const VisVector_cl& GetScrollVelocity() const { return mScrollVelocity; }
    // The terrain brush's marker on the ground under the mouse (null before the first frame
    // in the terrain mode).
    VisMeshBufferObject_cl* GetBrushMarker() const { return mBrushMeshObject; }
    EGenericObject* GetCursorObject() const { return mCursorObject; }
    EPrototype* GetPlacePrototype() const { return mPlacePrototype; }

    // Where the frame's physics time goes (the application's): the editor's physics runs
    // in real time. Null: nowhere.
    using PhysicsTimeSink = void (*)(float seconds);
    static void SetPhysicsTimeSink(PhysicsTimeSink sink);
    // Whether the program's window has the keyboard focus (edge scrolling needs it); the
    // video layer's answer unless a test installs its own. Null restores that.
    static void SetWindowFocusQuery(bool (*query)());
    // Where the tools read their dialog files (kDialogFolder unless a test moves it).
    static void SetDialogFolder(const BLString& folder);
    static const BLString& GetDialogFolder();

private:
    void BuildHideShowMenu();
    // The commands' part of OnEvent (editorcommands.cpp): answers, file choices and the
    // clicks on the map, modification and file entries; true when taken.
    bool OnCommandEvent(const XEvent* event);
    bool OnAnswer(bool yes);
    void OnFileChosen(bool chosen);
    void OnMapChosen(const BLWString& fileName);
    void OnSaveChosen(const BLWString& fileName);
    // The switches of "&Hide/Show", the toolbar's boxes and the lights button; true when taken.
    bool OnViewSwitch(XElement* sender);
    void ToggleVisibilityHelpers();
    void CycleLightsMode();
    // The view's keys H, Ctrl + keypad 0 and Shift + keypad Enter; true when taken.
    bool OnViewSwitchKey(int key, int modifiers);
    // The 3-D view's handling of the map's objects (editorobjects.cpp); true when taken.
    bool OnViewEvent(const XEvent* event);
    void OnViewTick();
    bool OnViewPress(const XEvent* event, bool right);
    void OnViewLeftDrag(const XEvent* event);
    void OnViewRotate(const XEvent* event);
    void OnViewRelease(bool right);
    void EndRotation();
    void PushDragGroup();
    void BeginDragGroup(const char* description, int32_t kind);
    // The mouse ray's vertical change at the last drag point's distance.
    float VerticalDragDelta(float x, float y) const;
    // The camera (editorcamera.cpp): wheel, keys, middle-button orbit, edge scrolling and
    // the frame's step that keeps the target on the ground and inside the limits.
    bool OnCameraEvent(const XEvent* event);
    bool OnCameraKey(ESceneCamera& camera, int key, bool shift);
    void ZoomTo(float distance);
    void UpdateEdgeScrolling(float frameTime);
    void UpdateCamera();
    // The terrain brush's marker: a square of the brush's size and colour on the ground
    // under the mouse, shown only in the terrain mode.
    void UpdateBrushMarker();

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

    BLWString mMapFileName;
    EPrototype* mPlacePrototype = nullptr;
    // Objects in the view: placing, dragging, turning and the selection rectangle.
    bool mPlacingDrag = false;
    float mPlaceAngle = 0.0f; // degrees about the vertical for the next placed object
    std::unique_ptr<VisMatrix3x3_cl> mSnapBase;
    bool mRectSelecting = false;
    VisVector_cl mRectStart, mRectEnd;
    std::unique_ptr<EUndoGroup> mDragUndoGroup;
    VisVector_cl mLastDragPoint;
    VisVector_cl mRotationReference;
    VisMatrix3x3_cl mAccumulatedOrientation;
    bool mJustPlaced = false;
    // The camera's state between frames.
    int32_t mWheelBase = 0;
    VisVector_cl mScrollVelocity{0, 0, 0};
    bool mOrbiting = false;
    VisVector_cl mOrbitTarget, mOrbitCameraPos, mOrbitLast;
    EGenericObject* mCursorObject = nullptr;
    VisMeshBuffer_cl* mBrushMesh = nullptr;
    VisMeshBufferObject_cl* mBrushMeshObject = nullptr;
    // What the marker's vertices were last written for.
    VTextureObject* mBrushMarkerTexture = nullptr;
    int mBrushMarkerKind = -1;
    float mBrushMarkerHalf = -1.0f;
    bool mCameraUnbounded = true;
    bool mSnapAngles = false;
    bool mAutoSave = true;
    uint32_t mViewFlags = 0;
    XMenuItem* mHideCeilingsItem = nullptr;
    // The "&Hide/Show" entries with the bit each flips (0 for the separators and the
    // helpers' entry).
    std::vector<std::pair<XMenuItem*, uint32_t>> mHideShowItems;
    XMenuItem* mHelpersItem = nullptr;
    uint32_t mSavedViewFlags = 0;
    bool mHelpersHidden = false;
    int32_t mLightsMode = 0;
    uint8_t mTagState = 0;
    // The map commands' pending steps: a new map asked for, a load or a new map waiting
    // for the save before it.
    bool mNewMapAsked = false;
    bool mLoadAfterSave = false;
    bool mNewMapAfterSave = false;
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
