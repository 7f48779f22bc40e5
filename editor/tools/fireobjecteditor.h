#pragma once
// The editor of one placed fire object (dialog "FireObject"): its centre and radii, its
// fire material and its two lists of fire effects (small and large). The fire objects
// tool gives it the object and passes it the 3-D view's events while it is shown. In the
// edit mode "FireObject" a left drag moves the object over the ground (with the left Alt
// key up and down only) and a right drag sizes its outer radius (with Shift the inner
// one); in the modes of the two effect lists the same drags move, raise and aim the
// chosen effect, and that list's effects run as a preview. A press-and-drag is one group
// of the object's own steps; effect changes are no steps.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <vector>

class EFireObject;
struct FireEffectPoint;
class XDialogHolder;
class XDropList;
class XListBox;
class XRadioButton;
class XRadioGroup;

class EFireObjectEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "fireobject.xml";
    enum Mode { kModeObject = 0, kModeSmall = 1, kModeLarge = 2 };

    EFireObjectEditor();
    ~EFireObjectEditor() override;

    // The object edited (null: none); back to the mode "FireObject".
    void SetFireObject(EFireObject* fire);
    EFireObject* GetFireObject() const { return mFire; }
    // The effect files listed again, then the window shown.
    void Show();
    void Hide();
    bool IsShown() const;
    // Both effect lists of the edited object stop.
    void StopPreview();
    bool OnEvent(const XEvent* event) override;

    void FillMaterials();
    void UpdateLabels();
    void FillFirePointList();
    void UpdateEffectChoice();
    void RestartPreview();
    void PlacePreviewEffects();

    // The view's steps at a toolkit screen point.
    void BeginMove(float x, float y);
    void MoveObjectDrag(float x, float y);
    void LiftObjectDrag(float x, float y);
    void ResizeDrag(float x, float y, bool inner);
    void MoveEmitterDrag(float x, float y);
    void LiftEmitterDrag(float x, float y);
    void AimEmitterDrag(float x, float y);

    // An effect file's name as listed: the text before its first '.'.
    static BLString EffectNameOf(const BLString& fileName);

    int GetMode() const { return mMode; }
    XDialogHolder* GetHolder() const { return mHolder; }
    bool IsDragValid() const { return mDragValid; }
    static EFireObjectEditor* GetInstance();

private:
    FireEffectPoint* SelectedPoint() const;
    // The point on the ray through the screen point as far from the camera as the anchor.
    bool LiftPoint(float x, float y, VisVector_cl& point) const;
    void StopBoth();
    void StartModeList();

    XDialogHolder* mHolder = nullptr;
    XElement* mToFloor = nullptr;
    XElement* mCenterToFloor = nullptr;
    XElement* mDefaultSize = nullptr;
    XElement* mAddEffect = nullptr;
    XElement* mRemoveEffect = nullptr;
    XDropList* mMaterial = nullptr;
    XDropList* mEffects = nullptr;
    XElement* mCenter = nullptr;
    XElement* mInner = nullptr;
    XElement* mOuter = nullptr;
    XRadioGroup* mEditMode = nullptr;
    XRadioButton* mModeButtons[3] = {};
    XListBox* mFireEffects = nullptr;
    EFireObject* mFire = nullptr;
    bool mDragValid = false;
    VisVector_cl mAnchor{0, 0, 0, 1};
    int mMode = kModeObject;
    // The rows' values of "FireEffects": an index into this.
    std::vector<FireEffectPoint*> mRowPoints;
};
