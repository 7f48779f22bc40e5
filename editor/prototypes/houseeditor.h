#pragma once
// "House-Editor": the modal editor of an open house's parts. Four modes, one per kind of
// part: the ceiling, the walls, the doors (with their axis, angle, kind, action, sounds,
// group and entrance mark, and the jump-pad target) and the further objects. Each part can
// be hidden in the preview, and the selected one is moved and turned there with the mouse
// as the child editor moves a child.
//
// Every change acts on the prototype at once; Ok keeps it and stores the jump-pad target
// and the locked-entrance flag (the opener saves the file), Cancel copies back the backup
// taken at opening.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/childeditor.h"

#include <map>
#include <memory>
#include <vector>

class EPreviewChildEntity;
class EPrototypeDoor;
class EPrototypeHouse;
class EPrototypeTile;
class XCheckBox;
class XColumnList;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;
class XToggleButton;

// The house with all its parts, and the jump-pad marker while its row is checked.
class HouseEditorView : public ChildEditorView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/HouseEditorView_512_RGB.tga";
    static constexpr const char16_t* kJumppadPrototype = u"mod:Prototypes/Objects/Equipment/jumppad02.q4p";

    HouseEditorView(const XRect& rect, const BLString& text);
    ~HouseEditorView() override;

    // Rebuilds the preview, then puts the jump-pad marker back at the stored target.
    void RefreshPreview() override;
    void SetCeilingHidden(bool hidden) { mCeilingHidden = hidden; }
    // The marker and its record made again from the jump-pad prototype (a new map may come
    // with other media); none when that prototype cannot be had.
    void ReloadJumppad();
    void ShowJumppad(bool on);

    EPrototypeChild* GetJumppadRecord() const { return mJumppadRecord.get(); }
    EPreviewChildEntity* GetJumppadMarker() const { return mJumppadMarker.get(); }
    bool IsCeilingHidden() const { return mCeilingHidden; }

protected:
    void BeforeRender(std::vector<VisBaseEntity_cl*>& entities) override;
    void AfterRender() override;

private:
    std::unique_ptr<EPrototypeChild> mJumppadRecord;
    std::unique_ptr<EPreviewChildEntity> mJumppadMarker;
    bool mJumppadShown = false;
    bool mCeilingHidden = false;
};

class EHouseEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "HouseEditor.xml";
    enum Mode { kCeilingMode = 0, kWallsMode = 1, kDoorsMode = 2, kObjectsMode = 3 };
    // Toolkit key codes of Enter (main and number pad).
    static constexpr int kKeyEnter = 75, kKeyPadEnter = 157;

    EHouseEditor();
    ~EHouseEditor() override;

    // The prototype object editor's door: the open house to edit (null, or a prototype of
    // another class, ends the editing), then the window.
    void SetPrototype(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // The editor's per-frame call.
    void UpdatePreview();
    // A new map: the jump-pad marker is made again from the media of the map's modification.
    void FillLists();
    bool OnEvent(const XEvent* event) override;

    void SetMode(int mode);
    // Shows or hides the part in the preview (and makes it pickable or not).
    void SetPartVisible(const EPrototypeChild* part, bool shown);
    // The visibility of every part the map names, then the given part shown whatever it says.
    void ApplyVisibility(const EPrototypeChild* part);
    // The typed door fields into the selected door.
    void StoreDoorFields();
    void RevertPrototype();

    EPrototypeHouse* GetPrototype() const { return mPrototype; }
    int GetMode() const { return mMode; }
    EPrototypeChild* GetSelectedWall() const { return mWall; }
    EPrototypeDoor* GetSelectedDoor() const { return mDoor; }
    EPrototypeChild* GetSelectedObject() const { return mObject; }
    bool IsPartShown(const EPrototypeChild* part) const;
    HouseEditorView* GetView() const { return mView; }
    EPrototypeTile* GetTile() const { return mTile; }
    XElement* Control(const char* name) const;

private:
    void FindControls();
    void FillPrototypeList(XListBox* list, std::vector<EPrototype*>& rows, int category,
                           const BLWString& folder);
    void FillGroups();
    void FillPartList(XColumnList* list, const std::vector<EPrototypeChild*>& parts);
    void FillWalls();
    void FillDoors();
    void FillObjects();
    void SelectPartRow(XColumnList* list, const EPrototypeChild* part);
    EPrototype* ListedPrototype(XListBox* list, const std::vector<EPrototype*>& rows) const;
    void ShowCeilingName();
    void UpdateWallControls();
    void UpdateDoorControls();
    void UpdateObjectControls();
    void UpdateBurnBoxes();
    void Deselect(int kind);
    void AssignCeiling();
    void AddWall();
    void CloneWall();
    void RemoveWall();
    void AddDoor();
    void CloneDoor();
    void RemoveDoor();
    void AddObject();
    void CloneObject();
    void RemoveObject();
    void EnableAll(bool on);
    void SelectDoor(EPrototypeDoor* door);
    void Commit();
    void Cancel();
    bool OnCell(XColumnList* list, int index, int column);
    bool OnRowSelected(XColumnList* list, int rowId);
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);
    bool OnEnter(XElement* sender);

    EPrototypeHouse* mPrototype = nullptr;
    std::unique_ptr<EPrototypeHouse> mBackup;
    int mMode = kCeilingMode;
    EPrototypeChild* mCeiling = nullptr;
    EPrototypeChild* mWall = nullptr;
    EPrototypeDoor* mDoor = nullptr;
    EPrototypeChild* mObject = nullptr;
    BLWString mGroupName;
    // Part identifiers hidden in the preview (a part without an entry is shown).
    std::map<int, bool> mVisibility;
    BLWString mJumppadRowText{u"jumppad"};
    std::vector<EPrototype*> mCeilingRows, mWallRows, mDoorRows, mObjectRows;

    XDialogHolder* mHolder = nullptr;
    HouseEditorView* mView = nullptr;
    EPrototypeTile* mTile = nullptr;
    XToggleButton* mModeButtons[4] = {};
    XCheckBox* mHideCeiling = nullptr;
    XCheckBox* mObjectSnap = nullptr;
    XCheckBox* mAngleSnap = nullptr;
    XCheckBox* mInstantiate = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    // Ceiling mode.
    XListBox* mCeilingList = nullptr;
    XElement* mAssignCeiling = nullptr;
    XElement* mCurrentCeiling = nullptr;
    // Walls mode.
    XListBox* mWallPrototypes = nullptr;
    XColumnList* mWallList = nullptr;
    XElement* mAddWall = nullptr;
    XElement* mRemoveWall = nullptr;
    XElement* mCloneWall = nullptr;
    XEditBox* mWallName = nullptr;
    XElement* mWallNameLabel = nullptr;
    // Doors mode.
    XListBox* mDoorPrototypes = nullptr;
    XColumnList* mDoorList = nullptr;
    XColumnList* mJumppadList = nullptr;
    XElement* mAddDoor = nullptr;
    XElement* mRemoveDoor = nullptr;
    XElement* mCloneDoor = nullptr;
    XRadioGroup* mDoorAxis = nullptr;
    XRadioButton* mAxisButtons[3] = {};
    XEditBox* mAngle = nullptr;
    XRadioGroup* mDoorType = nullptr;
    XRadioButton* mTypeButtons[2] = {};
    XRadioGroup* mDoorAction = nullptr;
    XRadioButton* mActionButtons[4] = {};
    XEditBox* mOpenSound = nullptr;
    XEditBox* mCloseSound = nullptr;
    XEditBox* mDoorGroup = nullptr;
    XCheckBox* mEntrance = nullptr;
    XEditBox* mDoorName = nullptr;
    XElement* mDoorNameLabel = nullptr;
    // Objects mode.
    XDropList* mGroupList = nullptr;
    XListBox* mObjectPrototypes = nullptr;
    XColumnList* mObjectList = nullptr;
    XElement* mAddObject = nullptr;
    XElement* mRemoveObject = nullptr;
    XElement* mCloneObject = nullptr;
    XElement* mEnableAll = nullptr;
    XElement* mDisableAll = nullptr;
    XCheckBox* mBurn[3] = {};
    XEditBox* mObjectName = nullptr;
    XElement* mObjectNameLabel = nullptr;
};
