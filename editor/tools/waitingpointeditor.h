#pragma once
// The editor of one waiting point (the second dialog of edit mode 0x1000, "Waiting
// Point"): it shows the point's centre, radii, type, whether it is active and, for the
// kinds where people wait a while, its probability and duration. The waiting points list
// passes it the 3-D view's events while it is shown: a left drag moves the point over the
// ground (with Alt up and down only), a right drag sizes its radius (with Shift the
// catchment radius of the kinds that have one), and with the left Ctrl key the right
// button turns it toward the mouse. Each press-and-drag is one group of the point's own
// steps, closed by the release.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

class EWaitingPoint;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;

class EWaitingPointEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "WaitingPointEditor.xml";
    static constexpr int kTypeCount = 9;
    static const char* const kTypeTexts[kTypeCount];

    EWaitingPointEditor();
    ~EWaitingPointEditor() override;

    // The point the dialog edits (null: none); the dialog is filled again.
    void SetPoint(EWaitingPoint* point);
    EWaitingPoint* GetPoint() const { return mPoint; }
    void UpdateControls();
    bool OnEvent(const XEvent* event) override;

    // The view's steps at a toolkit screen point.
    void BeginMove(float x, float y);
    void RotateToward(float x, float y);
    void DragMove(float x, float y);
    void DragHeight(float x, float y);
    void DragRadius(float x, float y, bool catchment);

    void Show(bool shown);
    bool IsShown() const;
    XDialogHolder* GetHolder() const { return mHolder; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }
    bool IsAnchorValid() const { return mAnchorValid; }
    // The kinds with a catchment radius; those where probability and duration count.
    static bool HasCatchment(int type);
    static bool HasTiming(int type);
    static EWaitingPointEditor* GetInstance();

private:
    void SetProbabilityFromStep(float p);

    EWaitingPoint* mPoint = nullptr;
    VisVector_cl mAnchor{0, 0, 0, 1};
    bool mAnchorValid = false;
    XDialogHolder* mHolder = nullptr;
    XElement* mMoveToFloor = nullptr;
    XElement* mMoveCenterToFloor = nullptr;
    XElement* mCenterLabel = nullptr;
    XElement* mRadiusLabel = nullptr;
    XElement* mCatchmentLabel = nullptr;
    XCheckBox* mActive = nullptr;
    XDropList* mTypes = nullptr;
    XElement* mProbabilityLabel = nullptr;
    XElement* mProbability = nullptr;
    XElement* mProbM = nullptr;
    XElement* mProbP = nullptr;
    XElement* mDurationLabel = nullptr;
    XEditBox* mDuration = nullptr;
    XElement* mVarianceLabel = nullptr;
    XEditBox* mVariance = nullptr;
};
