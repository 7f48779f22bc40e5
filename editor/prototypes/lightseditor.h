#pragma once
// "Lights": the editor of one prototype's light definitions. The designer adds, removes,
// copies and pastes lights (the clipboard outlives the dialog and carries lights to other
// prototypes), sets colour, corona, flashing, textures, intensity cap, type, visibility
// and burn states, draws light polygons, and drags the shapes in the preview.
//
// Every change goes into the prototype at once; Ok keeps it (the opener saves the file),
// Cancel copies back the backup taken at opening and lets placed objects of the prototype
// rebuild their lights and resume their animations.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/lightseditorview.h"
#include "editor/prototypes/previewmodel.h"

#include <memory>
#include <vector>

class ELightDefinition;
class ELightPolygon;
class EPrototype;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

class ELightsEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "lights.xml";
    static constexpr int kDialogFlags = 27;
    // Alpha 255, red, green and blue 100: the colour of every light "Add" makes.
    static constexpr uint32_t kAddedColour = 0xFF646464u;

    ELightsEditor();
    ~ELightsEditor() override;

    // The prototype object editor's door: the prototype to edit, then the window.
    void Open(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // A new map: the lists of lightmap and corona textures are read again.
    void FillTextureLists();
    // The editor's per-frame call: renders the preview while the window is shown.
    void UpdatePreview();
    void Update();
    // The outlines of the current light, drawn into the preview after its scene.
    void DrawGizmos();
    bool OnEvent(const XEvent* event) override;

    EPrototype* GetPrototype() const { return mPrototype; }
    ELightDefinition* GetLight() const { return mLight; }
    ELightPolygon* GetPolygon() const { return mPolygon; }
    int GetEditMode() const { return mMode; }
    const std::vector<std::unique_ptr<ELightDefinition>>& GetClipboard() const { return mClipboard; }
    EPreviewModel& GetModel() { return mModel; }
    LightsEditorView* GetView() const { return mView; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;

private:
    void FindControls();
    void ReadTextureFolders();
    // The window stays open beside the prototype editor, whose Cancel puts the prototype's
    // lights back under this editor: rows and current light follow the prototype's lights
    // again whenever they are no longer the ones listed.
    void FollowPrototype();
    void SetEditMode(int mode);
    void ApplyShowModel();
    void Refresh();
    void RefreshPolygonList();
    void SelectTexture(XDropList* list, const BLString& name, bool active);
    // The row of a light: appended as "Light <running number>".
    int AppendRow(ELightDefinition* light);
    void MakeCurrent(ELightDefinition* light, bool firstPolygon);
    void AddLight();
    void RemoveLight();
    void CopyLight();
    void CopyAllLights();
    void PasteLights();
    void Close(bool keep);
    void RestorePrototype();
    void ShowChildren();
    // The colour the channel buttons and boxes change (null when none may change).
    uint32_t* EditedColour();
    void StepChannel(int shift, int step, bool held);
    void TypeChannel(XEditBox* box, int shift);
    void StepCoronaSize(int sign, bool held);
    void StepLimit(int sign, bool held);
    void StepFlash(float& value, float upper, int sign, bool held);
    void StepVisionLight(float& value, float lower, float upper, int sign);
    void EnableVisionControls(bool on);
    bool OnClick(XElement* sender, bool held);
    bool OnChanged(const XEvent& event);

    EPrototype* mPrototype = nullptr;
    std::unique_ptr<EPrototype> mBackup;
    ELightDefinition* mLight = nullptr;
    ELightPolygon* mPolygon = nullptr;
    EPreviewModel mModel;
    LightsEditorView* mView = nullptr;
    int mRunningNumber = 0;
    int mMode = LightsEditorView::kLightMode;
    std::vector<std::unique_ptr<ELightDefinition>> mClipboard;
    // What the rows of "List" stand for (item data = index here; removed rows leave null).
    std::vector<ELightDefinition*> mRows;
    std::vector<ELightPolygon*> mPolygonRows;

    XDialogHolder* mHolder = nullptr;
    XListBox* mList = nullptr;
    XListBox* mPolyList = nullptr;
    XElement *mAdd = nullptr, *mRemove = nullptr, *mCopy = nullptr, *mCopyAll = nullptr, *mPaste = nullptr;
    XElement *mOk = nullptr, *mCancel = nullptr;
    XElement* mChannelButtons[6] = {}; // R-, R+, G-, G+, B-, B+
    XEditBox* mChannelBoxes[3] = {};   // ColorR, ColorG, ColorB
    XCheckBox *mRadiation = nullptr, *mCorona = nullptr, *mBillboarded = nullptr, *mBrightLight = nullptr;
    XCheckBox *mTextured = nullptr, *mDarken = nullptr, *mVisionLight = nullptr, *mCapIntensity = nullptr;
    XCheckBox *mHideCeiling = nullptr, *mHideChildren = nullptr;
    XCheckBox* mBurn[3] = {};          // BSNormal, BSHalfburned, BSFullburned
    XElement* mVisionControls[6] = {}; // VL-, VL+, VLB, VLOff-, VLOff+, VLOff
    XEditBox *mVisionIntensity = nullptr, *mVisionOffset = nullptr;
    XEditBox *mFlashFrequency = nullptr, *mFlashOffset = nullptr, *mCoronaSize = nullptr, *mLimit = nullptr;
    XElement *mSizeDown = nullptr, *mSizeUp = nullptr, *mCoronaSizeLabel = nullptr;
    XElement *mLimitDown = nullptr, *mLimitUp = nullptr;
    XElement *mFreqDown = nullptr, *mFreqUp = nullptr, *mOffsDown = nullptr, *mOffsUp = nullptr;
    XElement *mAddPoly = nullptr, *mRemovePoly = nullptr, *mClonePoly = nullptr;
    XElement* mCoronaLabel = nullptr;
    XDropList *mShowModel = nullptr, *mLightmaps = nullptr, *mCoronas = nullptr, *mLightType = nullptr;
    XRadioGroup *mVisibility = nullptr, *mEditMode = nullptr;
    XRadioButton* mVisibilityButtons[3] = {};
    XRadioButton* mModeButtons[2] = {};
};
