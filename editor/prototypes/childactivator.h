#pragma once
// "Object Properties": the modal dialog of one placed object (the first selected one),
// opened by Ctrl+P or the toolbar's "Properties". It shows the object turning in a
// preview and switches its child models, lights and fire points; sets its animation,
// shader, burn state, name, terrain class and commands; its physics and placement; and
// for a vehicle its start point, start and return delays and reinforcement mark.
//
// Animation, name, shader, terrain class, commands, children, lights and burn state
// change the object at once and Cancel puts them back from what Open recorded; physics,
// frozen-at-start, placement, the vehicle's delays and mark and the fire points wait for
// Ok. The start point is set at once and kept by Cancel. Nothing is recorded for undo:
// the object changes in the map, which the next save writes.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"
#include "re_dodeziz/string.h"

#include <map>
#include <memory>
#include <vector>

class ECircleBillboard;
class EFireObject;
class EGenericObject;
class EPrototypeChild;
class XCheckBox;
class XColumnList;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

// The dialog's preview: the object's prototype with its children, and a ring on the fire
// point picked in the fire list.
class ChildActivatorView : public EPreviewView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
    // Where the preview stands while it renders, far from any map.
    static VisVector_cl Origin() { return VisVector_cl(50000, 50000, 0); }

    explicit ChildActivatorView(const XRect& rect);
    ~ChildActivatorView() override;

    // The orbit camera only.
    bool OnInput(const XEvent* event) override;
    void SetObject(EGenericObject* object) { mObject = object; }
    void SetSelectedChild(const EPrototypeChild* child) { mSelectedChild = child; }
    // The ring on the fire point (made on first use); HideFireCircle takes it away.
    void ShowFireCircle(const EFireObject* fire);
    void HideFireCircle();
    // Renders the model into the view's picture, then hides it from the map again.
    void RenderPreview();

    EPreviewModel& GetModel() { return mModel; }
    EGenericObject* GetObject() const { return mObject; }
    const EPrototypeChild* GetSelectedChild() const { return mSelectedChild; }
    ECircleBillboard* GetFireCircle() const { return mFireCircle; }

private:
    EGenericObject* mObject = nullptr;
    const EPrototypeChild* mSelectedChild = nullptr;
    EPreviewModel mModel;
    ECircleBillboard* mFireCircle = nullptr;
};

class EChildActivator : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "childactivator.xml";
    static constexpr int kPlacementModes = 7;
    // Burn states as the objects keep them.
    enum { kNormal = 1, kHalfBurned = 2, kFullBurned = 4 };

    EChildActivator();
    ~EChildActivator() override;

    // Fills the dialog from the object (null empties it and forgets the object).
    void Open(EGenericObject* object);
    // Shows the dialog as the desktop's modal window, or hides it.
    void Show(bool on);
    // Hidden and emptied without touching the object, which a map load is about to drop.
    void Close();
    bool IsVisible() const;
    // The editor's per-frame call: the preview while it is shown.
    void UpdatePreview();
    bool OnEvent(const XEvent* event) override;

    // Letter case ignored; any other name gives 0.
    static int TerrainClassFromName(const char* name);
    // "none" for values outside the table and for 7, which is understood only by name.
    static const char* TerrainClassName(int value);

    EGenericObject* GetObject() const { return mObject; }
    const EPrototypeChild* GetSelectedChild() const { return mSelectedChild; }
    ChildActivatorView* GetView() const { return mView; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    float GetStartDelay() const { return mStartDelay; }
    float GetReturnDelay() const { return mReturnDelay; }

private:
    struct Snapshot {
        BLString animation{"none"};
        BLWString name;
        int terrainClass = 0;
        BLString shader;
        std::vector<BLString> commands;
        std::vector<uint8_t> commandEnabled;
        std::vector<uint8_t> childEnabled;
        std::map<int32_t, uint8_t> lights;
        int burnState = kNormal;
    };

    void FindControls();
    void FillChildList();
    void FillLightsList();
    void FillFireList();
    void FillCommandList();
    void FillVehicleControls();
    void RefreshPreviewChildren();
    void ApplyBurnState(int state);
    void SetupPhysicsControls();
    void OnPhysicsBox();
    void Commit();
    void Revert();
    void AddCommand();
    void RemoveCommand();
    void MoveCommand(int step);
    void StepDelay(float& value, XEditBox* box, bool up, float step);
    bool OnListCell(XColumnList* list, int rowId, int column);
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);
    const char* SelectedCommand() const;
    // The object's fire object at the place, or null.
    EFireObject* FireAt(intptr_t index) const;

    XDialogHolder* mHolder = nullptr;
    ChildActivatorView* mView = nullptr;
    EGenericObject* mObject = nullptr;
    const EPrototypeChild* mSelectedChild = nullptr;
    float mStartDelay = 0.0f;
    float mReturnDelay = 0.0f;
    bool mSupplyUnit = false;
    Snapshot mSnapshot;

    XCheckBox* mHideCeiling = nullptr;
    XColumnList* mChildList = nullptr;
    XElement* mChildEnableAll = nullptr;
    XElement* mChildDisableAll = nullptr;
    XRadioGroup* mPlacement = nullptr;
    XRadioButton* mPlacementButtons[kPlacementModes] = {};
    XListBox* mAnimations = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XEditBox* mName = nullptr;
    XElement* mViewLabel = nullptr;
    XListBox* mCommandList = nullptr;
    XDropList* mAvailCommands = nullptr;
    XDropList* mShader = nullptr;
    XElement* mAddCommand = nullptr;
    XElement* mRemoveCommand = nullptr;
    XElement* mCommandUp = nullptr;
    XElement* mCommandDown = nullptr;
    XColumnList* mLightsList = nullptr;
    XElement* mTraitsEditor = nullptr;
    XRadioGroup* mBurnStatus = nullptr;
    XRadioButton* mBurnButtons[3] = {};
    XCheckBox* mEnablePhysics = nullptr;
    XCheckBox* mFrozen = nullptr;
    XElement* mTerrainClassLabel = nullptr;
    XDropList* mTerrainClass = nullptr;
    XColumnList* mFireList = nullptr;
    XDropList* mStartEntryPoint = nullptr;
    XElement* mStartDelayM = nullptr;
    XElement* mStartDelayP = nullptr;
    XEditBox* mStartDelayBox = nullptr;
    XElement* mStartDelayLabel = nullptr;
    XElement* mReturnDelayM = nullptr;
    XElement* mReturnDelayP = nullptr;
    XEditBox* mReturnDelayBox = nullptr;
    XElement* mReturnDelayLabel = nullptr;
    XElement* mStartEntryPointLabel = nullptr;
    XCheckBox* mSupplyBox = nullptr;
};
