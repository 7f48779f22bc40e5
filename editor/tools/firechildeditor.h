#pragma once
// "Prototype Fire-Childs": the modal editor of one prototype's fire points. It adds,
// removes, copies and pastes fire points (the clipboard outlives the dialog), names them,
// sets their material, soot texture and flags, gives them small and large flames, and
// places points, flames and soot centres and targets in its preview. Ok computes every
// soot patch from the model; Cancel copies back the prototype as it was at opening. The
// prototype file itself is written by the opener.

#include "editor/framework/editorseam.h"

#include <memory>
#include <vector>

class EFireChild;
class EFireChildPreviewView;
class EPrototype;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;
struct EFireEffect;

class EFireChildEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "FireChildEditor.xml";
    static constexpr const char* kModeNames[4] = {"FireObject", "Small Effect", "Large Effect", "Smut Patch"};

    EFireChildEditor();
    ~EFireChildEditor() override;

    // The prototype object editor's door: the prototype to edit (null closes), then the window.
    void SetPrototype(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // The editor's per-frame call: the preview renders while it is shown.
    void Update();
    void UpdatePreview() { Update(); }
    // A new map: the soot textures and emitters of the modification are listed again.
    void FillFileLists();
    bool OnEvent(const XEvent* event) override;

    EPrototype* GetPrototype() const { return mPrototype; }
    EPrototype* GetBackup() const { return mBackup.get(); }
    EFireChild* GetSelectedFireChild() const { return mSelected; }
    const std::vector<std::unique_ptr<EFireChild>>& GetClipboard() const { return mClipboard; }
    EFireChildPreviewView* GetView() const { return mView; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    // The edit mode the radio group shows (0..3), or -1.
    int GetEditMode() const;

private:
    void ApplyModelChoice();
    void FillFireChildList();
    void ShowSmutSettings();
    void FillMaterialList();
    void FillEffectList();
    void SyncEffectChoice();
    void ClearClipboard();
    void CopyToClipboard(const EFireChild& fire, bool replace);
    void PasteFireChildren();
    void RestorePrototype();
    void Close(bool keep);
    void ShowFireChild(const EFireChild& fire);
    void SetRadiusText(float radius, const char* format);
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);
    void AddFireChild();
    void RemoveFireChild();
    void Paste();
    void SwitchUnlink();
    void ChooseMode();
    void AddEffect();
    void RemoveEffect();
    void CopyEffect();
    void SelectFireRow(int id);
    // The effect list the edit mode works on, or null.
    std::vector<EFireEffect>* ModeEffects() const;
    EFireEffect* SelectedEffect() const;
    bool IsOpenHouse() const;
    void SetModesActive(bool on);

    EPrototype* mPrototype = nullptr;
    std::unique_ptr<EPrototype> mBackup;
    EFireChild* mSelected = nullptr;
    std::vector<std::unique_ptr<EFireChild>> mClipboard;
    // What the list rows stand for: row data = index here (filled with the lists).
    std::vector<EFireChild*> mFireRows;

    XDialogHolder* mHolder = nullptr;
    EFireChildPreviewView* mView = nullptr;
    XListBox* mFireList = nullptr;
    XEditBox* mName = nullptr;
    XElement* mAdd = nullptr;
    XElement* mRemove = nullptr;
    XElement* mCopy = nullptr;
    XElement* mCopyAll = nullptr;
    XElement* mPaste = nullptr;
    XElement* mDefaultSize = nullptr;
    XDropList* mMaterial = nullptr;
    XDropList* mSmutTexture = nullptr;
    XDropList* mEffects = nullptr;
    XListBox* mEffectList = nullptr;
    XElement* mAddEffect = nullptr;
    XElement* mRemoveEffect = nullptr;
    XElement* mCopyEffect = nullptr;
    XRadioGroup* mEditMode = nullptr;
    XRadioButton* mModeButtons[4] = {};
    XDropList* mShowModel = nullptr;
    XCheckBox* mShowChildren = nullptr;
    XElement* mSmutRadius = nullptr;
    XCheckBox* mInhouse = nullptr;
    XCheckBox* mUnlink = nullptr;
    XCheckBox* mAngleSnap = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XElement* mPreview = nullptr;
};
