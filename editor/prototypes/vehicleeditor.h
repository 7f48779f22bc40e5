#pragma once
// "Vehicle-Editor": the modal editor of a vehicle prototype's wheels, doors and
// superstructures, one page per kind. On each page a part prototype is picked from its
// folder and added, parts are removed, copied to a clipboard that outlives the dialog and
// pasted into this or another vehicle, and the selected part is named; the wheel page adds
// a set of four wheels at once, the door page sets each door's axis, angle, kind, action,
// sounds and group. The selected part is placed by dragging it in a preview of the vehicle
// with all its parts; Ctrl or Shift at the press drags the whole wheel set instead.
//
// Every change acts on the prototype at once; Ok keeps it (the opener saves the file),
// Cancel copies back the backup taken at opening, EditChilds keeps it and goes on in the
// child editor.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/childeditor.h"

#include <map>
#include <memory>
#include <vector>

class EPrototype;
class EPrototypeChild;
class EPrototypeDoor;
class EPrototypeTile;
class EPrototypeVehicle;
class EPrototypeVehicleWheel;
class XCheckBox;
class XDialogHolder;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;
class XToggleButton;

// The vehicle with all its parts. The left button moves the selected part over the ground
// plane at the camera's look-at height (Alt: only its height); with Ctrl or Shift held at
// the press it moves every wheel together (Ctrl), mirror-symmetrically (Shift) or, with
// Ctrl and Alt, up and down. The right button turns the part about x (Shift), y (Ctrl) or z.
class VehicleEditorView : public ChildEditorView {
public:
    static constexpr const char* kTargetName = "base:textures/previews/VehicleEditorView_512_RGB.tga";
    static constexpr float kVehicleSnapLimit = 10.0f;

    VehicleEditorView(const XRect& rect, const BLString& text);
    ~VehicleEditorView() override;

    // Shows the vehicle (null clears) with every part, none selected, and resets the camera.
    void SetPrototype(EPrototypeVehicle* prototype);
    void SetSelectedPart(EPrototypeChild* part) { SetSelectedChild(part); }
    // The preview again from the prototype, and the wheel list a copy of its wheels.
    void RefreshPreview() override;
    bool OnInput(const XEvent* event) override;

    // The steps the mouse drives, at screen points.
    void BeginMovePart(float x, float y);
    void MovePart(float x, float y);
    void MovePartVertically(float x, float y);
    void BeginMoveWheels(float x, float y);
    void MoveWheels(float x, float y);
    void MoveWheelsSymmetrically(float x, float y);
    void MoveWheelsVertically(float x, float y);
    void BeginRotatePart(float x, float y);
    void RotatePart(float x, float y);

    EPrototypeVehicle* GetVehicle() const { return mVehicle; }
    EPrototypeChild* GetSelectedPart() const { return mSelectedChild; }
    const std::vector<EPrototypeChild*>& GetWheelList() const { return mWheelList; }
    bool IsMovingWheels() const { return mMovingWheels; }

protected:
    // No marker: vehicle parts are models.
    void BeforeRender(std::vector<VisBaseEntity_cl*>& entities) override { (void)entities; }

private:
    bool Editing() const { return mVehicle && mSelectedChild; }
    // The wheel list a copy of the prototype's wheels (empty, and no wheel-set move, without).
    void TakeWheels();
    // The mean of the wheels' positions, relative to the vehicle.
    VisVector_cl WheelCentre() const;
    // The ground offset of a wheel-set drag to the screen point; false without a hit.
    bool WheelDrag(float x, float y, VisVector_cl& offset);

    EPrototypeVehicle* mVehicle = nullptr;
    std::vector<EPrototypeChild*> mWheelList;
    bool mMovingWheels = false;
};

class EVehicleEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "VehicleEditor.xml";
    static constexpr const char* kTitle = "Vehicle-Editor";
    // The pages, also the clipboard's keys.
    enum Page { kDoors = 0, kWheels = 1, kSuperstructures = 2 };
    // Toolkit key codes of Enter (main and number pad).
    static constexpr int kKeyEnter = 75, kKeyPadEnter = 157;

    EVehicleEditor();
    ~EVehicleEditor() override;

    // The prototype object editor's door: the vehicle to edit (null, or a prototype of
    // another class, ends the editing), then the window.
    void SetPrototype(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // The editor's per-frame call.
    void UpdatePreview();
    bool OnEvent(const XEvent* event) override;

    void ShowPage(int page);
    // Puts the backup back into the prototype, keeping what placed vehicles play.
    void RevertPrototype();
    void ClearClipboard(int kind);
    void CopyWheelToClipboard(EPrototypeChild* wheel, bool empty);
    void CopyDoorToClipboard(EPrototypeChild* door, bool empty);
    void CopySuperstructureToClipboard(EPrototypeChild* superstructure, bool empty);
    void PasteClipboard(int kind);

    EPrototypeVehicle* GetPrototype() const { return mPrototype; }
    int GetPage() const { return mPage; }
    EPrototypeVehicleWheel* GetSelectedWheel() const { return mWheel; }
    EPrototypeDoor* GetSelectedDoor() const { return mDoor; }
    EPrototypeChild* GetSelectedSuperstructure() const { return mSuper; }
    const std::multimap<int, std::unique_ptr<EPrototypeChild>>& GetClipboard() const { return mClipboard; }
    VehicleEditorView* GetView() const { return mView; }
    EPrototypeTile* GetTile() const { return mTile; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;

private:
    // The controls of one page; the door page has more of its own.
    struct PartPage {
        XListBox* prototypes = nullptr;
        XListBox* parts = nullptr;
        XElement* add = nullptr;
        XElement* remove = nullptr;
        XElement* copy = nullptr;
        XElement* copyAll = nullptr;
        XElement* paste = nullptr;
        XEditBox* name = nullptr;
        XElement* nameLabel = nullptr;
        // What the rows stand for (item data = index here).
        std::vector<EPrototype*> prototypeRows;
        std::vector<EPrototypeChild*> partRows;
    };

    void FindControls();
    PartPage& PageOf(int kind) { return mPages[kind]; }
    std::vector<std::unique_ptr<EPrototypeChild>>* PartsOf(int kind) const;
    EPrototypeChild* SelectedOf(int kind) const;
    void SetSelected(int kind, EPrototypeChild* part);
    void FillPrototypeList(int kind);
    void FillPartList(int kind);
    void FillWheelList() { FillPartList(kWheels); }
    void FillDoorList() { FillPartList(kDoors); }
    void FillSuperstructureList() { FillPartList(kSuperstructures); }
    void SelectRow(int kind, const EPrototypeChild* part);
    void UpdateControls(int kind);
    void UpdateWheelControls() { UpdateControls(kWheels); }
    void UpdateDoorControls();
    void UpdateSuperstructureControls() { UpdateControls(kSuperstructures); }
    void ShowChosenPrototype(int kind);
    EPrototype* ChosenPrototype(int kind) const;
    EPrototypeChild* AddPart(int kind, EPrototype* prototype);
    void Add(int kind);
    void AddWheelSet();
    void Remove(int kind);
    void CopyToClipboard(int kind, EPrototypeChild* part, bool empty);
    void CopyAll(int kind);
    void ShowViewLabel();
    void Close(bool keep);
    void EditChilds();
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);
    void OnEnter(XElement* sender);

    int mPage = kWheels;
    EPrototypeVehicle* mPrototype = nullptr;
    std::unique_ptr<EPrototypeVehicle> mBackup;
    EPrototypeVehicleWheel* mWheel = nullptr;
    EPrototypeDoor* mDoor = nullptr;
    EPrototypeChild* mSuper = nullptr;
    std::multimap<int, std::unique_ptr<EPrototypeChild>> mClipboard;

    XDialogHolder* mHolder = nullptr;
    VehicleEditorView* mView = nullptr;
    EPrototypeTile* mTile = nullptr;
    PartPage mPages[3];
    XToggleButton* mPageButtons[3] = {}; // EditDoors, EditWheels, EditSuperstructures
    XElement* mViewLabel = nullptr;
    XCheckBox* mObjectSnap = nullptr;
    XCheckBox* mAngleSnap = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XElement* mEditChilds = nullptr;
    XElement* mAddWheelSet = nullptr;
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
};
