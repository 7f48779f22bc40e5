#pragma once
// "Prototype": the dialog in which the designer edits one prototype: its name and model
// files, placement, animation settings, shadow and lighting switches, specular values,
// special shader, terrain types or terrain class and editing-progress marks, with the
// doors into the parts editors, the command editor and the traits editor. The browser
// owns the one instance, hands it a prototype with SetPrototype and shows its window.
//
// The switches, specular values, shader, threshold and animation settings go into the
// prototype at once; Cancel, Escape and the close button put them back from a copy taken
// by SetPrototype. Ok writes the rest and saves the prototype file; Cancel saves the
// reverted prototype; Escape and the close button write no file.

#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <memory>

class ECommandEditor;
class EPrototype;
class EPrototypeTraitsEditor;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;
class XStateBox;

class EPrototypeObjectEditor : public XListener, public EPrototypeEditorPanel {
public:
    static constexpr const char* kDialogFile = "proto_obj.xml";
    static constexpr int kStateBoxes = 6;
    static constexpr int kPlacementModes = 7;
    // The value-changed event the browser hears after a rename: no sender, the prototype
    // as the event's data.
    static constexpr int kRenamedEvent = 10;
    static constexpr const char* kBrowserTitle = "Prototypes";

    EPrototypeObjectEditor();
    ~EPrototypeObjectEditor() override;
    EPrototypeObjectEditor(const EPrototypeObjectEditor&) = delete;
    EPrototypeObjectEditor& operator=(const EPrototypeObjectEditor&) = delete;

    // Makes the prototype the edited one and fills every control from it; the window
    // stays as it is (the browser shows it). Null is ignored.
    void SetPrototype(EPrototype* prototype) override;
    bool OnEvent(const XEvent* event) override;
    // Puts back what the dialog writes at once, from the copy and the saved values.
    void Revert();
    void OpenPhysicsEditor();
    // Letter case ignored; any other name gives 0.
    static int TerrainClassFromName(const BLString& name);
    // The names of TerrainClassFromName and 13 "Animal"; "none" for any other code.
    static BLString TerrainClassName(int code);

    // The window, which the browser shows after SetPrototype.
    void ShowDialog() override;
    void HideDialog() override;
    bool IsDialogShown() const override;
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    EPrototype* GetPrototype() const override { return mPrototype; }
    const EPrototype* GetBackup() const { return mBackup.get(); }
    bool IsModelChanged() const { return mModelChanged; }
    ECommandEditor* GetCommandEditor() const { return mCommandEditor.get(); }
    EPrototypeTraitsEditor* GetTraitsEditor() const { return mTraitsEditor.get(); }

private:
    void FindControls();
    void FillAnimations();
    void ShowAnimation(const char* name);
    void ShowByClass();
    void SelectMode(int mode);
    bool OnClick(XElement* sender);
    bool OnValueChanged(const XEvent& event);
    void OnFileChosen();
    void OkSequence();
    void UpdatePlacedObjects();
    void CancelActive();
    // The selected item of "Animations", or null.
    const char* SelectedAnimation() const;
    void ResetGroupSpecular();
    void Browse(XElement* sender);
    void Hide();

    XDialogHolder* mHolder = nullptr;
    EPrototype* mPrototype = nullptr;
    std::unique_ptr<EPrototype> mBackup;
    bool mModelChanged = false;
    float mSavedSpecExp = 0.0f;
    float mSavedSpecMul = 0.0f;
    BLString mSavedShader;
    bool mSavedUseThreshold = false;
    float mSavedThreshold = 0.0f;

    XEditBox* mName = nullptr;
    XRadioGroup* mPlacement = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XElement* mPhysicsEditor = nullptr;
    XElement* mChildEditor = nullptr;
    XElement* mFireChildEditor = nullptr;
    XElement* mLights = nullptr;
    XElement* mCommandEditorButton = nullptr;
    XElement* mBridgeEditor = nullptr;
    XElement* mTraitsEditorButton = nullptr;
    XListBox* mAnimations = nullptr;
    XRadioGroup* mMode = nullptr;
    XRadioButton* mModeButtons[3] = {};
    XCheckBox* mDefaultAnim = nullptr;
    XCheckBox* mAnimateAlways = nullptr;
    XCheckBox* mUniqueAnim = nullptr;
    XCheckBox* mShadow = nullptr;
    XCheckBox* mRecvShadow = nullptr;
    XCheckBox* mLit = nullptr;
    XCheckBox* mAmbient = nullptr;
    XCheckBox* mPureAmbient = nullptr;
    XCheckBox* mFakeShadow = nullptr;
    XCheckBox* mReflection = nullptr;
    XCheckBox* mAlphaReflections = nullptr;
    XCheckBox* mCollision = nullptr;
    XCheckBox* mEnablePhysics = nullptr;
    XRadioGroup* mCullMode = nullptr;
    XRadioButton* mCullButtons[3] = {}; // "none", "back", "front"
    XElement* mSpeedDown = nullptr;
    XElement* mSpeedUp = nullptr;
    XElement* mSpeed = nullptr;
    XEditBox* mModelFile = nullptr;
    XEditBox* mHBModelFile = nullptr;
    XEditBox* mFBModelFile = nullptr;
    XElement* mBrowse = nullptr;
    XElement* mHBBrowse = nullptr;
    XElement* mFBBrowse = nullptr;
    XElement* mEditModel = nullptr;
    XElement* mEditHBModel = nullptr;
    XElement* mEditFBModel = nullptr;
    XDropList* mTerrainProperty[3] = {};
    XDropList* mTerrainClass = nullptr;
    XDropList* mSpecialShader = nullptr;
    XEditBox* mSpecExp = nullptr;
    XEditBox* mSpecMul = nullptr;
    XElement* mResetGroup = nullptr;
    XElement* mResetClass = nullptr;
    XCheckBox* mCustomThreshold = nullptr;
    XEditBox* mThreshold = nullptr;
    XRadioButton* mPlacementButtons[kPlacementModes] = {};
    XStateBox* mStateBoxes[kStateBoxes] = {};

    std::unique_ptr<ECommandEditor> mCommandEditor;
    std::unique_ptr<EPrototypeTraitsEditor> mTraitsEditor;
};
